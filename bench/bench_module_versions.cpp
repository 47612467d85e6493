// A stored build of 50 MB downloaded and inflated, and uploaded compressed, by the module
// version control's own routines through the layer's BLOB locator, against bare libpq
// large-object calls with the same zlib work in one run.

#include "bench_oracle_support.h"

#include "NAX_DynamicModuleVersionControl.h"
#include "OracleLob.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <cstring>
#include <libpq/libpq-fs.h>
#include <zlib.h>

namespace {

constexpr qint64 kBuildBytes = 50 << 20;
constexpr int kChunk = 8192;
// The bare read takes the stored build in blocks as large as those the version control asks
// its locator for, so that both pay the same number of round trips.
constexpr int kReadBlock = 1 << 18;
constexpr int kPiece = 1 << 15;

// A file that compresses about as a program does: words and numbers, not noise.
struct TBuild {
    TBuild()
    {
        QByteArray bytes;
        bytes.reserve(kBuildBytes);
        QRandomGenerator random(7);
        static const char* const words[] = {"gjenstand ", "museum ", "\x7f" "ELF", "\0\0\0\0", "register ", "qt6 "};
        while (bytes.size() < kBuildBytes) {
            bytes += words[random.bounded(6)];
            bytes += QByteArray::number(random.bounded(100000));
        }
        bytes.truncate(kBuildBytes);
        QFile file(path());
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        uLongf size = compressBound(uLong(bytes.size()));
        compressed.resize(qsizetype(size));
        compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(bytes.constData()),
                  uLong(bytes.size()), Z_BEST_COMPRESSION);
        compressed.truncate(qsizetype(size));
    }
    QString path() const { return folder.filePath(QStringLiteral("bygg")); }
    QString output() const { return folder.filePath(QStringLiteral("ut")); }

    QTemporaryDir folder;
    QByteArray compressed;
};

const TBuild& Build()
{
    static const TBuild build;
    return build;
}

// The compressed build as a large object of the benchmark's login, removed when done. It is
// written on a connection of its own and every side reads it on another, as the program
// reads a build that an administrator stored. A server process that has just written the
// object has its pages mapped and its memory grown to large values, and reads it back
// several times faster than the process of a new session: a bare read on the writing
// connection measured that, not libpq.
struct TStoredBuild {
    TStoredBuild()
    {
        connection.Exec("begin");
        oid = lo_creat(connection.connection, INV_READ | INV_WRITE);
        const int fd = lo_open(connection.connection, oid, INV_WRITE);
        const QByteArray& data = Build().compressed;
        for (qsizetype at = 0; at < data.size(); at += 1 << 20)
            lo_write(connection.connection, fd, data.constData() + at, size_t(qMin<qsizetype>(1 << 20, data.size() - at)));
        lo_close(connection.connection, fd);
        connection.Exec("commit");
    }
    ~TStoredBuild() { lo_unlink(connection.connection, oid); }

    BenchOracle::TBareConnection connection;
    Oid oid = 0;
};

// Inflates the stored build into the output file from blocks that `read` fills (at most the
// buffer's size, 0 at the end); returns the bytes written.
template <typename TRead>
qint64 BareInflate(TRead read)
{
    QFile target(Build().output());
    target.open(QIODevice::WriteOnly | QIODevice::Truncate);
    z_stream stream{};
    inflateInit(&stream);
    QByteArray input(kReadBlock, Qt::Uninitialized);
    char output[kChunk];
    qint64 written = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        const int count = read(input.data(), input.size());
        if (count <= 0)
            break;
        stream.next_in = reinterpret_cast<Bytef*>(input.data());
        stream.avail_in = uInt(count);
        do {
            stream.next_out = reinterpret_cast<Bytef*>(output);
            stream.avail_out = sizeof output;
            status = inflate(&stream, Z_NO_FLUSH);
            written += target.write(output, qint64(sizeof output - stream.avail_out));
        } while (stream.avail_out == 0 && status == Z_OK);
    }
    inflateEnd(&stream);
    return written;
}

// One descriptor kept open for the whole read.
void BM_DownloadBareLibpq(benchmark::State& state)
{
    TStoredBuild stored;
    BenchOracle::TBareConnection reader;
    PGconn* connection = reader.connection;
    for (auto _ : state) {
        reader.Exec("begin");
        const int fd = lo_open(connection, stored.oid, INV_READ);
        const qint64 written = BareInflate([&](char* into, qsizetype size) { return lo_read(connection, fd, into, size_t(size)); });
        lo_close(connection, fd);
        reader.Exec("commit");
        if (written != kBuildBytes)
            state.SkipWithError("the bare download did not inflate the whole build");
    }
    state.SetBytesProcessed(state.iterations() * kBuildBytes);
}
BENCHMARK(BM_DownloadBareLibpq)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each block a statement of its own that opens the object again, the bytes as a binary
// result: the block as one value, or as rows of (number, piece) as the version control asks
// for it.
void BareDownloadByStatement(benchmark::State& state, const char* sql)
{
    TStoredBuild stored;
    BenchOracle::TBareConnection reader;
    PGconn* connection = reader.connection;
    const QByteArray oid = QByteArray::number(stored.oid);
    for (auto _ : state) {
        qint64 at = 0;
        const qint64 written = BareInflate([&](char* into, qsizetype size) {
            const QByteArray pos = QByteArray::number(at);
            const QByteArray len = QByteArray::number(size);
            const char* values[] = {oid.constData(), pos.constData(), len.constData()};
            PGresult* result = PQexecParams(connection, sql, 3, nullptr, values, nullptr, nullptr, 1);
            int count = -1;
            if (PQresultStatus(result) == PGRES_TUPLES_OK) {
                count = 0;
                const int bytes = PQnfields(result) - 1;
                for (int row = 0; row < PQntuples(result); ++row) {
                    const int at = bytes ? qFromBigEndian<qint32>(PQgetvalue(result, row, 0)) * kPiece : 0;
                    const int length = PQgetlength(result, row, bytes);
                    std::memcpy(into + at, PQgetvalue(result, row, bytes), size_t(length));
                    count = std::max(count, at + length);
                }
            }
            PQclear(result);
            at += count;
            return count;
        });
        if (written != kBuildBytes)
            state.SkipWithError("the bare download did not inflate the whole build");
    }
    state.SetBytesProcessed(state.iterations() * kBuildBytes);
}
void BM_DownloadBareLoGet(benchmark::State& state)
{
    BareDownloadByStatement(state, "select lo_get($1::oid, $2::bigint, $3::int)");
}
BENCHMARK(BM_DownloadBareLoGet)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DownloadBareLoGetPieces(benchmark::State& state)
{
    BareDownloadByStatement(state, "select n, lo_get($1::oid, $2::bigint + n * 32768, 32768) "
                                   "from generate_series(0, $3::int / 32768 - 1) n");
}
BENCHMARK(BM_DownloadBareLoGetPieces)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DownloadVersionControl(benchmark::State& state)
{
    TStoredBuild stored;
    const auto session = BenchOracle::LayerSession();
    for (auto _ : state) {
        QFile target(Build().output());
        target.open(QIODevice::WriteOnly | QIODevice::Truncate);
        TLOBLocator blob(session.get(), otBLOB);
        blob.SetFromServer(QByteArray::number(stored.oid));
        blob.open(QIODevice::ReadOnly);
        qint64 reported = 0;
        InflateToDevice(blob, target, kBuildBytes, [&](qint64 written) { reported = written; });
        benchmark::DoNotOptimize(reported);
    }
    state.SetBytesProcessed(state.iterations() * kBuildBytes);
}
BENCHMARK(BM_DownloadVersionControl)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UploadBareLibpq(benchmark::State& state)
{
    BenchOracle::TBareConnection bare;
    for (auto _ : state) {
        QFile source(Build().path());
        source.open(QIODevice::ReadOnly);
        bare.Exec("begin");
        const Oid oid = lo_creat(bare.connection, INV_READ | INV_WRITE);
        const int fd = lo_open(bare.connection, oid, INV_WRITE);
        z_stream stream{};
        deflateInit(&stream, Z_BEST_COMPRESSION);
        QByteArray output(1 << 16, Qt::Uninitialized);
        int flush = Z_NO_FLUSH;
        do {
            QByteArray input = source.read(1 << 16);
            flush = source.atEnd() ? Z_FINISH : Z_NO_FLUSH;
            stream.next_in = reinterpret_cast<Bytef*>(input.data());
            stream.avail_in = uInt(input.size());
            do {
                stream.next_out = reinterpret_cast<Bytef*>(output.data());
                stream.avail_out = uInt(output.size());
                deflate(&stream, flush);
                lo_write(bare.connection, fd, output.constData(), size_t(output.size() - stream.avail_out));
            } while (stream.avail_out == 0);
        } while (flush != Z_FINISH);
        deflateEnd(&stream);
        lo_close(bare.connection, fd);
        lo_unlink(bare.connection, oid);
        bare.Exec("commit");
    }
    state.SetBytesProcessed(state.iterations() * kBuildBytes);
}
BENCHMARK(BM_UploadBareLibpq)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UploadVersionControl(benchmark::State& state)
{
    const auto session = BenchOracle::LayerSession();
    for (auto _ : state) {
        QFile source(Build().path());
        source.open(QIODevice::ReadOnly);
        std::unique_ptr<TLOBLocator> blob(TLOBLocator::CreateTemporary(session.get(), otBLOB));
        blob->open(QIODevice::ReadWrite);
        DeflateToDevice(source, *blob);
        blob.reset();
        session->Commit();
    }
    state.SetBytesProcessed(state.iterations() * kBuildBytes);
}
BENCHMARK(BM_UploadVersionControl)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
