/*
 * Builds and wires the program's central data module. The constructor creates the main and list
 * sessions, the logon, the meta and GUI controllers and the shared services, then publishes the
 * module as the process-wide application interface. Initialize logs on and then runs
 * RunStartUpSteps, which enables roles, copies the logon to the list session and activates the
 * metadata; it also reads the viewer definitions together with the main window's start values in
 * one round trip. After that the module passes idle and size-move notifications to the registered
 * handlers, and the idle ones are driven by the event dispatcher's aboutToBlock signal.
 */
#include "NAXF_DMain.h"
#include "NAX_DBListDialogs.h"
#include "NAX_DBPropertyDialogs.h"
#include "NAX_DBSelection.h"

#include "NAXF_UAdvancedQueryHandling.h"

#include "D_NAX_MetaData.h"
#include "NAXF_UViewerDefinitions.h"
#include "NAX_DBExplorer.h"
#include "NAX_DOADBServices_Imp.h"
#include "ZyDBMisc.h"
#include "NAX_ExplorerControllers.h"
#include "NAX_GUIController.h"
#include "NAX_InterfacedMetaController.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataOperations.h"
#include "NAX_MetaDataTable.h"
#include "NAX_PostofficeImp.h"
#include "NAX_Basis.h"
#include "NaxApplication.h"
#include "NaxException.h"
#include "Nax_DBregisterImp.h"
#include "OracleDataSet.h"
#include "OracleEvent.h"
#include "OracleLogon.h"
#include "OraclePackage.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "ZyDebugWindow.h"
#include "Zymisc.h"

#include <QAbstractEventDispatcher>
#include <QFileDialog>
#include <QScopedValueRollback>
#include <QTimer>

namespace {

// The application id of switch "a", else the default.
int ApplicationIdFromSwitch(const QStringList& parameters, int defaultApplicationId)
{
    // Empty means the switch is absent or has no value, and then the caller's default is kept: for
    // example, default 3 with no switch gives 3.
    const QString value = GetCmdLineSwitchValue(QStringLiteral("a"), kNaxSwitchChars, true, parameters);
    if (value.isEmpty())
        return defaultApplicationId;
    bool isNumber = false;
    const int applicationId = value.toInt(&isNumber);
    // A non-numeric value such as "abc" stops start-up with an error instead of silently using 0,
    // which toInt returns on failure.
    if (!isNumber)
        throw Exception(QStringLiteral("«%1» er ikke et gyldig heltall").arg(value));
    return applicationId;
}

// The module name the server shows for the session (what dbms_application_info.set_module
// sets); nothing waits for it, so it goes with the session's next statement.
void NameSession(TOracleSession* session, const QString& moduleName)
{
    session->SetWithNextStatement(QStringLiteral("application_name"), moduleName);
}

} // namespace

QString SessionLanguageStatement(QLocale::Language language)
{
    // Both written forms of Norwegian map to one server language name. Every other locale language
    // gives an empty statement, which SetSessionLanguage skips.
    switch (language) {
    case QLocale::English:
        return QStringLiteral("alter session set nls_language = ENGLISH");
    case QLocale::NorwegianBokmal:
    case QLocale::NorwegianNynorsk:
        return QStringLiteral("alter session set nls_language = NORWEGIAN");
    case QLocale::Swedish:
        return QStringLiteral("alter session set nls_language = SWEDISH");
    default:
        return {};
    }
}

void SetSessionLanguage(TOracleSession* session)
{
    const QString statement = SessionLanguageStatement(QLocale().language());
    // Runs only on a connected session with a known language; otherwise the session keeps the
    // server's default language.
    if (!session->Connected() || statement.isEmpty())
        return;
    // A local query, freed on return. It runs on the session it is given, so each session that
    // uses this handler gets its own statement.
    TOracleQuery query;
    query.SetSession(session);
    query.SetSQL(statement);
    query.Execute();
}

TNAXFdmMain::TNAXFdmMain(QStringList parameters, std::unique_ptr<INaxModuleVersionControl> versionControl)
    : m_parameters(std::move(parameters))
    , m_versionControl(std::move(versionControl))
    , m_mainSession(new TOracleSession(this))
    , m_mainLogon(new TOracleLogon(this))
    , m_metaController(new TNAX_DOAMetaController(this))
    , m_guiController(new TNAXStandardGUIController(this))
    , m_packageMetaData(new TOraclePackage(this))
    , m_listSession(new TOracleSession(this))
    , m_oracleEvent(new TOracleEvent(this))
    , m_directoryController(new TNaxDirectoryController(this))
    , m_listOpenDialog(new TNaxDBListOpenDialog(this))
    , m_registerViewerOpenDialog(std::make_unique<QFileDialog>())
{
    TNaxTraceSection trace(QStringLiteral("Create NAXF_DMain"));
    m_listOpenDialog->SetTitle(QStringLiteral("Åpne liste"));
    m_listOpenDialog->SetSession(m_listSession);
    m_mainSession->SetThreadSafe(true);
    // Each logon of the main session runs SetSessionLanguage afterwards.
    m_mainSession->SetAfterLogOn(&SetSessionLanguage);
    m_mainLogon->SetSession(m_mainSession);
    m_packageMetaData->SetSession(m_mainSession);
    m_versionControl->SetSession(m_mainSession);
    m_metaController->SetGUIController(m_guiController);
    // Stays -1 until RunStartUpSteps sets the real id from switch "a" or the default.
    m_metaController->SetApplicationID(-1);
    m_metaController->SetSession(m_mainSession);
    m_metaController->SetGenericOperationsPackage(m_packageMetaData);
    m_guiController->SetMetaController(m_metaController);
    m_registerViewerOpenDialog->setNameFilters({QStringLiteral("Pakker (*.bpl)"), QStringLiteral("Programfiler (*.exe)")});
    m_registerViewerOpenDialog->setFileMode(QFileDialog::ExistingFiles);
    // The lambda reads m_viewerFactory when it is called, not now, so the factory may be created
    // further down.
    m_guiController->SetOnCreateViewer([this](TNaxMetaData_Table& table) {
        return m_viewerFactory->CreateViewer(this, m_metaController, QString(), table.GetTableID());
    });

    // The post office is wired to the event object on the main session, so database change notices
    // reach it.
    m_postOffice = std::make_shared<TNAXPostOffice>();
    SetUpDatabaseChangeListener(*m_oracleEvent, m_mainSession, m_postOffice);
    // GetMetaController hands out this adapter, which wraps the concrete meta controller.
    auto adapter = std::make_shared<TNAXInterfacedMetaController>();
    adapter->SetMetaController(m_metaController);
    m_metaControllerAdapter = adapter;
    auto dbRegister = std::make_shared<TNax_DBregister>();
    dbRegister->SetSession(m_mainSession);
    m_dbRegister = dbRegister;
    m_dbServices = std::make_shared<TNAXDOADBServices>(m_mainSession, false);
    m_viewerFactory = std::make_unique<TNaxViewerFactory>(
        m_dbServices,
        [this] { return m_metaController->GetActive() ? m_metaController->GetMetaData() : nullptr; },
        m_parameters);
    // Runs after every member is set, since it receives the module's application interface.
    // SetNaxApplication comes last, so the module is published only when it is fully built.
    InitializeViewerDefinitions(ApplicationInterface());
    // Each time the GUI thread's event loop is about to wait, OnAboutToBlock runs the idle
    // handlers.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TNAXFdmMain::OnAboutToBlock);
    SetNaxApplication(ApplicationInterface());
}

TNAXFdmMain::~TNAXFdmMain()
{
    TNaxTraceSection trace(QStringLiteral("TNAXFdmMain dør"));
    // Unpublished first, so nothing reaches the module through GetNaxApplication while its viewer
    // definitions are finalised and its members are destroyed.
    SetNaxApplication(nullptr);
    FinalizeViewerDefinitions();
}

std::shared_ptr<INaxApplication> TNAXFdmMain::ApplicationInterface()
{
    // The aliasing constructor with an empty owner: the pointer is this, but there is no control
    // block, so releasing every copy never deletes the module. Copies must not be used after the
    // module is gone.
    return std::shared_ptr<INaxApplication>(std::shared_ptr<void>(), this);
}

bool TNAXFdmMain::Initialize(int defaultApplicationId)
{
    TNaxTraceSection trace(QStringLiteral("Initialize NAXF_DMain"));
    m_registerViewerOpenDialog->setDirectory(m_versionControl->BplDirectory());
    try {
        // A cancelled logon, or one that leaves the session unconnected, returns false before any
        // start-up step runs.
        SetLogonFromCmdLine(m_mainSession, QStringLiteral("u"), kNaxSwitchChars, true, m_parameters);
        if (!m_mainLogon->Execute() || !m_mainSession->Connected())
            return false;
        RunStartUpSteps(defaultApplicationId);
    } catch (const std::exception& error) {
        NaxApplication::ShowException(error);
    }
    return m_mainSession->Connected();
}

void TNAXFdmMain::RunStartUpSteps(int defaultApplicationId)
{
    // When the upgrade check returns true, start-up ends here with the session still connected.
    if (RunModuleUpgradeCheck(*m_versionControl, *m_mainSession))
        return;
    const QString enableRoles = QStringLiteral("nax_metadata.nax_role_admin.enable_roles_for_meta_appl;");
    // The roles are enabled, and the state the list session copies read, in one round trip.
    TNaxSessionState mainState;
    {
        // The wait indicator lasts only for this read.
        const INaxWait wait = NaxWaitManager().CreateWait();
        mainState = NaxReadSessionState(*m_mainSession, enableRoles);
    }
    // A main session that lost its connection gets its roles again when it reconnects; the
    // list session, a copy of it, too.
    NaxReconnectWhenLost(m_mainSession, [enableRoles](TOracleSession& session) {
        ZyExecuteNewQuery(&session, QStringLiteral("begin ") + enableRoles + QStringLiteral(" end;"));
    });
    // Must come after the roles are enabled, since mainState carries the outcome of that call.
    CopyOracleLogon(m_mainSession, m_listSession, mainState);
    // The application id is set before SetActive, so activation works with the chosen id.
    m_metaController->SetApplicationID(ApplicationIdFromSwitch(m_parameters, defaultApplicationId));
    m_metaController->SetActive(true);
    RegisterIconOverlays();
    MakeExplorerRoot();
    NaxRegisterAdvancedStringConstraint();
    RegisterViewersAndReadMainWindowStart();
}

void TNAXFdmMain::RegisterViewersAndReadMainWindowStart()
{
    // Cleared first, so a failed read leaves no earlier start values behind.
    m_mainWindowStart.reset();
    std::vector<std::unique_ptr<TOracleDataSet>> read;
    try {
        // The result holds the datasets in the order listed: definitions, roles, register values.
        read = ZyOpenDataSetsTogether(*m_dbServices, {{TNaxViewerFactory::DefinitionsSql(), {}},
                                                      {kNaxSessionRolesSql, {}},
                                                      NaxRegisterValuesSelect(kMainWindowStartKeys)});
    } catch (const std::exception&) {
        // Read again alone, the definitions raise their own error here, or the error was
        // another's, which the window meets when it reads its own.
        m_viewerFactory->RegisterViewers();
        return;
    }
    TMainWindowStart start;
    // Column 0 of each row is a role name.
    for (TOracleDataSet& roles = *read[1]; !roles.Eof(); roles.Next())
        start.roles.append(roles.Fields(0)->AsString());
    // Each register row holds a key in column 0 and its value in column 1. A key the register does
    // not hold for the user is simply absent from the hash.
    for (TOracleDataSet& settings = *read[2]; !settings.Eof(); settings.Next())
        start.settings.insert(settings.Fields(0)->AsString(), settings.Fields(1)->AsString());
    m_mainWindowStart = std::move(start);
    // RegisterViewers receives the definitions that are already open, so it needs no second read.
    m_viewerFactory->RegisterViewers(*read[0]);
}

void TNAXFdmMain::RegisterIconOverlays()
{
    TNaxTraceSection trace(QStringLiteral("Laster inn bilder i NAXF_DMain"));
    // Lists, shortcuts and data sources in the explorer are marked with these.
    for (TNaxPlatformImageList* icons : {&m_metaController->GetSmallTableImages(), &m_metaController->GetLargeTableImages()}) {
        // Both image sizes get the same three overlay assignments, so small and large icons carry
        // the same marks.
        icons->Overlay(6, 0);
        icons->Overlay(2, 1);
        icons->Overlay(3, 2);
    }
}

void TNAXFdmMain::MakeExplorerRoot()
{
    auto* root = new TNaxDBRootDirectoryObject();
    root->SetMetaController(m_metaController);
    // The root reads through the list session, which keeps explorer queries off the main session.
    root->SetSession(m_listSession);
    m_directoryController->SetRootDirectory(root);
    NaxRegisterSelectionPropertiesDialog(NaxShowSelectionProperties);
}

void TNAXFdmMain::NameSessions(const QString& applicationTitle)
{
    NameSession(m_mainSession, applicationTitle + QStringLiteral(" - Hovudsesjon"));
    // The list session is named only when it is connected, as it is after a full start-up; the
    // main session is named every time.
    if (m_listSession->Connected())
        NameSession(m_listSession, applicationTitle + QStringLiteral(" - Listesesjon"));
}

std::shared_ptr<INAXMetaData> TNAXFdmMain::GetMetaData()
{
    return m_metaController->GetMetaData();
}

INaxViewerFactory& TNAXFdmMain::GetViewerFactory()
{
    return *m_viewerFactory;
}

bool TNAXFdmMain::RegisterOperationHandler(const QString& operationName, std::shared_ptr<INaxOperationHandler> handler)
{
    const std::shared_ptr<INAXMetaData> metaData = GetMetaData();
    // Metadata is needed here; the assertion catches a call made while GetMetaData still gives
    // null.
    NAX_ASSERT(metaData);
    return metaData->GetOperationSystem()->RegisterHandler(operationName, handler);
}

std::shared_ptr<INaxDirectoryController> TNAXFdmMain::GetDirectoryController()
{
    return m_directoryController->GetInterface();
}

std::unique_ptr<TOracleSession> TNAXFdmMain::NewSession()
{
    // A new session without a parent, owned by the caller, which gets the main session's logon.
    auto session = std::make_unique<TOracleSession>();
    ConnectSession(session.get());
    return session;
}

void TNAXFdmMain::ConnectSession(QObject* session)
{
    auto* oracleSession = qobject_cast<TOracleSession*>(session);
    NAX_ASSERT(oracleSession);
    // This copies the logon without a read session state, unlike the list session's copy during
    // start-up.
    CopyOracleLogon(m_mainSession, oracleSession);
}

void TNAXFdmMain::NotifyEnterSizeMove(QObject* sender)
{
    // Each handler is called with the window that started moving or resizing.
    m_enterSizeMoveHandlers.ForEach([sender](const TNaxNotifyHandler& handler) { handler(sender); });
}

void TNAXFdmMain::NotifyExitSizeMove(QObject* sender)
{
    m_exitSizeMoveHandlers.ForEach([sender](const TNaxNotifyHandler& handler) { handler(sender); });
}

void TNAXFdmMain::ApplicationIdle(QObject* sender, bool& done)
{
    done = true;
    m_idleHandlers.ForEach([&](const TNaxIdleHandler& handler) {
        // Each handler starts from true, so one handler's false never reaches the next. For
        // example, handlers that leave true, false, true give done false.
        bool handlerDone = true;
        handler(sender, handlerDone);
        done = done && handlerDone;
    });
}

void TNAXFdmMain::OnAboutToBlock()
{
    // A handler that shows a dialog runs a loop of its own, which must not call the
    // handlers again; and the dispatcher's signal passes no exception to the application's
    // handler, so an error is shown here.
    if (m_inIdle)
        return;
    // m_inIdle goes back to false when this scope ends, on both the normal and the caught-error
    // path.
    const QScopedValueRollback busy(m_inIdle, true);
    bool done = true;
    try {
        ApplicationIdle(QCoreApplication::instance(), done);
    } catch (...) {
        NaxApplication::ShowException(std::current_exception());
    }
    // A zero-delay timer puts an event in the queue, so the loop wakes, runs it and is about to
    // block again, which calls the handlers once more.
    if (!done)
        QTimer::singleShot(0, this, [] {});
}
