-- The reports filed among the lists follow the lists' rights: a report is read by its mode
-- as a list is, and changed (moved or deleted) only by its owner, by a user its mode lets
-- change it, or by an administrator; a user without the editing role, the guest among them,
-- changes none. A report goes only into a folder the user may change, as a list does. The
-- client moves and deletes reports with plain statements, so the rows guard themselves.
SET search_path = nax_felles;

ALTER TABLE rapporter__rapport ENABLE ROW LEVEL SECURITY;
CREATE POLICY lesbar ON rapporter__rapport FOR SELECT
  USING (lister__pakke.rad_lesbar(usr, gruppe_id, modus));
CREATE POLICY endrbar ON rapporter__rapport FOR UPDATE
  USING (lister__pakke.rad_skrivbar(usr, gruppe_id, modus))
  WITH CHECK (lister__pakke.rad_skrivbar(usr, gruppe_id, modus) AND lister__pakke.katalog_skrivbar(folder_id));
CREATE POLICY slettbar ON rapporter__rapport FOR DELETE
  USING (lister__pakke.rad_skrivbar(usr, gruppe_id, modus));
CREATE POLICY ny ON rapporter__rapport FOR INSERT
  WITH CHECK (lister__pakke.rad_skrivbar(usr, gruppe_id, modus) AND lister__pakke.katalog_skrivbar(folder_id));

RESET search_path;
