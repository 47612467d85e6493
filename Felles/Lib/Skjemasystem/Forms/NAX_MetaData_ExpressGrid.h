#pragma once

#include "NAX_Graphics.h"
#include "NaxGridColumn.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class INAXMetaData;
class INaxMetaData_FieldsInLayout;
class INaxTableObjectIterator;
class TNaxMetaData_Field;
class TNaxMetaData_Table;
class TNaxResultGrid;

// The result grid bound to the metadata: its columns from a field layout or from a table's
// fields, and the objects of its selected rows. The grid itself knows nothing of the
// metadata (Platform/Widgets); these are what the search window, the reference-table editor
// and the pick dialog share.

// Appends the named field's value as text for every selected row, in display order, and
// returns how many rows are selected; nothing when none is (no fallback to the focused row).
// A grid without a dataset is an internal error; a field the dataset lacks, the dataset's
// field-not-found error.
int NaxExpressGrid_AddIDsOfSelectedRecords(const TNaxResultGrid* grid, const QString& fieldName, QStringList& ids);

// The selected rows as objects of the table, their ids the named field's values.
std::shared_ptr<INaxTableObjectIterator> NaxExpressGrid_SelectedTableObjects(const TNaxResultGrid* grid,
                                                                             TNaxMetaData_Table* table,
                                                                             const QString& fieldName);

// How a column shows the field: pictures for image fields, the first line for long texts
// (LONG, LONG RAW, CLOB, XMLTYPE), else plain text.
TNaxGridColumnKind NaxExpressGrid_ColumnKindForField(TNaxMetaData_Field* field);

// The owner's choice of the picture class of a picture cell that holds the picture's bytes;
// nothing (empty) shows no picture.
using TNaxGraphicClassEvent = std::function<TGraphicClass(const QModelIndex& cell)>;

// A new column for the field, bound to the dataset field of that name, of the kind above.
// A picture column decodes the large object that the field's value names with the
// framework's picture loader, on the session of the grid's dataset, by its content; bytes
// held in the cell it reads as the class that graphicClass gives for the cell, unless the
// field's image format is BMP or no event is given: then as a bitmap. Returns the column.
int NaxExpressGrid_CreateColumnForField(TNaxResultGrid* grid, TNaxMetaData_Field* field,
                                        const QString& dataSetFieldName, const TNaxGraphicClassEvent& graphicClass = {});

// Replaces the grid's columns by one per field of the layout, in layout order: the column
// of layout position i shows the dataset field at index i (the query builder's select list
// follows the layout), under the field's display name and at its default width; picture
// columns get graphicClass. A display name that the layout shows more than once is put after
// the display names of the nodes that lead to its field, joined by ": ". The dataset must have
// at least as many fields as the layout.
void NaxExpressGrid_CreateColumnsFromLayout(TNaxResultGrid* grid, const INaxMetaData_FieldsInLayout& fields,
                                            const TNaxGraphicClassEvent& graphicClass = {});

// Captions and widths of the grid's columns from the table's fields, each found by its
// field's name (the grid gets its default columns first when it has none). Fields without a
// column are passed over.
void NaxExpressGrid_ApplyTableToColumns(TNaxResultGrid* grid, TNaxMetaData_Table* table);
