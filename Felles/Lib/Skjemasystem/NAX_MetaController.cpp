/*
 * Keeps the process-wide registrations that screens reach without a controller at hand: the
 * standard browse implementation, the latest meta controller and the client of the merge package.
 * TNAX_MetaController owns the model and routes every window request through its GUI controller,
 * giving each window a clone of the model's services. TNAX_DOAMetaController builds that model
 * over an Oracle session and runs merges through the shared package client. A
 * TPackageSessionRestorer guards each merge so that the package component is rebound to its own
 * session afterwards.
 */
#include "NAX_MetaController.h"

#include "D_NAX_MetaData.h"
#include "NAX_Basis.h"
#include "NAX_DatabaseConnection.h"
#include "NAX_FieldLayoutManager.h"
#include "NAX_GUIController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_ObjectViewerArgument.h"
#include "NAX_ObjectViewerBrowser.h"
#include "NaxException.h"
#include "OracleObject.h"
#include "OraclePackage.h"

#include <QCoreApplication>

namespace {

std::shared_ptr<INaxStandardBrowseImplementation>& StandardBrowseImplementation()
{
    // A function-local static, so it exists before any registration and is shared by every caller
    // in the process.
    static std::shared_ptr<INaxStandardBrowseImplementation> implementation;
    return implementation;
}

void ClearStandardBrowseImplementation()
{
    StandardBrowseImplementation().reset();
}

TNAX_MetaController*& CurrentMetaController()
{
    static TNAX_MetaController* current = nullptr;
    return current;
}

// Puts the package component back on its own session when the call is over, however it ends.
class TPackageSessionRestorer {
public:
    // The session is captured here, before the caller rebinds the package, so the destructor
    // restores the one the component had on entry.
    explicit TPackageSessionRestorer(TOraclePackage& package)
        : m_package(package)
        , m_session(package.Session())
    {
    }
    // Runs on normal return and when an exception leaves the scope, so the package is never left
    // bound to a borrowed session.
    ~TPackageSessionRestorer() { m_package.SetSession(m_session); }
    // Copies are forbidden so that only one restorer writes the session back.
    TPackageSessionRestorer(const TPackageSessionRestorer&) = delete;
    TPackageSessionRestorer& operator=(const TPackageSessionRestorer&) = delete;

private:
    TOraclePackage& m_package;
    QPointer<TOracleSession> m_session;
};

} // namespace

TNaxBrowseTableArguments::TNaxBrowseTableArguments(TNaxMetaData_Table* table, std::shared_ptr<INaxDBServices> services)
    : m_table(table)
    , m_services(std::move(services))
{
    NAX_ASSERT(table);
}

void TNaxBrowseTableArguments::SetResultBrowser(std::shared_ptr<INAXObjectViewerBrowser> browser)
{
    m_resultBrowser = std::move(browser);
}

void TNaxBrowseTableArguments::SetDBServices(std::shared_ptr<INaxDBServices> services)
{
    m_services = std::move(services);
}

std::shared_ptr<INaxStandardBrowseImplementation> RegisteredStandardBrowseImplementation()
{
    return StandardBrowseImplementation();
}

void SetRegisteredStandardBrowseImplementation(std::shared_ptr<INaxStandardBrowseImplementation> implementation)
{
    // The lambda runs once, on the first registration, and registers the clear with
    // QCoreApplication. The implementation is then released when the application object is
    // destroyed, instead of during static destruction.
    static const bool clearedAtExit = [] {
        qAddPostRoutine(ClearStandardBrowseImplementation);
        return true;
    }();
    Q_UNUSED(clearedAtExit);
    StandardBrowseImplementation() = std::move(implementation);
}

TNAX_MetaController* NaxCurrentMetaController()
{
    return CurrentMetaController();
}

TNAX_MetaController::TNAX_MetaController(QObject* owner)
    : QObject(owner)
{
    // Each new controller replaces the previous one here; the destructor leaves the pointer as it
    // is.
    CurrentMetaController() = this;
}

TNAX_MetaController::~TNAX_MetaController() = default;

void TNAX_MetaController::SetActive(bool value)
{
    if (value == m_active)
        return;
    // Connect runs before m_active changes, so a Connect that raises leaves the controller
    // inactive. Going from active to inactive skips Connect and only clears the flag.
    if (!m_active)
        Connect();
    m_active = value;
}

TNAXGUIController* TNAX_MetaController::GetGUIController() const
{
    return m_guiController;
}

void TNAX_MetaController::SetGUIController(TNAXGUIController* controller)
{
    m_guiController = controller;
}

std::shared_ptr<INaxMetaData_FieldLayoutManager> TNAX_MetaController::GetFieldLayoutManager()
{
    // Built on the first request through the subclass's CreateFieldLayoutManager and kept; later
    // calls return the same object.
    if (!m_fieldLayoutManager)
        m_fieldLayoutManager = CreateFieldLayoutManager();
    return m_fieldLayoutManager;
}

std::shared_ptr<INaxDBServices> TNAX_MetaController::GetDBServices() const
{
    NAX_ASSERT(m_metaData);
    // Asserts both that a model exists and that it has services, so this can only be called after
    // a successful connect.
    std::shared_ptr<INaxDBServices> services = m_metaData->GetDBServices();
    NAX_ASSERT(services);
    return services;
}

std::shared_ptr<INAXDatabaseConnection> TNAX_MetaController::GetDatabaseConnection() const
{
    NAX_ASSERT(m_metaData);
    return m_metaData->GetDatabaseConnection();
}

void TNAX_MetaController::BuildMetaData(std::shared_ptr<INAXDatabaseConnection> connection)
{
    NAX_ASSERT(connection);
    // The old model is dropped first. TNAXMetaData::Create then also makes the new model the
    // process-wide current one.
    m_metaData.reset();
    std::shared_ptr<TNAXMetaData> metaData = TNAXMetaData::Create();
    // Stored before BuildFromDatabaseConnection, so a build that raises still leaves this partly
    // built model in place.
    m_metaData = metaData;
    metaData->BuildFromDatabaseConnection(connection, m_applicationId);
}

void TNAX_MetaController::BrowseTable(std::shared_ptr<INaxBrowseTableArguments> arguments)
{
    CheckGUIController();
    // Arguments that already carry services, as those from BrowseOnClone do, are not cloned a
    // second time.
    if (!arguments->GetDBServices())
        arguments->SetDBServices(GetDBServices()->ReusableClone());
    m_guiController->BrowseTable(arguments);
}

void TNAX_MetaController::BrowseTableByName(const QString& name, const QString& schema)
{
    NAX_ASSERT(m_metaData);
    TNaxMetaData_Table* table = m_metaData->FindTableByName(name, schema);
    // FindTableByName returns null when no table has the name and raises itself when several have
    // it, so only the no-match case is reported here.
    if (!table)
        RaiseInternalError(QStringLiteral("Klarte ikke finne tabell med navn: ") + name,
                           ClassName() + QStringLiteral(".BrowseTableByName"));
    BrowseOnClone(table);
}

std::shared_ptr<INAXObjectViewerBrowser> TNAX_MetaController::OpenTableBrowser(TNaxMetaData_Table* table)
{
    NAX_ASSERT(table);
    // The result browser is whatever the window set on the arguments during BrowseTable; it is
    // null when the window set none.
    return BrowseOnClone(table)->GetResultBrowser();
}

std::shared_ptr<INaxBrowseTableArguments> TNAX_MetaController::BrowseOnClone(TNaxMetaData_Table* table)
{
    auto arguments = std::make_shared<TNaxBrowseTableArguments>(table, GetDBServices()->ReusableClone());
    BrowseTable(arguments);
    return arguments;
}

void TNAX_MetaController::BrowseObject(TNaxMetaData_Table* table, const QString& objectId,
                                       std::shared_ptr<INAXObjectViewerArgument> argument)
{
    NAX_ASSERT(table);
    if (!argument)
        argument = std::make_shared<TNAXObjectViewerArgument>();
    // The cast yields null both when no browser came back and when the browser cannot show a
    // single object, so either case raises below.
    const auto browser =
        std::dynamic_pointer_cast<INAXObjectViewerBrowser_WithViewObjectMethod>(OpenTableBrowser(table));
    if (!browser)
        RaiseInternalError(QStringLiteral("For å kunne vise objektet direkte må vieweren implementere "
                                          "INAXObjectViewerBrowser_WithViewObjectMethod, men det gjør den ikke."),
                           QStringLiteral("TNAX_MetaController.BrowseObject"));
    browser->ViewObject(objectId, argument);
}

void TNAX_MetaController::ShowList(std::shared_ptr<INaxDBList> list)
{
    CheckGUIController();
    m_guiController->ShowList(std::move(list));
}

void TNAX_MetaController::CheckGUIController() const
{
    if (!m_guiController)
        RaiseInternalError(QStringLiteral("MetaControlleren mangler GUIController"),
                           QStringLiteral("TNAX_MetaController.CheckGUIController"));
}

TNaxPlatformImageList& TNAX_MetaController::GetSmallTableImages()
{
    EnsureTableImages();
    return *m_smallTableImages;
}

TNaxPlatformImageList& TNAX_MetaController::GetSmallTableImagesChecked()
{
    EnsureTableImages();
    NAX_ASSERT(m_smallTableImages);
    return *m_smallTableImages;
}

TNaxPlatformImageList& TNAX_MetaController::GetLargeTableImages()
{
    EnsureTableImages();
    return *m_largeTableImages;
}

void TNAX_MetaController::EnsureTableImages()
{
    if (m_smallTableImages && m_largeTableImages)
        return;
    TdmNaxMetadata& module = NaxTableIconModule();
    LoadTableImages(module);
    m_smallTableImages = &module.metaTableSmallImages();
    m_largeTableImages = &module.metaTableLargeImages();
}

void TNAX_DOAMetaController::Connect()
{
    NAX_ASSERT(m_session);
    // The model is read through this controller's own session. Package setup comes after the
    // build, so a missing package raises only once the model is in place.
    BuildMetaData(std::make_shared<TNAXDatabaseConnection>(m_session, false));
    InternalPackageSetup();
}

void TNAX_DOAMetaController::InternalPackageSetup()
{
    if (!m_genericOperationsPackage)
        RaiseInternalError(QStringLiteral("Mangler GenericOperationsPackage."),
                           ClassName() + QStringLiteral(".InternalPackageSetup"));
    // Binds the process-wide package client to this controller's package component, replacing any
    // package an earlier controller set.
    Package_PAKKA().SetOraclePackage(m_genericOperationsPackage);
    if (m_genericOperationsPackage->PackageName().isEmpty())
        m_genericOperationsPackage->SetPackageName(QStringLiteral("NAX_METADATA.METODER"));
    m_genericOperationsPackage->SetParameterMode(pmPositional);
}

std::shared_ptr<INaxMetaData_FieldLayoutManager> TNAX_DOAMetaController::CreateFieldLayoutManager()
{
    return std::make_shared<TNaxMetaData_OracleFieldLayoutManager>(GetDBServices());
}

void TNAX_DOAMetaController::LoadTableImages(TdmNaxMetadata& module)
{
    NAX_ASSERT(m_session);
    NAX_ASSERT(GetMetaData());
    module.LoadTableIcons(*GetMetaData());
}

void TNAX_DOAMetaController::ExecuteMergeEntities(INaxDBServices& services, int tableId, const QStringList& objectIds,
                                                  const QString& destinationId)
{
    NAX_ASSERT(GetMetaData());
    const TNaxMetaData_Table* table = GetMetaData()->FindTableByID(tableId);
    NAX_ASSERT(table);
    // The schema is passed to the package procedure, so a table with no schema name is refused
    // before anything is bound.
    if (table->GetSchemaName().isEmpty())
        RaiseInternalError(QStringLiteral("Table.Schemaname egenskapen må være satt før kall."),
                           ClassName() + QStringLiteral("ExecuteMergeEntities"));
    TPackage_PAKKA& client = Package_PAKKA();
    // The client is bound to this controller's package only when it has none. A package already
    // set, for example by InternalPackageSetup, is kept as it is.
    if (!client.GetOraclePackage()) {
        client.SetOraclePackage(m_genericOperationsPackage);
        if (m_genericOperationsPackage && m_genericOperationsPackage->PackageName().isEmpty())
            m_genericOperationsPackage->SetPackageName(QStringLiteral("METODER"));
    }
    TOraclePackage* package = client.GetOraclePackage();
    NAX_ASSERT(package);
    // Declared before AssignConnectionTo so that it records the package's own session, not the
    // services' session.
    const TPackageSessionRestorer restorer(*package);
    services.AssignConnectionTo(package);
    // Held for the duration of the call and released when the method returns.
    const INaxWait wait = NaxWaitManager().CreateWait();
    client.MERGE_ENTITIES(table->GetSchemaName(), tableId, objectIds, destinationId);
}

void TPackage_PAKKA::MERGE_ENTITIES(const QString& schema, int tableId, const QStringList& objectIds,
                                    const QString& destinationId)
{
    if (!m_package)
        throw EAssertionFailed(QStringLiteral("The OraclePackage property was not set, please assign a DOA "
                                              "OraclePacakge component to this property."),
                               __FILE__, __LINE__);
    // Builds an Oracle collection object on the package's current session, which at this point is
    // the services' session.
    TOracleObject keys(m_package->Session(), QStringLiteral("metoder.nokkel_liste_t"));
    keys.Clear();
    for (const QString& id : objectIds)
        keys.SetElement(keys.ElementCount(), id);
    // The parameters are positional and follow the order schema, table id, key list, destination
    // id.
    m_package->CallProcedure(QStringLiteral("MERGE_ENTITIES"),
                             {schema, tableId, QVariant::fromValue(&keys), destinationId});
}

TPackage_PAKKA& Package_PAKKA()
{
    // One client for the whole process; every meta controller shares it and rebinds its package.
    static TPackage_PAKKA client;
    return client;
}
