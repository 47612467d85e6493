#include "NAXE_Gyldigrevitapakke.h"

TGyldigrevitapakke::TGyldigrevitapakke(QObject* parent)
    : TOracleCustomPackage(QString(), QStringLiteral("GYLDIGREVITAPAKKE"), parent)
{
}

QVariant TGyldigrevitapakke::NYKLASSIFIKASJON(const QVariant& I_OBJECTID)
{
    std::vector<TPackageParameter> p{In("I_OBJECTID", TPlsqlType::Number, I_OBJECTID)};
    return CallFunction("NYKLASSIFIKASJON", TPlsqlType::Number, p);
}

QVariant TGyldigrevitapakke::SISTEKLASSIFIKASJONHID(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID)};
    return CallFunction("SISTEKLASSIFIKASJONHID", TPlsqlType::Number, p);
}

QVariant TGyldigrevitapakke::NYKONSERVERINGSHID()
{
    std::vector<TPackageParameter> p;
    return CallFunction("NYKONSERVERINGSHID", TPlsqlType::Number, p);
}

QVariant TGyldigrevitapakke::NYMAALHID()
{
    std::vector<TPackageParameter> p;
    return CallFunction("NYMAALHID", TPlsqlType::Number, p);
}

QVariant TGyldigrevitapakke::NYMATERIALEHID()
{
    std::vector<TPackageParameter> p;
    return CallFunction("NYMATERIALEHID", TPlsqlType::Number, p);
}

QVariant TGyldigrevitapakke::NYTILSTANDSHID()
{
    std::vector<TPackageParameter> p;
    return CallFunction("NYTILSTANDSHID", TPlsqlType::Number, p);
}

QVariant TGyldigrevitapakke::FINNSISTEKONSERVERINGSHID(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID)};
    return CallFunction("FINNSISTEKONSERVERINGSHID", TPlsqlType::Number, p);
}

QVariant TGyldigrevitapakke::FINNSISTEMAALHID(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID)};
    return CallFunction("FINNSISTEMAALHID", TPlsqlType::Number, p);
}

QVariant TGyldigrevitapakke::FINNSISTEMATERIALEHID(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID)};
    return CallFunction("FINNSISTEMATERIALEHID", TPlsqlType::Number, p);
}

QVariant TGyldigrevitapakke::FINNSISTETILSTANDSHID(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID)};
    return CallFunction("FINNSISTETILSTANDSHID", TPlsqlType::Number, p);
}

void TGyldigrevitapakke::SJEKKERAVSLUTTET(const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::Number, I_HID)};
    CallProcedure("SJEKKERAVSLUTTET", p);
}

void TGyldigrevitapakke::SKJULGJENSTANDHENDELSE(const QVariant& I_GJENSTANDID, const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID),
                                     In("I_HID", TPlsqlType::Number, I_HID)};
    CallProcedure("SKJULGJENSTANDHENDELSE", p);
}

void TGyldigrevitapakke::AVSLUTTGJSTANDREVITAHENDELSER(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID)};
    CallProcedure("AVSLUTTGJSTANDREVITAHENDELSER", p);
}

void TGyldigrevitapakke::AVSLUTTHENDELSE(const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::Number, I_HID)};
    CallProcedure("AVSLUTTHENDELSE", p);
}

void TGyldigrevitapakke::UPDATEDIVKOLONNERIHEND(const QVariant& I_KOLONNE, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_VERDI)
{
    std::vector<TPackageParameter> p{In("I_KOLONNE", TPlsqlType::String, I_KOLONNE),
                                     In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_TABELL", TPlsqlType::String, I_TABELL),
                                     In("I_VERDI", TPlsqlType::String, I_VERDI)};
    CallProcedure("UPDATEDIVKOLONNERIHEND", p);
}

void TGyldigrevitapakke::UPDATETID(const QVariant& I_TIDID, const QVariant& I_TYPEDATO, const QVariant& I_VERDI, const QVariant& I_HID)
{
    std::vector<TPackageParameter> p{In("I_TIDID", TPlsqlType::Number, I_TIDID),
                                     In("I_TYPEDATO", TPlsqlType::String, I_TYPEDATO),
                                     In("I_VERDI", TPlsqlType::String, I_VERDI),
                                     In("I_HID", TPlsqlType::Number, I_HID)};
    CallProcedure("UPDATETID", p);
}

void TGyldigrevitapakke::UPDATEGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_KOLONNE, const QVariant& I_VERDI)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID),
                                     In("I_KOLONNE", TPlsqlType::String, I_KOLONNE),
                                     In("I_VERDI", TPlsqlType::String, I_VERDI)};
    CallProcedure("UPDATEGJENSTAND", p);
}

QVariant TGyldigrevitapakke::LAGATTRIBUTTIHENDELSE(const QVariant& FHID, const QVariant& I_ATTRIBUTT, const QVariant& L_ATTRIBUTTVERDI)
{
    std::vector<TPackageParameter> p{In("FHID", TPlsqlType::Number, FHID),
                                     In("I_ATTRIBUTT", TPlsqlType::String, I_ATTRIBUTT),
                                     In("L_ATTRIBUTTVERDI", TPlsqlType::String, L_ATTRIBUTTVERDI)};
    return CallFunction("LAGATTRIBUTTIHENDELSE", TPlsqlType::Number, p);
}

void TGyldigrevitapakke::UPDATEATTRIBUTTVERDI(const QVariant& I_ATTRID, const QVariant& I_ATTRIBUTTVERDI, const QVariant& L_ATTRIBUTT, const QVariant& L_HID, const QVariant& L_GMLVERDI)
{
    std::vector<TPackageParameter> p{In("I_ATTRID", TPlsqlType::Number, I_ATTRID),
                                     In("I_ATTRIBUTTVERDI", TPlsqlType::String, I_ATTRIBUTTVERDI),
                                     In("L_ATTRIBUTT", TPlsqlType::String, L_ATTRIBUTT),
                                     In("L_HID", TPlsqlType::Number, L_HID),
                                     In("L_GMLVERDI", TPlsqlType::String, L_GMLVERDI)};
    CallProcedure("UPDATEATTRIBUTTVERDI", p);
}

void TGyldigrevitapakke::FJERNATTRIBUTT(const QVariant& L_HID, const QVariant& L_ATTRID, const QVariant& L_VERDI)
{
    std::vector<TPackageParameter> p{In("L_HID", TPlsqlType::Number, L_HID),
                                     In("L_ATTRID", TPlsqlType::Number, L_ATTRID),
                                     In("L_VERDI", TPlsqlType::String, L_VERDI)};
    CallProcedure("FJERNATTRIBUTT", p);
}

QVariant TGyldigrevitapakke::FINNATTRIBUTTIDTILHID(const QVariant& L_HID, const QVariant& L_VERDI, const QVariant& L_ATTRIBUTT)
{
    std::vector<TPackageParameter> p{In("L_HID", TPlsqlType::Number, L_HID),
                                     In("L_VERDI", TPlsqlType::String, L_VERDI),
                                     In("L_ATTRIBUTT", TPlsqlType::String, L_ATTRIBUTT)};
    return CallFunction("FINNATTRIBUTTIDTILHID", TPlsqlType::Number, p);
}

void TGyldigrevitapakke::KOPIERATTRIBUTTTILNYHID(const QVariant& I_FRAHID, const QVariant& I_TILHID, const QVariant& I_TYPE, const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In("I_FRAHID", TPlsqlType::Number, I_FRAHID),
                                     In("I_TILHID", TPlsqlType::Number, I_TILHID),
                                     In("I_TYPE", TPlsqlType::String, I_TYPE),
                                     In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID)};
    CallProcedure("KOPIERATTRIBUTTTILNYHID", p);
}

void TGyldigrevitapakke::OPPDATERDWHMEDVERDIER(const QVariant& L_OID, const QVariant& FHID, const QVariant& I_ATTRIBUTT, const QVariant& L_ATTRIBUTTVERDI)
{
    std::vector<TPackageParameter> p{In("L_OID", TPlsqlType::Number, L_OID),
                                     In("FHID", TPlsqlType::Number, FHID),
                                     In("I_ATTRIBUTT", TPlsqlType::String, I_ATTRIBUTT),
                                     In("L_ATTRIBUTTVERDI", TPlsqlType::String, L_ATTRIBUTTVERDI)};
    CallProcedure("OPPDATERDWHMEDVERDIER", p);
}

void TGyldigrevitapakke::NYGJENSTANDTILHENDELSE(const QVariant& I_GJENSTANDID, const QVariant& I_HID, const QVariant& I_ROLLE, const QVariant& I_TABELL)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID),
                                     In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_ROLLE", TPlsqlType::Number, I_ROLLE),
                                     In("I_TABELL", TPlsqlType::String, I_TABELL)};
    CallProcedure("NYGJENSTANDTILHENDELSE", p);
}

void TGyldigrevitapakke::LEGGTILGJSTANDBEHANDLING(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID),
                                     In("I_REFID", TPlsqlType::Number, I_REFID),
                                     In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_TABELL", TPlsqlType::String, I_TABELL),
                                     In("I_KOLONNE", TPlsqlType::String, I_KOLONNE)};
    CallProcedure("LEGGTILGJSTANDBEHANDLING", p);
}

void TGyldigrevitapakke::LEGGTILGJSTANDGJTERM(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID),
                                     In("I_REFID", TPlsqlType::Number, I_REFID),
                                     In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_TABELL", TPlsqlType::String, I_TABELL),
                                     In("I_KOLONNE", TPlsqlType::String, I_KOLONNE)};
    CallProcedure("LEGGTILGJSTANDGJTERM", p);
}

void TGyldigrevitapakke::LEGGTILGJSTANDGJTYPE(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID),
                                     In("I_REFID", TPlsqlType::Number, I_REFID),
                                     In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_TABELL", TPlsqlType::String, I_TABELL),
                                     In("I_KOLONNE", TPlsqlType::String, I_KOLONNE)};
    CallProcedure("LEGGTILGJSTANDGJTYPE", p);
}

void TGyldigrevitapakke::LEGGTILGJSTANDMATERIALE(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID),
                                     In("I_REFID", TPlsqlType::Number, I_REFID),
                                     In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_TABELL", TPlsqlType::String, I_TABELL),
                                     In("I_KOLONNE", TPlsqlType::String, I_KOLONNE)};
    CallProcedure("LEGGTILGJSTANDMATERIALE", p);
}

void TGyldigrevitapakke::LEGGTILGJSTANDOCM(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID),
                                     In("I_REFID", TPlsqlType::Number, I_REFID),
                                     In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_TABELL", TPlsqlType::String, I_TABELL),
                                     In("I_KOLONNE", TPlsqlType::String, I_KOLONNE)};
    CallProcedure("LEGGTILGJSTANDOCM", p);
}

void TGyldigrevitapakke::LEGGTILGJSTANDTILSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID),
                                     In("I_REFID", TPlsqlType::Number, I_REFID),
                                     In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_TABELL", TPlsqlType::String, I_TABELL),
                                     In("I_KOLONNE", TPlsqlType::String, I_KOLONNE)};
    CallProcedure("LEGGTILGJSTANDTILSTAND", p);
}

void TGyldigrevitapakke::LEGGTILIHENDMANGETABELLENE(const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNENAVN)
{
    std::vector<TPackageParameter> p{In("I_REFID", TPlsqlType::Number, I_REFID),
                                     In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_TABELL", TPlsqlType::String, I_TABELL),
                                     In("I_KOLONNENAVN", TPlsqlType::String, I_KOLONNENAVN)};
    CallProcedure("LEGGTILIHENDMANGETABELLENE", p);
}

void TGyldigrevitapakke::FJERNREFERANSEFRAGJSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_VERDI, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID),
                                     In("I_VERDI", TPlsqlType::Number, I_VERDI),
                                     In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_TABELL", TPlsqlType::String, I_TABELL),
                                     In("I_KOLONNE", TPlsqlType::String, I_KOLONNE)};
    CallProcedure("FJERNREFERANSEFRAGJSTAND", p);
}

void TGyldigrevitapakke::FJERNREFERANSEFRAHENDELSEN(const QVariant& I_VERDI, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE)
{
    std::vector<TPackageParameter> p{In("I_VERDI", TPlsqlType::Number, I_VERDI),
                                     In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_TABELL", TPlsqlType::String, I_TABELL),
                                     In("I_KOLONNE", TPlsqlType::String, I_KOLONNE)};
    CallProcedure("FJERNREFERANSEFRAHENDELSEN", p);
}

void TGyldigrevitapakke::LEGGACTORTILHENDELSE(const QVariant& I_HID, const QVariant& I_ACTORID, const QVariant& I_ROLLE)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_ACTORID", TPlsqlType::Number, I_ACTORID),
                                     In("I_ROLLE", TPlsqlType::String, I_ROLLE)};
    CallProcedure("LEGGACTORTILHENDELSE", p);
}

void TGyldigrevitapakke::FJERNAKTORFRAHENDELSE(const QVariant& I_HID, const QVariant& I_AKTORID, const QVariant& I_ROLLE)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_AKTORID", TPlsqlType::Number, I_AKTORID),
                                     In("I_ROLLE", TPlsqlType::String, I_ROLLE)};
    CallProcedure("FJERNAKTORFRAHENDELSE", p);
}

void TGyldigrevitapakke::LEGGUSERTILHENDELSE(const QVariant& I_HID, const QVariant& I_TYPERELASJON)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_TYPERELASJON", TPlsqlType::String, I_TYPERELASJON)};
    CallProcedure("LEGGUSERTILHENDELSE", p);
}

QVariant TGyldigrevitapakke::NYPERSON(const QVariant& I_NAVN)
{
    std::vector<TPackageParameter> p{In("I_NAVN", TPlsqlType::String, I_NAVN)};
    return CallFunction("NYPERSON", TPlsqlType::Number, p);
}

QVariant TGyldigrevitapakke::FINNROLLEID(const QVariant& I_ROLLE)
{
    std::vector<TPackageParameter> p{In("I_ROLLE", TPlsqlType::String, I_ROLLE)};
    return CallFunction("FINNROLLEID", TPlsqlType::Number, p);
}

void TGyldigrevitapakke::LEGGSTEDHENDROLLE(const QVariant& I_NYSTEDID, const QVariant& I_HID, const QVariant& I_ROLLE)
{
    std::vector<TPackageParameter> p{In("I_NYSTEDID", TPlsqlType::Number, I_NYSTEDID),
                                     In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_ROLLE", TPlsqlType::String, I_ROLLE)};
    CallProcedure("LEGGSTEDHENDROLLE", p);
}

void TGyldigrevitapakke::FJERNSTEDFRAHENDELSE(const QVariant& I_HID, const QVariant& I_STEDID, const QVariant& I_ROLLE)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_STEDID", TPlsqlType::Number, I_STEDID),
                                     In("I_ROLLE", TPlsqlType::String, I_ROLLE)};
    CallProcedure("FJERNSTEDFRAHENDELSE", p);
}

void TGyldigrevitapakke::FLYTTOBJECT(const QVariant& I_OID, const QVariant& I_FRASTEDID, const QVariant& I_TILSTEDID, const QVariant& I_STED)
{
    std::vector<TPackageParameter> p{In("I_OID", TPlsqlType::Number, I_OID),
                                     In("I_FRASTEDID", TPlsqlType::Number, I_FRASTEDID),
                                     In("I_TILSTEDID", TPlsqlType::Number, I_TILSTEDID),
                                     In("I_STED", TPlsqlType::Boolean, I_STED)};
    CallProcedure("FLYTTOBJECT", p);
}

QVariant TGyldigrevitapakke::SISTEFLYTTEHID(const QVariant& I_OID)
{
    std::vector<TPackageParameter> p{In("I_OID", TPlsqlType::Number, I_OID)};
    return CallFunction("SISTEFLYTTEHID", TPlsqlType::Number, p);
}

void TGyldigrevitapakke::LAGSTEDER(const QVariant& I_ANTALL, const QVariant& I_TYPE, const QVariant& I_OVERORDNETSTEDID)
{
    std::vector<TPackageParameter> p{In("I_ANTALL", TPlsqlType::Number, I_ANTALL),
                                     In("I_TYPE", TPlsqlType::String, I_TYPE),
                                     In("I_OVERORDNETSTEDID", TPlsqlType::Number, I_OVERORDNETSTEDID)};
    CallProcedure("LAGSTEDER", p);
}

QVariant TGyldigrevitapakke::FINNSTEDSTI(const QVariant& I_STEDID)
{
    std::vector<TPackageParameter> p{In("I_STEDID", TPlsqlType::Number, I_STEDID)};
    return CallFunction("FINNSTEDSTI", TPlsqlType::String, p);
}

QVariant TGyldigrevitapakke::ERTOPPSTEDNODE(const QVariant& I_STEDID)
{
    std::vector<TPackageParameter> p{In("I_STEDID", TPlsqlType::Number, I_STEDID)};
    return CallFunction("ERTOPPSTEDNODE", TPlsqlType::Boolean, p);
}

QVariant TGyldigrevitapakke::FINNLAGUNIKIDFOROBJEKT(const QVariant& I_OBJEKTID, const QVariant& I_SAMLING, const QVariant& I_HID, const QVariant& I_OBJEKTTYPE)
{
    std::vector<TPackageParameter> p{In("I_OBJEKTID", TPlsqlType::Number, I_OBJEKTID),
                                     In("I_SAMLING", TPlsqlType::String, I_SAMLING),
                                     In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_OBJEKTTYPE", TPlsqlType::String, I_OBJEKTTYPE)};
    return CallFunction("FINNLAGUNIKIDFOROBJEKT", TPlsqlType::Number, p);
}

QVariant TGyldigrevitapakke::LAGSTREKKODELAPP(const QVariant& I_STREKKODEID, const QVariant& I_OBJECTID, const QVariant& I_OBJEKTTYPE)
{
    std::vector<TPackageParameter> p{In("I_STREKKODEID", TPlsqlType::Number, I_STREKKODEID),
                                     In("I_OBJECTID", TPlsqlType::Number, I_OBJECTID),
                                     In("I_OBJEKTTYPE", TPlsqlType::String, I_OBJEKTTYPE)};
    return CallFunction("LAGSTREKKODELAPP", TPlsqlType::String, p);
}

QVariant TGyldigrevitapakke::SJEKKOMSTREKKODEFINNES(const QVariant& I_OBJEKTID, QVariant& O_STREKKODEID)
{
    O_STREKKODEID = QVariant();
    std::vector<TPackageParameter> p{In("I_OBJEKTID", TPlsqlType::Number, I_OBJEKTID),
                                     Out("O_STREKKODEID", TPlsqlType::Number)};
    const QVariant result = CallFunction("SJEKKOMSTREKKODEFINNES", TPlsqlType::Boolean, p);
    O_STREKKODEID = p[1].value;
    return result;
}

QVariant TGyldigrevitapakke::GETSTREKKODEOBJEKTTYPE(const QVariant& I_OBJECTID)
{
    std::vector<TPackageParameter> p{In("I_OBJECTID", TPlsqlType::Number, I_OBJECTID)};
    return CallFunction("GETSTREKKODEOBJEKTTYPE", TPlsqlType::String, p);
}

QVariant TGyldigrevitapakke::SISTEIDENTIFYMNRHID(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID)};
    return CallFunction("SISTEIDENTIFYMNRHID", TPlsqlType::Number, p);
}

QVariant TGyldigrevitapakke::LAGIDENTIFIERASSIGMHENDELSE(const QVariant& I_GJENSTANDID)
{
    std::vector<TPackageParameter> p{In("I_GJENSTANDID", TPlsqlType::Number, I_GJENSTANDID)};
    return CallFunction("LAGIDENTIFIERASSIGMHENDELSE", TPlsqlType::Number, p);
}

void TGyldigrevitapakke::UPDATEMNRIDENTIFY(const QVariant& I_HID, const QVariant& I_MNR, const QVariant& I_UNR)
{
    std::vector<TPackageParameter> p{In("I_HID", TPlsqlType::Number, I_HID),
                                     In("I_MNR", TPlsqlType::String, I_MNR),
                                     In("I_UNR", TPlsqlType::String, I_UNR)};
    CallProcedure("UPDATEMNRIDENTIFY", p);
}

void TGyldigrevitapakke::SLAA_SAMMEN_OBJEKTER(const QVariant& I_KILDER, const QVariant& I_SKALLAGE, QVariant& O_HARLAGET)
{
    O_HARLAGET = QVariant();
    std::vector<TPackageParameter> p{In("I_KILDER", TPlsqlType::String, I_KILDER),
                                     In("I_SKALLAGE", TPlsqlType::String, I_SKALLAGE),
                                     Out("O_HARLAGET", TPlsqlType::String)};
    CallProcedure("SLAA_SAMMEN_OBJEKTER", p);
    O_HARLAGET = p[2].value;
}

QVariant TGyldigrevitapakke::FINNETNOKORTMEDIAFILER(const QVariant& I_MUSNR)
{
    std::vector<TPackageParameter> p{In("I_MUSNR", TPlsqlType::String, I_MUSNR)};
    return CallFunction("FINNETNOKORTMEDIAFILER", TPlsqlType::String, p);
}
