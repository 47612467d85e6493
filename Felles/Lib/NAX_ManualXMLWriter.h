#pragma once

#include "NAX_Writer_Imp.h"

#include <QStringList>

// Writes XML by hand, element by element. Each element operation takes two flags: a line
// break before it and a line break owed after it; nested elements are indented by three
// blanks per level, lines end with CR LF, and nothing breaks before the first item or after
// the last one. Element texts and character data are written as given: the caller escapes
// them; attribute values are quoted here.
class INaxManualXMLWriter : public virtual InaxWriterWithIndentHandling {
public:
    virtual void XMLDeclaration() = 0;
    virtual void DocType(const QString& text) = 0;
    virtual void ProcessingInstruction(const QString& target, const QString& data) = 0;
    virtual void Comment(const QString& text) = 0;
    virtual void StartElementWithAttributes(const QString& name, const QStringList& attributeNamesAndValues,
                                            bool newLineBefore, bool newLineAfter) = 0;
    virtual void StartElement(const QString& name, bool newLineBefore, bool newLineAfter) = 0;
    // "<" and the name; the caller writes the attributes and closes the tag.
    virtual void OpenStartTag(const QString& name, bool newLineBefore, bool newLineAfter) = 0;
    virtual void CloseStartTag(bool emptyElement) = 0;
    virtual void EmptyElementWithAttributes(const QString& name, const QStringList& attributeNamesAndValues,
                                            bool newLineBefore, bool newLineAfter) = 0;
    virtual void EmptyElement(const QString& name, bool newLineBefore, bool newLineAfter) = 0;
    virtual void EndElement(const QString& name, bool newLineBefore, bool newLineAfter) = 0;
    virtual void TextElement(const QString& name, const QString& text, bool newLineBefore, bool newLineAfter) = 0;
    // Name, value, name, value ...; pairs with an empty value are left out.
    virtual void Attributes(const QStringList& attributeNamesAndValues) = 0;
    // Nothing for an empty value.
    virtual void WriteAttribute(const QString& name, const QString& value) = 0;
    virtual void PCData(const QString& text) = 0;
    virtual void CDATA(const QString& text) = 0;
};

class TNaxManualXMLWriter : public TnaxWriterWithIndentHandlingImp, public virtual INaxManualXMLWriter {
public:
    static constexpr qsizetype kMaxAttributeTexts = 100;

    void XMLDeclaration() override;
    void DocType(const QString& text) override;
    void ProcessingInstruction(const QString& target, const QString& data) override;
    void Comment(const QString& text) override;
    void StartElementWithAttributes(const QString& name, const QStringList& attributeNamesAndValues,
                                    bool newLineBefore, bool newLineAfter) override;
    void StartElement(const QString& name, bool newLineBefore, bool newLineAfter) override;
    void OpenStartTag(const QString& name, bool newLineBefore, bool newLineAfter) override;
    void CloseStartTag(bool emptyElement) override;
    void EmptyElementWithAttributes(const QString& name, const QStringList& attributeNamesAndValues,
                                    bool newLineBefore, bool newLineAfter) override;
    void EmptyElement(const QString& name, bool newLineBefore, bool newLineAfter) override;
    void EndElement(const QString& name, bool newLineBefore, bool newLineAfter) override;
    void TextElement(const QString& name, const QString& text, bool newLineBefore, bool newLineAfter) override;
    void Attributes(const QStringList& attributeNamesAndValues) override;
    void WriteAttribute(const QString& name, const QString& value) override;
    void PCData(const QString& text) override;
    void CDATA(const QString& text) override;
    void Reset() override;

    // Attribute values in double quotes always, instead of the light quoting.
    bool FullAttributeQuoting = false;
    // Must stay off: transliteration of character data was never built.
    bool TransliteratePCData = false;

private:
    // A line break with the indent, except before the very first line.
    void breakLine();
    void newLine(bool before, bool after);
    void newLineIfPending();
    void startTag(const QString& name, const QStringList& attributeNamesAndValues, bool newLineBefore,
                  bool newLineAfter, bool emptyElement);
    void writeAttributes(const QStringList& attributeNamesAndValues);

    bool m_started = false;
    bool m_newLinePending = false;
};
