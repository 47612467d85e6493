/*
 * Checks how the standard GUI controller, the meta controller and the interfaced adapter route
 * table, list and viewer requests, and how a meta controller over a live test database builds its
 * model, clones services and merges rows. Requests are caught by test doubles: a recorder
 * registered as the process-wide standard browse implementation, and an OnBrowseTable handler that
 * stores the arguments and can hand back a result browser. GUIControllerTest works on an in-memory
 * model, while MetaControllerTest logs a session on, wires package, meta controller and GUI
 * controller to each other, then activates the controller. The merge tests compare what a cloned
 * service sees inside its open transaction with what a separate superuser connection sees.
 */
#include "D_NAX_MetaData.h"
#include "NAX_DatabaseConnection.h"
#include "NAX_GUIController.h"
#include "NAX_InterfacedMetaController.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataOperations.h"
#include "NAX_MetaDataTable.h"
#include "NAX_ObjectViewerArgument.h"
#include "NAX_ObjectViewerBrowser.h"
#include "NAX_TableObjects.h"
#include "NaxCuratorModelTest.h"
#include "NaxDBListStub.h"
#include "NaxException.h"
#include "NaxMessageRecorder.h"
#include "NaxTestConnection.h"
#include "NaxTestDatabase.h"
#include "OracleError.h"
#include "OraclePackage.h"
#include "OracleSession.h"
#include "NaxRaises.h"

#include <gmock/gmock.h>
#include <set>


namespace {

using NaxTest::RaisesWith;

// Records what reaches the standard browse implementation.
class TRecordingBrowseImplementation final : public INaxStandardBrowseImplementation {
public:
    // Both browse methods store the sending controller as well as the payload, in call order, so a
    // test can check which controller forwarded a request and not only what arrived.
    void BrowseTable(TNAX_MetaController* metaController, std::shared_ptr<INaxBrowseTableArguments> arguments) override
    {
        controllers.push_back(metaController);
        tables.push_back(arguments);
    }
    void BrowseList(TNAX_MetaController* metaController, std::shared_ptr<INaxDBList> list) override
    {
        controllers.push_back(metaController);
        lists.push_back(list);
    }

    // One entry per BrowseTable or BrowseList call. Tests compare it with expected pointers,
    // including nullptr when the GUI controller forwards a list without having a meta controller.
    std::vector<TNAX_MetaController*> controllers;
    std::vector<std::shared_ptr<INaxBrowseTableArguments>> tables;
    std::vector<std::shared_ptr<INaxDBList>> lists;
};

// Registers a recording implementation for as long as it lives.
class RegisteredRecorder {
public:
    // The constructor installs the shared recorder as the registered implementation, and the
    // destructor clears the registration so later tests start with none. Copying is deleted
    // because each copy would clear the one global registration on destruction.
    RegisteredRecorder() { SetRegisteredStandardBrowseImplementation(recorder); }
    ~RegisteredRecorder() { SetRegisteredStandardBrowseImplementation(nullptr); }
    RegisteredRecorder(const RegisteredRecorder&) = delete;
    RegisteredRecorder& operator=(const RegisteredRecorder&) = delete;

    // The member initialiser runs before the constructor body, so the registration always receives
    // a live recorder.
    std::shared_ptr<TRecordingBrowseImplementation> recorder = std::make_shared<TRecordingBrowseImplementation>();
};

// A window's browser that shows one object when asked.
class TViewingBrowser final : public INAXObjectViewerBrowser_WithViewObjectMethod {
public:
    // Only ViewObject does anything. Navigation reports no further object, and GetDBServices gives
    // nullptr.
    bool Next(bool) override { return false; }
    bool Previous(bool) override { return false; }
    void BrowseObjects(const QStringList&) override {}
    std::shared_ptr<INaxDBServices> GetDBServices() override { return nullptr; }
    // Keeps each id and argument, so a test can check what the meta controller asked the opened
    // window to show.
    void ViewObject(const QString& objectId, std::shared_ptr<INAXObjectViewerArgument> argument) override
    {
        viewed << objectId;
        arguments.push_back(argument);
    }

    QStringList viewed;
    std::vector<std::shared_ptr<INAXObjectViewerArgument>> arguments;
};

// The routing of the GUI controller and the adapter, over a model that is never built.
class GUIControllerTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, so table is added to metaData before Arguments()
    // uses it. Both controllers are Qt children of owner and are deleted with it when the fixture
    // ends.
    std::shared_ptr<TNAXMetaData> metaData = TNAXMetaData::Create();
    TNaxMetaData_Table* table = metaData->AddTable("T");
    QObject owner;
    TNAX_DOAMetaController* metaController = new TNAX_DOAMetaController(&owner);
    TNAXStandardGUIController* guiController = new TNAXStandardGUIController(&owner);

    // Each call makes a distinct arguments object for the same table with no services. Comparing
    // pointers then shows which request reached which receiver.
    std::shared_ptr<INaxBrowseTableArguments> Arguments() const
    {
        return std::make_shared<TNaxBrowseTableArguments>(table, nullptr);
    }
};

// Without an OnBrowseTable handler, both a table and a list go to the recorder, each carrying the
// GUI controller's meta controller. Once a handler is set, tables go only to the handler, while
// lists still reach the recorder.
TEST_F(GUIControllerTest, TablesGoToTheBrowseEventWhenThereIsOneListsAlwaysToTheRegisteredImplementation)
{
    guiController->SetMetaController(metaController);
    const RegisteredRecorder registered;
    const auto list = std::make_shared<NaxTest::DBListStub>(1, "Mine", 17);

    const auto first = Arguments();
    guiController->BrowseTable(first);
    guiController->ShowList(list);
    ASSERT_EQ(registered.recorder->tables.size(), 1u);
    EXPECT_EQ(registered.recorder->tables[0], first);
    EXPECT_EQ(registered.recorder->lists, std::vector<std::shared_ptr<INaxDBList>>{list});
    EXPECT_EQ(registered.recorder->controllers,
              (std::vector<TNAX_MetaController*>{metaController, metaController}));

    // After the handler is installed, the recorder's table count stays at 1 and its list count
    // rises to 2.
    std::vector<std::shared_ptr<INaxBrowseTableArguments>> handled;
    guiController->SetOnBrowseTable([&](std::shared_ptr<INaxBrowseTableArguments> arguments) { handled.push_back(arguments); });
    const auto second = Arguments();
    guiController->BrowseTable(second);
    guiController->ShowList(list);
    EXPECT_EQ(handled, std::vector<std::shared_ptr<INaxBrowseTableArguments>>{second});
    EXPECT_EQ(registered.recorder->tables.size(), 1u);
    EXPECT_EQ(registered.recorder->lists.size(), 2u);
}

// With neither a handler nor a registered implementation, BrowseTable returns without raising and
// leaves no result browser. ShowList instead produces one message that names the list.
TEST_F(GUIControllerTest, WithoutEventOrImplementationATableOpensNothingAndAListIsReportedByName)
{
    guiController->SetMetaController(metaController);
    // Its texts are compared below: empty after the table request, and exactly one entry after the
    // list.
    NaxTest::MessageRecorder messages;
    const auto arguments = Arguments();
    guiController->BrowseTable(arguments);
    EXPECT_FALSE(arguments->GetResultBrowser());
    EXPECT_TRUE(messages.texts.isEmpty());

    guiController->ShowList(std::make_shared<NaxTest::DBListStub>(1, "Mine", 17));
    EXPECT_EQ(messages.texts,
              QStringList{"Kunne ikke vise lista: Mine\r\n\r\nDu må inkludere NAX_StandardBrowseImplementation i prosjektet ditt!"});
}

// SetMetaController is not called here. The GUI controller refuses BrowseTable but still forwards
// ShowList with a null meta controller. The meta controller has no GUI controller and refuses both
// kinds of request.
TEST_F(GUIControllerTest, BrowsingNeedsAMetaControllerOnEachSide)
{
    const RegisteredRecorder registered;
    EXPECT_THAT([&] { guiController->BrowseTable(Arguments()); }, RaisesWith("GUIControlleren mangler MetaController"));
    // Showing a list asks nothing of the meta controller.
    guiController->ShowList(std::make_shared<NaxTest::DBListStub>(1, "Mine", 17));
    // The single nullptr entry comes from ShowList, because the refused BrowseTable recorded
    // nothing.
    EXPECT_EQ(registered.recorder->controllers, std::vector<TNAX_MetaController*>{nullptr});

    EXPECT_THAT([&] { metaController->BrowseTable(Arguments()); }, RaisesWith("MetaControlleren mangler GUIController"));
    EXPECT_THAT([&] { metaController->ShowList(std::make_shared<NaxTest::DBListStub>(1, "Mine", 17)); },
                RaisesWith("MetaControlleren mangler GUIController"));
    EXPECT_TRUE(registered.recorder->tables.empty());
}

// CreateViewer gives nullptr until SetOnCreateViewer installs a callback. After that it returns
// the callback's result and passes the requested table by reference, as the captured address
// shows.
TEST_F(GUIControllerTest, AViewerComesFromTheViewerEventOnly)
{
    EXPECT_EQ(guiController->CreateViewer(*table), nullptr);
    // The test only compares this pointer, so any distinct address serves as the viewer.
    auto* viewer = reinterpret_cast<INAXObjectViewer*>(&owner);
    TNaxMetaData_Table* asked = nullptr;
    guiController->SetOnCreateViewer([&](TNaxMetaData_Table& requested) {
        asked = &requested;
        return viewer;
    });
    EXPECT_EQ(guiController->CreateViewer(*table), viewer);
    EXPECT_EQ(asked, table);
}

// An unbound adapter raises on GetActive and ShowList, and reports a null controller. Once bound,
// SetGUIController reaches the meta controller at once, so ShowList then travels through the GUI
// controller to the recorder.
TEST_F(GUIControllerTest, TheAdapterAssertsABoundControllerAndSetsItsGUIControllerAtOnce)
{
    TNAXInterfacedMetaController adapter;
    EXPECT_THAT([&] { adapter.GetActive(); }, RaisesWith("Ingen MetaController tilordna"));
    EXPECT_THAT([&] { adapter.ShowList(std::make_shared<NaxTest::DBListStub>(1, "Mine", 17)); }, RaisesWith("Ingen MetaController tilordna"));
    EXPECT_EQ(adapter.GetMetaController(), nullptr);

    adapter.SetMetaController(metaController);
    // Registered only after binding, so the recorder sees just the one list shown at the end.
    const RegisteredRecorder registered;
    adapter.SetGUIController(guiController);
    EXPECT_EQ(metaController->GetGUIController(), guiController);
    adapter.ShowList(std::make_shared<NaxTest::DBListStub>(1, "Mine", 17));
    EXPECT_EQ(registered.recorder->lists.size(), 1u);
}

// In these cases an empty query gives 0, and text whose first non-blank characters open a QUERY
// tag gives 2, in either letter case. Anything else gives 1, including a cut-off tag and a single
// space.
TEST(ListTypes, TheStoredQueryDecidesTheKindOfList)
{
    const std::vector<std::pair<QString, int>> cases = {
        {"", 0}, {"SELECT GJENSTANDID FROM GJENSTAND", 1}, {"<QUERY><Node/></QUERY>", 2},
        {"  \r\n<query>", 2}, {"<QUER", 1}, {" ", 1}};
    for (const auto& [query, type] : cases)
        EXPECT_EQ(NaxListTypeOfQuery(query), type) << query.toStdString();
}

// Constructing a meta controller makes it current, so of two live controllers the later one wins.
TEST(MetaControllers, TheNewestIsTheCurrentOne)
{
    TNAX_DOAMetaController first;
    EXPECT_EQ(NaxCurrentMetaController(), &first);
    TNAX_DOAMetaController second;
    EXPECT_EQ(NaxCurrentMetaController(), &second);
}

// A second table named as the demo's variants (ignoring case), in the standard application.
const char* const kAmbiguousTable = R"SQL(
INSERT INTO nax_metadata.skjema__tabell (tabell_id, skjema, navn, display_navn, tabell_type, primaer_nokkel_felt)
VALUES (971, 'TST', 'Varianter', 'Varianter på nytt', 2, 'VARIANTID');
INSERT INTO nax_metadata.ma_skjema__tabell_for_appl VALUES (-1, 971);
)SQL";

// The meta controller of the standard application over a curator's session with the editing
// role enabled and the collection's schema current, as the program sets it up.
class MetaControllerTest : public NaxTest::InstalledServicesSuite {
public:
    // Runs once per suite, so the rows from kAmbiguousTable are present in every test's model.
    static void SetUpTestSuite() { SetUpInstalledServices(kService, kAmbiguousTable); }

protected:
    // The session is logged on before the controller and the package take it. The GUI controller
    // is wired both ways and given its browse handler before SetActive(true). The role and schema
    // are then set through the active controller's services, and clones are expected to carry
    // them.
    void SetUp() override
    {
        session->SetLogonUsername(NaxTest::kCurator);
        session->SetLogonDatabase(kService);
        session->LogOn();
        metaController->SetSession(session);
        package->SetSession(session);
        metaController->SetGenericOperationsPackage(package);
        metaController->SetApplicationID(-1);
        metaController->SetGUIController(guiController);
        guiController->SetMetaController(metaController);
        // Records every request and returns resultBrowser, which a test sets before browsing.
        // While resultBrowser is null, the opened window has no browser.
        guiController->SetOnBrowseTable([this](std::shared_ptr<INaxBrowseTableArguments> arguments) {
            browsed.push_back(arguments);
            arguments->SetResultBrowser(resultBrowser);
        });
        metaController->SetActive(true);
        services()->ExecSQL("set role naxr_etnografisk_rediger", false);
        services()->SetCurrentSchema("NAX_ETNO_GJENSTAND_O");
    }

    // Casts to the Oracle services interface. The result is nullptr if the controller's services
    // are of another kind.
    std::shared_ptr<INaxOracleDBServices> services() const
    {
        return std::dynamic_pointer_cast<INaxOracleDBServices>(metaController->GetDBServices());
    }

    // Always searches the collection schema through TableByName, which raises rather than
    // returning nullptr when the table is absent.
    TNaxMetaData_Table* Table(const QString& name) const
    {
        return metaController->GetMetaData()->TableByName(name, "NAX_ETNO_GJENSTAND_O");
    }

    // Reads a single value over a separate superuser connection, so it sees the committed state
    // and not a clone's open transaction.
    static QString Server(const QString& sql) { return NaxTest::Connection(database().asSuperuser()).value(sql); }

    static inline const QString kService = QStringLiteral("nax_meta_controller_test");

    // The session goes last: the controller's connection refers to it.
    QObject sessionOwner;
    // sessionOwner is declared before owner, so it is destroyed after it. The controller and
    // package are therefore deleted before the session they use.
    TOracleSession* session = new TOracleSession(&sessionOwner);
    QObject owner;
    TOraclePackage* package = new TOraclePackage(&owner);
    TNAX_DOAMetaController* metaController = new TNAX_DOAMetaController(&owner);
    TNAXStandardGUIController* guiController = new TNAXStandardGUIController(&owner);
    // One entry per request the OnBrowseTable handler received, in order.
    std::vector<std::shared_ptr<INaxBrowseTableArguments>> browsed;
    std::shared_ptr<INAXObjectViewerBrowser> resultBrowser;
};

// Activating an already active controller keeps its model, and deactivating keeps it too.
// Activating again replaces the model, and the expired weak pointer shows that nothing holds the
// old one any more.
TEST_F(MetaControllerTest, ActivatingTwiceBuildsOnceAndActivatingAgainBuildsANewModel)
{
    const std::weak_ptr<INAXMetaData> first = metaController->GetMetaData();
    EXPECT_TRUE(metaController->GetActive());
    metaController->SetActive(true);
    EXPECT_EQ(metaController->GetMetaData(), first.lock());

    metaController->SetActive(false);
    EXPECT_FALSE(metaController->GetActive());
    EXPECT_EQ(metaController->GetMetaData(), first.lock());

    metaController->SetActive(true);
    EXPECT_TRUE(metaController->GetActive());
    ASSERT_TRUE(metaController->GetMetaData());
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(metaController->GetMetaData()->GetApplicationID(), -1);
    EXPECT_EQ(package->PackageName(), "NAX_METADATA.METODER");
}

// Activation without a generic operations package raises, and GetActive still reports false
// afterwards.
TEST_F(MetaControllerTest, AFailedConnectLeavesTheControllerInactive)
{
    TNAX_DOAMetaController withoutPackage;
    withoutPackage.SetSession(session);
    EXPECT_THAT([&] { withoutPackage.SetActive(true); }, RaisesWith("Mangler GenericOperationsPackage."));
    EXPECT_FALSE(withoutPackage.GetActive());
}

// Arguments that carry services keep them, while a request with null services or by name gets a
// clone. Each clone must carry the enabled role, the current schema and its own session, so the
// set ends with three ids: the controller's own and two clones.
TEST_F(MetaControllerTest, ServicesPassedInAreUsedOtherwiseEveryRequestGetsAClone)
{
    const std::shared_ptr<INaxDBServices> own = services();
    metaController->BrowseTable(std::make_shared<TNaxBrowseTableArguments>(Table("VARIANTER"), own));
    metaController->BrowseTable(std::make_shared<TNaxBrowseTableArguments>(Table("VARIANTER"), nullptr));
    metaController->BrowseTableByName("GJENSTAND", "NAX_ETNO_GJENSTAND_O");
    ASSERT_EQ(browsed.size(), 3u);
    EXPECT_EQ(browsed[0]->GetDBServices(), own);
    EXPECT_EQ(browsed[2]->GetTable(), Table("GJENSTAND"));

    std::set<qint64> sessions = {services()->GetSessionID()};
    for (size_t i = 1; i < browsed.size(); ++i) {
        const auto clone = std::dynamic_pointer_cast<INaxOracleDBServices>(browsed[i]->GetDBServices());
        ASSERT_TRUE(clone);
        EXPECT_EQ(clone->GetRoles(), "NAXR_ETNOGRAFISK_REDIGER");
        EXPECT_EQ(clone->GetCurrentSchema().toUpper(), "NAX_ETNO_GJENSTAND_O");
        sessions.insert(clone->GetSessionID());
    }
    EXPECT_EQ(sessions.size(), 3u);
}

// The lower-case name matches both the demo's table and the row from kAmbiguousTable, so the
// lookup raises as not unique. An unknown name raises too, and neither request reaches the browse
// handler.
TEST_F(MetaControllerTest, ATableNameThatIsMissingOrNotUniqueOpensNothing)
{
    EXPECT_THAT([&] { metaController->BrowseTableByName("varianter", ""); }, RaisesWith("ikke unikt"));
    EXPECT_THAT([&] { metaController->BrowseTableByName("FINNES_IKKE", ""); },
                RaisesWith("Klarte ikke finne tabell med navn: FINNES_IKKE"));
    EXPECT_TRUE(browsed.empty());
}

// The first call opens a window whose handler gives no browser, so BrowseObject raises. The second
// call gets a TViewingBrowser, which receives the id and a non-null argument. browsed counts both
// windows.
TEST_F(MetaControllerTest, BrowsingAnObjectShowsItInTheOpenedWindowWhoseBrowserMustViewObjects)
{
    EXPECT_THAT([&] { metaController->BrowseObject(Table("VARIANTER"), "4"); },
                RaisesWith("må vieweren implementere INAXObjectViewerBrowser_WithViewObjectMethod"));
    const auto viewing = std::make_shared<TViewingBrowser>();
    resultBrowser = viewing;
    metaController->BrowseObject(Table("VARIANTER"), "4");
    EXPECT_EQ(viewing->viewed, QStringList{"4"});
    ASSERT_TRUE(viewing->arguments.front());
    EXPECT_EQ(browsed.size(), 2u);
}

// The large, small and checked-small lists are the module's single instances, and the checked
// getter returns the small list itself. Both lists hold the same count.
TEST_F(MetaControllerTest, BothTableIconListsComeFromTheOneModuleLoadedOnce)
{
    TNaxPlatformImageList& large = metaController->GetLargeTableImages();
    const int count = large.Count();
    EXPECT_EQ(&large, &NaxTableIconModule().metaTableLargeImages());
    EXPECT_EQ(&metaController->GetSmallTableImages(), &NaxTableIconModule().metaTableSmallImages());
    EXPECT_EQ(&metaController->GetSmallTableImagesChecked(), &metaController->GetSmallTableImages());
    EXPECT_EQ(metaController->GetSmallTableImages().Count(), count);
    EXPECT_EQ(large.Count(), count);
}

// Counts the rows referring to the given variant ids, while kVariants counts the variant rows
// themselves.
const QString kVariantReferences =
    QStringLiteral("SELECT count(*) FROM NAX_ETNO_GJENSTAND_O.GJENSTAND_VARIANT WHERE VARIANTID IN (%1)");
const QString kVariants = QStringLiteral("SELECT count(*) FROM NAX_ETNO_GJENSTAND_O.VARIANTER WHERE VARIANTID IN (%1)");

// Merges variants 4, 9 and 12 into 13 on a clone. Inside its open transaction the references move
// to 13 and only 13 is left of the four ids, while the superuser connection still sees all three
// merged rows. After rollback the counts are restored, and the package has the controller's
// session again.
TEST_F(MetaControllerTest, AMergeRepointsTheReferencesAndDeletesTheRowsInTheCallersTransaction)
{
    const auto window = services()->Clone();
    const qint64 merged = window->SelectInteger(kVariantReferences.arg("4, 9, 12"), -1);
    const qint64 kept = window->SelectInteger(kVariantReferences.arg("13"), -1);
    // There must be references to move, or the later equality would prove nothing.
    ASSERT_GE(merged, 3);

    metaController->ExecuteMergeEntities(*window, 17, {"4", "9", "12"}, "13");
    EXPECT_EQ(window->SelectInteger(kVariantReferences.arg("4, 9, 12"), -1), 0);
    EXPECT_EQ(window->SelectInteger(kVariantReferences.arg("13"), -1), kept + merged);
    EXPECT_EQ(window->SelectInteger(kVariants.arg("4, 9, 12, 13"), -1), 1);
    // The merge does not commit, so the clone's session is still in a transaction.
    EXPECT_TRUE(std::dynamic_pointer_cast<INaxOracleDOADBServices>(window)->GetSession()->InTransaction());
    EXPECT_EQ(Server(kVariants.arg("4, 9, 12")), "3");
    EXPECT_EQ(package->Session(), session);

    window->Rollback();
    EXPECT_EQ(window->SelectInteger(kVariantReferences.arg("4, 9, 12"), -1), merged);
    EXPECT_EQ(window->SelectInteger(kVariants.arg("4, 9, 12, 13"), -1), 4);
}

// Keys travel as a list: a key holding "#" is merged as itself, and the rows named by its
// halves stay.
TEST_F(MetaControllerTest, AKeyHoldingAHashIsMergedAsItself)
{
    // The superuser inserts and commits the four tag rows, so the clone can see them.
    ASSERT_EQ(NaxTest::Connection(database().asSuperuser())
                  .execute("INSERT INTO nax_etno_gjenstand_o.kommentar_tag (navn, sorteringsnr) "
                           "VALUES ('probe-a', 901), ('probe-b', 902), ('probe-a#probe-b', 903), ('probe-keep', 904)")
                  .error,
              "");
    const auto window = services()->Clone();
    // After the merge only the two half names and the kept row remain, so 'probe-a#probe-b' was
    // deleted as one key rather than split at the hash.
    metaController->ExecuteMergeEntities(*window, 20, {"probe-a#probe-b"}, "probe-keep");
    EXPECT_EQ(window->SelectString("SELECT string_agg(navn, ',' ORDER BY navn) FROM nax_etno_gjenstand_o.kommentar_tag "
                                   "WHERE navn LIKE 'probe-%'",
                                   ""),
              "probe-a,probe-b,probe-keep");
    // Rollback undoes the merge, while the committed probe rows stay.
    window->Rollback();
}

// The members of saved lists follow the merged rows to the kept row, whoever owns the list;
// a list that held the kept row, or several merged rows, keeps one member, and members of
// other tables stay. Only rows the merge deleted are moved so: a login cannot move the
// members of another user's list by itself, not even of a row that is gone.
TEST_F(MetaControllerTest, AMergeMovesTheListMembersOfTheMergedRows)
{
    // List 9001 belongs to another user and 9002 mixes tables, while 9003 holds only the kept row
    // 13. Merging 9102-9104 into 9101 removes 9102 from 9001, which already has 9101. In 9002,
    // 9104 becomes 9101 at position 1 and the duplicate 9103 is dropped. The member from table 1
    // stays, and 9105 stays because it was deleted before the merge.
    const NaxTest::Connection::Result setUp = NaxTest::Connection(database().asSuperuser()).execute(QStringLiteral(R"SQL(
INSERT INTO nax_etno_gjenstand_o.varianter (variantid, variant)
  VALUES (9101, 'beholdt'), (9102, 'dobbel 1'), (9103, 'dobbel 2'), (9104, 'dobbel 3');
INSERT INTO nax_felles.lister__liste (liste_id, katalog_id, namn, usr, tabell_id, endra) VALUES
  (9001, (SELECT min(katalog_id) FROM nax_felles.lister__katalog WHERE katalog_id > 0), 'Andres', 'NAXADMIN', 17, '2000-01-01'),
  (9002, (SELECT min(katalog_id) FROM nax_felles.lister__katalog WHERE katalog_id > 0), 'Blandet', 'KURATOR', 0, '2000-01-01'),
  (9003, (SELECT min(katalog_id) FROM nax_felles.lister__katalog WHERE katalog_id > 0), 'Urørt', 'KURATOR', 17, '2000-01-01');
INSERT INTO nax_felles.lister__listedata (liste_id, tabell_id, objekt_id, usr, sortering) VALUES
  (9001, 17, 9102, 'NAXADMIN', 1), (9001, 17, 9101, 'NAXADMIN', 2), (9001, 17, 13, 'NAXADMIN', 3),
  (9001, 17, 9105, 'NAXADMIN', 4),
  (9002, 17, 9104, 'KURATOR', 1), (9002, 17, 9103, 'KURATOR', 2), (9002, 1, 9102, 'KURATOR', 3),
  (9003, 17, 13, 'KURATOR', 1);
)SQL"));
    ASSERT_EQ(setUp.error, "");
    const QString members = QStringLiteral(
        "SELECT string_agg(concat_ws(':', liste_id, tabell_id, objekt_id, sortering), ' ' ORDER BY liste_id, sortering) "
        "FROM nax_felles.lister__listedata WHERE liste_id BETWEEN 9001 AND 9003");
    const auto window = services()->Clone();

    const QString before = Server(members);
    // The clone's login may not call the list mover directly, and the server refuses with code
    // 1031.
    EXPECT_THAT([&] { window->SelectString("SELECT metoder.flytt_listemedlemmer(17, ARRAY['9105'], '9101')", ""); },
                ::testing::Throws<EOracleError>(::testing::Property(&EOracleError::ErrorCode, 1031)))
        << "no login calls the list mover";
    // A deletion committed apart from a merge moves no list member, so 9001 still holds 9105.
    window->SelectString("SELECT metoder.slett_sammenslaatte(17, ARRAY['9105'], '9101')", "");
    window->Commit();
    EXPECT_EQ(Server(members), before) << "a row gone before the call keeps its members";
    metaController->ExecuteMergeEntities(*window, 17, {"9102", "9103", "9104"}, "9101");
    window->Commit();
    EXPECT_EQ(Server(members), "9001:17:9101:2 9001:17:13:3 9001:17:9105:4 9002:17:9101:1 9002:1:9102:3 9003:17:13:1");
    // Only lists whose members changed get a newer endra date, so 9003 keeps its old one.
    EXPECT_EQ(Server("SELECT string_agg(liste_id::text, ' ' ORDER BY liste_id) FROM nax_felles.lister__liste "
                     "WHERE liste_id BETWEEN 9001 AND 9003 AND endra > '2000-01-01'"),
              "9001 9002")
        << "the changed lists are marked changed";
}

// Merging onto one of the merged ids, or merging in a table that is not a reference table, raises
// the server's text. After the refusal the package is back on the controller's session, and rows
// 4, 9 and 12 are untouched.
TEST_F(MetaControllerTest, ARefusedMergeRaisesTheServersMessageAndGivesThePackageItsSessionBack)
{
    const auto window = services()->Clone();
    EXPECT_THAT([&] { metaController->ExecuteMergeEntities(*window, 17, {"4", "9", "12"}, "12"); },
                RaisesWith("Raden 12 kan ikke slås sammen med seg selv."));
    EXPECT_EQ(package->Session(), session);
    EXPECT_THAT([&] { metaController->ExecuteMergeEntities(*window, 1, {"4"}, "5"); },
                RaisesWith("Tabell 1 i skjema NAX_ETNO_GJENSTAND_O er ingen referansetabell"));
    EXPECT_EQ(window->SelectInteger(kVariants.arg("4, 9, 12"), -1), 3);
}

} // namespace
