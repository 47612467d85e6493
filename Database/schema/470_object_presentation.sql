-- Object pages that the server composes for the client's HTML view, and the pictures they
-- show. Every schema's presentation package is this one package: the client names it after
-- the table's schema and the translation drops the owner. Both run with the caller's rights,
-- so a page shows only what its reader may read.
--
-- A page carries what users typed (descriptions, names, places), and the client follows the
-- links of a page by running what they name; so every text is HTML-escaped and every value
-- in a link percent-encoded here, and the client checks what a link asks for before it runs
-- anything.
CREATE SCHEMA nax_objectpresentation;
CREATE SCHEMA nax_lobconvert;

-- A text as HTML shows it.
CREATE FUNCTION nax_objectpresentation.html(t text) RETURNS text
LANGUAGE sql IMMUTABLE
SET search_path = pg_catalog, pg_temp AS $$
  SELECT replace(replace(replace(replace(replace(coalesce(t, ''), '&', '&amp;'), '<', '&lt;'), '>', '&gt;'),
                                 '"', '&quot;'), '''', '&#39;')
$$;

-- A value for a URL parameter: every byte outside the unreserved characters as %XX.
CREATE FUNCTION nax_objectpresentation.url(t text) RETURNS text
LANGUAGE sql IMMUTABLE
SET search_path = pg_catalog, pg_temp AS $$
  SELECT coalesce(string_agg(CASE WHEN b < 128 AND chr(b) ~ '[A-Za-z0-9._~-]' THEN chr(b)
                                  ELSE '%' || upper(lpad(to_hex(b), 2, '0')) END, '' ORDER BY i), '')
    FROM (SELECT i, get_byte(convert_to(coalesce(t, ''), 'UTF8'), i) AS b
            FROM generate_series(0, octet_length(convert_to(coalesce(t, ''), 'UTF8')) - 1) i) x
$$;

-- The link to another object's page, as the view follows it: a call of this package with
-- literal arguments.
CREATE FUNCTION nax_objectpresentation.link(schema_name text, tabell text, nokkel text, tekst text) RETURNS text
LANGUAGE sql IMMUTABLE
SET search_path = pg_catalog, pg_temp AS $$
  SELECT '<a href="internal://database/display.cgi?schema='
         || nax_objectpresentation.url(schema_name || '.Nax_ObjectPresentation') || '&amp;exec='
         || nax_objectpresentation.url(format('AsHtml(''%s'', ''%s'', ''QT'')', tabell, replace(nokkel, '''', '''''')))
         || '">' || nax_objectpresentation.html(tekst) || '</a>'
$$;

-- A table of label and value rows; rows without a value are left out.
CREATE FUNCTION nax_objectpresentation.rader(etiketter text[], verdier text[]) RETURNS text
LANGUAGE sql IMMUTABLE
SET search_path = pg_catalog, pg_temp AS $$
  SELECT '<table>' || coalesce(string_agg('<tr><td><b>' || nax_objectpresentation.html(e) || '</b></td><td>'
                                          || nax_objectpresentation.html(v) || '</td></tr>', '' ORDER BY n), '')
         || '</table>'
    FROM unnest(etiketter, verdier) WITH ORDINALITY AS x (e, v, n)
   WHERE coalesce(v, '') <> ''
$$;

-- A museum object: its numbers, terms, materials, place, events (date, kinds, actors: the
-- database's numbers of the events say nothing to a reader) and the scanned catalogue cards
-- of its museum number.
CREATE FUNCTION nax_objectpresentation.gjenstand_html(i_id bigint) RETURNS text
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  g nax_etno_gjenstand_o.gjenstand;
  side text;
BEGIN
  SELECT * INTO g FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = i_id;
  IF NOT FOUND THEN
    RETURN NULL;
  END IF;
  side := '<h1>Museumsnr. ' || nax_objectpresentation.html(g.museumsnr || coalesce('/' || g.unr, '')) || '</h1>'
    || nax_objectpresentation.rader(
         ARRAY['Gjenstands-ID', 'Emisk navn', 'Beskrivelse', 'Antall', 'Tilstand', 'Status', 'Plassering'],
         ARRAY[g.gjenstandid::text, g.emisk, g.gjenstandsbeskrivelse, g.antall::text, g.tilstandskommentar, g.status,
               g.currentplace]);
  side := side || '<h2>Termer</h2><p>' || coalesce((
      SELECT string_agg(DISTINCT nax_objectpresentation.html(t.gjenstandsterm), ', ')
        FROM nax_etno_gjenstand_o.gjenstand_gjterm gt
        JOIN nax_etno_gjenstand_o.gjenstandstermer t ON t.gjenstandstermid = gt.gjenstandstermid
       WHERE gt.gjenstandid = i_id AND gt.hid IS NOT DISTINCT FROM coalesce(g.gjterm_hid, gt.hid)), '') || '</p>'
    || '<h2>Materialer</h2><p>' || coalesce((
      SELECT string_agg(DISTINCT nax_objectpresentation.html(m.materiale), ', ')
        FROM nax_etno_gjenstand_o.gjenstand_materiale gm
        JOIN nax_etno_gjenstand_o.materialer m ON m.matrid = gm.matrid
       WHERE gm.gjenstandid = i_id AND gm.hid IS NOT DISTINCT FROM coalesce(g.materiale_hid, gm.hid)), '') || '</p>';
  side := side || '<h2>Hendelser</h2><table>' || coalesce((
      SELECT string_agg('<tr><td>' || nax_objectpresentation.html(to_char(h.start_dato, 'DD.MM.YYYY')) || '</td><td>'
                        || nax_objectpresentation.html((SELECT string_agg(nax_etno_gjenstand_o.hendelsestype_tekst(
                                                                            ht.hendelsestype), ', '
                                                                          ORDER BY ht.hendelsestypeid)
                                                          FROM nax_etno_gjenstand_o.hendelse_hendelsestyper hh
                                                          JOIN nax_etno_gjenstand_o.hendelsestyper ht
                                                            ON ht.hendelsestypeid = hh.hendelsestypeid
                                                         WHERE hh.hid = h.hid)) || '</td><td>'
                        || coalesce((SELECT string_agg(CASE WHEN p.aktorid IS NOT NULL
                                                            THEN nax_objectpresentation.link('NAX_FELLES', 'PERSON',
                                                                   p.aktorid::text, p.navn)
                                                            ELSE nax_objectpresentation.html(o.orgnavn) END
                                                       || ' (' || nax_objectpresentation.html(r.rolle) || ')', ', ')
                                       FROM nax_etno_gjenstand_o.hendelse_aktor_rolle har
                                       JOIN nax_etno_gjenstand_o.rolle r ON r.rolleid = har.rolleid
                                       LEFT JOIN nax_felles.person p ON p.aktorid = har.aktorid
                                       LEFT JOIN nax_felles.organisasjoner o ON o.aktorid = har.aktorid
                                      WHERE har.hid = h.hid), '')
                        || '</td></tr>', '' ORDER BY h.start_dato, h.hid)
        FROM nax_etno_gjenstand_o.hendelser h
       WHERE h.hid IN (SELECT ghr.hid FROM nax_etno_gjenstand_o.gjenstand_hendelse_rolle ghr
                        WHERE ghr.gjenstandid = i_id AND ghr.skjule IS NULL)), '') || '</table>';
  side := side || coalesce((
      SELECT '<h2>Etnokort</h2>' || string_agg(
               '<p><img src="internal://database/images.cgi?sql='
               || nax_objectpresentation.url('select bilde from nax_felles.felles__media_fil where mediafil_id = '
                                             || f.mediafil_id)
               || '&amp;datatype=ORDIMAGE&amp;mimein=' || nax_objectpresentation.url(f.mediatype)
               || '&amp;mimeout=image%2Fjpeg&amp;w=' || least(coalesce(f.bredde, 480), 480) || '&amp;h=0" alt="'
               || nax_objectpresentation.html(o.tittel) || '"></p>', '' ORDER BY o.media_objekt_id)
        FROM nax_felles.felles__media_objekt o
        JOIN nax_felles.felles__media_fil f ON f.media_objekt_id = o.media_objekt_id
       WHERE o.samlingsid = 'etnokort' AND o.id_i_samling = btrim(g.museumsnr)), '');
  RETURN side;
END
$$;

-- A person with the objects of the events the person took part in.
CREATE FUNCTION nax_objectpresentation.person_html(i_id bigint) RETURNS text
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  p nax_felles.person;
BEGIN
  SELECT * INTO p FROM nax_felles.person WHERE aktorid = i_id;
  IF NOT FOUND THEN
    RETURN NULL;
  END IF;
  RETURN '<h1>' || nax_objectpresentation.html(p.navn) || '</h1>'
    || nax_objectpresentation.rader(ARRAY['Aktør-ID', 'Adresse', 'Telefon'],
                                    ARRAY[p.aktorid::text, p.adresse, p.telefon])
    || '<h2>Gjenstander</h2><p>' || coalesce((
      SELECT string_agg(nax_objectpresentation.link('NAX_ETNO_GJENSTAND_O', 'GJENSTAND', g.gjenstandid::text,
                                                    g.museumsnr || coalesce('/' || g.unr, ''))
                        || ' (' || nax_objectpresentation.html(x.roller) || ')', '<br>'
                        ORDER BY g.museumsnr_tall, g.unr_tall, g.gjenstandid)
        FROM (SELECT ghr.gjenstandid, string_agg(DISTINCT r.rolle, ', ') AS roller
                FROM nax_etno_gjenstand_o.hendelse_aktor_rolle har
                JOIN nax_etno_gjenstand_o.rolle r ON r.rolleid = har.rolleid
                JOIN nax_etno_gjenstand_o.gjenstand_hendelse_rolle ghr ON ghr.hid = har.hid AND ghr.skjule IS NULL
               WHERE har.aktorid = i_id
               GROUP BY ghr.gjenstandid
               ORDER BY ghr.gjenstandid
               LIMIT 500) x
        JOIN nax_etno_gjenstand_o.gjenstand g ON g.gjenstandid = x.gjenstandid), '') || '</p>';
END
$$;

-- Prepares the page of one object for FirstBuffer and NextBuffer and returns its length.
-- The platform word is the client's; this package knows only the Qt client's.
CREATE FUNCTION nax_objectpresentation.ashtml(i_tabell text, i_nokkel text, i_plattform text) RETURNS integer
LANGUAGE plpgsql VOLATILE
SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_tabell text := upper(btrim(coalesce(i_tabell, '')));
  v_side text;
BEGIN
  IF upper(coalesce(i_plattform, '')) <> 'QT' THEN
    PERFORM nax_compat.nax_raise(-20701, format('Ukjent plattform: %s', i_plattform));
  END IF;
  IF v_tabell NOT IN ('GJENSTAND', 'VGJENSTAND_ETNO', 'PERSON') THEN
    PERFORM nax_compat.nax_raise(-20702, format('Kan ikke vise objekter fra tabellen %s', i_tabell));
  END IF;
  IF coalesce(i_nokkel, '') !~ '^\s*[0-9]{1,18}\s*$' THEN
    PERFORM nax_compat.nax_raise(-20703, format('Ugyldig nøkkel for %s: %s', v_tabell, i_nokkel));
  END IF;
  v_side := CASE v_tabell WHEN 'PERSON' THEN nax_objectpresentation.person_html(btrim(i_nokkel)::bigint)
                          ELSE nax_objectpresentation.gjenstand_html(btrim(i_nokkel)::bigint) END;
  IF v_side IS NULL THEN
    PERFORM nax_compat.nax_raise(-20704, format('Fant ikke objektet %s i %s', btrim(i_nokkel), v_tabell));
  END IF;
  v_side := '<html><head><meta charset="utf-8"></head><body>' || v_side || '</body></html>';
  PERFORM set_config('nax.objpres_side', v_side, false);
  PERFORM set_config('nax.objpres_pos', '1', false);
  RETURN length(v_side);
END
$$;

-- The prepared page in pieces of at most 32 512 characters; an empty piece ends it, and
-- the page is let go then.
CREATE PROCEDURE nax_objectpresentation.nextbuffer(OUT o_buffer text)
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_pos integer := coalesce(nullif(current_setting('nax.objpres_pos', true), ''), '1')::integer;
BEGIN
  o_buffer := substr(coalesce(current_setting('nax.objpres_side', true), ''), v_pos, 32512);
  IF o_buffer = '' THEN
    PERFORM set_config('nax.objpres_side', '', false);
  END IF;
  PERFORM set_config('nax.objpres_pos', (v_pos + length(o_buffer))::text, false);
END
$$;

CREATE PROCEDURE nax_objectpresentation.firstbuffer(OUT o_buffer text)
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM set_config('nax.objpres_pos', '1', false);
  CALL nax_objectpresentation.nextbuffer(o_buffer);
END
$$;

-- Picks the picture that a page's images.cgi link names and keeps its bytes for readlob;
-- o_buffersize is their number. The text must be a select of one picture column (bytea,
-- a large object or the image type) of one table or view by a whole-number key, names as
-- the catalogue has them; anything else is refused before it runs. Conversion between
-- formats is left to the view, which reads JPEG, PNG, BMP and TIFF: the bytes pass as
-- stored, and w and h ask for no size here.
CREATE PROCEDURE nax_lobconvert.retrievelob(i_sql text, i_datatype text, i_mimein text, i_mimeout text,
                                            OUT o_buffersize integer, i_w integer, i_h integer)
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  deler text[];
  v_tabell regclass;
  v_kolonnetype text;
  v_nokkeltype text;
  v_verdi text;
  v_bilde bytea;
BEGIN
  deler := regexp_match(coalesce(i_sql, ''),
    '^\s*select\s+([a-z_][a-z0-9_$#]*)\s+from\s+(?:([a-z_][a-z0-9_$#]*)\s*\.\s*)?([a-z_][a-z0-9_$#]*)'
    '\s+where\s+([a-z_][a-z0-9_$#]*)\s*=\s*([0-9]{1,18})\s*$', 'i');
  IF deler IS NULL THEN
    PERFORM nax_compat.nax_raise(-20711, format('Kan ikke hente bilde med spørringen: %s', i_sql));
  END IF;
  v_tabell := CASE WHEN deler[2] IS NULL THEN to_regclass(quote_ident(lower(deler[3])))
                   ELSE to_regclass(quote_ident(lower(deler[2])) || '.' || quote_ident(lower(deler[3]))) END;
  IF v_tabell IS NULL OR NOT EXISTS (SELECT 1 FROM pg_class WHERE oid = v_tabell AND relkind IN ('r', 'v', 'm', 'p')) THEN
    PERFORM nax_compat.nax_raise(-20712, format('Ukjent tabell: %s', concat_ws('.', deler[2], deler[3])));
  END IF;
  SELECT format_type(a.atttypid, NULL) INTO v_kolonnetype FROM pg_attribute a
   WHERE a.attrelid = v_tabell AND a.attname = lower(deler[1]) AND a.attnum > 0 AND NOT a.attisdropped;
  IF v_kolonnetype IS NULL OR v_kolonnetype NOT IN ('bytea', 'oid', 'lo', 'ordsys.ordimage') THEN
    PERFORM nax_compat.nax_raise(-20713, format('%s er ingen bildekolonne i %s', deler[1], v_tabell));
  END IF;
  SELECT format_type(a.atttypid, NULL) INTO v_nokkeltype FROM pg_attribute a
   WHERE a.attrelid = v_tabell AND a.attname = lower(deler[4]) AND a.attnum > 0 AND NOT a.attisdropped;
  IF v_nokkeltype IS NULL OR v_nokkeltype NOT IN ('smallint', 'integer', 'bigint', 'numeric') THEN
    PERFORM nax_compat.nax_raise(-20714, format('%s er ingen tallnøkkel i %s', deler[4], v_tabell));
  END IF;
  PERFORM set_config('nax.lobconvert_data', '', false);
  PERFORM set_config('nax.lobconvert_pos', '0', false);
  v_bilde := NULL;
  IF v_kolonnetype = 'bytea' THEN
    EXECUTE format('SELECT %I FROM %s WHERE %I = $1', lower(deler[1]), v_tabell, lower(deler[4]))
      INTO v_bilde USING deler[5]::numeric;
  ELSIF v_kolonnetype = 'ordsys.ordimage' THEN
    -- Through the image's file accessor: an upload's bytes lie in the media store, not in the image.
    EXECUTE format('SELECT lo_get(ordsys.getbfile(%I)) FROM %s WHERE %I = $1', lower(deler[1]), v_tabell,
                   lower(deler[4]))
      INTO v_bilde USING deler[5]::numeric;
  ELSE
    EXECUTE format('SELECT lo_get(%I::oid) FROM %s WHERE %I = $1', lower(deler[1]), v_tabell, lower(deler[4]))
      INTO v_bilde USING deler[5]::numeric;
  END IF;
  o_buffersize := coalesce(octet_length(v_bilde), 0);
  PERFORM set_config('nax.lobconvert_data', coalesce(encode(v_bilde, 'hex'), ''), false);
END
$$;

-- The kept picture in pieces of at most 10 000 bytes; after the last piece (fewer bytes)
-- the picture is let go.
CREATE PROCEDURE nax_lobconvert.readlob(OUT o_buffer bytea, OUT o_size integer)
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_pos integer := coalesce(nullif(current_setting('nax.lobconvert_pos', true), ''), '0')::integer;
BEGIN
  o_buffer := decode(substr(coalesce(current_setting('nax.lobconvert_data', true), ''), 2 * v_pos + 1, 20000), 'hex');
  o_size := octet_length(o_buffer);
  IF o_size < 10000 THEN
    PERFORM set_config('nax.lobconvert_data', '', false);
    PERFORM set_config('nax.lobconvert_pos', '0', false);
  ELSE
    PERFORM set_config('nax.lobconvert_pos', (v_pos + o_size)::text, false);
  END IF;
END
$$;

REVOKE ALL ON ALL FUNCTIONS IN SCHEMA nax_objectpresentation, nax_lobconvert FROM PUBLIC;
REVOKE ALL ON ALL PROCEDURES IN SCHEMA nax_objectpresentation, nax_lobconvert FROM PUBLIC;
GRANT USAGE ON SCHEMA nax_objectpresentation, nax_lobconvert TO naxr_samling_les, naxr_etnografisk_rediger;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA nax_objectpresentation, nax_lobconvert
  TO naxr_samling_les, naxr_etnografisk_rediger;
GRANT EXECUTE ON ALL PROCEDURES IN SCHEMA nax_objectpresentation, nax_lobconvert
  TO naxr_samling_les, naxr_etnografisk_rediger;
