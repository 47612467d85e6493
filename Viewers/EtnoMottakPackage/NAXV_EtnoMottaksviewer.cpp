/*
 * Shows one accession event, with its type, number, case, deliverer, receiver, dates and
 * documents, and the objects received under it. A user with the editing role can create accessions
 * and objects, fill fields through handler-backed look-ups, and place objects in the storage tree.
 * The constructor builds every dataset as a detail chain under the accession row or the object
 * row. InitViewer then connects them, creates the per-field handlers, the package objects and the
 * event-group controllers, and sets m_setUp, which guards loading. LoadObject reads the accession
 * with LesInnkomst, then an object with LoadGjenstand. The shared THendInfo carries the current
 * HIDs the handlers write through, and UpdateEditState derives the accession and object edit flags
 * that gate datasets, widgets and controllers.
 */
#include "NAXV_EtnoMottaksviewer.h"

#include "Fra_MetaTreeview.h"
#include "NAXE_Bokser.h"
#include "NAXE_DatabaseActions.h"
#include "NAXE_GjenstandKontrollere.h"
#include "NAXE_GjenstandPackage.h"
#include "NAXE_Gyldigrevitapakke.h"
#include "NAXE_HendInfo.h"
#include "NAXE_HendelsesKontroller.h"
#include "NAXE_Hendelsesviewer.h"
#include "NAXE_LagreAlt.h"
#include "NAXE_Laghendelser.h"
#include "NAXE_Magasinsted.h"
#include "NAXE_Objektlaas.h"
#include "NAXE_Searchbox.h"
#include "NAXE_Strekkode.h"
#include "NAXE_ViewerHandler.h"
#include "NAXE_ViewerKommandoer.h"
#include "NAXP_InitEtnoMottakPackage.h"
#include "MessageDlg.h"
#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_MetaDataTable.h"
#include "NAX_QueryValues.h"
#include "NAX_SearchDialog.h"
#include "NAX_Treeview.h"
#include "NaxException.h"
#include "OracleControlsHold.h"
#include "OracleDataSet.h"
#include "OracleFieldLinks.h"
#include "OracleNavigator.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QScopedValueRollback>

namespace {

// The node-type name that InitMagasinTree looks up for the storage tree's root.
const QString kMagasinrot = QStringLiteral("nax_etno_gjenstand#Rotnode#Magasin");
// The node-type name of an object node, both in the accession tree and in the storage tree.
const QString kGjenstandsnode = QStringLiteral("nax_etno_gjenstand#Gjenstand");
// The place text a new object gets as its current place. OpprettBokser also looks the place up by
// this text.
const QString kMottaksdesken = QStringLiteral("mottaksdesken");
// The text stored in THendInfo when an event is absent, and compared against it to tell whether
// the event exists.
const QString kIngenHendelse = QStringLiteral("-1");
// The accession types that have a number row of their own; they are compared with the
// innkomsttyper field.
const QString kDeponering = QStringLiteral("innkomst.deponering");
const QString kLaan = QStringLiteral("innkomst.laan");

// The actor datasets' texts: a prefix and the role ids.
const QString kAktorPrefiks = QStringLiteral("select h.rowid,h.aktorid,navn  from person p,hendelse_aktor_rolle h  "
                                             "where h.hid= :hid and h.aktorid=p.aktorid  and h.rolleid = ");
// The same select as the one above except for the spacing around "h.hid =". It is used for the
// condition and conservation actors.
const QString kTilstandsaktorPrefiks = QStringLiteral("select h.rowid,h.aktorid,navn  from person p,hendelse_aktor_rolle h  "
                                                      "where h.hid = :hid and h.aktorid=p.aktorid  and h.rolleid = ");
// The roles dset_person reads, placed inside an "in( ... )" list.
const QString kInnlevertAvRoller = QStringLiteral("110,111,120,121,122,123");

// Appended to both document selects, so only these document types are shown.
const QString kDokumenttyper = QStringLiteral("and doktype in ('brev','foto','liste','løs lapp','notis','spesialkatalog','video')");

// Gives the fallback both when there is no row and when the field is empty. For example, an object
// without behandling_hid gives kIngenHendelse.
QString TextOr(const TOracleDataSet* dataSet, const QString& field, const QString& none)
{
    if (!NaxHasRow(dataSet))
        return none;
    const QString text = dataSet->FieldByName(field)->AsString();
    return text.isEmpty() ? none : text;
}

// The dataset is closed before binding, so the open reads the new value.
void Reopen(TOracleDataSet* dataSet, const QString& variable, const QVariant& value)
{
    dataSet->Close();
    dataSet->SetVariable(variable, value);
    dataSet->Open();
}

} // namespace

// m_datasett, a child of the viewer, parents every dataset, so they go with the viewer and can be
// found by name. The datasets are made first, so they already exist when LagSkjerm and KobleFelter
// run.
TEtnoMottaksviewer::TEtnoMottaksviewer(QObject* owner, TNAX_MetaController* metaController, int tableId)
    : TNaxCommonBasicObjectViewer(owner, metaController, tableId)
    , m_datasett(new QObject(this))
{
    m_datasett->setObjectName(QStringLiteral("Datasett"));
    LagDatasett();
    m_actions = new TNaxEtnoDatabaseActions(this);
    m_actions->OnNyEnabled = [this] { return m_editRight; };
    m_actions->OnSlett = [this] { SlettInnkomst(); };
    m_actions->OnSlettEnabled = [this] { return SlettEnabled(); };
    LagSkjerm();
    KobleFelter();
    SetActionTexts();
}

TEtnoMottaksviewer::~TEtnoMottaksviewer()
{
    // The controllers hold the page's boxes and actions: they go before the widgets.
    m_kontrollere.reset();
}

// Makes a named dataset under m_datasett. The bind variable is declared only when a name is given,
// and it is declared as otFloat. With a master, the master field feeds the detail's variable: for
// dset_time, the accession row's "hid" fills :HID.
TOracleDataSet* TEtnoMottaksviewer::NyttDatasett(const QString& name, const QString& sql, const QString& variable,
                                                 TOracleDataSet* master, const QString& masterField)
{
    auto* dataSet = new TOracleDataSet(m_datasett);
    dataSet->setObjectName(name);
    dataSet->SetSQL(sql);
    if (!variable.isEmpty())
        dataSet->DeclareVariable(variable, otFloat);
    if (master) {
        dataSet->SetMaster(master);
        dataSet->SetMasterFields(masterField);
        dataSet->SetDetailFields(variable);
    }
    return dataSet;
}

void TEtnoMottaksviewer::LagDatasett()
{
    const QString hid = QStringLiteral("hid");
    const QString gjenstandid = QStringLiteral("gjenstandid");
    // The accession row has no master; LesInnkomst binds its HID.
    OracleDataSet = NyttDatasett(QStringLiteral("OracleDataSet"),
                                 QStringLiteral("SELECT ROWID,hid,innkomsttyper,saksnr\nFROM  innkomster\nWHERE  hid = :HID"),
                                 QStringLiteral("HID"));
    dset_time = NyttDatasett(QStringLiteral("dset_time"),
                             QStringLiteral("select he.rowid,he.tidid,he.hid,date_start\nfrom hendelse_tid_rolle he,tid t\n"
                                            "where hid =:HID\nand he.tidid=t.tidid"),
                             QStringLiteral("HID"), OracleDataSet, hid);
    // The actor datasets start with no SQL; SetActorSql fills it in after all the datasets exist.
    dset_person = NyttDatasett(QStringLiteral("dset_person"), QString(), hid, OracleDataSet, hid);
    dset_hasnote = NyttDatasett(QStringLiteral("dset_hasnote"),
                                QStringLiteral("select rowid, hid, has_note\nfrom innkomster\nwhere hid=:Hid"),
                                QStringLiteral("Hid"), OracleDataSet, hid);
    dset_mottaker = NyttDatasett(QStringLiteral("dset_mottaker"), QString(), hid, OracleDataSet, hid);
    // The master field here is "HID", written in upper case.
    dset_avsluttmottak = NyttDatasett(QStringLiteral("dset_avsluttmottak"),
                                      QStringLiteral("select rowid,hid,avsluttet\nfrom hendelser\nwhere hid=:hid"), hid,
                                      OracleDataSet, QStringLiteral("HID"));
    // The depositing organisation of the shown accession, its HID bound.
    dset_org = NyttDatasett(QStringLiteral("dset_org"),
                            QStringLiteral("select h.rowid,h.aktorid,orgnavn from organisasjoner o,hendelse_aktor_rolle h  "
                                           "where h.hid= :hid and h.aktorid=o.aktorid  and h.rolleid = 184"),
                            hid);
    // The deposit and loan rows have no master. LesInnkomst binds them to the accession HID, or to
    // -1 when the type does not match.
    dset_depp = NyttDatasett(QStringLiteral("dset_depp"),
                             QStringLiteral("select rowid,hid,deponeringsnr,saksnr\nfrom deponering\nwhere hid=:hid"), hid);
    dset_laant = NyttDatasett(QStringLiteral("dset_laant"),
                              QStringLiteral("select rowid,laanenr ,saksnr\nfrom laan\nwhere hid=:hid"), hid);
    dset_dokument = NyttDatasett(QStringLiteral("dset_dokument"),
                                 QStringLiteral("select dh.rowid,dh.dokid,doktype,hid,dokHidRolleID,tittel,oppbevaringssted\n"
                                                "from dokument_hendelse_rolle dh,dokumenter d\nwhere dh.dokid=d.dokid\n"
                                                "and dh.hid=:hid\n")
                                     + kDokumenttyper,
                                 hid, OracleDataSet, hid);

    // The object row is the root of the object chain. LoadGjenstand binds :id, and NyGjenstand
    // binds -1 to start an empty set.
    dset_gjenstand = NyttDatasett(QStringLiteral("dset_gjenstand"),
                                  QStringLiteral("select rowid,gjenstandid,\ntotalvurderings_hid,vurdering, museumsnr,unr,"
                                                 "museumsnr_tall,unr_tall,museumsnr_hid,currentplace_hid,behandling_hid\n"
                                                 "from gjenstand\nwhere gjenstandid=:id"),
                                  QStringLiteral("id"));
    // A new record takes GJENSTANDID from OBJECT_SEQ. NyGjenstand relies on this when it reads the
    // id right after Post.
    dset_gjenstand->SetSequenceField({QStringLiteral("OBJECT_SEQ"), QStringLiteral("GJENSTANDID"), amOnNewRecord});
    NaxHoldObjektVedRedigering(*dset_gjenstand, [this] {
        return dset_gjenstand->FieldByName(QStringLiteral("gjenstandid"))->AsInteger();
    });
    // A detail of the object row, keyed by its gjenstandid.
    const auto detalj = [&](const QString& name, const QString& sql) {
        return NyttDatasett(name, sql, gjenstandid, dset_gjenstand, gjenstandid);
    };
    // The object's accession-number row, reached through the object's mottaksnr_hid.
    dset_aksesjon = detalj(QStringLiteral("dset_aksesjon"),
                           QStringLiteral("select a.rowid,a.nummer, a.hid\nfrom identifyassignment a,gjenstand ga\n"
                                          "where ga.gjenstandid =:gjenstandid\nand ga.mottaksnr_hid=a.hid"));
    // The date and the storage manager are details of the accession-number row, linked by its hid.
    dset_tilvekstdato = NyttDatasett(QStringLiteral("dset_tilvekstdato"),
                                     QStringLiteral("select he.rowid,he.tidid,date_start\nfrom tid  t,hendelse_tid_rolle he\n"
                                                    "where hid =:HID\nand he.tidid=t.tidid"),
                                     QStringLiteral("HID"), dset_aksesjon, hid);
    dset_magasinforvalter = NyttDatasett(QStringLiteral("dset_magasinforvalter"), QString(), hid, dset_aksesjon, hid);
    dset_maal = detalj(QStringLiteral("dset_maal"), QStringLiteral("select a.rowid,a.*\nfrom maal a,gjenstand ga\n"
                                                                   "where ga.gjenstandid =:gjenstandid\nand ga.maal_hid=a.hid"));
    dset_gjbeskr = detalj(QStringLiteral("dset_gjbeskr"),
                          QStringLiteral("select a.rowid,a.beskrivelse,a.hid\nfrom gjenstandsbeskrivelser a,gjenstand ga\n"
                                         "where ga.gjenstandid =:gjenstandid\nand ga.gjenstandsbeskrivelse_hid=a.hid"));
    dset_tilstandskodeKomm = detalj(QStringLiteral("dset_tilstandskodeKomm"),
                                    QStringLiteral("select a.rowid,a.tilstandskode,a.tilstandskommentar,a.hid\n"
                                                   "from annen_beskrivelse a,gjenstand ga\n"
                                                   "where ga.gjenstandid =:gjenstandid\nand ga.tilstandskommentar_hid=a.hid"));
    dset_tilstandsbeskr = detalj(QStringLiteral("dset_tilstandsbeskr"),
                                 QStringLiteral("select gg.rowid,g.tilstandsbeskrivelse,gg.tilstandsbeskrid, gg.hid\n"
                                                "from gjenstand_tilstand gg,tilstandsbeskrivelser g\n"
                                                "where gg.gjenstandid =:gjenstandid \nand gg.tilstandsbeskrid = g.tilstandsbeskrid "));
    // The condition actor hangs on the condition event's row and the conservator on the
    // conservation event's row, each linked by hid.
    dset_tilstandaktor = NyttDatasett(QStringLiteral("dset_tilstandaktor"), QString(), hid, dset_tilstandskodeKomm, hid);
    dset_konserveringshendelse = detalj(QStringLiteral("dset_konserveringshendelse"),
                                        QStringLiteral("select k.rowid,k.hid\nfrom konservering k,gjenstand g\n"
                                                       "where g.gjenstandid =:gjenstandid\nand g.behandling_hid=k.hid"));
    // This detail binds a variable named "gjenstandID", spelled in a different case from the
    // others.
    dset_behandling = NyttDatasett(QStringLiteral("dset_behandling"),
                                   QStringLiteral("select gg.rowid,g.behandling,gg.behandlingid,gg.gjenstandid, gg.hid\n"
                                                  "from gjenstand_behandling gg,behandlinger g\n"
                                                  "where gg.gjenstandid =:gjenstandID\nand gg.behandlingid = g.behandlingid "),
                                   QStringLiteral("gjenstandID"), dset_gjenstand, gjenstandid);
    dset_konservatoraktor = NyttDatasett(QStringLiteral("dset_konservatoraktor"), QString(), hid, dset_konserveringshendelse, hid);
    // The collection manager of the object's total assessment, its HID bound.
    dset_samlingsansVurdering = NyttDatasett(QStringLiteral("dset_samlingsansVurdering"),
                                             QStringLiteral("select h.rowid,h.aktorid,navn  from person p,hendelse_aktor_rolle h  "
                                                            "where h.hid= :hid and h.aktorid=p.aktorid  and h.rolleid = 182"),
                                             hid);
    dset_dokumentasjonGjstand = detalj(QStringLiteral("dset_dokumentasjonGjstand"),
                                       QStringLiteral("select d.rowid,g.gjenstandid,d.dokid,doktype,oppbevaringssted,tittel\n"
                                                      "from gjenstandens_dokumenter g,dokumenter d\n"
                                                      "where g.gjenstandid=:gjenstandid\nand g.dokid=d.dokid\n")
                                           + kDokumenttyper);
    // Must run after the datasets above exist: it only swaps in SQL.
    SetActorSql();

    // The two time datasets write hendelse_tid_rolle; the other actor datasets write
    // hendelse_aktor_rolle.
    for (TOracleDataSet* dataSet : {dset_time, dset_person, dset_mottaker, dset_org, dset_tilvekstdato, dset_magasinforvalter,
                                    dset_tilstandaktor, dset_konservatoraktor, dset_samlingsansVurdering})
        dataSet->SetUpdatingTable(dataSet == dset_time || dataSet == dset_tilvekstdato ? QStringLiteral("hendelse_tid_rolle")
                                                                                        : QStringLiteral("hendelse_aktor_rolle"));
    // The remaining writable datasets each name the one table their posts go to.
    OracleDataSet->SetUpdatingTable(QStringLiteral("innkomster"));
    dset_dokument->SetUpdatingTable(QStringLiteral("dokument_hendelse_rolle"));
    dset_aksesjon->SetUpdatingTable(QStringLiteral("identifyassignment"));
    dset_maal->SetUpdatingTable(QStringLiteral("maal"));
    dset_gjbeskr->SetUpdatingTable(QStringLiteral("gjenstandsbeskrivelser"));
    dset_tilstandskodeKomm->SetUpdatingTable(QStringLiteral("annen_beskrivelse"));
    dset_tilstandsbeskr->SetUpdatingTable(QStringLiteral("gjenstand_tilstand"));
    dset_dokumentasjonGjstand->SetUpdatingTable(QStringLiteral("dokumenter"));
    // What a post through the save layer wrote is shown as the server has it.
    for (TOracleDataSet* dataSet :
         {dset_time, dset_person, dset_hasnote, dset_mottaker, dset_avsluttmottak, dset_dokument, dset_gjenstand, dset_tilvekstdato,
          dset_magasinforvalter, dset_maal, dset_tilstandsbeskr, dset_tilstandaktor, dset_behandling, dset_konservatoraktor,
          dset_samlingsansVurdering, dset_dokumentasjonGjstand})
        dataSet->SetRefreshOptions(roAfterInsert | roAfterUpdate);
    // An edit of the accession refused because another user changed it: the accession is read
    // again once the refusal is told, so that the user goes on from what is stored.
    for (TOracleDataSet* dataSet : Innkomstrader())
        connect(dataSet, &TOracleDataSet::changedRowRefused, this, &TEtnoMottaksviewer::LesInnkomstEtterEndring,
                Qt::QueuedConnection);
}

// The connection is queued, so this runs after the refusal has been shown. The accession is read
// again only when one is shown and the services report no pending changes, so the user's unsaved
// work is not thrown away.
void TEtnoMottaksviewer::LesInnkomstEtterEndring()
{
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    if (!GetCurrentID().isEmpty() && services && !services->HasPendingChanges(this, true))
        LesInnkomst(GetCurrentID());
}

// Each actor dataset reads one role, whose id is appended to the shared prefix. For example,
// dset_magasinforvalter ends in "h.rolleid = 177". dset_person reads the whole list of deliverer
// roles.
void TEtnoMottaksviewer::SetActorSql()
{
    dset_mottaker->SetSQL(QStringLiteral("select h.rowid,h.aktorid,navn,hid  from person p,hendelse_aktor_rolle h  "
                                         "where h.hid= :hid and h.aktorid=p.aktorid  and h.rolleid = 127"));
    dset_person->SetSQL(QStringLiteral("select h.rowid,h.aktorid,hid,navn,adresse,telefon from person p,hendelse_aktor_rolle h "
                                       "where h.hid= :hid and h.aktorid=p.aktorid and h.rolleid in( ")
                        + kInnlevertAvRoller + QStringLiteral(")"));
    dset_magasinforvalter->SetSQL(kAktorPrefiks + QStringLiteral("177"));
    dset_tilstandaktor->SetSQL(kTilstandsaktorPrefiks + QStringLiteral("180"));
    dset_konservatoraktor->SetSQL(kTilstandsaktorPrefiks + QStringLiteral("173"));
}

// Also run again in InitViewer, after the base class's InitViewer.
void TEtnoMottaksviewer::SetActionTexts()
{
    SetHendelsesviewerTexts(*m_actions, QStringLiteral("Opprett nytt objekt"), QStringLiteral("Lagre gjeldene objekt"),
                            QStringLiteral("Angre alle endringer på gjeldene objekt"));
}

// The order matters. m_hendInfo must exist before CreateHandlers, which gives it to every handler.
// The package objects are made before AssignConnectionToAll reaches them. CreateKontrollere needs
// those package objects. m_setUp is set last, so no load runs on a viewer that is only half built.
void TEtnoMottaksviewer::InitViewer()
{
    TNaxCommonBasicObjectViewer::InitViewer();
    SetActionTexts();
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    NAX_ASSERT(services);
    services->AssignConnectionTo(OracleDataSet);
    OracleDataSet->Open();
    m_hendInfo = std::make_shared<THendInfo>();
    NavngiTilstandskoder(cbTilstandskode, lblTilstand, services);
    CreateHandlers();
    m_laghendelser = new TLaghendelser(this);
    m_gjenstandPackage = new TGjenstandPackage(this);
    m_gjenstandPackageAuto = new TGjenstand_Package_Auto(this);
    m_gyldigrevitapakke = new TGyldigrevitapakke(this);
    services->AssignConnectionToAll(this);

    // What the server refuses the user anyway is not offered: without the editing role the
    // viewer only shows.
    m_editRight = services->HasRole(kEtnografiskRedigerRolle);
    if (m_editRight) {
        try {
            // Only a user with the editing role must be registered as a person: new objects take
            // this person as their storage manager.
            FindLoggedOnPerson();
        } catch (const Exception& error) {
            // New objects are signed by the user's person: without one the viewer shows
            // nothing and the window goes on without it.
            ShowMessage(error.message());
            setEnabled(false);
            // m_setUp is never set on this path, so LoadObject ignores every later load.
            return;
        }
    }
    // These buttons start from the editing right. EnableGjenstandButtons later also requires an
    // editable object.
    for (QWidget* widget : std::initializer_list<QWidget*>{btnPlasser, btnOpprettBokser, btnSkrivStrekkodeSted,
                                                           btnSkrivStrekkodeGjenstand})
        widget->setEnabled(m_editRight);

    // A click on the accession tree goes to TreeClick.
    const TNaxHendelsestre tree = LagHendelsestre(*this, *fraTreeview, [this] { TreeClick(); }, true);
    m_treeview = tree.treeview;
    m_rootNode = tree.root;

    m_magasinTreeview = fraMagasin->CreateTreeview(services, GetTable().GetSchemaName());
    NAX_ASSERT(m_magasinTreeview);
    // Throws when the storage root node type is missing, which also leaves m_setUp unset.
    InitMagasinTree();
    CreateKontrollere();
    m_setUp = true;
    UpdateEditState();
    m_actions->Update();
}

// The log-on name is upper-cased before it is matched. The first matching person is taken; if no
// id came back, ids.value(0) gives 0.
void TEtnoMottaksviewer::FindLoggedOnPerson()
{
    QStringList names;
    QList<qint64> ids;
    GetDBServices()->FillStrings(QStringLiteral("select navn,aktorid from person where username = :username"),
                                 {{QStringLiteral("username"), GetDBServices()->GetLogonUsername().toUpper()}}, names, &ids, 0);
    if (names.isEmpty())
        throw Exception(QStringLiteral("Du(brukeren som er pålogget) er ikke registrert i persontabellen med brukernavn."));
    m_personNavn = names.first();
    m_personAktorId = ids.value(0);
}

// Each field group gets its own handler, and every handler shares m_hendInfo, which is how they
// learn the HIDs in use.
void TEtnoMottaksviewer::CreateHandlers()
{
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    m_mottaker = TViewerHandler::GetMottakerHandler(services, m_hendInfo);
    m_mottak = TViewerHandler::GetMottakHandler(services, m_hendInfo);
    m_leverte = TViewerHandler::GetLeverteHandler(services, m_hendInfo);
    m_levertdato = TViewerHandler::GetLevertdatoHandler(services, m_hendInfo);
    m_aksesjonsnr = TViewerHandler::GetIdentifyAksesjonsnrHandler(services, m_hendInfo);
    m_tilvekstdato = TViewerHandler::GetTilvekstdatoHandler(services, m_hendInfo);
    m_magasinforvalter = TViewerHandler::GetMagasinforvalterHandler(services, m_hendInfo);
    m_tilstandsbeskr = TViewerHandler::GetTilstandsbeskrHandler(services, m_hendInfo);
    m_konservering = TViewerHandler::GetKonserveringHandler(services, m_hendInfo);
    m_konservator = TViewerHandler::GetKonservatorHandler(services, m_hendInfo);
    m_samlingsans = TViewerHandler::GetSamlingsansHandler(services, m_hendInfo);
    m_mnr = TViewerHandler::GetMnrHandler(services, m_hendInfo);
    m_totalvurdering = TViewerHandler::GetTotalvurderingHandler(services, m_hendInfo);
    m_deponering = TViewerHandler::GetDeponeringHandler(services, m_hendInfo);
    m_laan = TViewerHandler::GetLaanHandler(services, m_hendInfo);
    m_depfraOrg = TViewerHandler::GetDepfraOrgHandler(services, m_hendInfo);
    m_depfraPerson = TViewerHandler::GetDepfraPersonHandler(services, m_hendInfo);
    m_tilstandsaktor = TViewerHandler::GetTilstandsaktorHandler(services, m_hendInfo);
    m_dokumentHendelse = TViewerHandler::GetDokumentHendelseHandler(services, m_hendInfo);
    m_dokumentGjstand = TViewerHandler::GetDokumentGjstandHandler(services, m_hendInfo);
    // A write on each dataset is routed to its handler instead of straight to the table.
    for (const auto& [dataSet, handler] :
         {std::pair{dset_mottaker, m_mottaker}, {dset_person, m_leverte}, {dset_time, m_levertdato},
          {dset_tilvekstdato, m_tilvekstdato}, {dset_magasinforvalter, m_magasinforvalter},
          {dset_tilstandsbeskr, m_tilstandsbeskr}, {dset_behandling, m_konservering}, {dset_konservatoraktor, m_konservator},
          {dset_samlingsansVurdering, m_samlingsans}, {dset_org, m_depfraOrg}, {dset_tilstandaktor, m_tilstandsaktor},
          {dset_dokument, m_dokumentHendelse}, {dset_dokumentasjonGjstand, m_dokumentGjstand}})
        dataSet->SetOnApplyRecord(TViewerHandler::ApplyRecordEvent(handler));
    // The treatment's rows go to the object's current treatment.
    const auto behandling = TViewerHandler::ApplyRecordEvent(m_konservering);
    // This replaces the handler the loop gave dset_behandling. Before each apply it sets the
    // treatment HID from the object's behandling_hid, or to "-1" when that field is empty, then
    // hands over to the conservation handler.
    dset_behandling->SetOnApplyRecord([this, behandling](TOracleDataSet* dataSet, QChar action, bool& applied, QString& rowId) {
        m_hendInfo->SetBehandlingHID(Gjenstandsfelt(QStringLiteral("behandling_hid")).isEmpty()
                                         ? kIngenHendelse
                                         : Gjenstandsfelt(QStringLiteral("behandling_hid")));
        behandling(dataSet, action, applied, rowId);
    });
}

// Four event-group controllers, each given its datasets, its new-event action and its close box.
// m_kobling is a member, so the link outlives them.
void TEtnoMottaksviewer::CreateKontrollere()
{
    m_kobling = std::make_unique<TNaxEtnoHendelser_DBKobling>(m_laghendelser, m_gjenstandPackage, m_gjenstandPackageAuto);
    m_kontrollere = std::make_unique<TNaxEtnoHendelsesKontrollere>();
    m_kontrollere->Add(new TNaxEtnoHendelsesKontroller_Maal(m_kobling.get(), {dset_maal}, acNyttMaal, chkAvsluttMaalHendelse));
    m_kontrollere->Add(new TNaxEtnoHendelsesKontroller_gjenstandBeskrivelse(m_kobling.get(), {dset_gjbeskr}, acNyGjbeskr,
                                                                            Chb_avsluttgjbeskr));
    m_kontrollere->Add(new TNaxEtnoHendelsesKontroller_Tilstand(
        m_kobling.get(), {dset_tilstandskodeKomm, dset_tilstandsbeskr, dset_tilstandaktor}, acNyTilstand, ChBoxTilstand));
    m_kontrollere->Add(new TNaxEtnoHendelsesKontroller_konservering(
        m_kobling.get(), {dset_konserveringshendelse, dset_behandling, dset_konservatoraktor}, acNyKonservering,
        chboxKonservering));
    // A new version refused because of another user: the object is shown as that user left
    // it, unless that would throw away work of one's own.
    m_kontrollere->ChangedByAnother = [this] {
        // Only an object with no unsaved work of the user's is reloaded.
        if (!IsModified())
            LoadGjenstand(NaxIdOf(m_hendInfo->GetGjenstandID()));
    };
}

QString TEtnoMottaksviewer::CreateNewObject()
{
    NAX_ASSERT(m_laghendelser);
    // The server makes the accession with its type, beside the event row, and sets the
    // reception desk as its place, so that its objects stand there.
    return QString::number(m_laghendelser->NY_FORVALTNINGSHENDELSE(QStringLiteral("innkomst.aksesjon")).toLongLong());
}

// Empty when no accession row is open.
QString TEtnoMottaksviewer::Innkomsttype() const
{
    return TextOr(OracleDataSet, QStringLiteral("innkomsttyper"), QString());
}

// Empty when no object row is open or the field is empty.
QString TEtnoMottaksviewer::Gjenstandsfelt(const QString& field) const
{
    return TextOr(dset_gjenstand, field, QString());
}

QString TEtnoMottaksviewer::ObjektId() const
{
    return Gjenstandsfelt(QStringLiteral("gjenstandid"));
}

// Names the accession by its id and by the type text shown in DBEdit1.
QString TEtnoMottaksviewer::ObjectNameForUser() const
{
    return HendelseForBruker(QStringLiteral("innkomst"), GetCurrentID(), DBEdit1->text());
}

void TEtnoMottaksviewer::LoadObject()
{
    // Loads that come before InitViewer finishes are ignored.
    if (!m_setUp)
        return;
    // A placement taken back with the other changes (an undo, a discard, a save that failed
    // and ended them) leaves the tree; one still open stays shown.
    if (m_plasseringUlagret && !HasUnsavedChanges()) {
        m_plasseringUlagret = false;
        InitMagasinTree();
    }
    const QString id = GetCurrentID();
    // With no id the accession row is closed; the object datasets are not touched here.
    if (id.isEmpty()) {
        OracleDataSet->Close();
        DBEdit1->clear();
        return;
    }
    // The handlers read the accession HID from m_hendInfo, so it is set before anything is read.
    m_hendInfo->SetInnkomstHID(id);
    LesInnkomst(id);
    ShowObjectTree();
    m_actions->Update();
}

// These are the accession's datasets. They are used for the refusal connections, for closing and
// opening together in LesInnkomst, and, in SetMottakReadOnly, for read-only state.
QList<TOracleDataSet*> TEtnoMottaksviewer::Innkomstrader() const
{
    return {OracleDataSet, dset_time, dset_person, dset_hasnote, dset_mottaker,
            dset_avsluttmottak, dset_org, dset_depp, dset_laant, dset_dokument};
}

void TEtnoMottaksviewer::LesInnkomst(const QString& id)
{
    // The HID is bound as a number.
    const QVariant hid = id.toLongLong();
    const QList<TOracleDataSet*> accession = Innkomstrader();
    const TOracleControlsHold hold(accession);
    // Every dataset is closed first, so none of them opens again against the old accession.
    for (TOracleDataSet* dataSet : accession)
        dataSet->Close();
    OracleDataSet->SetVariable(QStringLiteral("HID"), hid);
    OracleDataSet->Open();
    // The controllers' parent HID is read back from the bound variable; NyGjenstand asserts that
    // it equals the accession.
    m_kontrollere->OverordnetHID = OracleDataSet->GetVariable(QStringLiteral("HID"));

    const QString type = Innkomsttype();
    DBEdit1->setText(Hendelsestypetekst(*GetDBServices(), type));
    const bool deponering = type == kDeponering;
    const bool laan = type == kLaan;
    dset_org->SetVariable(QStringLiteral("hid"), hid);
    // Only the matching type's row is bound to the HID; the other gets -1, so it opens with no
    // rows. For a deposit, dset_depp reads the deposit row and dset_laant reads nothing.
    dset_depp->SetVariable(QStringLiteral("hid"), deponering ? hid : QVariant(-1));
    dset_laant->SetVariable(QStringLiteral("hid"), laan ? hid : QVariant(-1));
    // One call opens all of them; dset_org, dset_depp and dset_laant were bound above because they
    // have no master.
    TOracleDataSet::OpenTogether(std::vector<TOracleDataSet*>{dset_hasnote, dset_dokument, dset_org, dset_depp, dset_laant,
                                                              dset_time, dset_avsluttmottak, dset_person, dset_mottaker});
    // The number and case-number fields are bound to the dataset the type chooses, and the number
    // field is only editable for a deposit or a loan.
    if (deponering) {
        BindNr(dset_depp, QStringLiteral("deponeringsnr"));
        BindSaksnr(dset_depp, QStringLiteral("saksnr"));
        SetDepLaanEditable(true);
    } else if (laan) {
        BindNr(dset_laant, QStringLiteral("laanenr"));
        BindSaksnr(dset_laant, QStringLiteral("saksnr"));
        SetDepLaanEditable(true);
    } else {
        // A reception keeps its case number in its own row.
        BindNr(nullptr, {});
        BindSaksnr(OracleDataSet, QStringLiteral("saksnr"));
        SetDepLaanEditable(false);
    }
}

void TEtnoMottaksviewer::CommitChanges()
{
    // If the base commit leaves the viewer modified, nothing is read again, so the pending work
    // stays shown.
    TNaxCommonBasicObjectViewer::CommitChanges();
    if (IsModified())
        return;
    // The placement was saved with the rest, so LoadObject no longer needs to reset the tree for
    // it.
    m_plasseringUlagret = false;
    if (!m_setUp || GetCurrentID().isEmpty())
        return;
    // What another user saved meanwhile shows too: the accession and the object shown are
    // read again as stored.
    const qint64 objekt = NaxIdOf(m_hendInfo->GetGjenstandID());
    LesInnkomst(GetCurrentID());
    ShowObjectInTree();
    LoadGjenstand(objekt);
}

void TEtnoMottaksviewer::ShowObjectInTree()
{
    if (!m_setUp || GetCurrentID().isEmpty())
        return;
    // While this flag is set, TreeClick ignores the focus change made here.
    const QScopedValueRollback<bool> loading(m_loadingTree, true);
    const INaxTreeNodePtr first = VisHendelsestre(m_rootNode, GetCurrentID());
    const QString object = ObjektId();
    // The object is looked for among the children of the first node's parent. Without a first node
    // or an object id, nothing gets focus.
    if (const INaxTreeNodePtr node = first && !object.isEmpty() ? first->GetParent()->FindChild(object, nullptr, 1, false)
                                                                : INaxTreeNodePtr())
        node->Focus();
}

void TEtnoMottaksviewer::ShowObjectTree()
{
    // The accession's node, its objects' node, and the first object.
    const INaxTreeNodePtr first = VisHendelsestre(m_rootNode, GetCurrentID());
    // The id of the first object node, or 0 when the accession has no node, in which case the
    // branch is skipped.
    if (const qint64 object = first ? NaxIdOf(first->GetID()) : 0) {
        {
            // The focus change is this load's own: the object is loaded once, below.
            const QScopedValueRollback<bool> loading(m_loadingTree, true);
            first->Focus();
        }
        LoadGjenstand(object);
        return;
    }
    // -1 matches no object, so the object datasets open empty.
    LoadGjenstand(-1);
}

void TEtnoMottaksviewer::LoadGjenstand(qint64 gjenstandId)
{
    NAX_ASSERT(m_setUp);
    // Set first, even when it is -1, since the handlers read it.
    m_hendInfo->SetGjenstandID(QString::number(gjenstandId));
    const QList<TOracleDataSet*> object{dset_gjenstand,        dset_aksesjon,         dset_dokumentasjonGjstand,
                                        dset_tilvekstdato,     dset_magasinforvalter, dset_maal,
                                        dset_gjbeskr,          dset_konserveringshendelse, dset_behandling,
                                        dset_konservatoraktor, dset_tilstandsbeskr,   dset_tilstandskodeKomm,
                                        dset_tilstandaktor,    dset_samlingsansVurdering};
    {
        const TOracleControlsHold hold(object);
        // Every object dataset is closed first, so none opens against the previous object.
        for (TOracleDataSet* dataSet : object)
            dataSet->Close();
        dset_gjenstand->SetVariable(QStringLiteral("id"), gjenstandId);
        dset_gjenstand->Open();
        // The object row's event pointers go into m_hendInfo; an empty pointer becomes "-1".
        m_hendInfo->SetMuseumsnrHID(TextOr(dset_gjenstand, QStringLiteral("museumsnr_hid"), kIngenHendelse));
        m_hendInfo->SetBehandlingHID(TextOr(dset_gjenstand, QStringLiteral("behandling_hid"), kIngenHendelse));
        m_hendInfo->SetTotalvurderingHID(TextOr(dset_gjenstand, QStringLiteral("totalvurderings_hid"), kIngenHendelse));
        // Has no master, so it is bound here to the total-assessment HID. "-1" becomes -1, which
        // matches no row.
        dset_samlingsansVurdering->SetVariable(QStringLiteral("hid"), m_hendInfo->GetTotalvurderingHID().toLongLong());
        // The details of the object row, then theirs: two round trips.
        TOracleDataSet::OpenTogether(std::vector<TOracleDataSet*>{
            dset_aksesjon, dset_dokumentasjonGjstand, dset_maal, dset_gjbeskr, dset_konserveringshendelse, dset_behandling,
            dset_tilstandsbeskr, dset_tilstandskodeKomm, dset_samlingsansVurdering});
        TOracleDataSet::OpenTogether(
            std::vector<TOracleDataSet*>{dset_tilvekstdato, dset_magasinforvalter, dset_konservatoraktor, dset_tilstandaktor});
        // Read only after the first round has opened these rows; "-1" when a row is missing.
        m_hendInfo->SetAksesjonsnrHID(TextOr(dset_aksesjon, QStringLiteral("hid"), kIngenHendelse));
        m_hendInfo->SetTilstandskommentarHID(TextOr(dset_tilstandskodeKomm, QStringLiteral("hid"), kIngenHendelse));
    }
    // The storage tree is rebuilt only when it has lost its root.
    if (m_magasinTreeview && !m_magasinTreeview->GetRootNode())
        InitMagasinTree();
    UpdateEditState();
    const QString vurdering = Gjenstandsfelt(QStringLiteral("vurdering"));
    // The museum-number fields open only when the object has a total assessment whose vurdering is
    // "tilvekst".
    setMnrfieldWhite(m_hendInfo->GetTotalvurderingHID() != kIngenHendelse && vurdering == QLatin1String("tilvekst"));
    // With no object row the controllers get 0; otherwise they get the id and the object's edit
    // flag.
    m_kontrollere->SetGjenstandID(NaxHasRow(dset_gjenstand) ? int(gjenstandId) : 0, m_gjenstandEditable);
}

void TEtnoMottaksviewer::TreeClick()
{
    // Ignored when there is no tree, before setup, or while the viewer itself moves the focus.
    const INaxTreeNodePtr node = m_treeview && m_setUp && !m_loadingTree ? m_treeview->GetFocusedNode() : nullptr;
    if (!node)
        return;
    // Only an object node names an object: the accession's nodes carry its HID.
    const bool object = node->GetNodeType() && node->GetNodeType()->GetName() == kGjenstandsnode;
    if (object) {
        bool ok = false;
        // An object node's id must be a whole number: "12a", for example, throws instead of
        // loading.
        const qint64 id = node->GetID().toLongLong(&ok);
        if (!ok)
            throw Exception(QStringLiteral("«%1» er ikke et gyldig heltall").arg(node->GetID()));
        LoadGjenstand(id);
    } else
        LoadGjenstand(-1);
}

void TEtnoMottaksviewer::UpdateEditState()
{
    NAX_ASSERT(m_kontrollere);
    // The accession is editable only with the editing right, a shown accession and the close box
    // unchecked. The object also needs an object id in its field.
    m_mottakEditable = m_editRight && !GetCurrentID().isEmpty() && !cbAvsluttMottak->isChecked();
    m_gjenstandEditable = m_mottakEditable && !edGjenstandid->text().isEmpty();
    SetMottakReadOnly(!m_mottakEditable);
    SetGjenstandReadOnly(!m_gjenstandEditable);
    EnableGjenstandButtons(m_gjenstandEditable);
    m_kontrollere->SetEditable(m_gjenstandEditable);
    // A new object needs an editable accession whose HID is shown.
    ActionNyGjenstand->setEnabled(m_mottakEditable && !dbe_hid->text().isEmpty());
}

void TEtnoMottaksviewer::SetMottakReadOnly(bool readOnly)
{
    for (TOracleDataSet* dataSet : {OracleDataSet, dset_depp, dset_laant, dset_org, dset_hasnote, dset_time, dset_person,
                                    dset_mottaker, dset_avsluttmottak, dset_dokument})
        dataSet->SetReadOnly(readOnly);
    // The case number also stays read-only when no dataset is bound to it.
    edSaksnr->setReadOnly(readOnly || !m_saksnrDataset);
    // A reception has no number and no depositing organisation.
    dset_org->SetReadOnly(readOnly || !m_nrDataset);
    edNr->setReadOnly(readOnly || !m_nrDataset);
    edOrganisasjon->setReadOnly(readOnly || !m_nrDataset);
    // The accession's navigators follow the same flag.
    for (QWidget* widget : std::initializer_list<QWidget*>{navInnlevertAv, navMottaker, navTid, navDokument})
        widget->setEnabled(!readOnly);
}

void TEtnoMottaksviewer::SetGjenstandReadOnly(bool readOnly)
{
    for (TOracleDataSet* dataSet : {dset_gjenstand, dset_aksesjon, dset_tilvekstdato, dset_magasinforvalter,
                                    dset_samlingsansVurdering, dset_dokumentasjonGjstand})
        dataSet->SetReadOnly(readOnly);
    if (m_kontrollere)
        m_kontrollere->SetEditable(!readOnly);
    // A read-only field gets the button colour as its base; a writable field gets the default
    // palette back.
    for (QLineEdit* edit : {edMottaksdato, edMagasinforvalter}) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, readOnly ? palette.color(QPalette::Button) : palette.color(QPalette::Window).lighter(200));
        edit->setPalette(readOnly ? palette : QPalette());
    }
    // The object's navigators follow the same flag.
    for (QWidget* widget : std::initializer_list<QWidget*>{navTilstandsbeskr, navBehandling, navDokumentGjstand})
        widget->setEnabled(!readOnly);
}

void TEtnoMottaksviewer::EnableGjenstandButtons(bool enable)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{tb_lagregjenstand, tb_angregjenstand, tbUtenAksjon})
        widget->setEnabled(enable);
    // The storage and label buttons also require the editing right.
    const bool storage = enable && m_editRight;
    for (QWidget* widget : std::initializer_list<QWidget*>{btnSkrivStrekkodeSted, btnSkrivStrekkodeGjenstand, btnPlasser,
                                                           btnOpprettBokser})
        widget->setEnabled(storage);
}

void TEtnoMottaksviewer::SetDepLaanEditable(bool editable)
{
    // These fields never stay read-only here. When not editable they only lose focus and take the
    // button colour.
    for (QLineEdit* edit : {edNr, edOrganisasjon}) {
        edit->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
        QPalette palette;
        if (!editable)
            palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        edit->setPalette(palette);
    }
}

void TEtnoMottaksviewer::setMnrfieldWhite(bool white)
{
    // "White" opens the fields. Even then they stay read-only unless the object is editable, and
    // the flag is kept for HoldMnrReadOnly.
    for (QLineEdit* edit : {edUnr, edMuseumsnr, edSamlingsansvarlig}) {
        edit->setReadOnly(!white || !m_gjenstandEditable);
        edit->setFocusPolicy(white ? Qt::StrongFocus : Qt::NoFocus);
        QPalette palette;
        if (!white)
            palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        edit->setPalette(palette);
    }
    m_mnrApen = white;
}

void TEtnoMottaksviewer::HoldMnrReadOnly()
{
    // The object row's links make their fields writable with the row: the museum number
    // stays closed unless the further fate is "tilvekst".
    for (QLineEdit* edit : {edUnr, edMuseumsnr})
        edit->setReadOnly(!m_mnrApen || !m_gjenstandEditable);
}

TOracleDataSet* TEtnoMottaksviewer::SaksnrDataset() const
{
    // Null when no case number is bound.
    return m_saksnrDataset;
}

TOracleDataSet* TEtnoMottaksviewer::NrDataset() const
{
    // Null for a reception, which has no number.
    return m_nrDataset;
}

void TEtnoMottaksviewer::BindSaksnr(TOracleDataSet* dataSet, const QString& field)
{
    // The old link is dropped and the field cleared before any rebinding. A null dataset leaves
    // the field unbound.
    delete m_saksnrLink;
    m_saksnrLink = nullptr;
    m_saksnrDataset = dataSet;
    edSaksnr->clear();
    if (dataSet)
        m_saksnrLink = new TOracleLineEditLink(edSaksnr, dataSet, field);
}

void TEtnoMottaksviewer::BindNr(TOracleDataSet* dataSet, const QString& field)
{
    delete m_nrLink;
    m_nrLink = nullptr;
    m_nrDataset = dataSet;
    edNr->clear();
    if (!dataSet)
        return;
    // The number and the case number go to the event row through the deposit's or the
    // loan's handler when the number is typed.
    TOracleFieldHooks hooks;
    // The dataset picks the handler: a number typed for a deposit validates through m_deponering,
    // any other through m_laan.
    hooks.SetOnValidate([this, dataSet](TOracleFieldValidation& validation) {
        TViewerHandler::PostOnValidate(dataSet == dset_depp ? m_deponering : m_laan, dataSet)(validation);
    });
    m_nrLink = new TOracleLineEditLink(edNr, dataSet, field, hooks);
}

// The workflows ------------------------------------------------------------------------------

void TEtnoMottaksviewer::NyInnkomst(int tag)
{
    // The type is worked out before the checks.
    const QString type = NyHendelsestype(kNyeInnkomster, tag);
    if (!m_editRight || !m_setUp)
        return;
    // The shown accession is cleared first, so the current id is empty when ShowObject runs.
    ClearObject(false);
    const QString hid = QString::number(m_laghendelser->NY_FORVALTNINGSHENDELSE(type).toLongLong());
    // The current id is empty now: showing the new accession asks nothing.
    ShowObject(hid, nullptr);
    // Tag 1 puts the cursor in the case number; every other tag puts it in the number.
    if (tag == 1)
        edSaksnr->setFocus();
    else
        edNr->setFocus();
}

void TEtnoMottaksviewer::NyGjenstand()
{
    // A new object needs an editable, shown accession.
    if (!m_mottakEditable || GetCurrentID().isEmpty())
        return;
    // A pending edit of the accession is posted before the object is closed.
    if (NaxEditing(OracleDataSet))
        OracleDataSet->Post();
    // Taken before CloseObject clears what is shown.
    const QString innkomst = m_hendInfo->GetInnkomstHID();
    // The question before the object shown until now: "&Avbryt" stops here.
    CloseObject(true);
    ShowObject(innkomst, nullptr);

    // Binding -1 opens an empty set. The Insert and Post that follow take a new id from
    // OBJECT_SEQ.
    Reopen(dset_gjenstand, QStringLiteral("id"), -1);
    dset_gjenstand->SetReadOnly(false);
    dset_gjenstand->Insert();
    dset_gjenstand->Post();
    const QVariant objekt = dset_gjenstand->FieldByName(QStringLiteral("GJENSTANDID"))->Value();
    m_hendInfo->SetGjenstandID(objekt.toString());
    const QString type = Innkomsttype();
    const QVariant hid = innkomst.toLongLong();

    // The package calls tie the new object to the accession, create its accession-number event and
    // link the two. They also put the default actor and time on that event, in role 177, the role
    // dset_magasinforvalter reads.
    m_laghendelser->NYGJENSTANDTILHENDELSE(objekt, hid, 58, QStringLiteral("gjenstandens_innkomst"));
    const QString aksesjonsnr = m_laghendelser->NYIDENTIFYASSIGNMENT(QString(), QStringLiteral("identifyassignment"),
                                                                    QStringLiteral("tilvekstnr"))
                                    .toString();
    m_hendInfo->SetAksesjonsnrHID(aksesjonsnr);
    NAX_ASSERT(m_kontrollere->OverordnetHID.toLongLong() == hid.toLongLong());
    m_laghendelser->KNYTTAKSESJONTILGJENSTAND(objekt, QVariant(), aksesjonsnr.toLongLong(), m_kontrollere->OverordnetHID);
    m_laghendelser->LEGGTILDEFAULTAKTOROGTID(aksesjonsnr.toLongLong(), 177);
    // A deposit or a loan also links the object to that event and sets its pointer column.
    if (type == kDeponering) {
        m_laghendelser->NYGJENSTANDTILHENDELSE(objekt, hid, 46, QStringLiteral("gjenstandens_deponering"));
        m_laghendelser->UPDATEDIVKOLONNEIGJSTAND(QStringLiteral("deponerings_hid"), objekt, innkomst);
        m_laghendelser->UPDATEDEPTILGJSTAND(objekt, hid);
    } else if (type == kLaan) {
        m_laghendelser->NYGJENSTANDTILHENDELSE(objekt, hid, 185, QString());
        m_laghendelser->UPDATEDIVKOLONNEIGJSTAND(QStringLiteral("laane_hid"), objekt, innkomst);
        m_laghendelser->UPDATELAANTILGJSTAND(objekt, hid);
    }
    // The new object's current place is the accession and the reception desk.
    m_laghendelser->UPDATEDIVKOLONNEIGJSTAND(QStringLiteral("currentplace_hid"), objekt, innkomst);
    m_laghendelser->UPDATEDIVKOLONNEIGJSTAND(QStringLiteral("currentplace"), objekt, kMottaksdesken);
    // Everything the calls above wrote is read back.
    LoadGjenstand(objekt.toLongLong());

    // Today and the user as storage manager, posted through their handlers, unless the
    // server's defaults of the accession number show them already.
    for (TOracleDataSet* dataSet : {dset_tilvekstdato, dset_magasinforvalter})
        dataSet->SetReadOnly(false);
    // Today's date is filled in only when the server's defaults left no date row.
    if (dset_tilvekstdato->IsEmpty()) {
        dset_tilvekstdato->Insert();
        dset_tilvekstdato->FieldByName(QStringLiteral("date_start"))->SetValue(QDate::currentDate());
        // Posted through the date's handler, not straight to the table.
        TViewerHandler::Post(*m_tilvekstdato, dset_tilvekstdato);
    }
    // The logged-on person is added only when the server's defaults left no manager.
    if (dset_magasinforvalter->IsEmpty()) {
        dset_magasinforvalter->Insert();
        dset_magasinforvalter->FieldByName(QStringLiteral("navn"))->SetAsString(m_personNavn);
        dset_magasinforvalter->FieldByName(QStringLiteral("aktorid"))->SetValue(m_personAktorId);
        TViewerHandler::Post(*m_magasinforvalter, dset_magasinforvalter);
    }
    UpdateEditState();
    // UpdateEditState may have made these two writable; the date and the manager are read-only
    // again afterwards in every case.
    for (TOracleDataSet* dataSet : {dset_tilvekstdato, dset_magasinforvalter})
        dataSet->SetReadOnly(true);
    edMottaksnr->setFocus();
    // The manager shown came from the defaults, not from a look-up.
    m_hendInfo->SetMagasinforvalterEndret(false);
    m_actions->Update();
}

void TEtnoMottaksviewer::LagreGjenstand()
{
    // The object row is posted through the accession-number handler. The purpose and condition
    // rows are posted only if they are being edited, and then everything is committed.
    TViewerHandler::Post(*m_aksesjonsnr, dset_gjenstand);
    for (TOracleDataSet* dataSet : {dset_maal, dset_tilstandskodeKomm})
        if (NaxEditing(dataSet))
            dataSet->Post();
    CommitChanges();
}

void TEtnoMottaksviewer::BeforeCommit()
{
    // The package routine runs only when an object is shown (id > 0) and the package object
    // exists.
    const qint64 objekt = NaxIdOf(ObjektId());
    if (objekt > 0 && m_laghendelser)
        m_laghendelser->KOPIERAKSESJONTIDOGAKTOR(objekt);
}

void TEtnoMottaksviewer::AngreGjenstand()
{
    // Both ids are taken before CloseObject(false) throws away the pending changes and what is
    // shown.
    const qint64 objekt = NaxIdOf(m_hendInfo->GetGjenstandID());
    const QString innkomst = m_hendInfo->GetInnkomstHID();
    CloseObject(false);
    // Everything pending was rolled back: the accession is shown as stored too.
    ShowObject(innkomst, nullptr);
    LoadGjenstand(objekt);
    edMottaksnr->setFocus();
    m_hendInfo->SetMagasinforvalterEndret(false);
}

void TEtnoMottaksviewer::AvsluttMottak()
{
    // Everything is closed to editing regardless of the edit flags; the flags themselves are not
    // changed.
    SetMottakReadOnly(true);
    SetGjenstandReadOnly(true);
    EnableGjenstandButtons(false);
    ActionNyGjenstand->setEnabled(false);
}

bool TEtnoMottaksviewer::SlettEnabled() const
{
    // Deletion needs the right, an accession row, and that row not being read-only.
    return m_editRight && NaxHasRow(OracleDataSet) && !OracleDataSet->ReadOnly();
}

void TEtnoMottaksviewer::SlettInnkomst()
{
    // Nothing is deleted unless the user confirms.
    if (!SlettEnabled() || !TNaxEtnoDatabaseActions::ConfirmSlett())
        return;
    OracleDataSet->Delete();
}

void TEtnoMottaksviewer::OnViewerBecomesInvisible(bool& allow)
{
    TNaxCommonBasicObjectViewer::OnViewerBecomesInvisible(allow);
    // The question about saving comes only when the base class lets the viewer hide.
    if (allow)
        SaveChangesQuery();
}

// Look-ups --------------------------------------------------------------------------------

void TEtnoMottaksviewer::Lookup(TOracleDataSet* dataSet, const QString& field, const QString& hidField, const QString& hid,
                                const QString& text, IDatasethandling& handler)
{
    // Read-only or closed datasets are skipped.
    if (dataSet->ReadOnly() || !dataSet->Active())
        return;
    // True when this call starts the edit itself; that decides how a cancel is undone.
    const bool opened = !NaxEditing(dataSet);
    if (opened) {
        // An empty dataset gets a new row; otherwise the current row is edited.
        if (dataSet->IsEmpty())
            dataSet->Append();
        else
            dataSet->Edit();
    }
    // What the look-up writes into a row the user had open already, to be put back when the
    // box is cancelled.
    TOracleField* lookupField = dataSet->FieldByName(field);
    TOracleField* hidTarget = hidField.isEmpty() ? nullptr : dataSet->FindField(hidField);
    const QVariant lookupBefore = lookupField->Value();
    const QVariant hidBefore = hidTarget ? hidTarget->Value() : QVariant();
    // The HID field is filled only when it is empty and a HID was given.
    if (hidTarget && hidTarget->IsNull() && !hid.isEmpty())
        hidTarget->SetValue(hid.toLongLong());
    // The typed text goes into the field before the handler's box opens.
    lookupField->SetAsString(text);
    try {
        TViewerHandler::ButtonClick(handler, dataSet);
    } catch (const EAbort&) {
        // A cancelled box changes nothing: neither a row of its own nor the search text stays.
        if (opened)
            dataSet->Cancel();
        else {
            lookupField->SetValue(lookupBefore);
            if (hidTarget)
                hidTarget->SetValue(hidBefore);
        }
        // Rethrown, so the caller stops as well.
        throw;
    }
}

void TEtnoMottaksviewer::InnkomstaktorLookup(TOracleDataSet* dataSet, const QString& field, IDatasethandling& handler,
                                             const QString& text)
{
    // The HID field gets the accession id.
    Lookup(dataSet, field, QStringLiteral("hid"), GetCurrentID(), text, handler);
    // Nothing is refreshed while the row is still being edited.
    if (!dataSet->Active() || NaxEditing(dataSet))
        return;
    // The dataset is read again as the server links the actor, on the row of the actor picked.
    const QVariant aktor = NaxHasRow(dataSet) ? dataSet->FieldByName(QStringLiteral("aktorid"))->Value() : QVariant();
    dataSet->Refresh();
    if (!aktor.isNull())
        (void)dataSet->Locate(QStringLiteral("aktorid"), aktor);
}

void TEtnoMottaksviewer::PickKnownDeliverer()
{
    // Only a row being inserted is checked.
    if (dset_person->State() != dsInsert)
        return;
    TOracleField* aktor = dset_person->FieldByName(QStringLiteral("aktorid"));
    const QString navn = dset_person->FieldByName(QStringLiteral("navn"))->AsString();
    // Nothing is asked when an actor is already set, when the name is blank, or when no person has
    // exactly that name.
    if (!aktor->IsNull() || navn.trimmed().isEmpty()
        || GetDBServices()->SelectInteger(QStringLiteral("select count(*) from person where navn = :navn"),
                                          {{QStringLiteral("navn"), navn}}, 0)
               == 0)
        return;
    // The persons of the name with their addresses, told apart by the user; the id stays hidden.
    TsearchboxHandler box(dset_person, QStringLiteral("Navn"), QStringLiteral("navn"), QStringLiteral("aktorid"),
                          QStringLiteral("aktorid"), QStringLiteral("Innlevert av"), true);
    box.addHeaderFields(QStringLiteral("Adresse"), QStringLiteral("adresse"));
    box.addHeaderFields(QStringLiteral("Telefon"), QStringLiteral("telefon"));
    box.Button()->SetHint(QStringLiteral("Registrer en ny person med navnet slik det er skrevet"));
    TNaxSearchDialog& dialog = *box.getsearchbox();
    dialog.SetSearchText(navn);
    // A single namesake is asked about too: the deliverer may be another person of the name.
    dialog.SetAutoReturn(false);
    // The box comes as the user leaves the row, often to type the next one: keys typed on
    // go into its search text, and Enter searches, so that only a row the user chooses is
    // picked.
    dialog.FocusedField = ffSearchText;
    // The query matches names with like on the search text, turned into a literal by
    // NaxTextLiteral.
    dialog.OnQueryRequest = [](QString& searchText, QString& sql) {
        sql = QStringLiteral("select navn,adresse,telefon,aktorid from person where navn like ") + NaxTextLiteral(searchText)
            + QStringLiteral(" order by navn,adresse");
    };
    bool nyPerson = false;
    // The custom button closes the box as a cancel but sets the flag, so the row keeps no actor
    // and nothing is aborted.
    dialog.OnCustomButtonClick = [&nyPerson](TNaxSearchDialog*, TNaxSearchDialogCustomButton*, TNaxSearchDialogAction& action) {
        nyPerson = true;
        action = sdaCloseCancel;
    };
    // A chosen row sets the actor id. A plain cancel aborts the operation.
    if (dialog.Execute())
        aktor->SetValue(dialog.GetValue(QStringLiteral("aktorid")));
    else if (!nyPerson)
        RaiseOperationAborted();
}

void TEtnoMottaksviewer::MottakerLookup(const QString& text)
{
    InnkomstaktorLookup(dset_mottaker, QStringLiteral("navn"), *m_mottaker, text);
}

void TEtnoMottaksviewer::OrgLookup(const QString& text)
{
    InnkomstaktorLookup(dset_org, QStringLiteral("orgnavn"), *m_depfraOrg, text);
}

void TEtnoMottaksviewer::MagasinforvalterLookup(const QString& text)
{
    // A storage manager needs an accession-number event.
    if (m_hendInfo->GetAksesjonsnrHID() == kIngenHendelse) {
        ShowMessage(QStringLiteral("Du må fylle ut mottaksnr først."));
        edMottaksnr->setFocus();
        return;
    }
    // Marked as changed only when a manager row already exists.
    m_hendInfo->SetMagasinforvalterEndret(NaxHasRow(dset_magasinforvalter));
    Lookup(dset_magasinforvalter, QStringLiteral("navn"), {}, {}, text, *m_magasinforvalter);
}

QString TEtnoMottaksviewer::GruppeHID(const TOracleDataSet* hendelse, void (IHendInfo::*setHid)(const QString&))
{
    // The event row's HID, or "-1" when it has no row, is stored through the given setter and
    // returned.
    const QString hid = TextOr(hendelse, QStringLiteral("hid"), kIngenHendelse);
    (m_hendInfo.get()->*setHid)(hid);
    return hid;
}

void TEtnoMottaksviewer::TilstandsbeskrLookup(const QString& text)
{
    // The HID is stored even when it is "-1".
    GruppeHID(dset_tilstandskodeKomm, &IHendInfo::SetTilstandskommentarHID);
    Lookup(dset_tilstandsbeskr, QStringLiteral("tilstandsbeskrivelse"), {}, {}, text, *m_tilstandsbeskr);
}

void TEtnoMottaksviewer::TilstandsaktorLookup(const QString& text)
{
    // The actor is looked up only when the condition event exists.
    if (GruppeHID(dset_tilstandskodeKomm, &IHendInfo::SetTilstandskommentarHID) != kIngenHendelse)
        Lookup(dset_tilstandaktor, QStringLiteral("navn"), {}, {}, text, *m_tilstandsaktor);
}

void TEtnoMottaksviewer::BehandlingLookup(const QString& text)
{
    // The HID is stored even when it is "-1".
    GruppeHID(dset_konserveringshendelse, &IHendInfo::SetBehandlingHID);
    Lookup(dset_behandling, QStringLiteral("behandling"), {}, {}, text, *m_konservering);
}

void TEtnoMottaksviewer::KonservatorLookup(const QString& text)
{
    // Only when the conservation event exists; the object row is read again after the look-up.
    if (GruppeHID(dset_konserveringshendelse, &IHendInfo::SetBehandlingHID) != kIngenHendelse) {
        Lookup(dset_konservatoraktor, QStringLiteral("navn"), {}, {}, text, *m_konservator);
        dset_gjenstand->RefreshRecord();
    }
}

void TEtnoMottaksviewer::SamlingsansLookup(const QString& text)
{
    Lookup(dset_samlingsansVurdering, QStringLiteral("navn"), {}, {}, text, *m_samlingsans);
}

// The storage page ------------------------------------------------------------------------

void TEtnoMottaksviewer::InitMagasinTree()
{
    const std::shared_ptr<INaxTreeViewSystem> system = GetNaxTreeViewSystem();
    NAX_ASSERT(system && m_magasinTreeview);
    INaxTreeNodeType* rootType = system->FindNodeTypeByName(kMagasinrot, false);
    // A missing root node type is an error.
    if (!rootType)
        throw Exception(QStringLiteral("Intern feil, klarte ikke finne rotnode for magasintreet"));
    m_magasinTreeview->SetRootNodeType(rootType);
}

void TEtnoMottaksviewer::PlasserGjenstand()
{
    // Needs the right and a storage tree.
    if (!m_editRight || !m_magasinTreeview)
        return;
    const INaxTreeNodePtr node = m_magasinTreeview->GetSelectedNode();
    if (!node)
        throw Exception(QStringLiteral("Ingen stedsnode valgt"));
    // An object under a place stands for its place.
    const bool objekt = node->GetNodeType() && node->GetNodeType()->GetName() == kGjenstandsnode && node->GetParent();
    const QVariant sted = (objekt ? node->GetParent()->GetID() : node->GetID()).toLongLong();
    // The old current-place HID goes to the package, or null when there is none.
    const QString gammel = Gjenstandsfelt(QStringLiteral("currentplace_hid"));
    const QVariant plassering = m_laghendelser->KNYTTGJENSTANDTILMAGASIN(
        ObjektId().toLongLong(), gammel.isEmpty() ? QVariant() : QVariant(gammel.toLongLong()), sted);
    m_hendInfo->SetCurrentplaceHID(plassering.toString());
    // Marked unsaved, so that LoadObject rebuilds the tree if the placement is taken back.
    m_plasseringUlagret = true;
    // The tree is rebuilt, then the new place is marked.
    InitMagasinTree();
    MarkerMagasinSted(*m_magasinTreeview, MagasinStedNode(*m_magasinTreeview, *m_gyldigrevitapakke, sted.toLongLong(), false),
                      true);
    ShowMessage(QStringLiteral("Gjenstanden er nå knyttet til magasinet"));
}

void TEtnoMottaksviewer::VisPlassering()
{
    if (!m_magasinTreeview || !m_laghendelser)
        return;
    const QVariant found = m_laghendelser->FINNSTEDFORGJENSTAND(NaxIdOf(ObjektId()));
    // A null or non-positive place counts as no placement and throws.
    const qint64 sted = found.isNull() ? 0 : found.toLongLong();
    if (sted <= 0)
        throw Exception(QStringLiteral("Det synes ikke som om denne gjenstanden har noen plassering i magasinet"));
    MarkerMagasinSted(*m_magasinTreeview, MagasinStedNode(*m_magasinTreeview, *m_gyldigrevitapakke, sted, true), false);
}

void TEtnoMottaksviewer::FullEkspandering()
{
    EkspanderAlt(m_magasinTreeview.get());
}

void TEtnoMottaksviewer::OpprettBokser()
{
    if (!m_editRight)
        return;
    // The box dialog needs the Oracle-specific services; the cast result is asserted.
    const auto services = std::dynamic_pointer_cast<INaxOracleDOADBServices>(GetDBServices());
    NAX_ASSERT(services);
    Tfrm_lagBokser dialog(this, services);
    // The callbacks commit, find the reception desk's place id (-1 when there is none), and read a
    // place node again.
    VisBoksDialog(
        dialog, [this] { CommitChanges(); },
        [services] {
            return services->SelectInteger(QStringLiteral("select stedid from sted where stedtekst = :stedtekst"),
                                           {{QStringLiteral("stedtekst"), kMottaksdesken}}, -1);
        },
        [this](qint64 sted) { LesMagasinStedPaaNytt(*m_magasinTreeview, *m_gyldigrevitapakke, sted); });
}

void TEtnoMottaksviewer::PrintLabel(const QVariant& id)
{
    NAX_ASSERT(m_laghendelser);
    TNaxStrekkodeRutiner<TLaghendelser> rutiner(*m_laghendelser);
    // Printing is given both the commit and the check for unsaved changes.
    SkrivStrekkode(rutiner, id, [this] { CommitChanges(); }, [this] { return HasUnsavedChanges(); }, m_printer,
                   TNaxDataMaxPrinter::ConfiguredPrinter());
}

void TEtnoMottaksviewer::SkrivStedStrekkode()
{
    if (!m_editRight)
        return;
    NAX_ASSERT(m_magasinTreeview);
    // The selected storage node's id is printed.
    PrintLabel(StrekkodeNodeId(m_magasinTreeview->GetSelectedNode().get()));
}

void TEtnoMottaksviewer::SkrivGjenstandStrekkode()
{
    // Needs the right and a shown object.
    if (!m_editRight || ObjektId().isEmpty())
        return;
    PrintLabel(ObjektId().toLongLong());
}

namespace {

// Registers the viewer under its class name when the package's statics are initialised.
[[maybe_unused]] const bool registered = NAXP_InitEtnoMottakPackage::PackageInit().RegisterViewer<TEtnoMottaksviewer>(
    QStringLiteral("TEtnoMottaksviewer"));

} // namespace
