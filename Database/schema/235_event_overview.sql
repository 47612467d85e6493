-- What the searches show of an event besides its own row, kept beside the event by the
-- writes that change it, so that a search reads it as it reads a column: computing it for
-- every event a search might reach (the kinds' captions, the dates, who delivered it) took
-- seconds per search on a large collection. The triggers run with the writer's rights: who
-- may write the event's rows may write what is kept of them.
SET search_path = nax_etno_gjenstand_o;

-- One row per event that has any of it: its kinds' captions, its time (from its dates in the
-- role "tidspunkt") and who delivered it (the actors in the role "levert av"). An event
-- without a row has none of them.
CREATE TABLE hendelse_oversikt (
  hid bigint PRIMARY KEY REFERENCES hendelser ON DELETE CASCADE,
  hendelsestype text,
  fra timestamp(0),
  til timestamp(0),
  levert_av text
);

-- Makes the rows of the events anew from what the transaction sees, one part at a time. A
-- writer of the same events waits for the first one's commit at the lock and then reads
-- what it committed (each statement reads anew), so two writers at once keep both writes.
CREATE PROCEDURE oppdater_hendelse_oversikt(i_hid bigint[], i_del text)
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF cardinality(i_hid) = 0 THEN
    RETURN;
  END IF;
  INSERT INTO nax_etno_gjenstand_o.hendelse_oversikt (hid)
  SELECT h.hid FROM nax_etno_gjenstand_o.hendelser h WHERE h.hid = ANY (i_hid) ORDER BY h.hid
  ON CONFLICT DO NOTHING;
  PERFORM 1 FROM nax_etno_gjenstand_o.hendelse_oversikt WHERE hid = ANY (i_hid) ORDER BY hid FOR UPDATE;
  IF i_del = 'type' THEN
    UPDATE nax_etno_gjenstand_o.hendelse_oversikt o
       SET hendelsestype = (SELECT string_agg(nax_etno_gjenstand_o.hendelsestype_tekst(t.hendelsestype), ', '
                                              ORDER BY t.hendelsestypeid)
                              FROM nax_etno_gjenstand_o.hendelse_hendelsestyper ht
                              JOIN nax_etno_gjenstand_o.hendelsestyper t ON t.hendelsestypeid = ht.hendelsestypeid
                             WHERE ht.hid = o.hid)
     WHERE o.hid = ANY (i_hid);
  ELSIF i_del = 'tid' THEN
    UPDATE nax_etno_gjenstand_o.hendelse_oversikt o
       SET (fra, til) = (SELECT min(t.date_start), max(t.date_slutt)
                           FROM nax_etno_gjenstand_o.hendelse_tid_rolle r
                           JOIN nax_etno_gjenstand_o.rolle ro ON ro.rolleid = r.rolleid AND ro.rolle = 'tidspunkt'
                           JOIN nax_etno_gjenstand_o.tid t ON t.tidid = r.tidid
                          WHERE r.hid = o.hid)
     WHERE o.hid = ANY (i_hid);
  ELSE
    UPDATE nax_etno_gjenstand_o.hendelse_oversikt o
       SET levert_av = (SELECT string_agg(coalesce(p.navn, g.orgnavn), ', ' ORDER BY r.hidaktorrolleid)
                          FROM nax_etno_gjenstand_o.hendelse_aktor_rolle r
                          JOIN nax_etno_gjenstand_o.rolle ro ON ro.rolleid = r.rolleid AND ro.rolle = 'levert av'
                          LEFT JOIN nax_felles.person p ON p.aktorid = r.aktorid
                          LEFT JOIN nax_felles.organisasjoner g ON g.aktorid = r.aktorid
                         WHERE r.hid = o.hid)
     WHERE o.hid = ANY (i_hid);
  END IF;
END
$$;

-- Every event's row anew, for a load that wrote its rows with the triggers off.
CREATE PROCEDURE lag_hendelse_oversikt()
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_hid bigint[];
BEGIN
  v_hid := ARRAY(SELECT DISTINCT hid FROM nax_etno_gjenstand_o.hendelse_hendelsestyper);
  CALL nax_etno_gjenstand_o.oppdater_hendelse_oversikt(v_hid, 'type');
  v_hid := ARRAY(SELECT DISTINCT hid FROM nax_etno_gjenstand_o.hendelse_tid_rolle);
  CALL nax_etno_gjenstand_o.oppdater_hendelse_oversikt(v_hid, 'tid');
  v_hid := ARRAY(SELECT DISTINCT hid FROM nax_etno_gjenstand_o.hendelse_aktor_rolle);
  CALL nax_etno_gjenstand_o.oppdater_hendelse_oversikt(v_hid, 'levert_av');
END
$$;

-- The statement triggers: the events whose rows a statement touched (the events of the
-- rows it wrote, or of the kinds, times, actors and roles it changed), made anew at once.
CREATE FUNCTION hendelse_oversikt_endret() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_hid bigint[];
  v_del text := TG_ARGV[0];
BEGIN
  IF TG_TABLE_NAME IN ('hendelse_hendelsestyper', 'hendelse_tid_rolle', 'hendelse_aktor_rolle') THEN
    -- An insert has no old rows and a delete no new ones.
    IF TG_OP = 'INSERT' THEN
      SELECT array_agg(DISTINCT hid) INTO v_hid FROM ny;
    ELSIF TG_OP = 'DELETE' THEN
      SELECT array_agg(DISTINCT hid) INTO v_hid FROM gammel;
    ELSE
      SELECT array_agg(DISTINCT x.hid) INTO v_hid FROM (SELECT hid FROM ny UNION ALL SELECT hid FROM gammel) x;
    END IF;
  ELSIF TG_TABLE_NAME = 'hendelsestyper' THEN
    SELECT array_agg(DISTINCT ht.hid) INTO v_hid
      FROM nax_etno_gjenstand_o.hendelse_hendelsestyper ht
     WHERE ht.hendelsestypeid IN (SELECT n.hendelsestypeid FROM ny n JOIN gammel g USING (hendelsestypeid)
                                   WHERE n.hendelsestype IS DISTINCT FROM g.hendelsestype);
  ELSIF TG_TABLE_NAME = 'tid' THEN
    SELECT array_agg(DISTINCT r.hid) INTO v_hid
      FROM nax_etno_gjenstand_o.hendelse_tid_rolle r
     WHERE r.tidid IN (SELECT n.tidid FROM ny n JOIN gammel g USING (tidid)
                        WHERE (n.date_start, n.date_slutt) IS DISTINCT FROM (g.date_start, g.date_slutt));
  ELSIF TG_TABLE_NAME = 'rolle' THEN
    SELECT array_agg(DISTINCT x.hid) INTO v_hid
      FROM (SELECT r.hid, r.rolleid FROM nax_etno_gjenstand_o.hendelse_tid_rolle r WHERE v_del = 'tid'
            UNION ALL
            SELECT r.hid, r.rolleid FROM nax_etno_gjenstand_o.hendelse_aktor_rolle r WHERE v_del = 'levert_av') x
     WHERE x.rolleid IN (SELECT n.rolleid FROM ny n JOIN gammel g USING (rolleid) WHERE n.rolle IS DISTINCT FROM g.rolle);
  ELSIF TG_TABLE_NAME = 'person' THEN
    SELECT array_agg(DISTINCT r.hid) INTO v_hid
      FROM nax_etno_gjenstand_o.hendelse_aktor_rolle r
     WHERE r.aktorid IN (SELECT n.aktorid FROM ny n JOIN gammel g USING (aktorid) WHERE n.navn IS DISTINCT FROM g.navn);
  ELSE
    SELECT array_agg(DISTINCT r.hid) INTO v_hid
      FROM nax_etno_gjenstand_o.hendelse_aktor_rolle r
     WHERE r.aktorid IN (SELECT n.aktorid FROM ny n JOIN gammel g USING (aktorid)
                          WHERE n.orgnavn IS DISTINCT FROM g.orgnavn);
  END IF;
  CALL nax_etno_gjenstand_o.oppdater_hendelse_oversikt(coalesce(v_hid, ARRAY[]::bigint[]), v_del);
  RETURN NULL;
END
$$;

DO $$
DECLARE
  k record;
BEGIN
  FOR k IN SELECT * FROM (VALUES ('nax_etno_gjenstand_o.hendelse_hendelsestyper', 'type'),
                                 ('nax_etno_gjenstand_o.hendelse_tid_rolle', 'tid'),
                                 ('nax_etno_gjenstand_o.hendelse_aktor_rolle', 'levert_av')) v (tabell, del) LOOP
    EXECUTE format('CREATE TRIGGER oversikt_ny AFTER INSERT ON %s REFERENCING NEW TABLE AS ny '
                   'FOR EACH STATEMENT EXECUTE FUNCTION nax_etno_gjenstand_o.hendelse_oversikt_endret(%L)',
                   k.tabell, k.del);
    EXECUTE format('CREATE TRIGGER oversikt_endret AFTER UPDATE ON %s REFERENCING NEW TABLE AS ny OLD TABLE AS gammel '
                   'FOR EACH STATEMENT EXECUTE FUNCTION nax_etno_gjenstand_o.hendelse_oversikt_endret(%L)',
                   k.tabell, k.del);
    EXECUTE format('CREATE TRIGGER oversikt_slettet AFTER DELETE ON %s REFERENCING OLD TABLE AS gammel '
                   'FOR EACH STATEMENT EXECUTE FUNCTION nax_etno_gjenstand_o.hendelse_oversikt_endret(%L)',
                   k.tabell, k.del);
  END LOOP;
END
$$;
CREATE TRIGGER oversikt_navn AFTER UPDATE ON hendelsestyper REFERENCING NEW TABLE AS ny OLD TABLE AS gammel
  FOR EACH STATEMENT EXECUTE FUNCTION hendelse_oversikt_endret('type');
CREATE TRIGGER oversikt_dato AFTER UPDATE ON tid REFERENCING NEW TABLE AS ny OLD TABLE AS gammel
  FOR EACH STATEMENT EXECUTE FUNCTION hendelse_oversikt_endret('tid');
CREATE TRIGGER oversikt_tid AFTER UPDATE ON rolle REFERENCING NEW TABLE AS ny OLD TABLE AS gammel
  FOR EACH STATEMENT EXECUTE FUNCTION hendelse_oversikt_endret('tid');
CREATE TRIGGER oversikt_levert_av AFTER UPDATE ON rolle REFERENCING NEW TABLE AS ny OLD TABLE AS gammel
  FOR EACH STATEMENT EXECUTE FUNCTION hendelse_oversikt_endret('levert_av');
CREATE TRIGGER oversikt_navn AFTER UPDATE ON nax_felles.person REFERENCING NEW TABLE AS ny OLD TABLE AS gammel
  FOR EACH STATEMENT EXECUTE FUNCTION hendelse_oversikt_endret('levert_av');
CREATE TRIGGER oversikt_navn AFTER UPDATE ON nax_felles.organisasjoner REFERENCING NEW TABLE AS ny OLD TABLE AS gammel
  FOR EACH STATEMENT EXECUTE FUNCTION hendelse_oversikt_endret('levert_av');

-- An event's case number is the event's: the viewers write it into the row of the event's
-- kind (a loan's into its loan row, a deposit's into its deposit row), and the searches read
-- it from the event (and an accession's from the accession), so the kind's row passes it on.
CREATE FUNCTION saksnr_endret() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF TG_TABLE_NAME IN ('deponering', 'laan') THEN
    UPDATE nax_etno_gjenstand_o.innkomster SET saksnr = NEW.saksnr
     WHERE hid = NEW.hid AND saksnr IS DISTINCT FROM NEW.saksnr;
  END IF;
  UPDATE nax_etno_gjenstand_o.hendelser SET saksnr = NEW.saksnr WHERE hid = NEW.hid AND saksnr IS DISTINCT FROM NEW.saksnr;
  RETURN NULL;
END
$$;

DO $$
DECLARE
  t text;
BEGIN
  FOREACH t IN ARRAY ARRAY['innkomster', 'deponering', 'laan', 'utlaan', 'utstilling', 'rapport', 'notat', 'flytting',
                           'tilbakelevering', 'fotograferinger', 'konservering'] LOOP
    EXECUTE format('CREATE TRIGGER saksnr_ny AFTER INSERT ON nax_etno_gjenstand_o.%I FOR EACH ROW '
                   'WHEN (NEW.saksnr IS NOT NULL) EXECUTE FUNCTION nax_etno_gjenstand_o.saksnr_endret()', t);
    EXECUTE format('CREATE TRIGGER saksnr_endret AFTER UPDATE OF saksnr ON nax_etno_gjenstand_o.%I FOR EACH ROW '
                   'WHEN (OLD.saksnr IS DISTINCT FROM NEW.saksnr) EXECUTE FUNCTION nax_etno_gjenstand_o.saksnr_endret()', t);
  END LOOP;
END
$$;

RESET search_path;
