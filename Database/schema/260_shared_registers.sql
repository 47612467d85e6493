-- Shared registers beside the collection: translatable strings, bibliography cards in
-- NORMARC, the system's case records, and the photo sheets.
SET search_path = nax_felles;

CREATE TABLE nax_trans_languages (
  lang_code varchar(3) PRIMARY KEY,
  lang_name_id varchar(50) NOT NULL,
  display varchar(1) NOT NULL DEFAULT 'Y' CHECK (display IN ('Y', 'N'))
);

CREATE TABLE nax_trans_string_categories (
  category varchar(50) PRIMARY KEY
);

CREATE TABLE nax_trans_strings (
  id varchar(50) PRIMARY KEY,
  default_lang_code varchar(3) NOT NULL REFERENCES nax_trans_languages,
  category varchar(50) NOT NULL REFERENCES nax_trans_string_categories,
  owner varchar(100),
  exception_number integer,
  creator varchar(30) NOT NULL DEFAULT upper(session_user)
);

CREATE TABLE nax_trans_translations (
  id varchar(50) REFERENCES nax_trans_strings ON DELETE CASCADE,
  lang_code varchar(3) REFERENCES nax_trans_languages,
  string varchar(4000) NOT NULL,
  creator varchar(30) NOT NULL DEFAULT upper(session_user),
  PRIMARY KEY (id, lang_code)
);

-- NORMARC: field codes, their subfield codes and indicator values.
CREATE TABLE bibl_normarc_feltkode (
  feltkode integer PRIMARY KEY,
  feltnamn varchar(200) NOT NULL,
  sortering integer NOT NULL
);

CREATE TABLE bibl_normarc_delfeltkode (
  feltkode integer REFERENCES bibl_normarc_feltkode,
  delfeltkode varchar(1),
  feltnamn varchar(200) NOT NULL,
  sortering integer NOT NULL,
  PRIMARY KEY (feltkode, delfeltkode)
);

CREATE TABLE bibl_normarc_indikator (
  feltkode integer REFERENCES bibl_normarc_feltkode,
  posisjon integer CHECK (posisjon IN (1, 2)),
  indikator varchar(1),
  indikator_forklaring varchar(500),
  PRIMARY KEY (feltkode, posisjon, indikator)
);

-- A card; logg#laast ('J'/'N'), logg#bruker and logg#dato are the lock that an editor
-- takes on it, logg#sesjon the server process of the session that took it.
CREATE TABLE bibliografi (
  bibl_id integer PRIMARY KEY,
  "logg#laast" varchar(1) NOT NULL DEFAULT 'N' CHECK ("logg#laast" IN ('J', 'N')),
  "logg#bruker" varchar(30),
  "logg#dato" timestamp(0),
  "logg#sesjon" integer
);

CREATE TABLE bibl_litt_felt (
  bibl_id integer REFERENCES bibliografi ON DELETE CASCADE,
  feltkode integer REFERENCES bibl_normarc_feltkode,
  lpnr_felt integer,
  ind1 varchar(1) NOT NULL,
  ind2 varchar(1) NOT NULL,
  PRIMARY KEY (bibl_id, feltkode, lpnr_felt)
);

CREATE TABLE bibl_litt_delfelt (
  bibl_id integer,
  feltkode integer,
  lpnr_felt integer,
  delfeltkode varchar(1) NOT NULL,
  grpnr_delfelt integer NOT NULL DEFAULT 0,
  delfelt_tekst varchar(4000) NOT NULL,
  FOREIGN KEY (bibl_id, feltkode, lpnr_felt) REFERENCES bibl_litt_felt ON DELETE CASCADE,
  FOREIGN KEY (feltkode, delfeltkode) REFERENCES bibl_normarc_delfeltkode
);
CREATE INDEX bibl_litt_delfelt_felt_idx ON bibl_litt_delfelt (bibl_id, feltkode, lpnr_felt);

-- Reported problems and wishes about the system.
CREATE TABLE systemsak (
  saksnr integer PRIMARY KEY,
  beskrivelse varchar(4000),
  forslag varchar(4000),
  losning varchar(4000),
  prioritering integer,
  status varchar(50),
  innmeldtdato timestamp(0),
  losningsdato timestamp(0),
  statusdato timestamp(0),
  kategori varchar(30),
  ansvarlig varchar(100),
  variant_av numeric,
  kommentar_bruker varchar(4000),
  kommentar_bruker_dato timestamp(0),
  kommentar_faglig varchar(4000),
  kommentar_faglig_dato timestamp(0),
  kommentar_utvikler varchar(4000),
  kommentar_utvikler_dato timestamp(0),
  objekter varchar(2000)
);

-- Photo sheets of the photo archive; one sheet per developed film or photo.
CREATE SEQUENCE nax_zorvafotoadm.fotoark_id_seq;

CREATE TABLE nax_zorvafotoadm.fotoark (
  fotoark_id bigint PRIMARY KEY DEFAULT nextval('nax_zorvafotoadm.fotoark_id_seq'),
  filmnr varchar(100),
  motivbeskrivelse varchar(4000),
  sted_id bigint REFERENCES nax_etno_gjenstand_o.sted
);

RESET search_path;
