/*
 * Tests TNaxTableObjectsClipboardObject. It groups object ids per table into lines like "12#5#7#"
 * and packs them into a block: a four-byte little-endian size followed by CR LF lines. It reads
 * such blocks back leniently and puts them on the clipboard beside plain text.
 */
#include "Nax_ClipBrd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

// Table 12 is added again after 30, so the result shows objects joining their table's existing
// line, with tables kept in first-seen order.
TNaxTableObjectsClipboardObject TwoTables()
{
    TNaxTableObjectsClipboardObject objects;
    objects.AddObject(12, QStringLiteral("5"));
    objects.AddObject(30, QStringLiteral("3"));
    objects.AddObject(12, QStringLiteral("7"));
    return objects;
}

TEST(TableObjectsClipboard, GroupsObjectsByTableInOrder)
{
    const TNaxTableObjectsClipboardObject objects = TwoTables();
    EXPECT_EQ(objects.Lines(), QStringList({"12#5#7#", "30#3#"}));
    EXPECT_EQ(objects.GetObjects(12), QStringList({"5", "7"}));
    EXPECT_EQ(objects.GetObjects(30), QStringList({"3"}));
    EXPECT_TRUE(objects.GetObjects(99).isEmpty());
    // FindTableLine gives the line index, here 1 for table 30, and -1 when the table is absent.
    EXPECT_EQ(objects.FindTableLine(30), 1);
    EXPECT_EQ(objects.FindTableLine(99), -1);
    // A table id that begins another's is not that table.
    EXPECT_EQ(objects.FindTableLine(1), -1);
    EXPECT_EQ(objects.TableIDs(), QList<int>({12, 30}));

    TNaxTableObjectsClipboardObject more;
    // Duplicates are kept, in the order given.
    more.AddObjects(4, {"10", "11", "10"});
    EXPECT_EQ(more.GetObjects(4), QStringList({"10", "11", "10"}));
}

// The block is what another running client reads: size counting itself, little-endian, then
// CR LF lines.
TEST(TableObjectsClipboard, BlockLayoutIsSizeThenCrLfLines)
{
    const QByteArray text = "12#5#7#\r\n30#3#\r\n";
    // Four zero bytes, the first then set to the total size. The two lines take 9 and 7 bytes, so
    // 4 + 16 = 20 fits in the low byte.
    QByteArray expected("\x00\x00\x00\x00", 4);
    expected[0] = char(4 + text.size());
    expected += text;
    EXPECT_EQ(TwoTables().ToBlock(), expected);

    TNaxTableObjectsClipboardObject read;
    // Padding after the used bytes is ignored.
    read.LoadFromBlock(expected + QByteArray(16, '\0'));
    EXPECT_EQ(read.Lines(), QStringList({"12#5#7#", "30#3#"}));
}

TEST(TableObjectsClipboard, ShortOrDamagedBlocksReadAsNoObjects)
{
    struct Case {
        const char* name;
        QByteArray block;
        QStringList lines;
    };
    const Case cases[] = {
        {"empty", QByteArray(), {}},
        {"size field only", QByteArray("\x04\x00\x00\x00", 4), {}},
        {"size below its own field", QByteArray("\x02\x00\x00\x00" "1#2#\r\n", 10), {}},
        {"size beyond the block", QByteArray("\xff\x00\x00\x00" "1#2#\r\n", 10), {"1#2#"}},
        {"last line without CR LF", QByteArray("\x0a\x00\x00\x00" "1#2#\r\n", 10), {"1#2#"}},
    };
    for (const Case& c : cases) {
        // Each read starts from TwoTables, so an expected empty result also shows that loading a
        // bad block drops the previous contents.
        TNaxTableObjectsClipboardObject read = TwoTables();
        read.LoadFromBlock(c.block);
        EXPECT_EQ(read.Lines(), c.lines) << c.name;
    }
}

TEST(TableObjectsClipboard, RoundTripsThroughTheClipboardBesideTheText)
{
    // Text and objects are written together, and the text stays readable as plain clipboard text.
    TwoTables().WriteToClipboard(QStringLiteral("5\tKrukke\n7\tKniv"));
    EXPECT_TRUE(TNaxTableObjectsClipboardObject::HasClipboardObjects());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("5\tKrukke\n7\tKniv"));

    TNaxTableObjectsClipboardObject read;
    read.ReadFromClipboard();
    EXPECT_EQ(read.GetObjects(12), QStringList({"5", "7"}));
    EXPECT_EQ(read.GetObjects(30), QStringList({"3"}));
}

TEST(TableObjectsClipboard, TextOnlyClipboardGivesNoObjects)
{
    // Text that looks like an object line does not count; only the object block does, and reading
    // then empties the object.
    QGuiApplication::clipboard()->setText(QStringLiteral("12#5#7#"));
    EXPECT_FALSE(TNaxTableObjectsClipboardObject::HasClipboardObjects());

    TNaxTableObjectsClipboardObject read = TwoTables();
    read.ReadFromClipboard();
    EXPECT_TRUE(read.IsEmpty());
}

} // namespace
