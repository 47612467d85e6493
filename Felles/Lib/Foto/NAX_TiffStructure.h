#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

class QIODevice;

// The TIFF structure at a position of a device (a TIFF file's start, or past the header of a
// JPEG's EXIF segment): its byte order, its directories and their entries' values. Offsets
// count from that position; nothing is read past the device's end, and a damaged structure
// reads as far as it is whole.
class TNaxTiffStructure {
public:
    struct TEntry {
        quint16 tag = 0;
        quint16 type = 0;
        quint32 count = 0;
        char value[4] = {}; // the value itself when it fits, else its offset
    };
    struct TDirectory {
        QList<TEntry> entries;
        std::optional<quint32> next; // the next directory's offset (0: none); none when cut off
        bool whole = false; // every entry lies within the device
    };

    TNaxTiffStructure(QIODevice& device, qint64 start) : m_device(device), m_start(start) {}

    // The first directory's offset, from the header that also gives the byte order; none
    // where the device holds no TIFF header there.
    std::optional<quint32> FirstDirectory();
    TDirectory Directory(quint32 offset) const;
    // The entry's values of the integer types (SHORT, LONG); none where one lies past the end.
    std::optional<QList<quint32>> Numbers(const TEntry& entry) const;
    quint32 Offset(const TEntry& entry) const { return U32(entry.value); }
    // count bytes at an offset of the structure; fewer where the device ends.
    QByteArray Read(qint64 offset, qint64 count) const;

private:
    quint16 U16(const char* bytes) const;
    quint32 U32(const char* bytes) const;

    QIODevice& m_device;
    qint64 m_start;
    bool m_bigEndian = false;
};
