#include "NAXE_Laghendelser.h"

TLaghendelser::TLaghendelser(QObject* parent)
    : TOracleCustomPackage(QStringLiteral("NAX_ETNO_GJENSTAND_O"), QStringLiteral("LAGHENDELSER"), parent)
{
}

QVariant TLaghendelser::NYINNKOMST(const QVariant& I_HID, const QVariant& I_HENDTYPE)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::String, I_HID),
                                     In("I_HENDTYPE", TPlsqlType::String, I_HENDTYPE)};
    return CallFunction("NYINNKOMST", TPlsqlType::String, p);
}

QVariant TLaghendelser::NY_DEPONERING(const QVariant& I_HID, const QVariant& I_HENDTYPE)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::String, I_HID),
                                     In("I_HENDTYPE", TPlsqlType::String, I_HENDTYPE)};
    return CallFunction("NY_DEPONERING", TPlsqlType::String, p);
}

QVariant TLaghendelser::NYTT_LAAN(const QVariant& I_HID, const QVariant& I_HENDTYPE)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::String, I_HID),
                                     In("I_HENDTYPE", TPlsqlType::String, I_HENDTYPE)};
    return CallFunction("NYTT_LAAN", TPlsqlType::String, p);
}

QVariant TLaghendelser::NYKONSERVERING(const QVariant& I_HID, const QVariant& I_HENDTYPE)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::String, I_HID),
                                     In("I_HENDTYPE", TPlsqlType::String, I_HENDTYPE)};
    return CallFunction("NYKONSERVERING", TPlsqlType::String, p);
}

QVariant TLaghendelser::NYOBSERVASJON(const QVariant& I_HID, const QVariant& I_HENDTYPE)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::String, I_HID),
                                     In("I_HENDTYPE", TPlsqlType::String, I_HENDTYPE)};
    return CallFunction("NYOBSERVASJON", TPlsqlType::String, p);
}

QVariant TLaghendelser::NY_TOTALVURDERING(const QVariant& I_HID, const QVariant& I_HENDTYPE)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::String, I_HID),
                                     In("I_HENDTYPE", TPlsqlType::String, I_HENDTYPE)};
    return CallFunction("NY_TOTALVURDERING", TPlsqlType::String, p);
}

QVariant TLaghendelser::NYANNENBESKRIVELSE(const QVariant& I_HID, const QVariant& I_HENDTYPE)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::String, I_HID),
                                     In("I_HENDTYPE", TPlsqlType::String, I_HENDTYPE)};
    return CallFunction("NYANNENBESKRIVELSE", TPlsqlType::String, p);
}

QVariant TLaghendelser::NYIDENTIFYASSIGNMENT(const QVariant& I_HID, const QVariant& I_HENDTYPE, const QVariant& I_NRTYPE)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::String, I_HID),
                                     In("I_HENDTYPE", TPlsqlType::String, I_HENDTYPE),
                                     In("I_NRTYPE", TPlsqlType::String, I_NRTYPE)};
    return CallFunction("NYIDENTIFYASSIGNMENT", TPlsqlType::String, p);
}

QVariant TLaghendelser::NY_FORVALTNINGSHENDELSE(const QVariant& I_HENDTYPE)
{
    std::vector<TPackageParameter> p{In("I_HENDTYPE", TPlsqlType::String, I_HENDTYPE)};
    return CallFunction("NY_FORVALTNINGSHENDELSE", TPlsqlType::Number, p);
}

QVariant TLaghendelser::FINN_LAG_HENDELSESTYPE(const QVariant& I_HENDELSETYPE)
{
    std::vector<TPackageParameter> p{In("I_HENDELSETYPE", TPlsqlType::String, I_HENDELSETYPE)};
    return CallFunction("FINN_LAG_HENDELSESTYPE", TPlsqlType::Number, p);
}

void TLaghendelser::DELAVHENDELSE(const QVariant& I_DELAVHID, const QVariant& I_INNEHOLDERHID)
{
    std::vector<TPackageParameter> p{In("I_DELAVHID", TPlsqlType::Number, I_DELAVHID),
                                     In("I_INNEHOLDERHID", TPlsqlType::Number, I_INNEHOLDERHID)};
    CallProcedure("DELAVHENDELSE", p);
}

void TLaghendelser::AVSLUTTHENDELSE(const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::Number, I_HID)};
    CallProcedure("AVSLUTTHENDELSE", p);
}

void TLaghendelser::AVSLUTTALLEDELAVHENDELSER(const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::Number, I_HID)};
    CallProcedure("AVSLUTTALLEDELAVHENDELSER", p);
}

QVariant TLaghendelser::ERAVSLUTTET(const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::Number, I_HID)};
    return CallFunction("ERAVSLUTTET", TPlsqlType::Boolean, p);
}

void TLaghendelser::HENTSAKSNROGHASNOTE(const QVariant& I_HID, const QVariant& I_HENDTYPEID, QVariant& O_SAKSNR, std::unique_ptr<TLOBLocator>& O_HASNOTE)
{
    O_SAKSNR = QVariant();
    O_HASNOTE.reset();
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_HENDTYPEID", TPlsqlType::Number, I_HENDTYPEID),
                                     Out("O_SAKSNR", TPlsqlType::String),
                                     OutClob("O_HASNOTE")};
    CallProcedure("HENTSAKSNROGHASNOTE", p);
    O_SAKSNR = p[2].value;
    O_HASNOTE = TakeClob(p[3]);
}

void TLaghendelser::UPDATEDIVKOLONNERIHEND(const QVariant& I_KOLONNE, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_VERDI)
{
    std::vector<TPackageParameter> p{In("I_KOLONNE", TPlsqlType::String, I_KOLONNE),
                                     In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_TABELL", TPlsqlType::String, I_TABELL),
                                     In("I_VERDI", TPlsqlType::String, I_VERDI)};
    CallProcedure("UPDATEDIVKOLONNERIHEND", p);
}

void TLaghendelser::NYGJENSTANDTILHENDELSE(const QVariant& I_GJENSTANDID, const QVariant& I_HID, const QVariant& I_ROLLE, const QVariant& I_TABELL)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID),
                                     In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_ROLLE", TPlsqlType::Number, I_ROLLE),
                                     In("I_TABELL", TPlsqlType::String, I_TABELL)};
    CallProcedure("NYGJENSTANDTILHENDELSE", p);
}

void TLaghendelser::FJERNGJENSTANDFRAHENDELSE(const QVariant& I_GJENSTANDID, const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID),
                                     In("I_HID", TPlsqlType::Number, I_HID)};
    CallProcedure("FJERNGJENSTANDFRAHENDELSE", p);
}

void TLaghendelser::UPDATEFLEREGJENSTANDER(const QVariant& I_KOLONNE, const QVariant& I_HID, const QVariant& I_VERDI)
{
    std::vector<TPackageParameter> p{In("I_KOLONNE", TPlsqlType::String, I_KOLONNE),
                                     In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_VERDI", TPlsqlType::String, I_VERDI)};
    CallProcedure("UPDATEFLEREGJENSTANDER", p);
}

QVariant TLaghendelser::ERUTLAANT(const QVariant& I_GJENSTANDSID)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDSID", TPlsqlType::Number, I_GJENSTANDSID)};
    return CallFunction("ERUTLAANT", TPlsqlType::Boolean, p);
}

void TLaghendelser::UPDATEDIVKOLONNEIGJSTAND(const QVariant& I_KOLONNE, const QVariant& I_GJENSTANDID, const QVariant& I_VERDI)
{
    std::vector<TPackageParameter> p{In("I_KOLONNE", TPlsqlType::String, I_KOLONNE),
                                     In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID),
                                     In("I_VERDI", TPlsqlType::String, I_VERDI)};
    CallProcedure("UPDATEDIVKOLONNEIGJSTAND", p);
}

void TLaghendelser::UPDATEDEPTILGJSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID),
                                     In("I_HID", TPlsqlType::Number, I_HID)};
    CallProcedure("UPDATEDEPTILGJSTAND", p);
}

void TLaghendelser::UPDATELAANTILGJSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID),
                                     In("I_HID", TPlsqlType::Number, I_HID)};
    CallProcedure("UPDATELAANTILGJSTAND", p);
}

void TLaghendelser::UPDATEGJAKSESJONSNR(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID)};
    CallProcedure("UPDATEGJAKSESJONSNR", p);
}

void TLaghendelser::UPDATEGJBESKRIVELSE(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID)};
    CallProcedure("UPDATEGJBESKRIVELSE", p);
}

void TLaghendelser::UPDATEGJGJBESKR(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID)};
    CallProcedure("UPDATEGJGJBESKR", p);
}

void TLaghendelser::UPDATEGJTILSTANDSBESKR(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID)};
    CallProcedure("UPDATEGJTILSTANDSBESKR", p);
}

void TLaghendelser::KOPIERAKSESJONTIDOGAKTOR(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID)};
    CallProcedure("KOPIERAKSESJONTIDOGAKTOR", p);
}

void TLaghendelser::KNYTTAKSESJONTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID),
                                     In("I_FORRIGEHID", TPlsqlType::Number, I_FORRIGEHID),
                                     In("I_NYHID", TPlsqlType::Number, I_NYHID),
                                     In("I_OVERORDNETHENDELSESHID", TPlsqlType::Number, I_OVERORDNETHENDELSESHID)};
    CallProcedure("KNYTTAKSESJONTILGJENSTAND", p);
}

void TLaghendelser::KNYTTBEHANDLINGTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID),
                                     In("I_FORRIGEHID", TPlsqlType::Number, I_FORRIGEHID),
                                     In("I_NYHID", TPlsqlType::Number, I_NYHID),
                                     In("I_OVERORDNETHENDELSESHID", TPlsqlType::Number, I_OVERORDNETHENDELSESHID)};
    CallProcedure("KNYTTBEHANDLINGTILGJENSTAND", p);
}

void TLaghendelser::KNYTTGJBESKRTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID),
                                     In("I_FORRIGEHID", TPlsqlType::Number, I_FORRIGEHID),
                                     In("I_NYHID", TPlsqlType::Number, I_NYHID),
                                     In("I_OVERORDNETHENDELSESHID", TPlsqlType::Number, I_OVERORDNETHENDELSESHID)};
    CallProcedure("KNYTTGJBESKRTILGJENSTAND", p);
}

void TLaghendelser::KNYTTTILSTANDTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID),
                                     In("I_FORRIGEHID", TPlsqlType::Number, I_FORRIGEHID),
                                     In("I_NYHID", TPlsqlType::Number, I_NYHID),
                                     In("I_OVERORDNETHENDELSESHID", TPlsqlType::Number, I_OVERORDNETHENDELSESHID)};
    CallProcedure("KNYTTTILSTANDTILGJENSTAND", p);
}

QVariant TLaghendelser::NYPERSON(const QVariant& I_NAVN, const QVariant& I_ADR, const QVariant& I_TLF, const QVariant& I_AKTORID, const QVariant& I_ROLLEID, const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In("I_NAVN", TPlsqlType::String, I_NAVN),
                                     In("I_ADR", TPlsqlType::String, I_ADR),
                                     In("I_TLF", TPlsqlType::String, I_TLF),
                                     In("I_AKTORID", TPlsqlType::String, I_AKTORID),
                                     In("I_ROLLEID", TPlsqlType::Number, I_ROLLEID),
                                     In("I_HID", TPlsqlType::String, I_HID)};
    return CallFunction("NYPERSON", TPlsqlType::String, p);
}

QVariant TLaghendelser::NYORGANISASJON(const QVariant& I_NAVN, const QVariant& I_AKTORID, const QVariant& I_ROLLEID, const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In("I_NAVN", TPlsqlType::String, I_NAVN),
                                     In("I_AKTORID", TPlsqlType::String, I_AKTORID),
                                     In("I_ROLLEID", TPlsqlType::Number, I_ROLLEID),
                                     In("I_HID", TPlsqlType::String, I_HID)};
    return CallFunction("NYORGANISASJON", TPlsqlType::String, p);
}

QVariant TLaghendelser::LAGAKTORUTENHIDTILKN(const QVariant& I_NAVN, const QVariant& I_ADR, const QVariant& I_TLF, const QVariant& I_TYPEAKTOR)
{
    std::vector<TPackageParameter> p{In("I_NAVN", TPlsqlType::String, I_NAVN),
                                     In("I_ADR", TPlsqlType::String, I_ADR),
                                     In("I_TLF", TPlsqlType::String, I_TLF),
                                     In("I_TYPEAKTOR", TPlsqlType::String, I_TYPEAKTOR)};
    return CallFunction("LAGAKTORUTENHIDTILKN", TPlsqlType::Number, p);
}

void TLaghendelser::LEGGTILHIDROLLEAKTOR(const QVariant& I_HID, const QVariant& I_ROLLEID, const QVariant& I_AKTORID)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_ROLLEID", TPlsqlType::Number, I_ROLLEID),
                                     In("I_AKTORID", TPlsqlType::Number, I_AKTORID)};
    CallProcedure("LEGGTILHIDROLLEAKTOR", p);
}

void TLaghendelser::FJERNAKTORFRAHENDELSE(const QVariant& I_HID, const QVariant& I_AKTORID, const QVariant& I_ROLLEID)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_AKTORID", TPlsqlType::Number, I_AKTORID),
                                     In("I_ROLLEID", TPlsqlType::Number, I_ROLLEID)};
    CallProcedure("FJERNAKTORFRAHENDELSE", p);
}

void TLaghendelser::LEGGTILDEFAULTAKTOROGTID(const QVariant& I_HID, const QVariant& I_AKTORROLLEID)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_AKTORROLLEID", TPlsqlType::Number, I_AKTORROLLEID)};
    CallProcedure("LEGGTILDEFAULTAKTOROGTID", p);
}

QVariant TLaghendelser::NYTTSTED(const QVariant& I_STED, const QVariant& I_STEDID, const QVariant& I_ROLLEID, const QVariant& I_HID, const QVariant& I_STEDSTYPE)
{
    std::vector<TPackageParameter> p{In("I_STED", TPlsqlType::String, I_STED),
                                     In("I_STEDID", TPlsqlType::Number, I_STEDID),
                                     In("I_ROLLEID", TPlsqlType::Number, I_ROLLEID),
                                     In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_STEDSTYPE", TPlsqlType::String, I_STEDSTYPE)};
    return CallFunction("NYTTSTED", TPlsqlType::Number, p);
}

QVariant TLaghendelser::FINNLAGSTED(const QVariant& I_STED, const QVariant& I_TYPE)
{
    std::vector<TPackageParameter> p{In("I_STED", TPlsqlType::String, I_STED),
                                     In("I_TYPE", TPlsqlType::String, I_TYPE)};
    return CallFunction("FINNLAGSTED", TPlsqlType::Number, p);
}

void TLaghendelser::LEGGTILHENDSTEDROLLE(const QVariant& I_HID, const QVariant& I_STEDID, const QVariant& I_ROLLEID)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_STEDID", TPlsqlType::Number, I_STEDID),
                                     In("I_ROLLEID", TPlsqlType::Number, I_ROLLEID)};
    CallProcedure("LEGGTILHENDSTEDROLLE", p);
}

void TLaghendelser::FJERNSTEDFRAHENDELSE(const QVariant& I_HID, const QVariant& I_STEDID, const QVariant& I_ROLLEID)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_STEDID", TPlsqlType::Number, I_STEDID),
                                     In("I_ROLLEID", TPlsqlType::Number, I_ROLLEID)};
    CallProcedure("FJERNSTEDFRAHENDELSE", p);
}

QVariant TLaghendelser::FINNROLLEID(const QVariant& I_ROLLE)
{
    std::vector<TPackageParameter> p{In("I_ROLLE", TPlsqlType::String, I_ROLLE)};
    return CallFunction("FINNROLLEID", TPlsqlType::Number, p);
}

void TLaghendelser::SETMOTTAKSDESKSOMTILSTED(const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::Number, I_HID)};
    CallProcedure("SETMOTTAKSDESKSOMTILSTED", p);
}

void TLaghendelser::SETSISTESTEDTILGJSTAND(const QVariant& I_HID, const QVariant& I_STEDID, const QVariant& I_STEDTEKST)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_STEDID", TPlsqlType::Number, I_STEDID),
                                     In("I_STEDTEKST", TPlsqlType::String, I_STEDTEKST)};
    CallProcedure("SETSISTESTEDTILGJSTAND", p);
}

QVariant TLaghendelser::KNYTTGJENSTANDTILMAGASIN(const QVariant& I_GJENSTANDID, const QVariant& I_GMLHID, const QVariant& I_TILSTEDID)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID),
                                     In("I_GMLHID", TPlsqlType::Number, I_GMLHID),
                                     In("I_TILSTEDID", TPlsqlType::Number, I_TILSTEDID)};
    return CallFunction("KNYTTGJENSTANDTILMAGASIN", TPlsqlType::Number, p);
}

QVariant TLaghendelser::FINNSTEDFORGJENSTAND(const QVariant& I_OID)
{
    std::vector<TPackageParameter> p{In("I_OID", TPlsqlType::Number, I_OID)};
    return CallFunction("FINNSTEDFORGJENSTAND", TPlsqlType::Number, p);
}

QVariant TLaghendelser::FINNSTEDSTI(const QVariant& I_STEDID)
{
    std::vector<TPackageParameter> p{In("I_STEDID", TPlsqlType::Number, I_STEDID)};
    return CallFunction("FINNSTEDSTI", TPlsqlType::String, p);
}

QVariant TLaghendelser::ERTOPPSTEDNODE(const QVariant& I_STEDID)
{
    std::vector<TPackageParameter> p{In("I_STEDID", TPlsqlType::Number, I_STEDID)};
    return CallFunction("ERTOPPSTEDNODE", TPlsqlType::Boolean, p);
}

QVariant TLaghendelser::NYSTARTTID(const QVariant& I_HID, const QVariant& I_STARTDATE, const QVariant& I_SLUTTDATE, const QVariant& I_STARTDATO, const QVariant& I_SLUTTDATO)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_STARTDATE", TPlsqlType::Date, I_STARTDATE),
                                     In("I_SLUTTDATE", TPlsqlType::Date, I_SLUTTDATE),
                                     In("I_STARTDATO", TPlsqlType::String, I_STARTDATO),
                                     In("I_SLUTTDATO", TPlsqlType::String, I_SLUTTDATO)};
    return CallFunction("NYSTARTTID", TPlsqlType::String, p);
}

void TLaghendelser::FJERNTIDFRAHENDELSE(const QVariant& I_HID, const QVariant& I_TIDID, const QVariant& I_ROLLEID)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_TIDID", TPlsqlType::Number, I_TIDID),
                                     In("I_ROLLEID", TPlsqlType::Number, I_ROLLEID)};
    CallProcedure("FJERNTIDFRAHENDELSE", p);
}

void TLaghendelser::SETSLUTTDATO(const QVariant& I_TIDID, const QVariant& I_SLUTTDATO)
{
    std::vector<TPackageParameter> p{In("I_TIDID", TPlsqlType::Number, I_TIDID),
                                     In("I_SLUTTDATO", TPlsqlType::Date, I_SLUTTDATO)};
    CallProcedure("SETSLUTTDATO", p);
}

QVariant TLaghendelser::LAGDOKUMENT(const QVariant& I_DOKTYPE, const QVariant& I_TITTEL, const QVariant& I_OPPBEVARINGSSTED)
{
    std::vector<TPackageParameter> p{In("I_DOKTYPE", TPlsqlType::String, I_DOKTYPE),
                                     In("I_TITTEL", TPlsqlType::String, I_TITTEL),
                                     In("I_OPPBEVARINGSSTED", TPlsqlType::String, I_OPPBEVARINGSSTED)};
    return CallFunction("LAGDOKUMENT", TPlsqlType::Number, p);
}

void TLaghendelser::FJERNDOKUMENT(const QVariant& I_DOKID)
{
    std::vector<TPackageParameter> p{In("I_DOKID", TPlsqlType::Number, I_DOKID)};
    CallProcedure("FJERNDOKUMENT", p);
}

void TLaghendelser::LEGGTILDOKUMENTHENDROLLE(const QVariant& I_DOKID, const QVariant& I_HID, const QVariant& I_ROLLE)
{
    std::vector<TPackageParameter> p{In("I_DOKID", TPlsqlType::Number, I_DOKID),
                                     In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_ROLLE", TPlsqlType::Number, I_ROLLE)};
    CallProcedure("LEGGTILDOKUMENTHENDROLLE", p);
}

void TLaghendelser::FJERNDOKUMENTFRAHENDELSE(const QVariant& I_DOKHENDROLLEID)
{
    std::vector<TPackageParameter> p{In("I_DOKHENDROLLEID", TPlsqlType::Number, I_DOKHENDROLLEID)};
    CallProcedure("FJERNDOKUMENTFRAHENDELSE", p);
}

void TLaghendelser::INSERTGJENSTANDDOKUMENT(const QVariant& I_GJENSTANDID, const QVariant& I_DOKID)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID),
                                     In("I_DOKID", TPlsqlType::Number, I_DOKID)};
    CallProcedure("INSERTGJENSTANDDOKUMENT", p);
}

void TLaghendelser::FJERNGJENSTANDDOKUMENT(const QVariant& I_GJENSTANDID, const QVariant& I_DOKID)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID),
                                     In("I_DOKID", TPlsqlType::Number, I_DOKID)};
    CallProcedure("FJERNGJENSTANDDOKUMENT", p);
}

void TLaghendelser::INSERTHENDMANGEFORHOLD(const QVariant& I_HID, const QVariant& I_REFERANSEID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_REFERANSEID", TPlsqlType::Number, I_REFERANSEID),
                                     In("I_TABELL", TPlsqlType::String, I_TABELL),
                                     In("I_KOLONNE", TPlsqlType::String, I_KOLONNE)};
    CallProcedure("INSERTHENDMANGEFORHOLD", p);
}

void TLaghendelser::FJERNREFERANSEFRAHENDELSEN(const QVariant& I_VERDI, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In("I_VERDI", TPlsqlType::Number, I_VERDI),
                                     In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_TABELL", TPlsqlType::String, I_TABELL),
                                     In("I_KOLONNE", TPlsqlType::String, I_KOLONNE)};
    CallProcedure("FJERNREFERANSEFRAHENDELSEN", p);
}

void TLaghendelser::LEGGTILGJSTANDBEHANDLING(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID),
                                     In("I_REFID", TPlsqlType::Number, I_REFID),
                                     In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_TABELL", TPlsqlType::String, I_TABELL),
                                     In("I_KOLONNE", TPlsqlType::String, I_KOLONNE)};
    CallProcedure("LEGGTILGJSTANDBEHANDLING", p);
}

void TLaghendelser::LEGGTILGJSTANDTILSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID),
                                     In("I_REFID", TPlsqlType::Number, I_REFID),
                                     In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_TABELL", TPlsqlType::String, I_TABELL),
                                     In("I_KOLONNE", TPlsqlType::String, I_KOLONNE)};
    CallProcedure("LEGGTILGJSTANDTILSTAND", p);
}

void TLaghendelser::FJERNREFERANSEFRAGJSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_VERDI, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID),
                                     In("I_VERDI", TPlsqlType::Number, I_VERDI),
                                     In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_TABELL", TPlsqlType::String, I_TABELL),
                                     In("I_KOLONNE", TPlsqlType::String, I_KOLONNE)};
    CallProcedure("FJERNREFERANSEFRAGJSTAND", p);
}

QVariant TLaghendelser::FINNLAGUNIKIDFOROBJEKT(const QVariant& I_OBJEKTID, const QVariant& I_SAMLING, const QVariant& I_HID, const QVariant& I_OBJEKTTYPE)
{
    std::vector<TPackageParameter> p{In("I_OBJEKTID", TPlsqlType::Number, I_OBJEKTID),
                                     In("I_SAMLING", TPlsqlType::String, I_SAMLING),
                                     In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_OBJEKTTYPE", TPlsqlType::String, I_OBJEKTTYPE)};
    return CallFunction("FINNLAGUNIKIDFOROBJEKT", TPlsqlType::Number, p);
}

QVariant TLaghendelser::LAGSTREKKODELAPP(const QVariant& I_STREKKODEID, const QVariant& I_OBJEKTID, const QVariant& I_OBJEKTTYPE)
{
    std::vector<TPackageParameter> p{In("I_STREKKODEID", TPlsqlType::String, I_STREKKODEID),
                                     In("I_OBJEKTID", TPlsqlType::Number, I_OBJEKTID),
                                     In("I_OBJEKTTYPE", TPlsqlType::String, I_OBJEKTTYPE)};
    return CallFunction("LAGSTREKKODELAPP", TPlsqlType::String, p);
}

QVariant TLaghendelser::SJEKKOMSTREKKODEFINNES(const QVariant& I_OBJEKTID, QVariant& O_STREKKODEID)
{
    O_STREKKODEID = QVariant();
    std::vector<TPackageParameter> p{In("I_OBJEKTID", TPlsqlType::Number, I_OBJEKTID),
                                     Out("O_STREKKODEID", TPlsqlType::Number)};
    const QVariant result = CallFunction("SJEKKOMSTREKKODEFINNES", TPlsqlType::Boolean, p);
    O_STREKKODEID = p[1].value;
    return result;
}

QVariant TLaghendelser::GETSTREKKODEOBJEKTTYPE(const QVariant& I_OBJECTID)
{
    std::vector<TPackageParameter> p{In("I_OBJECTID", TPlsqlType::Number, I_OBJECTID)};
    return CallFunction("GETSTREKKODEOBJEKTTYPE", TPlsqlType::String, p);
}
