#pragma once

#include <QString>

// File and folder routines of the framework.

// The file found on the program search path (PATH) under the name part of `fileName`, with
// `extension` (".ext") appended when the name has none; `fileName` itself when none is found.
QString SearchFilePath(const QString& fileName, const QString& extension = {});

// Moves `source` to `target`. An existing target is deleted first or, with `keepBackup`,
// renamed to the target's name with ".bak" appended (an older backup is deleted). False when
// the source does not exist or any step fails; a failure before the move leaves the target.
[[nodiscard]] bool ReplaceFileKeepBackup(const QString& source, const QString& target, bool keepBackup);

// Moves the file, also across file systems; with `replace` an existing target is replaced.
// A failure raises an error that names both files and gives the system's reason.
void MoveFileReplace(const QString& source, const QString& target, bool replace);

// The temporary folder, with a path delimiter at its end.
QString GetTempDirectory();

// Opens a document or URL as the desktop opens it; no result and no error report.
void ShellOpen(const QString& document);

// The same, with the file's folder as the working folder of the program that opens it.
void ShellOpenInFolder(const QString& fileName);
