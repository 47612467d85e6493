#include "NaxException.h"
#include "NaxProcessConditions.h"
#include "NaxTestWait.h"
#include "ZyDebugWindow.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <QWaitCondition>
#include <functional>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QString uniqueChannelName()
{
    return QStringLiteral("nax-trace-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

// A trace window on its own thread (the client waits synchronously for its answers):
// records every call and answers the version question with the given number.
class FakeTraceServer {
public:
    explicit FakeTraceServer(int majorVersion)
        : m_name(uniqueChannelName())
    {
        m_thread.reset(QThread::create([this, majorVersion] { serve(majorVersion); }));
        m_thread->start();
        QMutexLocker lock(&m_mutex);
        EXPECT_TRUE(waitUntil(lock, [&] { return m_listening; })) << "the trace server does not start";
    }
    ~FakeTraceServer()
    {
        m_thread->requestInterruption();
        m_thread->wait();
    }

    const QString& name() const { return m_name; }

    // The calls received so far, as "call:text": the server reads what the client has
    // written before it answers.
    QStringList calls()
    {
        QMutexLocker lock(&m_mutex);
        const int request = ++m_readsRequested;
        EXPECT_TRUE(waitUntil(lock, [&] { return m_readsDone >= request; })) << "the trace server hangs";
        return m_calls;
    }

    // Returns when the server has closed the connection.
    void disconnectClient()
    {
        QMutexLocker lock(&m_mutex);
        m_dropClient = true;
        EXPECT_TRUE(waitUntil(lock, [&] { return !m_dropClient; })) << "the trace server hangs";
    }

private:
    bool waitUntil(QMutexLocker<QMutex>& lock, const std::function<bool()>& condition)
    {
        QDeadlineTimer deadline(NaxTest::kHungAfterMs);
        while (!condition()) {
            if (!m_changed.wait(lock.mutex(), deadline))
                return false;
        }
        return true;
    }

    void serve(int majorVersion)
    {
        QLocalServer server;
        ZyListenForTraces(server, m_name);
        {
            QMutexLocker lock(&m_mutex);
            m_listening = true;
            m_changed.wakeAll();
        }
        QLocalSocket* client = nullptr;
        while (!m_thread->isInterruptionRequested()) {
            // What the client wrote before a request for the calls is read in this round.
            int readsRequested = 0;
            {
                QMutexLocker lock(&m_mutex);
                readsRequested = m_readsRequested;
                if (m_dropClient) {
                    if (client)
                        client->abort();
                    delete client;
                    client = nullptr;
                    m_dropClient = false;
                    m_changed.wakeAll();
                }
            }
            if (!client) {
                if (server.waitForNewConnection(20))
                    client = server.nextPendingConnection();
                else
                    readsDone(readsRequested);
                continue;
            }
            client->waitForReadyRead(20);
            while (client->canReadLine()) {
                const auto object = QJsonDocument::fromJson(client->readLine()).object();
                const QString call = object.value(QStringLiteral("call")).toString();
                if (call == QStringLiteral("GetMajorVersionNr")) {
                    client->write(QByteArray::number(majorVersion) + '\n');
                    client->flush();
                }
                QMutexLocker lock(&m_mutex);
                m_calls << call + QLatin1Char(':') + object.value(QStringLiteral("text")).toString();
            }
            readsDone(readsRequested);
        }
        delete client;
    }

    void readsDone(int readsRequested)
    {
        QMutexLocker lock(&m_mutex);
        m_readsDone = readsRequested;
        m_changed.wakeAll();
    }

    QString m_name;
    std::unique_ptr<QThread> m_thread;
    QMutex m_mutex;
    QWaitCondition m_changed;
    bool m_listening = false;
    bool m_dropClient = false;
    int m_readsRequested = 0;
    int m_readsDone = 0;
    QStringList m_calls;
};

constexpr QFile::Permissions kOthersAccess = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
    | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// Every test has a private runtime folder of its own.
class ZyDebugWindowTest : public ::testing::Test {
protected:
    QTemporaryDir m_runtime;
    NaxTest::EnvironmentOverride m_runtimeVariable{"XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path())};
};

} // namespace

TEST_F(ZyDebugWindowTest, WithoutServerEveryCallIsSilent)
{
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
    FakeTraceServer server(2);
    TZyDebugWindow window(server.name());
    ASSERT_TRUE(window.IsActive());
    window.ApplicationTitle = QStringLiteral("NAX");
    window.Print(QStringLiteral("linje"));
    window.Warning(QStringLiteral("advarsel"));
    window.xBegin(QStringLiteral("blokk"));
    window.xEnd(QStringLiteral("blokk"));
    EXPECT_EQ(window.GetMajorVersionNr(), 2);
    EXPECT_EQ(server.calls(), (QStringList{"Print:Service running...", "GetMajorVersionNr:", "Print:linje",
                                           "Warning:advarsel   [NAX]", "xBegin:blokk", "xEnd:blokk",
                                           "GetMajorVersionNr:"}));
}

TEST_F(ZyDebugWindowTest, OldServerGetsTheVersionLinesAndThenNothing)
{
    FakeTraceServer server(1);
    TZyDebugWindow window(server.name());
    EXPECT_FALSE(window.IsActive());
    window.Print(QStringLiteral("ignored"));
    const QString text = QStringLiteral("This version requires major version 2 of DebugWindow (or newer version).");
    EXPECT_EQ(server.calls(), (QStringList{"Print:Service running...", "GetMajorVersionNr:", "Print:" + text,
                                           "Warning:" + text + "   [Application unspecified]"}));
}

TEST_F(ZyDebugWindowTest, SuspendedTwiceResumedOnceSendsNothing)
{
    FakeTraceServer server(3);
    TZyDebugWindow window(server.name());
    window.Suspend();
    window.Suspend();
    window.Resume();
    window.Print(QStringLiteral("hidden"));
    EXPECT_FALSE(window.IsActive());
    window.Resume();
    window.Print(QStringLiteral("shown"));
    EXPECT_EQ(server.calls().last(), QStringLiteral("Print:shown"));
}

TEST_F(ZyDebugWindowTest, LostServerFailsBlocksButNotPrint)
{
    FakeTraceServer server(2);
    TZyDebugWindow window(server.name());
    ASSERT_TRUE(window.IsActive());
    server.disconnectClient();
    EXPECT_NO_THROW(window.Print(QStringLiteral("lost")));
    EXPECT_THROW(window.xBegin(QStringLiteral("lost")), Exception);
}

TEST_F(ZyDebugWindowTest, ListenerInTheSharedTempFolderGetsNoTraces)
{
    // Any user of the machine may listen there under the channel's name.
    const QString name = uniqueChannelName();
    QLocalServer stranger;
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
