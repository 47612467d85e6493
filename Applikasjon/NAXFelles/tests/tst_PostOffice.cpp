/*
 * Exercises the post office's routing of change notices to mailboxes subscribed per table and,
 * optionally, per field name. RecordingMailbox turns each delivery into one text line, so every
 * expectation compares lists of strings. The tests cover subscription return values and table
 * removal, mailboxes unsubscribing during a delivery round, parsing of alert messages, and a
 * database listener that feeds the post office.
 */
#include "NAX_PostofficeImp.h"
#include "NaxException.h"
#include "OracleEvent.h"
#include "OracleTestSupport.h"

#include <QTest>

namespace {

// What a mailbox received, as one comparable line.
QString Line(const char* kind, qint64 objectId, int tableId, const QString& fieldName, TNAXDatabaseOperation operation)
{
    // For example, Line("post", 17, 5, "Navn", Update) gives "post 17 5 Navn 1"; the operation
    // appears as its integer, which the tests show is 0 for Insert, 1 for Update and 2 for Delete.
    return QStringLiteral("%1 %2 %3 %4 %5").arg(QLatin1String(kind)).arg(objectId).arg(tableId).arg(fieldName).arg(int(operation));
}

class RecordingMailbox : public INAXMailbox {
public:
    void Deliver(INAXMailbox* mailbox, qint64 objectId, int tableId, const QString& fieldName,
                 TNAXDatabaseOperation operation) override
    {
        // The post office passes the receiving mailbox itself as the first argument.
        EXPECT_EQ(mailbox, this);
        received << Line("post", objectId, tableId, fieldName, operation);
        // Only plain posts run the hook, so a test can act from inside a delivery round, for
        // example by unsubscribing.
        if (onDelivery)
            onDelivery();
    }
    void DeliverDatabaseChange(INAXMailbox* mailbox, qint64 objectId, int tableId, const QString& fieldName,
                               TNAXDatabaseOperation operation) override
    {
        EXPECT_EQ(mailbox, this);
        received << Line("database", objectId, tableId, fieldName, operation);
    }

    QStringList received;
    std::function<void()> onDelivery;
};

} // namespace

TEST(PostOffice, NoticesReachTheMailboxesOfTheirTableThroughTheFieldFilters)
{
    TNAXPostOffice postOffice;
    RecordingMailbox everything;
    RecordingMailbox onlyName;
    RecordingMailbox otherTable;
    // Subscribe returns the new table's index among the tables, here 0 for the first table, and -1
    // for a mailbox already on that table.
    EXPECT_EQ(postOffice.Subscribe(&everything, 5), 0) << "a new table's position among the tables";
    postOffice.SubscribeField(&onlyName, 5, "NAVN");
    // Subscribing the same field again in other letter case adds no second delivery, as the single
    // line expected below shows.
    postOffice.SubscribeField(&onlyName, 5, "navn");
    EXPECT_EQ(postOffice.Subscribe(&otherTable, 8), 1);
    EXPECT_EQ(postOffice.Subscribe(&everything, 5), -1) << "subscribed already";
    EXPECT_EQ(postOffice.GetPostOfficeObject(), &postOffice);

    // "Navn" matches the "NAVN" filter regardless of case, so both table-5 mailboxes receive it.
    postOffice.Post(17, 5, "Navn", TNAXDatabaseOperation::Update);
    // A database change goes to DeliverDatabaseChange, and the name-only mailbox filters it out by
    // field.
    postOffice.PostDatabaseChange(18, 5, "BESKRIVELSE", TNAXDatabaseOperation::Delete);
    // No mailbox is subscribed to table 9, so this post reaches nobody.
    postOffice.Post(19, 9, "NAVN", TNAXDatabaseOperation::Insert);
    EXPECT_EQ(everything.received, (QStringList{"post 17 5 Navn 1", "database 18 5 BESKRIVELSE 2"}));
    EXPECT_EQ(onlyName.received, QStringList{"post 17 5 Navn 1"});
    EXPECT_TRUE(otherTable.received.isEmpty());

    // The only mailbox of a table takes the table with it.
    postOffice.Unsubscribe(&otherTable);
    postOffice.Post(20, 8, "NAVN", TNAXDatabaseOperation::Insert);
    EXPECT_TRUE(otherTable.received.isEmpty());
    // Table 8's entry was removed with its last mailbox, so it is created again at index 1 after
    // table 5.
    EXPECT_EQ(postOffice.Subscribe(&otherTable, 8), 1) << "a new entry for the table";
    // For an existing table the result is the mailbox's position within that entry: onlyName comes
    // second, so 1.
    EXPECT_EQ(postOffice.Subscribe(&onlyName, 8), 1) << "the mailbox's position in the table's entry";

    // A null mailbox is rejected with an assertion exception.
    EXPECT_THROW(postOffice.Subscribe(nullptr, 5), EAssertionFailed);
}

TEST(PostOffice, AMailboxMayUnsubscribeWhileItReceives)
{
    TNAXPostOffice postOffice;
    RecordingMailbox first;
    RecordingMailbox second;
    postOffice.Subscribe(&first, 5);
    postOffice.Subscribe(&second, 5);
    // On its first delivery, first removes itself, while second, later in the same round, still
    // receives that post.
    first.onDelivery = [&] { postOffice.Unsubscribe(&first); };
    postOffice.Post(1, 5, "NAVN", TNAXDatabaseOperation::Update);
    postOffice.Post(2, 5, "NAVN", TNAXDatabaseOperation::Update);
    EXPECT_EQ(first.received, QStringList{"post 1 5 NAVN 1"});
    EXPECT_EQ(second.received, (QStringList{"post 1 5 NAVN 1", "post 2 5 NAVN 1"}));

    // A mailbox that an earlier delivery of the same round removed (its owner may have freed
    // it) is not called.
    RecordingMailbox removed;
    postOffice.Subscribe(&removed, 5);
    // removed was subscribed after second, so it is removed before its turn in round 3.
    second.onDelivery = [&] { postOffice.Unsubscribe(&removed); };
    postOffice.Post(3, 5, "NAVN", TNAXDatabaseOperation::Update);
    // Posts 1, 2 and 3.
    EXPECT_EQ(second.received.size(), 3);
    EXPECT_TRUE(removed.received.isEmpty());
}

TEST(PostOffice, ChangeNoticeAlertMessages)
{
    struct Case {
        const char* message;
        const char* posted; // empty: nothing
    } cases[] = {
        {"17#update#5#NAVN", "database 17 5 NAVN 1"},
        {"17#Insert#5#navn", "database 17 5 navn 0"},
        {"17#DELETE#5#F", "database 17 5 F 2"},
        {"17#update#5#", ""},
        {"17#update#5# ", ""},
        {"17#update#5#F#G", ""},
        {"", ""},
        // Any login can send on the channel: a forged notice raises no error on every client.
        {"x#update#5#F", ""},
        {"17#update#fem#F", ""},
        {"17#merge#5#F", ""},
        {"<b>17</b>#update#5#F", ""},
    };
    // Each case gets a fresh post office so that no subscription carries over between cases.
    for (const Case& c : cases) {
        TNAXPostOffice postOffice;
        RecordingMailbox mailbox;
        postOffice.Subscribe(&mailbox, 5);
        // The message reads objectId#operation#tableId#field, with the operation word in any case;
        // a malformed message must post nothing and throw nothing.
        EXPECT_NO_THROW(PostDatabaseChangeAlert(postOffice, {QString::fromUtf8(c.message)})) << c.message;
        // Joining an empty list gives an empty string, which matches an expected empty entry.
        EXPECT_EQ(mailbox.received.join(QString()), QString::fromUtf8(c.posted)) << c.message;
    }
}

using PostOfficeAlertTest = OracleTest::OracleDatabaseTest;

// The program never starts this listener; started, it posts what the database announces.
TEST_F(PostOfficeAlertTest, TheListenerPostsTheChangesTheDatabaseAnnounces)
{
    const auto session = LogOn();
    auto postOffice = std::make_shared<TNAXPostOffice>();
    RecordingMailbox mailbox;
    postOffice->Subscribe(&mailbox, 5);
    TOracleEvent listener;
    SetUpDatabaseChangeListener(listener, session.get(), postOffice);
    // Setting up the listener does not start it.
    EXPECT_FALSE(listener.Started());
    listener.Start();

    Superuser().Query("CALL nax_alert.signal('NAX_POSTOFFICE_ALERT', '17#update#5#NAVN')");
    // Waits for the asynchronous delivery, failing after the test's hang limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mailbox.received.isEmpty(); }, NaxTest::kHungAfterMs));
    EXPECT_EQ(mailbox.received, QStringList{"database 17 5 NAVN 1"});
    // Stopping the listener before removing the local mailbox means no notice can arrive for it
    // afterwards.
    listener.Stop();
    postOffice->Unsubscribe(&mailbox);
}
