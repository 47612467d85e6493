/*
 * Reads stored XML through QDom, with guards against oversized or damaged text. Parsing the root
 * first checks length, nesting depth and element count in a streaming pass. It then builds the
 * document and checks the root's name, raising an internal error that names the document for each
 * fault. The remaining helpers read attributes, text and descendants; the descendant searches walk
 * in document order without recursion. XDomReadDocument wraps a reading callback so that its
 * errors carry the document's name.
 */
#include "NAX_XDOM.h"

#include "NAX_Basis.h"
#include "NaxException.h"

#include <QDomDocument>
#include <QXmlStreamReader>

QString XDomGetAttributeValue(const QDomElement& element, const QString& name, const QString& defaultValue)
{
    NAX_ASSERT(!element.isNull());
    // Checking hasAttribute separates an absent attribute from an empty one: an empty attribute
    // gives "", not the default.
    return element.hasAttribute(name) ? element.attribute(name) : defaultValue;
}

QString XDomGetTextContent(const QDomElement& element)
{
    NAX_ASSERT(!element.isNull());
    QString text;
    // Recurses once per nesting level; for documents parsed by XDomParseRootElement the depth
    // limit bounds this recursion.
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
        text += child.isElement() ? XDomGetTextContent(child.toElement()) : child.nodeValue();
    return text;
}

QDomElement XDomFindChildElement(const QDomElement& element, const QString& name)
{
    NAX_ASSERT(!element.isNull());
    return element.firstChildElement(name);
}

int XDomGetIntegerAttribute(const QDomElement& element, const QString& name, int defaultValue)
{
    // The empty fallback makes a missing attribute and an empty one both give defaultValue.
    const QString text = XDomGetAttributeValue(element, name, QString());
    if (text.isEmpty())
        return defaultValue;
    bool isInteger = false;
    // Surrounding spaces are allowed, so " 42 " gives 42, while "4x" raises with the text as
    // written.
    const int value = text.trimmed().toInt(&isInteger);
    if (!isInteger)
        throw Exception(QStringLiteral("'%1' er ikke et gyldig heltall (attributtet %2 i <%3>)")
                            .arg(text, name, element.tagName()));
    return value;
}

namespace {

// What is wrong with the text's shape, or an empty text when it keeps the limits; reads the
// text once without building anything.
QString ShapeFault(const QString& text)
{
    // Length is tested first, so an overlong text is never read at all.
    if (text.size() > kXDomMaximumLength)
        return QStringLiteral("er lengre enn %1 tegn").arg(kXDomMaximumLength);
    QXmlStreamReader reader(text);
    int depth = 0;
    int elements = 0;
    // After a syntax error atEnd turns true and the loop ends with no fault; that error is
    // reported by setContent below.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // depth counts the elements open at once (<a><b/></a> reaches 2), while elements
            // counts every start tag, so flat documents are limited too.
            if (++depth > kXDomMaximumDepth)
                return QStringLiteral("er nøstet dypere enn %1 nivåer").arg(kXDomMaximumDepth);
            if (++elements > kXDomMaximumElements)
                return QStringLiteral("har flere enn %1 elementer").arg(kXDomMaximumElements);
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return QString();
}

} // namespace

QDomElement XDomParseRootElement(const QString& text, const QString& documentName, const QString& rootName,
                                 const QString& place)
{
    const QString fault = ShapeFault(text);
    if (!fault.isEmpty())
        RaiseInternalError(QStringLiteral("XML %1 %2.").arg(documentName, fault), place);
    QDomDocument document;
    QString parseError;
    int line = 0;
    int column = 0;
    // A text with no root reports the missing root ahead of any parse error; a text whose root was
    // read before a later fault still fails, so a partial document is never returned.
    const bool parsed = document.setContent(text, &parseError, &line, &column);
    const QDomElement root = document.documentElement();
    if (root.isNull())
        RaiseInternalError(QStringLiteral("XML %1 mangler hovedelement.").arg(documentName), place);
    if (!parsed)
        RaiseInternalError(QStringLiteral("XML %1 kan ikke leses: %2 (linje %3, kolonne %4)")
                               .arg(documentName, parseError)
                               .arg(line)
                               .arg(column),
                           place);
    if (root.tagName() != rootName)
        RaiseInternalError(QStringLiteral("XML %1 har hovedelementet <%2>, ventet <%3>.")
                               .arg(documentName, root.tagName(), rootName),
                           place);
    return root;
}

namespace {

// The node after `node` in document order below `top`; a null node after the last. Walks
// without recursion.
QDomNode NextBelow(const QDomNode& top, QDomNode node)
{
    // Example under top <a><b><c/></b><d/></a>: from c there is no child or sibling, so the walk
    // climbs to b and returns b's sibling d. From d it climbs to a, which is top, and returns
    // null.
    if (!node.firstChild().isNull())
        return node.firstChild();
    // Stopping at top keeps the walk inside top's subtree even when top has siblings of its own.
    while (node != top) {
        if (!node.nextSibling().isNull())
            return node.nextSibling();
        node = node.parentNode();
    }
    return QDomNode();
}

} // namespace

QDomElement XDomFindFirstDescendant(const QDomElement& element, const QString& name)
{
    NAX_ASSERT(!element.isNull());
    // The walk starts at the element's first child, so the element itself is never matched.
    for (QDomNode node = NextBelow(element, element); !node.isNull(); node = NextBelow(element, node)) {
        if (node.isElement() && node.toElement().tagName() == name)
            return node.toElement();
    }
    return QDomElement();
}

QList<QDomElement> XDomDescendants(const QDomElement& element, const QString& name)
{
    NAX_ASSERT(!element.isNull());
    QList<QDomElement> found;
    for (QDomNode node = NextBelow(element, element); !node.isNull(); node = NextBelow(element, node)) {
        if (node.isElement() && node.toElement().tagName() == name)
            found << node.toElement();
    }
    return found;
}

void XDomReadDocument(const QString& documentName, const std::function<void()>& read)
{
    try {
        read();
    } catch (const EAbort&) {
        throw;
    } catch (const EAssertionFailed&) {
        throw;
    } catch (const Exception& error) {
        // Only the message is kept in the new Exception; errors that are not an Exception pass
        // through untouched.
        throw Exception(QStringLiteral("XML %1: %2").arg(documentName, error.message()));
    }
}
