-- The server's image object: pictures of the metadata (graphic symbols) and of the media
-- store are columns of this type. It keeps Oracle's layout (a source holding the content,
-- then the picture's properties), so that the client's SQL reads the same attributes and
-- calls the same methods; a method is a function of the type's schema that takes the image
-- as its first argument, which is how the translated SQL calls it.
CREATE SCHEMA ordsys;
GRANT USAGE ON SCHEMA ordsys TO PUBLIC;

-- Where the content is: localdata is a large object in this database; srcname names the
-- file the picture came from, when it came from one.
CREATE TYPE ordsys.ordsource AS (
  localdata oid,
  srctype varchar(4000),
  srclocation varchar(4000),
  srcname varchar(4000),
  updatetime timestamp(0),
  local integer
);

CREATE TYPE ordsys.ordimage AS (
  source ordsys.ordsource,
  height integer,
  width integer,
  contentlength integer,
  fileformat varchar(4000),
  contentformat varchar(4000),
  compressionformat varchar(4000),
  mimetype varchar(4000)
);

-- The content, as a large object that the client reads through a BLOB locator.
CREATE FUNCTION ordsys.getcontent(image ordsys.ordimage) RETURNS oid
LANGUAGE sql IMMUTABLE AS $$ SELECT ((image).source).localdata $$;

-- The media store of this system is the database itself: whichever accessor the client
-- names, the content is the image's large object.
CREATE FUNCTION ordsys.getbfile(image ordsys.ordimage) RETURNS oid
LANGUAGE sql IMMUTABLE AS $$ SELECT ordsys.getcontent(image) $$;

CREATE FUNCTION ordsys.getsourcename(image ordsys.ordimage) RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$ SELECT ((image).source).srcname $$;

-- The large object of an image goes with the image: when a row is deleted, or its image
-- gets other content, the old content is unlinked (what contrib lo's lo_manage does for
-- plain BLOB columns). Only an object's owner may unlink it, and the user who deletes a
-- row need not be the one who stored its picture, so this runs with the owner's rights.
-- The trigger's arguments name the image columns.
CREATE FUNCTION ordsys.unlink_replaced_content() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  col text;
  old_content oid;
  new_content oid;
BEGIN
  FOREACH col IN ARRAY TG_ARGV LOOP
    EXECUTE format('SELECT ordsys.getcontent(($1).%I)', col) INTO old_content USING OLD;
    IF TG_OP = 'UPDATE' THEN
      EXECUTE format('SELECT ordsys.getcontent(($1).%I)', col) INTO new_content USING NEW;
    END IF;
    IF old_content IS NOT NULL AND old_content IS DISTINCT FROM new_content
       AND EXISTS (SELECT 1 FROM pg_largeobject_metadata WHERE oid = old_content) THEN
      PERFORM lo_unlink(old_content);
    END IF;
  END LOOP;
  RETURN CASE TG_OP WHEN 'DELETE' THEN OLD ELSE NEW END;
END
$$;

-- Attaches the clean-up to the image columns of a table.
CREATE PROCEDURE ordsys.manage_image_content(tab regclass, VARIADIC image_columns text[])
LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE format('CREATE TRIGGER unlink_replaced_content BEFORE UPDATE OR DELETE ON %s FOR EACH ROW '
                 'EXECUTE FUNCTION ordsys.unlink_replaced_content(%s)',
                 tab, (SELECT string_agg(quote_literal(c), ', ') FROM unnest(image_columns) c));
END
$$;
