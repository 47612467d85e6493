/*
 * Prints through a private CUPS scheduler with a raw queue named Etikett, checking that the bytes
 * arrive unchanged and that a failing queue raises a reason.
 */
#include "NaxException.h"
#include "NaxPrivateCups.h"
#include "NaxRawPrint.h"

#include <gtest/gtest.h>

namespace {

class NaxRawPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cups.Running()) << cups.Failure().toStdString();
        ASSERT_TRUE(cups.AddRawQueue(QStringLiteral("Etikett"))) << cups.Failure().toStdString();
    }

    NaxTest::PrivateCups cups;
};

// A label printer's commands carry control characters, NUL-free but not text-safe, and
// line ends that a text filter would rewrite.
TEST_F(NaxRawPrintTest, TheQueueReceivesTheBytesUnchanged)
{
    // The UTF-8 letters add non-ASCII bytes that a charset conversion would also alter.
    const QByteArray label = QByteArray("\x02L\r\nD11\r\n1A00000") + QStringLiteral("Kjøkkenbenk").toUtf8() + "\r\nE\r\n";
    NaxPrintRaw(QStringLiteral("Etikett"), QStringLiteral("NAX strekkode"), label);
    EXPECT_EQ(cups.TakeJob(QStringLiteral("Etikett")), label);
}

TEST_F(NaxRawPrintTest, AnUnknownOrRefusingQueueRaisesTheSchedulersReason)
{
    ASSERT_TRUE(cups.RejectJobs(QStringLiteral("Etikett"))) << cups.Failure().toStdString();
    // Both an unknown queue and one that rejects jobs must throw; only a non-blank text is
    // required, since the scheduler chooses its wording.
    for (const QString& queue : {QStringLiteral("Finnesikke"), QStringLiteral("Etikett")}) {
        try {
            NaxPrintRaw(queue, QStringLiteral("NAX strekkode"), "x");
            ADD_FAILURE() << "no error for " << queue.toStdString();
        } catch (const Exception& e) {
            EXPECT_FALSE(e.message().trimmed().isEmpty()) << queue.toStdString();
        }
    }
}

} // namespace
