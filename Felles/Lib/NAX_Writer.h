#pragma once

#include <QByteArrayView>
#include <QString>

// A text that grows by appending: SQL, saved queries and layouts, settings files. The content
// is bytes; texts are written as UTF-8.
class InaxWriter {
public:
    virtual ~InaxWriter() = default;

    // The whole content, read as UTF-8.
    virtual QString GetText() const = 0;
    // The number of bytes written.
    virtual qint64 GetSize() const = 0;
    virtual void WriteBuffer(const void* bytes, qint64 count) = 0;
    // Appends the text's UTF-8 bytes, without terminator or line break.
    virtual void WriteString(const QString& text) = 0;
    // Writes the content to the file, making its missing folders; an empty content gives an
    // empty file. A save that fails leaves the old file whole.
    virtual void SaveToFile(const QString& fileName) = 0;
    // Removes the trailing bytes that belong to `characters`; returns how many went.
    virtual qint64 TrimTrailing(QByteArrayView characters) = 0;
    // Empties the writer and gives back all memory but the first chunk.
    virtual void Clear() = 0;
    // Empties the writer and keeps its memory for the next text.
    virtual void Reset() = 0;
};

// A writer that indents by levels: each level adds one indent unit in front of lines.
class InaxWriterWithIndentHandling : public virtual InaxWriter {
public:
    virtual QString GetIndentUnit() const = 0;
    virtual void SetIndentUnit(const QString& unit) = 0;
    virtual void Indent() = 0;
    // One level back; at level 0 nothing changes.
    virtual void Unindent() = 0;
    // The indent, the text and CR LF.
    virtual void WriteLine(const QString& text) = 0;
    // The indent and the text.
    virtual void WriteIndented(const QString& text) = 0;
};
