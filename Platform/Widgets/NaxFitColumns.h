#pragma once

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

// Makes each shown column of a grid as wide as its caption and the values in sight, a long
// text at most maxWidth wide, and lets the last column take what is left: no caption is cut
// and no empty band stays beside the columns. Call it when the grid's rows change.
inline void NaxFitColumns(QTableView* view, int maxWidth = 300)
{
    view->horizontalHeader()->setStretchLastSection(true);
    const QAbstractItemModel* model = view->model();
    for (int column = 0; model && column < model->columnCount(); ++column) {
        if (view->isColumnHidden(column))
            continue;
        view->resizeColumnToContents(column);
        if (view->columnWidth(column) > maxWidth)
            view->setColumnWidth(column, maxWidth);
    }
}
