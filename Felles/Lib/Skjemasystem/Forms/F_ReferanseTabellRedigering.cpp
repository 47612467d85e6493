/*
 * Shows one reference table of the metadata in a window where its rows can be searched, grouped,
 * edited, exported and merged, all through a single Oracle dataset that the window's own database
 * services connect. BrowseTable builds the window and calls InternVisDegMed, which binds it to the
 * table by id, opens every row and fills the search inspector from the table's search tree.
 * Searches replace the dataset's rows through a background search; edit mode swaps the read-only
 * result grid for an editable table view over the same row model. Save posts the edited row and
 * commits, Undo rolls back and reads the rows again, and the flags m_rowsWritten, m_lostChanges,
 * m_lossTold and m_readAgainDue carry what a dropped and remade connection took between
 * Reconnected, Save, PostAndCommit and Undo. A normalisation page merges the marked rows into a
 * chosen destination row.
 */
#include "F_ReferanseTabellRedigering.h"

#include "MessageDlg.h"
#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_DOADBServices_Imp.h"
#include "NAX_FieldLayouts.h"
#include "NAX_FormWindows.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataTable.h"
#include "NAX_MetaData_ExpressGrid.h"
#include "NAX_MetaData_ExpressInspector.h"
#include "NAX_PlatformImageList.h"
#include "NAX_QueryBuilder.h"
#include "NAX_SearchTreeLayout.h"
#include "NAX_StandardBrowseImplementation.h"
#include "NAX_TableNodes.h"
#include "NAX_TableObjectsDrag.h"
#include "NaxApplication.h"
#include "NaxCellEditTriggers.h"
#include "NaxException.h"
#include "NaxGridExport.h"
#include "NaxGridView.h"
#include "NaxInspector.h"
#include "NaxResultGrid.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OracleError.h"
#include "OracleGridLink.h"
#include "OracleNavigator.h"
#include "OracleSession.h"
#include "ZyBasis.h"
#include "ZyDebugWindow.h"
#include "ZySearchThread.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Prefixed to the place given with internal errors, such as
// "TfrmReferanseTabellRedigering.MustGetTable".
const QString kClassName = QStringLiteral("TfrmReferanseTabellRedigering");
// The instructions shown read-only on the normalisation page, in the order the buttons there must
// be used.
const QString kMergeSteps = QStringLiteral(
    "1. Marker raden som skal beholdes, og trykk \"Bruk markert som destinasjon\".\n"
    "2. Marker radene som skal slås sammen med destinasjonen.\n"
    "3. Trykk \"Slå sammen markerte til destinasjon\". Alt som peker på de markerte radene, "
    "peker deretter på destinasjonen, og de markerte radene slettes.\n"
    "4. Trykk \"Lagre\" for å lagre sammenslåingen, eller \"Angre\" for å angre den.");

// Both panel headers are made here, empty; InternVisDegMed later writes the table's display name
// into each.
QLabel* NewHeader(const QString& objectName, QWidget* parent)
{
    auto* header = new QLabel(parent);
    header->setObjectName(objectName);
    header->setTextFormat(Qt::PlainText);
    header->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; padding: 3px 6px; background: "
                                         "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f3f9a, stop:1 #dfe6f5); }"));
    return header;
}

// The inspector's value cells stand on light grey, so that they read as the fields to fill in.
bool PaintInspectorValue(QPainter&, QStyleOptionViewItem& option, const TNaxInspectorRow&)
{
    option.backgroundBrush = QColor(0xDD, 0xDD, 0xDD);
    return false;
}

// The values of the current row that are not empty, joined by " | ".
QString CurrentRowText(const TOracleDataSet& dataSet)
{
    QStringList values;
    for (int index = 0; index < dataSet.FieldCount(); ++index) {
        const TOracleField* field = dataSet.Fields(index);
        if (!dataSet.FieldVisible(*field))
            continue;
        const QString value = field->AsString();
        // Empty values are dropped, so a row whose visible fields hold "12", "" and "Oslo" gives
        // "12 | Oslo".
        if (!value.isEmpty())
            values << value;
    }
    return values.join(QStringLiteral(" | "));
}

} // namespace

// A name that already holds a dot is taken as qualified and returned unchanged; otherwise the
// schema is put in front, so "SEQ_LAND" with schema "REF" gives "REF.SEQ_LAND". An empty schema
// raises an internal error that names the table.
QString NaxReferenceTableSequence(const QString& sequence, const QString& schema, const QString& tableName)
{
    if (sequence.contains(QLatin1Char('.')))
        return sequence;
    if (schema.isEmpty())
        RaiseInternalError(QStringLiteral("Tabellen: ") + tableName + QStringLiteral(" mangler skjemanavn i metadatabasen"),
                           kClassName + QStringLiteral(".InternVisDegMed"));
    return schema + QLatin1Char('.') + sequence;
}

// Builds, binds and shows the window; the wait object is held until the method returns, so it
// spans the whole set-up.
TfrmReferanseTabellRedigering* TfrmReferanseTabellRedigering::BrowseTable(
    TNAX_MetaController& metaController, const std::shared_ptr<INaxBrowseTableArguments>& arguments)
{
    const INaxWait wait = NaxWaitManager().CreateWait();
    NAX_ASSERT(arguments);
    std::shared_ptr<INaxDBServices> services = arguments->GetDBServices();
    NAX_ASSERT(services);
    TNaxMetaData_Table* table = arguments->GetTable();
    NAX_ASSERT(table);
    // The table's roles are enabled on the services before the window's dataset takes their
    // connection in the constructor; InternVisDegMed enables them once more.
    EnableRolesForMetaTable(*services, *table);
    auto* window = new TfrmReferanseTabellRedigering(services);
    ZyDebugWindow().Print(QStringLiteral("Roller: ") + services->GetRoles());
    // Set before InternVisDegMed opens the rows, so every new record from then on reaches the
    // caller's callback through the OnNewRecord event.
    window->m_newRecordHandler = arguments->GetCallback();
    try {
        window->InternVisDegMed(metaController, table, services);
    } catch (...) {
        // WA_DeleteOnClose only acts on a close, so a window whose set-up raised is deleted here
        // before the error goes on to the caller.
        delete window;
        throw;
    }
    // Only a fully bound window is shown.
    NaxShowAsChildOfMainWindow(window);
    return window;
}

TfrmReferanseTabellRedigering::TfrmReferanseTabellRedigering(std::shared_ptr<INaxDBServices> services)
    : m_services(std::move(services))
{
    NAX_ASSERT(m_services);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmReferanseTabellRedigering"));
    resize(900, 600);
    // The order matters: the top panel made in CreateComponents takes acLagre and acAngre, and
    // m_search needs acTerminateSearch and btnTerminateQuery, so actions, then components, then
    // the search object.
    CreateActions();
    CreateComponents();
    CreateMenus();
    m_search = std::make_unique<TNaxWindowSearch>(*this, *acTerminateSearch, *btnTerminateQuery);
    // The dataset exists only once CreateComponents has run, so the connection is assigned after
    // it.
    m_services->AssignConnectionTo(dataset1);
    // The handler is read at each new record, not here, since BrowseTable sets it after
    // construction; an empty handler is skipped.
    dataset1->SetEvent(TDataSetEvent::OnNewRecord, [this](TOracleDataSet* dataSet) {
        if (m_newRecordHandler)
            m_newRecordHandler(dataSet);
    });
    // What the session holds of the rows, which a lost connection takes: posts that write
    // (a post of a row left as it was writes nothing) and deletes.
    dataset1->SetEvent(TDataSetEvent::BeforePost, [this](TOracleDataSet* dataSet) {
        // Read before the post, while the state and the modified flag still describe the row being
        // posted.
        m_postWrites = dataSet->State() == dsInsert || dataSet->Modified();
    });
    // Once true it stays true across later posts; only a successful commit, Undo or
    // ReadAgainKeepingTheEdit clears it.
    dataset1->SetEvent(TDataSetEvent::AfterPost, [this](TOracleDataSet*) { m_rowsWritten = m_rowsWritten || m_postWrites; });
    // A delete always counts as written, as a row removed from the session is lost with it.
    dataset1->SetEvent(TDataSetEvent::AfterDelete, [this](TOracleDataSet*) { m_rowsWritten = true; });
}

TfrmReferanseTabellRedigering::~TfrmReferanseTabellRedigering()
{
    // The rows go before the session they were read on; a search that still runs is
    // stopped and waited for with them. What the rows say while they go reaches no one.
    m_search->Abandon(dataset1);
    if (dataset1)
        disconnect(dataset1, nullptr, this, nullptr);
}

void TfrmReferanseTabellRedigering::CreateActions()
{
    // Every action goes through NewAction, so each is owned by the window and runs its handler
    // inside NaxApplication::RunUserAction.
    acExecuteSearch = NewAction(QStringLiteral("Utfør søk"), [this] { ExecuteSearch(); });
    acExecuteSearch->setShortcut(Qt::Key_F5);
    acClearSearchValues = NewAction(QStringLiteral("Blank søk"), [this] { ClearSearchValues(); });
    acAdjustColumnsWidth = NewAction(QStringLiteral("Tilpass kolonnebredder"), [this] { AdjustColumnsWidth(); });
    acTerminateSearch = NewAction(QStringLiteral("Stopp"), [this] { TerminateSearch(); });
    // The second argument picks all rows (true) or only the marked ones (false), as the captions
    // say.
    acSaveSelectedAsHTML = NewAction(QStringLiteral("Lagre markerte som HTML"), [this] { NaxSaveGridAsHTML(*grid1, false); });
    acSaveAllAsHTML = NewAction(QStringLiteral("Lagre alle som HTML"), [this] { NaxSaveGridAsHTML(*grid1, true); });
    acSaveSelectedAsXLS =
        NewAction(QStringLiteral("Lagre markerte som Excel regneark"), [this] { NaxSaveGridAsExcel(*grid1, false); });
    acSaveAllAsXLS = NewAction(QStringLiteral("Lagre alle som Excel regneark"), [this] { NaxSaveGridAsExcel(*grid1, true); });
    acLagre = NewAction(QStringLiteral("Lagre"), [this] { Save(); });
    acLagre->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    acAngre = NewAction(QStringLiteral("Angre"), [this] { Undo(); });
    acNyRad = NewAction(QStringLiteral("Ny rad"), [this] { NewRow(); });
    acNyRad->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    // Both stay disabled until UpdateSaveActions finds pending changes.
    acLagre->setEnabled(false);
    acAngre->setEnabled(false);
}

QAction* TfrmReferanseTabellRedigering::NewAction(const QString& caption, const std::function<void()>& handler)
{
    auto* action = new QAction(caption, this);
    // Shortcuts reach the window's actions from any of its controls.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    // The handler is copied into the slot, so the caller's function object need not outlive the
    // action.
    connect(action, &QAction::triggered, this, [handler] { NaxApplication::RunUserAction(handler); });
    return action;
}

void TfrmReferanseTabellRedigering::CreateComponents()
{
    dataset1 = new TOracleDataSet(this);
    dataset1->setObjectName(QStringLiteral("dataset1"));
    // The rows start read-only; only SetEditMode(true) lifts this.
    dataset1->SetReadOnly(true);
    // After an insert or update the posted row is read again from the server, so values the server
    // fills in become visible.
    dataset1->SetRefreshOptions(roAfterInsert | roAfterUpdate);
    // One model serves both grids, so they always show the same rows.
    m_rows = new TOracleDataSetModel(dataset1, this);
    // Whether "Lagre" and "Angre" apply is asked again whenever the rows or their state change.
    for (auto signal : {&TOracleDataSet::stateChanged, &TOracleDataSet::reset})
        connect(dataset1, signal, this, &TfrmReferanseTabellRedigering::UpdateSaveActions);
    // Row edits and removals also change what is pending, so they ask again as well.
    connect(dataset1, &TOracleDataSet::rowChanged, this, &TfrmReferanseTabellRedigering::UpdateSaveActions);
    connect(dataset1, &TOracleDataSet::rowRemoved, this, &TfrmReferanseTabellRedigering::UpdateSaveActions);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Header1 = NewHeader(QStringLiteral("Header1"), central);
    layout->addWidget(Header1);
    layout->addWidget(CreateTopPanel());
    auto* splitter = new QSplitter(Qt::Horizontal, central);
    PageControl1 = new QTabWidget(splitter);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(CreateSearchPage(), QStringLiteral("Søke"));
    PageControl1->addTab(CreateNormalisationPage(), QStringLiteral("Normalisering"));
    splitter->addWidget(PageControl1);
    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    Header2 = NewHeader(QStringLiteral("Header2"), right);
    rightLayout->addWidget(Header2);
    rightLayout->addWidget(CreateGrids(), 1);
    splitter->addWidget(right);
    // The right side with the grids takes any extra width; the starting sizes add up to the
    // window's width of 900.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({300, 600});
    layout->addWidget(splitter, 1);
    setCentralWidget(central);
}

QWidget* TfrmReferanseTabellRedigering::CreateTopPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnlTop"));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(4, 2, 4, 2);
    btnGroupMode = new QToolButton(panel);
    btnGroupMode->setObjectName(QStringLiteral("btnGroupMode"));
    btnGroupMode->setText(QStringLiteral("Sortering/gruppering"));
    btnGroupMode->setToolTip(QStringLiteral("Laster alle poster inn i minnet, og lar deg gruppere/sortere"));
    btnGroupMode->setCheckable(true);
    // The checked state is passed on; SetGroupMode also sets the check when called from code, so
    // button and mode stay in step either way.
    connect(btnGroupMode, &QToolButton::clicked, this,
            [this](bool on) { NaxApplication::RunUserAction([this, on] { SetGroupMode(on); }); });
    btnTellAntall = new QPushButton(QStringLiteral("Antall i tabell"), panel);
    btnTellAntall->setObjectName(QStringLiteral("btnTellAntall"));
    connect(btnTellAntall, &QPushButton::clicked, this, [this] {
        // The count comes back as text straight from the server and is appended to the message as
        // it is.
        NaxApplication::RunUserAction([this] { ShowMessage(QStringLiteral("Antall rader i tabellen: ") + CountRows()); });
    });
    btnEnableEditMode = new QToolButton(panel);
    btnEnableEditMode->setObjectName(QStringLiteral("btnEnableEditMode"));
    btnEnableEditMode->setText(QStringLiteral("Tillat redigering"));
    btnEnableEditMode->setCheckable(true);
    connect(btnEnableEditMode, &QToolButton::clicked, this,
            [this](bool on) { NaxApplication::RunUserAction([this, on] { SetEditMode(on); }); });
    btnLagre = NaxToolButtonFor(acLagre, panel);
    btnAngre = NaxToolButtonFor(acAngre, panel);
    navigator = new TOracleNavigator(panel);
    navigator->setObjectName(QStringLiteral("navigator"));
    // The navigator moves and edits the same dataset as both grids.
    navigator->SetDataSet(dataset1);
    for (QWidget* control : std::initializer_list<QWidget*>{btnGroupMode, btnTellAntall, btnEnableEditMode, btnLagre,
                                                             btnAngre, navigator})
        layout->addWidget(control);
    layout->addStretch(1);
    return panel;
}

QWidget* TfrmReferanseTabellRedigering::CreateSearchPage()
{
    // The page comes ready-made; its stop button is kept because the constructor passes it to
    // m_search afterwards.
    const TNaxSearchPage search = NaxCreateSearchPage(acExecuteSearch, acClearSearchValues, acTerminateSearch, PaintInspectorValue);
    tshSearch = search.page;
    tshSearch->setObjectName(QStringLiteral("tshSearch"));
    btnTerminateQuery = search.stopButton;
    searchInspector = search.inspector;
    searchInspector->setObjectName(QStringLiteral("searchInspector"));
    // The inspector's name column starts 130 pixels wide.
    searchInspector->setDividerPosition(130);
    return tshSearch;
}

QWidget* TfrmReferanseTabellRedigering::CreateNormalisationPage()
{
    tshNormalisering = new QWidget;
    tshNormalisering->setObjectName(QStringLiteral("tshNormalisering"));
    auto* layout = new QVBoxLayout(tshNormalisering);
    btnDestinasjon = new QPushButton(QStringLiteral("Bruk markert som destinasjon"), tshNormalisering);
    btnDestinasjon->setObjectName(QStringLiteral("btnDestinasjon"));
    connect(btnDestinasjon, &QPushButton::clicked, this,
            [this] { NaxApplication::RunUserAction([this] { UseCurrentAsDestination(); }); });
    txtDestinasjon = new QLineEdit(tshNormalisering);
    txtDestinasjon->setObjectName(QStringLiteral("txtDestinasjon"));
    // Only UseCurrentAsDestination writes here; the user can read the destination but not type
    // one.
    txtDestinasjon->setReadOnly(true);
    btnSlaaSammen = new QPushButton(QStringLiteral("Slå sammen markerte til destinasjon"), tshNormalisering);
    btnSlaaSammen->setObjectName(QStringLiteral("btnSlaaSammen"));
    connect(btnSlaaSammen, &QPushButton::clicked, this,
            [this] { NaxApplication::RunUserAction([this] { MergeMarkedIntoDestination(); }); });
    auto* steps = new QPlainTextEdit(kMergeSteps, tshNormalisering);
    steps->setReadOnly(true);
    // The button to merge is enabled or disabled later by OfferWhatTheLoginMayWrite, from the
    // login's right to delete.
    for (QWidget* control : std::initializer_list<QWidget*>{btnDestinasjon, txtDestinasjon, btnSlaaSammen})
        layout->addWidget(control);
    layout->addWidget(steps, 1);
    return tshNormalisering;
}

QWidget* TfrmReferanseTabellRedigering::CreateGrids()
{
    // Two pages: grid1, the read-only result grid that can group and drag, and gridEdit, the
    // editing view; SetEditMode switches between them.
    gridPages = new QStackedWidget;
    grid1 = new TNaxResultGrid(m_rows, gridPages);
    grid1->setObjectName(QStringLiteral("grid1"));
    grid1->SetMultiSelect(true);
    // The row indexes passed in are not used; StartRowDrag reads the marked rows itself through
    // MarkedIds.
    grid1->SetRowDragStart([this](const std::vector<int>&) { NaxApplication::RunUserAction([this] { StartRowDrag(); }); });
    gridPages->addWidget(grid1);
    gridEdit = new QTableView(gridPages);
    gridEdit->setObjectName(QStringLiteral("gridEdit"));
    gridEdit->setModel(m_rows);
    gridEdit->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridEdit->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rows are the font's height plus 6 pixels, so a 16-pixel font gives 22-pixel rows.
    gridEdit->verticalHeader()->setDefaultSectionSize(gridEdit->fontMetrics().height() + 6);
    // The link is parented to the view, so it goes with it.
    new TOracleGridLink(gridEdit, m_rows);
    NaxEditCellsTheUserMovesTo(gridEdit);
    gridPages->addWidget(gridEdit);
    return gridPages;
}

void TfrmReferanseTabellRedigering::CreateMenus()
{
    // Only searching and exporting have menus; saving, undoing and new rows are reached through
    // buttons and shortcuts.
    QMenu* search = menuBar()->addMenu(QStringLiteral("Søk"));
    search->addAction(acExecuteSearch);
    search->addSeparator();
    search->addAction(acAdjustColumnsWidth);
    QMenu* exportMenu = menuBar()->addMenu(QStringLiteral("Eksportere resultat"));
    exportMenu->addActions({acSaveAllAsHTML, acSaveSelectedAsHTML});
    exportMenu->addSeparator();
    exportMenu->addActions({acSaveAllAsXLS, acSaveSelectedAsXLS});
}

std::shared_ptr<INAXMetaData> TfrmReferanseTabellRedigering::MetaData() const
{
    // Valid only after InternVisDegMed has set the controller; before that the assertion fails.
    NAX_ASSERT(m_metaController);
    std::shared_ptr<INAXMetaData> metaData = m_metaController->GetMetaData();
    NAX_ASSERT(metaData);
    return metaData;
}

TNaxMetaData_Table* TfrmReferanseTabellRedigering::GetMetaTable() const
{
    // The table is looked up by id at each call rather than held; before InternVisDegMed, or when
    // the id is no longer found, the result is null.
    return m_metaController ? MetaData()->FindTableByID(m_tableId) : nullptr;
}

TNaxMetaData_Table& TfrmReferanseTabellRedigering::MustGetTable() const
{
    TNaxMetaData_Table* table = GetMetaTable();
    if (!table)
        RaiseInternalError(QStringLiteral("Fant ikke tabell med id: %1").arg(m_tableId), kClassName + QStringLiteral(".MustGetTable"));
    return *table;
}

// Binds the window to the table: controller and id come first, as MetaData, MustGetTable and
// ShowRows depend on them, and the sequence is set before the rows open so new records get their
// key from it.
void TfrmReferanseTabellRedigering::InternVisDegMed(TNAX_MetaController& metaController, TNaxMetaData_Table* table,
                                                    std::shared_ptr<INaxDBServices> services)
{
    NAX_ASSERT(table);
    NAX_ASSERT(services);
    m_metaController = &metaController;
    m_tableId = table->GetTableID();
    // Replaces the services given to the constructor; BrowseTable passes the same ones to both.
    m_services = std::move(services);
    setWindowTitle(table->GetDisplayName());
    setWindowIcon(NaxImageListIcon(&metaController.GetSmallTableImages(), table->GetImageIndex()));
    Header1->setText(table->GetDisplayName());
    Header2->setText(table->GetDisplayName());
    EnableRolesForMetaTable(*m_services, *table);
    // The normalisation tab is shown only for tables marked as normalised.
    PageControl1->setTabVisible(PageControl1->indexOf(tshNormalisering), table->GetNormalised());
    OfferWhatTheLoginMayWrite(*table);

    const TNaxMetaData_Field* key = table->GetSinglePrimaryKeyField();
    // An empty name stands for a table without a one-field key; ReadAgainKeepingTheEdit then
    // cannot find the edited row again, and only logs a warning here.
    m_keyFieldName = key ? key->GetName() : QString();
    WatchTheConnection();
    if (!key)
        ZyDebugWindow().Warning(QStringLiteral("Tabellen ") + table->GetName()
                                + QStringLiteral(" har ingen 1-felts primærnøkkel. (TfrmReferanseTabellRedigering.InternVisDegMed)"));
    SetupNewRows(*table);
    OpenTable(*table);

    m_builder = std::make_shared<TNaxQueryBuilder>(MetaData(), nullptr);
    m_builder->SetIncludeRowID(true);
    // The inspector reads its choices from the controller's services, while the rows use the
    // window's.
    m_inspector = std::make_shared<TNaxQueryInspector>(metaController.GetDBServices());
    m_inspector->SetInspector(searchInspector);
    PopulateSearchInspector();
    // Queued until the event loop runs, after BrowseTable has shown the window.
    QTimer::singleShot(0, searchInspector, qOverload<>(&QWidget::setFocus));
    FocusPrimarySearchField(*table);
}

void TfrmReferanseTabellRedigering::WatchTheConnection()
{
    // Only Oracle services with a session are watched; for any others there is no unsaved-work
    // watch and Reconnected is never called.
    const auto oracle = std::dynamic_pointer_cast<INaxOracleDOADBServices>(m_services);
    if (!oracle || !oracle->GetSession())
        return;
    // A search holds the session; its end asks again.
    new TNaxUnsavedWorkWatch(*this, *oracle->GetSession(), [this] { return !IsSearching() && HasPendingChanges(); });
    connect(oracle->GetSession(), &TOracleSession::Reconnected, this, &TfrmReferanseTabellRedigering::Reconnected,
            Qt::UniqueConnection);
}

// Decides what a remade connection cost. Rows are lost when the session lost uncommitted work and
// the window had written rows or had already lost changes; an edit is held when the dataset is
// inserting or editing or a cell editor holds typed text. With neither, nothing is said. For
// example, a posted but uncommitted row (m_rowsWritten true) and a reconnect that lost work give
// rowsLost, a message, and a read-again scheduled for after the current user action.
void TfrmReferanseTabellRedigering::Reconnected(bool lostUncommittedWork)
{
    const bool rowsLost = lostUncommittedWork && (m_rowsWritten || m_lostChanges);
    const bool editHeld = dataset1->State() == dsEdit || dataset1->State() == dsInsert || CellEditor().OpenEditorTyped();
    if (!rowsLost && !editHeld)
        return;
    // Read and cleared by Save, which retries its commit once only when this was set during it.
    m_lossTold = true;
    QStringList told;
    if (rowsLost) {
        told << QStringLiteral("Endringene i «%1» som ikke var lagret, er tapt, og radene er lest inn på nytt.")
                    .arg(windowTitle());
        // Not under an action of the user: a grid may be writing a typed value into the rows.
        m_readAgainDue = true;
        NaxApplication::AfterUserAction(this, [this] {
            // Taking the flag makes the deferred call run once; an Undo that comes first clears
            // the flag, and then the read-again is skipped.
            if (std::exchange(m_readAgainDue, false))
                ReadAgainKeepingTheEdit();
        });
    }
    // The row being edited is the client's still: nothing of it went with the connection
    // but its lock, which its post takes again.
    if (editHeld)
        told << QStringLiteral("Raden som redigeres i «%1», er beholdt og lagres når du lagrer.").arg(windowTitle());
    // Both sentences, when both apply, go to the user as one note.
    NaxNoteWorkLost(told.join(QLatin1Char(' ')));
}

TOracleGridDelegate& TfrmReferanseTabellRedigering::CellEditor() const
{
    auto* cells = qobject_cast<TOracleGridDelegate*>(gridEdit->itemDelegate());
    // Only a view whose delegate is a TOracleGridDelegate can hand back an editor; any other
    // delegate fails the assertion.
    NAX_ASSERT(cells);
    return *cells;
}

// Reads the rows again after lost work, yet keeps what the user is typing: collect the typed
// values, cancel, refresh, find the edited row by key, then open it again for edit or insert and
// put the values back.
void TfrmReferanseTabellRedigering::ReadAgainKeepingTheEdit()
{
    // A text typed into a cell and not written yet goes into the row first, as Enter would.
    if (CellEditor().OpenEditorTyped())
        CellEditor().CommitOpenEditor();
    // What the user typed into the row being edited: the fields changed, or every field given
    // of a new row.
    const bool inserting = dataset1->State() == dsInsert;
    const bool editing = inserting || dataset1->State() == dsEdit;
    QList<std::pair<QString, QVariant>> typed;
    for (int index = 0; editing && index < dataset1->FieldCount(); ++index) {
        const TOracleField* field = dataset1->Fields(index);
        if (field->Value() != field->OldValue())
            typed.append({field->FieldName(), field->Value()});
    }
    // The row edited is found again by its key: the rows read again need not come in the
    // same order, nor the grid stay on the row while its editor goes.
    const TOracleField* key = m_keyFieldName.isEmpty() ? nullptr : dataset1->FindField(m_keyFieldName);
    // The stored key is used, so a row whose key was changed from 7 to 8 is still found as 7; a
    // new row has no stored key and is simply inserted again.
    const QVariant edited = key && !inserting ? key->OldValue() : QVariant();
    dataset1->Cancel();
    dataset1->Refresh();
    // The refresh has read the rows as stored, so nothing written or lost remains.
    m_rowsWritten = false;
    m_lostChanges = false;
    // When the edited row is gone, the typed values are dropped and the user is told why.
    if (edited.isValid() && !dataset1->Locate(m_keyFieldName, edited))
        throw Exception(QStringLiteral("Raden som ble redigert i «%1», finnes ikke lenger, og endringen i den kan ikke "
                                       "lagres.").arg(windowTitle()));
    if (editing) {
        if (inserting)
            dataset1->Insert();
        else
            dataset1->Edit();
        for (const auto& [name, value] : typed)
            dataset1->FieldByName(name)->SetValue(value);
    }
    UpdateSaveActions();
}

void TfrmReferanseTabellRedigering::OfferWhatTheLoginMayWrite(TNaxMetaData_Table& table)
{
    // A login the server would refuse (the guest) is not invited to type what it refuses:
    // editing needs the right to change or add rows, a new row the right to add, and a merge
    // deletes the rows merged.
    const TNaxTableRights rights = NaxTableRights(*m_services, table.GetQualifiedName());
    // The rights are read once, when the window is bound to its table.
    btnEnableEditMode->setEnabled(rights.update || rights.insert);
    acNyRad->setEnabled(rights.insert);
    btnSlaaSammen->setEnabled(rights.remove);
}

void TfrmReferanseTabellRedigering::SetupNewRows(TNaxMetaData_Table& table)
{
    // The rows are written to the table itself, whatever select shows them.
    dataset1->SetUpdatingTable(table.GetQualifiedName());
    // A table without a sequence gets no sequence field: its new rows get their key some other
    // way.
    if (table.GetSequenceName().isEmpty())
        return;
    const QString sequence = NaxReferenceTableSequence(table.GetSequenceName(), table.GetSchemaName(), table.GetName());
    // The sequence fills the primary key when a new record is made.
    dataset1->SetSequenceField({sequence, table.PrimaryKeyFieldName(), amOnNewRecord});
}

void TfrmReferanseTabellRedigering::OpenTable(TNaxMetaData_Table& table)
{
    const QString name = table.GetQualifiedName();
    // ROWID comes first and then every column, e.g. "Select ROWID, REF.LAND.* FROM REF.LAND" for
    // table REF.LAND.
    dataset1->SetSQL(QStringLiteral("Select ROWID, ") + name + QStringLiteral(".* FROM ") + name);
    dataset1->Open();
    // Fields exist only once the dataset is open, so required flags and labels are applied after
    // it.
    ApplyRequiredFlags(*dataset1, table);
    ApplyDisplayLabels(*dataset1, table);
    ShowRows();
}

void TfrmReferanseTabellRedigering::ShowRows()
{
    // Rebuilds grid1's columns from the open dataset, lays the table's metadata over them, then
    // copies captions and widths to the editing view by field name; grid columns with no field in
    // the model are skipped.
    TNaxMetaData_Table& table = MustGetTable();
    grid1->BeginUpdate();
    grid1->ClearColumns();
    grid1->AddDefaultColumns();
    grid1->EndUpdate();
    NaxExpressGrid_ApplyTableToColumns(grid1, &table);
    // The editing grid shows the same captions, kept by field name.
    for (int column = 0; column < grid1->ColumnCount(); ++column) {
        const TNaxGridColumn shown = grid1->Column(column);
        const int editColumn = m_rows->ColumnOf(shown.fieldName);
        if (editColumn < 0)
            continue;
        m_rows->setHeaderData(editColumn, Qt::Horizontal, shown.caption);
        gridEdit->setColumnWidth(editColumn, shown.width);
    }
}

void TfrmReferanseTabellRedigering::PopulateSearchInspector()
{
    // The same lookup as MustGetTable, but with this method named as the place of the error.
    TNaxMetaData_Table* table = MetaData()->FindTableByID(m_tableId);
    if (!table)
        RaiseInternalError(QStringLiteral("Fant ikke tabell med id: %1").arg(m_tableId),
                           kClassName + QStringLiteral(".PopulateSearchInspector"));
    m_builder->SetRootTable(table);
    // The inspector's rows follow the search tree of the query builder's root table.
    const std::shared_ptr<TNaxSearchTreeLayout> layout = TNaxSearchTreeLayout::CreateForRootNode(m_builder->GetRootTableNode());
    m_inspector->LoadFromLayout(*layout);
}

void TfrmReferanseTabellRedigering::FocusPrimarySearchField(TNaxMetaData_Table& table)
{
    const TNaxMetaData_Field* field = table.GetPrimarySearchField();
    if (!field)
        return;
    // A table without a primary search field, or whose field has no inspector row, leaves the
    // focus where it was.
    if (INaxInspectorRow* row = m_inspector->FindRowEx(*m_builder->GetRootTableNode(), *field, false))
        row->FocusRow();
}

bool TfrmReferanseTabellRedigering::IsSearching() const
{
    return m_search->IsRunning();
}

void TfrmReferanseTabellRedigering::ExecuteSearch()
{
    // The search must have the session to itself, so that is checked before anything is posted or
    // read.
    TNaxWindowSearch::CheckSessionFree(*dataset1);
    // The rows are read again: a row being edited is posted first, so that nothing typed is lost.
    PostEditedRow();
    // Grouping is left before the rows are replaced.
    SetGroupMode(false);
    const std::shared_ptr<TNaxMetaData_FieldLayout> layout = TNaxMetaData_FieldLayout::Create(MetaData());
    // The query selects every field of the root table, with the criteria the inspector writes in
    // below.
    layout->GetFieldsInLayout()->AddAllFieldsOfNode(m_builder->GetRootTableNode());
    // The builder is put back into its new state first, so criteria from an earlier search do not
    // stay in the query.
    m_builder->EnsureState(kNaxQueryStateNew);
    m_builder->SetFieldLayout(layout);
    m_inspector->WriteToQuery(*m_builder);
    const QString sql = m_builder->GetSQL();
    ZyDebugWindow().Print(QStringLiteral("SQL: ") + sql);
    // The rows are read in the background; SearchDone runs when they are in.
    m_search->Start(*dataset1, sql, searchInspector, [this](TNAXDataSetThread& search) { SearchDone(search); });
}

void TfrmReferanseTabellRedigering::SearchDone(TNAXDataSetThread& search)
{
    // A failed or stopped search leaves the flags and columns as they were.
    if (search.Failed() || !dataset1->Active())
        return;
    m_lostChanges = false; // the rows are read as stored
    // The rows are new fields, so required flags and columns are applied again.
    ApplyRequiredFlags(*dataset1, MustGetTable());
    ShowRows();
}

void TfrmReferanseTabellRedigering::TerminateSearch()
{
    m_search->Terminate(*dataset1);
}

void TfrmReferanseTabellRedigering::ClearSearchValues()
{
    NAX_ClearInspectorSearchTexts(*searchInspector);
    searchInspector->setFocus();
}

void TfrmReferanseTabellRedigering::SetGroupMode(bool on)
{
    // The key field name is printed for debugging only; it does not change the mode.
    ZyDebugWindow().Print(QStringLiteral("Grid1.KeyField: ") + m_keyFieldName);
    if (btnGroupMode->isChecked() != on)
        btnGroupMode->setChecked(on);
    // Grouping shows the result grid; editing goes on in the editing grid.
    if (on && EditMode())
        SetEditMode(false);
    grid1->SetGroupMode(on);
}

void TfrmReferanseTabellRedigering::AdjustColumnsWidth()
{
    // Grouping is turned on first, which also leaves edit mode, so the fit is done on grid1 as it
    // is shown.
    SetGroupMode(true);
    grid1->BestFitColumns();
}

QString TfrmReferanseTabellRedigering::CountRows() const
{
    // The main session: rows that this window has not saved are not counted.
    const std::shared_ptr<INaxDBServices> mainServices = MetaData()->GetDBServices();
    NAX_ASSERT(mainServices);
    return mainServices->SelectString(QStringLiteral("SELECT COUNT(*) FROM ") + MustGetTable().GetQualifiedName(), QString());
}

bool TfrmReferanseTabellRedigering::EditMode() const
{
    // The mode is the button's check, which SetEditMode keeps in step.
    return btnEnableEditMode->isChecked();
}

void TfrmReferanseTabellRedigering::SetEditMode(bool on)
{
    if (btnEnableEditMode->isChecked() != on)
        btnEnableEditMode->setChecked(on);
    // Entering edit mode turns grouping off, as grouping shows only the result grid.
    if (on && grid1->GroupMode())
        SetGroupMode(false);
    // The row is posted before the dataset becomes read-only again.
    if (!on)
        PostEditedRow();
    dataset1->SetReadOnly(!on);
    gridPages->setCurrentWidget(on ? static_cast<QWidget*>(gridEdit) : grid1);
}

void TfrmReferanseTabellRedigering::NewRow()
{
    // Edit mode first, so the dataset is writable when the insert starts.
    SetEditMode(true);
    gridEdit->setFocus();
    dataset1->Insert();
}

void TfrmReferanseTabellRedigering::PostEditedRow()
{
    // In browse state there is nothing to post, and this does nothing.
    if (dataset1->State() == dsEdit || dataset1->State() == dsInsert)
        dataset1->Post();
}

void TfrmReferanseTabellRedigering::Save()
{
    // Cleared so that only a reconnect during this save can allow the retry below.
    m_lossTold = false;
    try {
        PostAndCommit();
    } catch (const EOracleError& error) {
        // The connection went during the save, and its return has told the user what went
        // with it and that the row being edited is kept: that row is saved on the new one.
        if (!std::exchange(m_lossTold, false) || error.ErrorCode() != OracleErrorCode::kLostContact
            || error.CommitInDoubt())
            throw;
        // The second try runs on the new connection, and any error from it goes to the caller.
        PostAndCommit();
    }
    UpdateSaveActions();
}

void TfrmReferanseTabellRedigering::PostAndCommit()
{
    PostEditedRow();
    // Changes already lost cannot be committed: the rows are read again and the user is told
    // instead of a commit being made.
    if (m_lostChanges) {
        Undo();
        throw Exception(QStringLiteral("Endringene gikk tapt da lagringen feilet, og kan ikke lagres. Radene er lest inn "
                                       "på nytt fra databasen."));
    }
    try {
        m_services->Commit();
    } catch (const Exception& error) {
        // The posted rows and merges were in the transaction that the failed commit ended, so
        // no commit can store them any more: the rows are read again as stored. Without a
        // connection they cannot be, and they stay shown, marked unsaved, until they can.
        m_lostChanges = true;
        if (m_services->CheckConnection()) {
            try {
                Undo();
            } catch (const Exception&) {
                // The commit's error is the one to show; the rows stay marked unsaved.
            }
        }
        UpdateSaveActions();
        // A commit that lost its connection before it reached the server saved nothing, and
        // the reconnect has just told the user so; its own error would say it a second time.
        const auto* oracle = dynamic_cast<const EOracleError*>(&error);
        // m_lostChanges is false here only when the undo succeeded, so the rows are shown as
        // stored and the lost-contact error is replaced by an aborted operation.
        if (!m_lostChanges && oracle && oracle->ErrorCode() == OracleErrorCode::kLostContact && !oracle->CommitInDoubt())
            RaiseOperationAborted();
        throw;
    }
    // Cleared only after a commit that succeeded.
    m_rowsWritten = false;
}

void TfrmReferanseTabellRedigering::Undo()
{
    // An open edit is dropped before the rollback.
    if (dataset1->State() == dsEdit || dataset1->State() == dsInsert)
        dataset1->Cancel();
    // The rollback may find the connection lost and make it again: what went with it is
    // what the undo gives up, and the rows are read again below.
    m_rowsWritten = false;
    m_services->Rollback();
    // A read-again still waiting from Reconnected is dropped, as the refresh below does its work.
    m_readAgainDue = false;
    dataset1->Refresh();
    m_lostChanges = false;
    UpdateSaveActions();
}

bool TfrmReferanseTabellRedigering::HasPendingChanges() const
{
    // The services take a non-const window, hence the cast; lost changes count as pending even
    // when the session has none.
    return m_lostChanges || m_services->HasPendingChanges(const_cast<TfrmReferanseTabellRedigering*>(this), true);
}

void TfrmReferanseTabellRedigering::UpdateSaveActions()
{
    // A session that is searching cannot be asked; the search's end asks again.
    if (IsSearching() || !dataset1->Active())
        return;
    const bool pending = HasPendingChanges();
    // Save and undo are always enabled together.
    acLagre->setEnabled(pending);
    acAngre->setEnabled(pending);
}

// The keys of the marked rows as text, in the order they stand: from grid1's selection outside
// edit mode, or from the editing view's selected rows inside it.
QStringList TfrmReferanseTabellRedigering::MarkedIds() const
{
    const QString key = MustGetTable().PrimaryKeyFieldName();
    QStringList ids;
    if (!EditMode()) {
        NaxExpressGrid_AddIDsOfSelectedRecords(grid1, key, ids);
        return ids;
    }
    const int column = m_rows->ColumnOf(key);
    NAX_ASSERT(column >= 0);
    QModelIndexList rows = gridEdit->selectionModel()->selectedRows(column);
    // Selection order is by click, so rows are sorted by position: marking row 5 and then row 2
    // gives row 2's key first.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : rows)
        ids << row.data(Qt::EditRole).toString();
    return ids;
}

TNaxTableObjectsDragObject* TfrmReferanseTabellRedigering::CreateDragObject()
{
    // A table without a one-field key raises here, before anything is dragged.
    const QStringList ids = MarkedIds();
    auto* dragObject = new TNaxTableObjectsDragObject(grid1, &MustGetTable());
    // The drag carries the ids of the marked rows, taken from MarkedIds.
    dragObject->GetObjectIDs() = ids;
    return dragObject;
}

void TfrmReferanseTabellRedigering::StartRowDrag()
{
    // The drop target may copy, move or link the rows.
    CreateDragObject()->CreateDrag()->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
}

void TfrmReferanseTabellRedigering::UseCurrentAsDestination()
{
    const QString place = QStringLiteral("btnDestinasjonClick");
    // The text is set and the destination cleared before the checks, so a failing check leaves no
    // destination for a merge.
    txtDestinasjon->setText(dataset1->Active() && !dataset1->IsEmpty() ? CurrentRowText(*dataset1) : QString());
    m_destination.clear();
    const TNaxMetaData_Table* table = GetMetaTable();
    if (!table)
        throw Exception(QStringLiteral("Fant ikke igjen referansetabellen. Denne feilen bør kun hende svært sjelden. Hvis den "
                                       "hender ofte,  ta kontakt med support!"));
    if (!table->HasPrimaryKey())
        RaiseInternalError(QStringLiteral("Referansetabellen må ha en primærnøkkel (med nøyaktig ett felt) (i Skjema__tabell)"),
                           place);
    // Only a key of exactly one field can name the destination by a single value.
    if (table->GetKey().GetFieldCount() > 1)
        RaiseInternalError(QStringLiteral("Referansetabellen må ha en primærnøkkel med nøyaktig ett felt (i Skjema__tabell)"),
                           place);
    // An empty or closed dataset leaves the destination empty, and a merge refuses until one is
    // chosen.
    if (dataset1->Active() && !dataset1->IsEmpty())
        m_destination = dataset1->FieldByName(table->PrimaryKeyFieldName())->AsString();
}

void TfrmReferanseTabellRedigering::MergeMarkedIntoDestination()
{
    if (m_destination.isEmpty())
        throw Exception(QStringLiteral("Du må først velge destinasjon!"));
    // When the confirmation returns false, nothing is merged.
    if (!ConfirmYesNoCancel(QStringLiteral("Er du sikker på at du ønsker å slå sammen disse?\n\n(Dette er en temmelig drastisk operasjon!)")))
        return;
    const TNaxMetaData_Table& table = MustGetTable();
    if (!table.HasPrimaryKey())
        throw Exception(QStringLiteral("Tabellen har ingen primærnøkkel. Dette er trolig en intern feil. Kontakt support"));
    if (table.GetKey().GetFieldCount() != 1)
        throw Exception(QStringLiteral("Tabellens primærnøkkel må ha nøyaktig ett felt for at denne operasjonen skal virke. Men den "
                                       "har: %1 felter. Dette er trolig en intern feil. Kontakt support")
                            .arg(table.GetKey().GetFieldCount()));
    const QStringList ids = MarkedIds();
    NAX_ASSERT(m_metaController);
    // The merge runs on the window's services, inside their open transaction, so it stays
    // uncommitted until Save and is lost on Angre.
    m_metaController->ExecuteMergeEntities(*m_services, m_tableId, ids, m_destination);
    // The merge counts as written, so a lost connection counts it as lost and Lagre stays offered.
    m_rowsWritten = true;
    // The rows merged away vanish from the shown rows.
    dataset1->Refresh();
    UpdateSaveActions();
}

// Returns true in every case shown; a post or save that raises leaves by the exception instead,
// which keeps the window open.
bool TfrmReferanseTabellRedigering::PrepareClose()
{
    // A search still running is stopped first: its rows and its session are the window's.
    if (IsSearching()) {
        m_search->Abandon(dataset1);
        return true;
    }
    if (!dataset1->Active())
        return true;
    // Leaving the row posts it, as "Lagre" would; a refused post keeps the window and the row.
    PostEditedRow();
    if (!HasPendingChanges())
        return true;
    // Yes saves; any other answer undoes, provided there is a connection.
    if (ConfirmYesNoCancel(QStringLiteral("Lagre endringer?")))
        Save();
    else if (m_services->CheckConnection())
        Undo();
    // Without a connection the server has rolled back whatever the window had open, and
    // nothing is left to undo but the rows shown, which go with the window.
    return true;
}

void TfrmReferanseTabellRedigering::closeEvent(QCloseEvent* event)
{
    bool mayClose = false;
    // mayClose starts false, so when PrepareClose does not return normally the close is ignored,
    // once RunUserAction returns.
    NaxApplication::RunUserAction([&] { mayClose = PrepareClose(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    event->accept();
}

void NaxRegisterReferenceTableEditor()
{
    // Tables of the reference type are opened in this window; the window returned is not kept, as
    // it deletes itself on close.
    NaxStandardBrowseImplementation().RegisterTableOpener(
        kNaxReferenceTableType,
        [](TNAX_MetaController& metaController, const std::shared_ptr<INaxBrowseTableArguments>& arguments) {
            TfrmReferanseTabellRedigering::BrowseTable(metaController, arguments);
        });
}
