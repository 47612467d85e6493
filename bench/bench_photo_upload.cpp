// A photograph of 50 MB put into the media store by the photo uploader
// (UploadStreamToServerFile) and read back by the image loader (LoadMediaFileToStream),
// against bare libpq making the same server calls and large-object writes and reads; and the
// upload's peak memory over the process's idle size ("peak_over_idle_MB").

#include "bench_photo_support.h"

#include "NAX_DBServices.h"
#include "NAX_ImageLoader.h"
#include "NAX_MediaFileUtilities.h"
#include "NAX_PhotoUploader.h"

#include <QBuffer>
#include <benchmark/benchmark.h>

namespace {

using namespace BenchPhoto;

constexpr qint64 kPhotoBytes = 50 << 20;

const QByteArray& Photograph()
{
    static const QByteArray content = Noise(kPhotoBytes);
    return content;
}

// The uploader on the layer's session, with its own media-file package for the new
// media-file rows that an upload goes into.
struct TLayerUpload {
    TLayerUpload() { services->AssignConnectionTo(&package); }
    qint64 Upload()
    {
        QBuffer stream(const_cast<QByteArray*>(&Photograph()));
        stream.open(QIODevice::ReadOnly);
        qint64 mediaFileId = package.NEW_EMPTY_EXTERNAL_MEDIAFILE().toLongLong();
        uploader.UploadStreamToServerFile(stream, nullptr, mediaFileId);
        return mediaFileId;
    }

    std::shared_ptr<INaxDBServices> services = LayerServices();
    TMetaTable objects = Table(*services, kObjectTableId, QStringLiteral("GJENSTAND"));
    TMediaFileUtilities package;
    TNaxPhotoUploader uploader {nullptr, objects.get(), services};
};

// The same on bare libpq: a new media-file row, a reserved store name, the bytes into a
// temporary large object in blocks, the server's copy into the store, the trace markers, the
// image object and its connection to the store name.
qint64 BareUpload(PGconn* connection)
{
    const QByteArray id = BareValue(connection, "select media_file_utilities.new_empty_external_mediafile()", {});
    const QByteArray name = BareValue(connection, "select media_file_utilities.get_dest_path(1, $1)",
                                      {QByteArray::number(kObjectTableId)});
    BareValue(connection, "call media_file_utilities.debug_message('<Laste opp fil via Oracle>')", {});
    BareWriteToStore(connection, Photograph(), name);
    BareValue(connection, "call media_file_utilities.debug_message('</Laste opp fil via Oracle>')", {});
    BareInitImage(connection, id);
    BareValue(connection, "call media_file_utilities.connect_media_fil_to_filename($1, $2)", {id, name});
    return id.toLongLong();
}

// The content is made before the timing starts, as for the uploader.
void BM_UploadBareLibpq(benchmark::State& state)
{
    BenchOracle::TBareConnection bare;
    Photograph();
    for (auto _ : state) {
        bare.Exec("begin");
        benchmark::DoNotOptimize(BareUpload(bare.connection));
        bare.Exec("rollback");
    }
    state.SetBytesProcessed(state.iterations() * kPhotoBytes);
}
BENCHMARK(BM_UploadBareLibpq)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peak memory is the last upload's; the content was made before the idle size is taken.
void BM_UploadStreamToServerFile(benchmark::State& state)
{
    TLayerUpload layer;
    Photograph();
    for (auto _ : state) {
        state.PauseTiming();
        const TPeakMemory peak;
        state.ResumeTiming();
        benchmark::DoNotOptimize(layer.Upload());
        state.PauseTiming();
        state.counters["peak_over_idle_MB"] = peak.OverIdleMB();
        state.ResumeTiming();
        layer.services->Rollback();
    }
    state.SetBytesProcessed(state.iterations() * kPhotoBytes);
}
BENCHMARK(BM_UploadStreamToServerFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// A committed upload that both sides read, removed when done.
struct TStoredPhotograph {
    TStoredPhotograph()
    {
        id = layer.Upload();
        layer.services->Commit();
    }
    ~TStoredPhotograph() { RemoveMediaFile(id); }

    TLayerUpload layer;
    qint64 id = 0;
};

// The reads the loader makes: where the content lies, then the store file's large object read
// in blocks of 1 MB.
void BM_ReadBareLibpq(benchmark::State& state)
{
    TStoredPhotograph stored;
    BenchOracle::TBareConnection bare;
    const QByteArray id = QByteArray::number(stored.id);
    for (auto _ : state) {
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        bare.Exec("begin");
        BareValue(bare.connection, "select ((mf.bilde).source).srcname from nax_felles.felles__media_fil mf "
                                   "where mediafil_id = $1", {id});
        const QByteArray oid = BareValue(bare.connection, "select ordsys.getbfile(mf.bilde) from nax_felles.media_fil mf "
                                                          "where mediafil_id = $1", {id});
        BareReadLargeObject(bare.connection, oid, target);
        bare.Exec("commit");
        if (target.size() != kPhotoBytes)
            state.SkipWithError("the bare read did not read the whole photograph");
    }
    state.SetBytesProcessed(state.iterations() * kPhotoBytes);
}
BENCHMARK(BM_ReadBareLibpq)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadMediaFileToStream(benchmark::State& state)
{
    TStoredPhotograph stored;
    const auto services = LayerServices();
    for (auto _ : state) {
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        if (!GetImageLoader().LoadMediaFileToStream(*services, stored.id, target) || target.size() != kPhotoBytes)
            state.SkipWithError("the loader did not read the whole photograph");
        services->Commit();
    }
    state.SetBytesProcessed(state.iterations() * kPhotoBytes);
}
BENCHMARK(BM_LoadMediaFileToStream)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
