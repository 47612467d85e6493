#include "NAX_ApplicationInfo.h"

#include "NAX_DBServices.h"
#include "NaxException.h"
#include "OraclePackage.h"

namespace {

// The server package of the tables' descriptive texts; every id travels as a number.
class TNaxApplicationInfo final : public TOracleCustomPackage {
public:
    TNaxApplicationInfo()
        : TOracleCustomPackage(QStringLiteral("NAX_METADATA"), QStringLiteral("NAX_APPLICATION_INFO"))
    {
    }

    std::unique_ptr<TLOBLocator> GET_INFO(int objectType, int applicationId, int platformId)
    {
        std::vector<TPackageParameter> parameters = Parameters(objectType, applicationId, platformId);
        return CallClobFunction(QStringLiteral("GET_INFO"), parameters);
    }

    double HAS_INFO(int objectType, int applicationId, int platformId)
    {
        std::vector<TPackageParameter> parameters = Parameters(objectType, applicationId, platformId);
        return CallFunction(QStringLiteral("HAS_INFO"), TPlsqlType::Number, parameters).toDouble();
    }

private:
    static std::vector<TPackageParameter> Parameters(int objectType, int applicationId, int platformId)
    {
        return {In(QStringLiteral("I_OBJECT_TYPE"), TPlsqlType::Number, objectType),
                In(QStringLiteral("I_APPLICATION_ID"), TPlsqlType::Number, applicationId),
                In(QStringLiteral("I_PLATFORM_ID"), TPlsqlType::Number, platformId)};
    }
};

// One package object for the whole process, shared by every window. It is bound to the
// caller's session on each use, so it always runs on the session of the last caller; the
// calls cannot overlap, since they all come from the GUI thread.
TNaxApplicationInfo& EnsureApplicationInfoPackage(const std::shared_ptr<INaxDBServices>& services)
{
    NAX_ASSERT(services);
    static TNaxApplicationInfo package;
    services->AssignConnectionTo(&package);
    return package;
}

} // namespace

bool HasApplicationInfo(const std::shared_ptr<INaxDBServices>& services, int tableId, int applicationId, int platformId)
{
    return EnsureApplicationInfoPackage(services).HAS_INFO(tableId, applicationId, platformId) != 0;
}

QString GetApplicationInfoText(const std::shared_ptr<INaxDBServices>& services, int tableId, int applicationId,
    int platformId)
{
    // The locator goes with the call's result, also when the call fails.
    return EnsureApplicationInfoPackage(services).GET_INFO(tableId, applicationId, platformId)->AsString();
}
