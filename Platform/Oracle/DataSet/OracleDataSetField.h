#pragma once

#include "OracleVariables.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class TOracleDataSet;

// The field types of the pack's datasets, as the client's type-name mapping names them.
enum TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftFloat,
    ftBoolean,
    ftDate,
    ftMemo,
    ftFmtMemo,
    ftFixedChar,
    ftWideString,
    ftOraClob,
    ftOraBlob,
    ftBlob,
};

// The field type of a result column of the given PostgreSQL type. A text column of a table
// is a CLOB, as the schema stores CLOBs; a text expression is a plain string, as Oracle
// reports VARCHAR2 for string expressions.
TFieldType OracleFieldType(unsigned pgType, bool tableColumn);
// Values of the type are shown as the server wrote them (the dataset's RowText is the
// fetched text as it stands); dates, and numbers that the server does not write as the
// client shows them, are formatted by the client. Inline: a grid asks this of every value
// it shows.
inline bool OracleShownAsFetched(TFieldType type)
{
    switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
    case ftSmallint:
    case ftInteger:
        return true;
    default:
        return false;
    }
}
// The declared length of a string column; 0 for other types and unbounded strings.
int OracleFieldSize(unsigned pgType, int modifier);
// The bind type that carries a value of the field type to the server.
TOracleVariableType OracleVariableTypeFor(TFieldType type);
// A value given to a field as the field stores it, so that values compare equal to what
// the server returns: text for a number field becomes a number, and so on. Text that is
// no value of the type raises an error naming the field.
QVariant OracleFieldValue(TFieldType type, const QString& fieldName, const QVariant& value);

// One visible column of a dataset. It reads and writes the dataset's current record: the
// edit buffer in edit or insert state, the stored row otherwise.
class TOracleField {
public:
    TOracleField(TOracleDataSet& dataSet, int column, QString name, TFieldType type, int size);

    TOracleDataSet* DataSet() const { return &m_dataSet; }
    // Upper case.
    const QString& FieldName() const { return m_name; }
    TFieldType DataType() const { return m_type; }
    int Size() const { return m_size; }
    // The column in the dataset's rows, hidden columns included.
    int Column() const { return m_column; }
    // A required field refuses a post while it is null. Fields are made anew at every open,
    // so whoever sets this sets it again after an open.
    bool Required() const { return m_required; }
    void SetRequired(bool required) { m_required = required; }
    // The caption views show for the field; the field name until one is set.
    const QString& DisplayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void SetDisplayLabel(const QString& label);

    QVariant Value() const;
    void SetValue(const QVariant& value);
    // The value as read from the database, before the changes that are not yet applied.
    QVariant OldValue() const;
    bool IsNull() const { return Value().isNull(); }
    void Clear() { SetValue(QVariant()); }

    // Null reads as an empty text, zero, an invalid date and false.
    QString AsString() const;
    void SetAsString(const QString& value) { SetValue(value); }
    qint64 AsInteger() const { return Value().toLongLong(); }
    void SetAsInteger(qint64 value) { SetValue(value); }
    double AsFloat() const { return Value().toDouble(); }
    void SetAsFloat(double value) { SetValue(value); }
    QDateTime AsDateTime() const { return Value().toDateTime(); }
    void SetAsDateTime(const QDateTime& value) { SetValue(value); }
    bool AsBoolean() const;
    void SetAsBoolean(bool value) { SetValue(value); }

private:
    TOracleDataSet& m_dataSet;
    int m_column;
    QString m_name;
    TFieldType m_type;
    int m_size;
    bool m_required = false;
    QString m_displayLabel;
};
