/*
 * Tests TOracleObject and the PostgreSQL row and array text formats it relies on. The first test
 * needs no server: it sends awkward values through OracleArrayText and OracleRecordText and back
 * through their parsers, and checks that malformed text throws EOracleError. The database tests
 * bind a row type and a collection to a PL/SQL block through TOracleQuery and read their IN OUT
 * values back after Execute. The last test checks that unknown types, unknown attributes and the
 * wrong kind of object give Oracle error codes.
 */
#include "OracleObject.h"
#include "OracleTestSupport.h"

using namespace OracleTest;

namespace {

class OracleObjectTest : public OracleDatabaseTest {};

} // namespace

TEST(OracleObjectText, RowsAndArraysRoundTripTheirOddValues)
{
    // Each value tests one rule of the formats: quotes, a comma, brackets, a backslash and braces
    // that must be escaped, a null, an empty string, the word NULL that must be quoted to stay
    // text, and non-ASCII letters.
    const QVariantList values{QStringLiteral("a \"b\", (c) \\d {e}"), QVariant(), QString(), QStringLiteral("NULL"),
                              QStringLiteral("æøå")};
    // Writes nulls as <null>, so comparing the string lists tells a null from an empty string.
    const auto asText = [](const QVariantList& list) {
        QStringList texts;
        for (const QVariant& value : list)
            texts << (value.isNull() ? QStringLiteral("<null>") : value.toString());
        return texts;
    };
    EXPECT_EQ(asText(OracleParseArrayText(OracleArrayText(values))), asText(values));
    // A null and an empty attribute are told apart only by the quotes.
    QVariantList record = values;
    EXPECT_EQ(asText(OracleParseRecordText(OracleRecordText(record))), asText(record));
    // The server writes doubled quotes in rows and bounds in front of arrays not from 1.
    EXPECT_EQ(asText(OracleParseRecordText("(\"x \"\"y\"\"\",,7)")), (QStringList{"x \"y\"", "<null>", "7"}));
    EXPECT_EQ(asText(OracleParseArrayText("[0:1]={a,NULL}")), (QStringList{"a", "<null>"}));
    EXPECT_TRUE(OracleParseArrayText("{}").isEmpty());
    // An unclosed row, a two-dimensional array, an unclosed quote and text of neither shape; the
    // first character decides which parser gets the text.
    for (const QByteArray& bad : {QByteArray("(a"), QByteArray("{{a},{b}}"), QByteArray("{\"a}"), QByteArray("x")}) {
        EXPECT_THROW(bad.startsWith('(') ? OracleParseRecordText(bad) : OracleParseArrayText(bad), EOracleError)
            << bad.constData();
    }
}

// The block with a literal among its arguments runs as a DO block; with binds only, as a
// CALL with the objects as parameters. Both hand the IN OUT object back.
TEST_F(OracleObjectTest, ObjectsBoundInABlockAreReadBackAfterIt)
{
    auto session = LogOn();
    // The same block runs twice: with the literal 10 it takes the DO path, with the bind :Extra
    // the CALL path.
    for (const QString extra : {QStringLiteral("10"), QStringLiteral(":Extra")}) {
        TOracleObject pair(session.get(), QStringLiteral("ORATEST.Pair_T"));
        TOracleObject names(session.get(), QStringLiteral("oratest.names_t"));
        EXPECT_FALSE(pair.IsCollection());
        EXPECT_TRUE(names.IsCollection());
        EXPECT_TRUE(pair.IsNull());
        pair.SetAttr(QStringLiteral("NAVN"), QStringLiteral("start, \"1\""));
        names.Clear();
        EXPECT_EQ(names.ElementCount(), 0);
        // A comma, SQL text with a quote, and braces would each break the array text if they were
        // not quoted. The row count at the end shows the second element never ran as a statement.
        const QStringList elements{QStringLiteral("a,b"), QStringLiteral("'; drop table oratest.t; --"), QStringLiteral("{c}")};
        for (int i = 0; i < elements.size(); ++i)
            names.SetElement(i, elements[i]);
        // Setting index 3 after three elements makes a fourth, null element; the expected NAVN
        // ends in ~ in its place.
        names.SetElement(3, QVariant());

        TOracleQuery query;
        query.SetSession(session.get());
        query.SetSQL(QStringLiteral("begin\n  oratest.count_names(:Names, :Pair, %1);\nend;").arg(extra));
        query.DeclareVariable(QStringLiteral("Names"), otObject);
        query.DeclareVariable(QStringLiteral("Pair"), otObject);
        query.SetVariable(QStringLiteral("Names"), QVariant::fromValue(&names));
        query.SetVariable(QStringLiteral("Pair"), QVariant::fromValue(&pair));
        query.DeclareVariable(QStringLiteral("Extra"), otInteger);
        query.SetVariable(QStringLiteral("Extra"), 10);
        query.Execute();
        // The old name, a colon, then the four elements joined by |: the procedure changed the IN
        // OUT object and the client read the change back.
        EXPECT_EQ(pair.GetAttr(QStringLiteral("navn")).toString(), QStringLiteral("start, \"1\":a,b|'; drop table oratest.t; --|{c}|~"))
            << extra.toStdString();
        EXPECT_EQ(pair.GetAttr(QStringLiteral("Antall")).toInt(), 14) << extra.toStdString();
        ASSERT_EQ(names.ElementCount(), 4);
        EXPECT_EQ(names.GetElement(1).toString(), elements[1]);
        EXPECT_TRUE(names.GetElement(3).isNull());
        // No rows: the elements reached the server as data only.
        EXPECT_EQ(Select(*session, QStringLiteral("select count(*) from oratest.t")).toInt(), 0);
    }
}

TEST_F(OracleObjectTest, UnknownTypesAttributesAndKindsAreErrors)
{
    auto session = LogOn();
    // A type that does not exist, and a name carrying SQL, both fail as unknown types without
    // running anything.
    EXPECT_EQ(ErrorCodeOf([&] { TOracleObject(session.get(), QStringLiteral("oratest.no_such_t")); }), 4043);
    EXPECT_EQ(ErrorCodeOf([&] { TOracleObject(session.get(), QStringLiteral("oratest.t); drop table oratest.t; --")); }), 4043);
    // A scalar type is neither an object type nor a collection.
    EXPECT_EQ(ErrorCodeOf([&] { TOracleObject(session.get(), QStringLiteral("integer")); }), 4043);
    TOracleObject pair(session.get(), QStringLiteral("oratest.pair_t"));
    // An attribute the row type lacks gives one code; Clear, a collection operation on a row
    // object, gives another.
    EXPECT_EQ(ErrorCodeOf([&] { pair.SetAttr(QStringLiteral("farge"), 1); }), 22806);
    EXPECT_EQ(ErrorCodeOf([&] { pair.Clear(); }), 22921);
}
