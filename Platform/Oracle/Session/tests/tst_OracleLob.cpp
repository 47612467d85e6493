#include "OracleLob.h"
#include "OracleTestSupport.h"

#include <QRandomGenerator>

using namespace OracleTest;

namespace {

class OracleLobTest : public OracleDatabaseTest {};

QByteArray RandomBytes(qsizetype size, quint32 seed)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
    return data;
}

} // namespace

// Reads are served in blocks larger than asked for: whatever the sizes and positions of the
// reads, they give the object's bytes, and what the locator writes or trims is what it then
// reads, also where the last block had it already.
TEST_F(OracleLobTest, ReadsInBlocksGiveTheObjectAsItIsAfterTheLocatorsOwnWrites)
{
    const auto session = LogOn();
    const std::unique_ptr<TLOBLocator> blob(TLOBLocator::CreateTemporary(session.get(), otBLOB));
    // The end falls inside a piece of a block: the block is shorter than asked for.
    constexpr qint64 size = (3 << 20) + 12345;
    const QByteArray data = RandomBytes(size, 11);
    ASSERT_EQ(blob->write(data), data.size());

    struct Read {
        qint64 at; // -1: on from where the last read ended
        qint64 size;
    } reads[] = {{0, 1}, {-1, 8192}, {-1, 300000}, {-1, 1 << 20}, {-1, 1 << 21}, {100, 10}, {size - 5, 100},
                 {size, 10}, {2 << 20, 8192}, {1000, 8192}, {size - 40000, 1 << 20}};
    for (const Read& read : reads) {
        SCOPED_TRACE(testing::Message() << read.at << "+" << read.size);
        if (read.at >= 0) {
            ASSERT_TRUE(blob->seek(read.at));
        }
        const qint64 at = blob->pos();
        EXPECT_TRUE(blob->read(read.size) == data.mid(at, read.size));
        EXPECT_EQ(blob->pos(), std::min<qint64>(at + read.size, data.size()));
    }

    // The block read last holds these bytes: the write and the trim must not be hidden by it.
    ASSERT_TRUE(blob->seek(1000));
    blob->write("neste");
    ASSERT_TRUE(blob->seek(990));
    EXPECT_EQ(blob->read(20), data.mid(990, 10) + "neste" + data.mid(1005, 5));
    blob->Trim(995);
    ASSERT_TRUE(blob->seek(990));
    EXPECT_EQ(blob->read(20), data.mid(990, 5));
    blob->SetAsString(QStringLiteral("ny tekst"));
    EXPECT_EQ(blob->AsString(), QStringLiteral("ny tekst"));
}

// A block read or a write that fails (the object is not there) raises the server's error
// and undoes only itself: what the transaction wrote before it is still there to read.
TEST_F(OracleLobTest, AFailedReadOrWriteRaisesAndLeavesTheTransactionAsItWas)
{
    const auto session = LogOn();
    const std::unique_ptr<TLOBLocator> blob(TLOBLocator::CreateTemporary(session.get(), otBLOB));
    // Bytes that no text could carry: a NUL, and no valid UTF-8.
    const QByteArray written("skr\0\xffve", 7);
    blob->write(written);
    ASSERT_TRUE(session->InTransaction());
    TLOBLocator missing(session.get(), otBLOB);
    missing.SetFromServer(QByteArray("4294967000"));
    const struct {
        const char* name;
        std::function<void()> use;
    } failures[] = {{"read", [&] { missing.read(10); }}, {"write", [&] { missing.write(written); }}};
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        EXPECT_THROW(failure.use(), EOracleError);
        EXPECT_TRUE(session->InTransaction());
        ASSERT_TRUE(blob->seek(0));
        EXPECT_EQ(blob->read(10), written);
    }
}
