-- The pictures of the media store: the content of a media file, and the stamp-size
-- picture of a media group, both image objects whose content goes with the row.
ALTER TABLE nax_felles.felles__media_fil ADD COLUMN bilde ordsys.ordimage;
ALTER TABLE nax_felles.felles__mediagruppe_enhet ADD COLUMN frimerkebilde ordsys.ordimage;
CALL ordsys.manage_image_content('nax_felles.felles__media_fil', 'bilde');
CALL ordsys.manage_image_content('nax_felles.felles__mediagruppe_enhet', 'frimerkebilde');

-- The client reads the content through this view as well.
CREATE OR REPLACE VIEW nax_felles.media_fil AS
  SELECT rowid, mediafil_id, media_objekt_id, filnavn, innholdstype, "høyde", bredde, storrelse, filformat, mediatype,
         bilde
    FROM nax_felles.felles__media_fil;
