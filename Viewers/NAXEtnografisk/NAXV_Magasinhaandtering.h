#pragma once

#include <QString>
#include <memory>

class INaxDBServices;
class QChar;
class TGyldigrevitapakke;
class TOracleDataSet;

// The server calls and small queries of the storage-revision viewer: storage places and
// moves, classification events, and the logged-on user as a person of the collection.
// Values are bound, never spliced into the statements. Nothing here commits, except the
// one-time registration of an editing user as a person (EnsureUserIsPerson).
class Tmagasinhaandtering {
public:
    // Both are required; the package is the viewer's and is not owned.
    Tmagasinhaandtering(std::shared_ptr<INaxDBServices> services, TGyldigrevitapakke* revisionPackage);
    Tmagasinhaandtering(const Tmagasinhaandtering&) = delete;
    Tmagasinhaandtering& operator=(const Tmagasinhaandtering&) = delete;

    // A new classification event of the object, which becomes the current one.
    qint64 NewClassification(qint64 objectId);
    // The object's latest shown classification becomes the current one; false when none.
    bool FindLastClassification(qint64 objectId);
    qint64 GetCurrentClassificationHID() const { return m_currentClassificationHID; }
    bool IsEventClosed(qint64 hid);

    qint64 LastMaterialHID(qint64 objectId);
    qint64 LastMeasurementHID(qint64 objectId);
    qint64 LastConditionHID(qint64 objectId);
    qint64 LastConservationHID(qint64 objectId);

    // The place an event moved to ("til sted"); -1 when none.
    qint64 GetToPlaceOfEvent(qint64 hid);
    // Moves an object (or, with isPlace, a box or moving container) to the target place
    // from where it lies now; nothing when it lies there already.
    void MoveToPlace(qint64 targetPlace, qint64 id, bool isPlace);
    void RemoveToPlace(qint64 hid, qint64 place);
    // The logged-on user classified the current classification.
    void MarkClassifiedBy();

    bool UserIsPerson(const QString& userName);
    // Registers the logged-on user as a person when not yet one, and commits that.
    void EnsureUserIsPerson();
    QString GetUserFullName(const QString& userName);

    // The apply-record operation of a dataset of attribute rows (fields ATTRIBUTTNAVN,
    // ATTRIBUTTVERDI and ATTRIBUTTID, variables HID and ID, the object): a new row is made
    // in the current classification, a row changed to an empty value is removed, and every
    // change rebuilds the object's warehouse text and marks the user as classifier. The
    // server's refusal of a value the event holds already, or of a closed event, is told
    // by its first sentence.
    void ApplyAttributeRow(TOracleDataSet& dataSet, QChar action, QString& newRowId, bool& applied);
    qint64 LastAttributeId() const { return m_lastAttributeId; }

    TGyldigrevitapakke& Package() const { return *m_package; }

private:
    QString AddAttribute(TOracleDataSet& dataSet);
    void UpdateAttribute(TOracleDataSet& dataSet);
    void RemoveAttribute(TOracleDataSet& dataSet, const QString& value);

    std::shared_ptr<INaxDBServices> m_services;
    TGyldigrevitapakke* m_package;
    qint64 m_currentClassificationHID = 0;
    qint64 m_lastAttributeId = 0;
};
