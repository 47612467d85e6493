/*
 * Gives the photo benchmarks their database services, metadata tables, repeatable incompressible
 * content, a probe of peak memory, the removal of committed rows and store files, and the server
 * calls of an upload or a read made directly on a libpq connection. The bare helpers move large
 * objects through libpq's lo_ calls in blocks of kBlock bytes. When opening or writing a large
 * object fails, they throw std::runtime_error with the connection's message. TPeakMemory reads the
 * Linux proc file system for the process's resident sizes.
 */
#include "bench_photo_support.h"

#include "NAX_DatabaseConnection.h"
#include "OracleDataSet.h"

#include <QFile>
#include <QRandomGenerator>
#include <libpq/libpq-fs.h>
#include <stdexcept>

namespace BenchPhoto {

namespace {

// One MB: both the bare write and the bare read move large objects in blocks of this size, so 50
// MB takes 50 calls.
constexpr int kBlock = 1 << 20;

// A value of /proc/self/status in kB.
qint64 StatusKB(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    // Takes the first number after the key, so a line "VmRSS:   131072 kB" gives 131072; a key
    // that is not found gives 0.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').constFirst().toLongLong();
    return 0;
}

} // namespace

std::shared_ptr<INaxDBServices> LayerServices()
{
    return std::make_shared<TNAXDatabaseConnection>(BenchOracle::LayerSession().release(), true);
}

TMetaTable Table(INaxDBServices& services, int tableId, const QString& name)
{
    auto table = std::make_unique<TNaxMetaData_Table>(nullptr, name);
    const std::unique_ptr<TOracleDataSet> rows =
        services.OpenDataSet(QStringLiteral("select * from nax_metadata.skjema__tabell where tabell_id = %1").arg(tableId));
    // The table object has no owner, and its metadata comes from the skjema__tabell rows with the
    // given tabell_id.
    table->LoadFromDataset(*rows);
    return table;
}

QByteArray Noise(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The fixed seed gives the same bytes on every call, so every run uploads identical content;
    // fillRange writes size / 4 words, 13 107 200 for 50 MB.
    QRandomGenerator random(11);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

void BareWriteToStore(PGconn* connection, const QByteArray& bytes, const QByteArray& name)
{
    // The temporary object comes from the server's empty_blob, as the program makes a BLOB, so the
    // server's copy routine can read it.
    const Oid oid = BareValue(connection, "select nax_compat.empty_blob()", {}).toUInt();
    const int fd = lo_open(connection, oid, INV_WRITE);
    if (fd < 0)
        throw std::runtime_error(PQerrorMessage(connection));
    // Every block is kBlock bytes except the last: 2.5 MB goes as 1 MB, 1 MB and 0.5 MB.
    for (qsizetype at = 0; at < bytes.size(); at += kBlock)
        if (lo_write(connection, fd, bytes.constData() + at, size_t(qMin<qsizetype>(kBlock, bytes.size() - at))) < 0)
            throw std::runtime_error(PQerrorMessage(connection));
    // The object is closed before the server copies it into the store name, and it is unlinked
    // only after that, because the copy reads it by oid.
    lo_close(connection, fd);
    BareValue(connection, "call media_file_utilities.write_to_file($1::oid, $2)", {QByteArray::number(oid), name});
    lo_unlink(connection, oid);
}

void BareInitImage(PGconn* connection, const QByteArray& mediaFileId)
{
    BareValue(connection, "select mediafil_id from nax_felles.media_fil where bilde is not null and mediafil_id = $1",
              {mediaFileId});
    BareValue(connection,
              "update nax_felles.media_fil set bilde = ordsys.ordimage(ordsys.ordsource(nax_compat.empty_blob(), NULL, NULL, "
              "NULL, localtimestamp(0), 1), NULL, NULL, NULL, NULL, NULL, NULL, NULL) where mediafil_id = $1",
              {mediaFileId});
}

void BareReadLargeObject(PGconn* connection, const QByteArray& oid, QIODevice& target)
{
    const int fd = lo_open(connection, Oid(oid.toUInt()), INV_READ);
    if (fd < 0)
        throw std::runtime_error(PQerrorMessage(connection));
    QByteArray block(kBlock, Qt::Uninitialized);
    int count = 0;
    // A count of zero ends the loop at the object's end, and a negative count also ends it; each
    // block is written to the device as it arrives.
    while ((count = lo_read(connection, fd, block.data(), size_t(block.size()))) > 0)
        target.write(block.constData(), count);
    lo_close(connection, fd);
}

void RemoveMediaFile(qint64 mediaFileId)
{
    BenchOracle::TAdminConnection admin;
    const QByteArray id = QByteArray::number(mediaFileId);
    // The store name is read first because only the media-file row, deleted last, leads to it; the
    // large object is unlinked before the archive row holding its oid is deleted.
    const QByteArray name =
        admin.Run("select ((bilde).source).srcname from nax_felles.felles__media_fil where mediafil_id = $1", id);
    admin.Run("select lo_unlink(innhold) from nax_felles.mediearkiv where navn = $1", name);
    admin.Run("delete from nax_felles.mediearkiv where navn = $1", name);
    admin.Run("delete from nax_felles.felles__media_fil where mediafil_id = $1", id);
}

void RemovePhotoSheet(qint64 sheetId)
{
    BenchOracle::TAdminConnection admin;
    const QByteArray sheet = QByteArray::number(sheetId);
    // When no group row exists, the value is empty and the group call is skipped; the sheet row is
    // deleted in either case.
    const QByteArray group = admin.Run("select mediagruppe_enhets_id from nax_felles.felles__mediagruppe_eobjekt "
                                       "where tabell_id = " + QByteArray::number(kPhotoSheetTableId) + " and rad_id = $1",
                                       sheet);
    if (!group.isEmpty())
        admin.Run("call media_file_utilities.slett_mediagruppe(" + group + ", " + QByteArray::number(kPhotoSheetTableId)
                  + ", " + sheet + ")");
    admin.Run("delete from nax_zorvafotoadm.fotoark where fotoark_id = $1", sheet);
}

TPeakMemory::TPeakMemory()
{
    // "5" resets the peak resident size to the present one.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    // The idle size is taken after the reset, so the high-water mark counts only growth from this
    // point on.
    m_idleKB = StatusKB("VmRSS:");
}

double TPeakMemory::OverIdleMB() const
{
    // Converts kB to MB: a high-water mark of 180 000 kB over an idle 128 800 kB gives 50.
    return double(StatusKB("VmHWM:") - m_idleKB) / 1024;
}

} // namespace BenchPhoto
