#pragma once

#include "OraclePackage.h"

// The routines of the server package that makes new versions of the description, condition
// and treatment groups, which the storage-revision and accession viewers edit (the event
// package links each version to its object). Each returns the new event's HID: a copy of
// the old event (null: a first, empty version), with the user and the time added when
// I_LEGGTILAKTOROGTID is true.
#define NAX_GJENSTAND_PACKAGE_ROUTINES(FUNCTION, PROCEDURE) \
    FUNCTION(NYBEHANDLINGKOPIERGAMMEL, Number, (I_ORIGBEHANDLINGSHID, In, Number), (I_LEGGTILAKTOROGTID, In, Boolean)) \
    FUNCTION(NYGJBESKRKOPIERGAMMEL, Number, (I_ORIGGJBESKRHID, In, Number), (I_LEGGTILAKTOROGTID, In, Boolean)) \
    FUNCTION(NYTILSTANDKOPIERGAMMEL, Number, (I_ORIGTILSTANDSHID, In, Number), (I_LEGGTILAKTOROGTID, In, Boolean))

// The client of that package, called in the session's current schema.
class TGjenstandPackage : public TOracleCustomPackage {
    Q_OBJECT
public:
    explicit TGjenstandPackage(QObject* parent = nullptr);

    NAX_PACKAGE_METHODS(NAX_GJENSTAND_PACKAGE_ROUTINES)
};

// The routines of the server package of the object editor's sixteen property groups. Every
// group <G> has <G>_KNYTTTILGJENSTAND, which points the object at a new version, and a copy
// that makes one; a value group has four more: <G>_INSERT returns the new value row's rowid
// as text, <G>_UPDATE and <G>_DELETE address a row by it, and <G>_GJELDENDEHID is the
// object's current event of the group (0 for none). The routines of a group differ only in
// their names and the value parameter.
#define NAX_GJENSTAND_GROUP(FUNCTION, PROCEDURE, G, COPY) \
    PROCEDURE(G##_KNYTTTILGJENSTAND, (I_GJENSTANDID, In, Number), (I_FORRIGEHID, In, Number), (I_NYHID, In, Number), (I_OVERORDNETHENDELSESHID, In, Number)) \
    FUNCTION(G##_##COPY, Number, (I_ORIG##G##HID, In, Number), (I_LEGGTILAKTOROGTID, In, Boolean))
#define NAX_GJENSTAND_VALUE_GROUP(FUNCTION, PROCEDURE, G, VALUE, TYPE) \
    FUNCTION(G##_INSERT, String, (I_HID, In, Number), (I_GJENSTANDID, In, Number), (VALUE, In, TYPE)) \
    PROCEDURE(G##_UPDATE, (I_ROWID, In, String), (VALUE, In, TYPE)) \
    PROCEDURE(G##_DELETE, (I_ROWID, In, String)) \
    FUNCTION(G##_GJELDENDEHID, Number, (I_GJENSTANDID, In, Number)) \
    NAX_GJENSTAND_GROUP(FUNCTION, PROCEDURE, G, NYEKOPIERGAMLE)
#define NAX_GJENSTAND_PACKAGE_AUTO_ROUTINES(FUNCTION, PROCEDURE) \
    NAX_GJENSTAND_VALUE_GROUP(FUNCTION, PROCEDURE, EPOKESTIL, I_EPOKESTIL, String) \
    NAX_GJENSTAND_VALUE_GROUP(FUNCTION, PROCEDURE, GJEMISK, I_GJENSTANDEMISK, String) \
    NAX_GJENSTAND_VALUE_GROUP(FUNCTION, PROCEDURE, GJTERM, I_GJENSTANDSTERMID, Number) \
    NAX_GJENSTAND_VALUE_GROUP(FUNCTION, PROCEDURE, GJTYPE, I_GJTYPEID, Number) \
    NAX_GJENSTAND_VALUE_GROUP(FUNCTION, PROCEDURE, INNSKRIPSJON, I_SIGN, String) \
    NAX_GJENSTAND_VALUE_GROUP(FUNCTION, PROCEDURE, MATERIALE, I_MATRID, Number) \
    NAX_GJENSTAND_VALUE_GROUP(FUNCTION, PROCEDURE, MATREMISK, I_MATREMISK, String) \
    NAX_GJENSTAND_VALUE_GROUP(FUNCTION, PROCEDURE, OCM, I_OCMID, Number) \
    NAX_GJENSTAND_VALUE_GROUP(FUNCTION, PROCEDURE, RELIGION, I_RELIGION, String) \
    NAX_GJENSTAND_VALUE_GROUP(FUNCTION, PROCEDURE, SPRAAK, I_SPRAAK, String) \
    NAX_GJENSTAND_VALUE_GROUP(FUNCTION, PROCEDURE, VARIANT, I_VARIANTID, Number) \
    /* The event groups: their values are the row of the group's event. */ \
    NAX_GJENSTAND_GROUP(FUNCTION, PROCEDURE, FAKTISK_BRUK, NYKOPIERGAMMEL) \
    NAX_GJENSTAND_GROUP(FUNCTION, PROCEDURE, GJBESKR, NYKOPIERGAMMEL) \
    NAX_GJENSTAND_GROUP(FUNCTION, PROCEDURE, MAAL, NYKOPIERGAMMEL) \
    NAX_GJENSTAND_GROUP(FUNCTION, PROCEDURE, PRODUKSJON, NYKOPIERGAMMEL) \
    NAX_GJENSTAND_GROUP(FUNCTION, PROCEDURE, TYPISK_BRUK, NYKOPIERGAMMEL)

// The client of the property-group package, one method per routine.
class TGjenstand_Package_Auto : public TOracleCustomPackage {
    Q_OBJECT
public:
    explicit TGjenstand_Package_Auto(QObject* parent = nullptr);

    NAX_PACKAGE_METHODS(NAX_GJENSTAND_PACKAGE_AUTO_ROUTINES)
};
