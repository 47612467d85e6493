-- Names instead of codes in the demo's search windows: the captions of the fields that kept
-- the name made from their column, and default result layouts for the events, the
-- accessions, the bibliography, the system cases, the translatable strings and the photo
-- sheets. What an event or an accession is known by (its kind's caption, its title, its dates
-- and who delivered it) lives in other tables; two overview views gather it, one row per event
-- and per card, and the layouts reach them through keys from the searched tables.

-- One row per event: its kinds' captions, its title (an exhibition's name, else the first line
-- of its note), its time (from its dates in the role "tidspunkt", else its start date) and who
-- delivered it (the persons an accession shows under "Innlevert av:"). Plain joins of what is
-- kept beside the event, so that a search joining it reads only the rows of the events it finds.
CREATE VIEW nax_etno_gjenstand_o.v_hendelse_oversikt AS
  SELECT h.hid, o.hendelsestype,
         coalesce(u.utstillingsnavn, nullif(split_part(h.has_note, E'\n', 1), '')) AS tittel,
         coalesce(o.fra, h.start_dato) AS fra_dato,
         o.til AS til_dato,
         o.levert_av
    FROM nax_etno_gjenstand_o.hendelser h
    LEFT JOIN nax_etno_gjenstand_o.hendelse_oversikt_gjeldende o ON o.hid = h.hid
    LEFT JOIN nax_etno_gjenstand_o.utstilling u ON u.hid = h.hid;
GRANT SELECT ON nax_etno_gjenstand_o.v_hendelse_oversikt TO naxr_samling_les;

-- The registrar finds accessions and events by their case numbers, which the searches compare
-- in upper case: equal to the number typed, or beginning with a pattern's fixed start.
CREATE INDEX innkomster_saksnr_idx ON nax_etno_gjenstand_o.innkomster (upper(saksnr::text) text_pattern_ops);
CREATE INDEX hendelser_saksnr_idx ON nax_etno_gjenstand_o.hendelser (upper(saksnr::text) text_pattern_ops);

-- One row per catalogue card: its author (field 100) and title (field 245), subfield a.
CREATE VIEW nax_felles.v_bibliografi_oversikt AS
  SELECT b.bibl_id,
         (SELECT string_agg(d.delfelt_tekst, '; ' ORDER BY d.lpnr_felt) FROM nax_felles.bibl_litt_delfelt d
           WHERE d.bibl_id = b.bibl_id AND d.feltkode = 100 AND d.delfeltkode = 'a') AS forfatter,
         (SELECT string_agg(d.delfelt_tekst, '; ' ORDER BY d.lpnr_felt) FROM nax_felles.bibl_litt_delfelt d
           WHERE d.bibl_id = b.bibl_id AND d.feltkode = 245 AND d.delfeltkode = 'a') AS tittel
    FROM nax_felles.bibliografi b;
GRANT SELECT ON nax_felles.v_bibliografi_oversikt TO naxr_samling_les;

SET search_path = nax_metadata;

-- The overviews are reached only through keys from the tables they describe.
INSERT INTO skjema__tabell (tabell_id, skjema, navn, display_navn, tabell_type, kategori_id, sorteringsnr,
                            primaer_nokkel_felt, sekvens, primaer_soeke_felt) VALUES
  (48, 'NAX_ETNO_GJENSTAND_O', 'V_HENDELSE_OVERSIKT', 'Hendelsesoversikt', 1, NULL, NULL, 'HID', NULL, NULL),
  (49, 'NAX_FELLES', 'V_BIBLIOGRAFI_OVERSIKT', 'Bibliografioversikt', 1, NULL, NULL, 'BIBL_ID', NULL, NULL);
INSERT INTO ma_skjema__tabell_for_appl (applikasjon_id, tabell_id) VALUES (-1, 48), (-1, 49), (2, 48);
CALL beskriv_felter(48);
CALL beskriv_felter(49);
INSERT INTO skjema__tabell_rolle (tabell_id, rolle) VALUES
  (48, 'naxr_samling_les'), (48, 'naxr_etnografisk_rediger'), (49, 'naxr_samling_les'), (49, 'naxr_etnografisk_rediger');

INSERT INTO skjema__fremmed_nokkel (nokkel_id, navn, display_navn, fra_tabell_id, til_tabell_id, bruk_invers, felt_par,
                                    ignorer) VALUES
  (22, 'HENDELSER_OVERSIKT', 'Oversikt', 5, 48, NULL, 'HID#HID', NULL),
  (23, 'INNKOMSTER_OVERSIKT', 'Oversikt', 6, 48, NULL, 'HID#HID', NULL),
  (24, 'BIBLIOGRAFI_OVERSIKT', 'Oversikt', 40, 49, NULL, 'BIBL_ID#BIBL_ID', NULL);

-- The captions of the fields that kept the name made from their column: Norwegian words for
-- abbreviations, codes and English, the system cases' as their viewer labels them.
CREATE TEMP TABLE felt_tekst (tabell_id integer, navn text, display_navn text);
INSERT INTO felt_tekst VALUES
  (1, 'CURRENTPLACE_HID', 'Plasseringshendelse'), (1, 'KLASSIFIKASJON_HID', 'Klassifikasjonshendelse'),
  (1, 'MAAL_HID', 'Målehendelse'),
  (2, 'CURRENTPLACE', 'Nåværende plassering'), (2, 'GJENSTANDSBESKRIVELSE', 'Beskrivelse'),
  (2, 'MUSEUMSNR_TALL', 'Museumsnr. (tall)'), (2, 'UNR_TALL', 'Undernr. (tall)'), (2, 'OCMKODE', 'OCM-kode'),
  (2, 'STREKKODEID', 'Strekkode'), (2, 'TILSTANDSKODE', 'Tilstand'),
  (3, 'UNR', 'Undernr.'), (3, 'MAG_BYGNING', 'Bygning'), (3, 'MAG_OMRAADE', 'Område'), (3, 'MAG_REOL', 'Reol'),
  (3, 'MAG_SEKSJON', 'Seksjon'), (3, 'MATERIALE_TRIPPEL', 'Materiale'), (3, 'OCMKODE', 'OCM-kode'),
  (3, 'OCMTEKST', 'OCM-tekst'), (3, 'TILSTANDSKODE', 'Tilstand'),
  (4, 'BNR', 'Bruksnr.'), (4, 'GNR', 'Gårdsnr.'), (4, 'BY_BYGD', 'By eller bygd'), (4, 'ER_TOPPNODE', 'Toppnode'),
  (4, 'GAARDSNAVN', 'Gårdsnavn'), (4, 'OMRAADE', 'Område'), (4, 'ORIGINALTSTED', 'Opprinnelig sted'),
  (4, 'OWC_KODE', 'OWC-kode'), (4, 'OWC_SPRAAK_ETN', 'OWC-språk og etnisitet'), (4, 'REGION1', 'Region 1'),
  (4, 'REGION2', 'Region 2'), (4, 'SPRAAK_ETN', 'Språk og etnisitet'), (4, 'STED_ID', 'Stedsnummer'),
  (4, 'STREKKODEID', 'Strekkode'), (4, 'STREKKODEID_HID', 'Strekkodehendelse'),
  (6, 'INNKOMSTTYPER', 'Innkomsttype'), (6, 'PROVENIENCE', 'Proveniens'),
  (7, 'UTLAANSNR', 'Utlånsnr.'),
  (9, 'ANNETMAAL', 'Annet mål'), (9, 'STL', 'Største lengde'), (9, 'STB', 'Største bredde'),
  (9, 'STH', 'Største høyde'), (9, 'STT', 'Største tykkelse'), (9, 'STM', 'Største mål'), (9, 'TVM', 'Tverrmål'),
  (11, 'GJENSTANDSTERMID', 'Term-ID'), (12, 'GJTYPE', 'Gjenstandstype'), (12, 'GJTYPEID', 'Type-ID'),
  (13, 'OCMID', 'OCM-ID'), (13, 'OCMKODE', 'OCM-kode'), (13, 'OCMTEKST', 'OCM-tekst'),
  (14, 'TILSTANDSBESKRID', 'Tilstands-ID'), (15, 'BEHANDLINGID', 'Behandlings-ID'), (16, 'MATRID', 'Materiale-ID'),
  (17, 'VARIANTID', 'Variant-ID'), (18, 'HENDELSESTYPEID', 'Hendelsestype-ID'), (19, 'ROLLEID', 'Rolle-ID'),
  (20, 'SORTERINGSNR', 'Sorteringsnr.'), (21, 'GJENSTANDSTERMID', 'Term-ID'), (21, 'KLASSHID', 'Klassifikasjonshendelse'),
  (22, 'MATRID', 'Materiale-ID'),
  (23, 'GML_TERM', 'Gammel term'), (23, 'KASTE_UGR', 'Kaste eller undergruppe'),
  (24, 'DOKID', 'Dokument-ID'), (24, 'DOKTYPE', 'Dokumenttype'),
  (31, 'ORGNAVN', 'Organisasjonsnavn'),
  (32, 'FILMNR_NEGATIVNR', 'Filmnr./negativnr.'), (32, 'FREMVISNINGS_MEDIAFIL_ID', 'Visningsfil'),
  (33, 'STORRELSE', 'Størrelse'),
  (34, 'ER_KOPI', 'Kopi'), (34, 'ID_I_SAMLING', 'Nummer i samlingen'), (34, 'MAGASINPLASSID', 'Magasinplass'),
  (34, 'PRODUKTNR', 'Produktnr.'), (34, 'SAMLINGSID', 'Samling'),
  (36, 'PERSON_ID', 'Person-ID'), (37, 'ER_PROSESS_RELATERT', 'Prosessrelatert'),
  (37, 'PERSONROLLE_ID', 'Personrolle-ID'),
  (38, 'DISPLAY', 'Vises'), (38, 'LANG_CODE', 'Språkkode'), (38, 'LANG_NAME_ID', 'Språknavn'),
  (39, 'LOSNING', 'Løsning'), (39, 'INNMELDTDATO', 'Innmeldt, dato'), (39, 'LOSNINGSDATO', 'Løsning, dato'),
  (39, 'STATUSDATO', 'Status, dato'), (39, 'KOMMENTAR_BRUKER', 'Kommentar, Bruker'),
  (39, 'KOMMENTAR_FAGLIG', 'Kommentar, Faglig'), (39, 'KOMMENTAR_UTVIKLER', 'Kommentar, Utvikler'),
  (39, 'KOMMENTAR_BRUKER_DATO', 'Kommentar, Bruker, dato'), (39, 'KOMMENTAR_FAGLIG_DATO', 'Kommentar, Faglig, dato'),
  (39, 'KOMMENTAR_UTVIKLER_DATO', 'Kommentar, Utvikler, dato'),
  (40, 'BIBL_ID', 'Katalognr.'), (40, 'FORFATTAR_TITTEL', 'Forfatter og tittel'), (40, 'LOGG#LAAST', 'Låst'),
  (40, 'LOGG#BRUKER', 'Låst av'), (40, 'LOGG#DATO', 'Låst, dato'),
  (41, 'ID', 'Streng-ID'), (41, 'DEFAULT_LANG_CODE', 'Standardspråk'), (41, 'CATEGORY', 'Kategori'),
  (41, 'OWNER', 'Eier'), (41, 'EXCEPTION_NUMBER', 'Feilnummer'), (41, 'CREATOR', 'Opprettet av'),
  (47, 'HENDELSESTYPEID', 'Hendelsestype'), (47, 'ROLLEID', 'Rolle'),
  (48, 'HID', 'Hendelses-ID'), (48, 'HENDELSESTYPE', 'Type'), (48, 'TITTEL', 'Tittel'), (48, 'FRA_DATO', 'Dato'),
  (48, 'TIL_DATO', 'Til dato'), (48, 'LEVERT_AV', 'Levert av'),
  (49, 'BIBL_ID', 'Katalognr.'), (49, 'FORFATTER', 'Forfatter'), (49, 'TITTEL', 'Tittel'),
  (50, 'FOTOARK_ID', 'Fotoark-ID'), (50, 'V_ANNEN_ARKIVIDENT', 'Annen arkivident');
-- The events' own id, in every table that is keyed by it.
INSERT INTO felt_tekst SELECT tabell_id, 'HID', 'Hendelses-ID' FROM skjema__felt WHERE navn = 'HID' AND tabell_id <> 48;


-- The default result layouts, made as 865_demo_field_layouts.sql makes its own (the nodes
-- numbered as the client numbers the tree of the table).
CREATE TEMP TABLE demo_layout (tabell_id integer, sortering text, noder text);
INSERT INTO demo_layout VALUES
  (5, 'Saksnr.', E'   <Node ID="1" TableID="5">\r\n      <Node ID="8" TableID="48">\r\n      </Node>\r\n   </Node>\r\n'),
  (6, 'Saksnr.', E'   <Node ID="1" TableID="6">\r\n      <Node ID="2" TableID="48">\r\n      </Node>\r\n   </Node>\r\n'),
  (39, 'Saksnr.', E'   <Node ID="1" TableID="39">\r\n   </Node>\r\n'),
  (40, '.PK.', E'   <Node ID="1" TableID="40">\r\n      <Node ID="2" TableID="49">\r\n      </Node>\r\n   </Node>\r\n'),
  (41, '.PK.', E'   <Node ID="1" TableID="41">\r\n   </Node>\r\n'),
  (50, 'Filmnr.', E'   <Node ID="1" TableID="50">\r\n      <Node ID="2" TableID="4">\r\n      </Node>\r\n   </Node>\r\n');

CREATE TEMP TABLE demo_layout_felt (tabell_id integer, rekkefolge integer, node integer, felt_tabell_id integer,
                                    felt text, bredde integer);
INSERT INTO demo_layout_felt VALUES
  (5, 1, 8, 48, 'HENDELSESTYPE', 120), (5, 2, 1, 5, 'SAKSNR', 120), (5, 3, 8, 48, 'TITTEL', 250),
  (5, 4, 8, 48, 'FRA_DATO', 80), (5, 5, 8, 48, 'TIL_DATO', 80),
  (6, 1, 1, 6, 'SAKSNR', 120), (6, 2, 2, 48, 'HENDELSESTYPE', 100), (6, 3, 2, 48, 'LEVERT_AV', 200),
  (6, 4, 2, 48, 'FRA_DATO', 80),
  (39, 1, 1, 39, 'SAKSNR', 60), (39, 2, 1, 39, 'BESKRIVELSE', 300), (39, 3, 1, 39, 'INNMELDTDATO', 110),
  (39, 4, 1, 39, 'STATUS', 100),
  (40, 1, 2, 49, 'TITTEL', 300), (40, 2, 2, 49, 'FORFATTER', 200),
  (41, 1, 1, 41, 'ID', 250), (41, 2, 1, 41, 'CATEGORY', 100), (41, 3, 1, 41, 'DEFAULT_LANG_CODE', 100),
  (41, 4, 1, 41, 'EXCEPTION_NUMBER', 90),
  (50, 1, 1, 50, 'FILMNR', 90), (50, 2, 1, 50, 'MOTIVBESKRIVELSE', 300), (50, 3, 2, 4, 'STEDTEKST', 200);

DO $$
BEGIN
  IF (SELECT count(*) FROM felt_tekst) <> (SELECT count(*) FROM skjema__felt f JOIN felt_tekst v
                                              ON f.tabell_id = v.tabell_id AND f.navn = v.navn)
     OR (SELECT count(*) FROM demo_layout_felt) <> (SELECT count(*) FROM demo_layout_felt v JOIN skjema__felt f
                                                       ON f.tabell_id = v.felt_tabell_id AND f.navn = v.felt) THEN
    RAISE EXCEPTION 'the captions or the layouts name fields that the tables do not have';
  END IF;
END
$$;
UPDATE skjema__felt f SET display_navn = v.display_navn FROM felt_tekst v WHERE f.tabell_id = v.tabell_id AND f.navn = v.navn;
-- An accession's kind is searched by its caption.
UPDATE skjema__felt
   SET popup_type = 1,
       popup_query = 'SELECT DISTINCT INNKOMSTTYPER ID, HENDELSESTYPE_TEKST(INNKOMSTTYPER) TEKST FROM INNKOMSTER '
                     'WHERE INNKOMSTTYPER IS NOT NULL ORDER BY 2'
 WHERE tabell_id = 6 AND navn = 'INNKOMSTTYPER';

INSERT INTO skjema__felt_oppsett (navn, tabell_id, vis_alle, sortering, felt_oppsett_innhold)
SELECT 'Standard', l.tabell_id, '1', l.sortering,
       E'<Layout>\r\n' || l.noder || E'   <Fields>\r\n'
       || string_agg(format('      <Field ID="%s" Node="%s" Width="%s" DisplayOrder="%s"/>', f.felt_id, v.node,
                            v.bredde, v.rekkefolge), E'\r\n' ORDER BY v.rekkefolge)
       || E'\r\n   </Fields>\r\n</Layout>'
  FROM demo_layout l
  JOIN demo_layout_felt v ON v.tabell_id = l.tabell_id
  JOIN skjema__felt f ON f.tabell_id = v.felt_tabell_id AND f.navn = v.felt
 GROUP BY l.tabell_id, l.sortering, l.noder
 ORDER BY l.tabell_id;

-- A column is shown as wide as its field's width: fields without one take their layout's.
UPDATE skjema__felt f SET default_bredde = v.bredde
  FROM demo_layout_felt v
 WHERE f.tabell_id = v.felt_tabell_id AND f.navn = v.felt AND f.default_bredde IS NULL;

UPDATE skjema__tabell t SET default_felt_oppsett_id = o.felt_oppsett_id
  FROM skjema__felt_oppsett o
 WHERE o.tabell_id = t.tabell_id AND o.navn = 'Standard' AND t.tabell_id IN (5, 6, 39, 40, 41, 50);

DROP TABLE felt_tekst, demo_layout, demo_layout_felt;
RESET search_path;

-- The demo files after the generator's load added rows at the highest keys (the demo's events
-- and accessions), which the planner's statistics do not know yet: without them it reckons a
-- search that joins the accessions to their events stops early in the events' keys, and reads
-- all of them.
ANALYZE;
