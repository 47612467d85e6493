#pragma once

#include <QFlags>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>

class QFileSystemWatcher;

// The kinds of change a directory watch reports.
enum TNotifyFilter {
    nfFilename = 0x1,
    nfDirname = 0x2,
    nfAttrib = 0x4,
    nfSize = 0x8,
    nfLastWrite = 0x10,
    nfSecurity = 0x100,
};
Q_DECLARE_FLAGS(TNotifyFilters, TNotifyFilter)
Q_DECLARE_OPERATORS_FOR_FLAGS(TNotifyFilters)

// Tells its owner, on the thread it lives on, that something changed in a folder: each burst
// of changes that has settled (no further change within 10 ms) gives one OnChange. Runs on the
// file-system watcher of the event loop, so there is no thread of its own to stop: destroying
// the component ends the watch, and no change arrives after that.
//
// A folder watch sees names come and go (files, subfolders) and the folder's own attributes,
// but not writes into files that are already there; for the size, last-write, attribute and
// security filters every file of a watched folder is watched too, files that appear later
// included. With WatchSubDirs every subfolder is watched, later ones too.
class TDirectoryWatch : public QObject {
public:
    using TNotifyEvent = std::function<void(TDirectoryWatch* sender)>;

    static constexpr int kSettleMs = 10;

    explicit TDirectoryWatch(QObject* owner = nullptr);
    ~TDirectoryWatch() override;

    // Always with a trailing "/"; empty when none is set.
    QString Directory() const { return m_directory; }
    // Empty switches the watch off and forgets the folder. Another folder than the current one
    // must exist ("Invalid Directory: " and the folder otherwise); a running watch moves to it.
    void SetDirectory(const QString& directory);

    TNotifyFilters NotifyFilters() const { return m_filters; }
    void SetNotifyFilters(TNotifyFilters filters);

    bool WatchSubDirs() const { return m_watchSubDirs; }
    void SetWatchSubDirs(bool watchSubDirs);

    bool Active() const { return m_watcher != nullptr; }
    // On a folder that does not exist the watch stays off and "Invalid Directory: " with the
    // folder is raised.
    void SetActive(bool active);

    TNotifyEvent OnChange;

private:
    struct TFileStamp {
        qint64 size = 0;
        qint64 modified = 0;
        int permissions = 0;
        uint owner = 0;
        uint group = 0;
    };
    struct TFolderState {
        QHash<QString, TFileStamp> files;
        QSet<QString> folders;
    };

    void start();
    void stop();
    void restartIfActive();
    void watchFolder(const QString& folder, int depth);
    TFolderState readFolder(const QString& folder) const;
    bool watchesFiles() const;
    void folderChanged(const QString& folder);
    void fileChanged(const QString& file);
    void noteChange();

    QString m_directory;
    TNotifyFilters m_filters = TNotifyFilters(nfFilename) | nfDirname | nfLastWrite;
    bool m_watchSubDirs = false;
    QFileSystemWatcher* m_watcher = nullptr;
    QHash<QString, TFolderState> m_folders;
    QTimer m_settle;
};
