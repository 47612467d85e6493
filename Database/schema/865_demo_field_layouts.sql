-- The stored result layouts of the demo's main tables, so that their search windows open
-- with real columns: the objects (a standard layout, its condition by code and name, and
-- one with measures and the photograph), the object overview (number, sub-number and object
-- term), the storage revision (number, sub-number, term and storage place), the persons and
-- the places (with the place each is part of). Each table's standard layout is its default.
--
-- The layout XML is the client's own text: the nodes of the query tree that the fields are
-- reached through (numbered as the client numbers a tree expanded from the table), then
-- one Field per column with its FELT_ID, node, width and display order. Lines end in CR LF
-- and are indented by three blanks per level. Sorting is a field's display name or ".PK.".
SET search_path = nax_metadata;

CREATE TEMP TABLE demo_layout (navn text, tabell_id integer, vis_alle text, sortering text, noder text);
INSERT INTO demo_layout VALUES
  ('Standard', 1, '1', 'Museumsnr.',
   E'   <Node ID="1" TableID="1">\r\n      <Node ID="25" TableID="51">\r\n      </Node>\r\n   </Node>\r\n'),
  ('Mål og foto', 1, '1', '.PK.',
   E'   <Node ID="1" TableID="1">\r\n'
   || E'      <Node ID="7" TableID="32">\r\n      </Node>\r\n'
   || E'      <Node ID="12" TableID="9">\r\n      </Node>\r\n'
   || E'   </Node>\r\n'),
  ('Standard', 2, '1', 'Museumsnr.',
   E'   <Node ID="1" TableID="2">\r\n   </Node>\r\n'),
  ('Standard', 3, '1', 'Museumsnr.',
   E'   <Node ID="1" TableID="3">\r\n   </Node>\r\n'),
  ('Standard', 30, '1', 'Navn',
   E'   <Node ID="1" TableID="30">\r\n   </Node>\r\n'),
  ('Standard', 4, '1', 'Sted',
   E'   <Node ID="1" TableID="4">\r\n'
   || E'      <Node ID="2" TableID="4">\r\n      </Node>\r\n'
   || E'   </Node>\r\n');

-- The columns in display order: the node they are reached through and the field of that
-- node's table.
CREATE TEMP TABLE demo_layout_felt (layout text, tabell_id integer, rekkefolge integer, node integer,
                                    felt_tabell_id integer, felt text, bredde integer);
INSERT INTO demo_layout_felt VALUES
  ('Standard', 1, 1, 1, 1, 'MUSEUMSNR', 90),
  ('Standard', 1, 2, 1, 1, 'UNR', 60),
  ('Standard', 1, 3, 1, 1, 'GJENSTANDSBESKRIVELSE', 250),
  ('Standard', 1, 4, 1, 1, 'CURRENTPLACE', 200),
  ('Standard', 1, 5, 25, 51, 'TILSTAND', 120),
  ('Mål og foto', 1, 1, 1, 1, 'MUSEUMSNR', 90),
  ('Mål og foto', 1, 2, 1, 1, 'GJENSTANDSBESKRIVELSE', 250),
  ('Mål og foto', 1, 3, 12, 9, 'LENGDE', 60),
  ('Mål og foto', 1, 4, 12, 9, 'BREDDE', 60),
  ('Mål og foto', 1, 5, 12, 9, 'høyde', 60),
  ('Mål og foto', 1, 6, 12, 9, 'VEKT', 60),
  ('Mål og foto', 1, 7, 7, 32, 'TITTEL', 200),
  ('Standard', 2, 1, 1, 2, 'MUSEUMSNR', 90),
  ('Standard', 2, 2, 1, 2, 'UNR', 60),
  ('Standard', 2, 3, 1, 2, 'GJENSTANDSTERM', 150),
  ('Standard', 3, 1, 1, 3, 'MUSEUMSNR', 90),
  ('Standard', 3, 2, 1, 3, 'UNR', 60),
  ('Standard', 3, 3, 1, 3, 'GJENSTANDSTERM', 150),
  ('Standard', 3, 4, 1, 3, 'MAG_MAGASIN', 100),
  ('Standard', 3, 5, 1, 3, 'MAG_HYLLE', 60),
  ('Standard', 3, 6, 1, 3, 'MAG_BOKS', 90),
  ('Standard', 30, 1, 1, 30, 'NAVN', 200),
  ('Standard', 30, 2, 1, 30, 'ADRESSE', 200),
  ('Standard', 30, 3, 1, 30, 'TELEFON', 100),
  ('Standard', 30, 4, 1, 30, 'USERNAME', 80),
  ('Standard', 4, 1, 1, 4, 'STEDTEKST', 200),
  ('Standard', 4, 2, 1, 4, 'STEDSTYPE', 80),
  ('Standard', 4, 3, 2, 4, 'STEDTEKST', 200);

DO $$
BEGIN
  IF (SELECT count(*) FROM demo_layout_felt) <> (SELECT count(*) FROM demo_layout_felt v JOIN skjema__felt f
                                                     ON f.tabell_id = v.felt_tabell_id AND f.navn = oracle_name(v.felt)) THEN
    RAISE EXCEPTION 'the demo layouts name fields that the tables do not have';
  END IF;
END
$$;

INSERT INTO skjema__felt_oppsett (navn, tabell_id, vis_alle, sortering, felt_oppsett_innhold)
SELECT l.navn, l.tabell_id, l.vis_alle, l.sortering,
       E'<Layout>\r\n' || l.noder || E'   <Fields>\r\n'
       || string_agg(format('      <Field ID="%s" Node="%s" Width="%s" DisplayOrder="%s"/>', f.felt_id, v.node,
                            v.bredde, v.rekkefolge), E'\r\n' ORDER BY v.rekkefolge)
       || E'\r\n   </Fields>\r\n</Layout>'
  FROM demo_layout l
  JOIN demo_layout_felt v ON v.layout = l.navn AND v.tabell_id = l.tabell_id
  JOIN skjema__felt f ON f.tabell_id = v.felt_tabell_id AND f.navn = oracle_name(v.felt)
 GROUP BY l.navn, l.tabell_id, l.vis_alle, l.sortering, l.noder
 ORDER BY l.tabell_id, l.navn DESC;

UPDATE skjema__tabell t SET default_felt_oppsett_id = o.felt_oppsett_id
  FROM skjema__felt_oppsett o
 WHERE o.tabell_id = t.tabell_id AND o.navn = 'Standard' AND t.tabell_id IN (1, 2, 3, 4, 30);

DROP TABLE demo_layout, demo_layout_felt;
RESET search_path;
