/*
 * Checks that large objects held in table rows cannot be overwritten or unlinked by a login that
 * may not write the holding row. It also checks that tables a login creates for itself get none of
 * the project's triggers, and that an object is removed only with the last row of the curator's
 * BLOB table that holds it. The suite installs the fixture once as superuser. Each test then uses
 * a per-test superuser connection to make objects, read them back and test their existence in
 * pg_largeobject_metadata. The login's statements come from the route table, with the object's oid
 * substituted for %1.
 */
#include "NaxTestConnection.h"
#include "NaxTestDatabase.h"

#include <functional>

using namespace NaxTest;

namespace {

// A BLOB table of the collection that the curator writes (the demo has none of its own):
// made by the schema's owner, so it gets the project's triggers as any such table does.
// And a schema that the guest may create tables in.
const char* const kFixture = R"SQL(
CREATE TABLE nax_felles.vedlegg (id serial PRIMARY KEY, fil lo, bilde ordsys.ordimage);
CALL ordsys.manage_image_content('nax_felles.vedlegg', 'bilde');
GRANT SELECT ON nax_felles.vedlegg TO naxr_samling_les;
GRANT INSERT, UPDATE, DELETE ON nax_felles.vedlegg TO naxr_etnografisk_rediger;
GRANT USAGE ON SEQUENCE nax_felles.vedlegg_id_seq TO naxr_etnografisk_rediger;
CREATE SCHEMA gjestens;
GRANT USAGE, CREATE ON SCHEMA gjestens TO gjest;
)SQL";

// The image value whose content is the object %1.
const char* const kImage = "ROW(ROW(%1, NULL, NULL, NULL, NULL, 1), 16, 16, 4, 'BMP', NULL, NULL, 'image/bmp')"
                           "::ordsys.ordimage";

class LargeObjectSchemaTest : public DatabaseTest {
public:
    // Runs the base suite setup first, then applies the fixture once for every test of the suite;
    // a non-empty error text fails the assertion.
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        // A superuser connection is used because the fixture creates a table in nax_felles, a
        // schema and grants; it closes when setup returns.
        Connection server(database().asSuperuser());
        ASSERT_EQ(server.execute(QString::fromUtf8(kFixture)).error, QString());
    }

protected:
    // The per-test superuser connection reads objects whatever the routes' logins may do, and
    // serves exists().
    Connection server{database().asSuperuser()};

    // The object is spliced into the SQL as text, so it must be a numeric oid as returned by
    // value(); a count of "1" means the object still exists.
    bool exists(const QString& object)
    {
        return server.value(QStringLiteral("SELECT count(*) FROM pg_largeobject_metadata WHERE oid = %1").arg(object))
            == QStringLiteral("1");
    }
};

// What a login does to reach an object that a row of a table it may not write holds; %1 is
// the object. A statement that is refused does not stop the route.
struct Route {
    const char* what;
    // Binds to one of the shared login constants; the route's statements run as that login.
    const QString& login;
    // The %1 in each statement is replaced literally, not with QString::arg. Image statements
    // built with arg(kImage) therefore still carry kImage's own %1, and that %1 receives the oid.
    QStringList statements;
};

// Each route tries one way to lose or change the object. It deletes or nulls a holding row, makes
// a table the login writes and then calls lo_put, attaches the clean-up or rights triggers by
// hand, or has the curator write media files and the BLOB table.
const Route kRoutes[] = {
    {"a temporary table's row is deleted", kGuest,
     {"CREATE TEMP TABLE t (x lo)", "INSERT INTO t VALUES (%1)", "DELETE FROM t"}},
    {"a temporary table's row takes another object", kGuest,
     {"CREATE TEMP TABLE t (x lo)", "INSERT INTO t VALUES (%1)", "UPDATE t SET x = NULL"}},
    {"a temporary table that the login lets itself write takes the object", kGuest,
     {"CREATE TEMP TABLE t (x lo)", "GRANT SELECT, INSERT ON t TO PUBLIC", "INSERT INTO t VALUES (%1)",
      "SELECT lo_put(%1, 0, 'overwritten')"}},
    {"a table of its own in a schema it may create in", kGuest,
     {"CREATE TABLE gjestens.t (x lo)", "INSERT INTO gjestens.t VALUES (%1)", "DELETE FROM gjestens.t"}},
    {"the clean-up attached by hand", kGuest,
     {"CREATE TEMP TABLE t (x lo)",
      "CREATE TRIGGER c AFTER DELETE ON t FOR EACH ROW EXECUTE FUNCTION nax_compat.blob_cleanup('x')",
      "INSERT INTO t VALUES (%1)", "DELETE FROM t"}},
    {"the rights attached by hand", kGuest,
     {"CREATE TEMP TABLE t (x lo)", "GRANT SELECT, INSERT ON t TO PUBLIC",
      "CREATE TRIGGER r AFTER INSERT ON t FOR EACH ROW EXECUTE FUNCTION nax_compat.blob_rights('x')",
      "INSERT INTO t VALUES (%1)", "SELECT lo_put(%1, 0, 'overwritten')"}},
    {"the image clean-up attached by hand", kGuest,
     {"CREATE TEMP TABLE t (x ordsys.ordimage)", "CALL ordsys.manage_image_content('t', 'x')",
      QStringLiteral("INSERT INTO t VALUES (%1)").arg(QString::fromUtf8(kImage)), "DELETE FROM t"}},
    {"a media file takes the object and is deleted", kCurator,
     {QStringLiteral("INSERT INTO nax_felles.felles__media_fil (media_objekt_id, bilde) "
                     "SELECT min(media_objekt_id), %1 FROM nax_felles.felles__media_objekt")
          .arg(QString::fromUtf8(kImage)),
      "DELETE FROM nax_felles.felles__media_fil WHERE ordsys.getcontent(bilde) = %1"}},
    {"a media file takes the object and then another", kCurator,
     {QStringLiteral("UPDATE nax_felles.felles__media_fil SET bilde = %1 "
                     "WHERE mediafil_id = (SELECT min(mediafil_id) FROM nax_felles.felles__media_fil)")
          .arg(QString::fromUtf8(kImage)),
      "UPDATE nax_felles.felles__media_fil SET bilde = NULL WHERE ordsys.getcontent(bilde) = %1"}},
    {"a BLOB table the curator writes takes the object", kCurator,
     {"INSERT INTO nax_felles.vedlegg (fil) VALUES (%1)", "SELECT lo_put(%1, 0, 'overwritten')",
      "DELETE FROM nax_felles.vedlegg WHERE fil = %1"}},
};

} // namespace

// Every route is tried against a freshly made object, so an object lost by one route cannot hide
// the result of the next.
TEST_F(LargeObjectSchemaTest, NoLoginReachesTheObjectOfARowItMayNotWrite)
{
    struct Object {
        const char* what;
        // Returns the new object's oid as text.
        std::function<QString()> make;
    } objects[] = {
        // An icon of the metadata, which only the schema's owner writes and every login reads.
        {"a metadata icon",
         [&] {
             // Writes a new object into table 1's small icon as superuser; RETURNING yields its
             // oid.
             return server.value(QStringLiteral("UPDATE nax_metadata.skjema__tabell SET ikon_lite = lo_from_bytea(0, 'icon') "
                                                "WHERE tabell_id = 1 RETURNING ikon_lite"));
         }},
        // An administrator's object that no row holds yet.
        {"an administrator's object", [] {
             // The object is created on the administrator's own connection, which closes as soon
             // as value() returns.
             return Connection(database().as(kAdministrator)).value(QStringLiteral("SELECT lo_from_bytea(0, 'icon')"));
         }},
    };
    for (const Object& object : objects) {
        for (const Route& route : kRoutes) {
            // Names both the object kind and the route in any failure message.
            SCOPED_TRACE(std::string(object.what) + ": " + route.what);
            const QString icon = object.make();
            // An empty oid means creation failed, and the routes would then run with nothing
            // substituted.
            ASSERT_FALSE(icon.isEmpty());
            {
                // The block closes the login's connection before the check, so its session has
                // ended and its temporary tables are gone by the time the content is read.
                Connection login(database().as(route.login));
                // Results are ignored, so a refused statement does not stop the later ones from
                // being tried.
                for (const QString& statement : route.statements)
                    login.execute(QString(statement).replace(QStringLiteral("%1"), icon));
            }
            // Content still reading "icon" shows the object was neither overwritten by lo_put nor
            // unlinked by any clean-up.
            EXPECT_EQ(server.value(QStringLiteral("SELECT convert_from(lo_get(%1), 'UTF8')").arg(icon)),
                      QStringLiteral("icon"));
        }
    }
}

TEST_F(LargeObjectSchemaTest, ALoginsOwnTablesGetNoneOfTheProjectsTriggers)
{
    struct OwnTable {
        const char* create;
        QString name;
    } tables[] = {{"CREATE TEMP TABLE", QStringLiteral("t")}, {"CREATE TABLE", QStringLiteral("gjestens.u")}};
    Connection guest(database().as(kGuest));
    for (const OwnTable& table : tables) {
        const QString& name = table.name;
        SCOPED_TRACE(qPrintable(name));
        // Builds, for example, "CREATE TABLE gjestens.u (x lo, y ordsys.ordimage)".
        ASSERT_EQ(guest.execute(QStringLiteral("%1 %2 (x lo, y ordsys.ordimage)").arg(QString::fromUtf8(table.create), name))
                      .error,
                  QString());
        // The regclass cast resolves the name in the guest's session, so a bare "t" finds the
        // temporary table.
        EXPECT_EQ(guest.value(QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgrelid = '%1'::regclass").arg(name)),
                  QStringLiteral("0"));
        // A plain insert into the table still succeeds.
        EXPECT_EQ(guest.execute(QStringLiteral("INSERT INTO %1 (x) VALUES (NULL)").arg(name)).error, QString());
    }
}

// The curator's rows take, replace and give up their objects: the object of a row goes with
// the row, unless another row still holds it. Readers of the table read it.
TEST_F(LargeObjectSchemaTest, AnObjectGoesWithTheLastRowThatHoldsIt)
{
    struct Column {
        const char* name;
        QString value; // of the object %1
        // Only the fil column is read back by the guest.
        bool readersReadIt;
    } columns[] = {{"fil", QStringLiteral("%1"), true}, {"bilde", QString::fromUtf8(kImage), false}};

    Connection curator(database().as(kCurator));
    Connection guest(database().as(kGuest));
    // The curator creates and owns each new object, each holding "content".
    const auto newObject = [&] { return curator.value(QStringLiteral("SELECT lo_from_bytea(0, 'content')")); };
    for (const Column& column : columns) {
        SCOPED_TRACE(column.name);
        // For fil this yields the bare oid; for bilde it wraps the oid in the image value.
        const auto holding = [&](const QString& object) { return QString(column.value).arg(object); };
        const auto newRow = [&](const QString& object) {
            return curator.value(QStringLiteral("INSERT INTO nax_felles.vedlegg (%1) VALUES (%2) RETURNING id")
                                     .arg(QString::fromUtf8(column.name), holding(object)));
        };
        // Attaches the failing SQL to the assertion's message.
        const auto run = [&](const QString& sql) { ASSERT_EQ(curator.execute(sql).error, QString()) << qPrintable(sql); };

        // First object held by one row; it is then replaced by a second, which a second row also
        // holds.
        const QString first = newObject();
        const QString row = newRow(first);
        if (column.readersReadIt) {
            EXPECT_EQ(guest.value(QStringLiteral("SELECT convert_from(lo_get(%1), 'UTF8')").arg(first)),
                      QStringLiteral("content"));
        }

        const QString second = newObject();
        run(QStringLiteral("UPDATE nax_felles.vedlegg SET %1 = %2 WHERE id = %3")
                .arg(QString::fromUtf8(column.name), holding(second), row));
        // The replaced object is removed by the update itself.
        EXPECT_FALSE(exists(first)) << "replaced";
        EXPECT_TRUE(exists(second));

        // A second row now holds the same object, so deleting the first row must leave it.
        const QString sharing = newRow(second);
        run(QStringLiteral("DELETE FROM nax_felles.vedlegg WHERE id = %1").arg(row));
        EXPECT_TRUE(exists(second)) << "still held by another row";
        run(QStringLiteral("DELETE FROM nax_felles.vedlegg WHERE id = %1").arg(sharing));
        // With the sharing row deleted too, no row holds the object, so it goes.
        EXPECT_FALSE(exists(second)) << "deleted with its last row";
    }
}
