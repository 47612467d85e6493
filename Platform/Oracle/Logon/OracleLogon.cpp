/*
 * Drives a session's logon and password change through the pack's dialogs. Execute first tries a
 * silent logon when the options allow it and the session already names a user and a database. It
 * then shows TOracleLogonDialog up to Retries + 1 times, copying each answer into the session
 * before TryLogOn. A successful TryLogOn records "user@database" in the user's QSettings history
 * and then shows any pending unverified-link warning; a refused one shows the server's message.
 * ChangePassword loops over its own dialog until the change succeeds or the user cancels, then
 * hands the new password to the session.
 */
#include "OracleLogon.h"

#include "MessageDlg.h"
#include "NaxException.h"
#include "OracleLinkNotice.h"
#include "OracleLogonDialogs.h"
#include "OraclePassword.h"
#include "OracleSession.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace {

const QString kHistoryGroup = QStringLiteral("LogonHistory");

// Every call opens the same user-scope settings of the organisation "NAX", so History and Remember
// work on one store.
QSettings UserSettings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("NAX"));
}

// The services of the user's and the system's service files, as libpq finds them.
// See https://www.postgresql.org/docs/15/libpq-pgservice.html
QStringList ServiceNames()
{
    // The user's file comes from PGSERVICEFILE, or ~/.pg_service.conf when that is unset. The
    // system file is read only when PGSYSCONFDIR is set, and files that cannot be opened are
    // skipped.
    QStringList files{qEnvironmentVariable("PGSERVICEFILE", QDir::home().filePath(QStringLiteral(".pg_service.conf")))};
    if (qEnvironmentVariableIsSet("PGSYSCONFDIR"))
        files << QDir(qEnvironmentVariable("PGSYSCONFDIR")).filePath(QStringLiteral("pg_service.conf"));
    QStringList names;
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            // Only "[name]" section headers count. The size check skips "[]", and "[ x ]" gives
            // "x".
            if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) && line.size() > 2)
                names << line.mid(1, line.size() - 2).trimmed();
        }
    }
    // The first occurrence is kept, so a service named in both files keeps its place from the
    // user's file.
    names.removeDuplicates();
    return names;
}

// Tells of the run's first connection without verified TLS: a warning, not a refusal, since
// the museum's server may be set up so on purpose.
void WarnOfAnUnverifiedLink()
{
    // When no notice is pending, no dialog is shown.
    const std::optional<QString> service = TakeUnverifiedLinkNotice();
    if (!service)
        return;
    MessageDlg(QStringLiteral("Forbindelsen til databasen %1 går over nettet uten kryptering med verifisert "
                              "sertifikat (TLS). Passord og data kan leses eller endres på veien.\r\n\r\n"
                              "Be den som drifter databasen om å sette sslmode=verify-full i tjenesten.")
                   .arg(*service),
               TMsgDlgType::mtWarning, TMsgDlgBtn::mbOK);
}

} // namespace

TOracleLogon::TOracleLogon(QObject* parent)
    : QObject(parent)
{
}

// Entries sit under the keys "0", "1" and so on, and reading stops at the first missing key, so
// the numbering must stay without gaps.
QStringList TOracleLogon::History()
{
    QSettings settings = UserSettings();
    settings.beginGroup(kHistoryGroup);
    QStringList entries;
    for (int i = 0; settings.contains(QString::number(i)); ++i)
        entries << settings.value(QString::number(i)).toString();
    return entries;
}

void TOracleLogon::Remember()
{
    if (!(m_options & TOracleLogonOption::ldLogonHistory))
        return;
    // With the database field turned off the database may be empty, giving "user@".
    // TakeHistoryEntry reads that back as an empty database.
    const QString entry = m_session->LogonUsername() + QLatin1Char('@') + m_session->LogonDatabase();
    QStringList entries = History();
    // An earlier entry that differs only in case is dropped, so "Kurator@x" replaces "kurator@x"
    // and moves to the front.
    entries.removeIf([&](const QString& earlier) { return earlier.compare(entry, Qt::CaseInsensitive) == 0; });
    entries.prepend(entry);
    QSettings settings = UserSettings();
    // The whole group is removed before writing, so keys beyond a smaller new size are not left
    // behind for History to read. Example with size 2 and logons kurator, administrator, kurator,
    // gjest: the list goes [k], [a, k], [k, a], [g, k]. A size of zero or less writes nothing and
    // so empties the history.
    settings.remove(kHistoryGroup);
    settings.beginGroup(kHistoryGroup);
    for (int i = 0; i < qMin(int(entries.size()), m_historySize); ++i)
        settings.setValue(QString::number(i), entries[i]);
}

bool TOracleLogon::TryLogOn()
{
    // Only EOracleError is turned into a message and false; other exceptions propagate to the
    // caller.
    try {
        m_session->LogOn();
    } catch (const EOracleError& error) {
        MessageDlg(error.Message(), TMsgDlgType::mtError, TMsgDlgBtn::mbOK);
        return false;
    }
    // This is reached only after a successful logon, so refused logons are never remembered.
    Remember();
    WarnOfAnUnverifiedLink();
    return true;
}

bool TOracleLogon::Execute()
{
    // m_session is a QPointer and becomes null once the session is destroyed.
    NAX_ASSERT(m_session);
    // An already connected session needs no dialog and leaves the history unchanged.
    if (m_session->Connected())
        return true;
    const bool complete = !m_session->LogonUsername().isEmpty() && !m_session->LogonDatabase().isEmpty();
    // If this silent try fails, its message has already been shown and the dialog follows.
    if ((m_options & TOracleLogonOption::ldAuto) && complete && TryLogOn())
        return true;
    const bool withDatabase = m_options.testFlag(TOracleLogonOption::ldDatabase);
    // failures runs from 0 to m_retries, so the default of 2 allows three dialogs.
    for (int failures = 0; failures <= m_retries; ++failures) {
        // The history is re-read on each pass, but it does not change between failures because
        // only successes are remembered.
        const QStringList history = History();
        TOracleLogonDialog dialog(history, m_options.testFlag(TOracleLogonOption::ldLogonHistory),
                                  m_options.testFlag(TOracleLogonOption::ldDatabaseList) ? ServiceNames() : QStringList(),
                                  withDatabase);
        // The newest history entry fills the first dialog only while the session has no user.
        // After a refused attempt the session keeps the typed user and database, so later dialogs
        // show them again with an empty password.
        if (m_session->LogonUsername().isEmpty() && !history.isEmpty()) {
            dialog.TakeHistoryEntry(history.first());
        } else {
            dialog.SetUsername(m_session->LogonUsername());
            dialog.SetDatabase(m_session->LogonDatabase());
        }
        if (dialog.exec() != QDialog::Accepted)
            return false;
        m_session->SetLogonUsername(dialog.Username());
        m_session->SetLogonPassword(dialog.Password());
        // Without the database field the session's database stays as it was.
        if (withDatabase)
            m_session->SetLogonDatabase(dialog.Database());
        if (TryLogOn())
            return true;
    }
    return false;
}

bool TOracleLogon::ChangePassword()
{
    NAX_ASSERT(m_session);
    // Each pass builds a fresh dialog, so a refused change starts again with empty fields.
    for (;;) {
        TOracleChangePasswordDialog dialog;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        try {
            // The old password is the one typed, not the session's. A wrong one is reported and
            // the dialog comes back.
            ChangeOraclePassword({m_session->LogonDatabase(), m_session->LogonUsername(), dialog.OldPassword()},
                                 dialog.NewPassword());
        } catch (const EOracleError& error) {
            MessageDlg(error.Message(), TMsgDlgType::mtError, TMsgDlgBtn::mbOK);
            continue;
        }
        // Only the session's stored password changes; its current connection is left as it is.
        m_session->SetLogonPassword(dialog.NewPassword());
        return true;
    }
}
