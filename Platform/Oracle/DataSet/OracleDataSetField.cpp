/*
 * Maps PostgreSQL result column types to the dataset's field types, string sizes and bind types,
 * and converts values given to a field into the form the field stores. OracleFieldValue picks a
 * converter in the anonymous namespace by field type. Each converter trims text, turns empty text
 * into null, and throws through RaiseInvalidValue, naming the caption it was given, when the input
 * is no value of the type. TOracleField holds no value of its own: its reads and writes go to the
 * dataset by column or by field.
 */
#include "OracleDataSetField.h"

#include "OracleDataSet.h"
#include "OraclePgTypeOids.h"

#include <cmath>

namespace {

using namespace OraclePgType;

// The user reads the field by the caption shown for it, and in Norwegian.
[[noreturn]] void RaiseInvalidValue(const QString& caption, const QVariant& value)
{
    throw Exception(QStringLiteral("«%1» er ikke en gyldig verdi for feltet «%2».").arg(value.toString(), caption));
}

QVariant IntegerValue(const QString& caption, const QVariant& value)
{
    bool ok = false;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return {};
        // Text must be a whole integer: "12.5" typed into an integer field fails here and raises
        // rather than being rounded.
        const qlonglong integer = text.toLongLong(&ok);
        if (!ok)
            RaiseInvalidValue(caption, value);
        return integer;
    }
    // Row ids and keys are 64-bit: they must not pass through a double.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int || value.typeId() == QMetaType::UInt)
        return value.toLongLong();
    // Only non-text values get here; llround rounds half away from zero, so 2.5 becomes 3 and -2.5
    // becomes -3.
    const double number = value.toDouble(&ok);
    if (!ok)
        RaiseInvalidValue(caption, value);
    // Oracle rounds a fraction stored into an integer column.
    return qlonglong(std::llround(number));
}

QVariant FloatValue(const QString& caption, const QVariant& value)
{
    bool ok = false;
    if (value.typeId() == QMetaType::QString) {
        // Typed numbers may use the decimal comma.
        const QString text = value.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
        if (text.isEmpty())
            return {};
        const double number = text.toDouble(&ok);
        if (!ok)
            RaiseInvalidValue(caption, value);
        return number;
    }
    // Integer variants stay integers, so a large 64-bit value keeps its exact digits rather than
    // becoming a double.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return value.toLongLong();
    const double number = value.toDouble(&ok);
    if (!ok)
        RaiseInvalidValue(caption, value);
    return number;
}

QVariant BooleanValue(const QString& caption, const QVariant& value)
{
    // A non-text value uses QVariant's own conversion, so a nonzero number reads as true.
    if (value.typeId() != QMetaType::QString)
        return value.toBool();
    const QString text = value.toString().trimmed().toUpper();
    if (text.isEmpty())
        return {};
    // The text is upper-cased first, so " true " matches as TRUE; a word such as "JA" matches
    // neither list and raises.
    if (text == QLatin1String("1") || text == QLatin1String("J") || text == QLatin1String("Y") || text == QLatin1String("T")
        || text == QLatin1String("TRUE"))
        return true;
    if (text == QLatin1String("0") || text == QLatin1String("N") || text == QLatin1String("F") || text == QLatin1String("FALSE"))
        return false;
    RaiseInvalidValue(caption, value);
}

QVariant DateValue(const QString& caption, const QVariant& value)
{
    // A plain date becomes a date-time at the start of that day, the form every ftDate value takes
    // here.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return {};
        // The full ISO date-time with milliseconds is tried first; text with only a date part
        // fails that and is read as the start of its day.
        QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!date.isValid())
            date = QDate::fromString(text, Qt::ISODate).startOfDay();
        if (!date.isValid())
            RaiseInvalidValue(caption, value);
        return date;
    }
    // Any other variant relies on QVariant's conversion; one that gives no valid date-time raises.
    const QDateTime date = value.toDateTime();
    if (!date.isValid())
        RaiseInvalidValue(caption, value);
    return date;
}

} // namespace

TFieldType OracleFieldType(unsigned pgType, bool tableColumn)
{
    switch (pgType) {
    case kBool:
        return ftBoolean;
    case kBytea:
        return ftBlob;
    case kInt2:
        return ftSmallint;
    case kInt4:
    case kInt8:
        return ftInteger;
    // An oid column is read as an integer field: OracleVariableTypeFor binds it as otInteger and
    // OracleFieldValue converts it with IntegerValue.
    case kOid:
        return ftOraBlob;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return ftFloat;
    case kText:
        return tableColumn ? ftOraClob : ftString;
    case kBpChar:
        return ftFixedChar;
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        return ftDate;
    // Every type not listed, varchar included, is a plain string; its length comes from
    // OracleFieldSize.
    default:
        return ftString;
    }
}

int OracleFieldSize(unsigned pgType, int modifier)
{
    // A character type's modifier is its length plus the four bytes of a varlena header.
    return (pgType == kVarChar || pgType == kBpChar) && modifier >= 4 ? modifier - 4 : 0;
}

TOracleVariableType OracleVariableTypeFor(TFieldType type)
{
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftOraBlob:
        return otInteger;
    case ftFloat:
        return otFloat;
    case ftDate:
        return otDate;
    case ftOraClob:
        return otCLOB;
    case ftBlob:
        return otBLOB;
    default:
        return otString;
    }
}

QVariant OracleFieldValue(TFieldType type, const QString& fieldName, const QVariant& value)
{
    // Null stays null for every type, before any conversion can raise.
    if (value.isNull())
        return {};
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftOraBlob:
        return IntegerValue(fieldName, value);
    case ftFloat:
        return FloatValue(fieldName, value);
    case ftBoolean:
        return BooleanValue(fieldName, value);
    case ftDate:
        return DateValue(fieldName, value);
    case ftBlob:
        return value.toByteArray();
    default:
        return value.toString();
    }
}

TOracleField::TOracleField(TOracleDataSet& dataSet, int column, QString name, TFieldType type, int size)
    : m_dataSet(dataSet)
    , m_column(column)
    , m_name(std::move(name))
    , m_type(type)
    , m_size(size)
{
}

void TOracleField::SetDisplayLabel(const QString& label)
{
    // An unchanged label emits nothing, so fieldsChanged fires only on a real change.
    if (label == m_displayLabel)
        return;
    m_displayLabel = label;
    Q_EMIT m_dataSet.fieldsChanged();
}

QVariant TOracleField::Value() const
{
    return m_dataSet.FieldValue(m_column);
}

void TOracleField::SetValue(const QVariant& value)
{
    m_dataSet.SetFieldValue(*this, value);
}

QVariant TOracleField::OldValue() const
{
    return m_dataSet.FieldOldValue(m_column);
}

QString TOracleField::AsString() const
{
    return m_dataSet.FieldText(*this);
}

bool TOracleField::AsBoolean() const
{
    const QVariant value = Value();
    // Null reads as false without parsing; stored text is parsed as BooleanValue parses typed
    // text, so text that is no boolean raises, naming the display label.
    return !value.isNull() && BooleanValue(DisplayLabel(), value).toBool();
}
