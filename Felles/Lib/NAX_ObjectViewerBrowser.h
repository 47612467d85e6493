#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class INAXObjectViewerArgument;
class INaxDBServices;

// The host side that a viewer browses: the window that shows the viewer and its result.
// Held by std::shared_ptr.
class INAXObjectViewerBrowser {
public:
    virtual ~INAXObjectViewerBrowser() = default;
    // False when there is no next (previous) object.
    virtual bool Next(bool skipSameObject) = 0;
    virtual bool Previous(bool skipSameObject) = 0;
    // The host then shows exactly these objects.
    virtual void BrowseObjects(const QStringList& objectIds) = 0;
    // The host's services, and so its session.
    virtual std::shared_ptr<INaxDBServices> GetDBServices() = 0;
};

// A browser that can show one given object of its table at once.
class INAXObjectViewerBrowser_WithViewObjectMethod : public INAXObjectViewerBrowser {
public:
    virtual void ViewObject(const QString& objectId, std::shared_ptr<INAXObjectViewerArgument> argument) = 0;
};
