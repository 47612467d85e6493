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
#include <QScopeGuard>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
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
    // No question may wait for an answer: a dialog is cancelled and counted as a message.
    const TNaxDialogHook previous = SetNaxDialogHook([&](QDialog& dialog) {
        messages.texts << QStringLiteral("[dialog] ") + dialog.windowTitle();
        dialog.reject();
    });
    const auto restoreHook = qScopeGuard([&] { SetNaxDialogHook(previous); });
    // A modal window that no hook sees would wait for ever: it is closed and counted too.
    QTimer modalWatch;
    QObject::connect(&modalWatch, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            messages.texts << QStringLiteral("[modal] ") + modal->windowTitle();
            modal->close();
        }
    });
    modalWatch.start(100);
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

} // namespace
