/*
 * Loads the built media-group package through the shell's loader and checks that it names exactly
 * one viewer class. It then creates that frame for the FELLES__MEDIAGRUPPE_ENHET table, docks it
 * with a test browser and shows the table's lowest id. Finally it checks that the package goes
 * away once the loader is released. The curator model is set up once per suite; viewer definitions
 * are built before each test and torn down after it.
 */
#include "Fra_MediaGruppeEnhet.h"
#include "NAXF_UViewerDefinitions.h"
#include "NAX_DynamicLoadViewers_Imp.h"
#include "NaxCuratorModelTest.h"
#include "NaxTestApplication.h"
#include "NaxViewerHost.h"
#include "OracleDataSet.h"

#include <QWidget>
#include <gmock/gmock.h>

namespace {

const QString kService = QStringLiteral("nax_mediagrupper_test");
const QString kPackage = QStringLiteral(NAX_MEDIAGRUPPER_PACKAGE);

class FellesMediagrupperTest : public NaxTest::CuratorModelTest {
public:
    // Runs once for the whole suite, so every test shares one curator model and database for
    // kService.
    static void SetUpTestSuite() { SetUpCuratorModel(kService, -1); }

protected:
    void SetUp() override
    {
        // The application needs the suite's metadata before the viewer definitions are built from
        // it.
        application->metaData = metaData;
        InitializeViewerDefinitions(application);
    }
    void TearDown() override { FinalizeViewerDefinitions(); }

    std::shared_ptr<NaxTest::TestApplication> application = std::make_shared<NaxTest::TestApplication>();
};

} // namespace

// The shell's loader takes the package file, which offers the frame as the viewer of the
// media-group table; docked with a browser it shows one photograph.
TEST_F(FellesMediagrupperTest, TheLoadedPackageMakesTheFrameForTheMediaGroupTable)
{
    auto loadable = std::make_unique<TNaxLoadablePackage>(nullptr, kPackage);
    const std::weak_ptr<INAXDynamicLoadPackageEx> package = loadable->GetPackage();
    // The weak pointer must be live while the loader holds the package; the last check relies on
    // it expiring later.
    ASSERT_FALSE(package.expired());
    EXPECT_EQ(package.lock()->GetViewerClassNames(), QStringLiteral("TfraMediaGruppeEnhet_Enkel"));

    const TNaxMetaData_Table* table = metaData->FindTableByName("FELLES__MEDIAGRUPPE_ENHET", "");
    ASSERT_TRUE(table);
    QWidget owner;
    const TNaxLoadablePackageViewerData data(NaxTest::ViewerMetaController(), table->GetTableID(), &owner);
    auto* frame = dynamic_cast<TfraMediaGruppeEnhet_Enkel*>(package.lock()->CreateViewer("TfraMediaGruppeEnhet_Enkel", data));
    ASSERT_TRUE(frame);
    frame->SetBrowser(std::make_shared<NaxTest::ServicesBrowser>(NaxTest::ViewerServices(kService, NaxTest::kCurator, *table)));
    // Queried as superuser so the lowest id of the table is found regardless of the curator's
    // rights; ShowObject must then load exactly that row.
    const QString group = NaxTest::Connection(database().asSuperuser()).value("SELECT min(mediagruppe_enhets_id) FROM nax_felles.felles__mediagruppe_enhet");
    frame->ShowObject(group);
    EXPECT_EQ(frame->Master()->RecordCount(), 1);
    EXPECT_EQ(frame->Master()->FieldByName("MEDIAGRUPPE_ENHETS_ID")->AsString(), group);
    // The frame comes from the package's code, so it is deleted before the loader is reset; after
    // the reset no owner remains and the weak pointer expires.
    delete frame;
    loadable.reset();
    EXPECT_TRUE(package.expired());
}
