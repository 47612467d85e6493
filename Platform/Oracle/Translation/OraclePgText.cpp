#include "OraclePgText.h"

#include <QStringEncoder>
#include <algorithm>

QByteArray PgText(const QString& text)
{
    // Most texts hold no surrogate at all, and Qt's own conversion is then the same and
    // much cheaper than setting up an encoder (a value bound on every call pays for it).
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); }))
        return text.toUtf8();
    QStringEncoder encoder(QStringEncoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInvalidToNull);
    return encoder.encode(text);
}
