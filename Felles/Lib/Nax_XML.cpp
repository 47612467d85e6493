/*
 * Quotes XML attribute values. QuoteXMLAttributeValue uses apostrophes when that spares escaping a
 * double quote; otherwise both functions use double quotes with "&quot;" inside.
 */
#include "Nax_XML.h"

namespace {

QString escapeMarkup(QString value)
{
    // The ampersand is replaced first, so the "&" of "&lt;" is not escaped a second time.
    return value.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;"));
}

QString inDoubleQuotes(const QString& value)
{
    return QLatin1Char('"') + escapeMarkup(value).replace(QLatin1Char('"'), QStringLiteral("&quot;"))
        + QLatin1Char('"');
}

} // namespace

QString QuoteXMLAttributeValue(const QString& value)
{
    if (value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\'')))
        return QLatin1Char('\'') + escapeMarkup(value) + QLatin1Char('\'');
    return inDoubleQuotes(value);
}

QString EscapeXMLAttributeValue(const QString& value)
{
    return inDoubleQuotes(value);
}
