#pragma once

#include "NAX_PhotoSheetPackage.h"
#include "NAX_PhotoUploader.h"
#include "OraclePackage.h"

#include <memory>

class INaxDBServices;
class TMediaFileUtilities;
class TNaxMetaData_Table;

// The routines every photo-sheet schema's own package offers, whatever the schema calls the
// package (see TFotoPakkeWrapper). V_FOTOARK_ID of NEW_EMPTY_FOTOARK goes in null and comes
// back as the new sheet's id.
#define NAX_FOTOARK_PAKKE_ROUTINES(FUNCTION, PROCEDURE) \
    /* The lowest sheet that carries the file name, null when none; V_ANTALL how many do. */ \
    FUNCTION(FINN_KORT_MED_FILNAVN, Number, (V_FILNAVN, In, String), (V_ANTALL, Out, Number)) \
    /* Removes the sheet and its links; the photographs stay. */ \
    PROCEDURE(FJERN_ARKIVKORT, (V_FOTOARK_ID, In, Integer)) \
    /* The sheet as HTML: film number, motif, place and the photographs' titles. */ \
    PROCEDURE(FOTOARK_RAPP_HTML, (V_FOTOARK_ID, In, Integer), (V_FOTOARK_HTML, Out, String)) \
    /* The source sheet's links and files move to the target, and the source is removed. */ \
    PROCEDURE(KOBLE_SAMMEN_ARKIVKORT, (V_FRA_ARKIVKORT, In, Integer), (V_TIL_ARKIVKORT, In, Integer)) \
    /* Records the uploaded file on the sheet. */ \
    PROCEDURE(MEDIAFIL_LAGT_TIL_KORT, (V_MEDIAFIL_ID, In, Number), (V_FOTO_KORT_ID, In, Number), \
              (V_FILNAVN, In, String)) \
    /* A new sheet that keeps the file's name as its other archive identity. */ \
    PROCEDURE(NEW_EMPTY_FOTOARK, (V_FOTOARK_ID, Out, Integer), (V_ANNEN_ARKIVIDENT, In, String))

// The client of a schema's photo-sheet package, by the name the schema gives it: with the
// schema in front (the new sheet is made in the photo-card table's own schema) or without
// (the package of the session's current schema).
class TFotoArkPakke : public TOracleCustomPackage {
    Q_OBJECT
public:
    TFotoArkPakke(const QString& schema, const QString& package, QObject* parent = nullptr);
    NAX_PACKAGE_METHODS(NAX_FOTOARK_PAKKE_ROUTINES)
};

// What all photos of a batch of new photo sheets share.
class TFotoArk1_PhotoUploaderCustomData : public INaxPhotoSheetCustomData {
public:
    TFotoArk1_PhotoUploaderCustomData(const QString& description, qint64 placeId)
        : m_description(description)
        , m_placeId(placeId)
    {
    }
    qint64 GetPlaceID() const override { return m_placeId; }
    void SetPlaceID(qint64 placeId) override { m_placeId = placeId; }
    QString GetDescription() const override { return m_description; }
    void SetDescription(const QString& description) override { m_description = description; }

private:
    QString m_description;
    qint64 m_placeId;
};

// Custom data travel through the uploader untyped; these put a sheet's custom data in and
// take them out again (none stays none).
std::shared_ptr<void> ToCustomData(const std::shared_ptr<INaxPhotoSheetCustomData>& data);
std::shared_ptr<INaxPhotoSheetCustomData> FromCustomData(const std::shared_ptr<void>& data);

// The photo sheets of a schema as the uploader, the custom-data window and the viewers that
// host sheets use them. The schema names its photo package through its function
// GET_PHOTO_PACKAGE_NAME; everything runs on the given services' session and nothing
// commits but Commit.
class TFotoPakkeWrapper : public INaxPhotoUploadingCustomDataProvider,
                          public INaxPhotoUploadingHandler,
                          public INaxPhotoSheetPackage {
public:
    // table: the photo-card table (FOTOARK of its schema), which outlives the wrapper. A schema
    // without the function fails with the server's error, one whose function gives nothing
    // or no plain name fails with a message that names the schema.
    TFotoPakkeWrapper(std::shared_ptr<INaxDBServices> services, const TNaxMetaData_Table* table);
    ~TFotoPakkeWrapper() override;

    const QString& PackageName() const { return m_packageName; }
    // The package clients, with and without the schema in front.
    const TFotoArkPakke& QualifiedPackage() const { return *m_qualified; }
    const TFotoArkPakke& Package() const { return *m_package; }

    void EditCustomData(const std::shared_ptr<void>& current, std::shared_ptr<void>& edited) override;

    void MediaFileUploaded(const INaxMediaFileUploadedArgs& args) override;
    // The sheet gets the batch's motif and place in the same transaction.
    void NewPhotoRecord(const std::shared_ptr<INaxDBServices>& services, const std::shared_ptr<INAXFilename>& file,
                        const std::shared_ptr<void>& customData, QString& recordId) override;
    void FindPhotoRecordByFileName(const std::shared_ptr<INaxDBServices>& services, const std::shared_ptr<INAXFilename>& file,
                                   int& count, QString& recordId) override;

    void Commit() override;
    void AddMediaGroupToObject(qint64 rowId, qint64 mediaGroupId) override;
    void JoinPhotoCards(qint64 fromSheet, qint64 toSheet) override;
    void RemovePhotoCard(qint64 sheetId) override;
    void GetPhotoCardHTML(qint64 sheetId, QString& html) override;

private:
    std::shared_ptr<INaxDBServices> m_services;
    const TNaxMetaData_Table* m_table;
    QString m_packageName;
    std::unique_ptr<TFotoArkPakke> m_qualified;
    std::unique_ptr<TFotoArkPakke> m_package;
    std::unique_ptr<TMediaFileUtilities> m_mediaFiles;
};
