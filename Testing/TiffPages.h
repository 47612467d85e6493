#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QtEndian>

// A page of a hand-written TIFF: its size, and whether its pixels are there. Without them it is
// the directory alone, which a reader that checks the size before decoding gets no further
// than, and which any reader that decodes it finds damaged.
struct TTiffPage {
    QSize size;
    bool pixels = true;
};

// An uncompressed greyscale TIFF of the pages, written by hand: Qt's writer makes one page only.
// Every byte of the pixels is 0x80: half grey, of 8 or of 16 bits a value.
inline QByteArray TiffDocument(const QList<TTiffPage>& pages, quint16 bitsPerSample = 8)
{
    QByteArray tiff("II*\0\0\0\0\0", 8);
    const auto put16 = [&](quint16 v) { tiff.append(reinterpret_cast<const char*>(&v), 2); };
    const auto put32 = [&](quint32 v) { tiff.append(reinterpret_cast<const char*>(&v), 4); };
    qsizetype link = 4; // where the offset of the next directory goes
    for (const TTiffPage& page : pages) {
        const quint32 strip = quint32(tiff.size());
        const quint32 bytes = quint32(page.size.width() * page.size.height() * (bitsPerSample / 8));
        if (page.pixels)
            tiff.append(QByteArray(bytes, char(0x80)));
        if (tiff.size() % 2)
            tiff.append('\0');
        qToLittleEndian<quint32>(quint32(tiff.size()), tiff.data() + link);
        const struct {
            quint16 tag, type;
            quint32 value;
        } entries[] = {{256, 4, quint32(page.size.width())}, {257, 4, quint32(page.size.height())}, {258, 3, bitsPerSample},
                       {259, 3, 1}, {262, 3, 1}, {273, 4, strip}, {277, 3, 1}, {278, 4, quint32(page.size.height())},
                       {279, 4, bytes}};
        put16(quint16(std::size(entries)));
        for (const auto& e : entries) {
            put16(e.tag);
            put16(e.type);
            put32(1);
            put32(e.value);
        }
        link = tiff.size();
        put32(0);
    }
    return tiff;
}

// A TIFF of one page per size, every one with its pixels or none.
inline QByteArray TiffPages(const QList<QSize>& pages, bool pixels = true, quint16 bitsPerSample = 8)
{
    QList<TTiffPage> document;
    for (const QSize& size : pages)
        document.append({size, pixels});
    return TiffDocument(document, bitsPerSample);
}
