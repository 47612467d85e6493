/*
 * Tests the package machinery behind the viewer factory. TNaxDynamicLoadPackage is checked on its
 * own: its viewer classes, its operation handlers, and whether it may be unloaded given who else
 * holds it. The other tests cover the package list's upper-case keys and TNaxLoadablePackage
 * loading the test package file. That file registers with the program's own application, metadata
 * and package list, and is unloaded once the loadable is dropped. The linked program packages and
 * the tree view service complete the checks. PackageLoadTest gives each test fresh metadata and
 * viewer definitions.
 */
#include "NaxQtPrinters.h"
#include "NAXF_UViewerDefinitions.h"
#include "NAXP_StaticLinkPackages.h"
#include "NAX_DynamicLoadViewers_Imp.h"
#include "NAX_MetaData.h"
#include "NAX_Treeview.h"
#include "NaxException.h"
#include "NaxTestApplication.h"
#include "NaxTestPackage.h"
#include "NaxRaises.h"

#include <QFile>
#include <QLibrary>
#include <dlfcn.h>
#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

using NaxTest::RaisesWith;

const QString kTestPackage = QStringLiteral(NAX_TEST_PACKAGE);

// A class entry whose creator returns null, for tests that need only class names.
TNaxViewerFrameClass NoViewer(const QString& className)
{
    return {className, [](QObject*, TNAX_MetaController*, int) { return static_cast<INAXObjectViewer*>(nullptr); }};
}

// The handler's own type comes with the operations; a package only holds handlers, so any
// shared object stands in for one here.
std::shared_ptr<INaxOperationHandler> AHandler()
{
    // Aliasing constructor: the result shares the int's ownership, so its use count tracks every
    // holder as a real handler's would.
    auto owner = std::make_shared<int>(0);
    return {owner, reinterpret_cast<INaxOperationHandler*>(owner.get())};
}

TEST(ViewerPackage, KeepsEachViewerClassOnceAndFindsItInAnyLetterCase)
{
    TNaxDynamicLoadPackage package;
    EXPECT_EQ(package.GetViewerClassNames(), QString());
    // AddViewerClass returns the class's index; adding TNaxViewA again returns its first index 0
    // instead of adding a third entry.
    EXPECT_EQ(package.AddViewerClass(NoViewer(QStringLiteral("TNaxViewA"))), 0);
    EXPECT_EQ(package.AddViewerClass(NoViewer(QStringLiteral("TNaxViewB"))), 1);
    EXPECT_EQ(package.AddViewerClass(NoViewer(QStringLiteral("TNaxViewA"))), 0);
    // Names come back joined by a comma and space, in the order they were added.
    EXPECT_EQ(package.GetViewerClassNames(), QStringLiteral("TNaxViewA, TNaxViewB"));
    EXPECT_TRUE(package.HasViewer(QStringLiteral("tnaxviewb")));
    EXPECT_FALSE(package.HasViewer(QStringLiteral("TNaxViewC")));
    const TNaxLoadablePackageViewerData data(nullptr, 1, nullptr);
    // An unknown class yields no viewer rather than an error.
    EXPECT_EQ(package.CreateViewer(QStringLiteral("TNaxViewC"), data), nullptr);
}

TEST(ViewerPackage, HandsItsOperationHandlersToTheApplication)
{
    TNaxDynamicLoadPackage package;
    package.AddOperationHandler(QStringLiteral("Flett"), AHandler());
    package.AddOperationHandler(QStringLiteral("Del"), AHandler());
    // An empty operation name or a null handler raises an assertion failure.
    EXPECT_THROW(package.AddOperationHandler(QString(), AHandler()), EAssertionFailed);
    EXPECT_THROW(package.AddOperationHandler(QStringLiteral("Flett"), nullptr), EAssertionFailed);
    NaxTest::TestApplication application;
    package.RegisterOperationHandlers(application);
    // The application receives the handlers in the order they were added.
    EXPECT_THAT(application.handledOperations, ElementsAre("Flett", "Del"));
}

TEST(ViewerPackage, CanUnloadOnlyWhenNobodyElseHoldsItOrItsHandlers)
{
    auto package = std::make_shared<TNaxDynamicLoadPackage>();
    EXPECT_TRUE(package->CanUnload());
    EXPECT_NO_THROW(package->CheckReleased());

    // The linked loadable keeps a second reference to the package; CheckReleased reports the use
    // count 2 in its message.
    auto linked = TNaxLoadablePackage::CreateLinked(nullptr, package, QStringLiteral("Pakke.bpl"));
    EXPECT_FALSE(package->CanUnload());
    EXPECT_THAT([&] { package->CheckReleased(); },
                ::testing::ThrowsMessage<EAssertionFailed>(HasSubstr("classname TNaxDynamicLoadPackage, is 2")));
    linked.reset();
    EXPECT_TRUE(package->CanUnload());

    auto handler = AHandler();
    package->AddOperationHandler(QStringLiteral("Flett"), handler);
    // A handler that is also held outside the package blocks unloading until that outside holder
    // lets go.
    EXPECT_FALSE(package->CanUnload());
    handler.reset();
    EXPECT_TRUE(package->CanUnload());
}

TEST(ViewerPackage, ThePackageListIsKeyedByUpperCaseFileNames)
{
    TNaxLoadablePackageList packages;
    packages.Add(TNaxLoadablePackage::CreateLinked(nullptr, std::make_shared<TNaxDynamicLoadPackage>(),
                                                   QStringLiteral("NAXEtnografisk.bpl")));
    // Lookup compares against the upper-cased name exactly, so the mixed-case spelling given to
    // Add is not found.
    EXPECT_EQ(packages.IndexOfName(QStringLiteral("NAXETNOGRAFISK.BPL")), 0);
    EXPECT_EQ(packages.IndexOfName(QStringLiteral("NAXEtnografisk.bpl")), -1);
}

class PackageLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fresh metadata for every test, set before the definitions are initialized with the
        // application.
        application->metaData = TNAXMetaData::Create();
        InitializeViewerDefinitions(application);
    }
    void TearDown() override { FinalizeViewerDefinitions(); }

    std::shared_ptr<NaxTest::TestApplication> application = std::make_shared<NaxTest::TestApplication>();
};

// A package file loaded at run time registers with the program's application and works on the
// program's own objects; when the shell lets it go it agrees to be unloaded, and its file is
// unloaded.
TEST_F(PackageLoadTest, ALoadedPackageRegistersCreatesAndUnloadsOnTheProgramsObjects)
{
    auto loadable = std::make_unique<TNaxLoadablePackage>(nullptr, kTestPackage);
    // The file name is kept as the upper-cased base name, without the folder.
    EXPECT_EQ(loadable->GetFileName(), QStringLiteral("NAXTESTPACKAGE.BPL"));
    // A weak pointer, so the test itself does not keep the package alive; otherwise the expiry
    // check at the end would fail.
    const std::weak_ptr<INAXDynamicLoadPackageEx> package = loadable->GetPackage();
    ASSERT_FALSE(package.expired());
    EXPECT_EQ(package.lock()->GetViewerClassNames(), QStringLiteral("TNaxTestViewerA, TNaxTestViewerB"));
    // The loadable's own reference keeps the package from reporting that it can be unloaded.
    EXPECT_FALSE(package.lock()->CanUnload());

    {
        // RTLD_NOLOAD returns a handle only if the file is already loaded and never loads it;
        // dlclose releases the reference that call took.
        void* loaded = dlopen(QFile::encodeName(kTestPackage).constData(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_TRUE(loaded);
        // The package reports what it saw when it registered; the equalities show it used the
        // program's own application, metadata and package list.
        const auto seen = reinterpret_cast<TNaxTestPackageSeenEntry>(dlsym(loaded, "NaxTestPackageSeen"))();
        dlclose(loaded);
        EXPECT_EQ(seen.definitionsApplication, application.get());
        EXPECT_EQ(seen.currentMetaData, application->metaData.get());
        EXPECT_EQ(seen.packageList, NaxLoadablePackageList());
    }

    QWidget owner;
    const TNaxLoadablePackageViewerData data(nullptr, 7, &owner);
    // A lower-case name finds TNaxTestViewerB, and the viewer data carries table 7 and the owner.
    auto* viewer = dynamic_cast<TNaxTestViewer*>(package.lock()->CreateViewer(QStringLiteral("tnaxtestviewerb"), data));
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->ClassName, QStringLiteral("TNaxTestViewerB"));
    EXPECT_EQ(viewer->TableId, 7);
    EXPECT_EQ(viewer->parent(), &owner);
    delete viewer;

    // Dropping the loadable releases the package and unloads its file: the weak pointer expires
    // and RTLD_NOLOAD no longer finds it.
    loadable.reset();
    EXPECT_TRUE(package.expired());
    EXPECT_EQ(dlopen(QFile::encodeName(kTestPackage).constData(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST_F(PackageLoadTest, AFileThatIsNoPackageIsRefusedAndTriedAgainNextTime)
{
    TNaxLoadablePackage missing(nullptr, QStringLiteral("/finnes/ikke/Pakke.bpl"));
    EXPECT_THAT([&] { missing.GetPackage(); }, RaisesWith("Kan ikke laste pakke [/finnes/ikke/Pakke.bpl]"));
    // A real library without the RegisterPackage entry loads but is refused.
    TNaxLoadablePackage noEntries(nullptr, QStringLiteral("libz.so.1"));
    EXPECT_THAT([&] { noEntries.GetPackage(); },
                RaisesWith("Kan ikke finne prosedyre [RegisterPackage] i pakke [libz.so.1]"));
    // Asking again raises again, so the failure is not kept and the load is tried anew.
    EXPECT_THAT([&] { noEntries.GetPackage(); }, RaisesWith("Kan ikke finne prosedyre"));
}

TEST_F(PackageLoadTest, APackageRegistersOnlyWithAnApplication)
{
    QLibrary library(kTestPackage);
    ASSERT_TRUE(library.load());
    const auto registerPackage = reinterpret_cast<TNaxRegisterPackageEntry>(library.resolve("RegisterPackage"));
    std::shared_ptr<INAXDynamicLoadPackageEx> package;
    // Registering with no application asserts and leaves the out parameter empty.
    EXPECT_THROW(registerPackage(nullptr, package), EAssertionFailed);
    EXPECT_FALSE(package);
    library.unload();

    // Once the definitions are finalized there is no application to register with, and loading the
    // package fails the same way.
    FinalizeViewerDefinitions();
    TNaxLoadablePackage loadable(nullptr, kTestPackage);
    EXPECT_THROW(loadable.GetPackage(), EAssertionFailed);
}

TEST_F(PackageLoadTest, TheProgramsPackagesAreLinkedInTheirOrder)
{
    // Links the program's own packages into the global list, in the order asserted below.
    NaxLinkViewerPackages();
    QStringList names;
    const TNaxLoadablePackageList& packages = *NaxLoadablePackageList();
    for (int index = 0; index < packages.Count(); ++index)
        names << packages.GetItem(index).GetFileName();
    EXPECT_THAT(names, ElementsAre("NAXFELLESVIEWER.BPL", "NAXBIBLIOGRAFI.BPL", "NAXTRANSLATIONPACKAGE.BPL",
                                   "NAXSYSTEMSAKPACKAGE.BPL", "NAXHELEETNOGRAFISK.BPL", "NAXETNOOBJEKTPACKAGE.BPL",
                                   "ETNOMOTTAKPACKAGE.BPL", "ETNOGJENSTANDPACKAGE.BPL", "NAXETNOGRAFISK.BPL",
                                   "NAXMAGASINPACKAGE.BPL"));
    // The last linked package offers no viewer classes.
    EXPECT_EQ(packages.GetItem(9).GetPackage()->GetViewerClassNames(), QString());
    EXPECT_FALSE(packages.GetItem(0).GetPackage()->CanUnload());
}

// The viewers that show object trees find the tree types of the metadata the program reads.
TEST(ProgramServices, TheMetadataComesWithItsTreeViews)
{
    // Services are installed first; the metadata's tree view system is then the same object the
    // global accessor returns.
    NaxInstallFrameworkServices();
    const std::shared_ptr<TNAXMetaData> metaData = TNAXMetaData::Create();
    ASSERT_TRUE(metaData->GetTreeViewSystem());
    EXPECT_EQ(GetNaxTreeViewSystem(), metaData->GetTreeViewSystem());
}

} // namespace
