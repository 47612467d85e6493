/*
 * Gives the marked objects new museum numbers. The operation, on a cloned session, collects each
 * object's latest number event and passes it to SKJULGJENSTANDHENDELSE, makes a new number event
 * per object, and opens the form over those events. The form shows per object its old number, its
 * term and the editable new number; each post goes to ApplyMnr, which writes through the package,
 * and Lagre closes the new events. Only OK commits; cancel or an Exception rolls back.
 */
#include "NAXE_RedigerMnr.h"

#include "NAXE_Gyldigrevitapakke.h"
#include "NAXE_Hendelsesviewer.h"
#include "NAXE_ViewerKommandoer.h"
#include "NAX_Basis.h"
#include "NAX_DOADBServices_Imp.h"
#include "NAX_DBServices.h"
#include "NAX_TableObjects.h"
#include "NaxApplication.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "OracleError.h"
#include "OracleFieldLinks.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kApplyOrigin = QStringLiteral("TFrm_redigerMnr.dset_mnrApplyRecord");

// Each dataset is a child of the form, so it is freed with it, and bound to the operation's
// session, so every read and write joins its transaction.
TOracleDataSet* DataSet(TOracleSession* session, QObject* parent)
{
    auto* dataSet = new TOracleDataSet(parent);
    dataSet->SetSession(session);
    return dataSet;
}

// A number is written as typed but for the blanks around it; a control character (a tab or a
// line break pasted with it) would make a number no one can type or search for again.
QString SomNummer(const QString& typed)
{
    // Checked before trimming, because trimmed() would silently drop a trailing tab or line break:
    // "12\t" is refused rather than written as "12".
    if (std::ranges::any_of(typed, [](QChar c) { return c.category() == QChar::Other_Control; }))
        throw Exception(QStringLiteral("Museumsnummer og unr kan ikke inneholde tabulator, linjeskift eller andre "
                                       "kontrolltegn. Ingenting er endret."));
    // Only blanks at the ends go; inner blanks stay, so " 12 3 " is written as "12 3".
    return typed.trimmed();
}

} // namespace

void KrevRettTilAaEndreGjenstander(INaxOracleDOADBServices& services)
{
    KrevRettTilAaEndreGjenstander(services.HasRole(kEtnografiskRedigerRolle));
}

void KrevRettTilAaEndreGjenstander(bool harRedigeringsrett)
{
    if (!harRedigeringsrett)
        throw Exception(QStringLiteral("Du har ikke rettighet til å endre gjenstander."));
}

void KrevMarkerteGjenstander(INaxTableObjectIterator& objekter)
{
    // Used only to learn whether any object is marked; Execute starts again from First.
    if (!objekter.First())
        throw Exception(QStringLiteral("Ingen gjenstander er markert. Marker gjenstandene i søkeresultatet først."));
}

TFrm_redigerMnr::TFrm_redigerMnr(QWidget* owner, const QString& gmlHids, const QString& nyeHids, const QString& ids,
                                 const std::shared_ptr<INaxOracleDOADBServices>& services)
    : QDialog(owner)
    , m_gmlHids(gmlHids)
    , m_services(services)
{
    NAX_ASSERT(m_services);
    setWindowTitle(QStringLiteral("Rediger Museumsnr"));
    TOracleSession* session = m_services->GetSession();
    dset_objekt = DataSet(session, this);
    dset_gmlmnr = DataSet(session, this);
    dset_gjterm = DataSet(session, this);
    Dset_Mnr = DataSet(session, this);
    // Only Dset_Mnr is edited; the other three only show rows.
    for (TOracleDataSet* readOnly : {dset_objekt, dset_gmlmnr, dset_gjterm})
        readOnly->SetReadOnly(true);
    Dset_Mnr->SetLockingMode(lmNone);
    // Every post of the edited row reaches ApplyMnr, which writes it through the package.
    Dset_Mnr->SetOnApplyRecord([this](TOracleDataSet*, QChar action, bool& applied, QString&) { ApplyMnr(action, applied); });
    m_pakke = std::make_unique<TGyldigrevitapakke>();
    m_pakke->SetSession(session);

    // The form shows the number events the operation wrote before it opened.
    auto* workWatch = new TNaxDialogWorkWatch(*this, *session);
    auto* tools = new QToolBar(this);
    tools->addAction(QStringLiteral("Lagre"), this, [this, workWatch] { workWatch->RunUserAction([this] { Lagre(); }); });
    // Angre only rejects; the operation then rolls back everything, the number events made before
    // the form opened included.
    tools->addAction(QStringLiteral("Angre"), this, &QDialog::reject);
    tools->addSeparator();
    QAction* tilvekst = tools->addAction(QStringLiteral("Tilvekst"), this, [this] {
        NaxApplication::RunUserAction([this] {
            // With no old numbers dset_gmlmnr is never opened, so the button does nothing.
            if (dset_gmlmnr->Active() && !dset_gmlmnr->IsEmpty())
                VisTilvekstSide(dset_gmlmnr->FieldByName(QStringLiteral("nummer"))->AsString());
        });
    });
    tilvekst->setToolTip(QStringLiteral("Vise det gamle museumsnummeret i tilvekstkatalogen"));

    // Only the numbers and the term are shown; the row ids and event ids are the form's own.
    grid_objekt = NaxFieldGrid(this, dset_objekt, {{QStringLiteral("gjenstandid"), QStringLiteral("Gjenstandid")}});
    grid_gmlmnr = NaxFieldGrid(this, dset_gmlmnr,
                               {{QStringLiteral("nummer"), QStringLiteral("Museumsnr:")}, {QStringLiteral("unr"), QStringLiteral("Unr:")}});
    grid_gjterm = NaxFieldGrid(this, dset_gjterm, {{QStringLiteral("gjenstandsterm"), QStringLiteral("Gjenstandsterm")}});
    for (QTableView* grid : {grid_objekt, grid_gmlmnr, grid_gjterm})
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
    e_nummer = new QLineEdit(this);
    e_nummer->setObjectName(QStringLiteral("e_nummer"));
    e_unr = new QLineEdit(this);
    e_unr->setObjectName(QStringLiteral("e_unr"));
    // The links tie both edits to Dset_Mnr's current row, so what is typed goes into the row that
    // the next scroll or Lagre posts.
    new TOracleLineEditLink(e_nummer, Dset_Mnr, QStringLiteral("nummer"));
    new TOracleLineEditLink(e_unr, Dset_Mnr, QStringLiteral("unr"));

    auto* grids = new QGridLayout;
    grids->addWidget(new QLabel(QStringLiteral("Objektid:"), this), 0, 0);
    grids->addWidget(grid_objekt, 1, 0, 3, 1);
    grids->addWidget(new QLabel(QStringLiteral("Gammelt museumsnr:"), this), 0, 1);
    grids->addWidget(grid_gmlmnr, 1, 1);
    grids->addWidget(new QLabel(QStringLiteral("gjenstand:"), this), 2, 1);
    grids->addWidget(grid_gjterm, 3, 1);
    auto* ny = new QFormLayout;
    ny->addRow(QStringLiteral("Nytt museumsnr:"), e_nummer);
    ny->addRow(QStringLiteral("Unr:"), e_unr);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(tools);
    layout->addLayout(grids);
    layout->addLayout(ny);

    // A typed number is posted before another object's rows are read.
    dset_objekt->SetEvent(TDataSetEvent::BeforeScroll, [this](TOracleDataSet*) {
        // Posted while Dset_Mnr still holds the current object's row, before AfterScroll reopens
        // it for the next object.
        if (Dset_Mnr->Active())
            Dset_Mnr->CheckBrowseMode();
    });
    dset_objekt->SetEvent(TDataSetEvent::AfterScroll, [this](TOracleDataSet*) { LastDetaljer(); });
    // ids and nyeHids are comma-joined numbers built by the operation, one entry per marked
    // object, so neither in() list is empty.
    dset_objekt->SetSQL(QStringLiteral("select t1.rowid, t1.gjenstandid,hid from gjenstand_hendelse_rolle t1 where t1.gjenstandid in(")
                        + ids + QStringLiteral(") and t1.hid in(") + nyeHids + QStringLiteral(") order by gjenstandid"));
    dset_objekt->Open();
}

TFrm_redigerMnr::~TFrm_redigerMnr() = default;

void TFrm_redigerMnr::LastDetaljer()
{
    // With no rows nothing is loaded and the detail datasets stay closed.
    if (dset_objekt->IsEmpty())
        return;
    const QVariant gjenstandid = dset_objekt->FieldByName(QStringLiteral("gjenstandid"))->Value();
    // Ids and hids are numbers the server handed out; they are written as numbers.
    const QString hid = QString::number(dset_objekt->FieldByName(QStringLiteral("hid"))->Value().toLongLong());
    // Each detail set is closed and rebound to the current object's id before reopening, so no row
    // of the previous object stays shown.
    const auto open = [&](TOracleDataSet* dataSet, const QString& sql) {
        dataSet->Close();
        dataSet->SetSQL(sql);
        dataSet->DeleteVariables();
        dataSet->DeclareVariable(QStringLiteral("gjenstandid"), otInteger);
        dataSet->SetVariable(QStringLiteral("gjenstandid"), gjenstandid);
        dataSet->Open();
    };
    // The museum-number row of this object's new event: the row the edits change.
    open(Dset_Mnr, QStringLiteral("select g.rowid, g.nummer, g.unr,t1.gjenstandid,g.hid  from identifyassignment g,"
                                  "gjenstand_hendelse_rolle t1 where t1.gjenstandid=:gjenstandid  and t1.hid = ")
                       + hid + QStringLiteral(" and t1.hid=g.hid and g.nrtype = 'museumsnr'"));
    // When no object had an old number dset_gmlmnr stays closed; when only some had, the others
    // show an empty set.
    if (!m_gmlHids.isEmpty())
        open(dset_gmlmnr, QStringLiteral("select t1.rowid, nummer, unr,t2.gjenstandid  from identifyassignment t1, "
                                         "gjenstand_hendelse_rolle t2  where t2.gjenstandid=:gjenstandid  and t2.hid in (")
                              + m_gmlHids + QStringLiteral(") and t2.hid = t1.hid and t1.nrtype = 'museumsnr'"));
    const qint64 klassifikasjon = m_pakke->SISTEKLASSIFIKASJONHID(gjenstandid).toLongLong();
    // The package gives the hid of the object's latest classification; 0 or less means none.
    if (klassifikasjon > 0)
        open(dset_gjterm, QStringLiteral("select g.rowid,g.gjenstandid,gjenstandsterm from gjenstand_hendelse_rolle g, "
                                         "gjenstand_gjterm gg, gjenstandstermer gt where g.gjenstandid =:gjenstandid and g.hid =")
                              + QString::number(klassifikasjon)
                              + QStringLiteral(" and g.hid = gg.hid and gg.gjenstandstermid = gt.gjenstandstermid"));
    else
        // An object without a classification has no term; the previous object's stays no longer.
        dset_gjterm->Close();
}

void TFrm_redigerMnr::ApplyMnr(QChar action, bool& applied)
{
    // The rows come only from the operation's new events, so an insert or a delete is an internal
    // error.
    if (action == QLatin1Char('I'))
        RaiseInternalError(QStringLiteral("Insert skal ikke skje her."), kApplyOrigin);
    if (action == QLatin1Char('D'))
        RaiseInternalError(QStringLiteral("Delete skal ikke skje her."), kApplyOrigin);
    // Any other action, such as a lock, passes with nothing written.
    if (action != QLatin1Char('U'))
        return;
    const QVariant gjenstandid = Dset_Mnr->FieldByName(QStringLiteral("gjenstandid"))->Value();
    const QString nummer = SomNummer(Dset_Mnr->FieldByName(QStringLiteral("nummer"))->AsString());
    const QString unr = SomNummer(Dset_Mnr->FieldByName(QStringLiteral("unr"))->AsString());
    // Checked after cleaning, so a number of only blanks counts as empty.
    if (nummer.isEmpty())
        throw Exception(QStringLiteral("Du må fylle ut nytt museumsnr."));
    // Scrolls post first, so dset_objekt's current row is the object whose number is being posted.
    const QVariant hid = dset_objekt->FieldByName(QStringLiteral("hid"))->Value();
    // One call: the number and subnumber are checked as the pair they make, and a number that
    // another object has is refused with nothing written.
    m_pakke->SETTMUSEUMSNR(gjenstandid, hid, nummer, unr.isEmpty() ? QVariant() : QVariant(unr));
    applied = true;
}

void TFrm_redigerMnr::Lagre()
{
    // The last typed row is posted first, since no scroll has posted it yet.
    if (Dset_Mnr->Active())
        Dset_Mnr->CheckBrowseMode();
    // Each step scrolls dset_objekt, and AfterScroll reloads Dset_Mnr for that object; the first
    // object without a number stops Lagre with the focus on the number field and dset_objekt left
    // on that object.
    for (dset_objekt->First(); !dset_objekt->Eof(); dset_objekt->Next())
        if (Dset_Mnr->IsEmpty() || Dset_Mnr->FieldByName(QStringLiteral("nummer"))->AsString().isEmpty()) {
            e_nummer->setFocus();
            throw Exception(QStringLiteral("Du må fylle ut nytt museumsnr."));
        }
    // The events are closed only once every object has a number; an error partway leaves the
    // earlier closes in the transaction, which the operation rolls back.
    for (dset_objekt->First(); !dset_objekt->Eof(); dset_objekt->Next())
        m_pakke->AVSLUTTHENDELSE(dset_objekt->FieldByName(QStringLiteral("hid"))->Value());
    // Accepting is what lets the operation commit.
    accept();
}

TRedigerMnrOperasjon::TRedigerMnrOperasjon(QWidget* viewer, const std::shared_ptr<INaxOracleDOADBServices>& services)
    : m_viewer(viewer)
{
    NAX_ASSERT(viewer && services);
    // A clone, so that the operation's session and transaction are its own and not the viewer's;
    // the cast must give the Oracle services.
    m_services = std::dynamic_pointer_cast<INaxOracleDOADBServices>(services->Clone());
    NAX_ASSERT(m_services);
    m_pakke = std::make_unique<TGyldigrevitapakke>();
    m_pakke->SetSession(m_services->GetSession());
}

TRedigerMnrOperasjon::~TRedigerMnrOperasjon() = default;

void TRedigerMnrOperasjon::Execute(INaxOperationArguments& arguments)
{
    // The rights and the marking are checked before the try, so these refusals come out unwrapped
    // and with nothing to roll back.
    KrevRettTilAaEndreGjenstander(*m_services);
    const std::shared_ptr<INaxTableObjectIterator> objekter = arguments.GetTargetObjects();
    KrevMarkerteGjenstander(*objekter);
    try {
        QStringList gml, nye, ids;
        // Per object, an old number event with a hid above 0 is collected and passed to
        // SKJULGJENSTANDHENDELSE, then a new event is made; ids and nye get one entry per object,
        // in the same order, while gml may be shorter.
        for (bool more = objekter->First(); more; more = objekter->Next()) {
            const qint64 id = NaxObjectIDToInteger(objekter->GetObjectID(), *objekter->GetCurrentTable());
            const qint64 gammel = m_pakke->SISTEIDENTIFYMNRHID(id).toLongLong();
            if (gammel > 0) {
                gml << QString::number(gammel);
                m_pakke->SKJULGJENSTANDHENDELSE(id, gammel);
            }
            ids << QString::number(id);
            nye << QString::number(m_pakke->LAGIDENTIFIERASSIGMHENDELSE(id).toLongLong());
        }
        // The lists go as comma-joined numbers, for example ids "12,15" with nye "901,902" and gml
        // "700" when only the first object had an old number.
        TFrm_redigerMnr skjema(m_viewer, gml.join(QLatin1Char(',')), nye.join(QLatin1Char(',')), ids.join(QLatin1Char(',')),
                               m_services);
        if (skjema.exec() == QDialog::Accepted)
            m_services->Commit();
        else
            m_services->Rollback();
    } catch (const Exception& e) {
        // The rollback comes first, so nothing written above stays, whatever is raised next.
        m_services->Rollback();
        // The user chose to stop waiting for another user's lock: no failure to tell of.
        if (const auto* oracle = dynamic_cast<const EOracleError*>(&e);
            oracle && oracle->ErrorCode() == OracleErrorCode::kBroken)
            RaiseOperationAborted();
        // Any other failure is raised again with its message behind a common lead-in.
        throw Exception(QStringLiteral("Fikk ikke redigert objektene. ") + e.message());
    }
}
