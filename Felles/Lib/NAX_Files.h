#pragma once

#include <QString>

#include <functional>

class QFileDevice;

// File and folder routines of the framework.

// The file found on the program search path (PATH) under the name part of `fileName`, with
// `extension` (".ext") appended when the name has none; `fileName` itself when none is found.
QString SearchFilePath(const QString& fileName, const QString& extension = {});

// Writes the file anew through `write` so that a failure at any point (an error, an
// exception, a crash) leaves the old file whole: the content goes to a temporary file beside
// it, which takes the file's name in one step once it is complete. An existing file keeps its
// permissions. A failure raises an error that names the file and gives the system's reason.
void SaveFileAtomically(const QString& fileName, const std::function<void(QFileDevice& file)>& write);

// Moves `source` to `target`, replacing an existing target in one step: the target is at
// every moment either the old file or the whole new one. With `keepBackup` the old target is
// first copied to the target's name with ".bak" appended (an older backup is deleted). False
// when the source does not exist or any step fails; a failure leaves the target as it was.
[[nodiscard]] bool ReplaceFileKeepBackup(const QString& source, const QString& target, bool keepBackup);

// Moves the file, also across file systems; with `replace` an existing target is replaced in
// one step, as above. A failure raises an error that names both files and gives the system's
// reason.
void MoveFileReplace(const QString& source, const QString& target, bool replace);

// The temporary folder, with a path delimiter at its end.
QString GetTempDirectory();

// Opens a document or URL as the desktop opens it; no result and no error report.
void ShellOpen(const QString& document);

// The same, with the file's folder as the working folder of the program that opens it.
void ShellOpenInFolder(const QString& fileName);
