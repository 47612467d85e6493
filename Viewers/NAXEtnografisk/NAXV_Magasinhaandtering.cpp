/*
 * Serves the storage viewer with revision-package calls and small bound queries: classification
 * events, the latest event of each kind, moves between places, the logged-on user as a person, and
 * the saving of attribute rows. NewClassification or FindLastClassification sets the current
 * classification id, and later calls depend on it. AddAttribute writes into that event, and
 * MarkClassifiedBy marks it, so one of the two setters must run before attribute rows are applied.
 * Server results that come back null are read as 0 by Number, which the callers take to mean
 * "none". Each attribute change passes through ApplyAttributeRow, which turns the row's action
 * into package calls and then rebuilds the object's warehouse text.
 */
#include "NAXV_Magasinhaandtering.h"

#include "NAXE_Gyldigrevitapakke.h"
#include "NAX_DBServices.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "OracleError.h"

#include <QRegularExpression>

namespace {

// A null server result counts as 0, so an absent event id reads as "none". For example, a null
// from SISTEKLASSIFIKASJONHID makes FindLastClassification return false.
qint64 Number(const QVariant& value)
{
    return value.isNull() ? 0 : value.toLongLong();
}

// The value with the marker the warehouse rebuild is told a change by.
QString Changed(const QString& value)
{
    // For example, "tre" becomes "tre<v/>".
    return value + QStringLiteral("<v/>");
}

} // namespace

Tmagasinhaandtering::Tmagasinhaandtering(std::shared_ptr<INaxDBServices> services, TGyldigrevitapakke* revisionPackage)
    : m_services(std::move(services))
    , m_package(revisionPackage)
{
    NAX_ASSERT(m_services);
    NAX_ASSERT(m_package);
}

// Overwrites the current classification even when the package returns null, in which case the
// current id becomes 0.
qint64 Tmagasinhaandtering::NewClassification(qint64 objectId)
{
    m_currentClassificationHID = Number(m_package->NYKLASSIFIKASJON(objectId));
    return m_currentClassificationHID;
}

bool Tmagasinhaandtering::FindLastClassification(qint64 objectId)
{
    m_currentClassificationHID = Number(m_package->SISTEKLASSIFIKASJONHID(objectId));
    return m_currentClassificationHID != 0;
}

// A missing event row yields the empty default, so an unknown hid counts as open; only the exact
// text "1" means closed.
bool Tmagasinhaandtering::IsEventClosed(qint64 hid)
{
    return m_services->SelectString(QStringLiteral("select avsluttet from hendelser where hid = :hid"),
                                    {{QStringLiteral("hid"), hid}}, QString())
        == QLatin1String("1");
}

qint64 Tmagasinhaandtering::LastMaterialHID(qint64 objectId)
{
    return Number(m_package->FINNSISTEMATERIALEHID(objectId));
}

qint64 Tmagasinhaandtering::LastMeasurementHID(qint64 objectId)
{
    return Number(m_package->FINNSISTEMAALHID(objectId));
}

qint64 Tmagasinhaandtering::LastConditionHID(qint64 objectId)
{
    return Number(m_package->FINNSISTETILSTANDSHID(objectId));
}

qint64 Tmagasinhaandtering::LastConservationHID(qint64 objectId)
{
    return Number(m_package->FINNSISTEKONSERVERINGSHID(objectId));
}

// A null role id is bound as 0, which matches no row, and the result is then the -1 default.
qint64 Tmagasinhaandtering::GetToPlaceOfEvent(qint64 hid)
{
    const QVariant role = m_package->FINNROLLEID(QStringLiteral("til sted"));
    return m_services->SelectInteger(QStringLiteral("select h.stedid from hendelse_sted_rolle h,sted s where h.hid = :hid "
                                                    "and h.stedid = s.stedid and h.rolleid = :rolleid"),
                                     {{QStringLiteral("hid"), hid}, {QStringLiteral("rolleid"), Number(role)}}, -1);
}

// Works out the starting place from the last move event of id. With none, an object starts at 0
// and a place starts at its del_av parent (0 if not found). For example, box 12 with del_av 5
// dropped on 5 returns at once, while dropped on 7 it calls FLYTTOBJECT(12, 5, 7, true).
void Tmagasinhaandtering::MoveToPlace(qint64 targetPlace, qint64 id, bool isPlace)
{
    NAX_ASSERT(targetPlace > 0);
    const qint64 last = Number(m_package->SISTEFLYTTEHID(id));
    qint64 fromPlace = 0;
    if (last <= 0) {
        // Never moved: an object comes from nowhere, a box from the place it was made in.
        if (isPlace)
            fromPlace = m_services->SelectInteger(
                QStringLiteral("select s.del_av from sted s where s.stedid = :stedid"), {{QStringLiteral("stedid"), id}},
                0);
    } else {
        // A last move without a "til sted" gives -1, which is clamped to 0 so it is treated like
        // an unknown origin.
        fromPlace = std::max<qint64>(GetToPlaceOfEvent(last), 0);
    }
    if (fromPlace == targetPlace)
        return;
    m_package->FLYTTOBJECT(id, fromPlace, targetPlace, isPlace);
}

void Tmagasinhaandtering::RemoveToPlace(qint64 hid, qint64 place)
{
    m_package->FJERNSTEDFRAHENDELSE(hid, place, QStringLiteral("til sted"));
}

void Tmagasinhaandtering::MarkClassifiedBy()
{
    m_package->LEGGUSERTILHENDELSE(m_currentClassificationHID, QStringLiteral("ble klassifisert av"));
}

// A person row whose name is null or empty counts as no person, just like a missing row.
bool Tmagasinhaandtering::UserIsPerson(const QString& userName)
{
    return !m_services
                ->SelectString(QStringLiteral("select navn from person where username = :username"),
                               {{QStringLiteral("username"), userName}}, QString())
                .isEmpty();
}

QString Tmagasinhaandtering::GetUserFullName(const QString& userName)
{
    return m_services->SelectString(QStringLiteral("select namn from lister__brukarar where USR = :usr"),
                                    {{QStringLiteral("usr"), userName}}, QString());
}

// The name is upper-cased before the lookup and before it is stored on the new person. When
// lister__brukarar has no full name, the person is created with an empty name.
void Tmagasinhaandtering::EnsureUserIsPerson()
{
    const QString user = m_services->GetLogonUsername().toUpper();
    if (UserIsPerson(user))
        return;
    const QVariant actor = m_package->NYPERSON(GetUserFullName(user));
    m_services->ExecSQL(QStringLiteral("update person set username = :username where aktorid = :aktorid"),
                        {{QStringLiteral("username"), user}, {QStringLiteral("aktorid"), Number(actor)}}, false);
    m_services->Commit();
}

// Any other action, such as 'L', returns with applied left false and without marking the user.
void Tmagasinhaandtering::ApplyAttributeRow(TOracleDataSet& dataSet, QChar action, QString& newRowId, bool& applied)
{
    if (action != QLatin1Char('I') && action != QLatin1Char('U') && action != QLatin1Char('D'))
        return;
    try {
        if (action == QLatin1Char('I'))
            newRowId = AddAttribute(dataSet);
        else if (action == QLatin1Char('U'))
            UpdateAttribute(dataSet);
        else
            RemoveAttribute(dataSet, dataSet.FieldByName(QStringLiteral("ATTRIBUTTVERDI"))->AsString());
    } catch (const EOracleError& error) {
        // A value the event holds already, or a closed event: the first sentence says it, the
        // rest names the event and the value for the log.
        if (error.ErrorCode() != 20004 && error.ErrorCode() != 20005)
            throw;
        QString text = error.Message();
        // For example, "ORA-20004: A. B" becomes "A. B" here, and "A." after the cut.
        text.remove(QRegularExpression(QStringLiteral("^ORA-\\d+: ")));
        const qsizetype stop = text.indexOf(QLatin1Char('.'));
        throw Exception(stop < 0 ? text : text.left(stop + 1));
    }
    applied = true;
    // Marks the current classification, which need not be the row's HID variable.
    MarkClassifiedBy();
}

// The new attribute goes into the current classification, not into the row's HID. Its id is kept
// for LastAttributeId, and the rowid returned is empty when no row is found.
QString Tmagasinhaandtering::AddAttribute(TOracleDataSet& dataSet)
{
    NAX_ASSERT(dataSet.State() == dsInsert);
    const QString name = dataSet.FieldByName(QStringLiteral("ATTRIBUTTNAVN"))->AsString();
    const QString value = dataSet.FieldByName(QStringLiteral("ATTRIBUTTVERDI"))->AsString();
    m_lastAttributeId = Number(m_package->LAGATTRIBUTTIHENDELSE(m_currentClassificationHID, name, value));
    m_package->OPPDATERDWHMEDVERDIER(dataSet.GetVariable(QStringLiteral("ID")), m_currentClassificationHID, name,
                                     Changed(value));
    return m_services->SelectString(QStringLiteral("select rowid from attributter where attributtid = :id"),
                                    {{QStringLiteral("id"), m_lastAttributeId}}, QString());
}

void Tmagasinhaandtering::UpdateAttribute(TOracleDataSet& dataSet)
{
    const TOracleField* valueField = dataSet.FieldByName(QStringLiteral("ATTRIBUTTVERDI"));
    const QString oldValue = valueField->OldValue().toString();
    const QString value = valueField->AsString();
    // An emptied value takes the attribute away.
    if (value.isEmpty()) {
        RemoveAttribute(dataSet, oldValue);
        return;
    }
    const QVariant hid = dataSet.GetVariable(QStringLiteral("HID"));
    const QString name = dataSet.FieldByName(QStringLiteral("ATTRIBUTTNAVN"))->AsString();
    // The row is found by its old ATTRIBUTTID and old value, because both may differ from what the
    // user typed.
    m_package->UPDATEATTRIBUTTVERDI(dataSet.FieldByName(QStringLiteral("ATTRIBUTTID"))->OldValue(), value, name, hid,
                                    oldValue);
    m_package->OPPDATERDWHMEDVERDIER(dataSet.GetVariable(QStringLiteral("ID")), hid, name, Changed(value));
}

void Tmagasinhaandtering::RemoveAttribute(TOracleDataSet& dataSet, const QString& value)
{
    const QVariant hid = dataSet.GetVariable(QStringLiteral("HID"));
    const QString name = dataSet.FieldByName(QStringLiteral("ATTRIBUTTNAVN"))->AsString();
    const qint64 attribute = Number(m_package->FINNATTRIBUTTIDTILHID(hid, value, name));
    // An attribute that is not found is skipped, and the warehouse text is then not rebuilt
    // either.
    if (attribute <= 0)
        return;
    m_package->FJERNATTRIBUTT(hid, attribute, value);
    m_package->OPPDATERDWHMEDVERDIER(dataSet.GetVariable(QStringLiteral("ID")), hid, name, Changed(value));
}
