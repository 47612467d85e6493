-- The lock an editor takes on a row of a table with the columns logg#laast, logg#bruker and
-- logg#dato. The client writes only the flag; who holds the lock and since when are the
-- server's to fill, so nobody can lock in another's name, and only the holder can unlock.
-- The row lock of the client's SELECT ... FOR UPDATE NOWAIT keeps a second session out
-- while the first has not committed.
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
  ELSE
    IF OLD."logg#laast" = 'J' AND OLD."logg#bruker" IS DISTINCT FROM me THEN
      PERFORM nax_compat.nax_raise(-20602, format('Objektet er låst av %s og kan bare låses opp av denne brukeren', OLD."logg#bruker"));
    END IF;
    NEW."logg#bruker" := NULL;
    NEW."logg#dato" := NULL;
  END IF;
  RETURN NEW;
END
$$;

CREATE TRIGGER bibliografi_row_lock BEFORE UPDATE ON bibliografi
  FOR EACH ROW EXECUTE FUNCTION nax_row_lock_stamp();

RESET search_path;
