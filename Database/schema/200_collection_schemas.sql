-- The owners of the collection: the ethnographic objects and their events, the shared
-- tables (actors, lists, media, translations, cases), and the photo sheets.
CREATE SCHEMA nax_etno_gjenstand_o;
CREATE SCHEMA nax_felles;
CREATE SCHEMA nax_zorvafotoadm;

-- The client's SQL leaves the collection's tables unqualified.
INSERT INTO nax_setup.search_path_schema VALUES (100, 'nax_etno_gjenstand_o'), (110, 'nax_felles');

-- Reading the collection: every client role and the guest login, through one role, so
-- that a new reader needs one grant.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'naxr_samling_les') THEN
    CREATE ROLE naxr_samling_les NOLOGIN;
  END IF;
END
$$;
GRANT naxr_samling_les TO developer, naxr_lokaladm, naxr_etnografisk_rediger;
-- Every session of the client watches for sessions blocked by another's lock.
GRANT EXECUTE ON FUNCTION nax_session_info.publish_blocked_sessions() TO naxr_samling_les;

-- Oracle's ROWID: one sequence for every table, so that a row id never names a row of
-- another table; the value is set on insert and never changes. Ids carry no order, so each
-- session may take them in blocks, which spares the bulk loads a lock per row.
CREATE SEQUENCE nax_compat.rowid_seq CACHE 32;
GRANT USAGE ON SEQUENCE nax_compat.rowid_seq TO naxr_etnografisk_rediger;

CREATE FUNCTION nax_compat.refuse_rowid_change() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION 'rowid of % cannot be changed', TG_TABLE_NAME USING ERRCODE = '42501';
END
$$;

-- Gives a table its rowid column (filled from the shared sequence, unique and indexed,
-- because datasets write by it) and the trigger that keeps it unchanged.
CREATE PROCEDURE nax_compat.add_rowid(tab regclass)
LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE format('ALTER TABLE %s ADD COLUMN rowid bigint NOT NULL DEFAULT nextval(''nax_compat.rowid_seq'')', tab);
  EXECUTE format('ALTER TABLE %s ADD CONSTRAINT %I UNIQUE (rowid)', tab,
                 (SELECT relname FROM pg_class WHERE oid = tab) || '_rowid_key');
  EXECUTE format('CREATE TRIGGER keep_rowid BEFORE UPDATE OF rowid ON %s FOR EACH ROW '
                 'WHEN (NEW.rowid IS DISTINCT FROM OLD.rowid) '
                 'EXECUTE FUNCTION nax_compat.refuse_rowid_change()', tab);
END
$$;
