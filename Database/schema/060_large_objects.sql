-- BLOBs are large objects: a BLOB column has contrib lo's type `lo` (an oid), and the
-- client's BLOB locator streams the object through the functions below, in the session's
-- transaction.

-- Oracle's empty_blob(): a new, empty large object, owned by the caller until a row takes it.
CREATE FUNCTION nax_compat.empty_blob() RETURNS lo
LANGUAGE sql VOLATILE AS 'SELECT lo_create(0)::lo';

CREATE FUNCTION nax_compat.empty_clob() RETURNS text
LANGUAGE sql IMMUTABLE AS $$SELECT ''::text$$;

CREATE PROCEDURE nax_compat.lob_write(loid oid, pos bigint, data bytea)
LANGUAGE sql AS 'SELECT lo_put(loid, pos, data)';

CREATE FUNCTION nax_compat.lob_size(loid oid) RETURNS bigint
LANGUAGE plpgsql AS $$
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

-- A large object is readable and writable only by its owner and those it was granted to.
-- When a row takes an object, the roles that may read the table may read it, and those
-- that may write the table may write it.
CREATE FUNCTION nax_compat.blob_rights() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  loid oid;
  r record;
BEGIN
  EXECUTE format('SELECT ($1).%I::oid', TG_ARGV[0]) INTO loid USING NEW;
  IF loid IS NULL THEN
    RETURN NEW;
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
  RETURN NEW;
END
$$;

-- The object of a row goes with the row: unlinked when the row is deleted or takes another
-- object. This is what contrib lo's lo_manage does, but lo_manage runs with the rights of
-- the user who deletes, and only an object's owner may unlink it.
CREATE FUNCTION nax_compat.blob_cleanup() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  old_oid oid;
  new_oid oid;
BEGIN
  EXECUTE format('SELECT ($1).%I::oid', TG_ARGV[0]) INTO old_oid USING OLD;
  IF TG_OP = 'UPDATE' THEN
    EXECUTE format('SELECT ($1).%I::oid', TG_ARGV[0]) INTO new_oid USING NEW;
  END IF;
  IF old_oid IS NOT NULL AND old_oid IS DISTINCT FROM new_oid
     AND EXISTS (SELECT 1 FROM pg_largeobject_metadata WHERE oid = old_oid) THEN
    PERFORM lo_unlink(old_oid);
  END IF;
  RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END
$$;

-- Every BLOB column the project creates gets both triggers, whichever schema file or test
-- creates it.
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
    WHERE d.classid = 'pg_class'::regclass AND cl.relkind IN ('r', 'p') AND a.atttypid IN (SELECT oid FROM pg_type WHERE typname = 'lo')
      AND NOT EXISTS (SELECT 1 FROM pg_trigger t WHERE t.tgrelid = cl.oid AND t.tgname = 'nax_blob_cleanup_' || a.attname)
  LOOP
    EXECUTE format('CREATE TRIGGER %I BEFORE UPDATE OF %I OR DELETE ON %s FOR EACH ROW '
                   'EXECUTE FUNCTION nax_compat.blob_cleanup(%L)', 'nax_blob_cleanup_' || c.attname, c.attname, c.tab,
                   c.attname);
    EXECUTE format('CREATE TRIGGER %I AFTER INSERT OR UPDATE OF %I ON %s FOR EACH ROW '
                   'EXECUTE FUNCTION nax_compat.blob_rights(%L)', 'nax_blob_rights_' || c.attname, c.attname, c.tab,
                   c.attname);
  END LOOP;
END
$$;

CREATE EVENT TRIGGER nax_blob_columns ON ddl_command_end WHEN TAG IN ('CREATE TABLE', 'ALTER TABLE')
EXECUTE FUNCTION nax_setup.manage_blob_columns();
