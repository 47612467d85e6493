#include "NaxInspectorRow.h"

#include "NaxInspector.h"

#include <QFont>

NaxInspectorRow::NaxInspectorRow(Editor editor)
    : QTreeWidgetItem(RowType)
    , m_editor(editor)
{
    setFlags(flags() | Qt::ItemIsEditable);
}

NaxInspector* NaxInspectorRow::inspector() const
{
    return qobject_cast<NaxInspector*>(treeWidget());
}

NaxInspectorRow* NaxInspectorRow::parentRow() const
{
    return NaxInspectorRowOf(parent());
}

QList<NaxInspectorRow*> NaxInspectorRow::childRows() const
{
    QList<NaxInspectorRow*> rows;
    for (int i = 0; i < childCount(); ++i)
        if (auto* row = NaxInspectorRowOf(child(i)))
            rows.append(row);
    return rows;
}

void NaxInspectorRow::setCategory(bool category)
{
    m_category = category;
    setFlags(category ? flags() & ~Qt::ItemIsEditable : flags() | Qt::ItemIsEditable);
    // A row spans only once it is in a view; the inspector spans the rows it is given.
    if (treeWidget())
        setFirstColumnSpanned(category);
}

void NaxInspectorRow::setHint(const QString& hint)
{
    setToolTip(CaptionColumn, hint);
    setToolTip(ValueColumn, hint);
}

QVariant NaxInspectorRow::data(int column, int role) const
{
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

NaxInspectorRow* NaxInspectorRowOf(QTreeWidgetItem* item)
{
    return item && item->type() == NaxInspectorRow::RowType ? static_cast<NaxInspectorRow*>(item) : nullptr;
}
