/*
 * Gives each test suite a database of its own, cloned from the template named by NAX_TEST_TEMPLATE
 * on the cluster that the NAX_TEST_PG variables and NAX_TEST_SUPERUSER describe, and drops it when
 * the suite ends. Administrative statements go through a short-lived superuser connection to the
 * postgres database, because the new database does not exist yet and a database cannot be dropped
 * while connected to it. ServerAway shuts a database off and ends its sessions to imitate a lost
 * server, and ServiceFile points PGSERVICEFILE at a generated service file; both undo their change
 * when destroyed.
 */
#include "NaxTestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QUuid>
#include <libpq-fe.h>
#include <memory>
#include <stdexcept>
#include <utility>

namespace NaxTest {
namespace {

QString requiredEnvironment(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    // An unset variable and an empty one are both treated as missing.
    if (value.isEmpty())
        throw std::runtime_error(std::string(name)
                                 + " is not set: run the tests through tools/run-tests.sh, which starts the test cluster");
    return value;
}

QByteArray quoteLiteralValue(const QString& value)
{
    // Escapes backslashes first and then quotes, the form libpq expects inside a quoted connection
    // value; for example a'b becomes 'a\'b'.
    QByteArray quoted = value.toUtf8();
    quoted.replace('\\', "\\\\").replace('\'', "\\'");
    return '\'' + quoted + '\'';
}

// Runs one statement as the superuser on the given database and fails loudly.
void execute(const ConnectionParameters& parameters, const QString& sql)
{
    std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(parameters.conninfo().constData()), &PQfinish);
    if (PQstatus(connection.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("test database: ") + PQerrorMessage(connection.get()));
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(connection.get(), sql.toUtf8().constData()), &PQclear);
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(std::string("test database: ") + PQerrorMessage(connection.get()));
}

// Lives for the whole program; SetUpTestSuite and TearDownTestSuite fill and empty it, so only one
// suite's database exists at a time.
std::unique_ptr<TestDatabase>& suiteDatabase()
{
    static std::unique_ptr<TestDatabase> database;
    return database;
}

} // namespace

QByteArray ConnectionParameters::conninfo() const
{
    // Every value is quoted, so a host or name with blanks stays one value.
    return "host=" + quoteLiteralValue(host) + " port=" + QByteArray::number(port) + " dbname="
        + quoteLiteralValue(database) + " user=" + quoteLiteralValue(user);
}

ConnectionParameters clusterParameters()
{
    return {requiredEnvironment("NAX_TEST_PGHOST"), requiredEnvironment("NAX_TEST_PGPORT").toInt(),
            QStringLiteral("postgres"), requiredEnvironment("NAX_TEST_SUPERUSER")};
}

TestDatabase::TestDatabase(const QString& namePrefix)
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The prefix, or else the program's file name, is lowercased and cut to 30 characters, then
    // joined by '_' to 12 hex characters of a fresh UUID so that runs do not collide. For example
    // "LoginTests" gives "logintests_" followed by those 12 characters, at most 43 in all, within
    // PostgreSQL's limit on identifier length.
    m_name = (namePrefix.isEmpty() ? program : namePrefix).toLower().left(30) + QLatin1Char('_')
        + QUuid::createUuid().toString(QUuid::Id128).left(12);
    // Anything outside a-z, 0-9 and '_' becomes '_', so the name can be used unquoted in the
    // statements below.
    m_name.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    const QString templateName = requiredEnvironment("NAX_TEST_TEMPLATE");
    execute(clusterParameters(), QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_name, templateName));
    // Database settings do not travel with a template.
    execute(asSuperuser(), QStringLiteral("SELECT nax_setup.apply_database_settings()"));
}

TestDatabase::~TestDatabase()
{
    try {
        // WITH (FORCE) ends sessions still open on the database. Errors become test failures
        // instead of exceptions, because an exception leaving a destructor would end the program.
        execute(clusterParameters(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
    }
}

ConnectionParameters TestDatabase::as(const QString& user) const
{
    auto parameters = clusterParameters();
    // Keeps the cluster's host and port and swaps in this database and the given login.
    parameters.database = m_name;
    parameters.user = user;
    return parameters;
}

ConnectionParameters TestDatabase::asSuperuser() const
{
    return as(clusterParameters().user);
}

void DatabaseTest::SetUpTestSuite()
{
    const auto* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    // A null suite falls back to the program's name in the constructor.
    suiteDatabase() = std::make_unique<TestDatabase>(suite ? QString::fromUtf8(suite->name()) : QString());
}

void DatabaseTest::TearDownTestSuite()
{
    suiteDatabase().reset();
}

TestDatabase& DatabaseTest::database()
{
    if (!suiteDatabase())
        throw std::runtime_error("no test database: the suite's SetUpTestSuite did not run");
    return *suiteDatabase();
}

ServerAway::ServerAway(const TestDatabase& database, const QList<int>& backends)
    : m_database(database.name())
{
    // Connections are refused first, so that no client can reconnect in the gap after its backend
    // is ended.
    execute(clusterParameters(), QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS false").arg(m_database));
    QStringList pids;
    for (const int backend : backends)
        pids << QString::number(backend);
    // Each backend has ended when this returns, as after a restart.
    execute(clusterParameters(),
            QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE datname = '%1'%2")
                .arg(m_database, pids.isEmpty() ? QString() : QStringLiteral(" AND pid IN (%1)").arg(pids.join(u','))));
}

// Same reasoning as in TestDatabase: failures are reported, not thrown.
ServerAway::~ServerAway()
{
    try {
        Back();
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
    }
}

void ServerAway::Back()
{
    // The ALTER runs only while m_away is set and clears it, so calling Back early makes the
    // destructor do nothing more.
    if (std::exchange(m_away, false))
        execute(clusterParameters(), QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS true").arg(m_database));
}

ServiceFile::ServiceFile(const QString& service, const ConnectionParameters& parameters)
    : m_folder(std::make_unique<QTemporaryDir>())
{
    // The old value is saved before it is overwritten, so the destructor can put back exactly what
    // was there, or unset it.
    if (qEnvironmentVariableIsSet("PGSERVICEFILE"))
        m_previousServiceFile = qgetenv("PGSERVICEFILE");
    const QString path = m_folder->filePath(QStringLiteral("pg_service.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the test's service file");
    // The service carries host, port and database but no user, so the connecting code chooses the
    // login.
    file.write(QStringLiteral("[%1]\nhost=%2\nport=%3\ndbname=%4\n")
                   .arg(service, parameters.host)
                   .arg(parameters.port)
                   .arg(parameters.database)
                   .toUtf8());
    file.close();
    // The file stays in m_folder's temporary folder, which is removed when the object is
    // destroyed.
    qputenv("PGSERVICEFILE", path.toUtf8());
}

ServiceFile::~ServiceFile()
{
    if (m_previousServiceFile)
        qputenv("PGSERVICEFILE", *m_previousServiceFile);
    else
        qunsetenv("PGSERVICEFILE");
}

} // namespace NaxTest
