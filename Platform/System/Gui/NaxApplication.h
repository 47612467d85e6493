#pragma once

#include <QApplication>
#include <exception>
#include <functional>

// The program's application object. Its event dispatch is the one place where exceptions
// that escape an event handler are caught: each is shown in a message box, except the
// silent abort, which only ends the operation that raised it.
class NaxApplication : public QApplication {
    Q_OBJECT
public:
    NaxApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows an exception as the event loop would; the silent abort shows nothing.
    static void ShowException(const std::exception& error);
    static void ShowException(const std::exception_ptr& error);

    // Runs what a user's input started from inside Qt's own code (a widget's hook, a
    // delegate); an error is shown as the event loop would show it, so that it never unwinds
    // through Qt. Returns whether it ran through.
    static bool RunUserAction(const std::function<void()>& action);
    // Runs the work from the event loop once the user's actions under way (RunUserAction)
    // are over, at once when none is: work that changes what such an action works on (a
    // re-read of the rows a grid is writing into) must not run under it, also not in a
    // message box it shows meanwhile. Nothing runs once the context is gone.
    static void AfterUserAction(QObject* context, std::function<void()> work);
};
