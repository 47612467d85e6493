-- The program and its ten viewer packages are known, but no build of them is stored: no
-- client upgrades until an administrator registers one in "Applikasjonsvedlikahald".
INSERT INTO nax_app.app__applikasjon (app_id, app_namn) VALUES ('NAX', 'NAX');

INSERT INTO nax_app.app__pakke (pakke_namn, reg_prosedyre, katalog) VALUES
  ('NAXFellesViewer.bpl', 'RegisterPackage', '{app}'),
  ('NAXBibliografi.bpl', 'RegisterPackage', '{app}'),
  ('NAXTranslationPackage.bpl', 'RegisterPackage', '{app}'),
  ('NAXSystemSakPackage.bpl', 'RegisterPackage', '{app}'),
  ('NAXHeleEtnografisk.bpl', 'RegisterPackage', '{app}'),
  ('NAXEtnoObjektPackage.bpl', 'RegisterPackage', '{app}'),
  ('EtnoMottakPackage.bpl', 'RegisterPackage', '{app}'),
  ('EtnoGjenstandPackage.bpl', 'RegisterPackage', '{app}'),
  ('NAXEtnografisk.bpl', 'RegisterPackage', '{app}'),
  ('NAXMagasinPackage.bpl', 'RegisterPackage', '{app}');
