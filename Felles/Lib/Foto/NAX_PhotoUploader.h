#pragma once

#include "NaxException.h"

#include <QFile>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class INAXFilename;
class INaxDBServices;
class QIODevice;
class TMediaFileUtilities;
class TNaxMetaData_Table;

// The data of one finished upload.
class INaxMediaFileUploadedArgs {
public:
    virtual ~INaxMediaFileUploadedArgs() = default;
    virtual std::shared_ptr<INaxDBServices> GetDBServices() const = 0;
    virtual QString GetRowID() const = 0;
    // None for an upload without a file value.
    virtual std::shared_ptr<INAXFilename> GetFile() const = 0;
    virtual qint64 GetMediaFileID() const = 0;
    virtual QString GetProcessScript() const = 0;
};

class TNaxMediaFileUploadedArgs : public INaxMediaFileUploadedArgs {
public:
    TNaxMediaFileUploadedArgs(std::shared_ptr<INaxDBServices> services, const QString& rowId, std::shared_ptr<INAXFilename> file,
                              qint64 mediaFileId, const QString& processScript);
    std::shared_ptr<INaxDBServices> GetDBServices() const override { return m_services; }
    QString GetRowID() const override { return m_rowId; }
    std::shared_ptr<INAXFilename> GetFile() const override { return m_file; }
    qint64 GetMediaFileID() const override { return m_mediaFileId; }
    QString GetProcessScript() const override { return m_processScript; }

private:
    std::shared_ptr<INaxDBServices> m_services;
    QString m_rowId;
    std::shared_ptr<INAXFilename> m_file;
    qint64 m_mediaFileId;
    QString m_processScript;
};

// The schema-specific side of an upload: makes the record a photo belongs to, finds records
// by the photo's file name, hears of each finished upload.
class INaxPhotoUploadingHandler {
public:
    virtual ~INaxPhotoUploadingHandler() = default;
    virtual void MediaFileUploaded(const INaxMediaFileUploadedArgs& args) = 0;
    // customData: what the batch's custom-data provider gave, or none.
    virtual void NewPhotoRecord(const std::shared_ptr<INaxDBServices>& services, const std::shared_ptr<INAXFilename>& file,
                                const std::shared_ptr<void>& customData, QString& recordId) = 0;
    // The record that already carries a photo of the file's name (empty when none), and
    // how many records do.
    virtual void FindPhotoRecordByFileName(const std::shared_ptr<INaxDBServices>& services,
                                           const std::shared_ptr<INAXFilename>& file, int& count, QString& recordId) = 0;
};

// Lets the user edit what all photos of a batch share; a cancel gives the current data back.
class INaxPhotoUploadingCustomDataProvider {
public:
    virtual ~INaxPhotoUploadingCustomDataProvider() = default;
    virtual void EditCustomData(const std::shared_ptr<void>& current, std::shared_ptr<void>& edited) = 0;
};

// The viewer that hosts the photo frames, as the photo code sees it.
class INaxPhotoUploading_ExternalObjectViewer {
public:
    virtual ~INaxPhotoUploading_ExternalObjectViewer() = default;
    virtual void RefreshObject() = 0;
    // Shows the object again after the studio's photograph was taken in on a session of its
    // own, beside what the user does meanwhile: a viewer whose user works on the object may
    // leave it to the save or undo of that work.
    virtual void RefreshAfterTakeIn() { RefreshObject(); }
    virtual bool HasObject() = 0;
    virtual QString GetObjectID() = 0;
    // The shown object as the user knows it, for what the take-in tells about it.
    virtual QString ObjectNameForUser() { return QStringLiteral("objektet med id %1").arg(GetObjectID()); }
    // Saves and commits the viewer's pending changes.
    virtual void SaveObject() = 0;
};

// One image of a batch that cannot be uploaded: the batch tells the user and goes on.
class EEnkeltBildeProblem : public Exception {
public:
    using Exception::Exception;
};

// A local file opened for an upload. Others may go on writing it (Linux has no sharing
// mode that denies that), so its size and time are kept when it is opened and compared
// once it has been read: a file changed meanwhile fails the upload.
class TNaxUploadFile : public QFile {
    Q_OBJECT
public:
    explicit TNaxUploadFile(const QString& fileName);
    // Raises "Filen ble endret under opplastingen: <file>" when size or time differ.
    void CheckUnchanged() const;

    // Told the bytes of each read, on the reading thread: the progress of an upload.
    std::function<void(qint64 count)> OnRead;

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    qint64 m_size = 0;
    QDateTime m_modified;
};

// Runs one photograph's road into the database for one record (the "row") of one metadata
// table, on the services' session: the file's bytes to a new file of the server's media
// store, a new media-file row pointing at it, then the server builds the media group,
// recording and versions that the process script describes.
class TNaxPhotoUploader {
public:
    // handler may be none; it is needed for new records.
    TNaxPhotoUploader(std::shared_ptr<INaxPhotoUploadingHandler> handler, const TNaxMetaData_Table* table,
                      std::shared_ptr<INaxDBServices> services);
    virtual ~TNaxPhotoUploader();

    // The stream's bytes into a new file of the media store, connected to the media-file row.
    virtual void UploadStreamToServerFile(QIODevice& stream, const std::shared_ptr<INAXFilename>& file, qint64& mediaFileId);
    // Opens the local file that the file value names and uploads it as UploadStreamForRow.
    virtual qint64 UploadFileForRow(const std::shared_ptr<INAXFilename>& file, const QString& rowId, const QString& processScript,
                                    bool commit);
    // The whole upload for an existing record; returns the new media file's id. Nothing is
    // committed unless commit is set. A failure undoes the upload's own work (media file,
    // store file, group, link) and leaves the rest of the session's transaction as it was.
    virtual qint64 UploadStreamForRow(QIODevice& stream, const std::shared_ptr<INAXFilename>& file, const QString& rowId,
                                      const QString& processScript, bool commit);

    // The handler makes a new record, the photo is uploaded for it and the session commits;
    // a failure undoes the new record with the upload.
    void UploadStream_ToNewPhotoRecord(QIODevice& stream, const std::shared_ptr<INAXFilename>& file, const QString& processScript,
                                       const std::shared_ptr<void>& customData, QString& rowId);
    void UploadFile_ToNewPhotoRecord(const std::shared_ptr<INAXFilename>& file, const QString& processScript,
                                     const std::shared_ptr<void>& customData, QString& rowId);
    void LoadImageOnServer(qint64 mediaFileId, const QString& schemaName, qint64 rowId, int tableId, const QString& processScript,
                           const std::shared_ptr<INAXFilename>& file);

private:
    std::shared_ptr<INaxPhotoUploadingHandler> m_handler;
    std::unique_ptr<TMediaFileUtilities> m_package;
    const TNaxMetaData_Table* m_table;
    std::shared_ptr<INaxDBServices> m_services;
};

// Copies the stream into a temporary BLOB of the session, in blocks, and lets the server
// write it to the named file of its media store.
void WriteStreamToServerFile(INaxDBServices& services, QIODevice& stream, const QString& serverFileName);
// The file opened read-only; an unreadable file raises.
std::unique_ptr<TNaxUploadFile> OpenFileForReading(const QString& fileName);
// An upload without handler of the local file for the row; an empty display name is the
// local file's name.
qint64 UploadFileForRow(const QString& localFileName, const std::shared_ptr<INaxDBServices>& services,
                        const TNaxMetaData_Table* table, const QString& rowId, const QString& processScript, bool commit,
                        const QString& displayName);
// An upload without handler of the stream; an empty display name gives no file value.
qint64 UploadStreamForRow(QIODevice& stream, const QString& displayName, const std::shared_ptr<INaxDBServices>& services,
                          const TNaxMetaData_Table* table, const QString& rowId, const QString& processScript, bool commit);
