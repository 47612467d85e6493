/*
 * Keeps, under one mutex, the service of the run's first connection that crosses the network
 * without verified TLS. NoteLink sets it at most once, and TakeUnverifiedLinkNotice hands it out
 * and empties it.
 */
#include "OracleLinkNotice.h"

#include <QByteArray>
#include <libpq-fe.h>
#include <mutex>
#include <sys/socket.h>
#include <utility>

namespace {

// A Unix socket is never unverified. A TLS link counts as verified only with sslmode verify-ca or
// verify-full, so require or prefer still returns true.
bool UnverifiedNetworkLink(PGconn* connection)
{
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (getsockname(PQsocket(connection), reinterpret_cast<sockaddr*>(&address), &size) == 0
        && address.ss_family == AF_UNIX)
        return false;
    if (!PQsslInUse(connection))
        return true;
    QByteArray sslMode;
    PQconninfoOption* options = PQconninfo(connection);
    for (const PQconninfoOption* option = options; option && option->keyword; ++option) {
        if (qstrcmp(option->keyword, "sslmode") == 0)
            sslMode = option->val;
    }
    PQconninfoFree(options);
    return sslMode != "verify-ca" && sslMode != "verify-full";
}

struct TLinkNotice {
    std::mutex mutex;
    // Stays true after the notice is taken, so no later connection is kept again.
    bool noted = false;
    std::optional<QString> pending;
};

TLinkNotice& Notice()
{
    static TLinkNotice notice;
    return notice;
}

} // namespace

void NoteLink(PGconn* connection, const QString& service)
{
    TLinkNotice& notice = Notice();
    std::lock_guard lock(notice.mutex);
    if (!notice.noted && UnverifiedNetworkLink(connection)) {
        notice.noted = true;
        notice.pending = service;
    }
}

std::optional<QString> TakeUnverifiedLinkNotice()
{
    TLinkNotice& notice = Notice();
    std::lock_guard lock(notice.mutex);
    return std::exchange(notice.pending, std::nullopt);
}
