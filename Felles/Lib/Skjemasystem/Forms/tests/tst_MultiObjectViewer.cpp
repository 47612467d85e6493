/*
 * Tests the multi-object viewer, which keeps viewers in slots indexed by table id. It builds them
 * through the GUI controller's create-viewer callback and keeps only the active table's viewer in
 * view. The suite setup adds a metadata row for table 995 with no schema, writes a service file
 * and builds the demo meta controller that every test shares. Each test's SetUp installs a
 * callback that returns a RecordingViewer, which logs what it is asked to show or clear, unless
 * offerViewers is false. HostBrowser stands in for the list window: it records the browse requests
 * that come back through a viewer.
 */
#include "NAX_DBServices.h"
#include "NAX_InterfacedMetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_MultiObjectViewer.h"
#include "NaxDemoControllers.h"
#include "NaxException.h"
#include "NaxMessageRecorder.h"
#include "NaxQtPrinters.h"
#include "NaxTestConnection.h"
#include "NaxTestDatabase.h"
#include "NaxTestPackage.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Beside the demo's tables, a table far above their ids that names no schema.
const char* const kCaseRows = R"SQL(
INSERT INTO nax_metadata.skjema__tabell (tabell_id, skjema, navn, display_navn, tabell_type, primaer_nokkel_felt)
  VALUES (995, NULL, 'TING_UTEN_SKJEMA', 'Ting uten skjema', 1, 'ID');
INSERT INTO nax_metadata.ma_skjema__tabell_for_appl (applikasjon_id, tabell_id) VALUES (-1, 995);
)SQL";

// Table ids of the demo metadata; kNoSchema is the row that kCaseRows adds.
constexpr int kObjects = 1;
constexpr int kTerms = 11;
constexpr int kNoSchema = 995;

// The shell's test viewer, telling what it was asked.
class RecordingViewer : public TNaxTestViewer {
public:
    RecordingViewer(int tableId, QStringList& log) : TNaxTestViewer("TNaxTestViewerA", nullptr, tableId), m_log(log) {}
    void ShowObject(const QString& objectId, std::shared_ptr<INAXObjectViewerArgument>) override
    {
        // An entry such as "11 viser 5" holds the table id and then the object id, which is the
        // form the log expectations match.
        m_log.append(QStringLiteral("%1 viser %2").arg(TableId).arg(objectId));
    }
    // Every clear is logged the same way, whatever the flag.
    void ClearObject(bool) override { m_log.append(QStringLiteral("%1 tømmes").arg(TableId)); }

private:
    QStringList& m_log;
};

// The list window's side: its session, and the requests that reach it.
class HostBrowser : public INAXObjectViewerBrowser {
public:
    explicit HostBrowser(std::shared_ptr<INaxDBServices> services) : m_services(std::move(services)) {}
    bool Next(bool) override
    {
        // Next always answers true and Previous always answers false, so a test can tell that each
        // answer passes back unchanged through a viewer's browser.
        requests.append("neste");
        return true;
    }
    bool Previous(bool) override
    {
        requests.append("forrige");
        return false;
    }
    void BrowseObjects(const QStringList& ids) override { requests.append("vis " + ids.join(',')); }
    // Returns the session given at construction. The tests expect each viewer's session to be a
    // different session from this one.
    std::shared_ptr<INaxDBServices> GetDBServices() override { return m_services; }

    QStringList requests;

private:
    std::shared_ptr<INaxDBServices> m_services;
};

class MultiObjectViewerTest : public NaxTest::DatabaseTest {
public:
    // Runs in this order: database first, then the extra rows as superuser, then the service file
    // as curator, then the controller. An ASSERT failing in this void function returns early, so
    // the later steps are skipped.
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        const auto result = NaxTest::Connection(database().asSuperuser()).execute(kCaseRows);
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        serviceFile = std::make_unique<NaxTest::ServiceFile>(kService, database().as(NaxTest::kCurator));
        // Passed as the owner to NewDemoMetaController. TearDownTestSuite deletes it before
        // resetting the service file.
        controllers = new QObject;
        metaController = NaxTest::NewDemoMetaController(controllers, kService);
        metaController->SetActive(true);
    }
    static void TearDownTestSuite()
    {
        delete controllers;
        serviceFile.reset();
        DatabaseTest::TearDownTestSuite();
    }

protected:
    void SetUp() override
    {
        // The static_cast relies on the demo controller's GUI controller being a
        // TNAXStandardGUIController.
        auto* guiController = static_cast<TNAXStandardGUIController*>(metaController->GetGUIController());
        // Returning nullptr stands for a table that has no viewer. viewersMade counts only the
        // viewers actually built.
        guiController->SetOnCreateViewer([this](TNaxMetaData_Table& table) -> INAXObjectViewer* {
            if (!offerViewers)
                return nullptr;
            ++viewersMade;
            return new RecordingViewer(table.GetTableID(), log);
        });
        // SetUp runs for every test, so each fresh viewer gets its own adapter and a callback
        // bound to this fixture's log and flags.
        auto adapter = std::make_shared<TNAXInterfacedMetaController>();
        adapter->SetMetaController(metaController);
        viewer.SetMetaController(adapter);
        viewer.SetMetaData(metaController->GetMetaData());
    }

    void Show(int tableId, const QString& id) { viewer.ShowObjectByTableID(tableId, id, nullptr); }
    INAXObjectViewer* ViewerOf(int tableId) const
    {
        // Slot gives null for an id that holds no viewer, and then this helper gives null as well.
        const auto slot = viewer.Slot(tableId);
        return slot ? slot->GetViewer() : nullptr;
    }
    std::shared_ptr<INaxOracleDBServices> SessionOf(int tableId) const
    {
        // Assumes the table has a viewer and that its browser's services are Oracle services; the
        // result is used without a check.
        return std::dynamic_pointer_cast<INaxOracleDBServices>(ViewerOf(tableId)->GetBrowser()->GetDBServices());
    }
    static QString EnabledRoles(INaxDBServices& services)
    {
        return services.SelectString("select nax_metadata.nax_role_admin.get_enabled_roles from dual", QString());
    }

    static inline const QString kService = QStringLiteral("nax_multi_object_viewer_test");
    static inline std::unique_ptr<NaxTest::ServiceFile> serviceFile;
    static inline QObject* controllers = nullptr;
    static inline TNAX_DOAMetaController* metaController = nullptr;

    TNaxMultiObjectViewer viewer;
    // Built when the fixture is constructed, which is after SetUpTestSuite has set metaController.
    std::shared_ptr<HostBrowser> host = std::make_shared<HostBrowser>(metaController->GetDBServices());
    QStringList log;
    NaxTest::MessageRecorder messages;
    bool offerViewers = true;
    int viewersMade = 0;
};

TEST_F(MultiObjectViewerTest, TwoTablesShownInTurnKeepTwoViewersOnSessionsOfTheirOwn)
{
    viewer.SetBrowser(host);
    Show(kObjects, "1");
    Show(kTerms, "5");
    Show(kObjects, "2");
    EXPECT_EQ(viewersMade, 2);
    // Showing table 11 clears table 1 before 11 shows object 5. Showing table 1 again clears both
    // 1 and 11, then 1 shows object 2, and no third viewer is built.
    EXPECT_THAT(log, ElementsAre("1 viser 1", "1 tømmes", "11 viser 5", "1 tømmes", "11 tømmes", "1 viser 2"));
    EXPECT_TRUE(viewer.GetActivePanel()->isAncestorOf(ViewerOf(kObjects)->GetControl()));
    // The inactive viewer is kept, but its parent widget is hidden.
    EXPECT_TRUE(ViewerOf(kTerms)->GetControl()->parentWidget()->isHidden());
    Show(kTerms, "6");
    EXPECT_TRUE(viewer.GetActivePanel()->isAncestorOf(ViewerOf(kTerms)->GetControl()));

    // Each on a clone of its own, with its table's schema and roles.
    const auto objects = SessionOf(kObjects);
    const auto terms = SessionOf(kTerms);
    const auto hostSession = std::dynamic_pointer_cast<INaxOracleDBServices>(host->GetDBServices());
    EXPECT_NE(objects->GetSessionID(), hostSession->GetSessionID());
    EXPECT_NE(objects->GetSessionID(), terms->GetSessionID());
    INAXMetaData& metaData = *metaController->GetMetaData();
    // The session's schema is compared with the metadata's schema name in upper case.
    EXPECT_EQ(objects->GetCurrentSchema(), metaData.FindTableByID(kObjects)->GetSchemaName().toUpper());
    EXPECT_EQ(terms->GetCurrentSchema(), metaData.FindTableByID(kTerms)->GetSchemaName().toUpper());
    // A clone of the host with the terms table's roles enabled gives the roles that the terms
    // viewer's session must have.
    const auto reference = hostSession->Clone();
    EnableRolesForMetaTable(*reference, *metaData.FindTableByID(kTerms));
    EXPECT_EQ(EnabledRoles(*terms), EnabledRoles(*reference));

    // Browsing from a viewer reaches the host.
    const auto browser = ViewerOf(kTerms)->GetBrowser();
    EXPECT_TRUE(browser->Next(false));
    EXPECT_FALSE(browser->Previous(false));
    browser->BrowseObjects({"5", "6"});
    EXPECT_THAT(host->requests, ElementsAre("neste", "forrige", "vis 5,6"));
}

TEST_F(MultiObjectViewerTest, ATableFarAboveTheOthersOnlyLengthensTheSlotsAndItsEmptySchemaIsLeftAlone)
{
    viewer.SetBrowser(host);
    Show(kObjects, "1");
    // The schema a fresh clone of the host has when no schema is set; the schemaless table's
    // session must keep it.
    const QString schemaBefore = std::dynamic_pointer_cast<INaxOracleDBServices>(host->GetDBServices()->Clone())->GetCurrentSchema();
    Show(kNoSchema, "7");
    // Slots are indexed by table id, so table 995 grows the list to 996 slots while the ids in
    // between stay empty.
    EXPECT_EQ(viewer.SlotCount(), kNoSchema + 1);
    for (const int between : {0, 2, 11, kNoSchema - 1})
        EXPECT_EQ(viewer.Slot(between), nullptr) << between;
    ASSERT_NE(ViewerOf(kNoSchema), nullptr);
    EXPECT_EQ(SessionOf(kNoSchema)->GetCurrentSchema(), schemaBefore);

    // An id the metadata does not hold shows nothing.
    log.clear();
    // An unknown id logs nothing and leaves the slot count as it was.
    Show(123456, "1");
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(viewer.SlotCount(), kNoSchema + 1);
}

TEST_F(MultiObjectViewerTest, AViewerFreedElsewhereLeavesItsSlotAndTheNextObjectMakesANewOne)
{
    viewer.SetBrowser(host);
    Show(kObjects, "1");
    Show(kTerms, "5");
    // Deleting the control from outside empties its slot, so the next object for table 1 builds a
    // third viewer.
    delete ViewerOf(kObjects)->GetControl();
    EXPECT_EQ(viewer.Slot(kObjects), nullptr);
    EXPECT_NE(viewer.Slot(kTerms), nullptr);
    Show(kObjects, "2");
    EXPECT_EQ(viewersMade, 3);
    EXPECT_TRUE(viewer.GetActivePanel()->isAncestorOf(ViewerOf(kObjects)->GetControl()));

    viewer.DestroyViewers();
    EXPECT_EQ(viewer.Slot(kObjects), nullptr);
    EXPECT_EQ(viewer.Slot(kTerms), nullptr);
}

TEST_F(MultiObjectViewerTest, TheBrowserIsSetOnceBeforeTheFirstViewer)
{
    // Setting the same browser twice is accepted; a different browser after the first viewer
    // throws and the first browser stays.
    viewer.SetBrowser(host);
    viewer.SetBrowser(host);
    Show(kObjects, "1");
    EXPECT_THAT([&] { viewer.SetBrowser(std::make_shared<HostBrowser>(host->GetDBServices())); },
                ::testing::ThrowsMessage<Exception>(HasSubstr("Kan ikke bytte \"Browser\"")));
    EXPECT_EQ(viewer.GetBrowser(), host);
}

TEST_F(MultiObjectViewerTest, WithoutAHostBrowserOrAViewerTheUserIsTold)
{
    // With no browser set, the viewer's browser has no services, and each of its three calls shows
    // the same message.
    Show(kObjects, "1");
    const auto browser = ViewerOf(kObjects)->GetBrowser();
    EXPECT_EQ(browser->GetDBServices(), nullptr);
    EXPECT_FALSE(browser->Next(false));
    EXPECT_FALSE(browser->Previous(true));
    browser->BrowseObjects({"1"});
    EXPECT_EQ(messages.texts, QStringList(3, "Ingen \"Browser\" definert"));

    messages.texts.clear();
    // When the callback offers no viewer, the user is told and the slot stays empty.
    offerViewers = false;
    Show(kTerms, "5");
    EXPECT_THAT(messages.texts, ElementsAre("Unknown viewer"));
    EXPECT_EQ(viewer.Slot(kTerms), nullptr);
}

} // namespace
