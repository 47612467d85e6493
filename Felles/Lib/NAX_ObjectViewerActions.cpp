/*
 * Keyboard actions that move the object viewer holding the focused widget to the next or previous
 * object of its browser. When an action fires, it walks up from the focus widget through its
 * parents to find a viewer. It acts only when that viewer has a browser, and it leaves the move
 * itself to the subclass's Move. A move that finds no object to go to makes the application beep.
 */
#include "NAX_ObjectViewerActions.h"

#include "NAX_ObjectViewer.h"

#include <QApplication>
#include <QWidget>

INAXObjectViewer* TNaxObjectViewerAction::FindObjectViewer(QObject* target)
{
    // A target that is not a widget makes qobject_cast give null, so the loop never runs and the
    // result is null.
    for (auto* control = qobject_cast<QWidget*>(target); control; control = control->parentWidget())
        if (auto* viewer = dynamic_cast<INAXObjectViewer*>(control))
            return viewer;
    return nullptr;
}

bool TNaxObjectViewerAction::HandlesTarget(QObject* target)
{
    INAXObjectViewer* viewer = FindObjectViewer(target);
    return viewer && viewer->GetBrowser();
}

TNaxObjectViewerAction::TNaxObjectViewerAction(const QKeySequence& shortcut, QObject* parent)
    : QAction(parent)
{
    setShortcut(shortcut);
    // The action works on whatever widget has the focus when it fires, not on the widget it
    // belongs to, so one action placed on a window serves the viewer the user is in.
    connect(this, &QAction::triggered, this, [this] { ExecuteTarget(QApplication::focusWidget()); });
}

void TNaxObjectViewerAction::ExecuteTarget(QObject* target)
{
    if (!HandlesTarget(target))
        return;
    // HandlesTarget has just found a viewer for this same target, so this second search cannot
    // give null.
    if (!Move(*FindObjectViewer(target)))
        QApplication::beep();
}

TNaxObjectViewerActionNextObject::TNaxObjectViewerActionNextObject(QObject* parent)
    : TNaxObjectViewerAction(QKeySequence(Qt::ALT | Qt::Key_Down), parent)
{
}

bool TNaxObjectViewerActionNextObject::Move(INAXObjectViewer& viewer)
{
    return viewer.NextObject();
}

TNaxObjectViewerActionPreviousObject::TNaxObjectViewerActionPreviousObject(QObject* parent)
    : TNaxObjectViewerAction(QKeySequence(Qt::ALT | Qt::Key_Up), parent)
{
}

bool TNaxObjectViewerActionPreviousObject::Move(INAXObjectViewer& viewer)
{
    return viewer.PreviousObject();
}
