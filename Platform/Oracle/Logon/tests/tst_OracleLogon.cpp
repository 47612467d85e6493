/*
 * Tests the logon component against a running test server and in the pack's languages.
 * TDialogAnswers stands in for the user by polling for the active modal dialog of one type and
 * applying queued answers in order, so Execute and ChangePassword run as they would interactively.
 * OracleLogonTest points user settings at a temporary folder, restores the texts after each test,
 * and turns on statement logging for new logins so the server log can be searched for the new
 * password. The tests cover dialog texts per locale, history stored without passwords, retries
 * after refused logons, silent logons with a capped history, and a password change that reaches
 * the log only as a hash.
 */
#include "NaxMessageRecorder.h"
#include "OracleLogon.h"
#include "OracleLogonDialogs.h"
#include "OracleTestSupport.h"
#include "OracleTexts.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <deque>

using namespace OracleTest;

namespace {

// Answers the modal dialogs of one kind in turn, as a user would fill them in; a dialog
// with no answer left is cancelled.
template <typename TDialog>
class TDialogAnswers {
public:
    using TAnswer = std::function<void(TDialog&)>;

    TDialogAnswers()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            // Polling every 5 ms is needed because exec() blocks the test until the dialog closes.
            auto* dialog = qobject_cast<TDialog*>(QApplication::activeModalWidget());
            // m_answered stops one dialog from being answered twice; a later dialog is a new
            // object and gets the next answer.
            if (!dialog || dialog == m_answered)
                return;
            m_answered = dialog;
            ++shown;
            // An empty queue cancels the dialog, which ends the Execute or ChangePassword loop
            // with false.
            if (answers.empty()) {
                dialog->reject();
                return;
            }
            TAnswer answer = answers.front();
            answers.pop_front();
            // An answer must close the dialog itself, by OK or reject, because the same dialog is
            // not answered again.
            answer(*dialog);
        });
        m_poll.start(5);
    }

    std::deque<TAnswer> answers;
    int shown = 0;

private:
    QTimer m_poll;
    QPointer<TDialog> m_answered;
};

void Type(QWidget& dialog, const char* field, const QString& text)
{
    auto* edit = dialog.findChild<QLineEdit*>(field);
    // ASSERT_TRUE in a void helper returns only from the helper; the test goes on with the failure
    // recorded.
    ASSERT_TRUE(edit) << field;
    edit->setText(text);
}

void PressOk(QWidget& dialog)
{
    dialog.findChild<QPushButton*>("OK")->click();
}

QString Text(QWidget& dialog, const char* name)
{
    if (auto* label = dialog.findChild<QLabel*>(name))
        return label->text();
    if (auto* button = dialog.findChild<QPushButton*>(name))
        return button->text();
    // A placeholder rather than an empty string, so a missing widget shows up by name in the
    // failure message.
    return "<no " + QString::fromLatin1(name) + ">";
}

QString RandomText()
{
    // 32 hex digits without braces or hyphens, unlikely to appear in the log by chance.
    return QUuid::createUuid().toString(QUuid::Id128);
}

class OracleLogonTest : public OracleDatabaseTest {
protected:
    void SetUp() override
    {
        OracleDatabaseTest::SetUp();
        // Native-format user settings go to the temporary folder, so each test starts with an
        // empty history and leaves the user's own settings untouched.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void TearDown() override
    {
        // Tests switch the pack's texts; setting them back for the system locale keeps the next
        // test on its usual language.
        SetOracleTextsForLocale(QLocale::system());
        OracleDatabaseTest::TearDown();
    }

    // A login of the test's own, whose statements the server logs.
    TLogin NewLogin()
    {
        const TLogin login = OracleDatabaseTest::NewLogin();
        // Logging every statement of this login lets the password test read what the server
        // received.
        Superuser().Query("ALTER ROLE " + login.name + " SET log_statement = 'all'");
        return login;
    }

    static std::unique_ptr<TOracleSession> NewSession(const QString& user = {}, const QString& password = {})
    {
        auto session = std::make_unique<TOracleSession>();
        session->SetLogonUsername(user);
        session->SetLogonPassword(password);
        // Without a user the database is left empty too, so the session is incomplete and Execute
        // goes straight to the dialog.
        session->SetLogonDatabase(user.isEmpty() ? QString() : kService);
        return session;
    }

    // Everything the settings hold, as text.
    QString SettingsContent() const
    {
        QString content;
        // Files are read as raw text, so a stored password would be found in any of them.
        QDirIterator files(m_settings.path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                content += QString::fromUtf8(file.readAll());
        }
        return content;
    }

private:
    QTemporaryDir m_settings;
};

struct TDialogTexts {
    const char* locale;
    QString logonCaption, username, password, database, history, ok, cancel;
    QString changeCaption, oldPassword, newPassword, verify, verificationFailed;
};

class OracleLogonDialogTextTest : public OracleLogonTest, public ::testing::WithParamInterface<TDialogTexts> {};

} // namespace

TEST_P(OracleLogonDialogTextTest, BothDialogsSpeakTheLanguageChosenAtStart)
{
    const TDialogTexts& expected = GetParam();
    SetOracleTextsForLocale(QLocale(QString::fromLatin1(expected.locale)));

    // One history entry and one service are enough to make every row and its label exist.
    TOracleLogonDialog logon({"kurator@nax_demo"}, true, {"nax_demo"}, true);
    EXPECT_EQ(logon.windowTitle(), expected.logonCaption);
    EXPECT_EQ(Text(logon, "UsernameLabel"), expected.username);
    EXPECT_EQ(Text(logon, "PasswordLabel"), expected.password);
    EXPECT_EQ(Text(logon, "DatabaseLabel"), expected.database);
    EXPECT_EQ(Text(logon, "HistoryLabel"), expected.history);
    EXPECT_EQ(Text(logon, "OK"), expected.ok);
    EXPECT_EQ(Text(logon, "Cancel"), expected.cancel);

    NaxTest::MessageRecorder messages;
    TOracleChangePasswordDialog change;
    EXPECT_EQ(change.windowTitle(), expected.changeCaption);
    EXPECT_EQ(Text(change, "OldPasswordLabel"), expected.oldPassword);
    EXPECT_EQ(Text(change, "NewPasswordLabel"), expected.newPassword);
    EXPECT_EQ(Text(change, "VerifyLabel"), expected.verify);
    EXPECT_EQ(Text(change, "OK"), expected.ok);
    EXPECT_EQ(Text(change, "Cancel"), expected.cancel);
    change.show();
    // The dialog is shown first so the enabled state matches what the user would see.
    EXPECT_FALSE(change.findChild<QPushButton*>("OK")->isEnabled()) << "offered without a new password";
    Type(change, "NewPassword", "nytt");
    // A verification differing by one letter must be refused with the pack's message and leave the
    // dialog open.
    Type(change, "Verify", "nyyt");
    PressOk(change);
    EXPECT_EQ(messages.texts, QStringList{expected.verificationFailed});
    EXPECT_TRUE(change.isVisible());
    EXPECT_TRUE(change.findChild<QLineEdit*>("Verify")->text().isEmpty());
    Type(change, "Verify", "nytt");
    PressOk(change);
    EXPECT_EQ(change.result(), QDialog::Accepted);
    // The matching second try adds no further message.
    EXPECT_EQ(messages.texts.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, OracleLogonDialogTextTest,
    ::testing::Values(
        TDialogTexts{"nb_NO", "Oracle-pålogging", "Brukernavn", "Passord", "Database", "Påloggingshistorie", "OK",
                     "Avbryt", "Forandre passord", "Gammelt passord", "Nytt passord", "Verifiser",
                     "Mislykket verifikasjon"},
        TDialogTexts{"nn_NO", "Oracle-pålogging", "Brukarnamn", "Passord", "Database", "Påloggingshistorie", "OK",
                     "Avbryt", "Endre passord", "Gamalt passord", "Nytt passord", "Verifiser",
                     "Mislykka verifikasjon"},
        TDialogTexts{"en_GB", "Oracle Logon", "Username", "Password", "Database", "Logon history", "OK", "Cancel",
                     "Change password", "Old password", "New password", "Verify", "Verification failed"}),
    [](const auto& info) { return std::string(info.param.locale); });

TEST_F(OracleLogonTest, EveryRoleHasItsNorwegianTextAndOtherLanguagesKeepThePacksOwn)
{
    struct TRole {
        TOracleTextRole role;
        QString bokmal, nynorsk;
    };
    const TRole roles[] = {
        {TOracleTextRole::LogonCaption, "Oracle-pålogging", "Oracle-pålogging"},
        {TOracleTextRole::ChangePasswordCaption, "Forandre passord", "Endre passord"},
        {TOracleTextRole::ConfirmLabel, "Bekreft", "Stadfest"},
        {TOracleTextRole::UsernameLabel, "Brukernavn", "Brukarnamn"},
        {TOracleTextRole::PasswordLabel, "Passord", "Passord"},
        {TOracleTextRole::DatabaseLabel, "Database", "Database"},
        {TOracleTextRole::NewPasswordLabel, "Nytt passord", "Nytt passord"},
        {TOracleTextRole::OldPasswordLabel, "Gammelt passord", "Gamalt passord"},
        {TOracleTextRole::VerifyLabel, "Verifiser", "Verifiser"},
        {TOracleTextRole::VerificationFailed, "Mislykket verifikasjon", "Mislykka verifikasjon"},
        {TOracleTextRole::ChangePasswordQuestion, "Vil du forandre passordet nå?", "Vil du endre passordet no?"},
        {TOracleTextRole::PasswordExpired, "Levetiden for passordet er over", "Levetida for passordet er over"},
        {TOracleTextRole::OkButton, "OK", "OK"},
        {TOracleTextRole::CancelButton, "Avbryt", "Avbryt"},
        {TOracleTextRole::LogonHistoryLabel, "Påloggingshistorie", "Påloggingshistorie"},
        {TOracleTextRole::RecordLocked, "Posten er låst av en annen bruker", "Posten er låst av ein annan brukar"},
        {TOracleTextRole::RecordChanged, "Posten er endret av en annen bruker", "Posten er endra av ein annan brukar"},
        {TOracleTextRole::RecordDeleted, "Posten er slettet av en annen bruker", "Posten er sletta av ein annan brukar"},
        {TOracleTextRole::RecordLockedBy, "Posten er låst av %1", "Posten er låst av %1"},
        {TOracleTextRole::RecordChangedBy, "Posten er endret av %1", "Posten er endra av %1"},
    };
    // The English texts are the baseline, so a locale without texts of its own, Swedish here, must
    // give the same texts as English.
    QStringList english;
    SetOracleTextsForLocale(QLocale(QLocale::English));
    for (const TRole& role : roles)
        english << OracleText(role.role);
    SetOracleTextsForLocale(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
    for (const TRole& role : roles)
        EXPECT_EQ(OracleText(role.role), role.bokmal);
    SetOracleTextsForLocale(QLocale(QLocale::NorwegianNynorsk, QLocale::Norway));
    for (const TRole& role : roles)
        EXPECT_EQ(OracleText(role.role), role.nynorsk);
    SetOracleTextsForLocale(QLocale(QLocale::Swedish, QLocale::Sweden));
    for (size_t i = 0; i < std::size(roles); ++i)
        EXPECT_EQ(OracleText(roles[i].role), english[i]);
    // An explicitly set text overrides the locale's text.
    SetOracleText(TOracleTextRole::RecordLocked, "Låst");
    EXPECT_EQ(OracleText(TOracleTextRole::RecordLocked), "Låst");
}

TEST_F(OracleLogonTest, ALogonThroughTheDialogIsRememberedWithoutItsPassword)
{
    const TLogin login = NewLogin();
    auto session = NewSession();
    TOracleLogon logon;
    logon.SetSession(session.get());
    NaxTest::MessageRecorder messages;
    TDialogAnswers<TOracleLogonDialog> dialogs;
    dialogs.answers.push_back([&](TOracleLogonDialog& dialog) {
        // The service name comes from the libpq service file that ServiceNames reads.
        auto* databases = dialog.findChild<QComboBox*>("Database");
        EXPECT_GE(databases->findText(kService), 0) << "the service file's names are offered";
        Type(dialog, "Username", login.name);
        Type(dialog, "Password", login.password);
        databases->setCurrentText(kService);
        PressOk(dialog);
    });
    ASSERT_TRUE(logon.Execute());
    EXPECT_TRUE(session->Connected());
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
    EXPECT_EQ(TOracleLogon::History(), QStringList{login.name + "@" + kService});
    // The settings files are checked as stored, not only through History.
    EXPECT_FALSE(SettingsContent().contains(login.password));

    // The next dialog starts from the most recent logon.
    auto next = NewSession();
    // The new session has no user and the history is not empty, so the dialog is filled from the
    // newest entry with an empty password.
    logon.SetSession(next.get());
    dialogs.answers.push_back([&](TOracleLogonDialog& dialog) {
        EXPECT_EQ(dialog.Username(), login.name);
        EXPECT_EQ(dialog.Database(), kService);
        EXPECT_TRUE(dialog.Password().isEmpty());
        dialog.reject();
    });
    EXPECT_FALSE(logon.Execute());
    // shown counts the dialogs of both Execute calls, one each.
    EXPECT_EQ(dialogs.shown, 2);
}

TEST_F(OracleLogonTest, ARefusedLogonIsShownAndTriedAgainUntilTheRetriesRunOut)
{
    auto session = NewSession();
    TOracleLogon logon;
    logon.SetSession(session.get());
    // One retry means two dialogs, so the third queued answer is never used.
    logon.SetRetries(1);
    NaxTest::MessageRecorder messages;
    TDialogAnswers<TOracleLogonDialog> dialogs;
    for (int i = 0; i < 3; ++i) {
        dialogs.answers.push_back([&](TOracleLogonDialog& dialog) {
            dialog.SetUsername(NaxTest::kCurator);
            Type(dialog, "Password", "ikke-passordet");
            dialog.SetDatabase(kService);
            PressOk(dialog);
        });
    }
    EXPECT_FALSE(logon.Execute());
    EXPECT_EQ(dialogs.shown, 2);
    ASSERT_EQ(messages.texts.size(), 2);
    // Each refusal shows the server's message, which ends in the ORA code.
    EXPECT_TRUE(messages.texts[0].endsWith("(ORA-01017)")) << messages.texts[0].toStdString();
    EXPECT_FALSE(session->Connected());
    EXPECT_TRUE(TOracleLogon::History().isEmpty());
}

TEST_F(OracleLogonTest, ACompleteLogonNeedsNoDialogAndTheHistoryKeepsTheNewestFew)
{
    TOracleLogon logon;
    logon.SetHistorySize(2);
    TDialogAnswers<TOracleLogonDialog> dialogs;
    // No password is set, so each logon relies on libpq's password file, and ldAuto logs on
    // without a dialog. With a history size of 2 the list goes [kurator], [administrator,
    // kurator], [kurator, administrator], [gjest, kurator].
    for (const QString& user : {NaxTest::kCurator, NaxTest::kAdministrator, NaxTest::kCurator, NaxTest::kGuest}) {
        auto session = NewSession(user);
        logon.SetSession(session.get());
        ASSERT_TRUE(logon.Execute()) << user.toStdString();
    }
    EXPECT_EQ(dialogs.shown, 0);
    EXPECT_EQ(TOracleLogon::History(), (QStringList{"gjest@" + kService, "kurator@" + kService}));
}

TEST_F(OracleLogonTest, ANewPasswordReachesTheServerOnlyAsItsHash)
{
    const TLogin login = NewLogin();
    auto session = NewSession(login.name, login.password);
    session->LogOn();
    PgClient superuser = Superuser();
    const QString log = QDir::cleanPath(qEnvironmentVariable("NAX_TEST_PGHOST") + "/../log/server.log");
    // The log's size before the change marks where reading starts, so only statements from this
    // test are searched.
    const QString logStart = superuser.Value("SELECT size FROM pg_stat_file('" + log + "')");

    const QString newPassword = "Ny-" + RandomText();
    TOracleLogon logon;
    logon.SetSession(session.get());
    NaxTest::MessageRecorder messages;
    TDialogAnswers<TOracleChangePasswordDialog> dialogs;
    const auto answer = [&](const QString& oldPassword) {
        // oldPassword is captured by value because answer's parameter is gone by the time the
        // dialog appears; newPassword lives as long as the test.
        dialogs.answers.push_back([&, oldPassword](TOracleChangePasswordDialog& dialog) {
            Type(dialog, "OldPassword", oldPassword);
            Type(dialog, "NewPassword", newPassword);
            Type(dialog, "Verify", newPassword);
            PressOk(dialog);
        });
    };
    // The first answer gives a wrong old password, which must be refused and followed by a second
    // dialog.
    answer("ikke-det-gamle");
    answer(login.password);
    ASSERT_TRUE(logon.ChangePassword());
    EXPECT_EQ(dialogs.shown, 2);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].endsWith("(ORA-01017)")) << messages.texts[0].toStdString();
    EXPECT_EQ(session->LogonPassword(), newPassword);

    auto withNew = NewSession(login.name, newPassword);
    EXPECT_NO_THROW(withNew->LogOn());
    auto withOld = NewSession(login.name, login.password);
    EXPECT_THROW(withOld->LogOn(), EOracleError);

    const QString logged = superuser.Value("SELECT pg_read_file('" + log + "', " + logStart + ", 10000000)");
    // The statement must appear with its SCRAM hash, which proves logging was on, while the new
    // password in clear text never appears.
    EXPECT_TRUE(logged.contains("ALTER ROLE CURRENT_USER PASSWORD 'SCRAM-SHA-256$")) << "the change was not logged";
    EXPECT_FALSE(logged.contains(newPassword));
}
