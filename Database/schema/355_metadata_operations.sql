-- The generic operations on the tables of the metadata (package NAX_METADATA.METODER of the
-- client; a package is a schema of its own, so its owner drops out of the name).
CREATE SCHEMA metoder;
GRANT USAGE ON SCHEMA metoder TO PUBLIC;

-- The relation of a metadata table, or NULL when the table or its relation is missing.
CREATE FUNCTION metoder.relasjon(i_tabell_id integer) RETURNS regclass
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN nax_metadata.tabell_relasjon(i_tabell_id);
EXCEPTION WHEN raise_exception OR no_data_found THEN
  RETURN NULL;
END
$$;

-- The columns that refer to the key column of a relation by a key of one column: the
-- foreign keys of the catalogue and those of the metadata (a metadata key whose from-table
-- is a view is left out: its rows are those of a table the catalogue's keys reach).
CREATE FUNCTION metoder.refererende_kolonner(i_tabell_id integer, i_rel regclass, i_nokkel name)
RETURNS TABLE (rel regclass, kolonne name, type text)
LANGUAGE sql STABLE
SET search_path = pg_catalog, pg_temp AS $$
  SELECT DISTINCT k.rel, a.attname, format_type(a.atttypid, NULL)
    FROM (SELECT c.conrelid::regclass AS rel, c.conkey[1] AS attnum
            FROM pg_constraint c
            JOIN pg_attribute ka ON ka.attrelid = c.confrelid AND ka.attnum = c.confkey[1]
           WHERE c.contype = 'f' AND c.confrelid = i_rel AND cardinality(c.conkey) = 1 AND ka.attname = i_nokkel
          UNION
          SELECT metoder.relasjon(f.fra_tabell_id), fa.attnum
            FROM nax_metadata.skjema__fremmed_nokkel f
            JOIN pg_class fc ON fc.oid = metoder.relasjon(f.fra_tabell_id) AND fc.relkind IN ('r', 'p')
            JOIN pg_attribute fa ON fa.attrelid = fc.oid AND fa.attnum > 0 AND NOT fa.attisdropped
                                AND fa.attname = lower(split_part(f.felt_par, '#', 1))
           WHERE f.til_tabell_id = i_tabell_id AND coalesce(f.ignorer, '0') <> '1'
             AND f.felt_par ~ '^[^#]+#[^#]+#?$' AND lower(split_part(f.felt_par, '#', 2)) = i_nokkel) k
    JOIN pg_attribute a ON a.attrelid = k.rel AND a.attnum = k.attnum
$$;

-- The key values of rows, each a value of its own: a key may hold any character.
CREATE DOMAIN metoder.nokkel_liste_t AS text[];
GRANT USAGE ON DOMAIN metoder.nokkel_liste_t TO PUBLIC;

-- Moves the members of saved lists from rows of a reference table that a merge deleted to
-- the row they were merged into. Lists are written only with their owner's rights, and a
-- deleted row must leave every list, whoever owns it; so this runs with the owner's rights
-- of its one caller, the merge's deletion below, for the keys that has just deleted and into
-- a row that is there. No login may call it. A list that holds the kept row already, or
-- several of the merged rows, keeps one member: the kept row's, else the first. A member
-- names its object by a number, so rows with other keys are in no list.
CREATE FUNCTION metoder.flytt_listemedlemmer(i_tabell_id integer, i_ider text[], i_til_id text) RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  ider bigint[] := ARRAY(SELECT x::bigint FROM unnest(i_ider) x WHERE x ~ '^-?[0-9]{1,18}$');
  til bigint := CASE WHEN i_til_id ~ '^-?[0-9]{1,18}$' THEN i_til_id::bigint END;
  lister integer[];
BEGIN
  WITH fjernet AS (
    DELETE FROM nax_felles.lister__listedata d
     WHERE d.tabell_id = i_tabell_id AND d.objekt_id = ANY (ider)
       AND (til IS NULL
            OR EXISTS (SELECT 1 FROM nax_felles.lister__listedata k
                        WHERE k.liste_id = d.liste_id AND k.tabell_id = i_tabell_id AND k.objekt_id = til)
            OR EXISTS (SELECT 1 FROM nax_felles.lister__listedata f
                        WHERE f.liste_id = d.liste_id AND f.tabell_id = i_tabell_id AND f.objekt_id = ANY (ider)
                          AND (coalesce(f.sortering, 2147483647), f.objekt_id)
                            < (coalesce(d.sortering, 2147483647), d.objekt_id)))
    RETURNING d.liste_id)
  SELECT array_agg(DISTINCT liste_id) INTO lister FROM fjernet;
  WITH flyttet AS (
    UPDATE nax_felles.lister__listedata SET objekt_id = til
     WHERE tabell_id = i_tabell_id AND objekt_id = ANY (ider)
    RETURNING liste_id)
  SELECT coalesce(lister, '{}') || coalesce(array_agg(DISTINCT liste_id), '{}') INTO lister FROM flyttet;
  UPDATE nax_felles.lister__liste SET endra = localtimestamp(0) WHERE liste_id = ANY (lister);
END
$$;
REVOKE EXECUTE ON FUNCTION metoder.flytt_listemedlemmer FROM PUBLIC;

-- Deletes the merged rows and moves their list members (see above). It runs with the
-- owner's rights for the lists, so it deletes the rows itself, and only for a caller that may
-- delete rows of the table: the members moved are those of the rows it has just deleted,
-- never of keys that were gone before. The kept row must be there. A row that is still
-- referred to where the merge could not move the reference stays, and the merge is refused.
CREATE FUNCTION metoder.slett_sammenslaatte(i_tabell_id integer, i_ider text[], i_til_id text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  rel regclass := metoder.relasjon(i_tabell_id);
  nokkel name;
  nokkeltype text;
  til_finnes boolean;
  slettet text[];
  melding text;
BEGIN
  SELECT a.attname, format_type(a.atttypid, NULL) INTO nokkel, nokkeltype
    FROM nax_metadata.skjema__tabell t
    JOIN pg_attribute a ON a.attrelid = rel AND a.attnum > 0 AND NOT a.attisdropped
                       AND a.attname = lower(t.primaer_nokkel_felt)
   WHERE t.tabell_id = i_tabell_id AND t.tabell_type = 2;
  IF NOT FOUND THEN
    PERFORM nax_compat.nax_raise(-20506, format('Listene kan ikke flyttes til en sammenslått rad i tabell %s.', i_tabell_id));
  END IF;
  IF NOT has_table_privilege(session_user, rel, 'DELETE') THEN
    PERFORM nax_compat.nax_raise(-20506, format('Du har ikke rett til å slette rader i %s.', rel));
  END IF;
  EXECUTE format('SELECT EXISTS (SELECT 1 FROM %s WHERE %I = $1::%s)', rel, nokkel, nokkeltype)
    INTO til_finnes USING i_til_id;
  IF NOT til_finnes OR i_til_id = ANY (i_ider) THEN
    PERFORM nax_compat.nax_raise(-20506, format('Listene kan bare flyttes fra slettede rader til en rad som finnes i %s.', rel));
  END IF;
  BEGIN
    EXECUTE format('WITH d AS (DELETE FROM %s WHERE %I = ANY ($1::%s[]) RETURNING %I::text AS k) SELECT array_agg(k) FROM d',
                   rel, nokkel, nokkeltype, nokkel)
      INTO slettet USING i_ider;
  EXCEPTION WHEN foreign_key_violation THEN
    GET STACKED DIAGNOSTICS melding = MESSAGE_TEXT;
    PERFORM nax_compat.nax_raise(-20505, format('Radene %s er fortsatt i bruk der de ikke kan flyttes (%s).',
                                                array_to_string(i_ider, ', '), melding));
  END;
  PERFORM metoder.flytt_listemedlemmer(i_tabell_id, coalesce(slettet, '{}'), i_til_id);
END
$$;

-- Merges rows of a reference table into one of its rows: every key that refers to the merged
-- rows is made to refer to the destination, the members of saved lists follow, and the
-- merged rows are deleted. i_ider holds the key values of the merged rows. The work is done
-- in the caller's transaction and with the caller's rights (but for the deletion with the
-- lists, see above),
-- so the caller commits or rolls back and may only merge what it may change. Schema and
-- table are checked against the metadata and the catalogue; the names of the statements
-- come from there, never from the caller's text.
CREATE PROCEDURE metoder.merge_entities(i_skjema text, i_tabell_id integer, i_ider metoder.nokkel_liste_t, i_til_id text)
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  t nax_metadata.skjema__tabell;
  rel regclass;
  nokkel name;
  nokkeltype text;
  ider text[];
  antall bigint;
  k record;
BEGIN
  SELECT * INTO t FROM nax_metadata.skjema__tabell WHERE tabell_id = i_tabell_id;
  rel := metoder.relasjon(i_tabell_id);
  IF t.tabell_id IS NULL OR t.tabell_type <> 2 OR upper(t.skjema) IS DISTINCT FROM upper(i_skjema) OR rel IS NULL
     OR NOT EXISTS (SELECT 1 FROM pg_class WHERE oid = rel AND relkind IN ('r', 'p')) THEN
    PERFORM nax_compat.nax_raise(-20501, format('Tabell %s i skjema %s er ingen referansetabell som kan slås sammen.',
                                                i_tabell_id, i_skjema));
  END IF;
  SELECT a.attname, format_type(a.atttypid, NULL) INTO nokkel, nokkeltype
    FROM pg_attribute a
   WHERE a.attrelid = rel AND a.attnum > 0 AND NOT a.attisdropped AND a.attname = lower(t.primaer_nokkel_felt);
  IF NOT FOUND THEN
    PERFORM nax_compat.nax_raise(-20501, format('Tabell %s har ingen primærnøkkel å slå sammen etter.', rel));
  END IF;

  ider := ARRAY(SELECT DISTINCT btrim(x) FROM unnest(i_ider) x WHERE btrim(x) <> '');
  IF cardinality(ider) = 0 THEN
    RETURN;
  END IF;
  IF i_til_id IS NULL THEN
    PERFORM nax_compat.nax_raise(-20502, 'Mangler raden de andre skal slås sammen med.');
  END IF;
  IF btrim(i_til_id) = ANY (ider) THEN
    PERFORM nax_compat.nax_raise(-20502, format('Raden %s kan ikke slås sammen med seg selv.', btrim(i_til_id)));
  END IF;

  BEGIN
    EXECUTE format('SELECT count(*) FROM %s WHERE %I = ANY ($1::%s[]) OR %I = $2::%s',
                   rel, nokkel, nokkeltype, nokkel, nokkeltype)
      INTO antall USING ider, btrim(i_til_id);
  EXCEPTION WHEN invalid_text_representation OR numeric_value_out_of_range THEN
    PERFORM nax_compat.nax_raise(-20503, format('Ugyldig nøkkelverdi for %s: %s', rel, SQLERRM));
  END;
  IF antall <> cardinality(ider) + 1 THEN
    PERFORM nax_compat.nax_raise(-20503, format('Noen av radene %s og %s finnes ikke i %s.',
                                                array_to_string(ider, ', '), btrim(i_til_id), rel));
  END IF;

  FOR k IN SELECT * FROM metoder.refererende_kolonner(i_tabell_id, rel, nokkel) LOOP
    BEGIN
      EXECUTE format('UPDATE %s SET %I = $2::%s WHERE %I = ANY ($1::%s[])', k.rel, k.kolonne, k.type, k.kolonne, k.type)
        USING ider, btrim(i_til_id);
    EXCEPTION WHEN unique_violation THEN
      PERFORM nax_compat.nax_raise(-20504, format('%s viser alt til %s der den også viser til en av radene %s, '
                                                  'så radene kan ikke slås sammen.',
                                                  k.rel, btrim(i_til_id), array_to_string(ider, ', ')));
    END;
  END LOOP;

  PERFORM metoder.slett_sammenslaatte(i_tabell_id, ider, btrim(i_til_id));
END
$$;
