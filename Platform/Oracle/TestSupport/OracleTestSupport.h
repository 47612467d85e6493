#pragma once

#include "NaxTestDatabase.h"
#include "NaxTestWait.h"
#include "OracleQuery.h"
#include "OracleSession.h"

#include <QMap>
#include <exception>
#include <functional>
#include <libpq-fe.h>
#include <memory>

namespace OracleTest {

// A plain libpq connection beside the layer: it sets the test up, holds locks and looks at
// the server from outside.
class PgClient {
public:
    explicit PgClient(const NaxTest::ConnectionParameters& parameters);
    // The first column of every row; a failure fails the test.
    QStringList Query(const QString& sql);
    QString Value(const QString& sql);
    // Runs the query again and again, without the event loop, until its first value is the
    // expected one; false when the wait counts as hung.
    bool WaitForValue(const QString& sql, const QString& expected);
    PGconn* Connection() const { return m_connection.get(); }

private:
    std::unique_ptr<PGconn, decltype(&PQfinish)> m_connection;
};

// Suites of the Oracle layer: a fresh database with the schema oratest, reached through a
// libpq service written for the suite.
class OracleDatabaseTest : public NaxTest::DatabaseTest {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    static const QString kService;

    // Empties the test tables.
    void SetUp() override;
    // Drops the test's own logins.
    void TearDown() override;

    static std::unique_ptr<TOracleSession> LogOn(const QString& user = NaxTest::kCurator);
    static PgClient Superuser() { return PgClient(database().asSuperuser()); }

    // A login of the test's own with a typed password, dropped when the test ends: what the
    // test does to it (its settings, refusing its logons) reaches no other test of the cluster.
    struct TLogin {
        QString name;
        QString password;
    };
    TLogin NewLogin();
    // A session of the login, not logged on yet.
    static std::unique_ptr<TOracleSession> NewSession(const TLogin& login);
    static PgClient Curator() { return PgClient(database().as(NaxTest::kCurator)); }

    // Runs a statement on the session and returns the first column of its first row (empty
    // when it has none).
    static QVariant Select(TOracleSession& session, const QString& sql);
    static void Exec(TOracleSession& session, const QString& sql);

    // Wait, without the event loop, until the server shows the backend (a session's
    // SessionId) waiting for a lock that another transaction holds, or running a statement
    // whose text holds the fragment; false when the wait counts as hung. From any thread.
    static bool WaitUntilBlocked(int backend);
    static bool WaitUntilRunning(int backend, const QString& fragment);

private:
    QStringList m_logins;
};

// A row by upper-case column name.
using Row = QMap<QString, QVariant>;

// Every row of a text run through the layer; text values bind as strings, others as integers.
QList<Row> QueryRows(TOracleSession& session, const QString& sql, const Row& binds = {});

// The Oracle code of a failure handed over as an exception_ptr; -1 when it is no Oracle error.
int ErrorCode(const std::exception_ptr& error);
// The Oracle code of what the action raises; 0 when it raises nothing.
int ErrorCodeOf(const std::function<void()>& action);

} // namespace OracleTest
