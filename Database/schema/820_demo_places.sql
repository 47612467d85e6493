-- Demo collection: the storage building as a place tree, the reception desk, and the
-- places and people groups where objects were made and used.
--
-- Place ids: 1-40 origins, 100 the building, 101 the reception desk, 102-111 moving
-- containers, 150-199 borrowers' places, 200+ areas, 300+ store rooms, 1000+ sections,
-- 2000+ shelving units, 10000+ shelves, 20000+ boxes.
CREATE PROCEDURE nax_demo.lag_steder(omraader integer, magasiner integer, seksjoner integer,
                                     reoler integer, hyller integer)
LANGUAGE plpgsql
SET search_path = nax_etno_gjenstand_o, nax_felles, pg_catalog AS $$
DECLARE
  n_mag integer := omraader * magasiner;
  n_seks integer := n_mag * seksjoner;
  n_reol integer := n_seks * reoler;
  n_hylle integer := n_reol * hyller;
BEGIN
  -- Origins: a place and the people group that lives there, in pairs.
  CREATE TEMP TABLE demo_opphav (k integer, folkegruppe text, owc text, nasjon text, region1 text,
                                 lokalitet text, spraak text) ON COMMIT DROP;
  INSERT INTO demo_opphav
  SELECT row_number() OVER (), * FROM (VALUES
    ('samer', 'EP04', 'Norge', 'Finnmark', 'Kautokeino', 'nordsamisk'),
    ('inuitter', 'ND08', 'Grønland', 'Vest-Grønland', 'Ilulissat', 'grønlandsk'),
    ('maasai', 'FL12', 'Kenya', 'Rift Valley', 'Narok', 'maa'),
    ('yoruba', 'FF62', 'Nigeria', 'Oyo', 'Ibadan', 'yoruba'),
    ('ashanti', 'FE12', 'Ghana', 'Ashanti', 'Kumasi', 'twi'),
    ('zulu', 'FX20', 'Sør-Afrika', 'KwaZulu-Natal', 'Eshowe', 'zulu'),
    ('san', 'FX10', 'Botswana', 'Ghanzi', 'D''Kar', 'naro'),
    ('tuareg', 'MS25', 'Niger', 'Agadez', 'Agadez', 'tamasjek'),
    ('berbere', 'MW11', 'Marokko', 'Souss-Massa', 'Tiznit', 'tasjelhit'),
    ('quechua', 'SE13', 'Peru', 'Cusco', 'Pisac', 'quechua'),
    ('aymara', 'SF05', 'Bolivia', 'La Paz', 'Copacabana', 'aymara'),
    ('maya', 'NW08', 'Guatemala', 'Quiché', 'Chichicastenango', 'k''iche'''),
    ('hopi', 'NT09', 'USA', 'Arizona', 'Second Mesa', 'hopi'),
    ('lakota', 'NQ17', 'USA', 'South Dakota', 'Pine Ridge', 'lakota'),
    ('cree', 'NG04', 'Canada', 'Québec', 'Chisasibi', 'cree'),
    ('ainu', 'AB06', 'Japan', 'Hokkaido', 'Nibutani', 'ainu'),
    ('maori', 'OZ04', 'New Zealand', 'Northland', 'Kaikohe', 'maori'),
    ('yolngu', 'OI08', 'Australia', 'Northern Territory', 'Yirrkala', 'yolngu matha'),
    ('asmat', 'OJ07', 'Indonesia', 'Papua', 'Agats', 'asmat'),
    ('dayak', 'OC06', 'Indonesia', 'Kalimantan', 'Putussibau', 'iban'),
    ('toraja', 'OG11', 'Indonesia', 'Sulawesi', 'Rantepao', 'toraja-sa''dan'),
    ('batak', 'OD09', 'Indonesia', 'Sumatra', 'Samosir', 'toba-batak'),
    ('tibetanere', 'AJ04', 'Kina', 'Tibet', 'Lhasa', 'tibetansk'),
    ('mongoler', 'AH06', 'Mongolia', 'Khövsgöl', 'Mörön', 'mongolsk'),
    ('nenetser', 'RU31', 'Russland', 'Jamal', 'Salekhard', 'nenetsisk'),
    ('tsjuktsjer', 'RY02', 'Russland', 'Tsjukotka', 'Anadyr', 'tsjuktsjisk'),
    ('angami naga', 'AR07', 'India', 'Nagaland', 'Kohima', 'angami'),
    ('karen', 'AP07', 'Myanmar', 'Kayin', 'Hpa-an', 'karen'),
    ('hmong', 'AM08', 'Laos', 'Luang Prabang', 'Luang Prabang', 'hmong'),
    ('tamiler', 'AX04', 'Sri Lanka', 'Nordprovinsen', 'Jaffna', 'tamil'),
    ('kurdere', 'MA11', 'Iran', 'Kurdistan', 'Sanandaj', 'kurdisk'),
    ('pashtunere', 'AU04', 'Afghanistan', 'Kandahar', 'Kandahar', 'pashto'),
    ('dogon', 'FA16', 'Mali', 'Mopti', 'Bandiagara', 'dogon'),
    ('kuba', 'FO17', 'Kongo', 'Kasai', 'Mweka', 'bushong'),
    ('mahafaly', 'FY08', 'Madagaskar', 'Atsimo-Andrefana', 'Ampanihy', 'gassisk'),
    ('mursi', 'MP20', 'Etiopia', 'Sør-Omo', 'Jinka', 'mursi'),
    ('iatmul', 'OJ23', 'Papua Ny-Guinea', 'East Sepik', 'Ambunti', 'iatmul'),
    ('tzotzil', 'NV09', 'Mexico', 'Chiapas', 'San Cristóbal', 'tzotzil'),
    ('tukano', 'SQ19', 'Brasil', 'Amazonas', 'São Gabriel', 'tukano'),
    ('tonganere', 'OU09', 'Tonga', 'Tongatapu', 'Nuku''alofa', 'tongansk')) v;

  INSERT INTO sted (stedid, stedtekst, stedstype, er_toppnode, lokalitet, by_bygd, landsdel, nasjon,
                    region1, region2, spraak_etn, owc_spraak_etn, owc_kode, omraade, originaltsted,
                    engelsk_stedtekst)
  SELECT k, lokalitet, 'lokalitet', '0', lokalitet, lokalitet, region1, nasjon, region1, lokalitet,
         spraak, owc, owc, region1, lokalitet || ' (' || nasjon || ')', lokalitet
    FROM demo_opphav;

  INSERT INTO folkegrupper (aktorid, folkegruppe, normert_term, gml_term, kaste_ugr, owc, kladd, original_term)
  SELECT 240 + k, folkegruppe, folkegruppe,
         CASE WHEN k % 5 = 0 THEN folkegruppe || ' (eldre skrivemåte)' END,
         CASE WHEN k % 7 = 0 THEN 'undergruppe ' || lokalitet END, owc, NULL, folkegruppe
    FROM demo_opphav;

  -- The storage building and its tree. The building's text is the address that new boxes
  -- are looked up by.
  INSERT INTO sted (stedid, stedtekst, del_av, stedstype, er_toppnode) VALUES
    (100, (SELECT verdi FROM etno_oppsett WHERE navn = 'magasinbygning'), NULL, 'BYGNING', '1'),
    (101, 'mottaksdesken', 100, 'MOTTAK', '0');
  INSERT INTO sted (stedid, stedtekst, del_av, stedstype, er_toppnode, strekkodeid)
  SELECT 101 + c, 'Flyttekontainer ' || c, 101, 'FLYTTEKONTAINER', '0', 200000 + 101 + c
    FROM generate_series(1, 10) c;
  INSERT INTO sted (stedid, stedtekst, del_av, stedstype, er_toppnode)
  SELECT 200 + o, 'Område ' || chr(64 + o), 100, 'OMRAADE', '0' FROM generate_series(1, omraader) o;
  INSERT INTO sted (stedid, stedtekst, del_av, stedstype, er_toppnode)
  SELECT 300 + m, 'Magasin ' || m, 200 + (m - 1) / magasiner + 1, 'MAGASIN', '0'
    FROM generate_series(1, n_mag) m;
  INSERT INTO sted (stedid, stedtekst, del_av, stedstype, er_toppnode)
  SELECT 1000 + s, 'Seksjon ' || chr(64 + (s - 1) % seksjoner + 1), 300 + (s - 1) / seksjoner + 1, 'SEKSJON', '0'
    FROM generate_series(1, n_seks) s;
  INSERT INTO sted (stedid, stedtekst, del_av, stedstype, er_toppnode)
  SELECT 2000 + r, 'Reol ' || (r - 1) % reoler + 1, 1000 + (r - 1) / reoler + 1, 'REOL', '0'
    FROM generate_series(1, n_reol) r;
  INSERT INTO sted (stedid, stedtekst, del_av, stedstype, er_toppnode)
  SELECT 10000 + h, 'Hylle ' || (h - 1) % hyller + 1, 2000 + (h - 1) / hyller + 1, 'HYLLE', '0'
    FROM generate_series(1, n_hylle) h;
  -- Every other shelf holds a box.
  INSERT INTO sted (stedid, stedtekst, del_av, stedstype, er_toppnode, strekkodeid)
  SELECT 20000 + h, 'Boks ' || lpad(h::text, 4, '0'), 10000 + h, 'BOKS', '0', 200000 + 20000 + h
    FROM generate_series(1, n_hylle, 2) h;

  -- Each shelf and box with its path as the warehouse keeps it and as the object's current
  -- place reads.
  CREATE TEMP TABLE demo_plass (stedid bigint PRIMARY KEY, hylle integer, boks boolean,
                                mag_plassering text, plasstekst text) ON COMMIT DROP;
  INSERT INTO demo_plass
  WITH RECURSIVE sti (stedid, mag_plassering, plasstekst) AS (
    SELECT stedid, stedtekst || ',' || stedstype, NULL::text FROM sted WHERE stedid = 100
    UNION ALL
    SELECT s.stedid, sti.mag_plassering || '/' || s.stedtekst || ',' || s.stedstype,
           coalesce(sti.plasstekst || ', ', '') || s.stedtekst
      FROM sti JOIN sted s ON s.del_av = sti.stedid
     WHERE s.stedstype IN ('OMRAADE', 'MAGASIN', 'SEKSJON', 'REOL', 'HYLLE', 'BOKS'))
  SELECT stedid, (stedid % 10000)::integer, stedid >= 20000, mag_plassering, plasstekst
    FROM sti WHERE stedid >= 10000;
END
$$;
