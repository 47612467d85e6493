-- BLOBs are large objects: a BLOB column has contrib lo's type `lo` (an oid), and the
-- client's BLOB locator streams the object through the functions below, in the session's
-- transaction.

-- Oracle's empty_blob(): a new, empty large object, owned by the caller until a row takes it.
-- The owner of the routines with owner's rights (made last, in 980_routine_owner.sql) may
-- read it, since the media store copies an uploaded BLOB of the caller's.
CREATE FUNCTION nax_compat.empty_blob() RETURNS public.lo
LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  loid oid := lo_create(0);
BEGIN
  EXECUTE format('GRANT SELECT ON LARGE OBJECT %s TO nax_rutineeier', loid);
  RETURN loid::public.lo;
END
$$;

CREATE FUNCTION nax_compat.empty_clob() RETURNS text
LANGUAGE sql IMMUTABLE AS $$SELECT ''::text$$;

CREATE PROCEDURE nax_compat.lob_write(loid oid, pos bigint, data bytea)
LANGUAGE sql AS 'SELECT lo_put(loid, pos, data)';

CREATE FUNCTION nax_compat.lob_size(loid oid) RETURNS bigint
LANGUAGE plpgsql STABLE AS $$
DECLARE
  fd integer := lo_open(loid, x'40000'::integer); -- INV_READ
  n bigint;
BEGIN
  n := lo_lseek64(fd, 0, 2);
  PERFORM lo_close(fd);
  RETURN n;
END
$$;

CREATE PROCEDURE nax_compat.lob_trim(loid oid, len bigint)
LANGUAGE plpgsql AS $$
DECLARE
  fd integer := lo_open(loid, x'20000'::integer); -- INV_WRITE
BEGIN
  PERFORM lo_truncate64(fd, len);
  PERFORM lo_close(fd);
END
$$;

-- The BLOB triggers below run with the rights of the role that applied these files, which
-- may unlink and grant any object. They serve only the project's own tables: permanent
-- tables of the project's schemas, owned, as those schemas are, by that role (the owner of
-- nax_compat). A login's own table (a temporary one, or one in a schema it may create in)
-- could name any object in its rows, so it never gets them.
CREATE FUNCTION nax_compat.is_project_table(tab oid) RETURNS boolean
LANGUAGE sql STABLE AS $$
  SELECT EXISTS (
    SELECT 1 FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
     WHERE c.oid = tab AND c.relkind IN ('r', 'p') AND c.relpersistence <> 't' AND c.relowner = n.nspowner
       AND n.nspowner = (SELECT nspowner FROM pg_catalog.pg_namespace WHERE nspname = 'nax_compat'))
$$;

CREATE FUNCTION nax_compat.require_project_table(tab oid) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NOT nax_compat.is_project_table(tab) THEN
    RAISE EXCEPTION 'the BLOB triggers serve only the project''s own tables, not %', tab::regclass
      USING ERRCODE = '42501';
  END IF;
END
$$;

-- The object that a BLOB value holds. A column is a BLOB column when its type is one that
-- this function takes: contrib lo's type here, the image type where it is made.
CREATE FUNCTION nax_compat.blob_content(value lo) RETURNS oid
LANGUAGE sql IMMUTABLE AS 'SELECT value::oid';

-- The object that the named BLOB column of a row holds.
CREATE FUNCTION nax_compat.blob_of(r anyelement, col text) RETURNS oid
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  loid oid;
BEGIN
  EXECUTE format('SELECT nax_compat.blob_content(($1).%I)', col) INTO loid USING r;
  RETURN loid;
END
$$;

-- Whether a row of the project's BLOB columns holds the object; the rows of except_table
-- do not count.
CREATE FUNCTION nax_compat.blob_is_held(loid oid, except_table oid DEFAULT 0) RETURNS boolean
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  col record;
  held boolean;
BEGIN
  FOR col IN
    WITH blob_column AS MATERIALIZED (
      SELECT a.attrelid, a.attname
        FROM pg_proc p JOIN pg_attribute a ON a.atttypid = p.proargtypes[0]
       WHERE p.proname = 'blob_content' AND p.pronamespace = 'nax_compat'::regnamespace
         AND a.attnum > 0 AND NOT a.attisdropped)
    SELECT attrelid::regclass AS tab, attname FROM blob_column
     WHERE attrelid <> except_table AND nax_compat.is_project_table(attrelid)
  LOOP
    EXECUTE format('SELECT EXISTS (SELECT 1 FROM ONLY %s WHERE nax_compat.blob_content(%I) = $1)', col.tab, col.attname)
      INTO held USING loid;
    IF held THEN
      RETURN true;
    END IF;
  END LOOP;
  RETURN false;
END
$$;

-- Whether the login that acts (the triggers below run with their owner's rights) owns the
-- object or may write it already. Only then may its rows spread or end the object: a row
-- may name any object, an administrator's that no row holds yet among them.
CREATE FUNCTION nax_compat.login_may_write_blob(loid oid) RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT (SELECT rolsuper FROM pg_roles WHERE rolname = session_user)
      OR EXISTS (SELECT 1 FROM pg_largeobject_metadata m
                  WHERE m.oid = loid
                    AND (pg_has_role(session_user, m.lomowner, 'MEMBER')
                         OR EXISTS (SELECT 1 FROM aclexplode(m.lomacl) g
                                     WHERE g.privilege_type = 'UPDATE'
                                       AND (g.grantee = 0 OR pg_has_role(session_user, g.grantee, 'MEMBER')))))
$$;

-- A large object is readable and writable only by its owner and those it was granted to.
-- When a row takes an object, the roles that may read the table may read it, and those
-- that may write the table may write it. An object that a row of another table holds keeps
-- the rights that table gives: whoever may write this table must not gain them by naming
-- it.
CREATE FUNCTION nax_compat.blob_rights() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  loid oid;
  r record;
BEGIN
  PERFORM nax_compat.require_project_table(TG_RELID);
  loid := nax_compat.blob_of(NEW, TG_ARGV[0]);
  IF loid IS NULL OR nax_compat.blob_is_held(loid, TG_RELID) THEN
    RETURN NULL;
  END IF;
  IF NOT nax_compat.login_may_write_blob(loid) THEN
    RAISE EXCEPTION 'permission denied for large object %', loid USING ERRCODE = '42501';
  END IF;
  FOR r IN
    SELECT CASE WHEN g.grantee = 0 THEN 'PUBLIC' ELSE g.grantee::regrole::text END AS role,
           bool_or(g.privilege_type IN ('INSERT', 'UPDATE')) AS writes
    FROM pg_class c, aclexplode(c.relacl) g
    WHERE c.oid = TG_RELID AND g.privilege_type IN ('SELECT', 'INSERT', 'UPDATE')
    GROUP BY 1
  LOOP
    EXECUTE format('GRANT %s ON LARGE OBJECT %s TO %s', CASE WHEN r.writes THEN 'SELECT, UPDATE' ELSE 'SELECT' END,
                   loid, r.role);
  END LOOP;
  RETURN NULL;
END
$$;

-- The object of a row goes with the row: unlinked when the row is deleted or takes another
-- object, unless another row still holds it. This is what contrib lo's lo_manage does, but
-- lo_manage runs with the rights of the user who deletes, and only an object's owner may
-- unlink it. The trigger runs after the change, so that the rows that hold the object are
-- exactly those that remain.
CREATE FUNCTION nax_compat.blob_cleanup() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  old_oid oid;
  new_oid oid;
BEGIN
  PERFORM nax_compat.require_project_table(TG_RELID);
  old_oid := nax_compat.blob_of(OLD, TG_ARGV[0]);
  IF TG_OP = 'UPDATE' THEN
    new_oid := nax_compat.blob_of(NEW, TG_ARGV[0]);
  END IF;
  IF old_oid IS NOT NULL AND old_oid IS DISTINCT FROM new_oid
     AND EXISTS (SELECT 1 FROM pg_largeobject_metadata WHERE oid = old_oid)
     AND NOT nax_compat.blob_is_held(old_oid) AND nax_compat.login_may_write_blob(old_oid) THEN
    PERFORM lo_unlink(old_oid);
  END IF;
  RETURN NULL;
END
$$;

-- Only the triggers that the schema's owner attaches run these.
REVOKE EXECUTE ON FUNCTION nax_compat.require_project_table(oid), nax_compat.blob_of(anyelement, text),
  nax_compat.login_may_write_blob(oid),
  nax_compat.blob_is_held(oid, oid), nax_compat.blob_rights(), nax_compat.blob_cleanup() FROM PUBLIC;

-- Attaches the clean-up to a BLOB column of a project table, with an index on the column's
-- objects, by which the clean-up finds the rows that still hold one.
CREATE PROCEDURE nax_compat.attach_blob_cleanup(tab regclass, col text)
LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE format('CREATE TRIGGER %I AFTER UPDATE OF %I OR DELETE ON %s FOR EACH ROW '
                 'EXECUTE FUNCTION nax_compat.blob_cleanup(%L)', 'nax_blob_cleanup_' || col, col, tab, col);
  EXECUTE format('CREATE INDEX ON %s (nax_compat.blob_content(%I))', tab, col);
END
$$;

-- Every BLOB column of contrib lo's type that the project creates gets the clean-up and the
-- rights, whichever schema file or test creates it. A login's own tables are left alone.
CREATE FUNCTION nax_setup.manage_blob_columns() RETURNS event_trigger
LANGUAGE plpgsql AS $$
DECLARE
  c record;
BEGIN
  FOR c IN
    SELECT DISTINCT cl.oid::regclass AS tab, a.attname
    FROM pg_event_trigger_ddl_commands() d
    JOIN pg_class cl ON cl.oid = d.objid
    JOIN pg_attribute a ON a.attrelid = cl.oid AND a.attnum > 0 AND NOT a.attisdropped
    WHERE d.classid = 'pg_class'::regclass AND a.atttypid = 'public.lo'::regtype AND nax_compat.is_project_table(cl.oid)
      AND NOT EXISTS (SELECT 1 FROM pg_trigger t WHERE t.tgrelid = cl.oid AND t.tgname = 'nax_blob_cleanup_' || a.attname)
  LOOP
    CALL nax_compat.attach_blob_cleanup(c.tab, c.attname);
    EXECUTE format('CREATE TRIGGER %I AFTER INSERT OR UPDATE OF %I ON %s FOR EACH ROW '
                   'EXECUTE FUNCTION nax_compat.blob_rights(%L)', 'nax_blob_rights_' || c.attname, c.attname, c.tab,
                   c.attname);
  END LOOP;
END
$$;

CREATE EVENT TRIGGER nax_blob_columns ON ddl_command_end WHEN TAG IN ('CREATE TABLE', 'ALTER TABLE')
EXECUTE FUNCTION nax_setup.manage_blob_columns();
