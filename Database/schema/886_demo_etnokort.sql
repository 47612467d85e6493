-- Demo collection for the storage-revision package: the event type of material versions,
-- and the scanned catalogue cards of the first museum numbers (the pictures are given by
-- 887_demo_etnokort_bilder.sql). A server without the demo collection gets neither.
CREATE PROCEDURE nax_demo.lag_etnokort(forside bytea, bakside bytea)
LANGUAGE plpgsql
SET search_path = nax_etno_gjenstand_o, nax_felles, pg_catalog AS $$
DECLARE
  kort record;
  v_gruppe bigint;
  v_opptak bigint;
  v_objekt bigint;
  v_bilde bytea;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM nax_demo.generering) THEN
    RETURN;
  END IF;
  INSERT INTO hendelsestyper (hendelsestype) VALUES ('materiale') ON CONFLICT DO NOTHING;

  -- Every third number has its card's back scanned as a second page.
  FOR kort IN SELECT m.museumsnr, s.side
                FROM (SELECT DISTINCT museumsnr, museumsnr_tall FROM gjenstand
                       ORDER BY museumsnr_tall, museumsnr LIMIT 36) m
                JOIN LATERAL generate_series(1, CASE WHEN m.museumsnr_tall::bigint % 3 = 0 THEN 2 ELSE 1 END) s (side) ON true
               ORDER BY m.museumsnr_tall, s.side LOOP
    v_bilde := CASE kort.side WHEN 1 THEN forside ELSE bakside END;
    INSERT INTO felles__mediagruppe_enhet (tittel, sidenr) VALUES ('Etnokort ' || kort.museumsnr, kort.side::text)
      RETURNING mediagruppe_enhets_id INTO v_gruppe;
    INSERT INTO felles__opptak (mediagruppe_enhets_id, opptaksdato, opptaksenhet, programvare)
    VALUES (v_gruppe, timestamp '2016-09-12', 'Arkivskanner', 'Skanneprogrammet 4') RETURNING opptaks_id INTO v_opptak;
    INSERT INTO felles__media_objekt (opptaks_id, er_kopi, samlingsid, id_i_samling, format, tittel)
    VALUES (v_opptak, '0', 'etnokort', kort.museumsnr, 'BMP',
            'Etnokort ' || kort.museumsnr || CASE kort.side WHEN 1 THEN ', forside' ELSE ', bakside' END)
      RETURNING media_objekt_id INTO v_objekt;
    INSERT INTO felles__media_fil (media_objekt_id, filnavn, innholdstype, "høyde", bredde, storrelse, filformat, mediatype,
                                   bilde)
    VALUES (v_objekt, format('etnokort/%s-%s.bmp', kort.museumsnr, kort.side), 'bilde',
            get_byte(v_bilde, 22) + 256 * get_byte(v_bilde, 23), get_byte(v_bilde, 18) + 256 * get_byte(v_bilde, 19),
            length(v_bilde), 'BMP', 'image/bmp',
            ROW(ROW(lo_from_bytea(0, v_bilde), NULL, NULL, NULL, NULL, 1),
                get_byte(v_bilde, 22) + 256 * get_byte(v_bilde, 23), get_byte(v_bilde, 18) + 256 * get_byte(v_bilde, 19),
                length(v_bilde), 'BMP', NULL, NULL, 'image/bmp')::ordsys.ordimage);
  END LOOP;
END
$$;
