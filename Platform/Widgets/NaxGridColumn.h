#pragma once

#include <QImage>
#include <QModelIndex>
#include <QString>
#include <QVariant>
#include <functional>

// How a column shows its field: as text, as the first line of a longer text, or as a picture
// scaled to the row height.
enum class TNaxGridColumnKind { Plain, Memo, Picture };

// Turns the value of a picture cell (its ValueRole) into the picture; the cell tells the
// owner which row and column it is. The metadata's image fields decode through the framework's
// picture loader; without a loader the value's bytes are read in any format Qt reads.
using TNaxPictureLoader = std::function<QImage(const QModelIndex& cell)>;

// One column of a result grid, bound to a dataset field by name. The width is in pixels;
// 0 leaves the grid's default.
struct TNaxGridColumn {
    QString fieldName;
    QString caption; // empty: the field's name
    int width = 0;
    bool visible = true;
    TNaxGridColumnKind kind = TNaxGridColumnKind::Plain;
    TNaxPictureLoader pictureLoader;
};
