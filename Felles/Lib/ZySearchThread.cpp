#include "ZySearchThread.h"

#include "MessageDlg.h"
#include "NaxApplication.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "OracleError.h"

#include <QPointer>
#include <QScopeGuard>
#include <memory>
#include <set>

namespace {

// The sessions that have a search. Only the GUI thread touches them: a search starts there,
// hears its end there (the dataset's thread) and is freed there, with the dataset or once
// its caller has heard; so they take no lock.
std::set<const TOracleSession*>& BusySessions()
{
    static std::set<const TOracleSession*> sessions;
    return sessions;
}

} // namespace

TNAXDataSetThread::TNAXDataSetThread(TOracleDataSet* dataSet, TOnDone onDone)
    // A child of the dataset: a dataset destroyed while it opens takes its search along.
    : QObject(dataSet)
    , m_dataSet(dataSet)
    , m_session(dataSet->Session())
    , m_onDone(std::move(onDone))
{
    BusySessions().insert(m_session);
}

TNAXDataSetThread::~TNAXDataSetThread()
{
    BusySessions().erase(m_session);
}

void TNAXDataSetThread::Finished(std::exception_ptr error)
{
    // Freed once the caller has heard, also when it raises; a caller that destroyed the
    // dataset has taken this search along already, also while the failure message was up
    // (its event loop runs everything that waits): then nobody is left to hear.
    const QPointer<TNAXDataSetThread> search(this);
    const auto freeSearch = qScopeGuard([search] { delete search.data(); });
    if (error)
        Fail(error);
    if (search && m_onDone)
        m_onDone(*this);
}

void TNAXDataSetThread::Fail(const std::exception_ptr& error)
{
    // Every failure counts, not only the database's: a handler of the dataset that raised
    // once the rows had come has not done its part, and a caller that took the search for
    // a good one would go on as if it had.
    m_failed = true;
    try {
        std::rethrow_exception(error);
    } catch (const EOracleError& oracleError) {
        // The message box gets its own copy: this search may be freed while it is up.
        const QString message = oracleError.Message();
        m_errorMessage = message;
        ShowMessage(message);
    } catch (const std::exception& failure) {
        m_errorMessage = QString::fromUtf8(failure.what());
        NaxApplication::ShowException(failure);
    }
}

void OpenDataSetInThread(TOracleDataSet* dataSet, const QString& sql, TNAXDataSetThread::TOnDone onDone)
{
    NAX_ASSERT(dataSet);
    if (IsSessionSearching(dataSet->Session()))
        throw Exception(QStringLiteral("Kan ikkje starte søk før det forrige er avslutta eller avbrutt"));
    // Once the open has started, the search frees itself when it ends.
    auto* search = new TNAXDataSetThread(dataSet, std::move(onDone));
    try {
        // The rows shown stay until the new ones have come.
        dataSet->OpenInThread(sql.isEmpty() ? dataSet->SQL() : sql,
                              [search](std::exception_ptr error) { search->Finished(error); });
    } catch (...) {
        delete search;
        throw;
    }
}

bool IsSessionSearching(const TOracleSession* session)
{
    return BusySessions().contains(session);
}
