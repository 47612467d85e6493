#include "MessageDlg.h"
#include "NaxMessageRecorder.h"
#include "NaxApplication.h"
#include "NaxException.h"
#include "NaxQtTranslations.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>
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

// The real box that comes while the user types: the keys typed on do not answer it.
TEST(MessageDlgTest, KeysTypedOnAsTheBoxComesDoNotAnswerIt)
{
    QLineEdit typed;
    typed.show();
    QTest::keyClicks(&typed, QStringLiteral("Teppe"));
    bool answeredByKeys = true;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QTest::keyClicks(box->button(QMessageBox::Yes), QStringLiteral(" sett"));
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Escape);
        answeredByKeys = box->isHidden();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(MessageDlg(QStringLiteral("Slette fotografiet?"), TMsgDlgType::mtConfirmation,
                         TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo | TMsgDlgBtn::mbCancel),
              mrNo);
    EXPECT_FALSE(answeredByKeys);
}

// A question closed gives the activation back to the window the user worked in, with its
// focus, not to another window of the program that stands beside it.
TEST(MessageDlgTest, TheWindowTheUserWorkedInIsActiveAgainAfterTheQuestion)
{
    QLineEdit beside;
    beside.show();
    QWidget window;
    auto* typed = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    typed->setFocus();
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(MessageDlg(QStringLiteral("Koble?"), TMsgDlgType::mtConfirmation, TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo),
              mrYes);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), typed);
}

// What answered the question (a save, a delete) reads the window's grid anew before the window
// system tells that the main window is active again: the editor typed in is gone. The focus
// goes to what is left of the window typed in, not to the next widget of the main window,
// which stands in the explorer beside it.
TEST(MessageDlgTest, TheSubWindowTypedInKeepsTheFocusWhenItsEditorWentWithTheAnswer)
{
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    QMdiSubWindow* explorer = area->addSubWindow(new QLineEdit);
    explorer->setWindowTitle(QStringLiteral("Person"));
    auto* viewer = new QWidget;
    auto* grid = new QLineEdit(viewer);
    auto* editor = new QLineEdit(viewer);
    (new QVBoxLayout(viewer))->addWidget(editor);
    viewer->layout()->addWidget(grid);
    QMdiSubWindow* window = area->addSubWindow(viewer);
    window->setWindowTitle(QStringLiteral("Foto"));
    main.resize(900, 600);
    main.show();
    explorer->show();
    window->show();
    area->tileSubWindows();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    area->setActiveSubWindow(window);
    editor->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), editor);
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(MessageDlg(QStringLiteral("Slette?"), TMsgDlgType::mtConfirmation, TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo),
              mrYes);
    delete editor;
    EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_EQ(area->activeSubWindow(), window);
    EXPECT_EQ(QApplication::focusWidget(), grid);
}

// Qt's standard buttons under the program's Norwegian questions read Norwegian, also for a
// reader of Bokmål; a language that Qt has no texts for keeps Qt's English.
TEST(NaxApplicationTest, QtsOwnTextsFollowTheLocale)
{
    const auto buttonTexts = [] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Spørsmål"), QStringLiteral("Lagre?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QStringList texts;
        for (QMessageBox::StandardButton button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            texts << box.button(button)->text().remove(QLatin1Char('&'));
        return texts;
    };
    QTranslator* norwegian = NaxInstallQtTranslations(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
    ASSERT_NE(norwegian, nullptr) << "Qt's translations are installed with the system's packages";
    EXPECT_EQ(buttonTexts(), (QStringList{QStringLiteral("Ja"), QStringLiteral("Nei"), QStringLiteral("Avbryt")}));
    QCoreApplication::removeTranslator(norwegian);
    delete norwegian;

    EXPECT_EQ(NaxInstallQtTranslations(QLocale(QLocale::Swahili)), nullptr);
    EXPECT_EQ(buttonTexts(), (QStringList{QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")}));
}
