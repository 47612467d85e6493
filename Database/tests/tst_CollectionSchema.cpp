/*
 * Checks the collection database against a live PostgreSQL test database through libpq, logged in
 * as superuser, administrator, curator or guest. The first tests cover the relation and column
 * names the client's SQL uses, row ids, each login's rights, the demo data and the client's own
 * statements. Most of the rest check that the stored event overview, read through
 * v_hendelse_oversikt, reads the same as kOverviewMade rebuilds it from the base rows, after
 * single writes and under interleaved transactions. Two Sessions interleave through send, busy,
 * WaitUntil and waited. The file ends with the note of a row's last writer and the demo
 * generator's reproducibility.
 */
#include "NaxTestDatabase.h"
#include "NaxTestWait.h"

#include <QMap>
#include <algorithm>
#include <QRegularExpression>
#include <libpq-fe.h>
#include <functional>
#include <memory>

using namespace NaxTest;

namespace {

using Row = QMap<QString, QString>;

// A libpq session that reads whole results by column name. Failures are reported as the
// SQLSTATE, so that a test can expect a refusal.
class Session {
public:
    // The conninfo comes from the ConnectionParameters the fixture provides. When the connection
    // is not OK the constructor throws with libpq's message; m_connection is already built by
    // then, so the unique_ptr still calls PQfinish on the failed connection.
    explicit Session(const ConnectionParameters& parameters)
        : m_connection(PQconnectdb(parameters.conninfo().constData()), &PQfinish)
    {
        if (PQstatus(m_connection.get()) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(m_connection.get()));
    }

    // sqlState is the five-character SQLSTATE of a failed statement, such as 42501 for a refused
    // privilege; message is libpq's full text of the error.
    struct Result {
        QString sqlState; // empty on success
        QString message;
        QList<Row> rows;
    };

    // PQexec may be given several statements separated by semicolons, as some tests do. libpq then
    // returns only the last statement's result, so rows and errors are those of the last statement
    // run; an earlier error stops the rest.
    Result run(const QString& sql)
    {
        std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(m_connection.get(), sql.toUtf8().constData()),
                                                             &PQclear);
        Result out;
        const auto status = PQresultStatus(result.get());
        // Both a statement that returns rows and one that returns none count as success; on
        // failure rows stays empty.
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            out.sqlState = QString::fromUtf8(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE));
            out.message = QString::fromUtf8(PQresultErrorMessage(result.get()));
            return out;
        }
        // Row is a QMap, so the columns are kept ordered by name rather than in select order, and
        // a name that appears twice keeps only its last value. NULL becomes a null QString, which
        // compares equal to an empty one.
        for (int r = 0; r < PQntuples(result.get()); ++r) {
            Row row;
            for (int c = 0; c < PQnfields(result.get()); ++c)
                row.insert(QString::fromUtf8(PQfname(result.get(), c)),
                           PQgetisnull(result.get(), r, c) ? QString() : QString::fromUtf8(PQgetvalue(result.get(), r, c)));
            out.rows << row;
        }
        return out;
    }

    // The rows of a statement that must succeed.
    QList<Row> rows(const QString& sql)
    {
        // A failure is reported but does not stop the test; the caller then gets an empty list.
        Result result = run(sql);
        if (!result.sqlState.isEmpty())
            ADD_FAILURE() << qPrintable(sql) << "\n" << qPrintable(result.message);
        return result.rows;
    }

    // Takes the first row's column whose name sorts first, which is the selected column only when
    // there is a single column. The result is empty when there is no row, when the statement fails
    // or when the value is NULL. For example, a GROUP BY ... HAVING that finds nothing reads as an
    // empty QString.
    QString value(const QString& sql)
    {
        const auto result = rows(sql);
        return result.isEmpty() || result.first().isEmpty() ? QString() : result.first().first();
    }

    // A statement sent without waiting for it; waited() waits and tells whether it succeeded.
    void send(const QString& sql) { ASSERT_EQ(PQsendQuery(m_connection.get(), sql.toUtf8().constData()), 1); }
    // Reads every result of the statement given to send until PQgetResult returns null, which the
    // connection needs before it can be used again. Only PGRES_COMMAND_OK counts as success, so
    // this suits INSERT, UPDATE and COMMIT but not a SELECT that returns rows.
    bool waited()
    {
        bool succeeded = true;
        while (PGresult* result = PQgetResult(m_connection.get())) {
            succeeded = succeeded && PQresultStatus(result) == PGRES_COMMAND_OK;
            PQclear(result);
        }
        return succeeded;
    }
    // Whether the statement sent waits for a lock.
    bool busy()
    {
        // PQconsumeInput takes in whatever has arrived, so that PQisBusy reflects it. True only
        // says the result is not complete yet; it cannot tell a lock wait from a slow statement,
        // which is why the tests also ask WaitsForALock.
        PQconsumeInput(m_connection.get());
        return PQisBusy(m_connection.get()) == 1;
    }

    // The server process of this connection, matched against pg_stat_activity.pid by
    // WaitsForALock.
    int pid() const { return PQbackendPID(m_connection.get()); }

    // One value per row, taken from the column whose name sorts first; meant for queries that
    // select a single column.
    QStringList column(const QString& sql)
    {
        QStringList values;
        for (const Row& row : rows(sql))
            values << row.first();
        return values;
    }

private:
    // Each Session owns one connection, closed with PQfinish when the Session is destroyed, which
    // ends any transaction left open.
    std::unique_ptr<PGconn, decltype(&PQfinish)> m_connection;
};

// database() and the logins kCurator, kGuest and kAdministrator come from DatabaseTest and
// NaxTest.
class CollectionSchemaTest : public DatabaseTest {};

// Tables and views with the columns that the client's SQL names, as the curator finds them
// through the search path (names are lower case on the server).
struct Relation {
    // Looked up with to_regclass, so an unqualified name resolves through the session's search
    // path and a qualified one names its schema.
    const char* name;
    // Lower-case names separated by single blanks; each one must be a live column of the relation.
    const char* columns;
};

// Two entries are qualified with a schema; all the others must be reachable by the curator's
// search path.
const Relation kRelations[] = {
    {"gjenstand",
     "rowid gjenstandid museumsnr unr museumsnr_tall unr_tall museumsnr_hid mediagruppe_enhets_id klassifikasjon_hid "
     "maal_hid tilstandskode tilstandskommentar tilstandskommentar_hid behandling_hid gjenstandsbeskrivelse_hid "
     "gjenstandsbeskrivelse totalvurderings_hid vurdering mottaksnr_hid currentplace_hid currentplace deponerings_hid "
     "laane_hid utlaan_hid status strekkodeid emisk antall observasjoner observasjon_hid faktisk_bruk_hid "
     "typisk_bruk_hid produksjon_hid"},
    {"hendelser", "rowid hid avsluttet del_av start_dato saksnr has_note"},
    {"hendelse_hendelsestyper", "hid hendelsestypeid"},
    {"hendelsestyper", "hendelsestypeid hendelsestype"},
    {"rolle_for_hendelsestype", "hendelsestypeid rolleid"},
    {"gjeldenderoller_gjenstand_hend", "hendelsestypeid rolleid"},
    {"rolle", "rolleid rolle"},
    {"gjenstand_hendelse_rolle", "rowid gjenstandid hid rolleid skjule"},
    {"hendelse_aktor_rolle", "rowid hidaktorrolleid hid aktorid rolleid"},
    {"hendelse_sted_rolle", "rowid hid stedid rolleid"},
    {"hendelse_tid_rolle", "rowid hid tidid rolleid"},
    {"tid", "tidid date_start date_slutt string_start string_slutt periode"},
    {"person", "aktorid navn username adresse telefon"},
    {"organisasjoner", "aktorid orgnavn"},
    {"folkegrupper", "aktorid folkegruppe normert_term gml_term kaste_ugr owc kladd original_term"},
    {"kjalder", "aktorid kjaldertekst"},
    {"sted",
     "stedid stedtekst del_av stedstype er_toppnode lokalitet by_bygd landsdel nasjon region1 region2 spraak_etn "
     "owc_spraak_etn owc_kode omraade originaltsted strekkodeid strekkodeid_hid engelsk_stedtekst sted_id fylke kommune "
     "adresse gaardsnavn prestegjeld gnr bnr"},
    {"identifyassignment", "hid nummer unr nrtype"},
    {"attributter", "rowid attributtid hid attributtnavn attributtverdi"},
    {"kommentar_tag", "navn beskrivelse sorteringsnr"},
    {"klassifikasjon", "hid has_note"},
    {"innkomster", "hid innkomsttyper saksnr has_note provenience"},
    {"deponering", "hid deponeringsnr saksnr"},
    {"laan", "hid laanenr saksnr"},
    {"utlaan", "hid utlaansnr saksnr has_note forfallsdato"},
    {"utstilling", "hid saksnr has_note utstillingsnavn"},
    {"rapport", "hid saksnr has_note rapporten"},
    {"notat", "hid saksnr has_note notatet"},
    {"flytting", "hid saksnr has_note"},
    {"tilbakelevering", "hid saksnr has_note"},
    {"fotograferinger", "hid saksnr has_note"},
    {"konservering", "hid saksnr has_note"},
    {"maal", "hid lengde bredde høyde tykkelse stl stb sth stt diameter stm tvm vekt annetmaal has_note"},
    {"gjenstandsbeskrivelser", "hid beskrivelse"},
    {"annen_beskrivelse", "hid tilstandskode tilstandskommentar gjenstandsbeskrivelse"},
    {"produksjoner", "hid has_note"},
    {"typisk_bruk", "hid has_note"},
    {"faktisk_bruk", "hid has_note"},
    {"totalvurdering", "hid vurdering"},
    {"observasjoner", "hid tilstede"},
    {"ukjent_tilknytning", "hid"},
    {"ukjent_tilknytning_senr", "hid senr"},
    {"ukjent_tilknytning_jnoref", "hid jnoref"},
    {"ukjent_tilknytning_tilhorer", "hid tilhorer"},
    {"gjenstand_gjterm", "gjenstandid hid gjenstandstermid klasshid"},
    {"gjenstandstermer", "gjenstandstermid gjenstandsterm engelsk_term skjule"},
    {"gjenstand_gjenstandstype", "gjenstandid hid gjtypeid"},
    {"gjenstandstyper", "gjtypeid gjtype engelsk_type skjule"},
    {"gjenstand_ocm", "gjenstandid hid ocmid"},
    {"ocm", "ocmid ocmkode ocmtekst skjule"},
    {"gjenstand_tilstand", "gjenstandid hid tilstandsbeskrid"},
    {"tilstandsbeskrivelser", "tilstandsbeskrid tilstandsbeskrivelse skjule"},
    {"gjenstand_behandling", "gjenstandid hid behandlingid"},
    {"behandlinger", "behandlingid behandling"},
    {"gjenstand_materiale", "gjenstandid hid matrid"},
    {"materialer",
     "matrid materiale materialtype materialelement skjule engelsk_materiale engelsk_materialtype "
     "engelsk_materialelement"},
    {"gjenstand_variant", "gjenstandid hid variantid"},
    {"varianter", "variantid variant engelsk_variant"},
    {"gjenstand_farge", "gjenstandid hid farge"},
    {"gjenstand_gjenstandemisk", "id gjenstandid hid gjenstandemisk"},
    {"gjenstand_matremisk", "id gjenstandid hid matremisk"},
    {"gjenstand_epokestil", "id gjenstandid hid epokestil"},
    {"gjenstand_sign", "id gjenstandid hid sign"},
    {"gjenstand_religion", "id gjenstandid hid religion"},
    {"gjenstand_spraak", "id gjenstandid hid spraak"},
    {"gjenstandens_innkomst", "gjenstandid hid skjule"},
    {"gjenstandens_klassifikasjon", "gjenstandid hid skjule"},
    {"gjenstandens_maal", "gjenstandid hid skjule"},
    {"gjenstandens_annen_beskr", "gjenstandid hid skjule"},
    {"gjenstandens_identify", "gjenstandid hid skjule"},
    {"gjenstandens_typisk_bruk", "gjenstandid hid skjule"},
    {"gjenstandens_faktisk_bruk", "gjenstandid hid skjule"},
    {"gjenstandens_konservering", "gjenstandid hid skjule"},
    {"gjenstandens_ukjenttilkn", "gjenstandid hid skjule"},
    {"gjenstandens_deponering", "gjenstandid hid skjule"},
    {"gjenstandens_observasjon", "gjenstandid hid skjule"},
    {"klassifikasjon_gjterm", "hid gjenstandstermid"},
    {"klassifikasjon_gjenstandstype", "hid gjtypeid"},
    {"klassifikasjon_ocm", "hid ocmid"},
    {"annen_beskrivelse_tilstand", "hid tilstandsbeskrid"},
    {"konservering_behandling", "hid behandlingid"},
    {"annen_beskrivelse_materiale", "hid matrid"},
    {"dokumenter", "rowid dokid doktype tittel oppbevaringssted"},
    {"dokument_hendelse_rolle", "rowid dokhidrolleid dokid hid rolleid"},
    {"gjenstandens_dokumenter", "gjenstandid dokid"},
    {"view_etno_magasinrevisjon",
     "rowid gjenstandid museumsnr unr gjenstandsterm materiale_trippel gjenstandstype ocmkode ocmtekst tilstandskode "
     "tilstandsbeskrivelse behandling mag_bygning mag_boks mag_omraade mag_magasin mag_seksjon mag_reol mag_hylle"},
    {"v_app_objekt_gyldig_sted",
     "rowid gjenstandid owc nasjon region1 region2 feil strekkode stedtekst hendtype stedsrolle bruksid stedid"},
    {"v_app_objekt_gyldig_folk", "rowid gjenstandid folkegruppe feil strekkode aktorrolle hid aktorid"},
    {"vgjenstand_etno", "rowid gjenstandid museumsnr unr gjenstandsterm"},
    {"dwh_klassifikasjon_etno",
     "objectid museumsnr unr gjenstandsterm materiale_trippel gjenstandstype ocmkode tilstandskode "
     "tilstandsbeskrivelse behandling mag_plassering"},
    {"lister__katalog",
     "rowid katalog_id forelder_id namn usr gruppe_id modus ekspandert katalogtype oppretta endra"},
    {"lister__rotkatalogar", "rowid katalog_id forelder_id namn usr gruppe_id modus ekspandert katalogtype"},
    {"lister__liste",
     "rowid liste_id katalog_id namn usr gruppe_id modus tabell_id sporring kommentar snarvegtype "
     "snarveg_til_liste_id snarveg_til_katalog_id oppretta endra brukardata"},
    {"lister__listedata", "liste_id tabell_id objekt_id usr gruppe_id modus sortering xpos ypos"},
    {"lister__brukarar", "usr namn"},
    {"lister__grupper", "gruppe_id gruppe"},
    {"lister__brukar_gruppe", "gruppe_id usr"},
    {"lister__modus", "modus_id modus"},
    {"lister__katalogtyper", "katalogtype"},
    {"rapporter__rapport", "item_id folder_id item_name skjema_navn tabell_navn usr modus gruppe_id"},
    {"felles__person", "person_id navn adresse museums_id"},
    {"v_nax_trans_strings", "rowid id default_lang_code category owner exception_number creator"},
    {"v_nax_trans_translations", "rowid id lang_code string creator"},
    {"v_nax_trans_languages", "lang_code lang_name_id display lang_name"},
    {"v_nax_trans_string_categories", "category"},
    {"v_bibliografi", "rowid bibl_id forfattar_tittel logg#laast logg#bruker logg#dato"},
    {"v_bibl_litt_felt", "rowid bibl_id feltkode lpnr_felt ind1 ind2 feltnamn"},
    {"v_bibl_litt_felt_kp", "rowid bibl_id feltkode lpnr_felt ind1 ind2 feltnamn"},
    {"v_bibl_litt_delfelt", "rowid bibl_id feltkode lpnr_felt delfeltkode grpnr_delfelt delfelt_tekst"},
    {"v_bibl_litt_delfelt_forste", "bibl_id feltkode lpnr_felt delfelt_tekst"},
    {"v_bibl_litt_linjeformat", "bibl_id feltkode lpnr_felt linjeformat"},
    {"v_bibl_normarc_feltkode", "feltkode feltnamn sortering"},
    {"v_bibl_normarc_delfeltkode", "feltkode delfeltkode feltnamn sortering"},
    {"v_bibl_normarc_indikator1", "feltkode indikator indikator_forklaring"},
    {"v_bibl_normarc_indikator2", "feltkode indikator indikator_forklaring"},
    {"systemsak",
     "rowid saksnr beskrivelse forslag losning prioritering status innmeldtdato losningsdato statusdato kategori "
     "ansvarlig variant_av kommentar_bruker kommentar_faglig kommentar_utvikler kommentar_bruker_dato "
     "kommentar_faglig_dato kommentar_utvikler_dato objekter"},
    {"nax_zorvafotoadm.fotoark", "rowid fotoark_id filmnr motivbeskrivelse sted_id v_annen_arkivident"},
    {"nax_zorvafotoadm.fotoark_fil", "rowid fotoark_id mediafil_id filnavn"},
    {"felles__mediagruppe_enhet", "rowid mediagruppe_enhets_id tittel filmnr_negativnr sidenr fremvisnings_mediafil_id"},
    {"v_mediagruppe_eksterntobjekt", "mediagruppe_enhets_id tabell_id_beskrivelse rad_id_beskrivelse"},
    {"v_mediagruppe_person", "mediagruppe_enhets_id"},
    {"v_opptak_media_objekt_fil", "mediagruppe_enhets_id opptaks_id media_objekt_id mediafil_id"},
    {"felles__opptak", "rowid opptaks_id opptaksdato opptaksenhet enhetsinnstillinger programvare"},
    {"felles__opptak_person", "rowid opptaks_id person_id personrolle_id"},
    {"felles__media_objekt", "rowid media_objekt_id"},
    {"felles__objekt_person", "rowid media_objekt_id person_id personrolle_id"},
    {"felles__personrolle", "personrolle_id navn"},
    {"personrolle", "personrolle_id navn er_prosess_relatert"},
    {"felles__media_fil", "rowid mediafil_id"},
    {"media_fil", "rowid mediafil_id"},
    {"analog_foto", "rowid analog_foto_id"},
    {"basemateriale", "navn"},
    {"bildeform", "navn"},
    {"filmformat", "navn enhets_type"},
};

TEST_F(CollectionSchemaTest, TablesAndViewsHaveTheColumnsTheClientNames)
{
    // Run as the curator, so names resolve through the curator's search path.
    Session curator(database().as(kCurator));
    for (const Relation& relation : kRelations) {
        const QString name = QString::fromUtf8(relation.name);
        // to_regclass gives NULL for an unknown name, which matches no attrelid, so an unknown
        // relation yields an empty list. attnum > 0 leaves out system columns and NOT attisdropped
        // leaves out dropped ones.
        const QStringList present = curator.column(
            QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = to_regclass('%1') "
                           "AND attnum > 0 AND NOT attisdropped")
                .arg(name));
        // ASSERT stops the test at the first relation that is missing, since its columns cannot be
        // checked.
        ASSERT_FALSE(present.isEmpty()) << "missing: " << qPrintable(name);
        // EXPECT lets the test go on, so every missing column of a relation is reported, not just
        // the first.
        for (const QString& column : QString::fromUtf8(relation.columns).split(QLatin1Char(' ')))
            EXPECT_TRUE(present.contains(column)) << qPrintable(name) << "." << qPrintable(column);
    }
    // The sequences that the client and the server packages take keys from.
    for (const char* sequence : {"object_seq", "hendelser_seq", "hendaktorrolle_seq", "sted_id_seq",
                                 "nax_felles.person_seq", "nax_zorvafotoadm.fotoark_id_seq"})
        EXPECT_EQ(curator.value(QStringLiteral("SELECT relkind FROM pg_class WHERE oid = to_regclass('%1')")
                                    .arg(QString::fromUtf8(sequence))),
                  QStringLiteral("S"))
            << sequence;
}

TEST_F(CollectionSchemaTest, EveryTableHasAStableRowidFromTheSharedSequence)
{
    Session administrator(database().asSuperuser());
    // Lists each ordinary table (relkind 'r') in the three schemas that lacks a NOT NULL rowid
    // column whose default depends, through pg_attrdef and pg_depend, on nax_compat.rowid_seq. An
    // empty list means every such table has one.
    EXPECT_EQ(administrator.column(QStringLiteral(
                  "SELECT c.oid::regclass::text FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                  "WHERE c.relkind = 'r' AND n.nspname IN ('nax_etno_gjenstand_o', 'nax_felles', 'nax_zorvafotoadm') "
                  "AND NOT EXISTS (SELECT 1 FROM pg_attribute a "
                  "JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                  "JOIN pg_depend dep ON dep.classid = 'pg_attrdef'::regclass AND dep.objid = d.oid "
                  "WHERE a.attrelid = c.oid AND a.attname = 'rowid' AND a.attnotnull "
                  "AND dep.refobjid = 'nax_compat.rowid_seq'::regclass)")),
              QStringList());
    // One sequence for all: no row id names rows of two tables.
    EXPECT_EQ(administrator.value(QStringLiteral(
                  "SELECT count(*) FROM (SELECT rowid FROM gjenstand UNION ALL SELECT rowid FROM hendelser "
                  "UNION ALL SELECT rowid FROM sted) r GROUP BY rowid HAVING count(*) > 1")),
              QString());

    // The row id checks run as the curator, the login the client edits with.
    Session curator(database().as(kCurator));
    // Everything the curator writes here is undone by the ROLLBACK below, so the demo data stays
    // as it was.
    curator.rows(QStringLiteral("BEGIN"));
    // The event key comes from hendelser_seq; rowid is left to its default.
    const QString hid = curator.value(QStringLiteral("SELECT nextval('hendelser_seq')"));
    curator.rows(QStringLiteral("INSERT INTO hendelser (hid, saksnr) VALUES (%1, '2026/1')").arg(hid));
    // rowid is read back, since the insert did not set it.
    const QString rowid = curator.value(QStringLiteral("SELECT rowid FROM hendelser WHERE hid = %1").arg(hid));
    EXPECT_FALSE(rowid.isEmpty());
    // An update keeps the row id; a dataset that tries to change it is refused.
    curator.rows(QStringLiteral("UPDATE hendelser SET avsluttet = '1' WHERE rowid = %1").arg(rowid));
    EXPECT_EQ(curator.value(QStringLiteral("SELECT rowid FROM hendelser WHERE hid = %1").arg(hid)), rowid);
    // 42501 is PostgreSQL's insufficient_privilege: the curator may update other columns of the
    // row but not its rowid.
    EXPECT_EQ(curator.run(QStringLiteral("UPDATE hendelser SET rowid = rowid + 1 WHERE hid = %1").arg(hid)).sqlState,
              QStringLiteral("42501"));
    curator.rows(QStringLiteral("ROLLBACK"));
    // A view shows the row id of the row it shows.
    EXPECT_EQ(curator.value(QStringLiteral("SELECT count(*) FROM view_etno_magasinrevisjon v JOIN gjenstand g "
                                           "ON g.gjenstandid = v.gjenstandid WHERE g.rowid <> v.rowid")),
              QStringLiteral("0"));
}

TEST_F(CollectionSchemaTest, EveryoneReadsOnlyTheEditingRoleWrites)
{
    // The guest may read tables and views but not write or draw keys.
    Session guest(database().as(kGuest));
    EXPECT_EQ(guest.value(QStringLiteral("SELECT count(*) > 0 FROM gjenstand")), QStringLiteral("t"));
    EXPECT_EQ(guest.value(QStringLiteral("SELECT count(*) > 0 FROM view_etno_magasinrevisjon")), QStringLiteral("t"));
    EXPECT_EQ(guest.run(QStringLiteral("UPDATE gjenstand SET status = 'annet'")).sqlState, QStringLiteral("42501"));
    // Calling nextval needs a privilege on the sequence that the guest lacks, so drawing a key is
    // refused like a write.
    EXPECT_EQ(guest.run(QStringLiteral("SELECT nextval('object_seq')")).sqlState, QStringLiteral("42501"));

    Session curator(database().as(kCurator));
    // The curator's writes here succeed but are rolled back.
    curator.rows(QStringLiteral("BEGIN"));
    EXPECT_TRUE(curator.run(QStringLiteral("INSERT INTO gjenstand (gjenstandid) VALUES (nextval('object_seq'))"))
                    .sqlState.isEmpty());
    // A DELETE that matches no row still succeeds; the test only needs the privilege to be there.
    EXPECT_TRUE(curator.run(QStringLiteral("DELETE FROM rapporter__rapport WHERE item_id = 1")).sqlState.isEmpty());
    curator.rows(QStringLiteral("ROLLBACK"));
    // What the server keeps of the events' rows, it writes only from them.
    for (const char* statement :
         {"INSERT INTO hendelse_oversikt (hid, levert_av_ider) SELECT max(hid) + 1, ARRAY[1] FROM hendelser",
          "UPDATE hendelse_oversikt SET levert_av_ider = ARRAY[1]", "DELETE FROM hendelse_oversikt",
          "INSERT INTO hendelse_oversikt_notat (kilde, id) VALUES ('hendelse', 1)",
          "INSERT INTO hendelse_oversikt_uferdig (kilde, id) VALUES ('hendelse', 1)",
          "DELETE FROM hendelse_oversikt_uferdig", "SELECT 1 FROM hendelse_oversikt_laas LIMIT 1 FOR UPDATE"})
        EXPECT_EQ(curator.run(QString::fromUtf8(statement)).sqlState, QStringLiteral("42501")) << statement;
}

TEST_F(CollectionSchemaTest, DemoDataHoldsWhatTheViewersLookUpByName)
{
    // Persons are looked up by upper-case user name; the demo holds exactly the three logins.
    Session curator(database().as(kCurator));
    // A person per demo login, found by the upper-case user name.
    EXPECT_EQ(curator.column(QStringLiteral("SELECT username FROM person WHERE username IS NOT NULL ORDER BY 1")),
              (QStringList{"GJEST", "KURATOR", "NAXADMIN"}));
    // The name in the list user table must be the person's name of the same login.
    EXPECT_EQ(curator.value(QStringLiteral("SELECT namn FROM lister__brukarar WHERE usr = 'KURATOR'")),
              curator.value(QStringLiteral("SELECT navn FROM person WHERE username = 'KURATOR'")));
    // The reception desk and the storage building (the place of new boxes) under it.
    EXPECT_EQ(curator.value(QStringLiteral(
                  "SELECT b.stedstype FROM sted d JOIN sted b ON b.stedid = d.del_av WHERE d.stedtekst = 'mottaksdesken' "
                  "AND b.stedtekst = (SELECT verdi FROM etno_oppsett WHERE navn = 'magasinbygning')")),
              QStringLiteral("BYGNING"));
    // Every object has its museum number event and stands somewhere.
    EXPECT_EQ(curator.value(QStringLiteral(
                  "SELECT count(*) FROM gjenstand g LEFT JOIN identifyassignment i ON i.hid = g.museumsnr_hid "
                  "WHERE i.nummer IS DISTINCT FROM g.museumsnr OR g.currentplace IS NULL")),
              QStringLiteral("0"));
    // Boxes and moving containers are what the storage tree lets the staff drag.
    EXPECT_EQ(curator.column(QStringLiteral("SELECT DISTINCT stedstype FROM sted WHERE stedstype IN "
                                            "('BOKS', 'FLYTTEKONTAINER') ORDER BY 1")),
              (QStringList{"BOKS", "FLYTTEKONTAINER"}));
    // The warehouse texts carry the place types of the storage path.
    EXPECT_EQ(curator.value(QStringLiteral("SELECT count(*) > 0 FROM dwh_klassifikasjon_etno "
                                           "WHERE mag_plassering LIKE '%,BYGNING/%,HYLLE%'")),
              QStringLiteral("t"));
}

// The client's own statements, with the bind values of a demo row that has what the
// statement reads; each must return rows.
struct ClientStatement {
    // Shown in failure messages, to tell which statement failed.
    const char* what;
    // Run as superuser. Each column name is a bind name and its value is pasted as SQL text, so a
    // text value is selected through quote_literal to arrive quoted.
    const char* pick; // one row whose columns are the bind values
    // As the client sends it, with :name markers in any letter case.
    const char* sql;
};

// Each pick must find exactly one demo row that gives its statement something to return; a pick
// like SELECT 1 AS x serves a statement with no marker.
const ClientStatement kStatements[] = {
    {"object terms of the revision", "SELECT gjenstandid AS id, klassifikasjon_hid AS hid FROM gjenstand WHERE klassifikasjon_hid IS NOT NULL LIMIT 1",
     "select g.rowid,gjenstandsterm,gjenstandid,g.gjenstandstermid\nfrom gjenstand_gjterm g, gjenstandstermer gt\n"
     "where gjenstandid=:id\nand g.hid=:hid\nand g.gjenstandstermid=gt.gjenstandstermid"},
    {"measurements", "SELECT gjenstandid AS id, maal_hid AS hid FROM gjenstand WHERE maal_hid IS NOT NULL LIMIT 1",
     "select m.rowid,gjenstandid,lengde,bredde,høyde,tykkelse,stl,stb,sth,stt,diameter,stm,tvm,vekt,annetmaal,hid\n"
     "from maal m,gjenstand g\nwhere gjenstandid=:id \nand maal_hid=:hid\nand maal_hid=m.hid"},
    {"condition descriptions",
     "SELECT gjenstandid AS id, hid FROM gjenstand_tilstand LIMIT 1",
     "select gt.rowid,tilstandsbeskrivelse,gjenstandid,gt.tilstandsbeskrid, hid\n"
     "from gjenstand_tilstand gt, tilstandsbeskrivelser tb\nwhere gjenstandid=:id\nand gt.hid=:hid\n"
     "and gt.tilstandsbeskrid=tb.tilstandsbeskrId"},
    {"materials", "SELECT gjenstandid AS id, hid FROM gjenstand_materiale LIMIT 1",
     "select gm.rowid,gm.matrid,gm.hid,materiale,materialtype,materialelement\n"
     "from  materialer m, gjenstand_materiale gm\nwhere gm.gjenstandid=:id\nand gm.hid=:hid\nand gm.matrid = m.matrid"},
    {"revisers", "SELECT g.gjenstandid, 1 AS hid FROM gjenstand g JOIN hendelser h ON h.hid = g.klassifikasjon_hid "
                 "WHERE h.del_av = 1 LIMIT 1",
     "select ha.rowid,t2.navn,ha.aktorid,r.rolle,h.start_dato\n"
     "from gjenstand_hendelse_rolle gh, hendelser h,person t2, hendelse_aktor_rolle ha, rolle r\n"
     "where gh.gjenstandid=:gjenstandid\nand h.del_av=:hid\nand gh.hid=h.hid\nand gh.hid=ha.hid\n"
     "and ha.rolleid=r.rolleid\nand ha.aktorid=t2.aktorid\norder by start_dato desc"},
    {"objects of the same museum number", "SELECT quote_literal(museumsnr) AS mnr FROM gjenstand WHERE unr = '2' LIMIT 1",
     "select t.gjenstandid,museumsnr,unr,mediagruppe_enhets_id,gjenstandsterm from gjenstand t, gjenstand_gjterm gg,  "
     "gjenstandstermer gt  where museumsnr like :mnr and t.gjenstandid = gg.gjenstandid and gg.gjenstandstermid = "
     "gt.gjenstandstermid"},
    {"places of use", "SELECT gjenstandid AS id FROM v_app_objekt_gyldig_sted LIMIT 1",
     "select * from v_app_objekt_gyldig_sted t where gjenstandid=:id"},
    {"comment tags", "SELECT 1 AS x", "SELECT navn, beskrivelse from nax_etno_gjenstand_o.kommentar_tag order by sorteringsnr"},
    {"to-place of a move", "SELECT hid FROM flytting LIMIT 1",
     "select h.stedid from hendelse_sted_rolle h,sted s where h.hid = :hid and h.stedid = s.stedid  and h.rolleid = "
     "(select rolleid from rolle where rolle = 'til sted')"},
    {"accession", "SELECT hid FROM innkomster LIMIT 1", "SELECT ROWID,hid,innkomsttyper,saksnr\nFROM  innkomster\nWHERE  hid = :HID"},
    {"receivers of an accession", "SELECT hid FROM hendelse_aktor_rolle WHERE rolleid = 127 LIMIT 1",
     "select h.rowid,h.aktorid,navn,hid  from person p,hendelse_aktor_rolle h  where h.hid= :hid and "
     "h.aktorid=p.aktorid  and h.rolleid = 127"},
    {"accession documents", "SELECT hid FROM dokument_hendelse_rolle LIMIT 1",
     "select dh.rowid,dh.dokid,doktype,hid,dokHidRolleID,tittel,oppbevaringssted\nfrom dokument_hendelse_rolle "
     "dh,dokumenter d\nwhere dh.dokid=d.dokid\nand dh.hid=:hid\nand doktype in "
     "('brev','foto','liste','løs lapp','notis','spesialkatalog','video')"},
    {"condition code and comment", "SELECT gjenstandid FROM gjenstand WHERE tilstandskommentar_hid IS NOT NULL LIMIT 1",
     "select a.rowid,a.tilstandskode,a.tilstandskommentar,a.hid\nfrom annen_beskrivelse a,gjenstand ga\n"
     "where ga.gjenstandid =:gjenstandid\nand ga.tilstandskommentar_hid=a.hid"},
    {"event type", "SELECT hid FROM utlaan LIMIT 1",
     "select h.hid,ht.hendelsestype, ht.hendelsestypeid\nfrom hendelse_hendelsestyper h,hendelsestyper ht\n"
     "where h.hid=:hid\nand h.hendelsestypeid = ht.hendelsestypeid"},
    {"loan destination", "SELECT hid FROM utlaan LIMIT 1",
     "select he.rowid, he.hid,he.rolleid,rolle,stedtekst,he.stedid\nfrom hendelse_sted_rolle he,rolle,sted \n"
     "where he.hid=:hID\nand he.rolleid = rolle.rolleid\nand rolle.rolle = 'til sted'\nand he.stedid = sted.stedid"},
    {"link roles of an event type", "SELECT 20 AS type",
     "select rolle, gj.rolleid from rolle r, gjeldenderoller_gjenstand_hend gj  where gj.hendelsestypeid = :type and "
     "gj.rolleid = r.rolleid "},
    {"other objects of the accession", "SELECT hid FROM innkomster LIMIT 1",
     "select g.gjenstandid,i.nummer,i.unr\nfrom gjenstand_hendelse_rolle g,gjenstandens_identify gi,identifyassignment "
     "i\nwhere g.hid=:hid\nand g.gjenstandid = gi.gjenstandid\nand gi.hid=i.hid\nand gi.skjule is null"},
    {"management history",
     "SELECT gjenstandid FROM gjenstand g WHERE EXISTS (SELECT 1 FROM gjenstand_hendelse_rolle r "
     "WHERE r.gjenstandid = g.gjenstandid) ORDER BY gjenstandid LIMIT 1",
     "select h.hendelsestype, he.hid,hd.start_dato, h.hendelsestypeid\nfrom gjenstand_hendelse_rolle g, hendelser "
     "hd,hendelse_hendelsestyper he,hendelsestyper h\nwhere gjenstandid=:gjenstandid\nand g.hid= hd.hid\n"
     "and hd.hid=he.hid\nand he.hendelsestypeid=h.hendelsestypeid\norder by hid desc"},
    {"current loan", "SELECT gjenstandid FROM gjenstand WHERE utlaan_hid IS NOT NULL LIMIT 1",
     "select u.hid,u.saksnr,forfallsdato,start_dato utlaansdato,utlaansnr\nfrom gjenstand g, utlaan u,hendelser h\n"
     "where g.gjenstandid=:gjenstandid\nand g.utlaan_hid=u.hid\nand u.hid=h.hid"},
    {"actual use", "SELECT gjenstandid FROM gjenstand WHERE faktisk_bruk_hid IS NOT NULL LIMIT 1",
     "select t.rowid, t.* from faktisk_bruk t, gjenstand g where g.gjenstandid =:gjenstandid and "
     "g.faktisk_bruk_hid=t.hid"},
    {"people groups of production", "SELECT produksjon_hid AS hid FROM gjenstand WHERE produksjon_hid IS NOT NULL LIMIT 1",
     "select h.rowid, h.*, a.normert_term, a.owc from  hendelse_aktor_rolle h, Folkegrupper a where "
     "h.aktorid=a.aktorid and hid=:hid"},
    {"object type lookup", "SELECT quote_literal('red%') AS q",
     "select * from gjenstandstyper t where lower(GJType)  like :q and ((skjule is null) or (skjule<>'1')) order by "
     "GJType"},
    {"material lookup", "SELECT quote_literal('%') AS q",
     "select materiale, materialtype,materialelement, matrid  from materialer where  (materiale like lower(:q) or "
     " materialtype like lower(:q) or  materialelement like lower(:q)) and (skjule is null or skjule=0) order by "
     "materiale"},
    {"storage search", "SELECT 1 AS x",
     "select gjenstandid from view_etno_magasinrevisjon v where v.gjenstandid in (select objectid from "
     "dwh_klassifikasjon_etno  where lower(mag_plassering) like lower('Hylle 1,HYLLE') or lower(mag_plassering) like "
     "lower('Hylle 1,HYLLE/%') or lower(mag_plassering) like lower('%/Hylle 1,HYLLE') or lower(mag_plassering) like "
     "lower('%/Hylle 1,HYLLE/%'))"},
    {"own root directory", "SELECT quote_literal('KURATOR') AS u",
     "select katalog_id from lister__rotkatalogar where usr = :u"},
    {"photograph of a record", "SELECT mediagruppe_enhets_id AS id FROM gjenstand WHERE mediagruppe_enhets_id IS NOT NULL LIMIT 1",
     "select me.rowid, me.TITTEL, me.FILMNR_NEGATIVNR from felles__mediagruppe_enhet me where "
     "me.mediagruppe_enhets_ID=:id"},
    {"files of a photograph", "SELECT mediagruppe_enhets_id AS id FROM gjenstand WHERE mediagruppe_enhets_id IS NOT NULL LIMIT 1",
     "select * from nax_felles.v_opptak_media_objekt_fil where MEDIAGRUPPE_ENHETS_ID = :id"},
    {"process roles", "SELECT 1 AS x", "select personrolle_id, navn from nax_felles.personrolle  where er_prosess_relatert='1'"},
    {"film formats", "SELECT 1 AS x", "select navn from nax_felles.filmformat where enhets_type in (1,2) order by enhets_type, navn"},
    {"bibliography card", "SELECT min(bibl_id) AS id FROM v_bibliografi",
     "select bibl_id, forfattar_tittel from v_bibliografi where bibl_id = :id"},
};

TEST_F(CollectionSchemaTest, TheClientsStatementsFindDemoRows)
{
    // Picks run as superuser, and the client's statements run as the curator, whose rights they
    // must fit.
    Session administrator(database().asSuperuser());
    Session curator(database().as(kCurator));
    for (const ClientStatement& statement : kStatements) {
        // Exactly one row; none or several stop the test, since the binds would be missing or
        // ambiguous.
        const auto picked = administrator.rows(QString::fromUtf8(statement.pick));
        ASSERT_EQ(picked.size(), 1) << statement.what;
        QString sql = QString::fromUtf8(statement.sql);
        // Longest names first, so that :gjenstandid is not taken for :id.
        QStringList binds = picked.first().keys();
        // Sorted by length, longest first, so longer bind names are replaced before shorter ones.
        std::sort(binds.begin(), binds.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        // The pattern is ':' plus the name, ending at a word boundary, and matches in any case.
        // Example: a pick row with hid = 42 turns WHERE hid = :HID into WHERE hid = 42. The value
        // is pasted as text, not bound.
        for (const QString& bind : binds)
            sql.replace(QRegularExpression(QStringLiteral(":%1\\b").arg(bind),
                                           QRegularExpression::CaseInsensitiveOption),
                        picked.first().value(bind));
        // Each statement must succeed as the curator and return at least one row.
        const auto result = curator.run(sql);
        EXPECT_TRUE(result.sqlState.isEmpty()) << statement.what << ": " << qPrintable(result.message);
        EXPECT_FALSE(result.rows.isEmpty()) << statement.what;
    }
}

// What the searches show of an event as it is made from the rows it is made of: its kinds'
// captions, its title, its time (its dates in the role 113, "tidspunkt"), and the persons an accession shows
// under "Innlevert av:" (the deliverers' roles).
const char* const kOverviewMade = R"SQL(
SELECT h.hid,
       (SELECT string_agg(nax_etno_gjenstand_o.hendelsestype_tekst(t.hendelsestype), ', ' ORDER BY t.hendelsestypeid)
          FROM nax_etno_gjenstand_o.hendelse_hendelsestyper ht
          JOIN nax_etno_gjenstand_o.hendelsestyper t ON t.hendelsestypeid = ht.hendelsestypeid
         WHERE ht.hid = h.hid) AS hendelsestype,
       coalesce(u.utstillingsnavn, nullif(split_part(h.has_note, E'\n', 1), '')) AS tittel,
       coalesce(d.fra, h.start_dato) AS fra_dato, d.til AS til_dato,
       (SELECT string_agg(p.navn, ', ' ORDER BY r.hidaktorrolleid)
          FROM nax_etno_gjenstand_o.hendelse_aktor_rolle r
          JOIN nax_felles.person p ON p.aktorid = r.aktorid
         WHERE r.hid = h.hid AND r.rolleid IN (110, 111, 120, 121, 122, 123)) AS levert_av
  FROM nax_etno_gjenstand_o.hendelser h
  LEFT JOIN nax_etno_gjenstand_o.utstilling u ON u.hid = h.hid
  LEFT JOIN LATERAL (SELECT min(t.date_start) AS fra, max(t.date_slutt) AS til
                       FROM nax_etno_gjenstand_o.hendelse_tid_rolle r
                       JOIN nax_etno_gjenstand_o.tid t ON t.tidid = r.tidid
                      WHERE r.hid = h.hid AND r.rolleid = 113) d ON true)SQL";

// How many of the events that `where` picks read otherwise in the overview than made anew.
QString OverviewDiffering(Session& administrator, const QString& where)
{
    // The stored overview's columns, in the same order and with the same names as kOverviewMade,
    // since EXCEPT compares by position.
    const QString kept = QStringLiteral("SELECT hid, hendelsestype, tittel, fra_dato, til_dato, levert_av "
                                        "FROM nax_etno_gjenstand_o.v_hendelse_oversikt");
    // Counts the rows of either side missing from the other, with the filter applied to both.
    // Example: if the stored row has levert_av 'A' and the rebuilt one 'A, B', each side
    // contributes one row, giving 2. An empty where compares every event.
    return administrator.value(QStringLiteral("SELECT count(*) FROM ((SELECT * FROM (%1) m %3 EXCEPT SELECT * FROM (%2) k %3) "
                                              "UNION ALL (SELECT * FROM (%2) k %3 EXCEPT SELECT * FROM (%1) m %3)) x")
                                   .arg(QString::fromUtf8(kOverviewMade), kept, where));
}

// A person of the test's own, whose name it may change.
QString NewPerson(Session& administrator, const QString& name)
{
    // A data-modifying CTE makes the actor row first and then its person row with the given name,
    // returning the new aktorid as text. The name goes between single quotes as it is.
    return administrator.value(QStringLiteral("WITH a AS (INSERT INTO nax_felles.aktor (aktortype) VALUES ('person') "
                                              "RETURNING aktorid) INSERT INTO nax_felles.person (aktorid, navn) "
                                              "SELECT aktorid, '%1' FROM a RETURNING aktorid")
                                   .arg(name));
}

// Whether the session's statement waits for a lock that another session holds.
bool WaitsForALock(Session& administrator, Session& session)
{
    // pg_stat_activity shows wait_event_type 'Lock' while the session's backend waits for a lock
    // held by another transaction.
    return administrator.value(QStringLiteral("SELECT wait_event_type FROM pg_stat_activity WHERE pid = %1")
                                   .arg(session.pid()))
           == QStringLiteral("Lock");
}

// What the searches show of an event (its kinds' captions, its time, who delivered it) is kept
// beside it: after every write that changes what it is made of, by the curator's own
// statements, it reads as it is made from the event's rows, for the event written and for every
// event of the demo.
TEST_F(CollectionSchemaTest, TheEventsOverviewFollowsEveryWriteOfWhatItIsMadeOf)
{
    Session administrator(database().asSuperuser());
    Session curator(database().as(kCurator));
    const auto differing = [&](const QString& where) { return OverviewDiffering(administrator, where); };
    // The demo's events must already read as rebuilt before any write.
    EXPECT_EQ(differing(QString()), QStringLiteral("0")) << "the demo's events";

    // ny_forvaltningshendelse returns the new event's hid, which the steps below write to.
    const QString hid = curator.value(QStringLiteral("SELECT laghendelser.ny_forvaltningshendelse('innkomst.mottak')"));
    ASSERT_FALSE(hid.isEmpty());
    // People and an organisation of their own, since their names change; and an actor whose
    // person row comes after it is linked.
    const QString person = NewPerson(administrator, QStringLiteral("Leverandør"));
    const QString giver = NewPerson(administrator, QStringLiteral("Giver"));
    // An organisation made through the same two-step pattern as NewPerson, to test a deliverer
    // that is not a person.
    const QString organisation = administrator.value(QStringLiteral(
        "WITH a AS (INSERT INTO nax_felles.aktor (aktortype) VALUES ('organisasjon') RETURNING aktorid) "
        "INSERT INTO nax_felles.organisasjoner (aktorid, orgnavn) SELECT aktorid, 'Leverandøren' FROM a RETURNING aktorid"));
    // An actor with no person row yet; a step below links it first and adds its person row later.
    const QString late = administrator.value(
        QStringLiteral("INSERT INTO nax_felles.aktor (aktortype) VALUES ('person') RETURNING aktorid"));
    // The time row's id is the event id negated, a value no other time of this test takes. A step
    // below links it to the event in role 113, the role kOverviewMade reads dates from.
    administrator.rows("INSERT INTO nax_etno_gjenstand_o.tid (tidid, date_start, date_slutt) VALUES "
                       "(-" + hid + ", timestamp '2026-05-04', timestamp '2026-05-06')");
    struct Step {
        const char* what;
        QString sql;
    };
    // The order matters: names change after the deliverers are linked, the late actor is linked
    // before its person row is added and then removed, and the time is linked before its dates
    // change and before it is removed.
    const Step steps[] = {
        {"a deliverer", "INSERT INTO nax_etno_gjenstand_o.hendelse_aktor_rolle (hid, aktorid, rolleid) VALUES (" + hid
                            + ", " + person + ", 120), (" + hid + ", " + organisation + ", 120)"},
        {"the deliverer's new name", "UPDATE nax_felles.person SET navn = navn || ' (ny)' WHERE aktorid = " + person},
        {"the organisation's new name",
         "UPDATE nax_felles.organisasjoner SET orgnavn = orgnavn || ' (ny)' WHERE aktorid = " + organisation},
        {"a deliverer in each of the other deliverers' roles, and a receiver",
         "INSERT INTO nax_etno_gjenstand_o.hendelse_aktor_rolle (hid, aktorid, rolleid) SELECT " + hid + ", " + giver
             + ", r FROM unnest(ARRAY[110, 111, 121, 122, 123, 127]) r"},
        {"a deliverer without a person row", "INSERT INTO nax_etno_gjenstand_o.hendelse_aktor_rolle (hid, aktorid, rolleid) "
                                             "VALUES (" + hid + ", " + late + ", 122)"},
        {"the linked deliverer's person row", "INSERT INTO nax_felles.person (aktorid, navn) VALUES (" + late + ", 'Sen')"},
        {"the linked deliverer's person row gone", "DELETE FROM nax_felles.person WHERE aktorid = " + late},
        {"a time", "INSERT INTO nax_etno_gjenstand_o.hendelse_tid_rolle (hid, tidid, rolleid) VALUES (" + hid + ", -" + hid
                       + ", 113)"},
        {"the time's new dates", "UPDATE nax_etno_gjenstand_o.tid SET date_start = timestamp '2026-05-01' WHERE tidid = -" + hid},
        {"a second kind", "INSERT INTO nax_etno_gjenstand_o.hendelse_hendelsestyper (hid, hendelsestypeid) SELECT " + hid
                              + ", min(hendelsestypeid) FROM nax_etno_gjenstand_o.hendelsestyper WHERE hendelsestypeid NOT IN "
                              "(SELECT hendelsestypeid FROM nax_etno_gjenstand_o.hendelse_hendelsestyper WHERE hid = " + hid + ")"},
        {"a deliverer gone", "DELETE FROM nax_etno_gjenstand_o.hendelse_aktor_rolle WHERE hid = " + hid
                                 + " AND aktorid = " + person},
        {"the time gone", "DELETE FROM nax_etno_gjenstand_o.hendelse_tid_rolle WHERE hid = " + hid},
    };
    // Each step runs as the curator in its own autocommit statement, so each commit must leave the
    // overview right.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const auto result = curator.run(step.sql);
        // ASSERT ends the test at a failing step, since later steps build on it.
        ASSERT_TRUE(result.sqlState.isEmpty()) << qPrintable(result.message);
        // After each step only this event is compared; the whole set is compared once at the end.
        EXPECT_EQ(differing("WHERE hid = " + hid), QStringLiteral("0"));
        // The event keeps a row with a kind caption after every step, so the check above cannot
        // pass by the row being absent on both sides.
        EXPECT_EQ(administrator.value("SELECT hid FROM nax_etno_gjenstand_o.v_hendelse_oversikt WHERE hid = " + hid
                                      + " AND hendelsestype IS NOT NULL"),
                  hid);
    }
    // Every event is compared at the end, so a step that harmed another event would show here.
    EXPECT_EQ(differing(QString()), QStringLiteral("0")) << "every event";
}

// Two curators adding deliverers to the same event at once, the second while the first is
// still open: both names are kept.
TEST_F(CollectionSchemaTest, TwoWritersOfOneEventsOverviewKeepBothWrites)
{
    Session administrator(database().asSuperuser());
    Session first(database().as(kCurator));
    Session second(database().as(kCurator));
    const QString hid = first.value(QStringLiteral("SELECT laghendelser.ny_forvaltningshendelse('innkomst.mottak')"));
    // The two persons with the lowest ids, used as the two deliverers.
    const QStringList people = administrator.column(QStringLiteral("SELECT aktorid FROM nax_felles.person ORDER BY aktorid LIMIT 2"));
    ASSERT_EQ(people.size(), 2);
    const auto deliverer = [&](const QString& person) {
        return "INSERT INTO nax_etno_gjenstand_o.hendelse_aktor_rolle (hid, aktorid, rolleid) VALUES (" + hid + ", " + person
               + ", 120)";
    };
    // The first curator's insert stays uncommitted while the second writes.
    first.rows(QStringLiteral("BEGIN"));
    first.rows(deliverer(people[0]));
    // Sent without waiting, so this thread can go on while the second insert may be blocked.
    second.send(deliverer(people[1]));
    // Goes on once the second insert either waits for a lock held by the first or has finished;
    // either is accepted.
    ASSERT_TRUE(WaitUntil([&] { return WaitsForALock(administrator, second) || !second.busy(); }));
    // The commit releases whatever the second insert waits for.
    first.rows(QStringLiteral("COMMIT"));
    // The second insert must succeed after the first commits.
    EXPECT_TRUE(second.waited());
    // levert_av must name both deliverers in hidaktorrolleid order, as rebuilt straight from the
    // link rows.
    EXPECT_EQ(administrator.value("SELECT levert_av FROM nax_etno_gjenstand_o.v_hendelse_oversikt WHERE hid = " + hid),
              administrator.value("SELECT string_agg(p.navn, ', ' ORDER BY r.hidaktorrolleid) FROM "
                                  "nax_etno_gjenstand_o.hendelse_aktor_rolle r JOIN nax_felles.person p USING (aktorid) "
                                  "WHERE r.hid = " + hid));
}

// An accession with a delivery date, an object at its desk with its accession number event,
// and a person not linked to anything yet.
struct Accession {
    // Each field is an id as text. number is what nyidentifyassignment returns, and the tests use
    // it as an event's hid.
    QString hid, number, object, time, person;
};

// A time of one day, as a new event's date.
QString NewTime(Session& curator)
{
    // Made by the given curator and returning the new tidid.
    return curator.value(QStringLiteral("INSERT INTO tid (date_start, date_slutt) VALUES "
                                        "(timestamp '2026-05-04', timestamp '2026-05-04') RETURNING tidid"));
}

// The calls are made in order, each on the rows the one before made; the curator's writes
// autocommit, so the accession is committed before a test opens its transactions.
Accession NewAccession(Session& administrator, Session& curator)
{
    Accession made;
    made.hid = curator.value(QStringLiteral("SELECT laghendelser.ny_forvaltningshendelse('innkomst.mottak')"));
    // An object with default values only; its gjenstandid comes back from the insert.
    made.object = curator.value(QStringLiteral("INSERT INTO gjenstand DEFAULT VALUES RETURNING gjenstandid"));
    curator.rows(QStringLiteral("CALL laghendelser.nygjenstandtilhendelse(%1, %2, 58, 'gjenstandens_innkomst')")
                     .arg(made.object, made.hid));
    // The accession number event, linked to the object and the accession on the next line.
    made.number = curator.value(QStringLiteral("SELECT laghendelser.nyidentifyassignment(NULL, 'identifyassignment', 'tilvekstnr')"));
    curator.rows(QStringLiteral("CALL laghendelser.knyttaksesjontilgjenstand(%1, NULL, %2, %3)")
                     .arg(made.object, made.number, made.hid));
    made.time = NewTime(curator);
    // Role 113 is the role kOverviewMade takes the dates from.
    curator.rows(QStringLiteral("INSERT INTO hendelse_tid_rolle (hid, tidid, rolleid) VALUES (%1, %2, 113)")
                     .arg(made.hid, made.time));
    // Not linked to anything yet, so a case can link it or rename it.
    made.person = NewPerson(administrator, QStringLiteral("Leverandør"));
    return made;
}

// Two writes at once of what one event's overview is made of, each by its own curator: one
// transaction stays open while the other writes and commits, then commits itself, in either
// order. The overview reads as made anew, with the change in it.
TEST_F(CollectionSchemaTest, TwoTransactionsAtOnceKeepTheEventsOverviewAsItIsMadeInEitherOrder)
{
    Session administrator(database().asSuperuser());
    Session first(database().as(kCurator));
    Session second(database().as(kCurator));
    // change and link are the two writes made at once; shows builds a query that must return 't'
    // once both are committed.
    struct Case {
        const char* what;
        std::function<QString(const Accession&)> change, link;
        std::function<QString(const Accession&)> shows; // true when the event shows the change
    };
    const auto rename = [](const Accession& a) { return "UPDATE nax_felles.person SET navn = 'Nytt navn' WHERE aktorid = " + a.person; };
    const auto redate = [](const Accession& a) {
        return "UPDATE tid SET date_start = timestamp '2026-05-01' WHERE tidid = " + a.time;
    };
    // Reads the event whose hid is a.number, the one the second and third cases date.
    const auto dated = [](const Accession& a) {
        return "SELECT fra_dato = timestamp '2026-05-01' FROM nax_etno_gjenstand_o.v_hendelse_oversikt WHERE hid = " + a.number;
    };
    const Case cases[] = {
        {"a rename and a link to the person", rename,
         [](const Accession& a) {
             return "INSERT INTO hendelse_aktor_rolle (hid, aktorid, rolleid) VALUES (" + a.hid + ", " + a.person + ", 120)";
         },
         [](const Accession& a) {
             return "SELECT levert_av = 'Nytt navn' FROM nax_etno_gjenstand_o.v_hendelse_oversikt WHERE hid = " + a.hid;
         }},
        {"a date and the time given to another event", redate,
         [](const Accession& a) {
             return "INSERT INTO hendelse_tid_rolle (hid, tidid, rolleid) VALUES (" + a.number + ", " + a.time + ", 113)";
         },
         dated},
        {"the accession's date and its copy to the accession number", redate,
         [](const Accession& a) { return "CALL laghendelser.kopieraksesjontidogaktor(" + a.object + ")"; }, dated},
    };
    // Each case runs in both orders and on a fresh accession, so runs share no rows.
    for (const Case& c : cases) {
        for (const bool changeFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (changeFirst ? ", the change open" : ", the link open"));
            const Accession accession = NewAccession(administrator, first);
            first.rows(QStringLiteral("BEGIN"));
            // The first curator's write stays open while the second writes.
            first.rows(changeFirst ? c.change(accession) : c.link(accession));
            // rows waits for the second statement, so it must not wait on the first's open
            // transaction, or the test would hang here.
            second.rows(changeFirst ? c.link(accession) : c.change(accession));
            first.rows(QStringLiteral("COMMIT"));
            // Both the accession and its number event must read as rebuilt after both commits.
            EXPECT_EQ(OverviewDiffering(administrator, "WHERE hid IN (" + accession.hid + ", " + accession.number + ")"),
                      QStringLiteral("0"));
            EXPECT_EQ(administrator.value(c.shows(accession)), QStringLiteral("t"));
        }
    }
}

// A commit never waits for another transaction's hold on an event's row: a rename whose other
// event's row is held commits at once, leaving that event unfinished, which reads as made
// from what is committed (the link committed meanwhile with the new name) until a later
// commit makes its row anew.
TEST_F(CollectionSchemaTest, ACommitLeavesAnEventWhoseRowIsHeldUnfinishedWithoutWaiting)
{
    // The holder logs in as superuser, since the curator is refused FOR UPDATE on the overview
    // tables.
    Session administrator(database().asSuperuser());
    Session holder(database().asSuperuser());
    Session renamer(database().as(kCurator));
    Session linker(database().as(kCurator));
    const Accession accession = NewAccession(administrator, renamer);
    // A second event, whose overview row the holder keeps locked.
    const QString other = renamer.value(QStringLiteral("SELECT laghendelser.ny_forvaltningshendelse('innkomst.mottak')"));
    holder.rows(QStringLiteral("BEGIN"));
    // Holds the other event's overview row locked until the holder commits.
    holder.rows("SELECT 1 FROM nax_etno_gjenstand_o.hendelse_oversikt WHERE hid = " + other + " FOR UPDATE");
    // One text with BEGIN and COMMIT. It renames the accession's person and adds a kind to the
    // other event, whose overview row is locked. The commit must come back while the lock is still
    // held, or the test hangs.
    renamer.rows("BEGIN; UPDATE nax_felles.person SET navn = 'Nytt navn' WHERE aktorid = " + accession.person
                 + "; INSERT INTO hendelse_hendelsestyper (hid, hendelsestypeid) SELECT " + other
                 + ", min(hendelsestypeid) FROM hendelsestyper WHERE hendelsestypeid NOT IN "
                   "(SELECT hendelsestypeid FROM hendelse_hendelsestyper WHERE hid = " + other + "); COMMIT");
    // The person is linked to the accession after the rename is committed.
    linker.rows("INSERT INTO hendelse_aktor_rolle (hid, aktorid, rolleid) VALUES (" + accession.hid + ", " + accession.person
                + ", 120)");
    const QString both = "WHERE hid IN (" + accession.hid + ", " + other + ")";
    // The held event is unfinished, yet both events must read as rebuilt from what is committed.
    EXPECT_EQ(OverviewDiffering(administrator, both), QStringLiteral("0"));
    EXPECT_EQ(administrator.value("SELECT levert_av FROM nax_etno_gjenstand_o.v_hendelse_oversikt WHERE hid = " + accession.hid),
              QStringLiteral("Nytt navn"));
    holder.rows(QStringLiteral("COMMIT"));
    // A later commit that touches the accession's time, after the lock is gone.
    linker.rows("UPDATE tid SET date_slutt = timestamp '2026-05-06' WHERE tidid = " + accession.time);
    // No event may stay unfinished after that commit.
    EXPECT_EQ(administrator.value(QStringLiteral("SELECT count(*) FROM nax_etno_gjenstand_o.hendelse_oversikt_uferdig")),
              QStringLiteral("0"));
    EXPECT_EQ(OverviewDiffering(administrator, both), QStringLiteral("0"));
}

// Two curators adding kinds to two events in opposite orders: the overview makes neither wait
// for the other, and both commit.
TEST_F(CollectionSchemaTest, WritersOfTwoEventsInOppositeOrdersBothCommit)
{
    Session administrator(database().asSuperuser());
    Session first(database().as(kCurator));
    Session second(database().as(kCurator));
    const QString a = first.value(QStringLiteral("SELECT laghendelser.ny_forvaltningshendelse('innkomst.mottak')"));
    const QString b = first.value(QStringLiteral("SELECT laghendelser.ny_forvaltningshendelse('innkomst.mottak')"));
    // Two kinds that neither event has, so every insert below adds a new link row.
    const QStringList kinds = administrator.column(
        "SELECT hendelsestypeid FROM nax_etno_gjenstand_o.hendelsestyper WHERE hendelsestypeid NOT IN (SELECT "
        "hendelsestypeid FROM nax_etno_gjenstand_o.hendelse_hendelsestyper WHERE hid IN (" + a + ", " + b + ")) "
        "ORDER BY hendelsestypeid LIMIT 2");
    ASSERT_EQ(kinds.size(), 2);
    const auto kind = [](const QString& hid, const QString& type) {
        return "INSERT INTO hendelse_hendelsestyper (hid, hendelsestypeid) VALUES (" + hid + ", " + type + ")";
    };
    // Both transactions stay open; each first writes a kind to a different event.
    first.rows(QStringLiteral("BEGIN"));
    second.rows(QStringLiteral("BEGIN"));
    first.rows(kind(a, kinds[0]));
    second.rows(kind(b, kinds[1]));
    // Sent without waiting: the first now writes to b, which the second already wrote to.
    first.send(kind(b, kinds[0]));
    // Goes on once the first waits for a lock or has finished.
    ASSERT_TRUE(WaitUntil([&] { return WaitsForALock(administrator, first) || !first.busy(); }));
    // The second now writes to a, the first's event. It must succeed instead of ending in a
    // deadlock error while the first may still be waiting.
    const auto secondsOther = second.run(kind(a, kinds[1]));
    EXPECT_EQ(secondsOther.sqlState, QString()) << qPrintable(secondsOther.message);
    // The first's insert must have succeeded too.
    EXPECT_TRUE(first.waited());
    EXPECT_EQ(first.run(QStringLiteral("COMMIT")).sqlState, QString());
    EXPECT_EQ(second.run(QStringLiteral("COMMIT")).sqlState, QString());
    // Four links: each event has both kinds.
    EXPECT_EQ(administrator.value("SELECT count(*) FROM nax_etno_gjenstand_o.hendelse_hendelsestyper WHERE hid IN (" + a
                                  + ", " + b + ") AND hendelsestypeid IN (" + kinds.join(", ") + ")"),
              QStringLiteral("4"));
    EXPECT_EQ(OverviewDiffering(administrator, "WHERE hid IN (" + a + ", " + b + ")"), QStringLiteral("0"));
}

// An event of its own with a person as its deliverer and a time as its date, for a test that
// deletes it or links another to the same person.
struct DeliveredEvent {
    QString hid, person, time;
};

// Links an event to a time as its date and to a person as its deliverer.
void DateAndDeliver(Session& curator, const QString& hid, const QString& time, const QString& person)
{
    // Two statements in one text: the time in role 113 and the person as deliverer in role 120,
    // one of the roles kOverviewMade lists as delivering.
    curator.rows(QStringLiteral("INSERT INTO hendelse_tid_rolle (hid, tidid, rolleid) VALUES (%1, %2, 113); "
                                "INSERT INTO hendelse_aktor_rolle (hid, aktorid, rolleid) VALUES (%1, %3, 120)")
                     .arg(hid, time, person));
}

DeliveredEvent NewDeliveredEvent(Session& administrator, Session& curator)
{
    // A braced list is evaluated left to right, so the event is made before the person and the
    // time.
    const DeliveredEvent made{curator.value(QStringLiteral("SELECT laghendelser.ny_forvaltningshendelse('innkomst.mottak')")),
                              NewPerson(administrator, QStringLiteral("Leverandør")), NewTime(curator)};
    DateAndDeliver(curator, made.hid, made.time, made.person);
    return made;
}

// A rename of a person and a new date of a time commit while another curator deletes an event
// made of them and commits first: the deleted event is left out, and both saves are kept.
TEST_F(CollectionSchemaTest, AChangeOfWhatADeletedEventWasMadeOfCommits)
{
    Session administrator(database().asSuperuser());
    Session changer(database().as(kCurator));
    Session deleter(database().as(kCurator));
    struct Case {
        const char* what;
        // change is the write that must commit; kept builds a query that must return 't' once the
        // change is committed.
        std::function<QString(const DeliveredEvent&)> change, kept; // kept: true when the change is kept
    };
    const Case cases[] = {
        {"a rename",
         [](const DeliveredEvent& e) { return "UPDATE nax_felles.person SET navn = 'Nytt navn' WHERE aktorid = " + e.person; },
         [](const DeliveredEvent& e) { return "SELECT navn = 'Nytt navn' FROM nax_felles.person WHERE aktorid = " + e.person; }},
        {"a new date",
         [](const DeliveredEvent& e) { return "UPDATE tid SET date_start = timestamp '2026-05-01' WHERE tidid = " + e.time; },
         [](const DeliveredEvent& e) {
             return "SELECT date_start = timestamp '2026-05-01' FROM nax_etno_gjenstand_o.tid WHERE tidid = " + e.time;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The event to delete; its person and time are shared with the event made next.
        const DeliveredEvent gone = NewDeliveredEvent(administrator, changer);
        // A second event of the same person and time, which stays.
        const QString kept = changer.value(QStringLiteral("SELECT laghendelser.ny_forvaltningshendelse('innkomst.mottak')"));
        // Links the second event to the same time and person, so the change still matters for an
        // event that stays.
        DateAndDeliver(changer, kept, gone.time, gone.person);
        changer.rows(QStringLiteral("BEGIN"));
        // The change stays uncommitted while the other curator deletes.
        changer.rows(c.change(gone));
        deleter.rows(QStringLiteral("BEGIN"));
        // Deletes the event made of the changed rows while the change is still open.
        deleter.rows("DELETE FROM hendelser WHERE hid = " + gone.hid);
        // Sent without waiting, since the commit may wait for the delete's transaction.
        changer.send(QStringLiteral("COMMIT"));
        // Goes on once the commit waits for a lock or has finished.
        ASSERT_TRUE(WaitUntil([&] { return WaitsForALock(administrator, changer) || !changer.busy(); }));
        // The deleting curator commits first.
        EXPECT_EQ(deleter.run(QStringLiteral("COMMIT")).sqlState, QString());
        // The change's commit must succeed after that.
        EXPECT_TRUE(changer.waited());
        EXPECT_EQ(administrator.value("SELECT count(*) FROM nax_etno_gjenstand_o.hendelser WHERE hid = " + gone.hid),
                  QStringLiteral("0"));
        // The change itself is kept.
        EXPECT_EQ(administrator.value(c.kept(gone)), QStringLiteral("t"));
        // The event that stays must read as rebuilt with the change.
        EXPECT_EQ(OverviewDiffering(administrator, "WHERE hid = " + kept), QStringLiteral("0"));
    }
}

// The writes of two curators that the plain tables let both commit, in the orders that the
// overview once turned into a deadlock: one deletes an event of a person and links the person
// to another event while the other renames the person and commits; and, with the constraints
// checked at each statement, one links the person while the other renames the person, then the
// first renames too. Both commit, and the overview reads as made anew.
TEST_F(CollectionSchemaTest, TwoCuratorsWritingOnePersonsEventsInEitherOrderBothCommit)
{
    Session administrator(database().asSuperuser());
    Session first(database().as(kCurator));
    Session second(database().as(kCurator));
    struct Case {
        const char* what;
        // true runs both transactions with SET CONSTRAINTS ALL IMMEDIATE, so deferred checks run
        // at each statement instead of at commit.
        bool immediate;
        // firstOpens runs in the first transaction before the second starts; secondSends and
        // firstSends are sent without waiting, in that order.
        std::function<QString(const DeliveredEvent&, const QString&)> firstOpens, secondSends, firstSends;
    };
    // Links the person as deliverer of the other event.
    const auto link = [](const DeliveredEvent& e, const QString& other) {
        return "INSERT INTO hendelse_aktor_rolle (hid, aktorid, rolleid) VALUES (" + other + ", " + e.person + ", 120)";
    };
    // Returns a statement builder that renames the person to the given name, so the two curators
    // can use different names.
    const auto rename = [](const QString& name) {
        return [name](const DeliveredEvent& e, const QString&) {
            return "UPDATE nax_felles.person SET navn = '" + name + "' WHERE aktorid = " + e.person;
        };
    };
    // In the first case the second curator renames and commits in one sent text, and the first
    // then commits. In the second case both rename and neither commits until the end.
    const Case cases[] = {
        {"a delete and a link against a rename, checked at the commits", false,
         [&](const DeliveredEvent& e, const QString& other) { return "DELETE FROM hendelser WHERE hid = " + e.hid + "; " + link(e, other); },
         [&](const DeliveredEvent& e, const QString& other) { return rename(QStringLiteral("Nytt navn"))(e, other) + "; COMMIT"; },
         [](const DeliveredEvent&, const QString&) { return QStringLiteral("COMMIT"); }},
        {"a link and a rename against a rename, checked at each statement", true, link, rename(QStringLiteral("Nytt navn")),
         rename(QStringLiteral("Tredje navn"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DeliveredEvent event = NewDeliveredEvent(administrator, first);
        const QString other = first.value(QStringLiteral("SELECT laghendelser.ny_forvaltningshendelse('innkomst.mottak')"));
        // Both transactions begin alike; immediate adds SET CONSTRAINTS ALL IMMEDIATE in the same
        // text.
        const QString begin = c.immediate ? QStringLiteral("BEGIN; SET CONSTRAINTS ALL IMMEDIATE") : QStringLiteral("BEGIN");
        first.rows(begin);
        first.rows(c.firstOpens(event, other));
        second.rows(begin);
        second.send(c.secondSends(event, other));
        // Goes on once the second waits for a lock or has finished.
        ASSERT_TRUE(WaitUntil([&] { return WaitsForALock(administrator, second) || !second.busy(); }));
        first.send(c.firstSends(event, other));
        // The first's statement is sent while the second's may still be waiting; again it goes on
        // once it waits or has finished.
        ASSERT_TRUE(WaitUntil([&] { return WaitsForALock(administrator, first) || !first.busy(); }));
        // The second must finish, then commit.
        EXPECT_TRUE(second.waited());
        EXPECT_EQ(second.run(QStringLiteral("COMMIT")).sqlState, QString());
        // The first must finish, then commit.
        EXPECT_TRUE(first.waited());
        EXPECT_EQ(first.run(QStringLiteral("COMMIT")).sqlState, QString());
        // The other event ends up with exactly one deliverer, the one link added to it.
        EXPECT_EQ(administrator.value("SELECT count(*) FROM nax_etno_gjenstand_o.hendelse_aktor_rolle WHERE hid = " + other),
                  QStringLiteral("1"));
        EXPECT_EQ(OverviewDiffering(administrator, "WHERE hid IN (" + event.hid + ", " + other + ")"), QStringLiteral("0"));
    }
}

// A curator's transaction under REPEATABLE READ, which does not see what others commit after
// it began, writes what an event's overview is made of while another curator changes the rest
// of it and commits: the overview reads as made from what both committed, and a later commit
// under the usual level keeps it so.
TEST_F(CollectionSchemaTest, ATransactionUnderRepeatableReadLeavesTheOverviewAsCommitted)
{
    Session administrator(database().asSuperuser());
    Session repeatable(database().as(kCurator));
    Session other(database().as(kCurator));
    struct Case {
        const char* what;
        std::function<QString(const DeliveredEvent&, const QString&)> repeatableWrites, otherWrites;
    };
    // Renames the shared person.
    const auto rename = [](const DeliveredEvent& e, const QString&) {
        return "UPDATE nax_felles.person SET navn = 'Nytt navn' WHERE aktorid = " + e.person;
    };
    // Links the person as deliverer of the given event.
    const auto link = [](const DeliveredEvent& e, const QString& event) {
        return "INSERT INTO hendelse_aktor_rolle (hid, aktorid, rolleid) VALUES (" + event + ", " + e.person + ", 120)";
    };
    // Each case swaps which write runs under REPEATABLE READ and which commits meanwhile.
    const Case cases[] = {
        {"a link under REPEATABLE READ, a rename committed meanwhile", link, rename},
        {"a rename under REPEATABLE READ, a link committed meanwhile", rename, link},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DeliveredEvent delivered = NewDeliveredEvent(administrator, other);
        const QString event = other.value(QStringLiteral("SELECT laghendelser.ny_forvaltningshendelse('innkomst.mottak')"));
        // Under REPEATABLE READ, PostgreSQL takes the snapshot at the transaction's first
        // statement, not at BEGIN.
        repeatable.rows(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ"));
        // This select fixes the snapshot before the other curator's write, which the transaction
        // will then not see.
        repeatable.rows(QStringLiteral("SELECT count(*) FROM hendelser"));
        // Autocommits while the repeatable transaction is open.
        other.rows(c.otherWrites(delivered, event));
        // The repeatable transaction writes on its old snapshot; the statement and the commit must
        // both succeed.
        repeatable.rows(c.repeatableWrites(delivered, event));
        EXPECT_EQ(repeatable.run(QStringLiteral("COMMIT")).sqlState, QString());
        const QString both = "WHERE hid IN (" + delivered.hid + ", " + event + ")";
        EXPECT_EQ(OverviewDiffering(administrator, both), QStringLiteral("0"));
        // Both events must show only the new name: the first event through its existing deliverer,
        // the new event through the link.
        EXPECT_EQ(administrator.value("SELECT string_agg(levert_av, ' ') FROM nax_etno_gjenstand_o.v_hendelse_oversikt " + both),
                  QStringLiteral("Nytt navn Nytt navn"));
        // Any later commit that writes the overview makes the rows anew.
        other.rows("UPDATE tid SET date_slutt = timestamp '2026-05-06' WHERE tidid = " + delivered.time);
        // No event is left unfinished after that later commit.
        EXPECT_EQ(administrator.value(QStringLiteral("SELECT count(*) FROM nax_etno_gjenstand_o.hendelse_oversikt_uferdig")),
                  QStringLiteral("0"));
        // The stored rows must equal what hendelse_oversikt_lag makes for both events, column by
        // column with NULLs compared as equal, so the count is 2.
        EXPECT_EQ(administrator.value("SELECT count(*) FROM nax_etno_gjenstand_o.hendelse_oversikt o "
                                      "JOIN nax_etno_gjenstand_o.hendelse_oversikt_lag(ARRAY[" + delivered.hid + ", " + event
                                      + "]) l USING (hid) WHERE (o.hendelsestypeider, o.fra, o.til, o.levert_av_ider) IS NOT DISTINCT FROM "
                                        "(l.hendelsestypeider, l.fra, l.til, l.levert_av_ider)"),
                  QStringLiteral("2"));
    }
}

// A rename of what many events are made of (a person who delivered them, their kind, the role
// of their time) writes none of their rows in the overview: every reader reads the new names
// at once after the commit, also of an event whose other parts another curator's transaction
// is changing meanwhile, and after that transaction commits.
TEST_F(CollectionSchemaTest, ARenameOfWhatManyEventsAreMadeOfWritesNoneOfTheirOverviewRows)
{
    Session administrator(database().asSuperuser());
    // The renames run in a superuser session of their own.
    Session renamer(database().asSuperuser());
    Session other(database().as(kCurator));
    const QString person = NewPerson(administrator, QStringLiteral("Leverandør"));
    // A kind of the test's own, so renaming it does not touch the demo's kinds.
    const QString kind = administrator.value(
        QStringLiteral("INSERT INTO nax_etno_gjenstand_o.hendelsestyper (hendelsestype) VALUES ('proevetype') "
                       "RETURNING hendelsestypeid"));
    // The 500 events with the lowest hid, used as a subquery below.
    const QString events = QStringLiteral("SELECT hid FROM nax_etno_gjenstand_o.hendelser ORDER BY hid LIMIT 500");
    // Links the test's person and kind to all 500 events in one text.
    administrator.rows("INSERT INTO nax_etno_gjenstand_o.hendelse_aktor_rolle (hid, aktorid, rolleid) SELECT hid, " + person
                       + ", 120 FROM (" + events + ") e; INSERT INTO nax_etno_gjenstand_o.hendelse_hendelsestyper "
                       "(hid, hendelsestypeid) SELECT hid, " + kind + " FROM (" + events + ") e");
    const QString linked = "WHERE hid IN (" + events + ")";
    // At least one of these events has a time in role 113, so renaming role 113 below touches
    // them.
    ASSERT_NE(administrator.value("SELECT count(*) FROM nax_etno_gjenstand_o.hendelse_tid_rolle WHERE rolleid = 113 AND hid IN ("
                                  + events + ")"),
              QStringLiteral("0"));
    // Another curator changes one of the events and leaves the transaction open.
    const QString changed = administrator.value("SELECT hid FROM (" + events + ") e ORDER BY hid OFFSET 7 LIMIT 1");
    other.rows(QStringLiteral("BEGIN"));
    // Adds a kind to that event in an open transaction, so the rename below commits while it is
    // still open.
    other.rows("INSERT INTO hendelse_hendelsestyper (hid, hendelsestypeid) SELECT " + changed
               + ", min(hendelsestypeid) FROM hendelsestyper WHERE hendelsestypeid NOT IN "
                 "(SELECT hendelsestypeid FROM hendelse_hendelsestyper WHERE hid = " + changed + ")");
    // Records each overview row's xmin, which changes whenever the row is written anew; the temp
    // table lives in the administrator's session only.
    administrator.rows(QStringLiteral("CREATE TEMP TABLE foer AS SELECT hid, xmin::text AS x FROM nax_etno_gjenstand_o.hendelse_oversikt"));
    // Counts the overview rows rewritten since the xmin values were recorded.
    const QString rewritten = QStringLiteral("SELECT count(*) FROM nax_etno_gjenstand_o.hendelse_oversikt o JOIN foer f "
                                             "USING (hid) WHERE o.xmin::text <> f.x");
    // One text with BEGIN and COMMIT renaming the person, the kind and role 113 together.
    const auto rename = [&](const QString& role) {
        renamer.rows("BEGIN; UPDATE nax_felles.person SET navn = 'Nytt navn' WHERE aktorid = " + person
                     + "; UPDATE nax_etno_gjenstand_o.hendelsestyper SET hendelsestype = 'ny_proevetype' WHERE hendelsestypeid = "
                     + kind + "; UPDATE nax_etno_gjenstand_o.rolle SET rolle = '" + role + "' WHERE rolleid = 113; COMMIT");
    };
    rename(QStringLiteral("tidspunkt (nytt navn)"));
    // The rename must not rewrite any overview row.
    EXPECT_EQ(administrator.value(rewritten), QStringLiteral("0"));
    // The LIKE patterns match the new names as the view shows them; all 500 linked events must
    // match.
    const QString readsTheNewNames = "SELECT count(*) FROM nax_etno_gjenstand_o.v_hendelse_oversikt " + linked
                                     + " AND levert_av LIKE '%Nytt navn' AND hendelsestype LIKE '%Ny proevetype%'";
    // Fresh sessions as guest and curator must read the new names right after the rename commits.
    for (const QString& login : {kGuest, kCurator}) {
        Session reader(database().as(login));
        EXPECT_EQ(reader.value(readsTheNewNames), QStringLiteral("500")) << qPrintable(login);
    }
    // The other curator, still inside its transaction, must read the new names too.
    EXPECT_EQ(other.value(readsTheNewNames), QStringLiteral("500"));
    EXPECT_EQ(OverviewDiffering(administrator, linked), QStringLiteral("0"));
    // Committing the other curator's change must keep the new names and the rebuilt state.
    other.rows(QStringLiteral("COMMIT"));
    EXPECT_EQ(administrator.value(readsTheNewNames), QStringLiteral("500"));
    EXPECT_EQ(OverviewDiffering(administrator, linked), QStringLiteral("0"));
    // Renames the role back. The changed event's row was rewritten by the other curator's commit
    // after xmin was recorded, so only that row is allowed to differ.
    rename(QStringLiteral("tidspunkt"));
    EXPECT_EQ(administrator.value(rewritten + " AND hid <> " + changed), QStringLiteral("0"));
}

// What a statement writes for the overview does not grow with what its transaction wrote
// before: in a transaction of 4 000 links, each a statement of its own, the last hundred write
// as many rows (in every table, its notes' included) as the second hundred. The overview is
// right after the commit.
TEST_F(CollectionSchemaTest, EachStatementOfALongTransactionWritesAsMuchForTheOverview)
{
    Session administrator(database().asSuperuser());
    Session curator(database().as(kCurator));
    const QString person = NewPerson(administrator, QStringLiteral("Leverandør"));
    // 2000 events with two roles each give 4000 inserts, one statement each.
    const QStringList events = administrator.column(
        QStringLiteral("SELECT hid FROM nax_etno_gjenstand_o.hendelser ORDER BY hid LIMIT 2000"));
    ASSERT_EQ(events.size(), 2000);
    // pg_stat_xact_all_tables counts the rows the current transaction inserted, updated and
    // deleted per table, including those written by triggers, so the sum grows with everything
    // this transaction writes.
    const auto rowsWritten = [&] {
        return curator.value(QStringLiteral("SELECT sum(n_tup_ins + n_tup_upd + n_tup_del) FROM pg_stat_xact_all_tables"))
            .toLongLong();
    };
    curator.rows(QStringLiteral("BEGIN"));
    QList<qint64> written;
    int statement = 0;
    for (const QString& event : events) {
        for (const QString& role : {QStringLiteral("120"), QStringLiteral("121")}) {
            // Readings are taken before statements 0, 100, ..., 3900, which gives 40 of them.
            if (statement % 100 == 0)
                written << rowsWritten();
            curator.rows("INSERT INTO hendelse_aktor_rolle (hid, aktorid, rolleid) VALUES (" + event + ", " + person + ", "
                         + role + ")");
            ++statement;
        }
    }
    // The 41st reading, taken after statement 3999.
    written << rowsWritten();
    ASSERT_EQ(written.size(), 41);
    // Reading 40 minus reading 39 covers statements 3900 to 3999; reading 2 minus reading 1 covers
    // statements 100 to 199. The two must be equal.
    EXPECT_EQ(written[40] - written[39], written[2] - written[1]);
    EXPECT_EQ(curator.run(QStringLiteral("COMMIT")).sqlState, QString());
    // After the commit, every event must read as rebuilt.
    EXPECT_EQ(OverviewDiffering(administrator, QString()), QStringLiteral("0"));
}

// Who last wrote a row is noted with the write, so that a user refused a row that another
// changed is told who: the note goes with the write's transaction and savepoint, makes no
// writer wait for another, and no login writes it or reads it but through its routine.
TEST_F(CollectionSchemaTest, TheLastWriterOfARowIsNotedWithItsWrite)
{
    Session superuser(database().asSuperuser());
    const QStringList events =
        superuser.column(QStringLiteral("SELECT hid FROM nax_etno_gjenstand_o.hendelser ORDER BY hid LIMIT 2"));
    ASSERT_EQ(events.size(), 2);
    // Writes the row without changing a value, which still counts as a write to be noted.
    const auto touch = [](const QString& hid) {
        return QStringLiteral("UPDATE nax_etno_gjenstand_o.hendelser SET saksnr = saksnr WHERE hid = %1").arg(hid);
    };
    // row_written_by is given the row's rowid and returns the login that wrote it last.
    const auto writerOf = [](const QString& hid) {
        return QStringLiteral("SELECT nax_compat.row_written_by(rowid) FROM nax_etno_gjenstand_o.hendelser WHERE hid = %1")
            .arg(hid);
    };
    Session administrator(database().as(kAdministrator));
    Session curator(database().as(kCurator));
    Session guest(database().as(kGuest));
    // Autocommits, so every session then sees the administrator as the last writer.
    administrator.rows(touch(events[0]));
    EXPECT_EQ(curator.value(writerOf(events[0])), QStringLiteral("NAXADMIN"));
    EXPECT_EQ(guest.value(writerOf(events[0])), QStringLiteral("NAXADMIN")) << "whoever reads the row";

    // Uncommitted, the write is noted for its own session only; a savepoint rolled back
    // takes its note with it.
    curator.rows(QStringLiteral("BEGIN"));
    // The savepoint lets the note be rolled back separately from the transaction.
    curator.rows(QStringLiteral("SAVEPOINT s"));
    curator.rows(touch(events[0]));
    // The curator sees its own uncommitted note, while the guest still sees the committed one.
    EXPECT_EQ(curator.value(writerOf(events[0])), QStringLiteral("KURATOR"));
    EXPECT_EQ(guest.value(writerOf(events[0])), QStringLiteral("NAXADMIN"));
    // Another writer of another row does not wait for the note of this one.
    administrator.rows(QStringLiteral("SET lock_timeout = '2s'"));
    EXPECT_EQ(administrator.run(touch(events[1])).sqlState, QString());
    // Rolling back to the savepoint must bring back the committed writer.
    curator.rows(QStringLiteral("ROLLBACK TO SAVEPOINT s"));
    EXPECT_EQ(curator.value(writerOf(events[0])), QStringLiteral("NAXADMIN"));
    // A row made is noted as written by its maker.
    const QString made = curator.value(QStringLiteral(
        "INSERT INTO nax_etno_gjenstand_o.hendelser (saksnr) VALUES ('2026/notert') RETURNING hid"));
    EXPECT_EQ(curator.value(writerOf(made)), QStringLiteral("KURATOR"));
    // A row deleted takes its note with it.
    const QString rowid = curator.value(QStringLiteral("SELECT rowid FROM nax_etno_gjenstand_o.hendelser WHERE hid = %1").arg(made));
    curator.rows(QStringLiteral("DELETE FROM nax_etno_gjenstand_o.hendelser WHERE hid = %1").arg(made));
    // For the deleted row's rowid the note is gone, so the value is NULL and reads as empty.
    EXPECT_EQ(curator.value(QStringLiteral("SELECT nax_compat.row_written_by(%1)").arg(rowid)), QString());
    // Undoes the insert and the delete.
    curator.rows(QStringLiteral("ROLLBACK"));

    // The curator is refused any direct read or write of the note table and any call of the
    // routine that notes writers.
    for (const char* statement :
         {"SELECT * FROM nax_compat.row_writer", "INSERT INTO nax_compat.row_writer VALUES (1, 1, 'kurator')",
          "UPDATE nax_compat.row_writer SET login = 'kurator'", "CALL nax_compat.note_row_writers('hendelser')"})
        EXPECT_EQ(curator.run(QString::fromUtf8(statement)).sqlState, QStringLiteral("42501")) << statement;
}

class DemoGeneratorTest : public DatabaseTest {};

TEST_F(DemoGeneratorTest, TheSameSeedGivesTheSameCollection)
{
    Session administrator(database().asSuperuser());
    // brutte_fremmednokler lists broken foreign keys; the built demo must have none.
    EXPECT_EQ(administrator.column(QStringLiteral("SELECT skranke FROM nax_demo.brutte_fremmednokler()")), QStringList());
    // The size and seed the built collection was generated with; value(0) gives an empty Row if
    // the table is empty.
    const Row made = administrator.rows(QStringLiteral("SELECT storrelse, fro FROM nax_demo.generering")).value(0);
    ASSERT_EQ(made.value(QStringLiteral("storrelse")), QStringLiteral("small"));
    // tom empties the collection, generer makes it again with the given size and seed, and
    // sjekksum returns the checksum of the result.
    const auto regenerate = [&](const QString& seed) {
        administrator.rows(QStringLiteral("CALL nax_demo.tom()"));
        administrator.rows(QStringLiteral("CALL nax_demo.generer('small', %1)").arg(seed));
        return administrator.value(QStringLiteral("SELECT nax_demo.sjekksum()"));
    };
    // Against a collection generated anew: the built one also holds what later demo files add
    // to it (the duplicate variants).
    const QString checksum = regenerate(made.value(QStringLiteral("fro")));
    EXPECT_EQ(regenerate(made.value(QStringLiteral("fro"))), checksum);
    // A different seed must give a different collection.
    EXPECT_NE(regenerate(QStringLiteral("77")), checksum);
    // The generator chose every key itself; its references hold.
    EXPECT_EQ(administrator.column(QStringLiteral("SELECT skranke FROM nax_demo.brutte_fremmednokler()")), QStringList());
}

} // namespace
