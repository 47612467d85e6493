#pragma once

#include "NAX_ObjectViewer.h"

#include <QWidget>

class INaxDBServices;
class TNAX_MetaController;
class TNaxMetaData_Table;

// The base frame of every viewer: it answers the host's interfaces with overridable
// operations, holds the browser the host gave it and the metadata table it was made for.
// A concrete viewer overrides ShowObject, ClearObject and InitViewer at least.
//
// Viewers are owned by the main data module, which is no widget: a frame whose owner is no
// widget goes with its owner, and otherwise with its parent, once a host has docked it.
class TNaxObjectViewerFrame : public QWidget, public INAXObjectViewer, public INaxObjectViewerVisibility {
    Q_OBJECT
public:
    // The constructor the viewer factory calls. The table comes from the current metadata
    // model; a table it does not hold, or no meta controller, is an assertion failure.
    TNaxObjectViewerFrame(QObject* owner, TNAX_MetaController* metaController, int tableId);
    ~TNaxObjectViewerFrame() override;

    // Base: a message box saying that the viewer is not finished.
    void ShowObject(const QString& objectId, std::shared_ptr<INAXObjectViewerArgument> argument) override;
    // Base: raises, since a viewer that cannot show "no object" must not pretend to.
    void ClearObject(bool createNew) override;
    // Base: the host may close.
    void CloseViewer(int& closeAction) override;
    QWidget* GetControl() override { return this; }
    std::shared_ptr<INAXObjectViewerBrowser> GetBrowser() override { return m_browser; }
    // Keeps the browser; with a browser (not none) the login's rights on the table are read,
    // then the viewer gets InitViewer.
    void SetBrowser(std::shared_ptr<INAXObjectViewerBrowser> browser) override;
    // The host's next and previous objects, whatever rows they stand on; an assertion
    // failure without a browser.
    bool NextObject() final;
    bool PreviousObject() final;

    void OnViewerBecomesVisible(bool& allow) override;
    void OnViewerBecomesInvisible(bool& allow) override;

    // The services the viewer works with: the browser's, none without a browser. A viewer
    // with a session of its own overrides it.
    virtual std::shared_ptr<INaxDBServices> GetDBServices();

    TNaxMetaData_Table& GetTable() const { return *m_table; }

    // Whether the login may make, change or delete rows of the viewer's table, as the server
    // grants it, so that the viewer offers "Ny", its fields and "Slett" only where the server
    // would not refuse them. Known once the viewer has a browser, from InitViewer on (false
    // before); the server is asked once per login and table in the program's run.
    bool MayInsertObjects() const { return m_mayInsert; }
    bool MayUpdateObjects() const { return m_mayUpdate; }
    bool MayDeleteObjects() const { return m_mayDelete; }

protected:
    // For descendants that have a design name of their own: the component name is that
    // name followed by the frame counter.
    TNaxObjectViewerFrame(QObject* owner, TNAX_MetaController* metaController, int tableId, const QString& designName);

    // Called when a browser, and with it the host's session, is known: descendants give
    // their components the session and open what they need. Base: nothing.
    virtual void InitViewer();
    std::shared_ptr<INaxDBServices> GetBrowserDBServices();

private:
    void ReadRights();

    std::shared_ptr<INAXObjectViewerBrowser> m_browser;
    TNaxMetaData_Table* m_table = nullptr;
    bool m_mayInsert = false;
    bool m_mayUpdate = false;
    bool m_mayDelete = false;
};
