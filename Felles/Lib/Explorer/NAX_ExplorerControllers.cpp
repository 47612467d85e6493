/*
 * Keeps the list of components that show one directory and passes change notices to them, or owns
 * a tree's root and the list of views that show that tree. The content controller refreshes its
 * viewers when its directory or image lists change and sends added, removed and changed notices to
 * each of them. The directory controller gives each newly attached view the root, moves views off
 * removed directories and, when an object is deleted, has each view's content controller tell its
 * viewers before the object is freed. Both destructors unhook their views in reverse order of
 * attachment.
 */
#include "NAX_ExplorerControllers.h"

#include "NAX_ExplorerAssert.h"
#include "NAX_ExplorerViewIntf.h"

#include <QScopeGuard>
#include <algorithm>

namespace {

// Hands out the directory controller through the INaxDirectoryController interface;
// GetDirectoryController returns whatever LiveObject yields.
class TNaxInterfacedDirectoryController final
    : public TNaxWeakHandle<INaxDirectoryController, TNaxDirectoryController> {
public:
    explicit TNaxInterfacedDirectoryController(TNaxDirectoryController* controller) : TNaxWeakHandle(controller) {}
    TNaxDirectoryController* GetDirectoryController() override { return LiveObject(); }
};

// Takes the list by value, so reversing it leaves the component list itself in attach order.
QList<QObject*> LastToFirst(QList<QObject*> views)
{
    std::reverse(views.begin(), views.end());
    return views;
}

} // namespace

// A component without the viewer interface gives a null cast, which becomes an Exception here, so
// callers always get a usable reference.
INaxDirectoryContentViewer& NaxContentViewerOf(QObject* view)
{
    auto* viewer = dynamic_cast<INaxDirectoryContentViewer*>(view);
    if (!viewer)
        throw Exception(QStringLiteral("Fremviser støtter ikke det riktige grensesnittet"));
    return *viewer;
}

// --- Content controller ---

TNaxDirectoryContentController::~TNaxDirectoryContentController()
{
    // A destructor cannot raise: a listed component that is no view is passed over.
    for (QObject* view : LastToFirst(m_viewers.Items())) {
        if (auto* viewer = dynamic_cast<INaxDirectoryContentViewer*>(view))
            viewer->SetContentController(nullptr);
    }
}

// Casting first means a component without the interface raises before it is listed; Refresh runs
// only when Add returns true.
void TNaxDirectoryContentController::AttachViewer(QObject* view)
{
    INaxDirectoryContentViewer& viewer = NaxContentViewerOf(view);
    if (m_viewers.Add(view))
        viewer.Refresh();
}

void TNaxDirectoryContentController::DetachViewer(QObject* view)
{
    m_viewers.Remove(view);
}

// Setting the same directory again does nothing. A null directory clears all three image lists.
// Each list that changes refreshes the viewers once, and the final call refreshes them again, so a
// change of directory with three new lists refreshes four times.
void TNaxDirectoryContentController::SetDirectory(TNaxDirectoryObject* directory)
{
    if (directory == m_directory)
        return;
    m_directory = directory;
    SetLargeImages(directory ? directory->GetLargeImages() : nullptr);
    SetSmallImages(directory ? directory->GetSmallImages() : nullptr);
    SetStateImages(directory ? directory->GetStateImages() : nullptr);
    RefreshViewers();
}

void TNaxDirectoryContentController::SetLargeImages(const TNaxPlatformImageList* list)
{
    SetImages(m_largeImages, list);
}

void TNaxDirectoryContentController::SetSmallImages(const TNaxPlatformImageList* list)
{
    SetImages(m_smallImages, list);
}

void TNaxDirectoryContentController::SetStateImages(const TNaxPlatformImageList* list)
{
    SetImages(m_stateImages, list);
}

// The field is taken by reference so one helper serves the large, small and state lists.
void TNaxDirectoryContentController::SetImages(const TNaxPlatformImageList*& field, const TNaxPlatformImageList* list)
{
    if (field == list)
        return;
    field = list;
    RefreshViewers();
}

// Unlike NotifyViewers, this skips a listed component that is not a viewer instead of raising.
void TNaxDirectoryContentController::RefreshViewers()
{
    for (QObject* view : m_viewers.Items()) {
        if (auto* viewer = dynamic_cast<INaxDirectoryContentViewer*>(view))
            viewer->Refresh();
    }
}

// The scope guard clears the flag even when a viewer raises, so later notices still go out. Any
// kind other than dckAdded or dckRemoved reaches the viewers as a change.
void TNaxDirectoryContentController::NotifyViewers(TNaxDirectoryContentObject* object, quint8 kind)
{
    if (m_notifying)
        return;
    m_notifying = true;
    const auto done = qScopeGuard([this] { m_notifying = false; });
    for (QObject* view : m_viewers.Items()) {
        INaxDirectoryContentViewer& viewer = NaxContentViewerOf(view);
        switch (kind) {
        case dckAdded: viewer.ObjectAdded(object); break;
        case dckRemoved: viewer.ObjectRemoved(object); break;
        default: viewer.ObjectChanged(object); break;
        }
    }
}

bool TNaxDirectoryContentController::CanExecute(TNaxDirectoryOperation&)
{
    // Every operation is allowed unless a subclass decides otherwise.
    return true;
}

void TNaxDirectoryContentController::SetObjectFlag(TNaxDirectoryContentObject* object, bool& value)
{
    // The permission is passed on to the object as it stands; this default leaves it unchanged.
    object->SetEditFlag(value);
}

void TNaxDirectoryContentController::RenameObject(TNaxDirectoryContentObject* object, const QString& newName)
{
    object->Rename(newName);
}

void TNaxDirectoryContentController::ExecuteOperation(QObject*, TNaxDirectoryOperation&)
{
}

void TNaxDirectoryContentController::ExecuteObjectOperation(QObject* sender, TNaxDirectoryContentObject* object,
                                                            TNaxDirectoryOperation& operation)
{
    object->ExecuteOperation(sender, operation);
}

// --- Directory controller ---

TNaxDirectoryController::TNaxDirectoryController(QObject* owner)
    : QObject(owner), m_handle(std::make_shared<TNaxInterfacedDirectoryController>(this))
{
}

// The views are unhooked first, while the root and its tree still exist. The handle is detached
// next, then the view list is emptied, and the root and its tree are freed last.
TNaxDirectoryController::~TNaxDirectoryController()
{
    for (QObject* view : LastToFirst(m_views.Items())) {
        if (auto* viewer = dynamic_cast<INaxDirectoryContentViewer*>(view))
            viewer->SetDirectoryController(nullptr);
    }
    m_handle->Detach();
    m_views = {};
    m_rootDirectory.reset();
}

void TNaxDirectoryController::SetRootDirectory(TNaxDirectoryObject* directory)
{
    // The check runs before reset, so a directory that has a parent raises and the old root stays
    // in place.
    NAX_ASSERT_TEXT(!directory || !directory->GetParent(), "A root node cannot have any parents");
    m_rootDirectory.reset(directory);
    // A null root leaves the views showing whatever they had.
    if (!directory)
        return;
    directory->SetDirectoryController(this);
    const auto contentController = directory->GetContentController();
    // The views are given the new root's content controller, and an object that is not a viewer
    // raises partway through.
    for (QObject* view : m_views.Items())
        NaxContentViewerOf(view).SetContentController(contentController);
}

void TNaxDirectoryController::AttachView(QObject* view)
{
    INaxDirectoryContentViewer& viewer = NaxContentViewerOf(view);
    if (m_views.Add(view))
        viewer.SetDirectory(m_rootDirectory.get());
}

void TNaxDirectoryController::DetachView(QObject* view)
{
    m_views.Remove(view);
}

// Nothing happens if Delete returns false. An object with no parent, such as the root, stays in
// the views and is not freed even when Delete succeeds. Views are moved off a removed directory
// before the notices go out, and Free comes last so each viewer is told while the object still
// exists.
void TNaxDirectoryController::DeleteObject(TNaxDirectoryContentObject* object)
{
    if (!object->Delete() || !object->GetParent())
        return;
    if (auto* directory = dynamic_cast<TNaxDirectoryObject*>(object))
        DirectoryRemoved(directory);
    for (QObject* view : LastToFirst(m_views.Items())) {
        if (auto contentController = NaxContentViewerOf(view).GetContentController())
            contentController->NotifyViewers(object, dckRemoved);
    }
    object->Free();
}

std::shared_ptr<INaxDirectoryContentController>
TNaxDirectoryController::FindContentController(const TNaxDirectoryObject* directory) const
{
    // Views are searched in attach order and non-viewers are skipped, so the first match wins.
    for (QObject* view : m_views.Items()) {
        auto* viewer = dynamic_cast<INaxDirectoryContentViewer*>(view);
        auto contentController = viewer ? viewer->GetContentController() : nullptr;
        if (contentController && contentController->GetDirectory() == directory)
            return contentController;
    }
    return nullptr;
}

void TNaxDirectoryController::DirectoryRemoved(TNaxDirectoryObject* directory)
{
    for (QObject* view : m_views.Items()) {
        auto* viewer = dynamic_cast<INaxDirectoryContentViewer*>(view);
        TNaxDirectoryObject* shown = viewer ? viewer->GetDirectory() : nullptr;
        // Views showing other directories keep them; a view showing a directory inside the removed
        // one goes to the removed directory's parent.
        if (shown && shown->IsWithin(directory))
            viewer->SetDirectory(directory->GetParent());
    }
}

void TNaxDirectoryController::NotifyNavigators(TNaxDirectoryContentObject* object, quint8 kind)
{
    // Unlike FindContentController, a listed component that is not a viewer raises here.
    for (QObject* view : m_views.Items())
        NaxContentViewerOf(view).NotifyNavigators(object, kind);
}
