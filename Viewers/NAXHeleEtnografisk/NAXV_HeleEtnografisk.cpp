/*
 * Event viewer built over a set of Oracle datasets: the event row, its type, its actors, times and
 * places, one row per event kind, and the object picked in the event tree with its terms. The
 * constructor creates the datasets, screen and field links, and InitViewer must then connect them
 * to the services, read the edit role, build the tree and create the handlers that post actor,
 * time and place rows. LoadObject closes and rebinds every dataset for the current id, opens them
 * in two batches, and lets ShowEventPage bind the case number and notes fields to the dataset of
 * the event's kind. Edit access depends on m_mayEdit and on the closed flag m_avsluttet. Lookups,
 * role validations, drops and removals all check this state before they write.
 */
#include "NAXV_HeleEtnografisk.h"

#include "Fra_MetaTreeview.h"
#include "MessageDlg.h"
#include "NAXE_DatabaseActions.h"
#include "NAXE_HendInfo.h"
#include "NAXE_Hendelsesviewer.h"
#include "NAXE_LagreAlt.h"
#include "NAXE_Laghendelser.h"
#include "NAXE_ViewerHandler.h"
#include "NAXE_ViewerKommandoer.h"
#include "NAXP_InitNAXHeleEtnografisk.h"
#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_DragControlObject.h"
#include "NAX_MetaDataTable.h"
#include "NAX_TableObjectsDrag.h"
#include "NAX_Treeview.h"
#include "NaxApplication.h"
#include "NaxException.h"
#include "OracleControlsHold.h"
#include "OracleDataSet.h"
#include "OracleFieldHooks.h"
#include "OracleFieldLinks.h"
#include "OracleNavigator.h"
#include "rolleVelger.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace {

// Shown when a lookup tries to edit a closed event.
const QString kAvsluttetEndres = QStringLiteral("Denne hendelsen er avsluttet og kan derfor ikke endres.");
// Shown when objects are linked to or removed from a closed event.
const QString kAvsluttetKobles = QStringLiteral("Hendelsen er avsluttet og kan ikke endres.");

// The places of an event in the role "til sted": of a move, a loan or a return.
const QString kTilStedSql = QStringLiteral("select he.rowid, he.hid,he.rolleid,rolle,stedtekst,he.stedid\n"
                                           "from hendelse_sted_rolle he,rolle,sted \n"
                                           "where he.hid=:hID\n"
                                           "and he.rolleid = rolle.rolleid\n"
                                           "and rolle.rolle = 'til sted'\n"
                                           "and he.stedid = sted.stedid");

// Leaves a dataset that is already editing alone; an empty one gets a new row appended and a
// filled one is put into edit mode, so later field writes always have a row.
void EnsureEditing(TOracleDataSet* dataSet)
{
    if (NaxEditing(dataSet))
        return;
    if (dataSet->IsEmpty())
        dataSet->Append();
    else
        dataSet->Edit();
}

// Property under which each dataset keeps the name of its bind variable, so SetId works whether
// the select binds :hid, :HID or :ID.
const char* const kVariabel = "variabel";

void SetId(TOracleDataSet* dataSet, const QVariant& id)
{
    dataSet->SetVariable(dataSet->property(kVariabel).toString(), id);
}

} // namespace

// The datasets are created before the screen and field links, and m_mayEdit is read by the action
// callbacks at call time, so the value InitViewer sets applies to them later.
TNAXV_HeleEtnografisk::TNAXV_HeleEtnografisk(QObject* owner, TNAX_MetaController* metaController, int tableId)
    : TNaxCommonBasicObjectViewer(owner, metaController, tableId)
    , m_datasett(new QObject(this))
{
    // Parent of every dataset; LoadObject collects them as its direct children.
    m_datasett->setObjectName(QStringLiteral("Datasett"));
    LagDatasett();
    m_actions = new TNaxEtnoDatabaseActions(this);
    m_actions->OnNyEnabled = [this] { return m_mayEdit; };
    m_actions->OnSlett = [this] { SlettHendelse(); };
    m_actions->OnSlettEnabled = [this] { return SlettEnabled(); };
    LagSkjerm();
    KobleFelter();
    SetActionTexts();
}

TNAXV_HeleEtnografisk::~TNAXV_HeleEtnografisk() = default;

// The bind variable is declared as a float, and ids are bound into it as 64-bit integers.
TOracleDataSet* TNAXV_HeleEtnografisk::NyttDatasett(const QString& name, const QString& sql, const QString& variable,
                                                    bool readOnly)
{
    auto* dataSet = new TOracleDataSet(m_datasett);
    dataSet->setObjectName(name);
    dataSet->SetSQL(sql);
    dataSet->SetReadOnly(readOnly);
    dataSet->DeclareVariable(variable, otFloat);
    // The id each select is read for, under the name its text binds.
    dataSet->setProperty(kVariabel, variable);
    return dataSet;
}

void TNAXV_HeleEtnografisk::LagDatasett()
{
    OracleDataSet = NyttDatasett(QStringLiteral("OracleDataSet"),
                                 QStringLiteral("select rowid,hid,saksnr,has_note,avsluttet\nfrom hendelser\nwhere hid=:hid"),
                                 QStringLiteral("hid"), false);
    dset_hendtype = NyttDatasett(QStringLiteral("dset_hendtype"),
                                 QStringLiteral("select h.hid,ht.hendelsestype, ht.hendelsestypeid\n"
                                                "from hendelse_hendelsestyper h,hendelsestyper ht\n"
                                                "where h.hid=:hid\n"
                                                "and h.hendelsestypeid = ht.hendelsestypeid"),
                                 QStringLiteral("hid"), false);
    // Persons, organisations and ethnic groups of the event: its actor links joined to the
    // register of the kind.
    const auto aktorer = [](const QString& columns, const QString& table, const QString& variable) {
        // table.trimmed() matters because the names passed carry a trailing space; "person " gives
        // "from hendelse_aktor_rolle he,rolle,person" and "he.aktorid = person.aktorid".
        return QStringLiteral("select he.rowid,%1\nfrom hendelse_aktor_rolle he,rolle,%2\nwhere he.hid=:%3\n"
                              "and he.rolleid = rolle.rolleid\nand he.aktorid = %4.aktorid")
            .arg(columns, table, variable, table.trimmed());
    };
    dset_personrolle = NyttDatasett(QStringLiteral("dset_personrolle"),
                                    aktorer(QStringLiteral("he.hid,he.rolleid,rolle,he.aktorid,navn"), QStringLiteral("person "),
                                            QStringLiteral("ID")),
                                    QStringLiteral("ID"), false);
    dset_orgrolle = NyttDatasett(QStringLiteral("dset_orgrolle"),
                                 aktorer(QStringLiteral("he.hid,he.rolleid,rolle,he.aktorid,orgnavn "),
                                         QStringLiteral("organisasjoner "), QStringLiteral("id")),
                                 QStringLiteral("id"), false);
    dset_folkegrrolle = NyttDatasett(QStringLiteral("dset_folkegrrolle"),
                                     aktorer(QStringLiteral("he.hidaktorrolleid, he.hid,he.rolleid,rolle,folkegruppe"),
                                             QStringLiteral("folkegrupper"), QStringLiteral("ID")),
                                     QStringLiteral("ID"), true);
    dset_time = NyttDatasett(QStringLiteral("dset_time"),
                             QStringLiteral("select he.rowid,he.tidid,string_start,string_slutt,date_start,date_slutt,"
                                            "periode,he.hid\n"
                                            "from tid  t,hendelse_tid_rolle he\n"
                                            "where hid =:HID\n"
                                            "and he.tidid=t.tidid"),
                             QStringLiteral("HID"), false);
    // The three place datasets share one select, one for each page that shows places, and bind the
    // id under differently cased names.
    dset_utlaantilsted = NyttDatasett(QStringLiteral("dset_utlaantilsted"), kTilStedSql, QStringLiteral("hID"), false);
    dset_tilsted = NyttDatasett(QStringLiteral("dset_tilsted"), kTilStedSql + QLatin1Char('\n'), QStringLiteral("HID"), false);
    dset_tilbakeSted = NyttDatasett(QStringLiteral("dset_tilbakeSted"), kTilStedSql, QStringLiteral("hID"), false);

    // The rows of the event's kind follow the event row.
    const auto kind = [this](const QString& name, const QString& sql) {
        TOracleDataSet* dataSet = NyttDatasett(name, sql, QStringLiteral("hid"), false);
        dataSet->SetMaster(OracleDataSet);
        dataSet->SetMasterFields(QStringLiteral("HID"));
        dataSet->SetDetailFields(QStringLiteral("hid"));
        return dataSet;
    };
    dset_utlaan = kind(QStringLiteral("dset_utlaan"),
                       QStringLiteral("select rowid,hid,utlaansnr,saksnr,has_note, forfallsdato\nfrom utlaan\nwhere hid=:hid"));
    dset_utstilling = kind(QStringLiteral("dset_utstilling"),
                           QStringLiteral("select rowid, hid,saksnr,has_note,utstillingsnavn\nfrom utstilling\nwhere hid=:hid"));
    dset_rapport = kind(QStringLiteral("dset_rapport"),
                        QStringLiteral("select rowid, hid,saksnr,has_note,rapporten\nfrom rapport\nwhere hid=:hid"));
    dset_notat = kind(QStringLiteral("dset_notat"),
                      QStringLiteral("select rowid, hid,saksnr,has_note,notatet\nfrom notat\nwhere hid=:hid\n"));
    dset_flytting = kind(QStringLiteral("dset_flytting"), QStringLiteral("select rowid,hid,saksnr,has_note\nfrom flytting\nwhere hid=:hid"));
    dset_tilbakelevering = kind(QStringLiteral("dset_tilbakelevering"),
                                QStringLiteral("select rowid, hid,saksnr,has_note\nfrom tilbakelevering\nwhere hid=:hid"));
    dset_konservering = kind(QStringLiteral("dset_konservering"),
                             QStringLiteral("select hid, has_note, saksnr  from konservering \nwhere hid=:hid"));
    dset_fotografering = kind(QStringLiteral("dset_fotografering"),
                              QStringLiteral("select rowid, hid, has_note, saksnr  from fotograferinger\nwhere hid=:hid"));

    // The object picked in the tree.
    dset_gjenstand = NyttDatasett(QStringLiteral("dset_gjenstand"),
                                  QStringLiteral("select rowid,gjenstandid,gjenstandsbeskrivelse\nfrom gjenstand\n"
                                                 "where gjenstandid=:id"),
                                  QStringLiteral("id"), true);
    dset_mnr = NyttDatasett(QStringLiteral("dset_mnr"), QStringLiteral("select museumsnr,unr\nfrom gjenstand\nwhere gjenstandid=:id"),
                            QStringLiteral("id"), true);
    // The object's terms, OCM codes and types: its link rows joined to the term table.
    const auto termer = [this](const QString& name, const QString& columns, const QString& tables, const QString& key) {
        return NyttDatasett(name,
                            QStringLiteral("select gg.rowid,gg.gjenstandid,%1\nfrom %2\nwhere gg.gjenstandid =:ID\n"
                                           "and gg.%3 = g.%3")
                                .arg(columns, tables, key),
                            QStringLiteral("ID"), true);
    };
    dset_gjterm = termer(QStringLiteral("dset_gjterm"), QStringLiteral("g.gjenstandsterm"),
                         QStringLiteral("gjenstand_gjterm gg,gjenstandstermer g"), QStringLiteral("gjenstandstermid"));
    dset_ocm = termer(QStringLiteral("dset_ocm"), QStringLiteral("g.ocmkode,ocmtekst"), QStringLiteral("gjenstand_ocm gg,ocm g"),
                      QStringLiteral("ocmid"));
    dset_gjtype = termer(QStringLiteral("dset_gjtype"), QStringLiteral("g.gjtype"),
                         QStringLiteral("gjenstand_gjenstandstype gg,gjenstandstyper g"), QStringLiteral("gjtypeid"));

    // These selects join several tables, so posts name the link table they write to.
    dset_personrolle->SetUpdatingTable(QStringLiteral("hendelse_aktor_rolle"));
    dset_orgrolle->SetUpdatingTable(QStringLiteral("hendelse_aktor_rolle"));
    dset_time->SetUpdatingTable(QStringLiteral("hendelse_tid_rolle"));
    for (TOracleDataSet* dataSet : {dset_utlaantilsted, dset_tilsted, dset_tilbakeSted})
        dataSet->SetUpdatingTable(QStringLiteral("hendelse_sted_rolle"));
    // What a post through the save layer wrote is shown as the server has it.
    for (TOracleDataSet* dataSet : {dset_personrolle, dset_orgrolle, dset_time, dset_utlaantilsted, dset_tilsted, dset_tilbakeSted})
        dataSet->SetRefreshOptions(roAfterInsert | roAfterUpdate);

    // The type row is the event package's: its insert only learns the event row's id.
    dset_hendtype->SetOnApplyRecord([this](TOracleDataSet* dataSet, QChar action, bool& applied, QString& newRowId) {
        if (action != u'I')
            return;
        newRowId = GetDBServices()->SelectString(QStringLiteral("select rowid from hendelser  where hid = :hid"),
                                                 {{QStringLiteral("hid"), dataSet->FieldByName(QStringLiteral("hid"))->Value()}},
                                                 QString());
        applied = true;
    });
}

// Applied both in the constructor and after the base InitViewer, so these texts are the ones left
// in place.
void TNAXV_HeleEtnografisk::SetActionTexts()
{
    SetHendelsesviewerTexts(*m_actions, QStringLiteral("Opprett ny hendelse"), QStringLiteral("Lagre gjeldende objekt"),
                            QStringLiteral("Angre alle endringer på gjeldende objekt"));
}

void TNAXV_HeleEtnografisk::InitViewer()
{
    TNaxCommonBasicObjectViewer::InitViewer();
    SetActionTexts();
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    NAX_ASSERT(services);
    // The event row is connected and opened before the remaining datasets get the connection.
    services->AssignConnectionTo(OracleDataSet);
    OracleDataSet->Open();
    services->AssignConnectionToAll(this);
    // m_hendInfo must exist before CreateHandlers, which shares it with every handler.
    m_hendInfo = std::make_shared<THendInfo>();
    m_laghendelser = new TLaghendelser(this);
    services->AssignConnectionTo(m_laghendelser);
    // What the server refuses the user anyway is not offered: without the editing role the
    // viewer only shows.
    m_mayEdit = services->HasRole(kEtnografiskRedigerRolle);

    // A click in the tree goes to TreeClick.
    const TNaxHendelsestre tree = LagHendelsestre(*this, *fraTreeview, [this] { TreeClick(); }, false);
    m_treeview = tree.treeview;
    m_rootNode = tree.root;

    CreateHandlers();
    // The viewer starts read-only until LoadObject settles access for an event.
    SetEventReadOnly(true);
    m_actions->Update();
}

// Every actor, time and place dataset posts through its own handler, and all the handlers share
// m_hendInfo.
void TNAXV_HeleEtnografisk::CreateHandlers()
{
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    m_personaktor = TViewerHandler::GetHendelsepersonsaktorHandler(services, m_hendInfo);
    m_orgaktor = TViewerHandler::GetHendelseorgsaktorHandler(services, m_hendInfo);
    m_dato = TViewerHandler::GetDatoHandler(services, m_hendInfo);
    m_tilSted = TViewerHandler::GetTilStedHandler(services, m_hendInfo);
    m_utlaanTilSted = TViewerHandler::GetUtlaanTilStedHandler(services, m_hendInfo);
    m_tilbakeSted = TViewerHandler::GetTilbakeStedHandler(services, m_hendInfo);
    for (const auto& [dataSet, handler] : {std::pair{dset_personrolle, m_personaktor}, {dset_orgrolle, m_orgaktor},
                                           {dset_time, m_dato}, {dset_tilsted, m_tilSted},
                                           {dset_utlaantilsted, m_utlaanTilSted}, {dset_tilbakeSted, m_tilbakeSted}})
        dataSet->SetOnApplyRecord(TViewerHandler::ApplyRecordEvent(handler));
    // A place posted through its handler may have moved the event's objects: the event is
    // read again once the post is over (reloading inside it would reopen the posting dataset).
    for (TOracleDataSet* places : {dset_tilsted, dset_utlaantilsted, dset_tilbakeSted})
        places->SetEvent(TDataSetEvent::AfterPost, [this](TOracleDataSet*) {
            QTimer::singleShot(0, this, [this] {
                // The deferred reload is skipped when no event is current by then.
                if (!GetCurrentID().isEmpty())
                    LoadObject();
            });
        });
}

QString TNAXV_HeleEtnografisk::CreateNewObject()
{
    // New events are only made through NyHendelse, so this path always fails.
    throw EAssertionFailed(QStringLiteral("Nye hendelser lages fra menyen \"Ny\"."), __FILE__, __LINE__);
}

QString TNAXV_HeleEtnografisk::ObjectNameForUser() const
{
    return HendelseForBruker(QStringLiteral("hendelse"), GetCurrentID(), dbe_hendtype->text());
}

void TNAXV_HeleEtnografisk::LoadObject()
{
    // The first block reloads the event's datasets; the second, after hold is released, loads the
    // tree and the first object.
    const QList<TOracleDataSet*> all = m_datasett->findChildren<TOracleDataSet*>(Qt::FindDirectChildrenOnly);
    const QString id = GetCurrentID();
    {
        // Every view hears once of the new event, also when a query fails.
        const TOracleControlsHold hold(all);
        for (TOracleDataSet* dataSet : all)
            dataSet->Close();
        m_hendelsestype.clear();
        m_avsluttet = false;
        // With an empty id every dataset stays closed and the type is empty, so ShowEventPage
        // hides the kind page.
        if (!id.isEmpty()) {
            // A non-numeric id gives 0 here.
            const QVariant hid = id.toLongLong();
            SetId(OracleDataSet, hid);
            SetId(dset_hendtype, hid);
            m_hendInfo->SetHendelseHID(id);
            TOracleDataSet::OpenTogether(std::vector<TOracleDataSet*>{OracleDataSet, dset_hendtype});
            // Closed means the event row exists and its avsluttet field reads "1"; the viewer is
            // read-only when the event is closed or the user lacks the role.
            m_avsluttet = NaxHasRow(OracleDataSet)
                && OracleDataSet->FieldByName(QStringLiteral("avsluttet"))->AsString() == QLatin1String("1");
            SetEventReadOnly(m_avsluttet || !m_mayEdit);
            // Role lists are only filled for events that can still be edited.
            if (!m_avsluttet)
                FillRoleLists(HendelsestypeId());
            const std::vector<TOracleDataSet*> details{dset_flytting,   dset_utlaan,         dset_utstilling,
                                                       dset_rapport,    dset_notat,          dset_tilbakelevering,
                                                       dset_konservering, dset_personrolle,  dset_tilsted,
                                                       dset_orgrolle,   dset_folkegrrolle,   dset_utlaantilsted,
                                                       dset_tilbakeSted, dset_time};
            // Kind datasets follow the master row, so only the datasets without a master are bound
            // to the hid.
            for (TOracleDataSet* dataSet : details)
                if (!dataSet->Master())
                    SetId(dataSet, hid);
            TOracleDataSet::OpenTogether(details);
            if (NaxHasRow(dset_hendtype))
                m_hendelsestype = dset_hendtype->FieldByName(QStringLiteral("HENDELSESTYPE"))->AsString();
        }
        dbe_hendtype->setText(Hendelsestypetekst(*GetDBServices(), m_hendelsestype));
        ShowEventPage(m_hendelsestype);
    }

    // The tree: the event, its objects' node, and the first object on the object page.
    const INaxTreeNodePtr firstNode = VisHendelsestre(m_rootNode, id);
    // With no node, or an id that NaxIdOf turns into 0, the object datasets are loaded for -1
    // instead.
    if (const qint64 first = firstNode ? NaxIdOf(firstNode->GetID()) : 0) {
        firstNode->Focus();
        LoadGjenstand(first);
    } else
        LoadGjenstand(-1);
    m_actions->Update();
}

qint64 TNAXV_HeleEtnografisk::HendelsestypeId() const
{
    // 0 when the event has no type row.
    return NaxHasRow(dset_hendtype) ? dset_hendtype->FieldByName(QStringLiteral("hendelsestypeid"))->AsInteger() : 0;
}

// Remembers the id even for -1, and enables the remove button only for a user with the role when
// an object row was found.
void TNAXV_HeleEtnografisk::LoadGjenstand(qint64 gjenstandId)
{
    m_valgtGjenstand = gjenstandId;
    const std::vector<TOracleDataSet*> objects{dset_gjenstand, dset_mnr, dset_gjterm, dset_gjtype, dset_ocm};
    const TOracleControlsHold hold(QList<TOracleDataSet*>(objects.begin(), objects.end()));
    for (TOracleDataSet* dataSet : objects) {
        dataSet->Close();
        SetId(dataSet, gjenstandId);
    }
    TOracleDataSet::OpenTogether(objects);
    tbFjernGjenstand->setEnabled(m_mayEdit && NaxHasRow(dset_gjenstand));
}

void TNAXV_HeleEtnografisk::TreeClick()
{
    // Only the focused node counts; with no tree or no focus nothing changes.
    const INaxTreeNodePtr node = m_treeview ? m_treeview->GetFocusedNode() : nullptr;
    if (!node)
        return;
    // Only an object node names an object: the event's and its objects' nodes carry HIDs.
    const bool object = node->GetTable() && node->GetTable()->IsNamed(QStringLiteral("Gjenstand"), QString());
    LoadGjenstand(object ? NaxIdOf(node->GetID()) : -1);
    // The object tab control goes back to its first page on every click.
    pcGjenstand->setCurrentIndex(0);
}

bool TNAXV_HeleEtnografisk::ErType(const char* type) const
{
    return m_hendelsestype == QLatin1String(type);
}

// Maps an event type to its kind dataset and tab; "fotografering" binds fields but shows no page,
// "analyse" and "revisjon" use the event row itself, and any other type binds nothing and hides
// the tabs.
void TNAXV_HeleEtnografisk::ShowEventPage(const QString& eventType)
{
    struct TSide {
        const char* type;
        TOracleDataSet* dataSet;
        QWidget* page;
    };
    const TSide sider[] = {
        {"utlaan", dset_utlaan, tsUtlaan},
        {"fotografering", dset_fotografering, nullptr},
        {"utstilling", dset_utstilling, tsUtstilling},
        {"rapport", dset_rapport, tsRapport},
        {"notat", dset_notat, tsNotat},
        {"analyse", OracleDataSet, nullptr},
        {"flytting", dset_flytting, tsFlytting},
        {"tilbakelevering", dset_tilbakelevering, tsTilbakelevering},
        {"revisjon", OracleDataSet, nullptr},
    };
    for (const TSide& side : sider) {
        if (eventType == QLatin1String(side.type)) {
            SetEventDataset(side.dataSet, side.page);
            return;
        }
    }
    SetEventDataset(nullptr, nullptr);
}

void TNAXV_HeleEtnografisk::SetEventDataset(TOracleDataSet* dataSet, QWidget* page)
{
    // The previous kind dataset is closed when replaced, but never the event row, whose opening
    // LoadObject controls.
    if (m_eventDataset && m_eventDataset != dataSet && m_eventDataset != OracleDataSet)
        m_eventDataset->Close();
    if (dataSet) {
        if (!dataSet->Active())
            dataSet->Open();
    }
    // Runs before m_eventDataset changes, because BindEventFields compares against the old
    // dataset.
    BindEventFields(dataSet);
    m_eventDataset = dataSet;
    // Without a dataset the two fields are greyed as buttons are.
    for (QWidget* field : std::initializer_list<QWidget*>{edSaksnr, memoOpplysninger}) {
        // A default palette resets the field; with no dataset its base takes the button colour.
        QPalette palette;
        if (!dataSet)
            palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        field->setPalette(palette);
    }
    pcHendelse->setVisible(page != nullptr);
    if (page) {
        // Only the chosen page's tab stays visible.
        for (int index = 0; index < pcHendelse->count(); ++index)
            pcHendelse->setTabVisible(index, pcHendelse->widget(index) == page);
        pcHendelse->setCurrentWidget(page);
    }
}

void TNAXV_HeleEtnografisk::BindEventFields(TOracleDataSet* dataSet)
{
    // Re-binding the same dataset keeps its links; otherwise the old links are deleted and the
    // fields cleared before new ones are made.
    if (m_eventDataset == dataSet && m_saksnrLink)
        return;
    delete m_saksnrLink;
    delete m_opplysningerLink;
    m_saksnrLink = nullptr;
    m_opplysningerLink = nullptr;
    edSaksnr->clear();
    memoOpplysninger->clear();
    if (dataSet) {
        m_saksnrLink = new TOracleLineEditLink(edSaksnr, dataSet, QStringLiteral("SAKSNR"));
        m_opplysningerLink = new TOracleMemoLink(memoOpplysninger, dataSet, QStringLiteral("HAS_NOTE"));
    }
    // With no dataset, or a read-only one, both fields cannot be typed in.
    edSaksnr->setReadOnly(!dataSet || dataSet->ReadOnly());
    memoOpplysninger->setReadOnly(!dataSet || dataSet->ReadOnly());
}

void TNAXV_HeleEtnografisk::FillRoleLists(qint64 eventTypeId)
{
    m_roller.clear();
    m_rolleIder.clear();
    // Fills names and ids as parallel lists for the event's type, which GetPersonRoleID matches by
    // position.
    GetDBServices()->FillStrings(QStringLiteral("select rolle, t.rolleid from  rolle_for_hendelsestype t,rolle r  "
                                                "where t.hendelsestypeid=:typeid and t.rolleid = r.rolleid "),
                                 {{QStringLiteral("typeid"), eventTypeId}}, m_roller, &m_rolleIder, 0);
}

qint64 TNAXV_HeleEtnografisk::GetPersonRoleID(const QString& role) const
{
    const qsizetype index = m_roller.indexOf(role);
    // A role name absent from the list raises an error that names it.
    if (index < 0)
        throw Exception(QStringLiteral("Fant ikke rollen: ") + role + QStringLiteral(" i lista"));
    return m_rolleIder.value(index);
}

qint64 TNAXV_HeleEtnografisk::GetOrgRoleID(const QString& role) const
{
    // Persons and organisations take their roles from the same list of the event's type.
    return GetPersonRoleID(role);
}

void TNAXV_HeleEtnografisk::SetEventReadOnly(bool readOnly)
{
    // The type row, the ethnic-group list, konservering and the object datasets are left out.
    for (TOracleDataSet* dataSet : {OracleDataSet, dset_personrolle, dset_time, dset_orgrolle, dset_tilbakeSted,
                                    dset_utlaantilsted, dset_tilsted, dset_utlaan, dset_notat, dset_rapport, dset_utstilling,
                                    dset_flytting, dset_tilbakelevering, dset_fotografering})
        dataSet->SetReadOnly(readOnly);
    // The fields stay read-only while no kind dataset is bound, even when editing is allowed.
    edSaksnr->setReadOnly(readOnly || !m_eventDataset);
    memoOpplysninger->setReadOnly(readOnly || !m_eventDataset);
    for (QWidget* widget : std::initializer_list<QWidget*>{navPerson, navOrg, navTid, cbAvsluttet})
        widget->setEnabled(!readOnly);
}

// New events ---------------------------------------------------------------------------

void TNAXV_HeleEtnografisk::NyHendelse(int tag)
{
    // The type is resolved from the menu tag before the role is checked; without the role nothing
    // is created.
    const QString type = NyHendelsestype(kNyeHendelser, tag);
    if (!m_mayEdit)
        return;
    ClearObject(false);
    // The type is found or made first, then the event whose new hid is shown and kept in
    // m_hendInfo.
    m_laghendelser->FINN_LAG_HENDELSESTYPE(type);
    const QString hid = QString::number(m_laghendelser->NY_FORVALTNINGSHENDELSE(type).toLongLong());
    m_hendInfo->SetHendelseHID(hid);
    ShowObject(hid, nullptr);
    edSaksnr->setFocus();
}

// Linking objects ------------------------------------------------------------------------

bool TNAXV_HeleEtnografisk::AcceptsDrag(TNaxDragControlObject* source)
{
    auto* objects = dynamic_cast<TNaxTableObjectsDragObject*>(source);
    // Only object-table drags are taken, and only by a user with the role onto a loaded event.
    if (!objects || !m_mayEdit || GetCurrentID().isEmpty())
        return false;
    const TNaxMetaData_Table* table = objects->GetSourceTable();
    return table
        && (table->IsNamed(QStringLiteral("Gjenstand"), QString())
            || table->IsNamed(QStringLiteral("VGjenstand_Etno"), QString()));
}

qint64 TNAXV_HeleEtnografisk::ChooseRole()
{
    QStringList names;
    QList<qint64> ids;
    GetDBServices()->FillStrings(QStringLiteral("select rolle, gj.rolleid from rolle r, gjeldenderoller_gjenstand_hend gj  "
                                                "where gj.hendelsestypeid = :typeid and gj.rolleid = r.rolleid "),
                                 {{QStringLiteral("typeid"), HendelsestypeId()}}, names, &ids, 0);
    // No roles raises an error, one role is used without asking, and several are offered in the
    // role picker.
    if (names.isEmpty())
        throw Exception(QStringLiteral("Fant ingen mulige roller for å knytte gjenstanden til hendelsen."));
    if (names.size() == 1)
        return ids.first();
    std::vector<TRolleValg> roller;
    for (qsizetype i = 0; i < names.size(); ++i)
        roller.emplace_back(names[i], int(ids[i]));
    return Tfrm_rollevelger::Execute(&roller);
}

void TNAXV_HeleEtnografisk::DropObjects(TNaxTableObjectsDragObject* source)
{
    if (!AcceptsDrag(source))
        return;
    // A closed event takes no links: told before anything is asked.
    if (m_avsluttet) {
        ShowMessage(kAvsluttetKobles);
        return;
    }
    std::vector<qint64> ids;
    for (const QString& id : source->GetObjectIDs())
        if (const qint64 number = NaxIdOf(id))
            ids.push_back(number);
    // Sorted and deduplicated, so {5, 3, 5} becomes {3, 5} and the question reads "de 2
    // gjenstandene"; ids that NaxIdOf gives as 0 are dropped before this.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if (ids.empty())
        return;
    const QString kind = Hendelsestypetekst(*GetDBServices(), m_hendelsestype);
    const QString question = ids.size() == 1
        ? QStringLiteral("Er du sikker på at du ønsker å koble denne gjenstanden til denne hendelsen (%1)?").arg(kind)
        : QStringLiteral("Er du sikker på at du ønsker å koble de %1 gjenstandene til denne hendelsen (%2)?")
              .arg(ids.size())
              .arg(kind);
    if (!ConfirmYesNoCancel(question))
        return;
    // The wait stays in place for the role choice and all the server calls that follow.
    const INaxWait wait = NaxWaitManager().CreateWait();
    const qint64 rolle = ChooseRole();
    const QVariant hid = GetCurrentID().toLongLong();
    const bool retur = ErType("tilbakelevering");
    QString ikkeUtlaant;
    for (const qint64 id : ids) {
        // A return only links objects that are still on loan; the others are listed afterwards
        // instead.
        if (retur && !m_laghendelser->ERUTLAANT(id).toBool()) {
            ikkeUtlaant += QString::number(id) + QStringLiteral("\r\n");
            continue;
        }
        m_laghendelser->NYGJENSTANDTILHENDELSE(id, hid, rolle, QVariant());
    }
    if (!ikkeUtlaant.isEmpty())
        ShowMessage(QStringLiteral("Disse objektene er ikke utlånt: \r\n") + ikkeUtlaant);

    // Sets the status column on the event's objects; a loan also stores the event's hid in
    // utlaan_hid.
    const auto status = [&](const QString& value) { m_laghendelser->UPDATEFLEREGJENSTANDER(QStringLiteral("status"), hid, value); };
    if (ErType("utlaan")) {
        m_laghendelser->UPDATEFLEREGJENSTANDER(QStringLiteral("utlaan_hid"), hid, GetCurrentID());
        status(QStringLiteral("utlaant"));
    } else if (retur)
        status(QStringLiteral("tilbakelevert"));
    else if (ErType("utstilling"))
        status(QStringLiteral("utstilling"));
    else if (ErType("flytting"))
        status(QStringLiteral("flyttet"));
    else
        status(QStringLiteral("annet"));

    // The event's place, if it has one, becomes the objects' last place; a move only counts when
    // its kind row exists.
    if (ErType("flytting") && NaxHasRow(dset_flytting))
        SetSisteSted(dset_tilsted);
    else if (ErType("utlaan"))
        SetSisteSted(dset_utlaantilsted);
    else if (retur)
        SetSisteSted(dset_tilbakeSted);
    // The event is read again with the links just confirmed: they stay pending until the
    // user saves or undoes them, with no second question about them.
    LoadObject();
}

void TNAXV_HeleEtnografisk::SetSisteSted(TOracleDataSet* places)
{
    // Nothing is written when no place row exists or its stedid is null.
    if (!NaxHasRow(places) || places->FieldByName(QStringLiteral("stedid"))->IsNull())
        return;
    m_laghendelser->SETSISTESTEDTILGJSTAND(GetCurrentID().toLongLong(), places->FieldByName(QStringLiteral("stedid"))->Value(),
                                           places->FieldByName(QStringLiteral("stedtekst"))->Value());
}

void TNAXV_HeleEtnografisk::FjernGjenstand()
{
    if (!m_mayEdit || !NaxHasRow(dset_gjenstand))
        return;
    if (m_avsluttet) {
        ShowMessage(kAvsluttetKobles);
        return;
    }
    // The event id is taken from m_hendInfo, which LoadObject and NyHendelse keep set.
    m_laghendelser->FJERNGJENSTANDFRAHENDELSE(dset_gjenstand->FieldByName(QStringLiteral("gjenstandid"))->Value(),
                                               m_hendInfo->GetHendelseHID().toLongLong());
    LoadObject();
}

bool TNAXV_HeleEtnografisk::SlettEnabled() const
{
    // ReadOnly already covers closed events and users without the role, since SetEventReadOnly
    // sets it from both.
    return m_mayEdit && NaxHasRow(OracleDataSet) && !OracleDataSet->ReadOnly();
}

void TNAXV_HeleEtnografisk::SlettHendelse()
{
    if (!SlettEnabled() || !TNaxEtnoDatabaseActions::ConfirmSlett())
        return;
    OracleDataSet->Delete();
}

// Look-ups and edits ----------------------------------------------------------------------

bool TNAXV_HeleEtnografisk::Lookup(TOracleDataSet* dataSet, const QString& field, const QString& text,
                                   IDatasethandling& handler)
{
    // The checks run in order: no event, then closed (the only one with a message), then no role;
    // true means the handler was run.
    if (GetCurrentID().isEmpty())
        return false;
    if (m_avsluttet) {
        ShowMessage(kAvsluttetEndres);
        return false;
    }
    if (!m_mayEdit)
        return false;
    EnsureEditing(dataSet);
    // A newly appended row gets the current event's hid before the handler sees it.
    if (dataSet->FieldByName(QStringLiteral("hid"))->IsNull())
        dataSet->FieldByName(QStringLiteral("hid"))->SetValue(GetCurrentID().toLongLong());
    dataSet->FieldByName(field)->SetAsString(text);
    TViewerHandler::ButtonClick(handler, dataSet);
    return true;
}

void TNAXV_HeleEtnografisk::PersonLookup(const QString& text)
{
    Lookup(dset_personrolle, QStringLiteral("navn"), text, *m_personaktor);
}

void TNAXV_HeleEtnografisk::OrgLookup(const QString& text)
{
    Lookup(dset_orgrolle, QStringLiteral("orgnavn"), text, *m_orgaktor);
}

void TNAXV_HeleEtnografisk::StedLookup(TOracleDataSet* dataSet, const std::shared_ptr<IDatasethandling>& handler,
                                       const QString& text)
{
    // The last place is only updated after a lookup that ran.
    if (Lookup(dataSet, QStringLiteral("stedtekst"), text, *handler))
        SetSisteSted(dataSet);
}

void TNAXV_HeleEtnografisk::RolleValidate(TOracleFieldValidation& validation, TOracleDataSet* dataSet, bool person)
{
    const QString role = validation.value.toString();
    // An unknown role throws here, before any row is appended or edited.
    const qint64 roleId = person ? GetPersonRoleID(role) : GetOrgRoleID(role);
    EnsureEditing(dataSet);
    validation.field->SetAsString(role);
    dataSet->FieldByName(QStringLiteral("rolleid"))->SetValue(roleId);
    dataSet->FieldByName(QStringLiteral("hid"))->SetValue(GetCurrentID().toLongLong());
    // handled tells the caller that the field and its ids are already set.
    validation.handled = true;
}

void TNAXV_HeleEtnografisk::AvsluttetValidate(TOracleFieldValidation& validation)
{
    EnsureEditing(OracleDataSet);
    validation.field->SetValue(validation.value);
    validation.handled = true;
    // Only ticking it to "1" posts the event row at once; any other value stays pending.
    if (validation.value.toString() != QLatin1String("1"))
        return;
    OracleDataSet->Post();
    // Read again once the tick is over: the event then shows read-only.
    QTimer::singleShot(0, this, [this] { LoadObject(); });
}

namespace {

// Registers the viewer class with the package when this file's statics are initialised, so the
// package can create it by name.
[[maybe_unused]] const bool registered = [] {
    NAXP_InitNAXHeleEtnografisk::PackageInit().RegisterViewerClass(
        {QStringLiteral("TNAXV_HeleEtnografisk"),
         [](QObject* owner, TNAX_MetaController* metaController, int tableId) -> INAXObjectViewer* {
             return new TNAXV_HeleEtnografisk(owner, metaController, tableId);
         }});
    return true;
}();

} // namespace
