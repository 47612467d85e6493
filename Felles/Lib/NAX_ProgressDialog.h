#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

class QEventLoop;
class TOracleSession;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;
class TNaxActiveWindowKeeper;

// A small stay-on-top progress window for long loops on the GUI thread, with a message, a
// bar and an optional Cancel button. The loop does not return to the event loop; instead
// every touch of a property (except CancelEnabled) first takes the window's own input from
// the queue, so that a click on Cancel, Esc, Enter or the button's hot key fires OnCancel
// from inside that touch. While it is up, the window the user worked in keeps the activation
// or, when the window took it, gets it back when it goes.
class TNaxProgressDialog : public QObject {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TNaxProgressDialog* sender)>;

    explicit TNaxProgressDialog(QObject* owner = nullptr);
    ~TNaxProgressDialog() override;

    int Position();
    void SetPosition(int position);
    int Min();
    void SetMin(int min);
    int Max();
    void SetMax(int max);
    // What StepIt would advance by; kept for callers, the loop advances with StepBy.
    int Step();
    void SetStep(int step);
    // Kept for callers; the style draws the bar its own way.
    bool Smooth();
    void SetSmooth(bool smooth);
    QString Caption();
    void SetCaption(const QString& caption);
    QString Message();
    void SetMessage(const QString& message);
    int Width();
    void SetWidth(int width);
    bool Visible();
    void SetVisible(bool visible);
    bool CancelEnabled() const;
    void SetCancelEnabled(bool enabled);
    QString CancelCaption();
    void SetCancelCaption(const QString& caption);
    void SetOnCancel(TNotifyEvent handler) { m_onCancel = std::move(handler); }
    // Whether the window takes the focus when shown (the default). Work the program starts by
    // itself shows its window without: the user's keys go on to the window they type in.
    void SetTakesFocus(bool takesFocus);

    void StepBy(int delta);

    // Runs the loop until it quits, for work on another thread that goes on beside the user's:
    // every window takes its input at once, the progress window its Cancel.
    void ExecBesideTheUser(QEventLoop& loop);

    // The window, for placing it and for tests.
    QWidget* Window() const;

private:
    class TWindow;
    class TOwnInputOnly;

    void PollCancel();
    // Hides the window and gives the activation back.
    void Hide();
    void LayoutControls();
    void CancelButtonClick();

    std::unique_ptr<TWindow> m_window;
    QLabel* m_label = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancelButton = nullptr;
    int m_step = 10;
    bool m_smooth = false;
    bool m_polling = false;
    TNotifyEvent m_onCancel;
    std::unique_ptr<TNaxActiveWindowKeeper> m_keeper;
};

// Runs the work on a thread of its own, on the session, while the GUI thread serves the event
// loop beside the progress window (ExecBesideTheUser): every window answers its input at once,
// and the window's Cancel can break the session's statement. Raises what the work raised.
void NaxRunOffTheGuiThread(TOracleSession& session, TNaxProgressDialog& progress, std::function<void()> work);
