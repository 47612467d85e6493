-- The museum objects. A property group of an object is not a column of its row: the row
-- points at the group's current event (<group>_hid) and the values are rows of the
-- group's table with that HID. A few values are copied into the row for searching.
SET search_path = nax_etno_gjenstand_o;

CREATE SEQUENCE object_seq;

-- Museum numbers and sub-numbers are texts ("1001", "C.12") that users read as numbers: they
-- sort by the value of their runs of digits (9, 10, 1000, 1001, 10000), not by character.
CREATE COLLATION nummer_naturlig (provider = icu, locale = 'und-u-kn-true');

CREATE TABLE gjenstand (
  gjenstandid bigint PRIMARY KEY DEFAULT nextval('object_seq'),
  museumsnr varchar(50) COLLATE nummer_naturlig,
  unr varchar(20) COLLATE nummer_naturlig,
  museumsnr_tall numeric,
  unr_tall numeric,
  museumsnr_hid bigint REFERENCES identifyassignment,
  mottaksnr_hid bigint REFERENCES identifyassignment,
  mediagruppe_enhets_id bigint,
  klassifikasjon_hid bigint REFERENCES klassifikasjon,
  maal_hid bigint REFERENCES maal,
  tilstandskode varchar(1) CHECK (tilstandskode IN ('0', '1', '2', '3')),
  tilstandskommentar varchar(4000),
  tilstandskommentar_hid bigint REFERENCES annen_beskrivelse,
  behandling_hid bigint REFERENCES konservering,
  gjenstandsbeskrivelse_hid bigint REFERENCES gjenstandsbeskrivelser,
  gjenstandsbeskrivelse varchar(4000),
  totalvurderings_hid bigint REFERENCES totalvurdering,
  vurdering varchar(50) CHECK (vurdering IN ('annet', 'kassasjon', 'rekvisitt', 'retur', 'tilvekst')),
  currentplace_hid bigint REFERENCES hendelser,
  currentplace varchar(400),
  deponerings_hid bigint REFERENCES deponering,
  laane_hid bigint REFERENCES laan,
  utlaan_hid bigint REFERENCES utlaan,
  status varchar(50),
  strekkodeid bigint,
  emisk varchar(400),
  antall integer,
  observasjoner varchar(1) CHECK (observasjoner IN ('J', 'N')),
  observasjon_hid bigint REFERENCES observasjoner,
  faktisk_bruk_hid bigint REFERENCES faktisk_bruk,
  typisk_bruk_hid bigint REFERENCES typisk_bruk,
  produksjon_hid bigint REFERENCES produksjoner,
  -- The value groups of the object editor: each points at the event of its current rows.
  epokestil_hid bigint REFERENCES hendelser,
  gjemisk_hid bigint REFERENCES hendelser,
  gjterm_hid bigint REFERENCES hendelser,
  gjtype_hid bigint REFERENCES hendelser,
  innskripsjon_hid bigint REFERENCES hendelser,
  materiale_hid bigint REFERENCES hendelser,
  matremisk_hid bigint REFERENCES hendelser,
  ocm_hid bigint REFERENCES hendelser,
  religion_hid bigint REFERENCES hendelser,
  spraak_hid bigint REFERENCES hendelser,
  variant_hid bigint REFERENCES hendelser
);
CREATE INDEX gjenstand_museumsnr_idx ON gjenstand (museumsnr, unr);
CREATE INDEX gjenstand_museumsnr_pattern_idx ON gjenstand (museumsnr varchar_pattern_ops);

-- Every link of an object to an event, with its role; skjule hides a superseded event
-- from the object (null: shown).
CREATE TABLE gjenstand_hendelse_rolle (
  gjenstandid bigint REFERENCES gjenstand ON DELETE CASCADE,
  hid bigint REFERENCES hendelser ON DELETE CASCADE,
  rolleid bigint REFERENCES rolle,
  skjule numeric(1),
  PRIMARY KEY (gjenstandid, hid, rolleid)
);
CREATE INDEX gjenstand_hendelse_rolle_hid_idx ON gjenstand_hendelse_rolle (hid);

-- The object's events of one kind, named by the save layer and the server packages.
CREATE PROCEDURE pg_temp.create_object_event_link(name text, event_table text)
LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE format('CREATE TABLE %I (gjenstandid bigint REFERENCES gjenstand ON DELETE CASCADE, '
                 'hid bigint REFERENCES %I ON DELETE CASCADE, skjule numeric(1), '
                 'PRIMARY KEY (gjenstandid, hid))', name, event_table);
  EXECUTE format('CREATE INDEX %I ON %I (hid)', name || '_hid_idx', name);
END
$$;

CALL pg_temp.create_object_event_link('gjenstandens_innkomst', 'innkomster');
CALL pg_temp.create_object_event_link('gjenstandens_klassifikasjon', 'klassifikasjon');
CALL pg_temp.create_object_event_link('gjenstandens_maal', 'maal');
CALL pg_temp.create_object_event_link('gjenstandens_annen_beskr', 'annen_beskrivelse');
CALL pg_temp.create_object_event_link('gjenstandens_identify', 'identifyassignment');
CALL pg_temp.create_object_event_link('gjenstandens_typisk_bruk', 'typisk_bruk');
CALL pg_temp.create_object_event_link('gjenstandens_faktisk_bruk', 'faktisk_bruk');
CALL pg_temp.create_object_event_link('gjenstandens_konservering', 'konservering');
CALL pg_temp.create_object_event_link('gjenstandens_ukjenttilkn', 'ukjent_tilknytning');
CALL pg_temp.create_object_event_link('gjenstandens_deponering', 'deponering');
CALL pg_temp.create_object_event_link('gjenstandens_observasjon', 'observasjoner');

CREATE TABLE gjenstandens_dokumenter (
  gjenstandid bigint REFERENCES gjenstand ON DELETE CASCADE,
  dokid bigint REFERENCES dokumenter ON DELETE CASCADE,
  PRIMARY KEY (gjenstandid, dokid)
);
CREATE INDEX gjenstandens_dokumenter_dokid_idx ON gjenstandens_dokumenter (dokid);

-- The object's terms in the event (hid) of their group. gjenstand_gjterm also keeps the
-- classification event (klasshid) that the term was given in.
CREATE PROCEDURE pg_temp.create_object_term_table(name text, id_column text, term_table text)
LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE format('CREATE TABLE %I (gjenstandid bigint REFERENCES gjenstand ON DELETE CASCADE, '
                 'hid bigint REFERENCES hendelser ON DELETE CASCADE, %I bigint NOT NULL REFERENCES %I, '
                 'PRIMARY KEY (gjenstandid, hid, %I))', name, id_column, term_table, id_column);
  EXECUTE format('CREATE INDEX %I ON %I (hid)', name || '_hid_idx', name);
END
$$;

CALL pg_temp.create_object_term_table('gjenstand_gjterm', 'gjenstandstermid', 'gjenstandstermer');
CALL pg_temp.create_object_term_table('gjenstand_gjenstandstype', 'gjtypeid', 'gjenstandstyper');
CALL pg_temp.create_object_term_table('gjenstand_ocm', 'ocmid', 'ocm');
CALL pg_temp.create_object_term_table('gjenstand_tilstand', 'tilstandsbeskrid', 'tilstandsbeskrivelser');
CALL pg_temp.create_object_term_table('gjenstand_behandling', 'behandlingid', 'behandlinger');
CALL pg_temp.create_object_term_table('gjenstand_materiale', 'matrid', 'materialer');
CALL pg_temp.create_object_term_table('gjenstand_variant', 'variantid', 'varianter');

ALTER TABLE gjenstand_gjterm ADD COLUMN klasshid bigint REFERENCES klassifikasjon;

-- A term written into a classification event without naming the event it was given in was
-- given in that event: a term picked in a storage revision, or the last revision's terms that
-- a new revision takes over. The object display finds an object's terms by this event. A row
-- that names its event (a merge's or a new version's copy, the demo loader's) keeps it, and a
-- row of an event that is no classification has none.
CREATE FUNCTION gjenstand_gjterm_klasshid() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NEW.klasshid IS NULL THEN
    NEW.klasshid := (SELECT k.hid FROM nax_etno_gjenstand_o.klassifikasjon k WHERE k.hid = NEW.hid);
  END IF;
  RETURN NEW;
END
$$;
CREATE TRIGGER klasshid BEFORE INSERT ON gjenstand_gjterm FOR EACH ROW EXECUTE FUNCTION gjenstand_gjterm_klasshid();

CREATE TABLE gjenstand_farge (
  gjenstandid bigint REFERENCES gjenstand ON DELETE CASCADE,
  hid bigint REFERENCES hendelser ON DELETE CASCADE,
  farge varchar(100),
  PRIMARY KEY (gjenstandid, hid, farge)
);

-- Free-text values of a group; id is filled here, the insert procedures do not pass it.
CREATE SEQUENCE gjenstand_verdi_seq;

CREATE PROCEDURE pg_temp.create_object_value_table(name text, value_column text, length integer)
LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE format('CREATE TABLE %I (id bigint PRIMARY KEY DEFAULT nextval(''gjenstand_verdi_seq''), '
                 'gjenstandid bigint NOT NULL REFERENCES gjenstand ON DELETE CASCADE, '
                 'hid bigint REFERENCES hendelser ON DELETE CASCADE, %I varchar(%s))',
                 name, value_column, length);
  EXECUTE format('CREATE INDEX %I ON %I (gjenstandid)', name || '_gjenstandid_idx', name);
END
$$;

CALL pg_temp.create_object_value_table('gjenstand_gjenstandemisk', 'gjenstandemisk', 400);
CALL pg_temp.create_object_value_table('gjenstand_matremisk', 'matremisk', 400);
CALL pg_temp.create_object_value_table('gjenstand_epokestil', 'epokestil', 400);
CALL pg_temp.create_object_value_table('gjenstand_sign', 'sign', 4000);
CALL pg_temp.create_object_value_table('gjenstand_religion', 'religion', 400);
CALL pg_temp.create_object_value_table('gjenstand_spraak', 'spraak', 400);

-- The classification warehouse: per object its values as "/"-separated texts, kept by the
-- storage-revision package and searched by the storage staff. Storage places carry their
-- place type after a comma ("Hylle 3,HYLLE").
CREATE TABLE dwh_klassifikasjon_etno (
  objectid bigint PRIMARY KEY REFERENCES gjenstand ON DELETE CASCADE,
  museumsnr varchar(50),
  unr varchar(20),
  gjenstandsterm varchar(4000),
  materiale_trippel varchar(4000),
  gjenstandstype varchar(4000),
  ocmkode varchar(4000),
  tilstandskode varchar(20),
  tilstandsbeskrivelse varchar(4000),
  behandling varchar(4000),
  mag_plassering varchar(4000)
);

RESET search_path;
