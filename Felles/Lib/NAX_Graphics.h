#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QIODevice;
class QModelIndex;

// The picture class of some content: the name of the image format that reads it ("png",
// "jpeg", "bmp", ...), as the picture readers of Qt name their formats. JPEG content is
// decoded here with libjpeg; every other class by the Qt reader of that format.
using TGraphicClass = QByteArray;
inline const TGraphicClass kJPEGGraphicClass = QByteArrayLiteral("jpeg");
inline const TGraphicClass kBitmapGraphicClass = QByteArrayLiteral("bmp");

// Whether the stream holds a JFIF header (FF D8 FF E0 00 10 "JFIF"), read from position 0
// when `fromStart` is set, else from the current position; false when fewer than 9 bytes
// follow the current position. The position is left after the bytes read.
bool IsJFIFStream(QIODevice& stream, bool fromStart);

// The class whose reader recognises the content; JPEG for JFIF content that no reader
// claims; otherwise the bitmap class, whose reader then reports content it cannot read.
// The stream position is left as it was.
TGraphicClass GetGraphicClassOfStream(QIODevice& stream);

// Loads the picture held by the rest of the stream, by the class its content shows. False
// for empty content; content that the chosen class cannot read raises an error.
[[nodiscard]] bool LoadPictureFromStream(QIODevice& stream, QImage& picture);

// The picture of the content read as the class says; content that the class cannot read
// raises an error.
QImage LoadPictureOfClass(const QByteArray& content, const TGraphicClass& graphicClass);

// The class of the picture that a cell of a picture column holds (its value, ValueRole of the
// result grid's model): the class of the content when the value is bytes or text; nothing
// (empty) for an empty value and for a value of any other kind, such as the id of a large
// object that holds the picture elsewhere. The cell must be given.
TGraphicClass GetGraphicClassOfGraphicCell(const QModelIndex& cell);

// Loads a bitmap from a complete bitmap file written as hexadecimal digit pairs (a single
// trailing digit is ignored), as small glyphs are kept in the program.
void LoadBitmapFromHexString(const QString& hexText, QImage& bitmap);
