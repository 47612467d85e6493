#include "Nax_DBregisterImp.h"

#include "OraclePackage.h"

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
    return int(m_package->CallIntegerFunction(QStringLiteral("ReadAsInteger"), {key}));
}

bool TNax_DBregister::ReadAsBoolean(const QString& key)
{
    return m_package->CallBooleanFunction(QStringLiteral("ReadAsBoolean"), {key});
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
