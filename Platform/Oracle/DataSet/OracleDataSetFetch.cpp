#include "OracleDataSetFetch.h"

#include "OracleSession.h"

#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <libpq-fe.h>
#include <limits>

namespace {

// The threads of the fetches: a thread that has fetched waits a while for the next fetch. Every
// fetch gets a thread at once, however many run (each on a session of its own), so that no
// search waits for another to end.
class TFetchThreads final : public QThreadPool {
public:
    TFetchThreads() { setMaxThreadCount(std::numeric_limits<int>::max()); }
};

QThreadPool& FetchThreads()
{
    static TFetchThreads threads;
    return threads;
}

} // namespace

// Takes the rows into the fetch's row set, and the first ones also into a row set of their
// own, which goes to the fetch's thread once it is full.
class TOracleDataSetFetch::TSink final : public TPgRowSink {
public:
    explicit TSink(TOracleDataSetFetch& fetch)
        : m_fetch(fetch)
    {
    }
    void Describe(const PGresult* description) override
    {
        m_fetch.m_rows.Describe(description);
        if (m_first)
            m_first->Describe(description);
    }
    void AddRow(const PGresult* rows, int row) override
    {
        m_fetch.m_rows.AddRow(rows, row);
        if (m_first)
            TakeFirst(rows, row, row + 1);
    }
    void AddRows(const PGresult* rows) override
    {
        m_fetch.m_rows.AddRows(rows);
        if (m_first)
            TakeFirst(rows, 0, PQntuples(rows));
    }
    bool PrefersChunks() const override { return m_fetch.m_rows.PrefersChunks(); }

private:
    void TakeFirst(const PGresult* rows, int from, int end)
    {
        for (int row = from; row < end && m_first->RowCount() < kFirstRows; ++row)
            m_first->AddRow(rows, row);
        if (m_first->RowCount() == kFirstRows)
            m_fetch.PostFirstRows(std::move(m_first));
    }

    TOracleDataSetFetch& m_fetch;
    std::shared_ptr<TOracleRowSet> m_first = std::make_shared<TOracleRowSet>();
};

TOracleDataSetFetch::TOracleDataSetFetch(TOracleSession& session, QString sql, TOracleVariables variables, bool inChunks,
                                         bool undone)
    : m_session(&session)
    , m_sql(std::move(sql))
    , m_variables(std::move(variables))
    , m_undone(undone)
{
    if (inChunks)
        m_rows.PreferChunks();
    m_started.start();
    session.AttachWorker();
    FetchThreads().start([this, worker = &session] {
        Run(*worker);
        // Heard on this fetch's thread; a fetch destroyed before then takes the event along.
        QMetaObject::invokeMethod(this, &TOracleDataSetFetch::finished, Qt::QueuedConnection);
        m_done.release();
    });
}

TOracleDataSetFetch::~TOracleDataSetFetch()
{
    // Only this worker's statement: a new open may have started on the session. A session
    // that is gone has stopped the worker already.
    if (m_session && !m_ended)
        m_session->BreakExecution();
    m_done.acquire();
}

void TOracleDataSetFetch::Run(TOracleSession& session)
{
    try {
        // The rows are all read before the undo: they are whole when the call returns.
        TSink sink(*this);
        if (m_undone)
            session.ExecuteUndone(m_sql, m_variables, &sink);
        else
            session.Execute(m_sql, m_variables, &sink);
    } catch (...) {
        m_error = std::current_exception();
    }
    // The last use of the session.
    session.DetachWorker();
    m_ended = true;
}

void TOracleDataSetFetch::PostFirstRows(std::shared_ptr<TOracleRowSet> rows)
{
    // A result that is whole soon after its first rows is laid out and painted once, whole:
    // the first rows wait as long again as they took to come, as long as a search takes to
    // count as lasting at most. Heard on this fetch's thread, where a fetch destroyed before
    // then takes the event along; rows that come after the worker has ended would only be
    // replaced at once.
    const qint64 came = m_started.elapsed();
    const qint64 givenAt = came + std::min<qint64>(came, kFirstRowsWaitMs);
    QMetaObject::invokeMethod(
        this,
        [this, rows = std::move(rows), givenAt] {
            const auto give = [this, rows] {
                if (!m_ended)
                    Q_EMIT firstRows(*rows);
            };
            const qint64 wait = givenAt - m_started.elapsed();
            if (wait <= 0)
                give();
            else
                QTimer::singleShot(std::chrono::milliseconds(wait), this, give);
        },
        Qt::QueuedConnection);
}
