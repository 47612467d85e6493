#include "OracleUserAction.h"

#include "NaxApplication.h"

bool OracleRunUserAction(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const std::exception& error) {
        NaxApplication::ShowException(error);
    }
    return false;
}
