/*
 * Tests TnaxWriter's chunked byte buffer, its trimming, Reset and Clear, UTF-8 strings, the
 * indenting writer, SaveToFile's handling of folders and failures, and TZyMemoryMappedFile's open
 * modes. From the tables, chunks hold 8192 bytes. FullChunks counts filled chunks before the
 * current one, Position is the offset inside it, and AllocatedChunks counts chunks held.
 */
#include "NAX_Writer_Imp.h"
#include "NaxProcessConditions.h"
#include "ZyMemoryMappedFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace {

QByteArray readFile(const QString& fileName)
{
    QFile file(fileName);
    // The marker makes a missing file differ from any expected content, including empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray pattern(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

void write(TnaxWriter& writer, const QByteArray& bytes)
{
    writer.WriteBuffer(bytes.constData(), bytes.size());
}

} // namespace

TEST(WriterTest, ChunkBordersTable)
{
    struct Case {
        std::vector<qint64> writes;
        qint64 fullChunks;
        qint64 position;
        qint64 allocated;
    } cases[] = {
        {{}, 0, 0, 1},
        {{8192}, 0, 8192, 1},
        {{8192, 1}, 1, 1, 2},
        {{20000}, 2, 3616, 3},
        {{8191, 2}, 1, 1, 2},
        {{16384}, 1, 8192, 2},
        {{100, 0, 8092}, 0, 8192, 1},
    };
    for (const auto& c : cases) {
        TnaxWriter writer;
        QByteArray expected;
        for (qint64 count : c.writes) {
            const QByteArray bytes = pattern(count);
            write(writer, bytes);
            expected += bytes;
        }
        EXPECT_EQ(writer.GetSize(), expected.size());
        EXPECT_EQ(writer.FullChunks(), c.fullChunks) << c.writes.size();
        EXPECT_EQ(writer.Position(), c.position);
        EXPECT_EQ(writer.AllocatedChunks(), c.allocated);
        EXPECT_EQ(writer.GetText().toLatin1(), expected);
    }
}

TEST(WriterTest, TrimAcrossChunkBorderAgreesWithLaterWrites)
{
    TnaxWriter writer;
    // 8187 + 10 = 8197 bytes, 5 of them in the second chunk. Trimming reaches back into the first
    // chunk, so FullChunks drops to 0.
    const QByteArray body = pattern(8187);
    write(writer, body + QByteArray(10, ' ')); // the blanks end 5 bytes into the second chunk
    EXPECT_EQ(writer.TrimTrailing(" \r\n"), 10);
    EXPECT_EQ(writer.GetSize(), 8187);
    EXPECT_EQ(writer.FullChunks(), 0);
    EXPECT_EQ(writer.GetText().toLatin1(), body);
    writer.WriteString(QStringLiteral("0123456789"));
    EXPECT_EQ(writer.GetText().toLatin1(), body + "0123456789");
    // The second chunk stays allocated through the trim and is reused by the later write.
    EXPECT_EQ(writer.AllocatedChunks(), 2);
}

TEST(WriterTest, TrimTable)
{
    struct Case {
        QByteArray content;
        QByteArray set;
        qint64 removed;
        QByteArray kept;
    } cases[] = {
        {"abc \r\n", " \r\n", 3, "abc"},
        {"   ", " ", 3, ""},
        {"abc", " ", 0, "abc"},
        {"", " ", 0, ""},
        {pattern(8192) + "\r\n", "\r\n", 2, pattern(8192)},
        {"x" + QByteArray(16383, ' '), " ", 16383, "x"},
    };
    for (const auto& c : cases) {
        TnaxWriter writer;
        write(writer, c.content);
        EXPECT_EQ(writer.TrimTrailing(c.set), c.removed) << c.content.left(20).toStdString();
        EXPECT_EQ(writer.GetText().toLatin1(), c.kept);
        EXPECT_EQ(writer.GetSize(), c.kept.size());
        // Writing after each trim shows that the position agrees with the trimmed size.
        write(writer, "!");
        EXPECT_EQ(writer.GetText().toLatin1(), c.kept + "!");
    }
}

TEST(WriterTest, ResetKeepsChunksAndClearFreesThem)
{
    TnaxWriter writer;
    write(writer, pattern(30000));
    // 30000 bytes needs 4 chunks (3 × 8192 = 24576 is too few). Reset empties the content but
    // keeps all 4, as the check below shows.
    writer.Reset();
    writer.WriteString(QStringLiteral("ab"));
    EXPECT_EQ(writer.GetText(), QStringLiteral("ab"));
    EXPECT_EQ(writer.AllocatedChunks(), 4);
    write(writer, pattern(9000));
    EXPECT_EQ(writer.GetText().toLatin1(), "ab" + pattern(9000));
    // Clear frees the chunks down to the single one an empty writer holds.
    writer.Clear();
    EXPECT_EQ(writer.AllocatedChunks(), 1);
    EXPECT_EQ(writer.GetSize(), 0);
    EXPECT_EQ(writer.GetText(), QString());
}

TEST(WriterTest, TextsAreWrittenAsUtf8)
{
    TnaxWriter writer;
    writer.WriteString(QStringLiteral("Bjørn ÆØÅ"));
    // The text has 9 characters, 4 of which (ø, Æ, Ø, Å) take two bytes in UTF-8: 9 + 4 = 13.
    EXPECT_EQ(writer.GetSize(), 13);
    EXPECT_EQ(writer.GetText(), QStringLiteral("Bjørn ÆØÅ"));
}

TEST(WriterTest, IndentLevels)
{
    TnaxWriterWithIndentHandlingImp writer;
    // Unindenting at level 0 stays at 0.
    writer.Unindent();
    EXPECT_EQ(writer.Level(), 0);
    writer.Indent();
    writer.Indent();
    writer.WriteLine(QStringLiteral("x"));
    // The default unit shows as three blanks per level: level 2 gives six. WriteLine indents and
    // ends with "\r\n".
    EXPECT_EQ(writer.GetText(), QStringLiteral("      x\r\n"));
    writer.SetIndentUnit(QStringLiteral("\t"));
    // WriteIndented indents but adds no line end, and the new tab unit applies to the next write.
    writer.WriteIndented(QStringLiteral("y"));
    writer.Unindent();
    writer.WriteIndented(QStringLiteral("z"));
    EXPECT_EQ(writer.GetText(), QStringLiteral("      x\r\n\t\ty\tz"));
    // Reset also returns the indent level to 0.
    writer.Reset();
    EXPECT_EQ(writer.Level(), 0);
    writer.WriteLine(QStringLiteral("a"));
    EXPECT_EQ(writer.GetText(), QStringLiteral("a\r\n"));
}

TEST(WriterTest, SaveToFileWritesExactlyTheContentAndMakesFolders)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("a/b/utvalg.xml"));
    TnaxWriter writer;
    const QByteArray content = pattern(20000);
    write(writer, content);
    // Saving creates the missing folders a and b.
    writer.SaveToFile(fileName);
    EXPECT_EQ(readFile(fileName), content);

    // A shorter text replaces the longer one whole.
    writer.Reset();
    writer.WriteString(QStringLiteral("kort"));
    writer.SaveToFile(fileName);
    EXPECT_EQ(readFile(fileName), QByteArray("kort"));

    // An empty writer empties the file instead of leaving the old text behind.
    writer.Reset();
    writer.SaveToFile(fileName);
    EXPECT_TRUE(QFile::exists(fileName));
    EXPECT_EQ(readFile(fileName), QByteArray());
}

TEST(WriterTest, SaveThatFailsMidwayKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("utvalg.xml"));
    TnaxWriter writer;
    writer.WriteString(QStringLiteral("gammel"));
    writer.SaveToFile(fileName);
    writer.Reset();
    write(writer, pattern(20000));
    {
        // The disk "fills up" halfway through the new content.
        NaxTest::FileSizeCap cap(10000);
        EXPECT_THAT([&] { writer.SaveToFile(fileName); },
                    ::testing::ThrowsMessage<Exception>(::testing::HasSubstr(
                        QStringLiteral("Kunne ikke lagre filen %1: File too large").arg(fileName).toStdString())));
    }
    EXPECT_EQ(readFile(fileName), QByteArray("gammel"));
    // Only the old file remains in the folder, so nothing written during the failed save is left
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("utvalg.xml")});
}

TEST(WriterTest, SaveToFileFailuresAreReported)
{
    QTemporaryDir dir;
    // A plain file named "fil" blocks creating a folder of that name.
    QFile blocker(dir.filePath(QStringLiteral("fil")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TnaxWriter writer;
    writer.WriteString(QStringLiteral("x"));
    EXPECT_THROW(writer.SaveToFile(dir.filePath(QStringLiteral("fil/under.xml"))), Exception);
    // A folder where the file should be cannot be opened as a file.
    EXPECT_THROW(writer.SaveToFile(dir.path()), Exception);
}

TEST(MemoryMappedFileTest, OpenModes)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("data.bin"));
    {
        // The last argument maps at once. The bytes written through the mapping are in the file
        // once the object is gone.
        TZyMemoryMappedFile file(fileName, TZyMemoryMappedFile::kModeCreate, 4, true);
        std::memcpy(file.Memory(), "abcd", 4);
    }
    EXPECT_EQ(readFile(fileName), QByteArray("abcd"));
    {
        TZyMemoryMappedFile file(fileName, TZyMemoryMappedFile::fmOpenRead, 4, false);
        // Opened without mapping, Memory is null until Map is called.
        EXPECT_EQ(file.Memory(), nullptr);
        file.Map();
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(file.Memory()), 4), QByteArray("abcd"));
        EXPECT_EQ(file.FileSizeAtOpening(), 4);
    }
    {
        // A writable mapping larger than the file extends it.
        TZyMemoryMappedFile file(fileName, TZyMemoryMappedFile::fmOpenReadWrite, 6, true);
        // The file now holds 6 bytes, so offsets 4 and 5 are inside the mapping.
        std::memcpy(file.Memory() + 4, "ef", 2);
    }
    EXPECT_EQ(readFile(fileName), QByteArray("abcdef"));

    // Returns the EMMFError text, or a marker when no error is thrown.
    const auto message = [](const auto& create) {
        try {
            create();
        } catch (const EMMFError& error) {
            return error.message();
        }
        return QStringLiteral("<no error>");
    };
    const QString missing = dir.filePath(QStringLiteral("mangler.bin"));
    EXPECT_EQ(message([&] { TZyMemoryMappedFile(missing, TZyMemoryMappedFile::fmOpenRead, 1, true); }),
              QStringLiteral("Failed to open or create file ") + missing);
    // A read-only mapping larger than the file (100 against 6 bytes) fails, and the file keeps its
    // content.
    EXPECT_EQ(message([&] { TZyMemoryMappedFile(fileName, TZyMemoryMappedFile::fmOpenRead, 100, true); }),
              QStringLiteral("Failed to create file mapping"));
    EXPECT_EQ(readFile(fileName), QByteArray("abcdef"));
}
