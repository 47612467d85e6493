/*
 * A bag of named variants whose names match without regard to case, backed by a list that is
 * searched from the start. Every lookup goes through IndexOf. A missing name reads as null, is
 * appended by SetValue, and gives null or an internal error in FindProperty.
 */
#include "NAX_Properties.h"

#include "NAX_Basis.h"

QVariant TNaxProperties::GetValue(const QString& name) const
{
    const qsizetype index = IndexOf(name);
    return index < 0 ? QVariant() : m_properties[index].GetValue();
}

void TNaxProperties::SetValue(const QString& name, const QVariant& value)
{
    const qsizetype index = IndexOf(name);
    if (index < 0)
        m_properties.emplace_back(name, value);
    else
        m_properties[index].SetValue(value);
}

bool TNaxProperties::IsNull(const QString& name) const
{
    const qsizetype index = IndexOf(name);
    return index < 0 || m_properties[index].IsNull();
}

qsizetype TNaxProperties::IndexOf(const QString& name) const
{
    for (qsizetype i = 0; i < m_properties.size(); ++i)
        if (m_properties[i].GetName().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const INaxProperty* TNaxProperties::FindProperty(const QString& name, bool mustExist) const
{
    const qsizetype index = IndexOf(name);
    if (index >= 0)
        return &m_properties[index];
    if (mustExist)
        RaiseInternalError(QStringLiteral("Forventet å finne en egenskap med navn: \r\n") + name
                           + QStringLiteral("\r\n, men fant ingen slik egenskap."));
    return nullptr;
}
