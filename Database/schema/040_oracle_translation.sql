-- Server side of the translation of the client's Oracle SQL (Platform/Oracle/Translation).

-- ALTER SESSION SET CURRENT_SCHEMA: unqualified names resolve in the given schema, and the
-- compatibility schemas (those from position 900 on) stay on the path behind it.
GRANT SELECT ON nax_setup.search_path_schema TO PUBLIC;

CREATE FUNCTION nax_compat.set_current_schema(schema_name text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  compatibility text;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = schema_name) THEN
    -- Oracle's ORA-01435 "user does not exist"
    RAISE EXCEPTION 'schema "%" does not exist', schema_name USING ERRCODE = '3F000';
  END IF;
  SELECT string_agg(quote_ident(s.schema_name), ', ' ORDER BY s.position) INTO compatibility
    FROM nax_setup.search_path_schema s
    WHERE s.position >= 900;
  PERFORM set_config('search_path', concat_ws(', ', quote_ident(schema_name), compatibility), false);
END
$$;

-- Oracle's TO_CHAR of a string returns the string; orafce covers numbers and dates only.
CREATE FUNCTION nax_compat.to_char(value text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT value $$;
