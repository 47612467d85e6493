/*
 * Implements the content viewer, which shows one directory's objects through item views that share
 * its model and selection model, and the list viewer built on it. A content controller supplies
 * the directory, images, columns and operations; Refresh fills the model from it and then has the
 * bound navigators rebuild. The viewer filters mouse, context-menu and drag events of each adopted
 * view into overridable handlers. Qt selection changes are mirrored into m_selection, which
 * popups, drags and operations work on. The list viewer stacks a list view and a tree view and
 * shows one of them per view style.
 */
#include "NAX_ExplorerViewer.h"

#include "NAX_DragDetect.h"
#include "NAX_ExplorerAssert.h"
#include "NAX_ExplorerNavigators.h"
#include "NAX_PopupMenu.h"
#include "ZyDebugWindow.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QListView>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Keeps only the components that are navigators, in list order; other components are skipped.
QList<TNaxDirectoryNavigator*> NavigatorsOf(const TNaxComponentList& navigators)
{
    QList<TNaxDirectoryNavigator*> found;
    for (QObject* component : navigators.Items()) {
        if (auto* navigator = qobject_cast<TNaxDirectoryNavigator*>(component))
            found.append(navigator);
    }
    return found;
}

} // namespace

// --- The content viewer ---

TNaxDirectoryContentViewer::TNaxDirectoryContentViewer(QWidget* parent)
    : QWidget(parent), m_operations(std::make_shared<TNaxDirectoryContentViewerOperationsImp>(this))
{
    resize(200, 100);
    // Renames made in the model go through Rename to the content controller.
    m_model.SetOnRename([this](TNaxDirectoryContentObject* object, const QString& newName) { Rename(object, newName); });
    // One selection model, parented to the viewer, is shared by every adopted view, so switching
    // views keeps the selection.
    m_selectionModel = new QItemSelectionModel(&m_model, this);
    connect(m_selectionModel, &QItemSelectionModel::selectionChanged, this, &TNaxDirectoryContentViewer::SelectionChanged);
}

TNaxDirectoryContentViewer::~TNaxDirectoryContentViewer()
{
    const QList<TNaxDirectoryNavigator*> navigators = NavigatorsOf(m_navigators);
    // The loop walks a copy, in reverse, so navigators leaving this viewer cannot disturb it.
    for (auto it = navigators.crbegin(); it != navigators.crend(); ++it)
        (*it)->SetContentViewer(nullptr);
    // Leaving both controllers now, while the view is whole: a content controller released
    // here must not find this view in its list.
    SetDirectoryController(nullptr);
    // SetDirectoryController already drops the content controller when there was a directory
    // controller; this covers the case without one.
    SetContentController(nullptr);
}

void TNaxDirectoryContentViewer::AdoptItemView(QAbstractItemView& view)
{
    view.setModel(&m_model);
    view.setSelectionModel(m_selectionModel);
    // The delegate asks MayEdit before each edit begins.
    view.setItemDelegate(new TNaxGatedEditDelegate([this](const QModelIndex& index) { return MayEdit(index); }, &view));
    view.setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    view.setDragEnabled(true);
    view.setAcceptDrops(true);
    // Qt delivers drops to the client area as well as to the view, so both must accept them.
    view.viewport()->setAcceptDrops(true);
    // Right-button presses and releases reach only this viewer's handlers.
    view.setContextMenuPolicy(Qt::PreventContextMenu);
    // Both widgets are filtered; eventFilter tells them apart.
    view.viewport()->installEventFilter(this);
    view.installEventFilter(this);
}

void TNaxDirectoryContentViewer::SetContentController(std::shared_ptr<INaxDirectoryContentController> controller)
{
    ZyDebugWindow().Print(QStringLiteral("Setter ContentController"));
    // Kept until the new one is attached: the old one may go with the last view that holds it.
    const auto old = std::exchange(m_contentController, controller);
    // The old controller is detached before the new one is attached; with none, Refresh empties
    // the model.
    if (old)
        old->DetachViewer(this);
    if (controller)
        controller->AttachViewer(this);
    else
        Refresh();
    // The callback fires after every change, including a change to no controller.
    if (m_onDirectoryChanged)
        m_onDirectoryChanged(this);
    ZyDebugWindow().Print(QStringLiteral("Har satt ContentController"));
}

void TNaxDirectoryContentViewer::SetDirectoryController(TNaxDirectoryController* controller)
{
    // Setting the same controller does nothing, so it does not drop what is shown.
    if (m_directoryController == controller)
        return;
    if (m_directoryController) {
        m_directoryController->DetachView(this);
        // What the view shows belongs to the tree it leaves, whose root may be going.
        SetContentController(nullptr);
    }
    m_directoryController = controller;
    if (controller)
        controller->AttachView(this);
}

TNaxDirectoryObject* TNaxDirectoryContentViewer::GetDirectory() const
{
    return m_contentController ? m_contentController->GetDirectory() : nullptr;
}

void TNaxDirectoryContentViewer::SetDirectory(TNaxDirectoryObject* directory)
{
    ZyDebugWindow().Print(QStringLiteral("Setter katalog"));
    // The selected objects belong to the directory that may be left.
    ClearSelection();
    // Only a different controller is set, so showing the same directory again does not detach and
    // reattach.
    if (!directory)
        SetContentController(nullptr);
    else if (auto controller = directory->GetContentController(); controller != m_contentController)
        SetContentController(controller);
    ZyDebugWindow().Print(QStringLiteral("Har satt katalog"));
}

void TNaxDirectoryContentViewer::ObjectChanged(TNaxDirectoryContentObject* object)
{
    m_model.ObjectChanged(object);
}

void TNaxDirectoryContentViewer::ObjectAdded(TNaxDirectoryContentObject* object)
{
    const bool isDirectory = dynamic_cast<TNaxDirectoryObject*>(object);
    // During Refresh, Fill already adds every object, so adding here would double its row; hidden
    // directories get no row.
    if (m_refreshing || (isDirectory && !ShowsDirectories()))
        return;
    m_model.Insert(RowForAdded(object), object);
}

void TNaxDirectoryContentViewer::ObjectRemoved(TNaxDirectoryContentObject* object)
{
    // Taken out of the selection first, so later operations no longer see it.
    m_selection.Remove(object);
    m_model.Remove(object);
}

void TNaxDirectoryContentViewer::NotifyNavigators(TNaxDirectoryContentObject* object, quint8 kind)
{
    for (TNaxDirectoryNavigator* navigator : NavigatorsOf(m_navigators))
        navigator->DirectoryChanged(object, kind);
}

void TNaxDirectoryContentViewer::RebuildNavigators()
{
    for (TNaxDirectoryNavigator* navigator : NavigatorsOf(m_navigators))
        navigator->Rebuild();
}

void TNaxDirectoryContentViewer::Refresh()
{
    // A refresh started while one runs is ignored.
    if (m_refreshing)
        return;
    m_refreshing = true;
    setUpdatesEnabled(false);
    // The guard turns updates back on and clears the flag on every return, the early empty one
    // included.
    const auto done = qScopeGuard([this] {
        setUpdatesEnabled(true);
        m_refreshing = false;
    });
    // The rows go, and with them what was selected.
    m_selection.Clear();
    // Without a controller the model is emptied, and neither Refreshed nor the navigators are
    // called.
    if (!m_contentController) {
        m_model.Fill(nullptr, false, {});
        return;
    }
    m_model.SetImages(m_contentController->GetLargeImages(), m_contentController->GetSmallImages());
    m_model.Fill(m_contentController->GetDirectory(), ShowsDirectories(),
                 [this](TNaxDirectoryContentObject* object) { return Accepts(object); });
    Refreshed();
    RebuildNavigators();
}

TNaxDirectoryContentObject* TNaxDirectoryContentViewer::GetObjectAt(int x, int y)
{
    QAbstractItemView& view = GetItemView();
    // x and y are in the viewer's coordinates and are mapped to the view's client area.
    const QPoint point = view.viewport()->mapFrom(this, QPoint(x, y));
    if (TNaxDirectoryContentObject* object = m_model.ObjectOf(view.indexAt(point)))
        return object;
    // On empty space the directory itself is the object, so drops and operations there go to it.
    return GetDirectory();
}

void TNaxDirectoryContentViewer::ExecuteObjectOperation(TNaxDirectoryContentObject* object, TNaxDirectoryOperation& operation)
{
    m_operations->RouteObjectOperation(this, m_contentController.get(), object, operation);
}

void TNaxDirectoryContentViewer::ExecuteOperation(TNaxDirectoryOperation& operation)
{
    bool handled = false;
    // The handler may claim the operation; only when it does not does the controller run it. Each
    // selected object gets it in both cases.
    if (m_onOperation)
        m_onOperation(this, operation, handled);
    if (!handled && m_contentController)
        m_contentController->ExecuteOperation(this, operation);
    // An object may leave the selection while the objects before it run (a delete).
    if (VisitsSelectionFromLast()) {
        // Example: 3 selected, item 2 runs and deletes two objects, leaving 1; the next index is
        // min(2, 1) - 1 = 0, so the loop never reads past the shrunken selection.
        for (int i = m_selection.Count() - 1; i >= 0; i = std::min(i, m_selection.Count()) - 1)
            ExecuteObjectOperation(m_selection.GetItem(i), operation);
    } else {
        // Count is reread on each step.
        for (int i = 0; i < m_selection.Count(); ++i)
            ExecuteObjectOperation(m_selection.GetItem(i), operation);
    }
}

void TNaxDirectoryContentViewer::ClearSelection()
{
    // m_selection is emptied first, so the deselection signal that follows removes nothing and
    // fires no deselect callbacks.
    m_selection.Clear();
    m_selectionModel->clearSelection();
}

bool TNaxDirectoryContentViewer::SelectObject(TNaxDirectoryContentObject* object)
{
    const int row = m_model.RowOf(object);
    // An object without a row (filtered or hidden) cannot be selected.
    if (row < 0)
        return false;
    m_selectionModel->select(m_model.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    return true;
}

bool TNaxDirectoryContentViewer::SelectOnlyItemAt(const QPoint& point)
{
    const QModelIndex index = GetItemView().indexAt(point);
    if (!index.isValid())
        return false;
    // A right click on a row that is already selected keeps the whole selection, so the menu acts
    // on all selected objects; otherwise that row alone is selected and made current.
    if (!m_selectionModel->isRowSelected(index.row(), {})) {
        ClearSelection();
        m_selectionModel->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    return true;
}

void TNaxDirectoryContentViewer::SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // A row selection gives one index per column, so only column 0 counts; a callback fires only
    // when the object was actually in the selection.
    for (const QModelIndex& index : deselected.indexes()) {
        TNaxDirectoryContentObject* object = m_model.ObjectOf(index);
        if (index.column() == 0 && object && m_selection.Remove(object) > 0 && m_onSelectObject)
            m_onSelectObject(this, object, false);
    }
    for (const QModelIndex& index : selected.indexes()) {
        TNaxDirectoryContentObject* object = m_model.ObjectOf(index);
        // Objects already held are skipped, so none is added twice.
        if (index.column() != 0 || !object || m_selection.IndexOf(object) >= 0)
            continue;
        m_selection.Add(object);
        if (m_onSelectObject)
            m_onSelectObject(this, object, true);
    }
}

bool TNaxDirectoryContentViewer::MayEdit(const QModelIndex& index)
{
    // Editing is allowed unless the controller clears the flag; without an object or controller it
    // stays allowed.
    bool permission = true;
    if (TNaxDirectoryContentObject* object = m_model.ObjectOf(index); object && m_contentController)
        m_contentController->SetObjectFlag(object, permission);
    return permission;
}

void TNaxDirectoryContentViewer::Rename(TNaxDirectoryContentObject* object, const QString& newName)
{
    if (m_contentController)
        m_contentController->RenameObject(object, newName);
}

void TNaxDirectoryContentViewer::PopupAt(const QPoint& point)
{
    BuildPopupMenu();
    QMenu& menu = m_operations->GetPopupMenu();
    // An empty menu is not shown.
    if (!menu.actions().isEmpty())
        PopupNaxMenu(menu, GetItemView().viewport()->mapToGlobal(point));
}

void TNaxDirectoryContentViewer::RunDefaultOperation()
{
    // The default operation is the popup's default item, so the popup is built first.
    BuildPopupMenu();
    RunNaxDefaultMenuItem(m_operations->GetPopupMenu());
}

bool TNaxDirectoryContentViewer::DoubleClicked(const QPoint&)
{
    RunDefaultOperation();
    return true;
}

void TNaxDirectoryContentViewer::StartDrag()
{
    QList<TNaxDirectoryContentObject*> objects;
    for (int i = 0; i < m_selection.Count(); ++i)
        objects.append(m_selection.GetItem(i));
    // The flag stops the right-button release that ends a right-drag from opening the popup.
    m_dragging = true;
    const auto done = qScopeGuard([this] { m_dragging = false; });
    RunNaxExplorerDrag(this, &GetItemView(), objects, m_onStartDrag, m_onEndDrag);
}

bool TNaxDirectoryContentViewer::DragMoved(QWidget& receiver, QDropEvent& event)
{
    // The point is mapped from whichever widget received the event to the viewer, the coordinates
    // GetObjectAt expects.
    const QPoint point = receiver.mapTo(this, event.position().toPoint());
    NaxExplorerDragOver(event, this, GetObjectAt(point.x(), point.y()), point.x(), point.y(), m_onDragOver);
    return true;
}

bool TNaxDirectoryContentViewer::eventFilter(QObject* watched, QEvent* event)
{
    QAbstractItemView& view = GetItemView();
    if (watched != &view && watched != view.viewport())
        return false;
    // Qt hands drags to the view or to its client area, depending on the view mode.
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        return DragMoved(static_cast<QWidget&>(*watched), static_cast<QDropEvent&>(*event));
    case QEvent::Drop: {
        auto& drop = static_cast<QDropEvent&>(*event);
        // The drop point is mapped to viewer coordinates as well.
        NaxExplorerDrop(drop, *m_operations, static_cast<QWidget&>(*watched).mapTo(this, drop.position().toPoint()));
        return true;
    }
    case QEvent::ContextMenu:
        // The menu key: the popup at the current item.
        if (watched != &view)
            return false;
        PopupAt(view.visualRect(view.currentIndex()).center());
        return true;
    default:
        break;
    }
    // Mouse events are handled only from the client area.
    if (watched != view.viewport())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto& mouse = static_cast<QMouseEvent&>(*event);
        const QPoint point = mouse.position().toPoint();
        // Other buttons return false and reach the view.
        return mouse.button() == Qt::RightButton ? RightButtonPressed(point)
               : mouse.button() == Qt::LeftButton ? LeftButtonPressed(point)
                                                  : false;
    }
    case QEvent::MouseButtonRelease: {
        const auto& mouse = static_cast<QMouseEvent&>(*event);
        if (mouse.button() == Qt::LeftButton)
            return LeftButtonReleased(mouse.position().toPoint());
        if (mouse.button() != Qt::RightButton)
            return false;
        // A right release opens the popup unless a drag is running, and is always consumed.
        if (!Dragging())
            PopupAt(mouse.position().toPoint());
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        const auto& mouse = static_cast<QMouseEvent&>(*event);
        // Only a left double click is handled, and then the handler's result decides.
        return mouse.button() == Qt::LeftButton && DoubleClicked(mouse.position().toPoint());
    }
    default:
        return false;
    }
}

// --- The list viewer ---

TNaxDirectoryContentListViewer::TNaxDirectoryContentListViewer(QWidget* parent)
    : TNaxDirectoryContentViewer(parent)
    , m_pages(new QStackedWidget(this))
    , m_listView(new TNaxDragSourceView<QListView>([this] { StartDrag(); }, m_pages))
    , m_treeView(new TNaxDragSourceView<QTreeView>([this] { StartDrag(); }, m_pages))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    // The stacked widget holds one page per view: the list for the icon and list styles, the tree
    // for report.
    m_pages->addWidget(m_listView);
    m_pages->addWidget(m_treeView);
    // Without root decoration or expansion the tree shows a flat table with whole-row focus.
    m_treeView->setRootIsDecorated(false);
    m_treeView->setItemsExpandable(false);
    m_treeView->setAllColumnsShowFocus(true);
    m_treeView->header()->setSectionsClickable(true);
    m_treeView->header()->setSortIndicatorShown(true);
    connect(m_treeView->header(), &QHeaderView::sectionClicked, this, &TNaxDirectoryContentListViewer::ColumnClicked);
    AdoptItemView(*m_listView);
    // Both views share the viewer's model and selection model.
    AdoptItemView(*m_treeView);
    // Any change of rows or names can change the widest name, so the icon grid is fitted again.
    connect(&m_model, &QAbstractItemModel::modelReset, this, &TNaxDirectoryContentListViewer::FitIconGrid);
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, &TNaxDirectoryContentListViewer::FitIconGrid);
    connect(&m_model, &QAbstractItemModel::dataChanged, this, &TNaxDirectoryContentListViewer::FitIconGrid);
    SetMultiSelect(true);
    SetViewStyle(vsIcon);
}

QAbstractItemView& TNaxDirectoryContentListViewer::GetItemView() const
{
    // Only vsReport uses the tree; every other style uses the list.
    return m_viewStyle == vsReport ? static_cast<QAbstractItemView&>(*m_treeView) : *m_listView;
}

void TNaxDirectoryContentListViewer::SetViewStyle(TViewStyle style)
{
    m_viewStyle = style;
    m_pages->setCurrentWidget(&GetItemView());
    m_model.SetLargeIcons(style == vsIcon);
    // The report style leaves the list's settings as they are.
    if (style == vsReport)
        return;
    // Icons flow in rows; the list in columns, top to bottom.
    m_listView->setViewMode(style == vsIcon ? QListView::IconMode : QListView::ListMode);
    m_listView->setIconSize(style == vsIcon ? QSize(32, 32) : QSize(16, 16));
    m_listView->setFlow(style == vsList ? QListView::TopToBottom : QListView::LeftToRight);
    m_listView->setWrapping(true);
    // Adjust lays the items out again when the view is resized.
    m_listView->setResizeMode(QListView::Adjust);
    // Large icons wrap a long name onto a second line rather than cut it at the first.
    m_listView->setWordWrap(style == vsIcon);
    // The grid is reset so that styles other than large icons use the items' own sizes;
    // FitIconGrid sets it again for vsIcon.
    m_listView->setGridSize(QSize());
    FitIconGrid();
    // Movement depends on the style, so it is set again.
    SetAutoArrange(m_autoArrange);
}

void TNaxDirectoryContentListViewer::FitIconGrid()
{
    if (m_viewStyle != vsIcon)
        return;
    // Every name shows whole: the cells are as wide as the longest name, from 80 pixels up to
    // twice that, and as tall as the item whose name takes the most lines at that width.
    const int spacing = 8;
    // Margins on both sides of the text.
    const int textMargins = 2 * (m_listView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_listView) + 1);
    const QFontMetrics metrics(m_listView->font());
    int widest = 0;
    for (int row = 0; row < m_model.rowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(m_model.index(row, 0).data().toString()));
    // The items wrap their names at the width of the cells.
    const int width = std::clamp(widest + textMargins + spacing, 80, 160);
    m_listView->setGridSize(QSize(width, m_listView->gridSize().height()));
    // At least the icon and one line of text.
    int tallest = m_listView->iconSize().height() + metrics.lineSpacing();
    for (int row = 0; row < m_model.rowCount(); ++row)
        tallest = std::max(tallest, m_listView->sizeHintForIndex(m_model.index(row, 0)).height());
    m_listView->setGridSize(QSize(width, tallest + spacing));
}

void TNaxDirectoryContentListViewer::SetMultiSelect(bool value)
{
    m_multiSelect = value;
    const auto mode = value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    m_listView->setSelectionMode(mode);
    m_treeView->setSelectionMode(mode);
}

void TNaxDirectoryContentListViewer::SetFilter(TNaxDirectoryFilterEvent filter)
{
    m_filter = std::move(filter);
    // The refresh applies the new filter to every object.
    Refresh();
}

bool TNaxDirectoryContentListViewer::Accepts(TNaxDirectoryContentObject* object)
{
    bool accept = true;
    // The filter may veto the object; without one every object is shown.
    if (m_filter)
        m_filter(this, object, accept);
    return accept;
}

void TNaxDirectoryContentListViewer::Refreshed()
{
    ApplyColumns();
}

void TNaxDirectoryContentListViewer::ApplyColumns()
{
    // Refreshed runs only after Refresh has checked that a controller is set.
    const TNaxDirectoryContentColumns& columns = GetContentController()->GetColumns();
    m_model.SetColumns(columns);
    QHeaderView& header = *m_treeView->header();
    for (int i = 0; i < columns.size(); ++i) {
        const TNaxDirectoryContentColumn& column = columns.at(i);
        // AutoSize columns stretch; the others can be sized by the user.
        header.setSectionResizeMode(i, column.AutoSize ? QHeaderView::Stretch : QHeaderView::Interactive);
        // -1 fits the texts, -2 the header.
        if (column.Width == -1)
            m_treeView->resizeColumnToContents(i);
        // Example: Width 120 is used as is; -1 takes the size just fitted to the texts; -2 takes
        // the header's size hint.
        int width = column.Width >= 0 ? column.Width : column.Width == -1 ? header.sectionSize(i) : header.sectionSizeHint(i);
        // MinWidth is a floor; MaxWidth caps only when positive, so Width 300, MinWidth 50 and
        // MaxWidth 200 give 200.
        width = std::max(width, column.MinWidth);
        if (column.MaxWidth > 0)
            width = std::min(width, column.MaxWidth);
        header.resizeSection(i, width);
    }
}

void TNaxDirectoryContentListViewer::ColumnClicked(int column)
{
    // A second click on the same column reverses the order; another column starts ascending.
    SortBy(column, column == m_sortColumn ? !m_ascending : true);
}

void TNaxDirectoryContentListViewer::SortBy(int column, bool ascending)
{
    m_sortColumn = column;
    m_ascending = ascending;
    m_treeView->header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    // The header shows the order and the model sorts by it.
    m_model.SortBy(column, ascending);
}

void TNaxDirectoryContentListViewer::SetAutoArrange(bool value)
{
    m_autoArrange = value;
    // Icons the user may move stay where they were put until arranged.
    m_listView->setMovement(value || !IconStyle() ? QListView::Static : QListView::Free);
    // Turning auto-arrange on lays out the icons again at once.
    if (value)
        m_listView->doItemsLayout();
}

bool TNaxDirectoryContentListViewer::RightButtonPressed(const QPoint& point)
{
    // The view takes focus, so keys act on it after the click.
    GetItemView().setFocus();
    // A right-button drag on an item drags the selection.
    if (SelectOnlyItemAt(point) && DragDetectPlus(GetItemView().viewport(), point))
        StartDrag();
    return true;
}

void TNaxDirectoryContentListViewer::BuildPopupMenu()
{
    // With nothing selected, the popup is the view menu.
    if (m_selection.Count() == 0) {
        m_operations->ClearPopupMenu();
        BuildViewMenu(m_operations->GetPopupMenu());
        return;
    }
    // The hook may add operations to the selection's list before the popup is built.
    m_operations->BuildSelectionPopup(m_selection, [this](TNaxDirectoryOperations& operations) {
        if (m_onBuildObjectOperationList)
            m_onBuildObjectOperationList(this, operations);
    });
}

void TNaxDirectoryContentListViewer::BuildViewMenu(QMenu& menu)
{
    QMenu& show = AddNaxSubmenu(menu, QStringLiteral("Vis"));
    auto* styles = new QActionGroup(&show);
    const QStringList styleCaptions{QStringLiteral("Store ikon"), QStringLiteral("Små ikon"), QStringLiteral("Liste"),
                                    QStringLiteral("Detaljer")};
    // Each style's value indexes the four captions directly.
    for (int style = vsIcon; style <= vsReport; ++style) {
        styles->addAction(&AddNaxCheckItem(show, styleCaptions.at(style), style == m_viewStyle,
                                           [this, style] { SetViewStyle(TViewStyle(style)); }));
    }
    menu.addSeparator();

    QMenu& arrange = AddNaxSubmenu(menu, QStringLiteral("Ordne"));
    // Without a controller there are no sort items.
    const TNaxDirectoryContentColumns columns = GetContentController() ? GetContentController()->GetColumns()
                                                                       : TNaxDirectoryContentColumns();
    for (int column = 0; column < columns.size(); ++column) {
        QAction* item = arrange.addAction(QStringLiteral("etter ") + columns.at(column).Caption);
        connect(item, &QAction::triggered, this, [this, column] { SortBy(column, true); });
    }
    arrange.addSeparator();
    AddNaxCheckItem(arrange, QStringLiteral("Automatisk"), m_autoArrange, [this] { SetAutoArrange(!m_autoArrange); })
        .setEnabled(IconStyle());
    menu.addSeparator();

    QAction* tidy = menu.addAction(QStringLiteral("Rydd opp"));
    tidy->setEnabled(IconStyle());
    // Tidying lays the list's items out again.
    connect(tidy, &QAction::triggered, m_listView, &QListView::doItemsLayout);
    menu.addSeparator();

    QMenu& create = AddNaxSubmenu(menu, QStringLiteral("Ny"));
    const auto controller = GetContentController();
    // Enabled, though perhaps empty, when the directory offers operations, visible or not.
    menu.actions().constLast()->setEnabled(controller && controller->GetOperations().Count() > 0);
    if (controller) {
        // Each item's objectName carries an operation name, which ExecuteDirectoryOperation looks
        // up.
        AddOperationMenuItems(create, controller->GetOperations(),
                              [this](QAction* item) { ExecuteDirectoryOperation(item->objectName()); });
    }
}

void TNaxDirectoryContentListViewer::ExecuteDirectoryOperation(const QString& name)
{
    const auto controller = GetContentController();
    // Without a controller, or for an unknown name, nothing runs.
    if (!controller)
        return;
    TNaxDirectoryOperations& operations = controller->GetOperations();
    // The view menu appears only with an empty selection, so here only the handler or controller
    // runs the operation.
    if (const int index = operations.IndexOfName(name); index >= 0)
        ExecuteOperation(*operations.GetItem(index));
}
