/*
 * Exercises the form that merges or splits museum objects, and the operation that opens it,
 * against a shared database. The fixture hands out unreplaced demo objects as sources, types new
 * numbers straight into the form's grid, and reads the outcome through committed queries, so a
 * test sees only what a save actually committed. A typical test builds the form from source ids,
 * fills grid_nyeMnr with Type, calls Lagre, then checks result(), the thrown message and the rows
 * made or replaced. The concurrency tests hold a lock or run a merge in a second curator's session
 * while this session saves.
 */
#include "NAXE_SlaaSammen.h"
#include "NAX_MetaDataTable.h"
#include "NAX_MetaData_Operations_Imp.h"
#include "NAX_TableObjects.h"
#include "NaxException.h"
#include "ObjektOperasjonTest.h"
#include "OracleDataSet.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTableView>
#include <QTableWidget>

using namespace OracleTest;

namespace {

// Each TEST_F gets a fresh fixture, so m_used starts at 0 in every test; within one test each call
// of Objects moves on to a new batch, and across tests the sources replaced by an earlier save
// drop out because the query skips status 'erstattet'.
class SlaaSammenTest : public ObjektOperasjonTest {
protected:
    // The next objects of the demo that are not replaced, by id.
    QStringList Objects(int count)
    {
        // Batches are ten objects apart: the first call takes offset 0, the second offset 10, and
        // so on, so counts of up to ten never overlap within one test. Objects numbered TEST...
        // are skipped so that objects these tests made are never taken as sources. The ids come
        // back as one comma-joined string and are split here.
        return Committed(QStringLiteral("select string_agg(gjenstandid::text, ',' order by gjenstandid) from (select gjenstandid "
                                        "from nax_etno_gjenstand_o.gjenstand where status is distinct from 'erstattet' "
                                        "and museumsnr not like 'TEST%' order by gjenstandid offset %1 limit %2) g")
                             .arg(m_used++ * 10)
                             .arg(count))
            .split(',');
    }
    static void Type(TFrmSlaaSammenGjenstander& form, int row, const QString& museumsnr, const QString& unr)
    {
        // Inserting at rowCount appends, so the grid grows until the row exists; on an empty grid,
        // row 1 inserts two rows and leaves row 0 without items. Column 0 takes the museum number,
        // column 1 the subnumber, and QTableWidget takes ownership of both items.
        while (form.grid_nyeMnr->rowCount() <= row)
            form.grid_nyeMnr->insertRow(form.grid_nyeMnr->rowCount());
        form.grid_nyeMnr->setItem(row, 0, new QTableWidgetItem(museumsnr));
        form.grid_nyeMnr->setItem(row, 1, new QTableWidgetItem(unr));
    }
    QString Made(const QString& pattern)
    {
        // Each matching object reads as museumsnr/unr, with a missing unr giving an empty part,
        // e.g. "TEST-M1/". The pattern is a LIKE pattern spliced into the SQL, so % matches a
        // whole family such as TEST-C%; the tests expect empty text when nothing matches.
        return Committed("select string_agg(museumsnr || '/' || coalesce(unr, ''), ',' order by museumsnr, unr) "
                         "from nax_etno_gjenstand_o.gjenstand where museumsnr like '" + pattern + "'");
    }
    QString Replaced(const QStringList& ids)
    {
        // Counts, as text, how many of the given ids are marked 'erstattet', e.g. "0" when a
        // refused save left the sources untouched.
        return Committed("select count(*) from nax_etno_gjenstand_o.gjenstand where status = 'erstattet' and gjenstandid in ("
                         + ids.join(',') + ")");
    }

    // How many batches Objects has handed out in this test.
    int m_used = 0;
};

} // namespace

TEST_F(SlaaSammenTest, TheListsAndTheirCopies)
{
    const QStringList ids = Objects(3);
    QStringList reversed = ids;
    std::reverse(reversed.begin(), reversed.end());
    // The sources are passed in reverse order, with 1 as the second argument; the test expects the
    // grid to start with one row.
    TFrmSlaaSammenGjenstander form(reversed, 1, services);
    EXPECT_EQ(form.windowTitle(), "Endre antall objekter");
    EXPECT_EQ(form.grid_nyeMnr->rowCount(), 1);
    // The reference order sorts by museumsnr and then unr, whatever order the ids were passed in.
    const QString order = Committed("select string_agg(gjenstandid::text, ',' order by museumsnr, unr) from "
                                    "nax_etno_gjenstand_o.gjenstand where gjenstandid in (" + ids.join(',') + ")");
    QStringList shown;
    for (int row = 0; row < form.Dset_gmlMnr->RowCount(); ++row)
        shown << form.Dset_gmlMnr->RowText(row, *form.Dset_gmlMnr->FieldByName("gjenstandid"));
    EXPECT_EQ(shown.join(','), order) << "in the order of their numbers, not of the selection";
    QStringList headers;
    // Only visible columns are collected, so the id column, which the model has but the view
    // hides, must not appear.
    for (int column = 0; column < form.grid_gmlMnr->model()->columnCount(); ++column) {
        if (!form.grid_gmlMnr->isColumnHidden(column))
            headers << form.grid_gmlMnr->model()->headerData(column, Qt::Horizontal).toString();
    }
    EXPECT_EQ(headers, QStringList({"Museumsnr:", "Unr:"})) << "the ids stay hidden";

    // The one starting row plus a copy of each of the three sources gives 4; the two
    // KopierGjeldende calls then pin how the count moves, and l_antall must follow the grid's row
    // count.
    form.KopierAlle();
    EXPECT_EQ(form.grid_nyeMnr->rowCount(), 4);
    form.KopierGjeldende(0);
    EXPECT_EQ(form.grid_nyeMnr->rowCount(), 4);
    form.KopierGjeldende(2);
    EXPECT_EQ(form.grid_nyeMnr->rowCount(), 6);
    EXPECT_EQ(form.l_antall->text(), "6");
}

// "+" adds an empty row below the others and opens its number's editor: the keys typed right
// after the click land in it, Tab goes on to its subnumber, and Enter ends the row without
// adding another, wherever its number sorts it.
TEST_F(SlaaSammenTest, PlusAddsARowBelowThatTakesTheKeysTypedRightAfter)
{
    // Each case gives the grid's rows top to bottom after Enter, as number/subnumber. Rows typed
    // as TEST-P5 then TEST-P2 come out as TEST-P2/, TEST-P5/, so the grid keeps rows in number
    // order: TEST-P9 ends last, TEST-P1 first, and the count stays at 3 in both.
    const struct {
        const char* typed;
        QStringList rows;
    } cases[] = {
        {"TEST-P9", {"TEST-P2/", "TEST-P5/", "TEST-P9/3"}},
        {"TEST-P1", {"TEST-P1/3", "TEST-P2/", "TEST-P5/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TFrmSlaaSammenGjenstander form(Objects(1), 0, services);
        // The two existing rows are typed directly, so the new row has known numbers to sort
        // against.
        Type(form, 0, "TEST-P5", "");
        Type(form, 1, "TEST-P2", "");
        // Key clicks follow keyboard focus, which a window only gets once it is shown and active.
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QPushButton* plus = nullptr;
        // The button is found by its text; if several read "+", the last one found is used.
        for (QPushButton* button : form.findChildren<QPushButton*>())
            if (button->text() == "+")
                plus = button;
        ASSERT_TRUE(plus);
        QTest::mouseClick(plus, Qt::LeftButton);
        EXPECT_EQ(form.grid_nyeMnr->rowCount(), 3);
        EXPECT_EQ(form.grid_nyeMnr->currentRow(), 2) << "below the others";
        // Focus inside the grid means an item editor opened for the new row; the clicks below are
        // sent to whatever widget holds focus, so without it they would land elsewhere.
        ASSERT_TRUE(QApplication::focusWidget() && form.grid_nyeMnr->isAncestorOf(QApplication::focusWidget()))
            << "the keys typed next go to the new row";
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        // Tab ends the number and moves the editor on to the subnumber column.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), "3");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The editor hands Enter's value over from the event loop.
        QCoreApplication::processEvents();
        // A cell without an item reads as empty, so a row with no subnumber shows as "TEST-P2/".
        const auto text = [&](int row, int column) {
            const QTableWidgetItem* item = form.grid_nyeMnr->item(row, column);
            return item ? item->text() : QString();
        };
        QStringList rows;
        for (int row = 0; row < form.grid_nyeMnr->rowCount(); ++row)
            rows << text(row, 0) + "/" + text(row, 1);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(form.l_antall->text(), "3");
    }
}

// "Lagre hele operasjonen." while the server works (here it waits for another user's lock on
// the source): a progress window says so and takes its "Avbryt" at once, which stops the
// server's work; nothing is made, the form stays open, and a save later goes through.
TEST_F(SlaaSammenTest, TheSaveShowsItsProgressAndItsCancelMakesNothing)
{
    const QStringList ids = Objects(1);
    // Without a fix the save would wait for the lock for ever.
    services->ExecSQL("select set_config('lock_timeout', '20s', false)", false);
    OracleTest::PgClient other = OtherCurator();
    // The second session's FOR UPDATE holds a row lock on the source, so the save blocks inside
    // the server until that session ends its transaction.
    other.Query("SELECT gjenstandid FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = " + ids[0] + " FOR UPDATE");
    // The other backend's pid lets the timer tell when some session is waiting on its lock.
    const QString otherBackend = other.Value("SELECT pg_backend_pid()");
    TFrmSlaaSammenGjenstander form(ids, 0, services);
    Type(form, 0, "TEST-C1", "1");
    form.show();
    QString progressShown;
    QTimer stop;
    // Every 20 ms the timer asks pg_stat_activity, through a superuser session, for a backend
    // blocked by the other one; only then does it look for a visible top-level window other than
    // the form that has a progress bar, record its title and label, and click its first push
    // button. Stopping the timer first keeps a later tick from clicking again.
    stop.setInterval(20);
    QObject::connect(&stop, &QTimer::timeout, [&] {
        if (Superuser().Value("SELECT count(*) > 0 FROM pg_stat_activity WHERE " + otherBackend
                              + " = ANY (pg_blocking_pids(pid))") != "t")
            return;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window == &form || !window->isVisible() || !window->findChild<QProgressBar*>())
                continue;
            stop.stop();
            progressShown = window->windowTitle() + ": " + window->findChild<QLabel*>()->text();
            QPushButton* cancel = window->findChild<QPushButton*>();
            ASSERT_TRUE(cancel);
            EXPECT_EQ(cancel->text(), "&Avbryt");
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
    });
    stop.start();
    // The timer can only fire if Lagre runs an event loop while the server works; otherwise
    // progressShown stays empty and the check below fails. A cancelled save must not throw.
    EXPECT_NO_THROW(form.Lagre());
    EXPECT_EQ(progressShown, "Endre antall objekter: Lager de nye gjenstandene ...");
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_TRUE(form.isVisible());
    // Ending the other transaction releases the lock, so the checks read a settled state and the
    // second Lagre is not blocked.
    other.Query("ROLLBACK");
    EXPECT_EQ(Made("TEST-C%"), "");
    EXPECT_EQ(Replaced(ids), "0");
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();

    // The same form with the same typed row: after a cancel the form can still save.
    form.Lagre();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(Made("TEST-C%"), "TEST-C1/1");
}

TEST_F(SlaaSammenTest, TwoIntoOneAndOneIntoTwoSkippingBlankRows)
{
    // Rows whose museum number is blank after trimming are skipped even with a subnumber, as "
    // "/"x" is, and a blank subnumber is stored as none. So two sources become the one object
    // TEST-M1/, and one source typed as " TEST-S1 " and "TEST-S1" becomes TEST-S1/1 and TEST-S1/2.
    const struct {
        int sources;
        std::vector<std::pair<const char*, const char*>> rows;
        const char* made;
    } cases[] = {
        {2, {{"TEST-M1", " "}, {"  ", "x"}, {"", ""}}, "TEST-M1/"},
        {1, {{" TEST-S1 ", "1"}, {"TEST-S1", "2"}}, "TEST-S1/1,TEST-S1/2"},
    };
    for (const auto& c : cases) {
        const QStringList ids = Objects(c.sources);
        TFrmSlaaSammenGjenstander form(ids, 0, services);
        for (size_t i = 0; i < c.rows.size(); ++i)
            Type(form, int(i), c.rows[i].first, c.rows[i].second);
        form.Lagre();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        // The pattern is the first made object's museum number: "TEST-S1/1,TEST-S1/2" gives
        // TEST-S1, which matches both.
        const QString pattern = QString(c.made).section('/', 0, 0);
        EXPECT_EQ(Made(pattern), c.made) << "committed";
        // HarLaget holds one '#' per object made, so its count equals the commas in made plus one:
        // 1 for TEST-M1/, 2 for the split.
        EXPECT_EQ(form.HarLaget().count('#'), QString(c.made).count(',') + 1);
        // Every source is replaced, for the merge and the split alike.
        EXPECT_EQ(Replaced(ids).toInt(), c.sources);
    }
}

TEST_F(SlaaSammenTest, RefusalsMakeNothingAndKeepTheFormOpen)
{
    // The number of the newest active object without a subnumber; typing it with an empty
    // subnumber asks for a number already in use, which the server refuses.
    const QString taken = Committed("select museumsnr from nax_etno_gjenstand_o.gjenstand where unr is null "
                                    "and status is distinct from 'erstattet' order by gjenstandid desc limit 1");
    // Only the start of each message is compared, as the server's refusal appends its own detail
    // after the shared prefix. '#' is the separator in the text that
    // gyldigrevitapakke.slaa_sammen_objekter receives, as the concurrency test below shows.
    const struct {
        QString museumsnr;
        QString unr;
        QString message;
    } cases[] = {
        {"TEST-H#1", "", "Museumsnummer og unr kan ikke inneholde tegnet #."},
        {"TEST-H2", "a#b", "Museumsnummer og unr kan ikke inneholde tegnet #."},
        {taken, "", "Problem under sammenslåing/splitting, ikke utført: "},
    };
    const QStringList ids = Objects(1);
    for (const auto& c : cases) {
        // A fresh form for each case, from the same source, which no case replaces.
        TFrmSlaaSammenGjenstander form(ids, 0, services);
        Type(form, 0, c.museumsnr, c.unr);
        QString message;
        try {
            form.Lagre();
        } catch (const Exception& e) {
            message = e.message();
        }
        EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
        EXPECT_NE(form.result(), QDialog::Accepted);
        EXPECT_EQ(Replaced(ids), "0");
        // Each refusal must leave no open transaction on the curator's session.
        EXPECT_FALSE(services->GetSession()->InTransaction()) << "a failed merge is rolled back";
    }
    // Checked once after all cases: none of the TEST-H numbers exist.
    EXPECT_EQ(Made("TEST-H%"), "");
}

// Two lent objects with photographs merged: the new object is lent on the same loan, so the
// return takes it, and shows every photograph, the first source's default still the default;
// it gets a barcode of its own. Sources on different loans are not merged.
TEST_F(SlaaSammenTest, AMergeOfLentObjectsWithPhotographsKeepsBothOrIsRefused)
{
    // Three objects, each with a default photograph among the media-group links with tabell_id =
    // 1, ordered by number so that ids[0] has the lowest.
    const QString withPhotos = Committed(
        "select string_agg(gjenstandid::text, ',' order by museumsnr, unr) from (select g.gjenstandid, g.museumsnr, g.unr "
        "from nax_etno_gjenstand_o.gjenstand g where g.status is distinct from 'erstattet' and exists (select 1 from "
        "nax_felles.felles__mediagruppe_eobjekt e where e.tabell_id = 1 and e.rad_id = g.gjenstandid and e.er_default = '1') "
        "order by g.gjenstandid limit 3) o");
    const QStringList ids = withPhotos.split(',');
    ASSERT_EQ(ids.size(), 3);
    // The lowest and the highest loan id stand for two different loans; the assertion needs at
    // least two loans in the data.
    const QString loan = Committed("select min(hid) from nax_etno_gjenstand_o.utlaan");
    const QString otherLoan = Committed("select max(hid) from nax_etno_gjenstand_o.utlaan");
    ASSERT_NE(loan, otherLoan);
    // Each lending is committed, so the form's session sees the sources as lent on the given loan.
    const auto lend = [&](const QString& id, const QString& hid) {
        Committed("update nax_etno_gjenstand_o.gjenstand set status = 'utlaant', utlaan_hid = " + hid + " where gjenstandid = " + id);
    };
    lend(ids[0], loan);
    lend(ids[1], loan);
    lend(ids[2], otherLoan);
    const QString photos = QStringLiteral("select string_agg(distinct mediagruppe_enhets_id::text, ',') from "
                                          "nax_felles.felles__mediagruppe_eobjekt where tabell_id = 1 and rad_id in (%1)");
    const QString defaultOf = QStringLiteral("select mediagruppe_enhets_id from nax_felles.felles__mediagruppe_eobjekt "
                                             "where tabell_id = 1 and rad_id = %1 and er_default = '1'");

    // Passed highest number first; the form orders the sources by number, so ids[0] is still the
    // one shown first.
    TFrmSlaaSammenGjenstander form({ids[1], ids[0]}, 0, services);
    QStringList texts;
    for (const QLabel* label : form.findChildren<QLabel*>())
        texts << label->text();
    // Every label's text is gathered, and the barcode note must be among them.
    EXPECT_TRUE(texts.contains("Hver ny gjenstand får en ny strekkode.")) << texts.join('|').toStdString();
    Type(form, 0, "TEST-U1", "");
    form.Lagre();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    // The made object's id is the text before the first '#'.
    const QString made = form.HarLaget().section('#', 0, 0);
    EXPECT_EQ(Committed("select status || ' ' || utlaan_hid from nax_etno_gjenstand_o.gjenstand where gjenstandid = " + made),
              "utlaant " + loan);
    EXPECT_EQ(Committed("select laghendelser.erutlaant(" + made + ")"), "t") << "the return takes it";
    // The made object links to the distinct union of both sources' photographs.
    EXPECT_EQ(Committed(photos.arg(made)), Committed(photos.arg(ids[0] + "," + ids[1])));
    EXPECT_EQ(Committed(defaultOf.arg(made)), Committed(defaultOf.arg(ids[0])))
        << "the default of the source shown first, the lower number";
    EXPECT_EQ(Committed("select mediagruppe_enhets_id from nax_etno_gjenstand_o.gjenstand where gjenstandid = " + made),
              Committed(defaultOf.arg(ids[0])));
    EXPECT_EQ(Committed("select count(*) from nax_etno_gjenstand_o.strekkoder s join nax_etno_gjenstand_o.gjenstand g "
                        "on g.strekkodeid = s.strekkodeid and g.gjenstandid = s.gjenstandid where g.gjenstandid = " + made),
              "1")
        << "a barcode of its own";

    // A source on another loan.
    TFrmSlaaSammenGjenstander refused({made, ids[2]}, 0, services);
    Type(refused, 0, "TEST-U2", "");
    QString message;
    try {
        refused.Lagre();
    } catch (const Exception& e) {
        message = e.message();
    }
    // The message lists the two ids in ascending numeric order, whichever order they were passed
    // in.
    EXPECT_EQ(message, QStringLiteral("Problem under sammenslåing/splitting, ikke utført: Gjenstandene %1, %2 kan ikke slås "
                                      "sammen: de har ulikt utlån, innlån, deponering eller status.")
                           .arg(std::min(made.toLongLong(), ids[2].toLongLong()))
                           .arg(std::max(made.toLongLong(), ids[2].toLongLong())));
    // After the refusal neither the merged object nor ids[2] is replaced.
    EXPECT_EQ(Replaced({made, ids[2]}), "0");
    EXPECT_EQ(Made("TEST-U2"), "");
}

// The merged object shows the terms it got from its sources: the object display finds the
// terms of each classification event by the event they were given in, and the searches show
// the terms of the latest classification as the storage revision does, also when that is not
// the first source's.
TEST_F(SlaaSammenTest, TheMergedObjectShowsTheTermsItGotFromItsSources)
{
    // Two objects with different terms; the one the merge takes second was classified last.
    const QStringList ids = Committed(
        "select string_agg(gjenstandid::text, ',' order by museumsnr, unr) from (select distinct on (d.gjenstandsterm) "
        "g.gjenstandid, g.museumsnr, g.unr from nax_etno_gjenstand_o.gjenstand g join nax_etno_gjenstand_o.dwh_klassifikasjon_etno d "
        "on d.objectid = g.gjenstandid where g.status is null and g.museumsnr not like 'TEST%' and d.gjenstandsterm is not null "
        "order by d.gjenstandsterm, g.gjenstandid limit 2) o")
                                .split(',');
    // The query needs two active objects with different terms.
    ASSERT_EQ(ids.size(), 2);
    // Moving the start of ids[1]'s latest classification event to now makes it the latest
    // classification, although ids[1] is the second source in number order.
    Committed("update nax_etno_gjenstand_o.hendelser set start_dato = localtimestamp where hid = "
              "gyldigrevitapakke.sisteklassifikasjonhid(" + ids[1] + ")");
    // Each shown classification event with the terms given in it, as the object display reads them.
    const QString display = QStringLiteral(
        "select string_agg(k.hid || ':' || t.gjenstandsterm, ',' order by k.hid, t.gjenstandsterm) from "
        "nax_etno_gjenstand_o.gjenstandens_klassifikasjon k join nax_etno_gjenstand_o.gjenstand_gjterm gg on gg.gjenstandid = "
        "k.gjenstandid and gg.klasshid = k.hid join nax_etno_gjenstand_o.gjenstandstermer t on t.gjenstandstermid = "
        "gg.gjenstandstermid where k.skjule is null and k.gjenstandid in (%1)");
    // The terms of an object's latest classification event, joined with '/'.
    const QString revision = QStringLiteral(
        "select string_agg(t.gjenstandsterm, '/' order by t.gjenstandsterm) from nax_etno_gjenstand_o.gjenstand_gjterm g join "
        "nax_etno_gjenstand_o.gjenstandstermer t on t.gjenstandstermid = g.gjenstandstermid where g.gjenstandid = %1 and "
        "g.hid = gyldigrevitapakke.sisteklassifikasjonhid(%1)");
    const QString second = Committed(revision.arg(ids[1]));
    // The two sources must differ here, or the checks below could not tell whose terms the merged
    // object shows.
    ASSERT_NE(second, Committed(revision.arg(ids[0])));

    TFrmSlaaSammenGjenstander form(ids, 0, services);
    Type(form, 0, "TEST-T1", "");
    form.Lagre();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    const QString made = form.HarLaget().section('#', 0, 0);
    // The same event:term pairs as both sources together, so the merged object keeps each source's
    // classification events with their terms.
    EXPECT_EQ(Committed(display.arg(made)), Committed(display.arg(ids.join(','))));
    EXPECT_EQ(Committed(revision.arg(made)), second) << "the storage revision shows the latest classification";
    // Both views must show the term of the second source, the one classified last.
    for (const char* search : {"vgjenstand_etno", "view_etno_magasinrevisjon"}) {
        EXPECT_EQ(Committed(QStringLiteral("select gjenstandsterm from nax_etno_gjenstand_o.%1 where gjenstandid = %2")
                                .arg(search, made)),
                  second)
            << search;
    }
}

// Two curators merge, or split, the same objects at once, each into numbers of their own: the
// second waits for the first and is then told that the objects are replaced already. Nothing
// of the second is made: no object, no barcode, no copy of the sources' photographs.
TEST_F(SlaaSammenTest, TheSecondOfTwoMergesOfTheSameObjectsAtOnceIsRefusedAndMakesNothing)
{
    // first is the text the other curator's call receives: pairs of museum number and subnumber,
    // each part followed by '#'. "TEST-K1##" makes one object with an empty subnumber and
    // "TEST-K3#1#TEST-K3#2#" makes two, so count('#') / 2 is how many the first made: 2 / 2 = 1
    // and 4 / 2 = 2.
    const struct {
        int sources;
        QString first, second;
    } cases[] = {
        {2, "TEST-K1##", "TEST-K2"},
        {1, "TEST-K3#1#TEST-K3#2#", "TEST-K4"},
    };
    for (const auto& c : cases) {
        // Sources that agree on loan and status, so that nothing but the race refuses the merge.
        const QString agreeing = QStringLiteral(
            "select string_agg(gjenstandid::text, ',' order by gjenstandid) from (select g.gjenstandid from "
            "nax_etno_gjenstand_o.gjenstand g where g.status is null and g.utlaan_hid is null and g.laane_hid is null "
            "and g.deponerings_hid is null and g.museumsnr not like 'TEST%' order by g.gjenstandid limit %1) o");
        // The sources are unlent, unborrowed, undeposited active objects.
        const QStringList ids = Committed(agreeing.arg(c.sources)).split(',');
        ASSERT_EQ(ids.size(), c.sources);
        // Each source shows a photograph, which a merge copies to what it makes.
        Committed("insert into nax_felles.felles__mediagruppe_eobjekt (mediagruppe_enhets_id, tabell_id, rad_id, kildetype, "
                  "er_default) select p.mediagruppe_enhets_id, 1, g.id, p.kildetype, '1' from unnest(array[" + ids.join(',')
                  + "]::bigint[]) g (id), (select mediagruppe_enhets_id, kildetype from nax_felles.felles__mediagruppe_eobjekt "
                    "where tabell_id = 1 limit 1) p where not exists (select 1 from nax_felles.felles__mediagruppe_eobjekt e "
                    "where e.tabell_id = 1 and e.rad_id = g.id)");
        // The expected message lists the sources' numbers ordered numerically and then by text,
        // joined by ", ".
        const QString numbers = Committed("select string_agg(concat_ws('/', museumsnr, unr), ', ' order by museumsnr_tall, "
                                          "museumsnr, unr_tall, unr) from nax_etno_gjenstand_o.gjenstand where gjenstandid in ("
                                          + ids.join(',') + ")");
        // Everything made after this point has a higher id, which the final counts rely on.
        const QString before = Committed("select max(gjenstandid) from nax_etno_gjenstand_o.gjenstand");

        OracleTest::PgClient first = OtherCurator();
        // The first merge runs in the other session and stays uncommitted, holding its locks; it
        // returns the ids it made, each followed by '#'.
        const QString firstMade = first.Value("CALL gyldigrevitapakke.slaa_sammen_objekter('" + ids.join('#') + "#', '"
                                              + c.first + "', NULL)");
        ASSERT_FALSE(firstMade.isEmpty());
        TFrmSlaaSammenGjenstander form(ids, 0, services);
        Type(form, 0, c.second, "1");
        Type(form, 1, c.second, "2");
        // Lagre has to wait on the first session's uncommitted work; commit lets that session
        // finish so that Lagre can proceed, and get() waits for it once Lagre has returned.
        auto commit = CommitWhenWaitedFor(first);
        QString message;
        try {
            form.Lagre();
        } catch (const Exception& e) {
            message = e.message();
        }
        commit.get();
        EXPECT_EQ(message, "Problem under sammenslåing/splitting, ikke utført: Museumsnummer " + numbers
                               + " er allerede slått sammen eller splittet til nye gjenstander.");
        EXPECT_NE(form.result(), QDialog::Accepted);
        EXPECT_FALSE(services->GetSession()->InTransaction());
        // A result such as "101#102#" becomes "101,102", usable in an SQL in-list.
        const QString firsts = firstMade.chopped(1).replace('#', ',');
        // Counts objects, barcodes and photograph links with ids above before that are not the
        // first merge's; all three must be zero.
        EXPECT_EQ(Committed(QStringLiteral(
                      "select (select count(*) from nax_etno_gjenstand_o.gjenstand where gjenstandid > %1 and gjenstandid "
                      "not in (%2)) || ' ' || (select count(*) from nax_etno_gjenstand_o.strekkoder where gjenstandid > %1 "
                      "and gjenstandid not in (%2)) || ' ' || (select count(*) from nax_felles.felles__mediagruppe_eobjekt "
                      "where tabell_id = 1 and rad_id > %1 and rad_id not in (%2))")
                      .arg(before, firsts)),
                  "0 0 0")
            << "no object, barcode or photograph of the second";
        EXPECT_EQ(Made(c.second + "%"), "");
        // The first merge's objects remain active, with status null.
        EXPECT_EQ(Committed("select count(*) from nax_etno_gjenstand_o.gjenstand where status is null and gjenstandid in ("
                            + firsts + ")"),
                  QString::number(c.first.count('#') / 2))
            << "the first's objects live on";
    }
}

TEST_F(SlaaSammenTest, TheOperationHandsTheMadeObjectsToTheListOnlyAfterOk)
{
    TNaxMetaData_Table table(nullptr, "VIEW_ETNO_MAGASINREVISJON");
    QStringList listed;
    bool called = false;
    // The callback records the ids handed to the list and whether it was called at all.
    TSlaaSammenOperasjon operasjon(services, &table, [&](const QStringList& ids) {
        listed = ids;
        called = true;
    });
    // run fills an object iterator with the ids, lets ModalAnswer drive the modal form with use
    // once Execute shows it, and checks that it was shown.
    const auto run = [&](const QStringList& ids, const std::function<void(TFrmSlaaSammenGjenstander&)>& use) {
        auto objects = std::make_shared<TNaxSimpleTableObjectIterator>();
        for (const QString& id : ids)
            objects->AddObject(&table, id);
        TNaxOperationArguments arguments(TNaxOperationType(0), nullptr, objects);
        const ModalAnswer<TFrmSlaaSammenGjenstander> answer(use);
        operasjon.Execute(arguments);
        EXPECT_TRUE(answer.shown);
    };
    const QStringList ids = Objects(1);
    // Typing without Lagre lets the form end without OK, so nothing is made and the callback stays
    // uncalled.
    run(ids, [](TFrmSlaaSammenGjenstander& form) { Type(form, 0, "TEST-L1", "1"); });
    EXPECT_FALSE(called) << "cancelled";
    EXPECT_EQ(Made("TEST-L%"), "");

    // A split into two numbers, saved, hands both new ids to the callback.
    run(ids, [](TFrmSlaaSammenGjenstander& form) {
        Type(form, 0, "TEST-L1", "1");
        Type(form, 1, "TEST-L1", "2");
        form.Lagre();
    });
    EXPECT_EQ(listed.size(), 2);
    EXPECT_EQ(Committed("select string_agg(museumsnr || '/' || unr, ',' order by unr) from nax_etno_gjenstand_o.gjenstand "
                        "where gjenstandid in (" + listed.join(',') + ")"),
              "TEST-L1/1,TEST-L1/2");

    // A guest's Execute throws even with no objects selected.
    auto guest = std::make_shared<TNAXDOADBServices>(LogOn(NaxTest::kGuest).release(), true);
    TSlaaSammenOperasjon refused(guest, &table, [](const QStringList&) {});
    auto objects = std::make_shared<TNaxSimpleTableObjectIterator>();
    TNaxOperationArguments arguments(TNaxOperationType(0), nullptr, objects);
    // The message is checked inside, then rethrown so that EXPECT_THROW still sees the Exception.
    EXPECT_THROW(
        try { refused.Execute(arguments); } catch (const Exception& e) {
            EXPECT_EQ(e.message(), "Du har ikke rettighet til å endre gjenstander.");
            throw;
        },
        Exception);
}
