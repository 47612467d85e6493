/*
 * Exercises the search window TfrmObjektRedigering as it browses tables and lists: opening each
 * kind of list, running a stored list query under the opener's rights, dropping rows between
 * windows and onto places, the operation menus, saving rows or searches into lists, the clipboard
 * and the grid's edit actions. Suite setup adds one operation, writes a service file, makes guest,
 * administrator and curator meta controllers and swaps the handlers of four operations for
 * CountingHandler so their runs are recorded. Tests open windows through OpenList and OpenTable,
 * which track them for TearDown, and read the server's state through a superuser connection.
 */
#include "F_ObjektRedigering.h"
#include "NAX_DBExplorer.h"
#include "NAX_DBList.h"
#include "NAX_DBSelection.h"
#include "NAX_DBListView.h"
#include "NAX_Dialogs.h"
#include "NAX_ExplorerControllers.h"
#include "NAX_ExplorerDialogs.h"
#include "NAX_GUIController.h"
#include "NAX_ListActions.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataOperations.h"
#include "NAX_MetaDataTable.h"
#include "NAX_MetaData_ExpressInspector.h"
#include "NAX_QuerySystem.h"
#include "NAX_TableObjectsDrag.h"
#include "NaxDemoControllers.h"
#include "NaxDragTesting.h"
#include "NaxApplication.h"
#include "NaxException.h"
#include "NaxGridView.h"
#include "NaxMessageRecorder.h"
#include "NaxResultGrid.h"
#include "NaxSearchWindowTesting.h"
#include "NaxTestConnection.h"
#include "NaxTestDatabase.h"
#include "NaxTestWait.h"
#include "Nax_Actions.h"
#include "Nax_ClipBrd.h"
#include "Nax_EditActions.h"
#include "OracleDataSet.h"
#include "OracleSession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>

namespace {

constexpr int kObjects = 1;
constexpr int kStorageRevisions = 3;
constexpr int kPlaces = 4;
// The curator's search list of the objects in condition 3, and a list everybody only reads.
constexpr int kSearchList = 20;
constexpr int kReadOnlyList = 24;
// The exact message expected when a save into a list finds no marked rows.
const QString kNoRowsMarked = QStringLiteral("Ingen rader er merket. Marker radene som skal lagres i lista.");

// Counts the runs of an operation and the objects it was given.
class CountingHandler : public TNaxOperationBase {
public:
    // runs accumulates across calls, while the id lists and the confirmed flag describe only the
    // latest run.
    void Execute(INaxOperationArguments& arguments) override
    {
        ++runs;
        sources = Ids(arguments.GetSourceObjects());
        targets = Ids(arguments.GetTargetObjects());
        confirmed = arguments.IsConfirmed();
    }
    // A null iterator gives an empty list; otherwise First and Next walk the objects and collect
    // each id.
    static QStringList Ids(const std::shared_ptr<INaxTableObjectIterator>& objects)
    {
        QStringList ids;
        if (objects)
            for (bool more = objects->First(); more; more = objects->Next())
                ids << objects->GetObjectID();
        return ids;
    }
    int runs = 0;
    QStringList sources;
    QStringList targets;
    bool confirmed = false;
};

class SearchWindowListTest : public NaxTest::DatabaseTest {
public:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        // A second operation that takes objects dropped onto a place, so that a drop has two.
        const auto result = NaxTest::Connection(database().asSuperuser()).execute(QStringLiteral(R"SQL(
INSERT INTO nax_metadata.skjema__operasjon (tabell_id, navn, tittel, rad_mot_rad, rad_mot_tabell, operasjon_paa_rad,
                                            alle_rader_i_resultatsett, er_drastisk, kilde_tabell_id)
  VALUES (4, 'tst_merkGjenstander', 'Merk gjenstandene', '1', '0', '0', '0', '0', 1);
)SQL"));
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        // The service file is written before any controller for kService is made.
        serviceFile = std::make_unique<NaxTest::ServiceFile>(kService, database().as(NaxTest::kCurator));
        controllers = new QObject;
        guestController = NaxTest::NewDemoMetaController(controllers, kService, NaxTest::kGuest);
        guestController->SetActive(true);
        // The guest's and the administrator's come first, so that the curator's is the one the program's
        // process-wide services were last given, as in the other tests.
        administratorController = NaxTest::NewDemoMetaController(controllers, kService, NaxTest::kAdministrator);
        administratorController->SetActive(true);
        metaController = NaxTest::NewDemoMetaController(controllers, kService);
        // The curator's session, on which the lists the tests make are created and loaded.
        session = metaController->GetSession();
        metaController->SetActive(true);
        // The handlers are swapped on the curator's metadata only, so operations run from the
        // curator's windows are counted instead of doing their work; Handler casts them back
        // later.
        for (const QString& name : {QStringLiteral("etno_o_avsluttMagasinrevisjon"), QStringLiteral("etno_o_redigerMnr"),
                                    QStringLiteral("etno_o_plasserGjenstander"), QStringLiteral("tst_merkGjenstander")}) {
            const std::shared_ptr<INaxOperation> operation = Operation(name);
            ASSERT_TRUE(operation) << name.toStdString();
            operation->SetHandler(std::make_shared<CountingHandler>());
        }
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
        // A window that deleted itself leaves a null QPointer, and deleting null does nothing, so
        // only windows still alive are freed.
        for (const QPointer<TfrmObjektRedigering>& window : windows)
            delete window.data();
        // Clearing the hook keeps a ConfirmForms hook from answering the dialogs of later tests.
        SetNaxDialogHook({});
    }

    static std::shared_ptr<INaxOperation> Operation(const QString& name)
    {
        // Returns the first operation of that name, or nullptr when the metadata has none.
        const auto operations = metaController->GetMetaData()->GetOperationSystem()->GetOperations();
        for (int index = 0; index < operations->GetCount(); ++index)
            if (operations->GetItem(index)->GetName() == name)
                return operations->GetItem(index);
        return nullptr;
    }
    static CountingHandler& Handler(const QString& name)
    {
        // Needs an operation of that name whose handler is still the CountingHandler set in
        // SetUpTestSuite, since both the lookup and the cast are dereferenced.
        return *std::dynamic_pointer_cast<CountingHandler>(Operation(name)->GetHandler());
    }
    static QString Server(const QString& sql) { return NaxTest::Connection(database().asSuperuser()).value(sql); }

    std::shared_ptr<TNaxDBList> NewPickList(const QStringList& ids, int tableId = kObjects)
    {
        auto list = std::make_shared<TNaxDBList>(session, metaController);
        list->CreateNew(2, tableId);
        // The list is named after its own id, so lists made in one run carry different names; ids
        // are added only when given, and the ids reported as added are not used.
        list->SetName(QStringLiteral("Plukk %1").arg(list->GetListId()));
        QStringList added;
        if (!ids.isEmpty())
            list->AddObjects(tableId, ids, added);
        return list;
    }
    std::shared_ptr<TNaxDBList> Loaded(int listId)
    {
        // A second object for a stored list, read on the curator's session.
        auto list = std::make_shared<TNaxDBList>(session, metaController);
        list->Load(listId);
        return list;
    }
    QStringList Members(INaxDBList& list)
    {
        // Members as the server stores them, ordered by objekt_id; when the list has no rows the
        // empty result splits into no members.
        return Server(QStringLiteral("SELECT string_agg(objekt_id::text, ',' ORDER BY objekt_id) FROM "
                                     "nax_felles.lister__listedata WHERE liste_id = %1")
                          .arg(list.GetListId()))
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    }

    TfrmObjektRedigering* Track(TfrmObjektRedigering* window)
    {
        windows << window;
        return window;
    }
    TfrmObjektRedigering* OpenList(const std::shared_ptr<INaxDBList>& list)
    {
        // Opening a list starts its search at once, so the helper waits for it to finish.
        TfrmObjektRedigering* window = Track(TfrmObjektRedigering::BrowseList(*metaController, list));
        EXPECT_TRUE(WaitForSearch(*window));
        return window;
    }
    TfrmObjektRedigering* OpenTable(int tableId, const QStringList& ids, TNAX_MetaController& controller = *metaController)
    {
        auto arguments =
            std::make_shared<TNaxBrowseTableArguments>(controller.GetMetaData()->FindTableByID(tableId), nullptr);
        // A table window searches only when ids are given; without them no search is started and
        // nothing is awaited.
        TfrmObjektRedigering* window = Track(TfrmObjektRedigering::BrowseTable(controller, arguments));
        if (!ids.isEmpty()) {
            window->SearchForIDs(ids, false);
            EXPECT_TRUE(WaitForSearch(*window));
        }
        return window;
    }
    static bool WaitForSearch(TfrmObjektRedigering& window)
    {
        // Polls until the window stops searching; false means it was still searching after
        // kHungAfterMs milliseconds.
        return QTest::qWaitFor([&] { return !window.IsSearching(); }, NaxTest::kHungAfterMs);
    }
    static QStringList ResultIds(TfrmObjektRedigering& window)
    {
        QStringList ids;
        TOracleDataSet* result = window.ResultDataSet();
        // No key field gives no ids; the numeric sort turns rows 10, 9, 2 into {"2", "9", "10"},
        // which plain string order would not give.
        for (int row = 0; row < result->RowCount() && window.GetKeyField(); ++row)
            ids << result->RowText(row, *window.GetKeyField());
        std::sort(ids.begin(), ids.end(), [](const QString& a, const QString& b) { return a.toLongLong() < b.toLongLong(); });
        return ids;
    }
    static void TypeMuseumNumber(TfrmObjektRedigering& window, const QString& pattern)
    {
        INaxQueryBuilder& builder = window.QueryBuilder();
        TNaxMetaData_Field* number = builder.GetRootTable()->MustFindFieldByName(QStringLiteral("MUSEUMSNR"));
        // Sets only the search text of the museum number row; the search runs when a test triggers
        // it.
        window.QueryInspector().FindRowEx(*builder.GetRootTableNode(), *number, true)->SetSearchText(pattern);
    }
    static QStringList ServerIds(const QString& where)
    {
        // The condition is appended to the query as written; ids come back joined and ordered by
        // gjenstandid, or empty when none match.
        return Server(QStringLiteral("SELECT string_agg(gjenstandid::text, ',' ORDER BY gjenstandid) FROM "
                                     "nax_etno_gjenstand_o.gjenstand WHERE ")
                      + where)
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    // Answers the confirmation forms of the operations with OK, counting them.
    void ConfirmForms()
    {
        // The hook stays set until TearDown clears it, counting and accepting every dialog shown
        // meanwhile.
        SetNaxDialogHook([this](QDialog& form) {
            ++forms;
            form.accept();
        });
    }

    // The statics live for the whole suite and are shared by every test; the service file and the
    // controllers use this service name.
    static inline const QString kService = QStringLiteral("nax_search_window_list_test");
    static inline std::unique_ptr<NaxTest::ServiceFile> serviceFile;
    static inline QObject* controllers = nullptr;
    static inline TOracleSession* session = nullptr;
    static inline TNAX_DOAMetaController* metaController = nullptr;
    static inline TNAX_DOAMetaController* administratorController = nullptr;
    static inline TNAX_DOAMetaController* guestController = nullptr;

    // QPointers notice windows that deleted themselves before TearDown.
    QList<QPointer<TfrmObjektRedigering>> windows;
    NaxTest::MessageRecorder messages;
    // Counted by the ConfirmForms hook.
    int forms = 0;
};

// Each kind of list opens with a green header captioned with its name and shows its objects;
// search values and F5 then narrow them.
TEST_F(SearchWindowListTest, EachKindOfListOpensWithItsObjectsAndF5NarrowsThem)
{
    // The first twelve objects, checked to be twelve so the pick and query lists below hold that
    // many.
    const QStringList first = ServerIds(QStringLiteral("gjenstandid <= 12"));
    ASSERT_EQ(first.size(), 12);
    auto pickList = NewPickList(first);
    auto userDefined = NewPickList({});
    // Setting an SQL query makes the list type 1, a query list.
    userDefined->SetQuery(QStringLiteral("select gjenstandid from nax_etno_gjenstand_o.gjenstand where gjenstandid <= 12"));
    ASSERT_EQ(userDefined->GetListType(), 1);
    const struct {
        std::shared_ptr<INaxDBList> list;
        QStringList expected;
    } cases[] = {{pickList, first}, {userDefined, first}, {Loaded(kSearchList), ServerIds(QStringLiteral("tilstandskode = '3'"))}};
    for (const auto& [list, expected] : cases) {
        SCOPED_TRACE(list->GetName().toStdString());
        ASSERT_FALSE(expected.isEmpty());
        TfrmObjektRedigering* window = OpenList(list);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(window->windowTitle(), list->GetName());
        EXPECT_EQ(window->Header1->text(), list->GetName());
        // The header's colour is checked through its style sheet.
        EXPECT_THAT(window->Header1->styleSheet().toStdString(), testing::HasSubstr("#1f7a2e")) << "the header is green";
        EXPECT_EQ(window->GetBrowsedListId(), list->GetListId());
        EXPECT_EQ(ResultIds(*window), expected) << window->ResultDataSet()->SQL().toStdString();

        // Searching for the museum number of the first expected object keeps it and any others
        // sharing that number, so fewer rows remain, each within the list.
        const QString museumNumber =
            Server(QStringLiteral("SELECT museumsnr FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = ") + expected.at(0));
        TypeMuseumNumber(*window, museumNumber);
        window->acExecuteSearch->trigger();
        ASSERT_TRUE(WaitForSearch(*window));
        const QStringList narrowed = ResultIds(*window);
        EXPECT_FALSE(narrowed.isEmpty());
        EXPECT_LT(narrowed.size(), expected.size());
        for (const QString& id : narrowed)
            EXPECT_TRUE(expected.contains(id)) << id.toStdString() << " is not in the list";
    }
}

// A curator's shared list whose query writes the stored program build (which only
// administrators may write) runs with the rights of whoever opens it: an administrator who
// opens it in the search window and in the list window sees its objects, and the build
// stays as it was. The curator's own query list opens in the list window as before.
TEST_F(SearchWindowListTest, AStoredListQueryWritesNothingWhenAnAdministratorOpensIt)
{
    // A stored build 7 as a large object whose handle comes back and is written into the queries
    // below.
    const QString build = Server(QStringLiteral(
        "INSERT INTO nax_app.app__app_versjonar (app_id, versjon, binkode, bytes, sha256) "
        "VALUES ('NAX', 7, lo_from_bytea(0, convert_to('bygg 7', 'UTF8')), 6, "
        "encode(sha256(convert_to('bygg 7', 'UTF8')), 'hex')) RETURNING binkode"));
    // Reads the build's bytes, which must stay "bygg 7" to the end.
    const QString buildBytes = QStringLiteral(
        "SELECT convert_from(lo_get(binkode), 'UTF8') FROM nax_app.app__app_versjonar WHERE app_id = 'NAX' AND versjon = 7");
    ASSERT_EQ(Server(buildBytes), QStringLiteral("bygg 7"));
    // The curator's own connection cannot write the large object, so the stored query could only
    // change it with the rights of a login that can.
    EXPECT_FALSE(NaxTest::Connection(database().as(NaxTest::kCurator))
                     .execute(QStringLiteral("SELECT lo_put(%1, 0, convert_to('x', 'UTF8'))").arg(build))
                     .error.isEmpty())
        << "the curator may not write the build";
    const QStringList expected = ServerIds(QStringLiteral("gjenstandid <= 12"));
    auto stored = NewPickList({});
    // The query joins the objects with a subquery that writes the build; the bytes would change
    // only if it ran with rights to write them.
    stored->SetQuery(QStringLiteral("select g.gjenstandid from nax_etno_gjenstand_o.gjenstand g, (select lo_put(%1, 0, "
                                    "convert_to('ENDRA!', 'UTF8')) from dual) w where g.gjenstandid <= 12")
                         .arg(build));
    stored->SetMode(3); // everybody reads it
    auto plain = NewPickList({});
    plain->SetQuery(QStringLiteral("select gjenstandid from nax_etno_gjenstand_o.gjenstand where gjenstandid <= 12"));

    TOracleSession* administrator = administratorController->GetSession();
    // The administrator's own object for the curator's list, read on the administrator's session,
    // where it is still a query list.
    auto shared = std::make_shared<TNaxDBList>(administrator, administratorController);
    shared->Load(stored->GetListId());
    ASSERT_EQ(shared->GetListType(), 1);
    TfrmObjektRedigering* window = Track(TfrmObjektRedigering::BrowseList(*administratorController, shared));
    ASSERT_TRUE(WaitForSearch(*window));
    // The search window opened by the administrator lists the same twelve objects.
    EXPECT_EQ(ResultIds(*window), expected);
    const struct {
        TNAX_DOAMetaController* controller;
        std::shared_ptr<INaxDBList> list;
    } listWindows[] = {{administratorController, shared}, {metaController, plain}};
    for (const auto& [controller, list] : listWindows) {
        TNaxDBListViewForm listWindow(controller, controller->GetSession());
        // The window lives on the stack, so it must not delete itself when closed.
        listWindow.setAttribute(Qt::WA_DeleteOnClose, false);
        listWindow.Load(controller, controller->GetSession(), list);
        EXPECT_EQ(listWindow.ItemCount(), expected.size()) << list->GetName().toStdString();
    }
    // Nothing waits in the administrator's transaction either.
    administrator->Commit();
    EXPECT_EQ(Server(buildBytes), QStringLiteral("bygg 7"));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SearchWindowListTest, AnEmptyOrDamagedSearchListSaysSoAndDoesNotSearch)
{
    // A bare tag and XML cut off inside a node both make the list a search list that cannot be
    // read.
    for (const QString& query : {QStringLiteral("<QUERY>"), QStringLiteral("<Query><Node ID=\"1\" TableID=\"1\"><Constraints>")}) {
        SCOPED_TRACE(query.toStdString());
        auto list = NewPickList({});
        list->SetQuery(query);
        ASSERT_EQ(list->GetListType(), 2);
        // BrowseList throws, yet the window it made stays among the top-level widgets, so it is
        // tracked here for TearDown to delete.
        EXPECT_THROW(TfrmObjektRedigering::BrowseList(*metaController, list), std::exception);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<TfrmObjektRedigering*>(widget); window && !windows.contains(window))
                Track(window);
        ASSERT_FALSE(windows.isEmpty());
        EXPECT_FALSE(windows.last()->IsSearching());
        // The result data set was never opened.
        EXPECT_FALSE(windows.last()->ResultDataSet()->Active()) << "nothing was searched";
    }
}

TEST_F(SearchWindowListTest, AListOfATableTheMetadataLacksOpensNothing)
{
    try {
        // List 22 belongs to a table the metadata lacks, so BrowseList throws before a window is
        // returned.
        Track(TfrmObjektRedigering::BrowseList(*metaController, Loaded(22)));
        ADD_FAILURE() << "a window opened";
    } catch (const std::exception& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("Fant ikke tilhørende tabell"));
    }
}

// Rows dropped onto a window without a list make its result exactly those objects; onto a
// list they join the list once, whatever is dropped again, and "Antall" counts them.
TEST_F(SearchWindowListTest, DroppedRowsAreShownByAPlainWindowAndJoinAListOnce)
{
    TfrmObjektRedigering* source = OpenTable(kObjects, {"1", "2", "3", "4", "5"});
    // Rows 2 and 4 are marked in the source, and the drag object carries those.
    NaxTest::MarkRows(*source, {"2", "4"});
    TfrmObjektRedigering* plain = OpenTable(kObjects, {"7", "8"});
    TNaxDragControlObject* dropped = Dropped(*source->CreateRowDragObject());
    ASSERT_NE(dropped, nullptr);
    // The plain window accepts the drop, while the grid the rows come from refuses it.
    EXPECT_TRUE(plain->GridAcceptsDrag(dropped, false));
    EXPECT_FALSE(source->GridAcceptsDrag(dropped, false)) << "not onto the grid it comes from";
    plain->GridDragDrop(dropped);
    ASSERT_TRUE(WaitForSearch(*plain));
    // The drop replaced the plain window's 7 and 8 by exactly the dropped 2 and 4.
    EXPECT_EQ(ResultIds(*plain), (QStringList{"2", "4"}));

    auto list = NewPickList({"4", "9"});
    TfrmObjektRedigering* listWindow = OpenList(list);
    TypeMuseumNumber(*listWindow, QStringLiteral("%"));
    // The list window counts its two members before the drop.
    EXPECT_EQ(listWindow->lblCount->text(), QStringLiteral(" Antall: 2"));
    listWindow->GridDragDrop(dropped);
    // Only 2 is new, since 4 was already a member, so the list ends with three objects rather than
    // four.
    EXPECT_EQ(ResultIds(*listWindow), (QStringList{"2", "4", "9"}));
    EXPECT_EQ(listWindow->lblCount->text(), QStringLiteral(" Antall: 3")) << "the count follows the rows added";
    EXPECT_EQ(Members(*list), (QStringList{"2", "4", "9"}));
    // Adding the same ids again adds nothing to the result or the list.
    listWindow->AddObjectsToList({"2", "4", "9"});
    EXPECT_EQ(ResultIds(*listWindow), (QStringList{"2", "4", "9"})) << "ids already there add no rows";
    EXPECT_EQ(Members(*list), (QStringList{"2", "4", "9"}));
    EXPECT_FALSE(dropped->DropFailed);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();
}

// A Shift-move leaves the source list only when the target list took the rows; a read-only
// list takes none.
TEST_F(SearchWindowListTest, AShiftMoveEmptiesTheSourceOnlyWhenTheTargetTookTheRows)
{
    auto sourceList = NewPickList({"1", "2", "3"});
    auto targetList = NewPickList({"5"});
    TfrmObjektRedigering* source = OpenList(sourceList);
    TfrmObjektRedigering* target = OpenList(targetList);
    TfrmObjektRedigering* readOnly = OpenList(Loaded(kReadOnlyList));
    // The read-only list's members before the drop, to show the failed drop leaves them untouched.
    const QStringList readOnlyMembers = Members(*readOnly->GetList());

    NaxTest::MarkRows(*source, {"1", "2"});
    TNaxDragControlObject* dragged = Dropped(*source->CreateRowDragObject());
    EXPECT_TRUE(dragged->AllowKeyModes);
    EXPECT_FALSE(readOnly->GridAcceptsDrag(dragged, false));
    // The read-only list refuses the drop and the drag is marked failed.
    readOnly->GridDragDrop(dragged);
    EXPECT_TRUE(dragged->DropFailed);
    // Ending the drag with the failure reported leaves the source list and its result whole.
    source->EndRowDrag(dragged->DropFailed, 2);
    EXPECT_EQ(Members(*sourceList), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(ResultIds(*source), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(Members(*readOnly->GetList()), readOnlyMembers);

    dragged = Dropped(*source->CreateRowDragObject());
    EXPECT_TRUE(target->GridAcceptsDrag(dragged, false));
    target->GridDragDrop(dragged);
    EXPECT_FALSE(dragged->DropFailed);
    // This drop succeeded, so ending the drag takes 1 and 2 out of the source list and its result,
    // which is searched again.
    source->EndRowDrag(dragged->DropFailed, 2);
    ASSERT_TRUE(WaitForSearch(*source));
    EXPECT_EQ(Members(*targetList), (QStringList{"1", "2", "5"}));
    EXPECT_EQ(ResultIds(*target), (QStringList{"1", "2", "5"}));
    EXPECT_EQ(Members(*sourceList), (QStringList{"3"}));
    EXPECT_EQ(ResultIds(*source), (QStringList{"3"}));

    // Without Shift the rows stay where they were.
    NaxTest::MarkRows(*target, {"5"});
    // The target's 5 goes to the source list and stays in the target.
    dragged = Dropped(*target->CreateRowDragObject());
    source->GridDragDrop(dragged);
    target->EndRowDrag(dragged->DropFailed, 1);
    EXPECT_EQ(Members(*targetList), (QStringList{"1", "2", "5"}));
    EXPECT_EQ(Members(*sourceList), (QStringList{"3", "5"}));
}

// Objects dropped onto a place run its one applicable operation after its confirmation, or
// offer a menu of both when two apply.
TEST_F(SearchWindowListTest, ADropRunsItsOneOperationOrOffersAMenuOfTwo)
{
    TfrmObjektRedigering* objects = OpenTable(kObjects, {"1", "2", "3"});
    NaxTest::MarkRows(*objects, {"1", "3"});
    // The lowest place id, opened and marked in the place window as the drop's target.
    const QString place = Server(QStringLiteral("SELECT min(stedid) FROM nax_etno_gjenstand_o.sted"));
    TfrmObjektRedigering* places = OpenTable(kPlaces, {place});
    NaxTest::MarkRows(*places, {place});
    // Every confirmation form from here on is accepted and counted in forms.
    ConfirmForms();
    CountingHandler& placeHere = Handler(QStringLiteral("etno_o_plasserGjenstander"));
    CountingHandler& mark = Handler(QStringLiteral("tst_merkGjenstander"));

    TNaxDragControlObject* dropped = Dropped(*objects->CreateRowDragObject());
    EXPECT_TRUE(places->GridAcceptsDrag(dropped, false));
    places->GridDragDrop(dropped);
    // With two operations applying, the drop shows a menu instead of a form.
    EXPECT_EQ(forms, 0) << "two operations: a menu, no confirmation";
    ASSERT_EQ(places->popmOperations->actions().size(), 2);
    // The two stand in the order the operations were read, which ties here.
    QAction* const markItem = places->popmOperations->actions().at(0)->text() == QLatin1String("Merk gjenstandene")
                                  ? places->popmOperations->actions().at(0)
                                  : places->popmOperations->actions().at(1);
    ASSERT_EQ(markItem->text(), QStringLiteral("Merk gjenstandene"));
    // Choosing the item runs the marking operation on the marked objects 1 and 3 against the
    // place.
    places->HandleOperationPopupMenuClick(*markItem);
    EXPECT_EQ(mark.runs, 1);
    EXPECT_EQ(mark.sources, (QStringList{"1", "3"}));
    EXPECT_EQ(mark.targets, QStringList{place});
    // The menu is closed before the next drop.
    places->popmOperations->close();

    const auto markHandler = Operation(QStringLiteral("tst_merkGjenstander"))->GetHandler();
    // Without its handler the marking operation is left out of the next drop, leaving the placing
    // operation alone; the scope guard puts the handler back at the end, even after a failed
    // assertion, since the later tests share it.
    Operation(QStringLiteral("tst_merkGjenstander"))->SetHandler(nullptr);
    const auto giveBack = qScopeGuard([&] { Operation(QStringLiteral("tst_merkGjenstander"))->SetHandler(markHandler); });
    places->GridDragDrop(Dropped(*objects->CreateRowDragObject()));
    EXPECT_EQ(forms, 1) << "one operation asks its own confirmation";
    EXPECT_EQ(placeHere.runs, 1);
    EXPECT_EQ(placeHere.sources, (QStringList{"1", "3"}));
}

// An operation that may run on every row is offered twice; "Alle rader" asks first, naming the
// operation and the number of rows, No runs nothing, and Yes runs it as confirmed, so that it
// asks no more; the marked rows are not asked for.
TEST_F(SearchWindowListTest, TheAllRowsItemAsksBeforeRunningOnEveryRow)
{
    // Up to five distinct objects of the storage revision view in id order; at least two are
    // needed.
    const QStringList revisions = Server(QStringLiteral("SELECT string_agg(gjenstandid::text, ',') FROM (SELECT DISTINCT "
                                                        "gjenstandid FROM nax_etno_gjenstand_o.view_etno_magasinrevisjon "
                                                        "ORDER BY 1 LIMIT 5) r"))
                                      .split(QLatin1Char(','), Qt::SkipEmptyParts);
    ASSERT_GE(revisions.size(), 2);
    TfrmObjektRedigering* window = OpenTable(kStorageRevisions, revisions);
    QStringList captions;
    for (QAction* item : window->popmOperationsOnRows->actions())
        captions << item->text();
    // The operation that may run on every row appears once for the marked rows and once for all
    // rows; the captions have two spaces before the parenthesis.
    EXPECT_THAT(captions, testing::IsSupersetOf({QStringLiteral("Avslutt magasinrevisjon  (Markerte rader)"),
                                                 QStringLiteral("Avslutt magasinrevisjon  (Alle rader)"),
                                                 QStringLiteral("Rediger museumsnummer")}));
    EXPECT_EQ(window->grid1->View()->contextMenuPolicy(), Qt::CustomContextMenu);
    QAction* allRows = nullptr;
    QAction* marked = nullptr;
    for (QAction* item : window->popmOperationsOnRows->actions()) {
        if (item->text().endsWith(QStringLiteral("(Alle rader)")))
            allRows = item;
        if (item->text().endsWith(QStringLiteral("(Markerte rader)")))
            marked = item;
    }
    ASSERT_TRUE(allRows && marked);
    CountingHandler& close = Handler(QStringLiteral("etno_o_avsluttMagasinrevisjon"));
    const int before = close.runs;

    // No answers the question, so the operation does not run; the question names the operation and
    // the result's row count.
    messages.answers = {mrNo};
    window->HandleOperationOnRowsPopupMenuClick(*allRows);
    EXPECT_EQ(close.runs, before);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts.at(0), QStringLiteral("Operasjon: Avslutt magasinrevisjon\nAntall rader: %1\n\nUtføre "
                                                   "operasjonen på alle radene i resultatsettet? (Det kan ta *LANG* tid, "
                                                   "om det er mange rader)")
                                        .arg(window->ResultDataSet()->RecordCount()));

    messages.answers = {mrYes};
    // Yes runs it once on all rows and marks the run as confirmed.
    window->HandleOperationOnRowsPopupMenuClick(*allRows);
    EXPECT_EQ(close.runs, before + 1);
    // An object may stand on several rows of the view.
    const auto distinct = [](QStringList ids) {
        ids.removeDuplicates();
        ids.sort();
        return ids;
    };
    EXPECT_EQ(distinct(close.targets), distinct(revisions));
    EXPECT_TRUE(close.confirmed);

    NaxTest::MarkRows(*window, {revisions.at(0)});
    // The marked-rows item runs on just the marked object without a question, so the texts stay at
    // one for each all-rows click.
    window->HandleOperationOnRowsPopupMenuClick(*marked);
    EXPECT_EQ(distinct(close.targets), QStringList{revisions.at(0)}) << "the marked rows only, without asking";
    EXPECT_FALSE(close.confirmed) << "the operation asks for itself";
    EXPECT_EQ(messages.texts.size(), 2);
}

// Which shared actions the grid and the window take, and when they are enabled.
TEST_F(SearchWindowListTest, TheHandlersTakeTheSaveActionsAndSaveRowsOrTheSearch)
{
    auto list = NewPickList({"1", "2"});
    TfrmObjektRedigering* listWindow = OpenList(list);
    TfrmObjektRedigering* plain = OpenTable(kObjects, {"3", "4"});
    TNaxListActionSaveInPickList pick;
    TNaxListActionSaveInSearchList search;
    QWidget* grid = plain->grid1->View();
    const struct {
        TNaxAction* action;
        QObject* target;
        bool handles;
    } cases[] = {{&pick, grid, true}, {&pick, plain, false}, {&search, grid, false}, {&search, plain, true}};
    for (const auto& [action, target, handles] : cases) {
        INaxActionHandler* handler = FindActionHandler(target);
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(handler->HandlesAction(action, target), handles) << action->metaObject()->className();
    }

    FindActionHandler(grid)->UpdateAction(&pick, grid);
    // Disabled with no rows marked, and told the window's table.
    EXPECT_FALSE(pick.isEnabled()) << "no rows marked";
    EXPECT_EQ(pick.GetTableId(), kObjects);
    NaxTest::MarkRows(*plain, {"3"});
    FindActionHandler(grid)->UpdateAction(&pick, grid);
    EXPECT_TRUE(pick.isEnabled());
    FindActionHandler(plain)->UpdateAction(&search, plain);
    EXPECT_TRUE(search.isEnabled());
    FindActionHandler(listWindow)->UpdateAction(&search, listWindow);
    EXPECT_FALSE(search.isEnabled()) << "a list window saves no search";

    // A list of several tables files the rows under the window's table.
    auto mixed = NewPickList({}, 0);
    // Row 3, marked above, is filed under the objects table as 1:3 in a list made with table 0.
    plain->SaveSelectedInPickList(*mixed);
    EXPECT_EQ(Server(QStringLiteral("SELECT tabell_id || ':' || objekt_id FROM nax_felles.lister__listedata WHERE liste_id = %1")
                         .arg(mixed->GetListId())),
              QStringLiteral("1:3"));
    auto searchList = NewPickList({});
    // "<QUERY>" makes the list a search list, into which the window's search is saved.
    searchList->SetQuery(QStringLiteral("<QUERY>"));
    TypeMuseumNumber(*plain, QStringLiteral("10%"));
    // Writing the inspector into the builder first puts the typed pattern into the search being
    // saved.
    plain->QueryInspector().WriteToQuery(plain->QueryBuilder());
    plain->SaveInChosenList(*searchList);
    EXPECT_THAT(searchList->GetQuery().toStdString(), testing::HasSubstr("10%"));
    TfrmObjektRedigering* reopened = OpenList(searchList);
    // Reopening the saved search finds the objects whose museum number starts with 10.
    EXPECT_EQ(ResultIds(*reopened), ServerIds(QStringLiteral("museumsnr LIKE '10%'")));
}

// "Lagre i liste" is offered only to logins the server lets change lists; a save that finds
// no list, or no marked rows, to save says so instead of doing nothing.
TEST_F(SearchWindowListTest, SavingInAListIsOfferedOnlyToLoginsTheServerLetsWriteListsAndSaysWhatIsMissing)
{
    QWidget owner;
    TNaxDirectorySaveDialog dialog(&owner);
    TNaxDirectoryContentObjectSaveAction save;
    save.SetDialog(&dialog);
    // The curator's login may write lists and the guest's may not, so the action is enabled for
    // the first only.
    for (const auto& [controller, offered] : {std::pair{metaController, true}, std::pair{guestController, false}}) {
        TfrmObjektRedigering* window = OpenTable(kObjects, {"3", "4"}, *controller);
        QWidget* grid = window->grid1->View();
        FindActionHandler(grid)->UpdateAction(&save, grid);
        EXPECT_EQ(save.isEnabled(), offered) << controller->GetDBServices()->GetLogonUsername().toStdString();
    }

    TfrmObjektRedigering* window = OpenTable(kObjects, {"3", "4"});
    QWidget* grid = window->grid1->View();
    try {
        // The dialog has no list chosen, so the save throws this message.
        FindActionHandler(grid)->ExecuteAction(&save, grid);
        ADD_FAILURE() << "no list was chosen";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Ingen liste er valgt. Velg en liste, eller skriv navnet på en ny liste."));
    }
    auto list = NewPickList({});
    // With the selection cleared there are no marked rows to save.
    window->grid1->View()->clearSelection();
    try {
        window->SaveInChosenList(*list);
        ADD_FAILURE() << "no rows were marked";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), kNoRowsMarked);
    }
    // The failed save added nothing to the list.
    EXPECT_TRUE(Members(*list).isEmpty());
}

// A name typed in "Lagre i liste" that no list has makes a new pick list with the marked rows;
// with no rows marked the save says so and leaves no new list behind, on the server or in the
// directory, while a list that was chosen stays as it was.
TEST_F(SearchWindowListTest, SavingInANewListLeavesNoListBehindWhenNoRowsAreMarked)
{
    TNaxDirectoryController controller;
    auto* root = new TNaxDBRootDirectoryObject;
    root->SetMetaController(metaController);
    root->SetSession(session);
    controller.SetRootDirectory(root);
    root->EnsureSubDirectories();
    TNaxDBSelectionDirectoryObject* home = nullptr;
    // The user's home directory of lists is looked for under the selection root among the root's
    // subdirectories, stopping at the first one found.
    for (int index = 0; index < root->GetSubDirectoryCount() && !home; ++index)
        if (auto* selections = dynamic_cast<TNaxDBSelectionRootDirectoryObject*>(root->GetSubDirectory(index)))
            home = selections->FindUserRootDirectory();
    ASSERT_TRUE(home);
    // Captions of the home directory's contents as it lists them now.
    const auto listed = [home] {
        QStringList captions;
        for (int index = 0; index < home->GetContentCount(); ++index)
            captions << home->GetContent(index)->GetCaption();
        return captions;
    };
    QWidget owner;
    TNaxDirectorySaveDialog dialog(&owner);
    dialog.SetDirectoryController(&controller);
    dialog.SetDirectory(home);
    TNaxDirectoryContentObjectSaveAction save;
    save.SetDialog(&dialog);
    // The host makes a list of the window's table where the dialog shows, as the main window does.
    save.SetOnNew([&](TNaxDirectoryContentObjectAction*) {
        TNaxDBSelectionObject* made = home->CreateList(kObjects, nullptr);
        // The new list takes the name typed in the dialog and is selected, so the save goes into
        // it.
        made->Rename(dialog.GetFileName());
        dialog.RefreshView();
        dialog.SelectObject(made);
    });
    TfrmObjektRedigering* window = OpenTable(kObjects, {"3", "4"});
    QWidget* grid = window->grid1->View();

    // members: those of the one list of the name afterwards; none when no list has it.
    const struct {
        QString name;
        bool chosen;
        QStringList marked;
        QStringList shown;
        QStringList members;
    } cases[] = {{QStringLiteral("Ny tom liste"), false, {}, {kNoRowsMarked}, {}},
                 {QStringLiteral("Ny liste"), false, {"4"}, {}, {"4"}},
                 {QStringLiteral("Ny liste"), true, {}, {kNoRowsMarked}, {"4"}}};
    for (const auto& [name, chosen, marked, shown, members] : cases) {
        SCOPED_TRACE(name.toStdString() + (chosen ? " chosen" : " typed"));
        // An empty set unmarks every row, as the no-marks cases need.
        NaxTest::MarkRows(*window, marked);
        messages.texts.clear();
        // The dialog is answered from the event loop once the save has opened it; name and chosen
        // are copied into the lambda because it runs later.
        QTimer::singleShot(0, qApp, [&, name = name, chosen = chosen] {
            if (chosen)
                dialog.SelectObject(home->GetContent(listed().indexOf(name)));
            dialog.GetExplorer().GetNameField().setText(name);
            dialog.GetExplorer().accept();
        });
        // Run as a user action, the save's failure becomes a recorded message instead of an
        // exception in the test.
        NaxApplication::RunUserAction([&] { save.ExecuteTarget(grid); });
        EXPECT_EQ(messages.texts, shown);
        const QStringList made =
            Server(QStringLiteral("SELECT string_agg(liste_id::text, ',') FROM nax_felles.lister__liste WHERE namn = '%1'")
                       .arg(name))
                .split(QLatin1Char(','), Qt::SkipEmptyParts);
        // A list of the name is left behind only when it has members.
        ASSERT_EQ(made.size(), members.isEmpty() ? 0 : 1);
        if (!made.isEmpty()) {
            EXPECT_EQ(Members(*Loaded(made.first().toInt())), members);
        }
        // The directory lists the name as often as the server has lists of it.
        EXPECT_EQ(listed().count(name), made.size()) << listed().join(QLatin1Char(',')).toStdString();
    }
}

// Deleting marked rows of a list removes exactly those from the list and the result.
TEST_F(SearchWindowListTest, DeletingMarkedRowsOfAListRemovesExactlyThose)
{
    auto list = NewPickList({"1", "2", "3", "4"});
    TfrmObjektRedigering* window = OpenList(list);
    NaxTest::MarkRows(*window, {"2", "3"});
    // Rows 2 and 3 are marked, so the deletion takes exactly those out of the list and the result.
    window->DeleteSelection();
    ASSERT_TRUE(WaitForSearch(*window));
    EXPECT_EQ(ResultIds(*window), (QStringList{"1", "4"}));
    EXPECT_EQ(Members(*list), (QStringList{"1", "4"}));
    // One row taken out by the viewer's browser leaves the list too.
    window->ResultDataSet()->First();
    // Deleting the first row through the data set also takes it out of the list, leaving one
    // member.
    window->ResultDataSet()->Delete();
    EXPECT_EQ(Members(*list).size(), 1);
}

} // namespace

namespace {

// Copied rows carry their ids under the window's table beside their text; pasting them into a
// list adds each object once, however often it is pasted.
TEST_F(SearchWindowListTest, PastedIdsJoinTheListOnceAndCopiesKeepTheText)
{
    TfrmObjektRedigering* plain = OpenTable(kObjects, {"1", "2", "3"});
    NaxTest::MarkRows(*plain, {"1", "3"});
    plain->CopySelectedToClipboard();
    TNaxTableObjectsClipboardObject copied;
    // Read back, the clipboard holds the objects under the window's table.
    copied.ReadFromClipboard();
    EXPECT_EQ(copied.TableIDs(), QList<int>{kObjects});
    EXPECT_EQ(copied.GetObjects(kObjects), (QStringList{"1", "3"}));
    // Two copied rows give two lines ending in \r\n.
    EXPECT_EQ(QApplication::clipboard()->text().count(QStringLiteral("\r\n")), 2) << "a line of text per row";

    auto list = NewPickList({"3"});
    TfrmObjektRedigering* listWindow = OpenList(list);
    TNaxActionPaste paste;
    QWidget* grid = listWindow->grid1->View();
    FindActionHandler(grid)->UpdateAction(&paste, grid);
    EXPECT_TRUE(paste.isEnabled());
    listWindow->PasteFromClipboard();
    // Pasting twice still leaves 1 once, and 3 was already a member.
    listWindow->PasteFromClipboard();
    EXPECT_EQ(ResultIds(*listWindow), (QStringList{"1", "3"}));
    EXPECT_EQ(Members(*list), (QStringList{"1", "3"}));

    // Ids of another table enable no paste.
    TNaxTableObjectsClipboardObject other;
    // Objects of the places table only, replacing what was copied.
    other.AddObjects(kPlaces, {"1"});
    other.WriteToClipboard();
    FindActionHandler(grid)->UpdateAction(&paste, grid);
    EXPECT_FALSE(paste.isEnabled());
}

// The edit actions on the grid: copy with marked rows, cut and delete only in a list window,
// select all always.
TEST_F(SearchWindowListTest, TheGridsEditActionsFollowTheMarkedRowsAndTheList)
{
    TfrmObjektRedigering* plain = OpenTable(kObjects, {"1", "2"});
    TfrmObjektRedigering* listWindow = OpenList(NewPickList({"1", "2"}));
    TNaxActionCopy copy;
    TNaxActionCut cut;
    TNaxActionClear clear;
    TNaxActionSelectAll selectAll;
    const struct {
        TNaxAction* action;
        bool plainEnabled;
        bool listEnabled;
    } cases[] = {{&copy, true, true}, {&cut, false, true}, {&clear, false, true}, {&selectAll, true, true}};
    for (TfrmObjektRedigering* window : {plain, listWindow}) {
        QWidget* grid = window->grid1->View();
        INaxActionHandler* handler = FindActionHandler(grid);
        for (const auto& [action, plainEnabled, listEnabled] : cases) {
            SCOPED_TRACE(action->metaObject()->className());
            EXPECT_TRUE(handler->HandlesAction(action, grid));
            // With nothing marked only select all is enabled.
            NaxTest::MarkRows(*window, {});
            handler->UpdateAction(action, grid);
            EXPECT_EQ(action->isEnabled(), action == &selectAll) << "nothing marked";
            NaxTest::MarkRows(*window, {"1"});
            handler->UpdateAction(action, grid);
            EXPECT_EQ(action->isEnabled(), window == plain ? plainEnabled : listEnabled);
        }
    }
}

} // namespace
