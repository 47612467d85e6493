/*
 * Tests how TNaxViewerFactory picks a viewer class for a table from the definition rows in
 * kDefinitions. Each test gets one package linked in the process (LINKED.BPL) and the test package
 * loaded from its file. SetUpTestSuite builds the database model once, SetUp registers the
 * packages and builds a factory, and TearDown finalizes the definitions. UseFactory swaps in a
 * factory with another command line, and CreatedClass asks it for a viewer and reports the class
 * it made.
 */
#include "NaxQtPrinters.h"
#include "NAXF_UViewerDefinitions.h"
#include "NAX_DatabaseConnection.h"
#include "NAX_DynamicLoadViewers_Imp.h"
#include "NAX_MetaData.h"
#include "NaxException.h"
#include "NaxTestApplication.h"
#include "NaxCuratorModelTest.h"
#include "NaxTestConnection.h"
#include "NaxTestDatabase.h"
#include "NaxTestPackage.h"
#include "OracleSession.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace {

const QString kService = QStringLiteral("nax_viewer_factory_test");
// Returned by CreatedClass when the factory gives no viewer; it matches no class name in the
// definitions.
const QString kNone = QStringLiteral("ingen");
// Tables of the demo metadata: objects and places sit in categories, measurements in none.
const int kObjects = 1;
// These ids match the tabell_id values of the rows in kDefinitions.
const int kPlaces = 4;
const int kEvents = 5;
const int kPersons = 30;
const int kMeasurements = 9;

// The definitions every test reads: the test package (loaded from its file when first asked)
// offers TNaxTestViewerA and TNaxTestViewerB, a package linked by the test offers
// TLinkedViewer, and UKJENT.BPL is no package the shell knows. The factory reads only the
// definitions' view, which here becomes a table of rows with a priority each.
const char* const kDefinitions = R"SQL(
DROP VIEW nax_app.app__tabell_viewer;
CREATE TABLE nax_app.app__tabell_viewer (tabell_id integer, viewer_id varchar(100), pakke_id varchar(100),
  prioritet integer);
GRANT SELECT ON nax_app.app__tabell_viewer TO naxr_samling_les;
INSERT INTO nax_app.app__tabell_viewer (tabell_id, viewer_id, pakke_id, prioritet) VALUES
  (1, 'TNaxTestViewerA', 'NAXTESTPACKAGE.BPL', 10),
  (1, 'TNaxTestViewerB', 'NAXTESTPACKAGE.BPL', 5),
  (4, 'TNaxTestViewerA', 'NAXTESTPACKAGE.BPL', 20),
  (4, 'TFinnesIkke', 'NAXTESTPACKAGE.BPL', 1),
  (4, 'TNaxTestViewerB', 'UKJENT.BPL', 2),
  (5, 'TLinkedViewer', 'LINKED.BPL', 3),
  (5, 'TNaxTestViewerA', 'NAXTESTPACKAGE.BPL', 4),
  (30, 'TLinkedViewer', 'LINKED.BPL', 1),
  (9, 'TNaxTestViewerA', 'NAXTESTPACKAGE.BPL', 1);
)SQL";

class ViewerFactoryTest : public NaxTest::CuratorModelTest {
public:
    static void SetUpTestSuite() { SetUpCuratorModel(kService, -1, QString::fromUtf8(kDefinitions)); }

protected:
    void SetUp() override
    {
        application->metaData = metaData;
        InitializeViewerDefinitions(application);
        auto linked = std::make_shared<TNaxDynamicLoadPackage>();
        // Builds a TNaxTestViewer reporting the class name TLinkedViewer, parented to the owner
        // when the owner is a widget.
        linked->AddViewerClass({QStringLiteral("TLinkedViewer"), [](QObject* owner, TNAX_MetaController* controller, int tableId) {
                                    auto* viewer = new TNaxTestViewer(QStringLiteral("TLinkedViewer"), controller, tableId);
                                    viewer->setParent(qobject_cast<QWidget*>(owner));
                                    return static_cast<INAXObjectViewer*>(viewer);
                                }});
        // Registered under Linked.bpl so the rows naming LINKED.BPL find it; the list keys its
        // packages by upper-case file name.
        NaxLoadablePackageList()->Add(TNaxLoadablePackage::CreateLinked(nullptr, linked, QStringLiteral("Linked.bpl")));
        NaxLoadablePackageList()->Add(std::make_unique<TNaxLoadablePackage>(nullptr, QStringLiteral(NAX_TEST_PACKAGE)));
        // A command line with only the program name and no -p switch, so no package filter
        // applies.
        UseFactory({QStringLiteral("NAX")});
    }
    void TearDown() override { FinalizeViewerDefinitions(); }

    void UseFactory(const QStringList& commandLine)
    {
        // The lambda reads activeMetaData at call time, so the later reset in
        // TheDefinitionsAreReadOnlyWithAnActiveMetaController reaches the factory.
        factory = std::make_unique<TNaxViewerFactory>(connection, [this] { return activeMetaData; }, commandLine);
        application->factory = factory.get();
    }

    // The class of the viewer the factory makes for the table, or kNone.
    QString CreatedClass(int tableId, const QString& viewerName = QString())
    {
        // The owner widget doubles as the meta controller pointer; it is only compared, which
        // checks that the factory passes it through unchanged. dynamic_cast gives null when no
        // viewer is made.
        auto* viewer = dynamic_cast<TNaxTestViewer*>(
            factory->CreateViewer(&owner, reinterpret_cast<TNAX_MetaController*>(&owner), viewerName, tableId));
        if (!viewer)
            return kNone;
        EXPECT_EQ(viewer->TableId, tableId);
        EXPECT_EQ(viewer->MetaController, reinterpret_cast<TNAX_MetaController*>(&owner));
        EXPECT_EQ(viewer->parent(), &owner);
        return viewer->ClassName;
    }

    std::shared_ptr<NaxTest::TestApplication> application = std::make_shared<NaxTest::TestApplication>();
    std::shared_ptr<INAXMetaData> activeMetaData = metaData;
    std::unique_ptr<TNaxViewerFactory> factory;
    // Viewers made with the owner as parent are deleted along with it when the fixture ends.
    QWidget owner;
};

TEST_F(ViewerFactoryTest, TheOfferedDefinitionWithTheSmallestPriorityWins)
{
    // Table 1 has rows with priority 10 (A) and 5 (B); 5 is smaller, so B wins.
    EXPECT_EQ(CreatedClass(kObjects), QStringLiteral("TNaxTestViewerB"));
    // The preferred rows name a class the package lacks and a package the shell lacks.
    EXPECT_EQ(CreatedClass(kPlaces), QStringLiteral("TNaxTestViewerA"));
    // Table 5: TLinkedViewer at priority 3 beats TNaxTestViewerA at 4. Table 30's only row is the
    // linked viewer.
    EXPECT_EQ(CreatedClass(kEvents), QStringLiteral("TLinkedViewer"));
    EXPECT_EQ(CreatedClass(kPersons), QStringLiteral("TLinkedViewer"));
    // Only tables in categories are read.
    EXPECT_EQ(CreatedClass(kMeasurements), kNone);
}

TEST_F(ViewerFactoryTest, AViewerNameChoosesAmongTheDefinitionsOfThatClass)
{
    // The name is matched in any letter case and overrides priority: on table 1, A is chosen
    // although B has the smaller priority.
    EXPECT_EQ(CreatedClass(kObjects, QStringLiteral("tnaxtestviewera")), QStringLiteral("TNaxTestViewerA"));
    // On table 5 the name picks A over the linked viewer's better priority.
    EXPECT_EQ(CreatedClass(kEvents, QStringLiteral("TNaxTestViewerA")), QStringLiteral("TNaxTestViewerA"));
    // Table 30 has no row for A, so a named request yields no viewer.
    EXPECT_EQ(CreatedClass(kPersons, QStringLiteral("TNaxTestViewerA")), kNone);
}

TEST_F(ViewerFactoryTest, SwitchPLeavesOnlyTheDefinitionsOfThatPackage)
{
    // With -p, only rows whose package is NaxTestPackage.bpl remain; the rows name it in upper
    // case.
    UseFactory({QStringLiteral("NAX"), QStringLiteral("-p"), QStringLiteral("NaxTestPackage.bpl")});
    EXPECT_EQ(CreatedClass(kObjects), QStringLiteral("TNaxTestViewerB"));
    // The linked row of table 5 is dropped, so A remains; table 30 had only a linked row and gets
    // nothing.
    EXPECT_EQ(CreatedClass(kEvents), QStringLiteral("TNaxTestViewerA"));
    EXPECT_EQ(CreatedClass(kPersons), kNone);
}

// "Initialiser fremviserer" and every later reading of the definitions keep the packages.
TEST_F(ViewerFactoryTest, TablesStillGetViewersAfterTheDefinitionsAreReadAgain)
{
    EXPECT_EQ(CreatedClass(kEvents), QStringLiteral("TLinkedViewer"));
    // Unregistering empties the connection list, yet the next request still finds the linked
    // viewer because the definitions are read again.
    factory->UnRegisterViewers();
    EXPECT_EQ(NaxTableViewerConnectionList()->Count(), 0);
    EXPECT_EQ(CreatedClass(kEvents), QStringLiteral("TLinkedViewer"));
    factory->RegisterViewers();
    EXPECT_EQ(CreatedClass(kObjects), QStringLiteral("TNaxTestViewerB"));
}

TEST_F(ViewerFactoryTest, APackageThatCannotBeLoadedFailsEachViewerRequest)
{
    // Only an unloadable path remains. The second request raises the same error, so a failed load
    // is not remembered as an empty package.
    NaxLoadablePackageList()->Clear();
    NaxLoadablePackageList()->Add(std::make_unique<TNaxLoadablePackage>(nullptr, QStringLiteral("/finnes/ikke/NaxTestPackage.bpl")));
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_THAT([&] { CreatedClass(kObjects); },
                    ::testing::ThrowsMessage<Exception>(HasSubstr("Kan ikke laste pakke [/finnes/ikke/NaxTestPackage.bpl]")));
}

TEST_F(ViewerFactoryTest, TheDefinitionsAreReadOnlyWithAnActiveMetaController)
{
    // With no active metadata, reading the definitions raises EAssertionFailed.
    activeMetaData.reset();
    EXPECT_THROW(factory->RegisterViewers(), EAssertionFailed);
}

} // namespace
