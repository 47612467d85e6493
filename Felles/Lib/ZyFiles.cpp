/*
 * Three file helpers: one appends a folder's matching entries to a caller's list, one reads a
 * whole file or raises with the open error, and one lets the user pick a folder for a line edit
 * through the framework's dialog runner.
 */
#include "ZyFiles.h"

#include "NAX_Dialogs.h"
#include "NaxException.h"
#include "ZyStrings.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

int ZyListFiles(const QString& folder, const QString& mask, bool withPath, QStringList& list, bool keepExtension)
{
    const QString prefix = withPath ? ZyIncludeTrailingBackslash(folder) : QString();
    const QStringList names = QDir(folder).entryList({mask}, QDir::AllEntries | QDir::Hidden | QDir::System
                                                                 | QDir::NoDotAndDotDot,
                                                     QDir::Name);
    for (const QString& name : names)
        list << prefix + (keepExtension ? name : ZyHeadBefore(name, QStringLiteral(".")));
    // The count is of this call's entries only; names the list held before are not counted.
    return int(names.size());
}

QByteArray ZyReadFileToString(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    return file.readAll();
}

bool ZySelectDirectoryForEdit(QLineEdit* edit, QFileDialog::Options options)
{
    NAX_ASSERT(edit);
    QFileDialog dialog(edit->window(), QString(), edit->text());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(options | QFileDialog::ShowDirsOnly);
    // An accepted dialog with nothing selected counts as cancelled, and the edit keeps its text.
    if (RunNaxDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    edit->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
    return true;
}
