#include "Zymisc.h"

#include <QCoreApplication>

QString GetCmdLineSwitchValue(const QString& switchName, const QString& switchChars, bool ignoreCase,
                              const QStringList& parameters)
{
    const auto isSwitch = [&](const QString& parameter) {
        return !parameter.isEmpty() && switchChars.contains(parameter.front());
    };
    const QString wanted = ignoreCase ? switchName.toUpper() : switchName;
    QString current;
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        if (isSwitch(parameters[i])) {
            const QString name = parameters[i].mid(1);
            current = ignoreCase ? name.toUpper() : name;
        }
        if (current == wanted) {
            if (i + 1 >= parameters.size() || isSwitch(parameters[i + 1]))
                return {};
            return parameters[i + 1];
        }
    }
    return {};
}

QString GetCmdLineSwitchValue(const QString& switchName, const QString& switchChars, bool ignoreCase)
{
    return GetCmdLineSwitchValue(switchName, switchChars, ignoreCase, QCoreApplication::arguments());
}
