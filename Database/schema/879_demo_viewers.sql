-- The viewers of the demo tables: the object editor before the object display and the HTML
-- view, the storage-revision viewer for the revision view, the event, accession and
-- case-record viewers for their tables. The packages that offer them are registered with
-- the program's modules (878_demo_module_versions.sql).
INSERT INTO nax_app.app__viewer (viewer_namn, prioritet) VALUES
  ('TEtnoGjenstand', 10),
  ('TNAXEtnoObjektViewer', 20),
  ('TNaxViewHTML', 90),
  ('TNAXEtnografisk', 10),
  ('TNAXV_HeleEtnografisk', 10),
  ('TEtnoMottaksviewer', 10),
  ('TNAXV_SystemSak', 10);

INSERT INTO nax_app.app__viewer_tabell (viewer_id, tabell_id) VALUES
  ('TEtnoGjenstand', 1),
  ('TNAXEtnoObjektViewer', 1),
  ('TNaxViewHTML', 1),
  ('TNAXEtnoObjektViewer', 2),
  ('TNaxViewHTML', 2),
  ('TNAXEtnografisk', 3),
  ('TNAXV_HeleEtnografisk', 5),
  ('TEtnoMottaksviewer', 6),
  ('TNAXV_SystemSak', 39);

INSERT INTO nax_app.app__viewer_pakke (viewer_id, pakke_id) VALUES
  ('TEtnoGjenstand', 'ETNOGJENSTANDPACKAGE.BPL'),
  ('TNAXEtnoObjektViewer', 'NAXETNOOBJEKTPACKAGE.BPL'),
  ('TNaxViewHTML', 'NAXFELLESVIEWER.BPL'),
  ('TNAXEtnografisk', 'NAXETNOGRAFISK.BPL'),
  ('TNAXV_HeleEtnografisk', 'NAXHELEETNOGRAFISK.BPL'),
  ('TEtnoMottaksviewer', 'ETNOMOTTAKPACKAGE.BPL'),
  ('TNAXV_SystemSak', 'NAXSYSTEMSAKPACKAGE.BPL');
