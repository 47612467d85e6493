#pragma once

#include "NAX_Application.h"
#include "NAX_ModuleVersionControl.h"

#include <QHash>
#include <QLocale>
#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>

class INAXMetaControllerEx;
class INAXPostOfficeEx;
class INax_DBregister;
class TNAXStandardGUIController;
class TNAX_DOAMetaController;
class TNaxDBListOpenDialog;
class TNaxDirectoryController;
class TNaxViewerFactory;
class TOracleEvent;
class TOracleLogon;
class TOraclePackage;
class TOracleSession;
class QFileDialog;

// The register keys of the main window, per user in the database; the main data module reads
// them at start-up for the window (TNAXFdmMain::TakeMainWindowStart).
inline const QString kRegisterMaximized = QStringLiteral("naxapplicationmaximized");
inline const QString kRegisterViewStatusBar = QStringLiteral("naxapplicationviewstatusbar");
inline const QString kRegisterViewToolButtons = QStringLiteral("naxapplicationviewtoolbuttons");
inline const QString kRegisterViewNavigator = QStringLiteral("naxapplicationviewnavigator");
inline const QString kRegisterNavigatorDirectories = QStringLiteral("naxapplicationnavigatordirectories");
inline const QStringList kMainWindowStartKeys = {kRegisterNavigatorDirectories, kRegisterMaximized,
                                                 kRegisterViewStatusBar, kRegisterViewToolButtons,
                                                 kRegisterViewNavigator};

// The program's hub: it owns the main and the list session, the logon dialog, the meta
// controller with its GUI controller and the explorer's directory controller; holds the post
// office, the per-user register and the services of the main session; runs the start-up
// sequence, is the viewer factory and keeps the handlers of the application's events. One per
// process (GetNaxApplication hands it out while it exists); everything here runs on the GUI
// thread.
class TNAXFdmMain final : public QObject, public INaxApplication, public INaxApplicationEvents {
    Q_OBJECT
public:
    // parameters: the program's command line (its path first), read for the switches "u",
    // "a" and "p".
    TNAXFdmMain(QStringList parameters, std::unique_ptr<INaxModuleVersionControl> versionControl);
    ~TNAXFdmMain() override;

    // The module's interfaces, handed out without ever freeing the module.
    std::shared_ptr<INaxApplication> ApplicationInterface();

    // The start-up: logon (from switch "u", else the dialog), module upgrade check, roles,
    // list session, application id (switch "a", else the default), metadata, explorer and
    // viewer definitions. False when no logon came about: the program then ends. The first
    // failing step after the logon is shown and ends the sequence there.
    [[nodiscard]] bool Initialize(int defaultApplicationId);
    // What the main window shows first, read at start-up with the viewer definitions in one
    // round trip: the main session's roles and the window's settings of kMainWindowStartKeys
    // that the register holds. None when that read failed (the window then reads them
    // itself, so that each error shows where it did), and once taken.
    struct TMainWindowStart {
        QStringList roles;
        QHash<QString, QString> settings;
    };
    std::optional<TMainWindowStart> TakeMainWindowStart() { return std::exchange(m_mainWindowStart, std::nullopt); }
    // Names the two sessions on the server after the application title; each name goes
    // with its session's next statement.
    void NameSessions(const QString& applicationTitle);

    TOracleSession* MainSession() const { return m_mainSession; }
    TOracleSession* ListSession() const { return m_listSession; }
    TNAX_DOAMetaController& MetaController() const { return *m_metaController; }
    TNaxDirectoryController& DirectoryController() const { return *m_directoryController; }
    INaxModuleVersionControl& VersionControl() const { return *m_versionControl; }
    // The open-list dialog on the list session; inactive until something opens it.
    TNaxDBListOpenDialog& ListOpenDialog() const { return *m_listOpenDialog; }
    // The open dialog of package and program files, shown at the version control's package folder.
    QFileDialog& RegisterViewerOpenDialog() const { return *m_registerViewerOpenDialog; }

    std::shared_ptr<INAXPostOfficeEx> GetPostOffice() override { return m_postOffice; }
    std::shared_ptr<INAXMetaControllerEx> GetMetaController() override { return m_metaControllerAdapter; }
    std::shared_ptr<INAXMetaData> GetMetaData() override;
    std::shared_ptr<INaxDirectoryController> GetDirectoryController() override;
    INaxViewerFactory& GetViewerFactory() override;
    std::shared_ptr<INax_DBregister> GetDBRegister() override { return m_dbRegister; }
    std::shared_ptr<INaxDBServices> GetDBServices() override { return m_dbServices; }
    INaxApplicationEvents& GetApplicationEvents() override { return *this; }
    std::unique_ptr<TOracleSession> NewSession() override;
    bool RegisterOperationHandler(const QString& operationName,
                                  std::shared_ptr<INaxOperationHandler> handler) override;
    void ConnectSession(QObject* session) override;
    void AddIdleHandler(const TNaxIdleHandler& handler) override { m_idleHandlers.Add(handler); }
    void RemoveIdleHandler(const TNaxIdleHandler& handler) override { m_idleHandlers.Remove(handler); }

    void AddEnterSizeMoveHandler(const TNaxNotifyHandler& handler) override { m_enterSizeMoveHandlers.Add(handler); }
    void RemoveEnterSizeMoveHandler(const TNaxNotifyHandler& handler) override
    {
        m_enterSizeMoveHandlers.Remove(handler);
    }
    void AddExitSizeMoveHandler(const TNaxNotifyHandler& handler) override { m_exitSizeMoveHandlers.Add(handler); }
    void RemoveExitSizeMoveHandler(const TNaxNotifyHandler& handler) override { m_exitSizeMoveHandlers.Remove(handler); }
    void NotifyEnterSizeMove(QObject* sender) override;
    void NotifyExitSizeMove(QObject* sender) override;

    // The application is idle: every idle handler in turn, each with "done" set beforehand;
    // done stays true only when every handler left it so (and with no handlers).
    void ApplicationIdle(QObject* sender, bool& done);

private:
    void RunStartUpSteps(int defaultApplicationId);
    void RegisterViewersAndReadMainWindowStart();
    void RegisterIconOverlays();
    void MakeExplorerRoot();
    // Before the event loop waits for input; asks to be called again when a handler wants it.
    void OnAboutToBlock();

    QStringList m_parameters;
    std::unique_ptr<INaxModuleVersionControl> m_versionControl;
    TOracleSession* m_mainSession;
    TOracleLogon* m_mainLogon;
    TNAX_DOAMetaController* m_metaController;
    TNAXStandardGUIController* m_guiController;
    TOraclePackage* m_packageMetaData;
    TOracleSession* m_listSession;
    TOracleEvent* m_oracleEvent;
    TNaxDirectoryController* m_directoryController;
    TNaxDBListOpenDialog* m_listOpenDialog;
    std::unique_ptr<QFileDialog> m_registerViewerOpenDialog;
    bool m_inIdle = false;
    std::optional<TMainWindowStart> m_mainWindowStart;
    std::shared_ptr<INAXPostOfficeEx> m_postOffice;
    std::shared_ptr<INAXMetaControllerEx> m_metaControllerAdapter;
    std::shared_ptr<INax_DBregister> m_dbRegister;
    std::shared_ptr<INaxDBServices> m_dbServices;
    std::unique_ptr<TNaxViewerFactory> m_viewerFactory;
    TNaxEventHandlerList<TNaxIdleHandler> m_idleHandlers;
    TNaxEventHandlerList<TNaxNotifyHandler> m_enterSizeMoveHandlers;
    TNaxEventHandlerList<TNaxNotifyHandler> m_exitSizeMoveHandlers;
};

// The statement that gives a session the language of the user's locale; empty for a language
// the server knows no name for, since the statement without a name would fail every logon.
QString SessionLanguageStatement(QLocale::Language language);
// The after-logon handler of the main session and of every session copied from it: the
// language of the default locale (the user's, unless the program sets another).
void SetSessionLanguage(TOracleSession* session);
