/*
 * Runs a CUPS scheduler inside a temporary folder for tests. The constructor writes the
 * scheduler's two configuration files and a shell backend, starts cupsd in the foreground and,
 * once its socket exists, points CUPS_SERVER at it. AddRawQueue and RejectJobs drive that
 * scheduler through the lpadmin and cupsreject tools, and TakeJob reads back what the backend
 * wrote into a queue's folder. A step that fails leaves its reason in m_failure, and only the
 * constructor's last step sets m_running.
 */
#include "NaxPrivateCups.h"

#include "NaxTestWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace NaxTest {

namespace {

// Fails on a failed open or a short write. Empty permissions leave the file with the rights it was
// created with, which is how the two configuration files are written.
bool WriteFile(const QString& path, const QByteArray& content, QFile::Permissions permissions = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    return permissions == QFile::Permissions() || file.setPermissions(permissions);
}

// The device of the test's queues: the job's bytes into "job-<id>" of the folder that the
// device URI names, written beside it first so that a reader sees only whole jobs.
const QByteArray kBackend = R"(#!/bin/sh
[ $# -eq 0 ] && { echo 'direct naxtestfile "Unknown" "NAX test file"'; exit 0; }
dir=${DEVICE_URI#naxtestfile:}
if [ -n "$6" ]; then cat "$6"; else cat; fi > "$dir/.job-$1" && mv "$dir/.job-$1" "$dir/job-$1"
)";

} // namespace

// Each failure returns early with m_failure set and m_running still false, so Running() is the one
// check a test needs.
PrivateCups::PrivateCups()
{
    if (!m_root.isValid()) {
        m_failure = QStringLiteral("no temporary folder");
        return;
    }
    const QDir root(m_root.path());
    for (const char* folder : {"spool", "cache", "state", "log", "bin/backend", "queues"})
        root.mkpath(QString::fromLatin1(folder));
    // The scheduler runs as the test's user; as root it gives jobs to its own user, so the
    // folders it and the device write must be open to that user.
    QFile::setPermissions(m_root.path(), QFile::Permissions(0x7777));
    // The queues folder is opened the same way because the backend creates each queue's subfolder
    // under it.
    QFile::setPermissions(root.filePath(QStringLiteral("queues")), QFile::Permissions(0x7777));
    // The scheduler listens on a local socket in the temporary folder, so tests running in
    // parallel do not share a port.
    const QString socket = root.filePath(QStringLiteral("cups.sock"));
    const QByteArray conf = "Listen " + socket.toUtf8() + "\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                            "<Location />\nOrder allow,deny\nAllow all\n</Location>\n";
    // Each pair becomes one line with a path under the root; for example {"ErrorLog",
    // "log/error_log"} gives "ErrorLog <root>/log/error_log", and the empty path makes ServerRoot
    // the root itself.
    QByteArray files = "FileDevice Yes\n";
    for (const auto& [key, path] : {std::pair{"ServerRoot", ""}, {"RequestRoot", "spool"}, {"CacheDir", "cache"},
                                    {"StateDir", "state"}, {"TempDir", "spool"}, {"ErrorLog", "log/error_log"},
                                    {"AccessLog", "log/access_log"}, {"PageLog", "log/page_log"}, {"ServerBin", "bin"}})
        files += QByteArray(key) + ' ' + root.filePath(QString::fromLatin1(path)).toUtf8() + '\n';
    // Shared data such as MIME types stays with the installed scheduler.
    files += "DataDir /usr/share/cups\n";
    // Filters and helpers from the installed scheduler; the backend is the test's own, and
    // owned by root with no group or other rights a root scheduler runs it as root.
    QFile::link(QStringLiteral("/usr/lib/cups/filter"), root.filePath(QStringLiteral("bin/filter")));
    // The results of the two links are not checked; a missing filter shows up later as a failed
    // job rather than here.
    QFile::link(QStringLiteral("/usr/lib/cups/daemon"), root.filePath(QStringLiteral("bin/daemon")));
    // The backend gets owner-only rights, as the comment above explains.
    if (!WriteFile(root.filePath(QStringLiteral("cupsd.conf")), conf)
        || !WriteFile(root.filePath(QStringLiteral("cups-files.conf")), files)
        || !WriteFile(root.filePath(QStringLiteral("bin/backend/naxtestfile")), kBackend,
                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        m_failure = QStringLiteral("could not write the scheduler's configuration");
        return;
    }
    // -f keeps cupsd in the foreground, so that QProcess tracks the scheduler itself. With merged
    // channels, readAll on failure returns its errors and output together.
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    m_cupsd.start(QStringLiteral("/usr/sbin/cupsd"),
                  {QStringLiteral("-f"), QStringLiteral("-c"), root.filePath(QStringLiteral("cupsd.conf")),
                   QStringLiteral("-s"), root.filePath(QStringLiteral("cups-files.conf"))});
    if (!m_cupsd.waitForStarted()) {
        m_failure = QStringLiteral("cupsd did not start: ") + m_cupsd.errorString();
        return;
    }
    // Set before the wait so that any tool started from here on talks to this scheduler; it is
    // restored when the object goes.
    m_server = std::make_unique<EnvironmentOverride>("CUPS_SERVER", socket.toUtf8());
    // The scheduler makes its socket once it listens on it.
    m_running = WaitUntil([&] { return m_cupsd.state() == QProcess::Running && QFileInfo::exists(socket); });
    // A scheduler that exits or never creates its socket leaves its output as the reason.
    if (!m_running)
        m_failure = QStringLiteral("cupsd did not answer: ") + QString::fromLocal8Bit(m_cupsd.readAll());
}

// The scheduler is stopped in the body, before the members are destroyed, so m_root, destroyed
// last, removes a folder the scheduler no longer writes to. It is asked to end, then killed if it
// has not ended after 10 seconds.
PrivateCups::~PrivateCups()
{
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(10000))
            m_cupsd.kill();
        m_cupsd.waitForFinished();
    }
}

// Waits up to 30 seconds. A timeout, a crash or a non-zero exit code each count as failure and
// record the program with its merged output.
bool PrivateCups::RunTool(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        m_failure = program + QStringLiteral(": ") + QString::fromLocal8Bit(tool.readAll());
        return false;
    }
    return true;
}

// For example the queue "labels" gets <root>/queues/labels, the folder that its device URI names.
QString PrivateCups::QueueFolder(const QString& name) const
{
    return QDir(m_root.path()).filePath(QStringLiteral("queues/") + name);
}

bool PrivateCups::AddRawQueue(const QString& name)
{
    const QString folder = QueueFolder(name);
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::Permissions(0x7777));
    // -E enables the queue and makes it accept jobs, -m raw keeps filters away from the bytes, and
    // the device URI "naxtestfile:<folder>" is the one the backend strips back to the folder.
    return RunTool(QStringLiteral("/usr/sbin/lpadmin"),
                   {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                    QStringLiteral("naxtestfile:") + folder, QStringLiteral("-m"), QStringLiteral("raw")});
}

// Jobs sent afterwards are refused by the scheduler, so tests can see how printing reports a
// refusal.
bool PrivateCups::RejectJobs(const QString& name)
{
    return RunTool(QStringLiteral("/usr/sbin/cupsreject"), {name});
}

QByteArray PrivateCups::TakeJob(const QString& name)
{
    const QDir folder(QueueFolder(name));
    QString found;
    WaitUntil([&] {
        // Sorted by name as text, and only finished files match, because the backend's partial
        // ".job-" files do not start with "job-".
        const QStringList jobs = folder.entryList({QStringLiteral("job-*")}, QDir::Files, QDir::Name);
        if (!jobs.isEmpty())
            found = folder.filePath(jobs.first());
        return !found.isEmpty();
    }, 20000);
    // No job within 20 seconds gives an empty array, which a test cannot tell apart from an empty
    // job.
    if (found.isEmpty())
        return {};
    QFile job(found);
    job.open(QIODevice::ReadOnly);
    const QByteArray bytes = job.readAll();
    // Removing the file makes the next call return the following job instead of this one again.
    job.remove();
    return bytes;
}

} // namespace NaxTest
