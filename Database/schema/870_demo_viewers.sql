-- The viewers of the demo tables: the object editor before the object display and the HTML
-- view, the storage-revision viewer for the revision view, the event, accession and
-- case-record viewers for their tables.
INSERT INTO nax_app.app__tabell_viewer (tabell_id, viewer_id, pakke_id, prioritet) VALUES
  (1, 'TEtnoGjenstand', 'ETNOGJENSTANDPACKAGE.BPL', 10),
  (1, 'TNAXEtnoObjektViewer', 'NAXETNOOBJEKTPACKAGE.BPL', 20),
  (1, 'TNaxViewHTML', 'NAXFELLESVIEWER.BPL', 90),
  (2, 'TNAXEtnoObjektViewer', 'NAXETNOOBJEKTPACKAGE.BPL', 10),
  (2, 'TNaxViewHTML', 'NAXFELLESVIEWER.BPL', 90),
  (3, 'TNAXEtnografisk', 'NAXETNOGRAFISK.BPL', 10),
  (5, 'TNAXV_HeleEtnografisk', 'NAXHELEETNOGRAFISK.BPL', 10),
  (6, 'TEtnoMottaksviewer', 'ETNOMOTTAKPACKAGE.BPL', 10),
  (39, 'TNAXV_SystemSak', 'NAXSYSTEMSAKPACKAGE.BPL', 10);
