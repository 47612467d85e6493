#pragma once

#include "NaxException.h"

#include <QLocale>
#include <QString>

// The texts the pack shows users itself: its logon and change-password dialogs and the
// dataset's messages about records other sessions hold. Each role's text can be replaced.
enum class TOracleTextRole {
    LogonCaption,
    ChangePasswordCaption,
    ConfirmLabel,
    UsernameLabel,
    PasswordLabel,
    DatabaseLabel,
    NewPasswordLabel,
    OldPasswordLabel,
    VerifyLabel,
    VerificationFailed,
    ChangePasswordQuestion,
    PasswordExpired,
    OkButton,
    CancelButton,
    LogonHistoryLabel,
    RecordLocked,
    RecordChanged,
    RecordDeleted,
    // RecordLocked with the holder's login in place of "%1", where the server can tell it.
    RecordLockedBy,
    // RecordChanged with the login of the last writer in place of "%1", where the server
    // can tell it.
    RecordChangedBy,
};

// The text of a role. The first call chooses the texts once, after the locale the system
// reported when the program started (see SetOracleTextsForLocale).
QString OracleText(TOracleTextRole role);

void SetOracleText(TOracleTextRole role, const QString& text);

// Every role's text for a locale: bokmål or nynorsk for the two Norwegian languages, the
// pack's own English texts for any other.
void SetOracleTextsForLocale(const QLocale& locale);

// A row that could not be locked or written because of another session: it holds the row
// (RecordLocked), or has changed (RecordChanged) or deleted (RecordDeleted) it since it was
// read. The message is the reason's text, or one that names who holds the row.
class ERecordRefused : public Exception {
public:
    explicit ERecordRefused(TOracleTextRole reason);
    ERecordRefused(TOracleTextRole reason, QString message);

    TOracleTextRole Reason() const { return m_reason; }

    // The refusal of a row that the login holds (RecordLocked) or changed (RecordChanged),
    // naming it; without a login, the reason's own text.
    static ERecordRefused By(TOracleTextRole reason, const QString& login);

private:
    TOracleTextRole m_reason;
};
