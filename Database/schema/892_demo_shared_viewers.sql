-- The shared viewers of the demo tables: the bibliography viewer for the cards, the
-- translation viewer for the translatable strings (a table of their own in the
-- administration's category), and the HTML view for persons as well as objects.
SET search_path = nax_metadata;

INSERT INTO skjema__tabell (tabell_id, skjema, navn, display_navn, tabell_type, kategori_id, sorteringsnr,
                            primaer_nokkel_felt, sekvens, primaer_soeke_felt, objektviser_flapp_tittel,
                            beskrivelse_kort, liste_query) VALUES
  (41, 'NAX_FELLES', 'NAX_TRANS_STRINGS', 'Oversettelser', 1, 9, 30, 'ID', NULL, 'ID', 'Oversettelse',
   'Tekstene som programmene viser, med oversettelsene deres', NULL);
INSERT INTO ma_skjema__tabell_for_appl (applikasjon_id, tabell_id) VALUES (-1, 41);
CALL beskriv_felter(41);
INSERT INTO skjema__tabell_rolle (tabell_id, rolle) VALUES
  (41, 'naxr_samling_les'), (41, 'naxr_etnografisk_rediger');

RESET search_path;

INSERT INTO nax_app.app__viewer (viewer_namn, prioritet) VALUES
  ('TBibliographyViewer', 10),
  ('TNAXTranslationViewer', 10);

INSERT INTO nax_app.app__viewer_tabell (viewer_id, tabell_id) VALUES
  ('TBibliographyViewer', 40),
  ('TNAXTranslationViewer', 41),
  ('TNaxViewHTML', 30);

INSERT INTO nax_app.app__viewer_pakke (viewer_id, pakke_id) VALUES
  ('TBibliographyViewer', 'NAXBIBLIOGRAFI.BPL'),
  ('TNAXTranslationViewer', 'NAXTRANSLATIONPACKAGE.BPL');
