/*
 * Tests the file helpers: listing, raw reading, replacing with a backup, moving, atomic saving,
 * PATH search, the temp folder, opening through the desktop, directory selection and TNAXFilename
 * parts. The FilesTest fixture gives each test its own QTemporaryDir, which is removed along with
 * the fixture. make creates the parent folders and writes content, and content reads a file back
 * or returns a marker. Some tests use /dev/shm as a second file system and FileSizeCap to make
 * writes fail. EnvironmentOverride and SetNaxDialogHook change state for the whole process until
 * their scope ends or the previous hook is restored.
 */
#include "NAX_Dialogs.h"
#include "NAX_Filename.h"
#include "NAX_Files.h"
#include "NaxException.h"
#include "NaxProcessConditions.h"
#include "NaxTestWait.h"
#include "ZyFiles.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class FilesTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString folder() const { return m_dir.path(); }

    void make(const QString& name, const QByteArray& content = "x") const
    {
        // Creating the parent folder lets nested names such as "mappe/b.xml" be written.
        QDir(m_dir.path()).mkpath(QFileInfo(path(name)).path());
        QFile file(path(name));
        // ASSERT inside a void helper only returns from make; the test carries on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QByteArray content(const QString& name) const
    {
        QFile file(path(name));
        // The marker differs from any content a test writes, so a missing file fails the
        // comparison visibly.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<mangler>");
    }

private:
    QTemporaryDir m_dir;
};

// The permissions that the file's mode gives, without Qt's view of what this user may do.
QFile::Permissions modeOf(const QString& fileName)
{
    // QFile::permissions adds the User flags from an access check for the current user; masking
    // them out leaves only the mode bits that were set.
    return QFile::permissions(fileName) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

dev_t deviceOf(const QString& path)
{
    struct stat status {};
    // st_dev identifies the file system that holds the path; a failed stat gives 0.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_dev : 0;
}

} // namespace

// Both the hidden file and the folder "under.xml" match "*.xml". Without the extension, names are
// cut at their first dot, so "rapport.ny.xml" gives "rapport" and ".skjult.xml" gives "". Names
// are appended after the existing entry in sorted order, and the count of added names is returned.
TEST_F(FilesTest, ListFilesTable)
{
    make(QStringLiteral("mappe/rapport.ny.xml"));
    make(QStringLiteral("mappe/b.xml"));
    make(QStringLiteral("mappe/c.txt"));
    make(QStringLiteral("mappe/.skjult.xml"));
    QDir(path(QStringLiteral("mappe"))).mkdir(QStringLiteral("under.xml"));
    const QString folder = path(QStringLiteral("mappe"));
    struct Case {
        QString mask;
        bool withPath;
        bool keepExtension;
        QStringList names;
    } cases[] = {
        {"*.xml", false, false, {"", "b", "rapport", "under"}},
        {"*.xml", false, true, {".skjult.xml", "b.xml", "rapport.ny.xml", "under.xml"}},
        {"*.txt", true, true, {folder + "/c.txt"}},
        {"*.pdf", true, true, {}},
    };
    for (const auto& c : cases) {
        QStringList list{QStringLiteral("før")};
        EXPECT_EQ(ZyListFiles(folder, c.mask, c.withPath, list, c.keepExtension), c.names.size());
        EXPECT_EQ(list, QStringList{QStringLiteral("før")} + c.names) << qPrintable(c.mask);
    }
}

TEST_F(FilesTest, ReadFileToString)
{
    // The bytes come back unchanged, including NUL and 0xFF; a missing file raises Exception.
    make(QStringLiteral("data.bin"), QByteArray("a\0b\xFF", 4));
    EXPECT_EQ(ZyReadFileToString(path(QStringLiteral("data.bin"))), QByteArray("a\0b\xFF", 4));
    EXPECT_THROW(ZyReadFileToString(path(QStringLiteral("mangler"))), Exception);
}

TEST_F(FilesTest, ReplaceFileKeepBackup)
{
    const QString source = path(QStringLiteral("ny.exe"));
    const QString target = path(QStringLiteral("nax.exe"));
    // A missing source makes the call return false.
    EXPECT_FALSE(ReplaceFileKeepBackup(source, target, true));

    make(QStringLiteral("ny.exe"), "ny");
    make(QStringLiteral("nax.exe"), "gammel");
    make(QStringLiteral("nax.exe.bak"), "eldre");
    // With a backup, the old target replaces the older .bak and the source is moved away.
    EXPECT_TRUE(ReplaceFileKeepBackup(source, target, true));
    EXPECT_EQ(content(QStringLiteral("nax.exe")), QByteArray("ny"));
    EXPECT_EQ(content(QStringLiteral("nax.exe.bak")), QByteArray("gammel"));
    EXPECT_FALSE(QFile::exists(source));

    make(QStringLiteral("ny.exe"), "nyere");
    // Without a backup, the existing .bak is left as it was.
    EXPECT_TRUE(ReplaceFileKeepBackup(source, target, false));
    EXPECT_EQ(content(QStringLiteral("nax.exe")), QByteArray("nyere"));
    EXPECT_EQ(content(QStringLiteral("nax.exe.bak")), QByteArray("gammel"));

    // A backup that cannot be deleted stops the replacement before the target is touched.
    QFile::remove(path(QStringLiteral("nax.exe.bak")));
    make(QStringLiteral("nax.exe.bak/innhold"));
    make(QStringLiteral("ny.exe"), "nyest");
    // The .bak is now a non-empty folder, so it cannot be removed. The call returns false, and the
    // target and the source stay untouched.
    EXPECT_FALSE(ReplaceFileKeepBackup(source, target, true));
    EXPECT_EQ(content(QStringLiteral("nax.exe")), QByteArray("nyere"));
    EXPECT_TRUE(QFile::exists(source));
}

TEST_F(FilesTest, MoveFileReplace)
{
    make(QStringLiteral("a"), "A");
    make(QStringLiteral("b"), "B");
    try {
        // With replace false, moving onto an existing file raises an error.
        MoveFileReplace(path(QStringLiteral("a")), path(QStringLiteral("b")), false);
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Noe gikk galt under flytting av fil fra: ")
                                               + path(QStringLiteral("a")) + QStringLiteral(" til: ")
                                               + path(QStringLiteral("b")) + QStringLiteral("\r\n\r\n")));
        // Some reason text has to follow the blank line that comes after the two paths.
        EXPECT_GT(error.message().size(), error.message().indexOf(QStringLiteral("\r\n\r\n")) + 4);
    }
    EXPECT_EQ(content(QStringLiteral("b")), QByteArray("B"));
    MoveFileReplace(path(QStringLiteral("a")), path(QStringLiteral("b")), true);
    EXPECT_EQ(content(QStringLiteral("b")), QByteArray("A"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("a"))));
    // Without replace, a move to a name that does not exist yet succeeds.
    MoveFileReplace(path(QStringLiteral("b")), path(QStringLiteral("c")), false);
    EXPECT_EQ(content(QStringLiteral("c")), QByteArray("A"));
    // A missing source raises an error even when replace is allowed.
    EXPECT_THROW(MoveFileReplace(path(QStringLiteral("mangler")), path(QStringLiteral("d")), true), Exception);

    // Across file systems the file is copied and the source removed.
    QTemporaryDir shared(QStringLiteral("/dev/shm/nax-XXXXXX"));
    // If /dev/shm cannot be used, this part is skipped. Otherwise the moved file must keep its
    // mode bits, including ExeOther.
    if (shared.isValid()) {
        const QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther;
        QFile::setPermissions(path(QStringLiteral("c")), executable);
        MoveFileReplace(path(QStringLiteral("c")), shared.filePath(QStringLiteral("c")), false);
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("c"))));
        QFile moved(shared.filePath(QStringLiteral("c")));
        ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
        EXPECT_EQ(moved.readAll(), QByteArray("A"));
        EXPECT_EQ(modeOf(moved.fileName()), executable);
    }
}

TEST_F(FilesTest, SaveFileAtomicallyReplacesTheFileWholeOrNotAtAll)
{
    const QString fileName = path(QStringLiteral("utvalg.xml"));
    make(QStringLiteral("utvalg.xml"), "gammel");
    // The writer writes part of the data and then throws. The exception passes through, the old
    // file keeps "gammel", and no temporary file is left in the folder.
    const auto failingWriter = [](QFileDevice& file) {
        file.write("halv");
        throw Exception(QStringLiteral("avbrutt"));
    };
    EXPECT_THROW(SaveFileAtomically(fileName, failingWriter), Exception);
    EXPECT_EQ(content(QStringLiteral("utvalg.xml")), QByteArray("gammel"));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("utvalg.xml")});

    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QFile::setPermissions(fileName, ownerOnly);
    SaveFileAtomically(fileName, [](QFileDevice& file) { file.write("ny"); });
    EXPECT_EQ(content(QStringLiteral("utvalg.xml")), QByteArray("ny"));
    // The new file gets the old file's mode.
    EXPECT_EQ(modeOf(fileName), ownerOnly);
}

TEST_F(FilesTest, ReplacementThatFailsMidwayKeepsTheOldFile)
{
    // The new file comes from another file system, so it is copied, and the disk "fills up"
    // while it is.
    QTemporaryDir otherFileSystem(QStringLiteral("/dev/shm/nax-XXXXXX"));
    // /dev/shm on the same device would not force a copy, so the test has nothing to check then.
    if (!otherFileSystem.isValid() || deviceOf(otherFileSystem.path()) == deviceOf(folder()))
        GTEST_SKIP() << "no second file system";
    const QString source = otherFileSystem.filePath(QStringLiteral("ny.exe"));
    const QString target = path(QStringLiteral("nax.exe"));
    const struct Case {
        const char* name;
        std::function<void()> replace;
    } cases[] = {
        {"ReplaceFileKeepBackup with backup", [&] { EXPECT_FALSE(ReplaceFileKeepBackup(source, target, true)); }},
        {"ReplaceFileKeepBackup", [&] { EXPECT_FALSE(ReplaceFileKeepBackup(source, target, false)); }},
        {"MoveFileReplace", [&] { EXPECT_THROW(MoveFileReplace(source, target, true), Exception); }},
    };
    for (const auto& c : cases) {
        make(QStringLiteral("nax.exe"), "gammel");
        QFile newFile(source);
        ASSERT_TRUE(newFile.open(QIODevice::WriteOnly));
        // 64 KiB against a 4096-byte cap makes the copy fail partway through.
        newFile.write(QByteArray(64 * 1024, 'n'));
        newFile.close();
        {
            // The cap only applies inside this block, so make and content in the next round work
            // normally.
            NaxTest::FileSizeCap cap(4096);
            c.replace();
        }
        EXPECT_EQ(content(QStringLiteral("nax.exe")), QByteArray("gammel")) << c.name;
        EXPECT_TRUE(QFile::exists(source)) << c.name;
        // A .bak may remain; apart from it, only nax.exe may be left, with no partial copy.
        QStringList left = QDir(folder()).entryList(QDir::Files);
        left.removeOne(QStringLiteral("nax.exe.bak"));
        EXPECT_EQ(left, QStringList{QStringLiteral("nax.exe")}) << c.name;
    }
}

TEST_F(FilesTest, SearchPathAndTempFolder)
{
    make(QStringLiteral("bin1/annet"));
    make(QStringLiteral("bin2/verktoy.sh"));
    make(QStringLiteral("bin2/verktoy"));
    // PATH holds bin1 first, then bin2.
    NaxTest::EnvironmentOverride pathOverride(
        "PATH", (path(QStringLiteral("bin1")) + QLatin1Char(':') + path(QStringLiteral("bin2"))).toLocal8Bit());
    // The folder part is dropped and the name is searched in PATH. A second argument is added as
    // an extension. A name that is not found comes back unchanged, and an empty name gives an
    // empty result.
    EXPECT_EQ(SearchFilePath(QStringLiteral("/et/annet/sted/verktoy.sh")), path(QStringLiteral("bin2/verktoy.sh")));
    EXPECT_EQ(SearchFilePath(QStringLiteral("verktoy"), QStringLiteral(".sh")), path(QStringLiteral("bin2/verktoy.sh")));
    EXPECT_EQ(SearchFilePath(QStringLiteral("annet")), path(QStringLiteral("bin1/annet")));
    EXPECT_EQ(SearchFilePath(QStringLiteral("finnes.ikke")), QStringLiteral("finnes.ikke"));
    EXPECT_EQ(SearchFilePath(QString()), QString());

    EXPECT_TRUE(GetTempDirectory().endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QDir(GetTempDirectory()).exists());
}

TEST_F(FilesTest, ShellOpenHandsTheDocumentToTheDesktop)
{
    // A stand-in for the desktop's opener records what it was asked and where.
    make(QStringLiteral("bin/xdg-open"),
         "#!/bin/sh\necho \"$1|$(pwd)\" >> '" + path(QStringLiteral("opened")).toUtf8() + "'\n");
    // Only an executable file is found through PATH.
    QFile::setPermissions(path(QStringLiteral("bin/xdg-open")), QFile::ReadOwner | QFile::ExeOwner);
    make(QStringLiteral("bilder/foto.jpg"));
    const QString photo = path(QStringLiteral("bilder/foto.jpg"));
    {
        NaxTest::EnvironmentOverride pathOverride("PATH", path(QStringLiteral("bin")).toLocal8Bit());
        ShellOpenInFolder(photo);
        ShellOpen(QStringLiteral("https://example.org/katalog"));
    }
    QStringList lines;
    // The opener runs in its own process, so the test waits until both lines exist; they are
    // sorted because their order is not fixed.
    NaxTest::WaitUntil([&] {
        lines = QString::fromUtf8(content(QStringLiteral("opened"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines.size() >= 2;
    });
    lines.sort();
    ASSERT_EQ(lines.size(), 2);
    // Opening in the folder passes the file itself and starts in that file's folder.
    EXPECT_EQ(lines[0], photo + QLatin1Char('|') + QFileInfo(photo).absolutePath());
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("https://example.org/katalog|")));
}

TEST_F(FilesTest, SelectDirectoryForEdit)
{
    make(QStringLiteral("valgt/fil"));
    QLineEdit edit;
    edit.setText(folder());
    QString startedAt;
    // The hook receives the file dialog, records where it started, selects "valgt" and accepts.
    // The hook it replaces is kept and restored at the end of the test.
    const auto previous = SetNaxDialogHook([&](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        startedAt = files.directory().absolutePath();
        files.selectFile(path(QStringLiteral("valgt")));
        static_cast<QDialog&>(files).accept();
    });
    // The dialog starts at the edit's current text, and the chosen folder is written back into the
    // edit.
    EXPECT_TRUE(ZySelectDirectoryForEdit(&edit));
    EXPECT_EQ(startedAt, folder());
    EXPECT_EQ(edit.text(), path(QStringLiteral("valgt")));

    // A rejected dialog returns false and leaves the text as it was.
    SetNaxDialogHook([](QDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(ZySelectDirectoryForEdit(&edit));
    EXPECT_EQ(edit.text(), path(QStringLiteral("valgt")));
    SetNaxDialogHook(previous);
}

TEST(FilenameTest, Parts)
{
    // Here the extension is cut at the last dot, so "foto.nr.1.jpg" gives "foto.nr.1". A name
    // without a dot stays whole, and an empty name stays empty.
    struct Case {
        QString full;
        QString name;
        QString withoutExtension;
    } cases[] = {
        {"/bilder/2024/foto.nr.1.jpg", "foto.nr.1.jpg", "foto.nr.1"},
        {"/bilder/foto", "foto", "foto"},
        {"foto.jpg", "foto.jpg", "foto"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        TNAXFilename filename(c.full);
        EXPECT_EQ(filename.GetFullName(), c.full);
        EXPECT_EQ(filename.GetFileName(), c.name);
        EXPECT_EQ(filename.GetNameWithoutExtension(), c.withoutExtension);
    }
    // A default-constructed name set later through SetFullName splits the same way.
    TNAXFilename filename;
    filename.SetFullName(QStringLiteral("/a/b.tif"));
    EXPECT_EQ(filename.GetNameWithoutExtension(), QStringLiteral("b"));
}
