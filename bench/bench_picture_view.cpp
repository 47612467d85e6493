#include "NaxPictureView.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

// A 6000 x 4000 photograph (JPEG, quality 90) shown in the picture view, fitted into an
// 800 x 600 window and painted once, against bare libjpeg decoding the same file into an RGB
// buffer: the decode is what showing a photograph cannot do without.

namespace {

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

void BM_BareLibjpegDecode(benchmark::State& state)
{
    const QByteArray& content = Photograph();
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr error{};
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(content.constData()), content.size());
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_EXT_BGRX;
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
}
BENCHMARK(BM_BareLibjpegDecode)->Unit(benchmark::kMillisecond);

void BM_PictureViewShowsPhotograph(benchmark::State& state)
{
    const QByteArray& content = Photograph();
    TNaxPictureView view;
    view.resize(800, 600);
    view.show();
    for (auto _ : state) {
        if (!view.LoadFromMemory(content))
            state.SkipWithError("not loaded");
        view.viewport()->repaint();
    }
}
BENCHMARK(BM_PictureViewShowsPhotograph)->Unit(benchmark::kMillisecond);

} // namespace
