-- Demo collection for the event package: place ids apart from object ids (the barcode
-- routines take either), the places that moves and loans go to, and the barcode register
-- from the barcodes that objects, boxes and moving containers carry.
CREATE PROCEDURE nax_demo.lag_strekkoderegister()
LANGUAGE plpgsql
SET search_path = nax_etno_gjenstand_o, nax_felles, pg_catalog AS $$
DECLARE
  fk record;
  rolle text := current_setting('session_replication_role');
BEGIN
  -- Every place id, and every column that refers to one, moves past the object ids.
  PERFORM set_config('session_replication_role', 'replica', true);
  FOR fk IN SELECT c.conrelid::regclass AS tab, a.attname
              FROM pg_constraint c
              JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1]
             WHERE c.contype = 'f' AND c.confrelid = 'nax_etno_gjenstand_o.sted'::regclass LOOP
    EXECUTE format('UPDATE %s SET %I = %I + 10000000 WHERE %I < 10000000', fk.tab, fk.attname, fk.attname, fk.attname);
  END LOOP;
  UPDATE sted SET stedid = stedid + 10000000 WHERE stedid < 10000000;
  PERFORM set_config('session_replication_role', rolle, true);
  PERFORM setval('sted_id_seq', greatest((SELECT max(stedid) FROM sted), 10000000));

  INSERT INTO sted (stedtekst, del_av, stedstype, er_toppnode)
  SELECT t, (SELECT stedid FROM sted WHERE stedstype = 'BYGNING'), 'flyttested', '0'
    FROM unnest(ARRAY['Konserveringsatelieret', 'Fotoatelieret', 'Utstillingssalen']) t;

  INSERT INTO strekkoder (strekkodeid, gjenstandid, objekttype, samling)
  SELECT strekkodeid, gjenstandid, 'gjenstand', 'etnografisk' FROM gjenstand WHERE strekkodeid IS NOT NULL;
  INSERT INTO strekkoder (strekkodeid, stedid, objekttype, samling, hid)
  SELECT strekkodeid, stedid, CASE stedstype WHEN 'BOKS' THEN 'boks' ELSE 'kontainer' END, 'etnografisk', strekkodeid_hid
    FROM sted WHERE strekkodeid IS NOT NULL;
END
$$;

CALL nax_demo.lag_strekkoderegister();
