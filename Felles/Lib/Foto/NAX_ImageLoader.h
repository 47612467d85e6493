#pragma once

#include <QImage>
#include <QObject>

class INaxDBServices;
class QIODevice;
class QLabel;
class TOracleQuery;

// Whether the media file's content lies in the database BLOB of its image (true) or in the
// server's media store, named by the image's source name (false).
bool IsMediaFileInDatabase(INaxDBServices& services, qint64 mediaFileId);

// Loads the content of media files from the database, from the image's BLOB or from the
// store file it names, whichever holds it. One per process (GetImageLoader); each load runs
// on the session of the services it is given.
class TdmImageLoader : public QObject {
    Q_OBJECT
public:
    explicit TdmImageLoader(QObject* owner);

    // Writes the content into the stream from position 0; false when the media file has no
    // row or no content.
    bool LoadMediaFileToStream(INaxDBServices& services, qint64 mediaFileId, QIODevice& stream);
    // The same, with any failure reported as false (and traced, so that its cause is found).
    bool TryLoadMediaFileToStream(INaxDBServices& services, qint64 mediaFileId, QIODevice& stream);
    // Shows the content in the picture control, drawn in the middle of a picture of the
    // control's size when centred; false when there is no content. Content that is no
    // picture raises.
    bool LoadMediaFileToImage(INaxDBServices& services, qint64 mediaFileId, bool centre, QLabel* image);

private:
    TOracleQuery* ContentQuery(INaxDBServices& services, qint64 mediaFileId);

    TOracleQuery* qryHentMediaFiliBlob;
    TOracleQuery* qryHentMediaFiliBFile;
};

TdmImageLoader& GetImageLoader();

// Draws the graphic in the middle of the bitmap, after filling it with the window colour
// when clear is set.
void CenterGraphicOnBitmap(QImage& bitmap, const QImage& graphic, bool clear);

// The picture shown where a picture could not be loaded.
QImage NaxUnknownPicture(QSize size = QSize(160, 120));
