#include "NAXE_Gyldigrevitapakke.h"

TGyldigrevitapakke::TGyldigrevitapakke(QObject* parent)
    : TOracleCustomPackage(QString(), QStringLiteral("GYLDIGREVITAPAKKE"), parent)
{
}

QVariant TGyldigrevitapakke::NYKLASSIFIKASJON(const QVariant& I_OBJECTID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_OBJECTID"), TPlsqlType::Number, I_OBJECTID)};
    return CallFunction(QStringLiteral("NYKLASSIFIKASJON"), TPlsqlType::Number, p);
}

QVariant TGyldigrevitapakke::SISTEKLASSIFIKASJONHID(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID)};
    return CallFunction(QStringLiteral("SISTEKLASSIFIKASJONHID"), TPlsqlType::Number, p);
}

QVariant TGyldigrevitapakke::NYKONSERVERINGSHID()
{
    std::vector<TPackageParameter> p;
    return CallFunction(QStringLiteral("NYKONSERVERINGSHID"), TPlsqlType::Number, p);
}

QVariant TGyldigrevitapakke::NYMAALHID()
{
    std::vector<TPackageParameter> p;
    return CallFunction(QStringLiteral("NYMAALHID"), TPlsqlType::Number, p);
}

QVariant TGyldigrevitapakke::NYMATERIALEHID()
{
    std::vector<TPackageParameter> p;
    return CallFunction(QStringLiteral("NYMATERIALEHID"), TPlsqlType::Number, p);
}

QVariant TGyldigrevitapakke::NYTILSTANDSHID()
{
    std::vector<TPackageParameter> p;
    return CallFunction(QStringLiteral("NYTILSTANDSHID"), TPlsqlType::Number, p);
}

QVariant TGyldigrevitapakke::FINNSISTEKONSERVERINGSHID(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID)};
    return CallFunction(QStringLiteral("FINNSISTEKONSERVERINGSHID"), TPlsqlType::Number, p);
}

QVariant TGyldigrevitapakke::FINNSISTEMAALHID(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID)};
    return CallFunction(QStringLiteral("FINNSISTEMAALHID"), TPlsqlType::Number, p);
}

QVariant TGyldigrevitapakke::FINNSISTEMATERIALEHID(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID)};
    return CallFunction(QStringLiteral("FINNSISTEMATERIALEHID"), TPlsqlType::Number, p);
}

QVariant TGyldigrevitapakke::FINNSISTETILSTANDSHID(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID)};
    return CallFunction(QStringLiteral("FINNSISTETILSTANDSHID"), TPlsqlType::Number, p);
}

void TGyldigrevitapakke::SJEKKERAVSLUTTET(const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID)};
    CallProcedure(QStringLiteral("SJEKKERAVSLUTTET"), p);
}

void TGyldigrevitapakke::SKJULGJENSTANDHENDELSE(const QVariant& I_GJENSTANDID, const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID)};
    CallProcedure(QStringLiteral("SKJULGJENSTANDHENDELSE"), p);
}

void TGyldigrevitapakke::AVSLUTTGJSTANDREVITAHENDELSER(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID)};
    CallProcedure(QStringLiteral("AVSLUTTGJSTANDREVITAHENDELSER"), p);
}

void TGyldigrevitapakke::AVSLUTTHENDELSE(const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID)};
    CallProcedure(QStringLiteral("AVSLUTTHENDELSE"), p);
}

void TGyldigrevitapakke::UPDATEDIVKOLONNERIHEND(const QVariant& I_KOLONNE, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_VERDI)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_KOLONNE"), TPlsqlType::String, I_KOLONNE),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_TABELL"), TPlsqlType::String, I_TABELL),
                                     In(QStringLiteral("I_VERDI"), TPlsqlType::String, I_VERDI)};
    CallProcedure(QStringLiteral("UPDATEDIVKOLONNERIHEND"), p);
}

void TGyldigrevitapakke::UPDATETID(const QVariant& I_TIDID, const QVariant& I_TYPEDATO, const QVariant& I_VERDI, const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_TIDID"), TPlsqlType::Number, I_TIDID),
                                     In(QStringLiteral("I_TYPEDATO"), TPlsqlType::String, I_TYPEDATO),
                                     In(QStringLiteral("I_VERDI"), TPlsqlType::String, I_VERDI),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID)};
    CallProcedure(QStringLiteral("UPDATETID"), p);
}

void TGyldigrevitapakke::UPDATEGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_KOLONNE, const QVariant& I_VERDI)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID),
                                     In(QStringLiteral("I_KOLONNE"), TPlsqlType::String, I_KOLONNE),
                                     In(QStringLiteral("I_VERDI"), TPlsqlType::String, I_VERDI)};
    CallProcedure(QStringLiteral("UPDATEGJENSTAND"), p);
}

QVariant TGyldigrevitapakke::LAGATTRIBUTTIHENDELSE(const QVariant& FHID, const QVariant& I_ATTRIBUTT, const QVariant& L_ATTRIBUTTVERDI)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("FHID"), TPlsqlType::Number, FHID),
                                     In(QStringLiteral("I_ATTRIBUTT"), TPlsqlType::String, I_ATTRIBUTT),
                                     In(QStringLiteral("L_ATTRIBUTTVERDI"), TPlsqlType::String, L_ATTRIBUTTVERDI)};
    return CallFunction(QStringLiteral("LAGATTRIBUTTIHENDELSE"), TPlsqlType::Number, p);
}

void TGyldigrevitapakke::UPDATEATTRIBUTTVERDI(const QVariant& I_ATTRID, const QVariant& I_ATTRIBUTTVERDI, const QVariant& L_ATTRIBUTT, const QVariant& L_HID, const QVariant& L_GMLVERDI)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_ATTRID"), TPlsqlType::Number, I_ATTRID),
                                     In(QStringLiteral("I_ATTRIBUTTVERDI"), TPlsqlType::String, I_ATTRIBUTTVERDI),
                                     In(QStringLiteral("L_ATTRIBUTT"), TPlsqlType::String, L_ATTRIBUTT),
                                     In(QStringLiteral("L_HID"), TPlsqlType::Number, L_HID),
                                     In(QStringLiteral("L_GMLVERDI"), TPlsqlType::String, L_GMLVERDI)};
    CallProcedure(QStringLiteral("UPDATEATTRIBUTTVERDI"), p);
}

void TGyldigrevitapakke::FJERNATTRIBUTT(const QVariant& L_HID, const QVariant& L_ATTRID, const QVariant& L_VERDI)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("L_HID"), TPlsqlType::Number, L_HID),
                                     In(QStringLiteral("L_ATTRID"), TPlsqlType::Number, L_ATTRID),
                                     In(QStringLiteral("L_VERDI"), TPlsqlType::String, L_VERDI)};
    CallProcedure(QStringLiteral("FJERNATTRIBUTT"), p);
}

QVariant TGyldigrevitapakke::FINNATTRIBUTTIDTILHID(const QVariant& L_HID, const QVariant& L_VERDI, const QVariant& L_ATTRIBUTT)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("L_HID"), TPlsqlType::Number, L_HID),
                                     In(QStringLiteral("L_VERDI"), TPlsqlType::String, L_VERDI),
                                     In(QStringLiteral("L_ATTRIBUTT"), TPlsqlType::String, L_ATTRIBUTT)};
    return CallFunction(QStringLiteral("FINNATTRIBUTTIDTILHID"), TPlsqlType::Number, p);
}

void TGyldigrevitapakke::KOPIERATTRIBUTTTILNYHID(const QVariant& I_FRAHID, const QVariant& I_TILHID, const QVariant& I_TYPE, const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_FRAHID"), TPlsqlType::Number, I_FRAHID),
                                     In(QStringLiteral("I_TILHID"), TPlsqlType::Number, I_TILHID),
                                     In(QStringLiteral("I_TYPE"), TPlsqlType::String, I_TYPE),
                                     In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID)};
    CallProcedure(QStringLiteral("KOPIERATTRIBUTTTILNYHID"), p);
}

void TGyldigrevitapakke::OPPDATERDWHMEDVERDIER(const QVariant& L_OID, const QVariant& FHID, const QVariant& I_ATTRIBUTT, const QVariant& L_ATTRIBUTTVERDI)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("L_OID"), TPlsqlType::Number, L_OID),
                                     In(QStringLiteral("FHID"), TPlsqlType::Number, FHID),
                                     In(QStringLiteral("I_ATTRIBUTT"), TPlsqlType::String, I_ATTRIBUTT),
                                     In(QStringLiteral("L_ATTRIBUTTVERDI"), TPlsqlType::String, L_ATTRIBUTTVERDI)};
    CallProcedure(QStringLiteral("OPPDATERDWHMEDVERDIER"), p);
}

void TGyldigrevitapakke::NYGJENSTANDTILHENDELSE(const QVariant& I_GJENSTANDID, const QVariant& I_HID, const QVariant& I_ROLLE, const QVariant& I_TABELL)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_ROLLE"), TPlsqlType::Number, I_ROLLE),
                                     In(QStringLiteral("I_TABELL"), TPlsqlType::String, I_TABELL)};
    CallProcedure(QStringLiteral("NYGJENSTANDTILHENDELSE"), p);
}

void TGyldigrevitapakke::LEGGTILGJSTANDBEHANDLING(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID),
                                     In(QStringLiteral("I_REFID"), TPlsqlType::Number, I_REFID),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_TABELL"), TPlsqlType::String, I_TABELL),
                                     In(QStringLiteral("I_KOLONNE"), TPlsqlType::String, I_KOLONNE)};
    CallProcedure(QStringLiteral("LEGGTILGJSTANDBEHANDLING"), p);
}

void TGyldigrevitapakke::LEGGTILGJSTANDGJTERM(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID),
                                     In(QStringLiteral("I_REFID"), TPlsqlType::Number, I_REFID),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_TABELL"), TPlsqlType::String, I_TABELL),
                                     In(QStringLiteral("I_KOLONNE"), TPlsqlType::String, I_KOLONNE)};
    CallProcedure(QStringLiteral("LEGGTILGJSTANDGJTERM"), p);
}

void TGyldigrevitapakke::LEGGTILGJSTANDGJTYPE(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID),
                                     In(QStringLiteral("I_REFID"), TPlsqlType::Number, I_REFID),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_TABELL"), TPlsqlType::String, I_TABELL),
                                     In(QStringLiteral("I_KOLONNE"), TPlsqlType::String, I_KOLONNE)};
    CallProcedure(QStringLiteral("LEGGTILGJSTANDGJTYPE"), p);
}

void TGyldigrevitapakke::LEGGTILGJSTANDMATERIALE(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID),
                                     In(QStringLiteral("I_REFID"), TPlsqlType::Number, I_REFID),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_TABELL"), TPlsqlType::String, I_TABELL),
                                     In(QStringLiteral("I_KOLONNE"), TPlsqlType::String, I_KOLONNE)};
    CallProcedure(QStringLiteral("LEGGTILGJSTANDMATERIALE"), p);
}

void TGyldigrevitapakke::LEGGTILGJSTANDOCM(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID),
                                     In(QStringLiteral("I_REFID"), TPlsqlType::Number, I_REFID),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_TABELL"), TPlsqlType::String, I_TABELL),
                                     In(QStringLiteral("I_KOLONNE"), TPlsqlType::String, I_KOLONNE)};
    CallProcedure(QStringLiteral("LEGGTILGJSTANDOCM"), p);
}

void TGyldigrevitapakke::LEGGTILGJSTANDTILSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID),
                                     In(QStringLiteral("I_REFID"), TPlsqlType::Number, I_REFID),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_TABELL"), TPlsqlType::String, I_TABELL),
                                     In(QStringLiteral("I_KOLONNE"), TPlsqlType::String, I_KOLONNE)};
    CallProcedure(QStringLiteral("LEGGTILGJSTANDTILSTAND"), p);
}

void TGyldigrevitapakke::LEGGTILIHENDMANGETABELLENE(const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNENAVN)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_REFID"), TPlsqlType::Number, I_REFID),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_TABELL"), TPlsqlType::String, I_TABELL),
                                     In(QStringLiteral("I_KOLONNENAVN"), TPlsqlType::String, I_KOLONNENAVN)};
    CallProcedure(QStringLiteral("LEGGTILIHENDMANGETABELLENE"), p);
}

void TGyldigrevitapakke::FJERNREFERANSEFRAGJSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_VERDI, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID),
                                     In(QStringLiteral("I_VERDI"), TPlsqlType::Number, I_VERDI),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_TABELL"), TPlsqlType::String, I_TABELL),
                                     In(QStringLiteral("I_KOLONNE"), TPlsqlType::String, I_KOLONNE)};
    CallProcedure(QStringLiteral("FJERNREFERANSEFRAGJSTAND"), p);
}

void TGyldigrevitapakke::FJERNREFERANSEFRAHENDELSEN(const QVariant& I_VERDI, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_VERDI"), TPlsqlType::Number, I_VERDI),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_TABELL"), TPlsqlType::String, I_TABELL),
                                     In(QStringLiteral("I_KOLONNE"), TPlsqlType::String, I_KOLONNE)};
    CallProcedure(QStringLiteral("FJERNREFERANSEFRAHENDELSEN"), p);
}

void TGyldigrevitapakke::LEGGACTORTILHENDELSE(const QVariant& I_HID, const QVariant& I_ACTORID, const QVariant& I_ROLLE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_ACTORID"), TPlsqlType::Number, I_ACTORID),
                                     In(QStringLiteral("I_ROLLE"), TPlsqlType::String, I_ROLLE)};
    CallProcedure(QStringLiteral("LEGGACTORTILHENDELSE"), p);
}

void TGyldigrevitapakke::FJERNAKTORFRAHENDELSE(const QVariant& I_HID, const QVariant& I_AKTORID, const QVariant& I_ROLLE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_AKTORID"), TPlsqlType::Number, I_AKTORID),
                                     In(QStringLiteral("I_ROLLE"), TPlsqlType::String, I_ROLLE)};
    CallProcedure(QStringLiteral("FJERNAKTORFRAHENDELSE"), p);
}

void TGyldigrevitapakke::LEGGUSERTILHENDELSE(const QVariant& I_HID, const QVariant& I_TYPERELASJON)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_TYPERELASJON"), TPlsqlType::String, I_TYPERELASJON)};
    CallProcedure(QStringLiteral("LEGGUSERTILHENDELSE"), p);
}

QVariant TGyldigrevitapakke::NYPERSON(const QVariant& I_NAVN)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_NAVN"), TPlsqlType::String, I_NAVN)};
    return CallFunction(QStringLiteral("NYPERSON"), TPlsqlType::Number, p);
}

QVariant TGyldigrevitapakke::FINNROLLEID(const QVariant& I_ROLLE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_ROLLE"), TPlsqlType::String, I_ROLLE)};
    return CallFunction(QStringLiteral("FINNROLLEID"), TPlsqlType::Number, p);
}

void TGyldigrevitapakke::LEGGSTEDHENDROLLE(const QVariant& I_NYSTEDID, const QVariant& I_HID, const QVariant& I_ROLLE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_NYSTEDID"), TPlsqlType::Number, I_NYSTEDID),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_ROLLE"), TPlsqlType::String, I_ROLLE)};
    CallProcedure(QStringLiteral("LEGGSTEDHENDROLLE"), p);
}

void TGyldigrevitapakke::FJERNSTEDFRAHENDELSE(const QVariant& I_HID, const QVariant& I_STEDID, const QVariant& I_ROLLE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_STEDID"), TPlsqlType::Number, I_STEDID),
                                     In(QStringLiteral("I_ROLLE"), TPlsqlType::String, I_ROLLE)};
    CallProcedure(QStringLiteral("FJERNSTEDFRAHENDELSE"), p);
}

void TGyldigrevitapakke::FLYTTOBJECT(const QVariant& I_OID, const QVariant& I_FRASTEDID, const QVariant& I_TILSTEDID, const QVariant& I_STED)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_OID"), TPlsqlType::Number, I_OID),
                                     In(QStringLiteral("I_FRASTEDID"), TPlsqlType::Number, I_FRASTEDID),
                                     In(QStringLiteral("I_TILSTEDID"), TPlsqlType::Number, I_TILSTEDID),
                                     In(QStringLiteral("I_STED"), TPlsqlType::Boolean, I_STED)};
    CallProcedure(QStringLiteral("FLYTTOBJECT"), p);
}

QVariant TGyldigrevitapakke::SISTEFLYTTEHID(const QVariant& I_OID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_OID"), TPlsqlType::Number, I_OID)};
    return CallFunction(QStringLiteral("SISTEFLYTTEHID"), TPlsqlType::Number, p);
}

void TGyldigrevitapakke::LAGSTEDER(const QVariant& I_ANTALL, const QVariant& I_TYPE, const QVariant& I_OVERORDNETSTEDID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_ANTALL"), TPlsqlType::Number, I_ANTALL),
                                     In(QStringLiteral("I_TYPE"), TPlsqlType::String, I_TYPE),
                                     In(QStringLiteral("I_OVERORDNETSTEDID"), TPlsqlType::Number, I_OVERORDNETSTEDID)};
    CallProcedure(QStringLiteral("LAGSTEDER"), p);
}

QVariant TGyldigrevitapakke::FINNSTEDSTI(const QVariant& I_STEDID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_STEDID"), TPlsqlType::Number, I_STEDID)};
    return CallFunction(QStringLiteral("FINNSTEDSTI"), TPlsqlType::String, p);
}

QVariant TGyldigrevitapakke::ERTOPPSTEDNODE(const QVariant& I_STEDID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_STEDID"), TPlsqlType::Number, I_STEDID)};
    return CallFunction(QStringLiteral("ERTOPPSTEDNODE"), TPlsqlType::Boolean, p);
}

QVariant TGyldigrevitapakke::FINNLAGUNIKIDFOROBJEKT(const QVariant& I_OBJEKTID, const QVariant& I_SAMLING, const QVariant& I_HID, const QVariant& I_OBJEKTTYPE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_OBJEKTID"), TPlsqlType::Number, I_OBJEKTID),
                                     In(QStringLiteral("I_SAMLING"), TPlsqlType::String, I_SAMLING),
                                     In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_OBJEKTTYPE"), TPlsqlType::String, I_OBJEKTTYPE)};
    return CallFunction(QStringLiteral("FINNLAGUNIKIDFOROBJEKT"), TPlsqlType::Number, p);
}

QVariant TGyldigrevitapakke::LAGSTREKKODELAPP(const QVariant& I_STREKKODEID, const QVariant& I_OBJECTID, const QVariant& I_OBJEKTTYPE)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_STREKKODEID"), TPlsqlType::Number, I_STREKKODEID),
                                     In(QStringLiteral("I_OBJECTID"), TPlsqlType::Number, I_OBJECTID),
                                     In(QStringLiteral("I_OBJEKTTYPE"), TPlsqlType::String, I_OBJEKTTYPE)};
    return CallFunction(QStringLiteral("LAGSTREKKODELAPP"), TPlsqlType::String, p);
}

QVariant TGyldigrevitapakke::SJEKKOMSTREKKODEFINNES(const QVariant& I_OBJEKTID, QVariant& O_STREKKODEID)
{
    O_STREKKODEID = QVariant();
    std::vector<TPackageParameter> p{In(QStringLiteral("I_OBJEKTID"), TPlsqlType::Number, I_OBJEKTID),
                                     Out(QStringLiteral("O_STREKKODEID"), TPlsqlType::Number)};
    const QVariant result = CallFunction(QStringLiteral("SJEKKOMSTREKKODEFINNES"), TPlsqlType::Boolean, p);
    O_STREKKODEID = p[1].value;
    return result;
}

QVariant TGyldigrevitapakke::GETSTREKKODEOBJEKTTYPE(const QVariant& I_OBJECTID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_OBJECTID"), TPlsqlType::Number, I_OBJECTID)};
    return CallFunction(QStringLiteral("GETSTREKKODEOBJEKTTYPE"), TPlsqlType::String, p);
}

QVariant TGyldigrevitapakke::SISTEIDENTIFYMNRHID(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID)};
    return CallFunction(QStringLiteral("SISTEIDENTIFYMNRHID"), TPlsqlType::Number, p);
}

QVariant TGyldigrevitapakke::LAGIDENTIFIERASSIGMHENDELSE(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, I_GJENSTANDID)};
    return CallFunction(QStringLiteral("LAGIDENTIFIERASSIGMHENDELSE"), TPlsqlType::Number, p);
}

void TGyldigrevitapakke::UPDATEMNRIDENTIFY(const QVariant& I_HID, const QVariant& I_MNR, const QVariant& I_UNR)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                     In(QStringLiteral("I_MNR"), TPlsqlType::String, I_MNR),
                                     In(QStringLiteral("I_UNR"), TPlsqlType::String, I_UNR)};
    CallProcedure(QStringLiteral("UPDATEMNRIDENTIFY"), p);
}

void TGyldigrevitapakke::SLAA_SAMMEN_OBJEKTER(const QVariant& I_KILDER, const QVariant& I_SKALLAGE, QVariant& O_HARLAGET)
{
    O_HARLAGET = QVariant();
    std::vector<TPackageParameter> p{In(QStringLiteral("I_KILDER"), TPlsqlType::String, I_KILDER),
                                     In(QStringLiteral("I_SKALLAGE"), TPlsqlType::String, I_SKALLAGE),
                                     Out(QStringLiteral("O_HARLAGET"), TPlsqlType::String)};
    CallProcedure(QStringLiteral("SLAA_SAMMEN_OBJEKTER"), p);
    O_HARLAGET = p[2].value;
}

QVariant TGyldigrevitapakke::FINNETNOKORTMEDIAFILER(const QVariant& I_MUSNR)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_MUSNR"), TPlsqlType::String, I_MUSNR)};
    return CallFunction(QStringLiteral("FINNETNOKORTMEDIAFILER"), TPlsqlType::String, p);
}
