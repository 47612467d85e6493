-- The metadata of the demo collection: the standard application (-1, what the client
-- shows without "-a") with every table and view the client shows, and the storage
-- management application (2) with the objects, events, places and photographs.
SET search_path = nax_metadata;

INSERT INTO skjema__applikasjon (applikasjon_id, navn, beskrivelse) VALUES
  (-1, 'Samlingsdatabasen', 'Hele samlingsdatabasen'),
  (2, 'Magasinforvaltning', 'Gjenstander, hendelser, steder og fotografier for magasinet');

INSERT INTO ma_skjema__tabell_kategori (kategori_id, navn, super_kategori_id) VALUES
  (1, 'Etnografisk samling', NULL),
  (2, 'Gjenstander', 1),
  (3, 'Hendelser', 1),
  (4, 'Steder', 1),
  (5, 'Termer og koder', 1),
  (6, 'Felles registre', NULL),
  (7, 'Aktører', 6),
  (8, 'Foto', 6),
  (9, 'Administrasjon', NULL);

-- Tables without a category are only reached through foreign keys (link tables and the
-- event kinds that an object points at).
-- The first column of a list query names the object in the list window.
INSERT INTO skjema__tabell (tabell_id, skjema, navn, display_navn, tabell_type, kategori_id, sorteringsnr,
                            primaer_nokkel_felt, sekvens, primaer_soeke_felt, objektviser_flapp_tittel,
                            beskrivelse_kort, liste_query) VALUES
  (1, 'NAX_ETNO_GJENSTAND_O', 'GJENSTAND', 'Gjenstand', 1, 2, 10, 'GJENSTANDID', 'NAX_ETNO_GJENSTAND_O.OBJECT_SEQ',
   'MUSEUMSNR', 'Gjenstand', 'Gjenstandene i den etnografiske samlingen',
   'SELECT GJENSTAND.MUSEUMSNR || NVL2(GJENSTAND.UNR, ''/'' || GJENSTAND.UNR, '''') MUSEUMSNR, '
   'GJENSTAND.GJENSTANDSBESKRIVELSE, GJENSTAND.CURRENTPLACE FROM GJENSTAND WHERE GJENSTAND.GJENSTANDID = :liste_objekt'),
  (2, 'NAX_ETNO_GJENSTAND_O', 'VGJENSTAND_ETNO', 'Gjenstandsoversikt', 1, 2, 20, 'GJENSTANDID', NULL,
   'MUSEUMSNR', 'Gjenstand', 'Gjenstandene med klassifikasjonen slik varehuset har den', NULL),
  (3, 'NAX_ETNO_GJENSTAND_O', 'VIEW_ETNO_MAGASINREVISJON', 'Magasinrevisjon', 1, 2, 30, 'GJENSTANDID', NULL,
   'MUSEUMSNR', 'Revisjon', 'Gjenstandene med magasinplassering for magasinrevisjonen', NULL),
  (4, 'NAX_ETNO_GJENSTAND_O', 'STED', 'Sted', 1, 4, 10, 'STEDID', 'NAX_ETNO_GJENSTAND_O.STED_ID_SEQ',
   'STEDTEKST', 'Sted', 'Magasinet og stedene der gjenstandene ble laget og brukt', NULL),
  (5, 'NAX_ETNO_GJENSTAND_O', 'HENDELSER', 'Hendelse', 1, 3, 10, 'HID', 'NAX_ETNO_GJENSTAND_O.HENDELSER_SEQ',
   'SAKSNR', 'Hendelse', NULL, NULL),
  (6, 'NAX_ETNO_GJENSTAND_O', 'INNKOMSTER', 'Innkomst', 1, 3, 20, 'HID', NULL, 'SAKSNR', 'Innkomst',
   'Mottak, deponering og lån til museet', NULL),
  (7, 'NAX_ETNO_GJENSTAND_O', 'UTLAAN', 'Utlån', 1, 3, 30, 'HID', NULL, 'UTLAANSNR', 'Utlån', NULL, NULL),
  (8, 'NAX_ETNO_GJENSTAND_O', 'UTSTILLING', 'Utstilling', 1, 3, 40, 'HID', NULL, 'UTSTILLINGSNAVN', 'Utstilling', NULL, NULL),
  (9, 'NAX_ETNO_GJENSTAND_O', 'MAAL', 'Mål', 1, NULL, NULL, 'HID', NULL, NULL, NULL, NULL, NULL),
  (10, 'NAX_ETNO_GJENSTAND_O', 'KLASSIFIKASJON', 'Klassifikasjon', 1, NULL, NULL, 'HID', NULL, NULL, NULL, NULL, NULL),
  (11, 'NAX_ETNO_GJENSTAND_O', 'GJENSTANDSTERMER', 'Gjenstandstermer', 2, 5, 10, 'GJENSTANDSTERMID', NULL,
   'GJENSTANDSTERM', NULL, NULL, NULL),
  (12, 'NAX_ETNO_GJENSTAND_O', 'GJENSTANDSTYPER', 'Gjenstandstyper', 2, 5, 20, 'GJTYPEID', NULL, 'GJTYPE', NULL, NULL, NULL),
  (13, 'NAX_ETNO_GJENSTAND_O', 'OCM', 'OCM-koder', 2, 5, 30, 'OCMID', NULL, 'OCMKODE', NULL, NULL, NULL),
  (14, 'NAX_ETNO_GJENSTAND_O', 'TILSTANDSBESKRIVELSER', 'Tilstandsbeskrivelser', 2, 5, 40, 'TILSTANDSBESKRID', NULL,
   'TILSTANDSBESKRIVELSE', NULL, NULL, NULL),
  (15, 'NAX_ETNO_GJENSTAND_O', 'BEHANDLINGER', 'Behandlinger', 2, 5, 50, 'BEHANDLINGID', NULL, 'BEHANDLING', NULL, NULL, NULL),
  (16, 'NAX_ETNO_GJENSTAND_O', 'MATERIALER', 'Materialer', 2, 5, 60, 'MATRID', NULL, 'MATERIALE', NULL, NULL, NULL),
  (17, 'NAX_ETNO_GJENSTAND_O', 'VARIANTER', 'Varianter', 2, 5, 70, 'VARIANTID', NULL, 'VARIANT', NULL, NULL, NULL),
  (18, 'NAX_ETNO_GJENSTAND_O', 'HENDELSESTYPER', 'Hendelsestyper', 2, 5, 80, 'HENDELSESTYPEID',
   'NAX_ETNO_GJENSTAND_O.HENDELSESTYPE_SEQ', 'HENDELSESTYPE', NULL, NULL, NULL),
  (19, 'NAX_ETNO_GJENSTAND_O', 'ROLLE', 'Roller', 2, 5, 90, 'ROLLEID', 'NAX_ETNO_GJENSTAND_O.ROLLE_SEQ', 'ROLLE',
   NULL, NULL, NULL),
  (20, 'NAX_ETNO_GJENSTAND_O', 'KOMMENTAR_TAG', 'Kommentarmerker', 2, 9, 30, 'NAVN', NULL, 'NAVN', NULL,
   'Merkene magasinpersonalet setter rundt deler av en kommentar', NULL),
  (21, 'NAX_ETNO_GJENSTAND_O', 'GJENSTAND_GJTERM', 'Gjenstandens termer', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (22, 'NAX_ETNO_GJENSTAND_O', 'GJENSTAND_MATERIALE', 'Gjenstandens materialer', 1, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL),
  (23, 'NAX_ETNO_GJENSTAND_O', 'FOLKEGRUPPER', 'Folkegruppe', 1, 7, 30, 'AKTORID', NULL, 'FOLKEGRUPPE', 'Folkegruppe',
   NULL, NULL),
  (24, 'NAX_ETNO_GJENSTAND_O', 'DOKUMENTER', 'Dokument', 1, 3, 50, 'DOKID', 'NAX_ETNO_GJENSTAND_O.DOKUMENT_SEQ',
   'TITTEL', 'Dokument', NULL, NULL),
  (30, 'NAX_FELLES', 'PERSON', 'Person', 1, 7, 10, 'AKTORID', NULL, 'NAVN', 'Person', NULL,
   'SELECT PERSON.NAVN, PERSON.ADRESSE FROM PERSON WHERE PERSON.AKTORID = :liste_objekt'),
  (31, 'NAX_FELLES', 'ORGANISASJONER', 'Organisasjon', 1, 7, 20, 'AKTORID', NULL, 'ORGNAVN', 'Organisasjon', NULL, NULL),
  (32, 'NAX_FELLES', 'FELLES__MEDIAGRUPPE_ENHET', 'Fotografi', 1, 8, 10, 'MEDIAGRUPPE_ENHETS_ID',
   'NAX_FELLES.MEDIAGRUPPE_ENHET_SEQ', 'TITTEL', 'Fotografi', 'Fotografiene med opptak, versjoner og filer',
   'SELECT FELLES__MEDIAGRUPPE_ENHET.TITTEL, FELLES__MEDIAGRUPPE_ENHET.FILMNR_NEGATIVNR, FELLES__MEDIAGRUPPE_ENHET.SIDENR '
   'FROM FELLES__MEDIAGRUPPE_ENHET WHERE FELLES__MEDIAGRUPPE_ENHET.MEDIAGRUPPE_ENHETS_ID = :liste_objekt'),
  (33, 'NAX_FELLES', 'FELLES__MEDIA_FIL', 'Mediafil', 1, 8, 20, 'MEDIAFIL_ID', 'NAX_FELLES.MEDIA_FIL_SEQ', 'FILNAVN',
   'Mediafil', NULL, NULL),
  (34, 'NAX_FELLES', 'FELLES__MEDIA_OBJEKT', 'Mediaobjekt', 1, NULL, NULL, 'MEDIA_OBJEKT_ID',
   'NAX_FELLES.MEDIA_OBJEKT_SEQ', NULL, NULL, NULL, NULL),
  (35, 'NAX_FELLES', 'FELLES__OPPTAK', 'Opptak', 1, NULL, NULL, 'OPPTAKS_ID', 'NAX_FELLES.OPPTAK_SEQ', NULL, NULL, NULL, NULL),
  (36, 'NAX_FELLES', 'FELLES__PERSON', 'Fotopersoner', 2, 8, 30, 'PERSON_ID', 'NAX_FELLES.PERSON_SEQ', 'NAVN', NULL,
   NULL, NULL),
  (37, 'NAX_FELLES', 'FELLES__PERSONROLLE', 'Personroller', 2, 8, 40, 'PERSONROLLE_ID', NULL, 'NAVN', NULL, NULL, NULL),
  (38, 'NAX_FELLES', 'NAX_TRANS_LANGUAGES', 'Språk', 2, 9, 20, 'LANG_CODE', NULL, 'LANG_CODE', NULL, NULL, NULL),
  (39, 'NAX_FELLES', 'SYSTEMSAK', 'Systemsak', 1, 9, 10, 'SAKSNR', NULL, 'BESKRIVELSE', 'Systemsak',
   'Meldte feil og ønsker om systemet', NULL),
  (40, 'NAX_FELLES', 'V_BIBLIOGRAFI', 'Bibliografi', 1, 6, 10, 'BIBL_ID', NULL, 'FORFATTAR_TITTEL', 'Bibliografi', NULL,
   NULL),
  (50, 'NAX_ZORVAFOTOADM', 'FOTOARK', 'Fotoark', 1, 8, 50, 'FOTOARK_ID', 'NAX_ZORVAFOTOADM.FOTOARK_ID_SEQ', 'FILMNR',
   'Fotoark', NULL, NULL);

INSERT INTO ma_skjema__tabell_for_appl (applikasjon_id, tabell_id)
SELECT -1, tabell_id FROM skjema__tabell;

-- An object replaced by a merge or split lives on in the new ones and is no hit of its own
-- (the views of the objects leave it out themselves).
INSERT INTO skjema__tabell_soekekilde (tabell_id, kilde) VALUES (1, 'NAX_ETNO_GJENSTAND_O.GJENSTAND_LEVENDE');
INSERT INTO ma_skjema__tabell_for_appl (applikasjon_id, tabell_id)
SELECT 2, tabell_id FROM skjema__tabell
 WHERE tabell_id BETWEEN 1 AND 22 AND tabell_id <> 20 OR tabell_id BETWEEN 32 AND 35;

-- The fields come from the catalogue; the display names, widths and flags below are the
-- museum's own choices (the rest keep the name made from the column's).
DO $$
DECLARE
  t integer;
BEGIN
  FOR t IN SELECT tabell_id FROM skjema__tabell ORDER BY tabell_id LOOP
    CALL beskriv_felter(t);
  END LOOP;
END
$$;

-- Names that mean the same in every table.
UPDATE skjema__felt f SET display_navn = v.display_navn
  FROM (VALUES ('HID', 'HID'), ('HAS_NOTE', 'Merknad'), ('SAKSNR', 'Saksnr.'), ('SKJULE', 'Skjult'),
               ('AKTORID', 'Aktør-ID'), ('ADRESSE', 'Adresse'), ('TELEFON', 'Telefon'),
               ('ENGELSK_TERM', 'Engelsk term'), ('DEL_AV', 'Del av'), ('KOMMENTAR', 'Kommentar'),
               ('MUSEUMS_ID', 'Museum'), ('GJENSTANDID', 'Gjenstands-ID'), ('STEDID', 'Steds-ID'),
               ('MEDIAGRUPPE_ENHETS_ID', 'Fotografi-ID'), ('MEDIAFIL_ID', 'Mediafil-ID'),
               ('MEDIA_OBJEKT_ID', 'Mediaobjekt-ID'), ('OPPTAKS_ID', 'Opptaks-ID')) v (navn, display_navn)
 WHERE f.navn = v.navn;

CREATE TEMP TABLE felt_valg (tabell_id integer, navn text, display_navn text, default_bredde integer,
                             er_obligatorisk text, ignorer text, bokstav_type integer, default_soeke_type integer,
                             popup_type integer, popup_query text, sorteringsnr integer);
INSERT INTO felt_valg VALUES
  (1, 'GJENSTANDID', 'Gjenstands-ID', 80, '1', NULL, 0, 0, 0, NULL, 5),
  (1, 'MUSEUMSNR', 'Museumsnr.', 90, NULL, NULL, 1, 0, 0, NULL, 1),
  (1, 'UNR', 'Undernr.', 60, NULL, NULL, 0, 0, 0, NULL, 2),
  (1, 'MUSEUMSNR_TALL', 'Museumsnr. (tall)', NULL, NULL, '1', 0, 0, 0, NULL, NULL),
  (1, 'UNR_TALL', 'Undernr. (tall)', NULL, NULL, '1', 0, 0, 0, NULL, NULL),
  (1, 'GJENSTANDSBESKRIVELSE', 'Beskrivelse', 250, NULL, NULL, 0, 2, 0, NULL, 3),
  (1, 'TILSTANDSKODE', 'Tilstand', 50, NULL, NULL, 0, 0, 1,
   'SELECT ''0'' KODE FROM DUAL UNION SELECT ''1'' FROM DUAL UNION SELECT ''2'' FROM DUAL UNION SELECT ''3'' FROM DUAL', NULL),
  (1, 'CURRENTPLACE', 'Nåværende plassering', 200, NULL, NULL, 0, 2, 0, NULL, 4),
  (1, 'VURDERING', 'Vurdering', 80, NULL, NULL, 2, 0, 2,
   'SELECT DISTINCT VURDERING FROM GJENSTAND WHERE VURDERING IS NOT NULL ORDER BY VURDERING', NULL),
  (1, 'STREKKODEID', 'Strekkode', 80, NULL, NULL, 0, 0, 0, NULL, NULL),
  (1, 'EMISK', 'Emisk navn', 150, NULL, NULL, 0, 2, 0, NULL, NULL),
  (1, 'MEDIAGRUPPE_ENHETS_ID', 'Fotografi', NULL, NULL, NULL, 0, 0, 1,
   'SELECT MEDIAGRUPPE_ENHETS_ID, TITTEL FROM FELLES__MEDIAGRUPPE_ENHET ORDER BY TITTEL', NULL),
  (2, 'MUSEUMSNR', 'Museumsnr.', 90, NULL, NULL, 1, 0, 0, NULL, 1),
  (2, 'UNR', 'Undernr.', 60, NULL, NULL, 0, 0, 0, NULL, 2),
  (2, 'GJENSTANDSTERM', 'Gjenstandsterm', 150, NULL, NULL, 0, 2, 0, NULL, 3),
  (2, 'MATERIALE_TRIPPEL', 'Materiale', 150, NULL, NULL, 0, 2, 0, NULL, 4),
  (3, 'MUSEUMSNR', 'Museumsnr.', 90, NULL, NULL, 1, 0, 0, NULL, 1),
  (3, 'MAG_MAGASIN', 'Magasin', 100, NULL, NULL, 0, 0, 0, NULL, NULL),
  (3, 'MAG_HYLLE', 'Hylle', 60, NULL, NULL, 0, 0, 0, NULL, NULL),
  (3, 'MAG_BOKS', 'Boks', 60, NULL, NULL, 0, 0, 0, NULL, NULL),
  (4, 'STEDTEKST', 'Sted', 200, '1', NULL, 0, 2, 0, NULL, 1),
  (4, 'DEL_AV', 'Del av', NULL, NULL, NULL, 0, 0, 0, NULL, NULL),
  (4, 'STEDSTYPE', 'Stedstype', 80, NULL, NULL, 1, 0, 2,
   'SELECT DISTINCT STEDSTYPE FROM STED WHERE STEDSTYPE IS NOT NULL ORDER BY STEDSTYPE', 2),
  (5, 'AVSLUTTET', 'Avsluttet', 50, '1', NULL, 0, 0, 2, 'SELECT ''0'' FROM DUAL UNION SELECT ''1'' FROM DUAL', NULL),
  (5, 'START_DATO', 'Startdato', 80, NULL, NULL, 0, 0, 0, NULL, NULL),
  (5, 'HAS_NOTE', 'Merknad', 200, NULL, NULL, 0, 2, 0, NULL, NULL),
  (9, 'høyde', 'Høyde', 60, NULL, NULL, 0, 0, 0, NULL, NULL),
  (11, 'GJENSTANDSTERM', 'Gjenstandsterm', 150, '1', NULL, 0, 2, 0, NULL, 1),
  (16, 'MATERIALE', 'Materiale', 150, '1', NULL, 0, 2, 0, NULL, 1),
  (30, 'NAVN', 'Navn', 200, '1', NULL, 0, 2, 0, NULL, 1),
  (30, 'USERNAME', 'Brukernavn', 80, NULL, NULL, 1, 0, 0, NULL, NULL),
  (32, 'TITTEL', 'Tittel', 200, NULL, NULL, 0, 2, 0, NULL, 1),
  (32, 'FRIMERKEBILDE', 'Frimerkebilde', 120, NULL, NULL, 0, 0, 0, NULL, 2),
  (33, 'FILNAVN', 'Filnavn', 200, NULL, NULL, 0, 2, 0, NULL, 1),
  (33, 'BILDE', 'Bilde', 200, NULL, NULL, 0, 0, 0, NULL, 2),
  (33, 'MEDIATYPE', 'Mediatype', 80, NULL, NULL, 2, 0, 2,
   'SELECT DISTINCT MEDIATYPE FROM FELLES__MEDIA_FIL WHERE MEDIATYPE IS NOT NULL ORDER BY MEDIATYPE', NULL),
  (35, 'OPPTAKSDATO', 'Opptaksdato', 80, NULL, NULL, 0, 0, 0, NULL, NULL),
  (36, 'NAVN', 'Navn', 200, '1', NULL, 0, 2, 0, NULL, 1),
  (50, 'FILMNR', 'Filmnr.', 90, NULL, NULL, 1, 0, 0, NULL, 1),
  (50, 'STED_ID', 'Sted', NULL, NULL, NULL, 0, 0, 1,
   'SELECT STEDID, STEDTEKST FROM STED WHERE STEDSTYPE = ''lokalitet'' ORDER BY STEDTEKST', NULL);

UPDATE skjema__felt f
   SET display_navn = v.display_navn, default_bredde = v.default_bredde, er_obligatorisk = v.er_obligatorisk,
       ignorer = v.ignorer, bokstav_type = v.bokstav_type, default_soeke_type = v.default_soeke_type,
       popup_type = v.popup_type, popup_query = v.popup_query, sorteringsnr = coalesce(v.sorteringsnr, f.sorteringsnr)
  FROM felt_valg v
 WHERE f.tabell_id = v.tabell_id AND f.navn = oracle_name(v.navn);

DO $$
BEGIN
  IF (SELECT count(*) FROM felt_valg) <> (SELECT count(*) FROM skjema__felt f JOIN felt_valg v
                                             ON f.tabell_id = v.tabell_id AND f.navn = oracle_name(v.navn)) THEN
    RAISE EXCEPTION 'field choices name fields that the tables do not have';
  END IF;
END
$$;

-- The object's pointers to its current events are followed through the keys below.
UPDATE skjema__felt SET ignorer = '1'
 WHERE tabell_id = 1 AND navn LIKE '%\_HID' AND navn NOT IN ('MAAL_HID', 'KLASSIFIKASJON_HID', 'CURRENTPLACE_HID');

-- Keys between the tables: the link tables of an object's terms and materials are also
-- followed back from the object (inverse), places and events contain their own kind.
INSERT INTO skjema__fremmed_nokkel (nokkel_id, navn, display_navn, fra_tabell_id, til_tabell_id, bruk_invers, felt_par,
                                    ignorer) VALUES
  (1, 'GJENSTAND_MAAL', 'Mål', 1, 9, NULL, 'MAAL_HID#HID', NULL),
  (2, 'GJENSTAND_KLASSIFIKASJON', 'Klassifikasjon', 1, 10, NULL, 'KLASSIFIKASJON_HID#HID', NULL),
  (3, 'GJENSTAND_MEDIAGRUPPE', 'Fotografi', 1, 32, NULL, 'MEDIAGRUPPE_ENHETS_ID#MEDIAGRUPPE_ENHETS_ID', NULL),
  (4, 'GJENSTAND_PLASSERING', 'Nåværende plassering', 1, 5, NULL, 'CURRENTPLACE_HID#HID', NULL),
  (5, 'GJENSTAND_UTLAAN', 'Utlån', 1, 7, NULL, 'UTLAAN_HID#HID', '1'),
  (6, 'GJENSTAND_GJTERM_GJENSTAND', 'Gjenstandens termer', 21, 1, '1', 'GJENSTANDID#GJENSTANDID', NULL),
  (7, 'GJENSTAND_GJTERM_TERM', NULL, 21, 11, NULL, 'GJENSTANDSTERMID#GJENSTANDSTERMID', NULL),
  (8, 'GJENSTAND_MATERIALE_GJENSTAND', 'Gjenstandens materialer', 22, 1, '1', 'GJENSTANDID#GJENSTANDID', NULL),
  (9, 'GJENSTAND_MATERIALE_MATERIALE', NULL, 22, 16, NULL, 'MATRID#MATRID', NULL),
  (10, 'STED_DEL_AV', 'Del av', 4, 4, NULL, 'DEL_AV#STEDID', NULL),
  (11, 'HENDELSER_DEL_AV', 'Del av', 5, 5, NULL, 'DEL_AV#HID', NULL),
  (12, 'INNKOMSTER_HENDELSE', 'Hendelse', 6, 5, '1', 'HID#HID', NULL),
  (13, 'UTLAAN_HENDELSE', 'Hendelse', 7, 5, '1', 'HID#HID', NULL),
  (14, 'UTSTILLING_HENDELSE', 'Hendelse', 8, 5, '1', 'HID#HID', NULL),
  (15, 'MEDIA_FIL_MEDIA_OBJEKT', NULL, 33, 34, NULL, 'MEDIA_OBJEKT_ID#MEDIA_OBJEKT_ID', NULL),
  (16, 'MEDIA_OBJEKT_OPPTAK', NULL, 34, 35, '1', 'OPPTAKS_ID#OPPTAKS_ID', NULL),
  (17, 'OPPTAK_MEDIAGRUPPE', NULL, 35, 32, '1', 'MEDIAGRUPPE_ENHETS_ID#MEDIAGRUPPE_ENHETS_ID', NULL),
  (18, 'MEDIAGRUPPE_VISNINGSFIL', 'Visningsfil', 32, 33, NULL, 'FREMVISNINGS_MEDIAFIL_ID#MEDIAFIL_ID', NULL),
  (19, 'FOTOARK_STED', 'Sted', 50, 4, NULL, 'STED_ID#STEDID', NULL),
  (20, 'VGJENSTAND_GJENSTAND', 'Gjenstand', 2, 1, NULL, 'GJENSTANDID#GJENSTANDID', NULL),
  (21, 'MAGASINREVISJON_GJENSTAND', 'Gjenstand', 3, 1, NULL, 'GJENSTANDID#GJENSTANDID', NULL);

-- The pictures of a media file and the stamp-size picture of a photograph.
INSERT INTO skjema__bilde_felt (felt_id, format, maks_bredde, maks_hoyde)
SELECT felt_id, 'JPEG', b, h
  FROM skjema__felt JOIN (VALUES (32, 'FRIMERKEBILDE', 160, 120), (33, 'BILDE', 1800, 1200)) v (t, n, b, h)
    ON tabell_id = t AND navn = n;

-- Everybody reads the collection; the ethnographic tables and the photographs are edited
-- by the editing role, the administrative registers by the local administrators.
INSERT INTO skjema__tabell_rolle (tabell_id, rolle)
SELECT tabell_id, r FROM skjema__tabell, unnest(CASE WHEN tabell_id IN (20, 38, 39)
                                                     THEN ARRAY['naxr_samling_les', 'naxr_lokaladm']
                                                     ELSE ARRAY['naxr_samling_les', 'naxr_etnografisk_rediger'] END) r;
INSERT INTO skjema__applikasjon_rolle (applikasjon_id, rolle) VALUES
  (-1, 'naxr_samling_les'), (2, 'naxr_samling_les'), (2, 'naxr_etnografisk_rediger');

-- Photographs of objects, of photographs and of photo sheets credit the museum's persons.
INSERT INTO skjema__tabell_fotobase (tabell_id, personunivers_id) VALUES (1, 1), (32, 1), (50, 1);

-- The graphic formats the client relies on.
INSERT INTO nax__image_format (name, height, width) VALUES ('16x16', 16, 16), ('32x32', 32, 32);

RESET search_path;
