#pragma once

#include "OraclePackage.h"

// The client of the server's event package: one method per routine, named and ordered as
// on the server. Arguments and results are variants, so that any of them may be null; OUT
// values are cleared on entry and filled after a successful call. No call commits: each
// runs in the open transaction of the package's session.
class TLaghendelser : public TOracleCustomPackage {
    Q_OBJECT
public:
    explicit TLaghendelser(QObject* parent = nullptr);

    // Creating events: the save layer passes and keeps the HID as text; the viewers create
    // management events directly.
    QVariant NYINNKOMST(const QVariant& I_HID, const QVariant& I_HENDTYPE);
    QVariant NY_DEPONERING(const QVariant& I_HID, const QVariant& I_HENDTYPE);
    QVariant NYTT_LAAN(const QVariant& I_HID, const QVariant& I_HENDTYPE);
    QVariant NYKONSERVERING(const QVariant& I_HID, const QVariant& I_HENDTYPE);
    QVariant NYOBSERVASJON(const QVariant& I_HID, const QVariant& I_HENDTYPE);
    QVariant NY_TOTALVURDERING(const QVariant& I_HID, const QVariant& I_HENDTYPE);
    QVariant NYANNENBESKRIVELSE(const QVariant& I_HID, const QVariant& I_HENDTYPE);
    QVariant NYIDENTIFYASSIGNMENT(const QVariant& I_HID, const QVariant& I_HENDTYPE, const QVariant& I_NRTYPE);
    QVariant NY_FORVALTNINGSHENDELSE(const QVariant& I_HENDTYPE);
    QVariant FINN_LAG_HENDELSESTYPE(const QVariant& I_HENDELSETYPE);

    // Event structure and state.
    void DELAVHENDELSE(const QVariant& I_DELAVHID, const QVariant& I_INNEHOLDERHID);
    void AVSLUTTHENDELSE(const QVariant& I_HID);
    void AVSLUTTALLEDELAVHENDELSER(const QVariant& I_HID);
    QVariant ERAVSLUTTET(const QVariant& I_HID);
    void HENTSAKSNROGHASNOTE(const QVariant& I_HID, const QVariant& I_HENDTYPEID, QVariant& O_SAKSNR, std::unique_ptr<TLOBLocator>& O_HASNOTE);
    void UPDATEDIVKOLONNERIHEND(const QVariant& I_KOLONNE, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_VERDI);

    // Objects in events and the object row.
    void NYGJENSTANDTILHENDELSE(const QVariant& I_GJENSTANDID, const QVariant& I_HID, const QVariant& I_ROLLE, const QVariant& I_TABELL);
    void FJERNGJENSTANDFRAHENDELSE(const QVariant& I_GJENSTANDID, const QVariant& I_HID);
    void UPDATEFLEREGJENSTANDER(const QVariant& I_KOLONNE, const QVariant& I_HID, const QVariant& I_VERDI);
    QVariant ERUTLAANT(const QVariant& I_GJENSTANDSID);
    void UPDATEDIVKOLONNEIGJSTAND(const QVariant& I_KOLONNE, const QVariant& I_GJENSTANDID, const QVariant& I_VERDI);
    void UPDATEDEPTILGJSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_HID);
    void UPDATELAANTILGJSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_HID);
    void UPDATEGJAKSESJONSNR(const QVariant& I_GJENSTANDID);
    void UPDATEGJBESKRIVELSE(const QVariant& I_GJENSTANDID);
    void UPDATEGJGJBESKR(const QVariant& I_GJENSTANDID);
    void UPDATEGJTILSTANDSBESKR(const QVariant& I_GJENSTANDID);
    void KOPIERAKSESJONTIDOGAKTOR(const QVariant& I_GJENSTANDID);

    // Versions of property groups: the object's pointer moves to the new HID.
    void KNYTTAKSESJONTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID);
    void KNYTTBEHANDLINGTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID);
    void KNYTTGJBESKRTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID);
    void KNYTTTILSTANDTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID);

    // Actors.
    QVariant NYPERSON(const QVariant& I_NAVN, const QVariant& I_ADR, const QVariant& I_TLF, const QVariant& I_AKTORID, const QVariant& I_ROLLEID, const QVariant& I_HID);
    QVariant NYORGANISASJON(const QVariant& I_NAVN, const QVariant& I_AKTORID, const QVariant& I_ROLLEID, const QVariant& I_HID);
    QVariant LAGAKTORUTENHIDTILKN(const QVariant& I_NAVN, const QVariant& I_ADR, const QVariant& I_TLF, const QVariant& I_TYPEAKTOR);
    void LEGGTILHIDROLLEAKTOR(const QVariant& I_HID, const QVariant& I_ROLLEID, const QVariant& I_AKTORID);
    void FJERNAKTORFRAHENDELSE(const QVariant& I_HID, const QVariant& I_AKTORID, const QVariant& I_ROLLEID);
    void LEGGTILDEFAULTAKTOROGTID(const QVariant& I_HID, const QVariant& I_AKTORROLLEID);

    // Places and storage.
    QVariant NYTTSTED(const QVariant& I_STED, const QVariant& I_STEDID, const QVariant& I_ROLLEID, const QVariant& I_HID, const QVariant& I_STEDSTYPE);
    QVariant FINNLAGSTED(const QVariant& I_STED, const QVariant& I_TYPE);
    void LEGGTILHENDSTEDROLLE(const QVariant& I_HID, const QVariant& I_STEDID, const QVariant& I_ROLLEID);
    void FJERNSTEDFRAHENDELSE(const QVariant& I_HID, const QVariant& I_STEDID, const QVariant& I_ROLLEID);
    QVariant FINNROLLEID(const QVariant& I_ROLLE);
    void SETMOTTAKSDESKSOMTILSTED(const QVariant& I_HID);
    void SETSISTESTEDTILGJSTAND(const QVariant& I_HID, const QVariant& I_STEDID, const QVariant& I_STEDTEKST);
    QVariant KNYTTGJENSTANDTILMAGASIN(const QVariant& I_GJENSTANDID, const QVariant& I_GMLHID, const QVariant& I_TILSTEDID);
    QVariant FINNSTEDFORGJENSTAND(const QVariant& I_OID);
    QVariant FINNSTEDSTI(const QVariant& I_STEDID);
    QVariant ERTOPPSTEDNODE(const QVariant& I_STEDID);

    // Times.
    QVariant NYSTARTTID(const QVariant& I_HID, const QVariant& I_STARTDATE, const QVariant& I_SLUTTDATE, const QVariant& I_STARTDATO, const QVariant& I_SLUTTDATO);
    void FJERNTIDFRAHENDELSE(const QVariant& I_HID, const QVariant& I_TIDID, const QVariant& I_ROLLEID);
    void SETSLUTTDATO(const QVariant& I_TIDID, const QVariant& I_SLUTTDATO);

    // Documents.
    QVariant LAGDOKUMENT(const QVariant& I_DOKTYPE, const QVariant& I_TITTEL, const QVariant& I_OPPBEVARINGSSTED);
    void FJERNDOKUMENT(const QVariant& I_DOKID);
    void LEGGTILDOKUMENTHENDROLLE(const QVariant& I_DOKID, const QVariant& I_HID, const QVariant& I_ROLLE);
    void FJERNDOKUMENTFRAHENDELSE(const QVariant& I_DOKHENDROLLEID);
    void INSERTGJENSTANDDOKUMENT(const QVariant& I_GJENSTANDID, const QVariant& I_DOKID);
    void FJERNGJENSTANDDOKUMENT(const QVariant& I_GJENSTANDID, const QVariant& I_DOKID);

    // Many-to-many references: the caller names the link table and its reference column.
    void INSERTHENDMANGEFORHOLD(const QVariant& I_HID, const QVariant& I_REFERANSEID, const QVariant& I_TABELL, const QVariant& I_KOLONNE);
    void FJERNREFERANSEFRAHENDELSEN(const QVariant& I_VERDI, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE);
    void LEGGTILGJSTANDBEHANDLING(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE);
    void LEGGTILGJSTANDTILSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_REFID, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE);
    void FJERNREFERANSEFRAGJSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_VERDI, const QVariant& I_HID, const QVariant& I_TABELL, const QVariant& I_KOLONNE);

    // Barcodes.
    QVariant FINNLAGUNIKIDFOROBJEKT(const QVariant& I_OBJEKTID, const QVariant& I_SAMLING, const QVariant& I_HID, const QVariant& I_OBJEKTTYPE);
    QVariant LAGSTREKKODELAPP(const QVariant& I_STREKKODEID, const QVariant& I_OBJEKTID, const QVariant& I_OBJEKTTYPE);
    QVariant SJEKKOMSTREKKODEFINNES(const QVariant& I_OBJEKTID, QVariant& O_STREKKODEID);
    QVariant GETSTREKKODEOBJEKTTYPE(const QVariant& I_OBJECTID);
};
