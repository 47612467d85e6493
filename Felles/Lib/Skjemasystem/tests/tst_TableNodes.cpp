/*
 * Tests table node trees built from foreign keys. The fixture's Tree grows a tree from a table to
 * a given depth, and Child walks down by child positions. The checks cover shape and pre-order
 * numbering, display names, join SQL, path expressions, reuse of existing children, adding missing
 * ancestors, and freeing a tree through its root.
 */
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataForeignKeys.h"
#include "NAX_PathExpressions.h"
#include "NaxQueryTreeTest.h"

using NaxTest::RaisesWith;

namespace {

// The tree as text: each node's table and id, its children in brackets.
QString Describe(const INaxTableNode& node)
{
    // A leaf prints without brackets, and siblings are separated by single spaces.
    QString text = node.GetTable()->GetName() + QStringLiteral("(%1)").arg(node.GetID());
    const auto children = node.GetChildren();
    QStringList parts;
    for (int i = 0; i < children->GetCount(); ++i)
        parts.append(Describe(*children->GetItem(i)));
    return parts.isEmpty() ? text : text + QLatin1Char('[') + parts.join(QLatin1Char(' ')) + QLatin1Char(']');
}

// Ids are listed in the order the list holds them, which lets the tests check pre-order numbering.
QList<int> IDs(const INaxTableNodes& nodes)
{
    QList<int> ids;
    for (int i = 0; i < nodes.GetCount(); ++i)
        ids.append(nodes.GetItem(i)->GetID());
    return ids;
}

class TableNodeTest : public NaxTest::QueryTreeTest {};

} // namespace

// A key is followed from its from-table unless it is marked inverse, from its to-table only
// when it is, and never straight back to the parent's table. The self key of TA gives the
// root one child TA, which has no child TA of its own.
TEST_F(TableNodeTest, TheTreeFollowsEachKeyInItsDirectionAndIsNumberedInPreOrder)
{
    const struct {
        const char* root;
        int depth;
        const char* tree;
    } cases[] = {
        {"TA", 0, "TA(1)"},
        {"TA", 1, "TA(1)[TB(2) TB(3) TA(4) TC(5)]"},
        {"TA", 5, "TA(1)[TB(2) TB(3) TA(4)[TB(5) TB(6) TC(7)] TC(8)]"},
        {"TB", 5, "TB(1)"},
        {"TC", 5, "TC(1)"},
        {"TD", 2, "TD(1)[TA(2)[TB(3) TB(4) TA(5) TC(6)] TB(7)]"},
    };
    // TB and TC have no keys to follow, so they stay single. TD at depth 2 stops the nested TA(5)
    // without children.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.root) + " " + std::to_string(c.depth));
        TNaxTableNodes nodes;
        const auto root = Tree(c.root, c.depth, &nodes);
        EXPECT_EQ(Describe(*root), c.tree);
        QList<int> preOrder;
        for (int id = 1; id <= nodes.GetCount(); ++id)
            preOrder.append(id);
        // Ids must run 1..count in list order, and the list starts with the root.
        EXPECT_EQ(IDs(nodes), preOrder);
        EXPECT_EQ(nodes.GetItem(0), root);
    }
}

TEST_F(TableNodeTest, ANodeIsNamedByItsKeyTowardsTheKeysToTableAndElseByItsTable)
{
    const auto root = Tree("TA", 1);
    EXPECT_EQ(root->GetDisplayName(), "A-tabell");
    QStringList names;
    for (int i = 0; i < root->GetChildren()->GetCount(); ++i)
        names.append(Child(root, {i})->GetDisplayName());
    // The two keys to TB, the self key, and TC reached against its key.
    EXPECT_EQ(names, QStringList({"Første B", "Andre B", "Forelder", "C-tabell"}));
    // TD's key to TA has no display name of its own, so the child falls back to its table's name.
    EXPECT_EQ(Child(Tree("TD", 1), {0})->GetDisplayName(), "A-tabell") << "a key without a display name of its own";
}

TEST_F(TableNodeTest, JoinConditionsPutTheReferencingFieldsOnTheirSide)
{
    // The side that holds the key's fields comes first. TD's child joins P.A_ID=C.ID, and TA's TC
    // child joins P.ID=C.A_ID, because TC holds the key.
    const auto fromD = Tree("TD", 2);
    const auto fromA = Tree("TA", 1);
    const struct {
        std::shared_ptr<INaxTableNode> child;
        const char* plain;
        const char* outer;
    } cases[] = {
        {Child(fromD, {0}), "P.A_ID=C.ID AND P.A_NAVN=C.NAVN", "P.A_ID=C.ID(+) AND P.A_NAVN=C.NAVN(+)"},
        {Child(fromA, {3}), "P.ID=C.A_ID", "P.ID=C.A_ID(+)"},
        {Child(fromA, {2}), "P.FORELDER=C.ID", "P.FORELDER=C.ID(+)"},
    };
    TNAXTableJoins joins;
    EXPECT_EQ(joins.GetSQL(), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        c.child->GetParent()->SetAlias("P");
        c.child->SetAlias("C");
        const auto join = c.child->GetJoin();
        EXPECT_EQ(join->GetSQL(), c.plain);
        join->SetOuter(true);
        // Outer mode puts the (+) marker on the child's side of each pair.
        EXPECT_EQ(join->GetSQL(), c.outer);
        // Outer mode is switched back off before adding, so the combined SQL is plain. The
        // conditions are joined with AND, and an empty list gives "".
        join->SetOuter(false);
        joins.Add(join);
    }
    EXPECT_EQ(joins.GetSQL(), "P.A_ID=C.ID AND P.A_NAVN=C.NAVN AND P.ID=C.A_ID AND P.FORELDER=C.ID");
}

// A path that does not resolve adds nothing to the tree: it is compiled whole first.
TEST_F(TableNodeTest, PathExpressions)
{
    const struct {
        const char* root;
        const char* path;
        const char* table;       // of the node found
        const char* displayName; // of the node found
    } found[] = {
        {"TA", "TA", "TA", "A-tabell"},
        {"TA", "TA.B_ID", "TB", "Første B"},
        {"TA", "TA.B2_ID", "TB", "Andre B"},
        {"TA", "TA.B_ID.", "TB", "Første B"},
        {"TA", "TA.FORELDER.B2_ID", "TB", "Andre B"},
        {"TA", "TA->TC", "TC", "C-tabell"},
        {"TA", "TA>TC", "TC", "C-tabell"},
        {"TC", "TC->TA", "TA", "Fra C"},
        {"TD", "TD->TA.B_ID", "TB", "Første B"},
    };
    for (const auto& c : found) {
        SCOPED_TRACE(c.path);
        const auto root = Tree(c.root, 0);
        // With a depth-0 tree, the path grows the nodes it needs. "." follows a key field, "->" or
        // ">" follows the only key to a table, and a trailing dot is accepted.
        const auto node = root->FindNodeByPath(c.path, true);
        EXPECT_EQ(node->GetTable()->GetName(), c.table);
        EXPECT_EQ(node->GetDisplayName(), c.displayName);
    }

    const struct {
        const char* root;
        const char* path;
        QString error;
    } refused[] = {
        {"TA", "TA->TB",
         "Det må finnes nøyaktig én fremmednøkkel mellom tabellene: TA og TB , men istedet ble: 2 funnet. Sti-uttrykk: TA->TB"},
        {"TB", "TB->TC", "Det må finnes nøyaktig én fremmednøkkel mellom tabellene: TB og TC , men ingen ble funnet. "
                         "Sti-uttrykk: TB->TC"},
        {"TA", "TA.NAVN", "Feltet NAVN i sti-uttrykket: TA.NAVN synes ikke å være et \"singulært\" fremmednøkkelfelt, "
                          "som det må være for å brukes i sti-uttrykk."},
        {"TA", "TA.FINNES", "Ugyldig sti-uttrykk: Feltet \"FINNES\" finnes ikke i tabellen: \"TA.\r\n\r\n"
                            "Sti-uttrykket var: TA.FINNES"},
        {"TA", ".NAVN", "Ugyldig sti-uttrykk, \".\" kan ikke være første tegn i sti-uttrykket. (.NAVN)"},
        {"TA", "->TC", "Ugyldig sti-uttrykk, \"->\" kan ikke være første tegn i sti-uttrykket. (->TC)"},
        {"TA", "TA..B_ID", "Syntax feil i Sti-uttrykk: TA..B_ID"},
        {"TA", "TA.->TC", "Syntax feil i Sti-uttrykk: TA.->TC"},
        {"TA", "TA-TB", "Fant ikke tabellnavnet: TA-TB referrert i sti-uttrykket: TA-TB"},
        {"TA", "TA.B_ID->TX", "Fant ikke tabellnavnet: TX referrert i sti-uttrykket: TA.B_ID->TX"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path);
        const auto root = Tree(c.root, 0);
        EXPECT_THAT([&] { root->FindNodeByPath(c.path, true); },
                    ::testing::ThrowsMessage<Exception>(::testing::StrEq(c.error.toStdString())));
        // A refused path must leave the root with no children.
        EXPECT_EQ(root->GetChildren()->GetCount(), 0);
    }
}

TEST_F(TableNodeTest, TheReuseFlagWalksExistingChildren)
{
    const auto root = Tree("TA", 0);
    // Nodes added by a path stay unnumbered (id 0).
    const auto first = root->FindNodeByPath("TA.FORELDER.B_ID", true);
    EXPECT_EQ(root->FindNodeByPath("TA.FORELDER.B_ID", true), first);
    EXPECT_EQ(Describe(*root), "TA(1)[TA(0)[TB(0)]]");
    // Without reuse, a second branch with the same shape is added next to the first.
    const auto second = root->FindNodeByPath("TA.FORELDER.B_ID", false);
    EXPECT_NE(second, first);
    EXPECT_EQ(Describe(*root), "TA(1)[TA(0)[TB(0)] TA(0)[TB(0)]]");

    // By table: an existing child, else the parent of that table, else a new child over the
    // first key between the tables.
    const auto self = Child(root, {0});
    EXPECT_EQ(self->GetChildForTable(Table("TB"), true), first);
    // The node's own parent is returned when it has the asked table.
    EXPECT_EQ(first->GetChildForTable(Table("TA"), true), self);
    const auto overFirstKey = self->GetChildForTable(Table("TB"), false);
    EXPECT_EQ(overFirstKey->GetDisplayName(), "Første B");
    EXPECT_EQ(self->GetChildren()->GetCount(), 2);
    // With no key between TB and TC, there is nothing to build, and an error is raised.
    EXPECT_THAT([&] { first->GetChildForTable(Table("TC"), true); }, RaisesWith("Ingen fremmednøkkel mellom TB og TC"));
}

TEST_F(TableNodeTest, MissingAncestorsAreAppendedFromTheParentUpwards)
{
    const auto root = Tree("TA", 5);
    // self is TA2 (id 4), and its first child TB has id 5.
    const auto self = Child(root, {2});
    const auto grandchild = Child(self, {0});
    TNaxTableNodes nodes;
    nodes.Add(grandchild);
    nodes.AddMissingAncestors();
    // Ancestors are appended walking up from the parent: 4, then 1.
    EXPECT_EQ(IDs(nodes), QList<int>({5, 4, 1}));

    TNaxTableNodes withRoot;
    withRoot.Add(grandchild);
    withRoot.Add(root);
    withRoot.AddMissingAncestors();
    // The root is already present, so only 4 is appended, after it.
    EXPECT_EQ(IDs(withRoot), QList<int>({5, 1, 4}));
    // Without the flag, none of the three nodes is counted as added, since all are already
    // present; with the flag, all three are.
    EXPECT_EQ(withRoot.AddNodes(&nodes, false), 0);
    EXPECT_EQ(withRoot.AddNodes(&nodes, true), 3);
}

// Children refer to their parents without holding them, so a tree goes with its root.
TEST_F(TableNodeTest, ATreeIsFreedWithItsRoot)
{
    std::shared_ptr<INaxTableNode> root = Tree("TA", 5);
    const std::weak_ptr<INaxTableNode> watched = root;
    // leaf is TB under TA2; the test holds the leaf and its join.
    const auto leaf = Child(root, {2, 0});
    const auto join = leaf->GetJoin();
    root.reset();
    EXPECT_TRUE(watched.expired());
    // The leaf outlives the tree but now has no parent.
    EXPECT_EQ(leaf->GetParent(), nullptr);
    EXPECT_EQ(join->GetChildNode(), leaf);
    // The join keeps its child but holds no reference to the parent either.
    EXPECT_EQ(join->GetParentNode(), nullptr);
}

