/*
 * Implements the explorer tree: operation lists that own their operations and can be copied or
 * intersected, object lists that may free what they hold, content objects with weak handles, and
 * directories that load children lazily. A child joins a directory through SetParent, which calls
 * AddChild. Caption and image changes go through NotifyParent to the directory's NotifyChange,
 * which reaches views only through the root's directory controller. Objects end through Free,
 * which frees children, detaches the handle and leaves the parent before deleting.
 */
#include "NAX_Explorer.h"

#include "NAX_ExplorerAssert.h"
#include "NAX_ExplorerControllers.h"

#include <QCollator>

namespace {

// Captions and detail texts sort as the user's language sorts them, without regard to case.
int CompareTexts(const QString& a, const QString& b)
{
    // Made once: a collator is costly to set up, and a sort compares often.
    static const QCollator collator = [] {
        QCollator result;
        result.setCaseSensitivity(Qt::CaseInsensitive);
        return result;
    }();
    return collator.compare(a, b);
}

} // namespace

// --- Operations ---

TNaxDirectoryOperation::TNaxDirectoryOperation(const QString& name, const QString& caption)
    : m_name(name), m_caption(caption)
{
}

void TNaxDirectoryOperation::AssignTo(TNaxDirectoryOperation& destination) const
{
    destination.m_name = m_name;
    destination.m_caption = m_caption;
    destination.m_enabled = m_enabled;
    destination.m_visible = m_visible;
    destination.m_default = m_default;
}

// Insert calls this after the operation is already in the new list, so a move from another list
// takes it out of that list and leaves it listed in one place. When the old owner is this same
// list, nothing is taken out.
void TNaxDirectoryOperation::SetOwner(TNaxDirectoryOperations* list)
{
    if (m_owner && m_owner != list)
        m_owner->TakeOut(this);
    m_owner = list;
}

TNaxDirectoryOperations::~TNaxDirectoryOperations()
{
    Clear();
}

// Inserting at Count appends, so the new index is the old count: with 3 items the operation lands
// at 3, and 3 is returned.
int TNaxDirectoryOperations::Add(TNaxDirectoryOperation* operation)
{
    Insert(Count(), operation);
    return Count() - 1;
}

// The assert rejects null and a second listing in this list.
void TNaxDirectoryOperations::Insert(int index, TNaxDirectoryOperation* operation)
{
    NAX_ASSERT(operation && !m_items.contains(operation));
    m_items.insert(index, operation);
    operation->SetOwner(this);
}

// TakeOut removes every occurrence and clears the owner before the delete.
void TNaxDirectoryOperations::Remove(TNaxDirectoryOperation* operation)
{
    TakeOut(operation);
    delete operation;
}

void TNaxDirectoryOperations::Clear()
{
    // std::exchange empties m_items before any delete runs, so the list is already empty while its
    // operations are destroyed.
    qDeleteAll(std::exchange(m_items, {}));
}

TNaxDirectoryOperation* TNaxDirectoryOperations::GetItem(int index) const
{
    NAX_ASSERT(index >= 0 && index < Count());
    return m_items.at(index);
}

int TNaxDirectoryOperations::IndexOfName(const QString& name) const
{
    // QString == compares with regard to case, so "Open" does not match "open".
    for (int i = 0; i < Count(); ++i) {
        if (m_items.at(i)->GetName() == name)
            return i;
    }
    return -1;
}

int TNaxDirectoryOperations::DefaultIndex() const
{
    for (int i = 0; i < Count(); ++i) {
        if (m_items.at(i)->GetDefault())
            return i;
    }
    return -1;
}

// Each copy gets name, caption and flags but a default Data; Add makes destination the owner.
void TNaxDirectoryOperations::AssignTo(TNaxDirectoryOperations& destination) const
{
    for (const TNaxDirectoryOperation* operation : m_items) {
        auto* copy = new TNaxDirectoryOperation;
        operation->AssignTo(*copy);
        destination.Add(copy);
    }
}

// Walks backwards because Remove shifts later items down; a forward walk would skip the item after
// each removal. Example: own [Open default, Delete, Copy default], other [Open default, Copy
// hidden]: Copy is freed as hidden in other, Delete as missing there, and Open stays default.
void TNaxDirectoryOperations::Intersect(const TNaxDirectoryOperations& other)
{
    for (int i = Count() - 1; i >= 0; --i) {
        TNaxDirectoryOperation* own = m_items.at(i);
        const int match = other.IndexOfName(own->GetName());
        if (match >= 0 && other.GetItem(match)->GetVisible())
            own->SetDefault(own->GetDefault() && other.GetItem(match)->GetDefault());
        else
            Remove(own);
    }
}

// Clearing m_owner keeps a later SetOwner from reaching back into this list.
void TNaxDirectoryOperations::TakeOut(TNaxDirectoryOperation* operation)
{
    m_items.removeAll(operation);
    operation->m_owner = nullptr;
}

// --- Lists ---

int TNaxDirectoryContentObjectList::Add(TNaxDirectoryContentObject* object)
{
    // No duplicate check here; AddChild checks before it inserts.
    m_items.append(object);
    return Count() - 1;
}

void TNaxDirectoryContentObjectList::Insert(int index, TNaxDirectoryContentObject* object)
{
    // With 2 items, index 1 inserts before the second, while -1 or 5 appends at 2.
    m_items.insert(index >= 0 && index < Count() ? index : Count(), object);
}

TNaxDirectoryContentObject* TNaxDirectoryContentObjectList::GetItem(int index) const
{
    NAX_ASSERT(index >= 0 && index < Count());
    return m_items.at(index);
}

int TNaxDirectoryContentObjectList::Remove(const TNaxDirectoryContentObject* object)
{
    return int(m_items.removeAll(object));
}

void TNaxDirectoryContentObjectList::Clear()
{
    // takeFirst unlists the object before Free runs, so the RemoveChild inside Free finds nothing,
    // and no removal notice is sent for it.
    while (!m_items.isEmpty()) {
        TNaxDirectoryContentObject* object = m_items.takeFirst();
        if (m_ownsObjects)
            object->Free();
    }
}

int TNaxDirectoryContentInterfaceList::Add(std::shared_ptr<INaxDirectoryContentObject> handle)
{
    m_items.append(std::move(handle));
    return Count() - 1;
}

std::shared_ptr<INaxDirectoryContentObject> TNaxDirectoryContentInterfaceList::GetItem(int index) const
{
    NAX_ASSERT(index >= 0 && index < Count());
    return m_items.at(index);
}

// --- Content object ---

TNaxDirectoryContentObject::TNaxDirectoryContentObject()
    : TNaxDirectoryContentObject([](TNaxDirectoryContentObject* object) {
        return std::make_shared<TNaxDirectoryContentObjectImp>(object);
    })
{
}

// The handle is made while only the base part of the object is built; the assert demands that the
// factory returns one.
TNaxDirectoryContentObject::TNaxDirectoryContentObject(const THandleFactory& makeHandle)
    : m_handle(makeHandle(this))
{
    NAX_ASSERT(m_handle);
}

TNaxDirectoryContentObject::~TNaxDirectoryContentObject() = default;

// Children go first, while this object is still whole. Detaching makes every held handle refuse
// the object. m_parent is cleared before RemoveChild, which sends dckRemoved while the object can
// still be read; delete comes last.
void TNaxDirectoryContentObject::Free()
{
    FreeChildren();
    m_details.clear();
    m_operations.Clear();
    m_destroying = true;
    m_handle->Detach();
    if (TNaxDirectoryObject* parent = std::exchange(m_parent, nullptr))
        parent->RemoveChild(this);
    delete this;
}

QString TNaxDirectoryContentObject::GetCaption() const
{
    return m_caption;
}

void TNaxDirectoryContentObject::SetEditFlag(bool)
{
}

// In the base, renaming only sets the caption, which notifies the parent with dckCaption.
void TNaxDirectoryContentObject::Rename(const QString& newName)
{
    SetCaption(newName);
}

// If other.CompareTo(*this) gives 1, this gives -1, so this object sorts first.
int TNaxDirectoryContentObject::Compare(const TNaxDirectoryContentObject& other, int column, bool ascending) const
{
    return -other.CompareTo(*this, column, ascending);
}

// Column 2 reads detail 1. If this object has 2 details and the other has 1, own is true and
// others false, so the result is 1 and the other sorts first; descending negates it to -1.
int TNaxDirectoryContentObject::CompareTo(const TNaxDirectoryContentObject& other, int column, bool ascending) const
{
    int result = 0;
    if (column == 0) {
        result = CompareTexts(GetCaption(), other.GetCaption());
    } else {
        const int detail = column - 1;
        const bool own = detail < m_details.size();
        const bool others = detail < other.m_details.size();
        if (own && others)
            result = CompareTexts(m_details.at(detail), other.m_details.at(detail));
        else
            result = int(own) - int(others);
    }
    return ascending ? result : -result;
}

void TNaxDirectoryContentObject::UpdateOperations()
{
}

void TNaxDirectoryContentObject::ExecuteOperation(QObject*, TNaxDirectoryOperation&)
{
}

// Recurses through the parents: "Tables" under the root "DB" gives "DB/Tables", and a root's path
// is its caption alone.
QString TNaxDirectoryContentObject::GetPath() const
{
    return m_parent ? m_parent->GetPath() + QLatin1Char('/') + GetCaption() : GetCaption();
}

bool TNaxDirectoryContentObject::Delete()
{
    return false;
}

void TNaxDirectoryContentObject::ExecuteDropOperation(QObject*, TNaxDirectoryOperation&, const TNaxDropped&)
{
}

bool TNaxDirectoryContentObject::CanDrop(QObject*, quint8)
{
    return false;
}

void TNaxDirectoryContentObject::BuildDropOperations(TNaxDirectoryOperations&, const TNaxDropped&, quint8)
{
}

// Notifies even when the value is unchanged; the same holds for the overlay and caption setters.
void TNaxDirectoryContentObject::SetImageIndex(int value)
{
    m_imageIndex = value;
    NotifyParent(dckImages);
}

void TNaxDirectoryContentObject::SetOverlayIndex(int value)
{
    m_overlayIndex = value;
    NotifyParent(dckImages);
}

void TNaxDirectoryContentObject::SetCaption(const QString& value)
{
    m_caption = value;
    NotifyParent(dckCaption);
}

void TNaxDirectoryContentObject::NotifyParent(quint8 kind)
{
    if (m_parent)
        m_parent->NotifyChange(this, kind);
}

// Leaving the old parent sends dckRemoved, and AddChild sends dckAdded. Moving within the same
// directory thus removes and re-adds the object, possibly at a new index.
void TNaxDirectoryContentObject::SetParent(TNaxDirectoryObject* directory, int index)
{
    if (m_parent)
        m_parent->RemoveChild(this);
    m_parent = directory;
    if (directory)
        directory->AddChild(this, index);
}

const TNaxDirectoryContentObject* TNaxDirectoryContentObject::GetRoot() const
{
    const TNaxDirectoryContentObject* root = this;
    while (root->m_parent)
        root = root->m_parent;
    return root;
}

// The walk starts at this object, so an object is within itself.
bool TNaxDirectoryContentObject::IsWithin(const TNaxDirectoryContentObject* directory) const
{
    for (const TNaxDirectoryContentObject* object = this; object; object = object->m_parent) {
        if (object == directory)
            return true;
    }
    return false;
}

// parentImages is the same getter, so the parent resolves its own list the same way. The search
// climbs until it finds a set list or an object that does not inherit: a leaf without a small list
// under a directory that has one gets the directory's list.
const TNaxPlatformImageList* TNaxDirectoryContentObject::ResolvedImages(const TNaxPlatformImageList* own,
                                                                        TImagesOf parentImages) const
{
    if (own)
        return own;
    return m_inheritImages && m_parent ? (m_parent->*parentImages)() : nullptr;
}

const TNaxPlatformImageList* TNaxDirectoryContentObject::GetLargeImages() const
{
    return ResolvedImages(m_largeImages, &TNaxDirectoryContentObject::GetLargeImages);
}

const TNaxPlatformImageList* TNaxDirectoryContentObject::GetSmallImages() const
{
    return ResolvedImages(m_smallImages, &TNaxDirectoryContentObject::GetSmallImages);
}

const TNaxPlatformImageList* TNaxDirectoryContentObject::GetStateImages() const
{
    return ResolvedImages(m_stateImages, &TNaxDirectoryContentObject::GetStateImages);
}

// UpdateOperations runs on every call; subclasses reach the list from inside it through
// Operations(), which does not recurse.
TNaxDirectoryOperations& TNaxDirectoryContentObject::GetOperations()
{
    UpdateOperations();
    return m_operations;
}

// --- Directory ---

TNaxDirectoryObject::TNaxDirectoryObject()
    : m_contentControllerClass(NaxContentControllerClass<TNaxDirectoryContentController>())
{
}

bool TNaxDirectoryObject::LoadSubDirectories()
{
    return false;
}

bool TNaxDirectoryObject::LoadContents()
{
    return false;
}

// The loader's answer becomes the loaded flag, so a loader that answers false runs again on the
// next count.
int TNaxDirectoryObject::GetContentCount()
{
    if (!m_contentsLoaded)
        m_contentsLoaded = LoadContents();
    return m_contents.Count();
}

int TNaxDirectoryObject::GetSubDirectoryCount()
{
    if (!m_subDirectoriesLoaded)
        m_subDirectoriesLoaded = LoadSubDirectories();
    return m_subDirectories.Count();
}

// The list owns its children, so children added before loading are freed here without removal
// notices, because Clear unlists each one before it is freed.
void TNaxDirectoryObject::EnsureSubDirectories()
{
    if (m_subDirectoriesLoaded)
        return;
    m_subDirectories.Clear();
    m_subDirectoriesLoaded = LoadSubDirectories();
}

void TNaxDirectoryObject::EnsureContents()
{
    if (m_contentsLoaded)
        return;
    m_contents.Clear();
    m_contentsLoaded = LoadContents();
}

TNaxDirectoryObject* TNaxDirectoryObject::GetSubDirectory(int index) const
{
    // Only directories are ever listed here (AddChild sorts them).
    return static_cast<TNaxDirectoryObject*>(m_subDirectories.GetItem(index));
}

TNaxDirectoryController* TNaxDirectoryObject::GetDirectoryController() const
{
    // Parents are directories, so the root of a directory is one.
    return static_cast<const TNaxDirectoryObject*>(GetRoot())->m_directoryController;
}

// A directory already shown by a view returns that view's controller. Otherwise, or when no
// directory controller is attached, a new one is made from the class and given this directory.
std::shared_ptr<INaxDirectoryContentController> TNaxDirectoryObject::GetContentController()
{
    NAX_ASSERT_TEXT(m_contentControllerClass, "No controller class assignd to directory object");
    if (TNaxDirectoryController* controller = GetDirectoryController()) {
        if (auto shown = controller->FindContentController(this))
            return shown;
    }
    std::shared_ptr<INaxDirectoryContentController> created = m_contentControllerClass();
    created->SetDirectory(this);
    return created;
}

// A removed directory is reported to the controller before anyone is told. The controller showing
// this directory tells its viewers of any child, and navigators hear only of sub-directories, so a
// removed content object reaches the viewers alone.
void TNaxDirectoryObject::NotifyChange(TNaxDirectoryContentObject* object, quint8 kind)
{
    TNaxDirectoryController* controller = GetDirectoryController();
    if (!controller)
        return;
    auto* directory = dynamic_cast<TNaxDirectoryObject*>(object);
    if (kind == dckRemoved && directory)
        controller->DirectoryRemoved(directory);
    if (auto shown = controller->FindContentController(this))
        shown->NotifyViewers(object, kind);
    if (directory)
        controller->NotifyNavigators(object, kind);
}

void TNaxDirectoryObject::SetContentControllerClass(TNaxDirectoryContentControllerClass contentControllerClass)
{
    m_contentControllerClass = std::move(contentControllerClass);
}

// Only a root may hold the controller, since GetDirectoryController reads it from the root.
void TNaxDirectoryObject::SetDirectoryController(TNaxDirectoryController* controller)
{
    NAX_ASSERT_TEXT(!GetParent(), "Can not assign directory-controller to child node");
    m_directoryController = controller;
}

// Each child is freed after Clear unlists it, so no child sends a removal notice.
void TNaxDirectoryObject::FreeChildren()
{
    m_contents.Clear();
    m_subDirectories.Clear();
}

// dynamic_cast chooses by kind: directories go to m_subDirectories, everything else to m_contents.
TNaxDirectoryContentObjectList& TNaxDirectoryObject::ListOf(const TNaxDirectoryContentObject* object)
{
    return dynamic_cast<const TNaxDirectoryObject*>(object) ? m_subDirectories : m_contents;
}

const TNaxDirectoryContentObjectList& TNaxDirectoryObject::ListOf(const TNaxDirectoryContentObject* object) const
{
    return dynamic_cast<const TNaxDirectoryObject*>(object) ? m_subDirectories : m_contents;
}

// With contents [a, b], a gives b and b gives nil; an object that is not listed has index -1 and
// gives nil.
TNaxDirectoryContentObject* TNaxDirectoryObject::GetNextChild(const TNaxDirectoryContentObject* object) const
{
    const TNaxDirectoryContentObjectList& list = ListOf(object);
    const int index = list.IndexOf(object);
    return index >= 0 && index + 1 < list.Count() ? list.GetItem(index + 1) : nullptr;
}

// An object already listed is neither inserted nor announced again.
void TNaxDirectoryObject::AddChild(TNaxDirectoryContentObject* object, int index)
{
    TNaxDirectoryContentObjectList& list = ListOf(object);
    if (list.IndexOf(object) >= 0)
        return;
    list.Insert(index, object);
    NotifyChange(object, dckAdded);
}

// One dckRemoved is sent for each occurrence taken out, and none when the object is not listed, as
// when Clear took it out first.
void TNaxDirectoryObject::RemoveChild(TNaxDirectoryContentObject* object)
{
    for (int removed = ListOf(object).Remove(object); removed > 0; --removed)
        NotifyChange(object, dckRemoved);
}
