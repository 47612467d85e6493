#include "NAX_FormWindows.h"

#include "MessageDlg.h"
#include "NAX_ControlDisabler.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "OracleError.h"
#include "OracleSession.h"
#include "ZySearchThread.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

QMdiArea* NaxMainWindowMdiArea()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* mainWindow = qobject_cast<QMainWindow*>(widget))
            if (auto* area = qobject_cast<QMdiArea*>(mainWindow->centralWidget()))
                return area;
    }
    return nullptr;
}

void NaxShowAsChildOfMainWindow(QWidget* window)
{
    if (QMdiArea* area = NaxMainWindowMdiArea()) {
        area->addSubWindow(window)->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

bool NaxIsTheActiveWindow(const QWidget& window)
{
    if (QMdiArea* area = NaxMainWindowMdiArea())
        return area->activeSubWindow() && area->activeSubWindow()->widget() == &window;
    return window.isActiveWindow();
}

namespace {

// Makes the button a flat one that shows and triggers the action.
QToolButton* ShowAction(QToolButton* button, QAction* action)
{
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    return button;
}

// The stop button of a search page. Its action is enabled when a search has lasted a moment
// and disabled at its end, and a tool button takes every change of its action as a possible change
// of its size: it asks for a new layout, which reaches the window's tab pages and lays out and
// repaints the whole window, twice per search. Its size is fixed to what its text, icon, font
// and style need, so that a change of its state alone asks for nothing.
class TNaxStopButton final : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    bool event(QEvent* event) override
    {
        const bool handled = QToolButton::event(event);
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::ActionChanged:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            if (minimumSize() != sizeHint() || maximumSize() != sizeHint())
                setFixedSize(sizeHint());
            break;
        default:
            break;
        }
        return handled;
    }
};

} // namespace

QToolButton* NaxToolButtonFor(QAction* action, QWidget* parent)
{
    return ShowAction(new QToolButton(parent), action);
}

TNaxSearchPage NaxCreateSearchPage(QAction* search, QAction* clear, QAction* stop, TNaxInspector::ValuePainter painter)
{
    TNaxSearchPage result;
    result.page = new QWidget;
    auto* layout = new QVBoxLayout(result.page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* toolBar = new QToolBar(result.page);
    toolBar->addAction(search);
    toolBar->addAction(clear);
    toolBar->addSeparator();
    result.stopButton = ShowAction(new TNaxStopButton(toolBar), stop);
    result.stopButton->setObjectName(QStringLiteral("btnTerminateQuery"));
    toolBar->addWidget(result.stopButton);
    layout->addWidget(toolBar);
    result.inspector = new TNaxInspector(result.page);
    result.inspector->setValuePainter(std::move(painter));
    QObject::connect(result.inspector, &TNaxInspector::searchRequested, search, &QAction::trigger);
    layout->addWidget(result.inspector, 1);
    return result;
}

namespace {

// How long a search runs before its window greys: a search that ends sooner is not seen.
constexpr int kGreyAfterMs = 150;

// Takes the user's input away from a window but for one control and its action, at once and
// without repainting anything: clicks, keys, the wheel, drops, menus and shortcuts that aim at
// the window are dropped. Other windows go on as before.
class TNaxInputBlock final : public QObject {
public:
    TNaxInputBlock(QWidget& window, QWidget& open, QAction& openAction)
        : m_window(window)
        , m_open(open)
        , m_openAction(openAction)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Taken as the widget's own key, so that no shortcut of the window fires on it.
            if (!Blocks(receiver))
                return false;
            event->accept();
            return true;
        case QEvent::Shortcut: {
            const auto* action = qobject_cast<QAction*>(receiver);
            return action && action != &m_openAction && Blocks(action->parent());
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
            if (!Blocks(receiver))
                return false;
            event->ignore();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return Blocks(receiver);
        default:
            return false;
        }
    }

private:
    bool Blocks(QObject* receiver) const
    {
        const auto* widget = qobject_cast<QWidget*>(receiver);
        return widget && (widget == &m_window || m_window.isAncestorOf(widget)) && widget != &m_open
               && !m_open.isAncestorOf(widget);
    }

    QWidget& m_window;
    QWidget& m_open;
    QAction& m_openAction;
};

} // namespace

TNaxWindowSearch::TNaxWindowSearch(QWidget& window, QAction& stopAction, QWidget& stopButton)
    : m_window(window)
    , m_stopAction(stopAction)
    , m_stopButton(stopButton)
    , m_greying(new QTimer(&window))
{
    m_stopAction.setEnabled(false);
    m_greying->setObjectName(QStringLiteral("SearchGreyingTimer"));
    m_greying->setSingleShot(true);
    m_greying->setInterval(kGreyAfterMs);
    QObject::connect(m_greying, &QTimer::timeout, &window, [this] { GreyControls(); });
}

TNaxWindowSearch::~TNaxWindowSearch() = default;

void TNaxWindowSearch::CheckSessionFree(const TOracleDataSet& dataSet)
{
    NAX_ASSERT(dataSet.Session());
    if (IsSessionSearching(dataSet.Session()))
        throw Exception(
            QStringLiteral("Du må vente til forrige søk har gjort seg ferdig før du kan starte et nytt søk."));
}

void TNaxWindowSearch::Start(TOracleDataSet& dataSet, const QString& sql, QWidget* defaultFocus, TOnDone onDone)
{
    // Greying the controls takes the focus away; the window's shortcuts (F5) need it back.
    QWidget* focus = QApplication::focusWidget();
    m_focusBefore = m_window.isAncestorOf(focus) ? focus : defaultFocus;
    ++m_started;
    try {
        OpenDataSetInThread(&dataSet, sql, [this, onDone = std::move(onDone)](TNAXDataSetThread& search) {
            const auto end = qScopeGuard([this] { End(); });
            if (onDone)
                onDone(search);
        });
    } catch (...) {
        End();
        throw;
    }
    // The worker fetches while the window takes no input: the end of the fetch is heard on
    // this thread, after this.
    m_inputBlock = std::make_unique<TNaxInputBlock>(m_window, m_stopButton, m_stopAction);
    m_greying->start();
}

void TNaxWindowSearch::GreyControls()
{
    if (!m_inputBlock || m_disabler)
        return;
    m_stopAction.setEnabled(true);
    // Disabling hands the focus on, and what a change of the focus runs may run the event loop
    // (a message shown), in which this search may end and another start: controls greyed for
    // a search that has ended would never come back.
    const quint64 greyedFor = m_started;
    auto disabler = std::make_unique<TNAXControlDisabler>(&m_window, &m_stopButton);
    if (m_started != greyedFor || !m_inputBlock || m_disabler) {
        disabler->RestoreControls();
        return;
    }
    m_disabler = std::move(disabler);
}

void TNaxWindowSearch::End()
{
    m_greying->stop();
    if (m_disabler)
        m_disabler->RestoreControls();
    m_disabler.reset();
    m_inputBlock.reset();
    m_stopAction.setEnabled(false);
    if (m_focusBefore && NaxIsTheActiveWindow(m_window))
        m_focusBefore->setFocus();
}

void TNaxWindowSearch::Terminate(TOracleDataSet& dataSet)
{
    NAX_ASSERT(dataSet.Session());
    try {
        dataSet.Session()->BreakExecution();
    } catch (const EOracleError& error) {
        ShowMessage(error.Message());
    }
}

void TNaxWindowSearch::Abandon(TOracleDataSet*& dataSet)
{
    if (!IsRunning())
        return;
    dataSet->Session()->BreakExecution();
    delete dataSet;
    dataSet = nullptr;
    End();
}
