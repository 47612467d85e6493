/*
 * Forwards to NaxApplication::RunUserAction and returns its result.
 */
#include "OracleUserAction.h"

#include "NaxApplication.h"

bool OracleRunUserAction(const std::function<void()>& action)
{
    return NaxApplication::RunUserAction(action);
}
