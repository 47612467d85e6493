-- Actors of events: persons, organisations, people groups and gender/age/status groups
-- share one id space, so that hendelse_aktor_rolle.aktorid names exactly one of them.
CREATE SEQUENCE nax_felles.aktor_seq;

CREATE TABLE nax_felles.aktor (
  aktorid bigint PRIMARY KEY DEFAULT nextval('nax_felles.aktor_seq'),
  aktortype varchar(20) NOT NULL
    CHECK (aktortype IN ('person', 'organisasjon', 'folkegruppe', 'kjalder'))
);

-- username is the upper-case database login of a person who uses the system.
CREATE TABLE nax_felles.person (
  aktorid bigint PRIMARY KEY REFERENCES nax_felles.aktor,
  navn varchar(200) NOT NULL,
  adresse varchar(400),
  telefon varchar(50),
  username varchar(30) UNIQUE CHECK (username = upper(username))
);
CREATE INDEX person_navn_idx ON nax_felles.person (navn);

CREATE TABLE nax_felles.organisasjoner (
  aktorid bigint PRIMARY KEY REFERENCES nax_felles.aktor,
  orgnavn varchar(200) NOT NULL
);
CREATE INDEX organisasjoner_orgnavn_idx ON nax_felles.organisasjoner (orgnavn);

CREATE TABLE nax_etno_gjenstand_o.folkegrupper (
  aktorid bigint PRIMARY KEY REFERENCES nax_felles.aktor,
  folkegruppe varchar(200) NOT NULL,
  normert_term varchar(200),
  gml_term varchar(200),
  kaste_ugr varchar(200),
  owc varchar(20),
  kladd varchar(4000),
  original_term varchar(200)
);

CREATE TABLE nax_etno_gjenstand_o.kjalder (
  aktorid bigint PRIMARY KEY REFERENCES nax_felles.aktor,
  kjaldertekst varchar(200) NOT NULL
);

-- The persons of photographs and recordings, kept per museum (null: every museum).
CREATE SEQUENCE nax_felles.person_seq;

CREATE TABLE nax_felles.felles__person (
  person_id bigint PRIMARY KEY DEFAULT nextval('nax_felles.person_seq'),
  navn varchar(200) NOT NULL,
  adresse varchar(400),
  museums_id integer
);
