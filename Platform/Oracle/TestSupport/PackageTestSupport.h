#pragma once

#include "OraclePackage.h"
#include "OracleTestSupport.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

// A package client against its server package, in the words of the server's catalogue:
// NAME|p or f|name:mode:type,...|result type (a function's OUT parameter named
// function_result is its result; a function with OUT values and no result is called as
// the procedure it stands for).
namespace PackageSignatures {

// Every routine of the server package (a schema), sorted.
QStringList Server(OracleTest::PgClient superuser, const QString& schema);

// A client's table of routines in the same words.
QStringList Table(std::span<const TPlsqlRoutine> routines);

// The routines whose table line and server signature differ, each as its name with both
// (or "none" where one of them lacks it): empty when the table matches the server.
QStringList Drifted(std::span<const TPlsqlRoutine> routines, const QStringList& server);

// The routine of the client's last call; a bind whose value satisfies isIn after the call,
// or that the block passes as a boolean, was passed IN, the others came OUT.
QString Client(const TOracleCustomPackage& package, const std::function<bool(const QVariant&)>& isIn);

// Makes every call of the list once (the server may refuse their made-up values) and gives
// what each sent, sorted; a call that reaches another routine than it names fails the test.
template <class TPackage, class TCalls>
QStringList Clients(TPackage& package, const TCalls& calls, const std::function<bool(const QVariant&)>& isIn)
{
    QStringList client;
    for (const auto& c : calls) {
        OracleTest::ErrorCodeOf([&] { c.call(package); });
        client << Client(package, isIn);
        EXPECT_EQ(client.last().section(QLatin1Char('|'), 0, 0), c.routine);
    }
    client.sort();
    return client;
}

} // namespace PackageSignatures

// A package client on a curator's session.
template <class TPackage>
class PackageClientTest : public OracleTest::OracleDatabaseTest {
protected:
    void SetUp() override
    {
        OracleDatabaseTest::SetUp();
        curator = LogOn();
        pakke.SetSession(curator.get());
    }

    QString Value(const QString& sql) { return Select(*curator, sql).toString(); }
    qint64 Number(const QString& sql) { return Select(*curator, sql).toLongLong(); }

    std::unique_ptr<TOracleSession> curator;
    TPackage pakke;
};
