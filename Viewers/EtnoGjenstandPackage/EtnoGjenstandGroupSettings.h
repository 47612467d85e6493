#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

class QAction;
class QCheckBox;
class TGjenstand_Package_Auto;
class TNaxEtnoHendelser_DBKobling;
class TNaxEtnoHendelsesKontroller;
class TOracleDataSet;

// The settings that drive the object editor's property groups: every group and every
// relation list of a group's event is built the same way from one row here.

// A grid column: caption, field, width in pixels (0: the grid's default).
struct TEtnoGjenstandKolonne {
    const char* caption;
    const char* field;
    int width;
};

// The pick dialog of a look-up: the search text, trimmed, lower-cased and with "%"
// appended, is bound between the query's prefix and suffix.
struct TEtnoGjenstandOppslag {
    const char* keyField;
    const char* labelSuffix;
    const char* queryPrefix;
    const char* querySuffix;
    std::vector<TEtnoGjenstandKolonne> headers; // field, caption (width unused)
    std::vector<const char*> hiddenFields;
};

// Where a group's widgets stand.
enum class TEtnoGjenstandSide { Katalogisering, Produksjon, TypiskBruk, FaktiskBruk };

enum class TEtnoGjenstandGruppeType {
    Hendelse, // the group event's own row, edited in controls bound to it
    Fritekst, // value rows typed into the grid
    Oppslag,  // value rows of a key picked from a code table
};

// The relation lists of an event group, in the order the controllers take them.
enum class TEtnoGjenstandListe { Sted, Person, Kjalder, Folkegruppe };

struct TEtnoGjenstandListeInnstilling {
    TEtnoGjenstandListe liste;
    const char* datasetSuffix; // dset<Group>_<suffix>_auto
    const char* gridSuffix;    // grd<Group>_<suffix>_Auto, acNy<Group>_<suffix>R
    const char* caption;
    const char* sql;
    const char* updatingTable;
    // The actor lists take their key from this sequence on a new record; empty for places.
    const char* sequenceField;
    std::vector<TEtnoGjenstandKolonne> columns;
    const TEtnoGjenstandOppslag* oppslag;
};

using TEtnoGjenstandInsert = QVariant (TGjenstand_Package_Auto::*)(const QVariant&, const QVariant&, const QVariant&);
using TEtnoGjenstandUpdate = void (TGjenstand_Package_Auto::*)(const QVariant&, const QVariant&);
using TEtnoGjenstandDelete = void (TGjenstand_Package_Auto::*)(const QVariant&);
using TEtnoGjenstandKontrollerFabrikk = TNaxEtnoHendelsesKontroller* (*)(TNaxEtnoHendelser_DBKobling*, const QList<TOracleDataSet*>&,
                                                                         QAction*, QCheckBox*, const QString&);

struct TEtnoGjenstandGruppeInnstilling {
    const char* name; // the controller's group name
    const char* caption;
    TEtnoGjenstandGruppeType type;
    TEtnoGjenstandSide side;
    const char* dataset;
    const char* avsluttBox;
    const char* nyAction;
    const char* sql;
    const char* updatingTable; // empty: the table whose rowid the select names
    // The value groups' package routines and value field.
    const char* family;
    TEtnoGjenstandInsert insert;
    TEtnoGjenstandUpdate update;
    TEtnoGjenstandDelete remove;
    const char* valueField;
    std::vector<TEtnoGjenstandKolonne> columns; // the grid's, for the value groups and the measurements
    const TEtnoGjenstandOppslag* oppslag;
    bool relasjonslister;
    // The roles of the relation lists' new rows: places, persons and people groups; the
    // gender/age list always takes kRolleKjalder.
    int stedRolle;
    int aktorRolle;
    TEtnoGjenstandKontrollerFabrikk kontroller;

    bool ErVerdigruppe() const { return type != TEtnoGjenstandGruppeType::Hendelse; }
    // The row action's name: acNy<Group>R.
    QString RadActionName() const;
};

namespace EtnoGjenstandGrupper {

inline constexpr int kRolleKjalder = 35;

// The sixteen groups in the order their controllers are made.
const std::vector<TEtnoGjenstandGruppeInnstilling>& Grupper();
// The four relation lists of an event group with them.
const std::vector<TEtnoGjenstandListeInnstilling>& Lister();
// The role of a relation list's new rows in the group's event.
int Rolle(const TEtnoGjenstandGruppeInnstilling& gruppe, TEtnoGjenstandListe liste);

// The pattern a typed search text is bound as: trimmed, lower case, "%" appended.
QString SoekeMoenster(const QString& text);
// The look-up's select with the bind :soeketekst between prefix and suffix.
QString OppslagSql(const TEtnoGjenstandOppslag& oppslag);

} // namespace EtnoGjenstandGrupper
