#include "NAXE_Laghendelser.h"

TLaghendelser::TLaghendelser(QObject* parent)
    : TOracleCustomPackage(QStringLiteral("NAX_ETNO_GJENSTAND_O"), QStringLiteral("LAGHENDELSER"), parent)
{
}

QVariant TLaghendelser::NYINNKOMST(const QVariant& I_HID, const QVariant& I_HENDTYPE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::String, I_HID),
                                     In(QStringLiteral("I_HENDTYPE"), TPlsqlType::String, I_HENDTYPE)};
    return CallFunction(QStringLiteral("NYINNKOMST"), TPlsqlType::String, p);
}

QVariant TLaghendelser::NY_DEPONERING(const QVariant& I_HID, const QVariant& I_HENDTYPE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::String, I_HID),
                                     In(QStringLiteral("I_HENDTYPE"), TPlsqlType::String, I_HENDTYPE)};
    return CallFunction(QStringLiteral("NY_DEPONERING"), TPlsqlType::String, p);
}

QVariant TLaghendelser::NYTT_LAAN(const QVariant& I_HID, const QVariant& I_HENDTYPE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::String, I_HID),
                                     In(QStringLiteral("I_HENDTYPE"), TPlsqlType::String, I_HENDTYPE)};
    return CallFunction(QStringLiteral("NYTT_LAAN"), TPlsqlType::String, p);
}

QVariant TLaghendelser::NYKONSERVERING(const QVariant& I_HID, const QVariant& I_HENDTYPE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::String, I_HID),
                                     In(QStringLiteral("I_HENDTYPE"), TPlsqlType::String, I_HENDTYPE)};
    return CallFunction(QStringLiteral("NYKONSERVERING"), TPlsqlType::String, p);
}

QVariant TLaghendelser::NYOBSERVASJON(const QVariant& I_HID, const QVariant& I_HENDTYPE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::String, I_HID),
                                     In(QStringLiteral("I_HENDTYPE"), TPlsqlType::String, I_HENDTYPE)};
    return CallFunction(QStringLiteral("NYOBSERVASJON"), TPlsqlType::String, p);
}

QVariant TLaghendelser::NY_TOTALVURDERING(const QVariant& I_HID, const QVariant& I_HENDTYPE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::String, I_HID),
                                     In(QStringLiteral("I_HENDTYPE"), TPlsqlType::String, I_HENDTYPE)};
    return CallFunction(QStringLiteral("NY_TOTALVURDERING"), TPlsqlType::String, p);
}

QVariant TLaghendelser::NYANNENBESKRIVELSE(const QVariant& I_HID, const QVariant& I_HENDTYPE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::String, I_HID),
                                     In(QStringLiteral("I_HENDTYPE"), TPlsqlType::String, I_HENDTYPE)};
    return CallFunction(QStringLiteral("NYANNENBESKRIVELSE"), TPlsqlType::String, p);
}

QVariant TLaghendelser::NYIDENTIFYASSIGNMENT(const QVariant& I_HID, const QVariant& I_HENDTYPE, const QVariant& I_NRTYPE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::String, I_HID),
                                     In(QStringLiteral("I_HENDTYPE"), TPlsqlType::String, I_HENDTYPE),
                                     In(QStringLiteral("I_NRTYPE"), TPlsqlType::String, I_NRTYPE)};
    return CallFunction(QStringLiteral("NYIDENTIFYASSIGNMENT"), TPlsqlType::String, p);
}

QVariant TLaghendelser::NY_FORVALTNINGSHENDELSE(const QVariant& I_HENDTYPE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HENDTYPE"), TPlsqlType::String, I_HENDTYPE)};
    return CallFunction(QStringLiteral("NY_FORVALTNINGSHENDELSE"), TPlsqlType::Number, p);
}

QVariant TLaghendelser::FINN_LAG_HENDELSESTYPE(const QVariant& I_HENDELSETYPE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HENDELSETYPE"), TPlsqlType::String, I_HENDELSETYPE)};
    return CallFunction(QStringLiteral("FINN_LAG_HENDELSESTYPE"), TPlsqlType::Number, p);
}

void TLaghendelser::DELAVHENDELSE(const QVariant& I_DELAVHID, const QVariant& I_INNEHOLDERHID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_DELAVHID"), TPlsqlType::Number, I_DELAVHID),
                                     In(QStringLiteral("I_INNEHOLDERHID"), TPlsqlType::Number, I_INNEHOLDERHID)};
    CallProcedure(QStringLiteral("DELAVHENDELSE"), p);
}

void TLaghendelser::AVSLUTTHENDELSE(const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID)};
    CallProcedure(QStringLiteral("AVSLUTTHENDELSE"), p);
}

void TLaghendelser::AVSLUTTALLEDELAVHENDELSER(const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID)};
    CallProcedure(QStringLiteral("AVSLUTTALLEDELAVHENDELSER"), p);
}

QVariant TLaghendelser::ERAVSLUTTET(const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID)};
    return CallFunction(QStringLiteral("ERAVSLUTTET"), TPlsqlType::Boolean, p);
}

void TLaghendelser::HENTSAKSNROGHASNOTE(const QVariant& I_HID, const QVariant& I_HENDTYPEID, QVariant& O_SAKSNR, std::unique_ptr<TLOBLocator>& O_HASNOTE)
{
    O_SAKSNR = QVariant();
    O_HASNOTE.reset();
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_HENDTYPEID"), TPlsqlType::Number, I_HENDTYPEID),
                                     Out(QStringLiteral("O_SAKSNR"), TPlsqlType::String),
                                     OutClob(QStringLiteral("O_HASNOTE"))};
    CallProcedure(QStringLiteral("HENTSAKSNROGHASNOTE"), p);
    O_SAKSNR = p[2].value;
    O_HASNOTE = TakeClob(p[3]);
}

void TLaghendelser::UPDATEDIVKOLONNERIHEND(const QVariant& I_KOLONNE, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_VERDI)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_KOLONNE"), TPlsqlType::String, I_KOLONNE),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_TABELL"), TPlsqlType::String, I_TABELL),
                                     In(QStringLiteral("I_VERDI"), TPlsqlType::String, I_VERDI)};
    CallProcedure(QStringLiteral("UPDATEDIVKOLONNERIHEND"), p);
}

void TLaghendelser::NYGJENSTANDTILHENDELSE(const QVariant& I_GJENSTANDID, const QVariant& I_HID, const QVariant& I_ROLLE, const QVariant& I_TABELL)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_ROLLE"), TPlsqlType::Number, I_ROLLE),
                                     In(QStringLiteral("I_TABELL"), TPlsqlType::String, I_TABELL)};
    CallProcedure(QStringLiteral("NYGJENSTANDTILHENDELSE"), p);
}

void TLaghendelser::FJERNGJENSTANDFRAHENDELSE(const QVariant& I_GJENSTANDID, const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID)};
    CallProcedure(QStringLiteral("FJERNGJENSTANDFRAHENDELSE"), p);
}

void TLaghendelser::UPDATEFLEREGJENSTANDER(const QVariant& I_KOLONNE, const QVariant& I_HID, const QVariant& I_VERDI)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_KOLONNE"), TPlsqlType::String, I_KOLONNE),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_VERDI"), TPlsqlType::String, I_VERDI)};
    CallProcedure(QStringLiteral("UPDATEFLEREGJENSTANDER"), p);
}

QVariant TLaghendelser::ERUTLAANT(const QVariant& I_GJENSTANDSID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDSID"), TPlsqlType::Number, I_GJENSTANDSID)};
    return CallFunction(QStringLiteral("ERUTLAANT"), TPlsqlType::Boolean, p);
}

void TLaghendelser::UPDATEDIVKOLONNEIGJSTAND(const QVariant& I_KOLONNE, const QVariant& I_GJENSTANDID, const QVariant& I_VERDI)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_KOLONNE"), TPlsqlType::String, I_KOLONNE),
                                     In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID),
                                     In(QStringLiteral("I_VERDI"), TPlsqlType::String, I_VERDI)};
    CallProcedure(QStringLiteral("UPDATEDIVKOLONNEIGJSTAND"), p);
}

void TLaghendelser::UPDATEDEPTILGJSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID)};
    CallProcedure(QStringLiteral("UPDATEDEPTILGJSTAND"), p);
}

void TLaghendelser::UPDATELAANTILGJSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID)};
    CallProcedure(QStringLiteral("UPDATELAANTILGJSTAND"), p);
}

void TLaghendelser::UPDATEGJAKSESJONSNR(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID)};
    CallProcedure(QStringLiteral("UPDATEGJAKSESJONSNR"), p);
}

void TLaghendelser::UPDATEGJBESKRIVELSE(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID)};
    CallProcedure(QStringLiteral("UPDATEGJBESKRIVELSE"), p);
}

void TLaghendelser::UPDATEGJGJBESKR(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID)};
    CallProcedure(QStringLiteral("UPDATEGJGJBESKR"), p);
}

void TLaghendelser::UPDATEGJTILSTANDSBESKR(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID)};
    CallProcedure(QStringLiteral("UPDATEGJTILSTANDSBESKR"), p);
}

void TLaghendelser::KOPIERAKSESJONTIDOGAKTOR(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID)};
    CallProcedure(QStringLiteral("KOPIERAKSESJONTIDOGAKTOR"), p);
}

void TLaghendelser::KNYTTAKSESJONTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID),
                                     In(QStringLiteral("I_FORRIGEHID"), TPlsqlType::Number, I_FORRIGEHID),
                                     In(QStringLiteral("I_NYHID"), TPlsqlType::Number, I_NYHID),
                                     In(QStringLiteral("I_OVERORDNETHENDELSESHID"), TPlsqlType::Number, I_OVERORDNETHENDELSESHID)};
    CallProcedure(QStringLiteral("KNYTTAKSESJONTILGJENSTAND"), p);
}

void TLaghendelser::KNYTTBEHANDLINGTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID),
                                     In(QStringLiteral("I_FORRIGEHID"), TPlsqlType::Number, I_FORRIGEHID),
                                     In(QStringLiteral("I_NYHID"), TPlsqlType::Number, I_NYHID),
                                     In(QStringLiteral("I_OVERORDNETHENDELSESHID"), TPlsqlType::Number, I_OVERORDNETHENDELSESHID)};
    CallProcedure(QStringLiteral("KNYTTBEHANDLINGTILGJENSTAND"), p);
}

void TLaghendelser::KNYTTGJBESKRTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID),
                                     In(QStringLiteral("I_FORRIGEHID"), TPlsqlType::Number, I_FORRIGEHID),
                                     In(QStringLiteral("I_NYHID"), TPlsqlType::Number, I_NYHID),
                                     In(QStringLiteral("I_OVERORDNETHENDELSESHID"), TPlsqlType::Number, I_OVERORDNETHENDELSESHID)};
    CallProcedure(QStringLiteral("KNYTTGJBESKRTILGJENSTAND"), p);
}

void TLaghendelser::KNYTTTILSTANDTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID),
                                     In(QStringLiteral("I_FORRIGEHID"), TPlsqlType::Number, I_FORRIGEHID),
                                     In(QStringLiteral("I_NYHID"), TPlsqlType::Number, I_NYHID),
                                     In(QStringLiteral("I_OVERORDNETHENDELSESHID"), TPlsqlType::Number, I_OVERORDNETHENDELSESHID)};
    CallProcedure(QStringLiteral("KNYTTTILSTANDTILGJENSTAND"), p);
}

QVariant TLaghendelser::NYPERSON(const QVariant& I_NAVN, const QVariant& I_ADR, const QVariant& I_TLF, const QVariant& I_AKTORID, const QVariant& I_ROLLEID, const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_NAVN"), TPlsqlType::String, I_NAVN),
                                     In(QStringLiteral("I_ADR"), TPlsqlType::String, I_ADR),
                                     In(QStringLiteral("I_TLF"), TPlsqlType::String, I_TLF),
                                     In(QStringLiteral("I_AKTORID"), TPlsqlType::String, I_AKTORID),
                                     In(QStringLiteral("I_ROLLEID"), TPlsqlType::Number, I_ROLLEID),
                                     In(QStringLiteral("I_HID"), TPlsqlType::String, I_HID)};
    return CallFunction(QStringLiteral("NYPERSON"), TPlsqlType::String, p);
}

QVariant TLaghendelser::NYORGANISASJON(const QVariant& I_NAVN, const QVariant& I_AKTORID, const QVariant& I_ROLLEID, const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_NAVN"), TPlsqlType::String, I_NAVN),
                                     In(QStringLiteral("I_AKTORID"), TPlsqlType::String, I_AKTORID),
                                     In(QStringLiteral("I_ROLLEID"), TPlsqlType::Number, I_ROLLEID),
                                     In(QStringLiteral("I_HID"), TPlsqlType::String, I_HID)};
    return CallFunction(QStringLiteral("NYORGANISASJON"), TPlsqlType::String, p);
}

QVariant TLaghendelser::LAGAKTORUTENHIDTILKN(const QVariant& I_NAVN, const QVariant& I_ADR, const QVariant& I_TLF, const QVariant& I_TYPEAKTOR)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_NAVN"), TPlsqlType::String, I_NAVN),
                                     In(QStringLiteral("I_ADR"), TPlsqlType::String, I_ADR),
                                     In(QStringLiteral("I_TLF"), TPlsqlType::String, I_TLF),
                                     In(QStringLiteral("I_TYPEAKTOR"), TPlsqlType::String, I_TYPEAKTOR)};
    return CallFunction(QStringLiteral("LAGAKTORUTENHIDTILKN"), TPlsqlType::Number, p);
}

void TLaghendelser::LEGGTILHIDROLLEAKTOR(const QVariant& I_HID, const QVariant& I_ROLLEID, const QVariant& I_AKTORID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_ROLLEID"), TPlsqlType::Number, I_ROLLEID),
                                     In(QStringLiteral("I_AKTORID"), TPlsqlType::Number, I_AKTORID)};
    CallProcedure(QStringLiteral("LEGGTILHIDROLLEAKTOR"), p);
}

void TLaghendelser::FJERNAKTORFRAHENDELSE(const QVariant& I_HID, const QVariant& I_AKTORID, const QVariant& I_ROLLEID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_AKTORID"), TPlsqlType::Number, I_AKTORID),
                                     In(QStringLiteral("I_ROLLEID"), TPlsqlType::Number, I_ROLLEID)};
    CallProcedure(QStringLiteral("FJERNAKTORFRAHENDELSE"), p);
}

void TLaghendelser::LEGGTILDEFAULTAKTOROGTID(const QVariant& I_HID, const QVariant& I_AKTORROLLEID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_AKTORROLLEID"), TPlsqlType::Number, I_AKTORROLLEID)};
    CallProcedure(QStringLiteral("LEGGTILDEFAULTAKTOROGTID"), p);
}

QVariant TLaghendelser::NYTTSTED(const QVariant& I_STED, const QVariant& I_STEDID, const QVariant& I_ROLLEID, const QVariant& I_HID, const QVariant& I_STEDSTYPE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_STED"), TPlsqlType::String, I_STED),
                                     In(QStringLiteral("I_STEDID"), TPlsqlType::Number, I_STEDID),
                                     In(QStringLiteral("I_ROLLEID"), TPlsqlType::Number, I_ROLLEID),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_STEDSTYPE"), TPlsqlType::String, I_STEDSTYPE)};
    return CallFunction(QStringLiteral("NYTTSTED"), TPlsqlType::Number, p);
}

QVariant TLaghendelser::FINNLAGSTED(const QVariant& I_STED, const QVariant& I_TYPE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_STED"), TPlsqlType::String, I_STED),
                                     In(QStringLiteral("I_TYPE"), TPlsqlType::String, I_TYPE)};
    return CallFunction(QStringLiteral("FINNLAGSTED"), TPlsqlType::Number, p);
}

void TLaghendelser::LEGGTILHENDSTEDROLLE(const QVariant& I_HID, const QVariant& I_STEDID, const QVariant& I_ROLLEID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_STEDID"), TPlsqlType::Number, I_STEDID),
                                     In(QStringLiteral("I_ROLLEID"), TPlsqlType::Number, I_ROLLEID)};
    CallProcedure(QStringLiteral("LEGGTILHENDSTEDROLLE"), p);
}

void TLaghendelser::FJERNSTEDFRAHENDELSE(const QVariant& I_HID, const QVariant& I_STEDID, const QVariant& I_ROLLEID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_STEDID"), TPlsqlType::Number, I_STEDID),
                                     In(QStringLiteral("I_ROLLEID"), TPlsqlType::Number, I_ROLLEID)};
    CallProcedure(QStringLiteral("FJERNSTEDFRAHENDELSE"), p);
}

QVariant TLaghendelser::FINNROLLEID(const QVariant& I_ROLLE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_ROLLE"), TPlsqlType::String, I_ROLLE)};
    return CallFunction(QStringLiteral("FINNROLLEID"), TPlsqlType::Number, p);
}

void TLaghendelser::SETMOTTAKSDESKSOMTILSTED(const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID)};
    CallProcedure(QStringLiteral("SETMOTTAKSDESKSOMTILSTED"), p);
}

void TLaghendelser::SETSISTESTEDTILGJSTAND(const QVariant& I_HID, const QVariant& I_STEDID, const QVariant& I_STEDTEKST)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_STEDID"), TPlsqlType::Number, I_STEDID),
                                     In(QStringLiteral("I_STEDTEKST"), TPlsqlType::String, I_STEDTEKST)};
    CallProcedure(QStringLiteral("SETSISTESTEDTILGJSTAND"), p);
}

QVariant TLaghendelser::KNYTTGJENSTANDTILMAGASIN(const QVariant& I_GJENSTANDID, const QVariant& I_GMLHID, const QVariant& I_TILSTEDID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID),
                                     In(QStringLiteral("I_GMLHID"), TPlsqlType::Number, I_GMLHID),
                                     In(QStringLiteral("I_TILSTEDID"), TPlsqlType::Number, I_TILSTEDID)};
    return CallFunction(QStringLiteral("KNYTTGJENSTANDTILMAGASIN"), TPlsqlType::Number, p);
}

QVariant TLaghendelser::FINNSTEDFORGJENSTAND(const QVariant& I_OID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_OID"), TPlsqlType::Number, I_OID)};
    return CallFunction(QStringLiteral("FINNSTEDFORGJENSTAND"), TPlsqlType::Number, p);
}

QVariant TLaghendelser::FINNSTEDSTI(const QVariant& I_STEDID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_STEDID"), TPlsqlType::Number, I_STEDID)};
    return CallFunction(QStringLiteral("FINNSTEDSTI"), TPlsqlType::String, p);
}

QVariant TLaghendelser::ERTOPPSTEDNODE(const QVariant& I_STEDID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_STEDID"), TPlsqlType::Number, I_STEDID)};
    return CallFunction(QStringLiteral("ERTOPPSTEDNODE"), TPlsqlType::Boolean, p);
}

QVariant TLaghendelser::NYSTARTTID(const QVariant& I_HID, const QVariant& I_STARTDATE, const QVariant& I_SLUTTDATE, const QVariant& I_STARTDATO, const QVariant& I_SLUTTDATO)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_STARTDATE"), TPlsqlType::Date, I_STARTDATE),
                                     In(QStringLiteral("I_SLUTTDATE"), TPlsqlType::Date, I_SLUTTDATE),
                                     In(QStringLiteral("I_STARTDATO"), TPlsqlType::String, I_STARTDATO),
                                     In(QStringLiteral("I_SLUTTDATO"), TPlsqlType::String, I_SLUTTDATO)};
    return CallFunction(QStringLiteral("NYSTARTTID"), TPlsqlType::String, p);
}

void TLaghendelser::FJERNTIDFRAHENDELSE(const QVariant& I_HID, const QVariant& I_TIDID, const QVariant& I_ROLLEID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_TIDID"), TPlsqlType::Number, I_TIDID),
                                     In(QStringLiteral("I_ROLLEID"), TPlsqlType::Number, I_ROLLEID)};
    CallProcedure(QStringLiteral("FJERNTIDFRAHENDELSE"), p);
}

void TLaghendelser::SETSLUTTDATO(const QVariant& I_TIDID, const QVariant& I_SLUTTDATO)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_TIDID"), TPlsqlType::Number, I_TIDID),
                                     In(QStringLiteral("I_SLUTTDATO"), TPlsqlType::Date, I_SLUTTDATO)};
    CallProcedure(QStringLiteral("SETSLUTTDATO"), p);
}

QVariant TLaghendelser::LAGDOKUMENT(const QVariant& I_DOKTYPE, const QVariant& I_TITTEL, const QVariant& I_OPPBEVARINGSSTED)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_DOKTYPE"), TPlsqlType::String, I_DOKTYPE),
                                     In(QStringLiteral("I_TITTEL"), TPlsqlType::String, I_TITTEL),
                                     In(QStringLiteral("I_OPPBEVARINGSSTED"), TPlsqlType::String, I_OPPBEVARINGSSTED)};
    return CallFunction(QStringLiteral("LAGDOKUMENT"), TPlsqlType::Number, p);
}

void TLaghendelser::FJERNDOKUMENT(const QVariant& I_DOKID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_DOKID"), TPlsqlType::Number, I_DOKID)};
    CallProcedure(QStringLiteral("FJERNDOKUMENT"), p);
}

void TLaghendelser::LEGGTILDOKUMENTHENDROLLE(const QVariant& I_DOKID, const QVariant& I_HID, const QVariant& I_ROLLE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_DOKID"), TPlsqlType::Number, I_DOKID),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_ROLLE"), TPlsqlType::Number, I_ROLLE)};
    CallProcedure(QStringLiteral("LEGGTILDOKUMENTHENDROLLE"), p);
}

void TLaghendelser::FJERNDOKUMENTFRAHENDELSE(const QVariant& I_DOKHENDROLLEID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_DOKHENDROLLEID"), TPlsqlType::Number, I_DOKHENDROLLEID)};
    CallProcedure(QStringLiteral("FJERNDOKUMENTFRAHENDELSE"), p);
}

void TLaghendelser::INSERTGJENSTANDDOKUMENT(const QVariant& I_GJENSTANDID, const QVariant& I_DOKID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID),
                                     In(QStringLiteral("I_DOKID"), TPlsqlType::Number, I_DOKID)};
    CallProcedure(QStringLiteral("INSERTGJENSTANDDOKUMENT"), p);
}

void TLaghendelser::FJERNGJENSTANDDOKUMENT(const QVariant& I_GJENSTANDID, const QVariant& I_DOKID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID),
                                     In(QStringLiteral("I_DOKID"), TPlsqlType::Number, I_DOKID)};
    CallProcedure(QStringLiteral("FJERNGJENSTANDDOKUMENT"), p);
}

void TLaghendelser::INSERTHENDMANGEFORHOLD(const QVariant& I_HID, const QVariant& I_REFERANSEID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_REFERANSEID"), TPlsqlType::Number, I_REFERANSEID),
                                     In(QStringLiteral("I_TABELL"), TPlsqlType::String, I_TABELL),
                                     In(QStringLiteral("I_KOLONNE"), TPlsqlType::String, I_KOLONNE)};
    CallProcedure(QStringLiteral("INSERTHENDMANGEFORHOLD"), p);
}

void TLaghendelser::FJERNREFERANSEFRAHENDELSEN(const QVariant& I_VERDI, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_VERDI"), TPlsqlType::Number, I_VERDI),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_TABELL"), TPlsqlType::String, I_TABELL),
                                     In(QStringLiteral("I_KOLONNE"), TPlsqlType::String, I_KOLONNE)};
    CallProcedure(QStringLiteral("FJERNREFERANSEFRAHENDELSEN"), p);
}

void TLaghendelser::LEGGTILGJSTANDBEHANDLING(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID),
                                     In(QStringLiteral("I_REFID"), TPlsqlType::Number, I_REFID),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_TABELL"), TPlsqlType::String, I_TABELL),
                                     In(QStringLiteral("I_KOLONNE"), TPlsqlType::String, I_KOLONNE)};
    CallProcedure(QStringLiteral("LEGGTILGJSTANDBEHANDLING"), p);
}

void TLaghendelser::LEGGTILGJSTANDTILSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID),
                                     In(QStringLiteral("I_REFID"), TPlsqlType::Number, I_REFID),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_TABELL"), TPlsqlType::String, I_TABELL),
                                     In(QStringLiteral("I_KOLONNE"), TPlsqlType::String, I_KOLONNE)};
    CallProcedure(QStringLiteral("LEGGTILGJSTANDTILSTAND"), p);
}

void TLaghendelser::FJERNREFERANSEFRAGJSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_VERDI, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID),
                                     In(QStringLiteral("I_VERDI"), TPlsqlType::Number, I_VERDI),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_TABELL"), TPlsqlType::String, I_TABELL),
                                     In(QStringLiteral("I_KOLONNE"), TPlsqlType::String, I_KOLONNE)};
    CallProcedure(QStringLiteral("FJERNREFERANSEFRAGJSTAND"), p);
}

QVariant TLaghendelser::FINNLAGUNIKIDFOROBJEKT(const QVariant& I_OBJEKTID, const QVariant& I_SAMLING, const QVariant& I_HID, const QVariant& I_OBJEKTTYPE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_OBJEKTID"), TPlsqlType::Number, I_OBJEKTID),
                                     In(QStringLiteral("I_SAMLING"), TPlsqlType::String, I_SAMLING),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_OBJEKTTYPE"), TPlsqlType::String, I_OBJEKTTYPE)};
    return CallFunction(QStringLiteral("FINNLAGUNIKIDFOROBJEKT"), TPlsqlType::Number, p);
}

QVariant TLaghendelser::LAGSTREKKODELAPP(const QVariant& I_STREKKODEID, const QVariant& I_OBJEKTID, const QVariant& I_OBJEKTTYPE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_STREKKODEID"), TPlsqlType::String, I_STREKKODEID),
                                     In(QStringLiteral("I_OBJEKTID"), TPlsqlType::Number, I_OBJEKTID),
                                     In(QStringLiteral("I_OBJEKTTYPE"), TPlsqlType::String, I_OBJEKTTYPE)};
    return CallFunction(QStringLiteral("LAGSTREKKODELAPP"), TPlsqlType::String, p);
}

QVariant TLaghendelser::SJEKKOMSTREKKODEFINNES(const QVariant& I_OBJEKTID, QVariant& O_STREKKODEID)
{
    O_STREKKODEID = QVariant();
    std::vector<TPackageParameter> p{In(QStringLiteral("I_OBJEKTID"), TPlsqlType::Number, I_OBJEKTID),
                                     Out(QStringLiteral("O_STREKKODEID"), TPlsqlType::Number)};
    const QVariant result = CallFunction(QStringLiteral("SJEKKOMSTREKKODEFINNES"), TPlsqlType::Boolean, p);
    O_STREKKODEID = p[1].value;
    return result;
}

QVariant TLaghendelser::GETSTREKKODEOBJEKTTYPE(const QVariant& I_OBJECTID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_OBJECTID"), TPlsqlType::Number, I_OBJECTID)};
    return CallFunction(QStringLiteral("GETSTREKKODEOBJEKTTYPE"), TPlsqlType::String, p);
}
