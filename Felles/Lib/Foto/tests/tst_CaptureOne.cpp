/*
 * Tests the link object made from a user folder and a program folder: its ini settings, when it
 * counts as configured and ready, how a damaged file is reported, the settings window, starting
 * the external program and loading the upload script. Each test gets two fresh temporary
 * directories, and Link() hands them to a new link as the user's and the program's folders.
 * Dialogs are answered by a hook that DialogAnswers installs, and messages are caught by
 * NaxTest::MessageRecorder, so no test waits for a person.
 */
#include "F_CaptureOneProperties.h"
#include "NAX_CaptureOne.h"

#include "NAX_Dialogs.h"
#include "NaxMessageRecorder.h"
#include "NaxRaises.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gmock/gmock.h>

namespace {

using NaxTest::Raises;
using NaxTest::RaisesWith;

// ASSERT_TRUE in a void helper returns only from this helper, so the calling test goes on after a
// failed open; QFile's destructor closes and flushes the file when it leaves scope.
void WriteText(const QString& fileName, const QByteArray& text)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A missing file and an empty file both give an empty array, which lets callers poll until
// something has been written.
QByteArray ReadText(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the framework's dialogs while it lives.
class DialogAnswers {
public:
    // Keeps the hook value that SetNaxDialogHook returns so the destructor can put it back, even
    // when a failing assertion leaves the test early.
    explicit DialogAnswers(TNaxDialogHook hook) : m_previous(SetNaxDialogHook(std::move(hook))) {}
    ~DialogAnswers() { SetNaxDialogHook(m_previous); }

private:
    TNaxDialogHook m_previous;
};

class CaptureOneTest : public ::testing::Test {
protected:
    // Every path helper builds on these directories, so the test stops at once if either could not
    // be created.
    void SetUp() override { ASSERT_TRUE(user.isValid() && program.isValid()); }

    // Each call builds a new link that reads the files again, which is how these tests act out a
    // restart.
    TNaxCaptureOne Link() const { return TNaxCaptureOne(user.path(), program.path()); }
    QString UserFile(const QString& name) const { return QDir(user.path()).filePath(name); }
    QString ProgramFile(const QString& name) const { return QDir(program.path()).filePath(name); }

    QTemporaryDir user;
    QTemporaryDir program;
};

TEST_F(CaptureOneTest, SettingsGoIntoTheUsersFileAndReadBackKeepingItsOtherLines)
{
    // The program-folder file has DevelopPath, but the expectation below is empty, so the user's
    // file is used on its own and the two files are not merged.
    WriteText(ProgramFile(TNaxCaptureOne::kIniFileName), "[Main]\nRawPath = /studio/raw\nDevelopPath=/studio/fremkalt\n");
    WriteText(UserFile(TNaxCaptureOne::kIniFileName), "; studioets oppsett\n[Annet]\nx=1\n\n[main]\nrawpath=/a\n");
    TNaxCaptureOne link = Link();
    EXPECT_EQ(link.GetRawPath(), QStringLiteral("/a")) << "the user's file first, keys in any case";
    EXPECT_EQ(link.GetDevelopPath(), QString());

    link.SetCaptureOneFilename(QStringLiteral("/usr/bin/fremkaller"));
    link.SetRawPath(QStringLiteral("/studio/raw, nr 2"));
    link.SetDevelopPath(QStringLiteral("/studio/fremkalt"));
    link.SetTransferredPath(QStringLiteral("/studio/overført"));
    link.SetRawExtension(QStringLiteral("CR2"));
    link.SaveSettings();
    // The comment line, the other section and the blank line survive. The existing key keeps its
    // place but is written as "RawPath", the "[main]" header keeps its case, the new keys follow
    // it, and the comma value is stored unquoted.
    EXPECT_EQ(ReadText(UserFile(TNaxCaptureOne::kIniFileName)),
              QStringLiteral("; studioets oppsett\n[Annet]\nx=1\n\n[main]\nRawPath=/studio/raw, nr 2\n"
                             "CaptureOneFilename=/usr/bin/fremkaller\nDevelopPath=/studio/fremkalt\n"
                             "TransferredPath=/studio/overført\nRawExtension=CR2\n")
                  .toUtf8());

    TNaxCaptureOne again = Link();
    EXPECT_EQ(again.GetCaptureOneFilename(), QStringLiteral("/usr/bin/fremkaller"));
    EXPECT_EQ(again.GetRawPath(), QStringLiteral("/studio/raw, nr 2"));
    EXPECT_EQ(again.GetTransferredPath(), QStringLiteral("/studio/overført"));
    EXPECT_EQ(again.GetEffectiveRawExtension(), QStringLiteral("CR2"));

    // Without a file of the user's, the administrator's beside the program.
    ASSERT_TRUE(QFile::remove(UserFile(TNaxCaptureOne::kIniFileName)));
    // The spaces around "=" in the program folder's file are trimmed, giving "/studio/raw".
    EXPECT_EQ(Link().GetRawPath(), QStringLiteral("/studio/raw"));
}

TEST_F(CaptureOneTest, IsReadyWithTheFileAndAllThreeFolders)
{
    // Readiness needs RawPath, DevelopPath and TransferredPath under [Main]; CaptureOneFilename is
    // not needed. A file whose keys sit in another section is still "configured". Without
    // RawExtension the effective extension is "tif".
    const struct {
        const char* ini; // null: no file
        bool ready;
        const char* rawExtension;
    } cases[] = {
        {nullptr, false, "tif"},
        {"[Main]\nRawPath=/r\nDevelopPath=/d\nTransferredPath=/t\n", true, "tif"},
        {"[Main]\nRawPath=/r\nDevelopPath=/d\nTransferredPath=/t\nRawExtension=CR2\n", true, "CR2"},
        {"[Main]\nRawPath=/r\nDevelopPath=/d\nCaptureOneFilename=/p\n", false, "tif"},
        {"[Main]\nDevelopPath=/d\nTransferredPath=/t\n", false, "tif"},
        {"[Annet]\nRawPath=/r\nDevelopPath=/d\nTransferredPath=/t\n", false, "tif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "(no file)");
        // Clears the previous case's file; the result is ignored because the first case has none.
        QFile::remove(UserFile(TNaxCaptureOne::kIniFileName));
        if (c.ini)
            WriteText(UserFile(TNaxCaptureOne::kIniFileName), c.ini);
        TNaxCaptureOne link = Link();
        EXPECT_EQ(link.IsConfigured(), c.ini != nullptr);
        EXPECT_EQ(link.IsReady(), c.ready);
        EXPECT_EQ(link.GetEffectiveRawExtension(), QString::fromLatin1(c.rawExtension));
    }
}

TEST_F(CaptureOneTest, ADamagedFileIsReportedOnceAndTheLinkIsNotConfigured)
{
    WriteText(UserFile(TNaxCaptureOne::kIniFileName), "[Main]\nRawPath=/r\nbare tull\n");
    NaxTest::MessageRecorder messages;
    TNaxCaptureOne link = Link();
    EXPECT_EQ(link.GetRawPath(), QString());
    EXPECT_FALSE(link.IsConfigured());
    EXPECT_FALSE(link.IsReady());
    // Exactly one message, naming the file and the bad line's number and text, with a blank line
    // between its two parts.
    EXPECT_EQ(messages.texts,
              QStringList {QStringLiteral("Problem under lasting av inifil: ") + UserFile(TNaxCaptureOne::kIniFileName)
                           + QStringLiteral("\r\n\r\nLinje 3 i ") + UserFile(TNaxCaptureOne::kIniFileName)
                           + QStringLiteral(" er verken en seksjon eller en nøkkel med verdi: bare tull")});
}

TEST_F(CaptureOneTest, TheSettingsWindowStoresOnOkOnlyAndTheLinkStaysUnconfiguredUntilRestart)
{
    TNaxCaptureOne link = Link();
    EXPECT_FALSE(link.IsConfigured());
    // The same link runs first with Cancel, then with OK, so the second pass also shows that a
    // rejected window wrote nothing.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        QStringList shown;
        DialogAnswers answers([&](QDialog& dialog) {
            auto& window = dynamic_cast<TfrmCaptureOneProperties&>(dialog);
            // Records what the window showed before the answer changes it; both passes expect an
            // empty develop path because Cancel stored nothing.
            shown << dialog.windowTitle() << window.txtDevelopPath->text();
            window.txtCaptureOneFilename->setText(QStringLiteral("/usr/bin/fremkaller"));
            window.cboRawExtension->setEditText(QStringLiteral("CR2"));
            window.txtRawPath->setText(QStringLiteral("/r"));
            window.txtDevelopPath->setText(QStringLiteral("/d"));
            window.txtTransferredPath->setText(QStringLiteral("/t"));
            ok ? dialog.accept() : dialog.reject();
        });
        link.ShowSettings();
        EXPECT_EQ(shown, (QStringList {QStringLiteral("Innstillinger"), QString()}));
        EXPECT_EQ(QFile::exists(UserFile(TNaxCaptureOne::kIniFileName)), ok);
        // After OK the link itself reports the new values at once, yet IsConfigured below stays
        // false because it was settled at the first call.
        EXPECT_EQ(link.GetDevelopPath(), ok ? QStringLiteral("/d") : QString());
    }
    EXPECT_FALSE(link.IsConfigured()) << "tested once, at the first call";
    EXPECT_FALSE(link.IsReady());
    // A new link reads the file the window wrote and is ready.
    TNaxCaptureOne restarted = Link();
    EXPECT_TRUE(restarted.IsReady());
    EXPECT_EQ(restarted.GetRawExtension(), QStringLiteral("CR2"));
}

TEST_F(CaptureOneTest, StartsTheProgramDetachedInItsFolderOrSaysWhatIsMissing)
{
    const QString script = ProgramFile(QStringLiteral("fremkaller"));
    // The script writes its working directory, which shows where the program was started.
    WriteText(script, "#!/bin/sh\npwd -P > startet.txt\n");
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    WriteText(UserFile(TNaxCaptureOne::kIniFileName), "[Main]\nCaptureOneFilename=" + script.toUtf8() + "\n");
    Link().StartCaptureOne();
    // The program is started detached and the call does not wait, so this polls for up to 10
    // seconds until the output appears.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ReadText(ProgramFile("startet.txt")).isEmpty(); }, 10000));
    // pwd -P resolves symbolic links, so the comparison uses the canonical path of the program
    // folder.
    EXPECT_EQ(ReadText(ProgramFile("startet.txt")).trimmed(), QDir(program.path()).canonicalPath().toUtf8());

    // A file that is no program.
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner));
    // Without execute permission the start fails and raises an error naming the file.
    EXPECT_THAT([&] { Link().StartCaptureOne(); },
                Raises(QStringLiteral("Klarte ikke å starte fremkallingsprogrammet: ") + script));

    // No program at all: the user is told and gets the settings window.
    WriteText(UserFile(TNaxCaptureOne::kIniFileName), "[Main]\nCaptureOneFilename=" + script.toUtf8() + "-borte\n");
    NaxTest::MessageRecorder messages;
    int windows = 0;
    DialogAnswers answers([&](QDialog& dialog) {
        ++windows;
        dialog.reject();
    });
    // A missing program is not raised: one message is shown and the settings window opens once,
    // here rejected.
    Link().StartCaptureOne();
    EXPECT_EQ(messages.texts,
              QStringList {QStringLiteral("Du må først fortelle systemet hvor Capture One applikasjonen befinner seg.")});
    EXPECT_EQ(windows, 1);
}

TEST_F(CaptureOneTest, TheUploadScriptIsReadOnceAndADamagedOneIsRefusedNamingTheFile)
{
    TNaxCaptureOne link = Link();
    // With no script in either folder the error names the user's path.
    EXPECT_THAT([&] { link.GetUploadScript(); },
                Raises(QStringLiteral("Først må det opprettes en fil med navn: ")
                       + UserFile(TNaxCaptureOne::kUploadScriptFileName)
                       + QStringLiteral(" som definerer oppsett for bildeopplasting.")));

    WriteText(ProgramFile(TNaxCaptureOne::kUploadScriptFileName), "<IMAGE type=\"Digital_Foto\"");
    // A truncated script in the program folder is refused naming that file, and nothing is kept,
    // so the next call reads again.
    EXPECT_THAT([&] { link.GetUploadScript(); },
                RaisesWith(QStringLiteral("Oppsettet for bildeopplasting kan ikke brukes: ")
                           + ProgramFile(TNaxCaptureOne::kUploadScriptFileName)));

    const QByteArray script = "<IMAGE type=\"Digital_Foto\" rec_process=\"1\" person_id=\"900\">\r\n</IMAGE>";
    // A file in the user's folder is taken in preference, and its CRLF text comes back unchanged.
    WriteText(UserFile(TNaxCaptureOne::kUploadScriptFileName), script);
    EXPECT_EQ(link.GetUploadScript(), QString::fromUtf8(script));
    ASSERT_TRUE(QFile::remove(UserFile(TNaxCaptureOne::kUploadScriptFileName)));
    // Deleting the file changes nothing, because the first successful read is kept.
    EXPECT_EQ(link.GetUploadScript(), QString::fromUtf8(script)) << "kept for the process";
}

} // namespace
