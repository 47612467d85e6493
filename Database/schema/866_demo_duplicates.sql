-- Variants registered more than once, under other spellings, for the merge of the reference-
-- table editor to clean up: "turistkunst" is the term the museum keeps, and "turistvare"
-- (4), "turistvarer" (9) and "Turistvare" (12) are the same variant; "Miniatyr" (10) and
-- "modell " (11) repeat 1 and 2. A few objects without a variant are given the duplicates of
-- "turistkunst", one each, so that merging them moves real references.
SET search_path = nax_etno_gjenstand_o;

INSERT INTO varianter (variantid, variant, engelsk_variant) VALUES
  (9, 'turistvarer', 'tourist art'),
  (10, 'Miniatyr', 'miniature'),
  (11, 'modell ', 'model'),
  (12, 'Turistvare', 'tourist art'),
  (13, 'turistkunst', 'tourist art');

INSERT INTO gjenstand_variant (gjenstandid, hid, variantid)
SELECT gjenstandid, klassifikasjon_hid, (ARRAY[4, 9, 12])[n % 3 + 1]
  FROM (SELECT g.gjenstandid, g.klassifikasjon_hid, row_number() OVER (ORDER BY g.gjenstandid) AS n
          FROM gjenstand g
         WHERE g.klassifikasjon_hid IS NOT NULL
           AND NOT EXISTS (SELECT 1 FROM gjenstand_variant v WHERE v.gjenstandid = g.gjenstandid)
         ORDER BY g.gjenstandid
         LIMIT 6) o;

RESET search_path;
