/*
 * Prints server HTML through Qt's print preview. PrintHTML hands the arguments to the single host
 * object. The host loads the HTML into its own text document and fetches each picture over HTTP
 * into that document. It then sets the printer's orientation and top margin, shows the preview
 * modally, and restores the printer's layout and the margin afterwards. The document never loads
 * resources itself, so only pictures fetched beforehand appear. While the preview is open, an
 * application-wide filter rewrites Qt's message about an unwritable print file with the actual
 * reason.
 */
#include "F_NAX_HTMLPrint.h"

#include "NaxException.h"
#include "NaxSaveFile.h"
#include "NaxStatusLine.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFormat>
#include <QTimer>

namespace {

// Plain holder for the preview arguments; PrintHTML reads the HTML, orientation and top margin
// from it.
class TNaxHTMLPrintArgs final : public INaxHTMLPrintArgs {
public:
    double GetTopMargin() override { return m_topMargin; }
    void SetTopMargin(double margin) override { m_topMargin = margin; }
    QString GetHTML() override { return m_html; }
    void SetHTML(const QString& html) override { m_html = html; }
    int GetFromPage() override { return m_fromPage; }
    void SetFromPage(int page) override { m_fromPage = page; }
    int GetToPage() override { return m_toPage; }
    void SetToPage(int page) override { m_toPage = page; }
    QPageLayout::Orientation GetOrientation() override { return m_orientation; }
    void SetOrientation(QPageLayout::Orientation orientation) override { m_orientation = orientation; }

private:
    double m_topMargin = 0;
    QString m_html;
    int m_fromPage = 1;
    // The default range runs from page 1 to page 9999.
    int m_toPage = 9999;
    // Taken when the arguments are made, which also creates the program's printer if it does not
    // exist yet.
    QPageLayout::Orientation m_orientation = NaxPrinter().pageLayout().orientation();
};

// The document reads nothing by itself: its pictures are fetched over HTTP before it is
// shown and handed to it, and anything else it names (local files among them) stays out.
class TNaxPrintDocument final : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    // An empty value for every name, so only resources added with addResource (the fetched
    // pictures) are shown.
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

QPointer<TfrmHTMLPrint>& HTMLPrintForm()
{
    // A QPointer becomes null by itself when the host is deleted, so GetHTMLPrintForm makes a new
    // one.
    static QPointer<TfrmHTMLPrint> form;
    return form;
}

TfrmHTMLPrint::TModalRun& ModalRun()
{
    // Empty unless tests set it; PrintPreview then runs the dialog through it instead of exec().
    static TfrmHTMLPrint::TModalRun run;
    return run;
}

// The pictures the document shows, by the names it gives them.
QStringList ImageNames(const QTextDocument& document)
{
    QStringList names;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            // Each name is listed once, so a picture used several times is fetched only once.
            if (format.isImageFormat() && !names.contains(format.toImageFormat().name()))
                names << format.toImageFormat().name();
        }
    }
    return names;
}

[[noreturn]] void RaiseFetchFailure(const QUrl& url, const QString& cause)
{
    // The message gives the URL and the cause of the failure on separate lines.
    throw Exception(QStringLiteral("Problemer med å hente ressursen: ") + url.toString() + QStringLiteral(" via HHTP\r\n\r\n")
                    + cause);
}

// Qt's print dialog blames the permissions for every file it cannot open, also one in a
// folder that does not exist. While a preview is open, that message says what failed.
class TPrintFileFailureTeller final : public QObject {
public:
    // Application-wide while it exists; PrintPreview keeps one only for the time of the preview.
    TPrintFileFailureTeller() { qApp->installEventFilter(this); }
    ~TPrintFileFailureTeller() override { qApp->removeEventFilter(this); }
    TPrintFileFailureTeller(const TPrintFileFailureTeller&) = delete;
    TPrintFileFailureTeller& operator=(const TPrintFileFailureTeller&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                Retell(*box);
        // The box is still shown, only with changed text.
        return false;
    }

private:
    static void Retell(QMessageBox& box)
    {
        QWidget* dialog = box.parentWidget();
        // The file name field is found in the enclosing print dialog, not in the message box.
        while (dialog && !qobject_cast<QPrintDialog*>(dialog))
            dialog = dialog->parentWidget();
        const auto* fileName = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("filename")) : nullptr;
        if (!fileName)
            return;
        const QString file = fileName->text();
        // Built from Qt's own translated text, so that only this one message is rewritten, in any
        // language Qt shows it in.
        const QString notWritable =
            QCoreApplication::translate("QPrintDialog", "File %1 is not writable.\nPlease choose a different file name.")
                .arg(file);
        if (box.text() != notWritable)
            return;
        // When the file can be opened now, Qt's text is kept.
        if (const QString reason = WhyNotWritten(file); !reason.isEmpty())
            box.setText(QStringLiteral("Kunne ikke skrive filen \"%1\": %2\nVelg et annet filnavn.").arg(file, reason));
    }

    // The system's reason, as Qt's own attempt met it; nothing when the file opens now.
    static QString WhyNotWritten(const QString& file)
    {
        // A missing folder is named first, since opening the file would only report a generic
        // failure.
        const QDir folder = QFileInfo(file).absoluteDir();
        if (!folder.exists())
            return QStringLiteral("mappen \"%1\" finnes ikke").arg(QDir::toNativeSeparators(folder.path()));
        QFile probe(file);
        const bool existed = probe.exists();
        // Append mode leaves the content of an existing file untouched.
        if (!probe.open(QIODevice::Append))
            return probe.errorString();
        probe.close();
        // A file that only the probe created is removed again.
        if (!existed)
            probe.remove();
        return {};
    }
};

} // namespace

std::shared_ptr<INaxHTMLPrintArgs> CreateHTMLPrintArgs()
{
    return std::make_shared<TNaxHTMLPrintArgs>();
}

QPrinter& NaxPrinter()
{
    // Made once, on the first call; the lambda runs only then.
    static QPrinter* printer = [] {
        auto* made = new QPrinter(QPrinter::HighResolution);
        made->setColorMode(QPrinter::Color);
        // With no printer installed, printing goes to Rapport.pdf in the user's documents folder.
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            made->setOutputFormat(QPrinter::PdfFormat);
            made->setOutputFileName(QDir(NaxUserDocumentsFolder()).filePath(QStringLiteral("Rapport.pdf")));
        }
        // Freed with the application object, like the widgets that print on it.
        QObject::connect(qApp, &QObject::destroyed, [] { delete printer; });
        return made;
    }();
    return *printer;
}

void NaxTellPrintedFile(const QPrinter& printer)
{
    // Empty for a physical printer, so nothing is reported then.
    if (!printer.outputFileName().isEmpty())
        NaxTellFileWritten(printer.outputFileName());
}

void PrintHTML(const std::shared_ptr<INaxHTMLPrintArgs>& args)
{
    NAX_ASSERT(args);
    GetHTMLPrintForm().PrintPreview(*args);
}

TfrmHTMLPrint& GetHTMLPrintForm()
{
    if (!HTMLPrintForm())
        HTMLPrintForm() = new TfrmHTMLPrint(qApp);
    return *HTMLPrintForm();
}

TfrmHTMLPrint::TfrmHTMLPrint(QObject* parent)
    : QObject(parent)
    , HTMLViewer1(new TNaxPrintDocument(this))
    , IdHTTP1(new QNetworkAccessManager(this))
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(12);
    HTMLViewer1->setDefaultFont(font);
    // Preformatted text uses Courier New, the rest Times New Roman 12 pt.
    HTMLViewer1->setDefaultStyleSheet(QStringLiteral("pre, code, tt, kbd, samp { font-family: \"Courier New\"; }"));
    // Zero, because the margins come from the printer's page layout.
    HTMLViewer1->setDocumentMargin(0);
    // The jar belongs to the HTTP client, so cookies from one picture's reply are sent with the
    // next.
    IdHTTP1->setCookieJar(new QNetworkCookieJar(IdHTTP1));
}

TfrmHTMLPrint::~TfrmHTMLPrint()
{
    // Only the registered host clears the pointer, so deleting a second instance leaves the shared
    // one in place.
    if (HTMLPrintForm() == this)
        HTMLPrintForm() = nullptr;
}

void TfrmHTMLPrint::SetModalRun(TModalRun run)
{
    ModalRun() = std::move(run);
}

void TfrmHTMLPrint::PrintPreview(INaxHTMLPrintArgs& args)
{
    QPrinter& printer = NaxPrinter();
    // The layout is saved before any change; TRestore puts it back when the function leaves, also
    // through an exception from LoadHTML.
    const QPageLayout savedLayout = printer.pageLayout();
    const double savedTopMargin = m_printMargins.top();
    struct TRestore {
        TfrmHTMLPrint& form;
        QPrinter& printer;
        // A reference to savedLayout, which was declared before restore and is therefore destroyed
        // after restore has run.
        const QPageLayout& layout;
        double topMargin;
        ~TRestore()
        {
            printer.setPageLayout(layout);
            form.m_printMargins.setTop(topMargin);
        }
    } restore{*this, printer, savedLayout, savedTopMargin};

    // A picture that cannot be fetched throws here, before the printer is touched and before any
    // preview is shown.
    LoadHTML(args.GetHTML());
    printer.setPageOrientation(args.GetOrientation());
    m_printMargins.setTop(args.GetTopMargin());
    // Only the top margin comes from the arguments; the others stay as they are (1 inch at first).
    // With a top of 0.5 the page has (1, 0.5, 1, 1) inches.
    printer.setPageMargins(m_printMargins, QPageLayout::Inch);

    QPrintPreviewDialog preview(&printer, QApplication::activeWindow());
    preview.setWindowTitle(QStringLiteral("Forhåndsvisning"));
    // A page wants room: most of the screen, as the user would make it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        preview.resize(screen->availableSize() * 0.8);
    // The preview asks for a new print whenever it redraws and again when it prints, and Print
    // lays the document out anew each time.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) { Print(*target); });
    // Lives for the modal run only, so message boxes outside the preview are left alone.
    const TPrintFileFailureTeller teller;
    if (ModalRun())
        ModalRun()(preview);
    else
        preview.exec();
    // The preview closes with OK only once it has printed.
    if (preview.result() == QDialog::Accepted)
        NaxTellPrintedFile(printer);
}

void TfrmHTMLPrint::LoadHTML(const QString& html)
{
    // The old text goes before the new HTML is set.
    HTMLViewer1->clear();
    HTMLViewer1->setHtml(html);
    for (const QString& name : ImageNames(*HTMLViewer1)) {
        const QUrl url(name);
        // The picture is stored under the same name the document uses, so the name is resolved
        // from the document's resources.
        HTMLViewer1->addResource(QTextDocument::ImageResource, url, FetchImage(url));
    }
}

QImage TfrmHTMLPrint::FetchImage(const QUrl& url)
{
    QByteArray bytes;
    QString cause;
    if (!Fetch(url, bytes, cause))
        RaiseFetchFailure(url, cause);
    // Bytes that are not a picture give a null image rather than an error.
    return QImage::fromData(bytes);
}

bool TfrmHTMLPrint::Fetch(const QUrl& url, QByteArray& bytes, QString& cause)
{
    // Only the web: a report's HTML comes from the server and may not read this machine's files.
    if (url.scheme() != u"http" && url.scheme() != u"https") {
        cause = QStringLiteral("Bare adresser med http og https hentes.");
        return false;
    }
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    // A fetch that receives no data within m_fetchTimeout milliseconds (30000 unless set) ends
    // with an error.
    request.setTransferTimeout(m_fetchTimeout);
    // The unique_ptr deletes the reply on every path out of the function.
    std::unique_ptr<QNetworkReply> reply(IdHTTP1->get(request));
    // The program waits for the picture as for a statement: no input reaches it meanwhile.
    QEventLoop wait;
    connect(reply.get(), &QNetworkReply::finished, &wait, &QEventLoop::quit);
    // A reply that has already finished has emitted its signal, and waiting for it would never
    // end.
    if (!reply->isFinished())
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    if (reply->error() != QNetworkReply::NoError) {
        cause = reply->errorString();
        return false;
    }
    bytes = reply->readAll();
    return true;
}

void TfrmHTMLPrint::Print(QPrinter& printer)
{
    // Laid out on the printer itself, page by page, within the printer's margins.
    HTMLViewer1->documentLayout()->setPaintDevice(&printer);
    // The page rect is the printable area inside the margins, in the printer's own pixels.
    HTMLViewer1->setPageSize(printer.pageRect(QPrinter::DevicePixel).size());
    HTMLViewer1->print(&printer);
}
