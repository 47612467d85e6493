-- The lock an editor takes on a row of a table with the columns logg#laast, logg#bruker,
-- logg#dato and logg#sesjon. The client writes only the flag; who holds the lock, since when
-- and from which session are the server's to fill, so nobody can lock in another's name, and
-- only the holder can unlock (or an administrator through bibliografi_lift_lock, when the
-- holder is gone). The row lock of the client's SELECT ... FOR UPDATE NOWAIT keeps a second
-- session out while the first has not committed.
SET search_path = nax_felles;

CREATE FUNCTION nax_row_lock_stamp() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
  me varchar(30) := upper(session_user);
BEGIN
  IF NEW."logg#laast" = 'J' THEN
    IF OLD."logg#laast" = 'J' AND OLD."logg#bruker" IS DISTINCT FROM me THEN
      PERFORM nax_compat.nax_raise(-20601, format('Objektet er låst av %s', OLD."logg#bruker"));
    END IF;
    NEW."logg#bruker" := me;
    NEW."logg#dato" := CASE WHEN OLD."logg#laast" = 'J' THEN OLD."logg#dato" ELSE localtimestamp(0) END;
    NEW."logg#sesjon" := pg_backend_pid();
  ELSE
    -- The lifting routine runs with its owner's rights, which no login can take on.
    IF OLD."logg#laast" = 'J' AND OLD."logg#bruker" IS DISTINCT FROM me
       AND current_user IS DISTINCT FROM (SELECT p.proowner::regrole::name FROM pg_catalog.pg_proc p
                                           WHERE p.oid = 'nax_felles.bibliografi_lift_lock(integer)'::regprocedure) THEN
      PERFORM nax_compat.nax_raise(-20602, format('Objektet er låst av %s og kan bare låses opp av denne brukeren', OLD."logg#bruker"));
    END IF;
    NEW."logg#bruker" := NULL;
    NEW."logg#dato" := NULL;
    NEW."logg#sesjon" := NULL;
  END IF;
  RETURN NEW;
END
$$;

-- Nobody but the holder deletes a locked row.
CREATE FUNCTION nax_row_lock_keep() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF OLD."logg#laast" = 'J' AND OLD."logg#bruker" IS DISTINCT FROM upper(session_user) THEN
    PERFORM nax_compat.nax_raise(-20601, format('Objektet er låst av %s', OLD."logg#bruker"));
  END IF;
  RETURN OLD;
END
$$;

-- The logins of other sessions whose open transactions are among these.
CREATE FUNCTION nax_transaction_logins(i_xacts xid[]) RETURNS varchar
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT string_agg(DISTINCT upper(a.usename), ', ')
    FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid
   WHERE l.locktype = 'transactionid' AND l.mode = 'ExclusiveLock' AND l.transactionid = ANY (i_xacts)
     AND l.pid <> pg_backend_pid()
$$;

-- The login whose open transaction holds a row, found from the row's xmax (one transaction,
-- or several sharing it); null when no other session holds it. It names the user who keeps
-- a NOWAIT lock out, where the lock columns do not yet show it.
CREATE FUNCTION nax_row_lock_holder(i_xmax xid) RETURNS varchar
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  holders varchar := nax_felles.nax_transaction_logins(ARRAY[i_xmax]);
BEGIN
  IF holders IS NULL AND i_xmax <> '0'::xid THEN
    -- Several transactions sharing the row leave a multixact in xmax; a plain transaction
    -- id that is no multixact raises, which means nobody else.
    BEGIN
      holders := nax_felles.nax_transaction_logins(ARRAY(SELECT m.xid FROM pg_get_multixact_members(i_xmax) m));
    EXCEPTION WHEN internal_error THEN
      holders := NULL;
    END;
  END IF;
  RETURN holders;
END
$$;

-- The login whose open transaction holds the card's row.
CREATE FUNCTION bibliografi_held_by(i_bibl_id integer) RETURNS varchar
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT nax_felles.nax_row_lock_holder(b.xmax) FROM nax_felles.bibliografi b WHERE b.bibl_id = i_bibl_id
$$;

-- Who has locked a card in an open transaction that is not committed yet. The row's lock
-- names its transaction only when the lock was taken outside a savepoint, and the client
-- works under savepoints: so the locking session also marks the card as held, as an editor
-- marks an object it holds (nax_hold_row), which lasts to the end of its transaction and is
-- seen by all. The mark counts only beside a row lock that refuses a share lock.
CREATE FUNCTION bibliografi_lock_mark() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NEW."logg#laast" = 'J' THEN
    PERFORM nax_felles.nax_hold_row(TG_RELID, NEW.bibl_id);
  END IF;
  RETURN NEW;
END
$$;

-- The login of another session whose open transaction has locked the card and not yet
-- committed it (or changes the card's row otherwise); null when there is none. Only such a
-- lock refuses a share lock, so a session that merely writes the card's fields, which
-- share-locks the row, is not named. The probe's share lock goes with its subtransaction.
CREATE FUNCTION bibliografi_locked_by(i_bibl_id integer) RETURNS varchar
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  holder varchar;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM nax_felles.bibliografi b WHERE b.bibl_id = i_bibl_id AND b.xmax <> '0'::xid) THEN
    RETURN NULL;
  END IF;
  BEGIN
    PERFORM 1 FROM nax_felles.bibliografi b WHERE b.bibl_id = i_bibl_id FOR SHARE NOWAIT;
    RAISE SQLSTATE 'NX001';
  EXCEPTION
    WHEN lock_not_available THEN
      NULL;
    WHEN SQLSTATE 'NX001' THEN
      RETURN NULL;
  END;
  SELECT nax_felles.nax_row_held_by('nax_felles.bibliografi'::regclass, b.bibl_id, b.xmax) INTO holder
    FROM nax_felles.bibliografi b WHERE b.bibl_id = i_bibl_id;
  RETURN coalesce(holder, 'en annen bruker');
END
$$;

CREATE TRIGGER bibliografi_row_lock BEFORE UPDATE ON bibliografi
  FOR EACH ROW EXECUTE FUNCTION nax_row_lock_stamp();
CREATE TRIGGER bibliografi_row_lock_keep BEFORE DELETE ON bibliografi
  FOR EACH ROW EXECUTE FUNCTION nax_row_lock_keep();
CREATE TRIGGER bibliografi_row_lock_mark AFTER UPDATE ON bibliografi
  FOR EACH ROW EXECUTE FUNCTION bibliografi_lock_mark();

-- A card's fields and subfields are written only by the card's holder while it is locked,
-- and by nobody while another session's open transaction holds the card's row (a lock not
-- yet committed, however the flag was written). The writer share-locks the card's row until
-- it commits, so that nobody locks the card under its edits.
CREATE FUNCTION bibliografi_check_lock(i_bibl_id integer) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  holder varchar;
BEGIN
  -- SKIP LOCKED rather than NOWAIT in an exception block: a share lock taken in a
  -- subtransaction would name a transaction that others cannot trace to this login.
  SELECT CASE WHEN b."logg#laast" = 'J' THEN b."logg#bruker" END INTO holder
    FROM nax_felles.bibliografi b WHERE b.bibl_id = i_bibl_id FOR SHARE SKIP LOCKED;
  IF NOT FOUND THEN
    -- Busy, or no such card (then the key refuses the write).
    IF EXISTS (SELECT 1 FROM nax_felles.bibliografi b WHERE b.bibl_id = i_bibl_id) THEN
      holder := coalesce(nax_felles.bibliografi_held_by(i_bibl_id), 'en annen bruker');
    END IF;
  ELSIF holder = upper(session_user) THEN
    holder := NULL;
  END IF;
  IF holder IS NOT NULL THEN
    PERFORM nax_compat.nax_raise(-20601, format('Objektet er låst av %s', holder));
  END IF;
END
$$;

CREATE FUNCTION bibliografi_part_lock() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF TG_OP <> 'INSERT' THEN
    PERFORM nax_felles.bibliografi_check_lock(OLD.bibl_id);
  END IF;
  IF TG_OP = 'INSERT' OR (TG_OP = 'UPDATE' AND NEW.bibl_id IS DISTINCT FROM OLD.bibl_id) THEN
    PERFORM nax_felles.bibliografi_check_lock(NEW.bibl_id);
  END IF;
  RETURN CASE TG_OP WHEN 'DELETE' THEN OLD ELSE NEW END;
END
$$;

CREATE TRIGGER bibl_litt_felt_row_lock BEFORE INSERT OR UPDATE OR DELETE ON bibl_litt_felt
  FOR EACH ROW EXECUTE FUNCTION bibliografi_part_lock();
CREATE TRIGGER bibl_litt_delfelt_row_lock BEFORE INSERT OR UPDATE OR DELETE ON bibl_litt_delfelt
  FOR EACH ROW EXECUTE FUNCTION bibliografi_part_lock();

-- An administrator lifts the lock of a card whose holder is gone: the stamped lock outlives
-- the holder's connection. A holder still at work on the card (a session holding its row)
-- keeps it, and so does a holder whose session that took the lock is still connected, who
-- would not be told: the administrator is sent to that user. Nothing is committed here.
CREATE PROCEDURE bibliografi_lift_lock(i_bibl_id integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  holder varchar;
BEGIN
  IF NOT pg_has_role(session_user, 'naxr_lokaladm', 'MEMBER') THEN
    PERFORM nax_compat.nax_raise(-20603, 'Bare en administrator kan oppheve en annen brukers lås');
  END IF;
  PERFORM 1 FROM nax_felles.bibliografi b WHERE b.bibl_id = i_bibl_id FOR UPDATE SKIP LOCKED;
  IF NOT FOUND AND EXISTS (SELECT 1 FROM nax_felles.bibliografi b WHERE b.bibl_id = i_bibl_id) THEN
    PERFORM nax_compat.nax_raise(-20604, format('%s arbeider med objektet nå, så låsen kan ikke oppheves',
                                                coalesce(nax_felles.bibliografi_held_by(i_bibl_id), 'En annen bruker')));
  END IF;
  SELECT b."logg#bruker" INTO holder
    FROM nax_felles.bibliografi b JOIN pg_catalog.pg_stat_activity a ON a.pid = b."logg#sesjon"
   WHERE b.bibl_id = i_bibl_id AND b."logg#laast" = 'J' AND upper(a.usename) = b."logg#bruker";
  IF FOUND THEN
    PERFORM nax_compat.nax_raise(-20605, format('%s er fortsatt pålogget, så låsen kan ikke oppheves. Be %s låse opp objektet.',
                                                holder, holder));
  END IF;
  UPDATE nax_felles.bibliografi SET "logg#laast" = 'N' WHERE bibl_id = i_bibl_id;
END
$$;
REVOKE EXECUTE ON PROCEDURE bibliografi_lift_lock(integer) FROM PUBLIC;
GRANT EXECUTE ON PROCEDURE bibliografi_lift_lock(integer) TO naxr_lokaladm;
REVOKE EXECUTE ON FUNCTION bibliografi_locked_by(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION bibliografi_locked_by(integer) TO naxr_samling_les;

RESET search_path;
