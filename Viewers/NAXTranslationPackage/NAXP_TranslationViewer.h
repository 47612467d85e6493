#pragma once

#include "NAX_CommonBasicObjectViewer.h"

#include <QDialog>
#include <memory>

class INaxDBServices;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TNaxEtnoDatabaseActions;
class TNaxTranslationAdmin;
class TOracleDataSet;
class TOracleNavigator;

// One translatable string: its id and default language, and a grid of its translations.
// Every change of a translation goes through the server's translation package and is
// committed as soon as it is posted; a new string is made in a small dialog, a deleted one
// goes with "Lagre".
class TNAXTranslationViewer : public TNaxCommonBasicObjectViewer {
    Q_OBJECT
public:
    TNAXTranslationViewer(QObject* owner, TNAX_MetaController* metaController, int tableId);

    void LoadObject() override;
    QString CreateNewObject() override;
    // Remembers, for an undo of the new string, the string shown before it.
    void ClearObject(bool createNew) override;
    // A new string that the undo took shows the string shown before it again.
    void RefreshObject() override;
    // Asks (a remembered answer counts), then drops the string and its translations.
    void DeleteString();
    bool DeleteEnabled() const;

    TNaxEtnoDatabaseActions* Actions() const { return m_actions; }
    TNaxTranslationAdmin* Admin() const { return m_admin; }

    TOracleDataSet* DSetTrans;
    TOracleDataSet* DSetTranslations;
    TOracleDataSet* DSetLanguages;
    QLineEdit* editID;
    QLineEdit* editDefaultLangCode;
    QTableView* dxDBGrid1;
    TOracleNavigator* OracleNavigator1;

protected:
    void InitViewer() override;
    QString ObjectNameForUser() const override;

private:
    // Writes one translation of the grid through the package (see TOracleDataSet's apply
    // event); a lock is taken as done, since the view has no rows of its own to lock.
    void ApplyTranslation(QChar action, bool& applied, QString& newRowId);
    void ShowColumns();

    TNaxEtnoDatabaseActions* m_actions;
    TNaxTranslationAdmin* m_admin;
    // The string that "Ny" made, and the one shown before it (empty: none).
    struct TNewString {
        QString shownBefore;
        QString made;
    } m_newString;
};

// A new string: its id, category, default language and text, stored by the server's
// translation package when OK is pressed. A refusal is shown and the dialog stays open with
// what was typed.
class TfrmNewStringDialog : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNewStringDialog(QWidget* parent = nullptr);

    // Fills the language and category lists from the server; what the boxes show stays (the
    // language "NOR", also when the list lacks it).
    void Setup(std::shared_ptr<INaxDBServices> services);
    // The id of the string made; empty when the user cancelled.
    static QString Run(std::shared_ptr<INaxDBServices> services, QWidget* parent = nullptr);

    QPlainTextEdit* memoText;
    QLineEdit* StringID;
    QComboBox* cboKategori;
    QComboBox* cboSprak;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private:
    void BitBtn1Click();

    std::shared_ptr<INaxDBServices> m_services;
};
