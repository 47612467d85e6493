#pragma once

#include "NAX_ComponentList.h"
#include "NAX_DirectoryControllerIntf.h"
#include "NAX_Explorer.h"

#include <QObject>

class INaxDirectoryContentViewer;

// One detail column of a directory's views.
struct TNaxDirectoryContentColumn {
    bool AutoSize = false;
    QString Caption;
    Qt::Alignment Alignment = Qt::AlignLeft;
    int ImageIndex = -1;
    int MinWidth = 0;
    int MaxWidth = 0;
    // -2: as wide as the header.
    int Width = -2;
};
using TNaxDirectoryContentColumns = QList<TNaxDirectoryContentColumn>;

// One directory on screen, shared by every view that shows it: it forwards change notices
// from the tree to the views and commands from the views to the objects. It lives as long as
// a view holds it.
class INaxDirectoryContentController {
public:
    virtual ~INaxDirectoryContentController() = default;
    // A view is a component that implements INaxDirectoryContentViewer; others raise.
    virtual void AttachViewer(QObject* view) = 0;
    virtual void DetachViewer(QObject* view) = 0;
    virtual TNaxDirectoryObject* GetDirectory() const = 0;
    virtual void SetDirectory(TNaxDirectoryObject* directory) = 0;
    virtual const TNaxPlatformImageList* GetLargeImages() const = 0;
    virtual const TNaxPlatformImageList* GetSmallImages() const = 0;
    virtual const TNaxPlatformImageList* GetStateImages() const = 0;
    virtual TNaxDirectoryContentColumns& GetColumns() = 0;
    // What the directory view offers when no object is selected.
    virtual TNaxDirectoryOperations& GetOperations() = 0;
    // Each refreshes the views when the list changes.
    virtual void SetLargeImages(const TNaxPlatformImageList* list) = 0;
    virtual void SetSmallImages(const TNaxPlatformImageList* list) = 0;
    virtual void SetStateImages(const TNaxPlatformImageList* list) = 0;
    virtual void NotifyViewers(TNaxDirectoryContentObject* object, quint8 kind) = 0;
    virtual bool CanExecute(TNaxDirectoryOperation& operation) = 0;
    // Asked before an object is renamed in place; may change the permission.
    virtual void SetObjectFlag(TNaxDirectoryContentObject* object, bool& value) = 0;
    virtual void RenameObject(TNaxDirectoryContentObject* object, const QString& newName) = 0;
    // An operation on the directory view itself.
    virtual void ExecuteOperation(QObject* sender, TNaxDirectoryOperation& operation) = 0;
    virtual void ExecuteObjectOperation(QObject* sender, TNaxDirectoryContentObject* object,
                                        TNaxDirectoryOperation& operation) = 0;
};

class TNaxDirectoryContentController : public INaxDirectoryContentController {
public:
    TNaxDirectoryContentController() = default;
    ~TNaxDirectoryContentController() override;
    TNaxDirectoryContentController(const TNaxDirectoryContentController&) = delete;
    TNaxDirectoryContentController& operator=(const TNaxDirectoryContentController&) = delete;

    void AttachViewer(QObject* view) override;
    void DetachViewer(QObject* view) override;
    TNaxDirectoryObject* GetDirectory() const override { return m_directory; }
    void SetDirectory(TNaxDirectoryObject* directory) override;
    const TNaxPlatformImageList* GetLargeImages() const override { return m_largeImages; }
    const TNaxPlatformImageList* GetSmallImages() const override { return m_smallImages; }
    const TNaxPlatformImageList* GetStateImages() const override { return m_stateImages; }
    TNaxDirectoryContentColumns& GetColumns() override { return m_columns; }
    TNaxDirectoryOperations& GetOperations() override { return m_operations; }
    void SetLargeImages(const TNaxPlatformImageList* list) override;
    void SetSmallImages(const TNaxPlatformImageList* list) override;
    void SetStateImages(const TNaxPlatformImageList* list) override;
    // A notice raised while the views are being told is dropped: a view that changes
    // objects while it handles a notice causes no nested notices.
    void NotifyViewers(TNaxDirectoryContentObject* object, quint8 kind) override;
    bool CanExecute(TNaxDirectoryOperation& operation) override;
    void SetObjectFlag(TNaxDirectoryContentObject* object, bool& value) override;
    void RenameObject(TNaxDirectoryContentObject* object, const QString& newName) override;
    void ExecuteOperation(QObject* sender, TNaxDirectoryOperation& operation) override;
    void ExecuteObjectOperation(QObject* sender, TNaxDirectoryContentObject* object,
                                TNaxDirectoryOperation& operation) override;

private:
    void SetImages(const TNaxPlatformImageList*& field, const TNaxPlatformImageList* list);
    void RefreshViewers();

    TNaxComponentList m_viewers;
    TNaxDirectoryObject* m_directory = nullptr;
    bool m_notifying = false;
    TNaxDirectoryOperations m_operations;
    TNaxDirectoryContentColumns m_columns;
    const TNaxPlatformImageList* m_largeImages = nullptr;
    const TNaxPlatformImageList* m_smallImages = nullptr;
    const TNaxPlatformImageList* m_stateImages = nullptr;
};

// The content controller class of directories whose views show more (columns, operations).
template <class T>
TNaxDirectoryContentControllerClass NaxContentControllerClass()
{
    return [] { return std::make_shared<T>(); };
}

// Owns the root of one tree, knows every view attached to it, deletes objects on request and
// moves views away from removed directories.
class TNaxDirectoryController : public QObject {
public:
    explicit TNaxDirectoryController(QObject* owner = nullptr);
    ~TNaxDirectoryController() override;

    std::shared_ptr<INaxDirectoryController> GetInterface() const { return m_handle; }
    TNaxDirectoryObject* GetRootDirectory() const { return m_rootDirectory.get(); }
    // Frees the previous root with its tree, takes the new one over (it must have no parent)
    // and shows it in every attached view.
    void SetRootDirectory(TNaxDirectoryObject* directory);
    // Called by a view when its directory controller is set or changed; a view attached
    // anew shows the root at once.
    void AttachView(QObject* view);
    void DetachView(QObject* view);
    // Asks the object to delete itself; when it does, the views lose it and it is freed. The
    // root is never deleted.
    void DeleteObject(TNaxDirectoryContentObject* object);
    // The content controller that the first attached view shows for directory; nil when none.
    std::shared_ptr<INaxDirectoryContentController> FindContentController(const TNaxDirectoryObject* directory) const;
    // Moves every view that shows directory, or a directory inside it, to its parent.
    void DirectoryRemoved(TNaxDirectoryObject* directory);
    void NotifyNavigators(TNaxDirectoryContentObject* object, quint8 kind);

private:
    std::shared_ptr<INaxDirectoryController> m_handle;
    TNaxComponentList m_views;
    TNaxOwnedContentObject<TNaxDirectoryObject> m_rootDirectory;
};

// The viewer interface of a listed component, or the error that it has none.
INaxDirectoryContentViewer& NaxContentViewerOf(QObject* view);
