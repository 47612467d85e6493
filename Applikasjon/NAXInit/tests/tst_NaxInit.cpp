/*
 * Tests the restart helper in two ways. One way calls RunNaxInit with a TNaxInitEnvironment whose
 * callbacks record messages, questions and starts instead of showing or running anything. The
 * other runs the built helper (NAX_INIT_PROGRAM) as a child process. Each fixture test saves a
 * TNaxRestartRequest to restart.ini in a temporary folder and passes its path to the helper, and
 * retryAnswers and startFailures script the retry paths. The tests check which files end up in
 * place, which texts were shown or asked, and what was started.
 */
#include "NaxInitRun.h"
#include "NaxRestartRequest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gmock/gmock.h>
#include <sys/file.h>

using ::testing::HasSubstr;

namespace {

// A file that cannot be opened reads as the marker text "<mangler>", so that comparing a missing
// file with an expected content fails instead of matching an empty file.
QString ReadFile(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<mangler>");
}

void WriteFile(const QString& fileName, const QByteArray& content)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The user's answers and the processes started, as the helper reports them.
class NaxInitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        environment.inform = [this](const QString& text) { informed << text; };
        environment.askRetry = [this](const QString& text) {
            asked << text;
            // Each question takes the next scripted answer; once the list is empty, every further
            // question is answered Cancel (false).
            return !retryAnswers.isEmpty() && retryAnswers.takeFirst();
        };
        environment.start = [this](const QString& program, const QStringList& arguments) {
            started << (QStringList{program} + arguments);
            // startFailures counts the starts that fail before the first one that runs. Example
            // with 2: the first call sees 2 and leaves 1, 1 < 0 is false, so it fails; the second
            // sees 1 and leaves 0, so it fails; the third sees 0, so it runs and leaves -1. From
            // then on the count stays negative and every start runs.
            return !startFailures-- || startFailures < 0;
        };
        // A busy target is then reported after about 30 ms instead of the default wait, which
        // keeps the locked-file test short.
        environment.writableWaitMs = 30;
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    int Run(const TNaxRestartRequest& request)
    {
        request.Save(Path(QStringLiteral("restart.ini")));
        // Argument 0 stands for the helper's own path. The request path is passed with a blank on
        // each side, and the tests that check the files expect the helper to find the request
        // despite them.
        return RunNaxInit({QStringLiteral("naxinit"), QStringLiteral(" %1 ").arg(Path(QStringLiteral("restart.ini")))},
                          environment);
    }

    QTemporaryDir dir;
    TNaxInitEnvironment environment;
    QStringList informed;
    QStringList asked;
    QList<bool> retryAnswers;
    QList<QStringList> started;
    // Zero means every start succeeds; see the start callback in SetUp.
    int startFailures = 0;
};

TEST(NaxRestartRequestTest, PathsAndArgumentsSurviveTheFileWhateverTheyHold)
{
    QTemporaryDir dir;
    // The arguments include an empty text, quotes, a backslash, a line break, '=' and a text that
    // looks like a section header, so each escape and each splitting rule of the request file is
    // exercised.
    const QStringList arguments{QStringLiteral("-u"), QStringLiteral("kurator/@nax demo"), QString(),
                                QStringLiteral("sitat \"inni\" og \\ skråstrek"), QStringLiteral("linje\nto"),
                                QStringLiteral("a=b [rename]")};
    TNaxRestartRequest request;
    request.SetRename(QStringLiteral("/mappe med blank/NAX"), QStringLiteral("/tmp/naxA"));
    request.SetRename(QStringLiteral("/b=c/\"x\".bpl"), QStringLiteral("/tmp/naxB"));
    // This replaces the source of the first entry, so the request keeps two entries and this
    // target stays first, with /tmp/naxC as its source.
    request.SetRename(QStringLiteral("/mappe med blank/NAX"), QStringLiteral("/tmp/naxC"));
    request.SetRestart(QStringLiteral("/mappe med blank/NAX"), arguments, 42);
    request.Save(dir.filePath(QStringLiteral("r.ini")));

    const TNaxRestartRequest back = TNaxRestartRequest::Load(dir.filePath(QStringLiteral("r.ini")));
    ASSERT_EQ(back.Renames().size(), 2) << "a later file for the same target replaces the earlier";
    EXPECT_EQ(back.Renames()[0].target, QStringLiteral("/mappe med blank/NAX"));
    EXPECT_EQ(back.Renames()[0].source, QStringLiteral("/tmp/naxC"));
    EXPECT_EQ(back.Renames()[1].target, QStringLiteral("/b=c/\"x\".bpl"));
    EXPECT_EQ(back.Application(), QStringLiteral("/mappe med blank/NAX"));
    EXPECT_EQ(back.Arguments(), arguments);
    // A missing file gives an empty request instead of an error.
    EXPECT_TRUE(TNaxRestartRequest::Load(dir.filePath(QStringLiteral("mangler"))).Application().isEmpty());
}

TEST_F(NaxInitTest, WithoutARequestFileOnlyTheUsageIsShown)
{
    for (const QStringList& arguments : {QStringList{QStringLiteral("naxinit")},
                                         QStringList{QStringLiteral("naxinit"), QStringLiteral("  ")}}) {
        informed.clear();
        EXPECT_EQ(RunNaxInit(arguments, environment), 0);
        EXPECT_EQ(informed, QStringList{kNaxInitUsage});
    }
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(NaxInitTest, FilesGoInPlaceIntoNewFoldersAndTheProgramStartsAgain)
{
    WriteFile(Path(QStringLiteral("ny")), "ny");
    WriteFile(Path(QStringLiteral("gammel")), "gammel");
    WriteFile(Path(QStringLiteral("nyDel")), "del");
    WriteFile(Path(QStringLiteral("bort")), "bort");
    TNaxRestartRequest request;
    request.SetRename(Path(QStringLiteral("gammel")), Path(QStringLiteral("ny")));
    // The target lies in folders that do not exist yet; the test expects the helper to create
    // them.
    request.SetRename(Path(QStringLiteral("finst/ikkje/enno/del.bpl")), Path(QStringLiteral("nyDel")));
    // For a target named NUL, the test expects the source to be removed with no message and no
    // file left at the source's name.
    request.SetRename(QStringLiteral("NUL"), Path(QStringLiteral("bort")));
    request.SetRestart(QStringLiteral("/opt/mitt program/NAX"), {QStringLiteral("-u"), QStringLiteral("a b/@c")}, 1);

    EXPECT_EQ(Run(request), 0);
    EXPECT_EQ(ReadFile(Path(QStringLiteral("gammel"))), QStringLiteral("ny"));
    EXPECT_EQ(ReadFile(Path(QStringLiteral("finst/ikkje/enno/del.bpl"))), QStringLiteral("del"));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("ny"))));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("bort"))));
    EXPECT_TRUE(informed.isEmpty());
    EXPECT_EQ(started, (QList<QStringList>{{QStringLiteral("/opt/mitt program/NAX"), QStringLiteral("-u"),
                                            QStringLiteral("a b/@c")}}));
}

TEST_F(NaxInitTest, ALockedTargetLeavesItAndEveryLaterEntryUndoneAndTheProgramUnstarted)
{
    for (const char* name : {"a", "b", "c"}) {
        WriteFile(Path(QStringLiteral("mål_%1").arg(QLatin1String(name))), "gammel");
        WriteFile(Path(QStringLiteral("ny_%1").arg(QLatin1String(name))), "ny");
    }
    QFile locked(Path(QStringLiteral("mål_a")));
    ASSERT_TRUE(locked.open(QIODevice::ReadWrite));
    // flock with LOCK_NB takes the exclusive lock at once or fails, and the test holds it until it
    // ends, so the helper finds mål_a busy each time it waits.
    ASSERT_EQ(::flock(locked.handle(), LOCK_EX | LOCK_NB), 0);
    TNaxRestartRequest request;
    for (const char* name : {"a", "b", "c"})
        request.SetRename(Path(QStringLiteral("mål_%1").arg(QLatin1String(name))),
                          Path(QStringLiteral("ny_%1").arg(QLatin1String(name))));
    request.SetRestart(QStringLiteral("/opt/NAX"), {}, 1);
    // Retry once, then Cancel, so the busy question is asked exactly twice.
    retryAnswers = {true, false};

    Run(request);
    EXPECT_EQ(asked, (QStringList{kNaxInitCannotOverwrite, kNaxInitCannotOverwrite})) << "retry waits again";
    for (const char* name : {"a", "b", "c"}) {
        EXPECT_EQ(ReadFile(Path(QStringLiteral("mål_%1").arg(QLatin1String(name)))), QStringLiteral("gammel"));
        EXPECT_TRUE(QFile::exists(Path(QStringLiteral("ny_%1").arg(QLatin1String(name)))));
    }
    // A single message names every target that was not replaced: the locked one and both entries
    // after it.
    ASSERT_EQ(informed.size(), 1);
    for (const char* name : {"a", "b", "c"})
        EXPECT_THAT(informed[0].toStdString(), HasSubstr(Path(QStringLiteral("mål_%1").arg(QLatin1String(name))).toStdString()));
    EXPECT_TRUE(started.isEmpty());
}

// The new file takes the old one's name in one step: when that fails, the old program is still
// there to start, and nothing is started.
TEST_F(NaxInitTest, AReplacementThatFailsLeavesTheOldFile)
{
    WriteFile(Path(QStringLiteral("NAX")), "gammel");
    // A folder cannot take a file's name.
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("ny"))));
    TNaxRestartRequest request;
    request.SetRename(Path(QStringLiteral("NAX")), Path(QStringLiteral("ny")));
    request.SetRestart(Path(QStringLiteral("NAX")), {}, 1);

    Run(request);
    EXPECT_EQ(ReadFile(Path(QStringLiteral("NAX"))), QStringLiteral("gammel"));
    ASSERT_EQ(informed.size(), 1);
    EXPECT_THAT(informed[0].toStdString(), HasSubstr(Path(QStringLiteral("NAX")).toStdString()));
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(NaxInitTest, AFailedStartIsRetriedWhileTheUserAsksAndAnEmptyApplicationStartsNothing)
{
    TNaxRestartRequest request;
    request.SetRestart(QStringLiteral("/opt/NAX"), {}, 1);
    // With two failures and two Retry answers, the start is tried three times and the user is
    // asked twice.
    startFailures = 2;
    retryAnswers = {true, true};
    Run(request);
    EXPECT_EQ(started.size(), 3);
    EXPECT_EQ(asked, (QStringList{kNaxInitCannotRestart, kNaxInitCannotRestart}));

    started.clear();
    asked.clear();
    // The first failure is answered Cancel, so the helper makes no second try.
    startFailures = 5;
    retryAnswers = {false};
    Run(request);
    EXPECT_EQ(started.size(), 1) << "cancel ends the helper";

    started.clear();
    // A request with neither renames nor an application starts nothing and shows nothing.
    Run(TNaxRestartRequest());
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(informed.isEmpty());
}

// Runs the helper program on the request as the program starts it, without a display, so it
// speaks on standard error instead of asking.
void RunHelperProgram(const QString& program, const QString& requestFile)
{
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removes the variables a Qt GUI would use to reach a display, so the result does not depend
    // on whether the machine running the tests has one.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    helper.setProcessEnvironment(environment);
    helper.start(program, {requestFile});
    ASSERT_TRUE(helper.waitForFinished(30000));
    // The helper's standard error is printed when the exit code is not 0, since that is where it
    // reports here.
    EXPECT_EQ(helper.exitCode(), 0) << helper.readAllStandardError().toStdString();
}

// The helper program itself, started with a request as the program writes it: the program it
// starts again receives every argument intact, blanks and quotes included.
TEST(NaxInitProgramTest, TheRestartedProgramReceivesItsArgumentsIntact)
{
    // The folder name holds blanks, so both the request path and the output path test quoting.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/nax init XXXXXX"));
    const QString output = dir.filePath(QStringLiteral("argumenter.txt"));
    // /bin/sh -c runs the script with output as $0 and the remaining texts as $1 onward. printf
    // writes each of them followed by '|' into $0, so the file should hold exactly the three texts
    // after output.
    const QStringList arguments{QStringLiteral("-c"), QStringLiteral("printf '%s|' \"$@\" > \"$0\""), output,
                                QStringLiteral("-u"), QStringLiteral("kurator/@nax demo"), QStringLiteral("a \"b\" c")};
    TNaxRestartRequest request;
    request.SetRestart(QStringLiteral("/bin/sh"), arguments, 1);
    const QString requestFile = dir.filePath(QStringLiteral("omstart med blank.ini"));
    request.Save(requestFile);

    RunHelperProgram(QStringLiteral(NAX_INIT_PROGRAM), requestFile);
    QElapsedTimer waited;
    waited.start();
    // The restarted shell may still be running after the helper has exited, so the test polls
    // until the file has at least 10 characters or 10 s have passed.
    while (ReadFile(output).size() < 10 && waited.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_EQ(ReadFile(output), QStringLiteral("-u|kurator/@nax demo|a \"b\" c|"));
}

// The program writes the helper beside its request in a private folder; the helper takes that
// folder away when it is done, and leaves a request that lies elsewhere alone.
TEST(NaxInitProgramTest, TheHelperRemovesItsOwnFolderButNoOtherRequest)
{
    QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("naxinit-eigen"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString helperCopy = folder + QStringLiteral("/naxinit");
    // The helper copy and its own request share a folder of their own, as the existing comment
    // above the test describes.
    ASSERT_TRUE(QFile::copy(QStringLiteral(NAX_INIT_PROGRAM), helperCopy));
    const QString ownRequest = folder + QStringLiteral("/restart.ini");
    // Empty requests: there is nothing to rename or start, so each run only exercises the helper's
    // clean-up.
    TNaxRestartRequest().Save(ownRequest);
    const QString otherRequest = parent.filePath(QStringLiteral("restart.ini"));
    TNaxRestartRequest().Save(otherRequest);

    // The first run uses the copy on the request beside it; the second uses the built program on a
    // request one folder up, which must be left alone.
    for (const auto& [program, requestFile] : {std::pair{helperCopy, ownRequest},
                                               std::pair{QStringLiteral(NAX_INIT_PROGRAM), otherRequest}}) {
        RunHelperProgram(program, requestFile);
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(otherRequest));
}

} // namespace
