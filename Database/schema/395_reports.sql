-- Reports: the catalogue the client builds its "Rapporter" menus from, the objects a
-- report's block fills, and the transformation of a report's XML into HTML. A report's
-- IMPLEMENTASJON is a block in the client's Oracle dialect that calls a report procedure
-- with the list of object ids and the writer; the client replaces its placeholders and
-- runs it through the same translation as all its SQL.
SET search_path = nax_metadata;

CREATE TABLE rapport__rapport (
  rapportnavn varchar(100) PRIMARY KEY,
  tittel varchar(200) NOT NULL,
  implementasjon text NOT NULL
);

-- The tables a report belongs to.
CREATE TABLE rapport__rapport_objekttype (
  rapportnavn varchar(100) NOT NULL REFERENCES rapport__rapport ON DELETE CASCADE,
  tabell_id integer NOT NULL REFERENCES skjema__tabell ON DELETE CASCADE,
  PRIMARY KEY (rapportnavn, tabell_id)
);

CREATE TABLE rapport__format (
  formatnavn varchar(50) PRIMARY KEY,
  sorteringsnr integer NOT NULL DEFAULT 0
);

-- A stylesheet in the catalogue; its text is found by its URL.
CREATE TABLE rapport__stylesheet (
  navn varchar(100) PRIMARY KEY,
  display_navn varchar(200),
  url varchar(400) NOT NULL,
  landskap varchar(1) CHECK (landskap IN ('0', '1'))
);

-- The formats of a report. The stylesheet is named, not referenced: "Identitet" has no
-- row, and a name without a row must reach the client's own message.
CREATE TABLE rapport__rapport_med_format (
  rapportnavn varchar(100) NOT NULL REFERENCES rapport__rapport ON DELETE CASCADE,
  formatnavn varchar(50) NOT NULL REFERENCES rapport__format,
  stylesheetnavn varchar(100),
  PRIMARY KEY (rapportnavn, formatnavn)
);

-- The stylesheet texts by URL. The server never fetches a stylesheet: what is not here
-- does not exist.
CREATE TABLE rapport__stylesheet_dokument (
  url varchar(400) PRIMARY KEY,
  tekst text NOT NULL
);

GRANT SELECT ON rapport__rapport, rapport__rapport_objekttype, rapport__format, rapport__stylesheet,
  rapport__rapport_med_format, rapport__stylesheet_dokument TO naxr_samling_les, naxr_etnografisk_rediger;
GRANT INSERT, UPDATE, DELETE ON rapport__rapport, rapport__rapport_objekttype, rapport__format,
  rapport__stylesheet, rapport__rapport_med_format, rapport__stylesheet_dokument TO developer, naxr_lokaladm;

-- What a report writes its XML (or, without a stylesheet, its HTML) into.
CREATE TYPE nax_writer_t AS (resultatbuffer text);
-- The ids of the objects a report is run for, as text, in the order the user sees them.
CREATE DOMAIN objekt_id_liste_t AS text[];
GRANT USAGE ON TYPE nax_writer_t, objekt_id_liste_t TO PUBLIC;

CREATE SCHEMA nax_rapport;
GRANT USAGE ON SCHEMA nax_rapport TO PUBLIC;

-- The XML transformed with the stylesheet stored under the URL. libxslt runs here with
-- file and network access forbidden, so a stylesheet or document cannot read anything
-- but what it is given. Malformed XML or XSL raises the server's own message.
CREATE PROCEDURE nax_rapport.apply_stylesheet1(i_xml text, i_stylesheeturl text, INOUT o_result text)
LANGUAGE plpgsql
SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_stylesheet text;
BEGIN
  SELECT tekst INTO v_stylesheet FROM nax_metadata.rapport__stylesheet_dokument WHERE url = i_stylesheeturl;
  IF v_stylesheet IS NULL THEN
    PERFORM nax_compat.nax_raise(-20044, 'Fant ikke stylesheet med URL ' || coalesce(i_stylesheeturl, '(tom)'));
  END IF;
  o_result := xslt_process(coalesce(i_xml, ''), v_stylesheet);
END
$$;

-- The id list's ids that can be object ids, as numbers, with their place in the list: an
-- id that is not a number matches no object and changes nothing.
CREATE FUNCTION nax_rapport.objekt_ider(i_liste objekt_id_liste_t)
RETURNS TABLE (id bigint, nr bigint)
LANGUAGE sql IMMUTABLE
SET search_path = pg_catalog, pg_temp AS $$
  SELECT CAST(u.id AS bigint), u.nr
    FROM unnest(CAST(i_liste AS text[])) WITH ORDINALITY AS u(id, nr)
   WHERE u.id ~ '^\s*[0-9]{1,18}\s*$'
$$;
