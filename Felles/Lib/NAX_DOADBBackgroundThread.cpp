/*
 * Runs a database job on a worker thread over a cloned session, while a small window shows the
 * progress the server sends through a pipe. Open builds the window, whose constructor makes two
 * clones: one for the job inside the argument, and one for the window's pipe listener. It then
 * starts the worker, whose finished signal is queued back to ThreadTerminated; that method reads
 * the outcome, drops the worker and reports the result. Pipe messages arrive as pairs of kind and
 * value and drive the status label, the progress bar, the caption and a log pane made on first
 * use. The window refuses to close while the worker exists, and it removes the pipe when
 * destroyed.
 */
#include "NAX_DOADBBackgroundThread.h"

#include "MessageDlg.h"
#include "NAX_DBServices.h"
#include "NAX_Dialogs.h"
#include "NAX_Graphics.h"
#include "NaxApplication.h"
#include "NaxException.h"
#include "OracleError.h"
#include "OracleEvent.h"
#include "OracleSession.h"
#include "ZyWidgets.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSize>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The job window's size, as a child of the main window's area and on its own.
constexpr QSize kWindowSize(420, 150);

// The numbers a job sends as the kind of each pair in a pipe message; PipeMessage switches on
// them.
enum TProgressKind { pkStatusText = 0, pkPercent = 1, pkLogLine = 2 };

// A 14 x 14 bitmap of 16 colours; its bottom-left colour is the transparent one.
const char* const kStopGlyph =
    "424DE60000000000000076000000280000000E0000000E00000001000400000000007000000000000000000000001000"
    "00000000000000000000000080000080000000808000800000008000800080800000C0C0C000808080000000FF0000FF"
    "000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDDDD00DDD11111111DDD00DD1999999991DD00D199"
    "999999991D00D199999999991D00D199999999991D00D199FFFFFF991D00D199FFFFFF991D00D199999999991D00D199"
    "999999991D00D199999999991D00DD1999999991DD00DDD11111111DDD00DDDDDDDDDDDDDD00";

// The colour of the glyph's bottom-left pixel is masked out, so every pixel of that colour becomes
// transparent in the icon.
QIcon StopIcon()
{
    QImage glyph;
    LoadBitmapFromHexString(QString::fromLatin1(kStopGlyph), glyph);
    QPixmap pixmap = QPixmap::fromImage(glyph);
    pixmap.setMask(QBitmap::fromImage(glyph.createMaskFromColor(glyph.pixel(0, glyph.height() - 1), Qt::MaskOutColor)));
    return QIcon(pixmap);
}

// The main window's MDI area, when it is an MDI frame.
QMdiArea* MainMdiArea()
{
    // Null when there is no main form, or when its central widget is not a QMdiArea.
    QMainWindow* window = ZyMainForm();
    return window ? qobject_cast<QMdiArea*>(window->centralWidget()) : nullptr;
}

} // namespace

// The pipe name is asked on the clone, so the pipe belongs to the job's own session. A clone that
// is not DOA-based casts to null and fails the assertion.
TNaxDOADBBackgroundThreadArgument::TNaxDOADBBackgroundThreadArgument(INaxDBServices& services)
    : m_services(std::dynamic_pointer_cast<INaxOracleDOADBServices>(services.Clone()))
{
    NAX_ASSERT(m_services);
    // The clone is connected once, with the caller's roles and schema; thread-safe, it
    // lets the job's thread have it.
    m_services->GetSession()->SetThreadSafe(true);
    // A null answer leaves the pipe name empty; the window then neither listens nor removes a
    // pipe.
    m_pipeName = m_services->SelectString(QStringLiteral("select nax_background.get_pipename from dual"), QString());
}

std::shared_ptr<INaxDBServices> TNaxDOADBBackgroundThreadArgument::GetDBServices()
{
    return m_services;
}

TOracleSession* TNaxDOADBBackgroundThreadArgument::Session() const
{
    return m_services->GetSession();
}

TNaxDBInternalBackgroundThread::TNaxDBInternalBackgroundThread(std::shared_ptr<INaxDBBackgroundThread> job,
                                                               std::shared_ptr<TNaxDOADBBackgroundThreadArgument> argument,
                                                               QObject* parent)
    : QThread(parent)
    , m_job(std::move(job))
    , m_argument(std::move(argument))
{
}

// Stop breaks the running statement, so wait() does not block until the job ends on its own.
// wait() returns at once for a thread that never started or has already finished.
TNaxDBInternalBackgroundThread::~TNaxDBInternalBackgroundThread()
{
    if (isRunning())
        Stop();
    wait();
}

void TNaxDBInternalBackgroundThread::Start()
{
    // Attached before the thread runs, so that a stop at once reaches the job's first
    // statement.
    m_argument->Session()->AttachWorker();
    start();
}

void TNaxDBInternalBackgroundThread::Stop()
{
    // Set before the break, so that run() already sees the stop when the broken-statement error
    // reaches it.
    m_stopped = true;
    m_argument->Session()->BreakExecution();
}

// Every exception is caught, so none leaves the thread. The stored one is shown later on the GUI
// thread by ThreadTerminated.
void TNaxDBInternalBackgroundThread::run()
{
    try {
        m_job->Execute(*m_argument);
    } catch (const EOracleError& error) {
        // Only the break error after a stop is dropped. The same code without a stop, or any other
        // error during a stop, counts as a failure.
        if (!(m_stopped && error.ErrorCode() == OracleErrorCode::kBroken))
            m_failure = std::current_exception();
    } catch (...) {
        m_failure = std::current_exception();
    }
    // Both handlers fall through to here, so the session is detached on every path; the finished
    // signal follows once run returns.
    m_argument->Session()->DetachWorker();
}

TNaxDOADBBackgroundThreadWindow* TNaxDOADBBackgroundThreadWindow::Open(std::shared_ptr<INaxDBBackgroundThread> job,
                                                                       INaxDBServices& services)
{
    NAX_ASSERT(job);
    // The caller does not free the returned window: closing it frees it.
    auto* window = new TNaxDOADBBackgroundThreadWindow(std::move(job), services);
    // Started only after construction, so the finished connection and the pipe listener are
    // already in place.
    window->m_worker->Start();
    window->SetCaptionState(QStringLiteral("Aktiv"));
    return window;
}

// m_name reads m_job after the move. This works because members are initialised in declaration
// order, and m_job comes before m_name. m_services and m_argument each call services.Clone(), so
// the window holds two new sessions.
TNaxDOADBBackgroundThreadWindow::TNaxDOADBBackgroundThreadWindow(std::shared_ptr<INaxDBBackgroundThread> job,
                                                                 INaxDBServices& services)
    : m_job(std::move(job))
    , m_name(m_job->GetName())
    , m_services(services.Clone())
    , m_argument(std::make_shared<TNaxDOADBBackgroundThreadArgument>(services))
{
    resize(kWindowSize);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    BuildDescription();
    BuildBottomBar();
    SetCaptionState(QStringLiteral("Starter"));
    // No Qt parent: the unique_ptr alone owns the thread, and resetting it destroys it.
    m_worker = std::make_unique<TNaxDBInternalBackgroundThread>(m_job, m_argument, nullptr);
    // Queued, so ThreadTerminated runs on the GUI thread after finished, where it may wait for the
    // thread object and destroy it.
    connect(m_worker.get(), &QThread::finished, this, &TNaxDOADBBackgroundThreadWindow::ThreadTerminated,
            Qt::QueuedConnection);
    // Before the window shows: a listener that cannot log on leaves no window behind.
    StartListening();
    ShowAsChildOfMainWindow();
}

TNaxDOADBBackgroundThreadWindow::~TNaxDOADBBackgroundThreadWindow()
{
    // The pipe goes with the window, once nothing sends to it or listens any more: the
    // server's pipe table, which the whole cluster shares, has room for a few dozen.
    m_worker.reset();
    m_listener.reset();
    // RemovePipe runs on m_services, the window's own session, which still exists here because
    // members are destroyed only after this body.
    RemovePipe();
}

void TNaxDOADBBackgroundThreadWindow::RemovePipe()
{
    // An empty name means no pipe was handed out, so there is none to remove.
    if (m_argument->GetPipeName().isEmpty())
        return;
    try {
        m_services->ExecSQL(QStringLiteral("begin nax_compat.remove_pipe(:pipe); end;"),
                            {{QStringLiteral("pipe"), m_argument->GetPipeName()}}, false);
    } catch (const EOracleError& error) {
        // The server removes it once the job's session has ended.
        qWarning().noquote() << "background job: the pipe stays for now:" << error.Message();
    }
}

void TNaxDOADBBackgroundThreadWindow::BuildDescription()
{
    const QString description = m_job->GetDescription();
    // Without a description no label is made and m_description stays null; BuildBottomBar and
    // AddLogLine both check for that.
    if (description.isEmpty())
        return;
    m_description = new QLabel(description, this);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setTextFormat(Qt::PlainText);
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    QFont bold = m_description->font();
    bold.setBold(true);
    m_description->setFont(bold);
    // Stretch 1: the description takes the spare height above the bottom bar.
    m_layout->addWidget(m_description, 1);
}

void TNaxDOADBBackgroundThreadWindow::BuildBottomBar()
{
    auto* bar = new QWidget(this);
    bar->setFixedHeight(19);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);

    m_stopButton = new QToolButton(bar);
    m_stopButton->setObjectName(QStringLiteral("stop"));
    m_stopButton->setAutoRaise(true);
    m_stopButton->setIcon(StopIcon());
    m_stopButton->setToolTip(QStringLiteral("Avbryt"));
    m_stopButton->setStatusTip(QStringLiteral("Avbryt den aktive operasjonen"));
    connect(m_stopButton, &QToolButton::clicked, this, &TNaxDOADBBackgroundThreadWindow::AskStop);
    barLayout->addWidget(m_stopButton);

    m_progressBar = new QProgressBar(bar);
    m_progressBar->setFixedWidth(150);
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    barLayout->addWidget(m_progressBar);

    auto* statusPanel = new QFrame(bar);
    statusPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* statusLayout = new QHBoxLayout(statusPanel);
    statusLayout->setContentsMargins(2, 0, 2, 0);
    m_statusLabel = new QLabel(statusPanel);
    m_statusLabel->setObjectName(QStringLiteral("status"));
    // The job reports its status from the server.
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_statusLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_statusLabel->setWordWrap(false);
    statusLayout->addWidget(m_statusLabel);
    barLayout->addWidget(statusPanel, 1);

    // With a description the stretch is 0, since the label already takes the space; without one, a
    // stretch of 1 fills it. AddLogLine later replaces this stretch item by its index: 1 after a
    // description, 0 without one.
    m_layout->addStretch(m_description ? 0 : 1);
    m_layout->addWidget(bar);
}

void TNaxDOADBBackgroundThreadWindow::ShowAsChildOfMainWindow()
{
    // As an MDI child, the sub-window carries WA_DeleteOnClose, and this widget is its child.
    if (QMdiArea* area = MainMdiArea()) {
        QMdiSubWindow* child = area->addSubWindow(this);
        child->setAttribute(Qt::WA_DeleteOnClose);
        child->resize(kWindowSize);
        // Centres the child in the area. For example, an area of 1000x600 (centre 499,299) and a
        // 420x150 child (centre 209,74) give a top-left of (290,225).
        child->move(area->rect().center() - child->rect().center());
        child->show();
        return;
    }
    setAttribute(Qt::WA_DeleteOnClose);
    ZyCentreOnMainForm(this);
    show();
}

void TNaxDOADBBackgroundThreadWindow::StartListening()
{
    // Without a pipe name the job runs without progress.
    if (m_argument->GetPipeName().isEmpty())
        return;
    m_listener = std::make_unique<TOracleEvent>();
    // Listens on m_services, the window's session, which is a different session from the job's
    // session in m_argument.
    m_listener->SetSession(std::dynamic_pointer_cast<INaxOracleDOADBServices>(m_services)->GetSession());
    m_listener->SetObjectType(TOracleEventObjectType::otPipe);
    m_listener->SetObjectNames(m_argument->GetPipeName());
    m_listener->SetSynchronized(true);
    m_listener->SetOnEvent([this](TOracleEvent*, const QString&, const QVariantList& info) { PipeMessage(info); });
    m_listener->Start();
}

void TNaxDOADBBackgroundThreadWindow::PipeMessage(const QVariantList& message)
{
    // i + 1 < size stops before a trailing kind that has no value. For example, [0, "Leser", 1,
    // 42.5, 2] sets the status, then 42.5 percent, and drops the last 2.
    for (qsizetype i = 0; i + 1 < message.size(); i += 2) {
        const QVariant& value = message[i + 1];
        // toInt of a value that is not a number gives 0, so such a kind is read as status text.
        switch (message[i].toInt()) {
        case pkStatusText:
            SetStatusText(value.toString());
            break;
        case pkPercent:
            SetPercent(value.toDouble());
            break;
        case pkLogLine:
            AddLogLine(value.toString());
            break;
        default:
            break;
        }
    }
}

void TNaxDOADBBackgroundThreadWindow::SetStatusText(const QString& text)
{
    m_statusLabel->setText(text);
}

void TNaxDOADBBackgroundThreadWindow::SetPercent(double percent)
{
    // trunc drops the fraction for the bar, so 42.9 shows as 42. The caption keeps 42.9, formatted
    // in the user's locale.
    m_progressBar->setValue(static_cast<int>(std::trunc(percent)));
    // Once the job has ended, the caption keeps its final state, and later messages only move the
    // bar.
    if (JobRunning())
        setWindowTitle(QLocale().toString(percent) + QStringLiteral("% - ") + m_name);
}

void TNaxDOADBBackgroundThreadWindow::AddLogLine(const QString& line)
{
    // The log pane is built on the first line only; later lines just append to it.
    if (!m_log) {
        if (m_description)
            m_description->setFixedHeight(40);
        m_log = new QPlainTextEdit(this);
        m_log->setObjectName(QStringLiteral("log"));
        m_log->setReadOnly(true);
        m_log->setMinimumSize(150, 150);
        m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
        m_log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Below the description, in the place of the stretch above the bottom bar.
        const int stretch = m_description ? 1 : 0;
        // takeAt removes the stretch item that BuildBottomBar added, at index 1 after a
        // description and 0 without one. The log takes its index with stretch 1.
        delete m_layout->takeAt(stretch);
        m_layout->insertWidget(stretch, m_log, 1);
        // The description drops to stretch 0 and a fixed 40-pixel height, so the log gets all the
        // spare height.
        if (m_description)
            m_layout->setStretchFactor(m_description, 0);
    }
    m_log->appendPlainText(line);
}

void TNaxDOADBBackgroundThreadWindow::AskStop()
{
    const int answer = ShowMessageDialogEx(QStringLiteral("Avslutt operasjon"), TMsgDlgType::mtWarning,
                                           QStringLiteral("Dette vil stoppe databaseoperasjonen"), {},
                                           {QStringLiteral("&Stopp"), QStringLiteral("&Fortsett")}, 0, 1, {});
    // m_worker is null once the job has ended, for example when the job finished while this dialog
    // was open; the answer then does nothing.
    if (answer == 0 && m_worker)
        m_worker->Stop();
}

void TNaxDOADBBackgroundThreadWindow::ThreadTerminated()
{
    // finished is emitted from the worker thread before it ends. wait() returns only once the
    // thread has ended, so the reset below never destroys a running thread.
    m_worker->wait();
    // Stopped and Failure are read before the reset that destroys the worker.
    const bool stopped = m_worker->Stopped();
    const std::exception_ptr failure = m_worker->Failure();
    // After the reset JobRunning is false: the window may close, and SetPercent no longer changes
    // the caption.
    m_worker.reset();
    m_stopButton->setEnabled(false);
    // A failure outranks a stop, so a stopped job that raised anything other than the break reads
    // Feilet.
    SetCaptionState(failure ? QStringLiteral("Feilet") : stopped ? QStringLiteral("Avbrutt") : QStringLiteral("Ferdig"));
    // Every failure is shown, whatever raised it; a stop is none.
    if (failure)
        NaxApplication::ShowException(failure);
    Q_EMIT JobEnded();
}

void TNaxDOADBBackgroundThreadWindow::SetCaptionState(const QString& state)
{
    setWindowTitle(state + QStringLiteral(" - ") + m_name);
}

void TNaxDOADBBackgroundThreadWindow::closeEvent(QCloseEvent* event)
{
    // The close is allowed once the worker is gone. Before that it is refused, and the window is
    // raised with a message.
    if (!JobRunning()) {
        event->accept();
        return;
    }
    event->ignore();
    activateWindow();
    setFocus();
    ShowMessage(QStringLiteral("Du har en aktiv prosess. Avbryt denne før du kan lukke vinduet"));
}
