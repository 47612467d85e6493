-- Demo events for the event viewer ("Hendelser" in the standard navigator): of every
-- kind that the viewer makes one open and one closed event, each with a person in a role of
-- its type, a date and two objects (an analysis links its two in its two object roles; a
-- loan, a move and a return have their place); besides, an open loan without objects. Their
-- case numbers ("DEMO-" kind "-aapen", "-avsluttet", "DEMO-utlaan-tom") find them.
SELECT :'demo_size' <> 'none' AS nax_demo_events \gset
\if :nax_demo_events
SET search_path = nax_etno_gjenstand_o, nax_felles;

-- What the demo's events and accessions (898_demo_accessions.sql, which drops them) share:
-- the actor a demo event names, by what it stands for ('person': the first person without a
-- login, 'kurator': the curator's person, 'organisasjon': the first organisation), and the
-- date of an event in its usual role, whose time row is returned.
CREATE FUNCTION nax_etno_gjenstand_o.demo_aktor(p_hvem text) RETURNS bigint
LANGUAGE sql STABLE AS $f$
  SELECT CASE p_hvem
    WHEN 'person' THEN (SELECT min(aktorid) FROM nax_felles.person WHERE username IS NULL)
    WHEN 'kurator' THEN (SELECT aktorid FROM nax_felles.person WHERE username = 'KURATOR')
    WHEN 'organisasjon' THEN (SELECT min(aktorid) FROM nax_felles.organisasjoner)
  END
$f$;
CREATE FUNCTION nax_etno_gjenstand_o.demo_dato(p_hid bigint, p_dato timestamp, p_tekst text) RETURNS bigint
LANGUAGE plpgsql AS $f$
DECLARE
  v_tid bigint;
BEGIN
  INSERT INTO nax_etno_gjenstand_o.tid (date_start, string_start) VALUES (p_dato, p_tekst) RETURNING tidid INTO v_tid;
  INSERT INTO nax_etno_gjenstand_o.hendelse_tid_rolle (hid, tidid, rolleid) VALUES (p_hid, v_tid, 113);
  RETURN v_tid;
END
$f$;

DO $$
DECLARE
  k record;
  v_hid bigint;
  v_nr integer := 0;
  v_objekter bigint[];
  v_person bigint := demo_aktor('person');
BEGIN
  FOR k IN
    SELECT * FROM (VALUES
      ('utlaan', 16, 'utlaan', 16, 15, 15, 'utlaansted'), ('utstilling', 17, 'utstilling', 19, 18, 18, NULL),
      ('rapport', 18, 'rapport', 22, 21, 21, NULL), ('notat', 19, 'notat', 22, 23, 23, NULL),
      ('analyse', 20, NULL, 26, 24, 25, NULL), ('flytting', 21, 'flytting', 14, 13, 13, 'HYLLE'),
      ('tilbakelevering', 22, 'tilbakelevering', 28, 27, 27, 'MOTTAK'), ('revisjon', 23, NULL, 30, 29, 29, NULL))
      v (type, typeid, tabell, aktorrolle, rolle1, rolle2, sted),
      (VALUES ('aapen', '0'), ('avsluttet', '1')) a (navn, avsluttet)
    ORDER BY 2, 9
  LOOP
    v_hid := nextval('hendelser_seq');
    INSERT INTO hendelser (hid, avsluttet, start_dato, saksnr, has_note)
    VALUES (v_hid, k.avsluttet, timestamp '2026-03-02 00:00' + v_nr * interval '1 day',
            'DEMO-' || k.type || '-' || k.navn,
            CASE WHEN k.tabell IS NULL THEN 'Opplysninger om ' || k.type || '.' END);
    INSERT INTO hendelse_hendelsestyper (hid, hendelsestypeid) VALUES (v_hid, k.typeid);
    IF k.tabell IS NOT NULL THEN
      EXECUTE format('INSERT INTO %I (hid, saksnr, has_note) VALUES ($1, $2, $3)', k.tabell)
        USING v_hid, 'DEMO-' || k.type || '-' || k.navn, 'Opplysninger om ' || k.type || '.';
    END IF;
    INSERT INTO hendelse_aktor_rolle (hid, aktorid, rolleid) VALUES (v_hid, v_person, k.aktorrolle);
    PERFORM demo_dato(v_hid, timestamp '2026-03-02 00:00' + v_nr * interval '1 day', '2026');
    IF k.sted IS NOT NULL THEN
      INSERT INTO hendelse_sted_rolle (hid, stedid, rolleid) SELECT v_hid, min(stedid), 1 FROM sted WHERE stedstype = k.sted;
    END IF;
    v_objekter := ARRAY(SELECT gjenstandid FROM gjenstand ORDER BY gjenstandid OFFSET 100 + 2 * v_nr LIMIT 2);
    INSERT INTO gjenstand_hendelse_rolle (gjenstandid, hid, rolleid)
    VALUES (v_objekter[1], v_hid, k.rolle1), (v_objekter[2], v_hid, k.rolle2);
    v_nr := v_nr + 1;
  END LOOP;
  UPDATE utlaan SET utlaansnr = 'UT-DEMO-' || hid, forfallsdato = timestamp '2026-12-31 00:00'
   WHERE saksnr LIKE 'DEMO-%';
  UPDATE utstilling SET utstillingsnavn = 'Demoutstillingen' WHERE saksnr LIKE 'DEMO-%';
  UPDATE rapport SET rapporten = 'Rapport fra demoen.' WHERE saksnr LIKE 'DEMO-%';
  UPDATE notat SET notatet = 'Notat fra demoen.' WHERE saksnr LIKE 'DEMO-%';

  v_hid := nextval('hendelser_seq');
  INSERT INTO hendelser (hid, avsluttet, start_dato, saksnr) VALUES (v_hid, '0', timestamp '2026-04-01 00:00', 'DEMO-utlaan-tom');
  INSERT INTO hendelse_hendelsestyper (hid, hendelsestypeid) VALUES (v_hid, 16);
  INSERT INTO utlaan (hid, utlaansnr, saksnr) VALUES (v_hid, 'UT-DEMO-' || v_hid, 'DEMO-utlaan-tom');
  INSERT INTO hendelse_sted_rolle (hid, stedid, rolleid) SELECT v_hid, max(stedid), 1 FROM sted WHERE stedstype = 'utlaansted';
END
$$;

RESET search_path;
\endif
