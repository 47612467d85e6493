#include "NAX_DragDetect.h"

#include "NaxException.h"
#include "ZyDebugWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace {

// Watches every event of the application while the detection runs.
class DragWatcher : public QObject {
public:
    DragWatcher(QWidget* window, const QRect& area)
        : m_window(window)
        , m_area(area)
    {
    }

    bool run()
    {
        m_window->grabMouse();
        qApp->installEventFilter(this);
        m_loop.exec();
        stopWatching();
        return m_dragged;
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Quit:
            finish(false);
            return true;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() & (Qt::LeftButton | Qt::RightButton))
                finish(false);
            return false;
        case QEvent::WindowDeactivate:
            if (receiver == m_window->window())
                finish(false);
            return false;
        case QEvent::MouseMove:
            if (!m_area.contains(static_cast<QMouseEvent*>(event)->globalPosition().toPoint()))
                finish(true);
            return true;
        default:
            return false;
        }
    }

private:
    void finish(bool dragged)
    {
        m_dragged = dragged;
        // The event that ends the detection goes on to its receiver before the loop returns,
        // and a release opens the popup menu there, perhaps a modal dialog from the menu: the
        // mouse is theirs from now on, not the window's.
        stopWatching();
        m_loop.quit();
    }

    void stopWatching()
    {
        qApp->removeEventFilter(this);
        // What the ending event started may have closed the window.
        if (m_window)
            m_window->releaseMouse();
    }

    QPointer<QWidget> m_window;
    QRect m_area;
    QEventLoop m_loop;
    bool m_dragged = false;
};

} // namespace

bool DragDetectPlus(QWidget* window, const QPoint& clientPoint)
{
    NAX_ASSERT(window);
    const int distance = QApplication::startDragDistance();
    const QPoint center = window->mapToGlobal(clientPoint);
    const QRect area(center - QPoint(distance, distance), center + QPoint(distance, distance));
    ZyDebugWindow().Print(QStringLiteral("DragDetectPlus start"));
    DragWatcher watcher(window, area);
    const bool dragged = watcher.run();
    ZyDebugWindow().Print(QStringLiteral("DragDetectPlus end"));
    return dragged;
}
