/*
 * A progress window for loops that keep the GUI thread busy, and a helper that runs work on a
 * worker thread while the GUI thread spins a local event loop beside that window. On the busy-loop
 * path, each property getter and setter calls PollCancel first. PollCancel processes only input
 * aimed at the progress window, so a Cancel key or click reaches CancelButtonClick and the
 * OnCancel handler from inside that property call. The label, bar and button are placed by hand in
 * LayoutControls, which runs again on resize and whenever the button changes. An active-window
 * keeper is held from showing until Hide.
 */
#include "NAX_ProgressDialog.h"

#include "NaxActiveWindowKeeper.h"
#include "OracleSession.h"
#include "ZyWidgets.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <exception>
#include <utility>

namespace {

constexpr int kMargin = 10;
constexpr int kButtonGap = 20;
constexpr int kMinimumButtonWidth = 75;

// The thread that runs work on a session beside the user.
class TWorker : public QThread {
public:
    // The session is held by reference, so it must outlive the thread; NaxRunOffTheGuiThread waits
    // for the thread before it returns.
    TWorker(TOracleSession& session, std::function<void()> work) : m_session(session), m_work(std::move(work)) {}
    // Written on the worker thread and read by the caller only after wait(), which orders the two
    // accesses.
    std::exception_ptr failure;

protected:
    void run() override
    {
        try {
            m_work();
        } catch (...) {
            // An exception may not leave run(), so it is kept here and rethrown on the caller's
            // thread.
            failure = std::current_exception();
        }
        // Runs whether the work threw or not, pairing the AttachWorker made before start.
        m_session.DetachWorker();
    }

private:
    TOracleSession& m_session;
    std::function<void()> m_work;
};

} // namespace

void NaxRunOffTheGuiThread(TOracleSession& session, TNaxProgressDialog& progress, std::function<void()> work)
{
    TWorker worker(session, std::move(work));
    QEventLoop loop;
    // Connected before start, so work that ends at once still stops the loop: finished crosses
    // threads as a queued call, and exec handles it when it starts.
    QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
    // The session learns of the worker before any work can run on it.
    session.AttachWorker();
    worker.start();
    progress.ExecBesideTheUser(loop);
    // The thread has ended or is about to, since the loop quits on finished; wait makes sure it is
    // over before the worker is destroyed.
    worker.wait();
    if (worker.failure)
        std::rethrow_exception(worker.failure);
}

// The window: Esc, Enter and the Cancel button's hot key press Cancel, other keys are
// dropped, and its controls follow its width.
class TNaxProgressDialog::TWindow : public QWidget {
public:
    TWindow(std::function<void()> onCancelKey, std::function<void()> onResize)
        : QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint)
        , m_onCancelKey(std::move(onCancelKey))
        , m_onResize(std::move(onResize))
    {
    }

    QPushButton* CancelButton = nullptr;

protected:
    bool event(QEvent* event) override
    {
        // The hot key is taken as a key, not as the button's shortcut, which would click
        // only after a timer that the caller's loop never lets run.
        if (event->type() == QEvent::ShortcutOverride && IsCancelKey(*static_cast<QKeyEvent*>(event))) {
            // Accepting the override keeps the key from being used as a shortcut, so it arrives in
            // keyPressEvent as a key press.
            event->accept();
            return true;
        }
        return QWidget::event(event);
    }
    // The base class is never called, so every key that is not a cancel key is dropped here.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (IsCancelKey(*event))
            m_onCancelKey();
    }
    void resizeEvent(QResizeEvent*) override { m_onResize(); }

private:
    bool IsCancelKey(const QKeyEvent& event) const
    {
        const int key = event.key();
        // The hot key comes from the '&' in the caption: "&Cancel" gives Alt+C, and only its key C
        // is compared, so C counts with or without Alt. A caption without '&' gives an empty
        // sequence, and then only Esc, Return and Enter count.
        const QKeySequence hotKey = QKeySequence::mnemonic(CancelButton->text());
        return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter
            || (!hotKey.isEmpty() && hotKey[0].key() == key);
    }

    std::function<void()> m_onCancelKey;
    std::function<void()> m_onResize;
};

// While a poll runs: input reaches only the progress window; input meant for other windows
// is dropped, as a modal window drops it. Timers and socket notifiers are left out of the poll
// itself, so no other part of the program runs in the middle of the caller's loop.
class TNaxProgressDialog::TOwnInputOnly : public QObject {
public:
    explicit TOwnInputOnly(QWidget& window) : m_window(window)
    {
        // A filter on the application sees every event for every object on the GUI thread, so it
        // is installed only for the span of one poll.
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TOwnInputOnly() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true swallows the event; events that are not input, such as paints, still
        // pass.
        return event->isInputEvent() && !BelongsToWindow(watched);
    }

private:
    bool BelongsToWindow(const QObject* object) const
    {
        if (const auto* widget = qobject_cast<const QWidget*>(object))
            return widget->window() == &m_window;
        // Of the objects that are not widgets, only the window's QWindow is let through, since
        // input reaches it before the widget.
        return object == m_window.windowHandle();
    }

    QWidget& m_window;
};

// The window has no QObject parent and is owned by m_window, so it is a top-level window; both
// callbacks capture this, and the window dies with this object.
TNaxProgressDialog::TNaxProgressDialog(QObject* owner)
    : QObject(owner)
    , m_window(std::make_unique<TWindow>([this] { CancelButtonClick(); }, [this] { LayoutControls(); }))
{
    m_label = new QLabel(m_window.get());
    m_label->setTextFormat(Qt::PlainText);
    m_bar = new QProgressBar(m_window.get());
    m_bar->setTextVisible(false);
    m_cancelButton = new QPushButton(QStringLiteral("&Cancel"), m_window.get());
    m_window->CancelButton = m_cancelButton;
    connect(m_cancelButton, &QPushButton::clicked, this, &TNaxProgressDialog::CancelButtonClick);
    // Only the width is set here; LayoutControls then fixes the height to what the label, bar and
    // button need.
    m_window->resize(400, m_window->height());
    LayoutControls();
}

TNaxProgressDialog::~TNaxProgressDialog()
{
    Hide();
}

QWidget* TNaxProgressDialog::Window() const
{
    return m_window.get();
}

void TNaxProgressDialog::PollCancel()
{
    // The poll is skipped when one is already running (processEvents can call back into a property
    // through OnCancel), when the window is hidden, and when Cancel is hidden and so there is
    // nothing to take.
    if (m_polling || !m_window->isVisible() || m_cancelButton->isHidden())
        return;
    m_polling = true;
    {
        const TOwnInputOnly ownInputOnly(*m_window);
        // The filter drops input meant for other windows, and the flags ask the dispatcher to
        // leave socket notifiers and timers out; the filter is removed again when the block ends.
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
    }
    m_polling = false;
}

void TNaxProgressDialog::ExecBesideTheUser(QEventLoop& loop)
{
    // The loop takes the window's input already: a touch of a property need not poll.
    const bool polling = std::exchange(m_polling, true);
    loop.exec();
    m_polling = polling;
}

void TNaxProgressDialog::LayoutControls()
{
    const int width = m_window->width() - 2 * kMargin;
    // The label is never less than 13 high, even when the font's line is shorter.
    const int labelHeight = std::max(13, m_label->fontMetrics().height());
    m_label->setGeometry(kMargin, kMargin, width, labelHeight);
    // geometry().bottom() is the last row inside a widget, so adding 1 gives the first row below
    // it: a 13-high label at y 10 ends at 22, and the bar starts at 23 + 10 = 33.
    m_bar->setGeometry(kMargin, m_label->geometry().bottom() + 1 + kMargin, width, m_bar->sizeHint().height());
    const int buttonWidth =
        std::max(kMinimumButtonWidth, m_cancelButton->fontMetrics().horizontalAdvance(m_cancelButton->text()) + 10);
    m_cancelButton->setGeometry((m_window->width() - buttonWidth) / 2, m_bar->geometry().bottom() + 1 + kButtonGap,
                                buttonWidth, m_cancelButton->sizeHint().height());
    // When Cancel is hidden, the window ends kButtonGap below the bar, and the room for the button
    // goes.
    const QWidget* last = m_cancelButton->isHidden() ? static_cast<QWidget*>(m_bar) : m_cancelButton;
    // The height is fixed, so only the width can change, and a width change comes back here
    // through resizeEvent.
    m_window->setFixedHeight(last->geometry().bottom() + 1 + kButtonGap);
}

void TNaxProgressDialog::CancelButtonClick()
{
    // Because this also checks whether the button is hidden, Esc and Enter do not cancel while
    // Cancel is switched off.
    if (m_onCancel && !m_cancelButton->isHidden())
        m_onCancel(this);
}

int TNaxProgressDialog::Position()
{
    PollCancel();
    return m_bar->value();
}

void TNaxProgressDialog::SetPosition(int position)
{
    PollCancel();
    m_bar->setValue(position);
}

int TNaxProgressDialog::Min()
{
    PollCancel();
    return m_bar->minimum();
}

void TNaxProgressDialog::SetMin(int min)
{
    PollCancel();
    m_bar->setMinimum(min);
}

int TNaxProgressDialog::Max()
{
    PollCancel();
    return m_bar->maximum();
}

void TNaxProgressDialog::SetMax(int max)
{
    PollCancel();
    m_bar->setMaximum(max);
}

int TNaxProgressDialog::Step()
{
    PollCancel();
    return m_step;
}

void TNaxProgressDialog::SetStep(int step)
{
    PollCancel();
    m_step = step;
}

bool TNaxProgressDialog::Smooth()
{
    PollCancel();
    return m_smooth;
}

void TNaxProgressDialog::SetSmooth(bool smooth)
{
    PollCancel();
    m_smooth = smooth;
}

QString TNaxProgressDialog::Caption()
{
    PollCancel();
    return m_window->windowTitle();
}

void TNaxProgressDialog::SetCaption(const QString& caption)
{
    PollCancel();
    m_window->setWindowTitle(caption);
}

QString TNaxProgressDialog::Message()
{
    PollCancel();
    return m_label->text();
}

void TNaxProgressDialog::SetMessage(const QString& message)
{
    PollCancel();
    m_label->setText(message);
    m_label->update();
}

int TNaxProgressDialog::Width()
{
    PollCancel();
    return m_window->width();
}

void TNaxProgressDialog::SetWidth(int width)
{
    PollCancel();
    // A shown window gets the resize at once, and resizeEvent lays the controls out again.
    m_window->resize(width, m_window->height());
}

bool TNaxProgressDialog::Visible()
{
    PollCancel();
    return m_window->isVisible();
}

void TNaxProgressDialog::SetVisible(bool visible)
{
    PollCancel();
    if (!visible) {
        Hide();
        return;
    }
    if (!m_window->isVisible()) {
        // The window is centred only when it goes from hidden to shown, so repeated
        // SetVisible(true) calls leave it where it is.
        ZyCentreOnMainForm(m_window.get());
        // A window that takes no activation gives back only an activation the program has:
        // while the user works in another program, no window of this one comes forward.
        if (!m_window->testAttribute(Qt::WA_ShowWithoutActivating) || QApplication::activeWindow())
            m_keeper = std::make_unique<TNaxActiveWindowKeeper>();
    }
    m_window->setVisible(true);
    m_label->setVisible(true);
    // The loop does not return to the event loop, so the window paints now.
    m_window->repaint();
}

void TNaxProgressDialog::Hide()
{
    m_window->setVisible(false);
    m_label->setVisible(false);
    // This runs after the window is hidden; when no keeper was made, reset does nothing.
    m_keeper.reset();
}

void TNaxProgressDialog::SetTakesFocus(bool takesFocus)
{
    // The attribute keeps the window from being activated when shown, and the flag tells the
    // window system it should not take the input focus; both follow takesFocus.
    m_window->setAttribute(Qt::WA_ShowWithoutActivating, !takesFocus);
    m_window->setWindowFlag(Qt::WindowDoesNotAcceptFocus, !takesFocus);
}

bool TNaxProgressDialog::CancelEnabled() const
{
    // A const read that does not poll; Cancel counts as enabled only when the button is both shown
    // and enabled.
    return !m_cancelButton->isHidden() && m_cancelButton->isEnabled();
}

void TNaxProgressDialog::SetCancelEnabled(bool enabled)
{
    m_cancelButton->setVisible(enabled);
    m_cancelButton->setEnabled(enabled);
    // The layout runs again because the window's height depends on whether the button is shown; no
    // poll is made here.
    LayoutControls();
}

QString TNaxProgressDialog::CancelCaption()
{
    PollCancel();
    return m_cancelButton->text();
}

void TNaxProgressDialog::SetCancelCaption(const QString& caption)
{
    PollCancel();
    m_cancelButton->setText(caption);
    LayoutControls();
}

void TNaxProgressDialog::StepBy(int delta)
{
    PollCancel();
    // QProgressBar ignores a value outside its range: with range 0 to 100 and value 95, StepBy(10)
    // asks for 105, and the bar stays at 95.
    m_bar->setValue(m_bar->value() + delta);
}
