#include "NaxWaitCount.h"

#include <QCursor>
#include <QGuiApplication>

void TNaxWaitCount::TurnOn()
{
    ++m_count;
    SetHourglass(true);
}

void TNaxWaitCount::TurnOff()
{
    if (m_count == 0) {
        m_onUnbalanced();
        return;
    }
    if (--m_count == 0)
        SetHourglass(false);
}

void TNaxWaitCount::ShowNormalCursor()
{
    SetHourglass(false);
}

// The hourglass is one entry on the application's override-cursor stack, pushed and popped
// only by this count, so that other users of the stack are left alone.
void TNaxWaitCount::SetHourglass(bool on)
{
    if (on == m_hourglass)
        return;
    m_hourglass = on;
    if (on)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

TNaxWaitGuard& TNaxWaitGuard::operator=(const TNaxWaitGuard& other)
{
    other.m_count->TurnOn();
    m_count->TurnOff();
    m_count = other.m_count;
    return *this;
}
