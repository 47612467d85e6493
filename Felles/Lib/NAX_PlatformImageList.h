#pragma once

#include <QBitmap>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <vector>

// The mask of a bitmap as the platform's image lists make it: transparent wherever the
// bitmap has the colour of its lower-left pixel.
QBitmap NaxTransparentColourMask(const QImage& bitmap);

class TNaxPlatformImageList;

// The picture at an index of a list that may be missing; no list, or an index outside it (as
// -1 for "no picture"), gives the empty icon, which views draw as nothing.
QIcon NaxImageListIcon(const TNaxPlatformImageList* list, int index);

// Pictures of one size with their masks, addressed by index: what trees, grids, tabs and
// menus draw their small pictures from.
class TNaxPlatformImageList {
public:
    TNaxPlatformImageList(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Count() const { return int(m_images.size()); }

    // Appends the bitmap with its mask and returns its index. A bitmap of another size than
    // the list's is refused with an error that gives both sizes.
    int Add(const QImage& bitmap, const QBitmap& mask);
    void Replace(int index, const QImage& bitmap, const QBitmap& mask);

    const QImage& Bitmap(int index) const;
    const QBitmap& Mask(int index) const;
    // The bitmap with its mask applied, transparent where the mask is clear.
    const QPixmap& Pixmap(int index) const;
    QIcon Icon(int index) const { return QIcon(Pixmap(index)); }

private:
    struct TImage {
        QImage bitmap;
        QBitmap mask;
        QPixmap masked;
    };
    TImage Made(const QImage& bitmap, const QBitmap& mask) const;
    const TImage& At(int index) const;

    int m_width;
    int m_height;
    std::vector<TImage> m_images;
};
