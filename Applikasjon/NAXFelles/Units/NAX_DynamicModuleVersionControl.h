#pragma once

#include "NAX_ModuleVersionControl.h"
#include "OracleSession.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QTemporaryDir;
class TNaxModuleVersionControl;
class TNaxProgressDialog;

// The module id of a program or package file: its name without folder, in upper case.
QString NaxModuleId(const QString& fileName);

// "{sys}" and "{win}" (without a trailing delimiter) and "{app}" (with one) become the
// program's folder: each is replaced once, found in any letter case, in that order.
QString ExpandFolderMacros(const QString& folder);

// The real paths of the program and of every shared library loaded in the process.
QStringList LoadedModulePaths();

// The program's own arguments with the password of every logon switch cut out
// ("-u user/password@db" becomes "-u user/@db").
QStringList ArgumentsWithoutPasswords(const QStringList& arguments);
// The arguments of a restart: the program's own (without passwords), then the extra ones
// unless they stand in them already, in that order.
QStringList RestartArguments(const QStringList& ownArguments, const QStringList& extraArguments);

// Inflates the zlib stream of `source` into `target` in chunks of 8192 bytes, reporting the
// bytes written after each. A stream that does not end, or that inflates to another length
// than `expectedBytes`, raises an Exception: what was written is no whole file.
void InflateToDevice(QIODevice& source, QIODevice& target, qint64 expectedBytes,
                     const std::function<void(qint64 written)>& progress = {});
// Compresses all of `source` at the highest level into `target` as one zlib stream.
void DeflateToDevice(QIODevice& source, QIODevice& target);

enum class TNaxModuleKind { Application, Package };

// One program or package file that the version control deals with: the version the
// database prescribes for it and the version of the local file. A package the shell loads
// extends it (TNaxLoadablePackage); the factories make the class they are asked for.
class TNaxLoadableModule {
public:
    // A module with nothing read yet. A package linked into the program has no version
    // control: it is never read, registered nor downloaded.
    explicit TNaxLoadableModule(TNaxModuleVersionControl* versionControl);
    virtual ~TNaxLoadableModule() = default;
    TNaxLoadableModule(const TNaxLoadableModule&) = delete;
    TNaxLoadableModule& operator=(const TNaxLoadableModule&) = delete;

    // The module as the database prescribes it (app__app_versjon, app__pakke_versjon); a
    // name the database does not know is traced and ends in the silent abort.
    template <class TModule = TNaxLoadableModule>
    static std::unique_ptr<TModule> CreateByName(TNaxModuleVersionControl& versionControl, const QString& name)
    {
        auto module = std::make_unique<TModule>(&versionControl);
        static_cast<TNaxLoadableModule&>(*module).ReadFromDatabase(name);
        return module;
    }
    // Registers a file in the database: the running program (an empty file name) with the
    // packages loaded in the process, or a package file with the packages it needs.
    template <class TModule = TNaxLoadableModule>
    static std::unique_ptr<TModule> CreateForModule(TNaxModuleVersionControl& versionControl,
                                                    const QString& packageFileName)
    {
        auto module = std::make_unique<TModule>(&versionControl);
        static_cast<TNaxLoadableModule&>(*module).ReadFromModule(packageFileName);
        return module;
    }

    // The local file is missing or older than the database's version.
    bool NeedsUpgrade() const;
    // Puts the database's version in place of the local file, keeping the old one as ".bak";
    // a file that cannot be replaced now is left to the restart helper. Errors are shown.
    void Download();
    bool GetRestartNeeded() const { return m_restartNeeded; }

    // None for a package linked into the program.
    TNaxModuleVersionControl* VersionControl() const { return m_versionControl; }
    const QString& Name() const { return m_name; }
    const QString& ModuleId() const { return m_moduleId; }
    TNaxModuleKind Kind() const { return m_kind; }
    qint64 DatabaseVersion() const { return m_databaseVersion; }
    qint64 LocalVersion() const { return m_localVersion; }
    qint64 Bytes() const { return m_bytes; }
    const QString& LocalPath() const { return m_localPath; }

protected:
    // The module is the file at that path (its name, id and kind package), read from
    // neither the file nor the database; the path may be a bare name.
    void SetFile(const QString& path);

private:
    // The version control, which every step that reads or writes the database needs.
    TNaxModuleVersionControl& Control() const;
    void ReadFromDatabase(const QString& name);
    void ReadFromModule(const QString& packageFileName);
    void RegisterApplication();
    // Registers the package file; `requiring` is the package that needs it, if any.
    void RegisterPackageVersions(const QString& fileName, const TNaxLoadableModule* requiring);
    // The stored build into `target`; the digest its row holds for it.
    QString FetchInto(QIODevice& target, const std::function<void(qint64)>& progress);
    // The stored build in a new file beside the local one, checked against its row: its
    // path. A file that is not the stored build raises an Exception naming the module, a
    // cancel EAbort; no file is left then.
    QString FetchVerified();
    void Verify(const QString& fileName, const QString& storedDigest) const;
    // How a downloaded file went in place, so that it can be taken back.
    enum class TPlacement { Replaced, Added, LeftToHelper };
    TPlacement PutInPlace(const QString& temporaryPath);
    void TakeBack(TPlacement placement, const QString& temporaryPath);

    friend class TNaxModuleVersionControl;

    TNaxModuleVersionControl* m_versionControl;
    QString m_name;
    QString m_moduleId;
    TNaxModuleKind m_kind = TNaxModuleKind::Package;
    qint64 m_databaseVersion = -1;
    qint64 m_localVersion = -1;
    qint64 m_bytes = 0;
    QString m_localPath;
    bool m_restartNeeded = false;
};

// Keeps the program at the version the database prescribes: at start it tells whether the
// program is older, downloads the newer build and restarts through the restart helper; the
// administration registers new builds. Everything runs on the GUI thread.
class TNaxModuleVersionControl final : public QObject, public INaxModuleVersionControl {
    Q_OBJECT
public:
    using TProcessStarter = std::function<bool(const QString& program, const QStringList& arguments)>;

    explicit TNaxModuleVersionControl(QObject* owner = nullptr);
    ~TNaxModuleVersionControl() override;

    TOracleSession* Session() const { return m_session; }
    void SetSession(TOracleSession* session) override { m_session = session; }

    bool NeedsUpgrade() override;
    void UpgradeAll() override;
    bool RestartNeeded() override;
    // Hands the restart request to the helper, started with the program's own arguments (no
    // password among them) and the extra ones, and ends this process; raises "Klarer ikke å
    // starte programmet på nytt" when the helper does not start.
    void RestartApplication(const QStringList& extraArguments) override;
    void Disable() override { m_disabled = true; }
    QString BplDirectory() override;
    void WriteBplDirectory(const QString& folder);

    // The module of the list with the id, else the database's, added to the list.
    TNaxLoadableModule& ModuleByName(const QString& moduleId);
    // Every module of the list once per id, whatever its version; true when the whole set
    // went in place.
    bool DownloadAll();
    // Downloads and checks every module's stored build first and puts them in place only
    // when all arrived whole: a failure (shown, naming the module) or a cancel leaves every
    // local file as it was and asks no restart. True when the whole set went in place.
    bool Install(const std::vector<TNaxLoadableModule*>& modules);
    void AddApplicationModule();
    void AddPackageModule(const QString& fileName);

    // The running program's file (the process's own unless a test names another).
    QString ApplicationFilePath() const;
    void SetApplicationFilePath(const QString& path) { m_applicationFilePath = path; }
    // How processes start and how this one ends; tests record them instead.
    void SetProcessStarter(TProcessStarter starter) { m_startProcess = std::move(starter); }
    void SetProcessEnd(std::function<void()> end) { m_endProcess = std::move(end); }

    // For the modules: the progress window, and the restart request file in a fresh folder of
    // the user's own, made on first need.
    TNaxProgressDialog& Progress() { return *m_progress; }
    QString RestartRequestFile();
    // The folder of the request and the helper; empty until it is made. It outlives the
    // program, for the helper.
    QString RestartFolder() const;
    void AddRenameEntry(const QString& target, const QString& source);
    void RemoveRenameEntry(const QString& target);
    bool Cancelled() const { return m_cancelled; }
    void ResetCancel() { m_cancelled = false; }

private:
    void RequireSession() const;
    TNaxLoadableModule& Append(std::unique_ptr<TNaxLoadableModule> module);

    QPointer<TOracleSession> m_session;
    std::vector<std::unique_ptr<TNaxLoadableModule>> m_modules;
    bool m_disabled = false;
    bool m_cancelled = false;
    TNaxProgressDialog* m_progress;
    std::unique_ptr<QTemporaryDir> m_restartFolder;
    QString m_applicationFilePath;
    TProcessStarter m_startProcess;
    std::function<void()> m_endProcess;
};

class INaxApplication;

// The viewer classes that a package file offers: the package is loaded (it stays loaded) and
// its "RegisterPackage" called with the live application. Empty when it exports none.
QStringList LoadPackageViewerClassNames(const QString& fileName, const std::shared_ptr<INaxApplication>& application);
// Registers the viewers as offered by the package; a viewer known already is left as it is.
void RegisterPackageViewers(TOracleSession* session, const QString& packageId, const QStringList& viewerNames);
