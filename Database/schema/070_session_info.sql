-- Session information for the client's session monitor. Each client listens on two alerts:
-- the blocking alert names the sessions that wait for a lock another session holds, so
-- that each client can ask its own user whether to go on waiting, and the broadcast alert
-- carries an administrator's message to everyone who has the program open.
--
-- Any login can notify on any channel, so neither alert is taken on trust: a broadcast
-- alert carries only the id of a message row that only the administrators' procedure
-- writes, and a client asks about a blocking alert only for its own sessions that it knows
-- have waited long.
CREATE SCHEMA nax_session_info;
GRANT USAGE ON SCHEMA nax_session_info TO PUBLIC;

CREATE FUNCTION nax_session_info.get_blocking_signal_name() RETURNS text
LANGUAGE sql IMMUTABLE AS $$SELECT 'nax_blocking_sessions'::text$$;

CREATE FUNCTION nax_session_info.get_broadcast_msg_signal_name() RETURNS text
LANGUAGE sql IMMUTABLE AS $$SELECT 'nax_broadcast_message'::text$$;

-- The users, in upper case as Oracle names them, whose sessions hold the lock that the
-- given session (a server process id, as sys_context('userenv', 'sessionid') gives it)
-- waits for; null when it waits for none. The client asks again just before it shows
-- the question, so an alert that came after the wait ended asks nothing.
CREATE FUNCTION nax_session_info.username_of_blocking_session(i_sid integer) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT string_agg(DISTINCT upper(a.usename::text), ', ')
    FROM pg_stat_activity a
   WHERE a.pid = ANY (pg_blocking_pids(i_sid))
$$;

-- Signals the blocking alert with the sessions of this database that wait for another
-- session's lock, as #pid#pid#, and returns that text; signals nothing and returns null
-- when none waits, since an empty message would stand for every session. The client calls
-- it outside a transaction, so the alert goes at once. The wait events of other users'
-- sessions are hidden from a login, so every session of the database is asked for its
-- blockers. Finding the blocked sessions takes
-- the lock manager's locks for a moment: the client calls this only while one of its
-- statements has waited long, and at most every two seconds.
CREATE FUNCTION nax_session_info.publish_blocked_sessions() RETURNS text
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  blocked text;
BEGIN
  SELECT '#' || string_agg(a.pid::text, '#' ORDER BY a.pid) || '#'
    INTO blocked
    FROM pg_stat_activity a
   WHERE a.datname = current_database()
     AND cardinality(pg_blocking_pids(a.pid)) > 0;
  IF blocked IS NOT NULL THEN
    CALL nax_alert.signal(nax_session_info.get_blocking_signal_name(), blocked);
  END IF;
  RETURN blocked;
END
$$;
-- It reads every session of the database and signals in the package's name, so only the
-- client's roles call it: it is granted to the reading role, which all of them have.
REVOKE EXECUTE ON FUNCTION nax_session_info.publish_blocked_sessions() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION nax_session_info.publish_blocked_sessions() TO naxr_samling_les;

-- The operators' messages, with who sent them and when. No login reads or writes the table
-- itself: the procedure below writes it and the function below reads it.
CREATE TABLE nax_session_info.broadcast_messages (
  message_id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  sender name NOT NULL DEFAULT session_user,
  sent timestamptz NOT NULL DEFAULT clock_timestamp(),
  message text NOT NULL
);
REVOKE ALL ON nax_session_info.broadcast_messages FROM PUBLIC;

-- An operator's message to every client that has the program open. Only administrators
-- may send one (the grant below); the alert carries the message's id, so that a client
-- shows only what this procedure stored.
CREATE PROCEDURE nax_session_info.send_broadcast_message(i_message text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  id bigint;
BEGIN
  IF btrim(coalesce(i_message, '')) <> '' THEN
    INSERT INTO nax_session_info.broadcast_messages (message) VALUES (i_message) RETURNING message_id INTO id;
    CALL nax_alert.signal(nax_session_info.get_broadcast_msg_signal_name(), id::text);
  END IF;
END
$$;
REVOKE EXECUTE ON PROCEDURE nax_session_info.send_broadcast_message(text) FROM PUBLIC;
GRANT EXECUTE ON PROCEDURE nax_session_info.send_broadcast_message(text) TO naxr_lokaladm, developer;

-- The text of a stored message; null for an id that names none.
CREATE FUNCTION nax_session_info.broadcast_message(i_message_id bigint) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT message FROM nax_session_info.broadcast_messages WHERE message_id = i_message_id
$$;

-- The id of the last message sent, 0 before the first: a client shows only messages that
-- came after it started listening, so an alert that names an old message shows nothing.
CREATE FUNCTION nax_session_info.last_broadcast_message_id() RETURNS bigint
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT coalesce(max(message_id), 0) FROM nax_session_info.broadcast_messages
$$;
