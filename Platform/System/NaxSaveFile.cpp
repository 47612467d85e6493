#include "NaxSaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

bool TNaxSaveFile::FlushAndCommit()
{
    // The buffered rest goes out here, where a failure still has its reason. A file system
    // that took part of it says why only when asked to take the rest.
    if (!flush()) {
        KeepFirstFailure();
        flush();
        KeepFirstFailure();
        return false;
    }
    KeepFirstFailure();
    return commit();
}

QString TNaxSaveFile::FailureReason() const
{
    return m_failure.isEmpty() ? errorString() : m_failure;
}

qint64 TNaxSaveFile::writeData(const char* data, qint64 count)
{
    for (qint64 written = 0; written < count;) {
        const qint64 part = QSaveFile::writeData(data + written, count - written);
        KeepFirstFailure();
        if (part <= 0)
            return -1;
        written += part;
    }
    return count;
}

void TNaxSaveFile::KeepFirstFailure()
{
    // A short write fails without a reason of its own ("Unknown error"); the write after it
    // gives the system's, which takes its place.
    static const QString kNoReason = QFile().errorString();
    if (error() != QFileDevice::NoError && (m_failure.isEmpty() || m_failure == kNoReason))
        m_failure = errorString();
}

QString NaxUserDocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}
