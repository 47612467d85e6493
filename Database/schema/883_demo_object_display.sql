-- Demo rows for the object display: the object tree of one object ("Etnografisk#Objekt" of
-- the tree-view system nax_museum: its visible events with their actors, places and times),
-- notes on actual and typical use, objects whose classification and measurement were
-- superseded (the older versions stay linked, hidden with skjule = 1), and one object whose
-- event links are all hidden.
SET search_path = nax_metadata;

INSERT INTO tre__nodetype (nodetype_id, navn, tabell_id, display_navn, bilde_navn) VALUES
  (40, 'Etnografisk#Objekt', 1, 'Gjenstand', 'Tre#Gjenstand'),
  (41, 'Etnografisk#Hendelse', 5, 'Hendelse', 'Tre#Hendelse'),
  (42, 'Etnografisk#Aktor', NULL, 'Aktør', 'Tre#Mappe'),
  (43, 'Etnografisk#Sted', 4, 'Sted', 'Tre#Sted'),
  (44, 'Etnografisk#Tid', NULL, 'Tid', 'Tre#Mappe');

INSERT INTO tre__barn_for_nodetype (forelder_nodetype_id, barn_nodetype_id, sorteringsnr, barn_query, har_barn_query) VALUES
  -- The object's current events of every kind: those whose link is not hidden.
  (40, 41, 10,
   $q$SELECT L.HID NODE_ID, L.SLAG || ' ' || L.HID NODE_CAPTION, L.SLAG FROM (
        SELECT 'Innkomst' SLAG, HID, GJENSTANDID, SKJULE FROM NAX_ETNO_GJENSTAND_O.GJENSTANDENS_INNKOMST
        UNION ALL SELECT 'Klassifikasjon', HID, GJENSTANDID, SKJULE FROM NAX_ETNO_GJENSTAND_O.GJENSTANDENS_KLASSIFIKASJON
        UNION ALL SELECT 'Mål', HID, GJENSTANDID, SKJULE FROM NAX_ETNO_GJENSTAND_O.GJENSTANDENS_MAAL
        UNION ALL SELECT 'Annen beskrivelse', HID, GJENSTANDID, SKJULE FROM NAX_ETNO_GJENSTAND_O.GJENSTANDENS_ANNEN_BESKR
        UNION ALL SELECT 'Identifisering', HID, GJENSTANDID, SKJULE FROM NAX_ETNO_GJENSTAND_O.GJENSTANDENS_IDENTIFY
        UNION ALL SELECT 'Typisk bruk', HID, GJENSTANDID, SKJULE FROM NAX_ETNO_GJENSTAND_O.GJENSTANDENS_TYPISK_BRUK
        UNION ALL SELECT 'Faktisk bruk', HID, GJENSTANDID, SKJULE FROM NAX_ETNO_GJENSTAND_O.GJENSTANDENS_FAKTISK_BRUK
        UNION ALL SELECT 'Konservering', HID, GJENSTANDID, SKJULE FROM NAX_ETNO_GJENSTAND_O.GJENSTANDENS_KONSERVERING
        UNION ALL SELECT 'Ukjent tilknytning', HID, GJENSTANDID, SKJULE FROM NAX_ETNO_GJENSTAND_O.GJENSTANDENS_UKJENTTILKN
      ) L
      WHERE L.GJENSTANDID = [%ParentID%] AND L.SKJULE IS NULL [%% AND L.HID = [%ID%] %%]
      ORDER BY L.HID$q$, NULL),
  (41, 42, 10,
   $q$SELECT HA.HIDAKTORROLLEID NODE_ID, P.NAVN || ' (' || R.ROLLE || ')' NODE_CAPTION
        FROM NAX_ETNO_GJENSTAND_O.HENDELSE_AKTOR_ROLLE HA, NAX_FELLES.PERSON P, NAX_ETNO_GJENSTAND_O.ROLLE R
       WHERE HA.HID = [%ParentID%] AND P.AKTORID = HA.AKTORID AND R.ROLLEID = HA.ROLLEID
             [%% AND HA.HIDAKTORROLLEID = [%ID%] %%]
       ORDER BY P.NAVN$q$, NULL),
  (41, 43, 20,
   $q$SELECT S.STEDID NODE_ID, S.STEDTEKST || ' (' || R.ROLLE || ')' NODE_CAPTION
        FROM NAX_ETNO_GJENSTAND_O.HENDELSE_STED_ROLLE HS, NAX_ETNO_GJENSTAND_O.STED S, NAX_ETNO_GJENSTAND_O.ROLLE R
       WHERE HS.HID = [%ParentID%] AND S.STEDID = HS.STEDID AND R.ROLLEID = HS.ROLLEID
             [%% AND S.STEDID = [%ID%] %%]
       ORDER BY S.STEDTEKST$q$, NULL),
  (41, 44, 30,
   $q$SELECT T.TIDID NODE_ID, NVL(T.PERIODE, TO_CHAR(T.DATE_START, 'DD.MM.YYYY')) || ' (' || R.ROLLE || ')' NODE_CAPTION
        FROM NAX_ETNO_GJENSTAND_O.HENDELSE_TID_ROLLE HT, NAX_ETNO_GJENSTAND_O.TID T, NAX_ETNO_GJENSTAND_O.ROLLE R
       WHERE HT.HID = [%ParentID%] AND T.TIDID = HT.TIDID AND R.ROLLEID = HT.ROLLEID
             [%% AND T.TIDID = [%ID%] %%]
       ORDER BY T.DATE_START$q$, NULL);

RESET search_path;

SELECT :'demo_size' <> 'none' AS nax_demo_object_display \gset
\if :nax_demo_object_display
CREATE PROCEDURE nax_demo.lag_objektvisning()
LANGUAGE plpgsql
SET search_path = nax_etno_gjenstand_o, nax_felles, pg_catalog AS $$
DECLARE
  g record;
  v_hid bigint;
  v_objekt bigint;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM nax_demo.generering) THEN
    RETURN;
  END IF;

  -- What the objects were used for, where the collection knows it.
  UPDATE faktisk_bruk f SET has_note = 'Brukt i hjemmet til ' || (ARRAY['matlaging', 'oppbevaring av korn',
                                        'bryllupsfeiring', 'reise over fjellet'])[1 + f.hid % 4]
   WHERE f.hid IN (SELECT hid FROM gjenstandens_faktisk_bruk) AND f.has_note IS NULL;
  UPDATE typisk_bruk t SET has_note = 'Vanlig brukt til ' || (ARRAY['oppbevaring', 'servering', 'seremonier'])[1 + t.hid % 3]
   WHERE t.hid IN (SELECT hid FROM gjenstandens_typisk_bruk) AND t.has_note IS NULL;

  -- The first objects with a classification and a measurement were classified and measured
  -- before: the older versions stay linked, hidden.
  FOR g IN SELECT k.gjenstandid FROM gjenstandens_klassifikasjon k
            WHERE k.skjule IS NULL AND EXISTS (SELECT 1 FROM gjenstandens_maal m WHERE m.gjenstandid = k.gjenstandid)
            ORDER BY k.gjenstandid LIMIT 3 LOOP
    INSERT INTO hendelser (avsluttet, start_dato) VALUES ('1', TIMESTAMP '1961-05-02') RETURNING hid INTO v_hid;
    INSERT INTO hendelse_hendelsestyper (hid, hendelsestypeid)
      SELECT v_hid, hendelsestypeid FROM hendelsestyper WHERE hendelsestype = 'klassifikasjon';
    INSERT INTO klassifikasjon (hid, has_note) VALUES (v_hid, 'Eldre klassifikasjon');
    INSERT INTO gjenstandens_klassifikasjon (gjenstandid, hid, skjule) VALUES (g.gjenstandid, v_hid, 1);
    INSERT INTO gjenstand_gjterm (gjenstandid, hid, gjenstandstermid, klasshid)
      SELECT g.gjenstandid, v_hid, max(gjenstandstermid), v_hid FROM gjenstandstermer;

    INSERT INTO hendelser (avsluttet, start_dato) VALUES ('1', TIMESTAMP '1961-05-02') RETURNING hid INTO v_hid;
    INSERT INTO hendelse_hendelsestyper (hid, hendelsestypeid)
      SELECT v_hid, hendelsestypeid FROM hendelsestyper WHERE hendelsestype = 'maal';
    INSERT INTO maal (hid, lengde, bredde, "høyde", annetmaal) VALUES (v_hid, 999, 999, 999, 'Eldre måling');
    INSERT INTO gjenstandens_maal (gjenstandid, hid, skjule) VALUES (g.gjenstandid, v_hid, 1);
  END LOOP;

  -- An object whose every event was withdrawn: its links are all hidden.
  INSERT INTO gjenstand (museumsnr, museumsnr_tall) VALUES ('99999', 99999) RETURNING gjenstandid INTO v_objekt;
  FOR g IN SELECT * FROM (VALUES
             ('innkomst', 'gjenstandens_innkomst'), ('klassifikasjon', 'gjenstandens_klassifikasjon'),
             ('maal', 'gjenstandens_maal'), ('annen_beskrivelse', 'gjenstandens_annen_beskr'),
             ('identifyassignment', 'gjenstandens_identify'), ('typisk_bruk', 'gjenstandens_typisk_bruk'),
             ('faktisk_bruk', 'gjenstandens_faktisk_bruk'), ('konservering', 'gjenstandens_konservering'),
             ('ukjent_tilknytning', 'gjenstandens_ukjenttilkn')) AS k(slag, lenke) LOOP
    INSERT INTO hendelser (avsluttet) VALUES ('1') RETURNING hid INTO v_hid;
    INSERT INTO hendelse_hendelsestyper (hid, hendelsestypeid)
      SELECT v_hid, hendelsestypeid FROM hendelsestyper
       WHERE hendelsestype = CASE g.slag WHEN 'innkomst' THEN 'innkomst' WHEN 'typisk_bruk' THEN 'typisk_bruk'
                                         ELSE g.slag END;
    CASE g.slag
      WHEN 'innkomst' THEN
        INSERT INTO innkomster (hid, innkomsttyper) VALUES (v_hid, 'Gave');
      WHEN 'identifyassignment' THEN
        INSERT INTO identifyassignment (hid, nummer, nrtype) VALUES (v_hid, '99999', 'museumsnr');
      WHEN 'faktisk_bruk' THEN
        INSERT INTO faktisk_bruk (hid, has_note) VALUES (v_hid, 'Trukket tilbake');
      ELSE
        EXECUTE format('INSERT INTO %I (hid) VALUES ($1)', g.slag) USING v_hid;
    END CASE;
    EXECUTE format('INSERT INTO %I (gjenstandid, hid, skjule) VALUES ($1, $2, 1)', g.lenke) USING v_objekt, v_hid;
  END LOOP;
  -- Like every object it keeps its museum number event and stands somewhere: beside the first.
  UPDATE gjenstand o
     SET museumsnr_hid = (SELECT l.hid FROM gjenstandens_identify l WHERE l.gjenstandid = v_objekt),
         currentplace = f.currentplace, currentplace_hid = f.currentplace_hid
    FROM (SELECT currentplace, currentplace_hid FROM gjenstand
           WHERE currentplace IS NOT NULL ORDER BY gjenstandid LIMIT 1) f
   WHERE o.gjenstandid = v_objekt;
END
$$;
CALL nax_demo.lag_objektvisning();
DROP PROCEDURE nax_demo.lag_objektvisning();
\endif
