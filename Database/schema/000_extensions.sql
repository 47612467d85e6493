-- Oracle compatibility (DUAL, DBMS_PIPE, Oracle overloads), XSLT, large-object clean-up,
-- and Python for the image type's pictures (read and made with Pillow).
CREATE EXTENSION IF NOT EXISTS orafce;
CREATE EXTENSION IF NOT EXISTS xml2;
CREATE EXTENSION IF NOT EXISTS lo;
CREATE EXTENSION IF NOT EXISTS plpython3u;
