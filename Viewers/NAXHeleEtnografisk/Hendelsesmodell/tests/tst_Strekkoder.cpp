/*
 * Tests barcode labels and the creation of boxes: the box package's client routine LAGSTEDER, the
 * label text that LAGSTREKKODELAPP writes, TNaxDataMaxPrinter's file sink, default folder and
 * print queue, the SkrivStrekkode flow, and the two box dialogs with OpprettBokser. Package tests
 * call the server through the fixture's pakke on a curator session and check state that is
 * committed or not through a superuser session. Printing goes to a temporary folder used as a file
 * sink or to a private CUPS queue, and RecordedRoutines records which barcode routines
 * SkrivStrekkode calls and in what order.
 */
#include "NAXE_Bokser.h"
#include "NAXE_DataMaxPrinter.h"
#include "NAXE_Etnolagboksersomsted.h"
#include "NAXE_Gyldigrevitapakke.h"
#include "NAXE_Strekkode.h"
#include "NaxException.h"
#include "NaxMessageRecorder.h"
#include "NaxPrivateCups.h"
#include "NaxProcessConditions.h"
#include "ObjektOperasjonTest.h"
#include "OracleTestSupport.h"
#include "PackageTestSupport.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using namespace OracleTest;

namespace {

// A file that fails to open reads as empty, so a missing path gives an empty array rather than an
// error.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Returns the message of the Exception the action throws, or an empty string when it throws none;
// other exception types pass through.
QString MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& e) {
        return e.message();
    }
    return QString();
}

// The label that the server writes for an id, as a printer must receive it.
QByteArray Label(const QString& barcode, const QString& text, const char* kind)
{
    // Fixed command lines with the barcode id, the text and the kind appended to three of them,
    // each line ended by CR LF; the fields are encoded as UTF-8.
    return "\x02L\r\nD11\r\nH15\r\n1E1108001300020" + barcode.toUtf8() + "\r\n1911A1200700020" + text.toUtf8()
           + "\r\n1911A0800200020" + kind + "\r\nE\r\n";
}

// The box package's client on the curator's session.
class EtnolagboksersomstedTest : public PackageClientTest<TEtnolagboksersomsted> {};

// The barcode routines of the storage-revision package, with the names of those called.
class RecordedRoutines final : public INaxStrekkodeRutiner {
public:
    explicit RecordedRoutines(TGyldigrevitapakke& pakke)
        : m_routines(pakke)
    {
    }
    // Each override records the server routine's name before forwarding, so called lists every
    // call in order, including one that throws.
    bool SjekkOmStrekkodeFinnes(const QVariant& id, QVariant& strekkodeid) override
    {
        called << "SJEKKOMSTREKKODEFINNES";
        return m_routines.SjekkOmStrekkodeFinnes(id, strekkodeid);
    }
    QVariant StrekkodeObjekttype(const QVariant& id) override
    {
        called << "GETSTREKKODEOBJEKTTYPE";
        return m_routines.StrekkodeObjekttype(id);
    }
    QVariant FinnLagUnikId(const QVariant& id, const QString& samling, const QVariant& objekttype) override
    {
        called << "FINNLAGUNIKIDFOROBJEKT";
        return m_routines.FinnLagUnikId(id, samling, objekttype);
    }
    QString Strekkodelapp(const QVariant& strekkodeid, const QVariant& id, const QVariant& objekttype) override
    {
        called << "LAGSTREKKODELAPP";
        return m_routines.Strekkodelapp(strekkodeid, id, objekttype);
    }
    // Names of the routines called, in call order; tests compare the list whole.
    QStringList called;

private:
    TNaxStrekkodeRutiner<TGyldigrevitapakke> m_routines;
};

class StrekkodeTest : public PackageClientTest<TGyldigrevitapakke> {
protected:
    // File names only, so each print to the sink adds one entry.
    QStringList Jobs() const { return QDir(sink.path()).entryList(QDir::Files); }
    // Expects exactly one job; with none it returns empty bytes, with several the first name in
    // the listing.
    QByteArray OnlyJob() const
    {
        const QStringList jobs = Jobs();
        EXPECT_EQ(jobs.size(), 1);
        return jobs.isEmpty() ? QByteArray() : FileBytes(QDir(sink.path()).filePath(jobs.first()));
    }
    // Prints through the recorded routines into the sink folder; commit is called when a new
    // barcode must be committed before its label is printed.
    void Skriv(const QVariant& id, const std::function<void()>& commit)
    {
        SkrivStrekkode(rutiner, id, commit, [] { return false; }, printer, "file:" + sink.path());
    }

    QTemporaryDir sink;
    TNaxDataMaxPrinter printer;
    // Built from the base fixture's pakke, which exists before the members of this class are
    // initialised.
    RecordedRoutines rutiner{pakke};
    NaxTest::MessageRecorder messages;
};

// The box dialogs on the curator's services.
class BoksDialogTest : public ObjektOperasjonTest {
protected:
    qint64 Number(const QString& sql) { return services->SelectInteger(sql, -1); }
};

// Clicks "Opprett" with the count and type; whether the dialog ended with OK, and the message
// it showed (empty for none).
template <class TDialog>
std::pair<bool, QString> Opprett(TDialog& dialog, NaxTest::MessageRecorder& messages, const QString& antall, const QString& type)
{
    // Clears the messages so that value(0) is this click's message, and resets the result so an
    // Accepted left by an earlier click does not count; value(0) gives an empty string when the
    // dialog said nothing.
    messages.texts.clear();
    dialog.setResult(QDialog::Rejected);
    dialog.e_antall->setText(antall);
    dialog.CBox_type->setCurrentText(type);
    dialog.BitBtn1->click();
    return {dialog.result() == QDialog::Accepted, messages.texts.value(0)};
}

} // namespace

TEST_F(EtnolagboksersomstedTest, TheClientCallsTheServersRoutineInItsBlock)
{
    // The server's signatures of the package must match the client's table; any drift lists the
    // routines that differ.
    const QStringList server = PackageSignatures::Server(Superuser(), QStringLiteral("etnolagboksersomsted"));
    EXPECT_EQ(PackageSignatures::Drifted(TEtnolagboksersomsted::Table(), server), QStringList());
    // The server refuses a count of 0; the error is swallowed so that only the SQL the client sent
    // is checked.
    ErrorCodeOf([&] { pakke.LAGSTEDER(0, "Boks", QVariant()); });
    EXPECT_EQ(pakke.LastCall().SQL(), "begin\n  \"ETNOLAGBOKSERSOMSTED\".\"LAGSTEDER\"(\n    I_ANTALL => :I_ANTALL,\n"
                                      "    I_TYPE => :I_TYPE,\n    I_OVERORDNETSTEDID => :I_OVERORDNETSTEDID);\nend;");
}

TEST_F(EtnolagboksersomstedTest, BoxesGoToTheReceptionDeskOrTheParentNumberedOnAndUncommitted)
{
    // The reception desk, where boxes go when no parent is given.
    const qint64 desk = Number("select stedid from sted where stedstype = 'MOTTAK'");
    // Box texts read "Boks " followed by digits, so substr from position 6 is the number, and the
    // highest so far sets the next.
    const qint64 highest = Number("select max(substr(stedtekst, 6)::integer) from sted where stedstype = 'BOKS'");
    pakke.LAGSTEDER(2, "Boks", QVariant());
    // New boxes number on from the highest, padded to four digits: with highest 41, two boxes
    // become "Boks 0042,Boks 0043".
    EXPECT_EQ(Value(QStringLiteral("select string_agg(stedtekst, ',' order by stedid) from sted where del_av = %1 "
                                   "and stedstype = 'BOKS'").arg(desk)),
              QStringLiteral("Boks %1,Boks %2").arg(highest + 1, 4, 10, QChar('0')).arg(highest + 2, 4, 10, QChar('0')));
    const qint64 shelf = Number("select min(stedid) from sted where stedstype = 'HYLLE'");
    // With a parent given, the container goes under that shelf instead of the desk.
    pakke.LAGSTEDER(1, "Flyttekontainer", shelf);
    EXPECT_EQ(Number(QStringLiteral("select count(*) from sted where stedstype = 'FLYTTEKONTAINER' and del_av = %1").arg(shelf)), 1);
    // The superuser's session sees none of the new boxes, as LAGSTEDER leaves its work
    // uncommitted.
    EXPECT_EQ(Superuser().Value("select count(*) from nax_etno_gjenstand_o.sted where del_av = " + QString::number(desk)
                                + " and stedstype = 'BOKS'"),
              "0") << "nothing is committed";
    // Rollback drops the boxes, so the refusals below start from the same state.
    curator->Rollback();

    // The storage-revision package's refusals.
    const struct {
        QVariant count;
        QVariant type;
        int error;
    } refused[] = {{0, "Boks", 20313}, {1001, "Boks", 20313}, {-1, "Boks", 20313}, {2, "", 20312}, {2, "Hylle", 20312}};
    // Counts of 0, 1001 and -1 share one error code, an empty or an unknown type another.
    for (const auto& r : refused)
        EXPECT_EQ(ErrorCodeOf([&] { pakke.LAGSTEDER(r.count, r.type, QVariant()); }), r.error) << r.count.toInt();

    // A guest session is refused on the same call.
    auto guest = LogOn(NaxTest::kGuest);
    pakke.SetSession(guest.get());
    EXPECT_EQ(ErrorCodeOf([&] { pakke.LAGSTEDER(1, "Boks", QVariant()); }), 1031);
}

// The server's label, whole: control characters, the barcode field, the number or place and
// CR LF after each command.
TEST_F(StrekkodeTest, TheServerWritesTheCompleteLabel)
{
    // An object with a subnumber, so the label text is museumsnr/unr.
    const QString object = Value("select min(gjenstandid) from gjenstand where unr is not null");
    const QString number = Value("select museumsnr || '/' || unr from gjenstand where gjenstandid = " + object);
    const QString box = Value("select min(stedid) from sted where stedstype = 'BOKS'");
    const QString boxText = Value("select stedtekst from sted where stedid = " + box);
    // 4711 and 4712 are passed as barcode ids; the kind comes back capitalised, "gjenstand" as
    // "Gjenstand".
    EXPECT_EQ(pakke.LAGSTREKKODELAPP(4711, object, "gjenstand").toString().toUtf8(), Label("4711", number, "Gjenstand"));
    EXPECT_EQ(pakke.LAGSTREKKODELAPP(4712, box, "boks").toString().toUtf8(), Label("4712", boxText, "Boks"));
}

// A line break or STX in a field's data would end the field and start a printer command of
// its own: every field reaches the label without its control characters.
TEST_F(StrekkodeTest, ControlCharactersInAFieldNeverReachTheLabel)
{
    const QString object = Value("select min(gjenstandid) from gjenstand where unr is not null");
    const QString box = Value("select min(stedid) from sted where stedstype = 'BOKS'");
    Superuser().Value("update nax_etno_gjenstand_o.gjenstand set museumsnr = E'C.1\\r\\nE\\r\\n\\x02L', "
                      "unr = E'2\\t\\u0085' where gjenstandid = " + object);
    Superuser().Value("update nax_etno_gjenstand_o.sted set stedtekst = E'Boks\\x1b[0m 7\\x7f\\n' where stedid = " + box);
    EXPECT_EQ(pakke.LAGSTREKKODELAPP(4711, object, "gjenstand").toString().toUtf8(), Label("4711", "C.1EL/2", "Gjenstand"));
    EXPECT_EQ(pakke.LAGSTREKKODELAPP(4712, box, "boks").toString().toUtf8(), Label("4712", "Boks[0m 7", "Boks"));
    // The kind passed in is cleaned the same way: "palle\r\nE" becomes "palleE".
    EXPECT_EQ(pakke.LAGSTREKKODELAPP(4713, box, "palle\r\nE").toString().toUtf8(), Label("4713", "Boks[0m 7", "palleE"));
}

TEST_F(StrekkodeTest, TheFileSinkHoldsTheLabelsBytesEachJobInANewFile)
{
    const QString label = QStringLiteral("\x02L\r\nD11\r\n1911A1200700020Kjølerom 1\r\nE\r\n");
    // Print returns the path of the file it wrote; dropping the last part leaves the sink folder.
    EXPECT_EQ(printer.Print(label, "file:" + sink.path()).section('/', 0, -2), sink.path());
    // A second print into the same folder makes a second file rather than overwriting the first.
    printer.Print(label, "file:" + sink.path());
    const QStringList jobs = Jobs();
    ASSERT_EQ(jobs.size(), 2);
    for (const QString& job : jobs)
        EXPECT_EQ(FileBytes(QDir(sink.path()).filePath(job)), label.toUtf8());
    // A folder that does not exist is reported with its path in native separators.
    EXPECT_EQ(MessageOf([&] { printer.Print(label, "file:" + sink.path() + "/finnesikke"); }),
              "Strekkodelappen ble ikke skrevet ut: Mappen " + QDir::toNativeSeparators(sink.path() + "/finnesikke")
                  + " finnes ikke.");
}

// Links in the folder under the names that the next labels take, dangling or to a file
// outside, are left alone: the label goes into a file of its own in the folder.
TEST_F(StrekkodeTest, TheFileSinkWritesThroughNoLinkInItsFolder)
{
    QTemporaryDir outside;
    QFile kept(outside.filePath("beholdes.txt"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly) && kept.write("urørt") == 6);
    kept.close();
    // The names of every second around the print, the first and the second job of each.
    const QDateTime start = QDateTime::currentDateTime();
    // Each stem is "strekkode-" and the local time to the second; the .prn link dangles into
    // outside, and the -2.prn link points at kept.
    for (int second = 0; second <= 60; ++second) {
        const QString stem = "strekkode-" + start.addSecs(second).toString("yyyyMMdd-HHmmss");
        ASSERT_TRUE(QFile::link(outside.filePath(stem + ".prn"), sink.filePath(stem + ".prn")));
        ASSERT_TRUE(QFile::link(kept.fileName(), sink.filePath(stem + "-2.prn")));
    }

    const QString label = QStringLiteral("\x02L\r\nD11\r\n1911A1200700020Boks 0001\r\nE\r\n");
    const QString written = printer.Print(label, "file:" + sink.path());
    // Canonical paths resolve links, so the written file must lie in the sink folder itself.
    EXPECT_EQ(QFileInfo(written).dir().canonicalPath(), QDir(sink.path()).canonicalPath());
    EXPECT_FALSE(QFileInfo(written).isSymLink());
    EXPECT_EQ(FileBytes(written), label.toUtf8());
    // Nothing was created outside through a dangling link, and kept still holds its bytes.
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files), QStringList{"beholdes.txt"});
    EXPECT_EQ(FileBytes(kept.fileName()), "urørt");
}

// Without a queue a label is a file in the user's documents folder, as the desktop names it,
// or in the home folder while that folder does not exist.
TEST(DataMaxPrinterTest, WithoutAQueueLabelsGoToTheDocumentsFolderOrHome)
{
    // Runs only where no print queue is configured.
    if (!TNaxDataMaxPrinter::ConfiguredPrinter().startsWith("file:"))
        GTEST_SKIP() << "this workstation has a print queue";
    // A named Dokumenter is used when it exists; a named Dokumenter that does not exist falls back
    // to the home folder even though Documents exists, while without user-dirs.dirs an existing
    // Documents is used, else home.
    const struct {
        const char* named;   // the documents folder in the desktop's user-dirs.dirs; none: its default
        const char* made;    // the folder that exists in the home folder
        const char* labels;  // where the labels go, in the home folder
    } cases[] = {
        {nullptr, nullptr, ""},
        {nullptr, "Documents", "Documents"},
        {"Dokumenter", "Dokumenter", "Dokumenter"},
        {"Dokumenter", "Documents", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.named ? c.named : "-") + " " + (c.made ? c.made : "-"));
        QTemporaryDir home;
        const QDir folder(home.path());
        ASSERT_TRUE(folder.mkpath(".config"));
        if (c.made)
            ASSERT_TRUE(folder.mkdir(c.made));
        if (c.named) {
            QFile dirs(folder.filePath(".config/user-dirs.dirs"));
            ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
            dirs.write(QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/") + c.named + "\"\n");
        }
        // HOME points at the temporary home and XDG_CONFIG_HOME is unset, so the desktop's
        // settings are read from its .config folder.
        const NaxTest::EnvironmentOverride homeFolder("HOME", home.path().toLocal8Bit());
        const NaxTest::EnvironmentOverride config("XDG_CONFIG_HOME", std::nullopt);
        // For an empty labels entry filePath gives the home path itself, which cleanPath
        // normalises.
        EXPECT_EQ(TNaxDataMaxPrinter::ConfiguredPrinter(), "file:" + QDir::cleanPath(folder.filePath(c.labels)));
    }
}

TEST_F(StrekkodeTest, TheQueueReceivesTheServersLabelAndFailuresAreReported)
{
    // A private CUPS server with a raw queue named Etikett.
    NaxTest::PrivateCups cups;
    ASSERT_TRUE(cups.Running()) << cups.Failure().toStdString();
    ASSERT_TRUE(cups.AddRawQueue("Etikett")) << cups.Failure().toStdString();
    const QString box = Value("select min(stedid) from sted where stedstype = 'BOKS'");
    Superuser().Value("update nax_etno_gjenstand_o.sted set stedtekst = 'Boks i kjølerommet' where stedid = " + box);
    const QString label = pakke.LAGSTREKKODELAPP(4712, box, "boks").toString();
    printer.Print(label, "Etikett");
    // The queue receives the label's bytes unchanged, a non-ASCII place text included.
    EXPECT_EQ(cups.TakeJob("Etikett"), label.toUtf8());
    EXPECT_EQ(label.toUtf8(), Label("4712", QStringLiteral("Boks i kjølerommet"), "Boks"));

    // A queue that does not exist and a queue rejecting jobs both end in the message prefix; for
    // the rejection a reason must follow it.
    EXPECT_TRUE(MessageOf([&] { printer.Print(label, "Finnesikke"); }).startsWith("Strekkodelappen ble ikke skrevet ut: "));
    ASSERT_TRUE(cups.RejectJobs("Etikett")) << cups.Failure().toStdString();
    const QString refused = MessageOf([&] { printer.Print(label, "Etikett"); });
    EXPECT_TRUE(refused.startsWith("Strekkodelappen ble ikke skrevet ut: ")) << refused.toStdString();
    EXPECT_GT(refused.size(), QStringLiteral("Strekkodelappen ble ikke skrevet ut: ").size());
}

TEST_F(StrekkodeTest, AnExistingBarcodeIsReprintedOnlyOnYes)
{
    // A box that already has a barcode.
    const QString box = Value("select min(stedid) from sted where stedstype = 'BOKS' and strekkodeid is not null");
    const QString barcode = Value("select strekkodeid from sted where stedid = " + box);
    int commits = 0;
    const auto commit = [&] { ++commits; };

    // On No only the existence check runs, the question is asked and nothing is printed.
    messages.answers = {mrNo};
    Skriv(box, commit);
    EXPECT_EQ(rutiner.called, QStringList{"SJEKKOMSTREKKODEFINNES"});
    EXPECT_EQ(messages.texts, QStringList{"Det finnes allerede en strekkode. Vil du skrive ut en ny?"});
    EXPECT_TRUE(Jobs().isEmpty());

    messages.answers = {mrYes};
    // On Yes the label carries the existing barcode id and commit is not called, as no new barcode
    // is made.
    Skriv(box, commit);
    EXPECT_EQ(OnlyJob(), Label(barcode, Value("select stedtekst from sted where stedid = " + box), "Boks"));
    EXPECT_EQ(commits, 0);
}

TEST_F(StrekkodeTest, ANewBarcodeIsCommittedBeforeItsLabelIsPrinted)
{
    // An object without a barcode, so a new one has to be made.
    const QString object = Value("select min(gjenstandid) from gjenstand where strekkodeid is null");
    const QString made = "select strekkodeid from nax_etno_gjenstand_o.strekkoder where gjenstandid = " + object;
    QString committed;
    // Inside commit no job exists yet; the commit ends the curator's transaction, and a superuser
    // session then reads the new barcode id, which it can only see once committed.
    Skriv(object, [&] {
        EXPECT_TRUE(Jobs().isEmpty()) << "the label waits for the commit";
        curator->Commit();
        committed = Superuser().Value(made);
    });
    ASSERT_FALSE(committed.isEmpty()) << "a second session sees the new barcode id";
    // The printed label carries the committed id in its barcode field.
    EXPECT_TRUE(OnlyJob().contains("1E1108001300020" + committed.toUtf8() + "\r\n"));
    EXPECT_TRUE(messages.texts.last().startsWith("Strekkodelappen er lagret i filen "));
    // The full sequence for a new barcode: check, object type, new id, label.
    EXPECT_EQ(rutiner.called,
              (QStringList{"SJEKKOMSTREKKODEFINNES", "GETSTREKKODEOBJEKTTYPE", "FINNLAGUNIKIDFOROBJEKT", "LAGSTREKKODELAPP"}));
}

TEST_F(StrekkodeTest, ARefusalPrintsNothing)
{
    // A building has no kind of barcode: the user reads which places have one.
    const QString building = Value("select min(stedid) from sted where stedstype = 'BYGNING'");
    bool committed = false;
    // The refusal says which places can have labels, and neither commit nor print happens.
    EXPECT_THAT([&] { Skriv(building, [&] { committed = true; }); },
                ::testing::ThrowsMessage<Exception>(::testing::StrEq(
                    "Bare bokser og flyttekontainere kan få strekkodelapp her. Velg en boks eller en flyttekontainer i treet.")));
    EXPECT_FALSE(committed);
    EXPECT_TRUE(Jobs().isEmpty());

    // For a guest the server's error code comes back, and again nothing is committed or printed.
    auto guest = LogOn(NaxTest::kGuest);
    pakke.SetSession(guest.get());
    const QString object = Superuser().Value("select min(gjenstandid) from nax_etno_gjenstand_o.gjenstand where strekkodeid is null");
    EXPECT_EQ(ErrorCodeOf([&] { Skriv(object, [&] { committed = true; }); }), 1031);
    EXPECT_FALSE(committed);
    EXPECT_TRUE(Jobs().isEmpty());
}

TEST_F(BoksDialogTest, OpprettEndsWithOkOnlyOnceTheServerMadeTheBoxes)
{
    const QString boxes = "select count(*) from nax_etno_gjenstand_o.sted where stedstype = 'BOKS'";
    // Counted committed, to show at the end that the dialogs commit nothing.
    const qint64 before = Committed(boxes).toLongLong();
    const QString containersAtTheDesk = "select count(*) from sted s join sted m on m.stedid = s.del_av "
                                        "where s.stedstype = 'FLYTTEKONTAINER' and m.stedstype = 'MOTTAK'";
    // Counted on the curator's session, where uncommitted containers show.
    const qint64 containersBefore = Number(containersAtTheDesk);
    Tfrm_strekkoder strekkoder(nullptr, services);
    EXPECT_EQ(strekkoder.windowTitle(), "Nye bokser/flyttekontainere");
    EXPECT_EQ(strekkoder.CBox_type->currentText(), "Boks");
    Tfrm_lagBokser lagBokser(nullptr, services);
    EXPECT_EQ(lagBokser.windowTitle(), "LagBokser");
    // Shown, each is wide enough for its frame to show the whole bold title beside the
    // window's icon and buttons.
    for (QDialog* dialog : std::initializer_list<QDialog*>{&strekkoder, &lagBokser}) {
        dialog->show();
        QFont title = dialog->font();
        title.setBold(true);
        EXPECT_GE(dialog->width(), QFontMetrics(title).horizontalAdvance(dialog->windowTitle())
                                       + 3 * dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight))
            << dialog->windowTitle().toStdString();
        dialog->hide();
    }
    // Cases run in order on the same two dialogs: strekkoder checks the count's form itself and
    // leaves 0 to the server, while lagBokser shows the conversion error and leaves -1 to the
    // server. Only the last case of each makes anything: 3 boxes and 2 containers.
    const struct {
        TNaxBoksDialog* dialog;
        const char* antall;
        const char* type;
        const char* message; // what it says; empty: made
    } cases[] = {
        {&strekkoder, "abc", "Boks", "Feil antall. Sett inn heltall"},
        {&strekkoder, "-1", "Boks", "Feil antall. Sett inn heltall"},
        {&strekkoder, "3", "", "Du må velge type."},
        {&strekkoder, "0", "Boks", "Feil antall: 0."}, // the server decides
        {&strekkoder, "2", "Hylle", "Ukjent stedstype: Hylle."},
        {&strekkoder, "3", "Boks", ""},
        {&lagBokser, "abc", "Boks", "Feil antall. Sett inn heltall.      'abc' is not a valid integer value"},
        {&lagBokser, "3", "", "Du må velge type."},
        {&lagBokser, "-1", "Boks", "Feil antall: -1."},
        {&lagBokser, "2", "Flyttekontainer", ""},
    };
    for (const auto& c : cases) {
        const auto [ok, message] = Opprett(*c.dialog, messages, c.antall, c.type);
        // OK is expected exactly when no message is; an empty expected message is contained in any
        // text.
        EXPECT_EQ(ok, QString(c.message).isEmpty()) << c.antall << " " << c.type;
        EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
    }
    // Three boxes from strekkoder's "3" Boks; lagBokser's two containers went to the desk.
    EXPECT_EQ(Number("select count(*) from sted where stedstype = 'BOKS'"), before + 3);
    EXPECT_EQ(Number(containersAtTheDesk), containersBefore + 2);
    EXPECT_EQ(Committed(boxes).toLongLong(), before) << "the dialogs commit nothing";
}

TEST_F(BoksDialogTest, TheViewerCommitsAndShowsTheBuildingOnlyAfterOk)
{
    const QString building = "select min(stedid) from sted where stedstype = 'BYGNING'";
    // A pending, uncommitted change to a building on the viewer's session.
    services->ExecSQL("update sted set stedtekst = 'Ventende endring' where stedid = (" + building + ")", false);
    // run lets ModalAnswer answer the Tfrm_strekkoder that OpprettBokser shows; the callbacks
    // record whether it committed and which place it showed.
    const auto run = [&](const std::function<void(Tfrm_strekkoder&)>& use, bool& committed, qint64& shown) {
        const ModalAnswer<Tfrm_strekkoder> answer(use);
        OpprettBokser(nullptr, services, [&] { committed = true; }, [&](qint64 sted) { shown = sted; });
    };
    bool committed = false;
    qint64 shown = 0;
    run([](Tfrm_strekkoder& d) { d.Avbryt->click(); }, committed, shown);
    EXPECT_FALSE(committed);
    EXPECT_EQ(services->SelectString("select stedtekst from sted where stedid = (" + building + ")", ""), "Ventende endring")
        << "Avbryt keeps the viewer's pending work";

    // The server refuses a count of 0, so nothing is committed.
    run([&](Tfrm_strekkoder& d) { Opprett(d, messages, "0", "Boks"); }, committed, shown);
    EXPECT_FALSE(committed) << "a refusal made nothing to commit";

    // Another pending change, in place before the run that makes a box.
    services->ExecSQL("update sted set stedtekst = 'Magasinveien 12' where stedid = (" + building + ")", false);
    run([&](Tfrm_strekkoder& d) { Opprett(d, messages, "1", "Boks"); }, committed, shown);
    EXPECT_TRUE(committed);
    // The place shown is the building queried above.
    EXPECT_EQ(shown, Number(building));
}
