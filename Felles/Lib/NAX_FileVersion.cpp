/*
 * Reads version data and needed libraries straight from an ELF file without loading it. ElfReader
 * checks the identification bytes and takes class and byte order from them. It then finds a named
 * section through the 32- or 64-bit section table, checking each read against the file size.
 * readVersionBlock walks the notes of the version section, and parseDescription turns the matching
 * note into four 16-bit parts and name-value strings. The version functions build on that block,
 * while GetNeededLibraries pairs .dynamic entries with .dynstr names.
 */
#include "NAX_FileVersion.h"

#include <QFile>
#include <QHash>
#include <QtEndian>

#include <elf.h>

#include <cstring>

#include <optional>

namespace {

const char kSectionName[] = ".note.nax.version";
// Four bytes, so the comparison includes the name's terminating NUL, which the note's owner size
// counts.
const QByteArray kNoteOwner("NAX", 4);
constexpr quint32 kNoteType = 1;
// Section tables and notes beyond these sizes are not ours; refusing them keeps a damaged
// file from making the reader allocate without bound.
constexpr quint64 kMaxSectionTable = 1 << 20;
constexpr quint64 kMaxNote = 1 << 16;
// The dynamic symbols' names of a large library.
constexpr quint64 kMaxNames = 1 << 28;

struct VersionBlock {
    quint16 parts[4] = {};
    QHash<QString, QString> strings;
};

// The file's bytes at the place the headers say, in the file's own byte order.
class ElfReader {
public:
    explicit ElfReader(const QString& fileName)
        : m_file(fileName)
    {
    }

    // Opens the file on each call; a reader whose file is already open fails here, so one reader
    // serves one section.
    std::optional<QByteArray> section(const char* wantedName, quint64 maxSize = kMaxNote)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray ident = read(0, EI_NIDENT);
        if (ident.size() != EI_NIDENT || !ident.startsWith(QByteArray(ELFMAG, SELFMAG)))
            return {};
        m_64 = ident[EI_CLASS] == ELFCLASS64;
        m_bigEndian = ident[EI_DATA] == ELFDATA2MSB;
        if ((!m_64 && ident[EI_CLASS] != ELFCLASS32) || (!m_bigEndian && ident[EI_DATA] != ELFDATA2LSB))
            return {};
        return m_64 ? findSection<Elf64_Ehdr, Elf64_Shdr>(wantedName, maxSize)
                     : findSection<Elf32_Ehdr, Elf32_Shdr>(wantedName, maxSize);
    }

    bool is64() const { return m_64; }

    template <typename T>
    T value(T raw) const
    {
        return m_bigEndian ? qFromBigEndian(raw) : qFromLittleEndian(raw);
    }

private:
    QByteArray read(quint64 offset, quint64 size)
    {
        // Checked without overflow: in a 100-byte file, offset 90 with size 20 fails because 20 >
        // 100 - 90.
        if (offset > quint64(m_file.size()) || size > quint64(m_file.size()) - offset || !m_file.seek(qint64(offset)))
            return {};
        return m_file.read(qint64(size));
    }

    template <typename Ehdr, typename Shdr>
    std::optional<QByteArray> findSection(const char* wantedName, quint64 maxSize)
    {
        Ehdr header;
        const QByteArray headerBytes = read(0, sizeof header);
        if (headerBytes.size() != qsizetype(sizeof header))
            return {};
        std::memcpy(&header, headerBytes.constData(), sizeof header);
        const quint64 count = value(header.e_shnum);
        const quint64 entrySize = value(header.e_shentsize);
        // Entries are stepped by entrySize, which may exceed the struct, and only the struct's
        // bytes are copied; an empty table or one over 1 MiB is refused.
        if (count == 0 || entrySize < sizeof(Shdr) || count * entrySize > kMaxSectionTable)
            return {};
        const QByteArray table = read(value(header.e_shoff), count * entrySize);
        if (quint64(table.size()) != count * entrySize)
            return {};
        const auto sectionAt = [&](quint64 index) {
            Shdr section;
            std::memcpy(&section, table.constData() + index * entrySize, sizeof section);
            return section;
        };
        // e_shstrndx is the section holding every section name; an index past the table leaves no
        // name readable.
        const quint64 namesIndex = value(header.e_shstrndx);
        if (namesIndex >= count)
            return {};
        const Shdr namesSection = sectionAt(namesIndex);
        if (quint64(value(namesSection.sh_size)) > kMaxSectionTable)
            return {};
        const QByteArray names = read(value(namesSection.sh_offset), value(namesSection.sh_size));
        for (quint64 i = 0; i < count; ++i) {
            const Shdr section = sectionAt(i);
            const quint64 nameOffset = value(section.sh_name);
            if (nameOffset >= quint64(names.size()) || qstrcmp(names.constData() + nameOffset, wantedName) != 0)
                continue;
            // The first section with the name decides: one without bytes in the file, or larger
            // than maxSize, ends the search with nothing.
            if (value(section.sh_type) == SHT_NOBITS || quint64(value(section.sh_size)) > maxSize)
                return {};
            return read(value(section.sh_offset), value(section.sh_size));
        }
        return {};
    }

    QFile m_file;
    bool m_64 = false;
    bool m_bigEndian = false;
};

// The note's description: four 16-bit parts, then name and value strings up to an empty name.
std::optional<VersionBlock> parseDescription(const ElfReader& elf, const QByteArray& description)
{
    VersionBlock block;
    if (description.size() < qsizetype(sizeof block.parts))
        return {};
    for (int i = 0; i < 4; ++i) {
        quint16 part;
        std::memcpy(&part, description.constData() + 2 * i, sizeof part);
        block.parts[i] = elf.value(part);
    }
    // Splitting at NUL keeps pairs in order: A\0B\0\0 gives A, B, empty, empty, so A maps to B and
    // the empty name stops the loop.
    const QList<QByteArray> texts = description.mid(sizeof block.parts).split('\0');
    for (qsizetype i = 0; i + 1 < texts.size() && !texts[i].isEmpty(); i += 2)
        block.strings.insert(QString::fromUtf8(texts[i]), QString::fromUtf8(texts[i + 1]));
    return block;
}

std::optional<VersionBlock> readVersionBlock(const QString& fileName)
{
    ElfReader elf(fileName);
    const std::optional<QByteArray> notes = elf.section(kSectionName);
    if (!notes)
        return {};
    // Each note: owner size, description size, type, then owner and description, each
    // padded to four bytes.
    const auto padded = [](quint64 size) { return (size + 3) & ~quint64(3); };
    // With owner size 4 and description size 10, the owner starts at offset 12, the description at
    // 16 and the next note at 16 + 12 = 28.
    quint64 offset = 0;
    while (offset + 12 <= quint64(notes->size())) {
        quint32 sizes[3];
        std::memcpy(sizes, notes->constData() + offset, sizeof sizes);
        const quint64 ownerSize = elf.value(sizes[0]);
        const quint64 descriptionSize = elf.value(sizes[1]);
        const quint64 ownerAt = offset + 12;
        const quint64 descriptionAt = ownerAt + padded(ownerSize);
        // A note running past the section ends the search with nothing rather than reading beyond
        // it.
        if (descriptionAt + descriptionSize > quint64(notes->size()))
            return {};
        if (elf.value(sizes[2]) == kNoteType && notes->mid(qsizetype(ownerAt), qsizetype(ownerSize)) == kNoteOwner)
            return parseDescription(elf, notes->mid(qsizetype(descriptionAt), qsizetype(descriptionSize)));
        offset = descriptionAt + padded(descriptionSize);
    }
    return {};
}

} // namespace

// -1 when no version note can be read; parts 1, 2, 3, 4 pack to 1<<48 | 2<<32 | 3<<16 | 4.
qint64 GetFileVersion64(const QString& fileName)
{
    const std::optional<VersionBlock> block = readVersionBlock(fileName);
    if (!block)
        return -1;
    return qint64(block->parts[0]) << 48 | qint64(block->parts[1]) << 32 | qint64(block->parts[2]) << 16
        | qint64(block->parts[3]);
}

QStringList GetNeededLibraries(const QString& fileName)
{
    // Each section gets its own reader; the byte order and class of the first one decode the
    // entries.
    ElfReader dynamicReader(fileName);
    ElfReader namesReader(fileName);
    const std::optional<QByteArray> dynamic = dynamicReader.section(".dynamic");
    const std::optional<QByteArray> names = namesReader.section(".dynstr", kMaxNames);
    if (!dynamic || !names)
        return {};
    QStringList needed;
    // An empty entry of the class's type lets one loop serve both 32- and 64-bit tables; a
    // trailing piece shorter than an entry is ignored.
    const auto take = [&](auto entry) {
        for (qsizetype at = 0; at + qsizetype(sizeof entry) <= dynamic->size(); at += sizeof entry) {
            std::memcpy(&entry, dynamic->constData() + at, sizeof entry);
            const auto tag = dynamicReader.value(entry.d_tag);
            if (tag == DT_NULL)
                break;
            const quint64 offset = dynamicReader.value(entry.d_un.d_val);
            // Only DT_NEEDED entries name a library, by offset into the .dynstr bytes; an offset
            // outside them is skipped.
            if (tag == DT_NEEDED && offset < quint64(names->size()))
                needed << QString::fromUtf8(names->constData() + offset);
        }
    };
    if (dynamicReader.is64())
        take(Elf64_Dyn{});
    else
        take(Elf32_Dyn{});
    return needed;
}

QString FileVersionToString(qint64 version)
{
    // Taken as unsigned bits, so -1 gives 65535.65535.65535.65535.
    const quint64 bits = quint64(version);
    return QStringLiteral("%1.%2.%3.%4")
        .arg((bits >> 48) & 0xFFFF)
        .arg((bits >> 32) & 0xFFFF)
        .arg((bits >> 16) & 0xFFFF)
        .arg(bits & 0xFFFF);
}

void GetFileVersionInfoLines(const QString& fileName, QStringList& lines)
{
    lines.clear();
    lines << fileName;
    const std::optional<VersionBlock> block = readVersionBlock(fileName);
    if (!block) {
        lines << QStringLiteral("???");
        return;
    }
    // Only these names are listed, in this order; other strings of the block are left out, and a
    // missing one gives no line.
    static const char* const keys[] = {"ProductName", "LegalCopyright", "ProductVersion",
                                       "FileVersion", "Comments",       "CompanyName",
                                       "FileDescription", "InternalName", "OriginalFileName"};
    for (const char* key : keys) {
        const auto found = block->strings.constFind(QLatin1String(key));
        if (found != block->strings.cend())
            lines << QLatin1String(key) + QStringLiteral(": ") + *found;
    }
}
