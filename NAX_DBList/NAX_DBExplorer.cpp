#include "NAX_DBExplorer.h"

#include <QGuiApplication>

namespace {

constexpr int kExplorerRootPictureCount = 11;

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

TNaxDBRootDirectoryObject::TNaxDBRootDirectoryObject()
{
    AddExplorerRootPictures(m_smallImages);
    AddExplorerRootPictures(m_largeImages);
    SetSmallImages(&m_smallImages);
    SetLargeImages(&m_largeImages);
    SetCaption(QGuiApplication::applicationDisplayName());
    SetImageIndex(kRootImageIndex);
    GetDetails() = QStringList{QString(), QString()};
    SetContentControllerClass(NaxContentControllerClass<TNaxDBDirectoryContentController>());
}
