/*
 * Builds the explorer branch of metadata table categories: a folder object per category and a
 * search-form object per table of it. Only the top folder is given a meta controller. Each
 * subfolder finds it by walking up its parent folders, and each form asks its own folder. Drops on
 * a form take table-object drags only. A drag from the form's own table offers browsing the
 * dragged ids. Otherwise the form offers the metadata operations that apply row-to-table, each
 * carrying its operation number in the directory operation's Data so that execution can find it
 * again.
 */
#include "NAX_DBSearchSystem.h"

#include "NAX_Basis.h"
#include "NAX_DBExplorer.h"
#include "NAX_ExplorerAssert.h"
#include "NAX_ExplorerOperations.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataCategories.h"
#include "NAX_MetaDataOperations.h"
#include "NAX_MetaDataTable.h"
#include "NAX_ObjectViewerBrowser.h"
#include "NAX_TableObjectsDrag.h"

namespace {

constexpr int kFolderImageIndex = 0;
constexpr int kOpenFolderImageIndex = 1;

// Only the QObject alternative of the dropped variant can hold a table-objects drag; the other
// alternative, or a source of another class, gives null.
TNaxTableObjectsDragObject* TableObjectsOf(const TNaxDropped& dropped)
{
    const auto* source = std::get_if<QObject*>(&dropped);
    return source ? dynamic_cast<TNaxTableObjectsDragObject*>(*source) : nullptr;
}

// False when the drag has no source table, so such a drag never counts as coming from this form's
// table.
bool FromTable(TNaxTableObjectsDragObject& drag, int tableId)
{
    return drag.GetSourceTable() && drag.GetSourceTable()->GetTableID() == tableId;
}

// Each link of the chain controller, metadata, operation system may be missing; a null at any step
// gives null, which callers treat as no operations to offer.
std::shared_ptr<INaxOperations> OperationsOf(TNAX_DOAMetaController* metaController)
{
    const auto metaData = metaController ? metaController->GetMetaData() : nullptr;
    const auto system = metaData ? metaData->GetOperationSystem() : nullptr;
    return system ? system->GetOperations() : nullptr;
}

} // namespace

TNaxDBSearchSystemDirectoryObject::TNaxDBSearchSystemDirectoryObject(TNaxMetaData_TableCategory* category,
                                                                     TNAX_DOAMetaController* metaController)
    : m_category(category)
    , m_metaController(metaController)
{
    // The caption here and both loaders use the category without checking it, so it must not be
    // null.
    NAX_ASSERT(category);
    SetCaption(category->GetName());
    GetDetails() = QStringList{QString(), QString()};
    auto* open = new TNaxDirectoryOperation(NaxDirectoryOperationExplore, QStringLiteral("Åpne"));
    open->SetDefault(true);
    GetOperations().Add(open);
    SetContentControllerClass(NaxContentControllerClass<TNaxDBDirectoryContentController>());
}

// Recurses through parents of this same class until one holds a controller. For example, a folder
// two levels below the top returns the top folder's controller. A parent of another class, or
// none, ends the walk with null.
TNAX_DOAMetaController* TNaxDBSearchSystemDirectoryObject::GetMetaController() const
{
    if (m_metaController)
        return m_metaController;
    auto* parent = dynamic_cast<TNaxDBSearchSystemDirectoryObject*>(GetParent());
    return parent ? parent->GetMetaController() : nullptr;
}

bool TNaxDBSearchSystemDirectoryObject::LoadSubDirectories()
{
    // Nothing is added below a category that reports no tables, yet the load still reports
    // success.
    if (!m_category->ContainsTables())
        return true;
    TNAX_DOAMetaController* metaController = GetMetaController();
    for (int i = 0; i < m_category->GetSubCategoryCount(); ++i) {
        TNaxMetaData_TableCategory* sub = m_category->GetSubCategory(i);
        if (!sub->ContainsTables())
            continue;
        // Subfolders get no controller of their own. Their GetMetaController reaches the top
        // folder only once SetParent below has linked them.
        auto* directory = new TNaxDBSearchSystemDirectoryObject(sub, nullptr);
        if (metaController) {
            directory->SetSmallImages(&metaController->GetSmallTableImages());
            directory->SetLargeImages(&metaController->GetLargeTableImages());
        }
        directory->SetImageIndex(kFolderImageIndex);
        directory->SetSelectedImageIndex(kOpenFolderImageIndex);
        directory->SetParent(this);
    }
    return true;
}

bool TNaxDBSearchSystemDirectoryObject::LoadContents()
{
    TNAX_DOAMetaController* metaController = GetMetaController();
    // One form per table of this category only; tables of sub-categories appear in their own
    // folders.
    for (int i = 0; i < m_category->GetTableCount(); ++i) {
        TNaxMetaData_Table* table = m_category->GetTable(i);
        // The form keeps only the table id. The table object is looked up again in the metadata
        // whenever a drop needs it.
        auto* form = new TNaxDBSearchSystemDirectoryContentObject(table->GetTableID(), table->GetDisplayName(),
                                                                   table->GetImageIndex());
        // The top folder draws with the explorer root's pictures; a form always shows its
        // table's icon.
        if (metaController) {
            form->SetSmallImages(&metaController->GetSmallTableImages());
            form->SetLargeImages(&metaController->GetLargeTableImages());
        }
        form->SetParent(this);
    }
    return true;
}

TNaxDBSearchSystemDirectoryContentObject::TNaxDBSearchSystemDirectoryContentObject(int tableId, const QString& caption,
                                                                                   int imageIndex)
    : m_tableId(tableId)
{
    SetCaption(caption);
    SetImageIndex(imageIndex);
    GetDetails() = QStringList{QStringLiteral("Datakilder"), QString()};
    auto* open = new TNaxDirectoryOperation(NaxDirectoryOperationOpen, QStringLiteral("Åpne"));
    open->SetDefault(true);
    GetOperations().Add(open);
    GetOperations().Add(new TNaxDirectoryOperation(QStringLiteral("NaxDirectoryOperationOpenNew"), QStringLiteral("Åpne ny")));
}

TNAX_DOAMetaController* TNaxDBSearchSystemDirectoryContentObject::GetMetaController() const
{
    // A form's controller comes only from its folder; it is null while the form has no parent of
    // the folder class.
    auto* parent = dynamic_cast<TNaxDBSearchSystemDirectoryObject*>(GetParent());
    return parent ? parent->GetMetaController() : nullptr;
}

TNaxMetaData_Table* TNaxDBSearchSystemDirectoryContentObject::Table() const
{
    TNAX_DOAMetaController* metaController = GetMetaController();
    const auto metaData = metaController ? metaController->GetMetaData() : nullptr;
    // Looked up on every call. It is null when there is no controller or no metadata, or when the
    // id matches no table.
    return metaData ? metaData->FindTableByID(m_tableId) : nullptr;
}

bool TNaxDBSearchSystemDirectoryContentObject::CanDrop(QObject* source, quint8)
{
    auto* drag = dynamic_cast<TNaxTableObjectsDragObject*>(source);
    if (!drag)
        return false;
    // A non-empty drag from this very table is always accepted for browsing, without asking the
    // metadata operations.
    if (!drag->GetObjectIDs().isEmpty() && FromTable(*drag, m_tableId))
        return true;
    // Otherwise the drop is accepted only when some metadata operation applies row-to-table to the
    // dragged rows and the table is found. An empty drag from this table also ends up here.
    const auto operations = OperationsOf(GetMetaController());
    TNaxMetaData_Table* table = Table();
    return operations && table
           && operations->HasApplicableOperations(std::make_shared<TNaxTableObjectIterator_DragObjectWrapper>(drag),
                                                  kNaxOperationRowToTable, table);
}

void TNaxDBSearchSystemDirectoryContentObject::BuildDropOperations(TNaxDirectoryOperations& operations,
                                                                   const TNaxDropped& dropped, quint8)
{
    TNaxTableObjectsDragObject* drag = TableObjectsOf(dropped);
    if (!drag)
        return;
    // Browsing is offered for any drag from this table, before and apart from the metadata
    // operations.
    if (FromTable(*drag, m_tableId))
        operations.Add(new TNaxDirectoryOperation(NaxExplorerMenuBrowseTableObjects, QStringLiteral("Vis objekter i søkeskjema")));
    const auto all = OperationsOf(GetMetaController());
    TNaxMetaData_Table* table = Table();
    if (!all || !table)
        return;
    const auto applicable = all->GetApplicableOperations(std::make_shared<TNaxTableObjectIterator_DragObjectWrapper>(drag),
                                                         nullptr, table, kNaxOperationRowToTable);
    NAX_ASSERT(applicable);
    for (int i = 0; i < applicable->GetCount(); ++i) {
        const auto metaOperation = applicable->GetItem(i);
        // The prefix lets ExecuteDropOperation tell metadata operations from the browse operation.
        // Data keeps the operation number, which FindByNumber uses to find the operation again.
        auto* operation = new TNaxDirectoryOperation(NaxExplorerMetaDataOperationPrefix + metaOperation->GetName(),
                                                     metaOperation->GetTitle());
        operation->Data = metaOperation->GetNumber();
        operations.Add(operation);
    }
}

void TNaxDBSearchSystemDirectoryContentObject::ExecuteDropOperation(QObject*, TNaxDirectoryOperation& operation,
                                                                    const TNaxDropped& dropped)
{
    TNaxTableObjectsDragObject* drag = TableObjectsOf(dropped);
    if (!drag)
        return;
    TNAX_DOAMetaController* metaController = GetMetaController();
    // Browsing checks the source table, the table and the controller again; if any of them is
    // missing, nothing happens.
    if (operation.GetName() == NaxExplorerMenuBrowseTableObjects) {
        TNaxMetaData_Table* table = Table();
        if (!FromTable(*drag, m_tableId) || !table || !metaController)
            return;
        const QStringList ids = drag->GetObjectIDs();
        auto arguments = std::make_shared<TNaxBrowseTableArguments>(table, nullptr);
        // BrowseTable reports the browser it opened through the arguments; the dragged ids are
        // shown only when a result browser comes back.
        metaController->BrowseTable(arguments);
        if (const auto browser = arguments->GetResultBrowser())
            browser->BrowseObjects(ids);
        return;
    }
    // Any other operation name without the prefix is ignored.
    if (!operation.GetName().startsWith(NaxExplorerMetaDataOperationPrefix))
        return;
    const auto operations = OperationsOf(metaController);
    // The number set in BuildDropOperations; a Data value without a number converts to 0.
    const int number = operation.Data.toInt();
    const auto metaOperation = operations ? operations->FindByNumber(number) : nullptr;
    if (!metaOperation)
        RaiseInternalError(QStringLiteral("Klarte ikke finne operasjon med intern-ID=") + QString::number(number),
                           QStringLiteral("TNaxDBSearchSystemDirectoryContentObject.HandleOperationPopupMenuClick"));
    // Runs the found operation on the dragged rows in the row-to-table mode, with no second
    // argument.
    metaOperation->ConfirmAndExecute(std::make_shared<TNaxTableObjectIterator_DragObjectWrapper>(drag), nullptr,
                                     kNaxOperationRowToTable);
}
