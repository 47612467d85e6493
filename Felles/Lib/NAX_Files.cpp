#include "NAX_Files.h"

#include "NaxException.h"
#include "NaxSaveFile.h"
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

// Copies `source` over `target` with the source's permissions, in one step as
// SaveFileAtomically does.
void copyOver(const QString& source, const QString& target)
{
    constexpr qint64 kBlockSize = 1 << 20;
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        throw Exception(from.errorString());
    SaveFileAtomically(target, [&from](QFileDevice& to) {
        to.setPermissions(from.permissions());
        while (!from.atEnd()) {
            const QByteArray block = from.read(kBlockSize);
            if (block.isEmpty())
                throw Exception(from.errorString());
            to.write(block);
        }
    });
}

// Moves `source` over `target` in one step, so that `target` is at every moment either the
// old file or the whole new one; across file systems the source is copied beside the target
// first. The system's reason for a failure, empty on success.
QString moveOver(const QString& source, const QString& target)
{
    namespace fs = std::filesystem;
    const fs::path from(QFile::encodeName(source).toStdString());
    std::error_code error;
    fs::rename(from, fs::path(QFile::encodeName(target).toStdString()), error);
    if (error == std::errc::cross_device_link) {
        try {
            copyOver(source, target);
        } catch (const Exception& failure) {
            return failure.message();
        }
        fs::remove(from, error);
    }
    return error ? QString::fromLocal8Bit(error.message()) : QString();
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

void SaveFileAtomically(const QString& fileName, const std::function<void(QFileDevice& file)>& write)
{
    TNaxSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly)) {
        write(file);
        if (file.FlushAndCommit())
            return;
    }
    throw Exception(QStringLiteral("Kunne ikke lagre filen %1: %2").arg(fileName, file.FailureReason()));
}

bool ReplaceFileKeepBackup(const QString& source, const QString& target, bool keepBackup)
{
    if (!QFileInfo::exists(source))
        return false;
    if (keepBackup && QFileInfo::exists(target)) {
        // A copy, not a rename: the target keeps its name until the new file takes it over.
        const QString backup = target + QStringLiteral(".bak");
        if ((QFileInfo::exists(backup) && !QFile::remove(backup)) || !QFile::copy(target, backup))
            return false;
    }
    return moveOver(source, target).isEmpty();
}

void MoveFileReplace(const QString& source, const QString& target, bool replace)
{
    const QString reason = !replace && QFileInfo::exists(target)
        ? QString::fromLocal8Bit(std::make_error_code(std::errc::file_exists).message())
        : moveOver(source, target);
    if (!reason.isEmpty())
        throw Exception(QStringLiteral("Noe gikk galt under flytting av fil fra: ") + source + QStringLiteral(" til: ")
                        + target + QStringLiteral("\r\n\r\n") + reason);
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
