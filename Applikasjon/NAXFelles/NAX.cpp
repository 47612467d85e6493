// The program: the splash, the main data module's start-up (logon from "-u" or the dialog),
// the viewer packages compiled in, and the main window.

#include "NAXF_DMain.h"
#include "NAX_DynamicModuleVersionControl.h"
#include "NAXF_FMain.h"
#include "NAXF_FSplash.h"
#include "NAXP_StaticLinkPackages.h"
#include "NAX_SessionMonitor.h"
#include "NAX_StandardBrowseImplementation.h"
#include "NaxApplication.h"
#include "NaxQtTranslations.h"
#include "OracleSession.h"

#include <QTextStream>

namespace {

const QString kProductName = QStringLiteral("Nax");

// Any one of the three variables is enough. QT_QPA_PLATFORM lets a platform such as offscreen run
// without X or Wayland.
bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The splash stays up while the main window is built and the sessions are named, and is freed just
// before the main window shows. The services pointer holds the database services for as long as
// the event loop runs. The main window is given user@database.
int RunApplication(TNAXFdmMain& module, const QString& caption)
{
    RepaintSplashScreen();
    const std::shared_ptr<INaxDBServices> services = module.GetDBServices();
    TFormMain mainWindow(module, module.MainSession()->LogonUsername() + QStringLiteral("@")
                                     + module.MainSession()->LogonDatabase());
    // An empty caption falls back to the product name.
    mainWindow.setWindowTitle(caption.isEmpty() ? kProductName : caption);
    NaxApplication::RunUserAction([&] { module.NameSessions(kProductName); });
    FreeSplashScreen();
    mainWindow.show();
    return NaxApplication::exec();
}

} // namespace

// Translations and framework services are installed before the module starts. The splash shows
// during the logon inside Initialize, and a refused or cancelled start frees it and ends with 0.
// The packages are linked only after Initialize.
int main(int argc, char** argv)
{
    if (!haveDisplay()) {
        QTextStream(stderr) << "NAX: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                               "the client needs a graphical session.\n";
        return 1;
    }
    NaxApplication app(argc, argv);
    app.setApplicationDisplayName(kProductName);
    NaxInstallQtTranslations(QLocale());
    NaxInstallFrameworkServices();
    // Lives on main's stack for the whole run.
    TNaxDoaSessionMonitor sessionMonitor;
    ShowSplashScreen();

    TNAXFdmMain module(NaxApplication::arguments(), std::make_unique<TNaxModuleVersionControl>());
    if (!module.Initialize(-1)) {
        FreeSplashScreen();
        return 0;
    }
    NaxLinkViewerPackages();
    RunApplication(module, QString());
    return 0;
}
