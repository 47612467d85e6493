/*
 * Holds the one application object in a function-local static. GetNaxApplication asserts that it
 * is set; SetNaxApplication replaces it or clears it.
 */
#include "NAX_Application.h"

#include "NaxException.h"

namespace {

std::shared_ptr<INaxApplication>& NaxApplicationReference()
{
    static std::shared_ptr<INaxApplication> application;
    return application;
}

} // namespace

std::shared_ptr<INaxApplication> GetNaxApplication()
{
    NAX_ASSERT(NaxApplicationReference());
    return NaxApplicationReference();
}

void SetNaxApplication(std::shared_ptr<INaxApplication> application)
{
    NaxApplicationReference() = std::move(application);
}
