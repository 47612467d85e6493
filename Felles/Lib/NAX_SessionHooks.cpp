/*
 * Holds the one installed session registry and forwards registrations and reconnections to it;
 * while none is installed, both calls do nothing.
 */
#include "NAX_SessionHooks.h"

#include <utility>

namespace {
INaxSessionRegistry* g_registry = nullptr;
} // namespace

INaxSessionRegistry* SetNaxSessionRegistry(INaxSessionRegistry* registry)
{
    // Returning the replaced registry lets the installer put it back when it goes.
    return std::exchange(g_registry, registry);
}

void RegisterOracleSession(TOracleSession* session)
{
    if (g_registry)
        g_registry->RegisterOracleSession(session);
}

void ReregisterOracleSession(TOracleSession* session)
{
    if (g_registry)
        g_registry->ReregisterOracleSession(session);
}
