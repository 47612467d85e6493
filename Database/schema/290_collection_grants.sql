-- Everybody who uses the client reads the collection; only the editing role writes it
-- directly (server packages that write with more rights than their callers come with
-- their own grants).
GRANT USAGE ON SCHEMA nax_etno_gjenstand_o, nax_felles, nax_zorvafotoadm TO naxr_samling_les, naxr_etnografisk_rediger;
GRANT SELECT ON ALL TABLES IN SCHEMA nax_etno_gjenstand_o, nax_felles, nax_zorvafotoadm TO naxr_samling_les;
GRANT SELECT ON ALL SEQUENCES IN SCHEMA nax_etno_gjenstand_o, nax_felles, nax_zorvafotoadm TO naxr_samling_les;
GRANT INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA nax_etno_gjenstand_o, nax_felles, nax_zorvafotoadm
  TO naxr_etnografisk_rediger;
GRANT USAGE ON ALL SEQUENCES IN SCHEMA nax_etno_gjenstand_o, nax_felles, nax_zorvafotoadm TO naxr_etnografisk_rediger;

-- The guest login of the demo database reads through the reading role.
DO $$
BEGIN
  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'gjest') THEN
    GRANT naxr_samling_les TO gjest;
  END IF;
END
$$;

-- Tables and sequences that later files add to these schemas get the same rights.
ALTER DEFAULT PRIVILEGES IN SCHEMA nax_etno_gjenstand_o, nax_felles, nax_zorvafotoadm
  GRANT SELECT ON TABLES TO naxr_samling_les;
ALTER DEFAULT PRIVILEGES IN SCHEMA nax_etno_gjenstand_o, nax_felles, nax_zorvafotoadm
  GRANT INSERT, UPDATE, DELETE ON TABLES TO naxr_etnografisk_rediger;
ALTER DEFAULT PRIVILEGES IN SCHEMA nax_etno_gjenstand_o, nax_felles, nax_zorvafotoadm
  GRANT SELECT ON SEQUENCES TO naxr_samling_les;
ALTER DEFAULT PRIVILEGES IN SCHEMA nax_etno_gjenstand_o, nax_felles, nax_zorvafotoadm
  GRANT USAGE ON SEQUENCES TO naxr_etnografisk_rediger;
