-- Demo collection: event types, roles, classification terms, actors.
CREATE PROCEDURE nax_demo.lag_referanser()
LANGUAGE plpgsql
SET search_path = nax_etno_gjenstand_o, nax_felles, pg_catalog AS $$
BEGIN
  INSERT INTO hendelsestyper (hendelsestypeid, hendelsestype) VALUES
    (1, 'innkomst.mottak'), (2, 'innkomst.deponering'), (3, 'innkomst.laan'), (4, 'innkomst.aksesjon'),
    (5, 'innkomst'), (6, 'mottak'), (7, 'identifyassignment'), (8, 'klassifikasjon'), (9, 'maal'),
    (10, 'gjenstandsbeskrivelse'), (11, 'annen_beskrivelse'), (12, 'konservering'), (13, 'produksjon'),
    (14, 'typisk_bruk'), (15, 'faktisk_bruk'), (16, 'utlaan'), (17, 'utstilling'), (18, 'rapport'),
    (19, 'notat'), (20, 'analyse'), (21, 'flytting'), (22, 'tilbakelevering'), (23, 'revisjon'),
    (24, 'fotografering'), (25, 'totalvurdering'), (26, 'observasjon'), (27, 'magasinrevisjon'),
    (28, 'gjenstandemisk'), (29, 'epokestil'), (30, 'ukjent_tilknytning');
  PERFORM setval('hendelsestype_seq', 100);

  -- The roles that the client names by id keep those ids.
  INSERT INTO rolle (rolleid, rolle) VALUES
    (46, 'deponert gjenstand'), (58, 'del av innkomst'), (92, 'museumsnummer'),
    (110, 'innlevert av'), (111, 'gitt av'), (113, 'tidspunkt'), (120, 'levert av'), (121, 'solgt av'),
    (122, 'testamentert av'), (123, 'samlet inn av'), (127, 'mottaker'), (169, 'målt gjenstand'),
    (170, 'beskrevet gjenstand'), (171, 'behandlet gjenstand'), (173, 'konservator'),
    (177, 'magasinforvalter'), (178, 'tilvekstnummer'), (180, 'skrev tilstand'),
    (181, 'vurdert gjenstand'), (182, 'samlingsansvarlig'), (184, 'deponert fra'),
    (185, 'lånt gjenstand'), (191, 'observert av'), (193, 'observert gjenstand'),
    (1, 'til sted'), (2, 'fra sted'), (3, 'feil sted'), (4, 'strekkode sted'), (5, 'feil folkegruppe'),
    (6, 'strekkode folk'), (7, 'ble klassifisert av'), (8, 'klassifisert gjenstand'),
    (9, 'produksjonssted'), (10, 'brukssted'), (11, 'produsert av'), (12, 'brukt av'),
    (13, 'flyttet gjenstand'), (14, 'utført av'), (15, 'utlånt gjenstand'), (16, 'låntaker'),
    (17, 'kontaktperson'), (18, 'utstilt gjenstand'), (19, 'kurator'), (20, 'utstillingsarkitekt'),
    (21, 'rapportert gjenstand'), (22, 'forfatter'), (23, 'omtalt gjenstand'),
    (24, 'analysert gjenstand'), (25, 'prøve tatt av gjenstand'), (26, 'analysert av'),
    (27, 'returnert gjenstand'), (28, 'returnert av'), (29, 'revidert gjenstand'), (30, 'revisor'),
    (31, 'fotografert gjenstand'), (32, 'fotograf'), (33, 'katalogisert gjenstand'),
    (34, 'katalogisert av'), (35, 'kjønn/alder'), (36, 'oppdragsgiver');
  PERFORM setval('rolle_seq', 200);

  -- Who may take part in an event of a type, and how objects are linked to it.
  INSERT INTO rolle_for_hendelsestype (hendelsestypeid, rolleid)
  SELECT t, r FROM (VALUES
    (16, ARRAY[16, 17, 14, 182]), (17, ARRAY[19, 20, 36]), (18, ARRAY[22, 17]), (19, ARRAY[22]),
    (20, ARRAY[26, 36]), (21, ARRAY[14, 177]), (22, ARRAY[28, 127]), (23, ARRAY[30, 177]),
    (24, ARRAY[32]), (1, ARRAY[110, 111, 120, 121, 122, 123, 127, 184]),
    (2, ARRAY[120, 127, 184]), (3, ARRAY[120, 127, 184])) v (t, roles), unnest(roles) r;
  INSERT INTO gjeldenderoller_gjenstand_hend (hendelsestypeid, rolleid) VALUES
    (16, 15), (17, 18), (18, 21), (19, 23), (20, 24), (20, 25), (21, 13), (22, 27), (23, 29), (24, 31);

  INSERT INTO gjenstandstyper (gjtypeid, gjtype, engelsk_type, skjule)
  SELECT row_number() OVER (), t, e, CASE WHEN t = 'diverse (utgått)' THEN 1 END FROM (VALUES
    ('våpen', 'weapon'), ('redskap', 'tool'), ('smykke', 'jewellery'), ('klesplagg', 'garment'),
    ('musikkinstrument', 'musical instrument'), ('beholder', 'container'),
    ('rituell gjenstand', 'ritual object'), ('leketøy', 'toy'), ('transportmiddel', 'means of transport'),
    ('tekstil', 'textile'), ('husgeråd', 'household utensil'), ('fiskeredskap', 'fishing gear'),
    ('jaktredskap', 'hunting gear'), ('prydgjenstand', 'ornament'), ('modell', 'model'),
    ('diverse (utgått)', 'miscellaneous')) v (t, e);

  -- Object terms with the type that most objects of the term have (kept for the objects).
  CREATE TEMP TABLE demo_term (termid integer, typeid integer) ON COMMIT DROP;
  WITH v (term, eng, typ) AS (VALUES
    ('kniv', 'knife', 2), ('skje', 'spoon', 11), ('skål', 'bowl', 6), ('kurv', 'basket', 6),
    ('krukke', 'jar', 6), ('maske', 'mask', 7), ('tromme', 'drum', 5), ('fløyte', 'flute', 5),
    ('spyd', 'spear', 1), ('pil', 'arrow', 13), ('bue', 'bow', 13), ('skjold', 'shield', 1),
    ('halskjede', 'necklace', 3), ('armring', 'bracelet', 3), ('ørepynt', 'ear ornament', 3),
    ('kam', 'comb', 14), ('hodeplagg', 'headdress', 4), ('kappe', 'cloak', 4), ('belte', 'belt', 4),
    ('sandal', 'sandal', 4), ('matte', 'mat', 10), ('vevd teppe', 'woven blanket', 10),
    ('figur', 'figure', 7), ('amulett', 'amulet', 7), ('pipe', 'pipe', 11), ('kalebass', 'calabash', 6),
    ('åre', 'paddle', 9), ('fiskekrok', 'fish hook', 12), ('garn', 'fishing net', 12),
    ('slede', 'sledge', 9), ('ski', 'ski', 9), ('dukke', 'doll', 8), ('snurrebass', 'spinning top', 8),
    ('sleiv', 'ladle', 11), ('øks', 'axe', 2), ('hakke', 'hoe', 2), ('sverd', 'sword', 1),
    ('kano (modell)', 'canoe (model)', 15), ('hus (modell)', 'house (model)', 15),
    ('stol', 'stool', 11), ('nakkestøtte', 'headrest', 11), ('vifte', 'fan', 14), ('veske', 'bag', 6),
    ('kjortel', 'tunic', 4), ('skinnstøvler', 'skin boots', 4), ('harpe', 'harp', 5),
    ('rangle', 'rattle', 5), ('offerskål', 'offering bowl', 7), ('bønnekrans', 'prayer beads', 7),
    ('kopp (utgått term)', 'cup (obsolete)', 11))
  , ins AS (
    INSERT INTO gjenstandstermer (gjenstandstermid, gjenstandsterm, engelsk_term, skjule)
    SELECT row_number() OVER (), term, eng, CASE WHEN term LIKE '%utgått%' THEN 1 END FROM v
    RETURNING gjenstandstermid, gjenstandsterm)
  INSERT INTO demo_term SELECT ins.gjenstandstermid, v.typ FROM ins JOIN v ON v.term = ins.gjenstandsterm;

  INSERT INTO ocm (ocmid, ocmkode, ocmtekst, skjule)
  SELECT row_number() OVER (), k, t, NULL FROM (VALUES
    ('221', 'jakt og fangst'), ('224', 'fiske'), ('231', 'husdyrhold'), ('241', 'jordbruk'),
    ('252', 'matlaging'), ('264', 'måltid og servering'), ('276', 'rusmidler og tobakk'),
    ('281', 'lærarbeid'), ('282', 'tekstilarbeid'), ('285', 'flettearbeid'), ('286', 'keramikk'),
    ('291', 'klær'), ('292', 'spesielle klesplagg'), ('301', 'smykker og pynt'),
    ('302', 'toalettartikler'), ('323', 'trearbeid'), ('324', 'steinarbeid'), ('325', 'metallarbeid'),
    ('353', 'boliginnredning'), ('411', 'verktøy'), ('412', 'redskaper til alminnelig bruk'),
    ('481', 'transport på land'), ('491', 'transport på vann'), ('524', 'lek og spill'),
    ('533', 'musikk'), ('534', 'musikkinstrumenter'), ('535', 'dans'), ('536', 'drama og maskespill'),
    ('713', 'våpen'), ('776', 'åndevesen'), ('778', 'hellige gjenstander og steder'),
    ('787', 'bønn og offer'), ('791', 'magi'), ('864', 'barneleker')) v (k, t);

  INSERT INTO materialer (matrid, materiale, materialtype, materialelement, skjule,
                          engelsk_materiale, engelsk_materialtype, engelsk_materialelement)
  SELECT row_number() OVER (), m, t, e, CASE WHEN m = 'ukjent' THEN 1 ELSE 0 END, em, et, ee FROM (VALUES
    ('tre', 'løvtre', 'bjørk', 'wood', 'hardwood', 'birch'),
    ('tre', 'bartre', 'furu', 'wood', 'softwood', 'pine'),
    ('tre', 'tropisk tre', 'ibenholt', 'wood', 'tropical wood', 'ebony'),
    ('metall', 'jern', 'smijern', 'metal', 'iron', 'wrought iron'),
    ('metall', 'kobberlegering', 'messing', 'metal', 'copper alloy', 'brass'),
    ('metall', 'edelmetall', 'sølv', 'metal', 'precious metal', 'silver'),
    ('tekstil', 'plantefiber', 'bomull', 'textile', 'plant fibre', 'cotton'),
    ('tekstil', 'animalsk fiber', 'ull', 'textile', 'animal fibre', 'wool'),
    ('tekstil', 'animalsk fiber', 'silke', 'textile', 'animal fibre', 'silk'),
    ('skinn', 'pels', 'rein', 'skin', 'fur', 'reindeer'),
    ('skinn', 'lær', 'okse', 'skin', 'leather', 'cattle'),
    ('ben', 'horn', 'reinhorn', 'bone', 'antler', 'reindeer antler'),
    ('ben', 'tann', 'hvalrosstann', 'bone', 'tooth', 'walrus tusk'),
    ('keramikk', 'leire', 'brent leire', 'ceramics', 'clay', 'fired clay'),
    ('stein', 'bergart', 'kleberstein', 'stone', 'rock', 'soapstone'),
    ('glass', 'perler', 'glassperler', 'glass', 'beads', 'glass beads'),
    ('plantemateriale', 'fiber', 'bast', 'plant material', 'fibre', 'bast'),
    ('plantemateriale', 'gress', 'siv', 'plant material', 'grass', 'rush'),
    ('plantemateriale', 'frukt', 'kalebass', 'plant material', 'fruit', 'gourd'),
    ('skjell', 'sneglehus', 'kauriskjell', 'shell', 'snail shell', 'cowrie'),
    ('fjær', 'fuglefjær', 'strutsefjær', 'feather', 'bird feather', 'ostrich feather'),
    ('bark', 'barkklede', 'morbærbark', 'bark', 'bark cloth', 'mulberry bark'),
    ('plast', 'syntetisk', 'polyetylen', 'plastic', 'synthetic', 'polyethylene'),
    ('ukjent', NULL, NULL, 'unknown', NULL, NULL)) v (m, t, e, em, et, ee);

  INSERT INTO tilstandsbeskrivelser (tilstandsbeskrid, tilstandsbeskrivelse, skjule)
  SELECT row_number() OVER (), t, CASE WHEN t = 'dårlig' THEN 1 END FROM unnest(ARRAY[
    'sprekk', 'brudd', 'manglende del', 'slitasje', 'misfarging', 'insektangrep', 'mugg', 'rust',
    'avskalling', 'fuktskade', 'hull', 'deformert', 'løse deler', 'falmet', 'flekker',
    'tidligere reparasjon', 'støv', 'skjørt materiale', 'dårlig']) t;

  INSERT INTO behandlinger (behandlingid, behandling)
  SELECT row_number() OVER (), b FROM unnest(ARRAY[
    'rengjøring', 'støvsuging', 'frysebehandling mot insekter', 'liming', 'stabilisering',
    'korrosjonsbehandling', 'konsolidering', 'avsalting', 'montering på støtte', 'ompakking',
    'anoksisk behandling', 'retusjering']) b;

  INSERT INTO varianter (variantid, variant, engelsk_variant)
  SELECT row_number() OVER (), v, e FROM (VALUES
    ('miniatyr', 'miniature'), ('modell', 'model'), ('kopi', 'copy'), ('turistvare', 'tourist art'),
    ('ritualvariant', 'ritual variant'), ('barneutgave', 'child''s version'),
    ('halvfabrikat', 'unfinished'), ('fragment', 'fragment')) x (v, e);

  INSERT INTO kommentar_tag (navn, beskrivelse, sorteringsnr) VALUES
    ('feil', 'Feil i registreringen', 1), ('sjekk', 'Må kontrolleres mot katalogen', 2),
    ('foto', 'Bør fotograferes', 3), ('kons', 'Trenger konservering', 4),
    ('mnr', 'Museumsnummeret er usikkert', 5), ('plass', 'Plasseringen må undersøkes', 6);

  INSERT INTO etno_oppsett (navn, verdi) VALUES ('magasinbygning', 'Magasinveien 12');

  -- Actors. 1 to 3 are the demo logins, 4 to 15 the museum's staff.
  INSERT INTO aktor (aktorid, aktortype)
  SELECT a, CASE WHEN a <= 200 THEN 'person' WHEN a <= 240 THEN 'organisasjon'
                 WHEN a <= 280 THEN 'folkegruppe' ELSE 'kjalder' END
    FROM generate_series(1, 292) a;
  PERFORM setval('aktor_seq', 1000);

  INSERT INTO person (aktorid, navn, adresse, telefon, username) VALUES
    (1, 'Eirik Lunde', 'Magasinveien 12, 0450 Oslo', '22 85 10 01', 'NAXADMIN'),
    (2, 'Sigrid Bakken', 'Magasinveien 12, 0450 Oslo', '22 85 10 02', 'KURATOR'),
    (3, 'Gjestebruker', NULL, NULL, 'GJEST');
  INSERT INTO person (aktorid, navn, adresse, telefon)
  SELECT a,
         (ARRAY['Kari', 'Ola', 'Ingrid', 'Lars', 'Anne', 'Per', 'Astrid', 'Nils', 'Marit', 'Knut',
                'Solveig', 'Erik', 'Liv', 'Hans', 'Berit', 'Johan', 'Randi', 'Tor', 'Åse', 'Øystein'])[1 + a % 20]
           || ' ' ||
         (ARRAY['Hansen', 'Johansen', 'Olsen', 'Larsen', 'Andersen', 'Pedersen', 'Nilsen', 'Kristiansen',
                'Berg', 'Haugen', 'Hagen', 'Lie', 'Dahl', 'Moe', 'Strand', 'Eide', 'Solberg', 'Sæther',
                'Østby', 'Aasen', 'Fjeld'])[1 + (a * 7) % 21],
         (ARRAY['Storgata', 'Kirkeveien', 'Skolegata', 'Fjordveien', 'Bakkeveien', 'Strandgata',
                'Elvegata', 'Granveien'])[1 + a % 8] || ' ' || (1 + (a * 13) % 60) || ', '
           || (ARRAY['0150 Oslo', '5003 Bergen', '7010 Trondheim', '9008 Tromsø', '4006 Stavanger',
                     '2317 Hamar'])[1 + a % 6],
         lpad(((a * 7919) % 90000000 + 10000000)::text, 8, '0')
    FROM generate_series(4, 200) a;

  INSERT INTO organisasjoner (aktorid, orgnavn)
  SELECT 200 + row_number() OVER (), o FROM unnest(ARRAY[
    'Vestlandske misjonsforbund', 'Nordisk handelskompani', 'Kunsthandel Lind & Co',
    'Universitetsbiblioteket', 'Regionmuseet i Nordland', 'Kulturhistorisk samling, Trondheim',
    'Afrikaforeningen', 'Polarsamlingen', 'Bistandsprosjektet i Bandiagara', 'Sjømannskirken i Durban',
    'Det norske geografiske selskap', 'Kystmuseet i Sør-Troms', 'Auksjonshuset Bryggen',
    'Stiftelsen Fjernkultur', 'Oslo kommune, kulturetaten', 'Kunstindustrimuseet i Bergen',
    'Misjonsskolen i Stavanger', 'Handelshuset Amundsen', 'Det kongelige utenriksdepartement',
    'Ambassaden i Lima', 'Ekspedisjonen til Sepik 1956', 'Folkehøgskolen på Hedmarken',
    'Samisk kultursenter', 'Universitetets arkeologiske samling', 'Tolldirektoratet',
    'Politiets beslagsavdeling', 'Reiselivslaget i Tromsø', 'Etnografisk forening',
    'Konservatorforbundet', 'Fotoarkivet i Hamar', 'Utstillingsbyrået Form', 'Transportfirmaet Berg',
    'Museumsforbundet', 'Grønlandskompaniet', 'Kirkens nødhjelp, innsamlingen',
    'Nordlandsbanken, kunstsamlingen', 'Studentsamfunnet', 'Slekten Ruud, dødsbo',
    'Handelsstedet Kjerringøy', 'Vitenskapsakademiet']) o;

  INSERT INTO kjalder (aktorid, kjaldertekst)
  SELECT 280 + row_number() OVER (), k FROM unnest(ARRAY[
    'kvinne', 'mann', 'barn', 'jente', 'gutt', 'eldre', 'høvding', 'sjaman', 'prest', 'håndverker',
    'fisker', 'gjeter']) k;

  INSERT INTO felles__person (person_id, navn, adresse, museums_id)
  SELECT aktorid, navn, adresse, CASE WHEN aktorid % 3 = 0 THEN NULL ELSE 1 END
    FROM person WHERE aktorid BETWEEN 4 AND 40;
  PERFORM setval('person_seq', 1000);
END
$$;
