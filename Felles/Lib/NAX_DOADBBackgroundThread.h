#pragma once

#include "NAX_DBBackgroundThread.h"

#include <QThread>
#include <QVariantList>
#include <QWidget>
#include <atomic>
#include <exception>

class INaxOracleDOADBServices;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;
class QVBoxLayout;
class TOracleEvent;
class TOracleSession;

// The argument of a job: a clone of the caller's services with the caller's logon, enabled
// roles and current schema, made once and thread-safe so that the job's thread may use it,
// and the pipe name that the server hands out on that session. The server refuses a pipe,
// and so the job, with an error when the login or the cluster holds too many.
class TNaxDOADBBackgroundThreadArgument : public INaxDBBackgroundThreadArgument {
public:
    explicit TNaxDOADBBackgroundThreadArgument(INaxDBServices& services);

    std::shared_ptr<INaxDBServices> GetDBServices() override;
    QString GetPipeName() override { return m_pipeName; }
    TOracleSession* Session() const;

private:
    std::shared_ptr<INaxOracleDOADBServices> m_services;
    QString m_pipeName;
};

// The worker thread of one job. Its session is attached to it from the start to the end of
// the job, so that a stop breaks whatever statement of the job runs or comes next.
class TNaxDBInternalBackgroundThread : public QThread {
    Q_OBJECT
public:
    TNaxDBInternalBackgroundThread(std::shared_ptr<INaxDBBackgroundThread> job,
                                   std::shared_ptr<TNaxDOADBBackgroundThreadArgument> argument, QObject* parent);
    // A thread that still runs is stopped and waited for.
    ~TNaxDBInternalBackgroundThread() override;

    // From the GUI thread.
    void Start();
    // From the GUI thread: the job ends with the server's cancel, which is no failure.
    void Stop();
    bool Stopped() const { return m_stopped; }
    // After the thread has finished: what the job raised, except the cancel of a stop.
    std::exception_ptr Failure() const { return m_failure; }

protected:
    void run() override;

private:
    const std::shared_ptr<INaxDBBackgroundThread> m_job;
    const std::shared_ptr<TNaxDOADBBackgroundThreadArgument> m_argument;
    std::atomic<bool> m_stopped = false;
    std::exception_ptr m_failure;
};

// The window of one background job: the job runs on its own session in a worker thread
// while the window shows the progress the server sends through the job's pipe, and the user
// goes on working. An MDI child when the main window is an MDI frame, a window of its own
// otherwise; it frees itself when closed, which it refuses while the job runs, and its pipe
// goes with it.
class TNaxDOADBBackgroundThreadWindow : public QWidget {
    Q_OBJECT
public:
    // Opens the window and starts the job on a clone of the services.
    static TNaxDOADBBackgroundThreadWindow* Open(std::shared_ptr<INaxDBBackgroundThread> job,
                                                 INaxDBServices& services);
    ~TNaxDOADBBackgroundThreadWindow() override;

    // One message of the job's pipe: pairs of kind and value, handled in order (0 status
    // text, 1 percentage, 2 log line); other kinds, and a last kind without a value, are
    // skipped.
    void PipeMessage(const QVariantList& message);
    void SetStatusText(const QString& text);
    // The bar takes the whole percent; while the job runs the caption shows the value.
    void SetPercent(double percent);
    void AddLogLine(const QString& line);

    // Asks the user, and on "&Stopp" stops the job if it still runs.
    void AskStop();
    bool JobRunning() const { return m_worker != nullptr; }

Q_SIGNALS:
    // The job has ended, the window shows how.
    void JobEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TNaxDOADBBackgroundThreadWindow(std::shared_ptr<INaxDBBackgroundThread> job, INaxDBServices& services);
    void BuildBottomBar();
    void BuildDescription();
    void ShowAsChildOfMainWindow();
    void StartListening();
    void RemovePipe();
    void ThreadTerminated();
    void SetCaptionState(const QString& state);

    const std::shared_ptr<INaxDBBackgroundThread> m_job;
    const QString m_name;
    // The window's own session: the pipe listener connects with its logon.
    const std::shared_ptr<INaxDBServices> m_services;
    const std::shared_ptr<TNaxDOADBBackgroundThreadArgument> m_argument;
    // They go before the sessions they use, the job first.
    std::unique_ptr<TNaxDBInternalBackgroundThread> m_worker;
    std::unique_ptr<TOracleEvent> m_listener;

    QVBoxLayout* m_layout = nullptr;
    QLabel* m_description = nullptr;
    QPlainTextEdit* m_log = nullptr;
    QToolButton* m_stopButton = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_statusLabel = nullptr;
};
