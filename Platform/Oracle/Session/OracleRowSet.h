#pragma once

#include "OraclePgConnection.h"

#include <QByteArrayList>
#include <QStringList>
#include <QVariant>
#include <cstring>
#include <memory>
#include <vector>

// The server's text (UTF-8) as a QString. Most values are plain ASCII (numbers, codes, dates,
// names without accents), which widening converts at a fraction of what decoding UTF-8 costs;
// telling them apart takes a few word-wide ORs. Null stays null, empty stays empty.
inline QString OracleString(QByteArrayView text)
{
    const char* const bytes = text.data();
    const qsizetype size = text.size();
    quint64 bits = 0;
    if (size >= 8) {
        for (qsizetype at = 0; at + 8 <= size; at += 8) {
            quint64 word;
            std::memcpy(&word, bytes + at, 8);
            bits |= word;
        }
        quint64 last;
        std::memcpy(&last, bytes + size - 8, 8);
        bits |= last;
    } else if (size >= 4) {
        quint32 first, last;
        std::memcpy(&first, bytes, 4);
        std::memcpy(&last, bytes + size - 4, 4);
        bits = first | last;
    } else if (size > 0) {
        bits = quint8(bytes[0]) | quint8(bytes[size / 2]) | quint8(bytes[size - 1]);
    }
    return bits & 0x8080808080808080ull ? QString::fromUtf8(text) : QString::fromLatin1(text);
}

// The rows of one result, fetched whole: every value is copied once, as the server's text,
// and converted when it is read.
class TOracleRowSet : public TPgRowSink {
public:
    TOracleRowSet() = default;
    // Moving keeps the rows where they are; a row set is never copied.
    TOracleRowSet(TOracleRowSet&&) noexcept = default;
    TOracleRowSet& operator=(TOracleRowSet&&) noexcept = default;

    void Describe(const PGresult* description) override;
    void AddRow(const PGresult* rows, int row) override;
    void AddRows(const PGresult* rows) override;
    // When the result it holds or the last one was large: a query that is run again mostly
    // returns as many rows.
    bool PrefersChunks() const override { return m_lastResultLarge || (m_columns && m_rows.size() > kLargeResult); }
    // For a new row set that a query's next result goes to (a fetch on a worker thread).
    void PreferChunks() { m_lastResultLarge = true; }
    // Forgets the rows; Reset keeps the memory for the next result of the same query.
    void Clear();
    void Reset();

    int ColumnCount() const { return int(m_names.size()); }
    int RowCount() const { return int(m_rows.size()); }
    // Upper case, as Oracle reports unquoted names.
    const QString& ColumnName(int column) const { return m_names.at(column); }
    // The same for every column; a statement run again shares the list of its last run.
    const QStringList& ColumnNames() const { return m_names; }
    // -1 when there is no such column; the name is compared without regard to case.
    int ColumnIndex(const QString& name) const;

    unsigned ColumnType(int column) const { return m_types.at(column); }
    // Where a column comes from, as the server describes it: the table's oid and the
    // column's number in it (0 for expressions), and the type modifier (-1 when none).
    unsigned ColumnTable(int column) const { return m_origins.at(column).table; }
    int ColumnTableColumn(int column) const { return m_origins.at(column).tableColumn; }
    int ColumnModifier(int column) const { return m_origins.at(column).modifier; }

    bool IsNull(int row, int column) const { return Ends(row, column)[column] < 0; }
    QByteArray Text(int row, int column) const { return TextView(row, column).toByteArray(); }
    // The text as a QString (null for NULL).
    QString String(int row, int column) const { return OracleString(TextView(row, column)); }
    // Valid until the row set changes. Inline, as reading a large result calls it for every
    // value.
    QByteArrayView TextView(int row, int column) const
    {
        const TEnd* ends = Ends(row, column);
        if (ends[column] < 0)
            return {};
        const TEnd previous = column ? ends[column - 1] : 0;
        const TEnd start = previous < 0 ? -previous - 1 : previous;
        const char* values = reinterpret_cast<const char*>(ends + m_columns);
        return QByteArrayView(values + start, ends[column] - start);
    }
    TPgValue TextOrNull(int row, int column) const;
    // The value as its column type suggests: integers as qlonglong, other numbers as double,
    // dates and timestamps as QDateTime, bytea as QByteArray, integer arrays as a
    // QVariantList, the rest as QString; null as an invalid QVariant.
    QVariant Value(int row, int column) const;

private:
    // A result of more rows than this pays back a cursor and its fetches.
    static constexpr size_t kLargeResult = 2000;
    // A row is one piece of memory: where each value ends (counted from the end of this
    // list; negated and less one for NULL), then the values one after the other.
    using TEnd = qint32;
    const TEnd* Ends(int row, int column) const
    {
        NAX_ASSERT(size_t(row) < m_rows.size() && size_t(column) < m_columns);
        return reinterpret_cast<const TEnd*>(m_rows[size_t(row)]);
    }
    // Room for a row in the blocks. A full block is never grown but followed by a new one,
    // so that no row moves, and growing costs neither a copy nor more than one block of
    // slack; Reset fills the same blocks again. Inline while the block has room, as every
    // row of a large result takes it.
    char* Allocate(qsizetype size)
    {
        size = (size + qsizetype(alignof(TEnd)) - 1) & ~(qsizetype(alignof(TEnd)) - 1);
        if (m_block >= m_blocks.size() || m_used + size > m_blocks[m_block].size)
            return AllocateInNextBlock(size);
        char* at = m_blocks[m_block].memory.get() + m_used;
        m_used += size;
        return at;
    }
    char* AllocateInNextBlock(qsizetype size);
    // Copies the row into the blocks.
    void CopyRow(const PGresult* rows, int row);

    QStringList m_names;
    // The names of the last description as the server sent them, and as m_names holds them.
    QByteArrayList m_describedNames;
    QStringList m_describedColumns;
    std::vector<unsigned> m_types;
    struct TOrigin {
        unsigned table = 0;
        int tableColumn = 0;
        int modifier = -1;
    };
    std::vector<TOrigin> m_origins;
    size_t m_columns = 0;
    std::vector<TEnd> m_rowEnds; // of the row being added
    std::vector<const char*> m_rowValues; // and where its values are in the result
    std::vector<const char*> m_rows;
    struct TBlock {
        std::unique_ptr<char[]> memory;
        qsizetype size = 0;
    };
    std::vector<TBlock> m_blocks;
    size_t m_block = 0;   // the block being filled
    qsizetype m_used = 0; // its bytes in use
    bool m_lastResultLarge = false;
};

// PostgreSQL text of a given type as a QVariant; shared by fields and OUT variables.
QVariant OracleValueFromText(unsigned type, QByteArrayView text);
