-- Character utilities named in the SQL of the client's advanced text search, and the free-text
-- search operator Contains of context fields.
--
-- nor_soundex(text): a four-character phonetic code of Norwegian names, so that names spelt
-- differently meet. The text is folded to upper case without accents (Ä to Æ, Ö to Ø, Ü to
-- Y, other accents dropped), everything but letters is removed, and these spellings are
-- made one: AA as Å, PH as F, CK and CH as K, C before E, I or Y as S and otherwise K, QU
-- as KV, Q as K, X as KS, Z as S, W as V, TH and DT as T, a leading HJ, HV and GJ as J, V
-- and J (the H is silent). The code is the first letter and then the classes of the
-- following consonants (1 B F P V, 2 G J K S, 3 D T, 4 L, 5 M N, 6 R), a class written once
-- however often it repeats in a row (double letters; an H between does not part them, a
-- vowel does), padded with 0 or cut to four. So Hansen, Hanssen and Hanzen are all H525.
--
-- normalize(text): lower case, accents folded as above, punctuation removed and blanks
-- collapsed, for comparing texts as a reader would. normalize_arg(text) does the same to a
-- search pattern and keeps its LIKE wildcards % and _.
--
-- reverse(text): the text backwards, so that a search on the end of a text is a LIKE on
-- its beginning.
CREATE SCHEMA nax_charutil;
GRANT USAGE ON SCHEMA nax_charutil TO PUBLIC;

-- Words as they are: lower case, no stemming and no stop words, which suits names and
-- museum terms in Norwegian and in the languages of the collection alike.
CREATE TEXT SEARCH CONFIGURATION nax_charutil.nax_norsk (COPY = pg_catalog.simple);

CREATE FUNCTION nax_charutil.fold_accents(value text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT translate(value, 'ÁÀÂÃÄÉÈÊËÍÌÎÏÓÒÔÕÖÚÙÛÜÝŸÑÇáàâãäéèêëíìîïóòôõöúùûüýÿñç',
                          'AAAAÆEEEEIIIIOOOOØUUUYYYNCaaaaæeeeeiiiiooooøuuuyyync')
$$;

-- Lower case, accents folded, every character that is no letter, digit or blank (nor one
-- of the kept characters) removed, blanks collapsed.
CREATE FUNCTION nax_charutil.fold_text(value text, kept text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT btrim(regexp_replace(
           regexp_replace(lower(nax_charutil.fold_accents(value)), '[^[:alnum:][:space:]' || kept || ']', '', 'g'),
           '[[:space:]]+', ' ', 'g'))
$$;

CREATE FUNCTION nax_charutil.normalize(value text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT nax_charutil.fold_text(value, '')
$$;

CREATE FUNCTION nax_charutil.normalize_arg(value text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT nax_charutil.fold_text(value, '%_')
$$;

CREATE FUNCTION nax_charutil.reverse(value text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT pg_catalog.reverse(value)
$$;

CREATE FUNCTION nax_charutil.nor_soundex(value text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  s text := regexp_replace(upper(nax_charutil.fold_accents(coalesce(value, ''))), '[^A-ZÆØÅ]', '', 'g');
  code text;
  previous text;
  class text;
  c text;
BEGIN
  IF s = '' THEN
    RETURN NULL;
  END IF;
  s := replace(s, 'AA', 'Å');
  s := replace(s, 'PH', 'F');
  s := replace(s, 'CK', 'K');
  s := replace(s, 'CH', 'K');
  s := regexp_replace(s, 'C([EIY])', 'S\1', 'g');
  s := replace(s, 'C', 'K');
  s := replace(s, 'QU', 'KV');
  s := replace(s, 'Q', 'K');
  s := replace(s, 'X', 'KS');
  s := replace(s, 'Z', 'S');
  s := replace(s, 'W', 'V');
  s := replace(s, 'TH', 'T');
  s := replace(s, 'DT', 'T');
  s := regexp_replace(s, '^H([JV])', '\1');
  s := regexp_replace(s, '^GJ', 'J');
  code := left(s, 1);
  previous := translate(code, 'BFPVGJKSDTLMNR', '11112222334556');
  FOR i IN 2 .. length(s) LOOP
    c := substr(s, i, 1);
    CONTINUE WHEN c = 'H';
    class := CASE WHEN strpos('BFPVGJKSDTLMNR', c) > 0 THEN translate(c, 'BFPVGJKSDTLMNR', '11112222334556') ELSE '' END;
    IF class <> '' AND class IS DISTINCT FROM previous THEN
      code := code || class;
    END IF;
    previous := class;
  END LOOP;
  RETURN rpad(left(code, 4), 4, '0');
END
$$;

-- The full-text query of an Oracle Text query as the client writes it: words (a phrase when
-- they follow each other), the operators and/&, or/|, and % wildcards. A word with % is a
-- search on what comes before the first %; a word that begins with % is left out, since the
-- index knows words only by their beginning. Every other character than letters and digits
-- is dropped, so no text reaches the query parser as syntax.
CREATE FUNCTION nax_charutil.text_query(query text) RETURNS tsquery
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  token text;
  word text;
  operator text := '';
  result text := '';
BEGIN
  FOREACH token IN ARRAY regexp_split_to_array(btrim(coalesce(query, '')), '[[:space:]]+') LOOP
    IF lower(token) IN ('and', '&') THEN
      operator := ' & ';
    ELSIF lower(token) IN ('or', '|') THEN
      operator := ' | ';
    ELSE
      word := lower(regexp_replace(token, '[^[:alnum:]%]', '', 'g'));
      IF word <> '' AND left(word, 1) <> '%' THEN
        IF result <> '' THEN
          result := result || CASE WHEN operator = '' THEN ' <-> ' ELSE operator END;
        END IF;
        result := result || quote_literal(split_part(word, '%', 1)) || CASE WHEN strpos(word, '%') > 0 THEN ':*' ELSE '' END;
      END IF;
      operator := '';
    END IF;
  END LOOP;
  RETURN to_tsquery('nax_charutil.nax_norsk', result);
END
$$;

CREATE FUNCTION nax_charutil.text_document(document text) RETURNS tsvector
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT to_tsvector('nax_charutil.nax_norsk'::regconfig, coalesce(document, ''))
$$;

-- Oracle Text's Contains(column, query) > 0, as the client writes it: 100 for a match, 0
-- otherwise. It lives with the Oracle facilities, so that the unqualified name finds it.
CREATE FUNCTION nax_compat.contains(document text, query text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN nax_charutil.text_document(document) @@ nax_charutil.text_query(query) THEN 100 ELSE 0 END
$$;
