-- The object editor opens the objects of "Gjenstand" first (priority 10, before the object
-- display and the HTML view), from its own package.
INSERT INTO nax_app.app__viewer (viewer_namn, prioritet) VALUES ('TEtnoGjenstand', 10)
  ON CONFLICT (viewer_id) DO UPDATE SET prioritet = EXCLUDED.prioritet;
INSERT INTO nax_app.app__viewer_tabell (viewer_id, tabell_id) VALUES ('TEtnoGjenstand', 1) ON CONFLICT DO NOTHING;
INSERT INTO nax_app.app__viewer_pakke (viewer_id, pakke_id) VALUES ('TEtnoGjenstand', 'ETNOGJENSTANDPACKAGE.BPL')
  ON CONFLICT DO NOTHING;

-- What the editor's management page shows besides the ordinary demo: the loan of the first
-- object on loan carries a note longer than 32 KB, and the observation of the first observed
-- object is closed.
UPDATE nax_etno_gjenstand_o.hendelser h
   SET has_note = 'Utlånsavtale og korrespondanse. ' || repeat('Gjenstanden er pakket i syrefritt papir og kasse. ', 800)
 WHERE h.hid = (SELECT utlaan_hid FROM nax_etno_gjenstand_o.gjenstand
                 WHERE utlaan_hid IS NOT NULL ORDER BY gjenstandid LIMIT 1);
UPDATE nax_etno_gjenstand_o.hendelser h
   SET avsluttet = '1'
 WHERE h.hid = (SELECT observasjon_hid FROM nax_etno_gjenstand_o.gjenstand
                 WHERE observasjon_hid IS NOT NULL ORDER BY gjenstandid LIMIT 1);
