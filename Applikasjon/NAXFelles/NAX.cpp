// The program. For now it logs on with the "-u user/password@service" switch and shows what
// it found there: the server version, the user and the user's roles.

#include "NAXF_FSplash.h"
#include "NAX_DOADBServices_Imp.h"
#include "NAX_SessionMonitor.h"
#include "NaxApplication.h"
#include "NaxException.h"
#include "OracleQuestionFilter.h"
#include "OracleSession.h"
#include "Zymisc.h"

#include <QLabel>
#include <QMainWindow>
#include <QTextStream>

namespace {

bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QString describeDatabase(INaxDBServices& services)
{
    const QString granted = services.SelectString(
        "select string_agg(upper(r.rolname), ', ' order by r.rolname) from pg_roles r "
        "where r.rolname <> session_user and pg_has_role(session_user, r.oid, 'MEMBER') "
        "and r.rolname not like 'pg\\_%'",
        QString());
    const QString enabled = services.GetRoles();
    return QStringLiteral("Tilkoblet som %1 til %2\n%3\n\nRoller: %4\nAktiverte roller: %5")
        .arg(services.GetLogonUsername().toUpper(), services.GetLogonDatabase(),
             services.SelectString(QStringLiteral("select version() from dual"), QString()),
             granted.isEmpty() ? QStringLiteral("ingen") : granted,
             enabled.isEmpty() ? QStringLiteral("ingen") : enabled);
}

} // namespace

int main(int argc, char** argv)
{
    if (!haveDisplay()) {
        QTextStream(stderr) << "NAX: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                               "the client needs a graphical session.\n";
        return 1;
    }
    NaxApplication app(argc, argv);
    OracleInstallQuestionFilter();
    app.setApplicationDisplayName(QStringLiteral("NAX"));
    TNaxDoaSessionMonitor sessionMonitor;

    ShowSplashScreen();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("NAX"));
    auto* label = new QLabel(&window);
    label->setMargin(24);
    window.setCentralWidget(label);
    auto* session = new TOracleSession(&window);
    try {
        if (!SetLogonFromCmdLine(session, QStringLiteral("u"), kNaxSwitchChars, true))
            throw Exception(QStringLiteral("Oppgi pålogging med -u bruker/@database"));
        auto services = std::make_shared<TNAXDOADBServices>(session, false);
        services->SetConnected(true);
        label->setText(describeDatabase(*services));
    } catch (const std::exception& error) {
        FreeSplashScreen();
        NaxApplication::ShowException(error);
        return 1;
    }
    FreeSplashScreen();
    window.show();
    return app.exec();
}
