#include "NAX_PhotoDevelopListener.h"

#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_FotoOppsett.h"
#include "NAX_MediaFileUtilities.h"
#include "NAX_MetaDataTable.h"
#include "NAX_PhotoUploader.h"
#include "NAX_ProgressDialog.h"
#include "NAX_RecordingDate.h"
#include "NAX_SessionHooks.h"
#include "NAX_TiffStructure.h"
#include "NaxDirectoryWatch.h"
#include "NaxException.h"
#include "NaxStatusLine.h"
#include "OracleError.h"
#include "OracleSession.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QImageReader>
#include <QMap>
#include <QScopeGuard>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <map>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kProblem = QStringLiteral("Problem under automatisk opplasting av bilde: ");
// The files of a folder the take-in reads: a name that begins with a dot is a file like any
// other.
constexpr QDir::Filters kPlainFiles = QDir::Files | QDir::NoSymLinks | QDir::Hidden;
// The names of the pictures the server takes (JPEG, PNG, TIFF, BMP), and the names this
// take-in gives files on their way.
const QSet<QString> kPictureSuffixes {QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                                     QStringLiteral("tif"),  QStringLiteral("tiff"), QStringLiteral("bmp")};
// A file that could not be moved to its folder stays beside its own name with one of these.
const QString kTakenInSuffix = QStringLiteral(".overfort");
const QString kRefusedSuffix = QStringLiteral(".avvist");
const QString kStoppedSuffix = QStringLiteral(".avbrutt");
const QSet<QString> kOwnSuffixes {kTakenInSuffix.mid(1), kRefusedSuffix.mid(1), kStoppedSuffix.mid(1)};
// A program that copies a file in writes it under a temporary name with this suffix and
// renames it when done: such a file is not taken in yet, and it is no file the user put there.
const QString kBeingWrittenSuffix = QStringLiteral("part");
// The format of raw photo files and of uploaded photo files alike.
constexpr int kRawPhotoFormatID = 1;

struct TFileLook {
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;
    bool operator==(const TFileLook&) const = default;
};

TFileLook Look(const QString& file)
{
    const QFileInfo info(file);
    return {info.isFile(), info.size(), info.lastModified()};
}

// Moves the file into the folder under the name, or, when the folder holds that name
// already, under the first free "name (n).ext": an earlier file of the same name stays.
// Returns where the file went; empty when it could not be moved.
QString MoveKeepingBoth(const QString& from, const QString& folder, const QString& name)
{
    const QFileInfo info(name);
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int number = 1;; ++number) {
        const QString target = QDir(folder).filePath(
            number == 1 ? name : QStringLiteral("%1 (%2)%3").arg(info.completeBaseName()).arg(number).arg(extension));
        // A rename never replaces an existing file.
        if (QFile::rename(from, target))
            return target;
        if (!QFileInfo(target).exists() && !QFileInfo(target).isSymLink())
            return {};
    }
}

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A folder inside the develop folder, made with the develop folder's own permissions: the
// takers of every user who may take from it claim files there.
bool MakeFolderLike(const QString& folder, const QString& model)
{
    if (QFileInfo(folder).isDir())
        return true;
    return QDir().mkdir(folder) && QFile::setPermissions(folder, QFileInfo(model).permissions());
}

// Opens a lock file without following a link and without waiting (a pipe at the name would
// hold the open), for writing where the user may, as a lock over the network needs; a plain
// file only. Returns the handle, or -1 with the reason.
int OpenLockFile(const QString& path, int flags, QString& refusal)
{
    const QByteArray name = QFile::encodeName(path);
    constexpr int kOpen = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int handle = ::open(name.constData(), O_RDWR | kOpen | flags, 0666);
    if (handle < 0 && errno == EACCES)
        handle = ::open(name.constData(), O_RDONLY | kOpen | flags, 0666);
    struct stat status {};
    if (handle < 0 || ::fstat(handle, &status) != 0) {
        refusal = QStringLiteral("låsfilen %1 kan ikke åpnes (%2)").arg(path, ErrorText(errno));
        if (handle >= 0)
            ::close(handle);
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        refusal = QStringLiteral("låsfilen %1 er ikke en vanlig fil").arg(path);
        ::close(handle);
        return -1;
    }
    return handle;
}

// Whether the handle is still the file at the name: a lock taken on a file that was removed
// or replaced meanwhile locks nothing.
bool StillAt(int handle, const QString& path)
{
    struct stat opened {}, named {};
    return ::fstat(handle, &opened) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The pages and strips (or tiles) of a classic TIFF all lie within the file.
bool TiffWithinFile(QFile& file, qint64 size)
{
    TNaxTiffStructure tiff(file, 0);
    std::optional<quint32> page = tiff.FirstDirectory();
    // A writer that has not finished leaves the first page's place empty or past the end.
    if (!page || *page == 0)
        return false;
    for (int pages = 0; *page != 0 && pages < 10000; ++pages) {
        const TNaxTiffStructure::TDirectory directory = tiff.Directory(*page);
        if (!directory.whole || !directory.next)
            return false;
        QMap<quint16, QList<quint32>> values;
        for (const TNaxTiffStructure::TEntry& entry : directory.entries) {
            if (entry.tag != 273 && entry.tag != 279 && entry.tag != 324 && entry.tag != 325)
                continue;
            const std::optional<QList<quint32>> numbers = tiff.Numbers(entry);
            if (!numbers)
                return false;
            values[entry.tag] = *numbers;
        }
        for (const auto& [offsets, counts] : {std::pair(273, 279), std::pair(324, 325)})
            for (int i = 0; i < values.value(offsets).size(); ++i)
                if (qint64(values[offsets][i]) + values.value(counts).value(i) > size)
                    return false;
        page = directory.next;
    }
    return true;
}

// Whether the file's own bytes say that it is whole: a JPEG's or PNG's end, the size a BMP
// gives itself, a TIFF's pages within the file. A kind that says nothing of its end counts
// as whole, and so does a file that cannot be read here: the take-in judges it.
bool LooksWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const qint64 size = file.size();
    const QByteArray head = file.read(8);
    const auto tail = [&](int bytes) {
        return size >= bytes && file.seek(size - bytes) ? file.read(bytes) : QByteArray();
    };
    if (head.startsWith("\xFF\xD8"))
        return tail(2) == QByteArray("\xFF\xD9", 2);
    if (head.startsWith("\x89PNG"))
        return tail(8) == QByteArray("IEND\xAE\x42\x60\x82", 8);
    if (head.startsWith("BM") && head.size() >= 6)
        return qFromLittleEndian<quint32>(head.constData() + 2) <= size;
    if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)))
        return TiffWithinFile(file, size);
    return true;
}

// This process on this machine, as its claims folder is named; the machine's part first.
QString ThisMachine()
{
    return QStringLiteral("%1 %2").arg(QSysInfo::machineHostName(),
                                       QString::fromLatin1(QSysInfo::machineUniqueId().left(8)));
}

// The server's refusals of a picture itself (not a picture it opens, too large, damaged):
// the same file is refused every time, so it goes aside instead of waiting.
bool IsPictureRefusal(const EOracleError& error)
{
    return error.ErrorCode() >= 20451 && error.ErrorCode() <= 20453;
}

// Why the file is no picture the server takes, read from its bytes, not its name; empty
// when it may be one.
QString Unreadable(const QString& file)
{
    if (QFileInfo(file).size() == 0)
        return QStringLiteral("Filen er tom");
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    static const QList<QByteArray> accepted {"jpeg", "jpg", "png", "tiff", "tif", "bmp"};
    if (!accepted.contains(reader.format().toLower()))
        return QStringLiteral("Ukjent bildeformat");
    return {};
}

// The user's break of a statement (ORA-01013).
constexpr int kUserBreak = 1013;

// The steps of the progress window's bar over the bytes of a take-in.
constexpr int kProgressSteps = 1000;

// Runs the work (the making or reconnecting of a session) without the session monitor hearing
// of the session.
void OutOfTheSessionMonitor(const std::function<void()>& work)
{
    INaxSessionRegistry* const registry = SetNaxSessionRegistry(nullptr);
    const auto restore = qScopeGuard([registry] { SetNaxSessionRegistry(registry); });
    work();
}

} // namespace

// The lock of one develop folder: a file of the folder's claims folder, locked with flock, so
// that the lock goes with its holder however that ends and a file left there locks nothing;
// two opens of it exclude each other in one process as between processes, and, where the file
// system passes locks on, between users and machines. Only a plain file is taken for it: the
// name is opened without following a link.
class TNaxPhotoDevelopDirectoryListener::TFolderLock {
public:
    explicit TFolderLock(const QString& developFolder)
    {
        const QString path = PassLockPath(developFolder);
        if (!MakeFolderLike(QFileInfo(path).path(), developFolder)) {
            m_refusal = QStringLiteral("mappen %1 kan ikke opprettes").arg(QFileInfo(path).path());
            return;
        }
        m_handle = OpenLockFile(path, O_CREAT, m_refusal);
        if (m_handle < 0)
            return;
        if (::flock(m_handle, LOCK_EX | LOCK_NB) == 0) {
            m_held = true;
            return;
        }
        if (const int error = errno; error != EWOULDBLOCK)
            m_refusal = QStringLiteral("låsfilen %1 kan ikke låses (%2)").arg(path, ErrorText(error));
    }
    ~TFolderLock()
    {
        if (m_handle >= 0)
            ::close(m_handle);
    }
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

    bool Held() const { return m_held; }
    // Why the lock cannot be had at all; empty when it is held, or held by another.
    const QString& Refusal() const { return m_refusal; }

private:
    int m_handle = -1;
    bool m_held = false;
    QString m_refusal;
};

// The claims of this process on one develop folder: a folder of its own inside the folder's
// claims folder, locked with flock while a listener of the process watches the folder. A file
// is claimed by renaming it into that folder, which one taker alone can do (a rename within
// one file system, on the file server too); the file is stored from there. A claim found in
// the folder of an ended process of this machine (its lock free) is a take-in that never
// finished: its files go back into the develop folder. Those of other machines are left to
// them, whose locks may not reach this one.
class TNaxPhotoDevelopDirectoryListener::TClaims {
public:
    static std::shared_ptr<TClaims> Of(const QString& developFolder)
    {
        static std::map<QString, std::weak_ptr<TClaims>> claims;
        const QString folder = QFileInfo(developFolder).canonicalFilePath();
        std::shared_ptr<TClaims> known = claims[folder].lock();
        if (!known || !known->m_refusal.isEmpty()) {
            known = std::shared_ptr<TClaims>(new TClaims(folder));
            claims[folder] = known;
        }
        return known;
    }
    ~TClaims()
    {
        if (m_lock < 0)
            return;
        // Nothing claimed left: the folder goes with the process's last listener.
        if (QDir(m_own).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() == 1) {
            QFile::remove(LockOf(m_own));
            QDir().rmdir(m_own);
        }
        ::close(m_lock);
    }
    TClaims(const TClaims&) = delete;
    TClaims& operator=(const TClaims&) = delete;

    // Why nothing can be claimed; empty when claims can be made.
    const QString& Refusal() const { return m_refusal; }

    // Renames the file into this process's claims; the claimed file's path, or empty when
    // the file went meanwhile or another taker won it. A rename refused for another reason
    // raises it.
    QString Claim(const QString& file) const
    {
        const QString name = QFileInfo(file).fileName();
        // A claim of this process under the name is never replaced.
        QString target = QDir(m_own).filePath(name);
        for (int number = 2; QFileInfo(target).exists() || QFileInfo(target).isSymLink(); ++number)
            target = QDir(m_own).filePath(QStringLiteral("%1 (%2)").arg(name).arg(number));
        if (::rename(QFile::encodeName(file).constData(), QFile::encodeName(target).constData()) == 0)
            return target;
        if (const int error = errno; error != ENOENT)
            throw Exception(QStringLiteral("Kunne ikke gi filen nytt navn: %1 (%2)").arg(file, ErrorText(error)));
        return {};
    }

    // Whether another taker has claimed a file of the name.
    bool ClaimedElsewhere(const QString& name) const
    {
        for (const QFileInfo& taker : takers())
            if (taker.absoluteFilePath() != m_own && QFileInfo::exists(QDir(taker.absoluteFilePath()).filePath(name)))
                return true;
        return false;
    }

    // Puts the claims of ended processes of this machine back into the develop folder.
    void ReturnLeftovers() const
    {
        const QString machine = ThisMachine() + QLatin1Char(' ');
        for (const QFileInfo& taker : takers()) {
            if (taker.absoluteFilePath() == m_own || !taker.fileName().startsWith(machine))
                continue;
            QString ignored;
            const int handle = OpenLockFile(LockOf(taker.absoluteFilePath()), 0, ignored);
            if (handle < 0)
                continue;
            if (::flock(handle, LOCK_EX | LOCK_NB) == 0 && StillAt(handle, LockOf(taker.absoluteFilePath()))) {
                for (const QFileInfo& file : QDir(taker.absoluteFilePath()).entryInfoList(kPlainFiles))
                    if (file.fileName() != kLockName)
                        MoveKeepingBoth(file.absoluteFilePath(), m_develop, file.fileName());
                QFile::remove(LockOf(taker.absoluteFilePath()));
                QDir().rmdir(taker.absoluteFilePath());
            }
            ::close(handle);
        }
    }

private:
    static inline const QString kLockName = QStringLiteral(".lås");

    explicit TClaims(const QString& developFolder)
        : m_develop(developFolder)
        , m_claims(QDir(developFolder).filePath(kClaimsFolderName))
        , m_own(ClaimsFolderOf(developFolder, QCoreApplication::applicationPid()))
    {
        // A process of this machine that ends the folders of others may hold the lock for a
        // moment, and may remove the folder between its making and its lock.
        for (int attempt = 0; attempt < 10 && m_lock < 0 && m_refusal.isEmpty(); ++attempt) {
            if (!MakeFolderLike(m_claims, m_develop) || !MakeFolderLike(m_own, m_develop)) {
                m_refusal = QStringLiteral("mappen %1 kan ikke opprettes").arg(m_own);
                return;
            }
            const int handle = OpenLockFile(LockOf(m_own), O_CREAT, m_refusal);
            if (handle >= 0 && ::flock(handle, LOCK_EX | LOCK_NB) == 0 && StillAt(handle, LockOf(m_own)))
                m_lock = handle;
            else if (handle >= 0)
                ::close(handle);
            if (m_lock < 0 && m_refusal.isEmpty())
                QThread::msleep(10);
        }
        if (m_lock < 0 && m_refusal.isEmpty())
            m_refusal = QStringLiteral("låsfilen %1 kan ikke låses").arg(LockOf(m_own));
    }

    static QString LockOf(const QString& taker) { return QDir(taker).filePath(kLockName); }
    QFileInfoList takers() const
    {
        return QDir(m_claims).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    }

    QString m_develop;
    QString m_claims;
    QString m_own;
    int m_lock = -1;
    QString m_refusal;
};

TNaxPhotoDevelopDirectoryListener::TNaxPhotoDevelopDirectoryListener(
    std::shared_ptr<INaxPhotoUploading_ExternalObjectViewer> host, std::shared_ptr<INaxPhotoUploadingHandler> handler,
    const std::shared_ptr<INaxDBServices>& services, TNaxMetaData_Table* targetTable,
    TNaxMetaData_Table* photoCardTable, QString processScript, TNaxDevelopFolders folders)
    : m_host(std::move(host)),
      m_handler(std::move(handler)),
      m_targetTable(targetTable),
      m_photoCardTable(photoCardTable),
      m_processScript(std::move(processScript)),
      m_folders(std::move(folders))
{
    NAX_ASSERT(services && m_targetTable && m_photoCardTable && m_host && m_handler);
    // The take-in's progress window offers the user its own Avbryt: the session monitor's
    // question about a lock that the work waits for would come over that window, modal, and
    // take its clicks. The session stays out of the monitor's watch, after a reconnect too.
    OutOfTheSessionMonitor([&] { m_services = services->Clone(); });
    const auto oracle = std::dynamic_pointer_cast<INaxOracleDOADBServices>(m_services);
    NAX_ASSERT(oracle);
    // The take-in runs on a thread of its own while the GUI thread waits; the session is the
    // listener's alone.
    m_session = oracle->GetSession();
    m_session->SetOnConnectionLost([reconnect = m_session->OnConnectionLost()](TOracleSession* lost) {
        if (reconnect)
            OutOfTheSessionMonitor([&] { reconnect(lost); });
    });
    m_session->SetThreadSafe(true);
    m_package = std::make_unique<TMediaFileUtilities>();
    m_services->AssignConnectionTo(m_package.get());
    Wait = [](int milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    };
    // Told in passing: a refusal is news now, not after the user has gone on to other work.
    Report = NaxTellInPassing;
    m_watch = std::make_unique<TDirectoryWatch>();
    m_watch->SetWatchSubDirs(true);
    m_watch->SetDirectory(m_folders.develop);
    m_watch->OnChange = [this](TDirectoryWatch*) { changed(); };
    m_watch->SetActive(true);
    // The page that opens first on the folder keeps it; one that cannot have the lock at all
    // is told so by its first pass.
    m_folderLock = std::make_unique<TFolderLock>(m_folders.develop);
    m_claims = TClaims::Of(m_folders.develop);
}

TNaxPhotoDevelopDirectoryListener::~TNaxPhotoDevelopDirectoryListener() = default;

bool TNaxPhotoDevelopDirectoryListener::released() const
{
    return m_heldByPass && weak_from_this().use_count() == 1;
}

void TNaxPhotoDevelopDirectoryListener::changed()
{
    // A change while a pass waits is taken up by one more pass after it.
    if (m_processing) {
        m_changedMeanwhile = true;
        return;
    }
    if (m_leftAsIs && folderState() == *m_leftAsIs)
        return;
    // The pass serves the user's input, which may close the page that holds the listener: the
    // listener lives until the pass is over, and goes only after the watch's call has returned.
    const std::shared_ptr<TNaxPhotoDevelopDirectoryListener> self = weak_from_this().lock();
    m_heldByPass = bool(self);
    const auto passOver = qScopeGuard([&] {
        m_heldByPass = false;
        if (self && self.use_count() == 1)
            QMetaObject::invokeMethod(QCoreApplication::instance(), [self] {}, Qt::QueuedConnection);
    });
    do {
        m_changedMeanwhile = false;
        try {
            const QString recordId = m_host->GetObjectID();
            if (!recordId.isEmpty())
                ProcessDevelopDirectory(recordId);
        } catch (const Exception& error) {
            qWarning().noquote() << kProblem + error.message();
            Report(kProblem + error.message());
        }
    } while (m_changedMeanwhile && !released() && !(m_leftAsIs && folderState() == *m_leftAsIs));
}

QStringList TNaxPhotoDevelopDirectoryListener::folderState() const
{
    QStringList state;
    for (const QFileInfo& entry : QDir(m_folders.develop).entryInfoList(kPlainFiles, QDir::Name))
        state << QStringLiteral("%1|%2|%3").arg(entry.fileName()).arg(entry.size()).arg(entry.lastModified().toMSecsSinceEpoch());
    return state;
}

QStringList TNaxPhotoDevelopDirectoryListener::developedFiles()
{
    QStringList files;
    QSet<QString> skipped;
    // Each other file said once while it lies there, all that came at once in one message.
    QStringList newlySkipped;
    for (const QFileInfo& entry : QDir(m_folders.develop).entryInfoList(kPlainFiles, QDir::Name)) {
        const QString suffix = entry.suffix().toLower();
        if (kPictureSuffixes.contains(suffix)) {
            files << entry.absoluteFilePath();
        } else if (!kOwnSuffixes.contains(suffix) && suffix != kBeingWrittenSuffix) {
            skipped << entry.fileName();
            if (!m_skipped.contains(entry.fileName()))
                newlySkipped << entry.fileName();
        }
    }
    if (!newlySkipped.isEmpty())
        Report(QStringLiteral("%1 er hoppet over: bare bilder i JPEG, PNG, TIFF og BMP tas inn")
                   .arg(newlySkipped.join(QStringLiteral(", "))));
    m_skipped = skipped;
    return files;
}

QString TNaxPhotoDevelopDirectoryListener::findRawFile(const QString& developed) const
{
    const QString wanted = QFileInfo(developed).completeBaseName() + QLatin1Char('.') + m_folders.rawExtension;
    const QFileInfoList candidates = QDir(m_folders.raw).entryInfoList(kPlainFiles, QDir::Name);
    for (const QFileInfo& candidate : candidates)
        if (candidate.fileName().compare(wanted, Qt::CaseInsensitive) == 0)
            return candidate.absoluteFilePath();
    return {};
}

QString TNaxPhotoDevelopDirectoryListener::PassLockPath(const QString& developFolder)
{
    return QDir(QDir(developFolder).filePath(kClaimsFolderName)).filePath(QStringLiteral(".mappelås"));
}

QString TNaxPhotoDevelopDirectoryListener::ClaimsFolderOf(const QString& developFolder, qint64 processId)
{
    return QDir(QDir(developFolder).filePath(kClaimsFolderName))
        .filePath(QStringLiteral("%1 %2").arg(ThisMachine()).arg(processId));
}

void TNaxPhotoDevelopDirectoryListener::ProcessDevelopDirectory(const QString& recordId)
{
    NAX_ASSERT(m_photoCardTable && !m_processing);
    m_leftAsIs.reset();
    if (!m_folderLock->Held())
        m_folderLock = std::make_unique<TFolderLock>(m_folders.develop);
    if (m_folderLock->Refusal().isEmpty() && !m_claims->Refusal().isEmpty())
        m_claims = TClaims::Of(m_folders.develop);
    for (const QString& refusal : {m_folderLock->Refusal(), m_claims->Refusal()})
        if (!refusal.isEmpty())
            throw Exception(QStringLiteral("Bilder tas ikke inn fra %1: %2").arg(m_folders.develop, refusal));
    if (!m_folderLock->Held()) {
        Report(QStringLiteral("Bildene i %1 tas inn av et annet vindu eller program og overlates til det")
                   .arg(m_folders.develop));
        return;
    }
    m_processing = true;
    const auto passEnded = qScopeGuard([this] { m_processing = false; });
    m_claims->ReturnLeftovers();
    const QString objectName = m_host->ObjectNameForUser();
    // The status line holds one message: each refusal names all of the pass's refused files.
    QStringList refused;
    const auto refuse = [&](const QString& sentence) {
        refused << sentence;
        Report(refused.join(QStringLiteral("; ")));
    };
    QStringList files = developedFiles();
    int triesLeft = kTriesPerPass;
    while (!files.isEmpty() && !released()) {
        const QString file = files.takeLast();
        const QString name = QFileInfo(file).fileName();
        const QString raw = findRawFile(file);
        if (raw.isEmpty())
            throw Exception(QStringLiteral("Fant ikke tilhørende raw-fil: ")
                            + QDir(m_folders.raw).filePath(QFileInfo(file).completeBaseName() + QLatin1Char('.')
                                                           + m_folders.rawExtension)
                            + QStringLiteral(" for filen: ") + file);
        const QString claimed = claimWhenWritten(file, triesLeft);
        if (claimed.isEmpty()) {
            if (m_claims->ClaimedElsewhere(name))
                Report(QStringLiteral("%1 tas inn av et annet vindu, program eller maskin og overlates til det").arg(name));
            continue;
        }
        QString refusal;
        TOutcome outcome = TOutcome::Stored;
        try {
            outcome = takeIn(file, claimed, raw, recordId, refusal);
        } catch (...) {
            MoveKeepingBoth(claimed, m_folders.develop, name);
            throw;
        }
        if (outcome == TOutcome::Refused) {
            refuse(setAside(claimed, name, refusal));
            continue;
        }
        if (outcome == TOutcome::Stopped) {
            // Stopped, as the user may stop for the wrong record shown: the file and those
            // that wait now, the pass's and those that came meanwhile, stay out of every pass
            // until the user moves them back.
            Report(setStoppedAside(claimed, name, developedFiles()));
            m_leftAsIs = folderState();
            return;
        }
        const QString transferred = MoveKeepingBoth(claimed, m_folders.transferred, name);
        if (transferred.isEmpty()) {
            // Taken in already: out of every pass's way, but not into the transferred folder.
            MoveKeepingBoth(claimed, m_folders.develop, name + kTakenInSuffix);
            Report(kProblem + QStringLiteral("%1 er lastet inn, men kunne ikke flyttes til %2")
                                  .arg(file, QDir(m_folders.transferred).filePath(name)));
        }
        if (!released())
            m_host->RefreshAfterTakeIn();
        if (outcome == TOutcome::StoredBeforeTheStop) {
            // The click came while the work committed: the user hears what became of the file,
            // and the others wait no more than after any other stop.
            QString told = QStringLiteral("%1 var allerede tatt inn på %2 da innlesingen ble avbrutt").arg(name, objectName);
            if (!transferred.isEmpty())
                told += QStringLiteral(", og filen er flyttet til %1").arg(transferred);
            const QString waitingAside = setStoppedAside({}, {}, developedFiles());
            Report(waitingAside.isEmpty() ? told : told + QStringLiteral(". ") + waitingAside);
            m_leftAsIs = folderState();
            return;
        }
    }
    m_leftAsIs = folderState();
}

QString TNaxPhotoDevelopDirectoryListener::claimWhenWritten(const QString& file, int& triesLeft)
{
    // A program may still be writing: the file must look the same across the quiet waits,
    // and longer when its own bytes say that it is not whole yet.
    TFileLook before = Look(file);
    int quietWaits = 0;
    while (true) {
        Wait(kSettleWaitMs);
        const TFileLook after = Look(file);
        if (!after.exists || released())
            return {};
        if (after == before) {
            ++quietWaits;
            if (quietWaits >= kQuietWaitsForAPartFile || (quietWaits >= kQuietWaits && LooksWhole(file)))
                return m_claims->Claim(file);
            continue;
        }
        before = after;
        quietWaits = 0;
        const QString reason = QStringLiteral("Filen skrives fortsatt: ") + file;
        qWarning().noquote() << kProblem + reason;
        Report(kProblem + reason);
        if (--triesLeft <= 0)
            throw Exception(QStringLiteral("Ga opp å forsøke å kopiere fremkalt fil."));
    }
}

TNaxPhotoDevelopDirectoryListener::TOutcome TNaxPhotoDevelopDirectoryListener::takeIn(
    const QString& file, const QString& claimed, const QString& raw, const QString& recordId, QString& refusal)
{
    const QString name = QFileInfo(file).fileName();
    const std::unique_ptr<TNaxUploadFile> developed = OpenFileForReading(claimed);
    const std::unique_ptr<TNaxUploadFile> rawFile = OpenFileForReading(raw);
    const qint64 total = std::max<qint64>(1, developed->size() + rawFile->size());
    std::atomic<qint64> read = 0;
    TNaxProgressDialog progress;
    const auto onRead = [&](qint64 count) {
        read += count;
        QMetaObject::invokeMethod(
            &progress, [&] { progress.SetPosition(int(read * kProgressSteps / total)); }, Qt::QueuedConnection);
    };
    developed->OnRead = onRead;
    rawFile->OnRead = onRead;
    // The take-in comes unasked: the user goes on typing where they were.
    progress.SetTakesFocus(false);
    progress.SetCaption(QStringLiteral("Fremkalte bilder"));
    progress.SetMessage(QStringLiteral("Tar inn %1").arg(name));
    progress.SetMax(kProgressSteps);
    progress.SetCancelCaption(QStringLiteral("&Avbryt"));
    progress.SetCancelEnabled(true);
    bool cancelled = false;
    progress.SetOnCancel([&](TNaxProgressDialog*) {
        cancelled = true;
        m_session->BreakExecution();
    });
    progress.SetVisible(true);
    try {
        // Even the picture's format and date are read beside the window: the file is the
        // user's, of any size and content.
        NaxRunOffTheGuiThread(*m_session, progress, [&] {
            refusal = Unreadable(claimed);
            if (refusal.isEmpty())
                store(file, *developed, *rawFile, recordId,
                      NaxProcessScriptWithRecordingDate(m_processScript, NaxRecordingDate(claimed)));
        });
    } catch (const EOracleError& error) {
        m_services->Rollback();
        // A break is the user's, from this window's Avbryt or from the question of a lock
        // that the work waits for.
        if (cancelled || error.ErrorCode() == kUserBreak)
            return TOutcome::Stopped;
        if (!IsPictureRefusal(error))
            throw;
        refusal = error.Message();
        return TOutcome::Refused;
    } catch (...) {
        m_services->Rollback();
        if (cancelled)
            return TOutcome::Stopped;
        throw;
    }
    if (!refusal.isEmpty())
        return TOutcome::Refused;
    return cancelled ? TOutcome::StoredBeforeTheStop : TOutcome::Stored;
}

void TNaxPhotoDevelopDirectoryListener::store(const QString& file, QIODevice& developed, QIODevice& raw,
                                              const QString& recordId, const QString& script)
{
    const qint64 sheetId = m_services->SelectInteger(
        QStringLiteral("SELECT ") + m_photoCardTable->GetSchemaName() + QStringLiteral(".fotoark_id_seq.nextval from dual"), 0);
    NAX_ASSERT(sheetId >= 1);
    m_services->ExecSQL(QStringLiteral("declare l_fotoarkid number; begin l_fotoarkid:=:id; INSERT INTO ")
                            + m_photoCardTable->GetSchemaQualifiedName()
                            + QStringLiteral(" (FOTOARK_ID, filmnr) VALUES(l_fotoarkid, :filmnr);end;"),
                        {{QStringLiteral("id"), sheetId}, {QStringLiteral("filmnr"), QFileInfo(file).fileName()}}, false);
    const qint64 mediaFileId = UploadStreamForRow(developed, file, m_services, m_photoCardTable, QString::number(sheetId),
                                                  script, false);
    const QString serverRaw = m_package->GET_DEST_PATH(kRawPhotoFormatID, m_photoCardTable->GetTableID()).toString();
    WriteStreamToServerFile(*m_services, raw, serverRaw);
    m_package->SET_FILE_AS_MEDIASRC(serverRaw, mediaFileId, kRawPhotoFormatID, m_photoCardTable->GetSchemaName());
    m_package->KOPIERMEDIAGRUPPELINKER(m_photoCardTable->GetTableID(), sheetId, m_targetTable->GetTableID(),
                                       recordId.toLongLong());
    m_services->Commit();
}

QString TNaxPhotoDevelopDirectoryListener::asideFolder(const QString& folderName) const
{
    return QFileInfo(QDir::cleanPath(m_folders.transferred)).dir().filePath(folderName);
}

QString TNaxPhotoDevelopDirectoryListener::putAside(const QString& claimed, const QString& name,
                                                    const QString& folderName, const QString& suffix)
{
    const QString folder = asideFolder(folderName);
    const QString target = QDir().mkpath(folder) ? MoveKeepingBoth(claimed, folder, name) : QString();
    // Out of every pass's way all the same, beside its own name.
    if (target.isEmpty())
        MoveKeepingBoth(claimed, m_folders.develop, name + suffix);
    return target;
}

QString TNaxPhotoDevelopDirectoryListener::setAside(const QString& claimed, const QString& name, const QString& reason)
{
    const QString target = putAside(claimed, name, kRefusedFolderName, kRefusedSuffix);
    if (target.isEmpty())
        return QStringLiteral("%1 ble avvist (%2) og kunne ikke flyttes til %3").arg(name, reason, asideFolder(kRefusedFolderName));
    return QStringLiteral("%1 ble avvist (%2) og er flyttet til %3").arg(name, reason, target);
}

QString TNaxPhotoDevelopDirectoryListener::setStoppedAside(const QString& claimed, const QString& name,
                                                           const QStringList& waiting)
{
    QStringList moved;
    QStringList kept;
    const auto aside = [&](const QString& file, const QString& fileName) {
        if (putAside(file, fileName, kStoppedFolderName, kStoppedSuffix).isEmpty())
            kept << fileName;
        else
            moved << fileName;
    };
    if (!claimed.isEmpty())
        aside(claimed, name);
    // In the pass's order; each claimed first: another taker may have it already.
    for (auto file = waiting.crbegin(); file != waiting.crend(); ++file)
        if (const QString other = m_claims->Claim(*file); !other.isEmpty())
            aside(other, QFileInfo(*file).fileName());
    const QString stopped = asideFolder(kStoppedFolderName);
    QStringList told;
    if (!name.isEmpty())
        told << QStringLiteral("Innlesingen av %1 ble avbrutt").arg(name);
    if (moved == QStringList {name})
        told << QStringLiteral("filen er flyttet til %1. Flytt den tilbake til %2 når den skal tas inn.")
                    .arg(QDir(stopped).filePath(name), m_folders.develop);
    else if (moved.size() == 1)
        told << QStringLiteral("%1 er flyttet til %2. Flytt den tilbake til %3 når den skal tas inn.")
                    .arg(moved.constFirst(), stopped, m_folders.develop);
    else if (!moved.isEmpty())
        told << QStringLiteral("%1 bilder (%2) er flyttet til %3. Flytt dem tilbake til %4 når de skal tas inn.")
                    .arg(moved.size())
                    .arg(moved.join(QStringLiteral(", ")), stopped, m_folders.develop);
    if (!kept.isEmpty())
        told << QStringLiteral("%1 kunne ikke flyttes til %2 og har fått endelsen %3 i %4. Gi dem navnet uten endelsen igjen "
                               "når de skal tas inn.")
                    .arg(kept.join(QStringLiteral(", ")), stopped, kStoppedSuffix, m_folders.develop);
    QString sentence = told.join(QStringLiteral(", og "));
    if (!sentence.isEmpty())
        sentence[0] = sentence[0].toUpper();
    return sentence;
}
