-- The report procedures that the reports' blocks call: each takes the ids of the objects
-- as values and writes its document into the writer. They run with the caller's rights,
-- so a report shows only what its user may read, and they build their XML with the
-- server's XML functions, so that every text stays text.

-- One element per object, in the order of the ids: under "kort" for the catalogue cards,
-- else under "gjenstander". An object's name is what it is called in the collection: its
-- current object terms, or, for an object without a term, its emic name. The elements are joined as the texts the XML functions made of
-- them: xmlagg copies all it has gathered at every row, which made a list of 10 000 objects
-- take ten seconds where the join takes a few milliseconds.
CREATE FUNCTION nax_rapport.gjenstander_xml(i_objekt_ider nax_metadata.objekt_id_liste_t, i_kort boolean)
RETURNS text
LANGUAGE sql STABLE
SET search_path = pg_catalog, pg_temp AS $$
  SELECT CASE WHEN x.gjenstander IS NULL THEN '<' || x.rot || '/>'
              ELSE '<' || x.rot || '>' || x.gjenstander || '</' || x.rot || '>' END
    FROM (SELECT CASE WHEN i_kort THEN 'kort' ELSE 'gjenstander' END AS rot,
                 string_agg(CAST(xmlelement(NAME "gjenstand",
                                   xmlforest(g.museumsnr || coalesce('/' || g.unr, '') AS "museumsnr",
                                             coalesce((SELECT string_agg(t.gjenstandsterm, '/' ORDER BY t.gjenstandsterm)
                                                         FROM nax_etno_gjenstand_o.gjenstand_gjterm x
                                                         JOIN nax_etno_gjenstand_o.gjenstandstermer t
                                                           ON t.gjenstandstermid = x.gjenstandstermid
                                                        WHERE x.gjenstandid = g.gjenstandid AND x.hid = g.gjterm_hid),
                                                      g.emisk) AS "navn",
                                             g.gjenstandsbeskrivelse AS "beskrivelse",
                                             g.antall AS "antall",
                                             g.tilstandskommentar AS "tilstand",
                                             g.currentplace AS "sted",
                                             g.status AS "status")) AS text),
                            '' ORDER BY i.nr) AS gjenstander
            FROM nax_rapport.objekt_ider(i_objekt_ider) i
            JOIN nax_etno_gjenstand_o.gjenstand g ON g.gjenstandid = i.id) x
$$;

-- The objects as a list.
CREATE PROCEDURE nax_rapport.gjenstandsliste(i_objekt_ider nax_metadata.objekt_id_liste_t,
                                             INOUT io_writer nax_metadata.nax_writer_t)
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  io_writer.resultatbuffer := nax_rapport.gjenstander_xml(i_objekt_ider, false);
END
$$;

-- One catalogue card per object.
CREATE PROCEDURE nax_rapport.gjenstandskort(i_objekt_ider nax_metadata.objekt_id_liste_t,
                                            INOUT io_writer nax_metadata.nax_writer_t)
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  io_writer.resultatbuffer := nax_rapport.gjenstander_xml(i_objekt_ider, true);
END
$$;

-- The persons' addresses, written straight as XHTML: the report needs no stylesheet.
CREATE PROCEDURE nax_rapport.adresseliste(i_objekt_ider nax_metadata.objekt_id_liste_t,
                                          INOUT io_writer nax_metadata.nax_writer_t)
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  io_writer.resultatbuffer := (
    SELECT xmlserialize(DOCUMENT xmlelement(NAME "html",
             xmlelement(NAME "head", xmlelement(NAME "title", 'Adresseliste')),
             xmlelement(NAME "body",
               xmlelement(NAME "h2", 'Adresseliste'),
               xmlelement(NAME "table", xmlattributes('1' AS "border", '0' AS "cellspacing", '4' AS "cellpadding"),
                 xmlelement(NAME "tr", xmlelement(NAME "th", 'Navn'), xmlelement(NAME "th", 'Adresse'),
                            xmlelement(NAME "th", 'Telefon')),
                 -- joined as text for the reason gjenstander_xml gives
                 CAST(string_agg(CAST(xmlelement(NAME "tr", xmlelement(NAME "td", p.navn),
                                                 xmlelement(NAME "td", p.adresse),
                                                 xmlelement(NAME "td", p.telefon)) AS text),
                                 '' ORDER BY i.nr) AS xml)))) AS text)
      FROM nax_rapport.objekt_ider(i_objekt_ider) i
      JOIN nax_felles.person p ON p.aktorid = i.id);
END
$$;
