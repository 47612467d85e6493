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

-- The image type is a BLOB type: its content goes with the image as a BLOB column's object
-- goes with its row.
CREATE FUNCTION nax_compat.blob_content(image ordsys.ordimage) RETURNS oid
LANGUAGE sql IMMUTABLE AS $$ SELECT ordsys.getcontent(image) $$;

-- Attaches the clean-up to the image columns of a table: when a row is deleted, or its image
-- gets other content, the old content is unlinked unless another row holds it.
CREATE PROCEDURE ordsys.manage_image_content(tab regclass, VARIADIC image_columns text[])
LANGUAGE plpgsql AS $$
DECLARE
  col text;
BEGIN
  FOREACH col IN ARRAY image_columns LOOP
    CALL nax_compat.attach_blob_cleanup(tab, col);
  END LOOP;
END
$$;
