/*
 * Watches a folder, and optionally its subfolders, with a QFileSystemWatcher and turns its raw
 * signals into the kinds the notify filters name. start walks the tree and keeps a snapshot of
 * each folder's entries. folderChanged reads a folder again, compares it with its snapshot to find
 * what kinds changed, and stores the new snapshot. A change of a kind in the filters restarts a
 * single-shot settle timer, so a burst of changes calls OnChange once. A setter that changes the
 * directory, the filters or the subfolder mode stops and restarts the watch while it is active.
 */
#include "NaxDirectoryWatch.h"

#include "NaxException.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace {

QString WithTrailingSlash(const QString& folder)
{
    // Makes "/a/b" and "/a/b/" both "/a/b/", so the comparison with m_directory below holds either
    // way.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

[[noreturn]] void RaiseInvalidDirectory(const QString& folder)
{
    throw Exception(QStringLiteral("Invalid Directory: ") + folder);
}

// Subfolders below this depth are not watched: a deeper tree is no develop folder, and the
// bound keeps a folder tree of bind mounts from exhausting the watches.
constexpr int kMaximumDepth = 32;

} // namespace

TDirectoryWatch::TDirectoryWatch(QObject* owner)
    : QObject(owner)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    // The timeout is the only place OnChange is called; with no OnChange set, the change is
    // dropped.
    connect(&m_settle, &QTimer::timeout, this, [this] {
        if (OnChange)
            OnChange(this);
    });
}

TDirectoryWatch::~TDirectoryWatch()
{
    stop();
}

void TDirectoryWatch::SetDirectory(const QString& directory)
{
    // An empty directory turns the watch off and clears it; it does not throw.
    if (directory.isEmpty()) {
        SetActive(false);
        m_directory.clear();
        return;
    }
    const QString folder = WithTrailingSlash(directory);
    if (folder == m_directory)
        return;
    // Thrown before m_directory is changed, so the folder set before stays.
    if (!QFileInfo(folder).isDir())
        RaiseInvalidDirectory(folder);
    m_directory = folder;
    restartIfActive();
}

void TDirectoryWatch::SetNotifyFilters(TNotifyFilters filters)
{
    if (filters == m_filters)
        return;
    m_filters = filters;
    restartIfActive();
}

void TDirectoryWatch::SetWatchSubDirs(bool watchSubDirs)
{
    if (watchSubDirs == m_watchSubDirs)
        return;
    m_watchSubDirs = watchSubDirs;
    restartIfActive();
}

void TDirectoryWatch::SetActive(bool active)
{
    if (active == Active())
        return;
    if (active)
        start();
    else
        stop();
}

void TDirectoryWatch::restartIfActive()
{
    if (!Active())
        return;
    stop();
    start();
}

void TDirectoryWatch::start()
{
    // Also reached when the watch is turned on with no directory set, or after the folder was
    // removed.
    if (m_directory.isEmpty() || !QFileInfo(m_directory).isDir())
        RaiseInvalidDirectory(m_directory);
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &TDirectoryWatch::folderChanged);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &TDirectoryWatch::fileChanged);
    // The absolute path has no trailing slash; m_folders keys use this form, which folderChanged
    // compares against for the top folder and for depths.
    watchFolder(QDir(m_directory).absolutePath(), 0);
}

void TDirectoryWatch::stop()
{
    m_settle.stop();
    // Deleting the watcher drops all its paths and its connections at once.
    delete m_watcher;
    m_watcher = nullptr;
    m_folders.clear();
}

bool TDirectoryWatch::watchesFiles() const
{
    // Only these kinds need each file watched; name and folder changes show up as changes of the
    // folder.
    return m_filters & (nfAttrib | nfSize | nfLastWrite | nfSecurity);
}

TDirectoryWatch::TFolderState TDirectoryWatch::readFolder(const QString& folder) const
{
    TFolderState state;
    // Hidden and System so that dot files count too; no sorting, since the entries go into a map
    // and a set.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir())
            state.folders.insert(entry.absoluteFilePath());
        else
            state.files.insert(entry.absoluteFilePath(),
                               {entry.size(), entry.lastModified().toMSecsSinceEpoch(),
                                static_cast<int>(entry.permissions()), entry.ownerId(), entry.groupId()});
    }
    return state;
}

void TDirectoryWatch::watchFolder(const QString& folder, int depth)
{
    TFolderState state = readFolder(folder);
    m_watcher->addPath(folder);
    if (watchesFiles() && !state.files.isEmpty())
        m_watcher->addPaths(state.files.keys());
    // The top folder is depth 0; a folder at depth 32 is still watched, but its subfolders are
    // not.
    if (m_watchSubDirs && depth < kMaximumDepth)
        for (const QString& sub : std::as_const(state.folders))
            if (!QFileInfo(sub).isSymLink())
                watchFolder(sub, depth + 1);
    m_folders.insert(folder, std::move(state));
}

void TDirectoryWatch::folderChanged(const QString& folder)
{
    const auto known = m_folders.find(folder);
    // A folder without a snapshot (below the depth bound, or already removed) is ignored.
    if (known == m_folders.end())
        return;
    if (!QFileInfo(folder).isDir()) {
        // The folder went; its parent's change reports it. The watched folder itself going
        // is a change of its own.
        m_folders.erase(known);
        if (folder == QDir(m_directory).absolutePath() && (m_filters & nfDirname))
            noteChange();
        return;
    }
    TFolderState now = readFolder(folder);
    // A copy: watching a new subfolder adds to the table.
    const TFolderState before = *known;
    TNotifyFilters kinds;
    for (auto file = now.files.cbegin(); file != now.files.cend(); ++file) {
        const auto old = before.files.find(file.key());
        if (old == before.files.end()) {
            kinds |= nfFilename;
            if (watchesFiles())
                m_watcher->addPath(file.key());
            continue;
        }
        // A size that changed was written, even when the time kept to the same millisecond.
        if (old->size != file->size)
            kinds |= TNotifyFilters(nfSize) | nfLastWrite;
        if (old->modified != file->modified)
            kinds |= nfLastWrite;
        if (old->permissions != file->permissions)
            kinds |= nfAttrib;
        // A change of permissions counts as both nfAttrib and nfSecurity.
        if (old->owner != file->owner || old->group != file->group || old->permissions != file->permissions)
            kinds |= nfSecurity;
    }
    for (auto file = before.files.cbegin(); file != before.files.cend(); ++file)
        if (!now.files.contains(file.key()))
            kinds |= nfFilename;
    for (const QString& sub : std::as_const(now.folders))
        if (!before.folders.contains(sub)) {
            kinds |= nfDirname;
            if (m_watchSubDirs && !QFileInfo(sub).isSymLink())
                watchFolder(sub, sub.count(QLatin1Char('/')) - QDir(m_directory).absolutePath().count(QLatin1Char('/')));
        }
    for (const QString& sub : before.folders)
        if (!now.folders.contains(sub)) {
            kinds |= nfDirname;
            const QString below = sub + QLatin1Char('/');
            // Drops the snapshot of the removed folder and of every folder below it, matched by
            // the prefix with a slash so that "/w/ab" stays when "/w/a" goes.
            m_folders.removeIf([&](const auto& entry) { return entry.key() == sub || entry.key().startsWith(below); });
        }
    // Nothing among the entries changed: the folder's own attributes did.
    if (!kinds)
        kinds = TNotifyFilters(nfAttrib) | nfSecurity;
    m_folders.insert(folder, std::move(now));
    // The snapshot is replaced in every case; only kinds in the filters lead to OnChange.
    if (kinds & m_filters)
        noteChange();
}

void TDirectoryWatch::fileChanged(const QString& file)
{
    // A file goes or is replaced under its name: watch the name again when it is back.
    if (watchesFiles() && QFileInfo(file).isFile() && !m_watcher->files().contains(file))
        m_watcher->addPath(file);
    // A file's signal is handled as a change of its folder, so the comparison decides the kind: a
    // write that changes the size gives nfSize and nfLastWrite.
    folderChanged(QFileInfo(file).absolutePath());
}

void TDirectoryWatch::noteChange()
{
    // Each change starts the interval anew, so a steady stream of changes holds OnChange back
    // until kSettleMs pass without one.
    m_settle.start();
}
