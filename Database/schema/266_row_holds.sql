-- Who holds a row that an editor has locked for an edit or a new version. The client locks
-- such a row under a savepoint, so that a refused lock leaves its transaction as it was; but
-- the id of a subtransaction names no session once the savepoint is released, so the row's
-- xmax cannot be traced to a login (nax_row_lock_holder finds only locks taken outside one).
-- The holder therefore marks the row with a transaction-level advisory lock on (table, key),
-- which lasts until its transaction ends, goes with a savepoint rolled back to, and names
-- its session.
--
-- A mark names a user to the others, so only a session that holds the row may have one:
-- nax_hold_row locks the row and marks it in one step, and no login takes an advisory lock
-- of its own. Their keys are no secret, so a login could otherwise take an object's key
-- alone, and every editor's mark on that object would wait on it, or take it shared, and be
-- named in another user's refusal of an object it never held. The server's own routines
-- (these marks, the background jobs' pipes) take them with their owner's rights.
REVOKE EXECUTE ON FUNCTION
  pg_catalog.pg_advisory_lock(bigint), pg_catalog.pg_advisory_lock(integer, integer),
  pg_catalog.pg_advisory_lock_shared(bigint), pg_catalog.pg_advisory_lock_shared(integer, integer),
  pg_catalog.pg_advisory_xact_lock(bigint), pg_catalog.pg_advisory_xact_lock(integer, integer),
  pg_catalog.pg_advisory_xact_lock_shared(bigint), pg_catalog.pg_advisory_xact_lock_shared(integer, integer),
  pg_catalog.pg_try_advisory_lock(bigint), pg_catalog.pg_try_advisory_lock(integer, integer),
  pg_catalog.pg_try_advisory_lock_shared(bigint), pg_catalog.pg_try_advisory_lock_shared(integer, integer),
  pg_catalog.pg_try_advisory_xact_lock(bigint), pg_catalog.pg_try_advisory_xact_lock(integer, integer),
  pg_catalog.pg_try_advisory_xact_lock_shared(bigint), pg_catalog.pg_try_advisory_xact_lock_shared(integer, integer)
  FROM PUBLIC;

SET search_path = nax_felles;

-- The logins of the other sessions that hold the row (its table, key and xmax): those that
-- marked it, else those whose open transaction the xmax names; null when none can be told.
-- A mark is a shared lock on two keys, the table's oid and the low 32 bits of the row's key.
CREATE FUNCTION nax_row_held_by(i_table oid, i_key bigint, i_xmax xid) RETURNS varchar
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT coalesce(
    (SELECT string_agg(DISTINCT upper(a.usename), ', ')
       FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid
      WHERE l.locktype = 'advisory' AND l.objsubid = 2 AND l.granted
        AND l.database = (SELECT d.oid FROM pg_database d WHERE d.datname = current_database())
        AND l.classid = i_table AND l.objid = (i_key & 4294967295)::oid AND l.pid <> pg_backend_pid()),
    nax_felles.nax_row_lock_holder(i_xmax))
$$;

-- Locks the row of the table whose one-column primary key is i_key (FOR UPDATE, as the
-- client's own lock of a row it edits), without waiting, and marks it as held by this
-- session; a row this session holds already is only marked. True when the row is held now;
-- false when another session holds it (or it is gone). Only a login that may lock the row
-- itself gets it: the routine's own rights reach rows that the login's do not.
CREATE FUNCTION nax_hold_row(i_table oid, i_key bigint) RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  key_column name;
  held boolean;
BEGIN
  IF NOT coalesce(has_any_column_privilege(session_user, i_table, 'UPDATE'), false) THEN
    RAISE EXCEPTION 'permission denied to lock rows of %', i_table::regclass USING ERRCODE = '42501';
  END IF;
  SELECT a.attname INTO key_column
    FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[0]
   WHERE i.indrelid = i_table AND i.indisprimary AND i.indnatts = 1;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'table % has no one-column primary key', i_table::regclass USING ERRCODE = '22023';
  END IF;
  -- SKIP LOCKED rather than NOWAIT in an exception block: the lock is taken in the caller's
  -- (sub)transaction, where the mark is, so that the two go together.
  EXECUTE format('SELECT true FROM %s WHERE %I = $1 FOR UPDATE SKIP LOCKED', i_table::regclass, key_column)
    INTO held USING i_key;
  IF held THEN
    -- Only these marks are taken on two keys, and all shared: it never waits.
    PERFORM pg_try_advisory_xact_lock_shared(i_table::integer, i_key::bit(32)::integer);
  END IF;
  RETURN coalesce(held, false);
END
$$;
REVOKE EXECUTE ON FUNCTION nax_hold_row(oid, bigint) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION nax_hold_row(oid, bigint) TO naxr_etnografisk_rediger;

-- Marks a row that a dataset of the client locks for an edit (its table's one-column primary
-- key i_key) as held by this session, as nax_hold_row does, so that another user refused the
-- row is told who holds it. Any login may ask; a row gets its mark only where the login may
-- lock it itself and sees every row of the table, and where the routine may lock it: other
-- rows go unmarked (false), and their holders unnamed, rather than the edit refused.
CREATE FUNCTION nax_mark_held_row(i_table oid, i_key bigint) RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NOT coalesce(has_any_column_privilege(session_user, i_table, 'UPDATE'), false)
     OR NOT coalesce(has_any_column_privilege(i_table, 'UPDATE') AND has_table_privilege(i_table, 'SELECT'), false)
     OR coalesce((SELECT c.relrowsecurity FROM pg_class c WHERE c.oid = i_table), true) THEN
    RETURN false;
  END IF;
  RETURN nax_felles.nax_hold_row(i_table, i_key);
END
$$;
GRANT EXECUTE ON FUNCTION nax_mark_held_row(oid, bigint) TO PUBLIC;

RESET search_path;
