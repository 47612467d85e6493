#pragma once

#include <QString>
#include <QStringList>

class TOracleSession;

// What the start-up asks of the module version control: whether the running program is older
// than the version the database prescribes, the upgrade and the restart into it.
class INaxModuleVersionControl {
public:
    virtual ~INaxModuleVersionControl() = default;

    // The session the versions are read from and registered on (the main session).
    virtual void SetSession(TOracleSession* session) = 0;

    virtual bool NeedsUpgrade() = 0;
    virtual void UpgradeAll() = 0;
    virtual bool RestartNeeded() = 0;
    // Starts the program again with its own arguments (without any password) and the extra
    // ones, and ends this process.
    virtual void RestartApplication(const QStringList& arguments) = 0;
    // No further version checks for the rest of the run.
    virtual void Disable() = 0;
    // The folder where the administrator keeps package files.
    virtual QString BplDirectory() = 0;
};

// The package folder of the registry value "BplDirectory" under "\Software\NAX\Admin\VersionControl",
// used as it is (empty when the key has no such value); without the key the program's own
// folder, where the program's packages lie.
QString ReadBplDirectory();

// The logon switch of a restart: "-u user/@database". The password never goes on a command
// line; the new process logs on through the password file or asks for it.
QStringList RestartLogonArguments(const TOracleSession& session);

// The start-up's upgrade step: asks before every upgrade (the answer is never remembered, so
// a later upgrade is never made without asking), upgrades and restarts when the upgrade needs
// it. True when the program was restarted. An error is shown, and the start-up goes on.
bool RunModuleUpgradeCheck(INaxModuleVersionControl& versionControl, const TOracleSession& mainSession);
