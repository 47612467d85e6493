#pragma once

#include <QDialog>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class TNaxDBList;
class TNaxDBSelectionDirectoryObject;
class TNaxDBSelectionObject;
class TNaxDirectoryContentObject;
class TOracleSession;

// "Egenskaper" of a list, a shortcut or a list directory: anybody who may change it renames
// it; its owner also changes owner, group and mode (and a directory's type). OK writes the
// changed values in one transaction, so that a refused value leaves nothing changed.
class TNaxDBPropertiesDialog final : public QDialog {
    Q_OBJECT
public:
    TNaxDBPropertiesDialog(TNaxDBSelectionObject& list, QWidget* parent = nullptr);
    TNaxDBPropertiesDialog(TNaxDBSelectionDirectoryObject& directory, QWidget* parent = nullptr);
    // A list of the list dialogs: its name, query and comment for anybody who may change it,
    // group and mode for its owner; the table and the owner only shown, and the list kind
    // that the query gives.
    TNaxDBPropertiesDialog(TNaxDBList& list, QWidget* parent = nullptr);

    QLineEdit& NameEdit() const { return *m_name; }
    // The read-only row of a list ("Objekttype") or shortcut ("Snarveg til"); none for a directory.
    QLineEdit* InfoEdit() const { return m_info; }
    QComboBox* ListTypeBox() const { return m_listType; }
    QComboBox& OwnerBox() const { return *m_owner; }
    QComboBox& GroupBox() const { return *m_group; }
    QComboBox& ModeBox() const { return *m_mode; }
    QComboBox* TypeBox() const { return m_type; }
    // Those of a list of the list dialogs; none otherwise.
    QGroupBox* ListKindGroup() const { return m_listKind; }
    QPlainTextEdit* QueryEdit() const { return m_query; }
    QPlainTextEdit* CommentEdit() const { return m_comment; }
    // What OK does: writes the changed values; an error rolls back and is raised.
    void Apply();

private:
    TNaxDBPropertiesDialog(TOracleSession* session, QWidget* parent);
    QLineEdit* AddEdit(const QString& caption, const QString& text, bool enabled);
    QLineEdit* AddReadOnly(const QString& caption, const QString& text);
    QComboBox* AddComboBox(const QString& caption, bool enabled);
    QPlainTextEdit* AddMemo(const QString& caption, const QString& text, bool enabled);
    // Fills the box from the statement's rows (text column, value column) and selects current.
    void Fill(QComboBox& box, const QString& sql, const char* textField, const char* valueField, const QVariant& current);
    void AddOwnerRows(const QString& owner, int groupId, int mode, bool owns);
    void AddButtons(const QString& okCaption = QStringLiteral("Ok"), const QString& cancelCaption = QStringLiteral("Avbryt"));
    // The chosen value, or current when nothing is chosen.
    static QVariant Chosen(const QComboBox& box, const QVariant& current);

    TOracleSession* m_session;
    TNaxDBSelectionObject* m_list = nullptr;
    TNaxDBSelectionDirectoryObject* m_directory = nullptr;
    TNaxDBList* m_dbList = nullptr;
    QGridLayout* m_layout;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_info = nullptr;
    QComboBox* m_listType = nullptr;
    QComboBox* m_owner = nullptr;
    QComboBox* m_group = nullptr;
    QComboBox* m_mode = nullptr;
    QComboBox* m_type = nullptr;
    QGroupBox* m_listKind = nullptr;
    QPlainTextEdit* m_query = nullptr;
    QPlainTextEdit* m_comment = nullptr;
};

// Shows the dialog of a list, shortcut or directory and writes it on OK.
void NaxShowSelectionProperties(TNaxDirectoryContentObject& object);
