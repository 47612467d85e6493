#pragma once

// Pictures whose files say other than they hold.

#include <QByteArray>
#include <QSize>
#include <QtEndian>
#include <gtest/gtest.h>

namespace NaxTest {

// The JPEG (baseline or progressive) with the size its frame header claims changed: its data
// still hold the pixels it was made of, and a decoder fills in the rest. A file of a few hundred
// bytes may so claim a picture of gigabytes.
inline QByteArray JpegClaiming(QByteArray jpeg, QSize size)
{
    // The frame: its marker, length and sample precision, then the height and the width.
    qsizetype frame = jpeg.indexOf(QByteArrayView("\xff\xc0"));
    if (frame < 0)
        frame = jpeg.indexOf(QByteArrayView("\xff\xc2"));
    EXPECT_GT(frame, 0) << "a baseline or progressive JPEG";
    if (frame > 0) {
        qToBigEndian<quint16>(quint16(size.height()), jpeg.data() + frame + 5);
        qToBigEndian<quint16>(quint16(size.width()), jpeg.data() + frame + 7);
    }
    return jpeg;
}

} // namespace NaxTest
