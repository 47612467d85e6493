/*
 * Implements the base viewer frame. Construction names the frame, ties its lifetime to a non-null
 * owner and looks its table up in the current metadata model. SetBrowser then stores the host's
 * browser, reads the login's rights on the table and calls InitViewer, in that order. Navigation
 * and database services both go through the browser, so NextObject and PreviousObject need one,
 * and there are no services until it is set.
 */
#include "NAX_ObjectViewerFrame.h"

#include "MessageDlg.h"
#include "NAX_DBServices.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_ObjectViewerBrowser.h"
#include "NaxException.h"
#include "ZyDebugWindow.h"

#include <utility>

namespace {

// Never reset: component names must differ among the components of one owner, and every
// viewer has the main data module for owner.
int frameCounter = 0;

// Asserts that both the current model and the table exist, so callers get a pointer they may
// dereference.
TNaxMetaData_Table* TableOfCurrentModel(int tableId)
{
    const std::shared_ptr<INAXMetaData> metaData = NaxCurrentMetaData();
    NAX_ASSERT(metaData);
    TNaxMetaData_Table* table = metaData->FindTableByID(tableId);
    NAX_ASSERT(table);
    return table;
}

} // namespace

TNaxObjectViewerFrame::TNaxObjectViewerFrame(QObject* owner, TNAX_MetaController* metaController, int tableId)
    : TNaxObjectViewerFrame(owner, metaController, tableId, QStringLiteral("NaxObjectViewerFrame"))
{
}

TNaxObjectViewerFrame::TNaxObjectViewerFrame(QObject* owner, TNAX_MetaController* metaController, int tableId,
                                             const QString& designName)
{
    NAX_ASSERT(metaController);
    // The counter is incremented before use, so the first frame with the default design name is
    // named NaxObjectViewerFrame1 and the next NaxObjectViewerFrame2.
    setObjectName(designName + QString::number(++frameCounter));
    resize(443, 270);
    // A widget owner becomes the parent and deletes the frame with its children. Any other owner
    // deletes it through its destroyed signal, and a null owner ties it to nothing.
    if (auto* ownerWidget = qobject_cast<QWidget*>(owner))
        setParent(ownerWidget);
    else if (owner)
        connect(owner, &QObject::destroyed, this, [this] { delete this; });
    m_table = TableOfCurrentModel(tableId);
}

TNaxObjectViewerFrame::~TNaxObjectViewerFrame()
{
    // The component name, since the class of a frame being destroyed is the base's by now.
    const QString trace = QStringLiteral("TNaxObjectViewerFrame.Destroy [") + objectName() + QLatin1Char(']');
    // The section spans the release of the browser, so whatever that release runs shows inside
    // this trace.
    TNaxTraceSection section(trace);
    m_browser.reset();
}

void TNaxObjectViewerFrame::ShowObject(const QString& objectId, std::shared_ptr<INAXObjectViewerArgument>)
{
    ShowMessage(QStringLiteral("Skal vise objekt: ") + objectId + QStringLiteral(", men vieweren er ikke ferdig ennå."));
}

void TNaxObjectViewerFrame::ClearObject(bool)
{
    throw Exception(QStringLiteral("ClearObject er ikke implemntert for denne fremviser"));
}

void TNaxObjectViewerFrame::CloseViewer(int&) {}

void TNaxObjectViewerFrame::SetBrowser(std::shared_ptr<INAXObjectViewerBrowser> browser)
{
    m_browser = std::move(browser);
    // A null browser is stored as none, and the rights keep the values they had.
    if (!m_browser)
        return;
    // First, so that the viewer's set-up knows what the login may write.
    ReadRights();
    InitViewer();
}

void TNaxObjectViewerFrame::ReadRights()
{
    // This goes through the virtual GetDBServices, so a viewer with a session of its own reads the
    // rights on that session. Without services, all three flags keep their values.
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    if (!services)
        return;
    const TNaxTableRights rights = NaxTableRights(*services, m_table->GetSchemaQualifiedName());
    m_mayInsert = rights.insert;
    m_mayUpdate = rights.update;
    m_mayDelete = rights.remove;
}

bool TNaxObjectViewerFrame::NextObject()
{
    NAX_ASSERT(m_browser);
    return m_browser->Next(false);
}

bool TNaxObjectViewerFrame::PreviousObject()
{
    NAX_ASSERT(m_browser);
    return m_browser->Previous(false);
}

void TNaxObjectViewerFrame::OnViewerBecomesVisible(bool&) {}

void TNaxObjectViewerFrame::OnViewerBecomesInvisible(bool&) {}

std::shared_ptr<INaxDBServices> TNaxObjectViewerFrame::GetDBServices()
{
    return GetBrowserDBServices();
}

void TNaxObjectViewerFrame::InitViewer() {}

std::shared_ptr<INaxDBServices> TNaxObjectViewerFrame::GetBrowserDBServices()
{
    return m_browser ? m_browser->GetDBServices() : nullptr;
}
