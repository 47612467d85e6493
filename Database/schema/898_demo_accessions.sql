-- Demo accessions for the accession viewer ("Innkomster" in the standard navigator): a
-- reception, a deposit and a loan, each open and closed, with a deliverer, a receiver, a
-- delivery date, a document and three new objects at the reception desk, each with its
-- accession number (a deposit also names the depositing organisation); an open reception
-- without objects; and an open reception of many objects. They are made through the event
-- package, as the viewer makes them. Their case numbers ("DEMO-" kind "-aapen",
-- "-avsluttet", "DEMO-mottak-tom", "DEMO-mottak-stor") find them.
SELECT :'demo_size' <> 'none' AS nax_demo_accessions \gset
\if :nax_demo_accessions
SET search_path = nax_etno_gjenstand_o, nax_felles;

DO $$
DECLARE
  k record;
  v_hid bigint;
  v_tid bigint;
  v_dok bigint;
  v_obj bigint;
  v_nr bigint;
  v_i integer;
  v_leverer bigint := demo_aktor('person');
  v_mottaker bigint := demo_aktor('kurator');
  v_org bigint := demo_aktor('organisasjon');
BEGIN
  FOR k IN
    SELECT * FROM (VALUES
      ('mottak', 'innkomst.mottak', 'aapen', '0', 3), ('mottak', 'innkomst.mottak', 'avsluttet', '1', 3),
      ('deponering', 'innkomst.deponering', 'aapen', '0', 3), ('deponering', 'innkomst.deponering', 'avsluttet', '1', 3),
      ('laan', 'innkomst.laan', 'aapen', '0', 3), ('laan', 'innkomst.laan', 'avsluttet', '1', 3),
      ('mottak', 'innkomst.mottak', 'tom', '0', 0), ('mottak', 'innkomst.mottak', 'stor', '0', 150))
      v (navn, type, slag, avsluttet, antall)
  LOOP
    v_hid := laghendelser.ny_forvaltningshendelse(k.type);
    UPDATE innkomster SET saksnr = 'DEMO-' || k.navn || '-' || k.slag, has_note = 'Innkomst fra demoen (' || k.slag || ').'
     WHERE hid = v_hid;
    IF k.navn = 'deponering' THEN
      UPDATE deponering SET deponeringsnr = 'DEP-DEMO-' || k.slag, saksnr = 'DEMO-deponering-' || k.slag WHERE hid = v_hid;
      INSERT INTO hendelse_aktor_rolle (hid, aktorid, rolleid) VALUES (v_hid, v_org, 184);
    ELSIF k.navn = 'laan' THEN
      UPDATE laan SET laanenr = 'LAAN-DEMO-' || k.slag, saksnr = 'DEMO-laan-' || k.slag WHERE hid = v_hid;
    END IF;
    INSERT INTO hendelse_aktor_rolle (hid, aktorid, rolleid) VALUES (v_hid, v_leverer, 120), (v_hid, v_mottaker, 127);
    v_tid := demo_dato(v_hid, timestamp '2026-05-04 00:00', '04.05.2026');
    INSERT INTO dokumenter (doktype, tittel, oppbevaringssted) VALUES ('brev', 'Følgebrev ' || k.slag, 'Arkivet')
      RETURNING dokid INTO v_dok;
    INSERT INTO dokument_hendelse_rolle (dokid, hid, rolleid) VALUES (v_dok, v_hid, 58);

    FOR v_i IN 1 .. k.antall LOOP
      INSERT INTO gjenstand DEFAULT VALUES RETURNING gjenstandid INTO v_obj;
      CALL laghendelser.nygjenstandtilhendelse(v_obj, v_hid, 58, 'gjenstandens_innkomst');
      v_nr := laghendelser.nyidentifyassignment(NULL, 'identifyassignment', 'tilvekstnr')::bigint;
      UPDATE identifyassignment SET nummer = 'DEMO-' || k.navn || '-' || k.slag || '-' || v_i WHERE hid = v_nr;
      CALL laghendelser.knyttaksesjontilgjenstand(v_obj, NULL, v_nr, v_hid);
      CALL laghendelser.updategjaksesjonsnr(v_obj);
      INSERT INTO hendelse_aktor_rolle (hid, aktorid, rolleid) VALUES (v_nr, v_mottaker, 177);
      INSERT INTO hendelse_tid_rolle (hid, tidid, rolleid) VALUES (v_nr, v_tid, 113);
      IF k.navn = 'deponering' THEN
        CALL laghendelser.nygjenstandtilhendelse(v_obj, v_hid, 46, 'gjenstandens_deponering');
        CALL laghendelser.updatedivkolonneigjstand('deponerings_hid', v_obj, v_hid::text);
      ELSIF k.navn = 'laan' THEN
        CALL laghendelser.nygjenstandtilhendelse(v_obj, v_hid, 185, NULL);
        CALL laghendelser.updatedivkolonneigjstand('laane_hid', v_obj, v_hid::text);
      END IF;
      CALL laghendelser.updatedivkolonneigjstand('currentplace_hid', v_obj, v_hid::text);
      CALL laghendelser.updatedivkolonneigjstand('currentplace', v_obj, 'mottaksdesken');
    END LOOP;
    IF k.avsluttet = '1' THEN
      CALL laghendelser.avsluttalledelavhendelser(v_hid);
    END IF;
  END LOOP;
END
$$;

-- The demo's events are made: their helpers go.
DROP FUNCTION nax_etno_gjenstand_o.demo_aktor(text);
DROP FUNCTION nax_etno_gjenstand_o.demo_dato(bigint, timestamp, text);

RESET search_path;
\endif
