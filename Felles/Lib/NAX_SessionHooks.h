#pragma once

#include <QString>
#include <memory>

class TOracleSession;
class INaxDBServices;
class INaxDBBackgroundThread;

// Where the session monitor hooks in: it learns of every session the database services make
// or reconnect. Until a monitor is installed, nothing watches the sessions.
class INaxSessionRegistry {
public:
    virtual ~INaxSessionRegistry() = default;
    virtual void RegisterOracleSession(TOracleSession* session) = 0;
    virtual void ReregisterOracleSession(TOracleSession* session) = 0;
};

// Installs the registry (not owned; nullptr removes it) and returns the one it replaces.
INaxSessionRegistry* SetNaxSessionRegistry(INaxSessionRegistry* registry);
void RegisterOracleSession(TOracleSession* session);
void ReregisterOracleSession(TOracleSession* session);

// Where the background-job window hooks in.
class INaxBackgroundJobStarter {
public:
    virtual ~INaxBackgroundJobStarter() = default;
    virtual void StartJob(const std::shared_ptr<INaxDBServices>& services,
                          std::shared_ptr<INaxDBBackgroundThread> job) = 0;
    virtual void StartSQLJob(const std::shared_ptr<INaxDBServices>& services, const QString& sql,
                             const QString& name, const QString& description) = 0;
};

// Installs the starter (not owned; nullptr removes it) and returns the one it replaces.
INaxBackgroundJobStarter* SetNaxBackgroundJobStarter(INaxBackgroundJobStarter* starter);
// The installed starter; without one, the internal error at `place`.
INaxBackgroundJobStarter& NaxBackgroundJobStarter(const QString& place);
