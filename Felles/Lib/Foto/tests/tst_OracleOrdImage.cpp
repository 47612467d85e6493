/*
 * These tests run the ordimage wrapper against the server's `ordsys.ordimage` columns. The suite
 * creates a schema with a table keyed by number (with a picture and a copy column) and a table
 * keyed by text. Before each test, rows 0 to 2 are made afresh and a wrapper is built over the
 * numbered table's `BILDE` column. The tests cover id checking and quoting, setting up empty
 * images, loading and saving files byte for byte, and server-side processing commands.
 */
#include "FotoDatabaseTest.h"
#include "NAX_Basis.h"
#include "NAX_OracleOrdImage.h"
#include "NaxRaises.h"

#include <QFileInfo>
#include <gmock/gmock.h>

namespace {

using NaxTest::Raises;
using NaxTest::RaisesWith;

// Image columns of the server's image type, keyed by a number and by a text.
const char* const kSchema = R"SQL(
CREATE SCHEMA fototest;
GRANT USAGE ON SCHEMA fototest TO PUBLIC;
CREATE TABLE fototest.bilde (id integer PRIMARY KEY, bilde ordsys.ordimage, kopi ordsys.ordimage);
CREATE TABLE fototest.namngitt (namn text PRIMARY KEY, bilde ordsys.ordimage);
CALL ordsys.manage_image_content('fototest.bilde', 'bilde', 'kopi');
CALL ordsys.manage_image_content('fototest.namngitt', 'bilde');
GRANT ALL ON ALL TABLES IN SCHEMA fototest TO PUBLIC;
)SQL";

class OrdImageTest : public FotoDatabaseTest {
public:
    static void SetUpTestSuite()
    {
        // The schema is created once per suite, after the base suite setup.
        OracleDatabaseTest::SetUpTestSuite();
        Superuser().Query(QString::fromUtf8(kSchema));
    }

protected:
    void SetUp() override
    {
        // The rows are reset before the base `SetUp`, so the session it opens sees them. Ids 0, 1
        // and 2 exist; 5 and 7 do not.
        Superuser().Query(QStringLiteral("TRUNCATE fototest.bilde, fototest.namngitt"));
        Superuser().Query(QStringLiteral("INSERT INTO fototest.bilde (id) VALUES (0), (1), (2)"));
        FotoDatabaseTest::SetUp();
        // Built after the base `SetUp`, whose `services` the wrapper uses.
        image = std::make_unique<TNaxOracleOrdImage>(services, QStringLiteral("fototest.bilde"), QStringLiteral("ID"),
                                                     QStringLiteral("BILDE"));
    }

    std::unique_ptr<TNaxOracleOrdImage> image;
};

} // namespace

TEST_F(OrdImageTest, IdsAreCheckedAndWrittenAsSqlValues)
{
    // Text ids are quoted literals, so that a quote in one is part of the value.
    Superuser().Query(QStringLiteral("INSERT INTO fototest.namngitt (namn) VALUES ('ABC'), ('O''Hara')"));
    TNaxOracleOrdImage named(services, QStringLiteral("fototest.namngitt"), QStringLiteral("NAMN"), QStringLiteral("BILDE"));
    named.InitImage(QStringLiteral("ABC"));
    // A quote in a text id must be part of the value: both named rows get an image, so the count
    // is 2.
    named.InitImage(QStringLiteral("O'Hara"));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from fototest.namngitt where bilde is not null")), QStringLiteral("2"));
    image->InitImage(0);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from fototest.bilde where id = 0 and bilde is not null")), QStringLiteral("1"));

    const QString missing = InternalErrorText(QStringLiteral("Manglende ID"), QStringLiteral("TNaxOracleOrdImage.CheckID"));
    // -1, an empty string, an invalid variant and a null pointer each count as a missing id, for
    // `InitImage` and `Process` alike.
    for (const QVariant& id : {QVariant(-1), QVariant(QString()), QVariant(), QVariant::fromValue(nullptr)}) {
        EXPECT_THAT([&] { image->InitImage(id); }, Raises(missing)) << qPrintable(id.toString());
        EXPECT_THAT([&] { image->Process(id, QStringLiteral("fit=10x10")); }, Raises(missing));
    }
}

TEST_F(OrdImageTest, AnImageThatIsSetIsLeftAloneAndNoRowIsMade)
{
    image->InitImage(1);
    // The new image object's attributes are null: it is set all the same, and keeps its content.
    const QString content = Value(QStringLiteral("select t.bilde.getContent() from fototest.bilde t where id = 1"));
    EXPECT_NE(content, QStringLiteral("<null>"));
    // The new image has content, but its height is still null.
    EXPECT_EQ(Value(QStringLiteral("select nvl(to_char(t.bilde.height), 'null') from fototest.bilde t where id = 1")), QStringLiteral("null"));
    // A second call on an image that is already set leaves its content as it was.
    image->InitImage(1);
    EXPECT_EQ(Value(QStringLiteral("select t.bilde.getContent() from fototest.bilde t where id = 1")), content);
    // Id 7 has no row: `InitImage` makes none, so there are still 3 rows.
    image->InitImage(7);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from fototest.bilde")), QStringLiteral("3"));
    // A missing row has no picture to save.
    EXPECT_THAT([&] { image->SaveToFile(7, folder.filePath(QStringLiteral("ut"))); },
                Raises(QStringLiteral("Klarte ikke lagre bildet til fil fordi bildet=NULL.\r\nFil: %1\r\n(ID=7)").arg(folder.filePath(QStringLiteral("ut")))));
}

TEST_F(OrdImageTest, APictureLoadsWithItsPropertiesAndSavesByteForByte)
{
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"jpg", "JPEG", "image/jpeg"}, {"png", "PNG", "image/png"}, {"tiff", "TIFF", "image/tiff"}, {"bmp", "BMP", "image/bmp"}};
    for (const auto& [format, serverFormat, mime] : cases) {
        const QString file = PictureFile(format);
        image->LoadFromFile(1, file);
        // Height 30 and width 40, the server's format and MIME names, and a content length equal
        // to the file's size.
        EXPECT_EQ(Value(QStringLiteral("select t.bilde.height || 'x' || t.bilde.width || ' ' || t.bilde.fileformat || ' ' || "
                                       "t.bilde.mimetype || ' ' || t.bilde.contentlength from fototest.bilde t where id = 1")),
                  QStringLiteral("30x40 %1 %2 %3").arg(QLatin1StringView(serverFormat), QLatin1StringView(mime)).arg(QFileInfo(file).size()))
            << format;
        const QString saved = folder.filePath(QStringLiteral("lagret.") + QLatin1StringView(format));
        image->SaveToFile(1, saved);
        // The saved file matches the loaded one byte for byte, so the picture was not re-encoded.
        EXPECT_EQ(Bytes(saved), Bytes(file)) << format;
    }
    // A new row and its picture in one step.
    image->InsertFromFile(5, PictureFile("png"));
    EXPECT_EQ(Value(QStringLiteral("select t.bilde.fileformat from fototest.bilde t where id = 5")), QStringLiteral("PNG"));
}

TEST_F(OrdImageTest, TheServerProcessesItsOwnCommandsAndRefusesOthersChangingNothing)
{
    // 400x300 fitted to 40x40 keeps its shape: 40x30, stored as JPEG.
    image->LoadFromFileAndProcess(1, PictureFile("png", QSize(400, 300)), QStringLiteral("fit=40x40 format=jpeg"));
    // Width, height, format and an MD5 of the content, so any change to the picture shows.
    const auto state = [this](const char* column) {
        return Value(QStringLiteral("select t.%1.width || 'x' || t.%1.height || ' ' || t.%1.fileformat || ' ' || "
                                    "md5(lo_get(t.%1.getContent())) from fototest.bilde t where id = 1")
                         .arg(QLatin1StringView(column)));
    };
    const QString processed = state("bilde");
    EXPECT_TRUE(processed.startsWith(QStringLiteral("40x30 JPEG "))) << qPrintable(processed);

    // A command is a value: one that carries a quote ends nothing and runs nothing.
    for (const char* refused : {"rotate=90", "fit=0x10", "fit=1x1'); delete from fototest.bilde; --", "format=gif'"}) {
        EXPECT_THAT([&] { image->Process(1, QString::fromUtf8(refused)); }, RaisesWith(QStringLiteral("Ukjent bildeoperasjon: ")))
            << refused;
        EXPECT_EQ(state("bilde"), processed) << refused;
    }
    EXPECT_EQ(Value(QStringLiteral("select count(*) from fototest.bilde")), QStringLiteral("3"));

    // A processed copy goes to the other column; the picture stays as it was.
    image->ProcessCopy(1, QStringLiteral("fit=20x20 format=png"), QStringLiteral("KOPI"));
    EXPECT_EQ(state("bilde"), processed);
    EXPECT_TRUE(state("kopi").startsWith(QStringLiteral("20x15 PNG "))) << qPrintable(state("kopi"));
}
