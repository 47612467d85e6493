#include "bench_oracle_support.h"

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <stdexcept>
#include <utility>

namespace BenchOracle {

namespace {

QString Setting(const char* name, const char* fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

QString Service()
{
    return Setting("NAX_BENCH_SERVICE", "nax_demo");
}

QString User()
{
    return Setting("NAX_BENCH_USER", "kurator");
}

} // namespace

std::unique_ptr<TOracleSession> LayerSession()
{
    auto session = std::make_unique<TOracleSession>();
    session->SetLogonDatabase(Service());
    session->SetLogonUsername(User());
    session->LogOn();
    return session;
}

TBareConnection::TBareConnection()
{
    const QByteArray service = Service().toUtf8();
    const QByteArray user = User().toUtf8();
    const char* keywords[] = {"service", "user", nullptr};
    const char* values[] = {service.constData(), user.constData(), nullptr};
    connection = PQconnectdbParams(keywords, values, 0);
    if (PQstatus(connection) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(connection));
}

TBareConnection::~TBareConnection()
{
    PQfinish(connection);
}

qsizetype BareFetchSingleRow(PGconn* connection, const char* sql, int columns)
{
    PQsendQueryParams(connection, sql, 0, nullptr, nullptr, nullptr, nullptr, 0);
    PQsetSingleRowMode(connection);
    qsizetype length = 0;
    while (PGresult* result = PQgetResult(connection)) {
        if (PQresultStatus(result) == PGRES_SINGLE_TUPLE) {
            for (int column = 0; column < columns; ++column)
                length += QString::fromUtf8(PQgetvalue(result, 0, column), PQgetlength(result, 0, column)).size();
        }
        PQclear(result);
    }
    return length;
}

std::vector<PGresult*> BareFetchChunks(PGconn* connection, const char* sql, const TChunkReader& read)
{
    constexpr int kFirstChunk = 1024;
    constexpr int kLargestChunk = 8192;
    const auto send = [connection](const QByteArray& command) {
        PQsendQueryParams(connection, command.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    };
    const auto fetch = [&](int rows) {
        send("FETCH FORWARD " + QByteArray::number(rows) + " FROM bench_rows");
        PQsendFlushRequest(connection);
        PQflush(connection);
    };
    PQenterPipelineMode(connection);
    send("BEGIN");
    send("DECLARE bench_rows NO SCROLL CURSOR FOR " + QByteArray(sql));
    fetch(kFirstChunk);
    for (int command = 0; command < 2; ++command) {
        while (PGresult* result = PQgetResult(connection))
            PQclear(result);
    }
    std::vector<PGresult*> kept;
    for (int asked = kFirstChunk, next = 2 * kFirstChunk; asked;) {
        int received = 0;
        while (PGresult* result = PQgetResult(connection)) {
            received = PQntuples(result);
            if (received == asked)
                fetch(next);
            if (read(result))
                kept.push_back(result);
            else
                PQclear(result);
        }
        asked = received == asked ? std::exchange(next, std::min(2 * next, kLargestChunk)) : 0;
    }
    send("CLOSE bench_rows");
    send("COMMIT");
    PQpipelineSync(connection);
    for (int command = 0; command < 2; ++command) {
        while (PGresult* result = PQgetResult(connection))
            PQclear(result);
    }
    PQclear(PQgetResult(connection)); // the sync
    PQexitPipelineMode(connection);
    return kept;
}

qsizetype BareFetchChunkedCursor(PGconn* connection, const char* sql, int columns)
{
    qsizetype length = 0;
    BareFetchChunks(connection, sql, [&](const PGresult* result) {
        for (int row = 0; row < PQntuples(result); ++row) {
            for (int column = 0; column < columns; ++column)
                length += QString::fromUtf8(PQgetvalue(result, row, column), PQgetlength(result, row, column)).size();
        }
        return false;
    });
    return length;
}

int BenchApplicationId()
{
    bool ok = false;
    const int id = qEnvironmentVariable("NAX_BENCH_APPLICATION").toInt(&ok);
    return ok ? id : -1;
}

std::vector<QByteArray> BareColumn(PGconn* connection, const char* sql, std::initializer_list<QByteArray> parameters)
{
    std::vector<const char*> values;
    for (const QByteArray& p : parameters)
        values.push_back(p.isNull() ? nullptr : p.constData());
    PGresult* result = PQexecParams(connection, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const std::string error = PQerrorMessage(connection);
        PQclear(result);
        throw std::runtime_error(error);
    }
    std::vector<QByteArray> column;
    for (int row = 0; row < PQntuples(result); ++row)
        column.emplace_back(PQgetvalue(result, row, 0));
    PQclear(result);
    return column;
}

QByteArray BareValue(PGconn* connection, const char* sql, std::initializer_list<QByteArray> parameters)
{
    const std::vector<QByteArray> column = BareColumn(connection, sql, parameters);
    return column.empty() ? QByteArray() : column.back();
}

double BareFetchMs(TBareConnection& bare, const QByteArray& sql, int columns)
{
    const auto timed = [](const auto& fetch) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(fetch());
        return double(timer.nsecsElapsed()) / 1e6;
    };
    return std::min(timed([&] { return BareFetchSingleRow(bare.connection, sql.constData(), columns); }),
                    timed([&] { return BareFetchChunkedCursor(bare.connection, sql.constData(), columns); }));
}

} // namespace BenchOracle
