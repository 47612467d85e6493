/*
 * Tests for the graphics helpers. They check JFIF detection on a stream and where it leaves the
 * stream position, the graphic class found from a stream or from a grid cell's value, loading
 * pictures with their errors, and reading a bitmap from hex text. Every picture comes from one
 * synthetic two-colour image, encoded in memory with Qt's image writers, and pixels are compared
 * with a tolerance so lossy JPEG still passes.
 */
#include "NAX_Graphics.h"
#include "NaxException.h"
#include "NaxGridModel.h"

#include <QBuffer>
#include <QImageWriter>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace {

// Fails the calling test if Qt has no writer for the format.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

// 16 by 8 pixels: columns 0 to 7 are red and 8 to 15 are blue, so pixel (2,2) falls in the red
// half and (13,5) in the blue half.
QImage sample()
{
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    for (int x = 8; x < 16; ++x)
        for (int y = 0; y < 8; ++y)
            image.setPixelColor(x, y, QColor(20, 60, 220));
    return image;
}

bool near(QColor a, QColor b)
{
    // Each channel may differ by up to 23, which absorbs JPEG compression error.
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 && std::abs(a.blue() - b.blue()) < 24;
}

// A ten-byte header that the detector must accept. QByteArrayLiteral keeps its embedded zero byte.
const QByteArray kJFIF = QByteArrayLiteral("\xFF\xD8\xFF\xE0\x00\x10JFIF");

} // namespace

// The detector reads ten bytes from the current position, or from the start when fromStart is set,
// and does not restore the position afterwards. It reads nothing unless at least nine bytes remain
// after the current position, even when fromStart is set. For example, 11 bytes at position 3
// leave 8, so nothing is read and the position stays 3; nine bytes are read and leave the position
// at 9.
TEST(GraphicsTest, JFIFDetectionTable)
{
    struct Case {
        const char* name;
        QByteArray content;
        qint64 position;
        bool fromStart;
        bool jfif;
        qint64 positionAfter;
    } cases[] = {
        {"header", kJFIF + "\0rest", 0, false, true, 10},
        {"exactly ten bytes", kJFIF, 0, false, true, 10},
        {"nine bytes are read but do not match", kJFIF.left(9), 0, false, false, 9},
        {"eight bytes are not read", kJFIF.left(8), 0, false, false, 0},
        {"other content", "GIF89a......", 0, false, false, 10},
        {"from the start after a move", kJFIF + "0123456789", 5, true, true, 10},
        {"from the position", "abc" + kJFIF, 3, false, true, 13},
        {"too little beyond the position", kJFIF + "x", 3, true, false, 3},
    };
    for (const auto& c : cases) {
        QBuffer buffer;
        buffer.setData(c.content);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(c.position);
        EXPECT_EQ(IsJFIFStream(buffer, c.fromStart), c.jfif) << c.name;
        EXPECT_EQ(buffer.pos(), c.positionAfter) << c.name;
    }
}

// Unknown content falls back to the bitmap class, and the stream is rewound to 0 after the class
// is detected.
TEST(GraphicsTest, ClassOfContent)
{
    struct Case {
        QByteArray content;
        TGraphicClass graphicClass;
    } cases[] = {
        {encoded(sample(), "PNG"), "png"},
        {encoded(sample(), "JPEG"), kJPEGGraphicClass},
        {encoded(sample(), "BMP"), kBitmapGraphicClass},
        {QByteArray("ikke et bilde, bare tekst"), kBitmapGraphicClass},
    };
    for (const auto& c : cases) {
        QBuffer buffer;
        buffer.setData(c.content);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(GetGraphicClassOfStream(buffer), c.graphicClass);
        EXPECT_EQ(buffer.pos(), 0);
    }
}

// A picture cell holds the picture's bytes (or text of them), or names a large object by its
// id; only held content has a class here.
TEST(GraphicsTest, ClassOfTheContentOfAPictureCell)
{
    // Latin-1 text of PNG bytes is classified like the bytes. Empty values, null and an integer id
    // all give an empty class.
    struct Case {
        const char* name;
        QVariant value;
        TGraphicClass graphicClass;
    } cases[] = {
        {"PNG bytes", encoded(sample(), "PNG"), "png"},
        {"JPEG bytes", encoded(sample(), "JPEG"), kJPEGGraphicClass},
        {"bytes of no known format", QByteArray("ikke et bilde"), kBitmapGraphicClass},
        {"text of bytes", QString::fromLatin1(encoded(sample(), "PNG")), "png"},
        {"empty bytes", QByteArray(), TGraphicClass()},
        {"empty text", QString(), TGraphicClass()},
        {"null", QVariant(), TGraphicClass()},
        {"the id of a large object", QVariant(qint64(40123)), TGraphicClass()},
    };
    QStandardItemModel model(1, 2);
    for (const auto& c : cases) {
        // The helper reads the value stored under TNaxGridModel::ValueRole.
        model.setData(model.index(0, 1), c.value, TNaxGridModel::ValueRole);
        EXPECT_EQ(GetGraphicClassOfGraphicCell(model.index(0, 1)), c.graphicClass) << c.name;
    }
    // An invalid index is an assertion failure, not an empty class.
    EXPECT_THROW(GetGraphicClassOfGraphicCell(QModelIndex()), EAssertionFailed);
}

TEST(GraphicsTest, LoadPictureByContent)
{
    for (const char* format : {"JPEG", "PNG", "BMP"}) {
        QBuffer buffer;
        buffer.setData(encoded(sample(), format));
        buffer.open(QIODevice::ReadOnly);
        QImage picture;
        ASSERT_TRUE(LoadPictureFromStream(buffer, picture)) << format;
        EXPECT_EQ(picture.size(), QSize(16, 8));
        EXPECT_TRUE(near(picture.pixelColor(2, 2), QColor(200, 40, 40))) << format;
        EXPECT_TRUE(near(picture.pixelColor(13, 5), QColor(20, 60, 220))) << format;
    }

    // A grayscale JPEG must also load with its gray value intact.
    QImage gray(8, 8, QImage::Format_Grayscale8);
    gray.fill(QColor(128, 128, 128));
    QBuffer grayBuffer;
    grayBuffer.setData(encoded(gray, "JPEG"));
    grayBuffer.open(QIODevice::ReadOnly);
    QImage picture;
    ASSERT_TRUE(LoadPictureFromStream(grayBuffer, picture));
    EXPECT_TRUE(near(picture.pixelColor(4, 4), QColor(128, 128, 128)));
}

TEST(GraphicsTest, EmptyAndUnreadableContent)
{
    QImage picture;
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    // An empty stream returns false without throwing.
    EXPECT_FALSE(LoadPictureFromStream(empty, picture));

    const auto message = [&](const QByteArray& content) {
        QBuffer buffer;
        buffer.setData(content);
        buffer.open(QIODevice::ReadOnly);
        try {
            static_cast<void>(LoadPictureFromStream(buffer, picture));
        } catch (const Exception& error) {
            return error.message();
        }
        // A marker that can never equal an error message.
        return QStringLiteral("<no error>");
    };
    // Text falls back to the bitmap loader, which is why the error names a bitmap.
    EXPECT_EQ(message("ikke et bilde, bare tekst"), QStringLiteral("Bitmap image is not valid"));
    // The header alone is enough to route the content to the JPEG decoder, which then fails on the
    // filler bytes.
    EXPECT_TRUE(message(kJFIF + QByteArray(40, '\x07')).startsWith(QStringLiteral("JPEG error: ")));
}

TEST(GraphicsTest, BitmapFromHexString)
{
    const QByteArray hex = encoded(sample(), "BMP").toHex();
    // Both lower- and upper-case hex load, and the one trailing hex digit of the second text is
    // tolerated.
    for (const QString& text : {QString::fromLatin1(hex), QString::fromLatin1(hex.toUpper()) + QLatin1Char('F')}) {
        QImage bitmap;
        LoadBitmapFromHexString(text, bitmap);
        EXPECT_EQ(bitmap.size(), QSize(16, 8));
        EXPECT_TRUE(near(bitmap.pixelColor(13, 5), QColor(20, 60, 220)));
    }
    QImage bitmap;
    // A four-digit hex string is too little to load and throws.
    EXPECT_THROW(LoadBitmapFromHexString(QStringLiteral("4243"), bitmap), Exception);
}
