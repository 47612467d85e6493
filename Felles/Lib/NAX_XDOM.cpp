#include "NAX_XDOM.h"

#include "NAX_Basis.h"
#include "NaxException.h"

#include <QDomDocument>

QString XDomGetAttributeValue(const QDomElement& element, const QString& name, const QString& defaultValue)
{
    NAX_ASSERT(!element.isNull());
    return element.hasAttribute(name) ? element.attribute(name) : defaultValue;
}

QString XDomGetTextContent(const QDomElement& element)
{
    NAX_ASSERT(!element.isNull());
    QString text;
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
    const QString text = XDomGetAttributeValue(element, name, QString());
    if (text.isEmpty())
        return defaultValue;
    bool isInteger = false;
    const int value = text.trimmed().toInt(&isInteger);
    if (!isInteger)
        throw Exception(QStringLiteral("'%1' er ikke et gyldig heltall (attributtet %2 i <%3>)")
                            .arg(text, name, element.tagName()));
    return value;
}

QDomElement XDomParseRootElement(const QString& text, const QString& documentName, const QString& place)
{
    QDomDocument document;
    QString parseError;
    int line = 0;
    int column = 0;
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
    return root;
}
