#pragma once

#include "NaxTestConnection.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <thread>

namespace NaxTest {

// Watches, on a thread of its own, whether one backend keeps another session of its
// database waiting for a lock. When it does, that backend is ended, so that the test goes on
// instead of hanging, and Blocked() tells it happened: for tests that show what a login
// cannot make others wait for.
class LockWatch {
public:
    LockWatch(const TestDatabase& database, int backend)
        : m_thread([this, parameters = database.asSuperuser(), backend] {
            Connection watcher(parameters);
            const QString ended = QStringLiteral("SELECT pg_terminate_backend(%1) FROM pg_stat_activity "
                                                 "WHERE %1 = ANY (pg_blocking_pids(pid)) LIMIT 1")
                                      .arg(backend);
            while (!m_stop) {
                if (!watcher.execute(ended).rows.isEmpty())
                    m_blocked = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        })
    {
    }
    ~LockWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    LockWatch(const LockWatch&) = delete;
    LockWatch& operator=(const LockWatch&) = delete;

    bool Blocked() const { return m_blocked; }

private:
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_blocked = false;
    std::thread m_thread;
};

} // namespace NaxTest
