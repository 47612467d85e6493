#pragma once

#include "OraclePgConnection.h"
#include "OracleVariables.h"

#include <QIODevice>
#include <QPointer>
#include <memory>

#include "OracleSession.h"

// A LOB locator, as the pack's: a stream over a CLOB or a BLOB, bound to query variables of
// type otCLOB or otBLOB as IN or OUT value (QVariant::fromValue(locator)).
// A CLOB is text held by the locator: read from the server as a whole and written back
// through a bind; its stream works on the text's UTF-8 bytes.
// A BLOB is a large object on the server (its column holds the object's oid): every write,
// size and trim goes to the server in the session's transaction, a write's bytes as they are
// (binary), without a copy. Reads go there in blocks
// that grow while the reading goes on in order (up to a quarter of a megabyte), and are served from
// the last block until the position leaves it; a write, a trim or a new value drops the
// block, so what the locator has written is what it reads. A block comes as the bytes
// themselves (a binary result), not as hex text. Nothing larger than one block is held on the
// client.
class TLOBLocator : public QIODevice {
    Q_OBJECT
public:
    // A null locator of the type, until a query hands it a value.
    TLOBLocator(TOracleSession* session, TOracleVariableType type, QObject* parent = nullptr);
    ~TLOBLocator() override;

    // A temporary LOB on the session: an empty text, or a new large object that is unlinked
    // again when the locator is freed.
    static TLOBLocator* CreateTemporary(TOracleSession* session, TOracleVariableType type, QObject* parent = nullptr);

    TOracleVariableType LobType() const { return m_type; }
    TOracleSession* Session() const { return m_session; }
    bool IsNull() const { return m_null; }
    // The large object of a BLOB; 0 when null.
    unsigned Oid() const { return m_oid; }

    // The whole content as text (UTF-8).
    QString AsString();
    void SetAsString(const QString& text);
    // Cuts the content to the given size in bytes.
    void Trim(qint64 size);

    bool isSequential() const override { return false; }
    qint64 size() const override;

    // The bind value (the text, or the oid) and an OUT value from the server.
    TPgValue BindValue() const;
    void SetFromServer(const TPgValue& value);
    // The PostgreSQL type of the bind.
    QByteArray SqlType() const { return m_type == otBLOB ? "oid" : "text"; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    void RequireValue();
    QVariant ServerValue(const QString& sql, const QVariantMap& values) const;
    // The block of a BLOB that begins at `at`, read on the server; empty past the end.
    QByteArray ReadBlock(qint64 at, qint64 count);
    void DropReadBlock();

    QPointer<TOracleSession> m_session;
    TOracleVariableType m_type;
    bool m_null = true;
    bool m_temporary = false;
    QByteArray m_text;       // CLOB
    unsigned m_oid = 0;      // BLOB
    // The read statement of a BLOB, translated once, and where it reads.
    TOracleSqlTranslator::TKept m_readTranslation;
    TOracleVariables m_readPlace;
    QByteArray m_block;      // the BLOB's bytes from m_blockAt on, as last read
    qint64 m_blockAt = 0;
    qint64 m_blockSize = 0;  // the size of the next block to read
};

Q_DECLARE_METATYPE(TLOBLocator*)
