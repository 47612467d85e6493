// A program that ends while listeners of every kind still wait on the server: one owned by
// the application object, two that are never freed. It quits when its standard input
// closes, which the test does once they all wait; it must end at once. Its arguments: the
// service, the login and a pipe of the login's.
#include "NaxApplication.h"
#include "OracleEvent.h"
#include "OracleSession.h"

#include <QSocketNotifier>
#include <unistd.h>

int main(int argc, char** argv)
{
    NaxApplication application(argc, argv);
    if (argc != 4)
        return 2;
    TOracleSession session;
    session.SetLogonDatabase(QString::fromLocal8Bit(argv[1]));
    session.SetLogonUsername(QString::fromLocal8Bit(argv[2]));
    const QString pipe = QString::fromLocal8Bit(argv[3]);
    const auto listen = [&](QObject* owner, TOracleEventObjectType type, bool synchronized) {
        auto* event = new TOracleEvent(owner);
        event->SetSession(&session);
        event->SetObjectType(type);
        event->SetObjectNames(type == TOracleEventObjectType::otPipe ? pipe : QStringLiteral("nax_exit_probe"));
        event->SetSynchronized(synchronized);
        event->SetOnEvent([](TOracleEvent*, const QString&, const QVariantList&) {});
        event->Start();
    };
    listen(&application, TOracleEventObjectType::otAlert, true);
    listen(nullptr, TOracleEventObjectType::otPipe, false);
    listen(nullptr, TOracleEventObjectType::otAlert, false);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, &QCoreApplication::quit);
    return application.exec();
}
