/*
 * Carries a photo's bytes from a local file or any stream into the server's media store and ties
 * them to one record of a metadata table. A file is opened as a TNaxUploadFile, copied block by
 * block into a temporary BLOB that the server writes to a path it chooses itself, then a new
 * media-file row is given its image, connected to that path, and loaded by the server with the
 * process script. Each upload runs inside a savepoint, and an upload for a new record nests that
 * inside a second savepoint around the handler's new record, so a failure undoes only that work.
 * The free functions at the end build a handler-less uploader for a single call.
 */
#include "NAX_PhotoUploader.h"

#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_Filename.h"
#include "NAX_MediaFileUtilities.h"
#include "NAX_MetaDataTable.h"
#include "NAX_OracleOrdImage.h"
#include "OracleLob.h"
#include "OracleQuery.h"
#include "OracleSession.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <optional>

namespace {

// Streams go to the server in blocks of this size: a file is never held whole.
constexpr qint64 kBlock = 1 << 20;

// The only format the client names: raw and uploaded photo files alike.
constexpr int kPhotoFileFormat = 1;

// One upload's work, and a new record's with it, fail as a whole: the session's transaction
// keeps what came before, and nothing of a refused file is left for the next commit to store.
const QString kUploadSavepoint = QStringLiteral("NAX_PHOTO_UPLOAD");
const QString kNewRecordSavepoint = QStringLiteral("NAX_PHOTO_RECORD");

// An empty name gives no file value at all, so the handler sees none and LoadImageOnServer passes
// an empty name to the server.
std::shared_ptr<INAXFilename> FileValue(const QString& name)
{
    return name.isEmpty() ? nullptr : std::make_shared<TNAXFilename>(name);
}

} // namespace

TNaxMediaFileUploadedArgs::TNaxMediaFileUploadedArgs(std::shared_ptr<INaxDBServices> services, const QString& rowId,
                                                     std::shared_ptr<INAXFilename> file, qint64 mediaFileId,
                                                     const QString& processScript)
    : m_services(std::move(services))
    , m_rowId(rowId)
    , m_file(std::move(file))
    , m_mediaFileId(mediaFileId)
    , m_processScript(processScript)
{
    NAX_ASSERT(m_services);
}

TNaxUploadFile::TNaxUploadFile(const QString& fileName)
    : QFile(fileName)
{
    if (!open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Kan ikke åpne filen %1: %2").arg(fileName, errorString()));
    // Size and time are read once the file is open: a change made after this point is caught by
    // CheckUnchanged, while one made before is simply part of what is read.
    const QFileInfo info(*this);
    m_size = info.size();
    m_modified = info.lastModified();
}

void TNaxUploadFile::CheckUnchanged() const
{
    const QFileInfo info(fileName());
    // Either difference raises; a rewrite that keeps both the same size and the same time passes
    // unnoticed.
    if (info.size() != m_size || info.lastModified() != m_modified)
        throw Exception(QStringLiteral("Filen ble endret under opplastingen: ") + fileName());
}

qint64 TNaxUploadFile::readData(char* data, qint64 maxSize)
{
    // Only positive counts reach OnRead, so end of file (0) and a read error (-1) report no
    // progress.
    const qint64 count = QFile::readData(data, maxSize);
    if (count > 0 && OnRead)
        OnRead(count);
    return count;
}

std::unique_ptr<TNaxUploadFile> OpenFileForReading(const QString& fileName)
{
    return std::make_unique<TNaxUploadFile>(fileName);
}

void WriteStreamToServerFile(INaxDBServices& services, QIODevice& stream, const QString& serverFileName)
{
    TOracleQuery query;
    services.AssignConnectionTo(&query);
    NAX_ASSERT(query.Session());
    // The temporary BLOB belongs to the query's session and is released when the unique_ptr goes,
    // on return or on a throw.
    const std::unique_ptr<TLOBLocator> blob(TLOBLocator::CreateTemporary(query.Session(), otBLOB));
    if (!blob->open(QIODevice::ReadWrite))
        throw Exception(QStringLiteral("Klarte ikke skrive bildet: ") + blob->errorString());
    // One block's buffer for the whole stream: a new one for each block would cost the
    // process fresh memory, and its pages, every time.
    QByteArray block(kBlock, Qt::Uninitialized);
    // A 2.5 MiB file goes as three blocks of 1 MiB, 1 MiB and 0.5 MiB.
    while (!stream.atEnd()) {
        const qint64 count = stream.read(block.data(), kBlock);
        // A read of nothing before the stream says it is at its end is taken as a failure, not as
        // the end.
        if (count <= 0)
            throw Exception(QStringLiteral("Klarte ikke lese bildet: ") + stream.errorString());
        // A partial write raises rather than retrying the rest of the block.
        if (blob->write(block.constData(), count) != count)
            throw Exception(QStringLiteral("Klarte ikke skrive bildet: ") + blob->errorString());
    }
    // What was read is what the file held throughout, or the upload ends here.
    if (const auto* file = qobject_cast<const TNaxUploadFile*>(&stream))
        file->CheckUnchanged();
    query.SetSQL(QStringLiteral("begin nax_felles.media_file_utilities.write_to_file(:blob, :filename); end;"));
    query.DeclareVariable(QStringLiteral("blob"), otBLOB);
    query.DeclareVariable(QStringLiteral("filename"), otString);
    query.SetVariable(QStringLiteral("filename"), serverFileName);
    query.SetVariable(QStringLiteral("blob"), QVariant::fromValue(blob.get()));
    query.Execute();
}

TNaxPhotoUploader::TNaxPhotoUploader(std::shared_ptr<INaxPhotoUploadingHandler> handler, const TNaxMetaData_Table* table,
                                     std::shared_ptr<INaxDBServices> services)
    : m_handler(std::move(handler))
    , m_package(std::make_unique<TMediaFileUtilities>())
    , m_table(table)
    , m_services(std::move(services))
{
    NAX_ASSERT(m_table);
    NAX_ASSERT(m_services);
    m_services->AssignConnectionTo(m_package.get());
}

TNaxPhotoUploader::~TNaxPhotoUploader() = default;

void TNaxPhotoUploader::UploadStreamToServerFile(QIODevice& stream, const std::shared_ptr<INAXFilename>& /*file*/, qint64& mediaFileId)
{
    // The caller must already have made the media-file row; its id is only read here.
    NAX_ASSERT(mediaFileId != 0);
    // The server names the file; the local name reaches it only as the film number.
    const QString serverFile = m_package->GET_DEST_PATH(kPhotoFileFormat, m_table->GetTableID()).toString();
    m_services->ExecSQL(QStringLiteral("Begin nax_felles.media_file_utilities.Debug_message('<Laste opp fil via Oracle>'); End;"), false);
    WriteStreamToServerFile(*m_services, stream, serverFile);
    m_services->ExecSQL(QStringLiteral("Begin nax_felles.media_file_utilities.Debug_message('</Laste opp fil via Oracle>'); End;"), false);
    // The row's BILDE column is set up before the row is connected to the server file.
    TNaxOracleOrdImage(m_services, QStringLiteral("NAX_FELLES.MEDIA_FIL"), QStringLiteral("MEDIAFIL_ID"), QStringLiteral("BILDE"))
        .InitImage(mediaFileId);
    m_package->CONNECT_MEDIA_FIL_TO_FILENAME(mediaFileId, serverFile);
}

qint64 TNaxPhotoUploader::UploadFileForRow(const std::shared_ptr<INAXFilename>& file, const QString& rowId, const QString& processScript,
                                           bool commit)
{
    NAX_ASSERT(file);
    const std::unique_ptr<TNaxUploadFile> stream = OpenFileForReading(file->GetFullName());
    return UploadStreamForRow(*stream, file, rowId, processScript, commit);
}

qint64 TNaxPhotoUploader::UploadStreamForRow(QIODevice& stream, const std::shared_ptr<INAXFilename>& file, const QString& rowId,
                                             const QString& processScript, bool commit)
{
    // An id such as "12a", or an empty one, raises before any database work or savepoint.
    bool isInteger = false;
    const qint64 row = rowId.toLongLong(&isInteger);
    if (!isInteger)
        throw Exception(QStringLiteral("Ugyldig rad-id for bildet: ") + rowId);
    // The hourglass is the GUI thread's: an upload on another thread leaves it to the one who waits.
    std::optional<INaxWait> wait;
    // Off the GUI thread no hourglass is made at all.
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        wait.emplace(NaxWaitManager().CreateWait());
    NAX_ASSERT(m_package->Session());
    TOracleSavepointScope upload(*m_package->Session(), kUploadSavepoint);
    // The media-file row is created inside the savepoint, so a later failure removes it with the
    // rest.
    qint64 mediaFileId = m_package->NEW_EMPTY_EXTERNAL_MEDIAFILE().toLongLong();
    UploadStreamToServerFile(stream, file, mediaFileId);
    LoadImageOnServer(mediaFileId, m_table->GetSchemaName(), row, m_table->GetTableID(), processScript, file);
    // The handler is told while the savepoint still holds, so whatever it does or raises is undone
    // with the upload.
    if (m_handler)
        m_handler->MediaFileUploaded(TNaxMediaFileUploadedArgs(m_services, rowId, file, mediaFileId, processScript));
    // Released before the commit: an uncommitted upload stays part of the caller's transaction.
    upload.Release();
    if (commit)
        m_services->Commit();
    return mediaFileId;
}

void TNaxPhotoUploader::LoadImageOnServer(qint64 mediaFileId, const QString& schemaName, qint64 rowId, int tableId,
                                          const QString& processScript, const std::shared_ptr<INAXFilename>& file)
{
    m_package->LOADIMAGE(mediaFileId, schemaName, rowId, tableId, processScript, file ? file->GetFullName() : QString());
}

void TNaxPhotoUploader::UploadStream_ToNewPhotoRecord(QIODevice& stream, const std::shared_ptr<INAXFilename>& file,
                                                      const QString& processScript, const std::shared_ptr<void>& customData,
                                                      QString& rowId)
{
    // Only new records need the handler; uploads for existing rows run without one.
    if (!m_handler)
        RaiseInternalError(QStringLiteral("TNaxPhotoUploader.UploadStream_ToNewPhotoRecord krever at fUploadingHandler<>nil"));
    NAX_ASSERT(m_package->Session());
    // This outer savepoint covers the handler's new record as well as the inner upload savepoint
    // it encloses.
    TOracleSavepointScope record(*m_package->Session(), kNewRecordSavepoint);
    m_handler->NewPhotoRecord(m_services, file, customData, rowId);
    // The handler must hand back the new record's id; the upload then parses it as an integer.
    NAX_ASSERT(!rowId.isEmpty());
    // No commit here: the single commit below comes only after both savepoints are released.
    UploadStreamForRow(stream, file, rowId, processScript, false);
    record.Release();
    m_services->Commit();
}

void TNaxPhotoUploader::UploadFile_ToNewPhotoRecord(const std::shared_ptr<INAXFilename>& file, const QString& processScript,
                                                    const std::shared_ptr<void>& customData, QString& rowId)
{
    NAX_ASSERT(file);
    const std::unique_ptr<TNaxUploadFile> stream = OpenFileForReading(file->GetFullName());
    UploadStream_ToNewPhotoRecord(*stream, file, processScript, customData, rowId);
}

qint64 UploadFileForRow(const QString& localFileName, const std::shared_ptr<INaxDBServices>& services, const TNaxMetaData_Table* table,
                        const QString& rowId, const QString& processScript, bool commit, const QString& displayName)
{
    const std::unique_ptr<TNaxUploadFile> stream = OpenFileForReading(localFileName);
    // An empty display name falls back to the local path, so the file value is never empty for a
    // file upload.
    return UploadStreamForRow(*stream, displayName.isEmpty() ? localFileName : displayName, services, table, rowId, processScript,
                              commit);
}

qint64 UploadStreamForRow(QIODevice& stream, const QString& displayName, const std::shared_ptr<INaxDBServices>& services,
                          const TNaxMetaData_Table* table, const QString& rowId, const QString& processScript, bool commit)
{
    // The uploader lives only for this call; with no handler, nobody is told of the finished
    // upload.
    return TNaxPhotoUploader(nullptr, table, services).UploadStreamForRow(stream, FileValue(displayName), rowId, processScript, commit);
}
