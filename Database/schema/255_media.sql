-- Photographs and other media of the collection: a media group (one photograph as the
-- user sees it) holds recordings (opptak); a recording made media objects (the original
-- and its copies or versions), each with its files; persons take part with a role. A media
-- group is linked to the rows it shows (any table, by table id and row id).
--
-- The picture columns (the media file's content and the group's stamp picture) are of the
-- server's image object type and come with it.
SET search_path = nax_felles;

CREATE SEQUENCE mediagruppe_enhet_seq;
CREATE SEQUENCE opptak_seq;
CREATE SEQUENCE media_objekt_seq;
CREATE SEQUENCE media_fil_seq;

CREATE TABLE felles__personrolle (
  personrolle_id integer PRIMARY KEY,
  navn varchar(100) NOT NULL,
  er_prosess_relatert varchar(1) NOT NULL DEFAULT '0' CHECK (er_prosess_relatert IN ('0', '1'))
);

CREATE TABLE felles__mediagruppe_enhet (
  mediagruppe_enhets_id bigint PRIMARY KEY DEFAULT nextval('mediagruppe_enhet_seq'),
  tittel varchar(400),
  filmnr_negativnr varchar(100),
  sidenr varchar(20),
  fremvisnings_mediafil_id bigint
);

-- The rows a media group shows (tabell_id of the metadata, the row's key); kildetype says
-- how the group came to the row, er_default marks the row's default photograph.
CREATE TABLE felles__mediagruppe_eobjekt (
  mediagruppe_enhets_id bigint REFERENCES felles__mediagruppe_enhet ON DELETE CASCADE,
  tabell_id integer,
  rad_id bigint,
  kildetype varchar(30) NOT NULL DEFAULT 'original',
  er_default varchar(1) NOT NULL DEFAULT '0' CHECK (er_default IN ('0', '1')),
  PRIMARY KEY (mediagruppe_enhets_id, tabell_id, rad_id)
);
CREATE INDEX felles__mediagruppe_eobjekt_rad_idx ON felles__mediagruppe_eobjekt (tabell_id, rad_id);

CREATE TABLE felles__opptak (
  opptaks_id bigint PRIMARY KEY DEFAULT nextval('opptak_seq'),
  mediagruppe_enhets_id bigint NOT NULL REFERENCES felles__mediagruppe_enhet ON DELETE CASCADE,
  opptaksdato timestamp(0),
  opptaksenhet varchar(200),
  enhetsinnstillinger varchar(400),
  programvare varchar(200)
);
CREATE INDEX felles__opptak_gruppe_idx ON felles__opptak (mediagruppe_enhets_id);

-- The persons, with their role, of a recording or a media object.
CREATE PROCEDURE pg_temp.create_person_link(name text, parent text, key_column text)
LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE format('CREATE TABLE %I (%I bigint REFERENCES %I ON DELETE CASCADE, '
                 'person_id bigint REFERENCES felles__person, personrolle_id integer REFERENCES felles__personrolle, '
                 'dato timestamp(0), periode varchar(100), kommentar varchar(400), '
                 'PRIMARY KEY (%I, person_id, personrolle_id))', name, key_column, parent, key_column);
END
$$;

CALL pg_temp.create_person_link('felles__opptak_person', 'felles__opptak', 'opptaks_id');

-- A copy or version made by a recording (the digital original among them).
CREATE TABLE felles__media_objekt (
  media_objekt_id bigint PRIMARY KEY DEFAULT nextval('media_objekt_seq'),
  opptaks_id bigint NOT NULL REFERENCES felles__opptak ON DELETE CASCADE,
  er_kopi varchar(1) NOT NULL DEFAULT '0' CHECK (er_kopi IN ('0', '1')),
  klausul varchar(400),
  tilstand varchar(200),
  id_i_samling varchar(100),
  samlingsid varchar(100),
  magasinplassid varchar(100),
  format varchar(50),
  original_kildehenvisning varchar(400),
  produktnr varchar(100),
  tittel varchar(400)
);
CREATE INDEX felles__media_objekt_opptak_idx ON felles__media_objekt (opptaks_id);

CALL pg_temp.create_person_link('felles__objekt_person', 'felles__media_objekt', 'media_objekt_id');

-- A file of a media object, in the database or on the server's media store (filnavn).
CREATE TABLE felles__media_fil (
  mediafil_id bigint PRIMARY KEY DEFAULT nextval('media_fil_seq'),
  media_objekt_id bigint NOT NULL REFERENCES felles__media_objekt ON DELETE CASCADE,
  filnavn varchar(400),
  innholdstype varchar(50),
  "høyde" integer,
  bredde integer,
  storrelse bigint,
  filformat varchar(20),
  mediatype varchar(50)
);
CREATE INDEX felles__media_fil_objekt_idx ON felles__media_fil (media_objekt_id);

ALTER TABLE felles__mediagruppe_enhet ADD FOREIGN KEY (fremvisnings_mediafil_id) REFERENCES felles__media_fil;

-- An analog original (negative, slide, print) of a media object.
CREATE TABLE analog_foto (
  analog_foto_id bigint PRIMARY KEY REFERENCES felles__media_objekt ON DELETE CASCADE,
  fargebilde varchar(1) CHECK (fargebilde IN ('0', '1')),
  positiv varchar(1) CHECK (positiv IN ('0', '1')),
  reflekskopi varchar(1) CHECK (reflekskopi IN ('0', '1')),
  filmformat varchar(100),
  basemateriale varchar(100),
  bildeform varchar(100),
  filmopplysninger varchar(4000)
);

-- Choices of the analog page; enhets_type 1 is film, 2 reflective copies.
CREATE TABLE basemateriale (navn varchar(100) PRIMARY KEY);
CREATE TABLE bildeform (navn varchar(100) PRIMARY KEY);
CREATE TABLE filmformat (
  navn varchar(100) PRIMARY KEY,
  enhets_type integer NOT NULL CHECK (enhets_type IN (1, 2))
);

ALTER TABLE nax_etno_gjenstand_o.gjenstand
  ADD FOREIGN KEY (mediagruppe_enhets_id) REFERENCES felles__mediagruppe_enhet ON DELETE SET NULL;

RESET search_path;
