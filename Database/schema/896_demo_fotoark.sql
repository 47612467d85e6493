-- Demo photo sheets: Norwegian places with their address parts, the sheets' places and the
-- demo photographs they hold, analog originals behind some photographs, and object 1 with
-- three photographs, one of them on object 2 as well, so that the photographs page of one
-- known object shows every kind of data.
SELECT :'demo_size' <> 'none' AS nax_demo_fotoark \gset
\if :nax_demo_fotoark
SET search_path = nax_etno_gjenstand_o, nax_felles;

-- The places are made as the place picker makes them: by STED_ID, their text from their parts.
INSERT INTO sted (sted_id, stedstype, nasjon, fylke, kommune, prestegjeld, gaardsnavn, gnr, bnr, adresse, lokalitet,
                  omraade)
SELECT nextval('sted_id_seq'), 'fotosted', 'Norge', v.* FROM (VALUES
  ('Innlandet', 'Lom', 'Lom', 'Bakken', '12', '4', NULL, 'Bøverdalen', 'Ottadalen'),
  ('Innlandet', 'Vågå', 'Vågå', 'Sandbu', '60', '1', NULL, 'Sandbu', 'Ottadalen'),
  ('Innlandet', 'Ringebu', 'Ringebu', 'Prestgarden', '33', '2', 'Prestgardsvegen 2', NULL, 'Gudbrandsdalen'),
  ('Vestland', 'Voss', 'Voss', 'Finnesloftet', '1', '7', NULL, 'Finne', NULL),
  ('Vestland', 'Luster', 'Hafslo', NULL, NULL, NULL, NULL, 'Urnes', 'Sognefjorden'),
  ('Trøndelag', 'Røros', 'Røros', NULL, NULL, NULL, 'Bergmannsgata 8', 'Røros sentrum', NULL),
  ('Nordland', 'Vågan', 'Vågan', 'Nusfjord', '9', '3', NULL, 'Nusfjord', 'Lofoten'),
  ('Troms', 'Tromsø', 'Tromsø', NULL, NULL, NULL, 'Storgata 95', 'Tromsø sentrum', NULL),
  ('Finnmark', 'Kautokeino', 'Kautokeino', NULL, NULL, NULL, NULL, 'Máze', 'Finnmarksvidda'),
  ('Oslo', 'Oslo', 'Aker', 'Frogner hovedgård', '2', '5', 'Nobels gate 32', 'Frogner', NULL),
  ('Telemark', 'Vinje', 'Vinje', 'Rui', '45', '2', NULL, 'Rauland', 'Vest-Telemark'),
  ('Agder', 'Valle', 'Valle', 'Rygnestad', '13', '1', NULL, 'Rygnestad', 'Setesdal')) v;

DO $$
DECLARE
  s record;
BEGIN
  -- Each sheet of the demo takes a Norwegian place and two photographs of the demo's, the
  -- originals' file names recorded on it.
  CREATE TEMP TABLE demo_fotosted ON COMMIT DROP AS
  SELECT stedid, row_number() OVER (ORDER BY stedid) - 1 AS nr FROM sted WHERE stedstype = 'fotosted';
  UPDATE nax_zorvafotoadm.fotoark f SET sted_id = d.stedid
    FROM demo_fotosted d WHERE d.nr = f.fotoark_id % (SELECT count(*) FROM demo_fotosted) AND f.fotoark_id <= 15;
  CREATE TEMP TABLE demo_arkfoto ON COMMIT DROP AS
  SELECT mediagruppe_enhets_id AS gruppe, 1 + (row_number() OVER (ORDER BY mediagruppe_enhets_id) - 1) / 2 AS ark
    FROM felles__mediagruppe_enhet ORDER BY mediagruppe_enhets_id LIMIT 30;
  INSERT INTO felles__mediagruppe_eobjekt (mediagruppe_enhets_id, tabell_id, rad_id, kildetype, er_default)
  SELECT gruppe, 50, ark, 'original', CASE WHEN gruppe = min(gruppe) OVER (PARTITION BY ark) THEN '1' ELSE '0' END
    FROM demo_arkfoto;
  INSERT INTO nax_zorvafotoadm.fotoark_fil (fotoark_id, mediafil_id, filnavn)
  SELECT a.ark, f.mediafil_id, coalesce(g.filmnr_negativnr, 'foto' || a.gruppe) || '.tif'
    FROM demo_arkfoto a JOIN felles__mediagruppe_enhet g ON g.mediagruppe_enhets_id = a.gruppe
    JOIN felles__opptak p ON p.mediagruppe_enhets_id = a.gruppe
    JOIN felles__media_objekt o ON o.opptaks_id = p.opptaks_id AND o.er_kopi = '0'
    JOIN felles__media_fil f ON f.media_objekt_id = o.media_objekt_id;

  -- Object 1 shows three photographs: its own default one, and two of the demo's that it
  -- shares, the second of them also with object 2.
  FOR s IN SELECT mediagruppe_enhets_id AS gruppe, row_number() OVER (ORDER BY mediagruppe_enhets_id) AS nr
             FROM felles__mediagruppe_enhet
            WHERE mediagruppe_enhets_id NOT IN (SELECT mediagruppe_enhets_id FROM felles__mediagruppe_eobjekt
                                                  WHERE tabell_id = 1 AND rad_id IN (1, 2))
            ORDER BY mediagruppe_enhets_id LIMIT 3 LOOP
    INSERT INTO felles__mediagruppe_eobjekt (mediagruppe_enhets_id, tabell_id, rad_id, kildetype, er_default)
    SELECT s.gruppe, 1, 1, 'original',
           CASE WHEN s.nr = 1 AND NOT EXISTS (SELECT 1 FROM felles__mediagruppe_eobjekt
                                               WHERE tabell_id = 1 AND rad_id = 1 AND er_default = '1') THEN '1' ELSE '0' END
     WHERE NOT EXISTS (SELECT 1 FROM felles__mediagruppe_eobjekt WHERE tabell_id = 1 AND rad_id = 1
                         AND mediagruppe_enhets_id = s.gruppe);
    IF s.nr = 2 THEN
      INSERT INTO felles__mediagruppe_eobjekt (mediagruppe_enhets_id, tabell_id, rad_id, kildetype, er_default)
      VALUES (s.gruppe, 1, 2, 'kopiert', '0');
    END IF;
  END LOOP;
  UPDATE gjenstand g SET mediagruppe_enhets_id = e.mediagruppe_enhets_id
    FROM felles__mediagruppe_eobjekt e
   WHERE e.tabell_id = 1 AND e.rad_id = g.gjenstandid AND e.er_default = '1' AND g.gjenstandid = 1;

  -- Analog originals: the digital original of every fifth photograph, and of every
  -- photograph of object 1, was scanned from film.
  INSERT INTO analog_foto (analog_foto_id, fargebilde, positiv, reflekskopi, filmformat, basemateriale, bildeform,
                           filmopplysninger)
  SELECT o.media_objekt_id, (o.media_objekt_id % 2)::text, '0', '0',
         (ARRAY['35 mm', '6x6 cm', '4x5 tommer'])[1 + o.media_objekt_id % 3],
         (ARRAY['acetat', 'polyester', 'glass'])[1 + o.media_objekt_id % 3], 'negativ',
         'Skannet fra negativ i fotoarkivet, eske ' || (1 + o.media_objekt_id % 40)
    FROM felles__media_objekt o JOIN felles__opptak p ON p.opptaks_id = o.opptaks_id
   WHERE o.er_kopi = '0'
     AND (p.mediagruppe_enhets_id % 5 = 0
          OR p.mediagruppe_enhets_id IN (SELECT mediagruppe_enhets_id FROM felles__mediagruppe_eobjekt
                                           WHERE tabell_id = 1 AND rad_id = 1))
  ON CONFLICT DO NOTHING;
END
$$;

RESET search_path;
\endif
