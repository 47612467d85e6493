-- The media-file package: photographs enter the collection through the user's session.
-- The client streams a file into a temporary BLOB, write_to_file copies it into a file of
-- the server's media store under a name that get_dest_path reserved, and loadimage builds
-- the media group, recording, media objects, display copy and stamp that the process
-- script describes, and links the group to its row. The routines run in the caller's
-- transaction (nothing here commits) with their owner's rights, since the store is closed
-- to the logins: the editing role may call the writing routines, the reading role only the
-- readers. Errors are raised with nax_raise, codes 20400 to 20449 (the image type's own are
-- 20450 to 20459).
CREATE SCHEMA media_file_utilities;
-- Helpers that the routines share, out of the package so that it holds its routines only.
CREATE SCHEMA media_file_utilities_intern;
GRANT USAGE ON SCHEMA media_file_utilities TO naxr_samling_les, naxr_etnografisk_rediger;

-- The media store: one row per file, its content a large object owned by the package's
-- owner. A name is reserved (no content) before it is written, written once, and never
-- given out again, since the names come from a sequence. A rolled-back transaction leaves
-- neither the name nor the content.
CREATE SEQUENCE nax_felles.mediearkiv_seq;
CREATE TABLE nax_felles.mediearkiv (
  navn varchar(400) PRIMARY KEY,
  format_id integer NOT NULL,
  tabell_id integer NOT NULL,
  innhold oid,
  storrelse bigint,
  reservert timestamp(0) NOT NULL DEFAULT localtimestamp(0),
  skrevet timestamp(0)
);
-- A table of the shared schema, it has its rowid as they all do.
CALL nax_compat.add_rowid('nax_felles.mediearkiv');
REVOKE ALL ON nax_felles.mediearkiv, nax_felles.mediearkiv_seq FROM PUBLIC, naxr_samling_les, naxr_etnografisk_rediger;

-- The file formats of the store; the client passes only 1, the raw and uploaded photo files.
CREATE TABLE media_file_utilities_intern.filformat (
  format_id integer PRIMARY KEY,
  navn varchar(50) NOT NULL,
  undermappe varchar(30) NOT NULL
);
INSERT INTO media_file_utilities_intern.filformat VALUES (1, 'Fotofil', 'orig');

-- A media file made for an upload has no media object until loadimage gives it one.
ALTER TABLE nax_felles.felles__media_fil ALTER COLUMN media_objekt_id DROP NOT NULL;

-- How big a display copy and a stamp are made.
CREATE FUNCTION media_file_utilities_intern.visningskopi() RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT 'fit=1600x1600 format=jpeg' $$;
CREATE FUNCTION media_file_utilities_intern.frimerke() RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT 'fit=160x160 format=jpeg' $$;

-- The large object of a store file, of a written one only.
CREATE FUNCTION media_file_utilities_intern.arkivfil(i_navn text) RETURNS oid
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_innhold oid;
BEGIN
  SELECT innhold INTO v_innhold FROM nax_felles.mediearkiv WHERE navn = i_navn;
  IF v_innhold IS NULL THEN
    PERFORM nax_compat.nax_raise(20404, format('Filen %s finnes ikke i mediearkivet.', coalesce(i_navn, '(tom)')));
  END IF;
  RETURN v_innhold;
END
$$;

-- The metadata table of a table id, as a relation, with its key column, its schema, and
-- whether its rows name their default photograph in a column mediagruppe_enhets_id.
CREATE FUNCTION media_file_utilities_intern.tabell(i_tabell_id numeric, OUT relasjon regclass, OUT nokkel text,
                                                    OUT skjema text, OUT har_gruppekolonne boolean)
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  t record;
BEGIN
  SELECT * INTO t FROM nax_metadata.skjema__tabell WHERE tabell_id = i_tabell_id;
  IF FOUND THEN
    skjema := upper(coalesce(t.skjema, CASE WHEN strpos(t.navn, '.') > 0 THEN split_part(t.navn, '.', 1) END));
    relasjon := to_regclass(format('%I.%I', lower(skjema), lower(CASE WHEN strpos(t.navn, '.') > 0
                                                                     THEN split_part(t.navn, '.', 2) ELSE t.navn END)));
    nokkel := lower(t.primaer_nokkel_felt);
  END IF;
  IF relasjon IS NULL OR nokkel IS NULL THEN
    PERFORM nax_compat.nax_raise(20403, format('Tabell %s finnes ikke i metadata.', coalesce(i_tabell_id::text, '(tom)')));
  END IF;
  har_gruppekolonne := EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = relasjon AND attname = 'mediagruppe_enhets_id'
                                                             AND NOT attisdropped);
END
$$;

-- Refuses a row that its table does not hold.
CREATE PROCEDURE media_file_utilities_intern.krev_rad(i_tabell_id numeric, i_rad_id numeric)
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  t record := media_file_utilities_intern.tabell(i_tabell_id);
  v_finnes boolean;
BEGIN
  EXECUTE format('SELECT EXISTS (SELECT 1 FROM %s WHERE %I = $1)', t.relasjon, t.nokkel) INTO v_finnes USING i_rad_id;
  IF NOT v_finnes THEN
    PERFORM nax_compat.nax_raise(20408, format('Rad %s finnes ikke i tabell %s.', coalesce(i_rad_id::text, '(tom)'),
                                               i_tabell_id));
  END IF;
END
$$;

CREATE PROCEDURE media_file_utilities_intern.krev_mediagruppe(i_gruppe numeric)
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM nax_felles.felles__mediagruppe_enhet WHERE mediagruppe_enhets_id = i_gruppe) THEN
    PERFORM nax_compat.nax_raise(20413, format('Mediegruppe %s finnes ikke.', coalesce(i_gruppe::text, '(tom)')));
  END IF;
END
$$;

CREATE PROCEDURE media_file_utilities_intern.krev_lenke(i_gruppe numeric, i_tabell_id numeric, i_rad_id numeric)
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM nax_felles.felles__mediagruppe_eobjekt
                  WHERE mediagruppe_enhets_id = i_gruppe AND tabell_id = i_tabell_id AND rad_id = i_rad_id) THEN
    PERFORM nax_compat.nax_raise(20414, format('Mediegruppe %s er ikke knyttet til rad %s i tabell %s.',
                                               coalesce(i_gruppe::text, '(tom)'), coalesce(i_rad_id::text, '(tom)'),
                                               coalesce(i_tabell_id::text, '(tom)')));
  END IF;
END
$$;

-- Makes the group the row's default photograph, in the link table and, where the row's
-- table has one, in its column mediagruppe_enhets_id.
CREATE PROCEDURE media_file_utilities_intern.sett_default(i_gruppe numeric, i_tabell_id numeric, i_rad_id numeric)
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  t record := media_file_utilities_intern.tabell(i_tabell_id);
BEGIN
  UPDATE nax_felles.felles__mediagruppe_eobjekt
     SET er_default = CASE WHEN mediagruppe_enhets_id = i_gruppe THEN '1' ELSE '0' END
   WHERE tabell_id = i_tabell_id AND rad_id = i_rad_id;
  IF t.har_gruppekolonne THEN
    EXECUTE format('UPDATE %s SET mediagruppe_enhets_id = $1 WHERE %I = $2', t.relasjon, t.nokkel) USING i_gruppe, i_rad_id;
  END IF;
END
$$;

-- Links a group to a row unless it is linked already; the row's first group becomes its
-- default.
CREATE PROCEDURE media_file_utilities_intern.lenk(i_gruppe numeric, i_tabell_id numeric, i_rad_id numeric,
                                                  i_kildetype text)
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_har_default boolean;
BEGIN
  CALL media_file_utilities_intern.krev_mediagruppe(i_gruppe);
  CALL media_file_utilities_intern.krev_rad(i_tabell_id, i_rad_id);
  SELECT EXISTS (SELECT 1 FROM nax_felles.felles__mediagruppe_eobjekt
                  WHERE tabell_id = i_tabell_id AND rad_id = i_rad_id AND er_default = '1') INTO v_har_default;
  INSERT INTO nax_felles.felles__mediagruppe_eobjekt (mediagruppe_enhets_id, tabell_id, rad_id, kildetype)
  VALUES (i_gruppe, i_tabell_id, i_rad_id, i_kildetype) ON CONFLICT DO NOTHING;
  IF NOT v_har_default THEN
    CALL media_file_utilities_intern.sett_default(i_gruppe, i_tabell_id, i_rad_id);
  END IF;
END
$$;

-- A recording date as the script writes it: dd.mm.yyyy (the Norwegian short date) or ISO.
CREATE FUNCTION media_file_utilities_intern.dato(i_tekst text) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF nullif(btrim(i_tekst), '') IS NULL THEN
    RETURN NULL;
  ELSIF btrim(i_tekst) ~ '^[0-9]{1,2}\.[0-9]{1,2}\.[0-9]{4}$' THEN
    RETURN make_timestamp(split_part(btrim(i_tekst), '.', 3)::integer, split_part(btrim(i_tekst), '.', 2)::integer,
                          split_part(btrim(i_tekst), '.', 1)::integer, 0, 0, 0);
  ELSIF btrim(i_tekst) ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}([ T][0-9]{2}:[0-9]{2}(:[0-9]{2})?)?$' THEN
    RETURN btrim(i_tekst)::timestamp(0);
  END IF;
  PERFORM nax_compat.nax_raise(20410, format('Ugyldig dato i prosesskriptet: %s', i_tekst));
  RETURN NULL;
EXCEPTION
  WHEN datetime_field_overflow OR invalid_datetime_format THEN
    PERFORM nax_compat.nax_raise(20410, format('Ugyldig dato i prosesskriptet: %s', i_tekst));
    RETURN NULL;
END
$$;

-- One IMAGE element of a process script, with its attributes as written.
CREATE TYPE media_file_utilities_intern.bildeelement AS (
  nivaa integer, type text, person_id text, rolle_id text, hardware text, settings text, software text,
  filmopplysninger text, samling text, format text, fargebilde text, positiv text, reflekskopi text,
  basemateriale text, dato text
);

-- The IMAGE elements of a process script: the outer one (nivaa 1) and a nested one
-- (nivaa 2); a script of another shape is refused.
CREATE FUNCTION media_file_utilities_intern.skript(i_skript text) RETURNS SETOF media_file_utilities_intern.bildeelement
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_xml xml;
BEGIN
  BEGIN
    v_xml := xmlparse(DOCUMENT i_skript);
  EXCEPTION WHEN OTHERS THEN
    PERFORM nax_compat.nax_raise(20409, 'Prosesskriptet er ikke gyldig XML.');
  END;
  IF v_xml IS NULL OR NOT xpath_exists('/IMAGE', v_xml) THEN
    PERFORM nax_compat.nax_raise(20409, 'Prosesskriptet mangler elementet IMAGE.');
  END IF;
  IF xpath_exists('/IMAGE/IMAGE/IMAGE | /IMAGE/IMAGE[2]', v_xml) THEN
    PERFORM nax_compat.nax_raise(20409, 'Prosesskriptet har for mange IMAGE-elementer.');
  END IF;
  RETURN QUERY
  SELECT s.n, x.type, x.person_id, x.rolle_id, x.hardware, x.settings, x.software, x.filmopplysninger, x.samling,
         x.format, x.fargebilde, x.positiv, x.reflekskopi, x.basemateriale, x.dato
    FROM (VALUES (1, '/IMAGE'), (2, '/IMAGE/IMAGE')) s (n, sti),
         XMLTABLE(s.sti PASSING v_xml COLUMNS
           type text PATH '@type', person_id text PATH '@person_id', rolle_id text PATH '@rolle_id',
           hardware text PATH '@hardware', settings text PATH '@settings', software text PATH '@software',
           filmopplysninger text PATH '@filmopplysninger', samling text PATH '@samling', format text PATH '@format',
           fargebilde text PATH '@fargebilde', positiv text PATH '@positiv', reflekskopi text PATH '@reflekskopi',
           basemateriale text PATH '@basemateriale', dato text PATH '@dato') x
   ORDER BY s.n;
END
$$;

-- A person and role of the script, checked against the registers; 0 or none for none.
CREATE FUNCTION media_file_utilities_intern.id(i_tekst text, i_hva text) RETURNS bigint
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_id bigint;
BEGIN
  IF nullif(btrim(i_tekst), '') IS NULL OR btrim(i_tekst) = '0' THEN
    RETURN NULL;
  END IF;
  IF btrim(i_tekst) !~ '^[0-9]{1,18}$' THEN
    PERFORM nax_compat.nax_raise(20409, format('Ugyldig %s i prosesskriptet: %s', i_hva, i_tekst));
  END IF;
  v_id := btrim(i_tekst)::bigint;
  IF i_hva = 'person' AND NOT EXISTS (SELECT 1 FROM nax_felles.felles__person WHERE person_id = v_id) THEN
    PERFORM nax_compat.nax_raise(20411, format('Personen %s finnes ikke.', v_id));
  ELSIF i_hva = 'rolle' AND NOT EXISTS (SELECT 1 FROM nax_felles.felles__personrolle WHERE personrolle_id = v_id) THEN
    PERFORM nax_compat.nax_raise(20412, format('Rollen %s finnes ikke.', v_id));
  END IF;
  RETURN v_id;
END
$$;

-- The persons of an element as a pair; a person needs a role and a role a person.
CREATE FUNCTION media_file_utilities_intern.person(i_person text, i_rolle text, OUT person_id bigint,
                                                    OUT rolle_id bigint)
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  person_id := media_file_utilities_intern.id(i_person, 'person');
  rolle_id := media_file_utilities_intern.id(i_rolle, 'rolle');
  IF (person_id IS NULL) <> (rolle_id IS NULL) THEN
    PERFORM nax_compat.nax_raise(20412, CASE WHEN person_id IS NULL THEN 'Prosesskriptet har en rolle uten person.'
                                             ELSE 'Prosesskriptet har en person uten rolle.' END);
  END IF;
END
$$;

-- A media object of one IMAGE element: analog (with its analog_foto row) or digital, an
-- original or a copy, with the element's person.
CREATE FUNCTION media_file_utilities_intern.media_objekt(i_opptak bigint, i_e media_file_utilities_intern.bildeelement, i_analog boolean, i_kopi boolean,
                                                          i_kilde text) RETURNS bigint
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_objekt bigint;
  p record := media_file_utilities_intern.person(i_e.person_id, i_e.rolle_id);
BEGIN
  INSERT INTO nax_felles.felles__media_objekt (opptaks_id, er_kopi, samlingsid, format, original_kildehenvisning, tittel)
  VALUES (i_opptak, CASE WHEN i_kopi THEN '1' ELSE '0' END, nullif(i_e.samling, ''), nullif(i_e.format, ''),
          nullif(i_kilde, ''),
          CASE WHEN i_analog THEN 'Analog original' WHEN i_kopi THEN 'Digital kopi' ELSE 'Digital original' END)
  RETURNING media_objekt_id INTO v_objekt;
  IF i_analog THEN
    INSERT INTO nax_felles.analog_foto (analog_foto_id, fargebilde, positiv, reflekskopi, filmformat, basemateriale,
                                        filmopplysninger)
    VALUES (v_objekt, nullif(i_e.fargebilde, ''), nullif(i_e.positiv, ''), nullif(i_e.reflekskopi, ''),
            nullif(i_e.format, ''), nullif(i_e.basemateriale, ''), nullif(i_e.filmopplysninger, ''));
  END IF;
  IF p.person_id IS NOT NULL AND i_analog THEN
    INSERT INTO nax_felles.felles__objekt_person (media_objekt_id, person_id, personrolle_id)
    VALUES (v_objekt, p.person_id, p.rolle_id);
  END IF;
  RETURN v_objekt;
END
$$;

-- An empty image, the package owner's, whose content the login may read and write as if it
-- had made it: the rows that take it give it their rights, which they give only to objects
-- the login may write.
CREATE FUNCTION media_file_utilities_intern.nytt_bilde() RETURNS ordsys.ordimage
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_oid oid := lo_create(0);
BEGIN
  EXECUTE format('GRANT SELECT, UPDATE ON LARGE OBJECT %s TO %I', v_oid, session_user);
  RETURN ordsys.ordimage(ordsys.ordsource(v_oid, NULL, NULL, NULL, localtimestamp(0), 1),
                         NULL, NULL, NULL, NULL, NULL, NULL, NULL);
END
$$;

-- The whole photograph that a script describes for a row: group, recording with person
-- and role, media objects and link; the uploaded file (when there is one) becomes the
-- digital object's file with its properties, display copy and stamp. Everything is checked
-- before anything is made, and an error makes nothing. Returns the group.
CREATE FUNCTION media_file_utilities_intern.bygg(i_tabell_id numeric, i_rad_id numeric, i_skript text,
                                                  i_mediafil_id numeric, i_filnavn text) RETURNS bigint
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_ytre media_file_utilities_intern.bildeelement;
  v_indre media_file_utilities_intern.bildeelement;
  v_analog media_file_utilities_intern.bildeelement;
  v_digital media_file_utilities_intern.bildeelement;
  v_opptak_kilde media_file_utilities_intern.bildeelement;
  v_dato timestamp;
  v_person record;
  v_gruppe bigint;
  v_opptak bigint;
  v_digitalt_objekt bigint;
  v_bilde ordsys.ordimage;
  v_visning ordsys.ordimage;
  v_frimerke ordsys.ordimage;
  v_visningsfil bigint;
  v_filmnr text := nullif(regexp_replace(coalesce(i_filnavn, ''), '^.*[\\/]|\.[^.\\/]*$', '', 'g'), '');
BEGIN
  CALL media_file_utilities_intern.krev_rad(i_tabell_id, i_rad_id);
  FOR v_indre IN SELECT * FROM media_file_utilities_intern.skript(i_skript) LOOP
    IF v_indre.nivaa = 1 THEN
      v_ytre := v_indre;
      v_indre := NULL;
    END IF;
  END LOOP;
  CASE lower(coalesce(v_ytre.type, ''))
    WHEN 'analog_foto' THEN
      v_analog := v_ytre;
      IF v_indre.nivaa IS NOT NULL THEN
        IF lower(coalesce(v_indre.type, '')) NOT IN ('digital_kopi', 'digital_foto') THEN
          PERFORM nax_compat.nax_raise(20409, format('Ukjent bildetype i prosesskriptet: %s', v_indre.type));
        END IF;
        v_digital := v_indre;
      END IF;
    WHEN 'digital_foto', 'digital_kopi' THEN
      IF v_indre.nivaa IS NOT NULL THEN
        PERFORM nax_compat.nax_raise(20409, 'Et digitalt bilde i prosesskriptet kan ikke ha et bilde inni seg.');
      END IF;
      v_digital := v_ytre;
    ELSE
      PERFORM nax_compat.nax_raise(20409, format('Ukjent bildetype i prosesskriptet: %s', coalesce(v_ytre.type, '(tom)')));
  END CASE;
  -- The recording is the digital element's when there is one, else the analog original's.
  v_opptak_kilde := CASE WHEN v_digital.nivaa IS NOT NULL THEN v_digital ELSE v_analog END;
  v_dato := media_file_utilities_intern.dato(v_opptak_kilde.dato);
  v_person := media_file_utilities_intern.person(v_opptak_kilde.person_id, v_opptak_kilde.rolle_id);
  IF v_analog.nivaa IS NOT NULL AND v_digital.nivaa IS NOT NULL THEN
    PERFORM media_file_utilities_intern.person(v_analog.person_id, v_analog.rolle_id);
    PERFORM media_file_utilities_intern.dato(v_analog.dato);
  END IF;

  INSERT INTO nax_felles.felles__mediagruppe_enhet (filmnr_negativnr) VALUES (v_filmnr)
  RETURNING mediagruppe_enhets_id INTO v_gruppe;
  INSERT INTO nax_felles.felles__opptak (mediagruppe_enhets_id, opptaksdato, opptaksenhet, enhetsinnstillinger, programvare)
  VALUES (v_gruppe, v_dato, nullif(v_opptak_kilde.hardware, ''), nullif(v_opptak_kilde.settings, ''),
          nullif(coalesce(v_opptak_kilde.software, v_opptak_kilde.filmopplysninger), ''))
  RETURNING opptaks_id INTO v_opptak;
  IF v_person.person_id IS NOT NULL THEN
    INSERT INTO nax_felles.felles__opptak_person (opptaks_id, person_id, personrolle_id, dato)
    VALUES (v_opptak, v_person.person_id, v_person.rolle_id, v_dato);
  END IF;
  IF v_analog.nivaa IS NOT NULL THEN
    PERFORM media_file_utilities_intern.media_objekt(v_opptak, v_analog, true, false, i_filnavn);
  END IF;
  -- The file is digital: an analog original alone gets a digital copy to hold it.
  IF v_digital.nivaa IS NOT NULL OR i_mediafil_id IS NOT NULL THEN
    v_digitalt_objekt := media_file_utilities_intern.media_objekt(
      v_opptak, CASE WHEN v_digital.nivaa IS NOT NULL THEN v_digital ELSE v_analog END, false,
      v_analog.nivaa IS NOT NULL OR lower(coalesce(v_digital.type, '')) = 'digital_kopi', i_filnavn);
  END IF;

  IF i_mediafil_id IS NOT NULL THEN
    SELECT (bilde).* INTO v_bilde FROM nax_felles.felles__media_fil WHERE mediafil_id = i_mediafil_id;
    CALL ordsys.setproperties(v_bilde);
    UPDATE nax_felles.felles__media_fil
       SET media_objekt_id = v_digitalt_objekt, innholdstype = 'bilde', "høyde" = (v_bilde).height,
           bredde = (v_bilde).width, storrelse = (v_bilde).contentlength, filformat = (v_bilde).fileformat,
           mediatype = (v_bilde).mimetype, bilde = v_bilde
     WHERE mediafil_id = i_mediafil_id;
    v_visning := media_file_utilities_intern.nytt_bilde();
    CALL ordsys.processcopy(v_bilde, media_file_utilities_intern.visningskopi(), v_visning);
    INSERT INTO nax_felles.felles__media_fil (media_objekt_id, innholdstype, "høyde", bredde, storrelse, filformat,
                                              mediatype, bilde)
    VALUES (v_digitalt_objekt, 'visningskopi', (v_visning).height, (v_visning).width, (v_visning).contentlength,
            (v_visning).fileformat, (v_visning).mimetype, v_visning)
    RETURNING mediafil_id INTO v_visningsfil;
    v_frimerke := media_file_utilities_intern.nytt_bilde();
    CALL ordsys.processcopy(v_visning, media_file_utilities_intern.frimerke(), v_frimerke);
    UPDATE nax_felles.felles__mediagruppe_enhet SET fremvisnings_mediafil_id = v_visningsfil, frimerkebilde = v_frimerke
     WHERE mediagruppe_enhets_id = v_gruppe;
  END IF;
  CALL media_file_utilities_intern.lenk(v_gruppe, i_tabell_id, i_rad_id, 'original');
  RETURN v_gruppe;
END
$$;

-- Deletes a group with all it holds; the store files that no other media file names go too.
CREATE PROCEDURE media_file_utilities_intern.slett(i_gruppe numeric)
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_filer text[];
  v_navn text;
  v_innhold oid;
BEGIN
  SELECT array_agg(DISTINCT ((f.bilde).source).srcname) INTO v_filer
    FROM nax_felles.felles__media_fil f
    JOIN nax_felles.felles__media_objekt o ON o.media_objekt_id = f.media_objekt_id
    JOIN nax_felles.felles__opptak p ON p.opptaks_id = o.opptaks_id
   WHERE p.mediagruppe_enhets_id = i_gruppe AND ((f.bilde).source).srcname IS NOT NULL;
  -- The group names its display copy, which goes with the group's files.
  UPDATE nax_felles.felles__mediagruppe_enhet SET fremvisnings_mediafil_id = NULL WHERE mediagruppe_enhets_id = i_gruppe;
  DELETE FROM nax_felles.felles__mediagruppe_enhet WHERE mediagruppe_enhets_id = i_gruppe;
  FOREACH v_navn IN ARRAY coalesce(v_filer, ARRAY[]::text[]) LOOP
    IF NOT EXISTS (SELECT 1 FROM nax_felles.felles__media_fil f WHERE ((f.bilde).source).srcname = v_navn) THEN
      DELETE FROM nax_felles.mediearkiv WHERE navn = v_navn RETURNING innhold INTO v_innhold;
      IF v_innhold IS NOT NULL THEN
        PERFORM lo_unlink(v_innhold);
      END IF;
    END IF;
  END LOOP;
END
$$;

-- The package ------------------------------------------------------------------------------

CREATE FUNCTION media_file_utilities.add_empty_image(v_tabell_id numeric, v_rad_id numeric, v_process_string text)
RETURNS numeric
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  RETURN media_file_utilities_intern.bygg(v_tabell_id, v_rad_id, v_process_string, NULL, NULL);
END
$$;

CREATE PROCEDURE media_file_utilities.add_mediagruppe_til_eobjekt(v_tabell_id numeric, v_rad_id numeric,
                                                                  v_mediagruppe_enhets_id numeric)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  CALL media_file_utilities_intern.lenk(v_mediagruppe_enhets_id, v_tabell_id, v_rad_id, 'lenke');
END
$$;

-- Points the media file's image at a written store file; its content is read from there.
CREATE PROCEDURE media_file_utilities.connect_media_fil_to_filename(mediafil_id numeric, filename text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_bilde ordsys.ordimage;
  v_kilde ordsys.ordsource;
  v_id numeric := mediafil_id;
BEGIN
  PERFORM media_file_utilities_intern.arkivfil(filename);
  SELECT (f.bilde).* INTO v_bilde FROM nax_felles.felles__media_fil f WHERE f.mediafil_id = v_id FOR UPDATE;
  IF NOT FOUND THEN
    PERFORM nax_compat.nax_raise(20401, format('Mediefil %s finnes ikke.', coalesce(v_id::text, '(tom)')));
  END IF;
  v_kilde := ROW(((v_bilde).source).localdata, 'FILE', 'MEDIEARKIV', filename, localtimestamp(0), 0)::ordsys.ordsource;
  UPDATE nax_felles.felles__media_fil f
     SET filnavn = filename,
         bilde = ordsys.ordimage(v_kilde, (v_bilde).height, (v_bilde).width, (v_bilde).contentlength, (v_bilde).fileformat,
                                 (v_bilde).contentformat, (v_bilde).compressionformat, (v_bilde).mimetype)
   WHERE f.mediafil_id = v_id;
END
$$;

CREATE PROCEDURE media_file_utilities.fjern_mediagruppe_fra_eobjekt(v_mediagruppe_enhets_id numeric, v_tabell_id numeric,
                                                                    rad_id numeric)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_rad numeric := rad_id;
  t record := media_file_utilities_intern.tabell(v_tabell_id);
BEGIN
  CALL media_file_utilities_intern.krev_lenke(v_mediagruppe_enhets_id, v_tabell_id, v_rad);
  DELETE FROM nax_felles.felles__mediagruppe_eobjekt e
   WHERE e.mediagruppe_enhets_id = v_mediagruppe_enhets_id AND e.tabell_id = v_tabell_id AND e.rad_id = v_rad;
  IF t.har_gruppekolonne THEN
    EXECUTE format('UPDATE %s SET mediagruppe_enhets_id = NULL WHERE %I = $1 AND mediagruppe_enhets_id = $2',
                   t.relasjon, t.nokkel) USING v_rad, v_mediagruppe_enhets_id;
  END IF;
END
$$;

-- Reserves a new store name for a file of the format belonging to the table.
CREATE FUNCTION media_file_utilities.get_dest_path(format_id numeric, tabell_id numeric) RETURNS text
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_format numeric := format_id;
  v_tabell numeric := tabell_id;
  v_mappe text;
  v_navn text;
BEGIN
  SELECT f.undermappe INTO v_mappe FROM media_file_utilities_intern.filformat f WHERE f.format_id = v_format;
  IF v_mappe IS NULL THEN
    PERFORM nax_compat.nax_raise(20402, format('Ukjent filformat: %s', coalesce(v_format::text, '(tom)')));
  END IF;
  PERFORM media_file_utilities_intern.tabell(v_tabell);
  v_navn := format('mediearkiv/%s/%s/%s', v_tabell, v_mappe, lpad(nextval('nax_felles.mediearkiv_seq')::text, 9, '0'));
  INSERT INTO nax_felles.mediearkiv (navn, format_id, tabell_id) VALUES (v_navn, v_format, v_tabell);
  RETURN v_navn;
END
$$;

CREATE PROCEDURE media_file_utilities.kopiermediagruppelinker(v_fratabellid numeric, v_fraobjektid numeric,
                                                              v_tiltabellid numeric, v_tilobjektid numeric)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_gruppe bigint;
BEGIN
  CALL media_file_utilities_intern.krev_rad(v_fratabellid, v_fraobjektid);
  FOR v_gruppe IN SELECT mediagruppe_enhets_id FROM nax_felles.felles__mediagruppe_eobjekt
                   WHERE tabell_id = v_fratabellid AND rad_id = v_fraobjektid
                   ORDER BY er_default DESC, mediagruppe_enhets_id LOOP
    CALL media_file_utilities_intern.lenk(v_gruppe, v_tiltabellid, v_tilobjektid, 'kopiert');
  END LOOP;
END
$$;

-- Builds the photograph of an uploaded file (connected to its store file) for a row of the
-- table, whose schema the caller names.
CREATE FUNCTION media_file_utilities.loadimage(v_mediafil_id numeric, v_schema text, v_rad_id numeric,
                                               v_tabell_id numeric, v_process_string text, v_fil_filmnr text)
RETURNS numeric
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_fil record;
  t record := media_file_utilities_intern.tabell(v_tabell_id);
BEGIN
  IF t.skjema IS DISTINCT FROM upper(btrim(v_schema)) THEN
    PERFORM nax_compat.nax_raise(20407, format('Tabell %s hører ikke til skjema %s.', v_tabell_id,
                                               coalesce(v_schema, '(tom)')));
  END IF;
  CALL media_file_utilities_intern.krev_rad(v_tabell_id, v_rad_id);
  SELECT f.media_objekt_id, ((f.bilde).source).srcname AS navn INTO v_fil
    FROM nax_felles.felles__media_fil f WHERE f.mediafil_id = v_mediafil_id FOR UPDATE;
  IF NOT FOUND THEN
    PERFORM nax_compat.nax_raise(20401, format('Mediefil %s finnes ikke.', coalesce(v_mediafil_id::text, '(tom)')));
  ELSIF v_fil.media_objekt_id IS NOT NULL THEN
    PERFORM nax_compat.nax_raise(20415, format('Mediefil %s er lastet allerede.', v_mediafil_id));
  ELSIF v_fil.navn IS NULL THEN
    PERFORM nax_compat.nax_raise(20416, format('Mediefil %s har ingen fil i mediearkivet.', v_mediafil_id));
  END IF;
  PERFORM media_file_utilities_intern.arkivfil(v_fil.navn);
  RETURN media_file_utilities_intern.bygg(v_tabell_id, v_rad_id, v_process_string, v_mediafil_id, v_fil_filmnr);
END
$$;

CREATE FUNCTION media_file_utilities.new_empty_external_mediafile() RETURNS numeric
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  INSERT INTO nax_felles.felles__media_fil (innholdstype) VALUES ('bilde') RETURNING mediafil_id
$$;

CREATE PROCEDURE media_file_utilities.set_def_mediagruppe_eobjekt(v_mediagruppe_enhets_id numeric, v_tabell_id numeric,
                                                                  rad_id numeric)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_rad numeric := rad_id;
BEGIN
  CALL media_file_utilities_intern.krev_lenke(v_mediagruppe_enhets_id, v_tabell_id, v_rad);
  CALL media_file_utilities_intern.sett_default(v_mediagruppe_enhets_id, v_tabell_id, v_rad);
END
$$;

-- Adds a written store file as a further file of the media file's media object (the
-- parameter names the media file, as the client's callers pass it). The further file is a
-- camera's raw file, which no picture reader opens: it is recorded as it lies in the store,
-- with its size, and never read as a picture.
CREATE FUNCTION media_file_utilities.set_file_as_mediasrc(fullpath text, mediaobjekt_id numeric, v_format_id numeric,
                                                          skjema text) RETURNS numeric
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_objekt bigint;
  v_storrelse bigint;
  v_bilde ordsys.ordimage;
  v_id bigint;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM media_file_utilities_intern.filformat f WHERE f.format_id = v_format_id) THEN
    PERFORM nax_compat.nax_raise(20402, format('Ukjent filformat: %s', coalesce(v_format_id::text, '(tom)')));
  END IF;
  SELECT f.media_objekt_id INTO v_objekt FROM nax_felles.felles__media_fil f WHERE f.mediafil_id = mediaobjekt_id;
  IF v_objekt IS NULL THEN
    PERFORM nax_compat.nax_raise(20417, format('Mediefil %s har ikke noe mediaobjekt.',
                                               coalesce(mediaobjekt_id::text, '(tom)')));
  END IF;
  PERFORM media_file_utilities_intern.arkivfil(fullpath);
  SELECT a.storrelse INTO v_storrelse FROM nax_felles.mediearkiv a WHERE a.navn = fullpath;
  v_bilde := ordsys.ordimage(ordsys.ordsource(NULL, 'FILE', 'MEDIEARKIV', fullpath, localtimestamp(0), 0),
                             NULL, NULL, v_storrelse::integer, NULL, NULL, NULL, 'application/octet-stream');
  INSERT INTO nax_felles.felles__media_fil (media_objekt_id, filnavn, innholdstype, storrelse, mediatype, bilde)
  VALUES (v_objekt, fullpath, 'bilde', v_storrelse, (v_bilde).mimetype, v_bilde)
  RETURNING mediafil_id INTO v_id;
  RETURN v_id;
END
$$;

CREATE PROCEDURE media_file_utilities.slett_mediagruppe(v_mediagruppe_enhets_id numeric, v_tabell_id numeric,
                                                        rad_id numeric)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  CALL media_file_utilities_intern.krev_lenke(v_mediagruppe_enhets_id, v_tabell_id, rad_id);
  CALL media_file_utilities_intern.slett(v_mediagruppe_enhets_id);
END
$$;

-- Writes the caller's own BLOB (one that the login or a role it may become owns), in
-- blocks, into a reserved store name that holds nothing yet; a written file is never
-- overwritten.
CREATE PROCEDURE media_file_utilities.write_to_file(blob oid, filename text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_blokk constant integer := 1048576;
  v_innhold oid;
  v_fil record;
  v_pos bigint := 0;
  v_del bytea;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_largeobject_metadata m
                  WHERE m.oid = blob AND pg_has_role(session_user, m.lomowner, 'MEMBER')) THEN
    PERFORM nax_compat.nax_raise(20406, 'BLOB-en som skal skrives til mediearkivet, tilhører ikke brukeren.');
  END IF;
  SELECT * INTO v_fil FROM nax_felles.mediearkiv a WHERE a.navn = filename FOR UPDATE;
  IF NOT FOUND THEN
    PERFORM nax_compat.nax_raise(20404, format('Filen %s er ikke reservert i mediearkivet.', coalesce(filename, '(tom)')));
  ELSIF v_fil.innhold IS NOT NULL THEN
    PERFORM nax_compat.nax_raise(20405, format('Filen %s finnes allerede i mediearkivet.', filename));
  END IF;
  v_innhold := lo_create(0);
  LOOP
    v_del := lo_get(blob, v_pos, v_blokk);
    EXIT WHEN length(v_del) = 0;
    PERFORM lo_put(v_innhold, v_pos, v_del);
    v_pos := v_pos + length(v_del);
  END LOOP;
  EXECUTE format('GRANT SELECT ON LARGE OBJECT %s TO naxr_samling_les, naxr_etnografisk_rediger', v_innhold);
  UPDATE nax_felles.mediearkiv a SET innhold = v_innhold, storrelse = v_pos, skrevet = localtimestamp(0)
   WHERE a.navn = filename;
END
$$;

-- A trace marker around a file transfer, in the server's log: one line of at most 200
-- characters, control characters made blanks, so that no caller fills the log or writes
-- lines of its own into it.
CREATE PROCEDURE media_file_utilities.debug_message(melding text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  RAISE LOG 'media_file_utilities (%): %', session_user, regexp_replace(left(melding, 200), '[[:cntrl:]]', ' ', 'g');
END
$$;

-- A group's title: its own, else "Fotografi " and its film number, else its id.
CREATE FUNCTION media_file_utilities.get_mediagruppe_tittel(id numeric) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT coalesce(nullif(g.tittel, ''), 'Fotografi ' || coalesce(nullif(g.filmnr_negativnr, ''), g.mediagruppe_enhets_id::text))
    FROM nax_felles.felles__mediagruppe_enhet g WHERE g.mediagruppe_enhets_id = id
$$;

-- Rights: nobody but the package's owner reaches the helpers and the store; the editing
-- role calls the package, the reading role its readers.
REVOKE ALL ON ALL ROUTINES IN SCHEMA media_file_utilities, media_file_utilities_intern FROM PUBLIC;
REVOKE ALL ON ALL TABLES IN SCHEMA media_file_utilities_intern FROM PUBLIC;
GRANT EXECUTE ON ALL ROUTINES IN SCHEMA media_file_utilities TO naxr_etnografisk_rediger;
GRANT EXECUTE ON FUNCTION media_file_utilities.get_mediagruppe_tittel TO naxr_samling_les;
