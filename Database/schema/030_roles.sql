-- The roles the client checks (all server names are lower case). Roles belong to the
-- cluster, so they may exist already from another database.
DO $$
DECLARE
  r text;
BEGIN
  FOREACH r IN ARRAY ARRAY['developer', 'naxr_lokaladm', 'naxr_etnografisk_rediger'] LOOP
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = r) THEN
      EXECUTE format('CREATE ROLE %I NOLOGIN', r);
    END IF;
  END LOOP;
END
$$;

-- Every login of the client: every client role and the guest login have it, so that a new
-- reader needs one grant. It reads the collection, and the server's facilities that every
-- user of the client needs are granted to it.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'naxr_samling_les') THEN
    CREATE ROLE naxr_samling_les NOLOGIN;
  END IF;
END
$$;
GRANT naxr_samling_les TO developer, naxr_lokaladm, naxr_etnografisk_rediger;

-- Oracle enables several roles per session, PostgreSQL cannot: the enabled set is kept in
-- the session setting nax.enabled_roles. It decides what the client offers; access on the
-- server rests on grants, which always apply through membership.
CREATE SCHEMA nax_role_admin;
GRANT USAGE ON SCHEMA nax_role_admin TO PUBLIC;

-- The enabled roles that the session user really is a member of, in upper case, so that
-- setting nax.enabled_roles by hand enables nothing.
CREATE VIEW nax_compat.session_roles AS
  SELECT upper(r.rolname)::varchar AS role
  FROM pg_roles r
  WHERE r.rolname = ANY (string_to_array(
          replace(coalesce(current_setting('nax.enabled_roles', true), ''), ' ', ''), ','))
    AND r.rolname <> session_user
    AND pg_has_role(session_user, r.oid, 'MEMBER');
GRANT SELECT ON nax_compat.session_roles TO PUBLIC;

-- Comma-separated, as "set role" takes it.
CREATE FUNCTION nax_role_admin.get_enabled_roles() RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT coalesce(string_agg(role, ',' ORDER BY role), '') FROM nax_compat.session_roles
$$;

-- Enables exactly the given roles (a comma-separated list; empty or NONE for none), after
-- checking that the session user is a member of each.
CREATE PROCEDURE nax_role_admin.enable_roles(i_roles text)
LANGUAGE plpgsql AS $$
DECLARE
  wanted text[];
  r text;
BEGIN
  SELECT coalesce(array_agg(DISTINCT lower(btrim(x))) FILTER (WHERE btrim(x) <> ''), '{}')
    INTO wanted
    FROM unnest(string_to_array(coalesce(i_roles, ''), ',')) AS x;
  IF wanted = ARRAY['none'] THEN
    wanted := '{}';
  END IF;
  FOREACH r IN ARRAY wanted LOOP
    IF NOT EXISTS (SELECT 1 FROM pg_roles p
                   WHERE p.rolname = r AND pg_has_role(session_user, p.oid, 'MEMBER')) THEN
      -- Oracle's ORA-01924 "role not granted or does not exist"
      RAISE EXCEPTION 'role ''%'' not granted or does not exist', upper(r)
        USING ERRCODE = '42704';
    END IF;
  END LOOP;
  PERFORM set_config('nax.enabled_roles', array_to_string(wanted, ','), false);
END
$$;
