/*
 * Draws the four drag cursors once, on first use, into 32×32 transparent pixmaps, and hands them
 * out by number. Each hot spot is at the top-left, the tip of the arrow.
 */
#include "NAX_CursorsLoad.h"

#include "NaxException.h"

#include <QPainter>
#include <QPixmap>
#include <array>

namespace {

// An arrow with a page (two for several objects) and a plus or minus sign.
QPixmap DragPixmap(bool plus, bool multiple)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    const QPolygon arrow({{0, 0}, {0, 15}, {4, 11}, {7, 17}, {9, 16}, {6, 10}, {11, 10}});
    painter.setBrush(Qt::white);
    painter.drawPolygon(arrow);
    if (multiple)
        painter.drawRect(QRect(14, 14, 12, 10));
    // The back page is drawn first, so the front page covers part of it.
    painter.drawRect(QRect(12, 16, 12, 10));
    painter.setBrush(Qt::black);
    // This bar alone is the minus sign; the vertical line below turns it into a plus.
    painter.drawLine(15, 21, 21, 21);
    if (plus)
        painter.drawLine(18, 18, 18, 24);
    return pixmap;
}

} // namespace

const QCursor& NaxScreenCursor(int number)
{
    NAX_ASSERT(number >= crNaxDragPlus && number <= crNaxMultiDragMinus);
    static const std::array<QCursor, 4> cursors{
        QCursor(DragPixmap(true, false), 0, 0), QCursor(DragPixmap(false, false), 0, 0),
        QCursor(DragPixmap(true, true), 0, 0), QCursor(DragPixmap(false, true), 0, 0)};
    // Example: 203 − 201 = 2, the third cursor, several pages with a plus; the array order follows
    // the numbers.
    return cursors[size_t(number - crNaxDragPlus)];
}
