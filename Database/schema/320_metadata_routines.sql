-- Server routines around the metadata: the roles of tables and applications, the photo
-- base of a table, and the description of a table's fields from the catalogue.

-- Adds to the session's enabled roles those of the given roles that the user is a member
-- of; the roles enabled already stay enabled, and a role the user lacks is passed over,
-- since the grants decide what the user may do in any case.
CREATE PROCEDURE nax_role_admin.enable_member_roles(i_roles text[])
LANGUAGE plpgsql AS $$
DECLARE
  roles text;
BEGIN
  SELECT string_agg(r, ',') INTO roles FROM (
    SELECT lower(s.role) AS r FROM nax_compat.session_roles s
    UNION
    SELECT p.rolname FROM pg_roles p
     WHERE p.rolname = ANY (i_roles) AND pg_has_role(session_user, p.oid, 'MEMBER')) x;
  CALL nax_role_admin.enable_roles(roles);
END
$$;

-- The roles a metadata table needs; a window enables them on its own session before it
-- shows the table.
CREATE PROCEDURE nax_role_admin.enable_roles_for_meta_table(i_tabell_id integer)
LANGUAGE plpgsql AS $$
DECLARE
  roles text[];
BEGIN
  SELECT array_agg(rolle) INTO roles FROM nax_metadata.skjema__tabell_rolle WHERE tabell_id = i_tabell_id;
  CALL nax_role_admin.enable_member_roles(roles);
END
$$;

-- The roles of an application and of its tables. The client calls it at start-up before
-- it knows which application it will show: without an id, the roles of every application.
CREATE PROCEDURE nax_role_admin.enable_roles_for_meta_appl(i_applikasjon_id integer DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  roles text[];
BEGIN
  SELECT array_agg(rolle) INTO roles FROM (
    SELECT rolle FROM nax_metadata.skjema__applikasjon_rolle
     WHERE i_applikasjon_id IS NULL OR applikasjon_id = i_applikasjon_id
    UNION
    SELECT tr.rolle FROM nax_metadata.skjema__tabell_rolle tr
      JOIN nax_metadata.ma_skjema__tabell_for_appl a ON a.tabell_id = tr.tabell_id
     WHERE i_applikasjon_id IS NULL OR a.applikasjon_id = i_applikasjon_id) r;
  CALL nax_role_admin.enable_member_roles(roles);
END
$$;

-- The photo base of a table, where the client looks for it.
CREATE VIEW nax_felles.fotobase AS
  SELECT rowid, tabell_id, personunivers_id FROM nax_metadata.skjema__tabell_fotobase;
GRANT SELECT ON nax_felles.fotobase TO naxr_samling_les;

-- The name by which the client's SQL reaches a column or table: Oracle's upper case,
-- which the server folds back to the catalogue's name. The server folds only the letters
-- A to Z, so only those are raised ("høyde" becomes "HøYDE").
CREATE FUNCTION nax_metadata.oracle_name(name text) RETURNS varchar
LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT translate(name, 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')
$$;

-- The Oracle type name of a column's type, as the client's field types know it.
CREATE FUNCTION nax_metadata.oracle_type_name(type regtype) RETURNS varchar
LANGUAGE plpgsql STABLE STRICT AS $$
BEGIN
  RETURN CASE
    WHEN type IN ('varchar'::regtype) THEN 'VARCHAR2'
    WHEN type IN ('bpchar'::regtype) THEN 'CHAR'
    WHEN type IN ('smallint'::regtype, 'integer'::regtype, 'bigint'::regtype, 'numeric'::regtype) THEN 'NUMBER'
    WHEN type IN ('real'::regtype, 'double precision'::regtype) THEN 'FLOAT'
    WHEN type IN ('timestamp'::regtype, 'oracle.date'::regtype, 'pg_catalog.date'::regtype) THEN 'DATE'
    WHEN type IN ('text'::regtype) THEN 'CLOB'
    WHEN type IN ('oid'::regtype, 'public.lo'::regtype) THEN 'BLOB'
    WHEN type IN ('ordsys.ordimage'::regtype) THEN 'ORDIMAGE'
  END;
END
$$;

-- The relation a metadata table names: SKJEMA, or the schema part of NAVN, and the
-- name after it.
CREATE FUNCTION nax_metadata.tabell_relasjon(i_tabell_id integer) RETURNS regclass
LANGUAGE plpgsql STABLE AS $$
DECLARE
  t nax_metadata.skjema__tabell;
  rel regclass;
BEGIN
  SELECT * INTO STRICT t FROM nax_metadata.skjema__tabell WHERE tabell_id = i_tabell_id;
  rel := to_regclass(format('%I.%I', lower(coalesce(t.skjema, split_part(t.navn, '.', 1))),
                            lower(regexp_replace(t.navn, '^[^.]*\.', ''))));
  IF rel IS NULL THEN
    RAISE EXCEPTION 'metadata table % names no table or view (%.%)', i_tabell_id, t.skjema, t.navn;
  END IF;
  RETURN rel;
END
$$;

-- Describes the columns of a metadata table that have no field yet, from the catalogue:
-- name, Oracle type and length, a display name made from the column name, and the
-- column order. The field id is the table id times 1000 plus the column's number, so
-- that it stays the same in every database built from these files (saved layouts and
-- queries name fields by id). The rowid is no field: the client hides it.
CREATE PROCEDURE nax_metadata.beskriv_felter(i_tabell_id integer)
LANGUAGE plpgsql AS $$
DECLARE
  rel regclass := nax_metadata.tabell_relasjon(i_tabell_id);
  unknown text;
BEGIN
  SELECT string_agg(format('%s (%s)', a.attname, format_type(a.atttypid, a.atttypmod)), ', ') INTO unknown
    FROM pg_attribute a
   WHERE a.attrelid = rel AND a.attnum > 0 AND NOT a.attisdropped
     AND nax_metadata.oracle_type_name(a.atttypid::regtype) IS NULL;
  IF unknown IS NOT NULL THEN
    RAISE EXCEPTION 'columns of % without an Oracle type name: %', rel, unknown;
  END IF;
  INSERT INTO nax_metadata.skjema__felt (felt_id, tabell_id, navn, display_navn, data_type, data_lengde, sorteringsnr)
  SELECT i_tabell_id * 1000 + a.attnum, i_tabell_id, nax_metadata.oracle_name(a.attname),
         upper(left(a.attname, 1)) || replace(substr(a.attname, 2), '_', ' '),
         nax_metadata.oracle_type_name(a.atttypid::regtype),
         CASE WHEN a.atttypid IN ('varchar'::regtype, 'bpchar'::regtype) AND a.atttypmod > 4 THEN a.atttypmod - 4 END,
         a.attnum * 10
    FROM pg_attribute a
   WHERE a.attrelid = rel AND a.attnum > 0 AND NOT a.attisdropped AND a.attname <> 'rowid'
     AND NOT EXISTS (SELECT 1 FROM nax_metadata.skjema__felt f
                      WHERE f.tabell_id = i_tabell_id AND f.navn = nax_metadata.oracle_name(a.attname));
END
$$;
