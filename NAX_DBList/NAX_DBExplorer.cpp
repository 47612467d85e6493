/*
 * Builds the fixed parts of the database explorer tree and the content view used by its
 * directories. The root loads its own picture strips in two sizes. On LoadSubDirectories it adds a
 * data-sources directory when the metadata has a root category, then the selection root and the
 * tools directory, handing down its meta controller and session. The tools directory fills itself
 * with three tool objects, each carrying one default operation. The content controller shows three
 * columns; for a writable selection directory it also builds and runs a menu with a new directory,
 * a disabled shortcut entry, a separator and one new-list entry per stored table.
 */
#include "NAX_DBExplorer.h"
#include "NAX_DBSearchSystem.h"
#include "NAX_DBSelection.h"
#include "NAX_ExplorerOperations.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"

#include <QGuiApplication>

namespace {

// Each strip is loaded as files 0 to 10; an image's position in the list equals its file index.
constexpr int kExplorerRootPictureCount = 11;
constexpr int kFixedFolderImageIndex = 5;
constexpr int kDataSourcesImageIndex = 4;

// Fixed objects get two empty detail strings.
const QStringList kTwoDetails{QString(), QString()};

void AddDefaultOperation(TNaxDirectoryContentObject& object, const QString& name)
{
    auto* operation = new TNaxDirectoryOperation(name, QStringLiteral("Åpne"));
    operation->SetDefault(true);
    object.GetOperations().Add(operation);
}

// The root's own pictures, one strip per size, fuchsia (the lower-left pixel) transparent:
// the folders, the root, lists, data sources, fixed folders and tools at their indices.
void AddExplorerRootPictures(TNaxPlatformImageList& list)
{
    for (int index = 0; index < kExplorerRootPictureCount; ++index) {
        // The file name joins the index and the list width: index 3 in the 16-pixel list reads
        // explorerroot3_16.bmp.
        const QImage picture(QStringLiteral(":/explorerroot/explorerroot%1_%2.bmp").arg(index).arg(list.Width()));
        // A missing resource trips the assertion in checked builds; otherwise a null picture would
        // still be added and shift nothing, since each index is added once.
        NAX_ASSERT(!picture.isNull());
        list.Add(picture, NaxTransparentColourMask(picture));
    }
}

} // namespace

TNaxDBDirectoryContentController::TNaxDBDirectoryContentController()
{
    // The columns are appended in this order, so column 0 is the name, column 1 the type and
    // column 2 the owner.
    for (const QString& caption : {QStringLiteral("Navn"), QStringLiteral("Type"), QStringLiteral("Eier")}) {
        TNaxDirectoryContentColumn column;
        column.Caption = caption;
        GetColumns().append(column);
    }
}

namespace {

// The selection directory a view shows, when the user may change it.
TNaxDBSelectionDirectoryObject* WritableSelectionDirectory(TNaxDirectoryObject* directory)
{
    auto* selection = dynamic_cast<TNaxDBSelectionDirectoryObject*>(directory);
    // A non-writable or non-selection directory yields null, which turns off both the extra menu
    // and its execution.
    return selection && selection->GetWritable() ? selection : nullptr;
}

} // namespace

TNaxDirectoryOperations& TNaxDBDirectoryContentController::GetOperations()
{
    TNaxDirectoryOperations& operations = TNaxDirectoryContentController::GetOperations();
    TNaxDBSelectionDirectoryObject* directory = WritableSelectionDirectory(GetDirectory());
    // The menu is built only once: an already filled collection is returned unchanged, so repeated
    // calls add no duplicates.
    if (!directory || operations.Count() > 0)
        return operations;
    operations.Add(new TNaxDirectoryOperation(NaxExplorerMenuCreateDirectory, QStringLiteral("Ny katalog")));
    auto* shortcut = new TNaxDirectoryOperation(NaxDirectoryOperationShortcut, QStringLiteral("Ny snarvei"));
    // The shortcut entry is present but disabled.
    shortcut->SetEnabled(false);
    operations.Add(shortcut);
    operations.Add(new TNaxDirectoryOperation(QStringLiteral("Splitter"), QStringLiteral("-")));
    TNAX_DOAMetaController* metaController = directory->GetMetaController();
    const auto metaData = metaController ? metaController->GetMetaData() : nullptr;
    // Without metadata the loop ends at once. A table with ID 42 yields the name
    // NaxExplorerMenuCreateNewList + "_42", and its Data holds 42.
    for (int i = 0; metaData && i < metaData->GetTableCount(); ++i) {
        TNaxMetaData_Table* table = metaData->GetTable(i);
        const QString name = NaxExplorerMenuCreateNewList + QLatin1Char('_') + QString::number(table->GetTableID());
        // Only tables whose stored type is 1 get an entry, and a name already present is skipped
        // so each table id appears once.
        if (table->GetStoredTableType() != 1 || operations.IndexOfName(name) >= 0)
            continue;
        auto* operation = new TNaxDirectoryOperation(name, table->GetDisplayName());
        operation->Data = table->GetTableID();
        operations.Add(operation);
    }
    return operations;
}

void TNaxDBDirectoryContentController::ExecuteOperation(QObject* sender, TNaxDirectoryOperation& operation)
{
    // The base handles every operation first; the directory actions below then run only for a
    // writable selection directory.
    TNaxDirectoryContentController::ExecuteOperation(sender, operation);
    TNaxDBSelectionDirectoryObject* directory = WritableSelectionDirectory(GetDirectory());
    if (!directory)
        return;
    if (operation.GetName() == NaxExplorerMenuCreateDirectory)
        directory->CreateDirectory();
    else if (operation.GetName().startsWith(NaxExplorerMenuCreateNewList))
        directory->CreateList(operation.Data.toInt(), nullptr);
}

void TNaxDBDirectoryContentController::SetObjectFlag(TNaxDirectoryContentObject* object, bool& value)
{
    // Lists use their own writability, and selection directories theirs, except the selection
    // root, which is always false. Any other object is false, and the base then receives this
    // value.
    if (auto* list = dynamic_cast<TNaxDBSelectionObject*>(object))
        value = list->GetWritable();
    else if (auto* directory = dynamic_cast<TNaxDBSelectionDirectoryObject*>(object))
        value = directory->GetWritable() && dynamic_cast<TNaxDBSelectionRootDirectoryObject*>(object) == nullptr;
    else
        value = false;
    TNaxDirectoryContentController::SetObjectFlag(object, value);
}

TNaxDBToolsObject::TNaxDBToolsObject(const QString& caption, int imageIndex, const QString& operationName)
{
    SetCaption(caption);
    SetImageIndex(imageIndex);
    // Assignment replaces whatever details the base object had.
    GetDetails() = kTwoDetails;
    AddDefaultOperation(*this, operationName);
}

TNaxDBToolsExplorer::TNaxDBToolsExplorer()
    : TNaxDBToolsObject(QStringLiteral("Utforsker"), 8, NaxDirectoryOperationExplore)
{
}

TNaxDBToolsPassword::TNaxDBToolsPassword()
    : TNaxDBToolsObject(QStringLiteral("Endre passord"), 9, QStringLiteral("NaxExplorerSetDBPassword"))
{
}

TNaxDBToolsSQLWindow::TNaxDBToolsSQLWindow()
    : TNaxDBToolsObject(QStringLiteral("SQL-vindu"), 10, QStringLiteral("NaxExplorerOpenSQLWindow"))
{
}

TNaxDBToolsDirectoryObject::TNaxDBToolsDirectoryObject()
{
    SetCaption(QStringLiteral("Verktøy"));
    // The root overrides this image with the fixed-folder picture when it adds the directory.
    SetImageIndex(10);
    GetDetails() = kTwoDetails;
    AddDefaultOperation(*this, NaxDirectoryOperationExplore);
    SetContentControllerClass(NaxContentControllerClass<TNaxDBDirectoryContentController>());
}

// SetParent attaches each new tool to this directory, in the order they show.
bool TNaxDBToolsDirectoryObject::LoadContents()
{
    (new TNaxDBToolsExplorer())->SetParent(this);
    (new TNaxDBToolsPassword())->SetParent(this);
    (new TNaxDBToolsSQLWindow())->SetParent(this);
    return true;
}

TNaxDBRootDirectoryObject::TNaxDBRootDirectoryObject()
{
    // Both strips are filled before being handed to the base; they are members, so the pointers
    // stay valid while the root exists.
    AddExplorerRootPictures(m_smallImages);
    AddExplorerRootPictures(m_largeImages);
    SetSmallImages(&m_smallImages);
    SetLargeImages(&m_largeImages);
    SetCaption(QGuiApplication::applicationDisplayName());
    SetImageIndex(kRootImageIndex);
    GetDetails() = kTwoDetails;
    SetContentControllerClass(NaxContentControllerClass<TNaxDBDirectoryContentController>());
}

bool TNaxDBRootDirectoryObject::LoadSubDirectories()
{
    // Without a meta controller, metadata or root category, no data-sources directory is added,
    // but the other two still are.
    const auto metaData = m_metaController ? m_metaController->GetMetaData() : nullptr;
    if (metaData && metaData->GetRootCategory()) {
        auto* sources = new TNaxDBSearchSystemDirectoryObject(metaData->GetRootCategory(), m_metaController);
        sources->SetCaption(QStringLiteral("Datakilder"));
        sources->SetImageIndex(kDataSourcesImageIndex);
        sources->SetSelectedImageIndex(kDataSourcesImageIndex);
        sources->SetParent(this);
    }
    // The selection root receives the controller and session as they stand, null included.
    auto* selections = new TNaxDBSelectionRootDirectoryObject(m_metaController, m_session);
    selections->SetImageIndex(kFixedFolderImageIndex);
    selections->SetSelectedImageIndex(kFixedFolderImageIndex);
    // Overlay 0 is set on the selection root only.
    selections->SetOverlayIndex(0);
    selections->SetParent(this);
    auto* tools = new TNaxDBToolsDirectoryObject();
    tools->SetMetaController(m_metaController);
    tools->SetImageIndex(kFixedFolderImageIndex);
    tools->SetSelectedImageIndex(kFixedFolderImageIndex);
    tools->SetParent(this);
    return true;
}
