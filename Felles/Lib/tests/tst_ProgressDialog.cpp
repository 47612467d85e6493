/*
 * Tests for the progress dialog's cancel handling and layout. The fixture shows a dialog with a
 * maximum of 100 and records the loop position at which its cancel callback runs. Input is posted
 * before a busy loop that only calls SetPosition, so any cancel has to be taken from the queue
 * inside SetPosition. One further test runs the dialog beside a normal window and checks that the
 * other window keeps receiving input and regains activation and focus afterwards.
 */
#include "NAX_ProgressDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Input the user gave while the loop ran: it waits in the queue until the dialog takes it.
void QueueClick(QWidget* button, QPoint release)
{
    // The press is always at the button's centre, and only the release point varies, because a
    // click counts only when released inside the button.
    const QPoint inside = button->rect().center();
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, inside, button->mapToGlobal(inside),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, release, button->mapToGlobal(release),
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

void QueueKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
}

class ProgressDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Records the loop position at which each cancel fires.
        dialog.SetOnCancel([this](TNaxProgressDialog* sender) {
            EXPECT_EQ(sender, &dialog);
            cancelledAt << position;
        });
        dialog.SetMax(100);
        dialog.SetVisible(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.Window()));
    }

    // Finds the first QPushButton in the window; the test takes it to be Cancel.
    QPushButton* CancelButton() const { return dialog.Window()->findChild<QPushButton*>(); }

    // The caller's loop: it never returns to the event loop.
    void RunLoop()
    {
        // A member variable, so the cancel callback sees the current value.
        for (position = 0; position <= 100; ++position)
            dialog.SetPosition(position);
    }

    TNaxProgressDialog dialog;
    int position = -1;
    QList<int> cancelledAt;
};

} // namespace

// A click on Cancel, Esc, Enter or Alt+C, the hot key of "&Cancel", each cancel exactly once, even
// though the loop keeps running to 100. A release outside the button or any other key does not
// cancel. The cancel fires at position 0, the first SetPosition call.
TEST_F(ProgressDialogTest, InputGivenDuringTheLoopCancelsOnceFromInsideThePositionSetter)
{
    struct Case {
        const char* what;
        std::function<void(QWidget* window, QWidget* button)> input;
        int cancels;
    };
    const Case cases[] = {
        {"a click on Cancel", [](QWidget*, QWidget* button) { QueueClick(button, button->rect().center()); }, 1},
        {"a click released outside Cancel",
         [](QWidget*, QWidget* button) { QueueClick(button, QPoint(button->width() + 5, button->height() / 2)); }, 0},
        {"Esc", [](QWidget* window, QWidget*) { QueueKey(window, Qt::Key_Escape); }, 1},
        {"Enter", [](QWidget* window, QWidget*) { QueueKey(window, Qt::Key_Return, Qt::NoModifier, "\r"); }, 1},
        {"another key", [](QWidget* window, QWidget*) { QueueKey(window, Qt::Key_X, Qt::NoModifier, "x"); }, 0},
        {"the hot key", [](QWidget* window, QWidget*) { QueueKey(window, Qt::Key_C, Qt::AltModifier); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cancelledAt.clear();
        c.input(dialog.Window(), CancelButton());
        RunLoop();
        ASSERT_EQ(cancelledAt.size(), c.cancels);
        if (c.cancels) {
            EXPECT_EQ(cancelledAt.front(), 0) << "taken by the first touch of the loop";
        }
    }
}

// With cancel disabled, SetPosition processes no events at all: both a queued call and the posted
// Esc stay pending. Re-enabling cancel lets one SetPosition call take the Esc.
TEST_F(ProgressDialogTest, WithoutCancelThePollingTakesNothingFromTheQueue)
{
    dialog.SetCancelEnabled(false);
    EXPECT_FALSE(dialog.CancelEnabled());
    EXPECT_TRUE(CancelButton()->isHidden());
    QObject probe;
    bool delivered = false;
    QMetaObject::invokeMethod(&probe, [&] { delivered = true; }, Qt::QueuedConnection);
    QueueKey(dialog.Window(), Qt::Key_Escape);
    RunLoop();
    EXPECT_FALSE(delivered);
    EXPECT_TRUE(cancelledAt.isEmpty());

    dialog.SetCancelEnabled(true);
    dialog.SetPosition(1);
    EXPECT_EQ(cancelledAt.size(), 1) << "the Esc waited in the queue";
}

// The default button is 75 wide and widens to fit a long caption, staying centred within one
// pixel. The window ends 20 pixels below the button, or below the bar when Cancel is hidden.
TEST_F(ProgressDialogTest, TheCancelButtonFitsItsCaptionAndStaysCentred)
{
    QPushButton* button = CancelButton();
    const int clientWidth = dialog.Window()->width();
    EXPECT_EQ(dialog.CancelCaption(), "&Cancel");
    EXPECT_EQ(button->width(), 75);
    dialog.SetCancelCaption("&Avbryt kopieringen av alle programfilene nå");
    EXPECT_GT(button->width(), 75);
    EXPECT_LE(std::abs(button->geometry().center().x() - clientWidth / 2), 1);
    EXPECT_EQ(dialog.Window()->height(), button->geometry().bottom() + 1 + 20);

    dialog.SetCancelEnabled(false);
    const QWidget* bar = dialog.Window()->findChild<QProgressBar*>();
    EXPECT_EQ(dialog.Window()->height(), bar->geometry().bottom() + 1 + 20) << "ends below the bar without Cancel";
}

// Work on another thread that the user did not start: the keys and clicks the user gives
// another window meanwhile reach it at once, and that window is the active one, with its
// focus, once the progress window has gone.
TEST(ProgressDialogWorkTest, AnotherWindowTakesItsInputAtOnceAndIsActiveAfter)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    auto* button = new QPushButton(QStringLiteral("Trykk"), &window);
    layout->addWidget(edit);
    layout->addWidget(button);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    {
        TNaxProgressDialog progress;
        // The progress window must not take focus from the window the user is typing in.
        progress.SetTakesFocus(false);
        progress.SetCancelEnabled(true);
        progress.SetVisible(true);
        QEventLoop loop;
        QString typedMeanwhile;
        int clicksMeanwhile = -1;
        // A zero timeout runs once the loop inside ExecBesideTheUser has started, and quitting the
        // loop ends that call.
        QTimer::singleShot(0, [&] {
            QTest::keyClicks(edit, QStringLiteral("ab"));
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::keyClicks(edit, QStringLiteral("c"));
            typedMeanwhile = edit->text();
            clicksMeanwhile = clicks;
            loop.quit();
        });
        progress.ExecBesideTheUser(loop);
        EXPECT_EQ(typedMeanwhile, QStringLiteral("abc"));
        EXPECT_EQ(clicksMeanwhile, 1);
        // The progress window is still shown while the other window takes input.
        EXPECT_TRUE(progress.Window()->isVisible());
    }
    // The progress dialog has been destroyed by this point, and what was typed and clicked is
    // kept.
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), edit);
}
