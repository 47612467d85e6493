-- The pick lists of the demo fields in the columns the search inspector reads: a simple
-- pick list gives its texts as TEKST, a look-up gives the id it searches as ID and the text
-- the user chooses as TEKST.
SET search_path = nax_metadata;

UPDATE skjema__felt f SET popup_query = v.popup_query
  FROM (VALUES
    -- The codes with their meaning (864_demo_condition_names.sql).
    (1, 'TILSTANDSKODE', 'SELECT TILSTANDSKODE ID, TILSTAND TEKST FROM V_TILSTANDSKODE ORDER BY 1'),
    (1, 'VURDERING', 'SELECT DISTINCT VURDERING TEKST FROM GJENSTAND WHERE VURDERING IS NOT NULL ORDER BY TEKST'),
    (1, 'MEDIAGRUPPE_ENHETS_ID',
     'SELECT MEDIAGRUPPE_ENHETS_ID ID, TITTEL TEKST FROM FELLES__MEDIAGRUPPE_ENHET ORDER BY TITTEL'),
    (4, 'STEDSTYPE', 'SELECT DISTINCT STEDSTYPE TEKST FROM STED WHERE STEDSTYPE IS NOT NULL ORDER BY TEKST'),
    (5, 'AVSLUTTET', 'SELECT ''0'' TEKST FROM DUAL UNION SELECT ''1'' FROM DUAL ORDER BY 1'),
    (33, 'MEDIATYPE', 'SELECT DISTINCT MEDIATYPE TEKST FROM FELLES__MEDIA_FIL WHERE MEDIATYPE IS NOT NULL ORDER BY TEKST'),
    (50, 'STED_ID', 'SELECT STEDID ID, STEDTEKST TEKST FROM STED WHERE STEDSTYPE = ''lokalitet'' ORDER BY STEDTEKST'))
    v (tabell_id, navn, popup_query)
 WHERE f.tabell_id = v.tabell_id AND f.navn = oracle_name(v.navn);

RESET search_path;
