#include "bench_oracle_support.h"

#include <stdexcept>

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

} // namespace BenchOracle
