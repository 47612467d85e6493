#pragma once

#include "NAX_ObjectViewerBrowser.h"

#include <memory>

namespace NaxTest {

// What a viewer needs of a search window to show objects: a browser with the window's
// services and no result to move through.
class ServicesBrowser : public INAXObjectViewerBrowser {
public:
    explicit ServicesBrowser(std::shared_ptr<INaxDBServices> services)
        : m_services(std::move(services))
    {
    }
    bool Next(bool) override { return false; }
    bool Previous(bool) override { return false; }
    void BrowseObjects(const QStringList&) override { }
    std::shared_ptr<INaxDBServices> GetDBServices() override { return m_services; }

private:
    std::shared_ptr<INaxDBServices> m_services;
};

// Viewers only pass the meta controller on.
inline TNAX_MetaController* ViewerMetaController()
{
    static int token;
    return reinterpret_cast<TNAX_MetaController*>(&token);
}

} // namespace NaxTest
