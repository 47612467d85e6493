-- The demo's reports: an object list (landscape) and a catalogue card (portrait) for
-- Gjenstand, and an address list for Person, which its procedure writes as XHTML itself.
SET search_path = nax_metadata;

INSERT INTO rapport__format (formatnavn, sorteringsnr) VALUES ('XHTML', 10);

INSERT INTO rapport__rapport (rapportnavn, tittel, implementasjon) VALUES
  ('GJENSTANDSLISTE', 'Gjenstandsliste',
   E'begin\n  nax_rapport.gjenstandsliste([%ObjektIDListe%], [%Resultatobjekt%]);\nend;'),
  ('GJENSTANDSKORT', 'Katalogkort',
   E'begin\n  nax_rapport.gjenstandskort([%ObjektIDListe%], [%Resultatobjekt%]);\nend;'),
  ('ADRESSELISTE', 'Adresseliste',
   E'begin\n  nax_rapport.adresseliste([%ObjektIDListe%], [%Resultatobjekt%]);\nend;');

INSERT INTO rapport__rapport_objekttype (rapportnavn, tabell_id) VALUES
  ('GJENSTANDSLISTE', 1), ('GJENSTANDSKORT', 1), ('ADRESSELISTE', 30);

INSERT INTO rapport__stylesheet (navn, display_navn, url, landskap) VALUES
  ('GJENSTANDSLISTE', 'Liste, liggende', 'rapport/gjenstandsliste.xsl', '1'),
  ('GJENSTANDSKORT', 'Kort, stående', 'rapport/gjenstandskort.xsl', '0');

INSERT INTO rapport__rapport_med_format (rapportnavn, formatnavn, stylesheetnavn) VALUES
  ('GJENSTANDSLISTE', 'XHTML', 'GJENSTANDSLISTE'),
  ('GJENSTANDSKORT', 'XHTML', 'GJENSTANDSKORT'),
  ('ADRESSELISTE', 'XHTML', 'Identitet');

INSERT INTO rapport__stylesheet_dokument (url, tekst) VALUES
  ('rapport/gjenstandsliste.xsl', $xsl$<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8"/>
  <xsl:template match="/gjenstander">
    <html>
      <head><title>Gjenstandsliste</title></head>
      <body style="font-family: Arial; font-size: 10pt">
        <h2>Gjenstandsliste</h2>
        <p>Antall gjenstander: <xsl:value-of select="count(gjenstand)"/></p>
        <table border="1" cellspacing="0" cellpadding="3" width="100%">
          <tr><th>Museumsnr.</th><th>Navn</th><th>Beskrivelse</th><th>Sted</th><th>Status</th></tr>
          <xsl:for-each select="gjenstand">
            <tr>
              <td><xsl:value-of select="museumsnr"/></td>
              <td><xsl:value-of select="navn"/></td>
              <td><xsl:value-of select="beskrivelse"/></td>
              <td><xsl:value-of select="sted"/></td>
              <td><xsl:value-of select="status"/></td>
            </tr>
          </xsl:for-each>
        </table>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
$xsl$),
  ('rapport/gjenstandskort.xsl', $xsl$<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8"/>
  <xsl:template match="/kort">
    <html>
      <head><title>Katalogkort</title></head>
      <body style="font-family: Arial; font-size: 11pt">
        <xsl:for-each select="gjenstand">
          <h2>Katalogkort <xsl:value-of select="museumsnr"/></h2>
          <table border="1" cellspacing="0" cellpadding="4" width="100%">
            <tr><th align="left" width="30%">Museumsnr.</th><td><xsl:value-of select="museumsnr"/></td></tr>
            <tr><th align="left">Navn</th><td><xsl:value-of select="navn"/></td></tr>
            <tr><th align="left">Beskrivelse</th><td><xsl:value-of select="beskrivelse"/></td></tr>
            <tr><th align="left">Antall</th><td><xsl:value-of select="antall"/></td></tr>
            <tr><th align="left">Tilstand</th><td><xsl:value-of select="tilstand"/></td></tr>
            <tr><th align="left">Sted</th><td><xsl:value-of select="sted"/></td></tr>
            <tr><th align="left">Status</th><td><xsl:value-of select="status"/></td></tr>
          </table>
          <hr/>
        </xsl:for-each>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
$xsl$);
