/*
 * Replaces a set of existing objects by new ones whose museum numbers and subnumbers the user
 * types or copies in. The right side lists the old objects from a read-only dataset; the left side
 * is a sortable editable table of new pairs. Lagre packs the old ids and the new pairs into
 * '#'-separated strings and hands them to the server package, showing a cancellable progress
 * window; it commits on success and rolls back on error or cancel. The operation class checks
 * rights and selection, collects the ids, runs the form on its own cloned services, and passes the
 * returned ids to the list callback.
 */
#include "NAXE_SlaaSammen.h"

#include "NAXE_Gyldigrevitapakke.h"
#include "NAXE_RedigerMnr.h"
#include "NAXE_ViewerKommandoer.h"
#include "NAX_DBServices.h"
#include "NAX_ProgressDialog.h"
#include "NAX_TableObjects.h"
#include "NaxApplication.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "OracleSession.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The new numbers are texts of at most 30 characters, as the server's columns take them.
class TNummerDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setMaxLength(30);
        return edit;
    }
};

// A cell of the new numbers: empty numbers sort after the others, so that a row just added
// stays at the end, where the user types into it, whatever is sorted meanwhile.
class TNummerCelle final : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;
    // The table clones its prototype for cells the user creates by typing, so those cells keep
    // this sort rule too.
    QTableWidgetItem* clone() const override { return new TNummerCelle(*this); }
    // Non-empty numbers order before empty ones, and like texts are compared as text: "B" < "" is
    // true, "" < "B" is false, and "A" < "B" uses the base comparison.
    bool operator<(const QTableWidgetItem& other) const override
    {
        const bool empty = text().trimmed().isEmpty();
        if (empty != other.text().trimmed().isEmpty())
            return !empty;
        return QTableWidgetItem::operator<(other);
    }
};

// A missing item reads as an empty string, so Lagre skips a row whose number cell was never
// created.
QString Cell(const QTableWidget& table, int row, int column)
{
    const QTableWidgetItem* item = table.item(row, column);
    return item ? item->text().trimmed() : QString();
}

} // namespace

TFrmSlaaSammenGjenstander::TFrmSlaaSammenGjenstander(const QStringList& ids, int emptyRows,
                                                     const std::shared_ptr<INaxOracleDOADBServices>& services,
                                                     QWidget* parent)
    : QDialog(parent)
    , m_services(services)
{
    NAX_ASSERT(m_services);
    setWindowTitle(QStringLiteral("Endre antall objekter"));
    m_pakke = std::make_unique<TGyldigrevitapakke>();
    // The package runs on the same session that Lagre later commits or rolls back.
    m_pakke->SetSession(m_services->GetSession());

    Dset_gmlMnr = new TOracleDataSet(this);
    Dset_gmlMnr->SetSession(m_services->GetSession());
    Dset_gmlMnr->SetReadOnly(true);
    grid_gmlMnr = NaxFieldGrid(this, Dset_gmlMnr,
                               {{QStringLiteral("museumsnr"), QStringLiteral("Museumsnr:")},
                                {QStringLiteral("unr"), QStringLiteral("Unr:")}});

    grid_nyeMnr = new QTableWidget(0, 2, this);
    grid_nyeMnr->setObjectName(QStringLiteral("grid_nyeMnr"));
    grid_nyeMnr->setHorizontalHeaderLabels({QStringLiteral("Museumsnr:"), QStringLiteral("Unr:")});
    grid_nyeMnr->setItemDelegate(new TNummerDelegate(grid_nyeMnr));
    grid_nyeMnr->setItemPrototype(new TNummerCelle);
    grid_nyeMnr->verticalHeader()->hide();
    // Any edit re-sorts by number and refreshes the row count; LeggTil blocks this signal and does
    // both itself.
    connect(grid_nyeMnr, &QTableWidget::itemChanged, this, [this] {
        grid_nyeMnr->sortItems(0);
        VisAntall();
    });
    l_antall = new QLabel(this);

    auto* tools = new QToolBar(this);
    tools->addAction(QStringLiteral("Lagre hele operasjonen."), this, [this] { NaxApplication::RunUserAction([this] { Lagre(); }); });
    tools->addAction(QStringLiteral("Angre hele operasjonen."), this, &QDialog::reject);
    tools->addAction(QStringLiteral("Tilvekst"), this, [this] {
             NaxApplication::RunUserAction([this] {
                 if (!Dset_gmlMnr->IsEmpty())
                     VisTilvekstSide(Dset_gmlMnr->FieldByName(QStringLiteral("museumsnr"))->AsString());
             });
         })->setToolTip(QStringLiteral("Vise et av de eksisterende museumsnumrene i tilvekstkatalogen"));

    auto* alle = new QPushButton(QStringLiteral("<="), this);
    alle->setToolTip(QStringLiteral("Bruker de gamle museumsnumrene som utgangspunkt for å redigere de nye"));
    connect(alle, &QPushButton::clicked, this, [this] { NaxApplication::RunUserAction([this] { KopierAlle(); }); });
    auto* en = new QPushButton(QStringLiteral("<-"), this);
    en->setToolTip(QStringLiteral("Kopierer gjeldende eksisterende museumsnr n ganger"));
    connect(en, &QPushButton::clicked, this, [this] {
        bool ok = false;
        // The range is 0 to 1000 with 1 as the default; zero copies nothing, and Cancel leaves ok
        // false so nothing runs.
        const int antall = QInputDialog::getInt(this, QStringLiteral("Kopiere eksisterende museumsnr"),
                                                QStringLiteral("Hvor mange kopier vil du lage?"), 1, 0, 1000, 1, &ok);
        if (ok)
            NaxApplication::RunUserAction([&] { KopierGjeldende(antall); });
    });
    auto* leggTil = new QPushButton(QStringLiteral("+"), this);
    leggTil->setToolTip(QStringLiteral("Ny rad"));
    connect(leggTil, &QPushButton::clicked, this, &TFrmSlaaSammenGjenstander::NyRad);
    auto* slett = new QPushButton(QStringLiteral("-"), this);
    slett->setToolTip(QStringLiteral("Slett raden"));
    connect(slett, &QPushButton::clicked, this, [this] {
        // currentRow() is -1 when no row is current, and then nothing is removed.
        if (grid_nyeMnr->currentRow() >= 0)
            grid_nyeMnr->removeRow(grid_nyeMnr->currentRow());
        VisAntall();
    });

    auto* venstre = new QVBoxLayout;
    venstre->addWidget(new QLabel(QStringLiteral("Museumsnumre man ønsker å opprette:"), this));
    venstre->addWidget(grid_nyeMnr);
    auto* navigator = new QHBoxLayout;
    navigator->addWidget(leggTil);
    navigator->addWidget(slett);
    navigator->addStretch();
    navigator->addWidget(new QLabel(QStringLiteral("Antall:"), this));
    navigator->addWidget(l_antall);
    venstre->addLayout(navigator);
    auto* midten = new QVBoxLayout;
    midten->addStretch();
    midten->addWidget(alle);
    midten->addWidget(en);
    midten->addStretch();
    auto* hoyre = new QVBoxLayout;
    hoyre->addWidget(new QLabel(QStringLiteral("Eksisterende museumsnumre:\n(som man ønsker å splitte/slå sammen)"), this));
    hoyre->addWidget(grid_gmlMnr);
    auto* sider = new QHBoxLayout;
    sider->addLayout(venstre);
    sider->addLayout(midten);
    sider->addLayout(hoyre);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(tools);
    layout->addLayout(sider);
    // The old barcodes stay on the replaced objects, which are kept.
    layout->addWidget(new QLabel(QStringLiteral("Hver ny gjenstand får en ny strekkode."), this));

    // The ids are joined into the IN list, for example {"12","15"} gives "in( 12,15) order by
    // museumsnr, unr".
    Dset_gmlMnr->SetSQL(QStringLiteral("select gjenstandid ,museumsnr, unr from gjenstand  where gjenstandid in( ")
                        + ids.join(QLatin1Char(',')) + QStringLiteral(") order by museumsnr, unr"));
    Dset_gmlMnr->Open();
    // The operation passes 1, so the form opens with one empty row ready for typing.
    for (int i = 0; i < emptyRows; ++i)
        LeggTil(QString(), QString());
    VisAntall();
}

TFrmSlaaSammenGjenstander::~TFrmSlaaSammenGjenstander() = default;

int TFrmSlaaSammenGjenstander::LeggTil(const QString& museumsnr, const QString& unr)
{
    // Blocks itemChanged while the row is built, so the handler does not sort a half-filled row;
    // sorting and counting follow explicitly.
    const QSignalBlocker quiet(grid_nyeMnr);
    const int row = grid_nyeMnr->rowCount();
    grid_nyeMnr->insertRow(row);
    // The copied texts are cut to the 30 characters that the editor allows.
    auto* nummer = new TNummerCelle(museumsnr.left(30));
    grid_nyeMnr->setItem(row, 0, nummer);
    grid_nyeMnr->setItem(row, 1, new TNummerCelle(unr.left(30)));
    grid_nyeMnr->sortItems(0);
    VisAntall();
    // Read after sorting, so the value is the pair's sorted position rather than the row where it
    // was inserted.
    return nummer->row();
}

void TFrmSlaaSammenGjenstander::NyRad()
{
    // The returned sorted row is where the editor opens, so typing goes into the new empty row.
    const QModelIndex nummer = grid_nyeMnr->model()->index(LeggTil(QString(), QString()), 0);
    grid_nyeMnr->setCurrentIndex(nummer);
    grid_nyeMnr->setFocus();
    grid_nyeMnr->edit(nummer);
}

void TFrmSlaaSammenGjenstander::VisAntall()
{
    l_antall->setText(QString::number(grid_nyeMnr->rowCount()));
}

void TFrmSlaaSammenGjenstander::KopierAlle()
{
    // The copy loop moves the cursor, so the current row is restored afterwards and "<-" still
    // copies the row the user chose.
    const TOracleDataSet::TBookmark here = Dset_gmlMnr->GetBookmark();
    for (Dset_gmlMnr->First(); !Dset_gmlMnr->Eof(); Dset_gmlMnr->Next())
        LeggTil(Dset_gmlMnr->FieldByName(QStringLiteral("museumsnr"))->AsString(),
                Dset_gmlMnr->FieldByName(QStringLiteral("unr"))->AsString());
    if (Dset_gmlMnr->BookmarkValid(here))
        Dset_gmlMnr->GotoBookmark(here);
}

void TFrmSlaaSammenGjenstander::KopierGjeldende(int antall)
{
    // An empty dataset has no current row to copy.
    if (Dset_gmlMnr->IsEmpty())
        return;
    for (int i = 0; i < antall; ++i)
        LeggTil(Dset_gmlMnr->FieldByName(QStringLiteral("museumsnr"))->AsString(),
                Dset_gmlMnr->FieldByName(QStringLiteral("unr"))->AsString());
}

void TFrmSlaaSammenGjenstander::Lagre()
{
    // Each old id is followed by '#': ids 12 and 15 give "12#15#".
    QString kilder;
    for (int row = 0; row < Dset_gmlMnr->RowCount(); ++row)
        kilder += Dset_gmlMnr->RowText(row, *Dset_gmlMnr->FieldByName(QStringLiteral("gjenstandid"))) + QLatin1Char('#');
    QString skalLage;
    // Each pair is written as number#unr#, for example "A-1#1#A-1##". A row without a number is
    // dropped even if its unr is filled, while an empty unr is kept as an empty field.
    for (int row = 0; row < grid_nyeMnr->rowCount(); ++row) {
        const QString museumsnr = Cell(*grid_nyeMnr, row, 0);
        const QString unr = Cell(*grid_nyeMnr, row, 1);
        if (museumsnr.isEmpty())
            continue;
        // "#" separates the pairs: one inside a number would shift them and make other objects.
        if (museumsnr.contains(QLatin1Char('#')) || unr.contains(QLatin1Char('#')))
            throw Exception(QStringLiteral("Museumsnummer og unr kan ikke inneholde tegnet #."));
        skalLage += museumsnr + QLatin1Char('#') + unr + QLatin1Char('#');
    }
    TOracleSession& session = *m_services->GetSession();
    // Many objects take the server a while: the form waits below a window that says so and
    // whose "Avbryt" stops the server's work, which then makes nothing.
    TNaxProgressDialog progress;
    progress.SetCaption(windowTitle());
    progress.SetMessage(QStringLiteral("Lager de nye gjenstandene ..."));
    progress.SetMax(0); // no end known beforehand: a bar that shows it works
    progress.SetCancelCaption(QStringLiteral("&Avbryt"));
    progress.SetCancelEnabled(true);
    bool avbrutt = false;
    // The flag is read after the run to decide between commit and rollback, because breaking the
    // server's execution can also surface as an exception.
    progress.SetOnCancel([&](TNaxProgressDialog*) {
        avbrutt = true;
        session.BreakExecution();
    });
    // Application modality keeps other windows from taking input while the server works.
    progress.Window()->setWindowModality(Qt::ApplicationModal);
    progress.SetVisible(true);
    QVariant harLaget;
    try {
        NaxRunOffTheGuiThread(session, progress, [&] { m_pakke->SLAA_SAMMEN_OBJEKTER(kilder, skalLage, harLaget); });
        // The server's procedure runs in the session's transaction: the objects are made only
        // once it is committed, and not at all when the user stopped it, however far it came.
        if (!avbrutt)
            m_services->Commit();
    } catch (const Exception& e) {
        // After a cancel the exception is not reported; the rollback below ends the operation
        // quietly. Otherwise the rollback happens and the error is rethrown with the server's
        // message, and the form stays open.
        if (!avbrutt) {
            m_services->Rollback();
            throw Exception(QStringLiteral("Problem under sammenslåing/splitting, ikke utført: ") + e.message());
        }
    }
    if (avbrutt) {
        m_services->Rollback();
        return;
    }
    // The procedure's out value, the ids made joined with '#', is what HarLaget() returns to the
    // operation.
    m_harLaget = harLaget.toString();
    accept();
}

TSlaaSammenOperasjon::TSlaaSammenOperasjon(const std::shared_ptr<INaxOracleDOADBServices>& services,
                                           TNaxMetaData_Table* table, TLagreTilListe saveToList)
    : m_table(table)
    , m_saveToList(std::move(saveToList))
{
    NAX_ASSERT(services && table && m_saveToList);
    // A clone gives the operation its own session, and the cast back must succeed, as the assert
    // below requires.
    m_services = std::dynamic_pointer_cast<INaxOracleDOADBServices>(services->Clone());
    NAX_ASSERT(m_services);
}

void TSlaaSammenOperasjon::Execute(INaxOperationArguments& arguments)
{
    // The rights check and the selection check both come before any query or form opens.
    KrevRettTilAaEndreGjenstander(*m_services);
    const std::shared_ptr<INaxTableObjectIterator> objekter = arguments.GetTargetObjects();
    KrevMarkerteGjenstander(*objekter);
    QStringList ids;
    for (bool more = objekter->First(); more; more = objekter->Next())
        ids << QString::number(NaxObjectIDToInteger(objekter->GetObjectID(), *objekter->GetCurrentTable()));
    TFrmSlaaSammenGjenstander skjema(ids, 1, m_services);
    if (skjema.exec() != QDialog::Accepted)
        return;
    // A trailing '#' leaves one empty last piece, which is removed: "31#32#" gives ["31","32"],
    // and "" gives an empty list.
    QStringList laget = skjema.HarLaget().split(QLatin1Char('#'));
    if (!laget.isEmpty() && laget.constLast().trimmed().isEmpty())
        laget.removeLast();
    // The callback runs even when the list is empty.
    m_saveToList(laget);
}
