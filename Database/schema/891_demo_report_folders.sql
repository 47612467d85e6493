-- A report of the administrator's in the shared folder, which every user sees and only its
-- owner (or an administrator) may move or delete. It lives in the demo collection's
-- directories, so a server without the collection has none.
SELECT :'demo_size' <> 'none' AS nax_demo_report_folders \gset
\if :nax_demo_report_folders
SET search_path = nax_felles;

INSERT INTO rapporter__rapport (folder_id, item_name, skjema_navn, tabell_navn, usr, modus, gruppe_id)
VALUES (4, 'Årsrapport samlingen', 'NAX_ETNO_GJENSTAND_O', 'GJENSTAND', 'NAXADMIN', 3, 1);

RESET search_path;
\endif
