#include "ZyWidgets.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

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
    // A form already open, behind the window the user works in, comes to the front.
    form->raise();
    form->activateWindow();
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
