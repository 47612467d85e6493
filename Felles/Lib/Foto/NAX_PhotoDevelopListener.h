#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class INaxDBServices;
class INaxPhotoUploading_ExternalObjectViewer;
class INaxPhotoUploadingHandler;
class TDirectoryWatch;
class QIODevice;
class TMediaFileUtilities;
class TOracleSession;
class TNaxMetaData_Table;

// Holding it keeps the develop folder watched; releasing the last reference ends the watch.
class INaxPhotoDevelopDirectoryListener {
public:
    virtual ~INaxPhotoDevelopDirectoryListener() = default;
};

// Where the developing program's files are, as the camera link keeps them.
struct TNaxDevelopFolders {
    QString develop;
    QString raw;
    QString transferred;
    QString rawExtension; // the effective one
};

// Takes every developed picture (JPEG, PNG, TIFF, BMP) written into the develop folder in for the record the host
// viewer shows: a new photo sheet with the file's name, the file uploaded for it with the
// upload script, its recording dated as the picture's own data say (else by the file's
// time), the raw file of the same base name as a further source of that media file,
// the sheet's media-group links copied to the shown record, one commit, and the developed
// file moved to the transferred folder. The raw file stays where it is.
//
// The work runs on a session of its own, cloned from the services given, so that the host's
// unsaved edits are never committed with it, and on a thread of its own: the windows answer
// the user throughout. A file is taken only once it has stopped changing for a while, and is
// then claimed: renamed into a folder of this taker's inside the develop folder's own claims
// folder, a rename that only one taker can win, however many clients, users or machines watch
// the folder; a taker that loses leaves the file and says so. When the user stops a take-in,
// that file and every other one that was waiting go to the stopped folder, to be moved back
// when they are to be taken in. A file that is no picture the server takes (empty, not a
// picture, too large, damaged) is moved to the refused folder and named on the main window's
// status line with every other file the pass refused, and the pass goes on; any other failure
// rolls the file's work back, puts the file back, is told on the status line and ends the
// pass, and the file waits for the next change.
class TNaxPhotoDevelopDirectoryListener : public INaxPhotoDevelopDirectoryListener,
                                          public std::enable_shared_from_this<TNaxPhotoDevelopDirectoryListener> {
public:
    static constexpr int kTriesPerPass = 20;
    static constexpr int kSettleWaitMs = 1000;
    // A file is written once it has looked the same (size and time) across this many waits:
    // a writer on a slow share pauses for seconds between its blocks.
    static constexpr int kQuietWaits = 3;
    // A file whose own bytes say it is not whole yet (a TIFF whose pages lie past its end, a
    // JPEG without its end marker) waits this many quiet waits before it is judged all the same.
    static constexpr int kQuietWaitsForAPartFile = 30;
    // Inside the develop folder: the claims of the takers that watch it, and the lock of the
    // window that keeps it.
    static inline const QString kClaimsFolderName = QStringLiteral("Under innlesing");
    // Beside the transferred folder: files the take-in refuses, never deleted.
    static inline const QString kRefusedFolderName = QStringLiteral("Avvist");
    // Beside the transferred folder: files whose take-in the user stopped.
    static inline const QString kStoppedFolderName = QStringLiteral("Avbrutt");

    TNaxPhotoDevelopDirectoryListener(std::shared_ptr<INaxPhotoUploading_ExternalObjectViewer> host,
                                      std::shared_ptr<INaxPhotoUploadingHandler> handler,
                                      const std::shared_ptr<INaxDBServices>& services, TNaxMetaData_Table* targetTable,
                                      TNaxMetaData_Table* photoCardTable, QString processScript,
                                      TNaxDevelopFolders folders);
    ~TNaxPhotoDevelopDirectoryListener() override;

    // One pass over the develop folder for the shown record; raises what ends the pass. The
    // listener that holds the folder's lock takes its files in and keeps the lock while it
    // lives; it takes the lock when it starts, else at the first pass that finds it free.
    // While another window, program or machine holds it, the files are left to it, and the
    // status line says so. A lock that cannot be had at all (something other than a plain
    // file at its name, a develop folder the user may not write in) ends the pass with the
    // reason. The lock keeps the folder to one window where the file system honours it; the
    // claim of each file holds where it does not.
    void ProcessDevelopDirectory(const QString& recordId);
    // The lock's file, in the develop folder's claims folder.
    static QString PassLockPath(const QString& developFolder);
    // The folder in which the process of this machine with the id claims the develop folder's
    // files.
    static QString ClaimsFolderOf(const QString& developFolder, qint64 processId);

    // Waits between the looks at a file that must be still before it is renamed; runs the
    // event loop, the user's input too. Tests shorten it.
    std::function<void(int milliseconds)> Wait;
    // Told each failure of the automatic take-in; the main window's status line, in passing, by
    // default.
    std::function<void(const QString& message)> Report;

    const std::shared_ptr<INaxDBServices>& Services() const { return m_services; }

private:
    class TFolderLock;
    class TClaims;
    // What became of a file given to the take-in: stored, refused, stopped, or stored though
    // the user stopped it (the click came while the work committed).
    enum class TOutcome { Stored, Refused, Stopped, StoredBeforeTheStop };

    void changed();
    // Whether the owner let the listener go while a pass ran the event loop: the pass ends
    // without touching the host.
    bool released() const;
    // Waits until the file has stopped changing and claims it; the claimed file's path, or
    // empty when it went meanwhile or another taker won it.
    QString claimWhenWritten(const QString& file, int& triesLeft);
    // The file's work, on a thread of its own, while a progress window names the file and
    // offers to cancel; a refusal, a cancel or a failure rolls the work back. A refusal's
    // reason goes into the last argument.
    TOutcome takeIn(const QString& file, const QString& claimed, const QString& raw, const QString& recordId,
                    QString& refusal);
    // The file's work itself, with the script that goes with it, committed.
    void store(const QString& file, QIODevice& developed, QIODevice& raw, const QString& recordId,
               const QString& script);
    // The develop folder's pictures; the other files are named on the status line.
    QStringList developedFiles();
    // The folder of that name beside the transferred one.
    QString asideFolder(const QString& folderName) const;
    // Moves a claimed file into the folder of that name beside the transferred one and
    // returns where it went; when it cannot, the file goes back into the develop folder beside
    // its own name with the suffix, and the answer is empty.
    QString putAside(const QString& claimed, const QString& name, const QString& folderName, const QString& suffix);
    // Puts a refused file aside; returns the sentence that says so.
    QString setAside(const QString& claimed, const QString& name, const QString& reason);
    // Puts the stopped file and every file that waited after it aside, each claimed first;
    // returns the sentence that says how many and how they are taken in again.
    QString setStoppedAside(const QString& claimed, const QString& name, const QStringList& waiting);
    // The develop folder's entries as a pass leaves them: a change that leaves them so (the
    // pass's own moves among them) starts no pass.
    QStringList folderState() const;
    QString findRawFile(const QString& developed) const;

    std::shared_ptr<INaxPhotoUploading_ExternalObjectViewer> m_host;
    std::shared_ptr<INaxPhotoUploadingHandler> m_handler;
    std::shared_ptr<INaxDBServices> m_services;
    TOracleSession* m_session = nullptr;
    std::unique_ptr<TMediaFileUtilities> m_package;
    TNaxMetaData_Table* m_targetTable;
    TNaxMetaData_Table* m_photoCardTable;
    QString m_processScript;
    TNaxDevelopFolders m_folders;
    std::unique_ptr<TDirectoryWatch> m_watch;
    std::unique_ptr<TFolderLock> m_folderLock;
    std::shared_ptr<TClaims> m_claims;
    bool m_processing = false;
    // A pass started by the watch holds the listener while it runs.
    bool m_heldByPass = false;
    bool m_changedMeanwhile = false;
    // The develop folder as the last pass left it; none when that pass left work undone.
    std::optional<QStringList> m_leftAsIs;
    // The develop folder's files that are no pictures, as the last pass found them.
    QSet<QString> m_skipped;
};
