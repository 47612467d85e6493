-- What the reference-table editor shows of the demo: the variants, whose duplicates (866) are
-- there to be merged, are marked for normalisation; the roles take a new row's key from a
-- sequence named without its schema (the event types name theirs with it); and the roles of
-- an event type are a small reference table whose key has two fields, which the model
-- cannot name, so that the table has no one-field key.
SET search_path = nax_metadata;

UPDATE skjema__tabell SET normalisering = 1 WHERE tabell_id = 17;
UPDATE skjema__tabell SET sekvens = 'ROLLE_SEQ' WHERE tabell_id = 19;

INSERT INTO skjema__tabell (tabell_id, skjema, navn, display_navn, tabell_type, kategori_id, sorteringsnr,
                            primaer_nokkel_felt, sekvens, primaer_soeke_felt) VALUES
  (47, 'NAX_ETNO_GJENSTAND_O', 'ROLLE_FOR_HENDELSESTYPE', 'Roller for hendelsestyper', 2, 5, 100, NULL, NULL, NULL);
INSERT INTO ma_skjema__tabell_for_appl (applikasjon_id, tabell_id) VALUES (-1, 47);
CALL beskriv_felter(47);
INSERT INTO skjema__tabell_rolle (tabell_id, rolle) VALUES
  (47, 'naxr_samling_les'), (47, 'naxr_etnografisk_rediger');

RESET search_path;
