#include "F_ObjektRedigering.h"
#include "NAXF_DMain.h"
#include "NAXF_FMain.h"
#include "NAXP_StaticLinkPackages.h"
#include "NAX_CommonBasicObjectViewer.h"
#include "NAX_Dialogs.h"
#include "NAX_InterfacedMetaController.h"
#include "NAX_DynamicModuleVersionControl.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_SessionMonitor.h"
#include "NaxApplication.h"
#include "NaxCuratorModelTest.h"
#include "NaxGridView.h"
#include "NaxMessageRecorder.h"
#include "NaxResultGrid.h"
#include "NaxTestWait.h"
#include "OracleDataSet.h"
#include "OracleSession.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <functional>
#include <gmock/gmock.h>

namespace {

const QString kService = QStringLiteral("nax_restart_test");

// A window of the program as the test opens it: the search window of a table with the rows
// of the ids found, and, where the test shows one, the object of the first row in the
// table's viewer, with an edit not saved.
struct TWindowCase {
    const char* what;
    int tableId;
    QStringList ids;
    // The kind of viewer that shows the first row; none: the grid alone.
    const char* viewer;
    // How the user knows the edited object, as the notice names it when the edit is lost;
    // none where nothing is edited.
    QString named;
    // The edit, and what the viewer shows of the edited field (none: nothing to read).
    std::function<void(QWidget& viewer)> edit;
    std::function<QString(QWidget& viewer)> shown;
};

const QString kLost = QStringLiteral("Tapt");

// The user types into a field of the viewer's data set, which the viewer posts.
std::function<void(QWidget&)> Typing(const QString& dataSet, const QString& field)
{
    return [dataSet, field](QWidget& viewer) {
        auto* rows = viewer.findChild<TOracleDataSet*>(dataSet);
        ASSERT_TRUE(rows) << dataSet.toStdString();
        rows->Edit();
        rows->FieldByName(field)->SetAsString(kLost);
        rows->Post();
    };
}

// The user types into the viewer's line edit of that name and leaves it.
std::function<void(QWidget&)> TypingInto(const QString& name)
{
    return [name](QWidget& viewer) {
        auto* edit = viewer.findChild<QLineEdit*>(name);
        ASSERT_TRUE(edit) << name.toStdString();
        ASSERT_FALSE(edit->isReadOnly()) << name.toStdString();
        edit->selectAll();
        QTest::keyClicks(edit, kLost);
        Q_EMIT edit->editingFinished();
    };
}

// A change that the viewer's pages write through its session and do not commit.
std::function<void(QWidget&)> Writing(const QString& sql)
{
    return [sql](QWidget& viewer) {
        auto* basic = dynamic_cast<TNaxCommonBasicObjectViewer*>(&viewer);
        ASSERT_TRUE(basic);
        basic->GetDBServices()->ExecSQL(sql, false);
    };
}

// The text of the viewer's field of that name.
std::function<QString(QWidget&)> TextOf(const QString& name)
{
    return [name](QWidget& viewer) {
        QWidget* widget = viewer.findChild<QWidget*>(name);
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            return line->text();
        if (auto* text = qobject_cast<QPlainTextEdit*>(widget))
            return text->toPlainText();
        ADD_FAILURE() << "no field " << name.toStdString();
        return QString();
    };
}

// The card's first field in the bibliography's tree.
QTreeWidgetItem* FirstCardField(QWidget& viewer)
{
    auto* tree = viewer.findChild<QTreeWidget*>(QStringLiteral("CardStructure"));
    return tree && tree->topLevelItemCount() > 0 ? tree->topLevelItem(0)->child(0) : nullptr;
}

// No question may wait for an answer while this lives: a dialog is cancelled and counted as a
// message, and so is a modal window that no hook sees, which would wait for ever.
class NoQuestionWaits {
public:
    explicit NoQuestionWaits(QStringList& texts)
        : m_previous(SetNaxDialogHook([&texts](QDialog& dialog) {
            texts << QStringLiteral("[dialog] ") + dialog.windowTitle();
            dialog.reject();
        }))
    {
        QObject::connect(&m_modalWatch, &QTimer::timeout, [&texts] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                texts << QStringLiteral("[modal] ") + modal->windowTitle();
                modal->close();
            }
        });
        m_modalWatch.start(100);
    }
    ~NoQuestionWaits() { SetNaxDialogHook(m_previous); }
    NoQuestionWaits(const NoQuestionWaits&) = delete;
    NoQuestionWaits& operator=(const NoQuestionWaits&) = delete;

private:
    TNaxDialogHook m_previous;
    QTimer m_modalWatch;
};

class RestartWithEveryWindowTest : public NaxTest::InstalledServicesSuite {
public:
    static void SetUpTestSuite()
    {
        SetUpCuratorService(kService);
        NaxInstallFrameworkServices();
    }

protected:
    void SetUp() override { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path()); }
    void TearDown() override
    {
        window.reset();
        module.reset();
    }

    // The program as it starts: the module logged on as the user, the linked viewer
    // packages, the main window.
    void Start(const QString& user)
    {
        module = std::make_unique<TNAXFdmMain>(
            QStringList{QStringLiteral("NAX"), QStringLiteral("-u"), user + QStringLiteral("/@") + kService},
            std::make_unique<TNaxModuleVersionControl>());
        ASSERT_TRUE(module->Initialize(-1));
        NaxLinkViewerPackages();
        window = std::make_unique<TFormMain>(*module, user);
        NaxApplication::RunUserAction([&] { module->NameSessions(QStringLiteral("Nax")); });
        window->show();
    }
    // The table's search window as the navigator opens it, with the ids searched and, when
    // asked, the first row shown in the viewer as a double click shows it.
    TfrmObjektRedigering* Open(const TWindowCase& c)
    {
        TNaxMetaData_Table* table = module->MetaController().GetMetaData()->FindTableByID(c.tableId);
        EXPECT_TRUE(table) << c.tableId;
        if (!table)
            return nullptr;
        module->GetMetaController()->BrowseTable(std::make_shared<TNaxBrowseTableArguments>(table, nullptr));
        auto* search = qobject_cast<TfrmObjektRedigering*>(window->MdiArea->activeSubWindow()->widget());
        EXPECT_TRUE(search) << c.what;
        if (!search)
            return nullptr;
        Search(*search, c.ids);
        if (c.viewer)
            ShowFirstRow(*search);
        return search;
    }
    static void Search(TfrmObjektRedigering& search, const QStringList& ids)
    {
        NaxApplication::RunUserAction([&] { search.SearchForIDs(ids, false); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return !search.IsSearching(); }, NaxTest::kHungAfterMs));
        EXPECT_EQ(search.ResultDataSet()->RecordCount(), ids.size()) << search.windowTitle().toStdString();
    }
    static void ShowFirstRow(TfrmObjektRedigering& search)
    {
        search.ResultDataSet()->MoveToRow(0);
        TNaxGridView* view = search.grid1->View();
        NaxApplication::RunUserAction([&] { Q_EMIT view->doubleClicked(view->currentIndex()); });
        // The row is shown once more when its change settles, before the user edits it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !search.ChangeNodeTimer->isActive(); }, NaxTest::kHungAfterMs));
    }
    static QWidget* Viewer(TfrmObjektRedigering& search)
    {
        return search.GetViewer() ? search.GetViewer()->GetControl() : nullptr;
    }
    // Runs the ticks of the windows' timers that are waiting, as their time would run them.
    void RunTimers()
    {
        QCoreApplication::processEvents();
        for (QObject* owner : std::initializer_list<QObject*>{window.get(), module.get()}) {
            const QList<QTimer*> timers = owner->findChildren<QTimer*>();
            for (QTimer* timer : timers)
                if (timer->isActive())
                    NaxApplication::RunUserAction([timer] { QMetaObject::invokeMethod(timer, "timeout"); });
        }
        QCoreApplication::processEvents();
    }
    QString Stored(const QString& sql) { return NaxTest::Connection(database().asSuperuser()).value(sql); }
    // The object as the notice of a lost change names it: by its museum number and sub-number.
    QString NamedObject(const QString& id)
    {
        return QStringLiteral("objekt ")
            + Stored("select museumsnr || '/' || unr from nax_etno_gjenstand_o.gjenstand where gjenstandid = " + id);
    }

    NaxTest::MessageRecorder messages;
    std::unique_ptr<TNAXFdmMain> module;
    std::unique_ptr<TFormMain> window;

private:
    QTemporaryDir m_settings;
    TNaxDoaSessionMonitor m_sessionMonitor;
};

// The server ends every session of the user (as a restart does) while every kind of window
// is open, the viewers with an edit not saved. However many timers tick and windows act
// after, the user is told once, in one notice, that the connection is back, naming each
// object whose edit was lost as the user knows it; the viewers show what is stored at once.
// Then each window reads again without another word.
TEST_F(RestartWithEveryWindowTest, EveryWindowComesBackFromOneNoticeAndTheLostEditsAreGone)
{
    const NoQuestionWaits noQuestionWaits(messages.texts);
    Start(NaxTest::kAdministrator);
    ASSERT_FALSE(HasFatalFailure());
    const QString object = Stored("select min(gjenstandid) from nax_etno_gjenstand_o.gjenstand where unr = '1'");
    const QString revised = Stored("select min(gjenstandid) from nax_etno_gjenstand_o.view_etno_magasinrevisjon "
                                   "where gjenstandid <> " + object + " and coalesce(unr, '') <> ''");
    const auto museumNumber = [&](const QString& id) {
        return Stored("select museumsnr || '/' || unr from nax_etno_gjenstand_o.gjenstand where gjenstandid = " + id);
    };
    const QString event = Stored("select min(h.hid) from nax_etno_gjenstand_o.hendelser h join "
                                 "nax_etno_gjenstand_o.hendelse_hendelsestyper t on t.hid = h.hid join "
                                 "nax_etno_gjenstand_o.hendelsestyper ht on ht.hendelsestypeid = t.hendelsestypeid "
                                 "where h.avsluttet = '0' and ht.hendelsestype = 'utlaan'");
    const QString accession
        = Stored("select min(i.hid) from nax_etno_gjenstand_o.innkomster i join nax_etno_gjenstand_o.hendelser h "
                 "on h.hid = i.hid where i.innkomsttyper = 'innkomst.mottak' and h.avsluttet = '0'");
    const auto typeCaption = [&](const QString& type) {
        return Stored("select nax_etno_gjenstand_o.hendelsestype_tekst('" + type + "')");
    };
    const QString card = Stored("select min(bibl_id) from nax_felles.v_bibliografi");
    const QString cardCaption = Stored("select forfattar_tittel from nax_felles.v_bibliografi where bibl_id = " + card);
    const QString untouched
        = QStringLiteral("update nax_etno_gjenstand_o.gjenstand set antall = antall where gjenstandid = ");
    const QList<TWindowCase> cases{
        {"søk", 2, {object, revised}, nullptr, {}, {}, {}},
        {"gjenstand", 1, {object}, "TEtnoGjenstand", "objekt " + museumNumber(object), Writing(untouched + object), {}},
        {"magasinrevisjon", 3, {revised}, "TNAXEtnografisk", "objekt " + museumNumber(revised),
         Writing(untouched + revised), {}},
        {"hendelse", 5, {event}, "TNAXV_HeleEtnografisk", "hendelse " + event + " (" + typeCaption("utlaan") + ")",
         TypingInto("edSaksnr"), TextOf("edSaksnr")},
        {"innkomst", 6, {accession}, "TEtnoMottaksviewer",
         "innkomst " + accession + " (" + typeCaption("innkomst.mottak") + ")",
         TypingInto("edSaksnr"), TextOf("edSaksnr")},
        {"bibliografi", 40, {card}, "TBibliographyViewer", "seddelen «" + cardCaption + "»",
         [](QWidget& viewer) {
             QTreeWidgetItem* field = FirstCardField(viewer);
             ASSERT_TRUE(field);
             field->treeWidget()->setCurrentItem(field);
             Typing("DataSetDelfelt", "DELFELT_TEKST")(viewer);
         },
         [](QWidget& viewer) { return FirstCardField(viewer) ? FirstCardField(viewer)->text(0) : QString(); }},
        {"systemsak", 39, {"1"}, "TNAXV_SystemSak", "sak 1", Typing("dsetSak", "BESKRIVELSE"),
         TextOf("txtBeskrivelse")},
        // A translation is kept when its row is left: the edit is one being typed.
        {"oversettelse", 41, {"FEIL_ATTRIBUTT_FINNES"}, "TNAXTranslationViewer", "teksten «FEIL_ATTRIBUTT_FINNES»",
         [](QWidget& viewer) {
             auto* rows = viewer.findChild<TOracleDataSet*>(QStringLiteral("DSetTranslations"));
             ASSERT_TRUE(rows && !rows->IsEmpty());
             rows->Edit();
             rows->FieldByName(QStringLiteral("STRING"))->SetAsString(kLost);
         },
         [](QWidget& viewer) {
             auto* rows = viewer.findChild<TOracleDataSet*>(QStringLiteral("DSetTranslations"));
             return rows->FieldByName(QStringLiteral("STRING"))->AsString();
         }},
    };

    QList<TfrmObjektRedigering*> searches;
    QMap<QString, QString> stored;
    for (const TWindowCase& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmObjektRedigering* search = Open(c);
        ASSERT_TRUE(search);
        searches << search;
        QWidget* viewer = Viewer(*search);
        if (c.viewer) {
            ASSERT_TRUE(viewer);
            ASSERT_STREQ(viewer->metaObject()->className(), c.viewer);
        }
        if (c.shown)
            stored[c.what] = c.shown(*viewer);
        if (c.edit)
            c.edit(*viewer);
        ASSERT_FALSE(HasFatalFailure());
        if (c.shown)
            ASSERT_THAT(c.shown(*viewer).toStdString(), ::testing::HasSubstr(kLost.toStdString()));
    }
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();

    const auto ended = NaxTest::Connection(database().asSuperuser())
                           .execute(QStringLiteral("select pg_terminate_backend(pid, 10000) from pg_stat_activity "
                                                   "where datname = '%1' and usename = '%2'")
                                        .arg(database().name(), NaxTest::kAdministrator));
    ASSERT_TRUE(ended.error.isEmpty()) << ended.error.toStdString();
    RunTimers();
    // The first re-read, if no timer did, finds the connection lost, and every session comes
    // back.
    Search(*searches.first(), cases.first().ids);
    RunTimers();

    ASSERT_EQ(messages.texts.size(), 1) << messages.texts.join("\n----\n").toStdString();
    QStringList sentences = messages.texts.first().split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(sentences.takeFirst(), QStringLiteral("Forbindelsen til databasen ble brutt, og er gjenopprettet."));
    QStringList expected;
    for (const TWindowCase& c : cases)
        if (!c.named.isEmpty())
            expected << QStringLiteral("Endringene i %1 var ikke lagret og er tapt. Objektet er lest inn på nytt.")
                            .arg(c.named);
    EXPECT_THAT(sentences, ::testing::UnorderedElementsAreArray(expected));
    for (int index = 0; index < cases.size(); ++index) {
        const TWindowCase& c = cases[index];
        SCOPED_TRACE(c.what);
        if (c.shown)
            EXPECT_EQ(c.shown(*Viewer(*searches[index])), stored[c.what]) << "the lost edit is gone at once";
    }

    for (int index = 0; index < cases.size(); ++index) {
        const TWindowCase& c = cases[index];
        SCOPED_TRACE(c.what);
        Search(*searches[index], c.ids);
        if (c.viewer)
            ShowFirstRow(*searches[index]);
        if (c.shown)
            EXPECT_EQ(c.shown(*Viewer(*searches[index])), stored[c.what]);
    }
    RunTimers();
    EXPECT_EQ(messages.texts.size(), 1) << messages.texts.join("\n----\n").toStdString();
}

// The server is stopped and started again while the storage revision holds a new revision not
// saved, with a term typed into its term cell, and the object editor a change not saved. While
// the server is away their changes stay offered for saving: nothing lost looks saved. Once it
// is back the user is told once which changes went, and the viewers show what is stored,
// whether a check of the viewers finds the server back or the user's Enter in the term cell
// does; the grid keeps its editor while it writes the typed term, and the program goes on.
TEST_F(RestartWithEveryWindowTest, AServerRestartTellsEveryLostChangeOnceAndNoneLooksSaved)
{
    const NoQuestionWaits noQuestionWaits(messages.texts);
    Start(NaxTest::kAdministrator);
    ASSERT_FALSE(HasFatalFailure());
    const QString object = Stored("select max(gjenstandid) from nax_etno_gjenstand_o.gjenstand where unr = '1'");
    const QString revised = Stored(
        "select max(v.gjenstandid) from nax_etno_gjenstand_o.view_etno_magasinrevisjon v where v.gjenstandid <> "
        + object + " and coalesce(v.unr, '') <> '' and exists (select 1 from nax_etno_gjenstand_o.gjenstand_gjterm t "
        "where t.gjenstandid = v.gjenstandid and t.hid = gyldigrevitapakke.sisteklassifikasjonhid(v.gjenstandid))");
    ASSERT_FALSE(object.isEmpty() || revised.isEmpty());
    const QString untouched
        = QStringLiteral("update nax_etno_gjenstand_o.gjenstand set antall = antall where gjenstandid = ");
    const QString told = QStringLiteral("Endringene i %1 var ikke lagret og er tapt. Objektet er lest inn på nytt.");
    const auto lagre = [](QWidget& viewer) { return viewer.findChild<QAction*>(QStringLiteral("ActionCommit")); };

    const struct {
        const char* what;
        bool userActsFirst;
    } cases[] = {{"a check of the viewers finds the server back", false}, {"Enter in the term cell finds it", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmObjektRedigering* editing = Open({"gjenstand", 1, {object}, "TEtnoGjenstand", {}, {}, {}});
        TfrmObjektRedigering* revising = Open({"magasinrevisjon", 3, {revised}, "TNAXEtnografisk", {}, {}, {}});
        ASSERT_TRUE(editing && revising);
        QWidget* editor = Viewer(*editing);
        QWidget* revision = Viewer(*revising);
        ASSERT_TRUE(editor && revision);
        for (QWidget* viewer : {editor, revision}) {
            ASSERT_TRUE(lagre(*viewer));
            // Every check of the viewer's changes asks its session, as one does after a while.
            dynamic_cast<TNaxCommonBasicObjectViewer&>(*viewer).SetClock(
                [time = std::chrono::steady_clock::now()]() mutable {
                    time += 2 * TNaxCommonBasicObjectViewer::kModifiedCheckInterval;
                    return time;
                });
        }
        Writing(untouched + object)(*editor);
        auto* revisionId = revision->findChild<QLineEdit*>(QStringLiteral("edRevisjonsID"));
        ASSERT_TRUE(revisionId);
        const QString stored = revisionId->text();
        NaxApplication::RunUserAction(
            [&] { revision->findChild<QAction*>(QStringLiteral("Ac_nyMagasinHendelse"))->trigger(); });
        const QString made = revisionId->text();
        ASSERT_NE(made, stored) << "a new revision";
        auto* terms = revision->findChild<QTableView*>(QStringLiteral("grdGjenstand"));
        ASSERT_TRUE(terms && terms->model()->rowCount() > 0);
        int column = 0;
        while (column < terms->model()->columnCount()
               && terms->model()->headerData(column, Qt::Horizontal).toString() != QStringLiteral("Gjenstand:"))
            ++column;
        const QModelIndex term = terms->model()->index(0, column);
        terms->setCurrentIndex(term);
        terms->edit(term);
        const QPointer<QWidget> typing = terms->indexWidget(term);
        ASSERT_TRUE(typing);
        QTest::keyClicks(typing, QStringLiteral("kniv"));

        {
            NaxTest::ServerAway away(database());
            // The checks find the connection gone; it cannot come back yet.
            RunTimers();
            RunTimers();
            for (QWidget* viewer : {editor, revision})
                EXPECT_TRUE(lagre(*viewer)->isEnabled()) << viewer->metaObject()->className() << ": looks saved";
        }
        messages.texts.clear();
        if (c.userActsFirst) {
            // The notice comes while the grid writes the typed term. The box runs the event
            // loop while the user reads it, and the grid's editor must outlive it: the grid
            // goes on with it when the box closes.
            bool editorGoneUnderTheNotice = false;
            TMessageDlgHook recorder;
            recorder = SetMessageDlgHook([&](const TMessageDlgRequest& request) {
                QEventLoop reading;
                QTimer::singleShot(100, &reading, &QEventLoop::quit);
                reading.exec();
                editorGoneUnderTheNotice = editorGoneUnderTheNotice || typing.isNull();
                return recorder(request);
            });
            QTest::keyClick(typing, Qt::Key_Return);
            // The grid writes the typed term once the key is handled.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            SetMessageDlgHook(recorder);
            EXPECT_FALSE(editorGoneUnderTheNotice) << "the grid's editor went while it wrote the typed term";
        }
        RunTimers();
        ASSERT_EQ(messages.texts.size(), 1) << messages.texts.join("\n----\n").toStdString();
        EXPECT_THAT(messages.texts.first().split('\n', Qt::SkipEmptyParts),
                    ::testing::UnorderedElementsAre(
                        QStringLiteral("Forbindelsen til databasen ble brutt, og er gjenopprettet."),
                        told.arg(NamedObject(object)), told.arg(NamedObject(revised))));
        EXPECT_EQ(revisionId->text(), stored) << "the stored revision";
        // The actions follow at their next update.
        RunTimers();
        for (QWidget* viewer : {editor, revision})
            EXPECT_FALSE(lagre(*viewer)->isEnabled()) << viewer->metaObject()->className();
        EXPECT_EQ(Stored("select count(*) from nax_etno_gjenstand_o.hendelser where hid = " + made), "0");

        // The program goes on: the windows search and show again without another word.
        for (TfrmObjektRedigering* search : {editing, revising}) {
            Search(*search, {search == editing ? object : revised});
            ShowFirstRow(*search);
        }
        RunTimers();
        EXPECT_EQ(messages.texts.size(), 1) << messages.texts.join("\n----\n").toStdString();
        window->MdiArea->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
