#pragma once

#include "OracleRowSet.h"
#include "OracleTransaction.h"

#include <memory>
#include <optional>
#include <vector>

enum class TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

// The records of a dataset: the rows as fetched, kept in the row set's compact form, and
// beside them only the records that changed, with the values they had when read. A record
// is addressed by its place among all records (deleted ones kept for applying them); the
// visible records, those not deleted, are counted apart. Fetching 100 000 rows must cost
// little more than the fetch, so until the first change the records are the fetched rows
// themselves and nothing is kept for them, and after it an unchanged record is two integers.
class TOracleRecordStore {
public:
    // Where the rows of a select are fetched; Reset makes them the records.
    TOracleRowSet& Rows() { return m_rows; }
    const TOracleRowSet& Rows() const { return m_rows; }
    void Reset();
    // Forgets the rows but keeps their memory: a dataset that is closed is mostly opened
    // again, and new memory would cost the next fetch fresh pages from the system.
    void Clear();

    int ColumnCount() const { return m_rows.ColumnCount(); }
    // Visible records.
    int Count() const { return m_asFetched ? m_rows.RowCount() : int(m_records.size()) - m_deletedCount; }
    // The record at a visible position, and back.
    int RecordAt(int visible) const
    {
        NAX_ASSERT(visible >= 0 && visible < Count());
        return m_deletedCount ? m_visible[size_t(visible)] : visible;
    }
    int VisibleIndex(int record) const;

    QVariant Value(int record, int column) const;
    QVariant OldValue(int record, int column) const;
    std::vector<QVariant> Values(int record) const;
    // The server's text of a value of a record that holds what was fetched (empty for
    // NULL), so that reading text costs no conversion; nothing for a changed record.
    // Inline, as a grid or a walk over all records reads every value through it.
    std::optional<QByteArrayView> FetchedText(int record, int column) const
    {
        if (Change(record))
            return std::nullopt;
        return m_rows.TextView(FetchedRow(record), column);
    }
    TUpdateStatus Status(int record) const;
    // A number that names the record as long as it exists.
    qint64 Serial(int record) const;
    int FindSerial(qint64 serial) const;

    // New values of a record. With keepOld the change stays pending (cached updates) and
    // the record remembers the values it had when read; without, the values become what
    // the record holds in the database.
    void Modify(int record, std::vector<QVariant> values, bool keepOld);
    // Where the transaction stood when the edit that made the record's pending change locked
    // its row (see TOracleDataSet::Edit); a mark that never holds when it took no lock.
    TOracleTransaction::TMark EditLock(int record) const;
    void SetEditLock(int record, const TOracleTransaction::TMark& lock);
    // A new record before the visible position (Count() appends); returns its record.
    int Insert(int visible, std::vector<QVariant> values, bool pending);
    // Without keep the record is gone; with keep it waits, hidden, for ApplyUpdates.
    void Delete(int record, bool keep);

    // The records with pending changes, in record order.
    std::vector<int> PendingRecords() const;
    bool UpdatesPending() const;
    // The pending changes are in the database: deleted records go, the others hold what
    // they hold now as read.
    void CommitUpdates();
    // The records as they were read: inserted ones go, deleted ones come back.
    void CancelUpdates();

private:
    struct TChange {
        std::vector<QVariant> values;
        std::vector<QVariant> old; // empty: as the values
        TUpdateStatus status = TUpdateStatus::usUnmodified;
        TOracleTransaction::TMark editLock;
    };
    struct TRecord {
        int fetched = -1; // the row in the row set; -1 for a record made here
        qint64 serial = 0;
        std::unique_ptr<TChange> change;
    };
    // The change of a record; nullptr when it holds what was fetched.
    const TChange* Change(int record) const
    {
        if (m_asFetched) {
            NAX_ASSERT(record >= 0 && record < m_rows.RowCount());
            return nullptr;
        }
        return m_records.at(size_t(record)).change.get();
    }
    // The fetched row of a record without a change.
    int FetchedRow(int record) const { return m_asFetched ? record : m_records[size_t(record)].fetched; }
    // Gives every record its entry, before the first change.
    void KeepRecords();
    TChange& ChangeOf(int record);
    void RebuildVisible();

    TOracleRowSet m_rows;
    // Record r is row r, with serial r, and m_records is empty, until the first change.
    bool m_asFetched = true;
    std::vector<TRecord> m_records;
    // The visible records' places; empty while nothing is deleted, as then they are the same.
    std::vector<int> m_visible;
    int m_deletedCount = 0;
    qint64 m_nextSerial = 0;
};
