-- The recording units a photographer picks when registering photographs: enhets_type 1 the
-- cameras and scanners of digital originals, 2 the cameras of analog originals. Everybody
-- reads them; only the editing role keeps them.
CREATE TABLE nax_felles.opptaksenhet (
  navn varchar(200) NOT NULL,
  enhets_type integer NOT NULL CHECK (enhets_type IN (1, 2)),
  PRIMARY KEY (enhets_type, navn)
);
CALL nax_compat.add_rowid('nax_felles.opptaksenhet');

GRANT SELECT ON nax_felles.opptaksenhet TO naxr_samling_les, naxr_etnografisk_rediger;
GRANT INSERT, UPDATE, DELETE ON nax_felles.opptaksenhet TO naxr_etnografisk_rediger;
