#include "OracleGuiRequestQueue.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

struct TOracleGuiRequestQueue::TPending {
    TRequest request;
    QVariant answer;
    std::exception_ptr error;
    bool done = false;
};

struct TOracleGuiRequestQueue::TState {
    std::mutex mutex;
    std::condition_variable answered;
    std::deque<std::shared_ptr<TPending>> pending;
    // Wakes a statement wait on the GUI thread when a question arrives.
    int wakeUp = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    bool answering = false; // GUI thread only
    TStatementGuardFactory statementGuard; // GUI thread only
    std::vector<const QObject*> statementWatches; // GUI thread only
};

// The statement that questions interrupt, on the GUI thread.
struct TOracleGuiRequestQueue::TStatementWatch {
    int socket;
    bool forWriting;
    const std::function<void()>& answeredMeanwhile;
};

namespace {

// Watches the socket of a statement while questions interrupt it: the server's answer, which
// no wait reads while a question is up, is told at once.
class TAnswerWatch {
public:
    TAnswerWatch(int socket, bool forWriting, std::function<void()> answered, std::vector<const QObject*>& watches)
        : m_answered(std::move(answered))
        , m_watches(watches)
    {
        Watch(socket, QSocketNotifier::Read);
        if (forWriting)
            Watch(socket, QSocketNotifier::Write);
    }
    ~TAnswerWatch()
    {
        for (const auto& notifier : m_notifiers)
            std::erase(m_watches, notifier.get());
    }
    TAnswerWatch(const TAnswerWatch&) = delete;
    TAnswerWatch& operator=(const TAnswerWatch&) = delete;

private:
    void Watch(int socket, QSocketNotifier::Type type)
    {
        auto& notifier = m_notifiers.emplace_back(std::make_unique<QSocketNotifier>(socket, type));
        m_watches.push_back(notifier.get());
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] {
            // Once: the socket stays ready until the statement reads its answer.
            for (const auto& watching : m_notifiers)
                watching->setEnabled(false);
            m_answered();
        });
    }

    std::function<void()> m_answered;
    std::vector<const QObject*>& m_watches;
    std::vector<std::unique_ptr<QSocketNotifier>> m_notifiers;
};

} // namespace

bool TOracleGuiRequestQueue::OnGuiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

TOracleGuiRequestQueue::TOracleGuiRequestQueue()
    : m_state(std::make_unique<TState>())
{
}

TOracleGuiRequestQueue::~TOracleGuiRequestQueue()
{
    if (m_state->wakeUp >= 0)
        close(m_state->wakeUp);
}

TOracleGuiRequestQueue& TOracleGuiRequestQueue::Instance()
{
    static TOracleGuiRequestQueue queue;
    return queue;
}

QVariant TOracleGuiRequestQueue::Ask(TRequest request)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || OnGuiThread())
        return request();
    auto pending = std::make_shared<TPending>();
    pending->request = std::move(request);
    {
        std::lock_guard lock(m_state->mutex);
        m_state->pending.push_back(pending);
    }
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = write(m_state->wakeUp, &one, sizeof one);
    QMetaObject::invokeMethod(application, [this] { AnswerPending(nullptr); }, Qt::QueuedConnection);

    std::unique_lock lock(m_state->mutex);
    m_state->answered.wait(lock, [&] { return pending->done; });
    if (pending->error)
        std::rethrow_exception(pending->error);
    return pending->answer;
}

void TOracleGuiRequestQueue::AnswerPending(const TStatementWatch* statement)
{
    // A question shows a dialog with its own event loop; questions that arrive meanwhile
    // are answered after it, by the loop below.
    if (m_state->answering)
        return;
    m_state->answering = true;
    uint64_t count = 0;
    [[maybe_unused]] const auto consumed = read(m_state->wakeUp, &count, sizeof count);
    std::shared_ptr<void> guard;
    std::optional<TAnswerWatch> answerWatch;
    for (;;) {
        std::shared_ptr<TPending> next;
        {
            std::lock_guard lock(m_state->mutex);
            if (m_state->pending.empty())
                break;
            next = m_state->pending.front();
            m_state->pending.pop_front();
        }
        if (statement && !guard && m_state->statementGuard)
            guard = m_state->statementGuard();
        if (statement && !answerWatch && statement->answeredMeanwhile)
            answerWatch.emplace(statement->socket, statement->forWriting, statement->answeredMeanwhile,
                                m_state->statementWatches);
        try {
            next->answer = next->request();
        } catch (...) {
            next->error = std::current_exception();
        }
        std::lock_guard lock(m_state->mutex);
        next->done = true;
        m_state->answered.notify_all();
    }
    m_state->answering = false;
}

void TOracleGuiRequestQueue::SetStatementGuardFactory(TStatementGuardFactory factory)
{
    m_state->statementGuard = std::move(factory);
}

bool TOracleGuiRequestQueue::WatchesStatement(const QObject* object) const
{
    return std::ranges::find(m_state->statementWatches, object) != m_state->statementWatches.end();
}

bool TOracleGuiRequestQueue::WaitForSocket(int socket, bool forWriting, int timeoutMilliseconds,
                                           const std::function<void()>& answeredMeanwhile)
{
    const bool onGuiThread = OnGuiThread();
    pollfd watched[2] = {{socket, short(POLLIN | (forWriting ? POLLOUT : 0)), 0}, {m_state->wakeUp, POLLIN, 0}};
    for (;;) {
        // While a question is answered, questions that come meanwhile wait for it to end.
        // The time a question takes restarts the timeout; a caller that repeats something
        // at that interval loses nothing by it.
        const int ready = poll(watched, onGuiThread && !m_state->answering ? 2 : 1, timeoutMilliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return false;
        if (ready < 0 || watched[0].revents)
            return true; // libpq reports what went wrong when it reads or writes
        if (watched[1].revents) {
            const TStatementWatch statement{socket, forWriting, answeredMeanwhile};
            AnswerPending(&statement);
        }
    }
}
