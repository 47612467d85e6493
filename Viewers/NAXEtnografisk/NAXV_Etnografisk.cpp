/*
 * Shows one ethnographic object for storage revision: datasets grouped by versioned event
 * (classification, measurements, condition, treatment, materials) are rebound to the newest event
 * of each group whenever an object is loaded, and a group is editable only while its event is open
 * and the user holds the editing role. InitViewer must run first: it reads that role, creates the
 * database packages and photo frames and opens the fixed datasets. LoadObject then finds the
 * current classification through a storage helper it makes on first use, and calls BindDatasets.
 * The New*Version methods check through RequireUnchanged that nobody else added an event since the
 * load, close or hide the old event, make a new one and rebind that group. Place and people-group
 * rows sit in in-memory tables whose two mark columns write roles at once, and the package-wide
 * operations reach each window's own viewer through TVinduetsOperasjon.
 */
#include "NAXV_Etnografisk.h"

#include "F_ImageViewer.h"
#include "Fra_MetaTreeview.h"
#include "Fra_MediaGruppeEnhet.h"
#include "Fra_MiniBilde.h"
#include "NAXE_Bokser.h"
#include "NAXE_EtnoCRMTreeview.h"
#include "NAXE_GjenstandPackage.h"
#include "NAXE_Gyldigrevitapakke.h"
#include "NAXE_HendelsesKontroller.h"
#include "NAXE_Laghendelser.h"
#include "NAXE_MuseumPackages.h"
#include "NAXE_Objektlaas.h"
#include "NAXE_RedigerMnr.h"
#include "NAXE_SlaaSammen.h"
#include "NAXE_Strekkode.h"
#include "NAXE_ViewerKommandoer.h"
#include "NAXP_InitNAXEtnografisk.h"
#include "NAXV_AvsluttRevisjon.h"
#include "NAXV_Magasinhaandtering.h"
#include "NAXV_Magasintre.h"
#include "NAXV_MinneTabell.h"
#include "NAXV_TagMeny.h"
#include "NAX_DBServices.h"
#include "NAX_FotoPakkeWrapper.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_PhotoUploader.h"
#include "NAX_SearchDialog.h"
#include "NAX_TableObjects.h"
#include "NAX_Treeview.h"
#include "NaxException.h"
#include "OracleControlsHold.h"
#include "OracleDataSet.h"
#include "OracleNavigator.h"
#include "Gui/MessageDlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

// InitViewer checks this role once to set m_editRight. Without it, the write actions stay disabled
// and SetGroupReadOnly locks every group whatever its event state.
const QString kRedigeringsrolle = QStringLiteral("naxr_etnografisk_rediger");

// The groups that are versioned, each with events of its own type.
constexpr TNAXEtnografisk::TGruppe kVersjonsgrupper[] = {
    TNAXEtnografisk::TGruppe::Klassifisering, TNAXEtnografisk::TGruppe::Maal, TNAXEtnografisk::TGruppe::Tilstand,
    TNAXEtnografisk::TGruppe::Behandling, TNAXEtnografisk::TGruppe::Materialer};

// -2: not read yet in this process.
qint64 g_revisionContainerHID = -2;

// A null value reads as 0, which CheckAndHide treats as "no previous event" and skips.
qint64 Number(const QVariant& value)
{
    return value.isNull() ? 0 : value.toLongLong();
}

// Whether the user has typed into the line edit that holds the focus here, and not yet
// left it: a grid's cell editor writes what was typed only then.
bool TypingIn(const QWidget& viewer)
{
    const auto* edit = qobject_cast<const QLineEdit*>(QApplication::focusWidget());
    // The isAncestorOf test limits this to editors inside this viewer, so typing in another window
    // does not hold back a photograph.
    return edit && edit->isModified() && viewer.isAncestorOf(edit);
}

// The viewer as the photo frames see it. Their refresh comes after photographs were linked
// on a session of their own, while the user may have unsaved changes here: it shows the
// object again through the save question ("Oppfrisk"), where the viewer's own
// RefreshObject (after a lost connection) discards them. A photograph that the studio sends
// while the user works here waits for that work (see ShowPhotographTakenIn).
class TFotoVert : public INaxPhotoUploading_ExternalObjectViewer {
public:
    // Held by reference. The viewer makes it in InitViewer and keeps it in m_photoHost, which both
    // photo frames are given.
    explicit TFotoVert(TNAXEtnografisk& viewer) : m_viewer(viewer) {}
    void RefreshObject() override { m_viewer.ac_RefreshObjekt->trigger(); }
    void RefreshAfterTakeIn() override { m_viewer.ShowPhotographTakenIn(); }
    bool HasObject() override { return !m_viewer.GetCurrentID().isEmpty(); }
    QString GetObjectID() override { return m_viewer.GetCurrentID(); }
    QString ObjectNameForUser() override { return m_viewer.ObjectNameForUser(); }
    // CommitChanges also reloads the object, so the frames see the saved state afterwards.
    void SaveObject() override { m_viewer.CommitChanges(); }

private:
    TNAXEtnografisk& m_viewer;
};

// An operation of the search rows of the revision view, bound once for the program with the
// package's registrations: it runs with the viewer of the window it runs in, through that
// viewer's own handler, so that no binding outlives a viewer and each window's operations
// reach its own viewer.
class TVinduetsOperasjon final : public TNaxOperationBase {
public:
    // The kind selects which of the viewer's lazily made handlers Operation returns.
    explicit TVinduetsOperasjon(TNAXEtnografisk::TOperasjon which) : m_which(which) {}

    void Execute(INaxOperationArguments& arguments) override
    {
        QWidget* window = arguments.GetWindow();
        // findChild searches every descendant of the window. A window without a revision viewer
        // gets the error below instead of a null call.
        TNAXEtnografisk* viewer = window ? window->findChild<TNAXEtnografisk*>() : nullptr;
        if (!viewer)
            throw Exception(QStringLiteral("Operasjonen kan bare utføres fra et søkevindu for magasinrevisjon."));
        viewer->RunOperation(m_which, arguments);
    }

private:
    TNAXEtnografisk::TOperasjon m_which;
};

} // namespace

TNAXEtnografisk::TNAXEtnografisk(QObject* owner, TNAX_MetaController* metaController, int tableId)
    : TNaxCommonBasicObjectViewer(owner, metaController, tableId)
    , m_datasett(new QObject(this))
{
    m_datasett->setObjectName(QStringLiteral("Datasett"));
    LagDatasett();
    // These columns receive the place view through FillTable. ToggleMark reads bruksid and stedid
    // back from the same row to add or remove a place role.
    Stedtabell = new TNaxMinneTabell({{QStringLiteral("owc"), TNaxMinneTabell::ftTekst},
                                      {QStringLiteral("Nasjon"), TNaxMinneTabell::ftTekst},
                                      {QStringLiteral("Region1"), TNaxMinneTabell::ftTekst},
                                      {QStringLiteral("Region2"), TNaxMinneTabell::ftTekst},
                                      {QStringLiteral("feil"), TNaxMinneTabell::ftTekst},
                                      {QStringLiteral("strekkode"), TNaxMinneTabell::ftTekst},
                                      {QStringLiteral("Stedtekst"), TNaxMinneTabell::ftTekst},
                                      {QStringLiteral("HendType"), TNaxMinneTabell::ftTekst},
                                      {QStringLiteral("Stedsrolle"), TNaxMinneTabell::ftTekst},
                                      {QStringLiteral("bruksid"), TNaxMinneTabell::ftTall},
                                      {QStringLiteral("stedid"), TNaxMinneTabell::ftTall}},
                                     this);
    // Same scheme for people groups: ToggleMark reads hid and aktorid back to add or remove an
    // actor role.
    Folkegruppetabell = new TNaxMinneTabell({{QStringLiteral("folkegruppe"), TNaxMinneTabell::ftTekst},
                                             {QStringLiteral("feil"), TNaxMinneTabell::ftTekst},
                                             {QStringLiteral("strekkode"), TNaxMinneTabell::ftTekst},
                                             {QStringLiteral("aktorrolle"), TNaxMinneTabell::ftTekst},
                                             {QStringLiteral("hid"), TNaxMinneTabell::ftTall},
                                             {QStringLiteral("aktorid"), TNaxMinneTabell::ftTall}},
                                            this);
    for (TNaxMinneTabell* table : {Stedtabell, Folkegruppetabell}) {
        // "feil" (wrong) and "strekkode" (barcode) are the two mark columns. ToggleMark refuses to
        // tick one while the other is ticked on the same row.
        table->SetCheckFelt({QStringLiteral("feil"), QStringLiteral("strekkode")});
        table->SetCaption(QStringLiteral("feil"), QStringLiteral("Feil"));
        table->SetCaption(QStringLiteral("strekkode"), QStringLiteral("Strekkode"));
    }
    // ToggleMark's result goes back to the table; it returns false when the other mark of the row
    // is already set.
    Stedtabell->OnCheck = [this](int row, const QString& field, const QString& value) {
        return ToggleMark(Stedtabell, row, field, value, true);
    };
    Folkegruppetabell->OnCheck = [this](int row, const QString& field, const QString& value) {
        return ToggleMark(Folkegruppetabell, row, field, value, false);
    };
    // The screen and references are built after the datasets and tables, which they use.
    LagSkjerm();
    LagReferanser();
}

TNAXEtnografisk::~TNAXEtnografisk()
{
    // The controllers hold the package clients through the bundle: they go first.
    m_kontrollere.reset();
    // The bundle is reset in the body, before the base destructors run, because the packages it
    // was given in InitViewer were made with this viewer as owner.
    m_kobling.reset();
}

TOracleDataSet* TNAXEtnografisk::NyttDatasett(const QString& name, const QStringList& sql)
{
    // Being children of m_datasett, all datasets are found by BindDatasets. The SQL lines are
    // joined with newlines into one statement.
    auto* dataSet = new TOracleDataSet(m_datasett);
    dataSet->setObjectName(name);
    dataSet->SetSQL(sql.join(QLatin1Char('\n')));
    return dataSet;
}

void TNAXEtnografisk::LagDatasett()
{
    // The group datasets bind :id to the object and :hid to the event of their group, so each
    // group shows only its newest version.
    OracleDataSet = NyttDatasett(QStringLiteral("OracleDataSet"),
                                 {"select g.rowid,gjenstandsterm,gjenstandid,g.gjenstandstermid",
                                  "from gjenstand_gjterm g, gjenstandstermer gt", "where gjenstandid=:id",
                                  "and g.hid=:hid", "and g.gjenstandstermid=gt.gjenstandstermid"});
    dset_gjtype = NyttDatasett(QStringLiteral("dset_gjtype"),
                               {"select g.rowid,gjtype,gjenstandid,g.gjtypeid",
                                "from gjenstand_gjenstandstype g, gjenstandstyper gt", "where gjenstandid=:id",
                                "and g.hid=:hid", "and g.gjtypeid=gt.gjtypeid"});
    dset_ocmkode = NyttDatasett(QStringLiteral("dset_ocmkode"),
                                {"select go.rowid,go.gjenstandid,ocmkode,ocmtekst,go.ocmid", "from gjenstand_ocm go, ocm o",
                                 "where go.gjenstandid=:id ", "and go.hid=:hid", "and go.ocmid = o.ocmid"});
    Dset_lengde = NyttDatasett(
        QStringLiteral("Dset_lengde"),
        {QString::fromUtf8("select m.rowid,gjenstandid,lengde,bredde,høyde,tykkelse,stl,stb,sth,stt,diameter,stm,tvm,vekt,"
                           "annetmaal,hid"),
         "from maal m,gjenstand g", "where gjenstandid=:id ", "and maal_hid=:hid", "and maal_hid=m.hid"});
    dset_tilstandskode = NyttDatasett(QStringLiteral("dset_tilstandskode"),
                                      {"select g.rowid, g.tilstandskode, g.tilstandskommentar_hid", "from gjenstand g",
                                       "where g.gjenstandid=:id ", "and g.tilstandskommentar_hid=:hid"});
    dset_tilstandbeskr
        = NyttDatasett(QStringLiteral("dset_tilstandbeskr"),
                       {"select gt.rowid,tilstandsbeskrivelse,gjenstandid,gt.tilstandsbeskrid, hid",
                        "from gjenstand_tilstand gt, tilstandsbeskrivelser tb", "where gjenstandid=:id",
                        "and gt.hid=:hid", "and gt.tilstandsbeskrid=tb.tilstandsbeskrId"});
    dset_behandling = NyttDatasett(QStringLiteral("dset_behandling"),
                                   {"select gb.rowid,behandling,gjenstandid,gb.behandlingid",
                                    "from gjenstand_behandling gb, behandlinger b", "where gjenstandid=:id",
                                    "and gb.hid=:hid", "and gb.behandlingid=b.behandlingid"});
    Dset_visMateriale = NyttDatasett(QStringLiteral("Dset_visMateriale"),
                                     {"select gm.rowid,gm.matrid,gm.hid,materiale,materialtype,materialelement",
                                      "from  materialer m, gjenstand_materiale gm", "where gm.gjenstandid=:id",
                                      "and gm.hid=:hid", "and gm.matrid = m.matrid"});
    // The five closing datasets share this SQL, one per group. Each group's event row is reopened
    // on its own HID; its AVSLUTTET decides the lock, and OldGroupHID reads its HID.
    const QStringList avslutt = {"select rowid, avsluttet,hid", "from hendelser", "where hid=:hid"};
    dset_avsluttmaal = NyttDatasett(QStringLiteral("dset_avsluttmaal"), avslutt);
    dset_avsluttilstand = NyttDatasett(QStringLiteral("dset_avsluttilstand"), avslutt);
    dset_avsluttkons = NyttDatasett(QStringLiteral("dset_avsluttkons"), avslutt);
    dset_avsluttmatr = NyttDatasett(QStringLiteral("dset_avsluttmatr"), avslutt);
    Dset_avsluttet = NyttDatasett(QStringLiteral("Dset_avsluttet"), avslutt);
    Dset_magasinhendelse = NyttDatasett(QStringLiteral("Dset_magasinhendelse"),
                                        {"select rowid,hid, avsluttet", "from hendelser ", "where hid=:hid"});
    Dset_magasinhendelse->SetReadOnly(true);
    dset_hendKommentar
        = NyttDatasett(QStringLiteral("dset_hendKommentar"), {"select rowid,has_note", "from klassifikasjon", "where hid=:hid"});
    dset_oid = NyttDatasett(QStringLiteral("dset_oid"),
                            {"select t1.rowid, t1.gjenstandid", "from gjenstand t1", "where t1.gjenstandid =:ID"});
    dset_oid->SetReadOnly(true);
    dset_gjstandbeskr = NyttDatasett(QStringLiteral("dset_gjstandbeskr"),
                                     {"select a.rowid,a.beskrivelse,a.hid", "from gjenstandsbeskrivelser a,gjenstand ga",
                                      "where ga.gjenstandid =:gjenstandid", "and ga.gjenstandsbeskrivelse_hid=a.hid"});
    // Description and revisers follow dset_oid through gjenstandid. Reopening dset_oid closes
    // them, which is why BindDatasets opens them again.
    dset_gjstandbeskr->SetMaster(dset_oid);
    dset_gjstandbeskr->SetMasterFields(QStringLiteral("gjenstandid"));
    dset_aktorer = NyttDatasett(
        QStringLiteral("dset_aktorer"),
        {"select ha.rowid,t2.navn,ha.aktorid,r.rolle,h.start_dato",
         "from gjenstand_hendelse_rolle gh, hendelser h,person t2, hendelse_aktor_rolle ha, rolle r",
         "where gh.gjenstandid=:gjenstandid", "and h.del_av=:hid", "and gh.hid=h.hid", "and gh.hid=ha.hid",
         "and ha.rolleid=r.rolleid", "and ha.aktorid=t2.aktorid", "order by start_dato desc"});
    dset_aktorer->SetReadOnly(true);
    dset_aktorer->SetMaster(dset_oid);
    dset_aktorer->SetMasterFields(QStringLiteral("gjenstandid"));
    Dset_mnr = NyttDatasett(QStringLiteral("Dset_mnr"),
                            {"select gjenstandid,museumsnr,unr,museumsnr_hid", "from gjenstand", "where gjenstandid=:id"});
    Dset_mnr->SetReadOnly(true);
    // The objects of the shown museum number: its number is bound, so that "%" or "_" in it
    // matches only itself. Each object with the terms of the classification it has now, found
    // as the server finds it for the page "Klassifisering" (a revision keeps the terms of the
    // ones before it, and an older classification hidden since may have the higher event
    // number, which would show a term the object no longer has); an object without one with
    // no term.
    Dset_allegjenstander = NyttDatasett(
        QStringLiteral("Dset_allegjenstander"),
        {"select t.gjenstandid,museumsnr,unr,mediagruppe_enhets_id,gjenstandsterm from gjenstand t",
         "left join gjenstand_gjterm gg on gg.gjenstandid = t.gjenstandid",
         "and gg.hid = gyldigrevitapakke.sisteklassifikasjonhid(t.gjenstandid)",
         "left join gjenstandstermer gt on gt.gjenstandstermid = gg.gjenstandstermid", "where museumsnr = :museumsnr"});
    Dset_allegjenstander->SetReadOnly(true);
    Dset_bruksted = NyttDatasett(QStringLiteral("Dset_bruksted"),
                                 {"select * from v_app_objekt_gyldig_sted t where gjenstandid=:id"});
    Dset_bruksted->SetReadOnly(true);
    Dset_folkegruppebruk = NyttDatasett(QStringLiteral("Dset_folkegruppebruk"),
                                        {"select * from v_app_objekt_gyldig_folk t where gjenstandid=:id"});
    Dset_folkegruppebruk->SetReadOnly(true);

    // The group datasets need both the object and the event; the event rows need only HID, and the
    // object rows need only ID.
    for (TOracleDataSet* dataSet : {OracleDataSet, dset_gjtype, dset_ocmkode, Dset_lengde, dset_tilstandskode,
                                    dset_tilstandbeskr, dset_behandling, Dset_visMateriale}) {
        dataSet->DeclareVariable(QStringLiteral("ID"), otInteger);
        dataSet->DeclareVariable(QStringLiteral("HID"), otInteger);
    }
    for (TOracleDataSet* dataSet : {dset_avsluttmaal, dset_avsluttilstand, dset_avsluttkons, dset_avsluttmatr,
                                    Dset_avsluttet, Dset_magasinhendelse, dset_hendKommentar})
        dataSet->DeclareVariable(QStringLiteral("HID"), otInteger);
    for (TOracleDataSet* dataSet : {dset_oid, Dset_mnr, Dset_bruksted, Dset_folkegruppebruk})
        dataSet->DeclareVariable(QStringLiteral("ID"), otInteger);
    // The object ID is given through a lambda, so it is read when it is needed rather than once
    // while the viewer is built.
    NaxHoldObjektVedRedigering(*dset_tilstandskode, [this] { return ObjectId(); });
    dset_gjstandbeskr->DeclareVariable(QStringLiteral("GJENSTANDID"), otInteger);
    dset_aktorer->DeclareVariable(QStringLiteral("GJENSTANDID"), otInteger);
    dset_aktorer->DeclareVariable(QStringLiteral("HID"), otInteger);
    Dset_allegjenstander->DeclareVariable(QStringLiteral("MUSEUMSNR"), otString);
}

// The HID is read once per process into g_revisionContainerHID and shared by every viewer,
// whatever connection later calls pass. The -1 given to SelectInteger is what the assert below
// rejects.
qint64 TNAXEtnografisk::RevisionContainerHID(INaxDBServices& services)
{
    if (g_revisionContainerHID == -2)
        g_revisionContainerHID = services.SelectInteger(QStringLiteral("select finnrevitahid from dual"), -1);
    NAX_ASSERT(g_revisionContainerHID != -1);
    return g_revisionContainerHID;
}

void TNAXEtnografisk::InitViewer()
{
    // Without services the viewer stays as the constructor left it: m_editRight is never set, and
    // the packages, photo frames and tree are not made.
    TNaxCommonBasicObjectViewer::InitViewer();
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    if (!services)
        return;
    m_editRight = services->HasRole(kRedigeringsrolle);
    for (QAction* action : {ac_knyttTilMagasin, ac_OpprettBokser, ac_gjstandStrekkode, ac_LagStedStrekkode})
        action->setEnabled(m_editRight);
    TTagPopupMenu::Instance().Attach(mmKommentar, services);
    NavngiTilstandskoder(cbTilstandskode, lblTilstand, services);
    // The object table: photographs are linked to objects, not to the revision view's rows.
    TNaxMetaData_Table* objectTable
        = GetTable().GetMetaData()->TableByName(QStringLiteral("GJENSTAND"), QStringLiteral("NAX_ETNO_GJENSTAND_O"));
    // The measurements are named as the metadata names them ("Største bredde"), also where
    // a typed value is refused: the short captions beside the edits are for the eye. Every
    // open makes the fields anew.
    const TNaxMetaData_Table* measurements
        = GetTable().GetMetaData()->TableByName(QStringLiteral("MAAL"), QStringLiteral("NAX_ETNO_GJENSTAND_O"));
    // Reopening makes the fields anew, so the metadata captions are applied again on each reset
    // while the dataset is open.
    connect(Dset_lengde, &TOracleDataSet::reset, this, [this, measurements] {
        if (Dset_lengde->Active())
            ApplyDisplayLabels(*Dset_lengde, *measurements);
    });
    RememberDesignSize();
    // The same host is shared by the miniature (as a raw pointer) and the media group (as a shared
    // pointer).
    m_photoHost = std::make_shared<TFotoVert>(*this);
    fraMiniBilde->Init(services, objectTable, m_photoHost.get());
    TNaxMetaData_Table* groupTable
        = objectTable->GetMetaData()->FindFirstTableByName(TfraMediaGruppeEnhet_Enkel::kMediagruppeTable, QString());
    NAX_ASSERT(groupTable);
    fraMediaGruppe = new TfraMediaGruppeEnhet_Enkel(tsFotografier, GetMetaController(), groupTable->GetTableID());
    tsFotografier->layout()->addWidget(fraMediaGruppe);
    // Developed photographs come in as photo sheets, through the sheet schema's package.
    TNaxMetaData_Table* sheetTable
        = objectTable->GetMetaData()->TableByName(QStringLiteral("FOTOARK"), QStringLiteral("NAX_ZORVAFOTOADM"));
    fraMediaGruppe->SetPhotoPackage(sheetTable, std::make_shared<TFotoPakkeWrapper>(services, sheetTable));
    // Bound to this viewer without an upload handler: "Nytt Foto" stays off here.
    fraMediaGruppe->Init(services, objectTable, true, nullptr, m_photoHost);
    // The photographs' own records are edited in place, out of the viewer's datasets.
    for (TOracleDataSet* dataSet : fraMediaGruppe->findChildren<TOracleDataSet*>())
        connect(dataSet, &TOracleDataSet::stateChanged, this, &TNAXEtnografisk::ShowWaitingPhotograph, Qt::QueuedConnection);

    m_gjenstandPackage = new TGjenstandPackage(this);
    m_gjenstandPackageAuto = new TGjenstand_Package_Auto(this);
    m_barcode = new TNaxMuseumBarcode(this);
    m_laghendelser = new TLaghendelser(this);
    m_gyldigrevitapakke = new TGyldigrevitapakke(this);
    // This runs after all five packages exist, so each is bound to the viewer's connection.
    services->AssignConnectionToAll(this);
    if (const auto oracle = std::dynamic_pointer_cast<INaxOracleDOADBServices>(services)) {
        for (const auto& reference : m_referanser)
            reference->dialog->SetSession(oracle->GetSession());
    }
    OracleDataSet->Open();
    dset_aktorer->Close();
    // The revisers are the events that are part of the revision container (h.del_av = that HID),
    // so the variable is set before the dataset opens.
    dset_aktorer->SetVariable(QStringLiteral("HID"), RevisionContainerHID(*services));
    dset_aktorer->Open();

    m_tree = fraMagasin->CreateTreeview(services, QStringLiteral("nax_museum"));
    RefreshTree();
    m_tree->GetEventTrigger().AddHandler(std::make_shared<TMyLocalTreeEvents>(this));
    // The tree button shows only if Ctrl was held while the viewer was set up.
    btnVisITreeview->setVisible(QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));

    dset_gjstandbeskr->Open();
    // The bundle takes the packages made above, so it must come after them; the controllers take
    // the bundle, so they must come after it.
    m_kobling = std::make_unique<TNaxEtnoHendelser_DBKobling>(m_laghendelser, m_gjenstandPackage, m_gjenstandPackageAuto);
    m_kontrollere = std::make_unique<TNaxEtnoHendelsesKontrollere>();
    m_kontrollere->ChangedByAnother = [this] { ReadAgainAfterAnotherUser(); };
    m_kontrollere->Add(new TNaxEtnoHendelsesKontroller_gjenstandBeskrivelse(
        m_kobling.get(), {dset_gjstandbeskr}, acNyGjbeskr, Chb_avsluttgjbeskr, QStringLiteral("gjenstandsbeskrivelse")));
    // Nothing can be edited without a shown object and the editing role; LoadObject applies the
    // same rule again for each object.
    m_kontrollere->SetEditable(!GetCurrentID().isEmpty() && m_editRight);
    UpdateActions();
}

INaxOperationHandler& TNAXEtnografisk::Operation(TOperasjon which)
{
    // Handlers are made on first use and cached per kind for this viewer's lifetime.
    std::shared_ptr<INaxOperationHandler>& handler = m_operasjoner[size_t(which)];
    if (handler)
        return *handler;
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    const auto oracle = std::dynamic_pointer_cast<INaxOracleDOADBServices>(services);
    // All three operations need the Oracle session, so other services fail the assert.
    NAX_ASSERT(oracle);
    switch (which) {
    case TOperasjon::SlaaSammen:
        // The merge hands back the IDs it produced, which the viewer saves to a list.
        handler = std::make_shared<TSlaaSammenOperasjon>(oracle, &GetTable(),
                                                         [this](const QStringList& ids) { SaveToList(ids); });
        break;
    case TOperasjon::RedigerMnr:
        handler = std::make_shared<TRedigerMnrOperasjon>(this, oracle);
        break;
    case TOperasjon::AvsluttRevisjon:
        handler = std::make_shared<TAvsluttMagasinRevisjonOperasjon>(services, [this](const QList<qint64>& closed) {
            // The shown object's revision may be among them: it is shown closed, unless the
            // user has changes of their own there.
            if (!GetCurrentID().isEmpty() && closed.contains(ObjectId()) && !IsModified())
                LoadObject();
        });
        break;
    }
    return *handler;
}

void TNAXEtnografisk::RunOperation(TOperasjon which, INaxOperationArguments& arguments)
{
    // Every login is offered the operations; one that may not change objects is refused here,
    // before the operation asks or writes anything, as the server would refuse it.
    KrevRettTilAaEndreGjenstander(m_editRight);
    // Operation makes the handler on first use, so it needs the viewer's services only at this
    // point, not while the viewer is being set up.
    Operation(which).Execute(arguments);
    // The shown object's new museum number is shown at once, unless the user has changes of
    // their own there.
    if (which == TOperasjon::RedigerMnr && !GetCurrentID().isEmpty() && !IsModified())
        LoadObject();
}

QString TNAXEtnografisk::CreateNewObject()
{
    // New objects are not made from this viewer: the user gets a message and the empty ID means no
    // object.
    ShowMessage(QStringLiteral("Metoden er ikke implementert"));
    return {};
}

qint64 TNAXEtnografisk::ObjectId() const
{
    // 0 stands for "no object shown"; the ID string is converted through the viewer's table.
    return GetCurrentID().isEmpty() ? 0 : NaxObjectIDToInteger(GetCurrentID(), GetTable());
}

QString TNAXEtnografisk::MuseumNumber() const
{
    // An empty string comes back when the museum-number row is closed, empty or has no MUSEUMSNR
    // field.
    const TOracleField* field = Dset_mnr->Active() && !Dset_mnr->IsEmpty() ? Dset_mnr->FindField(QStringLiteral("MUSEUMSNR"))
                                                                          : nullptr;
    return field ? field->AsString() : QString();
}

QString TNAXEtnografisk::ObjectNameForUser() const
{
    return MuseumObjectName(*Dset_mnr);
}

void TNAXEtnografisk::Reopen(TOracleDataSet* dataSet, std::initializer_list<std::pair<const char*, QVariant>> variables)
{
    // The hold is released when this scope ends, after Open. The variables are set between Close
    // and Open, so the query runs with the new values.
    const TOracleControlsHold hold({dataSet});
    dataSet->Close();
    for (const auto& [name, value] : variables)
        dataSet->SetVariable(QString::fromLatin1(name), value);
    dataSet->Open();
}

void TNAXEtnografisk::ShowPhotographTakenIn()
{
    // The flag survives a refused attempt. A later state change of a photo dataset calls
    // ShowWaitingPhotograph again, and LoadObject clears the flag because it shows the photographs
    // anyway.
    m_photographWaiting = true;
    ShowWaitingPhotograph();
}

void TNAXEtnografisk::ShowWaitingPhotograph()
{
    // Read in the middle of the typing, the photographs would close the editor, or the save
    // question would take the keys typed on: the photograph waits until the user has left
    // the record (saved, undone, or let go with Esc).
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    // The photograph waits while the flag is off, services are missing, the user is typing, or
    // either the viewer or the photo frame has edits not yet posted.
    if (!m_photographWaiting || !services || TypingIn(*this) || services->HasPendingChanges(PendingChangesRoot(), false)
        || services->HasPendingChanges(fraMediaGruppe, false))
        return;
    m_photographWaiting = false;
    // Changes kept in the transaction stay as they are: only the photographs are read anew.
    if (HasUnsavedChanges())
        fraMediaGruppe->ShowMediaGroup(GetCurrentID());
    else
        ac_RefreshObjekt->trigger();
}

void TNAXEtnografisk::LoadObject()
{
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    if (!services)
        return;
    // Loading shows the current photographs, so a waiting one no longer needs its own refresh.
    m_photographWaiting = false;
    if (!GetCurrentID().isEmpty()) {
        const qint64 id = ObjectId();
        // The storage helper is made on the first object with services and kept. It uses the
        // viewer's revision package, which InitViewer created.
        if (!m_storage) {
            m_storage = std::make_unique<Tmagasinhaandtering>(services, m_gyldigrevitapakke);
            if (m_editRight)
                m_storage->EnsureUserIsPerson();
        }
        // Worked example: with a classification found, m_revisionHID becomes its HID and the group
        // locks if that event is closed. Without one, m_revisionHID is -1 and the classification
        // stays locked.
        if (m_storage->FindLastClassification(id)) {
            m_revisionHID = m_storage->GetCurrentClassificationHID();
            SetGroupReadOnly(TGruppe::Klassifisering, m_storage->IsEventClosed(m_revisionHID));
        } else {
            SetGroupReadOnly(TGruppe::Klassifisering, true);
            m_revisionHID = -1;
        }
        // Every group is read for the shown object, also without a revision: the groups
        // must never show what the previous object had.
        BindDatasets();
        ReadNewestEvents(*services, id);
        Reopen(Dset_mnr, {{"ID", id}});
        // Dset_mnr is reopened just before this, so the museum number read here belongs to the
        // object now shown.
        Reopen(Dset_allegjenstander, {{"MUSEUMSNR", MuseumNumber()}});
        // An object without a museum number has no row here, and another object's picture
        // must not stand for it.
        if (Dset_allegjenstander->Locate(QStringLiteral("GJENSTANDID"), id)) {
            fraMiniBilde->ShowFromDatasetField(*Dset_allegjenstander, QStringLiteral("MEDIAGRUPPE_ENHETS_ID"));
        } else {
            // The cursor goes to the first row so it does not stay on another object's row.
            Dset_allegjenstander->First();
            fraMiniBilde->ShowMediagruppe(0);
        }
        FillTable(Dset_bruksted, Stedtabell);
        FillTable(Dset_folkegruppebruk, Folkegruppetabell);
    } else {
        OracleDataSet->Close();
        fraMiniBilde->ShowMediagruppe(0);
    }
    if (fraMediaGruppe)
        fraMediaGruppe->ShowMediaGroup(GetCurrentID());
    if (m_kontrollere) {
        // The controllers are given the revision container before they re-read, so their events
        // are read under it.
        m_kontrollere->OverordnetHID = RevisionContainerHID(*services);
        m_kontrollere->UpdateAll();
        m_kontrollere->SetEditable(!GetCurrentID().isEmpty() && m_editRight);
    }
    UpdateActions();
}

void TNAXEtnografisk::FillTable(TOracleDataSet* view, TNaxMinneTabell* table)
{
    view->Close();
    view->SetVariable(QStringLiteral("ID"), ObjectId());
    view->Open();
    // The view rows are copied into the in-memory table; an empty result makes the table
    // read-only, so nothing can be ticked there.
    table->KopierFra(*view);
    table->SetReadOnly(table->rowCount() == 0);
}

void TNAXEtnografisk::BindDatasets()
{
    // Every dataset is held for the whole rebind, not only the one being reopened by each call.
    const TOracleControlsHold hold(m_datasett->findChildren<TOracleDataSet*>(Qt::FindDirectChildrenOnly));
    Reopen(dset_oid, {{"ID", ObjectId()}});
    // Closing the object row closed its details: the description and the revisers.
    for (TOracleDataSet* detail : {dset_gjstandbeskr, dset_aktorer}) {
        if (!detail->Active())
            detail->Open();
    }
    // OracleDataSet binds the shown object's ID, while the other groups use the ID read from
    // dset_oid below.
    Reopen(OracleDataSet, {{"ID", ObjectId()}, {"HID", m_revisionHID}});
    const TOracleField* idField = dset_oid->IsEmpty() ? nullptr : dset_oid->FindField(QStringLiteral("GJENSTANDID"));
    // When the object row is missing, the groups bind to 0 and show nothing rather than the
    // previous object's values.
    const qint64 id = idField ? idField->AsString().toLongLong() : 0;
    const auto group = [this, id](TGruppe gruppe, qint64 hid, std::initializer_list<TOracleDataSet*> dataSets,
                                  TOracleDataSet* closing) {
        for (TOracleDataSet* dataSet : dataSets)
            Reopen(dataSet, {{"ID", id}, {"HID", hid}});
        Reopen(closing, {{"HID", hid}});
        const TOracleField* closed = closing->IsEmpty() ? nullptr : closing->FindField(QStringLiteral("AVSLUTTET"));
        // A group is editable only if its event row exists and AVSLUTTET is exactly "0". A missing
        // row, or any other value, locks it.
        SetGroupReadOnly(gruppe, !closed || closed->AsString() != QLatin1String("0"));
    };
    // The storage helper gives the newest HID of each group for this object; LoadObject has always
    // made that helper before this runs.
    group(TGruppe::Maal, m_storage->LastMeasurementHID(id), {Dset_lengde}, dset_avsluttmaal);
    group(TGruppe::Tilstand, m_storage->LastConditionHID(id), {dset_tilstandskode, dset_tilstandbeskr},
          dset_avsluttilstand);
    group(TGruppe::Behandling, m_storage->LastConservationHID(id), {dset_behandling}, dset_avsluttkons);
    // Type and OCM codes belong to the classification, so they bind to the revision HID and not to
    // a group HID of their own.
    Reopen(dset_gjtype, {{"ID", id}, {"HID", m_revisionHID}});
    Reopen(dset_ocmkode, {{"ID", id}, {"HID", m_revisionHID}});
    group(TGruppe::Materialer, m_storage->LastMaterialHID(id), {Dset_visMateriale}, dset_avsluttmatr);
    for (TOracleDataSet* dataSet : {Dset_magasinhendelse, dset_hendKommentar, Dset_avsluttet})
        Reopen(dataSet, {{"HID", m_revisionHID}});
}

void TNAXEtnografisk::SetGroupReadOnly(TGruppe gruppe, bool readOnly)
{
    // Unlocking never overrides a missing editing role.
    const bool locked = readOnly || !m_editRight;
    const auto lock = [locked](std::initializer_list<TOracleDataSet*> dataSets,
                               std::initializer_list<QWidget*> controls) {
        for (TOracleDataSet* dataSet : dataSets)
            dataSet->SetReadOnly(locked);
        for (QWidget* control : controls)
            control->setEnabled(!locked);
    };
    switch (gruppe) {
    case TGruppe::Klassifisering:
        lock({OracleDataSet, dset_gjtype, dset_ocmkode, Dset_avsluttet, dset_hendKommentar},
             {navGjenstand, navGjenstandstype, navOcm});
        // The classification group also governs the place and people-group mark columns.
        Stedtabell->SetCheckReadOnly(locked);
        Folkegruppetabell->SetCheckReadOnly(locked);
        break;
    case TGruppe::Maal:
        lock({Dset_lengde, dset_avsluttmaal}, {});
        break;
    case TGruppe::Tilstand:
        lock({dset_tilstandskode, dset_tilstandbeskr, dset_avsluttilstand}, {navTilstandbeskr});
        cbTilstandskode->setEnabled(!locked);
        break;
    case TGruppe::Behandling:
        lock({dset_behandling, dset_avsluttkons}, {navBehandling});
        break;
    case TGruppe::Materialer:
        lock({Dset_visMateriale, dset_avsluttmatr}, {navMateriale});
        break;
    }
}

void TNAXEtnografisk::UpdateActions()
{
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    // Save and undo are offered only with changes on a live connection.
    const bool pending = services && GetConnected() && IsModified();
    const bool shown = !GetCurrentID().isEmpty();
    ActionPrevious->setEnabled(GetBrowser() != nullptr);
    ActionNext->setEnabled(GetBrowser() != nullptr);
    ActionCommit->setEnabled(pending);
    ActionRollback->setEnabled(pending);
    ac_LagreMagendringer->setEnabled(pending);
    // Making a revision or a version writes: only for those who may edit.
    ActionNew->setEnabled(!pending && m_editRight && shown);
    Ac_nyMagasinHendelse->setEnabled(m_editRight && shown);
    for (QAction* action : {acNyMaal, acNyTilstand, acNyBehandling, acNyMateriale, ac_gjstandStrekkode})
        action->setEnabled(m_editRight && shown);
    // Delete follows the classification rows, whose dataset SetGroupReadOnly locks.
    ActionDelete->setEnabled(OracleDataSet->Active() && !OracleDataSet->IsEmpty() && !OracleDataSet->ReadOnly());
    for (QAction* action : {acVisEtnokort, Ac_tilveksten})
        action->setEnabled(shown);
    btnVisITreeview->setEnabled(shown);
}

void TNAXEtnografisk::ShowCatalogueCards()
{
    VisEtnokort(m_gyldigrevitapakke, MuseumNumber(), GetDBServices(), ShowMediaFileList);
}

void TNAXEtnografisk::ShowAccessionPage()
{
    VisTilvekstSide(MuseumNumber());
}

void TNAXEtnografisk::ShowObjectTree()
{
    // The tree is opened on the text of the object-ID field on screen, not on ObjectId().
    VisObjektTreeview(GetDBServices(), edGjenstandid->text());
}

void TNAXEtnografisk::SaveChangesQuery()
{
    // Pending photo edits are posted first, so they are part of what the base class asks to save.
    BeforeCommit();
    TNaxCommonBasicObjectViewer::SaveChangesQuery();
}

void TNAXEtnografisk::BeforeCommit()
{
    // Without services or the media frame, nothing is posted.
    if (const std::shared_ptr<INaxDBServices> services = GetDBServices(); services && fraMediaGruppe)
        services->PostPendingEdits(fraMediaGruppe);
}

void TNAXEtnografisk::RollbackChanges()
{
    // Photo edits are cancelled before the base rollback, so they do not remain pending
    // afterwards.
    if (const std::shared_ptr<INaxDBServices> services = GetDBServices(); services && fraMediaGruppe)
        services->CancelPendingEdits(fraMediaGruppe);
    TNaxCommonBasicObjectViewer::RollbackChanges();
}

void TNAXEtnografisk::CommitChanges()
{
    TNaxCommonBasicObjectViewer::CommitChanges();
    // Reloading after the commit rereads each group's newest event and closed flag.
    LoadObject();
}

void TNAXEtnografisk::Rollback()
{
    RefreshObject();
    // The tree shows the storage again from its root: the moves it showed are undone.
    RefreshTree();
}

void TNAXEtnografisk::OnViewerBecomesInvisible(bool& allow)
{
    // The save question is asked only if the base class lets the viewer go.
    TNaxCommonBasicObjectViewer::OnViewerBecomesInvisible(allow);
    if (allow)
        SaveChangesQuery();
}

void TNAXEtnografisk::CheckAndHide(qint64 oldHID, bool hide)
{
    // Worked example: OldGroupHID gives 0 for a missing event row, so the first version of a group
    // checks and hides nothing.
    if (oldHID <= 0)
        return;
    // A closed event stays as history and the new one starts beside it; only an open one
    // is checked and hidden.
    if (m_storage->IsEventClosed(oldHID))
        return;
    // The package checks the open old event before anything is hidden.
    m_gyldigrevitapakke->SJEKKERAVSLUTTET(oldHID);
    if (hide)
        m_gyldigrevitapakke->SKJULGJENSTANDHENDELSE(ObjectId(), oldHID);
}

qint64 TNAXEtnografisk::OldGroupHID(TOracleDataSet* closing) const
{
    // A closed or empty event row gives 0, meaning "no previous event".
    if (!closing->Active() || closing->IsEmpty())
        return 0;
    return Number(closing->FieldByName(QStringLiteral("HID"))->Value());
}

QString TNAXEtnografisk::NewestEvent(TGruppe gruppe)
{
    // Each group maps to its event type, e.g. Maal to "maal" and Tilstand to "annen_beskrivelse".
    const auto type = [gruppe] {
        switch (gruppe) {
        case TGruppe::Klassifisering: return "klassifikasjon";
        case TGruppe::Maal: return "maal";
        case TGruppe::Tilstand: return "annen_beskrivelse";
        case TGruppe::Behandling: return "konservering";
        case TGruppe::Materialer: return "materiale";
        }
        return "";
    };
    // The subquery refers to the outer alias g, so it is usable only inside a query on gjenstand
    // aliased g.
    return QStringLiteral("(select max(r.hid) from nax_etno_gjenstand_o.gjenstand_hendelse_rolle r "
                          "join nax_etno_gjenstand_o.hendelse_hendelsestyper ht on ht.hid = r.hid "
                          "join nax_etno_gjenstand_o.hendelsestyper t on t.hendelsestypeid = ht.hendelsestypeid "
                          "where r.gjenstandid = g.gjenstandid and t.hendelsestype = '%1')")
        .arg(QLatin1String(type()));
}

void TNAXEtnografisk::ReadNewestEvents(INaxDBServices& services, qint64 id)
{
    QStringList columns;
    // One column per versioned group, in kVersjonsgrupper order; coalesce turns "no event" into 0.
    for (const TGruppe gruppe : kVersjonsgrupper)
        columns << QStringLiteral("coalesce(%1, 0)").arg(NewestEvent(gruppe));
    const QVariantList row = services
                                 .SelectRow(QStringLiteral("select %1 from nax_etno_gjenstand_o.gjenstand g where "
                                                           "g.gjenstandid = :id")
                                                .arg(columns.join(QLatin1String(", "))),
                                            {{QStringLiteral("id"), id}})
                                 .toList();
    // Column i maps back to the group at index i, so the list order and the SELECT must match. The
    // map is the baseline RequireUnchanged compares against.
    m_newestEvents.clear();
    for (qsizetype i = 0; i < row.size(); ++i)
        m_newestEvents[kVersjonsgrupper[size_t(i)]] = row.at(i).toLongLong();
}

void TNAXEtnografisk::RequireUnchanged(TGruppe gruppe)
{
    try {
        // The newest event read now on the package's session is compared with the one read at load
        // time.
        NaxKrevUendretObjekt(*m_gyldigrevitapakke->Session(), ObjectId(), NewestEvent(gruppe), m_newestEvents[gruppe]);
    } catch (const ERecordRefused&) {
        // After a refusal the viewer rereads only when the user has no changes, and the rethrow
        // stops the caller before it writes anything.
        ReadAgainAfterAnotherUser();
        throw;
    }
}

void TNAXEtnografisk::ReadAgainAfterAnotherUser()
{
    // What the other user made is shown, unless that would throw away work of one's own.
    if (!IsModified())
        RefreshObject();
}

void TNAXEtnografisk::NewRevision()
{
    // Without the role, a shown object or the storage helper, nothing happens.
    if (!m_editRight || GetCurrentID().isEmpty() || !m_storage)
        return;
    RequireUnchanged(TGruppe::Klassifisering);
    const qint64 id = ObjectId();
    // The values come from the last revision, found before it is hidden.
    const qint64 sourceHID = Number(m_gyldigrevitapakke->SISTEKLASSIFIKASJONHID(id));
    CheckAndHide(OldGroupHID(Dset_avsluttet), true);
    m_revisionHID = m_storage->NewClassification(id);
    m_gyldigrevitapakke->UPDATEGJENSTAND(id, QStringLiteral("klassifikasjon_hid"), QString::number(m_revisionHID));
    // The new revision starts with the terms, types and OCM codes of the previous one.
    for (const char* type : {"gjenstandsterm", "gjenstandstype", "ocmkode"})
        m_gyldigrevitapakke->KOPIERATTRIBUTTTILNYHID(sourceHID, m_revisionHID, QString::fromLatin1(type), id);
    // The baseline becomes the user's own new revision, so another new version in the same session
    // is not refused as someone else's change.
    m_newestEvents[TGruppe::Klassifisering] = m_revisionHID;
    SetGroupReadOnly(TGruppe::Klassifisering, false);
    // The rebind shows the copied values under the new revision HID.
    BindDatasets();
}

void TNAXEtnografisk::NewMeasurementVersion()
{
    if (!m_editRight || !m_storage)
        return;
    RequireUnchanged(TGruppe::Maal);
    const qint64 id = ObjectId();
    // The old HID must be read before the closing dataset is reopened on the new event.
    const qint64 old = OldGroupHID(dset_avsluttmaal);
    CheckAndHide(old, true);
    const qint64 hid = Number(m_gyldigrevitapakke->NYMAALHID());
    m_gyldigrevitapakke->UPDATEGJENSTAND(id, QStringLiteral("maal_hid"), QString::number(hid));
    // The old measurement HID is read from Dset_lengde before its reopen, so the values are copied
    // from the version that was shown.
    m_gyldigrevitapakke->KOPIERATTRIBUTTTILNYHID(OldGroupHID(Dset_lengde), hid, QStringLiteral("maal"), id);
    m_gyldigrevitapakke->NYGJENSTANDTILHENDELSE(id, hid, 169, QStringLiteral("gjenstandens_maal"));
    // The group is rebound to the new event only after the database calls above.
    Reopen(Dset_lengde, {{"ID", id}, {"HID", hid}});
    Reopen(dset_avsluttmaal, {{"HID", hid}});
    m_newestEvents[TGruppe::Maal] = hid;
    SetGroupReadOnly(TGruppe::Maal, false);
}

void TNAXEtnografisk::NewConditionVersion()
{
    if (!m_editRight || !m_storage)
        return;
    RequireUnchanged(TGruppe::Tilstand);
    const qint64 id = ObjectId();
    CheckAndHide(OldGroupHID(dset_avsluttilstand), true);
    const qint64 hid = Number(m_gyldigrevitapakke->NYTILSTANDSHID());
    m_gyldigrevitapakke->UPDATEGJENSTAND(id, QStringLiteral("tilstandskommentar_hid"), QString::number(hid));
    // The new condition version starts without a condition code; nothing is copied from the old
    // one.
    m_gyldigrevitapakke->UPDATEGJENSTAND(id, QStringLiteral("tilstandskode"), QString());
    m_gyldigrevitapakke->NYGJENSTANDTILHENDELSE(id, hid, 170, QStringLiteral("gjenstandens_annen_beskr"));
    Reopen(dset_tilstandskode, {{"ID", id}, {"HID", hid}});
    Reopen(dset_tilstandbeskr, {{"ID", id}, {"HID", hid}});
    Reopen(dset_avsluttilstand, {{"HID", hid}});
    m_newestEvents[TGruppe::Tilstand] = hid;
    SetGroupReadOnly(TGruppe::Tilstand, false);
}

void TNAXEtnografisk::NewTreatmentVersion()
{
    if (!m_editRight || !m_storage)
        return;
    RequireUnchanged(TGruppe::Behandling);
    const qint64 id = ObjectId();
    // A new treatment joins the earlier ones: nothing is hidden.
    CheckAndHide(OldGroupHID(dset_avsluttkons), false);
    const qint64 hid = Number(m_gyldigrevitapakke->NYKONSERVERINGSHID());
    m_gyldigrevitapakke->UPDATEGJENSTAND(id, QStringLiteral("behandling_hid"), QString::number(hid));
    m_gyldigrevitapakke->NYGJENSTANDTILHENDELSE(id, hid, 171, QStringLiteral("gjenstandens_konservering"));
    Reopen(dset_behandling, {{"ID", id}, {"HID", hid}});
    Reopen(dset_avsluttkons, {{"HID", hid}});
    m_newestEvents[TGruppe::Behandling] = hid;
    SetGroupReadOnly(TGruppe::Behandling, false);
}

void TNAXEtnografisk::NewMaterialVersion()
{
    if (!m_editRight || !m_storage)
        return;
    RequireUnchanged(TGruppe::Materialer);
    const qint64 id = ObjectId();
    const qint64 old = OldGroupHID(dset_avsluttmatr);
    CheckAndHide(old, true);
    const qint64 hid = Number(m_gyldigrevitapakke->NYMATERIALEHID());
    // Materials are joined to the event without setting a column on the object row, as the other
    // groups do.
    m_gyldigrevitapakke->NYGJENSTANDTILHENDELSE(id, hid, 170, QStringLiteral("gjenstandens_annen_beskr"));
    // The old material HID is read from Dset_visMateriale before it is reopened on the new event.
    m_gyldigrevitapakke->KOPIERATTRIBUTTTILNYHID(OldGroupHID(Dset_visMateriale), hid, QStringLiteral("materiale"), id);
    Reopen(Dset_visMateriale, {{"ID", id}, {"HID", hid}});
    Reopen(dset_avsluttmatr, {{"HID", hid}});
    m_newestEvents[TGruppe::Materialer] = hid;
    SetGroupReadOnly(TGruppe::Materialer, false);
}

bool TNAXEtnografisk::ToggleMark(TNaxMinneTabell* table, int row, const QString& field, const QString& value, bool place)
{
    // The clicked column decides which mark is the other one: "feil" pairs with "strekkode".
    const bool wrongColumn = field.compare(QStringLiteral("feil"), Qt::CaseInsensitive) == 0;
    const QString other = wrongColumn ? QStringLiteral("strekkode") : QStringLiteral("feil");
    // Only ticking can be refused; unticking always goes through.
    if (value == QLatin1String("1") && table->Tekst(row, other) == QLatin1String("1")) {
        if (place)
            ShowMessage(wrongColumn ? QStringLiteral("Det er krysset av for å skrive ut dette stedet.")
                                    : QStringLiteral("Det er krysset av for at dette er feil sted."));
        else
            ShowMessage(wrongColumn ? QStringLiteral("Det er krysset av for å skrive ut denne folkegruppen.")
                                    : QStringLiteral("Det er krysset for at dette er feil folkegruppe."));
        return false;
    }
    // The role names the mark and the table, e.g. the barcode column on the place table gives
    // "strekkode sted".
    const QString role = place ? (wrongColumn ? QStringLiteral("feil sted") : QStringLiteral("strekkode sted"))
                               : (wrongColumn ? QStringLiteral("feil folkegruppe") : QStringLiteral("strekkode folk"));
    if (place) {
        // Worked example: ticking "feil" on a place row calls LEGGSTEDHENDROLLE(stedid, bruksid,
        // "feil sted"); unticking calls FJERNSTEDFRAHENDELSE(bruksid, stedid, "feil sted").
        const qint64 hid = table->Verdi(row, QStringLiteral("bruksid")).toLongLong();
        const qint64 stedid = table->Verdi(row, QStringLiteral("stedid")).toLongLong();
        if (value == QLatin1String("1"))
            m_gyldigrevitapakke->LEGGSTEDHENDROLLE(stedid, hid, role);
        else
            m_gyldigrevitapakke->FJERNSTEDFRAHENDELSE(hid, stedid, role);
    } else {
        const qint64 hid = table->Verdi(row, QStringLiteral("hid")).toLongLong();
        const qint64 aktorid = table->Verdi(row, QStringLiteral("aktorid")).toLongLong();
        if (value == QLatin1String("1"))
            m_gyldigrevitapakke->LEGGACTORTILHENDELSE(hid, aktorid, role);
        else
            m_gyldigrevitapakke->FJERNAKTORFRAHENDELSE(hid, aktorid, role);
    }
    // The role is written at once, and the actions are refreshed after it.
    UpdateActions();
    return true;
}

namespace {

[[maybe_unused]] const bool registered = [] {
    // This runs during static initialisation and registers the viewer's factory under its class
    // name.
    TNaxPackageInit& package = NAXP_InitNAXEtnografisk::PackageInit();
    package.RegisterViewerClass(
        {QStringLiteral("TNAXEtnografisk"),
         [](QObject* owner, TNAX_MetaController* metaController, int tableId) -> INAXObjectViewer* {
             return new TNAXEtnografisk(owner, metaController, tableId);
         }});
    const struct {
        const char* name;
        TNAXEtnografisk::TOperasjon which;
    } operations[] = {{"etno_o_slaaSammenObjekter", TNAXEtnografisk::TOperasjon::SlaaSammen},
                      {"etno_o_redigerMnr", TNAXEtnografisk::TOperasjon::RedigerMnr},
                      {"etno_o_avsluttMagasinrevisjon", TNAXEtnografisk::TOperasjon::AvsluttRevisjon}};
    // Each name gets one program-wide handler that finds the viewer of the window it runs in, so
    // no handler is bound to any single viewer.
    for (const auto& operation : operations)
        package.RegisterOperationHandler(QString::fromLatin1(operation.name),
                                         std::make_shared<TVinduetsOperasjon>(operation.which));
    return true;
}();

} // namespace
