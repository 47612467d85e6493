#include "NaxObjectViewHTML.h"

#include "F_NAX_HTMLPrint.h"
#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_ExternalLinks.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_Registry.h"
#include "NaxException.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "ZyDebugWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// File-scope hooks shared by every panel. When set, PrintDocument and SelectFont hand their dialog
// to these instead of calling exec().
TNaxObjectViewHTML::TPrintRun printRun;
TNaxObjectViewHTML::TFontRun fontRun;

// A separator line that frames each page copied into the source window.
const QString kStars = QStringLiteral("***********************");
// Names as the catalogue holds them: a package, optionally after its owner, and a function.
const QRegularExpression kPackageName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*)?$"));
// Captures only a double-quoted src of an img tag. Pictures written with single quotes or without
// quotes are not fetched beforehand; they reach loadResource instead.
const QRegularExpression kImageSource(QStringLiteral("<img\\b[^>]*\\bsrc\\s*=\\s*\"([^\"]*)\""),
                                      QRegularExpression::CaseInsensitiveOption);

// Undoes the entity escapes of an attribute value so the captured src becomes a URL. &amp; is
// replaced last so that "&amp;lt;" yields "&lt;" rather than "<". For example,
// "img.cgi?a=1&amp;b=2" becomes "img.cgi?a=1&b=2".
QString HtmlAttributeText(QString text)
{
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

// Writes the parsed parts of a link to the debug window, and does nothing when that window is not
// active.
void Trace(const TNaxHTMLViewURL& url)
{
    TZyDebugWindow& trace = ZyDebugWindow();
    if (!trace.IsActive())
        return;
    trace.Print(QStringLiteral("URL: ") + url.url);
    trace.Print(QStringLiteral("Protocol: ") + url.protocol);
    trace.Print(QStringLiteral("Host: ") + url.host);
    trace.Print(QStringLiteral("ScriptName: ") + url.script);
    for (const auto& [name, value] : url.parameters)
        trace.Print(name + QLatin1Char(':') + value);
}

// Always throws; used where a link names a script that neither DocumentRequest nor InternalImage
// serves.
[[noreturn]] void RaiseUnknownScript(const TNaxHTMLViewURL& url)
{
    throw Exception(QStringLiteral("Kan ikke håndtere skript [%1], protokoll [%2]").arg(url.script, url.protocol));
}

// A whole number of a link; anything else is refused before a statement runs.
qint64 LinkInteger(const TNaxHTMLViewURL& url, const QString& name, const QString& defaultValue)
{
    bool ok = false;
    // A parameter that is present but empty does not fall back to the default, because Parameter
    // returns the empty value. It then fails toLongLong and throws. For example, " 120 " gives 120
    // and "12px" throws.
    const qint64 value = url.Parameter(name, defaultValue).trimmed().toLongLong(&ok);
    if (!ok)
        throw Exception(QStringLiteral("Ugyldig verdi for %1 i lenken: %2").arg(name, url.Parameter(name)));
    return value;
}

} // namespace

TNaxHTMLViewURL TNaxHTMLViewURL::Parse(const QString& text)
{
    TNaxHTMLViewURL url;
    url.url = text;
    QString rest = text;
    const qsizetype separator = rest.indexOf(QLatin1String("://"));
    if (separator >= 0) {
        url.protocol = rest.left(separator);
        rest = rest.mid(separator + 3);
    }
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    url.host = slash >= 0 ? rest.left(slash) : rest;
    // Without a slash there is no script, so the script and the parameters stay empty.
    rest = slash >= 0 ? rest.mid(slash + 1) : QString();
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    url.script = question >= 0 ? rest.left(question) : rest;
    if (question >= 0) {
        // Pairs are split before decoding, so an encoded "&" or "=" stays inside its value; "+" is
        // not turned into a space. Empty pairs from "&&" are dropped, and a pair without "=" gets
        // an empty value.
        for (const QString& pair : rest.mid(question + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
            const qsizetype equals = pair.indexOf(QLatin1Char('='));
            const QString name = equals >= 0 ? pair.left(equals) : pair;
            const QString value = equals >= 0 ? pair.mid(equals + 1) : QString();
            url.parameters.append({QUrl::fromPercentEncoding(name.toUtf8()), QUrl::fromPercentEncoding(value.toUtf8())});
        }
    }
    return url;
}

// The first name that matches without regard to case wins, so later duplicates are ignored.
QString TNaxHTMLViewURL::Parameter(const QString& name, const QString& defaultValue) const
{
    for (const auto& [parameterName, value] : parameters) {
        if (parameterName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return defaultValue;
}

// Accepts only "name(arg, ...)", where each argument is a single-quoted literal with '' standing
// for a quote, or a number such as -12 or 3.5; anything else throws. For example, "Vis('O''Brien',
// 42)" gives function "Vis" and arguments "O'Brien" and "42". Scanning stops at end, the final
// ')', so a ')' inside a literal is read as text. "f()" has no arguments, while "f(,)" and "f(1,)"
// are refused.
TNaxHTMLViewCall TNaxHTMLViewCall::Parse(const QString& expression)
{
    const auto refuse = [&] {
        throw Exception(QStringLiteral("Lenken ber om et uttrykk som ikke kan kjøres: ") + expression);
    };
    TNaxHTMLViewCall call;
    const QString text = expression.trimmed();
    static const QRegularExpression head(QStringLiteral("^([A-Za-z_][A-Za-z0-9_$#]*)\\s*\\("));
    const QRegularExpressionMatch name = head.match(text);
    if (!name.hasMatch() || !text.endsWith(QLatin1Char(')')))
        refuse();
    call.function = name.captured(1);
    // Scanning starts just past the opening parenthesis.
    qsizetype at = name.capturedEnd();
    const qsizetype end = text.size() - 1;
    const auto skipBlanks = [&] {
        while (at < end && text[at].isSpace())
            ++at;
    };
    skipBlanks();
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?"));
    while (at < end) {
        if (text[at] == QLatin1Char('\'')) {
            QString literal;
            for (++at;; ++at) {
                // A literal that reaches the closing parenthesis without its closing quote is
                // refused.
                if (at >= end)
                    refuse();
                if (text[at] == QLatin1Char('\'')) {
                    // A doubled quote inside a literal adds one quote and keeps reading.
                    if (at + 1 < end && text[at + 1] == QLatin1Char('\'')) {
                        literal += QLatin1Char('\'');
                        ++at;
                        continue;
                    }
                    ++at;
                    break;
                }
                literal += text[at];
            }
            call.arguments << literal;
        } else {
            // The number is matched on the slice from at to the closing parenthesis and is
            // anchored, so it must start exactly at at. With "1abc" only "1" matches, and the
            // check for a comma then refuses the rest.
            const QRegularExpressionMatch digits = number.match(text.mid(at, end - at));
            if (!digits.hasMatch())
                refuse();
            call.arguments << digits.captured();
            at += digits.capturedLength();
        }
        skipBlanks();
        // After an argument only a comma may follow, and a comma must be followed by another
        // argument.
        if (at < end) {
            if (text[at] != QLatin1Char(','))
                refuse();
            ++at;
            skipBlanks();
            if (at >= end)
                refuse();
        }
    }
    return call;
}

// Keeps the panel so that picture requests and going back are answered by it.
TNaxHTMLBrowser::TNaxHTMLBrowser(TNaxObjectViewHTML* panel)
    : QTextBrowser(panel)
    , m_panel(panel)
{
}

// Pictures of a page are fetched before it is shown; what is asked for afterwards (a
// picture that the page did not name in a plain img tag) is answered without raising, as
// the browser cannot carry an error.
QVariant TNaxHTMLBrowser::loadResource(int type, const QUrl& name)
{
    // Only pictures are diverted to the panel. An invalid variant leaves the picture's place
    // empty.
    if (type == QTextDocument::ImageResource) {
        try {
            const QVariant image = m_panel->ImageRequest(name.toString(QUrl::FullyEncoded));
            if (image.isValid())
                return image;
        } catch (const std::exception&) {
            // Any error from the request is swallowed and answered with an invalid variant.
            return {};
        }
        return {};
    }
    return QTextBrowser::loadResource(type, name);
}

// Going back uses the panel's own history, since the panel sets pages with setHtml rather than by
// letting the browser navigate.
void TNaxHTMLBrowser::backward()
{
    m_panel->GoBack();
}

// A top-level window that stays on top. As a child of the panel it is destroyed with the panel.
TNaxObjectViewHTMLSource::TNaxObjectViewHTMLSource(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("NaxObjectViewHTMLSource"));
    resize(300, 400);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QWidget(this);
    top->setFixedHeight(26);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(2, 2, 2, 2);
    auto* clear = new QPushButton(QStringLiteral("&Tøm"), top);
    clear->setObjectName(QStringLiteral("btnClear"));
    clear->setFixedSize(50, 22);
    topLayout->addWidget(clear);
    topLayout->addStretch();
    layout->addWidget(top);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_memo);
    // The clear button empties only the window's text; the panel keeps its current page.
    connect(clear, &QPushButton::clicked, m_memo, &QPlainTextEdit::clear);
}

void TNaxObjectViewHTMLSource::AddDocument(const QString& html)
{
    m_memo->appendPlainText(kStars);
    m_memo->appendPlainText(html);
    m_memo->appendPlainText(kStars);
}

// Closing only hides the window, so its text survives and SetViewSource can show it again.
void TNaxObjectViewHTMLSource::closeEvent(QCloseEvent* event)
{
    event->ignore();
    hide();
}

TNaxObjectViewHTML::TNaxObjectViewHTML(QWidget* parent)
    : QWidget(parent)
    , m_browser(new TNaxHTMLBrowser(this))
    , m_source(new TNaxObjectViewHTMLSource(this))
    , m_query(new TOracleQuery(this))
    , m_popup(new QMenu(this))
{
    setObjectName(QStringLiteral("NaxObjectViewHTML"));
    // The default colours come from the widget's palette. ReadFontSettings may then overwrite the
    // font colour.
    DefFontColor = palette().color(QPalette::ButtonText);
    DefBackground = palette().color(QPalette::Window);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    m_browser->setObjectName(QStringLiteral("FrameBrowser"));
    // The browser does not follow links itself; each click goes to OnAnchorClicked and then to
    // Visit.
    m_browser->setOpenLinks(false);
    m_source->hide();
    connect(m_browser, &QTextBrowser::anchorClicked, this, &TNaxObjectViewHTML::OnAnchorClicked);

    QAction* copy = m_popup->addAction(QStringLiteral("&Kopier"), m_browser, &QTextBrowser::copy);
    // Copy is enabled only while the browser reports a selection.
    connect(m_browser, &QTextBrowser::copyAvailable, copy, &QAction::setEnabled);
    copy->setEnabled(false);
    m_popup->addAction(QStringLiteral("Velg &alt"), m_browser, &QTextBrowser::selectAll);
    m_popup->addSeparator();
    m_backItem = m_popup->addAction(QStringLiteral("&Tilbake"), this, &TNaxObjectViewHTML::GoBack);
    m_backItem->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    m_popup->addSeparator();
    m_popup->addAction(QStringLiteral("V&elg skrifttype ..."), this, &TNaxObjectViewHTML::SelectFont);
    m_printItem = m_popup->addAction(QStringLiteral("&Skriv ut..."), this, &TNaxObjectViewHTML::PrintDocument);
    m_popup->addSeparator();
    // ShowPopup shows this item only when ViewSourceOnPopup is set.
    m_sourceItem = m_popup->addAction(QStringLiteral("&Vis kildekode"), this, [this] { SetViewSource(true); });
    m_browser->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_browser, &QWidget::customContextMenuRequested, this, &TNaxObjectViewHTML::ShowPopup);

    // Stored settings are read before ApplyDefaults so that a saved font and colour take effect;
    // nothing is read while RegistryKey is empty.
    ReadFontSettings();
    ApplyDefaults();
}

TNaxObjectViewHTML::~TNaxObjectViewHTML() = default;

// Setting a hook affects every panel, since both hooks live at file scope.
void TNaxObjectViewHTML::SetPrintRun(TPrintRun run) { printRun = std::move(run); }
void TNaxObjectViewHTML::SetFontRun(TFontRun run) { fontRun = std::move(run); }

// The connection is shared with m_query. Clearing the services detaches its session, so later page
// or picture reads trip their session assertion.
void TNaxObjectViewHTML::SetDBServices(std::shared_ptr<INaxDBServices> services)
{
    m_services = std::move(services);
    if (m_services)
        m_services->AssignConnectionTo(m_query);
    else
        m_query->SetSession(nullptr);
}

// The same key does nothing. An empty key is stored but shows nothing, so the old page stays on
// screen.
void TNaxObjectViewHTML::SetPrimaryKey(const QString& key)
{
    if (key == m_primaryKey)
        return;
    m_primaryKey = key;
    ShowCurrentObject();
}

// The key is percent-encoded into the link and decoded again by Parse. For example, "12/A" travels
// as "12%2FA". An Object visit starts a fresh history.
void TNaxObjectViewHTML::ShowCurrentObject()
{
    if (m_primaryKey.isEmpty())
        return;
    Visit(QUrl(QStringLiteral("internal://database/objectviewer.cgi?tabid=%1&primarykey=%2")
                   .arg(m_tableId)
                   .arg(QString::fromLatin1(QUrl::toPercentEncoding(m_primaryKey)))),
          TVisit::Object);
}

// A clicked link puts the current page on the history.
void TNaxObjectViewHTML::OnAnchorClicked(const QUrl& link)
{
    Visit(link, TVisit::Link);
}

void TNaxObjectViewHTML::GoBack()
{
    if (!CanGoBack())
        return;
    // A copy: the visit drops the history's last entry.
    const QUrl previous = m_history.last();
    Visit(previous, TVisit::Back);
}

// Internal links are answered here; the web and mail go to the desktop, anything else
// (a local file, a program) is ignored.
void TNaxObjectViewHTML::Visit(const QUrl& link, TVisit visit)
{
    const QString text = link.toString(QUrl::FullyEncoded);
    // DocumentRequest throws for an unknown script, table or package. In that case the history,
    // the current link and the page on screen stay as they were.
    const QVariant answer = DocumentRequest(text);
    if (!answer.isValid()) {
        OpenExternalWebLink(link);
        return;
    }
    const QString html = answer.toString();
    // The page's pictures first: a failing one leaves its place empty and is reported once
    // the page shows.
    QString failure;
    QTextDocument* document = m_browser->document();
    // All pictures are fetched before the page is set. Each is stored under its src as written in
    // the page, so the document finds it there. A failing picture is stored as an empty image, and
    // only the first failure message is kept.
    for (const QRegularExpressionMatch& match : kImageSource.globalMatch(html)) {
        const QString source = HtmlAttributeText(match.captured(1));
        try {
            const QVariant image = ImageRequest(QUrl(source).toString(QUrl::FullyEncoded));
            if (image.isValid())
                document->addResource(QTextDocument::ImageResource, QUrl(source), image);
        } catch (const std::exception& error) {
            if (failure.isEmpty())
                failure = QString::fromUtf8(error.what());
            document->addResource(QTextDocument::ImageResource, QUrl(source), QImage());
        }
    }
    // For example, opening object A gives []; clicking B gives [A] and clicking C gives [A, B].
    // Going back visits B and drops its entry, leaving [A]. The first page of a panel has no
    // current link, so nothing is pushed.
    switch (visit) {
    case TVisit::Object:
        m_history.clear();
        break;
    case TVisit::Link:
        if (!m_currentUrl.isEmpty())
            m_history.append(m_currentUrl);
        break;
    case TVisit::Back:
        m_history.removeLast();
        break;
    }
    m_currentUrl = link;
    m_currentHtml = html;
    // The page is shown before a picture failure is raised, so the caller sees the error with the
    // page already in place.
    m_browser->setHtml(html);
    if (!failure.isEmpty())
        throw Exception(failure);
}

// Returns an invalid variant for any protocol other than internal, and Visit then hands the link
// on. The host part is not looked at. The page is copied to the source window only while that
// window is open.
QVariant TNaxObjectViewHTML::DocumentRequest(const QString& text)
{
    const TNaxHTMLViewURL url = TNaxHTMLViewURL::Parse(text);
    Trace(url);
    if (url.protocol.compare(QLatin1String("internal"), Qt::CaseInsensitive) != 0)
        return {};
    QString html;
    if (url.script.compare(QLatin1String("objectviewer.cgi"), Qt::CaseInsensitive) == 0)
        html = ObjectViewerDocument(url);
    else if (url.script.compare(QLatin1String("display.cgi"), Qt::CaseInsensitive) == 0)
        html = DisplayDocument(url);
    else
        RaiseUnknownScript(url);
    if (m_source->isVisible())
        m_source->AddDocument(html);
    return html;
}

QString TNaxObjectViewHTML::ObjectViewerDocument(const TNaxHTMLViewURL& url)
{
    bool ok = false;
    // A tabid that is not a number becomes -1, which FindTableByID is expected not to find, so the
    // lookup throws.
    int tableId = url.Parameter(QStringLiteral("tabid")).toInt(&ok);
    if (!ok)
        tableId = -1;
    const std::shared_ptr<INAXMetaData> metaData = NaxCurrentMetaData();
    TNaxMetaData_Table* table = metaData ? metaData->FindTableByID(tableId) : nullptr;
    if (!table)
        throw Exception(QStringLiteral("Ukjent tabell-id: ") + url.Parameter(QStringLiteral("tabid")));
    // Calls AsHtml of Nax_ObjectPresentation in the table's own schema with the table name, the
    // decoded primary key and kPlatform, all as bound values.
    return ReadDocument(table->GetSchemaName() + QStringLiteral(".Nax_ObjectPresentation"), QStringLiteral("AsHtml"),
                        {table->GetName(), url.Parameter(QStringLiteral("primarykey")), kPlatform});
}

// Only a package that offers the buffer protocol and the function asked for, as the
// catalogue shows them, and only with literal arguments.
QString TNaxObjectViewHTML::DisplayDocument(const TNaxHTMLViewURL& url)
{
    const QString package = url.Parameter(QStringLiteral("schema")).trimmed();
    // The name pattern keeps the package to identifier characters with at most one dot, because
    // ReadDocument puts it into the statement text.
    if (!kPackageName.match(package).hasMatch())
        throw Exception(QStringLiteral("Lenken ber om en ukjent pakke: ") + package);
    const TNaxHTMLViewCall call = TNaxHTMLViewCall::Parse(url.Parameter(QStringLiteral("exec")));
    NAX_ASSERT(m_services);
    // Counts the distinct names among firstbuffer, nextbuffer and the requested function in the
    // schema named by the package's last part, compared in lower case. Only 3 means all three
    // exist. A request for firstbuffer or nextbuffer itself can count at most 2 and is refused.
    const qint64 routines = m_services->SelectInteger(
        QStringLiteral("select count(distinct p.proname) from pg_catalog.pg_proc p, pg_catalog.pg_namespace n "
                       "where n.oid = p.pronamespace and n.nspname = lower(:PAKKE) "
                       "and p.proname in ('firstbuffer', 'nextbuffer', lower(:FUNKSJON))"),
        {{QStringLiteral("PAKKE"), package.section(QLatin1Char('.'), -1)}, {QStringLiteral("FUNKSJON"), call.function}},
        0);
    if (routines != 3)
        throw Exception(QStringLiteral("Lenken ber om en ukjent pakke eller funksjon: %1.%2").arg(package, call.function));
    return ReadDocument(package, call.function, call.arguments);
}

// Arguments are bound as :A1 to :An string variables; only the package and function names enter
// the statement text. For example, ["TAB", "42"] runs "begin select pkg.fn(:A1, :A2) into
// :BufferSize from dual; end;". The variables are then dropped and the page is read: FirstBuffer
// once, then NextBuffer until a piece comes back empty. An empty first piece gives an empty page.
QString TNaxObjectViewHTML::ReadDocument(const QString& package, const QString& function, const QStringList& arguments)
{
    NAX_ASSERT(m_query->Session());
    QStringList binds;
    m_query->DeleteVariables();
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString name = QStringLiteral("A%1").arg(i + 1);
        binds << QLatin1Char(':') + name;
        m_query->DeclareVariable(name, otString);
        m_query->SetVariable(name, arguments[i]);
    }
    m_query->DeclareVariable(QStringLiteral("BufferSize"), otInteger);
    m_query->SetSQL(QStringLiteral("begin select %1.%2(%3) into :BufferSize from dual; end;")
                        .arg(package, function, binds.join(QStringLiteral(", "))));
    m_query->Execute();
    m_query->DeleteVariables();
    m_query->DeclareVariable(QStringLiteral("Buffer"), otString);
    m_query->SetSQL(QStringLiteral("begin %1.FirstBuffer(:Buffer); end;").arg(package));
    m_query->Execute();
    QString html;
    QString piece = m_query->GetVariable(QStringLiteral("Buffer")).toString();
    // The NextBuffer statement is set once and executed again for each piece.
    m_query->SetSQL(QStringLiteral("begin %1.NextBuffer(:Buffer); end;").arg(package));
    while (!piece.isEmpty()) {
        html += piece;
        m_query->Execute();
        piece = m_query->GetVariable(QStringLiteral("Buffer")).toString();
    }
    return html;
}

// Decoding happens here for both sources. Bytes that do not decode give a null image, which is
// still a valid variant. A positive w only shrinks a wider picture and keeps its proportions. For
// example, w=200 turns 800x600 into 200x150, while a narrower picture is left alone. Here w is
// read leniently, with a non-number counting as 0; InternalImage throws for the same value first.
QVariant TNaxObjectViewHTML::ImageRequest(const QString& text)
{
    const TNaxHTMLViewURL url = TNaxHTMLViewURL::Parse(text);
    Trace(url);
    QByteArray bytes;
    if (url.protocol.compare(QLatin1String("internal"), Qt::CaseInsensitive) == 0)
        bytes = InternalImage(url);
    else if (url.protocol.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
             || url.protocol.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        bytes = HttpImage(url);
    else
        return {};
    QImage image = QImage::fromData(bytes);
    const int width = int(url.Parameter(QStringLiteral("w"), QStringLiteral("0")).toLongLong());
    if (!image.isNull() && width > 0 && image.width() > width)
        image = image.scaledToWidth(width, Qt::SmoothTransformation);
    return image;
}

// The SQL, data type and mime parameters go in as bound strings, and the output type defaults to
// image/jpeg. w and h are checked by LinkInteger and bound as integers. retrievelob prepares the
// data and reports BufferSize; zero or less gives no bytes at all.
QByteArray TNaxObjectViewHTML::InternalImage(const TNaxHTMLViewURL& url)
{
    if (url.script.compare(QLatin1String("images.cgi"), Qt::CaseInsensitive) != 0)
        RaiseUnknownScript(url);
    NAX_ASSERT(m_query->Session());
    const qint64 width = LinkInteger(url, QStringLiteral("w"), QStringLiteral("0"));
    const qint64 height = LinkInteger(url, QStringLiteral("h"), QStringLiteral("0"));
    m_query->DeleteVariables();
    const struct {
        const char* name;
        QString value;
    } texts[] = {
        {"SQL", url.Parameter(QStringLiteral("sql"))},
        {"DATATYPE", url.Parameter(QStringLiteral("datatype"))},
        {"MIMEIN", url.Parameter(QStringLiteral("mimein"))},
        {"MIMEOUT", url.Parameter(QStringLiteral("mimeout"), QStringLiteral("image/jpeg"))},
    };
    for (const auto& t : texts) {
        m_query->DeclareVariable(QString::fromLatin1(t.name), otString);
        m_query->SetVariable(QString::fromLatin1(t.name), t.value);
    }
    m_query->DeclareVariable(QStringLiteral("BufferSize"), otInteger);
    m_query->DeclareVariable(QStringLiteral("W"), otInteger);
    m_query->DeclareVariable(QStringLiteral("H"), otInteger);
    m_query->SetVariable(QStringLiteral("W"), width);
    m_query->SetVariable(QStringLiteral("H"), height);
    m_query->SetSQL(QStringLiteral(
        "begin nax.nax_lobconvert.retrievelob(:SQL, :DATATYPE, :MIMEIN, :MIMEOUT, :BufferSize, :W, :H);end;"));
    m_query->Execute();
    QByteArray bytes;
    if (m_query->GetVariable(QStringLiteral("BufferSize")).toLongLong() <= 0)
        return bytes;
    m_query->DeleteVariables();
    m_query->DeclareVariable(QStringLiteral("Buffer"), otBLOB);
    m_query->DeclareVariable(QStringLiteral("Size"), otInteger);
    m_query->SetSQL(QStringLiteral("begin nax.nax_lobconvert.readlob(:Buffer, :Size); end;"));
    qint64 size = 0;
    // Each readlob call returns a chunk and its Size, and only the first Size bytes are kept. The
    // loop stops at the first chunk of 9999 or fewer bytes. For example, sizes 10000, 10000 and
    // 345 take three calls and give 20345 bytes.
    do {
        m_query->Execute();
        size = m_query->GetVariable(QStringLiteral("Size")).toLongLong();
        bytes += m_query->GetVariable(QStringLiteral("Buffer")).toByteArray().left(int(size));
    } while (size > 9999);
    return bytes;
}

QByteArray TNaxObjectViewHTML::HttpImage(const TNaxHTMLViewURL& url)
{
    QByteArray bytes;
    QString cause;
    // The whole link as written is fetched through the HTML print form, and a failure throws with
    // the reason that form gives.
    if (!GetHTMLPrintForm().Fetch(QUrl(url.url), bytes, cause))
        throw Exception(QStringLiteral("Problemer med å hente ressursen: ") + url.url + QStringLiteral(" via HTTP\r\n\r\n")
                        + cause);
    return bytes;
}

void TNaxObjectViewHTML::SetViewSource(bool visible)
{
    // Pages are copied as they arrive; the one on screen is the first the window shows.
    if (visible && !m_source->isVisible() && !m_currentHtml.isEmpty())
        m_source->AddDocument(m_currentHtml);
    // Hiding leaves the copied text in the window for the next time it is shown.
    m_source->setVisible(visible);
}

bool TNaxObjectViewHTML::ViewSource() const
{
    return m_source->isVisible();
}

// The menu is brought up to date on each opening: the source item follows ViewSourceOnPopup, Back
// follows CanGoBack, and Print needs a non-empty page. The position arrives in viewport
// coordinates.
void TNaxObjectViewHTML::ShowPopup(const QPoint& position)
{
    m_sourceItem->setVisible(ViewSourceOnPopup);
    m_backItem->setEnabled(CanGoBack());
    m_printItem->setEnabled(!m_browser->document()->isEmpty());
    m_popup->popup(m_browser->viewport()->mapToGlobal(position));
}

void TNaxObjectViewHTML::ApplyDefaults()
{
    QFont font(DefFontName);
    font.setPointSize(DefFontSize);
    m_browser->document()->setDefaultFont(font);
    // The default style sheet only affects HTML set after it, which is why ApplyFont shows the
    // object again.
    m_browser->document()->setDefaultStyleSheet(
        QStringLiteral("pre, code { font-family: \"%1\"; } a { color: %2; }").arg(DefPreFontName, DefHotSpotColor.name()));
    QPalette colours = m_browser->palette();
    colours.setColor(QPalette::Base, DefBackground);
    colours.setColor(QPalette::Text, DefFontColor);
    colours.setColor(QPalette::Link, DefHotSpotColor);
    colours.setColor(QPalette::LinkVisited, DefVisitedLinkColor);
    m_browser->setPalette(colours);
}

// Only keys that are present overwrite the defaults. The colour is stored as an unsigned RGB
// value; the pre font and the link colours are neither read nor written here.
void TNaxObjectViewHTML::ReadFontSettings()
{
    if (RegistryKey.isEmpty())
        return;
    const std::unique_ptr<QSettings> settings = OpenUserRegistry();
    settings->beginGroup(RegistryKeyToSettingsGroup(RegistryKey));
    if (settings->contains(QStringLiteral("DefFontName")))
        DefFontName = settings->value(QStringLiteral("DefFontName")).toString();
    if (settings->contains(QStringLiteral("DefFontColor")))
        DefFontColor = QColor::fromRgb(QRgb(settings->value(QStringLiteral("DefFontColor")).toUInt()));
    if (settings->contains(QStringLiteral("DefFontSize")))
        DefFontSize = settings->value(QStringLiteral("DefFontSize")).toInt();
}

void TNaxObjectViewHTML::WriteFontSettings()
{
    if (RegistryKey.isEmpty())
        return;
    const std::unique_ptr<QSettings> settings = OpenUserRegistry();
    settings->beginGroup(RegistryKeyToSettingsGroup(RegistryKey));
    settings->setValue(QStringLiteral("DefFontName"), DefFontName);
    settings->setValue(QStringLiteral("DefFontColor"), uint(DefFontColor.rgb()));
    settings->setValue(QStringLiteral("DefFontSize"), DefFontSize);
}

// Applies, saves and then reloads the object. The reload is an Object visit, so it clears the
// history and shows the object's own page even when a linked page was on screen.
void TNaxObjectViewHTML::ApplyFont(const QString& name, int size, const QColor& color)
{
    DefFontName = name;
    DefFontSize = size;
    DefFontColor = color;
    ApplyDefaults();
    WriteFontSettings();
    const QString key = m_primaryKey;
    if (!key.isEmpty())
        ShowCurrentObject();
}

// The chosen colour lives in a local that the colour button updates by reference. Apply sets the
// font without closing, OK sets it again through accepted, and Cancel leaves whatever Apply
// already set. When fontRun is set it gets the dialog instead of exec().
void TNaxObjectViewHTML::SelectFont()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    dialog.setWindowTitle(QStringLiteral("Skrifttype"));
    auto* form = new QFormLayout(&dialog);
    auto* fonts = new QFontComboBox(&dialog);
    fonts->setObjectName(QStringLiteral("cboFont"));
    fonts->setEditable(false);
    fonts->setCurrentFont(QFont(DefFontName));
    auto* size = new QSpinBox(&dialog);
    size->setObjectName(QStringLiteral("spnSize"));
    // Sizes are limited to 4 to 72 points.
    size->setRange(4, 72);
    size->setValue(DefFontSize);
    QColor color = DefFontColor;
    auto* colorButton = new QPushButton(QStringLiteral("&Farge..."), &dialog);
    colorButton->setObjectName(QStringLiteral("btnColor"));
    connect(colorButton, &QPushButton::clicked, &dialog, [&] {
        const QColor chosen = QColorDialog::getColor(color, &dialog);
        if (chosen.isValid())
            color = chosen;
    });
    form->addRow(QStringLiteral("Skrift:"), fonts);
    form->addRow(QStringLiteral("Størrelse:"), size);
    form->addRow(QStringLiteral("Farge:"), colorButton);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Avbryt"));
    QPushButton* apply = buttons->addButton(QStringLiteral("Bruk"), QDialogButtonBox::ApplyRole);
    apply->setObjectName(QStringLiteral("btnApply"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(apply, &QPushButton::clicked, &dialog,
            [&] { ApplyFont(fonts->currentFont().family(), size->value(), color); });
    connect(&dialog, &QDialog::accepted, &dialog,
            [&] { ApplyFont(fonts->currentFont().family(), size->value(), color); });
    if (fontRun)
        fontRun(dialog);
    else
        dialog.exec();
}

void TNaxObjectViewHTML::PrintDocument()
{
    INaxWait wait = NaxWaitManager().CreateWait();
    QPrinter& printer = NaxPrinter();
    // A clone is laid out for the printer so the page on screen keeps its own layout; the
    // printer's page size gives the page count offered in the dialog.
    std::unique_ptr<QTextDocument> document(m_browser->document()->clone());
    document->documentLayout()->setPaintDevice(&printer);
    document->setPageSize(printer.pageRect(QPrinter::DevicePixel).size());
    // At least one page is offered, so the range stays valid for an empty document.
    const int pages = std::max(1, document->pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
                      | QAbstractPrintDialog::PrintSelection);
    dialog.setMinMax(1, pages);
    dialog.setFromTo(1, pages);
    // The wait cursor is lifted while the dialog is open.
    wait.ShowNormalCursor();
    const bool ok = printRun ? printRun(dialog) : dialog.exec() == QDialog::Accepted;
    if (!ok)
        return;
    // Printing a selection is refused with an error. Any range other than a page range prints
    // pages 1 to 9999.
    if (dialog.printRange() == QAbstractPrintDialog::Selection)
        throw Exception(QStringLiteral("Kan ikke skrive deler av dokumentet"));
    if (dialog.printRange() != QAbstractPrintDialog::PageRange)
        printer.setFromTo(1, 9999);
    document->print(&printer);
    NaxTellPrintedFile(printer);
}
