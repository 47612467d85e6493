#pragma once

#include "NAX_DragControlObject.h"
#include "NAX_Explorer.h"
#include "NAX_ExplorerViewIntf.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

// How a command travels from a view to an object: menus built from operations, clicks and
// drops carried out through the view, its host and the content controller, and the drag
// object that carries explorer objects. At each stage the host can take over by setting
// Handled.

class INaxDirectoryContentController;

// Operation names that the generic explorer itself interprets.
inline const QString NaxDirectoryOperationExplore = QStringLiteral("NaxDirectoryOperationExplore");
inline const QString NaxDirectoryOperationDelete = QStringLiteral("NaxDirectoryOperationDelete");
inline const QString NaxDirectoryOperationOpen = QStringLiteral("NaxDirectoryOperationOpen");
inline const QString NaxDirectoryOperationSelect = QStringLiteral("NaxDirectoryOperationSelect");

// The events through which hosts take part; Handled starts false.
using TNaxOperationObjectEvent = std::function<void(QObject* sender, TNaxDirectoryContentObject* object,
                                                    TNaxDirectoryOperation& operation, bool& handled)>;
using TNaxDirectoryDragDropEvent = std::function<void(QObject* sender, QObject* source, int x, int y, bool& handled)>;
using TNaxDirectoryOperationDropObjectsEvent =
    std::function<void(QObject* sender, TNaxDirectoryContentObject* object, const TNaxDropped& dropped,
                       TNaxDirectoryOperation& operation, bool& handled)>;
using TNaxDirectorySelectObjectEvent = std::function<void(QObject* sender, TNaxDirectoryContentObject* object, bool selected)>;
using TBuildObjectOperationListEvent = std::function<void(QObject* sender, TNaxDirectoryOperations& operations)>;

// The payload of drags that start in an explorer view. It keeps handles, so a dragged object
// freed before the drop raises instead of being used.
class TNaxDirectoryObjectDragObject final : public TNaxDragControlObject {
public:
    explicit TNaxDirectoryObjectDragObject(QWidget* control);

    TNaxDirectoryContentInterfaceList Objects;
    // The shift state when the drag started; its mouse buttons decide how a drop ends.
    quint8 StartShift;
};

// The popup of a view; Target is the object it was opened on or dropped on, nil for the view
// as a whole.
class TNaxDirectoryContentViewerOperationsPopupMenu final : public QMenu {
public:
    using QMenu::QMenu;
    TNaxDirectoryContentObject* Target = nullptr;
};

using TNaxMenuItemClick = std::function<void(QAction* item)>;
using TNaxOperationsAdjustment = std::function<void(TNaxDirectoryOperations& operations)>;

// Appends one item per visible operation, in order: the operation's caption ("-" a
// separator), its name as the item's object name, its enabled and default flags (the first
// default becomes the menu's default action).
void AddOperationMenuItems(QMenu& menu, const TNaxDirectoryOperations& operations, const TNaxMenuItemClick& onClick);

// The operations object of one view: the operations of the selection and of the last drop,
// and the popup menu built from them.
class INaxDirectoryContentViewerOperations {
public:
    virtual ~INaxDirectoryContentViewerOperations() = default;
    virtual TNaxDirectoryContentViewerOperationsPopupMenu& GetPopupMenu() = 0;
    virtual TNaxDirectoryOperationDropObjectsEvent GetOnDropObjectOperation() const = 0;
    virtual void SetOnDropObjectOperation(TNaxDirectoryOperationDropObjectsEvent handler) = 0;
    virtual TNaxDirectoryDragDropEvent GetOnDragDrop() const = 0;
    virtual void SetOnDragDrop(TNaxDirectoryDragDropEvent handler) = 0;
    virtual TNaxOperationObjectEvent GetOnObjectOperation() const = 0;
    virtual void SetOnObjectOperation(TNaxOperationObjectEvent handler) = 0;
    // The operations of the current selection.
    virtual TNaxDirectoryOperations& GetOperations() = 0;
    // Empties the popup menu and fills it from operations.
    virtual void BuildPopupMenu(const TNaxDirectoryOperations& operations, const TNaxMenuItemClick& onClick) = 0;
    // Clears the popup, then makes the selection's operations: a copy of the first object's,
    // intersected with each further object's. The view then builds the menu from them.
    virtual void BuildSelectionOperations(const TNaxDirectoryContentObjectList& selection) = 0;
    // The selection's operations, changed by adjust when it is given, and the popup menu
    // built from them, whose items run MenuItemClick: the popup of a view's selection.
    virtual void BuildSelectionPopup(const TNaxDirectoryContentObjectList& selection,
                                     const TNaxOperationsAdjustment& adjust) = 0;
    virtual void DropMenuItemClick(QAction* item) = 0;
    virtual void MenuItemClick(QAction* item) = 0;
    virtual void ExecuteDropOperation(TNaxDirectoryContentObject* target, const TNaxDropped& dropped,
                                      TNaxDirectoryOperation& operation) = 0;
    // The view's drop handler: source is the drag object of an explorer or table-objects
    // drag, or whatever else stands for a foreign drag; the point is in the view's coordinates.
    virtual void DragDrop(QObject* source, int x, int y) = 0;
    // The route of a command on one object: the host's OnObjectOperation, then, unless it
    // handled it, the content controller, which hands it to the object.
    virtual void RouteObjectOperation(QObject* view, INaxDirectoryContentController* contentController,
                                      TNaxDirectoryContentObject* object, TNaxDirectoryOperation& operation) = 0;
    // The same route for a view with a way of its own: unhandled runs unless the host handled it.
    virtual void RouteObjectOperation(QObject* view, TNaxDirectoryContentObject* object, TNaxDirectoryOperation& operation,
                                      const std::function<void()>& unhandled) = 0;
    // Removes the popup's items, forgets its target and empties the selection's operations.
    virtual void ClearPopupMenu() = 0;
};

class TNaxDirectoryContentViewerOperationsImp final : public QObject, public INaxDirectoryContentViewerOperations {
public:
    // control is the view; it is asked for INaxDirectoryOperationTarget.
    explicit TNaxDirectoryContentViewerOperationsImp(QWidget* control);
    ~TNaxDirectoryContentViewerOperationsImp() override;

    TNaxDirectoryContentViewerOperationsPopupMenu& GetPopupMenu() override { return *m_popupMenu; }
    TNaxDirectoryOperationDropObjectsEvent GetOnDropObjectOperation() const override { return m_onDropObjectOperation; }
    void SetOnDropObjectOperation(TNaxDirectoryOperationDropObjectsEvent handler) override;
    TNaxDirectoryDragDropEvent GetOnDragDrop() const override { return m_onDragDrop; }
    void SetOnDragDrop(TNaxDirectoryDragDropEvent handler) override;
    TNaxOperationObjectEvent GetOnObjectOperation() const override { return m_onObjectOperation; }
    void SetOnObjectOperation(TNaxOperationObjectEvent handler) override;
    TNaxDirectoryOperations& GetOperations() override { return m_operations; }
    void BuildPopupMenu(const TNaxDirectoryOperations& operations, const TNaxMenuItemClick& onClick) override;
    void BuildSelectionOperations(const TNaxDirectoryContentObjectList& selection) override;
    void BuildSelectionPopup(const TNaxDirectoryContentObjectList& selection, const TNaxOperationsAdjustment& adjust) override;
    void DropMenuItemClick(QAction* item) override;
    void MenuItemClick(QAction* item) override;
    void ExecuteDropOperation(TNaxDirectoryContentObject* target, const TNaxDropped& dropped,
                              TNaxDirectoryOperation& operation) override;
    void DragDrop(QObject* source, int x, int y) override;
    void RouteObjectOperation(QObject* view, INaxDirectoryContentController* contentController,
                              TNaxDirectoryContentObject* object, TNaxDirectoryOperation& operation) override;
    void RouteObjectOperation(QObject* view, TNaxDirectoryContentObject* object, TNaxDirectoryOperation& operation,
                              const std::function<void()>& unhandled) override;
    void ClearPopupMenu() override;

private:
    // What the last drop brought: the foreign source when there was one, else the objects.
    TNaxDropped LastDropped() const;
    void RemovePopupItems();

    QPointer<QWidget> m_control;
    std::unique_ptr<TNaxDirectoryContentViewerOperationsPopupMenu> m_popupMenu;
    TNaxDirectoryOperations m_operations;
    QObject* m_droppedSource = nullptr;
    TNaxDirectoryContentObjectList m_droppedObjects{false};
    TNaxDirectoryOperations m_dropOperations;
    TNaxDirectoryOperationDropObjectsEvent m_onDropObjectOperation;
    TNaxDirectoryDragDropEvent m_onDragDrop;
    TNaxOperationObjectEvent m_onObjectOperation;
};
