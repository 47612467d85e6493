#include "ZyWidgets.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>

bool ZyRectsOverlap(const QRect& a, const QRect& b)
{
    // Right and bottom edges as the first co-ordinate past the rectangle, so touching
    // rectangles share an edge.
    const auto right = [](const QRect& r) { return r.x() + r.width(); };
    const auto bottom = [](const QRect& r) { return r.y() + r.height(); };
    return !(right(a) < b.x() || right(b) < a.x() || bottom(a) < b.y() || bottom(b) < a.y());
}

void ZyShowForm(QWidget* form)
{
    form->show();
    if (form->isMinimized())
        form->showNormal();
}

void ZyClearEdits(const QList<QLineEdit*>& edits)
{
    for (QLineEdit* edit : edits)
        edit->clear();
}

QMainWindow* ZyMainForm()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* mainWindow = qobject_cast<QMainWindow*>(widget))
            return mainWindow;
    return nullptr;
}

void ZyCentreOnMainForm(QWidget* window)
{
    const QWidget* mainForm = ZyMainForm();
    const QRect around = mainForm ? mainForm->frameGeometry() : window->screen()->availableGeometry();
    window->move(around.center() - window->rect().center());
}

void ZyFitToScreen(QWidget* window)
{
    const QRect available = window->screen()->availableGeometry();
    const bool shown = window->isVisible();
    const QSize frame = shown ? window->frameGeometry().size() - window->size() : available.size() / 20;
    window->resize(window->size().boundedTo(available.size() - frame));
    const QSize outer = window->size() + frame;
    if (!shown) {
        window->move(available.center() - QPoint(outer.width() / 2, outer.height() / 2));
        return;
    }
    const QPoint at = window->frameGeometry().topLeft();
    window->move(std::clamp(at.x(), available.left(), available.left() + available.width() - outer.width()),
                 std::clamp(at.y(), available.top(), available.top() + available.height() - outer.height()));
}
