#include "ExifPictures.h"
#include "FotoDatabaseTest.h"
#include "NAX_CaptureOne.h"
#include "NAX_MetaDataTable.h"
#include "NAX_PhotoDevelopListener.h"
#include "NAX_Dialogs.h"
#include "NAX_PhotoUploader.h"
#include "NAX_SessionMonitor.h"
#include "NaxProcessConditions.h"
#include "NaxRaises.h"
#include "OracleDataSet.h"
#include "TiffPages.h"
#include "ZyStatusReporter.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLockFile>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using NaxTest::Raises;
using NaxTest::RaisesWith;

const QString kScript = QStringLiteral("<IMAGE type=\"Digital_Foto\" rec_process=\"1\" er_digital_master=\"1\" "
                                       "subpath=\"orig\" person_id=\"4\" rolle_id=\"1\">\r\n</IMAGE>");

// Sees every event of the program while it lives.
class TEventSpy : public QObject {
public:
    explicit TEventSpy(std::function<void(QObject*, QEvent*)> seen) : m_seen(std::move(seen))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        m_seen(watched, event);
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> m_seen;
};

// The viewer that shows a record, as the photo frames see their host.
class ShownRecord : public INaxPhotoUploading_ExternalObjectViewer {
public:
    void RefreshObject() override { ++refreshed; }
    bool HasObject() override { return !id.isEmpty(); }
    QString GetObjectID() override { return id; }
    void SaveObject() override { ADD_FAILURE() << "the take-in never saves its host"; }

    QString id;
    int refreshed = 0;
};

// The photo sheets' handler, which the take-in needs present but never calls.
class SilentHandler : public INaxPhotoUploadingHandler {
public:
    void MediaFileUploaded(const INaxMediaFileUploadedArgs&) override { ADD_FAILURE(); }
    void NewPhotoRecord(const std::shared_ptr<INaxDBServices>&, const std::shared_ptr<INAXFilename>&,
                        const std::shared_ptr<void>&, QString&) override
    {
        ADD_FAILURE();
    }
    void FindPhotoRecordByFileName(const std::shared_ptr<INaxDBServices>&, const std::shared_ptr<INAXFilename>&, int&,
                                   QString&) override
    {
        ADD_FAILURE();
    }
};

class PhotoDevelopListenerTest : public FotoDatabaseTest {
protected:
    void SetUp() override
    {
        FotoDatabaseTest::SetUp();
        LoadTable(gjenstand, 1);
        LoadTable(fotoark, 50);
        object = Value(QStringLiteral("select min(gjenstandid) from gjenstand"));
        host->id = object;
        for (const char* sub : {"raw", "fremkalt", "overfort"})
            ASSERT_TRUE(QDir(folder.path()).mkpath(QString::fromLatin1(sub)));
        folders = {Folder("fremkalt"), Folder("raw"), Folder("overfort"), QStringLiteral("CR2")};
    }

    QString Folder(const char* name) const { return QDir(folder.path()).filePath(QString::fromLatin1(name)); }
    QString Developed(const QString& name) const { return QDir(folders.develop).filePath(name); }

    // A developed picture in the format of its name (or these bytes) and, unless rawName is empty, its raw file: bytes
    // that no picture reader opens, as a camera's raw file.
    void Develop(const QString& name, const QString& rawName, const QByteArray& bytes = {})
    {
        QImage picture(48, 32, QImage::Format_RGB32);
        picture.fill(Qt::darkYellow);
        if (bytes.isEmpty()) {
            ASSERT_TRUE(picture.save(Developed(name)));
        } else {
            QFile file(Developed(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        if (!rawName.isEmpty()) {
            QFile raw(QDir(folders.raw).filePath(rawName));
            ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
            raw.write(QByteArray("raw sensor data of ") + name.toUtf8() + QByteArray(3000, '\x5a'));
        }
    }

    std::unique_ptr<TNaxPhotoDevelopDirectoryListener> Listen(const std::shared_ptr<INaxDBServices>& on)
    {
        auto listener = std::make_unique<TNaxPhotoDevelopDirectoryListener>(host, std::make_shared<SilentHandler>(), on,
                                                                             &gjenstand, &fotoark, kScript, folders);
        listener->Wait = [this](int milliseconds) {
            EXPECT_EQ(milliseconds, 1000);
            ++waits;
            if (duringWait)
                duringWait();
        };
        listener->Report = [this](const QString& message) { reports << message; };
        return listener;
    }

    // What every session sees.
    static QString Committed(const QString& sql) { return Superuser().Value(sql); }
    static QString Sheets(const QString& filmnr)
    {
        return Committed(QStringLiteral("select count(*) from nax_zorvafotoadm.fotoark where filmnr = '%1'")
                             .arg(QString(filmnr).replace("'", "''")));
    }
    QStringList Entries(const QString& in) const { return QDir(in).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    // The recording date of the photograph taken in under the name (without its extension).
    static QString Recorded(const QString& filmnr)
    {
        return Committed(QStringLiteral("select to_char(o.opptaksdato, 'YYYY-MM-DD HH24:MI:SS') from "
                                        "nax_felles.felles__opptak o join nax_felles.felles__mediagruppe_enhet g "
                                        "using (mediagruppe_enhets_id) where g.filmnr_negativnr = '%1'")
                             .arg(filmnr));
    }
    // The developed files' time, which dates a picture whose own data carry no date.
    void SetFileTime(const QString& name, const QDateTime& time) const
    {
        QFile file(Developed(name));
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    // The take-in's progress window while it is up.
    static QWidget* ProgressWindow()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->findChild<QLabel*>() && window->findChild<QPushButton*>())
                return window;
        return nullptr;
    }

    TNaxMetaData_Table gjenstand {nullptr, QStringLiteral("GJENSTAND")};
    TNaxMetaData_Table fotoark {nullptr, QStringLiteral("FOTOARK")};
    QString object;
    std::shared_ptr<ShownRecord> host = std::make_shared<ShownRecord>();
    TNaxDevelopFolders folders;
    std::function<void()> duringWait;
    int waits = 0;
    QStringList reports;
};

} // namespace

TEST_F(PhotoDevelopListenerTest, ADevelopedFileIsTakenInWithItsRawFileOnASessionOfItsOwn)
{
    const QString name = QStringLiteral("O'Hara 1.tif");
    Develop(name, QStringLiteral("o'hara 1.cr2"));
    // The host's unsaved edit, which the take-in must not commit.
    const QString committedComment = Committed(
        QStringLiteral("select coalesce(tilstandskommentar, '-') from gjenstand where gjenstandid = ") + object);
    services->ExecSQL(QStringLiteral("update gjenstand set tilstandskommentar = 'ulagret' where gjenstandid = ") + object,
                      false);
    const auto listener = Listen(services);
    listener->ProcessDevelopDirectory(object);

    EXPECT_EQ(Sheets(name), QStringLiteral("1"));
    // The group carries the file's own name, not the temporary one, and is linked to the record.
    EXPECT_EQ(Committed(QStringLiteral("select string_agg(g.filmnr_negativnr, ',') from "
                                       "nax_felles.felles__mediagruppe_eobjekt e join nax_felles.felles__mediagruppe_enhet g "
                                       "using (mediagruppe_enhets_id) where g.filmnr_negativnr like 'O''Hara%' and "
                                       "e.tabell_id = 1 and e.rad_id = ")
                        + object),
              QStringLiteral("O'Hara 1"));
    // The raw file is a further source of the media file.
    const QString rawDigest =
        QCryptographicHash::hash(Bytes(QDir(folders.raw).filePath("o'hara 1.cr2")), QCryptographicHash::Md5).toHex();
    EXPECT_EQ(Value(QStringLiteral("select count(*) from nax_felles.media_fil where md5(lo_get(ordsys.getbfile(bilde))) = '")
                    + rawDigest + "'"),
              QStringLiteral("1"));
    EXPECT_EQ(Entries(folders.develop), QStringList());
    EXPECT_EQ(Entries(folders.transferred), QStringList {name});
    EXPECT_EQ(Entries(folders.raw), QStringList {QStringLiteral("o'hara 1.cr2")});
    EXPECT_EQ(host->refreshed, 1);
    EXPECT_EQ(waits, TNaxPhotoDevelopDirectoryListener::kQuietWaits);
    EXPECT_TRUE(reports.isEmpty());

    // The host's edit is still its own, uncommitted.
    EXPECT_EQ(Committed(QStringLiteral("select coalesce(tilstandskommentar, '-') from gjenstand where gjenstandid = ")
                        + object),
              committedComment);
    EXPECT_EQ(Value(QStringLiteral("select tilstandskommentar from gjenstand where gjenstandid = ") + object),
              QStringLiteral("ulagret"));
    services->Rollback();
}

TEST_F(PhotoDevelopListenerTest, ATakenInPhotographIsDatedByItsPictureDataElseByTheFileTime)
{
    // The camera's clock in the one; the other, without, was written at another time.
    const QDateTime fileTime(QDate(2021, 3, 2), QTime(8, 15));
    const std::pair<QString, QByteArray> pictures[] = {
        {QStringLiteral("Med dato.jpg"), JpegPicture(ExifData(false, "2020:01:02 03:04:05", "2019:06:14 10:31:05"))},
        {QStringLiteral("Uten dato.jpg"), JpegPicture()}};
    for (const auto& [name, bytes] : pictures) {
        Develop(name, QFileInfo(name).completeBaseName() + QStringLiteral(".CR2"), bytes);
        SetFileTime(name, fileTime);
    }
    Listen(services)->ProcessDevelopDirectory(object);

    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
    EXPECT_EQ(Recorded(QStringLiteral("Med dato")), QStringLiteral("2019-06-14 10:31:05"));
    EXPECT_EQ(Recorded(QStringLiteral("Uten dato")), QStringLiteral("2021-03-02 08:15:00"));
}

// Pictures that are whole though their makers wrote them unlike most: a 16-bit grey TIFF
// larger than a display copy, and a JPEG whose EXIF data end inside their own header. Both
// are stored; the display copy of the grey one is as grey as the picture; the JPEG, whose
// data give no date, is dated by the file's time.
TEST_F(PhotoDevelopListenerTest, A16BitGreyTiffAndAJpegWithItsExifDataCutShortAreTakenIn)
{
    const QDateTime fileTime(QDate(2021, 3, 2), QTime(8, 15));
    const std::pair<QString, QByteArray> pictures[] = {
        {QStringLiteral("Grå 16 bit.tif"), TiffPages({QSize(1700, 12)}, true, 16)},
        {QStringLiteral("Kuttet exif.jpg"), JpegPicture(QByteArray("MM\0*\0\0", 6))}};
    for (const auto& [name, bytes] : pictures) {
        Develop(name, QFileInfo(name).completeBaseName() + QStringLiteral(".CR2"), bytes);
        SetFileTime(name, fileTime);
    }
    Listen(services)->ProcessDevelopDirectory(object);

    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
    for (const auto& [name, bytes] : pictures)
        EXPECT_EQ(Sheets(name), QStringLiteral("1")) << qPrintable(name);
    EXPECT_EQ(Entries(folders.transferred), (QStringList {QStringLiteral("Grå 16 bit.tif"), QStringLiteral("Kuttet exif.jpg")}));
    const QImage shown = QImage::fromData(QByteArray::fromBase64(
        Committed(QStringLiteral("select encode(lo_get(ordsys.getcontent(f.bilde)), 'base64') from "
                                 "nax_felles.felles__media_fil f join nax_felles.felles__media_objekt o using (media_objekt_id) "
                                 "join nax_felles.felles__opptak p using (opptaks_id) join "
                                 "nax_felles.felles__mediagruppe_enhet g using (mediagruppe_enhets_id) where "
                                 "g.filmnr_negativnr = 'Grå 16 bit' and f.innholdstype = 'visningskopi'"))
            .toLatin1()));
    EXPECT_EQ(shown.width(), 1600);
    EXPECT_NEAR(qGray(shown.pixel(800, 5)), 0x80, 2) << "half grey, not cut off to white";
    EXPECT_EQ(Recorded(QStringLiteral("Kuttet exif")), QStringLiteral("2021-03-02 08:15:00"));
}

// However long a file is to read, the window answers: the progress window shows at once, and
// the date is read beside the window, from the picture's first segments only.
TEST_F(PhotoDevelopListenerTest, TheWindowAnswersWhileALongFileIsTakenIn)
{
    // Fill bytes, which a JPEG may hold before any marker, four megabytes of them.
    QByteArray filled = JpegPicture(ExifData(false, "2020:01:02 03:04:05", {}));
    filled.insert(2, QByteArray(4 << 20, '\xFF'));
    Develop(QStringLiteral("Fyll.jpg"), QStringLiteral("Fyll.CR2"), filled);
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestPause = 0;
    qint64 progressShown = -1;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestPause = std::max(longestPause, now - lastTick);
        lastTick = now;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (progressShown < 0 && window->isVisible() && window->findChild<QPushButton*>())
                progressShown = now;
    });
    const auto listener = Listen(services);
    clock.start();
    tick.start();
    listener->ProcessDevelopDirectory(object);
    tick.stop();

    EXPECT_EQ(Sheets("Fyll.jpg"), QStringLiteral("1"));
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
    EXPECT_GE(progressShown, 0);
    EXPECT_LT(progressShown, 1000);
    EXPECT_LT(longestPause, 1000) << "the window waited for the take-in";
}

TEST_F(PhotoDevelopListenerTest, AFailedPassLeavesEveryFileUnderItsOwnNameAndNothingStored)
{
    const QString sheets = Committed(QStringLiteral("select count(*) from nax_zorvafotoadm.fotoark"));
    const struct {
        const char* name;
        std::function<void()> arrange;
        std::function<QString()> recordOrGuest; // "gjest": the guest's session
        QString message;
        int waits;
    } cases[] = {
        {"raw file missing: the pass ends at the first file without one",
         [&] {
             Develop(QStringLiteral("A.tif"), QStringLiteral("A.CR2"));
             Develop(QStringLiteral("B.tif"), QString());
         },
         [&] { return object; },
         QStringLiteral("Fant ikke tilhørende raw-fil: ") + QDir(folders.raw).filePath("B.CR2")
             + QStringLiteral(" for filen: ") + Developed("B.tif"),
         0},
        {"a file still growing: given up after twenty tries",
         [&] {
             Develop(QStringLiteral("C.tif"), QStringLiteral("C.cr2"));
             duringWait = [&] {
                 QFile grows(Developed("C.tif"));
                 ASSERT_TRUE(grows.open(QIODevice::Append));
                 grows.write("x");
             };
         },
         [&] { return object; }, QStringLiteral("Ga opp å forsøke å kopiere fremkalt fil."), 20},
        {"the server refuses: a record that does not exist",
         [&] { Develop(QStringLiteral("D.TIF"), QStringLiteral("D.CR2")); }, [] { return QStringLiteral("999999999"); },
         QStringLiteral("999999999"), TNaxPhotoDevelopDirectoryListener::kQuietWaits},
        {"the guest", [&] { Develop(QStringLiteral("E.tif"), QStringLiteral("E.CR2")); },
         [] { return QStringLiteral("gjest"); }, QStringLiteral("ORA-01031"), TNaxPhotoDevelopDirectoryListener::kQuietWaits},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& file : Entries(folders.develop))
            QFile::remove(Developed(file));
        duringWait = nullptr;
        waits = 0;
        c.arrange();
        const QStringList before = Entries(folders.develop);
        const QString record = c.recordOrGuest();
        const auto guest = std::make_shared<TNAXDOADBServices>(LogOn(NaxTest::kGuest).release(), true);
        const auto listener = Listen(record == QStringLiteral("gjest") ? guest : services);
        EXPECT_THAT([&] { listener->ProcessDevelopDirectory(record == QStringLiteral("gjest") ? object : record); },
                    RaisesWith(c.message));
        EXPECT_EQ(Entries(folders.develop), before);
        EXPECT_EQ(Entries(folders.transferred), QStringList());
        EXPECT_EQ(waits, c.waits);
        EXPECT_EQ(Committed(QStringLiteral("select count(*) from nax_zorvafotoadm.fotoark")), sheets);
        // Rolled back: the listener's session holds nothing open.
        EXPECT_EQ(listener->Services()->SelectString(QStringLiteral("select count(*) from nax_zorvafotoadm.fotoark"),
                                                     QString()),
                  sheets);
        EXPECT_EQ(host->refreshed, 0);
    }
}

TEST_F(PhotoDevelopListenerTest, AFileThatWentIsSkippedAndTheClaimsOfAnEndedClientOfThisMachineAreTakenIn)
{
    Develop(QStringLiteral("F.tif"), QStringLiteral("F.CR2"));
    Develop(QStringLiteral(".gjemt.tif"), QStringLiteral(".gjemt.CR2"));
    Develop(QStringLiteral("G.tif"), QStringLiteral("G.CR2"));
    // G, the last, goes while the pass waits; F and .skjult were claimed by a client of this
    // machine that ended before it had taken them in (its lock is free).
    const QString ended = TNaxPhotoDevelopDirectoryListener::ClaimsFolderOf(folders.develop, 0);
    ASSERT_TRUE(QDir().mkpath(ended));
    ASSERT_TRUE(QFile(QDir(ended).filePath(".lås")).open(QIODevice::WriteOnly));
    for (const char* name : {"F.tif", ".gjemt.tif"})
        ASSERT_TRUE(QFile::rename(Developed(name), QDir(ended).filePath(name)));
    duringWait = [&] { QFile::remove(Developed("G.tif")); };
    const auto listener = Listen(services);
    listener->ProcessDevelopDirectory(object);
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
    EXPECT_EQ(Sheets("G.tif"), QStringLiteral("0"));
    EXPECT_EQ(Sheets("F.tif"), QStringLiteral("1"));
    EXPECT_EQ(Sheets(".gjemt.tif"), QStringLiteral("1"));
    EXPECT_EQ(Entries(folders.develop), QStringList());
    EXPECT_EQ(Entries(folders.transferred), (QStringList {QStringLiteral(".gjemt.tif"), QStringLiteral("F.tif")}));
    EXPECT_FALSE(QFileInfo::exists(ended));
}

// A client on another machine has its own folder of claims in the develop folder. A file it
// claims while this client waits for the file to be written is left to it, and so is one it
// claimed before: its lock may not reach this machine. The status line says so.
TEST_F(PhotoDevelopListenerTest, AFileClaimedByAnotherMachineIsLeftToIt)
{
    const QString otherMachine =
        QDir(QDir(folders.develop).filePath(TNaxPhotoDevelopDirectoryListener::kClaimsFolderName)).filePath("annen-maskin 1 77");
    ASSERT_TRUE(QDir().mkpath(otherMachine));
    ASSERT_TRUE(QFile(QDir(otherMachine).filePath(".lås")).open(QIODevice::WriteOnly));
    Develop(QStringLiteral("P.tif"), QStringLiteral("P.CR2"));
    ASSERT_TRUE(QFile::rename(Developed("P.tif"), QDir(otherMachine).filePath("P.tif")));
    Develop(QStringLiteral("R.tif"), QStringLiteral("R.CR2"));
    duringWait = [&] {
        if (waits == 1) {
            ASSERT_TRUE(QFile::rename(Developed("R.tif"), QDir(otherMachine).filePath("R.tif")));
        }
    };
    const auto listener = Listen(services);
    listener->ProcessDevelopDirectory(object);
    EXPECT_EQ(reports, QStringList {QStringLiteral("R.tif tas inn av et annet vindu, program eller maskin og overlates til det")});
    for (const char* name : {"P.tif", "R.tif"})
        EXPECT_EQ(Sheets(name), QStringLiteral("0")) << name;
    EXPECT_EQ(Entries(otherMachine), (QStringList {QStringLiteral(".lås"), QStringLiteral("P.tif"), QStringLiteral("R.tif")}));
    EXPECT_EQ(Entries(folders.transferred), QStringList());
}

// Three takers on one develop folder, none of which shares a runtime folder with another: two
// windows of one photographer whose clients were started from different shells, and another
// client in a process of its own. The file is taken in once, by the window that opened first,
// and the others leave it, while it is under way too, and say so.
TEST_F(PhotoDevelopListenerTest, AFileIsTakenInOnceHoweverManyClientsWatchTheFolder)
{
    QTemporaryDir runtimes[3];
    const auto listenWithRuntime = [&](const QTemporaryDir& folder) {
        const NaxTest::EnvironmentOverride runtime("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
        return Listen(services);
    };
    const auto first = listenWithRuntime(runtimes[0]);
    const auto second = listenWithRuntime(runtimes[1]);
    QStringList secondReports;
    second->Report = [&](const QString& message) { secondReports << message; };
    for (const auto& listener : {first.get(), second.get()})
        listener->Services()->SelectString(QStringLiteral("select set_config('lock_timeout', '20s', false) from dual"),
                                           QString());
    Develop(QStringLiteral("Z.tif"), QStringLiteral("Z.CR2"));

    // The first has the file under way, held by another user's lock, when the others look.
    OracleTest::PgClient locker = Superuser();
    locker.Value(QStringLiteral("begin"));
    locker.Value(QStringLiteral("lock table nax_zorvafotoadm.fotoark in exclusive mode"));
    QString thirdSaid;
    bool othersLooked = false;
    QTimer others;
    QObject::connect(&others, &QTimer::timeout, [&] {
        if (othersLooked || !ProgressWindow())
            return;
        othersLooked = true;
        QProcess third;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimes[2].path());
        environment.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c lock_timeout=20s"));
        third.setProcessEnvironment(environment);
        third.start(QStringLiteral(NAX_TAKE_IN_PROBE), {kService, NaxTest::kCurator, folders.develop, folders.raw,
                                                         folders.transferred, folders.rawExtension, kScript, object});
        EXPECT_TRUE(third.waitForFinished(NaxTest::kHungAfterMs));
        EXPECT_EQ(third.exitCode(), 0) << third.readAllStandardError().toStdString();
        thirdSaid = QString::fromUtf8(third.readAllStandardOutput()).trimmed();
        EXPECT_NO_THROW(second->ProcessDevelopDirectory(object));
        locker.Value(QStringLiteral("commit"));
    });
    others.start(10);
    first->ProcessDevelopDirectory(object);

    EXPECT_TRUE(othersLooked);
    EXPECT_EQ(Sheets("Z.tif"), QStringLiteral("1"));
    EXPECT_EQ(Committed(QStringLiteral("select count(*) from nax_felles.felles__mediagruppe_enhet where filmnr_negativnr = 'Z'")),
              QStringLiteral("1"));
    EXPECT_EQ(Entries(folders.transferred), QStringList {QStringLiteral("Z.tif")});
    EXPECT_EQ(Entries(folders.develop), QStringList());
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
    const QString leftToIt =
        QStringLiteral("Bildene i %1 tas inn av et annet vindu eller program og overlates til det").arg(folders.develop);
    // Its watch may have heard of the file too.
    EXPECT_FALSE(secondReports.isEmpty());
    for (const QString& report : secondReports)
        EXPECT_EQ(report, leftToIt);
    EXPECT_EQ(thirdSaid, leftToIt);
}

// Two clients on one develop folder: while one takes in, the other neither takes its files
// nor touches the one under way, and says so.
TEST_F(PhotoDevelopListenerTest, WhileAnotherClientTakesInFromTheFolderItsFilesAreLeftToIt)
{
    Develop(QStringLiteral("T.tif"), QStringLiteral("T.CR2"));
    Develop(QStringLiteral("U.tif"), QStringLiteral("U.CR2"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(TNaxPhotoDevelopDirectoryListener::PassLockPath(folders.develop)).path()));
    QLockFile otherClient(TNaxPhotoDevelopDirectoryListener::PassLockPath(folders.develop));
    ASSERT_TRUE(otherClient.tryLock(0));
    const auto listener = Listen(services);
    listener->ProcessDevelopDirectory(object);
    EXPECT_EQ(Entries(folders.develop), QStringList({QStringLiteral("T.tif"), QStringLiteral("U.tif")}));
    EXPECT_EQ(Sheets("U.tif"), QStringLiteral("0"));
    EXPECT_EQ(reports, QStringList {QStringLiteral("Bildene i %1 tas inn av et annet vindu eller program og overlates til det")
                                        .arg(folders.develop)});
    reports.clear();

    // The other client has taken T in and ends its pass.
    ASSERT_TRUE(QFile::remove(Developed("T.tif")));
    otherClient.unlock();
    listener->ProcessDevelopDirectory(object);
    EXPECT_EQ(Sheets("U.tif"), QStringLiteral("1"));
    EXPECT_EQ(Entries(folders.develop), QStringList());
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
}

// What lies at the lock's name never stops the take-in without a word: a plain file locks
// nothing; a link, to a file or to nothing, a folder or a pipe is named as the reason the pass
// ends.
TEST_F(PhotoDevelopListenerTest, WhatLiesAtTheLockNameNeverStopsTheTakeInSilently)
{
    const QString lock = TNaxPhotoDevelopDirectoryListener::PassLockPath(folders.develop);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(lock).path()));
    QTemporaryDir elsewhere;
    const auto clear = [&] {
        QDir().rmdir(lock);
        QFile::remove(lock);
    };
    const auto clearAtEnd = qScopeGuard(clear);
    const struct {
        const char* name;
        std::function<void()> plant;
        bool takenIn;
    } cases[] = {
        {"an empty file", [&] { ASSERT_TRUE(QFile(lock).open(QIODevice::WriteOnly)); }, true},
        {"a link to nothing", [&] { ASSERT_TRUE(QFile::link(elsewhere.filePath("ingen"), lock)); }, false},
        {"a link to a file",
         [&] {
             ASSERT_TRUE(QFile(elsewhere.filePath("fil")).open(QIODevice::WriteOnly));
             ASSERT_TRUE(QFile::link(elsewhere.filePath("fil"), lock));
         },
         false},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(lock)); }, false},
        // Opened as a file, a pipe would wait for a writer for ever.
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0); }, false},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("V%1.tif").arg(++number);
        Develop(name, QStringLiteral("V%1.CR2").arg(number));
        clear();
        c.plant();
        const auto listener = Listen(services);
        if (c.takenIn) {
            EXPECT_NO_THROW(listener->ProcessDevelopDirectory(object));
            EXPECT_EQ(Sheets(name), QStringLiteral("1"));
        } else {
            EXPECT_THAT([&] { listener->ProcessDevelopDirectory(object); },
                        RaisesWith(QStringLiteral("Bilder tas ikke inn fra %1: låsfilen %2").arg(folders.develop, lock)));
            EXPECT_EQ(Entries(folders.develop), QStringList {name});
            QFile::remove(Developed(name));
        }
    }
}

// Names that begin with a dot are files like any other, in all three folders.
TEST_F(PhotoDevelopListenerTest, FilesWhoseNamesBeginWithADotAreTakenIn)
{
    const QStringList names {QStringLiteral("..tif"), QStringLiteral(".skjult.tif"), QStringLiteral("N.tif")};
    for (const QString& name : names)
        Develop(name, QFileInfo(name).completeBaseName() + QStringLiteral(".CR2"));
    const auto listener = Listen(services);
    listener->ProcessDevelopDirectory(object);
    EXPECT_EQ(reports, QStringList());
    for (const QString& name : names)
        EXPECT_EQ(Sheets(name), QStringLiteral("1")) << qPrintable(name);
    EXPECT_EQ(Entries(folders.develop), QStringList());
    EXPECT_EQ(Entries(folders.transferred), names);
}

// Every picture the server takes is taken in; any other file is named once while it lies there,
// all that came at once in one message, but for one that a copying program is still writing
// under its temporary name.
TEST_F(PhotoDevelopListenerTest, JpegPngAndBmpAreTakenInAndOtherFilesAreNamedOnce)
{
    const QStringList pictures {QStringLiteral("P.jpg"), QStringLiteral("Q.PNG"), QStringLiteral("R.bmp")};
    for (const QString& name : pictures)
        Develop(name, QFileInfo(name).completeBaseName() + QStringLiteral(".CR2"));
    for (const char* other : {"notat.txt", "liste.csv", "S.jpg.part"}) {
        QFile file(Developed(QString::fromLatin1(other)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ikke et bilde");
    }
    const auto listener = Listen(services);
    listener->ProcessDevelopDirectory(object);
    listener->ProcessDevelopDirectory(object);
    for (const QString& name : pictures)
        EXPECT_EQ(Sheets(name), QStringLiteral("1")) << qPrintable(name);
    EXPECT_EQ(Entries(folders.transferred), pictures);
    EXPECT_EQ(Entries(folders.develop),
              (QStringList {QStringLiteral("S.jpg.part"), QStringLiteral("liste.csv"), QStringLiteral("notat.txt")}));
    EXPECT_EQ(reports, QStringList {QStringLiteral("liste.csv, notat.txt er hoppet over: bare bilder i JPEG, PNG, TIFF og "
                                                   "BMP tas inn")});
}

// Files of an earlier take-in under the same name stay; the new one gets the first free suffix.
TEST_F(PhotoDevelopListenerTest, AnEarlierTransferredFileOfTheSameNameIsKept)
{
    const QStringList earlier {QStringLiteral("K.tif"), QStringLiteral("K (2).tif")};
    for (const QString& name : earlier) {
        QFile file(QDir(folders.transferred).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name.toUtf8());
    }
    Develop(QStringLiteral("K.tif"), QStringLiteral("K.CR2"));
    const QByteArray developed = Bytes(Developed("K.tif"));
    const auto listener = Listen(services);
    listener->ProcessDevelopDirectory(object);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(Entries(folders.transferred),
              (QStringList {QStringLiteral("K (2).tif"), QStringLiteral("K (3).tif"), QStringLiteral("K.tif")}));
    for (const QString& name : earlier)
        EXPECT_EQ(Bytes(QDir(folders.transferred).filePath(name)), name.toUtf8());
    EXPECT_EQ(Bytes(QDir(folders.transferred).filePath(QStringLiteral("K (3).tif"))), developed);
}

// A file that is no picture the server takes goes aside, named with the others the pass refused,
// and the files after it go on.
TEST_F(PhotoDevelopListenerTest, ARefusedFileIsSetAsideAndNamedAndTheOthersAreTakenIn)
{
    Develop(QStringLiteral("L.tif"), QStringLiteral("L.CR2"));
    Develop(QStringLiteral("M.tif"), QStringLiteral("M.CR2"));
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } bad[] = {
        // A TIFF over the server's limit: only the server finds it out.
        {"stor.tif", TiffPages({QSize(12000, 12000)}, false), "Bildet er for stort: 12000x12000 punkter, mer enn 100000000"},
        {"tekst.tif", "ikke et bilde", "Ukjent bildeformat"},
        {"tom.tif", "", "Filen er tom"},
    };
    for (const auto& b : bad) {
        QFile file(Developed(QString::fromLatin1(b.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(b.bytes);
        QFile raw(QDir(folders.raw).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".cr2")));
        ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
        raw.write("raw");
    }
    // One of the same name refused before stays.
    const QString refused = QDir(folder.path()).filePath(QStringLiteral("Avvist"));
    ASSERT_TRUE(QDir().mkpath(refused));
    QFile earlier(QDir(refused).filePath(QStringLiteral("tom.tif")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    const auto listener = Listen(services);
    listener->ProcessDevelopDirectory(object);

    EXPECT_EQ(Sheets("L.tif"), QStringLiteral("1"));
    EXPECT_EQ(Sheets("M.tif"), QStringLiteral("1"));
    EXPECT_EQ(Entries(folders.transferred), (QStringList {QStringLiteral("L.tif"), QStringLiteral("M.tif")}));
    EXPECT_EQ(Entries(folders.develop), QStringList());
    EXPECT_EQ(Entries(refused), (QStringList {QStringLiteral("stor.tif"), QStringLiteral("tekst.tif"),
                                              QStringLiteral("tom (2).tif"), QStringLiteral("tom.tif")}));
    QStringList expected;
    for (const auto& b : bad) {
        const QString name = QString::fromLatin1(b.name);
        EXPECT_EQ(Sheets(name), QStringLiteral("0"));
        expected.prepend(QStringLiteral("%1 ble avvist (%2) og er flyttet til %3")
                             .arg(name, QString::fromUtf8(b.reason),
                                  QDir(refused).filePath(name == QStringLiteral("tom.tif") ? QStringLiteral("tom (2).tif") : name)));
        EXPECT_EQ(Bytes(QDir(refused).filePath(name == QStringLiteral("tom.tif") ? QStringLiteral("tom (2).tif") : name)),
                  b.bytes);
    }
    // The status line holds one message: the last names every refused file.
    EXPECT_EQ(reports.size(), 3);
    EXPECT_EQ(reports.value(2), expected.join(QStringLiteral("; ")));
    EXPECT_EQ(host->refreshed, 2);
}

// The main window hears of refusals the take-in meets on its own, all of a pass's in one message,
// and only for a while: the status line is not left saying it when the user has gone on.
TEST_F(PhotoDevelopListenerTest, RefusalsAreToldOnTheMainWindowsStatusLineInPassing)
{
    QMainWindow main;
    QStatusBar* statusLine = main.statusBar();
    ZyReportOnStatusBar(statusLine);
    const QString refused = QDir(folder.path()).filePath(QStringLiteral("Avvist"));
    QStringList expected;
    for (const QString name : {"a.tif", "b.jpg", "c.png"}) {
        Develop(name, QFileInfo(name).completeBaseName() + QStringLiteral(".CR2"), "ikke et bilde");
        expected.prepend(QStringLiteral("%1 ble avvist (Ukjent bildeformat) og er flyttet til %2")
                             .arg(name, QDir(refused).filePath(name)));
    }
    TNaxPhotoDevelopDirectoryListener listener(host, std::make_shared<SilentHandler>(), services, &gjenstand, &fotoark,
                                               kScript, folders);
    listener.Wait = [](int) {};
    listener.ProcessDevelopDirectory(object);
    EXPECT_EQ(statusLine->currentMessage(), expected.join(QStringLiteral("; ")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return statusLine->currentMessage().isEmpty(); }, kNaxPassingMessageTime + 4000));
}

// The take-in runs beside the window: a progress window names the file, and Avbryt stops it
// while the server keeps it waiting. A file stopped, as for the wrong record shown, stays out
// of every pass, in a folder beside the transferred one, until the user moves it back.
TEST_F(PhotoDevelopListenerTest, AFileUnderWayIsNamedInAProgressWindowAndAvbrytKeepsItOutUntilMovedBack)
{
    Develop(QStringLiteral("S.tif"), QStringLiteral("S.CR2"));
    OracleTest::PgClient locker = Superuser();
    locker.Value(QStringLiteral("begin"));
    locker.Value(QStringLiteral("lock table nax_zorvafotoadm.fotoark in exclusive mode"));
    QString shown;
    QTimer::singleShot(0, [&] {
        if (QWidget* window = ProgressWindow()) {
            auto* cancel = window->findChild<QPushButton*>();
            shown = window->findChild<QLabel*>()->text() + QLatin1Char('|') + cancel->text();
            cancel->click();
        }
    });
    const auto listener = Listen(services);
    // A take-in that keeps the window from its event loop ends with the server's lock timeout
    // instead of waiting for ever.
    listener->Services()->SelectString(QStringLiteral("select set_config('lock_timeout', '60s', false) from dual"), QString());
    EXPECT_NO_THROW(listener->ProcessDevelopDirectory(object));
    locker.Value(QStringLiteral("commit"));
    EXPECT_EQ(shown, QStringLiteral("Tar inn S.tif|&Avbryt"));
    const QString stopped = QDir(folder.path()).filePath(QStringLiteral("Avbrutt"));
    EXPECT_EQ(reports, QStringList {QStringLiteral("Innlesingen av S.tif ble avbrutt, og filen er flyttet til %1. Flytt den "
                                                   "tilbake til %2 når den skal tas inn.")
                                        .arg(QDir(stopped).filePath("S.tif"), folders.develop)});
    EXPECT_EQ(ProgressWindow(), nullptr);

    // The next passes leave it where it is.
    listener->ProcessDevelopDirectory(object);
    EXPECT_EQ(Sheets("S.tif"), QStringLiteral("0"));
    EXPECT_EQ(Entries(folders.develop), QStringList());
    EXPECT_EQ(Entries(stopped), QStringList {QStringLiteral("S.tif")});
    EXPECT_EQ(Entries(folders.transferred), QStringList());

    // Moved back, it is taken in.
    ASSERT_TRUE(QFile::rename(QDir(stopped).filePath("S.tif"), Developed("S.tif")));
    listener->ProcessDevelopDirectory(object);
    EXPECT_EQ(Sheets("S.tif"), QStringLiteral("1"));
    EXPECT_EQ(Entries(folders.transferred), QStringList {QStringLiteral("S.tif")});
}

// The user stops the take-in with three files waiting, one of which came while the first was
// taken in, as for the wrong record shown: none of them goes into the shown record, each waits
// in the stopped folder until the user moves it back, and the status line says how many. The
// pass's own moves start no other pass.
TEST_F(PhotoDevelopListenerTest, AvbrytLeavesEveryWaitingFileOut)
{
    OracleTest::PgClient locker = Superuser();
    locker.Value(QStringLiteral("begin"));
    locker.Value(QStringLiteral("lock table nax_zorvafotoadm.fotoark in exclusive mode"));
    const auto listener = Listen(services);
    listener->Services()->SelectString(QStringLiteral("select set_config('lock_timeout', '60s', false) from dual"), QString());
    bool clicked = false;
    QTimer stopping;
    QObject::connect(&stopping, &QTimer::timeout, [&] {
        if (QWidget* window = ProgressWindow(); window && !clicked) {
            clicked = true;
            Develop(QStringLiteral("A4.tif"), QStringLiteral("A4.CR2"));
            window->findChild<QPushButton*>()->click();
        }
    });
    stopping.start(10);
    const QStringList waiting {QStringLiteral("A1.tif"), QStringLiteral("A2.tif"), QStringLiteral("A3.tif")};
    for (const QString& name : waiting)
        Develop(name, QFileInfo(name).completeBaseName() + QStringLiteral(".CR2"));
    const QString stopped = QDir(folder.path()).filePath(QStringLiteral("Avbrutt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Entries(stopped).size() == 4; }, NaxTest::kHungAfterMs));
    const int waitsAtTheStop = waits;
    // Far longer than the watch takes to tell of the moves.
    QTest::qWait(1000);
    locker.Value(QStringLiteral("commit"));
    QTest::qWait(1000);

    EXPECT_EQ(waits, waitsAtTheStop);
    for (const QString& name : waiting + QStringList {QStringLiteral("A4.tif")})
        EXPECT_EQ(Sheets(name), QStringLiteral("0")) << qPrintable(name);
    EXPECT_EQ(Entries(stopped), waiting + QStringList {QStringLiteral("A4.tif")});
    EXPECT_EQ(Entries(folders.develop), QStringList());
    EXPECT_EQ(Entries(folders.transferred), QStringList());
    EXPECT_EQ(reports, QStringList {QStringLiteral("Innlesingen av A3.tif ble avbrutt, og 4 bilder (A3.tif, A4.tif, A2.tif, A1.tif) er "
                                                   "flyttet til %1. Flytt dem tilbake til %2 når de skal tas inn.")
                                        .arg(stopped, folders.develop)});
    EXPECT_EQ(host->refreshed, 0);
}

// "Avbryt" that comes while the file's work commits, too late to stop it: the user is told
// that the file was taken in, and on which record, and the files that waited are left out.
TEST_F(PhotoDevelopListenerTest, AvbrytTooLateToStopTheCommitTellsWhereTheFileWent)
{
    Develop(QStringLiteral("B1.tif"), QStringLiteral("B1.CR2"));
    Develop(QStringLiteral("B2.tif"), QStringLiteral("B2.CR2"));
    OracleTest::PgClient locker = Superuser();
    locker.Value(QStringLiteral("begin"));
    locker.Value(QStringLiteral("lock table nax_zorvafotoadm.fotoark in exclusive mode"));
    bool clicked = false;
    QTimer stopping;
    QObject::connect(&stopping, &QTimer::timeout, [&] {
        QWidget* window = ProgressWindow();
        if (clicked || !window)
            return;
        clicked = true;
        // The work goes on and commits while the window's click is on its way.
        locker.Value(QStringLiteral("commit"));
        EXPECT_TRUE(Superuser().WaitForValue(
            QStringLiteral("select count(*) from nax_zorvafotoadm.fotoark where filmnr = 'B2.tif'"), QStringLiteral("1")));
        QTest::mouseClick(window->findChild<QPushButton*>(), Qt::LeftButton);
    });
    stopping.start(10);
    const auto listener = Listen(services);
    listener->ProcessDevelopDirectory(object);

    ASSERT_TRUE(clicked);
    EXPECT_EQ(Sheets("B2.tif"), QStringLiteral("1"));
    EXPECT_EQ(Sheets("B1.tif"), QStringLiteral("0"));
    const QString stopped = QDir(folder.path()).filePath(QStringLiteral("Avbrutt"));
    EXPECT_EQ(Entries(folders.transferred), QStringList {QStringLiteral("B2.tif")});
    EXPECT_EQ(Entries(stopped), QStringList {QStringLiteral("B1.tif")});
    EXPECT_EQ(reports, QStringList {QStringLiteral("B2.tif var allerede tatt inn på objektet med id %1 da innlesingen ble "
                                                   "avbrutt, og filen er flyttet til %2. B1.tif er flyttet til %3. Flytt den "
                                                   "tilbake til %4 når den skal tas inn.")
                                        .arg(object, QDir(folders.transferred).filePath("B2.tif"), stopped, folders.develop)});
    EXPECT_EQ(host->refreshed, 1);
}

// A file written slowly, as over a slow share, with pauses of several seconds between its
// blocks: it is neither moved nor judged before it is whole, and it is taken in once, whole.
TEST_F(PhotoDevelopListenerTest, AFileWrittenWithLongPausesIsTakenInWholeOnceItIsWritten)
{
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    const struct {
        const char* name;
        const char* format;
    } cases[] = {{"Sakte.tif", "tiff"}, {"Sakte.jpg", "jpeg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        QByteArray whole;
        QBuffer buffer(&whole);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(picture.save(&buffer, c.format));
        // Four blocks, the next one after every fourth look.
        const qsizetype block = whole.size() / 4 + 1;
        Develop(name, QFileInfo(name).completeBaseName() + QStringLiteral(".CR2"), whole.left(block));
        waits = 0;
        reports.clear();
        duringWait = [&] {
            const qsizetype from = (waits / 4) * block;
            if (waits % 4 == 0 && from < whole.size()) {
                QFile file(Developed(name));
                ASSERT_TRUE(file.open(QIODevice::Append));
                file.write(whole.mid(from, block));
            }
        };
        Listen(services)->ProcessDevelopDirectory(object);

        EXPECT_EQ(Sheets(name), QStringLiteral("1"));
        EXPECT_EQ(Bytes(QDir(folders.transferred).filePath(name)), whole);
        EXPECT_EQ(Entries(folders.develop), QStringList());
        EXPECT_FALSE(QFileInfo::exists(QDir(folder.path()).filePath(QStringLiteral("Avvist"))));
        for (const QString& report : reports)
            EXPECT_TRUE(report.contains(QStringLiteral("skrives fortsatt"))) << qPrintable(report);
    }
}

// The take-in waits for another user's lock. The progress window's "Avbryt" is the user's
// throughout: the program's question whether to wait on, modal, which takes every other
// window's clicks, is not put over it. The file waits in the stopped folder.
TEST_F(PhotoDevelopListenerTest, AvbrytStopsATakeInThatWaitsLongForALock)
{
    const TNaxDoaSessionMonitor monitor;
    Develop(QStringLiteral("Vent.tif"), QStringLiteral("Vent.CR2"));
    OracleTest::PgClient locker = Superuser();
    locker.Value(QStringLiteral("begin"));
    locker.Value(QStringLiteral("lock table nax_zorvafotoadm.fotoark in exclusive mode"));
    const auto listener = Listen(services);
    listener->Services()->SelectString(QStringLiteral("select set_config('lock_timeout', '60s', false) from dual"), QString());
    QStringList asked;
    const TNaxDialogHook previous = SetNaxDialogHook([&](QDialog& question) {
        asked << question.windowTitle();
        // Answered after a while, so that the test ends.
        QTimer::singleShot(8000, &question, [&] {
            for (QPushButton* button : question.findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("&Avbryt"))
                    button->click();
        });
        // Modal, as the program asks it: shown anew, as a modal window is.
        question.hide();
        question.exec();
    });
    const auto restore = qScopeGuard([&] { SetNaxDialogHook(previous); });
    QElapsedTimer waited;
    QTimer stopping;
    QObject::connect(&stopping, &QTimer::timeout, [&] {
        QWidget* progress = ProgressWindow();
        if (!progress)
            return;
        if (!waited.isValid())
            waited.start();
        // Long past the two seconds after which the program looks for who holds the lock.
        if (waited.elapsed() < 5000)
            return;
        stopping.stop();
        // A click as the user's, through the window system: a window that a modal question
        // blocks never gets it.
        const QPushButton* cancel = progress->findChild<QPushButton*>();
        QTest::mouseClick(progress->windowHandle(), Qt::LeftButton, {}, cancel->mapTo(progress, cancel->rect().center()));
    });
    stopping.start(20);
    listener->ProcessDevelopDirectory(object);
    locker.Value(QStringLiteral("rollback"));

    EXPECT_EQ(asked, QStringList());
    const QString stopped = QDir(folder.path()).filePath(QStringLiteral("Avbrutt"));
    EXPECT_EQ(Sheets("Vent.tif"), QStringLiteral("0"));
    EXPECT_EQ(Entries(stopped), QStringList {QStringLiteral("Vent.tif")});
    EXPECT_EQ(Entries(folders.develop), QStringList());
    EXPECT_EQ(reports, QStringList {QStringLiteral("Innlesingen av Vent.tif ble avbrutt, og filen er flyttet til %1. Flytt den "
                                                   "tilbake til %2 når den skal tas inn.")
                                        .arg(QDir(stopped).filePath("Vent.tif"), folders.develop)});
}

// The take-in goes on beside the user: a click in another window is served while the server
// keeps the file's take-in waiting (here until that click lets it go).
TEST_F(PhotoDevelopListenerTest, AClickInAnotherWindowIsServedWhileAFileIsTakenIn)
{
    Develop(QStringLiteral("W.tif"), QStringLiteral("W.CR2"));
    OracleTest::PgClient locker = Superuser();
    locker.Value(QStringLiteral("begin"));
    locker.Value(QStringLiteral("lock table nax_zorvafotoadm.fotoark in exclusive mode"));
    QPushButton elsewhere(QStringLiteral("Annet arbeid"));
    elsewhere.show();
    bool servedDuringTakeIn = false;
    QObject::connect(&elsewhere, &QPushButton::clicked, [&] {
        servedDuringTakeIn = ProgressWindow() != nullptr;
        locker.Value(QStringLiteral("commit"));
    });
    QTimer::singleShot(0, [&] { QTest::mouseClick(&elsewhere, Qt::LeftButton); });
    const auto listener = Listen(services);
    // A click held back would let the take-in go only at the server's lock timeout.
    listener->Services()->SelectString(QStringLiteral("select set_config('lock_timeout', '10s', false) from dual"), QString());
    listener->ProcessDevelopDirectory(object);
    EXPECT_TRUE(servedDuringTakeIn);
    EXPECT_EQ(Sheets("W.tif"), QStringLiteral("1"));
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
}

// The user may close the page while its take-in goes on beside them: the file is stored and
// moved on, the page's record viewer is left alone, and the watch ends after the pass.
TEST_F(PhotoDevelopListenerTest, APageClosedWhileItsTakeInRunsLetsTheFileBeStoredAndTouchesNoHost)
{
    OracleTest::PgClient locker = Superuser();
    locker.Value(QStringLiteral("begin"));
    locker.Value(QStringLiteral("lock table nax_zorvafotoadm.fotoark in exclusive mode"));
    std::shared_ptr<TNaxPhotoDevelopDirectoryListener> page = Listen(services);
    page->Services()->SelectString(QStringLiteral("select set_config('lock_timeout', '20s', false) from dual"), QString());
    const std::weak_ptr<TNaxPhotoDevelopDirectoryListener> watched = page;
    QTimer closing;
    QObject::connect(&closing, &QTimer::timeout, [&] {
        if (page && ProgressWindow()) {
            page.reset();
            locker.Value(QStringLiteral("commit"));
        }
    });
    closing.start(10);
    Develop(QStringLiteral("Y.tif"), QStringLiteral("Y.CR2"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched.expired(); }, 60000));
    EXPECT_EQ(Sheets("Y.tif"), QStringLiteral("1"));
    EXPECT_EQ(Entries(folders.transferred), QStringList {QStringLiteral("Y.tif")});
    EXPECT_EQ(host->refreshed, 0);
}

// Two pages of the user on one develop folder, in two clients or in one: the page that opened
// first keeps the folder. The later one leaves every file to it, even one it hears of first,
// says so on its status line, and shows no window, so none comes over the one in front.
TEST_F(PhotoDevelopListenerTest, TheFirstPageOnAFolderKeepsItAndTheLaterOneSaysSoAndShowsNoWindow)
{
    QWidget inFront;
    inFront.show();
    inFront.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&inFront));
    const auto first = Listen(services);
    const auto later = Listen(services);
    // The later page's own status line; its watch hears of the file too.
    QStringList laterReports;
    later->Report = [&](const QString& message) { laterReports << message; };
    Develop(QStringLiteral("X.tif"), QStringLiteral("X.CR2"));
    int windowsShown = 0;
    TEventSpy spy([&](QObject* watched, QEvent* event) {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            ++windowsShown;
    });
    later->ProcessDevelopDirectory(object);
    EXPECT_EQ(windowsShown, 0);
    EXPECT_EQ(Sheets("X.tif"), QStringLiteral("0"));
    EXPECT_EQ(Entries(folders.develop), QStringList {QStringLiteral("X.tif")});
    const QString leftToIt =
        QStringLiteral("Bildene i %1 tas inn av et annet vindu eller program og overlates til det").arg(folders.develop);
    EXPECT_EQ(laterReports, QStringList {leftToIt});

    first->ProcessDevelopDirectory(object);
    EXPECT_EQ(Sheets("X.tif"), QStringLiteral("1"));
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
    for (const QString& report : laterReports)
        EXPECT_EQ(report, leftToIt);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &inFront);
}

TEST_F(PhotoDevelopListenerTest, TheWatchTakesFilesInWhileARecordIsShownAndReportsFailuresOnTheStatusLine)
{
    const auto listener = Listen(services);
    // No record shown: nothing happens.
    host->id.clear();
    Develop(QStringLiteral("H.tif"), QStringLiteral("H.CR2"));
    QTest::qWait(300);
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(Entries(folders.develop), QStringList {QStringLiteral("H.tif")});

    host->id = object;
    Develop(QStringLiteral("I.tif"), QStringLiteral("I.CR2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Entries(folders.transferred).size() == 2; }, 30000));
    EXPECT_EQ(Sheets("H.tif"), QStringLiteral("1"));
    EXPECT_EQ(Sheets("I.tif"), QStringLiteral("1"));

    Develop(QStringLiteral("J.tif"), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.isEmpty(); }, 30000));
    EXPECT_EQ(reports.constFirst(), QStringLiteral("Problem under automatisk opplasting av bilde: Fant ikke tilhørende raw-fil: ")
                                        + QDir(folders.raw).filePath("J.CR2") + QStringLiteral(" for filen: ")
                                        + Developed("J.tif"));
}

TEST_F(PhotoDevelopListenerTest, TheLinkMakesTheListenerOnItsFoldersAndRefusesAMissingDevelopFolder)
{
    QTemporaryDir config;
    QFile ini(QDir(config.path()).filePath(TNaxCaptureOne::kIniFileName));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[Main]\nRawPath=%1\nDevelopPath=%2\nTransferredPath=%3\n")
                  .arg(folders.raw, folders.develop + "-mangler", folders.transferred)
                  .toUtf8());
    ini.close();
    TNaxCaptureOne link(config.path(), config.path());
    EXPECT_THAT([&] { link.CreateDevelopDirectoryListener(host, std::make_shared<SilentHandler>(), nullptr, services,
                                                          &gjenstand, &fotoark, kScript); },
                Raises(QStringLiteral("Invalid Directory: ") + folders.develop + QStringLiteral("-mangler/")));
    link.SetDevelopPath(folders.develop);
    EXPECT_TRUE(link.CreateDevelopDirectoryListener(host, std::make_shared<SilentHandler>(), nullptr, services,
                                                    &gjenstand, &fotoark, kScript));
}
