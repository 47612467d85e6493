/*
 * Tests the module version control against a test database. Packages and the program are stored as
 * rows holding compressed builds, and local copies are written with chosen versions. The tests
 * check which modules need an upgrade, how downloads replace files, keep backups or leave the work
 * to a restart helper, and how registration and the administration dialog change the rows. The
 * fixture logs a curator and an administrator session onto one service and clears the program and
 * package tables before each test. It also gives the control a copied program file and recording
 * hooks for starting processes and for ending the program.
 */
#include "NAXF_FDynamicVersionControl.h"
#include "NAXF_UViewerDefinitions.h"
#include "NAX_DynamicModuleVersionControl.h"
#include "NAX_FileVersion.h"
#include "NAX_ProgressDialog.h"
#include "NAX_Registry.h"
#include "NaxException.h"
#include "NaxMessageRecorder.h"
#include "NaxGridModel.h"
#include "NaxGridView.h"
#include "NaxGroupPanel.h"
#include "NaxResultGrid.h"
#include "NaxRestartRequest.h"
#include "NaxTestApplication.h"
#include "NaxTestConnection.h"
#include "NaxTestDatabase.h"
#include "OracleDataSet.h"
#include "OracleError.h"
#include "OracleQuery.h"
#include "OracleSession.h"

#include <QBuffer>
#include <QComboBox>
#include <QCryptographicHash>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QSettings>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <zlib.h>

using ::testing::HasSubstr;

namespace {

// The service name that the suite's service file is written for and that every session logs on to.
const QString kService = QStringLiteral("nax_module_versions_test");
// The built test package that every versioned copy starts from; its path comes from the build's
// NAX_TEST_PACKAGE definition.
const QString kPackage = QStringLiteral(NAX_TEST_PACKAGE);

// Reads a whole file; a file that cannot be opened yields a fixed non-empty placeholder, so a
// missing file never compares equal to an empty build.
QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<mangler>");
}

// A copy of the test package that carries the given version in its version block.
QString CopyWithVersion(const QString& target, qint64 version)
{
    QByteArray bytes = ReadAll(kPackage);
    // The version block is found by this eight-byte marker; the four 16-bit parts of the version
    // are written at the eight bytes directly after it.
    const QByteArray noteHead("\x01\x00\x00\x00NAX\x00", 8);
    const qsizetype at = bytes.indexOf(noteHead);
    EXPECT_GE(at, 0);
    // Part 0 is the most significant: for V(1,0,0,2) the shifts 48, 32, 16 and 0 give 1, 0, 0 and
    // 2, each written low byte first, so the bytes after the marker become 01 00 00 00 00 00 02
    // 00.
    for (int part = 0; part < 4; ++part) {
        const quint16 value = quint16(quint64(version) >> (48 - 16 * part));
        bytes[at + 8 + 2 * part] = char(value & 0xFF);
        bytes[at + 9 + 2 * part] = char(value >> 8);
    }
    QFile file(target);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // Reading the copy back through GetFileVersion64 checks that the patched bytes give exactly
    // the version asked for.
    EXPECT_EQ(GetFileVersion64(target), version);
    return target;
}

// Compresses bytes through DeflateToDevice into the stream form that the stored rows hold; tests
// store it and compare it with what the database keeps.
QByteArray Compressed(const QByteArray& bytes)
{
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    DeflateToDevice(source, target);
    return target.data();
}

// Lower-case hex SHA-256, the form the sha256 columns are compared with.
QString Sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Packs four 16-bit version parts, most significant first: V(1,0,0,2) is 1<<48 | 2 =
// 281474976710658, so versions order correctly as plain integers.
constexpr qint64 V(int a, int b, int c, int d)
{
    return qint64(a) << 48 | qint64(b) << 32 | qint64(c) << 16 | qint64(d);
}

class ModuleVersionControlTest : public NaxTest::DatabaseTest {
public:
    // Writes the service file once for the suite, with the curator's connection, after the base
    // class has prepared the database.
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        serviceFile = std::make_unique<NaxTest::ServiceFile>(kService, database().as(NaxTest::kCurator));
    }
    static void TearDownTestSuite()
    {
        // Drops the service file before the base class tears down the database it refers to.
        serviceFile.reset();
        DatabaseTest::TearDownTestSuite();
    }

protected:
    void SetUp() override
    {
        // Points user-scope native settings at this test's temporary folder, so settings a test
        // writes, such as the package folder key, do not outlive it.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        // Each test starts with no stored packages or programs.
        Superuser("DELETE FROM nax_app.app__pakke; DELETE FROM nax_app.app__applikasjon;");
        control.SetSession(&curator);
        control.SetApplicationFilePath(CopyWithVersion(Path(QStringLiteral("NAXPROG")), V(2, 0, 0, 0)));
        // Owner read, write and execute make the program copy executable; the upgrade test checks
        // that its replacement stays so.
        QFile::setPermissions(control.ApplicationFilePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Records each start as the program followed by its arguments instead of starting a
        // process; returning true reports success.
        control.SetProcessStarter([this](const QString& program, const QStringList& arguments) {
            started << (QStringList{program} + arguments);
            return true;
        });
        // Counts requests to end the program instead of ending the test process.
        control.SetProcessEnd([this] { ++ended; });
        // Both sessions log on to the suite's service, one as curator and one as administrator;
        // the control uses the curator's session unless a test changes it.
        for (auto* session : {&curator, &administrator}) {
            session->SetLogonDatabase(kService);
            session->SetLogonUsername(session == &curator ? NaxTest::kCurator : NaxTest::kAdministrator);
            session->LogOn();
        }
    }

    void TearDown() override
    {
        // A test that asked for a restart leaves a restart folder behind; removing it here keeps
        // it from carrying into the next test.
        if (!control.RestartFolder().isEmpty())
            QDir(control.RestartFolder()).removeRecursively();
    }

    // Runs SQL on a separate superuser connection, outside both test sessions, and fails the test
    // on any error; parameters bind as $1, $2 and so on.
    static void Superuser(const QString& sql, const QStringList& parameters = {})
    {
        const auto result = NaxTest::Connection(database().asSuperuser()).execute(sql, parameters);
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    }
    // Reads one value through a superuser connection, which sees only committed rows.
    static QString SuperuserValue(const QString& sql)
    {
        return NaxTest::Connection(database().asSuperuser()).value(sql);
    }

    // A package with a stored version whose binary is the given stream with its digest (none
    // when empty).
    static void StorePackage(const QString& name, const QString& folder, qint64 version, qint64 bytes,
                             const QByteArray& stream = {}, const QString& digest = {})
    {
        // ON CONFLICT DO NOTHING lets several versions, or repeated calls, share one package row.
        Superuser(QStringLiteral("INSERT INTO nax_app.app__pakke (pakke_namn, katalog) VALUES ($1, $2) "
                                 "ON CONFLICT DO NOTHING"),
                  {name, folder});
        // pakke_id is the upper-cased name; bytes is the declared build length, kept apart from
        // the stream so a wrong length can be stored; an empty stream stores a NULL large object
        // and an empty digest a NULL sha256.
        Superuser(QStringLiteral("INSERT INTO nax_app.app__pakke_versjonar (pakke_id, versjon, bytes, bpl, sha256) "
                                 "VALUES (upper($1), $2, $3, CASE WHEN $4::text = '' THEN NULL "
                                 "ELSE lo_from_bytea(0, decode($4::text, 'hex'))::lo END, nullif($5, ''))"),
                  {name, QString::number(version), QString::number(bytes), QString::fromLatin1(stream.toHex()), digest});
    }
    // A build stored as the administrators' path stores it: compressed, with its length and digest.
    static void StoreBuild(const QString& name, const QString& folder, qint64 version, const QByteArray& build)
    {
        // The declared length and the digest describe the uncompressed build, while the stored
        // stream is compressed.
        StorePackage(name, folder, version, build.size(), Compressed(build), Sha256(build));
    }
    // The program NAXPROG's build of that version, stored the same way.
    static void StoreProgram(qint64 version, const QByteArray& build)
    {
        // The program row is made once; later calls leave it as it is.
        Superuser(QStringLiteral("INSERT INTO nax_app.app__applikasjon VALUES ('NAXPROG', 'NAXPROG') ON CONFLICT DO NOTHING"));
        // Same layout as a package version, for NAXPROG, with the compressed build in binkode plus
        // the build's own length and digest.
        Superuser(QStringLiteral("INSERT INTO nax_app.app__app_versjonar (app_id, versjon, bytes, binkode, sha256) "
                                 "VALUES ('NAXPROG', $1, $2, lo_from_bytea(0, decode($3, 'hex'))::lo, $4)"),
                  {QString::number(version), QString::number(build.size()), QString::fromLatin1(Compressed(build).toHex()),
                   Sha256(build)});
    }

    // A value as the administrator's session sees it, before its commit.
    QString AdministratorValue(const QString& sql)
    {
        // Runs in the administrator's own session, so rows it has written but not committed are
        // visible; a superuser connection would not see them.
        TOracleQuery query;
        query.SetSession(&administrator);
        query.SetSQL(sql);
        query.Execute();
        return query.FieldAsString(0);
    }

    QString Path(const QString& name) const { return m_folder.filePath(name); }
    QString FolderPath() const { return m_folder.path(); }
    // The downloads' temporary files in the folder.
    QStringList TemporaryFiles() const
    {
        // Matches "nax" followed by exactly six more characters, case-sensitively, which is the
        // naming these tests expect for download temporary files.
        return QDir(m_folder.path()).entryList({QStringLiteral("nax??????")}, QDir::Files | QDir::CaseSensitive);
    }

    // The session the control uses by default.
    TOracleSession curator;
    // Logged on as administrator; used for registration and for the dialog.
    TOracleSession administrator;
    TNaxModuleVersionControl control;
    // Each recorded process start, program first, then its arguments.
    QList<QStringList> started;
    // How many times the control asked the program to end.
    int ended = 0;
    // Collects the texts of messages shown during a test; an empty list means nothing was
    // reported.
    NaxTest::MessageRecorder messages;

private:
    // Shared by the whole suite; created in SetUpTestSuite and reset in TearDownTestSuite.
    static inline std::unique_ptr<NaxTest::ServiceFile> serviceFile;
    // Holds the user settings for one test.
    QTemporaryDir m_settings;
    // Holds the program copy, the local packages and any temporary download files for one test.
    QTemporaryDir m_folder;
};

TEST_F(ModuleVersionControlTest, AModuleNeedsAnUpgradeWhenItsFileIsMissingUnversionedOrOlder)
{
    struct Case {
        const char* name;
        qint64 local; // 0: no file, -2: a file without version block
        bool needs;
    } cases[] = {{"Mangler.bpl", 0, true},
                 {"Uversjonert.bpl", -2, true},
                 {"Eldre.bpl", V(1, 0, 0, 1), true},
                 {"Lik.bpl", V(1, 0, 0, 2), false},
                 {"Nyare.bpl", V(1, 1, 0, 0), false}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const QString name = QLatin1String(item.name);
        // A new name per case, so each case has its own rows and file.
        StorePackage(name, FolderPath(), V(1, 0, 0, 2), 10);
        if (item.local == -2) {
            QFile file(Path(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("ingen versjon");
        } else if (item.local != 0) {
            CopyWithVersion(Path(name), item.local);
        }
        // Looked up by the upper-cased id, yet the module keeps the stored name's case for its
        // name and local path.
        const TNaxLoadableModule& module = control.ModuleByName(name.toUpper());
        EXPECT_EQ(module.LocalPath(), Path(name));
        EXPECT_EQ(module.Name(), name);
        EXPECT_EQ(module.DatabaseVersion(), V(1, 0, 0, 2));
        EXPECT_EQ(module.NeedsUpgrade(), item.needs);
        // A second look-up returns the same object, so each named module is built once.
        EXPECT_EQ(&control.ModuleByName(name.toUpper()), &module) << "a module is read once";
    }
}

TEST_F(ModuleVersionControlTest, AProgramTheDatabaseDoesNotKnowEndsTheCheckSilently)
{
    // NAXPROG has no row, so the check throws EAbort; after Disable it answers false, and neither
    // path reports a message.
    EXPECT_THROW(control.NeedsUpgrade(), EAbort);
    control.Disable();
    EXPECT_FALSE(control.NeedsUpgrade());
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(ModuleVersionControlTest, FolderMacrosAndThePackageFolder)
{
    // The folder that {app} and the other macros expand to.
    const QString programFolder = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
    struct Case {
        QString folder;
        QString expanded;
    } cases[] = {{QStringLiteral("{app}"), programFolder + QStringLiteral("/")},
                 {QStringLiteral("{APP}pakker"), programFolder + QStringLiteral("/pakker")},
                 {QStringLiteral("{Sys}/a"), programFolder + QStringLiteral("/a")},
                 {QStringLiteral("{win}{app}{app}"), programFolder + programFolder + QStringLiteral("/{app}")},
                 {QStringLiteral("/opt/nax"), QStringLiteral("/opt/nax")}};
    // Macros match in any case; {Sys} and {win} expand without a trailing slash, {app} with one;
    // in the fourth case only the first {app} is replaced and the second stays as text; a path
    // with no macro is unchanged.
    for (const Case& item : cases)
        EXPECT_EQ(ExpandFolderMacros(item.folder), item.expanded) << item.folder.toStdString();

    // With no settings key, the package folder is the program's folder.
    EXPECT_EQ(control.BplDirectory(), QCoreApplication::applicationDirPath()) << "no key: the program's folder";
    {
        const std::unique_ptr<QSettings> registry = OpenUserRegistry();
        // Writing any value under the version-control group makes the key exist; without the
        // folder value in it, the folder reads as empty.
        registry->setValue(QStringLiteral("Admin/VersionControl/Annan"), 1);
    }
    EXPECT_EQ(control.BplDirectory(), QString()) << "the key without the value";
    control.WriteBplDirectory(QStringLiteral("/srv/pakker"));
    EXPECT_EQ(control.BplDirectory(), QStringLiteral("/srv/pakker"));
}

TEST_F(ModuleVersionControlTest, ADownloadPutsTheStoredBuildInPlaceAndKeepsTheOldOne)
{
    const QString build = CopyWithVersion(Path(QStringLiteral("bygg")), V(1, 0, 0, 2));
    const QByteArray buildBytes = ReadAll(build);
    StoreBuild(QStringLiteral("Pakke.bpl"), FolderPath(), V(1, 0, 0, 2), buildBytes);
    const QString local = CopyWithVersion(Path(QStringLiteral("Pakke.bpl")), V(1, 0, 0, 1));
    const QByteArray oldBytes = ReadAll(local);
    // Group read and execute are added to check that the new file keeps the old file's mode.
    QFile::setPermissions(local, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    // An existing backup must give way to the file that is overwritten.
    QFile(Path(QStringLiteral("Pakke.bpl.bak"))).open(QIODevice::WriteOnly);

    TNaxLoadableModule& module = control.ModuleByName(QStringLiteral("PAKKE.BPL"));
    ASSERT_TRUE(module.NeedsUpgrade());
    // The package is replaced here; no program version is stored yet.
    control.UpgradeAll();
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
    EXPECT_TRUE(ReadAll(local) == buildBytes);
    EXPECT_TRUE(ReadAll(Path(QStringLiteral("Pakke.bpl.bak"))) == oldBytes) << "an older backup is replaced";
    // Qt reports the User bits as the owner's when the test owns the file, so this is the old
    // mode, owner rwx with group rx, carried over to the new file.
    EXPECT_EQ(QFile::permissions(local),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                  | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup);
    EXPECT_EQ(module.LocalVersion(), V(1, 0, 0, 2));
    EXPECT_FALSE(module.NeedsUpgrade());
    // This process never loaded the package, so replacing it needs no restart.
    EXPECT_FALSE(control.RestartNeeded()) << "the package is not loaded";
    EXPECT_EQ(TemporaryFiles(), QStringList()) << "no temporary file left";

    // The running program is always in use: replaced, it needs a restart.
    const QByteArray programBytes = ReadAll(CopyWithVersion(Path(QStringLiteral("nytt")), V(2, 0, 0, 1)));
    StoreProgram(V(2, 0, 0, 1), programBytes);
    ASSERT_TRUE(control.NeedsUpgrade());
    control.UpgradeAll();
    EXPECT_TRUE(ReadAll(control.ApplicationFilePath()) == programBytes);
    // The replacement keeps the program executable.
    EXPECT_TRUE(QFileInfo(control.ApplicationFilePath()).isExecutable());
    EXPECT_TRUE(control.RestartNeeded());
}

TEST_F(ModuleVersionControlTest, AStreamThatIsCutOrOfAnotherLengthChangesNothing)
{
    const QByteArray build = ReadAll(CopyWithVersion(Path(QStringLiteral("bygg")), V(1, 0, 0, 2)));
    const QByteArray stream = Compressed(build);
    // The cases are half the stream, the stream without its last four bytes, the whole stream with
    // a declared length one too long, and bytes that are not zlib; each is stored with the right
    // digest, so only the stream or the length differs.
    struct Case {
        const char* name;
        QByteArray stream;
        qint64 bytes;
    } cases[] = {{"Avkorta.bpl", stream.left(stream.size() / 2), build.size()},
                 {"Utan_slutt.bpl", stream.left(stream.size() - 4), build.size()},
                 {"Feil_lengd.bpl", stream, build.size() + 1},
                 {"Skadd.bpl", QByteArray("ikkje zlib"), build.size()}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const QString name = QLatin1String(item.name);
        StorePackage(name, FolderPath(), V(1, 0, 0, 2), item.bytes, item.stream, Sha256(build));
        const QString local = CopyWithVersion(Path(name), V(1, 0, 0, 1));
        const QByteArray before = ReadAll(local);
        messages.texts.clear();
        // One module's Download is called directly, without UpgradeAll.
        control.ModuleByName(name.toUpper()).Download();
        // Each case reports exactly one message and leaves the local file, backups, temporary
        // files and restart state as they were.
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_TRUE(ReadAll(local) == before);
        EXPECT_FALSE(QFile::exists(local + QStringLiteral(".bak")));
        EXPECT_EQ(TemporaryFiles(), QStringList());
        EXPECT_FALSE(control.RestartNeeded());
    }
}

// Whole streams of the registered length, yet not the build that was registered: changed after
// it was stored, cut short before it was stored, or a build of another version.
TEST_F(ModuleVersionControlTest, ABuildThatIsNotTheRegisteredOneIsRefusedBeforeAnythingIsPutInPlace)
{
    const QByteArray build = ReadAll(CopyWithVersion(Path(QStringLiteral("bygg")), V(1, 0, 0, 2)));
    QByteArray changed = build;
    // Flips bits in one middle byte and keeps the length, so only the digest can tell the
    // difference.
    changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 0x5A);
    // Drops the last 4096 bytes, and the stored length is the cut length, so only the digest taken
    // from the whole build catches it.
    const QByteArray cut = build.left(build.size() - 4096);
    const QByteArray other = ReadAll(CopyWithVersion(Path(QStringLiteral("annan")), V(1, 0, 0, 3)));
    struct Case {
        const char* name;
        QByteArray stored;
        QString digest;
        const char* message;
    } cases[] = {{"Endra.bpl", changed, Sha256(build), "kontrollsummen"},
                 {"Avkorta.bpl", cut, Sha256(build), "kontrollsummen"},
                 {"Annan.bpl", other, Sha256(other), "er versjon 1.0.0.3, ikkje 1.0.0.2"}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const QString name = QLatin1String(item.name);
        StorePackage(name, FolderPath(), V(1, 0, 0, 2), item.stored.size(), Compressed(item.stored), item.digest);
        const QString local = CopyWithVersion(Path(name), V(1, 0, 0, 1));
        const QByteArray before = ReadAll(local);
        messages.texts.clear();
        // A fresh control per case, with only the curator's session set, so modules and restart
        // state from earlier cases do not carry over.
        TNaxModuleVersionControl upgrade;
        upgrade.SetSession(&curator);
        TNaxLoadableModule& module = upgrade.ModuleByName(name.toUpper());
        upgrade.UpgradeAll();
        ASSERT_EQ(messages.texts.size(), 1u);
        // The single message names the package and the reason.
        EXPECT_THAT(messages.texts[0].toStdString(), HasSubstr(item.name));
        EXPECT_THAT(messages.texts[0].toStdString(), HasSubstr(item.message));
        EXPECT_TRUE(ReadAll(local) == before);
        EXPECT_FALSE(QFile::exists(local + QStringLiteral(".bak")));
        EXPECT_EQ(TemporaryFiles(), QStringList());
        // The refused module still needs an upgrade, so a later run tries again.
        EXPECT_TRUE(module.NeedsUpgrade());
        EXPECT_FALSE(upgrade.RestartNeeded());
    }
}

// A newer program and a newer package: when either does not arrive whole, or the user
// cancels, neither goes in place and no restart is asked; a file that can neither be put in
// place nor left to the restart helper takes back those put in place before it.
TEST_F(ModuleVersionControlTest, AnUpgradeGoesInPlaceWholeOrNotAtAll)
{
    // The program's bytes before any upgrade, compared after each failed case.
    const QByteArray oldProgram = ReadAll(control.ApplicationFilePath());
    StoreProgram(V(2, 0, 0, 1), ReadAll(CopyWithVersion(Path(QStringLiteral("nytt")), V(2, 0, 0, 1))));
    const QByteArray build = ReadAll(CopyWithVersion(Path(QStringLiteral("bygg")), V(1, 0, 0, 2)));
    const QString package = CopyWithVersion(Path(QStringLiteral("Pakke.bpl")), V(1, 0, 0, 1));
    const QByteArray oldPackage = ReadAll(package);

    // Cancel is pressed as the package's download begins, after the program has arrived.
    QPushButton* cancel = control.Progress().Window()->findChild<QPushButton*>();
    ASSERT_TRUE(cancel);
    bool cancelPackage = false;
    // Watches the progress window's title changes; once the title names Pakke.bpl and the case
    // asks for it, Cancel is clicked.
    struct TCancelFilter : QObject {
        std::function<bool(QEvent*)> filter;
        bool eventFilter(QObject*, QEvent* event) override { return filter(event); }
    } cancelFilter;
    cancelFilter.filter = [&](QEvent* event) {
        if (cancelPackage && event->type() == QEvent::WindowTitleChange
            && control.Progress().Window()->windowTitle().contains(QStringLiteral("Pakke.bpl")))
            cancel->click();
        // Returning false lets every event through to the window; the filter only watches.
        return false;
    };
    control.Progress().Window()->installEventFilter(&cancelFilter);

    // The cut case stores half the compressed stream and expects one message; the cancelled case
    // stores a whole stream and expects none, because a cancel is not reported.
    struct Case {
        const char* name;
        QByteArray stream;
        bool cancelled;
    } cases[] = {{"cut package", Compressed(build).left(Compressed(build).size() / 2), false},
                 {"cancelled package", Compressed(build), true}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Package rows are rebuilt per case, so each case stores exactly one version.
        Superuser(QStringLiteral("DELETE FROM nax_app.app__pakke"));
        StorePackage(QStringLiteral("Pakke.bpl"), FolderPath(), V(1, 0, 0, 2), build.size(), item.stream, Sha256(build));
        cancelPackage = item.cancelled;
        messages.texts.clear();
        ASSERT_TRUE(control.NeedsUpgrade());
        // Reads the package into control, as the other upgrade tests do, so UpgradeAll takes it
        // along with the program.
        control.ModuleByName(QStringLiteral("PAKKE.BPL"));
        control.UpgradeAll();
        EXPECT_EQ(messages.texts.size(), item.cancelled ? 0u : 1u);
        // The program arrived before the package failed, yet the old file is still in place.
        EXPECT_TRUE(ReadAll(control.ApplicationFilePath()) == oldProgram);
        EXPECT_TRUE(ReadAll(package) == oldPackage);
        EXPECT_FALSE(control.RestartNeeded());
        // The program module still needs its upgrade, and no restart folder is left behind.
        EXPECT_TRUE(control.ModuleByName(QStringLiteral("NAXPROG")).NeedsUpgrade());
        EXPECT_EQ(TemporaryFiles(), QStringList());
        EXPECT_TRUE(control.RestartFolder().isEmpty());
    }

    // Whole, the set goes in place together and the program restarts into it.
    cancelPackage = false;
    Superuser(QStringLiteral("DELETE FROM nax_app.app__pakke"));
    StoreBuild(QStringLiteral("Pakke.bpl"), FolderPath(), V(1, 0, 0, 2), build);
    control.UpgradeAll();
    EXPECT_TRUE(ReadAll(package) == build);
    EXPECT_FALSE(ReadAll(control.ApplicationFilePath()) == oldProgram);
    EXPECT_TRUE(control.RestartNeeded());
}

TEST_F(ModuleVersionControlTest, ATargetThatCannotBeReplacedIsLeftToTheHelperOnce)
{
    const QByteArray build = ReadAll(CopyWithVersion(Path(QStringLiteral("bygg")), V(1, 0, 0, 2)));
    StoreBuild(QStringLiteral("Last.bpl"), FolderPath(), V(1, 0, 0, 2), build);
    const QString local = CopyWithVersion(Path(QStringLiteral("Last.bpl")), V(1, 0, 0, 1));
    // A backup that cannot be deleted makes the replacement fail.
    QDir().mkpath(Path(QStringLiteral("Last.bpl.bak/innhald")));

    // Each Download cannot replace the file and leaves it to the helper; after two calls the
    // request still holds only one rename for the target.
    TNaxLoadableModule& module = control.ModuleByName(QStringLiteral("LAST.BPL"));
    module.Download();
    module.Download();
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_TRUE(control.RestartNeeded());
    const TNaxRestartRequest request = TNaxRestartRequest::Load(control.RestartRequestFile());
    ASSERT_EQ(request.Renames().size(), 1);
    EXPECT_EQ(request.Renames()[0].target, local);
    // The rename's source is the second download's file, so the later download replaces the
    // earlier one in the request.
    EXPECT_TRUE(ReadAll(request.Renames()[0].source) == build) << "the later download's file";
    // Both downloads' temporary files remain in the folder.
    EXPECT_EQ(TemporaryFiles().size(), 2);
    // Masking with 0x0077 keeps Qt's group and other permission bits; zero means only the owner
    // can reach the folder.
    EXPECT_EQ(QFileInfo(QFileInfo(control.RestartRequestFile()).path()).permissions() & 0x0077, 0)
        << "the request lies in a folder of the user's own";
}

TEST_F(ModuleVersionControlTest, TheRestartCarriesNoPasswordAndStartsTheHelperFromAFolderOfItsOwn)
{
    // Each case gives the program's own arguments, the extra ones and the result: the first ends
    // with a single -u pair, the third keeps /U in place but stripped and appends the extra -u,
    // and the last, with nothing extra, strips the own -u to gjest/.
    struct Case {
        QStringList own;
        QStringList extra;
        QStringList restart;
    } cases[] = {
        {{"-u", "kurator/hemmelig@nax_demo"}, {"-u", "kurator/@nax_demo"}, {"-u", "kurator/@nax_demo"}},
        {{}, {"-u", "kurator/@nax_demo"}, {"-u", "kurator/@nax_demo"}},
        {{"-a", "3", "/U", "naxadmin/pw@db", "fil med blank"},
         {"-u", "naxadmin/@db"},
         {"-a", "3", "/U", "naxadmin/@db", "fil med blank", "-u", "naxadmin/@db"}},
        {{"-u", "gjest/x"}, {}, {"-u", "gjest/"}},
    };
    for (const Case& item : cases)
        EXPECT_EQ(RestartArguments(item.own, item.extra), item.restart) << item.own.join(' ').toStdString();

    // The recording starter lets the helper's command line be checked without starting anything.
    control.RestartApplication({QStringLiteral("-u"), QStringLiteral("kurator/@nax_demo")});
    ASSERT_EQ(started.size(), 1);
    // The program is asked to end once, after the helper has started.
    EXPECT_EQ(ended, 1);
    const QString helper = started[0][0];
    // The helper gets the request file as its only argument.
    EXPECT_EQ(started[0].mid(1), QStringList{control.RestartRequestFile()});
    // The helper is a copy of the built init program, placed in the request's folder and made
    // executable.
    EXPECT_EQ(QFileInfo(helper).path(), QFileInfo(control.RestartRequestFile()).path());
    EXPECT_TRUE(ReadAll(helper) == ReadAll(QStringLiteral(NAX_INIT_PROGRAM)));
    EXPECT_TRUE(QFileInfo(helper).isExecutable());
    const TNaxRestartRequest request = TNaxRestartRequest::Load(control.RestartRequestFile());
    EXPECT_EQ(request.Application(), control.ApplicationFilePath());
    // The restart's arguments end with the ones passed in here.
    EXPECT_EQ(request.Arguments().mid(request.Arguments().size() - 2),
              (QStringList{QStringLiteral("-u"), QStringLiteral("kurator/@nax_demo")}));
    // No password text from the argument cases reaches the request file.
    EXPECT_FALSE(ReadAll(control.RestartRequestFile()).contains("hemmelig"));

    // A starter that fails makes RestartApplication throw this message, and the program is not
    // asked to end, so ended stays 1.
    control.SetProcessStarter([](const QString&, const QStringList&) { return false; });
    try {
        control.RestartApplication({});
        FAIL() << "a helper that does not start is an error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Klarer ikke å starte programmet på nytt"));
    }
    EXPECT_EQ(ended, 1);
}

TEST_F(ModuleVersionControlTest, RegisteringTheProgramTwiceOrAsTheCuratorIsRefused)
{
    control.SetSession(&administrator);
    control.AddApplicationModule();
    administrator.Commit();
    EXPECT_EQ(SuperuserValue(QStringLiteral("SELECT versjon || ':' || bytes || ':' || sha256 FROM nax_app.app__app_versjonar")),
              QStringLiteral("%1:%2:%3")
                  .arg(V(2, 0, 0, 0))
                  .arg(QFileInfo(control.ApplicationFilePath()).size())
                  .arg(Sha256(ReadAll(control.ApplicationFilePath()))));
    // A stored build keeps the digest it was stored with; only its access role changes.
    for (const char* change : {"sha256 = sha256", "bytes = 1", "ktrl#les_rolle = 'DEVELOPER'"}) {
        TOracleQuery update;
        update.SetSession(&administrator);
        update.SetSQL(QStringLiteral("update app__app_versjonar set %1").arg(QLatin1String(change)));
        if (QByteArray(change).startsWith("ktrl"))
            EXPECT_NO_THROW(update.Execute());
        else
            EXPECT_THROW(update.Execute(), EOracleError) << change;
    }
    // A second registration of the same version throws this message.
    try {
        control.AddApplicationModule();
        FAIL() << "registered twice";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Denne versjonen av NAXPROG er allereie registrert"));
    }
    // Rolls back the role change and keeps the committed registration.
    administrator.Rollback();

    // What the administrator stored comes back whole to the curator.
    QFile::rename(control.ApplicationFilePath(), Path(QStringLiteral("gammal")));
    control.SetSession(&curator);
    // The program file was renamed away, so the curator's control needs an upgrade and rebuilds
    // the file from the stored build.
    ASSERT_TRUE(control.NeedsUpgrade());
    control.UpgradeAll();
    // The restored file equals the one that was registered.
    EXPECT_TRUE(ReadAll(control.ApplicationFilePath()) == ReadAll(Path(QStringLiteral("gammal"))));

    // With the program row gone, the curator tries to register and the database refuses the
    // privilege; the error text carries ORA-01031.
    Superuser(QStringLiteral("DELETE FROM nax_app.app__applikasjon"));
    try {
        control.AddApplicationModule();
        FAIL() << "the curator may not register";
    } catch (const Exception& error) {
        EXPECT_THAT(error.message().toStdString(), HasSubstr("ORA-01031"));
    }
    // A control with no session set refuses to register.
    TNaxModuleVersionControl unset;
    EXPECT_THROW(unset.AddApplicationModule(), Exception);
}

TEST_F(ModuleVersionControlTest, APackageIsStoredOnceAndLinkedToTheProgram)
{
    control.SetSession(&administrator);
    const QString package = CopyWithVersion(Path(QStringLiteral("Vis.bpl")), V(1, 2, 0, 0));
    // Registering the same file twice stores one version row, and the package folder is stored as
    // {app}.
    control.AddPackageModule(package);
    control.AddPackageModule(package);
    EXPECT_EQ(AdministratorValue(QStringLiteral("SELECT count(*) || ':' || min(pakke_id) || ':' || min(p.katalog) FROM "
                                            "nax_app.app__pakke_versjonar v JOIN nax_app.app__pakke p USING (pakke_id)")),
              QStringLiteral("1:VIS.BPL:{app}"));
    // An empty path is refused.
    EXPECT_THROW(control.AddPackageModule(QString()), Exception);
    // An empty file has no version block, so registration throws an error that names the file.
    QFile unversioned(Path(QStringLiteral("Tom.bpl")));
    ASSERT_TRUE(unversioned.open(QIODevice::WriteOnly));
    unversioned.close();
    try {
        control.AddPackageModule(unversioned.fileName());
        FAIL();
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Finner ikke versjonsinformasjon for [%1]").arg(unversioned.fileName()));
    }

    // A package loaded in the process is linked to the program's version.
    QLibrary loaded(CopyWithVersion(Path(QStringLiteral("Lasta.bpl")), V(1, 3, 0, 0)));
    ASSERT_TRUE(loaded.load()) << loaded.errorString().toStdString();
    control.AddApplicationModule();
    EXPECT_EQ(AdministratorValue(QStringLiteral("SELECT string_agg(app_id || '/' || pakke_id || '/' || pakke_versjon, ',') "
                                            "FROM nax_app.app__app_pakke_ver_kpl")),
              QStringLiteral("NAXPROG/LASTA.BPL/%1").arg(V(1, 3, 0, 0)));
    // Nothing here was committed, so the rollback removes everything this test wrote.
    administrator.Rollback();
}

// A package the shell reads from the database is a module: its file is where the database
// says, and it loads from there.
TEST_F(ModuleVersionControlTest, APackageReadFromTheDatabaseLoadsFromItsModulesPath)
{
    const QString file = CopyWithVersion(Path(QStringLiteral("Fjern.bpl")), V(1, 0, 0, 0));
    StorePackage(QStringLiteral("Fjern.bpl"), FolderPath(), V(1, 0, 0, 0), 10);
    // The name matches in any case; the module takes the stored upper-cased id as its file name
    // and the local copy as its path.
    std::unique_ptr<TNaxLoadablePackage> package =
        TNaxLoadableModule::CreateByName<TNaxLoadablePackage>(control, QStringLiteral("fjern.bpl"));
    EXPECT_EQ(package->GetFileName(), QStringLiteral("FJERN.BPL"));
    EXPECT_EQ(package->LocalPath(), file);
    EXPECT_EQ(package->VersionControl(), &control);
    EXPECT_FALSE(package->NeedsUpgrade());

    // Viewer definitions are set up with a test application before the package is asked about its
    // viewers.
    InitializeViewerDefinitions(std::make_shared<NaxTest::TestApplication>());
    EXPECT_TRUE(package->GetPackage()->HasViewer(QStringLiteral("TNaxTestViewerA")));
    package.reset();
    // Finalized only after the package was released above.
    FinalizeViewerDefinitions();
}

// The demo's viewer definitions as they stand, in a database of their own.
class ViewerDefinitionsTest : public NaxTest::DatabaseTest {
protected:
    // Runs SQL as superuser and fails the test on any error.
    static void Superuser(const QString& sql)
    {
        const auto result = NaxTest::Connection(database().asSuperuser()).execute(sql);
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    }
};

TEST_F(ViewerDefinitionsTest, EveryDemoTableKeepsItsViewerAndARoleHidesALink)
{
    // Picks one viewer per table, lowest prioritet first with viewer_id breaking ties, and lists
    // them as table=viewer in table order.
    const QString best = QStringLiteral(
        "SELECT string_agg(tabell_id || '=' || viewer_id, ',' ORDER BY tabell_id) FROM (SELECT DISTINCT ON (tabell_id) "
        "tabell_id, viewer_id FROM nax_app.app__tabell_viewer ORDER BY tabell_id, prioritet, viewer_id) t");
    EXPECT_EQ(NaxTest::Connection(database().as(NaxTest::kCurator)).value(best),
              QStringLiteral("1=TEtnoGjenstand,2=TNAXEtnoObjektViewer,3=TNAXEtnografisk,5=TNAXV_HeleEtnografisk,"
                             "6=TEtnoMottaksviewer,30=TNaxViewHTML,39=TNAXV_SystemSak,40=TBibliographyViewer,41=TNAXTranslationViewer"));
    // A read role on TEtnoGjenstand's table links hides them from the curator, who then gets the
    // next viewer for table 1, while the administrator still sees it.
    Superuser(QStringLiteral("UPDATE nax_app.app__viewer_tabell SET \"ktrl#les_rolle\" = 'NAXR_LOKALADM' "
                             "WHERE viewer_id = 'TEtnoGjenstand'"));
    EXPECT_THAT(NaxTest::Connection(database().as(NaxTest::kCurator)).value(best).toStdString(),
                HasSubstr("1=TNAXEtnoObjektViewer"));
    EXPECT_THAT(NaxTest::Connection(database().as(NaxTest::kAdministrator)).value(best).toStdString(),
                HasSubstr("1=TEtnoGjenstand"));
    // Clears every link's role again, so later tests see the definitions as they stood.
    Superuser(QStringLiteral("UPDATE nax_app.app__viewer_tabell SET \"ktrl#les_rolle\" = NULL"));
}

// The block binds the viewer id that its own RETURNING sets; a viewer known already adds
// nothing, and the package is marked as registering through its entry point.
TEST_F(ModuleVersionControlTest, APackagesViewersRegisteredTwiceAreStoredOnce)
{
    control.SetSession(&administrator);
    control.AddPackageModule(CopyWithVersion(Path(QStringLiteral("Vis.bpl")), V(1, 0, 0, 0)));
    const QStringList viewers{QStringLiteral("TVisA"), QStringLiteral("TVisB")};
    // Registering the same two viewers twice leaves one row each, named by its id, linked to
    // VIS.BPL and with priority 1.
    RegisterPackageViewers(&administrator, QStringLiteral("VIS.BPL"), viewers);
    RegisterPackageViewers(&administrator, QStringLiteral("VIS.BPL"), viewers);
    // Committed so that the superuser connection can read the rows.
    administrator.Commit();
    EXPECT_EQ(SuperuserValue(QStringLiteral("SELECT string_agg(v.viewer_id || ':' || v.viewer_namn || ':' || vp.pakke_id "
                                            "|| ':' || v.prioritet, ',' ORDER BY v.viewer_id) FROM nax_app.app__viewer v "
                                            "JOIN nax_app.app__viewer_pakke vp USING (viewer_id) WHERE vp.pakke_id = 'VIS.BPL'")),
              QStringLiteral("TVisA:TVisA:VIS.BPL:1,TVisB:TVisB:VIS.BPL:1"));
    EXPECT_EQ(SuperuserValue(QStringLiteral("SELECT reg_prosedyre FROM nax_app.app__pakke WHERE pakke_id = 'VIS.BPL'")),
              QStringLiteral("RegisterPackage"));
    // SetUp clears only package and program rows, so the committed viewers are deleted here.
    Superuser(QStringLiteral("DELETE FROM nax_app.app__viewer WHERE viewer_id LIKE 'TVis%'"));
}

// Fills the tables with two NAXPROG versions and three packages; the second of VIS.BPL's two
// versions needs BASIS.BPL. Each program version links to a VIS.BPL version, and one viewer,
// TVisTest with priority 5, belongs to VIS.BPL and shows table 4. The dialog opens on these rows
// under the administrator's session.
class VersionControlDialogTest : public ModuleVersionControlTest {
protected:
    void SetUp() override
    {
        ModuleVersionControlTest::SetUp();
        Superuser(QStringLiteral(R"SQL(
INSERT INTO nax_app.app__applikasjon VALUES ('NAXPROG', 'NAXPROG');
INSERT INTO nax_app.app__app_versjonar (app_id, versjon, bytes) VALUES ('NAXPROG', 1, 0), ('NAXPROG', 2, 0);
INSERT INTO nax_app.app__pakke (pakke_namn, katalog) VALUES ('Basis.bpl', '{app}'), ('Vis.bpl', '{app}'), ('Utan.bpl', '{app}');
INSERT INTO nax_app.app__pakke_versjonar (pakke_id, versjon, bytes) VALUES
  ('BASIS.BPL', 1, 0), ('VIS.BPL', 1, 0), ('VIS.BPL', 2, 0), ('UTAN.BPL', 1, 0);
INSERT INTO nax_app.app__pakke_versjonar_kopling VALUES ('VIS.BPL', 2, 'BASIS.BPL', 1);
INSERT INTO nax_app.app__app_pakke_ver_kpl VALUES ('NAXPROG', 2, 'VIS.BPL', 2), ('NAXPROG', 1, 'VIS.BPL', 1);
INSERT INTO nax_app.app__viewer (viewer_namn, prioritet) VALUES ('TVisTest', 5);
INSERT INTO nax_app.app__viewer_pakke VALUES ('TVisTest', 'VIS.BPL');
INSERT INTO nax_app.app__viewer_tabell (viewer_id, tabell_id) VALUES ('TVisTest', 4);
)SQL"));
        control.SetSession(&administrator);
        dialog = std::make_unique<TVersionControlDlg>(nullptr, control);
    }
    void TearDown() override
    {
        // The dialog is closed first, while its session and rows still exist.
        dialog.reset();
        ModuleVersionControlTest::TearDown();
        // The base SetUp does not clear viewers, so the fixture's viewer is removed here.
        Superuser(QStringLiteral("DELETE FROM nax_app.app__viewer WHERE viewer_id = 'TVisTest'"));
    }

    // Counts one table's rows that match a condition, returned as text, through the superuser
    // connection.
    static QString Count(const QString& table, const QString& where)
    {
        return SuperuserValue(QStringLiteral("SELECT count(*) FROM nax_app.%1 WHERE %2").arg(table, where));
    }
    // The grid's column of the caption; past the last when none has it.
    static int ColumnOf(const QTableView& grid, const QString& caption)
    {
        // Scans header captions from the left, so a missing caption returns columnCount, which
        // callers check against.
        int column = 0;
        while (column < grid.model()->columnCount() && grid.model()->headerData(column, Qt::Horizontal).toString() != caption)
            ++column;
        return column;
    }

    std::unique_ptr<TVersionControlDlg> dialog;
};

TEST_F(VersionControlDialogTest, ListsFollowTheirMastersAndAllPackagesShowThoseWithoutViewers)
{
    TOracleDataSet& applications = dialog->DataSet(QStringLiteral("ApplicationDataSet"));
    // The program list shows both versions, newest first, and the linked list follows the current
    // version 2 to its one link.
    ASSERT_EQ(applications.RecordCount(), 2);
    EXPECT_EQ(applications.FieldByName(QStringLiteral("VERSJON"))->AsInteger(), 2) << "the newest first";
    TOracleDataSet& linked = dialog->DataSet(QStringLiteral("ApplicationRequiredPackagesDataSet"));
    EXPECT_EQ(linked.RecordCount(), 1);
    EXPECT_EQ(linked.FieldByName(QStringLiteral("VERSJON"))->AsInteger(), 2);

    TOracleDataSet& packages = dialog->DataSet(QStringLiteral("PackagesDataSet"));
    // By default the package list shows only packages with viewers, here VIS.BPL; the radio button
    // widens it to all three.
    EXPECT_EQ(packages.RecordCount(), 1);
    dialog->findChild<QRadioButton*>(QStringLiteral("AllPackagesRadio"))->click();
    EXPECT_EQ(packages.RecordCount(), 3);
    // The last package is VIS.BPL, and the version and required-package lists follow it to its two
    // versions and to BASIS.BPL.
    packages.Last();
    EXPECT_EQ(packages.FieldByName(QStringLiteral("PAKKE_ID"))->AsString(), QStringLiteral("VIS.BPL"));
    TOracleDataSet& versions = dialog->DataSet(QStringLiteral("PackageVersionDataSet"));
    EXPECT_EQ(versions.RecordCount(), 2);
    EXPECT_EQ(dialog->DataSet(QStringLiteral("PackageRequiredPackagesDataSet")).FieldByName(QStringLiteral("PAKKE_ID"))->AsString(),
              QStringLiteral("BASIS.BPL"));
    EXPECT_EQ(dialog->Pages()->count(), 3);

    // The table list shows its group panel; grouped by schema, the table focused in it is the
    // one whose viewers are listed beside it.
    auto* tableGrid = dialog->findChild<TNaxResultGrid*>(QStringLiteral("TableDataSetGrid"));
    ASSERT_TRUE(tableGrid);
    EXPECT_TRUE(tableGrid->GroupPanel()->isVisibleTo(tableGrid));
    // Grouping by SKJEMA changes the order of view rows, so the scan works on data set rows and
    // IndexOfDataSetRow maps the found row to its view index.
    tableGrid->GroupByColumn(tableGrid->ColumnOfField(QStringLiteral("SKJEMA")));
    TOracleDataSet& tables = dialog->DataSet(QStringLiteral("TableDataSet"));
    tables.Last();
    int row = 0;
    while (row < tables.RecordCount() && tables.RowValue(row, *tables.FieldByName(QStringLiteral("TABELL_ID"))).toInt() != 4)
        ++row;
    ASSERT_LT(row, tables.RecordCount());
    tableGrid->View()->setCurrentIndex(tableGrid->Model()->IndexOfDataSetRow(row));
    // Setting the view's current index moves the data set to table 4, and the table's viewer list
    // follows it.
    EXPECT_EQ(tables.FieldByName(QStringLiteral("TABELL_ID"))->AsInteger(), 4);
    TOracleDataSet& tableViewers = dialog->DataSet(QStringLiteral("TableViewerDataSet"));
    ASSERT_EQ(tableViewers.RecordCount(), 1);
    EXPECT_EQ(tableViewers.FieldByName(QStringLiteral("VIEWER_ID"))->AsString(), QStringLiteral("TVisTest"));
}

TEST_F(VersionControlDialogTest, EditsAreAppliedByTheirHandlersAndCommitted)
{
    TOracleDataSet& applications = dialog->DataSet(QStringLiteral("ApplicationDataSet"));
    // Posting a role change writes it at once; the superuser connection sees it, so it has been
    // committed.
    applications.Edit();
    applications.FieldByName(QStringLiteral("KTRL#LES_ROLLE"))->SetAsString(QStringLiteral("NAXR_LOKALADM"));
    applications.Post();
    EXPECT_EQ(SuperuserValue(QStringLiteral("SELECT \"ktrl#les_rolle\" FROM nax_app.app__app_versjonar WHERE versjon = 2")),
              QStringLiteral("NAXR_LOKALADM"));

    // A program version goes with its package links, in one block.
    applications.Delete();
    // Deleting version 2 removed its package link too, leaving version 1's link as the only one.
    EXPECT_EQ(Count(QStringLiteral("app__app_versjonar"), QStringLiteral("versjon = 2")), QStringLiteral("0"));
    EXPECT_EQ(Count(QStringLiteral("app__app_pakke_ver_kpl"), QStringLiteral("app_versjon = 2")), QStringLiteral("0"));
    EXPECT_EQ(Count(QStringLiteral("app__app_pakke_ver_kpl"), QStringLiteral("true")), QStringLiteral("1"));

    // These three lists refuse new rows with the same message.
    for (const char* name : {"ApplicationDataSet", "PackageVersionDataSet", "PackagesDataSet"}) {
        try {
            dialog->DataSet(QLatin1String(name)).Insert();
            ADD_FAILURE() << name << " took a new row";
        } catch (const Exception& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Du kan ikke legge til eller fjerne rader"));
        }
    }

    // A package version's role change is stored the same way.
    TOracleDataSet& versions = dialog->DataSet(QStringLiteral("PackageVersionDataSet"));
    versions.Edit();
    versions.FieldByName(QStringLiteral("KTRL#LES_ROLLE"))->SetAsString(QStringLiteral("DEVELOPER"));
    versions.Post();
    EXPECT_EQ(SuperuserValue(QStringLiteral("SELECT \"ktrl#les_rolle\" FROM nax_app.app__pakke_versjonar WHERE "
                                            "pakke_id = 'VIS.BPL' AND versjon = 2")),
              QStringLiteral("DEVELOPER"));

    // A package goes with its viewers, their links, its versions and their links.
    dialog->DataSet(QStringLiteral("PackagesDataSet")).Delete();
    EXPECT_EQ(Count(QStringLiteral("app__pakke"), QStringLiteral("pakke_id = 'VIS.BPL'")), QStringLiteral("0"));
    EXPECT_EQ(Count(QStringLiteral("app__pakke_versjonar"), QStringLiteral("pakke_id = 'VIS.BPL'")), QStringLiteral("0"));
    EXPECT_EQ(Count(QStringLiteral("app__viewer"), QStringLiteral("viewer_id = 'TVisTest'")), QStringLiteral("0"));
    EXPECT_EQ(Count(QStringLiteral("app__viewer_tabell"), QStringLiteral("viewer_id = 'TVisTest'")), QStringLiteral("0"));
    EXPECT_EQ(Count(QStringLiteral("app__pakke_versjonar_kopling"), QStringLiteral("true")), QStringLiteral("0"));
    EXPECT_EQ(Count(QStringLiteral("app__app_pakke_ver_kpl"), QStringLiteral("true")), QStringLiteral("0"));
    // BASIS.BPL, which VIS.BPL needed, stays in place.
    EXPECT_EQ(Count(QStringLiteral("app__pakke"), QStringLiteral("pakke_id = 'BASIS.BPL'")), QStringLiteral("1"));
}

// "Registrer &pakker" once the file is chosen, with a package built by the project: the
// package is stored compressed, and the viewers its entry point hands the live application
// are registered; a second registration adds nothing and succeeds.
TEST_F(VersionControlDialogTest, RegisteringABuiltPackageStoresItAndTheViewersItOffers)
{
    // Set before registering and cleared at the end, so later tests run without a live
    // application.
    const auto application = std::make_shared<NaxTest::TestApplication>();
    SetNaxApplication(application);
    const QString file = CopyWithVersion(Path(QStringLiteral("NaxTestPackage.bpl")), V(3, 1, 0, 0));
    const QByteArray bytes = ReadAll(file);
    // The second round registers the same file again and must leave the same single row and the
    // same two viewers.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        dialog->RegisterPackageFiles({file});
        // The round-th message is the success text, so each round reports exactly once.
        EXPECT_EQ(messages.texts.value(round), QStringLiteral("Registrering av moduler er utført"));
        // The large object's MD5 matches this test's own compression of the file, so the stream is
        // the file as Compressed produces it; versjon, bytes and sha256 describe the uncompressed
        // file.
        EXPECT_EQ(SuperuserValue(QStringLiteral("SELECT count(*) || ':' || min(versjon) || ':' || min(bytes) || ':' || "
                                                "min(md5(lo_get(bpl))) || ':' || min(sha256) FROM nax_app.app__pakke_versjonar "
                                                "WHERE pakke_id = 'NAXTESTPACKAGE.BPL'")),
                  QStringLiteral("1:%1:%2:%3:%4")
                      .arg(V(3, 1, 0, 0))
                      .arg(bytes.size())
                      .arg(QString::fromLatin1(QCryptographicHash::hash(Compressed(bytes), QCryptographicHash::Md5).toHex()),
                           Sha256(bytes)));
        EXPECT_EQ(SuperuserValue(QStringLiteral("SELECT string_agg(v.viewer_id || ':' || p.reg_prosedyre, ',' ORDER BY "
                                                "v.viewer_id) FROM nax_app.app__viewer_pakke v JOIN nax_app.app__pakke p "
                                                "USING (pakke_id) WHERE pakke_id = 'NAXTESTPACKAGE.BPL'")),
                  QStringLiteral("TNaxTestViewerA:RegisterPackage,TNaxTestViewerB:RegisterPackage"));
    }
    TOracleDataSet& packages = dialog->DataSet(QStringLiteral("PackagesDataSet"));
    EXPECT_TRUE(packages.Locate(QStringLiteral("PAKKE_ID"), QStringLiteral("NAXTESTPACKAGE.BPL")))
        << "the lists are read again";
    SetNaxApplication(nullptr);
    // SetUp does not remove committed viewers, so they are deleted here.
    Superuser(QStringLiteral("DELETE FROM nax_app.app__viewer WHERE viewer_id LIKE 'TNaxTestViewer%'"));
}

// As the window opens, the first viewer's tables show their look-up texts in a column as wide
// as those texts.
TEST_F(VersionControlDialogTest, TheLookupColumnIsFittedToItsTexts)
{
    auto* grid = dialog->findChild<QTableView*>(QStringLiteral("ViewerTableDataSetGrid"));
    ASSERT_TRUE(grid);
    ASSERT_GT(grid->model()->rowCount(), 0);
    // Finds the Tabell column by its caption, not by a fixed index.
    const int column = ColumnOf(*grid, QStringLiteral("Tabell"));
    ASSERT_LT(column, grid->model()->columnCount());
    auto* delegate = qobject_cast<QStyledItemDelegate*>(grid->itemDelegateForColumn(column));
    ASSERT_TRUE(delegate);
    // The cell's edit value is the table id, which the delegate turns into the look-up text.
    const QVariant id = grid->model()->index(0, column).data(Qt::EditRole);
    const QString text = delegate->displayText(id, QLocale());
    EXPECT_NE(text, id.toString()) << "the look-up's text, not the id";
    // The column is at least as wide as the drawn text.
    EXPECT_GE(grid->columnWidth(column), grid->fontMetrics().horizontalAdvance(text));
    // The view's own measure of the column, as the grid fits its columns by it.
    EXPECT_GE(grid->columnWidth(column), static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(column));
}

// A viewer's table is chosen by its text from the look-up; a new link belongs to the viewer
// and needs a table, but no role.
TEST_F(VersionControlDialogTest, AViewersTableIsChosenFromTheLookupAndOnlyTheRoleMayStayEmpty)
{
    // Locating TVisTest makes the link list show its single link.
    TOracleDataSet& viewers = dialog->DataSet(QStringLiteral("ViewerDataSet"));
    ASSERT_TRUE(viewers.Locate(QStringLiteral("VIEWER_ID"), QStringLiteral("TVisTest")));
    TOracleDataSet& links = dialog->DataSet(QStringLiteral("ViewerTableDataSet"));
    ASSERT_EQ(links.RecordCount(), 1);
    auto* grid = dialog->findChild<QTableView*>(QStringLiteral("ViewerTableDataSetGrid"));
    ASSERT_TRUE(grid);
    const int column = ColumnOf(*grid, QStringLiteral("Tabell"));
    const QModelIndex cell = grid->model()->index(0, column);
    TOracleDataSet& tables = dialog->DataSet(QStringLiteral("TableLookupDataSet"));
    // Positions the look-up on table 4, whose text the delegate must show for the link's cell.
    ASSERT_TRUE(tables.Locate(QStringLiteral("TABELL_ID"), 4));
    auto* delegate = qobject_cast<QStyledItemDelegate*>(grid->itemDelegateForColumn(column));
    ASSERT_TRUE(delegate);
    EXPECT_EQ(delegate->displayText(cell.data(Qt::EditRole), QLocale()), tables.FieldByName(QStringLiteral("TEKST"))->AsString());

    // The editor is a combo box listing every look-up row and set to the cell's current table.
    std::unique_ptr<QWidget> editor(delegate->createEditor(grid->viewport(), {}, cell));
    auto* list = qobject_cast<QComboBox*>(editor.get());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), tables.RecordCount());
    delegate->setEditorData(list, cell);
    EXPECT_EQ(list->currentData().toInt(), 4);
    // Picks the entry that is not current, index 1 when at 0 and otherwise 0, so the posted value
    // always changes.
    list->setCurrentIndex(list->currentIndex() == 0 ? 1 : 0);
    const int chosen = list->currentData().toInt();
    delegate->setModelData(list, grid->model(), cell);
    // The chosen id is stored for TVisTest.
    links.Post();
    EXPECT_EQ(Count(QStringLiteral("app__viewer_tabell"), QStringLiteral("viewer_id = 'TVisTest' AND tabell_id = %1").arg(chosen)),
              QStringLiteral("1"));

    // A new link takes TVisTest from the master viewer.
    links.Append();
    EXPECT_EQ(links.FieldByName(QStringLiteral("VIEWER_ID"))->AsString(), QStringLiteral("TVisTest"));
    // Posting without a table throws a required-value error.
    try {
        links.Post();
        ADD_FAILURE() << "a link without a table was posted";
    } catch (const Exception& error) {
        EXPECT_THAT(error.message().toStdString(), HasSubstr("må ha en verdi"));
    }
    // With a table set and no role, the post succeeds and the role is stored as NULL.
    links.FieldByName(QStringLiteral("TABELL_ID"))->SetValue(4);
    links.Post();
    EXPECT_EQ(Count(QStringLiteral("app__viewer_tabell"),
                    QStringLiteral("viewer_id = 'TVisTest' AND tabell_id = 4 AND \"ktrl#les_rolle\" IS NULL")),
              QStringLiteral("1"));
}

} // namespace
