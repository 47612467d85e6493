#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

class QTemporaryDir;

// Connection to the test cluster that the test command starts (see tools/run-tests.sh):
// it exports the socket folder, port, superuser and template database in NAX_TEST_*
// variables and the cluster's password file in PGPASSFILE.
namespace NaxTest {

// The demo logins every cluster has.
inline const QString kAdministrator = QStringLiteral("naxadmin");
inline const QString kCurator = QStringLiteral("kurator");
inline const QString kGuest = QStringLiteral("gjest");

struct ConnectionParameters {
    QString host;
    int port = 0;
    QString database;
    QString user;

    // A libpq connection string; the password comes from the password file.
    QByteArray conninfo() const;
};

// A fresh database cloned from the template, dropped again when destroyed.
class TestDatabase {
public:
    explicit TestDatabase(const QString& namePrefix);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const QString& name() const { return m_name; }
    ConnectionParameters as(const QString& user) const;
    ConnectionParameters asSuperuser() const;

private:
    QString m_name;
};

// The cluster-wide parameters, connected to the maintenance database. Fails the test with
// a clear message when the test command did not start a cluster.
ConnectionParameters clusterParameters();

// Base of test suites that need the database: one fresh database per suite.
class DatabaseTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    static TestDatabase& database();
};

// The server of a test database as a restart leaves it for a while, for as long as this
// lives: the backends are ended (all of the database's, or the given ones) and no new logon
// to the database is taken, so that a reconnect fails as one does while the server is
// down. Back() (or the end of this) takes logons again, as the server that is up again.
class ServerAway {
public:
    explicit ServerAway(const TestDatabase& database, const QList<int>& backends = {});
    ~ServerAway();
    ServerAway(const ServerAway&) = delete;
    ServerAway& operator=(const ServerAway&) = delete;

    void Back();

private:
    QString m_database;
    bool m_away = true;
};

// A libpq service naming a test database, in a service file of its own that PGSERVICEFILE
// points to while it lives; programs log on to the service as the client does, by name.
// The user is not part of the service: the logon names it. When it goes, PGSERVICEFILE is
// as it was before, so no later test finds the variable naming a deleted file.
class ServiceFile {
public:
    ServiceFile(const QString& service, const ConnectionParameters& parameters);
    ~ServiceFile();
    ServiceFile(const ServiceFile&) = delete;
    ServiceFile& operator=(const ServiceFile&) = delete;

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::optional<QByteArray> m_previousServiceFile; // empty: the variable was not set
};

} // namespace NaxTest
