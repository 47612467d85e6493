#pragma once

#include "OracleRowSet.h"
#include "OracleVariables.h"

#include <QObject>
#include <QPointer>
#include <QSemaphore>
#include <atomic>
#include <exception>

class TOracleSession;

// The rows of a dataset's select fetched on a worker thread into a row set of its own, so
// that nothing the GUI thread reads changes meanwhile. The worker touches only the session
// (which refuses other callers while it runs, and which stops the worker before it ends
// itself) and this object's rows. Its thread is kept for the next fetch, which then starts at
// once rather than after a new thread has started.
class TOracleDataSetFetch : public QObject {
    Q_OBJECT
public:
    // Starts at once; inChunks: the rows are best fetched in chunks (TOracleRowSet); undone:
    // the select's effects are undone once its rows are in (TOracleSession::ExecuteUndone).
    TOracleDataSetFetch(TOracleSession& session, QString sql, TOracleVariables variables, bool inChunks, bool undone);
    // A fetch that still runs is broken and waited for.
    ~TOracleDataSetFetch() override;

    // After finished: the rows, or the failure.
    TOracleRowSet& Rows() { return m_rows; }
    std::exception_ptr Error() const { return m_error; }

Q_SIGNALS:
    // On the thread that started the fetch.
    void finished();

private:
    void Run(TOracleSession& session);

    // Read on the thread that started the fetch only; the worker has its own pointer.
    QPointer<TOracleSession> m_session;
    const QString m_sql;
    const TOracleVariables m_variables;
    const bool m_undone;
    TOracleRowSet m_rows;
    std::exception_ptr m_error;
    // The worker has let the session go.
    std::atomic<bool> m_ended = false;
    // Released once the worker no longer touches this fetch.
    QSemaphore m_done;
};
