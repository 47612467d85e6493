-- The program's own administration: the stored builds of the program and of its viewer
-- packages (each a zlib stream in a large object, BYTES its inflated length, SHA256 the
-- digest of the inflated file in lower-case hex, written with the build), which package
-- versions a build was registered with, the viewer classes the packages offer and which
-- viewer serves which metadata table. Every user reads; only administrators write, and of a
-- stored build they change only its access role: its bytes, length, digest and version stay
-- as they were stored together. The client installs no build whose file differs from its
-- digest or version.

-- Whether the session's login may run a stored version or use a viewer of that access role:
-- no role, or a role the login holds by membership. The client asks before it enables any
-- role, so the enabled set cannot count here.
CREATE FUNCTION nax_app.holds_read_role(role_name text) RETURNS boolean
LANGUAGE sql STABLE AS $$
  SELECT coalesce(btrim(role_name), '') = ''
      OR EXISTS (SELECT 1 FROM pg_catalog.pg_roles r
                  WHERE r.rolname = lower(btrim(role_name))
                    AND pg_catalog.pg_has_role(session_user, r.oid, 'MEMBER'))
$$;

CREATE TABLE nax_app.app__applikasjon (
  app_id varchar(100) PRIMARY KEY CHECK (app_id = upper(app_id)),
  app_namn varchar(100) NOT NULL CHECK (upper(app_namn) = app_id)
);

CREATE TABLE nax_app.app__app_versjonar (
  app_id varchar(100) NOT NULL REFERENCES nax_app.app__applikasjon ON DELETE CASCADE,
  versjon numeric(20) NOT NULL,
  binkode lo,
  bytes bigint NOT NULL CHECK (bytes >= 0),
  sha256 char(64) CHECK (sha256 ~ '^[0-9a-f]{64}$'),
  "ktrl#les_rolle" varchar(30),
  CHECK (binkode IS NULL OR sha256 IS NOT NULL),
  PRIMARY KEY (app_id, versjon)
);
CALL nax_compat.add_rowid('nax_app.app__app_versjonar');

-- The package's id is its file name in upper case, as the client keys its packages; the
-- client inserts the name and relies on the id.
CREATE TABLE nax_app.app__pakke (
  pakke_id varchar(100) GENERATED ALWAYS AS (upper(pakke_namn)) STORED PRIMARY KEY,
  pakke_namn varchar(100) NOT NULL,
  reg_prosedyre varchar(100),
  katalog varchar(260)
);

CREATE TABLE nax_app.app__pakke_versjonar (
  pakke_id varchar(100) NOT NULL REFERENCES nax_app.app__pakke ON DELETE CASCADE,
  versjon numeric(20) NOT NULL,
  bpl lo,
  bytes bigint NOT NULL CHECK (bytes >= 0),
  sha256 char(64) CHECK (sha256 ~ '^[0-9a-f]{64}$'),
  "ktrl#les_rolle" varchar(30),
  CHECK (bpl IS NULL OR sha256 IS NOT NULL),
  PRIMARY KEY (pakke_id, versjon)
);
CALL nax_compat.add_rowid('nax_app.app__pakke_versjonar');

CREATE TABLE nax_app.app__app_pakke_ver_kpl (
  app_id varchar(100) NOT NULL,
  app_versjon numeric(20) NOT NULL,
  pakke_id varchar(100) NOT NULL,
  pakke_versjon numeric(20) NOT NULL,
  PRIMARY KEY (app_id, app_versjon, pakke_id, pakke_versjon),
  FOREIGN KEY (app_id, app_versjon) REFERENCES nax_app.app__app_versjonar ON DELETE CASCADE,
  FOREIGN KEY (pakke_id, pakke_versjon) REFERENCES nax_app.app__pakke_versjonar ON DELETE CASCADE
);

CREATE TABLE nax_app.app__pakke_versjonar_kopling (
  pakke_id varchar(100) NOT NULL,
  versjon numeric(20) NOT NULL,
  basis_pakke_id varchar(100) NOT NULL,
  basis_versjon numeric(20) NOT NULL,
  PRIMARY KEY (pakke_id, versjon, basis_pakke_id, basis_versjon),
  FOREIGN KEY (pakke_id, versjon) REFERENCES nax_app.app__pakke_versjonar ON DELETE CASCADE,
  FOREIGN KEY (basis_pakke_id, basis_versjon) REFERENCES nax_app.app__pakke_versjonar ON DELETE CASCADE
);

-- A viewer's id is its class name and follows the name it is given; the links follow it.
CREATE TABLE nax_app.app__viewer (
  viewer_id varchar(100) PRIMARY KEY,
  viewer_namn varchar(100) NOT NULL,
  prioritet integer NOT NULL DEFAULT 1 CHECK (prioritet BETWEEN 1 AND 99)
);
CALL nax_compat.add_rowid('nax_app.app__viewer');

CREATE FUNCTION nax_app.viewer_id_from_name() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  NEW.viewer_id := btrim(NEW.viewer_namn);
  RETURN NEW;
END
$$;
CREATE TRIGGER viewer_id_from_name BEFORE INSERT OR UPDATE ON nax_app.app__viewer
  FOR EACH ROW EXECUTE FUNCTION nax_app.viewer_id_from_name();

CREATE TABLE nax_app.app__viewer_pakke (
  viewer_id varchar(100) NOT NULL REFERENCES nax_app.app__viewer ON UPDATE CASCADE ON DELETE CASCADE,
  pakke_id varchar(100) NOT NULL REFERENCES nax_app.app__pakke ON DELETE CASCADE,
  PRIMARY KEY (viewer_id, pakke_id)
);

CREATE TABLE nax_app.app__viewer_tabell (
  viewer_id varchar(100) NOT NULL REFERENCES nax_app.app__viewer ON UPDATE CASCADE ON DELETE CASCADE,
  tabell_id integer NOT NULL REFERENCES nax_metadata.skjema__tabell ON DELETE CASCADE,
  "ktrl#les_rolle" varchar(30),
  PRIMARY KEY (viewer_id, tabell_id)
);
CALL nax_compat.add_rowid('nax_app.app__viewer_tabell');

-- Per program id, the highest stored version that the login may run.
CREATE VIEW nax_app.app__app_versjon AS
  SELECT DISTINCT ON (a.app_id) a.app_id, a.app_namn, v.versjon, v.bytes, '{app}'::varchar AS katalog
    FROM nax_app.app__applikasjon a JOIN nax_app.app__app_versjonar v ON v.app_id = a.app_id
   WHERE nax_app.holds_read_role(v."ktrl#les_rolle")
   ORDER BY a.app_id, v.versjon DESC;

CREATE VIEW nax_app.app__pakke_versjon AS
  SELECT DISTINCT ON (p.pakke_id) p.pakke_id, p.pakke_namn, v.versjon, v.bytes, p.katalog
    FROM nax_app.app__pakke p JOIN nax_app.app__pakke_versjonar v ON v.pakke_id = p.pakke_id
   WHERE nax_app.holds_read_role(v."ktrl#les_rolle")
   ORDER BY p.pakke_id, v.versjon DESC;

CREATE VIEW nax_app.app__app_versjon_alle AS
  SELECT app_id, versjon, binkode, sha256 FROM nax_app.app__app_versjonar
   WHERE nax_app.holds_read_role("ktrl#les_rolle");

CREATE VIEW nax_app.app__pakke_versjon_alle AS
  SELECT pakke_id, versjon, bpl, sha256 FROM nax_app.app__pakke_versjonar
   WHERE nax_app.holds_read_role("ktrl#les_rolle");

-- What the shell reads at start: per table, the viewers the login may use, each with the
-- package that offers it and the viewer's priority (the smallest wins).
CREATE VIEW nax_app.app__tabell_viewer AS
  SELECT vt.tabell_id, v.viewer_id, vp.pakke_id, v.prioritet
    FROM nax_app.app__viewer_tabell vt
    JOIN nax_app.app__viewer v ON v.viewer_id = vt.viewer_id
    JOIN nax_app.app__viewer_pakke vp ON vp.viewer_id = v.viewer_id
   WHERE nax_app.holds_read_role(vt."ktrl#les_rolle");

DO $$
DECLARE
  t text;
BEGIN
  FOREACH t IN ARRAY ARRAY['app__applikasjon', 'app__app_versjonar', 'app__pakke', 'app__pakke_versjonar',
                           'app__app_pakke_ver_kpl', 'app__pakke_versjonar_kopling', 'app__viewer',
                           'app__viewer_pakke', 'app__viewer_tabell'] LOOP
    EXECUTE format('GRANT SELECT ON nax_app.%I TO naxr_samling_les', t);
    EXECUTE format('GRANT SELECT, INSERT, DELETE ON nax_app.%I TO developer, naxr_lokaladm', t);
    IF t IN ('app__app_versjonar', 'app__pakke_versjonar') THEN
      EXECUTE format('GRANT UPDATE ("ktrl#les_rolle") ON nax_app.%I TO developer, naxr_lokaladm', t);
    ELSE
      EXECUTE format('GRANT UPDATE ON nax_app.%I TO developer, naxr_lokaladm', t);
    END IF;
  END LOOP;
  FOREACH t IN ARRAY ARRAY['app__app_versjon', 'app__pakke_versjon', 'app__app_versjon_alle',
                           'app__pakke_versjon_alle', 'app__tabell_viewer'] LOOP
    EXECUTE format('GRANT SELECT ON nax_app.%I TO naxr_samling_les', t);
  END LOOP;
END
$$;
GRANT EXECUTE ON FUNCTION nax_app.holds_read_role(text) TO naxr_samling_les;
