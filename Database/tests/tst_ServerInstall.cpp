/*
 * Runs the naxdb install script and the client's logon against a PostgreSQL cluster that
 * tls_cluster.sh builds in a temporary folder once per suite. SetUpTestSuite saves PGSERVICEFILE
 * and PGPASSFILE, creates the cluster, then points both variables at the folder's files, so each
 * later bash run and logon in this process finds the suite's services. TearDownTestSuite removes
 * the cluster and puts the variables back. Tests run the script through Install, inspect the
 * server through Superuser over the cluster's socket, and compare Footprint before and after an
 * install to show that a refused or failed one changed nothing.
 */
#include "NaxMessageRecorder.h"
#include "NaxTestConnection.h"
#include "OracleLogon.h"
#include "OracleTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <optional>

using ::testing::HasSubstr;

namespace {

// Set at build time; every script path below is built from it.
const QString kDatabaseFolder = QStringLiteral(NAX_DATABASE_FOLDER);

// Result of one bash run; out and err are decoded as UTF-8 once the process has ended.
struct CommandRun {
    int exitCode = -1; // -1 when the command crashed
    QString out;
    QString err;
};

// Runs bash in a copy of this process's environment, overriding PGUSER only when pgUser is
// non-empty, so an empty user leaves whatever PGUSER the environment already holds.
CommandRun RunBash(const QStringList& arguments, const QString& pgUser = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!pgUser.isEmpty())
        environment.insert(QStringLiteral("PGUSER"), pgUser);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("bash"), arguments);
    // No time limit: a script that hangs makes the test hang instead of returning a partial
    // result.
    process.waitForFinished(-1);
    // A crash reports -1 in place of a meaningless exit code, so EXPECT_NE(exitCode, 0) still
    // holds for it and ASSERT_EQ(exitCode, 0) fails.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// The environment variable as it was, put back when the suite ends.
class SavedVariable {
public:
    explicit SavedVariable(const char* name)
        : m_name(name)
    {
        // Records whether the variable was set at all, not just its value, so an unset variable is
        // unset again instead of coming back as empty.
        if (qEnvironmentVariableIsSet(name))
            m_value = qgetenv(name);
    }
    ~SavedVariable()
    {
        if (m_value)
            qputenv(m_name, *m_value);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<QByteArray> m_value;
};

// A stand-in for a museum's own server (tls_cluster.sh beside this test): TLS on the
// loopback address, reached through a service file and a password file of the suite's own,
// as a workstation reaches the museum's server.
class ServerInstallTest : public ::testing::Test {
public:
    // Each SavedVariable is made before the matching qputenv below, so it captures the value from
    // outside the suite.
    static void SetUpTestSuite()
    {
        s_root = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/nax-tls.XXXXXX"));
        s_serviceFile = new SavedVariable("PGSERVICEFILE");
        s_passwordFile = new SavedVariable("PGPASSFILE");
        const CommandRun made = Cluster({QStringLiteral("create")});
        // On failure ASSERT_EQ returns here, before the variables are pointed at the folder.
        ASSERT_EQ(made.exitCode, 0) << qPrintable(made.err);
        // From here on every libpq client this process starts, bash children included, reads the
        // suite's service and password files, since RunBash copies the current environment.
        qputenv("PGSERVICEFILE", QFile::encodeName(Path("pg_service.conf")));
        qputenv("PGPASSFILE", QFile::encodeName(Path("pgpass")));
    }

    static void TearDownTestSuite()
    {
        // The cluster is stopped and removed while its folder still exists; deleting s_root
        // afterwards removes the folder itself.
        Cluster({QStringLiteral("remove")});
        delete s_passwordFile;
        delete s_serviceFile;
        delete s_root;
    }

protected:
    static QString Path(const char* name) { return s_root->filePath(QString::fromUtf8(name)); }

    // Puts the folder after the subcommand: {"restart", "--without", "orafce"} becomes {"restart",
    // <folder>, "--without", "orafce"}, so arguments must hold at least the subcommand.
    static CommandRun Cluster(QStringList arguments)
    {
        arguments.insert(1, s_root->path());
        return RunBash(QStringList{kDatabaseFolder + QStringLiteral("/tests/tls_cluster.sh")} + arguments);
    }

    // The install as the README shows it, as the cluster's superuser unless told otherwise.
    static CommandRun Install(const QStringList& arguments, const QString& user = QStringLiteral("nax_dba"))
    {
        // PGUSER selects the login the script connects as; the first argument names the service,
        // looked up in the suite's service file.
        return RunBash(QStringList{kDatabaseFolder + QStringLiteral("/naxdb"), QStringLiteral("install")} + arguments,
                       user);
    }

    // The superuser on the server's own socket, beside what is tested.
    static NaxTest::Connection Superuser(const QString& database)
    {
        // Reads the port the cluster wrote and connects over the socket directory cluster/run, not
        // through the service file; if the file cannot be read, the port becomes 0.
        QFile port(Path("port"));
        EXPECT_TRUE(port.open(QIODevice::ReadOnly));
        return NaxTest::Connection({Path("cluster/run"), port.readAll().trimmed().toInt(), database,
                                    QStringLiteral("nax_dba")});
    }

    // What an install changes: the database's schemas, extensions and comment, and the
    // cluster's roles with their passwords.
    static QString Footprint(const QString& database)
    {
        // One line to compare: concat_ws skips NULL arguments, so a database without a comment
        // simply lacks that field, and pg_authid is cluster-wide, so roles made for any database
        // show up here.
        return Superuser(database).value(QStringLiteral(
            "SELECT concat_ws(' | ', "
            "(SELECT string_agg(nspname, ',' ORDER BY nspname) FROM pg_namespace), "
            "(SELECT string_agg(extname, ',' ORDER BY extname) FROM pg_extension), "
            "shobj_description((SELECT oid FROM pg_database WHERE datname = current_database()), 'pg_database'), "
            "(SELECT string_agg(rolname || ':' || coalesce(rolpassword, ''), ',' ORDER BY rolname) FROM pg_authid))"));
    }

    static QByteArray PasswordFile()
    {
        QFile file(Path("pgpass"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // A refusal must fail, name its cause and say it in exactly one newline-terminated line on
    // standard error; a multi-line trace or an unterminated message fails the count.
    static void ExpectOneLineRefusal(const CommandRun& run, const QString& cause)
    {
        EXPECT_NE(run.exitCode, 0);
        EXPECT_THAT(run.err.toStdString(), HasSubstr(cause.toStdString()));
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << qPrintable(run.err);
    }

private:
    // Heap objects so that they live for the whole suite: made in SetUpTestSuite and deleted in
    // TearDownTestSuite.
    static QTemporaryDir* s_root;
    static SavedVariable* s_serviceFile;
    static SavedVariable* s_passwordFile;
};

QTemporaryDir* ServerInstallTest::s_root = nullptr;
SavedVariable* ServerInstallTest::s_serviceFile = nullptr;
SavedVariable* ServerInstallTest::s_passwordFile = nullptr;

// The server back on its own binary, whatever the test did meanwhile.
struct NormalServerAtEnd {
    std::function<void()> restart;
    // The restart runs from the destructor, so it still runs when an ASSERT ends the test body
    // early.
    ~NormalServerAtEnd() { restart(); }
};

} // namespace

TEST_F(ServerInstallTest, TheCuratorLogsOnOverVerifiedTlsWithAPasswordTheServerSawOnlyHashedAndASecondInstallChangesNothing)
{
    // The other checks depend on this install into museum with the small demo, hence ASSERT.
    const CommandRun installed = Install({QStringLiteral("museum"), QStringLiteral("--demo"), QStringLiteral("small")});
    ASSERT_EQ(installed.exitCode, 0) << qPrintable(installed.err);

    // The server logs the statements that make roles: they carry each password's SCRAM
    // verifier, which the server keeps as it is, and never the password.
    NaxTest::Connection server = Superuser(QStringLiteral("museum"));
    // pg_read_file needs the superuser; the log lies inside the suite's folder.
    const QString log = server.value(QStringLiteral("SELECT pg_read_file('%1')").arg(Path("cluster/log/server.log")));
    const QStringList demoLogins{NaxTest::kAdministrator, NaxTest::kCurator, NaxTest::kGuest};
    QStringList checked;
    // Password file lines are host:port:database:user:password; only a line that splits into
    // exactly five fields and names a demo login is checked, and the count check after the loop
    // fails if any demo login was never found.
    for (const QByteArray& line : PasswordFile().split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        const QString login = fields.size() == 5 ? QString::fromUtf8(fields[3]) : QString();
        if (!demoLogins.contains(login))
            continue;
        checked << login;
        EXPECT_THAT(log.toStdString(), HasSubstr(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'SCRAM-SHA-256$4096:").arg(login).toStdString()));
        // The plain password from the password file must appear nowhere in the server log.
        EXPECT_FALSE(log.contains(QString::fromUtf8(fields[4]))) << "the password of " << qPrintable(login);
        EXPECT_THAT(server.value(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = '%1'").arg(login)).toStdString(),
                    ::testing::StartsWith("SCRAM-SHA-256$4096:"));
    }
    EXPECT_EQ(checked.size(), demoLogins.size()) << qPrintable(checked.join(' '));

    // Logs on through the client's own session class as the curator to service museum.
    TOracleSession session;
    session.SetLogonUsername(NaxTest::kCurator);
    session.SetLogonDatabase(QStringLiteral("museum"));
    session.LogOn();
    // pg_stat_ssl has one row per backend, so the pid filter leaves only this session's row.
    const auto rows = OracleTest::QueryRows(session,
        QStringLiteral("SELECT CASE WHEN s.ssl THEN 'TLS' ELSE 'plain' END AS LINK, "
                       "(SELECT count(*) FROM gjenstand) AS OBJECTS, sys_context('userenv', 'session_user') AS WHO "
                       "FROM pg_stat_ssl s WHERE s.pid = pg_backend_pid()"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("LINK")), QStringLiteral("TLS"));
    EXPECT_GT(rows[0].value(QStringLiteral("OBJECTS")).toInt(), 0);
    EXPECT_EQ(rows[0].value(QStringLiteral("WHO")), QStringLiteral("KURATOR"));

    // Taken after the first install, so the refused second install is compared against it, roles
    // and password hashes included.
    const QString footprint = Footprint(QStringLiteral("museum"));
    const QByteArray passwords = PasswordFile();
    const CommandRun again = Install({QStringLiteral("museum"), QStringLiteral("--demo"), QStringLiteral("small")});
    ExpectOneLineRefusal(again, QStringLiteral("holds the project's schemas already ("));
    // The refusal also names schemas that are already there.
    EXPECT_THAT(again.err.toStdString(), HasSubstr("metoder, nax_alert"));
    EXPECT_EQ(Footprint(QStringLiteral("museum")), footprint);
    EXPECT_EQ(PasswordFile(), passwords);
}

TEST_F(ServerInstallTest, BadInputIsRefusedInOneLineBeforeAnythingChanges)
{
    struct Case {
        QStringList arguments;
        QString user;
        QString cause;
        QString said; // on standard output
    } cases[] = {
        {{"nowhere"}, "nax_dba", "naxdb: no libpq service \"nowhere\""},
        {{"closed"}, "nax_dba", "naxdb: could not connect to service closed: "},
        {{"bare"}, "plain", "naxdb: the role plain on service bare may not create roles, create the extensions orafce, xml2, lo"},
        {{"bare", "--demo", "huge"}, "nax_dba", "naxdb: --demo takes small, full or none, not \"huge\""},
        // Over the network only with a verified server certificate, unless told otherwise; a
        // Unix socket needs no TLS. The refusal for want of rights shows the check passed.
        {{"unverified"}, "nax_dba",
         "naxdb: service unverified reaches its server over the network without verified TLS (sslmode require); "
         "set sslmode=verify-full (or verify-ca) and sslrootcert in the service, or add --insecure-tls to install anyway"},
        {{"unverified", "--insecure-tls"}, "plain", "naxdb: the role plain on service unverified may not create roles",
         "naxdb: warning: service unverified reaches its server over the network without verified TLS (sslmode require); "
         "going on, as --insecure-tls asks"},
        {{"local"}, "plain", "naxdb: the role plain on service local may not create roles"},
    };
    // Taken once; every case must leave the bare database and the cluster's roles as they were.
    const QString footprint = Footprint(QStringLiteral("bare"));
    for (const Case& c : cases) {
        // Labels any failure with the case's arguments.
        SCOPED_TRACE(qPrintable(c.arguments.join(' ')));
        const CommandRun run = Install(c.arguments, c.user);
        ExpectOneLineRefusal(run, c.cause);
        EXPECT_THAT(run.out.toStdString(), HasSubstr(c.said.toStdString()));
        // HasSubstr with an empty said always matches, so this check is what makes a case without
        // said print nothing on standard output.
        EXPECT_EQ(run.out.isEmpty(), c.said.isEmpty()) << qPrintable(run.out);
    }
    EXPECT_EQ(Footprint(QStringLiteral("bare")), footprint);
}

TEST_F(ServerInstallTest, ALogonOverTheNetworkWithoutVerifiedTlsIsWarnedOfOncePerRunAndASocketNever)
{
    NaxTest::MessageRecorder messages;
    // Each call makes a new session and logon object, so only state kept across logons in the
    // process can hold back a repeated warning.
    const auto logOn = [](const QString& service) {
        TOracleSession session;
        session.SetLogonUsername(QStringLiteral("plain"));
        session.SetLogonDatabase(service);
        TOracleLogon logon;
        logon.SetOptions(TOracleLogonOption::ldAuto);
        logon.SetSession(&session);
        EXPECT_TRUE(logon.Execute()) << qPrintable(service);
    };
    logOn(QStringLiteral("local"));
    logOn(QStringLiteral("bare"));
    // Neither local nor bare may raise any message.
    EXPECT_TRUE(messages.texts.isEmpty()) << qPrintable(messages.texts.join('\n'));

    logOn(QStringLiteral("unverified"));
    ASSERT_EQ(messages.requests.size(), 1u);
    EXPECT_EQ(messages.requests[0].type, TMsgDlgType::mtWarning);
    EXPECT_THAT(messages.texts[0].toStdString(),
                HasSubstr("Forbindelsen til databasen unverified går over nettet uten kryptering med verifisert sertifikat"));
    // A second logon to the same service in the same process must add no request.
    logOn(QStringLiteral("unverified"));
    EXPECT_EQ(messages.requests.size(), 1u) << "once per run of the program";
}

TEST_F(ServerInstallTest, AMissingExtensionIsNamedWithItsDebianPackage)
{
    // Declared before the restart without orafce, so its destructor brings back the normal server
    // even when the ASSERT below ends the test.
    NormalServerAtEnd normal{[] { EXPECT_EQ(Cluster({QStringLiteral("restart")}).exitCode, 0); }};
    const CommandRun without = Cluster({QStringLiteral("restart"), QStringLiteral("--without"), QStringLiteral("orafce")});
    ASSERT_EQ(without.exitCode, 0) << qPrintable(without.err);

    // Taken before the attempt; the refusal must come before anything is written.
    const QString footprint = Footprint(QStringLiteral("bare"));
    ExpectOneLineRefusal(Install({QStringLiteral("bare")}),
                         QStringLiteral("naxdb: the server of service bare lacks the extension orafce "
                                        "(Debian package postgresql-15-orafce)"));
    EXPECT_EQ(Footprint(QStringLiteral("bare")), footprint);
}

TEST_F(ServerInstallTest, WithoutTheDemoTheServerSideIsThereWithoutACollection)
{
    const CommandRun installed = Install({QStringLiteral("nodemo")});
    ASSERT_EQ(installed.exitCode, 0) << qPrintable(installed.err);
    // Without demo logins, the script prints how to grant a login the editor role.
    EXPECT_THAT(installed.out.toStdString(), HasSubstr("GRANT naxr_etnografisk_rediger TO <login>;"));

    NaxTest::Connection server = Superuser(QStringLiteral("nodemo"));
    // No demo collection, yet metadata is present and the search path includes the object schema.
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM nax_etno_gjenstand_o.gjenstand")), QStringLiteral("0"));
    EXPECT_NE(server.value(QStringLiteral("SELECT count(*) FROM nax_metadata.skjema__tabell")), QStringLiteral("0"));
    EXPECT_THAT(server.value(QStringLiteral("SHOW search_path")).toStdString(), HasSubstr("nax_etno_gjenstand_o"));
}

TEST_F(ServerInstallTest, AFailureHalfwayLeavesTheDatabaseAsItWas)
{
    // A schema of the name that an extension brings makes the first schema file fail, after
    // the install has stamped the database.
    Superuser(QStringLiteral("bare")).query(QStringLiteral("CREATE SCHEMA oracle"));
    // Taken after the oracle schema was made, so equality after the failure shows the database
    // went back to this state.
    const QString footprint = Footprint(QStringLiteral("bare"));
    const CommandRun failed = Install({QStringLiteral("bare")});
    EXPECT_NE(failed.exitCode, 0);
    EXPECT_THAT(failed.err.toStdString(), HasSubstr("schema \"oracle\" already exists"));
    EXPECT_THAT(failed.err.toStdString(),
                HasSubstr("naxdb: the install into database bare of service bare failed; nothing was changed"));
    EXPECT_EQ(Footprint(QStringLiteral("bare")), footprint);
    // Dropped so later tests find bare as it was before this test.
    Superuser(QStringLiteral("bare")).query(QStringLiteral("DROP SCHEMA oracle"));
}
