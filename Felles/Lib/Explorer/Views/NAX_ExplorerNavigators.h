#pragma once

#include "NAX_ExplorerItemViews.h"
#include "NAX_ExplorerOperations.h"
#include "NAX_ExplorerViewIntf.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QComboBox;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// A control bound to one content viewer that moves the viewer through the tree. The viewer
// asks it to rebuild after each refresh and passes it the changes of the tree's directories.
class TNaxDirectoryNavigator : public QWidget {
    Q_OBJECT
public:
    ~TNaxDirectoryNavigator() override;

    QObject* GetContentViewer() const { return m_contentViewer; }
    // Leaves the former viewer and joins the new one, which must be a content viewer.
    void SetContentViewer(QObject* viewer);
    TNaxDirectoryController* GetDirectoryController() const;

    // The viewer shows the parent of its directory; at the top, the root.
    virtual void Up();
    // The viewer shows the first sub-directory of its directory; without a directory, the root.
    virtual void Down();
    // A directory of the tree was given a caption (0), added (1), removed (2) or new images (3).
    virtual void DirectoryChanged(TNaxDirectoryContentObject*, quint8) {}
    // The viewer shows another directory or was refreshed.
    virtual void Rebuild() {}

protected:
    explicit TNaxDirectoryNavigator(QWidget* parent);
    // The viewer's interface; raises when the viewer lacks it.
    INaxDirectoryContentViewer& Viewer() const;
    // The same, asserting that a viewer is set.
    INaxDirectoryContentViewer& AssignedViewer() const;

private:
    QPointer<QObject> m_contentViewer;
};

// A flat button that moves the viewer one level up.
class TNaxDirectoryNavigatorUpBtn final : public TNaxDirectoryNavigator {
    Q_OBJECT
public:
    explicit TNaxDirectoryNavigatorUpBtn(QWidget* parent = nullptr);
    QToolButton& GetButton() const { return *m_button; }

private:
    QToolButton* m_button;
};

// The path from the root to the viewer's directory, one indented item per level; choosing an
// item shows that directory.
class TNaxDirectoryNavigatorComboBox final : public TNaxDirectoryNavigator {
    Q_OBJECT
public:
    explicit TNaxDirectoryNavigatorComboBox(QWidget* parent = nullptr);
    QComboBox& GetComboBox() const { return *m_comboBox; }

    void DirectoryChanged(TNaxDirectoryContentObject* directory, quint8 kind) override;
    void Rebuild() override;

private:
    TNaxDirectoryObject* DirectoryAt(int index) const;
    int IndexOf(const TNaxDirectoryContentObject* directory) const;

    QComboBox* m_comboBox;
};

// Every directory of the tree, expanded lazily. Selecting a directory explores it half a
// second later; the popup offers the directory's operations, and directories can be dragged,
// dropped on and renamed in place.
class TNaxDirectoryNavigatorTreeView final : public TNaxDirectoryNavigator, public INaxDirectoryOperationTarget {
    Q_OBJECT
public:
    explicit TNaxDirectoryNavigatorTreeView(QWidget* parent = nullptr);

    QTreeWidget& GetTreeView() const { return *m_treeView; }
    INaxDirectoryContentViewerOperations& GetOperationsObject() { return *m_operations; }

    void DirectoryChanged(TNaxDirectoryContentObject* directory, quint8 kind) override;
    void Rebuild() override;

    TNaxDirectoryContentObject* GetObjectAt(int x, int y) override;
    // The host, then Explore and Delete as the explorer knows them, else the object itself.
    void ExecuteObjectOperation(TNaxDirectoryContentObject* object, TNaxDirectoryOperation& operation) override;
    void ExecuteOperation(TNaxDirectoryOperation&) override {}

    // The host of menu commands; without one the popup's commands do nothing.
    void SetOnObjectOperation(TNaxOperationObjectEvent handler) { m_operations->SetOnObjectOperation(std::move(handler)); }
    void SetOnStartDrag(TNaxStartDragEvent handler) { m_onStartDrag = std::move(handler); }
    void SetOnEndDrag(TNaxEndDragEvent handler) { m_onEndDrag = std::move(handler); }
    void SetOnDragOver(TNaxDragOverEvent handler) { m_onDragOver = std::move(handler); }
    // Builds the popup of the node at a point of the tree's client area; false when there is no node.
    bool BuildPopupMenuAt(const QPoint& point);

    static TNaxDirectoryObject* DirectoryOf(const QTreeWidgetItem* node);
    // The delay between selecting a node and exploring it, restarted by every selection.
    QTimer& ExploreDelay() { return m_exploreDelay; }
    // The node's child that shows the directory, none when it has no such child yet.
    static QTreeWidgetItem* ChildNodeOf(QTreeWidgetItem* node, const TNaxDirectoryObject* directory);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // What the tree does with a command its host left alone: explore, delete, or the object's own.
    void ExecuteOwnObjectOperation(TNaxDirectoryContentObject* object, TNaxDirectoryOperation& operation);
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, TNaxDirectoryObject* directory);
    void AddChildNodes(QTreeWidgetItem* node);
    void ShowPicture(QTreeWidgetItem* node) const;
    // The nodes of the path, root first, as far as they exist; with grow, missing ones are added.
    QList<QTreeWidgetItem*> NodesOfPath(const QList<TNaxDirectoryObject*>& path, bool grow);
    QTreeWidgetItem* FindNode(const TNaxDirectoryObject* directory) const;
    void StartDrag();
    void ExploreSelected();
    void Renamed(QTreeWidgetItem* node);
    bool MayEdit(const QModelIndex& index);
    QPoint NavigatorPoint(const QPointF& treePoint) const;

    QTreeWidget* m_treeView;
    std::shared_ptr<TNaxDirectoryContentViewerOperationsImp> m_operations;
    QTimer m_exploreDelay;
    QTreeWidgetItem* m_pressedNode = nullptr;
    bool m_rebuilding = false;
    TNaxStartDragEvent m_onStartDrag;
    TNaxEndDragEvent m_onEndDrag;
    TNaxDragOverEvent m_onDragOver;
};
