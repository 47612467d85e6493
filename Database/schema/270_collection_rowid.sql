-- Every table of the collection gets its rowid (before the views, which expose it).
DO $$
DECLARE
  t regclass;
BEGIN
  FOR t IN SELECT c.oid FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
           WHERE c.relkind = 'r'
             AND n.nspname IN ('nax_etno_gjenstand_o', 'nax_felles', 'nax_zorvafotoadm')
           ORDER BY n.nspname, c.relname LOOP
    CALL nax_compat.add_rowid(t);
  END LOOP;
END
$$;
