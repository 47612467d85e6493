/*
 * Keeps the rows of a select run on a TOracleSession in a record store, builds named fields from
 * the described columns, and tracks a current row and a state of inactive, browse, edit or insert.
 * Open, Requery and OpenTogether fetch on the calling thread, while OpenInThread fetches through a
 * TOracleDataSetFetch worker and swaps its rows in when the worker finishes, possibly showing
 * first rows earlier through a read-only companion dataset. Edits go into m_buffer, and Post
 * writes them through the row writer or an apply handler, or leaves them pending in the store for
 * ApplyUpdates when cached updates are on. TReset brackets every change that replaces all rows, so
 * views are told once. Details bound by master fields are closed with their master and queried
 * again after its scrolls.
 */
#include "OracleDataSet.h"

#include "OracleColumnNames.h"
#include "OracleDataSetFetch.h"
#include "OracleTexts.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// Write wraps every write in a savepoint scope of this name; LockRow uses the second name for its
// check.
const QString kWriteSavepoint = QStringLiteral("NAX_DATASET");
const QString kLockCheckSavepoint = QStringLiteral("NAX_LOCK_CHECK");

// The second and later columns called ROWID (those of a T.* after an explicit ROWID) are
// named ROWID_1, ROWID_2 ..., as every repeated name is.
bool IsRowIdColumn(const QString& name, bool rowIdSeen)
{
    // For the names ROWID, ID, ROWID_1 the first and third are row ids; ROWID_1 with no ROWID
    // before it is an ordinary field.
    static const QRegularExpression copy(QStringLiteral("^ROWID_[0-9]+$"));
    return name == QLatin1String("ROWID") || (rowIdSeen && copy.match(name).hasMatch());
}

// Splits a field list at semicolons and trims each name; "ID; NAVN" gives ID and NAVN, empty parts
// such as in "A;;B;" are skipped, and an empty string gives no names.
QStringList FieldList(const QString& fields)
{
    QStringList names;
    for (const QString& name : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        names << name.trimmed();
    return names;
}

} // namespace

// Brackets a change that replaces all rows; nested changes (a failed query again that
// closes) tell the views once.
class TOracleDataSet::TReset {
public:
    explicit TReset(TOracleDataSet& dataSet)
        : m_dataSet(dataSet)
    {
        // Only the outermost reset emits aboutToReset. When Requery's fetch fails and Close opens
        // a second reset, the depth goes to 2 and nothing more is emitted until the outer one
        // ends.
        if (m_dataSet.m_resetDepth++ == 0)
            Q_EMIT m_dataSet.aboutToReset();
    }
    // Also runs while an exception unwinds, so views are reset even after a failed fetch; reset,
    // stateChanged and currentRowChanged are always emitted, even when the row number is
    // unchanged.
    ~TReset()
    {
        if (--m_dataSet.m_resetDepth > 0)
            return;
        Q_EMIT m_dataSet.reset();
        Q_EMIT m_dataSet.stateChanged();
        m_dataSet.NotifyCurrent(true);
    }
    TReset(const TReset&) = delete;
    TReset& operator=(const TReset&) = delete;

private:
    TOracleDataSet& m_dataSet;
};

TOracleDataSet::TOracleDataSet(QObject* parent)
    : QObject(parent)
{
}

TOracleDataSet::~TOracleDataSet()
{
    // A running fetch is broken and waited for before the fields it would fill go.
    m_fetch.reset();
    // The master's list and the details' master pointers are cleared so that neither side keeps
    // pointing at this dataset once it is gone.
    if (m_master)
        m_master->m_details.removeAll(this);
    for (const QPointer<TOracleDataSet>& detail : std::as_const(m_details)) {
        if (detail)
            detail->m_master = nullptr;
    }
}

// Closing first drops the rows fetched on the old session; the kept translation is cleared so the
// next fetch does not reuse what the old session kept.
void TOracleDataSet::SetSession(TOracleSession* session)
{
    RequireIdle();
    Close();
    m_session = session;
    m_translation = {};
}

void TOracleDataSet::SetSQL(const QString& sql)
{
    RequireIdle();
    Close();
    m_sql = sql;
    m_translation = {};
}

void TOracleDataSet::SetUpdatingTable(const QString& table)
{
    m_updatingTable = table;
    m_writer.SetUpdatingTable(table);
}

void TOracleDataSet::SetCachedUpdates(bool cached)
{
    // Cached updates can be switched off only while no updates are pending.
    NAX_ASSERT(cached || !UpdatesPending());
    m_cachedUpdates = cached;
}

// Moves this dataset from the old master's detail list to the new one's; a null master only
// unlinks it.
void TOracleDataSet::SetMaster(TOracleDataSet* master)
{
    NAX_ASSERT(master != this);
    if (m_master)
        m_master->m_details.removeAll(this);
    m_master = master;
    if (master)
        master->m_details.append(this);
}

// Details destroyed meanwhile (null QPointers) are left out, and the copy can be iterated while
// details close or requery.
QList<TOracleDataSet*> TOracleDataSet::Details() const
{
    QList<TOracleDataSet*> details;
    for (const QPointer<TOracleDataSet>& detail : m_details) {
        if (detail)
            details << detail.data();
    }
    return details;
}

void TOracleDataSet::Raise(TDataSetEvent event)
{
    // Handlers are indexed by the event's value, and an empty handler is skipped.
    if (const TDataSetNotify& handler = m_events[size_t(event)])
        handler(this);
}

void TOracleDataSet::RequireIdle() const
{
    // Opening() refuses the operation while an open is in progress.
    if (Opening())
        throw Exception(QStringLiteral("%1: Cannot perform this operation while the dataset is being opened").arg(objectName()));
}

void TOracleDataSet::RequireActive() const
{
    RequireIdle();
    if (!Active())
        throw Exception(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
}

void TOracleDataSet::RequireWritable() const
{
    if (m_readOnly)
        throw Exception(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
}

void TOracleDataSet::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

// Binds the master's current values to the detail's variables pair by pair. With MasterFields "ID"
// and DetailFields empty, variable ID gets the master's ID. A variable is declared once, typed
// after the master field or as a string. A closed or empty master binds nulls.
void TOracleDataSet::BindMaster()
{
    if (!m_master)
        return;
    const QStringList masterFields = FieldList(m_masterFields);
    const QStringList detailFields = m_detailFields.isEmpty() ? masterFields : FieldList(m_detailFields);
    NAX_ASSERT(masterFields.size() == detailFields.size());
    const bool masterHasRow = m_master->Active() && !m_master->IsEmpty();
    for (qsizetype index = 0; index < masterFields.size(); ++index) {
        const TOracleField* field = masterHasRow ? m_master->FieldByName(masterFields[index]) : nullptr;
        if (!m_variables.Contains(detailFields[index]))
            m_variables.Declare(detailFields[index], field ? OracleVariableTypeFor(field->DataType()) : otString);
        m_variables.Set(detailFields[index], field ? field->Value() : QVariant());
    }
}

void TOracleDataSet::BeginFetch()
{
    NAX_ASSERT(m_session);
    BindMaster();
    // Fields go before the select, so a failed fetch leaves none behind.
    m_fields.clear();
    m_rowIdColumn = -1;
}

void TOracleDataSet::BrowseFromFirstRow()
{
    m_state = dsBrowse;
    // The first row is current, or none (-1) for an empty result.
    m_current = IsEmpty() ? -1 : 0;
}

void TOracleDataSet::Select(const QString& sql, const TOracleVariables& variables, TOracleRowSet& rows,
                            TOracleSqlTranslator::TKept* kept)
{
    // With m_readsUndone the select goes through ExecuteUndone, otherwise through Execute; kept
    // carries the translation the session keeps from one run to the next.
    if (m_readsUndone)
        m_session->ExecuteUndone(sql, variables, &rows, kept);
    else
        m_session->Execute(sql, variables, &rows, kept);
}

void TOracleDataSet::Fetch()
{
    BeginFetch();
    try {
        Select(m_sql, m_variables, m_store.Rows(), &m_translation);
    } catch (...) {
        // A failed select leaves no partial rows in the store.
        m_store.Clear();
        throw;
    }
    DescribeFetched();
}

// Fields are rebuilt each time, but the description is worked out again only when the fetched
// columns differ from the last ones; the writer gets the column types, the hidden flags and the
// row id column.
void TOracleDataSet::DescribeFetched()
{
    m_fields.clear();
    TOracleRowSet& rows = m_store.Rows();
    m_store.Reset();
    // A dataset mostly runs the same select again: the fields' names and types are worked
    // out once for the columns the server describes, and the fields made anew from them.
    TFetchedColumns columns = FetchedColumns(rows);
    if (columns != m_description.columns)
        m_description = DescribeColumns(std::move(columns));
    m_rowIdColumn = m_description.rowIdColumn;
    for (const TFieldDescription& field : m_description.fields)
        m_fields.push_back(std::make_unique<TOracleField>(*this, field.column, field.name, field.type, field.size));
    m_writer.Describe(rows, m_description.types, m_description.hidden, m_rowIdColumn);
}

TOracleDataSet::TFetchedColumns TOracleDataSet::FetchedColumns(const TOracleRowSet& rows)
{
    TFetchedColumns columns;
    for (int column = 0; column < rows.ColumnCount(); ++column)
        columns.push_back({rows.ColumnName(column), rows.ColumnType(column), rows.ColumnTable(column) != 0,
                           rows.ColumnModifier(column)});
    return columns;
}

// Types and hidden flags are kept for every column, while fields are made only for non-rowid
// columns and keep their store column. Columns ROWID, ID, NAVN give rowIdColumn 0, hidden
// true/false/false, and fields ID at column 1 and NAVN at column 2.
TOracleDataSet::TDescription TOracleDataSet::DescribeColumns(TFetchedColumns columns)
{
    TDescription description;
    // Grids and field links find a field by its name: a name that the result repeats (the
    // same column of two joined tables under stars) names each field once.
    TOracleColumnNames names;
    for (int column = 0; column < int(columns.size()); ++column) {
        const TFetchedColumn& fetched = columns[size_t(column)];
        const QString name = names.Add(fetched.name);
        const TFieldType type = OracleFieldType(fetched.type, fetched.fromTable);
        const bool rowId = IsRowIdColumn(name, description.rowIdColumn >= 0);
        description.types.push_back(OracleVariableTypeFor(type));
        description.hidden.push_back(rowId);
        if (rowId) {
            if (description.rowIdColumn < 0)
                description.rowIdColumn = column;
            continue;
        }
        description.fields.push_back({column, name, type, OracleFieldSize(fetched.type, fetched.modifier)});
    }
    description.columns = std::move(columns);
    return description;
}

// BeforeOpen is raised even if the fetch then fails; the reset still reaches the views, but Opened
// runs only after a fetch that succeeded and after the views have the new rows.
void TOracleDataSet::Open()
{
    RequireIdle();
    if (Active())
        return;
    Raise(TDataSetEvent::BeforeOpen);
    {
        TReset reset(*this);
        Fetch();
        BrowseFromFirstRow();
    }
    Opened();
}

// Datasets not yet open are fetched in one ExecuteTogether call on the first one's session, which
// all must share. If the second of three fails, only the first entry has a statement, so opened is
// 1: the first is described and opened, the other two stores are cleared, and the failure is
// rethrown afterwards.
void TOracleDataSet::OpenTogether(std::span<TOracleDataSet* const> dataSets)
{
    std::vector<TOracleDataSet*> opening;
    for (TOracleDataSet* dataSet : dataSets) {
        dataSet->RequireIdle();
        if (!dataSet->Active())
            opening.push_back(dataSet);
    }
    if (opening.empty())
        return;
    TOracleSession* session = opening.front()->m_session;
    NAX_ASSERT(session);
    std::vector<TOracleSession::TTogether> together;
    std::exception_ptr failure;
    size_t opened = 0;
    {
        // The resets live until all opened datasets are described, so every view is reset with its
        // new rows in place.
        std::vector<std::unique_ptr<TReset>> resets;
        for (TOracleDataSet* dataSet : opening) {
            NAX_ASSERT(dataSet->m_session == session);
            dataSet->Raise(TDataSetEvent::BeforeOpen);
            resets.push_back(std::make_unique<TReset>(*dataSet));
            dataSet->BeginFetch();
            together.push_back({dataSet->m_sql, &dataSet->m_variables, &dataSet->m_store.Rows(), &dataSet->m_translation, {}, 0,
                                dataSet->m_readsUndone});
        }
        try {
            session->ExecuteTogether(together);
        } catch (...) {
            failure = std::current_exception();
        }
        for (TOracleDataSet* dataSet : opening) {
            // An entry without a statement was not fetched, and neither were those after it.
            if (!together[opened].statement)
                break;
            dataSet->DescribeFetched();
            dataSet->BrowseFromFirstRow();
            ++opened;
        }
        for (size_t i = opened; i < opening.size(); ++i)
            opening[i]->m_store.Clear();
    }
    for (size_t i = 0; i < opened; ++i)
        opening[i]->Opened();
    if (failure)
        std::rethrow_exception(failure);
}

// The rest of an open, once the rows are in the store and the views have them.
void TOracleDataSet::Opened()
{
    m_bof = true;
    m_eof = IsEmpty();
    m_modified = false;
    Raise(TDataSetEvent::AfterOpen);
    Raise(TDataSetEvent::AfterScroll);
    // Only details that are open are queried again for the new current row.
    ReopenDetails();
}

void TOracleDataSet::OpenInThread(TOpenDone done)
{
    OpenInThread(m_sql, std::move(done));
}

// The dataset keeps whatever it shows until FinishOpenInThread swaps in the new rows;
// m_fetchRunAgain is cleared so each open may retry once.
void TOracleDataSet::OpenInThread(const QString& sql, TOpenDone done)
{
    RequireIdle();
    // An edit not posted is given up, as closing gives it up.
    if (m_state == dsEdit || m_state == dsInsert)
        Cancel();
    NAX_ASSERT(m_session);
    // The worker cannot reconnect a lost connection; the session's own thread can, now.
    m_session->RecoverConnection();
    Raise(TDataSetEvent::BeforeOpen);
    // The master's values are read here, on the dataset's thread; the worker gets copies.
    BindMaster();
    m_openingSql = sql;
    m_openDone = std::move(done);
    m_fetchRunAgain = false;
    StartFetch();
}

// The worker's firstRows and finished signals are connected to this dataset, so TakeFirstRows and
// FinishOpenInThread run as slots of this object.
void TOracleDataSet::StartFetch()
{
    m_fetch = std::make_unique<TOracleDataSetFetch>(*m_session, m_openingSql, m_variables, m_store.Rows().PrefersChunks(),
                                                    m_readsUndone);
    connect(m_fetch.get(), &TOracleDataSetFetch::firstRows, this, &TOracleDataSet::TakeFirstRows);
    connect(m_fetch.get(), &TOracleDataSetFetch::finished, this, &TOracleDataSet::FinishOpenInThread);
}

void TOracleDataSet::TakeFirstRows(TOracleRowSet& rows)
{
    // Rows of other columns would need other fields, which the views cannot be given
    // without giving up those of the rows they show now.
    if (!Active() || FetchedColumns(rows) != m_description.columns)
        return;
    // The first rows live in a separate read-only dataset, so this dataset's store and fields stay
    // untouched until the fetch finishes.
    auto firstRows = std::make_unique<TOracleDataSet>();
    // With the same description and equal columns, DescribeFetched reuses the description instead
    // of working it out again.
    firstRows->m_description = m_description;
    firstRows->m_hiddenFields = m_hiddenFields;
    firstRows->m_readOnly = true;
    firstRows->m_store.Rows() = std::move(rows);
    firstRows->DescribeFetched();
    firstRows->BrowseFromFirstRow();
    m_firstRows = std::move(firstRows);
    Q_EMIT firstRowsChanged();
}

void TOracleDataSet::DropFirstRows()
{
    // Kept until the views have let them go.
    if (const std::unique_ptr<TOracleDataSet> firstRows = std::move(m_firstRows))
        Q_EMIT firstRowsChanged();
}

namespace {

// Only an EOracleError can be recovered from; any other exception gives false.
bool RecoveredForRead(TOracleSession& session, const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const EOracleError& oracleError) {
        return session.RecoveredForRead(oracleError);
    } catch (...) {
        return false;
    }
}

} // namespace

void TOracleDataSet::FinishOpenInThread()
{
    // The fetch is taken out of m_fetch and destroyed when this slot returns.
    const std::unique_ptr<TOracleDataSetFetch> fetch = std::move(m_fetch);
    std::exception_ptr error = fetch->Error();
    // The views show the rows held before again, until a fetch run again brings its own
    // first rows.
    if (error)
        DropFirstRows();
    // std::exchange sets the flag, so only the first error may start a second fetch; if the
    // session recovers, a new worker runs and this call ends, and a second error goes to the
    // caller.
    if (error && !std::exchange(m_fetchRunAgain, true) && RecoveredForRead(*m_session, error)) {
        StartFetch();
        return;
    }
    const TOpenDone done = std::move(m_openDone);
    // A moved-from std::function need not be empty, so it is cleared explicitly.
    m_openDone = nullptr;
    if (!error) {
        {
            // The rows shown go and the new ones come as one change: the views lay out
            // the new rows once, not an empty result first.
            TReset reset(*this);
            m_firstRows.reset();
            // Close opens a nested reset, so the views see a single reset for the old rows going
            // and the new ones coming.
            Close();
            if (m_sql != m_openingSql)
                m_translation = {};
            m_sql = m_openingSql;
            m_store.Rows() = std::move(fetch->Rows());
            DescribeFetched();
            BrowseFromFirstRow();
        }
        try {
            Opened();
        } catch (...) {
            // The dataset is open; what its handlers raised goes to the caller as the
            // open's failure.
            error = std::current_exception();
        }
    }
    // Without a done callback the error is rethrown from this slot.
    if (done)
        done(error);
    else if (error)
        std::rethrow_exception(error);
}

// Closing a closed dataset raises nothing; details are closed before this dataset's rows and
// fields are cleared.
void TOracleDataSet::Close()
{
    RequireIdle();
    if (!Active())
        return;
    Raise(TDataSetEvent::BeforeClose);
    for (TOracleDataSet* detail : Details())
        detail->Close();
    {
        TReset reset(*this);
        m_state = dsInactive;
        m_buffer.clear();
        m_modified = false;
        m_fields.clear();
        m_store.Clear();
        m_current = -1;
        m_bof = m_eof = true;
    }
    Raise(TDataSetEvent::AfterClose);
}

void TOracleDataSet::Refresh()
{
    Requery(true);
}

// With keepRow, the same record is found again by its rowid, otherwise the old position is kept
// and clamped. If the current row was 7 and five rows come back, row 4 becomes current, unless the
// old rowid is found at, say, row 2. Without keepRow the first row becomes current. A failed fetch
// closes the dataset and rethrows.
void TOracleDataSet::Requery(bool keepRow)
{
    RequireActive();
    CheckBrowseMode();
    const QString rowId = keepRow ? RowId() : QString();
    const int current = keepRow ? m_current : 0;
    {
        TReset reset(*this);
        try {
            Fetch();
        } catch (...) {
            // Close inside the reset is a nested reset, so the views hear of it once.
            Close();
            throw;
        }
        m_current = IsEmpty() ? -1 : std::min(std::max(current, 0), RecordCount() - 1);
        if (m_rowIdColumn >= 0 && !rowId.isEmpty()) {
            for (int visible = 0; visible < RecordCount(); ++visible) {
                if (m_store.Value(m_store.RecordAt(visible), m_rowIdColumn).toString() == rowId) {
                    m_current = visible;
                    break;
                }
            }
        }
    }
    // After a requery the dataset counts as at its start only on the first row.
    m_bof = m_current <= 0;
    m_eof = IsEmpty();
    Raise(TDataSetEvent::AfterScroll);
    ReopenDetails();
}

void TOracleDataSet::ReopenDetails()
{
    // Called on every scroll: no list is built while there are no details.
    if (m_details.isEmpty())
        return;
    // Queried again in place, so that the rows' storage is reused from one master row to
    // the next.
    for (TOracleDataSet* detail : Details()) {
        if (detail->Active())
            detail->Requery(false);
    }
}

namespace {

// A row is read field by field by name, so a look-up is made for every value: a name
// written as the field is named (upper case, as the server's columns) is found by the
// plain comparison, which costs far less than the comparison that ignores case.
template <typename TName>
TOracleField* FieldNamed(const std::vector<std::unique_ptr<TOracleField>>& fields, TName name)
{
    for (const auto& field : fields) {
        if (field->FieldName() == name)
            return field.get();
    }
    // Reached only when no name matched exactly, so "navn" finds NAVN here; the first match wins.
    for (const auto& field : fields) {
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    }
    return nullptr;
}

} // namespace

TOracleField* TOracleDataSet::FindField(const QString& name) const
{
    return FieldNamed(m_fields, QStringView(name));
}

TOracleField* TOracleDataSet::FindField(QLatin1StringView name) const
{
    return FieldNamed(m_fields, name);
}

TOracleField* TOracleDataSet::FieldByName(const QString& name) const
{
    if (TOracleField* field = FindField(name))
        return field;
    // Unlike FindField, a name that is not found throws, with the dataset's object name in the
    // message.
    throw Exception(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
}

TOracleField* TOracleDataSet::FieldByName(QLatin1StringView name) const
{
    if (TOracleField* field = FindField(name))
        return field;
    throw Exception(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
}

int TOracleDataSet::CurrentRecord() const
{
    // RecordAt maps the visible index to the store's record; there is no record for -1 or for an
    // index past the end.
    return m_current >= 0 && m_current < RecordCount() ? m_store.RecordAt(m_current) : -1;
}

namespace {

// A decimal number without the zeros of its scale after the decimal point, and without the
// point when nothing follows it; nothing for a number without a point or with an exponent.
// Every decimal number that a grid shows comes here, so it is read from the end and only
// as far as the point: the server writes a sign, digits, a point and digits, and then an
// exponent, which the look back meets before the point.
std::optional<QByteArrayView> WithoutTrailingZeros(QByteArrayView number)
{
    // "12.500" keeps "12.5" and "12.000" keeps "12". "100" has no point and gives nothing. A
    // number with an exponent meets the non-digit before any point, and gives nothing too.
    qsizetype significant = number.size();
    while (significant > 0 && number[significant - 1] == '0')
        --significant;
    for (qsizetype at = significant; at > 0; --at) {
        const char c = number[at - 1];
        if (c == '.')
            return number.first(at == significant ? at - 1 : significant);
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    return std::nullopt;
}

QString ValueText(const QVariant& value)
{
    // Shortest round-trip form, so 0.1 is written as "0.1" and not with the double's extra digits.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return value.toString();
}

} // namespace

QVariant TOracleDataSet::ColumnValue(int row, int column) const
{
    // The row in edit or insert shows the buffer, so editors see typed values before they are
    // posted.
    if ((m_state == dsEdit || m_state == dsInsert) && row == CurrentRow())
        return m_buffer.at(size_t(column));
    const int record = RecordOfRow(row);
    return record < 0 ? QVariant() : m_store.Value(record, column);
}

QVariant TOracleDataSet::FieldValue(int column) const
{
    // While ApplyRecord runs on a stored record, fields read that record, also when it is not the
    // current one; Post passes -1, so its handlers read the buffer through the current row.
    if (m_applying >= 0)
        return m_store.Value(m_applying, column);
    return ColumnValue(CurrentRow(), column);
}

QVariant TOracleDataSet::RowValue(int row, const TOracleField& field) const
{
    return ColumnValue(row, field.Column());
}

QString TOracleDataSet::FieldText(const TOracleField& field) const
{
    if (m_applying >= 0)
        return ValueText(FieldValue(field.Column()));
    return RowText(CurrentRow(), field);
}

QString TOracleDataSet::RowText(int row, const TOracleField& field) const
{
    const std::optional<QByteArrayView> text = RowFetchedText(row, field);
    // Types that are shown as fetched take the server's text as it is; other types fall back to
    // ValueText.
    if (text && OracleShownAsFetched(field.DataType()))
        return OracleString(*text);
    // The server writes a decimal number exactly, with the zeros of its scale, which Oracle
    // does not show; converting it through a double would cost more and could lose digits.
    if (text && field.DataType() == ftFloat) {
        if (const std::optional<QByteArrayView> digits = WithoutTrailingZeros(*text))
            return OracleString(*digits);
    }
    return ValueText(ColumnValue(row, field.Column()));
}

QVariant TOracleDataSet::FieldOldValue(int column) const
{
    if (m_applying >= 0)
        return m_store.OldValue(m_applying, column);
    const int record = CurrentRecord();
    // A row being inserted, or no record at all, has no old value.
    return m_state == dsInsert || record < 0 ? QVariant() : m_store.OldValue(record, column);
}

void TOracleDataSet::SetFieldValue(const TOracleField& field, const QVariant& value)
{
    if (m_state != dsEdit && m_state != dsInsert)
        throw Exception(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
    // The value is converted for the field's type with OracleFieldValue before it is stored, and
    // the row is marked modified even if the value is the same.
    m_buffer.at(size_t(field.Column())) = OracleFieldValue(field.DataType(), field.DisplayLabel(), value);
    m_modified = true;
    Q_EMIT rowChanged(CurrentRow());
}

void TOracleDataSet::SetReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    Q_EMIT stateChanged();
}

// Visibility is kept by name, so it survives the new fields that every fetch makes.
void TOracleDataSet::SetFieldVisible(const TOracleField& field, bool visible)
{
    if (visible == FieldVisible(field))
        return;
    if (visible)
        m_hiddenFields.remove(field.FieldName());
    else
        m_hiddenFields.insert(field.FieldName());
    Q_EMIT fieldsChanged();
}

void TOracleDataSet::NotifyCurrent(bool always)
{
    const int row = CurrentRow();
    // Without always, the signal is sent only when the row number differs from the last one sent.
    if (!always && row == m_notifiedCurrent)
        return;
    m_notifiedCurrent = row;
    Q_EMIT currentRowChanged(row);
}

QString TOracleDataSet::RowId() const
{
    // Empty without a rowid column or when closed.
    return m_rowIdColumn < 0 || !Active() ? QString() : FieldValue(m_rowIdColumn).toString();
}

void TOracleDataSet::CheckBrowseMode()
{
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    // updatingRecord lets editors write what is typed into the buffer before m_modified decides
    // between Post and Cancel.
    UpdateRecord();
    if (m_modified)
        Post();
    else
        Cancel();
}

void TOracleDataSet::UpdateRecord()
{
    if (m_state == dsEdit || m_state == dsInsert)
        Q_EMIT updatingRecord();
}

// Any pending edit is posted or cancelled first. With five rows, MoveTo(9) goes to row 4; a move
// to the current row raises no scroll events.
void TOracleDataSet::MoveTo(int visible)
{
    RequireActive();
    CheckBrowseMode();
    m_bof = m_eof = IsEmpty();
    if (IsEmpty())
        return;
    const int target = std::clamp(visible, 0, RecordCount() - 1);
    if (target == m_current)
        return;
    Raise(TDataSetEvent::BeforeScroll);
    m_current = target;
    NotifyCurrent();
    Raise(TDataSetEvent::AfterScroll);
    ReopenDetails();
}

// In insert mode the new record is posted first, and the record under row is found again by its
// serial, since the post shifts the rows after it: a record at row 3 is at row 4 once a record is
// posted before it.
void TOracleDataSet::MoveToRow(int row)
{
    RequireActive();
    // Unlike MoveBy(0), the row that is current already posts nothing: a grid's cells of
    // one row are one edit.
    if (row == CurrentRow())
        return;
    if (m_state != dsInsert) {
        MoveTo(row);
        return;
    }
    const int record = RecordOfRow(row);
    if (record < 0)
        return;
    // Posting the new record shifts the rows after it.
    const qint64 serial = m_store.Serial(record);
    CheckBrowseMode();
    const int found = m_store.FindSerial(serial);
    if (found >= 0)
        MoveTo(m_store.VisibleIndex(found));
}

void TOracleDataSet::First()
{
    MoveTo(0);
    // MoveTo clears bof, so it is set again after the move; Last does the same for eof.
    m_bof = true;
}

void TOracleDataSet::Last()
{
    MoveTo(RecordCount() - 1);
    m_eof = true;
}

// Returns how far the row actually moved. From row 3 of five, MoveBy(5) clamps to row 4 and
// returns 1, and since that is short of 5, eof is set.
int TOracleDataSet::MoveBy(int distance)
{
    const int from = m_current;
    MoveTo(m_current + distance);
    const int moved = m_current - from;
    if (moved != distance) {
        m_bof = m_bof || distance < 0;
        m_eof = m_eof || distance > 0;
    }
    return moved;
}

void TOracleDataSet::Next()
{
    MoveBy(1);
}

void TOracleDataSet::Prior()
{
    MoveBy(-1);
}

bool TOracleDataSet::Locate(const QString& fields, const QVariant& values, bool caseInsensitive)
{
    RequireActive();
    CheckBrowseMode();
    const QStringList names = FieldList(fields);
    // A single field takes values as it is; several fields take values as a list of the same
    // length.
    const QVariantList wanted = names.size() == 1 ? QVariantList{values} : values.toList();
    NAX_ASSERT(!names.isEmpty() && wanted.size() == names.size());
    std::vector<std::pair<int, QVariant>> conditions;
    for (qsizetype index = 0; index < names.size(); ++index) {
        const TOracleField* field = FieldByName(names[index]);
        conditions.emplace_back(field->Column(), OracleFieldValue(field->DataType(), field->DisplayLabel(), wanted[index]));
    }
    const Qt::CaseSensitivity sensitivity = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int visible = 0; visible < RecordCount(); ++visible) {
        const int record = m_store.RecordAt(visible);
        const bool found = std::all_of(conditions.begin(), conditions.end(), [&](const auto& condition) {
            const QVariant value = m_store.Value(record, condition.first);
            // A null matches only a null, strings compare with the chosen case sensitivity, and
            // other values compare with QVariant's ==.
            if (value.isNull() || condition.second.isNull())
                return value.isNull() && condition.second.isNull();
            if (value.typeId() == QMetaType::QString)
                return value.toString().compare(condition.second.toString(), sensitivity) == 0;
            return value == condition.second;
        });
        // Visible rows are searched in order and the first match becomes current; without a match
        // the current row is kept and false is returned.
        if (found) {
            MoveTo(visible);
            return true;
        }
    }
    return false;
}

TOracleDataSet::TBookmark TOracleDataSet::GetBookmark() const
{
    RequireActive();
    const int record = CurrentRecord();
    // A bookmark is the record's serial, so it still finds the record after rows before it are
    // inserted or deleted; -1 means no record.
    return record < 0 ? -1 : m_store.Serial(record);
}

bool TOracleDataSet::BookmarkValid(TBookmark bookmark) const
{
    return Active() && bookmark >= 0 && m_store.FindSerial(bookmark) >= 0;
}

void TOracleDataSet::GotoBookmark(TBookmark bookmark)
{
    RequireActive();
    // A bookmark that is invalid or whose record is gone throws.
    const int record = bookmark < 0 ? -1 : m_store.FindSerial(bookmark);
    if (record < 0)
        throw Exception(QStringLiteral("%1: Record not found").arg(objectName()));
    MoveTo(m_store.VisibleIndex(record));
}

std::vector<QVariant> TOracleDataSet::OldValues(int record) const
{
    std::vector<QVariant> old(size_t(m_store.ColumnCount()));
    for (int column = 0; column < m_store.ColumnCount(); ++column)
        old[size_t(column)] = m_store.OldValue(record, column);
    return old;
}

void TOracleDataSet::Write(const std::function<void()>& operation)
{
    NAX_ASSERT(m_session);
    // Release is reached only when operation returns without an exception.
    TOracleSavepointScope write(*m_session, kWriteSavepoint);
    operation();
    write.Release();
}

void TOracleDataSet::WriteRecord(const std::function<void()>& operation)
{
    // The dataset's own write is one statement, which is one operation of the session
    // already; a handler may make several calls, which must fail together.
    if (m_onApplyRecord)
        Write(operation);
    else
        operation();
}

void TOracleDataSet::ApplyRecord(QChar action, int record, std::vector<QVariant>& values, const std::vector<QVariant>& old)
{
    NAX_ASSERT(m_session);
    // Restores m_applying on every way out, a throw included, so FieldValue reads the right record
    // again afterwards.
    struct TApplying {
        int& applying;
        int previous;
        ~TApplying() { applying = previous; }
    } applying{m_applying, m_applying};
    m_applying = record;
    bool applied = false;
    const QString givenRowId = m_rowIdColumn >= 0 ? values[size_t(m_rowIdColumn)].toString() : QString();
    QString rowId = givenRowId;
    // The handler may do the write itself: it sets applied and may change rowId, which an insert
    // or update then stores in the row's rowid column.
    if (m_onApplyRecord)
        m_onApplyRecord(this, action, applied, rowId);
    if (applied) {
        if (m_rowIdColumn >= 0 && rowId != givenRowId && (action == QLatin1Char('I') || action == QLatin1Char('U')))
            values[size_t(m_rowIdColumn)] = OracleFieldValue(ftInteger, QStringLiteral("ROWID"), rowId);
        return;
    }
    switch (action.unicode()) {
    case 'I':
        m_writer.Insert(*m_session, values);
        break;
    case 'U':
        m_writer.Update(*m_session, old, values);
        break;
    case 'D':
        m_writer.Delete(*m_session, old);
        break;
    case 'L':
        m_writer.Lock(*m_session, old);
        break;
    default:
        NAX_ASSERT(!"an apply action is I, U, D or L");
    }
}

// Applies the lock action ('L') to the record's old values inside its own savepoint; SetAt gives
// the mark that HeldLock later tests with TransactionHolds.
TOracleTransaction::TMark TOracleDataSet::LockRow(int record)
{
    // A check that finds the row changed keeps no lock on it: other users would find it
    // locked until this session's transaction ends.
    TOracleSavepointScope check(*m_session, kLockCheckSavepoint);
    std::vector<QVariant> values = m_store.Values(record);
    ApplyRecord(QLatin1Char('L'), record, values, OldValues(record));
    check.Release();
    return check.SetAt();
}

TOracleTransaction::TMark TOracleDataSet::HeldLock(int record, const TOracleTransaction::TMark& editLock)
{
    // A lock still held by the session's transaction is kept; no lock, or one held by a
    // transaction that no longer holds it, means the row is locked again.
    if (!editLock.transaction || m_session->TransactionHolds(editLock))
        return editLock;
    return LockRow(record);
}

void TOracleDataSet::Edit()
{
    RequireActive();
    if (m_state != dsBrowse)
        return;
    RequireWritable();
    // Editing an empty dataset starts an insert.
    if (IsEmpty()) {
        Insert();
        return;
    }
    Raise(TDataSetEvent::BeforeEdit);
    const int record = CurrentRecord();
    // Immediate locking skips records inserted only into the cache, as LockRow works from the
    // record's stored old values.
    const bool locks = m_lockingMode == lmCheckImmediate && m_store.Status(record) != TUpdateStatus::usInserted;
    try {
        m_editLock = locks ? LockRow(record) : TOracleTransaction::TMark();
    } catch (const ERecordRefused& refusal) {
        // A refusal for a changed row is signalled and then rethrown, so the state stays browse.
        if (refusal.Reason() == TOracleTextRole::RecordChanged)
            Q_EMIT changedRowRefused();
        throw;
    }
    m_buffer = m_store.Values(record);
    m_state = dsEdit;
    m_modified = false;
    Q_EMIT stateChanged();
    Raise(TDataSetEvent::AfterEdit);
}

// Views get the new row through the signals although the store has no record for it until Post. If
// the sequence cannot be read, the insert is cancelled, removing that row again, and the error is
// rethrown.
void TOracleDataSet::StartInsert(int position)
{
    RequireActive();
    CheckBrowseMode();
    RequireWritable();
    Raise(TDataSetEvent::BeforeInsert);
    Q_EMIT rowAboutToBeInserted(position);
    m_buffer.assign(size_t(m_store.ColumnCount()), QVariant());
    m_insertPosition = position;
    m_state = dsInsert;
    m_modified = false;
    Q_EMIT rowInserted(position);
    Q_EMIT stateChanged();
    NotifyCurrent();
    try {
        ApplySequence();
    } catch (...) {
        Cancel();
        throw;
    }
    Raise(TDataSetEvent::OnNewRecord);
    Raise(TDataSetEvent::AfterInsert);
}

void TOracleDataSet::SetSequenceField(const TOracleSequenceField& sequenceField)
{
    // The name is put into the statement as it stands, so it must be a name and nothing more.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*)?$"));
    // With amNever the name is not checked. "seq_id" and "owner.seq_id" pass, while anything else
    // such as a space or a semicolon fails.
    if (sequenceField.applyMoment != amNever && !name.match(sequenceField.sequence).hasMatch())
        throw Exception(QStringLiteral("%1: \"%2\" is no sequence name").arg(objectName(), sequenceField.sequence));
    m_sequenceField = sequenceField;
}

void TOracleDataSet::ApplySequence()
{
    // Runs only at amOnNewRecord and only with a field named.
    if (m_sequenceField.applyMoment != amOnNewRecord || m_sequenceField.field.isEmpty())
        return;
    TOracleField* field = FieldByName(m_sequenceField.field);
    NAX_ASSERT(m_session);
    TOracleRowSet rows;
    m_session->Execute(QStringLiteral("select %1.nextval from dual").arg(m_sequenceField.sequence), TOracleVariables(), &rows);
    // The value is set through the field while the dataset is in insert mode, so it goes into the
    // buffer.
    field->SetValue(rows.Value(0, 0));
}

void TOracleDataSet::Insert()
{
    // Inserts at the current row, or at 0 when there is none.
    StartInsert(std::max(m_current, 0));
}

void TOracleDataSet::Append()
{
    StartInsert(RecordCount());
}

void TOracleDataSet::Post()
{
    RequireActive();
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    UpdateRecord();
    Raise(TDataSetEvent::BeforePost);
    for (const auto& field : m_fields) {
        // A missing required value throws before anything is written, and the dataset stays in
        // edit or insert.
        if (field->Required() && field->IsNull())
            throw Exception(QStringLiteral("Feltet «%1» må ha en verdi.").arg(field->DisplayLabel()));
    }
    int record = CurrentRecord();
    if (m_state == dsInsert) {
        if (!m_cachedUpdates)
            WriteRecord([this] { ApplyRecord(QLatin1Char('I'), -1, m_buffer, {}); });
        record = m_store.Insert(m_insertPosition, m_buffer, m_cachedUpdates);
    } else if (m_modified) {
        if (!m_cachedUpdates) {
            const std::vector<QVariant> old = m_store.Values(record);
            WriteRecord([this, record, &old] {
                // The lock taken by Edit is checked again; if the transaction no longer holds it,
                // the row is locked again before the update.
                m_editLock = HeldLock(record, m_editLock);
                ApplyRecord(QLatin1Char('U'), -1, m_buffer, old);
            });
        }
        m_store.Modify(record, m_buffer, m_cachedUpdates);
        // With cached updates the edit lock is kept with the record, so that ApplyUpdates can test
        // it.
        if (m_cachedUpdates)
            m_store.SetEditLock(record, m_editLock);
    }
    const bool inserted = m_state == dsInsert;
    // An edit without changes writes nothing and is not read back.
    const bool written = !m_cachedUpdates && (inserted || m_modified);
    if (written && m_refreshOptions.testFlag(inserted ? roAfterInsert : roAfterUpdate)) {
        // A row the select no longer finds keeps the values that were written.
        std::vector<QVariant> values;
        if (ReadRecord(record, values))
            m_store.Modify(record, std::move(values), false);
    }
    m_state = dsBrowse;
    m_buffer.clear();
    m_modified = false;
    // A new record takes the place where it was shown while inserted.
    m_current = m_store.VisibleIndex(record);
    m_bof = m_eof = false;
    Q_EMIT rowChanged(m_current);
    Q_EMIT stateChanged();
    NotifyCurrent();
    Raise(TDataSetEvent::AfterPost);
    // A posted insert makes a different record current, so scroll handlers and details follow.
    if (inserted) {
        Raise(TDataSetEvent::AfterScroll);
        ReopenDetails();
    }
}

void TOracleDataSet::Cancel()
{
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    Raise(TDataSetEvent::BeforeCancel);
    const bool inserting = m_state == dsInsert;
    // An inserted row is taken out of the views before the state goes back to browse.
    if (inserting)
        Q_EMIT rowAboutToBeRemoved(m_insertPosition);
    m_state = dsBrowse;
    m_buffer.clear();
    m_modified = false;
    // Editors show the stored values again, also over what was typed but not written.
    if (inserting)
        Q_EMIT rowRemoved(m_insertPosition);
    else
        Q_EMIT rowChanged(m_current);
    Q_EMIT stateChanged();
    NotifyCurrent();
    Raise(TDataSetEvent::AfterCancel);
}

void TOracleDataSet::Delete()
{
    RequireActive();
    // Deleting during an insert only cancels it.
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    Cancel();
    RequireWritable();
    if (IsEmpty())
        throw Exception(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(objectName()));
    Raise(TDataSetEvent::BeforeDelete);
    const int record = CurrentRecord();
    // The server delete comes first, so a failure leaves the record in the store; with cached
    // updates the store only marks it.
    if (!m_cachedUpdates) {
        std::vector<QVariant> values = m_store.Values(record);
        const std::vector<QVariant> old = OldValues(record);
        WriteRecord([&] { ApplyRecord(QLatin1Char('D'), record, values, old); });
    }
    const int row = m_current;
    Q_EMIT rowAboutToBeRemoved(row);
    m_store.Delete(record, m_cachedUpdates);
    // Deleting the last of five rows at row 4 makes row 3 current.
    m_current = std::min(m_current, RecordCount() - 1);
    m_bof = m_current <= 0;
    m_eof = IsEmpty();
    Q_EMIT rowRemoved(row);
    // The same row number is another record now.
    NotifyCurrent(true);
    Raise(TDataSetEvent::AfterDelete);
    Raise(TDataSetEvent::AfterScroll);
    ReopenDetails();
}

// Runs the dataset's select again, narrowed to the record by its identity columns. For a
// three-column select S keyed on column 0, it is: select * from (S) nax_record (nax_c0, nax_c1,
// nax_c2) where nax_record.nax_c0 = :NAX_KEY0. The key variables are added to a copy of the
// variables, and false means the row is no longer found.
bool TOracleDataSet::ReadRecord(int record, std::vector<QVariant>& values)
{
    NAX_ASSERT(m_session);
    const TOracleRowWriter::TIdentity& identity = m_writer.Identity(*m_session);
    if (identity.columns.empty())
        throw Exception(QStringLiteral("%1: The dataset selects neither a rowid nor a primary key to find its row by")
                            .arg(objectName()));
    // The dataset's own select, narrowed to the row, gives the record exactly as Open
    // would, joined columns and expressions included.
    TOracleVariables variables = m_variables;
    QStringList terms;
    for (size_t key = 0; key < identity.columns.size(); ++key) {
        const int column = identity.columns[key];
        const QString bind = QStringLiteral("NAX_KEY%1").arg(key);
        variables.Declare(bind, OracleVariableTypeFor(OracleFieldType(m_store.Rows().ColumnType(column), true)));
        variables.Set(bind, m_store.Value(record, column));
        terms << QStringLiteral("nax_record.nax_c%1 = :%2").arg(column).arg(bind);
    }
    // The columns are renamed by place, since a select may name two columns alike (the
    // ROWID of T.* after an explicit ROWID).
    QStringList columns;
    for (int column = 0; column < m_store.ColumnCount(); ++column)
        columns << QStringLiteral("nax_c%1").arg(column);
    const QString sql = QStringLiteral("select * from (%1) nax_record (%2) where %3")
                            .arg(m_sql, columns.join(QLatin1String(", ")), terms.join(QLatin1String(" and ")));
    TOracleRowSet rows;
    Select(sql, variables, rows);
    if (rows.RowCount() == 0)
        return false;
    NAX_ASSERT(rows.ColumnCount() == m_store.ColumnCount());
    values.assign(size_t(rows.ColumnCount()), QVariant());
    for (int column = 0; column < rows.ColumnCount(); ++column)
        values[size_t(column)] = rows.Value(0, column);
    return true;
}

void TOracleDataSet::RefreshRecord()
{
    RequireActive();
    CheckBrowseMode();
    const int record = CurrentRecord();
    if (record < 0)
        return;
    std::vector<QVariant> values;
    // A row the select no longer finds is removed from the store as if deleted, but nothing is
    // written to the server.
    if (!ReadRecord(record, values)) {
        const int row = m_current;
        Q_EMIT rowAboutToBeRemoved(row);
        m_store.Delete(record, false);
        m_current = std::min(m_current, RecordCount() - 1);
        Q_EMIT rowRemoved(row);
        NotifyCurrent(true);
    } else {
        m_store.Modify(record, std::move(values), false);
        Q_EMIT rowChanged(m_current);
    }
    m_eof = IsEmpty();
    Raise(TDataSetEvent::AfterScroll);
    ReopenDetails();
}

// fieldValues follow the order of the fields and are written to their columns; hidden columns such
// as the rowid keep their stored values, and nothing is written to the server.
void TOracleDataSet::RefreshRow(int row, const std::vector<QVariant>& fieldValues)
{
    RequireActive();
    CheckBrowseMode();
    NAX_ASSERT(fieldValues.size() == m_fields.size());
    const int record = RecordOfRow(row);
    NAX_ASSERT(record >= 0);
    std::vector<QVariant> values = m_store.Values(record);
    for (size_t field = 0; field < m_fields.size(); ++field)
        values[size_t(m_fields[field]->Column())] = fieldValues[field];
    m_store.Modify(record, std::move(values), false);
    Q_EMIT rowChanged(row);
}

TUpdateStatus TOracleDataSet::UpdateStatus() const
{
    // A closed dataset, or no current record, counts as unmodified.
    const int record = Active() ? CurrentRecord() : -1;
    return record < 0 ? TUpdateStatus::usUnmodified : m_store.Status(record);
}

// All pending records are written in one Write, so they fail together, and each lock is checked
// first through HeldLock. Inserts and updates put their values, with any new rowid, back into the
// store with the cached flag set, as Post does with cached updates on; CommitUpdates is a separate
// call.
void TOracleDataSet::ApplyUpdates()
{
    RequireActive();
    CheckBrowseMode();
    const std::vector<int> pending = m_store.PendingRecords();
    if (pending.empty())
        return;
    Write([&] {
        for (const int record : pending) {
            std::vector<QVariant> values = m_store.Values(record);
            const std::vector<QVariant> old = OldValues(record);
            m_store.SetEditLock(record, HeldLock(record, m_store.EditLock(record)));
            switch (m_store.Status(record)) {
            case TUpdateStatus::usInserted:
                ApplyRecord(QLatin1Char('I'), record, values, old);
                // The new row's identity, from the server or from the handler.
                m_store.Modify(record, std::move(values), true);
                break;
            case TUpdateStatus::usModified:
                ApplyRecord(QLatin1Char('U'), record, values, old);
                m_store.Modify(record, std::move(values), true);
                break;
            case TUpdateStatus::usDeleted:
                ApplyRecord(QLatin1Char('D'), record, values, old);
                break;
            case TUpdateStatus::usUnmodified:
                break;
            }
        }
    });
}

void TOracleDataSet::CommitUpdates()
{
    m_store.CommitUpdates();
}

void TOracleDataSet::CancelUpdates()
{
    // An edit in progress is cancelled before the cached updates are undone.
    Cancel();
    if (!m_store.UpdatesPending())
        return;
    {
        TReset reset(*this);
        m_store.CancelUpdates();
        // Undoing cached inserts can shorten the list, so the current row is clamped: with three
        // rows left, row 4 becomes row 2.
        m_current = IsEmpty() ? -1 : std::clamp(m_current, 0, RecordCount() - 1);
    }
    m_bof = m_current <= 0;
    m_eof = IsEmpty();
    if (Active()) {
        Raise(TDataSetEvent::AfterScroll);
        ReopenDetails();
    }
}
