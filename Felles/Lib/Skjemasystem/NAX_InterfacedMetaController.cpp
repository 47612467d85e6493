/*
 * Implements the interface adapter. Each INAXMetaController call goes through Controller(), which
 * throws EAssertionFailed when no meta controller is bound, and otherwise forwards the arguments
 * unchanged. Only GetMetaController and SetMetaController touch the pointer directly, so they
 * still work while nothing is bound.
 */
#include "NAX_InterfacedMetaController.h"

#include "NAX_MetaController.h"
#include "NaxException.h"

TNAX_MetaController& TNAXInterfacedMetaController::Controller() const
{
    // QPointer nulls itself when the controller is destroyed. A destroyed controller therefore
    // also gives this assertion failure, instead of a dangling reference.
    if (!m_metaController)
        throw EAssertionFailed(QStringLiteral("Ingen MetaController tilordna"), __FILE__, __LINE__);
    return *m_metaController;
}

TNAX_MetaController* TNAXInterfacedMetaController::GetMetaController()
{
    // This returns null rather than throwing when nothing is bound, so callers can test for a
    // controller before calling the forwarding operations.
    return m_metaController;
}

void TNAXInterfacedMetaController::SetMetaController(TNAX_MetaController* controller)
{
    m_metaController = controller;
}

bool TNAXInterfacedMetaController::GetActive()
{
    return Controller().GetActive();
}

void TNAXInterfacedMetaController::SetActive(bool value)
{
    Controller().SetActive(value);
}

TNAXGUIController* TNAXInterfacedMetaController::GetGUIController()
{
    return Controller().GetGUIController();
}

void TNAXInterfacedMetaController::SetGUIController(TNAXGUIController* controller)
{
    // The GUI controller is stored on the meta controller, not here, so it stays with that
    // controller when the adapter is rebound.
    Controller().SetGUIController(controller);
}

TNaxPlatformImageList& TNAXInterfacedMetaController::GetSmallTableImages()
{
    return Controller().GetSmallTableImages();
}

TNaxPlatformImageList& TNAXInterfacedMetaController::GetLargeTableImages()
{
    return Controller().GetLargeTableImages();
}

void TNAXInterfacedMetaController::BrowseTable(std::shared_ptr<INaxBrowseTableArguments> arguments)
{
    Controller().BrowseTable(std::move(arguments));
}

void TNAXInterfacedMetaController::BrowseTableByName(const QString& name, const QString& schema)
{
    Controller().BrowseTableByName(name, schema);
}

void TNAXInterfacedMetaController::BrowseObject(TNaxMetaData_Table* table, const QString& objectId,
                                                std::shared_ptr<INAXObjectViewerArgument> argument)
{
    Controller().BrowseObject(table, objectId, std::move(argument));
}

void TNAXInterfacedMetaController::ShowList(std::shared_ptr<INaxDBList> list)
{
    Controller().ShowList(std::move(list));
}
