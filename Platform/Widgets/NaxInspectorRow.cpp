/*
 * Implements the inspector's rows: each carries RowType so that NaxInspectorRowOf can tell it from
 * other items in the tree. A row is editable unless it is a category, and a category is drawn in a
 * bold font on its tree's button colour.
 */
#include "NaxInspectorRow.h"

#include "NaxInspector.h"

#include <QFont>

TNaxInspectorRow::TNaxInspectorRow(Editor editor)
    : QTreeWidgetItem(RowType)
    , m_editor(editor)
{
    // Rows start as value rows, so they are editable; setCategory takes the flag away again.
    setFlags(flags() | Qt::ItemIsEditable);
}

TNaxInspector* TNaxInspectorRow::inspector() const
{
    // Null while the row is in no tree, or in a tree that is not a TNaxInspector.
    return qobject_cast<TNaxInspector*>(treeWidget());
}

TNaxInspectorRow* TNaxInspectorRow::parentRow() const
{
    return NaxInspectorRowOf(parent());
}

QList<TNaxInspectorRow*> TNaxInspectorRow::childRows() const
{
    QList<TNaxInspectorRow*> rows;
    for (int i = 0; i < childCount(); ++i)
        if (auto* row = NaxInspectorRowOf(child(i)))
            rows.append(row);
    return rows;
}

void TNaxInspectorRow::setCategory(bool category)
{
    m_category = category;
    setFlags(category ? flags() & ~Qt::ItemIsEditable : flags() | Qt::ItemIsEditable);
    // A row spans only once it is in a view; the inspector spans the rows it is given.
    if (treeWidget())
        setFirstColumnSpanned(category);
}

void TNaxInspectorRow::setHint(const QString& hint)
{
    setToolTip(CaptionColumn, hint);
    setToolTip(ValueColumn, hint);
}

QVariant TNaxInspectorRow::data(int column, int role) const
{
    // The font and palette come from the tree widget, so outside a view a category falls back to
    // the stored data.
    if (m_category && treeWidget()) {
        if (role == Qt::FontRole) {
            QFont font = treeWidget()->font();
            font.setBold(true);
            return font;
        }
        if (role == Qt::BackgroundRole)
            return treeWidget()->palette().button();
    }
    return QTreeWidgetItem::data(column, role);
}

TNaxInspectorRow* NaxInspectorRowOf(QTreeWidgetItem* item)
{
    return item && item->type() == TNaxInspectorRow::RowType ? static_cast<TNaxInspectorRow*>(item) : nullptr;
}
