/*
 * Keeps the program and package files in step with builds stored in an Oracle database.
 * TNaxModuleVersionControl holds a list of TNaxLoadableModule entries, each filled from the
 * database or from a local file. Install fetches every chosen build into a temporary file beside
 * its target and checks its digest and version, then puts the whole set in place or takes all of
 * it back. A file that cannot be replaced now is left to a restart helper, written out from bytes
 * carried in the program, through a request file in a private temporary folder. The same module
 * code registers the running program, its loaded packages and the packages they need as new stored
 * versions, compressed with zlib.
 */
#include "NAX_DynamicModuleVersionControl.h"

#include "NAX_FileVersion.h"
#include "NAX_Files.h"
#include "NAX_PackageInitInclude.h"
#include "NAX_ProgressDialog.h"
#include "NAX_Registry.h"
#include "NaxException.h"
#include "NaxRestartRequest.h"
#include "OracleError.h"
#include "OracleLob.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "MessageDlg.h"
#include "ZyDebugWindow.h"
#include "Zymisc.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cstdlib>
#include <link.h>
#include <zlib.h>

// The restart helper program, built with the project and carried inside the program.
extern "C" const char nax_init_image_begin[];
// The image's length is the distance from begin to end; RestartApplication writes exactly that
// many bytes.
extern "C" const char nax_init_image_end[];

namespace {

// Output chunk of InflateToDevice; progress is reported after each chunk is written, so at most
// every 8192 bytes.
constexpr qint64 kChunk = 8192;
// Every read of a stored build is a round trip to the server: it is read in large blocks and
// inflated in chunks.
constexpr qint64 kReadBlock = 1 << 18;
// The dialog texts take the module name and two kilobyte counts, where a kilobyte is a thousand
// bytes.
const QString kProgressCaption = QStringLiteral("Oppgraderer [%1]");
const QString kProgressMessage = QStringLiteral("Oppgraderer programfil (%1 kb av %2 kb er lagret)");
const QString kCannotCreateTemporary = QStringLiteral("Kan ikke opprette temporærfil");
const QString kCannotRestart = QStringLiteral("Klarer ikke å starte programmet på nytt");
const QString kUndefinedSession = QStringLiteral("Sesjonen er udefinert");
// A key path in the registry style, turned into a settings group when the package folder is
// written.
const QString kVersionControlKey = QStringLiteral("\\Software\\NAX\\Admin\\VersionControl");
const QString kBplDirectory = QStringLiteral("BplDirectory");
// The database error code the code treats as a duplicate key: on it an already stored version is
// reported, or a repeated link or viewer is skipped.
constexpr int kUniqueKey = 1;

// Each statement gets its own query object on the given session, and the caller owns it.
std::unique_ptr<TOracleQuery> NewQuery(TOracleSession* session, const QString& sql)
{
    auto query = std::make_unique<TOracleQuery>();
    query->SetSession(session);
    query->SetSQL(sql);
    return query;
}

bool IsLogonSwitch(const QString& argument)
{
    // Matches a two-character switch whose first character is one of the switch characters and
    // whose second is 'u' in either case.
    return argument.size() == 2 && kNaxSwitchChars.contains(argument.at(0)) && argument.at(1).toLower() == QLatin1Char('u');
}

// "user/password@db" without the password.
QString LogonWithoutPassword(const QString& logon)
{
    // Example: "user/secret@db" becomes "user/@db" and "user/secret" becomes "user/"; a logon
    // without a slash is kept whole.
    const qsizetype slash = logon.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return logon;
    const qsizetype at = logon.indexOf(QLatin1Char('@'), slash);
    return logon.left(slash + 1) + (at < 0 ? QString() : logon.mid(at));
}

bool ContainsSequence(const QStringList& arguments, const QStringList& sequence)
{
    // Looks for the sequence as a contiguous run: ["-p","x"] is found in ["-a","-p","x"] but not
    // in ["-p","-a","x"]. An empty sequence is always found.
    for (qsizetype start = 0; start + sequence.size() <= arguments.size(); ++start) {
        if (arguments.mid(start, sequence.size()) == sequence)
            return true;
    }
    return false;
}

QString RealPath(const QString& path)
{
    // canonicalFilePath resolves links but is empty for a missing file; the absolute path is used
    // then, so a path that does not exist can still be compared.
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? QFileInfo(path).absoluteFilePath() : real;
}

// The shared library of that id loaded in the process; empty when none is.
QString LoadedPathOf(const QString& moduleId)
{
    for (const QString& path : LoadedModulePaths()) {
        // Compared by module id, the upper-case file name, so a package loaded from another folder
        // or with other letter case still matches.
        if (NaxModuleId(path) == moduleId)
            return path;
    }
    return {};
}

// A program or package file as it is stored: its bytes, read once, so that what is
// compressed into the database is what its digest and length say.
struct TBuildFile {
    QByteArray bytes;
    // Hex SHA-256 of bytes, in the lower case that toHex gives.
    QString digest;
};

QString Sha256Hex(QIODevice& device)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the device to its end; a failed read raises with the device's error.
    if (!hash.addData(&device))
        throw Exception(QStringLiteral("Kan ikke lese fila: %1").arg(device.errorString()));
    return QString::fromLatin1(hash.result().toHex());
}

TBuildFile ReadBuildFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Kan ikke lese %1: %2").arg(fileName, file.errorString()));
    // readAll alone does not report failure, so the error state is checked after it.
    TBuildFile build{file.readAll(), {}};
    if (file.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("Kan ikke lese %1: %2").arg(fileName, file.errorString()));
    build.digest = QString::fromLatin1(QCryptographicHash::hash(build.bytes, QCryptographicHash::Sha256).toHex());
    return build;
}

// Streams the build, compressed, into the BLOB that an insert's RETURNING handed over.
void StoreCompressed(const QString& fileName, const TBuildFile& build, TLOBLocator& blob)
{
    QBuffer source;
    // The bytes already read and hashed are compressed, not a second read of the file, so the
    // stored blob matches the stored digest and length.
    source.setData(build.bytes);
    source.open(QIODevice::ReadOnly);
    if (!blob.open(QIODevice::ReadWrite))
        throw Exception(QStringLiteral("Kan ikke skrive den lagra versjonen av %1").arg(fileName));
    DeflateToDevice(source, blob);
}

QString VersionText(qint64 version)
{
    // A negative version is shown as a word for unknown instead of a number.
    return version < 0 ? QStringLiteral("ukjend") : FileVersionToString(version);
}

void ShowError(const std::exception& error)
{
    // The project's own exceptions show their message; any other exception shows what().
    const auto* own = dynamic_cast<const Exception*>(&error);
    MessageDlg(own ? own->message() : QString::fromLocal8Bit(error.what()), TMsgDlgType::mtError, TMsgDlgBtn::mbOK);
}

} // namespace

QString NaxModuleId(const QString& fileName)
{
    // Only the file name counts: "/opt/x/libA.bpl" and "libA.bpl" both give "LIBA.BPL".
    return QFileInfo(fileName).fileName().toUpper();
}

QString ExpandFolderMacros(const QString& folder)
{
    const QString programFolder = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
    QString expanded = folder;
    // All three macros stand for the program's folder, and only {app} adds a slash. Each is
    // replaced once, at its first occurrence in any case: with the program in /opt/nax, "{APP}lib"
    // becomes "/opt/nax/lib".
    for (const auto& [macro, value] : {std::pair{QStringLiteral("{sys}"), programFolder},
                                       std::pair{QStringLiteral("{win}"), programFolder},
                                       std::pair{QStringLiteral("{app}"), programFolder + QLatin1Char('/')}}) {
        const qsizetype at = expanded.indexOf(macro, 0, Qt::CaseInsensitive);
        if (at >= 0)
            expanded.replace(at, macro.size(), value);
    }
    return expanded;
}

QStringList LoadedModulePaths()
{
    // The program comes first, then every shared object the dynamic linker reports with a
    // non-empty name. All paths are resolved, so they compare with RealPath results elsewhere.
    QStringList paths{RealPath(QCoreApplication::applicationFilePath())};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<QStringList*>(data)->append(RealPath(QString::fromLocal8Bit(info->dlpi_name)));
            // Returning 0 keeps dl_iterate_phdr going over every loaded object.
            return 0;
        },
        &paths);
    return paths;
}

QStringList ArgumentsWithoutPasswords(const QStringList& arguments)
{
    QStringList cleaned = arguments;
    // Stops one short of the end because the logon is the argument after the switch; a switch
    // given as the last argument is left as it is.
    for (qsizetype i = 0; i + 1 < cleaned.size(); ++i) {
        if (IsLogonSwitch(cleaned[i]))
            cleaned[i + 1] = LogonWithoutPassword(cleaned[i + 1]);
    }
    return cleaned;
}

QStringList RestartArguments(const QStringList& ownArguments, const QStringList& extraArguments)
{
    QStringList arguments = ArgumentsWithoutPasswords(ownArguments);
    // Extras are added only when they are not already there as a run, so restarts that pass the
    // same extras do not pile them up. Example: ["-x"] with extras ["-p","a"] gives
    // ["-x","-p","a"], and the next restart gives the same.
    if (!extraArguments.isEmpty() && !ContainsSequence(arguments, extraArguments))
        arguments += extraArguments;
    return arguments;
}

void InflateToDevice(QIODevice& source, QIODevice& target, qint64 expectedBytes,
                     const std::function<void(qint64)>& progress)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        throw Exception(QStringLiteral("Kan ikke pakke ut den lagra fila"));
    // Ends the inflater on every exit, including the throws below.
    struct TEnd {
        z_stream* stream;
        ~TEnd() { inflateEnd(stream); }
    } end{&stream};
    QByteArray input;
    char output[kChunk];
    qint64 written = 0;
    int status = Z_OK;
    // Input is read in 256 KiB blocks only once the previous block is used up. Each pass inflates
    // into the 8 KiB output buffer and writes what was produced.
    while (status != Z_STREAM_END) {
        if (stream.avail_in == 0) {
            input = source.read(kReadBlock);
            // An empty read ends the loop; whether the stream was complete is judged after it.
            if (input.isEmpty())
                break;
            stream.next_in = reinterpret_cast<Bytef*>(input.data());
            stream.avail_in = uInt(input.size());
        }
        stream.next_out = reinterpret_cast<Bytef*>(output);
        stream.avail_out = sizeof output;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            throw Exception(QStringLiteral("Den lagra fila er skadd (%1)").arg(QString::fromLatin1(stream.msg ? stream.msg : "zlib")));
        const qint64 produced = qint64(sizeof output) - stream.avail_out;
        if (produced > 0) {
            if (target.write(output, produced) != produced)
                throw Exception(QStringLiteral("Kan ikke skrive den nye fila: %1").arg(target.errorString()));
            written += produced;
            if (progress)
                progress(written);
        }
    }
    // Both tests are needed: a stream can end short of the recorded size, and a source can run dry
    // before the stream's end. Example: 100000 expected and 98304 written gives the
    // incomplete-file error with both numbers.
    if (status != Z_STREAM_END || written != expectedBytes)
        throw Exception(QStringLiteral("Den lagra fila er ufullstendig: %1 av %2 byte").arg(written).arg(expectedBytes));
}

void DeflateToDevice(QIODevice& source, QIODevice& target)
{
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK)
        throw Exception(QStringLiteral("Kan ikke pakke fila"));
    struct TEnd {
        z_stream* stream;
        ~TEnd() { deflateEnd(stream); }
    } end{&stream};
    constexpr qint64 kInput = 1 << 16;
    QByteArray output(1 << 16, Qt::Uninitialized);
    int flush = Z_NO_FLUSH;
    do {
        QByteArray input = source.read(kInput);
        // An empty read is an error only when the device is not at its end, so an empty source
        // yields a finished, empty stream.
        if (input.isEmpty() && !source.atEnd())
            throw Exception(QStringLiteral("Kan ikke lese fila: %1").arg(source.errorString()));
        // Z_FINISH goes with the last block read, which makes the outer loop stop after that
        // block.
        flush = source.atEnd() ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef*>(input.data());
        stream.avail_in = uInt(input.size());
        // The inner loop repeats while deflate fills the whole output buffer, since more output
        // may be waiting; a partly filled buffer means this input is used up.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(output.data());
            stream.avail_out = uInt(output.size());
            deflate(&stream, flush);
            const qint64 produced = output.size() - stream.avail_out;
            if (produced > 0 && target.write(output.constData(), produced) != produced)
                throw Exception(QStringLiteral("Kan ikke skrive den pakka fila"));
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
}

// ---------------------------------------------------------------------------------------

TNaxLoadableModule::TNaxLoadableModule(TNaxModuleVersionControl* versionControl) : m_versionControl(versionControl) {}

TNaxModuleVersionControl& TNaxLoadableModule::Control() const
{
    // A module made without version control fails here on any database or install step.
    NAX_ASSERT(m_versionControl);
    return *m_versionControl;
}

// Makes the entry a package at that path; the versions and size are left as they were.
void TNaxLoadableModule::SetFile(const QString& path)
{
    m_localPath = path;
    m_name = QFileInfo(path).fileName();
    m_moduleId = NaxModuleId(path);
    m_kind = TNaxModuleKind::Package;
}

void TNaxLoadableModule::ReadFromModule(const QString& packageFileName)
{
    // An empty name stands for the program itself, which registers it and every package it has
    // loaded.
    if (packageFileName.isEmpty())
        RegisterApplication();
    else
        RegisterPackageVersions(packageFileName, nullptr);
}

void TNaxLoadableModule::ReadFromDatabase(const QString& name)
{
    // Ids are upper case, as NaxModuleId makes them, so the lookup uses the upper-cased name.
    const QString id = name.toUpper();
    const auto query = NewQuery(
        Control().Session(),
        QStringLiteral("select app_namn namn, to_char(versjon) versjon, bytes, 'app' type, katalog from app__app_versjon "
                       "where app_id = :id union select pakke_namn namn, to_char(versjon) versjon, bytes, 'pkg' type, "
                       "katalog from app__pakke_versjon where pakke_id = :id"));
    query->DeclareVariable(QStringLiteral("id"), otString);
    query->SetVariable(QStringLiteral("id"), id);
    query->Execute();
    // A name with no stored version logs a warning and aborts quietly instead of showing an error.
    if (query->Eof()) {
        ZyDebugWindow().Warning(QStringLiteral("Modulen [%1] finnes ikke").arg(id));
        throw EAbort();
    }
    QString folder;
    // Every row overwrites the fields, so when both the program table and the package table have
    // the id, the last row returned decides.
    for (; !query->Eof(); query->Next()) {
        m_moduleId = id;
        m_databaseVersion = query->FieldAsString(QStringLiteral("VERSJON")).toLongLong();
        m_name = query->FieldAsString(QStringLiteral("NAMN"));
        m_bytes = query->FieldAsInteger(QStringLiteral("BYTES"));
        m_kind = query->FieldAsString(QStringLiteral("TYPE")) == QStringLiteral("app") ? TNaxModuleKind::Application
                                                                                      : TNaxModuleKind::Package;
        folder = query->FieldAsString(QStringLiteral("KATALOG"));
    }
    // The program is the file that runs, a package the file loaded in the process; a
    // package that is not loaded belongs where its folder says.
    m_localPath = m_kind == TNaxModuleKind::Application ? Control().ApplicationFilePath() : LoadedPathOf(m_moduleId);
    if (m_localPath.isEmpty())
        m_localPath = QDir::cleanPath(ExpandFolderMacros(folder) + QLatin1Char('/') + m_name);
    // A missing file has local version 0, so any stored version is newer.
    m_localVersion = QFileInfo::exists(m_localPath) ? GetFileVersion64(m_localPath) : 0;
}

bool TNaxLoadableModule::NeedsUpgrade() const
{
    // Example: a local file of version 3 with version 4 stored needs upgrading, and a missing file
    // always does.
    return !QFileInfo::exists(m_localPath) || m_localVersion < m_databaseVersion;
}

void TNaxLoadableModule::Download()
{
    // A single module goes through the same all-or-nothing install, as a set of one.
    Control().Install({this});
}

QString TNaxLoadableModule::FetchVerified()
{
    TNaxProgressDialog& progress = Control().Progress();
    // Kilobytes are thousands of bytes, so 2500000 bytes shows as 2500 kb. The progress range is
    // the byte count, clamped to int.
    const qint64 kilobytes = m_bytes / 1000;
    progress.SetMax(int(qMin<qint64>(m_bytes, INT_MAX)));
    progress.SetPosition(0);
    progress.SetCaption(kProgressCaption.arg(m_name));
    progress.SetMessage(kProgressMessage.arg(0).arg(kilobytes));
    progress.SetVisible(true);
    // The dialog is hidden on every exit, including cancel and errors.
    struct THide {
        TNaxProgressDialog& progress;
        ~THide() { progress.SetVisible(false); }
    } hide{progress};

    // The temporary file is made in the target's own folder. Until autoRemove is turned off below,
    // any failure deletes it.
    QTemporaryFile temporary(QFileInfo(m_localPath).absolutePath() + QStringLiteral("/naxXXXXXX"));
    if (!temporary.open())
        throw Exception(kCannotCreateTemporary);
    const QString storedDigest = FetchInto(temporary, [&](qint64 written) {
        progress.SetPosition(int(qMin<qint64>(written, INT_MAX)));
        progress.SetMessage(kProgressMessage.arg(written / 1000).arg(kilobytes));
        // A cancel from the dialog is seen only here, between chunks. It aborts with EAbort, which
        // Install takes as a quiet cancel.
        if (Control().Cancelled())
            throw EAbort();
    });
    if (!temporary.flush())
        throw Exception(QStringLiteral("Kan ikke skrive den nye fila: %1").arg(temporary.errorString()));
    // The new file is what the old one was: a program stays executable.
    temporary.setPermissions(QFileInfo::exists(m_localPath) ? QFile::permissions(m_localPath)
                                                             : QFile::permissions(Control().ApplicationFilePath()));
    temporary.close();
    progress.SetPosition(int(qMin<qint64>(m_bytes, INT_MAX)));
    // Checked after closing, by reading the finished file again from disk.
    Verify(temporary.fileName(), storedDigest);
    // From here the caller owns the file and must move it or remove it.
    temporary.setAutoRemove(false);
    return temporary.fileName();
}

void TNaxLoadableModule::Verify(const QString& fileName, const QString& storedDigest) const
{
    // What was stored with the build, not only its length: a build cut short or changed after
    // it was stored inflates as well as a whole one.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Kan ikke lese den nye fila for %1: %2").arg(m_name, file.errorString()));
    // A build stored without a digest is refused as well, and both digests are compared trimmed.
    if (storedDigest.trimmed().isEmpty() || Sha256Hex(file) != storedDigest.trimmed())
        throw Exception(QStringLiteral("Den lagra versjonen av %1 stemmer ikkje med kontrollsummen sin og er ikkje teken i bruk")
                            .arg(m_name));
    // A build stored under another version would be installed, and asked for again at every start.
    const qint64 version = GetFileVersion64(fileName);
    if (version != m_databaseVersion)
        throw Exception(QStringLiteral("Den lagra versjonen av %1 er versjon %2, ikkje %3 som registrert, og er ikkje teken i bruk")
                            .arg(m_name, VersionText(version), VersionText(m_databaseVersion)));
}

QString TNaxLoadableModule::FetchInto(QIODevice& target, const std::function<void(qint64)>& progress)
{
    const bool application = m_kind == TNaxModuleKind::Application;
    // The program and the packages keep their builds in different views and columns; the bound id
    // and version pick the one build to fetch.
    const auto query = NewQuery(
        Control().Session(),
        application ? QStringLiteral("begin select binkode, sha256 into :bincode, :sha256 from app__app_versjon_alle "
                                     "where app_id = :id and versjon = :versjon; end;")
                    : QStringLiteral("begin select bpl, sha256 into :bincode, :sha256 from app__pakke_versjon_alle "
                                     "where pakke_id = :id and versjon = :versjon; end;"));
    query->DeclareVariable(QStringLiteral("bincode"), otBLOB);
    query->DeclareVariable(QStringLiteral("sha256"), otString);
    query->DeclareVariable(QStringLiteral("id"), otString);
    query->DeclareVariable(QStringLiteral("versjon"), otString);
    TLOBLocator blob(Control().Session(), otBLOB);
    // The locator is bound as the bincode output, so after Execute it points at the stored BLOB.
    query->SetVariable(QStringLiteral("bincode"), QVariant::fromValue(&blob));
    query->SetVariable(QStringLiteral("id"), m_moduleId);
    query->SetVariable(QStringLiteral("versjon"), QString::number(m_databaseVersion));
    query->Execute();
    if (blob.IsNull() || !blob.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Den lagra versjonen av %1 har inga fil").arg(m_name));
    // The recorded byte count is the size the inflated file must come to.
    InflateToDevice(blob, target, m_bytes, progress);
    // The digest is returned unchecked; FetchVerified compares it once the file is complete.
    return query->GetVariable(QStringLiteral("sha256")).toString();
}

TNaxLoadableModule::TPlacement TNaxLoadableModule::PutInPlace(const QString& temporaryPath)
{
    // Decided before the move, since afterwards the target always exists.
    TPlacement placement = QFileInfo::exists(m_localPath) ? TPlacement::Replaced : TPlacement::Added;
    // When the file cannot be replaced now, the restart helper is asked to rename the temporary
    // file over the target, and the program must restart for that.
    if (!ReplaceFileKeepBackup(temporaryPath, m_localPath, true)) {
        Control().AddRenameEntry(m_localPath, temporaryPath);
        placement = TPlacement::LeftToHelper;
        m_restartNeeded = true;
    }
    // The local version counts as new even when only the helper will put the file in place;
    // Install restores it if the set is taken back.
    m_localVersion = m_databaseVersion;
    const QString real = RealPath(m_localPath);
    // A file that is the running program or a loaded library also needs a restart before the new
    // build is used.
    if (real == RealPath(Control().ApplicationFilePath()) || LoadedModulePaths().contains(real))
        m_restartNeeded = true;
    return placement;
}

void TNaxLoadableModule::TakeBack(TPlacement placement, const QString& temporaryPath)
{
    // Undoes one PutInPlace according to how the file was placed.
    switch (placement) {
    case TPlacement::Replaced:
        // The backup is the old file, whole: it goes back in one step.
        (void)ReplaceFileKeepBackup(m_localPath + QStringLiteral(".bak"), m_localPath, false);
        break;
    case TPlacement::Added:
        // The target did not exist before, so removing it restores that state.
        QFile::remove(m_localPath);
        break;
    case TPlacement::LeftToHelper:
        try {
            Control().RemoveRenameEntry(m_localPath);
        } catch (const std::exception&) {
            // Without its file the helper leaves the entry undone and starts nothing.
        }
        // The temporary file was never moved, so it is removed here.
        QFile::remove(temporaryPath);
        break;
    }
}

void TNaxLoadableModule::RegisterApplication()
{
    // The program first, so that the packages are linked to its version.
    const QString programPath = Control().ApplicationFilePath();
    // The id is the upper-case file name, as NaxModuleId makes it, and the stored version is the
    // running file's own.
    m_name = QFileInfo(programPath).fileName();
    m_moduleId = m_name.toUpper();
    m_kind = TNaxModuleKind::Application;
    m_databaseVersion = m_localVersion = GetFileVersion64(programPath);
    m_localPath = programPath;
    // The file is read once: its size, its digest and the stored bytes all come from that one
    // read.
    const TBuildFile build = ReadBuildFile(programPath);
    m_bytes = build.bytes.size();
    TOracleSession* session = Control().Session();

    const auto application = NewQuery(
        session, QStringLiteral("begin insert into app__applikasjon (app_id, app_namn) values (:app_id, :app_namn); end;"));
    application->DeclareVariable(QStringLiteral("app_id"), otString);
    application->DeclareVariable(QStringLiteral("app_namn"), otString);
    application->SetVariable(QStringLiteral("app_id"), m_moduleId);
    application->SetVariable(QStringLiteral("app_namn"), m_name);
    try {
        application->Execute();
    } catch (const EOracleError&) {
        // The program is known already.
    }

    // The row is inserted with an empty BLOB and its locator is returned; the compressed build is
    // then streamed into that locator.
    const auto version = NewQuery(
        session, QStringLiteral("begin insert into app__app_versjonar (app_id, versjon, binkode, bytes, sha256) values "
                                "(:app_id, to_number(:versjon), empty_blob(), :bytes, :sha256) returning binkode into "
                                ":binkode; end;"));
    version->DeclareVariable(QStringLiteral("app_id"), otString);
    version->DeclareVariable(QStringLiteral("versjon"), otString);
    version->DeclareVariable(QStringLiteral("bytes"), otInteger);
    version->DeclareVariable(QStringLiteral("sha256"), otString);
    version->DeclareVariable(QStringLiteral("binkode"), otBLOB);
    TLOBLocator blob(session, otBLOB);
    version->SetVariable(QStringLiteral("app_id"), m_moduleId);
    version->SetVariable(QStringLiteral("versjon"), QString::number(m_localVersion));
    version->SetVariable(QStringLiteral("bytes"), m_bytes);
    version->SetVariable(QStringLiteral("sha256"), build.digest);
    version->SetVariable(QStringLiteral("binkode"), QVariant::fromValue(&blob));
    try {
        version->Execute();
    } catch (const EOracleError& error) {
        // A duplicate key means this version was registered before, which is refused with its own
        // message; other errors pass on.
        if (error.ErrorCode() == kUniqueKey)
            throw Exception(QStringLiteral("Denne versjonen av %1 er allereie registrert").arg(m_name));
        throw;
    }
    StoreCompressed(programPath, build, blob);

    // Each loaded library ending in .bpl is registered as a package, and the program version is
    // linked to the package version found in that file.
    for (const QString& path : LoadedModulePaths()) {
        if (!path.endsWith(QStringLiteral(".bpl"), Qt::CaseInsensitive))
            continue;
        // A module on the stack that shares this version control; after registering, only its id
        // and local version are read.
        TNaxLoadableModule package(m_versionControl);
        package.RegisterPackageVersions(path, nullptr);
        const auto link = NewQuery(
            session, QStringLiteral("begin insert into app__app_pakke_ver_kpl (app_id, app_versjon, pakke_id, pakke_versjon) "
                                    "values (:app_id, :app_versjon, :pakke_id, :pakke_versjon); end;"));
        for (const char* name : {"app_id", "app_versjon", "pakke_id", "pakke_versjon"})
            link->DeclareVariable(QLatin1String(name), otString);
        link->SetVariable(QStringLiteral("app_id"), m_moduleId);
        link->SetVariable(QStringLiteral("app_versjon"), QString::number(m_localVersion));
        link->SetVariable(QStringLiteral("pakke_id"), package.m_moduleId);
        link->SetVariable(QStringLiteral("pakke_versjon"), QString::number(package.m_localVersion));
        link->Execute();
    }
}

void TNaxLoadableModule::RegisterPackageVersions(const QString& fileName, const TNaxLoadableModule* requiring)
{
    if (fileName.isEmpty())
        throw Exception(QStringLiteral("Tomt filnavn for modul [%1]").arg(fileName));
    TOracleSession* session = Control().Session();
    // Fills the module from the local file; m_bytes is the file's size until a build is read
    // below.
    m_name = QFileInfo(fileName).fileName();
    m_moduleId = m_name.toUpper();
    m_kind = TNaxModuleKind::Package;
    m_localPath = fileName;
    m_localVersion = GetFileVersion64(fileName);
    m_bytes = QFileInfo(fileName).size();

    qint64 storedVersion = 0;
    try {
        const auto stored = NewQuery(session, QStringLiteral("begin select to_char(max(versjon)) into :versjon from "
                                                             "app__pakke_versjonar where pakke_id = :pakke_id; end;"));
        stored->DeclareVariable(QStringLiteral("versjon"), otString);
        stored->DeclareVariable(QStringLiteral("pakke_id"), otString);
        stored->SetVariable(QStringLiteral("pakke_id"), m_moduleId);
        stored->Execute();
        const QVariant value = stored->GetVariable(QStringLiteral("versjon"));
        // No stored version gives -1, so any local version is newer. A failed query is shown and
        // leaves 0.
        storedVersion = value.isNull() || value.toString().isEmpty() ? -1 : value.toString().toLongLong();
    } catch (const EOracleError& error) {
        ShowError(error);
    }
    // A file version of -1 stops the registration. It is checked after the stored version is read,
    // so a query error is shown first.
    if (m_localVersion == -1)
        throw Exception(QStringLiteral("Finner ikke versjonsinformasjon for [%1]").arg(fileName));

    const auto package = NewQuery(session, QStringLiteral("begin insert into app__pakke (pakke_namn, reg_prosedyre, katalog) "
                                                          "values (:pakke_namn, :reg_prosedyre, :katalog); end;"));
    for (const char* name : {"pakke_namn", "reg_prosedyre", "katalog"})
        package->DeclareVariable(QLatin1String(name), otString);
    package->SetVariable(QStringLiteral("pakke_namn"), m_name);
    package->SetVariable(QStringLiteral("reg_prosedyre"), QString());
    package->SetVariable(QStringLiteral("katalog"), QStringLiteral("{app}"));
    try {
        package->Execute();
    } catch (const EOracleError&) {
        // The package is known already.
    }

    // Only a version newer than every stored one is stored: with 5 stored and 7 local, 7 is
    // stored; with 7 stored and 7 local, nothing is.
    const bool storesNewVersion = storedVersion < m_localVersion;
    if (storesNewVersion) {
        const TBuildFile build = ReadBuildFile(fileName);
        m_bytes = build.bytes.size();
        const auto version = NewQuery(
            session, QStringLiteral("begin insert into app__pakke_versjonar (pakke_id, versjon, bpl, bytes, sha256) values "
                                    "(:pakke_id, to_number(:versjon), empty_blob(), :bytes, :sha256) returning bpl into "
                                    ":bpl; end;"));
        version->DeclareVariable(QStringLiteral("pakke_id"), otString);
        version->DeclareVariable(QStringLiteral("versjon"), otString);
        version->DeclareVariable(QStringLiteral("bytes"), otInteger);
        version->DeclareVariable(QStringLiteral("sha256"), otString);
        version->DeclareVariable(QStringLiteral("bpl"), otBLOB);
        TLOBLocator blob(session, otBLOB);
        version->SetVariable(QStringLiteral("pakke_id"), m_moduleId);
        version->SetVariable(QStringLiteral("versjon"), QString::number(m_localVersion));
        version->SetVariable(QStringLiteral("bytes"), m_bytes);
        version->SetVariable(QStringLiteral("sha256"), build.digest);
        version->SetVariable(QStringLiteral("bpl"), QVariant::fromValue(&blob));
        version->Execute();
        // The compressed bytes are the ones hashed and counted above.
        StoreCompressed(fileName, build, blob);
    }

    // Records that the requiring package's version is built on this one; a link already present is
    // skipped.
    if (requiring) {
        const auto link = NewQuery(
            session, QStringLiteral("begin insert into app__pakke_versjonar_kopling (pakke_id, versjon, basis_pakke_id, "
                                    "basis_versjon) values (:pakke_id, to_number(:versjon), :basis_pakke_id, "
                                    "to_number(:basis_versjon));  end;"));
        for (const char* name : {"pakke_id", "versjon", "basis_pakke_id", "basis_versjon"})
            link->DeclareVariable(QLatin1String(name), otString);
        link->SetVariable(QStringLiteral("pakke_id"), requiring->m_moduleId);
        link->SetVariable(QStringLiteral("versjon"), QString::number(requiring->m_localVersion));
        link->SetVariable(QStringLiteral("basis_pakke_id"), m_moduleId);
        link->SetVariable(QStringLiteral("basis_versjon"), QString::number(m_localVersion));
        try {
            link->Execute();
        } catch (const EOracleError& error) {
            if (error.ErrorCode() != kUniqueKey)
                throw;
        }
    }

    // Needed packages are followed only when a new version was stored. That version is inserted
    // first, so a package met again further down the chain finds its version stored and stops
    // there.
    if (!storesNewVersion)
        return;
    // The packages this one needs are the package files beside the program that it names.
    const QString programFolder = QFileInfo(Control().ApplicationFilePath()).absolutePath();
    // Names without a suffix get ".bpl", and names with another suffix are skipped. Only files
    // found beside the program are registered, each with this package as the one that requires it.
    for (QString needed : GetNeededLibraries(fileName)) {
        if (QFileInfo(needed).suffix().isEmpty())
            needed += QStringLiteral(".bpl");
        if (!needed.endsWith(QStringLiteral(".bpl"), Qt::CaseInsensitive))
            continue;
        const QString path = QDir(programFolder).filePath(QFileInfo(needed).fileName());
        if (!QFileInfo::exists(path))
            continue;
        TNaxLoadableModule base(m_versionControl);
        base.RegisterPackageVersions(path, this);
    }
}

// ---------------------------------------------------------------------------------------

TNaxModuleVersionControl::TNaxModuleVersionControl(QObject* owner)
    : QObject(owner), m_progress(new TNaxProgressDialog(this))
{
    // The dialog starts hidden with a 0 to 100 range; FetchVerified sets its own range and caption
    // for each file.
    m_progress->SetCaption(kProgressCaption.arg(QString()));
    m_progress->SetMax(100);
    m_progress->SetPosition(0);
    m_progress->SetSmooth(false);
    // Cancel only sets a flag, which the next progress callback reads.
    m_progress->SetOnCancel([this](TNaxProgressDialog*) { m_cancelled = true; });
    m_progress->SetCancelEnabled(true);
    m_progress->SetVisible(false);
    // The helper is started detached, so it is not a child of this process and keeps running after
    // it ends.
    m_startProcess = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    // The process ends in the middle of its start-up, with the main data module and the
    // packages still alive on the stack; nothing is pending, and the finalizers would only
    // find them still referenced.
    m_endProcess = [] { std::quick_exit(0); };
}

TNaxModuleVersionControl::~TNaxModuleVersionControl() = default;

QString TNaxModuleVersionControl::ApplicationFilePath() const
{
    // An empty override means the running executable's own path.
    return m_applicationFilePath.isEmpty() ? QCoreApplication::applicationFilePath() : m_applicationFilePath;
}

void TNaxModuleVersionControl::RequireSession() const
{
    if (!m_session)
        throw Exception(kUndefinedSession);
}

TNaxLoadableModule& TNaxModuleVersionControl::Append(std::unique_ptr<TNaxLoadableModule> module)
{
    // The modules are owned through unique_ptr, so the returned reference stays valid when the
    // vector grows.
    m_modules.push_back(std::move(module));
    return *m_modules.back();
}

TNaxLoadableModule& TNaxModuleVersionControl::ModuleByName(const QString& moduleId)
{
    // Found by exact id. An unknown id is read from the database and appended, which needs a
    // session.
    for (const auto& module : m_modules) {
        if (module->ModuleId() == moduleId)
            return *module;
    }
    RequireSession();
    return Append(TNaxLoadableModule::CreateByName(*this, moduleId));
}

bool TNaxModuleVersionControl::NeedsUpgrade()
{
    if (m_disabled)
        return false;
    // Makes sure the program itself is in the list before the check, which reads it from the
    // database on first use.
    ModuleByName(NaxModuleId(ApplicationFilePath()));
    return std::any_of(m_modules.cbegin(), m_modules.cend(), [](const auto& module) { return module->NeedsUpgrade(); });
}

void TNaxModuleVersionControl::UpgradeAll()
{
    if (m_disabled)
        return;
    // Only the modules that need it are installed; an empty set installs nothing and succeeds.
    std::vector<TNaxLoadableModule*> modules;
    for (const auto& module : m_modules) {
        if (module->NeedsUpgrade())
            modules.push_back(module.get());
    }
    Install(modules);
}

bool TNaxModuleVersionControl::DownloadAll()
{
    // Every module is installed whether it needs it or not; a module id listed twice is fetched
    // once, by its first entry.
    QSet<QString> done;
    std::vector<TNaxLoadableModule*> modules;
    for (const auto& module : m_modules) {
        if (!done.contains(module->ModuleId())) {
            done.insert(module->ModuleId());
            modules.push_back(module.get());
        }
    }
    return Install(modules);
}

bool TNaxModuleVersionControl::Install(const std::vector<TNaxLoadableModule*>& modules)
{
    // A program of one version with packages of another, or the reverse, does not run: the
    // set goes in place whole or not at all.
    QStringList files;
    const auto removeFrom = [&files](qsizetype first) {
        for (qsizetype i = first; i < files.size(); ++i)
            QFile::remove(files[i]);
    };
    // Every build is fetched and checked before any file is touched, so a failed download leaves
    // the installed files as they were.
    ResetCancel();
    try {
        for (TNaxLoadableModule* module : modules)
            files << module->FetchVerified();
    } catch (const EAbort&) {
        // A cancel removes what was fetched and returns false without a message.
        removeFrom(0);
        return false;
    } catch (const std::exception& error) {
        removeFrom(0);
        ShowError(error);
        return false;
    }

    // Each file goes in place now, or is left to the restart helper; when one can be neither,
    // those before it are taken back.
    struct TPlaced {
        TNaxLoadableModule::TPlacement placement;
        qint64 localVersion;
        bool restartNeeded;
    };
    std::vector<TPlaced> placed;
    try {
        for (TNaxLoadableModule* module : modules) {
            // The version and restart flag are saved before each placement so they can be put
            // back.
            TPlaced before{TNaxLoadableModule::TPlacement::Added, module->m_localVersion, module->m_restartNeeded};
            before.placement = module->PutInPlace(files[qsizetype(placed.size())]);
            placed.push_back(before);
        }
    } catch (const std::exception& error) {
        // Example: of three modules, the second fails to go in place. The first is taken back and
        // its fields restored, then the temporary files of the second and third are removed.
        for (size_t i = 0; i < placed.size(); ++i) {
            modules[i]->TakeBack(placed[i].placement, files[qsizetype(i)]);
            modules[i]->m_localVersion = placed[i].localVersion;
            modules[i]->m_restartNeeded = placed[i].restartNeeded;
        }
        removeFrom(qsizetype(placed.size()));
        ShowError(error);
        return false;
    }
    return true;
}

bool TNaxModuleVersionControl::RestartNeeded()
{
    // True when any module placed a file that is running or left one to the helper.
    return std::any_of(m_modules.cbegin(), m_modules.cend(), [](const auto& module) { return module->GetRestartNeeded(); });
}

QString TNaxModuleVersionControl::RestartFolder() const
{
    // Empty until the first request file is asked for.
    return m_restartFolder ? m_restartFolder->path() : QString();
}

QString TNaxModuleVersionControl::RestartRequestFile()
{
    if (!m_restartFolder) {
        // A folder of the user's own (mode 0700, a new name every time): nobody else can put a
        // program or a request of their own where the helper will look.
        auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/naxinit-XXXXXX"));
        if (!folder->isValid())
            throw Exception(kCannotCreateTemporary);
        // The folder is kept after the object goes, so the helper still finds it after this
        // process ends.
        folder->setAutoRemove(false);
        m_restartFolder = std::move(folder);
    }
    // The same folder and request file serve every call for the life of this object.
    return m_restartFolder->filePath(QStringLiteral("restart.ini"));
}

void TNaxModuleVersionControl::AddRenameEntry(const QString& target, const QString& source)
{
    const QString file = RestartRequestFile();
    // Each change loads the request, edits it and saves it, so rename entries from several modules
    // collect in one file.
    TNaxRestartRequest request = TNaxRestartRequest::Load(file);
    request.SetRename(target, source);
    request.Save(file);
}

void TNaxModuleVersionControl::RemoveRenameEntry(const QString& target)
{
    const QString file = RestartRequestFile();
    TNaxRestartRequest request = TNaxRestartRequest::Load(file);
    request.RemoveRename(target);
    request.Save(file);
}

void TNaxModuleVersionControl::RestartApplication(const QStringList& extraArguments)
{
    QString helper;
    QStringList arguments;
    try {
        const QString file = RestartRequestFile();
        TNaxRestartRequest request = TNaxRestartRequest::Load(file);
        // The program restarts with its own arguments, without the program name and without the
        // passwords after logon switches, plus any extras not already present; this process's id
        // is recorded with them.
        request.SetRestart(ApplicationFilePath(), RestartArguments(QCoreApplication::arguments().mid(1), extraArguments),
                           QCoreApplication::applicationPid());
        request.Save(file);
        // The helper is written next to the request, and only its owner may read, write or run it.
        helper = m_restartFolder->filePath(QStringLiteral("naxinit"));
        QFile image(helper);
        if (!image.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || image.write(nax_init_image_begin, nax_init_image_end - nax_init_image_begin)
                != nax_init_image_end - nax_init_image_begin
            || !image.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            throw Exception(kCannotRestart);
        image.close();
        arguments = {file};
    } catch (const std::exception&) {
        // Any failure while writing the request or the helper is reported as the one restart
        // error.
        throw Exception(kCannotRestart);
    }
    TNaxTraceSection trace(QStringLiteral("RestartApplication"));
    // After a successful start the process ends at once through m_endProcess, which by default
    // does not return.
    if (!m_startProcess(helper, arguments))
        throw Exception(kCannotRestart);
    m_endProcess();
}

QString TNaxModuleVersionControl::BplDirectory()
{
    // Reads the folder through ReadBplDirectory; WriteBplDirectory stores the value under the
    // version control key.
    return ReadBplDirectory();
}

void TNaxModuleVersionControl::WriteBplDirectory(const QString& folder)
{
    const std::unique_ptr<QSettings> registry = OpenUserRegistry();
    // The backslash key path is turned into a settings group in the user's store before the value
    // is set.
    registry->beginGroup(RegistryKeyToSettingsGroup(kVersionControlKey));
    registry->setValue(kBplDirectory, folder);
}

void TNaxModuleVersionControl::AddApplicationModule()
{
    RequireSession();
    // The empty name is what ReadFromModule takes as the program.
    Append(TNaxLoadableModule::CreateForModule(*this, QString()));
}

void TNaxModuleVersionControl::AddPackageModule(const QString& fileName)
{
    RequireSession();
    // Checked here too, before any module is made.
    if (fileName.isEmpty())
        throw Exception(QStringLiteral("Tomt filnavn for modul [%1]").arg(fileName));
    Append(TNaxLoadableModule::CreateForModule(*this, fileName));
}

QStringList LoadPackageViewerClassNames(const QString& fileName, const std::shared_ptr<INaxApplication>& application)
{
    // The library stays loaded after return, since QLibrary's destructor does not unload it.
    QLibrary library(fileName);
    if (!library.load())
        throw Exception(QStringLiteral("Kan ikke laste pakke [%1]\n%2").arg(fileName, library.errorString()));
    const auto entry = reinterpret_cast<TNaxRegisterPackageEntry>(library.resolve(kNaxRegisterPackageName));
    // A library without the register entry, or one that hands out no package, gives no names
    // rather than an error.
    if (!entry)
        return {};
    std::shared_ptr<INAXDynamicLoadPackageEx> package;
    entry(application, package);
    if (!package)
        return {};
    QStringList names;
    // GetViewerClassNames joins the names with ", ", so splitting at commas and trimming gives
    // them back; empty pieces are dropped.
    for (const QString& name : package->GetViewerClassNames().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!name.trimmed().isEmpty())
            names << name.trimmed();
    }
    return names;
}

void RegisterPackageViewers(TOracleSession* session, const QString& packageId, const QStringList& viewerNames)
{
    // Each execution updates the package row, inserts the viewer with priority 1 and links it to
    // the package, all in one block.
    const auto query = NewQuery(
        session, QStringLiteral("begin update app__pakke set reg_prosedyre = :reg_prosedyre, katalog = :katalog where "
                                "pakke_id = :pakke_id; insert into app__viewer (viewer_namn, prioritet) values "
                                "(:viewer_namn, 1) returning viewer_id into :viewer_id; insert into app__viewer_pakke "
                                "(viewer_id, pakke_id) values (:viewer_id, :pakke_id); end;"));
    for (const char* name : {"reg_prosedyre", "katalog", "pakke_id", "viewer_namn", "viewer_id"})
        query->DeclareVariable(QLatin1String(name), otString);
    // The package row records the register entry's name and the {app} folder macro.
    query->SetVariable(QStringLiteral("reg_prosedyre"), QLatin1String(kNaxRegisterPackageName));
    query->SetVariable(QStringLiteral("katalog"), QStringLiteral("{app}"));
    query->SetVariable(QStringLiteral("pakke_id"), packageId);
    // One execution per viewer; an empty list runs nothing, so the package row is not updated
    // either.
    for (const QString& viewerName : viewerNames) {
        query->SetVariable(QStringLiteral("viewer_namn"), viewerName);
        try {
            query->Execute();
        } catch (const EOracleError& error) {
            // A viewer already registered is skipped and the rest go on; any other error stops the
            // loop.
            if (error.ErrorCode() != kUniqueKey)
                throw;
        }
    }
}
