#pragma once

#include "OraclePackage.h"

// The client of the server package that makes new versions of the description, condition
// and treatment groups, which the storage-revision and accession viewers edit (the event
// package links each version to its object). Called in the session's current schema.
class TGjenstandPackage : public TOracleCustomPackage {
    Q_OBJECT
public:
    explicit TGjenstandPackage(QObject* parent = nullptr);

    // Each returns the new event's HID: a copy of the old event (null: a first, empty
    // version), with the user and the time added when I_LEGGTILAKTOROGTID is true.
    QVariant NYBEHANDLINGKOPIERGAMMEL(const QVariant& I_ORIGBEHANDLINGSHID, const QVariant& I_LEGGTILAKTOROGTID);
    QVariant NYGJBESKRKOPIERGAMMEL(const QVariant& I_ORIGGJBESKRHID, const QVariant& I_LEGGTILAKTOROGTID);
    QVariant NYTILSTANDKOPIERGAMMEL(const QVariant& I_ORIGTILSTANDSHID, const QVariant& I_LEGGTILAKTOROGTID);
};

// The client of the server package of the object editor's sixteen property groups, one
// method per routine. A value group <G> has six: <G>_INSERT returns the new value row's
// rowid as text, <G>_UPDATE and <G>_DELETE address a row by it, <G>_GJELDENDEHID is the
// object's current event of the group (0 for none), <G>_NYEKOPIERGAMLE makes a new version
// and <G>_KNYTTTILGJENSTAND points the object at it.
class TGjenstand_Package_Auto : public TOracleCustomPackage {
    Q_OBJECT
public:
    explicit TGjenstand_Package_Auto(QObject* parent = nullptr);

    QVariant EPOKESTIL_INSERT(const QVariant& I_HID, const QVariant& I_GJENSTANDID, const QVariant& I_EPOKESTIL);
    void EPOKESTIL_UPDATE(const QVariant& I_ROWID, const QVariant& I_EPOKESTIL);
    void EPOKESTIL_DELETE(const QVariant& I_ROWID);
    QVariant EPOKESTIL_GJELDENDEHID(const QVariant& I_GJENSTANDID);
    void EPOKESTIL_KNYTTTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID);
    QVariant EPOKESTIL_NYEKOPIERGAMLE(const QVariant& I_ORIGEPOKESTILHID, const QVariant& I_LEGGTILAKTOROGTID);

    QVariant GJEMISK_INSERT(const QVariant& I_HID, const QVariant& I_GJENSTANDID, const QVariant& I_GJENSTANDEMISK);
    void GJEMISK_UPDATE(const QVariant& I_ROWID, const QVariant& I_GJENSTANDEMISK);
    void GJEMISK_DELETE(const QVariant& I_ROWID);
    QVariant GJEMISK_GJELDENDEHID(const QVariant& I_GJENSTANDID);
    void GJEMISK_KNYTTTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID);
    QVariant GJEMISK_NYEKOPIERGAMLE(const QVariant& I_ORIGGJEMISKHID, const QVariant& I_LEGGTILAKTOROGTID);

    QVariant GJTERM_INSERT(const QVariant& I_HID, const QVariant& I_GJENSTANDID, const QVariant& I_GJENSTANDSTERMID);
    void GJTERM_UPDATE(const QVariant& I_ROWID, const QVariant& I_GJENSTANDSTERMID);
    void GJTERM_DELETE(const QVariant& I_ROWID);
    QVariant GJTERM_GJELDENDEHID(const QVariant& I_GJENSTANDID);
    void GJTERM_KNYTTTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID);
    QVariant GJTERM_NYEKOPIERGAMLE(const QVariant& I_ORIGGJTERMHID, const QVariant& I_LEGGTILAKTOROGTID);

    QVariant GJTYPE_INSERT(const QVariant& I_HID, const QVariant& I_GJENSTANDID, const QVariant& I_GJTYPEID);
    void GJTYPE_UPDATE(const QVariant& I_ROWID, const QVariant& I_GJTYPEID);
    void GJTYPE_DELETE(const QVariant& I_ROWID);
    QVariant GJTYPE_GJELDENDEHID(const QVariant& I_GJENSTANDID);
    void GJTYPE_KNYTTTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID);
    QVariant GJTYPE_NYEKOPIERGAMLE(const QVariant& I_ORIGGJTYPEHID, const QVariant& I_LEGGTILAKTOROGTID);

    QVariant INNSKRIPSJON_INSERT(const QVariant& I_HID, const QVariant& I_GJENSTANDID, const QVariant& I_SIGN);
    void INNSKRIPSJON_UPDATE(const QVariant& I_ROWID, const QVariant& I_SIGN);
    void INNSKRIPSJON_DELETE(const QVariant& I_ROWID);
    QVariant INNSKRIPSJON_GJELDENDEHID(const QVariant& I_GJENSTANDID);
    void INNSKRIPSJON_KNYTTTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID);
    QVariant INNSKRIPSJON_NYEKOPIERGAMLE(const QVariant& I_ORIGINNSKRIPSJONHID, const QVariant& I_LEGGTILAKTOROGTID);

    QVariant MATERIALE_INSERT(const QVariant& I_HID, const QVariant& I_GJENSTANDID, const QVariant& I_MATRID);
    void MATERIALE_UPDATE(const QVariant& I_ROWID, const QVariant& I_MATRID);
    void MATERIALE_DELETE(const QVariant& I_ROWID);
    QVariant MATERIALE_GJELDENDEHID(const QVariant& I_GJENSTANDID);
    void MATERIALE_KNYTTTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID);
    QVariant MATERIALE_NYEKOPIERGAMLE(const QVariant& I_ORIGMATERIALEHID, const QVariant& I_LEGGTILAKTOROGTID);

    QVariant MATREMISK_INSERT(const QVariant& I_HID, const QVariant& I_GJENSTANDID, const QVariant& I_MATREMISK);
    void MATREMISK_UPDATE(const QVariant& I_ROWID, const QVariant& I_MATREMISK);
    void MATREMISK_DELETE(const QVariant& I_ROWID);
    QVariant MATREMISK_GJELDENDEHID(const QVariant& I_GJENSTANDID);
    void MATREMISK_KNYTTTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID);
    QVariant MATREMISK_NYEKOPIERGAMLE(const QVariant& I_ORIGMATREMISKHID, const QVariant& I_LEGGTILAKTOROGTID);

    QVariant OCM_INSERT(const QVariant& I_HID, const QVariant& I_GJENSTANDID, const QVariant& I_OCMID);
    void OCM_UPDATE(const QVariant& I_ROWID, const QVariant& I_OCMID);
    void OCM_DELETE(const QVariant& I_ROWID);
    QVariant OCM_GJELDENDEHID(const QVariant& I_GJENSTANDID);
    void OCM_KNYTTTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID);
    QVariant OCM_NYEKOPIERGAMLE(const QVariant& I_ORIGOCMHID, const QVariant& I_LEGGTILAKTOROGTID);

    QVariant RELIGION_INSERT(const QVariant& I_HID, const QVariant& I_GJENSTANDID, const QVariant& I_RELIGION);
    void RELIGION_UPDATE(const QVariant& I_ROWID, const QVariant& I_RELIGION);
    void RELIGION_DELETE(const QVariant& I_ROWID);
    QVariant RELIGION_GJELDENDEHID(const QVariant& I_GJENSTANDID);
    void RELIGION_KNYTTTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID);
    QVariant RELIGION_NYEKOPIERGAMLE(const QVariant& I_ORIGRELIGIONHID, const QVariant& I_LEGGTILAKTOROGTID);

    QVariant SPRAAK_INSERT(const QVariant& I_HID, const QVariant& I_GJENSTANDID, const QVariant& I_SPRAAK);
    void SPRAAK_UPDATE(const QVariant& I_ROWID, const QVariant& I_SPRAAK);
    void SPRAAK_DELETE(const QVariant& I_ROWID);
    QVariant SPRAAK_GJELDENDEHID(const QVariant& I_GJENSTANDID);
    void SPRAAK_KNYTTTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID);
    QVariant SPRAAK_NYEKOPIERGAMLE(const QVariant& I_ORIGSPRAAKHID, const QVariant& I_LEGGTILAKTOROGTID);

    QVariant VARIANT_INSERT(const QVariant& I_HID, const QVariant& I_GJENSTANDID, const QVariant& I_VARIANTID);
    void VARIANT_UPDATE(const QVariant& I_ROWID, const QVariant& I_VARIANTID);
    void VARIANT_DELETE(const QVariant& I_ROWID);
    QVariant VARIANT_GJELDENDEHID(const QVariant& I_GJENSTANDID);
    void VARIANT_KNYTTTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID);
    QVariant VARIANT_NYEKOPIERGAMLE(const QVariant& I_ORIGVARIANTHID, const QVariant& I_LEGGTILAKTOROGTID);

    // The event groups: their values are the row of the group's event.
    void FAKTISK_BRUK_KNYTTTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID);
    QVariant FAKTISK_BRUK_NYKOPIERGAMMEL(const QVariant& I_ORIGFAKTISK_BRUKHID, const QVariant& I_LEGGTILAKTOROGTID);
    void GJBESKR_KNYTTTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID);
    QVariant GJBESKR_NYKOPIERGAMMEL(const QVariant& I_ORIGGJBESKRHID, const QVariant& I_LEGGTILAKTOROGTID);
    void MAAL_KNYTTTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID);
    QVariant MAAL_NYKOPIERGAMMEL(const QVariant& I_ORIGMAALHID, const QVariant& I_LEGGTILAKTOROGTID);
    void PRODUKSJON_KNYTTTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID);
    QVariant PRODUKSJON_NYKOPIERGAMMEL(const QVariant& I_ORIGPRODUKSJONHID, const QVariant& I_LEGGTILAKTOROGTID);
    void TYPISK_BRUK_KNYTTTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID, const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID);
    QVariant TYPISK_BRUK_NYKOPIERGAMMEL(const QVariant& I_ORIGTYPISK_BRUKHID, const QVariant& I_LEGGTILAKTOROGTID);

private:
    QVariant Insert(const QString& routine, const QString& valueName, TPlsqlType valueType, const QVariant& hid, const QVariant& objectId, const QVariant& value);
    void Update(const QString& routine, const QString& valueName, TPlsqlType valueType, const QVariant& rowId, const QVariant& value);
    void Delete(const QString& routine, const QVariant& rowId);
    QVariant CurrentHid(const QString& routine, const QVariant& objectId);
    void Link(const QString& routine, const QVariant& objectId, const QVariant& previousHid, const QVariant& newHid, const QVariant& containingHid);
    QVariant Copy(const QString& routine, const QString& oldHidName, const QVariant& oldHid, const QVariant& addActorAndTime);
};
