/*
 * Builds a viewer frame around one HTML page panel, with two tool bars in a row above it. The
 * frame's previous and next actions step the frame's browser, while the font and print actions go
 * straight to the panel. The constructor only makes the widgets; the panel receives its database
 * services, meta controller and table later, in InitViewer. UpdateActions runs at both points and
 * enables stepping only while GetBrowser returns a browser. ShowObject forwards non-empty ids to
 * the panel as its primary key, and the class registers itself by name when the library loads.
 */
#include "NaxViewHTML.h"

#include "NAX_DBServices.h"
#include "NAX_ObjectViewerBrowser.h"
#include "NaxObjectViewHTML.h"
#include "U_ViewFellesInit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

TNaxViewHTML::TNaxViewHTML(QObject* owner, TNAX_MetaController* metaController, int tableId)
    : TNaxObjectViewerFrame(owner, metaController, tableId, QStringLiteral("NaxViewHTML"))
    , m_metaController(metaController)
    , m_tableId(tableId)
    , m_panel(new TNaxObjectViewHTML(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bars = new QHBoxLayout;
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    // The editing buttons of the viewers' common tool bar, without function here.
    for (const QStyle::StandardPixmap icon : {QStyle::SP_FileIcon, QStyle::SP_DialogSaveButton,
                                              QStyle::SP_ArrowBack, QStyle::SP_TrashIcon}) {
        QAction* placeholder = toolBar->addAction(style()->standardIcon(icon), QString());
        placeholder->setEnabled(false);
    }
    toolBar->addSeparator();
    ActionPrevious = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowUp), QStringLiteral("Forrige"));
    ActionNext = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QStringLiteral("Neste"));
    auto* toolBar2 = new QToolBar(this);
    toolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ActionFont = toolBar2->addAction(QStringLiteral("Skrifttype"));
    ActionPrint = toolBar2->addAction(QStringLiteral("Skriv ut..."));
    ActionPrevious->setObjectName(QStringLiteral("ActionPrevious"));
    ActionNext->setObjectName(QStringLiteral("ActionNext"));
    ActionFont->setObjectName(QStringLiteral("ActionFont"));
    ActionPrint->setObjectName(QStringLiteral("ActionPrint"));
    ActionPrevious->setStatusTip(QStringLiteral("Vis forrige fra søkeresultat"));
    ActionPrevious->setToolTip(QStringLiteral("Forrige"));
    ActionNext->setStatusTip(QStringLiteral("Vis neste fra søkeresultat"));
    ActionNext->setToolTip(QStringLiteral("Neste"));
    ActionFont->setStatusTip(QStringLiteral("Velg standard skrifttype og størrelse"));
    ActionFont->setToolTip(QStringLiteral("Skrifttype"));
    ActionPrint->setStatusTip(QStringLiteral("Send innholdet til skriver"));
    ActionPrint->setToolTip(QStringLiteral("Skriv ut"));
    bars->addWidget(toolBar);
    bars->addWidget(toolBar2);
    bars->addStretch();
    layout->addLayout(bars);
    layout->addWidget(m_panel, 1);
    // These lambdas call GetBrowser without a null check. The actions stay disabled while it
    // returns null, because UpdateActions runs at the end of the constructor and again in
    // InitViewer.
    connect(ActionPrevious, &QAction::triggered, this, [this] { GetBrowser()->Previous(false); });
    connect(ActionNext, &QAction::triggered, this, [this] { GetBrowser()->Next(false); });
    connect(ActionFont, &QAction::triggered, m_panel, &TNaxObjectViewHTML::SelectFont);
    connect(ActionPrint, &QAction::triggered, m_panel, &TNaxObjectViewHTML::PrintDocument);
    UpdateActions();
}

void TNaxViewHTML::UpdateActions()
{
    const bool browsing = GetBrowser() != nullptr;
    ActionPrevious->setEnabled(browsing);
    ActionNext->setEnabled(browsing);
}

void TNaxViewHTML::ShowObject(const QString& objectId, std::shared_ptr<INAXObjectViewerArgument>)
{
    m_objectId = objectId;
    // An empty id leaves the panel's key and page as they were.
    if (!m_objectId.isEmpty())
        m_panel->SetPrimaryKey(m_objectId);
}

void TNaxViewHTML::ClearObject(bool)
{
    // Only the remembered id is forgotten; the panel keeps its key and page.
    m_objectId.clear();
}

void TNaxViewHTML::InitViewer()
{
    TNaxObjectViewerFrame::InitViewer();
    // Services may be null: the connection is assigned only when they exist, but the panel is
    // given them either way.
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    if (services)
        services->AssignConnectionToAll(this);
    m_panel->SetDBServices(services);
    m_panel->SetMetaController(m_metaController);
    m_panel->SetTableId(m_tableId);
    UpdateActions();
}

namespace {

// The flag is kept only so that this registration call runs during static initialization.
[[maybe_unused]] const bool registered
    = U_ViewFellesInit::PackageInit().RegisterViewer<TNaxViewHTML>(QStringLiteral("TNaxViewHTML"));

} // namespace
