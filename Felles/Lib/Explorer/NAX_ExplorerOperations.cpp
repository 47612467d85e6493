/*
 * Builds popup menus from operation lists and runs the operation the user picks, either for the
 * selected objects or for objects dropped on a view. For a selection, the first object's
 * operations are copied and each further object's list is passed to Intersect. For a drop, the
 * object under the cursor builds the drop operations, and then either its default runs at once or
 * a menu is shown. Host handlers get the first chance at drops and object operations, and they set
 * handled to stop the built-in path. The target, operation lists and dropped items are stored by
 * the build steps and read later by the click handlers, so a click acts on whatever the last build
 * left there.
 */
#include "NAX_ExplorerOperations.h"

#include "NAX_ExplorerAssert.h"
#include "NAX_ExplorerControllers.h"
#include "NAX_ExplorerViewIntf.h"
#include "NAX_PopupMenu.h"
#include "ZyDebugWindow.h"

#include <QAction>

// The state captured when the drag starts is where DragDrop later finds the mouse buttons that
// began it.
TNaxDirectoryObjectDragObject::TNaxDirectoryObjectDragObject(QWidget* control)
    : TNaxDragControlObject(control), StartShift(GetCurrentShiftState())
{
}

// The operation name becomes the item's object name, which click handlers later use to look the
// operation up by IndexOfName. Every default operation is drawn bold, but only the first becomes
// the menu's default action. onClick is copied into each item's lambda, so the caller's copy need
// not outlive the menu.
void AddOperationMenuItems(QMenu& menu, const TNaxDirectoryOperations& operations, const TNaxMenuItemClick& onClick)
{
    for (int i = 0; i < operations.Count(); ++i) {
        const TNaxDirectoryOperation* operation = operations.GetItem(i);
        if (!operation->GetVisible())
            continue;
        // A separator keeps no caption: styles draw a separator's text as a section title.
        const bool separator = operation->GetCaption() == QLatin1String("-");
        auto* item = new QAction(separator ? QString() : operation->GetCaption(), &menu);
        item->setObjectName(operation->GetName());
        item->setSeparator(separator);
        item->setEnabled(operation->GetEnabled());
        if (operation->GetDefault()) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
            if (!menu.defaultAction())
                menu.setDefaultAction(item);
        }
        // The item is the connection context, so the connection ends when the item is deleted.
        QObject::connect(item, &QAction::triggered, item, [onClick, item] { onClick(item); });
        menu.addAction(item);
    }
}

TNaxDirectoryContentViewerOperationsImp::TNaxDirectoryContentViewerOperationsImp(QWidget* control)
    : m_control(control), m_popupMenu(std::make_unique<TNaxDirectoryContentViewerOperationsPopupMenu>())
{
}

TNaxDirectoryContentViewerOperationsImp::~TNaxDirectoryContentViewerOperationsImp()
{
    ZyDebugWindow().Print(QStringLiteral("Operations dør"));
}

void TNaxDirectoryContentViewerOperationsImp::SetOnDropObjectOperation(TNaxDirectoryOperationDropObjectsEvent handler)
{
    m_onDropObjectOperation = std::move(handler);
}

void TNaxDirectoryContentViewerOperationsImp::SetOnDragDrop(TNaxDirectoryDragDropEvent handler)
{
    m_onDragDrop = std::move(handler);
}

void TNaxDirectoryContentViewerOperationsImp::SetOnObjectOperation(TNaxOperationObjectEvent handler)
{
    m_onObjectOperation = std::move(handler);
}

void TNaxDirectoryContentViewerOperationsImp::RemovePopupItems()
{
    // Later, not now: the item clicked may be the one whose handler rebuilds the menu.
    for (QAction* item : m_popupMenu->actions()) {
        // The item is taken out of the menu now, so it is no longer shown even though its deletion
        // waits.
        m_popupMenu->removeAction(item);
        item->deleteLater();
    }
    // The old default pointed at an item that has just been removed.
    m_popupMenu->setDefaultAction(nullptr);
}

void TNaxDirectoryContentViewerOperationsImp::BuildPopupMenu(const TNaxDirectoryOperations& operations,
                                                             const TNaxMenuItemClick& onClick)
{
    RemovePopupItems();
    AddOperationMenuItems(*m_popupMenu, operations, onClick);
}

void TNaxDirectoryContentViewerOperationsImp::ClearPopupMenu()
{
    RemovePopupItems();
    // With the target cleared, a later menu click runs the operation on the view rather than on an
    // object.
    m_popupMenu->Target = nullptr;
    m_operations.Clear();
}

// An empty selection leaves the operation list empty after ClearPopupMenu.
void TNaxDirectoryContentViewerOperationsImp::BuildSelectionOperations(const TNaxDirectoryContentObjectList& selection)
{
    ClearPopupMenu();
    for (int i = 0; i < selection.Count(); ++i) {
        TNaxDirectoryOperations& offered = selection.GetItem(i)->GetOperations();
        if (i == 0)
            offered.AssignTo(m_operations);
        else
            m_operations.Intersect(offered);
    }
}

void TNaxDirectoryContentViewerOperationsImp::BuildSelectionPopup(const TNaxDirectoryContentObjectList& selection,
                                                                  const TNaxOperationsAdjustment& adjust)
{
    BuildSelectionOperations(selection);
    // The host may add or change operations before any menu items exist for them.
    if (adjust)
        adjust(m_operations);
    BuildPopupMenu(m_operations, [this](QAction* item) { MenuItemClick(item); });
}

void TNaxDirectoryContentViewerOperationsImp::MenuItemClick(QAction* item)
{
    // Menu commands need a host.
    if (!m_onObjectOperation)
        return;
    const int index = m_operations.IndexOfName(item->objectName());
    auto* target = dynamic_cast<INaxDirectoryOperationTarget*>(m_control.data());
    // A name no longer in the list, or a control without the target interface, makes the click do
    // nothing.
    if (index < 0 || !target)
        return;
    TNaxDirectoryOperation& operation = *m_operations.GetItem(index);
    if (TNaxDirectoryContentObject* object = m_popupMenu->Target)
        target->ExecuteObjectOperation(object, operation);
    else
        target->ExecuteOperation(operation);
}

TNaxDropped TNaxDirectoryContentViewerOperationsImp::LastDropped() const
{
    // A drag from a foreign source takes precedence over the collected objects.
    if (m_droppedSource)
        return m_droppedSource;
    return &m_droppedObjects;
}

void TNaxDirectoryContentViewerOperationsImp::DropMenuItemClick(QAction* item)
{
    // Target was stored by the last DragDrop, so it is the object that was under the cursor.
    NAX_ASSERT(dynamic_cast<TNaxDirectoryContentViewerOperationsPopupMenu*>(item->parent()));
    const int index = m_dropOperations.IndexOfName(item->objectName());
    if (index >= 0)
        ExecuteDropOperation(m_popupMenu->Target, LastDropped(), *m_dropOperations.GetItem(index));
}

void TNaxDirectoryContentViewerOperationsImp::ExecuteDropOperation(TNaxDirectoryContentObject* target,
                                                                   const TNaxDropped& dropped,
                                                                   TNaxDirectoryOperation& operation)
{
    // A drop onto empty space only writes a note to the debug window.
    if (!target) {
        ZyDebugWindow().Print(QStringLiteral("Ingen objekt"));
        return;
    }
    bool handled = false;
    if (m_onDropObjectOperation)
        m_onDropObjectOperation(this, target, dropped, operation, handled);
    if (!handled)
        target->ExecuteDropOperation(m_control, operation, dropped);
}

void TNaxDirectoryContentViewerOperationsImp::DragDrop(QObject* source, int x, int y)
{
    quint8 shift = GetCurrentShiftState();
    // Without a control, the view coordinates are used as they are for the popup position.
    const QPoint screenPoint = m_control ? m_control->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
    if (m_onDragDrop) {
        bool handled = false;
        m_onDragDrop(this, source, x, y, handled);
        if (handled)
            return;
    }
    auto* explorerDrag = dynamic_cast<TNaxDirectoryObjectDragObject*>(source);
    // A drag from elsewhere carries no buttons of ours: it ends as a plain left-button drop.
    shift |= explorerDrag ? explorerDrag->StartShift & (ssLeft | ssRight | ssMiddle) : ssLeft;

    auto* view = dynamic_cast<INaxDirectoryOperationTarget*>(m_control.data());
    TNaxDirectoryContentObject* target = view ? view->GetObjectAt(x, y) : nullptr;
    m_popupMenu->Target = target;
    m_dropOperations.Clear();
    // An object drag refills the object list and clears the foreign source; a foreign drag keeps
    // only the source, and LastDropped then returns it.
    if (explorerDrag) {
        m_droppedObjects.Clear();
        m_droppedSource = nullptr;
        for (int i = 0; i < explorerDrag->Objects.Count(); ++i)
            m_droppedObjects.Add(explorerDrag->Objects.GetItem(i)->GetContentObject());
    } else {
        m_droppedSource = source;
    }
    const TNaxDropped dropped = LastDropped();
    if (target)
        target->BuildDropOperations(m_dropOperations, dropped, shift);

    const int defaultIndex = m_dropOperations.DefaultIndex();
    // A right-button drop, or a list with no default, builds a menu that opens only if it has
    // items. Otherwise a left-button drop runs the default operation without a menu.
    if ((shift & ssRight) || defaultIndex < 0) {
        BuildPopupMenu(m_dropOperations, [this](QAction* item) { DropMenuItemClick(item); });
        if (!m_popupMenu->actions().isEmpty())
            PopupNaxMenu(*m_popupMenu, screenPoint);
    } else if (shift & ssLeft) {
        ExecuteDropOperation(target, dropped, *m_dropOperations.GetItem(defaultIndex));
    }
}

// The content controller call is used as the fallback when the host does not handle the operation;
// a null controller makes that fallback do nothing.
void TNaxDirectoryContentViewerOperationsImp::RouteObjectOperation(QObject* view,
                                                                   INaxDirectoryContentController* contentController,
                                                                   TNaxDirectoryContentObject* object,
                                                                   TNaxDirectoryOperation& operation)
{
    RouteObjectOperation(view, object, operation, [&] {
        if (contentController)
            contentController->ExecuteObjectOperation(view, object, operation);
    });
}

void TNaxDirectoryContentViewerOperationsImp::RouteObjectOperation(QObject* view, TNaxDirectoryContentObject* object,
                                                                   TNaxDirectoryOperation& operation,
                                                                   const std::function<void()>& unhandled)
{
    bool handled = false;
    if (m_onObjectOperation)
        m_onObjectOperation(view, object, operation, handled);
    // The fallback runs only when the host handler is missing or left handled false.
    if (!handled)
        unhandled();
}
