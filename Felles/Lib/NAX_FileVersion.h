#pragma once

#include <QString>
#include <QStringList>

// Version information of program files. Every program and shared library the project builds
// carries a version block in an ELF note (cmake/NaxVersion.cmake); it is read from the file
// itself, never by loading it.

// The file version, most significant 16-bit part first: -1 when the file does not exist or
// has no readable version block.
qint64 GetFileVersion64(const QString& fileName);

// The names of the shared libraries the file needs (its DT_NEEDED entries), in file order;
// empty when it needs none or is no ELF file.
QStringList GetNeededLibraries(const QString& fileName);

// a.b.c.d, the four 16-bit parts of the version in decimal.
QString FileVersionToString(qint64 version);

// Clears the list and fills it with the file name and then "Name: value" for each version
// string the file holds, in a fixed order; "???" when it has no version block.
void GetFileVersionInfoLines(const QString& fileName, QStringList& lines);
