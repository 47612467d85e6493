#include "NaxInitRun.h"

#include "NaxRestartRequest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cstdio>
#include <sys/file.h>

namespace {

const QString kNul = QStringLiteral("NUL");

// Opens the file for writing without truncating it and takes the exclusive lock, as a writer
// that excludes others; a running program file refuses the open.
bool TryOpenExclusively(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const bool locked = ::flock(file.handle(), LOCK_EX | LOCK_NB) == 0;
    if (locked)
        ::flock(file.handle(), LOCK_UN);
    return locked;
}

class TRenameWalk {
public:
    explicit TRenameWalk(const TNaxInitEnvironment& environment) : m_environment(environment) {}

    // Every entry that is not carried out now, and every later one, stays undone.
    void Run(const QList<TNaxRestartRequest::TRename>& renames)
    {
        for (const TNaxRestartRequest::TRename& rename : renames) {
            bool done = false;
            try {
                done = rename.target == kNul ? DeleteNow(rename.source) : ReplaceNow(rename.source, rename.target);
            } catch (...) {
                done = false;
            }
            if (!done) {
                m_pending = true;
                m_undone << rename;
            }
        }
    }

    bool Pending() const { return m_pending; }
    const QList<TNaxRestartRequest::TRename>& Undone() const { return m_undone; }

private:
    static bool DeleteNow(const QString& source) { return !QFileInfo::exists(source) || QFile::remove(source); }

    bool ReplaceNow(const QString& source, const QString& target) const
    {
        const QString folder = QFileInfo(target).path();
        if (!folder.isEmpty() && !QFileInfo::exists(folder) && !QDir().mkpath(folder))
            return false;
        if (m_pending)
            return false;
        if (!QFileInfo::exists(source) || !WaitUntilWritable(target, m_environment))
            return false;
        // One rename within the folder replaces the target in one step: a failure leaves the
        // old file where it was, never no file at all.
        return ::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
    }

    const TNaxInitEnvironment& m_environment;
    bool m_pending = false;
    QList<TNaxRestartRequest::TRename> m_undone;
};

QString UndoneReport(const QList<TNaxRestartRequest::TRename>& undone)
{
    QString text = QStringLiteral("Oppgraderinga vart ikkje fullført, og programmet vert ikkje starta på nytt. "
                                  "Desse filene er ikkje skifte ut:");
    for (const TNaxRestartRequest::TRename& rename : undone) {
        text += rename.target == kNul ? QStringLiteral("\n%1 (skal slettast)").arg(rename.source)
                                      : QStringLiteral("\n%1 (ny fil: %2)").arg(rename.target, rename.source);
    }
    return text;
}

} // namespace

bool WaitUntilWritable(const QString& fileName, const TNaxInitEnvironment& environment)
{
    if (!QFileInfo::exists(fileName))
        return true;
    for (;;) {
        QElapsedTimer waited;
        waited.start();
        while (!TryOpenExclusively(fileName)) {
            if (waited.elapsed() >= environment.writableWaitMs)
                break;
            QThread::msleep(10);
        }
        if (TryOpenExclusively(fileName))
            return true;
        if (!environment.askRetry(kNaxInitCannotOverwrite))
            return false;
    }
}

int RunNaxInit(const QStringList& arguments, const TNaxInitEnvironment& environment)
{
    const QString requestFile = arguments.value(1).trimmed();
    if (requestFile.isEmpty()) {
        environment.inform(kNaxInitUsage);
        return 0;
    }
    const TNaxRestartRequest request = TNaxRestartRequest::Load(requestFile);
    TRenameWalk walk(environment);
    walk.Run(request.Renames());
    if (walk.Pending()) {
        // Nothing finishes the replacement later on this platform: the user learns which
        // files are left, and a half-upgraded program is not started.
        environment.inform(UndoneReport(walk.Undone()));
        return 0;
    }
    if (request.Application().isEmpty())
        return 0;
    while (!environment.start(request.Application(), request.Arguments())) {
        if (!environment.askRetry(kNaxInitCannotRestart))
            break;
    }
    return 0;
}
