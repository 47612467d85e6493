#pragma once

#include <QSettings>
#include <QString>
#include <memory>

// The user's registry keys live in the organisation's settings, shared by all its programs
// as the keys under HKEY_CURRENT_USER were. A key such as "\Software\NAX\HiddenMessages" is
// the group "HiddenMessages"; keys outside "\Software\NAX" keep their whole path.
QString RegistryKeyToSettingsGroup(const QString& registryKey);

std::unique_ptr<QSettings> OpenUserRegistry();
