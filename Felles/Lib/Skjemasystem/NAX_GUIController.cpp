/*
 * Holds the meta controller that a GUI controller serves, and routes browse, list and viewer
 * requests either to the application's handlers or to the registered standard browse
 * implementation. BrowseTable checks for a bound meta controller before it routes anything;
 * ShowList and CreateViewer do not check.
 */
#include "NAX_GUIController.h"

#include "MessageDlg.h"
#include "NAX_Basis.h"
#include "NAX_MetaController.h"
#include "NAX_TableObjects.h"
#include "NaxException.h"

TNAX_MetaController* TNAXGUIController::GetMetaController() const
{
    // m_metaController is a QPointer, so this returns null once the controller object has been
    // destroyed, not only before SetMetaController.
    return m_metaController;
}

void TNAXGUIController::SetMetaController(TNAX_MetaController* controller)
{
    m_metaController = controller;
}

INAXObjectViewer* TNAXGUIController::CreateViewer(TNaxMetaData_Table&)
{
    return nullptr;
}

void TNAXGUIController::CheckMetaController() const
{
    // Raising here stops a browse made before SetMetaController, or after the controller was
    // destroyed, before any handler or implementation is reached.
    if (!m_metaController)
        RaiseInternalError(QStringLiteral("GUIControlleren mangler MetaController"),
                           QStringLiteral("TNAXGUIController.CheckMetaController"));
}

void TNAXStandardGUIController::BrowseTable(std::shared_ptr<INaxBrowseTableArguments> arguments)
{
    NAX_ASSERT(arguments);
    CheckMetaController();
    // The application's event takes precedence: while it is set, the registered implementation is
    // never consulted, even if one exists.
    if (m_onBrowseTable)
        m_onBrowseTable(std::move(arguments));
    else if (const auto implementation = RegisteredStandardBrowseImplementation())
        implementation->BrowseTable(GetMetaController(), std::move(arguments));
}

void TNAXStandardGUIController::ShowList(std::shared_ptr<INaxDBList> list)
{
    if (const auto implementation = RegisteredStandardBrowseImplementation())
        implementation->BrowseList(GetMetaController(), std::move(list));
    else
        ShowMessage(QStringLiteral("Kunne ikke vise lista: ") + list->GetName()
                    + QStringLiteral("\r\n\r\nDu må inkludere NAX_StandardBrowseImplementation i prosjektet ditt!"));
}

INAXObjectViewer* TNAXStandardGUIController::CreateViewer(TNaxMetaData_Table& table)
{
    return m_onCreateViewer ? m_onCreateViewer(table) : nullptr;
}
