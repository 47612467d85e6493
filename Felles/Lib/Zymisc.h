#pragma once

#include <QString>
#include <QStringList>

// The value that follows a command-line switch: `parameters` holds the program's path
// first and then the arguments; a parameter that begins with one of `switchChars` names a
// switch ("/" only before a name of letters, since it also begins every absolute path). Empty
// when the switch is missing, last, or directly followed by another switch.
QString GetCmdLineSwitchValue(const QString& switchName, const QString& switchChars, bool ignoreCase,
                              const QStringList& parameters);

// The same over the running program's own command line.
QString GetCmdLineSwitchValue(const QString& switchName, const QString& switchChars, bool ignoreCase);

// The switch characters of the program: "-u" and "/u" alike.
inline const QString kNaxSwitchChars = QStringLiteral("-/");
