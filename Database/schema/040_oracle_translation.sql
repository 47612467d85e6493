-- Server side of the translation of the client's Oracle SQL (Platform/Oracle/Translation).

-- ALTER SESSION SET CURRENT_SCHEMA: unqualified names resolve in the given schema first.
-- The database's own search path follows it, so that the application schemas, which
-- stand in for Oracle's public synonyms, and the compatibility schemas stay reachable.
GRANT SELECT ON nax_setup.search_path_schema TO PUBLIC;

CREATE FUNCTION nax_compat.set_current_schema(schema_name text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  rest text;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = schema_name) THEN
    -- Oracle's ORA-01435 "user does not exist"
    RAISE EXCEPTION 'schema "%" does not exist', schema_name USING ERRCODE = '3F000';
  END IF;
  SELECT string_agg(quote_ident(s.schema_name), ', ' ORDER BY s.position) INTO rest
    FROM nax_setup.search_path_schema s
    WHERE s.schema_name <> set_current_schema.schema_name;
  PERFORM set_config('search_path', concat_ws(', ', quote_ident(schema_name), rest), false);
END
$$;

-- Oracle's TO_CHAR of a string returns the string; orafce covers numbers and dates only.
CREATE FUNCTION nax_compat.to_char(value text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT value $$;
