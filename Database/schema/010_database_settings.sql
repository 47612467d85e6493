-- Settings of the database itself (search path, date style). PostgreSQL keeps them per
-- database and does not copy them with a template, so they are stored here as data and
-- applied by a function that every copy of the database calls once.
CREATE SCHEMA nax_setup;

CREATE TABLE nax_setup.search_path_schema (
  position integer PRIMARY KEY,
  schema_name text NOT NULL UNIQUE
);

-- The application schemas come first, so that unqualified names find their tables and
-- current_schema() names one of them; the compatibility schemas follow, with orafce's
-- Oracle overloads (substr, to_char, nvl, decode) before pg_catalog.
INSERT INTO nax_setup.search_path_schema VALUES
  (900, 'nax_compat'), (910, 'oracle'), (920, 'pg_catalog'), (990, 'public');

CREATE TABLE nax_setup.database_setting (
  name text PRIMARY KEY,
  value text NOT NULL
);
INSERT INTO nax_setup.database_setting VALUES ('datestyle', 'ISO, DMY');

CREATE FUNCTION nax_setup.search_path() RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(quote_ident(schema_name), ', ' ORDER BY position)
  FROM nax_setup.search_path_schema
$$;

CREATE FUNCTION nax_setup.apply_database_settings() RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  s record;
BEGIN
  EXECUTE format('ALTER DATABASE %I SET search_path = %s', current_database(), nax_setup.search_path());
  FOR s IN SELECT name, value FROM nax_setup.database_setting LOOP
    EXECUTE format('ALTER DATABASE %I SET %I = %L', current_database(), s.name, s.value);
  END LOOP;
END
$$;

GRANT USAGE ON SCHEMA nax_setup TO PUBLIC;
