/*
 * Draws the grouped columns as a row of header-styled boxes, outermost first, from the parallel
 * column and caption lists that SetGroups stores. Boxes() gives the geometry that painting and
 * mouse hit-testing both use, so a press always lands on the box that was drawn. A dropped grid
 * column drag is parsed and emitted as columnDropped, and the owner answers by calling SetGroups
 * again. A left press on a box followed by a move starts a drag that carries that box's column
 * number.
 */
#include "NaxGroupPanel.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace {

const int kMargin = 4;

} // namespace

TNaxGroupPanel::TNaxGroupPanel(QWidget* parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TNaxGroupPanel::SetGroups(const QList<int>& columns, const QStringList& captions)
{
    m_columns = columns;
    m_captions = captions;
    update();
}

QSize TNaxGroupPanel::sizeHint() const
{
    // With a font height of 13 this gives 13 + 16 + 4 = 33 pixels, which leaves room around a box
    // 21 high.
    return {200, fontMetrics().height() + 4 * kMargin + 4};
}

std::vector<QRect> TNaxGroupPanel::Boxes() const
{
    std::vector<QRect> boxes;
    // A box is 8 pixels taller than the text and is centred vertically, so with a panel height of
    // 33 and a box height of 21 the box starts at y = 6.
    const int height = fontMetrics().height() + 8;
    int left = kMargin;
    for (const QString& caption : m_captions) {
        // The box width is the caption's advance plus 16, and the next box starts 2 * kMargin
        // further on. With advances of 40 and 60, the boxes are x=4 w=56 and x=68 w=76.
        const int width = fontMetrics().horizontalAdvance(caption) + 16;
        boxes.emplace_back(left, (this->height() - height) / 2, width, height);
        left += width + 2 * kMargin;
    }
    return boxes;
}

void TNaxGroupPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::gray);
    // With no groups the panel shows only the hint text.
    if (m_captions.isEmpty()) {
        painter.setPen(QColor(0xC0, 0xC0, 0xC0));
        painter.drawText(rect().adjusted(kMargin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Dra en eller flere kolonneoverskrifter hit for å gruppere"));
        return;
    }
    const std::vector<QRect> boxes = Boxes();
    for (size_t box = 0; box < boxes.size(); ++box) {
        QStyleOptionHeader header;
        header.initFrom(this);
        header.rect = boxes[box];
        // The boxes are built from the captions, so each box index is a valid caption index.
        header.text = m_captions[qsizetype(box)];
        header.textAlignment = Qt::AlignCenter;
        style()->drawControl(QStyle::CE_Header, &header, &painter, this);
        if (box + 1 < boxes.size()) {
            // Each level joined to the next, as the levels nest.
            const int y = boxes[box].bottom() - 2;
            painter.setPen(Qt::black);
            painter.drawLine(boxes[box].right(), y, boxes[box + 1].left(), y);
        }
    }
}

void TNaxGroupPanel::dragEnterEvent(QDragEnterEvent* event)
{
    // Only grid column drags are accepted, so a group box dragged back onto this panel is refused.
    if (event->mimeData()->hasFormat(kNaxGridColumnMime))
        event->acceptProposedAction();
}

void TNaxGroupPanel::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(kNaxGridColumnMime))
        event->acceptProposedAction();
}

void TNaxGroupPanel::dropEvent(QDropEvent* event)
{
    bool number = false;
    // Payloads that are not a number are dropped without accepting the event.
    const int column = event->mimeData()->data(kNaxGridColumnMime).toInt(&number);
    if (!number)
        return;
    event->acceptProposedAction();
    Q_EMIT columnDropped(column);
}

void TNaxGroupPanel::mousePressEvent(QMouseEvent* event)
{
    // The press is cleared first, so a press outside every box, or with another button, cannot
    // start a drag from an earlier press.
    m_pressedBox = -1;
    const std::vector<QRect> boxes = Boxes();
    for (size_t box = 0; box < boxes.size(); ++box) {
        // Boxes do not overlap, so at most one box matches.
        if (event->button() == Qt::LeftButton && boxes[box].contains(event->position().toPoint())) {
            m_pressedBox = int(box);
            m_pressPosition = event->position().toPoint();
        }
    }
}

void TNaxGroupPanel::mouseMoveEvent(QMouseEvent* event)
{
    // The drag waits until the left button is held and the mouse has moved the platform drag
    // distance from the press.
    if (m_pressedBox < 0 || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    auto* mime = new QMimeData;
    // The box index picks from m_columns, so SetGroups expects the columns in the same order as
    // the captions and at least as many.
    mime->setData(kNaxGridGroupMime, QByteArray::number(m_columns[m_pressedBox]));
    // The press is cleared before the blocking exec, so further moves during and after the drag do
    // not start another drag.
    m_pressedBox = -1;
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}
