// A developed TIFF of 50 MB taken in with its raw file by the develop-folder listener for a
// demo object, against bare libpq making the same writes and server calls and the same two
// renames, in one run; and how much the take-in grows the process's memory
// ("peak_over_idle_MB", against the file's size). Each take-in is committed, as the studio's
// are, and removed again outside the timing.

#include "bench_photo_support.h"

#include "NAX_DBServices.h"
#include "NAX_PhotoDevelopListener.h"
#include "NAX_PhotoUploader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

using namespace BenchPhoto;

const QString kScript = QStringLiteral("<IMAGE type=\"Digital_Foto\" rec_process=\"1\" er_digital_master=\"1\" "
                                       "subpath=\"orig\">\r\n</IMAGE>");
const QString kName = QStringLiteral("Studio 1.tif");
constexpr qint64 kRawBytes = 20 << 20;

// The studio's folders, with a raw file that stays and the developed TIFF (about 50 MB,
// uncompressed, of a picture with edges) kept aside to be "developed" again for each take-in.
struct TStudio {
    TStudio()
    {
        for (const char* sub : {"raw", "fremkalt", "overfort"})
            QDir(folder.path()).mkpath(QString::fromLatin1(sub));
        folders = {Path("fremkalt"), Path("raw"), Path("overfort"), QStringLiteral("CR2")};
        QImage picture(4096, 4267, QImage::Format_RGB888);
        for (int y = 0; y < picture.height(); ++y) {
            uchar* line = picture.scanLine(y);
            for (int x = 0; x < picture.width() * 3; ++x)
                line[x] = uchar((x * 7 + y * 3) ^ (x / 97 + y / 89));
        }
        QImageWriter writer(developed());
        writer.setFormat("tiff");
        writer.setCompression(0);
        if (!writer.write(picture))
            throw std::runtime_error(writer.errorString().toStdString());
        QFile raw(QDir(folders.raw).filePath(QStringLiteral("Studio 1.CR2")));
        raw.open(QIODevice::WriteOnly);
        raw.write(Noise(kRawBytes));
    }
    QString Path(const char* sub) const { return QDir(folder.path()).filePath(QString::fromLatin1(sub)); }
    QString developed() const { return folder.filePath(QStringLiteral("utviklet.tif")); }
    QString Develop() const
    {
        const QString file = QDir(folders.develop).filePath(kName);
        QFile::remove(QDir(folders.transferred).filePath(kName));
        QFile::copy(developed(), file);
        return file;
    }
    qint64 bytes() const { return QFileInfo(developed()).size() + kRawBytes; }

    QTemporaryDir folder;
    TNaxDevelopFolders folders;
};

// The object the photographs go to: one with a default photograph already, so that the
// links leave its row alone.
QByteArray Object(PGconn* connection)
{
    return BareValue(connection,
                     "select min(gjenstandid) from nax_etno_gjenstand_o.gjenstand where mediagruppe_enhets_id is not null", {});
}

// The sheet that the last take-in made.
qint64 LastSheet(PGconn* connection)
{
    return BareValue(connection, "select max(fotoark_id) from nax_zorvafotoadm.fotoark where filmnr = $1", {kName.toUtf8()})
        .toLongLong();
}

void BM_TakeInBareLibpq(benchmark::State& state)
{
    TStudio studio;
    BenchOracle::TBareConnection bare;
    PGconn* connection = bare.connection;
    const QByteArray object = Object(connection);
    const QByteArray table = QByteArray::number(kPhotoSheetTableId);
    const QByteArray raw = QDir(studio.folders.raw).filePath(QStringLiteral("Studio 1.CR2")).toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        const QString file = studio.Develop();
        state.ResumeTiming();
        const QString temporary = file + QStringLiteral(".naxtmp");
        QFile::rename(file, temporary);
        QFile developed(temporary);
        developed.open(QIODevice::ReadOnly);
        QFile rawFile(QString::fromUtf8(raw));
        rawFile.open(QIODevice::ReadOnly);
        bare.Exec("begin");
        const QByteArray sheet = BareValue(connection, "select nextval('nax_zorvafotoadm.fotoark_id_seq')", {});
        BareValue(connection, "insert into nax_zorvafotoadm.fotoark (fotoark_id, filmnr) values ($1, $2)",
                  {sheet, kName.toUtf8()});
        const QByteArray id = BareValue(connection, "select media_file_utilities.new_empty_external_mediafile()", {});
        const QByteArray name = BareValue(connection, "select media_file_utilities.get_dest_path(1, $1)", {table});
        BareValue(connection, "call media_file_utilities.debug_message('<Laste opp fil via Oracle>')", {});
        BareWriteToStore(connection, developed.readAll(), name);
        BareValue(connection, "call media_file_utilities.debug_message('</Laste opp fil via Oracle>')", {});
        BareInitImage(connection, id);
        BareValue(connection, "call media_file_utilities.connect_media_fil_to_filename($1, $2)", {id, name});
        BareValue(connection, "select media_file_utilities.loadimage($1, 'NAX_ZORVAFOTOADM', $2, $3, $4, $5)",
                  {id, sheet, table, kScript.toUtf8(), file.toUtf8()});
        const QByteArray rawName = BareValue(connection, "select media_file_utilities.get_dest_path(1, $1)", {table});
        BareWriteToStore(connection, rawFile.readAll(), rawName);
        BareValue(connection, "select media_file_utilities.set_file_as_mediasrc($1, $2, 1, 'NAX_ZORVAFOTOADM')", {rawName, id});
        BareValue(connection, "call media_file_utilities.kopiermediagruppelinker($1, $2, 1, $3)", {table, sheet, object});
        bare.Exec("commit");
        QFile::rename(temporary, QDir(studio.folders.transferred).filePath(kName));
        state.PauseTiming();
        RemovePhotoSheet(sheet.toLongLong());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * studio.bytes());
}
BENCHMARK(BM_TakeInBareLibpq)->Unit(benchmark::kMillisecond)->UseRealTime();

// The listener as the media-group frame makes it; the host shows the object.
struct TLayerTakeIn {
    class THost final : public INaxPhotoUploading_ExternalObjectViewer {
    public:
        void RefreshObject() override {}
        bool HasObject() override { return true; }
        QString GetObjectID() override { return id; }
        void SaveObject() override {}
        QString id;
    };
    // The photo sheets' handler: the take-in needs it present but never calls it.
    class THandler final : public INaxPhotoUploadingHandler {
    public:
        void MediaFileUploaded(const INaxMediaFileUploadedArgs&) override {}
        void NewPhotoRecord(const std::shared_ptr<INaxDBServices>&, const std::shared_ptr<INAXFilename>&,
                            const std::shared_ptr<void>&, QString&) override
        {
            throw std::logic_error("the take-in makes its sheets itself");
        }
        void FindPhotoRecordByFileName(const std::shared_ptr<INaxDBServices>&, const std::shared_ptr<INAXFilename>&, int&,
                                       QString&) override
        {
            throw std::logic_error("the take-in finds no records");
        }
    };

    explicit TLayerTakeIn(const TStudio& studio)
    {
        BenchOracle::TBareConnection bare;
        host->id = QString::fromUtf8(Object(bare.connection));
        listener = std::make_unique<TNaxPhotoDevelopDirectoryListener>(host, std::make_shared<THandler>(), services, objects.get(),
                                                                       sheets.get(), kScript, studio.folders);
        // The developed file is still from the start: the second look at it comes at once.
        listener->Wait = [](int) {};
        listener->Report = [this](const QString& message) { problem = message; };
    }
    void TakeIn(benchmark::State& state)
    {
        listener->ProcessDevelopDirectory(host->id);
        if (!problem.isEmpty())
            state.SkipWithError(problem.toStdString().c_str());
    }

    std::shared_ptr<INaxDBServices> services = LayerServices();
    TMetaTable objects = Table(*services, kObjectTableId, QStringLiteral("GJENSTAND"));
    TMetaTable sheets = Table(*services, kPhotoSheetTableId, QStringLiteral("FOTOARK"));
    std::shared_ptr<THost> host = std::make_shared<THost>();
    std::unique_ptr<TNaxPhotoDevelopDirectoryListener> listener;
    QString problem;
};

// The peak memory is the last take-in's, made while the file was taken in.
void BM_TakeInDevelopListener(benchmark::State& state)
{
    TStudio studio;
    TLayerTakeIn layer(studio);
    BenchOracle::TBareConnection bare;
    for (auto _ : state) {
        state.PauseTiming();
        studio.Develop();
        const TPeakMemory peak;
        state.ResumeTiming();
        layer.TakeIn(state);
        state.PauseTiming();
        state.counters["peak_over_idle_MB"] = peak.OverIdleMB();
        RemovePhotoSheet(LastSheet(bare.connection));
        state.ResumeTiming();
    }
    state.counters["file_MB"] = double(QFileInfo(studio.developed()).size()) / (1 << 20);
    state.SetBytesProcessed(state.iterations() * studio.bytes());
}
BENCHMARK(BM_TakeInDevelopListener)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
