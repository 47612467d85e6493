/*
 * Reads a TIFF structure on a device, with every offset counted from m_start. FirstDirectory must
 * run first: it reads the 8-byte header and sets the byte order that U16 and U32 use, and so that
 * Directory, Numbers and Offset use too. Directory reads a directory's entry count, then at most
 * 1024 twelve-byte entries, then the link to the next directory. Numbers gives SHORT or LONG
 * values, taken from the entry itself when they fit in four bytes, else read at the entry's
 * offset. Every read goes through Read, which gives an empty array when the position lies outside
 * the device.
 */
#include "NAX_TiffStructure.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>

namespace {

constexpr int kEntrySize = 12;
constexpr quint16 kTypeShort = 3;
constexpr quint16 kTypeLong = 4;
// More entries than any directory holds: the rest of a damaged file is not read.
constexpr quint16 kMostEntries = 1024;

} // namespace

QByteArray TNaxTiffStructure::Read(qint64 offset, qint64 count) const
{
    // A position exactly at the device's end seeks successfully and reads nothing, so callers see
    // a short array rather than a failure.
    const qint64 position = m_start + offset;
    if (position < 0 || position > m_device.size() || !m_device.seek(position))
        return {};
    return m_device.read(count);
}

std::optional<quint32> TNaxTiffStructure::FirstDirectory()
{
    const QByteArray header = Read(0, 8);
    if (header.size() < 8)
        return std::nullopt;
    if (header.startsWith(QByteArray("II*\0", 4)))
        m_bigEndian = false;
    else if (header.startsWith(QByteArray("MM\0*", 4)))
        m_bigEndian = true;
    else
        return std::nullopt;
    // The header's last four bytes hold the first directory's offset, read in the byte order set
    // just above.
    return U32(header.constData() + 4);
}

TNaxTiffStructure::TDirectory TNaxTiffStructure::Directory(quint32 offset) const
{
    TDirectory directory;
    const QByteArray count = Read(offset, 2);
    if (count.size() < 2)
        return directory;
    const quint16 entries = U16(count.constData());
    // For example, 3 entries make 36 bytes. A count of 65535 reads only 1024 entries, 12288 bytes.
    const int size = qMin(entries, kMostEntries) * kEntrySize;
    const QByteArray table = Read(qint64(offset) + 2, size);
    for (qsizetype at = 0; at + kEntrySize <= table.size(); at += kEntrySize) {
        const char* raw = table.constData() + at;
        TEntry entry;
        entry.tag = U16(raw);
        entry.type = U16(raw + 2);
        entry.count = U32(raw + 4);
        std::copy_n(raw + 8, 4, entry.value);
        directory.entries << entry;
    }
    directory.whole = table.size() == size;
    // The next link follows the full table, so it is read only when the whole table came back and
    // the count was not cut to 1024; otherwise its position is unknown and next stays empty.
    if (directory.whole && entries <= kMostEntries) {
        const QByteArray next = Read(qint64(offset) + 2 + size, 4);
        if (next.size() == 4)
            directory.next = U32(next.constData());
    }
    return directory;
}

std::optional<QList<quint32>> TNaxTiffStructure::Numbers(const TEntry& entry) const
{
    const int width = entry.type == kTypeShort ? 2 : entry.type == kTypeLong ? 4 : 0;
    if (width == 0)
        return std::nullopt;
    const qint64 bytes = qint64(entry.count) * width;
    // Two SHORTs are 4 bytes and come from the entry itself; three SHORTs are 6 bytes and are read
    // at the entry's offset.
    const QByteArray data = bytes <= 4 ? QByteArray(entry.value, int(bytes)) : Read(Offset(entry), bytes);
    if (data.size() != bytes)
        return std::nullopt;
    QList<quint32> numbers;
    numbers.reserve(entry.count);
    for (qint64 at = 0; at < bytes; at += width)
        numbers << (width == 2 ? U16(data.constData() + at) : U32(data.constData() + at));
    return numbers;
}

quint16 TNaxTiffStructure::U16(const char* bytes) const
{
    return m_bigEndian ? qFromBigEndian<quint16>(bytes) : qFromLittleEndian<quint16>(bytes);
}

quint32 TNaxTiffStructure::U32(const char* bytes) const
{
    return m_bigEndian ? qFromBigEndian<quint32>(bytes) : qFromLittleEndian<quint32>(bytes);
}
