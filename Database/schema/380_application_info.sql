-- Descriptive texts of tables: help in HTML for the users of a table, per application and
-- client platform, which the search window shows on its "Info" page (package
-- NAX_METADATA.NAX_APPLICATION_INFO of the client; a package is a schema of its own, so its
-- owner drops out of the name). The client asks has_info first and fetches the text only
-- when the user opens the page, since a text may be long.
CREATE TABLE nax_metadata.skjema__tabell_info (
  tabell_id integer NOT NULL REFERENCES nax_metadata.skjema__tabell ON DELETE CASCADE,
  applikasjon_id integer NOT NULL REFERENCES nax_metadata.skjema__applikasjon ON DELETE CASCADE,
  plattform_id integer NOT NULL,
  tekst text NOT NULL,
  PRIMARY KEY (tabell_id, applikasjon_id, plattform_id)
);

-- Every user of the client reads the texts; those who administer the metadata write them.
GRANT SELECT ON nax_metadata.skjema__tabell_info TO naxr_samling_les;
GRANT INSERT, UPDATE, DELETE ON nax_metadata.skjema__tabell_info TO developer, naxr_lokaladm;

CREATE SCHEMA nax_application_info;
GRANT USAGE ON SCHEMA nax_application_info TO PUBLIC;

-- The client passes every id as an Oracle number. The routines run with the caller's
-- rights, so a user who may not read the texts gets the server's refusal, not an empty
-- answer.

-- 1 when the table has a text for the application and platform, else 0.
CREATE FUNCTION nax_application_info.has_info(i_object_type numeric, i_application_id numeric, i_platform_id numeric)
RETURNS integer
LANGUAGE sql STABLE
SET search_path = pg_catalog, pg_temp AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM nax_metadata.skjema__tabell_info
                            WHERE tabell_id = i_object_type AND applikasjon_id = i_application_id
                              AND plattform_id = i_platform_id) THEN 1 ELSE 0 END
$$;

-- The table's text for the application and platform; NULL when it has none.
CREATE FUNCTION nax_application_info.get_info(i_object_type numeric, i_application_id numeric, i_platform_id numeric)
RETURNS text
LANGUAGE sql STABLE
SET search_path = pg_catalog, pg_temp AS $$
  SELECT tekst FROM nax_metadata.skjema__tabell_info
   WHERE tabell_id = i_object_type AND applikasjon_id = i_application_id AND plattform_id = i_platform_id
$$;
