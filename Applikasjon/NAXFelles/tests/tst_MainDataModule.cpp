#include "NAXF_DMain.h"
#include "NAXF_FPlainMain.h"
#include "NAX_Dialogs.h"
#include "NAX_GraphicSymbols.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataOperations.h"
#include "NAX_MetaDataTable.h"
#include "NAX_QuerySystem.h"
#include "NaxCuratorModelTest.h"
#include "NaxMessageRecorder.h"
#include "NaxTestConnection.h"
#include "NaxTestDatabase.h"
#include "OracleQuery.h"
#include "OracleSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <deque>
#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace {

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

QString SelectOn(TOracleSession* session, const QString& sql)
{
    TOracleQuery query;
    query.SetSession(session);
    query.SetSQL(sql);
    query.Execute();
    return query.Field(0).toString();
}

class IdleHandler final : public TNaxOperationBase {
public:
    void Execute(INaxOperationArguments&) override {}
};

class MainDataModuleTest : public NaxTest::InstalledServicesSuite {
public:
    static void SetUpTestSuite() { SetUpInstalledServices(kService, QString::fromUtf8(kCaseOperations)); }

protected:
    void SetUp() override { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path()); }

    // The module started with the switches, as the program starts it.
    bool start(const QStringList& switches)
    {
        module.reset();
        module = std::make_unique<TNAXFdmMain>(QStringList{QStringLiteral("NAX")} + switches,
                                               std::make_unique<TNaxUncheckedModuleVersions>());
        return module->Initialize(-1);
    }
    static QStringList curatorLogon() { return {QStringLiteral("-u"), NaxTest::kCurator + QStringLiteral("/@") + kService}; }

    NaxTest::MessageRecorder messages;
    std::unique_ptr<TNAXFdmMain> module;

private:
    QTemporaryDir m_settings;
};

TEST_F(MainDataModuleTest, TheLogonSwitchStartsTheApplicationWithoutTheDialog)
{
    for (const QString& switchName : {QStringLiteral("-u"), QStringLiteral("-U")}) {
        SCOPED_TRACE(switchName.toStdString());
        ModalDialogCanceller dialogs;
        ASSERT_TRUE(start({switchName, curatorLogon().at(1)}));
        EXPECT_EQ(dialogs.cancelled, 0);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();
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
    EXPECT_TRUE(start(curatorLogon() + QStringList{QStringLiteral("-a"), QStringLiteral("ord")}));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_THAT(messages.texts.first().toStdString(), HasSubstr("«ord» er ikke et gyldig heltall"));
    EXPECT_FALSE(module->MetaController().GetActive());
    EXPECT_TRUE(module->ListSession()->Connected());
}

TEST_F(MainDataModuleTest, TheServerShowsTheTwoSessionsByName)
{
    ASSERT_TRUE(start(curatorLogon()));
    module->NameSessions(QStringLiteral("Nax"));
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
    const QLocale previous;
    for (const Case& item : {Case{QLocale::NorwegianNynorsk, QStringLiteral("NORWEGIAN")},
                             Case{QLocale::English, QStringLiteral("ENGLISH")},
                             Case{QLocale::Swedish, QStringLiteral("SWEDISH")}, Case{QLocale::German, QString()}}) {
        SCOPED_TRACE(QLocale::languageToString(item.language).toStdString());
        QLocale::setDefault(QLocale(item.language));
        ASSERT_TRUE(start(curatorLogon()));
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(SelectOn(module->ListSession(), QStringLiteral("select current_setting('nax.nls_language', true) from dual")),
                  item.expected);
    }
    QLocale::setDefault(previous);
}

// Records the tables that reach the standard browse implementation.
class RecordingBrowse final : public INaxStandardBrowseImplementation {
public:
    void BrowseTable(TNAX_MetaController* metaController, std::shared_ptr<INaxBrowseTableArguments> arguments) override
    {
        browsed << QStringLiteral("%1 %2").arg(quintptr(metaController)).arg(arguments->GetTable()->GetTableID());
    }
    void BrowseList(TNAX_MetaController*, std::shared_ptr<INaxDBList>) override {}

    QStringList browsed;
};

// The table items of the window's tree, by table id.
std::map<int, QTreeWidgetItem*> TableItems(QTreeWidget& tree)
{
    std::map<int, QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if (auto* table = static_cast<TNaxMetaData_Table*>((*it)->data(0, Qt::UserRole).value<void*>()))
            items[table->GetTableID()] = *it;
    }
    return items;
}

TEST_F(MainDataModuleTest, ThePlainMainWindowListsTheTablesByCategoryAndBrowsesTheActivatedOne)
{
    ASSERT_TRUE(start(curatorLogon()));
    const auto browse = std::make_shared<RecordingBrowse>();
    SetRegisteredStandardBrowseImplementation(browse);
    TFormPlainMain window(module->MetaController(), QStringLiteral("kurator@nax_demo"));
    EXPECT_EQ(window.LogonPanel->text(), QStringLiteral("kurator@nax_demo"));
    const auto items = TableItems(*window.TableTree);
    ASSERT_TRUE(items.count(1));
    QTreeWidgetItem* objects = items.at(1);
    ASSERT_TRUE(objects->parent());
    EXPECT_FALSE(objects->parent()->text(0).isEmpty());
    EXPECT_FALSE(objects->icon(0).isNull());
    emit window.TableTree->itemActivated(objects, 0);
    emit window.TableTree->itemActivated(objects->parent(), 0);
    SetRegisteredStandardBrowseImplementation(nullptr);
    EXPECT_EQ(browse->browsed, QStringList{QStringLiteral("%1 1").arg(quintptr(&module->MetaController()))});
}

TEST_F(MainDataModuleTest, ThePlainMainWindowOfAnInactiveMetaControllerIsEmpty)
{
    ASSERT_TRUE(start(curatorLogon() + QStringList{QStringLiteral("-a"), QStringLiteral("ord")}));
    TFormPlainMain window(module->MetaController(), QStringLiteral("kurator@nax_demo"));
    EXPECT_EQ(window.TableTree->topLevelItemCount(), 0);
}

// A version control that needs an upgrade and writes down what the start-up asks of it.
class RecordingVersionControl final : public INaxModuleVersionControl {
public:
    bool needsUpgrade = true;
    bool restartNeeded = false;
    bool upgraded = false;
    bool disabled = false;
    std::optional<QStringList> restartArguments;

    bool NeedsUpgrade() override { return needsUpgrade; }
    void UpgradeAll() override { upgraded = true; }
    bool RestartNeeded() override { return restartNeeded; }
    void RestartApplication(const QStringList& arguments) override { restartArguments = arguments; }
    void Disable() override { disabled = true; }
};

// Answers the framework's questions by button index, noting whether each offered "don't ask
// again".
class QuestionAnswers {
public:
    explicit QuestionAnswers(std::deque<int> buttons)
        : m_buttons(std::move(buttons))
        , m_previous(SetNaxDialogHook([this](QDialog& dialog) {
            titles << dialog.windowTitle();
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
    QuestionAnswers answers({0, 0});
    EXPECT_FALSE(RunModuleUpgradeCheck(versionControl, session));
    EXPECT_FALSE(RunModuleUpgradeCheck(versionControl, session));
    EXPECT_EQ(answers.titles.size(), 2);
    EXPECT_EQ(answers.offeredHiding, (QList<bool>{false, false}));
}

TEST_F(ModuleUpgradeTest, TheRestartLogsOnWithoutThePasswordOnTheCommandLine)
{
    versionControl.restartNeeded = true;
    QuestionAnswers answers({0, 0});
    EXPECT_TRUE(RunModuleUpgradeCheck(versionControl, session));
    EXPECT_EQ(answers.titles, (QStringList{QStringLiteral("Oppgradering av programenheter"), QStringLiteral("Omstart")}));
    ASSERT_TRUE(versionControl.restartArguments);
    EXPECT_EQ(*versionControl.restartArguments, (QStringList{QStringLiteral("-u"), QStringLiteral("kurator/@nax_demo")}));
}

} // namespace
