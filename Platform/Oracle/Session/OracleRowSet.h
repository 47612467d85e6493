#pragma once

#include "OraclePgConnection.h"

#include <QStringList>
#include <QVariant>

// The rows of one result, fetched whole: every value is copied once, as the server's text,
// into one buffer, and converted when it is read.
class TOracleRowSet : public TPgRowSink {
public:
    void Describe(const PGresult* description) override;
    void AddRow(const PGresult* row) override;
    // Forgets the rows; Reset keeps the memory for the next result of the same query.
    void Clear();
    void Reset();

    int ColumnCount() const { return int(m_names.size()); }
    int RowCount() const { return m_rowCount; }
    // Upper case, as Oracle reports unquoted names.
    const QString& ColumnName(int column) const { return m_names.at(column); }
    // -1 when there is no such column; the name is compared without regard to case.
    int ColumnIndex(const QString& name) const;

    unsigned ColumnType(int column) const { return m_types.at(column); }
    // Where a column comes from, as the server describes it: the table's oid and the
    // column's number in it (0 for expressions), and the type modifier (-1 when none).
    unsigned ColumnTable(int column) const { return m_origins.at(column).table; }
    int ColumnTableColumn(int column) const { return m_origins.at(column).tableColumn; }
    int ColumnModifier(int column) const { return m_origins.at(column).modifier; }

    bool IsNull(int row, int column) const { return m_ends[Cell(row, column)] < 0; }
    QByteArray Text(int row, int column) const { return TextView(row, column).toByteArray(); }
    // Valid until the row set changes.
    QByteArrayView TextView(int row, int column) const;
    TPgValue TextOrNull(int row, int column) const;
    // The value as its column type suggests: integers as qlonglong, other numbers as double,
    // dates and timestamps as QDateTime, bytea as QByteArray, integer arrays as a
    // QVariantList, the rest as QString; null as an invalid QVariant.
    QVariant Value(int row, int column) const;

private:
    qsizetype Cell(int row, int column) const;

    QStringList m_names;
    std::vector<unsigned> m_types;
    struct TOrigin {
        unsigned table = 0;
        int tableColumn = 0;
        int modifier = -1;
    };
    std::vector<TOrigin> m_origins;
    size_t m_columns = 0;
    int m_rowCount = 0;
    // Values follow each other in m_data; a cell holds where its value ends, negated and
    // less one for NULL. Both grow by realloc, which moves large blocks without copying.
    QList<qsizetype> m_ends;
    QByteArray m_data;
};

// PostgreSQL text of a given type as a QVariant; shared by fields and OUT variables.
QVariant OracleValueFromText(unsigned type, QByteArrayView text);
