-- The property-group packages: a new version of a group is a new open event holding copies
-- of the old event's rows, and the object row points at it (gjenstand.<group>_hid).
-- gjenstand_package versions treatment, description and condition; gjenstand_package_auto
-- serves the object editor's sixteen groups and is expanded below from one row per group
-- and one template per routine kind. Like the event package, the routines run with the
-- caller's rights and never commit; the guest may only ask for a group's current event.
-- Errors are raised with nax_raise, codes 20130 to 20139 (and the event package's own).
CREATE SCHEMA gjenstand_package;
CREATE SCHEMA gjenstand_package_auto;
CREATE SCHEMA gjenstand_package_intern;
GRANT USAGE ON SCHEMA gjenstand_package, gjenstand_package_auto, gjenstand_package_intern
  TO naxr_samling_les, naxr_etnografisk_rediger;

-- The groups of gjenstand_package_auto. A value group keeps its values as rows of its
-- value table, one value column each, under the group's event; an event group's values are
-- the row of its event table. pekerkolonne is the object row's pointer, lenketabell the
-- object's link table of the event kind (none for most), gjenstandsrolle the role of the
-- object in the event and aktorrolle that of the user who makes a new version.
CREATE TABLE gjenstand_package_intern.gruppe (
  gruppe text PRIMARY KEY,
  verditabell text,
  verdikolonne text,
  verditype text CHECK (verditype IN ('text', 'numeric')),
  parameter text,
  pekerkolonne text NOT NULL,
  hendelsestabell text,
  hendelsestype text NOT NULL,
  gjenstandsrolle integer NOT NULL,
  aktorrolle integer NOT NULL,
  lenketabell text,
  CHECK ((verditabell IS NULL) = (hendelsestabell IS NOT NULL))
);
INSERT INTO gjenstand_package_intern.gruppe VALUES
  ('EPOKESTIL', 'gjenstand_epokestil', 'epokestil', 'text', 'I_EPOKESTIL', 'epokestil_hid', NULL, 'epokestil', 33, 34, NULL),
  ('GJEMISK', 'gjenstand_gjenstandemisk', 'gjenstandemisk', 'text', 'I_GJENSTANDEMISK', 'gjemisk_hid', NULL, 'gjenstandemisk', 33, 34, NULL),
  ('GJTERM', 'gjenstand_gjterm', 'gjenstandstermid', 'numeric', 'I_GJENSTANDSTERMID', 'gjterm_hid', NULL, 'klassifikasjon', 8, 7, NULL),
  ('GJTYPE', 'gjenstand_gjenstandstype', 'gjtypeid', 'numeric', 'I_GJTYPEID', 'gjtype_hid', NULL, 'klassifikasjon', 8, 7, NULL),
  ('INNSKRIPSJON', 'gjenstand_sign', 'sign', 'text', 'I_SIGN', 'innskripsjon_hid', NULL, 'innskripsjon', 33, 34, NULL),
  ('MATERIALE', 'gjenstand_materiale', 'matrid', 'numeric', 'I_MATRID', 'materiale_hid', NULL, 'materiale', 33, 34, NULL),
  ('MATREMISK', 'gjenstand_matremisk', 'matremisk', 'text', 'I_MATREMISK', 'matremisk_hid', NULL, 'materialeemisk', 33, 34, NULL),
  ('OCM', 'gjenstand_ocm', 'ocmid', 'numeric', 'I_OCMID', 'ocm_hid', NULL, 'klassifikasjon', 8, 7, NULL),
  ('RELIGION', 'gjenstand_religion', 'religion', 'text', 'I_RELIGION', 'religion_hid', NULL, 'religion', 33, 34, NULL),
  ('SPRAAK', 'gjenstand_spraak', 'spraak', 'text', 'I_SPRAAK', 'spraak_hid', NULL, 'spraak', 33, 34, NULL),
  ('VARIANT', 'gjenstand_variant', 'variantid', 'numeric', 'I_VARIANTID', 'variant_hid', NULL, 'klassifikasjon', 8, 7, NULL),
  ('FAKTISK_BRUK', NULL, NULL, NULL, NULL, 'faktisk_bruk_hid', 'faktisk_bruk', 'faktisk_bruk', 33, 34, 'gjenstandens_faktisk_bruk'),
  ('GJBESKR', NULL, NULL, NULL, NULL, 'gjenstandsbeskrivelse_hid', 'gjenstandsbeskrivelser', 'gjenstandsbeskrivelse', 170, 34, NULL),
  ('MAAL', NULL, NULL, NULL, NULL, 'maal_hid', 'maal', 'maal', 169, 34, 'gjenstandens_maal'),
  ('PRODUKSJON', NULL, NULL, NULL, NULL, 'produksjon_hid', 'produksjoner', 'produksjon', 33, 34, NULL),
  ('TYPISK_BRUK', NULL, NULL, NULL, NULL, 'typisk_bruk_hid', 'typisk_bruk', 'typisk_bruk', 33, 34, 'gjenstandens_typisk_bruk');

-- The columns of a table that a copy carries over: all but the event id, the rowid and a
-- key filled from a sequence.
CREATE FUNCTION gjenstand_package_intern.kopikolonner(i_tabell text) RETURNS text[]
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT coalesce(array_agg(a.attname::text ORDER BY a.attnum), '{}')
    FROM pg_attribute a
    LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum
   WHERE a.attrelid = format('nax_etno_gjenstand_o.%I', i_tabell)::regclass AND a.attnum > 0 AND NOT a.attisdropped
     AND a.attname NOT IN ('hid', 'rowid')
     AND coalesce(pg_get_expr(d.adbin, d.adrelid), '') NOT LIKE 'nextval(%'
$$;

-- A new open event of the type as a version of the old one (null: a first version): the
-- event table's row (empty for a first version) and the old event's rows of the row
-- tables are copied onto it; with i_leggtilaktorogtid the user, as a person in the actor
-- role, and the time now are added.
CREATE FUNCTION gjenstand_package_intern.ny_versjon(i_orighid numeric, i_leggtilaktorogtid boolean,
                                                    i_hendelsestype text, i_hendelsestabell text,
                                                    i_radtabeller text[], i_aktorrolle integer) RETURNS numeric
LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $$
DECLARE
  v_gammel bigint;
  v_ny bigint;
  v_tabell text;
  v_kolonner text[];
BEGIN
  IF i_orighid IS NOT NULL THEN
    v_gammel := laghendelser_intern.krev_hendelse(i_orighid);
  END IF;
  PERFORM laghendelser.finn_lag_hendelsestype(i_hendelsestype);
  v_ny := laghendelser_intern.ny_hendelse(NULL, i_hendelsestype, i_hendelsestabell);
  IF v_gammel IS NOT NULL THEN
    IF i_hendelsestabell IS NOT NULL THEN
      v_kolonner := gjenstand_package_intern.kopikolonner(i_hendelsestabell);
      IF cardinality(v_kolonner) > 0 THEN
        EXECUTE format('UPDATE %1$I n SET (%2$s) = (SELECT %2$s FROM %1$I g WHERE g.hid = $1) WHERE n.hid = $2',
                       i_hendelsestabell,
                       (SELECT string_agg(format('%I', k), ', ') FROM unnest(v_kolonner) k))
          USING v_gammel, v_ny;
      END IF;
    END IF;
    FOREACH v_tabell IN ARRAY i_radtabeller LOOP
      v_kolonner := gjenstand_package_intern.kopikolonner(v_tabell);
      EXECUTE format('INSERT INTO %1$I (hid%2$s) SELECT $2%2$s FROM %1$I WHERE hid = $1', v_tabell,
                     (SELECT string_agg(format(', %I', k), '') FROM unnest(v_kolonner) k))
        USING v_gammel, v_ny;
    END LOOP;
  END IF;
  IF i_leggtilaktorogtid THEN
    CALL laghendelser.leggtildefaultaktorogtid(v_ny, i_aktorrolle);
  END IF;
  RETURN v_ny;
END
$$;

-- A value row addressed by its rowid as the client keeps it (text).
CREATE FUNCTION gjenstand_package_intern.rowid(i_rowid text) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF i_rowid IS NULL OR btrim(i_rowid) !~ '^[0-9]{1,18}$' THEN
    PERFORM nax_compat.nax_raise(20130, format('Ugyldig rowid: %s', coalesce(i_rowid, '(tom)')));
  END IF;
  RETURN btrim(i_rowid)::bigint;
END
$$;

CREATE PROCEDURE gjenstand_package_intern.krev_funnet(i_funnet boolean, i_rowid text, i_tabell text)
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NOT i_funnet THEN
    PERFORM nax_compat.nax_raise(20131, format('Raden %s finnes ikke i %s.', i_rowid, i_tabell));
  END IF;
END
$$;

-- gjenstand_package: the versions of the groups that the storage-revision and accession
-- viewers edit; the event package links them to the object.
CREATE FUNCTION gjenstand_package.nybehandlingkopiergammel(i_origbehandlingshid numeric, i_leggtilaktorogtid boolean)
RETURNS numeric
LANGUAGE sql SET search_path = pg_catalog, pg_temp AS $$
  SELECT gjenstand_package_intern.ny_versjon(i_origbehandlingshid, i_leggtilaktorogtid, 'konservering', 'konservering',
                                             ARRAY['konservering_behandling', 'gjenstand_behandling'], 173)
$$;

CREATE FUNCTION gjenstand_package.nygjbeskrkopiergammel(i_origgjbeskrhid numeric, i_leggtilaktorogtid boolean)
RETURNS numeric
LANGUAGE sql SET search_path = pg_catalog, pg_temp AS $$
  SELECT gjenstand_package_intern.ny_versjon(i_origgjbeskrhid, i_leggtilaktorogtid, 'gjenstandsbeskrivelse',
                                             'gjenstandsbeskrivelser', '{}', 34)
$$;

CREATE FUNCTION gjenstand_package.nytilstandkopiergammel(i_origtilstandshid numeric, i_leggtilaktorogtid boolean)
RETURNS numeric
LANGUAGE sql SET search_path = pg_catalog, pg_temp AS $$
  SELECT gjenstand_package_intern.ny_versjon(i_origtilstandshid, i_leggtilaktorogtid, 'annen_beskrivelse',
                                             'annen_beskrivelse', ARRAY['annen_beskrivelse_tilstand', 'gjenstand_tilstand'],
                                             180)
$$;

-- gjenstand_package_auto, expanded from the group table: the templates' placeholders are
-- %1$s the group (lower case), %2$I the value parameter, %3$s its type, %4$I the value
-- table, %5$I the value column, %6$I the pointer column, %7$L the event type, %8$L the
-- event table, %9$s the object role, %10$s the actor role, %11$L the link table, %12$L the
-- value table as a literal, %13$s the copy's name and %14$L the tables whose rows a copy
-- carries over.
DO $do$
DECLARE
  -- Every group.
  kopi constant text := $t$
    CREATE FUNCTION gjenstand_package_auto.%1$s_%13$s(i_orig%1$shid numeric, i_leggtilaktorogtid boolean)
    RETURNS numeric
    LANGUAGE sql SET search_path = pg_catalog, pg_temp AS $b$
      SELECT gjenstand_package_intern.ny_versjon(i_orig%1$shid, i_leggtilaktorogtid, %7$L, %8$L,
                                                 %14$L, %10$s)
    $b$ $t$;
  knytt constant text := $t$
    CREATE PROCEDURE gjenstand_package_auto.%1$s_knytttilgjenstand(i_gjenstandid numeric, i_forrigehid numeric,
                                                                  i_nyhid numeric, i_overordnethendelseshid numeric)
    LANGUAGE sql SET search_path = pg_catalog, pg_temp AS $b$
      CALL laghendelser_intern.knytt_versjon(i_gjenstandid, i_forrigehid, i_nyhid, i_overordnethendelseshid,
                                             %6$L, %11$L, %9$s)
    $b$ $t$;
  -- The value groups.
  -- The id is compared as the key's own type: compared as a number, the key's index is of
  -- no use and every object row is read. An id with a fraction names no object.
  gjeldende constant text := $t$
    CREATE FUNCTION gjenstand_package_auto.%1$s_gjeldendehid(i_gjenstandid numeric) RETURNS numeric
    LANGUAGE sql STABLE SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $b$
      SELECT coalesce((SELECT %6$I FROM gjenstand
                        WHERE gjenstandid = i_gjenstandid::bigint AND i_gjenstandid = trunc(i_gjenstandid)), 0)
    $b$ $t$;
  sett_inn constant text := $t$
    CREATE FUNCTION gjenstand_package_auto.%1$s_insert(i_hid numeric, i_gjenstandid numeric, %2$I %3$s) RETURNS text
    LANGUAGE sql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $b$
      INSERT INTO %4$I (gjenstandid, hid, %5$I) VALUES (i_gjenstandid, laghendelser_intern.krev_hendelse(i_hid), %2$I)
      RETURNING rowid::text
    $b$ $t$;
  endre constant text := $t$
    CREATE PROCEDURE gjenstand_package_auto.%1$s_update(i_rowid text, %2$I %3$s)
    LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $b$
    BEGIN
      UPDATE %4$I SET %5$I = %2$I WHERE rowid = gjenstand_package_intern.rowid(i_rowid);
      CALL gjenstand_package_intern.krev_funnet(FOUND, i_rowid, %12$L);
    END
    $b$ $t$;
  slett constant text := $t$
    CREATE PROCEDURE gjenstand_package_auto.%1$s_delete(i_rowid text)
    LANGUAGE plpgsql SET search_path = nax_etno_gjenstand_o, pg_catalog, pg_temp AS $b$
    BEGIN
      DELETE FROM %4$I WHERE rowid = gjenstand_package_intern.rowid(i_rowid);
      CALL gjenstand_package_intern.krev_funnet(FOUND, i_rowid, %12$L);
    END
    $b$ $t$;
  g record;
  mal text;
BEGIN
  FOR g IN SELECT * FROM gjenstand_package_intern.gruppe ORDER BY gruppe LOOP
    FOREACH mal IN ARRAY CASE WHEN g.verditabell IS NULL THEN ARRAY[kopi, knytt]
                              ELSE ARRAY[kopi, knytt, gjeldende, sett_inn, endre, slett] END LOOP
      EXECUTE format(mal, lower(g.gruppe), lower(g.parameter), g.verditype, g.verditabell, g.verdikolonne,
                     g.pekerkolonne, g.hendelsestype, g.hendelsestabell, g.gjenstandsrolle, g.aktorrolle,
                     g.lenketabell, g.verditabell,
                     CASE WHEN g.verditabell IS NULL THEN 'nykopiergammel' ELSE 'nyekopiergamle' END,
                     CASE WHEN g.verditabell IS NULL THEN '{}' ELSE ARRAY[g.verditabell] END);
    END LOOP;
  END LOOP;
END
$do$;

-- Rights: everything to the editors; a group's current event to every reader.
REVOKE EXECUTE ON ALL ROUTINES IN SCHEMA gjenstand_package, gjenstand_package_auto, gjenstand_package_intern FROM PUBLIC;
GRANT EXECUTE ON ALL ROUTINES IN SCHEMA gjenstand_package, gjenstand_package_auto, gjenstand_package_intern
  TO naxr_etnografisk_rediger;
GRANT SELECT ON gjenstand_package_intern.gruppe TO naxr_samling_les, naxr_etnografisk_rediger;
DO $$
DECLARE
  f regprocedure;
BEGIN
  FOR f IN SELECT p.oid FROM pg_proc p
            WHERE p.pronamespace = 'gjenstand_package_auto'::regnamespace AND p.proname LIKE '%\_gjeldendehid' LOOP
    EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO naxr_samling_les', f);
  END LOOP;
END
$$;
