-- The per-user register: settings that follow a user from workstation to workstation (the
-- main window's state, the navigator's directories and the groups it has seen). One value
-- per key for each database user. The user is always the session's login, never an
-- argument, and the table is reachable only through the package, so nobody reads or writes
-- another user's keys. Values are kept as text; the integer and Boolean routines convert.
-- A key written with an empty text exists and reads as null, which the client takes as the
-- empty text; so does a key that does not exist, which callers ask egenskapexist about
-- first. Nothing here commits: the caller's session does.
CREATE SCHEMA pk_register;
GRANT USAGE ON SCHEMA pk_register TO PUBLIC;

CREATE TABLE pk_register.egenskap (
  bruker text NOT NULL,
  nokkel text NOT NULL,
  verdi text,
  PRIMARY KEY (bruker, nokkel)
);
REVOKE ALL ON pk_register.egenskap FROM PUBLIC;

CREATE FUNCTION pk_register.egenskapexist(i_key text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT EXISTS (SELECT 1 FROM pk_register.egenskap WHERE bruker = session_user AND nokkel = i_key)
$$;

CREATE FUNCTION pk_register.readasstring(i_key text) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT verdi FROM pk_register.egenskap WHERE bruker = session_user AND nokkel = i_key
$$;

CREATE FUNCTION pk_register.readasinteger(i_key text) RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT verdi::integer FROM pk_register.egenskap WHERE bruker = session_user AND nokkel = i_key
$$;

CREATE FUNCTION pk_register.readasboolean(i_key text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT verdi::boolean FROM pk_register.egenskap WHERE bruker = session_user AND nokkel = i_key
$$;

CREATE PROCEDURE pk_register.writeasstring(i_key text, i_value text)
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  INSERT INTO pk_register.egenskap (bruker, nokkel, verdi) VALUES (session_user, i_key, i_value)
  ON CONFLICT (bruker, nokkel) DO UPDATE SET verdi = excluded.verdi
$$;

CREATE PROCEDURE pk_register.writeasinteger(i_key text, i_value integer)
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  CALL pk_register.writeasstring(i_key, i_value::text)
$$;

CREATE PROCEDURE pk_register.writeasboolean(i_key text, i_value boolean)
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  CALL pk_register.writeasstring(i_key, i_value::text)
$$;

CREATE PROCEDURE pk_register.deletefromregister(i_key text)
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  DELETE FROM pk_register.egenskap WHERE bruker = session_user AND nokkel = i_key
$$;
