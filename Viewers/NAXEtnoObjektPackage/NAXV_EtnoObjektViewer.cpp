/*
 * Builds a read-only display of one ethnographic museum object. A master dataset holds the
 * object's row; one dataset per kind of event reads the events linked to the object; detail
 * datasets read the terms, roles and references of the current event of their master. The
 * constructor first makes every dataset under one parent object, then the screen, whose line
 * edits, memos and grids are bound to those datasets by field links. InitViewer gives the master
 * the viewer's connection, reads the edit role and opens the master. LoadObject then reopens the
 * whole tree for the current id, masters before details, under one controls hold. The only write
 * is deleting the object row, guarded by SlettEnabled.
 */
#include "NAXV_EtnoObjektViewer.h"

#include "NAXE_DatabaseActions.h"
#include "NAXE_ViewerKommandoer.h"
#include "OracleDataSetModel.h"
#include "NAXP_InitNAXEtnoObjektPackage.h"
#include "NAX_DBServices.h"
#include "NAX_Dialogs.h"
#include "NAX_TableObjects.h"
#include "NaxException.h"
#include "OracleControlsHold.h"
#include "OracleDataSet.h"
#include "OracleFieldLinks.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The caption of an event's number on each page, in words: "HID" is the column's name.
const QString kHendelseId = QStringLiteral("Hendelses-ID");


// The constructor's delete check depends on this role through m_mayDelete, set in InitViewer.
const QString kRedigeringsrolle = QStringLiteral("naxr_etnografisk_rediger");

// Actors with their role in an event: the link rows for :hid joined to person and role, with rowid
// first. The place select below has the same shape for places.
const QString kRolleAktorSql = QStringLiteral("select he.rowid,he.hid,p.aktorid,p.navn,r.rolle\n"
                                              "from hendelse_aktor_rolle he,rolle r,person p\n"
                                              "where he.hid=:hid\n"
                                              "and he.aktorid=p.aktorid\n"
                                              "and he.rolleid=r.rolleid");
const QString kRolleStedSql = QStringLiteral("select he.rowid,he.hid,p.stedid,p.stedtekst,r.rolle\n"
                                             "from hendelse_sted_rolle he,rolle r,sted p\n"
                                             "where he.hid=:hid\n"
                                             "and he.stedid=p.stedid\n"
                                             "and he.rolleid=r.rolleid");

// The references of an association without known origin, one table each.
QString UkjentSql(const QString& table, const QString& column)
{
    // %1 is the reference table and %2 its column. For example, ukjent_tilknytning_senr with senr
    // selects gg.senr joined by hid to the unknown-association rows of :ID and :hid.
    return QStringLiteral("select gg.rowid,g.gjenstandid,gg.hid,gg.%2\n"
                          "from %1 gg,gjenstandens_ukjenttilkn g\n"
                          "where g.gjenstandid =:ID\n"
                          "and g.hid=:hid\n"
                          "and g.hid=gg.hid ")
        .arg(table, column);
}

// The terms an event gave the object: its link rows of the event joined to the term table.
QString TermSql(const QString& columns, const QString& linkTable, const QString& termTable, const QString& idColumn)
{
    // %1 is the term columns, %2 the link table, %3 the term table and %4 the id column joining
    // them. The gjtype call, for example, joins gjenstand_gjenstandstype to gjenstandstyper on
    // gjtypeid. The object is bound through :ID and the event through :HID.
    return QStringLiteral("select gg.rowid,gg.gjenstandid,gg.hid,%1\n"
                          "from %2 gg,%3 g\n"
                          "where gg.gjenstandid =:ID\n"
                          "and gg.hid =:HID\n"
                          "and gg.%4 = g.%4")
        .arg(columns, linkTable, termTable, idColumn);
}

} // namespace

TNAXEtnoObjektViewer::TNAXEtnoObjektViewer(QObject* owner, TNAX_MetaController* metaController, int tableId)
    : TNaxCommonBasicObjectViewer(owner, metaController, tableId)
    , m_datasett(new QObject(this))
{
    m_datasett->setObjectName(QStringLiteral("Datasett"));
    // The datasets must exist before LagSkjerm, whose fields and grids bind to them. The actions
    // must exist first as well, because LagSkjerm puts their toolbar at the top.
    LagDatasett();
    m_actions = new TNaxEtnoDatabaseActions(this);
    // The toolbar's delete and its enabled state are routed back through this viewer.
    m_actions->OnSlett = [this] { SlettObjekt(); };
    m_actions->OnSlettEnabled = [this] { return SlettEnabled(); };
    LagSkjerm();
}

TOracleDataSet* TNAXEtnoObjektViewer::NyttDatasett(const QString& name, const QString& sql, TOracleDataSet* master,
                                                   const QString& masterField, const QString& detailVariable)
{
    // Every dataset is a direct child of m_datasett, so LoadObject finds them all there, and each
    // one starts read-only.
    auto* dataSet = new TOracleDataSet(m_datasett);
    dataSet->setObjectName(name);
    dataSet->SetSQL(sql);
    dataSet->SetReadOnly(true);
    // A detail follows its master's current row: masterField names the master's column and
    // detailVariable the detail's bind variable, for example HID into :hid.
    if (master) {
        dataSet->SetMaster(master);
        dataSet->SetMasterFields(masterField);
        dataSet->SetDetailFields(detailVariable);
    }
    return dataSet;
}

// Two forms of the same select: the accession, measures and other description read the
// event through aliases "a" and "ga", the other kinds through "i" and "gi". More columns
// are added to the select as they are given.
TOracleDataSet* TNAXEtnoObjektViewer::Hendelse(const QString& name, const QString& eventTable, const QString& linkTable,
                                               bool summaryForm, const QString& moreColumns)
{
    QString select;
    // The summary form takes all event columns through alias a. Classification takes only its
    // number and note through alias i, and the other kinds take all columns through alias i.
    if (summaryForm)
        select = QStringLiteral("select a.rowid,a.*,ga.gjenstandid");
    else if (eventTable == QLatin1String("klassifikasjon"))
        select = QStringLiteral("select i.rowid,i.hid,i.has_note,gi.gjenstandid");
    else
        select = QStringLiteral("select i.rowid,i.*,gi.gjenstandid");
    if (!moreColumns.isEmpty())
        select += QLatin1Char(',') + moreColumns;
    const QString event = summaryForm ? QStringLiteral("a") : QStringLiteral("i");
    const QString link = summaryForm ? QStringLiteral("ga") : QStringLiteral("gi");
    // The hidden-row filter is qualified as gi.skjule in the event form and left bare in the
    // summary form. For example, dset_maal gives "select a.rowid,a.*,ga.gjenstandid from maal
    // a,gjenstandens_maal ga where ga.gjenstandid =:gjenstandid and ga.hid=a.hid and skjule is
    // null".
    const QString sql
        = QStringLiteral(
              "%1\nfrom %2 %3,%4 %5\nwhere %5.gjenstandid =:gjenstandid\nand %5.hid=%3.hid\nand %6skjule is null")
              .arg(select, eventTable, event, linkTable, link, summaryForm ? QString() : link + QLatin1Char('.'));
    // Every event dataset follows the object row, passing its GJENSTANDID into :gjenstandid.
    return NyttDatasett(name, sql, OracleDataset, QStringLiteral("GJENSTANDID"), QStringLiteral("gjenstandid"));
}

void TNAXEtnoObjektViewer::LagDatasett()
{
    // The master has no master of its own; it reads the single object row for :ID.
    OracleDataset = NyttDatasett(QStringLiteral("OracleDataset"),
                                 QStringLiteral("SELECT rowid,gjenstandid\n"
                                                "FROM gjenstand\n"
                                                "WHERE  gjenstandID = :ID"),
                                 nullptr, {}, {});
    // The object row is what "Slett" deletes.
    OracleDataset->SetReadOnly(false);
    // The object id is bound as an integer, which LoadObject sets before each open.
    OracleDataset->DeclareVariable(QStringLiteral("ID"), otInteger);

    // The kind of accession as the user reads it beside its type's code.
    dset_innkomst = Hendelse(QStringLiteral("dset_innkomst"), QStringLiteral("innkomster"),
                             QStringLiteral("gjenstandens_innkomst"), true,
                             QStringLiteral("nax_etno_gjenstand_o.hendelsestype_tekst(a.innkomsttyper) innkomsttypetekst"));
    dset_klasshid = Hendelse(QStringLiteral("dset_klasshid"), QStringLiteral("klassifikasjon"),
                             QStringLiteral("gjenstandens_klassifikasjon"), false);
    dset_maal
        = Hendelse(QStringLiteral("dset_maal"), QStringLiteral("maal"), QStringLiteral("gjenstandens_maal"), true);
    dset_annenbeskr = Hendelse(QStringLiteral("dset_annenbeskr"), QStringLiteral("annen_beskrivelse"),
                               QStringLiteral("gjenstandens_annen_beskr"), true);
    dset_identify = Hendelse(QStringLiteral("dset_identify"), QStringLiteral("identifyassignment"),
                             QStringLiteral("gjenstandens_identify"), false);
    dset_prod = Hendelse(QStringLiteral("dset_prod"), QStringLiteral("produksjoner"),
                         QStringLiteral("gjenstand_hendelse_rolle"), false);
    dset_typiskbruk = Hendelse(QStringLiteral("dset_typiskbruk"), QStringLiteral("typisk_bruk"),
                               QStringLiteral("gjenstandens_typisk_bruk"), false);
    // Actual use has its own event table; reading typical use here would always come out empty.
    dset_faktiskbruk = Hendelse(QStringLiteral("dset_faktiskbruk"), QStringLiteral("faktisk_bruk"),
                                QStringLiteral("gjenstandens_faktisk_bruk"), false);
    dset_konservering = Hendelse(QStringLiteral("dset_konservering"), QStringLiteral("konservering"),
                                 QStringLiteral("gjenstandens_konservering"), false);
    dset_ukjent = Hendelse(QStringLiteral("dset_ukjent"), QStringLiteral("ukjent_tilknytning"),
                           QStringLiteral("gjenstandens_ukjenttilkn"), false);

    // The term selects bind :HID and so get "HID" twice. The role, colour and reference selects
    // bind :hid and get the lower-case variable name.
    const QString hid = QStringLiteral("HID");
    const QString hidVariable = QStringLiteral("hid");
    dset_gjterm = NyttDatasett(QStringLiteral("dset_gjterm"),
                               QStringLiteral("select gg.rowid,gg.gjenstandid,gg.klasshid,g.gjenstandsterm\n"
                                              "from gjenstand_gjterm gg,gjenstandstermer g\n"
                                              "where gg.gjenstandid =:gjenstandID\n"
                                              "and gg.klasshid =:HID\n"
                                              "and gg.gjenstandstermid = g.gjenstandstermid"),
                               dset_klasshid, hid, hid);
    dset_gjtype = NyttDatasett(QStringLiteral("dset_gjtype"),
                               TermSql(QStringLiteral("g.gjtype"), QStringLiteral("gjenstand_gjenstandstype"),
                                       QStringLiteral("gjenstandstyper"), QStringLiteral("gjtypeid")),
                               dset_klasshid, hid, hid);
    dset_ocm = NyttDatasett(QStringLiteral("dset_ocm"),
                            TermSql(QStringLiteral("g.ocmkode,ocmtekst"), QStringLiteral("gjenstand_ocm"),
                                    QStringLiteral("ocm"), QStringLiteral("ocmid")),
                            dset_klasshid, hid, hid);
    dset_variant = NyttDatasett(QStringLiteral("dset_variant"),
                                TermSql(QStringLiteral("g.variant"), QStringLiteral("gjenstand_variant"),
                                        QStringLiteral("varianter"), QStringLiteral("variantid")),
                                dset_klasshid, hid, hid);
    // The same actor and place selects serve classification here and accession further down; only
    // their master differs.
    dset_rolleklassaktor
        = NyttDatasett(QStringLiteral("dset_rolleklassaktor"), kRolleAktorSql, dset_klasshid, hid, hidVariable);
    dset_rolleklassted
        = NyttDatasett(QStringLiteral("dset_rolleklassted"), kRolleStedSql, dset_klasshid, hid, hidVariable);
    dset_rolleklasstid = NyttDatasett(QStringLiteral("dset_rolleklasstid"),
                                      QStringLiteral("select he.rowid,he.hid,p.tidid,p.date_start,r.rolle\n"
                                                     "from hendelse_tid_rolle he,rolle r,tid p\n"
                                                     "where he.hid=:hid\n"
                                                     "and he.tidid=p.tidid\n"
                                                     "and he.rolleid=r.rolleid"),
                                      dset_klasshid, hid, hidVariable);
    // Materials and colour follow the other-description event, treatment follows the conservation
    // event, and the three references follow the unknown-association event.
    dset_materiale = NyttDatasett(QStringLiteral("dset_materiale"),
                                  TermSql(QStringLiteral("g.materiale,g.materialtype,g.materialelement"),
                                          QStringLiteral("gjenstand_materiale"), QStringLiteral("materialer"),
                                          QStringLiteral("matrid")),
                                  dset_annenbeskr, hid, hid);
    dset_farge = NyttDatasett(QStringLiteral("dset_farge"),
                              QStringLiteral("select gm.rowid,gm.gjenstandid,gm.hid,gm.farge\n"
                                             "from gjenstand_farge gm\n"
                                             "where gm.hid=:hid\n"
                                             "and gm.gjenstandid=:id"),
                              dset_annenbeskr, hid, hidVariable);
    dset_gjstandbeh = NyttDatasett(QStringLiteral("dset_gjstandbeh"),
                                   TermSql(QStringLiteral("g.behandling"), QStringLiteral("gjenstand_behandling"),
                                           QStringLiteral("behandlinger"), QStringLiteral("behandlingid")),
                                   dset_konservering, hid, hid);
    dset_senr = NyttDatasett(QStringLiteral("dset_senr"),
                             UkjentSql(QStringLiteral("ukjent_tilknytning_senr"), QStringLiteral("senr")), dset_ukjent,
                             hid, hidVariable);
    dset_jnoref = NyttDatasett(QStringLiteral("dset_jnoref"),
                               UkjentSql(QStringLiteral("ukjent_tilknytning_jnoref"), QStringLiteral("jnoref")),
                               dset_ukjent, hid, hidVariable);
    dset_tilhorer = NyttDatasett(QStringLiteral("dset_tilhorer"),
                                 UkjentSql(QStringLiteral("ukjent_tilknytning_tilhorer"), QStringLiteral("tilhorer")),
                                 dset_ukjent, hid, hidVariable);
    dset_innkomstaktor
        = NyttDatasett(QStringLiteral("dset_innkomstaktor"), kRolleAktorSql, dset_innkomst, hid, hidVariable);
    dset_innkomststed
        = NyttDatasett(QStringLiteral("dset_innkomststed"), kRolleStedSql, dset_innkomst, hid, hidVariable);
    // Other objects of the accession: each object with a gjenstand_hendelse_rolle row for the
    // accession's hid, with number and unr taken from its identification events whose link is not
    // hidden.
    dset_andregjstand = NyttDatasett(QStringLiteral("dset_andregjstand"),
                                     QStringLiteral("select g.gjenstandid,i.nummer,i.unr\n"
                                                    "from gjenstand_hendelse_rolle g,gjenstandens_identify gi,"
                                                    "identifyassignment i\n"
                                                    "where g.hid=:hid\n"
                                                    "and g.gjenstandid = gi.gjenstandid\n"
                                                    "and gi.hid=i.hid\n"
                                                    "and gi.skjule is null"),
                                     dset_innkomst, hid, hidVariable);
    // The datasets bound to the object id besides their master's HID.
    dset_gjterm->DeclareVariable(QStringLiteral("gjenstandID"), otInteger);
    // LoadObject sets :ID on exactly this list before opening, so the two lists have to stay in
    // step.
    for (TOracleDataSet* dataSet : {dset_gjtype, dset_ocm, dset_variant, dset_materiale, dset_farge, dset_gjstandbeh,
                                    dset_jnoref, dset_tilhorer, dset_senr})
        dataSet->DeclareVariable(QStringLiteral("ID"), otInteger);
}

// The object name is "ts" plus the caption without spaces, so "Typisk bruk" gives tsTypiskbruk.
// The page is given its parent when it is added to the tab widget.
QWidget* TNAXEtnoObjektViewer::Side(const QString& caption)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ts") + QString(caption).remove(QLatin1Char(' ')));
    return page;
}

QLineEdit* TNAXEtnoObjektViewer::Felt(QFormLayout* form, const QString& label, TOracleDataSet* dataSet,
                                      const QString& field)
{
    auto* edit = new QLineEdit;
    // The name drops the first five characters of the dataset's name, its "dset_" prefix, so
    // dset_innkomst with HID gives edinnkomstHID.
    edit->setObjectName(QStringLiteral("ed") + dataSet->objectName().mid(5) + field);
    new TOracleLineEditLink(edit, dataSet, field);
    form->addRow(label, edit);
    return edit;
}

QPlainTextEdit* TNAXEtnoObjektViewer::Memo(QWidget* parent, TOracleDataSet* dataSet, const QString& field)
{
    auto* memo = new QPlainTextEdit(parent);
    // Named the same way with "mm", so dset_prod with HAS_NOTE gives mmprodHAS_NOTE.
    memo->setObjectName(QStringLiteral("mm") + dataSet->objectName().mid(5) + field);
    new TOracleMemoLink(memo, dataSet, field);
    return memo;
}

QTableView* TNAXEtnoObjektViewer::Rutenett(QWidget* parent, TOracleDataSet* dataSet, const TKolonner& columns)
{
    QTableView* view = NaxFieldGrid(parent, dataSet, columns);
    // Named "grd" plus the dataset name without its prefix, for example grdandregjstand.
    view->setObjectName(QStringLiteral("grd") + dataSet->objectName().mid(5));
    InstallGridTabKey(view, this);
    return view;
}

void TNAXEtnoObjektViewer::LagSkjerm()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The actions' toolbar sits at the top, above the splitter, which takes all the extra height.
    layout->addWidget(m_actions->CreateToolBar(this));

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Objektvisning"));
    layout->addWidget(splitter, 1);

    // The summary.
    auto* summary = new QGroupBox(QStringLiteral("Gjenstand"), splitter);
    // Wide enough for the numbers and the terms: the pages beside it would take it all.
    summary->setMinimumWidth(summary->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 20);
    auto* summaryLayout = new QVBoxLayout(summary);
    auto* summaryForm = new QFormLayout;
    // The object id is shown read-only and is filled by VisGjenstandid from the master, not
    // through a field link.
    edGjenstandid = new QLineEdit(summary);
    edGjenstandid->setObjectName(QStringLiteral("edGjenstandid"));
    edGjenstandid->setReadOnly(true);
    summaryForm->addRow(QStringLiteral("Gjenstandid"), edGjenstandid);
    // The summary reuses dset_identify, dset_gjterm, dset_gjtype and dset_materiale, which also
    // feed the pages, so both places show the same current rows.
    Felt(summaryForm, QStringLiteral("Museumsnr"), dset_identify, QStringLiteral("NUMMER"));
    Felt(summaryForm, QStringLiteral("Unr"), dset_identify, QStringLiteral("UNR"));
    summaryLayout->addLayout(summaryForm);
    summaryLayout->addWidget(Rutenett(summary, dset_gjterm, {{"GJENSTANDSTERM", "Gjenstandsterm"}}));
    summaryLayout->addWidget(Rutenett(summary, dset_gjtype, {{"GJTYPE", "Gjenstandstype"}}));
    summaryLayout->addWidget(Rutenett(
        summary, dset_materiale,
        {{"MATERIALE", "Materiale"}, {"MATERIALTYPE", "Materialtype"}, {"MATERIALELEMENT", "Materialelement"}}));
    // A reset or a row change of the master refreshes the id shown.
    connect(OracleDataset, &TOracleDataSet::reset, this, &TNAXEtnoObjektViewer::VisGjenstandid);
    connect(OracleDataset, &TOracleDataSet::currentRowChanged, this, &TNAXEtnoObjektViewer::VisGjenstandid);

    pcSider = new QTabWidget(splitter);
    pcSider->setObjectName(QStringLiteral("pcSider"));
    // Each pair is a dataset field and its column caption.
    const TKolonner aktorer = {{"NAVN", "Navn"}, {"ROLLE", "Rolle"}};
    const TKolonner steder = {{"STEDTEKST", "Sted"}, {"ROLLE", "Rolle"}};

    {
        QWidget* page = Side(QStringLiteral("Innkomst"));
        auto* pageLayout = new QVBoxLayout(page);
        auto* form = new QFormLayout;
        Felt(form, kHendelseId, dset_innkomst, QStringLiteral("HID"));
        Felt(form, QStringLiteral("Innkomsttype"), dset_innkomst, QStringLiteral("INNKOMSTTYPETEKST"));
        pageLayout->addLayout(form);
        pageLayout->addWidget(new QLabel(QStringLiteral("Proveniens"), page));
        pageLayout->addWidget(Memo(page, dset_innkomst, QStringLiteral("PROVENIENCE")));
        pageLayout->addWidget(Rutenett(page, dset_innkomstaktor, aktorer));
        pageLayout->addWidget(Rutenett(page, dset_innkomststed, steder));
        pageLayout->addWidget(new QLabel(QStringLiteral("Andre gjenstander i innkomsten"), page));
        grdAndreGjenstander = Rutenett(page, dset_andregjstand,
                                       {{"GJENSTANDID", "gjenstandid"}, {"NUMMER", "Museumsnr"}, {"UNR", "Unr"}});
        pageLayout->addWidget(grdAndreGjenstander);
        pcSider->addTab(page, QStringLiteral("Innkomst"));
    }
    {
        QWidget* page = Side(QStringLiteral("Klassifikasjon"));
        auto* pageLayout = new QVBoxLayout(page);
        auto* form = new QFormLayout;
        Felt(form, kHendelseId, dset_klasshid, QStringLiteral("HID"));
        pageLayout->addLayout(form);
        auto* terms = new QHBoxLayout;
        terms->addWidget(Rutenett(page, dset_gjterm, {{"GJENSTANDSTERM", "Gjenstandsterm"}}));
        terms->addWidget(Rutenett(page, dset_gjtype, {{"GJTYPE", "Gjenstandstype"}}));
        terms->addWidget(Rutenett(page, dset_variant, {{"VARIANT", "Variant"}}));
        pageLayout->addLayout(terms);
        pageLayout->addWidget(Rutenett(page, dset_ocm, {{"OCMKODE", "Ocmkode"}, {"OCMTEKST", "ocmtekst"}}));
        pageLayout->addWidget(Rutenett(page, dset_rolleklassaktor, aktorer));
        pageLayout->addWidget(Rutenett(page, dset_rolleklassted, steder));
        pageLayout->addWidget(Rutenett(page, dset_rolleklasstid, {{"DATE_START", "Dato"}, {"ROLLE", "Rolle"}}));
        pcSider->addTab(page, QStringLiteral("Klassifikasjon"));
    }
    {
        QWidget* page = Side(QStringLiteral("Mål"));
        auto* pageLayout = new QVBoxLayout(page);
        auto* form = new QFormLayout;
        Felt(form, kHendelseId, dset_maal, QStringLiteral("HID"));
        pageLayout->addLayout(form);
        TKolonner measures;
        // Each measure column keeps its name's first letter and lower-cases the rest, so HØYDE
        // becomes Høyde; fromUtf8 reads the Ø as one character.
        for (const char* name :
             {"BREDDE", "DIAMETER", "HØYDE", "LENGDE", "ANNETMAAL", "STB", "STH", "STL", "STT", "TYKKELSE", "VEKT"}) {
            const QString field = QString::fromUtf8(name);
            measures.append({field, field.left(1) + field.mid(1).toLower()});
        }
        QTableView* maal = Rutenett(page, dset_maal, measures);
        // The static_cast takes the grid's model to be a TOracleDataSetModel.
        ForklarMaal(static_cast<TOracleDataSetModel*>(maal->model()));
        pageLayout->addWidget(maal);
        pcSider->addTab(page, QStringLiteral("Mål"));
    }
    {
        QWidget* page = Side(QStringLiteral("Anne beskrivelse"));
        auto* pageLayout = new QVBoxLayout(page);
        auto* form = new QFormLayout;
        Felt(form, kHendelseId, dset_annenbeskr, QStringLiteral("HID"));
        pageLayout->addLayout(form);
        pageLayout->addWidget(new QLabel(QStringLiteral("Gjenstandsbeskrivelse"), page));
        pageLayout->addWidget(Memo(page, dset_annenbeskr, QStringLiteral("GJENSTANDSBESKRIVELSE")));
        pageLayout->addWidget(Rutenett(
            page, dset_materiale,
            {{"MATERIALE", "Materiale"}, {"MATERIALTYPE", "Materialtype"}, {"MATERIALELEMENT", "Materialelement"}}));
        pageLayout->addWidget(Rutenett(page, dset_farge, {{"FARGE", "Farge"}}));
        pcSider->addTab(page, QStringLiteral("Anne beskrivelse"));
    }
    {
        QWidget* page = Side(QStringLiteral("Identifisering"));
        auto* pageLayout = new QVBoxLayout(page);
        auto* form = new QFormLayout;
        Felt(form, kHendelseId, dset_identify, QStringLiteral("HID"));
        pageLayout->addLayout(form);
        pageLayout->addWidget(Rutenett(page, dset_identify, {{"NUMMER", "Museumsnr"}, {"UNR", "Unr"}}));
        pcSider->addTab(page, QStringLiteral("Identifisering"));
    }
    // Production and the two kinds of use: an event's number and a note each.
    const auto notePage = [&](const QString& caption, TOracleDataSet* dataSet, const QString& groupCaption) {
        QWidget* page = Side(caption);
        auto* pageLayout = new QVBoxLayout(page);
        auto* form = new QFormLayout;
        Felt(form, kHendelseId, dataSet, QStringLiteral("HID"));
        pageLayout->addLayout(form);
        QWidget* noteParent = page;
        QVBoxLayout* noteLayout = pageLayout;
        // With a group caption, the memo goes into a group box that takes the page's stretch;
        // without one, it goes straight onto the page. The memo is returned so a caller can keep
        // it, as mmFaktiskBruk does.
        if (!groupCaption.isEmpty()) {
            auto* group = new QGroupBox(groupCaption, page);
            noteLayout = new QVBoxLayout(group);
            noteParent = group;
            pageLayout->addWidget(group, 1);
        }
        // Each note page binds its event's HAS_NOTE column.
        QPlainTextEdit* memo = Memo(noteParent, dataSet, QStringLiteral("HAS_NOTE"));
        noteLayout->addWidget(memo);
        pcSider->addTab(page, caption);
        return memo;
    };
    notePage(QStringLiteral("Produksjon"), dset_prod, {});
    notePage(QStringLiteral("Typisk bruk"), dset_typiskbruk, QStringLiteral("Bruk og betydning(Generelt)"));
    mmFaktiskBruk
        = notePage(QStringLiteral("Faktisk bruk"), dset_faktiskbruk, QStringLiteral("Bruk og betydning(Spesifikt)"));
    {
        QWidget* page = Side(QStringLiteral("Konservering"));
        auto* pageLayout = new QVBoxLayout(page);
        auto* form = new QFormLayout;
        Felt(form, kHendelseId, dset_konservering, QStringLiteral("HID"));
        pageLayout->addLayout(form);
        pageLayout->addWidget(Rutenett(page, dset_gjstandbeh, {{"BEHANDLING", "Behandling"}}));
        pcSider->addTab(page, QStringLiteral("Konservering"));
    }
    {
        QWidget* page = Side(QStringLiteral("Ukjent tilknytning"));
        auto* pageLayout = new QVBoxLayout(page);
        // The unknown-association grid lists event numbers, and the three reference grids follow
        // its current row.
        pageLayout->addWidget(Rutenett(page, dset_ukjent, {{"HID", "Hid"}}));
        auto* references = new QHBoxLayout;
        references->addWidget(Rutenett(page, dset_senr, {{"SENR", "Senr"}}));
        references->addWidget(Rutenett(page, dset_jnoref, {{"JNOREF", "Jnoref"}}));
        references->addWidget(Rutenett(page, dset_tilhorer, {{"TILHORER", "Tilhører"}}));
        pageLayout->addLayout(references);
        pcSider->addTab(page, QStringLiteral("Ukjent tilknytning"));
    }
    // Extra width is shared 1 to 2, so the pages get twice the summary's share.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    // Sets the action captions now that the toolbar exists; InitViewer sets them again after the
    // base init.
    SetActionTexts();
}

void TNAXEtnoObjektViewer::VisGjenstandid()
{
    // An inactive or empty master, for example before the first object or for an id with no row,
    // gives empty text.
    const TOracleField* field = OracleDataset->Active() && !OracleDataset->IsEmpty()
        ? OracleDataset->FindField(QStringLiteral("GJENSTANDID"))
        : nullptr;
    // Told after a reset and again of the current row: setting the same text lays it out
    // once more.
    const QString text = field ? field->AsString() : QString();
    if (edGjenstandid->text() != text)
        edGjenstandid->setText(text);
}

void TNAXEtnoObjektViewer::SetActionTexts()
{
    m_actions->acNy->setText(QStringLiteral("Ny"));
    m_actions->acLagre->setText(QStringLiteral("Lagre"));
    m_actions->acForkast->setText(QStringLiteral("Angre"));
    m_actions->acSlett->setText(QStringLiteral("Slett"));
    m_actions->acForrige->setText(QStringLiteral("Forrige"));
    m_actions->acNeste->setText(QStringLiteral("Neste"));
}

void TNAXEtnoObjektViewer::InitViewer()
{
    // The base init runs first. With no services, the master stays closed and the action states
    // are not refreshed.
    TNaxCommonBasicObjectViewer::InitViewer();
    SetActionTexts();
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    if (!services)
        return;
    services->AssignConnectionTo(OracleDataset);
    // Deleting a museum object is for those who may edit the collection; the server refuses
    // the others anyway.
    m_mayDelete = services->HasRole(kRedigeringsrolle);
    // Opened only after it has the connection.
    OracleDataset->Open();
    m_actions->Update();
}

QString TNAXEtnoObjektViewer::CreateNewObject()
{
    // Creating objects is not offered: the user is told so and an empty id is returned.
    ShowMessage(QStringLiteral("Metoden er ikke implementert"));
    return {};
}

QString TNAXEtnoObjektViewer::ObjectNameForUser() const
{
    // The name comes from NUMMER in the identification event's current row.
    return MuseumObjectName(*dset_identify, QStringLiteral("NUMMER"));
}

// Each detail is opened once its master is, so that every select runs once, with the
// master's row; the order of the kinds stays that of the viewer's pages.
void TNAXEtnoObjektViewer::LoadObject()
{
    // Every grid and field hears of the new object once, when all its datasets are open:
    // told of each close and open apart, the grids would drop their columns and lay them
    // out again for every dataset.
    const TOracleControlsHold hold(m_datasett->findChildren<TOracleDataSet*>(Qt::FindDirectChildrenOnly));
    // The master is closed even when no id follows, so an empty id shows no object.
    OracleDataset->Close();
    // With no current id, only the master is closed here and the action states are refreshed,
    // which turns delete off because the master is inactive.
    if (GetCurrentID().isEmpty()) {
        m_actions->Update();
        return;
    }
    // The id string is converted for this table, and the same value binds the master and every
    // detail that needs the object id.
    const qint64 id = NaxObjectIDToInteger(GetCurrentID(), GetTable());
    OracleDataset->SetVariable(QStringLiteral("ID"), id);
    OracleDataset->Open();
    // The event datasets open after the master, so each reads with the object row's GJENSTANDID.
    for (TOracleDataSet* dataSet : {dset_klasshid, dset_maal, dset_annenbeskr, dset_identify, dset_prod,
                                    dset_typiskbruk, dset_faktiskbruk, dset_konservering, dset_ukjent, dset_innkomst})
        dataSet->Open();
    // The object id is set before these details open, so their first select already has it.
    dset_gjterm->SetVariable(QStringLiteral("gjenstandID"), id);
    for (TOracleDataSet* dataSet : {dset_gjtype, dset_ocm, dset_variant, dset_materiale, dset_farge, dset_gjstandbeh,
                                    dset_jnoref, dset_tilhorer, dset_senr})
        dataSet->SetVariable(QStringLiteral("ID"), id);
    // The term, role and reference details open last, after the events that are their masters.
    for (TOracleDataSet* dataSet :
         {dset_gjterm, dset_gjtype, dset_ocm, dset_variant, dset_materiale, dset_farge, dset_gjstandbeh, dset_jnoref,
          dset_tilhorer, dset_senr, dset_innkomststed, dset_innkomstaktor, dset_rolleklasstid, dset_rolleklassted,
          dset_rolleklassaktor, dset_andregjstand})
        dataSet->Open();
    m_actions->Update();
}

bool TNAXEtnoObjektViewer::SlettEnabled() const
{
    // All four must hold: the edit role, an open master, a row to delete and a writable master.
    return m_mayDelete && OracleDataset->Active() && !OracleDataset->IsEmpty() && !OracleDataset->ReadOnly();
}

void TNAXEtnoObjektViewer::SlettObjekt()
{
    // Checked again at the call, so a call made while delete is not allowed does nothing.
    if (!SlettEnabled())
        return;
    if (!TNaxEtnoDatabaseActions::ConfirmSlett())
        return;
    // Only the object row is deleted, through the master dataset, and only after the user
    // confirms.
    OracleDataset->Delete();
}

namespace {

// Registers the viewer's class name with a factory while statics are initialised. The constant
// exists only so that the lambda runs, which is why it is marked [[maybe_unused]].
[[maybe_unused]] const bool registered = [] {
    NAXP_InitNAXEtnoObjektPackage::PackageInit().RegisterViewerClass(
        {QStringLiteral("TNAXEtnoObjektViewer"),
         [](QObject* owner, TNAX_MetaController* metaController, int tableId) -> INAXObjectViewer* {
             return new TNAXEtnoObjektViewer(owner, metaController, tableId);
         }});
    return true;
}();

} // namespace
