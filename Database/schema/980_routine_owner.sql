-- The owner of the routines that run with their owner's rights. A flaw in one of them (a
-- name it builds into a statement, a table it trusts) must give a login no more than the
-- routines themselves need, never the installer's powers: so they belong to a role of their
-- own that nobody logs on as or is a member of, which has only the rights granted below,
-- table by table. This file comes after every other file that makes such a routine, and its
-- last step gives each of them, whichever file made it, to this role.
--
-- Two kinds stay with the installer. The PL/Python functions have no owner's rights: they
-- run with their caller's. And the BLOB triggers (nax_compat.blob_rights, blob_cleanup)
-- grant and unlink large objects that any login made, which only a superuser may; they run
-- only on the project's own tables and check what the login may do first.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'nax_rutineeier') THEN
    CREATE ROLE nax_rutineeier NOLOGIN;
  END IF;
END
$$;

GRANT USAGE ON SCHEMA nax_compat, nax_alert, nax_session_info, dbms_pipe, pk_register, lister__pakke, metoder,
  nax_metadata, nax_felles, nax_etno_gjenstand_o, nax_zorvafotoadm, ordsys, media_file_utilities,
  media_file_utilities_intern
  TO nax_rutineeier;

-- Errors, alerts and the rowid that every project table's rows get.
GRANT EXECUTE ON PROCEDURE nax_alert.signal(text, text) TO nax_rutineeier;
GRANT USAGE ON SEQUENCE nax_compat.rowid_seq TO nax_rutineeier;

-- Background jobs: the pipe table and the lock under which pipes are made.
GRANT SELECT ON dbms_pipe.db_pipes TO nax_rutineeier;
GRANT EXECUTE ON FUNCTION dbms_pipe.create_pipe(text, integer, boolean), dbms_pipe.remove_pipe(text),
  dbms_pipe.send_message(text, integer), dbms_pipe.send_message(text, integer, integer),
  dbms_pipe.receive_message(text, integer),
  dbms_pipe.reset_buffer(), dbms_pipe.__list_pipes()
  TO nax_rutineeier;
GRANT EXECUTE ON FUNCTION nax_compat.pipe_part(text, integer), nax_compat.pipe_lock(text),
  nax_compat.is_own_pipe(text), nax_compat.remove_ended_pipes(), nax_compat.pipe_call(text, text, integer)
  TO nax_rutineeier;
GRANT SELECT, UPDATE ON nax_compat.pipe_maker TO nax_rutineeier;
-- The advisory locks, which no login takes: the pipes' locks and the marks of held rows.
GRANT EXECUTE ON FUNCTION pg_catalog.pg_advisory_lock(bigint), pg_catalog.pg_advisory_lock_shared(bigint),
  pg_catalog.pg_try_advisory_xact_lock(bigint), pg_catalog.pg_try_advisory_xact_lock_shared(integer, integer)
  TO nax_rutineeier;

-- The events' overview, which only its triggers write: its rows, what the writes note for it,
-- what is left unfinished, and the rows whose row locks order its makers (locked, never written).
GRANT SELECT, INSERT, UPDATE, DELETE ON nax_etno_gjenstand_o.hendelse_oversikt,
  nax_etno_gjenstand_o.hendelse_oversikt_uferdig
  TO nax_rutineeier;
GRANT SELECT, INSERT, DELETE ON nax_etno_gjenstand_o.hendelse_oversikt_notat, nax_etno_gjenstand_o.hendelse_oversikt_aapen
  TO nax_rutineeier;
GRANT SELECT, UPDATE (nokkel) ON nax_etno_gjenstand_o.hendelse_oversikt_laas TO nax_rutineeier;

-- Rows held for an edit or a new version: an object's row, and every row of the collection
-- that a dataset locks for an edit, is locked and marked. A lock takes the right to update a
-- column of the row; the routine writes none, and takes only the key column of a table whose
-- one-column key is an integer, by which the mark names the row.
DO $$
DECLARE
  t record;
BEGIN
  FOR t IN
    SELECT c.oid::regclass AS tab, a.attname AS key FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
      JOIN pg_index i ON i.indrelid = c.oid AND i.indisprimary AND i.indnatts = 1
      JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = i.indkey[0]
     WHERE n.nspname IN ('nax_etno_gjenstand_o', 'nax_felles', 'nax_zorvafotoadm') AND c.relkind IN ('r', 'p')
       AND a.atttypid IN ('int2'::regtype, 'int4'::regtype, 'int8'::regtype)
  LOOP
    EXECUTE format('GRANT UPDATE (%I) ON %s TO nax_rutineeier', t.key, t.tab);
  END LOOP;
END
$$;

-- Who last wrote each row that a login may update: written by the rows' triggers, read
-- when an edit is refused because the row changed.
GRANT SELECT, INSERT, UPDATE, DELETE ON nax_compat.row_writer TO nax_rutineeier;

-- The operators' messages.
GRANT SELECT, INSERT ON nax_session_info.broadcast_messages TO nax_rutineeier;

-- The per-user register.
GRANT SELECT, INSERT, UPDATE, DELETE ON pk_register.egenskap TO nax_rutineeier;

-- Saved lists, their directories, groups and users. Reading them is bound by row-level
-- security; the package checks the caller's rights itself, so its owner sees every row.
GRANT SELECT ON nax_metadata.skjema__tabell, nax_metadata.skjema__fremmed_nokkel TO nax_rutineeier;
GRANT SELECT, INSERT, UPDATE ON nax_felles.lister__brukarar TO nax_rutineeier;
GRANT SELECT, INSERT, DELETE ON nax_felles.lister__grupper, nax_felles.lister__brukar_gruppe TO nax_rutineeier;
GRANT SELECT, INSERT, UPDATE, DELETE ON nax_felles.lister__katalog, nax_felles.lister__liste,
  nax_felles.lister__listedata
  TO nax_rutineeier;
GRANT USAGE ON SEQUENCE nax_felles.lister__katalog_seq, nax_felles.lister__liste_seq TO nax_rutineeier;
CREATE POLICY rutineeier ON nax_felles.lister__katalog TO nax_rutineeier USING (true) WITH CHECK (true);
CREATE POLICY rutineeier ON nax_felles.lister__liste TO nax_rutineeier USING (true) WITH CHECK (true);
CREATE POLICY rutineeier ON nax_felles.lister__listedata TO nax_rutineeier USING (true) WITH CHECK (true);

-- The media store and the photographs built from its files. The routines find the row that a
-- photograph belongs to in any table of the collection, and set the default photograph of
-- tables that name it in a column of their own.
GRANT SELECT, INSERT, UPDATE, DELETE ON nax_felles.mediearkiv, nax_felles.felles__media_fil,
  nax_felles.felles__media_objekt, nax_felles.felles__mediagruppe_enhet, nax_felles.felles__mediagruppe_eobjekt,
  nax_felles.felles__opptak, nax_felles.felles__opptak_person, nax_felles.analog_foto,
  nax_felles.felles__objekt_person
  TO nax_rutineeier;
GRANT USAGE ON SEQUENCE nax_felles.mediearkiv_seq, nax_felles.media_fil_seq, nax_felles.media_objekt_seq,
  nax_felles.mediagruppe_enhet_seq, nax_felles.opptak_seq
  TO nax_rutineeier;
GRANT SELECT ON media_file_utilities_intern.filformat TO nax_rutineeier;
GRANT EXECUTE ON ALL ROUTINES IN SCHEMA ordsys, media_file_utilities_intern TO nax_rutineeier;
DO $$
DECLARE
  t record;
BEGIN
  FOR t IN
    SELECT c.oid::regclass AS tab FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
     WHERE n.nspname IN ('nax_etno_gjenstand_o', 'nax_felles', 'nax_zorvafotoadm') AND c.relkind IN ('r', 'p', 'v')
  LOOP
    EXECUTE format('GRANT SELECT ON %s TO nax_rutineeier', t.tab);
  END LOOP;
  FOR t IN
    SELECT c.oid::regclass AS tab FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
      JOIN pg_attribute a ON a.attrelid = c.oid AND a.attname = 'mediagruppe_enhets_id' AND NOT a.attisdropped
     WHERE n.nspname IN ('nax_etno_gjenstand_o', 'nax_felles', 'nax_zorvafotoadm') AND c.relkind IN ('r', 'p')
       AND c.relname <> 'felles__mediagruppe_enhet'
  LOOP
    EXECUTE format('GRANT UPDATE (mediagruppe_enhets_id) ON %s TO nax_rutineeier', t.tab);
  END LOOP;
END
$$;
-- The merge of reference rows deletes the merged rows itself, so that it moves the list
-- members of exactly the keys it deleted (after checking that the caller may delete there):
-- the role may delete in the reference tables that the metadata describes. A reference table
-- that the metadata gains later needs the same grant.
DO $$
DECLARE
  t record;
BEGIN
  FOR t IN
    SELECT metoder.relasjon(tabell_id) AS tab FROM nax_metadata.skjema__tabell WHERE tabell_type = 2
  LOOP
    IF t.tab IS NOT NULL THEN
      EXECUTE format('GRANT SELECT, DELETE ON %s TO nax_rutineeier', t.tab);
    END IF;
  END LOOP;
END
$$;
GRANT EXECUTE ON FUNCTION metoder.flytt_listemedlemmer(integer, text[], text), metoder.relasjon(integer)
  TO nax_rutineeier;

-- An administrator lifts a catalogue card's lock whose holder is gone.
GRANT UPDATE ("logg#laast") ON nax_felles.bibliografi TO nax_rutineeier;

-- The store's files are its owner's, as those written from now on are.
DO $$
DECLARE
  v_innhold oid;
BEGIN
  FOR v_innhold IN SELECT innhold FROM nax_felles.mediearkiv WHERE innhold IS NOT NULL LOOP
    EXECUTE format('ALTER LARGE OBJECT %s OWNER TO nax_rutineeier', v_innhold);
  END LOOP;
END
$$;

-- Last: every routine of the project with its owner's rights, but those named above, goes to
-- the role (the extensions' own stay with them).
DO $$
DECLARE
  r record;
BEGIN
  FOR r IN
    SELECT format('%s %I.%I(%s)', CASE p.prokind WHEN 'p' THEN 'PROCEDURE' ELSE 'FUNCTION' END, n.nspname, p.proname,
                  pg_get_function_identity_arguments(p.oid)) AS routine
      FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace JOIN pg_language l ON l.oid = p.prolang
     WHERE p.prosecdef AND l.lanname NOT LIKE 'plpython%'
       AND p.oid NOT IN ('nax_compat.blob_rights()'::regprocedure, 'nax_compat.blob_cleanup()'::regprocedure)
       AND NOT EXISTS (SELECT 1 FROM pg_depend d
                        WHERE d.classid = 'pg_proc'::regclass AND d.objid = p.oid AND d.deptype = 'e')
  LOOP
    EXECUTE format('ALTER %s OWNER TO nax_rutineeier', r.routine);
  END LOOP;
END
$$;
