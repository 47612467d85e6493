-- The content of an image goes with the rights on its table, as a BLOB column's object
-- does: those who may read the table may read the picture, those who may write it may
-- write it. Without this only the object's owner (the role that loaded the picture) could
-- read it, and every other login was refused the graphic symbols of the metadata and the
-- pictures of the media store.

CREATE PROCEDURE nax_compat.attach_blob_rights(tab regclass, col text)
LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE format('CREATE TRIGGER %I AFTER INSERT OR UPDATE OF %I ON %s FOR EACH ROW '
                 'EXECUTE FUNCTION nax_compat.blob_rights(%L)', 'nax_blob_rights_' || col, col, tab, col);
END
$$;

CREATE OR REPLACE PROCEDURE ordsys.manage_image_content(tab regclass, VARIADIC image_columns text[])
LANGUAGE plpgsql AS $$
DECLARE
  col text;
BEGIN
  FOREACH col IN ARRAY image_columns LOOP
    CALL nax_compat.attach_blob_cleanup(tab, col);
    CALL nax_compat.attach_blob_rights(tab, col);
  END LOOP;
END
$$;

-- The image columns made before this file have the clean-up only.
DO $$
DECLARE
  c record;
BEGIN
  FOR c IN
    SELECT t.tgrelid::regclass AS tab, a.attname
      FROM pg_trigger t
      JOIN pg_attribute a ON a.attrelid = t.tgrelid AND t.tgname = 'nax_blob_cleanup_' || a.attname
     WHERE a.atttypid = 'ordsys.ordimage'::regtype
       AND NOT EXISTS (SELECT 1 FROM pg_trigger r WHERE r.tgrelid = t.tgrelid AND r.tgname = 'nax_blob_rights_' || a.attname)
  LOOP
    CALL nax_compat.attach_blob_rights(c.tab, c.attname);
  END LOOP;
END
$$;
