-- The event package: the ethnographic viewers create, nest and close events and link
-- objects, actors, places, times, documents and barcodes to them through these routines,
-- in the caller's transaction (nothing here commits). The routines run with the caller's
-- rights: writing needs the editing role, and the guest may only call the readers.
-- Errors are raised with nax_raise, codes 20100 to 20199.
CREATE SCHEMA laghendelser;
-- Helpers that the routines share, out of the package so that it holds its routines only.
CREATE SCHEMA laghendelser_intern;
GRANT USAGE ON SCHEMA laghendelser, laghendelser_intern TO naxr_samling_les, naxr_etnografisk_rediger;

SET search_path = nax_etno_gjenstand_o;

-- A barcode and what it is stuck on: an object, or a place (a box or a moving container).
CREATE TABLE strekkoder (
  strekkodeid bigint PRIMARY KEY DEFAULT nextval('strekkode_seq'),
  gjenstandid bigint UNIQUE REFERENCES gjenstand ON DELETE CASCADE,
  stedid bigint UNIQUE REFERENCES sted ON DELETE CASCADE,
  objekttype varchar(30) NOT NULL CHECK (objekttype IN ('gjenstand', 'boks', 'kontainer')),
  samling varchar(50),
  hid bigint REFERENCES hendelser,
  CHECK (num_nonnulls(gjenstandid, stedid) = 1)
);

CALL nax_compat.add_rowid('strekkoder');
GRANT SELECT ON strekkoder TO naxr_samling_les;
GRANT INSERT, UPDATE, DELETE ON strekkoder TO naxr_etnografisk_rediger;

-- Place ids start past any object id, since the barcode routines take either.
ALTER SEQUENCE sted_id_seq RESTART WITH 10000000;

RESET search_path;

-- Table and column names that callers pass as text: only these pairs, for each use, are
-- written into statements.
CREATE TABLE laghendelser_intern.tillatte_navn (
  bruk text NOT NULL,
  tabell text NOT NULL,
  kolonne text NOT NULL,
  PRIMARY KEY (bruk, tabell, kolonne)
);
GRANT SELECT ON laghendelser_intern.tillatte_navn TO naxr_samling_les, naxr_etnografisk_rediger;
INSERT INTO laghendelser_intern.tillatte_navn (bruk, tabell, kolonne)
SELECT 'hendelse_kolonne', t, k FROM (VALUES
  ('deponering', 'deponeringsnr'), ('deponering', 'saksnr'), ('deponering', 'has_note'),
  ('laan', 'laanenr'), ('laan', 'saksnr'), ('laan', 'has_note'),
  ('innkomster', 'saksnr'), ('innkomster', 'innkomsttyper'), ('innkomster', 'has_note'),
  ('innkomster', 'provenience'), ('totalvurdering', 'vurdering'),
  ('identifyassignment', 'nummer'), ('identifyassignment', 'unr'), ('observasjoner', 'tilstede'),
  ('annen_beskrivelse', 'tilstandskode'), ('annen_beskrivelse', 'tilstandskommentar'),
  ('annen_beskrivelse', 'gjenstandsbeskrivelse'), ('gjenstandsbeskrivelser', 'beskrivelse'),
  ('konservering', 'saksnr'), ('konservering', 'has_note')) v (t, k)
UNION ALL
SELECT 'gjenstand_kolonne', 'gjenstand', k FROM unnest(ARRAY[
  'museumsnr_hid', 'mottaksnr_hid', 'klassifikasjon_hid', 'maal_hid', 'tilstandskode', 'tilstandskommentar',
  'tilstandskommentar_hid', 'behandling_hid', 'gjenstandsbeskrivelse_hid', 'gjenstandsbeskrivelse',
  'totalvurderings_hid', 'vurdering', 'currentplace_hid', 'currentplace', 'deponerings_hid', 'laane_hid',
  'utlaan_hid', 'status', 'observasjoner', 'observasjon_hid', 'faktisk_bruk_hid', 'typisk_bruk_hid',
  'produksjon_hid']) k
UNION ALL
SELECT 'gjenstand_lenke', t, 'hid' FROM unnest(ARRAY[
  'gjenstandens_innkomst', 'gjenstandens_klassifikasjon', 'gjenstandens_maal', 'gjenstandens_annen_beskr',
  'gjenstandens_identify', 'gjenstandens_typisk_bruk', 'gjenstandens_faktisk_bruk', 'gjenstandens_konservering',
  'gjenstandens_ukjenttilkn', 'gjenstandens_deponering', 'gjenstandens_observasjon']) t
UNION ALL
SELECT 'hendelse_mange', t, k FROM (VALUES
  ('konservering_behandling', 'behandlingid'), ('annen_beskrivelse_tilstand', 'tilstandsbeskrid'),
  ('annen_beskrivelse_materiale', 'matrid'), ('klassifikasjon_gjterm', 'gjenstandstermid'),
  ('klassifikasjon_gjenstandstype', 'gjtypeid'), ('klassifikasjon_ocm', 'ocmid')) v (t, k)
UNION ALL
SELECT 'gjenstand_mange', t, k FROM (VALUES
  ('gjenstand_behandling', 'behandlingid'), ('gjenstand_tilstand', 'tilstandsbeskrid'),
  ('gjenstand_materiale', 'matrid'), ('gjenstand_gjterm', 'gjenstandstermid'),
  ('gjenstand_gjenstandstype', 'gjtypeid'), ('gjenstand_ocm', 'ocmid')) v (t, k);

-- The kind table of the management events, by event type name; a type without one has
-- its event row only.
CREATE TABLE laghendelser_intern.typetabell (
  hendelsestype text PRIMARY KEY,
  tabell text NOT NULL
);
GRANT SELECT ON laghendelser_intern.typetabell TO naxr_samling_les, naxr_etnografisk_rediger;
INSERT INTO laghendelser_intern.typetabell VALUES
  ('innkomst', 'innkomster'), ('innkomst.mottak', 'innkomster'), ('innkomst.aksesjon', 'innkomster'),
  ('innkomst.deponering', 'deponering'), ('innkomst.laan', 'laan'), ('utlaan', 'utlaan'),
  ('utstilling', 'utstilling'), ('rapport', 'rapport'), ('notat', 'notat'), ('flytting', 'flytting'),
  ('tilbakelevering', 'tilbakelevering'), ('fotografering', 'fotograferinger'),
  ('konservering', 'konservering'), ('observasjon', 'observasjoner'), ('totalvurdering', 'totalvurdering'),
  ('annen_beskrivelse', 'annen_beskrivelse'), ('identifyassignment', 'identifyassignment');

-- Refuses a table or column name that is not on the list for the use.
CREATE PROCEDURE laghendelser_intern.kontroller_navn(i_bruk text, i_tabell text, i_kolonne text)
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM laghendelser_intern.tillatte_navn
                  WHERE bruk = i_bruk AND tabell = i_tabell AND kolonne = i_kolonne) THEN
    PERFORM nax_compat.nax_raise(20110, format('Ugyldig tabell eller kolonne: %s.%s', i_tabell, i_kolonne));
  END IF;
END
$$;

-- The column's type as a cast target, so that a text value is written into any column:
-- the type without its length (varchar, not varchar(4000)), since a cast to a length cuts
-- what is longer, where the assignment to the column refuses it.
CREATE FUNCTION laghendelser_intern.kolonnetype(i_tabell text, i_kolonne text) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT format('%I.%I', n.nspname, t.typname)
    FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid JOIN pg_namespace n ON n.oid = t.typnamespace
   WHERE a.attrelid = format('nax_etno_gjenstand_o.%I', i_tabell)::regclass AND a.attname = i_kolonne
$$;

-- Writes a text value (empty for none) into a column that is on the list for the use, in the
-- rows whose key is one of the ids. A value too long for the column is refused as by any
-- other write, naming the column.
CREATE PROCEDURE laghendelser_intern.skriv_kolonne(i_bruk text, i_tabell text, i_kolonne text, i_nokkel text,
                                                   i_ider bigint[], i_verdi text)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
BEGIN
  CALL laghendelser_intern.kontroller_navn(i_bruk, i_tabell, i_kolonne);
  EXECUTE format('UPDATE %I SET %I = CAST(nullif($1, '''') AS %s) WHERE %I = ANY ($2)', i_tabell, i_kolonne,
                 laghendelser_intern.kolonnetype(i_tabell, i_kolonne), i_nokkel)
    USING i_verdi, i_ider;
EXCEPTION WHEN string_data_right_truncation THEN
  RAISE EXCEPTION USING ERRCODE = 'string_data_right_truncation',
    MESSAGE = format('%s in column "%s" of relation "%s"', SQLERRM, i_kolonne, i_tabell);
END
$$;

CREATE FUNCTION laghendelser_intern.krev_hid(i_hid numeric) RETURNS bigint
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF i_hid IS NULL THEN
    PERFORM nax_compat.nax_raise(20101, 'Hendelsen mangler (HID er tom).');
  END IF;
  RETURN i_hid;
END
$$;

CREATE FUNCTION laghendelser_intern.krev_hendelse(i_hid numeric) RETURNS bigint
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v_hid bigint := laghendelser_intern.krev_hid(i_hid);
BEGIN
  IF NOT EXISTS (SELECT 1 FROM hendelser WHERE hid = v_hid) THEN
    PERFORM nax_compat.nax_raise(20102, format('Hendelsen %s finnes ikke.', i_hid));
  END IF;
  RETURN i_hid;
END
$$;

-- A new open event of the named type, started now, with its row in the kind table (none
-- for an empty kind): with the given HID (text, empty for a new one from the sequence).
CREATE FUNCTION laghendelser_intern.ny_hendelse(i_hid text, i_hendtype text, i_tabell text) RETURNS bigint
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v_hid bigint;
  v_type bigint;
BEGIN
  SELECT hendelsestypeid INTO v_type FROM hendelsestyper WHERE hendelsestype = i_hendtype;
  IF v_type IS NULL THEN
    PERFORM nax_compat.nax_raise(20103, format('Ukjent hendelsestype: %s', coalesce(i_hendtype, '(tom)')));
  END IF;
  IF nullif(btrim(i_hid), '') IS NULL THEN
    v_hid := nextval('hendelser_seq');
  ELSIF btrim(i_hid) !~ '^[0-9]+$' THEN
    PERFORM nax_compat.nax_raise(20104, format('Ugyldig HID: %s', i_hid));
  ELSE
    v_hid := btrim(i_hid)::bigint;
    IF EXISTS (SELECT 1 FROM hendelser WHERE hid = v_hid) THEN
      PERFORM nax_compat.nax_raise(20105, format('Hendelsen %s finnes fra før.', v_hid));
    END IF;
  END IF;
  INSERT INTO hendelser (hid, avsluttet, start_dato) VALUES (v_hid, '0', localtimestamp(0));
  INSERT INTO hendelse_hendelsestyper (hid, hendelsestypeid) VALUES (v_hid, v_type);
  IF i_tabell IS NOT NULL THEN
    EXECUTE format('INSERT INTO nax_etno_gjenstand_o.%I (hid) VALUES ($1)', i_tabell) USING v_hid;
  END IF;
  RETURN v_hid;
END
$$;

-- The role id of a role name; an unknown name raises.
CREATE FUNCTION laghendelser_intern.rolle(i_rolle text) RETURNS bigint
LANGUAGE plpgsql STABLE SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v bigint;
BEGIN
  SELECT rolleid INTO v FROM rolle WHERE rolle = i_rolle;
  IF v IS NULL THEN
    PERFORM nax_compat.nax_raise(20106, format('Ukjent rolle: %s', coalesce(i_rolle, '(tom)')));
  END IF;
  RETURN v;
END
$$;

-- The object's current pointer of a property group moves to a new version: the old link is
-- hidden, the new one added, and the new event becomes part of the containing one.
CREATE PROCEDURE laghendelser_intern.knytt_versjon(i_gjenstandid numeric, i_forrigehid numeric, i_nyhid numeric,
                                                   i_overordnet numeric, i_kolonne text, i_lenketabell text,
                                                   i_rolleid bigint)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v_hid bigint := laghendelser_intern.krev_hendelse(i_nyhid);
  v_rader integer;
BEGIN
  EXECUTE format('UPDATE gjenstand SET %I = $1 WHERE gjenstandid = $2', i_kolonne) USING v_hid, i_gjenstandid;
  GET DIAGNOSTICS v_rader = ROW_COUNT;
  IF v_rader = 0 THEN
    PERFORM nax_compat.nax_raise(20107, format('Gjenstanden %s finnes ikke.', i_gjenstandid));
  END IF;
  IF i_forrigehid IS NOT NULL AND i_forrigehid <> v_hid THEN
    UPDATE gjenstand_hendelse_rolle SET skjule = 1 WHERE gjenstandid = i_gjenstandid AND hid = i_forrigehid;
    IF i_lenketabell IS NOT NULL THEN
      EXECUTE format('UPDATE %I SET skjule = 1 WHERE gjenstandid = $1 AND hid = $2', i_lenketabell)
        USING i_gjenstandid, i_forrigehid;
    END IF;
  END IF;
  INSERT INTO gjenstand_hendelse_rolle (gjenstandid, hid, rolleid) VALUES (i_gjenstandid, v_hid, i_rolleid)
    ON CONFLICT DO NOTHING;
  IF i_lenketabell IS NOT NULL THEN
    EXECUTE format('INSERT INTO %I (gjenstandid, hid) VALUES ($1, $2) ON CONFLICT DO NOTHING', i_lenketabell)
      USING i_gjenstandid, v_hid;
  END IF;
  IF i_overordnet IS NOT NULL THEN
    CALL laghendelser.delavhendelse(v_hid, i_overordnet);
  END IF;
END
$$;

-- The path of a place below the top of its tree, as the object's current place reads.
CREATE FUNCTION laghendelser_intern.stedsti(i_stedid numeric) RETURNS text
LANGUAGE sql STABLE SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  WITH RECURSIVE opp (stedid, stedtekst, del_av, er_toppnode, niva) AS (
    SELECT stedid, stedtekst, del_av, er_toppnode, 0 FROM sted WHERE stedid = i_stedid
    UNION ALL
    SELECT s.stedid, s.stedtekst, s.del_av, s.er_toppnode, opp.niva + 1
      FROM opp JOIN sted s ON s.stedid = opp.del_av
     WHERE opp.niva < 100)
  SELECT string_agg(stedtekst, ', ' ORDER BY niva DESC) FROM opp
   WHERE coalesce(er_toppnode, '0') <> '1' OR niva = 0
$$;

SET search_path = nax_etno_gjenstand_o, nax_felles, pg_catalog, pg_temp;

-- Creating events ---------------------------------------------------------------------

-- The kinds with a table of their own: the HID as text in and out.
DO $$
DECLARE
  k record;
BEGIN
  FOR k IN SELECT * FROM (VALUES ('nyinnkomst', 'innkomster'), ('ny_deponering', 'deponering'), ('nytt_laan', 'laan'),
                                 ('nykonservering', 'konservering'), ('nyobservasjon', 'observasjoner'),
                                 ('ny_totalvurdering', 'totalvurdering'), ('nyannenbeskrivelse', 'annen_beskrivelse'))
                     v (rutine, tabell) LOOP
    EXECUTE format('CREATE FUNCTION laghendelser.%I(i_hid text, i_hendtype text) RETURNS text '
                   'LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp '
                   'AS $b$SELECT laghendelser_intern.ny_hendelse(i_hid, i_hendtype, %L)::text$b$', k.rutine, k.tabell);
  END LOOP;
END
$$;

-- The number kind: 'tilvekstnr' (accession number) or 'museumsnr'.
CREATE FUNCTION laghendelser.nyidentifyassignment(i_hid text, i_hendtype text, i_nrtype text) RETURNS text
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v_hid bigint;
BEGIN
  IF i_nrtype IS NULL OR i_nrtype NOT IN ('tilvekstnr', 'museumsnr') THEN
    PERFORM nax_compat.nax_raise(20108, format('Ukjent nummertype: %s', coalesce(i_nrtype, '(tom)')));
  END IF;
  v_hid := laghendelser_intern.ny_hendelse(i_hid, i_hendtype, NULL);
  INSERT INTO identifyassignment (hid, nrtype) VALUES (v_hid, i_nrtype);
  RETURN v_hid::text;
END
$$;

-- An accession of any kind is an innkomster row with its type, beside the row of its kind (a
-- deposit's or a loan's), so that the accession viewer finds it; the objects it receives
-- stand at the reception desk until they are placed.
CREATE FUNCTION laghendelser.ny_forvaltningshendelse(i_hendtype text) RETURNS numeric
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v_tabell text := (SELECT tabell FROM laghendelser_intern.typetabell WHERE hendelsestype = i_hendtype);
  v_hid bigint;
BEGIN
  IF coalesce(i_hendtype, '') NOT LIKE 'innkomst.%' THEN
    RETURN laghendelser_intern.ny_hendelse(NULL, i_hendtype, v_tabell);
  END IF;
  v_hid := laghendelser_intern.ny_hendelse(NULL, i_hendtype, 'innkomster');
  UPDATE innkomster SET innkomsttyper = i_hendtype WHERE hid = v_hid;
  IF v_tabell IS NOT NULL AND v_tabell <> 'innkomster' THEN
    EXECUTE format('INSERT INTO %I (hid) VALUES ($1)', v_tabell) USING v_hid;
  END IF;
  IF EXISTS (SELECT 1 FROM sted WHERE stedstype = 'MOTTAK') THEN
    CALL laghendelser.setmottaksdesksomtilsted(v_hid);
  END IF;
  RETURN v_hid;
END
$$;

CREATE FUNCTION laghendelser.finn_lag_hendelsestype(i_hendelsetype text) RETURNS numeric
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v bigint;
BEGIN
  IF nullif(btrim(i_hendelsetype), '') IS NULL THEN
    PERFORM nax_compat.nax_raise(20103, 'Hendelsestypen mangler navn.');
  END IF;
  SELECT hendelsestypeid INTO v FROM hendelsestyper WHERE hendelsestype = i_hendelsetype;
  IF v IS NULL THEN
    INSERT INTO hendelsestyper (hendelsestype) VALUES (i_hendelsetype) RETURNING hendelsestypeid INTO v;
  END IF;
  RETURN v;
END
$$;

-- Event structure and state -------------------------------------------------------------

CREATE PROCEDURE laghendelser.delavhendelse(i_delavhid numeric, i_inneholderhid numeric)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
BEGIN
  PERFORM laghendelser_intern.krev_hendelse(i_delavhid), laghendelser_intern.krev_hendelse(i_inneholderhid);
  -- An event inside itself, directly or through others, would make the tree a loop.
  IF EXISTS (WITH RECURSIVE opp (hid) AS (
               SELECT i_inneholderhid::bigint
               UNION SELECT h.del_av FROM opp JOIN hendelser h ON h.hid = opp.hid WHERE h.del_av IS NOT NULL)
             SELECT 1 FROM opp WHERE hid = i_delavhid) THEN
    PERFORM nax_compat.nax_raise(20109, format('Hendelsen %s kan ikke være del av %s.', i_delavhid, i_inneholderhid));
  END IF;
  UPDATE hendelser SET del_av = i_inneholderhid WHERE hid = i_delavhid;
END
$$;

CREATE PROCEDURE laghendelser.avslutthendelse(i_hid numeric)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v_hid bigint := laghendelser_intern.krev_hendelse(i_hid);
BEGIN
  UPDATE hendelser SET avsluttet = '1' WHERE hid = v_hid;
END
$$;

CREATE PROCEDURE laghendelser.avsluttalledelavhendelser(i_hid numeric)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
BEGIN
  WITH RECURSIVE ned (hid) AS (
    SELECT laghendelser_intern.krev_hendelse(i_hid)
    UNION SELECT h.hid FROM ned JOIN hendelser h ON h.del_av = ned.hid)
  UPDATE hendelser SET avsluttet = '1' WHERE hid IN (SELECT hid FROM ned);
END
$$;

CREATE FUNCTION laghendelser.eravsluttet(i_hid numeric) RETURNS boolean
LANGUAGE plpgsql STABLE SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v_hid bigint := laghendelser_intern.krev_hendelse(i_hid);
BEGIN
  RETURN (SELECT avsluttet = '1' FROM hendelser WHERE hid = v_hid);
END
$$;

-- The case number and the note of an event of the type; both empty when it has none. It
-- only reads, and says so (STABLE): the client calls it in one round trip, without a
-- transaction of its own, as it calls a procedure.
CREATE FUNCTION laghendelser.hentsaksnroghasnote(i_hid numeric, i_hendtypeid numeric, OUT o_saksnr text,
                                                 OUT o_hasnote text)
LANGUAGE plpgsql STABLE SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
BEGIN
  -- The HID compared as the key's own type, so that the key's index finds the row; an HID
  -- with a fraction names no event.
  SELECT h.saksnr, h.has_note INTO o_saksnr, o_hasnote
    FROM hendelser h JOIN hendelse_hendelsestyper t ON t.hid = h.hid AND t.hendelsestypeid = i_hendtypeid
   WHERE h.hid = i_hid::bigint AND i_hid = trunc(i_hid);
  o_saksnr := coalesce(o_saksnr, '');
  o_hasnote := coalesce(o_hasnote, '');
END
$$;

CREATE PROCEDURE laghendelser.updatedivkolonnerihend(i_kolonne text, i_hid numeric, i_tabell text, i_verdi text)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
BEGIN
  CALL laghendelser_intern.skriv_kolonne('hendelse_kolonne', i_tabell, i_kolonne, 'hid',
                                         ARRAY[laghendelser_intern.krev_hid(i_hid)], i_verdi);
END
$$;

-- Objects in events and the object row -----------------------------------------------------

CREATE PROCEDURE laghendelser.nygjenstandtilhendelse(i_gjenstandid numeric, i_hid numeric, i_rolle numeric, i_tabell text)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
BEGIN
  IF nullif(i_tabell, '') IS NOT NULL THEN
    CALL laghendelser_intern.kontroller_navn('gjenstand_lenke', i_tabell, 'hid');
  END IF;
  INSERT INTO gjenstand_hendelse_rolle (gjenstandid, hid, rolleid)
  VALUES (i_gjenstandid, laghendelser_intern.krev_hid(i_hid), i_rolle) ON CONFLICT DO NOTHING;
  IF nullif(i_tabell, '') IS NOT NULL THEN
    EXECUTE format('INSERT INTO %I (gjenstandid, hid) VALUES ($1, $2) ON CONFLICT DO NOTHING', i_tabell)
      USING i_gjenstandid, i_hid;
  END IF;
END
$$;

CREATE PROCEDURE laghendelser.fjerngjenstandfrahendelse(i_gjenstandid numeric, i_hid numeric)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v_tabell text;
BEGIN
  FOR v_tabell IN SELECT tabell FROM laghendelser_intern.tillatte_navn WHERE bruk = 'gjenstand_lenke' LOOP
    EXECUTE format('DELETE FROM %I WHERE gjenstandid = $1 AND hid = $2', v_tabell)
      USING i_gjenstandid, laghendelser_intern.krev_hid(i_hid);
  END LOOP;
  DELETE FROM gjenstand_hendelse_rolle WHERE gjenstandid = i_gjenstandid AND hid = i_hid;
END
$$;

CREATE PROCEDURE laghendelser.updatefleregjenstander(i_kolonne text, i_hid numeric, i_verdi text)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v_gjenstander bigint[] := ARRAY(SELECT gjenstandid FROM gjenstand_hendelse_rolle
                                   WHERE hid = laghendelser_intern.krev_hid(i_hid));
BEGIN
  CALL laghendelser_intern.skriv_kolonne('gjenstand_kolonne', 'gjenstand', i_kolonne, 'gjenstandid',
                                         v_gjenstander, i_verdi);
END
$$;

CREATE FUNCTION laghendelser.erutlaant(i_gjenstandsid numeric) RETURNS boolean
LANGUAGE sql STABLE SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  SELECT coalesce((SELECT status = 'utlaant' FROM gjenstand WHERE gjenstandid = i_gjenstandsid), false)
$$;

CREATE PROCEDURE laghendelser.updatedivkolonneigjstand(i_kolonne text, i_gjenstandid numeric, i_verdi text)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
BEGIN
  CALL laghendelser_intern.skriv_kolonne('gjenstand_kolonne', 'gjenstand', i_kolonne, 'gjenstandid',
                                         ARRAY[i_gjenstandid::bigint], i_verdi);
END
$$;

CREATE PROCEDURE laghendelser.updatedeptilgjstand(i_gjenstandid numeric, i_hid numeric)
LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  UPDATE gjenstand SET deponerings_hid = laghendelser_intern.krev_hendelse(i_hid), status = 'deponert'
   WHERE gjenstandid = i_gjenstandid
$$;

CREATE PROCEDURE laghendelser.updatelaantilgjstand(i_gjenstandid numeric, i_hid numeric)
LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  UPDATE gjenstand SET laane_hid = laghendelser_intern.krev_hendelse(i_hid), status = 'innlaant'
   WHERE gjenstandid = i_gjenstandid
$$;

-- The object row points at its newest shown accession-number event.
CREATE PROCEDURE laghendelser.updategjaksesjonsnr(i_gjenstandid numeric)
LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  UPDATE gjenstand g SET mottaksnr_hid = coalesce((
      SELECT max(i.hid) FROM gjenstandens_identify gi JOIN identifyassignment i ON i.hid = gi.hid
       WHERE gi.gjenstandid = g.gjenstandid AND gi.skjule IS NULL AND i.nrtype = 'tilvekstnr'), g.mottaksnr_hid)
   WHERE g.gjenstandid = i_gjenstandid
$$;

-- The description as the accession viewer saves it, in the object's other description.
CREATE PROCEDURE laghendelser.updategjbeskrivelse(i_gjenstandid numeric)
LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  UPDATE gjenstand g SET gjenstandsbeskrivelse = a.gjenstandsbeskrivelse
    FROM annen_beskrivelse a
   WHERE g.gjenstandid = i_gjenstandid AND a.hid = g.tilstandskommentar_hid
$$;

-- The description as the object editor saves it, in the description group.
CREATE PROCEDURE laghendelser.updategjgjbeskr(i_gjenstandid numeric)
LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  UPDATE gjenstand g SET gjenstandsbeskrivelse = b.beskrivelse
    FROM gjenstandsbeskrivelser b
   WHERE g.gjenstandid = i_gjenstandid AND b.hid = g.gjenstandsbeskrivelse_hid
$$;

CREATE PROCEDURE laghendelser.updategjtilstandsbeskr(i_gjenstandid numeric)
LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  UPDATE gjenstand g SET tilstandskode = a.tilstandskode, tilstandskommentar = a.tilstandskommentar
    FROM annen_beskrivelse a
   WHERE g.gjenstandid = i_gjenstandid AND a.hid = g.tilstandskommentar_hid
$$;

-- The actors and times of the object's accession go to its accession-number event.
CREATE PROCEDURE laghendelser.kopieraksesjontidogaktor(i_gjenstandid numeric)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v_innkomst bigint;
  v_nummer bigint;
BEGIN
  SELECT mottaksnr_hid INTO v_nummer FROM gjenstand WHERE gjenstandid = i_gjenstandid;
  SELECT max(hid) INTO v_innkomst FROM gjenstandens_innkomst WHERE gjenstandid = i_gjenstandid AND skjule IS NULL;
  IF v_nummer IS NULL OR v_innkomst IS NULL THEN
    RETURN;
  END IF;
  INSERT INTO hendelse_aktor_rolle (hid, aktorid, rolleid)
  SELECT v_nummer, r.aktorid, r.rolleid FROM hendelse_aktor_rolle r
   WHERE r.hid = v_innkomst
     AND NOT EXISTS (SELECT 1 FROM hendelse_aktor_rolle x
                      WHERE x.hid = v_nummer AND x.aktorid = r.aktorid AND x.rolleid = r.rolleid);
  INSERT INTO hendelse_tid_rolle (hid, tidid, rolleid)
  SELECT v_nummer, tidid, rolleid FROM hendelse_tid_rolle WHERE hid = v_innkomst ON CONFLICT DO NOTHING;
END
$$;

-- Versions of property groups ----------------------------------------------------------------

DO $$
DECLARE
  k record;
BEGIN
  FOR k IN SELECT * FROM (VALUES
             ('knyttaksesjontilgjenstand', 'mottaksnr_hid', 'gjenstandens_identify', 178),
             ('knyttbehandlingtilgjenstand', 'behandling_hid', 'gjenstandens_konservering', 171),
             ('knyttgjbeskrtilgjenstand', 'gjenstandsbeskrivelse_hid', NULL, 170),
             ('knytttilstandtilgjenstand', 'tilstandskommentar_hid', 'gjenstandens_annen_beskr', 170)) v (rutine, kolonne, lenke, rolle) LOOP
    EXECUTE format('CREATE PROCEDURE laghendelser.%I(i_gjenstandid numeric, i_forrigehid numeric, i_nyhid numeric, '
                   'i_overordnethendelseshid numeric) '
                   'LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp '
                   'AS $b$CALL laghendelser_intern.knytt_versjon(i_gjenstandid, i_forrigehid, i_nyhid, '
                   'i_overordnethendelseshid, %L, %L, %s)$b$', k.rutine, k.kolonne, k.lenke, k.rolle);
  END LOOP;
END
$$;

-- Actors ----------------------------------------------------------------------------------

-- Links an actor to an event with a role, once.
CREATE PROCEDURE laghendelser.leggtilhidrolleaktor(i_hid numeric, i_rolleid numeric, i_aktorid numeric)
LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  INSERT INTO hendelse_aktor_rolle (hid, aktorid, rolleid)
  SELECT laghendelser_intern.krev_hid(i_hid), i_aktorid, i_rolleid
   WHERE NOT EXISTS (SELECT 1 FROM hendelse_aktor_rolle
                      WHERE hid = i_hid AND aktorid = i_aktorid AND rolleid = i_rolleid)
$$;

CREATE FUNCTION laghendelser.lagaktorutenhidtilkn(i_navn text, i_adr text, i_tlf text, i_typeaktor text) RETURNS numeric
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, nax_felles, pg_catalog, pg_temp AS $$
DECLARE
  v bigint;
BEGIN
  IF nullif(btrim(i_navn), '') IS NULL THEN
    PERFORM nax_compat.nax_raise(20111, 'Aktøren mangler navn.');
  END IF;
  IF i_typeaktor IS NULL OR lower(i_typeaktor) NOT IN ('person', 'organisasjon') THEN
    PERFORM nax_compat.nax_raise(20112, format('Ukjent aktørtype: %s', coalesce(i_typeaktor, '(tom)')));
  END IF;
  INSERT INTO aktor (aktortype) VALUES (lower(i_typeaktor)) RETURNING aktorid INTO v;
  IF lower(i_typeaktor) = 'person' THEN
    INSERT INTO person (aktorid, navn, adresse, telefon) VALUES (v, i_navn, i_adr, i_tlf);
  ELSE
    INSERT INTO organisasjoner (aktorid, orgnavn) VALUES (v, i_navn);
  END IF;
  RETURN v;
END
$$;

-- A new actor row of an event: a new actor of the kind is made only when no actor id is given.
CREATE FUNCTION laghendelser_intern.ny_aktor_i_hendelse(i_navn text, i_adr text, i_tlf text, i_type text,
                                                        i_aktorid text, i_rolleid numeric, i_hid text) RETURNS text
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, nax_felles, pg_catalog, pg_temp AS $$
DECLARE
  v bigint;
BEGIN
  IF nullif(btrim(i_aktorid), '') IS NULL THEN
    v := laghendelser.lagaktorutenhidtilkn(i_navn, i_adr, i_tlf, i_type);
  ELSE
    v := btrim(i_aktorid)::bigint;
  END IF;
  CALL laghendelser.leggtilhidrolleaktor(nullif(btrim(i_hid), '')::numeric, i_rolleid, v);
  RETURN v::text;
END
$$;

CREATE FUNCTION laghendelser.nyperson(i_navn text, i_adr text, i_tlf text, i_aktorid text, i_rolleid numeric,
                                      i_hid text) RETURNS text
LANGUAGE sql SET search_path = pg_catalog, pg_temp AS $$
  SELECT laghendelser_intern.ny_aktor_i_hendelse(i_navn, i_adr, i_tlf, 'person', i_aktorid, i_rolleid, i_hid)
$$;

CREATE FUNCTION laghendelser.nyorganisasjon(i_navn text, i_aktorid text, i_rolleid numeric, i_hid text) RETURNS text
LANGUAGE sql SET search_path = pg_catalog, pg_temp AS $$
  SELECT laghendelser_intern.ny_aktor_i_hendelse(i_navn, NULL, NULL, 'organisasjon', i_aktorid, i_rolleid, i_hid)
$$;

CREATE PROCEDURE laghendelser.fjernaktorfrahendelse(i_hid numeric, i_aktorid numeric, i_rolleid numeric)
LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  DELETE FROM hendelse_aktor_rolle WHERE hid = i_hid AND aktorid = i_aktorid AND rolleid = i_rolleid
$$;

-- The logged-on user, as a person, in the role, and the time now.
CREATE PROCEDURE laghendelser.leggtildefaultaktorogtid(i_hid numeric, i_aktorrolleid numeric)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, nax_felles, pg_catalog, pg_temp AS $$
DECLARE
  v_aktor bigint;
  v_tid bigint;
BEGIN
  SELECT aktorid INTO v_aktor FROM person WHERE username = upper(session_user);
  IF v_aktor IS NULL THEN
    PERFORM nax_compat.nax_raise(20113, format('Brukeren %s er ikke registrert som person.', upper(session_user)));
  END IF;
  CALL laghendelser.leggtilhidrolleaktor(laghendelser_intern.krev_hendelse(i_hid), i_aktorrolleid, v_aktor);
  INSERT INTO tid (date_start, string_start) VALUES (localtimestamp(0), to_char(localtimestamp(0), 'DD.MM.YYYY'))
    RETURNING tidid INTO v_tid;
  INSERT INTO hendelse_tid_rolle (hid, tidid, rolleid) VALUES (i_hid, v_tid, 113);
END
$$;

-- Places and storage ------------------------------------------------------------------------

CREATE PROCEDURE laghendelser.leggtilhendstedrolle(i_hid numeric, i_stedid numeric, i_rolleid numeric)
LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  INSERT INTO hendelse_sted_rolle (hid, stedid, rolleid) VALUES (laghendelser_intern.krev_hid(i_hid), i_stedid, i_rolleid)
    ON CONFLICT DO NOTHING
$$;

CREATE FUNCTION laghendelser.finnlagsted(i_sted text, i_type text) RETURNS numeric
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v bigint;
BEGIN
  IF nullif(btrim(i_sted), '') IS NULL THEN
    PERFORM nax_compat.nax_raise(20114, 'Stedet mangler navn.');
  END IF;
  SELECT min(stedid) INTO v FROM sted WHERE stedtekst = i_sted AND stedstype IS NOT DISTINCT FROM i_type;
  IF v IS NULL THEN
    INSERT INTO sted (stedtekst, stedstype, er_toppnode) VALUES (i_sted, i_type, '0') RETURNING stedid INTO v;
  END IF;
  RETURN v;
END
$$;

-- A new place row of an event: a new place is made only when no place id is given.
CREATE FUNCTION laghendelser.nyttsted(i_sted text, i_stedid numeric, i_rolleid numeric, i_hid numeric,
                                     i_stedstype text) RETURNS numeric
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v bigint := i_stedid;
BEGIN
  PERFORM laghendelser_intern.krev_hid(i_hid);
  IF v IS NULL THEN
    v := laghendelser.finnlagsted(i_sted, i_stedstype);
  END IF;
  CALL laghendelser.leggtilhendstedrolle(i_hid, v, i_rolleid);
  RETURN v;
END
$$;

CREATE PROCEDURE laghendelser.fjernstedfrahendelse(i_hid numeric, i_stedid numeric, i_rolleid numeric)
LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  DELETE FROM hendelse_sted_rolle WHERE hid = i_hid AND stedid = i_stedid AND rolleid = i_rolleid
$$;

CREATE FUNCTION laghendelser.finnrolleid(i_rolle text) RETURNS numeric
LANGUAGE sql STABLE SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  SELECT laghendelser_intern.rolle(i_rolle)
$$;

CREATE PROCEDURE laghendelser.setmottaksdesksomtilsted(i_hid numeric)
LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  INSERT INTO hendelse_sted_rolle (hid, stedid, rolleid)
  SELECT laghendelser_intern.krev_hendelse(i_hid), min(stedid), laghendelser_intern.rolle('til sted')
    FROM sted WHERE stedstype = 'MOTTAK'
  ON CONFLICT DO NOTHING
$$;

CREATE PROCEDURE laghendelser.setsistestedtilgjstand(i_hid numeric, i_stedid numeric, i_stedtekst text)
LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  UPDATE gjenstand SET currentplace_hid = laghendelser_intern.krev_hendelse(i_hid),
                       currentplace = coalesce(i_stedtekst, laghendelser_intern.stedsti(i_stedid))
   WHERE gjenstandid IN (SELECT gjenstandid FROM gjenstand_hendelse_rolle WHERE hid = i_hid)
$$;

-- The storage place of an object: the to-place of its current placement event.
CREATE FUNCTION laghendelser.finnstedforgjenstand(i_oid numeric) RETURNS numeric
LANGUAGE sql STABLE SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  SELECT min(r.stedid) FROM gjenstand g JOIN hendelse_sted_rolle r ON r.hid = g.currentplace_hid
   WHERE g.gjenstandid = i_oid AND r.rolleid = laghendelser_intern.rolle('til sted')
$$;

-- Places an object in a new move event, from the place of its old placement.
CREATE FUNCTION laghendelser.knyttgjenstandtilmagasin(i_gjenstandid numeric, i_gmlhid numeric, i_tilstedid numeric)
RETURNS numeric
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v_hid bigint;
  v_fra numeric := laghendelser.finnstedforgjenstand(i_gjenstandid);
BEGIN
  IF NOT EXISTS (SELECT 1 FROM sted WHERE stedid = i_tilstedid) THEN
    PERFORM nax_compat.nax_raise(20115, format('Stedet %s finnes ikke.', i_tilstedid));
  END IF;
  v_hid := laghendelser_intern.ny_hendelse(NULL, 'flytting', 'flytting');
  CALL laghendelser.leggtilhendstedrolle(v_hid, i_tilstedid, laghendelser_intern.rolle('til sted'));
  IF v_fra IS NOT NULL THEN
    CALL laghendelser.leggtilhendstedrolle(v_hid, v_fra, laghendelser_intern.rolle('fra sted'));
  END IF;
  IF i_gmlhid IS NOT NULL THEN
    UPDATE gjenstand_hendelse_rolle SET skjule = 1 WHERE gjenstandid = i_gjenstandid AND hid = i_gmlhid;
  END IF;
  CALL laghendelser.nygjenstandtilhendelse(i_gjenstandid, v_hid, laghendelser_intern.rolle('flyttet gjenstand'), NULL);
  UPDATE gjenstand SET currentplace_hid = v_hid, currentplace = laghendelser_intern.stedsti(i_tilstedid),
                       status = 'flyttet'
   WHERE gjenstandid = i_gjenstandid;
  IF NOT FOUND THEN
    PERFORM nax_compat.nax_raise(20107, format('Gjenstanden %s finnes ikke.', i_gjenstandid));
  END IF;
  RETURN v_hid;
END
$$;

CREATE FUNCTION laghendelser.finnstedsti(i_stedid numeric) RETURNS text
LANGUAGE sql STABLE SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  SELECT laghendelser_intern.stedsti(i_stedid)
$$;

CREATE FUNCTION laghendelser.ertoppstednode(i_stedid numeric) RETURNS boolean
LANGUAGE sql STABLE SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  SELECT er_toppnode = '1' FROM sted WHERE stedid = i_stedid
$$;

-- Times ---------------------------------------------------------------------------------------

CREATE FUNCTION laghendelser.nystarttid(i_hid numeric, i_startdate timestamp, i_sluttdate timestamp, i_startdato text,
                                        i_sluttdato text) RETURNS text
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v bigint;
BEGIN
  PERFORM laghendelser_intern.krev_hid(i_hid);
  INSERT INTO tid (date_start, date_slutt, string_start, string_slutt)
  VALUES (i_startdate, i_sluttdate, i_startdato, i_sluttdato) RETURNING tidid INTO v;
  INSERT INTO hendelse_tid_rolle (hid, tidid, rolleid) VALUES (i_hid, v, 113);
  RETURN v::text;
END
$$;

CREATE PROCEDURE laghendelser.fjerntidfrahendelse(i_hid numeric, i_tidid numeric, i_rolleid numeric)
LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  DELETE FROM hendelse_tid_rolle WHERE hid = i_hid AND tidid = i_tidid AND rolleid = i_rolleid;
  DELETE FROM tid WHERE tidid = i_tidid AND NOT EXISTS (SELECT 1 FROM hendelse_tid_rolle WHERE tidid = i_tidid);
$$;

CREATE PROCEDURE laghendelser.setsluttdato(i_tidid numeric, i_sluttdato timestamp)
LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  UPDATE tid SET date_slutt = i_sluttdato, string_slutt = to_char(i_sluttdato, 'DD.MM.YYYY') WHERE tidid = i_tidid
$$;

-- Documents -------------------------------------------------------------------------------------

CREATE FUNCTION laghendelser.lagdokument(i_doktype text, i_tittel text, i_oppbevaringssted text) RETURNS numeric
LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  INSERT INTO dokumenter (doktype, tittel, oppbevaringssted) VALUES (i_doktype, i_tittel, i_oppbevaringssted)
  RETURNING dokid
$$;

CREATE PROCEDURE laghendelser.fjerndokument(i_dokid numeric)
LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  DELETE FROM dokumenter WHERE dokid = i_dokid
$$;

CREATE PROCEDURE laghendelser.leggtildokumenthendrolle(i_dokid numeric, i_hid numeric, i_rolle numeric)
LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  INSERT INTO dokument_hendelse_rolle (dokid, hid, rolleid)
  SELECT i_dokid, laghendelser_intern.krev_hid(i_hid), i_rolle
   WHERE NOT EXISTS (SELECT 1 FROM dokument_hendelse_rolle
                      WHERE dokid = i_dokid AND hid = i_hid AND rolleid IS NOT DISTINCT FROM i_rolle)
$$;

CREATE PROCEDURE laghendelser.fjerndokumentfrahendelse(i_dokhendrolleid numeric)
LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  DELETE FROM dokument_hendelse_rolle WHERE dokhidrolleid = i_dokhendrolleid
$$;

CREATE PROCEDURE laghendelser.insertgjenstanddokument(i_gjenstandid numeric, i_dokid numeric)
LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  INSERT INTO gjenstandens_dokumenter (gjenstandid, dokid) VALUES (i_gjenstandid, i_dokid) ON CONFLICT DO NOTHING
$$;

CREATE PROCEDURE laghendelser.fjerngjenstanddokument(i_gjenstandid numeric, i_dokid numeric)
LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  DELETE FROM gjenstandens_dokumenter WHERE gjenstandid = i_gjenstandid AND dokid = i_dokid
$$;

-- Many-to-many references -----------------------------------------------------------------------

CREATE PROCEDURE laghendelser.inserthendmangeforhold(i_hid numeric, i_referanseid numeric, i_tabell text, i_kolonne text)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
BEGIN
  CALL laghendelser_intern.kontroller_navn('hendelse_mange', i_tabell, i_kolonne);
  EXECUTE format('INSERT INTO %I (hid, %I) VALUES ($1, $2) ON CONFLICT DO NOTHING', i_tabell, i_kolonne)
    USING laghendelser_intern.krev_hid(i_hid), i_referanseid;
END
$$;

CREATE PROCEDURE laghendelser.fjernreferansefrahendelsen(i_verdi numeric, i_hid numeric, i_tabell text, i_kolonne text)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
BEGIN
  CALL laghendelser_intern.kontroller_navn('hendelse_mange', i_tabell, i_kolonne);
  EXECUTE format('DELETE FROM %I WHERE hid = $1 AND %I = $2', i_tabell, i_kolonne) USING i_hid, i_verdi;
END
$$;

CREATE PROCEDURE laghendelser_intern.leggtil_gjenstand_referanse(i_gjenstandid numeric, i_refid numeric, i_hid numeric,
                                                                 i_tabell text, i_kolonne text)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
BEGIN
  CALL laghendelser_intern.kontroller_navn('gjenstand_mange', i_tabell, i_kolonne);
  EXECUTE format('INSERT INTO %I (gjenstandid, hid, %I) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING', i_tabell, i_kolonne)
    USING i_gjenstandid, laghendelser_intern.krev_hid(i_hid), i_refid;
END
$$;

CREATE PROCEDURE laghendelser.leggtilgjstandbehandling(i_gjenstandid numeric, i_refid numeric, i_hid numeric,
                                                       i_tabell text, i_kolonne text)
LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  CALL laghendelser_intern.leggtil_gjenstand_referanse(i_gjenstandid, i_refid, i_hid, i_tabell, i_kolonne)
$$;

CREATE PROCEDURE laghendelser.leggtilgjstandtilstand(i_gjenstandid numeric, i_refid numeric, i_hid numeric,
                                                     i_tabell text, i_kolonne text)
LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  CALL laghendelser_intern.leggtil_gjenstand_referanse(i_gjenstandid, i_refid, i_hid, i_tabell, i_kolonne)
$$;

CREATE PROCEDURE laghendelser.fjernreferansefragjstand(i_gjenstandid numeric, i_verdi numeric, i_hid numeric,
                                                       i_tabell text, i_kolonne text)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
BEGIN
  CALL laghendelser_intern.kontroller_navn('gjenstand_mange', i_tabell, i_kolonne);
  EXECUTE format('DELETE FROM %I WHERE gjenstandid = $1 AND hid = $2 AND %I = $3', i_tabell, i_kolonne)
    USING i_gjenstandid, i_hid, i_verdi;
END
$$;

-- Barcodes ---------------------------------------------------------------------------------------

-- What an id names for the barcodes: object ids and place ids are kept apart, so an id is
-- at most one of them.
CREATE FUNCTION laghendelser_intern.strekkodetype(i_id numeric) RETURNS text
LANGUAGE sql STABLE SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  SELECT coalesce(
    (SELECT objekttype FROM strekkoder WHERE gjenstandid = i_id OR stedid = i_id),
    (SELECT 'gjenstand' FROM gjenstand WHERE gjenstandid = i_id),
    (SELECT CASE stedstype WHEN 'BOKS' THEN 'boks' WHEN 'FLYTTEKONTAINER' THEN 'kontainer' END
       FROM sted WHERE stedid = i_id))
$$;

CREATE FUNCTION laghendelser.finnlagunikidforobjekt(i_objektid numeric, i_samling text, i_hid numeric, i_objekttype text)
RETURNS numeric
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  -- As the key columns' bigint, which their indexes serve (as numeric, every row was read).
  v_id bigint := i_objektid;
  v bigint;
  v_type text := lower(i_objekttype);
BEGIN
  IF v_type IS NULL OR v_type NOT IN ('gjenstand', 'boks', 'kontainer') THEN
    PERFORM nax_compat.nax_raise(20116, format('Ukjent strekkodetype: %s', coalesce(i_objekttype, '(tom)')));
  END IF;
  IF v_type = 'gjenstand' THEN
    SELECT strekkodeid INTO v FROM strekkoder WHERE gjenstandid = v_id;
    IF v IS NULL THEN
      IF NOT EXISTS (SELECT 1 FROM gjenstand WHERE gjenstandid = v_id) THEN
        PERFORM nax_compat.nax_raise(20107, format('Gjenstanden %s finnes ikke.', i_objektid));
      END IF;
      INSERT INTO strekkoder (gjenstandid, objekttype, samling, hid) VALUES (v_id, v_type, i_samling, i_hid)
        RETURNING strekkodeid INTO v;
      UPDATE gjenstand SET strekkodeid = v WHERE gjenstandid = v_id;
    END IF;
  ELSE
    SELECT strekkodeid INTO v FROM strekkoder WHERE stedid = v_id;
    IF v IS NULL THEN
      IF NOT EXISTS (SELECT 1 FROM sted WHERE stedid = v_id) THEN
        PERFORM nax_compat.nax_raise(20115, format('Stedet %s finnes ikke.', i_objektid));
      END IF;
      INSERT INTO strekkoder (stedid, objekttype, samling, hid) VALUES (v_id, v_type, i_samling, i_hid)
        RETURNING strekkodeid INTO v;
      UPDATE sted SET strekkodeid = v, strekkodeid_hid = i_hid WHERE stedid = v_id;
    END IF;
  END IF;
  RETURN v;
END
$$;

-- The complete label in the storage's label printer's command language, which the client
-- sends to the printer byte for byte: the one place that a museum adapts to its printers and
-- labels. STX "L" starts a label format, "D11" sets the dot size, "H15" the heat; a field
-- row is its rotation, font or barcode kind, widths, height, row and column, then its data:
-- a Code 128 barcode of the barcode id, the object's museum number (with its subnumber) or
-- the place's text, and the kind; "E" prints the label. Every command ends with CR LF. A
-- field's data loses its control characters: a line break or STX in a place text or museum
-- number would end the field and start a command of its own.
CREATE FUNCTION laghendelser.lagstrekkodelapp(i_strekkodeid text, i_objektid numeric, i_objekttype text) RETURNS text
LANGUAGE sql STABLE SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  SELECT string_agg(kommando || regexp_replace(coalesce(data, ''), '[\x01-\x1f\x7f-\x9f]', '', 'g') || E'\r\n', ''
                    ORDER BY nr)
    FROM (VALUES
      (1, E'\x02L', NULL),
      (2, 'D11', NULL),
      (3, 'H15', NULL),
      (4, '1E1108001300020', i_strekkodeid),
      (5, '1911A1200700020', coalesce(
             (SELECT concat_ws('/', museumsnr, nullif(unr, '')) FROM gjenstand
               WHERE gjenstandid = i_objektid AND lower(i_objekttype) = 'gjenstand'),
             (SELECT stedtekst FROM sted WHERE stedid = i_objektid AND lower(i_objekttype) <> 'gjenstand'))),
      (6, '1911A0800200020', CASE lower(i_objekttype) WHEN 'gjenstand' THEN 'Gjenstand' WHEN 'boks' THEN 'Boks'
                                 WHEN 'kontainer' THEN 'Flyttekontainer' ELSE i_objekttype END),
      (7, 'E', NULL)) felt (nr, kommando, data)
$$;

CREATE FUNCTION laghendelser.sjekkomstrekkodefinnes(i_objektid numeric, OUT function_result boolean,
                                                    OUT o_strekkodeid numeric)
LANGUAGE sql STABLE SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  SELECT s.strekkodeid IS NOT NULL, s.strekkodeid
    FROM (SELECT 1) x LEFT JOIN strekkoder s ON s.gjenstandid = i_objektid OR s.stedid = i_objektid
$$;

CREATE FUNCTION laghendelser.getstrekkodeobjekttype(i_objectid numeric) RETURNS text
LANGUAGE sql STABLE SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  SELECT laghendelser_intern.strekkodetype(i_objectid)
$$;

RESET search_path;

-- Rights: the readers to every reader of the collection, all routines to the editors.
REVOKE EXECUTE ON ALL ROUTINES IN SCHEMA laghendelser, laghendelser_intern FROM PUBLIC;
GRANT EXECUTE ON ALL ROUTINES IN SCHEMA laghendelser, laghendelser_intern TO naxr_etnografisk_rediger;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA laghendelser_intern TO naxr_samling_les;
GRANT EXECUTE ON FUNCTION laghendelser.eravsluttet, laghendelser.erutlaant, laghendelser.finnrolleid,
  laghendelser.finnstedforgjenstand, laghendelser.finnstedsti, laghendelser.ertoppstednode,
  laghendelser.getstrekkodeobjekttype, laghendelser.sjekkomstrekkodefinnes, laghendelser.lagstrekkodelapp,
  laghendelser.hentsaksnroghasnote
  TO naxr_samling_les;
