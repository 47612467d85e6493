#pragma once

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

// Sizes each shown column of a grid to its caption and the values in sight, a long text at
// most maxWidth wide, and lets the last column take what is left; narrowing: whether a column
// wider than that is made narrower. The values measured are the rows in sight and those next
// to them, at least the first 50 of a grid not yet shown: measuring a text takes its layout,
// and over the ten thousand rows of a search that would take longer than the search.
inline void NaxSizeColumns(QTableView* view, int maxWidth, bool narrowing)
{
    const int rowsInSight = view->viewport()->height() / std::max(1, view->verticalHeader()->defaultSectionSize()) + 1;
    view->horizontalHeader()->setResizeContentsPrecision(std::max(rowsInSight, 50));
    view->horizontalHeader()->setStretchLastSection(true);
    const QAbstractItemModel* model = view->model();
    for (int column = 0; model && column < model->columnCount(); ++column) {
        if (view->isColumnHidden(column))
            continue;
        const int caption = view->horizontalHeader()->isHidden() ? 0 : view->horizontalHeader()->sectionSizeHint(column);
        // QTableView keeps the measure of the values, public in its base, to itself.
        const int values = static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column);
        const int wanted = std::min(std::max(values, caption), maxWidth);
        if (narrowing || wanted > view->columnWidth(column))
            view->setColumnWidth(column, wanted);
    }
}

// Makes each shown column as wide as its caption and the values in sight: no caption is cut
// and no empty band stays beside the columns. Call it when the grid's rows change.
inline void NaxFitColumns(QTableView* view, int maxWidth = 300)
{
    NaxSizeColumns(view, maxWidth, true);
}

// Widens the columns that the values in sight need wider, and leaves the others as they are:
// for a grid that keeps its columns, and the widths a user gave them, when its rows are read
// anew (for another master row), whose values must not stand cut off.
inline void NaxWidenColumns(QTableView* view, int maxWidth = 300)
{
    NaxSizeColumns(view, maxWidth, false);
}
