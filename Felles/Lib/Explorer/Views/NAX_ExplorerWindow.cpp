/*
 * Builds and runs the explorer window around one list viewer. The constructor lays out the top bar
 * with the path box and up button, a splitter holding the tree panel and the viewer panel, the
 * bottom bar and the status bar. It then sends the viewer's events back to this window and ties
 * the three navigators to the viewer. SetOptions shows or hides those parts from the option bits
 * and, like SetExplorerCaption, ends by refreshing the path label and the caption through
 * ViewerDirectoryChanged. Viewer operations go to the host's handler first, and this window does
 * Explore and Delete itself only when the host leaves them unhandled.
 */
#include "NAX_ExplorerWindow.h"

#include "NAX_ExplorerAssert.h"
#include "NAX_ExplorerNavigators.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>

TNaxDirectoryExplorer::TNaxDirectoryExplorer(QWidget* owner)
    : QDialog(owner, Qt::Window)
    , m_viewer(new TNaxDirectoryContentListViewer)
    , m_tree(new TNaxDirectoryNavigatorTreeView)
    , m_path(new TNaxDirectoryNavigatorComboBox)
    , m_upButton(new TNaxDirectoryNavigatorUpBtn)
    , m_topBar(new QWidget)
    , m_statusBar(new QStatusBar)
    , m_bottomBar(new QWidget)
    , m_nameField(new QLineEdit)
    , m_typeList(new QComboBox)
{
    // Closing the window deletes it, so a window that lives on the stack must clear this
    // attribute.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    BuildTopBar(*m_topBar);
    layout->addWidget(m_topBar);

    auto* splitter = new QSplitter(Qt::Horizontal);
    QLabel* treeLabel = nullptr;
    m_leftPanel = BuildPanel(QStringLiteral("Alle kataloger"), m_tree, treeLabel);
    splitter->addWidget(m_leftPanel);
    // Only the viewer panel's label is kept, as m_pathLabel, which ViewerDirectoryChanged later
    // sets to the path. The tree panel's label is dropped, and both labels start as "Alle
    // kataloger".
    splitter->addWidget(BuildPanel(QStringLiteral("Alle kataloger"), m_viewer, m_pathLabel));
    // Gives about a third of the starting width to the tree: of 640 pixels, 213 go to the tree and
    // 427 to the viewer.
    splitter->setSizes({width() / 3, width() - width() / 3});
    layout->addWidget(splitter, 1);

    BuildBottomBar(*m_bottomBar);
    layout->addWidget(m_bottomBar);
    m_statusBar->setSizeGripEnabled(true);
    auto* firstPanel = new QLabel;
    firstPanel->setFixedWidth(150);
    m_statusBar->addWidget(firstPanel);
    m_statusBar->addWidget(new QLabel, 1);
    layout->addWidget(m_statusBar);

    // The viewer's operations reach ViewerOperation, which offers them to the host before doing
    // Explore and Delete itself.
    m_viewer->SetOnOperation([this](QObject* sender, TNaxDirectoryOperation& operation, bool& handled) {
        ViewerOperation(sender, operation, handled);
    });
    // Object operations go straight to the host with this window as the sender, and stay unhandled
    // when there is no host handler.
    m_viewer->SetOnObjectOperation([this](QObject*, TNaxDirectoryContentObject* object, TNaxDirectoryOperation& operation,
                                          bool& handled) {
        handled = false;
        if (m_onObjectOperation)
            m_onObjectOperation(this, object, operation, handled);
    });
    m_viewer->SetOnDirectoryChanged([this](QObject* sender) { ViewerDirectoryChanged(sender); });
    // Every selection change rewrites the name field.
    m_viewer->SetOnSelectObject([this](QObject*, TNaxDirectoryContentObject*, bool) { ShowSelectedNames(); });
    m_path->SetContentViewer(m_viewer);
    m_tree->SetContentViewer(m_viewer);
    m_upButton->SetContentViewer(m_viewer);

    auto* menuBar = new QMenuBar;
    layout->setMenuBar(menuBar);
    m_explorerMenu = menuBar->addMenu(QStringLiteral("Utforsker"));
    m_toolBarItem = m_explorerMenu->addAction(QStringLiteral("Knapperad"));
    m_statusBarItem = m_explorerMenu->addAction(QStringLiteral("Statuslinje"));
    m_toolBarItem->setCheckable(true);
    m_statusBarItem->setCheckable(true);
    // Each toggle flips only its own bit, so the other parts keep their state. SetOptions then
    // sets the check mark again from the new options.
    connect(m_toolBarItem, &QAction::triggered, this, [this] { SetOptions(m_options ^ eoToolBar); });
    connect(m_statusBarItem, &QAction::triggered, this, [this] { SetOptions(m_options ^ eoStatusBar); });

    SetExplorerCaption(QStringLiteral("Utforsker"));
    // eoMenu and eoFilterBar are not in the defaults, so the Utforsker menu and the bottom bar
    // start hidden. This call needs the panels, bars and menu items made above.
    SetOptions(eoStatusBar | eoToolBar | eoTreeView | eoSingleWindowBrowsing);
    // When the owner is a multiple-document area, the window becomes one of its sub-windows.
    if (auto* area = qobject_cast<QMdiArea*>(owner))
        area->addSubWindow(this);
}

void TNaxDirectoryExplorer::BuildTopBar(QWidget& topBar)
{
    topBar.setFixedHeight(25);
    m_path->setParent(&topBar);
    m_path->setGeometry(0, 1, 180, 21);
    m_upButton->setParent(&topBar);
    // Places the up button 10 pixels after the path box. The box's right edge is at x 179, so the
    // button starts at x 190.
    m_upButton->move(m_path->geometry().right() + 1 + 10, 1);
}

void TNaxDirectoryExplorer::BuildBottomBar(QWidget& bottomBar)
{
    bottomBar.setFixedHeight(60);
    auto* layout = new QGridLayout(&bottomBar);
    layout->setContentsMargins(10, 3, 10, 2);
    layout->setVerticalSpacing(2);
    auto* open = m_openButton = new QPushButton(QStringLiteral("Åpne"));
    open->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Avbryt"));
    connect(open, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_nameField->setReadOnly(true);
    layout->addWidget(new QLabel(QStringLiteral("Navn")), 0, 0);
    layout->addWidget(m_nameField, 0, 1);
    layout->addWidget(open, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("Type")), 1, 0);
    layout->addWidget(m_typeList, 1, 1);
    layout->addWidget(cancel, 1, 2);
    layout->setColumnStretch(1, 1);
    // The chosen entry's item data is the filter pointer that AddFilter stored.
    connect(m_typeList, &QComboBox::activated, this,
            [this](int index) { SetActiveFilter(static_cast<TNaxDirectoryFilter*>(m_typeList->itemData(index).value<void*>())); });
}

QWidget* TNaxDirectoryExplorer::BuildPanel(const QString& caption, QWidget* content, QLabel*& label)
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    label = new QLabel(caption);
    // Shows the names of directories, which users give.
    label->setTextFormat(Qt::PlainText);
    label->setFrameStyle(QFrame::Box | QFrame::Sunken);
    label->setFixedHeight(20);
    label->setContentsMargins(3, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(content, 1);
    return panel;
}

void TNaxDirectoryExplorer::SetOptions(TNaxDirectoryExplorerOptions options)
{
    m_options = options;
    m_leftPanel->setVisible(options & eoTreeView);
    m_statusBar->setVisible(options & eoStatusBar);
    m_statusBarItem->setChecked(options & eoStatusBar);
    m_topBar->setVisible(options & eoToolBar);
    m_toolBarItem->setChecked(options & eoToolBar);
    // The menu's visibility goes through its menu bar action.
    m_explorerMenu->menuAction()->setVisible(options & eoMenu);
    m_bottomBar->setVisible(options & eoFilterBar);
    // Refreshes the caption, since the eoPathInCaption bit may have changed.
    ViewerDirectoryChanged(m_viewer);
}

void TNaxDirectoryExplorer::SetExplorerCaption(const QString& caption)
{
    m_explorerCaption = caption;
    setWindowTitle(caption);
    ViewerDirectoryChanged(m_viewer);
}

void TNaxDirectoryExplorer::SetOnBuildObjectOperationList(TBuildObjectOperationListEvent handler)
{
    m_viewer->SetOnBuildObjectOperationList(std::move(handler));
}

void TNaxDirectoryExplorer::AddFilter(TNaxDirectoryFilter* filter)
{
    // The combo box selects its first entry by itself; the filter still has to reach the viewer.
    const bool first = GetFilterCount() == 0;
    m_typeList->addItem(filter->Caption, QVariant::fromValue<void*>(filter));
    // Later filters only join the list, and the active filter stays as it was.
    if (first)
        SetActiveFilter(filter);
}

void TNaxDirectoryExplorer::SetActiveFilter(TNaxDirectoryFilter* filter)
{
    // The lookup is by pointer, so only the very object passed to AddFilter is found.
    const int index = m_typeList->findData(QVariant::fromValue<void*>(filter));
    if (index < 0)
        throw Exception(QStringLiteral("Filteret eksisterer ikke"));
    m_typeList->setCurrentIndex(index);
    m_viewer->SetFilter(filter->OnFilter);
}

TNaxDirectoryFilter* TNaxDirectoryExplorer::GetActiveFilter() const
{
    // Gives null when no entry is current.
    return m_typeList->currentIndex() < 0 ? nullptr : GetFilter(m_typeList->currentIndex());
}

int TNaxDirectoryExplorer::GetFilterCount() const
{
    return m_typeList->count();
}

TNaxDirectoryFilter* TNaxDirectoryExplorer::GetFilter(int index) const
{
    return static_cast<TNaxDirectoryFilter*>(m_typeList->itemData(index).value<void*>());
}

void TNaxDirectoryExplorer::ViewerOperation(QObject* sender, TNaxDirectoryOperation& operation, bool& handled)
{
    NAX_ASSERT(sender == m_viewer);
    // The handled flag starts false, and the host's handler may set it to keep the default
    // handling from running.
    handled = false;
    if (m_onOperation)
        m_onOperation(this, operation, handled);
    if (handled)
        return;
    TNaxDirectoryObject* moveTo = nullptr;
    // Deleted objects leave the selection while it is visited.
    for (int i = m_viewer->GetSelectedCount() - 1; i >= 0; i = std::min(i, m_viewer->GetSelectedCount()) - 1) {
        TNaxDirectoryContentObject* object = m_viewer->GetSelected(i);
        auto* directory = dynamic_cast<TNaxDirectoryObject*>(object);
        if (operation.GetName() == NaxDirectoryOperationExplore && directory) {
            // With single-window browsing, the first directory becomes the move target and any
            // further directories open new windows.
            if (!moveTo && (m_options & eoSingleWindowBrowsing))
                moveTo = directory;
            else
                OpenExplorer(directory);
            // Only Explore marks the operation handled; Delete leaves handled false.
            handled = true;
        } else if (operation.GetName() == NaxDirectoryOperationDelete && object->GetParent()) {
            if (TNaxDirectoryController* controller = object->GetParent()->GetDirectoryController())
                controller->DeleteObject(object);
        }
    }
    // The window moves only once, to the first directory, after every selected object was visited.
    if (moveTo)
        m_viewer->SetDirectory(moveTo);
}

void TNaxDirectoryExplorer::OpenExplorer(TNaxDirectoryObject* directory)
{
    // The new window gets the same owner, so inside a multiple-document area it becomes a sibling
    // sub-window. It copies the host handlers, the options and the directory controller.
    auto* explorer = new TNaxDirectoryExplorer(parentWidget());
    explorer->m_onOperation = m_onOperation;
    explorer->m_onObjectOperation = m_onObjectOperation;
    explorer->SetOptions(m_options);
    explorer->SetDirectoryController(GetDirectoryController());
    explorer->SetDirectory(directory);
    explorer->show();
}

void TNaxDirectoryExplorer::ViewerDirectoryChanged(QObject* sender)
{
    NAX_ASSERT(sender == m_viewer);
    ShowSelectedNames();
    TNaxDirectoryObject* directory = m_viewer->GetDirectory();
    // With no directory, only the name field is refreshed, and the path label and caption stay as
    // they were.
    if (!directory)
        return;
    const QString path = directory->GetPath();
    m_pathLabel->setText(path);
    if (!(m_options & eoPathInCaption))
        setWindowTitle(m_explorerCaption);
    else
        setWindowTitle(m_explorerCaption.isEmpty() ? path : m_explorerCaption + QStringLiteral(" - ") + path);
}

void TNaxDirectoryExplorer::ShowSelectedNames()
{
    QString names;
    for (int i = 0; i < m_viewer->GetSelectedCount(); ++i) {
        TNaxDirectoryContentObject* object = m_viewer->GetSelected(i);
        // Directories are left out of the name field. Each name is followed by one space, the last
        // one too.
        if (!dynamic_cast<TNaxDirectoryObject*>(object))
            names += object->GetCaption() + QLatin1Char(' ');
    }
    m_nameField->setText(names);
}
