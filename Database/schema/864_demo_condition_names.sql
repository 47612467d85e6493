-- The condition codes of the objects with their names ("1 Tilfredsstillende"), as the table's
-- information page explains them: the pick list of the code offers them, and the objects'
-- result layouts show the name beside the code through a key from the code to this view.
CREATE VIEW nax_etno_gjenstand_o.v_tilstandskode AS
  SELECT v.tilstandskode::varchar(1) AS tilstandskode, (v.tilstandskode || ' ' || v.navn)::varchar(40) AS tilstand
    FROM (VALUES ('0', 'God'), ('1', 'Tilfredsstillende'), ('2', 'Dårlig'), ('3', 'Kritisk')) v (tilstandskode, navn);
GRANT SELECT ON nax_etno_gjenstand_o.v_tilstandskode TO naxr_samling_les;

SET search_path = nax_metadata;

INSERT INTO skjema__tabell (tabell_id, skjema, navn, display_navn, tabell_type, kategori_id, sorteringsnr,
                            primaer_nokkel_felt, sekvens, primaer_soeke_felt) VALUES
  (51, 'NAX_ETNO_GJENSTAND_O', 'V_TILSTANDSKODE', 'Tilstandskoder', 1, NULL, NULL, 'TILSTANDSKODE', NULL, NULL);
INSERT INTO ma_skjema__tabell_for_appl (applikasjon_id, tabell_id) VALUES (-1, 51), (2, 51);
CALL beskriv_felter(51);
UPDATE skjema__felt SET display_navn = 'Tilstand', default_bredde = 120 WHERE tabell_id = 51 AND navn = 'TILSTAND';
UPDATE skjema__felt SET display_navn = 'Tilstandskode' WHERE tabell_id = 51 AND navn = 'TILSTANDSKODE';
INSERT INTO skjema__tabell_rolle (tabell_id, rolle) VALUES (51, 'naxr_samling_les'), (51, 'naxr_etnografisk_rediger');
INSERT INTO skjema__fremmed_nokkel (nokkel_id, navn, display_navn, fra_tabell_id, til_tabell_id, bruk_invers, felt_par,
                                    ignorer) VALUES
  (25, 'GJENSTAND_TILSTANDSKODE', 'Tilstand', 1, 51, NULL, 'TILSTANDSKODE#TILSTANDSKODE', NULL);

RESET search_path;
