/*
 * The search window for one table, shown as a child of the main window. On its search page the
 * user enters values in an inspector and starts a search. A search object runs the query in the
 * background into an Oracle dataset, and the result grid shows that dataset. When the search ends,
 * the key column is found and columns are built. A debounce timer moves the object viewer to the
 * focused row. The viewer sits on a tab of its own (mode 0) or in a panel under the grid (mode 1),
 * and it is asked before its page appears or disappears. Row deletes and inserts change only the
 * result, a list or a given handler, never the table.
 */
#include "F_ObjektRedigering.h"

#include "F_ApplicationInfo.h"
#include "F_ObjektRedigeringLayouts.h"
#include "F_SearchTreeLayoutEditor.h"
#include "MessageDlg.h"
#include "NAX_ApplicationInfo.h"
#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_FieldLayouts.h"
#include "NAX_FormWindows.h"
#include "NAX_GUIController.h"
#include "NAX_GraphicSymbols.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataTable.h"
#include "NAX_MetaData_ExpressGrid.h"
#include "NAX_MetaData_ExpressInspector.h"
#include "NAX_ObjectViewer.h"
#include "NAX_ObjectViewerBrowser_Imp.h"
#include "NAX_PlatformImageList.h"
#include "NAX_QueryBuilder.h"
#include "NAX_QueryConstraints.h"
#include "NAX_QueryValues.h"
#include "NAX_ReportAction.h"
#include "NAX_StandardBrowseImplementation.h"
#include "NAX_TableNodes.h"
#include "NAX_TableObjects.h"
#include "NaxApplication.h"
#include "NaxException.h"
#include "NaxGridExport.h"
#include "NaxGridView.h"
#include "NaxInspector.h"
#include "NaxInspectorRow.h"
#include "NaxResultGrid.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OracleError.h"
#include "ZyBasis.h"
#include "ZyDebugWindow.h"
#include "ZySearchThread.h"

#include <QCloseEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kClassName = QStringLiteral("TfrmObjektRedigering");
constexpr int kPlatformId = 1;
// The least height, in pixels, of the viewer panel and of the grid above it.
constexpr int kMinimumPanelHeight = 50;
constexpr int kViewerBorder = 32;
const QString kNoViewer = QStringLiteral("Ingen enkelt-viewer er tilgjengelig for denne type objekter");

// Pick-list rows are told apart from the other rows by their colour.
bool PaintInspectorValue(QPainter&, QStyleOptionViewItem& option, const TNaxInspectorRow& row)
{
    // A row without a node field, or one whose node field has no field, counts as popup type 0 and
    // gets the grey background.
    const auto nodeField = NAX_GetInspectorRowNodeField(const_cast<TNaxInspectorRow*>(&row));
    const int popupType = nodeField && nodeField->GetField() ? nodeField->GetField()->GetPopupType() : 0;
    // Only the background is set; option carries it back to the caller.
    option.backgroundBrush = (popupType == 1 || popupType == 2) ? QColor(0xF0, 0xF0, 0xDC) : QColor(0xDD, 0xDD, 0xDD);
    return false;
}

// The count line's place in the grid's panel: the line in a box as wide as the panel gives it
// and as high as the line needs. A label in the panel's layout would ask for a new layout of
// every widget around it at each new count, and the window's tab pages repaint the whole
// window for that; in the box a new count repaints the line alone. Only a change of the line's
// height is passed on.
class TCountLineBox final : public QWidget {
public:
    TCountLineBox(QLabel* line, QWidget* parent)
        : QWidget(parent)
        , m_line(line)
        , m_height(line->sizeHint().height())
    {
        line->setParent(this);
        setSizePolicy(line->sizePolicy());
    }

    QSize sizeHint() const override { return m_line->sizeHint(); }
    QSize minimumSizeHint() const override { return m_line->minimumSizeHint(); }

protected:
    bool event(QEvent* event) override
    {
        // A new text posts a layout request to its parent, this box; it is handled here and is not
        // passed on.
        if (event->type() != QEvent::LayoutRequest)
            return QWidget::event(event);
        if (const int height = m_line->sizeHint().height(); height != m_height) {
            m_height = height;
            // Only a different height makes the panel's layout run again.
            updateGeometry();
        }
        // Swallowed: a new count with the same height repaints the label alone.
        return true;
    }
    // The label always fills the box.
    void resizeEvent(QResizeEvent*) override { m_line->setGeometry(rect()); }

private:
    QLabel* m_line;
    int m_height;
};

} // namespace

int NaxViewerPanelHeight(int viewerHeight, int rightSideHeight)
{
    // The viewer's own height plus its border, kept between 50 and the side's height minus 50.
    // Viewer 300, side 600: min(332, 550) gives 332. Side 200: 150. Side 80: min(332, 30) is 30,
    // raised to 50.
    return std::max(kMinimumPanelHeight, std::min(viewerHeight + kViewerBorder, rightSideHeight - kMinimumPanelHeight));
}

TfrmObjektRedigering* TfrmObjektRedigering::BrowseTable(TNAX_MetaController& metaController,
                                                        const std::shared_ptr<INaxBrowseTableArguments>& arguments)
{
    ZyDebugWindow().Print(QStringLiteral("BrowseTable"));
    NAX_ASSERT(arguments);
    const INaxWait wait = NaxWaitManager().CreateWait();
    NAX_ASSERT(metaController.GetMetaData());
    NAX_ASSERT(metaController.GetDBServices());
    TNaxMetaData_Table* table = arguments->GetTable();
    NAX_ASSERT(table);
    std::shared_ptr<INaxDBServices> services = arguments->GetDBServices();
    if (!services)
        services = metaController.GetDBServices()->ReusableClone();
    EnableRolesForMetaTable(*services, *table);
    auto* window = new TfrmObjektRedigering(table, services);
    try {
        // When setup fails, the window is deleted and the error goes on, so no half-built window
        // is shown.
        window->InternalBrowseTable(metaController, *arguments);
    } catch (...) {
        delete window;
        throw;
    }
    NaxShowAsChildOfMainWindow(window);
    return window;
}

TfrmObjektRedigering::TfrmObjektRedigering(TNaxMetaData_Table* table, std::shared_ptr<INaxDBServices> services)
    : m_services(std::move(services))
{
    NAX_ASSERT(m_services);
    NAX_ASSERT(table);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmObjektRedigering"));
    resize(900, 600);
    m_tableId = table->GetTableID();
    m_browser = std::make_shared<TNaxObjectViewerBrowser>(this);
    CreateActions();
    // After CreateActions, because the header strip and the search page are built with those
    // actions.
    CreateComponents();
    CreateMenus();
    SetupDragAndDrop();
    CreateActionHandlers();
    // After CreateComponents, which creates the stop button the search needs.
    m_search = std::make_unique<TNaxWindowSearch>(*this, *acTerminateQuery, *btnTerminateQuery);
    if (!table->GetSchemaName().isEmpty()) {
        auto oracleServices = std::dynamic_pointer_cast<INaxOracleDBServices>(m_services);
        // A table with a schema name requires Oracle services.
        NAX_ASSERT(oracleServices);
        oracleServices->SetCurrentSchema(table->GetSchemaName());
    }
    // The dataset gets the connection after the schema is set.
    m_services->AssignConnectionTo(m_dataSet);
    // Needs PageControl2, which CreateComponents made.
    SetupPageImages(*table);
}

TfrmObjektRedigering::~TfrmObjektRedigering()
{
    TNaxTraceSection section(QStringLiteral("TfrmObjektRedigering.Destroy"));
    // The result goes before the session it was read on; a search that still runs is
    // stopped and waited for with it.
    StopRunningSearch();
    if (m_viewerControl && m_viewer)
        m_viewer->SetBrowser(nullptr);
    ZyDebugWindow().Print(QStringLiteral("Før inherited"));
}

void TfrmObjektRedigering::CreateActions()
{
    acExecuteSearch = NewAction(QStringLiteral("Utfør søk"), [this] { ExecuteSearch(); });
    acExecuteSearch->setShortcut(Qt::Key_F5);
    acClearSearchValues = NewAction(QStringLiteral("Blank søk"), [this] { ClearSearchValues(); });
    acTerminateQuery = NewAction(QStringLiteral("Stopp"), [this] { TerminateSearch(); });
    // No handler of its own; the connection below passes the checked state as mode 1 or 0.
    acVisningsmodus = NewAction(QStringLiteral("Visningsmodus"), {});
    acVisningsmodus->setCheckable(true);
    acVisningsmodus->setToolTip(QStringLiteral("Visningsmodus (tabell og objekt samtidig, eller på hver sin \"flik\")"));
    connect(acVisningsmodus, &QAction::triggered, this,
            [this](bool checked) { NaxApplication::RunUserAction([&] { SetVisningsmodus(checked ? 1 : 0); }); });
    // Not in any menu; it serves only its F6 shortcut.
    acSwitchViews = NewAction(QStringLiteral("acSwitchViews"), [this] { SwitchViews(); });
    acSwitchViews->setShortcut(Qt::Key_F6);
    acAdjustColumnsWidth = NewAction(QStringLiteral("Tilpass kolonnebredder"), [this] {
        SetGroupMode(true);
        grid1->BestFitColumns();
    });
    acSaveSelectedAsHTML = NewAction(QStringLiteral("Lagre markerte som HTML"), [this] { NaxSaveGridAsHTML(*grid1, false); });
    acSaveAllAsHTML = NewAction(QStringLiteral("Lagre alle som HTML"), [this] { NaxSaveGridAsHTML(*grid1, true); });
    acSaveSelectedAsXLS =
        NewAction(QStringLiteral("Lagre markerte som Excel regneark"), [this] { NaxSaveGridAsExcel(*grid1, false); });
    acSaveAllAsXLS = NewAction(QStringLiteral("Lagre alle som Excel regneark"), [this] { NaxSaveGridAsExcel(*grid1, true); });
    acExpandAllNodes = NewAction(QStringLiteral("Ekspander alle"), [this] { grid1->ExpandAll(); });
    acCollapseAllNodes = NewAction(QStringLiteral("Kollaps alle"), [this] { grid1->CollapseAll(); });
    // Enabled only in group mode, by SetGroupMode and the grid's groupingChanged.
    acExpandAllNodes->setEnabled(false);
    acCollapseAllNodes->setEnabled(false);
}

QAction* TfrmObjektRedigering::NewAction(const QString& caption, const std::function<void()>& handler)
{
    auto* action = new QAction(caption, this);
    // Shortcuts reach the window's actions from any of its controls.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    // With no handler the action is created unconnected, so the caller can connect its own signal.
    if (handler)
        connect(action, &QAction::triggered, this, [handler] { NaxApplication::RunUserAction(handler); });
    return action;
}

void TfrmObjektRedigering::CreateComponents()
{
    m_dataSet = new TOracleDataSet(this);
    m_dataSet->setObjectName(QStringLiteral("OracleDataSet1"));
    // A search may hold SQL that another user stored (a shared list's query, the sub-query of
    // a saved search), which runs with this user's rights: what it would write goes again.
    // The undo costs no round trip of its own, so every search reads this way.
    m_dataSet->SetReadsUndone(true);
    m_dataSet->SetOnApplyRecord([this](TOracleDataSet*, QChar action, bool& applied, QString& newRowId) {
        ApplyRecord(action, applied, newRowId);
    });
    m_dataSetModel = new TOracleDataSetModel(m_dataSet, this);
    ChangeNodeTimer = new QTimer(this);
    ChangeNodeTimer->setInterval(100);
    // Restarted by each row change, so ShowFocusedObject runs 100 ms after the last one.
    ChangeNodeTimer->setSingleShot(true);
    connect(ChangeNodeTimer, &QTimer::timeout, this, [this] { NaxApplication::RunUserAction([this] { ShowFocusedObject(); }); });
    connect(m_dataSet, &TOracleDataSet::currentRowChanged, this, [this] { FocusedRowChanged(); });
    connect(m_dataSet, &TOracleDataSet::reset, this, &TfrmObjektRedigering::ShowCount);
    // After a new result no row is shown, so the bookmark of the shown row is set to -1.
    connect(m_dataSet, &TOracleDataSet::reset, this, [this] { m_shownRow = -1; });
    connect(m_dataSet, &TOracleDataSet::rowInserted, this, &TfrmObjektRedigering::ShowCount);
    connect(m_dataSet, &TOracleDataSet::rowRemoved, this, &TfrmObjektRedigering::ShowCount);
    // A row appended is counted only once it is posted, after its rowInserted.
    connect(m_dataSet, &TOracleDataSet::stateChanged, this, &TfrmObjektRedigering::ShowCount);

    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    tshTableView = new QWidget;
    auto* searchPageLayout = new QVBoxLayout(tshTableView);
    searchPageLayout->setContentsMargins(0, 0, 0, 0);
    searchPageLayout->setSpacing(0);
    searchPageLayout->addWidget(CreateHeaderStrip());
    auto* splitter = new QSplitter(Qt::Horizontal, tshTableView);
    splitter->addWidget(CreateLeftPanel());
    splitter->addWidget(CreateRightSide());
    // The right side takes any extra width.
    splitter->setStretchFactor(1, 1);
    // Wide enough for the page tabs and the search tool bar with "Stopp" in the program's font.
    splitter->setSizes({320, 580});
    searchPageLayout->addWidget(splitter, 1);
    PageControl2->addTab(tshTableView, QStringLiteral("Søking"));
    m_activePage = tshTableView;
    connect(PageControl2, &QTabWidget::currentChanged, this,
            [this](int index) { NaxApplication::RunUserAction([this, index] { PageChanged(index); }); });
    setCentralWidget(PageControl2);
}

QWidget* TfrmObjektRedigering::CreateHeaderStrip()
{
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("Panel5"));
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    Header1 = new QLabel(strip);
    Header1->setObjectName(QStringLiteral("Header1"));
    Header1->setTextFormat(Qt::PlainText);
    Header1->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; padding: 3px 6px; background: "
                                          "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f3f9a, stop:1 #dfe6f5); }"));
    layout->addWidget(Header1, 1);
    btnVisningsModus = NaxToolButtonFor(acVisningsmodus, strip);
    btnGroupMode = new QToolButton(strip);
    btnGroupMode->setText(QStringLiteral("Sortering/Gruppering"));
    btnGroupMode->setToolTip(QStringLiteral("Laster alle poster inn i minnet, og lar deg gruppere/sortere"));
    btnGroupMode->setCheckable(true);
    btnGroupMode->setAutoRaise(true);
    connect(btnGroupMode, &QToolButton::clicked, this, [this](bool on) { SetGroupMode(on); });
    // The strip's buttons, from left to right after the title.
    for (QWidget* button : {static_cast<QWidget*>(btnVisningsModus), static_cast<QWidget*>(btnGroupMode),
                            static_cast<QWidget*>(NaxToolButtonFor(acExpandAllNodes, strip)),
                            static_cast<QWidget*>(NaxToolButtonFor(acCollapseAllNodes, strip))})
        layout->addWidget(button);
    return strip;
}

QWidget* TfrmObjektRedigering::CreateLeftPanel()
{
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(CreateSearchPage(), QStringLiteral("Søke"));
    tshKolonner = new QWidget;
    tshSearchLayout = new QWidget;
    PageControl1->addTab(tshKolonner, QStringLiteral("Resultatoppsett"));
    PageControl1->addTab(tshSearchLayout, QStringLiteral("Søkeoppsett"));
    // Result layout and search layout get the two empty pages made above.
    Layouts = new TNaxSearchWindowLayouts(tshKolonner, tshSearchLayout, this);
    connect(Layouts, &TNaxSearchWindowLayouts::clearSearchValuesRequested, this, [this] { ClearSearchValues(); });
    connect(Layouts, &TNaxSearchWindowLayouts::editSearchTreeLayoutsRequested, this, [this] {
        auto* editor = new TfrmSearchTreeLayoutEditor;
        // The editor is deleted and the error goes on when setup fails, so only a ready editor is
        // shown.
        try {
            editor->SetupFor(MetaData(), GetMetaTable());
        } catch (...) {
            delete editor;
            throw;
        }
        NaxShowAsChildOfMainWindow(editor);
    });
    return PageControl1;
}

QWidget* TfrmObjektRedigering::CreateSearchPage()
{
    const TNaxSearchPage search = NaxCreateSearchPage(acExecuteSearch, acClearSearchValues, acTerminateQuery, PaintInspectorValue);
    tshSearch = search.page;
    btnTerminateQuery = search.stopButton;
    dxInspector1 = search.inspector;
    dxInspector1->setObjectName(QStringLiteral("dxInspector1"));
    dxInspector1->setDividerPosition(150);
    return tshSearch;
}

QWidget* TfrmObjektRedigering::CreateRightSide()
{
    pnlRightSide = new QSplitter(Qt::Vertical);
    pnlRightSide->setObjectName(QStringLiteral("pnlRightSide"));
    auto* gridPanel = new QWidget(pnlRightSide);
    auto* gridLayout = new QVBoxLayout(gridPanel);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    grid1 = new TNaxResultGrid(m_dataSetModel, gridPanel);
    grid1->setObjectName(QStringLiteral("grid1"));
    grid1->SetMultiSelect(true);
    connect(grid1, &TNaxResultGrid::groupingChanged, this, [this] {
        // Follows the grid's group mode however it changed.
        acExpandAllNodes->setEnabled(grid1->GroupMode());
        acCollapseAllNodes->setEnabled(grid1->GroupMode());
    });
    connect(grid1->View(), &QAbstractItemView::doubleClicked, this,
            [this] { NaxApplication::RunUserAction([this] { ShowCurrentObject(); }); });
    gridLayout->addWidget(grid1, 1);
    lblCount = new QLabel;
    // The box takes over the label.
    gridLayout->addWidget(new TCountLineBox(lblCount, gridPanel));
    lblNoViewer = new QLabel(kNoViewer, gridPanel);
    lblNoViewer->setAlignment(Qt::AlignCenter);
    lblNoViewer->hide();
    gridLayout->addWidget(lblNoViewer);
    pnlViewer = new QWidget(pnlRightSide);
    pnlViewer->setObjectName(QStringLiteral("pnlViewer"));
    new QVBoxLayout(pnlViewer);
    pnlViewer->layout()->setContentsMargins(0, 0, 0, 0);
    pnlRightSide->addWidget(gridPanel);
    pnlRightSide->addWidget(pnlViewer);
    pnlRightSide->setStretchFactor(0, 1);
    // The viewer panel starts at height 0; DockViewerInPanel gives it a height.
    pnlRightSide->setSizes({1, 0});
    return pnlRightSide;
}

void TfrmObjektRedigering::CreateMenus()
{
    QMenu* search = menuBar()->addMenu(QStringLiteral("Søk"));
    search->addAction(acExecuteSearch);
    search->addSeparator();
    search->addAction(acAdjustColumnsWidth);
    QMenu* exportMenu = menuBar()->addMenu(QStringLiteral("Eksportere resultat"));
    exportMenu->addActions({acSaveSelectedAsHTML, acSaveAllAsHTML});
    exportMenu->addSeparator();
    exportMenu->addActions({acSaveSelectedAsXLS, acSaveAllAsXLS});
    // Filled with the table's reports, and shown only then.
    mniRapporter = menuBar()->addMenu(QStringLiteral("Rapporter"));
    // SetupReports adds the entries.
    mniRapporter->menuAction()->setVisible(false);
}

void TfrmObjektRedigering::InternalBrowseTable(TNAX_MetaController& metaController, INaxBrowseTableArguments& arguments)
{
    TNaxTraceSection section(QStringLiteral("InternalBrowseTable"));
    arguments.SetResultBrowser(m_browser);
    // Set before GetMetaTable, which looks the table up through the controller.
    m_metaController = &metaController;
    TNaxMetaData_Table* table = GetMetaTable();
    setWindowTitle(table->GetDisplayName());
    Header1->setText(table->GetDisplayName());
    // Binds the layouts to the builder; the layout lists below are refreshed only after that.
    SetupQuerySystem(*table);
    SetupViewer(metaController, *table);
    Layouts->RefreshLayoutList(true);
    Layouts->RefreshSearchTreeLayoutList(false);
    Layouts->LoadSelectedSearchTreeLayout();
    SetupInfoPage(metaController.GetApplicationID());
    SetupReports(*table);
    BuildRowOperationsMenu();
}

void TfrmObjektRedigering::SetupReports(TNaxMetaData_Table& table)
{
    // The reports run for the rows the browser gives: the marked ones or all of them.
    if (const std::shared_ptr<INaxReportsForObjectType> reports = table.GetReports())
        AddReportMenuItems(reports, *mniRapporter, std::dynamic_pointer_cast<INaxTableObjectIteratorProvider>(m_browser));
}

std::shared_ptr<INAXMetaData> TfrmObjektRedigering::MetaData() const
{
    NAX_ASSERT(m_metaController);
    std::shared_ptr<INAXMetaData> metaData = m_metaController->GetMetaData();
    NAX_ASSERT(metaData);
    return metaData;
}

TNaxMetaData_Table* TfrmObjektRedigering::GetMetaTable() const
{
    // Looked up by id on every call; the window keeps only the id.
    TNaxMetaData_Table* table = MetaData()->FindTableByID(m_tableId);
    NAX_ASSERT(table);
    return table;
}

void TfrmObjektRedigering::SetupQuerySystem(TNaxMetaData_Table& table)
{
    const std::shared_ptr<INAXMetaData> metaData = MetaData();
    m_builder = std::make_shared<TNaxQueryBuilder>(metaData, nullptr);
    // The result carries row ids, and the dataset's own updates and locks work on them.
    m_builder->SetIncludeRowID(true);
    m_inspector = std::make_shared<TNaxQueryInspector>(m_services);
    m_inspector->SetInspector(dxInspector1);
    m_liveLayout = TNaxMetaData_FieldLayout::Create(metaData);
    m_builder->SetFieldLayout(m_liveLayout);
    m_builder->SetRootTable(&table);
    // Builder and layouts share one live field layout, so a chosen layout becomes the search's
    // columns.
    Layouts->Bind(metaData, m_services, m_tableId, *m_builder, *m_inspector, m_liveLayout);
    setWindowIcon(NaxImageListIcon(&m_metaController->GetSmallTableImages(), table.GetImageIndex()));
}

void TfrmObjektRedigering::SetupViewer(TNAX_MetaController& metaController, TNaxMetaData_Table& table)
{
    if (TNAXGUIController* guiController = metaController.GetGUIController())
        m_viewer = guiController->CreateViewer(table);
    // Without a viewer the display mode cannot be switched.
    acVisningsmodus->setEnabled(m_viewer != nullptr);
    if (!m_viewer) {
        // The grid alone, and a word where the viewer would stand.
        lblNoViewer->show();
        return;
    }
    m_viewer->SetBrowser(m_browser);
    m_viewerControl = m_viewer->GetControl();
    NAX_ASSERT(m_viewerControl);
    // Read before the control is docked, so the height is the control's own and not the height of
    // a tab page.
    m_viewerHeight = m_viewerControl->height();
    DockViewerOnPage();
    // Docking added the viewer's tab, and the search page is the one shown first.
    ActivateSearchPage();
}

void TfrmObjektRedigering::SetupPageImages(TNaxMetaData_Table& table)
{
    const std::shared_ptr<INaxGraphicSymbolProvider> provider = NaxGraphicSymbolProvider();
    if (!provider)
        return;
    const std::shared_ptr<INaxImageList> images = provider->FindImageList(QStringLiteral("16x16"), false);
    if (!images)
        return;
    const auto imageOf = [&](const QString& symbolName) {
        const std::shared_ptr<INAXGraphicSymbol> symbol = provider->FindSymbol(symbolName, false);
        return symbol ? images->FindImageIndex(symbol, false) : -1;
    };
    PageControl2->setTabIcon(0, NaxImageListIcon(&images->GetImageList(), imageOf(QStringLiteral("Metabasen#Soek"))));
    // Kept for UpdateViewerPageCaption; -1 when the table's symbol has no picture.
    m_viewerImageIndex = imageOf(table.GetSymbolName());
}

void TfrmObjektRedigering::UpdateViewerPageCaption()
{
    // Runs each time the viewer is docked on a page, since removing a tab drops its text and icon.
    const int index = PageControl2->indexOf(m_viewerControl);
    NAX_ASSERT(index >= 0);
    const QString title = GetMetaTable()->GetViewerTabTitle();
    PageControl2->setTabText(index, title.isEmpty() ? QStringLiteral("Objektvisning") : title);
    if (m_viewerImageIndex < 0)
        return;
    if (const std::shared_ptr<INaxGraphicSymbolProvider> provider = NaxGraphicSymbolProvider())
        if (const std::shared_ptr<INaxImageList> images = provider->FindImageList(QStringLiteral("16x16"), false))
            PageControl2->setTabIcon(index, NaxImageListIcon(&images->GetImageList(), m_viewerImageIndex));
}

void TfrmObjektRedigering::SetupInfoPage(int applicationId)
{
    // The "Info" page is added only when the server has a text for the table.
    if (!HasApplicationInfo(m_services, m_tableId, applicationId, kPlatformId))
        return;
    tshInfo = new QWidget;
    tshInfo->setObjectName(QStringLiteral("tshInfo"));
    new QVBoxLayout(tshInfo);
    tshInfo->layout()->setContentsMargins(0, 0, 0, 0);
    const int index = PageControl2->addTab(tshInfo, QStringLiteral("Info"));
    if (const std::shared_ptr<INaxGraphicSymbolProvider> provider = NaxGraphicSymbolProvider())
        if (const std::shared_ptr<INaxImageList> images = provider->FindImageList(QStringLiteral("16x16"), false))
            if (const std::shared_ptr<INAXGraphicSymbol> symbol = provider->FindSymbol(QStringLiteral("Metabasen#Info"), false))
                PageControl2->setTabIcon(index, NaxImageListIcon(&images->GetImageList(), images->FindImageIndex(symbol, false)));
}

void TfrmObjektRedigering::ShowInfoOnFirstView()
{
    // The text is fetched when the user first looks at it, not when the window opens.
    if (!tshInfo || tshInfo->findChild<TfraApplicationInfo*>())
        return;
    // The frame's presence as a child of the page shows that this has already been done.
    auto* info = new TfraApplicationInfo(tshInfo);
    tshInfo->layout()->addWidget(info);
    info->Init(m_services, GetMetaTable(), kPlatformId, m_metaController->GetApplicationID());
    info->LoadInfo();
}

bool TfrmObjektRedigering::IsSearching() const
{
    return m_search && m_search->IsRunning();
}

void TfrmObjektRedigering::CheckNoSearchRunning() const
{
    NAX_ASSERT(m_dataSet);
    TNaxWindowSearch::CheckSessionFree(*m_dataSet);
}

void TfrmObjektRedigering::PrepareSearch()
{
    // The key of the rows on display is kept aside and m_keyField is cleared for FindKeyField,
    // which requires it empty. On failure the kept key is restored.
    m_keyFieldShown = std::exchange(m_keyField, nullptr);
    // Group mode, which loads every row into memory, is switched off before a new result.
    SetGroupMode(false);
    Layouts->StoreLayout();
    const TNaxMetaData_Field* key = GetMetaTable()->GetSinglePrimaryKeyField();
    m_keyFieldName = key ? key->GetName() : QString();
    NAX_ASSERT(m_builder);
    // Takes the layouts' outer-join choice for this search.
    m_builder->SetUseOuterJoins(Layouts->UseOuterJoins());
}

void TfrmObjektRedigering::ExecuteSearch()
{
    // A pick list or a user-defined list is searched within its objects; a search list is an
    // ordinary search of its table.
    if (m_list && m_list->GetListType() != 2) {
        // List type 0 searches the pick list's SQL; any other type except 2 searches the list's
        // own query. In both cases the inspector values apply as well.
        SearchBySubquery(m_list->GetListType() == 0 ? GetPickListSQL(*m_list) : m_list->GetQuery(), true);
        return;
    }
    CheckNoSearchRunning();
    const IZyWaitCursorProcess wait = ZyWaitCursor().CreateWaitProcess();
    PrepareSearch();
    m_inspector->WriteToQuery(*m_builder);
    // Prepared before sorting and SQL are taken.
    m_builder->EnsureState(kNaxQueryStatePrepared);
    Layouts->ApplySorting();
    const QString sql = m_builder->GetSQL();
    ZyDebugWindow().Print(QStringLiteral("SQL:"));
    ZyDebugWindow().Print(sql);
    // The query's XML is written only for a trace window that listens.
    if (ZyDebugWindow().IsActive()) {
        ZyDebugWindow().Print(QStringLiteral("XML:"));
        ZyDebugWindow().Print(m_builder->SaveToXML());
    }
    StartSearch(sql, false);
}

void TfrmObjektRedigering::SearchForIDs(const QStringList& ids, bool showFirst)
{
    CheckNoSearchRunning();
    const IZyWaitCursorProcess wait = ZyWaitCursor().CreateWaitProcess();
    PrepareSearch();
    Layouts->ApplySorting();
    m_inspector->WriteToQuery(*m_builder);
    // With no ids, the sub-query's condition is "1 = 0" and the search finds nothing.
    ConstrainKeyTo(SubQueryOfIds(ids));
    const QString sql = m_builder->GetSQL();
    ZyDebugWindow().Print(sql);
    StartSearch(sql, showFirst);
}

void TfrmObjektRedigering::SearchBySubquery(const QString& sql, bool withInspectorValues)
{
    CheckNoSearchRunning();
    const IZyWaitCursorProcess wait = ZyWaitCursor().CreateWaitProcess();
    PrepareSearch();
    if (withInspectorValues) {
        // Back to a new query before the inspector values are written, so earlier constraints do
        // not stay.
        m_builder->EnsureState(kNaxQueryStateNew);
        m_inspector->WriteToQuery(*m_builder);
    }
    Layouts->ApplySorting();
    // Only the key constraint is added on top.
    m_builder->EnsureState(kNaxQueryStateConstraints);
    ConstrainKeyTo(sql);
    const QString searchSql = m_builder->GetSQL();
    ZyDebugWindow().Print(searchSql);
    StartSearch(searchSql, false);
}

void TfrmObjektRedigering::StartSearch(const QString& sql, bool showFirst)
{
    // Kept for SearchDone, which runs when the background search ends.
    m_showFirst = showFirst;
    try {
        // SearchDone is called when the search ends.
        m_search->Start(*m_dataSet, sql, dxInspector1, [this](TNAXDataSetThread& search) { SearchDone(search); });
    } catch (...) {
        // A search that never started leaves the rows shown before, with their key.
        m_keyField = m_keyFieldShown;
        throw;
    }
}

void TfrmObjektRedigering::SearchDone(TNAXDataSetThread& search)
{
    // A failed search leaves the rows shown before, with their key.
    if (search.Failed()) {
        m_keyField = m_keyFieldShown;
        return;
    }
    // The key before the columns; ShowCurrentObject below needs it.
    FindKeyField();
    CreateColumns();
    if (m_showFirst && !m_dataSet->IsEmpty()) {
        m_dataSet->First();
        ZyDebugWindow().Suspend();
        // The trace window resumes also when showing the object throws.
        const auto resume = qScopeGuard([] { ZyDebugWindow().Resume(); });
        ShowCurrentObject();
    }
}

void TfrmObjektRedigering::FindKeyField()
{
    NAX_ASSERT(!m_keyField);
    NAX_ASSERT(m_builder && m_builder->GetRootTable());
    const std::shared_ptr<INaxMetaData_FieldsInLayout> fields = m_builder->GetFieldsInLayout();
    const TNaxMetaData_Field* key = m_builder->GetRootTable()->GetSinglePrimaryKeyField();
    if (!key)
        return;
    // Without a layout the builder selects the key alone.
    const int index = fields ? fields->IndexOf(m_builder->GetRootTableNode().get(), key) : 0;
    // The layout lacks the key: m_keyField stays null, and object display and row operations are
    // refused.
    if (index < 0)
        return;
    NAX_ASSERT(index < m_dataSet->FieldCount());
    // The dataset's columns are in the layout's order, so the same index gives the dataset's key
    // column.
    m_keyField = m_dataSet->Fields(index);
}

void TfrmObjektRedigering::CreateColumns()
{
    const std::shared_ptr<INaxMetaData_FieldsInLayout> fields = m_builder->GetFieldsInLayout();
    if (fields && fields->GetCount() > 0) {
        // The picture class of each picture cell follows what the cell holds.
        NaxExpressGrid_CreateColumnsFromLayout(grid1, *fields, GetGraphicClassOfGraphicCell);
        return;
    }
    grid1->BeginUpdate();
    grid1->ClearColumns();
    grid1->AddDefaultColumns();
    grid1->EndUpdate();
}

void TfrmObjektRedigering::ShowCount()
{
    // For 12 rows the line reads " Antall: 12"; it is empty while the dataset is closed.
    lblCount->setText(m_dataSet->Active() ? QStringLiteral(" Antall: %1").arg(m_dataSet->RecordCount()) : QString());
}

void TfrmObjektRedigering::TerminateSearch()
{
    NAX_ASSERT(m_dataSet);
    // TerminateSearch stops the search at the user's request; Abandon below also stops the search,
    // without calling the window back.
    m_search->Terminate(*m_dataSet);
}

void TfrmObjektRedigering::StopRunningSearch()
{
    // The result goes before the session it was read on, unheard: nothing may reach a
    // window that is going.
    m_search->Abandon(m_dataSet);
}

void TfrmObjektRedigering::SetGroupMode(bool on)
{
    // The button is set only when it differs, so that a call from the action leaves it matching.
    if (btnGroupMode->isChecked() != on)
        btnGroupMode->setChecked(on);
    grid1->SetGroupMode(on);
    acExpandAllNodes->setEnabled(on);
    acCollapseAllNodes->setEnabled(on);
}

void TfrmObjektRedigering::ClearSearchValues()
{
    NAX_ClearInspectorSearchTexts(*dxInspector1);
    // The editor that had the focus is gone with its text; without a focus in the window its
    // shortcuts (F5) would not reach it. The next values are typed in the inspector.
    dxInspector1->setFocus();
}

void TfrmObjektRedigering::FocusedRowChanged()
{
    // A run of changes (an arrow key held down) ends in one show, after the last.
    ChangeNodeTimer->start();
}

void TfrmObjektRedigering::ShowFocusedObject()
{
    ChangeNodeTimer->stop();
    // Nothing happens without a key, a viewer or rows.
    if (!m_keyField || !m_viewer || !m_dataSet->Active() || m_dataSet->IsEmpty())
        return;
    const INaxWait wait = NaxWaitManager().CreateWait();
    ShowObjectOfCurrentRow();
}

void TfrmObjektRedigering::ShowObjectOfCurrentRow()
{
    try {
        // Shows the object whose key is in the current row.
        m_viewer->ShowObject(m_keyField->AsString(), nullptr);
    } catch (const EAbort&) {
        if (m_dataSet->BookmarkValid(m_shownRow) && m_dataSet->GetBookmark() != m_shownRow) {
            m_dataSet->GotoBookmark(m_shownRow);
            // Going back changes the row, which starts the timer again; stopping it keeps the
            // viewer from being asked again.
            ChangeNodeTimer->stop();
        }
        throw;
    }
    // Recorded only after the viewer has shown the object.
    m_shownRow = m_dataSet->GetBookmark();
}

void TfrmObjektRedigering::ShowCurrentObject()
{
    NAX_ASSERT(m_metaController);
    if (!m_keyField) {
        ShowMessage(QStringLiteral(
            "Kan ikke vise objekter av denne type som enkeltstående objekt (ingen primærnøkkel satt)"));
        return;
    }
    ShowObjectInViewer();
}

void TfrmObjektRedigering::ShowObjectInViewer()
{
    if (!m_viewer) {
        ShowMessage(kNoViewer);
        return;
    }
    {
        const INaxWait wait = NaxWaitManager().CreateWait();
        ShowObjectOfCurrentRow();
    }
    ShowViewerPage();
}

void TfrmObjektRedigering::ShowViewerPage()
{
    // Only in mode 0, where the viewer has a tab; in mode 1 it is already visible under the grid.
    if (m_viewer && m_viewMode == 0)
        PageControl2->setCurrentWidget(m_viewerControl);
}

bool TfrmObjektRedigering::IsSearchPageActive() const
{
    return PageControl2->currentWidget() == tshTableView;
}

void TfrmObjektRedigering::ActivateSearchPage()
{
    PageControl2->setCurrentWidget(tshTableView);
}

void TfrmObjektRedigering::SwitchViews()
{
    if (IsSearchPageActive())
        ShowViewerPage();
    else
        ActivateSearchPage();
}

void TfrmObjektRedigering::SetVisningsmodus(int mode)
{
    if (mode == m_viewMode)
        return;
    // Only modes 0 and 1 exist.
    NAX_ASSERT(mode == 0 || mode == 1);
    // PageChanged does not ask the viewer while docking moves tabs.
    m_changingViewMode = true;
    // The action shows the mode the window has afterwards, also when the change was refused.
    const auto done = qScopeGuard([this] {
        m_changingViewMode = false;
        acVisningsmodus->setChecked(m_viewMode == 1);
    });
    // In panel mode the viewer appears under the grid, and from the search page it is asked first.
    // Its refusal aborts the change, and the mode stays as it was.
    if (mode == 1 && IsSearchPageActive() && !AskViewerVisibility(false, true))
        RaiseOperationAborted();
    // Set even without a viewer, so the mode is recorded.
    m_viewMode = mode;
    if (!m_viewer)
        return;
    if (!m_viewer->GetControl())
        RaiseInternalError(QStringLiteral("Objektvieweren for dette objektet returnerer nil på GetControl."),
                           QStringLiteral("TfrmObjektRedigering.SetVisningsmodus"));
    if (mode == 0) {
        DockViewerOnPage();
        return;
    }
    DockViewerInPanel();
    // In panel mode the viewer shows with the grid, so the search page is the one to show.
    ActivateSearchPage();
}

void TfrmObjektRedigering::DockViewerOnPage()
{
    // Has no effect when the control is not in the panel, as at setup.
    pnlViewer->layout()->removeWidget(m_viewerControl);
    // The tab takes over the control; UpdateViewerPageCaption gives it text and icon.
    PageControl2->addTab(m_viewerControl, QString());
    UpdateViewerPageCaption();
    // The panel collapses and the grid takes the whole right side.
    SetViewerPanelHeight(0);
}

void TfrmObjektRedigering::DockViewerInPanel()
{
    // Removing the tab leaves the control alive, and it moves to the panel.
    PageControl2->removeTab(PageControl2->indexOf(m_viewerControl));
    m_viewerControl->setParent(pnlViewer);
    pnlViewer->layout()->addWidget(m_viewerControl);
    m_viewerControl->show();
    SetViewerPanelHeight(NaxViewerPanelHeight(m_viewerHeight, pnlRightSide->height()));
}

void TfrmObjektRedigering::SetViewerPanelHeight(int height)
{
    // The splitter shares out what its panes have now, its handle left out.
    const QList<int> sizes = pnlRightSide->sizes();
    // Panes of 400 and 200 with a height of 150 give 450 and 150. A height greater than the total
    // leaves the grid at 0.
    const int total = sizes.at(0) + sizes.at(1);
    pnlRightSide->setSizes({std::max(total - height, 0), height});
}

bool TfrmObjektRedigering::PageShowsViewer(const QWidget* page) const
{
    // True for the viewer's own tab and for any page that contains it, as the search page does in
    // panel mode.
    return page && m_viewerControl && (page == m_viewerControl || page->isAncestorOf(m_viewerControl));
}

bool TfrmObjektRedigering::AskViewerVisibility(bool swallow, bool becomesVisible)
{
    auto* visibility = dynamic_cast<INaxObjectViewerVisibility*>(m_viewer);
    // A viewer that does not take part in the question always allows.
    if (!visibility)
        return true;
    bool allow = true;
    try {
        if (becomesVisible)
            visibility->OnViewerBecomesVisible(allow);
        else
            visibility->OnViewerBecomesInvisible(allow);
    } catch (const std::exception& error) {
        // swallow true shows the error and counts it as a refusal; otherwise the caller gets the
        // exception.
        if (!swallow)
            throw;
        NaxApplication::ShowException(error);
        return false;
    }
    return allow;
}

void TfrmObjektRedigering::PageChanged(int index)
{
    QWidget* entered = PageControl2->widget(index);
    QWidget* left = m_activePage;
    // The viewer is asked only when its page comes or goes; the page is told by the viewer
    // it holds, so that the "Info" page never counts as the viewer's.
    if (!m_revertingPage && !m_changingViewMode && PageShowsViewer(left) != PageShowsViewer(entered)
        && !AskViewerVisibility(true, PageShowsViewer(entered))) {
        m_revertingPage = true;
        // Going back fires currentChanged again; the flag lets that call through without asking.
        const auto reverted = qScopeGuard([this] { m_revertingPage = false; });
        // m_activePage stays at the page that was left.
        PageControl2->setCurrentWidget(left);
        return;
    }
    m_activePage = entered;
    if (entered && entered == tshInfo) {
        NAX_ASSERT(m_services && m_metaController);
        ShowInfoOnFirstView();
    }
}

QString TfrmObjektRedigering::GetCurrentID() const
{
    NAX_ASSERT(m_dataSet && m_dataSet->Active());
    if (!m_keyField)
        RaiseInternalError(QStringLiteral("Ingen primærnøkkel satt."), kClassName + QStringLiteral(".GetCurrentID"));
    // Empty when the cursor is not on a row.
    if (m_dataSet->Bof() || m_dataSet->Eof())
        return {};
    return m_keyField->AsString();
}

void TfrmObjektRedigering::CheckSearchDone() const
{
    if (!m_keyField)
        throw Exception(QStringLiteral(
            "Denne operasjonen kan ikke utføres nå, sannsynligvis fordi det ikke er blitt utført noe søk"));
}

std::shared_ptr<INaxTableObjectIterator> TfrmObjektRedigering::CreateTableObjectIterator(bool allRows)
{
    if (!m_keyField)
        throw Exception(QStringLiteral("Du må først utføre et søk"));
    // All rows of the result, or only those marked in the grid.
    if (allRows)
        return std::make_shared<TNaxDatasetTableObjectIterator>(m_dataSet, GetMetaTable());
    return NaxExpressGrid_SelectedTableObjects(grid1, GetMetaTable(), m_keyField->FieldName());
}

void TfrmObjektRedigering::DeleteCurrentRow(const std::function<void(const QString& objectId)>& deleteHandler)
{
    // Kept for ApplyRecord, which the dataset calls within Delete.
    m_idToDelete = GetCurrentID();
    m_deleteHandler = deleteHandler;
    // Cleared when Delete returns or throws.
    const auto takeBack = qScopeGuard([this] {
        m_deleteHandler = nullptr;
        m_idToDelete.clear();
    });
    m_dataSet->Delete();
}

void TfrmObjektRedigering::FillNewRow(const QString& objectId)
{
    NAX_ASSERT(m_keyField);
    // The key first: the other columns come from the row read for it.
    m_keyField->SetAsString(objectId);
    // The dataset's own refresh reads the row through the search's constraints, which a row
    // put into the result need not meet; the object's own select reads what the other rows show.
    try {
        TOracleDataSet row;
        m_services->AssignConnectionTo(&row);
        row.SetSQL(ObjectRowsSQL({objectId}));
        row.Open();
        // No row, or columns that differ from the result's, leave the new row with its key alone.
        if (row.IsEmpty() || row.FieldCount() != m_dataSet->FieldCount())
            return;
        // A row given without a row id gets the one it is read with, so that it can be written.
        if (m_pendingRowId.isEmpty())
            m_pendingRowId = row.RowId();
        for (int field = 0; field < row.FieldCount(); ++field)
            if (m_dataSet->Fields(field) != m_keyField)
                m_dataSet->Fields(field)->SetValue(row.Fields(field)->Value());
    } catch (const std::exception& error) {
        // A read failure is only logged, and the new row keeps its key.
        ZyDebugWindow().Warning(QStringLiteral("Kunne ikke lese objekt ") + objectId + QStringLiteral(": ")
                                + QString::fromUtf8(error.what()));
    }
}

void TfrmObjektRedigering::ReadObjectsAgain(const QStringList& ids)
{
    // Not during a search, which fills the dataset, and not without a key or ids.
    if (!m_keyField || ids.isEmpty() || IsSearching())
        return;
    // Through the objects' own select, as FillNewRow reads: a row that a change took out of
    // the search's reach (a new museum number) stays and shows what it became.
    TOracleDataSet fresh;
    m_services->AssignConnectionTo(&fresh);
    fresh.SetSQL(ObjectRowsSQL(ids));
    fresh.Open();
    if (fresh.FieldCount() != m_dataSet->FieldCount())
        return;
    int key = 0;
    // The key's position in the result, which the fresh rows share since their column counts
    // match.
    while (m_dataSet->Fields(key) != m_keyField)
        ++key;
    const TOracleField& freshKey = *fresh.Fields(key);
    QHash<QString, int> freshRows;
    for (int row = 0; row < fresh.RowCount(); ++row)
        freshRows.insert(fresh.RowText(row, freshKey), row);
    std::vector<QVariant> values(size_t(fresh.FieldCount()));
    for (int row = 0; row < m_dataSet->RowCount(); ++row) {
        const auto found = freshRows.constFind(m_dataSet->RowText(row, *m_keyField));
        // A result row whose object was not read keeps its values.
        if (found == freshRows.constEnd())
            continue;
        for (int field = 0; field < fresh.FieldCount(); ++field)
            values[size_t(field)] = fresh.RowValue(*found, *fresh.Fields(field));
        m_dataSet->RefreshRow(row, values);
    }
}

QString TfrmObjektRedigering::ObjectRowsSQL(const QStringList& objectIds)
{
    // The search's constraints are set aside; the guard puts them back after the SQL is taken,
    // also when it throws.
    const std::shared_ptr<INaxQueryConstraints> constraints = m_builder->GetConstraints();
    std::vector<std::shared_ptr<INaxQueryConstraint>> searched;
    for (int index = 0; index < constraints->GetCount(); ++index)
        searched.push_back(constraints->GetItem(index));
    // Back in state 1 the builder prepares its joins anew for the constraints it holds.
    const auto restart = [&] {
        m_builder->EnsureState(kNaxQueryStateConstraints);
        constraints->Clear();
    };
    const auto giveBack = qScopeGuard([&] {
        restart();
        for (const std::shared_ptr<INaxQueryConstraint>& constraint : searched)
            constraints->Add(constraint);
    });
    restart();
    ConstrainKeyTo(SubQueryOfIds(objectIds));
    // The search's columns and joins, constrained to the given objects only.
    return m_builder->GetSQL();
}

TNaxMetaData_Field& TfrmObjektRedigering::KeyOfTable() const
{
    // Raises when the table has no single primary key.
    return *GetMetaTable()->MustGetSinglePrimaryKeyField(kClassName + QStringLiteral(".KeyOfTable"));
}

void TfrmObjektRedigering::ConstrainKeyTo(const QString& subQuery)
{
    m_builder->GetConstraints()->Add(
        std::make_shared<TNaxInSubQueryConstraint>(m_builder->GetRootTableNode(), subQuery, &KeyOfTable()));
}

QString TfrmObjektRedigering::SubQueryOfIds(const QStringList& ids) const
{
    TNaxMetaData_Field& key = KeyOfTable();
    QStringList literals;
    // Literals in reverse order, formatted for the key's type by NaxFieldLiteral.
    for (auto id = ids.crbegin(); id != ids.crend(); ++id)
        literals << NaxFieldLiteral(key, *id);
    const QString condition = literals.isEmpty()
        ? QStringLiteral("1 = 0")
        : key.GetName() + QStringLiteral(" in (") + literals.join(QStringLiteral(", ")) + QLatin1Char(')');
    // For ids 7 and 9 and key ID: select ID from <the table's qualified name> where ID in
    // (<literal 9>, <literal 7>).
    return QStringLiteral("select %1 from %2 where %3").arg(key.GetName(), GetMetaTable()->GetQualifiedName(), condition);
}

void TfrmObjektRedigering::ApplyRecord(QChar action, bool& applied, QString& newRowId)
{
    // The result is what the user searched, not the table: rows leave and enter it without
    // the database hearing of it. Locks, updates and refreshes are the dataset's own, so
    // that an edit locks its row and refuses one that another user changed meanwhile.
    switch (action.unicode()) {
    case 'D':
        // In a list the row is removed from the list; otherwise the handler from DeleteCurrentRow
        // gets the id. Without either, the row leaves only the result.
        if (m_list) {
            const QString id = m_keyField ? m_keyField->AsString() : QString();
            NAX_ASSERT(!id.isEmpty());
            m_list->RemoveObjects(m_tableId, {id});
            ZyDebugWindow().Print(QStringLiteral("Slett ") + id);
        } else if (m_deleteHandler) {
            NAX_ASSERT(!m_idToDelete.isEmpty());
            m_deleteHandler(m_idToDelete);
        }
        applied = true;
        break;
    case 'I':
        // The row id found by FillNewRow, which may be empty.
        newRowId = m_pendingRowId;
        applied = true;
        break;
    default:
        // Any other action leaves applied unchanged.
        break;
    }
}

void TfrmObjektRedigering::closeEvent(QCloseEvent* event)
{
    {
        TNaxTraceSection section(QStringLiteral("Objektredigering.FormCloseQuery"));
        // The viewer may change the value; anything other than the 2 it starts at keeps the window
        // open.
        int closeAction = 2;
        if (m_viewer)
            m_viewer->CloseViewer(closeAction);
        if (closeAction != 2) {
            event->ignore();
            return;
        }
    }
    TNaxTraceSection section(QStringLiteral("Objektredigering.FormClose"));
    // The window is deleted on close, so the running search is abandoned first.
    StopRunningSearch();
    event->accept();
}

void NaxRegisterSearchWindow()
{
    // Object tables open in this window, and lists are opened through BrowseList.
    NaxStandardBrowseImplementation().RegisterTableOpener(
        kNaxObjectTableType, [](TNAX_MetaController& metaController, const std::shared_ptr<INaxBrowseTableArguments>& arguments) {
            TfrmObjektRedigering::BrowseTable(metaController, arguments);
        });
    NaxStandardBrowseImplementation().RegisterListOpener(
        [](TNAX_MetaController& metaController, const std::shared_ptr<INaxDBList>& list) {
            TfrmObjektRedigering::BrowseList(metaController, list);
        });
}
