#pragma once

#include <QMainWindow>

class QAction;

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TNAX_MetaController;
class TNaxDirectoryController;
class TNaxDirectoryContentObject;
class TNaxDirectoryExplorer;
class TNaxDirectoryOperation;
class TNaxMetaData_TableCategory;
class TOracleSession;

// The program's main window for now: who is logged on to which database, and the tables of
// the application by category with their icons. Activating a table asks the meta controller to
// browse it. Without an active meta controller the list stays empty. Given the explorer's
// directory controller and the list session, its "Utforsker" button opens the explorer.
class TFormPlainMain final : public QMainWindow {
    Q_OBJECT
public:
    // logon: "user@database" of the main session.
    TFormPlainMain(TNAX_MetaController& metaController, const QString& logon, QWidget* parent = nullptr);
    TFormPlainMain(TNAX_MetaController& metaController, const QString& logon,
                   TNaxDirectoryController& directoryController, TOracleSession* listSession,
                   QWidget* parent = nullptr);

    QTreeWidget* TableTree = nullptr;
    QLabel* LogonPanel = nullptr;
    QAction* ExplorerAction = nullptr;

    // A new explorer window over the database tree; it frees itself when closed.
    TNaxDirectoryExplorer* OpenExplorer();

private:
    void AddCategories(const TNaxMetaData_TableCategory& parent, QTreeWidgetItem* parentItem);
    void TableTreeItemActivated(QTreeWidgetItem* item);
    void ExplorerObjectOperation(TNaxDirectoryExplorer& explorer, TNaxDirectoryContentObject* object,
                                 TNaxDirectoryOperation& operation, bool& handled);

    TNAX_MetaController& m_metaController;
    TNaxDirectoryController* m_directoryController = nullptr;
    TOracleSession* m_listSession = nullptr;
};
