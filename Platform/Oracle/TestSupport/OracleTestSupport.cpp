/*
 * Gives the Oracle layer's test suites a database of their own, reached through a libpq service.
 * SetUpTestSuite writes the service for the curator and builds the oratest schema through a
 * superuser connection. Each test then empties the table in SetUp and drops the logins NewLogin
 * made in TearDown. PgClient runs plain libpq queries beside the layer and polls pg_stat_activity,
 * so a test can wait until a session blocks or runs a statement. The free functions run text
 * through a TOracleQuery and turn a thrown EOracleError into its code. Sessions name kService as
 * their database, so they work only between the suite's setup and teardown.
 */
#include "OracleTestSupport.h"

#include <QUuid>

namespace OracleTest {

namespace {

// A function-local static keeps the one service file alive from SetUpTestSuite until
// TearDownTestSuite resets it, and whichever suite is running shares it.
std::unique_ptr<NaxTest::ServiceFile>& Service()
{
    static std::unique_ptr<NaxTest::ServiceFile> service;
    return service;
}

// The whole text goes to the server in one PQexec, so a failing statement fails the suite's setup
// through Query's test failure. Its routines cover the shapes the layer calls: one that only
// reads, INOUT scalars and arrays, a composite and a domain argument, a function that writes, and
// a STRICT lookup that raises unless exactly one row matches.
const char* const kSchema = R"SQL(
CREATE SCHEMA oratest;
GRANT USAGE, CREATE ON SCHEMA oratest TO PUBLIC;
CREATE TABLE oratest.t (id integer PRIMARY KEY, navn text, notat text);
CREATE SEQUENCE oratest.s;
GRANT ALL ON ALL TABLES IN SCHEMA oratest TO PUBLIC;
GRANT ALL ON ALL SEQUENCES IN SCHEMA oratest TO PUBLIC;
-- The layer's tests make a session wait on an advisory lock, which the schema keeps from
-- the logins.
GRANT EXECUTE ON FUNCTION pg_advisory_lock(bigint), pg_advisory_xact_lock(bigint) TO PUBLIC;
CREATE PROCEDURE oratest.read_only() LANGUAGE plpgsql AS $$
DECLARE n integer;
BEGIN
  SELECT count(*) INTO n FROM oratest.t;
END $$;
CREATE PROCEDURE oratest.out_values(i_id integer, INOUT o_navn text, INOUT o_doubled integer[])
LANGUAGE plpgsql AS $$
BEGIN
  SELECT navn INTO o_navn FROM oratest.t WHERE id = i_id;
  o_doubled := ARRAY(SELECT x * 2 FROM unnest(o_doubled) x);
END $$;
CREATE TYPE oratest.pair_t AS (navn text, antall integer);
CREATE DOMAIN oratest.names_t AS text[];
CREATE PROCEDURE oratest.count_names(i_names oratest.names_t, INOUT io_pair oratest.pair_t, i_extra integer)
LANGUAGE plpgsql AS $$
BEGIN
  io_pair.navn := io_pair.navn || ':' || array_to_string(i_names, '|', '~');
  io_pair.antall := cardinality(i_names) + i_extra;
END $$;
-- A function that writes, which a select may call.
CREATE FUNCTION oratest.write_row(i_id integer) RETURNS integer LANGUAGE sql AS $$
  INSERT INTO oratest.t (id, navn) VALUES (i_id, 'skrevet') RETURNING id
$$;
CREATE FUNCTION oratest.strict_name(i_from integer) RETURNS text LANGUAGE plpgsql AS $$
DECLARE r text;
BEGIN
  SELECT navn INTO STRICT r FROM oratest.t WHERE id >= i_from;
  RETURN r;
END $$;
)SQL";

} // namespace

// The service's name, which the sessions give as their logon database.
const QString OracleDatabaseTest::kService = QStringLiteral("nax_oracle_test");

// PQfinish is the deleter, so the connection is closed when the client goes, and also when this
// constructor throws, because the member is already built by then.
PgClient::PgClient(const NaxTest::ConnectionParameters& parameters)
    : m_connection(PQconnectdb(parameters.conninfo().constData()), &PQfinish)
{
    if (PQstatus(m_connection.get()) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(m_connection.get()));
}

QStringList PgClient::Query(const QString& sql)
{
    // PQclear frees the result on every return path, including the early one on failure.
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(m_connection.get(), sql.toUtf8().constData()), &PQclear);
    const auto status = PQresultStatus(result.get());
    // Any other status, such as a fatal error or an empty query, adds a non-fatal test failure
    // with the server's message, so the test runs on with an empty list.
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        ADD_FAILURE() << sql.toStdString() << ": " << PQerrorMessage(m_connection.get());
        return {};
    }
    QStringList values;
    // Only column 0 is read; a NULL reads as an empty string, because PQgetvalue gives "" for it.
    for (int row = 0; row < PQntuples(result.get()); ++row)
        values << QString::fromUtf8(PQgetvalue(result.get(), row, 0));
    return values;
}

QString PgClient::Value(const QString& sql)
{
    const QStringList values = Query(sql);
    // An empty string here may mean no row, a failed query, or an empty or NULL first value;
    // callers can't tell these apart.
    return values.isEmpty() ? QString() : values.first();
}

bool PgClient::WaitForValue(const QString& sql, const QString& expected)
{
    // Value runs again on each poll, and WaitUntil decides how long the wait may take; a query
    // that keeps failing adds a failure on each try.
    return NaxTest::WaitUntil([&] { return Value(sql) == expected; });
}

void OracleDatabaseTest::SetUpTestSuite()
{
    // The base setup comes first, because database() must already give the fresh database that the
    // service and the schema use.
    DatabaseTest::SetUpTestSuite();
    // The service logs on as the curator, so sessions that name kService reach the database as
    // that role unless they set another user.
    Service() = std::make_unique<NaxTest::ServiceFile>(kService, database().as(NaxTest::kCurator));
    Superuser().Query(QString::fromUtf8(kSchema));
}

void OracleDatabaseTest::TearDownTestSuite()
{
    // Teardown runs in the reverse order of setup: the service file goes before the base suite
    // takes down the database.
    Service().reset();
    DatabaseTest::TearDownTestSuite();
}

void OracleDatabaseTest::SetUp()
{
    // Only the rows are removed; the sequence oratest.s keeps counting from one test to the next.
    Superuser().Query(QStringLiteral("TRUNCATE oratest.t"));
}

void OracleDatabaseTest::TearDown()
{
    // Each DROP opens a new superuser connection; IF EXISTS keeps a login whose CREATE failed from
    // failing the teardown.
    for (const QString& login : std::as_const(m_logins))
        Superuser().Query("DROP ROLE IF EXISTS " + login);
}

OracleDatabaseTest::TLogin OracleDatabaseTest::NewLogin()
{
    // Id128 gives 32 hex digits with no braces or dashes. The name takes the first 12 digits of
    // one UUID and the password all of another, so both can go into the SQL text unquoted and
    // inside plain quotes.
    const auto randomText = [] { return QUuid::createUuid().toString(QUuid::Id128); };
    TLogin login{"nax_login_" + randomText().left(12), randomText()};
    // The name is recorded before the CREATE, so TearDown also tries to drop it when the CREATE
    // fails.
    m_logins << login.name;
    Superuser().Query("CREATE ROLE " + login.name + " LOGIN PASSWORD '" + login.password + "'");
    return login;
}

std::unique_ptr<TOracleSession> OracleDatabaseTest::NewSession(const TLogin& login)
{
    auto session = std::make_unique<TOracleSession>();
    session->SetLogonUsername(login.name);
    session->SetLogonPassword(login.password);
    session->SetLogonDatabase(kService);
    return session;
}

// Unlike NewSession, this sets no password and logs on straight away.
std::unique_ptr<TOracleSession> OracleDatabaseTest::LogOn(const QString& user)
{
    auto session = std::make_unique<TOracleSession>();
    session->SetLogonUsername(user);
    session->SetLogonDatabase(kService);
    session->LogOn();
    return session;
}

QVariant OracleDatabaseTest::Select(TOracleSession& session, const QString& sql)
{
    TOracleQuery query;
    query.SetSession(&session);
    query.SetSQL(sql);
    query.Execute();
    // Only the current row after Execute is read; with no row the result is a null QVariant.
    return query.Eof() ? QVariant() : query.Field(0);
}

void OracleDatabaseTest::Exec(TOracleSession& session, const QString& sql)
{
    TOracleQuery query;
    query.SetSession(&session);
    query.SetSQL(sql);
    query.Execute();
}

bool OracleDatabaseTest::WaitUntilBlocked(int backend)
{
    // The query reads the wait of the backend with that pid; the wait ends when its
    // wait_event_type reads Lock.
    return Superuser().WaitForValue(
        QStringLiteral("SELECT wait_event_type FROM pg_stat_activity WHERE pid = %1").arg(backend), QStringLiteral("Lock"));
}

bool OracleDatabaseTest::WaitUntilRunning(int backend, const QString& fragment)
{
    // The fragment goes in dollar-quoted with the tag $fragment$, so it needs no escaping. The
    // boolean prints as t once the backend is active and its query text contains the fragment.
    return Superuser().WaitForValue(
        QStringLiteral("SELECT state = 'active' AND strpos(query, $fragment$%1$fragment$) > 0 FROM pg_stat_activity "
                       "WHERE pid = %2")
            .arg(fragment)
            .arg(backend),
        QStringLiteral("t"));
}

// Every bind is declared before Execute: a QString value as otString, a value of any other type as
// otInteger.
QList<Row> QueryRows(TOracleSession& session, const QString& sql, const Row& binds)
{
    TOracleQuery query;
    query.SetSession(&session);
    query.SetSQL(sql);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it) {
        query.DeclareVariable(it.key(), it.value().typeId() == QMetaType::QString ? otString : otInteger);
        query.SetVariable(it.key(), it.value());
    }
    query.Execute();
    QList<Row> rows;
    // Each row's columns go into a map by FieldName, so two columns with the same name keep only
    // the last value.
    for (; !query.Eof(); query.Next()) {
        Row row;
        for (int c = 0; c < query.FieldCount(); ++c)
            row.insert(query.FieldName(c), query.Field(c));
        rows << row;
    }
    return rows;
}

int ErrorCode(const std::exception_ptr& error)
{
    try {
        // The pointer is rethrown only so it can be matched by type; any exception other than
        // EOracleError ends in the empty catch and gives -1.
        std::rethrow_exception(error);
    } catch (const EOracleError& oracle) {
        return oracle.ErrorCode();
    } catch (...) {
    }
    return -1;
}

int ErrorCodeOf(const std::function<void()>& action)
{
    // Only EOracleError is caught here; any other exception leaves this function and reaches the
    // caller.
    try {
        action();
    } catch (const EOracleError& error) {
        return error.ErrorCode();
    }
    return 0;
}

} // namespace OracleTest
