#pragma once

#include "OraclePackage.h"

// The client of the server's event package: one method per routine, named and ordered as
// on the server (see the package client base for the form of a line). OUT values are
// cleared on entry and filled after a successful call. No call commits: each runs in the
// open transaction of the package's session. The methods are virtual so that the save
// layer's tests can record what a handler sends.
#define NAX_LAGHENDELSER_ROUTINES(FUNCTION, PROCEDURE) \
    /* Creating events: the save layer passes and keeps the HID as text; the viewers create management \
       events directly. */ \
    FUNCTION(NYINNKOMST, String, (I_HID, In, String), (I_HENDTYPE, In, String)) \
    FUNCTION(NY_DEPONERING, String, (I_HID, In, String), (I_HENDTYPE, In, String)) \
    FUNCTION(NYTT_LAAN, String, (I_HID, In, String), (I_HENDTYPE, In, String)) \
    FUNCTION(NYKONSERVERING, String, (I_HID, In, String), (I_HENDTYPE, In, String)) \
    FUNCTION(NYOBSERVASJON, String, (I_HID, In, String), (I_HENDTYPE, In, String)) \
    FUNCTION(NY_TOTALVURDERING, String, (I_HID, In, String), (I_HENDTYPE, In, String)) \
    FUNCTION(NYANNENBESKRIVELSE, String, (I_HID, In, String), (I_HENDTYPE, In, String)) \
    FUNCTION(NYIDENTIFYASSIGNMENT, String, (I_HID, In, String), (I_HENDTYPE, In, String), (I_NRTYPE, In, String)) \
    FUNCTION(NY_FORVALTNINGSHENDELSE, Number, (I_HENDTYPE, In, String)) \
    FUNCTION(FINN_LAG_HENDELSESTYPE, Number, (I_HENDELSETYPE, In, String)) \
    /* Event structure and state. */ \
    PROCEDURE(DELAVHENDELSE, (I_DELAVHID, In, Number), (I_INNEHOLDERHID, In, Number)) \
    PROCEDURE(AVSLUTTHENDELSE, (I_HID, In, Number)) \
    PROCEDURE(AVSLUTTALLEDELAVHENDELSER, (I_HID, In, Number)) \
    FUNCTION(ERAVSLUTTET, Boolean, (I_HID, In, Number)) \
    /* Only reads: the server marks it so (a STABLE function with these OUT values), and the call is one \
       round trip that leaves no transaction. */ \
    PROCEDURE(HENTSAKSNROGHASNOTE, (I_HID, In, Number), (I_HENDTYPEID, In, Number), (O_SAKSNR, Out, String), (O_HASNOTE, Out, Clob)) \
    PROCEDURE(UPDATEDIVKOLONNERIHEND, (I_KOLONNE, In, String), (I_HID, In, Number), (I_TABELL, In, String), (I_VERDI, In, String)) \
    /* Objects in events and the object row. */ \
    PROCEDURE(NYGJENSTANDTILHENDELSE, (I_GJENSTANDID, In, Number), (I_HID, In, Number), (I_ROLLE, In, Number), (I_TABELL, In, String)) \
    PROCEDURE(FJERNGJENSTANDFRAHENDELSE, (I_GJENSTANDID, In, Number), (I_HID, In, Number)) \
    PROCEDURE(UPDATEFLEREGJENSTANDER, (I_KOLONNE, In, String), (I_HID, In, Number), (I_VERDI, In, String)) \
    FUNCTION(ERUTLAANT, Boolean, (I_GJENSTANDSID, In, Number)) \
    PROCEDURE(UPDATEDIVKOLONNEIGJSTAND, (I_KOLONNE, In, String), (I_GJENSTANDID, In, Number), (I_VERDI, In, String)) \
    PROCEDURE(UPDATEDEPTILGJSTAND, (I_GJENSTANDID, In, Number), (I_HID, In, Number)) \
    PROCEDURE(UPDATELAANTILGJSTAND, (I_GJENSTANDID, In, Number), (I_HID, In, Number)) \
    PROCEDURE(UPDATEGJAKSESJONSNR, (I_GJENSTANDID, In, Number)) \
    PROCEDURE(UPDATEGJBESKRIVELSE, (I_GJENSTANDID, In, Number)) \
    PROCEDURE(UPDATEGJGJBESKR, (I_GJENSTANDID, In, Number)) \
    PROCEDURE(UPDATEGJTILSTANDSBESKR, (I_GJENSTANDID, In, Number)) \
    PROCEDURE(KOPIERAKSESJONTIDOGAKTOR, (I_GJENSTANDID, In, Number)) \
    /* Versions of property groups: the object's pointer moves to the new HID. */ \
    PROCEDURE(KNYTTAKSESJONTILGJENSTAND, (I_GJENSTANDID, In, Number), (I_FORRIGEHID, In, Number), (I_NYHID, In, Number), (I_OVERORDNETHENDELSESHID, In, Number)) \
    PROCEDURE(KNYTTBEHANDLINGTILGJENSTAND, (I_GJENSTANDID, In, Number), (I_FORRIGEHID, In, Number), (I_NYHID, In, Number), (I_OVERORDNETHENDELSESHID, In, Number)) \
    PROCEDURE(KNYTTGJBESKRTILGJENSTAND, (I_GJENSTANDID, In, Number), (I_FORRIGEHID, In, Number), (I_NYHID, In, Number), (I_OVERORDNETHENDELSESHID, In, Number)) \
    PROCEDURE(KNYTTTILSTANDTILGJENSTAND, (I_GJENSTANDID, In, Number), (I_FORRIGEHID, In, Number), (I_NYHID, In, Number), (I_OVERORDNETHENDELSESHID, In, Number)) \
    /* Actors. */ \
    FUNCTION(NYPERSON, String, (I_NAVN, In, String), (I_ADR, In, String), (I_TLF, In, String), (I_AKTORID, In, String), (I_ROLLEID, In, Number), (I_HID, In, String)) \
    FUNCTION(NYORGANISASJON, String, (I_NAVN, In, String), (I_AKTORID, In, String), (I_ROLLEID, In, Number), (I_HID, In, String)) \
    FUNCTION(LAGAKTORUTENHIDTILKN, Number, (I_NAVN, In, String), (I_ADR, In, String), (I_TLF, In, String), (I_TYPEAKTOR, In, String)) \
    PROCEDURE(LEGGTILHIDROLLEAKTOR, (I_HID, In, Number), (I_ROLLEID, In, Number), (I_AKTORID, In, Number)) \
    PROCEDURE(FJERNAKTORFRAHENDELSE, (I_HID, In, Number), (I_AKTORID, In, Number), (I_ROLLEID, In, Number)) \
    PROCEDURE(LEGGTILDEFAULTAKTOROGTID, (I_HID, In, Number), (I_AKTORROLLEID, In, Number)) \
    /* Places and storage. */ \
    FUNCTION(NYTTSTED, Number, (I_STED, In, String), (I_STEDID, In, Number), (I_ROLLEID, In, Number), (I_HID, In, Number), (I_STEDSTYPE, In, String)) \
    FUNCTION(FINNLAGSTED, Number, (I_STED, In, String), (I_TYPE, In, String)) \
    PROCEDURE(LEGGTILHENDSTEDROLLE, (I_HID, In, Number), (I_STEDID, In, Number), (I_ROLLEID, In, Number)) \
    PROCEDURE(FJERNSTEDFRAHENDELSE, (I_HID, In, Number), (I_STEDID, In, Number), (I_ROLLEID, In, Number)) \
    FUNCTION(FINNROLLEID, Number, (I_ROLLE, In, String)) \
    PROCEDURE(SETMOTTAKSDESKSOMTILSTED, (I_HID, In, Number)) \
    PROCEDURE(SETSISTESTEDTILGJSTAND, (I_HID, In, Number), (I_STEDID, In, Number), (I_STEDTEKST, In, String)) \
    FUNCTION(KNYTTGJENSTANDTILMAGASIN, Number, (I_GJENSTANDID, In, Number), (I_GMLHID, In, Number), (I_TILSTEDID, In, Number)) \
    FUNCTION(FINNSTEDFORGJENSTAND, Number, (I_OID, In, Number)) \
    FUNCTION(FINNSTEDSTI, String, (I_STEDID, In, Number)) \
    FUNCTION(ERTOPPSTEDNODE, Boolean, (I_STEDID, In, Number)) \
    /* Times. */ \
    FUNCTION(NYSTARTTID, String, (I_HID, In, Number), (I_STARTDATE, In, Date), (I_SLUTTDATE, In, Date), (I_STARTDATO, In, String), (I_SLUTTDATO, In, String)) \
    PROCEDURE(FJERNTIDFRAHENDELSE, (I_HID, In, Number), (I_TIDID, In, Number), (I_ROLLEID, In, Number)) \
    PROCEDURE(SETSLUTTDATO, (I_TIDID, In, Number), (I_SLUTTDATO, In, Date)) \
    /* Documents. */ \
    FUNCTION(LAGDOKUMENT, Number, (I_DOKTYPE, In, String), (I_TITTEL, In, String), (I_OPPBEVARINGSSTED, In, String)) \
    PROCEDURE(FJERNDOKUMENT, (I_DOKID, In, Number)) \
    PROCEDURE(LEGGTILDOKUMENTHENDROLLE, (I_DOKID, In, Number), (I_HID, In, Number), (I_ROLLE, In, Number)) \
    PROCEDURE(FJERNDOKUMENTFRAHENDELSE, (I_DOKHENDROLLEID, In, Number)) \
    PROCEDURE(INSERTGJENSTANDDOKUMENT, (I_GJENSTANDID, In, Number), (I_DOKID, In, Number)) \
    PROCEDURE(FJERNGJENSTANDDOKUMENT, (I_GJENSTANDID, In, Number), (I_DOKID, In, Number)) \
    /* Many-to-many references: the caller names the link table and its reference column. */ \
    PROCEDURE(INSERTHENDMANGEFORHOLD, (I_HID, In, Number), (I_REFERANSEID, In, Number), (I_TABELL, In, String), (I_KOLONNE, In, String)) \
    PROCEDURE(FJERNREFERANSEFRAHENDELSEN, (I_VERDI, In, Number), (I_HID, In, Number), (I_TABELL, In, String), (I_KOLONNE, In, String)) \
    PROCEDURE(LEGGTILGJSTANDBEHANDLING, (I_GJENSTANDID, In, Number), (I_REFID, In, Number), (I_HID, In, Number), (I_TABELL, In, String), (I_KOLONNE, In, String)) \
    PROCEDURE(LEGGTILGJSTANDTILSTAND, (I_GJENSTANDID, In, Number), (I_REFID, In, Number), (I_HID, In, Number), (I_TABELL, In, String), (I_KOLONNE, In, String)) \
    PROCEDURE(FJERNREFERANSEFRAGJSTAND, (I_GJENSTANDID, In, Number), (I_VERDI, In, Number), (I_HID, In, Number), (I_TABELL, In, String), (I_KOLONNE, In, String)) \
    /* Barcodes. */ \
    FUNCTION(FINNLAGUNIKIDFOROBJEKT, Number, (I_OBJEKTID, In, Number), (I_SAMLING, In, String), (I_HID, In, Number), (I_OBJEKTTYPE, In, String)) \
    FUNCTION(LAGSTREKKODELAPP, String, (I_STREKKODEID, In, String), (I_OBJEKTID, In, Number), (I_OBJEKTTYPE, In, String)) \
    FUNCTION(SJEKKOMSTREKKODEFINNES, Boolean, (I_OBJEKTID, In, Number), (O_STREKKODEID, Out, Number)) \
    FUNCTION(GETSTREKKODEOBJEKTTYPE, String, (I_OBJECTID, In, Number))

class TLaghendelser : public TOracleCustomPackage {
    Q_OBJECT
public:
    explicit TLaghendelser(QObject* parent = nullptr);
    NAX_PACKAGE_VIRTUAL_METHODS(NAX_LAGHENDELSER_ROUTINES)
};
