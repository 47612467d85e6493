#pragma once

#include <QStringList>
#include <QTreeWidgetItem>

class TNaxInspector;

// One row of the inspector: either a category, which folds the rows under it, or a value row
// with a caption and a value that the user edits in place. Users that need rows of their own
// kind (a row that knows what it searches, a list loaded on first need) derive from it; the
// inspector owns every row it holds.
class TNaxInspectorRow : public QTreeWidgetItem {
public:
    // The item type that tells the inspector's rows from other items.
    static constexpr int RowType = QTreeWidgetItem::UserType + 0x4e49;
    enum Column { CaptionColumn = 0, ValueColumn = 1 };

    // How the value is edited: free text, text with a list to pick from, or only a choice
    // from the list (the value can still be deleted).
    enum class Editor { Text, Pick, List };
    // The case that the editor gives the letters while the user types.
    enum class CharCase { Normal, Upper, Lower };

    explicit TNaxInspectorRow(Editor editor = Editor::Text);

    // nullptr until the row is added to an inspector.
    TNaxInspector* inspector() const;
    TNaxInspectorRow* parentRow() const;
    QList<TNaxInspectorRow*> childRows() const;

    Editor editor() const { return m_editor; }
    // Takes effect when the row is next edited: a row whose list cannot be had is edited as text.
    void setEditor(Editor editor) { m_editor = editor; }

    // A category has a caption but no value; it spans the row and folds its children.
    bool isCategory() const { return m_category; }
    void setCategory(bool category);

    QString caption() const { return text(CaptionColumn); }
    void setCaption(const QString& caption) { setText(CaptionColumn, caption); }

    QString value() const { return text(ValueColumn); }
    void setValue(const QString& value) { setText(ValueColumn, value); }

    CharCase charCase() const { return m_charCase; }
    void setCharCase(CharCase charCase) { m_charCase = charCase; }

    // Shown as the tool tip of the row; an empty hint shows none.
    QString hint() const { return toolTip(CaptionColumn); }
    void setHint(const QString& hint);

    // The texts offered by a pick or list editor, in order.
    const QStringList& pickItems() const { return m_pickItems; }
    void setPickItems(const QStringList& items) { m_pickItems = items; }

    // Runs when the in-place editor is prepared, before it takes the pick items: a row
    // whose list must be there to show or choose a value loads it here.
    virtual void prepareEditor() {}
    // Runs when the user opens the editor's list, before it shows the pick items: a row
    // whose list is needed only for choosing loads it here.
    virtual void prepareDropDown() {}

    QVariant data(int column, int role) const override;

private:
    Editor m_editor;
    bool m_category = false;
    CharCase m_charCase = CharCase::Normal;
    QStringList m_pickItems;
};

// The inspector's row of an item, or nullptr when the item is none of its rows.
TNaxInspectorRow* NaxInspectorRowOf(QTreeWidgetItem* item);
