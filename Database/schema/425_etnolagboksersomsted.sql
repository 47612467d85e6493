-- The accession viewer's boxes: new boxes or moving containers, by default at the reception
-- desk where accessions arrive. Numbering and refusals are the storage-revision package's.
-- Runs in the caller's transaction with the caller's rights (nothing here commits); only the
-- editors may call it.
CREATE SCHEMA etnolagboksersomsted;
GRANT USAGE ON SCHEMA etnolagboksersomsted TO naxr_samling_les, naxr_etnografisk_rediger;

CREATE PROCEDURE etnolagboksersomsted.lagsteder(i_antall numeric, i_type text, i_overordnetstedid numeric)
LANGUAGE sql AS $$
  CALL gyldigrevitapakke_intern.lagsteder(i_antall, i_type, i_overordnetstedid, 'mottaksdesken')
$$;

REVOKE EXECUTE ON PROCEDURE etnolagboksersomsted.lagsteder FROM PUBLIC;
GRANT EXECUTE ON PROCEDURE etnolagboksersomsted.lagsteder TO naxr_etnografisk_rediger;
