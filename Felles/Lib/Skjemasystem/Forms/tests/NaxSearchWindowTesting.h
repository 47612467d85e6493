#pragma once

#include "F_ObjektRedigering.h"
#include "NaxResultGrid.h"
#include "OracleDataSet.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QStringList>

namespace NaxTest {

// Marks the rows of the objects in the window's result, as a user marks them, and only those.
inline void MarkRows(TfrmObjektRedigering& window, const QStringList& ids)
{
    QItemSelectionModel* selection = window.grid1->View()->selectionModel();
    selection->clearSelection();
    TOracleDataSet* result = window.ResultDataSet();
    for (int row = 0; row < result->RowCount(); ++row)
        if (ids.contains(result->RowText(row, *window.GetKeyField())))
            selection->select(window.grid1->View()->model()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace NaxTest
