/*
 * Exercises TNaxPhotoUploader against a real database session. It covers uploads of files and
 * streams to an existing object row, uploads that make a new photo record through the handler, and
 * failures that must leave nothing behind. The fixture picks an object row with no media group
 * links and wires a RecordingHandler and table metadata into a fresh uploader that shares the
 * test's services. Results are read both in the test's own session and, through Committed and
 * StoreFiles, from a superuser session that sees only committed work. That split is how the tests
 * tell a commit from an uncommitted write.
 */
#include "FotoDatabaseTest.h"
#include "NAX_Basis.h"
#include "NAX_Filename.h"
#include "NAX_MetaDataTable.h"
#include "NAX_PhotoUploader.h"
#include "NaxRaises.h"
#include "OracleDataSet.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <gmock/gmock.h>

namespace {

using NaxTest::Raises;
using NaxTest::RaisesWith;

// Upload script used by most cases; the bad-script case swaps its element name, and the
// unknown-person case swaps person_id, to provoke server errors.
const QString kDigital = QStringLiteral("<IMAGE type=\"Digital_Foto\" person_id=\"4\" rolle_id=\"1\" dato=\"12.03.2024\"/>");

// Hears of uploads, and makes new records from an object it was given.
class RecordingHandler : public INaxPhotoUploadingHandler {
public:
    // Records each notification as "row file mediafileid"; a missing file value shows as "-", so a
    // stream upload without a name is still recorded.
    void MediaFileUploaded(const INaxMediaFileUploadedArgs& args) override
    {
        uploads << QStringLiteral("%1 %2 %3").arg(args.GetRowID(), args.GetFile() ? args.GetFile()->GetFileName() : QStringLiteral("-"))
                       .arg(args.GetMediaFileID());
    }
    // Runs newRecordSql in the uploader's own session before handing back newRecord, so a test can
    // see whether that write survives a failed upload.
    void NewPhotoRecord(const std::shared_ptr<INaxDBServices>& services, const std::shared_ptr<INAXFilename>&,
                        const std::shared_ptr<void>&, QString& recordId) override
    {
        if (!newRecordSql.isEmpty())
            services->ExecSQL(newRecordSql, false);
        recordId = newRecord;
    }
    // Always reports no match, so no upload here finds an existing record by file name.
    void FindPhotoRecordByFileName(const std::shared_ptr<INaxDBServices>&, const std::shared_ptr<INAXFilename>&, int& count,
                                   QString& recordId) override
    {
        count = 0;
        recordId.clear();
    }

    QStringList uploads;
    QString newRecord;
    // What making the new record writes in the session, when anything.
    QString newRecordSql;
};

class PhotoUploaderTest : public FotoDatabaseTest {
protected:
    void SetUp() override
    {
        FotoDatabaseTest::SetUp();
        // Loads the metadata for table id 1, the id every link query in these tests filters on.
        const std::unique_ptr<TOracleDataSet> tables = services->OpenDataSet(QStringLiteral("select * from nax_metadata.skjema__tabell where tabell_id = 1"));
        table.LoadFromDataset(*tables);
        // An object without photographs, a new one for each test.
        object = Value(QStringLiteral("select min(gjenstandid) from gjenstand g where not exists (select 1 from "
                                      "nax_felles.felles__mediagruppe_eobjekt l where l.tabell_id = 1 and l.rad_id = g.gjenstandid)"));
        handler = std::make_shared<RecordingHandler>();
        // The uploader shares services with Value, so its uncommitted writes are visible to Value
        // but not to Superuser.
        uploader = std::make_unique<TNaxPhotoUploader>(handler, &table, services);
    }

    // What the row has, as another session sees it: its groups and their titles.
    static QString Committed(const QString& row)
    {
        // With no rows string_agg yields null, which coalesce turns into an empty string, so an
        // object with no groups reads "0 " with a trailing space.
        return Superuser().Value(QStringLiteral("select count(*) || ' ' || coalesce(string_agg(media_file_utilities.get_mediagruppe_tittel("
                                        "mediagruppe_enhets_id), ','), '') from nax_felles.felles__mediagruppe_eobjekt where "
                                        "tabell_id = 1 and rad_id = %1").arg(row));
    }
    static qint64 StoreFiles() { return Superuser().Value(QStringLiteral("select count(*) from nax_felles.mediearkiv")).toLongLong(); }

    TNaxMetaData_Table table{nullptr, QStringLiteral("GJENSTAND")};
    QString object;
    std::shared_ptr<RecordingHandler> handler;
    std::unique_ptr<TNaxPhotoUploader> uploader;
};

} // namespace

TEST_F(PhotoUploaderTest, AFileGoesToTheStoreAndItsRowCommittingOnlyWhenAsked)
{
    const QString local = PictureFile("jpg", QSize(120, 90), QStringLiteral("IMG_0042"));
    // The last argument false leaves committing to the caller, which the checks before and after
    // Commit rely on.
    const qint64 file = uploader->UploadFileForRow(std::make_shared<TNAXFilename>(local), object, kDigital, false);

    // The store file has the bytes; its name came from the server, the local name only as
    // the film number, which titles the group.
    EXPECT_EQ(Value(QStringLiteral("select md5(lo_get(ordsys.getbfile(bilde))) from nax_felles.media_fil where mediafil_id = %1").arg(file)),
              QString(QCryptographicHash::hash(Bytes(local), QCryptographicHash::Md5).toHex()));
    EXPECT_FALSE(Value(QStringLiteral("select ordsys.getsourcename(bilde) from nax_felles.media_fil where mediafil_id = %1").arg(file))
                     .contains(QStringLiteral("IMG_0042")));
    EXPECT_EQ(Value(QStringLiteral("select string_agg(media_file_utilities.get_mediagruppe_tittel(mediagruppe_enhets_id), ',') "
                                   "from nax_felles.felles__mediagruppe_eobjekt where tabell_id = 1 and rad_id = %1").arg(object)),
              QStringLiteral("Fotografi IMG_0042"));
    // The handler heard once, of the row as text.
    EXPECT_EQ(handler->uploads, QStringList{QStringLiteral("%1 IMG_0042.jpg %2").arg(object).arg(file)});

    // Nothing is seen outside the session until it commits.
    EXPECT_EQ(Committed(object), QStringLiteral("0 "));
    services->Commit();
    EXPECT_EQ(Committed(object), QStringLiteral("1 Fotografi IMG_0042"));

    // Without a file value (a stream and no name) the film number is empty; the commit flag commits.
    QByteArray bytes = Bytes(local);
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    // The flag true makes this upload commit by itself; the count of 2 includes the group
    // committed earlier.
    const qint64 unnamed = UploadStreamForRow(stream, QString(), services, &table, object, kDigital, true);
    EXPECT_EQ(Committed(object).section(QLatin1Char(' '), 0, 0), QStringLiteral("2"));
    // The database returns a boolean as the text "t".
    EXPECT_EQ(Superuser().Value(QStringLiteral("select g.filmnr_negativnr is null from nax_felles.felles__media_fil f join "
                                       "nax_felles.felles__media_objekt o using (media_objekt_id) join nax_felles.felles__opptak p "
                                       "using (opptaks_id) join nax_felles.felles__mediagruppe_enhet g using (mediagruppe_enhets_id) "
                                       "where f.mediafil_id = %1").arg(unnamed)),
              QStringLiteral("t"));
}

TEST_F(PhotoUploaderTest, ANewRecordIsTheHandlersAndTheUploadCommits)
{
    // The handler returns the fixture's object as the new record, so the links land on a row that
    // Committed can read.
    handler->newRecord = object;
    QString row;
    uploader->UploadFile_ToNewPhotoRecord(std::make_shared<TNAXFilename>(PictureFile("png")), kDigital, nullptr, row);
    EXPECT_EQ(row, object);
    // Committed reads from another session, so this shows UploadFile_ToNewPhotoRecord committed
    // without an explicit Commit; the title's film number comes from the name PictureFile gave the
    // file.
    EXPECT_EQ(Committed(object), QStringLiteral("1 Fotografi bilde"));

    // Without a handler there is no one to make the record: refused before the server hears.
    const QString files = Superuser().Value(QStringLiteral("select count(*) from nax_felles.felles__media_fil"));
    TNaxPhotoUploader withoutHandler(nullptr, &table, services);
    // The message names UploadStream_ToNewPhotoRecord, so the file call reaches the stream call
    // before the handler check refuses it.
    EXPECT_THAT([&] { withoutHandler.UploadFile_ToNewPhotoRecord(std::make_shared<TNAXFilename>(PictureFile("png")), kDigital, nullptr, row); },
                Raises(InternalErrorText(QStringLiteral("TNaxPhotoUploader.UploadStream_ToNewPhotoRecord krever at fUploadingHandler<>nil"),
                                         QString())));
    // Counted in the test's own session, so even an uncommitted media file would change the count.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from nax_felles.felles__media_fil")), files);
}

TEST_F(PhotoUploaderTest, AFailedUploadEndsBeforeTheCommitAndARollbackLeavesNoStoreFile)
{
    const qint64 storeFiles = StoreFiles();
    const QString local = PictureFile("jpg");
    // Each failure's message, or the part of it that the server words.
    const struct {
        const char* name;
        std::function<void()> upload;
        QString message;
        // True checks the exact message through Raises; false uses RaisesWith, which only looks
        // for the message within the error.
        bool whole;
    } failures[] = {
        {"bad script", [&] { uploader->UploadFileForRow(std::make_shared<TNAXFilename>(local), object, QStringLiteral("<BILDE/>"), true); },
         QStringLiteral("IMAGE"), false},
        {"unknown person",
         [&] {
             uploader->UploadFileForRow(std::make_shared<TNAXFilename>(local), object,
                                        QStringLiteral("<IMAGE type=\"Digital_Foto\" person_id=\"99999999\" rolle_id=\"1\"/>"), true);
         },
         QStringLiteral("99999999"), false},
        {"row id no integer", [&] { uploader->UploadFileForRow(std::make_shared<TNAXFilename>(local), object + "a", kDigital, true); },
         QStringLiteral("Ugyldig rad-id for bildet: ") + object + "a", true},
        {"file changed while read",
         [&] {
             // The stream is opened before three bytes are appended, so the uploader meets a file
             // that differs from what it started reading.
             const std::unique_ptr<TNaxUploadFile> stream = OpenFileForReading(local);
             QFile other(local);
             // An ASSERT failure here ends only the lambda, not the test.
             ASSERT_TRUE(other.open(QIODevice::Append));
             other.write("mer");
             other.close();
             uploader->UploadStreamForRow(*stream, std::make_shared<TNAXFilename>(local), object, kDigital, true);
         },
         QStringLiteral("Filen ble endret under opplastingen: ") + local, true},
        {"missing file", [&] { uploader->UploadFileForRow(std::make_shared<TNAXFilename>(local + "x"), object, kDigital, true); },
         QStringLiteral("Kan ikke åpne filen"), false},
    };
    // Each case must notify nothing, and after the rollback leave no committed group and no extra
    // store file, so the next case starts from the same state.
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        if (f.whole)
            EXPECT_THAT(f.upload, Raises(f.message));
        else
            EXPECT_THAT(f.upload, RaisesWith(f.message));
        EXPECT_TRUE(handler->uploads.isEmpty());
        services->Rollback();
        EXPECT_EQ(Committed(object), QStringLiteral("0 "));
        // The count is taken after the rollback, so a store file written during the failed upload
        // must be gone by then.
        EXPECT_EQ(StoreFiles(), storeFiles);
    }
}

// A picture the server refuses leaves nothing in the session's transaction, not even the new
// record made for it: the next upload's commit stores that upload alone.
TEST_F(PhotoUploaderTest, ARefusedPictureIsNotCommittedWithTheNextUpload)
{
    // Three counts, separated by spaces: media files with no media object, store files no media
    // file names as its source, and fotoark rows written by the handler's SQL.
    const auto leftovers = [] {
        return Superuser().Value(QStringLiteral(
            "select (select count(*) from nax_felles.felles__media_fil where media_objekt_id is null) || ' ' || "
            "(select count(*) from nax_felles.mediearkiv a where not exists (select 1 from nax_felles.felles__media_fil f "
            "where ((f.bilde).source).srcname = a.navn)) || ' ' || "
            "(select count(*) from nax_zorvafotoadm.fotoark where filmnr = 'avvist')"));
    };
    const QString before = leftovers();
    QByteArray noPicture("ikke et bilde, bare tekst");
    QBuffer refused(&noPicture);
    refused.open(QIODevice::ReadOnly);
    const auto file = std::make_shared<TNAXFilename>(QStringLiteral("tekst.jpg"));
    // The commit flag is false, yet the refusal must still leave nothing for a later commit.
    EXPECT_THROW(uploader->UploadStreamForRow(refused, file, object, kDigital, false), Exception);
    handler->newRecord = object;
    handler->newRecordSql = QStringLiteral("insert into nax_zorvafotoadm.fotoark (filmnr) values ('avvist')");
    // The first attempt read the buffer; rewinding lets the second attempt send the same bytes.
    refused.seek(0);
    QString row;
    EXPECT_THROW(uploader->UploadStream_ToNewPhotoRecord(refused, file, kDigital, nullptr, row), Exception);
    // Checked in the test's own session, where an uncommitted insert would still be visible.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from nax_zorvafotoadm.fotoark where filmnr = 'avvist'")), QStringLiteral("0"))
        << "the new record went with the upload";
    // This upload commits whatever the transaction holds, so one group and unchanged leftovers
    // show that neither refused attempt left anything behind.
    uploader->UploadFileForRow(std::make_shared<TNAXFilename>(PictureFile("png")), object, kDigital, true);
    EXPECT_EQ(Committed(object), QStringLiteral("1 Fotografi bilde"));
    EXPECT_EQ(leftovers(), before);
}
