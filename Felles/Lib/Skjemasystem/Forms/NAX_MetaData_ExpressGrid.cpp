#include "NAX_MetaData_ExpressGrid.h"

#include "NAX_Basis.h"
#include "NAX_FieldLayouts.h"
#include "NAX_Graphics.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataTable.h"
#include "NAX_TableNodes.h"
#include "NAX_TableObjects.h"
#include "NaxException.h"
#include "NaxGridModel.h"
#include "NaxResultGrid.h"
#include "OracleDataSet.h"
#include "ZyDBMisc.h"
#include "ZyDebugWindow.h"

#include <QPointer>

namespace {

// The grid must show a dataset's rows; the message names the routine that needs them.
void RequireDataSet(const TNaxResultGrid& grid, const QString& routine)
{
    if (!grid.DataSet())
        RaiseInternalError(QStringLiteral("Grid '%1' must have Datasource<>nil before calling the %2 routine.")
                               .arg(grid.objectName(), routine));
}

// The picture of a cell, read when the cell is first painted: the bytes that the cell holds,
// read as the class that the owner's event chooses for the row (as a bitmap without an event),
// or the large object that the value names, read on the session of the grid's dataset and by
// its content. A picture that cannot be read is left out and traced: a paint must not raise.
TNaxPictureLoader CellPictureLoader(const TNaxResultGrid* grid, TNaxGraphicClassEvent graphicClass)
{
    return [grid = QPointer<const TNaxResultGrid>(grid), graphicClass = std::move(graphicClass)](const QModelIndex& cell) {
        try {
            const QVariant value = cell.data(TNaxGridModel::ValueRole);
            if (value.typeId() == QMetaType::QByteArray || value.typeId() == QMetaType::QString) {
                const TGraphicClass chosen = graphicClass ? graphicClass(cell) : kBitmapGraphicClass;
                return chosen.isEmpty() ? QImage()
                                        : LoadPictureOfClass(value.typeId() == QMetaType::QString
                                                                 ? value.toString().toLatin1()
                                                                 : value.toByteArray(),
                                                             chosen);
            }
            QImage picture;
            if (grid && grid->DataSet() && ZyLoadPictureFromLOB(grid->DataSet()->Session(), value, picture))
                return picture;
        } catch (const std::exception& error) {
            ZyDebugWindow().Print(QStringLiteral("Bilde i rutenett: ") + QString::fromUtf8(error.what()));
        }
        return QImage();
    };
}

// The field's display name; a field that the layout shows through more than one node (a place
// and the place it is part of) would give two columns one caption, so such a column reached
// through keys is named by the way there too: "Del av: Sted".
QString ColumnCaption(const INaxMetaData_FieldsInLayout& fields, int index)
{
    const std::shared_ptr<INaxMetaData_FieldInLayout> item = fields.GetItem(index);
    const QString name = item->GetField()->GetDisplayName();
    int shown = 0;
    for (int other = 0; other < fields.GetCount(); ++other)
        shown += fields.GetItem(other)->GetField()->GetDisplayName() == name ? 1 : 0;
    QStringList caption{name};
    if (shown > 1)
        for (std::shared_ptr<INaxTableNode> node = item->GetNode(); node && node->GetParent(); node = node->GetParent())
            caption.prepend(node->GetDisplayName());
    return caption.join(QStringLiteral(": "));
}

} // namespace

int NaxExpressGrid_AddIDsOfSelectedRecords(const TNaxResultGrid* grid, const QString& fieldName, QStringList& ids)
{
    NAX_ASSERT(grid);
    RequireDataSet(*grid, QStringLiteral("NaxExpressGrid_AddIDsOfSelectedRecords"));
    return grid->AddIDsOfSelectedRecords(fieldName, ids);
}

std::shared_ptr<INaxTableObjectIterator> NaxExpressGrid_SelectedTableObjects(const TNaxResultGrid* grid,
                                                                             TNaxMetaData_Table* table,
                                                                             const QString& fieldName)
{
    NAX_ASSERT(grid);
    NAX_ASSERT(table);
    NAX_ASSERT(grid->DataSet());
    NAX_ASSERT(grid->DataSet()->FindField(fieldName));
    QStringList ids;
    grid->AddIDsOfSelectedRecords(fieldName, ids);
    auto objects = std::make_shared<TNaxSimpleTableObjectIterator>();
    for (const QString& id : ids)
        objects->AddObject(table, id);
    return objects;
}

TNaxGridColumnKind NaxExpressGrid_ColumnKindForField(TNaxMetaData_Field* field)
{
    NAX_ASSERT(field);
    if (field->GetImageInfo())
        return TNaxGridColumnKind::Picture;
    const TFieldType type = field->GetFieldType();
    return type == ftMemo || type == ftOraClob ? TNaxGridColumnKind::Memo : TNaxGridColumnKind::Plain;
}

int NaxExpressGrid_CreateColumnForField(TNaxResultGrid* grid, TNaxMetaData_Field* field, const QString& dataSetFieldName,
                                        const TNaxGraphicClassEvent& graphicClass)
{
    NAX_ASSERT(grid);
    TNaxGridColumn column{.fieldName = dataSetFieldName, .kind = NaxExpressGrid_ColumnKindForField(field)};
    if (column.kind == TNaxGridColumnKind::Picture) {
        // Bitmaps are read as such; any other format row by row as the owner decides.
        const bool bitmap = field->GetImageInfo()->IsFormat(QStringLiteral("BMP"));
        column.pictureLoader = CellPictureLoader(grid, bitmap ? TNaxGraphicClassEvent() : graphicClass);
    }
    return grid->AddColumn(column);
}

void NaxExpressGrid_CreateColumnsFromLayout(TNaxResultGrid* grid, const INaxMetaData_FieldsInLayout& fields,
                                            const TNaxGraphicClassEvent& graphicClass)
{
    NAX_ASSERT(grid);
    const TOracleDataSet* dataSet = grid->DataSet();
    NAX_ASSERT(dataSet);
    NAX_ASSERT(dataSet->FieldCount() >= fields.GetCount());
    grid->BeginUpdate();
    grid->ClearColumns();
    for (int index = 0; index < fields.GetCount(); ++index) {
        TNaxMetaData_Field* field = fields.GetItem(index)->GetField();
        NAX_ASSERT(field);
        const int column = NaxExpressGrid_CreateColumnForField(grid, field, dataSet->Fields(index)->FieldName(), graphicClass);
        grid->SetColumnCaption(column, ColumnCaption(fields, index));
        if (field->GetDefaultWidth() != 0)
            grid->SetColumnWidth(column, field->GetDefaultWidth());
    }
    grid->EndUpdate();
}

void NaxExpressGrid_ApplyTableToColumns(TNaxResultGrid* grid, TNaxMetaData_Table* table)
{
    NAX_ASSERT(grid);
    NAX_ASSERT(table);
    if (grid->ColumnCount() == 0)
        grid->AddDefaultColumns();
    grid->BeginUpdate();
    for (int index = 0; index < table->GetFieldCount(); ++index) {
        TNaxMetaData_Field* field = table->GetField(index);
        const int column = grid->ColumnOfField(field->GetName());
        if (column < 0)
            continue;
        grid->SetColumnCaption(column, field->GetDisplayName());
        if (field->HasDefaultWidth())
            grid->SetColumnWidth(column, field->GetDefaultWidth());
    }
    grid->EndUpdate();
}
