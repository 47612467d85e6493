// The reference values of the classification page: object terms, object types and OCM
// codes of the revision, condition descriptions, treatments and materials of their groups.
// A value is picked in a search dialog and linked to the object and to the event through
// the revision package; the datasets' rows are the object's link rows.

#include "NAXE_Gyldigrevitapakke.h"
#include "NAXV_Etnografisk.h"
#include "NAXV_Magasinhaandtering.h"
#include "NAX_DBServices.h"
#include "NAX_SearchDialog.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OracleFieldHooks.h"
#include "OracleNavigator.h"
#include "Gui/MessageDlg.h"

#include <QComboBox>
#include <QTableView>

namespace {

qint64 Number(const QVariant& value)
{
    return value.isNull() ? 0 : value.toLongLong();
}

} // namespace

void TNAXEtnografisk::LagReferanser()
{
    using P = TGyldigrevitapakke;
    const auto add = [this](TOracleDataSet* dataSet, TAddRoutine routine, const char* objectTable,
                            const char* eventTable, const char* idColumn, const QStringList& sql,
                            const QList<TNaxSearchDialogHeader>& headers, TOracleDataSet* closing,
                            const QString& missing, const QString& closed, QTableView* grid, const char* textColumn) {
        auto reference = std::make_unique<TReferanse>();
        reference->dataSet = dataSet;
        reference->addRoutine = routine;
        reference->objectTable = QString::fromLatin1(objectTable);
        reference->eventTable = QString::fromLatin1(eventTable);
        reference->idColumn = QString::fromLatin1(idColumn);
        reference->closing = closing;
        reference->missing = missing;
        reference->closed = closed;
        reference->dialog = new TNaxSearchDialog(this);
        // The dialog's owner is the widget it stands over; as a child it goes with the viewer.
        reference->dialog->setParent(this);
        TNaxSearchDialog& dialog = *reference->dialog;
        dialog.setObjectName(QStringLiteral("sd_") + dataSet->objectName());
        dialog.SetCaption(QStringLiteral("Referanseliste:"));
        dialog.AutoSearch = true;
        dialog.SetMultiSelect(false);
        dialog.SetAutoReturn(dataSet != Dset_visMateriale);
        dialog.Headers = headers;
        // The id is what the pick writes, never what the user chooses by.
        dialog.HiddenFields = {reference->idColumn};
        // The typed text is bound, so that quotes and patterns in it are only what it says.
        const QString query = sql.join(QString());
        dialog.OnQueryRequest = [&dialog, query](QString& searchString, QString& queryString) {
            queryString = query;
            dialog.DataSet()->DeclareVariable(QStringLiteral("S"), otString);
            dialog.DataSet()->SetVariable(QStringLiteral("S"), searchString.trimmed());
        };
        TReferanse* raw = reference.get();
        dataSet->SetOnApplyRecord([this, raw](TOracleDataSet*, QChar action, bool& applied, QString& newRowId) {
            ApplyReference(*raw, action, applied, newRowId);
        });
        // The terms are read again after a post: the row shows the picked term's text.
        if (dataSet != Dset_visMateriale)
            dataSet->SetEvent(TDataSetEvent::AfterPost, [](TOracleDataSet* posted) { posted->RefreshRecord(); });
        // The navigator's insert picks the new row's value; without a pick no row is made.
        dataSet->SetEvent(TDataSetEvent::AfterInsert, [this, raw](TOracleDataSet*) {
            if (!m_picking)
                QMetaObject::invokeMethod(this, [this, raw] { PickReference(*raw); }, Qt::QueuedConnection);
        });
        connect(grid, &QAbstractItemView::doubleClicked, this, [this, raw] { PickReference(*raw); });
        // The shown text of a row is a look-up: its button picks from everything, a typed
        // text picks what it finds; either writes the picked row, never the typed text.
        TOracleFieldHooks hooks;
        hooks.SetOnButtonClick([this, raw](TOracleField&) { PickReference(*raw); });
        hooks.SetOnValidate([this, raw](TOracleFieldValidation& validation) {
            PickTyped(*raw, validation.value.toString());
            validation.handled = true;
        });
        static_cast<TOracleDataSetModel*>(grid->model())->SetFieldHooks(QString::fromLatin1(textColumn), hooks);
        grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        m_referanser.push_back(std::move(reference));
    };
    const QString noRevision = QStringLiteral("Det finnes ingen revisjon på denne gjenstanden. Det må opprettes.");
    const QString closedRevision = QStringLiteral("Revisjonen er avsluttet. Ingen endringer kan gjøres");
    add(OracleDataSet, &P::LEGGTILGJSTANDGJTERM, "gjenstand_gjterm", "klassifikasjon_gjterm", "gjenstandstermid",
        {"select gjenstandsterm, gjenstandstermid from gjenstandstermer where  gjenstandsterm like lower(:s)",
         " order by gjenstandsterm"},
        {{QStringLiteral("gjenstandsterm"), QStringLiteral("Gjenstandsterm")}}, nullptr, noRevision, closedRevision,
        grdGjenstand, "GJENSTANDSTERM");
    add(dset_gjtype, &P::LEGGTILGJSTANDGJTYPE, "gjenstand_gjenstandstype", "klassifikasjon_gjenstandstype", "gjtypeid",
        {"select gjtype, gjtypeid from gjenstandstyper where  gjtype like lower(:s)", " order by gjtype"},
        {{QStringLiteral("gjtype"), QStringLiteral("Gjenstandstype")}}, nullptr, noRevision, closedRevision,
        grdGjenstandstype, "GJTYPE");
    add(dset_ocmkode, &P::LEGGTILGJSTANDOCM, "gjenstand_ocm", "klassifikasjon_ocm", "ocmid",
        {"select ocmkode, ocmtekst,ocmid from ocm where  (ocmkode like lower(:s) or ocmtekst like lower(:s))",
         " order by ocmkode"},
        {{QStringLiteral("ocmkode"), QStringLiteral("ocm-kode")}, {QStringLiteral("ocmtekst"), QStringLiteral("ocm-tekst")}},
        nullptr, noRevision, closedRevision, grdOcm, "OCMKODE");
    add(dset_tilstandbeskr, &P::LEGGTILGJSTANDTILSTAND, "gjenstand_tilstand", "annen_beskrivelse_tilstand",
        "tilstandsbeskrid",
        {"select tilstandsbeskrivelse, tilstandsbeskrid from tilstandsbeskrivelser where  tilstandsbeskrivelse like "
         "lower(:s) and skjule is null",
         " order by tilstandsbeskrivelse"},
        {{QStringLiteral("tilstandsbeskrivelse"), QStringLiteral("tilstandsbeskrivelse")}}, dset_avsluttilstand,
        QStringLiteral("Det finnes ingen tilstandsbeskrivelse på denne gjenstanden. Det må opprettes."),
        QStringLiteral("Tilstandsbeskrivelsen er avsluttet. Ingen endringer kan gjøres"), grdTilstandbeskr, "TILSTANDSBESKRIVELSE");
    add(dset_behandling, &P::LEGGTILGJSTANDBEHANDLING, "gjenstand_behandling", "konservering_behandling",
        "behandlingid",
        {"select behandling, behandlingid from behandlinger where  behandling like lower(:s)", " order by behandling"},
        {{QStringLiteral("behandling"), QStringLiteral("Behandling")}}, dset_avsluttkons,
        QStringLiteral("Det finnes ingen konservering/behandling på denne gjenstanden. Det må opprettes."),
        QStringLiteral("Konservering/behandling er avsluttet. Ingen endringer kan gjøres"), grdBehandling, "BEHANDLING");
    add(Dset_visMateriale, &P::LEGGTILGJSTANDMATERIALE, "gjenstand_materiale", "annen_beskrivelse_materiale", "matrid",
        {"select materiale, materialtype,materialelement, matrid  from materialer where  (materiale like lower(:s) or ",
         " materialtype like lower(:s) or ", " materialelement like lower(:s))", " and (skjule is null or skjule=0)",
         " order by materiale"},
        {{QStringLiteral("materiale"), QStringLiteral("Materiale")},
         {QStringLiteral("materialtype"), QStringLiteral("Materialtype")},
         {QStringLiteral("materialelement"), QStringLiteral("Materialeelement")}},
        dset_avsluttmatr, QStringLiteral("Det finnes ingen materialebeskrivelse på denne gjenstanden. Det må opprettes."),
        QStringLiteral("Materialbeskrivelsen er avsluttet. Ingen endringer kan gjøres"), grdMateriale, "MATERIALE");
    // Only the look-up takes typing; the other columns come with the picked row.
    static_cast<TOracleDataSetModel*>(grdOcm->model())->SetFieldReadOnly(QStringLiteral("OCMTEKST"), true);
    for (const char* field : {"MATERIALTYPE", "MATERIALELEMENT"})
        static_cast<TOracleDataSetModel*>(grdMateriale->model())->SetFieldReadOnly(QString::fromLatin1(field), true);

    // The condition code is written to the condition event too.
    connect(cbTilstandskode, &QComboBox::activated, this, [this] {
        if (dset_tilstandskode->State() != dsEdit && dset_tilstandskode->State() != dsInsert)
            return;
        m_gyldigrevitapakke->UPDATEDIVKOLONNERIHEND(
            QStringLiteral("tilstandskode"), dset_tilstandskode->FieldByName(QStringLiteral("TILSTANDSKOMMENTAR_HID"))->Value(),
            QStringLiteral("annen_beskrivelse"), dset_tilstandskode->FieldByName(QStringLiteral("TILSTANDSKODE"))->AsString());
        dset_tilstandskode->Post();
    });
    // Every change of the revision's note marks the user as its classifier.
    dset_hendKommentar->SetOnApplyRecord([this](TOracleDataSet*, QChar action, bool&, QString&) {
        if (action != QLatin1Char('L') && m_storage)
            m_storage->MarkClassifiedBy();
    });
}

// The group may be changed: the revision (or the group's event) exists and is open.
bool TNAXEtnografisk::ReferenceGroupOpen(const TReferanse& reference)
{
    if (!reference.closing) {
        const qint64 last = Number(m_gyldigrevitapakke->SISTEKLASSIFIKASJONHID(ObjectId()));
        // The call found the revision gone with a lost connection, which the user has been
        // told: the object is read again, and nothing goes to a revision that is no more.
        if (ReadingAgain())
            return false;
        if (last == 0) {
            ShowMessage(reference.missing);
            return false;
        }
        if (m_storage->IsEventClosed(m_revisionHID)) {
            ShowMessage(reference.closed);
            return false;
        }
        return true;
    }
    const QString closed = reference.closing->Active() && !reference.closing->IsEmpty()
        ? reference.closing->FieldByName(QStringLiteral("AVSLUTTET"))->AsString()
        : QString();
    if (closed == QLatin1String("0"))
        return true;
    ShowMessage(closed == QLatin1String("1") ? reference.closed : reference.missing);
    return false;
}

bool TNAXEtnografisk::MayPick(const TReferanse& reference)
{
    return m_editRight && m_storage && !GetCurrentID().isEmpty() && ReferenceGroupOpen(reference);
}

void TNAXEtnografisk::PickReference(TReferanse& reference)
{
    TOracleDataSet* dataSet = reference.dataSet;
    const auto cancelInsert = qScopeGuard([dataSet] {
        if (dataSet->State() == dsInsert)
            dataSet->Cancel();
    });
    if (!MayPick(reference))
        return;
    TNaxSearchDialog& dialog = *reference.dialog;
    dialog.SetSearchText(QStringLiteral("%"));
    const bool autoReturn = dialog.AutoReturn();
    dialog.SetAutoReturn(false);
    const auto restore = qScopeGuard([&dialog, autoReturn] { dialog.SetAutoReturn(autoReturn); });
    if (dialog.Execute())
        WritePick(reference);
}

// A text typed into a row's cell looks for itself, in lower case, with the "%" patterns the
// user typed; a single hit is taken at once (except for materials, which are always chosen
// in the dialog). A cancelled search leaves the row as it was and says nothing.
void TNAXEtnografisk::PickTyped(TReferanse& reference, const QString& text)
{
    if (text.trimmed().isEmpty() || !MayPick(reference))
        return;
    TNaxSearchDialog& dialog = *reference.dialog;
    dialog.SetSearchText(text);
    if (!dialog.Execute())
        throw EAbort();
    WritePick(reference);
}

// The picked row's id replaces the value of the current row, or becomes the new row's.
void TNAXEtnografisk::WritePick(TReferanse& reference)
{
    TOracleDataSet* dataSet = reference.dataSet;
    const QVariant value = reference.dialog->GetValue(reference.idColumn);
    m_picking = true;
    const auto picked = qScopeGuard([this] { m_picking = false; });
    if (dataSet->State() == dsBrowse) {
        if (dataSet->IsEmpty())
            dataSet->Insert();
        else
            dataSet->Edit();
    }
    dataSet->FieldByName(reference.idColumn)->SetAsString(value.toString());
    // The row shows the picked value's texts at once, as the dialog listed them.
    for (const TNaxSearchDialogHeader& header : reference.dialog->Headers)
        if (TOracleField* shown = dataSet->FindField(header.FieldName))
            shown->SetValue(reference.dialog->GetValue(header.FieldName));
    dataSet->Post();
    UpdateActions();
}

void TNAXEtnografisk::ApplyReference(const TReferanse& reference, QChar action, bool& applied, QString& newRowId)
{
    if (action == QLatin1Char('L'))
        return;
    TOracleDataSet* dataSet = reference.dataSet;
    const qint64 objectId = ObjectId();
    const QVariant hid = dataSet->GetVariable(QStringLiteral("HID"));
    const TOracleField* field = dataSet->FieldByName(reference.idColumn);
    const auto remove = [&](const QVariant& refId) {
        const auto fromEvent = [&] {
            m_gyldigrevitapakke->FJERNREFERANSEFRAHENDELSEN(refId, hid, reference.eventTable, reference.idColumn);
        };
        const auto fromObject = [&] {
            m_gyldigrevitapakke->FJERNREFERANSEFRAGJSTAND(objectId, refId, hid, reference.objectTable,
                                                         reference.idColumn);
        };
        // Materials are unlinked from the object first.
        if (dataSet == Dset_visMateriale && action == QLatin1Char('D')) {
            fromObject();
            fromEvent();
        } else {
            fromEvent();
            fromObject();
        }
    };
    const auto addAndRead = [&](const QVariant& refId) {
        (m_gyldigrevitapakke->*reference.addRoutine)(objectId, refId, hid, reference.objectTable, reference.idColumn);
        m_gyldigrevitapakke->LEGGTILIHENDMANGETABELLENE(refId, hid, reference.eventTable, reference.idColumn);
        // The new link row of this event: an object may hold the same value in other events.
        newRowId = GetDBServices()->SelectString(
            QStringLiteral("select rowid from %1 where gjenstandid = :gjenstandid and %2 = :refid and hid = :hid")
                .arg(reference.objectTable, reference.idColumn),
            {{QStringLiteral("gjenstandid"), objectId}, {QStringLiteral("refid"), Number(field->Value())},
             {QStringLiteral("hid"), Number(hid)}},
            QString());
    };
    if (action == QLatin1Char('I')) {
        addAndRead(Number(field->Value()));
    } else if (action == QLatin1Char('U')) {
        remove(Number(field->OldValue()));
        addAndRead(Number(field->Value()));
    } else if (action == QLatin1Char('D')) {
        remove(Number(field->Value()));
    }
    applied = true;
}
