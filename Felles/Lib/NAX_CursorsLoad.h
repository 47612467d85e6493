#pragma once

#include <QCursor>

// The program's own screen cursors, by their numbers: 201 drag plus, 202 drag minus, 203
// multiple-object drag plus, 204 multiple-object drag minus. Each is made once, on first use.
enum : int {
    crNaxDragPlus = 201,
    crNaxDragMinus = 202,
    crNaxMultiDragPlus = 203,
    crNaxMultiDragMinus = 204,
};

// The cursor of the number; an unknown number is an assertion failure.
const QCursor& NaxScreenCursor(int number);
