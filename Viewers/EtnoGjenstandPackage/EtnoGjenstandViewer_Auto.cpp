/*
 * Binds the object editor's property groups to the database and handles their edits. The
 * constructor takes the two group pages and the object dataset from the editor and builds the
 * group pages and one shared search dialog. ConnectDatasets then points every group dataset, and
 * its relation lists, at the object dataset and opens them. It must run once, before
 * CreateControllers makes one event controller per group. Row actions and a grid's Insert key lead
 * to LeggTilRad, and value-group and list writes are taken over by ApplyVerdi and ApplyListe,
 * which mark the record applied.
 */
#include "EtnoGjenstandViewer_Auto.h"

#include "EtnoGjenstandEditorAccess.h"
#include "EtnoGjenstandGroupPages.h"
#include "NAXE_GjenstandPackage.h"
#include "NAXE_HendelsesKontroller.h"
#include "NAXE_Laghendelser.h"
#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_SearchDialog.h"
#include "NaxApplication.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QTableView>

namespace {

QString Tekst(const char* text)
{
    // The group settings hold UTF-8 C strings; this turns them into QString.
    return QString::fromUtf8(text);
}

// The Insert key of a grid, taken from the grid and given to the wiring.
class TInsertKeyFilter : public QObject {
public:
    TInsertKeyFilter(QObject* parent, std::function<void()> handler)
        : QObject(parent)
        , m_handler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only an Insert key press is taken. The handler runs through RunUserAction, and returning
        // true keeps the key from the grid; every other event goes on to the base filter.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert) {
            NaxApplication::RunUserAction(m_handler);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

} // namespace

TEtnoGjenstandsViewer_Auto::TEtnoGjenstandsViewer_Auto(INaxEtnoGjenstandEditor* editor)
    : m_editor(editor)
{
    NAX_ASSERT(editor);
    NAX_ASSERT(editor->GetKatalogiseringPage() && editor->GetProveniensPage() && editor->GetOracledataset());
    // Context object for the connections ConnectDatasets makes, so they end when the viewer is
    // destroyed.
    m_context = std::make_unique<QObject>();
    // One dialog is reused for every lookup; LeggTilRad resets it before each use.
    m_searchDialog = std::make_unique<TNaxSearchDialog>(editor->GetEditorWidget());
    m_searchDialog->AutoSearch = true;
    m_pages = std::make_unique<TEtnoGjenstandGroupPages>(editor->GetKatalogiseringPage(), editor->GetProveniensPage(),
                                                         editor->GetOracledataset());
    // One controller slot per group, each null until CreateControllers fills it; ApplyVerdi and
    // the Insert key read these slots by group index.
    m_kontrollere.assign(m_pages->Grupper().size(), nullptr);
}

TEtnoGjenstandsViewer_Auto::~TEtnoGjenstandsViewer_Auto() = default;

TLaghendelser* TEtnoGjenstandsViewer_Auto::GetLaghendelser() const
{
    return m_editor->GetLaghendelser();
}

TGjenstand_Package_Auto* TEtnoGjenstandsViewer_Auto::GetGjenstand_Package_Auto() const
{
    return m_editor->GetGjenstand_Package_Auto();
}

int TEtnoGjenstandsViewer_Auto::GetGjenstandID() const
{
    return m_editor->GetGjenstandID();
}

void TEtnoGjenstandsViewer_Auto::ConnectDatasets(TOracleDataSet* gjenstand)
{
    NAX_ASSERT(gjenstand);
    // Connecting twice would wire each dataset's handlers and events a second time, so it is
    // allowed once.
    NAX_ASSERT(!m_connected);
    m_connected = true;
    TOracleSession* session = m_editor->GetOracleDBServices()->GetSession();
    auto& grupper = m_pages->Grupper();
    for (size_t index = 0; index < grupper.size(); ++index) {
        TEtnoGjenstandGruppeWidgets& gruppe = grupper[index];
        const TEtnoGjenstandGruppeInnstilling& innstilling = *gruppe.innstilling;
        TOracleDataSet* dataset = gruppe.dataset;
        dataset->SetSession(session);
        dataset->SetSQL(Tekst(innstilling.sql));
        // The updating table is set only when the setting gives a non-empty name.
        if (*innstilling.updatingTable)
            dataset->SetUpdatingTable(Tekst(innstilling.updatingTable));
        // Each group is a detail of the object dataset, linked on gjenstandid, which is declared
        // as an integer variable.
        dataset->SetMaster(gjenstand);
        dataset->SetMasterFields(QStringLiteral("gjenstandid"));
        dataset->SetRefreshOptions(roAfterInsert);
        dataset->DeclareVariable(QStringLiteral("gjenstandid"), otInteger);
        if (innstilling.ErVerdigruppe())
            dataset->SetOnApplyRecord([this, index](TOracleDataSet* ds, QChar action, bool& applied, QString& newRowId) {
                ApplyVerdi(index, ds, action, applied, newRowId);
            });
        if (Tekst(innstilling.name) == QLatin1String("Gjenstandsbeskrivelse"))
            dataset->SetEvent(TDataSetEvent::AfterPost, [this](TOracleDataSet*) { BeskrivelseAfterPost(); });
        dataset->Open();
        if (gruppe.grid)
            TEtnoGjenstandGroupPages::VisKolonner(gruppe, innstilling.columns,
                                                  innstilling.type == TEtnoGjenstandGruppeType::Oppslag);
        if (gruppe.radAction)
            KobleRadAction(index, gruppe, innstilling.oppslag);

        for (TEtnoGjenstandListeWidgets& liste : gruppe.lister) {
            const TEtnoGjenstandListeInnstilling& listeInnstilling = *liste.innstilling;
            TOracleDataSet* listeSet = liste.dataset;
            listeSet->SetSession(session);
            listeSet->SetSQL(Tekst(listeInnstilling.sql));
            listeSet->SetUpdatingTable(Tekst(listeInnstilling.updatingTable));
            if (*listeInnstilling.sequenceField)
                listeSet->SetSequenceField({QStringLiteral("hendaktorrolle_seq"), Tekst(listeInnstilling.sequenceField),
                                            amOnNewRecord});
            // Lists are details of their group's dataset, linked on HID, which is declared as a
            // float variable.
            listeSet->SetMaster(dataset);
            listeSet->SetMasterFields(QStringLiteral("HID"));
            listeSet->SetRefreshOptions(roAfterInsert);
            listeSet->DeclareVariable(QStringLiteral("HID"), otFloat);
            const TEtnoGjenstandListe art = listeInnstilling.liste;
            // Every list's writes go to ApplyListe, with the group index and the kind of list
            // captured.
            listeSet->SetOnApplyRecord([this, index, art](TOracleDataSet* ds, QChar action, bool& applied, QString& newRowId) {
                ApplyListe(index, art, ds, action, applied, newRowId);
            });
            listeSet->Open();
            TEtnoGjenstandGroupPages::VisKolonner(liste, listeInnstilling.columns, true);
            KobleRadAction(index, liste, listeInnstilling.oppslag);
        }
    }
    // Closing the object row closes the groups with it; they open again when it does.
    QObject::connect(gjenstand, &TOracleDataSet::reset, m_context.get(), [this, gjenstand] {
        // A reset while the object dataset is closed does nothing; only a reset that leaves it
        // open reopens the groups.
        if (gjenstand->Active())
            AapneGrupper();
    });
}

void TEtnoGjenstandsViewer_Auto::AapneGrupper()
{
    for (TEtnoGjenstandGruppeWidgets& gruppe : m_pages->Grupper()) {
        // Only closed datasets are opened, so an open one is left with its current rows.
        if (!gruppe.dataset->Active())
            gruppe.dataset->Open();
        for (TEtnoGjenstandListeWidgets& liste : gruppe.lister) {
            if (!liste.dataset->Active())
                liste.dataset->Open();
        }
    }
}

// The row action follows its group's main dataset and runs the insert; the Insert key of
// its grid goes through HandleInsertViaKeyboard.
void TEtnoGjenstandsViewer_Auto::KobleRadAction(size_t gruppeIndex, TEtnoGjenstandGrid& grid,
                                                const TEtnoGjenstandOppslag* oppslag)
{
    TOracleDataSet* hoved = m_pages->Grupper()[gruppeIndex].dataset;
    QAction* action = grid.radAction;
    // Even a list's action follows its group's main dataset: the action is enabled only while that
    // dataset is writable.
    const auto oppdater = [hoved, action] { action->setEnabled(!hoved->ReadOnly()); };
    QObject::connect(hoved, &TOracleDataSet::stateChanged, action, oppdater);
    QObject::connect(hoved, &TOracleDataSet::reset, action, oppdater);
    // Run once now, so the state is right before any signal arrives.
    oppdater();
    QObject::connect(action, &QAction::triggered, action, [this, grid, oppslag] {
        NaxApplication::RunUserAction([this, grid, oppslag] { LeggTilRad(grid, oppslag); });
    });
    // The filter is owned by the action. It reads m_kontrollere when the key is pressed, so a
    // controller created after this call is still found.
    grid.grid->installEventFilter(new TInsertKeyFilter(action, [this, gruppeIndex, action] {
        HandleInsertViaKeyboard(m_kontrollere[gruppeIndex], action);
    }));
}

void TEtnoGjenstandsViewer_Auto::LeggTilRad(const TEtnoGjenstandGrid& grid, const TEtnoGjenstandOppslag* oppslag)
{
    TOracleDataSet* dataset = grid.dataset;
    // Without a lookup the row is inserted blank and focus goes to the grid for typing.
    if (!oppslag) {
        dataset->Insert();
        grid.grid->setFocus();
        return;
    }
    const QString keyField = Tekst(oppslag->keyField);
    TNaxSearchDialog& dialog = *m_searchDialog;
    // The dialog is shared, so its search text, headers and hidden fields are all reset before
    // each lookup.
    dialog.SetSearchText(QString());
    dialog.SetSession(dataset->Session());
    dialog.SetKeyField(keyField);
    dialog.SetSearchTextLabel(QStringLiteral("Søke&tekst") + Tekst(oppslag->labelSuffix));
    dialog.Headers.clear();
    for (const TEtnoGjenstandKolonne& header : oppslag->headers)
        dialog.Headers.append({Tekst(header.field), Tekst(header.caption)});
    dialog.HiddenFields.clear();
    for (const char* hidden : oppslag->hiddenFields)
        dialog.HiddenFields << Tekst(hidden);
    const QString sql = EtnoGjenstandGrupper::OppslagSql(*oppslag);
    // The typed text is bound, never written into the select.
    dialog.OnQueryRequest = [&dialog, sql](QString& searchString, QString& queryString) {
        queryString = sql;
        TOracleDataSet* resultat = dialog.DataSet();
        resultat->SetSQL(sql);
        resultat->DeleteVariables();
        resultat->DeclareVariable(QStringLiteral("soeketekst"), otString);
        resultat->SetVariable(QStringLiteral("soeketekst"), EtnoGjenstandGrupper::SoekeMoenster(searchString));
    };
    // Cancelling the dialog leaves the dataset unchanged.
    if (!dialog.Execute())
        return;
    const QVariant verdi = dialog.GetValue(keyField);
    dataset->Insert();
    try {
        dataset->FieldByName(keyField)->SetValue(verdi);
        dataset->Post();
    } catch (...) {
        dataset->Cancel();
        throw;
    }
    // Refresh so the new row shows the columns the select derives from the picked key.
    dataset->Refresh();
}

void TEtnoGjenstandsViewer_Auto::ApplyVerdi(size_t gruppeIndex, TOracleDataSet* dataset, QChar action, bool& applied,
                                            QString& newRowId)
{
    // Any other action leaves applied false, so the dataset is left to handle it.
    if (action != QLatin1Char('I') && action != QLatin1Char('U') && action != QLatin1Char('D'))
        return;
    applied = true;
    const TEtnoGjenstandGruppeInnstilling& innstilling = *m_pages->Grupper()[gruppeIndex].innstilling;
    TGjenstand_Package_Auto* pakke = GetGjenstand_Package_Auto();
    NAX_ASSERT(pakke);
    if (action == QLatin1Char('D')) {
        (pakke->*innstilling.remove)(dataset->RowId());
        return;
    }
    const QVariant verdi = dataset->FieldByName(Tekst(innstilling.valueField))->Value();
    if (action == QLatin1Char('U')) {
        (pakke->*innstilling.update)(dataset->RowId(), verdi);
        return;
    }
    TNaxEtnoHendelsesKontroller* kontroller = m_kontrollere[gruppeIndex];
    NAX_ASSERT(kontroller);
    // An insert needs the group's current event id, so its controller must already exist; the
    // returned key becomes the new rowid.
    newRowId = (pakke->*innstilling.insert)(kontroller->GetCurrentHID(), GetGjenstandID(), verdi).toString();
}

// A relation-list row is a link of the group's event to the picked place or actor, in the
// role the group gives that list.
void TEtnoGjenstandsViewer_Auto::ApplyListe(size_t gruppeIndex, TEtnoGjenstandListe liste, TOracleDataSet* dataset,
                                            QChar action, bool& applied, QString& newRowId)
{
    // Only inserts are taken over; updates and deletes are left to the dataset.
    if (action != QLatin1Char('I'))
        return;
    applied = true;
    const TEtnoGjenstandGruppeWidgets& gruppe = m_pages->Grupper()[gruppeIndex];
    // The link goes to the event in the group's current row, so that row must have an HID.
    const QVariant hid = gruppe.dataset->FieldByName(QStringLiteral("HID"))->Value();
    NAX_ASSERT(!hid.isNull());
    const int rolle = EtnoGjenstandGrupper::Rolle(*gruppe.innstilling, liste);
    const std::shared_ptr<INaxOracleDOADBServices> services = m_editor->GetOracleDBServices();
    if (liste == TEtnoGjenstandListe::Sted) {
        const TZyBindValues binds{{QStringLiteral("hid"), hid},
                                  {QStringLiteral("stedid"), dataset->FieldByName(QStringLiteral("STEDID"))->Value()},
                                  {QStringLiteral("rolleid"), rolle}};
        services->ExecSQL(QStringLiteral("insert into hendelse_sted_rolle (hid, stedid, rolleid) values (:hid, :stedid, :rolleid)"),
                          binds, false);
        // The rowid is read back with the same three binds that identify the inserted link.
        newRowId = services->SelectString(
            QStringLiteral("select rowid from hendelse_sted_rolle where hid = :hid and stedid = :stedid and rolleid = :rolleid"),
            binds, QString());
        return;
    }
    // The key comes from the row itself, which the sequence set in ConnectDatasets fills when the
    // row is created.
    const QVariant id = dataset->FieldByName(QStringLiteral("HIDAKTORROLLEID"))->Value();
    NAX_ASSERT(!id.isNull());
    services->ExecSQL(QStringLiteral("insert into hendelse_aktor_rolle (hidaktorrolleid, hid, aktorid, rolleid) "
                                     "values (:id, :hid, :aktorid, :rolleid)"),
                      {{QStringLiteral("id"), id},
                       {QStringLiteral("hid"), hid},
                       {QStringLiteral("aktorid"), dataset->FieldByName(QStringLiteral("AKTORID"))->Value()},
                       {QStringLiteral("rolleid"), rolle}},
                      false);
    newRowId = services->SelectString(QStringLiteral("select rowid from hendelse_aktor_rolle where hidaktorrolleid = :id"),
                                      {{QStringLiteral("id"), id}}, QString());
}

void TEtnoGjenstandsViewer_Auto::BeskrivelseAfterPost()
{
    const int gjenstandID = GetGjenstandID();
    NAX_ASSERT(gjenstandID > 0);
    // After the description is posted, UPDATEGJGJBESKR is called with the object's id, which must
    // be positive.
    GetLaghendelser()->UPDATEGJGJBESKR(gjenstandID);
}

void TEtnoGjenstandsViewer_Auto::CreateControllers(TNaxEtnoHendelsesKontrollere* kontrollere,
                                                   TNaxEtnoHendelser_DBKobling* kobling)
{
    NAX_ASSERT(kontrollere);
    NAX_ASSERT(kobling);
    // Each controller gets its group's datasets, so ConnectDatasets must already have set them up.
    NAX_ASSERT(m_connected);
    auto& grupper = m_pages->Grupper();
    for (size_t index = 0; index < grupper.size(); ++index) {
        TEtnoGjenstandGruppeWidgets& gruppe = grupper[index];
        // The group's own dataset comes first, followed by its lists in order.
        QList<TOracleDataSet*> datasets{gruppe.dataset};
        for (const TEtnoGjenstandListeWidgets& liste : gruppe.lister)
            datasets << liste.dataset;
        TNaxEtnoHendelsesKontroller* kontroller =
            gruppe.innstilling->kontroller(kobling, datasets, gruppe.ny, gruppe.avslutt, Tekst(gruppe.innstilling->name));
        kontrollere->Add(kontroller);
        // Stored in the group's own slot, which ApplyVerdi and HandleInsertViaKeyboard read.
        m_kontrollere[index] = kontroller;
    }
}

const TEtnoGjenstandGruppeWidgets* TEtnoGjenstandsViewer_Auto::GruppeOf(TNaxEtnoHendelsesKontroller* kontroller) const
{
    // Linear search over the slots; a controller this viewer did not create gives null.
    for (size_t index = 0; index < m_kontrollere.size(); ++index) {
        if (m_kontrollere[index] == kontroller)
            return &m_pages->Grupper()[index];
    }
    return nullptr;
}

void TEtnoGjenstandsViewer_Auto::HandleInsertViaKeyboard(TNaxEtnoHendelsesKontroller* kontroller, QAction* radAction)
{
    NAX_ASSERT(kontroller);
    NAX_ASSERT(radAction);
    const TEtnoGjenstandGruppeWidgets* gruppe = GruppeOf(kontroller);
    NAX_ASSERT(gruppe && gruppe->ny);
    QAction* ny = gruppe->ny;
    // The user reads the group's caption ("Språk"), not its internal name.
    const QString type = Tekst(gruppe->innstilling->caption);
    // When the row action is enabled, the key only triggers it.
    if (radAction->isEnabled()) {
        radAction->trigger();
        return;
    }
    // An editable group with an open event has writable datasets, so its row action is
    // enabled; a group that may not be edited (no right, no object) keeps its event
    // read-only and goes on to the disabled "Ny" below.
    NAX_ASSERT(!kontroller->Editable() || !kontroller->HarAapenHendelse());
    if (!ny->isEnabled())
        RaiseInternalError(QStringLiteral("Kan ikke opprette ny hendelse av type: ") + type,
                           QStringLiteral("TEtnoGjenstandsViewer_Auto.HandleInsertViaKeyboard"));
    // Refusing or cancelling adds no event and no row.
    if (!ConfirmYesNoCancel(QStringLiteral("Opprett ny hendelse av type: ") + type +
                            QStringLiteral(" for å kunne legge til rad?")))
        return;
    // The event must be opened first, so that the row action is enabled when it is triggered
    // again.
    ny->trigger();
    radAction->trigger();
}
