#pragma once

#include "NAX_SearchDialog.h"
#include "NaxGridModel.h"
#include "NaxResultGrid.h"

#include <QStringList>

namespace NaxTest {

// The column captions that a pick dialog's result grid shows, in the order shown: what the
// user chooses by.
inline QStringList ShownCaptions(const TNaxSearchDialog& dialog)
{
    QStringList captions;
    for (const int column : dialog.Grid()->VisibleColumns())
        captions << dialog.Grid()->Model()->Caption(column);
    return captions;
}

} // namespace NaxTest
