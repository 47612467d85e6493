#include "NaxActiveWindowKeeper.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

using TFocusChain = QList<QPointer<QWidget>>;

// The window last given the activation back, with its focus, until the window system tells
// that it is active: a question that comes up meanwhile (the refresh after a photograph taken
// in) must give it back to the same window, and the focus is given when the activation comes.
struct TReturning {
    QPointer<QWidget> window;
    TFocusChain focus;
};

TReturning& Returning()
{
    static TReturning returning;
    return returning;
}

TFocusChain FocusChainOf(QWidget* focus)
{
    TFocusChain chain;
    for (QWidget* widget = focus; widget && !widget->isWindow(); widget = widget->parentWidget())
        chain << widget;
    return chain;
}

bool TakesFocus(const QWidget& widget)
{
    return widget.isVisible() && widget.isEnabled() && widget.focusPolicy() != Qt::NoFocus;
}

// The widget that had the focus, or the nearest one around it that is still there, or the
// first one inside that that takes the focus.
QWidget* FocusTarget(const TFocusChain& chain)
{
    for (const QPointer<QWidget>& widget : chain) {
        if (!widget || !widget->isVisible())
            continue;
        if (TakesFocus(*widget))
            return widget;
        for (QWidget* inside : widget->findChildren<QWidget*>()) {
            if (TakesFocus(*inside))
                return inside;
        }
    }
    return nullptr;
}

void GiveFocus(const QWidget& window, const TFocusChain& chain)
{
    QWidget* target = FocusTarget(chain);
    if (target && target->window() == &window)
        target->setFocus(Qt::ActiveWindowFocusReason);
}

// Gives the focus back when the window system tells that the window is active again, before
// the application gives it to the window's focus widget, or to the next one it finds. The
// user's own next click or key, where the window was active all along, ends the wait.
class TFocusReturn final : public QObject {
public:
    static TFocusReturn& Instance()
    {
        static TFocusReturn instance;
        return instance;
    }

    void Await()
    {
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        const bool activated = type == QEvent::WindowActivate && watched == Returning().window;
        if (!activated && type != QEvent::MouseButtonPress && type != QEvent::KeyPress)
            return false;
        qApp->removeEventFilter(this);
        const TReturning returning = std::exchange(Returning(), {});
        if (activated)
            GiveFocus(*returning.window, returning.focus);
        return false;
    }
};

} // namespace

TNaxActiveWindowKeeper::TNaxActiveWindowKeeper()
    : m_window(QApplication::activeWindow()), m_focus(FocusChainOf(QApplication::focusWidget()))
{
    // The window given back last, while the window system has not told of its activation:
    // what the user worked in is that window and its focus.
    const TReturning& returning = Returning();
    const bool stillComing = !m_window || !m_window->isVisible() || (m_window == returning.window && m_focus.isEmpty());
    if (returning.window && stillComing) {
        m_window = returning.window;
        m_focus = returning.focus;
    }
}

TNaxActiveWindowKeeper::~TNaxActiveWindowKeeper()
{
    if (!m_window || !m_window->isVisible())
        return;
    // Another window that is up keeps the activation. The window system tells of activations
    // only later: the one that went (the question, the progress window), or this one, may
    // still be named active while the activation is already gone.
    const QWidget* active = QApplication::activeWindow();
    if (active && active != m_window && active->isVisible())
        return;
    // The window's focus widget now, so that the application gives it the focus should the
    // activation come before the rest of what answered the question is done.
    GiveFocus(*m_window, m_focus);
    Returning() = {m_window, m_focus};
    TFocusReturn::Instance().Await();
    m_window->activateWindow();
}
