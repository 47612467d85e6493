/*
 * Tests search tree layouts, which hold a root node and nested groups of titled node fields. A
 * layout saves to SearchTreeLayout text, with a DataModel of the nodes it uses and a
 * CustomSearchLayout of its groups, and loads back over a fresh tree. Suite setup first changes
 * metadata in the database (a context field, a pop-up and three stored layouts) and then rebuilds
 * the metadata, so caption suffixes and default layouts depend on it. The tests cover exact text,
 * node renumbering on save, default layouts, caption suffixes, empty and blank texts, loading from
 * the database, errors, and the demo tables' stored layouts.
 */
#include "NAX_MetaDataField.h"
#include "NAX_QueryBuilder.h"
#include "NAX_QueryConstraints.h"
#include "NAX_SearchTreeLayout.h"
#include "NaxQueryTest.h"

using NaxTest::RaisesWith;

namespace {

// The 15-line layout: NAVN of TA at the top, and a group T with KODE of TB2, titled S.
const char* const kExampleLayout = "<SearchTreeLayout><DataModel>\r\n"
                                   "      <Node ID=\"1\" TableID=\"951\">\r\n"
                                   "         <Node ID=\"2\" TableID=\"952\">\r\n"
                                   "         </Node>\r\n"
                                   "      </Node>\r\n"
                                   "   </DataModel>\r\n"
                                   "   <CustomSearchLayout>\r\n"
                                   "      <Group>\r\n"
                                   "         <Field ID=\"951005\" NodeID=\"1\"/>\r\n"
                                   "         <Group Title=\"T\">\r\n"
                                   "            <Field ID=\"952002\" NodeID=\"2\" Title=\"S\"/>\r\n"
                                   "         </Group>\r\n"
                                   "      </Group>\r\n"
                                   "   </CustomSearchLayout>\r\n"
                                   "</SearchTreeLayout>";

// Layouts over the query-tree tables, whose TA tree is: 1 TA, 2 TB (A_B), 3 TB2 (A_B2), 4 TA2
// (A_FORELDER) with 5 TB3, 6 TB4 and 7 TC, and 8 TC2. Here TB.beskrivelse is a context
// field, FORELDER has a pop-up (A_B and A_B2 have none), and two layouts are stored.
class SearchTreeLayoutTest : public NaxTest::QueryTest {
public:
    // The base setup runs first. The metadata it built is then rebuilt after the updates, because
    // otherwise the context flag and the pop-up would not be seen.
    static void SetUpTestSuite()
    {
        QueryTest::SetUpTestSuite();
        // The example text contains no single quote, so it fits inside the SQL string literal. Row
        // 9002 has no content and row 9003 has empty content, which the database test expects to
        // be refused like a missing row.
        const auto result = NaxTest::Connection(database().asSuperuser())
                                .execute(QStringLiteral("SET search_path = nax_metadata;"
                                                        "UPDATE skjema__felt SET er_kontekst_felt = '1' WHERE felt_id = 952003;"
                                                        "UPDATE skjema__felt SET popup_type = 1 WHERE felt_id = 951004;"
                                                        "INSERT INTO skjema__soeke_oppsett VALUES (9001, 'Eksempel', NULL, 951, '%1'),"
                                                        "  (9002, 'Tom', NULL, 951, NULL), (9003, 'Blank', NULL, 951, '');")
                                             .arg(QString::fromUtf8(kExampleLayout)));
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        metaData = Build(NaxTest::kQueryTreeApplication);
    }

protected:
    // A search window's tree: the builder's, numbered in pre-order.
    static std::shared_ptr<INaxTableNode> NewTree()
    {
        // The builder is temporary; only its root, held by a shared pointer, is kept and returned.
        return TNaxQueryBuilder(metaData, Table(QStringLiteral("TA"))).GetRootTableNode();
    }

    // The whole tree is collected again on every call, and the id counts position in pre-order,
    // not the node's GetID. This matters because saving a layout renumbers nodes.
    static std::shared_ptr<INaxTableNode> Node(const std::shared_ptr<INaxTableNode>& root, int id)
    {
        TNaxTableNodes all;
        all.AddRecursive(root);
        return all.GetItem(id - 1);
    }

    // An empty title leaves the caption to the field, as "Navn (%)" shows when the layout reads
    // back.
    static void AddField(INaxSearchTreeLayout_FieldGroup& group, const std::shared_ptr<INaxTableNode>& node,
                         const char* field, const QString& title = {})
    {
        const auto element = group.AddField();
        element->SetTitle(title);
        element->SetNodeField(std::make_shared<TNaxNodeField>(
            node, node->GetTable()->MustFindFieldByName(QString::fromLatin1(field))));
    }

    // The group as its captions: fields, then "[subgroup: ...]".
    static QString Outline(const INaxSearchTreeLayout_FieldGroup& group)
    {
        QStringList items;
        for (const auto& field : group.GetFields())
            items << field->GetCaption();
        for (const auto& subgroup : group.GetGroups())
            items << QLatin1Char('[') + subgroup->GetCaption() + QStringLiteral(": ") + Outline(*subgroup) + QLatin1Char(']');
        return items.join(QStringLiteral(", "));
    }

    // Builds the same layout as kExampleLayout, with KODE taken from node 3 (TB2).
    static std::shared_ptr<TNaxSearchTreeLayout> ExampleLayout(const std::shared_ptr<INaxTableNode>& root)
    {
        auto layout = std::make_shared<TNaxSearchTreeLayout>(metaData);
        layout->SetRootNode(root);
        AddField(*layout->GetRootGroup(), root, "NAVN");
        const auto group = layout->GetRootGroup()->AddGroup();
        group->SetTitle(QStringLiteral("T"));
        AddField(*group, Node(root, 3), "KODE", QStringLiteral("S"));
        return layout;
    }
};

TEST_F(SearchTreeLayoutTest, ALayoutIsWrittenInTheStoredFormatAndReadsBack)
{
    const auto root = NewTree();
    const auto layout = ExampleLayout(root);
    const QString text = layout->SaveToXML();
    // Node 3 is written as ID 2 because saving numbers only the nodes that are used.
    EXPECT_EQ(text, QString::fromUtf8(kExampleLayout));
    // A second save gives the same text, so saving can be repeated.
    EXPECT_EQ(layout->SaveToXML(), text);

    TNaxSearchTreeLayout loaded(metaData);
    loaded.LoadFromXML(NewTree(), text);
    // Fields of the searched kind show with " (%)". Group T keeps its title, and field S shows its
    // title with the suffix.
    EXPECT_EQ(Outline(*loaded.GetRootGroup()), QStringLiteral("Navn (%), [T: S (%)]"));
    // Saved nodes map to the first child of their table: the field reads back onto A_B.
    const auto field = loaded.GetRootGroup()->GetGroup(0)->GetField(0)->GetNodeField();
    EXPECT_EQ(field->GetTableNode()->GetDisplayName(), QStringLiteral("Første B"));
    EXPECT_EQ(loaded.GetRootGroup()->GetGroup(0)->GetField(0)->GetTitle(), QStringLiteral("S"));
}

// Saving renumbers the used nodes of the window's live tree; the tree must keep one id per
// node, or a query saved over it afterwards maps its constraints onto the wrong nodes.
TEST_F(SearchTreeLayoutTest, AQuerySavedAfterALayoutOverTheSameTreeReadsBack)
{
    // The layout is saved over the builder's own tree, the tree its constraints will later use.
    TNaxQueryBuilder builder(metaData, Table(QStringLiteral("TA")));
    builder.EnsureState(kNaxQueryStateConstraints);
    const auto root = builder.GetRootTableNode();
    TNaxSearchTreeLayout layout(metaData);
    layout.SetRootNode(root);
    AddField(*layout.GetRootGroup(), Node(root, 8), "ID");
    layout.SaveToXML();
    // Node 8 (TC under the root) is the only node used besides the root, so saving gives it id 2.
    EXPECT_EQ(Node(root, 8)->GetID(), 2);

    // After renumbering, no two nodes of the whole tree may share an id.
    TNaxTableNodes all;
    all.AddRecursive(root);
    QSet<int> ids;
    for (int i = 0; i < all.GetCount(); ++i)
        ids.insert(all.GetItem(i)->GetID());
    EXPECT_EQ(ids.size(), all.GetCount());

    // Constraints go on pre-order positions 2 (TB over A_B) and 8 (TC). The reader must place them
    // on those same tables.
    for (const int nodeId : {2, 8}) {
        const auto node = Node(root, nodeId);
        builder.GetConstraints()->Add(std::make_shared<TNaxSimpleNormalConstraint>(
            node, QStringLiteral("1"), node->GetTable()->MustFindFieldByName(QStringLiteral("ID"))));
    }
    TNaxQueryBuilder reader(metaData, Table(QStringLiteral("TA")));
    reader.LoadFromXML(builder.SaveToXML());
    ASSERT_EQ(reader.GetConstraints()->GetCount(), 2);
    QStringList tables;
    for (int i = 0; i < 2; ++i)
        tables << std::dynamic_pointer_cast<TNaxInspectorEditableSimpleQueryConstraint>(reader.GetConstraints()->GetItem(i))
                      ->GetTableNode()->GetDisplayName();
    EXPECT_EQ(tables, (QStringList{QStringLiteral("Første B"), QStringLiteral("C-tabell")}));
}

// Keys without a pop-up (B_ID, B2_ID) are left out; their nodes still get their groups.
TEST_F(SearchTreeLayoutTest, TheDefaultLayoutMirrorsTheTreeAndReadsBack)
{
    // Each node becomes a group named by its display name. TB's beskrivelse shows "(K)" as the
    // context field set in suite setup, and TA's B_ID and B2_ID keys do not appear.
    const auto layout = TNaxSearchTreeLayout::CreateForRootNode(NewTree());
    const QString tb = QStringLiteral("Id, Kode (%), Beskrivelse (K), Bilde, Bilde 2");
    EXPECT_EQ(Outline(*layout->GetRootGroup()),
              QStringLiteral("Id, Forelder, Navn (%), [Første B: %1], [Andre B: %1], "
                             "[Forelder: Id, Forelder, Navn (%), [Første B: %1], [Andre B: %1], [C-tabell: Id]], [C-tabell: Id]")
                  .arg(tb));

    TNaxSearchTreeLayout loaded(metaData);
    loaded.LoadFromXML(NewTree(), layout->SaveToXML());
    // Loading the default layout's saved text must give the same outline.
    EXPECT_EQ(Outline(*loaded.GetRootGroup()), Outline(*layout->GetRootGroup()));
}

// A caption loses its suffix only when it matches the field, after surrounding spaces are trimmed.
// A doubled suffix, a suffix of another kind, or a suffix on a field with none is kept as it is.
TEST_F(SearchTreeLayoutTest, CaptionsCarryTheSearchSuffixAndTitlesDropIt)
{
    TNaxMetaData_Field* navn = Table(QStringLiteral("TA"))->MustFindFieldByName(QStringLiteral("NAVN"));
    TNaxMetaData_Field* id = Table(QStringLiteral("TA"))->MustFindFieldByName(QStringLiteral("ID"));
    TNaxMetaData_Field* context = Table(QStringLiteral("TB"))->MustFindFieldByName(QStringLiteral("beskrivelse"));
    const struct {
        TNaxMetaData_Field* field;
        const char* caption;
        const char* title;
    } cases[] = {
        {navn, " Navn (%) ", "Navn"},
        {context, "Beskrivelse (K)", "Beskrivelse"},
        {context, "Navn (K) (K)", "Navn (K) (K)"},
        {navn, "Navn (K)", "Navn (K)"},
        {id, "Id (%)", "Id (%)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemoveCaptionSuffix(*c.field, QString::fromUtf8(c.caption)), QString::fromUtf8(c.title)) << c.caption;
}

TEST_F(SearchTreeLayoutTest, EmptyLayoutsAndBlankTextsLoadEmpty)
{
    const auto root = NewTree();
    TNaxSearchTreeLayout layout(metaData);
    layout.SetRootNode(root);
    // An empty layout still writes the root node and an empty root group.
    const QString text = layout.SaveToXML();
    EXPECT_EQ(text, QStringLiteral("<SearchTreeLayout><DataModel>\r\n      <Node ID=\"1\" TableID=\"951\">\r\n      </Node>\r\n"
                                   "   </DataModel>\r\n   <CustomSearchLayout>\r\n      <Group>\r\n      </Group>\r\n"
                                   "   </CustomSearchLayout>\r\n</SearchTreeLayout>"));
    // The saved empty text, a null string and whitespace all load as empty, with the given root
    // kept.
    for (const QString& loadedText : {text, QString(), QStringLiteral(" \r\n\t")}) {
        TNaxSearchTreeLayout loaded(metaData);
        loaded.LoadFromXML(root, loadedText);
        EXPECT_EQ(loaded.GetRootNode(), root);
        EXPECT_TRUE(loaded.GetRootGroup()->GetFields().empty() && loaded.GetRootGroup()->GetGroups().empty());
    }
}

TEST_F(SearchTreeLayoutTest, AStoredLayoutLoadsByItsId)
{
    TNaxSearchTreeLayout layout(metaData);
    // Row 9001 holds kExampleLayout, so it reads back like the saved example.
    layout.LoadFromDatabase(NewTree(), 9001);
    EXPECT_EQ(Outline(*layout.GetRootGroup()), QStringLiteral("Navn (%), [T: S (%)]"));
    // Null content (9002), empty content (9003) and a missing row (9004) all raise the same error.
    for (const int missing : {9002, 9003, 9004})
        EXPECT_THAT([&] { layout.LoadFromDatabase(NewTree(), missing); },
                    RaisesWith(QStringLiteral("Fant ikke søkeoppsett med ID=%1").arg(missing)));
}

TEST_F(SearchTreeLayoutTest, ADamagedLayoutRaisesAClearError)
{
    // Wraps a group body in a minimal layout whose DataModel holds only root node 1, so any other
    // NodeID cannot be mapped.
    const auto layoutWith = [](const QString& field) {
        return QStringLiteral("<SearchTreeLayout><DataModel><Node ID=\"1\" TableID=\"951\"/></DataModel>"
                              "<CustomSearchLayout><Group>%1</Group></CustomSearchLayout></SearchTreeLayout>")
            .arg(field);
    };
    // Field 952002 belongs to TB and cannot be found on node 1 (TA). "<Felt/>" is not a known
    // element inside a Group. 10000 nested groups pass the 200-level limit, and 20000 fields pass
    // the 10000-element limit.
    const struct {
        QString text;
        const char* error;
    } cases[] = {
        {QStringLiteral("ikke XML"), "XML SearchTreeLayout mangler hovedelement."},
        {QStringLiteral("<SearchTreeLayout><Node ID=\"1\">"), "XML SearchTreeLayout kan ikke leses"},
        {QStringLiteral("<SearchTreeLayout/>"), "XML SearchTreeLayout: Intern feil"},
        {QStringLiteral("<L/>"), "XML SearchTreeLayout har hovedelementet <L>, ventet <SearchTreeLayout>."},
        {layoutWith("<Field ID=\"951005\" NodeID=\"-1\"/>"), "NodeID = -1 ble ikke funnet i mappingen"},
        {layoutWith(QString("<Group>").repeated(10000) + QString("</Group>").repeated(10000)),
         "XML SearchTreeLayout er nøstet dypere enn 200 nivåer."},
        {layoutWith(QString("<Field ID=\"951005\" NodeID=\"1\"/>").repeated(20000)),
         "XML SearchTreeLayout har flere enn 10000 elementer."},
        {layoutWith("<Field ID=\"951005\"/>"), "Field elementer i søketreLayouts må ha NodeID"},
        {layoutWith("<Field ID=\"951005\" NodeID=\"5\"/>"), "NodeID = 5 ble ikke funnet i mappingen til TabellNode-objekter."},
        {layoutWith("<Field NodeID=\"1\"/>"), "Field elementer i søketreLayouts må ha ID verdi"},
        {layoutWith("<Field ID=\"952002\" NodeID=\"1\"/>"), "Fant ikke field objekt for FieldID=952002"},
        {layoutWith("<Felt/>"), "Ukjent element-type under innlesing av SøketreLayout (Group): Felt"},
    };
    for (const auto& c : cases) {
        TNaxSearchTreeLayout layout(metaData);
        EXPECT_THAT([&] { layout.LoadFromXML(NewTree(), c.text); }, RaisesWith(QString::fromUtf8(c.error)))
            << c.text.toStdString();
    }
}

// The demo tables' default layouts load over their trees, each with fields to show.
TEST_F(SearchTreeLayoutTest, TheDemoTablesHaveDefaultLayouts)
{
    // Tables 1, 4 and 30 of the demo database must each have a default search setup.
    for (const int tableId : {1, 4, 30}) {
        TNaxMetaData_Table* table = demo->FindTableByID(tableId);
        ASSERT_TRUE(table);
        ASSERT_NE(table->GetDefaultSearchSetupID(), 0) << table->GetName().toStdString();
        TNaxSearchTreeLayout layout(demo);
        layout.LoadFromDatabase(TNaxQueryBuilder(demo, table).GetRootTableNode(), table->GetDefaultSearchSetupID());
        EXPECT_FALSE(Outline(*layout.GetRootGroup()).isEmpty());
        // Saving the loaded layout must reproduce the stored text exactly, so the stored texts are
        // already in the saved format.
        EXPECT_EQ(layout.SaveToXML(), demo->GetDBServices()->SelectString(
                                          QStringLiteral("SELECT soeke_oppsett_innhold FROM skjema__soeke_oppsett "
                                                         "WHERE soeke_oppsett_id = %1").arg(table->GetDefaultSearchSetupID()),
                                          QString()));
    }
}

} // namespace
