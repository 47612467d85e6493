/*
 * Keeps one object viewer per table id, each on its own panel of a stack; ShowObject makes a
 * viewer on first need and brings its panel to the front. Each viewer's slot serves as that
 * viewer's browser. It clones the host browser's services, sets the table's schema and roles on
 * the clone, and passes Next, Previous and BrowseObjects on to the host's browser. Until a host
 * gives a browser, a shared dummy answers every browse with a message. m_slots and m_panels share
 * the table id as index, and m_busy keeps ViewerControlFreed out while DestroyViewers deletes
 * panels itself.
 */
#include "NAX_MultiObjectViewer.h"

#include "MessageDlg.h"
#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_GUIController.h"
#include "NAX_InterfacedMetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_ObjectViewer.h"
#include "NaxException.h"
#include "ZyDebugWindow.h"

#include <QVBoxLayout>

namespace {

void SayThereIsNoBrowser()
{
    ShowMessage(QStringLiteral("Ingen \"Browser\" definert"));
}

} // namespace

// ---- A table's slot

std::shared_ptr<TNaxMultiObjectViewerBrowserAndViewer>
TNaxMultiObjectViewerBrowserAndViewer::Create(INAXObjectViewer* viewer, TNaxMetaData_Table& table,
                                              std::shared_ptr<INAXObjectViewerBrowser> outerBrowser)
{
    NAX_ASSERT(viewer);
    NAX_ASSERT(outerBrowser);
    // The constructor is private, so std::make_shared cannot reach it; the slot is made with new
    // straight into a shared_ptr, which also lets enable_shared_from_this work.
    std::shared_ptr<TNaxMultiObjectViewerBrowserAndViewer> slot(new TNaxMultiObjectViewerBrowserAndViewer(viewer));
    // SetBrowser clones the outer browser's services first, so the schema and roles below change
    // only this slot's session, never the host's.
    slot->SetBrowser(std::move(outerBrowser));
    if (slot->m_services) {
        // An empty schema would go to the server as an empty statement; the search window
        // leaves such a table's session as it is, and so does the slot.
        if (!table.GetSchemaName().isEmpty()) {
            // Setting a schema needs the Oracle services interface; services of any other kind
            // stop at the assert.
            auto oracleServices = std::dynamic_pointer_cast<INaxOracleDBServices>(slot->m_services);
            NAX_ASSERT(oracleServices);
            oracleServices->SetCurrentSchema(table.GetSchemaName());
        }
        // Roles are enabled even when the schema step was skipped for an empty schema name.
        EnableRolesForMetaTable(*slot->m_services, table);
    }
    // From here the viewer's Next and Previous reach the host's browser through this slot.
    viewer->SetBrowser(slot);
    return slot;
}

void TNaxMultiObjectViewerBrowserAndViewer::SetBrowser(std::shared_ptr<INAXObjectViewerBrowser> outerBrowser)
{
    m_outerBrowser = std::move(outerBrowser);
    // An outer browser without services, such as the dummy, gives a slot without services, and
    // Create then skips schema and roles.
    const std::shared_ptr<INaxDBServices> outerServices = m_outerBrowser ? m_outerBrowser->GetDBServices() : nullptr;
    m_services = outerServices ? outerServices->Clone() : nullptr;
}

void TNaxMultiObjectViewerBrowserAndViewer::ClearViewerObject(bool createNew)
{
    NAX_ASSERT(m_viewer);
    m_viewer->ClearObject(createNew);
}

void TNaxMultiObjectViewerBrowserAndViewer::CloseViewer(int& closeAction)
{
    NAX_ASSERT(m_viewer);
    m_viewer->CloseViewer(closeAction);
}

bool TNaxMultiObjectViewerBrowserAndViewer::Next(bool skipSameObject)
{
    NAX_ASSERT(m_outerBrowser);
    return m_outerBrowser->Next(skipSameObject);
}

bool TNaxMultiObjectViewerBrowserAndViewer::Previous(bool skipSameObject)
{
    NAX_ASSERT(m_outerBrowser);
    return m_outerBrowser->Previous(skipSameObject);
}

void TNaxMultiObjectViewerBrowserAndViewer::BrowseObjects(const QStringList& objectIds)
{
    NAX_ASSERT(m_outerBrowser);
    m_outerBrowser->BrowseObjects(objectIds);
}

// ---- The dummy browser

bool TNaxMultiObjectViewerDummyBrowser::Next(bool)
{
    // False tells the caller that nothing moved.
    SayThereIsNoBrowser();
    return false;
}

bool TNaxMultiObjectViewerDummyBrowser::Previous(bool)
{
    SayThereIsNoBrowser();
    return false;
}

void TNaxMultiObjectViewerDummyBrowser::BrowseObjects(const QStringList&)
{
    SayThereIsNoBrowser();
}

std::shared_ptr<INAXObjectViewerBrowser> NaxMultiObjectViewerDummyBrowser()
{
    // One instance, made on first call, is shared by every multi-object viewer.
    static const auto dummy = std::make_shared<TNaxMultiObjectViewerDummyBrowser>();
    return dummy;
}

// ---- The viewer stack

TNaxMultiObjectViewer::TNaxMultiObjectViewer(QWidget* owner)
    : TNaxStackedPanelControl(owner), m_browser(NaxMultiObjectViewerDummyBrowser())
{
    setFocusPolicy(Qt::NoFocus);
}

TNaxMultiObjectViewer::~TNaxMultiObjectViewer()
{
    TNaxTraceSection trace(QStringLiteral("TNaxMultiObjectViewer.Destroy"));
    // Panels are deleted while m_busy is set, so the destroyed signals of their controls do not
    // reach the slot loop in ViewerControlFreed.
    DestroyViewers();
    m_slots.clear();
}

void TNaxMultiObjectViewer::SetBrowser(std::shared_ptr<INAXObjectViewerBrowser> browser)
{
    // Each viewer stays bound to the session cloned when it was made: a new browser would
    // leave it on a session that nothing else holds any more.
    for (const auto& slot : m_slots) {
        // Entries left empty by a resize are not viewers, so a stack with only empty slots may
        // still change browser.
        if (slot)
            RaiseInternalError(QStringLiteral("Kan ikke bytte \"Browser\" for en multiobjektviser som alt har visere"),
                               QStringLiteral("TNaxMultiObjectViewer.SetBrowser"));
    }
    m_browser = std::move(browser);
}

void TNaxMultiObjectViewer::ShowObject(TNaxMetaData_Table& table, const QString& objectId,
                                       std::shared_ptr<INAXObjectViewerArgument> argument)
{
    NAX_ASSERT(m_metaController);
    ClearViewers();
    const int tableId = table.GetTableID();
    NAX_ASSERT(tableId >= 0);
    // With table id 5 and two slots, both vectors grow to six; the new entries are empty slots and
    // null panels.
    if (size_t(tableId) >= m_slots.size()) {
        m_slots.resize(size_t(tableId) + 1);
        m_panels.resize(size_t(tableId) + 1);
    }
    std::shared_ptr<INaxMultiObjectViewerBrowserAndViewer>& slot = m_slots[size_t(tableId)];
    if (!slot) {
        TNAXGUIController* guiController = m_metaController->GetGUIController();
        INAXObjectViewer* viewer = guiController ? guiController->CreateViewer(table) : nullptr;
        if (!viewer) {
            ShowMessage(QStringLiteral("Unknown viewer"));
            return;
        }
        QWidget* control = viewer->GetControl();
        NAX_ASSERT(control);
        auto* panel = new TNaxStackedPanel(this);
        m_panels[size_t(tableId)] = panel;
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        // Adding the control to the panel's layout makes the panel its parent, so deleting the
        // panel deletes the control, and ViewerControlFreed can find the slot by the control's
        // parent.
        layout->addWidget(control);
        control->show();
        // A control freed by anything other than DestroyViewers drops its slot, so the next
        // ShowObject for that table makes a new viewer.
        connect(control, &QObject::destroyed, this, &TNaxMultiObjectViewer::ViewerControlFreed);
        slot = TNaxMultiObjectViewerBrowserAndViewer::Create(viewer, table, m_browser);
    }
    slot->GetViewer()->ShowObject(objectId, std::move(argument));
    SetActivePanel(m_panels[size_t(tableId)]);
}

void TNaxMultiObjectViewer::ShowObjectByTableID(int tableId, const QString& objectId,
                                                std::shared_ptr<INAXObjectViewerArgument> argument)
{
    NAX_ASSERT(m_metaData);
    // A table id that the metadata does not hold shows nothing and leaves every viewer cleared.
    if (TNaxMetaData_Table* table = m_metaData->FindTableByID(tableId))
        ShowObject(*table, objectId, std::move(argument));
}

void TNaxMultiObjectViewer::ClearViewers()
{
    for (const auto& slot : m_slots) {
        if (slot)
            slot->GetViewer()->ClearObject(false);
    }
}

void TNaxMultiObjectViewer::DestroyViewers()
{
    TNaxTraceSection trace(QStringLiteral("DestroyViewers"));
    m_busy = true;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (!m_slots[i])
            continue;
        // The viewer's control goes with its panel.
        delete m_panels[i];
        m_slots[i].reset();
    }
    m_busy = false;
}

std::shared_ptr<INaxMultiObjectViewerBrowserAndViewer> TNaxMultiObjectViewer::Slot(int tableId) const
{
    // A negative id or one beyond the vector gives null, as does a table whose viewer was never
    // made.
    return tableId >= 0 && size_t(tableId) < m_slots.size() ? m_slots[size_t(tableId)] : nullptr;
}

void TNaxMultiObjectViewer::ViewerControlFreed(QObject* control)
{
    if (m_busy)
        return;
    // The control is going: only its place is asked, never the viewer it was.
    for (size_t i = 0; i < m_slots.size(); ++i) {
        // The panel is deleted later rather than here, since the signal comes while its child
        // control is still being destroyed.
        if (m_slots[i] && m_panels[i] && control->parent() == m_panels[i]) {
            ZyDebugWindow().Print(QStringLiteral("TNaxMultiObjectViewer.Notification"));
            m_slots[i].reset();
            m_panels[i]->deleteLater();
        }
    }
}
