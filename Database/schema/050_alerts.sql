-- Alerts: what DBMS_ALERT.SIGNAL is to the client's Oracle code. Server packages signal
-- through nax_alert.signal, and the client's alert listeners LISTEN for the name in lower
-- case, because alert names are case-insensitive. NOTIFY delivers when the signalling
-- transaction commits, as Oracle delivers alerts, and not at all when it rolls back.
CREATE SCHEMA nax_alert;
GRANT USAGE ON SCHEMA nax_alert TO PUBLIC;

-- Only the owners of the packages that signal may call it: a client acts on what an alert
-- says, so a login must not be able to speak for a package. NOTIFY itself stays open to
-- every login, which is why the client also checks what it hears.
CREATE PROCEDURE nax_alert.signal(name text, message text)
LANGUAGE sql AS $$
  SELECT pg_notify(lower(name), message)
$$;
REVOKE EXECUTE ON PROCEDURE nax_alert.signal(text, text) FROM PUBLIC;
GRANT EXECUTE ON PROCEDURE nax_alert.signal(text, text) TO CURRENT_USER;

-- orafce's own DBMS_ALERT.SIGNAL runs with its owner's rights and inserts into a table that
-- it looks up by name in the caller's session, where a login may have made its own table of
-- that name, with triggers that would then run as the owner. The client signals through
-- nax_alert.signal, so no login calls it.
REVOKE EXECUTE ON FUNCTION dbms_alert.signal(text, text) FROM PUBLIC;
