-- Generates the demo collection: "small" for the test databases, "full" for the local
-- database, which shows the client's speed on a collection of realistic size.
CREATE TABLE nax_demo.generering (
  storrelse text NOT NULL CHECK (storrelse IN ('small', 'full')),
  fro bigint NOT NULL
);

-- Sets every sequence that fills a key of the collection past the keys the generator
-- chose itself.
CREATE PROCEDURE nax_demo.juster_sekvenser()
LANGUAGE plpgsql AS $$
DECLARE
  seq regclass;
  top bigint;
  col record;
  v bigint;
BEGIN
  FOR seq IN SELECT DISTINCT d.refobjid::regclass
               FROM pg_attrdef ad
               JOIN pg_depend d ON d.classid = 'pg_attrdef'::regclass AND d.objid = ad.oid
                               AND d.refclassid = 'pg_class'::regclass
               JOIN pg_class sc ON sc.oid = d.refobjid AND sc.relkind = 'S'
               JOIN pg_namespace n ON n.oid = sc.relnamespace
              WHERE n.nspname IN ('nax_etno_gjenstand_o', 'nax_felles', 'nax_zorvafotoadm') LOOP
    top := coalesce(pg_sequence_last_value(seq), 0);
    FOR col IN SELECT ad.adrelid::regclass AS tab, a.attname
                 FROM pg_attrdef ad
                 JOIN pg_attribute a ON a.attrelid = ad.adrelid AND a.attnum = ad.adnum
                 JOIN pg_depend d ON d.classid = 'pg_attrdef'::regclass AND d.objid = ad.oid AND d.refobjid = seq LOOP
      EXECUTE format('SELECT max(%I) FROM %s', col.attname, col.tab) INTO v;
      top := greatest(top, coalesce(v, 0));
    END LOOP;
    PERFORM setval(seq, top + 1, false);
  END LOOP;
  PERFORM setval('nax_etno_gjenstand_o.strekkode_seq', 1000000);
END
$$;

-- The whole collection from one seed; n objects for the size.
-- The generator writes rows whose references it has chosen itself; checking each of them
-- on insert would double the time of the full load, so the foreign-key triggers are off
-- while it runs and nax_demo.brutte_fremmednokler() checks every key afterwards (a test).
CREATE PROCEDURE nax_demo.generer(storrelse text, fro bigint DEFAULT 1213)
LANGUAGE plpgsql AS $$
DECLARE
  rolle text := current_setting('session_replication_role');
BEGIN
  PERFORM set_config('session_replication_role', 'replica', true);
  CALL nax_demo.lag_referanser();
  IF storrelse = 'full' THEN
    CALL nax_demo.lag_steder(2, 3, 4, 9, 6);
    CALL nax_demo.lag_gjenstander(fro, 60000);
  ELSIF storrelse = 'small' THEN
    CALL nax_demo.lag_steder(1, 2, 2, 2, 3);
    CALL nax_demo.lag_gjenstander(fro, 600);
  ELSE
    RAISE EXCEPTION 'unknown demo size %', storrelse;
  END IF;
  CALL nax_demo.lag_registre(fro);
  CALL nax_demo.juster_sekvenser();
  DELETE FROM nax_demo.generering;
  INSERT INTO nax_demo.generering VALUES (storrelse, fro);
  PERFORM set_config('session_replication_role', rolle, true);
  -- What the searches show of each event is kept by triggers, which were off.
  CALL nax_etno_gjenstand_o.lag_hendelse_oversikt();
END
$$;

-- "none": the server side without the collection (a museum's own server).
SELECT :'demo_size' <> 'none' AS nax_generate_demo \gset
\if :nax_generate_demo
CALL nax_demo.generer(:'demo_size');
\endif
ANALYZE;
