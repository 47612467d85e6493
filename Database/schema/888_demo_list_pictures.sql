-- Pictures for the mixed exhibition list: the photographs of the first scanned catalogue
-- cards get their card as stamp picture (a copy of the scan in a large object of its own, so
-- that each row owns its content) and join the list "Til utstillingskatalogen", whose
-- window then shows them as thumbnails beside the objects and persons.
SELECT :'demo_size' <> 'none' AS nax_demo_list_pictures \gset
\if :nax_demo_list_pictures
SET search_path = nax_felles;

CREATE TEMPORARY TABLE demo_kortfoto AS
SELECT g.mediagruppe_enhets_id AS id, f.bilde
  FROM felles__mediagruppe_enhet g
  JOIN felles__opptak o ON o.mediagruppe_enhets_id = g.mediagruppe_enhets_id
  JOIN felles__media_objekt m ON m.opptaks_id = o.opptaks_id
  JOIN felles__media_fil f ON f.media_objekt_id = m.media_objekt_id
 WHERE g.tittel LIKE 'Etnokort %' AND g.sidenr = '1' AND ((f.bilde).source).localdata IS NOT NULL
 ORDER BY g.mediagruppe_enhets_id
 LIMIT 6;

UPDATE felles__mediagruppe_enhet g
   SET frimerkebilde = ROW(ROW(lo_from_bytea(0, lo_get(((k.bilde).source).localdata)), NULL, NULL, NULL, NULL, 1),
                           (k.bilde).height, (k.bilde).width, (k.bilde).contentlength, (k.bilde).fileformat, NULL, NULL,
                           (k.bilde).mimetype)::ordsys.ordimage
  FROM demo_kortfoto k
 WHERE g.mediagruppe_enhets_id = k.id;

INSERT INTO lister__listedata (liste_id, tabell_id, objekt_id, usr, sortering)
SELECT 21, 32, id, 'KURATOR', 100 + row_number() OVER (ORDER BY id) FROM demo_kortfoto;

DROP TABLE demo_kortfoto;
RESET search_path;
\endif
