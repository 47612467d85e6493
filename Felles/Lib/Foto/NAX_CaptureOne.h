#pragma once

#include <QString>

#include <memory>

class INaxDBServices;
class INaxPhotoDevelopDirectoryListener;
class INaxPhotoUploading_ExternalObjectViewer;
class INaxPhotoUploadingHandler;
class TMediaFileUtilities;
class TNaxMetaData_Table;

// The link to the developing program of a studio workstation: a program that keeps the
// camera's raw files in one folder and writes a developed TIFF under the raw file's base name
// into another. The link stores where the program and the folders are ("CaptureOne.ini",
// section "Main"), starts the program, and gives the script of automatic uploads
// ("Opplasting.Nax_Settings"). Both files are read from the user's configuration folder
// (~/.config/NAX), else from the program's folder, where an administrator puts them for every
// user; the settings window writes the user's.
class INaxCaptureOne {
public:
    virtual ~INaxCaptureOne() = default;

    // The settings file exists; tested on the first call only and remembered.
    virtual bool IsConfigured() = 0;
    virtual QString GetCaptureOneFilename() = 0;
    virtual QString GetRawPath() = 0;
    virtual QString GetDevelopPath() = 0;
    virtual QString GetTransferredPath() = 0;
    // Configured, and the develop, transferred and raw folders all given.
    virtual bool IsReady() = 0;
    virtual void SetCaptureOneFilename(const QString& value) = 0;
    virtual void SetDevelopPath(const QString& value) = 0;
    virtual void SetRawPath(const QString& value) = 0;
    virtual void SetTransferredPath(const QString& value) = 0;
    // As stored, possibly empty.
    virtual QString GetRawExtension() = 0;
    virtual void SetRawExtension(const QString& value) = 0;
    virtual QString GetDefaultRawExtension() = 0;
    virtual QString GetEffectiveRawExtension() = 0;
    // The settings window; what the user confirms is stored at once.
    virtual void ShowSettings() = 0;
    virtual void StartCaptureOne() = 0;
    virtual void SaveSettings() = 0;
    virtual void LoadSettings() = 0;
    // The script of automatic uploads, read once and kept.
    virtual QString GetUploadScript() = 0;
    // Watches the develop folder and takes each developed file in for the record the host
    // shows, into the photo-card table, with the process script. The listener works on a
    // session and media-file package of its own, cloned from the services: the package given
    // is not used, so that nothing of the host's session is committed with the take-in.
    virtual std::shared_ptr<INaxPhotoDevelopDirectoryListener> CreateDevelopDirectoryListener(
        std::shared_ptr<INaxPhotoUploading_ExternalObjectViewer> host, std::shared_ptr<INaxPhotoUploadingHandler> handler,
        TMediaFileUtilities* package, const std::shared_ptr<INaxDBServices>& services, TNaxMetaData_Table* targetTable,
        TNaxMetaData_Table* photoCardTable, const QString& processScript) = 0;
};

// The one link of the process, made on first use.
std::shared_ptr<INaxCaptureOne> GetCaptureOne();

class TNaxCaptureOne : public INaxCaptureOne {
public:
    static inline const QString kIniFileName = QStringLiteral("CaptureOne.ini");
    static inline const QString kUploadScriptFileName = QStringLiteral("Opplasting.Nax_Settings");

    // The user's configuration folder and the program's folder, where the files are looked for.
    TNaxCaptureOne(QString userFolder, QString programFolder);

    bool IsConfigured() override;
    QString GetCaptureOneFilename() override;
    QString GetRawPath() override;
    QString GetDevelopPath() override;
    QString GetTransferredPath() override;
    bool IsReady() override;
    void SetCaptureOneFilename(const QString& value) override;
    void SetDevelopPath(const QString& value) override;
    void SetRawPath(const QString& value) override;
    void SetTransferredPath(const QString& value) override;
    QString GetRawExtension() override;
    void SetRawExtension(const QString& value) override;
    QString GetDefaultRawExtension() override;
    QString GetEffectiveRawExtension() override;
    void ShowSettings() override;
    void StartCaptureOne() override;
    void SaveSettings() override;
    void LoadSettings() override;
    QString GetUploadScript() override;
    std::shared_ptr<INaxPhotoDevelopDirectoryListener> CreateDevelopDirectoryListener(
        std::shared_ptr<INaxPhotoUploading_ExternalObjectViewer> host, std::shared_ptr<INaxPhotoUploadingHandler> handler,
        TMediaFileUtilities* package, const std::shared_ptr<INaxDBServices>& services, TNaxMetaData_Table* targetTable,
        TNaxMetaData_Table* photoCardTable, const QString& processScript) override;

    // The file read: the user's when there is one, else the program's.
    QString IniFileName() const;
    QString UserIniFileName() const;

private:
    void ensureLoaded();
    QString foundFile(const QString& name) const;

    QString m_userFolder;
    QString m_programFolder;
    bool m_tested = false;
    bool m_configured = false;
    bool m_loaded = false;
    QString m_captureOneFilename;
    QString m_rawPath;
    QString m_developPath;
    QString m_transferredPath;
    QString m_rawExtension;
    bool m_scriptRead = false;
    QString m_uploadScript;
};
