#include "NaxActiveWindowKeeper.h"

#include <QApplication>
#include <QWidget>

namespace {

// The window last given the activation back, with its focus: the window system tells of the
// activation only later, and a question that comes up meanwhile (the refresh after a
// photograph taken in) must give it back to the same window.
struct TReturning {
    QPointer<QWidget> window;
    QPointer<QWidget> focus;
};

TReturning& Returning()
{
    static TReturning returning;
    return returning;
}

} // namespace

TNaxActiveWindowKeeper::TNaxActiveWindowKeeper()
    : m_window(QApplication::activeWindow()), m_focus(QApplication::focusWidget())
{
    if (m_window && m_window->isVisible())
        return;
    m_window = Returning().window;
    m_focus = Returning().focus;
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
    Returning() = {m_window, m_focus};
    m_window->activateWindow();
    if (m_focus && m_focus->window() == m_window && m_focus->isVisible())
        m_focus->setFocus(Qt::ActiveWindowFocusReason);
}
