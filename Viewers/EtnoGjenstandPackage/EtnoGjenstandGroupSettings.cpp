/*
 * Holds the fixed settings of the object editor's property groups and relation lists, built once
 * as function-local statics and returned by reference, so pointers into them such as
 * TEtnoGjenstandGroupPages keeps stay valid until the program ends. Grupper lists five event
 * groups and then eleven value groups, and this order is the order of their widgets on the pages.
 * The lookup constants describe the code tables the pick dialogs search; OppslagSql and
 * SoekeMoenster turn one of them and the user's text into that search. Rolle gives the role that a
 * relation list's rows take for a given group.
 */
#include "EtnoGjenstandGroupSettings.h"

#include "NAXE_GjenstandKontrollere.h"
#include "NAXE_GjenstandPackage.h"

namespace EtnoGjenstandGrupper {
namespace {


// One instantiation per controller class gives every group a factory of the same signature, so the
// settings hold a plain function pointer; the wiring's arguments pass through unchanged.
template <class TKontroller>
TNaxEtnoHendelsesKontroller* Lag(TNaxEtnoHendelser_DBKobling* kobling, const QList<TOracleDataSet*>& datasets, QAction* ny,
                                 QCheckBox* avslutt, const QString& name)
{
    return new TKontroller(kobling, datasets, ny, avslutt, name);
}

// Code-table entries marked hidden are never offered.
#define NAX_IKKE_SKJULT " and ((skjule is null) or (skjule<>'1'))"

// OppslagSql joins prefix, bind variable and suffix: here select * from sted t where
// lower(Stedtekst)  like :soeketekst order by Stedtekst.
const TEtnoGjenstandOppslag kSted{
    "stedid", " (Stedtekst)", "select * from sted t where lower(Stedtekst)  like ", " order by Stedtekst",
    {{"Engelsk_Stedtekst", "engelsk_stedtekst", 0}, {"Stedid", "stedid", 0}, {"Stedtekst", "stedtekst", 0},
     {"Stedstype", "stedstype", 0}, {"Lokalitet", "lokalitet", 0}, {"By_Bygd", "by_bygd", 0}, {"Landsdel", "landsdel", 0},
     {"Nasjon", "nasjon", 0}, {"Region1", "region1", 0}, {"Region2", "region2", 0}, {"Spraak_Etn", "spraak_etn", 0},
     {"Owc_Spraak_Etn", "owc_spraak_etn", 0}, {"Owc_Kode", "owc_kode", 0}, {"Område", "omraade", 0},
     {"Originaltsted", "originaltsted", 0}, {"Er_Toppnode", "er_toppnode", 0}, {"Del_Av", "del_av", 0},
     {"Strekkodeid", "strekkodeid", 0}, {"Strekkodeid_Hid", "strekkodeid_hid", 0}},
    {"stedid"}};
// The Person, Kjalder and Folkegruppe lookups all key on aktorid, the column their lists join on
// in hendelse_aktor_rolle.
const TEtnoGjenstandOppslag kPerson{
    "aktorid", " (Navn)", "select * from person t where lower(Navn)  like ", " order by Navn",
    {{"Aktorid", "aktorid", 0}, {"Navn", "navn", 0}, {"Username", "username", 0}, {"Adresse", "adresse", 0},
     {"Telefon", "telefon", 0}},
    {"aktorid"}};
const TEtnoGjenstandOppslag kKjalder{
    "aktorid", " (Kjønn/Alder)", "select * from kjalder t where lower(Kjaldertekst)  like ", " order by Kjaldertekst",
    {{"Aktorid", "aktorid", 0}, {"Kjønn/Alder", "kjaldertekst", 0}},
    {"aktorid"}};
const TEtnoGjenstandOppslag kFolkegruppe{
    "aktorid", " (Normert_Term)", "select * from folkegrupper t where lower(NORMERT_TERM)  like ", " order by NORMERT_TERM",
    {{"Aktorid", "aktorid", 0}, {"Folkegruppe", "folkegruppe", 0}, {"Normert_Term", "normert_term", 0},
     {"Gml_Term", "gml_term", 0}, {"Kaste_Ugr", "kaste_ugr", 0}, {"Owc", "owc", 0}, {"Kladd", "kladd", 0},
     {"Original_Term", "original_term", 0}},
    {"aktorid"}};
// The hidden-entry filter and the order clause form one suffix by literal concatenation, so it
// follows like :soeketekst with an and before the order by.
const TEtnoGjenstandOppslag kGjenstandstype{
    "gjtypeid", " (Gjenstandstype)", "select * from gjenstandstyper t where lower(GJType)  like ",
    NAX_IKKE_SKJULT " order by GJType",
    {{"Gjtypeid", "gjtypeid", 0}, {"Gjenstandstype", "gjtype", 0}, {"Engelsk_Type", "engelsk_type", 0},
     {"Skjule", "skjule", 0}},
    {"gjtypeid", "Skjule"}};
const TEtnoGjenstandOppslag kGjenstandsterm{
    "gjenstandstermid", " (Gjenstandsterm)", "select * from gjenstandstermer t where lower(Gjenstandsterm)  like ",
    NAX_IKKE_SKJULT " order by Gjenstandsterm",
    {{"Gjenstandstermid", "gjenstandstermid", 0}, {"Gjenstandsterm", "gjenstandsterm", 0}, {"Skjule", "skjule", 0},
     {"Engelsk_Term", "engelsk_term", 0}},
    {"gjenstandstermid", "Skjule"}};
const TEtnoGjenstandOppslag kOcm{
    "ocmid", " (Ocmtekst)", "select * from ocm t where lower(ocmtekst)  like ", NAX_IKKE_SKJULT " order by ocmtekst",
    {{"Ocmid", "ocmid", 0}, {"Ocmkode", "ocmkode", 0}, {"Ocmtekst", "ocmtekst", 0}, {"Skjule", "skjule", 0}},
    {"ocmid", "Skjule"}};
const TEtnoGjenstandOppslag kMateriale{
    "matrid", " (Materiale)", "select * from materialer t where lower(Materiale)  like ",
    NAX_IKKE_SKJULT " order by Materiale",
    {{"Matrid", "matrid", 0}, {"Materiale", "materiale", 0}, {"Materialtype", "materialtype", 0},
     {"Materialelement", "materialelement", 0}, {"Skjule", "skjule", 0}, {"Material (eng)", "engelsk_materiale", 0},
     {"Type of material", "engelsk_materialtype", 0}, {"Engelsk_Materialelement", "engelsk_materialelement", 0}},
    {"matrid", "Skjule"}};
// Varianter has no hidden-entry filter, so its search offers every entry.
const TEtnoGjenstandOppslag kVariant{
    "variantid", " (Variant)", "select * from varianter t where lower(variant)  like ", " order by variant",
    {{"Variantid", "variantid", 0}, {"Variant", "variant", 0}, {"Variant (engelsk)", "engelsk_variant", 0}},
    {"variantid"}};

#undef NAX_IKKE_SKJULT

using T = TEtnoGjenstandGruppeType;
using S = TEtnoGjenstandSide;
using P = TGjenstand_Package_Auto;

// An event group: its row is written by its dataset.
TEtnoGjenstandGruppeInnstilling Hendelse(const char* name, const char* caption, S side, const char* dataset,
                                         const char* box, const char* ny, const char* sql,
                                         std::vector<TEtnoGjenstandKolonne> columns, bool lister, int sted, int aktor,
                                         TEtnoGjenstandKontrollerFabrikk kontroller)
{
    // Event groups have no updating table, package family, package calls, value field or lookup;
    // only they can have relation lists and role numbers, and the caller gives their page.
    return {name, caption, T::Hendelse, side, dataset, box, ny, sql, "", nullptr, nullptr, nullptr, nullptr, nullptr,
            std::move(columns), nullptr, lister, sted, aktor, kontroller};
}

TEtnoGjenstandGruppeInnstilling Verdi(const char* name, const char* caption, T type, const char* dataset, const char* box,
                                      const char* ny, const char* sql, const char* updatingTable, const char* family,
                                      TEtnoGjenstandInsert insert, TEtnoGjenstandUpdate update, TEtnoGjenstandDelete remove,
                                      const char* valueField, std::vector<TEtnoGjenstandKolonne> columns,
                                      const TEtnoGjenstandOppslag* oppslag, TEtnoGjenstandKontrollerFabrikk kontroller)
{
    // Value groups always sit on the catalogue page, with no relation lists and roles 0, and carry
    // the family and package calls that write their rows.
    return {name, caption, type, S::Katalogisering, dataset, box, ny, sql, updatingTable, family, insert, update, remove,
            valueField, std::move(columns), oppslag, false, 0, 0, kontroller};
}

// Fills the family name and its three package calls from one token: NAX_VERDI(OCM) gives "OCM",
// &P::OCM_INSERT, &P::OCM_UPDATE, &P::OCM_DELETE.
#define NAX_VERDI(FAMILY) #FAMILY, &P::FAMILY##_INSERT, &P::FAMILY##_UPDATE, &P::FAMILY##_DELETE

} // namespace

const std::vector<TEtnoGjenstandGruppeInnstilling>& Grupper()
{
    // Initialised on first call and never changed. Event groups select through the object's *_hid
    // column, so each shows the one event the object points to; free-text value groups select
    // their link table for :gjenstandid, while lookup value groups join the code table to the link
    // table and take rowid and hid from the link row, so a grid row stands for the link. Only the
    // three provenance groups have relation lists, with place and actor roles 9 and 11 for
    // Produksjon and 10 and 12 for the two use groups.
    static const std::vector<TEtnoGjenstandGruppeInnstilling> grupper{
        Hendelse("Faktisk_Bruk", "Faktisk bruk", S::FaktiskBruk, "dsetFaktisk_bruk_auto", "chkAvsluttFaktisk_BrukH",
                 "acNyFaktisk_BrukH",
                 "select t.rowid, t.* from faktisk_bruk t, gjenstand g where g.gjenstandid =:gjenstandid and g.faktisk_bruk_hid=t.hid",
                 {}, true, 10, 12, &Lag<TNaxEtnoHendelsesKontroller_Faktisk_Bruk>),
        Hendelse("Typisk_Bruk", "Typisk bruk", S::TypiskBruk, "dsetTypisk_bruk_auto", "chkAvsluttTypisk_BrukH",
                 "acNyTypisk_brukH",
                 "select t.rowid, t.* from typisk_bruk t, gjenstand g where g.gjenstandid =:gjenstandid and g.typisk_bruk_hid=t.hid",
                 {}, true, 10, 12, &Lag<TNaxEtnoHendelsesKontroller_Typisk_Bruk>),
        Hendelse("Maal", "Mål", S::Katalogisering, "dsetMaal_auto", "chkAvsluttMaalH", "acNyMaalH",
                 "select t.rowid, t.* from maal t, gjenstand g where g.gjenstandid =:gjenstandid and g.maal_hid=t.hid",
                 {{"Bredde", "bredde", 0}, {"Diameter", "diameter", 0}, {"Høyde", "høyde", 0}, {"Lengde", "lengde", 0},
                  {"Annet mål", "annetmaal", 0}, {"Stb", "stb", 0}, {"Sth", "sth", 0}, {"Stl", "stl", 0},
                  {"Stt", "stt", 0}, {"Tykkelse", "tykkelse", 0}, {"Vekt", "vekt", 0}},
                 false, 0, 0, &Lag<TNaxEtnoHendelsesKontroller_Maal>),
        Hendelse("Gjenstandsbeskrivelse", "Gjenstandsbeskrivelse", S::Katalogisering, "dsetGjenstandsbeskrivelse_auto",
                 "chkAvsluttGjenstandsbeskrivelseH", "acNyGjenstandsbeskrivelseH",
                 "select t.rowid, t.* from gjenstandsbeskrivelser t, gjenstand g where g.gjenstandid =:gjenstandid and g.gjenstandsbeskrivelse_hid=t.hid",
                 {}, false, 0, 0, &Lag<TNaxEtnoHendelsesKontroller_Gjenstandsbeskrivelse>),
        Hendelse("Produksjon", "Produksjon", S::Produksjon, "dsetProduksjon_auto", "chkAvsluttProduksjonH",
                 "acNyProduksjonH",
                 "select t.rowid, t.* from produksjoner t, gjenstand g where g.gjenstandid =:gjenstandid and g.produksjon_hid=t.hid",
                 {}, true, 9, 11, &Lag<TNaxEtnoHendelsesKontroller_Produksjon>),
        Verdi("GjenstandEmisk", "Emisk (gjenstand)", T::Fritekst, "dsetGjenstandEmisk_auto", "chkAvsluttGjenstandEmiskH",
              "acNyGjenstandEmiskH", "select t.rowid, t.* from gjenstand_gjenstandemisk t where t.gjenstandid =:gjenstandid", "",
              NAX_VERDI(GJEMISK), "gjenstandemisk", {{"Emisk (gjenstand)", "gjenstandemisk", 200}}, nullptr,
              &Lag<TNaxEtnoHendelsesKontroller_GjenstandEmisk>),
        Verdi("MaterialeEmisk", "Emisk (materiale)", T::Fritekst, "dsetMaterialeEmisk_Auto", "chkAvsluttMaterialeEmiskH",
              "acNyMaterialeEmiskH", "select t.rowid, t.* from gjenstand_matremisk t where t.gjenstandid =:gjenstandid", "",
              NAX_VERDI(MATREMISK), "matremisk", {{"Emisk (materiale)", "matremisk", 200}}, nullptr,
              &Lag<TNaxEtnoHendelsesKontroller_MaterialeEmisk>),
        Verdi("Gjenstandstype", "Gjenstandstype", T::Oppslag, "dsetGjenstandstype_auto", "chkAvsluttGjenstandstypeH",
              "acNyGjenstandstypeH",
              "select ct.rowid, t.*, ct.hid from gjenstandstyper t, gjenstand_gjenstandstype ct where ct.gjenstandid =:gjenstandid and t.gjtypeid=ct.gjtypeid",
              "gjenstand_gjenstandstype", NAX_VERDI(GJTYPE), "gjtypeid",
              {{"Gjenstandstype", "gjtype", 100}, {"Object type", "engelsk_type", 100}}, &kGjenstandstype,
              &Lag<TNaxEtnoHendelsesKontroller_Gjenstandstype>),
        Verdi("Gjenstandsterm", "Gjenstandsterm", T::Oppslag, "dsetGjenstandsterm_auto", "chkAvsluttGjenstandsTermH",
              "acNyGjenstandstermH",
              "select ct.rowid, t.*, ct.hid from gjenstandstermer t, gjenstand_gjterm ct where ct.gjenstandid =:gjenstandid and t.gjenstandstermid=ct.gjenstandstermid",
              "gjenstand_gjterm", NAX_VERDI(GJTERM), "gjenstandstermid",
              {{"Gjenstandsterm", "gjenstandsterm", 100}, {"Object name", "engelsk_term", 100}}, &kGjenstandsterm,
              &Lag<TNaxEtnoHendelsesKontroller_Gjenstandsterm>),
        Verdi("OCM", "OCM", T::Oppslag, "dsetOcm_auto", "chkAvsluttOCMH", "acNyOCMH",
              "select ct.rowid, t.*, ct.hid from ocm t, gjenstand_ocm ct where ct.gjenstandid =:gjenstandid and t.ocmid=ct.ocmid",
              "gjenstand_ocm", NAX_VERDI(OCM), "ocmid", {{"Ocmkode", "ocmkode", 45}, {"Ocmtekst", "ocmtekst", 100}}, &kOcm,
              &Lag<TNaxEtnoHendelsesKontroller_OCM>),
        Verdi("Epokestil", "Epokestil", T::Fritekst, "dsetEpokestil_auto", "chkAvsluttEpokestilH", "acNyEpokestilH",
              "select t.rowid, t.* from gjenstand_epokestil t where t.gjenstandid =:gjenstandid", "", NAX_VERDI(EPOKESTIL),
              "epokestil", {{"epokestil", "epokestil", 0}}, nullptr, &Lag<TNaxEtnoHendelsesKontroller_Epokestil>),
        Verdi("Materiale", "Materiale", T::Oppslag, "dsetMateriale_auto", "chkAvsluttMaterialeH", "acNyMaterialeH",
              "select ct.rowid, t.*, ct.hid from materialer t, gjenstand_materiale ct where ct.gjenstandid =:gjenstandid and t.matrid=ct.matrid",
              "gjenstand_materiale", NAX_VERDI(MATERIALE), "matrid",
              {{"Materiale", "materiale", 100}, {"Materialtype", "materialtype", 100}, {"Materialelement", "materialelement", 100},
               {"Material (eng)", "engelsk_materiale", 100}, {"Type of material", "engelsk_materialtype", 100}},
              &kMateriale, &Lag<TNaxEtnoHendelsesKontroller_Materiale>),
        Verdi("Innskripsjon", "Innskripsjon", T::Fritekst, "dsetInnskripsjon_auto", "chkAvsluttInnskripsjonH",
              "acNyInnskripsjonH", "select t.rowid, t.* from gjenstand_sign t where t.gjenstandid =:gjenstandid", "",
              NAX_VERDI(INNSKRIPSJON), "sign", {{"Innskripsjon", "sign", 200}}, nullptr,
              &Lag<TNaxEtnoHendelsesKontroller_Innskripsjon>),
        Verdi("Religion", "Religion", T::Fritekst, "dsetReligion_auto", "chkAvsluttReligionH", "acNyReligionH",
              "select t.rowid, t.* from gjenstand_religion t where t.gjenstandid =:gjenstandid", "", NAX_VERDI(RELIGION),
              "religion", {{"Religion", "religion", 200}}, nullptr, &Lag<TNaxEtnoHendelsesKontroller_Religion>),
        Verdi("Spraak", "Språk", T::Fritekst, "dsetSpraak_Auto", "chkAvsluttSpraakH", "acNySpraakH",
              "select t.rowid, t.* from gjenstand_spraak t where t.gjenstandid =:gjenstandid", "", NAX_VERDI(SPRAAK),
              "spraak", {{"Språk", "spraak", 200}}, nullptr, &Lag<TNaxEtnoHendelsesKontroller_Spraak>),
        Verdi("Variant", "Variant", T::Oppslag, "dsetVariant_Auto", "chkAvsluttVariantH", "acNyVariantH",
              "select ct.rowid, t.*, ct.hid from varianter t, gjenstand_variant ct where ct.gjenstandid =:gjenstandid and t.variantid=ct.variantid",
              "gjenstand_variant", NAX_VERDI(VARIANT), "variantid",
              {{"Variant", "variant", 200}, {"Variant (engelsk)", "engelsk_variant", 200}}, &kVariant,
              &Lag<TNaxEtnoHendelsesKontroller_Variant>),
    };
    return grupper;
}

#undef NAX_VERDI

const std::vector<TEtnoGjenstandListeInnstilling>& Lister()
{
    // Each list selects the rows of one event through :hid. Sted reads hendelse_sted_rolle; the
    // other three share hendelse_aktor_rolle, each inner-joined to its own actor table, so a row
    // appears only in the list whose table holds its aktorid.
    static const std::vector<TEtnoGjenstandListeInnstilling> lister{
        {TEtnoGjenstandListe::Sted, "sted", "Sted", "Sted",
         "select t.rowid, s.* from hendelse_sted_rolle t, sted s where t.hid=:hid and s.stedid=t.stedid",
         "hendelse_sted_rolle", "",
         {{"Stedtekst", "stedtekst", 100}, {"Oppr. Stedsnavn", "originaltsted", 50}, {"Område", "omraade", 50},
          {"Lokalitet", "lokalitet", 50}, {"Landsby/by", "by_bygd", 50}, {"Landsdel", "landsdel", 50},
          {"Land", "nasjon", 50}, {"Region1", "region1", 50}, {"Region2", "region2", 50}, {"OWC", "owc_kode", 20},
          {"Engelsk_Stedtekst", "engelsk_stedtekst", 50}},
         &kSted},
        {TEtnoGjenstandListe::Person, "person", "Person", "Person",
         "select h.rowid, h.*, a.navn from  hendelse_aktor_rolle h, person a where h.aktorid=a.aktorid and hid=:hid",
         "hendelse_aktor_rolle", "hidaktorrolleid", {{"Person", "navn", 200}}, &kPerson},
        {TEtnoGjenstandListe::Kjalder, "kjalder", "Kjalder", "Kjønn/Alder",
         "select h.rowid, h.*, a.kjaldertekst from  hendelse_aktor_rolle h, kjalder a where h.aktorid=a.aktorid and hid=:hid",
         "hendelse_aktor_rolle", "hidaktorrolleid", {{"Kjønn/Alder/Sos.status/Religion", "kjaldertekst", 200}}, &kKjalder},
        {TEtnoGjenstandListe::Folkegruppe, "folkegruppe", "Folkegruppe", "Folkegruppe",
         "select h.rowid, h.*, a.normert_term, a.owc from  hendelse_aktor_rolle h, Folkegrupper a where h.aktorid=a.aktorid and hid=:hid",
         "hendelse_aktor_rolle", "hidaktorrolleid", {{"Folkegruppe", "normert_term", 200}, {"Owc", "owc", 200}},
         &kFolkegruppe},
    };
    return lister;
}

// Sted takes the group's place role, and Person and Folkegruppe take its actor role (9, 11 and 11
// for Produksjon); Kjalder takes kRolleKjalder, the same for every group.
int Rolle(const TEtnoGjenstandGruppeInnstilling& gruppe, TEtnoGjenstandListe liste)
{
    switch (liste) {
    case TEtnoGjenstandListe::Sted: return gruppe.stedRolle;
    case TEtnoGjenstandListe::Kjalder: return kRolleKjalder;
    case TEtnoGjenstandListe::Person:
    case TEtnoGjenstandListe::Folkegruppe: return gruppe.aktorRolle;
    }
    // Reached only for a value outside the four enumerators.
    return 0;
}

// A prefix pattern for like on the lower-cased column: "  Oslo " becomes "oslo%", and empty or
// blank text becomes "%", which matches every non-null value.
QString SoekeMoenster(const QString& text)
{
    return text.trimmed().toLower() + QLatin1Char('%');
}

// The prefix ends in like and a space, and the suffix starts with a space, so the bind variable
// sits between them without further spacing.
QString OppslagSql(const TEtnoGjenstandOppslag& oppslag)
{
    return QString::fromUtf8(oppslag.queryPrefix) + QStringLiteral(":soeketekst") + QString::fromUtf8(oppslag.querySuffix);
}

} // namespace EtnoGjenstandGrupper

// Example: OCM gives acNyOCMR, and LagListe builds list action names the same way from
// group_suffix; Latin-1 suffices because every group name in Grupper is ASCII.
QString TEtnoGjenstandGruppeInnstilling::RadActionName() const
{
    return QStringLiteral("acNy") + QString::fromLatin1(name) + QLatin1Char('R');
}
