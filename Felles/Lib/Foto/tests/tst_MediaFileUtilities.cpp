/*
 * Tests the media file utilities package client and the server side it calls: that every client
 * method matches its server routine, the blocks it sends, the store of uploaded files, uploads
 * driven by an XML script, group links and defaults, a guest login's rights, the image type's
 * reading and processing with Pillow, its format and size limits, and the trace marker's log line.
 * The fixture runs calls through pakke in a curator session and keeps one object row id. Store and
 * Upload repeat, step by step, the calls an uploader makes, and Holds turns the resulting rows
 * into one comparable line. Several tests open a separate libpq client and read refusals by
 * SQLSTATE and message through Refusal.
 */
#include "ExifPictures.h"
#include "NAX_MediaFileUtilities.h"
#include "OracleLob.h"
#include "OracleTestSupport.h"
#include "PackageTestSupport.h"
#include "TiffPages.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QSet>
#include <QtEndian>
#include <zlib.h>

using namespace OracleTest;

namespace {

// The same value as number and as text; each call in kCalls passes one or the other, by the type
// of the parameter.
const QVariant kNumber = 424242;
const QVariant kText = QStringLiteral("424242");

// True for either form, so a value bound as number or as text both count as the test's argument.
bool PassedIn(const QVariant& value)
{
    return value == kNumber || value == kText;
}

// A client method paired with the server routine it should call, as a name and a call on the
// package object.
struct Call {
    const char* routine;
    std::function<void(TMediaFileUtilities&)> call;
};

// Run once to record the client's signatures and once to check that a guest is refused each
// routine.
const Call kCalls[] = {
    {"ADD_EMPTY_IMAGE", [](TMediaFileUtilities& p) { p.ADD_EMPTY_IMAGE(kNumber, kNumber, kText); }},
    {"ADD_MEDIAGRUPPE_TIL_EOBJEKT", [](TMediaFileUtilities& p) { p.ADD_MEDIAGRUPPE_TIL_EOBJEKT(kNumber, kNumber, kNumber); }},
    {"CONNECT_MEDIA_FIL_TO_FILENAME", [](TMediaFileUtilities& p) { p.CONNECT_MEDIA_FIL_TO_FILENAME(kNumber, kText); }},
    {"FJERN_MEDIAGRUPPE_FRA_EOBJEKT", [](TMediaFileUtilities& p) { p.FJERN_MEDIAGRUPPE_FRA_EOBJEKT(kNumber, kNumber, kNumber); }},
    {"GET_DEST_PATH", [](TMediaFileUtilities& p) { p.GET_DEST_PATH(kNumber, kNumber); }},
    {"KOPIERMEDIAGRUPPELINKER", [](TMediaFileUtilities& p) { p.KOPIERMEDIAGRUPPELINKER(kNumber, kNumber, kNumber, kNumber); }},
    {"LOADIMAGE", [](TMediaFileUtilities& p) { p.LOADIMAGE(kNumber, kText, kNumber, kNumber, kText, kText); }},
    {"NEW_EMPTY_EXTERNAL_MEDIAFILE", [](TMediaFileUtilities& p) { p.NEW_EMPTY_EXTERNAL_MEDIAFILE(); }},
    {"SET_DEF_MEDIAGRUPPE_EOBJEKT", [](TMediaFileUtilities& p) { p.SET_DEF_MEDIAGRUPPE_EOBJEKT(kNumber, kNumber, kNumber); }},
    {"SET_FILE_AS_MEDIASRC", [](TMediaFileUtilities& p) { p.SET_FILE_AS_MEDIASRC(kText, kNumber, kNumber, kText); }},
    {"SLETT_MEDIAGRUPPE", [](TMediaFileUtilities& p) { p.SLETT_MEDIAGRUPPE(kNumber, kNumber, kNumber); }},
};

// The routines of the server package that the client class does not call, with their
// signatures as the callers outside it send them.
const QStringList kOutside{"DEBUG_MESSAGE|p|MELDING:i:text|-", "GET_MEDIAGRUPPE_TITTEL|f|ID:i:numeric|text",
                           "WRITE_TO_FILE|p|BLOB:i:oid,FILENAME:i:text|-"};

// Expects saving to succeed, naming the format if it fails.
QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

// A solid picture; only its size and format matter to the tests.
QImage Picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(180, 90, 40));
    return image;
}

class MediaFileUtilitiesTest : public PackageClientTest<TMediaFileUtilities> {
protected:
    void SetUp() override
    {
        PackageClientTest::SetUp();
        // The lowest row of the object table, the row every upload links to.
        object = Number("select min(gjenstandid) from gjenstand");
    }

    // A file written to the store through the caller's temporary BLOB, as the uploader sends it.
    QString Store(const QByteArray& bytes, TOracleSession& session)
    {
        // The name is reserved first and the write must use it, since an unreserved name is
        // refused.
        const QString name = pakke.GET_DEST_PATH(1, 1).toString();
        // The BLOB is temporary in the given session; the store test shows one from another login
        // is refused.
        const std::unique_ptr<TLOBLocator> blob(TLOBLocator::CreateTemporary(&session, otBLOB));
        blob->write(bytes);
        TOracleQuery write;
        write.SetSession(&session);
        write.SetSQL("begin nax_felles.media_file_utilities.write_to_file(:blob, :filename); end;");
        write.DeclareVariable("blob", otBLOB);
        write.DeclareVariable("filename", otString);
        write.SetVariable("filename", name);
        write.SetVariable("blob", QVariant::fromValue(blob.get()));
        // The write runs in the caller's transaction, so a rollback removes the store file, as the
        // store test checks.
        write.Execute();
        return name;
    }

    // The whole upload of a file for a row, as the uploader runs it: the new media file, its
    // store file between the trace markers, its empty image, the connection and the load.
    struct TUpload {
        qint64 file;
        qint64 group;
    };
    TUpload Upload(const QByteArray& bytes, const QString& script, qint64 row, const QString& localName = "C:\\Foto\\IMG_0042.JPG")
    {
        // The steps keep this order: the load fails without a connected store file.
        const qint64 file = pakke.NEW_EMPTY_EXTERNAL_MEDIAFILE().toLongLong();
        // The markers go to the server's log around the store write, one line each.
        Exec(*curator, "Begin nax_felles.media_file_utilities.Debug_message('<Laste opp fil via Oracle>'); End;");
        const QString name = Store(bytes, *curator);
        Exec(*curator, "Begin nax_felles.media_file_utilities.Debug_message('</Laste opp fil via Oracle>'); End;");
        // Gives the file an empty image before it is connected and loaded, as the uploader does.
        Exec(*curator, QStringLiteral("UPDATE NAX_FELLES.MEDIA_FIL set BILDE=ORDSYS.ORDImage(ORDSYS.ORDSource(empty_blob(), "
                                      "NULL,NULL,NULL,SYSDATE,1), NULL,NULL,NULL,NULL,NULL,NULL,NULL) WHERE MEDIAFIL_ID=%1")
                           .arg(file));
        // Ties the media file to the store name just written.
        pakke.CONNECT_MEDIA_FIL_TO_FILENAME(file, name);
        // The load builds the group the script describes for that row of the table and returns its
        // id; the local name gives the group's title, e.g. "Fotografi IMG_0042".
        const qint64 group = pakke.LOADIMAGE(file, "NAX_ETNO_GJENSTAND_O", row, 1, script, localName).toLongLong();
        return {file, group};
    }

    // What a group holds, in one line: its media objects (kind, copy flag and an analog
    // original's film format) with their files (kind, size and format), and its stamp's size.
    QString Holds(qint64 group)
    {
        // For each media object: title, copy flag, film format, then its files in id order in
        // brackets; objects joined by '; ', then the stamp's size or '-'. E.g. a group with no
        // file reads "Digital original:0:[] stamp -".
        return Value(QStringLiteral(
                         "select string_agg(o.tittel || ':' || o.er_kopi || ':' || a.filmformat || '[' || "
                         "coalesce((select string_agg(f.innholdstype || ' ' || f.bredde || 'x' || f.\"høyde\" || ' ' || f.filformat, "
                         "', ' order by f.mediafil_id) from nax_felles.felles__media_fil f where f.media_objekt_id = o.media_objekt_id), '') "
                         "|| ']', '; ' order by o.media_objekt_id) || ' stamp ' || (select case when ordsys.getwidth(g.frimerkebilde) is null "
                         "then '-' else ordsys.getwidth(g.frimerkebilde) || 'x' || ordsys.getheight(g.frimerkebilde) end "
                         "from nax_felles.felles__mediagruppe_enhet g where g.mediagruppe_enhets_id = %1) "
                         "from nax_felles.felles__media_objekt o join nax_felles.felles__opptak p on p.opptaks_id = o.opptaks_id "
                         "left join nax_felles.analog_foto a on a.analog_foto_id = o.media_objekt_id "
                         "where p.mediagruppe_enhets_id = %1")
                         .arg(group));
    }

    // Counts groups as the curator sees them.
    qint64 Groups() { return Number("select count(*) from nax_felles.felles__mediagruppe_enhet"); }
    // Read as superuser, since the curator may not select from the store table.
    qint64 StoreFiles() { return Superuser().Value("select count(*) from nax_felles.mediearkiv").toLongLong(); }

    qint64 object = 0;
};

} // namespace

TEST_F(MediaFileUtilitiesTest, EveryMethodCallsItsServerRoutineWithItsParametersModesTypesAndResult)
{
    QStringList server = PackageSignatures::Server(Superuser(), QStringLiteral("media_file_utilities"));
    // Each outside routine must be on the server exactly once, and is taken out before the
    // comparison.
    for (const QString& outside : kOutside)
        EXPECT_EQ(server.removeAll(outside), 1) << qPrintable(outside);
    // The client's table and the remaining server routines must match with no drift.
    EXPECT_EQ(PackageSignatures::Drifted(TMediaFileUtilities::Table(), server), QStringList());

    // Running every call records how the client binds each routine's parameters.
    const QStringList client = PackageSignatures::Clients(pakke, kCalls, PassedIn);
    // The calls wrote through the curator session, so their changes are rolled back.
    curator->Rollback();
    EXPECT_EQ(client, PackageSignatures::Table(TMediaFileUtilities::Table())) << "each method calls its routine as its line says";
}

TEST_F(MediaFileUtilitiesTest, TheBlocksReadAsTheGeneratedPattern)
{
    const struct {
        std::function<void()> call;
        const char* block;
    } blocks[] = {
        // Without parameters: no parentheses.
        {[&] { pakke.NEW_EMPTY_EXTERNAL_MEDIAFILE(); },
         "begin\n  :function_result := \"NAX_FELLES\".\"MEDIA_FILE_UTILITIES\".\"NEW_EMPTY_EXTERNAL_MEDIAFILE\";\nend;"},
        {[&] { pakke.CONNECT_MEDIA_FIL_TO_FILENAME(1, "x"); },
         "begin\n  \"NAX_FELLES\".\"MEDIA_FILE_UTILITIES\".\"CONNECT_MEDIA_FIL_TO_FILENAME\"(\n    MEDIAFIL_ID => :MEDIAFIL_ID,\n"
         "    FILENAME => :FILENAME);\nend;"},
        {[&] { pakke.GET_DEST_PATH(1, 1); },
         "begin\n  :function_result := \"NAX_FELLES\".\"MEDIA_FILE_UTILITIES\".\"GET_DEST_PATH\"(\n    FORMAT_ID => :FORMAT_ID,\n"
         "    TABELL_ID => :TABELL_ID);\nend;"},
    };
    for (const auto& b : blocks) {
        // ErrorCodeOf runs the call and absorbs any server error, since only the block text is
        // compared.
        ErrorCodeOf(b.call);
        EXPECT_EQ(pakke.LastCall().SQL(), b.block);
    }
    // The results come back as the server's types: a number and a text.
    EXPECT_GT(pakke.NEW_EMPTY_EXTERNAL_MEDIAFILE().toLongLong(), 0);
    EXPECT_TRUE(pakke.GET_DEST_PATH(1, 1).toString().startsWith("mediearkiv/1/orig/"));
}

// The store: names reserved once and never again, written once from the caller's own BLOB,
// and gone with a rollback.
TEST_F(MediaFileUtilitiesTest, TheStoreWritesReservedNamesOnceFromTheCallersOwnBlob)
{
    const qint64 before = StoreFiles();
    const QByteArray bytes = Encoded(Picture(40, 30), "JPEG");
    const QString name = Store(bytes, *curator);
    // Each call reserves a new name, so the one just written is never handed out again.
    EXPECT_NE(pakke.GET_DEST_PATH(1, 1).toString(), name);
    // Reading the file back through an image that names it gives its full length.
    EXPECT_EQ(Value("select length(lo_get(ordsys.getbfile(ordsys.ordimage(ordsys.ordsource(NULL, NULL, NULL, '" + name
                    + "', NULL, 0), NULL, NULL, NULL, NULL, NULL, NULL, NULL))))"),
              QString::number(bytes.size()));

    const std::unique_ptr<TLOBLocator> blob(TLOBLocator::CreateTemporary(curator.get(), otBLOB));
    blob->write("other");
    const auto write = [&](const QString& file, TLOBLocator* from) {
        return ErrorCodeOf([&] {
            TOracleQuery q;
            q.SetSession(curator.get());
            q.SetSQL("begin nax_felles.media_file_utilities.write_to_file(:blob, :filename); end;");
            q.DeclareVariable("blob", otBLOB);
            q.DeclareVariable("filename", otString);
            q.SetVariable("filename", file);
            q.SetVariable("blob", QVariant::fromValue(from));
            q.Execute();
        });
    };
    // Writing over a written name, to a name never reserved, or to a path outside the store are
    // refused; the last two share a code.
    EXPECT_EQ(write(name, blob.get()), 20405) << "a written file is never overwritten";
    EXPECT_EQ(write("mediearkiv/1/orig/999999999", blob.get()), 20404) << "only a reserved name";
    EXPECT_EQ(write("../../etc/passwd", blob.get()), 20404);
    // Another login's object is not the caller's to copy.
    auto administrator = LogOn(NaxTest::kAdministrator);
    // The administrator's BLOB is committed so it exists outside that session; writing from it to
    // a fresh reservation is still refused.
    const std::unique_ptr<TLOBLocator> foreign(TLOBLocator::CreateTemporary(administrator.get(), otBLOB));
    foreign->write("secret");
    administrator->Commit();
    const QString reserved = pakke.GET_DEST_PATH(1, 1).toString();
    EXPECT_EQ(write(reserved, foreign.get()), 20406);

    // The curator cannot read the store table itself; only the package's routines reach it.
    EXPECT_EQ(ErrorCodeOf([&] { Select(*curator, "select count(*) from nax_felles.mediearkiv"); }), 1031)
        << "the store is the package's alone";
    // The other format id and the unknown table id each give their own code.
    EXPECT_EQ(ErrorCodeOf([&] { pakke.GET_DEST_PATH(2, 1); }), 20402);
    EXPECT_EQ(ErrorCodeOf([&] { pakke.GET_DEST_PATH(1, 987654); }), 20403);

    // Everything above ran in the curator's transaction, so the rollback removes the store rows.
    curator->Rollback();
    EXPECT_EQ(StoreFiles(), before) << "a rollback leaves no store file";
}

TEST_F(MediaFileUtilitiesTest, UploadsBuildTheGroupTheScriptDescribes)
{
    // The date comes dotted here and in ISO form in the next script; both name the same day.
    const QString digital = R"(<IMAGE type="Digital_Foto" rec_process="1" er_digital_master="1" subpath="orig" person_id="4" rolle_id="1" hardware="Kamera" dato="12.03.2024">
</IMAGE>)";
    const QString copy = R"(<IMAGE type="Digital_Kopi" rec_process="2" er_digital_master="1" subpath="orig" software="Skanner &amp; co" dato="2024-03-12">
</IMAGE>)";
    // An analog original holding a digital copy of it; the copy's person and role go on the
    // recording, the original's on the object.
    const QString analog = R"(<IMAGE type="Analog_Foto" rec_process="1" person_id="5" rolle_id="1" format="35 mm" fargebilde="0" positiv="0" basemateriale="acetat">
  <IMAGE type="Digital_Kopi" rec_process="2" er_digital_master="1" subpath="orig" person_id="4" rolle_id="3">
  </IMAGE>
</IMAGE>)";
    // 800x600 keeps its size in the display copy, stamp 160x120; the TIFF's first page of
    // 2000x1000 shrinks to 1600x800 and a 160x80 stamp, keeping 2:1, and its second page does not
    // show; 90x120 keeps its size in copy and stamp.
    const struct {
        const char* name;
        QByteArray bytes;
        QString script;
        const char* holds;
    } uploads[] = {
        {"JPEG", Encoded(Picture(800, 600), "JPEG"), digital,
         "Digital original:0:[bilde 800x600 JPEG, visningskopi 800x600 JPEG] stamp 160x120"},
        {"two-page TIFF, copy", TiffPages({QSize(2000, 1000), QSize(300, 300)}), copy,
         "Digital kopi:1:[bilde 2000x1000 TIFF, visningskopi 1600x800 JPEG] stamp 160x80"},
        {"analog with copy", Encoded(Picture(90, 120), "PNG"), analog,
         "Analog original:0:35 mm[]; Digital kopi:1:[bilde 90x120 PNG, visningskopi 90x120 JPEG] stamp 90x120"},
    };
    for (const auto& u : uploads) {
        SCOPED_TRACE(u.name);
        // Each upload goes to the same row, so the first becomes its default and the rest plain
        // links, as checked at the end.
        const TUpload upload = Upload(u.bytes, u.script, object);
        EXPECT_EQ(Holds(upload.group), u.holds);
        // The uploaded file reads back byte for byte from the store, and the display copy is
        // the group's.
        EXPECT_EQ(Value(QStringLiteral("select md5(lo_get(ordsys.getbfile(bilde))) from nax_felles.media_fil where mediafil_id = %1")
                            .arg(upload.file)),
                  QString::fromLatin1(QCryptographicHash::hash(u.bytes, QCryptographicHash::Md5).toHex()));
        // The group's display file belongs to the uploaded file's media object.
        EXPECT_EQ(Number(QStringLiteral("select f.media_objekt_id from nax_felles.felles__media_fil f join "
                                        "nax_felles.felles__mediagruppe_enhet g on g.fremvisnings_mediafil_id = f.mediafil_id "
                                        "where g.mediagruppe_enhets_id = %1").arg(upload.group)),
                  Number(QStringLiteral("select media_objekt_id from nax_felles.felles__media_fil where mediafil_id = %1")
                             .arg(upload.file)));
    }
    // The persons with their roles, the recording's date, the film number from the local name.
    EXPECT_EQ(Value(QStringLiteral("select string_agg(p.person_id || '/' || p.personrolle_id, ',' order by p.person_id) "
                                   "from nax_felles.felles__opptak_person p join nax_felles.felles__opptak o using (opptaks_id) "
                                   "where o.mediagruppe_enhets_id = (select max(mediagruppe_enhets_id) from nax_felles.felles__mediagruppe_enhet)")),
              "4/3");
    // The analog object itself carries the original's person 5 in role 1.
    EXPECT_EQ(Value("select string_agg(person_id || '/' || personrolle_id, ',') from nax_felles.felles__objekt_person "
                    "where media_objekt_id = (select max(analog_foto_id) from nax_felles.analog_foto)"),
              "5/1");
    // Only the last three groups count; the JPEG and copy uploads carry the date, each written
    // differently, and the analog one none, hence 2.
    EXPECT_EQ(Value("select count(*) from nax_felles.felles__opptak where opptaksdato = date '2024-03-12' "
                    "and mediagruppe_enhets_id > (select max(mediagruppe_enhets_id) - 3 from nax_felles.felles__mediagruppe_enhet)"),
              "2");
    // The newest group's title comes from the local name's base, IMG_0042.
    EXPECT_EQ(Value("select media_file_utilities.get_mediagruppe_tittel(max(mediagruppe_enhets_id)) from nax_felles.felles__mediagruppe_enhet"),
              "Fotografi IMG_0042");

    // The row's first photograph became its default; the others are linked once each.
    EXPECT_EQ(Value(QStringLiteral("select string_agg(er_default, '' order by mediagruppe_enhets_id) from "
                                   "nax_felles.felles__mediagruppe_eobjekt where tabell_id = 1 and rad_id = %1").arg(object))
                  .count('1'),
              1);
}

TEST_F(MediaFileUtilitiesTest, ABadScriptDatePersonOrRoleMakesNothing)
{
    const QByteArray jpeg = Encoded(Picture(20, 20), "JPEG");
    // A script that is not well-formed, has another root, an unknown type, or a nested person id
    // that is no number shares one code; an impossible or unreadable date, an unknown person, and
    // an unknown or missing role each have their own.
    const struct {
        const char* script;
        int error;
    } bad[] = {
        {"<IMAGE type=\"Digital_Foto\"", 20409},
        {"<BILDE type=\"Digital_Foto\"/>", 20409},
        {"<IMAGE type=\"Polaroid\"/>", 20409},
        {"<IMAGE type=\"Digital_Foto\" dato=\"31.02.2024\"/>", 20410},
        {"<IMAGE type=\"Digital_Foto\" dato=\"i fjor\"/>", 20410},
        {"<IMAGE type=\"Digital_Foto\" person_id=\"99999999\" rolle_id=\"1\"/>", 20411},
        {"<IMAGE type=\"Digital_Foto\" person_id=\"4\" rolle_id=\"999\"/>", 20412},
        {"<IMAGE type=\"Digital_Foto\" person_id=\"4\"/>", 20412},
        {"<IMAGE type=\"Analog_Foto\"><IMAGE type=\"Digital_Kopi\" person_id=\"x\"/></IMAGE>", 20409},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.script);
        const qint64 groups = Groups();
        // Every bad script fails inside the upload, with its code, and leaves the group count as
        // it was.
        EXPECT_EQ(ErrorCodeOf([&] { Upload(jpeg, b.script, object); }), b.error);
        EXPECT_EQ(Groups(), groups);
    }
    // The load checks the schema against the table and that the row is there.
    const qint64 file = pakke.NEW_EMPTY_EXTERNAL_MEDIAFILE().toLongLong();
    const QString script = "<IMAGE type=\"Digital_Foto\"/>";
    // A schema that does not hold the table and a row that is not there are refused before the
    // missing store file is.
    EXPECT_EQ(ErrorCodeOf([&] { pakke.LOADIMAGE(file, "NAX_FELLES", object, 1, script, ""); }), 20407);
    EXPECT_EQ(ErrorCodeOf([&] { pakke.LOADIMAGE(file, "NAX_ETNO_GJENSTAND_O", 99999999, 1, script, ""); }), 20408);
    EXPECT_EQ(ErrorCodeOf([&] { pakke.LOADIMAGE(file, "NAX_ETNO_GJENSTAND_O", object, 1, script, ""); }), 20416)
        << "a file without its store file";
}

// The routines that keep the links, the default photograph and the groups of a row.
TEST_F(MediaFileUtilitiesTest, LinksDefaultsCopiesAndDeletes)
{
    // The next row after object, to copy links to.
    const qint64 other = Number(QStringLiteral("select min(gjenstandid) from gjenstand where gjenstandid > %1").arg(object));
    const auto links = [&](qint64 row) {
        return Value(QStringLiteral("select string_agg(mediagruppe_enhets_id || ':' || er_default, ',' order by mediagruppe_enhets_id) "
                                    "from nax_felles.felles__mediagruppe_eobjekt where tabell_id = 1 and rad_id = %1").arg(row));
    };
    const auto defaultOf = [&](qint64 row) {
        return Number(QStringLiteral("select mediagruppe_enhets_id from gjenstand where gjenstandid = %1").arg(row));
    };
    // Clears both rows' links so the expected strings start empty.
    Exec(*curator, QStringLiteral("delete from nax_felles.felles__mediagruppe_eobjekt where tabell_id = 1 and rad_id in (%1, %2)")
                       .arg(object).arg(other));
    // A group with no file linked to the row; as its first group it becomes the default, as the
    // next checks show.
    const qint64 empty = pakke.ADD_EMPTY_IMAGE(1, object, "<IMAGE type=\"Digital_Foto\" hardware=\"Kamera\"/>").toLongLong();
    EXPECT_EQ(Holds(empty), "Digital original:0:[] stamp -") << "no file, no copy, no stamp";
    const TUpload upload = Upload(Encoded(Picture(50, 40), "JPEG"), "<IMAGE type=\"Digital_Foto\"/>", object);
    EXPECT_EQ(links(object), QStringLiteral("%1:1,%2:0").arg(empty).arg(upload.group));
    EXPECT_EQ(defaultOf(object), empty);

    // Switching the default moves both the link flag and the row's own group column.
    pakke.SET_DEF_MEDIAGRUPPE_EOBJEKT(upload.group, 1, object);
    EXPECT_EQ(links(object), QStringLiteral("%1:0,%2:1").arg(empty).arg(upload.group));
    EXPECT_EQ(defaultOf(object), upload.group);

    // Copies object's links with their default flags; adding empty again keeps one link.
    pakke.KOPIERMEDIAGRUPPELINKER(1, object, 1, other);
    pakke.ADD_MEDIAGRUPPE_TIL_EOBJEKT(1, other, empty);
    EXPECT_EQ(links(other), QStringLiteral("%1:0,%2:1").arg(empty).arg(upload.group)) << "copied with the default, never doubled";
    // Removing the default link sets the row's default column to 0.
    pakke.FJERN_MEDIAGRUPPE_FRA_EOBJEKT(upload.group, 1, other);
    EXPECT_EQ(links(other), QStringLiteral("%1:0").arg(empty));
    EXPECT_EQ(defaultOf(other), 0);
    // A second removal and an unknown group have their own codes.
    EXPECT_EQ(ErrorCodeOf([&] { pakke.FJERN_MEDIAGRUPPE_FRA_EOBJEKT(upload.group, 1, other); }), 20414);
    EXPECT_EQ(ErrorCodeOf([&] { pakke.ADD_MEDIAGRUPPE_TIL_EOBJEKT(1, other, 99999999); }), 20413);

    // A camera's raw file, which no picture reader opens, as a further store file of the
    // uploaded file's media object: recorded with its size, not read as a picture.
    const QByteArray raw = QByteArray("raw sensor data ") + QByteArray(5000, '\x7f');
    const QString further = Store(raw, *curator);
    // Added as a further file of the uploaded file's media object: stored with size 5016, no
    // width, a generic type and its bytes unchanged.
    const qint64 added = pakke.SET_FILE_AS_MEDIASRC(further, upload.file, 1, "NAX_ETNO_GJENSTAND_O").toLongLong();
    // The placeholders fill in order: %1 the upload, %2 the added file, %3 the raw bytes' MD5.
    EXPECT_EQ(Value(QStringLiteral("select storrelse || ' ' || coalesce(bredde::text, '-') || ' ' || mediatype || ' ' || "
                                   "(media_objekt_id = (select media_objekt_id from nax_felles.felles__media_fil "
                                   "where mediafil_id = %1)) || ' ' || (md5(lo_get(ordsys.getbfile(bilde))) = '%3') "
                                   "from nax_felles.media_fil where mediafil_id = %2")
                        .arg(upload.file)
                        .arg(added)
                        .arg(QString::fromLatin1(QCryptographicHash::hash(raw, QCryptographicHash::Md5).toHex()))),
              QStringLiteral("%1 - application/octet-stream true true").arg(raw.size()));

    // Deleting the group takes what it holds and its store files; a group of another row is refused.
    const QString uploaded = Value(QStringLiteral("select filnavn from nax_felles.media_fil where mediafil_id = %1").arg(upload.file));
    // 1 if an image naming the store file finds it, 0 if not.
    const auto inStore = [&](const QString& name) {
        return Number("select count(*) from dual where ordsys.getbfile(ordsys.ordimage(ordsys.ordsource(NULL, NULL, NULL, '"
                      + name + "', NULL, 0), NULL, NULL, NULL, NULL, NULL, NULL, NULL)) is not null");
    };
    EXPECT_EQ(inStore(uploaded) + inStore(further), 2);
    // The group is no longer linked to other, so deleting it through other is refused.
    EXPECT_EQ(ErrorCodeOf([&] { pakke.SLETT_MEDIAGRUPPE(upload.group, 1, other); }), 20414);
    // Deleting through its row removes both media files and both store files; the empty group
    // stays linked, no longer default.
    pakke.SLETT_MEDIAGRUPPE(upload.group, 1, object);
    EXPECT_EQ(Number(QStringLiteral("select count(*) from nax_felles.felles__media_fil where mediafil_id in (%1, %2)")
                         .arg(upload.file).arg(added)),
              0);
    EXPECT_EQ(inStore(uploaded) + inStore(further), 0);
    EXPECT_EQ(links(object), QStringLiteral("%1:0").arg(empty));
    EXPECT_EQ(defaultOf(object), 0);
}

TEST_F(MediaFileUtilitiesTest, TheGuestIsRefusedEveryWritingRoutineAndReads)
{
    const QVariant group = Number("select min(mediagruppe_enhets_id) from nax_felles.felles__mediagruppe_enhet");
    auto guest = LogOn(NaxTest::kGuest);
    // The client now runs its calls as the guest.
    pakke.SetSession(guest.get());
    const QString sql = "select (select count(*) from nax_felles.felles__mediagruppe_enhet) || '/' || "
                        "(select count(*) from nax_felles.felles__media_fil) || '/' || (select count(*) from nax_felles.mediearkiv)";
    const QString before = Superuser().Value(sql);
    // Every call of kCalls is refused with one code.
    for (const Call& c : kCalls)
        EXPECT_EQ(ErrorCodeOf([&] { c.call(pakke); }), 1031) << c.routine;
    const std::unique_ptr<TLOBLocator> blob(TLOBLocator::CreateTemporary(guest.get(), otBLOB));
    EXPECT_EQ(ErrorCodeOf([&] {
                  TOracleQuery q;
                  q.SetSession(guest.get());
                  q.SetSQL("begin nax_felles.media_file_utilities.write_to_file(:blob, :filename); end;");
                  q.DeclareVariable("blob", otBLOB);
                  q.DeclareVariable("filename", otString);
                  q.SetVariable("filename", "mediearkiv/1/orig/000000001");
                  q.SetVariable("blob", QVariant::fromValue(blob.get()));
                  q.Execute();
              }),
              1031);
    guest->Rollback();
    EXPECT_EQ(ErrorCodeOf([&] {
                  Exec(*guest, "Begin nax_felles.media_file_utilities.Debug_message('<Laste opp fil via Oracle>'); End;");
              }),
              1031)
        << "the guest uploads nothing, so it writes no trace marker into the server's log";
    // Reading a group's title is allowed.
    EXPECT_FALSE(Select(*guest, "select nax_felles.MEDIA_FILE_UTILITIES.GET_MEDIAGRUPPE_TITTEL(" + group.toString() + ") from dual")
                     .toString()
                     .isEmpty());
    guest->Commit();
    // Superuser's counts of groups, media files and store files match those before.
    EXPECT_EQ(Superuser().Value(sql), before);
}

namespace {

// The SQLSTATE and message of a statement that the server refuses, empty when it runs.
QString Refusal(PgClient& client, const QString& sql)
{
    // The result is freed by PQclear on every path; any status other than a fatal error, success
    // included, gives an empty string.
    const std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(client.Connection(), sql.toUtf8().constData()), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_FATAL_ERROR)
        return QString();
    // SQLSTATE, a space and the primary message, e.g. "42501 permission denied …".
    return QString::fromUtf8(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE)) + QLatin1Char(' ')
        + QString::fromUtf8(PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY));
}

// A PNG whose header declares the size and mode (its colour type) but whose few pixels
// decode to one row: small on the wire, huge once decoded.
QByteArray DeclaredPng(const QSize& size, quint8 colourType)
{
    // A PNG chunk: the data's length big-endian, type and data, then the CRC-32 of type and data.
    const auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray body = QByteArray(type) + data;
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), out.data());
        out += body;
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size())));
        out.resize(out.size() + 4);
        qToBigEndian<quint32>(crc, out.data() + out.size() - 4);
        return out;
    };
    // IHDR's 13 bytes: width and height big-endian, then bit depth and colour type; compression,
    // filter and interlace stay 0.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(size.width()), header.data());
    qToBigEndian<quint32>(quint32(size.height()), header.data() + 4);
    header[8] = 8; // bits per sample
    header[9] = char(colourType);
    // After the PNG signature, IDAT holds one zero row of width*4+1 bytes, qCompress output
    // without its 4-byte length prefix; the header alone sets the size a reader sees.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header)
        + chunk("IDAT", qCompress(QByteArray(size.width() * 4 + 1, '\0')).mid(4)) + chunk("IEND", {});
}

// A bytea literal; hex keeps every byte within the SQL text.
QString Bytes(const QByteArray& bytes)
{
    return QStringLiteral("decode('%1', 'hex')").arg(QString::fromLatin1(bytes.toHex()));
}

// An image whose content is the bytes, as a large object of the client's.
QString ImageOf(const QByteArray& bytes)
{
    // lo_from_bytea with oid 0 lets the server choose the large object's oid.
    return QStringLiteral("ordsys.ordimage(ordsys.ordsource(lo_from_bytea(0, %1), NULL, NULL, NULL, localtimestamp(0), 1), "
                          "NULL, NULL, NULL, NULL, NULL, NULL, NULL)")
        .arg(Bytes(bytes));
}

} // namespace

TEST_F(MediaFileUtilitiesTest, TheImageTypeReadsAndProcessesPicturesWithPillow)
{
    PgClient client = Curator();
    const QImage picture = Picture(40, 30);
    // setproperties fills the properties from the content, whatever its format.
    const struct {
        QByteArray bytes;
        const char* properties;
    } formats[] = {
        {Encoded(picture, "JPEG"), "30,40,%1,JPEG,,,image/jpeg"},
        {Encoded(picture, "PNG"), "30,40,%1,PNG,,,image/png"},
        {Encoded(picture, "TIFF"), "30,40,%1,TIFF,,,image/tiff"},
        {Encoded(picture, "BMP"), "30,40,%1,BMP,,,image/bmp"},
        {TiffPages({QSize(7, 5), QSize(3, 3)}), "5,7,%1,TIFF,,,image/tiff"},
    };
    for (const auto& f : formats) {
        const QString image = client.Value("CALL ordsys.setproperties(" + ImageOf(f.bytes) + ")");
        // The image comes back as text ending in height, width, byte length, format, two empty
        // fields and MIME type; the 7x5 TIFF's "5,7" shows height comes first and the first page
        // counts.
        EXPECT_TRUE(image.endsWith(QStringLiteral(",") + QString::fromLatin1(f.properties).arg(f.bytes.size()) + ")")) << qPrintable(image);
    }

    // Only fit and format, with sizes from 1 to 10000; anything else is refused by its text.
    const QByteArray jpeg = Encoded(Picture(400, 300), "JPEG");
    // fit keeps the aspect ratio and never enlarges: 400x300 in 100x100 gives 100x75, in 1000x1000
    // stays 400x300; keys may be upper case, and a comma may separate commands.
    const struct {
        const char* command;
        const char* result; // size and format, or the refusal
    } commands[] = {
        {"fit=100x100", "100x75 JPEG"},
        {"format=png", "400x300 PNG"},
        {"FIT=20x20, format=tiff", "20x15 TIFF"},
        {"fit=1000x1000", "400x300 JPEG"},
        {"rotate=90", "NX450 Ukjent bildeoperasjon: rotate=90"},
        {"fit=0x10", "NX450 Ukjent bildeoperasjon: fit=0x10"},
        {"fit=10001x10", "NX450 Ukjent bildeoperasjon: fit=10001x10"},
        {"format=gif", "NX450 Ukjent bildeoperasjon: format=gif"},
        {"", "NX450 Ukjent bildeoperasjon: "},
        {"fit=10x10'); drop table nax_felles.mediearkiv; --", "NX450 Ukjent bildeoperasjon: fit=10x10');"},
    };
    for (const auto& c : commands) {
        // Quotes are doubled so the whole command, quotes included, reaches the function as one
        // argument.
        const QString command = QString::fromUtf8(c.command).replace(QStringLiteral("'"), QStringLiteral("''"));
        const QString sql = QStringLiteral("select p.width || 'x' || p.height || ' ' || p.fileformat from "
                                           "ordsys.picture_properties(ordsys.picture_processed(%1, '%2')) p")
                                .arg(Bytes(jpeg), command);
        // A refused statement is compared by its SQLSTATE and message, one that runs by its
        // result.
        const QString refusal = Refusal(client, sql);
        EXPECT_EQ(refusal.isEmpty() ? client.Value(sql) : refusal, c.result) << c.command;
    }
    // The store table still exists after the case whose command carried a statement to drop it.
    EXPECT_EQ(Superuser().Value("select count(*) > 0 from pg_class where oid = 'nax_felles.mediearkiv'::regclass"), "t");

    // processCopy writes the destination only; process changes the image in place.
    client.Value("create temp table bilder (id integer, kilde ordsys.ordimage, kopi ordsys.ordimage)");
    client.Value("insert into bilder values (1, " + ImageOf(jpeg) + ", NULL)");
    // setproperties fills the source's properties, then processcopy writes a PNG fitted to 40x40
    // into d; both are stored back.
    client.Value("do $$ declare s ordsys.ordimage; d ordsys.ordimage; begin select (kilde).* into s from bilder; "
                 "call ordsys.setproperties(s); call ordsys.processcopy(s, 'fit=40x40 format=png', d); "
                 "update bilder set kilde = s, kopi = d; end $$");
    // The source keeps 400x300 JPEG and its exact bytes; the copy is 40x30 PNG.
    EXPECT_EQ(client.Value("select (kilde).width || 'x' || (kilde).height || ' ' || (kilde).fileformat || ' ' || "
                           "md5(lo_get(ordsys.getcontent(kilde))) || ' ' || (kopi).width || 'x' || (kopi).height || ' ' || "
                           "(kopi).fileformat from bilder"),
              "400x300 JPEG " + QString::fromLatin1(QCryptographicHash::hash(jpeg, QCryptographicHash::Md5).toHex()) + " 40x30 PNG");
    // process resizes the source itself: 400x300 fitted to 8x8 is 8x6.
    client.Value("do $$ declare s ordsys.ordimage; begin select (kilde).* into s from bilder; "
                 "call ordsys.process(s, 'fit=8x8'); update bilder set kilde = s; end $$");
    // Only the size is compared; section drops the two length fields.
    EXPECT_EQ(client.Value("select (kilde).width || 'x' || (kilde).height || ' ' || (kilde).contentlength || ' ' || "
                           "length(lo_get(ordsys.getcontent(kilde))) from bilder")
                  .section(' ', 0, 0),
              "8x6");

    // A picture of more pixels than the limit is refused before it is decoded.
    EXPECT_EQ(Refusal(client, "select ordsys.picture_properties(" + Bytes(TiffPages({QSize(20000, 6000)}, false)) + ")"),
              "NX452 Bildet er for stort: 20000x6000 punkter, mer enn 100000000");
}

// Decoding is the editing role's alone (the curator's above): the guest is refused every
// routine that reads or makes a picture, before any of them runs.
TEST_F(MediaFileUtilitiesTest, TheGuestIsRefusedEveryRoutineThatDecodesAPicture)
{
    // A separate client logged on as the guest.
    PgClient guest(database().as(NaxTest::kGuest));
    const QString jpeg = Bytes(Encoded(Picture(40, 30), "JPEG"));
    // An all-NULL image is enough, since the refusal comes before any routine runs.
    const QString image = "ordsys.ordimage(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)";
    const QString routines[] = {"select ordsys.pillow(" + jpeg + ", NULL)",
                                "select ordsys.pillow_checked(" + jpeg + ", 'fit=10x10')",
                                "select ordsys.picture_properties(" + jpeg + ")",
                                "select ordsys.picture_processed(" + jpeg + ", 'fit=10x10')",
                                "select ordsys.picture_bytes(" + image + ")",
                                "select ordsys.with_content(" + image + ", " + jpeg + ")",
                                "call ordsys.setproperties(" + image + ")",
                                "call ordsys.process(" + image + ", 'fit=10x10')",
                                "call ordsys.processcopy(" + image + ", 'fit=10x10', NULL)"};
    // 42501 is PostgreSQL's insufficient-privilege SQLSTATE; each routine must fail with it.
    for (const QString& sql : routines)
        EXPECT_TRUE(Refusal(guest, sql).startsWith("42501 permission denied")) << qPrintable(sql);
}

// Only JPEG, PNG, TIFF and BMP are opened; a picture too large for the memory limit, by its
// declared size and the bytes of its mode, is refused from its header, before it is decoded;
// a damaged one is refused in words, and told from one of an unknown format.
TEST_F(MediaFileUtilitiesTest, OnlyTheKeptFormatsAreOpenedAndOnlyWhatFitsInMemoryIsDecoded)
{
    PgClient client = Curator();
    const QByteArray eps("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\nshowpage\n%%EOF\n");
    const QByteArray jpeg = Encoded(Picture(400, 300), "JPEG");
    // At four bytes a pixel, 8000x8000 is 256,000,000 bytes and passes while 8200x8200 is
    // 268,960,000 and is refused; RGB 10000x10000 stays within the pixel limit yet is refused for
    // memory, while grey 10000x10000, one byte a pixel, passes; 15000x10000 is 150,000,000 points,
    // past 100,000,000. A null expected result skips that call.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* properties; // size and format, or the refusal
        const char* processed;
    } cases[] = {
        // The properties read the header only, so a refusal there comes before any decoding:
        // nothing of the EPS reaches an interpreter, and a huge declared picture takes no memory.
        {"EPS", eps, "NX451 Ukjent bildeformat", "NX451 Ukjent bildeformat"},
        {"RGBA PNG under the memory limit", DeclaredPng(QSize(8000, 8000), 6), "8000x8000 PNG", nullptr},
        {"RGBA PNG over it", DeclaredPng(QSize(8200, 8200), 6), "NX452 Bildet er for stort: 8200x8200 punkter tar mer enn 256 MB minne",
         "NX452 Bildet er for stort: 8200x8200 punkter tar mer enn 256 MB minne"},
        {"RGB PNG of 10000x10000", DeclaredPng(QSize(10000, 10000), 2),
         "NX452 Bildet er for stort: 10000x10000 punkter tar mer enn 256 MB minne",
         "NX452 Bildet er for stort: 10000x10000 punkter tar mer enn 256 MB minne"},
        {"grey TIFF of the pixel limit", TiffPages({QSize(10000, 10000)}, false), "10000x10000 TIFF", nullptr},
        // One limit, named, however far past it a picture is.
        {"grey TIFF over it", TiffPages({QSize(15000, 10000)}, false),
         "NX452 Bildet er for stort: 15000x10000 punkter, mer enn 100000000",
         "NX452 Bildet er for stort: 15000x10000 punkter, mer enn 100000000"},
        {"grey TIFF far over it", TiffPages({QSize(30000, 30000)}, false),
         "NX452 Bildet er for stort: 30000x30000 punkter, mer enn 100000000",
         "NX452 Bildet er for stort: 30000x30000 punkter, mer enn 100000000"},
        {"truncated JPEG", jpeg.left(jpeg.size() / 2), "400x300 JPEG", "NX453 Bildet er skadet og kan ikke leses"},
        // A kept format that does not open is damaged, not unknown.
        {"a JPEG that does not open", QByteArray("\xff\xd8\xff\xe0 ikke noe bilde her", 25),
         "NX453 Bildet er skadet og kan ikke leses", "NX453 Bildet er skadet og kan ikke leses"},
        {"not a picture", "ikke et bilde", "NX451 Ukjent bildeformat", "NX451 Ukjent bildeformat"},
        // Whole pictures that Pillow alone does not take: EXIF data that end inside their own
        // header, and 16-bit grey, which it neither resizes nor converts.
        {"JPEG with its EXIF data cut short", JpegPicture(QByteArray("MM\0*\0\0", 6)), "24x16 JPEG", "24x16 JPEG"},
        {"16-bit grey TIFF", TiffPages({QSize(300, 20)}, true, 16), "300x20 TIFF", "100x7 TIFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first reads the raw bytes' properties; the second fits the picture to 100x100 first
        // and reads the result.
        const std::pair<const char*, const char*> calls[] = {{"%1", c.properties},
                                                             {"ordsys.picture_processed(%1, 'fit=100x100')", c.processed}};
        // For the 16-bit grey TIFF, 300x20 fitted in 100x100 gives 100x7, 20 divided by 3 and
        // rounded; the truncated JPEG passes the first call and fails the second.
        for (const auto& [picture, expected] : calls) {
            if (!expected)
                continue;
            const QString sql = QStringLiteral("select p.width || 'x' || p.height || ' ' || p.fileformat from "
                                               "ordsys.picture_properties(%1) p")
                                    .arg(QString::fromLatin1(picture).arg(Bytes(c.bytes)));
            const QString refusal = Refusal(client, sql);
            EXPECT_EQ(refusal.isEmpty() ? client.Value(sql) : refusal, QString::fromUtf8(expected)) << picture;
        }
    }
}

// The trace marker logs one capped line, whatever the caller sends.
TEST_F(MediaFileUtilitiesTest, TheTraceMarkerLogsOneCappedLine)
{
    QStringList logged;
    PgClient client = Curator();
    // Notices and log messages the server sends this connection are appended to logged.
    PQsetNoticeReceiver(
        client.Connection(),
        [](void* into, const PGresult* result) {
            static_cast<QStringList*>(into)->append(QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)));
        },
        &logged);
    // Lets LOG-level messages reach the client.
    client.Value("set client_min_messages = log");
    // The text holds a newline, a line imitating a log prefix and two million x's.
    client.Value("call media_file_utilities.debug_message('<a>' || chr(10) || 'LOG:  falsk' || repeat('x', 2000000))");
    const QString user = client.Value("select session_user");
    // The newline becomes a space, the line gets the package and session user in front, and the
    // caller's text is cut to 200 characters: 15 before the x's and 185 of them.
    EXPECT_EQ(logged, QStringList{QStringLiteral("media_file_utilities (%1): <a> LOG:  falsk%2").arg(user, QString(185, 'x'))});
}
