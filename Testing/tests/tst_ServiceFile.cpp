/*
 * Checks ServiceFile against the environment: while one lives, PGSERVICEFILE names a file holding
 * its service with host, port and database but no user, and once it is gone the variable is as
 * before, whether it was unset or named another file.
 */
#include "NaxTestDatabase.h"

#include <QFile>
#include <optional>

namespace {

void SetServiceFileVariable(const std::optional<QByteArray>& value)
{
    if (value)
        qputenv("PGSERVICEFILE", *value);
    else
        qunsetenv("PGSERVICEFILE");
}

std::optional<QByteArray> ServiceFileVariable()
{
    return qEnvironmentVariableIsSet("PGSERVICEFILE") ? std::optional(qgetenv("PGSERVICEFILE")) : std::nullopt;
}

} // namespace

// libpq reads PGSERVICEFILE at every connect: once the service file is gone, the variable must
// not name it any more.
TEST(ServiceFileTest, NamesItsFileOnlyWhileItLives)
{
    const std::optional<QByteArray> outside = ServiceFileVariable();
    const NaxTest::ConnectionParameters parameters{QStringLiteral("/tmp/nax-run"), 5432, QStringLiteral("nax_db"),
                                                   QStringLiteral("kurator")};
    // Both states the destructor must put back: unset, which it must unset again, and set, whose
    // value it must restore.
    for (const std::optional<QByteArray>& before : {std::optional<QByteArray>(), std::optional<QByteArray>("/etc/nax.conf")}) {
        SCOPED_TRACE(before.value_or("not set").toStdString());
        SetServiceFileVariable(before);
        {
            NaxTest::ServiceFile serviceFile(QStringLiteral("nax_probe"), parameters);
            QFile file(qEnvironmentVariable("PGSERVICEFILE"));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), "[nax_probe]\nhost=/tmp/nax-run\nport=5432\ndbname=nax_db\n");
        }
        EXPECT_EQ(ServiceFileVariable(), before);
    }
    // Leaves the variable as the program had it for the tests that follow.
    SetServiceFileVariable(outside);
}
