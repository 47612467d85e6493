/*
 * Checks field layouts and their stored rows against the query-tree tables of the shared test
 * database. A layout is given a numbered tree of TA from Layout, and fields are put onto nodes of
 * it through AddField. SaveToXML writes the used part of the tree with the fields, and LoadFromXML
 * maps saved nodes back onto the layout's own tree by their path and replaces its fields. The
 * manager tests write and read skjema__felt_oppsett rows through the fixture's connection and
 * compare them with what a superuser connection sees on the server. The last test reads every
 * stored layout of the demo model back onto full trees of its tables.
 */
#include "NAX_FieldLayoutManager.h"
#include "NAX_FieldLayouts.h"
#include "NAX_MetaDataField.h"
#include "NaxQueryTreeTest.h"

using NaxTest::RaisesWith;

namespace {

// Each test gets a fresh tree from Layout, so the node ids 1 to 8 are the same in every test.
class FieldLayoutTest : public NaxTest::QueryTreeTest {
protected:
    // A layout over a new tree of TA: 1 TA, 2 TB (A_B), 3 TB (A_B2), 4 TA (A_FORELDER) with
    // 5 TB (A_B), 6 TB (A_B2) and 7 TC, 8 TC.
    static std::shared_ptr<TNaxMetaData_FieldLayout> Layout()
    {
        auto layout = TNaxMetaData_FieldLayout::Create(metaData);
        // Setting the root is what gives LoadFromXML a tree to map saved nodes onto.
        layout->SetRootNode(Tree("TA", 5));
        return layout;
    }

    // Flattens the tree from the root with AddRecursive and scans it for the node with that
    // number, giving nullptr when no node has it.
    static std::shared_ptr<INaxTableNode> Node(const INaxMetaData_FieldLayout& layout, int id)
    {
        TNaxTableNodes nodes;
        nodes.AddRecursive(layout.GetRootNode());
        for (int i = 0; i < nodes.GetCount(); ++i)
            if (nodes.GetItem(i)->GetID() == id)
                return nodes.GetItem(i);
        return nullptr;
    }

    // Appends an item at the end of the layout's list on the numbered node. MustFindFieldByName
    // looks the name up in that node's table, so the field must belong to it, as KODE does on node
    // 2, a TB node. Width 0 and the unset display order are the values left out of the saved text.
    static void AddField(INaxMetaData_FieldLayout& layout, int nodeId, const QString& field, int width = 0,
                         int displayOrder = kNaxUnsetDisplayOrder)
    {
        const auto item = layout.GetFieldsInLayout()->AddNew();
        item->SetNode(Node(layout, nodeId));
        item->SetField(item->GetNode()->GetTable()->MustFindFieldByName(field));
        item->SetWidth(width);
        item->SetDisplayOrder(displayOrder);
    }

    // Node id, field, width and display order of each field.
    static QStringList Fields(const INaxMetaData_FieldLayout& layout)
    {
        // One line per item, in list order, for example "1 NAVN 120 2" for NAVN on the root with
        // width 120 and order 2; tests compare whole lists, so order counts.
        QStringList fields;
        const auto items = layout.GetFieldsInLayout();
        for (int i = 0; i < items->GetCount(); ++i) {
            const auto item = items->GetItem(i);
            fields.append(QStringLiteral("%1 %2 %3 %4")
                              .arg(QString::number(item->GetNode()->GetID()), item->GetField()->GetName(),
                                   QString::number(item->GetWidth()), QString::number(item->GetDisplayOrder())));
        }
        return fields;
    }

    // The exact text SaveToXML writes for the three fields of the first test, CR-LF line ends and
    // three-space indents included. Nodes 3 and 6 to 8 carry no field and are absent, while node 4
    // is kept as the parent of 5.
    static const inline QString kThreeFields = QStringLiteral(
        "<Layout>\r\n"
        "   <Node ID=\"1\" TableID=\"951\">\r\n"
        "      <Node ID=\"2\" TableID=\"952\">\r\n"
        "      </Node>\r\n"
        "      <Node ID=\"4\" TableID=\"951\">\r\n"
        "         <Node ID=\"5\" TableID=\"952\">\r\n"
        "         </Node>\r\n"
        "      </Node>\r\n"
        "   </Node>\r\n"
        "   <Fields>\r\n"
        "      <Field ID=\"951005\" Node=\"1\" Width=\"120\" DisplayOrder=\"2\"/>\r\n"
        "      <Field ID=\"952002\" Node=\"2\"/>\r\n"
        "      <Field ID=\"952001\" Node=\"5\" Width=\"80\"/>\r\n"
        "   </Fields>\r\n"
        "</Layout>");
};

} // namespace

// Only the nodes the fields are reached through, and their ancestors, are written.
TEST_F(FieldLayoutTest, TheLayoutXmlCarriesTheUsedPartOfTheTreeAndTheFields)
{
    const auto layout = Layout();
    AddField(*layout, 1, "NAVN", 120, 2);
    AddField(*layout, 2, "KODE");
    AddField(*layout, 5, "ID", 80);
    // Byte-for-byte comparison: Width and DisplayOrder attributes appear only where they were set,
    // that is 120 and 2 on NAVN and 80 on ID.
    EXPECT_EQ(layout->SaveToXML(), kThreeFields);

}

// A layout saved without fields keeps its root node, so that it can be opened again.
TEST_F(FieldLayoutTest, ALayoutWithoutFieldsReadsBackEmpty)
{
    const auto empty = Layout();
    const QString text = empty->SaveToXML();
    // Even with no fields, the root node is written and an empty Fields element closes the text.
    EXPECT_TRUE(text.startsWith("<Layout>\r\n   <Node ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("<Fields>\r\n   </Fields>\r\n</Layout>")) << text.toStdString();

    const auto reloaded = Layout();
    // A field added before loading shows that loading the empty text clears fields already there
    // instead of appending to them.
    AddField(*reloaded, 1, "NAVN");
    reloaded->LoadFromXML(text);
    EXPECT_EQ(Fields(*reloaded), QStringList());
}

// The text reads back onto another tree of the same table: each saved node maps to the node
// with the same path there, and each field keeps its width and display order.
TEST_F(FieldLayoutTest, TheLayoutXmlReadsBackWithWidthsAndDisplayOrders)
{
    const auto layout = Layout();
    layout->LoadFromXML(kThreeFields);
    // Missing attributes read as width 0 and display order 1000000000, and saving leaves that
    // order out again, which is why the text comes back unchanged below.
    EXPECT_EQ(Fields(*layout), QStringList({"1 NAVN 120 2", "2 KODE 0 1000000000", "5 ID 80 1000000000"}));
    // The third field is bound to this tree's own node numbered 5.
    EXPECT_EQ(layout->GetFieldsInLayout()->GetItem(2)->GetNode(), Node(*layout, 5));
    EXPECT_EQ(layout->SaveToXML(), kThreeFields);

    // Loading replaces the fields.
    layout->LoadFromXML(kThreeFields);
    // Three, not six: the second load discards the fields of the first.
    EXPECT_EQ(layout->GetFieldsInLayout()->GetCount(), 3);
}

// Saved node ids mean something only inside their text; sibling elements of one table both
// map to the first child of that table.
TEST_F(FieldLayoutTest, SavedNodeIdsMapByTheirPathInTheText)
{
    const auto layout = Layout();
    // Saved ids 40, 7, 9, 3 and 1 are renumbered by path. 40 is the root (1); 7 and 9 are both TB
    // under it and both land on its first TB child, 2; 3 is the TA under it (4); and 1 is the TC
    // under that, node 7. The fields follow in text order, giving the lines below.
    layout->LoadFromXML("<Layout><Node ID=\"40\" TableID=\"951\"><Node ID=\"7\" TableID=\"952\"/>"
                        "<Node ID=\"9\" TableID=\"952\"/><Node ID=\"3\" TableID=\"951\"><Node ID=\"1\" TableID=\"953\"/>"
                        "</Node></Node><Fields><Field ID=\"952001\" Node=\"7\"/><Field ID=\"952002\" Node=\"9\"/>"
                        "<Field ID=\"953001\" Node=\"1\"/><Field ID=\"951001\" Node=\"40\"/></Fields></Layout>");
    EXPECT_EQ(Fields(*layout),
              QStringList({"2 ID 0 1000000000", "2 KODE 0 1000000000", "7 ID 0 1000000000", "1 ID 0 1000000000"}));
}

// A text that cannot be read raises the layout's own error and keeps the fields read until
// then; a field whose node or field is gone is left out.
TEST_F(FieldLayoutTest, ADamagedLayoutTextIsRefusedWithItsReason)
{
    const QString tree = "<Node ID=\"1\" TableID=\"951\"/>";
    const QString good = "<Field ID=\"951001\" Node=\"1\"/>";
    // Each case gives a text, a part of the message it must raise, and how many fields the layout
    // holds afterwards. A count of 1 after an error means the good field read before the bad one
    // is kept.
    const struct {
        QString text;
        QString error; // empty: loads
        int fields;
    } cases[] = {
        {"", "XML layout mangler hovedelement.", 0},
        {"<Layout><Node ID=\"1\" TableID=\"951\"/><Fields><Field ID=\"951001\" Node=\"1\"/>",
         "XML layout kan ikke leses: ", 0},
        {"<Layout><Fields/></Layout>", "Manglet Rotnode element", 0},
        {"<Layout><Node TableID=\"951\"/></Layout>", "Node element må ha ID", 0},
        {"<Layout><Node ID=\"-3\" TableID=\"951\"/></Layout>", "XML layout: Intern feil: \r\n\r\nUgyldig ID -3 i <Node> element", 0},
        {"<Query>" + tree + "</Query>", "XML layout har hovedelementet <Query>, ventet <Layout>.", 0},
        {"<Layout>" + tree + "<Fields>" + QString("<Field ID=\"951001\" Node=\"1\"/>").repeated(20000) + "</Fields></Layout>",
         "XML layout har flere enn 10000 elementer.", 0},
        {"<Layout>" + QString("<Node ID=\"1\" TableID=\"951\">").repeated(10000) + QString("</Node>").repeated(10000)
             + "</Layout>",
         "XML layout er nøstet dypere enn 200 nivåer.", 0},
        {"<Layout><Node ID=\"én\" TableID=\"951\"/></Layout>", "'én' er ikke et gyldig heltall", 0},
        {"<Layout><Node ID=\"1\" TableID=\"951\"><Fields/></Node></Layout>", "Forventet <Node> element.", 0},
        {"<Layout><Node ID=\"1\" TableID=\"951\"><Node ID=\"2\"/></Node></Layout>", "Manglende TableID attribute i <Node>", 0},
        {"<Layout><Node ID=\"1\" TableID=\"951\"><Node ID=\"2\" TableID=\"999\"/></Node></Layout>",
         "Tabell med ID: 999 finnes ikke lenger. (Innlesing av XML Layout)", 0},
        {"<Layout><Node ID=\"1\" TableID=\"951\"><Node ID=\"2\" TableID=\"954\"/></Node></Layout>",
         "Problemer under XML Layout innlesing. Fant ikke metaTabell: TD i NextNodes til gjeldende tabellnode, som er: TST.TA", 0},
        {"<Layout>" + tree + "<Fields>" + good + "<Field ID=\"951005\"/></Fields></Layout>", "Manglende Node for <Field> element", 1},
        {"<Layout>" + tree + "<Fields>" + good + "<Field Node=\"1\"/></Fields></Layout>", "Manglende ID for <Field> element", 1},
        {"<Layout>" + tree + "<Fields><Field ID=\"951001\" Node=\"1\" Width=\"bred\"/></Fields></Layout>",
         "'bred' er ikke et gyldig heltall (attributtet Width i <Field>)", 0},
        {"<Layout>" + tree + "<Fields><Field ID=\"951001\" Node=\"8\"/><Field ID=\"951001\" Node=\"-8\"/><Field ID=\"123\" Node=\"1\"/>" + good
             + "</Fields></Layout>",
         "", 1},
    };
    // In the last case, node 8 is not in the saved tree, node -8 is not either, and field 123 does
    // not exist. These three are dropped without an error, and only the good field remains.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // A fresh layout per case, so fields from one case never count in the next.
        const auto layout = Layout();
        // An empty expected error means the text must load without throwing.
        if (c.error.isEmpty())
            layout->LoadFromXML(c.text);
        else
            EXPECT_THAT([&] { layout->LoadFromXML(c.text); }, RaisesWith(c.error));
        EXPECT_EQ(layout->GetFieldsInLayout()->GetCount(), c.fields);
    }
}

TEST_F(FieldLayoutTest, TheSortingTextGivesTheSortMode)
{
    // Only the exact texts .NONE. and .PK. are special, compared with case. An empty sorting means
    // no sort, and any other text, the lower-case forms included, is taken as a field to sort by.
    const struct {
        const char* sorting;
        TNaxSortMode mode;
    } cases[] = {
        {"", kNaxSortNone},         {".NONE.", kNaxSortNone},  {".PK.", kNaxSortPrimaryKey},
        {".pk.", kNaxSortField},    {".none.", kNaxSortField}, {"Navn", kNaxSortField},
    };
    // One layout for all cases; each SetSorting replaces the mode left by the case before.
    const auto layout = Layout();
    for (const auto& c : cases) {
        layout->SetSorting(c.sorting);
        EXPECT_EQ(layout->GetSortMode(), c.mode) << c.sorting;
    }
}

// Equal display orders go by the fields' NAVN compared with case: KODE before beskrivelse.
TEST_F(FieldLayoutTest, FieldsSortByDisplayOrderThenByNameWithUpperCaseFirst)
{
    const auto layout = Layout();
    AddField(*layout, 2, "beskrivelse", 0, 5);
    AddField(*layout, 1, "NAVN", 0, 2);
    AddField(*layout, 2, "KODE", 0, 5);
    AddField(*layout, 1, "ID", 0, 1);
    // Cloned before sorting, so the clone keeps insertion order: beskrivelse at 0, NAVN at 1, KODE
    // at 2 and ID at 3.
    const auto clone = layout->GetFieldsInLayout()->Clone();
    layout->GetFieldsInLayout()->SortByDisplayOrder();
    EXPECT_EQ(Fields(*layout), QStringList({"1 ID 0 1", "1 NAVN 0 2", "2 KODE 0 5", "2 beskrivelse 0 5"}));
    EXPECT_EQ(clone->GetItem(0)->GetField()->GetName(), "beskrivelse") << "the clone is a copy";
    // The clone still points to the same layout object.
    EXPECT_EQ(clone->GetFieldLayout(), layout);
    // IndexOf matches node and field together, and KODE on node 2 is at insertion index 2 in the
    // clone.
    EXPECT_EQ(clone->IndexOf(Node(*layout, 2).get(), Table("TB")->FindFieldByName("KODE")), 2);
    EXPECT_TRUE(clone->ContainsField(Node(*layout, 1).get(), 951001));
    // Field 951001, TA's ID, was added on node 1 only, so the same field on node 4, also a TA
    // node, is not found.
    EXPECT_FALSE(clone->ContainsField(Node(*layout, 4).get(), 951001));
}

namespace {

// Each test gets a manager over the fixture's connection; what it writes is checked on a separate
// superuser connection through Server.
class FieldLayoutManagerTest : public NaxTest::QueryTreeTest {
protected:
    // The row as navn|tabell_id|vis_alle|sortering|content, with '-' for a NULL show-all or
    // sorting and nothing for NULL content. An id without a row reads as an empty string.
    static QString StoredRow(int id)
    {
        return Server(QStringLiteral("SELECT navn || '|' || tabell_id || '|' || coalesce(vis_alle, '-') || '|' || "
                                     "coalesce(sortering, '-') || '|' || coalesce(felt_oppsett_innhold, '') FROM "
                                     "nax_metadata.skjema__felt_oppsett WHERE felt_oppsett_id = %1")
                          .arg(id));
    }

    TNaxMetaData_OracleFieldLayoutManager manager{connection};
};

} // namespace

// A new layout is stored whole at once, sorting and show-all included; saving it again
// updates the row.
TEST_F(FieldLayoutManagerTest, SavingInsertsWithTheSequenceAndThenUpdates)
{
    TNaxMetaData_FieldLayoutInfo info;
    info.TableID = 951;
    // The quote in the name must come back unchanged in the stored row.
    info.Name = "Kurators 'utvalg'";
    info.LayoutXML = "<Layout/>";
    info.ShowAll = false;
    info.Sorting = "Navn";
    manager.SaveLayout(info);
    // A layout saved without an id is given the sequence's latest value.
    EXPECT_EQ(QString::number(info.ID), Server("SELECT last_value FROM nax_metadata.skjema__felt_oppsett_seq"));
    // ShowAll false is stored as 0.
    EXPECT_EQ(StoredRow(info.ID), "Kurators 'utvalg'|951|0|Navn|<Layout/>");
    EXPECT_FALSE(connection->GetSessionComponent()->InTransaction()) << "written on a clone";

    const TNaxMetaData_FieldLayoutInfo loaded = manager.LoadLayout(info.ID);
    EXPECT_EQ(loaded.Name, info.Name);
    EXPECT_EQ(loaded.TableID, 951);
    EXPECT_EQ(loaded.LayoutXML, info.LayoutXML);
    EXPECT_FALSE(loaded.ShowAll);
    EXPECT_EQ(loaded.Sorting, "Navn");

    // An empty sorting is stored as NULL, which reads as the primary key.
    const int id = info.ID;
    info.Name = "Utvalg";
    info.ShowAll = true;
    info.Sorting = "";
    // The second save keeps the id and updates the row; the count query below shows that no second
    // row was inserted.
    manager.SaveLayout(info);
    EXPECT_EQ(info.ID, id);
    EXPECT_EQ(StoredRow(id), "Utvalg|951|1|-|<Layout/>");
    // The NULL sorting reads back as .PK.
    EXPECT_EQ(manager.LoadLayout(id).Sorting, ".PK.");
    EXPECT_EQ(Server(QStringLiteral("SELECT count(*) FROM nax_metadata.skjema__felt_oppsett WHERE felt_oppsett_id = %1").arg(id)),
              "1");
}

TEST_F(FieldLayoutManagerTest, ALayoutWithAnIdOfItsOwnIsStoredUnderThatId)
{
    TNaxMetaData_FieldLayoutInfo info;
    // An id set beforehand is kept as the row's id.
    info.ID = 777001;
    info.TableID = 952;
    info.Name = "Egen";
    info.Sorting = ".NONE.";
    manager.SaveLayout(info);
    EXPECT_EQ(info.ID, 777001);
    // Without LayoutXML the content column is empty, and a ShowAll left untouched is stored as 0.
    EXPECT_EQ(StoredRow(777001), "Egen|952|0|.NONE.|");

    QStringList names;
    QList<qint64> ids;
    // GetLayoutList fills the names and ids of the table's layouts and returns how many there are;
    // only this one is stored for TB.
    EXPECT_EQ(manager.GetLayoutList(952, names, ids), 1);
    EXPECT_EQ(names, QStringList({"Egen"}));
    EXPECT_EQ(ids, QList<qint64>({777001}));
}

TEST_F(FieldLayoutManagerTest, DeletingRemovesTheRowAndAMissingLayoutRaises)
{
    TNaxMetaData_FieldLayoutInfo info;
    info.TableID = 953;
    info.Name = "Kortvarig";
    manager.SaveLayout(info);
    manager.DeleteLayout(info.ID);
    EXPECT_EQ(StoredRow(info.ID), QString());
    // A second delete of the same id finds no row and throws, deleting nothing.
    EXPECT_THAT([&] { manager.DeleteLayout(info.ID); },
                ::testing::ThrowsMessage<Exception>(::testing::StrEq(
                    QStringLiteral("Ble bedt om å slette layout med ID=%1, men ingen slik layout finnes i databasen. "
                                   "Derfor ingenting slettet.")
                        .arg(info.ID)
                        .toStdString())));

    // What a layout without a row reads as.
    const TNaxMetaData_FieldLayoutInfo missing = manager.LoadLayout(info.ID);
    // LoadLayout of a missing id does not throw. It returns the id that was asked for, with table
    // 0, an empty name, ShowAll true and .PK. as sorting.
    EXPECT_EQ(missing.ID, info.ID);
    EXPECT_EQ(missing.TableID, 0);
    EXPECT_EQ(missing.Name, "");
    EXPECT_TRUE(missing.ShowAll);
    EXPECT_EQ(missing.Sorting, ".PK.");
}

// The table's row is shared by every user: the default is committed at once, on a session of
// its own, and the model's session is left without an open transaction.
TEST_F(FieldLayoutManagerTest, ATablesDefaultsAreCommittedAtOnceOnAClone)
{
    TNaxMetaData_Table* table = Table("TD");
    const QString stored = "SELECT default_felt_oppsett_id || '/' || default_soeke_oppsett_id FROM "
                           "nax_metadata.skjema__tabell WHERE tabell_id = 954";
    // Each setter writes the row at once: the test calls no commit, yet the superuser connection
    // already sees 31/32.
    table->SetDefaultFieldLayoutID(31);
    table->SetDefaultSearchSetupID(32);
    EXPECT_EQ(Server(stored), "31/32");
    EXPECT_EQ(table->GetDefaultFieldLayoutID(), 31);
    EXPECT_EQ(table->GetDefaultSearchSetupID(), 32);
    EXPECT_FALSE(connection->GetSessionComponent()->InTransaction());

    // The value the table already has is not sent again.
    Server("UPDATE nax_metadata.skjema__tabell SET default_felt_oppsett_id = 5 WHERE tabell_id = 954");
    // The row was changed behind the model. Setting 31 again, the value the table object still
    // holds, sends nothing, so the server keeps 5.
    table->SetDefaultFieldLayoutID(31);
    EXPECT_EQ(Server(stored), "5/32");
}

// The demo's result grids have layouts: each reads back whole onto the full tree of its
// table, and the default layout of each of these tables is one of its own.
TEST_F(FieldLayoutManagerTest, TheDemoLayoutsReadBackWhole)
{
    // Build(-1) gives the demo model. Each table listed must have at least one stored layout, and
    // its default layout id must be among them.
    const auto demo = Build(-1);
    for (const char* name : {"GJENSTAND", "PERSON", "STED", "HENDELSER", "INNKOMSTER", "SYSTEMSAK", "V_BIBLIOGRAFI",
                             "FOTOARK"}) {
        SCOPED_TRACE(name);
        TNaxMetaData_Table* table = demo->TableByName(name, QString());
        QStringList names;
        QList<qint64> ids;
        ASSERT_GE(manager.GetLayoutList(table->GetTableID(), names, ids), 1);
        EXPECT_TRUE(ids.contains(table->GetDefaultFieldLayoutID()));
        for (const qint64 id : ids) {
            SCOPED_TRACE(id);
            const TNaxMetaData_FieldLayoutInfo info = manager.LoadLayout(int(id));
            const auto layout = TNaxMetaData_FieldLayout::Create(demo);
            const std::shared_ptr<INaxTableNode> root = TNaxTableNode::CreateRoot(table);
            TNaxTableNodes nodes;
            // Each stored layout is read onto a fresh depth-5 tree of its table. The field count
            // must equal the number of Field elements in the text, so no field may be dropped, and
            // saving must give the stored text back unchanged.
            root->BuildTree(nodes, 5);
            layout->SetRootNode(root);
            layout->LoadFromXML(info.LayoutXML);
            EXPECT_EQ(layout->GetFieldsInLayout()->GetCount(), info.LayoutXML.count("<Field "));
            EXPECT_EQ(layout->SaveToXML(), info.LayoutXML);
            // Any sorting other than the two special values must be the display name of one of the
            // table's fields.
            if (info.Sorting != ".PK." && info.Sorting != ".NONE.") {
                bool named = false;
                for (int i = 0; i < table->GetFieldCount(); ++i)
                    named = named || table->GetField(i)->GetDisplayName() == info.Sorting;
                EXPECT_TRUE(named) << info.Sorting.toStdString();
            }
        }
    }
}
