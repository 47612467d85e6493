#pragma once

#include <QBitmap>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <array>
#include <vector>

// The mask of a bitmap as the platform's image lists make it: transparent wherever the
// bitmap has the colour of its lower-left pixel.
QBitmap NaxTransparentColourMask(const QImage& bitmap);

class TNaxPlatformImageList;

// The picture at an index of a list that may be missing, with the list's overlay drawn over
// it; no list, or an index outside it (as -1 for "no picture"), gives the empty icon, which
// views draw as nothing.
QIcon NaxImageListIcon(const TNaxPlatformImageList* list, int index, int overlay = -1);

// Pictures of one size with their masks, addressed by index: what trees, grids, tabs and
// menus draw their small pictures from. Some pictures may also be overlays, addressed by
// overlay number: marks drawn over another picture (a list, a link).
class TNaxPlatformImageList {
public:
    static constexpr int kOverlayCount = 15;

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

    // Makes the picture at imageIndex overlay number `overlay` (0 to kOverlayCount - 1).
    void Overlay(int imageIndex, int overlay);
    // The picture of an overlay; -1 when none was made (as for overlay -1, "no overlay").
    int OverlayImageIndex(int overlay) const;
    // The picture with the overlay's picture drawn over its lower-left quarter, as links are
    // marked (the lists' pictures are whole icons, not marks drawn for the purpose); the
    // plain picture when the overlay has no picture.
    QIcon Icon(int index, int overlay) const;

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
    std::array<int, kOverlayCount> m_overlays;
};
