#include "ZyWidgets.h"

#include <QLineEdit>
#include <QWidget>

bool ZyRectsOverlap(const QRect& a, const QRect& b)
{
    // Right and bottom edges as the first co-ordinate past the rectangle, so touching
    // rectangles share an edge.
    const auto right = [](const QRect& r) { return r.x() + r.width(); };
    const auto bottom = [](const QRect& r) { return r.y() + r.height(); };
    return !(right(a) < b.x() || right(b) < a.x() || bottom(a) < b.y() || bottom(b) < a.y());
}

void ZyShowForm(QWidget* form)
{
    form->show();
    if (form->isMinimized())
        form->showNormal();
}

void ZyClearEdits(const QList<QLineEdit*>& edits)
{
    for (QLineEdit* edit : edits)
        edit->clear();
}
