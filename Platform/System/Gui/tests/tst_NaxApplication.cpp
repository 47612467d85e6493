#include "MessageDlg.h"
#include "NaxMessageRecorder.h"
#include "NaxApplication.h"
#include "NaxException.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An object whose event handler throws what it is given.
class Thrower : public QObject {
public:
    std::function<void()> raise;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            raise();
        return QObject::event(e);
    }
};

void deliverThrowing(std::function<void()> raise)
{
    Thrower thrower;
    thrower.raise = std::move(raise);
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &event);
}

} // namespace

TEST(NaxApplicationTest, ShowsEveryExceptionButTheSilentAbort)
{
    NaxTest::MessageRecorder recorder;
    deliverThrowing([] { throw Exception(QStringLiteral("Noe gikk galt")); });
    deliverThrowing([] { throw EAbort(QStringLiteral("Operasjon avbrutt.")); });
    deliverThrowing([] { throw std::runtime_error("plain"); });
    EXPECT_EQ(recorder.texts, (QStringList{QStringLiteral("Noe gikk galt"), QStringLiteral("plain")}));
}

TEST(NaxApplicationTest, AssertionNamesFileAndLine)
{
    try {
        NAX_ASSERT(1 + 1 == 3);
        FAIL() << "no exception";
    } catch (const EAssertionFailed& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("1 + 1 == 3"))) << error.what();
        EXPECT_TRUE(error.message().contains(QStringLiteral("tst_NaxApplication.cpp, line"))) << error.what();
    }
}

TEST(NaxApplicationTest, AssertionTextComesOutAsWritten)
{
    // A remainder test in the condition reads like a place marker of the message.
    EXPECT_EQ(EAssertionFailed(QStringLiteral("n%2 == 1 && m%3 == 0"), "/kilde/fil%1.cpp", 7).message(),
              QStringLiteral("Assertion failed: n%2 == 1 && m%3 == 0 (fil%1.cpp, line 7)"));
}

// The real dialog: Esc means Cancel where Cancel is offered.
TEST(MessageDlgTest, EscapeOnTheRealBoxGivesCancel)
{
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(MessageDlg(QStringLiteral("Fortsette?"), TMsgDlgType::mtConfirmation,
                         TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo | TMsgDlgBtn::mbCancel),
              mrCancel);
}

TEST(MessageDlgTest, ClickedButtonIsReturned)
{
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(MessageDlg(QStringLiteral("Fortsette?"), TMsgDlgType::mtConfirmation,
                         TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo),
              mrNo);
}
