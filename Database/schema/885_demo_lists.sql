-- Demo lists of every kind the explorer shows: a search list, a list of several tables, a
-- list of a table the metadata lacks, lists the curator's group and everybody read, and
-- standard-navigator shortcuts of all three kinds.
-- They live in the demo collection's directories, so a server without the collection has none.
SELECT :'demo_size' <> 'none' AS nax_demo_lists \gset
\if :nax_demo_lists
SET search_path = nax_felles;

INSERT INTO lister__liste (liste_id, katalog_id, namn, usr, gruppe_id, modus, tabell_id, sporring, kommentar,
                           snarvegtype, snarveg_til_liste_id, snarveg_til_katalog_id, oppretta, endra)
SELECT v.id, v.katalog, v.namn, v.usr, v.gruppe, v.modus, v.tabell, v.sporring, v.kommentar,
       v.snarveg, v.til_liste, v.til_katalog, timestamp '2025-10-01 12:00', timestamp '2025-10-01 12:00'
  FROM (VALUES
    (20, 2, 'Gjenstander i dårlig stand', 'KURATOR', NULL::integer, 0, 1,
     '<Query><Node ID="1" TableID="1"></Node><Constraints><Constraint Type="String"><Value>3</Value>'
     || '<FieldRef NodeID="1" FieldID="'
     || (SELECT felt_id FROM nax_metadata.skjema__felt WHERE tabell_id = 1 AND navn = 'TILSTANDSKODE')
     || '"/></Constraint></Constraints></Query>',
     'Søk etter tilstandskode 3', NULL, NULL::integer, NULL::integer),
    (21, 24, 'Til utstillingskatalogen', 'KURATOR', 1, 1, NULL, NULL,
     'Gjenstander, fotografier og personer', NULL, NULL, NULL),
    (22, 2, 'Gammel eksport', 'KURATOR', NULL, 0, 999, NULL, 'Tabellen finnes ikke lenger', NULL, NULL, NULL),
    (23, 6, 'Magasinet leser', 'KURATOR', 2, 1, 1, NULL, 'Gruppen kan bare lese', NULL, NULL, NULL),
    (24, 4, 'Utvalgte masker', 'NAXADMIN', 1, 3, 1, NULL, 'Alle kan lese', NULL, NULL, NULL),
    (25, 5, 'Utvalgte masker', 'NAXADMIN', 1, 3, NULL, NULL, NULL, 'LISTE', 24, NULL),
    (26, 5, 'Personer', 'NAXADMIN', 1, 3, 30, NULL, NULL, 'SOKJESKJEMA', NULL, NULL)
  ) v (id, katalog, namn, usr, gruppe, modus, tabell, sporring, kommentar, snarveg, til_liste, til_katalog);

INSERT INTO lister__listedata (liste_id, tabell_id, objekt_id, usr, sortering)
SELECT 21, t, id, 'KURATOR', row_number() OVER (ORDER BY t, id)
  FROM ((SELECT 1 AS t, gjenstandid AS id FROM nax_etno_gjenstand_o.gjenstand
          WHERE mediagruppe_enhets_id IS NOT NULL ORDER BY gjenstandid LIMIT 5)
        UNION ALL
        (SELECT 32, mediagruppe_enhets_id FROM felles__mediagruppe_enhet ORDER BY 2 LIMIT 5)
        UNION ALL
        (SELECT 30, aktorid FROM person ORDER BY 2 LIMIT 3)) m;
INSERT INTO lister__listedata (liste_id, tabell_id, objekt_id, usr, sortering)
SELECT l, 1, gjenstandid, u, row_number() OVER (PARTITION BY l ORDER BY gjenstandid)
  FROM (VALUES (22, 'KURATOR'), (23, 'KURATOR'), (24, 'NAXADMIN')) x (l, u),
       LATERAL (SELECT gjenstandid FROM nax_etno_gjenstand_o.gjenstand ORDER BY gjenstandid LIMIT 8) g;

RESET search_path;
\endif
