/*
 * Implements the register through one package object bound to Pk_register; each read, write or
 * delete is a single call with its key and value. ReadValues instead builds one select that turns
 * the keys into rows, keeps those the package reports as existing, and reads each one's text. The
 * package has no session until SetSession.
 */
#include "Nax_DBregisterImp.h"

#include "OraclePackage.h"
#include "OracleQuery.h"
#include "ZyDBMisc.h"

// The register owns the package object; the package name is set once here.
TNax_DBregister::TNax_DBregister()
    : m_package(std::make_unique<TOraclePackage>())
{
    m_package->SetPackageName(QStringLiteral("Pk_register"));
}

TNax_DBregister::~TNax_DBregister() = default;

TOracleSession* TNax_DBregister::GetSession()
{
    return m_package->Session();
}

void TNax_DBregister::SetSession(TOracleSession* session)
{
    m_package->SetSession(session);
}

bool TNax_DBregister::egenskapExist(const QString& key)
{
    return m_package->CallBooleanFunction(QStringLiteral("egenskapExist"), {key});
}

QString TNax_DBregister::ReadAsString(const QString& key)
{
    return m_package->CallStringFunction(QStringLiteral("ReadAsString"), {key});
}

int TNax_DBregister::ReadAsInteger(const QString& key)
{
    // The package's integer result is narrowed to int.
    return int(m_package->CallIntegerFunction(QStringLiteral("ReadAsInteger"), {key}));
}

bool TNax_DBregister::ReadAsBoolean(const QString& key)
{
    return m_package->CallBooleanFunction(QStringLiteral("ReadAsBoolean"), {key});
}

TZySelect NaxRegisterValuesSelect(const QStringList& keys)
{
    // One bind per key: the layer binds arrays of numbers only.
    QStringList rows;
    TZyBindValues binds;
    // Example: keys {"a","b"} give rows "(:k0), (:k1)" with binds k0="a" and k1="b".
    for (qsizetype index = 0; index < keys.size(); ++index) {
        rows << QStringLiteral("(:k%1)").arg(index);
        binds.append({QStringLiteral("k%1").arg(index), keys[index]});
    }
    // Keys that egenskapExist rejects are filtered out on the server, so they are absent from the
    // result; column 0 is the key and column 1 its text.
    return {QStringLiteral("select k.nokkel, Pk_register.ReadAsString(k.nokkel) verdi from (values ")
                + rows.join(QStringLiteral(", ")) + QStringLiteral(") k(nokkel) where Pk_register.egenskapExist(k.nokkel)"),
            binds};
}

QHash<QString, QString> TNax_DBregister::ReadValues(const QStringList& keys)
{
    QHash<QString, QString> values;
    // An empty key list returns an empty hash without a round trip.
    if (keys.isEmpty())
        return values;
    const TZySelect select = NaxRegisterValuesSelect(keys);
    const auto query = ZyExecuteNewQuery(m_package->Session(), select.sql, select.binds);
    // A key listed twice comes back as one entry, because insert overwrites.
    for (; !query->Eof(); query->Next())
        values.insert(query->FieldAsString(0), query->FieldAsString(1));
    return values;
}

void TNax_DBregister::writeAsString(const QString& key, const QString& value)
{
    m_package->CallProcedure(QStringLiteral("writeAsString"), {key, value});
}

void TNax_DBregister::writeAsInteger(const QString& key, int value)
{
    m_package->CallProcedure(QStringLiteral("writeAsInteger"), {key, value});
}

void TNax_DBregister::writeAsBoolean(const QString& key, bool value)
{
    m_package->CallProcedure(QStringLiteral("writeAsBoolean"), {key, value});
}

void TNax_DBregister::deleteFromRegister(const QString& key)
{
    m_package->CallProcedure(QStringLiteral("deleteFromRegister"), {key});
}
