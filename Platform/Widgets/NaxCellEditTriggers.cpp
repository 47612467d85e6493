#include "NaxCellEditTriggers.h"

#include "NaxException.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

void NaxEditCellsTheUserMovesTo(QAbstractItemView* grid)
{
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                          | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // The selection model comes with the model: a grid given another model afterwards must
    // be set up again.
    NAX_ASSERT(grid->selectionModel());
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, grid, [grid](const QModelIndex& current) {
        if (current.isValid() && grid->hasFocus())
            grid->edit(current);
    });
}
