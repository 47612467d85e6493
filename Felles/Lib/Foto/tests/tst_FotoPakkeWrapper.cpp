/*
 * Tests the wrapper around the photo sheet package against a database: the begin…end blocks it
 * sends, what those blocks do to sheets, links and files, how it learns the package name from the
 * schema, and what a guest login may do. The fixture loads the sheet table's metadata as table 50
 * and builds one wrapper on the shared services. Helper methods create sheets, look them up by
 * file name and read rows back as one joined string, so each expectation compares a single text.
 * Calls run in the wrapper's open transaction, so another session sees nothing until Commit.
 */
#include "FotoDatabaseTest.h"
#include "NAX_FotoPakkeWrapper.h"
#include "NAX_Filename.h"
#include "NaxRaises.h"
#include "PackageTestSupport.h"

#include <QScopeGuard>
#include <gmock/gmock.h>

namespace {

using NaxTest::RaisesWith;
using OracleTest::ErrorCodeOf;

// Every test file lies in the same intake folder, so only the name varies; the wrapper is handed a
// shared filename object built from it.
std::shared_ptr<INAXFilename> File(const QString& name)
{
    return std::make_shared<TNAXFilename>(QStringLiteral("/mnt/fotoinntak/") + name);
}

class FotoPakkeWrapperTest : public FotoDatabaseTest {
protected:
    // The table is loaded before the wrapper is built, since the wrapper keeps a pointer to it;
    // fotoark is declared before wrapper, so it is also destroyed after it. Table id 50 is the one
    // Links filters on.
    void SetUp() override
    {
        FotoDatabaseTest::SetUp();
        LoadTable(fotoark, 50);
        wrapper = std::make_unique<TFotoPakkeWrapper>(services, &fotoark);
    }

    // Returns the id the package writes back; with no custom data a null pointer goes through
    // ToCustomData, and the second test shows that leaves motif and place empty.
    QString NewSheet(const QString& fileName, const std::shared_ptr<INaxPhotoSheetCustomData>& data = nullptr)
    {
        QString id;
        wrapper->NewPhotoRecord(services, File(fileName), ToCustomData(data), id);
        return id;
    }
    // The sheet that carries the file name, and how many do: "<id>/<count>".
    QString Found(const QString& fileName)
    {
        // The sentinels -1 and "?" would show if the call left an output untouched; a miss comes
        // back as an empty id and 0, so it reads "/0".
        int count = -1;
        QString id = QStringLiteral("?");
        wrapper->FindPhotoRecordByFileName(services, File(fileName), count, id);
        return id + QLatin1Char('/') + QString::number(count);
    }
    QString Sheet(const QString& id)
    {
        // Joins film number, the other archive id, motif and place with '|', so one comparison
        // covers all four fields of a sheet.
        return Value(QStringLiteral("select filmnr || '|' || v_annen_arkivident || '|' || motivbeskrivelse || '|' || sted_id "
                                    "from nax_zorvafotoadm.fotoark where fotoark_id = ")
                     + id);
    }
    // The lowest existing id stands for any row; the tests only need one that exists.
    QString AnyMediaFile() { return Value(QStringLiteral("select min(mediafil_id) from nax_felles.felles__media_fil")); }
    QString AnyGroup() { return Value(QStringLiteral("select min(mediagruppe_enhets_id) from nax_felles.felles__mediagruppe_enhet")); }
    // Counts a sheet's group links, filtered on table 50, the id the fixture loads the sheet table
    // as.
    QString Links(const QString& sheet)
    {
        return Value(QStringLiteral("select count(*) from nax_felles.felles__mediagruppe_eobjekt where tabell_id = 50 and rad_id = ")
                     + sheet);
    }

    TNaxMetaData_Table fotoark {nullptr, QStringLiteral("FOTOARK")};
    std::unique_ptr<TFotoPakkeWrapper> wrapper;
};

// Each case runs one wrapper call and compares the block last sent by the package object it names;
// only the sheet-creating routine goes through the schema-qualified package.
TEST_F(FotoPakkeWrapperTest, CallsThePackageTheSchemaNamesInTheBlocksOfThePackageClients)
{
    EXPECT_EQ(wrapper->PackageName(), QStringLiteral("FOTOARK_PAKKE"));
    const QString sheet = NewSheet(QStringLiteral("blokk.tif"));
    const QString other = NewSheet(QStringLiteral("blokk2.tif"));
    struct Case {
        std::function<void()> call;
        const TFotoArkPakke& package;
        QString block;
    };
    QString html;
    // The cases run in order: the join moves other into sheet and deletes other, so sheet still
    // exists for the final removal.
    const Case cases[] = {
        {[&] { NewSheet(QStringLiteral("ny.tif")); }, wrapper->QualifiedPackage(),
         "begin\n  \"NAX_ZORVAFOTOADM\".\"FOTOARK_PAKKE\".\"NEW_EMPTY_FOTOARK\"(\n    V_FOTOARK_ID => :V_FOTOARK_ID,\n"
         "    V_ANNEN_ARKIVIDENT => :V_ANNEN_ARKIVIDENT);\nend;"},
        {[&] { Found(QStringLiteral("ny.tif")); }, wrapper->Package(),
         "begin\n  :function_result := \"FOTOARK_PAKKE\".\"FINN_KORT_MED_FILNAVN\"(\n    V_FILNAVN => :V_FILNAVN,\n"
         "    V_ANTALL => :V_ANTALL);\nend;"},
        {[&] {
             wrapper->MediaFileUploaded(TNaxMediaFileUploadedArgs(services, sheet, File(QStringLiteral("ny.tif")),
                                                                  AnyMediaFile().toLongLong(), QString()));
         },
         wrapper->Package(),
         "begin\n  \"FOTOARK_PAKKE\".\"MEDIAFIL_LAGT_TIL_KORT\"(\n    V_MEDIAFIL_ID => :V_MEDIAFIL_ID,\n"
         "    V_FOTO_KORT_ID => :V_FOTO_KORT_ID,\n    V_FILNAVN => :V_FILNAVN);\nend;"},
        {[&] { wrapper->GetPhotoCardHTML(sheet.toLongLong(), html); }, wrapper->Package(),
         "begin\n  \"FOTOARK_PAKKE\".\"FOTOARK_RAPP_HTML\"(\n    V_FOTOARK_ID => :V_FOTOARK_ID,\n"
         "    V_FOTOARK_HTML => :V_FOTOARK_HTML);\nend;"},
        {[&] { wrapper->JoinPhotoCards(other.toLongLong(), sheet.toLongLong()); }, wrapper->Package(),
         "begin\n  \"FOTOARK_PAKKE\".\"KOBLE_SAMMEN_ARKIVKORT\"(\n    V_FRA_ARKIVKORT => :V_FRA_ARKIVKORT,\n"
         "    V_TIL_ARKIVKORT => :V_TIL_ARKIVKORT);\nend;"},
        {[&] { wrapper->RemovePhotoCard(sheet.toLongLong()); }, wrapper->Package(),
         "begin\n  \"FOTOARK_PAKKE\".\"FJERN_ARKIVKORT\"(V_FOTOARK_ID => :V_FOTOARK_ID);\nend;"},
    };
    for (const Case& c : cases) {
        c.call();
        // LastCall holds the block of the most recent call on that package object, which is why
        // each case names the object it expects the call on.
        EXPECT_EQ(c.package.LastCall().SQL(), c.block);
    }
    // The server's routines are the client's table, V_FOTOARK_ID going in (null) and out.
    EXPECT_EQ(PackageSignatures::Drifted(TFotoArkPakke::Table(), PackageSignatures::Server(Superuser(), "fotoark_pakke")),
              QStringList {"NEW_EMPTY_FOTOARK: table NEW_EMPTY_FOTOARK|p|V_FOTOARK_ID:o:integer,V_ANNEN_ARKIVIDENT:i:text|-, "
                           "server NEW_EMPTY_FOTOARK|p|V_FOTOARK_ID:i:integer,V_ANNEN_ARKIVIDENT:i:text|-"});
}

TEST_F(FotoPakkeWrapperTest, ANewSheetKeepsTheFileNameAndGetsTheBatchsMotifAndPlaceInTheSameTransaction)
{
    // The lowest place id, so the expected string can end with it.
    const QString place = Value(QStringLiteral("select min(stedid) from sted"));
    const QString sheet = NewSheet(QStringLiteral("IMG_0042.tif"),
                                   std::make_shared<TFotoArk1_PhotoUploaderCustomData>(QStringLiteral("Båter i opptrekk"),
                                                                                       place.toLongLong()));
    // The film number is the file name less ".tif", the other archive id the whole name.
    EXPECT_EQ(Sheet(sheet), QStringLiteral("IMG_0042|IMG_0042.tif|Båter i opptrekk|") + place);
    // Without custom data, or with an empty motif and place 0, motif and place both stay empty.
    EXPECT_EQ(Sheet(NewSheet(QStringLiteral("uten.tif"))), QStringLiteral("uten|uten.tif||"));
    EXPECT_EQ(Sheet(NewSheet(QStringLiteral("tomt.tif"), std::make_shared<TFotoArk1_PhotoUploaderCustomData>(QString(), 0))),
              QStringLiteral("tomt|tomt.tif||"));

    const QString committed = QStringLiteral("select count(*) from nax_zorvafotoadm.fotoark where fotoark_id = ") + sheet;
    // Superuser is a separate session, so it sees the sheet only after the wrapper's Commit:
    // creation and the custom data sit in one uncommitted transaction.
    EXPECT_EQ(Superuser().Value(committed), QStringLiteral("0"));
    wrapper->Commit();
    EXPECT_EQ(Superuser().Value(committed), QStringLiteral("1"));
}

TEST_F(FotoPakkeWrapperTest, FindsTheLowestSheetByTheFileNameAndCountsThem)
{
    // A name no sheet carries and an empty name both give an empty id and a count of 0.
    EXPECT_EQ(Found(QStringLiteral("finnes-ikke.tif")), QStringLiteral("/0"));
    EXPECT_EQ(Found(QString()), QStringLiteral("/0"));

    const QString first = NewSheet(QStringLiteral("dobbel.tif"));
    NewSheet(QStringLiteral("dobbel.tif"));
    // With two sheets of one name, the lowest id, the first created, comes back with a count of 2.
    EXPECT_EQ(Found(QStringLiteral("dobbel.tif")), first + QStringLiteral("/2"));

    // A file recorded on a sheet: the row id comes as text and goes as a number.
    wrapper->MediaFileUploaded(TNaxMediaFileUploadedArgs(services, QStringLiteral("15"), File(QStringLiteral("kort15.jpg")),
                                                         AnyMediaFile().toLongLong(), QString()));
    const QVariant sent = wrapper->Package().LastCall().GetVariable(QStringLiteral("V_FOTO_KORT_ID"));
    EXPECT_EQ(sent.toDouble(), 15.0);
    // The uploaded file's name now finds sheet 15, and only it.
    EXPECT_EQ(Found(QStringLiteral("kort15.jpg")), QStringLiteral("15/1"));
}

TEST_F(FotoPakkeWrapperTest, JoiningMovesLinksAndFilesAndRemovingKeepsThePhotographs)
{
    const QString from = NewSheet(QStringLiteral("fra.tif"));
    const QString to = NewSheet(QStringLiteral("til.tif"));
    const QString group = AnyGroup();
    // One group link and one file are put on the sheet that will be joined away.
    wrapper->AddMediaGroupToObject(from.toLongLong(), group.toLongLong());
    wrapper->MediaFileUploaded(
        TNaxMediaFileUploadedArgs(services, from, File(QStringLiteral("fra-fil.jpg")), AnyMediaFile().toLongLong(), QString()));
    ASSERT_EQ(Links(from), QStringLiteral("1"));

    // Joining deletes the source sheet and moves its link and its file's name to the target, as
    // the next three checks show.
    wrapper->JoinPhotoCards(from.toLongLong(), to.toLongLong());
    EXPECT_EQ(Value(QStringLiteral("select count(*) from nax_zorvafotoadm.fotoark where fotoark_id = ") + from), QStringLiteral("0"));
    EXPECT_EQ(Links(to), QStringLiteral("1"));
    EXPECT_EQ(Found(QStringLiteral("fra-fil.jpg")), to + QStringLiteral("/1"));
    // Joining a sheet to itself and joining from a sheet already gone are refused with different
    // server codes.
    EXPECT_EQ(ErrorCodeOf([&] { wrapper->JoinPhotoCards(to.toLongLong(), to.toLongLong()); }), 20471);
    EXPECT_EQ(ErrorCodeOf([&] { wrapper->JoinPhotoCards(from.toLongLong(), to.toLongLong()); }), 20470);

    // Removing drops the sheet's links but leaves the group row itself, which the next check
    // counts.
    wrapper->RemovePhotoCard(to.toLongLong());
    EXPECT_EQ(Links(to), QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from nax_felles.felles__mediagruppe_enhet where mediagruppe_enhets_id = ")
                    + group),
              QStringLiteral("1"));
    // A second removal of the same sheet gets the same code as joining from a missing sheet.
    EXPECT_EQ(ErrorCodeOf([&] { wrapper->RemovePhotoCard(to.toLongLong()); }), 20470);
}

TEST_F(FotoPakkeWrapperTest, TheSheetAsHtmlEscapesWhatUsersTyped)
{
    const QString place = Value(QStringLiteral("select min(stedid) from sted"));
    // File name and motif carry each character HTML escapes: ampersand, angle brackets, double and
    // single quote.
    const QString sheet = NewSheet(QStringLiteral("R&D <1>.tif"),
                                   std::make_shared<TFotoArk1_PhotoUploaderCustomData>(QStringLiteral("\"Båt\" & <hus> 'x'"),
                                                                                       place.toLongLong()));
    const QString group = AnyGroup();
    wrapper->AddMediaGroupToObject(sheet.toLongLong(), group.toLongLong());
    QString html;
    wrapper->GetPhotoCardHTML(sheet.toLongLong(), html);
    // The heading is the film number, the name less ".tif", escaped; single quotes come out as
    // &#39;.
    EXPECT_THAT(html.toStdString(), testing::HasSubstr("<h1>Fotoark R&amp;D &lt;1&gt;</h1>"));
    EXPECT_THAT(html.toStdString(), testing::HasSubstr("Motiv: &quot;Båt&quot; &amp; &lt;hus&gt; &#39;x&#39;</p>"));
    // Place text and group title are read from the database, so the expected text holds whatever
    // they are.
    EXPECT_THAT(html.toStdString(),
                testing::HasSubstr(("Sted: " + Value(QStringLiteral("select stedtekst from sted where stedid = ") + place))
                                       .toStdString()));
    EXPECT_THAT(html.toStdString(),
                testing::HasSubstr(("<li>" + Value(QStringLiteral("select media_file_utilities.get_mediagruppe_tittel(") + group
                                                   + QStringLiteral(") from dual")))
                                       .toStdString()));
}

TEST_F(FotoPakkeWrapperTest, ASchemaWithoutAPlainPackageNameIsRefusedByName)
{
    // The schema's function replaced for the test, and given back after it.
    const auto replace = [](const QString& value) {
        // Recreates the function to return the literal it is given, so each case puts one kind of
        // value into the schema.
        Superuser().Query(QStringLiteral("CREATE OR REPLACE FUNCTION nax_zorvafotoadm.get_photo_package_name() RETURNS text "
                                         "LANGUAGE sql STABLE AS $$ SELECT %1::text $$; SELECT 1")
                              .arg(value));
    };
    // The guard restores the function on every exit from the test, so later tests build their
    // wrappers against the usual package name.
    const auto restore = qScopeGuard([&] { replace(QStringLiteral("'FOTOARK_PAKKE'")); });
    // With the function dropped, the constructor fails with the server's own error rather than a
    // message of the wrapper's.
    Superuser().Query("DROP FUNCTION nax_zorvafotoadm.get_photo_package_name(); SELECT 1");
    EXPECT_GT(ErrorCodeOf([&] { TFotoPakkeWrapper(services, &fotoark); }), 0) << "the server's error";
    const struct {
        const char* value;
        QString message;
    } cases[] = {{"''", QStringLiteral("Metoden GET_PHOTO_PACKAGE_NAME må implementeres i skjemaet: NAX_ZORVAFOTOADM")},
                 {"NULL", QStringLiteral("Metoden GET_PHOTO_PACKAGE_NAME må implementeres i skjemaet: NAX_ZORVAFOTOADM")},
                 {"'FOTOARK_PAKKE.X'",
                  QStringLiteral("Skjemaet NAX_ZORVAFOTOADM oppgir et ugyldig navn på fotopakken: \"FOTOARK_PAKKE.X\"")},
                 {"'P\"; drop table x; --'", QStringLiteral("ugyldig navn på fotopakken")}};
    // An empty string and NULL give the same message; a name with a dot, or with quotes and
    // semicolons, is refused as invalid, the last matched only by part of its message.
    for (const auto& c : cases) {
        replace(QLatin1StringView(c.value));
        // The constructor alone runs the check, so each case builds a wrapper and discards it.
        EXPECT_THAT([&] { TFotoPakkeWrapper(services, &fotoark); }, RaisesWith(c.message)) << c.value;
    }
}

TEST_F(FotoPakkeWrapperTest, TheGuestMayFindAndShowSheetsButTheServerRefusesEveryWrite)
{
    // A separate guest login in its own services object, used by its own wrapper on the same table
    // metadata.
    auto guest = std::make_shared<TNAXDOADBServices>(LogOn(NaxTest::kGuest).release(), true);
    TFotoPakkeWrapper asGuest(guest, &fotoark);
    const QString sheets = Superuser().Value("select count(*) from nax_zorvafotoadm.fotoark");
    QString id;
    int count = -1;
    QString html;
    // Every writing call of the wrapper, each expected to be refused by the server with the same
    // code.
    const std::function<void()> writes[] = {
        [&] { asGuest.NewPhotoRecord(guest, File(QStringLiteral("gjest.tif")), nullptr, id); },
        [&] {
            asGuest.MediaFileUploaded(TNaxMediaFileUploadedArgs(guest, QStringLiteral("1"), File(QStringLiteral("g.jpg")),
                                                                AnyMediaFile().toLongLong(), QString()));
        },
        [&] { asGuest.JoinPhotoCards(1, 2); },
        [&] { asGuest.RemovePhotoCard(1); },
        [&] { asGuest.AddMediaGroupToObject(1, AnyGroup().toLongLong()); },
    };
    for (const auto& write : writes)
        EXPECT_EQ(ErrorCodeOf(write), 1031);
    // Reads still work: the test expects sheet 1 for this name, and its number in the HTML
    // heading.
    asGuest.FindPhotoRecordByFileName(guest, File(QStringLiteral("F-2019-001")), count, id);
    EXPECT_EQ(id, QStringLiteral("1"));
    asGuest.GetPhotoCardHTML(1, html);
    EXPECT_THAT(html.toStdString(), testing::HasSubstr("<h1>Fotoark F-2019-001</h1>"));
    // Superuser's count is unchanged, so none of the refused writes left a sheet.
    EXPECT_EQ(Superuser().Value("select count(*) from nax_zorvafotoadm.fotoark"), sheets);
}

} // namespace
