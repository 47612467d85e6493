/*
 * Implements the directory navigators bound to a content viewer: an up button, a combo box of the
 * path to the viewer's directory, and a directory tree. The base class keeps a guarded pointer to
 * the viewer and registers itself with it. The viewer drives each navigator through Rebuild and
 * DirectoryChanged, and the navigators move the viewer by setting its directory or content
 * controller. The tree fills in lazily as nodes expand, and explores the current node only after a
 * delay. It routes operations, the popup menu, drags and drops through a shared operations object.
 * Combo entries and tree nodes keep their directory pointers as void* values.
 */
#include "NAX_ExplorerNavigators.h"

#include "NAX_DragDetect.h"
#include "NAX_ExplorerAssert.h"
#include "NAX_ExplorerControllers.h"
#include "NAX_PopupMenu.h"

#include <QComboBox>
#include <QDropEvent>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each change of the current tree node restarts this single-shot delay. Moving quickly through the
// tree with the keys therefore explores only the node where the movement stops.
constexpr int kExploreDelayMs = 500;
constexpr int kDirectoryRole = Qt::UserRole;

// The directory and its ancestors, root first.
QList<TNaxDirectoryObject*> PathTo(TNaxDirectoryObject* directory)
{
    QList<TNaxDirectoryObject*> path;
    // With root R, child A and grandchild B, the path to B is [R, A, B]; a null directory gives an
    // empty list.
    for (; directory; directory = directory->GetParent())
        path.prepend(directory);
    return path;
}

void FillWith(QWidget& navigator, QWidget* child)
{
    auto* layout = new QVBoxLayout(&navigator);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

QString Indented(const QString& caption, int position)
{
    // Position 0 gets two spaces and position 2 gets six, so deeper entries of the path show
    // further in.
    return QString(2 * (position + 1), QLatin1Char(' ')) + caption;
}

} // namespace

// --- Every navigator ---

TNaxDirectoryNavigator::TNaxDirectoryNavigator(QWidget* parent) : QWidget(parent)
{
    resize(50, 50);
}

TNaxDirectoryNavigator::~TNaxDirectoryNavigator()
{
    // The viewer may already be gone, which leaves the QPointer null, or it may not be a viewer at
    // all; in both cases dynamic_cast yields null and nothing is unregistered.
    if (auto* viewer = dynamic_cast<INaxDirectoryContentViewer*>(m_contentViewer.data()))
        viewer->RemoveNavigator(this);
}

void TNaxDirectoryNavigator::SetContentViewer(QObject* viewer)
{
    // The navigator leaves the old viewer before joining the new one. If AddNavigator raises, the
    // navigator is left without any viewer.
    if (m_contentViewer)
        NaxContentViewerOf(m_contentViewer).RemoveNavigator(this);
    m_contentViewer = nullptr;
    if (!viewer)
        return;
    NaxContentViewerOf(viewer).AddNavigator(this);
    m_contentViewer = viewer;
}

TNaxDirectoryController* TNaxDirectoryNavigator::GetDirectoryController() const
{
    // Without a viewer there is no controller, and the result is null.
    return m_contentViewer ? Viewer().GetDirectoryController() : nullptr;
}

INaxDirectoryContentViewer& TNaxDirectoryNavigator::Viewer() const
{
    // Viewer() expects a viewer to be assigned; AssignedViewer asserts this first.
    return NaxContentViewerOf(m_contentViewer);
}

INaxDirectoryContentViewer& TNaxDirectoryNavigator::AssignedViewer() const
{
    NAX_ASSERT_TEXT(m_contentViewer, "No ContentViewer assigned");
    return Viewer();
}

void TNaxDirectoryNavigator::Up()
{
    INaxDirectoryContentViewer& viewer = Viewer();
    if (!viewer.GetContentController())
        return;
    // Up goes to the parent of the shown directory. When no directory is shown, or it has no
    // parent, Up goes to the root of the directory controller. Without a content controller it
    // does nothing.
    TNaxDirectoryObject* target = viewer.GetDirectory() ? viewer.GetDirectory()->GetParent() : nullptr;
    if (!target && viewer.GetDirectoryController())
        target = viewer.GetDirectoryController()->GetRootDirectory();
    if (target)
        viewer.SetContentController(target->GetContentController());
}

void TNaxDirectoryNavigator::Down()
{
    NAX_ASSERT_TEXT(m_contentViewer && Viewer().GetDirectoryController(), "No DirectoryController assigned");
    INaxDirectoryContentViewer& viewer = Viewer();
    if (!viewer.GetContentController())
        return;
    // Down goes to the first subdirectory of the shown directory, or to the root when no directory
    // is shown. A shown directory without subdirectories raises an Exception.
    TNaxDirectoryObject* target = viewer.GetDirectoryController()->GetRootDirectory();
    if (TNaxDirectoryObject* directory = viewer.GetDirectory()) {
        if (directory->GetSubDirectoryCount() == 0)
            throw Exception(QStringLiteral("Det eksisterer ingen underkataloger for gjeldende katalog"));
        target = directory->GetSubDirectory(0);
    }
    if (target)
        viewer.SetContentController(target->GetContentController());
}

// --- Up button ---

TNaxDirectoryNavigatorUpBtn::TNaxDirectoryNavigatorUpBtn(QWidget* parent)
    : TNaxDirectoryNavigator(parent), m_button(new QToolButton(this))
{
    resize(21, 21);
    m_button->setAutoRaise(true);
    m_button->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    FillWith(*this, m_button);
    connect(m_button, &QToolButton::clicked, this, [this] { Up(); });
}

// --- Path combo box ---

TNaxDirectoryNavigatorComboBox::TNaxDirectoryNavigatorComboBox(QWidget* parent)
    : TNaxDirectoryNavigator(parent), m_comboBox(new QComboBox(this))
{
    resize(145, 21);
    FillWith(*this, m_comboBox);
    // activated fires only on the user's choice, so the setCurrentIndex in Rebuild does not move
    // the viewer.
    connect(m_comboBox, &QComboBox::activated, this, [this](int index) { Viewer().SetDirectory(DirectoryAt(index)); });
}

TNaxDirectoryObject* TNaxDirectoryNavigatorComboBox::DirectoryAt(int index) const
{
    return static_cast<TNaxDirectoryObject*>(m_comboBox->itemData(index).value<void*>());
}

int TNaxDirectoryNavigatorComboBox::IndexOf(const TNaxDirectoryContentObject* directory) const
{
    // This is a linear search over the path entries; a directory that is not on the path gives -1.
    for (int i = 0; i < m_comboBox->count(); ++i) {
        if (DirectoryAt(i) == directory)
            return i;
    }
    return -1;
}

void TNaxDirectoryNavigatorComboBox::Rebuild()
{
    INaxDirectoryContentViewer& viewer = AssignedViewer();
    // The combo holds only the path from the root to the viewer's directory, and its last entry,
    // the shown directory, is made current.
    m_comboBox->clear();
    const QList<TNaxDirectoryObject*> path = PathTo(viewer.GetDirectory());
    for (int i = 0; i < path.size(); ++i)
        m_comboBox->addItem(Indented(path.at(i)->GetCaption(), i), QVariant::fromValue<void*>(path.at(i)));
    m_comboBox->setCurrentIndex(m_comboBox->count() - 1);
}

void TNaxDirectoryNavigatorComboBox::DirectoryChanged(TNaxDirectoryContentObject* directory, quint8 kind)
{
    const int index = IndexOf(directory);
    if (index < 0)
        return;
    // A caption change rewrites that entry with the same indent. Removing a directory on the path
    // moves the viewer to the entry above it. Removing the root entry, index 0, and changes of any
    // other kind do nothing.
    if (kind == dckCaption)
        m_comboBox->setItemText(index, Indented(directory->GetCaption(), index));
    else if (kind == dckRemoved && index > 0)
        Viewer().SetDirectory(DirectoryAt(index - 1));
}

// --- Directory tree ---

TNaxDirectoryNavigatorTreeView::TNaxDirectoryNavigatorTreeView(QWidget* parent)
    : TNaxDirectoryNavigator(parent)
    , m_treeView(new TNaxDragSourceView<QTreeWidget>([this] { StartDrag(); }, this))
    , m_operations(std::make_shared<TNaxDirectoryContentViewerOperationsImp>(this))
{
    resize(97, 121);
    FillWith(*this, m_treeView);
    m_treeView->setHeaderHidden(true);
    m_treeView->setIconSize(QSize(16, 16));
    m_treeView->setDragEnabled(true);
    m_treeView->setAcceptDrops(true);
    m_treeView->viewport()->setAcceptDrops(true);
    m_treeView->setContextMenuPolicy(Qt::PreventContextMenu);
    // Editing starts on the edit key or on a click on the selected node; MayEdit then decides
    // whether an editor is made.
    m_treeView->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_treeView->setItemDelegate(
        new TNaxGatedEditDelegate([this](const QModelIndex& index) { return MayEdit(index); }, m_treeView));
    // The viewport's filter handles right-button presses and releases, drags moving over the tree
    // and drops.
    m_treeView->viewport()->installEventFilter(this);

    m_exploreDelay.setSingleShot(true);
    m_exploreDelay.setInterval(kExploreDelayMs);
    connect(&m_exploreDelay, &QTimer::timeout, this, &TNaxDirectoryNavigatorTreeView::ExploreSelected);
    // Making a node current while rebuilding does not start the delay, so Rebuild explores
    // nothing.
    connect(m_treeView, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_rebuilding)
            m_exploreDelay.start();
    });
    // Children are read only the first time a node is expanded; a directory without subdirectories
    // loses its expand indicator.
    connect(m_treeView, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
        if (node->childCount() == 0)
            AddChildNodes(node);
        if (node->childCount() == 0)
            node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    });
    // itemChanged reaches Renamed only for the user's edits. AddNode, ShowPicture and caption
    // updates block the tree's signals while they change nodes.
    connect(m_treeView, &QTreeWidget::itemChanged, this, &TNaxDirectoryNavigatorTreeView::Renamed);
}

TNaxDirectoryObject* TNaxDirectoryNavigatorTreeView::DirectoryOf(const QTreeWidgetItem* node)
{
    // A null node gives a null directory.
    return node ? static_cast<TNaxDirectoryObject*>(node->data(0, kDirectoryRole).value<void*>()) : nullptr;
}

QTreeWidgetItem* TNaxDirectoryNavigatorTreeView::ChildNodeOf(QTreeWidgetItem* node, const TNaxDirectoryObject* directory)
{
    for (int k = 0; k < node->childCount(); ++k) {
        if (DirectoryOf(node->child(k)) == directory)
            return node->child(k);
    }
    return nullptr;
}

QTreeWidgetItem* TNaxDirectoryNavigatorTreeView::AddNode(QTreeWidgetItem* parent, TNaxDirectoryObject* directory)
{
    const QSignalBlocker quiet(m_treeView);
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_treeView);
    node->setText(0, directory->GetCaption());
    node->setData(0, kDirectoryRole, QVariant::fromValue<void*>(directory));
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    // The indicator stays until expanding shows that the directory has no children.
    node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    ShowPicture(node);
    return node;
}

void TNaxDirectoryNavigatorTreeView::ShowPicture(QTreeWidgetItem* node) const
{
    TNaxDirectoryObject* directory = DirectoryOf(node);
    // The image list comes from the parent directory, or from the directory itself when it has no
    // parent.
    const TNaxDirectoryObject* owner = directory->GetParent() ? directory->GetParent() : directory;
    const TNaxPlatformImageList* images = owner->GetSmallImages();
    const auto pictureAt = [images, overlay = directory->GetOverlayIndex()](int index) {
        return NaxImageListIcon(images, index, overlay);
    };
    QIcon picture;
    const QIcon normal = pictureAt(directory->GetImageIndex());
    // A negative selected index makes the selected state use the normal picture.
    const QIcon selected = directory->GetSelectedImageIndex() >= 0 ? pictureAt(directory->GetSelectedImageIndex()) : normal;
    const QSize size = m_treeView->iconSize();
    if (!normal.isNull())
        picture.addPixmap(normal.pixmap(size), QIcon::Normal);
    if (!selected.isNull())
        picture.addPixmap(selected.pixmap(size), QIcon::Selected);
    // Setting the icon would otherwise emit itemChanged and start a rename.
    const QSignalBlocker quiet(m_treeView);
    node->setIcon(0, picture);
}

void TNaxDirectoryNavigatorTreeView::AddChildNodes(QTreeWidgetItem* node)
{
    TNaxDirectoryObject* directory = DirectoryOf(node);
    NAX_ASSERT_TEXT(directory, "Node has no data");
    for (int i = 0; i < directory->GetSubDirectoryCount(); ++i) {
        TNaxDirectoryObject* child = directory->GetSubDirectory(i);
        // Children already present are skipped, so calling this again adds only new
        // subdirectories.
        if (!ChildNodeOf(node, child))
            AddNode(node, child);
    }
}

QTreeWidgetItem* TNaxDirectoryNavigatorTreeView::FindNode(const TNaxDirectoryObject* directory) const
{
    // The iterator visits every node at every depth, so the root of a path may be found anywhere
    // in the tree.
    for (QTreeWidgetItemIterator it(m_treeView); *it; ++it) {
        if (DirectoryOf(*it) == directory)
            return *it;
    }
    return nullptr;
}

// The result holds the nodes of a leading part of the path. With grow, missing nodes are added
// level by level. Without grow, the walk stops at the first missing node, so for [R, A, B] with
// only R and A in the tree, it gives their two nodes.
QList<QTreeWidgetItem*> TNaxDirectoryNavigatorTreeView::NodesOfPath(const QList<TNaxDirectoryObject*>& path, bool grow)
{
    QList<QTreeWidgetItem*> nodes;
    if (path.isEmpty())
        return nodes;
    QTreeWidgetItem* node = FindNode(path.first());
    if (!node && !grow)
        return nodes;
    if (!node)
        node = AddNode(nullptr, path.first());
    nodes.append(node);
    for (int i = 1; i < path.size(); ++i) {
        QTreeWidgetItem* child = ChildNodeOf(node, path.at(i));
        if (!child && grow) {
            AddChildNodes(node);
            child = ChildNodeOf(node, path.at(i));
            // With grow, a directory on the path that is not among its parent's subdirectories
            // fails this assertion.
            NAX_ASSERT_TEXT(child, "Node does not exist in controller");
        }
        if (!child)
            break;
        nodes.append(node = child);
    }
    return nodes;
}

void TNaxDirectoryNavigatorTreeView::Rebuild()
{
    INaxDirectoryContentViewer& viewer = AssignedViewer();
    // The path to the viewer's directory is grown into the tree, so its last node always exists
    // unless the path is empty.
    const QList<QTreeWidgetItem*> nodes = NodesOfPath(PathTo(viewer.GetDirectory()), true);
    if (nodes.isEmpty())
        return;
    // Showing the viewer's own directory is no choice of the user's: it explores nothing.
    m_rebuilding = true;
    const auto done = qScopeGuard([this] { m_rebuilding = false; });
    m_treeView->setCurrentItem(nodes.last());
    m_treeView->scrollToItem(nodes.last());
}

void TNaxDirectoryNavigatorTreeView::DirectoryChanged(TNaxDirectoryContentObject* object, quint8 kind)
{
    AssignedViewer();
    auto* directory = dynamic_cast<TNaxDirectoryObject*>(object);
    if (!directory)
        return;
    // For an added directory the path ends at its parent, whose node gets the new child; for every
    // other kind it ends at the directory itself.
    TNaxDirectoryObject* last = kind == dckAdded ? directory->GetParent() : directory;
    const QList<TNaxDirectoryObject*> path = PathTo(last);
    const QList<QTreeWidgetItem*> nodes = NodesOfPath(path, false);
    // Changes under a path that is not fully in the tree are ignored; that part is built when it
    // is first shown.
    if (nodes.isEmpty() || nodes.size() < path.size())
        return;
    QTreeWidgetItem* node = nodes.last();
    switch (kind) {
    case dckCaption: {
        const QSignalBlocker quiet(m_treeView);
        node->setText(0, directory->GetCaption());
        break;
    }
    case dckAdded:
        // A node not expanded yet gets its children when it is.
        if (node->childCount() > 0 || node->isExpanded())
            AddNode(node, directory);
        // The parent now has at least one child, so it shows its indicator again.
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        break;
    case dckRemoved:
        // Deleting the node also removes its whole subtree from the tree.
        delete node;
        break;
    default:
        // Every other kind of change redraws the node's picture.
        ShowPicture(node);
        break;
    }
}

void TNaxDirectoryNavigatorTreeView::StartDrag()
{
    QList<TNaxDirectoryContentObject*> pressed;
    // The drag carries the node under the last press, not the selection. A press on empty space
    // gives an empty list, and then only a drag object from the host can run.
    if (TNaxDirectoryObject* directory = DirectoryOf(m_pressedNode))
        pressed.append(directory);
    RunNaxExplorerDrag(this, m_treeView, pressed, m_onStartDrag, m_onEndDrag);
}

void TNaxDirectoryNavigatorTreeView::ExploreSelected()
{
    TNaxDirectoryObject* directory = DirectoryOf(m_treeView->currentItem());
    if (!directory)
        return;
    TNaxDirectoryOperations& offered = directory->GetOperations();
    // The directory's own Explore operation is used when it offers one; otherwise a plain
    // operation with that name stands in for it.
    if (const int index = offered.IndexOfName(NaxDirectoryOperationExplore); index >= 0) {
        ExecuteObjectOperation(directory, *offered.GetItem(index));
        return;
    }
    TNaxDirectoryOperation explore(NaxDirectoryOperationExplore, NaxDirectoryOperationExplore);
    ExecuteObjectOperation(directory, explore);
}

TNaxDirectoryContentObject* TNaxDirectoryNavigatorTreeView::GetObjectAt(int x, int y)
{
    // x and y are navigator coordinates and are mapped into the viewport before the lookup.
    return DirectoryOf(m_treeView->itemAt(m_treeView->viewport()->mapFrom(this, QPoint(x, y))));
}

void TNaxDirectoryNavigatorTreeView::ExecuteObjectOperation(TNaxDirectoryContentObject* object, TNaxDirectoryOperation& operation)
{
    // The operations object receives this navigator's own handling of the operation as the lambda.
    m_operations->RouteObjectOperation(this, object, operation, [&] { ExecuteOwnObjectOperation(object, operation); });
}

void TNaxDirectoryNavigatorTreeView::ExecuteOwnObjectOperation(TNaxDirectoryContentObject* object,
                                                               TNaxDirectoryOperation& operation)
{
    // Without a viewer, Explore does nothing, and a non-directory object is passed as null.
    INaxDirectoryContentViewer* viewer = GetContentViewer() ? &Viewer() : nullptr;
    if (operation.GetName() == NaxDirectoryOperationExplore) {
        if (viewer)
            viewer->SetDirectory(dynamic_cast<TNaxDirectoryObject*>(object));
    } else if (operation.GetName() == NaxDirectoryOperationDelete) {
        if (TNaxDirectoryController* controller = GetDirectoryController())
            controller->DeleteObject(object);
    } else {
        object->ExecuteOperation(this, operation);
    }
}

bool TNaxDirectoryNavigatorTreeView::BuildPopupMenuAt(const QPoint& point)
{
    QTreeWidgetItem* node = m_treeView->itemAt(point);
    if (!node)
        return false;
    // The popup is built for the single directory under the point. Its Target is then set so its
    // items act on that directory. Empty space gives false and builds no menu.
    TNaxDirectoryContentObjectList directory(false);
    if (TNaxDirectoryObject* shown = DirectoryOf(node))
        directory.Add(shown);
    m_operations->BuildSelectionPopup(directory, {});
    m_operations->GetPopupMenu().Target = DirectoryOf(node);
    return true;
}

bool TNaxDirectoryNavigatorTreeView::MayEdit(const QModelIndex& index)
{
    // Permission starts as granted, and the content controller may withdraw it. Without a
    // directory or a controller, editing is allowed.
    bool permission = true;
    TNaxDirectoryObject* directory = DirectoryOf(m_treeView->itemFromIndex(index));
    const auto controller = GetContentViewer() ? Viewer().GetContentController() : nullptr;
    if (directory && controller)
        controller->SetObjectFlag(directory, permission);
    return permission;
}

void TNaxDirectoryNavigatorTreeView::Renamed(QTreeWidgetItem* node)
{
    TNaxDirectoryObject* directory = DirectoryOf(node);
    if (!directory)
        return;
    // The edited text is read before the guard puts the actual caption back.
    const QString newName = node->text(0);
    // The node shows the caption the directory ends up with, also when the rename raised.
    const auto showCaption = qScopeGuard([this, node, directory] {
        const QSignalBlocker quiet(m_treeView);
        node->setText(0, directory->GetCaption());
    });
    // The caption is set before the controller renames the object; if either step raises, the
    // guard still shows the directory's real caption.
    directory->SetCaption(newName);
    if (const auto controller = GetContentViewer() ? Viewer().GetContentController() : nullptr)
        controller->RenameObject(directory, newName);
}

QPoint TNaxDirectoryNavigatorTreeView::NavigatorPoint(const QPointF& treePoint) const
{
    // Viewport points become navigator points, the coordinates GetObjectAt and the host's drag
    // handler use.
    return m_treeView->viewport()->mapTo(this, treePoint.toPoint());
}

bool TNaxDirectoryNavigatorTreeView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_treeView->viewport())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto& mouse = static_cast<QMouseEvent&>(*event);
        const QPoint point = mouse.position().toPoint();
        m_pressedNode = m_treeView->itemAt(point);
        // Presses with other buttons only record the node and pass on, so Qt's own selection and
        // drag handling still run.
        if (mouse.button() != Qt::RightButton)
            return false;
        // A right-button press makes the node current, which starts the explore delay. It may
        // begin a drag when DragDetectPlus reports one. The press is consumed either way.
        if (m_pressedNode) {
            m_treeView->setCurrentItem(m_pressedNode);
            if (DragDetectPlus(m_treeView->viewport(), point))
                StartDrag();
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto& mouse = static_cast<QMouseEvent&>(*event);
        if (mouse.button() != Qt::RightButton)
            return false;
        const QPoint point = mouse.position().toPoint();
        // A menu is shown only for a node and only when it has at least one item.
        if (BuildPopupMenuAt(point) && !m_operations->GetPopupMenu().actions().isEmpty()) {
            // The node the press made current is explored once its menu has closed: a window
            // the exploring opens would otherwise come up while the menu is still open.
            const bool exploring = m_exploreDelay.isActive();
            m_exploreDelay.stop();
            PopupNaxMenu(m_operations->GetPopupMenu(), m_treeView->viewport()->mapToGlobal(point));
            if (exploring)
                m_exploreDelay.start();
        }
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto& drag = static_cast<QDropEvent&>(*event);
        const QPoint point = NavigatorPoint(drag.position());
        // The drag's position is mapped to navigator coordinates before the object under it and
        // the host are asked.
        NaxExplorerDragOver(drag, this, GetObjectAt(point.x(), point.y()), point.x(), point.y(), m_onDragOver);
        // The event is consumed, so the tree's own drag handling never runs.
        return true;
    }
    case QEvent::Drop: {
        auto& drop = static_cast<QDropEvent&>(*event);
        NaxExplorerDrop(drop, *m_operations, NavigatorPoint(drop.position()));
        return true;
    }
    default:
        return false;
    }
}
