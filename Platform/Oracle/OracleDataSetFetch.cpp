#include "OracleDataSetFetch.h"

#include "OracleSession.h"

#include <QThread>

TOracleDataSetFetch::TOracleDataSetFetch(TOracleSession& session, QString sql, TOracleVariables variables)
    : m_session(session)
    , m_sql(std::move(sql))
    , m_variables(std::move(variables))
{
    m_thread = QThread::create([this] { Run(); });
    m_thread->setParent(this);
    connect(m_thread, &QThread::finished, this, &TOracleDataSetFetch::finished, Qt::QueuedConnection);
    m_thread->start();
}

TOracleDataSetFetch::~TOracleDataSetFetch()
{
    // A break that comes before the statement reaches the server is lost, so it is
    // repeated until the worker has ended; nobody else uses the session meanwhile, so a
    // repeated break cannot reach another statement.
    while (!m_thread->wait(QDeadlineTimer(50)))
        m_session.BreakExecution();
}

void TOracleDataSetFetch::Run()
{
    try {
        m_session.Execute(
            m_sql, [this](const TTranslatedStatement& statement) { return m_variables.Parameters(statement.bindNames, m_sql); },
            &m_rows);
    } catch (...) {
        m_error = std::current_exception();
    }
}
