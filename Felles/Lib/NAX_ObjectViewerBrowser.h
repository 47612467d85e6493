#pragma once

#include <QString>
#include <QStringList>
#include <functional>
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

// The optional interfaces below stand apart from INAXObjectViewerBrowser, so that one browser
// can offer several of them; a viewer finds them by dynamic_cast of the browser it holds.

// A browser whose host can show or hide the viewer's page.
class INaxObjectViewerBrowser_WithViewerVisibility {
public:
    virtual ~INaxObjectViewerBrowser_WithViewerVisibility() = default;
    virtual bool GetViewerVisible() = 0;
    virtual void SetViewerVisible(bool visible) = 0;
};

// A browser that can take the current object out of its result (never out of its table).
class INaxObjectViewerBrowser_WithRemoveObject {
public:
    virtual ~INaxObjectViewerBrowser_WithRemoveObject() = default;
    virtual void RemoveCurrentObject() = 0;
};

// A browser that puts objects into its result as rows, without touching the database:
// BeginInserts, any number of AddInsert, then one EndInserts.
class INaxObjectViewerBrowser_WithInserts {
public:
    // Called with the id of the row that a replacing insert takes out.
    using TDeleteHandler = std::function<void(const QString& objectId)>;

    virtual ~INaxObjectViewerBrowser_WithInserts() = default;
    virtual void BeginInserts() = 0;
    virtual void AddInsert(const QString& objectId, const QString& rowId) = 0;
    // position: 0 before the current row, 1 after it, 2 in its place (which needs the
    // delete handler). forward keeps the pairs in their order where each is inserted
    // before the last one.
    virtual void EndInserts(bool forward, int position, TDeleteHandler deleteHandler) = 0;
};
