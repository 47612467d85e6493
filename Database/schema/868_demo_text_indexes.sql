-- The context fields of the demo metadata, searched as free text (Contains), and their
-- full-text indexes over the same document expression as nax_compat.contains.
UPDATE nax_metadata.skjema__felt SET er_kontekst_felt = '1'
 WHERE (tabell_id, navn) IN ((1, 'GJENSTANDSBESKRIVELSE'), (5, 'HAS_NOTE'));

CREATE INDEX gjenstand_beskrivelse_text_idx ON nax_etno_gjenstand_o.gjenstand
  USING gin (nax_charutil.text_document(gjenstandsbeskrivelse));
CREATE INDEX hendelser_note_text_idx ON nax_etno_gjenstand_o.hendelser
  USING gin (nax_charutil.text_document(has_note));
