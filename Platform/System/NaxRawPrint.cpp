/*
 * Prints raw bytes over a connection opened for one job alone: create the job, start a raw
 * document, write the bytes, then finish it; a failure after the job exists cancels it before
 * throwing.
 */
#include "NaxRawPrint.h"

#include "NaxException.h"

#include <cups/cups.h>

namespace {

QString LastCupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

// One connection per job: the library's shared default connection would keep a scheduler's
// socket (and its failures) from one job to the next.
struct TCupsConnection {
    // Blocking connection with a 30-second timeout; a null http means the scheduler could not be
    // reached.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    ~TCupsConnection()
    {
        if (http)
            httpClose(http);
    }
};

} // namespace

void NaxPrintRaw(const QString& queue, const QString& jobTitle, const QByteArray& bytes)
{
    TCupsConnection connection;
    if (!connection.http)
        throw Exception(QStringLiteral("Fikk ikke kontakt med utskriftstjenesten: ") + LastCupsError());
    const QByteArray name = queue.toUtf8();
    const QByteArray title = jobTitle.toUtf8();
    const int job = cupsCreateJob(connection.http, name.constData(), title.constData(), 0, nullptr);
    if (job == 0)
        throw Exception(LastCupsError());
    // The reason is read before cancelling, since the cancel request would replace the last error.
    const auto fail = [&] {
        const QString reason = LastCupsError();
        cupsCancelJob2(connection.http, name.constData(), job, 0);
        throw Exception(reason);
    };
    // The final 1 marks this as the job's last document, so finishing it also closes the job.
    if (cupsStartDocument(connection.http, name.constData(), job, title.constData(), CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE)
        fail();
    if (cupsWriteRequestData(connection.http, bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE)
        fail();
    if (cupsFinishDocument(connection.http, name.constData()) != IPP_STATUS_OK)
        fail();
}
