/*
 * Reads the package folder from the user registry, builds the logon switch for a restart and runs
 * the start-up's upgrade step through an INaxModuleVersionControl. RunModuleUpgradeCheck asks
 * NeedsUpgrade before it asks the user. Either a "no" or a refusal disables further checks.
 * Otherwise it upgrades, and only when RestartNeeded is true does it announce the restart and
 * restart with the session's logon arguments.
 */
#include "NAX_ModuleVersionControl.h"

#include "NAX_Dialogs.h"
#include "NAX_Registry.h"
#include "NaxApplication.h"
#include "OracleSession.h"
#include "ZyDebugWindow.h"

#include <QCoreApplication>

QString ReadBplDirectory()
{
    const std::unique_ptr<QSettings> registry = OpenUserRegistry();
    registry->beginGroup(RegistryKeyToSettingsGroup(QStringLiteral("\\Software\\NAX\\Admin\\VersionControl")));
    // A group with neither values nor subgroups means the key is missing. A key that has other
    // values but no BplDirectory gives an empty string, not the program folder.
    if (registry->childKeys().isEmpty() && registry->childGroups().isEmpty())
        return QCoreApplication::applicationDirPath();
    return registry->value(QStringLiteral("BplDirectory")).toString();
}

QStringList RestartLogonArguments(const TOracleSession& session)
{
    // For example, user "u1" and database "db1" give the two arguments "-u" and "u1/@db1".
    return {QStringLiteral("-u"), session.LogonUsername() + QStringLiteral("/@") + session.LogonDatabase()};
}

namespace {

bool UserAgreesToUpgrade()
{
    // Offered without "don't ask again": a remembered "upgrade" would replace the program's
    // files at some later start without the user knowing.
    return ShowMessageDialogEx(QStringLiteral("Oppgradering av programenheter"), TMsgDlgType::mtConfirmation,
                               QStringLiteral("En eller flere programenheter må oppgraderes for at programmet skal "
                                              "fungere. Vil du oppgradere disse enhetene?"),
                               {}, {QStringLiteral("&Oppgrader"), QStringLiteral("&Avbryt")}, 0, 1, QString())
        == 0;
}

void AnnounceRestart()
{
    ShowMessageDialogEx(QStringLiteral("Omstart"), TMsgDlgType::mtInformation,
                        QStringLiteral("Applikasjonen startes automatisk på nytt for at oppgraderingen skal ta effekt."),
                        {}, {QStringLiteral("&OK")}, 0, 0, kHiddenMessagesKey);
}

} // namespace

bool RunModuleUpgradeCheck(INaxModuleVersionControl& versionControl, const TOracleSession& mainSession)
{
    try {
        // The second test short-circuits, so the dialog appears only when an upgrade is needed.
        if (!versionControl.NeedsUpgrade() || !UserAgreesToUpgrade()) {
            versionControl.Disable();
            return false;
        }
        versionControl.UpgradeAll();
        // An upgrade that needs no restart returns false, so the start-up goes on in this process.
        if (!versionControl.RestartNeeded())
            return false;
        AnnounceRestart();
        TNaxTraceSection trace(QStringLiteral("RestartApplication"));
        versionControl.RestartApplication(RestartLogonArguments(mainSession));
        return true;
    } catch (const std::exception& error) {
        NaxApplication::ShowException(error);
        return false;
    }
}
