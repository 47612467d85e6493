#include "NAX_SessionHooks.h"

#include "NAX_Basis.h"

#include <utility>

namespace {
INaxSessionRegistry* g_registry = nullptr;
INaxBackgroundJobStarter* g_starter = nullptr;
} // namespace

INaxSessionRegistry* SetNaxSessionRegistry(INaxSessionRegistry* registry)
{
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

INaxBackgroundJobStarter* SetNaxBackgroundJobStarter(INaxBackgroundJobStarter* starter)
{
    return std::exchange(g_starter, starter);
}

INaxBackgroundJobStarter& NaxBackgroundJobStarter(const QString& place)
{
    if (!g_starter)
        RaiseInternalError(QStringLiteral("Bakgrunnsjobber er ikke tilgjengelige i denne delen av programmet."), place);
    return *g_starter;
}
