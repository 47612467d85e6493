-- Demo collection for the storage-revision viewer: a few objects whose classification was
-- never made (their only classification link is hidden), so that the viewer shows them
-- without a revision and a new one starts from nothing; the revision's saved searches; and,
-- in the full collection, one store room as large as the largest the revision goes through.
SELECT :'demo_size' <> 'none' AS nax_demo_storage_revision \gset
\if :nax_demo_storage_revision
SET search_path = nax_etno_gjenstand_o;

UPDATE gjenstand_hendelse_rolle r SET skjule = 1
  FROM gjenstandens_klassifikasjon k
 WHERE k.gjenstandid = r.gjenstandid AND k.hid = r.hid AND r.gjenstandid % 250 = 17;
UPDATE gjenstandens_klassifikasjon SET skjule = 1 WHERE gjenstandid % 250 = 17;

-- Searches of the revision list kept in the project's directory: the objects of the first box
-- that holds any, and the objects of a museum number.
INSERT INTO nax_felles.lister__liste (liste_id, katalog_id, namn, usr, gruppe_id, modus, tabell_id, sporring, kommentar,
                                      oppretta, endra)
SELECT v.id, 6, v.namn, 'KURATOR', 2, 2, 3,
       '<Query><Node ID="1" TableID="3"></Node><Constraints><Constraint Type="MagasinRev"><Value>' || v.verdi
       || '</Value><FieldRef NodeID="1" FieldID="'
       || (SELECT felt_id FROM nax_metadata.skjema__felt WHERE tabell_id = 3 AND navn = v.felt)
       || '"/></Constraint></Constraints></Query>',
       v.kommentar, timestamp '2025-10-01 12:00', timestamp '2025-10-01 12:00'
  FROM (VALUES
    (895, (SELECT min(magasin_del(mag_plassering, 'BOKS')) FROM dwh_klassifikasjon_etno), 'MAG_BOKS',
     (SELECT min(magasin_del(mag_plassering, 'BOKS')) FROM dwh_klassifikasjon_etno), 'Gjenstandene i boksen'),
    (896, 'Museumsnummer ' || (SELECT museumsnr FROM gjenstand WHERE gjenstandid = 1), 'MUSEUMSNR',
     (SELECT museumsnr FROM gjenstand WHERE gjenstandid = 1), 'Gjenstandene med museumsnummeret')
  ) v (id, namn, felt, verdi, kommentar);

RESET search_path;
\endif

-- The full collection spreads its objects evenly over the rooms. The largest room takes over
-- a section of another room of its area, renamed to follow its own, so that its "Alle
-- gjenstander" lists at least 10 000 objects; the places' texts follow.
SELECT :'demo_size' = 'full' AS nax_demo_large_room \gset
\if :nax_demo_large_room
SET search_path = nax_etno_gjenstand_o;

CREATE TEMP TABLE demo_rom AS
WITH deler AS (
  SELECT magasin_del(mag_plassering, 'MAGASIN') AS rom, magasin_del(mag_plassering, 'SEKSJON') AS seksjon,
         count(*) AS antall
    FROM dwh_klassifikasjon_etno GROUP BY 1, 2
), rom AS (
  SELECT s.stedid, s.stedtekst, s.del_av, coalesce((SELECT sum(d.antall) FROM deler d WHERE d.rom = s.stedtekst), 0) AS antall
    FROM sted s WHERE s.stedstype = 'MAGASIN'
), stor AS (
  SELECT * FROM rom ORDER BY antall DESC, stedid LIMIT 1
), seksjon AS (
  SELECT k.stedid, k.stedtekst, r.stedtekst AS fra_rom, d.antall
    FROM sted k JOIN rom r ON r.stedid = k.del_av JOIN deler d ON d.rom = r.stedtekst AND d.seksjon = k.stedtekst
   WHERE k.stedstype = 'SEKSJON' AND r.stedid <> (SELECT stedid FROM stor) AND r.del_av = (SELECT del_av FROM stor)
)
SELECT k.stedid AS seksjon, k.stedtekst AS gammel_tekst, k.fra_rom,
       'Seksjon ' || chr(64 + (SELECT count(*)::integer FROM sted WHERE del_av = s.stedid AND stedstype = 'SEKSJON') + 1)
         AS ny_tekst,
       s.stedid AS rom, s.stedtekst AS til_rom
  FROM stor s, seksjon k
 WHERE s.antall < 10000 AND s.antall + k.antall >= 10000
 ORDER BY k.antall, k.stedid LIMIT 1;

UPDATE sted s SET del_av = r.rom, stedtekst = r.ny_tekst FROM demo_rom r WHERE s.stedid = r.seksjon;
UPDATE dwh_klassifikasjon_etno d
   SET mag_plassering = replace(d.mag_plassering, '/' || r.fra_rom || ',MAGASIN/' || r.gammel_tekst || ',SEKSJON/',
                                '/' || r.til_rom || ',MAGASIN/' || r.ny_tekst || ',SEKSJON/')
  FROM demo_rom r
 WHERE d.mag_plassering LIKE '%/' || r.fra_rom || ',MAGASIN/' || r.gammel_tekst || ',SEKSJON/%';
UPDATE gjenstand g
   SET currentplace = replace(g.currentplace, r.fra_rom || ', ' || r.gammel_tekst || ', ',
                              r.til_rom || ', ' || r.ny_tekst || ', ')
  FROM demo_rom r
 WHERE g.currentplace LIKE '%' || r.fra_rom || ', ' || r.gammel_tekst || ', %';
DROP TABLE demo_rom;

RESET search_path;
\endif
