#pragma once

#include "NaxProcessConditions.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace NaxTest {

// A CUPS scheduler of the test's own: its socket, spool and queues live in a temporary
// folder, and the program's printing reaches it (CUPS_SERVER) for as long as it lives. A
// raw queue writes each job whole into a file of its folder, as a label printer would
// receive it; the scheduler's own file device would drop a raw job that no filter touches.
class PrivateCups {
public:
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // False when the scheduler could not start; Failure() tells why.
    bool Running() const { return m_running; }
    QString Failure() const { return m_failure; }

    // Adds a raw queue that accepts jobs; false (Failure() tells why) when it cannot.
    bool AddRawQueue(const QString& name);
    // Makes the queue refuse new jobs.
    bool RejectJobs(const QString& name);
    // The bytes of the queue's next completed job not taken yet; waits for it (empty when it
    // never comes).
    QByteArray TakeJob(const QString& name);

private:
    bool RunTool(const QString& program, const QStringList& arguments);
    QString QueueFolder(const QString& name) const;

    QTemporaryDir m_root;
    QProcess m_cupsd;
    std::unique_ptr<EnvironmentOverride> m_server;
    bool m_running = false;
    QString m_failure;
};

} // namespace NaxTest
