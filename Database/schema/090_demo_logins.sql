-- Memberships of the demo logins (created with their passwords by the cluster script):
-- an administrator, a curator who may edit the ethnographic collection, and a guest.
DO $$
BEGIN
  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'naxadmin') THEN
    GRANT developer, naxr_lokaladm, naxr_etnografisk_rediger TO naxadmin;
  END IF;
  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'kurator') THEN
    GRANT naxr_etnografisk_rediger TO kurator;
  END IF;
END
$$;
