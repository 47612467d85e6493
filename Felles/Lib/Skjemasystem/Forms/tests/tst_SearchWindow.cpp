/*
 * Tests the search window TfrmObjektRedigering against a test database: its asynchronous searches,
 * the greying of its controls, its result grid and the browser that walks the result for a viewer.
 * The suite creates a view that sleeps a minute per statement, so a search can be kept running
 * until stopped. It also builds a demo meta controller whose viewer factory gives a
 * RecordingViewer for two tables, recording each object loaded. Open creates windows and tracks
 * them for TearDown, searches are awaited with WaitForSearch, timers are ticked by hand, and a
 * MessageRecorder member collects every message a test causes. ResultInsertTest starts each test
 * with a window holding objects 1, 2 and 3.
 */
#include "F_ApplicationInfo.h"
#include "F_ObjektRedigering.h"
#include "F_SearchTreeLayoutEditor.h"
#include "NAX_CommonBasicObjectViewer.h"
#include "NAX_DBServices.h"
#include "NAX_Dialogs.h"
#include "NAX_DOADBServices_Imp.h"
#include "NAX_ExplorerDialogs.h"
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
#include "NAX_TableObjectsDrag.h"
#include "NaxCuratorConnection.h"
#include "NaxDemoControllers.h"
#include "NaxDragTesting.h"
#include "NaxException.h"
#include "NaxGridModel.h"
#include "NaxGridView.h"
#include "NaxInspector.h"
#include "NaxMessageRecorder.h"
#include "NaxResultGrid.h"
#include "NaxTestConnection.h"
#include "NaxTestDatabase.h"
#include "NaxTestWait.h"
#include "OracleDataSet.h"
#include "OraclePackage.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "OracleTexts.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <gmock/gmock.h>

namespace {

// Table ids; kObjects and kCommentTags are the two tables that get a RecordingViewer.
constexpr int kObjects = 1;
constexpr int kEvents = 5;
// Kommentarmerker: a table whose key is text.
constexpr int kCommentTags = 20;
// Innkomst: the factory gives it no viewer, and the server has no text for it.
constexpr int kNoViewerNoText = 6;
const QString kObjectSchema = QStringLiteral("nax_etno_gjenstand_o");

// An editing viewer of objects that writes down every object it loads, and can refuse to be
// shown or hidden.
class RecordingViewer : public TNaxCommonBasicObjectViewer {
public:
    // The owner, meta controller and table id go straight to the base viewer.
    RecordingViewer(QObject* owner, TNAX_MetaController* metaController, int tableId)
        : TNaxCommonBasicObjectViewer(owner, metaController, tableId)
    {
    }
    // Records the current id on each load; a load with no current id is not recorded, so loaded
    // lists only real objects.
    void LoadObject() override
    {
        if (!GetCurrentID().isEmpty())
            loaded << GetCurrentID();
    }
    // With refuseVisible set, the window's attempts to show this viewer are refused.
    void OnViewerBecomesVisible(bool& allow) override { allow = !refuseVisible; }
    // With refuseInvisible set, the window's attempts to hide this viewer are refused.
    void OnViewerBecomesInvisible(bool& allow) override { allow = !refuseInvisible; }

    QStringList loaded;
    bool refuseVisible = false;
    bool refuseInvisible = false;
};

class SearchWindowTest : public NaxTest::DatabaseTest {
public:
    // The whole suite shares one database, meta controller and session; windows are per test.
    static void SetUpTestSuite()
    {
        // The base set-up provides the database that the SQL below runs on.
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
INSERT INTO nax_etno_gjenstand_o.kommentar_tag (navn, beskrivelse, sorteringsnr) VALUES
  ('Ab-007', 'Bindestrek og nuller', 101), ('to ord', 'Med blank', 102), ('O''Hara', 'Med apostrof', 103);
)SQL"));
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        // The service file lets the demo controller connect by kService as the curator.
        serviceFile = std::make_unique<NaxTest::ServiceFile>(kService, database().as(NaxTest::kCurator));
        NaxInstallReports();
        // The controllers, and each viewer made below, are children of this object, so deleting it
        // in TearDownTestSuite frees them.
        controllers = new QObject;
        metaController = NaxTest::NewDemoMetaController(controllers, kService);
        session = metaController->GetSession();
        guiController = qobject_cast<TNAXStandardGUIController*>(metaController->GetGUIController());
        // Returning null leaves a table without a viewer, as kNoViewerNoText needs.
        guiController->SetOnCreateViewer([](TNaxMetaData_Table& table) -> INAXObjectViewer* {
            if (table.GetTableID() != kObjects && table.GetTableID() != kCommentTags)
                return nullptr;
            return new RecordingViewer(controllers, metaController, table.GetTableID());
        });
        metaController->SetActive(true);
    }
    static void TearDownTestSuite()
    {
        // The controllers go before the service file and the base database they use.
        delete controllers;
        serviceFile.reset();
        DatabaseTest::TearDownTestSuite();
    }

protected:
    // Only windows tests left open are deleted: a QPointer whose window was closed and freed is
    // null, and deleting null does nothing.
    void TearDown() override
    {
        for (const QPointer<TfrmObjektRedigering>& window : windows)
            delete window.data();
        // Removes the SORTERT- rows that SearchAddedObjects put in, only when the test added any.
        if (objectsAdded)
            Server(QStringLiteral("DELETE FROM nax_etno_gjenstand_o.gjenstand WHERE museumsnr LIKE 'SORTERT-%'"));
    }

    // Runs SQL as superuser, outside the window sessions.
    static NaxTest::Connection::Result Server(const QString& sql)
    {
        return NaxTest::Connection(database().asSuperuser()).execute(sql);
    }
    static QString ServerValue(const QString& sql) { return NaxTest::Connection(database().asSuperuser()).value(sql); }
    // The first value of a statement run on a session, as text.
    static QString Select(TOracleSession& on, const QString& sql)
    {
        TOracleQuery query;
        query.SetSession(&on);
        query.SetSQL(sql);
        query.Execute();
        return query.Field(0).toString();
    }
    // As Select, but for statements whose result is not read.
    static void Exec(TOracleSession& on, const QString& sql)
    {
        TOracleQuery query;
        query.SetSession(&on);
        query.SetSQL(sql);
        query.Execute();
    }

    // Passing no DB services gives the window services of its own, so two opened windows search on
    // two sessions. The arguments must report the new window's browser as their result browser.
    TfrmObjektRedigering* Open(int tableId = kObjects)
    {
        auto arguments =
            std::make_shared<TNaxBrowseTableArguments>(metaController->GetMetaData()->FindTableByID(tableId), nullptr);
        TfrmObjektRedigering* window = TfrmObjektRedigering::BrowseTable(*metaController, arguments);
        EXPECT_EQ(arguments->GetResultBrowser(), window->GetBrowser());
        windows << window;
        return window;
    }
    // Valid only for windows of kObjects and kCommentTags, whose viewers the factory made as
    // RecordingViewer.
    RecordingViewer& Viewer(TfrmObjektRedigering& window) { return *dynamic_cast<RecordingViewer*>(window.GetViewer()); }

    // Processes events until the search ends; false means it was still running after kHungAfterMs.
    static bool WaitForSearch(TfrmObjektRedigering& window)
    {
        return QTest::qWaitFor([&] { return !window.IsSearching(); }, NaxTest::kHungAfterMs);
    }
    // The objects' search with the museum number typed into the inspector.
    static void SearchMuseumNumber(TfrmObjektRedigering& window, const QString& pattern)
    {
        // Sets the pattern on the MUSEUMSNR row of the root node and triggers the search without
        // waiting for it.
        INaxQueryBuilder& builder = window.QueryBuilder();
        TNaxMetaData_Field* number = builder.GetRootTable()->MustFindFieldByName(QStringLiteral("MUSEUMSNR"));
        window.QueryInspector().FindRowEx(*builder.GetRootTableNode(), *number, true)->SetSearchText(pattern);
        window.acExecuteSearch->trigger();
    }
    // The objects' search, sorted by museum number, over the objects that the statement adds
    // with numbers that begin with "SORTERT-" (they go again when the test ends): the field's
    // values in the result's order.
    QStringList SearchAddedObjects(const QString& insert, const QString& fieldName)
    {
        // Set before the insert, so TearDown removes the rows even if the insert or a check fails.
        objectsAdded = true;
        const NaxTest::Connection::Result added = Server(insert);
        EXPECT_TRUE(added.error.isEmpty()) << added.error.toStdString();
        TfrmObjektRedigering* window = Open();
        SearchMuseumNumber(*window, QStringLiteral("SORTERT-%"));
        EXPECT_TRUE(WaitForSearch(*window));
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();
        // Values are read in the dataset's row order, which is the order the search sorted them
        // in.
        const TOracleDataSet* result = window->ResultDataSet();
        QStringList values;
        for (int row = 0; row < result->RowCount(); ++row)
            values << result->RowText(row, *result->FieldByName(fieldName));
        return values;
    }
    static void SearchIds(TfrmObjektRedigering& window, const QStringList& ids)
    {
        // Waits for the end; an ASSERT here returns only from this helper, not from the test.
        window.SearchForIDs(ids, false);
        ASSERT_TRUE(WaitForSearch(window));
    }
    // The timer that greys the window's controls when a search lasts.
    static QTimer& GreyingTimer(TfrmObjektRedigering& window)
    {
        // The timer is found by object name; the search window must create it under that name.
        auto* timer = window.findChild<QTimer*>(QStringLiteral("SearchGreyingTimer"));
        NAX_ASSERT(timer);
        return *timer;
    }
    // Runs a single-shot timer's tick now, as if its time had come.
    static void Tick(QTimer& timer)
    {
        // Stopping before invoking makes the slot run once, now and synchronously, and keeps the
        // real timeout from firing again later.
        EXPECT_TRUE(timer.isActive());
        timer.stop();
        QMetaObject::invokeMethod(&timer, "timeout");
    }
    // What a lasting search greys and its end gives back: the inspector, "Utfør søk", the
    // layout pages' tabs, the grid and the header's buttons.
    static QList<QWidget*> ControlsGreyedBySearch(TfrmObjektRedigering& window)
    {
        // The four controls named here, plus the button for acExecuteSearch found on the search
        // page's toolbars, make the 5 checked below.
        QList<QWidget*> controls{window.dxInspector1, window.PageControl1->tabBar(), window.grid1, window.btnGroupMode};
        for (QToolBar* toolBar : window.tshSearch->findChildren<QToolBar*>())
            if (QWidget* button = toolBar->widgetForAction(window.acExecuteSearch))
                controls << button;
        EXPECT_EQ(controls.size(), 5);
        return controls;
    }
    // The slow search, which only a stop ends; it has lasted long enough to grey the window.
    static void StartSlowSearch(TfrmObjektRedigering& window)
    {
        // Queries the sleeping view, so the search runs until it is stopped.
        window.SearchBySubquery(QStringLiteral("select gjenstandid from sleepy.slow_ids"), false);
        ASSERT_TRUE(window.IsSearching());
        // Either the timer has fired in the 200 ms or it is fired by hand, so the window is greyed
        // when this returns.
        QTest::qWait(200);
        if (GreyingTimer(window).isActive())
            Tick(GreyingTimer(window));
    }
    // The slow search sleeps a minute: a search that ends well before that was stopped, however
    // busy the machine is.
    static constexpr int kStoppedMs = 30000;
    static QStringList ResultIds(TfrmObjektRedigering& window)
    {
        QStringList ids;
        // Key values in the dataset's row order, which is not always the order the grid shows.
        TOracleDataSet* result = window.ResultDataSet();
        for (int row = 0; row < result->RowCount(); ++row)
            ids << result->RowText(row, *window.GetKeyField());
        return ids;
    }
    // The key of the dataset's current row.
    static QString CurrentKey(TfrmObjektRedigering& window) { return window.GetKeyField()->AsString(); }
    // The second pane of the right-hand splitter, where the viewer sits in view mode 1.
    static int PanelHeight(TfrmObjektRedigering& window) { return window.pnlRightSide->sizes().at(1); }

    static inline const QString kService = QStringLiteral("nax_search_window_test");
    static inline std::unique_ptr<NaxTest::ServiceFile> serviceFile;
    static inline QObject* controllers = nullptr;
    static inline TOracleSession* session = nullptr;
    static inline TNAX_DOAMetaController* metaController = nullptr;
    static inline TNAXStandardGUIController* guiController = nullptr;

    // QPointers, so windows a test closed or deleted are skipped in TearDown.
    QList<QPointer<TfrmObjektRedigering>> windows;
    NaxTest::MessageRecorder messages;
    // Tells TearDown whether SORTERT- objects need deleting.
    bool objectsAdded = false;
};

TEST_F(SearchWindowTest, AMuseumNumberSearchFillsTheGridWithTheLayoutsColumnsAndTheKeyField)
{
    TfrmObjektRedigering* window = Open();
    EXPECT_EQ(window->windowTitle(), metaController->GetMetaData()->FindTableByID(kObjects)->GetDisplayName());
    // No key field exists before the first search has opened the result.
    EXPECT_EQ(window->GetKeyField(), nullptr);
    SearchMuseumNumber(*window, QStringLiteral("10%"));
    // The search runs on a worker, so it is still going right after the trigger.
    EXPECT_TRUE(window->IsSearching()) << "the result opens on the worker";
    ASSERT_TRUE(WaitForSearch(*window));
    ASSERT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();

    // The server's ids for the same pattern; both lists are sorted before comparing, since the
    // grid's row order is not the key's.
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
    // The table's default field layout gives the grid its columns, one per field and in the
    // layout's order.
    ASSERT_TRUE(fields && fields->GetCount() > 0) << "the table's default layout is loaded when the window opens";
    ASSERT_EQ(window->grid1->ColumnCount(), fields->GetCount());
    for (int column = 0; column < fields->GetCount(); ++column)
        EXPECT_EQ(window->grid1->Column(column).caption, fields->GetItem(column)->GetField()->GetDisplayName());
    EXPECT_TRUE(window->acExecuteSearch->isEnabled());
    EXPECT_FALSE(window->acTerminateQuery->isEnabled());
    // A finished search gives the controls back and offers no stop.
    EXPECT_TRUE(window->dxInspector1->isEnabled()) << "the controls are given back";
}

// Rows that share a museum number come in the order of their keys, whatever order the server
// keeps them in, so that the same search shows the same order each time.
TEST_F(SearchWindowTest, RowsOfOneMuseumNumberComeInTheOrderOfTheirKeys)
{
    // Stored, and numbered within the number, against the order of their keys.
    EXPECT_EQ(SearchAddedObjects(QStringLiteral("INSERT INTO nax_etno_gjenstand_o.gjenstand (gjenstandid, museumsnr, unr) "
                                                "VALUES (980003, 'SORTERT-1', '1'), (980001, 'SORTERT-1', '3'), "
                                                "(980002, 'SORTERT-1', '2')"),
                                 QStringLiteral("GJENSTANDID")),
              QStringList({"980001", "980002", "980003"}));
}

// Museum numbers are read as numbers: the search sorted by them lists 9 before 10 and 1001
// before 10000.
TEST_F(SearchWindowTest, MuseumNumbersComeInTheOrderOfTheirNumbers)
{
    // Text order would give SORTERT-10 before SORTERT-9; the expected list is numeric.
    EXPECT_EQ(SearchAddedObjects(QStringLiteral("INSERT INTO nax_etno_gjenstand_o.gjenstand (museumsnr) SELECT "
                                                "'SORTERT-' || n FROM unnest(ARRAY[10000, 1001, 1000, 100, 10, 9]) n"),
                                 QStringLiteral("MUSEUMSNR")),
              QStringList({"SORTERT-9", "SORTERT-10", "SORTERT-100", "SORTERT-1000", "SORTERT-1001", "SORTERT-10000"}));
}

// The searches of the events, the accessions, the system cases, the bibliography, the
// translatable strings, the photo sheets and the places open with what a user looks for,
// captioned in words (the key the search adds last too), each column under a caption of its
// own; a kind shows its caption and an object's condition code its name.
TEST_F(SearchWindowTest, TheSearchesOfEventsCasesCardsSheetsAndPlacesShowNamedColumnsWithNamesNotCodes)
{
    // One table: its expected visible captions, a statement giving the id to search and a
    // statement giving the first cells joined by "|".
    struct Case {
        int table;
        QStringList captions;
        const char* id;    // the row searched for
        const char* cells; // what its first columns show, joined by "|"
    };
    // The cells are the first expected.size() model columns of the one row; each statement builds
    // them from the tables the column shows. For kObjects, the condition code '1' shows as "1
    // Tilfredsstillende".
    const Case cases[] = {
        {kObjects, {"Museumsnr.", "Undernr.", "Beskrivelse", "Nåværende plassering", "Tilstand", "Gjenstands-ID"},
         "SELECT min(gjenstandid) FROM nax_etno_gjenstand_o.gjenstand WHERE tilstandskode = '1'",
         "SELECT concat_ws('|', museumsnr, coalesce(unr, ''), coalesce(gjenstandsbeskrivelse, ''), "
         "coalesce(currentplace, ''), '1 Tilfredsstillende') FROM nax_etno_gjenstand_o.gjenstand "
         "WHERE gjenstandid = (SELECT min(gjenstandid) FROM nax_etno_gjenstand_o.gjenstand WHERE tilstandskode = '1')"},
        {5, {"Type", "Saksnr.", "Tittel", "Dato", "Til dato", "Hendelses-ID"},
         "SELECT hid FROM nax_etno_gjenstand_o.hendelser WHERE saksnr = 'DEMO-utstilling-aapen'",
         "SELECT 'Utstilling|DEMO-utstilling-aapen|Demoutstillingen'"},
        {6, {"Saksnr.", "Type", "Levert av", "Dato", "Hendelses-ID"},
         "SELECT hid FROM nax_etno_gjenstand_o.innkomster WHERE saksnr = 'DEMO-mottak-aapen'",
         "SELECT 'DEMO-mottak-aapen|Mottak|' || p.navn FROM nax_etno_gjenstand_o.hendelse_aktor_rolle r "
         "JOIN nax_felles.person p ON p.aktorid = r.aktorid JOIN nax_etno_gjenstand_o.innkomster i ON i.hid = r.hid "
         "WHERE i.saksnr = 'DEMO-mottak-aapen' AND r.rolleid = 120"},
        {39, {"Saksnr.", "Beskrivelse", "Innmeldt, dato", "Status"}, "SELECT min(saksnr) FROM nax_felles.systemsak",
         "SELECT saksnr || '|' || beskrivelse FROM nax_felles.systemsak ORDER BY saksnr LIMIT 1"},
        {40, {"Tittel", "Forfatter", "Katalognr."}, "SELECT 1",
         "SELECT string_agg(delfelt_tekst, '|' ORDER BY feltkode DESC) FROM nax_felles.bibl_litt_delfelt "
         "WHERE bibl_id = 1 AND feltkode IN (100, 245) AND delfeltkode = 'a'"},
        {41, {"Streng-ID", "Kategori", "Standardspråk", "Feilnummer"}, "SELECT 'FEIL_ATTRIBUTT_FINNES'",
         "SELECT 'FEIL_ATTRIBUTT_FINNES|Melding|nob|20004'"},
        {50, {"Filmnr.", "Motivbeskrivelse", "Sted", "Fotoark-ID"}, "SELECT 1",
         "SELECT f.filmnr || '|' || f.motivbeskrivelse || '|' || s.stedtekst FROM nax_zorvafotoadm.fotoark f "
         "JOIN nax_etno_gjenstand_o.sted s ON s.stedid = f.sted_id WHERE f.fotoark_id = 1"},
        // A place and the place it is part of.
        {4, {"Sted", "Stedstype", "Del av: Sted", "Steds-ID"},
         "SELECT min(stedid) FROM nax_etno_gjenstand_o.sted WHERE del_av IS NOT NULL AND stedstype IS NOT NULL",
         "SELECT concat_ws('|', s.stedtekst, s.stedstype, d.stedtekst) FROM nax_etno_gjenstand_o.sted s "
         "JOIN nax_etno_gjenstand_o.sted d ON d.stedid = s.del_av WHERE s.stedid = (SELECT min(stedid) FROM "
         "nax_etno_gjenstand_o.sted WHERE del_av IS NOT NULL AND stedstype IS NOT NULL)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        TfrmObjektRedigering* window = Open(c.table);
        // The id statement runs as superuser and its single value is the only id searched for.
        SearchIds(*window, {ServerValue(QString::fromUtf8(c.id))});
        ASSERT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();
        QStringList captions;
        // Only visible columns count, in the order the grid shows them.
        for (const int column : window->grid1->VisibleColumns())
            captions << window->grid1->Column(column).caption;
        EXPECT_EQ(captions, c.captions);
        const QStringList expected = ServerValue(QString::fromUtf8(c.cells)).split(QLatin1Char('|'));
        ASSERT_EQ(window->ResultDataSet()->RecordCount(), 1);
        QStringList cells;
        for (int column = 0; column < expected.size(); ++column)
            cells << window->grid1->Model()->index(0, column).data().toString();
        EXPECT_EQ(cells, expected);
    }
}

// A loan made in the event viewer keeps its case number in its loan row; the events' search
// finds it by "Saksnr." of the event and of "Utlån", and shows it in its "Saksnr." column.
TEST_F(SearchWindowTest, ANewLoanIsFoundByItsCaseNumberAndShowsIt)
{
    // The new loan is made on the controller's session, whose work the windows do not see until
    // the commit below.
    const QString hid = Select(*session, QStringLiteral("SELECT laghendelser.ny_forvaltningshendelse('utlaan') FROM dual"));
    ASSERT_FALSE(hid.isEmpty());
    // The event is deleted as superuser when the test ends, whatever happens.
    const auto removed = qScopeGuard([&] { Server("DELETE FROM nax_etno_gjenstand_o.hendelser WHERE hid = " + hid); });
    Exec(*session, "UPDATE nax_etno_gjenstand_o.utlaan SET saksnr = 'U-2026/61' WHERE hid = " + hid);
    session->Commit();

    struct Case {
        int table; // the node's table: the event's own, or the loan's
    };
    // 5 searches SAKSNR on the event's own table node; 7 searches the loan's SAKSNR through that
    // table's child node under the event.
    for (const Case c : {Case{5}, Case{7}}) {
        SCOPED_TRACE(c.table);
        TfrmObjektRedigering* window = Open(5);
        INaxQueryBuilder& builder = window->QueryBuilder();
        std::shared_ptr<INaxTableNode> node = builder.GetRootTableNode();
        if (c.table != 5)
            node = node->GetChildForTable(metaController->GetMetaData()->FindTableByID(c.table), true);
        ASSERT_TRUE(node);
        TNaxMetaData_Field* saksnr = node->GetTable()->MustFindFieldByName(QStringLiteral("SAKSNR"));
        window->QueryInspector().FindRowEx(*node, *saksnr, true)->SetSearchText(QStringLiteral("U-2026/61"));
        window->acExecuteSearch->trigger();
        ASSERT_TRUE(WaitForSearch(*window));
        ASSERT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(ResultIds(*window), QStringList{hid});
        const TOracleDataSet* result = window->ResultDataSet();
        ASSERT_EQ(result->RowCount(), 1);
        EXPECT_EQ(result->RowText(0, *result->FieldByName(QStringLiteral("SAKSNR"))), QStringLiteral("U-2026/61"));
    }
}

// A person in any role that an accession shows under "Innlevert av:" is in the accessions'
// "Levert av", and a search there by the person's name finds the accession; a receiver is not.
TEST_F(SearchWindowTest, EveryDelivererOfAnAccessionIsInLevertAvAndFoundByIt)
{
    struct Case {
        int role;
        bool delivered;
    };
    // Roles 110 to 123 are deliverers and must be found; 127 is not, and its accession must stay
    // out of the result.
    for (const Case c : {Case{110, true}, Case{111, true}, Case{120, true}, Case{121, true}, Case{122, true},
                         Case{123, true}, Case{127, false}}) {
        SCOPED_TRACE(c.role);
        const QString name = QStringLiteral("Leverandør i rolle %1").arg(c.role);
        // A new accession for each role, removed by the guard when the iteration ends.
        const QString hid = ServerValue(QStringLiteral("SELECT laghendelser.ny_forvaltningshendelse('innkomst.mottak')"));
        ASSERT_FALSE(hid.isEmpty());
        const auto removed = qScopeGuard([&] { Server("DELETE FROM nax_etno_gjenstand_o.hendelser WHERE hid = " + hid); });
        // One statement makes the actor, its person with the name, and links it to the accession
        // in the role.
        const NaxTest::Connection::Result linked = Server(
            QStringLiteral("WITH a AS (INSERT INTO nax_felles.aktor (aktortype) VALUES ('person') RETURNING aktorid), "
                           "p AS (INSERT INTO nax_felles.person (aktorid, navn) SELECT aktorid, '%1' FROM a RETURNING aktorid) "
                           "INSERT INTO nax_etno_gjenstand_o.hendelse_aktor_rolle (hid, aktorid, rolleid) "
                           "SELECT %2, aktorid, %3 FROM p")
                .arg(name, hid)
                .arg(c.role));
        ASSERT_TRUE(linked.error.isEmpty()) << linked.error.toStdString();

        TfrmObjektRedigering* window = Open(6);
        INaxQueryBuilder& builder = window->QueryBuilder();
        // LEVERT_AV is a field of table 48, reached as a child node of the accessions' root.
        std::shared_ptr<INaxTableNode> overview =
            builder.GetRootTableNode()->GetChildForTable(metaController->GetMetaData()->FindTableByID(48), true);
        ASSERT_TRUE(overview);
        TNaxMetaData_Field* deliverer = overview->GetTable()->MustFindFieldByName(QStringLiteral("LEVERT_AV"));
        window->QueryInspector().FindRowEx(*overview, *deliverer, true)->SetSearchText(name);
        window->acExecuteSearch->trigger();
        ASSERT_TRUE(WaitForSearch(*window));
        ASSERT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(ResultIds(*window), c.delivered ? QStringList{hid} : QStringList());
        if (c.delivered) {
            // Column 2 of the first row shows the deliverer's name.
            EXPECT_EQ(window->grid1->Model()->index(0, 2).data().toString(), name) << "under \"Levert av\"";
        }
    }
}

// Objects replaced by a merge are in no search of the objects: only the new one with their
// number is found, so no one opens a replaced one from a search.
TEST_F(SearchWindowTest, AReplacedObjectIsInNoSearchOfTheObjects)
{
    const auto removed = qScopeGuard([] {
        Server(QStringLiteral("DELETE FROM nax_etno_gjenstand_o.gjenstand WHERE museumsnr = 'SAMMEN-1'"));
    });
    const NaxTest::Connection::Result added = Server(QStringLiteral(
        "INSERT INTO nax_etno_gjenstand_o.gjenstand (museumsnr, unr) VALUES ('SAMMEN-1', '1'), ('SAMMEN-1', '2')"));
    ASSERT_TRUE(added.error.isEmpty()) << added.error.toStdString();
    // Ids of both SAMMEN-1 objects joined and ended by "#", as the merge procedure is called with
    // them.
    const QString sources = ServerValue(QStringLiteral(
        "SELECT string_agg(gjenstandid::text, '#' ORDER BY gjenstandid) || '#' FROM nax_etno_gjenstand_o.gjenstand "
        "WHERE museumsnr = 'SAMMEN-1'"));
    const QString made = ServerValue("CALL gyldigrevitapakke.slaa_sammen_objekter('" + sources + "', 'SAMMEN-1##', NULL)");
    // Empty pieces are dropped, so a trailing "#" does not add an empty id; one id must remain,
    // the new object's.
    const QStringList merged = made.split(QLatin1Char('#'), Qt::SkipEmptyParts);
    ASSERT_EQ(merged.size(), 1) << made.toStdString();

    // The objects' own table, the general overview and the storage revision.
    for (const int table : {kObjects, 2, 3}) {
        SCOPED_TRACE(table);
        TfrmObjektRedigering* window = Open(table);
        SearchMuseumNumber(*window, QStringLiteral("SAMMEN-%"));
        ASSERT_TRUE(WaitForSearch(*window));
        ASSERT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(ResultIds(*window), merged);
    }
}

// The condition codes in the objects' pick list say what they mean.
TEST_F(SearchWindowTest, TheConditionCodesPickListSaysWhatEachCodeMeans)
{
    TfrmObjektRedigering* objects = Open();
    const QList<TNaxInspectorRow*> rows = objects->dxInspector1->allRows();
    // The first row whose caption starts with "Tilstand".
    const auto condition = std::find_if(rows.cbegin(), rows.cend(), [](TNaxInspectorRow* row) {
        return row->caption().startsWith(QStringLiteral("Tilstand"));
    });
    ASSERT_NE(condition, rows.cend());
    (*condition)->prepareEditor();
    EXPECT_EQ((*condition)->pickItems(), QStringList({"0 God", "1 Tilfredsstillende", "2 Dårlig", "3 Kritisk"}));
}

// A search takes the window's input at once but for "Stopp", and greys the controls and offers
// "Stopp" only when it lasts, so that a short one repaints neither the window nor "Stopp".
TEST_F(SearchWindowTest, ASearchBlocksInputAtOnceAndGreysTheControlsOnlyWhenItLasts)
{
    // The greying timer is single-shot at 150 ms; a search shorter than that never greys.
    TfrmObjektRedigering* window = Open();
    QTimer& greying = GreyingTimer(*window);
    EXPECT_TRUE(greying.isSingleShot());
    EXPECT_EQ(greying.interval(), 150);
    // The slow search keeps the window searching for as long as the test needs.
    window->SearchBySubquery(QStringLiteral("select gjenstandid from sleepy.slow_ids"), false);
    ASSERT_TRUE(window->IsSearching());
    EXPECT_TRUE(greying.isActive());
    EXPECT_TRUE(window->dxInspector1->isEnabled()) << "not greyed at once";
    EXPECT_TRUE(window->btnGroupMode->isEnabled());
    EXPECT_FALSE(window->btnTerminateQuery->isEnabled()) << "nor \"Stopp\" offered";

    // Enter in the inspector, F5 and a click on a button reach nothing.
    window->dxInspector1->setFocus();
    // None of these starts a second search or toggles grouping: no "wait" message appears and the
    // button stays unchecked, so input is blocked at once though nothing is greyed yet.
    QTest::keyClick(window->dxInspector1, Qt::Key_Return);
    QTest::keyClick(window->dxInspector1, Qt::Key_F5);
    QTest::mouseClick(window->btnGroupMode, Qt::LeftButton);
    EXPECT_FALSE(window->btnGroupMode->isChecked());
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();

    // Firing the timer now stands for a search that has lasted 150 ms.
    Tick(greying);
    EXPECT_FALSE(window->dxInspector1->isEnabled()) << "greyed once the search has lasted";
    EXPECT_FALSE(window->btnGroupMode->isEnabled());
    EXPECT_TRUE(window->btnTerminateQuery->isEnabled());

    // "Stopp" takes its click all along.
    QTest::mouseClick(window->btnTerminateQuery, Qt::LeftButton);
    ASSERT_TRUE(WaitForSearch(*window));
    EXPECT_THAT(messages.texts.join(QString()).toStdString(), ::testing::HasSubstr("ORA-01013"));
    // The expected error is cleared so later checks start empty.
    messages.texts.clear();
    EXPECT_FALSE(greying.isActive());
    EXPECT_TRUE(window->dxInspector1->isEnabled()) << "the controls are given back";
    EXPECT_TRUE(window->btnGroupMode->isEnabled());
    // The second click returns the button to unchecked.
    QTest::mouseClick(window->btnGroupMode, Qt::LeftButton);
    EXPECT_TRUE(window->btnGroupMode->isChecked()) << "and take input again";
    QTest::mouseClick(window->btnGroupMode, Qt::LeftButton);

    // A search that ends before its time has come never greys the window.
    SearchIds(*window, {"1"});
    EXPECT_FALSE(greying.isActive());
    EXPECT_TRUE(window->dxInspector1->isEnabled());
}

// Greying a window that searches takes the focus from the control that has it, and every move
// of the focus brings the main window's shared actions up to date. None of them may ask the
// window's session, which the search holds ("Lagre i liste" asks whether the login may write
// lists), and none is offered until the search has ended; then the whole window comes back.
// The search of all events that Enter starts in a cleared "Saksnr." waits here for a lock.
TEST_F(SearchWindowTest, GreyingASearchingWindowAsksItsSessionNothingAndTheWindowComesBack)
{
    // A save action with its dialog, whose enabled state the focus moves update.
    QWidget owner;
    TNaxDirectorySaveDialog dialog(&owner);
    TNaxDirectoryContentObjectSaveAction save;
    save.SetDialog(&dialog);
    // Events, whose search the lock below can hold back.
    TfrmObjektRedigering* window = Open(kEvents);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    SearchIds(*window, {ServerValue(QStringLiteral("SELECT min(hid) FROM nax_etno_gjenstand_o.hendelser"))});

    NaxTest::Connection holder(database().asSuperuser());
    // The lock held in an open transaction blocks every read of the events until the rollback.
    ASSERT_TRUE(holder.execute(QStringLiteral("BEGIN; LOCK TABLE nax_etno_gjenstand_o.hendelser")).error.isEmpty());
    const auto unlock = [&] { holder.execute(QStringLiteral("ROLLBACK")); };
    // If the test stops early, the guard still releases the lock, so the blocked search and later
    // tests are not stuck.
    auto unlockOnFailure = qScopeGuard(unlock);
    INaxQueryBuilder& builder = window->QueryBuilder();
    auto* saksnr = dynamic_cast<TNaxInspectorRow*>(window->QueryInspector().FindRowEx(
        *builder.GetRootTableNode(), *builder.GetRootTable()->MustFindFieldByName(QStringLiteral("SAKSNR")), true));
    ASSERT_NE(saksnr, nullptr);
    // The value is set and then cleared in the editor, so the Return searches with an empty
    // "Saksnr.", that is all events.
    saksnr->setValue(QStringLiteral("DEMO-%"));
    ASSERT_TRUE(window->dxInspector1->editRow(saksnr));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->clear();
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(window->IsSearching());

    // The timer has fired, so the window is greyed while its search waits on the lock.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !GreyingTimer(*window).isActive(); }, NaxTest::kHungAfterMs));
    // Long enough for the idle update of the actions too.
    QTest::qWait(300);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();
    // The save action reflects the window that searches and stays off.
    EXPECT_FALSE(save.isEnabled()) << "nothing is saved from a window that searches";
    EXPECT_FALSE(window->dxInspector1->isEnabled());

    // The guard is dismissed before releasing by hand, so the rollback is not sent a second time.
    unlockOnFailure.dismiss();
    unlock();
    ASSERT_TRUE(WaitForSearch(*window));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();
    // The cleared field gave a search of every event.
    EXPECT_EQ(QString::number(window->ResultDataSet()->RecordCount()),
              ServerValue(QStringLiteral("SELECT count(*) FROM nax_etno_gjenstand_o.hendelser")));
    for (QWidget* control : ControlsGreyedBySearch(*window))
        EXPECT_TRUE(control->isEnabled()) << control->metaObject()->className();
    // Moving the focus to the grid and updating the action shows it is offered again once rows are
    // there.
    window->grid1->View()->setFocus();
    save.Update();
    EXPECT_TRUE(save.isEnabled()) << "offered again for the rows found";
}

// The window comes back when its search ends, whatever comes while the greying hands the focus
// on: an error from what the change of the focus runs, or an event loop run there (a message
// shown) in which the search ends.
TEST_F(SearchWindowTest, AWindowComesBackAfterItsSearchWhateverComesWhileItGreys)
{
    // Each case runs something at the first change of focus that the greying causes.
    const struct {
        const char* what;
        std::function<void(TfrmObjektRedigering&)> onFocusMoved;
    } cases[] = {
        {"an error", [](TfrmObjektRedigering&) { throw Exception(QStringLiteral("Feil da fokus flyttet seg")); }},
        {"the end heard under a message",
         [](TfrmObjektRedigering& window) {
             // Stops the search and waits within the focus change, so it ends while the greying is
             // still on the stack.
             window.TerminateSearch();
             EXPECT_TRUE(WaitForSearch(window));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmObjektRedigering* window = Open();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->dxInspector1->setFocus();
        window->SearchBySubquery(QStringLiteral("select gjenstandid from sleepy.slow_ids"), false);
        ASSERT_TRUE(window->IsSearching());
        QObject listener;
        // Single-shot, so only the first focus change runs the case.
        QObject::connect(qApp, &QApplication::focusChanged, &listener, [&] { c.onFocusMoved(*window); },
                         Qt::SingleShotConnection);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !GreyingTimer(*window).isActive(); }, NaxTest::kHungAfterMs));
        // In the error case the search is still running and is stopped here; in the other case it
        // has already ended.
        if (window->IsSearching()) {
            window->TerminateSearch();
            ASSERT_TRUE(WaitForSearch(*window));
        }
        for (QWidget* control : ControlsGreyedBySearch(*window))
            EXPECT_TRUE(control->isEnabled()) << control->metaObject()->className();
        // Messages from the cases are expected and cleared before the next round.
        messages.texts.clear();
        window->close();
    }
}

// A short search repaints what it changes, the rows and the count line, not the whole window
// around them, nor "Stopp", nor the header of the same columns; "Stopp" still takes the size a
// new caption needs.
TEST_F(SearchWindowTest, AShortSearchRepaintsTheRowsNotTheWholeWindow)
{
    TfrmObjektRedigering* window = Open();
    SearchIds(*window, {"1"});
    // Lets the first result's repaints finish before counting paints.
    QTest::qWait(50);
    // Records every object that receives a paint event while installed.
    struct TPainted final : QObject {
        QSet<QObject*> widgets;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                widgets.insert(watched);
            return false;
        }
    } painted;
    const struct {
        QStringList ids;
        bool sameRowCount;
    } searches[] = {{{"4"}, true}, {{"4", "5"}, false}};
    for (const auto& search : searches) {
        SCOPED_TRACE(search.ids.join(QLatin1Char(',')).toStdString());
        painted.widgets.clear();
        qApp->installEventFilter(&painted);
        SearchIds(*window, search.ids);
        QTest::qWait(50);
        qApp->removeEventFilter(&painted);
        // The count label reads " Antall: " and the number of rows found.
        EXPECT_EQ(window->lblCount->text(), QStringLiteral(" Antall: %1").arg(search.ids.size()));
        EXPECT_TRUE(painted.widgets.contains(window->grid1->View()->viewport()));
        EXPECT_FALSE(painted.widgets.contains(window->dxInspector1));
        EXPECT_FALSE(painted.widgets.contains(window->Header1));
        EXPECT_FALSE(painted.widgets.contains(window->btnTerminateQuery));
        // The header is expected unpainted only when the row count is unchanged.
        if (search.sameRowCount)
            EXPECT_FALSE(painted.widgets.contains(window->grid1->View()->header()->viewport()));
    }

    // A longer caption for the stop action must still resize the button.
    window->acTerminateQuery->setText(QStringLiteral("Stopp søket straks"));
    QTest::qWait(50);
    EXPECT_EQ(window->btnTerminateQuery->size(), window->btnTerminateQuery->sizeHint());
}

// Enter in the inspector runs the search, as F5 does.
TEST_F(SearchWindowTest, EnterInTheInspectorSearches)
{
    TfrmObjektRedigering* window = Open();
    // Return alone, without a prior typing, starts a search.
    QTest::keyClick(window->dxInspector1, Qt::Key_Return);
    EXPECT_TRUE(window->IsSearching());
    ASSERT_TRUE(WaitForSearch(*window));
    EXPECT_NE(window->GetKeyField(), nullptr);
}

// F5 searches wherever the focus is in the window, also right after "Blank søk" has emptied
// the inspector that the user was typing in.
TEST_F(SearchWindowTest, F5SearchesRightAfterTheSearchValuesAreCleared)
{
    // The window is shown and activated so that key presses and focus behave as for a user.
    TfrmObjektRedigering* window = Open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->dxInspector1->setFocus();
    QTest::keyClicks(window->dxInspector1, QStringLiteral("10"));
    QToolButton* clear = nullptr;
    // The first toolbar button for acClearSearchValues.
    for (QToolBar* toolBar : window->findChildren<QToolBar*>())
        if (!clear)
            clear = qobject_cast<QToolButton*>(toolBar->widgetForAction(window->acClearSearchValues));
    ASSERT_NE(clear, nullptr);
    // Focus goes to the button first, as a user's click would give it.
    clear->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(clear, Qt::LeftButton);
    // After clearing, the focus must still be inside the window, or the F5 below would reach no
    // widget of it.
    ASSERT_NE(QApplication::focusWidget(), nullptr) << "the focus stays in the window";
    EXPECT_TRUE(window->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_TRUE(window->IsSearching());
    ASSERT_TRUE(WaitForSearch(*window));
    // The search gives the focus back, so F5 searches again.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_TRUE(window->IsSearching());
    ASSERT_TRUE(WaitForSearch(*window));
}

// Every example search of the tables' help texts, typed into its field as the text says,
// finds rows in the demo data.
TEST_F(SearchWindowTest, EveryExampleOfTheHelpTextsFindsRows)
{
    // Each row is "table id, blank, help text" for application -1 and platform 1.
    const QStringList texts = NaxTest::Connection(database().asSuperuser())
                                  .query(QStringLiteral("SELECT tabell_id || ' ' || tekst FROM nax_metadata.skjema__tabell_info "
                                                        "WHERE applikasjon_id = -1 AND plattform_id = 1 ORDER BY tabell_id"));
    ASSERT_FALSE(texts.isEmpty());
    // Captures the field name from data-felt and the example from the element's text.
    const QRegularExpression example(QStringLiteral("<code data-felt=\"([^\"]+)\">([^<]*)</code>"));
    int examples = 0;
    for (const QString& text : texts) {
        const int tableId = text.section(QLatin1Char(' '), 0, 0).toInt();
        for (const QRegularExpressionMatch& match : example.globalMatch(text)) {
            // &amp; is replaced last, so an example written as "&amp;lt;" becomes the text "&lt;"
            // and not "<".
            const QString value = match.captured(2)
                                      .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                                      .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                                      .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            SCOPED_TRACE(QStringLiteral("table %1, %2: %3").arg(tableId).arg(match.captured(1), value).toStdString());
            TfrmObjektRedigering* window = Open(tableId);
            INaxQueryBuilder& builder = window->QueryBuilder();
            TNaxMetaData_Field* field = builder.GetRootTable()->MustFindFieldByName(match.captured(1));
            // With false, a field the inspector lacks gives null, which is reported and skipped.
            INaxInspectorRow* row = window->QueryInspector().FindRowEx(*builder.GetRootTableNode(), *field, false);
            if (!row) {
                ADD_FAILURE() << "the field is not in the table's search inspector";
                continue;
            }
            row->SetSearchText(value);
            window->acExecuteSearch->trigger();
            ASSERT_TRUE(WaitForSearch(*window));
            EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();
            messages.texts.clear();
            EXPECT_GT(window->ResultDataSet()->RecordCount(), 0) << window->ResultDataSet()->SQL().toStdString();
            // Each window is deleted at once; TearDown then sees its QPointer as null.
            delete window;
            ++examples;
        }
    }
    // The help texts must hold at least 10 examples.
    EXPECT_GE(examples, 10);
}

TEST_F(SearchWindowTest, ShowingFocusedRowsWaitsForTheLastOfARunOfChanges)
{
    TfrmObjektRedigering* window = Open();
    SearchIds(*window, {"1", "2", "3", "4", "5"});
    RecordingViewer& viewer = Viewer(*window);
    viewer.loaded.clear();
    // Single-shot at 100 ms, so the viewer loads only after the rows stop changing.
    QTimer& delay = *window->ChangeNodeTimer;
    EXPECT_TRUE(delay.isSingleShot());
    EXPECT_EQ(delay.interval(), 100);
    for (int row : {1, 2, 3, 4}) {
        // Stopping before each move means the active check proves that the move itself restarted
        // the timer.
        delay.stop();
        window->ResultDataSet()->MoveToRow(row);
        EXPECT_TRUE(delay.isActive()) << "each change starts the wait again";
    }
    EXPECT_TRUE(viewer.loaded.isEmpty()) << "nothing is shown while the rows keep changing";
    delay.stop();
    // The timer's slot runs once, as if the wait had elapsed, and loads the current row only.
    QMetaObject::invokeMethod(&delay, "timeout");
    EXPECT_EQ(viewer.loaded, QStringList{CurrentKey(*window)});
    EXPECT_TRUE(window->IsSearchPageActive()) << "the timer never changes the page";
}

TEST_F(SearchWindowTest, DoubleClickShowsTheObjectOnTheViewersPageAndF6SwitchesBack)
{
    TfrmObjektRedigering* window = Open();
    SearchIds(*window, {"7", "8"});
    RecordingViewer& viewer = Viewer(*window);
    window->ResultDataSet()->MoveToRow(1);
    // Emitted directly, as if the grid had been double-clicked on its current cell.
    Q_EMIT window->grid1->View()->doubleClicked(window->grid1->View()->currentIndex());
    EXPECT_EQ(viewer.loaded.last(), CurrentKey(*window));
    EXPECT_EQ(window->PageControl2->currentWidget(), viewer.GetControl());
    // Mode 0 shows the viewer as a page of its own beside the search page.
    EXPECT_EQ(window->GetVisningsmodus(), 0);

    // acSwitchViews toggles between the search page and the viewer's page.
    window->acSwitchViews->trigger();
    EXPECT_TRUE(window->IsSearchPageActive());
    window->acSwitchViews->trigger();
    EXPECT_EQ(window->PageControl2->currentWidget(), viewer.GetControl());
}

TEST_F(SearchWindowTest, TheViewerPanelBesideTheGridIsClampedToTheRightHandSide)
{
    // The cases fit this: 270 plus 32 of border gives 302 when there is room; in 300 the grid
    // keeps 50, leaving 250; 50 is the floor, even when the right-hand side is only 80.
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
    // Mode 1 moves the viewer from its page into the panel beside the grid.
    window->acVisningsmodus->trigger();
    ASSERT_EQ(window->GetVisningsmodus(), 1);
    EXPECT_EQ(window->PageControl2->count(), 1 + (window->tshInfo ? 1 : 0)) << "the viewer left its page";
    EXPECT_TRUE(window->pnlViewer->isAncestorOf(window->GetViewer()->GetControl()));
    // The panel takes the height the clamp gives for a viewer of 270 in the current right-hand
    // side.
    EXPECT_EQ(PanelHeight(*window), NaxViewerPanelHeight(270, window->pnlRightSide->height()));
    window->acVisningsmodus->trigger();
    EXPECT_EQ(window->GetVisningsmodus(), 0);
    // Back in mode 0 the panel collapses to 0 and the viewer's page returns after the search page.
    EXPECT_EQ(PanelHeight(*window), 0);
    EXPECT_GE(window->PageControl2->indexOf(window->GetViewer()->GetControl()), 1);
}

TEST_F(SearchWindowTest, AViewerThatRefusesKeepsThePageAndTheMode)
{
    TfrmObjektRedigering* window = Open();
    RecordingViewer& viewer = Viewer(*window);
    window->ShowViewerPage();
    ASSERT_EQ(window->PageControl2->currentWidget(), viewer.GetControl());
    // Hiding is refused, so switching views must leave the viewer's page current.
    viewer.refuseInvisible = true;
    window->acSwitchViews->trigger();
    EXPECT_EQ(window->PageControl2->currentWidget(), viewer.GetControl());
    viewer.refuseInvisible = false;
    window->acSwitchViews->trigger();
    ASSERT_TRUE(window->IsSearchPageActive());

    viewer.refuseVisible = true;
    // A refusal to become visible aborts the mode change, and mode and action both stay at 0.
    EXPECT_THROW(window->SetVisningsmodus(1), EAbort);
    EXPECT_EQ(window->GetVisningsmodus(), 0);
    EXPECT_FALSE(window->acVisningsmodus->isChecked());
}

TEST_F(SearchWindowTest, AStoppedSearchEndsAndKeepsTheOldColumns)
{
    TfrmObjektRedigering* window = Open();
    SearchIds(*window, {"1"});
    const int columns = window->grid1->ColumnCount();
    ASSERT_GT(columns, 1);
    // The key field object of the current result, compared after the stop.
    TOracleField* key = window->GetKeyField();

    StartSlowSearch(*window);
    EXPECT_FALSE(window->dxInspector1->isEnabled());
    EXPECT_TRUE(window->btnTerminateQuery->isEnabled());
    // A second search while one runs is refused with this message.
    window->acExecuteSearch->trigger();
    EXPECT_THAT(messages.texts, ::testing::Contains(QStringLiteral(
                                    "Du må vente til forrige søk har gjort seg ferdig før du kan starte et nytt søk.")));
    messages.texts.clear();
    // Measures the stop: well under the minute the view sleeps means the statement was cancelled.
    QElapsedTimer stop;
    stop.start();
    window->acTerminateQuery->trigger();
    ASSERT_TRUE(WaitForSearch(*window));
    EXPECT_LT(stop.elapsed(), kStoppedMs);
    EXPECT_THAT(messages.texts.join(QString()).toStdString(), ::testing::HasSubstr("ORA-01013"));
    // The stopped search opened nothing, so the old columns, rows and key field stay.
    EXPECT_EQ(window->grid1->ColumnCount(), columns);
    EXPECT_EQ(ResultIds(*window), QStringList{"1"}) << "the rows shown before stay, with their key";
    EXPECT_EQ(window->GetKeyField(), key);
    EXPECT_TRUE(window->dxInspector1->isEnabled());
    EXPECT_FALSE(window->acTerminateQuery->isEnabled());
}

// A search that the server refuses leaves the rows of the last good one and says what failed.
TEST_F(SearchWindowTest, AFailedSearchKeepsTheRowsShownAndSaysWhatFailed)
{
    TfrmObjektRedigering* window = Open();
    SearchIds(*window, {"4"});
    TOracleField* key = window->GetKeyField();
    // The relation does not exist, so the server rejects the statement.
    window->SearchBySubquery(QStringLiteral("select gjenstandid from sleepy.finnes_ikke"), false);
    ASSERT_TRUE(WaitForSearch(*window));
    EXPECT_THAT(messages.texts.join(QString()).toStdString(), ::testing::HasSubstr("finnes_ikke"));
    EXPECT_EQ(ResultIds(*window), QStringList{"4"});
    EXPECT_EQ(window->GetKeyField(), key);
    EXPECT_TRUE(window->dxInspector1->isEnabled());
}

TEST_F(SearchWindowTest, ASearchThatFailsToStartGivesTheControlsBack)
{
    TfrmObjektRedigering* window = Open();
    // Every open of the result throws, so the search fails before it begins.
    window->ResultDataSet()->SetEvent(TDataSetEvent::BeforeOpen,
                                      [](TOracleDataSet*) { throw Exception(QStringLiteral("Kan ikke åpne")); });
    window->acExecuteSearch->trigger();
    EXPECT_THAT(messages.texts, ::testing::Contains(QStringLiteral("Kan ikke åpne")));
    EXPECT_FALSE(window->IsSearching());
    EXPECT_TRUE(window->dxInspector1->isEnabled());
    EXPECT_TRUE(window->PageControl1->isEnabled());
    EXPECT_FALSE(window->acTerminateQuery->isEnabled());

    // An empty function clears the event, and the next search opens normally.
    window->ResultDataSet()->SetEvent(TDataSetEvent::BeforeOpen, {});
    SearchIds(*window, {"4"});
    EXPECT_EQ(ResultIds(*window), QStringList{"4"});
}

TEST_F(SearchWindowTest, TwoWindowsSearchAtOnceOnTwoSessions)
{
    TfrmObjektRedigering* slow = Open();
    TfrmObjektRedigering* quick = Open();
    // The session id of a window's services.
    const auto sessionId = [](TfrmObjektRedigering* window) {
        return std::dynamic_pointer_cast<INaxOracleDBServices>(window->GetDBServices())->GetSessionID();
    };
    EXPECT_NE(sessionId(slow), sessionId(quick));
    StartSlowSearch(*slow);
    // The quick search ends while the slow one still runs on its own session.
    SearchIds(*quick, {"2", "3"});
    EXPECT_EQ(quick->ResultDataSet()->RecordCount(), 2);
    EXPECT_TRUE(slow->IsSearching());
    slow->TerminateSearch();
    ASSERT_TRUE(WaitForSearch(*slow));
}

// The server ends the sessions (as when it stops and starts again) under two search windows,
// one of whose viewers shows an object with a change not saved. The next search recovers
// every session at once and runs: the user is told once that the connection is back and
// that the object's changes are lost, and the viewer reads its object again. The windows
// search with the roles they had, and a window opened after searches without a word.
TEST_F(SearchWindowTest, AfterALostConnectionTheNextActionReconnectsEverySessionOnce)
{
    // Roles enabled on the main session must be enabled again after a reconnect.
    const QString enableRoles = QStringLiteral("begin nax_metadata.nax_role_admin.enable_roles_for_meta_appl; end;");
    const QString rolesSql = QStringLiteral("select nax_metadata.nax_role_admin.get_enabled_roles from dual");
    Exec(*session, enableRoles);
    // After a lost connection is recovered, the handler runs the role statement on the main
    // session.
    NaxReconnectWhenLost(session, [enableRoles](TOracleSession& main) { Exec(main, enableRoles); });
    // The handler is cleared when the test ends, so later tests run without it.
    const auto noHandler = qScopeGuard([] { session->SetOnConnectionLost({}); });
    TfrmObjektRedigering* window = Open();
    TfrmObjektRedigering* editing = Open();
    SearchIds(*window, {"4"});
    SearchIds(*editing, {"7"});
    RecordingViewer& viewer = Viewer(*editing);
    // A double click makes the viewer show object 7.
    Q_EMIT editing->grid1->View()->doubleClicked(editing->grid1->View()->currentIndex());
    ASSERT_EQ(viewer.GetCurrentID(), QStringLiteral("7"));
    // The row is shown once more after its change, before it is changed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editing->ChangeNodeTimer->isActive(); }, NaxTest::kHungAfterMs));
    TOracleSession* windowSession = window->ResultDataSet()->Session();
    TOracleSession* editingSession = editing->ResultDataSet()->Session();
    // A no-op update opens a transaction on the editing window's session: the object's unsaved
    // change.
    Exec(*editingSession, QStringLiteral("update nax_etno_gjenstand_o.gjenstand set antall = antall where gjenstandid = 7"));
    // The roles the window's session had, to compare after reconnecting.
    const QString roles = Select(*windowSession, rolesSql);
    ASSERT_FALSE(roles.isEmpty());
    // Ends the main session and both windows' sessions on the server at once.
    const auto result = Server(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid IN (%1, %2, %3)")
                                   .arg(session->SessionId())
                                   .arg(windowSession->SessionId())
                                   .arg(editingSession->SessionId()));
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    viewer.loaded.clear();
    messages.texts.clear();

    SearchIds(*window, {"1"});
    // Lets queued messages and reloads arrive before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(ResultIds(*window), QStringList{"1"});
    // One message for all sessions, naming the lost change to object 7.
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Forbindelsen til databasen ble brutt, og er gjenopprettet.\n\n"
                                                         "Endringene i objekt 7 var ikke lagret og er tapt. Objektet er "
                                                         "lest inn på nytt.")});
    // The viewer reloaded its object once.
    EXPECT_EQ(viewer.loaded, QStringList{"7"});
    EXPECT_FALSE(editingSession->InTransaction());
    // The window's recovered session has the same roles as before.
    EXPECT_EQ(Select(*windowSession, rolesSql), roles);
    messages.texts.clear();
    // Searches after the recovery, including in a new window, give no message.
    SearchIds(*editing, {"4"});
    EXPECT_EQ(ResultIds(*editing), QStringList{"4"});
    TfrmObjektRedigering* another = Open();
    SearchIds(*another, {"4"});
    EXPECT_EQ(ResultIds(*another), QStringList{"4"});
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
}

// Work written and not committed goes with a lost connection, and the user is told it is lost.
TEST_F(SearchWindowTest, WorkNotSavedWhenTheConnectionWasLostIsToldAsLost)
{
    TfrmObjektRedigering* window = Open();
    TOracleSession* windowSession = window->ResultDataSet()->Session();
    // The update leaves work uncommitted on the window's session.
    Exec(*windowSession, QStringLiteral("update nax_etno_gjenstand_o.gjenstand set antall = antall where gjenstandid = 4"));
    ASSERT_TRUE(windowSession->InTransaction());
    const int backend = windowSession->SessionId();
    ASSERT_TRUE(Server(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(backend)).error.isEmpty());
    // The first statement after the termination fails and recovers the session there and then.
    EXPECT_ANY_THROW(Exec(*windowSession, QStringLiteral("update nax_etno_gjenstand_o.gjenstand set antall = antall where gjenstandid = 4")));
    EXPECT_NE(windowSession->SessionId(), backend) << "recovered at the first sign";
    SearchIds(*window, {"4"});
    // The next search tells, once, that the work is lost.
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_THAT(messages.texts.first().toStdString(), ::testing::HasSubstr("er tapt"));
    EXPECT_EQ(ResultIds(*window), QStringList{"4"});
    EXPECT_FALSE(windowSession->InTransaction());
}

TEST_F(SearchWindowTest, ClosingDuringASearchStopsItAtOnce)
{
    QPointer<TfrmObjektRedigering> window = Open();
    // Read before closing, for the server-side check below.
    const qint64 sessionId = std::dynamic_pointer_cast<INaxOracleDBServices>(window->GetDBServices())->GetSessionID();
    StartSlowSearch(*window);
    QElapsedTimer closing;
    closing.start();
    // Closing is allowed during a search and stops it before close returns.
    EXPECT_TRUE(window->close());
    EXPECT_LT(closing.elapsed(), kStoppedMs);
    EXPECT_FALSE(window->IsSearching()) << "the search is over when the window has closed, not when it is freed";
    // No statement is active on that backend any longer.
    EXPECT_EQ(ServerValue(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1 AND state = 'active'")
                              .arg(sessionId)),
              QStringLiteral("0"))
        << "the statement is stopped, not left to run";
    // Runs deferred deletes, so the closed window is freed and the QPointer is null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// A window opened on another window's services shares its session; closing it leaves the
// other window's search running.
TEST_F(SearchWindowTest, ClosingAWindowLeavesTheSearchOfAnotherOnTheSameSession)
{
    TfrmObjektRedigering* searching = Open();
    // Passing the searching window's DB services makes the new window share its session.
    auto arguments = std::make_shared<TNaxBrowseTableArguments>(
        metaController->GetMetaData()->FindTableByID(kObjects), searching->GetDBServices());
    QPointer<TfrmObjektRedigering> sharing = TfrmObjektRedigering::BrowseTable(*metaController, arguments);
    windows << sharing;
    StartSlowSearch(*searching);
    EXPECT_FALSE(sharing->IsSearching());
    EXPECT_TRUE(sharing->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(sharing.isNull());
    // Closing the sharing window leaves the shared session's search running.
    EXPECT_TRUE(searching->IsSearching()) << "the other window's search goes on";
    searching->TerminateSearch();
    ASSERT_TRUE(WaitForSearch(*searching));
}

// Stored layouts that cannot be read, made the table's defaults, are reported and the window
// opens all the same: one nested past every limit, one with more fields than any reader takes.
TEST_F(SearchWindowTest, ATableWhoseDefaultLayoutsAreDamagedOpensWithAMessageForEach)
{
    // 10000 nested groups, past the depth limit of 200 that the message names.
    const QString deep = "<SearchTreeLayout><DataModel><Node ID=\"1\" TableID=\"1\"/></DataModel><CustomSearchLayout>"
                         + QString("<Group>").repeated(10000) + QString("</Group>").repeated(10000)
                         + "</CustomSearchLayout></SearchTreeLayout>";
    // 20000 fields, past the 10000 elements that the message names.
    const QString wide = "<Layout><Node ID=\"1\" TableID=\"1\"/><Fields>"
                         + QString("<Field ID=\"1\" Node=\"1\"/>").repeated(20000) + "</Fields></Layout>";
    // RETURNING gives the new row's id as the first value of the first row.
    const QString searchLayout = Server(QStringLiteral("INSERT INTO nax_metadata.skjema__soeke_oppsett (navn, type_id, "
                                                       "soeke_oppsett_innhold) VALUES ('Skadet', %1, '%2') "
                                                       "RETURNING soeke_oppsett_id").arg(kObjects).arg(deep))
                                     .rows.value(0).value(0);
    const QString resultLayout = Server(QStringLiteral("INSERT INTO nax_metadata.skjema__felt_oppsett (navn, tabell_id, "
                                                       "felt_oppsett_innhold) VALUES ('Skadet', %1, '%2') "
                                                       "RETURNING felt_oppsett_id").arg(kObjects).arg(wide))
                                     .rows.value(0).value(0);
    TNaxMetaData_Table* table = metaController->GetMetaData()->FindTableByID(kObjects);
    const int searchDefault = table->GetDefaultSearchSetupID();
    const int resultDefault = table->GetDefaultFieldLayoutID();
    // The damaged layouts become the table's defaults only for opening the window.
    table->SetDefaultSearchSetupID(searchLayout.toInt());
    table->SetDefaultFieldLayoutID(resultLayout.toInt());

    TfrmObjektRedigering* window = Open();
    // The defaults and rows are restored before any assertion, so a failure below leaves no
    // damaged default behind.
    table->SetDefaultSearchSetupID(searchDefault);
    table->SetDefaultFieldLayoutID(resultDefault);
    Server(QStringLiteral("DELETE FROM nax_metadata.skjema__soeke_oppsett WHERE soeke_oppsett_id = %1").arg(searchLayout));
    Server(QStringLiteral("DELETE FROM nax_metadata.skjema__felt_oppsett WHERE felt_oppsett_id = %1").arg(resultLayout));
    ASSERT_TRUE(window);
    EXPECT_THAT(messages.texts.join("\n").toStdString(), ::testing::HasSubstr("XML layout har flere enn 10000 elementer."));
    EXPECT_THAT(messages.texts.join("\n").toStdString(),
                ::testing::HasSubstr("XML SearchTreeLayout er nøstet dypere enn 200 nivåer."));
    // The window opened despite both errors and still searches.
    SearchIds(*window, {"1"});
    EXPECT_EQ(ResultIds(*window), QStringList{"1"});
}

TEST_F(SearchWindowTest, ATableWithoutAViewerShowsTheGridAloneAndSaysSo)
{
    // The factory gives this table no viewer.
    TfrmObjektRedigering* window = Open(kNoViewerNoText);
    EXPECT_EQ(window->GetViewer(), nullptr);
    // Only the search page is left, plus the Info page when there is one.
    EXPECT_EQ(window->PageControl2->count(), 1 + (window->tshInfo ? 1 : 0));
    EXPECT_FALSE(window->lblNoViewer->isHidden());
    // View mode cannot be chosen without a viewer.
    EXPECT_FALSE(window->acVisningsmodus->isEnabled());
}

TEST_F(SearchWindowTest, SearchingForNoIdsGivesAnEmptyResult)
{
    TfrmObjektRedigering* window = Open();
    // An empty id list still opens the result, with no rows and no message.
    SearchIds(*window, {});
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(window->ResultDataSet()->Active());
    EXPECT_EQ(window->ResultDataSet()->RecordCount(), 0);
}

TEST_F(SearchWindowTest, BrowseObjectsSearchesThemAndShowsTheFirst)
{
    TfrmObjektRedigering* window = Open();
    // The ids are given out of order; the result comes by primary key.
    window->GetBrowser()->BrowseObjects({"12", "10", "11"});
    ASSERT_TRUE(WaitForSearch(*window));
    QStringList ids = ResultIds(*window);
    EXPECT_EQ(ids, QStringList({"10", "11", "12"})) << "in the order of the primary key";
    // The viewer shows the first row's object, with its key as plain digits.
    EXPECT_EQ(Viewer(*window).loaded.last(), QStringLiteral("10")) << "a numeric key arrives as its digits";
    EXPECT_EQ(window->PageControl2->currentWidget(), window->GetViewer()->GetControl());
}

// Keys that are text (a hyphen and leading zeros, a blank, a quote) reach the viewer as they
// stand, whichever way the user comes to the row; rows of the same object are told apart by
// their text.
TEST_F(SearchWindowTest, TextKeysReachTheViewerUnchangedOnEveryPath)
{
    // Keys that could be altered on their way: a hyphen and zeros, a blank, an apostrophe.
    const QStringList keys = {"Ab-007", "to ord", "O'Hara"};
    TfrmObjektRedigering* window = Open(kCommentTags);
    SearchIds(*window, keys);
    ASSERT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();
    const QStringList found = ResultIds(*window);
    // Compared as sets, since the result's order is not fixed here.
    ASSERT_EQ(QSet<QString>(found.cbegin(), found.cend()), QSet<QString>(keys.cbegin(), keys.cend()));
    RecordingViewer& viewer = Viewer(*window);
    // value() gives a default for an empty list instead of failing.
    const auto lastShown = [&] { return viewer.loaded.value(viewer.loaded.size() - 1); };
    TOracleDataSet& result = *window->ResultDataSet();

    result.MoveToRow(int(found.indexOf("to ord")));
    // The focus path: the row change waits for the timer, fired here by hand.
    Tick(*window->ChangeNodeTimer);
    EXPECT_EQ(lastShown(), "to ord") << "the focused row";

    result.MoveToRow(int(found.indexOf("O'Hara")));
    Q_EMIT window->grid1->View()->doubleClicked(window->grid1->View()->currentIndex());
    EXPECT_EQ(lastShown(), "O'Hara") << "a double click";

    // The browser's own ViewObject path, with the key as text.
    std::dynamic_pointer_cast<INAXObjectViewerBrowser_WithViewObjectMethod>(window->GetBrowser())
        ->ViewObject("Ab-007", nullptr);
    EXPECT_EQ(lastShown(), "Ab-007") << "the browser's ViewObject";

    // A second row of the middle object, put in after its first: Next passes over it.
    result.MoveToRow(1);
    // Position 1 puts the inserted row after the current row 1, giving found[0], found[1],
    // found[1], found[2].
    auto inserts = std::dynamic_pointer_cast<INaxObjectViewerBrowser_WithInserts>(window->GetBrowser());
    inserts->BeginInserts();
    inserts->AddInsert(found[1], QString());
    inserts->EndInserts(false, 1, {});
    ASSERT_EQ(ResultIds(*window), QStringList({found[0], found[1], found[1], found[2]}));
    result.MoveToRow(0);
    INAXObjectViewerBrowser& browser = *window->GetBrowser();
    // From row 0, Next goes to found[1] and then to found[2], passing the second found[1] row;
    // Previous comes back the same way, one load per step.
    for (const auto& [move, shown] :
         {std::pair{+1, found[1]}, std::pair{+1, found[2]}, std::pair{-1, found[1]}, std::pair{-1, found[0]}}) {
        const qsizetype before = viewer.loaded.size();
        ASSERT_TRUE(move > 0 ? browser.Next(true) : browser.Previous(true));
        EXPECT_FALSE(window->ChangeNodeTimer->isActive()) << "shown at once, and not again after the wait";
        EXPECT_EQ(viewer.loaded.size(), before + 1);
        EXPECT_EQ(lastShown(), shown) << (move > 0 ? "Next to " : "Previous to ") << shown.toStdString();
    }
    // Back on the first row after the walk.
    EXPECT_EQ(result.CurrentRow(), 0);

    // A drag of the selected rows carries their keys to another window of the table.
    window->grid1->View()->clearSelection();
    // Rows 0 and 3 are found[0] and found[2].
    for (const int row : {0, 3})
        window->grid1->View()->selectionModel()->select(window->grid1->Model()->DataRowAt(row),
                                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Selection kind 0 iterates the selected rows.
    const auto selected =
        std::dynamic_pointer_cast<INaxTableObjectIteratorProvider>(window->GetBrowser())->GetTableObjectIterator(0);
    const auto drag = std::make_unique<TNaxTableObjectsDragObject>(window->grid1, window->GetMetaTable());
    for (bool more = selected->First(); more; more = selected->Next())
        drag->GetObjectIDs() << selected->GetObjectID();
    // The drag is dropped back onto its own grid, which hands back the same drag object.
    auto* dropped = dynamic_cast<TNaxTableObjectsDragObject*>(Dropped(*drag));
    ASSERT_EQ(dropped, drag.get());
    TNaxTableObjectIterator_DragObjectWrapper carried(dropped);
    QStringList droppedIds;
    for (bool more = carried.First(); more; more = carried.Next())
        droppedIds << carried.GetObjectID();
    EXPECT_EQ(droppedIds, QStringList({found[0], found[2]}));

    TfrmObjektRedigering* target = Open(kCommentTags);
    // The target window searches the carried ids and shows the first.
    target->GetBrowser()->BrowseObjects(droppedIds);
    ASSERT_TRUE(WaitForSearch(*target));
    EXPECT_EQ(ResultIds(*target), droppedIds);
    EXPECT_EQ(Viewer(*target).loaded, QStringList{found[0]}) << "the first of the dropped objects";
}

// Rows put into the result by the browser, as a viewer that makes new objects does.
class ResultInsertTest : public SearchWindowTest {
protected:
    // Each test starts with objects 1, 2 and 3 found.
    void SetUp() override
    {
        window = Open();
        SearchIds(*window, {"1", "2", "3"});
        inserts = std::dynamic_pointer_cast<INaxObjectViewerBrowser_WithInserts>(window->GetBrowser());
        ASSERT_TRUE(inserts);
    }
    // The rowid of the object, read as superuser.
    static QString RowIdOf(const QString& id)
    {
        return ServerValue(QStringLiteral("SELECT rowid FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = %1").arg(id));
    }
    // Begins a batch and adds the ids with their rowids; the caller ends it with EndInserts.
    void AddInserts(const QStringList& ids)
    {
        inserts->BeginInserts();
        for (const QString& id : ids)
            inserts->AddInsert(id, RowIdOf(id));
    }

    TfrmObjektRedigering* window = nullptr;
    std::shared_ptr<INaxObjectViewerBrowser_WithInserts> inserts;
};

// The cases: forward reverses the inserted ids; position 0 inserts before the current row, 1 after
// it, and 2 replaces it and hands its id to the delete handler. From row 1 ("2") with position 2
// the result is 1, 21, 22, 23, 3.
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
        // A new search before each case resets the result.
        SearchIds(*window, {"1", "2", "3"});
        window->ResultDataSet()->MoveToRow(c.currentRow);
        const QString current = CurrentKey(*window);
        QStringList deleted;
        AddInserts({"21", "22", "23"});
        inserts->EndInserts(c.forward, c.position, [&](const QString& id) { deleted << id; });
        EXPECT_EQ(ResultIds(*window), c.result) << c.forward << " " << c.position << " from row " << c.currentRow;
        // Only a replacement reports the current object as deleted.
        EXPECT_EQ(deleted, c.position == 2 ? QStringList{current} : QStringList());
        if (c.position != 2) {
            EXPECT_EQ(CurrentKey(*window), current) << "the current row is the one it was";
        }
        const int inserted = int(ResultIds(*window).indexOf(QStringLiteral("22")));
        // The inserted row's museum number matches the database's.
        EXPECT_EQ(window->ResultDataSet()->RowText(inserted, *window->ResultDataSet()->FieldByName(QStringLiteral("MUSEUMSNR"))),
                  ServerValue(QStringLiteral("SELECT museumsnr FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = 22")))
            << "inserted rows are read from the database";
    }
    // Nothing was deleted on the server: all six objects still exist.
    EXPECT_EQ(ServerValue(QStringLiteral("SELECT count(*) FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid IN "
                                         "(1, 2, 3, 21, 22, 23)")),
              QStringLiteral("6"));
}

// A row put in without a row id keeps the one it was read with, so that it can be written.
TEST_F(ResultInsertTest, ARowPutInWithoutARowIdKeepsTheOneItWasReadWith)
{
    inserts->BeginInserts();
    // An empty row id leaves the row with the one it was read with.
    inserts->AddInsert(QStringLiteral("22"), QString());
    inserts->EndInserts(true, 0, {});
    TOracleDataSet& result = *window->ResultDataSet();
    result.MoveToRow(int(ResultIds(*window).indexOf(QStringLiteral("22"))));
    EXPECT_EQ(result.RowId(), RowIdOf(QStringLiteral("22")));
}

TEST_F(ResultInsertTest, AReplacingInsertNeedsAHandlerAndACurrentObject)
{
    AddInserts({"21"});
    // A replacement needs a delete handler.
    EXPECT_THROW(inserts->EndInserts(false, 2, {}), Exception);
    AddInserts({"21"});
    // Even with a handler, the current row has no id right after a search, so the replacement
    // throws.
    EXPECT_THROW(inserts->EndInserts(false, 2, [](const QString&) {}), Exception)
        << "right after a search the current row has no id yet";
    // Both refused batches left the three rows as they were.
    EXPECT_EQ(window->ResultDataSet()->RecordCount(), 3);
}

TEST_F(ResultInsertTest, RemovingARowNeverDeletesTheObject)
{
    window->ResultDataSet()->MoveToRow(1);
    // Removes the current row from the result only.
    std::dynamic_pointer_cast<INaxObjectViewerBrowser_WithRemoveObject>(window->GetBrowser())->RemoveCurrentObject();
    EXPECT_EQ(ResultIds(*window), QStringList({"1", "3"}));
    EXPECT_EQ(ServerValue(QStringLiteral("SELECT count(*) FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = 2")),
              QStringLiteral("1"));
}

TEST_F(ResultInsertTest, AnEditThroughTheResultRefusesARowAnotherUserChanged)
{
    TOracleDataSet* result = window->ResultDataSet();
    result->MoveToRow(0);
    const QString changed = QStringLiteral("museumsnr = museumsnr || '-endret' WHERE gjenstandid = 1");
    // Another login changes object 1, so the row read earlier is out of date.
    ASSERT_EQ(NaxTest::Connection(database().as(NaxTest::kAdministrator))
                  .execute("UPDATE nax_etno_gjenstand_o.gjenstand SET " + changed)
                  .error,
              QString());
    // Editing the stale row throws with the text that names the user who changed it, and the
    // dataset stays browsing.
    EXPECT_THAT([&] { result->Edit(); },
                ::testing::ThrowsMessage<Exception>(
                    ::testing::HasSubstr(OracleText(TOracleTextRole::RecordChangedBy).arg("NAXADMIN").toStdString())));
    EXPECT_EQ(result->State(), dsBrowse);
    // left(x, -7) drops the seven characters of "-endret" that the change added.
    Server("UPDATE nax_etno_gjenstand_o.gjenstand SET museumsnr = left(museumsnr, -7) WHERE gjenstandid = 1");
}

TEST_F(ResultInsertTest, NextAndPreviousSkipRowsOfTheSameObject)
{
    // The result a, b, b, c: the second row of b as a join gives it.
    window->ResultDataSet()->MoveToRow(1);
    AddInserts({"2"});
    // Position 1 after current row 1 ("2") gives 1, 2, 2, 3.
    inserts->EndInserts(false, 1, [](const QString&) {});
    ASSERT_EQ(ResultIds(*window), QStringList({"1", "2", "2", "3"}));
    INAXObjectViewerBrowser& browser = *window->GetBrowser();

    for (const bool grouping : {false, true}) {
        window->SetGroupMode(grouping);
        window->ResultDataSet()->MoveToRow(1);
        // With skipping, Next from the first "2" passes its twin and lands on "3".
        EXPECT_TRUE(browser.Next(true));
        EXPECT_EQ(CurrentKey(*window), QStringLiteral("3")) << "grouping " << grouping;
        EXPECT_FALSE(browser.Next(true)) << "at the end";
        EXPECT_TRUE(browser.Previous(true));
        EXPECT_EQ(CurrentKey(*window), QStringLiteral("2"));
        EXPECT_TRUE(browser.Previous(true));
        EXPECT_EQ(CurrentKey(*window), QStringLiteral("1"));
        // Without skipping, two Next steps from row 0 reach the second "2" at row 2.
        EXPECT_TRUE(browser.Next(false));
        EXPECT_TRUE(browser.Next(false));
        EXPECT_EQ(window->ResultDataSet()->CurrentRow(), 2) << "without skipping, the second row of the same object";
    }
}

TEST_F(ResultInsertTest, NextInGroupingModeWalksIntoTheNextGroup)
{
    window->SetGroupMode(true);
    // Grouping by the first column makes group rows appear among the data rows.
    window->grid1->GroupByColumn(0);
    window->grid1->ExpandAll();
    // The data rows in the order the grid shows them; group rows are excluded.
    const std::vector<int> order = window->grid1->DataSetRowsInDisplayOrder();
    ASSERT_EQ(order.size(), 3u);
    window->ResultDataSet()->MoveToRow(order[0]);
    INAXObjectViewerBrowser& browser = *window->GetBrowser();
    EXPECT_TRUE(browser.Next(false));
    EXPECT_EQ(window->ResultDataSet()->CurrentRow(), order[1]);
    EXPECT_TRUE(browser.Previous(false));
    EXPECT_EQ(window->ResultDataSet()->CurrentRow(), order[0]) << "never on a group row";
}

// Sorted by a number column, with or without grouping, "Neste" and "Forrige" go to the row
// the user sees next, and the grid shows it, not to the next row of the search's order.
TEST_F(ResultInsertTest, NextAndPreviousWalkTheOrderTheGridShows)
{
    SearchIds(*window, {"3", "1", "2"});
    TNaxResultGrid& grid = *window->grid1;
    // Descending by key, the grid shows 3, 2, 1 whatever order the search gave.
    grid.SetSortKeys({{window->GetKeyField()->FieldName(), Qt::DescendingOrder}});
    INAXObjectViewerBrowser& browser = *window->GetBrowser();
    // True when the grid's current cell is on the dataset's current row.
    const auto focused = [&] {
        return grid.Model()->DataSetRow(grid.View()->currentIndex()) == window->ResultDataSet()->CurrentRow();
    };
    for (const bool grouping : {false, true}) {
        window->SetGroupMode(grouping);
        window->ResultDataSet()->MoveToRow(int(ResultIds(*window).indexOf(QStringLiteral("3"))));
        QStringList walked{CurrentKey(*window)};
        // Next walks 3, 2, 1, and Previous walks back 2, 3, as the grid shows them.
        while (browser.Next(false)) {
            walked << CurrentKey(*window);
            EXPECT_TRUE(focused()) << "grouping " << grouping;
        }
        while (browser.Previous(false))
            walked << CurrentKey(*window);
        EXPECT_EQ(walked, QStringList({"3", "2", "1", "2", "3"})) << "grouping " << grouping;
    }
}

// "Avbryt" on the save question keeps the viewer's object, and with it the focus on its row,
// whether "Neste" or a click asked to leave it: after an undo "Neste" goes to the row after
// it, where it went before the question, instead of passing over that row.
TEST_F(ResultInsertTest, ACancelledSaveQuestionKeepsTheFocusOnTheObjectShown)
{
    RecordingViewer& viewer = Viewer(*window);
    TOracleSession& viewerSession =
        *std::dynamic_pointer_cast<INaxOracleDOADBServices>(viewer.GetDBServices())->GetSession();
    INAXObjectViewerBrowser& browser = *window->GetBrowser();
    int questions = 0;
    // Every dialog is answered with Button2, which the comment calls "Avbryt".
    const TNaxDialogHook previous = SetNaxDialogHook([&](QDialog& dialog) {
        ++questions;
        dialog.findChild<QPushButton*>(QStringLiteral("Button2"))->click();
    });
    // The hook in place before is restored when the test ends.
    const auto restoreHook = qScopeGuard([&] { SetNaxDialogHook(previous); });
    enum class Leave { Next, NextSorted, Click };
    for (const Leave leave : {Leave::Next, Leave::NextSorted, Leave::Click}) {
        SCOPED_TRACE(int(leave));
        // With the descending sort the shown object is 3, without it 1; in both orders the next
        // row is 2.
        window->grid1->SetSortKeys(leave == Leave::NextSorted
                                       ? QList<TOracleSortKey>{{window->GetKeyField()->FieldName(), Qt::DescendingOrder}}
                                       : QList<TOracleSortKey>{});
        const QString shown = leave == Leave::NextSorted ? QStringLiteral("3") : QStringLiteral("1");
        const QString following = QStringLiteral("2");
        window->ResultDataSet()->MoveToRow(int(ResultIds(*window).indexOf(shown)));
        window->ShowFocusedObject();
        ASSERT_EQ(viewer.GetCurrentID(), shown);
        // A no-op update on the viewer's session gives it an unsaved change, so leaving the object
        // asks.
        Exec(viewerSession, QStringLiteral("UPDATE nax_etno_gjenstand_o.gjenstand SET museumsnr = museumsnr "
                                           "WHERE gjenstandid = %1").arg(shown));
        const int askedBefore = questions;
        if (leave == Leave::Click) {
            window->grid1->View()->setCurrentIndex(
                window->grid1->Model()->IndexOfDataSetRow(int(ResultIds(*window).indexOf(following)), 0));
            // The click moves the grid's current index, and the timer's tick tries to leave the
            // object.
            Tick(*window->ChangeNodeTimer);
        } else {
            // With the question cancelled, Next aborts.
            EXPECT_THROW(browser.Next(false), EAbort);
        }
        EXPECT_EQ(questions, askedBefore + 1);
        EXPECT_EQ(viewer.GetCurrentID(), shown) << "the viewer keeps its object";
        EXPECT_EQ(CurrentKey(*window), shown) << "and the focus its row";
        EXPECT_EQ(window->grid1->Model()->DataSetRow(window->grid1->View()->currentIndex()),
                  window->ResultDataSet()->CurrentRow());
        EXPECT_FALSE(window->ChangeNodeTimer->isActive()) << "the row it stays on is not asked about again";

        // After the undo, Next goes to row 2 without asking again.
        viewer.RollbackChanges();
        ASSERT_TRUE(browser.Next(false));
        EXPECT_EQ(viewer.GetCurrentID(), following);
        EXPECT_EQ(CurrentKey(*window), following);
        EXPECT_EQ(questions, askedBefore + 1);
    }
}

TEST_F(SearchWindowTest, TheBrowserRefusesWhatNeedsASearchFirst)
{
    TfrmObjektRedigering* window = Open();
    auto browser = std::dynamic_pointer_cast<TNaxObjectViewerBrowser>(window->GetBrowser());
    // Walking needs a search first; the browser throws with this text.
    EXPECT_THAT([&] { browser->Next(false); },
                ::testing::ThrowsMessage<Exception>(::testing::StrEq("Ikke mulig å bla til neste fordi søk ikke er utført.")));
    // Asking for all rows before a search throws.
    EXPECT_THAT([&] { browser->GetTableObjectIterator(1); },
                ::testing::ThrowsMessage<Exception>(::testing::StrEq("Du må først utføre et søk")));
    EXPECT_THROW(browser->EndInserts(false, 0, {}), Exception);
    // In view mode 0 the viewer is behind the search page and so not visible.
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
    // The Info page's content is created only when the page is first shown.
    EXPECT_EQ(window->tshInfo->findChild<TfraApplicationInfo*>(), nullptr) << "nothing fetched before it is shown";
    window->PageControl2->setCurrentWidget(window->tshInfo);
    TfraApplicationInfo* info = window->tshInfo->findChild<TfraApplicationInfo*>();
    ASSERT_NE(info, nullptr);
    window->ActivateSearchPage();
    window->PageControl2->setCurrentWidget(window->tshInfo);
    // Showing the page again adds no second frame.
    EXPECT_EQ(window->tshInfo->findChildren<TfraApplicationInfo*>().size(), 1);

    // Back from view mode 1 the viewer's page stands after the "Info" page, and is still
    // the one that F6 shows.
    window->ActivateSearchPage();
    // A round trip through mode 1 places the viewer's page after the Info page.
    window->SetVisningsmodus(1);
    window->SetVisningsmodus(0);
    ASSERT_GT(window->PageControl2->indexOf(window->GetViewer()->GetControl()), window->PageControl2->indexOf(window->tshInfo));
    window->acSwitchViews->trigger();
    EXPECT_EQ(window->PageControl2->currentWidget(), window->GetViewer()->GetControl());
    window->ActivateSearchPage();
    // The Info page does not consult the viewer, so a refusing viewer cannot block it.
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
    // The objects' two reports: two marked entries, a separator and two for all rows, 5 actions in
    // all.
    QMenu* objects = reportsMenu(*Open());
    ASSERT_TRUE(objects);
    EXPECT_TRUE(objects->menuAction()->isVisible());
    // The demo's two reports of the objects, for the marked rows and for all.
    ASSERT_EQ(objects->actions().size(), 5);
    EXPECT_TRUE(objects->actions()[2]->isSeparator());
    // A table without reports has a hidden, empty menu.
    QMenu* none = reportsMenu(*Open(kNoViewerNoText));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->menuAction()->isVisible());
    EXPECT_TRUE(none->actions().isEmpty());
}

TEST_F(SearchWindowTest, RedigerSoekeoppsettOpensTheLayoutEditorOfTheWindowsTable)
{
    TfrmObjektRedigering* window = Open();
    auto* action = window->findChild<QAction*>(QStringLiteral("acEditSearchTreeLayouts"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), "Rediger søkeoppsett");
    action->trigger();
    QPointer<TfrmSearchTreeLayoutEditor> editor;
    // The editor is found among the top-level widgets after the trigger.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<TfrmSearchTreeLayoutEditor*>(widget))
            editor = found;
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowTitle(), "Søketrelayout - " + metaController->GetMetaData()->FindTableByID(kObjects)->GetDisplayName());
    editor->close();
    // Runs deferred deletes, so a window freed on closing is gone and the QPointer is null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(editor) << "freed when closed";
}
