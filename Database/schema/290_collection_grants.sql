-- Everybody who uses the client reads the collection; only the editing role writes it
-- directly (server packages that write with more rights than their callers come with
-- their own grants).
GRANT USAGE ON SCHEMA nax_etno_gjenstand_o, nax_felles, nax_zorvafotoadm TO naxr_samling_les, naxr_etnografisk_rediger;
GRANT SELECT ON ALL TABLES IN SCHEMA nax_etno_gjenstand_o, nax_felles, nax_zorvafotoadm TO naxr_samling_les;
GRANT SELECT ON ALL SEQUENCES IN SCHEMA nax_etno_gjenstand_o, nax_felles, nax_zorvafotoadm TO naxr_samling_les;
GRANT INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA nax_etno_gjenstand_o, nax_zorvafotoadm TO naxr_etnografisk_rediger;
GRANT USAGE ON ALL SEQUENCES IN SCHEMA nax_etno_gjenstand_o, nax_zorvafotoadm TO naxr_etnografisk_rediger;

-- The shared schema also holds the saved lists with their directories, groups and users,
-- which only lister__pakke changes, and views onto other schemas' tables; so the editing
-- role writes there only what is named here. The reports among the lists guard their rows
-- themselves.
GRANT INSERT, UPDATE, DELETE ON
  nax_felles.aktor, nax_felles.organisasjoner, nax_felles.person,
  nax_felles.analog_foto, nax_felles.basemateriale, nax_felles.bildeform, nax_felles.filmformat,
  nax_felles.felles__media_fil, nax_felles.felles__media_objekt, nax_felles.felles__mediagruppe_enhet,
  nax_felles.felles__mediagruppe_eobjekt, nax_felles.felles__objekt_person, nax_felles.felles__opptak,
  nax_felles.felles__opptak_person, nax_felles.felles__person, nax_felles.felles__personrolle,
  nax_felles.media_fil, nax_felles.personrolle, nax_felles.v_mediagruppe_eksterntobjekt,
  nax_felles.v_mediagruppe_person, nax_felles.v_opptak_media_objekt_fil,
  nax_felles.bibliografi, nax_felles.bibl_litt_felt, nax_felles.bibl_litt_delfelt,
  nax_felles.bibl_normarc_feltkode, nax_felles.bibl_normarc_delfeltkode, nax_felles.bibl_normarc_indikator,
  nax_felles.v_bibliografi, nax_felles.v_bibl_litt_felt, nax_felles.v_bibl_litt_felt_kp,
  nax_felles.v_bibl_litt_delfelt, nax_felles.v_bibl_litt_delfelt_forste, nax_felles.v_bibl_litt_linjeformat,
  nax_felles.v_bibl_normarc_feltkode, nax_felles.v_bibl_normarc_delfeltkode,
  nax_felles.v_bibl_normarc_indikator1, nax_felles.v_bibl_normarc_indikator2,
  nax_felles.nax_trans_languages, nax_felles.nax_trans_string_categories, nax_felles.nax_trans_strings,
  nax_felles.nax_trans_translations, nax_felles.v_nax_trans_languages, nax_felles.v_nax_trans_string_categories,
  nax_felles.v_nax_trans_strings, nax_felles.v_nax_trans_translations,
  nax_felles.systemsak, nax_felles.rapporter__rapport
  TO naxr_etnografisk_rediger;
GRANT USAGE ON SEQUENCE nax_felles.aktor_seq, nax_felles.person_seq, nax_felles.media_fil_seq,
  nax_felles.media_objekt_seq, nax_felles.mediagruppe_enhet_seq, nax_felles.opptak_seq,
  nax_felles.rapporter__rapport_seq
  TO naxr_etnografisk_rediger;

-- The guest login of the demo database reads through the reading role.
DO $$
BEGIN
  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'gjest') THEN
    GRANT naxr_samling_les TO gjest;
  END IF;
END
$$;

-- Tables and sequences that later files add to these schemas get the same rights, except
-- writes in the shared schema, which each file grants for its own tables.
ALTER DEFAULT PRIVILEGES IN SCHEMA nax_etno_gjenstand_o, nax_felles, nax_zorvafotoadm
  GRANT SELECT ON TABLES TO naxr_samling_les;
ALTER DEFAULT PRIVILEGES IN SCHEMA nax_etno_gjenstand_o, nax_zorvafotoadm
  GRANT INSERT, UPDATE, DELETE ON TABLES TO naxr_etnografisk_rediger;
ALTER DEFAULT PRIVILEGES IN SCHEMA nax_etno_gjenstand_o, nax_felles, nax_zorvafotoadm
  GRANT SELECT ON SEQUENCES TO naxr_samling_les;
ALTER DEFAULT PRIVILEGES IN SCHEMA nax_etno_gjenstand_o, nax_zorvafotoadm
  GRANT USAGE ON SEQUENCES TO naxr_etnografisk_rediger;
