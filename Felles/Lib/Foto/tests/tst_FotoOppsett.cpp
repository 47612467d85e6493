/*
 * Tests the XML process script that describes a photo setup, held in two TFotoOppsettDataObjekt
 * objects, one digital and one analog. NaxBuildProcessScript writes the script from both,
 * NaxLoadProcessScript fills both from a script, NaxProcessScriptDate turns a typed date into ISO
 * form, and NaxProcessScriptWithRecordingDate puts a recording date into an existing script. The
 * suite inserts one person row and opens one curator connection that every setup shares; loading a
 * script uses it to turn a person ID into a name.
 */
#include "NAX_FotoOppsett.h"

#include "NAX_DatabaseConnection.h"
#include "NaxCuratorConnection.h"
#include "NaxException.h"
#include "NaxRaises.h"
#include "NaxTestConnection.h"
#include "NaxTestDatabase.h"

#include <QDomDocument>
#include <gmock/gmock.h>

namespace {

using NaxTest::Raises;
using NaxTest::RaisesWith;

const QString kService = QStringLiteral("nax_foto_oppsett_test");

class FotoOppsettTest : public NaxTest::DatabaseTest {
public:
    // Order matters: the base class sets up the database, the person row needs the superuser, and
    // the connection needs the service file written first.
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        NaxTest::Connection server(database().asSuperuser());
        const auto result = server.execute(QStringLiteral(
            "INSERT INTO nax_felles.felles__person (person_id, navn) VALUES (5001, 'Kari O''Hara')"));
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        serviceFile = std::make_unique<NaxTest::ServiceFile>(kService, database().as(NaxTest::kCurator));
        connection = NaxTest::NewCuratorConnection(kService);
    }
    // Tears down in reverse order, releasing the connection before its service file and the
    // database.
    static void TearDownTestSuite()
    {
        connection.reset();
        serviceFile.reset();
        DatabaseTest::TearDownTestSuite();
    }

protected:
    void SetUp() override
    {
        // A fixed locale, so dates such as "01.02.2003" parse the same on every machine.
        digital.DateLocale = QLocale(QStringLiteral("nb_NO"));
        analog.DateLocale = digital.DateLocale;
    }

    // Values include &, <, > and double quotes to show they survive XML escaping and reading back.
    static void Fill(TFotoOppsettDataObjekt& setup)
    {
        setup.Format = QStringLiteral("TIFF");
        setup.Hardware = QStringLiteral("Kamera A & B");
        setup.Settings = QStringLiteral("f/8 <1/60>");
        setup.Software = QStringLiteral("Fremkaller \"3\"");
        setup.Collection = QStringLiteral("Etnografisk");
        setup.PersonID = 5001;
        setup.RoleID = 2;
        setup.Colour = QStringLiteral("1");
        setup.Positive = QStringLiteral("0");
        setup.ReflexCopy = QStringLiteral("1");
        setup.BaseMaterial = QStringLiteral("Glass");
    }

    // Suite-wide statics; the member setups below read connection when each test object is built,
    // which happens after SetUpTestSuite.
    static inline std::unique_ptr<NaxTest::ServiceFile> serviceFile;
    static inline std::shared_ptr<TNAXDatabaseConnection> connection;
    // The first argument picks the kind: true gives a setup whose Digital() is true.
    TFotoOppsettDataObjekt digital {true, connection};
    TFotoOppsettDataObjekt analog {false, connection};
};

TEST_F(FotoOppsettTest, WritesTheScriptOfEachShapeByteForByte)
{
    struct Case {
        const char* name;
        std::function<void(TFotoOppsettDataObjekt& digital, TFotoOppsettDataObjekt& analog)> fill;
        const char* script;
    };
    // An empty pair still writes a Digital_Foto element with its fixed attributes, while an empty
    // analog setup is left out.
    const Case cases[] = {
        {"nothing at all", [](auto&, auto&) {},
         "<IMAGE type=\"Digital_Foto\" rec_process=\"1\" er_digital_master=\"1\" subpath=\"orig\">\r\n</IMAGE>"},
        {"digital, a role alone, reflex copy unticked",
         [](auto& d, auto&) {
             // A role without a person writes only rolle_id, and "5.3.1961" in nb_NO becomes
             // dato="1961-03-05".
             d.RoleID = 3;
             d.Hardware = QStringLiteral("Kamera A & B");
             d.ReflexCopy = QStringLiteral("0");
             d.Date = QStringLiteral("5.3.1961");
         },
         "<IMAGE type=\"Digital_Foto\" rec_process=\"1\" er_digital_master=\"1\" subpath=\"orig\" rolle_id=\"3\" "
         "hardware=\"Kamera A &amp; B\" reflekskopi=\"0\" dato=\"1961-03-05\">\r\n</IMAGE>"},
        {"digital copy ticked, a person alone, grey reflex copy",
         [](auto& d, auto&) {
             // Copy turns the type into Digital_Kopi with rec_process 2. A value holding double
             // quotes is written in single quotes, with < escaped and > left as is.
             d.Copy = true;
             d.PersonID = 5001;
             d.Software = QStringLiteral("Fremkaller \"3\" <ny>");
         },
         "<IMAGE type=\"Digital_Kopi\" rec_process=\"2\" er_digital_master=\"1\" subpath=\"orig\" person_id=\"5001\" "
         "software='Fremkaller \"3\" &lt;ny>'>\r\n</IMAGE>"},
        {"analog alone",
         [](auto&, auto& a) {
             // The analog setup's Software is written as filmopplysninger.
             a.Software = QStringLiteral("Ilford");
             a.Colour = QStringLiteral("0");
             a.Positive = QStringLiteral("1");
             a.ReflexCopy = QStringLiteral("1");
             a.BaseMaterial = QStringLiteral("Glass");
         },
         "<IMAGE type=\"Analog_Foto\" rec_process=\"1\" filmopplysninger=\"Ilford\" fargebilde=\"0\" positiv=\"1\" "
         "reflekskopi=\"1\" basemateriale=\"Glass\">\r\n</IMAGE>"},
        {"analog holding the digital copy",
         [](auto& d, auto& a) {
             // When the analog setup has data, the digital one is nested inside it as
             // Digital_Kopi, indented three spaces, with CRLF line ends.
             d.Format = QStringLiteral("TIFF");
             a.Format = QStringLiteral("6x6");
             a.Date = QStringLiteral("1901-12-31");
         },
         "<IMAGE type=\"Analog_Foto\" rec_process=\"1\" format=\"6x6\" dato=\"1901-12-31\">\r\n"
         "   <IMAGE type=\"Digital_Kopi\" rec_process=\"2\" er_digital_master=\"1\" subpath=\"orig\" format=\"TIFF\">\r\n"
         "   </IMAGE>\r\n</IMAGE>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New objects for each case, so no field carries over from the case before.
        TFotoOppsettDataObjekt d(true, connection);
        TFotoOppsettDataObjekt a(false, connection);
        d.DateLocale = a.DateLocale = QLocale(QStringLiteral("nb_NO"));
        c.fill(d, a);
        EXPECT_EQ(NaxBuildProcessScript(d, a), QString::fromUtf8(c.script));
    }
}

// In nb_NO both dd.MM.yyyy without leading zeros and ISO form are read. Two-digit years,
// impossible dates such as 31.02 and another locale's pattern are refused. In en_US, 3/5/1961 is
// read month first as 1961-03-05.
TEST_F(FotoOppsettTest, ReadsTheTypedDateInTheUsersLocaleWithTheFullYear)
{
    const struct {
        const char* locale;
        const char* typed;
        const char* written; // empty: refused
    } cases[] = {
        {"nb_NO", "05.03.1961", "1961-03-05"},
        {"nb_NO", "5.3.1961", "1961-03-05"},
        {"nb_NO", "1961-03-05", "1961-03-05"},
        {"nb_NO", "05.03.61", ""},
        {"nb_NO", "31.02.1961", ""},
        {"nb_NO", "3/5/1961", ""},
        {"en_US", "3/5/1961", "1961-03-05"},
        {"en_US", "12/31/1899", "1899-12-31"},
        {"en_US", "3/5/61", ""},
        {"en_US", "05.03.1961", ""},
        {"en_US", "i går", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        const QLocale locale {QString::fromLatin1(c.locale)};
        const QString typed = QString::fromUtf8(c.typed);
        if (*c.written)
            EXPECT_EQ(NaxProcessScriptDate(typed, locale), QString::fromLatin1(c.written));
        else
            EXPECT_THAT([&] { NaxProcessScriptDate(typed, locale); },
                        Raises(QStringLiteral("Opptaksdato er ikke en gyldig dato: ") + typed));
    }
}

TEST_F(FotoOppsettTest, AnUnreadableDateStopsTheScript)
{
    // "65" is a two-digit year, so building the script raises instead of writing one.
    digital.Date = QStringLiteral("1.2.65");
    EXPECT_THAT([&] { NaxBuildProcessScript(digital, analog); },
                Raises(QStringLiteral("Opptaksdato er ikke en gyldig dato: 1.2.65")));
}

// No database here: only the script text is rewritten.
TEST(FotoOppsettScript, TheRecordingDateGoesOnTheElementTheRecordingIsMadeFrom)
{
    const QDateTime date(QDate(2019, 6, 14), QTime(10, 31, 5));
    const QString digital = QStringLiteral("<IMAGE type=\"Digital_Foto\" person_id=\"4\" dato=\"2001-01-01\">\r\n</IMAGE>");
    const QString analog = QStringLiteral("<IMAGE type=\"Analog_Foto\" dato=\"1961-03-05\">\r\n <IMAGE "
                                          "type=\"Digital_Kopi\">\r\n </IMAGE>\r\n</IMAGE>");
    // The outer element's and the nested one's dates, and a person to show nothing else changed.
    const auto read = [](const QString& script) {
        QDomDocument document;
        if (!document.setContent(script))
            return QStringList {script};
        const QDomElement outer = document.documentElement();
        const QDomElement nested = outer.firstChildElement(QStringLiteral("IMAGE"));
        return QStringList {outer.attribute(QStringLiteral("dato"), QStringLiteral("-")),
                            nested.attribute(QStringLiteral("dato"), QStringLiteral("-")),
                            outer.attribute(QStringLiteral("person_id"), QStringLiteral("-"))};
    };
    const struct {
        const char* name;
        QString script;
        QDateTime date;
        QStringList expected;
    } cases[] = {
        {"a digital original: its own date replaced", digital, date, {"2019-06-14 10:31:05", "-", "4"}},
        {"an analog original: its digital copy's", analog, date, {"1961-03-05", "2019-06-14 10:31:05", "-"}},
        {"no date: unchanged", digital, QDateTime(), read(digital)},
        {"no script: unchanged", QStringLiteral("<IMAGE"), date, {QStringLiteral("<IMAGE")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(NaxProcessScriptWithRecordingDate(c.script, c.date)), c.expected);
    }
}

TEST_F(FotoOppsettTest, ASavedSetupLoadsAgainWithoutItsDate)
{
    Fill(digital);
    digital.Date = QStringLiteral("01.02.2003");
    // Filled with every field, so the round trip covers all attributes.
    const QString script = NaxBuildProcessScript(digital, analog);

    TFotoOppsettDataObjekt loadedDigital(true, connection);
    TFotoOppsettDataObjekt loadedAnalog(false, connection);
    NaxLoadProcessScript(script, loadedDigital, loadedAnalog);
    // The date is not loaded back, so the test copies it and the locale across before rebuilding
    // and comparing byte for byte.
    EXPECT_EQ(loadedDigital.Date, QString());
    loadedDigital.Date = digital.Date;
    // The name comes from the database lookup of PersonID 5001.
    EXPECT_EQ(loadedDigital.PersonName, QStringLiteral("Kari O'Hara"));
    loadedDigital.DateLocale = digital.DateLocale;
    EXPECT_EQ(NaxBuildProcessScript(loadedDigital, loadedAnalog), script);
    EXPECT_FALSE(loadedAnalog.HasData());
}

TEST_F(FotoOppsettTest, LoadsEachShapeIntoTheSetupOfItsKind)
{
    // A digital copy alone.
    NaxLoadProcessScript(QStringLiteral("<IMAGE type=\"digital_kopi\" format=\"TIFF\" person_id=\"0\"/>"), digital,
                         analog);
    EXPECT_TRUE(digital.Copy);
    EXPECT_EQ(digital.Format, QStringLiteral("TIFF"));
    EXPECT_EQ(digital.PersonName, QString());
    EXPECT_FALSE(analog.HasData());

    // An analog original alone: the empty digital setup is written again once filled.
    NaxLoadProcessScript(QStringLiteral("<IMAGE type=\"Analog_Foto\" filmopplysninger=\"Ilford\" software=\"x\"/>"),
                         digital, analog);
    EXPECT_TRUE(digital.Digital());
    EXPECT_FALSE(analog.Digital());
    // With both attributes present, analog Software ends up as the filmopplysninger value.
    EXPECT_EQ(analog.Software, QStringLiteral("Ilford"));
    EXPECT_FALSE(digital.HasData());
    digital.Format = QStringLiteral("TIFF");
    // Once the empty digital setup gets a format, building nests it as a copy inside the analog
    // element.
    EXPECT_THAT(NaxBuildProcessScript(digital, analog).toStdString(), ::testing::HasSubstr("type=\"Digital_Kopi\""));

    // An analog original holding its digital copy.
    NaxLoadProcessScript(QStringLiteral("<IMAGE type=\"Analog_Foto\" format=\"6x6\" person_id=\"5001\">"
                                        "<IMAGE type=\"Digital_Kopi\" format=\"TIFF\" software=\"S\"/></IMAGE>"),
                         digital, analog);
    EXPECT_EQ(analog.Format, QStringLiteral("6x6"));
    EXPECT_EQ(analog.PersonName, QStringLiteral("Kari O'Hara"));
    EXPECT_EQ(digital.Format, QStringLiteral("TIFF"));
    EXPECT_EQ(digital.Software, QStringLiteral("S"));
    EXPECT_TRUE(digital.Copy);
}

TEST_F(FotoOppsettTest, BadInputClearsBothSetupsWithAClearMessage)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "XML spørring mangler hovedelement."},
        {"<IMAGE type=\"Digital_Foto\"><IMAGE></IMAGE", "XML spørring kan ikke leses"},
        {"<BILDE type=\"Digital_Foto\"/>", "har hovedelementet <BILDE>"},
        {"<IMAGE type=\"Digital_Foto\" person_id=\"5001 or 1=1\"/>", "'5001 or 1=1' er ikke et gyldig heltall"},
        {"<IMAGE type=\"Digital_Foto\" rolle_id=\"1.5\"/>", "'1.5' er ikke et gyldig heltall"},
        {"<IMAGE type=\"Foto\"/>",
         "Typen er verken 'digital_foto' eller 'digital_kopi' eller 'analog': Foto\r\nKlarte ikke lese inn denne fila"},
        {"<IMAGE type=\"Digital_Foto\"><IMAGE type=\"Digital_Kopi\"/></IMAGE>", "Oppsettet må ha én digital original"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Both setups are filled first so the test can see that a failed load clears them.
        Fill(digital);
        Fill(analog);
        EXPECT_THAT([&] { NaxLoadProcessScript(QString::fromUtf8(c.text), digital, analog); },
                    RaisesWith(QString::fromUtf8(c.message)));
        EXPECT_FALSE(digital.HasData());
        EXPECT_FALSE(analog.HasData());
        // Clearing keeps each setup's kind: the digital one stays digital and the analog one stays
        // analog.
        EXPECT_TRUE(digital.Digital());
        EXPECT_FALSE(analog.Digital());
    }
}

} // namespace
