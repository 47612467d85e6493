/*
 * Keeps the process-wide table-icon module, which holds two image lists of equal length. Both
 * lists start with the same built-in pictures. LoadTableIcons then appends one small and one large
 * picture for each table with an icon and points the table's image index at them. A table with
 * only one size gets the default picture for the other. The module is made on the first call to
 * NaxTableIconModule and freed by a Qt post routine when the application object goes.
 */
#include "D_NAX_MetaData.h"

#include "NAX_GraphicSymbols.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NaxException.h"

#include <QCoreApplication>

namespace {

// Built-in pictures at indices 0 to 8 in both lists, so appended table icons start at index 9.
constexpr int kBuiltInPictureCount = 9;

std::unique_ptr<TdmNaxMetadata>& Module()
{
    // Empty until NaxTableIconModule makes the module; FreeModule empties it again.
    static std::unique_ptr<TdmNaxMetadata> module;
    return module;
}

void FreeModule()
{
    Module().reset();
}

void AddBuiltInPictures(TNaxPlatformImageList& list)
{
    for (int index = 0; index < kBuiltInPictureCount; ++index) {
        // The name carries the picture's index and the list's width: picture 3 of the 16-wide list
        // is ":/tableicons/table3_16.bmp".
        const QImage picture(QStringLiteral(":/tableicons/table%1_%2.bmp").arg(index).arg(list.Width()));
        NAX_ASSERT(!picture.isNull());
        list.Add(picture, NaxTransparentColourMask(picture));
    }
}

} // namespace

TdmNaxMetadata::TdmNaxMetadata() : m_smallImages(16, 16), m_largeImages(32, 32)
{
    // Both lists get the same pictures in the same order, so an index means the same picture in
    // either list.
    AddBuiltInPictures(m_smallImages);
    AddBuiltInPictures(m_largeImages);
}

void TdmNaxMetadata::LoadTableIcons(INAXMetaData& metaData)
{
    const std::shared_ptr<INaxGraphicSymbolProvider> provider = NaxGraphicSymbolProvider();
    NAX_ASSERT(provider);
    const std::shared_ptr<INaxImageList> smallList = provider->FindImageList(QStringLiteral("16x16"), true);
    const std::shared_ptr<INaxImageList> largeList = provider->FindImageList(QStringLiteral("32x32"), true);
    for (int i = 0; i < metaData.GetTableCount(); ++i) {
        TNaxMetaData_Table* table = metaData.GetTable(i);
        QImage smallBitmap, largeBitmap;
        QBitmap smallMask, largeMask;
        const bool hasSmall = GetTableIcon(*provider, *table, *smallList, smallBitmap, smallMask);
        const bool hasLarge = GetTableIcon(*provider, *table, *largeList, largeBitmap, largeMask);
        // Small and large pictures are always appended together, so one image index serves both
        // lists.
        NAX_ASSERT(m_smallImages.Count() == m_largeImages.Count());
        if (!hasSmall && !hasLarge)
            continue;
        // The next free index, taken before the appends: with the nine built-ins the first table
        // with an icon gets 9 and the next gets 10.
        table->SetImageIndex(m_smallImages.Count());
        AddTableIcon(m_smallImages, hasSmall, smallBitmap, smallMask);
        AddTableIcon(m_largeImages, hasLarge, largeBitmap, largeMask);
    }
}

bool TdmNaxMetadata::GetTableIcon(INaxGraphicSymbolProvider& provider, const TNaxMetaData_Table& table,
                                  INaxImageList& providerList, QImage& bitmap, QBitmap& mask)
{
    try {
        const std::shared_ptr<INAXGraphicSymbol> symbol = provider.FindSymbol(table.GetSymbolName(), false);
        // A missing symbol and a symbol absent from this list both give -1, so the table counts as
        // having no picture of this size.
        const int index = symbol ? providerList.FindImageIndex(symbol, false) : -1;
        if (index < 0)
            return false;
        bitmap = providerList.GetImageList().Bitmap(index);
        mask = providerList.GetImageList().Mask(index);
        return true;
    } catch (const std::exception&) {
        // A table whose icon cannot be read is shown with the default icon.
        return false;
    }
}

void TdmNaxMetadata::AddTableIcon(TNaxPlatformImageList& list, bool hasIcon, const QImage& bitmap, const QBitmap& mask)
{
    if (hasIcon)
        list.Add(bitmap, mask);
    else
        list.Add(list.Bitmap(kDefaultTableImageIndex), list.Mask(kDefaultTableImageIndex));
}

TdmNaxMetadata& NaxTableIconModule()
{
    if (!Module()) {
        Module() = std::make_unique<TdmNaxMetadata>();
        // Registered only when the module is made, so the post routine frees the module exactly
        // once at shutdown.
        qAddPostRoutine(FreeModule);
    }
    return *Module();
}
