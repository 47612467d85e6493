/*
 * Tests for table object lists, iterators, drag objects and numeric id conversion. The fixture
 * supplies two named metadata tables and a widget that every drag object is given. Lists and
 * iterators are filled with AddObject and read back through the Walk helper. Drag objects are
 * passed through Dropped, and the tests check what the drop side receives. The combined list only
 * acts as a single-type list while it holds exactly one table. Some drag objects carry their own
 * id lists, while others answer from a shared list.
 */
#include "NAX_MetaDataTable.h"
#include "NAX_TableObjects.h"
#include "NAX_TableObjectsDrag.h"
#include "NaxDragTesting.h"
#include "NaxException.h"
#include "NaxRaises.h"

#include <QMimeData>
#include <QWidget>
#include <gmock/gmock.h>
#include <limits>
#include <optional>


namespace {

using NaxTest::RaisesWith;

// Walk calls First and then Next until one of them returns false, reading the current table's name
// and id at each step. It leaves the iterator at its end, where Eof is true and reading the
// current item fails.
QList<std::pair<QString, QString>> Walk(INaxTableObjectIterator& iterator)
{
    QList<std::pair<QString, QString>> pairs;
    for (bool more = iterator.First(); more; more = iterator.Next())
        pairs.append({iterator.GetCurrentTable()->GetName(), iterator.GetObjectID()});
    return pairs;
}

using Pairs = QList<std::pair<QString, QString>>;

// Each table is built with a null first argument and its name, and Walk reports that name. The
// source widget is the first argument of every drag object made in the tests.
class TableObjects : public ::testing::Test {
protected:
    TNaxMetaData_Table objects{nullptr, "GJENSTAND"};
    TNaxMetaData_Table places{nullptr, "STED"};
    QWidget source;
};

} // namespace

// AddObject returns the object's position within its own table's id list. The first "10" gets 0
// and the duplicate gets 1. The first object of a new table starts again at 0, as "7" does for
// places. Once a second table is present, the single-type accessors raise, and the error from
// GetObjectType is expected to name GetObjectIDs.
TEST_F(TableObjects, TheListOfSeveralTypesIsASingleTypeListOnlyWithOneTable)
{
    auto list = std::make_shared<TNaxCombinedSingleAndMultiTypeObjectList>();
    EXPECT_THAT([&] { list->GetObjectType(); }, RaisesWith("Forventet én objekttype i lista, men fant 0."));
    EXPECT_EQ(list->AddObject(&objects, "10"), 0);
    EXPECT_EQ(list->AddObject(&objects, "10"), 1) << "the same id twice is there twice";
    EXPECT_EQ(list->GetObjectType(), &objects);
    EXPECT_EQ(list->GetObjectIDs(), QStringList({"10", "10"}));

    EXPECT_EQ(list->AddObject(&places, "7"), 0);
    EXPECT_EQ(list->GetObjectTypeCount(), 2);
    EXPECT_EQ(list->GetObjectType(1), &places);
    EXPECT_THAT([&] { list->GetObjectIDs(); },
                RaisesWith("Forventet én objekttype i lista, men fant 2."));
    EXPECT_THAT([&] { list->GetObjectType(); },
                RaisesWith("Problemet oppstod i: TNaxCombinedSingleAndMultiTypeObjectList.GetObjectIDs"));
    // With true, FindObjectIDsFor returns a pointer to the table's id list. For a table the list
    // lacks, false gives nullptr and true raises.
    EXPECT_EQ(*list->FindObjectIDsFor(&places, true), QStringList{"7"});

    TNaxMetaData_Table other{nullptr, "ANNEN"};
    EXPECT_EQ(list->FindObjectIDsFor(&other, false), nullptr);
    EXPECT_THAT([&] { list->FindObjectIDsFor(&other, true); }, RaisesWith("Klarte ikke finne tabellen: ANNEN"));
}

// A caller may keep a table's id list while it adds objects of other tables to the list.
TEST_F(TableObjects, ATablesIdListStaysInPlaceWhileOtherTablesAreAdded)
{
    // The id list is read through both accessors while objects is still the only table, because
    // GetObjectIDs raises once a second table is present. After forty more tables are added, both
    // the pointer and the reference must still name the same list.
    TNaxCombinedSingleAndMultiTypeObjectList list;
    list.AddObject(&objects, "1");
    QStringList* ids = list.FindObjectIDsFor(&objects, true);
    QStringList& single = list.GetObjectIDs();
    std::vector<std::unique_ptr<TNaxMetaData_Table>> others;
    for (int i = 0; i < 40; ++i) {
        others.push_back(std::make_unique<TNaxMetaData_Table>(nullptr, QString::number(i)));
        list.AddObject(others.back().get(), "x");
    }
    EXPECT_EQ(list.FindObjectIDsFor(&objects, true), ids);
    EXPECT_EQ(&single, ids);
}

TEST_F(TableObjects, TheSimpleIteratorKnowsItsCommonTableAndCopiesAnother)
{
    // The common table is the table shared by every object, and it is null when the iterator is
    // empty. Once a place is added it stays null, even after more GJENSTAND objects follow.
    // AddObject returns the overall position, so the third object gets 2, unlike the per-table
    // index of the combined list.
    TNaxSimpleTableObjectIterator simple;
    EXPECT_FALSE(simple.First());
    EXPECT_EQ(simple.GetCommonTable(), nullptr);
    simple.AddObject(&objects, "1");
    simple.AddObject(&objects, "2");
    EXPECT_EQ(simple.GetCommonTable(), &objects);
    EXPECT_EQ(simple.AddObject(&places, "3"), 2);
    EXPECT_EQ(simple.GetCommonTable(), nullptr);
    simple.AddObject(&objects, "4");
    EXPECT_EQ(simple.GetCommonTable(), nullptr);
    EXPECT_EQ(Walk(simple), Pairs({{"GJENSTAND", "1"}, {"GJENSTAND", "2"}, {"STED", "3"}, {"GJENSTAND", "4"}}));
    // Walk has run past the last item, so reading the current id or table fails an assertion
    // instead of returning a value.
    EXPECT_TRUE(simple.Eof());
    EXPECT_THROW(simple.GetObjectID(), EAssertionFailed);
    EXPECT_THROW(simple.GetCurrentTable(), EAssertionFailed);

    TNaxSimpleTableObjectIterator copy;
    // CreateFromIterator copies the objects, and the copy finds no common table either. Walking
    // simple a second time works because Walk restarts with First.
    copy.CreateFromIterator(simple);
    EXPECT_EQ(Walk(copy), Walk(simple));
    EXPECT_EQ(copy.GetCommonTable(), nullptr);
}

// A drag carries its object through Qt's drag and drop; the drop side finds it in the mime
// data and walks the dragged objects.
TEST_F(TableObjects, TableObjectsTravelThroughTheMimeDataOfADrag)
{
    auto* dragObject = new TNaxTableObjectsDragObject(&source, &objects);
    dragObject->GetObjectIDs() << "5" << "6";
    // Dropped hands back the object that the drop side finds in the mime data. It must be the very
    // drag object that was created, not a copy.
    auto* dropped = dynamic_cast<TNaxTableObjectsDragObject*>(Dropped(*dragObject));
    ASSERT_EQ(dropped, dragObject);

    // The wrapper walks the ids that the drag object holds at walk time. The ids were appended
    // through the list reference that GetObjectIDs returns.
    TNaxTableObjectIterator_DragObjectWrapper walk(dropped);
    EXPECT_EQ(Walk(walk), Pairs({{"GJENSTAND", "5"}, {"GJENSTAND", "6"}}));
    EXPECT_EQ(walk.GetCommonTable(), &objects);
    // The common table is read once; the current table follows the drag object.
    dropped->SetSourceTable(&places);
    EXPECT_EQ(walk.GetCommonTable(), &objects);
    walk.First();
    EXPECT_EQ(walk.GetCurrentTable(), &places);

    // The next drag replaces this one; its mime data no longer names a drag object.
    QDrag* old = dragObject->CreateDrag();
    // The formats and bytes are copied into a mime data object of their own. The lookup then
    // depends only on the data and not on the old QDrag.
    QMimeData stale;
    for (const QString& format : old->mimeData()->formats())
        stale.setData(format, old->mimeData()->data(format));
    new TNaxTableObjectsDragObject(&source, &places);
    EXPECT_EQ(TNaxDragControlObject::FromMimeData(&stale), nullptr);
}

TEST_F(TableObjects, ListDragsHandOutTheirListsAndQueryDragsTheirQuery)
{
    // The single-type drag takes its source table and ids from the shared list when they are asked
    // for. That is why "2", added after the drop, still shows up. Its source table cannot be set.
    auto list = std::make_shared<TNaxCombinedSingleAndMultiTypeObjectList>();
    list->AddObject(&objects, "1");
    auto* single = new TNaxTableObjectsDragObject_SingleType(&source, list);
    auto* asTableObjects = dynamic_cast<TNaxTableObjectsDragObject*>(Dropped(*single));
    ASSERT_TRUE(asTableObjects);
    EXPECT_EQ(asTableObjects->GetSourceTable(), &objects);
    list->AddObject(&objects, "2");
    EXPECT_EQ(asTableObjects->GetObjectIDs(), QStringList({"1", "2"})) << "answered from the list";
    EXPECT_EQ(single->GetMultiTypeObjectList(), list);
    EXPECT_THAT([&] { asTableObjects->SetSourceTable(&places); }, RaisesWith("Ikke meningen å kalles"));

    // The single-type list is handed out only while the list holds one table. After places is
    // added, only the multi-type list is left, and a null list gives neither.
    auto* oneType = new TNaxObjectsDragObject_SingleOrMultiTypeOrNone(&source, list);
    EXPECT_EQ(dynamic_cast<TNaxObjectsDragObject_SingleOrMultiTypeOrNone*>(Dropped(*oneType))->GetSingleTypeObjectList(),
              list);
    list->AddObject(&places, "3");
    auto* twoTypes = new TNaxObjectsDragObject_SingleOrMultiTypeOrNone(&source, list);
    EXPECT_EQ(twoTypes->GetSingleTypeObjectList(), nullptr);
    EXPECT_EQ(twoTypes->GetMultiTypeObjectList(), list);
    auto* none = new TNaxObjectsDragObject_SingleOrMultiTypeOrNone(&source, nullptr);
    EXPECT_EQ(none->GetMultiTypeObjectList(), nullptr);
    EXPECT_EQ(none->GetSingleTypeObjectList(), nullptr);

    // The query drag carries a table id and the query XML unchanged through the drop.
    auto* query = new TNaxStandardQueryDragObject(&source, 4, "<Query/>");
    auto* droppedQuery = dynamic_cast<TNaxQueryDragObject*>(Dropped(*query));
    ASSERT_TRUE(droppedQuery);
    EXPECT_EQ(droppedQuery->GetTableID(), 4);
    EXPECT_EQ(droppedQuery->GetQueryXML(), "<Query/>");
}

// A viewer of a table with a numeric key converts the id it is given; text that is no whole
// number never becomes a number (0 would be another object, or none).
TEST_F(TableObjects, AnIdOfANumericKeyIsConvertedOnlyWhenItIsAWholeNumber)
{
    // Each id must be a complete whole number. Signs and leading zeros are accepted, so "007"
    // gives 7, and qint64's maximum fits. Letters, an empty string, surrounding spaces, a decimal
    // point and one more than the maximum are all rejected. The error names the id and the table.
    TNaxMetaData_Table tags{nullptr, "KOMMENTAR_TAG"};
    const struct {
        const char* id;
        std::optional<qint64> value;
    } cases[] = {
        {"7", 7},
        {"-3", -3},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"007", 7},
        {"Ab-007", std::nullopt},
        {"", std::nullopt},
        {" 7", std::nullopt},
        {"7 ", std::nullopt},
        {"1.5", std::nullopt},
        {"9223372036854775808", std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.value) {
            EXPECT_EQ(NaxObjectIDToInteger(c.id, tags), *c.value) << c.id;
        } else {
            EXPECT_THAT([&] { NaxObjectIDToInteger(c.id, tags); },
                        ::testing::ThrowsMessage<Exception>(::testing::StrEq(
                            QStringLiteral("Objekt-ID '%1' er ikke et heltall, men nøkkelen til tabellen KOMMENTAR_TAG "
                                           "er et tall.")
                                .arg(c.id)
                                .toStdString())))
                << c.id;
        }
    }
}
