-- Alerts: what DBMS_ALERT.SIGNAL is to the client's Oracle code. Server packages signal
-- through nax_alert.signal, and the client's alert listeners LISTEN for the name in lower
-- case, because alert names are case-insensitive. NOTIFY delivers when the signalling
-- transaction commits, as Oracle delivers alerts, and not at all when it rolls back.
CREATE SCHEMA nax_alert;
GRANT USAGE ON SCHEMA nax_alert TO PUBLIC;

CREATE PROCEDURE nax_alert.signal(name text, message text)
LANGUAGE sql AS $$
  SELECT pg_notify(lower(name), message)
$$;
GRANT EXECUTE ON PROCEDURE nax_alert.signal(text, text) TO PUBLIC;
