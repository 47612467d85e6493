// The program. For now it logs on to the database named by the "-u user/password@service"
// switch and shows what it found there: the server version, the user and the user's roles.

#include "NaxApplication.h"
#include "NaxException.h"
#include "Zymisc.h"

#include <QLabel>
#include <QMainWindow>
#include <QTextStream>
#include <libpq-fe.h>
#include <memory>

namespace {

bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QByteArray conninfoValue(const QString& value)
{
    QByteArray quoted = value.toUtf8();
    quoted.replace('\\', "\\\\").replace('\'', "\\'");
    return '\'' + quoted + '\'';
}

// "user/password@service"; an empty password leaves it to libpq's password file.
QByteArray conninfoFromLogon(const QString& logon)
{
    const auto at = logon.lastIndexOf(QLatin1Char('@'));
    const QString credentials = at < 0 ? logon : logon.left(at);
    const QString service = at < 0 ? QString() : logon.mid(at + 1);
    const auto slash = credentials.indexOf(QLatin1Char('/'));
    const QString user = slash < 0 ? credentials : credentials.left(slash);
    const QString password = slash < 0 ? QString() : credentials.mid(slash + 1);
    QByteArray conninfo = "user=" + conninfoValue(user.toLower());
    if (!service.isEmpty())
        conninfo += " service=" + conninfoValue(service);
    if (!password.isEmpty())
        conninfo += " password=" + conninfoValue(password);
    return conninfo;
}

QString firstValue(PGconn* connection, const char* sql)
{
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(connection, sql), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        throw Exception(QString::fromUtf8(PQerrorMessage(connection)));
    return PQntuples(result.get()) ? QString::fromUtf8(PQgetvalue(result.get(), 0, 0)) : QString();
}

QString describeDatabase(const QString& logon)
{
    std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(conninfoFromLogon(logon).constData()),
                                                            &PQfinish);
    if (PQstatus(connection.get()) != CONNECTION_OK)
        throw Exception(QStringLiteral("Kunne ikke logge på: ") + QString::fromUtf8(PQerrorMessage(connection.get())));
    const QString granted = firstValue(connection.get(),
        "SELECT string_agg(upper(r.rolname), ', ' ORDER BY r.rolname) FROM pg_roles r "
        "WHERE r.rolname <> session_user AND pg_has_role(session_user, r.oid, 'MEMBER') "
        "AND r.rolname NOT LIKE 'pg\\_%'");
    return QStringLiteral("Tilkoblet som %1 til %2\n%3\n\nRoller: %4\nAktiverte roller: %5")
        .arg(firstValue(connection.get(), "SELECT upper(session_user)"),
             QString::fromUtf8(PQdb(connection.get())),
             firstValue(connection.get(), "SELECT version()"),
             granted.isEmpty() ? QStringLiteral("ingen") : granted,
             firstValue(connection.get(), "SELECT nax_role_admin.get_enabled_roles()"));
}

} // namespace

int main(int argc, char** argv)
{
    if (!haveDisplay()) {
        QTextStream(stderr) << "NAX: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                               "the client needs a graphical session.\n";
        return 1;
    }
    NaxApplication app(argc, argv);
    app.setApplicationDisplayName(QStringLiteral("NAX"));
    const QString logon = GetCmdLineSwitchValue(QStringLiteral("u"), kNaxSwitchChars, true);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("NAX"));
    auto* label = new QLabel(&window);
    label->setMargin(24);
    window.setCentralWidget(label);
    try {
        if (logon.isEmpty())
            throw Exception(QStringLiteral("Oppgi pålogging med -u bruker/@database"));
        label->setText(describeDatabase(logon));
    } catch (const std::exception& error) {
        NaxApplication::ShowException(error);
        return 1;
    }
    window.show();
    return app.exec();
}
