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

// The attribute's value as a whole number; `defaultValue` when the element has no such
// attribute or it is empty. Any other value that is no whole number raises, naming it.
int XDomGetIntegerAttribute(const QDomElement& element, const QString& name, int defaultValue);

// The root element of the text parsed into a document. A document without one raises the
// internal error "XML <documentName> mangler hovedelement." at `place`, and a text that is
// not well-formed raises too: the parser keeps what it read before a fault, so a cut-off
// text would otherwise load in part.
QDomElement XDomParseRootElement(const QString& text, const QString& documentName, const QString& place);
