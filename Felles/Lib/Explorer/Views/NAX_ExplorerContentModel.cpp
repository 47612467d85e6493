/*
 * Keeps the rows of a flat table model in step with a directory: Fill resets everything, while
 * Insert, Remove and ObjectChanged touch one row found by its object pointer. SortBy reorders the
 * rows and carries the views' persistent indexes along by object, so a view keeps its selection.
 * Column 0 shows the caption and icon, and column k shows detail text k-1 as it was when the row
 * was made. Rename edits go to the OnRename handler, and the row is signalled again afterwards.
 */
#include "NAX_ExplorerContentModel.h"

#include <QScopeGuard>
#include <algorithm>

void TNaxDirectoryContentModel::Fill(TNaxDirectoryObject* directory, bool withDirectories, const TAccept& accept)
{
    // A reset rather than row removals and inserts: the old rows, however many, go at once and
    // views rebuild from scratch.
    beginResetModel();
    m_rows.clear();
    if (directory) {
        // Loaded before the counts are read, so the loops below see the children rather than an
        // empty list.
        directory->EnsureSubDirectories();
        directory->EnsureContents();
        if (withDirectories) {
            for (int i = 0; i < directory->GetSubDirectoryCount(); ++i)
                m_rows.append({directory->GetSubDirectory(i), directory->GetSubDirectory(i)->GetDetails()});
        }
        for (int i = 0; i < directory->GetContentCount(); ++i) {
            TNaxDirectoryContentObject* object = directory->GetContent(i);
            // An empty filter accepts everything; e.g. with 2 sub-directories and 3 contents of
            // which accept rejects one, the model has 4 rows, with the directories at rows 0 and
            // 1.
            if (!accept || accept(object))
                m_rows.append({object, object->GetDetails()});
        }
    }
    endResetModel();
}

void TNaxDirectoryContentModel::Insert(int row, TNaxDirectoryContentObject* object)
{
    // The row must lie in 0..rowCount, and no sort is applied, so after SortBy a new row stays
    // where it was put until the next sort.
    beginInsertRows({}, row, row);
    m_rows.insert(row, {object, object->GetDetails()});
    endInsertRows();
}

void TNaxDirectoryContentModel::ObjectChanged(TNaxDirectoryContentObject* object)
{
    // RowOf is a linear search; an object without a row is ignored.
    if (const int row = RowOf(object); row >= 0)
        EmitRowChanged(row);
}

void TNaxDirectoryContentModel::EmitRowChanged(int row)
{
    // Signals every column of the row from 0 to columnCount()-1; columnCount is never below 1, so
    // the range is never empty.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TNaxDirectoryContentModel::Remove(TNaxDirectoryContentObject* object)
{
    // An object with no row returns at once, so a second removal of the same object does nothing.
    const int row = RowOf(object);
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void TNaxDirectoryContentModel::SortBy(int column, bool ascending)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are mapped by object, not by row: each one's object is noted before the
    // sort, its new row is looked up after it, and its column is kept.
    const QModelIndexList before = persistentIndexList();
    QList<TNaxDirectoryContentObject*> objects;
    for (const QModelIndex& index : before)
        objects.append(ObjectOf(index));
    // stable_sort keeps the present order among rows that compare equal; the first row's object
    // Compare decides, given the column and the direction.
    std::stable_sort(m_rows.begin(), m_rows.end(), [column, ascending](const TRow& a, const TRow& b) {
        return a.Object->Compare(*b.Object, column, ascending) < 0;
    });
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i)
        after.append(index(RowOf(objects.at(i)), before.at(i).column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int TNaxDirectoryContentModel::RowOf(const TNaxDirectoryContentObject* object) const
{
    const auto found = std::find_if(m_rows.cbegin(), m_rows.cend(), [object](const TRow& row) { return row.Object == object; });
    return found == m_rows.cend() ? -1 : int(found - m_rows.cbegin());
}

TNaxDirectoryContentObject* TNaxDirectoryContentModel::ObjectOf(const QModelIndex& index) const
{
    // An invalid or out-of-range index gives nil instead of reaching QList::at.
    return index.isValid() && index.row() < rowCount() ? ObjectAt(index.row()) : nullptr;
}

void TNaxDirectoryContentModel::SetColumns(const TNaxDirectoryContentColumns& columns)
{
    beginResetModel();
    // A reset, because the number of columns can change.
    m_columns = columns;
    endResetModel();
}

void TNaxDirectoryContentModel::SetImages(const TNaxPlatformImageList* large, const TNaxPlatformImageList* small)
{
    m_largeImages = large;
    m_smallImages = small;
    // Only column 0 carries a picture, so only that column is signalled; an empty model signals
    // nothing, since index(-1, 0) would be invalid.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

void TNaxDirectoryContentModel::SetLargeIcons(bool value)
{
    m_largeIcons = value;
    // Signals the pictures again with the same lists, so the rows repaint at the other size.
    SetImages(m_largeImages, m_smallImages);
}

QIcon TNaxDirectoryContentModel::IconOf(const TNaxDirectoryContentObject& object) const
{
    return NaxImageListIcon(m_largeIcons ? m_largeImages : m_smallImages, object.GetImageIndex(),
                            object.GetOverlayIndex());
}

int TNaxDirectoryContentModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TNaxDirectoryContentModel::columnCount(const QModelIndex& parent) const
{
    // At least one column, the caption, even when no columns are set.
    return parent.isValid() ? 0 : std::max(1, int(m_columns.size()));
}

QVariant TNaxDirectoryContentModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TRow& row = m_rows.at(index.row());
    // Column k shows detail k-1 because column 0 is the caption; e.g. column 2 reads Details[1],
    // and a row with fewer details shows an empty string.
    const int detail = index.column() - 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (index.column() == 0)
            return row.Object->GetCaption();
        return detail < row.Details.size() ? row.Details.at(detail) : QString();
    case Qt::DecorationRole:
        return index.column() == 0 ? QVariant(IconOf(*row.Object)) : QVariant();
    case Qt::TextAlignmentRole:
        // The column's own alignment plus vertical centring; columns beyond the set ones get no
        // alignment.
        return index.column() < m_columns.size() ? QVariant(m_columns.at(index.column()).Alignment | Qt::AlignVCenter)
                                                 : QVariant();
    default:
        return {};
    }
}

bool TNaxDirectoryContentModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TNaxDirectoryContentObject* object = ObjectOf(index);
    // Only caption edits in column 0 reach the rename handler; anything else is refused.
    if (!object || index.column() != 0 || role != Qt::EditRole)
        return false;
    // The row shows the caption the object ends up with, also when the rename raised.
    const auto showCaption = qScopeGuard([this, object] { ObjectChanged(object); });
    if (m_onRename)
        m_onRename(object, value.toString());
    // True even with no handler set; the row then still shows the caption the object already had.
    return true;
}

QVariant TNaxDirectoryContentModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections past the set columns fall back to the base class; e.g. with no
    // columns set, section 0 gets the default numbering.
    if (orientation != Qt::Horizontal || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns.at(section).Caption;
    if (role == Qt::TextAlignmentRole)
        return QVariant(m_columns.at(section).Alignment | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags TNaxDirectoryContentModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    // Only the caption can be edited, which matches what setData accepts.
    if (index.column() == 0)
        flags |= Qt::ItemIsEditable;
    return flags;
}
