#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtEndian>

// EXIF data as a camera writes them, by hand: a main directory with the written date and,
// when an original date is given, the link to an EXIF directory that holds it. An empty
// date is left out. It is also a TIFF file's head.
inline QByteArray ExifData(bool bigEndian, const QByteArray& written, const QByteArray& original)
{
    QByteArray data(bigEndian ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4));
    const auto put16 = [&](quint16 v) {
        char bytes[2];
        bigEndian ? qToBigEndian(v, bytes) : qToLittleEndian(v, bytes);
        data.append(bytes, 2);
    };
    const auto put32 = [&](quint32 v) {
        char bytes[4];
        bigEndian ? qToBigEndian(v, bytes) : qToLittleEndian(v, bytes);
        data.append(bytes, 4);
    };
    const quint16 mainCount = quint16(!written.isEmpty() + !original.isEmpty());
    const quint32 exifDirectory = 8 + 2 + 12 * mainCount + 4;
    quint32 texts = exifDirectory + (original.isEmpty() ? 0 : 2 + 12 + 4);
    put32(8);
    put16(mainCount);
    const quint32 writtenAt = texts;
    if (!written.isEmpty()) {
        put16(0x0132), put16(2), put32(quint32(written.size() + 1)), put32(writtenAt);
        texts += quint32(written.size() + 1);
    }
    if (!original.isEmpty())
        put16(0x8769), put16(4), put32(1), put32(exifDirectory);
    put32(0);
    if (!original.isEmpty()) {
        put16(1);
        put16(0x9003), put16(2), put32(quint32(original.size() + 1)), put32(texts);
        put32(0);
    }
    data.append(written.isEmpty() ? QByteArray() : written + '\0');
    data.append(original.isEmpty() ? QByteArray() : original + '\0');
    return data;
}

// A small JPEG picture, with the EXIF data in a segment of its own before the others when
// there are any.
inline QByteArray JpegPicture(const QByteArray& exif = {})
{
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    QByteArray jpeg = buffer.data();
    if (exif.isEmpty())
        return jpeg;
    QByteArray segment("\xFF\xE1\0\0Exif\0\0", 10);
    segment.append(exif);
    qToBigEndian(quint16(segment.size() - 2), segment.data() + 2);
    return jpeg.insert(2, segment);
}
