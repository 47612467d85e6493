/*
 * Tests TNaxDBList directly: loading by id, creating, writing properties, adding and removing
 * members, tying a list to a tree item, and iterating its objects. Every list is made on the
 * shared curator session and the active meta controller. Committed reads through another
 * connection, so it sees only what the session committed. Lists created here are committed at once
 * and stay in the database, so the member counts are taken on a new list's own id.
 */
#include "NAX_DBList.h"
#include "NAX_MetaDataTable.h"
#include "NaxDBListTest.h"
#include "NaxException.h"
#include "OracleError.h"

#include <QTreeWidget>

using namespace NaxTest;

namespace {

class DBListTest : public NaxTest::DBListTest {
public:
    // The suite seeds no extra rows; it runs on the demo lists alone.
    static void SetUpTestSuite() { SetUpLists(QStringLiteral("nax_dblist_test"), {}); }

protected:
    std::shared_ptr<TNaxDBList> Loaded(int listId)
    {
        // Each call builds and loads a new list, so two calls with the same id give separate
        // objects.
        auto list = std::make_shared<TNaxDBList>(session, metaController);
        list->Load(listId);
        return list;
    }
    static QString Members(int listId)
    {
        // Returns the committed member count as text, for example '3'.
        return Committed(QStringLiteral("SELECT count(*) FROM nax_felles.lister__listedata WHERE liste_id = %1").arg(listId));
    }
};

TEST_F(DBListTest, ALoadedListAnswersItsRowAndAMissingOneRaisesNoData)
{
    const auto list = Loaded(2);
    EXPECT_EQ(list->GetName(), QStringLiteral("Åpne revisjoner"));
    EXPECT_EQ(list->GetDirectoryId(), 6);
    EXPECT_EQ(list->GetOwner(), QStringLiteral("KURATOR"));
    EXPECT_EQ(list->GetTableId(), 1);
    EXPECT_EQ(list->GetListType(), 1);
    EXPECT_TRUE(list->GetWritable());
    // For list 2, of type 1, the object-id SQL equals the stored query. For list 20, of type 2, it
    // is a SELECT.
    EXPECT_EQ(list->GetObjectIdSQL(), list->GetQuery());
    EXPECT_FALSE(Loaded(24)->GetWritable());
    EXPECT_EQ(Loaded(20)->GetListType(), 2);
    EXPECT_TRUE(Loaded(20)->GetObjectIdSQL().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive));

    // A missing id surfaces as an EOracleError with code 1403, not as an empty list.
    try {
        Loaded(99999);
        ADD_FAILURE() << "a missing list loaded";
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.ErrorCode(), 1403);
    }
}

TEST_F(DBListTest, ANewListIsCommittedAndDeferredSettersReachNoServer)
{
    auto list = std::make_shared<TNaxDBList>(session, metaController);
    // CreateNew commits a new row under the name 'Ny liste' before it returns, and the list takes
    // table 32.
    list->CreateNew(2, 32);
    EXPECT_EQ(list->GetTableId(), 32);
    EXPECT_EQ(Committed(QStringLiteral("SELECT namn FROM nax_felles.lister__liste WHERE liste_id = %1").arg(list->GetListId())),
              QStringLiteral("Ny liste"));

    // While updates are deferred, the setters change only the object, and the committed name stays
    // 'Ny liste'.
    list->SetDeferUpdates(true);
    list->SetName(QStringLiteral("Bare lokalt"));
    list->SetComment(QStringLiteral("ikke sendt"));
    EXPECT_EQ(list->GetName(), QStringLiteral("Bare lokalt"));
    EXPECT_EQ(Committed(QStringLiteral("SELECT namn FROM nax_felles.lister__liste WHERE liste_id = %1").arg(list->GetListId())),
              QStringLiteral("Ny liste"));
    list->SetDeferUpdates(false);
    // Once deferral is off, this setter commits at once.
    list->SetName(QStringLiteral("Fotografier til omslag"));
    EXPECT_EQ(Committed(QStringLiteral("SELECT namn FROM nax_felles.lister__liste WHERE liste_id = %1").arg(list->GetListId())),
              QStringLiteral("Fotografier til omslag"));
}

// What the properties dialog changes is written in one transaction: a refused value keeps
// every other one from the server and from the list.
TEST_F(DBListTest, PropertiesAreWrittenTogetherOrNotAtAll)
{
    auto list = std::make_shared<TNaxDBList>(session, metaController);
    list->CreateNew(2, 1);
    const auto row = [&] {
        return Committed(QStringLiteral("SELECT namn || '/' || coalesce(kommentar, '') || '/' || modus FROM "
                                        "nax_felles.lister__liste WHERE liste_id = %1")
                             .arg(list->GetListId()));
    };
    const QString before = row();
    TNaxDBListProperties values{.name = QStringLiteral("Omdøypt"),
                                .query = list->GetQuery(),
                                .comment = QStringLiteral("Ny merknad"),
                                .owner = list->GetOwner(),
                                .groupId = list->GetGroupId(),
                                .mode = 999};
    // The server refuses mode 999. Neither the committed row nor the list's name keeps any of the
    // new values.
    EXPECT_THROW(list->SetProperties(values), EOracleError);
    EXPECT_EQ(row(), before);
    EXPECT_EQ(list->GetName(), QStringLiteral("Ny liste"));

    // With mode 3, the same values are committed together in one call.
    values.mode = 3;
    list->SetProperties(values);
    EXPECT_EQ(row(), QStringLiteral("Omdøypt/Ny merknad/3"));
    EXPECT_EQ(list->GetComment(), QStringLiteral("Ny merknad"));
    EXPECT_EQ(list->GetMode(), 3);
}

TEST_F(DBListTest, MembersAreAddedOnlyWhenNewAndAFailureLeavesNothing)
{
    auto list = std::make_shared<TNaxDBList>(session, metaController);
    list->CreateNew(2, 1);
    const int id = list->GetListId();
    QStringList added;
    // Duplicates within a call and ids already on the list are skipped, and ' 12' is taken as
    // '12'. Five ids thus give three members, and added collects 10, 11 and 12 across both calls.
    list->AddObjects(1, {QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("11")}, added);
    list->AddObjects(1, {QStringLiteral("11"), QStringLiteral(" 12")}, added);
    EXPECT_EQ(added, (QStringList{QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")}));
    EXPECT_EQ(Members(id), QStringLiteral("3"));

    const struct {
        int tableId;
        QStringList ids;
        const char* message;
    } failures[] = {
        // A non-number is named before anything is sent; a server refusal is shown and undone.
        {1, {QStringLiteral("13"), QStringLiteral("14x")}, "«14x»"},
        {30, {QStringLiteral("13")}, "kan bare ha objekter av tabell 1"},
        {0, {QStringLiteral("13")}, "uten tabell"},
    };
    // A failure shows up in one of two ways: as EAbort with exactly one recorded message, or as an
    // Exception that carries the text. In both cases none stays empty.
    for (const auto& failure : failures) {
        MessageRecorder messages;
        QStringList none;
        try {
            list->AddObjects(failure.tableId, failure.ids, none);
            ADD_FAILURE() << failure.message;
        } catch (const EAbort&) {
            ASSERT_EQ(messages.texts.size(), 1);
            EXPECT_TRUE(messages.texts.first().contains(QString::fromUtf8(failure.message))) << qPrintable(messages.texts.first());
        } catch (const Exception& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(failure.message))) << qPrintable(error.message());
        }
        EXPECT_TRUE(none.isEmpty());
    }
    // '13', though valid in the first case, never reached the list, so the count is still 3.
    EXPECT_EQ(Members(id), QStringLiteral("3"));

    list->RemoveObjects(1, {QStringLiteral("10"), QStringLiteral("12")});
    // Removing 10 and 12 leaves only 11.
    EXPECT_EQ(Members(id), QStringLiteral("1"));
}

TEST_F(DBListTest, TheItemShowsTheTableAndKeepsTheListAlive)
{
    QTreeWidget view;
    view.setColumnCount(3);
    // Column 1 shows the table: a named table for list 1, 'Multiliste' for list 21 and '(ukjent)'
    // for list 22.
    const struct {
        int listId;
        const char* table;
    } cases[] = {{1, "Gjenstand"}, {21, "Multiliste"}, {22, "(ukjent)"}};
    for (const auto& c : cases) {
        auto* item = new QTreeWidgetItem(&view);
        std::weak_ptr<TNaxDBList> weak;
        {
            // This is the only shared_ptr. Once it goes out of scope, the item alone must keep the
            // list alive.
            const auto list = Loaded(c.listId);
            weak = list;
            list->SetListItem(item);
        }
        ASSERT_FALSE(weak.expired()) << c.listId;
        EXPECT_EQ(item->text(1), QString::fromUtf8(c.table));
        // NaxDBListKeeperOf reads the keeper back from the item.
        EXPECT_EQ(NaxDBListKeeperOf(item)->GetList()->GetListId(), c.listId);
        delete item;
        // Deleting the item releases the last owner of the list.
        EXPECT_TRUE(weak.expired()) << c.listId;
    }
}

TEST_F(DBListTest, TheIteratorWalksTheMembersOfEveryKind)
{
    const auto pick = Loaded(21);
    auto iterator = pick->GetObjectIterator();
    QStringList tables;
    for (iterator->First(); !iterator->Eof(); iterator->Next())
        tables << QString::number(iterator->GetCurrentTable() ? iterator->GetCurrentTable()->GetTableID() : 0);
    EXPECT_EQ(QString::number(tables.size()),
              Committed(QStringLiteral("SELECT count(*) FROM nax_felles.lister__listedata WHERE liste_id = 21")));
    EXPECT_TRUE(tables.contains(QStringLiteral("32")));
    // List 21 mixes tables, so it has no common table, and GetObjectID throws on it.
    EXPECT_EQ(iterator->GetCommonTable(), nullptr);
    EXPECT_THROW(iterator->GetObjectID(), Exception);

    // Search list 20 has the common table 1 and gives object ids. GetCurrentTable throws an
    // EOracleError there.
    auto search = Loaded(20)->GetObjectIterator();
    ASSERT_TRUE(search->First());
    EXPECT_FALSE(search->GetObjectID().isEmpty());
    EXPECT_EQ(search->GetCommonTable()->GetTableID(), 1);
    EXPECT_THROW(search->GetCurrentTable(), EOracleError);
}

} // namespace
