/*
 * Tests the rectangle overlap check, showing and clearing widgets, and DragDetectPlus, which waits
 * for mouse events from a start point. The helpers queue synthetic events with a zero-delay timer,
 * so they are delivered only once the detection is processing events.
 */
#include "NAX_DragDetect.h"
#include "ZyWidgets.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

TEST(WidgetsTest, RectsOverlapTable)
{
    const QRect a(0, 0, 10, 10); // right and bottom edge at 10
    struct Case {
        QRect b;
        bool overlap;
    } cases[] = {
        {QRect(5, 5, 10, 10), true},   {QRect(10, 0, 5, 5), true},  {QRect(11, 0, 5, 5), false},
        {QRect(-5, -5, 5, 5), true},   {QRect(-6, 0, 5, 5), false}, {QRect(0, 11, 5, 5), false},
        {QRect(0, -6, 5, 5), false},   {QRect(2, 2, 2, 2), true},   {QRect(-5, -5, 30, 30), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZyRectsOverlap(a, c.b), c.overlap) << c.b.x() << ',' << c.b.y();
        // Each case is checked in both argument orders, so the result must not depend on which
        // rectangle comes first.
        EXPECT_EQ(ZyRectsOverlap(c.b, a), c.overlap);
    }
}

TEST(WidgetsTest, ShowFormRestoresAndClearEditsEmpties)
{
    QWidget form;
    // The form is minimized first, so the check shows ZyShowForm restores it as well as showing
    // it.
    form.showMinimized();
    ZyShowForm(&form);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isMinimized());

    QLineEdit a, b;
    a.setText(QStringLiteral("x"));
    b.setText(QStringLiteral("y"));
    ZyClearEdits({&a, &b});
    EXPECT_TRUE(a.text().isEmpty() && b.text().isEmpty());
}

namespace {

// Sends the events to the window once the detection waits for them.
bool detectWith(QWidget& window, const std::function<void()>& events)
{
    // A zero-delay timer fires only from the event loop, so the events arrive after DragDetectPlus
    // has started waiting from (50,50).
    QTimer::singleShot(0, events);
    return DragDetectPlus(&window, QPoint(50, 50));
}

void move(QWidget& window, QPoint local)
{
    // Qt::LeftButton is the set of held buttons, so this is a move with the left button down.
    QMouseEvent event(QEvent::MouseMove, local, window.mapToGlobal(local), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
}

void release(QWidget& window, Qt::MouseButton button)
{
    QMouseEvent event(QEvent::MouseButtonRelease, QPoint(50, 50), window.mapToGlobal(QPoint(50, 50)), button,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
}

} // namespace

TEST(DragDetectTest, MovementReleaseAndQuit)
{
    QWidget window;
    window.resize(200, 200);
    window.show();
    const int distance = QApplication::startDragDistance();

    EXPECT_FALSE(detectWith(window, [&] {
        // Moving one pixel less than the drag distance is no drag, and releasing the left button
        // then ends detection with false.
        move(window, QPoint(50 + distance - 1, 50));
        release(window, Qt::LeftButton);
    }));
    EXPECT_TRUE(detectWith(window, [&] {
        move(window, QPoint(51, 51));
        // A small move does not end detection. Passing the drag distance on the y axis gives true.
        move(window, QPoint(50, 50 + distance + 1));
    }));
    // The middle button does not end the detection.
    EXPECT_TRUE(detectWith(window, [&] {
        release(window, Qt::MiddleButton);
        move(window, QPoint(50 - distance - 1, 50));
    }));
    EXPECT_FALSE(detectWith(window, [&] {
        // A Quit event sent to the application ends detection with false.
        QEvent quit(QEvent::Quit);
        QApplication::sendEvent(qApp, &quit);
    }));
    // After all the cases, no widget may still hold the mouse grab.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}
