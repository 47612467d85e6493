/*
 * Tests three shell forms: the splash screen, the about box that lists file versions, and the
 * broadcast message dialog. Version texts are built from the running test executable's own version
 * block through ProgramVersion, so the labels are checked against real data. The splash is a
 * global that ShowSplashScreen creates and FreeSplashScreen clears. The other forms are local
 * objects driven with QTest key and mouse events.
 */
#include "NaxQtPrinters.h"
#include "NAXF_FBroacastMessage.h"
#include "NAXF_FSplash.h"
#include "NAXF_FVersionInfo.h"
#include "NAX_FileVersion.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLibrary>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace {

// The test program carries the project's version block, as the program does.
QString ProgramVersion()
{
    return QStringLiteral("Versjon ") + FileVersionToString(GetFileVersion64(QCoreApplication::applicationFilePath()));
}

TEST(ShellForms, TheSplashShowsTheProductAndTheProgramsVersionUntilItIsFreed)
{
    // Stops early if the executable's version renders the same as -1 would, so the label check
    // below cannot pass on that value alone.
    ASSERT_NE(ProgramVersion(), QStringLiteral("Versjon ") + FileVersionToString(-1));
    ShowSplashScreen();
    ASSERT_TRUE(SplashScreen());
    EXPECT_TRUE(SplashScreen()->isVisible());
    EXPECT_EQ(SplashScreen()->size(), QSize(470, 194));
    EXPECT_EQ(SplashScreen()->LblApplicationName->text(), QStringLiteral("Nax"));
    EXPECT_EQ(SplashScreen()->LblVersion->text(), ProgramVersion());
    // Freeing also clears the global accessor, which is checked next.
    FreeSplashScreen();
    EXPECT_EQ(SplashScreen(), nullptr);
}

TEST(ShellForms, TheAboutBoxListsTheProgramAndEveryLoadedPackageWithTheirVersions)
{
    // The package is loaded before the about box is built, so it is among the loaded modules the
    // box lists.
    QLibrary package(QStringLiteral(NAX_TEST_PACKAGE));
    ASSERT_TRUE(package.load());
    TFormVersionInfo about;
    EXPECT_EQ(about.LblVersion->text(), ProgramVersion());
    EXPECT_EQ(about.PageControl->tabText(0), QStringLiteral("Applikasjon"));
    EXPECT_EQ(about.PageControl->tabText(1), QStringLiteral("Programmoduler"));
    about.show();
    const std::string text = about.VersionInfo->toPlainText().toStdString();
    for (const QString& file : {QCoreApplication::applicationFilePath(), QStringLiteral(NAX_TEST_PACKAGE)}) {
        QStringList lines;
        GetFileVersionInfoLines(file, lines);
        // Each file must appear as one block: its version lines joined by newlines, then a blank
        // line and the dashed separator.
        EXPECT_THAT(text, HasSubstr((lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n--------------\n")).toStdString()));
    }
    // The program itself is the first entry of the loaded module files.
    EXPECT_THAT(NaxLoadedModuleFiles().front(), QCoreApplication::applicationFilePath());
    about.close();
    package.unload();
}

TEST(ShellForms, EnterCancelsTheBroadcastDialogAndOnlySendSends)
{
    TBroadcastMessageDialog dialog;
    dialog.Message->setPlainText(QStringLiteral("  Databasen stoppes klokka 16.\n "));
    // GetMessageText trims leading and trailing spaces and newlines from the typed text.
    EXPECT_EQ(dialog.GetMessageText(), QStringLiteral("Databasen stoppes klokka 16."));
    // Return rejects and hides the dialog wherever the focus is, on OK as well as on Cancel; only
    // the mouse click below accepts.
    for (QPushButton* focus : {dialog.ButtonOK, dialog.ButtonCancel}) {
        dialog.show();
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
    }
    dialog.show();
    QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
