/*
 * Tests that TNaxQueryBuilder turns a root table, its constraints and its field layout into one
 * SELECT text, checking the exact text and then the rows it finds when run through the Oracle
 * layer. Each test starts from NewBuilder, which leaves the builder in the constraints state so
 * constraints can be added at once. Constraints hang on table nodes picked by the 1-based ids of
 * the tree described below, and GetSQL is read only after all of them are in place. A field layout
 * counts only after the builder leaves and re-enters that state, and re-entering it from a later
 * state drops every constraint.
 */
#include "NAX_FieldLayouts.h"
#include "NAX_MetaDataField.h"
#include "NAX_QueryBuilder.h"
#include "NAX_QueryConstraints.h"
#include "NaxQueryTest.h"

using NaxTest::RaisesWith;

namespace {

// The builder over the query-tree tables, which exist on the server too (schema TST), so
// that every text it makes also runs. The tree of TA: 1 TA, 2 TB (A_B), 3 TB2 (A_B2), 4 TA2
// (A_FORELDER) with 5 TB3, 6 TB4 and 7 TC, and 8 TC2.
class QueryBuilderTest : public NaxTest::QueryTest {
protected:
    // Moving to the constraints state here means every test can add constraints or call GetSQL
    // right away, with no layout set.
    static std::unique_ptr<TNaxQueryBuilder> NewBuilder(const QString& table)
    {
        auto builder = std::make_unique<TNaxQueryBuilder>(metaData, Table(table));
        builder->EnsureState(kNaxQueryStateConstraints);
        return builder;
    }

    // A layout takes effect when the builder enters state 1 again.
    static void SetLayout(INaxQueryBuilder& builder, std::initializer_list<std::pair<int, const char*>> fields)
    {
        builder.SetFieldLayout(LayoutOf(builder, fields));
        builder.EnsureState(kNaxQueryStateNew);
        builder.EnsureState(kNaxQueryStateConstraints);
    }

    // Node ids are 1-based as in the tree comment above, so id 1 is item 0, the root TA, and id 5
    // is item 4.
    static std::shared_ptr<INaxTableNode> Node(const INaxQueryBuilder& builder, int id)
    {
        return builder.GetAllTableNodes()->GetItem(id - 1);
    }

    // The field is looked up in the node's own table, so it must be a column of that node's table
    // and not of the root's.
    static void AddNull(INaxQueryBuilder& builder, int nodeId, const QString& field)
    {
        const auto node = Node(builder, nodeId);
        builder.GetConstraints()->Add(
            std::make_shared<TNaxNullConstraint>(node, QString(), node->GetTable()->MustFindFieldByName(field)));
    }

    // Each pair is a node id and a field name of that node's table; the layout is rooted at the
    // builder's root node so it shares the builder's node tree.
    static std::shared_ptr<TNaxMetaData_FieldLayout> LayoutOf(const INaxQueryBuilder& builder,
                                                              std::initializer_list<std::pair<int, const char*>> fields)
    {
        auto layout = TNaxMetaData_FieldLayout::Create(metaData);
        layout->SetRootNode(builder.GetRootTableNode());
        for (const auto& [nodeId, field] : fields) {
            const auto item = layout->GetFieldsInLayout()->AddNew();
            item->SetNode(Node(builder, nodeId));
            item->SetField(item->GetNode()->GetTable()->MustFindFieldByName(QString::fromLatin1(field)));
        }
        return layout;
    }

    // The statement runs through the Oracle layer; its first column, sorted.
    static void ExpectRuns(const QString& sql, const QString& expectedIds)
    {
        // SkipEmptyParts lets an empty expectedIds mean that no row may be found; the statement is
        // printed when the check fails.
        EXPECT_EQ(ClientIds(sql), expectedIds.split(u',', Qt::SkipEmptyParts)) << sql.toStdString();
    }
};

TEST_F(QueryBuilderTest, ANewBuilderSelectsTheRootKeyOnly)
{
    const auto builder = NewBuilder("TA");
    const QString sql = builder->GetSQL();
    EXPECT_EQ(sql, "SELECT TA.ID FROM TST.TA TA");
    ExpectRuns(sql, "1,2,3");
}

TEST_F(QueryBuilderTest, AConstraintOnAChildJoinsItFirstAndSortsByTheKey)
{
    const auto builder = NewBuilder("TA");
    builder->SetOrderByMode(kNaxSortPrimaryKey);
    builder->SetIncludeRowID(true);
    AddNull(*builder, 2, "KODE");
    const QString sql = builder->GetSQL();
    // The constrained child TB comes before TA in FROM, the rowid comes first in the select list,
    // and kNaxSortPrimaryKey adds ORDER BY TA.ID.
    EXPECT_EQ(sql, "SELECT TA.rowid, TA.ID FROM TST.TB TB, TST.TA TA WHERE TA.B_ID=TB.ID AND TB.KODE IS NULL ORDER BY TA.ID");
    // The rowid is the first column here, so the statement is wrapped in a sub-select that picks
    // ID for the row comparison.
    EXPECT_EQ(ClientIds(QStringLiteral("SELECT ID FROM (") + sql + QStringLiteral(") x")), QStringList{"2"});
}

TEST_F(QueryBuilderTest, AGrandchildBringsItsAncestorsAndTheJoinsComeInTreeOrder)
{
    const auto builder = NewBuilder("TA");
    AddNull(*builder, 5, "KODE");
    AddNull(*builder, 1, "NAVN");
    const QString sql = builder->GetSQL();
    // Node 5 hangs under node 4, so constraining it brings TA2 in; the joins run from the root
    // down, followed by the constraints in the order they were added.
    EXPECT_EQ(sql, "SELECT TA.ID FROM TST.TB TB3, TST.TA TA2, TST.TA TA WHERE TA.FORELDER=TA2.ID AND "
                   "TA2.B_ID=TB3.ID AND TB3.KODE IS NULL AND TA.NAVN IS NULL");
    ExpectRuns(sql, "3");
}

TEST_F(QueryBuilderTest, LayoutNodesComeAfterConstraintNodesAndAreOuterJoinedOnlyWhenAsked)
{
    // The same build runs once with inner joins and once with outer joins, and only the join to
    // the layout node TB changes.
    for (const bool outer : {false, true}) {
        const auto builder = NewBuilder("TA");
        SetLayout(*builder, {{2, "KODE"}});
        builder->SetUseOuterJoins(outer);
        AddNull(*builder, 3, "KODE");
        const QString sql = builder->GetSQL();
        const QString join = outer ? "TA.B_ID=TB.ID(+)" : "TA.B_ID=TB.ID";
        // The key is added to the layout; without display orders the fields sort by name.
        EXPECT_EQ(sql, "SELECT TA.ID, TB.KODE FROM TST.TB TB2, TST.TA TA, TST.TB TB WHERE " + join
                           + " AND TA.B2_ID=TB2.ID AND TB2.KODE IS NULL");
        // The outer join also keeps row 3, which the inner join to TB drops.
        ExpectRuns(sql, outer ? "2,3" : "2");
    }
}

TEST_F(QueryBuilderTest, AnImageColumnIsSelectedAsItsFileLocator)
{
    const auto builder = NewBuilder("TB");
    SetLayout(*builder, {{1, "BILDE"}, {1, "bilde2"}});
    // BILDE is read through GetBFile() while bilde2 is selected as a plain column, and the key
    // TB.ID is placed among the fields by name.
    EXPECT_EQ(builder->GetSQL(), "SELECT TB.BILDE.GetBFile(), TB.ID, TB.bilde2 FROM TST.TB TB");
}

TEST_F(QueryBuilderTest, AliasesCountTablesWhoseNamesDifferOnlyInCase)
{
    const auto builder = std::make_unique<TNaxQueryBuilder>(caseModel, caseModel->FindTableByID(961));
    builder->EnsureState(kNaxQueryStateConstraints);
    // The aliases are read only after GetSQL has built the statement.
    builder->GetSQL();
    const auto nodes = builder->GetAllTableNodes();
    ASSERT_EQ(nodes->GetCount(), 3);
    EXPECT_EQ(nodes->GetItem(0)->GetAlias(), "TE");
    EXPECT_EQ(nodes->GetItem(1)->GetAlias(), "te2");
    EXPECT_EQ(nodes->GetItem(2)->GetAlias(), "te3");
}

TEST_F(QueryBuilderTest, TheOrderByIsLeftOutWhereThereIsNothingToSortBy)
{
    struct Case {
        int mode;
        const char* field;
        const char* expectedEnd;
    };
    // Each case gives a sort mode, a sort field and how the statement must end.
    const Case cases[] = {
        {kNaxSortField, "", "FROM TST.TA TA"},
        // Rows of one name come in the order of their keys.
        {kNaxSortField, "NAVN", "FROM TST.TA TA ORDER BY TA.NAVN, TA.ID"},
        {kNaxSortField, "id", "FROM TST.TA TA ORDER BY TA.id"},
        {7, "", "FROM TST.TA TA"},
    };
    for (const Case& c : cases) {
        const auto builder = NewBuilder("TA");
        builder->SetOrderByMode(c.mode);
        builder->SetOrderByFieldName(QString::fromLatin1(c.field));
        EXPECT_THAT(builder->GetSQL().toStdString(), ::testing::EndsWith(c.expectedEnd)) << c.mode;
    }
    // The key of a table without one.
    const auto builder = std::make_unique<TNaxQueryBuilder>(caseModel, caseModel->FindTableByID(963));
    SetLayout(*builder, {{1, "NAVN"}});
    builder->SetOrderByMode(kNaxSortPrimaryKey);
    // On a table without a one-field key, sorting by key adds no ORDER BY, and sorting by a field
    // adds no key after it as a tie-breaker.
    EXPECT_EQ(builder->GetSQL(), "SELECT TF.NAVN FROM TST.TF TF");
    builder->SetOrderByMode(kNaxSortField);
    builder->SetOrderByFieldName(QStringLiteral("NAVN"));
    EXPECT_EQ(builder->GetSQL(), "SELECT TF.NAVN FROM TST.TF TF ORDER BY TF.NAVN");
}

TEST_F(QueryBuilderTest, WithoutAOneFieldKeyAndWithoutALayoutThereIsNoSelectList)
{
    const auto builder = std::make_unique<TNaxQueryBuilder>(caseModel, caseModel->FindTableByID(963));
    // With neither a one-field key nor a layout, GetSQL raises this message and names the table.
    EXPECT_THAT([&] { builder->GetSQL(); },
                RaisesWith("Systemet krever at det er en primærnøkkel bestående av ett felt i tabellen: TF"));
}

TEST_F(QueryBuilderTest, GoingBackToStateOneEmptiesTheConstraints)
{
    const auto builder = NewBuilder("TA");
    AddNull(*builder, 1, "NAVN");
    builder->GetSQL();
    // Moving forward to the prepared state keeps the constraint; only the step back to the
    // constraints state empties the list.
    builder->EnsureState(kNaxQueryStatePrepared);
    EXPECT_EQ(builder->GetConstraints()->GetCount(), 1);
    builder->EnsureState(kNaxQueryStateConstraints);
    EXPECT_EQ(builder->GetConstraints()->GetCount(), 0);
    EXPECT_EQ(builder->GetSQL(), "SELECT TA.ID FROM TST.TA TA");
}

} // namespace
