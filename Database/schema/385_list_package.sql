-- The package that changes saved lists, their directories and shortcuts. The client reads
-- the tables with plain selects and writes only through these routines, which run with the
-- owner's rights and check the caller's themselves; nothing here commits.
--
-- Rights: the owner (usr, the upper-case login) changes the row; modes 1 and 2 let the
-- row's group read, mode 2 also change; mode 3 lets everybody read, mode 4 also change.
-- Only the owner or an administrator (naxr_lokaladm) changes owner, group, mode and
-- directory type; administrators change everything, also the top directory 0 and the
-- standard navigator. A user without the editing role changes nothing. Only administrators
-- make groups and say who is in them. Reading follows the same modes, through
-- row-level security on the three tables. No login writes the list tables directly. The
-- helpers that do not run with the owner's rights can do no more than their caller, so
-- every routine is public.
CREATE SCHEMA lister__pakke;
GRANT USAGE ON SCHEMA lister__pakke TO PUBLIC;

-- The routines run with the owner's rights, so each names its tables by schema and
-- searches the caller's temporary schema last: a login's own temporary table of the same
-- name must not stand in for the real one.

CREATE FUNCTION lister__pakke.er_admin() RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT pg_has_role(session_user, 'naxr_lokaladm', 'MEMBER')
$$;

CREATE FUNCTION lister__pakke.kan_redigere() RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT pg_has_role(session_user, 'naxr_etnografisk_rediger', 'MEMBER') OR lister__pakke.er_admin()
$$;

-- Whether the caller may read, or change, a row with this owner, group and mode.
CREATE FUNCTION lister__pakke.rad_lesbar(i_usr text, i_gruppe bigint, i_modus bigint) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  -- A row without owner or mode (the top) is nobody's own: coalesce keeps a null from
  -- reading as neither yes nor no.
  SELECT coalesce(i_usr = upper(session_user), false)
      OR coalesce(i_modus IN (3, 4), false)
      OR (coalesce(i_modus IN (1, 2), false)
          AND EXISTS (SELECT 1 FROM nax_felles.lister__brukar_gruppe bg
                       WHERE bg.gruppe_id = i_gruppe AND bg.usr = upper(session_user)))
      OR lister__pakke.er_admin()
$$;

CREATE FUNCTION lister__pakke.rad_skrivbar(i_usr text, i_gruppe bigint, i_modus bigint) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT lister__pakke.kan_redigere()
     AND (lister__pakke.er_admin()
          OR coalesce(i_usr = upper(session_user), false)
          OR coalesce(i_modus = 4, false)
          OR (coalesce(i_modus = 2, false)
              AND EXISTS (SELECT 1 FROM nax_felles.lister__brukar_gruppe bg
                           WHERE bg.gruppe_id = i_gruppe AND bg.usr = upper(session_user))))
$$;

-- Reading: cheap enough for lists of tens of thousands of members, since a member row is
-- checked against the set of readable lists, found once per statement.
ALTER TABLE nax_felles.lister__katalog ENABLE ROW LEVEL SECURITY;
ALTER TABLE nax_felles.lister__liste ENABLE ROW LEVEL SECURITY;
ALTER TABLE nax_felles.lister__listedata ENABLE ROW LEVEL SECURITY;
CREATE POLICY lesbar ON nax_felles.lister__katalog FOR SELECT USING (lister__pakke.rad_lesbar(usr, gruppe_id, modus));
CREATE POLICY lesbar ON nax_felles.lister__liste FOR SELECT USING (lister__pakke.rad_lesbar(usr, gruppe_id, modus));
CREATE POLICY lesbar ON nax_felles.lister__listedata FOR SELECT USING (liste_id IN (SELECT l.liste_id FROM nax_felles.lister__liste l));

CREATE FUNCTION lister__pakke.feil(i_melding text) RETURNS void
LANGUAGE sql SET search_path = pg_catalog, pg_temp AS $$
  SELECT nax_compat.nax_raise(-20100, i_melding)
$$;

-- The directory row, locked, or an error when it does not exist.
CREATE FUNCTION lister__pakke.katalog_rad(i_id bigint) RETURNS nax_felles.lister__katalog
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  k nax_felles.lister__katalog;
BEGIN
  SELECT * INTO k FROM nax_felles.lister__katalog WHERE katalog_id = i_id FOR UPDATE;
  -- A row the caller may not read is as good as missing.
  IF NOT FOUND OR NOT lister__pakke.rad_lesbar(k.usr, k.gruppe_id, k.modus) THEN
    PERFORM lister__pakke.feil(format('Katalogen %s finnes ikke', i_id));
  END IF;
  RETURN k;
END
$$;

CREATE FUNCTION lister__pakke.liste_rad(i_id bigint) RETURNS nax_felles.lister__liste
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  l nax_felles.lister__liste;
BEGIN
  SELECT * INTO l FROM nax_felles.lister__liste WHERE liste_id = i_id FOR UPDATE;
  IF NOT FOUND OR NOT lister__pakke.rad_lesbar(l.usr, l.gruppe_id, l.modus) THEN
    PERFORM lister__pakke.feil(format('Lista %s finnes ikke', i_id));
  END IF;
  RETURN l;
END
$$;

-- The directory row the caller may change (contents included), or an error.
CREATE FUNCTION lister__pakke.skrivbar_katalog(i_id bigint) RETURNS nax_felles.lister__katalog
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  k nax_felles.lister__katalog := lister__pakke.katalog_rad(i_id);
BEGIN
  IF NOT lister__pakke.rad_skrivbar(k.usr, k.gruppe_id, k.modus) THEN
    PERFORM lister__pakke.feil(format('Du har ikke rett til å endre katalogen «%s»', k.namn));
  END IF;
  RETURN k;
END
$$;

CREATE FUNCTION lister__pakke.skrivbar_liste(i_id bigint) RETURNS nax_felles.lister__liste
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  l nax_felles.lister__liste := lister__pakke.liste_rad(i_id);
BEGIN
  IF NOT lister__pakke.rad_skrivbar(l.usr, l.gruppe_id, l.modus) THEN
    PERFORM lister__pakke.feil(format('Du har ikke rett til å endre lista «%s»', l.namn));
  END IF;
  RETURN l;
END
$$;

-- Owner, group, mode and type are the owner's or an administrator's.
CREATE FUNCTION lister__pakke.krev_eigar(i_usr text, i_namn text) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NOT lister__pakke.kan_redigere() OR NOT (i_usr = upper(session_user) OR lister__pakke.er_admin()) THEN
    PERFORM lister__pakke.feil(format('Bare eieren kan endre eier, gruppe, modus eller type for «%s»', i_namn));
  END IF;
END
$$;

-- The directory and its ancestors up to the top, each once: a cycle ends the walk.
CREATE FUNCTION lister__pakke.forfedre(i_id bigint) RETURNS TABLE (katalog_id bigint, niva integer)
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  WITH RECURSIVE opp (katalog_id, forelder_id, niva, sett) AS (
    SELECT k.katalog_id::bigint, k.forelder_id::bigint, 0, ARRAY[k.katalog_id::bigint]
      FROM nax_felles.lister__katalog k WHERE k.katalog_id = i_id
    UNION ALL
    SELECT k.katalog_id, k.forelder_id, o.niva + 1, o.sett || k.katalog_id::bigint
      FROM opp o JOIN nax_felles.lister__katalog k ON k.katalog_id = o.forelder_id
     WHERE o.katalog_id <> 0 AND NOT k.katalog_id = ANY (o.sett))
  SELECT katalog_id, niva FROM opp
$$;

-- The directory and everything below it.
CREATE FUNCTION lister__pakke.undertre(i_id bigint) RETURNS SETOF bigint
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  WITH RECURSIVE ned (katalog_id) AS (
    SELECT i_id
    UNION
    SELECT k.katalog_id FROM ned n JOIN nax_felles.lister__katalog k ON k.forelder_id = n.katalog_id AND k.katalog_id <> 0)
  SELECT katalog_id FROM ned
$$;

-- Directories

CREATE PROCEDURE lister__pakke.katalog_ny(OUT o_id bigint, i_namn text, i_forelder bigint)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  forelder nax_felles.lister__katalog := lister__pakke.skrivbar_katalog(i_forelder);
BEGIN
  -- A directory made in a shared one is shared the same way.
  INSERT INTO nax_felles.lister__katalog (forelder_id, namn, usr, gruppe_id, modus, ekspandert)
  VALUES (i_forelder, coalesce(nullif(i_namn, ''), 'Ny katalog'), upper(session_user), forelder.gruppe_id,
          CASE WHEN i_forelder = 0 THEN 0 ELSE coalesce(forelder.modus, 0) END, 'N')
  RETURNING katalog_id INTO o_id;
END
$$;

CREATE PROCEDURE lister__pakke.katalog_slett(i_id bigint)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  k nax_felles.lister__katalog := lister__pakke.skrivbar_katalog(i_id);
BEGIN
  IF i_id = 0 THEN
    PERFORM lister__pakke.feil('Toppkatalogen kan ikke slettes');
  END IF;
  IF EXISTS (SELECT 1 FROM nax_felles.lister__katalog u WHERE u.katalog_id IN (SELECT lister__pakke.undertre(i_id))
                AND NOT lister__pakke.rad_skrivbar(u.usr, u.gruppe_id, u.modus))
     OR EXISTS (SELECT 1 FROM nax_felles.lister__liste l WHERE l.katalog_id IN (SELECT lister__pakke.undertre(i_id))
                   AND NOT lister__pakke.rad_skrivbar(l.usr, l.gruppe_id, l.modus)) THEN
    PERFORM lister__pakke.feil(format('Katalogen «%s» inneholder noe du ikke har rett til å slette', k.namn));
  END IF;
  DELETE FROM nax_felles.lister__katalog WHERE katalog_id IN (SELECT lister__pakke.undertre(i_id));
END
$$;

CREATE FUNCTION lister__pakke.katalog_skrivbar(i_id bigint) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT coalesce((SELECT lister__pakke.rad_skrivbar(usr, gruppe_id, modus) FROM nax_felles.lister__katalog
                    WHERE katalog_id = i_id), false)
$$;

-- "id#parent#…#0" from the directory up to the top; empty for a directory the caller may
-- not read. A path caught in a cycle does not end in 0.
CREATE FUNCTION lister__pakke.katalog_sti(i_id bigint) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM nax_felles.lister__katalog k
                            WHERE k.katalog_id = i_id AND lister__pakke.rad_lesbar(k.usr, k.gruppe_id, k.modus))
              THEN (SELECT string_agg(katalog_id::text, '#' ORDER BY niva) FROM lister__pakke.forfedre(i_id))
              ELSE '' END
$$;

CREATE PROCEDURE lister__pakke.katalog_namn(i_id bigint, i_namn text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM lister__pakke.skrivbar_katalog(i_id);
  IF coalesce(btrim(i_namn), '') = '' THEN
    PERFORM lister__pakke.feil('Katalogen må ha et navn');
  END IF;
  UPDATE nax_felles.lister__katalog SET namn = i_namn, endra = localtimestamp(0) WHERE katalog_id = i_id;
END
$$;

CREATE PROCEDURE lister__pakke.katalog_eigar(i_id bigint, i_usr text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  k nax_felles.lister__katalog := lister__pakke.katalog_rad(i_id);
BEGIN
  PERFORM lister__pakke.krev_eigar(k.usr, k.namn);
  UPDATE nax_felles.lister__katalog SET usr = upper(i_usr), endra = localtimestamp(0) WHERE katalog_id = i_id;
END
$$;

CREATE PROCEDURE lister__pakke.katalog_gruppe(i_id bigint, i_gruppe bigint)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  k nax_felles.lister__katalog := lister__pakke.katalog_rad(i_id);
BEGIN
  PERFORM lister__pakke.krev_eigar(k.usr, k.namn);
  UPDATE nax_felles.lister__katalog SET gruppe_id = i_gruppe, endra = localtimestamp(0) WHERE katalog_id = i_id;
END
$$;

CREATE PROCEDURE lister__pakke.katalog_modus(i_id bigint, i_modus bigint)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  k nax_felles.lister__katalog := lister__pakke.katalog_rad(i_id);
BEGIN
  PERFORM lister__pakke.krev_eigar(k.usr, k.namn);
  UPDATE nax_felles.lister__katalog SET modus = i_modus, endra = localtimestamp(0) WHERE katalog_id = i_id;
END
$$;

CREATE PROCEDURE lister__pakke.katalog_type(i_id bigint, i_type text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  k nax_felles.lister__katalog := lister__pakke.katalog_rad(i_id);
BEGIN
  PERFORM lister__pakke.krev_eigar(k.usr, k.namn);
  UPDATE nax_felles.lister__katalog SET katalogtype = nullif(i_type, ''), endra = localtimestamp(0) WHERE katalog_id = i_id;
END
$$;

CREATE PROCEDURE lister__pakke.katalog_forelder(i_id bigint, i_forelder bigint)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  k nax_felles.lister__katalog := lister__pakke.skrivbar_katalog(i_id);
BEGIN
  PERFORM lister__pakke.skrivbar_katalog(i_forelder);
  IF i_id = 0 OR i_forelder IN (SELECT lister__pakke.undertre(i_id)) THEN
    PERFORM lister__pakke.feil(format('Katalogen «%s» kan ikke flyttes inn i seg selv', k.namn));
  END IF;
  UPDATE nax_felles.lister__katalog SET forelder_id = i_forelder, endra = localtimestamp(0) WHERE katalog_id = i_id;
END
$$;

-- Lists and shortcuts

CREATE PROCEDURE lister__pakke.liste_ny(OUT o_id bigint, i_katalog bigint, i_tabell bigint, i_namn text,
                                        i_usr text, i_gruppe bigint, i_modus bigint, i_sporring text,
                                        i_kommentar text, i_snarvegtype text, i_til_liste bigint,
                                        i_til_katalog bigint)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  k nax_felles.lister__katalog := lister__pakke.skrivbar_katalog(i_katalog);
  v_namn text := nullif(i_namn, '');
BEGIN
  IF i_usr IS NOT NULL AND upper(i_usr) <> upper(session_user) THEN
    PERFORM lister__pakke.feil('En ny liste eller snarvei eies av den som lager den');
  END IF;
  -- A shortcut to what the caller may not read would tell its name, and that it exists.
  IF i_snarvegtype = 'LISTE' THEN
    SELECT coalesce(v_namn, l.namn) INTO v_namn FROM nax_felles.lister__liste l
     WHERE l.liste_id = i_til_liste AND lister__pakke.rad_lesbar(l.usr, l.gruppe_id, l.modus);
    IF NOT FOUND THEN
      PERFORM lister__pakke.feil(format('Lista %s finnes ikke', i_til_liste));
    END IF;
  ELSIF i_snarvegtype = 'KATALOG' THEN
    SELECT coalesce(v_namn, t.namn) INTO v_namn FROM nax_felles.lister__katalog t
     WHERE t.katalog_id = i_til_katalog AND lister__pakke.rad_lesbar(t.usr, t.gruppe_id, t.modus);
    IF NOT FOUND THEN
      PERFORM lister__pakke.feil(format('Katalogen %s finnes ikke', i_til_katalog));
    END IF;
  ELSIF i_snarvegtype = 'SOKJESKJEMA' THEN
    SELECT coalesce(v_namn, t.display_navn) INTO v_namn FROM nax_metadata.skjema__tabell t WHERE t.tabell_id = i_tabell;
  END IF;
  INSERT INTO nax_felles.lister__liste (katalog_id, namn, usr, gruppe_id, modus, tabell_id, sporring, kommentar,
                                        snarvegtype, snarveg_til_liste_id, snarveg_til_katalog_id)
  VALUES (i_katalog, coalesce(v_namn, CASE WHEN i_snarvegtype IS NULL THEN 'Ny liste' ELSE 'Ny snarvei' END),
          upper(session_user), coalesce(i_gruppe, k.gruppe_id),
          coalesce(i_modus, CASE WHEN k.katalog_id = 0 THEN 0 ELSE k.modus END, 0),
          nullif(i_tabell, 0), nullif(i_sporring, ''), i_kommentar, i_snarvegtype, i_til_liste, i_til_katalog)
  RETURNING liste_id INTO o_id;
END
$$;

CREATE PROCEDURE lister__pakke.liste_ny(OUT o_id bigint, i_katalog bigint, i_tabell bigint, i_namn text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  CALL lister__pakke.liste_ny(o_id, i_katalog, i_tabell, i_namn, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
END
$$;

CREATE PROCEDURE lister__pakke.liste_ny(OUT o_id bigint, i_katalog bigint, i_tabell bigint)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  CALL lister__pakke.liste_ny(o_id, i_katalog, i_tabell, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
END
$$;

CREATE PROCEDURE lister__pakke.liste_ny(OUT o_id bigint, i_katalog bigint)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  CALL lister__pakke.liste_ny(o_id, i_katalog, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
END
$$;

CREATE PROCEDURE lister__pakke.liste_slett(i_id bigint)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM lister__pakke.skrivbar_liste(i_id);
  DELETE FROM nax_felles.lister__liste WHERE liste_id = i_id;
END
$$;

CREATE FUNCTION lister__pakke.liste_skrivbar(i_id bigint) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT coalesce((SELECT lister__pakke.rad_skrivbar(usr, gruppe_id, modus) FROM nax_felles.lister__liste
                    WHERE liste_id = i_id), false)
$$;

-- The list's directory id as text; empty for a list the caller may not read.
CREATE FUNCTION lister__pakke.liste_katalog(i_id bigint) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT katalog_id::text FROM nax_felles.lister__liste
   WHERE liste_id = i_id AND lister__pakke.rad_lesbar(usr, gruppe_id, modus)
$$;

CREATE PROCEDURE lister__pakke.liste_katalog(i_id bigint, i_katalog bigint)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM lister__pakke.skrivbar_liste(i_id);
  PERFORM lister__pakke.skrivbar_katalog(i_katalog);
  UPDATE nax_felles.lister__liste SET katalog_id = i_katalog, endra = localtimestamp(0) WHERE liste_id = i_id;
END
$$;

-- One column of a list the caller may change.
CREATE FUNCTION lister__pakke.sett_listefelt(i_id bigint, i_kolonne text, i_verdi text) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM lister__pakke.skrivbar_liste(i_id);
  EXECUTE format('UPDATE nax_felles.lister__liste SET %I = $1, endra = localtimestamp(0) WHERE liste_id = $2', i_kolonne)
    USING i_verdi, i_id;
END
$$;

CREATE PROCEDURE lister__pakke.liste_namn(i_id bigint, i_namn text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF coalesce(btrim(i_namn), '') = '' THEN
    PERFORM lister__pakke.feil('Lista må ha et navn');
  END IF;
  PERFORM lister__pakke.sett_listefelt(i_id, 'namn', i_namn);
END
$$;

CREATE PROCEDURE lister__pakke.liste_kommentar(i_id bigint, i_kommentar text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM lister__pakke.sett_listefelt(i_id, 'kommentar', i_kommentar);
END
$$;

CREATE PROCEDURE lister__pakke.liste_sporring(i_id bigint, i_sporring text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM lister__pakke.sett_listefelt(i_id, 'sporring', i_sporring);
END
$$;

CREATE PROCEDURE lister__pakke.liste_brukardata(i_id bigint, i_brukardata text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM lister__pakke.sett_listefelt(i_id, 'brukardata', i_brukardata);
END
$$;

CREATE PROCEDURE lister__pakke.liste_tabell(i_id bigint, i_tabell bigint)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM lister__pakke.skrivbar_liste(i_id);
  UPDATE nax_felles.lister__liste SET tabell_id = nullif(i_tabell, 0), endra = localtimestamp(0) WHERE liste_id = i_id;
END
$$;

CREATE PROCEDURE lister__pakke.liste_eigar(i_id bigint, i_usr text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  l nax_felles.lister__liste := lister__pakke.liste_rad(i_id);
BEGIN
  PERFORM lister__pakke.krev_eigar(l.usr, l.namn);
  UPDATE nax_felles.lister__liste SET usr = upper(i_usr), endra = localtimestamp(0) WHERE liste_id = i_id;
END
$$;

CREATE PROCEDURE lister__pakke.liste_gruppe(i_id bigint, i_gruppe bigint)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  l nax_felles.lister__liste := lister__pakke.liste_rad(i_id);
BEGIN
  PERFORM lister__pakke.krev_eigar(l.usr, l.namn);
  UPDATE nax_felles.lister__liste SET gruppe_id = i_gruppe, endra = localtimestamp(0) WHERE liste_id = i_id;
END
$$;

CREATE PROCEDURE lister__pakke.liste_modus(i_id bigint, i_modus bigint)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  l nax_felles.lister__liste := lister__pakke.liste_rad(i_id);
BEGIN
  PERFORM lister__pakke.krev_eigar(l.usr, l.namn);
  UPDATE nax_felles.lister__liste SET modus = i_modus, endra = localtimestamp(0) WHERE liste_id = i_id;
END
$$;

CREATE PROCEDURE lister__pakke.liste_modifisert(i_id bigint)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM lister__pakke.skrivbar_liste(i_id);
  -- Two touches within a second still tell which came last.
  UPDATE nax_felles.lister__liste SET endra = greatest(localtimestamp(0), endra + interval '1 second') WHERE liste_id = i_id;
END
$$;

-- Members

-- The list the caller may change, for members of this table: not table 0, and the list's
-- own table unless it holds several.
CREATE FUNCTION lister__pakke.liste_for_medlemmer(i_id bigint, i_tabell bigint) RETURNS nax_felles.lister__liste
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  l nax_felles.lister__liste := lister__pakke.skrivbar_liste(i_id);
BEGIN
  IF coalesce(i_tabell, 0) < 1 THEN
    PERFORM lister__pakke.feil('Objekter uten tabell kan ikke legges i en liste');
  END IF;
  IF coalesce(l.tabell_id, 0) <> 0 AND l.tabell_id <> i_tabell THEN
    PERFORM lister__pakke.feil(format('Lista «%s» kan bare ha objekter av tabell %s', l.namn, l.tabell_id));
  END IF;
  RETURN l;
END
$$;

-- Adds the objects not in the list yet; gives back exactly those.
CREATE PROCEDURE lister__pakke.liste_sett_inn(i_id bigint, i_tabell bigint, i_objekter bigint[], OUT o_lagt_til bigint[])
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  l nax_felles.lister__liste := lister__pakke.liste_for_medlemmer(i_id, i_tabell);
  forrige integer;
BEGIN
  SELECT coalesce(max(sortering), 0) INTO forrige FROM nax_felles.lister__listedata WHERE liste_id = i_id;
  WITH nye AS (
    INSERT INTO nax_felles.lister__listedata (liste_id, tabell_id, objekt_id, usr, gruppe_id, modus, sortering)
    SELECT i_id, i_tabell, o.id, l.usr, l.gruppe_id, l.modus, forrige + o.nr
      FROM (SELECT DISTINCT ON (id) id, nr FROM unnest(i_objekter) WITH ORDINALITY u (id, nr)
             WHERE id IS NOT NULL ORDER BY id, nr) o
    ON CONFLICT DO NOTHING
    RETURNING objekt_id, sortering)
  SELECT coalesce(array_agg(objekt_id ORDER BY sortering), '{}') INTO o_lagt_til FROM nye;
  IF cardinality(o_lagt_til) > 0 THEN
    UPDATE nax_felles.lister__liste SET endra = localtimestamp(0) WHERE liste_id = i_id;
  END IF;
END
$$;

CREATE PROCEDURE lister__pakke.liste_ta_ut(i_id bigint, i_tabell bigint, i_objekter bigint[])
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM lister__pakke.liste_for_medlemmer(i_id, i_tabell);
  DELETE FROM nax_felles.lister__listedata WHERE liste_id = i_id AND tabell_id = i_tabell AND objekt_id = ANY (i_objekter);
  UPDATE nax_felles.lister__liste SET endra = localtimestamp(0) WHERE liste_id = i_id;
END
$$;

CREATE PROCEDURE lister__pakke.liste_ta_ut(i_id bigint, i_tabell bigint, i_objekt bigint)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  CALL lister__pakke.liste_ta_ut(i_id, i_tabell, ARRAY[i_objekt]);
END
$$;

-- Object ids travel as text; a number in a text is taken as Oracle would take it.
CREATE PROCEDURE lister__pakke.liste_ta_ut(i_id bigint, i_tabell bigint, i_objekt text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF i_objekt !~ '^\s*[-+]?[0-9]{1,18}\s*$' THEN
    PERFORM lister__pakke.feil(format('Objekt-ID-en «%s» er ikke et tall', i_objekt));
  END IF;
  CALL lister__pakke.liste_ta_ut(i_id, i_tabell, ARRAY[btrim(i_objekt)::bigint]);
END
$$;

CREATE PROCEDURE lister__pakke.objekt_ordning(i_id bigint, i_tabell bigint, i_objekt bigint, i_x bigint, i_y bigint,
                                              i_sortering bigint)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM lister__pakke.skrivbar_liste(i_id);
  UPDATE nax_felles.lister__listedata SET xpos = i_x, ypos = i_y, sortering = i_sortering
   WHERE liste_id = i_id AND tabell_id = i_tabell AND objekt_id = i_objekt;
END
$$;


-- Groups and the users offered as owners and members

CREATE FUNCTION lister__pakke.krev_admin() RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NOT lister__pakke.er_admin() THEN
    PERFORM lister__pakke.feil('Bare administratorer kan endre grupper og brukere');
  END IF;
END
$$;

-- A user by login, with the name the dialogs show; an existing one gets the new name.
CREATE PROCEDURE lister__pakke.brukar_sett(i_usr text, i_namn text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM lister__pakke.krev_admin();
  IF coalesce(btrim(i_usr), '') = '' OR coalesce(btrim(i_namn), '') = '' THEN
    PERFORM lister__pakke.feil('Brukeren må ha brukernavn og navn');
  END IF;
  INSERT INTO nax_felles.lister__brukarar (usr, namn) VALUES (upper(btrim(i_usr)), i_namn)
  ON CONFLICT (usr) DO UPDATE SET namn = excluded.namn;
END
$$;

CREATE PROCEDURE lister__pakke.gruppe_ny(OUT o_id bigint, i_namn text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM lister__pakke.krev_admin();
  IF coalesce(btrim(i_namn), '') = '' THEN
    PERFORM lister__pakke.feil('Gruppa må ha et navn');
  END IF;
  -- The ids are few and chosen by hand in older data: the next after the highest.
  LOCK TABLE nax_felles.lister__grupper IN SHARE ROW EXCLUSIVE MODE;
  INSERT INTO nax_felles.lister__grupper (gruppe_id, gruppe)
  SELECT coalesce(max(gruppe_id), 0) + 1, i_namn FROM nax_felles.lister__grupper
  RETURNING gruppe_id INTO o_id;
END
$$;

-- A group that lists or directories are shared with stays.
CREATE PROCEDURE lister__pakke.gruppe_slett(i_id bigint)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM lister__pakke.krev_admin();
  IF EXISTS (SELECT 1 FROM nax_felles.lister__katalog WHERE gruppe_id = i_id)
     OR EXISTS (SELECT 1 FROM nax_felles.lister__liste WHERE gruppe_id = i_id) THEN
    PERFORM lister__pakke.feil(format('Gruppa %s er i bruk og kan ikke slettes', i_id));
  END IF;
  DELETE FROM nax_felles.lister__grupper WHERE gruppe_id = i_id;
END
$$;

CREATE PROCEDURE lister__pakke.gruppe_medlem_inn(i_gruppe bigint, i_usr text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM lister__pakke.krev_admin();
  IF NOT EXISTS (SELECT 1 FROM nax_felles.lister__grupper WHERE gruppe_id = i_gruppe) THEN
    PERFORM lister__pakke.feil(format('Gruppa %s finnes ikke', i_gruppe));
  END IF;
  IF NOT EXISTS (SELECT 1 FROM nax_felles.lister__brukarar WHERE usr = upper(i_usr)) THEN
    PERFORM lister__pakke.feil(format('Brukeren %s finnes ikke', upper(i_usr)));
  END IF;
  INSERT INTO nax_felles.lister__brukar_gruppe (gruppe_id, usr) VALUES (i_gruppe, upper(i_usr)) ON CONFLICT DO NOTHING;
END
$$;

CREATE PROCEDURE lister__pakke.gruppe_medlem_ut(i_gruppe bigint, i_usr text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM lister__pakke.krev_admin();
  DELETE FROM nax_felles.lister__brukar_gruppe WHERE gruppe_id = i_gruppe AND usr = upper(i_usr);
END
$$;
