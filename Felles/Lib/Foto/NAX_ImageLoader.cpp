/*
 * Reads a media file's content from the database into a stream or a picture control, and draws
 * helper pictures. Each load first picks one of two queries the loader owns, after putting both on
 * the caller's session. It uses the BLOB query when the image has no source name, and the
 * file-accessor query otherwise. ReadLOBFieldToCallback then hands the content to a callback that
 * either copies it in 1 MiB blocks or decodes it. GetImageLoader shares one loader per process.
 */
#include "NAX_ImageLoader.h"

#include "NAX_DBServices.h"
#include "NAX_Graphics.h"
#include "NaxException.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "ZyDBMisc.h"
#include "ZyDebugWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPointer>

// The name is trimmed, so a source name of only spaces counts as none, and none means the content
// lies in the BLOB.
bool IsMediaFileInDatabase(INaxDBServices& services, qint64 mediaFileId)
{
    return services
        .SelectString(QStringLiteral("SELECT mf.bilde.getsourcename() FROM nax_felles.Felles__MEDIA_FIL mf where mediafil_id=:id"),
                      {{QStringLiteral("id"), mediaFileId}}, QString())
        .trimmed()
        .isEmpty();
}

namespace {

// The query is freed with its owner as a QObject child; MEDIAFIL_ID is declared here once, as an
// integer.
TOracleQuery* NewContentQuery(QObject* owner, const char* name, const QString& sql)
{
    auto* query = new TOracleQuery(owner);
    query->setObjectName(QLatin1String(name));
    query->SetSQL(sql);
    query->DeclareVariable(QStringLiteral("MEDIAFIL_ID"), otInteger);
    return query;
}

} // namespace

TdmImageLoader::TdmImageLoader(QObject* owner)
    : QObject(owner),
      qryHentMediaFiliBlob(NewContentQuery(
          this, "qryHentMediaFiliBlob",
          QStringLiteral("select mediafil_ID, mf.bilde.getcontent() content from nax_felles.media_fil mf "
                         "where mediafil_id=:mediafil_ID"))),
      qryHentMediaFiliBFile(NewContentQuery(
          this, "qryHentMediaFiliBFile",
          QStringLiteral("select mediafil_ID, mf.bilde.getbfile() content from nax_felles.media_fil mf "
                         "where mediafil_id=:mediafil_ID")))
{
}

// The one shared loader may serve different services, so every load moves both queries onto that
// session before asking it where the content lies.
TOracleQuery* TdmImageLoader::ContentQuery(INaxDBServices& services, qint64 mediaFileId)
{
    services.AssignConnectionToAll(this);
    return IsMediaFileInDatabase(services, mediaFileId) ? qryHentMediaFiliBlob : qryHentMediaFiliBFile;
}

bool TdmImageLoader::LoadMediaFileToStream(INaxDBServices& services, qint64 mediaFileId, QIODevice& stream)
{
    TOracleQuery* query = ContentQuery(services, mediaFileId);
    stream.seek(0);
    return ReadLOBFieldToCallback(query, QStringLiteral("MEDIAFIL_ID"), mediaFileId, QStringLiteral("CONTENT"),
                                  [&stream](QIODevice& content) {
                                      // In blocks: a photograph may be larger than is wise to hold twice.
                                      QByteArray block;
                                      // read returns an empty array at the end. A write shorter
                                      // than the block, e.g. 4096 bytes of 1048576, raises with
                                      // the stream's error text.
                                      while (!(block = content.read(1 << 20)).isEmpty())
                                          if (stream.write(block) != block.size())
                                              throw Exception(QStringLiteral("Klarte ikke lese mediafilen: %1")
                                                                  .arg(stream.errorString()));
                                  });
}

bool TdmImageLoader::TryLoadMediaFileToStream(INaxDBServices& services, qint64 mediaFileId, QIODevice& stream)
{
    // Only std::exception is caught; the warning carries the id and message, and false then covers
    // failures as well as missing content.
    try {
        return LoadMediaFileToStream(services, mediaFileId, stream);
    } catch (const std::exception& error) {
        ZyDebugWindow().Warning(
            QStringLiteral("Lasting av mediafil %1: %2").arg(mediaFileId).arg(QString::fromUtf8(error.what())));
        return false;
    }
}

bool TdmImageLoader::LoadMediaFileToImage(INaxDBServices& services, qint64 mediaFileId, bool centre, QLabel* image)
{
    NAX_ASSERT(image);
    TOracleQuery* query = ContentQuery(services, mediaFileId);
    QImage picture;
    const bool loaded = ReadLOBFieldToCallback(query, QStringLiteral("MEDIAFIL_ID"), mediaFileId,
                                               QStringLiteral("CONTENT"), [&picture](QIODevice& content) {
                                                   // A picture that does not decode is reset to null,
                                                   // so the check below returns false instead of
                                                   // showing it.
                                                   if (!LoadPictureFromStream(content, picture))
                                                       picture = QImage();
                                               });
    if (!loaded || picture.isNull())
        return false;
    if (centre) {
        // A 200x150 control and a 100x50 picture give the offset (50, 50); a larger picture is
        // cropped evenly on both sides.
        QImage bitmap(image->size(), QImage::Format_RGB32);
        CenterGraphicOnBitmap(bitmap, picture, true);
        picture = bitmap;
    }
    image->setPixmap(QPixmap::fromImage(picture));
    return true;
}

// The QPointer turns null once the loader is deleted, e.g. with the application, so the next call
// builds a new one.
TdmImageLoader& GetImageLoader()
{
    static QPointer<TdmImageLoader> loader;
    if (!loader)
        loader = new TdmImageLoader(qApp);
    return *loader;
}

void CenterGraphicOnBitmap(QImage& bitmap, const QImage& graphic, bool clear)
{
    if (clear)
        bitmap.fill(QApplication::palette().color(QPalette::Window));
    QPainter painter(&bitmap);
    painter.drawImage((bitmap.width() - graphic.width()) / 2, (bitmap.height() - graphic.height()) / 2, graphic);
}

QImage NaxUnknownPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(0xe0, 0xe0, 0xe0));
    QPainter painter(&picture);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // Shrunk by one pixel so the pen's right and bottom edges stay inside; the default 160x120
    // gives a 60-pixel question mark.
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    QFont font = painter.font();
    font.setPixelSize(size.height() / 2);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("?"));
    return picture;
}
