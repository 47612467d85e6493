/*
 * Tests TOracleSqlTranslator::Translate from outside, with no server: each test runs a table of
 * Oracle texts through one translator and compares the PostgreSQL text, bind names, statement kind
 * or refusal. Refusals are checked for the construct named, the place in the text the position
 * points to, and the whole text the error carries. Other tests check that a cached translation
 * comes back as the same object, that eight threads may translate at once, and that nesting past
 * TSqlNestingLevel::kMaximumDepth is refused before a small thread stack runs out.
 */
#include "OracleSqlSyntax.h"
#include "OracleSqlTranslator.h"

#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// One case: the Oracle text, the expected PostgreSQL text, and the bind names in the order of
// their parameter numbers.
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
         "BEGIN begin delete from app__pakke_versjonar_kopling where pakke_id = $1 and versjon = $2 ; "
         "delete from app__pakke_versjonar where pakke_id = $1 and versjon = $2 ; end; END",
         {"PAKKE_ID", "VERSJON"}},
        // Not inside strings, comments or quoted names, not the type of a :: cast, not :=.
        {"select \":b\" -- :c\n from t /* :d */ where x = :e::text and y = ':a'",
         "select \":b\" from t where x = $1::text and y = ':a'", {"E"}},
        // A block's binds are its variables; what it assigns is handed back.
        {"begin :x := 1; end;",
         "BEGIN begin nax_b1 := 1; end; PERFORM set_config('nax.out_1', coalesce('v' || nax_b1::text, ''), false); END",
         {"X"}},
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
    // "2else" is split like "58and"; "NAVN" becomes the plain name navn, "Navn" keeps its quotes
    // and case, and "ORDER" stays quoted in lower case.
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
    // The FOR UPDATE inside the subquery's brackets leaves a plain Query; LOCK counts as DML, and
    // alter table is DDL while alter session is session control.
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

// The same text gives back the same object; after SetCatalog, even with null, the same text gives
// a new one.
TEST(OracleSqlTranslator, CachedTranslationIsTheSameObject)
{
    TOracleSqlTranslator translator;
    const auto first = translator.Translate(QStringLiteral("select :a from dual"));
    EXPECT_EQ(translator.Translate(QStringLiteral("select :a from dual")), first);
    translator.SetCatalog(nullptr);
    EXPECT_NE(translator.Translate(QStringLiteral("select :a from dual")), first);
}

// Each refusal is checked three ways: the construct, that the text from the error's position on
// starts with the expected piece, and that error.sql() is the whole text. A text of blanks is
// refused as "statement" at position 0.
TEST(OracleSqlTranslator, ConstructsWithoutTranslationAreRefusedWhereTheyStand)
{
    // The text, the construct named, and the text at the position named.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"select 'abc from dual", "unterminated string", "'abc"},
        {"select \"abc from dual", "unterminated quoted identifier", "\"abc"},
        {"select 1 /* from dual", "unterminated comment", "/*"},
        {"select q'[abc from dual", "unterminated string", "q'["},
        {"select \"\" from dual", "empty quoted identifier", "\"\""},
        {"  ", "statement", "  "},
        {"explain plan for select 1 from dual", "statement EXPLAIN", "explain"},
        {"select a.x from t a, u b where a.id = b.id(+) or a.y = 1", "(+) outer join in a condition with OR", "a.id"},
        {"select a.x from t a, u b, v c where a.id = b.id and c.id(+) = b.id(+)", "(+) on two tables in one condition", "(+)"},
        {"select x from t, u where id(+) = 1", "(+) on a column without its table", "(+)"},
        {"select a.x from t a, u b, v c where b.id(+) = c.id and c.id(+) = b.id and a.x = 1",
         "(+) outer joins that depend on each other", "u b"},
        {"select a.x from t a, u b where a.id(+) = b.id and b.id(+) = a.id", "(+) on every table of the FROM clause", "t a"},
        {"select a.x(+) from t a", "(+) outside the WHERE clause of a comma join", "(+)"},
        {"select nvl(x) from t", "NVL without two arguments", "nvl"},
        {"select decode(x, 1) from t", "DECODE with fewer than three arguments", "decode"},
        {"select x from t for update wait 5", "FOR UPDATE WAIT", "wait"},
        {"select x from t for update of x", "FOR UPDATE OF a column without its table", "x"},
        {"select x from (select y into :y from t)", "SELECT INTO", "into"},
        {"select x into y from t", "INTO a target that is no bind variable", "y from"},
        {"select a.b.c() from t a", "method call on a column that is no object column", "b.c"},
        {"select x from t where a = (select 1 from dual", "unbalanced brackets", "(select"},
        {"select case when x = 1 then 2 from t", "CASE without END", "case"},
        {"select x from t where rownum <= 10", "ROWNUM", "rownum"},
        {"select katalog_id from lister__katalog start with forelder_id is null connect by prior katalog_id = forelder_id",
         "CONNECT BY", "start"},
        {"set role all", "SET ROLE ALL", "all"},
        {"alter session set nls_language = ", "ALTER SESSION SET NLS_LANGUAGE without a value", "="},
        {"alter session set nls_language = ''", "ALTER SESSION SET NLS_LANGUAGE without a value", "''"},
        {"alter session set nls_date_format = 'DD.MM.YYYY'", "ALTER SESSION SET NLS_DATE_FORMAT", "nls_date_format"},
        {"begin dbms_application_info.set_module(upper(:m), null); end;",
         "dbms_application_info.set_module with a module name that is no literal or bind", "upper"},
        // Oracle refuses these as well.
        {"select a.x from t a, u b where a.id = b.id(+) and b.y(+) = (select max(y) from v)", "(+) outer join to a subquery",
         "(select"},
        // Each level writes DECODE's first argument once for each value it is compared
        // with: 24 levels would make a text of thousands of millions of tokens.
        {"select decode(decode(decode(decode(decode(decode(decode(decode(decode(decode(decode(decode(decode(decode(decode("
         "decode(decode(decode(decode(decode(decode(decode(decode(decode(x, 1, 2, 3, 4), 1, 2, 3, 4), 1, 2, 3, 4), 1, 2, 3, 4), "
         "1, 2, 3, 4), 1, 2, 3, 4), 1, 2, 3, 4), 1, 2, 3, 4), 1, 2, 3, 4), 1, 2, 3, 4), 1, 2, 3, 4), 1, 2, 3, 4), 1, 2, 3, 4), "
         "1, 2, 3, 4), 1, 2, 3, 4), 1, 2, 3, 4), 1, 2, 3, 4), 1, 2, 3, 4), 1, 2, 3, 4), 1, 2, 3, 4), 1, 2, 3, 4), 1, 2, 3, 4), "
         "1, 2, 3, 4), 1, 2, 3, 4) from dual",
         "DECODE repeating its first argument beyond the size of the text", "decode"},
    };
    TOracleSqlTranslator translator;
    for (const auto& [oracle, construct, at] : cases) {
        try {
            translator.Translate(QString::fromUtf8(oracle));
            ADD_FAILURE() << "translated: " << oracle;
        } catch (const ESqlTranslationError& error) {
            EXPECT_EQ(error.construct(), QString::fromUtf8(construct)) << oracle;
            EXPECT_TRUE(QString::fromUtf8(oracle).mid(error.position()).startsWith(QString::fromUtf8(at)))
                << oracle << " at " << error.position();
            EXPECT_EQ(error.sql(), QString::fromUtf8(oracle));
        }
    }
}

// The message is the fixed prefix, the construct, the position in brackets, a line break and the
// text; the % signs of construct and text must reach it unchanged rather than be read as place
// markers.
TEST(OracleSqlTranslator, RefusalMessageQuotesTheTextAsWritten)
{
    // LIKE patterns put place markers into constructs and texts.
    const ESqlTranslationError error(QStringLiteral("statement %2%"), 3, QStringLiteral("%1 like '%3%'"));
    EXPECT_EQ(error.message(), QStringLiteral("SQL-teksten kan ikke oversettes: statement %2% (posisjon 3)\n%1 like '%3%'"));
}

// Worked numbers: n * 8 + t covers 0 .. 7999 over the threads, and % 5000 folds that onto 5000
// texts, numbers 0 .. 2999 being asked twice a round; thread 0 at n = 625 asks for 0 again. A
// thread's own 1000 numbers are distinct, since two of them differ by a multiple of 8 below 8000,
// and 5000 is none.
TEST(OracleSqlTranslator, TranslatesFromSeveralThreadsAtOnce)
{
    // More texts than one cache generation holds, from eight threads at once.
    TOracleSqlTranslator translator;
    const auto text = [](int n) {
        return QStringLiteral("select navn || :suffix from lister__liste where liste_id = %1 and usr = user").arg(n);
    };
    const auto expected = [](int n) {
        // The expected text shows || with a bind and USER as the translation writes them; both
        // strings take the number the same way.
        return QStringLiteral("select nullif(coalesce((navn)::text, '') || coalesce(($1)::text, ''), '') AS \"navn||:suffix\" "
                              "from lister__liste where liste_id = %1 and usr = upper(session_user)").arg(n);
    };
    // Atomic because every thread adds to it; read only after all are joined.
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 2; ++round) {
                for (int n = 0; n < 1000; ++n) {
                    const int number = (n * 8 + t) % 5000;
                    if (translator.Translate(text(number))->sql != expected(number))
                        ++wrong;
                }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

namespace {

// A worker thread of the program gets the system's 8 MB of stack; the translation must
// also be safe on much less.
#ifdef __SANITIZE_ADDRESS__
constexpr uint kSmallStack = 2048 * 1024; // red zones around the locals of every frame
#else
constexpr uint kSmallStack = 512 * 1024;
#endif

// wait() returns only when work has finished, so work may refer to the caller's locals; the
// callers catch their errors inside work.
void runOnSmallStack(const std::function<void()>& work)
{
    QThread* thread = QThread::create(work);
    // Set before start, so the new thread gets the small stack.
    thread->setStackSize(kSmallStack);
    thread->start();
    thread->wait();
    delete thread;
}

// A text with depth levels of open ... close around core.
struct TNesting {
    const char* head;
    const char* open;
    const char* core;
    const char* close;
    const char* tail;
    const char* construct; // named when the text nests too deep

    QString text(int depth) const
    {
        return QString::fromUtf8(head) + QString::fromUtf8(open).repeated(depth) + QString::fromUtf8(core)
            + QString::fromUtf8(close).repeated(depth) + QString::fromUtf8(tail);
    }
};

} // namespace

// Each nesting must translate at the deepest allowed level and be refused at 5000, all on the
// small stack. Example for brackets: head "select " is 7 characters and open is 1, so the refusal
// is expected at 7 + kLimit, where the bracket of level kLimit + 1 opens.
TEST(OracleSqlTranslator, DeepNestingIsRefusedNamingTheConstructBeforeTheStackRunsOut)
{
    const TNesting nestings[] = {
        {"select ", "(", "1", ")", " from dual", "brackets"},
        {"select ", "(x || ", "y", ")", " from dual", "brackets"},
        {"select ", "case when x = 1 then ", "1", " end", " from dual", "CASE expressions"},
        {"select ", "decode(x, 1, ", "1", ", 2)", " from dual", "calls of DECODE"},
        {"select ", "nvl2(x, ", "1", ", 2)", " from dual", "calls of NVL2"},
        {"select ", "upper(", "x", ")", " from dual", "calls of UPPER"},
        {"select ", "(select ", "1", " from dual)", " from dual", "subqueries"},
        {"select 1 from t where x = ", "(select y from u where y = ", "1", ")", "", "subqueries"},
        {"select * from ", "(select * from ", "dual", ")", "", "subqueries"},
        {"", "begin ", "null;", " end;", "", "blocks"},
        {"", "declare x number; begin ", ":a := 1;", " end;", "", "blocks"},
        {"begin ", "if x = 1 then ", "null;", " end if;", " end;", "IF statements"},
    };
    constexpr int kLimit = TSqlNestingLevel::kMaximumDepth;
    for (const TNesting& nesting : nestings) {
        // The statement around the IF statements is one level of its own.
        const int deepest = QByteArrayView(nesting.head).startsWith("begin") ? kLimit - 1 : kLimit;
        QString deepestTranslated;
        QString refused;
        int refusedAt = -1;
        // Both texts go to one translator on the small-stack thread: if the deepest is refused,
        // deepestTranslated stays empty and refused names that error; if the 5000-level text
        // translates, refused stays empty. Either way an expectation below fails.
        runOnSmallStack([&] {
            TOracleSqlTranslator translator;
            try {
                translator.Translate(nesting.text(deepest));
                deepestTranslated = QStringLiteral("translated");
                translator.Translate(nesting.text(5000));
            } catch (const ESqlTranslationError& error) {
                refused = error.construct();
                refusedAt = error.position();
            }
        });
        EXPECT_EQ(deepestTranslated, QStringLiteral("translated")) << nesting.open;
        EXPECT_EQ(refused, QStringLiteral("%1 nested deeper than %2 levels").arg(QString::fromUtf8(nesting.construct)).arg(kLimit))
            << nesting.open;
        // Where the level one too many opens.
        EXPECT_EQ(refusedAt, qstrlen(nesting.head) + deepest * qstrlen(nesting.open)) << nesting.open;
    }
}

TEST(OracleSqlTranslator, OuterJoinConditionsInDeepBracketsAreFoundWithoutDescending)
{
    // 5000 brackets around one (+) condition; the expected LEFT JOIN text has the brackets
    // dropped.
    const TNesting condition{"select a.x from t a, u b where ", "(", "a.x = b.x(+)", ")", "", ""};
    QString translated;
    runOnSmallStack([&] { translated = TOracleSqlTranslator().Translate(condition.text(5000))->sql; });
    EXPECT_EQ(translated, QStringLiteral("select a.x from t a LEFT JOIN u b ON a.x = b.x"));
}

// Neither the THEN nor the END of a CASE may be taken as the IF's; :a appears twice and is $1 both
// times.
TEST(OracleSqlTranslator, KeyWordsInsideCaseBelongToIt)
{
    const std::pair<const char*, const char*> cases[] = {
        {"begin if case when :a = 1 then 1 end = 1 then null; elsif case when :a = 2 then 1 end = 1 then null; end if; end;",
         "BEGIN begin if case when $1 = 1 then 1 end = 1 then null; elsif case when $1 = 2 then 1 end = 1 then null; end if; "
         "end; END"},
    };
    TOracleSqlTranslator translator;
    for (const auto& [oracle, postgres] : cases)
        EXPECT_EQ(translator.Translate(QString::fromUtf8(oracle))->sql, QString::fromUtf8(postgres)) << oracle;
}
