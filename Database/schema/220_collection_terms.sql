-- Classification terms and other code tables of the ethnographic collection. skjule is a
-- number (1 hides the term from new choices): the client compares it with 0 and with '1'.
SET search_path = nax_etno_gjenstand_o;

CREATE TABLE gjenstandstermer (
  gjenstandstermid bigint PRIMARY KEY,
  gjenstandsterm varchar(200) NOT NULL,
  engelsk_term varchar(200),
  skjule numeric(1)
);
CREATE INDEX gjenstandstermer_term_idx ON gjenstandstermer (gjenstandsterm);

CREATE TABLE gjenstandstyper (
  gjtypeid bigint PRIMARY KEY,
  gjtype varchar(200) NOT NULL,
  engelsk_type varchar(200),
  skjule numeric(1)
);

-- ocmkode is text: the client searches it with LIKE.
CREATE TABLE ocm (
  ocmid bigint PRIMARY KEY,
  ocmkode varchar(20) NOT NULL,
  ocmtekst varchar(400) NOT NULL,
  skjule numeric(1)
);

CREATE TABLE tilstandsbeskrivelser (
  tilstandsbeskrid bigint PRIMARY KEY,
  tilstandsbeskrivelse varchar(400) NOT NULL,
  skjule numeric(1)
);

CREATE TABLE behandlinger (
  behandlingid bigint PRIMARY KEY,
  behandling varchar(400) NOT NULL
);

CREATE TABLE materialer (
  matrid bigint PRIMARY KEY,
  materiale varchar(200) NOT NULL,
  materialtype varchar(200),
  materialelement varchar(200),
  skjule numeric(1),
  engelsk_materiale varchar(200),
  engelsk_materialtype varchar(200),
  engelsk_materialelement varchar(200)
);

CREATE TABLE varianter (
  variantid bigint PRIMARY KEY,
  variant varchar(200) NOT NULL,
  engelsk_variant varchar(200)
);

-- Tags that the storage staff put around parts of a comment ("<tag>text</tag>").
CREATE TABLE kommentar_tag (
  navn varchar(50) PRIMARY KEY,
  beskrivelse varchar(400),
  sorteringsnr integer NOT NULL
);

-- Named settings of this installation, such as the address text of the storage building
-- whose place receives new boxes.
CREATE TABLE etno_oppsett (
  navn varchar(50) PRIMARY KEY,
  verdi varchar(400) NOT NULL
);

RESET search_path;
