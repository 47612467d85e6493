-- Demo operations. The storage-revision view has the three operations that the storage
-- viewer binds its handlers to (one drastic, one that may run on every row of a result);
-- places take objects dropped onto them (from the object table only), and events take
-- dropped objects of any table onto a row or onto the table, as their handler decides. The
-- flags are written in the several spellings the client accepts.
SET search_path = nax_metadata;

INSERT INTO skjema__operasjon (tabell_id, navn, tittel, rad_mot_rad, rad_mot_tabell, operasjon_paa_rad,
                               alle_rader_i_resultatsett, er_drastisk, kilde_tabell_id) VALUES
  (3, 'etno_o_slaaSammenObjekter', 'Slå sammen objekter', '0', '0', '1', '0', 'TRUE', NULL),
  (3, 'etno_o_redigerMnr', 'Rediger museumsnummer', 'no', 'No', 'yes', 'false', '0', NULL),
  (3, 'etno_o_avsluttMagasinrevisjon', 'Avslutt magasinrevisjon', '0', '0', 'True', 'YES', 'FALSE', NULL),
  (4, 'etno_o_plasserGjenstander', 'Plasser gjenstandene her', '1', '0', '0', '0', '0', 1),
  (5, 'etno_o_knyttTilHendelse', 'Knytt til hendelsen', 'YES', 'yes', 'NO', 'no', 'no', NULL);

RESET search_path;
