#include "NAX_RecordingDate.h"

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
constexpr int kEntrySize = 12;
// More entries than any directory holds: the rest of a damaged file is not read.
constexpr quint16 kMostEntries = 1024;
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

// The TIFF structure that holds EXIF data, at a position of the device (a TIFF file's
// start, or past the header of a JPEG's EXIF segment); its offsets count from there.
class TTiffStructure {
public:
    TTiffStructure(QIODevice& device, qint64 start) : m_device(device), m_start(start) {}

    // The original date, else the written one.
    QDateTime Date()
    {
        const QByteArray header = ReadAt(m_device, m_start, 8);
        if (header.startsWith(QByteArray("II*\0", 4)))
            m_bigEndian = false;
        else if (header.startsWith(QByteArray("MM\0*", 4)))
            m_bigEndian = true;
        else
            return {};
        const QHash<quint16, TEntry> main = Directory(U32(header.constData() + 4));
        if (main.contains(kTagExifDirectory)) {
            const QHash<quint16, TEntry> exif = Directory(U32(main[kTagExifDirectory].value));
            if (const QDateTime original = DateOf(exif.value(kTagDateTimeOriginal)); original.isValid())
                return original;
        }
        return DateOf(main.value(kTagDateTime));
    }

private:
    struct TEntry {
        quint16 type = 0;
        quint32 count = 0;
        char value[4] = {}; // the value itself when it fits, else its offset
    };

    quint16 U16(const char* bytes) const
    {
        return m_bigEndian ? qFromBigEndian<quint16>(bytes) : qFromLittleEndian<quint16>(bytes);
    }
    quint32 U32(const char* bytes) const
    {
        return m_bigEndian ? qFromBigEndian<quint32>(bytes) : qFromLittleEndian<quint32>(bytes);
    }

    // The date tags and the EXIF directory's link of the directory at the offset.
    QHash<quint16, TEntry> Directory(quint32 offset) const
    {
        QHash<quint16, TEntry> entries;
        const QByteArray count = ReadAt(m_device, m_start + offset, 2);
        if (count.size() < 2)
            return entries;
        const int size = qMin(U16(count.constData()), kMostEntries) * kEntrySize;
        const QByteArray table = ReadAt(m_device, m_start + offset + 2, size);
        for (qsizetype at = 0; at + kEntrySize <= table.size(); at += kEntrySize) {
            const char* raw = table.constData() + at;
            const quint16 tag = U16(raw);
            if (tag != kTagDateTime && tag != kTagExifDirectory && tag != kTagDateTimeOriginal)
                continue;
            TEntry entry;
            entry.type = U16(raw + 2);
            entry.count = U32(raw + 4);
            std::copy_n(raw + 8, 4, entry.value);
            entries.insert(tag, entry);
        }
        return entries;
    }

    // An empty or zeroed date, as cameras without a clock write, is none.
    QDateTime DateOf(const TEntry& entry) const
    {
        if (entry.type != kTypeAscii || entry.count < kDateLength)
            return {};
        const QByteArray text = ReadAt(m_device, m_start + U32(entry.value), kDateLength);
        return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    }

    QIODevice& m_device;
    qint64 m_start;
    bool m_bigEndian = false;
};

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
            if (const QDateTime date = TTiffStructure(exif, 0).Date(); date.isValid())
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
    return TTiffStructure(picture, 0).Date();
}

QDateTime NaxRecordingDate(const QString& fileName)
{
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly))
        if (const QDateTime date = NaxPictureDataDate(file); date.isValid())
            return date;
    return QFileInfo(fileName).lastModified();
}
