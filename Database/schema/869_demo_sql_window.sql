-- The demo logins in the SQL window: the curator may run statements, the guest only
-- queries (and the guest's grants would refuse the statements anyway). The administrator
-- holds DEVELOPER, but a window's new session has no roles enabled, so the administrator
-- has a row too.
INSERT INTO nax_metadata.sql_vindu__tilgang (usr, kan_oppdatere) VALUES ('KURATOR', 1), ('GJEST', 0), ('NAXADMIN', 1);
