#include "NAXV_SystemSak.h"

#include "NAXE_DatabaseActions.h"
#include "NAXV_SystemSakInit.h"
#include "NAX_DBServices.h"
#include "NAX_Dialogs.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataTable.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "OracleError.h"
#include "OracleFieldLinks.h"
#include "MessageDlg.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

TNAXV_SystemSak::TNAXV_SystemSak(QObject* owner, TNAX_MetaController* metaController, int tableId)
    : TNaxCommonBasicObjectViewer(owner, metaController, tableId)
    , dsetSak(new TOracleDataSet(this))
{
    dsetSak->setObjectName(QStringLiteral("dsetSak"));
    // The viewer's own table, not one of that name on the search path: a second case table
    // is read and written alone.
    dsetSak->SetSQL(QStringLiteral("SELECT s.*, s.ROWID\nFROM  %1 s\nWHERE  saksnr = :saksnr").arg(TableName()));
    dsetSak->DeclareVariable(QStringLiteral("saksnr"), otInteger);

    m_actions = new TNaxEtnoDatabaseActions(this);
    m_actions->OnSlett = [this] { DeleteCase(); };
    m_actions->OnSlettEnabled = [this] { return DeleteEnabled(); };
    m_actions->SetEditingViewerTexts();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_actions->CreateToolBar(this));
    // Seven text boxes need more height than a small window gives: the case scrolls rather
    // than cutting its last row (the comments' dates) off at the window's edge.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(page);
    layout->addWidget(scroll, 1);
    auto* grid = new QGridLayout;
    pageLayout->addLayout(grid, 1);
    int row = 0;
    const auto label = [&](const QString& name, const QString& caption) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(name);
        return l;
    };
    const auto lineEdit = [&](const QString& name, const QString& field) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        new TOracleLineEditLink(edit, dsetSak, field);
        return edit;
    };
    const auto memo = [&](QWidget* parent, const QString& name, const QString& field,
                          const TOracleFieldHooks& hooks = {}) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setObjectName(name);
        new TOracleMemoLink(edit, dsetSak, field, hooks);
        return edit;
    };
    const auto dateEdit = [&](QWidget* parent, const QString& name, const QString& field) {
        auto* edit = new QDateTimeEdit(parent);
        edit->setObjectName(name);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
        new TOracleDateEditLink(edit, dsetSak, field);
        return edit;
    };
    const auto combo = [&](const QString& name, const QString& field) {
        auto* box = new QComboBox(this);
        box->setObjectName(name);
        box->setEditable(true);
        new TOracleComboBoxLink(box, dsetSak, field);
        return box;
    };
    const auto addRow = [&](QLabel* l, QWidget* editor, int stretch = 0) {
        grid->addWidget(l, row, 0, Qt::AlignTop);
        grid->addWidget(editor, row, 1, 1, 3);
        grid->setRowStretch(row, stretch);
        ++row;
    };
    addRow(lblSaksnr = label(QStringLiteral("lblSaksnr"), QStringLiteral("SaksNr")),
           txtSaksNr = lineEdit(QStringLiteral("txtSaksNr"), QStringLiteral("SAKSNR")));
    // The objects are stored as a list of their ids, which the user knows by their museum
    // numbers: they are shown and typed so.
    // A refusal stands under them: a box, as the user clicks into the next field, would take
    // the keys typed into it.
    lblObjekterAvvist = label(QStringLiteral("lblObjekterAvvist"), QString());
    lblObjekterAvvist->setWordWrap(true);
    lblObjekterAvvist->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette refused = lblObjekterAvvist->palette();
    refused.setColor(QPalette::WindowText, Qt::red);
    lblObjekterAvvist->setPalette(refused);
    lblObjekterAvvist->hide();
    TOracleFieldHooks objects;
    objects.SetOnGetText([this](const TOracleField& field) { return ObjectNumbers(field.AsString()); });
    objects.SetOnValidate([this](TOracleFieldValidation& validation) { ReadObjectNumbers(validation); });
    objects.SetOnTellRefusal([this](const QString& text) {
        lblObjekterAvvist->setText(text);
        lblObjekterAvvist->setVisible(!text.isEmpty());
    });
    addRow(lblObjekter = label(QStringLiteral("lblObjekter"), QStringLiteral("Objekter")),
           txtGjenstander = memo(this, QStringLiteral("txtGjenstander"), QStringLiteral("OBJEKTER"), objects), 1);
    grid->addWidget(lblObjekterAvvist, row++, 1, 1, 3);
    addRow(lblBeskrivelse = label(QStringLiteral("lblBeskrivelse"), QStringLiteral("Beskrivelse")),
           txtBeskrivelse = memo(this, QStringLiteral("txtBeskrivelse"), QStringLiteral("BESKRIVELSE")), 2);
    addRow(lblForslag = label(QStringLiteral("lblForslag"), QStringLiteral("Forslag")),
           txtForslag = memo(this, QStringLiteral("txtForslag"), QStringLiteral("FORSLAG")), 1);
    addRow(lblLosning = label(QStringLiteral("lblLosning"), QStringLiteral("Løsning")),
           txtLosning = memo(this, QStringLiteral("txtLosning"), QStringLiteral("LOSNING")), 1);
    // Two columns of short values.
    const auto pair = [&](QLabel* leftLabel, QWidget* left, QLabel* rightLabel, QWidget* right) {
        grid->addWidget(leftLabel, row, 0);
        grid->addWidget(left, row, 1);
        grid->addWidget(rightLabel, row, 2);
        grid->addWidget(right, row, 3);
        ++row;
    };
    pair(lblPrioritering = label(QStringLiteral("lblPrioritering"), QStringLiteral("Prioritering")),
         txtPrioritering = lineEdit(QStringLiteral("txtPrioritering"), QStringLiteral("PRIORITERING")),
         lblInnmeldtDato = label(QStringLiteral("lblInnmeldtDato"), QStringLiteral("Innmeldt, dato")),
         txtInnmeldtDato = dateEdit(this, QStringLiteral("txtInnmeldtDato"), QStringLiteral("INNMELDTDATO")));
    pair(lblStatus = label(QStringLiteral("lblStatus"), QStringLiteral("Status")),
         cboStatus = combo(QStringLiteral("cboStatus"), QStringLiteral("STATUS")),
         lblStatusDato = label(QStringLiteral("lblStatusDato"), QStringLiteral("Status, dato")),
         txtStatusDato = dateEdit(this, QStringLiteral("txtStatusDato"), QStringLiteral("STATUSDATO")));
    txtStatusDato->setToolTip(QStringLiteral("Dato for når status sist ble endret"));
    pair(lblKategori = label(QStringLiteral("lblKategori"), QStringLiteral("Kategori")),
         cboKategori = combo(QStringLiteral("cboKategori"), QStringLiteral("KATEGORI")),
         lblLosningsdato = label(QStringLiteral("lblLosningsdato"), QStringLiteral("Løsning, dato")),
         txtLosningDato = dateEdit(this, QStringLiteral("txtLosningDato"), QStringLiteral("LOSNINGSDATO")));
    pair(lblAnsvarlig = label(QStringLiteral("lblAnsvarlig"), QStringLiteral("Ansvarlig")),
         cboAnsvarlig = combo(QStringLiteral("cboAnsvarlig"), QStringLiteral("ANSVARLIG")),
         lblVariantAv = label(QStringLiteral("lblVariantAv"), QStringLiteral("Variant av")),
         txtVariantAv = lineEdit(QStringLiteral("txtVariantAv"), QStringLiteral("VARIANT_AV")));
    auto* comments = new QGridLayout;
    int column = 0;
    for (const auto& [group, name, caption, field] :
         {std::tuple {&grpKommentarBruker, "grpKommentarBruker", "Kommentar, Bruker", "KOMMENTAR_BRUKER"},
          std::tuple {&grpKommentarFaglig, "grpKommentarFaglig", "Kommentar, Faglig", "KOMMENTAR_FAGLIG"},
          std::tuple {&grpKommentarUtvikler, "grpKommentarUtvikler", "Kommentar, Utvikler", "KOMMENTAR_UTVIKLER"}}) {
        *group = new QGroupBox(QString::fromUtf8(caption), this);
        (*group)->setObjectName(QString::fromLatin1(name));
        auto* box = new QGridLayout(*group);
        const QString fieldName = QString::fromLatin1(field);
        box->addWidget(memo(*group, QStringLiteral("txt") + fieldName, fieldName), 0, 0, 1, 2);
        box->addWidget(new QLabel(QStringLiteral("Dato"), *group), 1, 0);
        box->addWidget(dateEdit(*group, QStringLiteral("txt") + fieldName + QStringLiteral("_DATO"),
                                fieldName + QStringLiteral("_DATO")),
                       1, 1);
        comments->addWidget(*group, 0, column++);
    }
    pageLayout->addLayout(comments, 1);
}

QString TNAXV_SystemSak::TableName() const
{
    return GetTable().GetQualifiedName();
}

void TNAXV_SystemSak::InitViewer()
{
    TNaxCommonBasicObjectViewer::InitViewer();
    try {
        SetUpLabelsAndLists();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& error) {
        ShowMessage(QStringLiteral("Problem under init: #13#10#13#10") + QString::fromUtf8(error.what()));
    }
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    if (!services)
        return;
    services->AssignConnectionToAll(this);
    // A login that may not change cases is not invited to type what the server refuses.
    dsetSak->SetReadOnly(!MayUpdateObjects());
    dsetSak->Open();
    m_actions->Update();
}

void TNAXV_SystemSak::SetUpLabelsAndLists()
{
    TNaxMetaData_Table& table = GetTable();
    const struct {
        const char* field;
        QWidget* control;
    } labels[] = {
        {"kommentar_bruker", grpKommentarBruker}, {"kommentar_faglig", grpKommentarFaglig},
        {"kommentar_utvikler", grpKommentarUtvikler}, {"objekter", lblObjekter}, {"saksnr", lblSaksnr},
        {"beskrivelse", lblBeskrivelse}, {"forslag", lblForslag}, {"losning", lblLosning},
        {"prioritering", lblPrioritering}, {"status", lblStatus}, {"innmeldtdato", lblInnmeldtDato},
        {"losningsdato", lblLosningsdato}, {"statusdato", lblStatusDato}, {"kategori", lblKategori},
        {"ansvarlig", lblAnsvarlig}, {"variant_av", lblVariantAv},
    };
    for (const auto& l : labels) {
        TNaxMetaData_Field* field = table.MustFindFieldByName(QString::fromLatin1(l.field));
        NAX_ASSERT(l.control);
        const QString display = field->GetDisplayName();
        if (display.isEmpty() || display.compare(field->GetName(), Qt::CaseInsensitive) == 0)
            continue;
        if (auto* group = qobject_cast<QGroupBox*>(l.control))
            group->setTitle(display);
        else if (auto* text = qobject_cast<QLabel*>(l.control))
            text->setText(display);
    }
    NAX_ASSERT(GetDBServices());
    FillList(cboAnsvarlig, QStringLiteral("select distinct(ansvarlig) from %1 order by 1").arg(TableName()));
    FillList(cboStatus, QStringLiteral("select distinct(status) from %1 union (select 'Bug' from dual) "
                                       "union (select 'OK' from dual ) order by 1")
                            .arg(TableName()));
    FillList(cboKategori, QStringLiteral("select distinct(kategori) from %1 order by 1").arg(TableName()));
}

void TNAXV_SystemSak::FillList(QComboBox* box, const QString& sql)
{
    QStringList items;
    GetDBServices()->FillStrings(sql, items, nullptr, 0);
    items.removeAll(QString());
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setCurrentText(text);
}

QString TNAXV_SystemSak::ObjectNameForUser() const
{
    return QStringLiteral("sak ") + GetCurrentID();
}

void TNAXV_SystemSak::LoadObject()
{
    // The fields are off while the case is read anew: the one that has the focus (the
    // objects' after "Ny") gets it back.
    QWidget* focused = QApplication::focusWidget();
    const QPointer<QWidget> keep = isAncestorOf(focused) ? focused : nullptr;
    dsetSak->Close();
    if (GetCurrentID().isEmpty()) {
        m_actions->Update();
        return;
    }
    dsetSak->SetVariable(QStringLiteral("SaksNr"), GetCurrentID().toLongLong());
    dsetSak->Open();
    if (keep)
        keep->setFocus();
    m_actions->Update();
}

// The date travels as a date, whatever the user's locale writes it as.
QString TNAXV_SystemSak::CreateNewObject()
{
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    NAX_ASSERT(services);
    const qint64 number = services->SelectInteger(QStringLiteral("select max(saksnr) from ") + TableName(), 0) + 1;
    try {
        services->ExecSQL(QStringLiteral("INSERT INTO %1 (Saksnr, innmeldtdato) VALUES (:SAKSNR, :INNMELDTDATO)")
                              .arg(TableName()),
                          {{QStringLiteral("SAKSNR"), number}, {QStringLiteral("INNMELDTDATO"), QDate::currentDate()}},
                          true);
    } catch (const EOracleError& error) {
        if (error.ErrorCode() != 1)
            throw;
        throw Exception(QStringLiteral("Saksnummer %1 ble tatt av en annen bruker i mellomtiden. Prøv igjen.")
                            .arg(number));
    }
    txtGjenstander->setFocus();
    return QString::number(number);
}

namespace {

// The museum number of the object g as the user knows it: the sub-number after a slash.
const QString kMuseumNumber = QStringLiteral("concat(g.museumsnr, CASE WHEN length(g.unr) > 0 THEN '/' || g.unr END)");

// The stored list's entries (s.id) in their order (s.n), each with the text it is shown as
// (s.shown): its object's museum number, or, for an entry that is no object's id, the entry
// as it stands. An entry is the id of the object whose id it writes exactly (no leading
// zero); matched as a number, each is one look-up of the key, and the server sees that the
// list has a row each: matched as text, it read every object and took the list for a
// hundred times longer than it is, which planned the check as a large query.
const QString kStoredObjects
    = QStringLiteral("(SELECT o.id, o.n, CASE WHEN g.gjenstandid IS NOT NULL THEN %1 ELSE o.id END AS shown "
                     "FROM unnest(string_to_array(:OBJEKTER, '#')) WITH ORDINALITY o (id, n) "
                     "LEFT JOIN nax_etno_gjenstand_o.gjenstand g ON g.gjenstandid = "
                     "CASE WHEN o.id ~ '^(0|-?[1-9][0-9]{0,17})$' THEN o.id::bigint END "
                     "WHERE length(o.id) > 0) s")
          .arg(kMuseumNumber);

} // namespace

QString TNAXV_SystemSak::ObjectNumbers(const QString& stored)
{
    if (stored.isEmpty())
        return {};
    return GetDBServices()->SelectString(QStringLiteral("SELECT string_agg(s.shown, chr(10) ORDER BY s.n) FROM ")
                                             + kStoredObjects,
                                         {{QStringLiteral("OBJEKTER"), stored}}, QString());
}

namespace {

// A refusal names this many unknown numbers at the most, each cut to this many characters:
// thousands of numbers, or one line of a megabyte, make a message no screen can show.
constexpr int kNamedUnknown = 5;
constexpr int kShownLength = 40;

QString Refusal(qint64 unknownCount, const QStringList& named)
{
    QStringList shown;
    for (const QString& number : named)
        shown << (number.size() > kShownLength ? number.left(kShownLength - 1) + QStringLiteral("…") : number);
    if (unknownCount <= named.size())
        return QStringLiteral("Ingen gjenstand har museumsnummer %1.").arg(shown.join(QStringLiteral(", ")));
    return QStringLiteral("Ingen gjenstand har museumsnummer %1, og heller ikke %2 andre av numrene som er skrevet inn.")
        .arg(shown.join(QStringLiteral(", ")), QLocale().toString(unknownCount - named.size()));
}

// How many of the stored list's entries fit in the room of the field, from the first on.
qsizetype EntriesThatFit(const QString& stored, qsizetype room)
{
    const QStringList entries = stored.split(QLatin1Char('#'), Qt::SkipEmptyParts);
    qsizetype used = 0;
    qsizetype fit = 0;
    while (fit < entries.size() && (used += entries[fit].size() + 1) <= room)
        ++fit;
    return fit;
}

} // namespace

// One museum number a line (or between commas or semicolons). A line shown for an entry
// of the stored list keeps that entry as it is, even where its object has been replaced
// since; any other is the museum number of a live object.
void TNAXV_SystemSak::ReadObjectNumbers(TOracleFieldValidation& validation)
{
    QStringList typed;
    for (const QString& entry : validation.value.toString().split(QRegularExpression(QStringLiteral("[\\n,;]"))))
        if (!entry.trimmed().isEmpty())
            typed << entry.trimmed();
    if (typed.isEmpty()) {
        validation.value = QVariant();
        return;
    }
    // One pass over the typed numbers, the stored list and the objects, each read once
    // however many numbers are typed, so that thousands are checked at once.
    const QVariantList read
        = GetDBServices()
              ->SelectRow(
                  QStringLiteral(
                      "WITH lines AS (SELECT t.typed, t.n FROM unnest(string_to_array(:TYPED, chr(10))) WITH ORDINALITY t (typed, n)), "
                      "stored AS (SELECT s.shown, min(s.id) AS id FROM %1 GROUP BY s.shown), "
                      "live AS (SELECT c.typed, min(g.gjenstandid)::text AS id "
                      "FROM (SELECT l.typed, l.typed AS museumsnr FROM lines l UNION "
                      "SELECT l.typed, substr(l.typed, 1, length(l.typed) - strpos(reverse(l.typed), '/')) FROM lines l) c "
                      "JOIN nax_etno_gjenstand_o.gjenstand g ON g.museumsnr = c.museumsnr "
                      "WHERE %2 = c.typed AND g.status IS DISTINCT FROM 'erstattet' GROUP BY c.typed) "
                      "SELECT string_agg(e.entry, '#' ORDER BY e.n) || '#', count(*) - count(e.entry), "
                      "string_agg(CASE WHEN e.entry IS NULL AND e.unknown_upto <= %4 THEN left(e.typed, %3) END, "
                      "chr(10) ORDER BY e.n) "
                      "FROM (SELECT r.*, sum(CASE WHEN r.entry IS NULL THEN 1 ELSE 0 END) OVER (ORDER BY r.n) "
                      "AS unknown_upto FROM (SELECT l.n, l.typed, coalesce(stored.id, live.id) AS entry FROM lines l "
                      "LEFT JOIN stored ON stored.shown = l.typed LEFT JOIN live ON live.typed = l.typed) r) e")
                      .arg(kStoredObjects, kMuseumNumber)
                      .arg(kShownLength + 1)
                      .arg(kNamedUnknown),
                  {{QStringLiteral("TYPED"), typed.join(QLatin1Char('\n'))},
                   {QStringLiteral("OBJEKTER"), validation.field->AsString()}})
              .toList();
    const qint64 unknown = read.value(1).toLongLong();
    if (unknown > 0) {
        validation.accept = false;
        validation.errorText = Refusal(unknown, read.value(2).toString().split(QLatin1Char('\n')));
        return;
    }
    // Told before the server refuses it, in its own words, at the save.
    const QString stored = read.value(0).toString();
    const int room = validation.field->Size();
    if (room > 0 && stored.size() > room) {
        validation.accept = false;
        validation.errorText = QStringLiteral("For mange objekter: det er plass til %1 av de %2 som er skrevet inn. "
                                              "Ta bort noen, eller del dem på flere saker.")
                                   .arg(QLocale().toString(EntriesThatFit(stored, room)),
                                        QLocale().toString(typed.size()));
        return;
    }
    validation.value = stored;
}

bool TNAXV_SystemSak::DeleteEnabled() const
{
    return dsetSak->Active() && !dsetSak->IsEmpty() && !dsetSak->ReadOnly();
}

void TNAXV_SystemSak::DeleteCase()
{
    if (!DeleteEnabled())
        return;
    if (!TNaxEtnoDatabaseActions::ConfirmSlett())
        return;
    dsetSak->Delete();
}

namespace {

[[maybe_unused]] const bool registered
    = NAXV_SystemSakInit::PackageInit().RegisterViewer<TNAXV_SystemSak>(QStringLiteral("TNAXV_SystemSak"));

} // namespace
