/*
 * Writes XML text through the base writer's WriteString and keeps two flags between calls.
 * m_started records that something has been written, so no break comes before the first item.
 * m_newLinePending records a break owed by the last item's newLineAfter, which the next item that
 * checks it then writes. Start tags raise the indent after their '>' and end tags lower it before
 * their own break, so the indent stays balanced only when each StartElement has its EndElement.
 * Reset clears both flags along with the base state.
 */
#include "NAX_ManualXMLWriter.h"

#include "NAX_Basis.h"
#include "NaxException.h"
#include "Nax_XML.h"

namespace {
const QString kCrlf = QStringLiteral("\r\n");
}

// CurrentIndent is read at the moment of the break, so a break written after Indent or Unindent
// already carries the new level.
void TNaxManualXMLWriter::breakLine()
{
    if (m_started)
        WriteString(kCrlf + CurrentIndent());
    m_started = true;
}

// A single break is written when this item asks for one, when the previous item owed one, or both;
// the owed flag is then replaced by this item's own request.
void TNaxManualXMLWriter::newLine(bool before, bool after)
{
    if (before || m_newLinePending)
        breakLine();
    m_newLinePending = after;
}

void TNaxManualXMLWriter::newLineIfPending()
{
    if (m_newLinePending)
        breakLine();
}

// Sets the flags directly instead of through newLine, so the declaration always owes a break and
// the next item that checks for one starts on its own line.
void TNaxManualXMLWriter::XMLDeclaration()
{
    newLineIfPending();
    WriteString(QStringLiteral("<?xml version=\"1.0\"?>"));
    m_started = true;
    m_newLinePending = true;
}

void TNaxManualXMLWriter::DocType(const QString& text)
{
    newLineIfPending();
    WriteString(QStringLiteral("<!DOCTYPE ") + text + QLatin1Char('>'));
    m_started = true;
    m_newLinePending = true;
}

// Writes in place: neither this nor Comment looks at an owed break, so the break stays owed for
// the next element.
void TNaxManualXMLWriter::ProcessingInstruction(const QString& target, const QString& data)
{
    WriteString(QStringLiteral("<?") + target + QLatin1Char(' ') + data + QStringLiteral("?>"));
}

void TNaxManualXMLWriter::Comment(const QString& text)
{
    WriteString(QStringLiteral("<!--") + text + QStringLiteral("-->"));
}

// Shared by the start-element and empty-element methods; an empty element never calls Indent, so
// it takes no EndElement.
void TNaxManualXMLWriter::startTag(const QString& name, const QStringList& attributeNamesAndValues, bool newLineBefore,
                                   bool newLineAfter, bool emptyElement)
{
    OpenStartTag(name, newLineBefore, newLineAfter);
    writeAttributes(attributeNamesAndValues);
    CloseStartTag(emptyElement);
}

void TNaxManualXMLWriter::StartElementWithAttributes(const QString& name, const QStringList& attributeNamesAndValues,
                                                     bool newLineBefore, bool newLineAfter)
{
    startTag(name, attributeNamesAndValues, newLineBefore, newLineAfter, false);
}

void TNaxManualXMLWriter::StartElement(const QString& name, bool newLineBefore, bool newLineAfter)
{
    startTag(name, {}, newLineBefore, newLineAfter, false);
}

void TNaxManualXMLWriter::OpenStartTag(const QString& name, bool newLineBefore, bool newLineAfter)
{
    newLine(newLineBefore, newLineAfter);
    WriteString(QLatin1Char('<') + name);
}

// Only a start tag that stays open raises the indent; the matching EndElement lowers it again.
void TNaxManualXMLWriter::CloseStartTag(bool emptyElement)
{
    if (emptyElement) {
        WriteString(QStringLiteral("/>"));
        return;
    }
    WriteString(QStringLiteral(">"));
    Indent();
}

void TNaxManualXMLWriter::EmptyElementWithAttributes(const QString& name, const QStringList& attributeNamesAndValues,
                                                     bool newLineBefore, bool newLineAfter)
{
    startTag(name, attributeNamesAndValues, newLineBefore, newLineAfter, true);
}

void TNaxManualXMLWriter::EmptyElement(const QString& name, bool newLineBefore, bool newLineAfter)
{
    startTag(name, {}, newLineBefore, newLineAfter, true);
}

// Unindent comes before the break so that the end tag lines up with its start tag; for example,
// with children at three blanks, the end tag of a top-level element goes back to column zero.
void TNaxManualXMLWriter::EndElement(const QString& name, bool newLineBefore, bool newLineAfter)
{
    Unindent();
    newLine(newLineBefore, newLineAfter);
    WriteString(QStringLiteral("</") + name + QLatin1Char('>'));
}

// Start tag, text and end tag on one line; the indent is not changed.
void TNaxManualXMLWriter::TextElement(const QString& name, const QString& text, bool newLineBefore,
                                      bool newLineAfter)
{
    newLine(newLineBefore, newLineAfter);
    WriteString(QLatin1Char('<') + name + QLatin1Char('>') + text + QStringLiteral("</") + name + QLatin1Char('>'));
}

void TNaxManualXMLWriter::Attributes(const QStringList& attributeNamesAndValues)
{
    writeAttributes(attributeNamesAndValues);
}

void TNaxManualXMLWriter::writeAttributes(const QStringList& attributeNamesAndValues)
{
    // At most 100 texts, that is 50 name and value pairs.
    NAX_ASSERT(attributeNamesAndValues.size() <= kMaxAttributeTexts);
    if (attributeNamesAndValues.size() % 2 != 0)
        RaiseInternalError(QStringLiteral("AttributeNameAndValues must have an even number of elements/strings."),
                           QStringLiteral("NaxManualXMLWriter.Attributes"));
    // Steps by two: names at even positions, values at odd ones; for example, {"id", "7", "note",
    // ""} writes only the id attribute, since the note value is empty.
    for (qsizetype i = 0; i < attributeNamesAndValues.size(); i += 2)
        WriteAttribute(attributeNamesAndValues[i], attributeNamesAndValues[i + 1]);
}

void TNaxManualXMLWriter::WriteAttribute(const QString& name, const QString& value)
{
    // An empty value drops the name as well, so an attribute with an empty value cannot be written
    // here.
    if (value.isEmpty())
        return;
    WriteString(QLatin1Char(' ') + name + QLatin1Char('=')
                + (FullAttributeQuoting ? EscapeXMLAttributeValue(value) : QuoteXMLAttributeValue(value)));
}

void TNaxManualXMLWriter::PCData(const QString& text)
{
    // A lone blank is written at once without writing or clearing an owed break, so that break
    // still comes before the next item.
    if (text == QStringLiteral(" ")) {
        WriteString(text);
        return;
    }
    if (m_newLinePending) {
        // Character data keeps its own layout: the owed break comes without indent.
        if (m_started)
            WriteString(kCrlf);
        m_started = true;
        m_newLinePending = false;
    }
    if (TransliteratePCData)
        throw Exception(QStringLiteral("Not implemented yet: TransliteratePCDataContent"));
    WriteString(text);
}

void TNaxManualXMLWriter::CDATA(const QString& text)
{
    newLineIfPending();
    WriteString(QStringLiteral("<![CDATA[") + text + QStringLiteral("]]>"));
}

// The base state is reset first, then both flags, so the next document again starts without a
// leading break.
void TNaxManualXMLWriter::Reset()
{
    TnaxWriterWithIndentHandlingImp::Reset();
    m_started = false;
    m_newLinePending = false;
}
