#include "NAXE_GjenstandPackage.h"

TGjenstandPackage::TGjenstandPackage(QObject* parent)
    : TOracleCustomPackage(QString(), QStringLiteral("GJENSTAND_PACKAGE"), parent)
{
}

QVariant TGjenstandPackage::NYBEHANDLINGKOPIERGAMMEL(const QVariant& I_ORIGBEHANDLINGSHID, const QVariant& I_LEGGTILAKTOROGTID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_ORIGBEHANDLINGSHID"), TPlsqlType::Number, I_ORIGBEHANDLINGSHID),
                                     In(QStringLiteral("I_LEGGTILAKTOROGTID"), TPlsqlType::Boolean, I_LEGGTILAKTOROGTID)};
    return CallFunction(QStringLiteral("NYBEHANDLINGKOPIERGAMMEL"), TPlsqlType::Number, p);
}

QVariant TGjenstandPackage::NYGJBESKRKOPIERGAMMEL(const QVariant& I_ORIGGJBESKRHID, const QVariant& I_LEGGTILAKTOROGTID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_ORIGGJBESKRHID"), TPlsqlType::Number, I_ORIGGJBESKRHID),
                                     In(QStringLiteral("I_LEGGTILAKTOROGTID"), TPlsqlType::Boolean, I_LEGGTILAKTOROGTID)};
    return CallFunction(QStringLiteral("NYGJBESKRKOPIERGAMMEL"), TPlsqlType::Number, p);
}

QVariant TGjenstandPackage::NYTILSTANDKOPIERGAMMEL(const QVariant& I_ORIGTILSTANDSHID, const QVariant& I_LEGGTILAKTOROGTID)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_ORIGTILSTANDSHID"), TPlsqlType::Number, I_ORIGTILSTANDSHID),
                                     In(QStringLiteral("I_LEGGTILAKTOROGTID"), TPlsqlType::Boolean, I_LEGGTILAKTOROGTID)};
    return CallFunction(QStringLiteral("NYTILSTANDKOPIERGAMMEL"), TPlsqlType::Number, p);
}

TGjenstand_Package_Auto::TGjenstand_Package_Auto(QObject* parent)
    : TOracleCustomPackage(QStringLiteral("NAX_ETNO_GJENSTAND_O"), QStringLiteral("GJENSTAND_PACKAGE_AUTO"), parent)
{
}

QVariant TGjenstand_Package_Auto::Insert(const QString& routine, const QString& valueName, TPlsqlType valueType, const QVariant& hid,
                                         const QVariant& objectId, const QVariant& value)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, hid),
                                     In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, objectId),
                                     In(valueName, valueType, value)};
    return CallFunction(routine, TPlsqlType::String, p);
}

void TGjenstand_Package_Auto::Update(const QString& routine, const QString& valueName, TPlsqlType valueType, const QVariant& rowId,
                                     const QVariant& value)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_ROWID"), TPlsqlType::String, rowId), In(valueName, valueType, value)};
    CallProcedure(routine, p);
}

void TGjenstand_Package_Auto::Delete(const QString& routine, const QVariant& rowId)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_ROWID"), TPlsqlType::String, rowId)};
    CallProcedure(routine, p);
}

QVariant TGjenstand_Package_Auto::CurrentHid(const QString& routine, const QVariant& objectId)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, objectId)};
    return CallFunction(routine, TPlsqlType::Number, p);
}

void TGjenstand_Package_Auto::Link(const QString& routine, const QVariant& objectId, const QVariant& previousHid,
                                   const QVariant& newHid, const QVariant& containingHid)
{
    std::vector<TPackageParameter> p{In(QStringLiteral("I_GJENSTANDID"), TPlsqlType::Number, objectId),
                                     In(QStringLiteral("I_FORRIGEHID"), TPlsqlType::Number, previousHid),
                                     In(QStringLiteral("I_NYHID"), TPlsqlType::Number, newHid),
                                     In(QStringLiteral("I_OVERORDNETHENDELSESHID"), TPlsqlType::Number, containingHid)};
    CallProcedure(routine, p);
}

QVariant TGjenstand_Package_Auto::Copy(const QString& routine, const QString& oldHidName, const QVariant& oldHid,
                                       const QVariant& addActorAndTime)
{
    std::vector<TPackageParameter> p{In(oldHidName, TPlsqlType::Number, oldHid),
                                     In(QStringLiteral("I_LEGGTILAKTOROGTID"), TPlsqlType::Boolean, addActorAndTime)};
    return CallFunction(routine, TPlsqlType::Number, p);
}

// The routines of a group differ only in their names and the value parameter.
#define NAX_GROUP_ROUTINES(G, COPY)                                                                                     \
    void TGjenstand_Package_Auto::G##_KNYTTTILGJENSTAND(const QVariant& I_GJENSTANDID, const QVariant& I_FORRIGEHID,   \
                                                        const QVariant& I_NYHID, const QVariant& I_OVERORDNETHENDELSESHID) \
    {                                                                                                                   \
        Link(QStringLiteral(#G "_KNYTTTILGJENSTAND"), I_GJENSTANDID, I_FORRIGEHID, I_NYHID,                             \
             I_OVERORDNETHENDELSESHID);                                                                                 \
    }                                                                                                                   \
    QVariant TGjenstand_Package_Auto::G##_##COPY(const QVariant& I_ORIG##G##HID, const QVariant& I_LEGGTILAKTOROGTID)  \
    {                                                                                                                   \
        return Copy(QStringLiteral(#G "_" #COPY), QStringLiteral("I_ORIG" #G "HID"), I_ORIG##G##HID,                   \
                    I_LEGGTILAKTOROGTID);                                                                       \
    }

#define NAX_VALUE_GROUP_ROUTINES(G, VALUE, TYPE)                                                                        \
    NAX_GROUP_ROUTINES(G, NYEKOPIERGAMLE)                                                                              \
    QVariant TGjenstand_Package_Auto::G##_INSERT(const QVariant& I_HID, const QVariant& I_GJENSTANDID, const QVariant& VALUE) \
    {                                                                                                                   \
        return Insert(QStringLiteral(#G "_INSERT"), QStringLiteral(#VALUE), TPlsqlType::TYPE, I_HID, I_GJENSTANDID,    \
                      VALUE);                                                                                   \
    }                                                                                                                   \
    void TGjenstand_Package_Auto::G##_UPDATE(const QVariant& I_ROWID, const QVariant& VALUE)                          \
    {                                                                                                                   \
        Update(QStringLiteral(#G "_UPDATE"), QStringLiteral(#VALUE), TPlsqlType::TYPE, I_ROWID, VALUE);               \
    }                                                                                                                   \
    void TGjenstand_Package_Auto::G##_DELETE(const QVariant& I_ROWID)                                                 \
    {                                                                                                                   \
        Delete(QStringLiteral(#G "_DELETE"), I_ROWID);                                                                 \
    }                                                                                                                   \
    QVariant TGjenstand_Package_Auto::G##_GJELDENDEHID(const QVariant& I_GJENSTANDID)                                 \
    {                                                                                                                   \
        return CurrentHid(QStringLiteral(#G "_GJELDENDEHID"), I_GJENSTANDID);                                         \
    }

NAX_VALUE_GROUP_ROUTINES(EPOKESTIL, I_EPOKESTIL, String)
NAX_VALUE_GROUP_ROUTINES(GJEMISK, I_GJENSTANDEMISK, String)
NAX_VALUE_GROUP_ROUTINES(GJTERM, I_GJENSTANDSTERMID, Number)
NAX_VALUE_GROUP_ROUTINES(GJTYPE, I_GJTYPEID, Number)
NAX_VALUE_GROUP_ROUTINES(INNSKRIPSJON, I_SIGN, String)
NAX_VALUE_GROUP_ROUTINES(MATERIALE, I_MATRID, Number)
NAX_VALUE_GROUP_ROUTINES(MATREMISK, I_MATREMISK, String)
NAX_VALUE_GROUP_ROUTINES(OCM, I_OCMID, Number)
NAX_VALUE_GROUP_ROUTINES(RELIGION, I_RELIGION, String)
NAX_VALUE_GROUP_ROUTINES(SPRAAK, I_SPRAAK, String)
NAX_VALUE_GROUP_ROUTINES(VARIANT, I_VARIANTID, Number)

NAX_GROUP_ROUTINES(FAKTISK_BRUK, NYKOPIERGAMMEL)
NAX_GROUP_ROUTINES(GJBESKR, NYKOPIERGAMMEL)
NAX_GROUP_ROUTINES(MAAL, NYKOPIERGAMMEL)
NAX_GROUP_ROUTINES(PRODUKSJON, NYKOPIERGAMMEL)
NAX_GROUP_ROUTINES(TYPISK_BRUK, NYKOPIERGAMMEL)

#undef NAX_VALUE_GROUP_ROUTINES
#undef NAX_GROUP_ROUTINES
