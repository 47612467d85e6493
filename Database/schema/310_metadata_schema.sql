-- The metadata: what the client may show of the collection, for each application. The
-- client reads its tables unqualified, so the schema is on the search path.
CREATE SCHEMA nax_metadata;
INSERT INTO nax_setup.search_path_schema VALUES (120, 'nax_metadata');
SET search_path = nax_metadata;

-- An application is one view of the collection: the client starts with "-a <id>", and
-- with -1 when it is given none.
CREATE TABLE skjema__applikasjon (
  applikasjon_id integer PRIMARY KEY,
  navn varchar(100) NOT NULL,
  beskrivelse varchar(400)
);

-- The folders of the table menus; a category without a parent is on the top level.
CREATE TABLE ma_skjema__tabell_kategori (
  kategori_id integer PRIMARY KEY,
  navn varchar(100) NOT NULL,
  super_kategori_id integer REFERENCES ma_skjema__tabell_kategori
);

-- One row per table or view the client may show. navn may carry the schema
-- ("SCHEMA.NAME"); names are written as the client writes them in SQL (see
-- oracle_name). tabell_type 1 is an object table (the search window), 2 a reference table
-- (the reference-table editor). The two default ids are 0 or NULL for none. sorteringsnr
-- orders the tables of a category. The icons are Windows bitmaps (BLOBs, contrib lo's
-- type, like every BLOB column).
CREATE TABLE skjema__tabell (
  tabell_id integer PRIMARY KEY,
  navn varchar(61) NOT NULL,
  display_navn varchar(100),
  tabell_type integer NOT NULL CHECK (tabell_type IN (1, 2)),
  primaer_nokkel_felt varchar(30),
  normalisering integer,
  default_felt_oppsett_id integer,
  default_soeke_oppsett_id integer,
  kategori_id integer REFERENCES ma_skjema__tabell_kategori,
  liste_query text,
  skjema varchar(30),
  sekvens varchar(61),
  sorteringsnr integer,
  objektviser_flapp_tittel varchar(100),
  beskrivelse_kort varchar(400),
  primaer_soeke_felt varchar(30),
  ikon_lite public.lo,
  ikon_stort public.lo
);

CREATE TABLE ma_skjema__tabell_for_appl (
  applikasjon_id integer REFERENCES skjema__applikasjon ON DELETE CASCADE,
  tabell_id integer REFERENCES skjema__tabell ON DELETE CASCADE,
  PRIMARY KEY (applikasjon_id, tabell_id)
);
CREATE INDEX ma_skjema__tabell_for_appl_tabell_idx ON ma_skjema__tabell_for_appl (tabell_id);

-- The fields of a table. data_type is the Oracle type name the client maps to a dataset
-- field type; flags are '1', '0' or NULL; bokstav_type 0/1/2 is normal/upper/lower case,
-- default_soeke_type 0 to 3, popup_type 0 (none), 1 (look-up) or 2 (simple pick list);
-- the client stops loading a table on any other value.
CREATE TABLE skjema__felt (
  felt_id integer PRIMARY KEY,
  tabell_id integer NOT NULL REFERENCES skjema__tabell ON DELETE CASCADE,
  navn varchar(30) NOT NULL,
  display_navn varchar(100),
  default_bredde integer,
  data_type varchar(30) NOT NULL CHECK (upper(data_type) IN (
    'VARCHAR2', 'CHAR', 'ROWID', 'NUMBER', 'FLOAT', 'INTEGER', 'DATE', 'BOOLEAN', 'PL/SQL BOOLEAN',
    'LONG', 'LONG RAW', 'CLOB', 'XMLTYPE', 'BLOB', 'BFILE', 'ORDIMAGE', 'ORDAUDIO', 'ORDVIDEO')),
  data_lengde integer,
  ignorer varchar(1) CHECK (ignorer IN ('0', '1')),
  er_kontekst_felt varchar(1) CHECK (er_kontekst_felt IN ('0', '1')),
  inkluder_i_kopiering varchar(1) CHECK (inkluder_i_kopiering IN ('0', '1')),
  er_obligatorisk varchar(1) CHECK (er_obligatorisk IN ('0', '1')),
  bokstav_type integer NOT NULL DEFAULT 0 CHECK (bokstav_type IN (0, 1, 2)),
  default_soeke_type integer NOT NULL DEFAULT 0 CHECK (default_soeke_type BETWEEN 0 AND 3),
  mime_type varchar(100),
  popup_query text,
  popup_type integer NOT NULL DEFAULT 0 CHECK (popup_type IN (0, 1, 2)),
  beskrivelse_kort varchar(400),
  sorteringsnr integer,
  UNIQUE (tabell_id, navn)
);

-- felt_par: from-field#to-field#from-field#to-field ...; bruk_invers '1' lets the query
-- system also follow the key from the referenced table; ignorer '1' leaves it out.
CREATE TABLE skjema__fremmed_nokkel (
  nokkel_id integer PRIMARY KEY,
  navn varchar(100) NOT NULL,
  display_navn varchar(100),
  fra_tabell_id integer NOT NULL REFERENCES skjema__tabell ON DELETE CASCADE,
  til_tabell_id integer NOT NULL REFERENCES skjema__tabell ON DELETE CASCADE,
  bruk_invers varchar(1) CHECK (bruk_invers IN ('0', '1')),
  felt_par varchar(400),
  ignorer varchar(1) CHECK (ignorer IN ('0', '1'))
);
CREATE INDEX skjema__fremmed_nokkel_fra_idx ON skjema__fremmed_nokkel (fra_tabell_id);
CREATE INDEX skjema__fremmed_nokkel_til_idx ON skjema__fremmed_nokkel (til_tabell_id);

-- How the pictures of an image field are shown.
CREATE TABLE skjema__bilde_felt (
  felt_id integer PRIMARY KEY REFERENCES skjema__felt ON DELETE CASCADE,
  format varchar(30),
  maks_bredde integer,
  maks_hoyde integer
);

-- Stored search-tree layouts (XML) of a table (type_id).
CREATE SEQUENCE skjema__soeke_oppsett_seq;
CREATE TABLE skjema__soeke_oppsett (
  soeke_oppsett_id integer PRIMARY KEY DEFAULT nextval('skjema__soeke_oppsett_seq'),
  navn varchar(100) NOT NULL,
  beskrivelse varchar(4000),
  type_id integer NOT NULL REFERENCES skjema__tabell ON DELETE CASCADE,
  soeke_oppsett_innhold text
);
CREATE INDEX skjema__soeke_oppsett_type_idx ON skjema__soeke_oppsett (type_id);

-- Stored result layouts (XML) of a table. vis_alle NULL reads as '1', sortering NULL as
-- '.PK.' (the primary key); otherwise '.NONE.' or the display name of a field.
CREATE SEQUENCE skjema__felt_oppsett_seq;
CREATE TABLE skjema__felt_oppsett (
  felt_oppsett_id integer PRIMARY KEY DEFAULT nextval('skjema__felt_oppsett_seq'),
  navn varchar(100) NOT NULL,
  tabell_id integer NOT NULL REFERENCES skjema__tabell ON DELETE CASCADE,
  felt_oppsett_innhold text,
  vis_alle varchar(1) CHECK (vis_alle IN ('0', '1')),
  sortering varchar(100)
);
CREATE INDEX skjema__felt_oppsett_tabell_idx ON skjema__felt_oppsett (tabell_id);

-- Operations on the rows of a table that viewer packages carry out. The client reads
-- the flags strictly (YES/TRUE/1 or NO/FALSE/0) and refuses to load on anything else,
-- NULL included. kilde_tabell_id: the table the dropped objects must come from, NULL when
-- the handler decides. Handlers bind by name, so a name is unique per table.
CREATE DOMAIN operasjon_flagg AS varchar(5) NOT NULL DEFAULT '0'
  CHECK (upper(VALUE) IN ('YES', 'TRUE', '1', 'NO', 'FALSE', '0'));
CREATE TABLE skjema__operasjon (
  tabell_id integer REFERENCES skjema__tabell ON DELETE CASCADE,
  navn varchar(100),
  tittel varchar(200) NOT NULL,
  rad_mot_rad operasjon_flagg,
  rad_mot_tabell operasjon_flagg,
  operasjon_paa_rad operasjon_flagg,
  alle_rader_i_resultatsett operasjon_flagg,
  er_drastisk operasjon_flagg,
  kilde_tabell_id integer REFERENCES skjema__tabell ON DELETE SET NULL,
  PRIMARY KEY (tabell_id, navn)
);

-- Object trees: node types and, per parent and child type, the SQL (in the client's
-- dialect) that fetches the children, tells whether there are any, and re-reads one.
-- bilde_navn names a graphic symbol (nax__image).
CREATE TABLE tre__nodetype (
  nodetype_id integer PRIMARY KEY,
  navn varchar(100) NOT NULL,
  tabell_id integer REFERENCES skjema__tabell ON DELETE SET NULL,
  display_navn varchar(100),
  bilde_navn varchar(100)
);

CREATE TABLE tre__barn_for_nodetype (
  forelder_nodetype_id integer REFERENCES tre__nodetype ON DELETE CASCADE,
  barn_nodetype_id integer REFERENCES tre__nodetype ON DELETE CASCADE,
  barn_query text,
  har_barn_query text,
  sorteringsnr integer,
  PRIMARY KEY (forelder_nodetype_id, barn_nodetype_id)
);

-- Graphic symbols: named Windows bitmaps per format. The client relies on the formats
-- "16x16" and "32x32".
CREATE TABLE nax__image_format (
  name varchar(30) PRIMARY KEY,
  height integer NOT NULL,
  width integer NOT NULL
);

CREATE TABLE nax__image (
  name varchar(100),
  format varchar(30) REFERENCES nax__image_format,
  image ordsys.ordimage,
  PRIMARY KEY (name, format)
);
CALL ordsys.manage_image_content('nax__image', 'image');

-- The roles a table or an application needs: nax_role_admin enables those of them that
-- the user is a member of.
CREATE TABLE skjema__tabell_rolle (
  tabell_id integer REFERENCES skjema__tabell ON DELETE CASCADE,
  rolle varchar(63) CHECK (rolle = lower(rolle)),
  PRIMARY KEY (tabell_id, rolle)
);

CREATE TABLE skjema__applikasjon_rolle (
  applikasjon_id integer REFERENCES skjema__applikasjon ON DELETE CASCADE,
  rolle varchar(63) CHECK (rolle = lower(rolle)),
  PRIMARY KEY (applikasjon_id, rolle)
);

-- The photo base of a table: the universe of persons (felles__person.museums_id) that
-- its photographs are credited from.
CREATE TABLE skjema__tabell_fotobase (
  tabell_id integer PRIMARY KEY REFERENCES skjema__tabell ON DELETE CASCADE,
  personunivers_id integer NOT NULL
);

-- Every table of the metadata has its rowid (the client edits layouts by it).
DO $$
DECLARE
  t regclass;
BEGIN
  FOR t IN SELECT c.oid FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
           WHERE c.relkind = 'r' AND n.nspname = 'nax_metadata' ORDER BY c.relname LOOP
    CALL nax_compat.add_rowid(t);
  END LOOP;
END
$$;

-- Where a table's searches do not offer every row: the view they read instead of the table
-- (SCHEMA.NAME), with the table's columns and the rows they offer. Every search of the table,
-- whatever the user types, reads only those rows.
CREATE TABLE skjema__tabell_soekekilde (
  tabell_id integer PRIMARY KEY REFERENCES skjema__tabell ON DELETE CASCADE,
  kilde varchar(61) NOT NULL
);

-- The tables as the client reads them, without the icons (read through skjema__tabell).
-- A simple view, so that the client's updates of the default layout and search setup
-- reach skjema__tabell.
CREATE VIEW ma_skjema__tabell AS
  SELECT rowid, tabell_id, navn, display_navn, tabell_type, primaer_nokkel_felt, normalisering,
         default_felt_oppsett_id, default_soeke_oppsett_id, kategori_id, liste_query, skjema, sekvens,
         sorteringsnr, objektviser_flapp_tittel, beskrivelse_kort, primaer_soeke_felt
    FROM skjema__tabell;

-- Every user of the client reads the metadata. Users who work in the collection store
-- their own result and search layouts and choose a table's default ones; the guest only
-- reads.
GRANT USAGE ON SCHEMA nax_metadata TO naxr_samling_les;
GRANT SELECT ON ALL TABLES IN SCHEMA nax_metadata TO naxr_samling_les;
GRANT SELECT ON ALL SEQUENCES IN SCHEMA nax_metadata TO naxr_samling_les;
GRANT INSERT, UPDATE, DELETE ON skjema__felt_oppsett, skjema__soeke_oppsett
  TO developer, naxr_lokaladm, naxr_etnografisk_rediger;
GRANT USAGE ON SEQUENCE skjema__felt_oppsett_seq, skjema__soeke_oppsett_seq
  TO developer, naxr_lokaladm, naxr_etnografisk_rediger;
GRANT UPDATE (default_felt_oppsett_id, default_soeke_oppsett_id) ON ma_skjema__tabell
  TO developer, naxr_lokaladm, naxr_etnografisk_rediger;
-- A new layout row takes its rowid from the shared sequence.
GRANT USAGE ON SEQUENCE nax_compat.rowid_seq TO developer, naxr_lokaladm;

RESET search_path;
