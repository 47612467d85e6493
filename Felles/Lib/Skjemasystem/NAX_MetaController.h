#pragma once

#include "OraclePackage.h"
#include "OracleSession.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class INAXDatabaseConnection;
class INAXMetaData;
class INAXObjectViewerArgument;
class INAXObjectViewerBrowser;
class INaxDBList;
class INaxDBServices;
class INaxMetaData_FieldLayoutManager;
class TNAXGUIController;
class TNaxMetaData_Table;
class TNaxPlatformImageList;
class TOracleDataSet;
class TdmNaxMetadata;

// One request to open a table's window: the table, the services the window works on (none
// until the meta controller gives it a clone), and the browser of the window it opened.
class INaxBrowseTableArguments {
public:
    virtual ~INaxBrowseTableArguments() = default;
    virtual TNaxMetaData_Table* GetTable() const = 0;
    // None until the opened window sets it.
    virtual std::shared_ptr<INAXObjectViewerBrowser> GetResultBrowser() const = 0;
    virtual void SetResultBrowser(std::shared_ptr<INAXObjectViewerBrowser> browser) = 0;
    // What fills a new row of the opened window's dataset; may be empty.
    using TNewRecordCallback = std::function<void(TOracleDataSet*)>;
    virtual TNewRecordCallback GetCallback() const = 0;
    virtual void SetCallback(TNewRecordCallback callback) = 0;
    virtual void SetDBServices(std::shared_ptr<INaxDBServices> services) = 0;
    virtual std::shared_ptr<INaxDBServices> GetDBServices() const = 0;
};

class TNaxBrowseTableArguments final : public INaxBrowseTableArguments {
public:
    TNaxBrowseTableArguments(TNaxMetaData_Table* table, std::shared_ptr<INaxDBServices> services);

    TNaxMetaData_Table* GetTable() const override { return m_table; }
    std::shared_ptr<INAXObjectViewerBrowser> GetResultBrowser() const override { return m_resultBrowser; }
    void SetResultBrowser(std::shared_ptr<INAXObjectViewerBrowser> browser) override;
    TNewRecordCallback GetCallback() const override { return m_callback; }
    void SetCallback(TNewRecordCallback callback) override { m_callback = std::move(callback); }
    void SetDBServices(std::shared_ptr<INaxDBServices> services) override;
    std::shared_ptr<INaxDBServices> GetDBServices() const override { return m_services; }

private:
    TNaxMetaData_Table* m_table;
    std::shared_ptr<INaxDBServices> m_services;
    std::shared_ptr<INAXObjectViewerBrowser> m_resultBrowser;
    TNewRecordCallback m_callback;
};

class TNAX_MetaController;

// What opens the windows: the search window for object tables, the reference-table editor
// for reference tables, and the search window on a saved list. The forms register it at
// start-up; the standard GUI controller falls back on it.
class INaxStandardBrowseImplementation {
public:
    virtual ~INaxStandardBrowseImplementation() = default;
    virtual void BrowseTable(TNAX_MetaController* metaController, std::shared_ptr<INaxBrowseTableArguments> arguments) = 0;
    virtual void BrowseList(TNAX_MetaController* metaController, std::shared_ptr<INaxDBList> list) = 0;
};

// The registered standard browse implementation; none until one registers. Cleared when the
// application object goes.
std::shared_ptr<INaxStandardBrowseImplementation> RegisteredStandardBrowseImplementation();
void SetRegisteredStandardBrowseImplementation(std::shared_ptr<INaxStandardBrowseImplementation> implementation);

// Stands between the screens and the database for everything metadata-driven: owns the
// metadata model of one application, which it builds when activated, opens the windows of
// tables and lists through its GUI controller, each on a session of its own, and hands out
// the table icons and the field-layout manager. Main thread only.
class TNAX_MetaController : public QObject {
    Q_OBJECT
public:
    // The controller becomes NaxCurrentMetaController.
    explicit TNAX_MetaController(QObject* owner = nullptr);
    ~TNAX_MetaController() override;

    bool GetActive() const { return m_active; }
    // Activating connects and builds the model; a connect that raises leaves the controller
    // inactive, so that the next activation tries again. Deactivating keeps the model.
    void SetActive(bool value);
    int GetApplicationID() const { return m_applicationId; }
    void SetApplicationID(int applicationId) { m_applicationId = applicationId; }
    TNAXGUIController* GetGUIController() const;
    void SetGUIController(TNAXGUIController* controller);

    // None before the first connect.
    std::shared_ptr<INAXMetaData> GetMetaData() const { return m_metaData; }
    // Made on the first request and kept.
    std::shared_ptr<INaxMetaData_FieldLayoutManager> GetFieldLayoutManager();
    // The model's services, which is the session the model was read through.
    std::shared_ptr<INaxDBServices> GetDBServices() const;
    std::shared_ptr<INAXDatabaseConnection> GetDatabaseConnection() const;

    // Opens the table's window through the GUI controller. Arguments without services get a
    // clone of the controller's, so that every window has its own session.
    void BrowseTable(std::shared_ptr<INaxBrowseTableArguments> arguments);
    // The model's only table of the name; a name that no table or several tables have raises.
    void BrowseTableByName(const QString& name, const QString& schema);
    // Opens a new window of the table and gives its browser; none when the window gave none.
    std::shared_ptr<INAXObjectViewerBrowser> OpenTableBrowser(TNaxMetaData_Table* table);
    // Opens a new window of the table and shows the object in it; the window's browser must
    // be able to show one object.
    void BrowseObject(TNaxMetaData_Table* table, const QString& objectId,
                      std::shared_ptr<INAXObjectViewerArgument> argument = {});
    void ShowList(std::shared_ptr<INaxDBList> list);

    // The two lists of the process-wide table-icon module, loaded on the first request of
    // either. A table's image index selects its icon.
    TNaxPlatformImageList& GetSmallTableImages();
    // The small list, asserted to exist: screens take table icons from it by image index.
    TNaxPlatformImageList& GetSmallTableImagesChecked();
    TNaxPlatformImageList& GetLargeTableImages();

    // Merges the rows of the table whose ids are given into the destination row, in the
    // services' session, which the caller commits or rolls back.
    virtual void ExecuteMergeEntities(INaxDBServices& services, int tableId, const QStringList& objectIds,
                                      const QString& destinationId) = 0;

protected:
    // Connects to the database and builds the model; the base does nothing.
    virtual void Connect() {}
    virtual std::shared_ptr<INaxMetaData_FieldLayoutManager> CreateFieldLayoutManager() = 0;
    // Fills the two image lists of the module with the model's table icons.
    virtual void LoadTableImages(TdmNaxMetadata& module) = 0;
    // Replaces the model by a new one built over the connection. The new model is kept before
    // it is built, so a build that raises leaves the partly built one.
    void BuildMetaData(std::shared_ptr<INAXDatabaseConnection> connection);
    // The class name that places internal errors.
    virtual QString ClassName() const { return QStringLiteral("TNAX_MetaController"); }

private:
    void CheckGUIController() const;
    void EnsureTableImages();
    std::shared_ptr<INaxBrowseTableArguments> BrowseOnClone(TNaxMetaData_Table* table);

    bool m_active = false;
    int m_applicationId = 0;
    QPointer<TNAXGUIController> m_guiController;
    std::shared_ptr<INAXMetaData> m_metaData;
    std::shared_ptr<INaxMetaData_FieldLayoutManager> m_fieldLayoutManager;
    TNaxPlatformImageList* m_smallTableImages = nullptr;
    TNaxPlatformImageList* m_largeTableImages = nullptr;
};

// The most recently constructed meta controller, for code that must open a window without a
// controller at hand; never cleared, so it may name a controller that is gone.
TNAX_MetaController* NaxCurrentMetaController();

// The meta controller over a session of the Oracle layer: the model is read through the
// session, and the merge runs in the generic-operations package.
class TNAX_DOAMetaController : public TNAX_MetaController {
    Q_OBJECT
public:
    using TNAX_MetaController::TNAX_MetaController;

    TOracleSession* GetSession() const { return m_session; }
    void SetSession(TOracleSession* session) { m_session = session; }
    // The package component of the merge; its package name may be left empty.
    TOraclePackage* GetGenericOperationsPackage() const { return m_genericOperationsPackage; }
    void SetGenericOperationsPackage(TOraclePackage* package) { m_genericOperationsPackage = package; }

    // The merge runs on the services' session: the package component is bound to it for the
    // call and given back its own session afterwards, also when the call fails.
    void ExecuteMergeEntities(INaxDBServices& services, int tableId, const QStringList& objectIds,
                              const QString& destinationId) override;

protected:
    void Connect() override;
    std::shared_ptr<INaxMetaData_FieldLayoutManager> CreateFieldLayoutManager() override;
    void LoadTableImages(TdmNaxMetadata& module) override;
    QString ClassName() const override { return QStringLiteral("TNAX_DOAMetaController"); }

private:
    void InternalPackageSetup();

    QPointer<TOracleSession> m_session;
    QPointer<TOraclePackage> m_genericOperationsPackage;
};

// The client of the generic-operations package's MERGE_ENTITIES, one for the process, on the
// package component that a meta controller gives it.
class TPackage_PAKKA {
public:
    TOraclePackage* GetOraclePackage() const { return m_package; }
    void SetOraclePackage(TOraclePackage* package) { m_package = package; }
    // objectIds: the ids of the rows to merge, each followed by "#".
    // The keys travel as a list of values, so that a key may hold any character.
    void MERGE_ENTITIES(const QString& schema, int tableId, const QStringList& objectIds, const QString& destinationId);

private:
    QPointer<TOraclePackage> m_package;
};

TPackage_PAKKA& Package_PAKKA();
