#pragma once

#include <QString>
#include <exception>

// The run-time's exception classes. The system raises few classes of its own: most failures
// are a plain Exception with a fixed text, a user's cancel is the silent EAbort.

class Exception : public std::exception {
public:
    explicit Exception(QString message);
    ~Exception() override;

    const QString& message() const { return m_message; }
    const char* what() const noexcept override;

private:
    QString m_message;
    QByteArray m_utf8;
};

// The silent abort: it ends the current operation and is never shown to the user.
class EAbort : public Exception {
public:
    using Exception::Exception;
    EAbort();
};

// A failed assertion; its text names the source file and line.
class EAssertionFailed : public Exception {
public:
    EAssertionFailed(const QString& condition, const char* file, int line);
};

// Assertions stay compiled in in every build: a broken assumption must reach the user as
// an error, never as silent corruption.
#define NAX_ASSERT(condition)                                                         \
    do {                                                                              \
        if (!(condition))                                                             \
            throw EAssertionFailed(QStringLiteral(#condition), __FILE__, __LINE__);  \
    } while (false)
