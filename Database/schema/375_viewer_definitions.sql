-- Which viewer shows the objects of a metadata table: the client reads app__tabell_viewer
-- once its metadata is loaded and, per table, creates the viewer of the row with the
-- smallest priority whose package offers the viewer class. The app__ tables belong to the
-- program's own administration (its modules and viewers), kept in schema nax_app.
CREATE SCHEMA nax_app;
INSERT INTO nax_setup.search_path_schema VALUES (130, 'nax_app');

-- The definitions themselves (app__tabell_viewer, over the viewer tables of the version
-- administration) are made with the module versions.
GRANT USAGE ON SCHEMA nax_app TO naxr_samling_les;
