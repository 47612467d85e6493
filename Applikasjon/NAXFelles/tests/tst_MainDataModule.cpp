/*
 * Tests how the main data module starts from its command-line switches: logon, application choice,
 * the two sessions, the explorer root and its tools, the package dialog, session names and session
 * languages. It also tests the module's lists of size-move, idle and operation handlers, and the
 * upgrade check run against a version control that records calls. The fixture's start() replaces
 * the module and initialises it, and every test gets fresh user settings in a temporary directory.
 * ModalDialogCanceller and QuestionAnswers stand in for the user at modal dialogs and framework
 * questions.
 */
#include "NAXF_DMain.h"
#include "NAX_DynamicModuleVersionControl.h"
#include "NAX_DBExplorer.h"
#include "NAX_ExplorerControllers.h"
#include "NAX_Dialogs.h"
#include "NAX_GraphicSymbols.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataOperations.h"
#include "NAX_MetaDataTable.h"
#include "NAX_QuerySystem.h"
#include "NAX_Registry.h"
#include "NaxCuratorModelTest.h"
#include "NaxMessageRecorder.h"
#include "NaxTestConnection.h"
#include "NaxTestDatabase.h"
#include "OracleQuery.h"
#include "OracleSession.h"

#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace {

// Service name for this suite, used in the logon string built by curatorLogon().
const QString kService = QStringLiteral("nax_main_module_test");

// One operation name on two tables of the demo metadata, and the same name in another letter
// case on a third.
const char* const kCaseOperations = R"SQL(
INSERT INTO nax_metadata.skjema__operasjon (tabell_id, navn, tittel, rad_mot_rad, rad_mot_tabell,
    operasjon_paa_rad, alle_rader_i_resultatsett, er_drastisk, kilde_tabell_id) VALUES
  (1, 'test_flett', 'Flett', '0', '0', '1', '0', '0', NULL),
  (4, 'test_flett', 'Flett', '0', '0', '1', '0', '0', NULL),
  (5, 'Test_flett', 'Flett', '0', '0', '1', '0', '0', NULL);
)SQL";

// Cancels every modal dialog that comes up, as a user closing the logon dialog would.
class ModalDialogCanceller {
public:
    // A 5 ms timer keeps firing inside a modal dialog's own event loop. It rejects whichever
    // dialog is the active modal widget and counts each one it rejects.
    ModalDialogCanceller()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++cancelled;
                dialog->reject();
            }
        });
        m_poll.start(5);
    }
    int cancelled = 0;

private:
    QTimer m_poll;
};

// Runs the SQL on the given session and returns the first field as a string.
QString SelectOn(TOracleSession* session, const QString& sql)
{
    TOracleQuery query;
    query.SetSession(session);
    query.SetSQL(sql);
    query.Execute();
    return query.Field(0).toString();
}

// Does nothing when run. Only the handler's identity matters, since operations are compared with
// it.
class IdleHandler final : public TNaxOperationBase {
public:
    void Execute(INaxOperationArguments&) override {}
};

class MainDataModuleTest : public NaxTest::InstalledServicesSuite {
public:
    // Installs the services together with the extra operations.
    static void SetUpTestSuite() { SetUpInstalledServices(kService, QString::fromUtf8(kCaseOperations)); }

protected:
    void SetUp() override { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path()); }

    // The module started with the switches, as the program starts it.
    bool start(const QStringList& switches)
    {
        // The old module is destroyed before a new one is built.
        module.reset();
        module = std::make_unique<TNAXFdmMain>(QStringList{QStringLiteral("NAX")} + switches,
                                               std::make_unique<TNaxModuleVersionControl>());
        return module->Initialize(-1);
    }
    // Returns the two switch values, "-u" and "kurator/@service", so a test can append more
    // switches or take the logon value alone.
    static QStringList curatorLogon() { return {QStringLiteral("-u"), NaxTest::kCurator + QStringLiteral("/@") + kService}; }

    NaxTest::MessageRecorder messages;
    std::unique_ptr<TNAXFdmMain> module;

private:
    QTemporaryDir m_settings;
};

TEST_F(MainDataModuleTest, TheLogonSwitchStartsTheApplicationWithoutTheDialog)
{
    // "-u", "-U" and "/u" are all accepted as the logon switch.
    for (const QString& switchName : {QStringLiteral("-u"), QStringLiteral("-U"), QStringLiteral("/u")}) {
        SCOPED_TRACE(switchName.toStdString());
        ModalDialogCanceller dialogs;
        // at(1) is the logon value that follows the switch.
        ASSERT_TRUE(start({switchName, curatorLogon().at(1)}));
        EXPECT_EQ(dialogs.cancelled, 0);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();
        // Without "-a", the application id is -1.
        EXPECT_EQ(module->MetaController().GetApplicationID(), -1);
        EXPECT_TRUE(module->MetaController().GetActive());
        ASSERT_TRUE(module->ListSession()->Connected());
        // The searches of the program know the advanced text search.
        EXPECT_TRUE(NaxQueryConstraintReaders().FindReader(QStringLiteral("AdvancedString")));
    }
}

TEST_F(MainDataModuleTest, TheListSessionHasTheRolesAndSchemaOfTheMainSession)
{
    ASSERT_TRUE(start(curatorLogon()));
    // Sorting in string_agg makes the role lists comparable as plain strings.
    const QString roles = QStringLiteral("select string_agg(role, ',' order by role) from session_roles");
    const QString schema = QStringLiteral("select current_schema from dual");
    const QString mainRoles = SelectOn(module->MainSession(), roles);
    EXPECT_FALSE(mainRoles.isEmpty());
    EXPECT_EQ(SelectOn(module->ListSession(), roles), mainRoles);
    EXPECT_EQ(SelectOn(module->ListSession(), schema), SelectOn(module->MainSession(), schema));
}

TEST_F(MainDataModuleTest, CancellingTheLogonDialogEndsTheStartUp)
{
    ModalDialogCanceller dialogs;
    // With no logon switch the logon dialog comes up. It is cancelled exactly once, and Initialize
    // returns false with nothing connected.
    EXPECT_FALSE(start({}));
    EXPECT_EQ(dialogs.cancelled, 1);
    EXPECT_FALSE(module->MainSession()->Connected());
    EXPECT_FALSE(module->MetaController().GetActive());
}

TEST_F(MainDataModuleTest, SwitchAChoosesTheApplication)
{
    ASSERT_TRUE(start(curatorLogon() + QStringList{QStringLiteral("-a"), QStringLiteral("12")}));
    EXPECT_EQ(module->MetaController().GetApplicationID(), 12);
    EXPECT_TRUE(module->MetaController().GetActive());
}

TEST_F(MainDataModuleTest, AnApplicationIdThatIsNoNumberIsShownAndLeavesTheMetadataInactive)
{
    // Initialize still succeeds with an invalid application id. Exactly one message names the bad
    // value, the metadata stays inactive, the list session is connected, and no explorer root is
    // built.
    EXPECT_TRUE(start(curatorLogon() + QStringList{QStringLiteral("-a"), QStringLiteral("ord")}));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_THAT(messages.texts.first().toStdString(), HasSubstr("«ord» er ikke et gyldig heltall"));
    EXPECT_FALSE(module->MetaController().GetActive());
    EXPECT_TRUE(module->ListSession()->Connected());
    EXPECT_EQ(module->DirectoryController().GetRootDirectory(), nullptr);
}

TEST_F(MainDataModuleTest, TheApplicationHandsOutTheModulesServicesWhileTheModuleExists)
{
    ASSERT_TRUE(start(curatorLogon()));
    // The application is the module itself, seen through INaxApplication. Once the module is
    // destroyed, GetNaxApplication throws.
    const std::shared_ptr<INaxApplication> application = GetNaxApplication();
    EXPECT_EQ(application.get(), static_cast<INaxApplication*>(module.get()));
    EXPECT_TRUE(application->GetPostOffice());
    EXPECT_TRUE(application->GetMetaController());
    EXPECT_TRUE(application->GetDBRegister());
    EXPECT_EQ(application->GetDirectoryController()->GetDirectoryController(), &module->DirectoryController());
    EXPECT_EQ(&application->GetApplicationEvents(), static_cast<INaxApplicationEvents*>(module.get()));
    module.reset();
    EXPECT_ANY_THROW(GetNaxApplication());
}

// Lists, shortcuts and data sources are marked with overlays 0 to 2 of the table-icon lists.
TEST_F(MainDataModuleTest, TheStartUpMakesTheObjectSearchAndListIconsOverlays)
{
    ASSERT_TRUE(start(curatorLogon()));
    for (TNaxPlatformImageList* icons :
         {&module->MetaController().GetSmallTableImages(), &module->MetaController().GetLargeTableImages()}) {
        EXPECT_EQ(icons->OverlayImageIndex(0), 6);
        EXPECT_EQ(icons->OverlayImageIndex(1), 2);
        EXPECT_EQ(icons->OverlayImageIndex(2), 3);
    }
}

TEST_F(MainDataModuleTest, TheExplorerRootHasTheMetaControllerAndTheListSession)
{
    ASSERT_TRUE(start(curatorLogon()));
    // The root directory is built over the meta controller and the list session, and its caption
    // is the application's display name.
    auto* root = dynamic_cast<TNaxDBRootDirectoryObject*>(module->DirectoryController().GetRootDirectory());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetMetaController(), &module->MetaController());
    EXPECT_EQ(root->GetSession(), module->ListSession());
    EXPECT_EQ(root->GetCaption(), QGuiApplication::applicationDisplayName());
    EXPECT_FALSE(NaxImageListIcon(root->GetSmallImages(), root->GetImageIndex()).isNull());
    EXPECT_FALSE(NaxImageListIcon(root->GetLargeImages(), root->GetImageIndex()).isNull());
    // The root refuses to be deleted.
    EXPECT_FALSE(root->Delete());
    const std::shared_ptr<INaxDirectoryContentController> contents = root->GetContentController();
    QStringList columns;
    for (const TNaxDirectoryContentColumn& column : contents->GetColumns())
        columns << column.Caption;
    EXPECT_EQ(columns, (QStringList{QStringLiteral("Navn"), QStringLiteral("Type"), QStringLiteral("Eier")}));
}

// Each tool is carried out by the host through its one operation, by name.
TEST_F(MainDataModuleTest, TheExplorerRootHoldsTheToolsWithTheRootsPictures)
{
    ASSERT_TRUE(start(curatorLogon()));
    TNaxDirectoryObject* root = module->DirectoryController().GetRootDirectory();
    // The root holds three subdirectories and no content of its own.
    ASSERT_EQ(root->GetSubDirectoryCount(), 3);
    EXPECT_EQ(root->GetContentCount(), 0);
    EXPECT_EQ(root->GetSubDirectory(0)->GetCaption(), QStringLiteral("Datakilder"));
    EXPECT_EQ(root->GetSubDirectory(1)->GetCaption(), QStringLiteral("Utvalg"));
    auto* tools = dynamic_cast<TNaxDBToolsDirectoryObject*>(root->GetSubDirectory(2));
    ASSERT_TRUE(tools);
    EXPECT_EQ(tools->GetCaption(), QStringLiteral("Verktøy"));
    EXPECT_EQ(tools->GetMetaController(), &module->MetaController());
    EXPECT_EQ(tools->GetSubDirectoryCount(), 0);
    EXPECT_FALSE(tools->Delete());
    ASSERT_EQ(tools->GetContentCount(), 3);
    QStringList shown;
    for (TNaxDirectoryContentObject* object :
         {static_cast<TNaxDirectoryContentObject*>(tools), tools->GetContent(0), tools->GetContent(1), tools->GetContent(2)}) {
        // Each object's default operation is the one recorded.
        const TNaxDirectoryOperation* operation = object->GetOperations().GetItem(object->GetOperations().DefaultIndex());
        // Each entry reads "caption image-index operation-name operation-caption".
        shown << QStringLiteral("%1 %2 %3 %4")
                     .arg(object->GetCaption())
                     .arg(object->GetImageIndex())
                     .arg(operation->GetName(), operation->GetCaption());
        EXPECT_FALSE(NaxImageListIcon(object->GetSmallImages(), object->GetImageIndex()).isNull());
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Verktøy 5 NaxDirectoryOperationExplore Åpne"),
                                  QStringLiteral("Utforsker 8 NaxDirectoryOperationExplore Åpne"),
                                  QStringLiteral("Endre passord 9 NaxExplorerSetDBPassword Åpne"),
                                  QStringLiteral("SQL-vindu 10 NaxExplorerOpenSQLWindow Åpne")}));
    EXPECT_EQ(tools->GetSelectedImageIndex(), 5);
}

// The package open dialog opens at the administrator's package folder, or at the program's
// own folder when none is set.
TEST_F(MainDataModuleTest, ThePackageOpenDialogShowsPackagesAndProgramsInThePackageFolder)
{
    const QString packageFolder = QDir::tempPath();
    // The round that sets nothing must come first, because the registry value set in the later
    // round stays in this test's settings.
    for (const QString& setFolder : {QString(), packageFolder}) {
        SCOPED_TRACE(setFolder.toStdString());
        if (!setFolder.isEmpty())
            OpenUserRegistry()->setValue(QStringLiteral("Admin/VersionControl/BplDirectory"), setFolder);
        ASSERT_TRUE(start(curatorLogon()));
        QFileDialog& dialog = module->RegisterViewerOpenDialog();
        EXPECT_EQ(dialog.directory().absolutePath(),
                  setFolder.isEmpty() ? QCoreApplication::applicationDirPath() : packageFolder);
        EXPECT_EQ(dialog.nameFilters(), (QStringList{QStringLiteral("Pakker (*.bpl)"), QStringLiteral("Programfiler (*.exe)")}));
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
    }
}

TEST_F(MainDataModuleTest, ANewSessionHasTheLogonRolesAndSchemaOfTheMainSession)
{
    ASSERT_TRUE(start(curatorLogon()));
    // NewSession returns a connected session owned by the caller.
    const std::unique_ptr<TOracleSession> session = module->NewSession();
    ASSERT_TRUE(session->Connected());
    const QString roles = QStringLiteral("select string_agg(role, ',' order by role) from session_roles");
    const QString schema = QStringLiteral("select current_schema from dual");
    EXPECT_EQ(SelectOn(session.get(), roles), SelectOn(module->MainSession(), roles));
    EXPECT_EQ(SelectOn(session.get(), schema), SelectOn(module->MainSession(), schema));
    QObject notASession;
    // Passing an object that is not a session throws.
    EXPECT_ANY_THROW(module->ConnectSession(&notASession));
}

// A window that writes down the events it is told of.
class EventRecorder final : public QObject {
public:
    // Records the call and reports done according to idleDone.
    void Idle(QObject*, bool& done)
    {
        calls << QStringLiteral("idle");
        done = idleDone;
    }
    void EnterSizeMove(QObject* sender) { calls << QStringLiteral("enter ") + sender->objectName(); }
    void ExitSizeMove(QObject* sender) { calls << QStringLiteral("exit ") + sender->objectName(); }

    bool idleDone = true;
    QStringList calls;
};

TEST_F(MainDataModuleTest, AHandlerIsCalledOnceHoweverOftenItWasAddedAndNotAfterItsRemoval)
{
    // The module is built but not initialised. Its event handler lists work without a logon.
    module = std::make_unique<TNAXFdmMain>(QStringList{QStringLiteral("NAX")}, std::make_unique<TNaxModuleVersionControl>());
    INaxApplicationEvents& events = module->GetApplicationEvents();
    EventRecorder first, second;
    QObject window;
    window.setObjectName(QStringLiteral("vindu"));
    // Adding the same object and method twice registers it once.
    for (int time = 0; time < 2; ++time) {
        events.AddEnterSizeMoveHandler({&first, &EventRecorder::EnterSizeMove});
        events.AddExitSizeMoveHandler({&first, &EventRecorder::ExitSizeMove});
    }
    events.AddEnterSizeMoveHandler({&second, &EventRecorder::EnterSizeMove});
    // The same object with another method is another handler.
    events.AddEnterSizeMoveHandler({&first, &EventRecorder::ExitSizeMove});
    events.NotifyEnterSizeMove(&window);
    events.NotifyExitSizeMove(&window);
    EXPECT_EQ(first.calls, (QStringList{QStringLiteral("enter vindu"), QStringLiteral("exit vindu"), QStringLiteral("exit vindu")}));
    EXPECT_EQ(second.calls, QStringList{QStringLiteral("enter vindu")});

    // One removal takes out a handler even though it was added twice. Afterwards only the (first,
    // ExitSizeMove) pair in the enter list is left, so first records a single "exit vindu".
    events.RemoveEnterSizeMoveHandler({&first, &EventRecorder::EnterSizeMove});
    events.RemoveExitSizeMoveHandler({&first, &EventRecorder::ExitSizeMove});
    first.calls.clear();
    events.NotifyEnterSizeMove(&window);
    events.NotifyExitSizeMove(&window);
    EXPECT_EQ(first.calls, QStringList{QStringLiteral("exit vindu")});
}

TEST_F(MainDataModuleTest, IdleIsDoneOnlyWhenEveryIdleHandlerIsDone)
{
    module = std::make_unique<TNAXFdmMain>(QStringList{QStringLiteral("NAX")}, std::make_unique<TNaxModuleVersionControl>());
    bool done = false;
    // With no handlers, idle counts as done.
    module->ApplicationIdle(nullptr, done);
    EXPECT_TRUE(done);

    EventRecorder busy, finished;
    busy.idleDone = false;
    // busy is added twice but called once. Because busy is not done, the round as a whole is not
    // done, even though finished is.
    for (EventRecorder* recorder : {&busy, &busy, &finished})
        module->AddIdleHandler({recorder, &EventRecorder::Idle});
    module->ApplicationIdle(nullptr, done);
    EXPECT_FALSE(done);
    EXPECT_EQ(busy.calls.size(), 1);
    EXPECT_EQ(finished.calls.size(), 1);

    // The program's event loop calls the handlers when it has nothing else to do.
    module->RemoveIdleHandler({&busy, &EventRecorder::Idle});
    finished.calls.clear();
    // Running an event loop for 50 ms lets the application's idle processing call the handlers.
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(finished.calls.isEmpty());
    busy.calls.clear();
    module->ApplicationIdle(nullptr, done);
    EXPECT_TRUE(done);
    EXPECT_TRUE(busy.calls.isEmpty());
}

// A handler that removes another during a round keeps it from being called in that round
// (it may be gone); an idle handler's error is shown and the event loop goes on.
TEST_F(MainDataModuleTest, HandlersRemovedOrFailingDuringARoundAreHandled)
{
    module = std::make_unique<TNAXFdmMain>(QStringList{QStringLiteral("NAX")}, std::make_unique<TNaxModuleVersionControl>());
    INaxApplicationEvents& events = module->GetApplicationEvents();
    EventRecorder later;
    QObject window;
    window.setObjectName(QStringLiteral("vindu"));
    class Remover final : public QObject {
    public:
        INaxApplicationEvents* events = nullptr;
        EventRecorder* other = nullptr;
        void EnterSizeMove(QObject*) { events->RemoveEnterSizeMoveHandler({other, &EventRecorder::EnterSizeMove}); }
    } remover;
    remover.events = &events;
    remover.other = &later;
    // remover runs before later, and removing later during the round keeps it from being called in
    // that round.
    events.AddEnterSizeMoveHandler({&remover, &Remover::EnterSizeMove});
    events.AddEnterSizeMoveHandler({&later, &EventRecorder::EnterSizeMove});
    events.NotifyEnterSizeMove(&window);
    EXPECT_TRUE(later.calls.isEmpty());

    class Failing final : public QObject {
    public:
        int calls = 0;
        void Idle(QObject*, bool&)
        {
            ++calls;
            throw Exception(QStringLiteral("tomgangsfeil"));
        }
    } failing;
    // The failing handler throws in every idle round. Its error is shown and the loop goes on, so
    // it is called again.
    module->AddIdleHandler({&failing, &Failing::Idle});
    // The recorder created here collects only messages raised from this point on.
    NaxTest::MessageRecorder messages;
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    module->RemoveIdleHandler({&failing, &Failing::Idle});
    EXPECT_GT(failing.calls, 0);
    ASSERT_FALSE(messages.texts.isEmpty());
    EXPECT_TRUE(messages.texts.first().contains(QStringLiteral("tomgangsfeil")));
}

TEST_F(MainDataModuleTest, TheServerShowsTheTwoSessionsByName)
{
    ASSERT_TRUE(start(curatorLogon()));
    // Names both sessions with the prefix, and the names reach the server with each session's next
    // statement.
    module->NameSessions(QStringLiteral("Nax"));
    // The names go with each session's next statement.
    for (TOracleSession* session : {module->MainSession(), module->ListSession()}) {
        TOracleQuery query;
        query.SetSession(session);
        query.SetSQL(QStringLiteral("select 1 from dual"));
        query.Execute();
    }
    // Reads the curator's connections to this database from the server, with names sorted.
    const QString names = NaxTest::Connection(database().asSuperuser())
                              .value(QStringLiteral("select string_agg(application_name, ',' order by application_name) "
                                                    "from pg_stat_activity where datname = '%1' and usename = 'kurator' "
                                                    "and application_name like 'Nax%%'")
                                         .arg(database().name()));
    EXPECT_EQ(names, QStringLiteral("Nax - Hovudsesjon,Nax - Listesesjon"));
}

TEST_F(MainDataModuleTest, AnOperationHandlerGoesToEveryOperationOfThatExactName)
{
    ASSERT_TRUE(start(curatorLogon()));
    auto handler = std::make_shared<IdleHandler>();
    // A name that no operation has registers nothing and returns false.
    EXPECT_FALSE(module->RegisterOperationHandler(QStringLiteral("finnes_ikke"), handler));
    EXPECT_TRUE(module->RegisterOperationHandler(QStringLiteral("test_flett"), handler));
    const auto operations = module->GetMetaData()->GetOperationSystem()->GetOperations();
    QStringList handled;
    for (int index = 0; index < operations->GetCount(); ++index) {
        const auto operation = operations->GetItem(index);
        if (operation->GetHandler() == handler)
            handled << QStringLiteral("%1 %2").arg(operation->GetTable()->GetTableID()).arg(operation->GetName());
    }
    handled.sort();
    // Names are matched exactly, letter case included, so table 5's "Test_flett" gets no handler.
    EXPECT_EQ(handled, (QStringList{QStringLiteral("1 test_flett"), QStringLiteral("4 test_flett")}));
}

// A session of the default locale's language logs on, and one of a language the server has
// no name for logs on too, with nothing set.
TEST_F(MainDataModuleTest, EverySessionLanguageLogsOn)
{
    struct Case {
        QLocale::Language language;
        QString expected;
    };
    // Keeps the default locale so it can be set back after the loop.
    const QLocale previous;
    for (const Case& item : {Case{QLocale::NorwegianNynorsk, QStringLiteral("NORWEGIAN")},
                             Case{QLocale::English, QStringLiteral("ENGLISH")},
                             Case{QLocale::Swedish, QStringLiteral("SWEDISH")}, Case{QLocale::German, QString()}}) {
        SCOPED_TRACE(QLocale::languageToString(item.language).toStdString());
        QLocale::setDefault(QLocale(item.language));
        ASSERT_TRUE(start(curatorLogon()));
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();
        // current_setting with missing_ok true gives empty text when the setting was never set,
        // which is what the German session expects.
        EXPECT_EQ(SelectOn(module->ListSession(), QStringLiteral("select current_setting('nax.nls_language', true) from dual")),
                  item.expected);
    }
    QLocale::setDefault(previous);
}

// A version control that needs an upgrade and writes down what the start-up asks of it.
class RecordingVersionControl final : public INaxModuleVersionControl {
public:
    // The flags and arguments record what the upgrade check asked for, and needsUpgrade and
    // restartNeeded steer its path.
    bool needsUpgrade = true;
    bool restartNeeded = false;
    bool upgraded = false;
    bool disabled = false;
    // Stays empty unless a restart is requested.
    std::optional<QStringList> restartArguments;

    void SetSession(TOracleSession*) override {}
    bool NeedsUpgrade() override { return needsUpgrade; }
    void UpgradeAll() override { upgraded = true; }
    bool RestartNeeded() override { return restartNeeded; }
    void RestartApplication(const QStringList& arguments) override { restartArguments = arguments; }
    void Disable() override { disabled = true; }
    QString BplDirectory() override { return {}; }
};

// Answers the framework's questions by button index, noting whether each offered "don't ask
// again".
class QuestionAnswers {
public:
    // Answers are taken from the front of the queue. Once the queue is empty, every further
    // question gets button 0.
    explicit QuestionAnswers(std::deque<int> buttons)
        : m_buttons(std::move(buttons))
        , m_previous(SetNaxDialogHook([this](QDialog& dialog) {
            titles << dialog.windowTitle();
            // Notes whether the dialog offered a "don't ask again" check box.
            offeredHiding << (dialog.findChild<QCheckBox*>(QStringLiteral("CheckBox")) != nullptr);
            const int button = m_buttons.empty() ? 0 : m_buttons.front();
            if (!m_buttons.empty())
                m_buttons.pop_front();
            dialog.findChild<QPushButton*>(QStringLiteral("Button%1").arg(button))->click();
        }))
    {
    }
    ~QuestionAnswers() { SetNaxDialogHook(m_previous); }

    QStringList titles;
    QList<bool> offeredHiding;

private:
    std::deque<int> m_buttons;
    TNaxDialogHook m_previous;
};

class ModuleUpgradeTest : public ::testing::Test {
protected:
    // The session only carries logon properties for the check and is never connected here.
    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        session.SetLogonUsername(QStringLiteral("kurator"));
        session.SetLogonPassword(QStringLiteral("hemmelig"));
        session.SetLogonDatabase(QStringLiteral("nax_demo"));
    }

    TOracleSession session;
    RecordingVersionControl versionControl;

private:
    QTemporaryDir m_settings;
};

TEST_F(ModuleUpgradeTest, TheAnswerDecidesBetweenUpgradeAndNoFurtherChecks)
{
    struct Case {
        const char* name;
        bool needsUpgrade;
        int answer;
        QStringList questions;
        bool upgraded;
        bool disabled;
    };
    const QString question = QStringLiteral("Oppgradering av programenheter");
    // "up to date" asks nothing and disables further checks. "cancelled" asks, does not upgrade
    // and disables. "upgraded" asks, upgrades and leaves the checks on. In every case the call
    // returns false and requests no restart.
    for (const Case& item : {Case{"up to date", false, 0, {}, false, true},
                             Case{"cancelled", true, 1, {question}, false, true},
                             Case{"upgraded", true, 0, {question}, true, false}}) {
        SCOPED_TRACE(item.name);
        RecordingVersionControl control;
        control.needsUpgrade = item.needsUpgrade;
        QuestionAnswers answers({item.answer});
        EXPECT_FALSE(RunModuleUpgradeCheck(control, session));
        EXPECT_EQ(answers.titles, item.questions);
        EXPECT_EQ(control.upgraded, item.upgraded);
        EXPECT_EQ(control.disabled, item.disabled);
        EXPECT_FALSE(control.restartArguments);
    }
}

// Once "upgrade" was remembered, every later upgrade would replace the program's files without
// the user knowing: the question is asked every time.
TEST_F(ModuleUpgradeTest, TheUpgradeQuestionIsAskedEveryTime)
{
    // Both checks are answered with "upgrade".
    QuestionAnswers answers({0, 0});
    EXPECT_FALSE(RunModuleUpgradeCheck(versionControl, session));
    EXPECT_FALSE(RunModuleUpgradeCheck(versionControl, session));
    EXPECT_EQ(answers.titles.size(), 2);
    // Neither question offers to hide itself.
    EXPECT_EQ(answers.offeredHiding, (QList<bool>{false, false}));
}

TEST_F(ModuleUpgradeTest, TheRestartLogsOnWithoutThePasswordOnTheCommandLine)
{
    versionControl.restartNeeded = true;
    QuestionAnswers answers({0, 0});
    // A needed restart adds a second question. The call returns true, and the restart gets only
    // "-u" and "user/@database", with no password.
    EXPECT_TRUE(RunModuleUpgradeCheck(versionControl, session));
    EXPECT_EQ(answers.titles, (QStringList{QStringLiteral("Oppgradering av programenheter"), QStringLiteral("Omstart")}));
    ASSERT_TRUE(versionControl.restartArguments);
    EXPECT_EQ(*versionControl.restartArguments, (QStringList{QStringLiteral("-u"), QStringLiteral("kurator/@nax_demo")}));
}

} // namespace
