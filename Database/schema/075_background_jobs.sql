-- Background jobs: a long job runs on a session of its own and reports its progress through a
-- database pipe (orafce's DBMS_PIPE, which is not transactional, so what the job sends
-- arrives while it still runs). The client asks for a pipe name on the job's session before
-- it starts the job, and listens to that pipe; the job's reports go to the same pipe.
--
-- A message holds pairs of a kind and a value, handled in order: 0 a status text, 1 a
-- percentage (it may have decimals), 2 a line for the job's log.

-- The pipes. DBMS_PIPE keeps them in one table for the whole cluster, with room for 30. A
-- call that needs a new pipe while the table is full never returns: it holds the table's
-- lock for good, so that every later pipe call of the cluster waits too, and neither a
-- cancel nor the end of the session frees it. A send to or a receive from a pipe that does
-- not exist makes one. So no login calls DBMS_PIPE's routines that reach the table; the
-- client's roles reach pipes through the routines below, which make a pipe only while the
-- table has room to spare and touch only pipes that exist and belong to the caller's login.
-- Packing and unpacking fill and read a buffer of the session's own, and stay open to them.
REVOKE EXECUTE ON ALL FUNCTIONS IN SCHEMA dbms_pipe FROM PUBLIC;
REVOKE SELECT ON dbms_pipe.db_pipes FROM PUBLIC;
GRANT EXECUTE ON FUNCTION dbms_pipe.pack_message(bigint), dbms_pipe.pack_message(bytea), dbms_pipe.pack_message(date),
  dbms_pipe.pack_message(integer), dbms_pipe.pack_message(numeric), dbms_pipe.pack_message(record),
  dbms_pipe.pack_message(text), dbms_pipe.pack_message(timestamp with time zone), dbms_pipe.next_item_type(),
  dbms_pipe.unpack_message_bytea(), dbms_pipe.unpack_message_date(), dbms_pipe.unpack_message_number(),
  dbms_pipe.unpack_message_record(), dbms_pipe.unpack_message_text(), dbms_pipe.unpack_message_timestamp(),
  dbms_pipe.reset_buffer()
  TO naxr_samling_les;

-- A pipe made here is named <prefix>$<process id of the session that made it>$<database
-- oid>$<login oid>$<random>: the name tells whose it is and when its session has ended (a
-- table of owners would be transactional, the pipes are not). Part 1, 2 or 3 of such a name;
-- null for any other name.
CREATE FUNCTION nax_compat.pipe_part(i_pipe text, i_part integer) RETURNS bigint
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT split_part(i_pipe, '$', i_part + 1)::bigint
  WHERE i_pipe ~ '^[A-Za-z][A-Za-z0-9_]*\$[0-9]{1,10}\$[0-9]{1,10}\$[0-9]{1,10}\$[0-9a-f]{32}$'
$$;

-- The lock of one pipe, in this database: a receive or send holds it shared, a removal
-- alone. The calls below hold them as session locks for the call only, whatever
-- transaction the caller has open.
CREATE FUNCTION nax_compat.pipe_lock(i_pipe text) RETURNS bigint
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT ('x' || left(md5('nax_compat.pipe:' || i_pipe), 16))::bit(64)::bigint
$$;

-- A pipe that the session's login made in this database, and that is there.
CREATE FUNCTION nax_compat.is_own_pipe(i_pipe text) RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT coalesce(nax_compat.pipe_part(i_pipe, 2) = (SELECT oid FROM pg_catalog.pg_database
                                                     WHERE datname = current_database())
                  AND nax_compat.pipe_part(i_pipe, 3) = (SELECT oid FROM pg_catalog.pg_roles
                                                         WHERE rolname = session_user)
                  AND EXISTS (SELECT 1 FROM dbms_pipe.db_pipes WHERE name = i_pipe), false)
$$;

-- Removes the pipes made in this database whose session has ended (a client that went
-- away without removing its pipe). One that a call still uses waits for the next time.
CREATE FUNCTION nax_compat.remove_ended_pipes() RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  p record;
BEGIN
  FOR p IN
    SELECT name FROM dbms_pipe.db_pipes
    WHERE nax_compat.pipe_part(name, 2) = (SELECT oid FROM pg_catalog.pg_database WHERE datname = current_database())
      AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_stat_activity WHERE pid = nax_compat.pipe_part(name, 1))
  LOOP
    -- Held to the end of the transaction: nothing uses the name of a removed pipe again.
    IF pg_try_advisory_xact_lock(nax_compat.pipe_lock(p.name)) THEN
      PERFORM dbms_pipe.remove_pipe(p.name);
    END IF;
  END LOOP;
END
$$;

-- Pipes are made one at a time, under the lock of this table's one row. No login reaches the
-- table, so none can hold the lock and keep every job from starting (as any login could with
-- an advisory lock, whose key is no secret).
CREATE TABLE nax_compat.pipe_maker (one boolean PRIMARY KEY DEFAULT true CHECK (one));
INSERT INTO nax_compat.pipe_maker DEFAULT VALUES;
REVOKE ALL ON nax_compat.pipe_maker FROM PUBLIC;

-- Makes a pipe that only the session's login reaches, and returns its name. A login holds
-- at most 5 pipes at once. Of the table's 30 places, a login of the editing or administering
-- roles is refused once 27 are taken, which leaves room for pipes made elsewhere in the
-- cluster; any other login once 20 are, which leaves room for the staff's jobs.
CREATE FUNCTION nax_compat.create_pipe(i_prefix text) RETURNS text
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp SET lock_timeout = '5s' AS $$
DECLARE
  login oid := (SELECT oid FROM pg_catalog.pg_roles WHERE rolname = session_user);
  db oid := (SELECT oid FROM pg_catalog.pg_database WHERE datname = current_database());
  room integer := CASE WHEN pg_has_role(session_user, 'naxr_etnografisk_rediger', 'MEMBER')
                        OR pg_has_role(session_user, 'naxr_lokaladm', 'MEMBER')
                        OR pg_has_role(session_user, 'developer', 'MEMBER') THEN 27 ELSE 20 END;
  pipe text := format('%s$%s$%s$%s$%s', i_prefix, pg_backend_pid(), db, login,
                      replace(gen_random_uuid()::text, '-', ''));
BEGIN
  IF nax_compat.pipe_part(pipe, 1) IS NULL THEN
    RAISE EXCEPTION 'not a pipe name prefix: "%"', i_prefix USING ERRCODE = '22023';
  END IF;
  PERFORM nax_compat.remove_ended_pipes();
  -- The row is locked in a block that always ends by rolling back, which gives the lock
  -- back at once rather than at the end of the caller's transaction; the pipe stays, as
  -- DBMS_PIPE is not transactional.
  BEGIN
    PERFORM FROM nax_compat.pipe_maker FOR UPDATE;
    IF (SELECT count(*) FROM dbms_pipe.db_pipes
        WHERE nax_compat.pipe_part(name, 2) = db AND nax_compat.pipe_part(name, 3) = login) >= 5 THEN
      PERFORM nax_compat.nax_raise(-20351,
        'Du har allerede fem bakgrunnsjobber åpne. Lukk vinduet til en jobb som er ferdig, og prøv igjen.');
    END IF;
    IF (SELECT count(*) FROM dbms_pipe.db_pipes) >= room THEN
      PERFORM nax_compat.nax_raise(-20352,
        'Databasetjeneren har ikke plass til flere bakgrunnsjobber nå. Prøv igjen når andre jobber er ferdige.');
    END IF;
    PERFORM dbms_pipe.create_pipe(pipe, NULL, true);
    RAISE SQLSTATE 'NXPIP';
  EXCEPTION WHEN SQLSTATE 'NXPIP' THEN
    NULL;
  END;
  RETURN pipe;
END
$$;

-- One call of DBMS_PIPE on a pipe of the session's login, with the pipe's lock held, so that
-- the pipe cannot go between the check and the call (which would make it again): 'send'
-- the packed message without waiting, 'receive' waiting at most i_timeout seconds, 'wake'
-- every receive that waits with an empty message, 'remove' the pipe (none there, nothing
-- to do). Returns what the send or receive returns.
CREATE FUNCTION nax_compat.pipe_call(i_pipe text, i_call text, i_timeout integer) RETURNS integer
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp SET lock_timeout = '5s' AS $$
DECLARE
  alone boolean := i_call = 'remove';
  result integer;
BEGIN
  IF alone THEN
    PERFORM pg_advisory_lock(nax_compat.pipe_lock(i_pipe));
  ELSE
    PERFORM pg_advisory_lock_shared(nax_compat.pipe_lock(i_pipe));
  END IF;
  BEGIN
    IF NOT nax_compat.is_own_pipe(i_pipe) THEN
      IF i_call NOT IN ('wake', 'remove') OR nax_compat.pipe_part(i_pipe, 3) IS DISTINCT FROM
           (SELECT oid FROM pg_catalog.pg_roles WHERE rolname = session_user) THEN
        PERFORM nax_compat.nax_raise(-20353, format('Databaserøret "%s" finnes ikke, eller det er ikke ditt', i_pipe));
      END IF;
    ELSIF i_call = 'send' THEN
      result := dbms_pipe.send_message(i_pipe, 0);
    ELSIF i_call = 'receive' THEN
      result := dbms_pipe.receive_message(i_pipe, greatest(i_timeout, 0));
    ELSIF i_call = 'wake' THEN
      PERFORM dbms_pipe.reset_buffer();
      result := dbms_pipe.send_message(i_pipe, 0);
    ELSE
      PERFORM dbms_pipe.remove_pipe(i_pipe);
    END IF;
  EXCEPTION WHEN OTHERS OR query_canceled THEN
    IF alone THEN
      PERFORM pg_advisory_unlock(nax_compat.pipe_lock(i_pipe));
    ELSE
      PERFORM pg_advisory_unlock_shared(nax_compat.pipe_lock(i_pipe));
    END IF;
    RAISE;
  END;
  IF alone THEN
    PERFORM pg_advisory_unlock(nax_compat.pipe_lock(i_pipe));
  ELSE
    PERFORM pg_advisory_unlock_shared(nax_compat.pipe_lock(i_pipe));
  END IF;
  RETURN result;
END
$$;

-- Sends the message packed in this session to a pipe of the session's login without
-- waiting: 0 when sent, 1 when the pipe is full.
CREATE FUNCTION nax_compat.send_pipe_message(i_pipe text) RETURNS integer
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT nax_compat.pipe_call(i_pipe, 'send', 0)
$$;

-- Receives the next message of a pipe of the session's login into this session's buffer,
-- waiting at most i_timeout seconds: 0 when one came, 1 when none did.
CREATE FUNCTION nax_compat.receive_pipe_message(i_pipe text, i_timeout integer) RETURNS integer
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT nax_compat.pipe_call(i_pipe, 'receive', i_timeout)
$$;

-- Removes a pipe of the session's login, with what it holds; a removed pipe is no error. A
-- receive that waits on it (a stopped listener's goes on for a while on the server) gets
-- an empty message first and ends, so that the removal need not wait for it; the message
-- this session had packed is dropped.
CREATE PROCEDURE nax_compat.remove_pipe(i_pipe text)
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT nax_compat.pipe_call(i_pipe, 'wake', 0);
  SELECT nax_compat.pipe_call(i_pipe, 'remove', 0);
$$;

REVOKE EXECUTE ON FUNCTION nax_compat.pipe_part(text, integer), nax_compat.pipe_lock(text),
  nax_compat.is_own_pipe(text), nax_compat.remove_ended_pipes(), nax_compat.create_pipe(text),
  nax_compat.pipe_call(text, text, integer), nax_compat.send_pipe_message(text),
  nax_compat.receive_pipe_message(text, integer)
  FROM PUBLIC;
REVOKE EXECUTE ON PROCEDURE nax_compat.remove_pipe(text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION nax_compat.create_pipe(text), nax_compat.send_pipe_message(text),
  nax_compat.receive_pipe_message(text, integer)
  TO naxr_samling_les;
GRANT EXECUTE ON PROCEDURE nax_compat.remove_pipe(text) TO naxr_samling_les;

CREATE SCHEMA nax_background;
GRANT USAGE ON SCHEMA nax_background TO naxr_samling_les;

-- A pipe of its own for every call; it becomes the pipe that this session's reports go
-- to. A job's progress shows what it works on (a file path, say) and steers its window, so
-- the pipe is private to the login that asked for it: no other login reads, sends to or
-- removes it. It goes when the job's window closes, or else once the job's session has
-- ended.
CREATE FUNCTION nax_background.get_pipename() RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
  pipe text := nax_compat.create_pipe('NAX_BACKGROUND');
BEGIN
  PERFORM set_config('nax.background_pipename', pipe, false);
  RETURN pipe;
END
$$;

-- Sends one message with the pairs of the values given, in the order percentage, status,
-- log line. Without a pipe name (get_pipename not called in this session) the job runs
-- without progress. The send does not wait: progress must never hold a job up.
CREATE PROCEDURE nax_background.report(i_percent numeric, i_status text, i_log_line text)
LANGUAGE plpgsql AS $$
DECLARE
  pipe text := coalesce(current_setting('nax.background_pipename', true), '');
BEGIN
  IF pipe = '' OR (i_percent IS NULL AND i_status IS NULL AND i_log_line IS NULL) THEN
    RETURN;
  END IF;
  IF i_percent IS NOT NULL THEN
    PERFORM dbms_pipe.pack_message(1), dbms_pipe.pack_message(i_percent);
  END IF;
  IF i_status IS NOT NULL THEN
    PERFORM dbms_pipe.pack_message(0), dbms_pipe.pack_message(i_status);
  END IF;
  IF i_log_line IS NOT NULL THEN
    PERFORM dbms_pipe.pack_message(2), dbms_pipe.pack_message(i_log_line);
  END IF;
  PERFORM nax_compat.send_pipe_message(pipe);
END
$$;

CREATE PROCEDURE nax_background.report_status(i_status text)
LANGUAGE sql AS $$
  CALL nax_background.report(NULL, i_status, NULL)
$$;

CREATE PROCEDURE nax_background.report_percent(i_percent numeric)
LANGUAGE sql AS $$
  CALL nax_background.report(i_percent, NULL, NULL)
$$;

CREATE PROCEDURE nax_background.report_log(i_log_line text)
LANGUAGE sql AS $$
  CALL nax_background.report(NULL, NULL, i_log_line)
$$;

-- The demonstration job: i_steps steps of i_step_seconds each; after each step it reports
-- the percentage done, the step as status and a log line, in one message. With
-- i_fail_at_step it fails with an application error when it reaches that step. A cancel
-- stops it during a step, as it stops any statement.
CREATE PROCEDURE nax_background.demo_job(i_steps integer DEFAULT 5, i_step_seconds numeric DEFAULT 1,
                                         i_fail_at_step integer DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  IF i_steps IS NULL OR i_steps < 1 THEN
    PERFORM nax_compat.nax_raise(-20301, 'Demojobben trenger minst ett steg');
  END IF;
  CALL nax_background.report_status('Demojobben starter');
  FOR n IN 1 .. i_steps LOOP
    IF n = i_fail_at_step THEN
      PERFORM nax_compat.nax_raise(-20302, format('Demojobben feilet i steg %s av %s', n, i_steps));
    END IF;
    PERFORM pg_sleep(greatest(i_step_seconds, 0));
    CALL nax_background.report(round(100.0 * n / i_steps, 1), format('Steg %s av %s', n, i_steps),
                               format('Steg %s er ferdig', n));
  END LOOP;
  CALL nax_background.report_status('Demojobben er ferdig');
END
$$;

REVOKE EXECUTE ON ALL ROUTINES IN SCHEMA nax_background FROM PUBLIC;
GRANT EXECUTE ON ALL ROUTINES IN SCHEMA nax_background TO naxr_samling_les;
