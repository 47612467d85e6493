-- The standard navigator's search forms that every user's navigator starts with: the objects,
-- the storage revision, the events, the places and two reference tables, Varianter being the one marked
-- for normalisation (besides the persons of the demo lists).
SELECT :'demo_size' <> 'none' AS nax_demo_navigator \gset
\if :nax_demo_navigator
SET search_path = nax_felles;

INSERT INTO lister__liste (liste_id, katalog_id, namn, usr, gruppe_id, modus, tabell_id, sporring, kommentar,
                           snarvegtype, snarveg_til_liste_id, snarveg_til_katalog_id, oppretta, endra)
SELECT v.id, 5, v.namn, 'NAXADMIN', 1, 3, v.tabell, NULL, NULL, 'SOKJESKJEMA', NULL, NULL,
       timestamp '2025-10-01 12:00', timestamp '2025-10-01 12:00'
  FROM (VALUES (877, 'Gjenstander', 1), (878, 'Steder', 4), (879, 'Materialer', 16),
               (880, 'Varianter', 17),
               (881, 'Magasinrevisjon', 3), (882, 'Hendelser', 5)) v (id, namn, tabell);

RESET search_path;
\endif
