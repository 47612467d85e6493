#pragma once

#include <QVariant>

class QObject;
#include <functional>
#include <memory>

// The process-wide queue of questions that other threads put to the GUI thread (the
// session monitor's lock-wait question). The GUI thread answers them from its event loop
// when idle, and from inside a database wait when a statement of its own is blocked: the
// wait runs no event loop, so the queue is the only way in.
class TOracleGuiRequestQueue {
public:
    using TRequest = std::function<QVariant()>;
    // Makes what is held while questions are answered inside a blocked statement: the GUI
    // installs one that keeps the rest of the program out of the busy session (the
    // question filter). The queue itself knows nothing of widgets.
    using TStatementGuardFactory = std::function<std::shared_ptr<void>()>;

    static TOracleGuiRequestQueue& Instance();

    // Whether the caller runs on the GUI thread (the application's thread).
    static bool OnGuiThread();

    // Runs the request on the GUI thread and returns its answer; the calling thread waits
    // until it has run. An exception of the request passes to the caller. On the GUI
    // thread the request runs at once.
    QVariant Ask(TRequest request);

    // Waits until the socket can be read (or written, when forWriting); false when the
    // timeout (in milliseconds, -1 for none) passed first. On the GUI thread, questions that
    // arrive meanwhile are answered while the statement still waits; the statement guard
    // keeps the rest of the program out of the busy session. When the socket becomes ready
    // while such a question is up, answeredMeanwhile is called (once, on the GUI thread,
    // with the question still up), so that a question about the wait can go with it.
    bool WaitForSocket(int socket, bool forWriting, int timeoutMilliseconds = -1,
                       const std::function<void()>& answeredMeanwhile = {});

    // Whether the object is the queue's watch over the socket of a statement that a question
    // interrupts: the statement guard lets it through. GUI thread only.
    bool WatchesStatement(const QObject* object) const;

    // Installs the guard held while questions are answered inside a statement; an empty
    // factory holds none. GUI thread only.
    void SetStatementGuardFactory(TStatementGuardFactory factory);

    TOracleGuiRequestQueue(const TOracleGuiRequestQueue&) = delete;
    TOracleGuiRequestQueue& operator=(const TOracleGuiRequestQueue&) = delete;

private:
    struct TPending;
    struct TState;

    TOracleGuiRequestQueue();
    ~TOracleGuiRequestQueue();
    struct TStatementWatch;
    void AnswerPending(const TStatementWatch* statement);

    std::unique_ptr<TState> m_state;
};
