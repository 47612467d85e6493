-- The guest may not change a navigator, so the client never fills the guest's from the
-- standard navigator as it does every other user's at the first start: the demo gives the
-- guest those shortcuts, the ones whose target the guest may read, so that the guest does not
-- start from an empty navigator. Last of the demo files, after every standard shortcut.
SELECT :'demo_size' <> 'none' AS nax_demo_guest_navigator \gset
\if :nax_demo_guest_navigator
SET search_path = nax_felles;

INSERT INTO lister__liste (katalog_id, namn, usr, gruppe_id, modus, tabell_id, snarvegtype,
                           snarveg_til_liste_id, snarveg_til_katalog_id, oppretta, endra)
SELECT g.katalog_id, s.namn, 'GJEST', NULL, 0, s.tabell_id, s.snarvegtype,
       s.snarveg_til_liste_id, s.snarveg_til_katalog_id, timestamp '2025-10-01 12:00', timestamp '2025-10-01 12:00'
  FROM lister__liste s
  JOIN lister__katalog standard ON standard.katalog_id = s.katalog_id AND standard.katalogtype = 'STANDARDNAVIGATOR'
  JOIN lister__katalog g ON g.usr = 'GJEST' AND g.katalogtype = 'NAVIGATOR'
  LEFT JOIN lister__liste list ON list.liste_id = s.snarveg_til_liste_id
  LEFT JOIN lister__katalog directory ON directory.katalog_id = s.snarveg_til_katalog_id
 WHERE s.snarvegtype = 'SOKJESKJEMA' OR list.modus >= 3 OR directory.modus >= 3
 ORDER BY s.tabell_id, s.snarvegtype, s.snarveg_til_liste_id, s.snarveg_til_katalog_id;

RESET search_path;
\endif
