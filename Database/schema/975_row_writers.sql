-- Who last wrote a row, made it or changed it, so that a user whose edit is refused because
-- another user changed the row since it was read, or made a newer version of what the user
-- edits, is told who ("Posten er endret av NAXADMIN"). The row's xmin cannot tell it: the
-- client writes under savepoints, and the id of a subtransaction names no login once its
-- transaction has ended. So each insert and update notes its writer by the row's rowid, which
-- no two rows of the project share and which never changes.
--
-- Only the last writer of each row is kept: a row of the note is written only by the
-- transaction that holds the row's own lock (or made the row), so the note adds no wait
-- between sessions that the row's lock did not already make.
CREATE TABLE nax_compat.row_writer (
  row_id bigint PRIMARY KEY,
  relation oid NOT NULL,
  login name NOT NULL
);
REVOKE ALL ON nax_compat.row_writer FROM PUBLIC;

-- The statement-level triggers of a noted table: one write of the note per statement, for
-- every row the statement inserted or updated; a deleted row's note goes with it, so that the
-- note holds no more rows than the tables.
CREATE FUNCTION nax_compat.note_row_writer() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF TG_OP = 'DELETE' THEN
    DELETE FROM nax_compat.row_writer s USING old_rows o WHERE s.row_id = o.rowid;
  ELSE
    INSERT INTO nax_compat.row_writer AS s (row_id, relation, login)
    SELECT n.rowid, TG_RELID, session_user FROM new_rows n
    ON CONFLICT (row_id) DO UPDATE SET relation = excluded.relation, login = excluded.login
     WHERE (s.relation, s.login) IS DISTINCT FROM (excluded.relation, excluded.login);
  END IF;
  RETURN NULL;
END
$$;

-- Gives a table with a rowid the triggers that note who inserts and updates its rows, and
-- forget its deleted ones (a trigger with a transition table takes one kind of statement).
CREATE PROCEDURE nax_compat.note_row_writers(tab regclass)
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  kind text;
BEGIN
  FOREACH kind IN ARRAY ARRAY['insert', 'update', 'delete'] LOOP
    EXECUTE format('CREATE TRIGGER %I AFTER %s ON %s REFERENCING %s TABLE AS %I '
                   'FOR EACH STATEMENT EXECUTE FUNCTION nax_compat.note_row_writer()',
                   'note_row_writer_' || kind, kind, tab, CASE kind WHEN 'delete' THEN 'OLD' ELSE 'NEW' END,
                   CASE kind WHEN 'delete' THEN 'old_rows' ELSE 'new_rows' END);
  END LOOP;
END
$$;
REVOKE EXECUTE ON PROCEDURE nax_compat.note_row_writers(regclass) FROM PUBLIC;

-- The login that last wrote the row with this rowid, upper-cased as logins are shown; null
-- when nobody is noted or the caller may not read the row's table.
CREATE FUNCTION nax_compat.row_written_by(i_rowid bigint) RETURNS varchar
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT upper(s.login) FROM nax_compat.row_writer s
   WHERE s.row_id = i_rowid AND coalesce(has_any_column_privilege(session_user, s.relation, 'SELECT'), false)
$$;
GRANT EXECUTE ON FUNCTION nax_compat.row_written_by(bigint) TO PUBLIC;

-- Every table with a rowid that a login may update (its owner and the routines' owner
-- aside): the tables that only the server's routines write, such as the events' overview,
-- have no user edit to refuse and are spared the cost.
DO $$
DECLARE
  t regclass;
BEGIN
  FOR t IN
    SELECT c.oid FROM pg_class c
      JOIN pg_attribute a ON a.attrelid = c.oid AND a.attname = 'rowid' AND NOT a.attisdropped
     WHERE c.relkind = 'r'
       AND EXISTS (SELECT 1 FROM pg_roles r
                    WHERE NOT r.rolsuper AND r.oid <> c.relowner AND r.rolname <> 'nax_rutineeier'
                      AND r.rolname NOT LIKE 'pg\_%' AND has_any_column_privilege(r.oid, c.oid, 'UPDATE'))
     ORDER BY c.oid
  LOOP
    CALL nax_compat.note_row_writers(t);
  END LOOP;
END
$$;
