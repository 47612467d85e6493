/*
 * TNaxDBListObject reads its texts out of a shared TNaxDBListRows by its own row index. "shown"
 * maps visible columns to row-set columns, and "underHeader" maps extra headers to shown columns.
 * TNaxDBListModel presents raw object pointers as a flat table: name, type and sort order,
 * followed by the extra headers. It never deletes an object, so whoever owns the row sets must
 * reset the model before freeing them. RowOf keeps a lazily rebuilt pointer-to-row map, and SortBy
 * reorders the rows while carrying persistent indexes to the objects' new rows.
 */
#include "NAX_DBListViewInternal.h"

#include "NAX_MetaController.h"
#include "NAX_PlatformImageList.h"

#include <algorithm>

// --- The objects

int TNaxDBListObject::ColumnCount() const
{
    // An object not yet attached to rows has no columns.
    return m_rows ? int(m_rows->shown.size()) : 0;
}

QString TNaxDBListObject::Column(int index) const
{
    if (index < 0 || index >= ColumnCount())
        return {};
    // Goes through "shown" to the row-set column. For example, with shown = {3, 5}, Column(1)
    // reads row-set column 5 of this object's row. The bytes are decoded as UTF-8.
    return QString::fromUtf8(m_rows->rows.TextView(m_row, m_rows->shown[size_t(index)]));
}

QString TNaxDBListObject::ValueUnder(int header) const
{
    // "underHeader" holds -1 for a header this object's table lacks. Column returns empty text for
    // -1, because that index is below 0.
    if (!m_rows || header < 0 || header >= int(m_rows->underHeader.size()))
        return {};
    return Column(m_rows->underHeader[size_t(header)]);
}

QString TNaxDBListObject::GetOwner() const
{
    // Read straight from the row set, since the owner is a list column and never goes into
    // "shown".
    return m_rows && m_rows->ownerColumn >= 0 ? QString::fromUtf8(m_rows->rows.TextView(m_row, m_rows->ownerColumn))
                                              : QString();
}

void TNaxDBListObject::SetSortOrder(int value)
{
    // Any change marks the object. Loading clears the mark afterwards with SetChanged(false).
    m_sortOrder = value;
    m_changed = true;
}

// --- The rows

TNaxDBListModel::TNaxDBListModel(TNAX_MetaController* metaController, QObject* parent)
    : QAbstractTableModel(parent)
    , m_metaController(metaController)
{
}

int TNaxDBListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TNaxDBListModel::columnCount(const QModelIndex& parent) const
{
    // Three fixed columns come first; each extra header adds one more.
    return parent.isValid() ? 0 : 3 + int(m_extraHeaders.size());
}

QVariant TNaxDBListModel::data(const QModelIndex& index, int role) const
{
    const TNaxDBListObject* object = At(index.row());
    if (!object)
        return {};
    // Only the first column gets an icon. An image index outside the small table images gives
    // none.
    if (role == Qt::DecorationRole && index.column() == 0) {
        TNaxPlatformImageList& icons = m_metaController->GetSmallTableImages();
        return object->ImageIndex >= 0 && object->ImageIndex < icons.Count() ? QVariant(icons.Icon(object->ImageIndex))
                                                                             : QVariant();
    }
    return role == Qt::DisplayRole ? QVariant(TextOf(*object, index.column())) : QVariant();
}

QString TNaxDBListModel::TextOf(const TNaxDBListObject& object, int column)
{
    switch (column) {
    case TNaxDBListViewForm::kNameColumn:
        return object.Column(0);
    case TNaxDBListViewForm::kTypeColumn:
        return object.TypeName;
    case TNaxDBListViewForm::kSortColumn:
        return QString::number(object.GetSortOrder());
    default:
        // Columns from 3 on map to the extra headers; for example, column 4 reads header 1.
        return object.ValueUnder(column - 3);
    }
}

QVariant TNaxDBListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList fixed = {QStringLiteral("Navn"), QStringLiteral("Type"), QStringLiteral("Sortering")};
    // A section past the known headers yields an empty QVariant through value().
    return section < 3 ? fixed.value(section) : m_extraHeaders.value(section - 3);
}

Qt::ItemFlags TNaxDBListModel::flags(const QModelIndex& index) const
{
    // The root, an invalid index, accepts drops, so items can be dropped on empty space in a view;
    // items themselves can be dragged but do not take drops.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled : Qt::ItemIsDropEnabled;
}

void TNaxDBListModel::Reset(std::vector<TNaxDBListObject*> objects, const QStringList& extraHeaders)
{
    beginResetModel();
    m_rows = std::move(objects);
    m_extraHeaders = extraHeaders;
    // The row map must be emptied whenever m_rows changes. RowOf rebuilds it only when the sizes
    // differ, so a stale map of equal size would give wrong rows.
    m_rowOf.clear();
    endResetModel();
}

TNaxDBListObject* TNaxDBListModel::At(int row) const
{
    // Out-of-range rows give null, never an exception.
    return row >= 0 && row < int(m_rows.size()) ? m_rows[row] : nullptr;
}

int TNaxDBListModel::RowOf(const TNaxDBListObject* object) const
{
    // The map is rebuilt after any clear. If a pointer appears twice, the map stays smaller than
    // the rows, so it is rebuilt on every call and the later row wins.
    if (m_rowOf.size() != m_rows.size()) {
        m_rowOf.clear();
        for (std::size_t row = 0; row < m_rows.size(); ++row)
            m_rowOf[m_rows[row]] = int(row);
    }
    const auto found = m_rowOf.find(object);
    return found == m_rowOf.end() ? -1 : found->second;
}

void TNaxDBListModel::Remove(const TNaxDBListObject* object)
{
    const int row = RowOf(object);
    if (row < 0)
        return;
    // The row is removed under the begin/end pair so views drop exactly that row. The map is
    // cleared because every later row moves up by one.
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    m_rowOf.clear();
    endRemoveRows();
}

void TNaxDBListModel::ObjectChanged(const TNaxDBListObject* object)
{
    const int row = RowOf(object);
    // Repaints every column of the object's row, from the first to the last.
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TNaxDBListModel::SortBy(int column, bool ascending)
{
    // Announced before the persistent indexes are read, as views expect.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<const TNaxDBListObject*> held;
    // Notes the object behind each persistent index, so the index can follow that object to its
    // new row.
    for (const QModelIndex& index : before)
        held.push_back(At(index.row()));
    // The values are read once each: the objects keep them as the server's text.
    struct TKeyed {
        QString text;
        TNaxDBListObject* object;
    };
    std::vector<TKeyed> keyed;
    keyed.reserve(m_rows.size());
    for (TNaxDBListObject* object : m_rows)
        keyed.push_back({column == TNaxDBListViewForm::kSortColumn ? QString() : TextOf(*object, column), object});
    const auto less = [column](const TKeyed& a, const TKeyed& b) {
        if (column == TNaxDBListViewForm::kSortColumn)
            return a.object->GetSortOrder() < b.object->GetSortOrder();
        // Texts compare case-insensitively as text, so "10" sorts before "9" in an extra column.
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    };
    // A stable sort keeps equal keys in their current order. Descending swaps the arguments
    // instead of reversing, so equal keys keep their order there too.
    if (ascending)
        std::stable_sort(keyed.begin(), keyed.end(), less);
    else
        std::stable_sort(keyed.begin(), keyed.end(), [&less](const TKeyed& a, const TKeyed& b) { return less(b, a); });
    for (std::size_t row = 0; row < keyed.size(); ++row)
        m_rows[row] = keyed[row].object;
    m_rowOf.clear();
    QModelIndexList after;
    for (std::size_t at = 0; at < held.size(); ++at)
        after << (held[at] ? index(RowOf(held[at]), before[at].column()) : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
