#include "NaxDirectoryWatch.h"
#include "NaxRaises.h"
#include "NaxTestWait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gmock/gmock.h>

#include <memory>

using NaxTest::Raises;

namespace {

void writeFile(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile file(path);
    ASSERT_TRUE(file.open(mode));
    file.write(bytes);
}

// A watch of every kind of change in a folder and its subfolders, made before the changes a
// test makes there: it tells when a watch of the same folder has had every notice of them, so
// that a change that is not reported is told from one that has not arrived, without waiting a
// set time. A change reaches every watch of a folder in the same turn of the event loop, so
// once the witness has reported the changes the other watch has had them too; a watch's report
// comes a fixed settle time after its last notice, so once the witness has settled a change of
// its own made after that, the other watch's settle time has run out as well.
class Witness {
public:
    explicit Witness(const QString& folder) { Watch(m_watch, folder, m_changes); }

    // Whether the changes made since the last time have been reported to every watch.
    bool Settled()
    {
        const int before = m_reported;
        if (!QTest::qWaitFor([&] { return m_changes > before; }, NaxTest::kHungAfterMs))
            return false;
        m_reported = m_changes;
        QTemporaryDir clockFolder;
        TDirectoryWatch clock;
        int ticks = 0;
        Watch(clock, clockFolder.path(), ticks);
        writeFile(QDir(clockFolder.path()).filePath("tikk"), "x");
        return QTest::qWaitFor([&] { return ticks > 0; }, NaxTest::kHungAfterMs);
    }

private:
    static void Watch(TDirectoryWatch& watch, const QString& folder, int& changes)
    {
        watch.OnChange = [&changes](TDirectoryWatch*) { ++changes; };
        watch.SetDirectory(folder);
        watch.SetNotifyFilters(TNotifyFilters(nfFilename) | nfDirname | nfAttrib | nfSize | nfLastWrite | nfSecurity);
        watch.SetWatchSubDirs(true);
        watch.SetActive(true);
    }

    TDirectoryWatch m_watch;
    int m_changes = 0;
    int m_reported = 0;
};

class DirectoryWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        writeFile(folder.filePath(QStringLiteral("old.tif")), "old");
        witness = std::make_unique<Witness>(folder.path());
        watch = std::make_unique<TDirectoryWatch>();
        watch->OnChange = [this](TDirectoryWatch* sender) {
            EXPECT_EQ(sender, watch.get());
            ++changes;
        };
    }

    void activate(TNotifyFilters filters, bool subDirs = false)
    {
        watch->SetDirectory(folder.path());
        watch->SetNotifyFilters(filters);
        watch->SetWatchSubDirs(subDirs);
        watch->SetActive(true);
    }

    // The changes counted once the watch has had every notice of those made so far.
    int settledChanges()
    {
        EXPECT_TRUE(witness->Settled());
        return changes;
    }

    QTemporaryDir folder;
    std::unique_ptr<Witness> witness;
    std::unique_ptr<TDirectoryWatch> watch;
    int changes = 0;
};

TEST_F(DirectoryWatchTest, ABurstWrittenBeforeTheLoopRunsGivesOneChange)
{
    activate(TNotifyFilters(nfFilename) | nfLastWrite | nfSize);
    QFile file(folder.filePath(QStringLiteral("IMG1.tif")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int piece = 0; piece < 50; ++piece) {
        file.write(QByteArray(4096, 'x'));
        file.flush();
    }
    file.close();
    writeFile(folder.filePath(QStringLiteral("old.tif")), "more", QIODevice::Append);
    EXPECT_EQ(settledChanges(), 1);
}

TEST_F(DirectoryWatchTest, KeepsTheFolderWithATrailingSlashAndNothingForTheSameFolder)
{
    activate(nfFilename);
    EXPECT_EQ(watch->Directory(), folder.path() + QLatin1Char('/'));
    // The same folder again changes nothing, even when it is gone by now.
    const QString same = folder.path();
    ASSERT_TRUE(QDir(same).removeRecursively());
    watch->SetDirectory(same);
    EXPECT_TRUE(watch->Active());
    watch->SetDirectory(QString());
    EXPECT_FALSE(watch->Active());
    EXPECT_EQ(watch->Directory(), QString());
}

TEST_F(DirectoryWatchTest, RefusesAFolderThatDoesNotExist)
{
    const QString missing = folder.filePath(QStringLiteral("mangler"));
    EXPECT_THAT([&] { watch->SetDirectory(missing); }, Raises(QStringLiteral("Invalid Directory: ") + missing + "/"));
    EXPECT_EQ(watch->Directory(), QString());

    const QString gone = folder.filePath(QStringLiteral("borte"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("borte")));
    watch->SetDirectory(gone);
    ASSERT_TRUE(QDir(gone).removeRecursively());
    EXPECT_THAT([&] { watch->SetActive(true); }, Raises(QStringLiteral("Invalid Directory: ") + gone + "/"));
    EXPECT_FALSE(watch->Active());
}

TEST_F(DirectoryWatchTest, ReportsTheKindsOfChangeItWasAskedFor)
{
    struct Case {
        const char* name;
        TNotifyFilters filters;
        std::function<void(const QDir&)> change;
        bool reported;
    };
    const auto writeInto = [](const QDir& dir) { writeFile(dir.filePath("old.tif"), "x", QIODevice::Append); };
    const auto create = [](const QDir& dir) { writeFile(dir.filePath("new.tif"), "x"); };
    const auto makeFolder = [](const QDir& dir) { ASSERT_TRUE(dir.mkdir("ny")); };
    const auto chmod = [](const QDir& dir) {
        ASSERT_TRUE(QFile::setPermissions(dir.filePath("old.tif"), QFileDevice::ReadOwner));
    };
    const Case cases[] = {
        {"write, default filters", TNotifyFilters(nfFilename) | nfDirname | nfLastWrite, writeInto, true},
        {"write, names only", nfFilename, writeInto, false},
        {"write, size", nfSize, writeInto, true},
        {"new file, names", nfFilename, create, true},
        {"new file, folders only", nfDirname, create, false},
        {"new folder, folders", nfDirname, makeFolder, true},
        {"permissions, attributes", nfAttrib, chmod, true},
        {"permissions, last write", nfLastWrite, chmod, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        writeFile(QDir(dir.path()).filePath("old.tif"), "old");
        int count = 0;
        TDirectoryWatch caseWatch;
        caseWatch.OnChange = [&](TDirectoryWatch*) { ++count; };
        caseWatch.SetDirectory(dir.path());
        caseWatch.SetNotifyFilters(c.filters);
        caseWatch.SetActive(true);
        Witness caseWitness(dir.path());
        c.change(QDir(dir.path()));
        ASSERT_TRUE(caseWitness.Settled());
        EXPECT_EQ(count, c.reported ? 1 : 0);
    }
}

TEST_F(DirectoryWatchTest, WatchesSubfoldersMadeLaterOnlyWhenAsked)
{
    for (const bool subDirs : {false, true}) {
        SCOPED_TRACE(subDirs);
        QTemporaryDir dir;
        int count = 0;
        TDirectoryWatch subWatch;
        subWatch.OnChange = [&](TDirectoryWatch*) { ++count; };
        subWatch.SetDirectory(dir.path());
        subWatch.SetWatchSubDirs(subDirs);
        subWatch.SetActive(true);
        Witness subWitness(dir.path());
        ASSERT_TRUE(QDir(dir.path()).mkpath("a/b"));
        ASSERT_TRUE(subWitness.Settled());
        count = 0;
        writeFile(QDir(dir.path()).filePath("a/b/IMG2.tif"), "x");
        ASSERT_TRUE(subWitness.Settled());
        EXPECT_EQ(count, subDirs ? 1 : 0);
    }
}

TEST_F(DirectoryWatchTest, NothingArrivesAfterTheWatchIsGone)
{
    activate(TNotifyFilters(nfFilename) | nfLastWrite);
    writeFile(folder.filePath(QStringLiteral("IMG3.tif")), "x");
    watch.reset();
    EXPECT_EQ(settledChanges(), 0);
}

} // namespace
