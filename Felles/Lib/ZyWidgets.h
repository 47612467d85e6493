#pragma once

#include <QList>
#include <QRect>

class QLineEdit;
class QMainWindow;
class QWidget;

// True unless one rectangle lies wholly to the left of, right of, above or below the other;
// rectangles that only touch overlap.
bool ZyRectsOverlap(const QRect& a, const QRect& b);

// Shows the window in front of the others and active, and restores it when it is minimised.
void ZyShowForm(QWidget* form);

void ZyClearEdits(const QList<QLineEdit*>& edits);

// The program's main window (the first top-level main window); none before it exists.
QMainWindow* ZyMainForm();

// Moves the window so that its centre is the main window's, or the screen's without one.
void ZyCentreOnMainForm(QWidget* window);
