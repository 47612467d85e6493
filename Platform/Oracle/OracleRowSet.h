#pragma once

#include "OraclePgConnection.h"

#include <QStringList>
#include <QVariant>
#include <vector>

// The rows of one result, fetched whole: every value is copied once, as the server's text,
// into one buffer, and converted when it is read.
class TOracleRowSet : public TPgRowSink {
public:
    void Describe(const PGresult* description) override;
    void AddRow(const PGresult* row) override;
    void Clear();

    int ColumnCount() const { return int(m_names.size()); }
    int RowCount() const { return m_columns ? int(m_cells.size() / m_columns) : 0; }
    // Upper case, as Oracle reports unquoted names.
    const QString& ColumnName(int column) const { return m_names.at(column); }
    // -1 when there is no such column; the name is compared without regard to case.
    int ColumnIndex(const QString& name) const;

    unsigned ColumnType(int column) const { return m_types.at(column); }

    bool IsNull(int row, int column) const { return Cell(row, column).length < 0; }
    QByteArray Text(int row, int column) const;
    TPgValue TextOrNull(int row, int column) const;
    // The value as its column type suggests: integers as qlonglong, other numbers as double,
    // dates and timestamps as QDateTime, bytea as QByteArray, integer arrays as a
    // QVariantList, the rest as QString; null as an invalid QVariant.
    QVariant Value(int row, int column) const;

private:
    struct TCell {
        qsizetype start = 0;
        int length = -1; // -1: NULL
    };
    const TCell& Cell(int row, int column) const;

    QStringList m_names;
    std::vector<unsigned> m_types;
    size_t m_columns = 0;
    std::vector<TCell> m_cells;
    std::vector<char> m_data;
};

// PostgreSQL text of a given type as a QVariant; shared by fields and OUT variables.
QVariant OracleValueFromText(unsigned type, const QByteArray& text);
