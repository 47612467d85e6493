/*
 * Finds the class of picture content and decodes it. The class comes from Qt's format detection,
 * with a JFIF check as a fallback. The content then goes either to a libjpeg decoder or to the Qt
 * reader of that class. On the libjpeg path, the library's fatal-error exit is replaced by a long
 * jump back into decodeJpegInto: that function turns the failure into a false result, and
 * decodeJpeg turns it into an error carrying libjpeg's message. Detection on a stream puts the
 * position back, so the caller can still read the content.
 */
#include "NAX_Graphics.h"

#include "NaxException.h"
#include "NaxGridModel.h"
#include "ZyDebugWindow.h"

#include <QBuffer>
#include <QImageReader>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

const QByteArray kJFIFHeader = QByteArrayLiteral("\xFF\xD8\xFF\xE0\x00\x10JFIF");
constexpr qint64 kJFIFMinimumRest = 9;

// base must stay the first member, because leaveDecoder casts the library's err pointer back to
// this struct; escape is the jump target and message receives the formatted error text.
struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
};

// Installed as error_exit. It formats the library's message into the struct before jumping,
// because the decoder state is gone once control is back in decodeJpegInto.
void leaveDecoder(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrorManager*>(info->err);
    errors->base.format_message(info, errors->message);
    std::longjmp(errors->escape, 1);
}

// libjpeg reports a fatal error by calling back, never returning; the jump back here ends
// the decode, and only plain data lives across it.
bool decodeJpegInto(const QByteArray& data, QImage& image, JpegErrorManager& errors)
{
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = leaveDecoder;
    // Warnings about damaged data are not errors: the picture is shown as far as it goes.
    errors.base.output_message = [](j_common_ptr) {};
    // setjmp returns zero when it is first set up; a nonzero return means leaveDecoder jumped here
    // after a fatal error, so the decoder is released and the failure reported.
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    // Decodes straight from the byte array's memory, so data must stay alive until the decoder is
    // destroyed.
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    // Gray pictures stay at one byte per pixel. All others are requested as RGBX, four bytes per
    // pixel, which matches Format_RGBX8888, so each decoded row can go straight into the image's
    // scanline.
    const bool gray = info.jpeg_color_space == JCS_GRAYSCALE;
    info.out_color_space = gray ? JCS_GRAYSCALE : JCS_EXT_RGBX;
    jpeg_start_decompress(&info);
    image = QImage(int(info.output_width), int(info.output_height),
                   gray ? QImage::Format_Grayscale8 : QImage::Format_RGBX8888);
    // One row per call, written into the image's own memory; for example, a picture 480 rows high
    // takes 480 calls.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

QImage decodeJpeg(const QByteArray& data)
{
    QImage image;
    JpegErrorManager errors{};
    if (!decodeJpegInto(data, image, errors))
        throw Exception(QStringLiteral("JPEG error: ") + QString::fromLocal8Bit(errors.message));
    return image;
}

// Handles every class but JPEG; the reader is given the class explicitly, so it does not detect
// the format again.
QImage decodeWithReader(const QByteArray& data, const TGraphicClass& graphicClass)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, graphicClass);
    QImage image = reader.read();
    if (image.isNull()) {
        throw Exception(graphicClass == kBitmapGraphicClass ? QStringLiteral("Bitmap image is not valid")
                                                            : reader.errorString());
    }
    return image;
}

} // namespace

bool IsJFIFStream(QIODevice& stream, bool fromStart)
{
    if (stream.bytesAvailable() < kJFIFMinimumRest)
        return false;
    if (fromStart)
        stream.seek(0);
    // A short read returns fewer bytes than the header holds and so compares unequal.
    return stream.read(kJFIFHeader.size()) == kJFIFHeader;
}

TGraphicClass GetGraphicClassOfStream(QIODevice& stream)
{
    const qint64 position = stream.pos();
    // Detection may read ahead, so the position is restored before the JFIF check and again after
    // it, because that check reads bytes too.
    TGraphicClass graphicClass = QImageReader::imageFormat(&stream);
    stream.seek(position);
    if (graphicClass.isEmpty())
        graphicClass = IsJFIFStream(stream, false) ? kJPEGGraphicClass : kBitmapGraphicClass;
    stream.seek(position);
    return graphicClass;
}

namespace {

// Wraps bytes already in memory in a read-only buffer, so the stream-based detection can be reused
// for them.
TGraphicClass GraphicClassOfContent(const QByteArray& content)
{
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    return GetGraphicClassOfStream(buffer);
}

} // namespace

bool LoadPictureFromStream(QIODevice& stream, QImage& picture)
{
    // Reads from the current position to the end; detection works on this copy, so the stream is
    // left at its end.
    const QByteArray data = stream.readAll();
    if (data.isEmpty())
        return false;
    picture = LoadPictureOfClass(data, GraphicClassOfContent(data));
    return true;
}

QImage LoadPictureOfClass(const QByteArray& content, const TGraphicClass& graphicClass)
{
    return graphicClass == kJPEGGraphicClass ? decodeJpeg(content) : decodeWithReader(content, graphicClass);
}

TGraphicClass GetGraphicClassOfGraphicCell(const QModelIndex& cell)
{
    NAX_ASSERT(cell.isValid());
    // A text value is turned to Latin-1, one byte per character, so content kept as text keeps the
    // byte values of characters up to 255.
    const QVariant value = cell.data(TNaxGridModel::ValueRole);
    QByteArray content;
    if (value.typeId() == QMetaType::QByteArray)
        content = value.toByteArray();
    else if (value.typeId() == QMetaType::QString)
        content = value.toString().toLatin1();
    else
        return {};
    return content.isEmpty() ? TGraphicClass() : GraphicClassOfContent(content);
}

void LoadBitmapFromHexString(const QString& hexText, QImage& bitmap)
{
    ZyDebugWindow().Print(hexText);
    // Drops an odd last digit so that fromHex sees only whole pairs; for example, "A1B2C" becomes
    // "A1B2", two bytes.
    const QString pairs = hexText.left(hexText.size() - hexText.size() % 2);
    bitmap = decodeWithReader(QByteArray::fromHex(pairs.toLatin1()), kBitmapGraphicClass);
}
