#include "NAX_DBExplorer.h"
#include "NAX_ExplorerOperations.h"

#include <QGuiApplication>

namespace {

constexpr int kExplorerRootPictureCount = 11;
constexpr int kFixedFolderImageIndex = 5;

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
        const QImage picture(QStringLiteral(":/explorerroot/explorerroot%1_%2.bmp").arg(index).arg(list.Width()));
        NAX_ASSERT(!picture.isNull());
        list.Add(picture, NaxTransparentColourMask(picture));
    }
}

} // namespace

TNaxDBDirectoryContentController::TNaxDBDirectoryContentController()
{
    for (const QString& caption : {QStringLiteral("Navn"), QStringLiteral("Type"), QStringLiteral("Eier")}) {
        TNaxDirectoryContentColumn column;
        column.Caption = caption;
        GetColumns().append(column);
    }
}

TNaxDBToolsObject::TNaxDBToolsObject(const QString& caption, int imageIndex, const QString& operationName)
{
    SetCaption(caption);
    SetImageIndex(imageIndex);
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
    SetImageIndex(10);
    GetDetails() = kTwoDetails;
    AddDefaultOperation(*this, NaxDirectoryOperationExplore);
    SetContentControllerClass(NaxContentControllerClass<TNaxDBDirectoryContentController>());
}

bool TNaxDBToolsDirectoryObject::LoadContents()
{
    (new TNaxDBToolsExplorer())->SetParent(this);
    (new TNaxDBToolsPassword())->SetParent(this);
    (new TNaxDBToolsSQLWindow())->SetParent(this);
    return true;
}

TNaxDBRootDirectoryObject::TNaxDBRootDirectoryObject()
{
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
    auto* tools = new TNaxDBToolsDirectoryObject();
    tools->SetMetaController(m_metaController);
    tools->SetImageIndex(kFixedFolderImageIndex);
    tools->SetSelectedImageIndex(kFixedFolderImageIndex);
    tools->SetParent(this);
    return true;
}
