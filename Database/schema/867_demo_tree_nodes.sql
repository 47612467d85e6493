-- The object trees of the demo collection: the storage building down to rooms, shelves
-- and boxes with the objects in them; the places where objects were made (country, county,
-- municipality, place); the classification terms; and an event with its objects.
-- Child queries are in the client's dialect. "[%ParentID%]" is the id of the node whose
-- children are wanted, "[%ID%]" (only inside a [%%...%%] section, which only the refresh
-- query keeps) the id of the node itself; the client binds them, or, inside a quoted text,
-- writes them with their quotes doubled.
SET search_path = nax_metadata;

INSERT INTO tre__nodetype (nodetype_id, navn, tabell_id, display_navn, bilde_navn) VALUES
  (1, 'nax_etno_gjenstand#Rotnode#Magasin', NULL, 'Magasinet', 'Tre#Magasin'),
  (2, 'nax_etno_gjenstand#Sted', 4, 'Sted', 'Tre#Magasin'),
  (3, 'nax_etno_gjenstand#Gjenstand', 1, 'Gjenstand', 'Tre#Gjenstand'),
  (4, 'nax_etno_gjenstand#AlleGjenstander', NULL, 'Alle gjenstander', 'Tre#Gjenstander'),
  (5, 'nax_etno_gjenstand#AlleBokser', NULL, 'Alle bokser', 'Tre#Mappe'),
  (10, 'nax_etno_gjenstand#Rotnode#Steder', NULL, 'Steder', 'Tre#Mappe'),
  (11, 'nax_etno_gjenstand#Land', NULL, 'Land', 'Tre#Mappe'),
  (12, 'nax_etno_gjenstand#Fylke', NULL, 'Fylke', 'Tre#Mappe'),
  (13, 'nax_etno_gjenstand#Kommune', NULL, 'Kommune', 'Tre#Mappe'),
  (14, 'nax_etno_gjenstand#Opphavssted', 4, 'Sted', 'Tre#Sted'),
  (20, 'nax_etno_gjenstand#Rotnode#Klassifikasjon', NULL, 'Klassifikasjon', 'Tre#Mappe'),
  (21, 'nax_etno_gjenstand#Gjenstandsterm', 11, 'Gjenstandsterm', 'Tre#Mappe'),
  (30, 'nax_etno_gjenstand#Rotnode#Hendelse', 5, 'Hendelse', 'Tre#Hendelse'),
  (31, 'nax_etno_gjenstand#GjenstanderIHendelse', NULL, 'Gjenstander', 'Tre#Gjenstander');

INSERT INTO tre__barn_for_nodetype (forelder_nodetype_id, barn_nodetype_id, sorteringsnr, barn_query, har_barn_query) VALUES
  -- The storage building, and every place by the place it is part of.
  (1, 2, 10,
   $q$SELECT STEDID NODE_ID, STEDTEKST NODE_CAPTION, STEDSTYPE FROM NAX_ETNO_GJENSTAND_O.STED
       WHERE STEDSTYPE = 'BYGNING' [%% AND STEDID = [%ID%] %%] ORDER BY STEDTEKST$q$, NULL),
  (2, 2, 10,
   $q$SELECT STEDID NODE_ID, STEDTEKST NODE_CAPTION, STEDSTYPE, STREKKODEID FROM NAX_ETNO_GJENSTAND_O.STED
       WHERE DEL_AV = [%ParentID%] [%% AND STEDID = [%ID%] %%] ORDER BY STEDID$q$,
   $q$SELECT 1 FROM DUAL WHERE EXISTS (SELECT 1 FROM NAX_ETNO_GJENSTAND_O.STED WHERE DEL_AV = [%ParentID%])$q$),
  -- The objects whose current place it is.
  (2, 3, 20,
   $q$SELECT G.GJENSTANDID NODE_ID, G.MUSEUMSNR || NVL2(G.UNR, '/' || G.UNR, '') NODE_CAPTION, G.STATUS,
             G.GJENSTANDSBESKRIVELSE
        FROM NAX_ETNO_GJENSTAND_O.GJENSTAND G, NAX_ETNO_GJENSTAND_O.HENDELSE_STED_ROLLE HS
       WHERE HS.HID = G.CURRENTPLACE_HID AND HS.ROLLEID = 1 AND HS.STEDID = [%ParentID%]
             [%% AND G.GJENSTANDID = [%ID%] %%]
       ORDER BY G.MUSEUMSNR_TALL, G.UNR_TALL$q$,
   -- Asked of every new place node: it goes from the place through indexes only.
   $q$SELECT 1 FROM DUAL WHERE EXISTS (SELECT 1 FROM NAX_ETNO_GJENSTAND_O.HENDELSE_STED_ROLLE HS,
       NAX_ETNO_GJENSTAND_O.GJENSTAND_HENDELSE_ROLLE GR, NAX_ETNO_GJENSTAND_O.GJENSTAND G
       WHERE HS.STEDID = [%ParentID%] AND HS.ROLLEID = 1 AND GR.HID = HS.HID AND G.GJENSTANDID = GR.GJENSTANDID
       AND G.CURRENTPLACE_HID = HS.HID)$q$),
  -- A room or section lists every object anywhere in it, as the revision goes through it.
  (2, 4, 30,
   $q$SELECT STEDID NODE_ID, 'Alle gjenstander' NODE_CAPTION FROM NAX_ETNO_GJENSTAND_O.STED
       WHERE STEDID = [%ParentID%] AND STEDSTYPE IN ('MAGASIN', 'SEKSJON')$q$,
   $q$SELECT 1 FROM NAX_ETNO_GJENSTAND_O.STED WHERE STEDID = [%ParentID%] AND STEDSTYPE IN ('MAGASIN', 'SEKSJON')$q$),
  (4, 3, 10,
   $q$SELECT D.OBJECTID NODE_ID, D.MUSEUMSNR || NVL2(D.UNR, '/' || D.UNR, '') NODE_CAPTION, D.GJENSTANDSTERM,
             D.MAG_PLASSERING
        FROM NAX_ETNO_GJENSTAND_O.DWH_KLASSIFIKASJON_ETNO D, NAX_ETNO_GJENSTAND_O.STED S
       WHERE S.STEDID = [%ParentID%] AND D.MAG_PLASSERING LIKE '%/' || S.STEDTEKST || ',' || S.STEDSTYPE || '/%'
       ORDER BY D.MUSEUMSNR, D.UNR$q$, NULL),
  -- The building, an area and a room list all their boxes, for labelling and revision.
  (2, 5, 40,
   $q$SELECT STEDID NODE_ID, 'Alle bokser' NODE_CAPTION FROM NAX_ETNO_GJENSTAND_O.STED
       WHERE STEDID = [%ParentID%] AND STEDSTYPE IN ('BYGNING', 'OMRAADE', 'MAGASIN')$q$,
   $q$SELECT 1 FROM NAX_ETNO_GJENSTAND_O.STED WHERE STEDID = [%ParentID%]
       AND STEDSTYPE IN ('BYGNING', 'OMRAADE', 'MAGASIN')$q$),
  (5, 2, 10,
   $q$SELECT B.STEDID NODE_ID, B.STEDTEKST NODE_CAPTION, B.STEDSTYPE, B.STREKKODEID, M.STEDTEKST MAGASIN
        FROM NAX_ETNO_GJENSTAND_O.STED B, NAX_ETNO_GJENSTAND_O.STED H, NAX_ETNO_GJENSTAND_O.STED R,
             NAX_ETNO_GJENSTAND_O.STED K, NAX_ETNO_GJENSTAND_O.STED M, NAX_ETNO_GJENSTAND_O.STED O
       WHERE B.STEDSTYPE = 'BOKS' AND H.STEDID = B.DEL_AV AND R.STEDID = H.DEL_AV AND K.STEDID = R.DEL_AV
             AND M.STEDID = K.DEL_AV AND O.STEDID = M.DEL_AV AND [%ParentID%] IN (M.STEDID, O.STEDID, O.DEL_AV)
             [%% AND B.STEDID = [%ID%] %%]
       ORDER BY B.STEDTEKST$q$, NULL),

  -- Where objects were made: country, county, municipality and place. The first three
  -- have their names as ids, which the queries compare as quoted texts.
  (10, 11, 10,
   $q$SELECT DISTINCT NASJON NODE_ID, NASJON NODE_CAPTION FROM NAX_ETNO_GJENSTAND_O.STED
       WHERE STEDSTYPE = 'lokalitet' [%% AND NASJON = '[%ID%]' %%] ORDER BY 1$q$, NULL),
  (11, 12, 10,
   $q$SELECT DISTINCT REGION1 NODE_ID, REGION1 NODE_CAPTION FROM NAX_ETNO_GJENSTAND_O.STED
       WHERE STEDSTYPE = 'lokalitet' AND NASJON = '[%ParentID%]' [%% AND REGION1 = '[%ID%]' %%] ORDER BY 1$q$, NULL),
  (12, 13, 10,
   $q$SELECT DISTINCT BY_BYGD NODE_ID, BY_BYGD NODE_CAPTION FROM NAX_ETNO_GJENSTAND_O.STED
       WHERE STEDSTYPE = 'lokalitet' AND REGION1 = '[%ParentID%]' [%% AND BY_BYGD = '[%ID%]' %%] ORDER BY 1$q$, NULL),
  (13, 14, 10,
   $q$SELECT STEDID NODE_ID, STEDTEKST NODE_CAPTION, OWC_KODE, SPRAAK_ETN FROM NAX_ETNO_GJENSTAND_O.STED
       WHERE STEDSTYPE = 'lokalitet' AND BY_BYGD = '[%ParentID%]' [%% AND STEDID = [%ID%] %%]
       ORDER BY STEDTEKST$q$, NULL),
  (14, 3, 10,
   $q$SELECT G.GJENSTANDID NODE_ID, G.MUSEUMSNR || NVL2(G.UNR, '/' || G.UNR, '') NODE_CAPTION, G.STATUS,
             G.CURRENTPLACE
        FROM NAX_ETNO_GJENSTAND_O.GJENSTAND G, NAX_ETNO_GJENSTAND_O.HENDELSE_STED_ROLLE HS
       WHERE HS.HID = G.PRODUKSJON_HID AND HS.ROLLEID = 9 AND HS.STEDID = [%ParentID%]
             [%% AND G.GJENSTANDID = [%ID%] %%]
       ORDER BY G.MUSEUMSNR_TALL, G.UNR_TALL$q$,
   $q$SELECT 1 FROM DUAL WHERE EXISTS (SELECT 1 FROM NAX_ETNO_GJENSTAND_O.GJENSTAND G,
       NAX_ETNO_GJENSTAND_O.HENDELSE_STED_ROLLE HS WHERE HS.HID = G.PRODUKSJON_HID AND HS.ROLLEID = 9
       AND HS.STEDID = [%ParentID%])$q$),

  -- The classification terms, with the objects classified by each.
  (20, 21, 10,
   $q$SELECT GJENSTANDSTERMID NODE_ID, GJENSTANDSTERM NODE_CAPTION, ENGELSK_TERM
        FROM NAX_ETNO_GJENSTAND_O.GJENSTANDSTERMER WHERE NVL(SKJULE, 0) = 0 [%% AND GJENSTANDSTERMID = [%ID%] %%]
       ORDER BY GJENSTANDSTERM$q$, NULL),
  (21, 3, 10,
   $q$SELECT G.GJENSTANDID NODE_ID, G.MUSEUMSNR || NVL2(G.UNR, '/' || G.UNR, '') NODE_CAPTION, G.STATUS,
             G.CURRENTPLACE
        FROM NAX_ETNO_GJENSTAND_O.GJENSTAND G, NAX_ETNO_GJENSTAND_O.GJENSTAND_GJTERM T
       WHERE T.HID = G.KLASSIFIKASJON_HID AND T.GJENSTANDSTERMID = [%ParentID%] [%% AND G.GJENSTANDID = [%ID%] %%]
       ORDER BY G.MUSEUMSNR_TALL, G.UNR_TALL$q$,
   $q$SELECT 1 FROM DUAL WHERE EXISTS (SELECT 1 FROM NAX_ETNO_GJENSTAND_O.GJENSTAND G,
       NAX_ETNO_GJENSTAND_O.GJENSTAND_GJTERM T WHERE T.HID = G.KLASSIFIKASJON_HID
       AND T.GJENSTANDSTERMID = [%ParentID%])$q$),

  -- An event: the root (its id is the HID) shows the event by its kind's caption, which
  -- groups its objects under one node. The event node below the root is of the root's type, so it carries the HID
  -- negated: expanded, it lists its objects' node and not itself once more.
  (30, 30, 10,
   $q$SELECT -H.HID NODE_ID, NAX_ETNO_GJENSTAND_O.HENDELSESTYPE_TEKST(T.HENDELSESTYPE) || ' ' || H.HID NODE_CAPTION
        FROM NAX_ETNO_GJENSTAND_O.HENDELSER H, NAX_ETNO_GJENSTAND_O.HENDELSE_HENDELSESTYPER HT,
             NAX_ETNO_GJENSTAND_O.HENDELSESTYPER T
       WHERE H.HID = [%ParentID%] AND HT.HID = H.HID AND T.HENDELSESTYPEID = HT.HENDELSESTYPEID
             [%% AND -H.HID = [%ID%] %%]$q$,
   NULL),
  (30, 31, 20,
   $q$SELECT HID NODE_ID, 'Gjenstander' NODE_CAPTION FROM NAX_ETNO_GJENSTAND_O.HENDELSER
       WHERE HID = 0 - [%ParentID%]$q$,
   NULL),
  -- An object linked in several roles (a deposited object is part of the accession and
  -- deposited) is listed once, with its first role; a new object without a museum number
  -- yet under its id.
  (31, 3, 10,
   $q$SELECT G.GJENSTANDID NODE_ID, COALESCE(G.MUSEUMSNR || NVL2(G.UNR, '/' || G.UNR, ''), CAST(G.GJENSTANDID AS VARCHAR)) NODE_CAPTION,
             MIN(R.ROLLEID) ROLLEID
        FROM NAX_ETNO_GJENSTAND_O.GJENSTAND G, NAX_ETNO_GJENSTAND_O.GJENSTAND_HENDELSE_ROLLE R
       WHERE R.GJENSTANDID = G.GJENSTANDID AND R.HID = [%ParentID%] [%% AND G.GJENSTANDID = [%ID%] %%]
       GROUP BY G.GJENSTANDID, G.MUSEUMSNR, G.UNR, G.MUSEUMSNR_TALL, G.UNR_TALL
       ORDER BY G.MUSEUMSNR_TALL, G.UNR_TALL, G.GJENSTANDID$q$,
   $q$SELECT 1 FROM DUAL WHERE EXISTS (SELECT 1 FROM NAX_ETNO_GJENSTAND_O.GJENSTAND_HENDELSE_ROLLE
       WHERE HID = [%ParentID%])$q$);
