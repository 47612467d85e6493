/*
 * Tests TZyDebugWindow, which sends trace calls over a local socket to a trace server.
 * NaxTest::FakeTraceServer serves here: it records each call as "Name:argument" and answers with
 * the major version it is given. The fixture gives each test its own XDG_RUNTIME_DIR. The tests
 * cover having no server, the version check, nested Suspend, losing the server, tracing after the
 * application object is gone (in a child process), and where the listening socket is placed and
 * with which permissions.
 */
#include "NaxException.h"
#include "NaxFakeTraceServer.h"
#include "NaxProcessConditions.h"
#include "NaxTestWait.h"
#include "ZyDebugWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// All group and other bits. Both the socket and its folder must have none of them.
constexpr QFile::Permissions kOthersAccess = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
    | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// Every test has a private runtime folder of its own.
class ZyDebugWindowTest : public ::testing::Test {
protected:
    QTemporaryDir m_runtime;
    // Members are built in order, so the path exists before the variable points to it. They are
    // destroyed in reverse, so the variable is restored before the folder is removed.
    NaxTest::EnvironmentOverride m_runtimeVariable{"XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path())};
};

} // namespace

TEST_F(ZyDebugWindowTest, WithoutServerEveryCallIsSilent)
{
    // No server listens under this name, so every call is a silent no-op and the version reads 0.
    TZyDebugWindow window(QStringLiteral("nax-trace-nobody-listens"));
    EXPECT_FALSE(window.IsActive());
    window.Print(QStringLiteral("a"));
    window.Warning(QStringLiteral("b"));
    EXPECT_NO_THROW(window.xBegin(QStringLiteral("c")));
    EXPECT_NO_THROW(window.xEnd(QStringLiteral("c")));
    EXPECT_EQ(window.GetMajorVersionNr(), 0);
}

TEST_F(ZyDebugWindowTest, CurrentServerReceivesCalls)
{
    NaxTest::FakeTraceServer server(2);
    TZyDebugWindow window(server.name());
    ASSERT_TRUE(window.IsActive());
    window.ApplicationTitle = QStringLiteral("NAX");
    window.Print(QStringLiteral("linje"));
    window.Warning(QStringLiteral("advarsel"));
    window.xBegin(QStringLiteral("blokk"));
    window.xEnd(QStringLiteral("blokk"));
    EXPECT_EQ(window.GetMajorVersionNr(), 2);
    // On connecting, the window prints "Service running..." and asks for the version. Warning adds
    // the title in brackets after three blanks. Each GetMajorVersionNr call is a round trip to the
    // server.
    EXPECT_EQ(server.calls(), (QStringList{"Print:Service running...", "GetMajorVersionNr:", "Print:linje",
                                           "Warning:advarsel   [NAX]", "xBegin:blokk", "xEnd:blokk",
                                           "GetMajorVersionNr:"}));
}

TEST_F(ZyDebugWindowTest, OldServerGetsTheVersionLinesAndThenNothing)
{
    NaxTest::FakeTraceServer server(1);
    TZyDebugWindow window(server.name());
    EXPECT_FALSE(window.IsActive());
    window.Print(QStringLiteral("ignored"));
    const QString text = QStringLiteral("This version requires major version 2 of DebugWindow (or newer version).");
    // A version-1 server gets the notice as both Print and Warning, with the default title, and
    // nothing after it, so "ignored" never arrives.
    EXPECT_EQ(server.calls(), (QStringList{"Print:Service running...", "GetMajorVersionNr:", "Print:" + text,
                                           "Warning:" + text + "   [Application unspecified]"}));
}

TEST_F(ZyDebugWindowTest, SuspendedTwiceResumedOnceSendsNothing)
{
    NaxTest::FakeTraceServer server(3);
    TZyDebugWindow window(server.name());
    // Suspends are counted: two need two Resumes, and while any remain the window is inactive and
    // drops prints.
    window.Suspend();
    window.Suspend();
    window.Resume();
    window.Print(QStringLiteral("hidden"));
    EXPECT_FALSE(window.IsActive());
    window.Resume();
    window.Print(QStringLiteral("shown"));
    EXPECT_EQ(server.calls().last(), QStringLiteral("Print:shown"));
}

TEST_F(ZyDebugWindowTest, ALostServerDisturbsNoCall)
{
    NaxTest::FakeTraceServer server(2);
    TZyDebugWindow window(server.name());
    ASSERT_TRUE(window.IsActive());
    // Once the server drops the client, calls must still return without throwing.
    server.disconnectClient();
    EXPECT_NO_THROW(window.Print(QStringLiteral("lost")));
    EXPECT_NO_THROW(window.xBegin(QStringLiteral("lost")));
    EXPECT_NO_THROW(window.xEnd(QStringLiteral("lost")));
}

namespace {
constexpr char kTraceAfterApplication[] = "NAX_TEST_TRACE_AFTER_APPLICATION";

// Traces as a package freed at exit does: after main has returned and the application
// object is gone.
struct TraceAtExit {
    // Runs from a static destructor, after main has returned.
    ~TraceAtExit() { ZyDebugWindow().Print(QStringLiteral("etter programmet")); }
};
} // namespace

// The part of the next test that runs in a process of its own.
TEST(ZyDebugWindowAtExit, TracesAfterTheApplicationObject)
{
    // Runs only when started by the parent test, which sets this variable.
    if (!qEnvironmentVariableIsSet(kTraceAfterApplication))
        GTEST_SKIP() << "runs as a child of NothingIsTracedOnceTheApplicationObjectIsGone";
    // A function-local static is built here and destroyed at process exit, after the application
    // object.
    static TraceAtExit traceAtExit;
}

// A socket made after the application object has no event dispatcher to serve it: a trace
// window listening then must get no connection, and the program ends cleanly.
TEST_F(ZyDebugWindowTest, NothingIsTracedOnceTheApplicationObjectIsGone)
{
    // The server listens under the default name, so any trace from the child process would reach
    // it.
    NaxTest::FakeTraceServer server(2, TZyDebugWindow::kDefaultServerName);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kTraceAfterApplication), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // Starts this same test program, limited to the test above.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ZyDebugWindowAtExit.TracesAfterTheApplicationObject")});
    // kHungAfterMs bounds the wait, so a child that hangs at exit fails here.
    ASSERT_TRUE(child.waitForFinished(NaxTest::kHungAfterMs));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(server.calls(), QStringList());
}

TEST_F(ZyDebugWindowTest, ListenerInTheSharedTempFolderGetsNoTraces)
{
    // Any user of the machine may listen there under the channel's name.
    const QString name = NaxTest::uniqueChannelName();
    QLocalServer stranger;
    // The stranger listens in the shared temp folder. The window must not connect to it and stays
    // inactive.
    ASSERT_TRUE(stranger.listen(QDir(QDir::tempPath()).filePath(name)));
    TZyDebugWindow window(name);
    window.Print(QStringLiteral("hemmelig"));
    EXPECT_FALSE(window.IsActive());
    EXPECT_FALSE(stranger.waitForNewConnection(100));
}

TEST_F(ZyDebugWindowTest, ChannelIsOwnerOnlyInAPrivateFolder)
{
    QTemporaryDir temp;
    NaxTest::EnvironmentOverride tempVariable("TMPDIR", QFile::encodeName(temp.path()));
    QTemporaryDir shared;
    // Others may read and enter this folder, which is the third case below.
    QFile::setPermissions(shared.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                             | QFile::ExeOther);
    // The runtime folder, or else a folder of the user's own in the temp folder; by the
    // folder that holds the socket's folder.
    const struct Case {
        std::optional<QByteArray> runtimeVariable;
        QString privateFolderIn;
    } cases[] = {
        {QFile::encodeName(m_runtime.path()), QFileInfo(m_runtime.path()).absolutePath()},
        {std::nullopt, temp.path()},
        {QFile::encodeName(shared.path()), temp.path()}, // others may enter it
    };
    // With a private runtime folder, the socket sits directly in it. When the variable is unset or
    // the folder is open to others, the socket goes in a folder directly inside TMPDIR. That
    // folder must be owned by the effective user, and neither it nor the socket may grant group or
    // other access.
    for (const auto& c : cases) {
        NaxTest::EnvironmentOverride runtimeVariable("XDG_RUNTIME_DIR", c.runtimeVariable);
        QLocalServer server;
        ASSERT_TRUE(ZyListenForTraces(server, TZyDebugWindow::kDefaultServerName)) << qPrintable(c.privateFolderIn);
        const QFileInfo socket(server.fullServerName());
        const QFileInfo folder(socket.absolutePath());
        EXPECT_EQ(socket.fileName(), TZyDebugWindow::kDefaultServerName);
        EXPECT_EQ(folder.absolutePath(), c.privateFolderIn);
        EXPECT_EQ(folder.ownerId(), ::geteuid());
        EXPECT_EQ(folder.permissions() & kOthersAccess, QFile::Permissions()) << qPrintable(folder.filePath());
        EXPECT_EQ(socket.permissions() & kOthersAccess, QFile::Permissions()) << qPrintable(socket.filePath());
    }
}
