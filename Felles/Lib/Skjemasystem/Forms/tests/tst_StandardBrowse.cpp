/*
 * Tests how TNAXStandardBrowseImplementation routes browse requests for tables and saved lists to
 * registered opener callbacks. The fixture registers recording openers, which check the meta
 * controller and arguments they get and append a description to opened, so each test compares the
 * recorded opens. Tests also cover refusals: missing arguments, kinds with no opener and
 * multi-table lists.
 */
#include "NaxViewerProtocolTest.h"

#include "NAX_MetaDataTable.h"
#include "NAX_StandardBrowseImplementation.h"
#include "NAX_TableObjects.h"
#include "NaxDBListStub.h"
#include "NaxException.h"
#include "NaxRaises.h"

#include <gmock/gmock.h>

namespace {

using NaxTest::Raises;

// A saved list of which the browse implementation reads the table id, and the name when it
// cannot open it.
std::shared_ptr<INaxDBList> ListOfTable(int tableId)
{
    // The stub's own id and name are fixed, and only the table id varies; ListOfTable(0) is the
    // case the browse refuses as a list of several tables.
    return std::make_shared<NaxTest::DBListStub>(7, QStringLiteral("Utstillingen"), tableId);
}

class StandardBrowseTest : public NaxTest::ViewerProtocolTest {
protected:
    // Registers openers that write down the window they stand for and what they were given.
    void RegisterRecordingOpeners(TNAXStandardBrowseImplementation& implementation, const QList<int>& tableTypes)
    {
        // Each opener captures its own tableType, so it can check that the request was routed to
        // the opener of the matching kind.
        for (int tableType : tableTypes)
            implementation.RegisterTableOpener(tableType, [this, tableType](TNAX_MetaController& metaController,
                                                                            const std::shared_ptr<INaxBrowseTableArguments>& arguments) {
                // Compares addresses, so the opener must receive the fixture's own meta
                // controller, not a copy.
                EXPECT_TRUE(&metaController == MetaController());
                EXPECT_EQ(arguments->GetTable()->GetTableType(), tableType);
                opened << QStringLiteral("tabell av type %1").arg(tableType);
            });
        // One list opener serves all lists, whatever table they hold.
        implementation.RegisterListOpener([this](TNAX_MetaController& metaController, const std::shared_ptr<INaxDBList>& list) {
            EXPECT_TRUE(&metaController == MetaController());
            opened << QStringLiteral("liste for tabell %1").arg(list->GetTableId());
        });
    }
    TNaxMetaData_Table* Table(int tableId) { return metaData->FindTableByID(tableId); }

    // A browse request of the table, as the meta controller makes it.
    std::shared_ptr<INaxBrowseTableArguments> Request(int tableId)
    {
        // A tableId of 0 gives arguments with a null table, which the tests use to trigger the
        // precondition check.
        return std::make_shared<TNaxBrowseTableArguments>(tableId ? Table(tableId) : nullptr, nullptr);
    }
    // Entries appear in call order, so comparing lists also checks the order of opens.
    QStringList opened;
};

} // namespace

TEST_F(StandardBrowseTest, TablesOpenTheWindowOfTheirKind)
{
    TNAXStandardBrowseImplementation implementation;
    RegisterRecordingOpeners(implementation, {kNaxObjectTableType, kNaxReferenceTableType});
    implementation.BrowseTable(MetaController(), Request(NaxTest::kObjectTable));
    implementation.BrowseTable(MetaController(), Request(NaxTest::kReferenceTable));
    EXPECT_EQ(opened, QStringList({"tabell av type 0", "tabell av type 1"}));

    // Each line breaks one precondition: a null controller, a null table, or null arguments.
    EXPECT_THROW(implementation.BrowseTable(nullptr, Request(NaxTest::kObjectTable)), EAssertionFailed);
    EXPECT_THROW(implementation.BrowseTable(MetaController(), Request(0)), EAssertionFailed);
    EXPECT_THROW(implementation.BrowseTable(MetaController(), nullptr), EAssertionFailed);
}

TEST_F(StandardBrowseTest, AKindThatNoWindowOpensSaysSo)
{
    TNAXStandardBrowseImplementation implementation;
    RegisterRecordingOpeners(implementation, {kNaxObjectTableType});
    EXPECT_THAT([&] { implementation.BrowseTable(MetaController(), Request(NaxTest::kReferenceTable)); },
                Raises("Tabellen Gjenstandstermer kan ikke åpnes, fordi ikke noe vindu viser tabeller av type 2."));
    // A refused browse must not reach any opener.
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(StandardBrowseTest, ListsOfOneTableOpenAndListsOfSeveralAreRefused)
{
    TNAXStandardBrowseImplementation implementation;
    // No list opener is registered yet, so the browse reports the list by its name.
    EXPECT_THAT([&] { implementation.BrowseList(MetaController(), ListOfTable(NaxTest::kObjectTable)); },
                Raises("Lista Utstillingen kan ikke åpnes, fordi ikke noe vindu viser lister."));
    // An empty type list registers only the list opener.
    RegisterRecordingOpeners(implementation, {});
    implementation.BrowseList(MetaController(), ListOfTable(NaxTest::kObjectTable));
    EXPECT_THAT([&] { implementation.BrowseList(MetaController(), ListOfTable(0)); },
                Raises("Heterogene lister er ikke støttet ennå"));
    // Only the one accepted list was opened.
    EXPECT_EQ(opened, QStringList{"liste for tabell 1"});
    EXPECT_THROW(implementation.BrowseList(MetaController(), nullptr), EAssertionFailed);
}

TEST_F(StandardBrowseTest, TheProgramsImplementationIsWhatBrowseRequestsReach)
{
    // Clears the registration first, so the accessor's result is checked from an empty start; the
    // final reset keeps it from reaching later tests.
    SetRegisteredStandardBrowseImplementation(nullptr);
    TNAXStandardBrowseImplementation& implementation = NaxStandardBrowseImplementation();
    EXPECT_EQ(RegisteredStandardBrowseImplementation().get(), &implementation);
    SetRegisteredStandardBrowseImplementation(nullptr);
}
