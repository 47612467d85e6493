#pragma once

#include "NAX_ExplorerViewer.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TNaxDirectoryNavigatorComboBox;
class TNaxDirectoryNavigatorTreeView;
class TNaxDirectoryNavigatorUpBtn;

// A filter that the explorer window's type list offers; its creator owns it.
struct TNaxDirectoryFilter {
    TNaxDirectoryFilter(QString caption = {}, TNaxDirectoryFilterEvent onFilter = {})
        : Caption(std::move(caption)), OnFilter(std::move(onFilter)) {}
    virtual ~TNaxDirectoryFilter() = default;
    // A filter of one table's objects takes the table of the window that saves.
    virtual void SetTableId(int) {}
    QString Caption;
    TNaxDirectoryFilterEvent OnFilter;
};

// The parts and behaviour of an explorer window, one bit each.
enum TNaxDirectoryExplorerOption : quint8 {
    eoStatusBar = 1,
    eoToolBar = 2,
    eoTreeView = 4,
    // Explore of a directory moves this window instead of opening a new one.
    eoSingleWindowBrowsing = 8,
    eoMenu = 16,
    // The bottom bar with the name, the type list and the Open and Cancel buttons.
    eoFilterBar = 32,
    eoPathInCaption = 64,
};
using TNaxDirectoryExplorerOptions = quint8;

// The explorer window: the list viewer with the directory tree, the path and the up button,
// a status bar, a menu and the bottom bar of the open and save dialogs. It explores and
// deletes by itself and hands every other operation to its host. It is a window of its own,
// or a sub-window when its owner is a multiple-document area, and is freed when closed.
class TNaxDirectoryExplorer final : public QDialog {
    Q_OBJECT
public:
    explicit TNaxDirectoryExplorer(QWidget* owner = nullptr);

    TNaxDirectoryController* GetDirectoryController() const { return m_viewer->GetDirectoryController(); }
    void SetDirectoryController(TNaxDirectoryController* controller) { m_viewer->SetDirectoryController(controller); }
    TNaxDirectoryObject* GetDirectory() const { return m_viewer->GetDirectory(); }
    void SetDirectory(TNaxDirectoryObject* directory) { m_viewer->SetDirectory(directory); }
    TNaxDirectoryExplorerOptions GetOptions() const { return m_options; }
    void SetOptions(TNaxDirectoryExplorerOptions options);
    const QString& GetExplorerCaption() const { return m_explorerCaption; }
    // Also the window's caption.
    void SetExplorerCaption(const QString& caption);
    void SetMultiSelect(bool value) { m_viewer->SetMultiSelect(value); }
    void SetOnOperation(TNaxOperationEvent handler) { m_onOperation = std::move(handler); }
    void SetOnObjectOperation(TNaxOperationObjectEvent handler) { m_onObjectOperation = std::move(handler); }
    void SetOnBuildObjectOperationList(TBuildObjectOperationListEvent handler);

    // The first filter added becomes the active one.
    void AddFilter(TNaxDirectoryFilter* filter);
    // Raises "Filteret eksisterer ikke" for a filter never added.
    void SetActiveFilter(TNaxDirectoryFilter* filter);
    TNaxDirectoryFilter* GetActiveFilter() const;
    int GetFilterCount() const;
    TNaxDirectoryFilter* GetFilter(int index) const;
    int GetSelectedCount() const { return m_viewer->GetSelectedCount(); }
    TNaxDirectoryContentObject* GetSelected(int index) const { return m_viewer->GetSelected(index); }
    bool SelectObject(TNaxDirectoryContentObject* object) { return m_viewer->SelectObject(object); }
    void RefreshView() { m_viewer->Refresh(); }

    TNaxDirectoryContentListViewer& GetViewer() const { return *m_viewer; }
    TNaxDirectoryNavigatorTreeView& GetTreeNavigator() const { return *m_tree; }
    TNaxDirectoryNavigatorComboBox& GetPathNavigator() const { return *m_path; }
    QLineEdit& GetNameField() const { return *m_nameField; }
    QPushButton& GetOpenButton() const { return *m_openButton; }
    QLabel& GetPathLabel() const { return *m_pathLabel; }

private:
    void BuildTopBar(QWidget& topBar);
    void BuildBottomBar(QWidget& bottomBar);
    QWidget* BuildPanel(const QString& caption, QWidget* content, QLabel*& label);
    void ViewerOperation(QObject* sender, TNaxDirectoryOperation& operation, bool& handled);
    void ViewerDirectoryChanged(QObject* sender);
    void ShowSelectedNames();
    void OpenExplorer(TNaxDirectoryObject* directory);

    TNaxDirectoryContentListViewer* m_viewer;
    TNaxDirectoryNavigatorTreeView* m_tree;
    TNaxDirectoryNavigatorComboBox* m_path;
    TNaxDirectoryNavigatorUpBtn* m_upButton;
    QWidget* m_topBar;
    QStatusBar* m_statusBar;
    QWidget* m_bottomBar;
    QWidget* m_leftPanel;
    QLabel* m_pathLabel = nullptr;
    QLineEdit* m_nameField;
    QPushButton* m_openButton = nullptr;
    QComboBox* m_typeList;
    QMenu* m_explorerMenu;
    QAction* m_toolBarItem;
    QAction* m_statusBarItem;
    TNaxDirectoryExplorerOptions m_options = 0;
    QString m_explorerCaption;
    TNaxOperationEvent m_onOperation;
    TNaxOperationObjectEvent m_onObjectOperation;
};
