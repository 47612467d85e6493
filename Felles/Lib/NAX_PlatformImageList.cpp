/*
 * A list of pictures that all have one size. Each picture is kept as its bitmap, its mask and a
 * pixmap with the mask applied, all built once in Made when the picture is added or replaced.
 * Overlay numbers map to indices of pictures in the same list, and Icon with an overlay paints the
 * overlay's pixmap onto a copy of the base pixmap. Every access by index goes through At, which
 * asserts the range.
 */
#include "NAX_PlatformImageList.h"

#include "NaxException.h"

#include <QPainter>

QBitmap NaxTransparentColourMask(const QImage& bitmap)
{
    // Reading pixel (0, height - 1) needs at least one pixel; in a 16x16 image the key colour
    // comes from (0, 15).
    NAX_ASSERT(!bitmap.isNull());
    // The image's mask and the bitmap count their bits the other way round: "in colour" on
    // the image is clear on the bitmap.
    return QBitmap::fromImage(bitmap.createMaskFromColor(bitmap.pixel(0, bitmap.height() - 1), Qt::MaskInColor));
}

QIcon NaxImageListIcon(const TNaxPlatformImageList* list, int index, int overlay)
{
    return list && index >= 0 && index < list->Count() ? list->Icon(index, overlay) : QIcon();
}

TNaxPlatformImageList::TNaxPlatformImageList(int width, int height) : m_width(width), m_height(height)
{
    NAX_ASSERT(width > 0 && height > 0);
    // Every slot starts at -1, so each overlay counts as unset until Overlay assigns a picture to
    // it.
    m_overlays.fill(-1);
}

void TNaxPlatformImageList::Overlay(int imageIndex, int overlay)
{
    // Called only for its assertion that imageIndex is already a picture in the list.
    At(imageIndex);
    NAX_ASSERT(overlay >= 0 && overlay < kOverlayCount);
    m_overlays[size_t(overlay)] = imageIndex;
}

int TNaxPlatformImageList::OverlayImageIndex(int overlay) const
{
    return overlay >= 0 && overlay < kOverlayCount ? m_overlays[size_t(overlay)] : -1;
}

QIcon TNaxPlatformImageList::Icon(int index, int overlay) const
{
    const int overlayImage = OverlayImageIndex(overlay);
    if (overlayImage < 0)
        return Icon(index);
    QPixmap composed = Pixmap(index);
    QPainter painter(&composed);
    // In a 16x16 list the overlay's pixmap is scaled into the rectangle (0, 8, 8, 8), the
    // lower-left quarter; the copy in composed is changed, never the stored pixmap.
    painter.drawPixmap(QRect(0, m_height / 2, m_width / 2, m_height / 2), Pixmap(overlayImage));
    painter.end();
    return QIcon(composed);
}

int TNaxPlatformImageList::Add(const QImage& bitmap, const QBitmap& mask)
{
    m_images.push_back(Made(bitmap, mask));
    // Made throws on a wrong size before anything is pushed, so a refused bitmap leaves the list
    // and its count unchanged.
    return Count() - 1;
}

void TNaxPlatformImageList::Replace(int index, const QImage& bitmap, const QBitmap& mask)
{
    At(index);
    m_images[size_t(index)] = Made(bitmap, mask);
}

const QImage& TNaxPlatformImageList::Bitmap(int index) const
{
    return At(index).bitmap;
}

const QBitmap& TNaxPlatformImageList::Mask(int index) const
{
    return At(index).mask;
}

const QPixmap& TNaxPlatformImageList::Pixmap(int index) const
{
    return At(index).masked;
}

TNaxPlatformImageList::TImage TNaxPlatformImageList::Made(const QImage& bitmap, const QBitmap& mask) const
{
    if (bitmap.width() != m_width || bitmap.height() != m_height)
        throw Exception(QStringLiteral("Bildet er %1x%2 punkter, men bildelisten har bilder på %3x%4 punkter.")
                            .arg(bitmap.width())
                            .arg(bitmap.height())
                            .arg(m_width)
                            .arg(m_height));
    NAX_ASSERT(mask.size() == bitmap.size());
    // The masked pixmap is made here once, so Pixmap can return a reference and no drawing
    // converts the image again.
    QPixmap masked = QPixmap::fromImage(bitmap);
    masked.setMask(mask);
    return {bitmap, mask, masked};
}

const TNaxPlatformImageList::TImage& TNaxPlatformImageList::At(int index) const
{
    NAX_ASSERT(index >= 0 && index < Count());
    return m_images[size_t(index)];
}
