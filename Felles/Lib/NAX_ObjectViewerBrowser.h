#pragma once

#include <QStringList>
#include <memory>

class INaxDBServices;

// The host side that a viewer browses: the window's list of objects and its session. A
// viewer reaches its host only through the browser it was given.
class INAXObjectViewerBrowser {
public:
    virtual ~INAXObjectViewerBrowser() = default;
    // Moves the host to its next (previous) object, which the host then shows in the
    // viewer; with skipSameObject past the rows of the object it is on. False when there
    // is none.
    virtual bool Next(bool skipSameObject) = 0;
    virtual bool Previous(bool skipSameObject) = 0;
    // The host lists just these objects and shows the first.
    virtual void BrowseObjects(const QStringList& objectIds) = 0;
    // The services of the host's own session.
    virtual std::shared_ptr<INaxDBServices> GetDBServices() = 0;
};
