#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <functional>

class TOracleDataSet;
class TOracleSession;

// One search: a dataset opened with its rows fetched on a worker thread, so that the window
// that started it stays responsive, at most one per session. Its caller hears the outcome on
// the GUI thread; the search is gone, and its session free for the next one, once the
// caller's callback has returned. A search whose dataset is destroyed ends with it, unheard.
class TNAXDataSetThread : public QObject {
public:
    using TOnDone = std::function<void(TNAXDataSetThread& thread)>;

    TOracleDataSet* DataSet() const { return m_dataSet; }
    // The open failed: an Oracle error (a stop with the session's BreakExecution gives
    // ORA-01013), or anything else that went wrong, a handler of the dataset among them.
    bool Failed() const { return m_failed; }
    const QString& ErrorMessage() const { return m_errorMessage; }

private:
    friend void OpenDataSetInThread(TOracleDataSet* dataSet, const QString& sql, TOnDone onDone);

    TNAXDataSetThread(TOracleDataSet* dataSet, TOnDone onDone);
    ~TNAXDataSetThread() override;
    // On the GUI thread, when the open has ended; frees this search.
    void Finished(std::exception_ptr error);
    void Fail(const std::exception_ptr& error);

    TOracleDataSet* m_dataSet;
    const TOracleSession* m_session;
    TOnDone m_onDone;
    bool m_failed = false;
    QString m_errorMessage;
};

// Starts a search and returns at once: the dataset is closed, takes the SQL text unless it
// is empty (then its own text stays), and opens on a worker thread. A failure is shown to
// the user and marks the search failed; onDone (which may be empty) runs in any case. A
// session that is searching already refuses with "Kan ikkje starte søk før det forrige er
// avslutta eller avbrutt". From the GUI thread.
void OpenDataSetInThread(TOracleDataSet* dataSet, const QString& sql, TNAXDataSetThread::TOnDone onDone);

// Whether a search runs on the session. From the GUI thread.
bool IsSessionSearching(const TOracleSession* session);
