#pragma once

#include <QDateTime>
#include <QString>

class QIODevice;

// When a picture was taken, as its own data say: the camera's original date
// (DateTimeOriginal of the EXIF data), else the date the picture was written (DateTime),
// read from a JPEG's EXIF segment or a TIFF's directories. Invalid when the picture carries
// neither, or when its data cannot be read. However large the picture, little of it is read:
// of a JPEG the head that holds its first segments, of a TIFF its directories and dates.
QDateTime NaxPictureDataDate(QIODevice& picture);

// The recording date of a picture file: its picture data's date, else the time the file was
// last written.
QDateTime NaxRecordingDate(const QString& fileName);
