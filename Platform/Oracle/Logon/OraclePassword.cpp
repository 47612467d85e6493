/*
 * Changes a role's password. A fresh connection proves the old password, the server's current user
 * and password_encryption setting decide how libpq hashes the new one, and only the escaped hash
 * is sent in ALTER ROLE.
 */
#include "OraclePassword.h"

#include <cstring>
#include <libpq-fe.h>
#include <memory>

namespace {

using TLibpqText = std::unique_ptr<char, decltype(&PQfreemem)>;

QByteArray Required(const TLibpqText& text, PGconn* connection)
{
    // libpq returns null on failure; the error is then built from the connection's state.
    if (!text)
        throw OracleErrorFromServer(nullptr, connection, QStringLiteral("ALTER ROLE"));
    return QByteArray(text.get());
}

} // namespace

void ChangeOraclePassword(const TPgLogon& logon, const QString& newPassword)
{
    TOraclePgConnection connection;
    connection.Open(logon);
    // The user name and algorithm come from the server, so the hash is the one the server would
    // store itself.
    const TPgCommand ask[] = {{"SELECT current_user, current_setting('password_encryption')"}};
    const std::vector<TPgValue> row = connection.Run(ask).results.front().rows.front();
    const QByteArray user = row[0].value_or(QByteArray());
    const QByteArray algorithm = row[1].value_or(QByteArray());

    PGconn* handle = connection.Handle();
    const QByteArray hash = Required(
        TLibpqText(PQencryptPasswordConn(handle, newPassword.toUtf8().constData(), user.constData(), algorithm.constData()),
                   &PQfreemem),
        handle);
    // PQescapeLiteral adds the quotes, so the literal goes into the statement unchanged.
    const QByteArray literal = Required(TLibpqText(PQescapeLiteral(handle, hash.constData(), size_t(hash.size())), &PQfreemem), handle);
    const TPgCommand alter[] = {{"ALTER ROLE CURRENT_USER PASSWORD " + literal}};
    connection.Run(alter);
}
