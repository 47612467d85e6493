-- Demo collection for the property-group packages: the object rows point at the events of
-- their value groups (terms, types, OCM codes and variants were given in the classification,
-- materials in the condition event), a share of objects gets inscriptions, religions,
-- languages and emic material names, and every group has objects without an event, with an
-- open one and with a closed one.
SELECT :'demo_size' <> 'none' AS nax_demo_gjenstand_package \gset
\if :nax_demo_gjenstand_package
CREATE PROCEDURE nax_demo.lag_egenskapsgrupper()
LANGUAGE plpgsql
SET search_path = nax_etno_gjenstand_o, nax_felles, pg_catalog AS $$
DECLARE
  g record;
BEGIN
  -- A few objects of the classification groups were not classified in the object editor.
  UPDATE gjenstand o SET
    gjterm_hid = (SELECT min(hid) FROM gjenstand_gjterm x WHERE x.gjenstandid = o.gjenstandid),
    gjtype_hid = (SELECT min(hid) FROM gjenstand_gjenstandstype x WHERE x.gjenstandid = o.gjenstandid),
    ocm_hid = (SELECT min(hid) FROM gjenstand_ocm x WHERE x.gjenstandid = o.gjenstandid),
    variant_hid = (SELECT min(hid) FROM gjenstand_variant x WHERE x.gjenstandid = o.gjenstandid)
   WHERE o.gjenstandid % 25 <> 0;
  UPDATE gjenstand o SET
    materiale_hid = (SELECT min(hid) FROM gjenstand_materiale x WHERE x.gjenstandid = o.gjenstandid),
    gjemisk_hid = (SELECT min(hid) FROM gjenstand_gjenstandemisk x WHERE x.gjenstandid = o.gjenstandid),
    epokestil_hid = (SELECT min(hid) FROM gjenstand_epokestil x WHERE x.gjenstandid = o.gjenstandid);

  -- New groups for a share of the objects, each in an event of its own; one in four open.
  FOR g IN SELECT * FROM (VALUES
             ('innskripsjon', 'gjenstand_sign', 'sign', 'innskripsjon_hid', 7,
              ARRAY['Innskåret merke på undersiden', 'Malt nummer på foten', 'Stempel: "Made in Norway"']),
             ('religion', 'gjenstand_religion', 'religion', 'religion_hid', 5,
              ARRAY['animisme', 'buddhisme', 'kristendom', 'islam', 'hinduisme']),
             ('spraak', 'gjenstand_spraak', 'spraak', 'spraak_hid', 6,
              ARRAY['swahili', 'quechua', 'nordsamisk', 'tok pisin', 'yoruba']),
             ('materialeemisk', 'gjenstand_matremisk', 'matremisk', 'matremisk_hid', 8,
              ARRAY['mpingo', 'totora', 'bjørk', 'tapa'])) v (type, tabell, kolonne, peker, hver, verdier) LOOP
    PERFORM laghendelser.finn_lag_hendelsestype(g.type);
    CREATE TEMP TABLE demo_gruppe ON COMMIT DROP AS
    SELECT gjenstandid, nextval('hendelser_seq') AS hid FROM gjenstand WHERE gjenstandid % g.hver = 1 ORDER BY gjenstandid;
    INSERT INTO hendelser (hid, avsluttet, start_dato)
    SELECT hid, CASE WHEN gjenstandid / g.hver % 4 = 3 THEN '0' ELSE '1' END, timestamp '2020-01-01' + gjenstandid % 2000 * interval '1 day'
      FROM demo_gruppe;
    INSERT INTO hendelse_hendelsestyper (hid, hendelsestypeid)
    SELECT hid, (SELECT hendelsestypeid FROM hendelsestyper WHERE hendelsestype = g.type) FROM demo_gruppe;
    INSERT INTO gjenstand_hendelse_rolle (gjenstandid, hid, rolleid) SELECT gjenstandid, hid, 33 FROM demo_gruppe;
    EXECUTE format('INSERT INTO %I (gjenstandid, hid, %I) SELECT gjenstandid, hid, ($1)[1 + gjenstandid %% cardinality($1)] '
                   'FROM demo_gruppe', g.tabell, g.kolonne) USING g.verdier;
    EXECUTE format('UPDATE gjenstand o SET %I = d.hid FROM demo_gruppe d WHERE d.gjenstandid = o.gjenstandid', g.peker);
    DROP TABLE demo_gruppe;
  END LOOP;

  -- The generator closed every event of these groups; one in eight is still being worked on.
  UPDATE hendelser h SET avsluttet = '0'
    FROM hendelse_hendelsestyper ht JOIN hendelsestyper t ON t.hendelsestypeid = ht.hendelsestypeid
   WHERE ht.hid = h.hid AND h.hid % 8 = 3
     AND t.hendelsestype IN ('epokestil', 'gjenstandemisk', 'maal', 'gjenstandsbeskrivelse', 'produksjon',
                             'faktisk_bruk', 'typisk_bruk', 'konservering');
END
$$;

CALL nax_demo.lag_egenskapsgrupper();
\endif
