/*
 * Opens the file as the mode asks, reserves disk room when the wanted size passes the file's size,
 * and maps the whole size as one shared view, now or on a later Map call. The destructor unmaps
 * the view, and the QFile member closes the file.
 */
#include "ZyMemoryMappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>

TZyMemoryMappedFile::TZyMemoryMappedFile(const QString& fileName, int mode, qint64 size, bool mapNow)
    : m_file(fileName)
    , m_mode(mode)
    , m_mappedSize(size)
{
    // kModeCreate truncates and fmOpenRead opens read-only; every other mode, fmOpenWrite
    // included, opens an existing file read-write and fails when it is missing.
    const QIODevice::OpenMode openMode = mode == kModeCreate ? QIODevice::ReadWrite | QIODevice::Truncate
        : mode == fmOpenRead                                 ? QIODevice::ReadOnly
                                                             : QIODevice::ReadWrite | QIODevice::ExistingOnly;
    if (!m_file.open(openMode))
        throw EMMFError(QStringLiteral("Failed to open or create file ") + fileName);
    m_fileSizeAtOpening = m_file.size();
    // Room on the disk is taken now: a write into a mapped page that the disk cannot hold
    // would end the process instead of failing here.
    if (size > m_fileSizeAtOpening
        && (!writable() || ::posix_fallocate(m_file.handle(), 0, size) != 0)) {
        m_file.close();
        throw EMMFError(QStringLiteral("Failed to create file mapping"));
    }
    if (mapNow)
        Map();
}

TZyMemoryMappedFile::~TZyMemoryMappedFile()
{
    if (m_memory)
        ::munmap(m_memory, size_t(m_mappedSize));
}

void TZyMemoryMappedFile::Map()
{
    if (m_memory || m_mappedSize == 0)
        return;
    void* memory = ::mmap(nullptr, size_t(m_mappedSize), writable() ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED,
                          m_file.handle(), 0);
    if (memory == MAP_FAILED)
        throw EMMFError(QStringLiteral("Failed to map view of file"));
    m_memory = static_cast<uchar*>(memory);
}
