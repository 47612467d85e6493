#include "OracleLob.h"

#include "OracleQuery.h"
#include "OracleSession.h"

#include <QtEndian>
#include <cstring>
#include <libpq-fe.h>

namespace {

// A block of a BLOB read in order: the first is small for a reader that wants a few bytes,
// each next one twice as large, up to where a round trip no longer counts against the bytes
// it carries.
constexpr qint64 kFirstBlock = 64 * 1024;
constexpr qint64 kLargestBlock = 256 * 1024;
constexpr qint64 kLargestRead = 64 * 1024 * 1024;

// A block comes from the server in pieces of this size, a row each, in one statement. The
// server process copies a value twice over while it sends it; a value of a quarter megabyte
// needs memory beyond what the process keeps between statements, so a process that has not
// held such sizes before (a new session's) maps fresh memory for every block and gives it
// back afterwards, and took several times as long per block as one that had. Pieces of this
// size stay within the memory it keeps, and the block still costs one round trip.
constexpr qint64 kPiece = 32 * 1024;

// Puts a block's pieces together as the server sends them in binary form: each row is the
// piece's number (an integer) and its bytes. The pieces go where their numbers say, in
// whatever order they come; those past the object's end are empty.
class TBlockSink final : public TPgRowSink {
public:
    explicit TBlockSink(qint64 pieces) { block.reserve(pieces * kPiece); }
    void Describe(const PGresult*) override {}
    void AddRow(const PGresult* rows, int row) override
    {
        NAX_ASSERT(PQgetlength(rows, row, 0) == sizeof(qint32));
        const qint64 at = qFromBigEndian<qint32>(PQgetvalue(rows, row, 0)) * kPiece;
        const qsizetype length = PQgetlength(rows, row, 1);
        if (length == 0)
            return;
        if (block.size() < at + length)
            block.resize(at + length);
        std::memcpy(block.data() + at, PQgetvalue(rows, row, 1), size_t(length));
    }
    bool ReadsBinary() const override { return true; }

    QByteArray block;
};

} // namespace

TLOBLocator::TLOBLocator(TOracleSession* session, TOracleVariableType type, QObject* parent)
    : QIODevice(parent)
    , m_session(session)
    , m_type(type)
{
    NAX_ASSERT(type == otCLOB || type == otBLOB);
    open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

TLOBLocator::~TLOBLocator()
{
    if (!m_temporary || m_oid == 0 || !m_session || !m_session->Connected())
        return;
    try {
        ServerValue(QStringLiteral("select lo_unlink(:loid) from dual"), {{QStringLiteral("loid"), m_oid}});
    } catch (const EOracleError&) {
        // A temporary object the server could not unlink ends with nobody to tell; it holds
        // no data anyone reads.
    }
}

TLOBLocator* TLOBLocator::CreateTemporary(TOracleSession* session, TOracleVariableType type, QObject* parent)
{
    auto* locator = new TLOBLocator(session, type, parent);
    if (type == otCLOB) {
        locator->SetFromServer(QByteArray());
        return locator;
    }
    try {
        locator->SetFromServer(locator->ServerValue(QStringLiteral("select empty_blob() as loid from dual"), {}).toByteArray());
    } catch (...) {
        delete locator;
        throw;
    }
    locator->m_temporary = true;
    return locator;
}

QVariant TLOBLocator::ServerValue(const QString& sql, const QVariantMap& values) const
{
    NAX_ASSERT(m_session);
    TOracleQuery query;
    query.SetSession(m_session);
    query.SetSQL(sql);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        query.DeclareVariable(it.key(), otInteger);
        query.SetVariable(it.key(), it.value());
    }
    query.Execute();
    return query.FieldCount() > 0 && !query.Eof() ? query.Field(0) : QVariant();
}

void TLOBLocator::RequireValue()
{
    if (m_null)
        throw EOracleError(22275, QStringLiteral("invalid LOB locator specified"));
}

TPgValue TLOBLocator::BindValue() const
{
    if (m_null)
        return {};
    return m_type == otBLOB ? QByteArray::number(m_oid) : m_text;
}

void TLOBLocator::SetFromServer(const TPgValue& value)
{
    m_null = !value;
    m_text = m_type == otCLOB && value ? *value : QByteArray();
    m_oid = m_type == otBLOB && value ? value->toUInt() : 0;
    DropReadBlock();
    seek(0);
}

QString TLOBLocator::AsString()
{
    if (m_type == otCLOB)
        return QString::fromUtf8(m_text);
    seek(0);
    return QString::fromUtf8(readAll());
}

void TLOBLocator::SetAsString(const QString& text)
{
    if (m_type == otCLOB) {
        m_null = false;
        m_text = PgText(text);
        seek(0);
        return;
    }
    Trim(0);
    seek(0);
    write(text.toUtf8());
}

qint64 TLOBLocator::size() const
{
    if (m_null)
        return 0;
    if (m_type == otCLOB)
        return m_text.size();
    // Asked each time: another session may have changed the object since.
    return ServerValue(QStringLiteral("select nax_compat.lob_size(:loid) from dual"), {{QStringLiteral("loid"), m_oid}})
        .toLongLong();
}

void TLOBLocator::Trim(qint64 newSize)
{
    RequireValue();
    if (m_type == otCLOB) {
        m_text.truncate(newSize);
    } else {
        DropReadBlock();
        ServerValue(QStringLiteral("call nax_compat.lob_trim(:loid, :len)"),
                    {{QStringLiteral("loid"), m_oid}, {QStringLiteral("len"), newSize}});
    }
    if (pos() > newSize)
        seek(newSize);
}

qint64 TLOBLocator::readData(char* data, qint64 maxSize)
{
    RequireValue();
    const qint64 at = pos();
    if (m_type == otCLOB) {
        const QByteArray chunk = m_text.mid(at, maxSize);
        std::copy(chunk.cbegin(), chunk.cend(), data);
        return chunk.size();
    }
    // A read is whole, as it was when each read went to the server: it takes the rest of
    // the last block and as many blocks after it as it needs.
    qint64 done = 0;
    while (done < maxSize) {
        const qint64 from = at + done;
        if (from < m_blockAt || from >= m_blockAt + m_block.size()) {
            // Reading on where the last block ended asks for a larger block; any other
            // position starts small again.
            const bool inOrder = !m_block.isEmpty() && from == m_blockAt + m_block.size();
            m_blockSize = inOrder ? std::min(m_blockSize * 2, kLargestBlock) : kFirstBlock;
            m_block = ReadBlock(from, std::min(std::max(maxSize - done, m_blockSize), kLargestRead));
            m_blockAt = from;
            if (m_block.isEmpty())
                break;
        }
        const qint64 offset = from - m_blockAt;
        const qint64 count = std::min(maxSize - done, m_block.size() - offset);
        std::memcpy(data + done, m_block.constData() + offset, size_t(count));
        done += count;
    }
    return done;
}

QByteArray TLOBLocator::ReadBlock(qint64 at, qint64 count)
{
    NAX_ASSERT(m_session);
    if (m_readPlace.Count() == 0) {
        for (const char* name : {"loid", "pos", "pieces"})
            m_readPlace.Declare(QLatin1String(name), otInteger);
    }
    m_readPlace.Set(QStringLiteral("loid"), m_oid);
    m_readPlace.Set(QStringLiteral("pos"), at);
    const qint64 pieces = (count + kPiece - 1) / kPiece;
    m_readPlace.Set(QStringLiteral("pieces"), pieces);
    static const QString read =
        QStringLiteral("select n, lo_get(:loid, :pos::bigint + n * %1, %1) from generate_series(0, :pieces - 1) n").arg(kPiece);
    TBlockSink sink(pieces);
    m_session->Execute(read, m_readPlace, &sink, &m_readTranslation);
    return sink.block;
}

void TLOBLocator::DropReadBlock()
{
    m_block.clear();
    m_blockAt = 0;
}

qint64 TLOBLocator::writeData(const char* data, qint64 maxSize)
{
    RequireValue();
    if (m_type == otCLOB) {
        if (m_text.size() < pos())
            m_text.resize(pos(), '\0');
        m_text.replace(pos(), std::min<qint64>(maxSize, m_text.size() - pos()), QByteArrayView(data, maxSize));
        return maxSize;
    }
    NAX_ASSERT(m_session);
    DropReadBlock();
    m_session->WriteLargeObject(m_oid, pos(), QByteArrayView(data, maxSize));
    return maxSize;
}
