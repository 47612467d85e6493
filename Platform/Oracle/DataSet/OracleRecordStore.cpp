/*
 * Keeps a dataset's records over the fetched row set and builds per-record entries only when
 * something first changes. While m_asFetched holds, record r is row r with serial r, and every
 * read goes straight to m_rows. KeepRecords then gives each row a TRecord, and ChangeOf attaches a
 * TChange that from then on carries the record's values, its as-read values and its pending
 * status. Deletes kept for applying stay in m_records, so RebuildVisible runs after every insert,
 * erase or kept delete to keep the visible-to-record mapping in step with m_deletedCount.
 */
#include "OracleRecordStore.h"

#include "NaxException.h"

#include <algorithm>

void TOracleRecordStore::Reset()
{
    m_asFetched = true;
    m_records.clear();
    // New serials start past the fetched rows' serials 0..n-1, so a later insert never shares a
    // serial with a fetched record; with 100 rows the first insert gets 100.
    m_nextSerial = m_rows.RowCount();
    m_visible.clear();
    m_deletedCount = 0;
}

void TOracleRecordStore::Clear()
{
    // The rows are reset before Reset reads their count, so m_nextSerial restarts from the emptied
    // row set.
    m_rows.Reset();
    Reset();
}

void TOracleRecordStore::KeepRecords()
{
    // Runs once: after the first change the records live in m_records and no longer need match the
    // rows one to one.
    if (!m_asFetched)
        return;
    const int rowCount = m_rows.RowCount();
    m_records.resize(size_t(rowCount));
    for (int row = 0; row < rowCount; ++row) {
        // Each record keeps the serial it reported while m_asFetched held, so serials taken before
        // the first change still find the same record.
        m_records[size_t(row)].fetched = row;
        m_records[size_t(row)].serial = row;
    }
    m_asFetched = false;
}

qint64 TOracleRecordStore::Serial(int record) const
{
    if (m_asFetched) {
        NAX_ASSERT(record >= 0 && record < m_rows.RowCount());
        return record;
    }
    return m_records.at(size_t(record)).serial;
}

int TOracleRecordStore::VisibleIndex(int record) const
{
    // With nothing deleted, visible places and records are the same.
    if (!m_deletedCount)
        return record;
    // m_visible is filled in record order, so it is sorted and a binary search works; with record
    // 1 deleted it is [0, 2, 3], record 3 gives 2 and record 1 gives -1.
    const auto found = std::lower_bound(m_visible.begin(), m_visible.end(), record);
    return found != m_visible.end() && *found == record ? int(found - m_visible.begin()) : -1;
}

QVariant TOracleRecordStore::Value(int record, int column) const
{
    // A changed record answers from its own values, any other from its fetched row.
    if (const TChange* change = Change(record))
        return change->values.at(size_t(column));
    return m_rows.Value(FetchedRow(record), column);
}

QVariant TOracleRecordStore::OldValue(int record, int column) const
{
    const TChange* change = Change(record);
    // old is filled only once a pending edit or delete begins, so it holds the values as read.
    if (change && !change->old.empty())
        return change->old.at(size_t(column));
    // A pending insert was never read, so its old value is a null QVariant.
    if (change && change->status == TUpdateStatus::usInserted)
        return {};
    return Value(record, column);
}

std::vector<QVariant> TOracleRecordStore::Values(int record) const
{
    std::vector<QVariant> values(static_cast<size_t>(m_rows.ColumnCount()));
    for (int column = 0; column < ColumnCount(); ++column)
        values[size_t(column)] = Value(record, column);
    return values;
}

TUpdateStatus TOracleRecordStore::Status(int record) const
{
    const TChange* change = Change(record);
    return change ? change->status : TUpdateStatus::usUnmodified;
}

int TOracleRecordStore::FindSerial(qint64 serial) const
{
    // Before the first change a serial is its row index.
    if (m_asFetched)
        return serial >= 0 && serial < m_rows.RowCount() ? int(serial) : -1;
    // A linear scan, as inserts and erases shift records while serials stay put; a record kept
    // only for a pending delete counts as not found.
    for (size_t record = 0; record < m_records.size(); ++record) {
        if (m_records[record].serial == serial)
            return Status(int(record)) == TUpdateStatus::usDeleted ? -1 : int(record);
    }
    return -1;
}

TOracleRecordStore::TChange& TOracleRecordStore::ChangeOf(int record)
{
    // Entries must exist before one of them can hold a change.
    KeepRecords();
    TRecord& stored = m_records.at(size_t(record));
    if (!stored.change) {
        auto change = std::make_unique<TChange>();
        // Seeded while change is still null, so Values copies the fetched row.
        change->values = Values(record);
        stored.change = std::move(change);
    }
    return *stored.change;
}

void TOracleRecordStore::Modify(int record, std::vector<QVariant> values, bool keepOld)
{
    NAX_ASSERT(int(values.size()) == ColumnCount());
    TChange& change = ChangeOf(record);
    // Only the first pending edit stores old, so later edits keep the values as read; a pending
    // insert or delete keeps its status.
    if (keepOld && change.status == TUpdateStatus::usUnmodified) {
        change.old = change.values;
        change.status = TUpdateStatus::usModified;
    }
    // Without keepOld the values count as the database's, so any pending status and as-read values
    // are dropped.
    if (!keepOld) {
        change.old.clear();
        change.status = TUpdateStatus::usUnmodified;
    }
    change.values = std::move(values);
}

TOracleTransaction::TMark TOracleRecordStore::EditLock(int record) const
{
    const TChange* change = Change(record);
    return change ? change->editLock : TOracleTransaction::TMark();
}

void TOracleRecordStore::SetEditLock(int record, const TOracleTransaction::TMark& lock)
{
    ChangeOf(record).editLock = lock;
}

int TOracleRecordStore::Insert(int visible, std::vector<QVariant> values, bool pending)
{
    NAX_ASSERT(int(values.size()) == ColumnCount());
    KeepRecords();
    // The new record goes before the record shown at that visible place; with record 1 deleted,
    // visible 1 is record 2, so the new record becomes record 2 and the deleted one stays record
    // 1. At Count() it is appended.
    const int record = visible < Count() ? RecordAt(visible) : int(m_records.size());
    TRecord stored;
    // Inserted records take serials beyond every fetched and earlier inserted one.
    stored.serial = m_nextSerial++;
    stored.change = std::make_unique<TChange>();
    stored.change->values = std::move(values);
    // Without pending the record is taken as already in the database.
    stored.change->status = pending ? TUpdateStatus::usInserted : TUpdateStatus::usUnmodified;
    m_records.insert(m_records.begin() + record, std::move(stored));
    RebuildVisible();
    return record;
}

void TOracleRecordStore::Delete(int record, bool keep)
{
    KeepRecords();
    // A pending insert that is deleted again never reaches the database.
    if (keep && Status(record) != TUpdateStatus::usInserted) {
        TChange& change = ChangeOf(record);
        // Only an unchanged record needs its as-read values saved; a modified one already has them
        // in old.
        if (change.status == TUpdateStatus::usUnmodified)
            change.old = change.values;
        change.status = TUpdateStatus::usDeleted;
        ++m_deletedCount;
    } else {
        // Erasing shifts every later record down by one, so record numbers held past this one
        // change.
        m_records.erase(m_records.begin() + record);
    }
    RebuildVisible();
}

std::vector<int> TOracleRecordStore::PendingRecords() const
{
    std::vector<int> pending;
    for (size_t record = 0; record < m_records.size(); ++record) {
        // Records kept for a pending delete are included, though they are not visible.
        if (Status(int(record)) != TUpdateStatus::usUnmodified)
            pending.push_back(int(record));
    }
    return pending;
}

bool TOracleRecordStore::UpdatesPending() const
{
    return std::any_of(m_records.begin(), m_records.end(), [](const TRecord& record) {
        return record.change && record.change->status != TUpdateStatus::usUnmodified;
    });
}

void TOracleRecordStore::CommitUpdates()
{
    // Deleted records have been written and leave; the rest keep their change entry, whose values
    // now count as read.
    std::erase_if(m_records, [](const TRecord& record) {
        return record.change && record.change->status == TUpdateStatus::usDeleted;
    });
    for (TRecord& record : m_records) {
        if (record.change) {
            record.change->old.clear();
            record.change->status = TUpdateStatus::usUnmodified;
        }
    }
    m_deletedCount = 0;
    RebuildVisible();
}

void TOracleRecordStore::CancelUpdates()
{
    std::erase_if(m_records, [](const TRecord& record) {
        // Pending inserts go; the other pending records take back the as-read values saved in old.
        return record.change && record.change->status == TUpdateStatus::usInserted;
    });
    for (TRecord& record : m_records) {
        if (record.change && record.change->status != TUpdateStatus::usUnmodified) {
            record.change->values = std::move(record.change->old);
            record.change->old.clear();
            record.change->status = TUpdateStatus::usUnmodified;
        }
    }
    m_deletedCount = 0;
    RebuildVisible();
}

void TOracleRecordStore::RebuildVisible()
{
    m_visible.clear();
    // While nothing is deleted m_visible stays empty and RecordAt maps places one to one.
    if (!m_deletedCount)
        return;
    m_visible.reserve(m_records.size());
    for (size_t record = 0; record < m_records.size(); ++record) {
        if (Status(int(record)) != TUpdateStatus::usDeleted)
            m_visible.push_back(int(record));
    }
}
