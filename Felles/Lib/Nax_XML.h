#pragma once

#include <QString>

// Quoting of XML attribute values. Both escape "&", "<" and the quote that delimits the
// value, so that any text, a user's title among them, reads back unchanged.

// The light quoting: double quotes, or apostrophes when the value holds a double quote but
// no apostrophe; with both kinds, double quotes and "&quot;" inside.
QString QuoteXMLAttributeValue(const QString& value);

// The full quoting: always double quotes, with "&quot;", "&amp;" and "&lt;" inside.
QString EscapeXMLAttributeValue(const QString& value);
