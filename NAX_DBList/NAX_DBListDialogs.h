#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class INaxDBList;
class INaxDBListInternal;
class QAction;
class QComboBox;
class QLineEdit;
class QStatusBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TNAX_MetaController;
class TOraclePackage;
class TOracleQuery;
class TOracleSession;

// A row of lister__katalog as the list dialogs show it.
class TNaxDBDirectory {
public:
    // Reads the directory's row and whether the user may change it.
    TNaxDBDirectory(TOracleSession* session, QTreeWidgetItem* node, int dirId);
    ~TNaxDBDirectory();

    int GetDirId() const { return m_dirId; }
    int GetParentId() const { return m_parentId; }
    bool GetWriteable() const { return m_writeable; }
    bool GetExpanded() const { return m_expanded; }
    const QString& GetName() const { return m_name; }
    // Renames on the server, commits, and shows the name in the node.
    void SetName(const QString& value);
    const QString& GetOwner() const { return m_owner; }
    int GetGroupId() const { return m_groupId; }
    int GetProtMode() const { return m_protMode; }
    TOracleSession* GetSession() const { return m_session; }
    QTreeWidgetItem* GetNode() const { return m_node; }
    QTreeWidgetItem* GetParentNode() const;

private:
    TOracleSession* m_session;
    QTreeWidgetItem* m_node;
    int m_dirId;
    int m_parentId = 0;
    bool m_writeable = false;
    bool m_expanded = false;
    QString m_name;
    QString m_owner;
    int m_groupId = 0;
    int m_protMode = 0;
    std::unique_ptr<TOraclePackage> m_package;
};

// The directory that a node of the list dialogs shows; none for a node of a list.
std::shared_ptr<TNaxDBDirectory> NaxDBDirectoryOf(const QTreeWidgetItem* item);

// The window of the list dialogs; it asks its dialog before it closes.
class TNaxDBListDialogWindow final : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    std::function<bool(int result)> CloseQuery;
    void done(int result) override;
};

// Picks a saved list, browsing the list directories like a file dialog browses folders. The
// last directory and the window's place are remembered for every list dialog of the process.
class TNaxDBListOpenDialog : public QObject {
    Q_OBJECT
public:
    // List-type choices that are no table.
    static constexpr int kAllLists = -2;
    static constexpr int kSeparator = -3;
    static constexpr int kKnownListTypes = -4;
    static constexpr int kMultiList = 0;

    explicit TNaxDBListOpenDialog(QObject* owner = nullptr);
    ~TNaxDBListOpenDialog() override;

    bool GetActive() const { return m_active; }
    // Activates only with a connected session and an active meta controller.
    void SetActive(bool value);
    int GetDirId() const { return m_dirId; }
    // Shows the directory with its path, when active.
    void SetDirId(int dirId);
    // The directory that Execute shows first; by default (-1) the one the list dialogs of
    // the process showed last.
    void SetStartDirId(int dirId) { m_startDirId = dirId; }
    TNAX_MetaController* GetMetaController() const { return m_metaController; }
    void SetMetaController(TNAX_MetaController* value);
    TOracleSession* GetSession() const { return m_session; }
    void SetSession(TOracleSession* value);
    QString GetTitle() const;
    void SetTitle(const QString& value);

    // Shows the dialog modally; true when a list was chosen (or made). "Dialogen er ikke
    // aktiv" when it cannot be activated.
    bool Execute();
    std::shared_ptr<INaxDBList> GetList() const { return m_list; }

    virtual void Refresh();
    // Whether the window may close with the result; the messages of a refusal are shown here.
    virtual bool CloseQuery(int result);

    TNaxDBListDialogWindow& Window() const { return *m_window; }
    QComboBox& PathBox() const { return *m_pathBox; }
    QTreeWidget& ListView() const { return *m_listView; }
    QLineEdit& NameEdit() const { return *m_nameEdit; }
    QComboBox& ListTypeBox() const { return *m_listTypeBox; }
    // The list item of that exact name; none when none.
    QTreeWidgetItem* FindListItem(const QString& name) const;
    // "Egenskaper" of the list under the cursor (the list view's popup menu).
    QAction& PropertiesAction() const { return *m_propertiesAction; }
    // Moves the list of the item into the directory of the other (what a drop of the one on
    // the other does) and shows the directory again; false when either is not what it must
    // be or the server refuses the move, which is shown.
    bool MoveList(QTreeWidgetItem* list, QTreeWidgetItem* directory);

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    virtual void BuildListTypes();
    virtual QString BuildListQuery();
    // The open dialog's choices, rebuilt: the known tables' ids are kept for "Kjente listetyper".
    void AddTableChoices(int onlyTableId, bool selectEach);
    int ChosenListType() const;
    void ChooseList(std::shared_ptr<INaxDBList> list) { m_list = std::move(list); }
    void RememberPlace();
    TOraclePackage& Package() const { return *m_package; }

    QString m_knownTableIds;

private:
    void BuildWindow();
    void ItemSelected(QTreeWidgetItem* item);
    void ItemDoubleClicked(QTreeWidgetItem* item);
    void PathChosen(int index);
    void Up();
    void ShowDetails(bool details);
    void ShowListProperties();
    static std::shared_ptr<INaxDBListInternal> ListOf(const QTreeWidgetItem* item);

    bool m_active = false;
    int m_dirId = 0;
    int m_startDirId = -1;
    TNAX_MetaController* m_metaController = nullptr;
    TOracleSession* m_session = nullptr;
    std::shared_ptr<INaxDBList> m_list;
    std::unique_ptr<TOracleQuery> m_query;
    std::unique_ptr<TOraclePackage> m_package;
    QPointer<TNaxDBListDialogWindow> m_window;
    QComboBox* m_pathBox = nullptr;
    QTreeWidget* m_listView = nullptr;
    QAction* m_propertiesAction = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QComboBox* m_listTypeBox = nullptr;
    QToolButton* m_defaultButton = nullptr;
    QStatusBar* m_statusBar = nullptr;
};

// Picks the list to save into, or makes a new one of the chosen type under the typed name in
// the shown directory. The new list is made after a savepoint, which RollbackNewList undoes
// when the caller's saving fails; the caller's own commit keeps it. ExecuteAndSave does both.
class TNaxDBListSaveDialog final : public TNaxDBListOpenDialog {
    Q_OBJECT
public:
    explicit TNaxDBListSaveDialog(QObject* owner = nullptr);

    // 0: any table.
    int GetTableId() const { return m_tableId; }
    // Activates the dialog again with the new choices.
    void SetTableId(int value);
    bool GetAppendAllowed() const { return m_appendAllowed; }
    void SetAppendAllowed(bool value) { m_appendAllowed = value; }
    bool GetMultiListAllowed() const { return m_multiListAllowed; }
    void SetMultiListAllowed(bool value);
    // Whether the last close made a list that is not committed yet.
    bool HasNewList() const { return m_newList; }
    // Undoes the list made by the last close, when there is one.
    void RollbackNewList();
    // Shows the dialog and hands the chosen list to save, which stores into it and commits;
    // false when the dialog was cancelled. A list the dialog made is undone when save fails,
    // so that a failed save leaves no empty list behind.
    bool ExecuteAndSave(const std::function<void(const std::shared_ptr<INaxDBList>& list)>& save);

    bool CloseQuery(int result) override;

protected:
    void BuildListTypes() override;

private:
    void CreateList(const QString& name);

    int m_tableId = 0;
    bool m_appendAllowed = false;
    bool m_multiListAllowed = false;
    bool m_newList = false;
};
