/*
 * Sets up the test package's init object and its two entry points. It registers two test viewer
 * classes while the library initialises and exports NaxTestPackageSeen, so tests can compare the
 * process-wide objects the package sees with the program's own.
 */
#include "NaxTestPackage.h"

#include "NAXF_UViewerDefinitions.h"
#include "NAX_MetaData.h"
#include "NAX_PackageInitInclude.h"

namespace NaxTestPackageInit {
TNaxPackageInit& PackageInit();
}

NAX_PACKAGE_INIT(NaxTestPackageInit)

namespace {

TNaxViewerFrameClass TestViewerClass(const QString& className)
{
    return {className, [className](QObject* owner, TNAX_MetaController* metaController, int tableId) {
                auto* viewer = new TNaxTestViewer(className, metaController, tableId);
                // The owner becomes the Qt parent only when it is a QWidget; otherwise the viewer
                // has no parent.
                viewer->setParent(qobject_cast<QWidget*>(owner));
                return static_cast<INAXObjectViewer*>(viewer);
            }};
}

// The package's viewer units, adding their classes when the package is loaded.
const bool registered = [] {
    // PackageInit makes the init object on first use, so this works whatever order the static
    // initialisers run in.
    NaxTestPackageInit::PackageInit().RegisterViewerClass(TestViewerClass(QStringLiteral("TNaxTestViewerA")));
    NaxTestPackageInit::PackageInit().RegisterViewerClass(TestViewerClass(QStringLiteral("TNaxTestViewerB")));
    return true;
}();

} // namespace

extern "C" Q_DECL_EXPORT TNaxTestPackageSeen NaxTestPackageSeen()
{
    return {ViewerDefinitionsApplication().get(), NaxCurrentMetaData().get(), NaxLoadablePackageList()};
}
