#include "NAX_RecordingDate.h"

#include "NAX_TiffStructure.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

#include <algorithm>

namespace {

constexpr quint16 kTagDateTime = 0x0132;
constexpr quint16 kTagExifDirectory = 0x8769;
constexpr quint16 kTagDateTimeOriginal = 0x9003;
constexpr quint16 kTypeAscii = 2;
// An EXIF date is "yyyy:MM:dd HH:mm:ss" with a terminating zero.
constexpr int kDateLength = 19;
const QByteArray kExifHeader("Exif\0\0", 6);
// How much of a JPEG's start is read for its EXIF segment: room for several segments of the
// largest size before it, whatever the file holds after them.
constexpr qint64 kJpegHead = 256 * 1024;

QByteArray ReadAt(QIODevice& device, qint64 position, qint64 count)
{
    if (position < 0 || position > device.size() || !device.seek(position))
        return {};
    return device.read(count);
}

// The original date of a TIFF structure (a TIFF file, or a JPEG's EXIF segment), else the
// written one.
QDateTime TiffDate(TNaxTiffStructure tiff)
{
    const std::optional<quint32> first = tiff.FirstDirectory();
    if (!first)
        return {};
    const auto tagged = [&](quint32 offset) {
        QHash<quint16, TNaxTiffStructure::TEntry> entries;
        for (const TNaxTiffStructure::TEntry& entry : tiff.Directory(offset).entries)
            entries.insert(entry.tag, entry);
        return entries;
    };
    // An empty or zeroed date, as cameras without a clock write, is none.
    const auto dateOf = [&](const TNaxTiffStructure::TEntry& entry) -> QDateTime {
        if (entry.type != kTypeAscii || entry.count < kDateLength)
            return {};
        const QByteArray text = tiff.Read(tiff.Offset(entry), kDateLength);
        return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    };
    const QHash<quint16, TNaxTiffStructure::TEntry> main = tagged(*first);
    if (main.contains(kTagExifDirectory)) {
        const QHash<quint16, TNaxTiffStructure::TEntry> exif = tagged(tiff.Offset(main[kTagExifDirectory]));
        if (const QDateTime original = dateOf(exif.value(kTagDateTimeOriginal)); original.isValid())
            return original;
    }
    return dateOf(main.value(kTagDateTime));
}

// The segments of a JPEG that come before its first scan, as far as they lie in the head of
// the file (the EXIF segment is the first or second of them); the first EXIF segment with a
// date gives it. Only the segment itself is read: offsets that point past it find no date.
QDateTime JpegDate(const QByteArray& head)
{
    const auto byte = [&](qsizetype at) { return uchar(head[at]); };
    qsizetype position = 2;
    while (position + 4 <= head.size()) {
        if (byte(position) != 0xFF)
            return {};
        const uchar kind = byte(position + 1);
        if (kind == 0xFF) { // a fill byte
            ++position;
            continue;
        }
        if (kind == 0xDA || kind == 0xD9) // the scan, or the end of the picture
            return {};
        if (kind == 0x01 || (kind >= 0xD0 && kind <= 0xD8)) { // markers without a segment
            position += 2;
            continue;
        }
        const quint16 length = qFromBigEndian<quint16>(head.constData() + position + 2);
        if (length < 2)
            return {};
        const qsizetype data = position + 4;
        if (kind == 0xE1 && head.mid(data, kExifHeader.size()) == kExifHeader) {
            const qsizetype tiff = data + kExifHeader.size();
            QByteArray segment = head.mid(tiff, std::max<qsizetype>(0, position + 2 + length - tiff));
            QBuffer exif(&segment);
            exif.open(QIODevice::ReadOnly);
            if (const QDateTime date = TiffDate(TNaxTiffStructure(exif, 0)); date.isValid())
                return date;
        }
        position += 2 + length;
    }
    return {};
}

} // namespace

QDateTime NaxPictureDataDate(QIODevice& picture)
{
    const QByteArray start = ReadAt(picture, 0, 4);
    if (start.startsWith("\xFF\xD8"))
        return JpegDate(ReadAt(picture, 0, kJpegHead));
    return TiffDate(TNaxTiffStructure(picture, 0));
}

QDateTime NaxRecordingDate(const QString& fileName)
{
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly))
        if (const QDateTime date = NaxPictureDataDate(file); date.isValid())
            return date;
    return QFileInfo(fileName).lastModified();
}
