#include "OracleSqlTranslator.h"

#include <gtest/gtest.h>

namespace {

struct TBindCase {
    const char* oracle;
    const char* postgres;
    QStringList binds;
};

} // namespace

TEST(OracleSqlTranslator, BindsBecomeNumberedParametersOnePerName)
{
    const TBindCase cases[] = {
        {"select navn from lister__liste where liste_id = :liste_id",
         "select navn from lister__liste where liste_id = $1", {"LISTE_ID"}},
        // One parameter per name, whatever its case.
        {"begin delete from app__pakke_versjonar_kopling where pakke_id = :pakke_id and versjon = :versjon; "
         "delete from app__pakke_versjonar where pakke_id = :Pakke_Id and versjon = :VERSJON; end;",
         "begin delete from app__pakke_versjonar_kopling where pakke_id = $1 and versjon = $2; "
         "delete from app__pakke_versjonar where pakke_id = $1 and versjon = $2; end;",
         {"PAKKE_ID", "VERSJON"}},
        // Not inside strings, comments or quoted names, not the type of a :: cast, not :=.
        {"select \":b\" -- :c\n from t /* :d */ where x = :e::text and y = ':a'",
         "select \":b\" from t where x = $1::text and y = ':a'", {"E"}},
        {"begin :x := 1; end;", "begin $1 := 1; end;", {"X"}},
        // A doubled quote inside a string does not end it.
        {"select x from dual where 'it''s :not' = :y", "select x from dual where 'it''s :not' = $1", {"Y"}},
        {"select x from dual where q'[it's :no]' = q'{a}'", "select x from dual where 'it''s :no' = 'a'", {}},
        {"select x from dual where nq'<a>'=n'b' and :1 = Q'#c#'", "select x from dual where 'a'='b' and $1 = 'c'", {"1"}},
    };
    TOracleSqlTranslator translator;
    for (const auto& c : cases) {
        const auto translated = translator.Translate(QString::fromUtf8(c.oracle));
        EXPECT_EQ(translated->sql, QString::fromUtf8(c.postgres)) << c.oracle;
        EXPECT_EQ(translated->bindNames, c.binds) << c.oracle;
    }
}

TEST(OracleSqlTranslator, LexicalFormsPostgresReadsOtherwise)
{
    const std::pair<const char*, const char*> cases[] = {
        // A number run into a key word.
        {"select x from dual where 58=58and 1=1", "select x from dual where 58=58 and 1=1"},
        {"select x from t where y in (1.5e3, .5, 1e-2, case when z=1 then 2else 3 end)",
         "select x from t where y in (1.5e3, .5, 1e-2, case when z=1 then 2 else 3 end)"},
        // Names with # are quoted in lower case; quoted upper-case names are lower-cased.
        {"select logg#laast, \"NAVN\", \"Navn\", \"ORDER\" from t", "select \"logg#laast\", navn, \"Navn\", \"order\" from t"},
        // Oracle's empty string is NULL.
        {"select x from t where y = ''", "select x from t where y = NULL"},
        {"select x from t where a ^= b", "select x from t where a <> b"},
    };
    TOracleSqlTranslator translator;
    for (const auto& [oracle, postgres] : cases)
        EXPECT_EQ(translator.Translate(QString::fromUtf8(oracle))->sql, QString::fromUtf8(postgres)) << oracle;
}

TEST(OracleSqlTranslator, StatementKinds)
{
    const std::pair<const char*, TOracleStatementKind> cases[] = {
        {"select * from dual", TOracleStatementKind::Query},
        {"(select 1 from dual) union (select 2 from dual)", TOracleStatementKind::Query},
        {"with x as (select 1 from dual) select * from x", TOracleStatementKind::Query},
        {"select pakke_id into :pakke_id from app__pakke_versjonar where pakke_id = :pakke_id for update ",
         TOracleStatementKind::QueryForUpdate},
        {"select * from t where id in (select id from u for update)", TOracleStatementKind::Query},
        {"update app__pakke_versjonar set ktrl#les_rolle = :les_rolle where pakke_id = :pakke_id", TOracleStatementKind::Dml},
        {"INSERT INTO FELLES__PERSON (PERSON_ID) VALUES (1)", TOracleStatementKind::Dml},
        {"delete from rapporter__rapport where item_id = 3", TOracleStatementKind::Dml},
        {"lock table t in exclusive mode", TOracleStatementKind::Dml},
        {"begin null; end;", TOracleStatementKind::Block},
        {"declare l_fotoarkid number; begin l_fotoarkid := 1; end;", TOracleStatementKind::Block},
        {"alter session set nls_language = NORWEGIAN", TOracleStatementKind::SessionControl},
        {"set role naxr_lokaladm", TOracleStatementKind::SessionControl},
        {"alter table t add x number", TOracleStatementKind::Ddl},
        {"create table t (x number)", TOracleStatementKind::Ddl},
        {"commit", TOracleStatementKind::Transaction},
        {"rollback to savepoint a", TOracleStatementKind::Transaction},
    };
    TOracleSqlTranslator translator;
    for (const auto& [oracle, kind] : cases)
        EXPECT_EQ(translator.Translate(QString::fromUtf8(oracle))->kind, kind) << oracle;
}

TEST(OracleSqlTranslator, UntranslatableTextsNameConstructAndPosition)
{
    const std::tuple<const char*, const char*, int> cases[] = {
        {"select 'abc from dual", "unterminated string", 7},
        {"select \"abc from dual", "unterminated quoted identifier", 7},
        {"select 1 /* from dual", "unterminated comment", 9},
        {"select q'[abc from dual", "unterminated string", 7},
        {"select \"\" from dual", "empty quoted identifier", 7},
        {"  ", "statement", 0},
        {"explain plan for select 1 from dual", "statement EXPLAIN", 0},
    };
    TOracleSqlTranslator translator;
    for (const auto& [oracle, construct, position] : cases) {
        try {
            translator.Translate(QString::fromUtf8(oracle));
            ADD_FAILURE() << "translated: " << oracle;
        } catch (const ESqlTranslationError& error) {
            EXPECT_EQ(error.construct(), QString::fromUtf8(construct)) << oracle;
            EXPECT_EQ(error.position(), position) << oracle;
            EXPECT_EQ(error.sql(), QString::fromUtf8(oracle));
        }
    }
}

TEST(OracleSqlTranslator, CachedTranslationIsTheSameObject)
{
    TOracleSqlTranslator translator;
    const auto first = translator.Translate(QStringLiteral("select :a from dual"));
    EXPECT_EQ(translator.Translate(QStringLiteral("select :a from dual")), first);
    translator.SetCatalog(nullptr);
    EXPECT_NE(translator.Translate(QStringLiteral("select :a from dual")), first);
}
