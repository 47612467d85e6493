#pragma once

#include "OraclePackage.h"

// The client of the server's event package: one method per routine, named and ordered as
// on the server. Arguments and results are variants, so that any of them may be null; OUT
// values are cleared on entry and filled after a successful call. No call commits: each
// runs in the open transaction of the package's session. The methods are virtual so that
// the save layer's tests can record what a handler sends.
class TLaghendelser : public TOracleCustomPackage {
    Q_OBJECT
public:
    explicit TLaghendelser(QObject* parent = nullptr);

    // Creating events: the save layer passes and keeps the HID as text; the viewers create
    // management events directly.
    virtual QVariant NYINNKOMST(const QVariant& I_HID, const QVariant& I_HENDTYPE);
    virtual QVariant NY_DEPONERING(const QVariant& I_HID, const QVariant& I_HENDTYPE);
    virtual QVariant NYTT_LAAN(const QVariant& I_HID, const QVariant& I_HENDTYPE);
    virtual QVariant NYKONSERVERING(const QVariant& I_HID, const QVariant& I_HENDTYPE);
    virtual QVariant NYOBSERVASJON(const QVariant& I_HID, const QVariant& I_HENDTYPE);
    virtual QVariant NY_TOTALVURDERING(const QVariant& I_HID, const QVariant& I_HENDTYPE);
    virtual QVariant NYANNENBESKRIVELSE(const QVariant& I_HID, const QVariant& I_HENDTYPE);
    virtual QVariant NYIDENTIFYASSIGNMENT(const QVariant& I_HID, const QVariant& I_HENDTYPE, const QVariant& I_NRTYPE);
    virtual QVariant NY_FORVALTNINGSHENDELSE(const QVariant& I_HENDTYPE);
    virtual QVariant FINN_LAG_HENDELSESTYPE(const QVariant& I_HENDELSETYPE);

    // Event structure and state.
    virtual void DELAVHENDELSE(const QVariant& I_DELAVHID, const QVariant& I_INNEHOLDERHID);
    virtual void AVSLUTTHENDELSE(const QVariant& I_HID);
    virtual void AVSLUTTALLEDELAVHENDELSER(const QVariant& I_HID);
    virtual QVariant ERAVSLUTTET(const QVariant& I_HID);
    // Only reads: the server marks it so (a STABLE function with these OUT values), and the
    // call is one round trip that leaves no transaction.
    virtual void HENTSAKSNROGHASNOTE(const QVariant& I_HID, const QVariant& I_HENDTYPEID, QVariant& O_SAKSNR, std::unique_ptr<TLOBLocator>& O_HASNOTE);
    virtual void UPDATEDIVKOLONNERIHEND(const QVariant& I_KOLONNE, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_VERDI);

    // Objects in events and the object row.
    virtual void NYGJENSTANDTILHENDELSE(const QVariant& I_GJENSTANDID, const QVariant& I_HID, const QVariant& I_ROLLE, const QVariant& I_TABELL);
    virtual void FJERNGJENSTANDFRAHENDELSE(const QVariant& I_GJENSTANDID, const QVariant& I_HID);
    virtual void UPDATEFLEREGJENSTANDER(const QVariant& I_KOLONNE, const QVariant& I_HID, const QVariant& I_VERDI);
    virtual QVariant ERUTLAANT(const QVariant& I_GJENSTANDSID);
    virtual void UPDATEDIVKOLONNEIGJSTAND(const QVariant& I_KOLONNE, const QVariant& I_GJENSTANDID, const QVariant& I_VERDI);
    virtual void UPDATEDEPTILGJSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_HID);
    virtual void UPDATELAANTILGJSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_HID);
    virtual void UPDATEGJAKSESJONSNR(const QVariant& I_GJENSTANDID);
    virtual void UPDATEGJBESKRIVELSE(const QVariant& I_GJENSTANDID);
    virtual void UPDATEGJGJBESKR(const QVariant& I_GJENSTANDID);
    virtual void UPDATEGJTILSTANDSBESKR(const QVariant& I_GJENSTANDID);
    virtual void KOPIERAKSESJONTIDOGAKTOR(const QVariant& I_GJENSTANDID);

    // Versions of property groups: the object's pointer moves to the new HID.
    virtual void KNYTTAKSESJONTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID);
    virtual void KNYTTBEHANDLINGTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID);
    virtual void KNYTTGJBESKRTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID);
    virtual void KNYTTTILSTANDTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID);

    // Actors.
    virtual QVariant NYPERSON(const QVariant& I_NAVN, const QVariant& I_ADR, const QVariant& I_TLF, const QVariant& I_AKTORID, const QVariant& I_ROLLEID, const QVariant& I_HID);
    virtual QVariant NYORGANISASJON(const QVariant& I_NAVN, const QVariant& I_AKTORID, const QVariant& I_ROLLEID, const QVariant& I_HID);
    virtual QVariant LAGAKTORUTENHIDTILKN(const QVariant& I_NAVN, const QVariant& I_ADR, const QVariant& I_TLF, const QVariant& I_TYPEAKTOR);
    virtual void LEGGTILHIDROLLEAKTOR(const QVariant& I_HID, const QVariant& I_ROLLEID, const QVariant& I_AKTORID);
    virtual void FJERNAKTORFRAHENDELSE(const QVariant& I_HID, const QVariant& I_AKTORID, const QVariant& I_ROLLEID);
    virtual void LEGGTILDEFAULTAKTOROGTID(const QVariant& I_HID, const QVariant& I_AKTORROLLEID);

    // Places and storage.
    virtual QVariant NYTTSTED(const QVariant& I_STED, const QVariant& I_STEDID, const QVariant& I_ROLLEID, const QVariant& I_HID, const QVariant& I_STEDSTYPE);
    virtual QVariant FINNLAGSTED(const QVariant& I_STED, const QVariant& I_TYPE);
    virtual void LEGGTILHENDSTEDROLLE(const QVariant& I_HID, const QVariant& I_STEDID, const QVariant& I_ROLLEID);
    virtual void FJERNSTEDFRAHENDELSE(const QVariant& I_HID, const QVariant& I_STEDID, const QVariant& I_ROLLEID);
    virtual QVariant FINNROLLEID(const QVariant& I_ROLLE);
    virtual void SETMOTTAKSDESKSOMTILSTED(const QVariant& I_HID);
    virtual void SETSISTESTEDTILGJSTAND(const QVariant& I_HID, const QVariant& I_STEDID, const QVariant& I_STEDTEKST);
    virtual QVariant KNYTTGJENSTANDTILMAGASIN(const QVariant& I_GJENSTANDID, const QVariant& I_GMLHID, const QVariant& I_TILSTEDID);
    virtual QVariant FINNSTEDFORGJENSTAND(const QVariant& I_OID);
    virtual QVariant FINNSTEDSTI(const QVariant& I_STEDID);
    virtual QVariant ERTOPPSTEDNODE(const QVariant& I_STEDID);

    // Times.
    virtual QVariant NYSTARTTID(const QVariant& I_HID, const QVariant& I_STARTDATE, const QVariant& I_SLUTTDATE, const QVariant& I_STARTDATO, const QVariant& I_SLUTTDATO);
    virtual void FJERNTIDFRAHENDELSE(const QVariant& I_HID, const QVariant& I_TIDID, const QVariant& I_ROLLEID);
    virtual void SETSLUTTDATO(const QVariant& I_TIDID, const QVariant& I_SLUTTDATO);

    // Documents.
    virtual QVariant LAGDOKUMENT(const QVariant& I_DOKTYPE, const QVariant& I_TITTEL, const QVariant& I_OPPBEVARINGSSTED);
    virtual void FJERNDOKUMENT(const QVariant& I_DOKID);
    virtual void LEGGTILDOKUMENTHENDROLLE(const QVariant& I_DOKID, const QVariant& I_HID, const QVariant& I_ROLLE);
    virtual void FJERNDOKUMENTFRAHENDELSE(const QVariant& I_DOKHENDROLLEID);
    virtual void INSERTGJENSTANDDOKUMENT(const QVariant& I_GJENSTANDID, const QVariant& I_DOKID);
    virtual void FJERNGJENSTANDDOKUMENT(const QVariant& I_GJENSTANDID, const QVariant& I_DOKID);

    // Many-to-many references: the caller names the link table and its reference column.
    virtual void INSERTHENDMANGEFORHOLD(const QVariant& I_HID, const QVariant& I_REFERANSEID, const QVariant& I_TABELL, const QVariant& I_KOLONNE);
    virtual void FJERNREFERANSEFRAHENDELSEN(const QVariant& I_VERDI, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE);
    virtual void LEGGTILGJSTANDBEHANDLING(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE);
    virtual void LEGGTILGJSTANDTILSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE);
    virtual void FJERNREFERANSEFRAGJSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_VERDI, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE);

    // Barcodes.
    virtual QVariant FINNLAGUNIKIDFOROBJEKT(const QVariant& I_OBJEKTID, const QVariant& I_SAMLING, const QVariant& I_HID, const QVariant& I_OBJEKTTYPE);
    virtual QVariant LAGSTREKKODELAPP(const QVariant& I_STREKKODEID, const QVariant& I_OBJEKTID, const QVariant& I_OBJEKTTYPE);
    virtual QVariant SJEKKOMSTREKKODEFINNES(const QVariant& I_OBJEKTID, QVariant& O_STREKKODEID);
    virtual QVariant GETSTREKKODEOBJEKTTYPE(const QVariant& I_OBJECTID);
};
