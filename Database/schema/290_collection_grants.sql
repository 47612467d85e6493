-- Everybody who uses the client reads the collection; only the editing role writes it
-- directly (server packages that write with more rights than their callers come with
-- their own grants), table by table: what the server keeps of the rows itself (the events'
-- overview) is not the role's to write. A table that a later file adds grants its own rights
-- beside it.
GRANT USAGE ON SCHEMA nax_etno_gjenstand_o, nax_felles, nax_zorvafotoadm TO naxr_samling_les, naxr_etnografisk_rediger;
GRANT SELECT ON ALL TABLES IN SCHEMA nax_etno_gjenstand_o, nax_felles, nax_zorvafotoadm TO naxr_samling_les;
GRANT SELECT ON ALL SEQUENCES IN SCHEMA nax_etno_gjenstand_o, nax_felles, nax_zorvafotoadm TO naxr_samling_les;
GRANT INSERT, UPDATE, DELETE ON
  nax_etno_gjenstand_o.annen_beskrivelse, nax_etno_gjenstand_o.annen_beskrivelse_materiale,
  nax_etno_gjenstand_o.annen_beskrivelse_tilstand, nax_etno_gjenstand_o.attributter,
  nax_etno_gjenstand_o.behandlinger, nax_etno_gjenstand_o.deponering, nax_etno_gjenstand_o.dokument_hendelse_rolle,
  nax_etno_gjenstand_o.dokumenter, nax_etno_gjenstand_o.dwh_klassifikasjon_etno, nax_etno_gjenstand_o.etno_oppsett,
  nax_etno_gjenstand_o.faktisk_bruk, nax_etno_gjenstand_o.flytting, nax_etno_gjenstand_o.folkegrupper,
  nax_etno_gjenstand_o.fotograferinger, nax_etno_gjenstand_o.gjeldenderoller_gjenstand_hend,
  nax_etno_gjenstand_o.gjenstand, nax_etno_gjenstand_o.gjenstand_behandling,
  nax_etno_gjenstand_o.gjenstand_epokestil, nax_etno_gjenstand_o.gjenstand_farge,
  nax_etno_gjenstand_o.gjenstand_gjenstandemisk, nax_etno_gjenstand_o.gjenstand_gjenstandstype,
  nax_etno_gjenstand_o.gjenstand_gjterm, nax_etno_gjenstand_o.gjenstand_hendelse_rolle,
  nax_etno_gjenstand_o.gjenstand_levende, nax_etno_gjenstand_o.gjenstand_materiale,
  nax_etno_gjenstand_o.gjenstand_matremisk, nax_etno_gjenstand_o.gjenstand_ocm,
  nax_etno_gjenstand_o.gjenstand_religion, nax_etno_gjenstand_o.gjenstand_sign,
  nax_etno_gjenstand_o.gjenstand_spraak, nax_etno_gjenstand_o.gjenstand_tilstand,
  nax_etno_gjenstand_o.gjenstand_variant, nax_etno_gjenstand_o.gjenstandens_annen_beskr,
  nax_etno_gjenstand_o.gjenstandens_deponering, nax_etno_gjenstand_o.gjenstandens_dokumenter,
  nax_etno_gjenstand_o.gjenstandens_faktisk_bruk, nax_etno_gjenstand_o.gjenstandens_identify,
  nax_etno_gjenstand_o.gjenstandens_innkomst, nax_etno_gjenstand_o.gjenstandens_klassifikasjon,
  nax_etno_gjenstand_o.gjenstandens_konservering, nax_etno_gjenstand_o.gjenstandens_maal,
  nax_etno_gjenstand_o.gjenstandens_observasjon, nax_etno_gjenstand_o.gjenstandens_typisk_bruk,
  nax_etno_gjenstand_o.gjenstandens_ukjenttilkn, nax_etno_gjenstand_o.gjenstandsbeskrivelser,
  nax_etno_gjenstand_o.gjenstandstermer, nax_etno_gjenstand_o.gjenstandstyper,
  nax_etno_gjenstand_o.hendelse_aktor_rolle, nax_etno_gjenstand_o.hendelse_hendelsestyper,
  nax_etno_gjenstand_o.hendelse_sted_rolle, nax_etno_gjenstand_o.hendelse_tid_rolle, nax_etno_gjenstand_o.hendelser,
  nax_etno_gjenstand_o.hendelsestyper, nax_etno_gjenstand_o.identifyassignment, nax_etno_gjenstand_o.innkomster,
  nax_etno_gjenstand_o.kjalder, nax_etno_gjenstand_o.klassifikasjon,
  nax_etno_gjenstand_o.klassifikasjon_gjenstandstype, nax_etno_gjenstand_o.klassifikasjon_gjterm,
  nax_etno_gjenstand_o.klassifikasjon_ocm, nax_etno_gjenstand_o.kommentar_tag, nax_etno_gjenstand_o.konservering,
  nax_etno_gjenstand_o.konservering_behandling, nax_etno_gjenstand_o.laan, nax_etno_gjenstand_o.maal,
  nax_etno_gjenstand_o.materialer, nax_etno_gjenstand_o.notat, nax_etno_gjenstand_o.observasjoner,
  nax_etno_gjenstand_o.ocm, nax_etno_gjenstand_o.produksjoner, nax_etno_gjenstand_o.rapport,
  nax_etno_gjenstand_o.rolle, nax_etno_gjenstand_o.rolle_for_hendelsestype, nax_etno_gjenstand_o.sted,
  nax_etno_gjenstand_o.tid, nax_etno_gjenstand_o.tilbakelevering, nax_etno_gjenstand_o.tilstandsbeskrivelser,
  nax_etno_gjenstand_o.totalvurdering, nax_etno_gjenstand_o.typisk_bruk, nax_etno_gjenstand_o.ukjent_tilknytning,
  nax_etno_gjenstand_o.ukjent_tilknytning_jnoref, nax_etno_gjenstand_o.ukjent_tilknytning_senr,
  nax_etno_gjenstand_o.ukjent_tilknytning_tilhorer, nax_etno_gjenstand_o.utlaan, nax_etno_gjenstand_o.utstilling,
  nax_etno_gjenstand_o.v_app_objekt_gyldig_folk, nax_etno_gjenstand_o.v_app_objekt_gyldig_sted,
  nax_etno_gjenstand_o.varianter, nax_etno_gjenstand_o.vgjenstand_etno,
  nax_etno_gjenstand_o.view_etno_magasinrevisjon, nax_zorvafotoadm.fotoark
  TO naxr_etnografisk_rediger;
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
