-- The studio's recording units, its photographer, and persons of another museum, whom the
-- person search of the demo's tables (museum 1) does not offer.
INSERT INTO nax_felles.opptaksenhet (navn, enhets_type) VALUES
  ('Digitalt mellomformatkamera', 1), ('Speilreflekskamera 45 MP', 1), ('Planskanner A3', 1),
  ('Filmskanner 35 mm', 1), ('Storformatkamera 4x5', 2), ('Mellomformatkamera 6x6', 2),
  ('Småbildkamera', 2);

INSERT INTO nax_felles.felles__person (person_id, navn, adresse, museums_id) VALUES
  (900, 'Studiofotografen', 'Fotostudioet', 1),
  (901, 'Petra Fremmed', 'Det andre museet', 2),
  (902, 'Olav Annetsteds', 'Det andre museet', 2);
