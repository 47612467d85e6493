/*
 * Builds the message in one left-to-right scan, copying plain characters and replacing each
 * placeholder with the next argument in order.
 */
#include "NAX_Format.h"

#include "NaxException.h"

QString NaxFormat(const QString& format, const QStringList& arguments)
{
    QString text;
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // A '%' at the very end sees a null kind and raises the error; for example, "%s of %d%%"
        // with ("3", "7") gives "3 of 7%", and any extra arguments are ignored.
        const QChar kind = i + 1 < format.size() ? format[i + 1] : QChar();
        if (c != QLatin1Char('%')) {
            text += c;
        } else if (kind == QLatin1Char('%')) {
            text += c;
            ++i;
        } else if ((kind == QLatin1Char('s') || kind == QLatin1Char('d')) && next < arguments.size()) {
            text += arguments[next++];
            ++i;
        } else {
            throw Exception(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
        }
    }
    return text;
}
