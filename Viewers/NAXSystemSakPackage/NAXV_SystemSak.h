#pragma once

#include "NAX_CommonBasicObjectViewer.h"

class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TNaxEtnoDatabaseActions;
class TOracleDataSet;
struct TOracleFieldValidation;

// One reported problem or wish about the system: a row of the table the viewer is opened
// for, read and written through the viewer's dataset in the viewer's transaction. A new
// case takes the next number after the highest; the key refuses a number that another user
// took meanwhile, and nothing of theirs is overwritten.
class TNAXV_SystemSak : public TNaxCommonBasicObjectViewer {
    Q_OBJECT
public:
    TNAXV_SystemSak(QObject* owner, TNAX_MetaController* metaController, int tableId);

    void LoadObject() override;
    QString CreateNewObject() override;
    // Asks (a remembered answer counts); the row goes with "Lagre".
    void DeleteCase();
    bool DeleteEnabled() const;

    // The viewer's table, with its schema.
    QString TableName() const;
    TNaxEtnoDatabaseActions* Actions() const { return m_actions; }

    TOracleDataSet* dsetSak;
    QLineEdit* txtSaksNr;
    QPlainTextEdit* txtGjenstander;
    QPlainTextEdit* txtBeskrivelse;
    QPlainTextEdit* txtForslag;
    QPlainTextEdit* txtLosning;
    QLineEdit* txtPrioritering;
    QComboBox* cboStatus;
    QDateTimeEdit* txtInnmeldtDato;
    QDateTimeEdit* txtLosningDato;
    QDateTimeEdit* txtStatusDato;
    QComboBox* cboKategori;
    QComboBox* cboAnsvarlig;
    QLineEdit* txtVariantAv;
    QGroupBox* grpKommentarBruker;
    QGroupBox* grpKommentarFaglig;
    QGroupBox* grpKommentarUtvikler;
    QLabel* lblSaksnr;
    QLabel* lblObjekter;
    // Why the typed objects were refused, under them; hidden while nothing is refused.
    QLabel* lblObjekterAvvist;
    QLabel* lblBeskrivelse;
    QLabel* lblForslag;
    QLabel* lblLosning;
    QLabel* lblPrioritering;
    QLabel* lblStatus;
    QLabel* lblInnmeldtDato;
    QLabel* lblLosningsdato;
    QLabel* lblStatusDato;
    QLabel* lblKategori;
    QLabel* lblAnsvarlig;
    QLabel* lblVariantAv;

protected:
    void InitViewer() override;
    QString ObjectNameForUser() const override;

private:
    void SetUpLabelsAndLists();
    void FillList(QComboBox* box, const QString& sql);
    // The case's objects as the stored list of their ids holds them, by their museum numbers,
    // one a line.
    QString ObjectNumbers(const QString& stored);
    // The typed museum numbers as the list to store; a number no live object has is refused,
    // and so is a list longer than the field holds.
    void ReadObjectNumbers(TOracleFieldValidation& validation);

    TNaxEtnoDatabaseActions* m_actions;
};
