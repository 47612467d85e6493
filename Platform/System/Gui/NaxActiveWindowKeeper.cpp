#include "NaxActiveWindowKeeper.h"

#include <QApplication>
#include <QWidget>

TNaxActiveWindowKeeper::TNaxActiveWindowKeeper()
    : m_window(QApplication::activeWindow()), m_focus(QApplication::focusWidget())
{
}

TNaxActiveWindowKeeper::~TNaxActiveWindowKeeper()
{
    if (!m_window || !m_window->isVisible())
        return;
    // A window the user has since chosen keeps the activation; a window that went (the
    // question, the progress window) or none gives it back.
    const QWidget* active = QApplication::activeWindow();
    if (active == m_window || (active && active->isVisible()))
        return;
    m_window->activateWindow();
    if (m_focus && m_focus->window() == m_window && m_focus->isVisible())
        m_focus->setFocus(Qt::ActiveWindowFocusReason);
}
