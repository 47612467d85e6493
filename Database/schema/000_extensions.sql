-- Oracle compatibility (DUAL, DBMS_PIPE, Oracle overloads), XSLT, large-object clean-up.
CREATE EXTENSION IF NOT EXISTS orafce;
CREATE EXTENSION IF NOT EXISTS xml2;
CREATE EXTENSION IF NOT EXISTS lo;
