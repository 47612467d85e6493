#pragma once

#include "OraclePgConnection.h"

// Changes the password of the logon's user on its own connection, apart from any session's
// transaction. The logon carries the old password (empty: libpq's password file), which
// the connection proves; a wrong one raises ORA-01017. The new password reaches the server
// only as the hash the server keeps, never as clear text, because the server writes
// statements to its log when asked to.
// See https://www.postgresql.org/docs/15/libpq-misc.html (PQencryptPasswordConn)
void ChangeOraclePassword(const TPgLogon& logon, const QString& newPassword);
