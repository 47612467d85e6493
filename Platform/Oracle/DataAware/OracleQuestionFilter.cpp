/*
 * An application-wide event filter that records the existing top-level widgets and windows when it
 * is built; anything whose top level is not among them counts as part of the question. For every
 * other object it swallows timer and input events and disables socket notifiers, keeping a list of
 * them. Notifiers watched by the GUI-request queue for a statement are the exception. The
 * destructor removes the filter and enables the held notifiers again, and
 * OracleInstallQuestionFilter registers a factory that makes one filter per guard.
 */
#include "OracleQuestionFilter.h"

#include "OracleGuiRequestQueue.h"

#include <QApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>

namespace {

// Event types treated as user input; other types, such as paint or resize, pass through untouched.
bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
        return true;
    default:
        return false;
    }
}

} // namespace

TOracleQuestionFilter::TOracleQuestionFilter()
{
    // Widgets are listed only in a QApplication and windows only in a QGuiApplication, so the
    // filter also works in a core-only application.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        for (const QWidget* widget : QApplication::topLevelWidgets())
            m_earlierWidgets.insert(widget);
    }
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (const QWindow* window : QGuiApplication::topLevelWindows())
            m_earlierWindows.insert(window);
    }
    QCoreApplication::instance()->installEventFilter(this);
}

TOracleQuestionFilter::~TOracleQuestionFilter()
{
    QCoreApplication::instance()->removeEventFilter(this);
    // The QPointer skips notifiers that were deleted while they were held.
    for (const auto& notifier : std::as_const(m_heldNotifiers)) {
        if (notifier)
            notifier->setEnabled(true);
    }
}

bool TOracleQuestionFilter::BelongsToQuestion(const QObject* object) const
{
    // Walks up the parent chain to the first widget or window. An object with neither above it
    // counts as earlier and is held back.
    for (const QObject* o = object; o; o = o->parent()) {
        if (const auto* widget = qobject_cast<const QWidget*>(o))
            return !m_earlierWidgets.contains(widget->window());
        if (const auto* window = qobject_cast<const QWindow*>(o)) {
            // A QWindow is compared by its root window, found by climbing its parents.
            while (window->parent())
                window = window->parent();
            return !m_earlierWindows.contains(window);
        }
    }
    return false;
}

bool TOracleQuestionFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Returning true swallows the timer event for objects outside the question.
    if (type == QEvent::Timer)
        return !BelongsToQuestion(watched);
    if (type == QEvent::SockAct || type == QEvent::SockClose) {
        auto* notifier = qobject_cast<QSocketNotifier*>(watched);
        // The statement's own answer ends a question about its wait.
        if (!notifier || BelongsToQuestion(watched) || TOracleGuiRequestQueue::Instance().WatchesStatement(notifier))
            return false;
        // A notifier that is only ignored would fire again at once, for as long as the
        // question is up; disabled, it waits without cost.
        notifier->setEnabled(false);
        // Recorded so that the destructor can enable it again.
        m_heldNotifiers.append(notifier);
        return true;
    }
    if (IsInput(type))
        return !BelongsToQuestion(watched);
    // Any other event, and any event for the question's own objects, is delivered normally.
    return false;
}

void OracleInstallQuestionFilter()
{
    TOracleGuiRequestQueue::Instance().SetStatementGuardFactory(
        [] { return std::make_shared<TOracleQuestionFilter>(); });
}
