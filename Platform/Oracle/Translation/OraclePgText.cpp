#include "OraclePgText.h"

#include <QStringEncoder>

QByteArray PgText(const QString& text)
{
    QStringEncoder encoder(QStringEncoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInvalidToNull);
    return encoder.encode(text);
}
