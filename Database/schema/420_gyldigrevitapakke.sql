-- The storage-revision package: the storage staff's revision events, classification values
-- as event attributes, new versions of measurements, materials, condition and conservation,
-- moves of objects, boxes and containers, barcodes, museum numbers, merging and catalogue
-- cards. The routines run in the caller's transaction with the caller's rights (nothing here
-- commits): writing needs the editing role, and the guest may only call the readers. Where a
-- routine repeats one of the event package's, it goes through the event package and its
-- helpers, but roles are given by name. Errors are raised with nax_raise, codes 20300 to
-- 20399, besides 20004 and 20005 of the attributes and the event package's own codes.
CREATE SCHEMA gyldigrevitapakke;
-- Helpers that the routines share, out of the package so that it holds its routines only.
CREATE SCHEMA gyldigrevitapakke_intern;
GRANT USAGE ON SCHEMA gyldigrevitapakke, gyldigrevitapakke_intern TO naxr_samling_les, naxr_etnografisk_rediger;

-- The names that this package's callers pass as text, besides the event package's lists:
-- the event columns that the storage-revision viewer edits, the dates of a time row, the
-- object's museum number, and the warehouse texts kept from attribute values.
INSERT INTO laghendelser_intern.tillatte_navn (bruk, tabell, kolonne)
SELECT 'hendelse_kolonne', 'maal', k FROM unnest(ARRAY[
  'lengde', 'bredde', 'høyde', 'tykkelse', 'stl', 'stb', 'sth', 'stt', 'diameter', 'stm', 'tvm', 'vekt',
  'annetmaal', 'has_note']) k
UNION ALL SELECT 'hendelse_kolonne', 'klassifikasjon', 'has_note'
UNION ALL SELECT 'tid_dato', 'tid', k FROM unnest(ARRAY['date_start', 'date_slutt']) k
UNION ALL SELECT 'tid_tekst', 'tid', k FROM unnest(ARRAY['string_start', 'string_slutt', 'periode']) k
UNION ALL SELECT 'gjenstand_nummer', 'gjenstand', k FROM unnest(ARRAY['museumsnr', 'unr']) k
UNION ALL SELECT 'dwh_attributt', 'dwh_klassifikasjon_etno', k FROM unnest(ARRAY['gjenstandsterm', 'gjenstandstype', 'ocmkode']) k;

-- What a new version of a group takes over from the old one, by the type the viewer names:
-- the attribute rows of that name, the object's value rows and the event's value rows.
CREATE TABLE gyldigrevitapakke_intern.kopitype (
  type text PRIMARY KEY,
  gjenstand_tabell text,
  hendelse_tabell text,
  kolonne text
);
GRANT SELECT ON gyldigrevitapakke_intern.kopitype TO naxr_samling_les, naxr_etnografisk_rediger;
INSERT INTO gyldigrevitapakke_intern.kopitype VALUES
  ('gjenstandsterm', 'gjenstand_gjterm', 'klassifikasjon_gjterm', 'gjenstandstermid'),
  ('gjenstandstype', 'gjenstand_gjenstandstype', 'klassifikasjon_gjenstandstype', 'gjtypeid'),
  ('ocmkode', 'gjenstand_ocm', 'klassifikasjon_ocm', 'ocmid'),
  ('materiale', 'gjenstand_materiale', 'annen_beskrivelse_materiale', 'matrid'),
  ('maal', NULL, NULL, NULL);

-- The event kinds that a storage revision makes for an object.
CREATE FUNCTION gyldigrevitapakke_intern.revisjonstyper() RETURNS text[]
LANGUAGE sql IMMUTABLE AS $$
  SELECT ARRAY['klassifikasjon', 'maal', 'materiale', 'annen_beskrivelse', 'konservering']
$$;

-- Ids come as numbers of any kind and are whole numbers: they are compared as the key columns'
-- bigint, which their indexes serve; as numeric, every row of a table was read for each.
CREATE FUNCTION gyldigrevitapakke_intern.krev_gjenstand(i_gjenstandid numeric) RETURNS bigint
LANGUAGE plpgsql STABLE SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM gjenstand WHERE gjenstandid = i_gjenstandid::bigint) THEN
    PERFORM nax_compat.nax_raise(20302, format('Gjenstanden %s finnes ikke.', coalesce(i_gjenstandid::text, '(tom)')));
  END IF;
  RETURN i_gjenstandid;
END
$$;

CREATE FUNCTION gyldigrevitapakke_intern.krev_sted(i_stedid numeric) RETURNS bigint
LANGUAGE plpgsql STABLE SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM sted WHERE stedid = i_stedid) THEN
    PERFORM nax_compat.nax_raise(20309, format('Stedet %s finnes ikke.', coalesce(i_stedid::text, '(tom)')));
  END IF;
  RETURN i_stedid;
END
$$;

-- The latest event of the kinds that is linked to the object and shown there; 0 for none.
CREATE FUNCTION gyldigrevitapakke_intern.siste_hendelse(i_gjenstandid numeric, i_typer text[]) RETURNS numeric
LANGUAGE sql STABLE SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  SELECT coalesce((
    SELECT r.hid
      FROM gjenstand_hendelse_rolle r
      JOIN hendelser h ON h.hid = r.hid
      JOIN hendelse_hendelsestyper ht ON ht.hid = r.hid
      JOIN hendelsestyper t ON t.hendelsestypeid = ht.hendelsestypeid
     WHERE r.gjenstandid = i_gjenstandid::bigint AND r.skjule IS NULL AND t.hendelsestype = ANY (i_typer)
     ORDER BY h.start_dato DESC NULLS LAST, r.hid DESC
     LIMIT 1), 0)
$$;

-- A text of parts each followed by "#", as the merge form and the media lists write them.
CREATE FUNCTION gyldigrevitapakke_intern.deler(i_tekst text) RETURNS text[]
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN nullif(btrim(i_tekst), '') IS NULL THEN ARRAY[]::text[]
              ELSE (SELECT array_agg(btrim(d) ORDER BY n) FROM unnest(string_to_array(i_tekst, '#')) WITH ORDINALITY x (d, n)
                     WHERE n < cardinality(string_to_array(i_tekst, '#')) OR btrim(d) <> '') END
$$;

-- A museum number or subnumber as the number it is sorted by; null when it is no number.
CREATE FUNCTION gyldigrevitapakke_intern.tall(i_tekst text) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN btrim(i_tekst) ~ '^[0-9]+$' THEN btrim(i_tekst)::numeric END
$$;

-- No two live objects share a museum number and subnumber; a replaced object keeps its
-- number in its history only. The routines below refuse a taken number with their own
-- message; the index holds every other writer, and two writers at once, to the same.
CREATE UNIQUE INDEX gjenstand_museumsnr_unik ON nax_etno_gjenstand_o.gjenstand (museumsnr, coalesce(unr, ''))
  WHERE status IS DISTINCT FROM 'erstattet';

-- The refusal of a museum number and subnumber that another live object has, whether the
-- check below finds it or the index stops a writer that came at the same moment.
CREATE FUNCTION gyldigrevitapakke_intern.museumsnr_opptatt(i_mnr text, i_unr text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM nax_compat.nax_raise(20318, format('Museumsnummeret %s brukes av en annen gjenstand.',
                                             concat_ws('/', i_mnr, nullif(i_unr, ''))));
END
$$;

-- Refuses a museum number and subnumber that a live object other than those named has.
CREATE FUNCTION gyldigrevitapakke_intern.krev_ledig_museumsnr(i_mnr text, i_unr text, i_unntatt bigint[]) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM gjenstand g
              WHERE g.museumsnr = i_mnr AND coalesce(g.unr, '') = coalesce(i_unr, '')
                AND g.gjenstandid <> ALL (i_unntatt) AND g.status IS DISTINCT FROM 'erstattet') THEN
    PERFORM gyldigrevitapakke_intern.museumsnr_opptatt(i_mnr, i_unr);
  END IF;
END
$$;

-- Writes the object's museum number and subnumber together, with the numbers they are
-- sorted by and the warehouse's copy; empty texts are no number.
CREATE PROCEDURE gyldigrevitapakke_intern.skriv_museumsnr(i_gjenstandid numeric, i_mnr text, i_unr text)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v_mnr text := nullif(btrim(i_mnr), '');
  v_unr text := nullif(btrim(i_unr), '');
  v_indeks text;
BEGIN
  PERFORM gyldigrevitapakke_intern.krev_ledig_museumsnr(v_mnr, v_unr, ARRAY[i_gjenstandid::bigint]);
  BEGIN
    UPDATE gjenstand SET museumsnr = v_mnr, unr = v_unr, museumsnr_tall = gyldigrevitapakke_intern.tall(v_mnr),
                         unr_tall = gyldigrevitapakke_intern.tall(v_unr)
     WHERE gjenstandid = i_gjenstandid::bigint;
  EXCEPTION WHEN unique_violation THEN
    -- Another session gave the number away after the check above, and committed while this
    -- write waited for it.
    GET STACKED DIAGNOSTICS v_indeks = CONSTRAINT_NAME;
    IF v_indeks IS DISTINCT FROM 'gjenstand_museumsnr_unik' THEN
      RAISE;
    END IF;
    PERFORM gyldigrevitapakke_intern.museumsnr_opptatt(v_mnr, v_unr);
  END;
  UPDATE dwh_klassifikasjon_etno SET museumsnr = v_mnr, unr = v_unr WHERE objectid = i_gjenstandid::bigint;
END
$$;

-- A place's path in the warehouse's form: every place from the top with its type,
-- "Magasinveien 12,BYGNING/Område A,OMRAADE/...".
CREATE FUNCTION gyldigrevitapakke_intern.magasinsti(i_stedid numeric) RETURNS text
LANGUAGE sql STABLE SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  WITH RECURSIVE opp (stedid, del_av, tekst, niva) AS (
    SELECT stedid, del_av, stedtekst || ',' || coalesce(stedstype, ''), 0 FROM sted WHERE stedid = i_stedid
    UNION ALL
    SELECT s.stedid, s.del_av, s.stedtekst || ',' || coalesce(s.stedstype, ''), opp.niva + 1
      FROM opp JOIN sted s ON s.stedid = opp.del_av WHERE opp.niva < 100)
  SELECT string_agg(tekst, '/' ORDER BY niva DESC) FROM opp
$$;

SET search_path = nax_etno_gjenstand_o, nax_felles, pg_catalog, pg_temp;

-- Storage-revision events and versions ----------------------------------------------------

-- The storage revision under way: the latest open event of type "magasinrevisjon", -1 when
-- none is open. New revisions of objects are parts of it, so that its revisers can be listed.
CREATE FUNCTION nax_etno_gjenstand_o.finnrevitahid() RETURNS numeric
LANGUAGE sql STABLE SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  SELECT coalesce(max(h.hid), -1)
    FROM nax_etno_gjenstand_o.hendelser h
    JOIN nax_etno_gjenstand_o.hendelse_hendelsestyper hh ON hh.hid = h.hid
    JOIN nax_etno_gjenstand_o.hendelsestyper t ON t.hendelsestypeid = hh.hendelsestypeid
   WHERE t.hendelsestype = 'magasinrevisjon' AND h.avsluttet = '0'
$$;

CREATE FUNCTION gyldigrevitapakke.nyklassifikasjon(i_objectid numeric) RETURNS numeric
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v_hid bigint;
  v_revisjon bigint;
BEGIN
  PERFORM gyldigrevitapakke_intern.krev_gjenstand(i_objectid);
  v_hid := laghendelser_intern.ny_hendelse(NULL, 'klassifikasjon', 'klassifikasjon');
  v_revisjon := nax_etno_gjenstand_o.finnrevitahid();
  IF v_revisjon > 0 THEN
    UPDATE nax_etno_gjenstand_o.hendelser SET del_av = v_revisjon WHERE hid = v_hid;
  END IF;
  CALL laghendelser.nygjenstandtilhendelse(i_objectid, v_hid, laghendelser_intern.rolle('klassifisert gjenstand'),
                                           'gjenstandens_klassifikasjon');
  RETURN v_hid;
END
$$;

CREATE FUNCTION gyldigrevitapakke.sisteklassifikasjonhid(i_gjenstandid numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT gyldigrevitapakke_intern.siste_hendelse(i_gjenstandid, ARRAY['klassifikasjon'])
$$;

CREATE FUNCTION gyldigrevitapakke.nykonserveringshid() RETURNS numeric
LANGUAGE sql AS $$
  SELECT laghendelser_intern.ny_hendelse(NULL, 'konservering', 'konservering')
$$;

CREATE FUNCTION gyldigrevitapakke.nymaalhid() RETURNS numeric
LANGUAGE sql AS $$
  SELECT laghendelser_intern.ny_hendelse(NULL, 'maal', 'maal')
$$;

-- A material event keeps its materials as an other description does, so it has that row;
-- its type is made where the collection lacks it.
CREATE FUNCTION gyldigrevitapakke.nymaterialehid() RETURNS numeric
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM laghendelser.finn_lag_hendelsestype('materiale');
  RETURN laghendelser_intern.ny_hendelse(NULL, 'materiale', 'annen_beskrivelse');
END
$$;

CREATE FUNCTION gyldigrevitapakke.nytilstandshid() RETURNS numeric
LANGUAGE sql AS $$
  SELECT laghendelser_intern.ny_hendelse(NULL, 'annen_beskrivelse', 'annen_beskrivelse')
$$;

CREATE FUNCTION gyldigrevitapakke.finnsistekonserveringshid(i_gjenstandid numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT gyldigrevitapakke_intern.siste_hendelse(i_gjenstandid, ARRAY['konservering'])
$$;

CREATE FUNCTION gyldigrevitapakke.finnsistemaalhid(i_gjenstandid numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT gyldigrevitapakke_intern.siste_hendelse(i_gjenstandid, ARRAY['maal'])
$$;

-- Materials recorded before material events existed lie in the object's other description:
-- without a material event, the latest shown event holding the object's materials.
CREATE FUNCTION gyldigrevitapakke.finnsistematerialehid(i_gjenstandid numeric) RETURNS numeric
LANGUAGE sql STABLE SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  SELECT coalesce(nullif(gyldigrevitapakke_intern.siste_hendelse(i_gjenstandid, ARRAY['materiale']), 0),
                  (SELECT max(m.hid) FROM gjenstand_materiale m
                     JOIN gjenstand_hendelse_rolle r ON r.gjenstandid = m.gjenstandid AND r.hid = m.hid AND r.skjule IS NULL
                    WHERE m.gjenstandid = i_gjenstandid), 0)
$$;

CREATE FUNCTION gyldigrevitapakke.finnsistetilstandshid(i_gjenstandid numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT gyldigrevitapakke_intern.siste_hendelse(i_gjenstandid, ARRAY['annen_beskrivelse'])
$$;

-- Having no result, it stops the caller's change of a closed event by raising.
CREATE PROCEDURE gyldigrevitapakke.sjekkeravsluttet(i_hid numeric)
LANGUAGE plpgsql AS $$
BEGIN
  IF laghendelser.eravsluttet(i_hid) THEN
    PERFORM nax_compat.nax_raise(20301, format('Hendelsen %s er avsluttet. Ingen endringer kan gjøres.', i_hid));
  END IF;
END
$$;

-- A superseded version: hidden from the object in every link to it, kept in the history.
CREATE PROCEDURE gyldigrevitapakke.skjulgjenstandhendelse(i_gjenstandid numeric, i_hid numeric)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v_tabell text;
BEGIN
  PERFORM laghendelser_intern.krev_hid(i_hid);
  UPDATE gjenstand_hendelse_rolle SET skjule = 1 WHERE gjenstandid = i_gjenstandid AND hid = i_hid;
  FOR v_tabell IN SELECT tabell FROM laghendelser_intern.tillatte_navn WHERE bruk = 'gjenstand_lenke' LOOP
    EXECUTE format('UPDATE %I SET skjule = 1 WHERE gjenstandid = $1 AND hid = $2', v_tabell) USING i_gjenstandid, i_hid;
  END LOOP;
END
$$;

CREATE PROCEDURE gyldigrevitapakke.avsluttgjstandrevitahendelser(i_gjenstandid numeric)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
BEGIN
  PERFORM gyldigrevitapakke_intern.krev_gjenstand(i_gjenstandid);
  UPDATE hendelser SET avsluttet = '1'
   WHERE avsluttet = '0'
     AND hid IN (SELECT r.hid FROM gjenstand_hendelse_rolle r
                   JOIN hendelse_hendelsestyper ht ON ht.hid = r.hid
                   JOIN hendelsestyper t ON t.hendelsestypeid = ht.hendelsestypeid
                  WHERE r.gjenstandid = i_gjenstandid AND t.hendelsestype = ANY (gyldigrevitapakke_intern.revisjonstyper()));
END
$$;

CREATE PROCEDURE gyldigrevitapakke.avslutthendelse(i_hid numeric)
LANGUAGE sql AS $$
  CALL laghendelser.avslutthendelse(i_hid)
$$;

CREATE PROCEDURE gyldigrevitapakke.updatedivkolonnerihend(i_kolonne text, i_hid numeric, i_tabell text, i_verdi text)
LANGUAGE sql AS $$
  CALL laghendelser.updatedivkolonnerihend(i_kolonne, i_hid, i_tabell, i_verdi)
$$;

-- One date of a time row of the event: a date column takes its text ("DD.MM.YYYY" or
-- "YYYY-MM-DD", empty for none) into the date and keeps the text beside it; a text column
-- takes the text as it stands.
CREATE PROCEDURE gyldigrevitapakke.updatetid(i_tidid numeric, i_typedato text, i_verdi text, i_hid numeric)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v_tekst text := nullif(btrim(i_verdi), '');
  v_dato timestamp;
BEGIN
  PERFORM laghendelser_intern.krev_hid(i_hid);
  IF NOT EXISTS (SELECT 1 FROM hendelse_tid_rolle WHERE hid = i_hid AND tidid = i_tidid) THEN
    PERFORM nax_compat.nax_raise(20304, format('Tiden %s hører ikke til hendelsen %s.', i_tidid, i_hid));
  END IF;
  IF EXISTS (SELECT 1 FROM laghendelser_intern.tillatte_navn WHERE bruk = 'tid_tekst' AND kolonne = i_typedato) THEN
    EXECUTE format('UPDATE tid SET %I = $1 WHERE tidid = $2', i_typedato) USING v_tekst, i_tidid;
    RETURN;
  END IF;
  CALL laghendelser_intern.kontroller_navn('tid_dato', 'tid', i_typedato);
  BEGIN
    v_dato := CASE WHEN v_tekst ~ '^[0-9]{1,2}\.[0-9]{1,2}\.[0-9]{4}$' THEN to_date(v_tekst, 'DD.MM.YYYY')
                   WHEN v_tekst ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}$' THEN to_date(v_tekst, 'YYYY-MM-DD') END;
  EXCEPTION WHEN datetime_field_overflow OR invalid_datetime_format THEN
    v_dato := NULL;
  END;
  IF v_tekst IS NOT NULL AND v_dato IS NULL THEN
    PERFORM nax_compat.nax_raise(20305, format('Ugyldig dato: %s. Skriv datoen som DD.MM.ÅÅÅÅ.', i_verdi));
  END IF;
  EXECUTE format('UPDATE tid SET %I = $1, %I = $2 WHERE tidid = $3', i_typedato, replace(i_typedato, 'date_', 'string_'))
    USING v_dato, v_tekst, i_tidid;
END
$$;

-- A column of the object row; the museum number and subnumber are written as the pair they
-- make with the other (see skriv_museumsnr).
CREATE PROCEDURE gyldigrevitapakke.updategjenstand(i_gjenstandid numeric, i_kolonne text, i_verdi text)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v_gjenstand gjenstand;
BEGIN
  PERFORM gyldigrevitapakke_intern.krev_gjenstand(i_gjenstandid);
  IF NOT EXISTS (SELECT 1 FROM laghendelser_intern.tillatte_navn WHERE bruk = 'gjenstand_nummer' AND kolonne = i_kolonne) THEN
    CALL laghendelser.updatedivkolonneigjstand(i_kolonne, i_gjenstandid, i_verdi);
    RETURN;
  END IF;
  SELECT * INTO v_gjenstand FROM gjenstand WHERE gjenstandid = i_gjenstandid FOR UPDATE;
  CALL gyldigrevitapakke_intern.skriv_museumsnr(i_gjenstandid,
                                                CASE i_kolonne WHEN 'museumsnr' THEN i_verdi ELSE v_gjenstand.museumsnr END,
                                                CASE i_kolonne WHEN 'unr' THEN i_verdi ELSE v_gjenstand.unr END);
END
$$;

-- Attributes of events ------------------------------------------------------------------------

-- The attribute's id; an event that holds the name and value already raises 20004, and a
-- closed one 20005. Callers show these messages up to their first full stop.
CREATE FUNCTION gyldigrevitapakke.lagattributtihendelse(fhid numeric, i_attributt text, l_attributtverdi text)
RETURNS numeric
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v bigint;
BEGIN
  IF laghendelser.eravsluttet(fhid) THEN
    PERFORM nax_compat.nax_raise(20005, format('Revisjonen er avsluttet. Hendelsen %s kan ikke få nye verdier.', fhid));
  END IF;
  IF nullif(btrim(i_attributt), '') IS NULL THEN
    PERFORM nax_compat.nax_raise(20306, 'Attributtet mangler navn.');
  END IF;
  IF EXISTS (SELECT 1 FROM attributter WHERE hid = fhid AND attributtnavn = i_attributt
                                         AND attributtverdi IS NOT DISTINCT FROM l_attributtverdi) THEN
    PERFORM nax_compat.nax_raise(20004, format('Denne typen er allerede registrert. %s "%s" finnes i hendelsen %s.',
                                               i_attributt, l_attributtverdi, fhid));
  END IF;
  INSERT INTO attributter (hid, attributtnavn, attributtverdi) VALUES (fhid, i_attributt, l_attributtverdi)
    RETURNING attributtid INTO v;
  RETURN v;
END
$$;

-- The row must still hold the old value: another user's change is not overwritten.
CREATE PROCEDURE gyldigrevitapakke.updateattributtverdi(i_attrid numeric, i_attributtverdi text, l_attributt text,
                                                        l_hid numeric, l_gmlverdi text)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
BEGIN
  IF i_attributtverdi IS DISTINCT FROM l_gmlverdi
     AND EXISTS (SELECT 1 FROM attributter WHERE hid = l_hid AND attributtnavn = l_attributt
                                            AND attributtverdi IS NOT DISTINCT FROM i_attributtverdi) THEN
    PERFORM nax_compat.nax_raise(20004, format('Denne typen er allerede registrert. %s "%s" finnes i hendelsen %s.',
                                               l_attributt, i_attributtverdi, l_hid));
  END IF;
  UPDATE attributter SET attributtverdi = i_attributtverdi
   WHERE attributtid = i_attrid AND hid = l_hid AND attributtnavn = l_attributt
     AND attributtverdi IS NOT DISTINCT FROM l_gmlverdi;
  IF NOT FOUND THEN
    PERFORM nax_compat.nax_raise(20307, format('Attributtet %s er endret eller fjernet av en annen. Hent gjenstanden på nytt.',
                                               i_attrid));
  END IF;
END
$$;

CREATE PROCEDURE gyldigrevitapakke.fjernattributt(l_hid numeric, l_attrid numeric, l_verdi text)
LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  DELETE FROM attributter WHERE attributtid = l_attrid AND hid = l_hid AND attributtverdi IS NOT DISTINCT FROM l_verdi
$$;

CREATE FUNCTION gyldigrevitapakke.finnattributtidtilhid(l_hid numeric, l_verdi text, l_attributt text) RETURNS numeric
LANGUAGE sql STABLE SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  SELECT coalesce(min(attributtid), 0) FROM attributter
   WHERE hid = l_hid AND attributtnavn = l_attributt AND attributtverdi IS NOT DISTINCT FROM l_verdi
$$;

-- The new version of a group takes over what the old one held for the object; no old
-- version (null or 0) leaves the new one empty.
CREATE PROCEDURE gyldigrevitapakke.kopierattributttilnyhid(i_frahid numeric, i_tilhid numeric, i_type text,
                                                           i_gjenstandid numeric)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  k gyldigrevitapakke_intern.kopitype;
BEGIN
  SELECT * INTO k FROM gyldigrevitapakke_intern.kopitype WHERE type = i_type;
  IF NOT FOUND THEN
    PERFORM nax_compat.nax_raise(20110, format('Ugyldig tabell eller kolonne: %s', coalesce(i_type, '(tom)')));
  END IF;
  PERFORM laghendelser_intern.krev_hendelse(i_tilhid);
  IF coalesce(i_frahid, 0) = 0 THEN
    RETURN;
  END IF;
  INSERT INTO attributter (hid, attributtnavn, attributtverdi)
  SELECT i_tilhid, a.attributtnavn, a.attributtverdi FROM attributter a
   WHERE a.hid = i_frahid AND a.attributtnavn = i_type
     AND NOT EXISTS (SELECT 1 FROM attributter x WHERE x.hid = i_tilhid AND x.attributtnavn = a.attributtnavn
                                                   AND x.attributtverdi IS NOT DISTINCT FROM a.attributtverdi)
   ORDER BY a.attributtid;
  IF k.type = 'maal' THEN
    UPDATE maal n SET lengde = o.lengde, bredde = o.bredde, "høyde" = o."høyde", tykkelse = o.tykkelse, stl = o.stl,
                      stb = o.stb, sth = o.sth, stt = o.stt, diameter = o.diameter, stm = o.stm, tvm = o.tvm,
                      vekt = o.vekt, annetmaal = o.annetmaal
      FROM maal o WHERE o.hid = i_frahid AND n.hid = i_tilhid;
    RETURN;
  END IF;
  EXECUTE format('INSERT INTO %I (gjenstandid, hid, %I) SELECT gjenstandid, $2, %I FROM %I '
                 'WHERE gjenstandid = $3 AND hid = $1 ON CONFLICT DO NOTHING',
                 k.gjenstand_tabell, k.kolonne, k.kolonne, k.gjenstand_tabell)
    USING i_frahid, i_tilhid, i_gjenstandid;
  EXECUTE format('INSERT INTO %I (hid, %I) SELECT $2, %I FROM %I WHERE hid = $1 ON CONFLICT DO NOTHING',
                 k.hendelse_tabell, k.kolonne, k.kolonne, k.hendelse_tabell)
    USING i_frahid, i_tilhid;
END
$$;

-- The warehouse text of the attribute is rebuilt from the event's values of that name,
-- joined by "/"; the value passed only says what changed.
CREATE PROCEDURE gyldigrevitapakke.oppdaterdwhmedverdier(l_oid numeric, fhid numeric, i_attributt text,
                                                         l_attributtverdi text)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
BEGIN
  CALL laghendelser_intern.kontroller_navn('dwh_attributt', 'dwh_klassifikasjon_etno', i_attributt);
  PERFORM gyldigrevitapakke_intern.krev_gjenstand(l_oid);
  INSERT INTO dwh_klassifikasjon_etno (objectid, museumsnr, unr)
  SELECT gjenstandid, museumsnr, unr FROM gjenstand WHERE gjenstandid = l_oid
  ON CONFLICT DO NOTHING;
  EXECUTE format('UPDATE dwh_klassifikasjon_etno SET %I = (SELECT string_agg(attributtverdi, ''/'' ORDER BY attributtverdi) '
                 'FROM attributter WHERE hid = $1 AND attributtnavn = $2) WHERE objectid = $3', i_attributt)
    USING laghendelser_intern.krev_hid(fhid), i_attributt, l_oid;
END
$$;

-- The warehouse texts of an object's terms, types and OCM codes follow the rows that link
-- them, in the transaction that writes those rows (a pick in the storage-revision viewer, a
-- new revision's copy, the object editor), so that the storage staff's search finds the
-- object by what it holds now. The texts are the values of the object's latest
-- classification (all its values where it has none), joined by "/" as the warehouse was
-- loaded. An object without a warehouse row, or one being deleted, is left alone.
CREATE PROCEDURE gyldigrevitapakke_intern.oppdater_klassifikasjonstekster(i_gjenstandid bigint)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v_hid bigint;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM nax_etno_gjenstand_o.dwh_klassifikasjon_etno d
                   JOIN nax_etno_gjenstand_o.gjenstand g ON g.gjenstandid = d.objectid
                  WHERE d.objectid = i_gjenstandid) THEN
    RETURN;
  END IF;
  v_hid := gyldigrevitapakke_intern.siste_hendelse(i_gjenstandid, ARRAY['klassifikasjon']);
  UPDATE nax_etno_gjenstand_o.dwh_klassifikasjon_etno
     SET gjenstandsterm = (SELECT string_agg(t.gjenstandsterm, '/' ORDER BY t.gjenstandsterm)
                             FROM nax_etno_gjenstand_o.gjenstand_gjterm x
                             JOIN nax_etno_gjenstand_o.gjenstandstermer t ON t.gjenstandstermid = x.gjenstandstermid
                            WHERE x.gjenstandid = i_gjenstandid AND (v_hid = 0 OR x.hid = v_hid)),
         gjenstandstype = (SELECT string_agg(t.gjtype, '/' ORDER BY t.gjtype)
                             FROM nax_etno_gjenstand_o.gjenstand_gjenstandstype x
                             JOIN nax_etno_gjenstand_o.gjenstandstyper t ON t.gjtypeid = x.gjtypeid
                            WHERE x.gjenstandid = i_gjenstandid AND (v_hid = 0 OR x.hid = v_hid)),
         ocmkode = (SELECT string_agg(c.ocmkode, '/' ORDER BY c.ocmkode)
                      FROM nax_etno_gjenstand_o.gjenstand_ocm x
                      JOIN nax_etno_gjenstand_o.ocm c ON c.ocmid = x.ocmid
                     WHERE x.gjenstandid = i_gjenstandid AND (v_hid = 0 OR x.hid = v_hid))
   WHERE objectid = i_gjenstandid;
END
$$;

CREATE FUNCTION gyldigrevitapakke_intern.klassifikasjon_endret() RETURNS trigger
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
BEGIN
  IF TG_OP <> 'DELETE' THEN
    CALL gyldigrevitapakke_intern.oppdater_klassifikasjonstekster(NEW.gjenstandid);
  END IF;
  IF TG_OP = 'DELETE' OR OLD.gjenstandid IS DISTINCT FROM NEW.gjenstandid THEN
    CALL gyldigrevitapakke_intern.oppdater_klassifikasjonstekster(OLD.gjenstandid);
  END IF;
  RETURN NULL;
END
$$;

DO $$
DECLARE
  t text;
BEGIN
  FOREACH t IN ARRAY ARRAY['gjenstand_gjterm', 'gjenstand_gjenstandstype', 'gjenstand_ocm'] LOOP
    EXECUTE format('CREATE TRIGGER klassifikasjonstekster AFTER INSERT OR UPDATE OR DELETE ON nax_etno_gjenstand_o.%I '
                   'FOR EACH ROW EXECUTE FUNCTION gyldigrevitapakke_intern.klassifikasjon_endret()', t);
  END LOOP;
END
$$;

-- Objects, terms and references -----------------------------------------------------------------

CREATE PROCEDURE gyldigrevitapakke.nygjenstandtilhendelse(i_gjenstandid numeric, i_hid numeric, i_rolle numeric,
                                                          i_tabell text)
LANGUAGE sql AS $$
  CALL laghendelser.nygjenstandtilhendelse(i_gjenstandid, i_hid, i_rolle, i_tabell)
$$;

-- The term routines differ only in what the viewer picks; the table and column it names
-- decide where the value goes.
DO $$
DECLARE
  r text;
BEGIN
  FOREACH r IN ARRAY ARRAY['leggtilgjstandbehandling', 'leggtilgjstandgjterm', 'leggtilgjstandgjtype',
                           'leggtilgjstandmateriale', 'leggtilgjstandocm', 'leggtilgjstandtilstand'] LOOP
    EXECUTE format('CREATE PROCEDURE gyldigrevitapakke.%I(i_gjenstandid numeric, i_refid numeric, i_hid numeric, '
                   'i_tabell text, i_kolonne text) LANGUAGE sql '
                   'AS $b$CALL laghendelser_intern.leggtil_gjenstand_referanse(i_gjenstandid, i_refid, i_hid, '
                   'i_tabell, i_kolonne)$b$', r);
  END LOOP;
END
$$;

CREATE PROCEDURE gyldigrevitapakke.leggtilihendmangetabellene(i_refid numeric, i_hid numeric, i_tabell text,
                                                              i_kolonnenavn text)
LANGUAGE sql AS $$
  CALL laghendelser.inserthendmangeforhold(i_hid, i_refid, i_tabell, i_kolonnenavn)
$$;

CREATE PROCEDURE gyldigrevitapakke.fjernreferansefragjstand(i_gjenstandid numeric, i_verdi numeric, i_hid numeric,
                                                            i_tabell text, i_kolonne text)
LANGUAGE sql AS $$
  CALL laghendelser.fjernreferansefragjstand(i_gjenstandid, i_verdi, i_hid, i_tabell, i_kolonne)
$$;

CREATE PROCEDURE gyldigrevitapakke.fjernreferansefrahendelsen(i_verdi numeric, i_hid numeric, i_tabell text,
                                                              i_kolonne text)
LANGUAGE sql AS $$
  CALL laghendelser.fjernreferansefrahendelsen(i_verdi, i_hid, i_tabell, i_kolonne)
$$;

-- Actors and places of events: roles by name ------------------------------------------------------

CREATE PROCEDURE gyldigrevitapakke.leggactortilhendelse(i_hid numeric, i_actorid numeric, i_rolle text)
LANGUAGE sql AS $$
  CALL laghendelser.leggtilhidrolleaktor(i_hid, laghendelser_intern.rolle(i_rolle), i_actorid)
$$;

CREATE PROCEDURE gyldigrevitapakke.fjernaktorfrahendelse(i_hid numeric, i_aktorid numeric, i_rolle text)
LANGUAGE sql AS $$
  CALL laghendelser.fjernaktorfrahendelse(i_hid, i_aktorid, laghendelser_intern.rolle(i_rolle))
$$;

-- The person whose user name is the login.
CREATE PROCEDURE gyldigrevitapakke.leggusertilhendelse(i_hid numeric, i_typerelasjon text)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, nax_felles, pg_catalog, pg_temp AS $$
DECLARE
  v_aktor bigint;
BEGIN
  SELECT min(aktorid) INTO v_aktor FROM person WHERE username = upper(session_user);
  IF v_aktor IS NULL THEN
    PERFORM nax_compat.nax_raise(20303, format('Brukeren %s er ikke registrert som person.', upper(session_user)));
  END IF;
  CALL laghendelser.leggtilhidrolleaktor(laghendelser_intern.krev_hendelse(i_hid), laghendelser_intern.rolle(i_typerelasjon),
                                         v_aktor);
END
$$;

CREATE FUNCTION gyldigrevitapakke.nyperson(i_navn text) RETURNS numeric
LANGUAGE sql AS $$
  SELECT laghendelser.lagaktorutenhidtilkn(i_navn, NULL, NULL, 'person')
$$;

CREATE FUNCTION gyldigrevitapakke.finnrolleid(i_rolle text) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT laghendelser.finnrolleid(i_rolle)
$$;

CREATE PROCEDURE gyldigrevitapakke.leggstedhendrolle(i_nystedid numeric, i_hid numeric, i_rolle text)
LANGUAGE sql AS $$
  CALL laghendelser.leggtilhendstedrolle(i_hid, i_nystedid, laghendelser_intern.rolle(i_rolle))
$$;

CREATE PROCEDURE gyldigrevitapakke.fjernstedfrahendelse(i_hid numeric, i_stedid numeric, i_rolle text)
LANGUAGE sql AS $$
  CALL laghendelser.fjernstedfrahendelse(i_hid, i_stedid, laghendelser_intern.rolle(i_rolle))
$$;

-- Storage places ------------------------------------------------------------------------------

-- An object moves in a move event from and to the places, and its current place follows; a
-- box or a moving container (I_STED true) is moved in the tree, and the place texts of the
-- objects inside, and their warehouse paths, follow its new path.
CREATE PROCEDURE gyldigrevitapakke.flyttobject(i_oid numeric, i_frastedid numeric, i_tilstedid numeric, i_sted boolean)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v_hid bigint;
  v_type text;
BEGIN
  IF i_sted IS NULL THEN
    PERFORM nax_compat.nax_raise(20308, 'Det er ikke oppgitt om det som flyttes er en gjenstand eller et sted.');
  END IF;
  PERFORM gyldigrevitapakke_intern.krev_sted(i_tilstedid);
  IF i_sted THEN
    PERFORM gyldigrevitapakke_intern.krev_sted(i_oid);
    SELECT upper(stedstype) INTO v_type FROM sted WHERE stedid = i_oid;
    IF v_type IS NULL OR v_type NOT IN ('BOKS', 'FLYTTEKONTAINER') THEN
      PERFORM nax_compat.nax_raise(20310, format('Kan ikke flytte stedsnoder av type: %s', coalesce(v_type, '(tom)')));
    END IF;
    IF EXISTS (WITH RECURSIVE opp (stedid) AS (
                 SELECT i_tilstedid::bigint
                 UNION SELECT s.del_av FROM opp JOIN sted s ON s.stedid = opp.stedid WHERE s.del_av IS NOT NULL)
               SELECT 1 FROM opp WHERE stedid = i_oid) THEN
      PERFORM nax_compat.nax_raise(20311, format('Stedet %s kan ikke flyttes inn i seg selv.', i_oid));
    END IF;
    UPDATE sted SET del_av = i_tilstedid WHERE stedid = i_oid;
    WITH RECURSIVE ned (stedid) AS (
      SELECT i_oid::bigint UNION SELECT s.stedid FROM ned JOIN sted s ON s.del_av = ned.stedid),
    flyttet AS (
      SELECT g.gjenstandid, r.stedid FROM gjenstand g JOIN hendelse_sted_rolle r ON r.hid = g.currentplace_hid
       WHERE r.rolleid = laghendelser_intern.rolle('til sted') AND r.stedid IN (SELECT stedid FROM ned)),
    varehus AS (
      UPDATE dwh_klassifikasjon_etno d SET mag_plassering = gyldigrevitapakke_intern.magasinsti(f.stedid)
        FROM flyttet f WHERE f.gjenstandid = d.objectid)
    UPDATE gjenstand g SET currentplace = laghendelser_intern.stedsti(f.stedid)
      FROM flyttet f WHERE f.gjenstandid = g.gjenstandid;
    RETURN;
  END IF;
  PERFORM gyldigrevitapakke_intern.krev_gjenstand(i_oid);
  IF coalesce(i_frastedid, 0) <> 0 THEN
    PERFORM gyldigrevitapakke_intern.krev_sted(i_frastedid);
  END IF;
  v_hid := laghendelser_intern.ny_hendelse(NULL, 'flytting', 'flytting');
  CALL laghendelser.leggtilhendstedrolle(v_hid, i_tilstedid, laghendelser_intern.rolle('til sted'));
  IF coalesce(i_frastedid, 0) <> 0 THEN
    CALL laghendelser.leggtilhendstedrolle(v_hid, i_frastedid, laghendelser_intern.rolle('fra sted'));
  END IF;
  CALL laghendelser.nygjenstandtilhendelse(i_oid, v_hid, laghendelser_intern.rolle('flyttet gjenstand'), NULL);
  UPDATE gjenstand SET currentplace_hid = v_hid, currentplace = laghendelser_intern.stedsti(i_tilstedid), status = 'flyttet'
   WHERE gjenstandid = i_oid;
  UPDATE dwh_klassifikasjon_etno SET mag_plassering = gyldigrevitapakke_intern.magasinsti(i_tilstedid)
   WHERE objectid = i_oid;
END
$$;

CREATE FUNCTION gyldigrevitapakke.sisteflyttehid(i_oid numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT gyldigrevitapakke_intern.siste_hendelse(i_oid, ARRAY['flytting'])
$$;

-- New boxes or moving containers, numbered on from the highest number of their kind, under
-- the parent or, without one, under the default place that the caller names: the storage
-- building of the installation's settings ('magasinbygning') or the reception desk
-- ('mottaksdesken'). The accession viewer's package makes its boxes here too.
CREATE PROCEDURE gyldigrevitapakke_intern.lagsteder(i_antall numeric, i_type text, i_overordnetstedid numeric,
                                                    i_standardsted text)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v_type text := upper(btrim(i_type));
  v_navn text;
  v_forelder bigint := i_overordnetstedid;
  v_nr bigint;
BEGIN
  IF v_type IS NULL OR v_type NOT IN ('BOKS', 'FLYTTEKONTAINER') THEN
    PERFORM nax_compat.nax_raise(20312, format('Ukjent stedstype: %s. Velg boks eller flyttekontainer.', coalesce(i_type, '(tom)')));
  END IF;
  IF i_antall IS NULL OR i_antall < 1 OR i_antall > 1000 OR i_antall <> trunc(i_antall) THEN
    PERFORM nax_compat.nax_raise(20313, format('Feil antall: %s. Antallet må være et heltall fra 1 til 1000.',
                                               coalesce(i_antall::text, '(tom)')));
  END IF;
  IF v_forelder IS NULL AND i_standardsted = 'magasinbygning' THEN
    SELECT min(s.stedid) INTO v_forelder
      FROM sted s JOIN etno_oppsett o ON o.navn = 'magasinbygning' AND o.verdi = s.stedtekst
     WHERE s.stedstype = 'BYGNING';
    IF v_forelder IS NULL THEN
      PERFORM nax_compat.nax_raise(20314, 'Fant ikke magasinbygningen som nye bokser skal ligge i.');
    END IF;
  ELSIF v_forelder IS NULL THEN
    SELECT min(stedid) INTO v_forelder FROM sted WHERE stedstype = 'MOTTAK';
    IF v_forelder IS NULL THEN
      PERFORM nax_compat.nax_raise(20314, 'Fant ikke mottaksdesken som nye bokser skal ligge i.');
    END IF;
  END IF;
  PERFORM gyldigrevitapakke_intern.krev_sted(v_forelder);
  v_navn := CASE v_type WHEN 'BOKS' THEN 'Boks' ELSE 'Flyttekontainer' END;
  SELECT coalesce(max(substring(stedtekst FROM '^' || v_navn || ' ([0-9]{1,15})$')::bigint), 0) INTO v_nr
    FROM sted WHERE stedstype = v_type;
  INSERT INTO sted (stedtekst, del_av, stedstype, er_toppnode)
  SELECT v_navn || ' ' || CASE v_type WHEN 'BOKS' THEN lpad((v_nr + k)::text, 4, '0') ELSE (v_nr + k)::text END,
         v_forelder, v_type, '0'
    FROM generate_series(1, i_antall::integer) k;
END
$$;

CREATE PROCEDURE gyldigrevitapakke.lagsteder(i_antall numeric, i_type text, i_overordnetstedid numeric)
LANGUAGE sql AS $$
  CALL gyldigrevitapakke_intern.lagsteder(i_antall, i_type, i_overordnetstedid, 'magasinbygning')
$$;

-- The ids of the place's parents from the top of its tree down, each followed by "#"; empty
-- for a top node, as the storage tree opens its way to the place.
CREATE FUNCTION gyldigrevitapakke.finnstedsti(i_stedid numeric) RETURNS text
LANGUAGE sql STABLE SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  WITH RECURSIVE opp (stedid, del_av, niva) AS (
    SELECT stedid, del_av, 0 FROM sted WHERE stedid = i_stedid
    UNION ALL
    SELECT s.stedid, s.del_av, opp.niva + 1 FROM opp JOIN sted s ON s.stedid = opp.del_av WHERE opp.niva < 100)
  SELECT string_agg(stedid || '#', '' ORDER BY niva DESC) FROM opp WHERE niva > 0
$$;

CREATE FUNCTION gyldigrevitapakke.ertoppstednode(i_stedid numeric) RETURNS boolean
LANGUAGE sql STABLE AS $$
  SELECT laghendelser.ertoppstednode(i_stedid)
$$;

-- Barcodes ----------------------------------------------------------------------------------------

CREATE FUNCTION gyldigrevitapakke.finnlagunikidforobjekt(i_objektid numeric, i_samling text, i_hid numeric,
                                                         i_objekttype text) RETURNS numeric
LANGUAGE sql AS $$
  SELECT laghendelser.finnlagunikidforobjekt(i_objektid, i_samling, i_hid, i_objekttype)
$$;

-- The barcode id comes as a number here.
CREATE FUNCTION gyldigrevitapakke.lagstrekkodelapp(i_strekkodeid numeric, i_objectid numeric, i_objekttype text)
RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT laghendelser.lagstrekkodelapp(trim_scale(i_strekkodeid)::text, i_objectid, i_objekttype)
$$;

CREATE FUNCTION gyldigrevitapakke.sjekkomstrekkodefinnes(i_objektid numeric, OUT function_result boolean,
                                                         OUT o_strekkodeid numeric)
LANGUAGE sql STABLE AS $$
  SELECT * FROM laghendelser.sjekkomstrekkodefinnes(i_objektid)
$$;

CREATE FUNCTION gyldigrevitapakke.getstrekkodeobjekttype(i_objectid numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT laghendelser.getstrekkodeobjekttype(i_objectid)
$$;

-- Museum numbers and merging ----------------------------------------------------------------

CREATE FUNCTION gyldigrevitapakke.sisteidentifymnrhid(i_gjenstandid numeric) RETURNS numeric
LANGUAGE sql STABLE SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
  SELECT coalesce((
    SELECT gi.hid FROM gjenstandens_identify gi
      JOIN identifyassignment i ON i.hid = gi.hid
      JOIN hendelser h ON h.hid = gi.hid
     WHERE gi.gjenstandid = i_gjenstandid AND gi.skjule IS NULL AND i.nrtype = 'museumsnr'
     ORDER BY h.start_dato DESC NULLS LAST, gi.hid DESC
     LIMIT 1), 0)
$$;

CREATE FUNCTION gyldigrevitapakke.lagidentifierassigmhendelse(i_gjenstandid numeric) RETURNS numeric
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v_hid bigint;
BEGIN
  PERFORM gyldigrevitapakke_intern.krev_gjenstand(i_gjenstandid);
  v_hid := laghendelser.nyidentifyassignment(NULL, 'identifyassignment', 'museumsnr')::bigint;
  CALL laghendelser.nygjenstandtilhendelse(i_gjenstandid, v_hid, laghendelser_intern.rolle('museumsnummer'),
                                           'gjenstandens_identify');
  RETURN v_hid;
END
$$;

-- The numbers of a museum-number event; a number that a live object other than the event's
-- own has is refused.
CREATE PROCEDURE gyldigrevitapakke.updatemnridentify(i_hid numeric, i_mnr text, i_unr text)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
BEGIN
  PERFORM laghendelser_intern.krev_hid(i_hid);
  UPDATE identifyassignment SET nummer = nullif(btrim(i_mnr), ''), unr = nullif(btrim(i_unr), '')
   WHERE hid = i_hid::bigint AND nrtype = 'museumsnr';
  IF NOT FOUND THEN
    PERFORM nax_compat.nax_raise(20315, format('Hendelsen %s er ingen museumsnummerhendelse.', i_hid));
  END IF;
  PERFORM gyldigrevitapakke_intern.krev_ledig_museumsnr(nullif(btrim(i_mnr), ''), nullif(btrim(i_unr), ''),
                                                        ARRAY(SELECT gjenstandid FROM gjenstand_hendelse_rolle WHERE hid = i_hid::bigint));
END
$$;

-- The object's new museum number and subnumber from its museum-number event I_HID, written
-- at once in the event and in the object row, which points at the event from then on. A
-- number that another live object has is refused, and nothing is written.
CREATE PROCEDURE gyldigrevitapakke.settmuseumsnr(i_gjenstandid numeric, i_hid numeric, i_mnr text, i_unr text)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
BEGIN
  PERFORM gyldigrevitapakke_intern.krev_gjenstand(i_gjenstandid);
  IF NOT EXISTS (SELECT 1 FROM gjenstand_hendelse_rolle WHERE gjenstandid = i_gjenstandid::bigint AND hid = i_hid::bigint) THEN
    PERFORM nax_compat.nax_raise(20315, format('Hendelsen %s hører ikke til gjenstanden %s.', i_hid, i_gjenstandid));
  END IF;
  CALL gyldigrevitapakke_intern.skriv_museumsnr(i_gjenstandid, i_mnr, i_unr);
  CALL gyldigrevitapakke.updatemnridentify(i_hid, i_mnr, i_unr);
  UPDATE gjenstand SET museumsnr_hid = i_hid WHERE gjenstandid = i_gjenstandid::bigint;
END
$$;

-- The photographs of the sources become the new object's, in every table of the collection
-- whose rows are objects, and so its default photograph: the first source's default, else
-- another source's.
CREATE PROCEDURE gyldigrevitapakke_intern.kopier_bilder(i_kilder bigint[], i_forste bigint, i_ny bigint)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
BEGIN
  INSERT INTO nax_felles.felles__mediagruppe_eobjekt (mediagruppe_enhets_id, tabell_id, rad_id, kildetype, er_default)
  SELECT DISTINCT ON (e.tabell_id, e.mediagruppe_enhets_id) e.mediagruppe_enhets_id, e.tabell_id, i_ny, e.kildetype,
         CASE WHEN e.mediagruppe_enhets_id = (SELECT d.mediagruppe_enhets_id FROM nax_felles.felles__mediagruppe_eobjekt d
                                               WHERE d.tabell_id = e.tabell_id AND d.rad_id = ANY (i_kilder)
                                                 AND d.er_default = '1'
                                               ORDER BY d.rad_id <> i_forste, d.rad_id LIMIT 1)
              THEN '1' ELSE '0' END
    FROM nax_felles.felles__mediagruppe_eobjekt e
   WHERE e.rad_id = ANY (i_kilder)
     AND e.tabell_id IN (SELECT tabell_id FROM nax_metadata.skjema__tabell
                          WHERE upper(skjema) = 'NAX_ETNO_GJENSTAND_O' AND upper(primaer_nokkel_felt) = 'GJENSTANDID')
   ORDER BY e.tabell_id, e.mediagruppe_enhets_id, e.rad_id <> i_forste, e.rad_id;
  UPDATE gjenstand SET mediagruppe_enhets_id = coalesce(
      (SELECT e.mediagruppe_enhets_id FROM nax_felles.felles__mediagruppe_eobjekt e
         JOIN nax_metadata.skjema__tabell t ON t.tabell_id = e.tabell_id
        WHERE e.rad_id = i_ny AND e.er_default = '1' AND upper(t.skjema) = 'NAX_ETNO_GJENSTAND_O' AND upper(t.navn) = 'GJENSTAND'),
      (SELECT k.mediagruppe_enhets_id FROM gjenstand k WHERE k.gjenstandid = ANY (i_kilder) AND k.mediagruppe_enhets_id IS NOT NULL
        ORDER BY k.gjenstandid <> i_forste, k.gjenstandid LIMIT 1))
   WHERE gjenstandid = i_ny;
END
$$;

-- Replaces the source objects (I_KILDER, ids each followed by "#") by one new object per
-- museum number and subnumber pair of I_SKALLAGE ("museumsnr#unr#" each): so several
-- objects are merged into one, or one is split into several. Every new object gets its own
-- museum-number event, a new barcode, and the sources' links, photographs, values and
-- warehouse row; the first source's default photograph stays the default. The sources'
-- loan, borrowing, deposit and status go over when the sources agree on them (a move alone
-- is no disagreement), and the merge is refused when they do not. The sources are marked
-- replaced and kept, with their barcodes. Everything is checked before anything is made, and
-- the sources are checked only once they are locked. The caller's session makes the merge
-- permanent.
CREATE PROCEDURE gyldigrevitapakke.slaa_sammen_objekter(i_kilder text, i_skallage text, OUT o_harlaget text)
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v_deler text[] := gyldigrevitapakke_intern.deler(i_kilder);
  v_par text[] := gyldigrevitapakke_intern.deler(i_skallage);
  v_kilder bigint[];
  v_forste bigint;
  v_tilstand record;
  v_mnr text;
  v_unr text;
  v_ny bigint;
  v_mnrhid bigint;
  v_tabell record;
  v_kolonner text;
  v_mangler text;
  v_erstattet text;
  i integer;
BEGIN
  IF cardinality(v_deler) = 0 OR EXISTS (SELECT 1 FROM unnest(v_deler) d WHERE d !~ '^[0-9]{1,18}$') THEN
    PERFORM nax_compat.nax_raise(20316, format('Ugyldig liste over gjenstander som skal slås sammen: "%s".',
                                               coalesce(i_kilder, '')));
  END IF;
  v_kilder := ARRAY(SELECT DISTINCT d::bigint FROM unnest(v_deler) d ORDER BY 1);
  v_forste := v_deler[1]::bigint;
  -- The sources are locked before they are looked at, always in the order of their ids: a
  -- merge of the same objects by another user at the same moment is waited for and then seen,
  -- and two merges of overlapping objects cannot deadlock.
  PERFORM 1 FROM gjenstand WHERE gjenstandid = ANY (v_kilder) ORDER BY gjenstandid FOR UPDATE;
  v_mangler := (SELECT string_agg(k::text, ', ' ORDER BY k) FROM unnest(v_kilder) k
                 WHERE NOT EXISTS (SELECT 1 FROM gjenstand g WHERE g.gjenstandid = k));
  IF v_mangler IS NOT NULL THEN
    PERFORM nax_compat.nax_raise(20316, format('Finner ingen gjenstand med id %s.', v_mangler));
  END IF;
  -- Named by their numbers, which the user sees.
  v_erstattet := (SELECT string_agg(concat_ws('/', museumsnr, unr), ', ' ORDER BY museumsnr_tall, museumsnr, unr_tall, unr)
                    FROM gjenstand WHERE gjenstandid = ANY (v_kilder) AND status = 'erstattet');
  IF v_erstattet IS NOT NULL THEN
    PERFORM nax_compat.nax_raise(20316, format('Museumsnummer %s er allerede slått sammen eller splittet til nye gjenstander.',
                                               v_erstattet));
  END IF;
  IF (SELECT count(*) FROM (SELECT DISTINCT utlaan_hid, laane_hid, deponerings_hid, nullif(status, 'flyttet')
                              FROM gjenstand WHERE gjenstandid = ANY (v_kilder)) t) > 1 THEN
    PERFORM nax_compat.nax_raise(20319, format('Gjenstandene %s kan ikke slås sammen: de har ulikt utlån, innlån, '
                                               'deponering eller status.', array_to_string(v_kilder, ', ')));
  END IF;
  SELECT max(utlaan_hid) AS utlaan_hid, max(laane_hid) AS laane_hid, max(deponerings_hid) AS deponerings_hid,
         max(status) AS status
    INTO v_tilstand FROM gjenstand WHERE gjenstandid = ANY (v_kilder);
  IF cardinality(v_par) = 0 OR cardinality(v_par) % 2 <> 0 THEN
    PERFORM nax_compat.nax_raise(20317, format('Ugyldig liste over museumsnumre som skal opprettes: "%s".',
                                               coalesce(i_skallage, '')));
  END IF;
  FOR i IN 1 .. cardinality(v_par) / 2 LOOP
    v_mnr := v_par[2 * i - 1];
    v_unr := v_par[2 * i];
    IF v_mnr = '' THEN
      PERFORM nax_compat.nax_raise(20317, format('Museumsnummeret mangler i par %s av "%s".', i, i_skallage));
    END IF;
    IF EXISTS (SELECT 1 FROM generate_series(1, i - 1) j WHERE v_par[2 * j - 1] = v_mnr AND v_par[2 * j] = v_unr) THEN
      PERFORM nax_compat.nax_raise(20317, format('Museumsnummeret %s er oppgitt to ganger.', concat_ws('/', v_mnr, nullif(v_unr, ''))));
    END IF;
    PERFORM gyldigrevitapakke_intern.krev_ledig_museumsnr(v_mnr, v_unr, v_kilder);
  END LOOP;

  -- The sources give up their numbers before the new objects take them.
  UPDATE gjenstand SET status = 'erstattet' WHERE gjenstandid = ANY (v_kilder);
  o_harlaget := '';
  FOR i IN 1 .. cardinality(v_par) / 2 LOOP
    v_mnr := v_par[2 * i - 1];
    v_unr := nullif(v_par[2 * i], '');
    INSERT INTO gjenstand (mottaksnr_hid, klassifikasjon_hid, maal_hid, tilstandskode, tilstandskommentar,
                           tilstandskommentar_hid, behandling_hid, gjenstandsbeskrivelse_hid, gjenstandsbeskrivelse,
                           totalvurderings_hid, vurdering, currentplace_hid, currentplace, emisk, antall, observasjoner,
                           observasjon_hid, faktisk_bruk_hid, typisk_bruk_hid, produksjon_hid, utlaan_hid, laane_hid,
                           deponerings_hid, status)
    SELECT mottaksnr_hid, klassifikasjon_hid, maal_hid, tilstandskode, tilstandskommentar, tilstandskommentar_hid,
           behandling_hid, gjenstandsbeskrivelse_hid, gjenstandsbeskrivelse, totalvurderings_hid, vurdering,
           currentplace_hid, currentplace, emisk, 1, observasjoner, observasjon_hid, faktisk_bruk_hid, typisk_bruk_hid,
           produksjon_hid, v_tilstand.utlaan_hid, v_tilstand.laane_hid, v_tilstand.deponerings_hid, v_tilstand.status
      FROM gjenstand WHERE gjenstandid = v_forste
    RETURNING gjenstandid INTO v_ny;
    -- A link is shown on the new object when a source shows it.
    INSERT INTO gjenstand_hendelse_rolle (gjenstandid, hid, rolleid, skjule)
    SELECT v_ny, hid, rolleid, CASE WHEN bool_or(skjule IS NULL) THEN NULL ELSE 1 END
      FROM gjenstand_hendelse_rolle WHERE gjenstandid = ANY (v_kilder) GROUP BY hid, rolleid;
    FOR v_tabell IN SELECT tabell, kolonne, bruk FROM laghendelser_intern.tillatte_navn
                     WHERE bruk IN ('gjenstand_lenke', 'gjenstand_mange') LOOP
      IF v_tabell.bruk = 'gjenstand_lenke' THEN
        EXECUTE format('INSERT INTO %I (gjenstandid, hid, skjule) SELECT $1, hid, '
                       'CASE WHEN bool_or(skjule IS NULL) THEN NULL ELSE 1 END FROM %I '
                       'WHERE gjenstandid = ANY ($2) GROUP BY hid', v_tabell.tabell, v_tabell.tabell)
          USING v_ny, v_kilder;
      ELSE
        -- A value row goes over whole, with the classification event that a term was given in,
        -- by which the object display finds its terms; a value that two sources hold in one
        -- event is taken once, the first source's.
        v_kolonner := (SELECT string_agg(format('%I', k), ', ')
                         FROM unnest(gjenstand_package_intern.kopikolonner(v_tabell.tabell)) k WHERE k <> 'gjenstandid');
        EXECUTE format('INSERT INTO %1$I (gjenstandid, hid, %2$s) SELECT DISTINCT ON (hid, %3$I) $1, hid, %2$s FROM %1$I '
                       'WHERE gjenstandid = ANY ($2) ORDER BY hid, %3$I, gjenstandid <> $3, gjenstandid',
                       v_tabell.tabell, v_kolonner, v_tabell.kolonne)
          USING v_ny, v_kilder, v_forste;
      END IF;
    END LOOP;
    CALL gyldigrevitapakke_intern.kopier_bilder(v_kilder, v_forste, v_ny);
    -- The sources' museum numbers are not the new object's.
    UPDATE gjenstand_hendelse_rolle SET skjule = 1
     WHERE gjenstandid = v_ny AND hid IN (SELECT hid FROM identifyassignment WHERE nrtype = 'museumsnr');
    UPDATE gjenstandens_identify SET skjule = 1
     WHERE gjenstandid = v_ny AND hid IN (SELECT hid FROM identifyassignment WHERE nrtype = 'museumsnr');
    INSERT INTO dwh_klassifikasjon_etno (objectid, gjenstandsterm, materiale_trippel, gjenstandstype, ocmkode,
                                         tilstandskode, tilstandsbeskrivelse, behandling, mag_plassering)
    SELECT v_ny, gjenstandsterm, materiale_trippel, gjenstandstype, ocmkode, tilstandskode, tilstandsbeskrivelse,
           behandling, mag_plassering
      FROM dwh_klassifikasjon_etno WHERE objectid = v_forste;
    -- Its terms, types and OCM codes are those of its latest classification, which may be
    -- another source's than the first's.
    CALL gyldigrevitapakke_intern.oppdater_klassifikasjonstekster(v_ny);
    v_mnrhid := gyldigrevitapakke.lagidentifierassigmhendelse(v_ny);
    CALL gyldigrevitapakke.settmuseumsnr(v_ny, v_mnrhid, v_mnr, v_unr);
    PERFORM laghendelser.finnlagunikidforobjekt(v_ny, coalesce((SELECT min(samling) FROM strekkoder
                                                                 WHERE gjenstandid = ANY (v_kilder)), 'etnografisk'),
                                                NULL, 'gjenstand');
    o_harlaget := o_harlaget || v_ny || '#';
  END LOOP;
END
$$;

-- Catalogue cards ---------------------------------------------------------------------------------

-- The scanned cards of a museum number are media objects of the collection "etnokort" that
-- carry the number as their id there; their files in page order, each followed by "#".
CREATE FUNCTION gyldigrevitapakke.finnetnokortmediafiler(i_musnr text) RETURNS text
LANGUAGE sql STABLE SET search_path = nax_felles, pg_catalog, pg_temp AS $$
  SELECT coalesce(string_agg(f.mediafil_id || '#', '' ORDER BY g.sidenr, f.mediafil_id), '')
    FROM felles__media_objekt m
    JOIN felles__media_fil f ON f.media_objekt_id = m.media_objekt_id
    JOIN felles__opptak o ON o.opptaks_id = m.opptaks_id
    JOIN felles__mediagruppe_enhet g ON g.mediagruppe_enhets_id = o.mediagruppe_enhets_id
   WHERE m.samlingsid = 'etnokort' AND m.id_i_samling = btrim(i_musnr)
$$;

RESET search_path;

-- Rights: the readers to every reader of the collection, all routines to the editors.
REVOKE EXECUTE ON ALL ROUTINES IN SCHEMA gyldigrevitapakke, gyldigrevitapakke_intern FROM PUBLIC;
GRANT EXECUTE ON ALL ROUTINES IN SCHEMA gyldigrevitapakke, gyldigrevitapakke_intern TO naxr_etnografisk_rediger;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA gyldigrevitapakke_intern TO naxr_samling_les;
GRANT EXECUTE ON FUNCTION gyldigrevitapakke.sisteklassifikasjonhid, gyldigrevitapakke.finnsistekonserveringshid,
  gyldigrevitapakke.finnsistemaalhid, gyldigrevitapakke.finnsistematerialehid, gyldigrevitapakke.finnsistetilstandshid,
  gyldigrevitapakke.finnattributtidtilhid, gyldigrevitapakke.finnrolleid, gyldigrevitapakke.sisteflyttehid,
  gyldigrevitapakke.finnstedsti, gyldigrevitapakke.ertoppstednode, gyldigrevitapakke.lagstrekkodelapp,
  gyldigrevitapakke.sjekkomstrekkodefinnes, gyldigrevitapakke.getstrekkodeobjekttype,
  gyldigrevitapakke.sisteidentifymnrhid, gyldigrevitapakke.finnetnokortmediafiler
  TO naxr_samling_les;
GRANT EXECUTE ON PROCEDURE gyldigrevitapakke.sjekkeravsluttet TO naxr_samling_les;
REVOKE EXECUTE ON FUNCTION nax_etno_gjenstand_o.finnrevitahid FROM PUBLIC;
GRANT EXECUTE ON FUNCTION nax_etno_gjenstand_o.finnrevitahid TO naxr_samling_les;
