#pragma once

#include "NAX_ObjectViewerBrowser.h"
#include "NaxStackedPanels.h"

#include <QPointer>
#include <memory>
#include <vector>

class INAXMetaController;
class INAXMetaData;
class INAXObjectViewer;
class INAXObjectViewerArgument;
class TNaxMetaData_Table;

// A list of objects of several tables shows the selected object with the viewer of its
// table: one viewer per table, each on its own panel of a stack, the panel of the shown
// object's table in front. Each viewer works on a clone of the host's session with its
// table's schema and roles, and asks the host's browser for the next and previous object.
// The list window hosts it. Main thread only.

// One table's viewer with its own browser, which passes browsing on to the host's.
class INaxMultiObjectViewerBrowserAndViewer {
public:
    virtual ~INaxMultiObjectViewerBrowserAndViewer() = default;
    virtual void ClearViewerObject(bool createNew) = 0;
    virtual void CloseViewer(int& closeAction) = 0;
    virtual std::shared_ptr<INAXObjectViewerBrowser> GetBrowser() = 0;
    virtual INAXObjectViewer* GetViewer() = 0;
    virtual void SetViewer(INAXObjectViewer* viewer) = 0;
    virtual void SetBrowser(std::shared_ptr<INAXObjectViewerBrowser> outerBrowser) = 0;
};

class TNaxMultiObjectViewerBrowserAndViewer final
    : public INaxMultiObjectViewerBrowserAndViewer,
      public INAXObjectViewerBrowser,
      public std::enable_shared_from_this<TNaxMultiObjectViewerBrowserAndViewer> {
public:
    // Gives the viewer this slot as its browser, after the slot's session has the table's
    // schema (unless the table has none) and roles.
    static std::shared_ptr<TNaxMultiObjectViewerBrowserAndViewer>
    Create(INAXObjectViewer* viewer, TNaxMetaData_Table& table, std::shared_ptr<INAXObjectViewerBrowser> outerBrowser);

    void ClearViewerObject(bool createNew) override;
    void CloseViewer(int& closeAction) override;
    std::shared_ptr<INAXObjectViewerBrowser> GetBrowser() override { return m_outerBrowser; }
    INAXObjectViewer* GetViewer() override { return m_viewer; }
    void SetViewer(INAXObjectViewer* viewer) override { m_viewer = viewer; }
    // A new clone of the outer browser's services, or none when it has none.
    void SetBrowser(std::shared_ptr<INAXObjectViewerBrowser> outerBrowser) override;

    bool Next(bool skipSameObject) override;
    bool Previous(bool skipSameObject) override;
    void BrowseObjects(const QStringList& objectIds) override;
    std::shared_ptr<INaxDBServices> GetDBServices() override { return m_services; }

private:
    explicit TNaxMultiObjectViewerBrowserAndViewer(INAXObjectViewer* viewer) : m_viewer(viewer) {}

    INAXObjectViewer* m_viewer;
    std::shared_ptr<INAXObjectViewerBrowser> m_outerBrowser;
    std::shared_ptr<INaxDBServices> m_services;
};

// The browser of a multi-object viewer that no host has given one: every request says so.
class TNaxMultiObjectViewerDummyBrowser final : public INAXObjectViewerBrowser {
public:
    bool Next(bool skipSameObject) override;
    bool Previous(bool skipSameObject) override;
    void BrowseObjects(const QStringList& objectIds) override;
    std::shared_ptr<INaxDBServices> GetDBServices() override { return nullptr; }
};
std::shared_ptr<INAXObjectViewerBrowser> NaxMultiObjectViewerDummyBrowser();

class TNaxMultiObjectViewer final : public TNaxStackedPanelControl {
    Q_OBJECT
public:
    explicit TNaxMultiObjectViewer(QWidget* owner = nullptr);
    ~TNaxMultiObjectViewer() override;

    // Once, before the first object is shown: the viewers made after it keep the sessions
    // cloned from its services, so a later browser is an internal error.
    void SetBrowser(std::shared_ptr<INAXObjectViewerBrowser> browser);
    std::shared_ptr<INAXObjectViewerBrowser> GetBrowser() const { return m_browser; }
    void SetMetaController(std::shared_ptr<INAXMetaController> controller) { m_metaController = std::move(controller); }
    std::shared_ptr<INAXMetaController> GetMetaController() const { return m_metaController; }
    void SetMetaData(std::shared_ptr<INAXMetaData> metaData) { m_metaData = std::move(metaData); }
    std::shared_ptr<INAXMetaData> GetMetaData() const { return m_metaData; }

    // Every viewer leaves its object first (and may refuse, asking to save); the table's
    // viewer is made on first use ("Unknown viewer" when there is none), shows the object
    // and comes to the front.
    void ShowObject(TNaxMetaData_Table& table, const QString& objectId, std::shared_ptr<INAXObjectViewerArgument> argument);
    // An id that the metadata does not hold shows nothing.
    void ShowObjectByTableID(int tableId, const QString& objectId, std::shared_ptr<INAXObjectViewerArgument> argument);
    void ClearViewers();
    void DestroyViewers();

    // The slot of the table id; none when the table has no viewer yet.
    std::shared_ptr<INaxMultiObjectViewerBrowserAndViewer> Slot(int tableId) const;
    int SlotCount() const { return int(m_slots.size()); }

private:
    void ViewerControlFreed(QObject* control);

    std::shared_ptr<INAXObjectViewerBrowser> m_browser;
    std::shared_ptr<INAXMetaController> m_metaController;
    std::shared_ptr<INAXMetaData> m_metaData;
    std::vector<std::shared_ptr<INaxMultiObjectViewerBrowserAndViewer>> m_slots;
    // The panel of each slot's viewer, by the same index.
    std::vector<QPointer<TNaxStackedPanel>> m_panels;
    bool m_busy = false;
};
