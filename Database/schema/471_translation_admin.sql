-- The translatable strings and their translations are kept through this package. It runs
-- with the caller's rights, so the table grants decide who writes; only the editing role may
-- call it at all. Every value arrives as a parameter, never as part of a statement.
CREATE SCHEMA nax_translation_admin;

CREATE FUNCTION nax_translation_admin.sjekk_streng(i_id text) RETURNS void
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM nax_felles.nax_trans_strings WHERE id = i_id) THEN
    PERFORM nax_compat.nax_raise(-20721, format('Strengen "%s" finnes ikke', i_id));
  END IF;
END
$$;

CREATE FUNCTION nax_translation_admin.sjekk_spraak(i_lang_code text) RETURNS void
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM nax_felles.nax_trans_languages WHERE lang_code = i_lang_code) THEN
    PERFORM nax_compat.nax_raise(-20722, format('Språket "%s" finnes ikke', i_lang_code));
  END IF;
END
$$;

CREATE FUNCTION nax_translation_admin.sjekk_oversettelse(i_id text, i_lang_code text) RETURNS void
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM nax_felles.nax_trans_translations WHERE id = i_id AND lang_code = i_lang_code) THEN
    PERFORM nax_compat.nax_raise(-20724, format('Strengen "%s" har ingen oversettelse til "%s"', i_id, i_lang_code));
  END IF;
END
$$;

CREATE PROCEDURE nax_translation_admin.add_translation(id text, lang_code text, string text)
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM nax_translation_admin.sjekk_streng(id);
  PERFORM nax_translation_admin.sjekk_spraak(lang_code);
  IF EXISTS (SELECT 1 FROM nax_felles.nax_trans_translations t WHERE t.id = add_translation.id
                                                               AND t.lang_code = add_translation.lang_code) THEN
    PERFORM nax_compat.nax_raise(-20723, format('Strengen "%s" har allerede en oversettelse til "%s"', id, lang_code));
  END IF;
  INSERT INTO nax_felles.nax_trans_translations (id, lang_code, string) VALUES (id, lang_code, string);
END
$$;

CREATE PROCEDURE nax_translation_admin.replace_translation(id text, lang_code text, string text)
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM nax_translation_admin.sjekk_oversettelse(id, lang_code);
  UPDATE nax_felles.nax_trans_translations t SET string = replace_translation.string
   WHERE t.id = replace_translation.id AND t.lang_code = replace_translation.lang_code;
END
$$;

CREATE PROCEDURE nax_translation_admin.drop_translation(id text, lang_code text)
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM nax_translation_admin.sjekk_oversettelse(id, lang_code);
  DELETE FROM nax_felles.nax_trans_translations t
   WHERE t.id = drop_translation.id AND t.lang_code = drop_translation.lang_code;
END
$$;

-- The string goes with its translations.
CREATE PROCEDURE nax_translation_admin.drop_string(id text)
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM nax_translation_admin.sjekk_streng(id);
  DELETE FROM nax_felles.nax_trans_translations t WHERE t.id = drop_string.id;
  DELETE FROM nax_felles.nax_trans_strings s WHERE s.id = drop_string.id;
END
$$;

-- A new string in its category, with its text in its default language.
CREATE PROCEDURE nax_translation_admin.add_string(id text, category text, language text, text text)
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF btrim(coalesce(id, '')) = '' THEN
    PERFORM nax_compat.nax_raise(-20725, 'Strengen må ha en ID');
  END IF;
  IF EXISTS (SELECT 1 FROM nax_felles.nax_trans_strings s WHERE s.id = add_string.id) THEN
    PERFORM nax_compat.nax_raise(-20726, format('Strengen "%s" finnes allerede', id));
  END IF;
  IF coalesce(category, '') = '' THEN
    PERFORM nax_compat.nax_raise(-20728, 'Velg en kategori for strengen');
  END IF;
  IF NOT EXISTS (SELECT 1 FROM nax_felles.nax_trans_string_categories c WHERE c.category = add_string.category) THEN
    PERFORM nax_compat.nax_raise(-20727, format('Kategorien "%s" finnes ikke', category));
  END IF;
  PERFORM nax_translation_admin.sjekk_spraak(language);
  INSERT INTO nax_felles.nax_trans_strings (id, default_lang_code, category) VALUES (id, language, category);
  IF coalesce(text, '') <> '' THEN
    INSERT INTO nax_felles.nax_trans_translations (id, lang_code, string) VALUES (id, language, text);
  END IF;
END
$$;

REVOKE ALL ON ALL FUNCTIONS IN SCHEMA nax_translation_admin FROM PUBLIC;
REVOKE ALL ON ALL PROCEDURES IN SCHEMA nax_translation_admin FROM PUBLIC;
GRANT USAGE ON SCHEMA nax_translation_admin TO naxr_etnografisk_rediger;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA nax_translation_admin TO naxr_etnografisk_rediger;
GRANT EXECUTE ON ALL PROCEDURES IN SCHEMA nax_translation_admin TO naxr_etnografisk_rediger;
