/*
 * Shows one ethnographic museum object and lets the user record observations and condition notes
 * on it. The constructor creates the datasets, builds the form and binds the editors. InitViewer
 * then opens the object row, looks up the signed-in user as a person, wires the save handlers that
 * share m_hendInfo, and sets m_usable; every load, look-up and insert checks that flag. LoadObject
 * reads all datasets for the current ID in waves, because each wave's HIDs come from the rows the
 * wave before it read. New observations and conditions are created as events through
 * m_laghendelser, and their HIDs go into m_hendInfo, where the handlers and the apply-record steps
 * find them.
 */
#include "EtnoGjenstandViewer.h"

#include "EtnoGjenstandViewer_Auto.h"
#include "MessageDlg.h"
#include "NAXE_GjenstandPackage.h"
#include "NAXE_HendInfo.h"
#include "NAXE_HendelsesKontroller.h"
#include "NAXE_LagreAlt.h"
#include "NAXE_Lagrekonstanter.h"
#include "NAXE_Laghendelser.h"
#include "NAXE_Objektlaas.h"
#include "NAXE_ViewerHandler.h"
#include "NAXE_ViewerKommandoer.h"
#include "NAXP_InitEtnoGjenstandPackage.h"
#include "NAX_DBServices.h"
#include "NAX_Dialogs.h"
#include "NaxCellEditTriggers.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "OracleControlsHold.h"
#include "OracleDataSetModel.h"
#include "OracleFieldLinks.h"
#include "OracleLob.h"
#include "OracleNavigator.h"
#include "OracleTexts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <utility>

namespace {

// The save layer's "no event". HidOf returns it for an empty field, HidValue turns it into a null
// bind, and the look-ups and validations compare against it before they act.
const QString kIngenHendelse = QStringLiteral("-1");
const QString kTilstandAvsluttet = QStringLiteral("Denne hendelsen er avsluttet og kan derfor ikke endres.");
const QString kObsAvsluttet = QStringLiteral("Denne observasjonen er avsluttet og kan derfor ikke endres.");
const QString kHakeAv = QStringLiteral("Du må \"hake\" av for at gjenstanden ikke er til stede.");
const QString kGjenstandensAnnenBeskr = QStringLiteral("gjenstandens_annen_beskr");
const QString kRediger = QStringLiteral("naxr_etnografisk_rediger");

// The text of a field, "-1" when it is empty: the save layer's "no event".
QString HidOf(TOracleDataSet* dataSet, const QString& field)
{
    // A closed or empty dataset counts as an empty field. For example, an object with no
    // observation gives an empty observasjon_hid, so this returns "-1".
    const QString text = dataSet->Active() && !dataSet->IsEmpty() ? dataSet->FieldByName(field)->AsString() : QString();
    return text.isEmpty() ? kIngenHendelse : text;
}

// A HID as the datasets bind it: none for "-1", which names no event.
QVariant HidValue(const QString& hid)
{
    // A null bind makes "hid = :hid" match no rows, so the dataset opens empty instead of reading
    // some other event. Text that is not a number would bind as 0.
    return hid == kIngenHendelse ? QVariant() : QVariant(hid.toLongLong());
}

// Lets callers set fields whatever the state. An empty dataset gets a new row appended; otherwise
// the current row goes into edit, and a row already in edit or insert is left alone.
void EnsureEditing(TOracleDataSet* dataSet)
{
    if (dataSet->State() == dsEdit || dataSet->State() == dsInsert)
        return;
    if (dataSet->IsEmpty())
        dataSet->Append();
    else
        dataSet->Edit();
}

bool Editing(const TOracleDataSet* dataSet)
{
    return dataSet->State() == dsEdit || dataSet->State() == dsInsert;
}

// The package's viewer unit adds its class when the package is loaded.
const bool registered = [] {
    // The factory is called with the owner, the meta controller and the table id, and hands the
    // viewer back through its INAXObjectViewer interface.
    NAXP_InitEtnoGjenstandPackage::PackageInit().RegisterViewerClass(
        {QStringLiteral("TEtnoGjenstand"), [](QObject* owner, TNAX_MetaController* metaController, int tableId) {
             return static_cast<INAXObjectViewer*>(new TEtnoGjenstand(owner, metaController, tableId));
         }});
    // The value itself is never read; it exists so that the registration runs while this unit's
    // statics are initialised.
    return true;
}();

} // namespace

TEtnoGjenstand::TEtnoGjenstand(QObject* owner, TNAX_MetaController* metaController, int tableId)
    : TNaxCommonBasicObjectViewer(owner, metaController, tableId)
{
    // ConnectEditors looks up the form's widgets by name and binds them to these datasets, so both
    // of the calls before it must already have run.
    CreateDatasets();
    BuildForm();
    ConnectEditors();
    // Polls every 250 ms, because not every dataset change that affects the actions raises a
    // signal.
    m_actionTimer = new QTimer(this);
    m_actionTimer->setInterval(250);
    connect(m_actionTimer, &QTimer::timeout, this, &TEtnoGjenstand::UpdateActions);
    m_actionTimer->start();
    // "Lagre" and "Angre" come with the user's first keystroke, not with the timer's next tick.
    connect(this, &TNaxCommonBasicObjectViewer::pendingEditsChanged, this, &TEtnoGjenstand::UpdateActions);
    UpdateActions();
}

TEtnoGjenstand::~TEtnoGjenstand()
{
    // The controllers were built from m_kobling in InitViewer, so they are released before it.
    m_viewerHandler.reset();
    m_auto.reset();
    m_kontrollere.reset();
    m_kobling.reset();
}

TOracleDataSet* TEtnoGjenstand::NewDataSet(const QString& name, const QString& sql, bool readOnly,
                                           const QList<QPair<QString, TOracleVariableType>>& variables,
                                           TOracleDataSet* master, const QString& masterFields)
{
    // Each dataset is a child of the viewer, which is how findChildren<TOracleDataSet*> in
    // LoadObject and TOracleControlsHold reach it.
    auto* dataSet = new TOracleDataSet(this);
    dataSet->setObjectName(name);
    dataSet->SetSQL(sql);
    dataSet->SetReadOnly(readOnly);
    for (const auto& [variable, type] : variables)
        dataSet->DeclareVariable(variable, type);
    // Master fields link only when a master is given; without one the caller must set the binds
    // itself, as LoadDatasets does for the observation and condition datasets.
    if (master) {
        dataSet->SetMaster(master);
        dataSet->SetMasterFields(masterFields);
    }
    return dataSet;
}

void TEtnoGjenstand::CreateDatasets()
{
    // The values that the system once wrote into these selects (the HIDs, the role ids) are
    // binds here.
    const QPair<QString, TOracleVariableType> gjenstandid{QStringLiteral("gjenstandid"), otInteger};
    const QPair<QString, TOracleVariableType> hid{QStringLiteral("hid"), otFloat};
    const QPair<QString, TOracleVariableType> rolleid{QStringLiteral("rolleid"), otInteger};
    const QString hidField = QStringLiteral("hid");
    // A read-only view of the object row. Dset_gjenstand below is the writable view of the same
    // row and hangs on this one by gjenstandid.
    Oracledataset = NewDataSet(QStringLiteral("Oracledataset"),
                               QStringLiteral("SELECT rowid,museumsnr,unr,strekkodeid,emisk, gjenstandid,antall,status,"
                                              "currentplace,currentplace_hid, maal_hid, gjenstandsbeskrivelse_hid\n"
                                              "FROM  gjenstand\nwhere gjenstandid=:gjenstandid"),
                               true, {gjenstandid});
    Dset_gjenstand = NewDataSet(QStringLiteral("Dset_gjenstand"),
                                QStringLiteral("SELECT rowid,gjenstandid, observasjoner,observasjon_Hid,"
                                               "tilstandskommentar_hid,tilstandskommentar,tilstandskode\n"
                                               "FROM  gjenstand\nwhere gjenstandid=:gjenstandid"),
                                false, {gjenstandid}, Oracledataset, QStringLiteral("gjenstandid"));
    // The date of the event that the object's currentplace_hid points to.
    dset_overfortdato = NewDataSet(QStringLiteral("dset_overfortdato"),
                                   QStringLiteral("select start_dato\nfrom hendelser h,gjenstand g\n"
                                                  "where g.gjenstandid=:gjenstandid\nand g.currentplace_hid = h.hid"),
                                   true, {gjenstandid});
    // Master of the three loan details below, which follow the loan's hid.
    dset_utlaan = NewDataSet(QStringLiteral("dset_utlaan"),
                             QStringLiteral("select u.hid,u.saksnr,forfallsdato,start_dato utlaansdato,utlaansnr\n"
                                            "from gjenstand g, utlaan u,hendelser h\nwhere g.gjenstandid=:gjenstandid\n"
                                            "and g.utlaan_hid=u.hid\nand u.hid=h.hid"),
                             true, {gjenstandid});
    dset_utlaanttil = NewDataSet(QStringLiteral("dset_utlaanttil"),
                                 QStringLiteral("select ha.hid,orgnavn,rolle\nfrom hendelse_aktor_rolle ha,organisasjoner p,"
                                                "rolle r\nwhere ha.hid=:hid\nand ha.rolleid = r.rolleid\nand ha.aktorid=p.aktorid"),
                                 true, {hid}, dset_utlaan, hidField);
    dset_utlaansign = NewDataSet(QStringLiteral("dset_utlaansign"),
                                 QStringLiteral("select ha.rowid,navn, rolle\nfrom hendelse_aktor_rolle ha,person p,rolle r\n"
                                                "where ha.hid=:hid\nand ha.rolleid = r.rolleid\nand ha.aktorid=p.aktorid"),
                                 true, {hid}, dset_utlaan, hidField);
    dset_utlaansted = NewDataSet(QStringLiteral("dset_utlaansted"),
                                 QStringLiteral("select he.hid,rolle,stedtekst\nfrom hendelse_sted_rolle he,rolle,sted \n"
                                                "where he.hid=:hID\nand he.rolleid = rolle.rolleid\n"
                                                "and rolle.rolle = 'til sted'\nand he.stedid = sted.stedid"),
                                 true, {hid}, dset_utlaan, hidField);
    // The kind of each event as the user reads it, not its type's code.
    dset_historikk = NewDataSet(QStringLiteral("dset_historikk"),
                                QStringLiteral("select nax_etno_gjenstand_o.hendelsestype_tekst(h.hendelsestype) "
                                               "hendelsestype, he.hid,hd.start_dato, h.hendelsestypeid\n"
                                               "from gjenstand_hendelse_rolle g, hendelser hd,hendelse_hendelsestyper he,"
                                               "hendelsestyper h\nwhere gjenstandid=:gjenstandid\nand g.hid= hd.hid\n"
                                               "and hd.hid=he.hid\nand he.hendelsestypeid=h.hendelsestypeid\norder by hid desc"),
                                true, {gjenstandid});
    // Follows the history row that is current and lists the people linked to that event.
    dset_utfortAv = NewDataSet(QStringLiteral("dset_utfortAv"),
                               QStringLiteral("select ha.rowid,ha.hid,navn,rolle\nfrom hendelse_aktor_rolle ha,person p, rolle r\n"
                                              "where ha.hid=:hid\nand ha.rolleid=r.rolleid\nand ha.aktorid=p.aktorid"),
                               true, {hid}, dset_historikk, hidField);

    // Shared select texts. The time select binds ":HID" in upper case, which is why tidHid is
    // declared under that name.
    const QString tid = QStringLiteral("select he.rowid,he.tidid,date_start,hid\nfrom tid  t,hendelse_tid_rolle he\n"
                                       "where hid =:HID\nand he.tidid=t.tidid");
    const QString aktor = QStringLiteral("select h.rowid,h.hid,h.aktorid,navn  from person p,hendelse_aktor_rolle h  "
                                         "where h.hid =:hid  and h.aktorid=p.aktorid  and h.rolleid = :rolleid");
    const QString avsluttet = QStringLiteral("select rowid,hid,avsluttet\nfrom hendelser\nwhere hid=:hid");
    const QPair<QString, TOracleVariableType> tidHid{QStringLiteral("HID"), otFloat};

    // The observation.
    dset_gjenfinningDato = NewDataSet(QStringLiteral("dset_gjenfinningDato"), tid, false, {tidHid});
    // The role is fixed here once, so that the same actor select can serve observers, condition
    // actors and conservators.
    dset_gjenfinningSign = NewDataSet(QStringLiteral("dset_gjenfinningSign"), aktor, false, {hid, rolleid});
    dset_gjenfinningSign->SetVariable(QStringLiteral("rolleid"), NaxLagre::kRolleObservator);
    dset_avsluttobs = NewDataSet(QStringLiteral("dset_avsluttobs"), avsluttet, false, {hid});

    // The condition.
    dset_AnnenBeskrHid = NewDataSet(QStringLiteral("dset_AnnenBeskrHid"),
                                    QStringLiteral("select rowid,hid,tilstandskode,tilstandskommentar\nfrom annen_beskrivelse\n"
                                                   "where hid=:hid"),
                                    false, {hid});
    // A new condition row draws its hid from HENDELSER_SEQ. tb_tilstandInsertClick passes that
    // value to the event layer and then replaces it with the HID the event layer returns.
    dset_AnnenBeskrHid->SetSequenceField({QStringLiteral("HENDELSER_SEQ"), hidField, amOnNewRecord});
    dset_tilstandsbeskr = NewDataSet(QStringLiteral("dset_tilstandsbeskr"),
                                     QStringLiteral("select g.rowid, tilstandsbeskrivelse,hid,t.tilstandsbeskrid\n"
                                                    "from gjenstand_tilstand g, tilstandsbeskrivelser t\n"
                                                    "where gjenstandid=:gjenstandid\nand hid=:hid\n"
                                                    "and g.tilstandsbeskrid = t.tilstandsbeskrid"),
                                     false, {gjenstandid, hid});
    // The condition's time follows the condition row: its HID detail field is filled from the
    // master's hid.
    dset_tilstandstid = NewDataSet(QStringLiteral("dset_tilstandstid"), tid, false, {tidHid}, dset_AnnenBeskrHid, hidField);
    dset_tilstandstid->SetDetailFields(QStringLiteral("HID"));
    dset_aktorTilstand = NewDataSet(QStringLiteral("dset_aktorTilstand"), aktor, false, {hid, rolleid}, dset_AnnenBeskrHid,
                                    hidField);
    dset_aktorTilstand->SetVariable(QStringLiteral("rolleid"), NaxLagre::kRolleTilstandsaktor);
    dset_avsluttilstand = NewDataSet(QStringLiteral("dset_avsluttilstand"), avsluttet, false, {hid});

    // The treatment, read-only.
    dset_behandling = NewDataSet(QStringLiteral("dset_behandling"),
                                 QStringLiteral("select behandling,hid\nfrom gjenstand_behandling g, behandlinger t\n"
                                                "where gjenstandid=:gjenstandid\nand g.behandlingid = t.behandlingid"),
                                 true, {gjenstandid});
    dset_konsdato = NewDataSet(QStringLiteral("dset_konsdato"), tid, true, {tidHid});
    dset_konservator = NewDataSet(QStringLiteral("dset_konservator"), aktor, true, {hid, rolleid});
    dset_konservator->SetVariable(QStringLiteral("rolleid"), NaxLagre::kRolleKonservator);

    // The time and actor selects join two tables, so writes are pointed at the role table of each
    // pair.
    for (TOracleDataSet* dataSet : {dset_gjenfinningDato, dset_tilstandstid})
        dataSet->SetUpdatingTable(QStringLiteral("hendelse_tid_rolle"));
    for (TOracleDataSet* dataSet : {dset_gjenfinningSign, dset_aktorTilstand})
        dataSet->SetUpdatingTable(QStringLiteral("hendelse_aktor_rolle"));
    // What a post wrote is shown as the server has it.
    for (TOracleDataSet* dataSet : {dset_gjenfinningDato, dset_gjenfinningSign, dset_AnnenBeskrHid, dset_tilstandsbeskr,
                                    dset_tilstandstid, dset_aktorTilstand})
        dataSet->SetRefreshOptions(roAfterInsert | roAfterUpdate);
}

void TEtnoGjenstand::ConnectEditors()
{
    const auto lineEdit = [this](const QString& name, TOracleDataSet* dataSet, const QString& field) {
        new TOracleLineEditLink(findChild<QLineEdit*>(name), dataSet, field);
    };
    // Binds for example "edMUSEUMSNR" to MUSEUMSNR of the read-only object row; all seven fields
    // use the same "ed" plus field name pattern.
    for (const char* field : {"MUSEUMSNR", "UNR", "STREKKODEID", "ANTALL", "GJENSTANDID", "STATUS", "CURRENTPLACE"})
        lineEdit(QStringLiteral("ed") + QString::fromLatin1(field), Oracledataset, QString::fromLatin1(field));
    lineEdit(QStringLiteral("edSTART_DATO"), dset_overfortdato, QStringLiteral("START_DATO"));
    lineEdit(QStringLiteral("edSTEDTEKST"), dset_utlaansted, QStringLiteral("STEDTEKST"));
    lineEdit(QStringLiteral("edFORFALLSDATO"), dset_utlaan, QStringLiteral("FORFALLSDATO"));
    lineEdit(QStringLiteral("edKONSDATO"), dset_konsdato, QStringLiteral("DATE_START"));
    // Each move in the history list fetches that event's case number and note.
    connect(dset_historikk, &TOracleDataSet::currentRowChanged, this, &TEtnoGjenstand::dxdbg_historikkChangeNode);

    // The observation: each tick or untick of "Ikke til stede:" is a new observation.
    TOracleFieldHooks ikkeTilStede;
    // The tick is validated by DBCheckBox1Click, which writes the value itself and creates the new
    // observation.
    ikkeTilStede.SetOnValidate([this](TOracleFieldValidation& validation) { DBCheckBox1Click(validation); });
    new TOracleCheckBoxLink(DBCheckBox1, Dset_gjenstand, QStringLiteral("OBSERVASJONER"), QStringLiteral("J"),
                            QStringLiteral("N"), ikkeTilStede);
    TOracleFieldHooks obsDato;
    obsDato.SetOnValidate([this](TOracleFieldValidation& validation) { dxdbgd_obsdatoValidate(validation); });
    // The handlers are only created in InitViewer, after the user has been found as a person, so
    // they can be null here.
    obsDato.SetOnExit([this](TOracleField&) {
        if (m_observasjonsdato)
            TViewerHandler::Post(*m_observasjonsdato, dset_gjenfinningDato);
    });
    new TOracleDateEditLink(dxdbgd_obsdato, dset_gjenfinningDato, QStringLiteral("DATE_START"), obsDato);
    TOracleFieldHooks obsSignatur;
    obsSignatur.SetOnValidate([this](TOracleFieldValidation& validation) { dxdbgbutton_obsaktorValidate(validation); });
    // The button opens the observer look-up with "%", which matches every name.
    obsSignatur.SetOnButtonClick([this](TOracleField&) { dxdbgbutton_obsaktorButtonClick(); });
    obsSignatur.SetOnExit([this](TOracleField&) {
        if (m_observasjonssaktor)
            TViewerHandler::Post(*m_observasjonssaktor, dset_gjenfinningSign);
    });
    new TOracleLineEditLink(dxdbgbutton_obsaktor, dset_gjenfinningSign, QStringLiteral("NAVN"), obsSignatur);
    TOracleFieldHooks avsluttObs;
    // Ticking "avsluttet" also ends the observation's time row; see AvsluttValidate.
    avsluttObs.SetOnValidate([this](TOracleFieldValidation& validation) {
        AvsluttValidate(validation, dset_avsluttobs, dset_gjenfinningDato);
    });
    new TOracleCheckBoxLink(DBCheckBox2, dset_avsluttobs, QStringLiteral("AVSLUTTET"), QStringLiteral("1"),
                            QStringLiteral("0"), avsluttObs);

    // The condition.
    TOracleFieldHooks avsluttTilstand;
    avsluttTilstand.SetOnValidate([this](TOracleFieldValidation& validation) {
        AvsluttValidate(validation, dset_avsluttilstand, dset_tilstandstid);
    });
    new TOracleCheckBoxLink(dbchbox_tilstand, dset_avsluttilstand, QStringLiteral("AVSLUTTET"), QStringLiteral("1"),
                            QStringLiteral("0"), avsluttTilstand);
    TOracleFieldHooks kode;
    // On leaving the field, the code or comment is copied into the object row as well; see
    // TilstandskodeEllerKommentarExit.
    kode.SetOnExit([this](TOracleField&) { DBComboTilstandskodeExit(); });
    new TOracleComboBoxLink(DBComboTilstandskode, dset_AnnenBeskrHid, QStringLiteral("TILSTANDSKODE"), kode);
    TOracleFieldHooks kommentar;
    kommentar.SetOnExit([this](TOracleField&) { dbMemoTilstandskomExit(); });
    new TOracleMemoLink(dbMemoTilstandskom, dset_AnnenBeskrHid, QStringLiteral("TILSTANDSKOMMENTAR"), kommentar);
    TOracleFieldHooks tilstandsdato;
    tilstandsdato.SetOnValidate([this](TOracleFieldValidation& validation) {
        // The validated date is posted through the condition date handler. Without a handler the
        // value is not written this way.
        if (m_tilstandsdato)
            TViewerHandler::PostOnValidate(m_tilstandsdato, dset_tilstandstid)(validation);
    });
    tilstandsdato.SetOnExit([this](TOracleField&) {
        if (m_tilstandsdato)
            TViewerHandler::Post(*m_tilstandsdato, dset_tilstandstid);
    });
    new TOracleDateEditLink(dxdbgdate_tilstandsdato, dset_tilstandstid, QStringLiteral("DATE_START"), tilstandsdato);

    // The look-up cells of the condition's terms and actors.
    const auto cellHooks = [](QTableView* grid, const QString& field, const std::function<void(const QString&)>& lookup) {
        // Text typed into the named column of the grid starts the given look-up, the same way the
        // look-up buttons do.
        InstallCellLookup(grid, field, lookup);
        NaxEditCellsTheUserMovesTo(grid);
    };
    cellHooks(findChild<QTableView*>(QStringLiteral("dxdbg_tilstandsbeskr")), QStringLiteral("TILSTANDSBESKRIVELSE"),
              [this](const QString& text) { TilstandsbeskrLookup(text); });
    cellHooks(findChild<QTableView*>(QStringLiteral("dxdbg_aktortilstand")), QStringLiteral("NAVN"),
              [this](const QString& text) { TilstandsaktorLookup(text); });
    // The navigators' buttons move the focus to the grid they serve.
    for (const auto& [navigator, gridName] : {std::pair{DBNavigator1, "dxdbg_tilstandsbeskr"}, {DBNavigator2, "dxdbg_aktortilstand"}}) {
        QTableView* grid = findChild<QTableView*>(QString::fromLatin1(gridName));
        for (const auto button : {TOracleNavigator::nbInsert, TOracleNavigator::nbDelete})
            connect(navigator->Button(button), &QToolButton::clicked, grid, [grid] { grid->setFocus(); });
    }

    // tb_tilstandInsert starts a new condition, ToolButton2 saves and then re-reads the history,
    // and ToolButton5 undoes all changes.
    connect(tb_tilstandInsert, &QToolButton::clicked, this, &TEtnoGjenstand::tb_tilstandInsertClick);
    connect(ToolButton2, &QToolButton::clicked, this, &TEtnoGjenstand::ToolButton2Click);
    connect(ToolButton5, &QToolButton::clicked, this, &TEtnoGjenstand::ToolButton5Click);
}

void TEtnoGjenstand::InitViewer()
{
    TNaxCommonBasicObjectViewer::InitViewer();
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    NAX_ASSERT(services);
    // Created before ConnectDatasets and CreateControllers use it further down.
    m_auto = std::make_unique<TEtnoGjenstandsViewer_Auto>(this);
    NavngiTilstandskoder(DBComboTilstandskode, lblTilstand, services);
    ActionPrevious->setText(QStringLiteral("Forrige"));
    ActionPrevious->setToolTip(QStringLiteral("Vis forrige fra søkeresultat"));
    ActionNext->setText(QStringLiteral("Neste"));
    ActionNext->setToolTip(QStringLiteral("Vis neste fra søkeresultat"));
    ActionNew->setText(QStringLiteral("Ny"));
    ActionNew->setToolTip(QStringLiteral("Opprett nytt objekt"));
    ActionCommit->setText(QStringLiteral("Lagre"));
    ActionCommit->setToolTip(QStringLiteral("Lagre gjeldende objekt"));
    ActionRollback->setText(QStringLiteral("Angre"));
    ActionRollback->setToolTip(QStringLiteral("Angre alle endringer på gjeldende objekt"));
    ActionDelete->setText(QStringLiteral("Slett"));
    ActionDelete->setToolTip(QStringLiteral("Slett objekt"));
    // The object header is opened before the person check, so it still reads when the check below
    // disables the viewer.
    Oracledataset->Open();
    m_hendInfo = std::make_shared<THendInfo>();
    m_laghendelser = new TLaghendelser(this);
    services->AssignConnectionTo(m_laghendelser);

    // The user signs observations and conditions as a person of the register; a user who is
    // none gets no viewer to work in, while the window goes on with its search.
    const QVariant person = services->SelectRow(QStringLiteral("select navn,aktorid from person where username = :username"),
                                                {{QStringLiteral("username"), services->GetLogonUsername().toUpper()}});
    if (person.isNull()) {
        setEnabled(false);
        MessageDlg(EAssertionFailed(QStringLiteral("Du (brukeren som er logget på) er ikke registrert med brukernavn i "
                                                   "persontabellen i basen."),
                                    __FILE__, __LINE__)
                       .message(),
                   TMsgDlgType::mtError, TMsgDlgBtn::mbOK);
        // Returning here leaves m_usable false and the handlers null. LoadObject and the look-ups
        // then do nothing, and the editor hooks skip their posts.
        return;
    }
    // InsertMe signs new observation and condition actor rows with this name and id.
    m_personNavn = person.toList().value(0).toString();
    m_personAktorid = person.toList().value(1).toLongLong();

    m_viewerHandler = std::make_unique<TViewerHandler>(services);
    // All the handlers share m_hendInfo, so the HIDs that loads and inserts put there are the ones
    // the handlers write against.
    m_observasjon = TViewerHandler::GetObservasjonHandler(services, m_hendInfo);
    m_tilstandsbeskr = TViewerHandler::GetTilstandsbeskrHandler(services, m_hendInfo);
    m_tilstandsdato = TViewerHandler::GetTilstandsdatoHandler(services, m_hendInfo);
    m_observasjonsdato = TViewerHandler::GetObservasjonsdatoHandler(services, m_hendInfo);
    m_observasjonssaktor = TViewerHandler::GetObservasjonssaktorHandler(services, m_hendInfo);
    m_tilstandsaktor = TViewerHandler::GetTilstandsaktorHandler(services, m_hendInfo);
    // Writing a row in each of these datasets is done by the matching handler.
    dset_gjenfinningDato->SetOnApplyRecord(TViewerHandler::ApplyRecordEvent(m_observasjonsdato));
    dset_gjenfinningSign->SetOnApplyRecord(TViewerHandler::ApplyRecordEvent(m_observasjonssaktor));
    dset_tilstandsbeskr->SetOnApplyRecord(TViewerHandler::ApplyRecordEvent(m_tilstandsbeskr));
    dset_tilstandstid->SetOnApplyRecord(TViewerHandler::ApplyRecordEvent(m_tilstandsdato));
    dset_aktorTilstand->SetOnApplyRecord(TViewerHandler::ApplyRecordEvent(m_tilstandsaktor));
    NaxHoldObjektVedRedigering(*Dset_gjenstand, [this] {
        // The id is read when the lambda runs, so it follows whichever object is loaded at that
        // moment.
        return Dset_gjenstand->FieldByName(QStringLiteral("gjenstandid"))->AsInteger();
    });
    // The condition row is made by the event package; its insert only learns the row id.
    dset_AnnenBeskrHid->SetOnApplyRecord([this](TOracleDataSet* dataSet, QChar action, bool& applied, QString& newRowId) {
        // Only inserts are taken over; edits and deletes go the dataset's usual way.
        if (action != u'I')
            return;
        const std::shared_ptr<INaxDBServices> services = GetDBServices();
        // The HID is set in m_hendInfo before the post, by tb_tilstandInsertClick or
        // TilstandskodeEllerKommentarExit.
        const QVariant hid = m_hendInfo->GetTilstandskommentarHID().toLongLong();
        newRowId = services->SelectString(QStringLiteral("select rowid from annen_beskrivelse  where hid = :hid"),
                                          {{QStringLiteral("hid"), hid}}, QString());
        // A code or comment typed into the new row is kept, not only the event's empty row.
        services->ExecSQL(QStringLiteral("update annen_beskrivelse set tilstandskode = :kode, tilstandskommentar = :kommentar "
                                         "where hid = :hid"),
                          {{QStringLiteral("kode"), dataSet->FieldByName(QStringLiteral("tilstandskode"))->Value()},
                           {QStringLiteral("kommentar"), dataSet->FieldByName(QStringLiteral("tilstandskommentar"))->Value()},
                           {QStringLiteral("hid"), hid}},
                          false);
        // Tells the dataset the record is written, with newRowId as its row id.
        applied = true;
    });
    // Re-reads after each post so the row shows what the server stored.
    dset_aktorTilstand->SetEvent(TDataSetEvent::AfterPost, [](TOracleDataSet* dataSet) { dataSet->Refresh(); });
    for (TOracleDataSet* dataSet : {dset_AnnenBeskrHid, dset_tilstandsbeskr, dset_tilstandstid, dset_aktorTilstand,
                                    dset_avsluttilstand})
        for (const TDataSetEvent event : {TDataSetEvent::BeforeEdit, TDataSetEvent::BeforeInsert})
            dataSet->SetEvent(event, [this](TOracleDataSet*) { EditObjectRowWithCondition(); });
    dset_gjenfinningSign->SetEvent(TDataSetEvent::AfterPost, [this](TOracleDataSet*) {
        // Reloading from inside the post would reopen the dataset that is posting.
        QTimer::singleShot(0, this, [this] { LoadObject(); });
    });

    // Decides with the right below whether the observation and condition may ever leave read-only.
    m_harRedigeringsrett = services->HasRole(kRediger);
    // Without the right the object row is not written either: the observation and the
    // condition are read-only too.
    Dset_gjenstand->SetReadOnly(!m_harRedigeringsrett);
    Dset_gjenstand->Open();
    m_gjenstandPackage = new TGjenstandPackage(this);
    m_gjenstandPackageAuto = new TGjenstand_Package_Auto(this);
    services->AssignConnectionToAll(this);
    m_auto->ConnectDatasets(Dset_gjenstand);
    // The event layer and both package objects are handed to the connection that the group
    // controllers are built from.
    m_kobling = std::make_unique<TNaxEtnoHendelser_DBKobling>(m_laghendelser, m_gjenstandPackage, m_gjenstandPackageAuto);
    m_kontrollere = std::make_unique<TNaxEtnoHendelsesKontrollere>();
    m_auto->CreateControllers(m_kontrollere.get(), m_kobling.get());
    // Set only after all the wiring above, so that the load and editor paths gated on it find
    // handlers and controllers in place.
    m_usable = true;
    // Both stay locked until a load decides, from the events it reads, whether they are finished.
    SetTilstandReadOnly(true);
    SetObsReadOnly(true);
    // "Neste" and "Forrige" from the moment there is a result to move in, not from the next
    // tick of the actions' timer: a click before it would do nothing.
    UpdateBrowseActions();
}

std::shared_ptr<INaxOracleDOADBServices> TEtnoGjenstand::GetOracleDBServices()
{
    return std::dynamic_pointer_cast<INaxOracleDOADBServices>(GetDBServices());
}

int TEtnoGjenstand::GetGjenstandID()
{
    // 0 when no object row is loaded.
    if (!Dset_gjenstand->Active() || Dset_gjenstand->IsEmpty())
        return 0;
    return int(Dset_gjenstand->FieldByName(QStringLiteral("GJENSTANDID"))->AsInteger());
}

QString TEtnoGjenstand::ObjectNameForUser() const
{
    return MuseumObjectName(*Oracledataset);
}

QString TEtnoGjenstand::CreateNewObject()
{
    ShowMessage(QStringLiteral("Metoden er ikke implementert"));
    return {};
}

void TEtnoGjenstand::Reopen(TOracleDataSet* dataSet, const QList<QPair<QString, QVariant>>& variables)
{
    // Binds are set before the query, so the re-read uses them. An empty list just re-reads with
    // the binds as they are.
    for (const auto& [name, value] : variables)
        dataSet->SetVariable(name, value);
    // Queried again rather than closed, which would close its details with it; they follow.
    if (!dataSet->Active())
        dataSet->Open();
    else {
        dataSet->Refresh();
        // The refresh may leave the cursor on a later row; the dataset goes back to its first row.
        if (dataSet->RecNo() > 1)
            dataSet->First();
    }
    OpenDetails(dataSet);
}

void TEtnoGjenstand::OpenDetails(TOracleDataSet* master)
{
    // Details closed with their master (the object closed without a successor) open again
    // with it, the property groups' among them.
    for (TOracleDataSet* detail : master->Details()) {
        // Goes through the whole tree of details, so details of details are opened too.
        if (!detail->Active())
            detail->Open();
        OpenDetails(detail);
    }
}

void TEtnoGjenstand::OpenInWaves(QList<TOracleDataSet*> wave, const std::function<QList<TOracleDataSet*>(int)>& next)
{
    // Each wave is opened together. next(number) then names the datasets whose binds the caller
    // fills from what that wave read, and any closed details of the wave are added to them. The
    // loop stops when a wave is empty. From LoadDatasets: wave 0 is the object datasets; wave 1 is
    // the treatment datasets plus details such as Dset_gjenstand and the loan details; wave 2 is
    // the observation and condition datasets; wave 3 is the condition's time and actor details.
    for (int number = 0; !wave.isEmpty(); ++number) {
        TOracleDataSet::OpenTogether(std::vector<TOracleDataSet*>(wave.cbegin(), wave.cend()));
        QList<TOracleDataSet*> following = next(number);
        for (TOracleDataSet* opened : std::as_const(wave))
            for (TOracleDataSet* detail : opened->Details())
                if (!detail->Active())
                    following << detail;
        wave = following;
    }
}

void TEtnoGjenstand::LoadObject()
{
    // Stays unusable after a failed person check, and nothing is read then.
    if (!m_usable)
        return;
    const QString id = GetCurrentID();
    if (!id.isEmpty()) {
        // Every view hears once that all changes and once, when everything is read, what is
        // there: also when a query fails.
        m_loading = true;
        {
            // Clears m_loading even when a query throws.
            const auto loaded = qScopeGuard([this] { m_loading = false; });
            const TOracleControlsHold hold(findChildren<TOracleDataSet*>());
            LoadDatasets(id);
            // The controllers get the object id, plus whether they may edit.
            m_kontrollere->SetGjenstandID(int(id.toLongLong()), m_harRedigeringsrett);
        }
        // Called once after the load, since the history handler skips every call made during it.
        dxdbg_historikkChangeNode();
        return;
    }
    // Read for no object rather than closed: the group controllers need their datasets open.
    Reopen(Oracledataset, {{QStringLiteral("gjenstandid"), QVariant()}});
    for (TOracleDataSet* dataSet : findChildren<TOracleDataSet*>())
        if (!dataSet->Master() && dataSet != Oracledataset)
            dataSet->Close();
    edSaksnr->clear();
    memoOpplysninger->clear();
    // Without an object the controllers hold none either.
    m_kontrollere->SetGjenstandID(0, false);
}

void TEtnoGjenstand::LoadDatasets(const QString& id)
{
    // An id that is not a number would become 0 here.
    const QVariant objectId = id.toLongLong();
    const QString gjenstandid = QStringLiteral("gjenstandid");
    const QList<TOracleDataSet*> byObject{Oracledataset, dset_overfortdato, dset_utlaan, dset_historikk, dset_behandling};
    const QList<TOracleDataSet*> byBehandling{dset_konsdato, dset_konservator};
    const QList<TOracleDataSet*> byObjectRow{dset_gjenfinningDato, dset_gjenfinningSign, dset_avsluttobs,
                                             dset_AnnenBeskrHid,   dset_avsluttilstand,  dset_tilstandsbeskr};
    // Closed with their details (also a detail left open under a closed master), so that
    // each opens once, together with the others whose values are known by then: a detail in
    // the round trip after its master's.
    const std::function<void(TOracleDataSet*)> closeTree = [&](TOracleDataSet* dataSet) {
        for (TOracleDataSet* detail : dataSet->Details())
            closeTree(detail);
        dataSet->Close();
    };
    // All three groups are closed first, so that OpenInWaves finds each of them closed and opens
    // each of them once.
    for (const QList<TOracleDataSet*>& dataSets : {byObject, byBehandling, byObjectRow})
        for (TOracleDataSet* dataSet : dataSets)
            closeTree(dataSet);
    for (TOracleDataSet* dataSet : byObject)
        dataSet->SetVariable(gjenstandid, objectId);
    // The condition terms bind both the object id and the condition's hid; the hid comes in wave
    // 1.
    dset_tilstandsbeskr->SetVariable(gjenstandid, objectId);
    m_hendInfo->SetGjenstandID(id);
    // This viewer does not use an intake event, so it is reset to "no event".
    m_hendInfo->SetInnkomstHID(kIngenHendelse);
    OpenInWaves(byObject, [&](int wave) -> QList<TOracleDataSet*> {
        // Runs after the object datasets are open, so the first treatment row is there to read.
        // With no treatment, both binds are null and the time and conservator open empty.
        if (wave == 0) {
            // The treatment's time and actor follow its event.
            const QString behandling = HidOf(dset_behandling, QStringLiteral("hid"));
            m_hendInfo->SetBehandlingHID(behandling);
            dset_konsdato->SetVariable(QStringLiteral("HID"), HidValue(behandling));
            dset_konservator->SetVariable(QStringLiteral("hid"), HidValue(behandling));
            return byBehandling;
        }
        // Runs after Dset_gjenstand has opened as a detail of the object row, so its observation
        // and condition HIDs can be read.
        if (wave == 1) {
            // The observation and the condition follow the object row's events.
            const QString observasjon = HidOf(Dset_gjenstand, QStringLiteral("observasjon_hid"));
            m_hendInfo->SetObservasjonHID(observasjon);
            dset_gjenfinningDato->SetVariable(QStringLiteral("HID"), HidValue(observasjon));
            for (TOracleDataSet* dataSet : {dset_gjenfinningSign, dset_avsluttobs})
                dataSet->SetVariable(QStringLiteral("hid"), HidValue(observasjon));
            const QString tilstand = HidOf(Dset_gjenstand, QStringLiteral("tilstandskommentar_hid"));
            m_hendInfo->SetTilstandskommentarHID(tilstand);
            for (TOracleDataSet* dataSet : {dset_AnnenBeskrHid, dset_avsluttilstand, dset_tilstandsbeskr})
                dataSet->SetVariable(QStringLiteral("hid"), HidValue(tilstand));
            return byObjectRow;
        }
        return {};
    });
    // A missing row counts as open, because HidOf returns "-1" and not "1".
    m_erObsAvsluttet = HidOf(dset_avsluttobs, QStringLiteral("avsluttet")) == QLatin1String("1");
    SetObsReadOnly(m_erObsAvsluttet);
    const QString avsluttet = dset_avsluttilstand->IsEmpty()
                                  ? QString()
                                  : dset_avsluttilstand->FieldByName(QStringLiteral("avsluttet"))->AsString();
    // An empty condition row also locks the condition. For example, an object with no condition
    // event stays read-only until tb_tilstandInsert makes one, while an object with no observation
    // leaves the observation open.
    SetTilstandReadOnly(avsluttet == QLatin1String("1") || avsluttet.isEmpty());
}

void TEtnoGjenstand::SetTilstandReadOnly(bool readOnly)
{
    // Without the editing right the datasets stay read-only whatever the caller asks.
    const bool locked = readOnly || !m_harRedigeringsrett;
    // Records the caller's wish alone; the look-ups use it to explain why they refuse.
    m_erTilstandAvsluttet = readOnly;
    for (TOracleDataSet* dataSet : {dset_tilstandsbeskr, dset_AnnenBeskrHid, dset_tilstandstid, dset_aktorTilstand,
                                    dset_avsluttilstand})
        dataSet->SetReadOnly(locked);
    // Depends on the right alone, so a new condition can be started even while the current one is
    // finished.
    tb_tilstandInsert->setEnabled(m_harRedigeringsrett);
}

void TEtnoGjenstand::SetObsReadOnly(bool readOnly)
{
    const bool locked = readOnly || !m_harRedigeringsrett;
    // Unlike the condition, this does not touch m_erObsAvsluttet; callers set that themselves.
    for (TOracleDataSet* dataSet : {dset_avsluttobs, dset_gjenfinningDato, dset_gjenfinningSign})
        dataSet->SetReadOnly(locked);
    dxdbgd_obsdato->setReadOnly(locked);
}

void TEtnoGjenstand::dxdbg_historikkChangeNode()
{
    // A load asks once, for the row it ends on.
    if (m_loading)
        return;
    // Clears the case fields when there is no event layer or no history row to ask about.
    if (!m_laghendelser || !dset_historikk->Active() || dset_historikk->IsEmpty()) {
        edSaksnr->clear();
        memoOpplysninger->clear();
        return;
    }
    QVariant saksnr;
    std::unique_ptr<TLOBLocator> note;
    // Fills saksnr and note through its out parameters; note may stay empty, in which case the
    // memo stays cleared.
    m_laghendelser->HENTSAKSNROGHASNOTE(dset_historikk->FieldByName(QStringLiteral("hid"))->Value(),
                                        dset_historikk->FieldByName(QStringLiteral("hendelsestypeid"))->Value(), saksnr, note);
    edSaksnr->setText(saksnr.toString());
    memoOpplysninger->clear();
    if (note)
        memoOpplysninger->setPlainText(note->AsString());
}

// The database actions ---------------------------------------------------------------------

void TEtnoGjenstand::UpdateActions()
{
    // Changes are asked for only once the viewer is usable; before that nothing counts as
    // modified.
    const bool modified = m_usable && IsModified();
    // A new object is offered only with no pending changes and only when inserting objects is
    // allowed.
    ActionNew->setEnabled(m_usable && !modified && MayInsertObjects());
    ActionCommit->setEnabled(modified);
    ActionRollback->setEnabled(modified);
    ToolButton2->setEnabled(modified);
    ToolButton5->setEnabled(modified);
    ActionDelete->setEnabled(Oracledataset->Active() && !Oracledataset->IsEmpty() && !Oracledataset->ReadOnly());
    UpdateBrowseActions();
}

void TEtnoGjenstand::UpdateBrowseActions()
{
    // Browsing needs a search result to move in; without a browser both are disabled.
    ActionPrevious->setEnabled(GetBrowser() != nullptr);
    ActionNext->setEnabled(GetBrowser() != nullptr);
}

void TEtnoGjenstand::ActionPreviousExecute()
{
    PreviousObject();
}

void TEtnoGjenstand::ActionNextExecute()
{
    NextObject();
}

void TEtnoGjenstand::ActionDeleteExecute()
{
    // Returns the index of the pressed button; only 0, the "&Slett" button, deletes the object.
    if (ShowMessageDialogEx(QStringLiteral("Slett objekt"), TMsgDlgType::mtConfirmation, QStringLiteral("Vil du slette objektet?"),
                            {}, {QStringLiteral("&Slett"), QStringLiteral("&Avbryt")}, 0, 1, kHiddenMessagesKey)
        == 0)
        Oracledataset->Delete();
}

void TEtnoGjenstand::ActionCommitExecute()
{
    CommitChanges();
    UpdateActions();
}

void TEtnoGjenstand::ActionRollbackExecute()
{
    // Undoing is done by re-reading the object through RefreshObject.
    RefreshObject();
    UpdateActions();
}

void TEtnoGjenstand::ActionNewExecute()
{
    ClearObject(true);
}

// The condition ----------------------------------------------------------------------------

void TEtnoGjenstand::tb_tilstandInsertClick()
{
    // Needs the event layer and the handlers from InitViewer.
    NAX_ASSERT(m_usable);
    SetTilstandReadOnly(false);
    // The insert first puts the object row into edit through the BeforeInsert hook, and the row
    // takes a hid from the sequence.
    dset_AnnenBeskrHid->Insert();
    Dset_gjenstand->Edit();
    // The event layer creates the condition event from the new row's sequence hid and returns the
    // HID to use from here on.
    const QString hid = m_laghendelser
                            ->NYANNENBESKRIVELSE(dset_AnnenBeskrHid->FieldByName(QStringLiteral("hid"))->AsString(),
                                                 QString::fromLatin1(NaxLagre::kTypeAnnenBeskrivelse))
                            .toString();
    // Set before the post, because the condition's apply-record step reads the HID from m_hendInfo
    // to find the row.
    m_hendInfo->SetTilstandskommentarHID(hid);
    dset_AnnenBeskrHid->FieldByName(QStringLiteral("hid"))->SetAsString(hid);
    // The bind lets the re-read below find the new row.
    dset_AnnenBeskrHid->SetVariable(QStringLiteral("hid"), hid.toLongLong());
    dset_AnnenBeskrHid->Post();
    // Its time and actor follow the new row.
    Reopen(dset_AnnenBeskrHid, {});
    Reopen(dset_avsluttilstand, {{QStringLiteral("hid"), HidValue(hid)}});
    Reopen(dset_tilstandsbeskr, {{QStringLiteral("gjenstandid"), m_hendInfo->GetGjenstandID().toLongLong()},
                                 {QStringLiteral("hid"), HidValue(hid)}});
    // Links the object to the new event in the condition role.
    m_laghendelser->NYGJENSTANDTILHENDELSE(m_hendInfo->GetGjenstandID(), hid, NaxLagre::kRolleTilstand,
                                           kGjenstandensAnnenBeskr);
    Dset_gjenstand->FieldByName(QStringLiteral("tilstandskommentar_hid"))->SetAsString(hid);
    Dset_gjenstand->Post();
    // Dates the condition today and signs it with the user. Both rows post through their handlers.
    InsertToday(dset_tilstandstid);
    InsertMe(dset_aktorTilstand);
}

void TEtnoGjenstand::InsertToday(TOracleDataSet* dates)
{
    dates->Append();
    // Today at midnight, without the time of day.
    dates->FieldByName(QStringLiteral("date_start"))->SetValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
    dates->Post();
}

void TEtnoGjenstand::InsertMe(TOracleDataSet* actors)
{
    actors->Append();
    actors->FieldByName(QStringLiteral("navn"))->SetAsString(m_personNavn);
    actors->FieldByName(QStringLiteral("aktorid"))->SetAsInteger(m_personAktorid);
    actors->Post();
}

void TEtnoGjenstand::ToolButton2Click()
{
    CommitChanges();
    // Re-reads the history so that events created during the save show up.
    if (!GetCurrentID().isEmpty())
        Reopen(dset_historikk, {{QStringLiteral("gjenstandid"), GetCurrentID().toLongLong()}});
    UpdateActions();
}

void TEtnoGjenstand::ToolButton5Click()
{
    ActionRollbackExecute();
}

void TEtnoGjenstand::DBComboTilstandskodeExit()
{
    TilstandskodeEllerKommentarExit(QStringLiteral("tilstandskode"), DBComboTilstandskode->currentText());
}

void TEtnoGjenstand::dbMemoTilstandskomExit()
{
    TilstandskodeEllerKommentarExit(QStringLiteral("tilstandskommentar"), dbMemoTilstandskom->toPlainText());
}

void TEtnoGjenstand::TilstandskodeEllerKommentarExit(const QString& field, const QVariant& value)
{
    // Only a condition row in edit or insert is copied; leaving the field without a change does
    // nothing.
    if (!m_usable || !Editing(dset_AnnenBeskrHid))
        return;
    QString hid = m_hendInfo->GetTilstandskommentarHID();
    // If the object has no condition event yet, one is created and linked to the object, and the
    // row is given its HID before anything is posted.
    if (hid == kIngenHendelse) {
        hid = m_laghendelser->NYANNENBESKRIVELSE(QString(), QString::fromLatin1(NaxLagre::kTypeAnnenBeskrivelse)).toString();
        m_hendInfo->SetTilstandskommentarHID(hid);
        m_laghendelser->NYGJENSTANDTILHENDELSE(m_hendInfo->GetGjenstandID(), hid, NaxLagre::kRolleTilstand,
                                               kGjenstandensAnnenBeskr);
        dset_AnnenBeskrHid->FieldByName(QStringLiteral("hid"))->SetAsString(hid);
        dset_AnnenBeskrHid->SetVariable(QStringLiteral("hid"), hid.toLongLong());
    }
    // The code and the comment live both in the condition event and in the object row.
    EnsureEditing(Dset_gjenstand);
    Dset_gjenstand->FieldByName(QStringLiteral("tilstandskommentar_hid"))->SetAsString(hid);
    // The object row has columns named like the condition's: "tilstandskode" and
    // "tilstandskommentar".
    Dset_gjenstand->FieldByName(field)->SetValue(value);
    Dset_gjenstand->Post();
    dset_AnnenBeskrHid->Post();
}

void TEtnoGjenstand::EditObjectRowWithCondition()
{
    // Does nothing if the object row is already in edit or there is no object row.
    if (Editing(Dset_gjenstand) || !Dset_gjenstand->Active() || Dset_gjenstand->IsEmpty())
        return;
    try {
        Dset_gjenstand->Edit();
    } catch (const ERecordRefused& refusal) {
        // A refusal other than a lock means the row no longer matches the server, so the object is
        // read again. The rethrow makes the edit that triggered this fail too.
        if (refusal.Reason() != TOracleTextRole::RecordLocked)
            ReadAgainAfterAnotherUsersChange();
        throw;
    }
}

void TEtnoGjenstand::ReadAgainAfterAnotherUsersChange()
{
    // std::exchange returns the old flag, so a second refusal before the reload only finds one
    // already queued.
    if (std::exchange(m_readAgainQueued, true))
        return;
    // Not at once: the refusal unwinds through the dataset and the editor that asked.
    QTimer::singleShot(0, this, [this] {
        m_readAgainQueued = false;
        const std::shared_ptr<INaxDBServices> services = GetDBServices();
        // Re-reads only with an object loaded and no pending changes, so the user's own edits are
        // not thrown away.
        if (!GetCurrentID().isEmpty() && services && !services->HasPendingChanges(this, true))
            LoadObject();
    });
}

void TEtnoGjenstand::AvsluttValidate(TOracleFieldValidation& validation, TOracleDataSet* flags, TOracleDataSet* times)
{
    // The value is written here and marked handled, so the link does not write it a second time.
    EnsureEditing(flags);
    validation.field->SetValue(validation.value);
    validation.handled = true;
    if (validation.value.toString() != QLatin1String("1")) {
        flags->Post();
        return;
    }
    flags->Post();
    // Reloading recomputes read-only from the flag just posted and re-reads the time rows.
    LoadObject();
    // The end date goes on the first time row of the event. With no time row, tidid is null.
    const QVariant tidid = times->Active() && !times->IsEmpty() ? times->FieldByName(QStringLiteral("tidid"))->Value() : QVariant();
    m_laghendelser->SETSLUTTDATO(tidid, QDateTime(QDate::currentDate(), QTime(0, 0)));
}

void TEtnoGjenstand::Lookup(TOracleDataSet* dataset, const QString& textField, const QString& text, bool closed,
                            const QString& closedMessage, bool needsEvent, const QString& hid,
                            const std::shared_ptr<IDatasethandling>& handler)
{
    // No viewer or no handler: the look-up is ignored.
    if (!m_usable || !handler)
        return;
    if (closed) {
        ShowMessage(closedMessage);
        return;
    }
    // The actor look-ups need an event to link to. For example, a condition actor typed while the
    // condition HID is "-1" returns here with no message.
    if (needsEvent && hid == kIngenHendelse)
        return;
    EnsureEditing(dataset);
    // The typed text is put into the field before the handler runs, and the handler's pick works
    // from it.
    dataset->FieldByName(textField)->SetAsString(text);
    TViewerHandler::ButtonClick(*handler, dataset);
}

void TEtnoGjenstand::dxdbg_tilstandsbeskrTILSTANDSBESKRIVELSEButtonClick()
{
    TilstandsbeskrLookup(QStringLiteral("%"));
}

void TEtnoGjenstand::dxdbg_aktortilstandNAVNButtonClick()
{
    TilstandsaktorLookup(QStringLiteral("%"));
}

void TEtnoGjenstand::dxdbgbutton_obsaktorButtonClick()
{
    ObsaktorLookup(QStringLiteral("%"));
}

void TEtnoGjenstand::TilstandsbeskrLookup(const QString& text)
{
    // Condition terms need no event check (needsEvent is false), so no HID is passed.
    Lookup(dset_tilstandsbeskr, QStringLiteral("tilstandsbeskrivelse"), text, m_erTilstandAvsluttet, kTilstandAvsluttet,
           false, {}, m_tilstandsbeskr);
}

void TEtnoGjenstand::TilstandsaktorLookup(const QString& text)
{
    // m_hendInfo is null until InitViewer, hence the fallback to "no event".
    Lookup(dset_aktorTilstand, QStringLiteral("navn"), text, m_erTilstandAvsluttet, kTilstandAvsluttet, true,
           m_hendInfo ? m_hendInfo->GetTilstandskommentarHID() : kIngenHendelse, m_tilstandsaktor);
}

void TEtnoGjenstand::ObsaktorLookup(const QString& text)
{
    Lookup(dset_gjenfinningSign, QStringLiteral("navn"), text, m_erObsAvsluttet, kObsAvsluttet, true,
           m_hendInfo ? m_hendInfo->GetObservasjonHID() : kIngenHendelse, m_observasjonssaktor);
}

// The observation --------------------------------------------------------------------------

void TEtnoGjenstand::DBCheckBox1Click(TOracleFieldValidation& validation)
{
    NAX_ASSERT(m_usable);
    // Each toggle starts a new observation, so the observation is unlocked even if the previous
    // one was finished.
    SetObsReadOnly(false);
    // Cleared before the post, so that the HID read back afterwards is the one the post left in
    // m_hendInfo.
    m_hendInfo->SetObservasjonHID(kIngenHendelse);
    EnsureEditing(Dset_gjenstand);
    validation.field->SetValue(validation.value);
    validation.handled = true;
    TViewerHandler::Post(*m_observasjon, Dset_gjenstand);
    const QString hid = m_hendInfo->GetObservasjonHID();
    // The new observation's rows are read for its HID before they are added.
    Reopen(dset_gjenfinningDato, {{QStringLiteral("HID"), HidValue(hid)}});
    Reopen(dset_gjenfinningSign, {{QStringLiteral("hid"), HidValue(hid)}});
    Reopen(dset_avsluttobs, {{QStringLiteral("hid"), HidValue(hid)}});
    m_erObsAvsluttet = false;
    InsertToday(dset_gjenfinningDato);
    InsertMe(dset_gjenfinningSign);
}

void TEtnoGjenstand::dxdbgd_obsdatoValidate(TOracleFieldValidation& validation)
{
    // Only this entry is refused: the other edits of the object stay pending.
    if (Dset_gjenstand->FieldByName(QStringLiteral("observasjoner"))->AsString().isEmpty()) {
        validation.accept = false;
        validation.errorText = kHakeAv;
        return;
    }
    // The date is validated and posted by the observation date handler.
    TViewerHandler::PostOnValidate(m_observasjonsdato, dset_gjenfinningDato)(validation);
}

void TEtnoGjenstand::dxdbgbutton_obsaktorValidate(TOracleFieldValidation& validation)
{
    // An observer can only be set on an existing observation event.
    if (m_hendInfo->GetObservasjonHID() == kIngenHendelse) {
        validation.accept = false;
        validation.errorText = kHakeAv;
        return;
    }
    ObsaktorLookup(validation.value.toString());
    // Handled, so the link does not write the raw typed text over what the look-up chose.
    validation.handled = true;
}
