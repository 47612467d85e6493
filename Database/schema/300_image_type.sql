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

-- The file on the server's media store (nax_felles.mediearkiv, made with the media-file
-- package) that the image's source names, else the image's own content. The store is
-- readable only through this: its table is closed to the logins.
CREATE FUNCTION ordsys.getbfile(image ordsys.ordimage) RETURNS oid
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_innhold oid;
BEGIN
  IF ((image).source).srcname IS NOT NULL THEN
    SELECT a.innhold INTO v_innhold FROM nax_felles.mediearkiv a WHERE a.navn = ((image).source).srcname;
  END IF;
  RETURN coalesce(v_innhold, ordsys.getcontent(image));
END
$$;

CREATE FUNCTION ordsys.getsourcename(image ordsys.ordimage) RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$ SELECT ((image).source).srcname $$;

-- The properties, as the type's methods read them.
CREATE FUNCTION ordsys.getheight(image ordsys.ordimage) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$ SELECT (image).height $$;
CREATE FUNCTION ordsys.getwidth(image ordsys.ordimage) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$ SELECT (image).width $$;
CREATE FUNCTION ordsys.getcontentlength(image ordsys.ordimage) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$ SELECT (image).contentlength $$;
CREATE FUNCTION ordsys.getfileformat(image ordsys.ordimage) RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$ SELECT (image).fileformat $$;
CREATE FUNCTION ordsys.getmimetype(image ordsys.ordimage) RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$ SELECT (image).mimetype $$;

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

-- The constructors, as the client's SQL writes them: ORDSource(content, type, location,
-- name, time, local) and ORDImage(source, then the seven properties). The properties stay
-- null until setproperties reads them from the content.
CREATE FUNCTION ordsys.ordsource(localdata oid, srctype text, srclocation text, srcname text, updatetime timestamp,
                                 local integer) RETURNS ordsys.ordsource
LANGUAGE sql IMMUTABLE AS $$ SELECT ROW(localdata, srctype, srclocation, srcname, updatetime, local)::ordsys.ordsource $$;

CREATE FUNCTION ordsys.ordimage(source ordsys.ordsource, height integer, width integer, contentlength integer,
                                fileformat text, contentformat text, compressionformat text, mimetype text)
RETURNS ordsys.ordimage
LANGUAGE sql IMMUTABLE AS $$
  SELECT ROW(source, height, width, contentlength, fileformat, contentformat, compressionformat, mimetype)::ordsys.ordimage
$$;

-- Pictures are read and made by Pillow, and only pictures of the formats the collection
-- keeps: JPEG, PNG, TIFF and BMP. Another format is refused before anything reads it, since
-- some of Pillow's readers hand the file to an outside program (an EPS to a PostScript
-- interpreter).
--
-- A picture is refused before it is decoded when it has more pixels than the pixel limit,
-- or when its decoded pixels (width x height x the bytes Pillow keeps per pixel of its mode)
-- would take more memory than the memory limit: a small file may declare a huge picture, and
-- one backend decoding it could take the server's memory. Making a copy may hold a second
-- picture of that size while it works, so one call stays within about twice the limit.
-- Pillow's own check of a decompression bomb is off: it would refuse, while opening it, only a
-- picture of more than twice the pixel limit, and in words of its own; the size it checks is
-- the one checked here, read from the same header before anything is decoded. The client's
-- picture viewer shows no page of more pixels than this limit either
-- (TNaxPictureView::kPixelLimit, the same number, which its test compares with this function).
CREATE FUNCTION ordsys.pixel_limit() RETURNS bigint
LANGUAGE sql IMMUTABLE AS 'SELECT 100000000::bigint';
CREATE FUNCTION ordsys.memory_limit() RETURNS bigint
LANGUAGE sql IMMUTABLE AS 'SELECT 268435456::bigint';

-- Pillow's work on a picture's bytes: without a command, the picture's properties
-- (height, width, length, format and MIME type, of the first page of a TIFF of several);
-- with one, the picture it makes and that picture's properties. The command has the forms
-- "fit=<width>x<height>" (shrunk to fit inside, keeping its proportions; never enlarged)
-- and "format=jpeg|png|tiff", separated by blanks or commas, sizes from 1 to 10000; without
-- a format the picture keeps its own. What it refuses (another command, a format it does
-- not open, a picture too large, checked before decoding, a damaged picture) comes back as
-- a code and a text for the callers to raise, since an error raised in Python carries
-- Python's name for it.
CREATE FUNCTION ordsys.pillow(data bytea, command text, OUT picture bytea, OUT height integer, OUT width integer,
                              OUT contentlength integer, OUT fileformat text, OUT mimetype text, OUT refusal_code integer,
                              OUT refusal text)
LANGUAGE plpython3u IMMUTABLE AS $$
import io, re, sys
from PIL import Image
formats = ("JPEG", "PNG", "TIFF", "BMP")
limits = plpy.execute("SELECT ordsys.pixel_limit() AS pixels, ordsys.memory_limit() AS bytes")[0]
Image.MAX_IMAGE_PIXELS = None

def refused(code, text):
    return (None, None, None, None, None, None, code, text)

def bytes_per_pixel(mode):
    # As Pillow keeps the decoded pixels: one byte for bilevel, grey and palette pictures,
    # two for 16-bit grey, four for every other mode (RGB among them).
    if mode in ("1", "L", "P"):
        return 1
    return 2 if mode.startswith("I;16") else 4

fit = None
fmt = None
if command is not None:
    parts = [p for p in re.split(r"[\s,]+", command) if p] or [command]
    for p in parts:
        m = re.fullmatch(r"fit=([0-9]{1,5})x([0-9]{1,5})", p, re.IGNORECASE)
        f = re.fullmatch(r"format=(jpeg|png|tiff)", p, re.IGNORECASE)
        if m and 1 <= int(m.group(1)) <= 10000 and 1 <= int(m.group(2)) <= 10000:
            fit = (int(m.group(1)), int(m.group(2)))
        elif f:
            fmt = f.group(1).upper()
        else:
            return refused(20450, "Ukjent bildeoperasjon: " + p)
def opened(data):
    # The picture; None when it does not open.
    try:
        return Image.open(io.BytesIO(data), formats=formats)
    except Exception:
        return None

def without_exif(data):
    # A JPEG without its EXIF segments: Pillow reads them while it opens the picture, and
    # fails on data a camera or a program cut short, though the picture itself is whole.
    out = bytearray(data[:2])
    at = 2
    while at + 4 <= len(data) and data[at] == 0xFF:
        kind = data[at + 1]
        if kind == 0xFF:
            out.append(0xFF)
            at += 1
            continue
        if kind in (0xDA, 0xD9):
            break
        end = at + 2 if kind == 0x01 or 0xD0 <= kind <= 0xD8 else at + 2 + int.from_bytes(data[at + 2:at + 4], "big")
        if not (kind == 0xE1 and data[at + 4:at + 10] == b"Exif\0\0"):
            out += data[at:end]
        at = end
    return bytes(out + data[at:])

im = opened(data)
if im is None and data[:3] == b"\xff\xd8\xff":
    im = opened(without_exif(data))
if im is None:
    # A picture of a kept format that does not open is damaged; anything else is unknown.
    if any(Image.OPEN[f][1] is None or Image.OPEN[f][1](data[:16]) for f in formats if f in Image.OPEN):
        return refused(20453, "Bildet er skadet og kan ikke leses")
    return refused(20451, "Ukjent bildeformat")
pixels = im.size[0] * im.size[1]
if pixels > limits["pixels"]:
    return refused(20452, "Bildet er for stort: %dx%d punkter, mer enn %d" % (im.size + (limits["pixels"],)))
if pixels * bytes_per_pixel(im.mode) > limits["bytes"]:
    return refused(20452, "Bildet er for stort: %dx%d punkter tar mer enn %d MB minne" % (im.size + (limits["bytes"] >> 20,)))
if command is None:
    return (None, im.size[1], im.size[0], len(data), im.format, Image.MIME.get(im.format), None, None)
def grey8(im):
    # 16-bit grey as 8-bit grey, the top byte of each value: Pillow neither resizes it nor
    # converts it to anything but values cut off at 255. A 16-bit PNG opens as 32-bit
    # integers that hold the 16-bit values.
    if im.mode == "I":
        return im.point([v >> 8 for v in range(65536)], "L")
    big = im.mode.endswith("B") or (im.mode.endswith("N") and sys.byteorder == "big")
    return Image.frombytes("L", im.size, im.tobytes(), "raw", "L;16B" if big else "L;16")

try:
    fmt = fmt or im.format
    im.load()
    if im.mode == "I" or im.mode.startswith("I;16"):
        im = grey8(im)
    if fit:
        im.thumbnail(fit, Image.LANCZOS)
    if fmt == "JPEG" and im.mode not in ("RGB", "L"):
        im = im.convert("RGB")
    out = io.BytesIO()
    im.save(out, format=fmt)
except Exception:
    return refused(20453, "Bildet er skadet og kan ikke leses")
made = out.getvalue()
im = Image.open(io.BytesIO(made), formats=formats)
return (made, im.size[1], im.size[0], len(made), im.format, Image.MIME.get(im.format), None, None)
$$;

-- Pillow's answer, or its refusal raised.
CREATE FUNCTION ordsys.pillow_checked(data bytea, command text, OUT picture bytea, OUT height integer,
                                      OUT width integer, OUT contentlength integer, OUT fileformat text,
                                      OUT mimetype text)
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  r record;
BEGIN
  SELECT * INTO r FROM ordsys.pillow(data, command);
  IF r.refusal_code IS NOT NULL THEN
    PERFORM nax_compat.nax_raise(r.refusal_code, r.refusal);
  END IF;
  SELECT r.picture, r.height, r.width, r.contentlength, r.fileformat, r.mimetype
    INTO picture, height, width, contentlength, fileformat, mimetype;
END
$$;

CREATE FUNCTION ordsys.picture_properties(data bytea, OUT height integer, OUT width integer, OUT contentlength integer,
                                          OUT fileformat text, OUT mimetype text)
LANGUAGE sql IMMUTABLE AS $$
  SELECT p.height, p.width, p.contentlength, p.fileformat, p.mimetype FROM ordsys.pillow_checked(data, NULL) p
$$;

CREATE FUNCTION ordsys.picture_processed(data bytea, command text) RETURNS bytea
LANGUAGE sql IMMUTABLE AS $$ SELECT (ordsys.pillow_checked(data, coalesce(command, ''))).picture $$;

-- The picture's bytes, wherever they lie.
CREATE FUNCTION ordsys.picture_bytes(image ordsys.ordimage) RETURNS bytea
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_oid oid := ordsys.getbfile(image);
BEGIN
  IF v_oid IS NULL THEN
    RETURN NULL;
  END IF;
  RETURN lo_get(v_oid);
END
$$;

-- Writes bytes as the image's own content: into its large object, made when it has none.
-- The content then lies in the image, so the source names no store file any more.
CREATE FUNCTION ordsys.with_content(image ordsys.ordimage, data bytea) RETURNS ordsys.ordimage
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_oid oid := ordsys.getcontent(image);
  v_fd integer;
  v_source ordsys.ordsource := (image).source;
BEGIN
  IF v_oid IS NULL THEN
    v_oid := lo_create(0);
  END IF;
  v_fd := lo_open(v_oid, x'20000'::integer); -- INV_WRITE
  PERFORM lo_truncate64(v_fd, 0);
  PERFORM lo_close(v_fd);
  PERFORM lo_put(v_oid, 0, data);
  v_source := ROW(v_oid, (v_source).srctype, NULL, NULL, localtimestamp(0), 1)::ordsys.ordsource;
  image := ROW(v_source, (image).height, (image).width, (image).contentlength, (image).fileformat,
               (image).contentformat, (image).compressionformat, (image).mimetype)::ordsys.ordimage;
  RETURN image;
END
$$;

-- l_image.setProperties: height, width, length, format and MIME type from the content.
CREATE PROCEDURE ordsys.setproperties(INOUT image ordsys.ordimage)
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  p record;
BEGIN
  SELECT * INTO p FROM ordsys.picture_properties(ordsys.picture_bytes(image));
  image := ROW((image).source, p.height, p.width, p.contentlength, p.fileformat, NULL, NULL, p.mimetype)::ordsys.ordimage;
END
$$;

-- l_image.process(command): the picture processed in place, with its new properties.
CREATE PROCEDURE ordsys.process(INOUT image ordsys.ordimage, command text)
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  image := ordsys.with_content(image, ordsys.picture_processed(ordsys.picture_bytes(image), command));
  CALL ordsys.setproperties(image);
END
$$;

-- l_source.processCopy(command, l_dest): a processed copy into dest; the source stays.
CREATE PROCEDURE ordsys.processcopy(image ordsys.ordimage, command text, INOUT dest ordsys.ordimage)
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  dest := ordsys.with_content(coalesce(dest, ROW(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)::ordsys.ordimage),
                              ordsys.picture_processed(ordsys.picture_bytes(image), command));
  CALL ordsys.setproperties(dest);
END
$$;

-- Decoding a picture costs the server time and memory, so only the editing role may have it
-- done: it loads and processes pictures through the client's image helper (setProperties,
-- process, processCopy), whose methods, having their caller's rights, call the routines
-- under them. The media package reaches them with its owner's rights. Every other login
-- only reads pictures, through the accessors above.
REVOKE ALL ON FUNCTION ordsys.pixel_limit, ordsys.memory_limit, ordsys.pillow, ordsys.pillow_checked,
  ordsys.picture_properties, ordsys.picture_processed, ordsys.picture_bytes, ordsys.with_content FROM PUBLIC;
REVOKE ALL ON PROCEDURE ordsys.setproperties, ordsys.process, ordsys.processcopy FROM PUBLIC;
GRANT EXECUTE ON FUNCTION ordsys.pixel_limit, ordsys.memory_limit, ordsys.pillow, ordsys.pillow_checked,
  ordsys.picture_properties, ordsys.picture_processed, ordsys.picture_bytes, ordsys.with_content
  TO naxr_etnografisk_rediger;
GRANT EXECUTE ON PROCEDURE ordsys.setproperties, ordsys.process, ordsys.processcopy TO naxr_etnografisk_rediger;
