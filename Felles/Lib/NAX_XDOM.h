#pragma once

#include <QDomElement>
#include <QList>

#include <functional>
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

// The limits of every document the system reads: its readers recurse along the nesting, and
// a document stored by one user is read by every other. A text past them is refused before a
// document is built from it.
inline constexpr int kXDomMaximumDepth = 200;
inline constexpr int kXDomMaximumElements = 10000;
inline constexpr qsizetype kXDomMaximumLength = 4 * 1024 * 1024;

// The root element of the text parsed into a document, which must be named `rootName`. A text
// that is not well-formed, has no root or another one, is nested deeper than
// kXDomMaximumDepth or holds more than kXDomMaximumElements elements or kXDomMaximumLength
// characters raises the internal error "XML <documentName> ..." at `place`, saying what is
// wrong: the parser keeps what it read before a fault, so a cut-off text would otherwise load
// in part.
QDomElement XDomParseRootElement(const QString& text, const QString& documentName, const QString& rootName,
                                 const QString& place);

// The first element named `name` among the element's descendants, in document order; a null
// element when none.
QDomElement XDomFindFirstDescendant(const QDomElement& element, const QString& name);

// Every element named `name` among the element's descendants, in document order, found in one
// walk.
QList<QDomElement> XDomDescendants(const QDomElement& element, const QString& name);

// Runs `read` over a parsed document; an error it raises is raised again with "XML
// <documentName>: " in front, so that the message says which stored text is damaged.
void XDomReadDocument(const QString& documentName, const std::function<void()>& read);
