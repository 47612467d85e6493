/*
 * Builds the texts of the run-time's exceptions and keeps a UTF-8 copy of each for what().
 */
#include "NaxException.h"

#include <QFileInfo>

// m_utf8 is made from m_message, so m_message must stay declared first; what() returns m_utf8's
// buffer, valid as long as the exception.
Exception::Exception(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{
}

Exception::~Exception() = default;

const char* Exception::what() const noexcept
{
    return m_utf8.constData();
}

EAbort::EAbort()
    : Exception(QStringLiteral("Operation aborted"))
{
}

EAssertionFailed::EAssertionFailed(const QString& condition, const char* file, int line)
    : Exception(QStringLiteral("Assertion failed: %1 (%2, line %3)")
                    .arg(condition, QFileInfo(QString::fromUtf8(file)).fileName(), QString::number(line)))
{
}
