#include "F_ApplicationInfo.h"
#include "F_ObjektRedigering.h"
#include "NAX_CommonBasicObjectViewer.h"
#include "NAX_DBServices.h"
#include "NAX_FieldLayouts.h"
#include "NAX_GUIController.h"
#include "NAX_GraphicSymbols.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataOperations.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataTable.h"
#include "NAX_MetaData_ExpressInspector.h"
#include "NAX_ObjectViewerBrowser_Imp.h"
#include "NAX_QuerySystem.h"
#include "NAX_Reports_Imp.h"
#include "NAX_TableNodes.h"
#include "NaxCuratorConnection.h"
#include "NaxException.h"
#include "NaxGridView.h"
#include "NaxInspector.h"
#include "NaxMessageRecorder.h"
#include "NaxResultGrid.h"
#include "NaxTestConnection.h"
#include "NaxTestDatabase.h"
#include "NaxTestWait.h"
#include "OracleDataSet.h"
#include "OraclePackage.h"
#include "OracleSession.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gmock/gmock.h>

namespace {

constexpr int kObjects = 1;
// Innkomst: the factory gives it no viewer, and the server has no text for it.
constexpr int kNoViewerNoText = 6;
const QString kObjectSchema = QStringLiteral("nax_etno_gjenstand_o");

// An editing viewer of objects that writes down every object it loads, and can refuse to be
// shown or hidden.
class RecordingViewer : public TNaxCommonBasicObjectViewer {
public:
    RecordingViewer(QObject* owner, TNAX_MetaController* metaController, int tableId)
        : TNaxCommonBasicObjectViewer(owner, metaController, tableId)
    {
    }
    void LoadObject() override
    {
        if (GetCurrentID())
            loaded << *GetCurrentID();
    }
    void OnViewerBecomesVisible(bool& allow) override { allow = !refuseVisible; }
    void OnViewerBecomesInvisible(bool& allow) override { allow = !refuseInvisible; }

    QList<qint64> loaded;
    bool refuseVisible = false;
    bool refuseInvisible = false;
};

class SearchWindowTest : public NaxTest::DatabaseTest {
public:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        // A search that takes as long as the test wants: the pause runs once per statement.
        const auto result = Server(QStringLiteral(R"SQL(
CREATE SCHEMA sleepy;
GRANT USAGE ON SCHEMA sleepy TO PUBLIC;
CREATE FUNCTION sleepy.pause(seconds double precision) RETURNS boolean LANGUAGE sql VOLATILE
  AS 'SELECT pg_sleep(seconds) IS NULL';
CREATE VIEW sleepy.slow_ids AS
  SELECT gjenstandid FROM nax_etno_gjenstand_o.gjenstand WHERE (SELECT sleepy.pause(60));
GRANT SELECT ON sleepy.slow_ids TO PUBLIC;
GRANT EXECUTE ON FUNCTION sleepy.pause(double precision) TO PUBLIC;
)SQL"));
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        serviceFile = std::make_unique<NaxTest::ServiceFile>(kService, database().as(NaxTest::kCurator));
        NaxInstallGraphicSymbols();
        NaxInstallOperations();
        NaxInstallReports();
        controllers = new QObject;
        session = NaxTest::NewCuratorSession(kService);
        session->setParent(controllers);
        session->LogOn();
        auto* package = new TOraclePackage(controllers);
        package->SetSession(session);
        metaController = new TNAX_DOAMetaController(controllers);
        metaController->SetSession(session);
        metaController->SetGenericOperationsPackage(package);
        metaController->SetApplicationID(-1);
        guiController = new TNAXStandardGUIController(controllers);
        metaController->SetGUIController(guiController);
        guiController->SetMetaController(metaController);
        guiController->SetOnCreateViewer([](TNaxMetaData_Table& table) -> INAXObjectViewer* {
            if (table.GetTableID() != kObjects)
                return nullptr;
            return new RecordingViewer(controllers, metaController, table.GetTableID());
        });
        metaController->SetActive(true);
    }
    static void TearDownTestSuite()
    {
        delete controllers;
        serviceFile.reset();
        DatabaseTest::TearDownTestSuite();
    }

protected:
    void TearDown() override
    {
        for (const QPointer<TfrmObjektRedigering>& window : windows)
            delete window.data();
    }

    static NaxTest::Connection::Result Server(const QString& sql)
    {
        return NaxTest::Connection(database().asSuperuser()).execute(sql);
    }
    static QString ServerValue(const QString& sql) { return NaxTest::Connection(database().asSuperuser()).value(sql); }

    TfrmObjektRedigering* Open(int tableId = kObjects)
    {
        auto arguments =
            std::make_shared<TNaxBrowseTableArguments>(metaController->GetMetaData()->FindTableByID(tableId), nullptr);
        TfrmObjektRedigering* window = TfrmObjektRedigering::BrowseTable(*metaController, arguments);
        EXPECT_EQ(arguments->GetResultBrowser(), window->GetBrowser());
        windows << window;
        return window;
    }
    RecordingViewer& Viewer(TfrmObjektRedigering& window) { return *dynamic_cast<RecordingViewer*>(window.GetViewer()); }

    static bool WaitForSearch(TfrmObjektRedigering& window)
    {
        return QTest::qWaitFor([&] { return !window.IsSearching(); }, NaxTest::kHungAfterMs);
    }
    // The objects' search with the museum number typed into the inspector.
    static void SearchMuseumNumber(TfrmObjektRedigering& window, const QString& pattern)
    {
        INaxQueryBuilder& builder = window.QueryBuilder();
        TNaxMetaData_Field* number = builder.GetRootTable()->MustFindFieldByName(QStringLiteral("MUSEUMSNR"));
        window.QueryInspector().FindRowEx(*builder.GetRootTableNode(), *number, true)->SetSearchText(pattern);
        window.acExecuteSearch->trigger();
    }
    static void SearchIds(TfrmObjektRedigering& window, const QStringList& ids)
    {
        window.SearchForIDs(ids, false);
        ASSERT_TRUE(WaitForSearch(window));
    }
    // The slow search, which only a stop ends.
    static void StartSlowSearch(TfrmObjektRedigering& window)
    {
        window.SearchBySubquery(QStringLiteral("select gjenstandid from sleepy.slow_ids"), false);
        ASSERT_TRUE(window.IsSearching());
        QTest::qWait(200);
    }
    static QStringList ResultIds(TfrmObjektRedigering& window)
    {
        QStringList ids;
        TOracleDataSet* result = window.ResultDataSet();
        for (int row = 0; row < result->RowCount(); ++row)
            ids << result->RowText(row, *window.GetKeyField());
        return ids;
    }
    static QString CurrentKey(TfrmObjektRedigering& window) { return window.GetKeyField()->AsString(); }
    static int PanelHeight(TfrmObjektRedigering& window) { return window.pnlRightSide->sizes().at(1); }

    static inline const QString kService = QStringLiteral("nax_search_window_test");
    static inline std::unique_ptr<NaxTest::ServiceFile> serviceFile;
    static inline QObject* controllers = nullptr;
    static inline TOracleSession* session = nullptr;
    static inline TNAX_DOAMetaController* metaController = nullptr;
    static inline TNAXStandardGUIController* guiController = nullptr;

    QList<QPointer<TfrmObjektRedigering>> windows;
    NaxTest::MessageRecorder messages;
};

TEST_F(SearchWindowTest, AMuseumNumberSearchFillsTheGridWithTheLayoutsColumnsAndTheKeyField)
{
    TfrmObjektRedigering* window = Open();
    EXPECT_EQ(window->windowTitle(), metaController->GetMetaData()->FindTableByID(kObjects)->GetDisplayName());
    EXPECT_EQ(window->GetKeyField(), nullptr);
    SearchMuseumNumber(*window, QStringLiteral("10%"));
    EXPECT_TRUE(window->IsSearching()) << "the result opens on the worker";
    EXPECT_FALSE(window->dxInspector1->isEnabled()) << "nothing but Stopp while the search runs";
    EXPECT_TRUE(window->btnTerminateQuery->isEnabled());
    ASSERT_TRUE(WaitForSearch(*window));
    ASSERT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();

    const QStringList expected =
        ServerValue(QStringLiteral("SELECT string_agg(gjenstandid::text, ',' ORDER BY gjenstandid) FROM "
                                   "nax_etno_gjenstand_o.gjenstand WHERE museumsnr LIKE '10%'"))
            .split(QLatin1Char(','));
    ASSERT_FALSE(expected.isEmpty());
    ASSERT_NE(window->GetKeyField(), nullptr);
    EXPECT_EQ(window->GetKeyField()->FieldName(), QStringLiteral("GJENSTANDID"));
    QStringList ids = ResultIds(*window);
    ids.sort();
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    EXPECT_EQ(ids, sortedExpected) << window->ResultDataSet()->SQL().toStdString();

    const std::shared_ptr<INaxMetaData_FieldsInLayout> fields = window->QueryBuilder().GetFieldsInLayout();
    ASSERT_TRUE(fields && fields->GetCount() > 0) << "the table's default layout is loaded when the window opens";
    ASSERT_EQ(window->grid1->ColumnCount(), fields->GetCount());
    for (int column = 0; column < fields->GetCount(); ++column)
        EXPECT_EQ(window->grid1->Column(column).caption, fields->GetItem(column)->GetField()->GetDisplayName());
    EXPECT_TRUE(window->acExecuteSearch->isEnabled());
    EXPECT_FALSE(window->acTerminateQuery->isEnabled());
    EXPECT_TRUE(window->dxInspector1->isEnabled()) << "the controls are given back";
}

// Enter in the inspector runs the search, as F5 does.
TEST_F(SearchWindowTest, EnterInTheInspectorSearches)
{
    TfrmObjektRedigering* window = Open();
    QTest::keyClick(window->dxInspector1, Qt::Key_Return);
    EXPECT_TRUE(window->IsSearching());
    ASSERT_TRUE(WaitForSearch(*window));
    EXPECT_NE(window->GetKeyField(), nullptr);
}

TEST_F(SearchWindowTest, ShowingFocusedRowsWaitsForTheLastOfARunOfChanges)
{
    TfrmObjektRedigering* window = Open();
    SearchIds(*window, {"1", "2", "3", "4", "5"});
    RecordingViewer& viewer = Viewer(*window);
    viewer.loaded.clear();
    for (int row : {1, 2, 3, 4}) {
        window->ResultDataSet()->MoveToRow(row);
        QTest::qWait(20);
    }
    EXPECT_TRUE(viewer.loaded.isEmpty()) << "nothing is shown while the rows keep changing";
    QTest::qWait(250);
    EXPECT_EQ(viewer.loaded, QList<qint64>{CurrentKey(*window).toLongLong()});
    EXPECT_TRUE(window->IsSearchPageActive()) << "the timer never changes the page";
}

TEST_F(SearchWindowTest, DoubleClickShowsTheObjectOnTheViewersPageAndF6SwitchesBack)
{
    TfrmObjektRedigering* window = Open();
    SearchIds(*window, {"7", "8"});
    RecordingViewer& viewer = Viewer(*window);
    window->ResultDataSet()->MoveToRow(1);
    Q_EMIT window->grid1->View()->doubleClicked(window->grid1->View()->currentIndex());
    EXPECT_EQ(viewer.loaded.last(), CurrentKey(*window).toLongLong());
    EXPECT_EQ(window->PageControl2->currentWidget(), viewer.GetControl());
    EXPECT_EQ(window->GetVisningsmodus(), 0);

    window->acSwitchViews->trigger();
    EXPECT_TRUE(window->IsSearchPageActive());
    window->acSwitchViews->trigger();
    EXPECT_EQ(window->PageControl2->currentWidget(), viewer.GetControl());
}

TEST_F(SearchWindowTest, TheViewerPanelBesideTheGridIsClampedToTheRightHandSide)
{
    const struct {
        int viewerHeight;
        int rightSideHeight;
        int panelHeight;
    } cases[] = {
        {270, 600, 302}, // the viewer's height and its border
        {270, 300, 250}, // 50 pixels stay for the grid
        {10, 600, 50},   // never below 50
        {270, 80, 50},   // not even when the right-hand side is that low
    };
    for (const auto& c : cases)
        EXPECT_EQ(NaxViewerPanelHeight(c.viewerHeight, c.rightSideHeight), c.panelHeight)
            << c.viewerHeight << " in " << c.rightSideHeight;

    TfrmObjektRedigering* window = Open();
    window->resize(900, 700);
    QTest::qWait(50);
    window->acVisningsmodus->trigger();
    ASSERT_EQ(window->GetVisningsmodus(), 1);
    EXPECT_EQ(window->PageControl2->count(), 1 + (window->tshInfo ? 1 : 0)) << "the viewer left its page";
    EXPECT_TRUE(window->pnlViewer->isAncestorOf(window->GetViewer()->GetControl()));
    EXPECT_EQ(PanelHeight(*window), NaxViewerPanelHeight(270, window->pnlRightSide->height()));
    window->acVisningsmodus->trigger();
    EXPECT_EQ(window->GetVisningsmodus(), 0);
    EXPECT_EQ(PanelHeight(*window), 0);
    EXPECT_GE(window->PageControl2->indexOf(window->GetViewer()->GetControl()), 1);
}

TEST_F(SearchWindowTest, AViewerThatRefusesKeepsThePageAndTheMode)
{
    TfrmObjektRedigering* window = Open();
    RecordingViewer& viewer = Viewer(*window);
    window->ShowViewerPage();
    ASSERT_EQ(window->PageControl2->currentWidget(), viewer.GetControl());
    viewer.refuseInvisible = true;
    window->acSwitchViews->trigger();
    EXPECT_EQ(window->PageControl2->currentWidget(), viewer.GetControl());
    viewer.refuseInvisible = false;
    window->acSwitchViews->trigger();
    ASSERT_TRUE(window->IsSearchPageActive());

    viewer.refuseVisible = true;
    EXPECT_THROW(window->SetVisningsmodus(1), EAbort);
    EXPECT_EQ(window->GetVisningsmodus(), 0);
    EXPECT_FALSE(window->acVisningsmodus->isChecked());
}

TEST_F(SearchWindowTest, AStoppedSearchEndsWithinASecondAndKeepsTheOldColumns)
{
    TfrmObjektRedigering* window = Open();
    SearchIds(*window, {"1"});
    const int columns = window->grid1->ColumnCount();
    ASSERT_GT(columns, 1);

    StartSlowSearch(*window);
    EXPECT_FALSE(window->dxInspector1->isEnabled());
    EXPECT_TRUE(window->btnTerminateQuery->isEnabled());
    window->acExecuteSearch->trigger();
    EXPECT_THAT(messages.texts, ::testing::Contains(QStringLiteral(
                                    "Du må vente til forrige søk har gjort seg ferdig før du kan starte et nytt søk.")));
    messages.texts.clear();
    QElapsedTimer stop;
    stop.start();
    window->acTerminateQuery->trigger();
    ASSERT_TRUE(WaitForSearch(*window));
    EXPECT_LT(stop.elapsed(), 1000);
    EXPECT_THAT(messages.texts.join(QString()).toStdString(), ::testing::HasSubstr("ORA-01013"));
    EXPECT_EQ(window->grid1->ColumnCount(), columns);
    EXPECT_EQ(window->GetKeyField(), nullptr);
    EXPECT_TRUE(window->dxInspector1->isEnabled());
    EXPECT_FALSE(window->acTerminateQuery->isEnabled());
}

TEST_F(SearchWindowTest, ASearchThatFailsToStartGivesTheControlsBack)
{
    TfrmObjektRedigering* window = Open();
    window->ResultDataSet()->SetEvent(TDataSetEvent::BeforeOpen,
                                      [](TOracleDataSet*) { throw Exception(QStringLiteral("Kan ikke åpne")); });
    window->acExecuteSearch->trigger();
    EXPECT_THAT(messages.texts, ::testing::Contains(QStringLiteral("Kan ikke åpne")));
    EXPECT_FALSE(window->IsSearching());
    EXPECT_TRUE(window->dxInspector1->isEnabled());
    EXPECT_TRUE(window->PageControl1->isEnabled());
    EXPECT_FALSE(window->acTerminateQuery->isEnabled());

    window->ResultDataSet()->SetEvent(TDataSetEvent::BeforeOpen, {});
    SearchIds(*window, {"4"});
    EXPECT_EQ(ResultIds(*window), QStringList{"4"});
}

TEST_F(SearchWindowTest, TwoWindowsSearchAtOnceOnTwoSessions)
{
    TfrmObjektRedigering* slow = Open();
    TfrmObjektRedigering* quick = Open();
    const auto sessionId = [](TfrmObjektRedigering* window) {
        return std::dynamic_pointer_cast<INaxOracleDBServices>(window->GetDBServices())->GetSessionID();
    };
    EXPECT_NE(sessionId(slow), sessionId(quick));
    StartSlowSearch(*slow);
    SearchIds(*quick, {"2", "3"});
    EXPECT_EQ(quick->ResultDataSet()->RecordCount(), 2);
    EXPECT_TRUE(slow->IsSearching());
    slow->TerminateSearch();
    ASSERT_TRUE(WaitForSearch(*slow));
}

TEST_F(SearchWindowTest, ClosingDuringASearchStopsItAtOnce)
{
    QPointer<TfrmObjektRedigering> window = Open();
    const qint64 sessionId = std::dynamic_pointer_cast<INaxOracleDBServices>(window->GetDBServices())->GetSessionID();
    StartSlowSearch(*window);
    QElapsedTimer closing;
    closing.start();
    EXPECT_TRUE(window->close());
    EXPECT_LT(closing.elapsed(), 1000);
    EXPECT_FALSE(window->IsSearching()) << "the search is over when the window has closed, not when it is freed";
    EXPECT_EQ(ServerValue(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1 AND state = 'active'")
                              .arg(sessionId)),
              QStringLiteral("0"))
        << "the statement is stopped, not left to run";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// A window opened on another window's services shares its session; closing it leaves the
// other window's search running.
TEST_F(SearchWindowTest, ClosingAWindowLeavesTheSearchOfAnotherOnTheSameSession)
{
    TfrmObjektRedigering* searching = Open();
    auto arguments = std::make_shared<TNaxBrowseTableArguments>(
        metaController->GetMetaData()->FindTableByID(kObjects), searching->GetDBServices());
    QPointer<TfrmObjektRedigering> sharing = TfrmObjektRedigering::BrowseTable(*metaController, arguments);
    windows << sharing;
    StartSlowSearch(*searching);
    EXPECT_FALSE(sharing->IsSearching());
    EXPECT_TRUE(sharing->close());
    QTest::qWait(200);
    EXPECT_TRUE(searching->IsSearching()) << "the other window's search goes on";
    searching->TerminateSearch();
    ASSERT_TRUE(WaitForSearch(*searching));
}

TEST_F(SearchWindowTest, ATableWithoutAViewerShowsTheGridAloneAndSaysSo)
{
    TfrmObjektRedigering* window = Open(kNoViewerNoText);
    EXPECT_EQ(window->GetViewer(), nullptr);
    EXPECT_EQ(window->PageControl2->count(), 1 + (window->tshInfo ? 1 : 0));
    EXPECT_FALSE(window->lblNoViewer->isHidden());
    EXPECT_FALSE(window->acVisningsmodus->isEnabled());
}

TEST_F(SearchWindowTest, SearchingForNoIdsGivesAnEmptyResult)
{
    TfrmObjektRedigering* window = Open();
    SearchIds(*window, {});
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(window->ResultDataSet()->Active());
    EXPECT_EQ(window->ResultDataSet()->RecordCount(), 0);
}

TEST_F(SearchWindowTest, BrowseObjectsSearchesThemAndShowsTheFirst)
{
    TfrmObjektRedigering* window = Open();
    window->GetBrowser()->BrowseObjects({"12", "10", "11"});
    ASSERT_TRUE(WaitForSearch(*window));
    QStringList ids = ResultIds(*window);
    EXPECT_EQ(ids, QStringList({"10", "11", "12"})) << "in the order of the primary key";
    EXPECT_EQ(Viewer(*window).loaded.last(), 10);
    EXPECT_EQ(window->PageControl2->currentWidget(), window->GetViewer()->GetControl());
}

// Rows put into the result by the browser, as a viewer that makes new objects does.
class ResultInsertTest : public SearchWindowTest {
protected:
    void SetUp() override
    {
        window = Open();
        SearchIds(*window, {"1", "2", "3"});
        inserts = std::dynamic_pointer_cast<INaxObjectViewerBrowser_WithInserts>(window->GetBrowser());
        ASSERT_TRUE(inserts);
    }
    static QString RowIdOf(const QString& id)
    {
        return ServerValue(QStringLiteral("SELECT rowid FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = %1").arg(id));
    }
    void AddInserts(const QStringList& ids)
    {
        inserts->BeginInserts();
        for (const QString& id : ids)
            inserts->AddInsert(id, RowIdOf(id));
    }

    TfrmObjektRedigering* window = nullptr;
    std::shared_ptr<INaxObjectViewerBrowser_WithInserts> inserts;
};

TEST_F(ResultInsertTest, EndInsertsPutsThePendingRowsInTheirPlace)
{
    const struct {
        bool forward;
        int position;
        int currentRow;
        QStringList result;
    } cases[] = {
        {false, 0, 1, {"1", "21", "22", "23", "2", "3"}},
        {true, 0, 1, {"1", "23", "22", "21", "2", "3"}},
        {false, 1, 1, {"1", "2", "21", "22", "23", "3"}},
        {false, 1, 2, {"1", "2", "3", "21", "22", "23"}},
        {false, 2, 1, {"1", "21", "22", "23", "3"}},
        {false, 2, 2, {"1", "2", "21", "22", "23"}},
    };
    for (const auto& c : cases) {
        SearchIds(*window, {"1", "2", "3"});
        window->ResultDataSet()->MoveToRow(c.currentRow);
        const QString current = CurrentKey(*window);
        QStringList deleted;
        AddInserts({"21", "22", "23"});
        inserts->EndInserts(c.forward, c.position, [&](const QString& id) { deleted << id; });
        EXPECT_EQ(ResultIds(*window), c.result) << c.forward << " " << c.position << " from row " << c.currentRow;
        EXPECT_EQ(deleted, c.position == 2 ? QStringList{current} : QStringList());
        if (c.position != 2) {
            EXPECT_EQ(CurrentKey(*window), current) << "the current row is the one it was";
        }
        const int inserted = int(ResultIds(*window).indexOf(QStringLiteral("22")));
        EXPECT_EQ(window->ResultDataSet()->RowText(inserted, *window->ResultDataSet()->FieldByName(QStringLiteral("MUSEUMSNR"))),
                  ServerValue(QStringLiteral("SELECT museumsnr FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = 22")))
            << "inserted rows are read from the database";
    }
    EXPECT_EQ(ServerValue(QStringLiteral("SELECT count(*) FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid IN "
                                         "(1, 2, 3, 21, 22, 23)")),
              QStringLiteral("6"));
}

// A row put in without a row id keeps the one it was read with, so that it can be written.
TEST_F(ResultInsertTest, ARowPutInWithoutARowIdKeepsTheOneItWasReadWith)
{
    inserts->BeginInserts();
    inserts->AddInsert(QStringLiteral("22"), QString());
    inserts->EndInserts(true, 0, {});
    TOracleDataSet& result = *window->ResultDataSet();
    result.MoveToRow(int(ResultIds(*window).indexOf(QStringLiteral("22"))));
    EXPECT_EQ(result.RowId(), RowIdOf(QStringLiteral("22")));
}

TEST_F(ResultInsertTest, AReplacingInsertNeedsAHandlerAndACurrentObject)
{
    AddInserts({"21"});
    EXPECT_THROW(inserts->EndInserts(false, 2, {}), Exception);
    AddInserts({"21"});
    EXPECT_THROW(inserts->EndInserts(false, 2, [](const QString&) {}), Exception)
        << "right after a search the current row has no id yet";
    EXPECT_EQ(window->ResultDataSet()->RecordCount(), 3);
}

TEST_F(ResultInsertTest, RemovingARowNeverDeletesTheObject)
{
    window->ResultDataSet()->MoveToRow(1);
    std::dynamic_pointer_cast<INaxObjectViewerBrowser_WithRemoveObject>(window->GetBrowser())->RemoveCurrentObject();
    EXPECT_EQ(ResultIds(*window), QStringList({"1", "3"}));
    EXPECT_EQ(ServerValue(QStringLiteral("SELECT count(*) FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = 2")),
              QStringLiteral("1"));
}

TEST_F(ResultInsertTest, NextAndPreviousSkipRowsOfTheSameObject)
{
    // The result a, b, b, c: the second row of b as a join gives it.
    window->ResultDataSet()->MoveToRow(1);
    AddInserts({"2"});
    inserts->EndInserts(false, 1, [](const QString&) {});
    ASSERT_EQ(ResultIds(*window), QStringList({"1", "2", "2", "3"}));
    INAXObjectViewerBrowser& browser = *window->GetBrowser();

    for (const bool grouping : {false, true}) {
        window->SetGroupMode(grouping);
        window->ResultDataSet()->MoveToRow(1);
        EXPECT_TRUE(browser.Next(true));
        EXPECT_EQ(CurrentKey(*window), QStringLiteral("3")) << "grouping " << grouping;
        EXPECT_FALSE(browser.Next(true)) << "at the end";
        EXPECT_TRUE(browser.Previous(true));
        EXPECT_EQ(CurrentKey(*window), QStringLiteral("2"));
        EXPECT_TRUE(browser.Previous(true));
        EXPECT_EQ(CurrentKey(*window), QStringLiteral("1"));
        EXPECT_TRUE(browser.Next(false));
        EXPECT_TRUE(browser.Next(false));
        EXPECT_EQ(window->ResultDataSet()->CurrentRow(), 2) << "without skipping, the second row of the same object";
    }
}

TEST_F(ResultInsertTest, NextInGroupingModeWalksIntoTheNextGroup)
{
    window->SetGroupMode(true);
    window->grid1->GroupByColumn(0);
    window->grid1->ExpandAll();
    const std::vector<int> order = window->grid1->DataSetRowsInDisplayOrder();
    ASSERT_EQ(order.size(), 3u);
    window->ResultDataSet()->MoveToRow(order[0]);
    INAXObjectViewerBrowser& browser = *window->GetBrowser();
    EXPECT_TRUE(browser.Next(false));
    EXPECT_EQ(window->ResultDataSet()->CurrentRow(), order[1]);
    EXPECT_TRUE(browser.Previous(false));
    EXPECT_EQ(window->ResultDataSet()->CurrentRow(), order[0]) << "never on a group row";
}

TEST_F(SearchWindowTest, TheBrowserRefusesWhatNeedsASearchFirst)
{
    TfrmObjektRedigering* window = Open();
    auto browser = std::dynamic_pointer_cast<TNaxObjectViewerBrowser>(window->GetBrowser());
    EXPECT_THAT([&] { browser->Next(false); },
                ::testing::ThrowsMessage<Exception>(::testing::StrEq("Ikke mulig å bla til neste fordi søk ikke er utført.")));
    EXPECT_THAT([&] { browser->GetTableObjectIterator(1); },
                ::testing::ThrowsMessage<Exception>(::testing::StrEq("Du må først utføre et søk")));
    EXPECT_THROW(browser->EndInserts(false, 0, {}), Exception);
    EXPECT_TRUE(browser->GetViewerVisible() == false) << "behind the search page in view mode 0";
    browser->SetViewerVisible(true);
    EXPECT_TRUE(browser->GetViewerVisible());
}

TEST_F(SearchWindowTest, TheInfoPageIsThereOnlyWithATextAndLoadsWhenFirstShown)
{
    TfrmObjektRedigering* without = Open(kNoViewerNoText);
    EXPECT_EQ(without->tshInfo, nullptr);

    TfrmObjektRedigering* window = Open();
    ASSERT_NE(window->tshInfo, nullptr);
    EXPECT_EQ(window->tshInfo->findChild<TfraApplicationInfo*>(), nullptr) << "nothing fetched before it is shown";
    window->PageControl2->setCurrentWidget(window->tshInfo);
    TfraApplicationInfo* info = window->tshInfo->findChild<TfraApplicationInfo*>();
    ASSERT_NE(info, nullptr);
    window->ActivateSearchPage();
    window->PageControl2->setCurrentWidget(window->tshInfo);
    EXPECT_EQ(window->tshInfo->findChildren<TfraApplicationInfo*>().size(), 1);

    // Back from view mode 1 the viewer's page stands after the "Info" page, and is still
    // the one that F6 shows.
    window->ActivateSearchPage();
    window->SetVisningsmodus(1);
    window->SetVisningsmodus(0);
    ASSERT_GT(window->PageControl2->indexOf(window->GetViewer()->GetControl()), window->PageControl2->indexOf(window->tshInfo));
    window->acSwitchViews->trigger();
    EXPECT_EQ(window->PageControl2->currentWidget(), window->GetViewer()->GetControl());
    window->ActivateSearchPage();
    Viewer(*window).refuseVisible = true;
    Viewer(*window).refuseInvisible = true;
    window->PageControl2->setCurrentWidget(window->tshInfo);
    EXPECT_EQ(window->PageControl2->currentWidget(), window->tshInfo) << "the Info page does not concern the viewer";
    window->ActivateSearchPage();
    EXPECT_TRUE(window->IsSearchPageActive());
}

} // namespace

TEST_F(SearchWindowTest, TheReportsMenuShowsOnlyForATableWithReports)
{
    const auto reportsMenu = [](TfrmObjektRedigering& window) -> QMenu* {
        for (QAction* action : window.menuBar()->actions()) {
            if (action->text() == QStringLiteral("Rapporter"))
                return action->menu();
        }
        return nullptr;
    };
    QMenu* objects = reportsMenu(*Open());
    ASSERT_TRUE(objects);
    EXPECT_TRUE(objects->menuAction()->isVisible());
    // The demo's two reports of the objects, for the marked rows and for all.
    ASSERT_EQ(objects->actions().size(), 5);
    EXPECT_TRUE(objects->actions()[2]->isSeparator());
    QMenu* none = reportsMenu(*Open(kNoViewerNoText));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->menuAction()->isVisible());
    EXPECT_TRUE(none->actions().isEmpty());
}
