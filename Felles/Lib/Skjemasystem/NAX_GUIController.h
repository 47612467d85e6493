#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class INAXObjectViewer;
class INaxBrowseTableArguments;
class INaxDBList;
class TNAX_MetaController;
class TNaxMetaData_Table;

// The GUI side of the meta controller: it decides how a table, a list or a viewer is shown,
// so that the metadata layer does not depend on the screens. Main thread only.
class TNAXGUIController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    TNAX_MetaController* GetMetaController() const;
    void SetMetaController(TNAX_MetaController* controller);

    virtual void BrowseTable(std::shared_ptr<INaxBrowseTableArguments> arguments) = 0;
    virtual void ShowList(std::shared_ptr<INaxDBList> list) = 0;
    // The viewer of the table, owned by whoever made it; the base makes none.
    virtual INAXObjectViewer* CreateViewer(TNaxMetaData_Table& table);

protected:
    void CheckMetaController() const;

private:
    QPointer<TNAX_MetaController> m_metaController;
};

// Hands browsing to the application's browse event when it has one, else to the registered
// standard browse implementation; lists always go to that implementation, and viewers come
// from the application's viewer event.
class TNAXStandardGUIController : public TNAXGUIController {
    Q_OBJECT
public:
    using TBrowseTableEvent = std::function<void(std::shared_ptr<INaxBrowseTableArguments> arguments)>;
    using TCreateViewerEvent = std::function<INAXObjectViewer*(TNaxMetaData_Table& table)>;

    using TNAXGUIController::TNAXGUIController;

    void SetOnBrowseTable(TBrowseTableEvent handler) { m_onBrowseTable = std::move(handler); }
    void SetOnCreateViewer(TCreateViewerEvent handler) { m_onCreateViewer = std::move(handler); }

    // Without an event or a registered implementation nothing opens and nothing is said.
    void BrowseTable(std::shared_ptr<INaxBrowseTableArguments> arguments) override;
    // Without a registered implementation a message box says that the list cannot be shown.
    void ShowList(std::shared_ptr<INaxDBList> list) override;
    // None without the viewer event.
    INAXObjectViewer* CreateViewer(TNaxMetaData_Table& table) override;

private:
    TBrowseTableEvent m_onBrowseTable;
    TCreateViewerEvent m_onCreateViewer;
};
