#include "NAX_Properties.h"

#include "NAX_Basis.h"

QVariant TNaxProperties::GetValue(const QString& name) const
{
    const auto property = FindProperty(name, false);
    return property ? property->GetValue() : QVariant();
}

void TNaxProperties::SetValue(const QString& name, const QVariant& value)
{
    auto property = FindProperty(name, false);
    if (!property) {
        property = std::make_shared<TNaxSimpleVariantProperty>(name, QVariant());
        m_properties.append(property);
    }
    property->SetValue(value);
}

bool TNaxProperties::IsNull(const QString& name) const
{
    const auto property = FindProperty(name, false);
    return !property || property->IsNull();
}

std::shared_ptr<INaxProperty> TNaxProperties::FindProperty(const QString& name, bool mustExist) const
{
    for (const auto& property : m_properties)
        if (property->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return property;
    if (mustExist)
        RaiseInternalError(QStringLiteral("Forventet å finne en egenskap med navn: \r\n") + name
                           + QStringLiteral("\r\n, men fant ingen slik egenskap."));
    return nullptr;
}
