-- Who holds a row that an editor has locked for a new version. The client locks such a row
-- under a savepoint, so that a refused lock leaves its transaction as it was; but the id of
-- a subtransaction names no session once the savepoint is released, so the row's xmax
-- cannot be traced to a login (nax_row_lock_holder finds only locks taken outside one). The
-- holder therefore marks the row with a transaction-level advisory lock on (table, key),
-- which lasts until its transaction ends, goes with a savepoint rolled back to, and names
-- its session. Marks are shared, so they never wait on each other: the row lock is what
-- keeps the others out, and the mark only names who does.
SET search_path = nax_felles;

-- The lock's two keys: the table's oid and the low 32 bits of the row's key.
CREATE FUNCTION nax_mark_row_held(i_table oid, i_key bigint) RETURNS void
LANGUAGE sql SET search_path = pg_catalog, pg_temp AS $$
  SELECT pg_catalog.pg_advisory_xact_lock_shared(i_table::integer, i_key::bit(32)::integer)
$$;

-- The logins of the other sessions that hold the row (its table, key and xmax): those that
-- marked it, else those whose open transaction the xmax names; null when none can be told.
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

RESET search_path;
