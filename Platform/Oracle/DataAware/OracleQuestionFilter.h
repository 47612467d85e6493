#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

class QSocketNotifier;
class QWidget;
class QWindow;

// Installed on the application while a question is answered inside a blocked statement:
// only the windows opened for the question receive input, and timers and socket notifiers
// of everything else wait until the question is gone, so nothing reaches the busy
// session. A timer event that is held back is dropped, which defers it: the timer stays
// registered and fires again once the event loop runs. Held-back notifiers are disabled and
// enabled again when the filter goes. Objects created for the question belong to it when
// they are (children of) the question's windows.
class TOracleQuestionFilter : public QObject {
    Q_OBJECT
public:
    TOracleQuestionFilter();
    ~TOracleQuestionFilter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool BelongsToQuestion(const QObject* object) const;

    QSet<const QWidget*> m_earlierWidgets;
    QSet<const QWindow*> m_earlierWindows;
    QList<QPointer<QSocketNotifier>> m_heldNotifiers;
};

// Has the GUI-request queue hold a question filter while it answers questions inside a
// blocked statement. The program calls it once at start; without it nothing keeps timers
// and input out of the busy session, which then refuses them as busy.
void OracleInstallQuestionFilter();
