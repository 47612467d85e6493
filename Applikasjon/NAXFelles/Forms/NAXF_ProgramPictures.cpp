/*
 * Paints the splash and About pictures at run time with one routine at two sizes, and builds the
 * version line shown under the product name. The pictures' corners are masked out so the windows
 * can show them as rounded shapes.
 */
#include "NAXF_ProgramPictures.h"

#include "NAX_FileVersion.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>

namespace {

// Fills what the rounded band does not cover; the band is inset by one pixel, so the top-left
// pixel keeps this colour for the mask.
const QColor kBackground(Qt::magenta);

// A band of the collection's colours with a row of masks and vessels in outline; the
// corners keep the background colour, which the windows make transparent.
QPixmap PaintPicture(QSize size)
{
    QPixmap picture(size);
    picture.fill(kBackground);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, size.width(), size.height());
    band.setColorAt(0, QColor(92, 38, 24));
    band.setColorAt(1, QColor(196, 128, 60));
    painter.setPen(Qt::NoPen);
    painter.setBrush(band);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), size).adjusted(1, 1, -1, -1), 14, 14);
    painter.setPen(QPen(QColor(250, 230, 200, 120), 2));
    painter.setBrush(Qt::NoBrush);
    // The figures step leftwards by a third of the height. For 470 x 194, step = 64 and x = 406,
    // 342, 278, giving three figures. For 160 x 200, step = 66 and only x = 94 is drawn.
    const int step = size.height() / 3;
    for (int x = size.width() - step; x > size.width() / 2; x -= step) {
        painter.drawEllipse(QRect(x, size.height() - 2 * step, step * 2 / 3, step));
        painter.drawRect(QRect(x + step / 6, size.height() - step - 6, step / 3, step / 2));
    }
    painter.end();
    // Pixels of exactly the top-left colour become transparent.
    picture.setMask(picture.createMaskFromColor(picture.toImage().pixelColor(0, 0)));
    return picture;
}

} // namespace

QString ProgramVersionText()
{
    return QStringLiteral("Versjon ") + FileVersionToString(GetFileVersion64(QCoreApplication::applicationFilePath()));
}

QPixmap SplashPicture()
{
    return PaintPicture(QSize(470, 194));
}

QPixmap AboutPicture()
{
    return PaintPicture(QSize(160, 200));
}
