/*
 * Finds a command-line switch's value by walking the parameters. It remembers the name of the
 * switch seen last and returns the parameter after the wanted one, unless that parameter is itself
 * a switch. A leading "/" counts as a switch only before a name made of letters, so absolute paths
 * pass as values.
 */
#include "Zymisc.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

// "/" also begins every absolute path here, so it introduces a switch only before a bare
// name of letters ("/u", "/A"); "/opt/nax/pakke.bpl" or "/@nax_demo" stays an argument.
bool IsSwitch(const QString& parameter, const QString& switchChars)
{
    if (parameter.isEmpty() || !switchChars.contains(parameter.front()))
        return false;
    if (parameter.front() != QLatin1Char('/'))
        return true;
    // "/u" and "/A" are switches, while "/opt/nax/pakke.bpl" fails at its second "/".
    const QStringView name = QStringView(parameter).mid(1);
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) { return c.isLetter(); });
}

} // namespace

QString GetCmdLineSwitchValue(const QString& switchName, const QString& switchChars, bool ignoreCase,
                              const QStringList& parameters)
{
    const auto isSwitch = [&](const QString& parameter) { return IsSwitch(parameter, switchChars); };
    const QString wanted = ignoreCase ? switchName.toUpper() : switchName;
    QString current;
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        if (isSwitch(parameters[i])) {
            // Only the first character is dropped, so "--u" names the switch "-u".
            const QString name = parameters[i].mid(1);
            current = ignoreCase ? name.toUpper() : name;
        }
        // For "prog -u kurator", the wanted "u" matches at "-u" and "kurator" is returned.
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
