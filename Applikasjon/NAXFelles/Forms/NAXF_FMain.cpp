#include "NAXF_FMain.h"
#include "NAXF_FMainInternal.h"

#include "NAXF_DMain.h"
#include "NAXF_FDynamicVersionControl.h"
#include "NAX_DBDirectoryFilters.h"
#include "NAX_DBServices.h"
#include "NAX_DragControlObject.h"
#include "NAX_ExplorerDialogs.h"
#include "NAX_ExplorerOutBar.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_ViewerFactory.h"
#include "NaxApplication.h"
#include "NaxException.h"
#include "Nax_DBregister.h"
#include "ZyStatusReporter.h"
#include "ZyStopWatch.h"
#include "ZyStrings.h"
#include "llTaskBar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QDropEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>

using namespace NaxFormMain;

namespace {

const QString kCannotCloseAllWindows = QStringLiteral("Kan ikke lukke alle vindu");
const char* const kMergedMenuBar = "naxMergedMenuBar";

} // namespace

TFormMain::TFormMain(TNAXFdmMain& module, const QString& logon, QWidget* parent)
    : QMainWindow(parent)
    , m_module(module)
{
    // The stopwatch's results are read in microseconds of this machine's clock; once per run.
    static const bool stopWatchSet = [] {
        SetStopWatchSpeedFromRegistry();
        return true;
    }();
    Q_UNUSED(stopWatchSet);
    setObjectName(QStringLiteral("FormMain"));
    // The designed size where the screen has room for it; on a small screen what its free
    // area holds with room left for the frame a window manager puts around it (a title bar),
    // so that the status bar is never below the screen's edge.
    const QRect room = screen()->availableGeometry();
    resize(QSize(1100, 760).boundedTo(room.size() * 0.9));
    move(room.center() - rect().center());
    MdiArea = new QMdiArea(this);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(MdiArea);
    CreateActions();
    CreateMenus();
    CreateToolBars();
    CreateNavigator();
    CreateStatusBar();
    StatusPanels[2]->setText(logon);
    connect(MdiArea, &QMdiArea::subWindowActivated, this, &TFormMain::ActiveChildChanged);

    // The session's roles and the window's settings, as the start-up read them; read here
    // when it could not.
    const std::optional<TNAXFdmMain::TMainWindowStart> start = m_module.TakeMainWindowStart();
    NaxApplication::RunUserAction([&] {
        // The session's roles in one read, instead of a read per role asked about.
        const auto services = m_module.GetDBServices();
        const QStringList roles = start ? start->roles
            : services                  ? services->GetRoles().split(QStringLiteral(", "))
                                        : QStringList();
        MIAdministration->menuAction()->setVisible(roles.contains(QStringLiteral("DEVELOPER"))
                                                   || roles.contains(QStringLiteral("NAXR_LOKALADM")));
    });
    // The window's settings are read in one round trip; a key that cannot be read counts
    // as absent, so its default holds.
    QHash<QString, QString> settings = start ? start->settings : QHash<QString, QString>();
    NaxApplication::RunUserAction([&] {
        if (const auto reg = m_module.GetDBRegister(); reg && !start)
            settings = reg->ReadValues(kMainWindowStartKeys);
    });
    NaxApplication::RunUserAction([&] { InitializeNavigator(settings); });
    NaxApplication::RunUserAction([&] { ReadRegister(settings); });
    NaxApplication::RunUserAction([this] { CreateDialogs(); });
}

TFormMain::~TFormMain()
{
    // The dialogs' views ask the filters until they go.
    delete NaxDirectoryOpenDialog;
    delete NaxDirectorySaveDialog;
}

void TFormMain::CreateStatusBar()
{
    for (QLabel*& panel : StatusPanels) {
        panel = new QLabel(this);
        panel->setTextFormat(Qt::PlainText);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(panel, &panel == &StatusPanels[2] ? 1 : 0);
    }
    statusBar()->installEventFilter(this);
    // Work that has no window of its own (the automatic take-in of photographs, an export, a
    // print to a file) reports here.
    ZyReportOnStatusBar(statusBar());
}

void TFormMain::ReadRegister(const QHash<QString, QString>& settings)
{
    // The register keeps a flag as the server's text of a Boolean.
    const auto flag = [&settings](const QString& key, bool absent) {
        bool ok = false;
        const bool value = ZyTryStrToBool(settings.value(key).trimmed(), ok);
        return ok ? value : absent;
    };
    const bool maximized = flag(kRegisterMaximized, false);
    statusBar()->setVisible(flag(kRegisterViewStatusBar, true));
    ActionViewStatusBar->setChecked(statusBar()->isVisibleTo(this));
    const bool toolButtons = flag(kRegisterViewToolButtons, true);
    for (QToolBar* bar : {ToolBarButtons, ToolBarWindows, ToolBarLists})
        bar->setVisible(toolButtons);
    ActionViewToolButtons->setChecked(toolButtons);
    ShowNavigator(flag(kRegisterViewNavigator, true));
    if (maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TFormMain::WriteRegister()
{
    const auto reg = m_module.GetDBRegister();
    if (!reg)
        return;
    // Each key on its own, so that one failing write loses only its own value.
    const auto write = [](const std::function<void()>& action) { NaxApplication::RunUserAction(action); };
    write([&] { reg->writeAsBoolean(kRegisterMaximized, isMaximized()); });
    write([&] { reg->writeAsBoolean(kRegisterViewStatusBar, statusBar()->isVisibleTo(this)); });
    write([&] { reg->writeAsBoolean(kRegisterViewToolButtons, ToolBarButtons->isVisibleTo(this)); });
    write([&] { reg->writeAsBoolean(kRegisterViewNavigator, NavigatorDock->isVisibleTo(this)); });
    // Without the selections no group of the user's could be shown: what was stored stays.
    if (SelectionRoot)
        write([&] { reg->writeAsString(kRegisterNavigatorDirectories, NavigatorDirectoriesText()); });
    write([this] { m_module.GetDBServices()->Commit(); });
}

void TFormMain::ShowSubWindow(QWidget* child)
{
    auto* window = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    if (!window)
        return;
    if (window->isMinimized() || window->isHidden())
        window->showNormal();
    MdiArea->setActiveSubWindow(window);
}

void TFormMain::ActiveChildChanged(QMdiSubWindow* window)
{
    // The frame losing the focus to another program activates no sub-window; its menus stay.
    if (!window)
        window = MdiArea->currentSubWindow();
    MergeChildMenus(ContentOf(window));
}

void TFormMain::MergeChildMenus(QWidget* child)
{
    if (child == m_mergedChild && (child || m_mergedMenus.isEmpty()))
        return;
    for (const QPointer<QAction>& menu : std::as_const(m_mergedMenus))
        if (menu)
            menuBar()->removeAction(menu);
    m_mergedMenus.clear();
    m_mergedChild = child;
    if (!child)
        return;
    QMenuBar* childBar = nullptr;
    if (auto* window = qobject_cast<QMainWindow*>(child))
        childBar = qobject_cast<QMenuBar*>(window->menuWidget());
    else
        childBar = child->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    // A menu bar the child hides itself has nothing to offer.
    if (!childBar || (childBar->isHidden() && !childBar->property(kMergedMenuBar).toBool()))
        return;
    childBar->setProperty(kMergedMenuBar, true);
    childBar->hide();
    for (QAction* menu : childBar->actions()) {
        if (!menu->menu() || !menu->isVisible())
            continue;
        menuBar()->insertAction(MISettings->menuAction(), menu);
        m_mergedMenus << menu;
    }
}

void TFormMain::WindowMenuAboutToShow()
{
    MIWindow->clear();
    MIWindow->addActions({ActionWindowCascade, ActionWindowTileHorizontal, ActionWindowTileVertical});
    const QList<QMdiSubWindow*> windows = MdiArea->subWindowList();
    if (!windows.isEmpty())
        MIWindow->addSeparator();
    for (qsizetype index = 0; index < windows.size(); ++index) {
        QMdiSubWindow* window = windows.at(index);
        QAction* item = MIWindow->addAction(
            QStringLiteral("&%1 %2").arg(index + 1).arg(window->windowTitle()), this,
            [this, window = QPointer<QMdiSubWindow>(window)] {
                if (window)
                    ShowSubWindow(window->widget());
            });
        item->setCheckable(true);
        item->setChecked(window == MdiArea->activeSubWindow());
    }
}

void TFormMain::TileWindows(Qt::Orientation orientation)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : MdiArea->subWindowList())
        if (window->isVisible() && !window->isMinimized())
            windows << window;
    if (windows.isEmpty())
        return;
    const QRect area = MdiArea->viewport()->rect();
    const int count = int(windows.size());
    for (int index = 0; index < count; ++index) {
        QMdiSubWindow* window = windows.at(index);
        window->showNormal();
        // Horizontal: strips one above the other; vertical: columns side by side.
        if (orientation == Qt::Horizontal) {
            const int height = area.height() / count;
            window->setGeometry(0, index * height, area.width(), height);
        } else {
            const int width = area.width() / count;
            window->setGeometry(index * width, 0, width, area.height());
        }
    }
}

void TFormMain::StatusBarResize()
{
    const int width = statusBar()->width();
    StatusPanels[0]->setFixedWidth(width / 2);
    StatusPanels[1]->setFixedWidth(width / 3);
}

void TFormMain::CloseAllWindows()
{
    const QList<QMdiSubWindow*> windows = MdiArea->subWindowList();
    for (auto window = windows.crbegin(); window != windows.crend(); ++window)
        (*window)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    if (!MdiArea->subWindowList().isEmpty())
        throw Exception(kCannotCloseAllWindows);
    m_module.GetViewerFactory().UnRegisterViewers();
}

bool TFormMain::FormCloseQuery()
{
    if (!NaxApplication::RunUserAction([this] { CloseAllWindows(); }))
        return false;
    for (QMdiSubWindow* window : MdiArea->subWindowList())
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return MdiArea->subWindowList().isEmpty();
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    WriteRegister();
    event->accept();
}

bool TFormMain::event(QEvent* event)
{
    // Hints go to the first panel of the status bar, which keeps its three panels.
    if (event->type() == QEvent::StatusTip) {
        StatusPanels[0]->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == statusBar() && event->type() == QEvent::Resize)
        StatusBarResize();
    if (watched == NaxDirectoryDCOutBar) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            if (!DraggedSelectionDirectories(TNaxDragControlObject::FromMimeData(drag->mimeData())).isEmpty()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            NaxApplication::RunUserAction(
                [&] { NaxDirectoryDCOutBarDragDrop(TNaxDragControlObject::FromMimeData(drop->mimeData())); });
            drop->acceptProposedAction();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
