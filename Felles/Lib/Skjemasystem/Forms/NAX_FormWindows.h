#pragma once

#include "NaxInspector.h"

#include <QPointer>
#include <functional>
#include <memory>

class INAXControlDisabler;
class QAction;
class QMdiArea;
class QTimer;
class QToolButton;
class QWidget;
class TNAXDataSetThread;
class TOracleDataSet;

// What the windows that a browse request opens share: their place beside the main window
// and their search on the search thread with "Stopp" at hand.

// The MDI area of the program's main window, when it has one.
QMdiArea* NaxMainWindowMdiArea();

// Shows a window the user asked for: an MDI child of the main window when it has an area,
// else a window of its own that takes the keyboard at once (F5 must reach it without a
// click first).
void NaxShowAsChildOfMainWindow(QWidget* window);

// The window the user works in: the active child of the main window, or the active window.
bool NaxIsTheActiveWindow(const QWidget& window);

// A flat tool button that shows and triggers the action.
QToolButton* NaxToolButtonFor(QAction* action, QWidget* parent);

// The search page of a window: a tool bar of the search, clear and stop actions above the
// search inspector, in which Enter triggers the search.
struct TNaxSearchPage {
    QWidget* page = nullptr;
    TNaxInspector* inspector = nullptr;
    QToolButton* stopButton = nullptr;
};
TNaxSearchPage NaxCreateSearchPage(QAction* search, QAction* clear, QAction* stop, TNaxInspector::ValuePainter painter);

// A window's search: its dataset opened on the search thread while the window takes no input
// but for the stop button. The controls are greyed and the stop action is enabled only when
// the search lasts longer than a moment (the timer "SearchGreyingTimer", a child of the
// window), so that a short search repaints neither the whole window nor "Stopp", twice each.
// The stop action stays enabled until the search ends and breaks the statement, which ends
// the search with the server's cancel error.
class TNaxWindowSearch {
public:
    using TOnDone = std::function<void(TNAXDataSetThread& search)>;

    TNaxWindowSearch(QWidget& window, QAction& stopAction, QWidget& stopButton);
    ~TNaxWindowSearch();

    // From its start until its end is heard; a window opened on services handed to it may
    // share its session with another window's search.
    bool IsRunning() const { return m_inputBlock != nullptr; }
    // Refuses while the dataset's session searches, for this window or another.
    static void CheckSessionFree(const TOracleDataSet& dataSet);

    // Starts the search and returns at once. onDone runs on the GUI thread when the search
    // has ended, then the controls come back and the focus returns where it was (or to
    // defaultFocus). A search that cannot start gives the window back as it was and raises.
    void Start(TOracleDataSet& dataSet, const QString& sql, QWidget* defaultFocus, TOnDone onDone);
    // Breaks the running statement; an error of the break is shown.
    void Terminate(TOracleDataSet& dataSet);
    // For a window that is going: the statement is broken and the dataset destroyed, which
    // waits for the worker, and the search ends unheard. Nothing when none runs.
    void Abandon(TOracleDataSet*& dataSet);

private:
    void End();
    void GreyControls();

    QWidget& m_window;
    QAction& m_stopAction;
    QWidget& m_stopButton;
    QTimer* m_greying;
    std::unique_ptr<QObject> m_inputBlock;
    std::unique_ptr<INAXControlDisabler> m_disabler;
    QPointer<QWidget> m_focusBefore;
    // Counts the searches started, so that the greying knows its search from the next.
    quint64 m_started = 0;
};
