#pragma once

#include <QPointer>

class QWidget;

// While it lives, a window of the program's own that the user did not ask for (a question, a
// progress window) may take the activation; when it ends, the window the user worked in gets
// it back with its focus. Without a window manager, or with one that picks the next window by
// its own rules, the program would be left with no active window, or another of its windows
// (the explorer beside a viewer) would take the keys the user goes on typing.
class TNaxActiveWindowKeeper {
public:
    TNaxActiveWindowKeeper();
    ~TNaxActiveWindowKeeper();
    TNaxActiveWindowKeeper(const TNaxActiveWindowKeeper&) = delete;
    TNaxActiveWindowKeeper& operator=(const TNaxActiveWindowKeeper&) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
};
