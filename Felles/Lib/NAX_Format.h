#pragma once

#include <QString>
#include <QStringList>

// Fills the placeholders "%s" and "%d" of a message text with the arguments in order; "%%"
// is a percent sign. A placeholder without an argument is an error.
QString NaxFormat(const QString& format, const QStringList& arguments);
