#pragma once

// For tests of trace output; needs Felles/Lib on the include path.

#include "NaxTestWait.h"
#include "ZyDebugWindow.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QUuid>
#include <QWaitCondition>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace NaxTest {

inline QString uniqueChannelName()
{
    return QStringLiteral("nax-trace-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

// A trace window on its own thread (the client waits synchronously for its answers):
// records every call and answers the version question with the given number. It listens
// on a channel of its own unless given the name that the process-wide client looks for.
class FakeTraceServer {
public:
    explicit FakeTraceServer(int majorVersion, QString name = uniqueChannelName())
        : m_name(std::move(name))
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

} // namespace NaxTest
