/*
 * Shows a dataset model's rows under the grid's own columns, matched to the source's columns by
 * field name, either flat or as a tree of groups by the chosen group columns. Grouped, each group
 * keeps the run of consecutive source rows [first, end) that share its values, so the source must
 * be sorted by the group fields first; Regroup makes sure of that through EffectiveSortKeys and
 * rebuilds the groups. An index's internal id is 0 at the top level, or the id of its parent group
 * plus one; rows under a last-level group are data rows and the rest are group rows. Source
 * signals are passed on, with persistent indexes carried across regrouping by group path or source
 * row.
 */
#include "NaxGridModel.h"

#include "NaxException.h"
#include "OracleDataSet.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <algorithm>
#include <optional>

namespace {

// Everything before the first CR or LF; the whole text when it has neither, so "a\r\nb" gives "a".
QString FirstLine(const QString& text)
{
    const auto end = std::find_if(text.begin(), text.end(), [](QChar c) { return c == u'\n' || c == u'\r'; });
    return text.left(end - text.begin());
}

} // namespace

// Each structural signal of the source is relayed, so the grid's rows and tree stay in step with
// the source's sort, resets and edits.
TNaxGridModel::TNaxGridModel(TOracleDataSetModel* source, QObject* parent)
    : QAbstractItemModel(parent)
    , m_source(source)
{
    NAX_ASSERT(source);
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, &TNaxGridModel::SourceAboutToBeReset);
    connect(source, &QAbstractItemModel::modelReset, this, &TNaxGridModel::SourceReset);
    connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, &TNaxGridModel::SourceLayoutAboutToBeChanged);
    connect(source, &QAbstractItemModel::layoutChanged, this, &TNaxGridModel::SourceLayoutChanged);
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, &TNaxGridModel::SourceRowsAboutToBeInserted);
    connect(source, &QAbstractItemModel::rowsInserted, this, &TNaxGridModel::SourceRowsInserted);
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, &TNaxGridModel::SourceRowsAboutToBeRemoved);
    connect(source, &QAbstractItemModel::rowsRemoved, this, &TNaxGridModel::SourceRowsRemoved);
    connect(source, &QAbstractItemModel::dataChanged, this, &TNaxGridModel::SourceDataChanged);
    // The source may already be sorted; taking its keys lets the header show the arrows from the
    // start.
    m_sortKeys = source->SortKeys();
}

void TNaxGridModel::SetColumns(std::vector<TNaxGridColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    // Group columns are positions among the old columns.
    m_groupColumns.clear();
    ResolveColumns();
    BuildGroups();
    endResetModel();
}

// Resolves each column's field name to a source column once, so that data() and Field() need no
// lookup by name.
void TNaxGridModel::ResolveColumns()
{
    m_sourceColumns = ResolvedColumns();
}

// One entry per grid column, in grid order; -1 for every column when there is no source.
std::vector<int> TNaxGridModel::ResolvedColumns() const
{
    std::vector<int> sourceColumns;
    sourceColumns.reserve(m_columns.size());
    for (const TNaxGridColumn& column : m_columns)
        sourceColumns.push_back(m_source ? m_source->ColumnOf(column.fieldName) : -1);
    return sourceColumns;
}

// Out-of-range columns give -1 instead of failing, so callers can pass any section.
int TNaxGridModel::SourceColumn(int column) const
{
    return column >= 0 && column < int(m_sourceColumns.size()) ? m_sourceColumns[size_t(column)] : -1;
}

// Only the header changes, so only that section is reported; the rows and groups stay as they are.
void TNaxGridModel::SetColumnCaption(int column, const QString& caption)
{
    NAX_ASSERT(column >= 0 && column < int(m_columns.size()));
    m_columns[size_t(column)].caption = caption;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

TOracleField* TNaxGridModel::Field(int column) const
{
    return m_source ? m_source->Field(SourceColumn(column)) : nullptr;
}

// Chosen in order: the column's own caption, then the resolved field's name, then the bound field
// name when the field is not in the source.
QString TNaxGridModel::Caption(int column) const
{
    const TNaxGridColumn& bound = m_columns.at(size_t(column));
    if (!bound.caption.isEmpty())
        return bound.caption;
    const TOracleField* field = Field(column);
    return field ? field->FieldName() : bound.fieldName;
}

// Sorting is a regroup as well, since the groups depend on the order; the whole header is then
// reported because any arrow may have moved.
void TNaxGridModel::SetSortKeys(const QList<TOracleSortKey>& keys)
{
    Regroup([&] { m_sortKeys = keys; });
    if (columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// Each position must be a current grid column; the group order is the order given.
void TNaxGridModel::SetGroupColumns(const QList<int>& columns)
{
    for (const int column : columns)
        NAX_ASSERT(column >= 0 && column < int(m_columns.size()));
    Regroup([&] { m_groupColumns = columns; });
}

// The group columns come first, each ascending unless the user's own keys give it an order; the
// user's other keys follow. Example: groups [DEPT], own keys [NAME asc, DEPT desc] gives [DEPT
// desc, NAME asc]. Names compare case-insensitively, and a field grouped twice gets one key.
QList<TOracleSortKey> TNaxGridModel::EffectiveSortKeys() const
{
    QList<TOracleSortKey> keys;
    const auto grouped = [&](const QString& fieldName) {
        return std::any_of(keys.begin(), keys.end(), [&](const TOracleSortKey& key) {
            return key.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0;
        });
    };
    for (const int column : m_groupColumns) {
        const QString& fieldName = m_columns[size_t(column)].fieldName;
        if (grouped(fieldName))
            continue;
        TOracleSortKey key{fieldName, Qt::AscendingOrder};
        for (const TOracleSortKey& own : m_sortKeys) {
            if (own.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
                key.order = own.order;
        }
        keys << key;
    }
    for (const TOracleSortKey& own : m_sortKeys) {
        if (!grouped(own.fieldName))
            keys << own;
    }
    return keys;
}

// The order is required: persistent indexes are saved under the old groups, the change applied,
// the source sorted, and the groups rebuilt before the indexes are mapped back. m_regrouping keeps
// the source's own layout signals from saving and restoring a second time inside this one.
void TNaxGridModel::Regroup(const std::function<void()>& change)
{
    Q_EMIT layoutAboutToBeChanged();
    SaveLayout();
    change();
    m_regrouping = true;
    m_source->SortBy(EffectiveSortKeys());
    m_regrouping = false;
    BuildGroups();
    RestoreLayout();
    Q_EMIT layoutChanged();
}

// Group ids change on every rebuild, so a group is remembered by the path of its values and a data
// row by its source row; the column is kept as it was.
void TNaxGridModel::SaveLayout()
{
    m_savedFrom = persistentIndexList();
    m_saved.clear();
    m_saved.reserve(size_t(m_savedFrom.size()));
    for (const QModelIndex& index : std::as_const(m_savedFrom)) {
        TSavedIndex saved;
        saved.column = index.column();
        if (IsGroupRow(index))
            saved.groupPath = GroupPath(GroupOf(index));
        else if (m_source)
            saved.sourceRow = m_source->index(SourceRow(index), 0);
        m_saved.push_back(saved);
    }
}

// The path lookup is built only when some saved index was a group. A group whose path no longer
// exists, or a row the grid no longer shows, maps to an invalid index, which drops it.
void TNaxGridModel::RestoreLayout()
{
    QHash<QStringList, int> groupOfPath;
    if (std::any_of(m_saved.begin(), m_saved.end(), [](const TSavedIndex& saved) { return !saved.groupPath.isEmpty(); })) {
        for (int group = 0; group < int(m_groups.size()); ++group)
            groupOfPath.insert(GroupPath(group), group);
    }
    QModelIndexList to;
    to.reserve(m_savedFrom.size());
    for (const TSavedIndex& saved : m_saved) {
        if (!saved.groupPath.isEmpty())
            to << IndexOfGroup(groupOfPath.value(saved.groupPath, -1), saved.column);
        else
            to << (saved.sourceRow.isValid() ? IndexOfSourceRow(saved.sourceRow.row(), saved.column) : QModelIndex());
    }
    changePersistentIndexList(m_savedFrom, to);
    m_savedFrom.clear();
    m_saved.clear();
}

// Walks the source rows once in display order and opens a group at each level from the first level
// whose value differs from the previous row's. Example, depth 2 with rows (A,x) (A,x) (A,y) (B,y):
// row 0 opens A and x, row 2 ends x at 2 and opens y, row 3 ends A and y at 3 and opens B and y;
// the final close ends them at 4.
void TNaxGridModel::BuildGroups()
{
    m_groups.clear();
    m_topGroups.clear();
    m_lastLevelGroups.clear();
    // Flat, without a source or without a dataset there are no groups; the vectors are left empty.
    if (!Grouped() || !m_source || !m_source->DataSet())
        return;
    const TOracleDataSet& dataSet = *m_source->DataSet();
    std::vector<const TOracleField*> fields;
    for (const int column : m_groupColumns)
        fields.push_back(Field(column));
    const int depth = Depth();
    const int count = m_source->rowCount();
    std::vector<int> open(size_t(depth), -1);
    // Ends every open group from fromLevel down at row end, which is exclusive, and marks those
    // levels as having none open.
    const auto close = [&](int fromLevel, int end) {
        for (int level = fromLevel; level < depth; ++level) {
            if (open[size_t(level)] >= 0)
                m_groups[size_t(open[size_t(level)])].end = end;
            open[size_t(level)] = -1;
        }
    };
    // A row is compared with the one before by the texts that the sort by the grouped
    // fields just read, where it read them; else by the server's bytes where the dataset
    // shows them as they stand. A text is made only where a group begins.
    std::vector<const std::vector<int>*> sortedTexts;
    for (const TOracleField* field : fields)
        sortedTexts.push_back(field ? m_source->SortedTexts(*field) : nullptr);
    struct TLevelValue {
        int sortedText = -1;
        std::optional<QByteArrayView> fetched;
        QString text;
    };
    std::vector<TLevelValue> values(static_cast<size_t>(depth));
    // Reads just what same() will compare: the sorted text's number, else the fetched bytes, else
    // the dataset's text.
    const auto rowValue = [&](int dataSetRow, int level) {
        const TOracleField* field = fields[size_t(level)];
        TLevelValue value;
        if (const std::vector<int>* texts = sortedTexts[size_t(level)])
            value.sortedText = (*texts)[size_t(dataSetRow)];
        else if (field && OracleShownAsFetched(field->DataType()))
            value.fetched = dataSet.RowFetchedText(dataSetRow, *field);
        if (!sortedTexts[size_t(level)] && !value.fetched && field)
            value.text = dataSet.RowText(dataSetRow, *field);
        return value;
    };
    // Equal numbers stand for equal sorted texts; bytes are compared raw when both rows have them,
    // and decoded only when one side has only a text.
    const auto same = [&](int level, const TLevelValue& a, const TLevelValue& b) {
        if (sortedTexts[size_t(level)])
            return a.sortedText == b.sortedText;
        if (a.fetched && b.fetched)
            return *a.fetched == *b.fetched;
        return (a.fetched ? QString::fromUtf8(*a.fetched) : a.text) == (b.fetched ? QString::fromUtf8(*b.fetched) : b.text);
    };
    // The text shown for a group; for a level compared by sorted texts it is read anew from the
    // row, fetched bytes first.
    const auto rowText = [&](int dataSetRow, int level, const TLevelValue& value) {
        const TOracleField* field = fields[size_t(level)];
        if (!sortedTexts[size_t(level)])
            return value.fetched ? QString::fromUtf8(*value.fetched) : value.text;
        if (const std::optional<QByteArrayView> fetched = dataSet.RowFetchedText(dataSetRow, *field))
            return QString::fromUtf8(*fetched);
        return dataSet.RowText(dataSetRow, *field);
    };
    QStringList texts(depth);
    for (int row = 0; row < count; ++row) {
        const int dataSetRow = m_source->DataSetRow(row);
        int changed = depth;
        for (int level = 0; level < depth; ++level) {
            TLevelValue value = rowValue(dataSetRow, level);
            // A level with no open group always changes, so the first row opens one group at every
            // level.
            if (changed == depth && (open[size_t(level)] < 0 || !same(level, value, values[size_t(level)])))
                changed = level;
            // Texts are made only for the levels where a group starts; unchanged levels keep the
            // previous text.
            if (changed <= level)
                texts[level] = rowText(dataSetRow, level, value);
            values[size_t(level)] = std::move(value);
        }
        close(changed, row);
        for (int level = changed; level < depth; ++level) {
            TGroup group;
            group.level = level;
            // The parent is the group just opened one level up, or still open there, and the new
            // group's row is its place among its siblings.
            group.parent = level == 0 ? -1 : open[size_t(level - 1)];
            std::vector<int>& siblings = group.parent < 0 ? m_topGroups : m_groups[size_t(group.parent)].children;
            group.row = int(siblings.size());
            group.first = row;
            group.value = texts[level];
            const int id = int(m_groups.size());
            siblings.push_back(id);
            m_groups.push_back(std::move(group));
            open[size_t(level)] = id;
            if (level == depth - 1)
                m_lastLevelGroups.push_back(id);
        }
    }
    // The last open groups end at the row count, so every group gets a valid end.
    close(0, count);
}

// Values from the top group down to this one, such as ["10", "SALES"].
QStringList TNaxGridModel::GroupPath(int group) const
{
    QStringList path;
    for (int at = group; at >= 0; at = m_groups[size_t(at)].parent)
        path.prepend(m_groups[size_t(at)].value);
    return path;
}

// For example "DEPT: 10 Antall: 3" for a group of three rows; the count is end minus first.
QString TNaxGridModel::GroupText(const TGroup& group) const
{
    return Caption(m_groupColumns[group.level]) + QStringLiteral(": ") + group.value + QStringLiteral(" Antall: ")
        + QString::number(group.end - group.first);
}

// A top-level index of a grouped grid is always a group, and so is any index under a group above
// the last level.
bool TNaxGridModel::IsGroupRow(const QModelIndex& index) const
{
    if (!index.isValid() || !Grouped() || index.model() != this)
        return false;
    const int parentGroup = ParentGroupOf(index);
    return parentGroup < 0 || m_groups[size_t(parentGroup)].level < Depth() - 1;
}

// The index's row is its position among its parent's children, or among the top groups.
int TNaxGridModel::GroupOf(const QModelIndex& index) const
{
    const int parentGroup = ParentGroupOf(index);
    const std::vector<int>& siblings = parentGroup < 0 ? m_topGroups : m_groups[size_t(parentGroup)].children;
    return siblings[size_t(index.row())];
}

// Under a last-level group a row counts from that group's first row; flat, it is the source row
// itself.
int TNaxGridModel::SourceRow(const QModelIndex& index) const
{
    const int parentGroup = ParentGroupOf(index);
    return parentGroup < 0 ? index.row() : m_groups[size_t(parentGroup)].first + index.row();
}

// -1 for group rows, foreign or invalid indexes, and when there is no source.
int TNaxGridModel::DataSetRow(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || IsGroupRow(index) || !m_source)
        return -1;
    return m_source->DataSetRow(SourceRow(index));
}

// Flat, the index is at the top level. Grouped, upper_bound finds the first last-level group
// starting after the row, and the one before it holds the row.
QModelIndex TNaxGridModel::IndexOfSourceRow(int sourceRow, int column) const
{
    if (!m_source || sourceRow < 0 || sourceRow >= m_source->rowCount() || column < 0 || column >= columnCount())
        return {};
    if (!Grouped())
        return createIndex(sourceRow, column, quintptr(0));
    // The last-level groups are runs in row order.
    const auto after = std::upper_bound(m_lastLevelGroups.begin(), m_lastLevelGroups.end(), sourceRow,
                                        [&](int row, int group) { return row < m_groups[size_t(group)].first; });
    if (after == m_lastLevelGroups.begin())
        return {};
    const int group = *(after - 1);
    return createIndex(sourceRow - m_groups[size_t(group)].first, column, quintptr(group + 1));
}

QModelIndex TNaxGridModel::IndexOfGroup(int group, int column) const
{
    if (group < 0 || group >= int(m_groups.size()))
        return {};
    const TGroup& node = m_groups[size_t(group)];
    return createIndex(node.row, column, quintptr(node.parent + 1));
}

// Maps a dataset row through the source's row order to the grid index showing it.
QModelIndex TNaxGridModel::IndexOfDataSetRow(int dataSetRow, int column) const
{
    return m_source ? IndexOfSourceRow(m_source->RowOf(dataSetRow), column) : QModelIndex();
}

// Source order is display order, since groups are runs of consecutive source rows.
std::vector<int> TNaxGridModel::DataSetRowsInDisplayOrder() const
{
    std::vector<int> rows;
    const int count = m_source ? m_source->rowCount() : 0;
    rows.reserve(size_t(count));
    for (int row = 0; row < count; ++row)
        rows.push_back(m_source->DataSetRow(row));
    return rows;
}

// A data row's position counted over all rows, with group rows not counted.
int TNaxGridModel::DisplayPosition(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || IsGroupRow(index))
        return -1;
    return SourceRow(index);
}

QModelIndex TNaxGridModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || row >= rowCount(parent) || column >= columnCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, quintptr(0));
    return createIndex(row, column, quintptr(GroupOf(parent) + 1));
}

QModelIndex TNaxGridModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    return IndexOfGroup(ParentGroupOf(child), 0);
}

// While a flat reset is deferred, the top level keeps the old count so views see no change until
// SourceReset reports it.
int TNaxGridModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid() && m_rowsBeforeReset)
        return *m_rowsBeforeReset;
    if (!parent.isValid())
        return Grouped() ? int(m_topGroups.size()) : (m_source ? m_source->rowCount() : 0);
    // Only column 0 of a group row has children: subgroups above the last level, otherwise its run
    // of data rows.
    if (parent.column() != 0 || !IsGroupRow(parent))
        return 0;
    const TGroup& group = m_groups[size_t(GroupOf(parent))];
    return group.level < Depth() - 1 ? int(group.children.size()) : group.end - group.first;
}

int TNaxGridModel::columnCount(const QModelIndex&) const
{
    return int(m_columns.size());
}

// Group rows answer only with their text and a bold font on a grey background. Data rows ask the
// source, with picture cells left without display text and memo cells shown by their first line.
QVariant TNaxGridModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || !m_source)
        return {};
    if (IsGroupRow(index)) {
        switch (role) {
        case GroupTextRole:
            return GroupText(m_groups[size_t(GroupOf(index))]);
        case Qt::FontRole: {
            QFont font;
            font.setBold(true);
            return font;
        }
        case Qt::BackgroundRole:
            return QColor(0xE8, 0xE8, 0xE8);
        default:
            return {};
        }
    }
    const TOracleField* field = Field(index.column());
    if (!field)
        return {};
    const int sourceRow = SourceRow(index);
    // A row the views still know of while the source's rows are being replaced.
    if (sourceRow >= m_source->rowCount())
        return {};
    const TNaxGridColumnKind kind = m_columns[size_t(index.column())].kind;
    if (role == ValueRole)
        return m_source->DataSet()->RowValue(m_source->DataSetRow(sourceRow), *field);
    if (role == Qt::DisplayRole && kind == TNaxGridColumnKind::Picture)
        return {};
    const QVariant value = m_source->data(m_source->index(sourceRow, SourceColumn(index.column())), role);
    if (role == Qt::DisplayRole && kind == TNaxGridColumnKind::Memo)
        return FirstLine(value.toString());
    return value;
}

// Sort arrows come from the user's own keys only, so a group column without one of its own shows
// no arrow.
QVariant TNaxGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractItemModel::headerData(section, orientation, role);
    if (role != Qt::DisplayRole)
        return {};
    const QString& fieldName = m_columns[size_t(section)].fieldName;
    for (const TOracleSortKey& key : m_sortKeys) {
        if (key.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return Caption(section) + (key.order == Qt::AscendingOrder ? QStringLiteral(" ▲") : QStringLiteral(" ▼"));
    }
    return Caption(section);
}

// Group rows can be clicked but not selected or dragged.
Qt::ItemFlags TNaxGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (IsGroupRow(index))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

void TNaxGridModel::SourceAboutToBeReset()
{
    // A flat grid that shows rows waits to see whether the new rows come under the same
    // fields: a search run anew then leaves the header and the columns untouched.
    if (!Grouped() && m_source && m_source->rowCount() > 0) {
        m_rowsBeforeReset = m_source->rowCount();
        m_captionsBeforeReset.clear();
        for (int column = 0; column < columnCount(); ++column)
            m_captionsBeforeReset << Caption(column);
        return;
    }
    // Grouped or empty, the grid is reset with the source.
    beginResetModel();
}

// Without a deferred reset, this ends the one begun in SourceAboutToBeReset.
void TNaxGridModel::SourceReset()
{
    if (!m_rowsBeforeReset) {
        ResolveColumns();
        BuildGroups();
        endResetModel();
        return;
    }
    const int before = *m_rowsBeforeReset;
    std::vector<int> sourceColumns = ResolvedColumns();
    // The new select has the fields in other columns, so a full reset is made instead of a row
    // update.
    if (sourceColumns != m_sourceColumns) {
        beginResetModel();
        m_rowsBeforeReset.reset();
        m_sourceColumns = std::move(sourceColumns);
        endResetModel();
        return;
    }
    const int after = m_source->rowCount();
    // The stored count changes between begin and end, so rowCount reports the old count before the
    // change and the new count after it.
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        m_rowsBeforeReset = after;
        endRemoveRows();
    } else if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_rowsBeforeReset = after;
        endInsertRows();
    }
    // A column without a caption of its own shows its field's name, as the new select spells it.
    for (int column = 0; column < columnCount(); ++column) {
        if (Caption(column) != m_captionsBeforeReset.value(column))
            Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    }
    // Rows present both before and after may hold new values, so all their cells are reported
    // changed.
    const int kept = std::min(before, after);
    if (kept > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(kept - 1, columnCount() - 1));
    m_rowsBeforeReset.reset();
    Q_EMIT rowsReplaced();
}

// Called for sorts the source starts itself; sorts started by Regroup are already handled there.
void TNaxGridModel::SourceLayoutAboutToBeChanged()
{
    if (m_regrouping)
        return;
    Q_EMIT layoutAboutToBeChanged();
    SaveLayout();
}

void TNaxGridModel::SourceLayoutChanged()
{
    if (m_regrouping)
        return;
    BuildGroups();
    RestoreLayout();
    Q_EMIT layoutChanged();
}

// Flat, inserted rows have the same positions as in the source.
void TNaxGridModel::SourceRowsAboutToBeInserted(const QModelIndex&, int first, int last)
{
    // A new row may start a group or join one: grouped, the tree is built again.
    if (Grouped())
        beginResetModel();
    else
        beginInsertRows({}, first, last);
}

void TNaxGridModel::SourceRowsInserted()
{
    if (Grouped()) {
        BuildGroups();
        endResetModel();
    } else
        endInsertRows();
}

void TNaxGridModel::SourceRowsAboutToBeRemoved(const QModelIndex&, int first, int last)
{
    if (Grouped())
        beginResetModel();
    else
        beginRemoveRows({}, first, last);
}

void TNaxGridModel::SourceRowsRemoved()
{
    if (Grouped()) {
        BuildGroups();
        endResetModel();
    } else
        endRemoveRows();
}

// Each changed source row is reported on its own, across all grid columns, since grid columns need
// not follow source order; rows the grid cannot map are skipped.
void TNaxGridModel::SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    const int last = columnCount() - 1;
    if (last < 0)
        return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const QModelIndex changed = IndexOfSourceRow(row, 0);
        if (changed.isValid())
            Q_EMIT dataChanged(changed, changed.siblingAtColumn(last));
    }
}
