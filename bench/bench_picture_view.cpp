#include "NaxPictureView.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <jpeglib.h>
#include <sys/resource.h>
#include <vector>

// A 6000 x 4000 photograph (JPEG, quality 90) shown in the picture view, fitted into an
// 800 x 600 window (at 13 percent, 780 x 520) and painted once, against bare libjpeg decoding the
// same file at the smallest of its eighths that covers the shown size (a quarter, 1500 x 1000):
// the decode is what showing a photograph cannot do without. Then the view zoomed in to its own
// size and painted, against bare libjpeg decoding the whole file. Each reports the page faults
// of what it times: memory taken fresh is faulted in page by page as it is first written,
// which on a busy machine can cost more than the decode, and the count does not vary with
// the load.

namespace {

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void ReportFaults(benchmark::State& state, long faults)
{
    state.counters["page_faults"] = benchmark::Counter(double(faults), benchmark::Counter::kAvgIterations);
}

const QByteArray& Photograph()
{
    static const QByteArray content = [] {
        QImage image(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&image);
        QRandomGenerator random(42);
        // Shapes with edges and gradients, so that the file is as hard to decode as a photograph.
        for (int i = 0; i < 4000; ++i) {
            painter.setBrush(QColor::fromRgb(random.generate() & 0xffffff));
            painter.drawEllipse(random.bounded(6000), random.bounded(4000), random.bounded(20, 400), random.bounded(20, 400));
        }
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        writer.write(image);
        return bytes;
    }();
    return content;
}

// The file decoded by bare libjpeg at eighths/8 of its size into a buffer of 32-bit pixels.
void BareLibjpegDecode(benchmark::State& state, int eighths)
{
    const QByteArray& content = Photograph();
    std::vector<unsigned char> pixels;
    const long faultsBefore = MinorFaults();
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr error{};
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(content.constData()), content.size());
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_EXT_BGRX;
        info.scale_num = eighths;
        info.scale_denom = 8;
        jpeg_start_decompress(&info);
        const size_t stride = size_t(info.output_width) * 4;
        pixels.resize(stride * info.output_height);
        while (info.output_scanline < info.output_height) {
            unsigned char* row = pixels.data() + stride * info.output_scanline;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
    ReportFaults(state, MinorFaults() - faultsBefore);
}

void BM_BareLibjpegDecodeShownSize(benchmark::State& state)
{
    BareLibjpegDecode(state, 2);
}
BENCHMARK(BM_BareLibjpegDecodeShownSize)->Unit(benchmark::kMillisecond);

// The photograph loaded fitted into the 800 x 600 window and painted; false when it was not.
bool ShowFitted(TNaxPictureView& view)
{
    view.FitToWindow();
    const bool shown = view.LoadFromMemory(Photograph()) && view.ZoomLevel() == 13;
    view.viewport()->repaint();
    return shown;
}

// The view of the benchmarks, zoomed in to its own size after the fitted load when zoomIn.
void PictureView(benchmark::State& state, bool zoomIn)
{
    Photograph(); // made before the timing
    TNaxPictureView view;
    view.setFrameShape(QFrame::NoFrame);
    view.resize(800, 600);
    view.show();
    long faults = 0;
    for (auto _ : state) {
        // Zoomed in, only the zoom to the own size is timed: the fitted load is the other one.
        if (zoomIn)
            state.PauseTiming();
        long faultsBefore = MinorFaults();
        if (!ShowFitted(view))
            state.SkipWithError("not loaded fitted at 13 percent");
        if (zoomIn) {
            state.ResumeTiming();
            faultsBefore = MinorFaults();
            view.FullSize();
            view.viewport()->repaint();
        }
        faults += MinorFaults() - faultsBefore;
    }
    ReportFaults(state, faults);
}

void BM_PictureViewShowsPhotograph(benchmark::State& state)
{
    PictureView(state, false);
}
BENCHMARK(BM_PictureViewShowsPhotograph)->Unit(benchmark::kMillisecond);

void BM_BareLibjpegDecodeOwnSize(benchmark::State& state)
{
    BareLibjpegDecode(state, 8);
}
BENCHMARK(BM_BareLibjpegDecodeOwnSize)->Unit(benchmark::kMillisecond);

void BM_PictureViewZoomsToOwnSize(benchmark::State& state)
{
    PictureView(state, true);
}
BENCHMARK(BM_PictureViewZoomsToOwnSize)->Unit(benchmark::kMillisecond);

} // namespace
