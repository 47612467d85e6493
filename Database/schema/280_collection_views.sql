-- Views of the collection. Each exposes the rowid of the table whose rows it shows, so
-- that a dataset over a view writes that table.
SET search_path = nax_etno_gjenstand_o;

-- The place of a storage path text ("Magasinveien 12,BYGNING/Magasin 1,MAGASIN/...")
-- that has the given place type, without the type.
CREATE FUNCTION magasin_del(plassering text, stedstype text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT (regexp_match(plassering, '(?:^|/)([^/]*),' || stedstype || '(?:/|$)'))[1]
$$;

-- The storage staff's search: an object with its classification and storage place as
-- the warehouse keeps them. The searches list live objects only: an object replaced by a
-- merge or split lives on in the new ones and is no hit of its own.
CREATE VIEW view_etno_magasinrevisjon AS
  SELECT g.rowid, g.gjenstandid, g.museumsnr, g.unr,
         d.gjenstandsterm, d.materiale_trippel, d.gjenstandstype, d.ocmkode,
         (SELECT string_agg(o.ocmtekst, '/' ORDER BY o.ocmkode)
            FROM gjenstand_ocm go JOIN ocm o ON o.ocmid = go.ocmid
           WHERE go.gjenstandid = g.gjenstandid AND go.hid = g.klassifikasjon_hid) AS ocmtekst,
         d.tilstandskode, d.tilstandsbeskrivelse, d.behandling,
         magasin_del(d.mag_plassering, 'BYGNING') AS mag_bygning,
         magasin_del(d.mag_plassering, 'BOKS') AS mag_boks,
         magasin_del(d.mag_plassering, 'OMRAADE') AS mag_omraade,
         magasin_del(d.mag_plassering, 'MAGASIN') AS mag_magasin,
         magasin_del(d.mag_plassering, 'SEKSJON') AS mag_seksjon,
         magasin_del(d.mag_plassering, 'REOL') AS mag_reol,
         magasin_del(d.mag_plassering, 'HYLLE') AS mag_hylle
    FROM gjenstand g LEFT JOIN dwh_klassifikasjon_etno d ON d.objectid = g.gjenstandid
   WHERE g.status IS DISTINCT FROM 'erstattet';

-- The objects' table as its searches read it: every column, the live objects only. (The
-- condition is not written as the unique museum number index's, so that the planner does not
-- take that index for a way to read every live object.)
CREATE VIEW gjenstand_levende AS
  SELECT * FROM gjenstand WHERE coalesce(status, '') <> 'erstattet';

-- Live objects as the general search shows them.
CREATE VIEW vgjenstand_etno AS
  SELECT g.rowid, g.gjenstandid, g.museumsnr, g.unr, g.museumsnr_tall, g.unr_tall,
         d.gjenstandsterm, d.gjenstandstype, d.materiale_trippel, d.ocmkode,
         g.gjenstandsbeskrivelse, g.tilstandskode, g.status, g.currentplace, g.vurdering,
         g.antall, g.strekkodeid, g.mediagruppe_enhets_id
    FROM gjenstand g LEFT JOIN dwh_klassifikasjon_etno d ON d.objectid = g.gjenstandid
   WHERE g.status IS DISTINCT FROM 'erstattet';

-- '1' when the place or actor also has the marking role in the event, else '0'.
CREATE FUNCTION sted_merke(hid bigint, stedid bigint, rolle text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM hendelse_sted_rolle m JOIN rolle r ON r.rolleid = m.rolleid
                            WHERE m.hid = $1 AND m.stedid = $2 AND r.rolle = $3) THEN '1' ELSE '0' END
$$;
CREATE FUNCTION aktor_merke(hid bigint, aktorid bigint, rolle text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM hendelse_aktor_rolle m JOIN rolle r ON r.rolleid = m.rolleid
                            WHERE m.hid = $1 AND m.aktorid = $2 AND r.rolle = $3) THEN '1' ELSE '0' END
$$;

-- The places and people groups recorded for an object's production and use, with the
-- marks of the storage revision: feil (the record is wrong) and strekkode (print it on
-- the label), '1' or '0'. bruksid is the production or use event.
CREATE VIEW v_app_objekt_gyldig_sted AS
  SELECT hs.rowid, g.gjenstandid, s.owc_kode AS owc, s.nasjon, s.region1, s.region2,
         sted_merke(b.hid, s.stedid, 'feil sted') AS feil,
         sted_merke(b.hid, s.stedid, 'strekkode sted') AS strekkode,
         s.stedtekst, ht.hendelsestype AS hendtype, r.rolle AS stedsrolle, b.hid AS bruksid, s.stedid
    FROM gjenstand g
         CROSS JOIN LATERAL (VALUES (g.produksjon_hid), (g.typisk_bruk_hid), (g.faktisk_bruk_hid)) b (hid)
         JOIN hendelse_sted_rolle hs ON hs.hid = b.hid
         JOIN rolle r ON r.rolleid = hs.rolleid AND r.rolle NOT IN ('feil sted', 'strekkode sted')
         JOIN sted s ON s.stedid = hs.stedid
         LEFT JOIN hendelse_hendelsestyper hh ON hh.hid = b.hid
         LEFT JOIN hendelsestyper ht ON ht.hendelsestypeid = hh.hendelsestypeid;

CREATE VIEW v_app_objekt_gyldig_folk AS
  SELECT ha.rowid, g.gjenstandid, coalesce(f.normert_term, f.folkegruppe) AS folkegruppe,
         aktor_merke(b.hid, f.aktorid, 'feil folkegruppe') AS feil,
         aktor_merke(b.hid, f.aktorid, 'strekkode folk') AS strekkode,
         r.rolle AS aktorrolle, b.hid, f.aktorid
    FROM gjenstand g
         CROSS JOIN LATERAL (VALUES (g.produksjon_hid), (g.typisk_bruk_hid), (g.faktisk_bruk_hid)) b (hid)
         JOIN hendelse_aktor_rolle ha ON ha.hid = b.hid
         JOIN rolle r ON r.rolleid = ha.rolleid AND r.rolle NOT IN ('feil folkegruppe', 'strekkode folk')
         JOIN folkegrupper f ON f.aktorid = ha.aktorid;

SET search_path = nax_felles;

-- The root directories the logged-on user may see: the own root, and the roots shared
-- with everybody or with a group of the user (modes 1 to 4, see lister__modus).
CREATE VIEW lister__rotkatalogar AS
  SELECT k.rowid, k.katalog_id, k.forelder_id, k.namn, k.usr, k.gruppe_id, k.modus, k.ekspandert, k.katalogtype
    FROM lister__katalog k
   WHERE k.forelder_id = 0 AND k.katalog_id <> 0
     AND (k.usr = upper(session_user)
          OR k.modus IN (3, 4)
          OR (k.modus IN (1, 2)
              AND k.gruppe_id IN (SELECT bg.gruppe_id FROM lister__brukar_gruppe bg
                                   WHERE bg.usr = upper(session_user))));

-- lang_name: the language's name as the program's users read it (its bokmål translation),
-- its string id where it has none.
CREATE VIEW v_nax_trans_languages AS
  SELECT l.rowid, l.lang_code, l.lang_name_id, l.display,
         coalesce((SELECT t.string FROM nax_trans_translations t
                    WHERE t.id = l.lang_name_id AND t.lang_code = 'nob'), l.lang_name_id) AS lang_name
    FROM nax_trans_languages l;
CREATE VIEW v_nax_trans_string_categories AS
  SELECT rowid, category FROM nax_trans_string_categories;
CREATE VIEW v_nax_trans_strings AS
  SELECT rowid, id, default_lang_code, category, owner, exception_number, creator FROM nax_trans_strings;
CREATE VIEW v_nax_trans_translations AS
  SELECT rowid, id, lang_code, string, creator FROM nax_trans_translations;

-- Media. The client names some media tables with and some without the felles__ prefix.
CREATE VIEW personrolle AS
  SELECT rowid, personrolle_id, navn, er_prosess_relatert FROM felles__personrolle;
CREATE VIEW media_fil AS
  SELECT rowid, mediafil_id, media_objekt_id, filnavn, innholdstype, "høyde", bredde, storrelse, filformat, mediatype
    FROM felles__media_fil;

-- The rows a media group shows, as the photo frame of a record reads them.
CREATE VIEW v_mediagruppe_eksterntobjekt AS
  SELECT rowid, mediagruppe_enhets_id, tabell_id AS tabell_id_beskrivelse, rad_id AS rad_id_beskrivelse,
         kildetype, er_default
    FROM felles__mediagruppe_eobjekt;

-- Everybody who took part in making a photograph: in its recordings and in its versions.
CREATE VIEW v_mediagruppe_person AS
  SELECT o.mediagruppe_enhets_id, p.person_id, p.navn, r.navn AS rolle, op.dato, op.periode, op.kommentar,
         'opptak'::varchar(20) AS gjelder
    FROM felles__opptak o JOIN felles__opptak_person op ON op.opptaks_id = o.opptaks_id
    JOIN felles__person p ON p.person_id = op.person_id JOIN felles__personrolle r ON r.personrolle_id = op.personrolle_id
  UNION ALL
  SELECT o.mediagruppe_enhets_id, p.person_id, p.navn, r.navn, mp.dato, mp.periode, mp.kommentar, 'mediaobjekt'
    FROM felles__opptak o JOIN felles__media_objekt m ON m.opptaks_id = o.opptaks_id
    JOIN felles__objekt_person mp ON mp.media_objekt_id = m.media_objekt_id
    JOIN felles__person p ON p.person_id = mp.person_id JOIN felles__personrolle r ON r.personrolle_id = mp.personrolle_id;

-- The files of a photograph with their recording and version.
CREATE VIEW v_opptak_media_objekt_fil AS
  SELECT f.rowid, o.mediagruppe_enhets_id, o.opptaks_id, m.media_objekt_id, f.mediafil_id,
         (SELECT string_agg(p.navn, ', ' ORDER BY p.navn) FROM felles__opptak_person op
            JOIN felles__person p ON p.person_id = op.person_id WHERE op.opptaks_id = o.opptaks_id) AS personer,
         o.opptaksdato, f.innholdstype, f."høyde", f.bredde, f.storrelse, f.filformat, f.mediatype, o.opptaksenhet,
         m.er_kopi, f.filnavn
    FROM felles__opptak o JOIN felles__media_objekt m ON m.opptaks_id = o.opptaks_id
    JOIN felles__media_fil f ON f.media_objekt_id = m.media_objekt_id;

-- Bibliography cards. The views are the client's way in: they take inserts, updates and
-- deletes of the columns that come from their table.
CREATE VIEW v_bibl_normarc_feltkode AS
  SELECT rowid, feltkode, feltnamn, sortering FROM bibl_normarc_feltkode;
CREATE VIEW v_bibl_normarc_delfeltkode AS
  SELECT rowid, feltkode, delfeltkode, feltnamn, sortering FROM bibl_normarc_delfeltkode;
CREATE VIEW v_bibl_normarc_indikator1 AS
  SELECT rowid, feltkode, indikator, indikator_forklaring FROM bibl_normarc_indikator WHERE posisjon = 1;
CREATE VIEW v_bibl_normarc_indikator2 AS
  SELECT rowid, feltkode, indikator, indikator_forklaring FROM bibl_normarc_indikator WHERE posisjon = 2;

CREATE VIEW v_bibl_litt_delfelt AS
  SELECT rowid, bibl_id, feltkode, lpnr_felt, delfeltkode, grpnr_delfelt, delfelt_tekst FROM bibl_litt_delfelt;

-- The texts that name a field in the card's tree: its first subfield of the first group.
CREATE VIEW v_bibl_litt_delfelt_forste AS
  SELECT d.rowid, d.bibl_id, d.feltkode, d.lpnr_felt, d.delfeltkode, d.delfelt_tekst
    FROM bibl_litt_delfelt d
   WHERE d.grpnr_delfelt = (SELECT min(x.grpnr_delfelt) FROM bibl_litt_delfelt x
                             WHERE (x.bibl_id, x.feltkode, x.lpnr_felt) = (d.bibl_id, d.feltkode, d.lpnr_felt))
     AND d.delfeltkode = (SELECT min(x.delfeltkode) FROM bibl_litt_delfelt x
                           WHERE (x.bibl_id, x.feltkode, x.lpnr_felt) = (d.bibl_id, d.feltkode, d.lpnr_felt)
                             AND x.grpnr_delfelt = d.grpnr_delfelt);

CREATE VIEW v_bibl_litt_felt AS
  SELECT f.rowid, f.bibl_id, f.feltkode, f.lpnr_felt, f.ind1, f.ind2,
         (SELECT k.feltnamn FROM bibl_normarc_feltkode k WHERE k.feltkode = f.feltkode) AS feltnamn
    FROM bibl_litt_felt f;
CREATE VIEW v_bibl_litt_felt_kp AS
  SELECT f.rowid, f.bibl_id, f.feltkode, f.lpnr_felt, f.ind1, f.ind2,
         (SELECT k.feltnamn FROM bibl_normarc_feltkode k WHERE k.feltkode = f.feltkode) AS feltnamn
    FROM bibl_litt_felt f;

-- One line per field as a cataloguer reads it: code, indicators, then $code text ...
CREATE VIEW v_bibl_litt_linjeformat AS
  SELECT f.rowid, f.bibl_id, f.feltkode, f.lpnr_felt,
         lpad(f.feltkode::text, 3, '0') || ' ' || f.ind1 || f.ind2 || ' '
           || coalesce((SELECT string_agg('$' || d.delfeltkode || ' ' || d.delfelt_tekst, ' '
                                          ORDER BY d.grpnr_delfelt, d.delfeltkode)
                          FROM bibl_litt_delfelt d
                         WHERE (d.bibl_id, d.feltkode, d.lpnr_felt) = (f.bibl_id, f.feltkode, f.lpnr_felt)), '')
           AS linjeformat
    FROM bibl_litt_felt f;

-- The card with its author and title (fields 100 and 245, subfield a).
CREATE VIEW v_bibliografi AS
  SELECT b.rowid, b.bibl_id,
         (SELECT string_agg(d.delfelt_tekst, ': ' ORDER BY d.feltkode, d.lpnr_felt)
            FROM bibl_litt_delfelt d
           WHERE d.bibl_id = b.bibl_id AND d.feltkode IN (100, 245) AND d.delfeltkode = 'a') AS forfattar_tittel,
         b."logg#laast", b."logg#bruker", b."logg#dato"
    FROM bibliografi b;

RESET search_path;
