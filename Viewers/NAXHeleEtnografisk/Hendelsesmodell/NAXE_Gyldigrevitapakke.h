#pragma once

#include "OraclePackage.h"

// The client of the server's storage-revision package: one method per routine, named and
// ordered as on the server (see the package client base for the form of a line). The
// package is named without a schema, so the session's current schema resolves it. OUT
// values are cleared on entry and filled after a successful call. No call commits. Several
// routines repeat the event package's under the same names, but take roles by name.
#define NAX_GYLDIGREVITAPAKKE_ROUTINES(FUNCTION, PROCEDURE) \
    /* Storage-revision events and versions: the latest shown event of a kind linked to an object is 0 when \
       there is none. */ \
    FUNCTION(NYKLASSIFIKASJON, Number, (I_OBJECTID, In, Number)) \
    FUNCTION(SISTEKLASSIFIKASJONHID, Number, (I_GJENSTANDID, In, Number)) \
    FUNCTION(NYKONSERVERINGSHID, Number) \
    FUNCTION(NYMAALHID, Number) \
    FUNCTION(NYMATERIALEHID, Number) \
    FUNCTION(NYTILSTANDSHID, Number) \
    FUNCTION(FINNSISTEKONSERVERINGSHID, Number, (I_GJENSTANDID, In, Number)) \
    FUNCTION(FINNSISTEMAALHID, Number, (I_GJENSTANDID, In, Number)) \
    FUNCTION(FINNSISTEMATERIALEHID, Number, (I_GJENSTANDID, In, Number)) \
    FUNCTION(FINNSISTETILSTANDSHID, Number, (I_GJENSTANDID, In, Number)) \
    PROCEDURE(SJEKKERAVSLUTTET, (I_HID, In, Number)) \
    PROCEDURE(SKJULGJENSTANDHENDELSE, (I_GJENSTANDID, In, Number), (I_HID, In, Number)) \
    PROCEDURE(AVSLUTTGJSTANDREVITAHENDELSER, (I_GJENSTANDID, In, Number)) \
    PROCEDURE(AVSLUTTHENDELSE, (I_HID, In, Number)) \
    PROCEDURE(UPDATEDIVKOLONNERIHEND, (I_KOLONNE, In, String), (I_HID, In, Number), (I_TABELL, In, String), (I_VERDI, In, String)) \
    PROCEDURE(UPDATETID, (I_TIDID, In, Number), (I_TYPEDATO, In, String), (I_VERDI, In, String), (I_HID, In, Number)) \
    PROCEDURE(UPDATEGJENSTAND, (I_GJENSTANDID, In, Number), (I_KOLONNE, In, String), (I_VERDI, In, String)) \
    /* Attributes of events: the classification values of a revision, and the object's classification \
       summary. */ \
    FUNCTION(LAGATTRIBUTTIHENDELSE, Number, (FHID, In, Number), (I_ATTRIBUTT, In, String), (L_ATTRIBUTTVERDI, In, String)) \
    PROCEDURE(UPDATEATTRIBUTTVERDI, (I_ATTRID, In, Number), (I_ATTRIBUTTVERDI, In, String), (L_ATTRIBUTT, In, String), (L_HID, In, Number), (L_GMLVERDI, In, String)) \
    PROCEDURE(FJERNATTRIBUTT, (L_HID, In, Number), (L_ATTRID, In, Number), (L_VERDI, In, String)) \
    FUNCTION(FINNATTRIBUTTIDTILHID, Number, (L_HID, In, Number), (L_VERDI, In, String), (L_ATTRIBUTT, In, String)) \
    PROCEDURE(KOPIERATTRIBUTTTILNYHID, (I_FRAHID, In, Number), (I_TILHID, In, Number), (I_TYPE, In, String), (I_GJENSTANDID, In, Number)) \
    PROCEDURE(OPPDATERDWHMEDVERDIER, (L_OID, In, Number), (FHID, In, Number), (I_ATTRIBUTT, In, String), (L_ATTRIBUTTVERDI, In, String)) \
    /* Objects, terms and references: the caller names the link table and its column. */ \
    PROCEDURE(NYGJENSTANDTILHENDELSE, (I_GJENSTANDID, In, Number), (I_HID, In, Number), (I_ROLLE, In, Number), (I_TABELL, In, String)) \
    PROCEDURE(LEGGTILGJSTANDBEHANDLING, (I_GJENSTANDID, In, Number), (I_REFID, In, Number), (I_HID, In, Number), (I_TABELL, In, String), (I_KOLONNE, In, String)) \
    PROCEDURE(LEGGTILGJSTANDGJTERM, (I_GJENSTANDID, In, Number), (I_REFID, In, Number), (I_HID, In, Number), (I_TABELL, In, String), (I_KOLONNE, In, String)) \
    PROCEDURE(LEGGTILGJSTANDGJTYPE, (I_GJENSTANDID, In, Number), (I_REFID, In, Number), (I_HID, In, Number), (I_TABELL, In, String), (I_KOLONNE, In, String)) \
    PROCEDURE(LEGGTILGJSTANDMATERIALE, (I_GJENSTANDID, In, Number), (I_REFID, In, Number), (I_HID, In, Number), (I_TABELL, In, String), (I_KOLONNE, In, String)) \
    PROCEDURE(LEGGTILGJSTANDOCM, (I_GJENSTANDID, In, Number), (I_REFID, In, Number), (I_HID, In, Number), (I_TABELL, In, String), (I_KOLONNE, In, String)) \
    PROCEDURE(LEGGTILGJSTANDTILSTAND, (I_GJENSTANDID, In, Number), (I_REFID, In, Number), (I_HID, In, Number), (I_TABELL, In, String), (I_KOLONNE, In, String)) \
    PROCEDURE(LEGGTILIHENDMANGETABELLENE, (I_REFID, In, Number), (I_HID, In, Number), (I_TABELL, In, String), (I_KOLONNENAVN, In, String)) \
    PROCEDURE(FJERNREFERANSEFRAGJSTAND, (I_GJENSTANDID, In, Number), (I_VERDI, In, Number), (I_HID, In, Number), (I_TABELL, In, String), (I_KOLONNE, In, String)) \
    PROCEDURE(FJERNREFERANSEFRAHENDELSEN, (I_VERDI, In, Number), (I_HID, In, Number), (I_TABELL, In, String), (I_KOLONNE, In, String)) \
    /* Actors and places of events: roles are given by name. */ \
    PROCEDURE(LEGGACTORTILHENDELSE, (I_HID, In, Number), (I_ACTORID, In, Number), (I_ROLLE, In, String)) \
    PROCEDURE(FJERNAKTORFRAHENDELSE, (I_HID, In, Number), (I_AKTORID, In, Number), (I_ROLLE, In, String)) \
    PROCEDURE(LEGGUSERTILHENDELSE, (I_HID, In, Number), (I_TYPERELASJON, In, String)) \
    FUNCTION(NYPERSON, Number, (I_NAVN, In, String)) \
    FUNCTION(FINNROLLEID, Number, (I_ROLLE, In, String)) \
    PROCEDURE(LEGGSTEDHENDROLLE, (I_NYSTEDID, In, Number), (I_HID, In, Number), (I_ROLLE, In, String)) \
    PROCEDURE(FJERNSTEDFRAHENDELSE, (I_HID, In, Number), (I_STEDID, In, Number), (I_ROLLE, In, String)) \
    /* Storage places. */ \
    PROCEDURE(FLYTTOBJECT, (I_OID, In, Number), (I_FRASTEDID, In, Number), (I_TILSTEDID, In, Number), (I_STED, In, Boolean)) \
    FUNCTION(SISTEFLYTTEHID, Number, (I_OID, In, Number)) \
    PROCEDURE(LAGSTEDER, (I_ANTALL, In, Number), (I_TYPE, In, String), (I_OVERORDNETSTEDID, In, Number)) \
    FUNCTION(FINNSTEDSTI, String, (I_STEDID, In, Number)) \
    FUNCTION(ERTOPPSTEDNODE, Boolean, (I_STEDID, In, Number)) \
    /* Barcodes. */ \
    FUNCTION(FINNLAGUNIKIDFOROBJEKT, Number, (I_OBJEKTID, In, Number), (I_SAMLING, In, String), (I_HID, In, Number), (I_OBJEKTTYPE, In, String)) \
    FUNCTION(LAGSTREKKODELAPP, String, (I_STREKKODEID, In, Number), (I_OBJECTID, In, Number), (I_OBJEKTTYPE, In, String)) \
    FUNCTION(SJEKKOMSTREKKODEFINNES, Boolean, (I_OBJEKTID, In, Number), (O_STREKKODEID, Out, Number)) \
    FUNCTION(GETSTREKKODEOBJEKTTYPE, String, (I_OBJECTID, In, Number)) \
    /* Museum numbers and merging. */ \
    FUNCTION(SISTEIDENTIFYMNRHID, Number, (I_GJENSTANDID, In, Number)) \
    FUNCTION(LAGIDENTIFIERASSIGMHENDELSE, Number, (I_GJENSTANDID, In, Number)) \
    PROCEDURE(UPDATEMNRIDENTIFY, (I_HID, In, Number), (I_MNR, In, String), (I_UNR, In, String)) \
    PROCEDURE(SETTMUSEUMSNR, (I_GJENSTANDID, In, Number), (I_HID, In, Number), (I_MNR, In, String), (I_UNR, In, String)) \
    PROCEDURE(SLAA_SAMMEN_OBJEKTER, (I_KILDER, In, String), (I_SKALLAGE, In, String), (O_HARLAGET, Out, String)) \
    /* Catalogue cards. */ \
    FUNCTION(FINNETNOKORTMEDIAFILER, String, (I_MUSNR, In, String))

class TGyldigrevitapakke : public TOracleCustomPackage {
    Q_OBJECT
public:
    explicit TGyldigrevitapakke(QObject* parent = nullptr);
    NAX_PACKAGE_METHODS(NAX_GYLDIGREVITAPAKKE_ROUTINES)
};
