#pragma once

#include "NAX_DatabaseConnection.h"
#include "NAX_Dialogs.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_ObjectViewerBrowser.h"
#include "OracleSession.h"

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

namespace NaxTest {

// What a viewer needs of a search window to show objects: a browser with the window's
// services and no result to move through.
class ServicesBrowser : public INAXObjectViewerBrowser {
public:
    explicit ServicesBrowser(std::shared_ptr<INaxDBServices> services)
        : m_services(std::move(services))
    {
    }
    bool Next(bool) override { return false; }
    bool Previous(bool) override { return false; }
    void BrowseObjects(const QStringList&) override { }
    std::shared_ptr<INaxDBServices> GetDBServices() override { return m_services; }

private:
    std::shared_ptr<INaxDBServices> m_services;
};

// A session of the user on the service, logged on, with the roles of the table enabled as
// the search window enables them before it docks its viewer.
inline std::shared_ptr<TNAXDatabaseConnection> ViewerServices(const QString& service, const QString& user,
                                                              const TNaxMetaData_Table& table)
{
    auto* session = new TOracleSession;
    session->SetLogonUsername(user);
    session->SetLogonDatabase(service);
    auto services = std::make_shared<TNAXDatabaseConnection>(session, true);
    session->LogOn();
    EnableRolesForMetaTable(*services, table);
    return services;
}

// Viewers only pass the meta controller on.
inline TNAX_MetaController* ViewerMetaController()
{
    static int token;
    return reinterpret_cast<TNAX_MetaController*>(&token);
}

// A viewer of the table with a browser on the user's own session, as a search window docks it.
template <class Viewer>
std::unique_ptr<Viewer> DockedViewer(const QString& service, const QString& user, const TNaxMetaData_Table& table)
{
    auto viewer = std::make_unique<Viewer>(nullptr, ViewerMetaController(), table.GetTableID());
    viewer->SetBrowser(std::make_shared<ServicesBrowser>(ViewerServices(service, user, table)));
    return viewer;
}

// The user's settings (the remembered answers of questions among them) in a folder of the
// test's own while it lives, so that no answer another run remembered decides a question.
class IsolatedSettings {
public:
    IsolatedSettings() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path()); }

private:
    QTemporaryDir m_folder;
};

// Triggers the action, answering the framework's dialogs it asks (the delete question) with
// the button of that caption.
inline void TriggerAnswering(QAction* action, const QString& buttonCaption)
{
    const TNaxDialogHook previous = SetNaxDialogHook([&](QDialog& dialog) {
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == buttonCaption)
                button->click();
        }
    });
    action->trigger();
    SetNaxDialogHook(previous);
}

} // namespace NaxTest
