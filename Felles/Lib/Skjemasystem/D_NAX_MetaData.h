#pragma once

#include "NAX_PlatformImageList.h"

class INAXMetaData;
class INaxGraphicSymbolProvider;
class INaxImageList;
class TNaxMetaData_Table;

// The table icons of the search windows, explorers and menus: two image lists, small (16 by
// 16) and large (32 by 32), that start with the nine built-in pictures of the program:
//   0 closed folder, 1 open folder, 2 search, 3 object list, 4 report, 5 reference table,
//   6 object, 7 table (the default table icon), 8 information.
// Every table has image index 7 until LoadTableIcons gives a table with an icon of its own
// the index of its pictures, the same in both lists.
class TdmNaxMetadata {
public:
    static constexpr int kDefaultTableImageIndex = 7;

    TdmNaxMetadata();
    TdmNaxMetadata(const TdmNaxMetadata&) = delete;
    TdmNaxMetadata& operator=(const TdmNaxMetadata&) = delete;

    TNaxPlatformImageList& metaTableSmallImages() { return m_smallImages; }
    TNaxPlatformImageList& metaTableLargeImages() { return m_largeImages; }

    // Appends the icons of every table of the model that has a small or a large icon among
    // the process-wide provider's symbols, and sets the table's image index to them; a
    // table with only one of the two gets a copy of the default table icon as the other.
    // An icon that cannot be read counts as none.
    void LoadTableIcons(INAXMetaData& metaData);

private:
    // The table's picture in the provider's list, copied into the bitmap and mask; false
    // when the table has none there.
    static bool GetTableIcon(INaxGraphicSymbolProvider& provider, const TNaxMetaData_Table& table,
                             INaxImageList& providerList, QImage& bitmap, QBitmap& mask);
    // Appends the icon, or a copy of the default table icon when the table has none.
    static void AddTableIcon(TNaxPlatformImageList& list, bool hasIcon, const QImage& bitmap, const QBitmap& mask);

    TNaxPlatformImageList m_smallImages;
    TNaxPlatformImageList m_largeImages;
};

// The one table-icon module of the program, made on first use and freed with the
// application object. The meta controller hands out its lists as the table images.
TdmNaxMetadata& NaxTableIconModule();
