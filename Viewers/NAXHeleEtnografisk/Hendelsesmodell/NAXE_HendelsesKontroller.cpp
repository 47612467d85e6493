/*
 * Keeps the controls of a viewer page's versioned property groups in step with the groups' events
 * on the server. Each controller takes its current HID either from its main dataset or from what a
 * load gave it, and asks the server whether that event is closed. From that it sets the "Avslutt"
 * box, the "Ny" action and the datasets' read-only state. A click closes the event; "Ny" checks
 * that the object is unchanged, copies the old event and links the copy to the object. The
 * collection sets the object for all of its groups and loads every group's state in one batched
 * execute.
 */
#include "NAXE_HendelsesKontroller.h"

#include "NAXE_GjenstandPackage.h"
#include "NAXE_Laghendelser.h"
#include "NAXE_Objektlaas.h"
#include "NAX_Basis.h"
#include "NaxApplication.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"

#include <QAction>
#include <QCheckBox>

TNaxEtnoHendelser_DBKobling::TNaxEtnoHendelser_DBKobling(TLaghendelser* laghendelser, TGjenstandPackage* gjenstandPackage,
                                                         TGjenstand_Package_Auto* gjenstandPackageAuto)
    : Laghendelser(laghendelser)
    , GjenstandPackage(gjenstandPackage)
    , GjenstandPackageAuto(gjenstandPackageAuto)
{
    // The getters below return these pointers unchecked, so all three are required here.
    NAX_ASSERT(laghendelser && gjenstandPackage && gjenstandPackageAuto);
}

TNaxEtnoHendelsesKontroller::TNaxEtnoHendelsesKontroller(TNaxEtnoHendelser_DBKobling* kobling,
                                                         const QList<TOracleDataSet*>& datasets, QAction* nyAction,
                                                         QCheckBox* avsluttBox, const QString& groupName)
    : m_groupName(groupName)
    , m_kobling(kobling)
    , m_datasets(datasets)
    , m_nyAction(nyAction)
    , m_avsluttBox(avsluttBox)
{
    // ShowEvent and SetEditable dereference the action and the box with no null check, so both
    // must exist for the controller's whole life.
    NAX_ASSERT(kobling);
    NAX_ASSERT(nyAction);
    NAX_ASSERT(avsluttBox);
    // Only the user's click: QCheckBox::setChecked does not emit clicked, so showing a
    // closed event never closes anything.
    connect(avsluttBox, &QCheckBox::clicked, this, [this] { NaxApplication::RunUserAction([this] { AvsluttClick(); }); });
    connect(nyAction, &QAction::triggered, this, [this] { NaxApplication::RunUserAction([this] { NyExecute(); }); });
}

// The name is taken from the meta-object, so each Q_OBJECT subclass reports its own class name in
// internal errors.
QString TNaxEtnoHendelsesKontroller::ClassName() const
{
    return QString::fromLatin1(metaObject()->className());
}

// Returns the HID that the last UpdateFromHID or ShowEvent stored; the DataAwareHID subclass reads
// its dataset instead.
double TNaxEtnoHendelsesKontroller::GetCurrentHID()
{
    return m_currentHID;
}

// The base class cannot find an event, so a subclass that is asked for one must override this.
double TNaxEtnoHendelsesKontroller::InternalFindHID(int)
{
    RaiseInternalError(QStringLiteral("Må implementere ") + ClassName() + QStringLiteral(".InternalFindHID"));
}

void TNaxEtnoHendelsesKontroller::AvsluttGjeldendeHendelse()
{
    const double hid = GetCurrentHID();
    // HID 0 means the group has no event, so there is nothing on the server to close.
    if (hid == 0)
        RaiseInternalError(QStringLiteral("HID = 0, ") + ClassName() + QStringLiteral(".AvsluttGjeldendeHendelse"));
    AvsluttHendelse(hid);
}

void TNaxEtnoHendelsesKontroller::AvsluttHendelse(double hid)
{
    GetLaghendelser()->AVSLUTTHENDELSE(hid);
}

bool TNaxEtnoHendelsesKontroller::ErAvsluttet(double hid)
{
    // A null answer raises an exception rather than being read as open; the HID is printed with no
    // decimals, so 1234.0 shows as "1234".
    const QVariant answer = GetLaghendelser()->ERAVSLUTTET(hid);
    if (answer.isNull())
        throw Exception(QStringLiteral("Kan ikke gjøre Null om til en sannhetsverdi (ERAVSLUTTET for HID %1).").arg(hid, 0, 'f', 0));
    return answer.toBool();
}

void TNaxEtnoHendelsesKontroller::UpdateFromHID(bool callSetCurrentHID, double hid)
{
    m_currentHID = hid;
    // The server is asked about closing only for a real event, so HID 0 costs no round trip.
    // SetCurrentHID runs after the display is updated, and only when asked, because the base
    // version raises.
    ShowEvent(hid, hid != 0 && ErAvsluttet(hid), true);
    if (callSetCurrentHID)
        SetCurrentHID(hid);
}

void TNaxEtnoHendelsesKontroller::ShowEvent(double hid, bool closed, bool readAgain)
{
    m_currentHID = hid;
    const bool hasEvent = hid != 0;
    m_avsluttBox->setChecked(closed);
    // Example, when editable: for HID 57, open, the box is unchecked and enabled and "Ny" is
    // disabled. The datasets follow the box's enabled state, so they are writable exactly when the
    // box could close an event.
    m_avsluttBox->setEnabled(hasEvent && m_editable && !closed);
    m_nyAction->setEnabled(m_editable && (!hasEvent || closed));
    SetDatasetsReadOnly(!m_avsluttBox->isEnabled(), readAgain);
}

void TNaxEtnoHendelsesKontroller::SetGjenstandID(int gjenstandID)
{
    m_gjenstandID = gjenstandID;
    // This path asks the server separately for one controller; the collection's SetGjenstandID
    // batches every group instead.
    UpdateFromHID(false, InternalFindHID(gjenstandID));
}

void TNaxEtnoHendelsesKontroller::SetCurrentHID(double)
{
    RaiseInternalError(QStringLiteral("Enten må metoden implementeres, eller så er det feil at den kalles"),
                       ClassName() + QStringLiteral(".SetCurrentHID"));
}

TLaghendelser* TNaxEtnoHendelsesKontroller::GetLaghendelser() const
{
    return m_kobling->Laghendelser;
}

TGjenstandPackage* TNaxEtnoHendelsesKontroller::GetGjenstandPackage() const
{
    return m_kobling->GjenstandPackage;
}

TGjenstand_Package_Auto* TNaxEtnoHendelsesKontroller::GetGjenstandPackageAuto() const
{
    return m_kobling->GjenstandPackageAuto;
}

TOracleDataSet* TNaxEtnoHendelsesKontroller::GetMainDataset() const
{
    // The first dataset given to the constructor is always the main one.
    NAX_ASSERT(!m_datasets.isEmpty());
    return m_datasets.first();
}

QVariant TNaxEtnoHendelsesKontroller::GetOverordnetHID() const
{
    // Only Add sets the back-pointer, so this requires the controller to belong to a collection.
    NAX_ASSERT(m_kontrollere);
    return m_kontrollere->OverordnetHID;
}

void TNaxEtnoHendelsesKontroller::SetEditable(bool value)
{
    // Skipping an unchanged value avoids a server call and a re-read of the datasets.
    if (value == m_editable)
        return;
    m_editable = value;
    if (value) {
        // The state of the current event decides the box and "Ny" alike.
        UpdateFromHID(false, GetCurrentHID());
    } else {
        // Becoming read-only needs no server call: both controls are disabled and the datasets are
        // locked and read again.
        m_avsluttBox->setEnabled(false);
        m_nyAction->setEnabled(false);
        SetDatasetsReadOnly(true);
    }
}

void TNaxEtnoHendelsesKontroller::SetDatasetsReadOnly(bool value, bool readAgain)
{
    for (TOracleDataSet* dataset : std::as_const(m_datasets)) {
        // An active dataset is brought to browse mode before its read-only flag changes.
        if (dataset->Active())
            dataset->CheckBrowseMode();
        dataset->SetReadOnly(value);
        // Only active, non-empty datasets are read again, so a group with no row is left as it is.
        if (readAgain && dataset->Active() && !dataset->IsEmpty())
            dataset->RefreshRecord();
    }
}

bool TNaxEtnoHendelsesKontroller::HarAapenHendelse()
{
    const double hid = GetCurrentHID();
    // Only a positive HID counts, and the server is asked only then.
    return hid > 0 && !ErAvsluttet(hid);
}

void TNaxEtnoHendelsesKontroller::AvsluttClick()
{
    const INaxWait wait = NaxWaitManager().CreateWait();
    // The box is enabled only while it is unchecked, so a click that leaves it unticked closes
    // nothing.
    if (!m_avsluttBox->isChecked())
        return;
    // The datasets are locked and leave their edit state before the server closes the event.
    SetDatasetsReadOnly(true);
    AvsluttGjeldendeHendelse();
    // Sets the controls as the table gives a closed event, without asking the server again.
    m_nyAction->setEnabled(m_editable);
    // A closed event is not opened again here.
    m_avsluttBox->setEnabled(false);
}

void TNaxEtnoHendelsesKontroller::NyExecute()
{
    const INaxWait wait = NaxWaitManager().CreateWait();
    const double hid = GetCurrentHID();
    // Throws when the object is refused, so no copy is made or linked.
    RequireUnchanged(hid);
    // When there is no event (HID 0), a null old HID is passed, so the copy routine starts a first
    // version.
    const double ny = NyHendelseKopierGammel(hid != 0 ? QVariant(hid) : QVariant());
    // The new open event is shown and its datasets are read again, so they become writable.
    UpdateFromHID(false, ny);
}

void TNaxEtnoHendelsesKontroller::RequireUnchanged(double hid)
{
    try {
        // The pointer column is given with the alias "g."; for the treatment group that is
        // "g.behandling_hid". Both ids are passed as 64-bit integers.
        NaxKrevUendretObjekt(*GetLaghendelser()->Session(), qint64(ObjectID()), QStringLiteral("g.") + PointerColumn(),
                             qint64(hid));
    } catch (const ERecordRefused&) {
        // The viewer's callback runs, if one is set, and then the refusal propagates to the
        // caller.
        if (m_kontrollere && m_kontrollere->ChangedByAnother)
            m_kontrollere->ChangedByAnother();
        throw;
    }
}

double TNaxEtnoHendelsesKontroller::ObjectID() const
{
    TOracleDataSet* master = GetMainDataset()->Master();
    NAX_ASSERT(master);
    // The object is the one in the main dataset's master row, so that master must exist.
    return master->FieldByName(QStringLiteral("gjenstandid"))->AsFloat();
}

double TNaxEtnoHendelsesKontroller::CopyAndLink(const QVariant& oldHID, const TCopy& copy, const TLink& link)
{
    // The second argument is always true, so each copy records who made it and when.
    const QVariant ny = copy(oldHID, true);
    link(ObjectID(), oldHID, ny, GetOverordnetHID());
    // The master row is read again so its pointer column shows the new HID, which DataAwareHID
    // groups then read.
    GetMainDataset()->Master()->Refresh();
    return ny.toDouble();
}

double TNaxEtnoHendelsesKontroller_DataAwareHID::GetCurrentHID()
{
    // Reads the dataset on each call, so the stored HID is never used here.
    return InternalFindHID(GjenstandID());
}

double TNaxEtnoHendelsesKontroller_DataAwareHID::InternalFindHID(int)
{
    TOracleDataSet* main = GetMainDataset();
    if (!main->Active())
        RaiseInternalError(QStringLiteral("Datasettet: ") + main->objectName() + QStringLiteral(" må gjøres aktivt"));
    // The object id argument is ignored; the HID comes from the current row's field named by
    // GetHIDFieldName.
    return main->FieldByName(GetHIDFieldName())->AsFloat();
}

void TNaxEtnoHendelsesKontroller_DataAwareHID::SetCurrentHID(double)
{
    TOracleDataSet* master = GetMainDataset()->Master();
    NAX_ASSERT(master);
    // Reading the object row again makes the detail dataset follow its pointer to the event.
    master->RefreshRecord();
}

QString TNaxEtnoHendelsesKontroller_DataAwareHID::GetHIDFieldName() const
{
    return QStringLiteral("hid");
}

QString TNaxEtnoHendelsesKontroller_gjenstandBeskrivelse::PointerColumn() const
{
    return QStringLiteral("gjenstandsbeskrivelse_hid");
}

double TNaxEtnoHendelsesKontroller_gjenstandBeskrivelse::NyHendelseKopierGammel(const QVariant& oldHID)
{
    TGjenstandPackage* copier = GetGjenstandPackage();
    TLaghendelser* linker = GetLaghendelser();
    // Each group differs only in its copy routine, link routine and pointer column. The lambdas
    // capture the package clients, not the controller.
    return CopyAndLink(
        oldHID, [copier](const QVariant& old, const QVariant& add) { return copier->NYGJBESKRKOPIERGAMMEL(old, add); },
        [linker](const QVariant& o, const QVariant& p, const QVariant& n, const QVariant& c) {
            linker->KNYTTGJBESKRTILGJENSTAND(o, p, n, c);
        });
}

QString TNaxEtnoHendelsesKontroller_Tilstand::PointerColumn() const
{
    return QStringLiteral("tilstandskommentar_hid");
}

double TNaxEtnoHendelsesKontroller_Tilstand::NyHendelseKopierGammel(const QVariant& oldHID)
{
    TGjenstandPackage* copier = GetGjenstandPackage();
    TLaghendelser* linker = GetLaghendelser();
    return CopyAndLink(
        oldHID, [copier](const QVariant& old, const QVariant& add) { return copier->NYTILSTANDKOPIERGAMMEL(old, add); },
        [linker](const QVariant& o, const QVariant& p, const QVariant& n, const QVariant& c) {
            linker->KNYTTTILSTANDTILGJENSTAND(o, p, n, c);
        });
}

QString TNaxEtnoHendelsesKontroller_konservering::PointerColumn() const
{
    return QStringLiteral("behandling_hid");
}

double TNaxEtnoHendelsesKontroller_konservering::NyHendelseKopierGammel(const QVariant& oldHID)
{
    TGjenstandPackage* copier = GetGjenstandPackage();
    TLaghendelser* linker = GetLaghendelser();
    return CopyAndLink(
        oldHID, [copier](const QVariant& old, const QVariant& add) { return copier->NYBEHANDLINGKOPIERGAMMEL(old, add); },
        [linker](const QVariant& o, const QVariant& p, const QVariant& n, const QVariant& c) {
            linker->KNYTTBEHANDLINGTILGJENSTAND(o, p, n, c);
        });
}

TNaxEtnoHendelsesKontrollere::TNaxEtnoHendelsesKontrollere(bool ownsControllers)
    : m_owns(ownsControllers)
{
}

TNaxEtnoHendelsesKontrollere::~TNaxEtnoHendelsesKontrollere()
{
    // Controllers are deleted only when the collection was built to own them.
    if (m_owns)
        for (TNaxEtnoHendelsesKontroller* kontroller : m_kontrollere)
            delete kontroller;
}

void TNaxEtnoHendelsesKontrollere::Add(TNaxEtnoHendelsesKontroller* kontroller)
{
    NAX_ASSERT(kontroller);
    m_kontrollere.push_back(kontroller);
    // The back-pointer gives the controller the containing HID and the ChangedByAnother callback.
    kontroller->m_kontrollere = this;
}

void TNaxEtnoHendelsesKontrollere::SetEditable(bool value)
{
    for (TNaxEtnoHendelsesKontroller* kontroller : m_kontrollere)
        kontroller->SetEditable(value);
}

void TNaxEtnoHendelsesKontrollere::UpdateAll()
{
    // Each controller asks the server on its own here, unlike the batched SetGjenstandID.
    for (TNaxEtnoHendelsesKontroller* kontroller : m_kontrollere)
        kontroller->UpdateFromHID(false, kontroller->GetCurrentHID());
}

void TNaxEtnoHendelsesKontrollere::SetGjenstandID(int gjenstandID, bool editable)
{
    // The flag is set directly, not through SetEditable, so no controller refreshes here; the load
    // below shows each group once.
    for (TNaxEtnoHendelsesKontroller* kontroller : m_kontrollere)
        kontroller->m_editable = editable;
    SetGjenstandID(gjenstandID);
}

void TNaxEtnoHendelsesKontrollere::SetGjenstandID(int gjenstandID)
{
    if (m_kontrollere.empty())
        return;
    // A select per group whose event is to be found or asked about, each giving the event
    // and whether it is closed; all in one round trip. A group that has no event (HID 0)
    // needs none.
    std::vector<std::unique_ptr<TOracleQuery>> queries(m_kontrollere.size());
    // A null query marks a group that is skipped; hids keeps the HID a group found without a
    // select.
    std::vector<double> hids(m_kontrollere.size(), 0);
    std::vector<TOracleQuery*> together;
    for (size_t index = 0; index < m_kontrollere.size(); ++index) {
        TNaxEtnoHendelsesKontroller* kontroller = m_kontrollere[index];
        kontroller->m_gjenstandID = gjenstandID;
        auto query = std::make_unique<TOracleQuery>();
        QString hidSelect = kontroller->CurrentHIDSelect();
        if (hidSelect.isEmpty()) {
            hids[index] = kontroller->InternalFindHID(gjenstandID);
            // A group with no event gets no query; its query slot stays null and it is later shown
            // as HID 0.
            if (hids[index] == 0)
                continue;
            query->DeclareVariable(QStringLiteral("hid"), otFloat);
            query->SetVariable(QStringLiteral("hid"), hids[index]);
            // The HID found locally is wrapped in a one-row select, so the same outer query
            // reports whether it is closed.
            hidSelect = QStringLiteral("select to_number(:hid) as hid from dual");
        } else {
            query->DeclareVariable(QStringLiteral("gjenstandid"), otInteger);
            query->SetVariable(QStringLiteral("gjenstandid"), gjenstandID);
        }
        query->SetSession(kontroller->GetMainDataset()->Session());
        query->SetSQL(QStringLiteral("select h.hid, case when h.hid <> 0 then laghendelser.eravsluttet(h.hid) end as avsluttet "
                                     "from (%1) h")
                          .arg(hidSelect));
        together.push_back(query.get());
        queries[index] = std::move(query);
    }
    // Every group that was not skipped is run in one batched execute.
    TOracleQuery::ExecuteTogether(together);
    for (size_t index = 0; index < m_kontrollere.size(); ++index) {
        const TOracleQuery* query = queries[index].get();
        // Example: groups A (select), B (found 0) and C (found 812). A reads its query, B takes 0
        // from hids, and C reads its query, which echoes 812. A null query always comes with HID
        // 0, so the query is never dereferenced while null.
        const double hid = query ? query->FieldAsFloat(QStringLiteral("hid")) : hids[index];
        if (hid != 0 && query->FieldIsNull(QStringLiteral("avsluttet")))
            throw Exception(QStringLiteral("Kan ikke gjøre Null om til en sannhetsverdi (ERAVSLUTTET for HID %1).")
                                .arg(hid, 0, 'f', 0));
        // The datasets were read with the object, so ShowEvent does not read them again.
        m_kontrollere[index]->ShowEvent(hid, hid != 0 && query->FieldAsInteger(QStringLiteral("avsluttet")) != 0, false);
    }
}
