#pragma once

#include <QMainWindow>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TNAX_MetaController;
class TNaxMetaData_TableCategory;

// The program's main window for now: who is logged on to which database, and the tables of
// the application by category with their icons. Activating a table asks the meta controller to
// browse it. Without an active meta controller the list stays empty.
class TFormPlainMain final : public QMainWindow {
    Q_OBJECT
public:
    // logon: "user@database" of the main session.
    TFormPlainMain(TNAX_MetaController& metaController, const QString& logon, QWidget* parent = nullptr);

    QTreeWidget* TableTree = nullptr;
    QLabel* LogonPanel = nullptr;

private:
    void AddCategories(const TNaxMetaData_TableCategory& parent, QTreeWidgetItem* parentItem);
    void TableTreeItemActivated(QTreeWidgetItem* item);

    TNAX_MetaController& m_metaController;
};
