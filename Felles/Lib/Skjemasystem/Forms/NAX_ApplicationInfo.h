#pragma once

#include <QString>
#include <memory>

class INaxDBServices;

// The server's descriptive HTML text for a table of an application (help for the users of
// that table), through the server package NAX_METADATA.NAX_APPLICATION_INFO, called on the
// caller's session.
bool HasApplicationInfo(const std::shared_ptr<INaxDBServices>& services, int tableId, int applicationId, int platformId);
QString GetApplicationInfoText(const std::shared_ptr<INaxDBServices>& services, int tableId, int applicationId,
    int platformId);
