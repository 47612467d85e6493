#pragma once

#include <QString>
#include <memory>

class QWidget;
class INAXObjectViewerArgument;
class INAXObjectViewerBrowser;

// A viewer frame as its host sees it. Viewers are widgets, owned by their Qt parent; hosts
// hold them by plain pointer.
//
// Object ids are text, as the key field of the host's result gives them: some tables have
// text keys, and a viewer of a table with a numeric key converts with NaxObjectIDToInteger.
class INAXObjectViewer {
public:
    virtual ~INAXObjectViewer() = default;
    virtual void ShowObject(const QString& objectId, std::shared_ptr<INAXObjectViewerArgument> argument) = 0;
    virtual void ClearObject(bool createNew) = 0;
    // closeAction: 2 the host may close, 0 refused.
    virtual void CloseViewer(int& closeAction) = 0;
    virtual QWidget* GetControl() = 0;
    // Nothing before the host has set one.
    virtual std::shared_ptr<INAXObjectViewerBrowser> GetBrowser() = 0;
    virtual void SetBrowser(std::shared_ptr<INAXObjectViewerBrowser> browser) = 0;
    // False when there is no next (previous) object; the viewer then keeps its object.
    virtual bool NextObject() = 0;
    virtual bool PreviousObject() = 0;
};

// What a host tells its viewer before it shows or hides the viewer's page. The host passes
// allow = true and leaves the page as it is when the viewer sets it to false.
class INaxObjectViewerVisibility {
public:
    virtual ~INaxObjectViewerVisibility() = default;
    virtual void OnViewerBecomesVisible(bool& allow) = 0;
    virtual void OnViewerBecomesInvisible(bool& allow) = 0;
};
