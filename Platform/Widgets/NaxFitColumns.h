#pragma once

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

// Makes each shown column of a grid as wide as its caption and the values in sight, a long
// text at most maxWidth wide, and lets the last column take what is left: no caption is cut
// and no empty band stays beside the columns. Call it when the grid's rows change.
//
// The values measured are the rows in sight and those next to them, at least the first 50 of
// a grid not yet shown: measuring a text takes its layout, and over the ten thousand rows of
// a search that would take longer than the search.
inline void NaxFitColumns(QTableView* view, int maxWidth = 300)
{
    const int rowsInSight = view->viewport()->height() / std::max(1, view->verticalHeader()->defaultSectionSize()) + 1;
    view->horizontalHeader()->setResizeContentsPrecision(std::max(rowsInSight, 50));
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
