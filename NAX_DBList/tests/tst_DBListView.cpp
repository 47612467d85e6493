/*
 * Tests the list view form and the free functions behind it: content SQL for each list kind,
 * refusal of queries that are not a single select, thumbnail sizing and filters, drop decisions,
 * sorting and arrangement, saving and deleting members, the popup menu, caption wrapping, preview
 * layout and browsing. The fixture loads or creates lists on the test session and opens each one
 * in a form owned by a unique_ptr. Results are checked both in the form's model and in committed
 * rows. Expected texts are read from the server through Committed, so they follow the demo data.
 */
#include "NAX_DBList.h"
#include "NAX_DBListView.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataTable.h"
#include "NAX_MultiObjectViewer.h"
#include "NAX_QueryValues.h"
#include "NaxDBListTest.h"
#include "NaxDragTesting.h"
#include "NaxException.h"
#include "OracleQuery.h"

#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <QTreeView>
#include <gmock/gmock.h>

using namespace NaxTest;
using ::testing::ElementsAreArray;

namespace {

// Table ids of the demo metadata used throughout.
constexpr int kObjects = 1;
constexpr int kPersons = 30;
constexpr int kPhotographs = 32;
// The demo's list of objects, photographs and persons, and the read-only list of objects.
constexpr int kMixedList = 21;
constexpr int kReadOnlyList = 24;
// A list whose table the metadata lacks, with members of the objects table.
constexpr int kListOfLostTable = 22;

class DBListViewTest : public NaxTest::DBListTest {
public:
    static void SetUpTestSuite() { SetUpLists(QStringLiteral("nax_dblist_view_test"), {}); }

protected:
    // Loads an existing list into a fresh list object on the fixture's session.
    std::shared_ptr<TNaxDBList> Loaded(int listId)
    {
        auto list = std::make_shared<TNaxDBList>(session, metaController);
        list->Load(listId);
        return list;
    }
    // Creates a list in directory 2 for the given table id (0 in most tests, for lists of several
    // tables) and adds each table's ids in turn; what AddObjects reports in added is discarded.
    std::shared_ptr<TNaxDBList> NewPickList(int tableId, const QList<QPair<int, QStringList>>& members)
    {
        auto list = std::make_shared<TNaxDBList>(session, metaController);
        list->CreateNew(2, tableId);
        for (const auto& [table, ids] : members) {
            QStringList added;
            list->AddObjects(table, ids, added);
        }
        return list;
    }
    std::unique_ptr<TNaxDBListViewForm> Window(const std::shared_ptr<INaxDBList>& list)
    {
        auto form = std::make_unique<TNaxDBListViewForm>(metaController, session);
        // Closing must not delete the form, since the unique_ptr still owns it.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->Load(metaController, session, list);
        return form;
    }
    TNaxMetaData_Table* Table(int tableId) { return metaController->GetMetaData()->FindTableByID(tableId); }
    // Maps items to the captions the form shows, so two orders can be compared by what the user
    // reads.
    static QStringList Captions(const std::vector<TNaxDBListObject*>& items, const TNaxDBListViewForm& form)
    {
        QStringList captions;
        for (const TNaxDBListObject* item : items)
            captions << form.Caption(item);
        return captions;
    }
    // Committed member ids of one table in a list, sorted and joined by commas; a table with no
    // members gives an empty string, as the tests expect.
    static QString Members(int listId, int tableId)
    {
        return Committed(QStringLiteral("SELECT string_agg(objekt_id::text, ',' ORDER BY objekt_id) FROM "
                                        "nax_felles.lister__listedata WHERE liste_id = %1 AND tabell_id = %2")
                             .arg(listId)
                             .arg(tableId));
    }
    // Splits a committed comma-joined result into ids, used to seed lists with existing persons.
    static QStringList FirstIds(const QString& sql) { return Committed(sql).split(','); }

    MessageRecorder messages;
};

// Columns appended for a pick list: the member row's own fields, read from lister__listedata under
// liste# aliases.
const QString kPickListColumns =
    ", lister__listedata.liste_id liste#liste_id, lister__listedata.objekt_id liste#objekt_id, lister__listedata.tabell_id "
    "liste#tabell_id, lister__listedata.usr liste#usr, lister__listedata.gruppe_id liste#gruppe_id, lister__listedata.modus "
    "liste#modus, lister__listedata.sortering liste#sortering, lister__listedata.xpos liste#xpos, lister__listedata.ypos "
    "liste#ypos";
// For the other kinds the list's row supplies these columns, the table's key column serves as the
// member id, and the order and position are fixed at -1.
const QString kOtherListColumns =
    ", lister__liste.liste_id liste#liste_id, AKTORID liste#objekt_id, lister__liste.tabell_id liste#tabell_id, "
    "lister__liste.usr liste#usr, lister__liste.gruppe_id liste#gruppe_id, lister__liste.modus liste#modus, -1 "
    "liste#sortering, -1 liste#xpos, -1 liste#ypos";

// The table's list query or the select of its fields, joined to the members of a pick list
// or restricted to the ids of another kind's statement; each statement runs on the server.
TEST_F(DBListViewTest, TheContentStatementOfEachKindJoinsTheListAndRuns)
{
    // Kind 0 joins the member rows of a pick list; kinds 1 and 2 restrict the table's key to the
    // ids of a statement. In the second case p.* becomes p.AKTORID, so the sub-select returns only
    // the key.
    struct Case {
        int table;
        int kind;
        QString ids;
        QString expected; // empty: only run
    } cases[] = {
        {kPersons, 0, {},
         "SELECT PERSON.NAVN, PERSON.ADRESSE" + kPickListColumns
             + " FROM lister__listedata, PERSON WHERE PERSON.AKTORID = lister__listedata.objekt_id and "
               "lister__listedata.tabell_id = 30 and lister__listedata.liste_id = 21"},
        {kPersons, 1, "select p.* from person p where p.aktorid < 100",
         "SELECT PERSON.NAVN, PERSON.ADRESSE" + kOtherListColumns
             + " FROM lister__liste, PERSON WHERE PERSON.AKTORID in (select p.AKTORID from person p where p.aktorid < 100)"
               " and lister__liste.liste_id = 21"},
        {kPhotographs, 0, {}, {}},
        {kObjects, 0, {}, {}},
        {kObjects, 2, "SELECT T.* FROM NAX_ETNO_GJENSTAND_O.GJENSTAND T WHERE T.GJENSTANDID < 10", {}},
    };
    for (const Case& c : cases) {
        const QString sql = NaxDBListContentSQL(*Table(c.table), c.kind, kMixedList, c.ids);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(sql, c.expected);
        }
        // Every statement carries the liste# columns, whichever way it was built.
        EXPECT_THAT(sql.toUpper().toStdString(), ::testing::HasSubstr("LISTE#YPOS"));
        EXPECT_FALSE(sql.contains("FRIMERKEBILDE")) << "pictures are no columns";
        TOracleQuery query;
        query.SetSession(session);
        query.SetSQL(sql);
        EXPECT_NO_THROW(query.Execute()) << sql.toStdString();
        if (c.kind == 0 && c.table != kObjects) {
            EXPECT_GT(query.RowCount(), 0) << sql.toStdString();
        }
    }
    // A list's table ids come from its member rows and from its own row, so a list with no members
    // still reports its table.
    EXPECT_EQ(NaxDBListTableIdsSQL(7), "select distinct tabell_id from lister__listedata where liste_id = 7 union select "
                                       "tabell_id from lister__liste where liste_id = 7");
}

// A list's query stays within its brackets, as the search window's sub-query does: one that
// reaches beyond them, holds a second statement or a comment, or is no select is refused,
// and the window says so and shows nothing of it.
TEST_F(DBListViewTest, AListQueryThatIsNoSingleSelectIsRefused)
{
    // A closing bracket that escapes the sub-select, a second statement after a semicolon, a
    // trailing line comment, and a statement that is not a select.
    const QString refused[] = {"select p.* from person p) or (1 = 1", "select p.* from person p; delete from person",
                               "select p.* from person p -- kommentar", "delete from person"};
    for (const QString& ids : refused)
        EXPECT_THROW(NaxDBListContentSQL(*Table(kPersons), 1, kMixedList, ids), ENaxQueryInputError) << ids.toStdString();
    // A list that carries such a query opens empty and shows one message instead of throwing.
    auto list = NewPickList(kPersons, {});
    list->SetQuery(refused[0]);
    const auto form = Window(list);
    EXPECT_EQ(form->ItemCount(), 0);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_THAT(messages.texts[0].toStdString(), ::testing::HasSubstr("én SELECT"));
}

TEST_F(DBListViewTest, AListOfThreeTablesShowsThemTogetherEachWithItsOwnColumns)
{
    const auto form = Window(Loaded(kMixedList));
    EXPECT_EQ(form->windowTitle(), "Til utstillingskatalogen");
    // Counts the loaded rows per table id; the photographs are only bounded from below.
    std::map<int, int> perTable;
    for (int row = 0; row < form->ItemCount(); ++row)
        ++perTable[form->ItemAt(row)->TableId];
    EXPECT_EQ(perTable[kObjects], 5);
    EXPECT_EQ(perTable[kPersons], 3);
    EXPECT_GE(perTable[kPhotographs], 5);
    const QAbstractItemModel* model = form->IconView()->model();
    const auto header = [model](int column) { return model->headerData(column, Qt::Horizontal).toString(); };
    // Value columns follow the sort column; columnOf finds one by its header caption or gives -1.
    const auto columnOf = [&](const QString& caption) {
        for (int column = TNaxDBListViewForm::kSortColumn + 1; column < model->columnCount(); ++column)
            if (header(column) == caption)
                return column;
        return -1;
    };
    // What the server holds for the objects and persons: each is named by its number or
    // name, and its other values stand under the captions of its own table's fields.
    const auto serverValue = [](const QString& sql, qint64 id) { return Committed(sql.arg(id)); };
    // An object is named by its museum number, with "/" and the sub-number appended when one
    // exists.
    const QString museumNumber = "SELECT museumsnr || coalesce('/' || unr, '') FROM nax_etno_gjenstand_o.gjenstand "
                                 "WHERE gjenstandid = %1";
    const QString personName = "SELECT navn FROM nax_felles.person WHERE aktorid = %1";
    const QString address = "SELECT coalesce(adresse, '') FROM nax_felles.person WHERE aktorid = %1";
    const QString photoTitle = "SELECT coalesce(tittel, '') FROM nax_felles.felles__mediagruppe_enhet "
                               "WHERE mediagruppe_enhets_id = %1";
    // A photograph is named by its title, and the database's numbers of it and of its
    // display file are no columns of the list.
    for (const QString caption : {"Fotografi-ID", "Visningsfil"})
        EXPECT_EQ(columnOf(caption), -1) << caption.toStdString();
    const int addressColumn = columnOf(Table(kPersons)->MustFindFieldByName("ADRESSE")->GetDisplayName());
    EXPECT_GT(addressColumn, 0);
    for (int row = 0; row < form->ItemCount(); ++row) {
        const TNaxDBListObject* item = form->ItemAt(row);
        TNaxMetaData_Table* table = Table(item->TableId);
        // The type column shows the display name of each row's table.
        EXPECT_EQ(model->index(row, TNaxDBListViewForm::kTypeColumn).data().toString(), table->GetDisplayName());
        EXPECT_EQ(item->ListId, kMixedList);
        // -1 is the position of a member never placed in an icon view.
        EXPECT_EQ(item->GetX(), -1) << "never arranged";
        EXPECT_FALSE(item->IsChanged());
        const QString name = model->index(row, TNaxDBListViewForm::kNameColumn).data().toString();
        if (item->TableId == kObjects) {
            EXPECT_EQ(name, serverValue(museumNumber, item->ObjectId));
        }
        if (item->TableId == kPhotographs) {
            EXPECT_EQ(name, serverValue(photoTitle, item->ObjectId));
        }
        if (item->TableId == kPersons) {
            EXPECT_EQ(name, serverValue(personName, item->ObjectId));
            EXPECT_EQ(model->index(row, addressColumn).data().toString(), serverValue(address, item->ObjectId));
        }
        // Every column a row fills must carry the caption of one of its own table's fields, so no
        // value lands under a caption from another table.
        for (int column = TNaxDBListViewForm::kSortColumn + 1; column < model->columnCount(); ++column) {
            const QString value = model->index(row, column).data().toString();
            bool ownCaption = false;
            for (int field = 0; field < table->GetFieldCount(); ++field)
                ownCaption = ownCaption || table->GetField(field)->GetDisplayName() == header(column);
            EXPECT_TRUE(value.isEmpty() || ownCaption) << table->GetDisplayName().toStdString() << " shows "
                                                       << value.toStdString() << " under " << header(column).toStdString();
        }
    }

    // A table the metadata lacks is skipped; the others still load.
    const auto lost = Window(Loaded(kListOfLostTable));
    EXPECT_EQ(lost->ItemCount(), 8);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
}

// The details keep their set widths as the least, and no caption is cut ("Sortering" in 40
// pixels, a field's caption in the default width).
TEST_F(DBListViewTest, EveryCaptionOfTheDetailsShowsWhole)
{
    const auto form = Window(Loaded(kMixedList));
    const QHeaderView* header = form->DetailsView()->header();
    ASSERT_GT(header->count(), TNaxDBListViewForm::kSortColumn + 1);
    // Each section is at least as wide as its size hint, the width its caption needs.
    for (int column = 0; column < header->count(); ++column)
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
            << header->model()->headerData(column, Qt::Horizontal).toString().toStdString();
    EXPECT_GE(header->sectionSize(TNaxDBListViewForm::kNameColumn), 150);
}

TEST_F(DBListViewTest, ThumbnailsAreOnlyShrunkToTheBoxLessTheFrame)
{
    // Worked: 240x144 fits 64x64 as 64 by 144*64/240 = 38.4, kept as 38; the frame takes 4 off
    // each dimension, giving 60x34. 30x20 is never enlarged, and 100x300 is bounded by its height,
    // 100*64/300 = 21.3, kept as 21.
    struct Case {
        QSize picture;
        bool canvas;
        QSize expected;
    } cases[] = {
        {{240, 144}, false, {64, 38}}, {{240, 144}, true, {60, 34}}, {{30, 20}, false, {30, 20}},
        {{30, 20}, true, {26, 16}},    {{100, 300}, false, {21, 64}}, {{64, 64}, false, {64, 64}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NaxThumbnailSize(c.picture, {64, 64}, c.canvas), c.expected) << c.picture.width() << "x" << c.picture.height();

    // Every filter keeps a plain colour plain and gives the size asked for.
    QImage plain(240, 144, QImage::Format_RGB32);
    plain.fill(QColor(200, 40, 90));
    TNaxDBThumbProperties properties;
    properties.QuickStretch = false;
    for (int filter = 0; filter < kNaxResampleFilterCount; ++filter) {
        properties.StretchFilter = TNaxResampleFilter(filter);
        const QImage thumbnail = NaxMakeThumbnail(plain, properties);
        // The default properties give the framed size of the 64-pixel box for 240x144, as in the
        // cases above.
        ASSERT_EQ(thumbnail.size(), QSize(60, 34)) << filter;
        for (const QPoint at : {QPoint(0, 0), QPoint(30, 17), QPoint(59, 33)})
            EXPECT_EQ(thumbnail.pixelColor(at), QColor(200, 40, 90)) << filter << " at " << at.x() << "," << at.y();
    }
    properties.SetMaxWidth(20); // below 32: not taken
    EXPECT_EQ(properties.GetMaxWidth(), 64);

    // The photographs of the mixed list read their stamp picture from the server.
    const auto form = Window(Loaded(kMixedList));
    int withPicture = 0;
    for (int row = 0; row < form->ItemCount(); ++row) {
        TNaxDBListObject* item = form->ItemAt(row);
        // Only photographs yield a picture; items of other tables get a null image.
        const QImage& thumbnail = item->GetThumbnail(session, Table(item->TableId), form->ThumbProperties());
        if (item->TableId != kPhotographs) {
            EXPECT_TRUE(thumbnail.isNull());
        } else if (!thumbnail.isNull()) {
            ++withPicture;
            // The demo's stamps are landscape pictures of more than one shape, shrunk to the
            // width of the box less the frame.
            EXPECT_EQ(thumbnail.width(), 60);
            EXPECT_LT(thumbnail.height(), 60);
        }
    }
    // At least one photograph of the list has a stored picture on the server.
    EXPECT_GE(withPicture, 1);
}

TEST_F(DBListViewTest, SortingOrdersTheListAndIconViewsAndGeneratedOrderFollowsTheIcons)
{
    // Objects are added out of order, 3, 1, 2, together with the two lowest person ids, so that
    // sorting has something to reorder.
    const auto list = NewPickList(0, {{kObjects, {"3", "1", "2"}}, {kPersons, FirstIds("SELECT string_agg(aktorid::text, ',') FROM "
                                                                                        "(SELECT aktorid FROM nax_felles.person "
                                                                                        "ORDER BY aktorid LIMIT 2) p")}});
    const auto form = Window(list);
    ASSERT_EQ(form->ItemCount(), 5);
    // Sorting by type orders rows case-insensitively by the table's display name, as the lowered
    // comparison below checks.
    form->SortByColumn(TNaxDBListViewForm::kTypeColumn);
    QStringList types;
    const QAbstractItemModel* model = form->IconView()->model();
    for (const TNaxDBListObject* item : form->ItemsInDisplayOrder())
        types << Table(item->TableId)->GetDisplayName();
    QStringList sorted = types;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    EXPECT_EQ(types, sorted);
    // Sorting the same column again reverses it, so the first row now shows the last type.
    form->SortByColumn(TNaxDBListViewForm::kTypeColumn); // the other way round
    EXPECT_EQ(model->index(0, TNaxDBListViewForm::kTypeColumn).data().toString(), sorted.last());

    // The large icons show the sorted order in their grid; moved icons are read top, then left.
    form->SetViewStyle(TNaxDBListViewForm::TViewStyle::LargeIcons);
    form->show();
    form->SortByColumn(TNaxDBListViewForm::kNameColumn);
    const std::vector<TNaxDBListObject*> byName = form->ItemsInDisplayOrder();
    // Once the icons are laid out in the sorted grid, the display order agrees with the model's
    // rows.
    EXPECT_EQ(Captions(byName, *form), Captions([&] {
                  std::vector<TNaxDBListObject*> rows;
                  for (int row = 0; row < form->ItemCount(); ++row)
                      rows.push_back(form->ItemAt(row));
                  return rows;
              }(),
                                                *form));
    // The last item goes to the top left and the first far down and right; GenerateSortOrder
    // numbers items from 0 by top, then left, and marks each item whose number changed.
    form->PlaceItem(byName[4], {0, 0});
    form->PlaceItem(byName[0], {400, 400});
    form->GenerateSortOrder();
    EXPECT_EQ(byName[4]->GetSortOrder(), 0);
    EXPECT_EQ(byName[0]->GetSortOrder(), 4);
    EXPECT_TRUE(byName[0]->IsChanged());
    EXPECT_EQ(form->ItemPosition(byName[0]), QPoint(400, 400)) << "the icons go back where they were";

    // Column 2 compares the numbers, not their texts.
    form->SetViewStyle(TNaxDBListViewForm::TViewStyle::Details);
    // Against orders 0 to 4, order 10 ends last only if the column compares numbers; as text, "10"
    // would sort before "2".
    byName[1]->SetSortOrder(10);
    // Sorting by another column first makes the next sort by the order column a fresh one rather
    // than a reversal.
    form->SortByColumn(TNaxDBListViewForm::kNameColumn);
    form->SortByColumn(TNaxDBListViewForm::kSortColumn);
    EXPECT_EQ(form->ItemsInDisplayOrder().back(), byName[1]);

    // A pick list stores the arrangement; the other kinds say they cannot.
    form->SaveArrangement();
    EXPECT_EQ(Committed(QStringLiteral("SELECT sortering FROM nax_felles.lister__listedata WHERE liste_id = %1 AND "
                                       "tabell_id = %2 AND objekt_id = %3")
                            .arg(list->GetListId())
                            .arg(byName[0]->TableId)
                            .arg(byName[0]->ObjectId)),
              "4");
    // List 20 is not a pick list, so saving its arrangement shows a message.
    const auto search = Window(Loaded(20));
    search->SaveArrangement();
    EXPECT_EQ(messages.texts.value(0), "Kan ikkje lagre ordning for denne listetypen");
}

TEST_F(DBListViewTest, DropsAreDecidedByKindTableAndSource)
{
    using D = TNaxDBListDrop;
    // Fields left out keep the struct's defaults. The cases: a drag from this very view moves
    // items in a kind 2 list; from the same list elsewhere it is refused; kinds 1 and 2 refuse
    // outside drops; a read-only list refuses; a mismatched table refuses; a matching table, or
    // table 0 on both sides, adds objects.
    struct Case {
        TNaxDBListDropCase drop;
        D expected;
    } cases[] = {
        {{.fromThisView = true, .listKind = 2}, D::MoveItems},
        {{.fromSameList = true, .listWritable = true}, D::Refuse},
        {{.listKind = 1, .listWritable = true}, D::Refuse},
        {{.listKind = 2, .listWritable = true}, D::Refuse},
        {{.listKind = 0, .listWritable = false, .sourceTableId = 1}, D::Refuse},
        {{.listWritable = true, .listTableId = 1, .sourceTableId = 30}, D::Refuse},
        {{.listWritable = true, .listTableId = 1, .sourceTableId = 1}, D::AddObjects},
        {{.listWritable = true, .listTableId = 0, .sourceTableId = 0}, D::AddObjects},
    };
    for (std::size_t index = 0; index < std::size(cases); ++index)
        EXPECT_EQ(NaxDBListDropDecision(cases[index].drop), cases[index].expected) << index;
}

TEST_F(DBListViewTest, DroppedObjectsAreAddedAndAShiftMoveEmptiesTheSourceOnlyAfterASuccessfulAdd)
{
    const auto source = NewPickList(0, {{kObjects, {"1", "2"}}, {kPersons, FirstIds("SELECT min(aktorid)::text FROM nax_felles.person")}});
    const auto target = NewPickList(0, {});
    const auto sourceForm = Window(source);
    const auto targetForm = Window(target);

    // Objects of one table from another window. One drag object lives at a time: making
    // the next frees the last.
    auto* fromGrid = new TNaxTableObjectsDragObject(nullptr, Table(kObjects));
    fromGrid->GetObjectIDs() << "5" << "6";
    EXPECT_EQ(targetForm->DropDecisionFor(Dropped(*fromGrid)), TNaxDBListDrop::AddObjects);
    // false asks for no move, so only the target list changes.
    targetForm->AddDraggedObjects(*fromGrid, false);
    EXPECT_EQ(Members(target->GetListId(), kObjects), "5,6");
    EXPECT_EQ(targetForm->ItemCount(), 2) << "the window shows what it was given";

    // A read-only list and a search list take nothing.
    EXPECT_EQ(Window(Loaded(kReadOnlyList))->DropDecisionFor(fromGrid), TNaxDBListDrop::Refuse);
    EXPECT_EQ(Window(Loaded(20))->DropDecisionFor(fromGrid), TNaxDBListDrop::Refuse);

    // A Shift-move of items of two tables to the other window.
    sourceForm->SelectItems({sourceForm->ItemAt(0), sourceForm->ItemAt(1), sourceForm->ItemAt(2)});
    auto* items = new TNaxDBListViewItemsDragObject(sourceForm->IconView(), source->GetListId());
    items->SourceWindow = sourceForm.get();
    items->Items = sourceForm->SelectedItems();
    for (TNaxDBListObject* item : items->Items)
        items->AddObject(Table(item->TableId), QString::number(item->ObjectId));
    // With several tables the drag reports table 0 and keeps its ids per table, so the flat id
    // list stays empty.
    EXPECT_EQ(items->GetSourceTable()->GetTableID(), 0) << "several tables: the empty table";
    EXPECT_TRUE(items->GetObjectIDs().isEmpty());
    // Dropped back on its own window the drag moves items; on another window it adds them.
    EXPECT_EQ(sourceForm->DropDecisionFor(items), TNaxDBListDrop::MoveItems);
    EXPECT_EQ(targetForm->DropDecisionFor(items), TNaxDBListDrop::AddObjects);
    // true asks for a move: only after the add succeeds does the source list lose the items, in
    // its window and in its stored members.
    targetForm->AddDraggedObjects(*items, true);
    EXPECT_EQ(Members(target->GetListId(), kObjects), "1,2,5,6");
    EXPECT_FALSE(Members(target->GetListId(), kPersons).isEmpty());
    EXPECT_EQ(sourceForm->ItemCount(), 0);
    EXPECT_TRUE(Members(source->GetListId(), kObjects).isEmpty());

    // A failed add marks the drag failed and leaves the source as it was.
    const auto second = NewPickList(0, {{kObjects, {"7"}}});
    const auto secondForm = Window(second);
    auto* broken = new TNaxDBListViewItemsDragObject(secondForm->IconView(), second->GetListId());
    broken->SourceWindow = secondForm.get();
    broken->Items = {secondForm->ItemAt(0)};
    // "sju" is no numeric id, so adding it fails.
    broken->AddObject(Table(kObjects), "sju");
    EXPECT_THROW(targetForm->AddDraggedObjects(*broken, true), Exception);
    // The failed add marks the drag as failed and leaves the source's window and members
    // untouched.
    EXPECT_TRUE(broken->DropFailed);
    EXPECT_EQ(secondForm->ItemCount(), 1);
    EXPECT_EQ(Members(second->GetListId(), kObjects), "7");
    delete TNaxDragControlObject::Current();
}

TEST_F(DBListViewTest, SaveGivesTheObjectsToTheChosenListAndDeleteTouchesOnlyWritablePickLists)
{
    const auto mixed = Window(Loaded(kMixedList));
    const auto all = NewPickList(0, {});
    const auto objectsOnly = NewPickList(kObjects, {});
    // SaveInto returns how many objects went in: a list for every table takes all items, a list of
    // table 1 only the five objects.
    EXPECT_EQ(mixed->SaveInto(*all), mixed->ItemCount());
    EXPECT_EQ(mixed->SaveInto(*objectsOnly), 5);
    EXPECT_EQ(Members(objectsOnly->GetListId(), kPersons), "");
    EXPECT_EQ(Window(all)->ItemCount(), mixed->ItemCount());

    const auto readOnly = Window(Loaded(kReadOnlyList));
    readOnly->SelectItems({readOnly->ItemAt(0)});
    // Deleting from a read-only list removes nothing.
    readOnly->DeleteSelected();
    EXPECT_EQ(readOnly->ItemCount(), 8);
    // The menu is built without a parent, so the unique_ptr frees it; its last entry deletes and
    // is disabled for a read-only list.
    const std::unique_ptr<QMenu> menu(readOnly->BuildPopupMenu(nullptr));
    ASSERT_EQ(menu->actions().back()->text(), "&Slett");
    EXPECT_FALSE(menu->actions().back()->isEnabled());

    const auto writable = Window(all);
    writable->SelectItems({writable->ItemAt(0), writable->ItemAt(1)});
    writable->DeleteSelected();
    EXPECT_EQ(writable->ItemCount(), mixed->ItemCount() - 2);
    // A window opened afresh on the same list lacks the two items, so the deletion reached the
    // list's stored members.
    EXPECT_EQ(Window(all)->ItemCount(), mixed->ItemCount() - 2);
}

// A pane full of rows has no empty space to click: the items' popup offers the view styles
// besides deleting, and Shift+F10 opens it at the current item in either view.
TEST_F(DBListViewTest, TheItemsPopupOffersTheViewStylesAndTheKeyboardOpensIt)
{
    const auto form = Window(Loaded(kMixedList));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Opens the popup with Shift+F10 on the view, records its top-level captions, triggers the
    // named style in the first entry's submenu and closes the popup; an empty list means no popup
    // opened.
    const auto chooseFromKeyboardPopup = [](QAbstractItemView* view, const QString& style) {
        QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup)
            return QStringList();
        QStringList captions;
        for (const QAction* item : popup->actions())
            captions << item->text();
        for (QAction* item : popup->actions().front()->menu()->actions())
            if (item->text() == style)
                item->trigger();
        popup->close();
        return captions;
    };
    form->FocusItem(form->ItemAt(1));
    // The empty caption is the separator between the view submenu and the delete entry.
    EXPECT_EQ(chooseFromKeyboardPopup(form->DetailsView(), "S&tore ikon/Miniatyrer"), QStringList({"&Vis", "", "&Slett"}));
    EXPECT_EQ(form->GetViewStyle(), TNaxDBListViewForm::TViewStyle::LargeIcons);
    EXPECT_EQ(chooseFromKeyboardPopup(form->IconView(), "&Detaljer"), QStringList({"&Vis", "", "&Slett"}));
    EXPECT_EQ(form->GetViewStyle(), TNaxDBListViewForm::TViewStyle::Details);
}

// A caption wider than its icon goes on to a second line under the icon instead of being
// cut short on one.
TEST_F(DBListViewTest, ALongCaptionOfALargeIconWrapsOntoASecondLine)
{
    const auto form = Window(Loaded(kMixedList));
    form->SetViewStyle(TNaxDBListViewForm::TViewStyle::LargeIcons);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QListView* icons = form->IconView();
    // Selection highlighting is cleared so it cannot darken the grabbed pixels.
    icons->selectionModel()->clear();
    // Grabs the item's rectangle and scans the rows below the icon, plus 4 pixels of margin; each
    // run of rows holding any pixel darker than middle grey counts as one line of text.
    const auto linesOfText = [icons](int row) {
        const QRect place = icons->visualRect(icons->model()->index(row, 0));
        const QImage shot = icons->viewport()->grab(place).toImage();
        // The rows of dark pixels below the icon, counted by the runs they make.
        int lines = 0;
        bool inLine = false;
        for (int y = icons->iconSize().height() + 4; y < shot.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < shot.width() && !ink; ++x)
                ink = qGray(shot.pixel(x, y)) < 128;
            lines += ink && !inLine;
            inLine = ink;
        }
        return lines;
    };
    const QFontMetrics metrics(icons->font());
    int wide = 0;
    for (int row = 0; row < form->ItemCount(); ++row) {
        // Only items wholly inside the viewport are grabbed.
        if (!icons->viewport()->rect().contains(icons->visualRect(icons->model()->index(row, 0))))
            continue;
        const QString caption = form->Caption(form->ItemAt(row));
        // A caption fits when it is narrower than the grid cell less the spacing on both sides and
        // 8 pixels.
        const bool fits = metrics.horizontalAdvance(caption) < icons->gridSize().width() - 2 * icons->spacing() - 8;
        wide += !fits;
        EXPECT_EQ(linesOfText(row), fits ? 1 : 2) << caption.toStdString();
    }
    // At least one caption must wrap, or the check above never sees a second line.
    EXPECT_GT(wide, 0) << "the demo list shows captions wider than an icon";
}

// The preview below the views has half the window's height from the start, before it
// shows anything.
TEST_F(DBListViewTest, ThePreviewSharesTheHeightEvenlyWithTheViews)
{
    const auto form = Window(NewPickList(0, {{kObjects, {"1", "2"}}}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The views' shared parent is the widget that divides the height with the preview.
    const QWidget* views = form->DetailsView()->parentWidget();
    EXPECT_GT(views->height(), 200);
    EXPECT_NEAR(form->Preview()->height(), views->height(), 20);
}

TEST_F(DBListViewTest, NextAndPreviousWalkTheViewAndShowTheObjectInThePreview)
{
    auto* guiController = static_cast<TNAXStandardGUIController*>(metaController->GetGUIController());
    QList<int> viewersAskedFor;
    // The factory records each table asked for and returns no viewer, so the preview's requests
    // can be checked without building one.
    guiController->SetOnCreateViewer([&](TNaxMetaData_Table& table) -> INAXObjectViewer* {
        viewersAskedFor << table.GetTableID();
        return nullptr;
    });
    const auto form = Window(NewPickList(0, {{kObjects, {"1", "2", "3"}}}));
    ASSERT_EQ(form->ItemCount(), 3);
    TNaxDBListBrowser browser(form.get());
    const auto rows = [&] {
        std::vector<TNaxDBListObject*> items;
        for (int row = 0; row < 3; ++row)
            items.push_back(form->ItemAt(row));
        return items;
    }();
    // With no item focused, Previous goes to the last row.
    EXPECT_TRUE(browser.Previous(false)) << "none focused: the last";
    EXPECT_EQ(form->FocusedItem(), rows[2]);
    // Next from the last row finds nothing and keeps the focus.
    EXPECT_FALSE(browser.Next(false));
    EXPECT_TRUE(browser.Previous(false));
    EXPECT_TRUE(browser.Previous(false));
    EXPECT_EQ(form->FocusedItem(), rows[0]);
    EXPECT_FALSE(browser.Previous(false)) << "none before the first";

    // In an icon view the order is by top, then left.
    form->SetViewStyle(TNaxDBListViewForm::TViewStyle::LargeIcons);
    form->show();
    // rows[2] at the top left and rows[1] on the same top edge further right come before rows[0]
    // lower down, so Next walks rows[2], rows[1], rows[0].
    form->PlaceItem(rows[0], {300, 300});
    form->PlaceItem(rows[1], {200, 0});
    form->PlaceItem(rows[2], {0, 0});
    form->FocusItem(rows[2]);
    EXPECT_TRUE(browser.Next(false));
    EXPECT_EQ(form->FocusedItem(), rows[1]);
    EXPECT_TRUE(browser.Next(false));
    EXPECT_EQ(form->FocusedItem(), rows[0]);
    EXPECT_FALSE(browser.Next(false));
    EXPECT_EQ(browser.GetDBServices(), metaController->GetDBServices());
    // Each object found went to the preview, which asked for its table's viewer.
    EXPECT_FALSE(viewersAskedFor.isEmpty());
    EXPECT_TRUE(std::all_of(viewersAskedFor.begin(), viewersAskedFor.end(), [](int id) { return id == kObjects; }));
    // The factory is cleared so that later tests get the controller's default viewers.
    guiController->SetOnCreateViewer(nullptr);
}

} // namespace
