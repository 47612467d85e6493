#include "NaxQuestionKeys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

bool IsKeyEvent(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

// Sees every event of the application: whether the user's last input was a key typed outside
// a question, and the keys of the questions that are up.
class TInputWatch final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress) {
            typing = false;
            return false;
        }
        // A key comes to the window first and then to its widgets: the widgets decide.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!IsKeyEvent(type) || !widget)
            return false;
        const auto guard = std::ranges::find(guards, widget->window(),
                                             [](const TNaxQuestionKeys* g) { return &g->Question(); });
        if (guard == guards.end()) {
            if (type == QEvent::KeyPress)
                typing = true;
            return false;
        }
        if ((*guard)->Swallows(*event))
            return true;
        if (type == QEvent::KeyPress)
            typing = false;
        return false;
    }

    bool typing = false;
    std::vector<TNaxQuestionKeys*> guards;
};

// What set off the work under way on this thread: the user's input, the program's own wake-up,
// or nothing yet (the program's start).
enum TCause : int { kNoCause, kUserInput, kProgram };
thread_local int t_cause = kNoCause;

TCause CauseOf(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Drop:
        return kUserInput;
    case QEvent::Timer:
    case QEvent::MetaCall:
    case QEvent::SockAct:
    case QEvent::SockClose:
        return kProgram;
    default:
        return kNoCause;
    }
}

QPointer<TInputWatch>& Watch()
{
    static QPointer<TInputWatch> watch;
    return watch;
}

} // namespace

void TNaxQuestionKeys::WatchInput(QCoreApplication& application)
{
    if (Watch())
        return;
    Watch() = new TInputWatch(&application);
    application.installEventFilter(Watch());
}

TNaxQuestionKeys::TDelivery::TDelivery(const QEvent& event)
    : m_previous(t_cause)
{
    if (const TCause cause = CauseOf(event.type()); cause != kNoCause)
        t_cause = cause;
}

TNaxQuestionKeys::TDelivery::~TDelivery()
{
    t_cause = m_previous;
}

TNaxQuestionKeys::TNaxQuestionKeys(QWidget& question)
    : m_question(question)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(kQuietTime);
    TInputWatch* watch = Watch();
    if (!watch)
        return;
    watch->guards.push_back(this);
    // The user who raised the question with a key expects it and answers it with the next.
    if (watch->typing && t_cause != kUserInput)
        m_quiet.start();
}

TNaxQuestionKeys::~TNaxQuestionKeys()
{
    if (TInputWatch* watch = Watch())
        std::erase(watch->guards, this);
}

bool TNaxQuestionKeys::Swallows(QEvent& event)
{
    if (!m_quiet.isActive())
        return false;
    if (event.type() == QEvent::KeyPress)
        m_quiet.start();
    // Taken as the question's own, so that no shortcut of the program fires on it either.
    if (event.type() == QEvent::ShortcutOverride)
        event.accept();
    return true;
}
