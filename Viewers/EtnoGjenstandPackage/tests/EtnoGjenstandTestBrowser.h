#pragma once

#include "NAX_DBServices.h"
#include "NAX_ObjectViewerBrowser.h"

#include <memory>

// The host side of an editor shown without a search window: it gives the services and has
// no other objects to move to. Shared by the editor's tests and its benchmark.
class TEtnoGjenstandTestBrowser : public INAXObjectViewerBrowser {
public:
    explicit TEtnoGjenstandTestBrowser(std::shared_ptr<INaxDBServices> services) : m_services(std::move(services)) {}
    bool Next(bool) override { return false; }
    bool Previous(bool) override { return false; }
    void BrowseObjects(const QStringList&) override {}
    std::shared_ptr<INaxDBServices> GetDBServices() override { return m_services; }

private:
    std::shared_ptr<INaxDBServices> m_services;
};
