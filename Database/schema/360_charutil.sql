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

-- Free text. A document is known by its words (lower case, accents folded as above; every
-- character that is no letter or digit parts words), each at its position, and by every tail
-- of each word marked with ">" at the same position, so that a word's beginning, its end and
-- any part of it are found through the text index. A search term matches the words that
-- begin with it, so that "perle" finds "perler"; % and _ in a term stand for any text and
-- for one character within a word ("%perle%", "%perler", "p_rle"). Terms that follow each
-- other make a phrase; AND/&, OR/|, NOT/~ (the left side but not the right) and brackets
-- combine them, NOT binding closest and OR loosest; text in double quotes is a phrase of
-- plain words.
CREATE FUNCTION nax_charutil.text_words(document text) RETURNS text[]
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT array_remove(regexp_split_to_array(lower(nax_charutil.fold_accents(coalesce(document, ''))), '[^[:alnum:]]+'), '')
$$;

-- A word is known by its first 200 characters, far within what a lexeme may hold.
CREATE FUNCTION nax_charutil.text_document(document text) RETURNS tsvector
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT coalesce(string_agg(quote_literal(l) || ':' || least(p, 16383), ' '), '')::tsvector
    FROM unnest(nax_charutil.text_words(document)) WITH ORDINALITY d (whole, p),
         LATERAL (SELECT left(d.whole, 200)) w (word),
         LATERAL (SELECT w.word UNION ALL SELECT '>' || substr(w.word, k) FROM generate_series(1, length(w.word)) k) x (l)
$$;

-- The tsquery of one term. Without a document it is what the index can answer: exact for a
-- term whose wildcards stand only around it, otherwise all words that hold its first run of
-- letters (more than the term finds). With a document it is exact: the document's words that
-- the term matches.
CREATE FUNCTION nax_charutil.text_term(term text, document text, OUT query text, OUT exact boolean)
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  letters text := substring(term FROM '[^%_]+');
BEGIN
  exact := true;
  IF letters IS NULL THEN
    RAISE EXCEPTION 'Søkeordet «%» må ha minst én bokstav eller ett siffer.', term USING ERRCODE = 'NX000';
  ELSIF document IS NOT NULL THEN
    SELECT '(' || coalesce(string_agg(DISTINCT quote_literal(w), ' | '), quote_literal('<>')) || ')' INTO query
      FROM unnest(nax_charutil.text_words(document)) w
     WHERE w LIKE term || CASE WHEN term ~ '[%_]' THEN '' ELSE '%' END;
  ELSIF term ~ '^[^%_]+%*$' THEN
    query := quote_literal(letters) || ':*';
  ELSIF term ~ '^%+[^%_]+%+$' THEN
    query := quote_literal('>' || letters) || ':*';
  ELSIF term ~ '^%+[^%_]+$' THEN
    query := quote_literal('>' || letters);
  ELSE
    query := quote_literal(CASE WHEN left(term, 1) IN ('%', '_') THEN '>' ELSE '' END || letters) || ':*';
    exact := false;
  END IF;
END
$$;

-- The tsquery of a free-text query (see above), and whether it finds exactly what the query
-- asks for; with a document it always does. A query that cannot be read is an error that
-- says why, never a search that finds nothing.
CREATE FUNCTION nax_charutil.text_parse(text_query text, document text, OUT query tsquery, OUT exact boolean)
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  folded text := lower(nax_charutil.fold_accents(coalesce(text_query, '')));
  tokens text[] := '{}';
  token text;
  quoted boolean := false;
  operand boolean;
  output text[] := '{}';
  operators text[] := '{}';
  precedence jsonb := '{"|": 1, "&": 2, "~": 3, "<->": 4, "(": 0}';
  depth integer := 0;
  stack_query text[] := '{}';
  stack_exact boolean[] := '{}';
  a text; b text; ea boolean; eb boolean; n integer;
  term record;
  problem text;
BEGIN
  -- Tokens: terms, the operators and brackets; a quotation is a bracketed phrase.
  FOR token IN SELECT m[1] FROM regexp_matches(folded, '([[:alnum:]%_]+|[&|~()"])', 'g') m LOOP
    IF token = '"' THEN
      quoted := NOT quoted;
      tokens := tokens || CASE WHEN quoted THEN '(' ELSE ')' END;
    ELSIF quoted AND token IN ('&', '|', '~', '(', ')') THEN
      CONTINUE;
    ELSIF NOT quoted AND token IN ('and', 'or', 'not') THEN
      tokens := tokens || CASE token WHEN 'and' THEN '&' WHEN 'or' THEN '|' ELSE '~' END;
    ELSE
      tokens := tokens || CASE WHEN token ~ '^[&|~()]$' THEN token ELSE 't:' || token END;
    END IF;
  END LOOP;
  IF quoted THEN
    problem := 'et anførselstegn er ikke lukket';
  ELSIF cardinality(tokens) = 0 THEN
    problem := 'det har ingen søkeord';
  END IF;
  -- Operators by precedence (shunting yard); terms and groups side by side make a phrase.
  operand := true;
  FOREACH token IN ARRAY tokens LOOP
    EXIT WHEN problem IS NOT NULL;
    IF NOT operand AND (token LIKE 't:%' OR token = '(') THEN
      WHILE cardinality(operators) > 0 AND (precedence ->> operators[cardinality(operators)])::int >= 4 LOOP
        output := output || operators[cardinality(operators)];
        operators := trim_array(operators, 1);
      END LOOP;
      operators := operators || '<->'::text;
      operand := true;
    END IF;
    IF token LIKE 't:%' THEN
      output := output || token;
      operand := false;
    ELSIF token = '(' THEN
      operators := operators || token;
      depth := depth + 1;
    ELSIF token = ')' THEN
      IF operand OR depth = 0 THEN
        problem := CASE WHEN depth = 0 THEN 'en parentes lukkes uten å være åpnet' ELSE 'en parentes er tom eller slutter med en operator' END;
      ELSE
        WHILE operators[cardinality(operators)] <> '(' LOOP
          output := output || operators[cardinality(operators)];
          operators := trim_array(operators, 1);
        END LOOP;
        operators := trim_array(operators, 1);
        depth := depth - 1;
      END IF;
    ELSIF operand THEN
      problem := format('operatoren «%s» mangler et søkeord foran seg', token);
    ELSE
      WHILE cardinality(operators) > 0
            AND (precedence ->> operators[cardinality(operators)])::int >= (precedence ->> token)::int LOOP
        output := output || operators[cardinality(operators)];
        operators := trim_array(operators, 1);
      END LOOP;
      operators := operators || token;
      operand := true;
    END IF;
  END LOOP;
  IF problem IS NULL AND depth > 0 THEN
    problem := 'en parentes er ikke lukket';
  ELSIF problem IS NULL AND operand THEN
    problem := 'søket slutter med en operator';
  END IF;
  IF problem IS NOT NULL THEN
    RAISE EXCEPTION 'Fritekstsøket «%» kan ikke tolkes: %.', text_query, problem USING ERRCODE = 'NX000';
  END IF;
  WHILE cardinality(operators) > 0 LOOP
    output := output || operators[cardinality(operators)];
    operators := trim_array(operators, 1);
  END LOOP;
  -- The tsquery, from the operators in reverse Polish order.
  FOREACH token IN ARRAY output LOOP
    IF token LIKE 't:%' THEN
      term := nax_charutil.text_term(substr(token, 3), document);
      stack_query := stack_query || term.query;
      stack_exact := stack_exact || term.exact;
      CONTINUE;
    END IF;
    n := cardinality(stack_query);
    a := stack_query[n - 1]; ea := stack_exact[n - 1];
    b := stack_query[n]; eb := stack_exact[n];
    stack_query := trim_array(stack_query, 2);
    stack_exact := trim_array(stack_exact, 2);
    -- A NOT whose right side the index cannot answer exactly is left to the document's check.
    IF token = '~' AND NOT eb THEN
      stack_query := stack_query || a;
      stack_exact := stack_exact || false;
    ELSE
      stack_query := stack_query || ('(' || a || CASE token WHEN '~' THEN ' & !' ELSE ' ' || token || ' ' END || b || ')');
      stack_exact := stack_exact || (ea AND eb);
    END IF;
  END LOOP;
  query := stack_query[1];
  exact := stack_exact[1];
END
$$;

CREATE FUNCTION nax_charutil.text_query(text_query text, document text DEFAULT NULL) RETURNS tsquery
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT (nax_charutil.text_parse(text_query, document)).query
$$;

CREATE FUNCTION nax_charutil.text_query_exact(text_query text) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT (nax_charutil.text_parse(text_query, NULL)).exact
$$;

-- Whether a document matches a free-text query. Written as one expression, so that the
-- server puts it in place in the statement: the match of the document's words against the
-- query answered by the text index, and only where the index answers more than the query
-- asks, the document's own words against it.
CREATE FUNCTION nax_charutil.text_matches(document text, text_query text) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT nax_charutil.text_document(document) @@ nax_charutil.text_query(text_query)
         AND (nax_charutil.text_query_exact(text_query)
              OR nax_charutil.text_document(document) @@ nax_charutil.text_query(text_query, document))
$$;

-- Oracle Text's Contains(column, query) > 0, as the client writes it: 100 for a match, 0
-- otherwise. It lives with the Oracle facilities, so that the unqualified name finds it.
CREATE FUNCTION nax_compat.contains(document text, query text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN nax_charutil.text_matches(document, query) THEN 100 ELSE 0 END
$$;
