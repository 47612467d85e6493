/*
 * The plain main window shows a tree of table categories from the meta controller's metadata, and
 * activating a table item browses that table. Each table item stores its table pointer under
 * kTableRole, while category items store none; this is how activation tells them apart. The second
 * constructor also adds a toolbar action that opens free-standing explorer windows. In those
 * explorers, directory shortcuts are followed inside the same window.
 */
#include "NAXF_FPlainMain.h"

#include "NAX_DBSelection.h"
#include "NAX_ExplorerControllers.h"
#include "NAX_ExplorerWindow.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataCategories.h"
#include "NAX_MetaDataTable.h"
#include "NAX_PlatformImageList.h"
#include "NaxApplication.h"

#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Item data role holding the table pointer as void*; only table items set it.
constexpr int kTableRole = Qt::UserRole;

} // namespace

TFormPlainMain::TFormPlainMain(TNAX_MetaController& metaController, const QString& logon, QWidget* parent)
    : QMainWindow(parent)
    , m_metaController(metaController)
{
    resize(640, 720);
    TableTree = new QTreeWidget(this);
    TableTree->setHeaderHidden(true);
    TableTree->setIconSize(QSize(16, 16));
    setCentralWidget(TableTree);
    LogonPanel = new QLabel(logon, this);
    LogonPanel->setTextFormat(Qt::PlainText);
    statusBar()->addPermanentWidget(LogonPanel);
    connect(TableTree, &QTreeWidget::itemActivated, this, &TFormPlainMain::TableTreeItemActivated);
    // With inactive metadata the tree stays empty, but the window and the logon label still work.
    if (!m_metaController.GetActive())
        return;
    AddCategories(*m_metaController.GetMetaData()->GetRootCategory(), TableTree->invisibleRootItem());
    TableTree->expandAll();
}

TFormPlainMain::TFormPlainMain(TNAX_MetaController& metaController, const QString& logon,
                               TNaxDirectoryController& directoryController, TOracleSession* listSession, QWidget* parent)
    : TFormPlainMain(metaController, logon, parent)
{
    // Runs after the delegated constructor has built the tree and status bar.
    m_directoryController = &directoryController;
    m_listSession = listSession;
    QToolBar* toolBar = addToolBar(QStringLiteral("Verktøy"));
    toolBar->setObjectName(QStringLiteral("PlainMainToolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ExplorerAction = toolBar->addAction(QStringLiteral("&Utforsker"));
    ExplorerAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    // Ctrl+E and the button both open a new explorer through RunUserAction.
    connect(ExplorerAction, &QAction::triggered, this, [this] { NaxApplication::RunUserAction([this] { OpenExplorer(); }); });
}

TNaxDirectoryExplorer* TFormPlainMain::OpenExplorer()
{
    // Only the second constructor sets the directory controller, so this must not be called on a
    // window built by the first one.
    NAX_ASSERT(m_directoryController);
    auto* explorer = new TNaxDirectoryExplorer(this);
    explorer->SetOptions(explorer->GetOptions() | eoPathInCaption | eoMenu);
    explorer->SetDirectoryController(m_directoryController);
    // The explorer is captured so that a directory shortcut opens inside the explorer that raised
    // it.
    explorer->SetOnObjectOperation([this, explorer](QObject*, TNaxDirectoryContentObject* object,
                                                    TNaxDirectoryOperation& operation, bool& handled) {
        ExplorerObjectOperation(*explorer, object, operation, handled);
    });
    explorer->resize(900, 560);
    explorer->show();
    return explorer;
}

void TFormPlainMain::ExplorerObjectOperation(TNaxDirectoryExplorer& explorer, TNaxDirectoryContentObject* object,
                                             TNaxDirectoryOperation& operation, bool& handled)
{
    auto* shortcut = dynamic_cast<TNaxDBSelectionObject*>(object);
    // Only Open on a "KATALOG" shortcut is handled here; all other operations and objects go to
    // NaxOpenSelectionObject with the meta controller and list session.
    if (shortcut && shortcut->GetShortcutType() == QLatin1String("KATALOG")
        && operation.GetName() == NaxDirectoryOperationOpen) {
        auto* selections = object->FindAncestorOfClass<TNaxDBSelectionRootDirectoryObject>();
        if (TNaxDBSelectionDirectoryObject* target =
                selections ? selections->FindDirectoryById(shortcut->GetShortcutToDirectoryId()) : nullptr)
            explorer.SetDirectory(target);
        // Marked handled even when the target directory is not found, so nothing else acts on it
        // and the explorer stays where it was.
        handled = true;
        return;
    }
    handled = NaxOpenSelectionObject(m_metaController, m_listSession, object, operation);
}

// Walks the category tree depth first. A category whose ContainsTables is false is skipped
// together with its sub-categories. A category's tables come before its sub-categories under the
// same item.
void TFormPlainMain::AddCategories(const TNaxMetaData_TableCategory& parent, QTreeWidgetItem* parentItem)
{
    const TNaxPlatformImageList& icons = m_metaController.GetSmallTableImages();
    for (int index = 0; index < parent.GetSubCategoryCount(); ++index) {
        const TNaxMetaData_TableCategory& category = *parent.GetSubCategory(index);
        if (!category.ContainsTables())
            continue;
        auto* categoryItem = new QTreeWidgetItem(parentItem, {category.GetName()});
        for (int tableIndex = 0; tableIndex < category.GetTableCount(); ++tableIndex) {
            TNaxMetaData_Table* table = category.GetTable(tableIndex);
            auto* tableItem = new QTreeWidgetItem(categoryItem, {table->GetDisplayName()});
            tableItem->setIcon(0, NaxImageListIcon(&icons, table->GetImageIndex()));
            // The pointer is stored as void* and cast back in TableTreeItemActivated.
            tableItem->setData(0, kTableRole, QVariant::fromValue(static_cast<void*>(table)));
        }
        AddCategories(category, categoryItem);
    }
}

void TFormPlainMain::TableTreeItemActivated(QTreeWidgetItem* item)
{
    auto* table = static_cast<TNaxMetaData_Table*>(item->data(0, kTableRole).value<void*>());
    // Category items carry no data, so value<void*>() yields null and activating them does
    // nothing.
    if (!table)
        return;
    NaxApplication::RunUserAction(
        [&] { m_metaController.BrowseTable(std::make_shared<TNaxBrowseTableArguments>(table, nullptr)); });
}
