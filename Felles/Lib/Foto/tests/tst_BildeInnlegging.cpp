/*
 * Tests the photo registration window TfrmBildeInnlegging against a curator model database that is
 * set up once for the suite, with three persons added. SheetHandler stands in for the photo-sheet
 * side: it counts uploads and new records, reports one file name as already having the record, and
 * can run a hook whenever a record is made. Each test gives the handler the smallest object id as
 * that record and ends by rolling back the window's connection. The tests drive the window's
 * controls and upload methods, then check recorded messages, raised errors, dialog results and
 * database counts.
 */
#include "F_BildeInnlegging.h"

#include "NAX_Dialogs.h"
#include "NAX_Filename.h"
#include "NAX_MetaDataTable.h"
#include "NAX_PhotoUploader.h"
#include "NAX_SearchDialog.h"
#include "NaxCuratorModelTest.h"
#include "NaxMessageRecorder.h"
#include "NaxRaises.h"
#include "OracleDataSet.h"
#include "OracleSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <optional>
#include <gmock/gmock.h>

namespace {

using NaxTest::Raises;
using NaxTest::RaisesWith;

const QString kService = QStringLiteral("nax_bildeinnlegging_test");
// Kari is in museum 1, Ola in none and Petra in museum 2. The person search test expects to find
// Kari and Ola and not Petra.
const QString kCases = QStringLiteral(
    "INSERT INTO nax_felles.felles__person (person_id, navn, museums_id) VALUES "
    "(5101, 'Kari O''Hara', 1), (5102, 'Ola Felles', NULL), (5103, 'Petra Annet', 2);");

// The photo sheets' side, as the photo-sheet package gives it: new records are the object it
// was given, and one listed file already has that record.
class SheetHandler : public INaxPhotoUploadingHandler, public INaxPhotoUploadingCustomDataProvider {
public:
    // Holds the row id of each stored file, so a test can compare its size with the number of
    // files it expects to be stored.
    void MediaFileUploaded(const INaxMediaFileUploadedArgs& args) override { uploads << args.GetRowID(); }
    void NewPhotoRecord(const std::shared_ptr<INaxDBServices>&, const std::shared_ptr<INAXFilename>&,
                        const std::shared_ptr<void>&, QString& recordId) override
    {
        // The count rises before the hook runs, so the hook sees which call this is; for example,
        // it sees 2 while the second file is handled.
        ++newRecords;
        if (onNewRecord)
            onNewRecord();
        recordId = record;
    }
    void FindPhotoRecordByFileName(const std::shared_ptr<INaxDBServices>&, const std::shared_ptr<INAXFilename>& file,
                                   int& count, QString& recordId) override
    {
        // Only the bare file name, without its folder, is compared. A match gives count 1 and the
        // record; any other name gives 0 and an empty id.
        const bool known = file->GetFileName() == knownFile;
        count = known ? 1 : 0;
        recordId = known ? record : QString();
    }
    void EditCustomData(const std::shared_ptr<void>& current, std::shared_ptr<void>& edited) override
    {
        // Leaves the custom data as it was, so editing never changes what the window passes on.
        edited = current;
    }

    QString record;
    QString knownFile;
    QStringList uploads;
    int newRecords = 0;
    std::function<void()> onNewRecord;
};

class BildeInnleggingTest : public NaxTest::CuratorModelTest {
public:
    // Runs once for the whole suite, so every test shares the same database and the three persons.
    static void SetUpTestSuite() { SetUpCuratorModel(kService, -1, kCases); }

protected:
    void SetUp() override
    {
        table = metaData->FindTableByID(1);
        ASSERT_TRUE(table);
        // This id is both the record that new records and the known file map to and the fixed row
        // that some windows get. Groups concatenates it into its SQL.
        handler->record = connection->SelectString(QStringLiteral("select min(gjenstandid) from gjenstand"), QString());
    }
    // Drops what a test left uncommitted on the shared connection. Commits made by the window or
    // by a test remain.
    void TearDown() override { connection->Rollback(); }

    std::unique_ptr<TfrmBildeInnlegging> Window(const QString& fixedRow = {})
    {
        return std::make_unique<TfrmBildeInnlegging>(nullptr, connection, table, handler, fixedRow);
    }
    // The groups of the record, as the window's session sees them.
    QString Groups() const
    {
        // Counts the record's groups in table 1 and returns the count as text, which is why
        // callers compare it with toInt.
        return connection->SelectString(
            QStringLiteral("select count(*) from nax_felles.felles__mediagruppe_eobjekt where tabell_id = 1 and rad_id = ")
                + handler->record,
            QString());
    }
    QString Picture(const QString& name, const QByteArray& bytes = {})
    {
        const QString file = QDir(folder.path()).filePath(name);
        // With no bytes, a real 40×30 picture is saved in the format the name's suffix gives.
        // Otherwise the bytes are written as they are, which lets a test make a damaged file.
        if (bytes.isEmpty()) {
            QImage picture(40, 30, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            EXPECT_TRUE(picture.save(file));
        } else {
            QFile out(file);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        return file;
    }
    // The names the person search lists for the text.
    static QStringList Found(TfrmBildeInnlegging& window, const QString& text)
    {
        QStringList names;
        TNaxSearchDialog& search = window.PersonSearchDialog();
        search.SetSearchText(text);
        // Execute blocks in the dialog's own loop. The zero-delay timer therefore runs inside that
        // loop: it reads the listed rows and then rejects, so Execute returns.
        QTimer::singleShot(0, [&] {
            TOracleDataSet* rows = search.DataSet();
            for (rows->First(); !rows->Eof(); rows->Next())
                names << rows->FieldByName(QStringLiteral("NAVN"))->AsString();
            search.Window()->reject();
        });
        search.Execute();
        return names;
    }

    TNaxMetaData_Table* table = nullptr;
    std::shared_ptr<SheetHandler> handler = std::make_shared<SheetHandler>();
    QTemporaryDir folder;
};

} // namespace

TEST_F(BildeInnleggingTest, TheControlsMakeTheScriptAndShowALoadedOne)
{
    auto window = Window();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Bildeinnlegging"));
    EXPECT_EQ(window->btnOpprettKort->text(), QStringLiteral("Opprett kort (uten å laste inn bilder)"));
    EXPECT_FALSE(window->btnFellesGjenstandsdata->isHidden());
    EXPECT_FALSE(window->txtAntall->isHidden());
    window->memFilenames->setPlainText(QStringLiteral("/tmp/a.tif"));
    // Typing a file name hides the count field, which only applies to records without files.
    EXPECT_TRUE(window->txtAntall->isHidden());
    // A window with a fixed row offers pictures on the current record and hides the button for
    // common object data.
    EXPECT_EQ(Window(handler->record)->btnOpprettKort->text(),
              QStringLiteral("Opprett bilder (uten bildefiler) på gjeldende kort"));
    EXPECT_TRUE(Window(handler->record)->btnFellesGjenstandsdata->isHidden());
    EXPECT_EQ(window->cboDigitalOpptaksEnhet->count(), 4);
    EXPECT_EQ(window->cboAnalogOpptaksEnhet->count(), 3);
    EXPECT_EQ(window->cboAnalogFormat->count(), 3);
    window->chkReflekskopi->click();
    EXPECT_EQ(window->chkReflekskopi->checkState(), Qt::Checked);
    // Checking reflective copy cuts the formats from 3 to 2.
    EXPECT_EQ(window->cboAnalogFormat->count(), 2) << "the formats of reflective copies";

    window->txtDigitalDato->setText(QStringLiteral("2024-03-12"));
    window->cboDigitalOpptaksEnhet->setCurrentIndex(0);
    window->cboRolle->setCurrentIndex(window->cboRolle->findText(QStringLiteral("skanner")));
    window->txtAnalogFilmopplysninger->setText(QStringLiteral("Ilford"));
    window->cboFarge->setCurrentIndex(2);
    // The digital copy is nested inside the analog photo. The hardware attribute takes the text of
    // item 0, and the typed date appears in the script even though loading does not read it back.
    const QString script = window->BuildProcessScript();
    EXPECT_EQ(script, QStringLiteral("<IMAGE type=\"Analog_Foto\" rec_process=\"1\" filmopplysninger=\"Ilford\" "
                                     "fargebilde=\"0\" reflekskopi=\"1\">\r\n"
                                     "   <IMAGE type=\"Digital_Kopi\" rec_process=\"2\" er_digital_master=\"1\" "
                                     "subpath=\"orig\" rolle_id=\"3\" hardware=\"")
                          + window->cboDigitalOpptaksEnhet->itemText(0)
                          + QStringLiteral("\" dato=\"2024-03-12\">\r\n   </IMAGE>\r\n</IMAGE>"));

    auto loaded = Window();
    loaded->LoadFormDataFromXML(script);
    EXPECT_TRUE(loaded->chkErKopi->isChecked());
    EXPECT_EQ(loaded->cboRolle->currentText(), QStringLiteral("skanner"));
    // The script carries no analog role, so loading leaves that combo box without a choice.
    EXPECT_EQ(loaded->cboAnalogRolle->currentIndex(), -1);
    EXPECT_EQ(loaded->cboFarge->currentIndex(), 2);
    EXPECT_EQ(loaded->cboPositiv->currentIndex(), 0);
    EXPECT_EQ(loaded->chkReflekskopi->checkState(), Qt::Checked);
    EXPECT_EQ(loaded->txtAnalogFilmopplysninger->text(), QStringLiteral("Ilford"));
    EXPECT_EQ(loaded->txtDigitalDato->text(), QString()) << "the date is not read back";
    // A colour value that the combo box does not know raises an error naming the value.
    EXPECT_THAT([&] { loaded->LoadFormDataFromXML(QStringLiteral("<IMAGE type=\"Analog_Foto\" fargebilde=\"7\"/>")); },
                Raises(QStringLiteral("ukjent verdi: 7")));
}

// The server opens JPEG, PNG, TIFF and BMP only, so the dialog offers no other file.
TEST_F(BildeInnleggingTest, AddingPicturesOffersOnlyTheFormatsTheServerOpens)
{
    auto window = Window();
    QStringList offered;
    // The hook takes the file dialog's filters and rejects the dialog so that the click returns;
    // the hook that was there before is put back afterwards.
    const auto previous = SetNaxDialogHook([&](QDialog& dialog) {
        offered = dynamic_cast<QFileDialog&>(dialog).nameFilters();
        dialog.reject();
    });
    window->findChild<QPushButton*>(QStringLiteral("btnLeggTilBilder"))->click();
    SetNaxDialogHook(previous);
    EXPECT_EQ(offered, QStringList {QStringLiteral("Bilder (*.tif *.tiff *.jpg *.jpeg *.png *.bmp)")});
}

TEST_F(BildeInnleggingTest, ThePersonSearchBindsTheTextAndTheMuseum)
{
    auto window = Window();
    // The typed text is matched regardless of case, and its quote does not disturb the search.
    EXPECT_EQ(Found(*window, QStringLiteral("o'hara")), QStringList {QStringLiteral("Kari O'Hara")});
    // The text is bound as a value, so this string lists no one instead of every person.
    EXPECT_EQ(Found(*window, QStringLiteral("x' OR '1'='1")), QStringList());
    EXPECT_EQ(Found(*window, QStringLiteral("Petra Annet")), QStringList()) << "another museum's person";
    EXPECT_TRUE(Found(*window, QString()).contains(QStringLiteral("Ola Felles")));

    // "Ny Person": the typed name goes in for the window's museum; the search closes unpicked.
    const auto previous = SetNaxDialogHook([](QDialog& dialog) {
        auto& input = dynamic_cast<QInputDialog&>(dialog);
        EXPECT_EQ(input.windowTitle(), QStringLiteral("Legge til ny person i referansetabellen"));
        input.setTextValue(QStringLiteral("Nils O'Neill"));
        input.accept();
    });
    TNaxSearchDialog& search = window->PersonSearchDialog();
    search.SetSearchText(QStringLiteral("Nils"));
    // The first custom button adds a person. The search then closes without a pick, which makes
    // Execute return false.
    QTimer::singleShot(0, [&] { search.CustomButtons().front()->Button()->click(); });
    EXPECT_FALSE(search.Execute());
    SetNaxDialogHook(previous);
    // The new person gets the window's museum, 1.
    EXPECT_EQ(connection->SelectString(
                  QStringLiteral("select museums_id from nax_felles.felles__person where navn = 'Nils O''Neill'"), QString()),
              QStringLiteral("1"));
}

// A TIFF the system cannot store is skipped with its reason and the batch goes on; any other
// failure ends the batch with the window open, naming the files stored before it, which stay
// committed, and the files not tried. Nothing of the failed file is stored, not even by a
// later commit.
TEST_F(BildeInnleggingTest, ATiffWithoutPagesIsSkippedAndAnyOtherFailureEndsTheBatchNamingTheStoredFiles)
{
    // Reads through a superuser connection, so it sees only committed data. It gives three counts:
    // the record's groups, media files without a media object, and store files that no media file
    // names.
    const auto committed = [this] {
        return NaxTest::Connection(database().asSuperuser())
            .value(QStringLiteral("select (select count(*) from nax_felles.felles__mediagruppe_eobjekt where tabell_id = 1 "
                                  "and rad_id = %1) || ' ' || (select count(*) from nax_felles.felles__media_fil where "
                                  "media_objekt_id is null) || ' ' || (select count(*) from nax_felles.mediearkiv a where "
                                  "not exists (select 1 from nax_felles.felles__media_fil f where ((f.bilde).source).srcname "
                                  "= a.navn))")
                      .arg(handler->record));
    };
    // A little-endian TIFF header points to a directory at offset 8, but nothing follows the
    // directory's two count bytes.
    const QString tiff = Picture(QStringLiteral("skadet.tif"), QByteArray("II*\0\x08\0\0\0\xff\xff", 10));
    // Starts with JPEG markers but holds only text after them.
    const QString jpeg = Picture(QStringLiteral("skadet.jpg"), QByteArray("\xff\xd8\xff\xe0 ikke noe bilde her", 25));
    const QString good = Picture(QStringLiteral("god.png"));
    const QString after = Picture(QStringLiteral("etter.png"));
    const struct {
        const char* name;
        QStringList files;
        QStringList messages;
        QString raised; // empty: the batch ends and the window closes
    } cases[] = {
        {"a TIFF without a readable page",
         {tiff, good},
         {QStringLiteral("Problem med å laste opp filen: ") + tiff
              + QStringLiteral("\r\nDenne hoppes over.\r\n\r\nBildet er en tif-fil uten noen side som kan leses. Filen "
                               "kan være skadet."),
          QStringLiteral("Antall nye kort opprettet: 1\r\nAntall bilder lastet inn på allerede eksisterende kort: 0")},
         {}},
        {"a picture the server refuses",
         {good, jpeg, after},
         {},
         QStringLiteral("Problem med å laste opp filen: ") + jpeg
             + QStringLiteral("\r\n\r\nBildet er skadet og kan ikke leses\r\n\r\nLagret:\r\n") + good
             + QStringLiteral("\r\n\r\nIkke forsøkt:\r\n") + after},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = committed().split(QLatin1Char(' '));
        handler->uploads.clear();
        NaxTest::MessageRecorder messages;
        auto window = Window();
        window->memFilenames->setPlainText(c.files.join(QLatin1Char('\n')));
        if (c.raised.isEmpty()) {
            window->LeggInnBilder();
            EXPECT_EQ(window->result(), QDialog::Accepted);
        } else {
            // The error names the refused file, the good file as stored and the remaining file as
            // not tried. The window stays open.
            EXPECT_THAT([&] { window->LeggInnBilder(); }, Raises(c.raised));
            EXPECT_NE(window->result(), QDialog::Accepted);
        }
        EXPECT_EQ(messages.texts, c.messages);
        // In both cases only the good PNG reaches the handler as an upload.
        EXPECT_EQ(handler->uploads.size(), 1);
        // A later commit of the window's session stores nothing of the failed file.
        connection->Commit();
        const QStringList now = committed().split(QLatin1Char(' '));
        EXPECT_EQ(now.value(0).toInt(), before.value(0).toInt() + 1) << "the good file's group alone";
        EXPECT_EQ(now.mid(1), before.mid(1)) << "no media file or store file of the failed one";
    }
}

// The connection goes while the second of three files is uploaded, and does not come back:
// the batch ends naming the first file, which is stored, and the file not tried.
TEST_F(BildeInnleggingTest, ABatchEndedByALostConnectionNamesTheFilesStoredBeforeIt)
{
    // A connection of its own, so that ServerAway cuts only this session and the suite's shared
    // connection stays usable for Groups.
    const auto own = NaxTest::NewCuratorConnection(kService);
    const QStringList files {Picture(QStringLiteral("en.png")), Picture(QStringLiteral("to.png")),
                             Picture(QStringLiteral("tre.png"))};
    const QString before = Groups();
    std::optional<NaxTest::ServerAway> away;
    handler->newRecords = 0;
    // The hook fires at the second new record, which means the connection goes while the second
    // file is being stored.
    handler->onNewRecord = [&] {
        if (handler->newRecords == 2)
            away.emplace(database(), QList<int> {own->GetSession()->SessionId()});
    };
    // The hook captures locals of this test by reference, so it is cleared when the test ends,
    // whatever way it ends.
    const auto noMoreLoss = qScopeGuard([&] { handler->onNewRecord = nullptr; });
    TfrmBildeInnlegging window(nullptr, own, table, handler, {});
    window.memFilenames->setPlainText(files.join(QLatin1Char('\n')));
    NaxTest::MessageRecorder messages;
    EXPECT_THAT([&] { window.LeggInnBilder(); },
                RaisesWith(QStringLiteral("\r\n\r\nLagret:\r\n") + files[0] + QStringLiteral("\r\n\r\nIkke forsøkt:\r\n")
                           + files[2]));
    EXPECT_NE(window.result(), QDialog::Accepted);
    ASSERT_TRUE(away);
    // Brings the server back before Groups queries the shared connection.
    away->Back();
    EXPECT_EQ(Groups().toInt(), before.toInt() + 1) << "the first file's group, committed";
}

TEST_F(BildeInnleggingTest, AKnownFileAsksWhetherToUseItsRecord)
{
    const QString known = Picture(QStringLiteral("kjent.png"));
    handler->knownFile = QStringLiteral("kjent.png");
    const struct {
        TModalResult answer;
        int newRecords;
        bool closed;
    } cases[] = {{mrCancel, 0, false}, {mrNo, 1, true}, {mrYes, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        handler->newRecords = 0;
        handler->uploads.clear();
        NaxTest::MessageRecorder messages;
        messages.answers = {c.answer};
        auto window = Window();
        window->memFilenames->setPlainText(known);
        // The cancel case can end the method with EAbort, which is caught here so that the checks
        // after it still run.
        try {
            window->LeggInnBilder();
        } catch (const EAbort&) {
        }
        EXPECT_THAT(messages.texts.value(0).toStdString(), ::testing::HasSubstr("er tilknyttet eksisterende kort"));
        EXPECT_EQ(handler->newRecords, c.newRecords);
        EXPECT_EQ(handler->uploads.size(), c.closed ? 1 : 0);
        EXPECT_EQ(window->result() == QDialog::Accepted, c.closed);
    }

    // With a fixed row: no question, no count.
    handler->uploads.clear();
    NaxTest::MessageRecorder messages;
    // With a fixed row, the file goes to that record without a question and without the closing
    // count message.
    auto fixed = Window(handler->record);
    fixed->memFilenames->setPlainText(known);
    fixed->LeggInnBilder();
    EXPECT_EQ(messages.texts, QStringList());
    EXPECT_EQ(handler->uploads, QStringList {handler->record});
}

TEST_F(BildeInnleggingTest, RecordsWithoutFilesFollowTheCount)
{
    const QString before = Groups();
    auto window = Window(handler->record);
    window->txtAntall->setText(QStringLiteral("x"));
    // A count that is not an integer raises before anything is stored.
    EXPECT_THAT([&] { window->OpprettKortUtenBilder(); }, Raises(QStringLiteral("Antall må være et heltall")));
    window->txtAntall->setText(QStringLiteral("2"));
    window->OpprettKortUtenBilder();
    EXPECT_EQ(Groups().toInt(), before.toInt() + 2);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    auto none = Window(handler->record);
    // A count of zero creates nothing, yet the window still closes as accepted.
    none->txtAntall->setText(QStringLiteral("0"));
    none->OpprettKortUtenBilder();
    EXPECT_EQ(Groups().toInt(), before.toInt() + 2);
    EXPECT_EQ(none->result(), QDialog::Accepted);
}

// The guest may open the window, but the server refuses each thing it would store.
TEST_F(BildeInnleggingTest, TheServerRefusesTheGuestEveryRegistration)
{
    auto* session = new TOracleSession;
    session->SetLogonUsername(NaxTest::kGuest);
    session->SetLogonDatabase(kService);
    const auto guest = std::make_shared<TNAXDatabaseConnection>(session, true);
    session->LogOn();
    const QString before = Groups();
    const QString file = Picture(QStringLiteral("gjest.png"));
    const struct {
        const char* what;
        std::function<void(TfrmBildeInnlegging&)> run;
    } cases[] = {
        {"an upload",
         [&](TfrmBildeInnlegging& window) {
             window.memFilenames->setPlainText(file);
             window.LeggInnBilder();
         }},
        {"a record without a file",
         [](TfrmBildeInnlegging& window) {
             window.txtAntall->setText(QStringLiteral("1"));
             window.OpprettKortUtenBilder();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmBildeInnlegging window(nullptr, guest, table, handler, handler->record);
        // Oracle's insufficient-privileges error comes from the server for each case.
        EXPECT_THAT([&] { c.run(window); }, RaisesWith("ORA-01031"));
        // The rollback clears the guest session after each case, and the record's group count must
        // be unchanged.
        guest->Rollback();
        EXPECT_EQ(Groups(), before);
    }
    // No upload reached the handler for the guest.
    EXPECT_TRUE(handler->uploads.isEmpty());
}
