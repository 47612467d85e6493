#include "NAX_PhotoDevelopListener.h"

#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_FotoOppsett.h"
#include "NAX_MediaFileUtilities.h"
#include "NAX_MetaDataTable.h"
#include "NAX_PhotoUploader.h"
#include "NAX_ProgressDialog.h"
#include "NAX_RecordingDate.h"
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
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>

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
const QSet<QString> kOwnSuffixes {TNaxPhotoDevelopDirectoryListener::kTemporarySuffix.mid(1), kTakenInSuffix.mid(1),
                                  kRefusedSuffix.mid(1), kStoppedSuffix.mid(1)};
// A program that copies a file in writes it under a temporary name with this suffix and
// renames it when done: such a file is not taken in yet, and it is no file the user put there.
const QString kBeingWrittenSuffix = QStringLiteral("part");
// The format of raw photo files and of uploaded photo files alike.
constexpr int kRawPhotoFormatID = 1;

// The files some pass of the process is renaming at this moment: two frames may watch the
// same folder.
QSet<QString>& FilesUnderRenaming()
{
    static QSet<QString> files;
    return files;
}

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

// Moves the file, replacing what the target holds; across file systems by copying.
bool MoveReplacing(const QString& from, const QString& to)
{
    if (QFileInfo::exists(to) && !QFile::remove(to))
        return false;
    return QFile::rename(from, to);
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

// The steps of the progress window's bar over the bytes of a take-in.
constexpr int kProgressSteps = 1000;

// The thread that runs a take-in's work on the listener's session.
class TWorker : public QThread {
public:
    TWorker(TOracleSession& session, std::function<void()> work) : m_session(session), m_work(std::move(work)) {}
    std::exception_ptr failure;

protected:
    void run() override
    {
        try {
            m_work();
        } catch (...) {
            failure = std::current_exception();
        }
        m_session.DetachWorker();
    }

private:
    TOracleSession& m_session;
    std::function<void()> m_work;
};

// Runs the work on a thread of its own, on the session, while the GUI thread serves the event
// loop: every window answers its input at once, and Cancel can break the session's statement.
// Raises what the work raised.
void RunOffTheGuiThread(TOracleSession& session, TNaxProgressDialog& progress, std::function<void()> work)
{
    TWorker worker(session, std::move(work));
    QEventLoop loop;
    QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
    session.AttachWorker();
    worker.start();
    progress.ExecBesideTheUser(loop);
    worker.wait();
    if (worker.failure)
        std::rethrow_exception(worker.failure);
}

} // namespace

// The lock of one develop folder: a file of the user's own runtime folder, which no other
// account may write in, locked with flock, so that the lock goes with its holder however that
// ends and a file left there locks nothing; two opens of it exclude each other in one process
// as between processes. Only a plain file of the user's is taken for it: the name is opened
// without following a link.
class TNaxPhotoDevelopDirectoryListener::TFolderLock {
public:
    explicit TFolderLock(const QString& path)
    {
        if (path.isEmpty()) {
            m_refusal = QStringLiteral("brukeren har ingen egen mappe for låsfilen (XDG_RUNTIME_DIR)");
            return;
        }
        // Not blocking: a pipe at the name would otherwise hold the open.
        m_handle = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                          0600);
        struct stat status {};
        if (m_handle < 0 || ::fstat(m_handle, &status) != 0) {
            const int error = errno;
            m_refusal = QStringLiteral("låsfilen %1 kan ikke åpnes (%2)").arg(path, QString::fromLocal8Bit(std::strerror(error)));
            return;
        }
        if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
            m_refusal = QStringLiteral("låsfilen %1 er ikke en vanlig fil som tilhører brukeren").arg(path);
            return;
        }
        if (::flock(m_handle, LOCK_EX | LOCK_NB) == 0) {
            m_held = true;
            return;
        }
        if (const int error = errno; error != EWOULDBLOCK)
            m_refusal = QStringLiteral("låsfilen %1 kan ikke låses (%2)").arg(path, QString::fromLocal8Bit(std::strerror(error)));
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
    m_services = services->Clone();
    const auto oracle = std::dynamic_pointer_cast<INaxOracleDOADBServices>(m_services);
    NAX_ASSERT(oracle);
    // The take-in runs on a thread of its own while the GUI thread waits; the session is the
    // listener's alone.
    m_session = oracle->GetSession();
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
    m_folderLock = std::make_unique<TFolderLock>(PassLockPath(m_folders.develop));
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
    } while (m_changedMeanwhile && !released());
}

void TNaxPhotoDevelopDirectoryListener::renameLeftoversBack() const
{
    const QFileInfoList leftovers =
        QDir(m_folders.develop)
            .entryInfoList({QStringLiteral("*") + kTemporarySuffix}, kPlainFiles);
    for (const QFileInfo& leftover : leftovers) {
        const QString file = leftover.absoluteFilePath().chopped(kTemporarySuffix.size());
        if (!FilesUnderRenaming().contains(file) && !QFileInfo::exists(file))
            QFile::rename(leftover.absoluteFilePath(), file);
    }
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
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    const QFileInfo info(developFolder);
    const QByteArray folder = (info.exists() ? info.canonicalFilePath() : info.absoluteFilePath()).toUtf8();
    return QDir(runtime).filePath(QStringLiteral("nax-fremkalling-%1.lock")
                                      .arg(QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha1)
                                                                   .toHex()
                                                                   .left(16))));
}

void TNaxPhotoDevelopDirectoryListener::ProcessDevelopDirectory(const QString& recordId)
{
    NAX_ASSERT(m_photoCardTable && !m_processing);
    if (!m_folderLock->Held())
        m_folderLock = std::make_unique<TFolderLock>(PassLockPath(m_folders.develop));
    if (!m_folderLock->Refusal().isEmpty())
        throw Exception(QStringLiteral("Bilder tas ikke inn fra %1: %2").arg(m_folders.develop, m_folderLock->Refusal()));
    if (!m_folderLock->Held()) {
        Report(QStringLiteral("Bildene i %1 tas inn av et annet vindu eller program på maskinen og overlates til det")
                   .arg(m_folders.develop));
        return;
    }
    m_processing = true;
    const auto passEnded = qScopeGuard([this] { m_processing = false; });
    renameLeftoversBack();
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
        const QString temporary = file + kTemporarySuffix;
        if (!renameWhenStill(file, temporary, triesLeft))
            continue;
        QString refusal;
        TOutcome outcome = TOutcome::Stored;
        try {
            outcome = takeIn(file, temporary, raw, recordId, refusal);
        } catch (...) {
            QFile::rename(temporary, file);
            throw;
        }
        if (outcome == TOutcome::Refused) {
            refuse(setAside(temporary, name, refusal));
            continue;
        }
        if (outcome == TOutcome::Stopped) {
            // Stopped, as the user may stop for the wrong record shown: the file stays out of
            // every pass until the user moves it back, and the others wait for the next pass.
            Report(setStoppedAside(temporary, name));
            return;
        }
        if (MoveKeepingBoth(temporary, m_folders.transferred, name).isEmpty()) {
            // Taken in already: out of every pass's way, but not into the transferred folder.
            QFile::rename(temporary, file + kTakenInSuffix);
            Report(kProblem + QStringLiteral("%1 er lastet inn, men kunne ikke flyttes til %2")
                                  .arg(file, QDir(m_folders.transferred).filePath(name)));
        }
        if (!released())
            m_host->RefreshAfterTakeIn();
    }
}

bool TNaxPhotoDevelopDirectoryListener::renameWhenStill(const QString& file, const QString& temporary,
                                                         int& triesLeft)
{
    while (true) {
        // A program may still be writing: the file must look the same before and after the wait.
        const TFileLook before = Look(file);
        Wait(kSettleWaitMs);
        const TFileLook after = Look(file);
        if (FilesUnderRenaming().contains(file) || !after.exists || released())
            return false;
        bool renamed = false;
        if (after == before) {
            FilesUnderRenaming().insert(file);
            renamed = MoveReplacing(file, temporary);
            FilesUnderRenaming().remove(file);
        }
        if (renamed)
            return true;
        const QString reason = after == before ? QStringLiteral("Kunne ikke gi filen nytt navn: ") + file
                                               : QStringLiteral("Filen skrives fortsatt: ") + file;
        qWarning().noquote() << kProblem + reason;
        Report(kProblem + reason);
        if (--triesLeft <= 0)
            throw Exception(QStringLiteral("Ga opp å forsøke å kopiere fremkalt fil."));
    }
}

TNaxPhotoDevelopDirectoryListener::TOutcome TNaxPhotoDevelopDirectoryListener::takeIn(
    const QString& file, const QString& temporary, const QString& raw, const QString& recordId, QString& refusal)
{
    const QString name = QFileInfo(file).fileName();
    const std::unique_ptr<TNaxUploadFile> developed = OpenFileForReading(temporary);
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
        RunOffTheGuiThread(*m_session, progress, [&] {
            refusal = Unreadable(temporary);
            if (refusal.isEmpty())
                store(file, *developed, *rawFile, recordId,
                      NaxProcessScriptWithRecordingDate(m_processScript, NaxRecordingDate(temporary)));
        });
    } catch (const EOracleError& error) {
        m_services->Rollback();
        if (cancelled)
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
    return refusal.isEmpty() ? TOutcome::Stored : TOutcome::Refused;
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

QString TNaxPhotoDevelopDirectoryListener::putAside(const QString& temporary, const QString& name,
                                                    const QString& folderName, const QString& suffix)
{
    const QString folder = asideFolder(folderName);
    const QString target = QDir().mkpath(folder) ? MoveKeepingBoth(temporary, folder, name) : QString();
    // Out of every pass's way all the same, beside its own name.
    if (target.isEmpty())
        QFile::rename(temporary, QDir(m_folders.develop).filePath(name + suffix));
    return target;
}

QString TNaxPhotoDevelopDirectoryListener::setAside(const QString& temporary, const QString& name, const QString& reason)
{
    const QString target = putAside(temporary, name, kRefusedFolderName, kRefusedSuffix);
    if (target.isEmpty())
        return QStringLiteral("%1 ble avvist (%2) og kunne ikke flyttes til %3").arg(name, reason, asideFolder(kRefusedFolderName));
    return QStringLiteral("%1 ble avvist (%2) og er flyttet til %3").arg(name, reason, target);
}

QString TNaxPhotoDevelopDirectoryListener::setStoppedAside(const QString& temporary, const QString& name)
{
    const QString target = putAside(temporary, name, kStoppedFolderName, kStoppedSuffix);
    if (target.isEmpty())
        return QStringLiteral("Innlesingen av %1 ble avbrutt, og filen heter nå %2. Gi den navnet %1 igjen når den skal tas inn.")
            .arg(name, QDir(m_folders.develop).filePath(name + kStoppedSuffix));
    return QStringLiteral("Innlesingen av %1 ble avbrutt, og filen er flyttet til %2. Flytt den tilbake til %3 når den "
                          "skal tas inn.")
        .arg(name, target, m_folders.develop);
}
