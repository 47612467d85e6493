#pragma once

class QAbstractItemView;

// A grid whose cells are typed into as the user moves over them: the editor opens on a cell
// the user moves to (a click, the arrow keys, Tab) while the grid has the focus, on a double
// click and on a key typed. It does not open on a cell the grid comes to by itself, when its
// rows are filled anew for another master row or re-read after a save: an editor opened
// then would take the focus, and the keys that follow, from where the user types.
void NaxEditCellsTheUserMovesTo(QAbstractItemView* grid);
