/*
 * Holds one query result as the server sent it, in text form, and converts values only when they
 * are read. Describe resets the set and records upper-cased column names and type oids. After
 * that, each AddRow call appends one row's cells, copying their bytes into a single shared buffer.
 * Cells are stored row by row, each as an offset and length into that buffer. Value uses
 * OracleValueFromText, which OUT variables also use, to turn the text into a QVariant according to
 * the column's type oid.
 */
#include "OracleRowSet.h"

#include <QDateTime>
#include <libpq-fe.h>

namespace {

// Built-in type oids (pg_type.dat); they never change.
enum : unsigned {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kInt4Array = 1007,
    kInt8Array = 1016,
    kDate = 1082,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700,
};

// Replaces the space between date and time with 'T', so "YYYY-MM-DD hh:mm:ss" parses as ISO.
QDateTime TimestampFromText(QByteArray text)
{
    if (text.size() > 10 && text[10] == ' ')
        text[10] = 'T';
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
}

QVariant IntegerArrayFromText(const QByteArray& text)
{
    QVariantList values;
    // Drops the enclosing braces. "{}" gives an empty list, and "{1,NULL,3}" gives 1, an invalid
    // QVariant and 3.
    const QByteArray inner = text.mid(1, text.size() - 2);
    if (inner.isEmpty())
        return values;
    for (const QByteArray& element : inner.split(','))
        values << (element == "NULL" ? QVariant() : QVariant(element.toLongLong()));
    return values;
}

} // namespace

QVariant OracleValueFromText(unsigned type, const QByteArray& text)
{
    switch (type) {
    case kBool:
        // Only "t" is true. Any other text, including empty, is false.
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
        // Text such as "42" becomes qlonglong. Text such as "1.5", or an integer beyond
        // qlonglong's range, fails toLongLong and falls back to double.
        return integral ? QVariant(value) : QVariant(text.toDouble());
    }
    case kDate:
        // A date becomes a QDateTime at midnight.
        return QDateTime(QDate::fromString(QString::fromLatin1(text), Qt::ISODate), QTime(0, 0));
    case kTimestamp:
    case kTimestampTz:
        return TimestampFromText(text);
    case kBytea:
        // Skips the two-character "\x" prefix of the hex output format before decoding.
        return QByteArray::fromHex(text.mid(2));
    case kInt4Array:
    case kInt8Array:
        return IntegerArrayFromText(text);
    default:
        return QString::fromUtf8(text);
    }
}

void TOracleRowSet::Clear()
{
    m_names.clear();
    m_types.clear();
    m_columns = 0;
    // Swapping with empty vectors releases their capacity, which clear() would keep.
    std::vector<TCell>().swap(m_cells);
    std::vector<char>().swap(m_data);
}

void TOracleRowSet::Describe(const PGresult* description)
{
    // Any earlier rows are dropped, since the cell layout depends on the column count.
    Clear();
    m_columns = PQnfields(description);
    for (int column = 0; column < int(m_columns); ++column) {
        m_names << QString::fromUtf8(PQfname(description, column)).toUpper();
        m_types.push_back(PQftype(description, column));
    }
}

void TOracleRowSet::AddRow(const PGresult* row)
{
    for (int column = 0; column < int(m_columns); ++column) {
        // Reads row 0 only: each result passed here holds one row.
        if (PQgetisnull(row, 0, column)) {
            m_cells.push_back({});
            continue;
        }
        const int length = PQgetlength(row, 0, column);
        // Start is the buffer size before the insert, which is where this value's bytes begin.
        m_cells.push_back({qsizetype(m_data.size()), length});
        const char* value = PQgetvalue(row, 0, column);
        m_data.insert(m_data.end(), value, value + length);
    }
}

int TOracleRowSet::ColumnIndex(const QString& name) const
{
    for (int column = 0; column < m_names.size(); ++column) {
        // When names repeat, the first match wins.
        if (m_names[column].compare(name, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

const TOracleRowSet::TCell& TOracleRowSet::Cell(int row, int column) const
{
    NAX_ASSERT(row >= 0 && row < RowCount() && column >= 0 && column < ColumnCount());
    // The index is row-major: with 3 columns, row 2, column 1 is cell 7.
    return m_cells[size_t(row) * m_columns + size_t(column)];
}

QByteArray TOracleRowSet::Text(int row, int column) const
{
    const TCell& cell = Cell(row, column);
    // A NULL cell gives a null QByteArray, so the caller cannot tell NULL from empty text here.
    // Use IsNull or TextOrNull for that.
    return cell.length < 0 ? QByteArray() : QByteArray(m_data.data() + cell.start, cell.length);
}

TPgValue TOracleRowSet::TextOrNull(int row, int column) const
{
    return IsNull(row, column) ? TPgValue() : TPgValue(Text(row, column));
}

QVariant TOracleRowSet::Value(int row, int column) const
{
    if (IsNull(row, column))
        return {};
    // IsNull has already run Cell's range check, so indexing m_types here stays within the
    // described columns.
    return OracleValueFromText(m_types[column], Text(row, column));
}
