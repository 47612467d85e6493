/*
 * Builds text in a chain of fixed-size chunks whose bytes never move once written. Writes fill the
 * current chunk and then step to the next one, either reusing a kept chunk or adding a new one.
 * Reads, copies and saves hand over the full chunks and then the written part of the current
 * chunk. Trimming and Reset only move the end marker back, so later writes overwrite the kept
 * chunks; Clear also frees every chunk but the first. The indenting writer caches its indent
 * string to match the level.
 */
#include "NAX_Writer_Imp.h"

#include "NAX_Files.h"
#include "NaxException.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <cstring>

namespace {
constexpr qint64 kChunkSize = TnaxByteCollectorChunk::kSize;
}

TnaxWriter::TnaxWriter()
{
    // The first chunk exists from construction, so currentChunk has a chunk to return even for an
    // empty writer, and Clear can keep it.
    m_chunks.push_back(std::make_unique<TnaxByteCollectorChunk>());
}

TnaxByteCollectorChunk& TnaxWriter::currentChunk() const
{
    NAX_ASSERT(m_fullChunks < qint64(m_chunks.size()) && m_chunks[m_fullChunks]);
    return *m_chunks[m_fullChunks];
}

qint64 TnaxWriter::GetSize() const
{
    // Example: 2 full chunks and position 100 give 2 * 8192 + 100 = 16484 bytes.
    return m_fullChunks * kChunkSize + m_position;
}

void TnaxWriter::WriteBuffer(const void* bytes, qint64 count)
{
    if (count <= 0)
        return;
    const char* source = static_cast<const char*>(bytes);
    while (count > 0) {
        // Example: 10000 bytes into an empty writer: the first pass copies 8192 bytes into chunk
        // 0. The second pass finds position 8192, moves to chunk 1 (adding it) and copies the
        // remaining 1808.
        if (m_position == kChunkSize) {
            // A full chunk stays current until the next write moves on; chunks left by an
            // earlier Reset or trim are used again.
            ++m_fullChunks;
            m_position = 0;
            if (m_fullChunks == qint64(m_chunks.size()))
                m_chunks.push_back(std::make_unique<TnaxByteCollectorChunk>());
        }
        const qint64 part = std::min(count, kChunkSize - m_position);
        std::memcpy(currentChunk().bytes.data() + m_position, source, size_t(part));
        m_position += part;
        source += part;
        count -= part;
    }
}

void TnaxWriter::WriteString(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    WriteBuffer(bytes.constData(), bytes.size());
}

void TnaxWriter::forEachPart(const std::function<void(const char* bytes, qint64 count)>& take) const
{
    for (qint64 i = 0; i < m_fullChunks; ++i) {
        NAX_ASSERT(m_chunks[i]);
        take(m_chunks[i]->bytes.data(), kChunkSize);
    }
    // The current chunk is handed over even when nothing is written in it, so `take` can receive a
    // count of 0.
    take(currentChunk().bytes.data(), m_position);
}

void TnaxWriter::CopyTo(char* destination) const
{
    forEachPart([&destination](const char* bytes, qint64 count) {
        std::memcpy(destination, bytes, size_t(count));
        destination += count;
    });
}

QString TnaxWriter::GetText() const
{
    QByteArray bytes(GetSize(), Qt::Uninitialized);
    CopyTo(bytes.data());
    return QString::fromUtf8(bytes);
}

void TnaxWriter::SaveToFile(const QString& fileName)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw Exception(QStringLiteral("Unable to create directory ") + folder);
    SaveFileAtomically(fileName, [this](QFileDevice& file) {
        forEachPart([&file](const char* bytes, qint64 count) { file.write(bytes, count); });
    });
}

qint64 TnaxWriter::TrimTrailing(QByteArrayView characters)
{
    const qint64 size = GetSize();
    qint64 kept = size;
    while (kept > 0) {
        const qint64 index = kept - 1;
        NAX_ASSERT(m_chunks[index / kChunkSize]);
        // Each byte is tested on its own, so a multi-byte UTF-8 character goes only if all of its
        // bytes are in `characters`.
        if (!characters.contains(m_chunks[index / kChunkSize]->bytes[index % kChunkSize]))
            break;
        kept = index;
    }
    // The current chunk becomes the one that holds the last kept byte.
    m_fullChunks = kept == 0 ? 0 : (kept - 1) / kChunkSize;
    // Example: kept = 8192 gives full chunks 0 and position 8192, a full current chunk as
    // WriteBuffer expects. kept = 8193 gives 1 and 1; kept = 0 gives 0 and 0.
    m_position = kept - m_fullChunks * kChunkSize;
    return size - kept;
}

void TnaxWriter::Reset()
{
    m_fullChunks = 0;
    m_position = 0;
}

void TnaxWriter::Clear()
{
    // Reset is virtual, so the indenting writer also clears its level here.
    m_chunks.resize(1);
    Reset();
}

void TnaxWriterWithIndentHandlingImp::SetIndentUnit(const QString& unit)
{
    m_indentUnit = unit;
    // The cached indent is rebuilt so that a new unit applies at the current level; for example,
    // level 2 with unit "\t" gives "\t\t".
    m_indent = unit.repeated(m_level);
}

void TnaxWriterWithIndentHandlingImp::Indent()
{
    ++m_level;
    m_indent += m_indentUnit;
}

void TnaxWriterWithIndentHandlingImp::Unindent()
{
    if (m_level == 0)
        return;
    --m_level;
    // m_indent always holds m_level copies of the current unit, so chopping one unit's length
    // removes exactly one level.
    m_indent.chop(m_indentUnit.size());
}

void TnaxWriterWithIndentHandlingImp::WriteIndented(const QString& text)
{
    WriteString(m_indent + text);
}

void TnaxWriterWithIndentHandlingImp::WriteLine(const QString& text)
{
    WriteString(m_indent + text + QStringLiteral("\r\n"));
}

void TnaxWriterWithIndentHandlingImp::Reset()
{
    TnaxWriter::Reset();
    // The indent unit survives a Reset; only the level and its cached string go back to empty.
    m_level = 0;
    m_indent.clear();
}
