/*
 * Tests the message dialogs and the remembering of hidden questions in the user's settings. SetUp
 * points user settings at a temporary directory and installs a dialog hook in place of the user.
 * The hook counts each dialog in shown, records its title, buttons, default, check box and image
 * in last, optionally ticks the check box, and then runs answer. Tests set answer and tick, ask a
 * question, and check the returned button index, how often a dialog was really shown and which Msg
 * entries were stored under HiddenMessages. TearDown restores the previous hook.
 */
#include "NAX_Dialogs.h"
#include "NAX_Registry.h"
#include "NaxException.h"
#include "NaxQuestionKeys.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// What a test saw of the dialog and how it answers it.
struct SeenDialog {
    QString title;
    QStringList buttons; // left to right
    int defaultIndex = -1;
    bool hasCheckBox = false;
    bool hasImage = false;
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets empty user settings in its own directory, so stored questions from one
        // test never hide a dialog in another.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        // The previous hook is kept so TearDown can put it back.
        m_previous = SetNaxDialogHook([this](QDialog& dialog) {
            ++shown;
            SeenDialog seen;
            seen.title = dialog.windowTitle();
            auto buttons = dialog.findChildren<QPushButton*>();
            // Sorting by x makes buttons read left to right whatever order findChildren returns;
            // defaultIndex is a position in this sorted list.
            std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
            for (qsizetype i = 0; i < buttons.size(); ++i) {
                seen.buttons << buttons[i]->text();
                if (buttons[i]->isDefault())
                    seen.defaultIndex = int(i);
            }
            auto* hide = dialog.findChild<QCheckBox*>(QStringLiteral("CheckBox"));
            seen.hasCheckBox = hide != nullptr;
            seen.hasImage = dialog.findChild<QWidget*>(QStringLiteral("Image")) != nullptr;
            last = seen;
            // Ticking happens before answer runs, so the button pressed next is the one
            // remembered.
            if (hide && tick)
                hide->setChecked(true);
            answer(dialog);
        });
    }
    void TearDown() override { SetNaxDialogHook(m_previous); }

    int ask(const QString& message, const QStringList& arguments = {}, const QString& key = kHiddenMessagesKey)
    {
        return ShowMessageDialogEx(QStringLiteral("Slett fra liste"), TMsgDlgType::mtConfirmation, message, arguments,
                                   {QStringLiteral("&Slett"), QStringLiteral("&Behold"), QStringLiteral("&Avbryt")}, 0,
                                   2, key);
    }

    static std::function<void(QDialog&)> click(int index)
    {
        return [index](QDialog& dialog) {
            // Buttons carry the object name Button plus their index in the button list.
            dialog.findChild<QPushButton*>(QStringLiteral("Button%1").arg(index))->click();
        };
    }
    static std::function<void(QDialog&)> key(Qt::Key key)
    {
        // The key goes to the dialog itself, not to a button.
        return [key](QDialog& dialog) { QTest::keyClick(&dialog, key); };
    }

    QStringList storedNames()
    {
        const auto registry = OpenUserRegistry();
        // Stored questions sit as child keys in the group derived from the registry path.
        registry->beginGroup(RegistryKeyToSettingsGroup(kHiddenMessagesKey));
        return registry->childKeys();
    }
    void store(const QString& name, const QString& data)
    {
        OpenUserRegistry()->setValue(RegistryKeyToSettingsGroup(kHiddenMessagesKey) + QLatin1Char('/') + name, data);
    }

    // Unless a test sets otherwise, the hook presses the first button.
    std::function<void(QDialog&)> answer = click(0);
    bool tick = false;
    int shown = 0;
    SeenDialog last;

private:
    QTemporaryDir m_settings;
    TNaxDialogHook m_previous;
};

} // namespace

TEST_F(DialogTest, ButtonsDefaultCancelAndCheckBox)
{
    struct Case {
        const char* name;
        std::function<void(QDialog&)> answer;
        int expected;
    } cases[] = {
        {"first", click(0), 0},
        {"second", click(1), 1},
        {"third", click(2), 2},
        {"Esc presses the cancel button", key(Qt::Key_Escape), 2},
        {"Enter presses the default button", key(Qt::Key_Return), 0},
    };
    for (const auto& c : cases) {
        answer = c.answer;
        // Esc gives the cancel index 2 and Return gives the default index 0; the message takes its
        // argument through %s.
        EXPECT_EQ(ask(QStringLiteral("Slett '%s'?"), {QStringLiteral("Liste")}, QString()), c.expected) << c.name;
    }
    EXPECT_EQ(last.title, QStringLiteral("Slett fra liste"));
    EXPECT_EQ(last.buttons, QStringList({"&Slett", "&Behold", "&Avbryt"}));
    EXPECT_EQ(last.defaultIndex, 0);
    EXPECT_FALSE(last.hasCheckBox);
    EXPECT_TRUE(last.hasImage);

    answer = click(1);
    ask(QStringLiteral("Slett?"));
    EXPECT_TRUE(last.hasCheckBox);
    // Without ticking, nothing is stored even though the check box was shown.
    EXPECT_EQ(storedNames(), QStringList());
}

TEST_F(DialogTest, EscWithoutCancelButtonKeepsTheDialogOpen)
{
    answer = key(Qt::Key_Escape);
    // With cancel -1 Esc does nothing, and since no button was pressed the call returns -1; an
    // mtCustom dialog also has no image.
    EXPECT_EQ(ShowMessageDialogEx(QStringLiteral("T"), TMsgDlgType::mtCustom, QStringLiteral("M"), {},
                                  {QStringLiteral("A"), QStringLiteral("B")}, 1, -1, QString()),
              -1);
    EXPECT_EQ(last.defaultIndex, 1);
    EXPECT_FALSE(last.hasImage);
}

TEST_F(DialogTest, HiddenQuestionReturnsTheButtonPressedWhenTicking)
{
    tick = true;
    answer = click(1);
    // Ticked and answered with button 1: the answer is stored and returned, and the dialog was
    // shown once.
    EXPECT_EQ(ask(QStringLiteral("Slett fra '%s'?"), {QStringLiteral("A")}), 1);
    EXPECT_EQ(shown, 1);
    tick = false;
    // Other arguments of the same message are the same question.
    EXPECT_EQ(ask(QStringLiteral("Slett fra '%s'?"), {QStringLiteral("B")}), 1);
    EXPECT_EQ(shown, 1);
    // Another message is another question.
    answer = click(2);
    EXPECT_EQ(ask(QStringLiteral("Slett alt?")), 2);
    EXPECT_EQ(shown, 2);
    // So is any difference in caption, type, buttons or indexes.
    answer = click(0);
    const QStringList buttons{QStringLiteral("&Slett"), QStringLiteral("&Behold"), QStringLiteral("&Avbryt")};
    const QString message = QStringLiteral("Slett fra '%s'?");
    ShowMessageDialogEx("Annen", TMsgDlgType::mtConfirmation, message, {"A"}, buttons, 0, 2, kHiddenMessagesKey);
    ShowMessageDialogEx("Slett fra liste", TMsgDlgType::mtWarning, message, {"A"}, buttons, 0, 2, kHiddenMessagesKey);
    ShowMessageDialogEx("Slett fra liste", TMsgDlgType::mtConfirmation, message, {"A"}, buttons.mid(0, 2), 0, 1,
                        kHiddenMessagesKey);
    ShowMessageDialogEx("Slett fra liste", TMsgDlgType::mtConfirmation, message, {"A"}, buttons, 1, 2,
                        kHiddenMessagesKey);
    // Each of the four variants differs from the stored question, so all four are shown: 2 + 4 =
    // 6.
    EXPECT_EQ(shown, 6);
}

TEST_F(DialogTest, RememberedEntriesTakeTheFirstFreeNumber)
{
    tick = true;
    ask(QStringLiteral("En"));
    ask(QStringLiteral("To"));
    // Entries are named Msg followed by a number, counting from 1.
    EXPECT_EQ(storedNames(), QStringList({"Msg1", "Msg2"}));
    OpenUserRegistry()->remove(QStringLiteral("HiddenMessages/Msg1"));
    // With Msg1 removed, "Tre" takes the freed Msg1 instead of Msg3.
    ask(QStringLiteral("Tre"));
    EXPECT_EQ(storedNames(), QStringList({"Msg1", "Msg2"}));
    EXPECT_EQ(shown, 3);
    tick = false;
    ask(QStringLiteral("En"));
    ask(QStringLiteral("To"));
    ask(QStringLiteral("Tre"));
    // Now "To" is stored as Msg2 and "Tre" as Msg1, so only "En" is shown again, taking shown from
    // 3 to 4.
    EXPECT_EQ(shown, 4);
}

TEST_F(DialogTest, EntriesOfOlderSettingsAnswerWithTheDefault)
{
    // This stored entry answers "Gammel" with its default index 0 without showing anything.
    store(QStringLiteral("Msg7"), QStringLiteral("Slett fra liste#3#Gammel#&Slett#&Behold#&Avbryt#0#2"));
    // Its name is not Msg plus a number, so it is ignored, and "Fremmed" is shown and answered by
    // click(2).
    store(QStringLiteral("MsgX"), QStringLiteral("Slett fra liste#3#Fremmed#&Slett#&Behold#&Avbryt#0#2#=1"));
    answer = click(2);
    EXPECT_EQ(ask(QStringLiteral("Gammel")), 0);
    EXPECT_EQ(shown, 0);
    // A value that is not named Msg and a number is no remembered question.
    EXPECT_EQ(ask(QStringLiteral("Fremmed")), 2);
    EXPECT_EQ(shown, 1);
}

TEST_F(DialogTest, ResetShowsHiddenQuestionsAgainOrRefusesForeignValues)
{
    tick = true;
    ask(QStringLiteral("En"));
    store(QStringLiteral("MsgA"), QStringLiteral("noe annet"));
    try {
        ResetHiddenMessages(kHiddenMessagesKey);
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Ukjent registernøkkel [MsgA]"));
    }
    EXPECT_EQ(storedNames(), QStringList({"Msg1", "MsgA"}));

    OpenUserRegistry()->remove(QStringLiteral("HiddenMessages/MsgA"));
    // Without foreign values the reset clears every entry, so "En" is shown again.
    ResetHiddenMessages(kHiddenMessagesKey);
    EXPECT_EQ(storedNames(), QStringList());
    tick = false;
    ask(QStringLiteral("En"));
    EXPECT_EQ(shown, 2);
    // Resetting a key that has no settings group does not throw.
    ResetHiddenMessages(QStringLiteral("\\Software\\NAX\\Finnes\\Ikke"));
}

TEST_F(DialogTest, ButtonDialogCancelsWithEscAndPressesItsDefaultWithEnter)
{
    const QStringList buttons{QStringLiteral("&Lagre"), QStringLiteral("&Forkast"), QStringLiteral("&Avbryt")};
    answer = click(1);
    // With only a cancel index given there is no default button and no check box.
    EXPECT_EQ(ShowButtonDialog(QStringLiteral("Objekt er endret"), QStringLiteral("Vil du lagre endringer?"), buttons, 2),
              1);
    EXPECT_EQ(last.title, QStringLiteral("Objekt er endret"));
    EXPECT_EQ(last.buttons, buttons);
    EXPECT_EQ(last.defaultIndex, -1);
    EXPECT_FALSE(last.hasCheckBox);
    answer = key(Qt::Key_Escape);
    // A long message still gives an ordinary dialog that Esc cancels with index 2.
    EXPECT_EQ(ShowButtonDialog(QStringLiteral("Objekt er endret"), QString(200, QLatin1Char('x')), buttons, 2), 2);
    // With a default button, Enter presses it.
    answer = key(Qt::Key_Return);
    // Given both a default and a cancel index, Enter presses the default.
    EXPECT_EQ(ShowButtonDialog(QStringLiteral("Objekt er endret"), QStringLiteral("Lagre?"), buttons, 0, 2), 0);
    EXPECT_EQ(last.defaultIndex, 0);
}

// A question that comes while the user types takes none of the keys typed on: not the space
// that would press its focused first button, nor Enter or Esc. A click answers it, and keys do
// once the keyboard has been quiet for a moment.
TEST_F(DialogTest, KeysTypedOnAsAQuestionComesDoNotAnswerIt)
{
    QLineEdit typed;
    typed.show();
    bool answeredByKeys = false;
    answer = [&](QDialog& dialog) {
        // The space in " og " would press the focused first button; Return and Esc follow, and
        // answeredByKeys records whether any of them closed the dialog.
        QTest::keyClicks(dialog.findChild<QPushButton*>(QStringLiteral("Button0")), QStringLiteral(" og "));
        QTest::keyClick(&dialog, Qt::Key_Return);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        answeredByKeys = dialog.isHidden();
        click(1)(dialog);
    };
    QTest::keyClicks(&typed, QStringLiteral("Hansen"));
    EXPECT_EQ(ask(QStringLiteral("Slett?"), {}, QString()), 1);
    EXPECT_FALSE(answeredByKeys) << "a question with a default button";
    QTest::keyClicks(&typed, QStringLiteral(" og"));
    EXPECT_EQ(ShowButtonDialog(QStringLiteral("Objekt er endret"), QStringLiteral("Vil du lagre endringer?"),
                               {QStringLiteral("&Lagre"), QStringLiteral("&Forkast"), QStringLiteral("&Avbryt")}, 2),
              1);
    EXPECT_FALSE(answeredByKeys) << "a question without one";
    // Keys sent to the dialog never reach the line edit, so it holds only what was typed into it
    // directly.
    EXPECT_EQ(typed.text(), QStringLiteral("Hansen og"));

    answer = [](QDialog& dialog) {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        // Twice the quiet time makes sure the keyboard counts as quiet, so the second Esc cancels
        // with index 2.
        QTest::qWait(int(2 * TNaxQuestionKeys::kQuietTime.count()));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    };
    QTest::keyClicks(&typed, QStringLiteral(" Olsen"));
    EXPECT_EQ(ask(QStringLiteral("Slett?"), {}, QString()), 2) << "Esc once the keyboard was quiet";
}

// Keys are held back only from a question the program raises by itself while the user types
// (from a timer or a queued call, as a photograph taken in raises it): a question the user's
// own key raised (a refusal after Enter) is expected, and the next key answers it.
TEST_F(DialogTest, OnlyAQuestionTheProgramRaisesByItselfHoldsTheKeysBack)
{
    QLineEdit typed;
    typed.show();
    int answered = -1;
    const auto raise = [&] { answered = ask(QStringLiteral("Slett?"), {}, QString()); };
    // Esc answers a question that takes the keys; one that holds them is answered by a click.
    answer = [](QDialog& dialog) {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        if (dialog.isVisible())
            click(1)(dialog);
    };
    const struct {
        const char* name;
        std::function<void()> raiseWhileTyping;
        int expected;
    } cases[] = {
        {"raised by the user's Enter",
         [&] {
             // The question is raised synchronously from the line edit's own Return, so it counts
             // as raised by the user's key and Esc answers it with the cancel index 2.
             const QMetaObject::Connection enter = QObject::connect(&typed, &QLineEdit::returnPressed, raise);
             QTest::keyClick(&typed, Qt::Key_Return);
             QObject::disconnect(enter);
         },
         2},
        {"raised by a timer", [&] { QTimer::singleShot(20, &typed, raise); }, 1},
        {"raised by a queued call", [&] { QMetaObject::invokeMethod(&typed, raise, Qt::QueuedConnection); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answered = -1;
        QTest::keyClicks(&typed, QStringLiteral("Hansen"));
        c.raiseWhileTyping();
        // Runs the event loop until the timer or queued call has raised and answered the question.
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered != -1; }));
        EXPECT_EQ(answered, c.expected);
    }
}

TEST(RegistryTest, KeysBecomeSettingsGroups)
{
    // The leading \Software\NAX is dropped, backslashes become slashes and a trailing separator
    // goes; other roots keep Software in the group.
    EXPECT_EQ(RegistryKeyToSettingsGroup("\\Software\\NAX\\HiddenMessages"), QStringLiteral("HiddenMessages"));
    EXPECT_EQ(RegistryKeyToSettingsGroup("\\Software\\NAX\\Admin\\VersionControl\\"),
              QStringLiteral("Admin/VersionControl"));
    EXPECT_EQ(RegistryKeyToSettingsGroup("\\Software\\NAX"), QString());
    EXPECT_EQ(RegistryKeyToSettingsGroup("\\Software\\Annen"), QStringLiteral("Software/Annen"));
}

TEST(ModalDialogTest, RealDialogRunsModally)
{
    // No hook is installed outside the fixture, so this fires inside the real dialog's modal loop
    // and presses its second button.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
    EXPECT_EQ(ShowButtonDialog(QStringLiteral("Velg"), QStringLiteral("Hva nå?"),
                               {QStringLiteral("&En"), QStringLiteral("&To")}, 0),
              1);
}
