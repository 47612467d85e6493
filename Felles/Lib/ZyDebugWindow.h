#pragma once

#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;

// The process-wide trace client. Trace lines go to an optional outside trace window, a
// separate program listening on a local socket; without it (or with one older than major
// version 2) every call returns at once and sends nothing, so trace calls stay in
// production code at no cost.
//
// Each call is one line of JSON: {"call": "Print", "text": "..."}; GetMajorVersionNr is
// answered by the server with one line holding the number.
//
// The channel is a socket file in the user's private runtime folder ($XDG_RUNTIME_DIR, or a
// folder of mode 0700 of the user's own in the temp folder): in the shared temp folder any
// user of the machine could read the traces or pose as the trace window.
class TZyDebugWindow {
public:
    // The name the trace window listens on.
    static inline const QString kDefaultServerName = QStringLiteral("NaxDebugWindow");

    // An empty name makes a client that never connects.
    explicit TZyDebugWindow(const QString& serverName = kDefaultServerName);
    ~TZyDebugWindow();
    TZyDebugWindow(const TZyDebugWindow&) = delete;
    TZyDebugWindow& operator=(const TZyDebugWindow&) = delete;

    bool IsActive() const { return m_active && m_suspendCount == 0; }

    // Errors are swallowed: tracing never disturbs the program (a trace window that went
    // away meanwhile included).
    void Print(const QString& text);
    void Warning(const QString& text);
    // Open and close a nested block of trace lines.
    void xBegin(const QString& text);
    void xEnd(const QString& text);

    void Suspend() { ++m_suspendCount; }
    void Resume() { --m_suspendCount; }

    // The server's major version; 0 when inactive or on error.
    int GetMajorVersionNr();

    QString ApplicationTitle = QStringLiteral("Application unspecified");

private:
    bool send(const QString& call, const QString& text);
    int requestMajorVersion();

    std::unique_ptr<QLocalSocket> m_server;
    bool m_active = false;
    int m_suspendCount = 0;
};

// The process-wide instance, made on first use and freed with the application object; without
// an application object, a client that never connects.
TZyDebugWindow& ZyDebugWindow();

// A nested block of trace lines of the process-wide client, closed when the scope ends.
class TNaxTraceSection {
public:
    explicit TNaxTraceSection(const QString& text);
    ~TNaxTraceSection();
    TNaxTraceSection(const TNaxTraceSection&) = delete;
    TNaxTraceSection& operator=(const TNaxTraceSection&) = delete;

private:
    QString m_text;
};

// For the trace window: listens on the trace channel `name` through a socket that only its
// owner may use, where the trace client looks for it.
bool ZyListenForTraces(QLocalServer& server, const QString& name = TZyDebugWindow::kDefaultServerName);
