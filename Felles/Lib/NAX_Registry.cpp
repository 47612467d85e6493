/*
 * Maps old registry key paths onto groups in the organisation's user-scope QSettings, which
 * OpenUserRegistry opens under the application's organisation name.
 */
#include "NAX_Registry.h"

#include <QCoreApplication>

QString RegistryKeyToSettingsGroup(const QString& registryKey)
{
    // Backslashes become slashes and the slashes at both ends are trimmed: with the header's
    // organisation NAX, "\Software\NAX\HiddenMessages\" becomes "Software/NAX/HiddenMessages" and
    // then "HiddenMessages".
    QString group = QString(registryKey).replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (group.startsWith(QLatin1Char('/')))
        group.remove(0, 1);
    while (group.endsWith(QLatin1Char('/')))
        group.chop(1);
    const QString organisationKey = QStringLiteral("Software/") + QCoreApplication::organizationName();
    // The comparison ignores case, as registry keys do, so "software/nax" matches too; the
    // organisation's own key gives the empty group, which is the settings' root.
    if (group.compare(organisationKey, Qt::CaseInsensitive) == 0)
        return {};
    if (group.startsWith(organisationKey + QLatin1Char('/'), Qt::CaseInsensitive))
        group.remove(0, organisationKey.size() + 1);
    return group;
}

std::unique_ptr<QSettings> OpenUserRegistry()
{
    return std::make_unique<QSettings>(QSettings::UserScope, QCoreApplication::organizationName());
}
