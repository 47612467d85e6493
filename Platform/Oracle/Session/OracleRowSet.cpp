#include "OracleRowSet.h"

#include "OraclePgTypeOids.h"

#include <QDateTime>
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
        return QString::fromUtf8(text);
    }
}

void TOracleRowSet::Clear()
{
    Reset();
    m_ends = {};
    m_data = {};
}

void TOracleRowSet::Reset()
{
    m_names.clear();
    m_types.clear();
    m_origins.clear();
    m_columns = 0;
    m_rowCount = 0;
    m_ends.resize(0);
    m_data.resize(0);
}

void TOracleRowSet::Describe(const PGresult* description)
{
    Reset();
    m_columns = PQnfields(description);
    for (int column = 0; column < int(m_columns); ++column) {
        m_names << QString::fromUtf8(PQfname(description, column)).toUpper();
        m_types.push_back(PQftype(description, column));
        m_origins.push_back({PQftable(description, column), PQftablecol(description, column), PQfmod(description, column)});
    }
}

void TOracleRowSet::AddRow(const PGresult* row)
{
    for (int column = 0; column < int(m_columns); ++column) {
        // Only an empty value can be NULL.
        const int length = PQgetlength(row, 0, column);
        if (length == 0 && PQgetisnull(row, 0, column)) {
            m_ends.append(-m_data.size() - 1);
            continue;
        }
        m_data.append(PQgetvalue(row, 0, column), length);
        m_ends.append(m_data.size());
    }
    ++m_rowCount;
}

int TOracleRowSet::ColumnIndex(const QString& name) const
{
    for (int column = 0; column < m_names.size(); ++column) {
        if (m_names[column].compare(name, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

qsizetype TOracleRowSet::Cell(int row, int column) const
{
    NAX_ASSERT(row >= 0 && row < m_rowCount && column >= 0 && column < int(m_columns));
    return qsizetype(row) * qsizetype(m_columns) + column;
}

QByteArrayView TOracleRowSet::TextView(int row, int column) const
{
    const qsizetype cell = Cell(row, column);
    if (m_ends[cell] < 0)
        return {};
    const qsizetype previous = cell ? m_ends[cell - 1] : 0;
    const qsizetype start = previous < 0 ? -previous - 1 : previous;
    return QByteArrayView(m_data.constData() + start, m_ends[cell] - start);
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
