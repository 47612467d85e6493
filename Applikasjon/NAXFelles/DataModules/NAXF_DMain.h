#pragma once

#include "NAX_Application.h"
#include "NAX_ModuleVersionControl.h"

#include <QLocale>
#include <QObject>
#include <QStringList>
#include <memory>

class INAXMetaControllerEx;
class INAXPostOfficeEx;
class INax_DBregister;
class TNAXStandardGUIController;
class TNAX_DOAMetaController;
class TNaxDirectoryController;
class TNaxViewerFactory;
class TOracleEvent;
class TOracleLogon;
class TOraclePackage;
class TOracleSession;

// The program's hub: it owns the main and the list session, the logon dialog, the meta
// controller with its GUI controller and the explorer's directory controller; holds the post
// office, the per-user register and the services of the main session; runs the start-up
// sequence and is the viewer factory. One per process; everything here runs on the GUI thread.
class TNAXFdmMain final : public QObject, public INaxApplication {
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
    // Names the two sessions on the server after the application title.
    void NameSessions(const QString& applicationTitle);

    TOracleSession* MainSession() const { return m_mainSession; }
    TOracleSession* ListSession() const { return m_listSession; }
    TNAX_DOAMetaController& MetaController() const { return *m_metaController; }
    TNaxDirectoryController& DirectoryController() const { return *m_directoryController; }

    std::shared_ptr<INAXMetaData> GetMetaData() override;
    INaxViewerFactory& GetViewerFactory() override;
    std::shared_ptr<INaxDBServices> GetDBServices() override { return m_dbServices; }
    bool RegisterOperationHandler(const QString& operationName,
                                  std::shared_ptr<INaxOperationHandler> handler) override;
    std::shared_ptr<INAXPostOfficeEx> GetPostOffice() const { return m_postOffice; }
    std::shared_ptr<INAXMetaControllerEx> GetMetaController() const { return m_metaControllerAdapter; }
    std::shared_ptr<INax_DBregister> GetDBRegister() const { return m_dbRegister; }

private:
    void RunStartUpSteps(int defaultApplicationId);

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
    std::shared_ptr<INAXPostOfficeEx> m_postOffice;
    std::shared_ptr<INAXMetaControllerEx> m_metaControllerAdapter;
    std::shared_ptr<INax_DBregister> m_dbRegister;
    std::shared_ptr<INaxDBServices> m_dbServices;
    std::unique_ptr<TNaxViewerFactory> m_viewerFactory;
};

// The statement that gives a session the language of the user's locale; empty for a language
// the server knows no name for, since the statement without a name would fail every logon.
QString SessionLanguageStatement(QLocale::Language language);
// The after-logon handler of the main session and of every session copied from it: the
// language of the default locale (the user's, unless the program sets another).
void SetSessionLanguage(TOracleSession* session);
