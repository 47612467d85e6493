/*
 * Tests the error helpers in their Nax and Zy forms: the text of internal, precondition and
 * not-implemented errors, the exception type each one raises, and the Yes/No/Cancel confirmation.
 * messageOf runs a callable and returns the message of any Exception it throws, or a marker text
 * when nothing is thrown. MessageRecorder hands out replies from its answers list in order, and
 * the tests read back the requests it records: text, type and buttons. The Escape test has no
 * recorder, so a real QMessageBox appears and a timer presses Escape on it.
 */
#include "NAX_Basis.h"
#include "NaxException.h"
#include "NaxMessageRecorder.h"
#include "ZyBasis.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <typeinfo>

using NaxTest::MessageRecorder;

namespace {

// Only Exception and its subclasses are caught; the Escape test relies on the abort landing here
// too. Any other type propagates and fails the test.
template <typename Raise>
QString messageOf(Raise raise)
{
    try {
        raise();
    } catch (const Exception& error) {
        return error.message();
    }
    // The marker makes a missing throw show up as a mismatch rather than as an empty message.
    return QStringLiteral("<nothing raised>");
}

} // namespace

TEST(InternalErrorTest, TextWithAndWithoutPlace)
{
    // The bare text is a prefix, the message and a support notice, separated by CRLF pairs. Giving
    // a place appends "\r\nProblemet oppstod i: <place>". Both libraries produce identical text.
    const QString bare = QStringLiteral("Intern feil: \r\n\r\nFeltet mangler\r\n\r\n"
                                        "Vennligst kontakt support dersom dette er uventet.");
    struct Case {
        std::function<void()> raise;
        QString expected;
    } cases[] = {
        {[] { RaiseInternalError(QStringLiteral("Feltet mangler")); }, bare},
        {[] { RaiseInternalError(QStringLiteral("Feltet mangler"), QStringLiteral("TNAXDOADBServices.AssignConnectionTo")); },
         bare + QStringLiteral("\r\nProblemet oppstod i: TNAXDOADBServices.AssignConnectionTo")},
        {[] { ZyRaiseInternalError(QStringLiteral("Feltet mangler")); }, bare},
        {[] { ZyRaiseInternalError(QStringLiteral("Feltet mangler"), QStringLiteral("TZyQueryDataset.Open")); },
         bare + QStringLiteral("\r\nProblemet oppstod i: TZyQueryDataset.Open")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messageOf(c.raise), c.expected);
}

TEST(InternalErrorTest, IsAPlainExceptionNotAnAbort)
{
    // Shown to the user as an error: a plain Exception, not the silent EAbort or another kind.
    const std::function<void()> raises[] = {
        [] { RaiseInternalError(QStringLiteral("x")); },
        [] { ZyRaiseInternalError(QStringLiteral("x")); },
    };
    for (const auto& raise : raises) {
        try {
            raise();
            ADD_FAILURE() << "nothing was raised";
        } catch (const Exception& error) {
            // typeid compares exact dynamic types, so a subclass such as EAbort fails here even
            // though the catch accepted it.
            EXPECT_EQ(typeid(error), typeid(Exception)) << typeid(error).name();
        }
    }
}

TEST(AbortTest, OperationAbortedIsSilentWithItsText)
{
    try {
        RaiseOperationAborted();
        FAIL();
    } catch (const EAbort& abort) {
        EXPECT_EQ(abort.message(), QStringLiteral("Operasjon avbrutt."));
    }
}

TEST(ConfirmTest, YesNoCancelAnswers)
{
    MessageRecorder recorder;
    // The four answers are used in call order: Yes gives true and No gives false, for both
    // variants.
    recorder.answers = {mrYes, mrNo, mrYes, mrNo};
    EXPECT_TRUE(ConfirmYesNoCancel(QStringLiteral("Lagre?")));
    EXPECT_FALSE(ConfirmYesNoCancel(QStringLiteral("Lagre?")));
    EXPECT_TRUE(ZyConfirmYesNoCancel(QStringLiteral("Lagre?")));
    EXPECT_FALSE(ZyConfirmYesNoCancel(QStringLiteral("Lagre?")));
    ASSERT_EQ(recorder.requests.size(), 4u);
    EXPECT_EQ(recorder.requests[0].type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(recorder.requests[0].buttons, TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo | TMsgDlgBtn::mbCancel);
}

TEST(ConfirmTest, EscapeOnTheRealBoxAbortsSilently)
{
    // The zero timer fires inside the modal box's event loop, which ConfirmYesNoCancel blocks in.
    // The lambda finds the box as the active modal widget and presses Escape; a failed ASSERT only
    // returns from the lambda.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // Escape leads to a silent abort carrying "Operasjon avbrutt.", which messageOf catches as an
    // Exception.
    EXPECT_EQ(messageOf([] { static_cast<void>(ConfirmYesNoCancel(QStringLiteral("Lagre endringene?"))); }),
              QStringLiteral("Operasjon avbrutt."));
}

TEST(ConfirmTest, ZyCancelRaisesTheRunTimesOwnAbort)
{
    MessageRecorder recorder;
    recorder.answers = {mrCancel};
    try {
        static_cast<void>(ZyConfirmYesNoCancel(QStringLiteral("Lagre?")));
        FAIL();
    } catch (const EAbort& abort) {
        // The Zy variant's Cancel still raises EAbort, but not with the Nax "Operasjon avbrutt."
        // text.
        EXPECT_NE(abort.message(), QStringLiteral("Operasjon avbrutt."));
    }
}

TEST(PreconditionTest, TrueShowsNothingFalseShowsOnceThenRaises)
{
    MessageRecorder recorder;
    // A true condition records no message at all.
    ZyPrecondition(true, QStringLiteral("TZyWait.Create"), QStringLiteral("Count >= 0"));
    EXPECT_TRUE(recorder.texts.isEmpty());

    const QString expected = QStringLiteral(
        "Precondition violated in: TZyWait.Create\r\n\r\nThe following condition was not satisfied:\r\nCount >= 0"
        "\r\n\r\nThis is most likely a bug!\r\n\r\nContact support if this event is utterly surprising!");
    // A false condition shows the text once, as an error box with only OK, and then raises an
    // exception with that same text.
    EXPECT_EQ(messageOf([] { ZyPrecondition(false, QStringLiteral("TZyWait.Create"), QStringLiteral("Count >= 0")); }),
              expected);
    ASSERT_EQ(recorder.requests.size(), 1u);
    EXPECT_EQ(recorder.requests[0].text, expected);
    EXPECT_EQ(recorder.requests[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(recorder.requests[0].buttons, TMsgDlgButtons(TMsgDlgBtn::mbOK));
}

TEST(NotImplementedTest, Text)
{
    // The class name and the method name go into fixed English text, separated by CRLF pairs.
    EXPECT_EQ(messageOf([] { ZyNotImplemented(QStringLiteral("TNaxMetaController"), QStringLiteral("BrowseTable")); }),
              QStringLiteral("The following class is not completely implemented: TNaxMetaController\r\n\r\n"
                             "The following method must be overriden to make the class function as expected:\r\n"
                             "BrowseTable\r\n\r\nThis is a bug!\r\n\r\nContact support!"));
}
