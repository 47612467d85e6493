#pragma once

#include <QPoint>

class QWidget;

// Called on a mouse press at `clientPoint` of `window`: holds the mouse and waits until it
// leaves the system's drag distance around the point (true), or until a button is released,
// the window loses the activation or the application quits (false). Explorer views start a
// drag only after such a real movement.
bool DragDetectPlus(QWidget* window, const QPoint& clientPoint);
