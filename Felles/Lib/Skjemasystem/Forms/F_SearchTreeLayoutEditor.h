#pragma once

#include <QWidget>
#include <memory>
#include <utility>

class INAXMetaData;
class INaxDBServices;
class INaxTableNode;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TNaxInspector;
class TNaxInspectorRow;
class TNaxMetaData_Table;
class TNaxQueryInspector;
class TOracleDataSet;
class TOracleNavigator;

// "Søketrelayout": the stored search layouts of one table, and a designer that builds one.
// The left inspector shows every field of the table's full search tree; the user drags
// fields to the right inspector, groups them, and writes the result as XML into the current
// layout row, which the navigator posts. The rows are kept on a session of the editor's own
// and each post and delete is committed there, so storing a layout never commits what the
// rest of the program has pending.
class TfrmSearchTreeLayoutEditor final : public QWidget {
    Q_OBJECT
public:
    // Freed when closed.
    explicit TfrmSearchTreeLayoutEditor(QWidget* parent = nullptr);
    ~TfrmSearchTreeLayoutEditor() override;

    // Builds the full search tree of the table and opens its layouts.
    void SetupFor(const std::shared_ptr<INAXMetaData>& metaData, TNaxMetaData_Table* table);
    // The metadata's services (the layouts are kept on a clone of them).
    std::shared_ptr<INaxDBServices> GetDBServices() const;

    // "LoadFromXML": the current layout row's XML becomes the destination; a text the layout
    // reader refuses raises its error and leaves the destination as it was.
    void LoadFromXML();
    // "WriteAsXML": the destination becomes the XML of the current layout row, not yet posted.
    void WriteAsXML();
    // The group buttons: each asks for the name in an input box. A new group, at the top
    // level or under the destination's focused row; renaming the focused row. Without a
    // focused row the last two raise "No node currently selected".
    void AddTopLevelNode();
    void AddSubGroupNode();
    void RenameNode();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateComponents();
    void OpenLayouts();
    void CurrentLayoutChanged();
    QString CurrentLayoutText() const;
    // The input boxes of the group buttons; false when the user cancels.
    bool AskName(const QString& title, const QString& prompt, QString& name);
    // A new group, captioned with the name the user gives, at the top level without a parent.
    void AddGroupUnder(TNaxInspectorRow* parent);
    TNaxInspectorRow& FocusedDestinationRow() const;
    void ShowSQL(TNaxQueryInspector& binding);
    bool DropPanelEvent(QEvent* event);

    std::shared_ptr<INAXMetaData> m_metaData;
    TNaxMetaData_Table* m_table = nullptr;
    std::shared_ptr<INaxTableNode> m_rootNode;
    std::shared_ptr<INaxDBServices> m_layoutServices;
    std::unique_ptr<TOracleDataSet> m_layouts;
    std::unique_ptr<TNaxQueryInspector> m_sourceBinding;
    std::unique_ptr<TNaxQueryInspector> m_destBinding;
    bool m_writingLayout = false;
    // The layout row the destination shows: its row and whether it is a new one.
    std::pair<int, bool> m_shownLayout{-2, false};

    QTableView* dxDBGrid1 = nullptr;
    TOracleNavigator* DBNavigator1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    TNaxInspector* dxSourceInspector = nullptr;
    TNaxInspector* dxDestInspector = nullptr;
    QPushButton* btnAddTopLevelNode = nullptr;
    QPushButton* btnAddSubGroupNode = nullptr;
    QPushButton* btnRenameNode = nullptr;
    QPushButton* btnWriteAsXML = nullptr;
    QPushButton* btnLoadFromXML = nullptr;
    QPushButton* btnVisSQL1 = nullptr;
    QPushButton* btnVisSQL2 = nullptr;
    QLabel* pnlAddRootLevelField = nullptr;
};
