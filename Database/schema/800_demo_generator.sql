-- The demo collection's generator: a deterministic ethnographic collection (objects with
-- their property groups as events, accessions, storage places, moves, loans, exhibitions,
-- conservation, documents) in two sizes. Every value comes from the row's number and the
-- seed through a hash, never from the order rows happen to be made in, so the same seed
-- gives the same data.
CREATE SCHEMA nax_demo;

-- A number in [0, 1) for row i, drawn for one purpose (salt).
CREATE FUNCTION nax_demo.r(seed bigint, i bigint, salt integer) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT (hashint8extended(i, seed * 1009 + salt) & 281474976710655)::double precision / 281474976710656.0
$$;

-- A whole number from 1 to n for row i.
CREATE FUNCTION nax_demo.velg(seed bigint, i bigint, salt integer, n integer) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT 1 + floor(nax_demo.r(seed, i, salt) * n)::integer
$$;

-- The tables of the collection, which the generator fills.
CREATE FUNCTION nax_demo.samlingstabeller() RETURNS SETOF regclass
LANGUAGE sql STABLE AS $$
  SELECT c.oid::regclass FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
   WHERE c.relkind = 'r' AND n.nspname IN ('nax_etno_gjenstand_o', 'nax_felles', 'nax_zorvafotoadm')
   ORDER BY n.nspname, c.relname
$$;

-- Removes the whole collection (for a new generation in the same database).
CREATE PROCEDURE nax_demo.tom()
LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE (SELECT 'TRUNCATE ' || string_agg(t::text, ', ') FROM nax_demo.samlingstabeller() t);
END
$$;

-- A checksum of the collection's contents, apart from the rowid, which the one sequence
-- of all tables hands out.
CREATE FUNCTION nax_demo.sjekksum() RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
  t regclass;
  columns text;
  part text;
  whole text := '';
BEGIN
  FOR t IN SELECT * FROM nax_demo.samlingstabeller() LOOP
    SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) INTO columns
      FROM pg_attribute WHERE attrelid = t AND attnum > 0 AND NOT attisdropped AND attname <> 'rowid';
    EXECUTE format('SELECT md5(coalesce(string_agg(x::text, E''\n'' ORDER BY x::text), '''')) '
                   'FROM (SELECT %s FROM %s) x', columns, t) INTO part;
    whole := whole || t::text || ':' || part || E'\n';
  END LOOP;
  RETURN md5(whole);
END
$$;

-- The rows of the collection that break a foreign key, per constraint.
CREATE FUNCTION nax_demo.brutte_fremmednokler() RETURNS TABLE (skranke text, antall bigint)
LANGUAGE plpgsql STABLE AS $$
DECLARE
  c record;
BEGIN
  FOR c IN SELECT con.conname, con.conrelid::regclass AS tab, con.confrelid::regclass AS ref,
                  (SELECT string_agg(format('t.%I', a.attname), ', ' ORDER BY k.n)
                     FROM unnest(con.conkey) WITH ORDINALITY k (attnum, n)
                     JOIN pg_attribute a ON a.attrelid = con.conrelid AND a.attnum = k.attnum) AS cols,
                  (SELECT string_agg(format('r.%I', a.attname), ', ' ORDER BY k.n)
                     FROM unnest(con.confkey) WITH ORDINALITY k (attnum, n)
                     JOIN pg_attribute a ON a.attrelid = con.confrelid AND a.attnum = k.attnum) AS refcols,
                  (SELECT string_agg(format('t.%I IS NOT NULL', a.attname), ' AND ')
                     FROM unnest(con.conkey) k (attnum)
                     JOIN pg_attribute a ON a.attrelid = con.conrelid AND a.attnum = k.attnum) AS notnull
             FROM pg_constraint con JOIN pg_namespace n ON n.oid = con.connamespace
            WHERE con.contype = 'f' AND n.nspname IN ('nax_etno_gjenstand_o', 'nax_felles', 'nax_zorvafotoadm')
            ORDER BY con.conname LOOP
    skranke := c.conname;
    EXECUTE format('SELECT count(*) FROM %s t WHERE %s AND NOT EXISTS (SELECT 1 FROM %s r WHERE (%s) = (%s))',
                   c.tab, c.notnull, c.ref, c.refcols, c.cols) INTO antall;
    IF antall > 0 THEN
      RETURN NEXT;
    END IF;
  END LOOP;
END
$$;
