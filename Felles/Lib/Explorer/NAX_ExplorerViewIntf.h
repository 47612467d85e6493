#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

// What the explorer asks of the controls that show its tree. The content views and the
// navigator tree implement these as well as being QObjects; the controllers find the
// interfaces on the components they list with dynamic_cast.

class TNaxDirectoryContentObject;
class TNaxDirectoryObject;
class TNaxDirectoryOperation;
class TNaxDirectoryController;
class INaxDirectoryContentController;
class QObject;

// An operation on a view as a whole, offered to its host first; Handled starts false.
using TNaxOperationEvent = std::function<void(QObject* sender, TNaxDirectoryOperation& operation, bool& handled)>;
using TNaxNotifyEvent = std::function<void(QObject* sender)>;

// A control on which explorer commands act.
class INaxDirectoryOperationTarget {
public:
    virtual ~INaxDirectoryOperationTarget() = default;
    // The object under a client point, or nil; what empty space answers is the view's choice.
    virtual TNaxDirectoryContentObject* GetObjectAt(int x, int y) = 0;
    virtual void ExecuteObjectOperation(TNaxDirectoryContentObject* object, TNaxDirectoryOperation& operation) = 0;
    virtual void ExecuteOperation(TNaxDirectoryOperation& operation) = 0;
};

// A view of one directory's contents, as its content controller and its directory controller
// drive it.
//
// A view leaves both controllers in its destructor (SetDirectoryController and
// SetContentController with nil): Qt tells of a destroyed object only after its members are
// gone, and a content controller released by a dying view must not call that view back.
class INaxDirectoryContentViewer : public INaxDirectoryOperationTarget {
public:
    virtual std::shared_ptr<INaxDirectoryContentController> GetContentController() const = 0;
    // Leaves the old controller (DetachViewer), then attaches to the new one, which refreshes
    // the view.
    virtual void SetContentController(std::shared_ptr<INaxDirectoryContentController> controller) = 0;
    // Leaves the old one (DetachView), then attaches to the new one, which shows its root.
    virtual void SetDirectoryController(TNaxDirectoryController* controller) = 0;
    // The content controller's directory; nil without a content controller.
    virtual TNaxDirectoryObject* GetDirectory() const = 0;
    // Shows the directory through its content controller; nil shows nothing.
    virtual void SetDirectory(TNaxDirectoryObject* directory) = 0;
    virtual void ObjectChanged(TNaxDirectoryContentObject* object) = 0;
    virtual void ObjectAdded(TNaxDirectoryContentObject* object) = 0;
    virtual void ObjectRemoved(TNaxDirectoryContentObject* object) = 0;
    // Tells the view's navigators that a directory of the tree changed.
    virtual void NotifyNavigators(TNaxDirectoryContentObject* object, quint8 kind) = 0;
    virtual void Refresh() = 0;

    // The host's say on an operation of the view as a whole, before the content controller.
    virtual TNaxOperationEvent GetOnOperation() const = 0;
    virtual void SetOnOperation(TNaxOperationEvent handler) = 0;
    // Raised after the content controller changed.
    virtual TNaxNotifyEvent GetOnDirectoryChanged() const = 0;
    virtual void SetOnDirectoryChanged(TNaxNotifyEvent handler) = 0;
    virtual TNaxDirectoryController* GetDirectoryController() const = 0;
    // Navigators are components that follow the view; a destroyed one drops out by itself.
    virtual void AddNavigator(QObject* navigator) = 0;
    virtual void RemoveNavigator(QObject* navigator) = 0;
    // The selected objects in the order they were selected.
    virtual int GetSelectedCount() const = 0;
    virtual TNaxDirectoryContentObject* GetSelected(int index) const = 0;
    // Asks every navigator to show the view's directory anew.
    virtual void RebuildNavigators() = 0;
};
