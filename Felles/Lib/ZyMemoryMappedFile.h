#pragma once

#include "NaxException.h"

#include <QFile>
#include <QString>

// Errors of the memory-mapped file.
class EMMFError : public Exception {
public:
    using Exception::Exception;
};

// A file mapped into memory as one view of a given size. The object owns the file and the
// view; both are released when it is destroyed, which leaves the file with exactly the
// mapped size when it was created or extended for writing.
class TZyMemoryMappedFile {
public:
    // Open modes: create (an existing file is emptied), or open an existing file.
    static constexpr int kModeCreate = 0xFFFF;
    static constexpr int fmOpenRead = 0;
    static constexpr int fmOpenWrite = 1;
    static constexpr int fmOpenReadWrite = 2;

    TZyMemoryMappedFile(const QString& fileName, int mode, qint64 size, bool mapNow);
    ~TZyMemoryMappedFile();
    TZyMemoryMappedFile(const TZyMemoryMappedFile&) = delete;
    TZyMemoryMappedFile& operator=(const TZyMemoryMappedFile&) = delete;

    // Maps the whole size; a mapping of size 0 has no memory.
    void Map();

    uchar* Memory() const { return m_memory; }
    qint64 MappedSize() const { return m_mappedSize; }
    qint64 FileSizeAtOpening() const { return m_fileSizeAtOpening; }
    int Mode() const { return m_mode; }

private:
    bool writable() const { return m_mode != fmOpenRead; }

    QFile m_file;
    int m_mode;
    qint64 m_fileSizeAtOpening = 0;
    qint64 m_mappedSize;
    uchar* m_memory = nullptr;
};
