/*
 * Checks how a recording date is read from picture bytes: the original EXIF date is preferred to
 * the written one, and damaged or unusual input gives no date instead of failing. It also checks
 * that a file with no date in its picture data is dated by its modification time. The pictures are
 * built in memory with ExifData and JpegPicture.
 */
#include "ExifPictures.h"
#include "NAX_RecordingDate.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QByteArray kOriginal("2019:06:14 10:31:05");
const QByteArray kWritten("2020:01:02 03:04:05");

// Wraps the bytes in a read-only buffer, so the reader sees exactly these bytes with no file
// behind them.
QDateTime DateOf(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return NaxPictureDataDate(buffer);
}

} // namespace

TEST(RecordingDate, ThePictureDataGiveTheOriginalDateElseTheWrittenOne)
{
    // Damaged data: the main directory's offset past the end.
    QByteArray pastTheEnd = ExifData(false, kWritten, {});
    // In the TIFF header, byte 4 starts the offset of the main directory.
    pastTheEnd[4] = char(0x7f);
    // Fill bytes, which may stand before any marker.
    QByteArray filled = JpegPicture(ExifData(false, kWritten, kOriginal));
    // Inserted at offset 2, just after the JPEG start-of-image marker, so the fill bytes come
    // before the EXIF segment.
    filled.insert(2, QByteArray(5000, '\xFF'));
    // A segment length of 0, which would otherwise keep the reader where it is.
    QByteArray zeroLength = JpegPicture(ExifData(false, kWritten, {}));
    // Bytes 4 and 5 hold the length of the segment that follows the start-of-image marker.
    zeroLength[4] = zeroLength[5] = 0;
    const struct {
        const char* name;
        QByteArray picture;
        QString expected; // empty: no date
    } cases[] = {
        {"JPEG, Intel order, both dates", JpegPicture(ExifData(false, kWritten, kOriginal)), "2019-06-14T10:31:05"},
        {"JPEG, Motorola order, the written date alone", JpegPicture(ExifData(true, kWritten, {})), "2020-01-02T03:04:05"},
        {"JPEG from a camera without a clock: a zeroed original date",
         JpegPicture(ExifData(false, kWritten, "0000:00:00 00:00:00")), "2020-01-02T03:04:05"},
        {"TIFF, Motorola order, the original date alone", ExifData(true, {}, kOriginal), "2019-06-14T10:31:05"},
        {"JPEG with fill bytes before its EXIF segment", filled, "2019-06-14T10:31:05"},
        {"JPEG without EXIF data", JpegPicture(), {}},
        {"EXIF data without dates", JpegPicture(ExifData(false, {}, {})), {}},
        {"a directory past the end", pastTheEnd, {}},
        {"a segment of length 0", zeroLength, {}},
        {"no picture", QByteArray("not a picture at all"), {}},
        {"nothing", QByteArray(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QDateTime date = DateOf(c.picture);
        // An invalid date maps to an empty string, so the "no date" cases compare against their
        // empty expected text.
        EXPECT_EQ(date.isValid() ? date.toString(Qt::ISODate) : QString(), c.expected);
    }
}

TEST(RecordingDate, AFileWithoutDateInItsPictureDataIsDatedByItsTime)
{
    QTemporaryDir folder;
    const QDateTime written(QDate(2021, 3, 2), QTime(8, 15));
    for (const auto& [name, bytes, expected] :
         {std::tuple {"uten.jpg", JpegPicture(), written},
          std::tuple {"med.jpg", JpegPicture(ExifData(false, {}, kOriginal)), QDateTime(QDate(2019, 6, 14), QTime(10, 31, 5))}}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Flushed before the time is set, so that no buffered write at close changes the
        // modification time again.
        file.flush();
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
        file.close();
        // "uten.jpg" has no date of its own and gets the file time; "med.jpg" has an original
        // date, which wins over the file time.
        EXPECT_EQ(NaxRecordingDate(file.fileName()).toString(Qt::ISODate), expected.toString(Qt::ISODate)) << name;
    }
}
