/*
 * Holds the settings for the developing program: its program file, raw, develop and transferred
 * folders, and raw extension. They are kept in an ini file that is looked up first in the user
 * folder, then in the program folder. Settings are read lazily once, on the first getter call, and
 * are always saved to the user folder. The upload script is read and validated once, then cached.
 * A directory listener is created with the folders taken through the getters.
 */
#include "NAX_CaptureOne.h"

#include "F_CaptureOneProperties.h"
#include "MessageDlg.h"
#include "NAX_Dialogs.h"
#include "NAX_IniFile.h"
#include "NAX_PhotoDevelopListener.h"
#include "NAX_XDOM.h"
#include "NaxException.h"
#include "ZyFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QString kMain = QStringLiteral("Main");
const QString kFilenameKey = QStringLiteral("CaptureOneFilename");
const QString kRawPathKey = QStringLiteral("RawPath");
const QString kDevelopPathKey = QStringLiteral("DevelopPath");
const QString kTransferredPathKey = QStringLiteral("TransferredPath");
const QString kRawExtensionKey = QStringLiteral("RawExtension");

} // namespace

std::shared_ptr<INaxCaptureOne> GetCaptureOne()
{
    // A function-local static, so the whole process shares one link, created on the first call.
    static const std::shared_ptr<INaxCaptureOne> link = std::make_shared<TNaxCaptureOne>(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/NAX"),
        QCoreApplication::applicationDirPath());
    return link;
}

TNaxCaptureOne::TNaxCaptureOne(QString userFolder, QString programFolder)
    : m_userFolder(std::move(userFolder)), m_programFolder(std::move(programFolder))
{
}

QString TNaxCaptureOne::foundFile(const QString& name) const
{
    const QString user = QDir(m_userFolder).filePath(name);
    // A file in the user folder overrides one in the program folder. Otherwise the program-folder
    // path is returned even when no file is there.
    return QFileInfo::exists(user) ? user : QDir(m_programFolder).filePath(name);
}

QString TNaxCaptureOne::IniFileName() const
{
    return foundFile(kIniFileName);
}

QString TNaxCaptureOne::UserIniFileName() const
{
    return QDir(m_userFolder).filePath(kIniFileName);
}

bool TNaxCaptureOne::IsConfigured()
{
    // The existence test runs only once. After that, the answer changes only when a failed load
    // sets it false.
    if (!m_tested) {
        m_tested = true;
        m_configured = QFileInfo::exists(IniFileName());
    }
    return m_configured;
}

void TNaxCaptureOne::ensureLoaded()
{
    if (m_loaded)
        return;
    // Marked loaded before reading, so a failing file is reported once and never retried. Its
    // values stay as they were.
    m_loaded = true;
    if (!IsConfigured())
        return;
    try {
        LoadSettings();
    } catch (const Exception& error) {
        ShowMessage(QStringLiteral("Problem under lasting av inifil: ") + IniFileName() + QStringLiteral("\r\n\r\n")
                    + error.message());
        // A file that cannot be read counts as unconfigured, so IsReady answers false from then
        // on.
        m_configured = false;
    }
}

QString TNaxCaptureOne::GetCaptureOneFilename()
{
    ensureLoaded();
    return m_captureOneFilename;
}

QString TNaxCaptureOne::GetRawPath()
{
    ensureLoaded();
    return m_rawPath;
}

QString TNaxCaptureOne::GetDevelopPath()
{
    ensureLoaded();
    return m_developPath;
}

QString TNaxCaptureOne::GetTransferredPath()
{
    ensureLoaded();
    return m_transferredPath;
}

bool TNaxCaptureOne::IsReady()
{
    ensureLoaded();
    // The program filename is not required for readiness, only the three folders.
    return IsConfigured() && !m_developPath.isEmpty() && !m_transferredPath.isEmpty() && !m_rawPath.isEmpty();
}

void TNaxCaptureOne::SetCaptureOneFilename(const QString& value)
{
    m_captureOneFilename = value;
}

void TNaxCaptureOne::SetDevelopPath(const QString& value)
{
    m_developPath = value;
}

void TNaxCaptureOne::SetRawPath(const QString& value)
{
    m_rawPath = value;
}

void TNaxCaptureOne::SetTransferredPath(const QString& value)
{
    m_transferredPath = value;
}

QString TNaxCaptureOne::GetRawExtension()
{
    ensureLoaded();
    return m_rawExtension;
}

void TNaxCaptureOne::SetRawExtension(const QString& value)
{
    m_rawExtension = value;
}

QString TNaxCaptureOne::GetDefaultRawExtension()
{
    return QStringLiteral("tif");
}

QString TNaxCaptureOne::GetEffectiveRawExtension()
{
    const QString extension = GetRawExtension();
    // An empty extension in the settings falls back to "tif".
    return extension.isEmpty() ? GetDefaultRawExtension() : extension;
}

void TNaxCaptureOne::ShowSettings()
{
    // Loads first, so the dialog starts from the file's values, and the values stored below are
    // not later replaced by a lazy load.
    ensureLoaded();
    TfrmCaptureOneProperties window(*this);
    if (RunNaxDialog(window) != QDialog::Accepted)
        return;
    window.StoreInto(*this);
    SaveSettings();
}

void TNaxCaptureOne::StartCaptureOne()
{
    const QString program = GetCaptureOneFilename();
    // A missing program file opens the settings instead of starting. The program is not started
    // even if the user then fills them in.
    if (program.isEmpty() || !QFileInfo(program).isFile()) {
        ShowMessage(QStringLiteral("Du må først fortelle systemet hvor Capture One applikasjonen befinner seg."));
        ShowSettings();
        return;
    }
    // The program runs detached, with its own folder as the working directory. A failed start
    // raises.
    if (!QProcess::startDetached(program, {}, QFileInfo(program).absolutePath()))
        throw Exception(QStringLiteral("Klarte ikke å starte fremkallingsprogrammet: ") + program);
}

void TNaxCaptureOne::SaveSettings()
{
    const QString fileName = UserIniFileName();
    // An existing user file is read first, so keys other than these five survive the save.
    TNaxIniFile ini = QFileInfo::exists(fileName) ? TNaxIniFile::Read(fileName) : TNaxIniFile();
    ini.SetValue(kMain, kFilenameKey, m_captureOneFilename);
    ini.SetValue(kMain, kRawPathKey, m_rawPath);
    ini.SetValue(kMain, kDevelopPathKey, m_developPath);
    ini.SetValue(kMain, kTransferredPathKey, m_transferredPath);
    ini.SetValue(kMain, kRawExtensionKey, m_rawExtension);
    // The user folder may not exist yet on a fresh profile. It is created before writing.
    if (!QDir().mkpath(m_userFolder))
        throw Exception(QStringLiteral("Klarte ikke å opprette mappen: ") + m_userFolder);
    // Always written to the user file, which from then on overrides any file in the program
    // folder.
    ini.Save(fileName);
}

void TNaxCaptureOne::LoadSettings()
{
    const TNaxIniFile ini = TNaxIniFile::Read(IniFileName());
    m_captureOneFilename = ini.Value(kMain, kFilenameKey);
    m_rawPath = ini.Value(kMain, kRawPathKey);
    m_developPath = ini.Value(kMain, kDevelopPathKey);
    m_transferredPath = ini.Value(kMain, kTransferredPathKey);
    m_rawExtension = ini.Value(kMain, kRawExtensionKey);
}

QString TNaxCaptureOne::GetUploadScript()
{
    // Only a script that passed the check is cached. After a failure, the next call reads the file
    // again.
    if (m_scriptRead)
        return m_uploadScript;
    const QString fileName = foundFile(kUploadScriptFileName);
    if (!QFileInfo(fileName).isFile())
        throw Exception(QStringLiteral("Først må det opprettes en fil med navn: ")
                        + QDir(m_userFolder).filePath(kUploadScriptFileName)
                        + QStringLiteral(" som definerer oppsett for bildeopplasting."));
    const QString script = QString::fromUtf8(ZyReadFileToString(fileName));
    // Every automatic upload would fail on a damaged script, each in silence: refuse it once,
    // naming the file.
    try {
        XDomParseRootElement(script, QStringLiteral("oppsett"), QStringLiteral("IMAGE"), {});
    } catch (const Exception& error) {
        throw Exception(QStringLiteral("Oppsettet for bildeopplasting kan ikke brukes: ") + fileName
                        + QStringLiteral("\r\n") + error.message());
    }
    m_uploadScript = script;
    m_scriptRead = true;
    return m_uploadScript;
}

std::shared_ptr<INaxPhotoDevelopDirectoryListener> TNaxCaptureOne::CreateDevelopDirectoryListener(
    std::shared_ptr<INaxPhotoUploading_ExternalObjectViewer> host, std::shared_ptr<INaxPhotoUploadingHandler> handler,
    TMediaFileUtilities* /*package*/, const std::shared_ptr<INaxDBServices>& services, TNaxMetaData_Table* targetTable,
    TNaxMetaData_Table* photoCardTable, const QString& processScript)
{
    // The folders come through the getters, so the settings are loaded and an empty raw extension
    // becomes the default.
    return std::make_shared<TNaxPhotoDevelopDirectoryListener>(
        std::move(host), std::move(handler), services, targetTable, photoCardTable, processScript,
        TNaxDevelopFolders {GetDevelopPath(), GetRawPath(), GetTransferredPath(), GetEffectiveRawExtension()});
}
