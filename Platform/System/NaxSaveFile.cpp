#include "NaxSaveFile.h"

bool TNaxSaveFile::FlushAndCommit()
{
    // The buffered rest goes out here, where a failure still has its reason.
    const bool flushed = flush();
    KeepFirstFailure();
    return flushed && commit();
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
    if (m_failure.isEmpty() && error() != QFileDevice::NoError)
        m_failure = errorString();
}
