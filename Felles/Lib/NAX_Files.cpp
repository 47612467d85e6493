#include "NAX_Files.h"

#include "NaxException.h"
#include "ZyStrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <filesystem>

namespace {

void startDesktopOpen(const QString& document, const QString& workingFolder)
{
    QProcess::startDetached(QStringLiteral("xdg-open"), {document}, workingFolder);
}

} // namespace

QString SearchFilePath(const QString& fileName, const QString& extension)
{
    if (fileName.isEmpty())
        return fileName;
    QString name = QFileInfo(fileName).fileName();
    if (!extension.isEmpty() && !name.contains(QLatin1Char('.')))
        name += extension;
    const QStringList folders = qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString& folder : folders) {
        const QFileInfo candidate(QDir(folder).filePath(name));
        if (candidate.isFile())
            return candidate.absoluteFilePath();
    }
    return fileName;
}

bool ReplaceFileKeepBackup(const QString& source, const QString& target, bool keepBackup)
{
    if (!QFileInfo::exists(source))
        return false;
    if (QFileInfo::exists(target)) {
        const QString backup = target + QStringLiteral(".bak");
        if (keepBackup) {
            if ((QFileInfo::exists(backup) && !QFile::remove(backup)) || !QFile::rename(target, backup))
                return false;
        } else if (!QFile::remove(target)) {
            return false;
        }
    }
    return QFile::rename(source, target);
}

void MoveFileReplace(const QString& source, const QString& target, bool replace)
{
    namespace fs = std::filesystem;
    const fs::path from(QFile::encodeName(source).toStdString());
    const fs::path to(QFile::encodeName(target).toStdString());
    std::error_code error;
    if (!replace && fs::exists(to, error)) {
        error = std::make_error_code(std::errc::file_exists);
    } else {
        fs::rename(from, to, error);
        if (error == std::errc::cross_device_link) {
            error.clear();
            if (fs::copy_file(from, to, fs::copy_options::overwrite_existing, error))
                fs::remove(from, error);
        }
    }
    if (error)
        throw Exception(QStringLiteral("Noe gikk galt under flytting av fil fra: ") + source + QStringLiteral(" til: ")
                        + target + QStringLiteral("\r\n\r\n") + QString::fromLocal8Bit(error.message()));
}

QString GetTempDirectory()
{
    return ZyIncludeTrailingBackslash(QDir::tempPath());
}

void ShellOpen(const QString& document)
{
    startDesktopOpen(document, QString());
}

void ShellOpenInFolder(const QString& fileName)
{
    startDesktopOpen(fileName, QFileInfo(fileName).absolutePath());
}
