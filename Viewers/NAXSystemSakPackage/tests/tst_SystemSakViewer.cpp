#include "NAXE_DatabaseActions.h"
#include "NAXV_SystemSak.h"
#include "NAX_DatabaseConnection.h"
#include "NAX_DOADBServices_Imp.h"
#include "NAX_Dialogs.h"
#include "NAX_MetaData.h"
#include "NaxCuratorModelTest.h"
#include "NaxException.h"
#include "NaxMessageRecorder.h"
#include "NaxRaises.h"
#include "NaxViewerHost.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "PgStatementLog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {

using namespace NaxTest;

// A second case table beside the demo's, with its own metadata; and display names of the
// demo table's fields: one new, one equal but for case, one empty.
const char* const kCaseRows = R"sql(
CREATE TABLE nax_felles.systemsak2 (LIKE nax_felles.systemsak INCLUDING DEFAULTS INCLUDING CONSTRAINTS INCLUDING INDEXES);
GRANT SELECT ON nax_felles.systemsak2 TO naxr_samling_les;
GRANT SELECT, INSERT, UPDATE, DELETE ON nax_felles.systemsak2 TO naxr_etnografisk_rediger;
INSERT INTO nax_felles.systemsak2 (saksnr, beskrivelse, status) VALUES (7, 'Bare i den andre tabellen', 'Ny');
INSERT INTO nax_metadata.skjema__tabell (tabell_id, skjema, navn, display_navn, tabell_type, kategori_id, sorteringsnr,
  primaer_nokkel_felt, primaer_soeke_felt, objektviser_flapp_tittel)
VALUES (90, 'NAX_FELLES', 'SYSTEMSAK2', 'Systemsak 2', 1, 9, 90, 'SAKSNR', 'BESKRIVELSE', 'Systemsak');
INSERT INTO nax_metadata.ma_skjema__tabell_for_appl (applikasjon_id, tabell_id) VALUES (-1, 90);
CALL nax_metadata.beskriv_felter(90);
INSERT INTO nax_metadata.skjema__tabell_rolle (tabell_id, rolle) VALUES (90, 'naxr_samling_les'), (90, 'naxr_etnografisk_rediger');
UPDATE nax_metadata.skjema__felt SET display_navn = v.d
  FROM (VALUES ('BESKRIVELSE', 'Hva er galt'), ('FORSLAG', 'forslag'), ('LOSNING', NULL),
               ('KOMMENTAR_FAGLIG', 'Fagets merknad')) v (n, d)
 WHERE tabell_id = 39 AND navn = v.n;
)sql";

class SystemSakViewerTest : public CuratorModelTest {
public:
    static void SetUpTestSuite() { SetUpCuratorModel(kService, -1, QString::fromUtf8(kCaseRows)); }

protected:
    static inline const QString kService = QStringLiteral("nax_systemsak_viewer_test");

    std::unique_ptr<TNAXV_SystemSak> Viewer(int tableId = 39, const QString& user = kCurator)
    {
        return NaxTest::DockedViewer<TNAXV_SystemSak>(kService, user, *metaData->FindTableByID(tableId));
    }
    static QString Stored(const QString& sql) { return Connection(database().asSuperuser()).value(sql); }
    // The museum number (a sub-number after a slash) and the id of the first live object
    // that matches.
    static QStringList LiveObject(const char* where)
    {
        return Stored(QStringLiteral("SELECT concat(museumsnr, '/' || nullif(unr, '')) || ' ' || gjenstandid "
                                     "FROM nax_etno_gjenstand_o.gjenstand WHERE status IS DISTINCT FROM 'erstattet' "
                                     "AND %1 ORDER BY gjenstandid LIMIT 1")
                          .arg(QString::fromLatin1(where)))
            .split(QLatin1Char(' '));
    }
    // A viewer shown and active on the case, or on a new one with the focus in "Objekter", as
    // "Ny" leaves it.
    std::unique_ptr<TNAXV_SystemSak> ActiveViewer(const QString& saksnr = {})
    {
        auto viewer = Viewer();
        viewer->show();
        viewer->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(viewer.get()));
        if (!saksnr.isEmpty()) {
            viewer->ShowObject(saksnr, nullptr);
            return viewer;
        }
        viewer->ClearObject(true);
        EXPECT_EQ(QApplication::focusWidget(), viewer->txtGjenstander);
        return viewer;
    }

    IsolatedSettings settings;
    MessageRecorder messages;
};

TEST_F(SystemSakViewerTest, CaptionsFollowTheMetadataWhereTheyDiffer)
{
    auto viewer = Viewer();
    EXPECT_EQ(viewer->lblBeskrivelse->text(), QStringLiteral("Hva er galt"));
    EXPECT_EQ(viewer->lblForslag->text(), QStringLiteral("Forslag"));
    EXPECT_EQ(viewer->lblLosning->text(), QStringLiteral("Løsning"));
    EXPECT_EQ(viewer->grpKommentarFaglig->title(), QStringLiteral("Fagets merknad"));
    QStringList statuses;
    for (int i = 0; i < viewer->cboStatus->count(); ++i)
        statuses << viewer->cboStatus->itemText(i);
    EXPECT_TRUE(statuses.contains(QStringLiteral("Bug")));
    EXPECT_TRUE(statuses.contains(QStringLiteral("OK")));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Under arbeid")));
    EXPECT_TRUE(viewer->dsetSak->Active());
}

TEST_F(SystemSakViewerTest, NewCasesTakeTheNextNumberAndTodayAsADate)
{
    const QLocale previous;
    for (const char* locale : {"nb_NO", "en_US"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        const qint64 next = Stored(QStringLiteral("SELECT max(saksnr) FROM nax_felles.systemsak")).toLongLong() + 1;
        auto viewer = Viewer();
        viewer->ShowObject(QStringLiteral("1"), nullptr);
        viewer->ClearObject(true);
        EXPECT_EQ(viewer->GetCurrentID(), QString::number(next)) << locale;
        EXPECT_EQ(viewer->dsetSak->FieldByName(QStringLiteral("INNMELDTDATO"))->AsDateTime().date(), QDate::currentDate())
            << locale;
        viewer->CommitChanges();
        EXPECT_EQ(Stored(QStringLiteral("SELECT innmeldtdato::date = current_date FROM nax_felles.systemsak "
                                        "WHERE saksnr = %1").arg(next)),
                  QStringLiteral("t"))
            << locale;
    }
    QLocale::setDefault(previous);

    // A number taken meanwhile is refused with a clear message; the other row stays.
    auto viewer = Viewer();
    const qint64 next = Stored(QStringLiteral("SELECT max(saksnr) FROM nax_felles.systemsak")).toLongLong() + 1;
    Connection other(database().as(kAdministrator));
    other.execute(QStringLiteral("BEGIN; INSERT INTO nax_felles.systemsak (saksnr, beskrivelse) VALUES (%1, 'Først')")
                      .arg(next));
    std::thread commit([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.execute(QStringLiteral("COMMIT"));
    });
    EXPECT_THAT([&] { viewer->CreateNewObject(); },
                Raises(QStringLiteral("Saksnummer %1 ble tatt av en annen bruker i mellomtiden. Prøv igjen.").arg(next)));
    commit.join();
    EXPECT_EQ(Stored(QStringLiteral("SELECT beskrivelse FROM nax_felles.systemsak WHERE saksnr = %1").arg(next)),
              QStringLiteral("Først"));
}

TEST_F(SystemSakViewerTest, ASecondCaseTableIsReadAndWrittenAlone)
{
    auto viewer = Viewer(90);
    viewer->ShowObject(QStringLiteral("7"), nullptr);
    // A memo takes its text when it is shown.
    viewer->show();
    EXPECT_EQ(viewer->txtBeskrivelse->toPlainText(), QStringLiteral("Bare i den andre tabellen"));
    QStringList statuses;
    for (int i = 0; i < viewer->cboStatus->count(); ++i)
        statuses << viewer->cboStatus->itemText(i);
    EXPECT_EQ(statuses, (QStringList {QStringLiteral("Bug"), QStringLiteral("Ny"), QStringLiteral("OK")}));
    viewer->ClearObject(true);
    EXPECT_EQ(viewer->GetCurrentID(), QStringLiteral("8"));
    viewer->CommitChanges();
    EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) FROM nax_felles.systemsak2")), QStringLiteral("2"));
    EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) FROM nax_felles.systemsak WHERE saksnr = 8")), QStringLiteral("0"));
}

// Keys as the user's keyboard sends them: where the focus is, or to a box that is up.
void Type(const QString& text)
{
    QTest::keyClicks(QApplication::activeModalWidget(), text);
}
void Press(Qt::Key key)
{
    QTest::keyClick(static_cast<QWidget*>(nullptr), key);
}

// Clicks the tool button of the action, as the user does: the focus stays where it was.
void ClickToolButton(QWidget* viewer, QAction* action)
{
    QCoreApplication::processEvents();
    for (auto* bar : viewer->findChildren<QToolBar*>()) {
        if (QWidget* button = bar->widgetForAction(action)) {
            ASSERT_TRUE(button->isEnabled()) << action->text().toStdString();
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    FAIL() << "no tool button for " << action->text().toStdString();
}

// In a window lower than the case, the comments' dates are cut at its edge no more: the
// case scrolls to each of them.
TEST_F(SystemSakViewerTest, EveryCommentsDateCanBeBroughtIntoSightInALowWindow)
{
    auto viewer = Viewer();
    viewer->ShowObject(QStringLiteral("1"), nullptr);
    viewer->resize(900, 480);
    viewer->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
    // Inside the program's window the viewer cannot grow past the screen, as a window of its
    // own would.
    EXPECT_LE(viewer->minimumSizeHint().height(), 480);
    for (const char* name : {"txtKOMMENTAR_BRUKER_DATO", "txtKOMMENTAR_FAGLIG_DATO", "txtKOMMENTAR_UTVIKLER_DATO"}) {
        SCOPED_TRACE(name);
        auto* date = viewer->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_TRUE(date);
        for (QWidget* above = date->parentWidget(); above; above = above->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(above)) {
                area->ensureWidgetVisible(date);
                break;
            }
        }
        EXPECT_LE(date->mapTo(viewer.get(), QPoint(0, date->height())).y(), viewer->height());
        EXPECT_GE(date->height(), date->minimumSizeHint().height());
    }
}

// The user types into a comment and clicks "Lagre" at once, the focus still in the memo.
TEST_F(SystemSakViewerTest, OneLagreStoresTheCommentBeingTyped)
{
    auto viewer = Viewer();
    viewer->ShowObject(QStringLiteral("2"), nullptr);
    viewer->show();
    viewer->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer.get()));
    auto* comment = viewer->findChild<QPlainTextEdit*>(QStringLiteral("txtKOMMENTAR_BRUKER"));
    ASSERT_TRUE(comment);
    comment->setFocus();
    QTest::keyClicks(comment, "Skjer ved hver utskrift");
    ClickToolButton(viewer.get(), viewer->Actions()->acLagre);
    EXPECT_EQ(Stored(QStringLiteral("SELECT kommentar_bruker FROM nax_felles.systemsak WHERE saksnr = 2")),
              QStringLiteral("Skjer ved hver utskrift"));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();
}

// The objects are shown by their museum numbers, one a line in the stored order; an entry
// that is no object's id shows as it stands; the stored list is kept as it is.
TEST_F(SystemSakViewerTest, ObjekterShowsMuseumNumbersAndKeepsTheStoredList)
{
    const QStringList ids = Stored(QStringLiteral("SELECT string_agg(gjenstandid::text, ' ' ORDER BY gjenstandid DESC) "
                                                  "FROM (SELECT gjenstandid FROM nax_etno_gjenstand_o.gjenstand "
                                                  "WHERE unr <> '' ORDER BY gjenstandid LIMIT 2) g"))
                                .split(QLatin1Char(' '));
    ASSERT_EQ(ids.size(), 2);
    const QString numbers = Stored(QStringLiteral(
        "SELECT string_agg(museumsnr || '/' || unr, chr(10) ORDER BY gjenstandid DESC) "
        "FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid IN (%1)").arg(ids.join(QLatin1Char(','))));
    const QString stored = ids.join(QLatin1Char('#')) + QStringLiteral("#UEM 1#");
    Connection(database().asSuperuser())
        .execute(QStringLiteral("INSERT INTO nax_felles.systemsak (saksnr, objekter) VALUES (501, '%1')").arg(stored));
    auto viewer = Viewer();
    viewer->ShowObject(QStringLiteral("501"), nullptr);
    viewer->show();
    EXPECT_EQ(viewer->txtGjenstander->toPlainText(), numbers + QStringLiteral("\nUEM 1"));

    viewer->txtForslag->setFocus();
    QTest::keyClicks(viewer->txtForslag, "Flere objekter");
    ClickToolButton(viewer.get(), viewer->Actions()->acLagre);
    EXPECT_EQ(Stored(QStringLiteral("SELECT objekter || ' ' || forslag FROM nax_felles.systemsak WHERE saksnr = 501")),
              stored + QStringLiteral(" Flere objekter"));

    viewer->ShowObject(QStringLiteral("4"), nullptr);
    EXPECT_TRUE(viewer->txtGjenstander->toPlainText().isEmpty());
}

// The server ends the user's sessions (as a restart does) while a description is being
// typed, and nothing else of the program uses the server. Without the user acting, the
// connection comes back, the user is told that the change is lost, and the case shows what
// is stored with nothing to save.
TEST_F(SystemSakViewerTest, AfterARestartTheLostChangeIsToldAndNotOfferedToSave)
{
    const QString stored = Stored(QStringLiteral("SELECT beskrivelse FROM nax_felles.systemsak WHERE saksnr = 3"));
    auto main = std::dynamic_pointer_cast<TNAXDOADBServices>(
        ViewerServices(kService, kCurator, *metaData->FindTableByID(39)));
    NaxReconnectWhenLost(main->GetSession(), [](TOracleSession&) {});
    auto viewer = std::make_unique<TNAXV_SystemSak>(nullptr, ViewerMetaController(), 39);
    const std::shared_ptr<INaxDBServices> services = main->ReusableClone();
    EnableRolesForMetaTable(*services, viewer->GetTable());
    viewer->SetBrowser(std::make_shared<ServicesBrowser>(services));
    viewer->ShowObject(QStringLiteral("3"), nullptr);
    viewer->show();
    viewer->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer.get()));
    viewer->txtBeskrivelse->setFocus();
    QTest::keyClicks(viewer->txtBeskrivelse, " Tapt");
    QCoreApplication::processEvents();
    viewer->Actions()->Update();
    ASSERT_TRUE(viewer->Actions()->acLagre->isEnabled());

    const auto ended = Connection(database().asSuperuser())
                           .execute(QStringLiteral("select pg_terminate_backend(pid, 10000) from pg_stat_activity "
                                                   "where datname = '%1' and usename = '%2'")
                                        .arg(database().name(), kCurator));
    ASSERT_TRUE(ended.error.isEmpty()) << ended.error.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.texts.isEmpty(); }, 5000));
    QTest::qWait(600);

    EXPECT_EQ(messages.texts, QStringList {QStringLiteral("Forbindelsen til databasen ble brutt, og er gjenopprettet.\n\n"
                                                          "Endringene i sak 3 var ikke lagret og er tapt. Objektet er lest "
                                                          "inn på nytt.")});
    EXPECT_EQ(viewer->txtBeskrivelse->toPlainText(), stored);
    viewer->Actions()->Update();
    EXPECT_FALSE(viewer->Actions()->acLagre->isEnabled());
}

// "Ny" puts the focus in "Objekter", where the user types the museum numbers of the case's
// objects, one a line, a sub-number after a slash; they are stored as the objects' ids and
// shown so when the case is opened again. A number that no live object has is refused, and
// the form keeps what was typed.
TEST_F(SystemSakViewerTest, ObjekterTakesTypedMuseumNumbers)
{
    const QStringList withSubNumber = LiveObject("unr <> ''");
    const QStringList without = LiveObject("coalesce(unr, '') = ''");
    ASSERT_EQ(withSubNumber.size(), 2);
    ASSERT_EQ(without.size(), 2);
    Connection(database().asSuperuser())
        .execute(QStringLiteral("INSERT INTO nax_etno_gjenstand_o.gjenstand (museumsnr, unr, status) "
                                "VALUES ('77777', '1', 'erstattet')"));

    auto viewer = Viewer();
    viewer->show();
    viewer->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer.get()));
    ClickToolButton(viewer.get(), viewer->Actions()->acNy);
    const QString saksnr = viewer->GetCurrentID();
    ASSERT_FALSE(saksnr.isEmpty());
    ASSERT_EQ(QApplication::focusWidget(), viewer->txtGjenstander);
    QTest::keyClicks(viewer->txtGjenstander, withSubNumber[0]);
    QTest::keyClick(viewer->txtGjenstander, Qt::Key_Return);
    QTest::keyClicks(viewer->txtGjenstander, QStringLiteral(" ") + without[0] + QStringLiteral(" "));
    ClickToolButton(viewer.get(), viewer->Actions()->acLagre);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();
    const QString objekter = QStringLiteral("SELECT objekter FROM nax_felles.systemsak WHERE saksnr = ") + saksnr;
    const QString stored = withSubNumber[1] + QLatin1Char('#') + without[1] + QLatin1Char('#');
    EXPECT_EQ(Stored(objekter), stored);

    auto reopened = Viewer();
    reopened->ShowObject(saksnr, nullptr);
    reopened->show();
    EXPECT_EQ(reopened->txtGjenstander->toPlainText(), withSubNumber[0] + QLatin1Char('\n') + without[0]);

    for (const QString& unknown : {QStringLiteral("999999/9"), QStringLiteral("77777/1"), without[0] + QStringLiteral("/9")}) {
        SCOPED_TRACE(unknown.toStdString());
        messages.texts.clear();
        const QString typed = without[0] + QLatin1Char('\n') + unknown;
        reopened->txtGjenstander->setFocus();
        reopened->txtGjenstander->selectAll();
        QTest::keyClicks(reopened->txtGjenstander, without[0]);
        QTest::keyClick(reopened->txtGjenstander, Qt::Key_Return);
        QTest::keyClicks(reopened->txtGjenstander, unknown);
        ClickToolButton(reopened.get(), reopened->Actions()->acLagre);
        EXPECT_TRUE(messages.texts.join(QLatin1Char('\n'))
                        .contains(QStringLiteral("Ingen gjenstand har museumsnummer %1.").arg(unknown)))
            << messages.texts.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(reopened->txtGjenstander->toPlainText(), typed);
        EXPECT_EQ(Stored(objekter), stored);
    }
}

// The user types museum numbers into "Objekter", clicks "Beskrivelse" and types at once: the
// keys come while leaving "Objekter" looks the numbers up and shows them anew, or refuses one
// that no object has. They go where the focus is then, as a user's keys do, and a message box
// would take them: the refusal stands under "Objekter" instead, and every key arrives.
TEST_F(SystemSakViewerTest, AClickIntoBeskrivelseTakesTheKeysThatFollow)
{
    const QString known = LiveObject("unr <> ''").value(0);
    const QString typed = QStringLiteral("Skjer ved hver utskrift");
    // Real message boxes, as the user gets them.
    const TMessageDlgHook recorder = SetMessageDlgHook({});
    const auto restore = qScopeGuard([&] { SetMessageDlgHook(recorder); });
    for (const QString& unknown : {QString(), QStringLiteral("999999/9")}) {
        SCOPED_TRACE(unknown.toStdString());
        auto viewer = ActiveViewer();
        Type(known);
        if (!unknown.isEmpty()) {
            Press(Qt::Key_Return);
            Type(unknown);
        }
        QTimer::singleShot(0, [&] {
            Type(typed);
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
        QTest::mouseClick(viewer->txtBeskrivelse->viewport(), Qt::LeftButton);
        QTest::qWait(50);
        EXPECT_EQ(viewer->txtBeskrivelse->toPlainText(), typed);
        EXPECT_EQ(viewer->txtGjenstander->toPlainText(), unknown.isEmpty() ? known : known + QLatin1Char('\n') + unknown);
        const auto* refusal = viewer->findChild<QLabel*>(QStringLiteral("lblObjekterAvvist"));
        EXPECT_TRUE(refusal && refusal->isVisible() == !unknown.isEmpty());
        if (refusal && !unknown.isEmpty()) {
            EXPECT_EQ(refusal->text(), QStringLiteral("Ingen gjenstand har museumsnummer %1.").arg(unknown));
        }
        viewer->RollbackChanges();
    }
}

// A case refused at "Lagre" is told alike whether it is new or saved, however the user left
// "Objekter": once, in the save's box, which says what its buttons do; what was typed stays.
TEST_F(SystemSakViewerTest, ARefusedCaseIsToldOneWayNewOrSaved)
{
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved" : "new");
        messages.requests.clear();
        auto viewer = ActiveViewer(saved ? QStringLiteral("2") : QString());
        if (saved) {
            QTest::mouseClick(viewer->txtGjenstander->viewport(), Qt::LeftButton);
            viewer->txtGjenstander->selectAll();
        }
        Type(QStringLiteral("999999/9"));
        QTest::mouseClick(viewer->txtBeskrivelse->viewport(), Qt::LeftButton);
        Type(QStringLiteral("Skjer"));
        ClickToolButton(viewer.get(), viewer->Actions()->acLagre);
        ASSERT_EQ(messages.requests.size(), 1u);
        EXPECT_EQ(messages.requests[0].text,
                  QStringLiteral("Kan ikke lagre data. \r\nIngen gjenstand har museumsnummer "
                                 "999999/9.\r\n\r\nAvbryt: stopp her, uten å gå videre.\r\nIgnorer: gå videre med det du "
                                 "var i gang med, uten at endringene er lagret."));
        EXPECT_TRUE(messages.requests[0].buttons == (TMsgDlgBtn::mbAbort | TMsgDlgBtn::mbIgnore));
        EXPECT_EQ(viewer->txtGjenstander->toPlainText(), QStringLiteral("999999/9"));
        EXPECT_TRUE(viewer->txtBeskrivelse->toPlainText().contains(QStringLiteral("Skjer")));
        viewer->RollbackChanges();
    }
}

// The refusal names the first few unknown numbers, each cut to a sane length, and counts the
// rest, however many are typed and however long a line is.
TEST_F(SystemSakViewerTest, ARefusalNamesAFewUnknownNumbersAndCountsTheRest)
{
    const QString known = LiveObject("unr <> ''").value(0);
    QStringList thousands;
    for (int i = 1; i <= 5000; ++i)
        thousands << QStringLiteral("X-%1").arg(i);
    const QString megabyte(1 << 20, QLatin1Char('9'));
    const struct {
        const char* name;
        QString typed;
        QString told;
    } cases[] = {
        {"some among known ones", QStringList {QStringLiteral("X-1"), known, QStringLiteral("X-2")}.join(QLatin1Char('\n')),
         QStringLiteral("Ingen gjenstand har museumsnummer X-1, X-2.")},
        {"5 000 numbers", thousands.join(QLatin1Char('\n')),
         QStringLiteral("Ingen gjenstand har museumsnummer X-1, X-2, X-3, X-4, X-5, og heller ikke %1 andre av numrene "
                        "som er skrevet inn.")
             .arg(QLocale().toString(4995))},
        {"a line of a megabyte", megabyte,
         QStringLiteral("Ingen gjenstand har museumsnummer %1….").arg(QString(39, QLatin1Char('9')))},
    };
    // A memo reads what it shows only when shown.
    auto viewer = ActiveViewer(QStringLiteral("2"));
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        messages.texts.clear();
        viewer->txtGjenstander->setPlainText(test.typed);
        viewer->CommitChanges();
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("\r\n") + test.told + QStringLiteral("\r\n")))
            << messages.texts[0].left(2000).toStdString();
    }
    viewer->RollbackChanges();
}

namespace {

// Every node of a plan as EXPLAIN (FORMAT JSON) writes it, the top one first.
void ForEachPlanNode(const QJsonObject& node, const std::function<void(const QJsonObject&)>& visit)
{
    visit(node);
    for (const QJsonValue child : node[QStringLiteral("Plans")].toArray())
        ForEachPlanNode(child.toObject(), visit);
}

} // namespace

// 5 000 numbers in "Objekter" against a stored list of 500 are checked in one pass: the
// typed lines and the stored list are each read once, and no query runs once per number
// (which read the whole list again for each, and took minutes). The refusal is as before.
TEST_F(SystemSakViewerTest, ThousandsOfNumbersInObjekterAreCheckedInOnePass)
{
    const QString live = QStringLiteral("FROM (SELECT * FROM nax_etno_gjenstand_o.gjenstand WHERE status IS DISTINCT FROM "
                                        "'erstattet' ORDER BY gjenstandid LIMIT %1) g");
    const QString stored = Stored(QStringLiteral("SELECT string_agg(gjenstandid::text, '#') || '#' ") + live.arg(500));
    QStringList typed = Stored(QStringLiteral("SELECT string_agg(concat(museumsnr, '/' || nullif(unr, '')), chr(10)) ")
                               + live.arg(2500))
                            .split(QLatin1Char('\n'));
    const qsizetype known = typed.size();
    ASSERT_GT(known, 500);
    for (int i = 1; typed.size() < 5000; ++i)
        typed << QStringLiteral("X-%1").arg(i);
    Connection(database().asSuperuser())
        .execute(QStringLiteral("INSERT INTO nax_felles.systemsak (saksnr, objekter) VALUES (502, '%1')").arg(stored));
    auto viewer = ActiveViewer(QStringLiteral("502"));
    // The check: the statement that unnests the typed lines.
    std::optional<TPgStatementLog::TStatement> check;
    QStringList sent;
    {
        TPgStatementLog log;
        viewer->txtGjenstander->setPlainText(typed.join(QLatin1Char('\n')));
        viewer->CommitChanges();
        for (const TPgStatementLog::TStatement& statement : log.statements) {
            sent << QString::fromUtf8(statement.sql.left(200));
            if (statement.sql.contains("unknown_upto"))
                check = statement;
        }
    }
    viewer->RollbackChanges();
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains(
        QStringLiteral("\r\nIngen gjenstand har museumsnummer X-1, X-2, X-3, X-4, X-5, og heller ikke %1 andre av numrene "
                       "som er skrevet inn.\r\n")
            .arg(QLocale().toString(5000 - known - 5))))
        << messages.texts[0].left(2000).toStdString();

    ASSERT_TRUE(check) << "the numbers were never checked:\n" << sent.join(QLatin1Char('\n')).toStdString();
    QStringList values;
    for (const std::optional<QByteArray>& value : check->values)
        values << (value ? QString::fromUtf8(*value) : QString());
    const Connection::Result plan
        = Connection(database().asSuperuser()).execute("EXPLAIN (ANALYZE, FORMAT JSON) " + QString::fromUtf8(check->sql), values);
    ASSERT_TRUE(plan.error.isEmpty()) << plan.error.toStdString();
    ASSERT_EQ(plan.rows.size(), 1);
    const QJsonObject top
        = QJsonDocument::fromJson(plan.rows[0][0].toUtf8()).array()[0].toObject()[QStringLiteral("Plan")].toObject();
    int nodes = 0;
    ForEachPlanNode(top, [&](const QJsonObject& node) {
        ++nodes;
        const QString type = node[QStringLiteral("Node Type")].toString();
        EXPECT_NE(node[QStringLiteral("Parent Relationship")].toString(), QStringLiteral("SubPlan"))
            << type.toStdString() << " runs once per row of another";
        if (type == QStringLiteral("Function Scan"))
            EXPECT_EQ(node[QStringLiteral("Actual Loops")].toInt(), 1) << "a list read more than once";
    });
    EXPECT_GT(nodes, 1);
}

// "Objekter" holds as many objects as their stored ids fit in its column: a list that fits is
// stored; one more is refused before the server is asked, saying how many fit, and nothing
// typed is lost.
TEST_F(SystemSakViewerTest, AListLongerThanObjekterHoldsSaysHowManyFit)
{
    const QStringList object = LiveObject("unr <> ''");
    ASSERT_EQ(object.size(), 2);
    const int fit = 2000 / int(object[1].size() + 1);
    const QString objekter = QStringLiteral("SELECT coalesce(objekter, '') FROM nax_felles.systemsak WHERE saksnr = 3");
    for (const int count : {fit, fit + 1}) {
        SCOPED_TRACE(count);
        messages.texts.clear();
        const QString before = Stored(objekter);
        const QString typed = QStringList(count, object[0]).join(QLatin1Char('\n'));
        auto viewer = ActiveViewer(QStringLiteral("3"));
        viewer->txtGjenstander->setPlainText(typed);
        viewer->CommitChanges();
        if (count == fit) {
            EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(Stored(objekter), QString(object[1] + QLatin1Char('#')).repeated(count));
            continue;
        }
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_TRUE(messages.texts[0].contains(
            QStringLiteral("\r\nFor mange objekter: det er plass til %1 av de %2 som er skrevet inn. Ta bort noen, eller del "
                           "dem på flere saker.\r\n")
                .arg(QLocale().toString(fit), QLocale().toString(count))))
            << messages.texts[0].toStdString();
        EXPECT_EQ(viewer->txtGjenstander->toPlainText(), typed);
        EXPECT_EQ(Stored(objekter), before);
        viewer->RollbackChanges();
    }
}

// The guest may not change cases on the server: no field of a case takes its typing, and
// nothing is sent to be refused.
TEST_F(SystemSakViewerTest, TheFieldsTakeTypingOnlyFromLoginsTheServerLetsWrite)
{
    for (const auto& [user, writes] : {std::pair {kCurator, true}, std::pair {kGuest, false}}) {
        SCOPED_TRACE(user.toStdString());
        auto viewer = Viewer(39, user);
        viewer->ShowObject(QStringLiteral("2"), nullptr);
        viewer->show();
        viewer->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(viewer.get()));
        for (QPlainTextEdit* memo : viewer->findChildren<QPlainTextEdit*>())
            EXPECT_EQ(memo->isReadOnly(), !writes) << memo->objectName().toStdString();
        for (QLineEdit* edit : {viewer->txtSaksNr, viewer->txtPrioritering, viewer->txtVariantAv})
            EXPECT_EQ(edit->isReadOnly(), !writes) << edit->objectName().toStdString();
        for (QDateTimeEdit* date : viewer->findChildren<QDateTimeEdit*>())
            EXPECT_EQ(date->isReadOnly(), !writes) << date->objectName().toStdString();
        for (QComboBox* box : {viewer->cboStatus, viewer->cboKategori, viewer->cboAnsvarlig})
            EXPECT_EQ(box->isEnabled(), writes) << box->objectName().toStdString();

        const QString before = viewer->txtBeskrivelse->toPlainText();
        viewer->txtBeskrivelse->setFocus();
        QTest::keyClicks(viewer->txtBeskrivelse, "x");
        viewer->txtForslag->setFocus();
        EXPECT_EQ(viewer->txtBeskrivelse->toPlainText() == before, !writes);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();
        viewer->Actions()->Update();
        EXPECT_EQ(viewer->Actions()->acLagre->isEnabled(), writes);
        viewer->RollbackChanges();
    }
}

// The guest may neither make nor delete cases on the server, so the viewer offers neither.
TEST_F(SystemSakViewerTest, NyAndSlettAreOfferedOnlyToLoginsTheServerLetsWrite)
{
    for (const auto& [user, offered] : {std::pair{kCurator, true}, std::pair{kGuest, false}}) {
        SCOPED_TRACE(user.toStdString());
        auto viewer = Viewer(39, user);
        viewer->ShowObject(QStringLiteral("1"), nullptr);
        viewer->Actions()->Update();
        EXPECT_EQ(viewer->Actions()->acNy->isEnabled(), offered);
        EXPECT_EQ(viewer->Actions()->acSlett->isEnabled(), offered);
    }
}

TEST_F(SystemSakViewerTest, ADeleteWaitsForSaveAndTheGuestWritesNothing)
{
    Connection(database().asSuperuser())
        .execute(QStringLiteral("INSERT INTO nax_felles.systemsak (saksnr, beskrivelse) VALUES (500, 'Slettes')"));
    auto viewer = Viewer();
    viewer->ShowObject(QStringLiteral("500"), nullptr);
    TriggerAnswering(viewer->Actions()->acSlett, QStringLiteral("&Slett"));
    EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) FROM nax_felles.systemsak WHERE saksnr = 500")), QStringLiteral("1"));
    viewer->CommitChanges();
    EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) FROM nax_felles.systemsak WHERE saksnr = 500")), QStringLiteral("0"));

    auto guest = Viewer(39, kGuest);
    guest->ShowObject(QStringLiteral("1"), nullptr);
    guest->show();
    EXPECT_FALSE(guest->txtBeskrivelse->toPlainText().isEmpty());
    EXPECT_THAT([&] { guest->CreateNewObject(); }, RaisesWith(QStringLiteral("ORA-01031")));
}

} // namespace
