#include "OracleDataSetModel.h"

#include "OracleDataSet.h"
#include "OracleEditorSupport.h"
#include "OracleUserAction.h"

#include <QCollator>
#include <QGuiApplication>
#include <QPalette>
#include <QHash>
#include <algorithm>
#include <bit>
#include <charconv>
#include <deque>
#include <optional>
#include <numeric>
#include <utility>

namespace {

bool IsNumeric(TFieldType type)
{
    return type == ftSmallint || type == ftInteger || type == ftFloat;
}

bool IsText(TFieldType type)
{
    return type == ftString || type == ftFixedChar || type == ftWideString || type == ftMemo || type == ftFmtMemo
        || type == ftOraClob;
}

// A number's order as an unsigned integer's: the sign bit turned for integers; for doubles
// also every other bit of a negative one, and -0 as 0.
quint64 OrderBits(qint64 value)
{
    return quint64(value) ^ (quint64(1) << 63);
}

quint64 OrderBits(double value)
{
    const quint64 bits = std::bit_cast<quint64>(value == 0 ? 0.0 : value);
    return bits & (quint64(1) << 63) ? ~bits : bits ^ (quint64(1) << 63);
}

// A cell's text moved into its variant: QVariant takes a QString only by copy, which counts
// the text's references up and then down again as the text goes, two locked instructions
// for every cell a grid or an export reads. A variant just made of a null text holds its
// own value, which the text then replaces where it stands (as QVariant::setValue does,
// without its checks of the type and of sharing).
QVariant TextVariant(QString&& text)
{
    QVariant variant{QString()};
    *static_cast<QString*>(const_cast<void*>(variant.constData())) = std::move(text);
    return variant;
}

} // namespace

// One field's values for sorting, each row read once, as unsigned integers in ascending
// order: comparing would otherwise convert each value many times. A fetched number is read
// from the server's text. Text sorts by the locale's collation with numbers in their order:
// each distinct text is collated once and a row holds its text's rank, so that a column of
// few values (the usual column to group by) costs a few collations and not one per row.
// The model keeps it until the rows change, for the next sort by the field in either
// direction and for the grouping that follows a sort.
class TOracleDataSetModel::TSortColumn {
public:
    TSortColumn(const TOracleDataSet& dataSet, const TOracleField& field)
    {
        const int count = dataSet.RowCount();
        m_null.resize(size_t(count));
        m_keys.resize(size_t(count));
        const TFieldType type = field.DataType();
        if (IsText(type)) {
            ReadTexts(dataSet, field);
            return;
        }
        for (int row = 0; row < count; ++row) {
            // A number's text is never empty: empty is NULL.
            const std::optional<QByteArrayView> text = IsNumeric(type) ? dataSet.RowFetchedText(row, field) : std::nullopt;
            if (text && text->isEmpty())
                m_null[size_t(row)] = true;
            else if (!text || !ReadNumber(*text, type == ftFloat, m_keys[size_t(row)]))
                ReadValue(dataSet.RowValue(row, field), type, size_t(row));
        }
    }

    int RowCount() const { return int(m_null.size()); }
    const std::vector<int>& TextOfRow() const { return m_textOfRow; }

    // Below zero when row a comes first. NULL comes first ascending and last descending, as
    // in Oracle's order by.
    int Compare(int a, int b, bool ascending) const
    {
        const bool nullA = m_null[size_t(a)];
        const bool nullB = m_null[size_t(b)];
        if (nullA || nullB) {
            if (nullA == nullB)
                return 0;
            return (nullA == ascending) ? -1 : 1;
        }
        const quint64 keyA = m_keys[size_t(a)];
        const quint64 keyB = m_keys[size_t(b)];
        const int compared = keyA < keyB ? -1 : keyB < keyA ? 1 : 0;
        return ascending ? compared : -compared;
    }

    // The rows in this key's order, equal keys in row order.
    std::vector<int> SortedRows(bool ascending) const
    {
        std::vector<int> rows;
        rows.reserve(m_null.size());
        if (ascending)
            AppendNulls(rows);
        AppendByKey(rows, ascending);
        if (!ascending)
            AppendNulls(rows);
        return rows;
    }

private:
    static bool ReadNumber(QByteArrayView text, bool fraction, quint64& key)
    {
        const char* end = text.data() + text.size();
        if (fraction) {
            double number = 0;
            const auto read = std::from_chars(text.data(), end, number);
            key = OrderBits(number);
            return read.ec == std::errc() && read.ptr == end;
        }
        qint64 number = 0;
        const auto read = std::from_chars(text.data(), end, number);
        key = OrderBits(number);
        return read.ec == std::errc() && read.ptr == end;
    }

    void ReadValue(const QVariant& value, TFieldType type, size_t row)
    {
        m_null[row] = value.isNull();
        if (value.isNull())
            return;
        if (type == ftDate)
            m_keys[row] = OrderBits(value.toDateTime().toMSecsSinceEpoch());
        else if (type == ftFloat)
            m_keys[row] = OrderBits(value.toDouble());
        else
            m_keys[row] = OrderBits(value.toLongLong());
    }

    void ReadTexts(const TOracleDataSet& dataSet, const TOracleField& field)
    {
        // Rows that hold what was fetched are told apart by the server's bytes, which the
        // dataset keeps while the sort runs; others (changed since) by their own.
        QHash<QByteArrayView, int> indexOfText;
        std::deque<QByteArray> ownTexts;
        QStringList distinct;
        m_textOfRow.assign(m_null.size(), -1);
        for (int row = 0; row < int(m_null.size()); ++row) {
            std::optional<QByteArrayView> text = dataSet.RowFetchedText(row, field);
            if (!text || text->isEmpty()) {
                const QVariant value = dataSet.RowValue(row, field);
                m_null[size_t(row)] = value.isNull();
                if (value.isNull())
                    continue;
                text = ownTexts.emplace_back(value.toString().toUtf8());
            }
            auto at = indexOfText.constFind(*text);
            if (at == indexOfText.cend()) {
                at = indexOfText.insert(*text, int(distinct.size()));
                distinct << QString::fromUtf8(*text);
            }
            // An empty text shows as NULL does, and groups with it.
            m_textOfRow[size_t(row)] = text->isEmpty() ? -1 : *at;
            m_keys[size_t(row)] = quint64(*at);
        }
        QCollator collator;
        collator.setNumericMode(true);
        std::vector<int> collated(size_t(distinct.size()));
        std::iota(collated.begin(), collated.end(), 0);
        std::vector<QCollatorSortKey> keys;
        keys.reserve(collated.size());
        for (const QString& text : std::as_const(distinct))
            keys.push_back(collator.sortKey(text));
        std::stable_sort(collated.begin(), collated.end(), [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
        // Texts that collate alike share a rank, so that their rows keep their order.
        std::vector<quint64> rankOfText(collated.size());
        quint64 rank = 0;
        for (size_t i = 0; i < collated.size(); ++i) {
            if (i > 0 && keys[size_t(collated[i - 1])].compare(keys[size_t(collated[i])]) != 0)
                ++rank;
            rankOfText[size_t(collated[i])] = rank;
        }
        for (size_t row = 0; row < m_null.size(); ++row)
            m_keys[row] = m_null[row] ? 0 : rankOfText[size_t(m_keys[row])];
    }

    void AppendNulls(std::vector<int>& rows) const
    {
        for (size_t row = 0; row < m_null.size(); ++row) {
            if (m_null[row])
                rows.push_back(int(row));
        }
    }

    // A radix sort of the keys beside their rows, sixteen bits at a time from the lowest:
    // it keeps equal keys in row order, and passes over digits that all keys share (the
    // high ones of a narrow range, all but the lowest of text ranks) cost one count.
    void AppendByKey(std::vector<int>& rows, bool ascending) const
    {
        struct TKeyed {
            quint64 key;
            int row;
        };
        std::vector<TKeyed> keyed;
        keyed.reserve(m_keys.size());
        for (size_t row = 0; row < m_keys.size(); ++row) {
            if (!m_null[row])
                keyed.push_back({ascending ? m_keys[row] : ~m_keys[row], int(row)});
        }
        std::vector<TKeyed> sorted(keyed.size());
        std::vector<quint32> start(size_t(1) << 16);
        for (int shift = 0; shift < 64; shift += 16) {
            std::fill(start.begin(), start.end(), 0);
            for (const TKeyed& item : keyed)
                ++start[(item.key >> shift) & 0xFFFF];
            if (std::any_of(start.begin(), start.end(), [&](quint32 count) { return count == keyed.size(); }))
                continue;
            quint32 sum = 0;
            for (quint32& at : start)
                sum += std::exchange(at, sum);
            for (const TKeyed& item : keyed)
                sorted[start[(item.key >> shift) & 0xFFFF]++] = item;
            keyed.swap(sorted);
        }
        for (const TKeyed& item : keyed)
            rows.push_back(item.row);
    }

    std::vector<bool> m_null;
    std::vector<quint64> m_keys;
    // Text fields: the row's text among the distinct ones; -1 for NULL and empty.
    std::vector<int> m_textOfRow;
};

TOracleDataSetModel::TOracleDataSetModel(TOracleDataSet* dataSet, QObject* parent)
    : QAbstractTableModel(parent)
    , m_dataSet(dataSet)
{
    NAX_ASSERT(dataSet);
    connect(dataSet, &TOracleDataSet::aboutToReset, this, [this] { BeginReset(m_keepColumns); });
    connect(dataSet, &TOracleDataSet::reset, this, [this] { EndReset(m_keepColumns); });
    connect(dataSet, &TOracleDataSet::fieldsChanged, this, &TOracleDataSetModel::ResetAll);
    connect(dataSet, &TOracleDataSet::rowAboutToBeInserted, this, &TOracleDataSetModel::RowAboutToBeInserted);
    connect(dataSet, &TOracleDataSet::rowInserted, this, &TOracleDataSetModel::RowInserted);
    connect(dataSet, &TOracleDataSet::rowAboutToBeRemoved, this, &TOracleDataSetModel::RowAboutToBeRemoved);
    connect(dataSet, &TOracleDataSet::rowRemoved, this, &TOracleDataSetModel::RowRemoved);
    connect(dataSet, &TOracleDataSet::rowChanged, this, &TOracleDataSetModel::RowChanged);
    connect(dataSet, &TOracleDataSet::stateChanged, this, &TOracleDataSetModel::StateChanged);
    connect(dataSet, &TOracleDataSet::firstRowsChanged, this, &TOracleDataSetModel::FirstRowsChanged);
    // The fields go with the dataset.
    connect(dataSet, &QObject::destroyed, this, &TOracleDataSetModel::ResetAll);
    RebuildColumns();
}

TOracleDataSetModel::~TOracleDataSetModel() = default;

TOracleDataSetModel::TSortColumn& TOracleDataSetModel::SortColumn(const TOracleField& field)
{
    // Kept while the rows stay as they are: every change of a row, its insertion or removal
    // and a reset forget them.
    for (const TKeptSortColumn& kept : m_sortColumns) {
        if (kept.field == &field && kept.column->RowCount() == m_dataSet->RowCount())
            return *kept.column;
    }
    std::erase_if(m_sortColumns, [&](const TKeptSortColumn& kept) { return kept.field == &field; });
    m_sortColumns.push_back({&field, std::make_unique<TSortColumn>(*m_dataSet, field)});
    return *m_sortColumns.back().column;
}

const std::vector<int>* TOracleDataSetModel::SortedTexts(const TOracleField& field) const
{
    for (const TKeptSortColumn& kept : m_sortColumns) {
        if (kept.field == &field && m_dataSet && kept.column->RowCount() == m_dataSet->RowCount())
            return kept.column->TextOfRow().empty() ? nullptr : &kept.column->TextOfRow();
    }
    return nullptr;
}

int TOracleDataSetModel::ColumnOf(const QString& fieldName) const
{
    for (size_t column = 0; column < m_columns.size(); ++column) {
        if (m_columns[column]->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(column);
    }
    return -1;
}

int TOracleDataSetModel::RowOf(int dataSetRow) const
{
    if (dataSetRow < 0 || dataSetRow >= m_rowCount)
        return -1;
    return m_rowOf.empty() ? dataSetRow : m_rowOf[size_t(dataSetRow)];
}

void TOracleDataSetModel::SetFieldHooks(const QString& fieldName, const TOracleFieldHooks& hooks)
{
    m_hooks.insert(fieldName.toUpper(), hooks);
}

TOracleFieldHooks* TOracleDataSetModel::FieldHooks(int column)
{
    const TOracleField* field = Field(column);
    if (!field)
        return nullptr;
    const auto found = m_hooks.find(field->FieldName());
    return found == m_hooks.end() ? nullptr : &found.value();
}

void TOracleDataSetModel::ButtonClick(const QModelIndex& index)
{
    TOracleFieldHooks* hooks = FieldHooks(index.column());
    if (!hooks || !m_dataSet)
        return;
    OracleRunUserAction([&] {
        m_dataSet->MoveToRow(DataSetRow(index.row()));
        if (TOracleField* field = Field(index.column()))
            hooks->ButtonClick(*field);
    });
}

void TOracleDataSetModel::CellExit(int column)
{
    TOracleFieldHooks* hooks = FieldHooks(column);
    TOracleField* field = Field(column);
    if (hooks && field)
        OracleRunUserAction([&] { hooks->Exit(*field); });
}

namespace {

QList<std::pair<QString, QString>> Labels(const std::vector<TOracleField*>& fields)
{
    QList<std::pair<QString, QString>> labels;
    labels.reserve(qsizetype(fields.size()));
    for (const TOracleField* field : fields)
        labels.append({field->FieldName(), field->DisplayLabel()});
    return labels;
}

} // namespace

void TOracleDataSetModel::BeginReset(bool keepColumns)
{
    if (m_resetting)
        return;
    m_resetting = true;
    m_resetTold = !keepColumns;
    if (keepColumns) {
        // Only the rows go now; the columns stay with the views until the dataset tells
        // what it holds.
        m_heldColumns = Labels(m_columns);
        if (m_rowCount > 0) {
            beginRemoveRows({}, 0, m_rowCount - 1);
            m_rowCount = 0;
            endRemoveRows();
        }
    } else
        beginResetModel();
    // The dataset frees its fields during the reset, and a handler or a question answered
    // meanwhile may run the event loop: until the reset ends the model has no cells, so
    // nothing asked in between reaches a freed field.
    m_columns.clear();
    m_sortColumns.clear();
    m_order.clear();
    m_rowOf.clear();
    m_pendingRow = -1;
    m_rowCount = 0;
    m_firstRows.reset();
}

void TOracleDataSetModel::EndReset(bool keepColumns)
{
    if (!m_resetting)
        return;
    if (!m_resetTold) {
        if (keepColumns && Labels(VisibleFields()) == m_heldColumns) {
            RebuildColumns();
            const int rows = std::exchange(m_rowCount, 0);
            m_resetting = false;
            m_heldColumns.clear();
            if (rows > 0) {
                beginInsertRows({}, 0, rows - 1);
                m_rowCount = rows;
                endInsertRows();
            }
            return;
        }
        beginResetModel();
    }
    RebuildColumns();
    m_resetting = false;
    m_heldColumns.clear();
    endResetModel();
}

void TOracleDataSetModel::ResetAll()
{
    // A field shown, hidden or captioned anew, or the dataset gone: the views take the
    // columns again.
    BeginReset(false);
    EndReset(false);
}

std::vector<TOracleField*> TOracleDataSetModel::VisibleFields() const
{
    std::vector<TOracleField*> fields;
    for (int index = 0; m_dataSet && index < m_dataSet->FieldCount(); ++index) {
        TOracleField* field = m_dataSet->Fields(index);
        if (m_dataSet->FieldVisible(*field))
            fields.push_back(field);
    }
    return fields;
}

void TOracleDataSetModel::RebuildColumns()
{
    m_rowCount = m_dataSet ? m_dataSet->RowCount() : 0;
    m_readOnly = !m_dataSet || m_dataSet->ReadOnly();
    if (!m_dataSet)
        return;
    m_columns = VisibleFields();
    if (m_firstRows) {
        // None of them is a dataset row: the dataset's rows are still those it held.
        m_rowCount = m_firstRows->rowCount();
        m_order.assign(size_t(m_rowCount), -1);
        m_rowOf.assign(size_t(m_rowCount), -1);
        return;
    }
    // A sort outlasts a refresh of the same select.
    m_order = SortedRows();
    RebuildRowOf();
}

void TOracleDataSetModel::RebuildRowOf()
{
    m_rowOf.assign(m_order.size(), 0);
    for (size_t row = 0; row < m_order.size(); ++row)
        m_rowOf[size_t(m_order[row])] = int(row);
}

int TOracleDataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int TOracleDataSetModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_resetting ? int(m_heldColumns.size()) : int(m_columns.size());
}

QModelIndex TOracleDataSetModel::index(int row, int column, const QModelIndex& parent) const
{
    const bool inside = row >= 0 && column >= 0 && row < rowCount(parent) && column < columnCount(parent);
    return inside ? createIndex(row, column) : QModelIndex();
}

QVariant TOracleDataSetModel::data(const QModelIndex& index, int role) const
{
    if (m_firstRows)
        return m_firstRows->data(m_firstRows->index(index.row(), index.column()), role);
    // Field and DataSetRow check the index's column and row; a grid asks for every cell, so
    // the model's own full check of the index is spared.
    const TOracleField* field = Field(index.column());
    const int row = DataSetRow(index.row());
    if (!field || row < 0 || !m_dataSet || index.model() != this)
        return {};
    const TFieldType type = field->DataType();
    switch (role) {
    case Qt::DisplayRole:
        if (type == ftBoolean)
            return {};
        if (type == ftDate)
            return OracleDateCellForView(*m_dataSet, row, *field);
        if (type == ftFloat)
            return TextVariant(OracleDecimalForView(m_dataSet->RowText(row, *field)));
        return TextVariant(m_dataSet->RowText(row, *field));
    case Qt::EditRole:
        // Numbers are edited as text: the editors Qt offers for numbers would cut digits
        // and refuse the decimal comma that the field accepts. The text is the one the cell
        // shows, so the editor opens on the user's decimal sign.
        if (type == ftDate)
            return OracleDateForView(m_dataSet->RowValue(row, *field));
        if (type == ftFloat)
            return TextVariant(OracleDecimalForView(m_dataSet->RowText(row, *field)));
        if (type == ftBoolean)
            return m_dataSet->RowValue(row, *field);
        return TextVariant(m_dataSet->RowText(row, *field));
    case Qt::CheckStateRole:
        if (type != ftBoolean)
            return {};
        return m_dataSet->RowValue(row, *field).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return IsNumeric(type) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::BackgroundRole:
        return CellReadOnly(index.row(), *field) ? QVariant(QGuiApplication::palette().button()) : QVariant();
    default:
        return {};
    }
}

QVariant TOracleDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole && !m_resetting) {
        const TOracleField* field = Field(section);
        const auto tip = field ? m_toolTips.constFind(field->FieldName().toUpper()) : m_toolTips.cend();
        return tip != m_toolTips.cend() ? QVariant(*tip) : QVariant();
    }
    if (orientation == Qt::Vertical || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (m_resetting) {
        if (section < 0 || section >= m_heldColumns.size())
            return {};
        const auto& [name, label] = m_heldColumns[section];
        return m_captions.value(name, label);
    }
    const TOracleField* field = Field(section);
    if (!field)
        return {};
    return m_captions.value(field->FieldName(), field->DisplayLabel());
}

bool TOracleDataSetModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    const TOracleField* field = Field(section);
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) || !field)
        return false;
    // A caption set again as it was, as a view does after every reset, costs the header
    // no new layout.
    const auto kept = m_captions.constFind(field->FieldName());
    if (kept != m_captions.cend() && *kept == value.toString())
        return true;
    m_captions.insert(field->FieldName(), value.toString());
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

void TOracleDataSetModel::SetFieldToolTip(const QString& fieldName, const QString& toolTip)
{
    m_toolTips.insert(fieldName.toUpper(), toolTip);
    if (const int column = ColumnOf(fieldName); column >= 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void TOracleDataSetModel::SetFieldReadOnly(const QString& fieldName, bool readOnly)
{
    const QString name = fieldName.toUpper();
    if (readOnly == m_readOnlyFields.contains(name))
        return;
    if (readOnly)
        m_readOnlyFields.insert(name);
    else
        m_readOnlyFields.remove(name);
    const int column = ColumnOf(name);
    if (column >= 0 && m_rowCount > 0)
        Q_EMIT dataChanged(index(0, column), index(m_rowCount - 1, column));
}

void TOracleDataSetModel::SetFieldInsertOnly(const QString& fieldName)
{
    m_insertOnlyFields.insert(fieldName.toUpper());
}

bool TOracleDataSetModel::CellReadOnly(int row, const TOracleField& field) const
{
    if (m_readOnlyFields.contains(field.FieldName()))
        return true;
    return m_insertOnlyFields.contains(field.FieldName())
        && !(m_dataSet && m_dataSet->State() == dsInsert && DataSetRow(row) == m_dataSet->CurrentRow());
}

Qt::ItemFlags TOracleDataSetModel::flags(const QModelIndex& index) const
{
    const TOracleField* field = Field(index.column());
    if (!field || !checkIndex(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (!m_readOnly && !CellReadOnly(index.row(), *field))
        flags |= field->DataType() == ftBoolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return flags;
}

bool TOracleDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const TOracleField* field = Field(index.column());
    QVariant typed;
    if (role == Qt::CheckStateRole && field && field->DataType() == ftBoolean)
        typed = value.toInt() == Qt::Checked;
    else if (role == Qt::EditRole)
        typed = value;
    else
        return false;
    bool written = false;
    OracleRunUserAction([&] { written = Write(index, typed); });
    return written;
}

bool TOracleDataSetModel::Write(const QModelIndex& index, const QVariant& value)
{
    TOracleField* field = Field(index.column());
    const int row = DataSetRow(index.row());
    if (!field || row < 0 || !m_dataSet || m_readOnly || CellReadOnly(index.row(), *field))
        return false;
    m_dataSet->MoveToRow(row);
    TOracleFieldHooks none;
    TOracleFieldHooks* hooks = FieldHooks(index.column());
    (hooks ? *hooks : none).Write(*field, value);
    return true;
}

std::vector<int> TOracleDataSetModel::SortedRows()
{
    if (!m_dataSet)
        return {};
    std::vector<std::pair<const TSortColumn*, bool>> columns; // and ascending
    for (const TOracleSortKey& key : m_sortKeys) {
        const int column = ColumnOf(key.fieldName);
        if (column >= 0)
            columns.emplace_back(&SortColumn(*m_columns[size_t(column)]), key.order == Qt::AscendingOrder);
    }
    if (columns.empty())
        return {};
    if (columns.size() == 1)
        return columns.front().first->SortedRows(columns.front().second);
    std::vector<int> rows(static_cast<size_t>(m_dataSet->RowCount()));
    std::iota(rows.begin(), rows.end(), 0);
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        for (const auto& [column, ascending] : columns) {
            if (const int compared = column->Compare(a, b, ascending))
                return compared < 0;
        }
        return false;
    });
    return rows;
}

void TOracleDataSetModel::sort(int column, Qt::SortOrder order)
{
    if (const TOracleField* field = Field(column))
        SortBy({{field->FieldName(), order}});
}

void TOracleDataSetModel::SortBy(const QList<TOracleSortKey>& keys)
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> dataSetRows;
    dataSetRows.reserve(size_t(before.size()));
    for (const QModelIndex& index : before)
        dataSetRows.push_back(DataSetRow(index.row()));
    m_sortKeys = keys;
    m_order = SortedRows();
    RebuildRowOf();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after << index(RowOf(dataSetRows[size_t(i)]), before[i].column());
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TOracleDataSetModel::RowAboutToBeInserted(int dataSetRow)
{
    // The new row is shown where the row it comes before is shown, or last.
    m_pendingRow = dataSetRow < m_rowCount ? RowOf(dataSetRow) : m_rowCount;
    beginInsertRows({}, m_pendingRow, m_pendingRow);
}

void TOracleDataSetModel::RowInserted(int dataSetRow)
{
    m_sortColumns.clear();
    if (!m_order.empty()) {
        for (int& row : m_order) {
            if (row >= dataSetRow)
                ++row;
        }
        m_order.insert(m_order.begin() + m_pendingRow, dataSetRow);
        RebuildRowOf();
    }
    ++m_rowCount;
    m_pendingRow = -1;
    endInsertRows();
}

void TOracleDataSetModel::RowAboutToBeRemoved(int dataSetRow)
{
    const int row = RowOf(dataSetRow);
    beginRemoveRows({}, row, row);
}

void TOracleDataSetModel::RowRemoved(int dataSetRow)
{
    m_sortColumns.clear();
    if (!m_order.empty()) {
        m_order.erase(m_order.begin() + RowOf(dataSetRow));
        for (int& row : m_order) {
            if (row > dataSetRow)
                --row;
        }
        RebuildRowOf();
    }
    --m_rowCount;
    endRemoveRows();
}

void TOracleDataSetModel::RowChanged(int dataSetRow)
{
    m_sortColumns.clear();
    const int row = RowOf(dataSetRow);
    if (row >= 0 && !m_columns.empty())
        Q_EMIT dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

void TOracleDataSetModel::StateChanged()
{
    const bool readOnly = !m_dataSet || m_dataSet->ReadOnly();
    if (readOnly == m_readOnly)
        return;
    // Flags changed for every cell; views read flags when they need them, so only the
    // painted cells are asked again.
    m_readOnly = readOnly;
    if (m_rowCount > 0 && !m_columns.empty())
        Q_EMIT dataChanged(index(0, 0), index(m_rowCount - 1, int(m_columns.size()) - 1));
}

void TOracleDataSetModel::FirstRowsChanged()
{
    TOracleDataSet* firstRows = m_dataSet ? m_dataSet->FirstRows() : nullptr;
    // Sorted or grouped rows are shown in their order only once all have come.
    if (m_resetting || (firstRows ? !m_sortKeys.isEmpty() : !m_firstRows))
        return;
    BeginReset(m_keepColumns);
    if (firstRows) {
        // Read as this model reads, with the same fields shown and read-only.
        m_firstRows = std::make_unique<TOracleDataSetModel>(firstRows);
        m_firstRows->m_readOnlyFields = m_readOnlyFields;
        m_firstRows->m_insertOnlyFields = m_insertOnlyFields;
    }
    EndReset(m_keepColumns);
}
