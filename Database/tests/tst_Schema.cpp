#include "NaxTestConnection.h"
#include "NaxTestDatabase.h"

using namespace NaxTest;

namespace {

class SchemaTest : public DatabaseTest {};

} // namespace

TEST_F(SchemaTest, OracleCompatibilityComesBeforeTheCatalogue)
{
    Connection curator(database().as(kCurator));
    const QString path = curator.value(QStringLiteral("SHOW search_path"));
    EXPECT_LT(path.indexOf(QStringLiteral("oracle")), path.indexOf(QStringLiteral("pg_catalog"))) << qPrintable(path);
    EXPECT_EQ(curator.value(QStringLiteral("SELECT dummy FROM dual")), QStringLiteral("X"));
    // orafce's substr counts from the end for negative positions, as Oracle does.
    EXPECT_EQ(curator.value(QStringLiteral("SELECT substr('museum', -3)")), QStringLiteral("eum"));
}

TEST_F(SchemaTest, DatesAreDayMonthYearAndNorwegianLettersSortLast)
{
    Connection curator(database().as(kCurator));
    EXPECT_EQ(curator.value(QStringLiteral("SELECT '13.12.2026'::pg_catalog.date")), QStringLiteral("2026-12-13"));
    // DATE is Oracle's, with a time of day.
    EXPECT_EQ(curator.value(QStringLiteral("SELECT '13.12.2026 14:30'::date")), QStringLiteral("2026-12-13 14:30:00"));
    EXPECT_EQ(curator.value(QStringLiteral("SELECT upper('æøå')")), QStringLiteral("ÆØÅ"));
    EXPECT_EQ(curator.query(QStringLiteral("SELECT x FROM unnest(ARRAY['å','z','ø','a','æ']) x ORDER BY x")),
              (QStringList{"a", "z", "æ", "ø", "å"}));
}

TEST_F(SchemaTest, SysContext)
{
    Connection curator(database().as(kCurator));
    const QString pid = curator.value(QStringLiteral("SELECT pg_backend_pid()"));
    struct Case {
        const char* parameter;
        QString expected;
    } cases[] = {
        {"session_user", QStringLiteral("KURATOR")},
        {"SESSIONID", pid},
        {"current_schema", curator.value(QStringLiteral("SELECT upper(current_schema())"))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(curator.value(QStringLiteral("SELECT sys_context('userenv', '%1') FROM dual").arg(c.parameter)),
                  c.expected)
            << c.parameter;
}

TEST_F(SchemaTest, NaxRaiseCarriesTheOracleCodeInTheSqlstate)
{
    Connection curator(database().as(kCurator));
    EXPECT_EQ(curator.query(QStringLiteral("SELECT nax_raise(-20001, 'Objektet er låst')")),
              (QStringList{"ERROR NX001", "Objektet er låst"}));
    EXPECT_EQ(curator.query(QStringLiteral("SELECT nax_raise(20999, 'x')")).first(), QStringLiteral("ERROR NX999"));
    EXPECT_EQ(curator.query(QStringLiteral("SELECT nax_raise(1, 'x')")).first(), QStringLiteral("ERROR P0001"));
}

TEST_F(SchemaTest, EnabledRolesAreCheckedAgainstMembership)
{
    Connection curator(database().as(kCurator));
    EXPECT_EQ(curator.query(QStringLiteral("SELECT role FROM session_roles")), QStringList());
    curator.query(QStringLiteral("CALL nax_role_admin.enable_roles('NAXR_ETNOGRAFISK_REDIGER')"));
    EXPECT_EQ(curator.query(QStringLiteral("SELECT role FROM session_roles")),
              QStringList{QStringLiteral("NAXR_ETNOGRAFISK_REDIGER")});
    EXPECT_EQ(curator.value(QStringLiteral("SELECT nax_role_admin.get_enabled_roles()")),
              QStringLiteral("NAXR_ETNOGRAFISK_REDIGER"));

    // A role the curator is not a member of is refused and changes nothing ...
    EXPECT_EQ(curator.query(QStringLiteral("CALL nax_role_admin.enable_roles('naxr_etnografisk_rediger, developer')")).first(),
              QStringLiteral("ERROR 42704"));
    EXPECT_EQ(curator.query(QStringLiteral("SELECT role FROM session_roles")),
              QStringList{QStringLiteral("NAXR_ETNOGRAFISK_REDIGER")});
    // ... and setting the value by hand enables nothing beyond membership.
    curator.query(QStringLiteral("SET nax.enabled_roles = 'developer,naxr_lokaladm,naxr_etnografisk_rediger'"));
    EXPECT_EQ(curator.query(QStringLiteral("SELECT role FROM session_roles")),
              QStringList{QStringLiteral("NAXR_ETNOGRAFISK_REDIGER")});

    curator.query(QStringLiteral("CALL nax_role_admin.enable_roles('none')"));
    EXPECT_EQ(curator.value(QStringLiteral("SELECT nax_role_admin.get_enabled_roles()")), QString());
}

TEST_F(SchemaTest, AdministratorMayEnableEveryClientRole)
{
    Connection administrator(database().as(kAdministrator));
    administrator.query(QStringLiteral("CALL nax_role_admin.enable_roles('developer,naxr_lokaladm,naxr_etnografisk_rediger')"));
    EXPECT_EQ(administrator.query(QStringLiteral("SELECT role FROM session_roles ORDER BY role")),
              (QStringList{"DEVELOPER", "NAXR_ETNOGRAFISK_REDIGER", "NAXR_LOKALADM"}));

    Connection guest(database().as(kGuest));
    EXPECT_EQ(guest.query(QStringLiteral("CALL nax_role_admin.enable_roles('developer')")).first(),
              QStringLiteral("ERROR 42704"));
}

TEST_F(SchemaTest, NoLoginRunsItsOwnCodeWithTheRightsOfAnAlertSignal)
{
    // orafce's DBMS_ALERT.SIGNAL runs with its owner's rights and inserts into a table that it
    // finds by name in the caller's session: a trigger of the login's own table of that name.
    Connection guest(database().as(kGuest));
    ASSERT_EQ(guest.query(QStringLiteral(
                  "CREATE TEMP TABLE ran_as (who text); CREATE TEMP TABLE ora_alerts (event text, message text); "
                  "CREATE FUNCTION pg_temp.note_user() RETURNS trigger LANGUAGE plpgsql "
                  "AS 'BEGIN INSERT INTO ran_as VALUES (current_user); RETURN NEW; END'; "
                  "CREATE TRIGGER note BEFORE INSERT ON ora_alerts FOR EACH ROW EXECUTE FUNCTION pg_temp.note_user()")),
              QStringList());
    EXPECT_EQ(guest.query(QStringLiteral("SELECT dbms_alert.signal('naxtest', 'x')")).value(0), QStringLiteral("ERROR 42501"));
    EXPECT_EQ(guest.query(QStringLiteral("SELECT who FROM ran_as")), QStringList());
}

TEST_F(SchemaTest, OnlyThePackagesSignalAlerts)
{
    for (const QString& login : {kGuest, kCurator, kAdministrator}) {
        Connection connection(database().as(login));
        EXPECT_EQ(connection.query(QStringLiteral("CALL nax_alert.signal('nax_broadcast_message', '1')")).value(0),
                  QStringLiteral("ERROR 42501"))
            << login.toStdString();
    }
}

// An object's row is marked as held only by a session that holds it, so that a user refused
// is told who really does: no login takes an advisory lock of its own (whose keys are no
// secret), the guest, who may not lock the row, gets no mark either, and a row locked under
// a savepoint names its holder to the others until that session's transaction ends.
TEST_F(SchemaTest, OnlyASessionThatHoldsAnObjectsRowIsNamedAsItsHolder)
{
    for (const QString& login : {kGuest, kCurator, kAdministrator}) {
        Connection connection(database().as(login));
        for (const QString& statement :
             {QStringLiteral("SELECT pg_advisory_lock(1)"), QStringLiteral("SELECT pg_advisory_lock_shared(1, 2)"),
              QStringLiteral("SELECT pg_try_advisory_lock(1, 2)"), QStringLiteral("SELECT pg_advisory_xact_lock_shared(1)")})
            EXPECT_EQ(connection.query(statement).value(0), QStringLiteral("ERROR 42501"))
                << login.toStdString() << ": " << statement.toStdString();
    }

    Connection superuser(database().asSuperuser());
    const QString object = superuser.value(QStringLiteral("SELECT min(gjenstandid) FROM nax_etno_gjenstand_o.gjenstand"));
    const QString row = QStringLiteral(" FROM nax_etno_gjenstand_o.gjenstand g WHERE g.gjenstandid = ") + object;
    const QString hold = QStringLiteral("SELECT nax_felles.nax_hold_row(g.tableoid, g.gjenstandid)") + row;
    const QString heldBy = QStringLiteral("SELECT nax_felles.nax_row_held_by(g.tableoid, g.gjenstandid, g.xmax)") + row;
    Connection guest(database().as(kGuest));
    EXPECT_EQ(guest.query(hold).value(0), QStringLiteral("ERROR 42501"));

    Connection curator(database().as(kCurator));
    Connection administrator(database().as(kAdministrator));
    curator.query(QStringLiteral("BEGIN; SAVEPOINT s"));
    EXPECT_EQ(curator.value(hold), QStringLiteral("t"));
    EXPECT_EQ(curator.value(hold), QStringLiteral("t")) << "held already";
    curator.query(QStringLiteral("RELEASE s"));
    EXPECT_EQ(administrator.value(hold), QStringLiteral("f"));
    EXPECT_EQ(administrator.value(heldBy), QStringLiteral("KURATOR"));
    curator.query(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(administrator.value(heldBy), QString());
    EXPECT_EQ(administrator.query(QStringLiteral("BEGIN; ") + hold).value(0), QStringLiteral("t"));
    administrator.query(QStringLiteral("ROLLBACK"));
}

TEST_F(SchemaTest, EveryRoutineWithItsOwnersRightsSearchesTheTemporarySchemaLast)
{
    // Without pg_temp named last, a login's temporary table or type of the same name is found
    // before the routine's own. Routines of the extensions are theirs to answer for.
    const QString offenders = QStringLiteral(
        "SELECT format('%s.%s(%s)', n.nspname, p.proname, pg_get_function_identity_arguments(p.oid)) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
        "WHERE p.prosecdef AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
        "AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_proc'::regclass AND d.objid = p.oid "
        "AND d.deptype = 'e') "
        "AND coalesce((SELECT btrim(regexp_replace(c, '^search_path=(.*,)?', ''), ' \"') "
        "FROM unnest(p.proconfig) c WHERE c LIKE 'search_path=%'), '') <> 'pg_temp' ORDER BY 1");
    Connection superuser(database().asSuperuser());
    EXPECT_EQ(superuser.query(offenders), QStringList());

    superuser.query(QStringLiteral("BEGIN"));
    superuser.query(QStringLiteral("CREATE FUNCTION public.naxtest_first() RETURNS int LANGUAGE sql SECURITY DEFINER "
                                   "SET search_path = pg_temp, pg_catalog AS 'SELECT 1'; "
                                   "CREATE FUNCTION public.naxtest_unset() RETURNS int LANGUAGE sql SECURITY DEFINER "
                                   "AS 'SELECT 1'"));
    EXPECT_EQ(superuser.query(offenders), (QStringList{"public.naxtest_first()", "public.naxtest_unset()"}));
    superuser.query(QStringLiteral("ROLLBACK"));
}

// A flaw in a routine with its owner's rights gives a login no more than the routines need:
// each runs as a role that nobody logs on as, with table rights of its own, not as the
// installer. Only the BLOB triggers, which grant and unlink any login's objects, stay with
// the installer; the extensions' routines are theirs.
TEST_F(SchemaTest, EveryRoutineWithItsOwnersRightsBelongsToARoleWithoutPowers)
{
    Connection superuser(database().asSuperuser());
    EXPECT_EQ(superuser.query(QStringLiteral(
                  "SELECT DISTINCT n.nspname || '.' || p.proname FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                  "WHERE p.prosecdef AND pg_get_userbyid(p.proowner) <> 'nax_rutineeier' "
                  "AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_proc'::regclass AND d.objid = p.oid "
                  "AND d.deptype = 'e') ORDER BY 1")),
              (QStringList{"nax_compat.blob_cleanup", "nax_compat.blob_rights"}));
    EXPECT_EQ(superuser.value(QStringLiteral(
                  "SELECT rolcanlogin OR rolsuper OR rolcreaterole OR rolcreatedb OR rolreplication OR rolbypassrls "
                  "OR EXISTS (SELECT 1 FROM pg_auth_members m WHERE r.oid IN (m.roleid, m.member)) "
                  "FROM pg_roles r WHERE rolname = 'nax_rutineeier'")),
              QStringLiteral("f"));
    // What the installer may, the role may not: run a program on the server, read the logins'
    // password hashes.
    for (const QString& statement : {QStringLiteral("COPY (SELECT 1) TO PROGRAM 'true'"),
                                     QStringLiteral("SELECT count(*) FROM pg_authid")}) {
        EXPECT_EQ(superuser.query(QStringLiteral("BEGIN; SET LOCAL ROLE nax_rutineeier; ") + statement).value(0),
                  QStringLiteral("ERROR 42501"))
            << statement.toStdString();
        superuser.query(QStringLiteral("ROLLBACK"));
    }

    // The routines work as before: a curator's register key, written and read back.
    Connection curator(database().as(kCurator));
    EXPECT_EQ(curator.query(QStringLiteral("CALL pk_register.writeasstring('naxtest', 'verdi')")), QStringList());
    EXPECT_EQ(curator.value(QStringLiteral("SELECT pk_register.readasstring('naxtest')")), QStringLiteral("verdi"));
}

TEST_F(SchemaTest, OnlyTheClientsRolesPublishBlockedSessions)
{
    for (const QString& login : {kGuest, kCurator, kAdministrator}) {
        Connection connection(database().as(login));
        EXPECT_EQ(connection.value(QStringLiteral("SELECT nax_session_info.publish_blocked_sessions() IS NULL")),
                  QStringLiteral("t"))
            << login.toStdString();
    }
    Connection superuser(database().asSuperuser());
    EXPECT_EQ(superuser.query(QStringLiteral("BEGIN; CREATE ROLE naxtest_outsider; SET LOCAL ROLE naxtest_outsider; "
                                             "SELECT nax_session_info.publish_blocked_sessions()"))
                  .value(0),
              QStringLiteral("ERROR 42501"));
    superuser.query(QStringLiteral("ROLLBACK"));
}
