#pragma once

#include "OracleSession.h"

#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QStringList>

enum class TOracleLogonOption {
    ldAuto = 0x1,         // log on without the dialog when user and database are set
    ldDatabase = 0x2,     // the database field
    ldDatabaseList = 0x4, // the database field offers the libpq service names
    ldLogonHistory = 0x8, // earlier logons to choose from, kept without passwords
};
Q_DECLARE_FLAGS(TOracleLogonOptions, TOracleLogonOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TOracleLogonOptions)

// The pack's logon component bound to a session: its logon dialog with history, and its
// change-password dialog for the session's user. An empty password means libpq's password
// file. A failed logon shows the server's message and the dialog again, Retries times. A
// logon warns of the program's first connection that crossed the network without verified
// TLS, once per run (see OracleLinkNotice.h). The history is kept in the organisation's settings
// under "LogonHistory" (the registry key Software\NAX\LogonHistory), as "user@database",
// most recent first.
class TOracleLogon : public QObject {
    Q_OBJECT
public:
    explicit TOracleLogon(QObject* parent = nullptr);

    TOracleSession* Session() const { return m_session; }
    void SetSession(TOracleSession* session) { m_session = session; }
    TOracleLogonOptions Options() const { return m_options; }
    void SetOptions(TOracleLogonOptions options) { m_options = options; }
    int Retries() const { return m_retries; }
    void SetRetries(int retries) { m_retries = retries; }
    int HistorySize() const { return m_historySize; }
    void SetHistorySize(int size) { m_historySize = size; }

    // Logs the session on; true when it is connected afterwards, false when the user
    // cancelled or the retries ran out.
    [[nodiscard]] bool Execute();

    // Changes the password of the session's user; true when it was changed, false when the
    // user cancelled. The session logs on with the new password from then on.
    bool ChangePassword();

    // The earlier logons, most recent first.
    static QStringList History();

private:
    [[nodiscard]] bool TryLogOn();
    void Remember();

    QPointer<TOracleSession> m_session;
    TOracleLogonOptions m_options = TOracleLogonOption::ldAuto | TOracleLogonOption::ldDatabase
        | TOracleLogonOption::ldDatabaseList | TOracleLogonOption::ldLogonHistory;
    int m_retries = 2;
    int m_historySize = 6;
};
