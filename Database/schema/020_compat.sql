-- Oracle facilities that the client's SQL uses and orafce does not provide.
CREATE SCHEMA nax_compat;
GRANT USAGE ON SCHEMA nax_compat TO PUBLIC;

-- sys_context('userenv', name) for the names the client asks for. Oracle reports
-- identifiers in upper case; the session id is the server process id.
CREATE FUNCTION nax_compat.sys_context(namespace text, parameter text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE upper(parameter)
           WHEN 'CURRENT_SCHEMA' THEN upper(current_schema())
           WHEN 'SESSION_USER' THEN upper(session_user)
           WHEN 'CURRENT_USER' THEN upper(current_user)
           WHEN 'SESSIONID' THEN pg_backend_pid()::text
           WHEN 'DB_NAME' THEN current_database()
           WHEN 'MODULE' THEN current_setting('application_name')
         END
  WHERE upper(namespace) = 'USERENV'
$$;

-- Raises an application error that the client reports as the Oracle code (20000 to
-- 20999, either sign, as raise_application_error takes it). The code travels in the
-- SQLSTATE: class NX, then the code's last three digits.
CREATE FUNCTION nax_compat.nax_raise(code integer, message text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  c integer := abs(code);
BEGIN
  IF c < 20000 OR c > 20999 THEN
    RAISE EXCEPTION 'nax_raise: error code % is outside 20000 to 20999', code;
  END IF;
  RAISE EXCEPTION USING ERRCODE = 'NX' || lpad((c - 20000)::text, 3, '0'), MESSAGE = message;
END
$$;
