/*
 * Builds the two dialogs on one layout. FormWithButtons sets the caption and puts a form above the
 * pack's OK and Cancel buttons, and AddRow adds each labelled field with the object names the
 * tests use to find them. The logon dialog's history drop-down, when present, feeds
 * TakeHistoryEntry, which splits an entry into user and database and moves focus to the password.
 * The change-password dialog keeps OK disabled until a new password is typed, and overrides accept
 * to refuse a verification that differs.
 */
#include "OracleLogonDialogs.h"

#include "MessageDlg.h"
#include "OracleTexts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A labelled row; the label and the field are named after the role.
template <typename TField>
TField* AddRow(QFormLayout* form, TOracleTextRole role, const QString& name, TField* field)
{
    auto* label = new QLabel(OracleText(role));
    label->setObjectName(name + QStringLiteral("Label"));
    // The buddy lets the label's mnemonic move focus to the field.
    label->setBuddy(field);
    field->setObjectName(name);
    form->addRow(label, field);
    return field;
}

QLineEdit* PasswordEdit()
{
    auto* edit = new QLineEdit;
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// The form above the pack's OK and Cancel buttons, in a dialog with the pack's caption.
QFormLayout* FormWithButtons(QDialog* dialog, TOracleTextRole caption)
{
    dialog->setWindowTitle(OracleText(caption));
    dialog->setMinimumWidth(340);
    auto* layout = new QVBoxLayout(dialog);
    auto* form = new QFormLayout;
    // The form is added before the buttons, so rows the caller adds later stay above them.
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(OracleText(TOracleTextRole::OkButton));
    // The change-password constructor finds OK by this name, so renaming it breaks that dialog.
    ok->setObjectName(QStringLiteral("OK"));
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setText(OracleText(TOracleTextRole::CancelButton));
    cancel->setObjectName(QStringLiteral("Cancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return form;
}

} // namespace

TOracleLogonDialog::TOracleLogonDialog(const QStringList& history, bool withHistory, const QStringList& databases,
                                       bool withDatabase, QWidget* parent)
    : QDialog(parent)
{
    QFormLayout* form = FormWithButtons(this, TOracleTextRole::LogonCaption);
    if (withHistory) {
        m_history = AddRow(form, TOracleTextRole::LogonHistoryLabel, QStringLiteral("History"), new QComboBox);
        m_history->addItems(history);
        // No entry is selected at first. textActivated fires only when the user picks an entry, so
        // filling the list does not overwrite the fields.
        m_history->setCurrentIndex(-1);
        m_history->setEnabled(!history.isEmpty());
        connect(m_history, &QComboBox::textActivated, this, &TOracleLogonDialog::TakeHistoryEntry);
    }
    m_username = AddRow(form, TOracleTextRole::UsernameLabel, QStringLiteral("Username"), new QLineEdit);
    m_password = AddRow(form, TOracleTextRole::PasswordLabel, QStringLiteral("Password"), PasswordEdit());
    if (withDatabase) {
        m_database = AddRow(form, TOracleTextRole::DatabaseLabel, QStringLiteral("Database"), new QComboBox);
        // The field is editable, so a database not in the service list can be typed. Index -1
        // leaves the text empty until SetDatabase fills it.
        m_database->setEditable(true);
        m_database->addItems(databases);
        m_database->setCurrentIndex(-1);
    }
    // SetUsername later moves focus to the password when it receives a non-empty name.
    m_username->setFocus();
}

QString TOracleLogonDialog::Username() const
{
    // The user name is trimmed but the password is not, so spaces in a password are kept.
    return m_username->text().trimmed();
}

void TOracleLogonDialog::SetUsername(const QString& username)
{
    m_username->setText(username);
    if (!username.isEmpty())
        m_password->setFocus();
}

QString TOracleLogonDialog::Password() const
{
    return m_password->text();
}

void TOracleLogonDialog::ClearPassword()
{
    m_password->clear();
}

QString TOracleLogonDialog::Database() const
{
    // Returns an empty string when the dialog has no database field.
    return m_database ? m_database->currentText().trimmed() : QString();
}

void TOracleLogonDialog::SetDatabase(const QString& database)
{
    if (m_database)
        m_database->setCurrentText(database);
}

void TOracleLogonDialog::TakeHistoryEntry(const QString& entry)
{
    // Splits at the last '@', so "a@b@nax" gives user "a@b" and database "nax". An entry without
    // '@' is taken as a user name with an empty database.
    const qsizetype at = entry.lastIndexOf(QLatin1Char('@'));
    SetUsername(at < 0 ? entry : entry.left(at));
    SetDatabase(at < 0 ? QString() : entry.mid(at + 1));
    // Clears any password already typed for another user.
    ClearPassword();
    // Still needed when SetUsername ran, since an empty user name there leaves focus where it was.
    m_password->setFocus();
}

TOracleChangePasswordDialog::TOracleChangePasswordDialog(QWidget* parent)
    : QDialog(parent)
{
    QFormLayout* form = FormWithButtons(this, TOracleTextRole::ChangePasswordCaption);
    m_oldPassword = AddRow(form, TOracleTextRole::OldPasswordLabel, QStringLiteral("OldPassword"), PasswordEdit());
    m_newPassword = AddRow(form, TOracleTextRole::NewPasswordLabel, QStringLiteral("NewPassword"), PasswordEdit());
    m_verify = AddRow(form, TOracleTextRole::VerifyLabel, QStringLiteral("Verify"), PasswordEdit());
    // The server would take an empty password as none at all, and the user could no longer
    // log on.
    QPushButton* ok = findChild<QPushButton*>(QStringLiteral("OK"));
    ok->setEnabled(false);
    // OK follows the new password field alone: it is enabled once that field is non-empty and
    // disabled again when it is cleared.
    connect(m_newPassword, &QLineEdit::textChanged, ok, [ok](const QString& text) { ok->setEnabled(!text.isEmpty()); });
    m_oldPassword->setFocus();
}

QString TOracleChangePasswordDialog::OldPassword() const
{
    return m_oldPassword->text();
}

QString TOracleChangePasswordDialog::NewPassword() const
{
    return m_newPassword->text();
}

void TOracleChangePasswordDialog::accept()
{
    // Checked again because accept can be reached without the button, such as by a direct call.
    if (m_newPassword->text().isEmpty())
        return;
    // On a mismatch only the verification field is cleared and focused, and the dialog stays open,
    // so the other two passwords need not be typed again.
    if (m_verify->text() != m_newPassword->text()) {
        MessageDlg(OracleText(TOracleTextRole::VerificationFailed), TMsgDlgType::mtError, TMsgDlgBtn::mbOK);
        m_verify->clear();
        m_verify->setFocus();
        return;
    }
    QDialog::accept();
}
