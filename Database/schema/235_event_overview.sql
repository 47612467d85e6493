-- What the searches show of an event besides its own row, kept beside the event by the
-- writes that change it, so that a search reads it as it reads a column: computing it for
-- every event a search might reach (the kinds' captions, the dates, who delivered it) took
-- seconds per search on a large collection.
--
-- The writes only note what they changed; the transaction makes the rows anew just before
-- it commits, under locks that order it after every other writer whose work it must see:
--   * an event's row is locked while it is made, so a second writer of the same event's
--     kinds, times or deliverers makes it after the first commits, and reads both writes;
--   * a shared row that events are made from (a person, a time, a kind, a role) has a lock
--     of its own: the transaction that changed it holds it alone, a transaction that linked
--     it to an event holds it shared. Whichever comes second reads what the first committed:
--     the renamer finds the new link, or the linker reads the new name.
-- All these locks are taken at the commit, in one order, so they add no deadlock: two
-- transactions that wrote the same rows in opposite orders still both commit. No login writes
-- the rows but through the triggers, which run with their owner's rights.
SET search_path = nax_etno_gjenstand_o;

-- One row per event that has any of it: its kinds' captions, its time (from its dates in the
-- role "tidspunkt") and who delivered it (the persons in the deliverers' roles, as the
-- accession shows them under "Innlevert av:"). An event without a row has none of them.
CREATE TABLE hendelse_oversikt (
  hid bigint PRIMARY KEY REFERENCES hendelser ON DELETE CASCADE,
  hendelsestype text,
  fra timestamp(0),
  til timestamp(0),
  levert_av text
);

-- What a transaction wrote and has not yet made anew: per part, the events whose own rows it
-- wrote ("type", "tid", "levert_av"), and per kind of shared row, the rows it changed
-- ("person", "tidid", "hendelsestypeid", "rolleid"). A transaction's rows are gone when it
-- commits; no other transaction sees them.
CREATE TABLE hendelse_oversikt_venter (
  transaksjon xid8 DEFAULT pg_current_xact_id(),
  del text,
  id bigint[] NOT NULL,
  PRIMARY KEY (transaksjon, del)
);

-- The roles of the persons who delivered an accession.
CREATE FUNCTION innlevert_av_roller() RETURNS bigint[]
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT ARRAY[110, 111, 120, 121, 122, 123]::bigint[]
$$;

-- The lock of a shared row (i_id) or of all rows of its kind (null).
CREATE FUNCTION hendelse_oversikt_laas(i_kilde text, i_id bigint) RETURNS bigint
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT ('x' || left(md5('nax_etno_gjenstand_o.hendelse_oversikt:' || i_kilde || ':' || coalesce(i_id::text, '*')),
                      16))::bit(64)::bigint
$$;

-- Makes the parts of the events anew from what the statement sees: the kinds of i_type, the
-- times of i_tid and the deliverers of i_levert_av. Their rows must be there.
CREATE PROCEDURE skriv_hendelse_oversikt(i_type bigint[], i_tid bigint[], i_levert_av bigint[])
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  UPDATE nax_etno_gjenstand_o.hendelse_oversikt o
     SET hendelsestype = (SELECT string_agg(nax_etno_gjenstand_o.hendelsestype_tekst(t.hendelsestype), ', '
                                            ORDER BY t.hendelsestypeid)
                            FROM nax_etno_gjenstand_o.hendelse_hendelsestyper ht
                            JOIN nax_etno_gjenstand_o.hendelsestyper t ON t.hendelsestypeid = ht.hendelsestypeid
                           WHERE ht.hid = o.hid)
   WHERE o.hid = ANY (i_type);
  UPDATE nax_etno_gjenstand_o.hendelse_oversikt o
     SET (fra, til) = (SELECT min(t.date_start), max(t.date_slutt)
                         FROM nax_etno_gjenstand_o.hendelse_tid_rolle r
                         JOIN nax_etno_gjenstand_o.rolle ro ON ro.rolleid = r.rolleid AND ro.rolle = 'tidspunkt'
                         JOIN nax_etno_gjenstand_o.tid t ON t.tidid = r.tidid
                        WHERE r.hid = o.hid)
   WHERE o.hid = ANY (i_tid);
  UPDATE nax_etno_gjenstand_o.hendelse_oversikt o
     SET levert_av = (SELECT string_agg(p.navn, ', ' ORDER BY r.hidaktorrolleid)
                        FROM nax_etno_gjenstand_o.hendelse_aktor_rolle r
                        JOIN nax_felles.person p ON p.aktorid = r.aktorid
                       WHERE r.hid = o.hid AND r.rolleid = ANY (nax_etno_gjenstand_o.innlevert_av_roller()))
   WHERE o.hid = ANY (i_levert_av);
END
$$;

-- Every event's row anew, for a load that wrote its rows with the triggers off.
CREATE PROCEDURE lag_hendelse_oversikt()
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_type bigint[] := ARRAY(SELECT DISTINCT hid FROM nax_etno_gjenstand_o.hendelse_hendelsestyper);
  v_tid bigint[] := ARRAY(SELECT DISTINCT hid FROM nax_etno_gjenstand_o.hendelse_tid_rolle);
  v_levert_av bigint[] := ARRAY(SELECT DISTINCT hid FROM nax_etno_gjenstand_o.hendelse_aktor_rolle
                                 WHERE rolleid = ANY (nax_etno_gjenstand_o.innlevert_av_roller()));
BEGIN
  INSERT INTO nax_etno_gjenstand_o.hendelse_oversikt (hid)
  SELECT DISTINCT x FROM unnest(v_type || v_tid || v_levert_av) x
  ON CONFLICT DO NOTHING;
  CALL nax_etno_gjenstand_o.skriv_hendelse_oversikt(v_type, v_tid, v_levert_av);
END
$$;

-- The statement triggers note what the statement changed, under TG_ARGV[0]: the first
-- column of the rows that differ between the old and the new rows, both as TG_ARGV[1] selects
-- them from the rows that TG_ARGV[2] keeps.
CREATE FUNCTION hendelse_oversikt_endret() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_ny text := format('SELECT %s FROM ny WHERE %s', TG_ARGV[1], TG_ARGV[2]);
  v_gammel text := format('SELECT %s FROM gammel WHERE %s', TG_ARGV[1], TG_ARGV[2]);
  v_id bigint[];
BEGIN
  -- An insert has no old rows and a delete no new ones.
  EXECUTE 'SELECT array_agg(DISTINCT x.id) FROM ('
          || CASE TG_OP WHEN 'INSERT' THEN v_ny
                        WHEN 'DELETE' THEN v_gammel
                        ELSE format('(%s EXCEPT %s) UNION ALL (%s EXCEPT %s)', v_ny, v_gammel, v_gammel, v_ny) END
          || ') x (id)'
     INTO v_id;
  IF v_id IS NOT NULL THEN
    INSERT INTO nax_etno_gjenstand_o.hendelse_oversikt_venter AS v (del, id) VALUES (TG_ARGV[0], v_id)
    ON CONFLICT (transaksjon, del) DO UPDATE SET id = v.id || excluded.id;
  END IF;
  RETURN NULL;
END
$$;

-- Makes anew, before the commit, what the transaction noted (see the head of this file).
CREATE FUNCTION hendelse_oversikt_ved_commit() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_type bigint[];
  v_tid bigint[];
  v_levert_av bigint[];
  v_person bigint[];
  v_tidid bigint[];
  v_hendelsestypeid bigint[];
  v_rolleid bigint[];
  v_alle bigint[];
  k record;
BEGIN
  -- Only the first of the transaction's notes finds any: it takes them all.
  WITH v AS (DELETE FROM nax_etno_gjenstand_o.hendelse_oversikt_venter
              WHERE transaksjon = pg_current_xact_id() RETURNING del, id)
  SELECT (SELECT id FROM v WHERE del = 'type'), (SELECT id FROM v WHERE del = 'tid'),
         (SELECT id FROM v WHERE del = 'levert_av'), (SELECT id FROM v WHERE del = 'person'),
         (SELECT id FROM v WHERE del = 'tidid'), (SELECT id FROM v WHERE del = 'hendelsestypeid'),
         (SELECT id FROM v WHERE del = 'rolleid')
    INTO v_type, v_tid, v_levert_av, v_person, v_tidid, v_hendelsestypeid, v_rolleid;
  IF num_nonnulls(v_type, v_tid, v_levert_av, v_person, v_tidid, v_hendelsestypeid, v_rolleid) = 0 THEN
    RETURN NULL;
  END IF;

  -- The shared rows' locks: alone for the rows changed, shared for those the events read
  -- whose own rows were written; a kind of row of which many are locked is locked whole
  -- instead, and every other lock of it takes that lock shared. In the order of their keys.
  FOR k IN
    WITH l AS (
      SELECT 'person' AS kilde, x AS id, true AS alene FROM unnest(v_person) x
      UNION ALL SELECT 'tid', x, true FROM unnest(v_tidid) x
      UNION ALL SELECT 'hendelsestype', x, true FROM unnest(v_hendelsestypeid) x
      UNION ALL SELECT 'rolle', x, true FROM unnest(v_rolleid) x
      UNION ALL SELECT 'person', r.aktorid, false FROM nax_etno_gjenstand_o.hendelse_aktor_rolle r
                 WHERE r.hid = ANY (v_levert_av) AND r.rolleid = ANY (nax_etno_gjenstand_o.innlevert_av_roller())
      UNION ALL SELECT 'tid', r.tidid, false FROM nax_etno_gjenstand_o.hendelse_tid_rolle r WHERE r.hid = ANY (v_tid)
      UNION ALL SELECT 'rolle', r.rolleid, false FROM nax_etno_gjenstand_o.hendelse_tid_rolle r WHERE r.hid = ANY (v_tid)
      UNION ALL SELECT 'hendelsestype', ht.hendelsestypeid, false FROM nax_etno_gjenstand_o.hendelse_hendelsestyper ht
                 WHERE ht.hid = ANY (v_type)),
    slag AS (SELECT kilde, count(DISTINCT id) > 200 AS hel FROM l GROUP BY kilde),
    laas AS (SELECT nax_etno_gjenstand_o.hendelse_oversikt_laas(s.kilde, NULL) AS nokkel, s.hel AS alene FROM slag s
             UNION ALL
             SELECT nax_etno_gjenstand_o.hendelse_oversikt_laas(l.kilde, l.id), l.alene
               FROM l JOIN slag s ON s.kilde = l.kilde AND NOT s.hel)
    SELECT nokkel, bool_or(alene) AS alene FROM laas GROUP BY nokkel ORDER BY nokkel
  LOOP
    IF k.alene THEN
      PERFORM pg_advisory_xact_lock(k.nokkel);
    ELSE
      PERFORM pg_advisory_xact_lock_shared(k.nokkel);
    END IF;
  END LOOP;

  -- The events of the changed rows, as they are now that no writer of those rows is open
  -- (so also those linked to them by a transaction that committed meanwhile).
  v_levert_av := v_levert_av || ARRAY(SELECT r.hid FROM nax_etno_gjenstand_o.hendelse_aktor_rolle r
                                       WHERE r.aktorid = ANY (v_person)
                                         AND r.rolleid = ANY (nax_etno_gjenstand_o.innlevert_av_roller()));
  v_tid := v_tid || ARRAY(SELECT r.hid FROM nax_etno_gjenstand_o.hendelse_tid_rolle r
                           WHERE r.tidid = ANY (v_tidid) OR r.rolleid = ANY (v_rolleid));
  v_type := v_type || ARRAY(SELECT ht.hid FROM nax_etno_gjenstand_o.hendelse_hendelsestyper ht
                             WHERE ht.hendelsestypeid = ANY (v_hendelsestypeid));

  -- The events' rows, made where missing and locked, in the order of their keys; then what
  -- they are made of, read after the locks.
  v_alle := ARRAY(SELECT DISTINCT x FROM unnest(v_type || v_tid || v_levert_av) x ORDER BY x);
  INSERT INTO nax_etno_gjenstand_o.hendelse_oversikt (hid)
  SELECT h.hid FROM nax_etno_gjenstand_o.hendelser h WHERE h.hid = ANY (v_alle) ORDER BY h.hid
  ON CONFLICT DO NOTHING;
  PERFORM 1 FROM nax_etno_gjenstand_o.hendelse_oversikt WHERE hid = ANY (v_alle) ORDER BY hid FOR UPDATE;
  CALL nax_etno_gjenstand_o.skriv_hendelse_oversikt(v_type, v_tid, v_levert_av);
  RETURN NULL;
END
$$;

CREATE CONSTRAINT TRIGGER ved_commit AFTER INSERT ON hendelse_oversikt_venter DEFERRABLE INITIALLY DEFERRED
  FOR EACH ROW EXECUTE FUNCTION hendelse_oversikt_ved_commit();

-- What each table's rows note: the events whose own rows changed, and the shared rows whose
-- columns that the rows are made of changed (their new rows have no links yet, and their
-- links keep them from being deleted, but a person's row may come and go while linked).
DO $$
DECLARE
  k record;
BEGIN
  FOR k IN SELECT v.*, o.op FROM (VALUES
             ('hendelse_hendelsestyper', 'type', 'hid, hendelsestypeid', 'true', 'INSERT UPDATE DELETE'),
             ('hendelse_tid_rolle', 'tid', 'hid, tidid, rolleid', 'true', 'INSERT UPDATE DELETE'),
             ('hendelse_aktor_rolle', 'levert_av', 'hid, aktorid, rolleid',
              'rolleid = ANY (nax_etno_gjenstand_o.innlevert_av_roller())', 'INSERT UPDATE DELETE'),
             ('nax_felles.person', 'person', 'aktorid, navn', 'true', 'INSERT UPDATE DELETE'),
             ('tid', 'tidid', 'tidid, date_start, date_slutt', 'true', 'UPDATE'),
             ('hendelsestyper', 'hendelsestypeid', 'hendelsestypeid, hendelsestype', 'true', 'UPDATE'),
             ('rolle', 'rolleid', 'rolleid, rolle', 'true', 'UPDATE')) v (tabell, del, rad, filter, operasjoner),
           unnest(string_to_array(v.operasjoner, ' ')) o (op) LOOP
    EXECUTE format('CREATE TRIGGER oversikt_%s AFTER %s ON %s REFERENCING %s FOR EACH STATEMENT '
                   'EXECUTE FUNCTION nax_etno_gjenstand_o.hendelse_oversikt_endret(%L, %L, %L)',
                   lower(k.op), k.op, k.tabell,
                   CASE k.op WHEN 'INSERT' THEN 'NEW TABLE AS ny' WHEN 'DELETE' THEN 'OLD TABLE AS gammel'
                             ELSE 'NEW TABLE AS ny OLD TABLE AS gammel' END,
                   k.del, k.rad, k.filter);
  END LOOP;
END
$$;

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
