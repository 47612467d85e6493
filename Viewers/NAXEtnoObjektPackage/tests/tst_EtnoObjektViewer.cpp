/*
 * Exercises the ethnographic object viewer against a curator model database. Each test docks a
 * viewer on a fresh, logged-on session of one user, shows an object, and compares the viewer's
 * datasets, widgets and action states with what a superuser connection reads as committed. While
 * an Answers instance lives, its dialog hook answers every framework question with scripted
 * buttons and records it, and MessageRecorder collects the messages the viewer shows. The delete
 * test relies on its order of steps: cancel, delete with a remembered answer, discard, delete
 * again without a question, then leave and discard.
 */
#include "NAXE_DatabaseActions.h"
#include "NAXV_EtnoObjektViewer.h"
#include "NaxViewerHost.h"
#include "NAX_DBServices.h"
#include "NAX_Dialogs.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NaxCuratorModelTest.h"
#include "NaxException.h"
#include "NaxMessageRecorder.h"
#include "OracleDataSet.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <gmock/gmock.h>

namespace {

using namespace NaxTest;

// A throw-away object that only this suite deletes.
const char* const kCaseRows = R"sql(
INSERT INTO nax_etno_gjenstand_o.gjenstand (gjenstandid, museumsnr, museumsnr_tall) VALUES (900001, '77777', 77777);
)sql";
// Must match the gjenstandid inserted by kCaseRows; the delete test shows this row, and each
// deletion it makes is discarded again before it ends.
const QString kThrowAway = QStringLiteral("900001");

// Answers the framework's dialogs in turn: a button by its caption, optionally ticking
// "do not show again"; writes down each caption and text.
class Answers {
public:
    // The hook is installed in the member initializer, so m_previous holds whichever hook was in
    // place, and the destructor puts it back; nested instances therefore restore in reverse order.
    Answers()
        : m_previous(SetNaxDialogHook([this](QDialog& dialog) {
            const auto* message = dialog.findChild<QLabel*>(QStringLiteral("Message"));
            asked << dialog.windowTitle() + QStringLiteral(": ") + (message ? message->text() : QString());
            // When the script has run out, the answer falls back to "&Avbryt" without remembering,
            // so an unexpected question cancels instead of confirming.
            const auto [button, remember]
                = answers.empty() ? std::pair {QStringLiteral("&Avbryt"), false} : answers.front();
            if (!answers.empty())
                answers.pop_front();
            // The box is ticked before the button is clicked, so a dialog with "do not show again"
            // stores the scripted choice; for dialogs without the box the flag has no effect.
            if (auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("CheckBox")))
                box->setChecked(remember);
            for (QPushButton* candidate : dialog.findChildren<QPushButton*>()) {
                if (candidate->text() == button) {
                    candidate->click();
                    return;
                }
            }
            // No button carried the caption: rejecting still closes the dialog, as a cancel, so
            // the test goes on.
            dialog.reject();
        }))
    {
    }
    // Puts back the hook that was active before this instance.
    ~Answers() { SetNaxDialogHook(m_previous); }

    // Each entry is a button caption and whether to tick the checkbox; one entry is consumed per
    // dialog, front first.
    std::deque<std::pair<QString, bool>> answers;
    QStringList asked;

private:
    TNaxDialogHook m_previous;
};

class EtnoObjektViewerTest : public CuratorModelTest {
public:
    // Runs once for the whole suite and passes kCaseRows along, so the throw-away object 900001 is
    // there for the delete test.
    static void SetUpTestSuite() { SetUpCuratorModel(kService, -1, QString::fromUtf8(kCaseRows)); }

protected:
    static inline const QString kService = QStringLiteral("nax_etno_objekt_viewer_test");

    // The display of the objects table on a session of the user, as the search window docks it.
    std::unique_ptr<TNAXEtnoObjektViewer> Viewer(const QString& user = kCurator)
    {
        // Every call makes its own session, so a viewer's uncommitted delete is visible only
        // through that viewer's services.
        auto* session = new TOracleSession;
        session->SetLogonUsername(user);
        session->SetLogonDatabase(kService);
        auto services = std::make_shared<TNAXDatabaseConnection>(session, true);
        session->LogOn();
        // Unlike DockedViewer, this sets the current schema; the unqualified query in the delete
        // test's inViewerSession depends on it.
        services->SetCurrentSchema(QStringLiteral("NAX_ETNO_GJENSTAND_O"));
        // As the search window of the table does before it docks its viewer.
        EnableRolesForMetaTable(*services, *metaData->FindTableByID(1));
        auto viewer = std::make_unique<TNAXEtnoObjektViewer>(nullptr, NaxTest::ViewerMetaController(), 1);
        viewer->SetBrowser(std::make_shared<NaxTest::ServicesBrowser>(services));
        return viewer;
    }

    // One value as the superuser reads it: what is committed.
    static QString Stored(const QString& sql) { return Connection(database().asSuperuser()).value(sql); }
    static QString Object(const QString& condition)
    {
        // min makes the choice deterministic and yields an empty value when nothing matches, which
        // the tests catch with ASSERT_FALSE(id.isEmpty()).
        return Stored(QStringLiteral("SELECT min(gjenstandid) FROM nax_etno_gjenstand_o.") + condition);
    }
    static QStringList Column(TOracleDataSet* dataSet, const QString& field)
    {
        QStringList values;
        // Collects the field's text of each row in the dataset's row order.
        for (int row = 0; row < dataSet->RowCount(); ++row)
            values << dataSet->RowText(row, *dataSet->FieldByName(field));
        return values;
    }
    // Shows the viewer at the page that holds the widget: a memo takes its text when shown.
    static void ShowPageOf(TNAXEtnoObjektViewer& v, QWidget* widget)
    {
        // Selects the tab whose page contains the widget; if no page contains it, the viewer is
        // only shown.
        for (int page = 0; page < v.pcSider->count(); ++page) {
            if (v.pcSider->widget(page)->isAncestorOf(widget))
                v.pcSider->setCurrentIndex(page);
        }
        v.show();
    }
    // The captions of the columns a grid shows.
    static QStringList ShownCaptions(const QTableView& grid)
    {
        QStringList captions;
        // Hidden columns are skipped, so the comparison is with what the user actually sees.
        for (int column = 0; column < grid.model()->columnCount(); ++column) {
            if (!grid.isColumnHidden(column))
                captions << grid.model()->headerData(column, Qt::Horizontal).toString();
        }
        return captions;
    }
    QList<TOracleDataSet*> EventDataSets(TNAXEtnoObjektViewer& v)
    {
        // The ten event datasets, one per kind of event; detail datasets such as dset_gjterm are
        // not included.
        return {v.dset_innkomst, v.dset_klasshid,   v.dset_maal,        v.dset_annenbeskr,   v.dset_identify,
                v.dset_prod,     v.dset_typiskbruk, v.dset_faktiskbruk, v.dset_konservering, v.dset_ukjent};
    }

    // Records the messages the viewer shows; tests expect either none or exact texts.
    MessageRecorder messages;
};

// An object with a superseded classification and measurement shows the current ones only,
// with their details, its accession's other objects and its actual use.
TEST_F(EtnoObjektViewerTest, ShowsTheCurrentEventsOfAnObjectWithTheirDetails)
{
    // The object must have both a hidden classification link and an actual use, so that the link
    // filtering and the memo are both exercised.
    const QString id = Object(QStringLiteral("gjenstandens_klassifikasjon WHERE skjule IS NOT NULL "
                                             "AND gjenstandid IN (SELECT gjenstandid FROM gjenstandens_faktisk_bruk)"));
    ASSERT_FALSE(id.isEmpty()) << "the demo has superseded versions";
    const auto viewer = Viewer();
    viewer->ShowObject(id, nullptr);
    ASSERT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
    // Every dataset, details included, must be open after ShowObject.
    for (TOracleDataSet* dataSet : viewer->findChildren<TOracleDataSet*>())
        EXPECT_TRUE(dataSet->Active()) << dataSet->objectName().toStdString();
    EXPECT_EQ(viewer->edGjenstandid->text(), id);

    // The expected HIDs are those of the link rows whose skjule is null, joined with commas.
    const QString link
        = QStringLiteral("SELECT string_agg(hid::text, ',') FROM nax_etno_gjenstand_o.%1 WHERE gjenstandid = "
                         "%2 AND skjule IS NULL");
    EXPECT_EQ(Column(viewer->dset_klasshid, "HID").join(','), Stored(link.arg("gjenstandens_klassifikasjon", id)));
    EXPECT_EQ(Column(viewer->dset_maal, "HID").join(','), Stored(link.arg("gjenstandens_maal", id)));
    // A measurement text from the demo data that must not appear among the shown measurements.
    EXPECT_THAT(Column(viewer->dset_maal, "ANNETMAAL"), ::testing::Not(::testing::Contains("Eldre måling")));
    EXPECT_EQ(
        Column(viewer->dset_gjterm, "GJENSTANDSTERM").join(','),
        Stored(QStringLiteral("SELECT string_agg(t.gjenstandsterm, ',') FROM nax_etno_gjenstand_o.gjenstand_gjterm g "
                              "JOIN nax_etno_gjenstand_o.gjenstandstermer t USING (gjenstandstermid) "
                              "JOIN nax_etno_gjenstand_o.gjenstandens_klassifikasjon k ON k.hid = g.klasshid "
                              "WHERE g.gjenstandid = %1 AND k.gjenstandid = %1 AND k.skjule IS NULL")
                   .arg(id)));
    // The memo takes its text only when its page is shown, so the page is shown before it is read.
    ShowPageOf(*viewer, viewer->mmFaktiskBruk);
    EXPECT_EQ(viewer->mmFaktiskBruk->toPlainText(),
              Stored(QStringLiteral("SELECT f.has_note FROM nax_etno_gjenstand_o.faktisk_bruk f JOIN "
                                    "nax_etno_gjenstand_o.gjenstandens_faktisk_bruk g USING (hid) "
                                    "WHERE g.gjenstandid = %1 AND g.skjule IS NULL")
                         .arg(id)));
    // Guards against both sides being empty, which would let the equality pass trivially.
    EXPECT_FALSE(viewer->mmFaktiskBruk->toPlainText().isEmpty());

    // The accession's objects with the number and sub-number of their visible identification.
    QStringList others;
    // Builds id/number/sub-number strings and sorts them, so the row order of the dataset does not
    // matter; the expected query orders the same text.
    for (int row = 0; row < viewer->dset_andregjstand->RowCount(); ++row)
        others << Column(viewer->dset_andregjstand, "GJENSTANDID")[row] + '/'
                + Column(viewer->dset_andregjstand, "NUMMER")[row] + '/'
                + Column(viewer->dset_andregjstand, "UNR")[row];
    others.sort();
    const QString expected
        = Stored(QStringLiteral(
                     "SELECT string_agg(r.gjenstandid || '/' || i.nummer || '/' || coalesce(i.unr, ''), ',' "
                     "ORDER BY r.gjenstandid::text || '/' || i.nummer || '/' || coalesce(i.unr, '')) "
                     "FROM nax_etno_gjenstand_o.gjenstand_hendelse_rolle r "
                     "JOIN nax_etno_gjenstand_o.gjenstandens_identify gi ON gi.gjenstandid = r.gjenstandid AND "
                     "gi.skjule IS NULL "
                     "JOIN nax_etno_gjenstand_o.identifyassignment i ON i.hid = gi.hid "
                     "WHERE r.hid = (SELECT hid FROM nax_etno_gjenstand_o.gjenstandens_innkomst WHERE gjenstandid = %1 "
                     "AND skjule IS NULL)")
                     .arg(id));
    EXPECT_EQ(others.join(','), expected);
    // More than one row, so the list is not just the object itself.
    EXPECT_GT(others.size(), 1);
    const QStringList captions = {"gjenstandid", "Museumsnr", "Unr"};
    EXPECT_EQ(ShownCaptions(*viewer->grdAndreGjenstander), captions);

    // Another object: the grids show the same columns, the memo its note.
    const QString other = Object(QStringLiteral("gjenstandens_faktisk_bruk WHERE skjule IS NULL AND gjenstandid <> ") + id);
    // Shows a second object to check that captions and memo text are refreshed on reload.
    viewer->ShowObject(other, nullptr);
    EXPECT_EQ(ShownCaptions(*viewer->grdAndreGjenstander), captions);
    EXPECT_EQ(viewer->mmFaktiskBruk->toPlainText(),
              Stored(QStringLiteral("SELECT f.has_note FROM nax_etno_gjenstand_o.faktisk_bruk f JOIN "
                                    "nax_etno_gjenstand_o.gjenstandens_faktisk_bruk g USING (hid) "
                                    "WHERE g.gjenstandid = %1 AND g.skjule IS NULL")
                         .arg(other)));

    // Ids are text up to here; this table's key is a number.
    EXPECT_THAT([&] { viewer->ShowObject("Ab-007", nullptr); },
                ::testing::ThrowsMessage<Exception>(::testing::HasSubstr("Objekt-ID 'Ab-007' er ikke et heltall")));
}

// The accession page names the kind of accession as the user knows it, not by its code.
TEST_F(EtnoObjektViewerTest, TheAccessionShowsTheCaptionOfItsKind)
{
    // Picks an object whose accession has the code 'innkomst.mottak'; the page is expected to show
    // the caption "Mottak" instead.
    const QString id = Object(QStringLiteral("gjenstandens_innkomst g JOIN nax_etno_gjenstand_o.innkomster i USING (hid) "
                                             "WHERE g.skjule IS NULL AND i.innkomsttyper = 'innkomst.mottak'"));
    ASSERT_FALSE(id.isEmpty()) << "the demo has received objects";
    const auto viewer = Viewer();
    viewer->ShowObject(id, nullptr);
    const QLineEdit* kind = nullptr;
    // Finds the field through its label's buddy; if several labels match, the last one found is
    // used.
    for (const QLabel* label : viewer->findChildren<QLabel*>()) {
        if (label->text() == QLatin1String("Innkomsttype"))
            kind = qobject_cast<const QLineEdit*>(label->buddy());
    }
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->text(), "Mottak");
}

// Each page names its event's number in words, beside the number of the shown event.
TEST_F(EtnoObjektViewerTest, EventNumbersAreCaptionedInWords)
{
    const QString id = Object(QStringLiteral("gjenstandens_klassifikasjon WHERE skjule IS NULL"));
    ASSERT_FALSE(id.isEmpty());
    const auto viewer = Viewer();
    viewer->ShowObject(id, nullptr);
    QStringList shown;
    for (const QLabel* label : viewer->findChildren<QLabel*>()) {
        // No label may show the raw field name.
        EXPECT_NE(label->text(), "HID");
        if (label->text() == QLatin1String("Hendelses-ID"))
            shown << qobject_cast<const QLineEdit*>(label->buddy())->text();
    }
    // Exactly nine fields carry this caption, and one of them shows the current classification's
    // HID.
    EXPECT_EQ(shown.size(), 9);
    EXPECT_TRUE(shown.contains(Column(viewer->dset_klasshid, "HID").value(0))) << shown.join(',').toStdString();
}

TEST_F(EtnoObjektViewerTest, AnObjectWhoseLinksAreAllHiddenShowsEmptyPages)
{
    // The test takes the object with museumsnr '99999' as the one whose event links are all
    // hidden.
    const QString id = Object(QStringLiteral("gjenstand WHERE museumsnr = '99999'"));
    ASSERT_FALSE(id.isEmpty());
    const auto viewer = Viewer();
    viewer->ShowObject(id, nullptr);
    // The object row itself still loads, even though every event page is empty.
    EXPECT_EQ(viewer->OracleDataset->RecordCount(), 1);
    for (TOracleDataSet* dataSet : EventDataSets(*viewer)) {
        EXPECT_TRUE(dataSet->Active()) << dataSet->objectName().toStdString();
        EXPECT_TRUE(dataSet->IsEmpty()) << dataSet->objectName().toStdString();
    }
    ShowPageOf(*viewer, viewer->mmFaktiskBruk);
    EXPECT_TRUE(viewer->mmFaktiskBruk->toPlainText().isEmpty());
}

TEST_F(EtnoObjektViewerTest, NySaysItIsNotImplementedAndEmptiesTheViewer)
{
    const auto viewer = Viewer();
    viewer->ShowObject(Object("gjenstand"), nullptr);
    // Refreshes the enabled states before they are checked.
    viewer->Actions()->Update();
    ASSERT_TRUE(viewer->Actions()->acNy->isEnabled());
    viewer->Actions()->acNy->trigger();
    // Ny reports that it is not implemented and empties the viewer: no current id, a closed
    // dataset and a blank id field.
    EXPECT_EQ(messages.texts, QStringList {"Metoden er ikke implementert"});
    EXPECT_TRUE(viewer->GetCurrentID().isEmpty());
    EXPECT_FALSE(viewer->OracleDataset->Active());
    EXPECT_TRUE(viewer->edGjenstandid->text().isEmpty());
}

// "Slett" deletes in the open transaction; leaving asks, and discarding gives the object back.
// A remembered answer is kept: the question is not asked again.
TEST_F(EtnoObjektViewerTest, SlettDeletesInTheOpenTransactionUntilTheUserSavesOrDiscards)
{
    const QString exists
        = QStringLiteral("SELECT count(*) FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = 900001");
    // Counts within the viewer's own session, so it sees the uncommitted delete.
    const auto inViewerSession = [&](TNAXEtnoObjektViewer& viewer) {
        return viewer.GetDBServices()->SelectInteger(
            QStringLiteral("select count(*) from gjenstand where gjenstandid = 900001"), -1);
    };
    // Clears remembered answers so the first Slett asks; it is done again at the end so the
    // remembered "Slett" does not carry into later tests.
    ResetHiddenMessages(kHiddenMessagesKey);
    Answers answers;
    const auto viewer = Viewer();
    viewer->ShowObject(kThrowAway, nullptr);
    viewer->Actions()->Update();
    ASSERT_TRUE(viewer->Actions()->acSlett->isEnabled());

    // Cancelling the question must leave the row in place.
    answers.answers = {{"&Avbryt", false}};
    viewer->Actions()->acSlett->trigger();
    EXPECT_EQ(answers.asked, QStringList {"Slett objekt: Vil du slette objektet?"});
    EXPECT_EQ(inViewerSession(*viewer), 1) << "cancelled";

    answers.asked.clear();
    // The ticked checkbox remembers "Slett"; the row then disappears in the session, while the
    // superuser still counts 1 and changes are pending.
    answers.answers = {{"&Slett", true}};
    viewer->Actions()->acSlett->trigger();
    EXPECT_EQ(inViewerSession(*viewer), 0);
    EXPECT_EQ(Stored(exists), "1") << "not committed";
    EXPECT_TRUE(viewer->GetDBServices()->HasPendingChanges(viewer.get(), true));

    // Undo restores the object; the remembered answer deletes it again without asking. The
    // actions follow the session's answer, which the viewer asks at most every two seconds.
    viewer->SetClock([] {
        // The static time moves 3 seconds on each call, beyond the two-second interval, so each
        // Update asks the session again.
        static auto now = std::chrono::steady_clock::now();
        return now += std::chrono::seconds(3);
    });
    viewer->Actions()->Update();
    ASSERT_TRUE(viewer->Actions()->acForkast->isEnabled());
    // Forkast undoes the delete, and the object row is loaded again.
    viewer->Actions()->acForkast->trigger();
    EXPECT_EQ(inViewerSession(*viewer), 1);
    EXPECT_EQ(viewer->OracleDataset->RecordCount(), 1);
    // No answer is queued: had the viewer asked, the default "&Avbryt" would have kept the row, so
    // the count of 0 and the unchanged asked list prove the remembered answer was used.
    viewer->Actions()->acSlett->trigger();
    EXPECT_EQ(answers.asked, QStringList {"Slett objekt: Vil du slette objektet?"}) << "asked once";
    EXPECT_EQ(inViewerSession(*viewer), 0);

    // Leaving the object asks whether to save; "Forkast" gives it back.
    answers.answers = {{"&Forkast", false}};
    // Leaving with a pending delete asks whether to save; "&Forkast" discards, and the superuser
    // still sees the row.
    viewer->ShowObject(Object("gjenstand"), nullptr);
    ASSERT_EQ(answers.asked.size(), 2);
    EXPECT_TRUE(answers.asked[1].startsWith("Objekt er endret: ")) << answers.asked[1].toStdString();
    EXPECT_EQ(inViewerSession(*viewer), 1);
    EXPECT_EQ(Stored(exists), "1");
    ResetHiddenMessages(kHiddenMessagesKey);
}

TEST_F(EtnoObjektViewerTest, OnlyUsersWhoMayEditCanDelete)
{
    // The curator may delete and the guest may not; each user gets its own session and viewer.
    for (const auto& [user, enabled] : {std::pair {kCurator, true}, std::pair {kGuest, false}}) {
        const auto viewer = Viewer(user);
        viewer->ShowObject(Object("gjenstand"), nullptr);
        viewer->Actions()->Update();
        EXPECT_EQ(viewer->Actions()->acSlett->isEnabled(), enabled) << user.toStdString();
    }
}

} // namespace
