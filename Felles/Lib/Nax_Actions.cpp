/*
 * Keeps two process-wide registries, one of live actions and one of action handlers, and routes
 * each action to a target. When the focus moves or a 250 ms timer fires, UpdateAll walks every
 * live action. Each action finds its target by climbing from the focused widget up to that
 * widget's window, then enables itself through the target's handler if the handler accepts, else
 * through its grid delegate and then its standard delegate. A trigger repeats the search and
 * passes the target to the handler or to a delegate whose last update left it enabled.
 */
#include "Nax_Actions.h"

#include "NaxException.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QTimer>

namespace {

// Handlers in creation order; FindActionHandler returns the first one whose component matches, so
// an earlier handler for a control wins over a later one.
QList<QPointer<TNaxActionHandler>>& Handlers()
{
    static QList<QPointer<TNaxActionHandler>> handlers;
    return handlers;
}

// Entries are QPointers, so an action destroyed without leaving the list reads as null and
// UpdateAll skips it.
QList<QPointer<TNaxAction>>& Actions()
{
    static QList<QPointer<TNaxAction>> actions;
    return actions;
}

// The window whose actions a control's window offers: the form of a sub-window, else the
// top-level window.
QWidget* WindowOf(QWidget* control)
{
    // Example: a line edit in a form inside a QMdiSubWindow stops at the form, not at the
    // sub-window frame; outside MDI the climb stops at the first widget that is a window.
    for (QWidget* widget = control; widget; widget = widget->parentWidget()) {
        if (qobject_cast<QMdiSubWindow*>(widget->parentWidget()))
            return widget;
        if (widget->isWindow())
            return widget;
    }
    return nullptr;
}

// Brings the actions up to date when the focus moves and when the program has been idle for
// a moment; one per process, made with the first action.
void EnsureUpdater()
{
    // The flag is set only once qApp exists, so an action made before the application retries on
    // the next construction.
    static bool made = false;
    if (made || !qApp)
        return;
    made = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [] { TNaxAction::UpdateAll(); });
    // Parented to qApp, so the timer lives and stops with the application.
    auto* timer = new QTimer(qApp);
    timer->setInterval(250);
    QObject::connect(timer, &QTimer::timeout, qApp, [] { TNaxAction::UpdateAll(); });
    timer->start();
}

} // namespace

INaxActionHandler* FindActionHandler(QObject* target)
{
    if (!target)
        return nullptr;
    // A target that implements the interface itself wins over any registered handler.
    if (auto* own = dynamic_cast<INaxActionHandler*>(target))
        return own;
    for (const QPointer<TNaxActionHandler>& handler : Handlers())
        if (handler && handler->GetComponent() == target)
            return handler;
    return nullptr;
}

TNaxAction::TNaxAction(QObject* parent, std::unique_ptr<INaxActionDelegate> gridDelegate,
                       std::unique_ptr<INaxActionDelegate> standardDelegate)
    : QAction(parent)
    , m_gridDelegate(std::move(gridDelegate))
    , m_standardDelegate(std::move(standardDelegate))
{
    // Registered before the first update can run; the destructor takes it out again.
    Actions().append(this);
    EnsureUpdater();
    // The triggered signal's checked flag is dropped, and so is Execute's result.
    connect(this, &QAction::triggered, this, [this] { Execute(); });
}

TNaxAction::~TNaxAction()
{
    Actions().removeAll(this);
}

// The standard delegate counts only when a grid delegate exists; an action made with no delegates
// handles targets through handlers alone.
bool TNaxAction::HandlesByDelegates(QObject* target)
{
    if (!m_gridDelegate)
        return false;
    if (m_gridDelegate->HandlesTarget(target))
        return true;
    return m_standardDelegate && m_standardDelegate->HandlesTarget(target);
}

INaxActionHandler* TNaxAction::HandlerFor(QObject* target)
{
    INaxActionHandler* handler = FindActionHandler(target);
    // A handler that declines is treated as no handler, so the delegates get the target.
    return handler && handler->HandlesAction(this, target) ? handler : nullptr;
}

bool TNaxAction::HandlesTarget(QObject* target)
{
    if (!target)
        return false;
    return HandlerFor(target) || HandlesByDelegates(target);
}

void TNaxAction::UpdateTarget(QObject* target)
{
    NAX_ASSERT(target);
    if (INaxActionHandler* handler = HandlerFor(target)) {
        handler->UpdateAction(this, target);
        return;
    }
    // The standard delegate is reached only through the grid delegate: a target the grid delegate
    // does not handle is disabled here.
    if (!m_gridDelegate || !m_gridDelegate->HandlesTarget(target)) {
        setEnabled(false);
        return;
    }
    m_gridDelegate->UpdateTarget(target);
    bool enabled = m_gridDelegate->Enabled();
    // Example: for a line edit the grid delegate's answer decides first, and the standard delegate
    // is asked only when that answer is disabled.
    if (!enabled && m_standardDelegate && m_standardDelegate->HandlesTarget(target)) {
        m_standardDelegate->UpdateTarget(target);
        enabled = m_standardDelegate->Enabled();
    }
    setEnabled(enabled);
}

void TNaxAction::ExecuteTarget(QObject* target)
{
    if (INaxActionHandler* handler = HandlerFor(target)) {
        handler->ExecuteAction(this, target);
        return;
    }
    // Reads the enabled flags left by the last UpdateTarget rather than asking again, so it relies
    // on the focus and idle updates having run for this target.
    if (m_gridDelegate && m_gridDelegate->Enabled())
        m_gridDelegate->ExecuteTarget(target);
    else if (m_standardDelegate && m_standardDelegate->Enabled())
        m_standardDelegate->ExecuteTarget(target);
}

QWidget* TNaxAction::GetControl(QObject* target) const
{
    auto* control = qobject_cast<QWidget*>(target);
    // A null target yields null without asserting; a non-widget target asserts.
    NAX_ASSERT(control || !target);
    return control;
}

QObject* TNaxAction::FindTarget()
{
    QWidget* focused = QApplication::focusWidget();
    // Without a focused widget the search starts at the active window itself.
    if (!focused)
        focused = QApplication::activeWindow();
    if (!focused)
        return nullptr;
    // A control made of parts (a grid and its rows' view, a spin box and its line edit) is
    // handled as a whole, so the search goes up from the focused part to its window.
    QWidget* window = WindowOf(focused);
    // The climb includes the window itself and stops there, so a handler on the form can take an
    // action no inner control handles.
    for (QWidget* widget = focused; widget; widget = widget->parentWidget()) {
        if (HandlesTarget(widget))
            return widget;
        if (widget == window)
            break;
    }
    return nullptr;
}

void TNaxAction::Update()
{
    if (QObject* target = FindTarget())
        UpdateTarget(target);
    else
        setEnabled(false);
}

bool TNaxAction::Execute()
{
    // Returns true once a target is found, even if every delegate was disabled and nothing ran.
    QObject* target = FindTarget();
    if (!target)
        return false;
    ExecuteTarget(target);
    return true;
}

void TNaxAction::UpdateAll()
{
    // Iterates a copy, so an action created or destroyed during an update does not disturb the
    // loop.
    const QList<QPointer<TNaxAction>> actions = Actions();
    for (const QPointer<TNaxAction>& action : actions)
        if (action)
            action->Update();
}

TNaxActionHandler::TNaxActionHandler(QObject* owner)
    : QObject(owner)
{
    Handlers().append(this);
}

TNaxActionHandler::~TNaxActionHandler()
{
    Handlers().removeAll(this);
    // Also drops any entry that has already turned null.
    Handlers().removeAll(nullptr);
}

bool TNaxActionHandler::HandlesAction(TNaxAction* action, QObject* target)
{
    // Declines unless the target is its component, never itself, and both OnHandlesAction and
    // OnExecute are set.
    if (target == this || target != m_component || !m_onExecute || !m_onHandlesAction)
        return false;
    // Starts false, so a callback that never sets the flag declines.
    bool handles = false;
    m_onHandlesAction(action, target, handles);
    return handles;
}

void TNaxActionHandler::UpdateAction(TNaxAction* action, QObject* target)
{
    if (target == m_component && m_onExecute && m_onUpdate)
        m_onUpdate(action, target);
    else
        action->setEnabled(false);
}

void TNaxActionHandler::ExecuteAction(TNaxAction* action, QObject* target)
{
    // Without OnExecute, or for another target, the call does nothing.
    if (target == m_component && m_onExecute)
        m_onExecute(action, target);
}
