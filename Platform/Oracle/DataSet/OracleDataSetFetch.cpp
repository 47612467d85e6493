#include "OracleDataSetFetch.h"

#include "OracleSession.h"

#include <QThread>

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
    m_thread = QThread::create([this, worker = &session] { Run(*worker); });
    m_thread->setParent(this);
    connect(m_thread, &QThread::finished, this, &TOracleDataSetFetch::finished, Qt::QueuedConnection);
    m_thread->start();
}

TOracleDataSetFetch::~TOracleDataSetFetch()
{
    // Only this worker's statement: a new open may have started on the session. A session
    // that is gone has stopped the worker already.
    if (m_session && !m_ended)
        m_session->BreakExecution();
    m_thread->wait();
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
