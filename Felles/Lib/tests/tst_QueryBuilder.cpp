/*
 * Tests how TDOAQueryBuilder and TCustomQueryBuilder assemble SQL from registered table aliases,
 * criteria, ordering and select settings. The fixture registers the root alias STED before each
 * test. Joined aliases hang off a parent by name, and they enter the FROM list and the WHERE joins
 * only once a criterion or ordering uses them. Each expected string is compared whole, so spacing
 * and keyword case are part of what is checked.
 */
#include "MessageDlg.h"
#include "NaxException.h"
#include "NaxMessageRecorder.h"
#include "ZyQueryBuilder.h"

#include <gtest/gtest.h>

namespace {

// The place picker's builder: one root alias over the place table.
class QueryBuilderTest : public ::testing::Test {
protected:
    void SetUp() override { builder.AddTableAlias("STED", "STED"); }

    // A small tree under STED: FYLKE joined to STED, LAND joined to FYLKE, and KOMMUNE to STED.
    void AddJoinedAliases()
    {
        // Each tuple is alias, table, parent alias and join condition. LAND hangs off FYLKE, so
        // using LAND pulls in FYLKE and, through it, STED.
        for (const auto& [alias, table, parent, join] :
             {std::tuple{"FYLKE", "FYLKE_TABELL", "STED", "FYLKE.ID = STED.FYLKE_ID"},
              std::tuple{"LAND", "LAND_TABELL", "FYLKE", "LAND.ID = FYLKE.LAND_ID"},
              std::tuple{"KOMMUNE", "KOMMUNE_TABELL", "STED", "KOMMUNE.ID = STED.KOMMUNE_ID"}}) {
            auto joined = std::make_unique<TQB_TableAlias>(alias, table);
            joined->ParentAlias = parent;
            joined->JoinCondition = join;
            builder.RegisterAlias(std::move(joined));
        }
    }

    TDOAQueryBuilder builder;
};

} // namespace

TEST_F(QueryBuilderTest, ThePlacePickersSearch)
{
    // This builder's wildcard is '%'. The generic builder below uses '*'.
    EXPECT_EQ(builder.Wildcard(), "%");
    // The value is upper-cased to match Upper(column), so 'ab%' becomes 'AB%'.
    EXPECT_TRUE(builder.AddLikeCriterion("NASJON", "ab%", ""));
    builder.AddOrderBy("NASJON", "STED", true);
    builder.AddOrderBy("FYLKE", "STED", true);
    EXPECT_EQ(builder.BuildSQL(), "SELECT * FROM STED STED WHERE Upper(NASJON) LIKE 'AB%' Order by NASJON, FYLKE");
}

TEST_F(QueryBuilderTest, LikeValuesAreQuotedAsTyped)
{
    struct Case {
        const char* value;
        bool caseSensitive;
        bool added;
        const char* where;
    };
    // Blank or empty text adds no criterion and returns false, leaving the WHERE clause empty. '*'
    // is not this builder's wildcard, so it passes through unchanged. Each single quote is
    // doubled, which keeps the whole typed text inside one literal.
    const Case cases[] = {
        {"   ", false, false, ""},
        {"", false, false, ""},
        {"O'Neil*", false, true, "Upper(NAVN) LIKE 'O''NEIL*'"},
        {"o'neil", true, true, "NAVN LIKE 'o''neil'"},
        {"x' or '1' = '1", false, true, "Upper(NAVN) LIKE 'X'' OR ''1'' = ''1'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TDOAQueryBuilder fresh;
        fresh.CaseSensitiveLike = c.caseSensitive;
        EXPECT_EQ(fresh.AddLikeCriterion("NAVN", c.value, ""), c.added);
        EXPECT_EQ(fresh.GetWhereClause(), c.where);
    }
}

TEST_F(QueryBuilderTest, OnlyUsedJoinedAliasesEnterTheQueryWithTheirParents)
{
    AddJoinedAliases();
    EXPECT_EQ(builder.BuildSQL(), "SELECT * FROM STED STED");

    // This criterion differs from the one above only in case, and it does not appear in the
    // expected SQL.
    builder.AddCriterion("LAND.NAVN = 'Norge'", "LAND");
    builder.AddCriterion("land.navn = 'Norge'", "LAND");
    EXPECT_TRUE(builder.IsAliasUsed("fylke")) << "the parent of a used alias is used";
    EXPECT_FALSE(builder.IsAliasUsed("KOMMUNE"));
    // The call returns false because FYLKE was already in use, yet the ordering is still added, as
    // DESC in the expected SQL shows.
    EXPECT_FALSE(builder.AddOrderBy("FYLKE.NAVN", "FYLKE", false)) << "already used";
    builder.AddOrderBy("STED.NAVN", "STED", true);
    // The joins come deepest first, then the criterion. KOMMUNE stays out because nothing used it.
    EXPECT_EQ(builder.BuildSQL(),
              "SELECT * FROM STED STED, FYLKE_TABELL FYLKE, LAND_TABELL LAND "
              "WHERE LAND.ID = FYLKE.LAND_ID AND FYLKE.ID = STED.FYLKE_ID AND LAND.NAVN = 'Norge' "
              "Order by FYLKE.NAVN DESC , STED.NAVN");
}

TEST_F(QueryBuilderTest, SelectListsAndTheGenericDialect)
{
    builder.WantRowId = true;
    builder.RowIdAlias = "STED";
    // With no SelectFields, the row id is followed by the alias's star.
    EXPECT_EQ(builder.GetSelectList(), "STED.rowid, STED.*");
    builder.SelectFields = QStringList{"STED.NAVN", "STED.ID"};
    EXPECT_EQ(builder.GetSelectList(), "STED.rowid, STED.NAVN, STED.ID");

    TCustomQueryBuilder generic;
    EXPECT_EQ(generic.Wildcard(), "*");
    generic.AddTableAlias("s", "Sted tabell");
    // The generic dialect quotes a table name that contains a space.
    EXPECT_EQ(generic.BuildSQL(), "SELECT * FROM \"Sted tabell\" s");
    EXPECT_THROW(generic.SetDialect(2), EAssertionFailed);
}

TEST_F(QueryBuilderTest, AnUnregisteredAliasIsABrokenPrecondition)
{
    NaxTest::MessageRecorder boxes;
    // An unknown alias both throws and shows exactly one message naming the method and the alias.
    EXPECT_THROW(builder.AddOrderBy("X.NAVN", "X", true), Exception);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts.front().contains("TDOAQueryBuilder.UseAlias")) << boxes.texts.front().toStdString();
    EXPECT_TRUE(boxes.texts.front().contains("Alias X is not registered, but searched after."));
}
