#pragma once

#include <QString>
#include <optional>

typedef struct pg_conn PGconn;

// A connection that crosses the network without TLS whose server certificate libpq verified
// (sslmode verify-ca or verify-full) lets passwords and data be read or changed on the way;
// a Unix socket stays on the machine and needs none. The user is told once per run of the
// program: the first such connection is kept for the logon to tell of.

// Looks at a connection just opened to the service.
void NoteLink(PGconn* connection, const QString& service);

// The service of the run's first connection without verified TLS, once, for the notice;
// nothing before such a connection and after the notice was taken.
std::optional<QString> TakeUnverifiedLinkNotice();
