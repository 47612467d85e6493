#pragma once

#include "NAX_Writer.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

// One link of the writer's chain: written bytes never move, so a text of many megabytes
// costs one copy per byte while it is built.
struct TnaxByteCollectorChunk {
    static constexpr qint64 kSize = 8192;
    std::array<char, kSize> bytes;
};

// The content is the first FullChunks() chunks followed by the first Position() bytes of the
// current chunk. Chunks are kept after a Reset or a trim and overwritten by later writes.
class TnaxWriter : public virtual InaxWriter {
public:
    TnaxWriter();

    QString GetText() const override;
    qint64 GetSize() const override;
    void WriteBuffer(const void* bytes, qint64 count) override;
    void WriteString(const QString& text) override;
    void SaveToFile(const QString& fileName) override;
    qint64 TrimTrailing(QByteArrayView characters) override;
    void Clear() override;
    void Reset() override;

    // Copies the content into `destination`, which holds at least GetSize() bytes.
    void CopyTo(char* destination) const;

    qint64 FullChunks() const { return m_fullChunks; }
    qint64 Position() const { return m_position; }
    qint64 AllocatedChunks() const { return qint64(m_chunks.size()); }

private:
    TnaxByteCollectorChunk& currentChunk() const;
    // Hands over the content in order, one chunk's bytes at a time.
    void forEachPart(const std::function<void(const char* bytes, qint64 count)>& take) const;

    std::vector<std::unique_ptr<TnaxByteCollectorChunk>> m_chunks;
    qint64 m_fullChunks = 0;
    qint64 m_position = 0;
};

class TnaxWriterWithIndentHandlingImp : public TnaxWriter, public virtual InaxWriterWithIndentHandling {
public:
    static inline const QString kDefaultIndentUnit = QStringLiteral("   ");

    QString GetIndentUnit() const override { return m_indentUnit; }
    void SetIndentUnit(const QString& unit) override;
    void Indent() override;
    void Unindent() override;
    void WriteLine(const QString& text) override;
    void WriteIndented(const QString& text) override;
    void Reset() override;

    int Level() const { return m_level; }
    const QString& CurrentIndent() const { return m_indent; }

private:
    int m_level = 0;
    QString m_indentUnit = kDefaultIndentUnit;
    QString m_indent;
};
