#include "NaxApplication.h"

#include "MessageDlg.h"
#include "NaxException.h"
#include "NaxQuestionKeys.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <clocale>
#include <utility>
#include <vector>

NaxApplication::NaxApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("NAX"));
    // The application object took the user's locale for everything, numbers too; libraries
    // that format numbers printf-style (the workbook writer) would then write "0,7" into
    // files that must read the same everywhere. Qt's own formatting goes by QLocale.
    std::setlocale(LC_NUMERIC, "C");
    TNaxQuestionKeys::WatchInput(*this);
}

bool NaxApplication::notify(QObject* receiver, QEvent* event)
{
    const TNaxQuestionKeys::TDelivery delivery(*event);
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowException(std::current_exception());
    }
    return false;
}

void NaxApplication::ShowException(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& known) {
        ShowException(known);
    } catch (...) {
        ShowException(Exception(QStringLiteral("Unknown exception")));
    }
}

void NaxApplication::ShowException(const std::exception& error)
{
    if (dynamic_cast<const EAbort*>(&error))
        return;
    const auto* own = dynamic_cast<const Exception*>(&error);
    MessageDlg(own ? own->message() : QString::fromLocal8Bit(error.what()),
               TMsgDlgType::mtError, TMsgDlgBtn::mbOK);
}

namespace {

// The user's actions under way on this thread, and the work that waits for them to end.
struct TUserActions {
    int running = 0;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting;
};

TUserActions& UserActions()
{
    thread_local TUserActions actions;
    return actions;
}

} // namespace

bool NaxApplication::RunUserAction(const std::function<void()>& action)
{
    ++UserActions().running;
    const auto over = qScopeGuard([] {
        if (--UserActions().running > 0)
            return;
        for (auto& [context, work] : std::exchange(UserActions().waiting, {}))
            if (context)
                QTimer::singleShot(0, context.data(), std::move(work));
    });
    try {
        action();
        return true;
    } catch (const std::exception& error) {
        ShowException(error);
    }
    return false;
}

void NaxApplication::AfterUserAction(QObject* context, std::function<void()> work)
{
    if (UserActions().running > 0)
        UserActions().waiting.emplace_back(context, std::move(work));
    else
        QTimer::singleShot(0, context, std::move(work));
}
