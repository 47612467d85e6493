-- The shared viewers of the demo tables: the bibliography viewer for the cards and the
-- HTML view for persons as well as objects. The new-string dialog offers the language
-- "NOR" first, so the demo knows it.
INSERT INTO nax_app.app__viewer (viewer_namn, prioritet) VALUES
  ('TBibliographyViewer', 10);

INSERT INTO nax_app.app__viewer_tabell (viewer_id, tabell_id) VALUES
  ('TBibliographyViewer', 40),
  ('TNaxViewHTML', 30);

INSERT INTO nax_app.app__viewer_pakke (viewer_id, pakke_id) VALUES
  ('TBibliographyViewer', 'NAXBIBLIOGRAFI.BPL');

INSERT INTO nax_felles.nax_trans_languages (lang_code, lang_name_id, display) VALUES ('NOR', 'SPRAAK_NORSK', 'Y');
