#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;

// The pack's logon dialog: user name, password and database, and a drop-down of earlier
// logons ("user@database") that fills the first two in. Texts are the pack's current ones
// (OracleTexts.h). Widgets are named after their roles for tests: "History", "Username",
// "Password", "Database", their labels with "Label" appended, "OK" and "Cancel".
class TOracleLogonDialog : public QDialog {
    Q_OBJECT
public:
    // Without history the drop-down is left out; without the database field the logon's
    // database stays as it is.
    TOracleLogonDialog(const QStringList& history, bool withHistory, const QStringList& databases, bool withDatabase,
                       QWidget* parent = nullptr);

    QString Username() const;
    void SetUsername(const QString& username);
    QString Password() const;
    void ClearPassword();
    QString Database() const;
    void SetDatabase(const QString& database);
    // Fills user and database in from a history entry.
    void TakeHistoryEntry(const QString& entry);

private:
    QComboBox* m_history = nullptr;
    QLineEdit* m_username = nullptr;
    QLineEdit* m_password = nullptr;
    QComboBox* m_database = nullptr;
};

// The pack's change-password dialog: old password, new password and its verification. OK
// is offered once a new password is typed; a verification that differs is refused with the
// pack's text and the dialog stays. Widgets: "OldPassword", "NewPassword", "Verify", their
// labels with "Label" appended, "OK" and "Cancel".
class TOracleChangePasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit TOracleChangePasswordDialog(QWidget* parent = nullptr);

    QString OldPassword() const;
    QString NewPassword() const;

    void accept() override;

private:
    QLineEdit* m_oldPassword = nullptr;
    QLineEdit* m_newPassword = nullptr;
    QLineEdit* m_verify = nullptr;
};
