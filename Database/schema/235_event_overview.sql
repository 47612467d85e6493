-- What the searches show of an event besides its own row, kept beside the event by the
-- writes that change it, so that a search reads it as it reads a column: computing it for
-- every event a search might reach (its kinds, its dates, who delivered it) took seconds per
-- search on a large collection. What is kept is the event's own: the ids of its kinds and of
-- its deliverers, and its time. The names of those (a kind's caption, a person's name) are
-- read from their own rows when the overview is read, so a rename writes nothing here and
-- every reader reads the new name at once, however many events it names.
--
-- The writes only note what they changed, one row per event or time, so that a statement
-- costs the same however much its transaction wrote before. The transaction makes the
-- events' rows anew at its commit, from what is committed then, under locks that order it
-- after every other writer whose work it must see:
--   * an event's row is locked while it is made, so a second writer of the same event's
--     kinds, times or deliverers makes it after the first commits, and reads both writes;
--   * a time has a lock of its own: the transaction that changed its dates holds it alone,
--     one that made an event from it holds it shared. Whichever comes second reads what the
--     first committed: the changer of the dates finds the new link, or the linker reads the
--     new dates.
-- None of these locks is ever waited for: a lock another transaction holds means that it is
-- still open, and what could not be made is marked unfinished instead. An unfinished event
-- is read as it is made from the committed rows (hendelse_oversikt_gjeldende) until a later
-- commit makes its row anew. So the overview adds no wait to any statement and no deadlock,
-- whatever the order of the writes and whenever the constraints are checked. A transaction
-- that does not see the others' commits (REPEATABLE READ, SERIALIZABLE) marks all it wrote
-- unfinished and makes nothing. No login writes these tables but through the triggers, which
-- run with their owner's rights.
SET search_path = nax_etno_gjenstand_o;

-- One row per event, made with the event: its kinds (ascending), its time (from its dates in
-- the time's role) and who delivered it (the actors in the deliverers' roles, in the order
-- they were linked, as the accession shows them under "Innlevert av:"). No foreign key:
-- deleting an event must not lock its row before the deleter's commit, so the commit removes
-- it, and a reader joins the events.
CREATE TABLE hendelse_oversikt (
  hid bigint PRIMARY KEY,
  hendelsestypeider bigint[],
  fra timestamp(0),
  til timestamp(0),
  levert_av_ider bigint[]
);

-- What the open transactions wrote and have not yet made anew: the events whose own rows they
-- wrote ("hendelse") and the times whose dates they changed ("tid"). Gone at the commit, and
-- with a crash, as the transactions are; no transaction sees another's.
CREATE UNLOGGED TABLE hendelse_oversikt_notat (
  transaksjon xid8 DEFAULT pg_current_xact_id(),
  kilde text,
  id bigint,
  PRIMARY KEY (transaksjon, kilde, id)
);

-- One row per transaction with notes, whose insert sets off the making at its commit.
CREATE UNLOGGED TABLE hendelse_oversikt_aapen (
  transaksjon xid8 PRIMARY KEY DEFAULT pg_current_xact_id()
);

-- What a committed transaction could not make: events, and times whose events must be read as
-- made from the committed rows until a commit makes them anew.
CREATE TABLE hendelse_oversikt_uferdig (
  kilde text NOT NULL,
  id bigint NOT NULL
);

-- The times' locks: a row per bucket of ids, whose row locks cost no room in the server's lock
-- table however many a transaction takes. Two times of one bucket share a lock: at worst a
-- transaction then leaves an event unfinished that it could have made.
CREATE TABLE hendelse_oversikt_laas (
  nokkel bigint PRIMARY KEY
);

-- The lock of a time. Without a search path of its own, so that it is inlined where it is
-- called; it names no table.
CREATE FUNCTION hendelse_oversikt_laas_nokkel(i_tidid bigint) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$
  SELECT i_tidid OPERATOR(pg_catalog.&) 65535
$$;

INSERT INTO hendelse_oversikt_laas SELECT generate_series(0, 65535);

-- The roles of the persons who delivered an accession.
CREATE FUNCTION innlevert_av_roller() RETURNS bigint[]
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT ARRAY[110, 111, 120, 121, 122, 123]::bigint[]
$$;

-- The role of an event's own time ("tidspunkt"), by its id as the routines that date an event
-- write it, so that the role's name is only its caption.
CREATE FUNCTION tidspunkt_rolle() RETURNS bigint
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT 113::bigint
$$;

-- The rows of the events given as they are made from what the statement sees. A reader makes
-- those of the unfinished events, which are few: planned as a thousand, they made a search of
-- the accessions of one deliverer read every event's row instead of the accessions' own.
CREATE FUNCTION hendelse_oversikt_lag(i_hid bigint[])
RETURNS TABLE (hid bigint, hendelsestypeider bigint[], fra timestamp(0), til timestamp(0), levert_av_ider bigint[])
LANGUAGE sql STABLE ROWS 10 SET search_path = pg_catalog, pg_temp AS $$
  SELECT h.hid, t.hendelsestypeider, d.fra, d.til, l.levert_av_ider
    FROM nax_etno_gjenstand_o.hendelser h
    LEFT JOIN (SELECT ht.hid, array_agg(ht.hendelsestypeid ORDER BY ht.hendelsestypeid) AS hendelsestypeider
                 FROM nax_etno_gjenstand_o.hendelse_hendelsestyper ht
                WHERE ht.hid = ANY (i_hid) GROUP BY ht.hid) t ON t.hid = h.hid
    LEFT JOIN (SELECT r.hid, min(tt.date_start) AS fra, max(tt.date_slutt) AS til
                 FROM nax_etno_gjenstand_o.hendelse_tid_rolle r
                 JOIN nax_etno_gjenstand_o.tid tt ON tt.tidid = r.tidid
                WHERE r.hid = ANY (i_hid) AND r.rolleid = nax_etno_gjenstand_o.tidspunkt_rolle() GROUP BY r.hid) d
           ON d.hid = h.hid
    LEFT JOIN (SELECT r.hid, array_agg(r.aktorid ORDER BY r.hidaktorrolleid) AS levert_av_ider
                 FROM nax_etno_gjenstand_o.hendelse_aktor_rolle r
                WHERE r.hid = ANY (i_hid) AND r.rolleid = ANY (nax_etno_gjenstand_o.innlevert_av_roller())
                GROUP BY r.hid) l ON l.hid = h.hid
   WHERE h.hid = ANY (i_hid)
$$;

-- The events dated by the times given, as the statement sees their links.
CREATE FUNCTION hendelse_oversikt_hendelser(i_tidid bigint[]) RETURNS SETOF bigint
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT DISTINCT r.hid FROM nax_etno_gjenstand_o.hendelse_tid_rolle r
   WHERE r.tidid = ANY (i_tidid) AND r.rolleid = nax_etno_gjenstand_o.tidspunkt_rolle()
$$;

-- The unfinished events.
CREATE FUNCTION hendelse_oversikt_uferdige() RETURNS SETOF bigint
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT id FROM nax_etno_gjenstand_o.hendelse_oversikt_uferdig WHERE kilde = 'hendelse'
  UNION
  SELECT nax_etno_gjenstand_o.hendelse_oversikt_hendelser(
           ARRAY(SELECT id FROM nax_etno_gjenstand_o.hendelse_oversikt_uferdig WHERE kilde = 'tid'))
$$;

-- The captions of the kinds given, in the order of their ids, and the names of the persons
-- given, in their order (the other actors have none), as the statement sees them. An event has
-- one kind and at most one deliverer as a rule, which the overview's readers look up without
-- these (below): they are called for the few events of several, and their cost is set so, or
-- a search of every event would be planned as if each made an aggregate.
CREATE FUNCTION hendelsestyper_tekst(i_hendelsestypeid bigint[]) RETURNS text
LANGUAGE sql STABLE STRICT COST 10 SET search_path = pg_catalog, pg_temp AS $$
  SELECT string_agg(nax_etno_gjenstand_o.hendelsestype_tekst(t.hendelsestype), ', ' ORDER BY t.hendelsestypeid)
    FROM nax_etno_gjenstand_o.hendelsestyper t WHERE t.hendelsestypeid = ANY (i_hendelsestypeid)
$$;

CREATE FUNCTION personer_navn(i_aktorid bigint[]) RETURNS text
LANGUAGE sql STABLE STRICT COST 10 SET search_path = pg_catalog, pg_temp AS $$
  SELECT string_agg(p.navn, ', ' ORDER BY a.n)
    FROM unnest(i_aktorid) WITH ORDINALITY a (aktorid, n) JOIN nax_felles.person p ON p.aktorid = a.aktorid
$$;

-- The overview as a reader must take it: the kept row, or for an unfinished event, the row
-- made from what the reader sees; with the captions of its kinds and the names of its
-- deliverers as the reader sees them. A single kind's caption is looked up in the kinds'
-- captions made once per statement, and a single deliverer's name is joined, so that a
-- search of every event makes no aggregate per event. The row of an event deleted may stay a
-- while: read it joined to the events.
CREATE VIEW hendelse_oversikt_gjeldende AS
  SELECT r.hid,
         CASE WHEN cardinality(r.hendelsestypeider) = 1
              THEN ((SELECT array_agg(hendelsestype_tekst(t.hendelsestype) ORDER BY t.hendelsestypeid) FROM hendelsestyper t))
                     [array_position((SELECT array_agg(t.hendelsestypeid ORDER BY t.hendelsestypeid) FROM hendelsestyper t),
                                     r.hendelsestypeider[1])]
              ELSE hendelsestyper_tekst(r.hendelsestypeider) END AS hendelsestype,
         r.fra, r.til,
         CASE WHEN cardinality(r.levert_av_ider) = 1 THEN p.navn ELSE personer_navn(r.levert_av_ider) END AS levert_av
    FROM (SELECT o.hid,
                 CASE WHEN l.hid IS NULL THEN o.hendelsestypeider ELSE l.hendelsestypeider END AS hendelsestypeider,
                 CASE WHEN l.hid IS NULL THEN o.fra ELSE l.fra END AS fra,
                 CASE WHEN l.hid IS NULL THEN o.til ELSE l.til END AS til,
                 CASE WHEN l.hid IS NULL THEN o.levert_av_ider ELSE l.levert_av_ider END AS levert_av_ider
            FROM hendelse_oversikt o
            LEFT JOIN hendelse_oversikt_lag(ARRAY(SELECT hendelse_oversikt_uferdige())) l ON l.hid = o.hid) r
    LEFT JOIN nax_felles.person p ON p.aktorid = r.levert_av_ider[1];

-- Every event's row anew, for a load that wrote its rows with the triggers off.
CREATE PROCEDURE lag_hendelse_oversikt()
LANGUAGE sql SET search_path = pg_catalog, pg_temp AS $$
  INSERT INTO nax_etno_gjenstand_o.hendelse_oversikt AS o (hid, hendelsestypeider, fra, til, levert_av_ider)
  SELECT * FROM nax_etno_gjenstand_o.hendelse_oversikt_lag(ARRAY(SELECT hid FROM nax_etno_gjenstand_o.hendelser))
  ON CONFLICT (hid) DO UPDATE
    SET (hendelsestypeider, fra, til, levert_av_ider)
        = (excluded.hendelsestypeider, excluded.fra, excluded.til, excluded.levert_av_ider);
  DELETE FROM nax_etno_gjenstand_o.hendelse_oversikt o
   WHERE NOT EXISTS (SELECT 1 FROM nax_etno_gjenstand_o.hendelser h WHERE h.hid = o.hid);
  DELETE FROM nax_etno_gjenstand_o.hendelse_oversikt_uferdig;
$$;

-- A new event's row, empty until its parts are written.
CREATE FUNCTION hendelse_oversikt_ny() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  INSERT INTO nax_etno_gjenstand_o.hendelse_oversikt (hid) SELECT hid FROM ny ON CONFLICT DO NOTHING;
  RETURN NULL;
END
$$;

CREATE TRIGGER oversikt_ny AFTER INSERT ON hendelser REFERENCING NEW TABLE AS ny FOR EACH STATEMENT
  EXECUTE FUNCTION hendelse_oversikt_ny();

-- Makes anew what the transaction noted and what it can of the unfinished (see the head of
-- this file). Each lock is taken in a statement before the one that reads what it guards, so
-- that the read sees every commit of the lock's last holder.
CREATE FUNCTION hendelse_oversikt_ved_commit() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_kilde text[];
  v_id bigint[];
  v_laast bigint[];
  v_hendelser bigint[];
  v_egne bigint[];
  v_del_hid bigint[];
  v_del_nokkel bigint[];
  v_delt bigint[];
  v_uferdige bigint[];
BEGIN
  DELETE FROM nax_etno_gjenstand_o.hendelse_oversikt_aapen WHERE transaksjon = pg_current_xact_id();
  WITH n AS (DELETE FROM nax_etno_gjenstand_o.hendelse_oversikt_notat WHERE transaksjon = pg_current_xact_id()
             RETURNING kilde, id)
  SELECT array_agg(kilde), array_agg(id) INTO v_kilde, v_id FROM n;
  IF v_kilde IS NULL THEN
    RETURN NULL;
  END IF;
  -- A snapshot older than the others' commits would make their writes undone again.
  IF current_setting('transaction_isolation') NOT IN ('read committed', 'read uncommitted') THEN
    INSERT INTO nax_etno_gjenstand_o.hendelse_oversikt_uferdig (kilde, id) SELECT * FROM unnest(v_kilde, v_id);
    RETURN NULL;
  END IF;

  -- The unfinished that no other transaction is making now are this one's to make; what it
  -- cannot make is marked again below.
  WITH u AS (DELETE FROM nax_etno_gjenstand_o.hendelse_oversikt_uferdig u
              USING (SELECT ctid FROM nax_etno_gjenstand_o.hendelse_oversikt_uferdig LIMIT 1000 FOR UPDATE SKIP LOCKED) x
              WHERE u.ctid = x.ctid
             RETURNING u.kilde, u.id)
  SELECT v_kilde || array_agg(kilde), v_id || array_agg(id) INTO v_kilde, v_id FROM u;

  -- The changed times' locks, alone. Those held elsewhere leave their events unfinished; the
  -- events of the others are made, as they are linked now.
  SELECT array_agg(nokkel) INTO v_laast
    FROM (SELECT nokkel FROM nax_etno_gjenstand_o.hendelse_oversikt_laas
           WHERE nokkel IN (SELECT nax_etno_gjenstand_o.hendelse_oversikt_laas_nokkel(s.id)
                              FROM unnest(v_kilde, v_id) s (kilde, id) WHERE s.kilde = 'tid')
           ORDER BY nokkel FOR UPDATE SKIP LOCKED) l;
  INSERT INTO nax_etno_gjenstand_o.hendelse_oversikt_uferdig (kilde, id)
  SELECT DISTINCT s.kilde, s.id FROM unnest(v_kilde, v_id) s (kilde, id)
   WHERE s.kilde = 'tid' AND nax_etno_gjenstand_o.hendelse_oversikt_laas_nokkel(s.id) NOT IN (SELECT unnest(v_laast));
  v_hendelser := ARRAY(
    SELECT s.id FROM unnest(v_kilde, v_id) s (kilde, id) WHERE s.kilde = 'hendelse'
    UNION
    SELECT nax_etno_gjenstand_o.hendelse_oversikt_hendelser(ARRAY(
             SELECT s.id FROM unnest(v_kilde, v_id) s (kilde, id)
              WHERE s.kilde = 'tid' AND nax_etno_gjenstand_o.hendelse_oversikt_laas_nokkel(s.id) IN (SELECT unnest(v_laast)))));

  -- The events' rows; then, shared, the locks of the times of the events whose rows it holds.
  SELECT array_agg(hid) INTO v_egne
    FROM (SELECT hid FROM nax_etno_gjenstand_o.hendelse_oversikt WHERE hid = ANY (v_hendelser)
           ORDER BY hid FOR UPDATE SKIP LOCKED) o;
  SELECT array_agg(r.hid), array_agg(nax_etno_gjenstand_o.hendelse_oversikt_laas_nokkel(r.tidid))
    INTO v_del_hid, v_del_nokkel
    FROM nax_etno_gjenstand_o.hendelse_tid_rolle r
   WHERE r.hid = ANY (v_egne) AND r.rolleid = nax_etno_gjenstand_o.tidspunkt_rolle();
  SELECT array_agg(nokkel) INTO v_delt
    FROM (SELECT nokkel FROM nax_etno_gjenstand_o.hendelse_oversikt_laas WHERE nokkel IN (SELECT unnest(v_del_nokkel))
           ORDER BY nokkel FOR SHARE SKIP LOCKED) l;

  -- Unfinished: the events whose rows or times another transaction holds.
  v_uferdige := ARRAY(
    SELECT o.hid FROM nax_etno_gjenstand_o.hendelse_oversikt o
     WHERE o.hid = ANY (v_hendelser) AND o.hid NOT IN (SELECT unnest(v_egne))
    UNION
    SELECT d.hid FROM unnest(v_del_hid, v_del_nokkel) d (hid, nokkel) WHERE d.nokkel NOT IN (SELECT unnest(v_delt)));
  INSERT INTO nax_etno_gjenstand_o.hendelse_oversikt_uferdig (kilde, id) SELECT 'hendelse', unnest(v_uferdige);

  -- The rest made anew, and the rows of the events that are gone removed.
  UPDATE nax_etno_gjenstand_o.hendelse_oversikt o
     SET (hendelsestypeider, fra, til, levert_av_ider) = (l.hendelsestypeider, l.fra, l.til, l.levert_av_ider)
    FROM nax_etno_gjenstand_o.hendelse_oversikt_lag(ARRAY(SELECT unnest(v_egne) EXCEPT SELECT unnest(v_uferdige))) l
   WHERE o.hid = l.hid;
  DELETE FROM nax_etno_gjenstand_o.hendelse_oversikt o
   WHERE o.hid = ANY (v_egne) AND NOT EXISTS (SELECT 1 FROM nax_etno_gjenstand_o.hendelser h WHERE h.hid = o.hid);
  RETURN NULL;
END
$$;

CREATE CONSTRAINT TRIGGER ved_commit AFTER INSERT ON hendelse_oversikt_aapen DEFERRABLE INITIALLY DEFERRED
  FOR EACH ROW EXECUTE FUNCTION hendelse_oversikt_ved_commit();

-- What each table's rows note: the events whose own rows changed (and those deleted, whose
-- rows go), and the times whose dates changed (a new time has no links yet, and its links
-- keep it from being deleted). A statement trigger per table and operation notes, as kind
-- "kilde", the first column of the rows that differ between the old and the new rows, both as
-- "rad" selects them from the rows that "filter" keeps; each is a function of its own, so that
-- its statements are planned once per session and not at every statement.
DO $$
DECLARE
  k record;
  v_funksjon text;
BEGIN
  FOR k IN SELECT v.*, o.op FROM (VALUES
             ('hendelser', 'hendelse', 'hid', 'true', 'DELETE'),
             ('hendelse_hendelsestyper', 'hendelse', 'hid, hendelsestypeid', 'true', 'INSERT UPDATE DELETE'),
             ('hendelse_tid_rolle', 'hendelse', 'hid, tidid, rolleid', 'rolleid = nax_etno_gjenstand_o.tidspunkt_rolle()',
              'INSERT UPDATE DELETE'),
             ('hendelse_aktor_rolle', 'hendelse', 'hid, aktorid, rolleid',
              'rolleid = ANY (nax_etno_gjenstand_o.innlevert_av_roller())', 'INSERT UPDATE DELETE'),
             ('tid', 'tid', 'tidid, date_start, date_slutt', 'true', 'UPDATE')) v (tabell, kilde, rad, filter, operasjoner),
           unnest(string_to_array(v.operasjoner, ' ')) o (op) LOOP
    v_funksjon := format('hendelse_oversikt_%s_%s', lower(k.op), k.tabell);
    -- An insert has no old rows and a delete no new ones.
    EXECUTE format($f$
      CREATE FUNCTION nax_etno_gjenstand_o.%I() RETURNS trigger
      LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $b$
      BEGIN
        INSERT INTO nax_etno_gjenstand_o.hendelse_oversikt_notat (kilde, id)
        SELECT DISTINCT %L, x.id FROM (%s) x (id) ON CONFLICT DO NOTHING;
        IF FOUND THEN
          INSERT INTO nax_etno_gjenstand_o.hendelse_oversikt_aapen DEFAULT VALUES ON CONFLICT DO NOTHING;
        END IF;
        RETURN NULL;
      END
      $b$ $f$,
      v_funksjon, k.kilde,
      CASE k.op WHEN 'INSERT' THEN format('SELECT %s FROM ny WHERE %s', k.rad, k.filter)
                WHEN 'DELETE' THEN format('SELECT %s FROM gammel WHERE %s', k.rad, k.filter)
                ELSE format('(SELECT %1$s FROM ny WHERE %2$s EXCEPT SELECT %1$s FROM gammel WHERE %2$s) UNION ALL '
                            '(SELECT %1$s FROM gammel WHERE %2$s EXCEPT SELECT %1$s FROM ny WHERE %2$s)', k.rad, k.filter) END);
    EXECUTE format('CREATE TRIGGER oversikt_%s AFTER %s ON %s REFERENCING %s FOR EACH STATEMENT '
                   'EXECUTE FUNCTION nax_etno_gjenstand_o.%I()',
                   lower(k.op), k.op, k.tabell,
                   CASE k.op WHEN 'INSERT' THEN 'NEW TABLE AS ny' WHEN 'DELETE' THEN 'OLD TABLE AS gammel'
                             ELSE 'NEW TABLE AS ny OLD TABLE AS gammel' END,
                   v_funksjon);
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
