#include "OracleDataSetFetch.h"

#include "OracleSession.h"

#include <QThreadPool>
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

TOracleDataSetFetch::TOracleDataSetFetch(TOracleSession& session, QString sql, TOracleVariables variables, bool inChunks,
                                         bool undone)
    : m_session(&session)
    , m_sql(std::move(sql))
    , m_variables(std::move(variables))
    , m_undone(undone)
{
    if (inChunks)
        m_rows.PreferChunks();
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
        if (m_undone)
            session.ExecuteUndone(m_sql, m_variables, &m_rows);
        else
            session.Execute(m_sql, m_variables, &m_rows);
    } catch (...) {
        m_error = std::current_exception();
    }
    // The last use of the session.
    session.DetachWorker();
    m_ended = true;
}
