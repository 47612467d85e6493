#pragma once

#include "OracleDataSetField.h"
#include "OracleRecordStore.h"
#include "OracleRowWriter.h"
#include "OracleSession.h"
#include "OracleVariables.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class TOracleDataSetFetch;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// Whether Edit first locks the row and checks that nobody changed it since it was read.
enum TLockingMode { lmNone, lmCheckImmediate };

// A field that a new record takes from a sequence: the sequence (schema.name, or a name the
// search path finds), the field, and when it is applied.
enum TSequenceApplyMoment { amNever, amOnNewRecord };
struct TOracleSequenceField {
    QString sequence;
    QString field;
    TSequenceApplyMoment applyMoment = amNever;
};

// Rows that a post reads again from the server, so that what defaults and triggers wrote
// there is shown.
enum TRefreshOption { roAfterInsert = 0x1, roAfterUpdate = 0x2 };
Q_DECLARE_FLAGS(TRefreshOptions, TRefreshOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRefreshOptions)

enum class TDataSetEvent {
    BeforeOpen,
    AfterOpen,
    BeforeClose,
    AfterClose,
    BeforeScroll,
    AfterScroll,
    BeforeEdit,
    AfterEdit,
    BeforeInsert,
    AfterInsert,
    BeforePost,
    AfterPost,
    BeforeCancel,
    AfterCancel,
    BeforeDelete,
    AfterDelete,
    OnNewRecord,
};

// The pack's dataset: a select with :name binds on a session, its rows fetched whole into
// the dataset when it opens, fields, a current record, and editing that writes by row
// identity (see TOracleRowWriter). Every column named ROWID is hidden and never written.
// Nothing here commits: each post, delete or ApplyUpdates is one operation of the session
// under its own savepoint, so a failure undoes only that operation and leaves the dataset
// as it was before it.
//
// Views follow it through its signals, which any number of models and field links may
// receive at once (the events above have one handler each and stay its owner's). The
// signals speak of rows: the records as shown, and in insert state the new record at the
// place where it will be posted. They are emitted on the dataset's own thread only; an
// open on a worker thread hands its rows over there.
class TOracleDataSet : public QObject {
    Q_OBJECT
public:
    using TDataSetNotify = std::function<void(TOracleDataSet*)>;
    // Raised for every row to be written: action 'I', 'U', 'D' or 'L' (the lock check of
    // Edit). A handler that writes the row itself sets applied; for 'I' and 'U' it may give
    // the row's new row id. During the event the fields read the record being applied.
    using TApplyRecordEvent = std::function<void(TOracleDataSet*, QChar action, bool& applied, QString& newRowId)>;

    explicit TOracleDataSet(QObject* parent = nullptr);
    ~TOracleDataSet() override;

    TOracleSession* Session() const { return m_session; }
    void SetSession(TOracleSession* session);
    const QString& SQL() const { return m_sql; }
    // A new text closes the dataset.
    void SetSQL(const QString& sql);

    void DeclareVariable(const QString& name, TOracleVariableType type) { m_variables.Declare(name, type); }
    void SetVariable(const QString& name, const QVariant& value) { m_variables.Set(name, value); }
    QVariant GetVariable(const QString& name) const { return m_variables.Get(name); }
    void DeleteVariables() { m_variables.DeleteAll(); }

    // The table to write, when not the one whose rowid the select names.
    const QString& UpdatingTable() const { return m_updatingTable; }
    void SetUpdatingTable(const QString& table);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    bool CachedUpdates() const { return m_cachedUpdates; }
    // Switching off forgets nothing: pending changes must be applied or cancelled first.
    void SetCachedUpdates(bool cached);
    TLockingMode LockingMode() const { return m_lockingMode; }
    void SetLockingMode(TLockingMode mode) { m_lockingMode = mode; }
    // The sequence's next value is set into its field when a new record is made, before
    // the new-record event; a sequence name that is no plain or qualified name is refused.
    const TOracleSequenceField& SequenceField() const { return m_sequenceField; }
    void SetSequenceField(const TOracleSequenceField& sequenceField);
    TRefreshOptions RefreshOptions() const { return m_refreshOptions; }
    void SetRefreshOptions(TRefreshOptions options) { m_refreshOptions = options; }
    // For a select that holds SQL another user stored: every read of it (an open, on a
    // worker thread too, a refresh, a record read again) runs with its effects undone once
    // its rows are in (see TOracleSession::ExecuteUndone).
    bool ReadsUndone() const { return m_readsUndone; }
    void SetReadsUndone(bool undone) { m_readsUndone = undone; }

    // Master/detail: the detail's variables named in DetailFields (by default the names of
    // MasterFields; both separated by ';') take the master's current field values, and an
    // active detail opens again when the master opens, scrolls or refreshes.
    TOracleDataSet* Master() const { return m_master; }
    void SetMaster(TOracleDataSet* master);
    const QString& MasterFields() const { return m_masterFields; }
    void SetMasterFields(const QString& fields) { m_masterFields = fields; }
    const QString& DetailFields() const { return m_detailFields; }
    void SetDetailFields(const QString& fields) { m_detailFields = fields; }
    QList<TOracleDataSet*> Details() const;

    bool Active() const { return m_state != dsInactive; }
    void SetActive(bool active);
    void Open();
    // Opens the datasets of one session together, their selects answered in one round trip
    // (see TOracleSession::ExecuteTogether); those already open stay as they are. Each
    // opens as Open opens it, in order, except that every BeforeOpen comes first, so a
    // dataset's master must not be among them. The first whose select fails raises; those
    // before it are open, it and those after it are not.
    static void OpenTogether(std::span<TOracleDataSet* const> dataSets);
    void Close();
    // Queries again and stays on the same row where it still exists.
    void Refresh();

    // Opens with the rows fetched on a worker thread, so that a long select leaves the
    // GUI thread free; returns at once. The rows are handed over on the dataset's thread,
    // where the dataset closes and opens at once with them and then done is
    // called with no error; a failure (ORA-01013 after the session's BreakExecution among
    // them) leaves the rows it had, to be read, and is handed to done. A fetch that found
    // the connection lost runs once more when the session recovers it for a read. Until
    // then the dataset refuses every other use, and its session serves no other caller.
    using TOpenDone = std::function<void(std::exception_ptr error)>;
    void OpenInThread(TOpenDone done);
    // The same with another text, which becomes the dataset's once its rows have come.
    void OpenInThread(const QString& sql, TOpenDone done);
    // An open on a worker thread is under way.
    bool Opening() const { return m_fetch != nullptr; }
    // While an open on a worker thread runs, once the first rows of a large result have
    // come, and only when they have the columns of the rows held now (the same select, or
    // one with other conditions): those first rows, for a view to show ahead of the rest.
    // It is a dataset of its own, open on them with fields as this one's, to be read only;
    // the rows held here stay what they were until the open ends. Null otherwise.
    TOracleDataSet* FirstRows() const { return m_firstRows.get(); }

    TDataSetState State() const { return m_state; }
    // A field changed since Edit or Insert.
    bool Modified() const { return m_modified; }

    int FieldCount() const { return int(m_fields.size()); }
    TOracleField* Fields(int index) const { return m_fields.at(size_t(index)).get(); }
    // Case-insensitive; nullptr, or for FieldByName an error, when there is none. A name
    // of plain characters (QLatin1StringView) is compared as it is, without a copy.
    TOracleField* FindField(const QString& name) const;
    TOracleField* FindField(QLatin1StringView name) const;
    TOracleField* FieldByName(const QString& name) const;
    TOracleField* FieldByName(QLatin1StringView name) const;
    // The current record's row id as text; empty when it has none.
    QString RowId() const;
    // Hidden fields stay in the dataset but are not shown as columns; the choice is kept
    // by field name, so it outlasts closing and refreshing.
    bool FieldVisible(const TOracleField& field) const { return !m_hiddenFields.contains(field.FieldName()); }
    void SetFieldVisible(const TOracleField& field, bool visible);

    // The rows as shown: the records, and in insert state the new one at its place. A
    // row's value is read without moving the current record; the current row reads the
    // edit buffer in edit and insert state.
    int RowCount() const { return RecordCount() + (m_state == dsInsert ? 1 : 0); }
    // -1 when there is none.
    int CurrentRow() const { return m_state == dsInsert ? m_insertPosition : m_current; }
    QVariant RowValue(int row, const TOracleField& field) const;
    // As the field's AsString would give it with the row current.
    QString RowText(int row, const TOracleField& field) const;
    // The server's text of a row's value as it was fetched (empty for NULL), for a reader of
    // many rows that converts it more cheaply itself; nothing for a row changed since, or
    // the row being edited, whose value RowValue gives. Inline, with the record look-up: a
    // grid or an export reads every cell through it.
    std::optional<QByteArrayView> RowFetchedText(int row, const TOracleField& field) const
    {
        const bool buffered = (m_state == dsEdit || m_state == dsInsert) && row == CurrentRow();
        const int record = buffered ? -1 : RecordOfRow(row);
        return record >= 0 ? m_store.FetchedText(record, field.Column()) : std::nullopt;
    }
    // Makes the row current; from the new record of insert state this posts or drops it
    // first (see CheckBrowseMode), and the target is found again afterwards. The current
    // row stays as it is, in edit state too.
    void MoveToRow(int row);

    int RecordCount() const { return m_store.Count(); }
    bool IsEmpty() const { return RecordCount() == 0; }
    // 1 for the first record; 0 when there is none.
    int RecNo() const { return m_current + 1; }
    void SetRecNo(int recNo) { MoveTo(recNo - 1); }
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    void First();
    void Last();
    void Next();
    void Prior();
    // Returns how many records it moved.
    int MoveBy(int distance);
    // The first record whose fields (separated by ';') hold the values (one value, or a
    // list with one per field); strings compare as given or without regard to case.
    [[nodiscard]] bool Locate(const QString& fields, const QVariant& values, bool caseInsensitive = false);
    using TBookmark = qint64;
    TBookmark GetBookmark() const;
    bool BookmarkValid(TBookmark bookmark) const;
    void GotoBookmark(TBookmark bookmark);

    // With lmCheckImmediate, first locks the row and checks that nobody changed it since it
    // was read (see TApplyRecordEvent's 'L').
    void Edit();
    void Insert();
    void Append();
    // An edit whose lock no longer holds when it is written (the transaction ended, or
    // rolled back past the lock) has its row checked again first; a row another user
    // changed meanwhile is refused with the "changed" message and the edit stays as it is.
    // The same holds for the changes ApplyUpdates writes.
    void Post();
    void Cancel();
    void Delete();
    // Leaves edit or insert state: a modified record is posted, an unmodified one dropped.
    void CheckBrowseMode();
    // Has the editors write what the user typed and has not yet left (updatingRecord);
    // Post and CheckBrowseMode do it first, so that a post from a tool button, which takes
    // no focus, loses nothing. An editor whose value is refused raises here.
    void UpdateRecord();
    // Reads the current record again from the database; a row that is gone leaves the
    // dataset.
    void RefreshRecord();
    // Gives the row values read again through another select than the dataset's own (one
    // value per field, in field order), as a refresh gives it those of its own select:
    // nothing is written, the row counts as unchanged, and the current row stays.
    void RefreshRow(int row, const std::vector<QVariant>& fieldValues);

    TUpdateStatus UpdateStatus() const;
    bool UpdatesPending() const { return m_store.UpdatesPending(); }
    // Writes the pending changes, all under one savepoint. They stay pending (the rows
    // keep their old values) until CommitUpdates, so that after a rollback CancelUpdates
    // still restores the rows; a failure writes none of them.
    void ApplyUpdates();
    void CommitUpdates();
    void CancelUpdates();

    void SetEvent(TDataSetEvent event, TDataSetNotify handler) { m_events[size_t(event)] = std::move(handler); }
    void SetOnApplyRecord(TApplyRecordEvent handler) { m_onApplyRecord = std::move(handler); }

Q_SIGNALS:
    // All rows and fields are replaced: the dataset opened, closed, was queried again or
    // its cached updates were cancelled.
    void aboutToReset();
    void reset();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    // Values of the row changed (posted, refreshed, or set in the edit buffer).
    void rowChanged(int row);
    // Edit was refused because another user changed the current row since it was read: a
    // viewer may read it again, so that the user goes on from what is stored.
    void changedRowRefused();
    void currentRowChanged(int row);
    // The state or the read-only switch changed.
    void stateChanged();
    // A field was shown or hidden, or its label changed.
    void fieldsChanged();
    // Editors are to write their pending values now; a refusal is raised from the slot.
    void updatingRecord();
    // FirstRows came, or went with an open that failed; when the open succeeds they go
    // within its reset.
    void firstRowsChanged();

private:
    class TReset;
    friend class TReset;
    friend class TOracleField;
    QVariant FieldValue(int column) const;
    QVariant ColumnValue(int row, int column) const;
    QVariant FieldOldValue(int column) const;
    // A field's value as text, without a detour through QVariant where the text is the
    // server's.
    QString FieldText(const TOracleField& field) const;
    void SetFieldValue(const TOracleField& field, const QVariant& value);

    void Raise(TDataSetEvent event);
    void RequireIdle() const;
    void RequireActive() const;
    void RequireWritable() const;
    void MoveTo(int visible);
    // Before a select runs: the master's values bound, the fields forgotten.
    void BeginFetch();
    void Fetch();
    // One read of a select of the dataset's, undone when the dataset's reads are.
    void Select(const QString& sql, const TOracleVariables& variables, TOracleRowSet& rows,
                TOracleSqlTranslator::TKept* kept = nullptr);
    // After an open's rows are described: browsing, on the first row if there is one.
    void BrowseFromFirstRow();
    // The fields of the rows just fetched into the store.
    void DescribeFetched();
    // The columns as the server describes them, and the fields made of them.
    struct TFetchedColumn {
        QString name;
        unsigned type = 0;
        bool fromTable = false;
        int modifier = -1;
        bool operator==(const TFetchedColumn&) const = default;
    };
    using TFetchedColumns = std::vector<TFetchedColumn>;
    struct TFieldDescription {
        int column = 0;
        QString name;
        TFieldType type = ftUnknown;
        int size = 0;
    };
    struct TDescription {
        TFetchedColumns columns;
        std::vector<TFieldDescription> fields;
        std::vector<TOracleVariableType> types;
        std::vector<bool> hidden;
        int rowIdColumn = -1;
    };
    static TDescription DescribeColumns(TFetchedColumns columns);
    static TFetchedColumns FetchedColumns(const TOracleRowSet& rows);
    void Opened();
    void StartFetch();
    void FinishOpenInThread();
    void TakeFirstRows(TOracleRowSet& rows);
    void DropFirstRows();
    // Tells the views the current row when it changed, or always.
    void NotifyCurrent(bool always = false);
    void BindMaster();
    // Fetches again while open: on the same row (by row id, else by number), or on the first.
    void Requery(bool keepRow);
    void ReopenDetails();
    void StartInsert(int position);
    int CurrentRecord() const;
    // The record shown at a row; -1 for the new record of insert state.
    int RecordOfRow(int row) const
    {
        if (m_state == dsInsert) {
            if (row == m_insertPosition)
                return -1;
            if (row > m_insertPosition)
                --row;
        }
        return row >= 0 && row < RecordCount() ? m_store.RecordAt(row) : -1;
    }
    // Runs the writes under one savepoint: a failure undoes them all.
    void Write(const std::function<void()>& operation);
    // The write of one posted or deleted record.
    void WriteRecord(const std::function<void()>& operation);
    // The lock check of Edit ('L'), under its own savepoint: a check that fails leaves no
    // lock behind. Returns where the transaction stood right before the lock, which holds
    // while the transaction holds that mark.
    TOracleTransaction::TMark LockRow(int record);
    // An edit's lock made to hold again before its change is written: a lock that lapsed
    // (the transaction ended, or rolled back past it) is taken again by the same check, so
    // that the change never overwrites what another user committed meanwhile. Returns the
    // lock that holds now; an edit that took none is written as it is.
    TOracleTransaction::TMark HeldLock(int record, const TOracleTransaction::TMark& editLock);
    // The apply event, then the default write when no handler applied the row.
    void ApplyRecord(QChar action, int record, std::vector<QVariant>& values, const std::vector<QVariant>& old);
    std::vector<QVariant> OldValues(int record) const;
    // The record as the dataset's own select gives it now; false when the row is gone.
    bool ReadRecord(int record, std::vector<QVariant>& values);
    void ApplySequence();

    QPointer<TOracleSession> m_session;
    QString m_sql;
    // The select's translation on the session, kept while the text and the session stay.
    TOracleSqlTranslator::TKept m_translation;
    TOracleVariables m_variables;
    QString m_updatingTable;
    bool m_readOnly = false;
    bool m_cachedUpdates = false;
    TLockingMode m_lockingMode = lmCheckImmediate;
    TOracleSequenceField m_sequenceField;
    TRefreshOptions m_refreshOptions;
    bool m_readsUndone = false;

    QPointer<TOracleDataSet> m_master;
    QString m_masterFields;
    QString m_detailFields;
    QList<QPointer<TOracleDataSet>> m_details;

    TOracleRecordStore m_store;
    TOracleRowWriter m_writer;
    std::vector<std::unique_ptr<TOracleField>> m_fields;
    int m_rowIdColumn = -1;
    // Of the last rows fetched: kept while the next select describes the same columns.
    TDescription m_description;

    TDataSetState m_state = dsInactive;
    int m_current = -1; // visible index
    bool m_bof = true;
    bool m_eof = true;
    bool m_modified = false;
    std::vector<QVariant> m_buffer; // the record in edit or insert state
    TOracleTransaction::TMark m_editLock; // where the transaction stood when Edit locked the row
    int m_insertPosition = 0;
    int m_applying = -1; // the record the apply event is about

    std::array<TDataSetNotify, size_t(TDataSetEvent::OnNewRecord) + 1> m_events;
    TApplyRecordEvent m_onApplyRecord;

    QSet<QString> m_hiddenFields;
    int m_resetDepth = 0;
    int m_notifiedCurrent = -1;
    std::unique_ptr<TOracleDataSetFetch> m_fetch;
    std::unique_ptr<TOracleDataSet> m_firstRows;
    QString m_openingSql;
    TOpenDone m_openDone;
    bool m_fetchRunAgain = false;
};
