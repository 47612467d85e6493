-- The event model: everything recorded about an object is an event (HID) of some kind,
-- with actors, places and times in roles. Dates are Oracle DATEs: timestamps.
SET search_path = nax_etno_gjenstand_o;

CREATE SEQUENCE hendelser_seq;
CREATE SEQUENCE hendaktorrolle_seq;
CREATE SEQUENCE sted_id_seq;
CREATE SEQUENCE tid_seq;
CREATE SEQUENCE dokument_seq;
CREATE SEQUENCE dokhidrolle_seq;
CREATE SEQUENCE attributt_seq;
CREATE SEQUENCE hendelsestype_seq;
CREATE SEQUENCE rolle_seq;
CREATE SEQUENCE strekkode_seq;

-- Places: the storage tree (building, rooms, sections, shelves, boxes, moving containers,
-- linked by del_av) and the places where objects were made and used.
CREATE TABLE sted (
  stedid bigint PRIMARY KEY DEFAULT nextval('sted_id_seq'),
  stedtekst varchar(400) NOT NULL,
  del_av bigint REFERENCES sted,
  stedstype varchar(50),
  er_toppnode varchar(1) CHECK (er_toppnode IN ('0', '1')),
  lokalitet varchar(200),
  by_bygd varchar(200),
  landsdel varchar(200),
  nasjon varchar(200),
  region1 varchar(200),
  region2 varchar(200),
  spraak_etn varchar(200),
  owc_spraak_etn varchar(20),
  owc_kode varchar(20),
  omraade varchar(200),
  originaltsted varchar(400),
  strekkodeid bigint,
  strekkodeid_hid bigint,
  engelsk_stedtekst varchar(400)
);
CREATE INDEX sted_stedtekst_idx ON sted (stedtekst);
CREATE INDEX sted_del_av_idx ON sted (del_av);

CREATE TABLE hendelsestyper (
  hendelsestypeid bigint PRIMARY KEY DEFAULT nextval('hendelsestype_seq'),
  hendelsestype varchar(100) NOT NULL UNIQUE
);

CREATE TABLE rolle (
  rolleid bigint PRIMARY KEY DEFAULT nextval('rolle_seq'),
  rolle varchar(100) NOT NULL UNIQUE
);

-- The roles that persons and organisations may have in an event of a type ...
CREATE TABLE rolle_for_hendelsestype (
  hendelsestypeid bigint REFERENCES hendelsestyper,
  rolleid bigint REFERENCES rolle,
  PRIMARY KEY (hendelsestypeid, rolleid)
);

-- ... and those with which objects are linked to it.
CREATE TABLE gjeldenderoller_gjenstand_hend (
  hendelsestypeid bigint REFERENCES hendelsestyper,
  rolleid bigint REFERENCES rolle,
  PRIMARY KEY (hendelsestypeid, rolleid)
);

-- avsluttet is '1' for a closed event, '0' for an open one; del_av is the containing
-- event (an accession, a storage revision).
CREATE TABLE hendelser (
  hid bigint PRIMARY KEY DEFAULT nextval('hendelser_seq'),
  avsluttet varchar(1) NOT NULL DEFAULT '0' CHECK (avsluttet IN ('0', '1')),
  del_av bigint REFERENCES hendelser,
  start_dato timestamp(0),
  saksnr varchar(50),
  has_note text
);
CREATE INDEX hendelser_del_av_idx ON hendelser (del_av);

CREATE TABLE hendelse_hendelsestyper (
  hid bigint REFERENCES hendelser ON DELETE CASCADE,
  hendelsestypeid bigint REFERENCES hendelsestyper,
  PRIMARY KEY (hid, hendelsestypeid)
);

CREATE TABLE hendelse_aktor_rolle (
  hidaktorrolleid bigint PRIMARY KEY DEFAULT nextval('hendaktorrolle_seq'),
  hid bigint NOT NULL REFERENCES hendelser ON DELETE CASCADE,
  aktorid bigint NOT NULL REFERENCES nax_felles.aktor,
  rolleid bigint NOT NULL REFERENCES rolle
);
CREATE INDEX hendelse_aktor_rolle_hid_idx ON hendelse_aktor_rolle (hid);
CREATE INDEX hendelse_aktor_rolle_aktorid_idx ON hendelse_aktor_rolle (aktorid);

CREATE TABLE hendelse_sted_rolle (
  hid bigint REFERENCES hendelser ON DELETE CASCADE,
  stedid bigint REFERENCES sted,
  rolleid bigint REFERENCES rolle,
  PRIMARY KEY (hid, stedid, rolleid)
);
CREATE INDEX hendelse_sted_rolle_stedid_idx ON hendelse_sted_rolle (stedid);

-- A time: dates and the texts they were given as (a period such as "1920-årene").
CREATE TABLE tid (
  tidid bigint PRIMARY KEY DEFAULT nextval('tid_seq'),
  date_start timestamp(0),
  date_slutt timestamp(0),
  string_start varchar(100),
  string_slutt varchar(100),
  periode varchar(200)
);

CREATE TABLE hendelse_tid_rolle (
  hid bigint REFERENCES hendelser ON DELETE CASCADE,
  tidid bigint REFERENCES tid,
  rolleid bigint REFERENCES rolle,
  PRIMARY KEY (hid, tidid, rolleid)
);
CREATE INDEX hendelse_tid_rolle_tidid_idx ON hendelse_tid_rolle (tidid);

-- Attribute values of events: the classification values of a storage revision.
CREATE TABLE attributter (
  attributtid bigint PRIMARY KEY DEFAULT nextval('attributt_seq'),
  hid bigint NOT NULL REFERENCES hendelser ON DELETE CASCADE,
  attributtnavn varchar(100) NOT NULL,
  attributtverdi varchar(4000)
);
CREATE INDEX attributter_hid_idx ON attributter (hid);

CREATE TABLE dokumenter (
  dokid bigint PRIMARY KEY DEFAULT nextval('dokument_seq'),
  doktype varchar(50),
  tittel varchar(400),
  oppbevaringssted varchar(400)
);

CREATE TABLE dokument_hendelse_rolle (
  dokhidrolleid bigint PRIMARY KEY DEFAULT nextval('dokhidrolle_seq'),
  dokid bigint NOT NULL REFERENCES dokumenter ON DELETE CASCADE,
  hid bigint NOT NULL REFERENCES hendelser ON DELETE CASCADE,
  rolleid bigint REFERENCES rolle
);
CREATE INDEX dokument_hendelse_rolle_hid_idx ON dokument_hendelse_rolle (hid);

-- The kinds of events: one row per event in the table of its kind, keyed by its HID.
CREATE PROCEDURE pg_temp.create_event_table(name text, columns text)
LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE format('CREATE TABLE %I (hid bigint PRIMARY KEY REFERENCES hendelser ON DELETE CASCADE%s)',
                 name, CASE WHEN columns = '' THEN '' ELSE ', ' || columns END);
END
$$;

CALL pg_temp.create_event_table('innkomster',
  'innkomsttyper varchar(50), saksnr varchar(50), has_note text, provenience text');
CALL pg_temp.create_event_table('deponering',
  'deponeringsnr varchar(50), saksnr varchar(50), has_note text');
CALL pg_temp.create_event_table('laan', 'laanenr varchar(50), saksnr varchar(50), has_note text');
CALL pg_temp.create_event_table('utlaan',
  'utlaansnr varchar(50), saksnr varchar(50), has_note text, forfallsdato timestamp(0)');
CALL pg_temp.create_event_table('utstilling',
  'saksnr varchar(50), has_note text, utstillingsnavn varchar(400)');
CALL pg_temp.create_event_table('rapport', 'saksnr varchar(50), has_note text, rapporten text');
CALL pg_temp.create_event_table('notat', 'saksnr varchar(50), has_note text, notatet text');
CALL pg_temp.create_event_table('flytting', 'saksnr varchar(50), has_note text');
CALL pg_temp.create_event_table('tilbakelevering', 'saksnr varchar(50), has_note text');
CALL pg_temp.create_event_table('fotograferinger', 'saksnr varchar(50), has_note text');
CALL pg_temp.create_event_table('konservering', 'saksnr varchar(50), has_note text');
CALL pg_temp.create_event_table('klassifikasjon', 'has_note text');
CALL pg_temp.create_event_table('maal',
  'lengde numeric, bredde numeric, "høyde" numeric, tykkelse numeric, stl numeric, stb numeric, '
  'sth numeric, stt numeric, diameter numeric, stm numeric, tvm numeric, vekt numeric, '
  'annetmaal varchar(4000), has_note text');
CALL pg_temp.create_event_table('gjenstandsbeskrivelser', 'beskrivelse varchar(4000)');
CALL pg_temp.create_event_table('annen_beskrivelse',
  'tilstandskode varchar(1) CHECK (tilstandskode IN (''0'', ''1'', ''2'', ''3'')), '
  'tilstandskommentar varchar(4000), gjenstandsbeskrivelse varchar(4000)');
CALL pg_temp.create_event_table('produksjoner', 'has_note text');
CALL pg_temp.create_event_table('typisk_bruk', 'has_note text');
CALL pg_temp.create_event_table('faktisk_bruk', 'has_note text');
CALL pg_temp.create_event_table('ukjent_tilknytning', '');
-- A number assignment: nrtype 'museumsnr' (museum number and subnumber) or 'tilvekstnr'
-- (accession number).
CALL pg_temp.create_event_table('identifyassignment',
  'nummer varchar(50), unr varchar(20), nrtype varchar(20) NOT NULL');
CALL pg_temp.create_event_table('totalvurdering', 'vurdering varchar(50)');
CALL pg_temp.create_event_table('observasjoner', 'tilstede varchar(1)');

CREATE INDEX identifyassignment_nummer_idx ON identifyassignment (nummer);

-- The references of a "not known origin" event.
CREATE TABLE ukjent_tilknytning_senr (
  hid bigint REFERENCES ukjent_tilknytning ON DELETE CASCADE,
  senr varchar(100),
  PRIMARY KEY (hid, senr)
);
CREATE TABLE ukjent_tilknytning_jnoref (
  hid bigint REFERENCES ukjent_tilknytning ON DELETE CASCADE,
  jnoref varchar(100),
  PRIMARY KEY (hid, jnoref)
);
CREATE TABLE ukjent_tilknytning_tilhorer (
  hid bigint REFERENCES ukjent_tilknytning ON DELETE CASCADE,
  tilhorer varchar(400),
  PRIMARY KEY (hid, tilhorer)
);

-- The terms chosen in an event (besides the object's own term rows).
CREATE PROCEDURE pg_temp.create_event_term_table(name text, event_table text, id_column text, term_table text)
LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE format('CREATE TABLE %I (hid bigint REFERENCES %I ON DELETE CASCADE, '
                 '%I bigint REFERENCES %I, PRIMARY KEY (hid, %I))',
                 name, event_table, id_column, term_table, id_column);
END
$$;

CALL pg_temp.create_event_term_table('klassifikasjon_gjterm', 'klassifikasjon', 'gjenstandstermid', 'gjenstandstermer');
CALL pg_temp.create_event_term_table('klassifikasjon_gjenstandstype', 'klassifikasjon', 'gjtypeid', 'gjenstandstyper');
CALL pg_temp.create_event_term_table('klassifikasjon_ocm', 'klassifikasjon', 'ocmid', 'ocm');
CALL pg_temp.create_event_term_table('annen_beskrivelse_tilstand', 'annen_beskrivelse', 'tilstandsbeskrid', 'tilstandsbeskrivelser');
CALL pg_temp.create_event_term_table('annen_beskrivelse_materiale', 'annen_beskrivelse', 'matrid', 'materialer');
CALL pg_temp.create_event_term_table('konservering_behandling', 'konservering', 'behandlingid', 'behandlinger');

-- The caption of an event type as a user reads it; a type without one shows its name with
-- blanks for underscores.
CREATE FUNCTION nax_etno_gjenstand_o.hendelsestype_tekst(p_type text) RETURNS text
LANGUAGE sql IMMUTABLE AS $f$
  SELECT coalesce((SELECT v.tekst FROM (VALUES
    ('innkomst', 'Innkomst'), ('innkomst.mottak', 'Mottak'), ('innkomst.deponering', 'Deponering'),
    ('innkomst.laan', 'Lån'), ('innkomst.aksesjon', 'Aksesjon'), ('mottak', 'Mottak'),
    ('identifyassignment', 'Nummertildeling'), ('klassifikasjon', 'Klassifikasjon'), ('maal', 'Mål'),
    ('gjenstandsbeskrivelse', 'Gjenstandsbeskrivelse'), ('annen_beskrivelse', 'Annen beskrivelse'),
    ('konservering', 'Konservering'), ('produksjon', 'Produksjon'), ('typisk_bruk', 'Typisk bruk'),
    ('faktisk_bruk', 'Faktisk bruk'), ('utlaan', 'Utlån'), ('utstilling', 'Utstilling'), ('rapport', 'Rapport'),
    ('notat', 'Notat'), ('analyse', 'Analyse'), ('flytting', 'Flytting'), ('tilbakelevering', 'Tilbakelevering'),
    ('revisjon', 'Revisjon'), ('fotografering', 'Fotografering'), ('totalvurdering', 'Totalvurdering'),
    ('observasjon', 'Observasjon'), ('magasinrevisjon', 'Magasinrevisjon'), ('gjenstandemisk', 'Emisk gjenstandsnavn'),
    ('epokestil', 'Epoke og stil'), ('ukjent_tilknytning', 'Ukjent tilknytning'), ('innskripsjon', 'Innskripsjon'),
    ('religion', 'Religion'), ('spraak', 'Språk'), ('materialeemisk', 'Emisk materialnavn'),
    ('materiale', 'Materiale')) v (type, tekst) WHERE v.type = p_type),
    upper(left(p_type, 1)) || replace(substr(p_type, 2), '_', ' '))
$f$;
GRANT EXECUTE ON FUNCTION nax_etno_gjenstand_o.hendelsestype_tekst(text) TO naxr_samling_les;

RESET search_path;
