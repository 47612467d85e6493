#pragma once

#include "bench_oracle_support.h"

#include "NAX_MetaDataTable.h"

#include <QByteArray>
#include <QIODevice>
#include <memory>

class INaxDBServices;

// What the photo benchmarks share: the curator's database services on the benchmark's
// database, metadata tables read alone, the server calls of an upload on bare libpq, and the
// clean-up of what a benchmark committed.
namespace BenchPhoto {

inline constexpr int kObjectTableId = 1;     // GJENSTAND
inline constexpr int kPhotoSheetTableId = 50; // FOTOARK

std::shared_ptr<INaxDBServices> LayerServices();

using TMetaTable = std::unique_ptr<TNaxMetaData_Table>;
// The table's metadata row, without the model around it.
TMetaTable Table(INaxDBServices& services, int tableId, const QString& name);

// Bytes that compress as little as a photograph's.
QByteArray Noise(qint64 size);

using BenchOracle::BareValue;

// The bytes into a temporary large object, made as the program makes a BLOB (by the server's
// empty_blob, readable by the routines that copy it), in blocks of 1 MB, the server's copy of
// it into the reserved store name, and the temporary object freed: what the uploader's
// WriteStreamToServerFile does.
void BareWriteToStore(PGconn* connection, const QByteArray& bytes, const QByteArray& name);
// The empty image object that the uploader gives a new media-file row.
void BareInitImage(PGconn* connection, const QByteArray& mediaFileId);
// A large object read in blocks of 1 MB into the device.
void BareReadLargeObject(PGconn* connection, const QByteArray& oid, QIODevice& target);

// Removes a committed media file without a media object, and its store file.
void RemoveMediaFile(qint64 mediaFileId);
// Removes a committed photo sheet, its media group and what the group holds.
void RemovePhotoSheet(qint64 sheetId);

// The process's peak resident size from construction on, over its resident size then.
class TPeakMemory {
public:
    TPeakMemory();
    double OverIdleMB() const;

private:
    qint64 m_idleKB;
};

} // namespace BenchPhoto
