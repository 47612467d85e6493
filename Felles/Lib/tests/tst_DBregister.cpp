/*
 * Tests the per-user register kept in an Oracle database. Each test logs a user on, and
 * UserRegister binds a TNax_DBregister to that session. The tests write, read, delete and check
 * keys through it. They show that values outlive the writing session, that each user sees only
 * their own keys even when calling the package directly, and that ReadValues answers only for keys
 * that exist.
 */
#include "Nax_DBregisterImp.h"
#include "NaxTestConnection.h"
#include "OracleTestSupport.h"

namespace {

using DBregisterTest = OracleTest::OracleDatabaseTest;

// A register on its own session; the session logs off cleanly, and commits, when it goes.
struct UserRegister {
    explicit UserRegister(std::unique_ptr<TOracleSession> logon)
        : session(std::move(logon))
    {
        // The register holds a raw pointer to the session, so the session must be set before any
        // read or write.
        reg.SetSession(session.get());
    }
    // Declared before reg, so members are destroyed in reverse order: reg goes first and the
    // session it points to is still alive while it is destroyed.
    std::unique_ptr<TOracleSession> session;
    TNax_DBregister reg;
};

} // namespace

TEST_F(DBregisterTest, EveryKindOfValueIsReadBackAsWritten)
{
    UserRegister curator(LogOn(NaxTest::kCurator));
    EXPECT_EQ(curator.reg.GetSession(), curator.session.get());
    // A fresh user starts with no keys, so the check for existence is false before anything is
    // written.
    EXPECT_FALSE(curator.reg.egenskapExist("naxapplicationmaximized")) << "a user who never closed the main window";

    curator.reg.writeAsBoolean("naxapplicationmaximized", true);
    curator.reg.writeAsBoolean("naxapplicationviewstatusbar", false);
    curator.reg.writeAsInteger("teller", -42);
    curator.reg.writeAsString("naxexplorerdbnavigatorprevgroups", "3,17,Ø");
    EXPECT_TRUE(curator.reg.ReadAsBoolean("naxapplicationmaximized"));
    EXPECT_FALSE(curator.reg.ReadAsBoolean("naxapplicationviewstatusbar"));
    EXPECT_TRUE(curator.reg.egenskapExist("naxapplicationviewstatusbar"));
    EXPECT_EQ(curator.reg.ReadAsInteger("teller"), -42);
    EXPECT_EQ(curator.reg.ReadAsString("naxexplorerdbnavigatorprevgroups"), "3,17,Ø");

    // No extra navigator directories: the empty text, which exists all the same.
    curator.reg.writeAsString("naxapplicationnavigatordirectories", "#4#9");
    // Overwriting with the empty text keeps the key, so existence tells an empty value apart from
    // an absent one.
    curator.reg.writeAsString("naxapplicationnavigatordirectories", "");
    EXPECT_TRUE(curator.reg.egenskapExist("naxapplicationnavigatordirectories"));
    EXPECT_EQ(curator.reg.ReadAsString("naxapplicationnavigatordirectories"), "");

    curator.reg.deleteFromRegister("teller");
    EXPECT_FALSE(curator.reg.egenskapExist("teller"));
    EXPECT_TRUE(curator.reg.egenskapExist("naxapplicationmaximized")) << "only the key named goes";
}

TEST_F(DBregisterTest, ValuesOutliveTheSessionThatWroteThem)
{
    {
        UserRegister curator(LogOn(NaxTest::kCurator));
        curator.reg.writeAsString("naxapplicationnavigatordirectories", "#12");
        EXPECT_TRUE(curator.session->InTransaction()) << "the register leaves the commit to the session";
    }
    UserRegister nextStart(LogOn(NaxTest::kCurator));
    EXPECT_EQ(nextStart.reg.ReadAsString("naxapplicationnavigatordirectories"), "#12");
}

TEST_F(DBregisterTest, EachUserHasKeysOfTheirOwn)
{
    {
        UserRegister curator(LogOn(NaxTest::kCurator));
        curator.reg.writeAsString("eget", "kurator");
    }
    UserRegister guest(LogOn(NaxTest::kGuest));
    // The curator's committed key is invisible to the guest, who then writes, deletes and writes
    // the same key again.
    EXPECT_FALSE(guest.reg.egenskapExist("eget"));
    guest.reg.writeAsString("eget", "gjest");
    guest.reg.deleteFromRegister("eget");
    guest.reg.writeAsString("eget", "gjest igjen");
    guest.session->Commit();

    UserRegister curator(LogOn(NaxTest::kCurator));
    EXPECT_EQ(curator.reg.ReadAsString("eget"), "kurator");

    // Neither straight past the package nor with the package called by hand: the user is
    // always the session's.
    NaxTest::Connection guestByHand(database().as(NaxTest::kGuest));
    // Reading the package's table directly is refused with an error.
    EXPECT_EQ(guestByHand.value("SELECT verdi FROM pk_register.egenskap"), "ERROR 42501");
    EXPECT_EQ(guestByHand.value("SELECT pk_register.readasstring('eget')"), "gjest igjen");
    EXPECT_TRUE(guestByHand.execute("CALL pk_register.deletefromregister('eget')").error.isEmpty());
    EXPECT_EQ(curator.reg.ReadAsString("eget"), "kurator");
}

TEST_F(DBregisterTest, SeveralKeysAreReadTogetherAndOnlyTheExistingOnesAnswer)
{
    UserRegister curator(LogOn(NaxTest::kCurator));
    // An empty key list and a key that was never written both give an empty hash.
    EXPECT_TRUE(curator.reg.ReadValues({}).isEmpty());
    EXPECT_TRUE(curator.reg.ReadValues({"aldri skrevet"}).isEmpty());

    curator.reg.writeAsBoolean("naxapplicationmaximized", true);
    curator.reg.writeAsString("naxapplicationnavigatordirectories", "");
    curator.reg.writeAsString("naxexplorerdbnavigatorprevgroups", "3,17,Ø");
    const QHash<QString, QString> values = curator.reg.ReadValues(
        {"naxapplicationmaximized", "naxapplicationnavigatordirectories", "naxexplorerdbnavigatorprevgroups", "mangler"});
    // Booleans come back as the text "true". The empty string is present as a value. "mangler" has
    // no entry at all.
    EXPECT_EQ(values, (QHash<QString, QString>{{"naxapplicationmaximized", "true"},
                                               {"naxapplicationnavigatordirectories", ""},
                                               {"naxexplorerdbnavigatorprevgroups", "3,17,Ø"}}));
}
