/*
 * Tests TNaxFieldLayoutEditor_DxTreeList, which shows a tree of table nodes and their fields in a
 * three-column QTreeWidget. It loads a field layout into include checks and display orders, and
 * saves checked rows back into the layout. The fixture builds the root node, expands it and then
 * shows it, in that order, before any test loads or saves. Row finds a row by caption path and
 * Rows renders the whole tree as text. AddField and Fields build and read the layout directly, so
 * tests compare editor and layout state side by side.
 */
#include "NAX_Dialogs.h"
#include "NAX_FieldLayoutEditor.h"
#include "NAX_FieldLayouts.h"
#include "NAX_MetaDataField.h"
#include "NAX_TableNodes.h"
#include "NaxException.h"
#include "NaxFormsTest.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

namespace {

// The table id handed to Table() for the root node.
const int kPhotographs = 32;

// The editor over a tree of the photographs expanded one level: the photograph's own
// fields, then the display file (over a key) and the recordings (over an inverse key).
class FieldLayoutEditorTest : public NaxTest::FormsTest {
protected:
    // Column indices 0, 1 and 2, passed to the editor in the order name, include, display order.
    enum { kName, kDisplayOrder, kInclude };

    // BuildTree to depth 1 gives the root's child nodes but not theirs. ShowTableNode must come
    // after it so the rows exist.
    void SetUp() override
    {
        layout->SetRootNode(TNaxTableNode::CreateRoot(Table(kPhotographs)));
        TNaxTableNodes nodes;
        layout->GetRootNode()->BuildTree(nodes, 1);
        editor.ShowTableNode(layout->GetRootNode());
    }

    // The row with that path of captions.
    QTreeWidgetItem* Row(const QStringList& path)
    {
        // Walks down from the invisible root, taking at each level the first child whose caption
        // matches. A missing step fails the check and leaves the result null.
        QTreeWidgetItem* row = tree.invisibleRootItem();
        for (const QString& caption : path) {
            QTreeWidgetItem* parent = row;
            row = nullptr;
            for (int index = 0; index < parent->childCount() && !row; ++index)
                if (parent->child(index)->text(kName) == caption)
                    row = parent->child(index);
            EXPECT_TRUE(row) << path.join('/').toStdString();
        }
        return row;
    }

    // Every row as its caption indented by its depth, with the include value (1, 0 or
    // blank for a mixed group) and the display order.
    QStringList Rows(bool withValues) const
    {
        QStringList rows;
        // Held in a std::function so the lambda can call itself for each child.
        const std::function<void(QTreeWidgetItem*, int)> add = [&](QTreeWidgetItem* item, int depth) {
            QString row = item->text(kName);
            if (withValues) {
                const std::optional<bool> include = editor.GetIncludeInResult(*item);
                // An include of std::nullopt, a mixed group, prints as a blank between the
                // brackets.
                row += QStringLiteral(" [%1] %2").arg(include ? (*include ? "1" : "0") : " ", item->text(kDisplayOrder));
            }
            // Trimmed before indenting, so an empty display order leaves no trailing space while
            // the indent survives: "Frimerkebilde [0] " becomes "Frimerkebilde [0]".
            rows << QString(depth * 2, ' ') + row.trimmed();
            for (int index = 0; index < item->childCount(); ++index)
                add(item->child(index), depth + 1);
        };
        for (int index = 0; index < tree.topLevelItemCount(); ++index)
            add(tree.topLevelItem(index), 0);
        return rows;
    }

    // Appends a layout item for the field on the given node. Without an order, the item keeps
    // kNaxUnsetDisplayOrder.
    void AddField(const std::shared_ptr<INaxTableNode>& node, const QString& field, int displayOrder = kNaxUnsetDisplayOrder)
    {
        const auto item = layout->GetFieldsInLayout()->AddNew();
        item->SetNode(node);
        item->SetField(node->GetTable()->MustFindFieldByName(field));
        item->SetDisplayOrder(displayOrder);
    }

    // Node id, field name and display order of each field of the layout.
    QStringList Fields() const
    {
        // Each line reads "node field order", for example "1 SIDENR 1".
        QStringList fields;
        const auto items = layout->GetFieldsInLayout();
        for (int i = 0; i < items->GetCount(); ++i)
            fields << QStringLiteral("%1 %2 %3")
                          .arg(QString::number(items->GetItem(i)->GetNode()->GetID()), items->GetItem(i)->GetField()->GetName(),
                               QString::number(items->GetItem(i)->GetDisplayOrder()));
        return fields;
    }

    std::shared_ptr<INaxTableNode> Root() const { return layout->GetRootNode(); }
    // Child(0) is the display file and Child(1) the recordings, in the order BuildTree made them.
    std::shared_ptr<INaxTableNode> Child(int index) const { return Root()->GetChildren()->GetItem(index); }

    // Sets three columns in its constructor. Members are built in declaration order, so tree
    // exists before editor takes its address, and layout is built from the base's metaData.
    struct TThreeColumnTree : QTreeWidget {
        TThreeColumnTree() { setColumnCount(3); }
    } tree;
    std::shared_ptr<TNaxMetaData_FieldLayout> layout = TNaxMetaData_FieldLayout::Create(metaData);
    TNaxFieldLayoutEditor_DxTreeList editor{&tree, kName, kInclude, kDisplayOrder};
};

} // namespace

// The key to the display file stands for its field FREMVISNINGS_MEDIAFIL_ID, the inverse key
// from the recordings for their MEDIAGRUPPE_ENHETS_ID, the key of a media file for its
// MEDIA_OBJEKT_ID; the node of the recordings, whose key has no display name, takes its
// table's.
TEST_F(FieldLayoutEditorTest, TheTreeHasTheNodesFieldsAndChildNodesButNoFieldsThatHoldAKey)
{
    // Key-holding fields have no rows. The display file and the recordings appear as node rows
    // with their fields indented one level.
    EXPECT_EQ(Rows(false), QStringList({"Tittel",
                                        "Frimerkebilde",
                                        "Fotografi-ID",
                                        "Filmnr./negativnr.",
                                        "Sidenr",
                                        "Visningsfil",
                                        "  Filnavn",
                                        "  Bilde",
                                        "  Mediafil-ID",
                                        "  Innholdstype",
                                        "  Høyde",
                                        "  Bredde",
                                        "  Størrelse",
                                        "  Filformat",
                                        "  Mediatype",
                                        "Opptak",
                                        "  Opptaks-ID",
                                        "  Opptaksdato",
                                        "  Opptaksenhet",
                                        "  Enhetsinnstillinger",
                                        "  Programvare"}));
}

TEST_F(FieldLayoutEditorTest, LoadingChecksTheLayoutsFieldsAndShowsMixedGroupsAsUndetermined)
{
    const auto displayFile = Child(0);
    const auto recordings = Child(1);
    AddField(Root(), "TITTEL", 2);
    AddField(Root(), "SIDENR");
    AddField(displayFile, "FILNAVN", 1);
    for (const char* field : {"OPPTAKS_ID", "OPPTAKSDATO", "OPPTAKSENHET", "ENHETSINNSTILLINGER", "PROGRAMVARE"})
        AddField(recordings, field);
    // The same field through another node is another field.
    AddField(Root(), "FILMNR_NEGATIVNR");
    // Moves the last item to the display file node. The display file has no row for that field, so
    // the root's Filmnr. row stays unchecked.
    layout->GetFieldsInLayout()->GetItem(layout->GetFieldsInLayout()->GetCount() - 1)->SetNode(displayFile);

    editor.LoadLayout(*layout);

    // Visningsfil is blank because only Filnavn among its fields is checked, while Opptak shows 1
    // because all five of its fields are. Orders show only where one was set.
    EXPECT_EQ(Rows(true), QStringList({"Tittel [1] 2",
                                       "Frimerkebilde [0]",
                                       "Fotografi-ID [0]",
                                       "Filmnr./negativnr. [0]",
                                       "Sidenr [1]",
                                       "Visningsfil [ ]",
                                       "  Filnavn [1] 1",
                                       "  Bilde [0]",
                                       "  Mediafil-ID [0]",
                                       "  Innholdstype [0]",
                                       "  Høyde [0]",
                                       "  Bredde [0]",
                                       "  Størrelse [0]",
                                       "  Filformat [0]",
                                       "  Mediatype [0]",
                                       "Opptak [1]",
                                       "  Opptaks-ID [1]",
                                       "  Opptaksdato [1]",
                                       "  Opptaksenhet [1]",
                                       "  Enhetsinnstillinger [1]",
                                       "  Programvare [1]"}));

    // Loading another layout clears what the last one checked.
    layout->GetFieldsInLayout()->Clear();
    // After clearing, no row stays checked or mixed, so loading resets every check first.
    editor.LoadLayout(*layout);
    EXPECT_FALSE(Rows(true).join('\n').contains("[1]"));
    EXPECT_FALSE(Rows(true).join('\n').contains("[ ]"));
}

TEST_F(FieldLayoutEditorTest, SavingWritesTheCheckedFieldsInTreeOrderWithTheirDisplayOrders)
{
    // A field already in the layout keeps its order 3 through the load and the save.
    AddField(Child(1), "OPPTAKSDATO", 3);
    editor.LoadLayout(*layout);
    Row({"Sidenr"})->setCheckState(kInclude, Qt::Checked);
    // Spaces around the number are trimmed, and it loads back as "1".
    Row({"Sidenr"})->setText(kDisplayOrder, " 1 ");
    Row({"Visningsfil", "Bilde"})->setCheckState(kInclude, Qt::Checked);
    // This row has an order but no check, so saving leaves it out.
    Row({"Visningsfil", "Filnavn"})->setText(kDisplayOrder, "4"); // not checked: not saved

    editor.SaveLayout(*layout);

    const QString recordings = QString::number(Child(1)->GetID());
    // Items come in tree order (root, display file, recordings), not in the order they were
    // checked; the root node's id is 1 here.
    EXPECT_EQ(Fields(), QStringList({"1 SIDENR 1", QString::number(Child(0)->GetID()) + " BILDE 1000000000",
                                     recordings + " OPPTAKSDATO 3"}));
    // What was saved loads back as it was.
    editor.LoadLayout(*layout);
    EXPECT_EQ(Row({"Sidenr"})->text(kDisplayOrder), "1");
    EXPECT_EQ(editor.GetIncludeInResult(*Row({"Visningsfil", "Bilde"})), true);
    EXPECT_EQ(editor.GetIncludeInResult(*Row({"Visningsfil", "Filnavn"})), false);

    // Checking a table's row checks all its rows.
    Row({"Opptak"})->setCheckState(kInclude, Qt::Checked);
    editor.SaveLayout(*layout);
    // Sidenr and Bilde plus the five recordings fields. OPPTAKSDATO was already among them and
    // appears only once.
    EXPECT_EQ(layout->GetFieldsInLayout()->GetCount(), 2 + 5);

    // Nothing checked: a layout without fields.
    for (int index = 0; index < tree.topLevelItemCount(); ++index)
        tree.topLevelItem(index)->setCheckState(kInclude, Qt::Unchecked);
    // Unchecking each top-level row also clears the rows under table rows, so saving gives zero
    // fields.
    editor.SaveLayout(*layout);
    EXPECT_EQ(layout->GetFieldsInLayout()->GetCount(), 0);
}

TEST_F(FieldLayoutEditorTest, ABlankDisplayOrderIsNoneAndOneThatIsNoWholeNumberRaises)
{
    QTreeWidgetItem* row = Row({"Tittel"});
    row->setCheckState(kInclude, Qt::Checked);
    // Empty and all-space text both read as unset rather than failing.
    for (const char* blank : {"", "   "}) {
        row->setText(kDisplayOrder, blank);
        EXPECT_EQ(editor.GetDisplayOrder(*row), kNaxUnsetDisplayOrder);
    }
    row->setText(kDisplayOrder, "2b");
    // The bad text is only rejected when a checked row is saved, and the message quotes the text.
    EXPECT_THAT([&] { editor.SaveLayout(*layout); }, ThrowsMessage<Exception>(HasSubstr("'2b' is not a valid integer value")));
}

TEST_F(FieldLayoutEditorTest, OnlyTheDisplayOrderIsTypedIn)
{
    tree.show();
    // Counts the line editors open in the viewport: the name and include columns open none, the
    // display order column opens one.
    const auto editors = [&] { return tree.viewport()->findChildren<QLineEdit*>().size(); };
    tree.editItem(Row({"Tittel"}), kName);
    tree.editItem(Row({"Tittel"}), kInclude);
    EXPECT_EQ(editors(), 0);
    tree.editItem(Row({"Tittel"}), kDisplayOrder);
    EXPECT_EQ(editors(), 1);
}

// The user's toggle of a table's row that holds another table's row: the message comes
// first, then the rows under it follow and the rows above it show what their rows show.
TEST_F(FieldLayoutEditorTest, TogglingATablesRowTellsTheUserFirstThenSetsItsRowsAndGreysItsParent)
{
    // Cleared and rebuilt to depth 2, so that some child node has child nodes of its own, which
    // the toggle needs.
    tree.clear();
    layout->SetRootNode(TNaxTableNode::CreateRoot(Table(kPhotographs)));
    TNaxTableNodes nodes;
    layout->GetRootNode()->BuildTree(nodes, 2);
    editor.ShowTableNode(layout->GetRootNode());
    tree.show();
    QTreeWidgetItem* parent = nullptr;
    QTreeWidgetItem* nested = nullptr;
    // Finds the first child of a top-level row that itself has children; parent keeps that
    // top-level row.
    for (int index = 0; index < tree.topLevelItemCount() && !nested; ++index)
        for (int child = 0; child < tree.topLevelItem(index)->childCount() && !nested; ++child)
            if (tree.topLevelItem(index)->child(child)->childCount() > 0) {
                parent = tree.topLevelItem(index);
                nested = parent->child(child);
            }
    ASSERT_TRUE(nested);
    // Checking the parent first checks everything under it, so the nested row starts out checked.
    parent->setCheckState(kInclude, Qt::Checked);
    const auto toggle = [&](QTreeWidgetItem* row) {
        tree.setCurrentItem(row, kInclude);
        QTest::keyClick(&tree, Qt::Key_Space);
    };

    QStringList messages;
    std::vector<Qt::CheckState> firstRowWhenAsked;
    // Replaces the dialog with a hook that records the title, the message and the state of
    // nested's first row at that moment, then clicks Button0 to go on. The previous hook is set
    // back at the end.
    const TNaxDialogHook previous = SetNaxDialogHook([&](QDialog& dialog) {
        messages << dialog.windowTitle() + ": " + dialog.findChild<QLabel*>(QStringLiteral("Message"))->text();
        firstRowWhenAsked.push_back(nested->child(0)->checkState(kInclude));
        dialog.findChild<QPushButton*>(QStringLiteral("Button0"))->click();
    });
    toggle(nested);
    EXPECT_THAT(messages, ElementsAre("Marker mange: Denne operasjonen fjerner markering på alle felt under dette hovedfeltet"));
    // The first row was still checked while the message was showing, so the message comes before
    // any row changes.
    EXPECT_THAT(firstRowWhenAsked, ElementsAre(Qt::Checked));
    for (int index = 0; index < nested->childCount(); ++index)
        EXPECT_EQ(editor.GetIncludeInResult(*nested->child(index)), false);
    EXPECT_EQ(editor.GetIncludeInResult(*nested), false);
    // Parent is mixed: nested is unchecked while parent's other rows stay checked.
    EXPECT_EQ(editor.GetIncludeInResult(*parent), std::nullopt);

    toggle(nested);
    EXPECT_EQ(messages.last(), "Marker mange: Denne operasjonen markerer alle felt under dette hovedfeltet");
    // Checking nested again brings parent back to fully checked.
    EXPECT_EQ(editor.GetIncludeInResult(*parent), true);

    // A field's row changes only itself, without a word.
    toggle(nested->child(0));
    // A field row brings no new message, and both nested and parent become mixed.
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(editor.GetIncludeInResult(*nested), std::nullopt);
    EXPECT_EQ(editor.GetIncludeInResult(*parent), std::nullopt);
    SetNaxDialogHook(previous);
}
