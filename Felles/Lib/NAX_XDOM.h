#pragma once

#include <QDomElement>
#include <QString>

// Small readers over a parsed document. Each asserts that it was given an element.

// The attribute's value; `defaultValue` when the element has no such attribute.
QString XDomGetAttributeValue(const QDomElement& element, const QString& name, const QString& defaultValue);

// The text of the element and all its descendants in document order.
QString XDomGetTextContent(const QDomElement& element);

// The first direct child element with exactly this tag name; a null element when none.
QDomElement XDomFindChildElement(const QDomElement& element, const QString& name);
