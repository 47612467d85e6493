/*
 * Table-driven tests of the text helpers: splitting, a sorted copy without case-duplicates,
 * parsing of booleans and integers, small comparison and substring routines, QVariant checks and
 * NaxFormat's %-substitution. Output arguments are seeded with a value the call must overwrite, so
 * each case shows they are written even on failure.
 */
#include "NAX_Basis.h"
#include "NAX_Format.h"
#include "NaxException.h"
#include "ZyStrings.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>

TEST(StringsTest, SplitStringTable)
{
    // Inner empty parts are kept. A final part that is empty or only blanks is dropped ("a;;b;"
    // gives a, "", b, and "a; " gives a), while blanks beside other text stay ("a;b " and " x"). A
    // text of only blanks gives no parts.
    struct Case {
        QString text;
        QStringList parts;
    } cases[] = {
        {"a;;b;", {"a", "", "b"}},
        {"a; ", {"a"}},
        {"a;b", {"a", "b"}},
        {"a;b ", {"a", "b "}},
        {";", {""}},
        {"", {}},
        {"  ", {}},
        {" x", {" x"}},
    };
    for (const auto& c : cases) {
        // The list starts with an old entry, so each case shows the list is replaced rather than
        // appended to. The return value equals the new count.
        QStringList list{QStringLiteral("gammel")};
        EXPECT_EQ(ZySplitString(list, c.text, QLatin1Char(';')), c.parts.size()) << qPrintable(c.text);
        EXPECT_EQ(list, c.parts);
    }
}

TEST(StringsTest, SortedCopyKeepsTheFirstOfEachTextWithItsObject)
{
    const QList<std::pair<QString, int>> list{{"Ør", 1}, {"bok", 2}, {"Arm", 3}, {"BOK", 4}, {"arm", 5}, {"", 6}};
    const QList<std::pair<QString, int>> sorted = CreateSortedCopy(list);
    // The comparison ignores case: "bok" (2) comes before "BOK" (4) in the input, so it wins, and
    // so does "Arm" (3) over "arm" (5). The empty text sorts first and "Ør" after the ASCII words.
    EXPECT_EQ(sorted, (QList<std::pair<QString, int>>{{"", 6}, {"Arm", 3}, {"bok", 2}, {"Ør", 1}}));
    EXPECT_EQ(list.size(), 6) << "the given list stays as it was";
}

TEST(StringsTest, SplitAtFirstTable)
{
    struct Case {
        QString text;
        QString characters;
        bool found;
        QString head;
        QString tail;
    } cases[] = {
        {"nøkkel=verdi=x", "=", true, "nøkkel", "verdi=x"},
        {"a:b;c", ";:", true, "a", "b;c"},
        {"abc", "=", false, "abc", ""},
        {"=x", "=", true, "", "x"},
        {"", "=", false, "", ""},
    };
    for (const auto& c : cases) {
        // Seeding both outputs with "?" makes the not-found and empty cases prove that both are
        // overwritten.
        QString head = QStringLiteral("?"), tail = QStringLiteral("?");
        EXPECT_EQ(ZySplitAtFirst(c.text, c.characters, head, tail), c.found) << qPrintable(c.text);
        EXPECT_EQ(head, c.head);
        EXPECT_EQ(tail, c.tail);
    }
}

TEST(StringsTest, BooleanTexts)
{
    struct Case {
        QString text;
        bool value;
        bool ok;
    } cases[] = {
        {"yes", true, true}, {"TRUE", true, true}, {"1", true, true},   {"No", false, true},
        {"false", false, true}, {"0", false, true}, {"ja", false, false}, {"", false, false},
        {" 1", false, false},
    };
    for (const auto& c : cases) {
        // ok starts opposite to the expected flag, so every case shows the call sets it.
        bool ok = !c.ok;
        EXPECT_EQ(ZyTryStrToBool(c.text, ok), c.value) << qPrintable(c.text);
        EXPECT_EQ(ok, c.ok) << qPrintable(c.text);
    }
    EXPECT_TRUE(ZyStrToBool(QStringLiteral("Yes")));
    try {
        // The throwing variant reports the rejected text in its message.
        ZyStrToBool(QStringLiteral("ja"));
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Couldn't cast ja to boolean."));
    }
    EXPECT_EQ(BoolToFlagString(true), QStringLiteral("1"));
    EXPECT_EQ(BoolToFlagString(false), QStringLiteral("0"));
}

TEST(StringsTest, IntegerTexts)
{
    const struct {
        QString text;
        std::optional<qint64> int64;
        std::optional<int> int32;
    } cases[] = {
        {" 42 ", 42, 42},
        {"-7", -7, -7},
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", 2147483648LL, std::nullopt},
        {"-2147483649", -2147483649LL, std::nullopt},
        {"9223372036854775807", std::numeric_limits<qint64>::max(), std::nullopt},
        {"9223372036854775808", std::nullopt, std::nullopt},
        {"2b", std::nullopt, std::nullopt},
        {"1.5", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    // When a value is expected it is compared. Otherwise the call must throw an Exception whose
    // message quotes the text.
    const auto expect = [](const QString& text, const auto& expected, const auto& convert) {
        if (expected) {
            EXPECT_EQ(convert(text), *expected) << qPrintable(text);
            return;
        }
        try {
            convert(text);
            ADD_FAILURE() << "no error for " << qPrintable(text);
        } catch (const Exception& error) {
            EXPECT_EQ(error.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
    };
    for (const auto& c : cases) {
        expect(c.text, c.int64, ZyStrToInt64);
        expect(c.text, c.int32, ZyStrToInt);
    }
}

TEST(StringsTest, SmallTextRoutines)
{
    EXPECT_TRUE(ZyEndsText(QStringLiteral("Rapport.XML"), QStringLiteral(".xml")));
    // A text shorter than the ending is never a match.
    EXPECT_FALSE(ZyEndsText(QStringLiteral("xml"), QStringLiteral(".xml")));
    EXPECT_TRUE(ZySameText(QStringLiteral("Gjenstand"), QStringLiteral("gJENSTAND")));
    // Only ASCII letters fold.
    EXPECT_FALSE(ZySameText(QStringLiteral("Øst"), QStringLiteral("øst")));
    EXPECT_FALSE(ZySameText(QStringLiteral("ab"), QStringLiteral("abc")));
    // The separator is appended only when it is not already the last character.
    EXPECT_EQ(ZyIncludeTrailingBackslash(QStringLiteral("/tmp")), QStringLiteral("/tmp/"));
    EXPECT_EQ(ZyIncludeTrailingBackslash(QStringLiteral("/tmp/")), QStringLiteral("/tmp/"));
    // The index counts from 1: from 3 gives "cdef", starting at the third character. 0 gives the
    // whole text, and a start past the end gives an empty string.
    EXPECT_EQ(ZyCopyFrom(QStringLiteral("abcdef"), 3), QStringLiteral("cdef"));
    EXPECT_EQ(ZyCopyFrom(QStringLiteral("abc"), 0), QStringLiteral("abc"));
    EXPECT_EQ(ZyCopyFrom(QStringLiteral("abc"), 9), QString());
    EXPECT_EQ(ZyHeadBefore(QStringLiteral("navn#type"), QStringLiteral("#")), QStringLiteral("navn"));
    // With no separator found, or an empty separator, the whole text comes back.
    EXPECT_EQ(ZyHeadBefore(QStringLiteral("navn"), QStringLiteral("#")), QStringLiteral("navn"));
    EXPECT_EQ(ZyHeadBefore(QStringLiteral("navn"), QString()), QStringLiteral("navn"));
    EXPECT_EQ(ZyRightStr(QStringLiteral("abcdef"), 2), QStringLiteral("ef"));
    // A count longer than the text returns all of it.
    EXPECT_EQ(ZyRightStr(QStringLiteral("ab"), 5), QStringLiteral("ab"));
    EXPECT_EQ(ZyIif(true, 1, 2), 1);
    EXPECT_EQ(ZyIif(false, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("b"));
}

TEST(StringsTest, VariantValues)
{
    struct Case {
        QVariant value;
        bool hasValue;
        bool isOne;
    } cases[] = {
        {QVariant(), false, false},
        {QVariant::fromValue(nullptr), false, false},
        {QVariant(QString()), true, false},
        {QVariant(QStringLiteral("1")), true, true},
        {QVariant(QStringLiteral("1.0")), true, false},
        {QVariant(1), true, true},
        {QVariant(1.0), true, true},
        {QVariant(2), true, false},
        {QVariant(true), true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZyVariantHasValue(c.value), c.hasValue) << c.value.typeName();
        EXPECT_EQ(ZyVariantIsOne(c.value), c.isOne) << c.value.typeName() << ' ' << c.value.toString().toStdString();
    }
}

TEST(StringsTest, FormatTable)
{
    // %s and %d both take the next string argument as it is. %% gives one %, and unused arguments
    // are ignored.
    EXPECT_EQ(NaxFormat(QStringLiteral("Ukjent registernøkkel [%s]"), {QStringLiteral("MsgA")}),
              QStringLiteral("Ukjent registernøkkel [MsgA]"));
    EXPECT_EQ(NaxFormat(QStringLiteral("%s av %d: 100%%"), {QStringLiteral("3"), QStringLiteral("7")}),
              QStringLiteral("3 av 7: 100%"));
    EXPECT_EQ(NaxFormat(QStringLiteral("ingen"), {QStringLiteral("x")}), QStringLiteral("ingen"));
    // Too few arguments, or a lone % at the end, throws.
    EXPECT_THROW(NaxFormat(QStringLiteral("%s og %s"), {QStringLiteral("x")}), Exception);
    EXPECT_THROW(NaxFormat(QStringLiteral("100%"), {}), Exception);
}
