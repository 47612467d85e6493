-- Photo sheets: the photo archive's schema names its own package for its sheets
-- (get_photo_package_name), and the client calls that package by the name it gives. The
-- package makes a sheet per uploaded photo, finds sheets by a file's name, records the
-- files put on a sheet, joins and removes sheets and shows one as HTML. The routines run in
-- the caller's transaction with the caller's rights: the editing role writes, the reading
-- role only finds and shows. Errors are raised with nax_raise, codes 20470 to 20479.

-- The places a photo sheet points at are the place base of the event model; the sheets and
-- the place picker know a place by STED_ID and by its address.
ALTER TABLE nax_etno_gjenstand_o.sted
  ADD COLUMN sted_id bigint,
  ADD COLUMN fylke varchar(200),
  ADD COLUMN kommune varchar(200),
  ADD COLUMN adresse varchar(400),
  ADD COLUMN gaardsnavn varchar(200),
  ADD COLUMN prestegjeld varchar(200),
  ADD COLUMN gnr varchar(20),
  ADD COLUMN bnr varchar(20);
UPDATE nax_etno_gjenstand_o.sted SET sted_id = stedid;

-- sted_id is stedid under the photo archive's name: an insert that names only STED_ID
-- makes the place with that id. A place without a text gets one made of its address parts,
-- or "Sted <id>" when it has none.
-- The id is drawn here rather than by a column default: a default is drawn before any
-- trigger runs, so every insert that names STED_ID (the place picker takes its id from
-- STED_ID_SEQ first) would spend a second number of the sequence.
ALTER TABLE nax_etno_gjenstand_o.sted ALTER COLUMN stedid DROP DEFAULT;
CREATE FUNCTION nax_etno_gjenstand_o.sted_id_og_tekst() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF TG_OP = 'INSERT' AND NEW.sted_id IS NOT NULL THEN
    NEW.stedid := NEW.sted_id;
  ELSIF TG_OP = 'INSERT' AND NEW.stedid IS NULL THEN
    NEW.stedid := nextval('nax_etno_gjenstand_o.sted_id_seq');
  ELSIF TG_OP = 'UPDATE' AND NEW.sted_id IS DISTINCT FROM OLD.sted_id AND NEW.stedid = OLD.stedid THEN
    NEW.stedid := NEW.sted_id;
  END IF;
  NEW.sted_id := NEW.stedid;
  IF NEW.stedtekst IS NULL OR NEW.stedtekst = '' THEN
    NEW.stedtekst := coalesce(nullif(concat_ws(', ', nullif(NEW.adresse, ''), nullif(NEW.gaardsnavn, ''),
                                               nullif(NEW.lokalitet, ''), nullif(NEW.omraade, ''),
                                               nullif(NEW.prestegjeld, ''), nullif(NEW.kommune, ''),
                                               nullif(NEW.fylke, ''), nullif(NEW.nasjon, '')), ''),
                              'Sted ' || NEW.stedid);
  END IF;
  RETURN NEW;
END
$$;
CREATE TRIGGER sted_id_og_tekst BEFORE INSERT OR UPDATE ON nax_etno_gjenstand_o.sted
  FOR EACH ROW EXECUTE FUNCTION nax_etno_gjenstand_o.sted_id_og_tekst();
-- Loads that switch triggers off (session_replication_role) keep the two ids equal too.
ALTER TABLE nax_etno_gjenstand_o.sted ENABLE ALWAYS TRIGGER sted_id_og_tekst;
CREATE UNIQUE INDEX sted_sted_id_idx ON nax_etno_gjenstand_o.sted (sted_id);

-- A sheet made for an uploaded file keeps the file's name as its other archive identity.
ALTER TABLE nax_zorvafotoadm.fotoark ADD COLUMN v_annen_arkivident varchar(400);
CREATE INDEX fotoark_annen_arkivident_idx ON nax_zorvafotoadm.fotoark (v_annen_arkivident);
CREATE INDEX fotoark_filmnr_idx ON nax_zorvafotoadm.fotoark (filmnr);

-- The files uploaded to a sheet, by media file and the name the file had.
CREATE TABLE nax_zorvafotoadm.fotoark_fil (
  fotoark_id bigint REFERENCES nax_zorvafotoadm.fotoark ON DELETE CASCADE,
  mediafil_id bigint REFERENCES nax_felles.felles__media_fil ON DELETE CASCADE,
  filnavn varchar(400),
  PRIMARY KEY (fotoark_id, mediafil_id)
);
CREATE INDEX fotoark_fil_filnavn_idx ON nax_zorvafotoadm.fotoark_fil (filnavn);
CALL nax_compat.add_rowid('nax_zorvafotoadm.fotoark_fil');
GRANT SELECT ON nax_zorvafotoadm.fotoark_fil TO naxr_samling_les;
GRANT SELECT, INSERT, UPDATE, DELETE ON nax_zorvafotoadm.fotoark_fil TO naxr_etnografisk_rediger;

-- The schema's photo package, by the name the client calls it.
CREATE FUNCTION nax_zorvafotoadm.get_photo_package_name() RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT 'FOTOARK_PAKKE' $$;

CREATE SCHEMA fotoark_pakke;
-- Helpers that the routines share, out of the package so that it holds its routines only.
CREATE SCHEMA fotoark_pakke_intern;
GRANT USAGE ON SCHEMA fotoark_pakke, fotoark_pakke_intern TO naxr_samling_les, naxr_etnografisk_rediger;

-- The metadata table id of the photo sheets, which their photographs' links name.
CREATE FUNCTION fotoark_pakke_intern.tabell_id() RETURNS integer
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT tabell_id FROM nax_metadata.skjema__tabell
   WHERE upper(skjema) = 'NAX_ZORVAFOTOADM' AND upper(navn) = 'FOTOARK'
$$;

-- Raises unless the sheet exists.
CREATE PROCEDURE fotoark_pakke_intern.finnes(i_fotoark_id bigint)
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF i_fotoark_id IS NULL OR NOT EXISTS (SELECT 1 FROM nax_zorvafotoadm.fotoark WHERE fotoark_id = i_fotoark_id) THEN
    PERFORM nax_compat.nax_raise(20470, format('Fotoark %s finnes ikke.', coalesce(i_fotoark_id::text, '(tom)')));
  END IF;
END
$$;

CREATE FUNCTION fotoark_pakke_intern.html(i_tekst text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT replace(replace(replace(replace(replace(coalesce(i_tekst, ''), '&', '&amp;'), '<', '&lt;'), '>', '&gt;'),
                         '"', '&quot;'), '''', '&#39;')
$$;

-- A new sheet; its film number is the file's name without the extension.
CREATE PROCEDURE fotoark_pakke.new_empty_fotoark(INOUT v_fotoark_id integer, v_annen_arkivident text)
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  INSERT INTO nax_zorvafotoadm.fotoark (fotoark_id, filmnr, v_annen_arkivident)
  VALUES (nextval('nax_zorvafotoadm.fotoark_id_seq'),
          nullif(regexp_replace(coalesce(v_annen_arkivident, ''), '\.[^.]*$', ''), ''), nullif(v_annen_arkivident, ''))
  RETURNING fotoark_id INTO v_fotoark_id;
END
$$;

-- The lowest sheet that carries the file name (as its identity or film number, as a file
-- recorded on it, or through a linked photograph of that file), and how many sheets do.
CREATE FUNCTION fotoark_pakke.finn_kort_med_filnavn(v_filnavn text, OUT v_antall numeric, OUT function_result numeric)
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  WITH navn AS (SELECT v_filnavn AS fil, regexp_replace(v_filnavn, '\.[^.]*$', '') AS stamme),
  ark AS (
    SELECT f.fotoark_id FROM nax_zorvafotoadm.fotoark f, navn
     WHERE f.v_annen_arkivident = navn.fil OR f.filmnr IN (navn.fil, navn.stamme)
    UNION
    SELECT ff.fotoark_id FROM nax_zorvafotoadm.fotoark_fil ff, navn WHERE ff.filnavn = navn.fil
    UNION
    SELECT e.rad_id FROM nax_felles.felles__mediagruppe_eobjekt e
      JOIN nax_felles.felles__mediagruppe_enhet g ON g.mediagruppe_enhets_id = e.mediagruppe_enhets_id
      JOIN nax_zorvafotoadm.fotoark f ON f.fotoark_id = e.rad_id, navn
     WHERE e.tabell_id = fotoark_pakke_intern.tabell_id() AND g.filmnr_negativnr = navn.stamme)
  SELECT count(*)::numeric, min(fotoark_id)::numeric FROM ark
$$;

CREATE PROCEDURE fotoark_pakke.mediafil_lagt_til_kort(v_mediafil_id numeric, v_foto_kort_id numeric, v_filnavn text)
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  CALL fotoark_pakke_intern.finnes(v_foto_kort_id::bigint);
  INSERT INTO nax_zorvafotoadm.fotoark_fil (fotoark_id, mediafil_id, filnavn)
  VALUES (v_foto_kort_id, v_mediafil_id, nullif(v_filnavn, ''))
  ON CONFLICT (fotoark_id, mediafil_id) DO UPDATE SET filnavn = excluded.filnavn;
END
$$;

-- The target gets the source's photographs and files (and its motif and place where it has
-- none); the source is removed.
CREATE PROCEDURE fotoark_pakke.koble_sammen_arkivkort(v_fra_arkivkort integer, v_til_arkivkort integer)
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_tabell integer := fotoark_pakke_intern.tabell_id();
BEGIN
  CALL fotoark_pakke_intern.finnes(v_fra_arkivkort);
  CALL fotoark_pakke_intern.finnes(v_til_arkivkort);
  IF v_fra_arkivkort = v_til_arkivkort THEN
    PERFORM nax_compat.nax_raise(20471, format('Fotoark %s kan ikke kobles sammen med seg selv.', v_fra_arkivkort));
  END IF;
  INSERT INTO nax_felles.felles__mediagruppe_eobjekt (mediagruppe_enhets_id, tabell_id, rad_id, kildetype, er_default)
  SELECT e.mediagruppe_enhets_id, e.tabell_id, v_til_arkivkort, e.kildetype, '0'
    FROM nax_felles.felles__mediagruppe_eobjekt e WHERE e.tabell_id = v_tabell AND e.rad_id = v_fra_arkivkort
  ON CONFLICT DO NOTHING;
  INSERT INTO nax_zorvafotoadm.fotoark_fil (fotoark_id, mediafil_id, filnavn)
  SELECT v_til_arkivkort, mediafil_id, filnavn FROM nax_zorvafotoadm.fotoark_fil WHERE fotoark_id = v_fra_arkivkort
  ON CONFLICT DO NOTHING;
  UPDATE nax_zorvafotoadm.fotoark t
     SET motivbeskrivelse = coalesce(t.motivbeskrivelse, f.motivbeskrivelse), sted_id = coalesce(t.sted_id, f.sted_id)
    FROM nax_zorvafotoadm.fotoark f
   WHERE t.fotoark_id = v_til_arkivkort AND f.fotoark_id = v_fra_arkivkort;
  CALL fotoark_pakke.fjern_arkivkort(v_fra_arkivkort);
END
$$;

-- The sheet and its links go; the photographs stay.
CREATE PROCEDURE fotoark_pakke.fjern_arkivkort(v_fotoark_id integer)
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  CALL fotoark_pakke_intern.finnes(v_fotoark_id);
  DELETE FROM nax_felles.felles__mediagruppe_eobjekt
   WHERE tabell_id = fotoark_pakke_intern.tabell_id() AND rad_id = v_fotoark_id;
  DELETE FROM nax_zorvafotoadm.fotoark WHERE fotoark_id = v_fotoark_id;
END
$$;

-- The sheet as HTML: film number, motif, place and its photographs' titles, escaped. The
-- client takes at most 32512 characters.
CREATE PROCEDURE fotoark_pakke.fotoark_rapp_html(v_fotoark_id integer, OUT v_fotoark_html text)
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  ark record;
BEGIN
  CALL fotoark_pakke_intern.finnes(v_fotoark_id);
  SELECT f.filmnr, f.motivbeskrivelse, s.stedtekst INTO ark
    FROM nax_zorvafotoadm.fotoark f LEFT JOIN nax_etno_gjenstand_o.sted s ON s.stedid = f.sted_id
   WHERE f.fotoark_id = v_fotoark_id;
  v_fotoark_html := '<html><body><h1>Fotoark ' || fotoark_pakke_intern.html(coalesce(ark.filmnr, v_fotoark_id::text))
    || '</h1><p>Motiv: ' || fotoark_pakke_intern.html(ark.motivbeskrivelse) || '</p><p>Sted: '
    || fotoark_pakke_intern.html(ark.stedtekst) || '</p><ul>'
    || coalesce((SELECT string_agg('<li>' || fotoark_pakke_intern.html(
                                     media_file_utilities.get_mediagruppe_tittel(e.mediagruppe_enhets_id)) || '</li>',
                                   '' ORDER BY e.mediagruppe_enhets_id)
                   FROM nax_felles.felles__mediagruppe_eobjekt e
                  WHERE e.tabell_id = fotoark_pakke_intern.tabell_id() AND e.rad_id = v_fotoark_id), '')
    || '</ul></body></html>';
  IF length(v_fotoark_html) > 32512 THEN
    PERFORM nax_compat.nax_raise(20472, format('Fotoark %s er for stort til å vises (mer enn 32512 tegn).', v_fotoark_id));
  END IF;
END
$$;

-- Rights: the reading role finds and shows sheets, only the editing role writes them.
REVOKE ALL ON ALL ROUTINES IN SCHEMA fotoark_pakke, fotoark_pakke_intern FROM PUBLIC;
REVOKE ALL ON FUNCTION nax_etno_gjenstand_o.sted_id_og_tekst() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION nax_zorvafotoadm.get_photo_package_name() TO naxr_samling_les, naxr_etnografisk_rediger;
GRANT EXECUTE ON FUNCTION fotoark_pakke.finn_kort_med_filnavn, fotoark_pakke_intern.tabell_id, fotoark_pakke_intern.html
  TO naxr_samling_les, naxr_etnografisk_rediger;
GRANT EXECUTE ON PROCEDURE fotoark_pakke.fotoark_rapp_html, fotoark_pakke_intern.finnes
  TO naxr_samling_les, naxr_etnografisk_rediger;
GRANT EXECUTE ON PROCEDURE fotoark_pakke.new_empty_fotoark, fotoark_pakke.mediafil_lagt_til_kort,
  fotoark_pakke.koble_sammen_arkivkort, fotoark_pakke.fjern_arkivkort TO naxr_etnografisk_rediger;
