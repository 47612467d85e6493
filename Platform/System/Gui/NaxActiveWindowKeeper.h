#pragma once

#include <QList>
#include <QPointer>

class QWidget;

// While it lives, a window of the program's own that the user did not ask for (a question, a
// progress window) may take the activation; when it ends, the window the user worked in gets
// it back with its focus. Without a window manager, or with one that picks the next window by
// its own rules, the program would be left with no active window, or another of its windows
// (the explorer beside a viewer) would take the keys the user goes on typing.
//
// The window system tells of the activation only later, and what answered the question may
// meanwhile take away the widget that had the focus (an editor of a grid read anew). The
// focus then goes, when the activation comes, to the nearest widget still there around it in
// the same window (the grid), not to the next widget of the main window, which may stand in
// another of its sub-windows.
class TNaxActiveWindowKeeper {
public:
    TNaxActiveWindowKeeper();
    ~TNaxActiveWindowKeeper();
    TNaxActiveWindowKeeper(const TNaxActiveWindowKeeper&) = delete;
    TNaxActiveWindowKeeper& operator=(const TNaxActiveWindowKeeper&) = delete;

private:
    QPointer<QWidget> m_window;
    // The widget that had the focus, then its parents up to the window.
    QList<QPointer<QWidget>> m_focus;
};
