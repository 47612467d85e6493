-- Which viewer shows the objects of a metadata table: the client reads app__tabell_viewer
-- once its metadata is loaded and, per table, creates the viewer of the row with the
-- smallest priority whose package offers the viewer class. The app__ tables belong to the
-- program's own administration (its modules and viewers), kept in schema nax_app.
CREATE SCHEMA nax_app;
INSERT INTO nax_setup.search_path_schema VALUES (130, 'nax_app');

-- viewer_id is the class name of the viewer frame; pakke_id the package's file name in
-- upper case, as the client keys its packages.
CREATE TABLE nax_app.app__tabell_viewer (
  tabell_id integer NOT NULL REFERENCES nax_metadata.skjema__tabell ON DELETE CASCADE,
  viewer_id varchar(100) NOT NULL,
  pakke_id varchar(100) NOT NULL CHECK (pakke_id = upper(pakke_id)),
  prioritet integer NOT NULL,
  PRIMARY KEY (tabell_id, viewer_id, pakke_id)
);

-- Every user of the client reads the definitions; the version administration writes them.
GRANT USAGE ON SCHEMA nax_app TO naxr_samling_les;
GRANT SELECT ON nax_app.app__tabell_viewer TO naxr_samling_les;
GRANT INSERT, UPDATE, DELETE ON nax_app.app__tabell_viewer TO developer;
