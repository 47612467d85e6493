#include "OracleRowSet.h"

#include "OraclePgTypeOids.h"

#include <QDateTime>
#include <algorithm>
#include <cstring>
#include <limits>
#include <libpq-fe.h>

namespace {

using namespace OraclePgType;

QDateTime TimestampFromText(QByteArrayView view)
{
    QByteArray text = view.toByteArray();
    if (text.size() > 10 && text[10] == ' ')
        text[10] = 'T';
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
}

QVariant IntegerArrayFromText(QByteArrayView text)
{
    QVariantList values;
    const QByteArray inner = text.sliced(1, text.size() - 2).toByteArray();
    if (inner.isEmpty())
        return values;
    for (const QByteArray& element : inner.split(','))
        values << (element == "NULL" ? QVariant() : QVariant(element.toLongLong()));
    return values;
}

// Most values (and the ends of a row of a few columns) are a few bytes: copied in fixed-size
// pieces, which the compiler does inline, they cost less than a call of memcpy each.
inline void CopyValue(char* to, const char* from, qsizetype length)
{
    const auto copyEnds = [&](auto piece) {
        constexpr size_t size = sizeof(piece);
        std::memcpy(&piece, from, size);
        std::memcpy(to, &piece, size);
        std::memcpy(&piece, from + length - qsizetype(size), size);
        std::memcpy(to + length - qsizetype(size), &piece, size);
    };
    if (length > 16)
        std::memcpy(to, from, size_t(length));
    else if (length >= 8)
        copyEnds(quint64());
    else if (length >= 4)
        copyEnds(quint32());
    else if (length > 0) {
        to[0] = from[0];
        to[length / 2] = from[length / 2];
        to[length - 1] = from[length - 1];
    }
}

} // namespace

QVariant OracleValueFromText(unsigned type, QByteArrayView text)
{
    switch (type) {
    case kBool:
        return text == "t";
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return text.toLongLong();
    case kFloat4:
    case kFloat8:
        return text.toDouble();
    case kNumeric: {
        bool integral = false;
        const qlonglong value = text.toLongLong(&integral);
        return integral ? QVariant(value) : QVariant(text.toDouble());
    }
    case kDate:
        return QDateTime(QDate::fromString(QString::fromLatin1(text.toByteArray()), Qt::ISODate), QTime(0, 0));
    case kTimestamp:
    case kTimestampTz:
        return TimestampFromText(text);
    case kBytea:
        return QByteArray::fromHex(text.sliced(2).toByteArray());
    case kInt4Array:
    case kInt8Array:
        return IntegerArrayFromText(text);
    default:
        return OracleString(text);
    }
}

void TOracleRowSet::Clear()
{
    Reset();
    m_rows = {};
    m_blocks = std::vector<TBlock>();
}

void TOracleRowSet::Reset()
{
    if (m_columns)
        m_lastResultLarge = m_rows.size() > kLargeResult;
    // The names are mostly shared with the last description's, and clearing a shared list
    // would allocate an empty copy of it.
    m_names = QStringList();
    m_types.clear();
    m_origins.clear();
    m_columns = 0;
    m_rows.clear();
    m_block = 0;
    m_used = 0;
}

void TOracleRowSet::Describe(const PGresult* description)
{
    Reset();
    m_columns = PQnfields(description);
    m_rowEnds.resize(m_columns);
    m_rowValues.resize(m_columns);
    // A statement run again (a package call in a loop) has the same columns: their names
    // are taken from the last description rather than converted again.
    bool sameNames = m_describedNames.size() == qsizetype(m_columns);
    for (int column = 0; sameNames && column < int(m_columns); ++column)
        sameNames = m_describedNames[column] == PQfname(description, column);
    if (!sameNames) {
        m_describedNames.clear();
        m_describedColumns.clear();
        for (int column = 0; column < int(m_columns); ++column) {
            m_describedNames << QByteArray(PQfname(description, column));
            m_describedColumns << QString::fromUtf8(m_describedNames.back()).toUpper();
        }
    }
    m_names = m_describedColumns;
    for (int column = 0; column < int(m_columns); ++column) {
        m_types.push_back(PQftype(description, column));
        m_origins.push_back({PQftable(description, column), PQftablecol(description, column), PQfmod(description, column)});
    }
}

char* TOracleRowSet::AllocateInNextBlock(qsizetype size)
{
    constexpr qsizetype kFirstBlock = 4096;
    constexpr qsizetype kLargestBlock = 1 << 20;
    while (m_block < m_blocks.size() && m_used + size > m_blocks[m_block].size) {
        ++m_block;
        m_used = 0;
    }
    if (m_block >= m_blocks.size()) {
        const qsizetype grown = m_blocks.empty() ? kFirstBlock : std::min(m_blocks.back().size * 2, kLargestBlock);
        const qsizetype blockSize = std::max(grown, size);
        m_blocks.push_back({std::make_unique_for_overwrite<char[]>(size_t(blockSize)), blockSize});
        m_block = m_blocks.size() - 1;
        m_used = 0;
    }
    char* at = m_blocks[m_block].memory.get() + m_used;
    m_used += size;
    return at;
}

Q_ALWAYS_INLINE void TOracleRowSet::CopyRow(const PGresult* rows, int row)
{
    // The ends first, so that the row's size is known before its memory is taken; where
    // each value is, is taken with its length.
    TEnd* const ends = m_rowEnds.data();
    const char** const values = m_rowValues.data();
    qint64 end = 0;
    for (size_t column = 0; column < m_columns; ++column) {
        const int length = PQgetlength(rows, row, int(column));
        // Only an empty value can be NULL.
        if (length == 0 && PQgetisnull(rows, row, int(column))) {
            ends[column] = TEnd(-end - 1);
            continue;
        }
        values[column] = PQgetvalue(rows, row, int(column));
        end += length;
        ends[column] = TEnd(end);
    }
    // Checked once for the row: the ends are only read once it has passed.
    NAX_ASSERT(end <= std::numeric_limits<TEnd>::max());
    const size_t header = m_columns * sizeof(TEnd);
    char* start = Allocate(qsizetype(header) + end);
    // A large result's rows outgrow the cache, so the memory they go to has mostly left it
    // since the last result; asking for it a few rows ahead keeps the copy from waiting for
    // every line it writes. Past a block's end the request is harmless.
    __builtin_prefetch(start + 2048, 1, 3);
    CopyValue(start, reinterpret_cast<const char*>(ends), qsizetype(header));
    char* data = start + header;
    TEnd previous = 0;
    for (size_t column = 0; column < m_columns; ++column) {
        if (ends[column] < 0)
            continue;
        CopyValue(data + previous, values[column], ends[column] - previous);
        previous = ends[column];
    }
    m_rows.push_back(start);
}

void TOracleRowSet::AddRow(const PGresult* rows, int row)
{
    CopyRow(rows, row);
}

void TOracleRowSet::AddRows(const PGresult* rows)
{
    for (int row = 0, count = PQntuples(rows); row < count; ++row)
        CopyRow(rows, row);
}

int TOracleRowSet::ColumnIndex(const QString& name) const
{
    for (int column = 0; column < m_names.size(); ++column) {
        if (m_names[column].compare(name, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

TPgValue TOracleRowSet::TextOrNull(int row, int column) const
{
    return IsNull(row, column) ? TPgValue() : TPgValue(Text(row, column));
}

QVariant TOracleRowSet::Value(int row, int column) const
{
    if (IsNull(row, column))
        return {};
    return OracleValueFromText(m_types[column], TextView(row, column));
}
