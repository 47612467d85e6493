#pragma once

#include <QByteArray>
#include <QFileDialog>
#include <QString>
#include <QStringList>

class QLineEdit;

// Appends to the list every entry of the folder that matches the mask ("." and ".." left
// out, hidden entries included). Without `keepExtension` a name is cut before its first ".";
// with `withPath` the folder and a path delimiter come first. Returns the number added.
int ZyListFiles(const QString& folder, const QString& mask, bool withPath, QStringList& list, bool keepExtension);

// The whole file as bytes.
QByteArray ZyReadFileToString(const QString& fileName);

// Lets the user choose a folder, starting at the edit's text; the chosen folder goes into
// the edit. False when the user cancels. The dialog runs as the framework's dialogs do, so
// tests answer it through their hook.
bool ZySelectDirectoryForEdit(QLineEdit* edit, QFileDialog::Options options = {});
