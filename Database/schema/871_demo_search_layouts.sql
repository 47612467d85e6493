-- One search layout per main demo table, set as the table's default: the object with its
-- identification, classification and acquisition, the person and the place. The texts
-- are in the stored format (CR LF line ends, three blanks per level, nodes numbered in the
-- order the layout first uses them); field ids are generated, so the texts name fields as
-- "table:NAME" and the ids are put in below.
SET search_path = nax_metadata;

INSERT INTO skjema__soeke_oppsett (navn, beskrivelse, type_id, soeke_oppsett_innhold) VALUES
  ('Gjenstand', 'Identifikasjon, klassifikasjon og innkomst', 1, replace(
'<SearchTreeLayout><DataModel>
      <Node ID="1" TableID="1">
         <Node ID="2" TableID="10">
         </Node>
         <Node ID="4" TableID="5">
            <Node ID="3" TableID="6">
            </Node>
         </Node>
      </Node>
   </DataModel>
   <CustomSearchLayout>
      <Group>
         <Group Title="Identifikasjon">
            <Field ID="1:MUSEUMSNR" NodeID="1"/>
            <Field ID="1:UNR" NodeID="1"/>
            <Field ID="1:GJENSTANDSBESKRIVELSE" NodeID="1"/>
            <Field ID="1:EMISK" NodeID="1"/>
            <Field ID="1:STREKKODEID" NodeID="1"/>
         </Group>
         <Group Title="Klassifikasjon">
            <Field ID="10:HAS_NOTE" NodeID="2" Title="Klassifikasjonsmerknad"/>
            <Field ID="1:TILSTANDSKODE" NodeID="1"/>
         </Group>
         <Group Title="Innkomst">
            <Field ID="6:INNKOMSTTYPER" NodeID="3" Title="Innkomsttype"/>
            <Field ID="6:SAKSNR" NodeID="3" Title="Innkomstens saksnr."/>
            <Field ID="6:PROVENIENCE" NodeID="3" Title="Proveniens"/>
         </Group>
      </Group>
   </CustomSearchLayout>
</SearchTreeLayout>', E'\n', E'\r\n')),
  ('Person', 'Navn og kontakt', 30, replace(
'<SearchTreeLayout><DataModel>
      <Node ID="1" TableID="30">
      </Node>
   </DataModel>
   <CustomSearchLayout>
      <Group>
         <Field ID="30:NAVN" NodeID="1"/>
         <Field ID="30:USERNAME" NodeID="1"/>
         <Group Title="Kontakt">
            <Field ID="30:ADRESSE" NodeID="1"/>
            <Field ID="30:TELEFON" NodeID="1"/>
         </Group>
      </Group>
   </CustomSearchLayout>
</SearchTreeLayout>', E'\n', E'\r\n')),
  ('Sted', 'Stedet og stedet det ligger i', 4, replace(
'<SearchTreeLayout><DataModel>
      <Node ID="1" TableID="4">
         <Node ID="2" TableID="4">
         </Node>
      </Node>
   </DataModel>
   <CustomSearchLayout>
      <Group>
         <Field ID="4:STEDTEKST" NodeID="1"/>
         <Field ID="4:STEDSTYPE" NodeID="1"/>
         <Group Title="Del av">
            <Field ID="4:STEDTEKST" NodeID="2" Title="Overordnet sted"/>
         </Group>
      </Group>
   </CustomSearchLayout>
</SearchTreeLayout>', E'\n', E'\r\n'));

DO $$
DECLARE
  f record;
BEGIN
  FOR f IN SELECT felt_id, tabell_id, navn FROM skjema__felt WHERE tabell_id IN (1, 4, 6, 10, 30) LOOP
    UPDATE skjema__soeke_oppsett
       SET soeke_oppsett_innhold = replace(soeke_oppsett_innhold,
                                           format('ID="%s:%s"', f.tabell_id, f.navn), format('ID="%s"', f.felt_id))
     WHERE type_id IN (1, 4, 30);
  END LOOP;
  IF EXISTS (SELECT FROM skjema__soeke_oppsett WHERE soeke_oppsett_innhold ~ 'ID="[0-9]+:') THEN
    RAISE EXCEPTION 'search layouts name fields that the tables do not have';
  END IF;
END
$$;

UPDATE skjema__tabell t SET default_soeke_oppsett_id = s.soeke_oppsett_id
  FROM skjema__soeke_oppsett s
 WHERE s.type_id = t.tabell_id AND t.tabell_id IN (1, 4, 30);

RESET search_path;
