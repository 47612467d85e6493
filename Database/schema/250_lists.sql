-- Saved object lists, their directories and shortcuts, and the reports filed among them.
-- Owners (usr) are upper-case database user names, as Oracle reports them; any user may
-- own lists, lister__brukarar only names the users offered as new owners.
SET search_path = nax_felles;

CREATE TABLE lister__brukarar (
  usr varchar(30) PRIMARY KEY CHECK (usr = upper(usr)),
  namn varchar(200) NOT NULL
);

CREATE TABLE lister__grupper (
  gruppe_id integer PRIMARY KEY,
  gruppe varchar(100) NOT NULL
);

CREATE TABLE lister__brukar_gruppe (
  gruppe_id integer REFERENCES lister__grupper ON DELETE CASCADE,
  usr varchar(30) REFERENCES lister__brukarar ON DELETE CASCADE,
  PRIMARY KEY (gruppe_id, usr)
);

-- Protection modes: who besides the owner may read or change.
CREATE TABLE lister__modus (
  modus_id integer PRIMARY KEY,
  modus varchar(100) NOT NULL
);

CREATE TABLE lister__katalogtyper (
  katalogtype varchar(30) PRIMARY KEY
);

CREATE SEQUENCE lister__katalog_seq;
CREATE SEQUENCE lister__liste_seq;

-- Directory 0 is the invisible top: its own parent, the parent of every root directory.
CREATE TABLE lister__katalog (
  katalog_id integer PRIMARY KEY DEFAULT nextval('lister__katalog_seq'),
  forelder_id integer NOT NULL REFERENCES lister__katalog,
  namn varchar(200) NOT NULL,
  usr varchar(30),
  gruppe_id integer REFERENCES lister__grupper,
  modus integer REFERENCES lister__modus,
  ekspandert varchar(1) CHECK (ekspandert IN ('Y', 'N')),
  katalogtype varchar(30) REFERENCES lister__katalogtyper,
  oppretta timestamp(0) NOT NULL DEFAULT localtimestamp(0),
  endra timestamp(0) NOT NULL DEFAULT localtimestamp(0)
);
CREATE INDEX lister__katalog_forelder_idx ON lister__katalog (forelder_id);

-- A list or a shortcut (snarvegtype 'LISTE', 'KATALOG' or 'SOKJESKJEMA'). sporring is
-- empty for a pick list, an SQL text or a saved query otherwise.
CREATE TABLE lister__liste (
  liste_id integer PRIMARY KEY DEFAULT nextval('lister__liste_seq'),
  katalog_id integer NOT NULL REFERENCES lister__katalog ON DELETE CASCADE,
  namn varchar(200) NOT NULL,
  usr varchar(30),
  gruppe_id integer REFERENCES lister__grupper,
  modus integer REFERENCES lister__modus,
  tabell_id integer,
  sporring text,
  kommentar varchar(4000),
  snarvegtype varchar(20) CHECK (snarvegtype IN ('LISTE', 'KATALOG', 'SOKJESKJEMA')),
  snarveg_til_liste_id integer REFERENCES lister__liste ON DELETE CASCADE,
  snarveg_til_katalog_id integer REFERENCES lister__katalog ON DELETE CASCADE,
  oppretta timestamp(0) NOT NULL DEFAULT localtimestamp(0),
  endra timestamp(0) NOT NULL DEFAULT localtimestamp(0),
  brukardata text
);
CREATE INDEX lister__liste_katalog_idx ON lister__liste (katalog_id);

CREATE TABLE lister__listedata (
  liste_id integer REFERENCES lister__liste ON DELETE CASCADE,
  tabell_id integer,
  objekt_id bigint,
  usr varchar(30),
  gruppe_id integer,
  modus integer,
  sortering integer,
  xpos integer,
  ypos integer,
  PRIMARY KEY (liste_id, tabell_id, objekt_id)
);

CREATE SEQUENCE rapporter__rapport_seq;

CREATE TABLE rapporter__rapport (
  item_id integer PRIMARY KEY DEFAULT nextval('rapporter__rapport_seq'),
  folder_id integer NOT NULL REFERENCES lister__katalog ON DELETE CASCADE,
  item_name varchar(200) NOT NULL,
  skjema_navn varchar(30),
  tabell_navn varchar(30),
  usr varchar(30),
  modus integer,
  gruppe_id integer
);

RESET search_path;
