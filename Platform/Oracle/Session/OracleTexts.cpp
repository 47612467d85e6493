/*
 * Holds the texts users see in the Oracle dialogs and in messages about refused records, as one
 * table shared by the whole process and guarded by a mutex. A constexpr array gives each role an
 * English, a bokmål and a nynorsk text. A compile-time check proves that each row sits at its
 * role's own index, so a role indexes the table directly. The table is filled on first use for the
 * system locale; SetOracleText replaces one entry and SetOracleTextsForLocale rebuilds them all.
 * ERecordRefused takes its message from this table, and By swaps in the role that names a login.
 */
#include "OracleTexts.h"

#include <array>
#include <mutex>
#include <utility>

namespace {

// The count rests on the roles counting up from zero and on RecordChangedBy being the last of
// them; both arrays and every lookup by role are sized by it.
constexpr int kRoleCount = int(TOracleTextRole::RecordChangedBy) + 1;

// One row of kTexts: a role and its three language variants, held as UTF-8 literals that TextsFor
// converts.
struct TRoleTexts {
    TOracleTextRole role;
    const char* english;
    const char* bokmal;
    const char* nynorsk;
};

// In the order of the roles.
constexpr std::array<TRoleTexts, kRoleCount> kTexts{{
    {TOracleTextRole::LogonCaption, "Oracle Logon", "Oracle-pålogging", "Oracle-pålogging"},
    {TOracleTextRole::ChangePasswordCaption, "Change password", "Forandre passord", "Endre passord"},
    {TOracleTextRole::ConfirmLabel, "Confirm", "Bekreft", "Stadfest"},
    {TOracleTextRole::UsernameLabel, "Username", "Brukernavn", "Brukarnamn"},
    {TOracleTextRole::PasswordLabel, "Password", "Passord", "Passord"},
    {TOracleTextRole::DatabaseLabel, "Database", "Database", "Database"},
    {TOracleTextRole::NewPasswordLabel, "New password", "Nytt passord", "Nytt passord"},
    {TOracleTextRole::OldPasswordLabel, "Old password", "Gammelt passord", "Gamalt passord"},
    {TOracleTextRole::VerifyLabel, "Verify", "Verifiser", "Verifiser"},
    {TOracleTextRole::VerificationFailed, "Verification failed", "Mislykket verifikasjon", "Mislykka verifikasjon"},
    {TOracleTextRole::ChangePasswordQuestion, "Do you want to change the password now?", "Vil du forandre passordet nå?",
     "Vil du endre passordet no?"},
    {TOracleTextRole::PasswordExpired, "Your password has expired", "Levetiden for passordet er over",
     "Levetida for passordet er over"},
    {TOracleTextRole::OkButton, "OK", "OK", "OK"},
    {TOracleTextRole::CancelButton, "Cancel", "Avbryt", "Avbryt"},
    {TOracleTextRole::LogonHistoryLabel, "Logon history", "Påloggingshistorie", "Påloggingshistorie"},
    {TOracleTextRole::RecordLocked, "Record is locked by another user", "Posten er låst av en annen bruker",
     "Posten er låst av ein annan brukar"},
    {TOracleTextRole::RecordChanged, "Record has been changed by another user", "Posten er endret av en annen bruker",
     "Posten er endra av ein annan brukar"},
    {TOracleTextRole::RecordDeleted, "Record has been deleted by another user", "Posten er slettet av en annen bruker",
     "Posten er sletta av ein annan brukar"},
    {TOracleTextRole::RecordLockedBy, "Record is locked by %1", "Posten er låst av %1", "Posten er låst av %1"},
    {TOracleTextRole::RecordChangedBy, "Record has been changed by %1", "Posten er endret av %1", "Posten er endra av %1"},
}};

// Checked by the static_assert below. Row i must hold the role whose value is i, because
// OracleText indexes by role without searching, so swapping or leaving out a row stops the build.
constexpr bool RolesInOrder()
{
    for (int i = 0; i < kRoleCount; ++i) {
        if (int(kTexts[i].role) != i)
            return false;
    }
    return true;
}
static_assert(RolesInOrder());

using TTextTable = std::array<QString, kRoleCount>;

// Builds a full table for one locale. Norwegian Bokmål takes the bokmal column and Norwegian
// Nynorsk the nynorsk one; every other language gets the English texts.
TTextTable TextsFor(const QLocale& locale)
{
    TTextTable table;
    for (int i = 0; i < kRoleCount; ++i) {
        const char* text = kTexts[i].english;
        if (locale.language() == QLocale::NorwegianBokmal)
            text = kTexts[i].bokmal;
        else if (locale.language() == QLocale::NorwegianNynorsk)
            text = kTexts[i].nynorsk;
        // The literals hold å and ø as UTF-8, so they are read with fromUtf8.
        table[i] = QString::fromUtf8(text);
    }
    return table;
}

// The shared table and its lock; the default member initializer runs once, when Current first
// constructs the object.
struct TCurrentTexts {
    std::mutex mutex;
    // Chosen before any dialog can show them; a locale set later for the thread does not
    // change them.
    TTextTable texts = TextsFor(QLocale::system());
};

TCurrentTexts& Current()
{
    // A function-local static, built on the first call of any function here; the language has one
    // thread initialise it while others wait.
    static TCurrentTexts current;
    return current;
}

} // namespace

QString OracleText(TOracleTextRole role)
{
    TCurrentTexts& current = Current();
    std::lock_guard lock(current.mutex);
    // Returns by value, a copy taken under the lock, so a later SetOracleText does not change a
    // string the caller already holds.
    return current.texts[size_t(role)];
}

void SetOracleText(TOracleTextRole role, const QString& text)
{
    TCurrentTexts& current = Current();
    std::lock_guard lock(current.mutex);
    current.texts[size_t(role)] = text;
}

void SetOracleTextsForLocale(const QLocale& locale)
{
    // The whole table is converted before the lock is taken, so the mutex is held only for the
    // move.
    TTextTable texts = TextsFor(locale);
    TCurrentTexts& current = Current();
    std::lock_guard lock(current.mutex);
    current.texts = std::move(texts);
}

ERecordRefused::ERecordRefused(TOracleTextRole reason)
    : ERecordRefused(reason, OracleText(reason))
{
}

ERecordRefused::ERecordRefused(TOracleTextRole reason, QString message)
    : Exception(std::move(message))
    , m_reason(reason)
{
}

// Example: By(RecordChanged, "u1") takes RecordChangedBy's text with %1 replaced, giving "Record
// has been changed by u1" in English, while Reason() stays RecordChanged. Every reason other than
// RecordChanged takes RecordLockedBy's text.
ERecordRefused ERecordRefused::By(TOracleTextRole reason, const QString& login)
{
    if (login.isEmpty())
        return ERecordRefused(reason);
    const TOracleTextRole named = reason == TOracleTextRole::RecordChanged ? TOracleTextRole::RecordChangedBy
                                                                           : TOracleTextRole::RecordLockedBy;
    return ERecordRefused(reason, OracleText(named).arg(login));
}
