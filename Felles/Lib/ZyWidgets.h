#pragma once

#include <QList>
#include <QRect>

class QLineEdit;
class QWidget;

// True unless one rectangle lies wholly to the left of, right of, above or below the other;
// rectangles that only touch overlap.
bool ZyRectsOverlap(const QRect& a, const QRect& b);

// Shows the window and restores it when it is minimised.
void ZyShowForm(QWidget* form);

void ZyClearEdits(const QList<QLineEdit*>& edits);
