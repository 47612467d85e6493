-- Demo collection: the users' list directories, translatable strings, bibliography cards,
-- case records and photo sheets. The demo lists hold objects of the metadata table with
-- id 1, the object table nax_etno_gjenstand_o.gjenstand.
CREATE PROCEDURE nax_demo.lag_registre(s bigint)
LANGUAGE plpgsql
SET search_path = nax_felles, nax_etno_gjenstand_o, pg_catalog AS $$
DECLARE
  dato timestamp(0) := timestamp '2025-09-01 12:00';
BEGIN
  INSERT INTO lister__brukarar (usr, namn) VALUES
    ('NAXADMIN', 'Eirik Lunde'), ('KURATOR', 'Sigrid Bakken'), ('GJEST', 'Gjestebruker');
  INSERT INTO lister__grupper (gruppe_id, gruppe) VALUES (1, 'Etnografisk seksjon'), (2, 'Magasinet');
  INSERT INTO lister__brukar_gruppe (gruppe_id, usr) VALUES (1, 'NAXADMIN'), (1, 'KURATOR'), (2, 'KURATOR');
  INSERT INTO lister__modus (modus_id, modus) VALUES
    (0, 'Privat'), (1, 'Gruppen kan lese'), (2, 'Gruppen kan endre'), (3, 'Alle kan lese'), (4, 'Alle kan endre');
  INSERT INTO lister__katalogtyper (katalogtype) VALUES
    ('NAVIGATOR'), ('SIST_AKSESSERT'), ('STANDARDNAVIGATOR'), ('PROSJEKT');

  INSERT INTO lister__katalog (katalog_id, forelder_id, namn, usr, gruppe_id, modus, ekspandert, katalogtype, oppretta, endra)
  VALUES
    (0, 0, 'Kataloger', NULL, NULL, 3, 'Y', NULL, dato, dato),
    (1, 0, 'Eirik Lunde', 'NAXADMIN', 1, 0, 'Y', NULL, dato, dato),
    (2, 0, 'Sigrid Bakken', 'KURATOR', 1, 0, 'Y', NULL, dato, dato),
    (3, 0, 'Gjestebruker', 'GJEST', NULL, 0, 'N', NULL, dato, dato),
    (4, 0, 'Felles', 'NAXADMIN', 1, 3, 'Y', NULL, dato, dato),
    (5, 4, 'Standardnavigator', 'NAXADMIN', 1, 3, 'N', 'STANDARDNAVIGATOR', dato, dato),
    (6, 4, 'Magasinrevisjonen', 'KURATOR', 2, 2, 'N', 'PROSJEKT', dato, dato),
    (11, 1, 'Navigator', 'NAXADMIN', NULL, 0, 'N', 'NAVIGATOR', dato, dato),
    (12, 2, 'Navigator', 'KURATOR', NULL, 0, 'N', 'NAVIGATOR', dato, dato),
    (13, 3, 'Navigator', 'GJEST', NULL, 0, 'N', 'NAVIGATOR', dato, dato),
    (21, 1, 'Sist brukt', 'NAXADMIN', NULL, 0, 'N', 'SIST_AKSESSERT', dato, dato),
    (22, 2, 'Sist brukt', 'KURATOR', NULL, 0, 'N', 'SIST_AKSESSERT', dato, dato),
    (23, 3, 'Sist brukt', 'GJEST', NULL, 0, 'N', 'SIST_AKSESSERT', dato, dato),
    (24, 2, 'Utstillingen 2026', 'KURATOR', 1, 1, 'N', NULL, dato, dato);
  PERFORM setval('lister__katalog_seq', 1000);

  INSERT INTO lister__liste (liste_id, katalog_id, namn, usr, gruppe_id, modus, tabell_id, sporring, kommentar,
                             snarvegtype, snarveg_til_liste_id, snarveg_til_katalog_id, oppretta, endra)
  VALUES
    (1, 24, 'Masker og trommer', 'KURATOR', 1, 1, 1, NULL, 'Kandidater til utstillingen', NULL, NULL, NULL, dato, dato),
    (2, 6, 'Åpne revisjoner', 'KURATOR', 2, 2, 1,
     'select g.gjenstandid from gjenstand g, hendelser h where h.hid = g.klassifikasjon_hid and h.avsluttet = ''0''',
     'Gjenstander der magasinrevisjonen ikke er avsluttet', NULL, NULL, NULL, dato, dato),
    (3, 6, 'Til konservering', 'KURATOR', 2, 2, 1, NULL, NULL, NULL, NULL, NULL, dato, dato),
    (4, 5, 'Felles: Magasinrevisjonen', 'NAXADMIN', 1, 3, NULL, NULL, NULL, 'KATALOG', NULL, 6, dato, dato),
    (5, 12, 'Masker og trommer', 'KURATOR', NULL, 0, NULL, NULL, NULL, 'LISTE', 1, NULL, dato, dato),
    (6, 11, 'Gjenstander', 'NAXADMIN', NULL, 0, 1, NULL, NULL, 'SOKJESKJEMA', NULL, NULL, dato, dato);
  PERFORM setval('lister__liste_seq', 1000);

  INSERT INTO lister__listedata (liste_id, tabell_id, objekt_id, usr, sortering)
  SELECT 1, 1, g.gjenstandid, 'KURATOR', row_number() OVER (ORDER BY g.gjenstandid)
    FROM gjenstand_gjterm g WHERE g.gjenstandstermid IN (6, 7) AND nax_demo.r(s, g.gjenstandid, 110) < 0.1;
  INSERT INTO lister__listedata (liste_id, tabell_id, objekt_id, usr, sortering)
  SELECT 3, 1, g.gjenstandid, 'KURATOR', row_number() OVER (ORDER BY g.gjenstandid)
    FROM gjenstand g WHERE g.tilstandskode = '3' AND nax_demo.r(s, g.gjenstandid, 111) < 0.3;

  INSERT INTO rapporter__rapport (item_id, folder_id, item_name, skjema_navn, tabell_navn, usr, modus, gruppe_id)
  VALUES (1, 6, 'Revisjonsstatus per magasin', 'NAX_ETNO_GJENSTAND_O', 'GJENSTAND', 'KURATOR', 2, 2),
         (2, 24, 'Utstillingsliste', 'NAX_ETNO_GJENSTAND_O', 'GJENSTAND', 'KURATOR', 1, 1);
  PERFORM setval('rapporter__rapport_seq', 1000);

  INSERT INTO nax_trans_languages (lang_code, lang_name_id, display) VALUES
    ('nob', 'SPRAAK_BOKMAAL', 'Y'), ('nno', 'SPRAAK_NYNORSK', 'Y'), ('eng', 'SPRAAK_ENGELSK', 'Y'),
    ('sme', 'SPRAAK_NORDSAMISK', 'N'), ('NOR', 'SPRAAK_NORSK', 'Y');
  INSERT INTO nax_trans_string_categories (category) VALUES ('Feltnavn'), ('Melding'), ('Meny'), ('Språk');
  INSERT INTO nax_trans_strings (id, default_lang_code, category, owner, exception_number, creator)
  SELECT id, 'nob', kat, 'NAX_ETNO_GJENSTAND_O', feil, 'NAXADMIN' FROM (VALUES
    ('SPRAAK_BOKMAAL', 'Språk', NULL), ('SPRAAK_NYNORSK', 'Språk', NULL), ('SPRAAK_ENGELSK', 'Språk', NULL),
    ('SPRAAK_NORDSAMISK', 'Språk', NULL), ('SPRAAK_NORSK', 'Språk', NULL), ('FELT_MUSEUMSNR', 'Feltnavn', NULL),
    ('FELT_GJENSTANDSTERM', 'Feltnavn', NULL), ('MENY_NY_REVISJON', 'Meny', NULL),
    ('FEIL_HENDELSE_AVSLUTTET', 'Melding', 20001), ('FEIL_ATTRIBUTT_FINNES', 'Melding', 20004)) v (id, kat, feil);
  INSERT INTO nax_trans_translations (id, lang_code, string, creator) VALUES
    ('SPRAAK_BOKMAAL', 'nob', 'Norsk bokmål', 'NAXADMIN'), ('SPRAAK_BOKMAAL', 'eng', 'Norwegian Bokmål', 'NAXADMIN'),
    ('SPRAAK_NYNORSK', 'nob', 'Norsk nynorsk', 'NAXADMIN'), ('SPRAAK_NYNORSK', 'nno', 'Norsk nynorsk', 'NAXADMIN'),
    ('SPRAAK_ENGELSK', 'nob', 'Engelsk', 'NAXADMIN'), ('SPRAAK_ENGELSK', 'eng', 'English', 'NAXADMIN'),
    ('SPRAAK_NORDSAMISK', 'nob', 'Nordsamisk', 'NAXADMIN'), ('SPRAAK_NORDSAMISK', 'sme', 'Davvisámegiella', 'NAXADMIN'),
    ('SPRAAK_NORSK', 'nob', 'Norsk', 'NAXADMIN'), ('SPRAAK_NORSK', 'eng', 'Norwegian', 'NAXADMIN'),
    ('FELT_MUSEUMSNR', 'nob', 'Museumsnr', 'NAXADMIN'), ('FELT_MUSEUMSNR', 'eng', 'Museum number', 'NAXADMIN'),
    ('FELT_GJENSTANDSTERM', 'nob', 'Gjenstandsterm', 'NAXADMIN'), ('FELT_GJENSTANDSTERM', 'nno', 'Gjenstandsterm', 'NAXADMIN'),
    ('FELT_GJENSTANDSTERM', 'eng', 'Object name', 'NAXADMIN'),
    ('MENY_NY_REVISJON', 'nob', 'Ny magasinrevisjon', 'NAXADMIN'), ('MENY_NY_REVISJON', 'eng', 'New storage revision', 'NAXADMIN'),
    ('FEIL_HENDELSE_AVSLUTTET', 'nob', 'Hendelsen er avsluttet og kan ikke endres.', 'NAXADMIN'),
    ('FEIL_HENDELSE_AVSLUTTET', 'eng', 'The event is closed and cannot be changed.', 'NAXADMIN'),
    ('FEIL_ATTRIBUTT_FINNES', 'nob', 'Denne typen er allerede registrert.', 'NAXADMIN');

  INSERT INTO bibl_normarc_feltkode (feltkode, feltnamn, sortering) VALUES
    (20, 'ISBN', 1), (100, 'Hovedinnførsel - personnavn', 2), (245, 'Tittel og ansvarsangivelse', 3),
    (260, 'Utgivelse, distribusjon', 4), (300, 'Fysisk beskrivelse', 5), (500, 'Generell note', 6),
    (650, 'Emneord', 7);
  INSERT INTO bibl_normarc_delfeltkode (feltkode, delfeltkode, feltnamn, sortering) VALUES
    (20, 'a', 'ISBN', 1), (100, 'a', 'Navn', 1), (100, 'd', 'Datoer', 2), (245, 'a', 'Tittel', 1),
    (245, 'b', 'Undertittel', 2), (245, 'c', 'Ansvarsangivelse', 3), (260, 'a', 'Utgivelsessted', 1),
    (260, 'b', 'Forlag', 2), (260, 'c', 'Utgivelsesår', 3), (300, 'a', 'Omfang', 1),
    (300, 'b', 'Illustrasjoner', 2), (500, 'a', 'Note', 1), (650, 'a', 'Emneord', 1),
    (650, 'z', 'Geografisk underavdeling', 2);
  INSERT INTO bibl_normarc_indikator (feltkode, posisjon, indikator, indikator_forklaring)
  SELECT feltkode, p, 'B', 'Blank - ikke definert' FROM bibl_normarc_feltkode, generate_series(1, 2) p;
  INSERT INTO bibl_normarc_indikator (feltkode, posisjon, indikator, indikator_forklaring) VALUES
    (100, 1, '1', 'Etternavn først'), (245, 1, '0', 'Ingen biinnførsel for tittel'),
    (245, 1, '1', 'Biinnførsel for tittel'), (650, 2, '0', 'Emneord fra kontrollert liste');

  INSERT INTO bibliografi (bibl_id, "logg#laast", "logg#bruker", "logg#dato")
  SELECT b, CASE WHEN b = 3 THEN 'J' ELSE 'N' END, CASE WHEN b = 3 THEN 'NAXADMIN' END,
         CASE WHEN b = 3 THEN dato END
    FROM generate_series(0, 11) b;
  CREATE TEMP TABLE demo_bok ON COMMIT DROP AS
  SELECT b - 1 AS bibl_id, forfatter, tittel, sted, forlag, aar, emne FROM (VALUES
    (1, 'Haugen, Ingrid', 'Flettede kurver fra Vest-Afrika', 'Oslo', 'Fjellheim forlag', '1978', 'kurver'),
    (2, 'Berg, Johan', 'Masker og makt', 'Bergen', 'Vestkyst akademisk', '1985', 'masker'),
    (3, 'Dahl, Liv', 'Reinskinn og rikdom', 'Tromsø', 'Nordlys bok', '1991', 'skinnarbeid'),
    (4, 'Strand, Per', 'Trommer i Stillehavet', 'Oslo', 'Fjellheim forlag', '1969', 'musikkinstrumenter'),
    (5, 'Moe, Astrid', 'Samlere og samlinger', 'Trondheim', 'Tapir-kopien', '2003', 'museumshistorie'),
    (6, 'Eide, Knut', 'Perler og prestisje', 'Oslo', 'Fjellheim forlag', '2010', 'smykker'),
    (7, 'Lie, Randi', 'Leire og ild', 'Bergen', 'Vestkyst akademisk', '1999', 'keramikk'),
    (8, 'Solberg, Nils', 'Magasinet som arkiv', 'Oslo', 'Museumsforlaget', '2016', 'magasinering'),
    (9, 'Hagen, Marit', 'Vevde verdener', 'Hamar', 'Innlandsbok', '1994', 'tekstiler'),
    (10, 'Aasen, Tor', 'Ting på reise', 'Oslo', 'Museumsforlaget', '2021', 'proveniens'),
    (11, 'Østby, Åse', 'Konservering av organisk materiale', 'Oslo', 'Museumsforlaget', '2008', 'konservering'),
    (12, 'Fjeld, Øystein', 'Fra misjonsmark til montre', 'Stavanger', 'Vestkyst akademisk', '1988', 'misjon')) v
    (b, forfatter, tittel, sted, forlag, aar, emne);
  INSERT INTO bibl_litt_felt (bibl_id, feltkode, lpnr_felt, ind1, ind2)
  SELECT bibl_id, f, 0, CASE f WHEN 100 THEN '1' WHEN 245 THEN '1' ELSE 'B' END, 'B'
    FROM demo_bok, unnest(ARRAY[100, 245, 260, 300, 650]) f;
  INSERT INTO bibl_litt_delfelt (bibl_id, feltkode, lpnr_felt, delfeltkode, grpnr_delfelt, delfelt_tekst)
  SELECT bibl_id, f, 0, d, 0, t FROM demo_bok
   CROSS JOIN LATERAL (VALUES (100, 'a', forfatter), (245, 'a', tittel), (245, 'c', forfatter), (260, 'a', sted),
                              (260, 'b', forlag), (260, 'c', aar), (300, 'a', (120 + bibl_id * 17) || ' s.'),
                              (300, 'b', 'ill.'), (650, 'a', emne)) x (f, d, t);

  INSERT INTO systemsak (saksnr, beskrivelse, forslag, losning, prioritering, status, innmeldtdato, losningsdato,
                         statusdato, kategori, ansvarlig, kommentar_bruker, kommentar_bruker_dato, objekter)
  VALUES
    (1, 'Strekkodelappen skrives ut med feil museumsnummer for gjenstander med undernummer.',
     'Ta med undernummeret på lappen.', 'Rettet i utskriftsrutinen.', 1, 'OK', dato - interval '200 days',
     dato - interval '150 days', dato - interval '150 days', 'Feil', 'Eirik Lunde',
     'Gjelder bare nye lapper.', dato - interval '199 days', '1204#1205#'),
    (2, 'Ønsker å kunne søke på materialtype i magasinrevisjonen.', 'Legg til felt i søket.', NULL, 2,
     'Ønske', dato - interval '90 days', NULL, dato - interval '60 days', 'Ønske', 'Sigrid Bakken', NULL, NULL, NULL),
    (3, 'Treet i magasinfanen viser ikke nye bokser før oppfrisk.', NULL, NULL, 2, 'Bug',
     dato - interval '30 days', NULL, dato - interval '30 days', 'Feil', 'Eirik Lunde', NULL, NULL, NULL),
    (4, 'Flytting av flyttekontainer tar lang tid.', 'Undersøk indekser.', NULL, 3, 'Under arbeid',
     dato - interval '12 days', NULL, dato - interval '5 days', 'Ytelse', 'Eirik Lunde', NULL, NULL, NULL);

  -- Photographs of about one object in twenty: a TIFF original and a JPEG copy each.
  INSERT INTO felles__personrolle (personrolle_id, navn, er_prosess_relatert) VALUES
    (1, 'fotograf', '1'), (2, 'assistent', '1'), (3, 'skanner', '1'), (4, 'motiv', '0'), (5, 'rettighetshaver', '0');
  INSERT INTO basemateriale (navn) VALUES ('acetat'), ('polyester'), ('glass'), ('papir');
  INSERT INTO bildeform (navn) VALUES ('negativ'), ('dias'), ('papirkopi'), ('glassplate');
  INSERT INTO filmformat (navn, enhets_type) VALUES
    ('35 mm', 1), ('6x6 cm', 1), ('4x5 tommer', 1), ('13x18 cm', 2), ('10x15 cm', 2);
  CREATE TEMP TABLE demo_foto ON COMMIT DROP AS
  SELECT gjenstandid AS id, museumsnr, unr FROM gjenstand WHERE nax_demo.r(s, gjenstandid, 113) < 0.05;
  INSERT INTO felles__mediagruppe_enhet (mediagruppe_enhets_id, tittel, filmnr_negativnr, sidenr)
  SELECT id, 'Museumsnr. ' || museumsnr || coalesce('/' || unr, ''), 'DIG-' || lpad(id::text, 6, '0'), NULL FROM demo_foto;
  INSERT INTO felles__opptak (opptaks_id, mediagruppe_enhets_id, opptaksdato, opptaksenhet, enhetsinnstillinger, programvare)
  SELECT id, id, timestamp '2019-02-04' + (nax_demo.r(s, id, 114) * 2000)::integer * interval '1 day',
         'Digitalt mellomformatkamera', 'ISO 100, f/11, 1/125', 'Fremkallingsprogrammet 12' FROM demo_foto;
  INSERT INTO felles__opptak_person (opptaks_id, person_id, personrolle_id, dato)
  SELECT id, 3 + nax_demo.velg(s, id, 115, 37), 1, NULL FROM demo_foto;
  INSERT INTO felles__media_objekt (media_objekt_id, opptaks_id, er_kopi, format, tittel)
  SELECT 2 * id - 1 + k, id, k::text, CASE k WHEN 0 THEN 'TIFF' ELSE 'JPEG' END,
         CASE k WHEN 0 THEN 'Digital original' ELSE 'Visningskopi' END
    FROM demo_foto, generate_series(0, 1) k;
  INSERT INTO felles__media_fil (mediafil_id, media_objekt_id, filnavn, innholdstype, "høyde", bredde, storrelse,
                                 filformat, mediatype)
  SELECT m.media_objekt_id, m.media_objekt_id,
         'etno/' || lpad(m.opptaks_id::text, 6, '0') || CASE m.er_kopi WHEN '0' THEN '.tif' ELSE '.jpg' END,
         'bilde', CASE m.er_kopi WHEN '0' THEN 5304 ELSE 1200 END, CASE m.er_kopi WHEN '0' THEN 7952 ELSE 1800 END,
         CASE m.er_kopi WHEN '0' THEN 126500000 ELSE 412000 + m.opptaks_id % 90000 END,
         m.format, CASE m.er_kopi WHEN '0' THEN 'image/tiff' ELSE 'image/jpeg' END
    FROM felles__media_objekt m;
  UPDATE felles__mediagruppe_enhet SET fremvisnings_mediafil_id = 2 * mediagruppe_enhets_id;
  INSERT INTO felles__mediagruppe_eobjekt (mediagruppe_enhets_id, tabell_id, rad_id, kildetype, er_default)
  SELECT id, 1, id, 'original', '1' FROM demo_foto;
  UPDATE gjenstand g SET mediagruppe_enhets_id = f.id FROM demo_foto f WHERE f.id = g.gjenstandid;

  INSERT INTO nax_zorvafotoadm.fotoark (fotoark_id, filmnr, motivbeskrivelse, sted_id)
  SELECT f, 'F-2019-' || lpad(f::text, 3, '0'),
         (ARRAY['Markedsdag', 'Båter på stranden', 'Veving i landsbyen', 'Seremoni ved høvdingens hus',
                'Barn som leker'])[1 + f % 5], nax_demo.velg(s, f, 112, 40)
    FROM generate_series(1, 15) f;
  PERFORM setval('nax_zorvafotoadm.fotoark_id_seq', 1000);
END
$$;
