#pragma once

#include "NAX_PlatformImageList.h"
#include "NaxException.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <variant>

// The object model of the explorer: directories that hold sub-directories and contents, and
// content objects that are leaves. Concrete trees (the database explorer) derive from the
// two base classes and override their virtual operations; the generic explorer knows only
// these classes.
//
// Ownership: a directory owns its children; the directory controller owns the root. An
// object is freed with Free (or through its parent), never with delete, because leaving the
// parent notifies the views, which must still see the whole object. Whoever keeps an object
// beyond the current call (views, menus, drag objects, actions) keeps its weak handle.

class QObject;
class TNaxDirectoryContentObject;
class TNaxDirectoryObject;
class TNaxDirectoryOperations;
class TNaxDirectoryController;
class INaxDirectoryContentController;

// What changed in a directory, as passed to the views. Views treat every value other than
// added and removed as a change of the object.
enum : quint8 {
    dckCaption = 0,
    dckAdded = 1,
    dckRemoved = 2,
    dckImages = 3,
};

// The content controller made for a directory that a view shows first.
using TNaxDirectoryContentControllerClass = std::function<std::shared_ptr<INaxDirectoryContentController>()>;

class TNaxDirectoryContentObjectList;

// What a drop brings to its target: the objects of an explorer drag, or the source of any
// other drag (a table-objects drag object, say), which the target asks what it carries.
using TNaxDropped = std::variant<const TNaxDirectoryContentObjectList*, QObject*>;

// A named command that an object or a directory view offers.
class TNaxDirectoryOperation {
public:
    TNaxDirectoryOperation() = default;
    TNaxDirectoryOperation(const QString& name, const QString& caption);
    virtual ~TNaxDirectoryOperation() = default;
    TNaxDirectoryOperation(const TNaxDirectoryOperation&) = delete;
    TNaxDirectoryOperation& operator=(const TNaxDirectoryOperation&) = delete;

    // Identifies the operation; compared with regard to case.
    const QString& GetName() const { return m_name; }
    void SetName(const QString& value) { m_name = value; }
    // The menu text; "-" makes a separator.
    const QString& GetCaption() const { return m_caption; }
    void SetCaption(const QString& value) { m_caption = value; }
    bool GetEnabled() const { return m_enabled; }
    void SetEnabled(bool value) { m_enabled = value; }
    // Only visible operations get a menu item.
    bool GetVisible() const { return m_visible; }
    void SetVisible(bool value) { m_visible = value; }
    // Run by a double click or a plain left-button drop.
    bool GetDefault() const { return m_default; }
    void SetDefault(bool value) { m_default = value; }
    TNaxDirectoryOperations* GetOwner() const { return m_owner; }

    // Copies name, caption and the three flags; not the owner, not Data.
    void AssignTo(TNaxDirectoryOperation& destination) const;

    // Free for the object that made the operation (a table id, a metadata operation).
    QVariant Data;

private:
    friend class TNaxDirectoryOperations;
    // Takes the operation out of the list that held it, without freeing it.
    void SetOwner(TNaxDirectoryOperations* list);

    QString m_name;
    QString m_caption;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_default = false;
    TNaxDirectoryOperations* m_owner = nullptr;
};

// An owning list of operations, in menu order.
class TNaxDirectoryOperations {
public:
    TNaxDirectoryOperations() = default;
    ~TNaxDirectoryOperations();
    TNaxDirectoryOperations(const TNaxDirectoryOperations&) = delete;
    TNaxDirectoryOperations& operator=(const TNaxDirectoryOperations&) = delete;

    // Both take the operation over, out of the list that held it before; return its index.
    int Add(TNaxDirectoryOperation* operation);
    void Insert(int index, TNaxDirectoryOperation* operation);
    // Takes the operation out and frees it.
    void Remove(TNaxDirectoryOperation* operation);
    void Clear();
    int Count() const { return int(m_items.size()); }
    TNaxDirectoryOperation* GetItem(int index) const;
    // The first operation of exactly that name; -1 when none.
    int IndexOfName(const QString& name) const;
    // The first default operation; -1 when none.
    int DefaultIndex() const;
    // Appends a copy of every operation to destination, which is not cleared first.
    void AssignTo(TNaxDirectoryOperations& destination) const;
    // Keeps the operations that other has visible under the same name, default only when
    // both have it default; frees the others. What offers a command to several objects at
    // once is what all of them offer.
    void Intersect(const TNaxDirectoryOperations& other);

private:
    friend class TNaxDirectoryOperation;
    void TakeOut(TNaxDirectoryOperation* operation);

    QList<TNaxDirectoryOperation*> m_items;
};

// The weak handle of a content object: it outlives the object and then refuses to give it.
class INaxDirectoryContentObject {
public:
    virtual ~INaxDirectoryContentObject() = default;
    // Raises "Objektet eksisterer ikke lenger" once the object was freed.
    virtual TNaxDirectoryContentObject* GetContentObject() = 0;
    virtual void Detach() = 0;
};

// A handle that holds a plain reference to its object until the object detaches it.
template <class Interface, class Object>
class TNaxWeakHandle : public Interface {
public:
    void Detach() override { m_object = nullptr; }

protected:
    explicit TNaxWeakHandle(Object* object) : m_object(object) { NAX_ASSERT(object); }
    Object* LiveObject() const
    {
        if (!m_object)
            throw Exception(QStringLiteral("Objektet eksisterer ikke lenger"));
        return m_object;
    }

private:
    Object* m_object;
};

// The handle every content object has. A tree whose objects stand for something more (a
// database list) gives them a handle class of its own that also answers that interface.
class TNaxDirectoryContentObjectImp : public TNaxWeakHandle<INaxDirectoryContentObject, TNaxDirectoryContentObject> {
public:
    explicit TNaxDirectoryContentObjectImp(TNaxDirectoryContentObject* object) : TNaxWeakHandle(object) {}
    TNaxDirectoryContentObject* GetContentObject() override { return LiveObject(); }
};

// Content objects in order, owning them or not as chosen at construction.
class TNaxDirectoryContentObjectList {
public:
    explicit TNaxDirectoryContentObjectList(bool ownsObjects) : m_ownsObjects(ownsObjects) {}
    ~TNaxDirectoryContentObjectList() { Clear(); }
    TNaxDirectoryContentObjectList(const TNaxDirectoryContentObjectList&) = delete;
    TNaxDirectoryContentObjectList& operator=(const TNaxDirectoryContentObjectList&) = delete;

    int Add(TNaxDirectoryContentObject* object);
    // Before the object at index; an index out of the list appends.
    void Insert(int index, TNaxDirectoryContentObject* object);
    TNaxDirectoryContentObject* GetItem(int index) const;
    int IndexOf(const TNaxDirectoryContentObject* object) const { return int(m_items.indexOf(object)); }
    int Count() const { return int(m_items.size()); }
    // Takes out every occurrence without freeing; returns how many were taken out.
    int Remove(const TNaxDirectoryContentObject* object);
    // Takes each object out before freeing it (when owning), so that an object freed here
    // finds itself no longer listed.
    void Clear();

private:
    bool m_ownsObjects;
    QList<TNaxDirectoryContentObject*> m_items;
};

// The handles of dragged or remembered objects.
class TNaxDirectoryContentInterfaceList {
public:
    int Add(std::shared_ptr<INaxDirectoryContentObject> handle);
    std::shared_ptr<INaxDirectoryContentObject> GetItem(int index) const;
    int Count() const { return int(m_items.size()); }

private:
    QList<std::shared_ptr<INaxDirectoryContentObject>> m_items;
};

// A leaf of the explorer tree, and the base of the directory.
class TNaxDirectoryContentObject {
public:
    TNaxDirectoryContentObject();
    TNaxDirectoryContentObject(const TNaxDirectoryContentObject&) = delete;
    TNaxDirectoryContentObject& operator=(const TNaxDirectoryContentObject&) = delete;

    // Detaches the handle, leaves the parent (which notifies the removal) and frees the
    // object; a directory frees its children first, without a notice for each.
    void Free();

    virtual QString GetCaption() const;
    // Told the permission with which in-place editing of the caption starts.
    virtual void SetEditFlag(bool value);
    virtual void Rename(const QString& newName);
    // Other's CompareTo, negated, so that the class of Other orders mixed pairs.
    virtual int Compare(const TNaxDirectoryContentObject& other, int column, bool ascending) const;
    // Column 0 compares captions, column k the detail texts k - 1; an object without the
    // detail text comes first in ascending order.
    virtual int CompareTo(const TNaxDirectoryContentObject& other, int column, bool ascending) const;
    // Runs before the operations are handed out, to set their flags for the moment.
    virtual void UpdateOperations();
    virtual void ExecuteOperation(QObject* sender, TNaxDirectoryOperation& operation);
    // The captions from the root down, separated by "/".
    virtual QString GetPath() const;
    // Deletes what the object stands for; false when the object refuses.
    virtual bool Delete();
    virtual void ExecuteDropOperation(QObject* sender, TNaxDirectoryOperation& operation, const TNaxDropped& dropped);
    // source is the drag object; shift the state byte of NAX_DragControlObject.h.
    virtual bool CanDrop(QObject* source, quint8 shift);
    // Fills operations with what a drop of dropped on this object offers.
    virtual void BuildDropOperations(TNaxDirectoryOperations& operations, const TNaxDropped& dropped, quint8 shift);

    int GetImageIndex() const { return m_imageIndex; }
    int GetOverlayIndex() const { return m_overlayIndex; }
    int GetStateIndex() const { return m_stateIndex; }
    void SetImageIndex(int value);
    void SetOverlayIndex(int value);
    void SetCaption(const QString& value);
    // The texts of the detail columns after the caption, in column order.
    QStringList& GetDetails() { return m_details; }
    const QStringList& GetDetails() const { return m_details; }

    TNaxDirectoryObject* GetParent() const { return m_parent; }
    // Moves the object into directory (nil: out of any), which then owns it: placed before
    // the child of its kind (directory or content) at index, or at the end for -1.
    void SetParent(TNaxDirectoryObject* directory, int index = -1);
    const TNaxDirectoryContentObject* GetRoot() const;
    // True when directory is this object or one of its ancestors.
    bool IsWithin(const TNaxDirectoryContentObject* directory) const;
    // This object or its nearest ancestor of class T; nil when none.
    template <class T>
    T* FindAncestorOfClass();

    // An unset list is the parent's, where images are inherited.
    const TNaxPlatformImageList* GetLargeImages() const;
    const TNaxPlatformImageList* GetSmallImages() const;
    const TNaxPlatformImageList* GetStateImages() const;
    void SetLargeImages(const TNaxPlatformImageList* list) { m_largeImages = list; }
    void SetSmallImages(const TNaxPlatformImageList* list) { m_smallImages = list; }

    TNaxDirectoryOperations& GetOperations();
    std::shared_ptr<INaxDirectoryContentObject> GetInterface() const { return m_handle; }

protected:
    // For trees whose handles answer more than the object.
    using THandleFactory = std::function<std::shared_ptr<TNaxDirectoryContentObjectImp>(TNaxDirectoryContentObject*)>;
    explicit TNaxDirectoryContentObject(const THandleFactory& makeHandle);
    virtual ~TNaxDirectoryContentObject();
    // The first step of Free, while the object is whole.
    virtual void FreeChildren() {}
    // The operations without the update, for UpdateOperations itself.
    TNaxDirectoryOperations& Operations() { return m_operations; }

    int m_stateIndex = -1;
    const TNaxPlatformImageList* m_stateImages = nullptr;
    bool m_inheritImages = true;

private:
    friend class TNaxDirectoryObject;
    using TImagesOf = const TNaxPlatformImageList* (TNaxDirectoryContentObject::*)() const;
    const TNaxPlatformImageList* ResolvedImages(const TNaxPlatformImageList* own, TImagesOf parentImages) const;
    void NotifyParent(quint8 kind);

    QString m_caption;
    TNaxDirectoryObject* m_parent = nullptr;
    int m_imageIndex = -1;
    int m_overlayIndex = -1;
    QStringList m_details;
    bool m_destroying = false;
    std::shared_ptr<TNaxDirectoryContentObjectImp> m_handle;
    TNaxDirectoryOperations m_operations;
    const TNaxPlatformImageList* m_largeImages = nullptr;
    const TNaxPlatformImageList* m_smallImages = nullptr;
};

// A directory: sub-directories and contents, each loaded once, on first use, by the
// subclass's loader.
class TNaxDirectoryObject : public TNaxDirectoryContentObject {
public:
    TNaxDirectoryObject();

    // A loader creates the children, gives each this directory as parent and answers true;
    // the base loads nothing.
    virtual bool LoadSubDirectories();
    virtual bool LoadContents();
    // Load on first use, keeping children added before.
    virtual int GetContentCount();
    virtual int GetSubDirectoryCount();
    // Load on first use, discarding children added before: the loader alone decides the
    // children of a directory not loaded yet. Views call these before they enumerate.
    virtual void EnsureSubDirectories();
    virtual void EnsureContents();

    // Children by index, without loading.
    TNaxDirectoryContentObject* GetContent(int index) const { return m_contents.GetItem(index); }
    TNaxDirectoryObject* GetSubDirectory(int index) const;
    // The child after the object among the children of its kind, without loading; nil after
    // the last or for an object that is no child.
    TNaxDirectoryContentObject* GetNextChild(const TNaxDirectoryContentObject* object) const;

    // The controller of the tree's root; nil while the tree is not attached to one.
    TNaxDirectoryController* GetDirectoryController() const;
    // The content controller that a view shows for this directory, or a new one: views of
    // one directory share one.
    std::shared_ptr<INaxDirectoryContentController> GetContentController();
    // Tells the views through the directory controller; a detached tree tells nobody.
    void NotifyChange(TNaxDirectoryContentObject* object, quint8 kind);
    void SetContentControllerClass(TNaxDirectoryContentControllerClass contentControllerClass);
    // Called by the directory controller when the directory becomes its root.
    void SetDirectoryController(TNaxDirectoryController* controller);
    // Drawn while the directory is the selected node of a navigator tree; -1 uses the image index.
    int GetSelectedImageIndex() const { return m_selectedImageIndex; }
    // Set before the directory is shown: the views read it when they draw it.
    void SetSelectedImageIndex(int value) { m_selectedImageIndex = value; }

protected:
    ~TNaxDirectoryObject() override = default;
    void FreeChildren() override;

    bool m_subDirectoriesLoaded = false;
    bool m_contentsLoaded = false;
    int m_selectedImageIndex = -1;

private:
    friend class TNaxDirectoryContentObject;
    void AddChild(TNaxDirectoryContentObject* object, int index);
    void RemoveChild(TNaxDirectoryContentObject* object);
    TNaxDirectoryContentObjectList& ListOf(const TNaxDirectoryContentObject* object);
    const TNaxDirectoryContentObjectList& ListOf(const TNaxDirectoryContentObject* object) const;

    TNaxDirectoryContentObjectList m_subDirectories{true};
    TNaxDirectoryContentObjectList m_contents{true};
    TNaxDirectoryContentControllerClass m_contentControllerClass;
    TNaxDirectoryController* m_directoryController = nullptr;
};

template <class T>
T* TNaxDirectoryContentObject::FindAncestorOfClass()
{
    for (TNaxDirectoryContentObject* object = this; object; object = object->m_parent) {
        if (auto* found = dynamic_cast<T*>(object))
            return found;
    }
    return nullptr;
}

// Frees a content object the way the tree expects, for owners that keep one in a unique_ptr.
struct TNaxFreeContentObject {
    void operator()(TNaxDirectoryContentObject* object) const { object->Free(); }
};
template <class T>
using TNaxOwnedContentObject = std::unique_ptr<T, TNaxFreeContentObject>;
