#pragma once

#include "OraclePackage.h"

// The client of the server's storage-revision package: one method per routine, named and
// ordered as on the server. The package is named without a schema, so the session's current
// schema resolves it. Arguments and results are variants, so that any of them may be null;
// OUT values are cleared on entry and filled after a successful call. No call commits.
// Several routines repeat the event package's under the same names, but take roles by name.
class TGyldigrevitapakke : public TOracleCustomPackage {
    Q_OBJECT
public:
    explicit TGyldigrevitapakke(QObject* parent = nullptr);

    // Storage-revision events and versions: the latest shown event of a kind linked to an object
    // is 0 when there is none.
    QVariant NYKLASSIFIKASJON(const QVariant& I_OBJECTID);
    QVariant SISTEKLASSIFIKASJONHID(const QVariant& I_GJENSTANDID);
    QVariant NYKONSERVERINGSHID();
    QVariant NYMAALHID();
    QVariant NYMATERIALEHID();
    QVariant NYTILSTANDSHID();
    QVariant FINNSISTEKONSERVERINGSHID(const QVariant& I_GJENSTANDID);
    QVariant FINNSISTEMAALHID(const QVariant& I_GJENSTANDID);
    QVariant FINNSISTEMATERIALEHID(const QVariant& I_GJENSTANDID);
    QVariant FINNSISTETILSTANDSHID(const QVariant& I_GJENSTANDID);
    void SJEKKERAVSLUTTET(const QVariant& I_HID);
    void SKJULGJENSTANDHENDELSE(const QVariant& I_GJENSTANDID, const QVariant& I_HID);
    void AVSLUTTGJSTANDREVITAHENDELSER(const QVariant& I_GJENSTANDID);
    void AVSLUTTHENDELSE(const QVariant& I_HID);
    void UPDATEDIVKOLONNERIHEND(const QVariant& I_KOLONNE, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_VERDI);
    void UPDATETID(const QVariant& I_TIDID, const QVariant& I_TYPEDATO, const QVariant& I_VERDI, const QVariant& I_HID);
    void UPDATEGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_KOLONNE, const QVariant& I_VERDI);

    // Attributes of events: the classification values of a revision, and the object's
    // classification summary.
    QVariant LAGATTRIBUTTIHENDELSE(const QVariant& FHID, const QVariant& I_ATTRIBUTT, const QVariant& L_ATTRIBUTTVERDI);
    void UPDATEATTRIBUTTVERDI(const QVariant& I_ATTRID, const QVariant& I_ATTRIBUTTVERDI, const QVariant& L_ATTRIBUTT, const QVariant& L_HID, const QVariant& L_GMLVERDI);
    void FJERNATTRIBUTT(const QVariant& L_HID, const QVariant& L_ATTRID, const QVariant& L_VERDI);
    QVariant FINNATTRIBUTTIDTILHID(const QVariant& L_HID, const QVariant& L_VERDI, const QVariant& L_ATTRIBUTT);
    void KOPIERATTRIBUTTTILNYHID(const QVariant& I_FRAHID, const QVariant& I_TILHID, const QVariant& I_TYPE, const QVariant& I_GJENSTANDID);
    void OPPDATERDWHMEDVERDIER(const QVariant& L_OID, const QVariant& FHID, const QVariant& I_ATTRIBUTT, const QVariant& L_ATTRIBUTTVERDI);

    // Objects, terms and references: the caller names the link table and its column.
    void NYGJENSTANDTILHENDELSE(const QVariant& I_GJENSTANDID, const QVariant& I_HID, const QVariant& I_ROLLE, const QVariant& I_TABELL);
    void LEGGTILGJSTANDBEHANDLING(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE);
    void LEGGTILGJSTANDGJTERM(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE);
    void LEGGTILGJSTANDGJTYPE(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE);
    void LEGGTILGJSTANDMATERIALE(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE);
    void LEGGTILGJSTANDOCM(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE);
    void LEGGTILGJSTANDTILSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE);
    void LEGGTILIHENDMANGETABELLENE(const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNENAVN);
    void FJERNREFERANSEFRAGJSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_VERDI, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE);
    void FJERNREFERANSEFRAHENDELSEN(const QVariant& I_VERDI, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE);

    // Actors and places of events: roles are given by name.
    void LEGGACTORTILHENDELSE(const QVariant& I_HID, const QVariant& I_ACTORID, const QVariant& I_ROLLE);
    void FJERNAKTORFRAHENDELSE(const QVariant& I_HID, const QVariant& I_AKTORID, const QVariant& I_ROLLE);
    void LEGGUSERTILHENDELSE(const QVariant& I_HID, const QVariant& I_TYPERELASJON);
    QVariant NYPERSON(const QVariant& I_NAVN);
    QVariant FINNROLLEID(const QVariant& I_ROLLE);
    void LEGGSTEDHENDROLLE(const QVariant& I_NYSTEDID, const QVariant& I_HID, const QVariant& I_ROLLE);
    void FJERNSTEDFRAHENDELSE(const QVariant& I_HID, const QVariant& I_STEDID, const QVariant& I_ROLLE);

    // Storage places.
    void FLYTTOBJECT(const QVariant& I_OID, const QVariant& I_FRASTEDID, const QVariant& I_TILSTEDID, const QVariant& I_STED);
    QVariant SISTEFLYTTEHID(const QVariant& I_OID);
    void LAGSTEDER(const QVariant& I_ANTALL, const QVariant& I_TYPE, const QVariant& I_OVERORDNETSTEDID);
    QVariant FINNSTEDSTI(const QVariant& I_STEDID);
    QVariant ERTOPPSTEDNODE(const QVariant& I_STEDID);

    // Barcodes.
    QVariant FINNLAGUNIKIDFOROBJEKT(const QVariant& I_OBJEKTID, const QVariant& I_SAMLING, const QVariant& I_HID, const QVariant& I_OBJEKTTYPE);
    QVariant LAGSTREKKODELAPP(const QVariant& I_STREKKODEID, const QVariant& I_OBJECTID, const QVariant& I_OBJEKTTYPE);
    QVariant SJEKKOMSTREKKODEFINNES(const QVariant& I_OBJEKTID, QVariant& O_STREKKODEID);
    QVariant GETSTREKKODEOBJEKTTYPE(const QVariant& I_OBJECTID);

    // Museum numbers and merging.
    QVariant SISTEIDENTIFYMNRHID(const QVariant& I_GJENSTANDID);
    QVariant LAGIDENTIFIERASSIGMHENDELSE(const QVariant& I_GJENSTANDID);
    void UPDATEMNRIDENTIFY(const QVariant& I_HID, const QVariant& I_MNR, const QVariant& I_UNR);
    void SLAA_SAMMEN_OBJEKTER(const QVariant& I_KILDER, const QVariant& I_SKALLAGE, QVariant& O_HARLAGET);

    // Catalogue cards.
    QVariant FINNETNOKORTMEDIAFILER(const QVariant& I_MUSNR);
};
