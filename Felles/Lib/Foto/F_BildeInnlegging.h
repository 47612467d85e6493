#pragma once

#include "NAX_FotoOppsett.h"

#include <QDialog>

#include <array>

#include <memory>

class INaxDBServices;
class INaxManualXMLWriter;
class INaxPhotoUploadingCustomDataProvider;
class INaxPhotoUploadingHandler;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TMediaFileUtilities;
class TNaxMetaData_Table;
class TNaxPhotoUploader;
class TNaxSearchDialog;

// "Bildeinnlegging": a photographer registers photographs for the records of one table, with
// the recording setups of the digital original and of an optional analog original, which
// make the process script of every upload. "Legg inn bilder!" uploads the listed files; the
// other button registers photos without files. With a fixed row every photo goes to that
// record; without one each gets a new record from the handler.
class TfrmBildeInnlegging : public QDialog {
public:
    TfrmBildeInnlegging(QWidget* owner, std::shared_ptr<INaxDBServices> services, TNaxMetaData_Table* table,
                        std::shared_ptr<INaxPhotoUploadingHandler> handler, const QString& fixedRowId);
    ~TfrmBildeInnlegging() override;

    void WriteProcessScript(INaxManualXMLWriter& writer);
    QString BuildProcessScript();
    void SaveSetupToFile(const QString& fileName);
    void LoadSetupFromFile(const QString& fileName);
    void LoadFormDataFromXML(const QString& text);

    void LeggInnBilder();
    void OpprettKortUtenBilder();
    // The person search of a group: the window's museum's persons and the shared ones.
    TNaxSearchDialog& PersonSearchDialog() { return *m_personSearch; }

    // Digital group.
    QCheckBox* chkErKopi;
    QComboBox* cboDigitaltFormat;
    QLineEdit* txtDigitalDato;
    QComboBox* cboDigitalOpptaksEnhet;
    QLineEdit* txtDigitalInnstillinger;
    QLineEdit* txtDigitalProgramvare;
    QLineEdit* txtDigitalSamling;
    QLineEdit* cboPerson;
    QComboBox* cboRolle;
    QPushButton* btnFellesGjenstandsdata;
    // Analog group.
    QComboBox* cboAnalogFormat;
    QLineEdit* txtAnalogDato;
    QComboBox* cboAnalogOpptaksEnhet;
    QLineEdit* txtAnalogInnstillinger;
    QLineEdit* txtAnalogFilmopplysninger;
    QLineEdit* txtAnalogSamling;
    QLineEdit* cboAnalogPerson;
    QComboBox* cboAnalogRolle;
    QComboBox* cboBasemateriale;
    QComboBox* cboFarge;
    QComboBox* cboPositiv;
    QCheckBox* chkReflekskopi;
    // Files and actions.
    QPlainTextEdit* memFilenames;
    QPushButton* btnLeggInnBilder;
    QPushButton* btnOpprettKort;
    QLineEdit* txtAntall;

private:
    struct TSetupControls {
        QComboBox* format;
        QLineEdit* date;
        QComboBox* hardware;
        QLineEdit* settings;
        QLineEdit* software;
        QLineEdit* collection;
        QLineEdit* person;
        QComboBox* role;
    };

    // The rows both setups have, from the date to the role, under their captions and names.
    static TSetupControls AddSetupRows(QFormLayout* form, QComboBox* format, const std::array<const char*, 7>& captions,
                                       const std::array<const char*, 7>& names);
    void buildControls();
    void fillLists();
    void fillFilmFormats();
    void fillList(QComboBox* box, const QString& sql);
    void fillRoles(QComboBox* box);
    void readFromControls(TFotoOppsettDataObjekt& setup, const TSetupControls& controls);
    void showInControls(const TFotoOppsettDataObjekt& setup, const TSetupControls& controls);
    void choosePerson(TFotoOppsettDataObjekt& setup, QLineEdit* edit);
    QStringList listedFiles() const;
    // The first listed file that already has a record, with the record; empty when none.
    QString fileWithRecord(QString& recordId);
    void recordWithoutImage(const QString& fileName, const QString& script);

    std::shared_ptr<INaxDBServices> m_services;
    TNaxMetaData_Table* m_table;
    std::shared_ptr<INaxPhotoUploadingHandler> m_handler;
    INaxPhotoUploadingCustomDataProvider* m_customDataProvider = nullptr;
    std::shared_ptr<void> m_customData;
    QString m_fixedRowId;
    int m_museumId;
    std::unique_ptr<TNaxPhotoUploader> m_uploader;
    std::unique_ptr<TMediaFileUtilities> m_package;
    TFotoOppsettDataObjekt m_digital;
    TFotoOppsettDataObjekt m_analog;
    TSetupControls m_digitalControls {};
    TSetupControls m_analogControls {};
    std::unique_ptr<TNaxSearchDialog> m_personSearch;
};

// Shows the window modally for the table's records (every photo on the fixed row when one is
// given) and releases it.
void ShowPhotoRegistration(const std::shared_ptr<INaxDBServices>& services, TNaxMetaData_Table* table,
                           const std::shared_ptr<INaxPhotoUploadingHandler>& handler, const QString& fixedRowId);
