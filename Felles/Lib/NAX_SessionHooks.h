#pragma once

class TOracleSession;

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
