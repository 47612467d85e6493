-- Demo collection for the storage-revision viewer: a few objects whose classification was
-- never made (their only classification link is hidden), so that the viewer shows them
-- without a revision and a new one starts from nothing.
SELECT :'demo_size' <> 'none' AS nax_demo_storage_revision \gset
\if :nax_demo_storage_revision
SET search_path = nax_etno_gjenstand_o;

UPDATE gjenstand_hendelse_rolle r SET skjule = 1
  FROM gjenstandens_klassifikasjon k
 WHERE k.gjenstandid = r.gjenstandid AND k.hid = r.hid AND r.gjenstandid % 250 = 17;
UPDATE gjenstandens_klassifikasjon SET skjule = 1 WHERE gjenstandid % 250 = 17;

RESET search_path;
\endif
