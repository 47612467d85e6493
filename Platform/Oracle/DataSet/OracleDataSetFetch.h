#pragma once

#include "OracleRowSet.h"
#include "OracleVariables.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSemaphore>
#include <atomic>
#include <exception>
#include <memory>

class TOracleSession;

// The rows of a dataset's select fetched on a worker thread into a row set of its own, so
// that nothing the GUI thread reads changes meanwhile. The worker touches only the session
// (which refuses other callers while it runs, and which stops the worker before it ends
// itself) and this object's rows. Its thread is kept for the next fetch, which then starts at
// once rather than after a new thread has started. The first rows of a large result are
// copied once into a row set that is handed over while the rest still come, so that a view
// may show them; a result that is whole soon after its first rows is shown once, whole, not
// first in part.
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

    // How many rows firstRows gives: more than a tall grid shows.
    static constexpr int kFirstRows = 256;
    // The first rows are given as long after they came as they took to come, at most this
    // long after: when a search counts as lasting.
    static constexpr int kFirstRowsWaitMs = 150;

Q_SIGNALS:
    // On the thread that started the fetch, while the fetch runs (kFirstRowsWaitMs): a copy
    // of the first kFirstRows rows, which the receiver may keep (move). Not emitted for a
    // result of fewer rows, nor once the worker has ended.
    void firstRows(TOracleRowSet& rows);
    // On the thread that started the fetch.
    void finished();

private:
    class TSink;
    void Run(TOracleSession& session);
    // On the worker: hands the first rows over to the thread that started the fetch.
    void PostFirstRows(std::shared_ptr<TOracleRowSet> rows);

    // Read on the thread that started the fetch only; the worker has its own pointer.
    QPointer<TOracleSession> m_session;
    const QString m_sql;
    const TOracleVariables m_variables;
    const bool m_undone;
    TOracleRowSet m_rows;
    std::exception_ptr m_error;
    // The worker has let the session go.
    std::atomic<bool> m_ended = false;
    // Since the start; started before the worker.
    QElapsedTimer m_started;
    // Released once the worker no longer touches this fetch.
    QSemaphore m_done;
};
