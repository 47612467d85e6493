-- Demo collection: n objects, each with its property groups as events, their accessions,
-- moves into the storage and a share of loans, exhibitions and other management events.
--
-- Event ids (HID): 1 the storage revision that contains this year's revisions,
-- 10+ accessions, 5000+ management events, 10000+ moves into storage, and from 100000 on
-- one block of n per kind of per-object event: the object i has HID block + i.
CREATE PROCEDURE nax_demo.lag_gjenstander(s bigint, n integer)
LANGUAGE plpgsql
SET search_path = nax_etno_gjenstand_o, nax_felles, pg_catalog AS $$
DECLARE
  n_hylle integer := (SELECT count(*) FROM sted WHERE stedstype = 'HYLLE');
  n_utlaan integer := greatest(3, least(40, n / 2000));
  n_utstilling integer := greatest(2, n / 5000);
  -- The per-object blocks.
  b_mnr bigint := 100000;
  b_tilvekst bigint := 100000 + 1 * n;
  b_klass bigint := 100000 + 2 * n;
  b_maal bigint := 100000 + 3 * n;
  b_beskr bigint := 100000 + 4 * n;
  b_annen bigint := 100000 + 5 * n;
  b_kons bigint := 100000 + 6 * n;
  b_prod bigint := 100000 + 7 * n;
  b_fbruk bigint := 100000 + 8 * n;
  b_tbruk bigint := 100000 + 9 * n;
  b_emisk bigint := 100000 + 10 * n;
  b_epoke bigint := 100000 + 11 * n;
  b_obs bigint := 100000 + 12 * n;
  b_ukjent bigint := 100000 + 13 * n;
  b_vurd bigint := 100000 + 14 * n;
BEGIN
  -- The objects and every choice made for them.
  CREATE TEMP TABLE demo_obj ON COMMIT DROP AS
  WITH g AS (
    SELECT i, sum(CASE WHEN i = 1 OR nax_demo.r(s, i, 1) < 0.62 THEN 1 ELSE 0 END) OVER (ORDER BY i) AS grp
      FROM generate_series(1, n) i),
  g2 AS (
    SELECT i, grp, count(*) OVER (PARTITION BY grp) AS grpsize, row_number() OVER (PARTITION BY grp ORDER BY i) AS pos
      FROM g)
  SELECT i::bigint AS i, grp,
         1000 + grp * 3 + nax_demo.velg(s, grp, 2, 3) AS mnr,
         CASE WHEN grpsize > 1 THEN pos END AS unr,
         nax_demo.velg(s, grp, 3, 49) AS termid,
         nax_demo.velg(s, i, 4, 34) AS ocmid,
         1880 + (143 * (i - 1) / n)::integer AS aar,
         nax_demo.velg(s, grp, 5, 40) AS opphav,
         10 + (grp - 1) / 10 + 1 AS innkomst,
         1 + ((i - 1) * n_hylle / n)::integer AS hylle,
         nax_demo.r(s, i, 6) < 0.3 AS i_boks,
         nax_demo.r(s, i, 7) < 0.06 AS mottak,
         nax_demo.r(s, i, 20) < 0.25 AS revidert,
         nax_demo.r(s, i, 21) < 0.3 AS revisjon_aapen,
         nax_demo.r(s, i, 8) < 0.65 AS har_maal,
         nax_demo.r(s, i, 9) < 0.7 AS har_beskr,
         nax_demo.r(s, i, 10) < 0.8 AS har_annen,
         nax_demo.r(s, i, 11) < 0.08 AS har_kons,
         nax_demo.r(s, i, 12) < 0.45 AS har_prod,
         nax_demo.r(s, i, 13) < 0.3 AS har_fbruk,
         nax_demo.r(s, i, 14) < 0.15 AS har_tbruk,
         nax_demo.r(s, i, 15) < 0.1 AS har_emisk,
         nax_demo.r(s, i, 16) < 0.04 AS har_epoke,
         nax_demo.r(s, i, 17) < 0.01 AS har_obs,
         nax_demo.r(s, i, 18) < 0.02 AS har_ukjent,
         nax_demo.r(s, i, 19) < 0.4 AS har_strekkode,
         CASE WHEN nax_demo.r(s, i, 22) < 0.7 THEN (nax_demo.velg(s, i, 23, 4) - 1)::text END AS tilstandskode
    FROM g2;
  ALTER TABLE demo_obj ADD PRIMARY KEY (i);

  -- Accessions: the objects of ten museum numbers in a row came in together.
  CREATE TEMP TABLE demo_innk ON COMMIT DROP AS
  SELECT innkomst AS hid, min(aar) AS aar, min(opphav) AS opphav,
         CASE WHEN min(aar) < 1950 THEN CASE WHEN nax_demo.r(s, innkomst, 30) < 0.85 THEN 1 ELSE 4 END
              WHEN nax_demo.r(s, innkomst, 30) < 0.6 THEN 1
              WHEN nax_demo.r(s, innkomst, 30) < 0.78 THEN 4
              WHEN nax_demo.r(s, innkomst, 30) < 0.92 THEN 2
              ELSE 3 END AS typeid
    FROM demo_obj GROUP BY innkomst;
  ALTER TABLE demo_innk ADD PRIMARY KEY (hid);
  ALTER TABLE demo_obj ADD COLUMN innkomsttype integer;
  UPDATE demo_obj o SET innkomsttype = a.typeid FROM demo_innk a WHERE a.hid = o.innkomst;

  -- Events, their object links, actors, places and times, gathered before they are written.
  CREATE TEMP TABLE demo_ev (hid bigint PRIMARY KEY, typeid integer, start timestamp(0), avsluttet text,
                             del_av bigint, saksnr text, note text) ON COMMIT DROP;
  CREATE TEMP TABLE demo_lenke (gjenstandid bigint, hid bigint, rolleid integer, tabell text) ON COMMIT DROP;
  CREATE TEMP TABLE demo_akt (hid bigint, aktorid bigint, rolleid integer) ON COMMIT DROP;
  CREATE TEMP TABLE demo_sted (hid bigint, stedid bigint, rolleid integer) ON COMMIT DROP;
  CREATE TEMP TABLE demo_tid (hid bigint, dato timestamp(0), tekst text) ON COMMIT DROP;

  INSERT INTO demo_ev VALUES
    (1, 27, timestamp '2024-01-08', '0', NULL, '2024/00017', 'Magasinrevisjonen 2024-2026 av de etnografiske samlingene.');

  -- Accessions.
  INSERT INTO demo_ev
  SELECT hid, typeid,
         make_timestamp(aar, nax_demo.velg(s, hid, 31, 12), nax_demo.velg(s, hid, 32, 28), 0, 0, 0),
         CASE WHEN aar >= 2024 AND nax_demo.r(s, hid, 33) < 0.5 THEN '0' ELSE '1' END, NULL,
         aar || '/' || lpad(hid::text, 5, '0'),
         CASE WHEN nax_demo.r(s, hid, 34) < 0.4 THEN
           (ARRAY['Gave fra familien etter reise i området.', 'Innkjøpt på auksjon, med følgebrev.',
                  'Samlet inn under feltarbeid.', 'Overført fra annen samling.',
                  'Levert i tre kasser, noe fuktskadet emballasje.'])[nax_demo.velg(s, hid, 35, 5)] END
    FROM demo_innk;
  INSERT INTO demo_akt
  SELECT hid, 15 + nax_demo.velg(s, hid, 36, 185),
         (ARRAY[120, 111, 121, 123, 122, 110])[nax_demo.velg(s, hid, 37, 6)] FROM demo_innk;
  INSERT INTO demo_akt SELECT hid, 3 + nax_demo.velg(s, hid, 38, 12), 127 FROM demo_innk;
  INSERT INTO demo_akt SELECT hid, 200 + nax_demo.velg(s, hid, 39, 40), 184 FROM demo_innk WHERE typeid IN (2, 3);
  INSERT INTO demo_tid SELECT hid, start, NULL FROM demo_ev WHERE typeid IN (1, 2, 3, 4);
  INSERT INTO demo_sted SELECT hid, 101, 1 FROM demo_innk WHERE aar >= 2020;
  INSERT INTO demo_lenke
  SELECT i, innkomst, 58, 'gjenstandens_innkomst' FROM demo_obj;
  INSERT INTO demo_lenke
  SELECT i, innkomst, 46, 'gjenstandens_deponering' FROM demo_obj WHERE innkomsttype = 2;
  INSERT INTO demo_lenke
  SELECT i, innkomst, 185, NULL FROM demo_obj WHERE innkomsttype = 3;

  -- The museum number of every object, and the accession number of the recent ones.
  INSERT INTO demo_ev
  SELECT b_mnr + o.i, 7, e.start + interval '30 days', '1', o.innkomst, NULL, NULL
    FROM demo_obj o JOIN demo_ev e ON e.hid = o.innkomst;
  INSERT INTO demo_lenke SELECT i, b_mnr + i, 92, 'gjenstandens_identify' FROM demo_obj;
  INSERT INTO demo_ev
  SELECT b_tilvekst + o.i, 7, e.start + interval '2 days', '1', o.innkomst, NULL, NULL
    FROM demo_obj o JOIN demo_ev e ON e.hid = o.innkomst WHERE o.aar >= 2000;
  INSERT INTO demo_lenke SELECT i, b_tilvekst + i, 178, 'gjenstandens_identify' FROM demo_obj WHERE aar >= 2000;
  INSERT INTO demo_akt SELECT b_tilvekst + i, 3 + nax_demo.velg(s, i, 40, 12), 177 FROM demo_obj WHERE aar >= 2000;
  INSERT INTO demo_tid SELECT hid, start, NULL FROM demo_ev WHERE hid BETWEEN b_tilvekst + 1 AND b_tilvekst + n;

  -- Classification: the revised objects in this year's storage revision, the others from
  -- their cataloguing.
  INSERT INTO demo_ev
  SELECT b_klass + o.i, 8,
         CASE WHEN o.revidert THEN timestamp '2024-01-15' + (nax_demo.r(s, o.i, 41) * 700)::integer * interval '1 day'
              ELSE e.start + interval '1 year' END,
         CASE WHEN o.revidert AND o.revisjon_aapen THEN '0' ELSE '1' END,
         CASE WHEN o.revidert THEN 1 END, NULL,
         CASE WHEN nax_demo.r(s, o.i, 42) < 0.05 THEN
           (ARRAY['<sjekk>Museumsnummeret er skrevet utydelig på gjenstanden</sjekk>',
                  '<foto>Mangler foto av baksiden</foto>', '<kons>Løs del i posen</kons>',
                  '<plass>Stod på feil hylle</plass>'])[nax_demo.velg(s, o.i, 43, 4)] END
    FROM demo_obj o JOIN demo_ev e ON e.hid = o.innkomst;
  INSERT INTO demo_lenke SELECT i, b_klass + i, 8, 'gjenstandens_klassifikasjon' FROM demo_obj;
  INSERT INTO demo_akt SELECT b_klass + i, 3 + nax_demo.velg(s, i, 44, 12), 7 FROM demo_obj WHERE revidert;

  -- Measurements, description, condition (with materials), conservation.
  INSERT INTO demo_ev SELECT b_maal + i, 9, e.start + interval '1 year', '1', NULL, NULL, NULL
    FROM demo_obj o JOIN demo_ev e ON e.hid = o.innkomst WHERE har_maal;
  INSERT INTO demo_lenke SELECT i, b_maal + i, 169, 'gjenstandens_maal' FROM demo_obj WHERE har_maal;
  INSERT INTO demo_ev SELECT b_beskr + i, 10, e.start + interval '1 year', '1', NULL, NULL, NULL
    FROM demo_obj o JOIN demo_ev e ON e.hid = o.innkomst WHERE har_beskr;
  INSERT INTO demo_lenke SELECT i, b_beskr + i, 33, NULL FROM demo_obj WHERE har_beskr;
  INSERT INTO demo_ev SELECT b_annen + i, 11, e.start + interval '1 year',
         CASE WHEN revidert AND revisjon_aapen THEN '0' ELSE '1' END, NULL, NULL, NULL
    FROM demo_obj o JOIN demo_ev e ON e.hid = o.innkomst WHERE har_annen;
  INSERT INTO demo_lenke SELECT i, b_annen + i, 170, 'gjenstandens_annen_beskr' FROM demo_obj WHERE har_annen;
  INSERT INTO demo_akt SELECT b_annen + i, 3 + nax_demo.velg(s, i, 45, 12), 180 FROM demo_obj WHERE har_annen;
  INSERT INTO demo_tid SELECT hid, start, NULL FROM demo_ev WHERE hid BETWEEN b_annen + 1 AND b_annen + n;
  INSERT INTO demo_ev SELECT b_kons + i, 12, timestamp '1990-03-01' + (nax_demo.r(s, i, 46) * 12000)::integer * interval '1 day',
         '1', NULL, 'K-' || i, NULL
    FROM demo_obj WHERE har_kons;
  INSERT INTO demo_lenke SELECT i, b_kons + i, 171, 'gjenstandens_konservering' FROM demo_obj WHERE har_kons;
  INSERT INTO demo_akt SELECT b_kons + i, 9 + nax_demo.velg(s, i, 47, 3), 173 FROM demo_obj WHERE har_kons;
  INSERT INTO demo_tid SELECT hid, start, NULL FROM demo_ev WHERE hid BETWEEN b_kons + 1 AND b_kons + n;

  -- Production and use: where, by whom; the storage revision marks some of them.
  INSERT INTO demo_ev SELECT b_prod + i, 13, NULL, '1', NULL, NULL,
         CASE WHEN nax_demo.r(s, i, 48) < 0.3 THEN
           (ARRAY['Skåret med kniv og pusset med sand.', 'Flettet av kvinner i landsbyen.',
                  'Smidd av lokal smed.', 'Laget for salg til reisende.', 'Brent i åpen grop.'])[nax_demo.velg(s, i, 49, 5)] END
    FROM demo_obj WHERE har_prod;
  INSERT INTO demo_lenke SELECT i, b_prod + i, 33, NULL FROM demo_obj WHERE har_prod;
  INSERT INTO demo_sted SELECT b_prod + i, opphav, 9 FROM demo_obj WHERE har_prod;
  INSERT INTO demo_akt SELECT b_prod + i, 240 + opphav, 11 FROM demo_obj WHERE har_prod;
  INSERT INTO demo_akt SELECT b_prod + i, 280 + nax_demo.velg(s, i, 50, 12), 35 FROM demo_obj
   WHERE har_prod AND nax_demo.r(s, i, 51) < 0.1;
  INSERT INTO demo_ev SELECT b_fbruk + i, 15, NULL, '1', NULL, NULL, NULL FROM demo_obj WHERE har_fbruk;
  INSERT INTO demo_lenke SELECT i, b_fbruk + i, 33, 'gjenstandens_faktisk_bruk' FROM demo_obj WHERE har_fbruk;
  INSERT INTO demo_sted SELECT b_fbruk + i, opphav, 10 FROM demo_obj WHERE har_fbruk;
  INSERT INTO demo_akt SELECT b_fbruk + i, 240 + opphav, 12 FROM demo_obj WHERE har_fbruk;
  INSERT INTO demo_ev SELECT b_tbruk + i, 14, NULL, '1', NULL, NULL,
         (ARRAY['Brukes ved høytider.', 'Brukes i daglig matlaging.', 'Brukes av barn i lek.',
                'Gis som brudegave.', 'Brukes under jakt.'])[nax_demo.velg(s, i, 52, 5)]
    FROM demo_obj WHERE har_tbruk;
  INSERT INTO demo_lenke SELECT i, b_tbruk + i, 33, 'gjenstandens_typisk_bruk' FROM demo_obj WHERE har_tbruk;
  INSERT INTO demo_sted SELECT b_prod + i, opphav, 4 FROM demo_obj WHERE har_prod AND revidert AND nax_demo.r(s, i, 53) < 0.2;
  INSERT INTO demo_sted SELECT b_prod + i, opphav, 3 FROM demo_obj
   WHERE har_prod AND revidert AND nax_demo.r(s, i, 53) BETWEEN 0.2 AND 0.23;
  INSERT INTO demo_akt SELECT b_prod + i, 240 + opphav, 6 FROM demo_obj WHERE har_prod AND revidert AND nax_demo.r(s, i, 54) < 0.15;
  INSERT INTO demo_akt SELECT b_prod + i, 240 + opphav, 5 FROM demo_obj
   WHERE har_prod AND revidert AND nax_demo.r(s, i, 54) BETWEEN 0.15 AND 0.17;

  -- Free-text groups, observations of absence, references of unknown origin, assessments.
  INSERT INTO demo_ev SELECT b_emisk + i, 28, NULL, '1', NULL, NULL, NULL FROM demo_obj WHERE har_emisk;
  INSERT INTO demo_lenke SELECT i, b_emisk + i, 33, NULL FROM demo_obj WHERE har_emisk;
  INSERT INTO demo_ev SELECT b_epoke + i, 29, NULL, '1', NULL, NULL, NULL FROM demo_obj WHERE har_epoke;
  INSERT INTO demo_lenke SELECT i, b_epoke + i, 33, NULL FROM demo_obj WHERE har_epoke;
  INSERT INTO demo_ev SELECT b_obs + i, 26, timestamp '2024-06-03' + (nax_demo.r(s, i, 55) * 500)::integer * interval '1 day',
         '0', NULL, NULL, NULL FROM demo_obj WHERE har_obs;
  INSERT INTO demo_lenke SELECT i, b_obs + i, 193, 'gjenstandens_observasjon' FROM demo_obj WHERE har_obs;
  INSERT INTO demo_akt SELECT b_obs + i, 3 + nax_demo.velg(s, i, 56, 12), 191 FROM demo_obj WHERE har_obs;
  INSERT INTO demo_tid SELECT hid, start, NULL FROM demo_ev WHERE hid BETWEEN b_obs + 1 AND b_obs + n;
  INSERT INTO demo_ev SELECT b_ukjent + i, 30, NULL, '1', NULL, NULL, NULL FROM demo_obj WHERE har_ukjent;
  INSERT INTO demo_lenke SELECT i, b_ukjent + i, 33, 'gjenstandens_ukjenttilkn' FROM demo_obj WHERE har_ukjent;
  INSERT INTO demo_ev SELECT b_vurd + o.i, 25, e.start + interval '3 months', '1', NULL, NULL, NULL
    FROM demo_obj o JOIN demo_ev e ON e.hid = o.innkomst WHERE o.innkomsttype = 4 AND o.aar >= 2000;
  INSERT INTO demo_lenke SELECT i, b_vurd + i, 181, NULL FROM demo_obj WHERE innkomsttype = 4 AND aar >= 2000;
  INSERT INTO demo_akt SELECT b_vurd + i, 3 + nax_demo.velg(s, i, 57, 12), 182 FROM demo_obj
   WHERE innkomsttype = 4 AND aar >= 2000;

  -- Moves: each shelf and box received its objects in one move from the reception desk.
  ALTER TABLE demo_obj ADD COLUMN plass bigint;
  UPDATE demo_obj SET plass = CASE WHEN mottak THEN NULL
                                   WHEN i_boks AND hylle % 2 = 1 THEN 20000 + hylle ELSE 10000 + hylle END;
  CREATE TEMP TABLE demo_flytt ON COMMIT DROP AS
  SELECT plass, 10000 + row_number() OVER (ORDER BY plass) AS hid, min(aar) AS aar
    FROM demo_obj WHERE plass IS NOT NULL GROUP BY plass;
  INSERT INTO demo_ev SELECT hid, 21, make_timestamp(greatest(aar, 2005) + 1, 5, 2, 0, 0, 0)
         + (nax_demo.r(s, hid, 60) * 300)::integer * interval '1 day', '1', NULL, NULL, NULL FROM demo_flytt;
  INSERT INTO demo_sted SELECT hid, plass, 1 FROM demo_flytt;
  INSERT INTO demo_sted SELECT hid, 101, 2 FROM demo_flytt;
  INSERT INTO demo_akt SELECT hid, 3 + nax_demo.velg(s, hid, 61, 12), 14 FROM demo_flytt;
  INSERT INTO demo_tid SELECT hid, start, NULL FROM demo_ev WHERE hid IN (SELECT hid FROM demo_flytt);
  INSERT INTO demo_lenke SELECT o.i, f.hid, 13, NULL FROM demo_obj o JOIN demo_flytt f ON f.plass = o.plass;

  -- Management events shared by several objects: loans (the oldest third returned),
  -- exhibitions, reports, notes, analyses, photography, revisions.
  ALTER TABLE demo_obj ADD COLUMN utlaan integer, ADD COLUMN utstilling integer;
  UPDATE demo_obj SET utlaan = nax_demo.velg(s, i, 62, n_utlaan) WHERE nax_demo.r(s, i, 63) < 0.01 AND NOT mottak;
  UPDATE demo_obj SET utstilling = nax_demo.velg(s, i, 64, n_utstilling)
   WHERE nax_demo.r(s, i, 65) < 0.02 AND utlaan IS NULL AND NOT mottak;
  INSERT INTO sted (stedid, stedtekst, stedstype, er_toppnode, by_bygd)
  SELECT 150 + l, o.orgnavn, 'utlaansted', '0', 'Utlånt' FROM generate_series(1, n_utlaan) l
    JOIN organisasjoner o ON o.aktorid = 200 + l;
  INSERT INTO demo_ev SELECT 5000 + l, 16, make_timestamp(2012 + l % 13, 1 + l % 12, 10, 0, 0, 0),
         CASE WHEN l <= n_utlaan / 3 THEN '1' ELSE '0' END, NULL, 'U-' || (2012 + l % 13) || '/' || l, NULL
    FROM generate_series(1, n_utlaan) l;
  INSERT INTO demo_sted SELECT 5000 + l, 150 + l, 1 FROM generate_series(1, n_utlaan) l;
  INSERT INTO demo_akt SELECT 5000 + l, 200 + l, 16 FROM generate_series(1, n_utlaan) l;
  INSERT INTO demo_akt SELECT 5000 + l, 15 + l, 17 FROM generate_series(1, n_utlaan) l;
  INSERT INTO demo_lenke SELECT i, 5000 + utlaan, 15, NULL FROM demo_obj WHERE utlaan IS NOT NULL;
  INSERT INTO demo_ev SELECT 5100 + l, 22, make_timestamp(2013 + l % 13, 1 + l % 12, 20, 0, 0, 0), '1', NULL,
         'U-' || (2012 + l % 13) || '/' || l, NULL
    FROM generate_series(1, n_utlaan / 3) l;
  INSERT INTO demo_sted SELECT 5100 + l, 101, 1 FROM generate_series(1, n_utlaan / 3) l;
  INSERT INTO demo_akt SELECT 5100 + l, 15 + l, 28 FROM generate_series(1, n_utlaan / 3) l;
  INSERT INTO demo_lenke SELECT i, 5100 + utlaan, 27, NULL FROM demo_obj WHERE utlaan <= n_utlaan / 3;
  INSERT INTO demo_ev SELECT 5200 + e, 17, make_timestamp(2015 + e % 10, 3, 1, 0, 0, 0),
         CASE WHEN 2015 + e % 10 < 2025 THEN '1' ELSE '0' END, NULL, 'UTST-' || e, NULL
    FROM generate_series(1, n_utstilling) e;
  INSERT INTO demo_akt SELECT 5200 + e, 3 + nax_demo.velg(s, e, 66, 12), 19 FROM generate_series(1, n_utstilling) e;
  INSERT INTO demo_lenke SELECT i, 5200 + utstilling, 18, NULL FROM demo_obj WHERE utstilling IS NOT NULL;
  INSERT INTO demo_ev SELECT 5300 + 10 * t + k, t, make_timestamp(2018 + k, 1 + 2 * k, 15, 0, 0, 0),
         CASE WHEN k < 4 THEN '1' ELSE '0' END, NULL, 'S-' || t || '-' || k, NULL
    FROM generate_series(1, 5) k, unnest(ARRAY[18, 19, 20, 23, 24]) t;
  INSERT INTO demo_akt SELECT hid, 3 + nax_demo.velg(s, hid, 67, 12),
         CASE typeid WHEN 18 THEN 22 WHEN 19 THEN 22 WHEN 20 THEN 26 WHEN 23 THEN 30 ELSE 32 END
    FROM demo_ev WHERE hid BETWEEN 5300 AND 5600;
  INSERT INTO demo_tid SELECT hid, start, NULL FROM demo_ev WHERE hid BETWEEN 5000 AND 5600;
  INSERT INTO demo_lenke
  SELECT o.i, 5300 + 10 * t + nax_demo.velg(s, o.i, 68, 5),
         CASE t WHEN 18 THEN 21 WHEN 19 THEN 23 WHEN 20 THEN 24 WHEN 23 THEN 29 ELSE 31 END, NULL
    FROM demo_obj o, unnest(ARRAY[18, 19, 20, 23, 24]) t
   WHERE nax_demo.r(s, o.i * 100 + t, 69) < 0.004;

  -- Write the events and their links.
  INSERT INTO hendelser (hid, avsluttet, del_av, start_dato, saksnr, has_note)
  SELECT hid, avsluttet, del_av, start, saksnr, note FROM demo_ev ORDER BY hid;
  INSERT INTO hendelse_hendelsestyper (hid, hendelsestypeid) SELECT hid, typeid FROM demo_ev ORDER BY hid;

  INSERT INTO innkomster (hid, innkomsttyper, saksnr, has_note, provenience)
  SELECT e.hid, t.hendelsestype, e.saksnr, e.note,
         'Fra ' || p.lokalitet || ', ' || p.nasjon || ' (' || p.folkegruppe || ').'
    FROM demo_ev e JOIN demo_innk a ON a.hid = e.hid JOIN hendelsestyper t ON t.hendelsestypeid = e.typeid
    JOIN demo_opphav p ON p.k = a.opphav;
  INSERT INTO deponering (hid, deponeringsnr, saksnr)
  SELECT hid, 'D-' || aar || '-' || hid, aar || '/' || lpad(hid::text, 5, '0') FROM demo_innk WHERE typeid = 2;
  INSERT INTO laan (hid, laanenr, saksnr)
  SELECT hid, 'L-' || aar || '-' || hid, aar || '/' || lpad(hid::text, 5, '0') FROM demo_innk WHERE typeid = 3;
  INSERT INTO identifyassignment (hid, nummer, unr, nrtype)
  SELECT b_mnr + i, mnr::text, unr::text, 'museumsnr' FROM demo_obj;
  INSERT INTO identifyassignment (hid, nummer, unr, nrtype)
  SELECT b_tilvekst + i, 'T-' || aar || '-' || lpad(i::text, 6, '0'), NULL, 'tilvekstnr' FROM demo_obj WHERE aar >= 2000;
  INSERT INTO klassifikasjon (hid, has_note) SELECT hid, note FROM demo_ev WHERE typeid = 8;
  INSERT INTO maal (hid, lengde, bredde, "høyde", tykkelse, stl, stb, sth, stt, diameter, vekt, annetmaal)
  SELECT b_maal + i,
         round((3 + nax_demo.r(s, i, 70) * 90)::numeric, 1), round((1 + nax_demo.r(s, i, 71) * 40)::numeric, 1),
         round((1 + nax_demo.r(s, i, 72) * 60)::numeric, 1), round((0.2 + nax_demo.r(s, i, 73) * 8)::numeric, 1),
         CASE WHEN nax_demo.r(s, i, 74) < 0.2 THEN round((5 + nax_demo.r(s, i, 70) * 95)::numeric, 1) END,
         NULL, NULL, NULL,
         CASE WHEN termid IN (3, 5, 7, 26) THEN round((5 + nax_demo.r(s, i, 75) * 40)::numeric, 1) END,
         CASE WHEN nax_demo.r(s, i, 76) < 0.5 THEN round((nax_demo.r(s, i, 77) * 3000)::numeric) END,
         CASE WHEN nax_demo.r(s, i, 78) < 0.05 THEN 'Omkrets ' || round((10 + nax_demo.r(s, i, 79) * 80)::numeric) || ' cm' END
    FROM demo_obj WHERE har_maal;
  INSERT INTO gjenstandsbeskrivelser (hid, beskrivelse)
  SELECT b_beskr + o.i,
         initcap(t.gjenstandsterm) || ' fra ' || p.lokalitet || '. '
           || (ARRAY['Enkel utførelse uten dekor.', 'Rikt dekorert med geometriske mønstre.',
                     'Spor etter bruk langs kantene.', 'Malt i rødt og svart.',
                     'Innskåret ornamentikk på oversiden.', 'Påsydde perler i flere farger.',
                     'Reparert i bruk med snor.'])[nax_demo.velg(s, o.i, 80, 7)]
    FROM demo_obj o JOIN gjenstandstermer t ON t.gjenstandstermid = o.termid JOIN demo_opphav p ON p.k = o.opphav
   WHERE o.har_beskr;
  INSERT INTO annen_beskrivelse (hid, tilstandskode, tilstandskommentar, gjenstandsbeskrivelse)
  SELECT b_annen + i, tilstandskode,
         CASE WHEN tilstandskode IN ('2', '3') THEN
           (ARRAY['Må håndteres forsiktig.', 'Bør vurderes av konservator.', 'Løse biter lagt i pose.',
                  'Skaden er eldre enn innkomsten.'])[nax_demo.velg(s, i, 81, 4)] END, NULL
    FROM demo_obj WHERE har_annen;
  INSERT INTO konservering (hid, saksnr) SELECT hid, saksnr FROM demo_ev WHERE typeid = 12;
  INSERT INTO produksjoner (hid, has_note) SELECT hid, note FROM demo_ev WHERE typeid = 13;
  INSERT INTO faktisk_bruk (hid) SELECT hid FROM demo_ev WHERE typeid = 15;
  INSERT INTO typisk_bruk (hid, has_note) SELECT hid, note FROM demo_ev WHERE typeid = 14;
  INSERT INTO observasjoner (hid, tilstede) SELECT hid, 'N' FROM demo_ev WHERE typeid = 26;
  INSERT INTO ukjent_tilknytning (hid) SELECT hid FROM demo_ev WHERE typeid = 30;
  INSERT INTO ukjent_tilknytning_senr SELECT hid, 'SE ' || (hid % 9000 + 100) FROM demo_ev WHERE typeid = 30;
  INSERT INTO ukjent_tilknytning_jnoref SELECT hid, 'J.nr. ' || (1900 + hid % 100) || '/' || (hid % 700) FROM demo_ev WHERE typeid = 30;
  INSERT INTO ukjent_tilknytning_tilhorer SELECT hid, 'Tilhører trolig samlingen etter ekspedisjonen ' || (1900 + hid % 60)
    FROM demo_ev WHERE typeid = 30;
  INSERT INTO totalvurdering (hid, vurdering)
  SELECT b_vurd + i, CASE WHEN nax_demo.r(s, i, 82) < 0.85 THEN 'tilvekst' WHEN nax_demo.r(s, i, 82) < 0.95 THEN 'retur'
                          ELSE 'kassasjon' END
    FROM demo_obj WHERE innkomsttype = 4 AND aar >= 2000;
  INSERT INTO utlaan (hid, utlaansnr, saksnr, forfallsdato)
  SELECT hid, 'UT-' || (hid - 5000), saksnr, start + interval '6 months' FROM demo_ev WHERE typeid = 16;
  INSERT INTO tilbakelevering (hid, saksnr) SELECT hid, saksnr FROM demo_ev WHERE typeid = 22;
  INSERT INTO utstilling (hid, saksnr, utstillingsnavn)
  SELECT hid, saksnr, (ARRAY['Ting og tro', 'Vevd verden', 'Fra fjord til savanne', 'Maskenes makt',
                             'Hverdagsliv', 'Lyd og rytme', 'Reiser i samlingen', 'Materialer i bruk'])[1 + (hid - 5201) % 8]
    FROM demo_ev WHERE typeid = 17;
  INSERT INTO rapport (hid, saksnr, rapporten)
  SELECT hid, saksnr, 'Tilstandsrapport etter gjennomgang av magasin ' || (hid % 6 + 1) || '.' FROM demo_ev WHERE typeid = 18;
  INSERT INTO notat (hid, saksnr, notatet)
  SELECT hid, saksnr, 'Notat om proveniens, se korrespondanse i arkivet.' FROM demo_ev WHERE typeid = 19;
  INSERT INTO flytting (hid) SELECT hid FROM demo_ev WHERE typeid = 21;
  INSERT INTO fotograferinger (hid, saksnr) SELECT hid, saksnr FROM demo_ev WHERE typeid = 24;

  INSERT INTO hendelse_aktor_rolle (hidaktorrolleid, hid, aktorid, rolleid)
  SELECT row_number() OVER (ORDER BY hid, rolleid, aktorid), hid, aktorid, rolleid
    FROM (SELECT DISTINCT hid, aktorid, rolleid FROM demo_akt) a;
  INSERT INTO hendelse_sted_rolle (hid, stedid, rolleid) SELECT DISTINCT hid, stedid, rolleid FROM demo_sted;
  INSERT INTO tid (tidid, date_start, date_slutt, string_start, string_slutt)
  SELECT hid, dato, NULL, to_char(dato, 'DD.MM.YYYY'), NULL FROM demo_tid;
  INSERT INTO hendelse_tid_rolle (hid, tidid, rolleid) SELECT hid, hid, 113 FROM demo_tid;

  -- Attribute values recorded by the storage revision.
  INSERT INTO attributter (attributtid, hid, attributtnavn, attributtverdi)
  SELECT row_number() OVER (ORDER BY o.i, a.navn), b_klass + o.i, a.navn, a.verdi
    FROM demo_obj o
    JOIN gjenstandstermer t ON t.gjenstandstermid = o.termid
    JOIN demo_term dt ON dt.termid = o.termid
    JOIN gjenstandstyper gt ON gt.gjtypeid = dt.typeid
    JOIN ocm c ON c.ocmid = o.ocmid
    CROSS JOIN LATERAL (VALUES ('gjenstandsterm', t.gjenstandsterm), ('gjenstandstype', gt.gjtype),
                               ('ocmkode', c.ocmkode)) a (navn, verdi)
   WHERE o.revidert;

  -- The objects themselves.
  INSERT INTO gjenstand (gjenstandid, museumsnr, unr, museumsnr_tall, unr_tall, museumsnr_hid, mottaksnr_hid,
                         klassifikasjon_hid, maal_hid, tilstandskode, tilstandskommentar, tilstandskommentar_hid,
                         behandling_hid, gjenstandsbeskrivelse_hid, gjenstandsbeskrivelse, totalvurderings_hid,
                         vurdering, currentplace_hid, currentplace, deponerings_hid, laane_hid, utlaan_hid,
                         status, strekkodeid, emisk, antall, observasjoner, observasjon_hid, faktisk_bruk_hid,
                         typisk_bruk_hid, produksjon_hid)
  SELECT o.i, o.mnr::text, o.unr::text, o.mnr, o.unr, b_mnr + o.i,
         CASE WHEN o.aar >= 2000 THEN b_tilvekst + o.i END,
         b_klass + o.i,
         CASE WHEN o.har_maal THEN b_maal + o.i END,
         CASE WHEN o.har_annen THEN o.tilstandskode END,
         ab.tilstandskommentar,
         CASE WHEN o.har_annen THEN b_annen + o.i END,
         CASE WHEN o.har_kons THEN b_kons + o.i END,
         CASE WHEN o.har_beskr THEN b_beskr + o.i END,
         gb.beskrivelse,
         tv.hid, tv.vurdering,
         coalesce(f.hid, o.innkomst),
         CASE WHEN o.plass IS NULL THEN 'mottaksdesken' ELSE dp.plasstekst END,
         CASE WHEN o.innkomsttype = 2 THEN o.innkomst END,
         CASE WHEN o.innkomsttype = 3 THEN o.innkomst END,
         CASE WHEN o.utlaan IS NOT NULL THEN 5000 + o.utlaan END,
         CASE WHEN o.utlaan <= n_utlaan / 3 THEN 'tilbakelevert' WHEN o.utlaan IS NOT NULL THEN 'utlaant'
              WHEN o.utstilling IS NOT NULL THEN 'utstilling' WHEN o.plass IS NOT NULL THEN 'flyttet' END,
         CASE WHEN o.har_strekkode THEN 100000 + o.i END,
         CASE WHEN o.har_emisk THEN em.navn END,
         CASE WHEN nax_demo.r(s, o.i, 83) < 0.05 THEN nax_demo.velg(s, o.i, 84, 6) + 1 ELSE 1 END,
         CASE WHEN o.har_obs THEN 'J' END,
         CASE WHEN o.har_obs THEN b_obs + o.i END,
         CASE WHEN o.har_fbruk THEN b_fbruk + o.i END,
         CASE WHEN o.har_tbruk THEN b_tbruk + o.i END,
         CASE WHEN o.har_prod THEN b_prod + o.i END
    FROM demo_obj o
    LEFT JOIN annen_beskrivelse ab ON ab.hid = b_annen + o.i
    LEFT JOIN gjenstandsbeskrivelser gb ON gb.hid = b_beskr + o.i
    LEFT JOIN totalvurdering tv ON tv.hid = b_vurd + o.i
    LEFT JOIN demo_flytt f ON f.plass = o.plass
    LEFT JOIN demo_plass dp ON dp.stedid = o.plass
    LEFT JOIN LATERAL (SELECT (ARRAY['ganda', 'kikapu', 'ulu', 'tunnu', 'ipu', 'kete', 'bilum', 'mola',
                                     'bòlò', 'gákti'])[nax_demo.velg(s, o.i, 85, 10)] AS navn) em ON true
   ORDER BY o.i;

  INSERT INTO gjenstand_hendelse_rolle (gjenstandid, hid, rolleid, skjule)
  SELECT gjenstandid, hid, rolleid, NULL::numeric FROM demo_lenke;
  INSERT INTO gjenstandens_innkomst (gjenstandid, hid) SELECT gjenstandid, hid FROM demo_lenke WHERE tabell = 'gjenstandens_innkomst';
  INSERT INTO gjenstandens_klassifikasjon (gjenstandid, hid) SELECT gjenstandid, hid FROM demo_lenke WHERE tabell = 'gjenstandens_klassifikasjon';
  INSERT INTO gjenstandens_maal (gjenstandid, hid) SELECT gjenstandid, hid FROM demo_lenke WHERE tabell = 'gjenstandens_maal';
  INSERT INTO gjenstandens_annen_beskr (gjenstandid, hid) SELECT gjenstandid, hid FROM demo_lenke WHERE tabell = 'gjenstandens_annen_beskr';
  INSERT INTO gjenstandens_identify (gjenstandid, hid) SELECT gjenstandid, hid FROM demo_lenke WHERE tabell = 'gjenstandens_identify';
  INSERT INTO gjenstandens_typisk_bruk (gjenstandid, hid) SELECT gjenstandid, hid FROM demo_lenke WHERE tabell = 'gjenstandens_typisk_bruk';
  INSERT INTO gjenstandens_faktisk_bruk (gjenstandid, hid) SELECT gjenstandid, hid FROM demo_lenke WHERE tabell = 'gjenstandens_faktisk_bruk';
  INSERT INTO gjenstandens_konservering (gjenstandid, hid) SELECT gjenstandid, hid FROM demo_lenke WHERE tabell = 'gjenstandens_konservering';
  INSERT INTO gjenstandens_ukjenttilkn (gjenstandid, hid) SELECT gjenstandid, hid FROM demo_lenke WHERE tabell = 'gjenstandens_ukjenttilkn';
  INSERT INTO gjenstandens_deponering (gjenstandid, hid) SELECT gjenstandid, hid FROM demo_lenke WHERE tabell = 'gjenstandens_deponering';
  INSERT INTO gjenstandens_observasjon (gjenstandid, hid) SELECT gjenstandid, hid FROM demo_lenke WHERE tabell = 'gjenstandens_observasjon';

  -- The values of the groups.
  INSERT INTO gjenstand_gjterm (gjenstandid, hid, gjenstandstermid, klasshid)
  SELECT i, b_klass + i, termid, b_klass + i FROM demo_obj;
  INSERT INTO klassifikasjon_gjterm (hid, gjenstandstermid) SELECT b_klass + i, termid FROM demo_obj;
  INSERT INTO gjenstand_gjenstandstype (gjenstandid, hid, gjtypeid)
  SELECT o.i, b_klass + o.i, t.typeid FROM demo_obj o JOIN demo_term t ON t.termid = o.termid;
  INSERT INTO klassifikasjon_gjenstandstype (hid, gjtypeid)
  SELECT b_klass + o.i, t.typeid FROM demo_obj o JOIN demo_term t ON t.termid = o.termid;
  CREATE TEMP TABLE demo_ocm ON COMMIT DROP AS
  SELECT i, ocmid FROM demo_obj
  UNION SELECT i, nax_demo.velg(s, i, 86, 34) FROM demo_obj WHERE nax_demo.r(s, i, 87) < 0.2;
  INSERT INTO gjenstand_ocm (gjenstandid, hid, ocmid) SELECT i, b_klass + i, ocmid FROM demo_ocm;
  INSERT INTO klassifikasjon_ocm (hid, ocmid) SELECT b_klass + i, ocmid FROM demo_ocm;
  CREATE TEMP TABLE demo_tilst ON COMMIT DROP AS
  SELECT i, nax_demo.velg(s, i, 88, 18) AS tid FROM demo_obj WHERE har_annen AND tilstandskode IN ('1', '2', '3')
  UNION SELECT i, nax_demo.velg(s, i, 89, 18) FROM demo_obj WHERE har_annen AND tilstandskode IN ('2', '3');
  INSERT INTO gjenstand_tilstand (gjenstandid, hid, tilstandsbeskrid) SELECT i, b_annen + i, tid FROM demo_tilst;
  INSERT INTO annen_beskrivelse_tilstand (hid, tilstandsbeskrid) SELECT b_annen + i, tid FROM demo_tilst;
  CREATE TEMP TABLE demo_matr ON COMMIT DROP AS
  SELECT i, nax_demo.velg(s, i, 90, 23) AS matrid FROM demo_obj WHERE har_annen
  UNION SELECT i, nax_demo.velg(s, i, 91, 23) FROM demo_obj WHERE har_annen AND nax_demo.r(s, i, 92) < 0.4;
  INSERT INTO gjenstand_materiale (gjenstandid, hid, matrid) SELECT i, b_annen + i, matrid FROM demo_matr;
  INSERT INTO annen_beskrivelse_materiale (hid, matrid) SELECT b_annen + i, matrid FROM demo_matr;
  CREATE TEMP TABLE demo_beh ON COMMIT DROP AS
  SELECT i, nax_demo.velg(s, i, 93, 12) AS behid FROM demo_obj WHERE har_kons
  UNION SELECT i, nax_demo.velg(s, i, 94, 12) FROM demo_obj WHERE har_kons AND nax_demo.r(s, i, 95) < 0.5;
  INSERT INTO gjenstand_behandling (gjenstandid, hid, behandlingid) SELECT i, b_kons + i, behid FROM demo_beh;
  INSERT INTO konservering_behandling (hid, behandlingid) SELECT b_kons + i, behid FROM demo_beh;
  INSERT INTO gjenstand_variant (gjenstandid, hid, variantid)
  SELECT i, b_klass + i, nax_demo.velg(s, i, 96, 8) FROM demo_obj WHERE nax_demo.r(s, i, 97) < 0.05;
  INSERT INTO gjenstand_farge (gjenstandid, hid, farge)
  SELECT DISTINCT i, b_annen + i, (ARRAY['rød', 'svart', 'hvit', 'brun', 'gul', 'blå', 'grønn', 'naturfarget'])[nax_demo.velg(s, i * 3 + k, 98, 8)]
    FROM demo_obj, generate_series(1, 2) k WHERE har_annen AND nax_demo.r(s, i, 99) < 0.5;
  INSERT INTO gjenstand_gjenstandemisk (id, gjenstandid, hid, gjenstandemisk)
  SELECT i, i, b_emisk + i, emisk FROM gjenstand g JOIN demo_obj o ON o.i = g.gjenstandid WHERE o.har_emisk;
  INSERT INTO gjenstand_epokestil (id, gjenstandid, hid, epokestil)
  SELECT n + i, i, b_epoke + i, (ARRAY['førkolonial', 'kolonitid', 'tidlig 1900-tall', 'mellomkrigstid',
                                      'etterkrigstid', 'samtid'])[least(6, 1 + (aar - 1880) / 25)]
    FROM demo_obj WHERE har_epoke;

  -- Documents of accessions and of objects.
  INSERT INTO dokumenter (dokid, doktype, tittel, oppbevaringssted)
  SELECT hid, (ARRAY['brev', 'foto', 'liste', 'løs lapp', 'notis', 'spesialkatalog', 'video'])[nax_demo.velg(s, hid, 100, 7)],
         (ARRAY['Følgebrev fra giver', 'Fotografier fra innsamlingen', 'Liste over innleverte gjenstander',
                'Lapp funnet i kassen', 'Avisnotis om gaven', 'Katalog over samlingen', 'Opptak fra feltarbeidet'])[nax_demo.velg(s, hid, 100, 7)],
         'Arkivskap ' || (hid % 12 + 1) || ', mappe ' || hid
    FROM demo_innk WHERE nax_demo.r(s, hid, 101) < 0.3;
  INSERT INTO dokument_hendelse_rolle (dokhidrolleid, dokid, hid, rolleid) SELECT dokid, dokid, dokid, 58 FROM dokumenter WHERE dokid < 100000;
  INSERT INTO dokumenter (dokid, doktype, tittel, oppbevaringssted)
  SELECT 100000 + i, (ARRAY['foto', 'notis', 'løs lapp'])[nax_demo.velg(s, i, 102, 3)],
         'Dokumentasjon til museumsnr. ' || mnr, 'Gjenstandsarkivet, skuff ' || (mnr % 40 + 1)
    FROM demo_obj WHERE nax_demo.r(s, i, 103) < 0.03;
  INSERT INTO gjenstandens_dokumenter (gjenstandid, dokid) SELECT dokid - 100000, dokid FROM dokumenter WHERE dokid > 100000;

  -- The classification warehouse.
  INSERT INTO dwh_klassifikasjon_etno (objectid, museumsnr, unr, gjenstandsterm, materiale_trippel, gjenstandstype,
                                       ocmkode, tilstandskode, tilstandsbeskrivelse, behandling, mag_plassering)
  SELECT g.gjenstandid, g.museumsnr, g.unr,
         (SELECT string_agg(t.gjenstandsterm, '/' ORDER BY t.gjenstandsterm) FROM gjenstand_gjterm x
            JOIN gjenstandstermer t ON t.gjenstandstermid = x.gjenstandstermid WHERE x.gjenstandid = g.gjenstandid),
         (SELECT string_agg(concat_ws(',', m.materiale, m.materialtype, m.materialelement), '/' ORDER BY m.matrid)
            FROM gjenstand_materiale x JOIN materialer m ON m.matrid = x.matrid WHERE x.gjenstandid = g.gjenstandid),
         (SELECT string_agg(t.gjtype, '/' ORDER BY t.gjtype) FROM gjenstand_gjenstandstype x
            JOIN gjenstandstyper t ON t.gjtypeid = x.gjtypeid WHERE x.gjenstandid = g.gjenstandid),
         (SELECT string_agg(c.ocmkode, '/' ORDER BY c.ocmkode) FROM gjenstand_ocm x
            JOIN ocm c ON c.ocmid = x.ocmid WHERE x.gjenstandid = g.gjenstandid),
         g.tilstandskode,
         (SELECT string_agg(t.tilstandsbeskrivelse, '/' ORDER BY t.tilstandsbeskrivelse) FROM gjenstand_tilstand x
            JOIN tilstandsbeskrivelser t ON t.tilstandsbeskrid = x.tilstandsbeskrid WHERE x.gjenstandid = g.gjenstandid),
         (SELECT string_agg(b.behandling, '/' ORDER BY b.behandling) FROM gjenstand_behandling x
            JOIN behandlinger b ON b.behandlingid = x.behandlingid WHERE x.gjenstandid = g.gjenstandid),
         dp.mag_plassering
    FROM gjenstand g JOIN demo_obj o ON o.i = g.gjenstandid LEFT JOIN demo_plass dp ON dp.stedid = o.plass;
END
$$;
