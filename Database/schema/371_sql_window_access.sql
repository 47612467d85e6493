-- Who may run other statements than queries in the SQL window besides the holders of the
-- role DEVELOPER: users with a row whose kan_oppdatere is 1 (usr as Oracle writes user
-- names, compared without regard to case). The client's check only spares a user a
-- statement that would be refused: what a statement may change is decided by the user's
-- grants on the server.
CREATE TABLE nax_metadata.sql_vindu__tilgang (
  usr varchar(30) PRIMARY KEY,
  kan_oppdatere integer NOT NULL DEFAULT 0 CHECK (kan_oppdatere IN (0, 1))
);

CREATE VIEW nax_metadata.v_sql_vindu_tilgang AS
  SELECT usr, kan_oppdatere FROM nax_metadata.sql_vindu__tilgang;

GRANT SELECT ON nax_metadata.sql_vindu__tilgang, nax_metadata.v_sql_vindu_tilgang TO naxr_samling_les;
