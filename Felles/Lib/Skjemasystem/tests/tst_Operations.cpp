/*
 * Tests how operations read from the metadata tables are loaded, looked up, bound to handlers,
 * filtered for a drop or a row selection, put into a popup menu, run and confirmed. The suite
 * loads the SQL fixture once and builds the model of application 77 once, in the static cases that
 * every test shares. Before each test, SetUp registers fresh RecordingHandler objects so that each
 * test sees only the calls it caused. FormAnswers replaces the dialog hook, so confirmation forms
 * are answered from a script and logged instead of waiting for a user.
 */
#include "NAX_MetaDataTable.h"
#include "NAX_TableObjects.h"
#include "NAX_Dialogs.h"
#include "NaxException.h"
#include "NaxInstalledServicesTest.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace {

// Application 77: a target table with one operation of each kind, a source table, another
// table and, outside the application, a table that one operation names as its source.
// Applications 78 and 79 have an operation with a flag the client cannot read.
const char* const kCaseOperations = R"SQL(
SET search_path = nax_metadata;
ALTER DOMAIN operasjon_flagg DROP CONSTRAINT operasjon_flagg_check;
ALTER DOMAIN operasjon_flagg DROP NOT NULL;
INSERT INTO skjema__applikasjon VALUES (77, 'Operasjoner', NULL), (78, 'Flagg J', NULL), (79, 'Tomt flagg', NULL);
INSERT INTO skjema__tabell (tabell_id, navn, skjema, tabell_type, primaer_nokkel_felt) VALUES
  (911, 'MAAL', 'TST', 1, 'ID'), (912, 'KILDE', 'TST', 1, 'ID'), (913, 'ANNEN', 'TST', 1, 'ID'),
  (914, 'UTENFOR', 'TST', 1, 'ID'), (915, 'FEIL', 'TST', 1, 'ID'), (916, 'TOM', 'TST', 1, 'ID');
INSERT INTO ma_skjema__tabell_for_appl VALUES (77, 911), (77, 912), (77, 913), (78, 915), (79, 916);
INSERT INTO skjema__operasjon (tabell_id, navn, tittel, rad_mot_rad, rad_mot_tabell, operasjon_paa_rad,
                               alle_rader_i_resultatsett, er_drastisk, kilde_tabell_id) VALUES
  (911, 'paa_rader', 'På rader', '0', '0', '1', '0', '0', NULL),
  (911, 'alle_rader', 'Alle', '0', '0', 'yes', 'True', '0', NULL),
  (911, 'fra_kilde', 'Fra kilden', '1', '1', '0', '0', '0', 912),
  (911, 'handler_avgjoer', 'Handleren avgjør', '1', '0', '0', '0', '0', NULL),
  (911, 'kilde_utenfor', 'Kilde utenfor', 'TRUE', 'false', 'NO', '0', '0', 914),
  (911, 'drastisk', 'Slett alt', '0', '0', '1', '0', 'YES', NULL),
  (911, 'uten_handler', 'Uten handler', '1', '1', '1', '1', '0', NULL),
  (915, 'feil', 'Feil', '1', '0', '0', 'J', '0', NULL),
  (916, 'tom', 'Tom', '1', '0', '0', '0', NULL, NULL);
)SQL";

// Records what the operation machinery asks of it.
class RecordingHandler final : public TNaxOperationBase {
public:
    // m_accepts is what CanExecute answers. The default of true lets the machinery use the
    // operation, and false makes the handler decline it.
    explicit RecordingHandler(bool accepts = true) : m_accepts(accepts) {}
    // Keeps the iterator pointers themselves, so tests can check with EXPECT_EQ that the handler
    // got the very objects passed to Execute.
    void Execute(INaxOperationArguments& arguments) override
    {
        executed.append(arguments.GetOperation()->GetName());
        lastType = arguments.GetOperationType();
        lastSources = arguments.GetSourceObjects();
        lastTargets = arguments.GetTargetObjects();
    }
    // The asked list shows which operations the machinery left to the handler to decide, as
    // opposed to those it settled from metadata alone.
    bool CanExecute(INaxOperationArguments& arguments) override
    {
        asked.append(arguments.GetOperation()->GetName());
        return m_accepts;
    }

    QStringList executed;
    QStringList asked;
    TNaxOperationType lastType = kNaxOperationRowToRow;
    std::shared_ptr<INaxTableObjectIterator> lastSources;
    std::shared_ptr<INaxTableObjectIterator> lastTargets;

private:
    bool m_accepts;
};

// Collects names in index order, so comparisons with a QStringList also check the order of the
// list.
QStringList Names(const INaxOperations& operations)
{
    QStringList names;
    for (int i = 0; i < operations.GetCount(); ++i)
        names.append(operations.GetItem(i)->GetName());
    return names;
}

// Answers each confirmation form as told and writes down what it showed.
class FormAnswers {
public:
    // Ok clicks btnOK and Cancel clicks btnAvbryt. TickAndCancel first ticks
    // chkDisableConfirmation and then cancels.
    enum Answer { Ok, Cancel, TickAndCancel };

    // Installs the hook and keeps the one it replaces. Each form is logged as its title, then the
    // warning text if lblDrastisk exists, then the memo text (or "?"), then the checkbox text if
    // there is one, joined with " | ". When the scripted answers run out, the form is accepted.
    FormAnswers()
        : m_previous(SetNaxDialogHook([this](QDialog& form) {
            auto* memo = form.findChild<QPlainTextEdit*>("memOperationCaption");
            auto* tick = form.findChild<QCheckBox*>("chkDisableConfirmation");
            auto* warning = form.findChild<QLabel*>("lblDrastisk");
            shown.append(form.windowTitle() + (warning ? " | " + warning->text() : "") + " | "
                         + (memo ? memo->toPlainText() : "?") + (tick ? " | " + tick->text() : ""));
            const Answer answer = answers.isEmpty() ? Ok : answers.takeFirst();
            if (answer == TickAndCancel)
                tick->setChecked(true);
            form.findChild<QPushButton*>(answer == Ok ? "btnOK" : "btnAvbryt")->click();
        }))
    {
    }
    // Putting back the previous hook keeps this hook from outliving the test, so later tests do
    // not get its answers.
    ~FormAnswers() { SetNaxDialogHook(m_previous); }

    QList<Answer> answers;
    QStringList shown;

private:
    TNaxDialogHook m_previous;
};

class OperationsTest : public NaxTest::InstalledServicesTest {
public:
    // The model is built once for application 77 and shared. Tests therefore must not depend on
    // state that an earlier test may have left in it.
    static void SetUpTestSuite()
    {
        SetUpSuite(QString::fromUtf8(kCaseOperations));
        cases = Build(77);
    }
    static void TearDownTestSuite()
    {
        // The model is released before the base class tears down the suite.
        cases.reset();
        InstalledServicesTest::TearDownTestSuite();
    }

protected:
    // Every operation of the cases gets a fresh handler, but for the one that never has one.
    void SetUp() override
    {
        // handler accepts every CanExecute, while refusing declines every one.
        handler = std::make_shared<RecordingHandler>();
        refusing = std::make_shared<RecordingHandler>(false);
        // The lowercase names here and the uppercase ones in the next registration both bind to
        // the same table, since matching ignores case. uten_handler is never given a handler.
        for (const char* name : {"paa_rader", "alle_rader", "fra_kilde", "kilde_utenfor", "drastisk"})
            ASSERT_TRUE(System().RegisterHandler("tst", "maal", name, handler));
        ASSERT_TRUE(System().RegisterHandler("TST", "MAAL", "HANDLER_AVGJOER", refusing));
    }

    static INaxOperationSystem& System() { return *cases->GetOperationSystem(); }
    static INaxOperations& Operations() { return *System().GetOperations(); }
    static TNaxMetaData_Table* Table(int id) { return cases->FindTableByID(id); }
    // Looks up by name on table 911 (MAAL) only.
    static std::shared_ptr<INaxOperation> Operation(const QString& name)
    {
        return Operations().FindByTableAndName(Table(911), name);
    }
    // Makes one object per table id, numbered "1", "2", … in order. For example, {912, 913} gives
    // object "1" on KILDE and object "2" on ANNEN.
    static std::shared_ptr<TNaxSimpleTableObjectIterator> Objects(std::initializer_list<int> tableIds)
    {
        auto objects = std::make_shared<TNaxSimpleTableObjectIterator>();
        int objectId = 0;
        for (int tableId : tableIds)
            objects->AddObject(Table(tableId), QString::number(++objectId));
        return objects;
    }

    std::shared_ptr<RecordingHandler> handler;
    std::shared_ptr<RecordingHandler> refusing;
    static inline std::shared_ptr<TNAXMetaData> cases;
};

} // namespace

TEST_F(OperationsTest, TheOperationsOfTheApplicationLoadWithTheirFlagsAndTables)
{
    // There are seven rows for table 911 in application 77. Tables 915 and 916 belong to
    // applications 78 and 79, so they are not counted.
    EXPECT_EQ(Names(Operations()).size(), 7);
    // Schema, table and operation names are matched without regard to case.
    const auto fromSource = Operations().FindByNames("Tst", "Maal", "FRA_KILDE");
    ASSERT_TRUE(fromSource);
    EXPECT_EQ(fromSource->GetTitle(), "Fra kilden");
    EXPECT_EQ(fromSource->GetSchemaName(), "TST");
    EXPECT_EQ(fromSource->GetTableName(), "MAAL");
    EXPECT_EQ(fromSource->GetTable(), Table(911));
    EXPECT_EQ(fromSource->GetSourceTable(), Table(912));
    EXPECT_TRUE(fromSource->IsRowToRow());
    EXPECT_TRUE(fromSource->IsRowToTable());
    EXPECT_FALSE(fromSource->IsOnRows());
    EXPECT_FALSE(fromSource->IsDrastic());
    EXPECT_TRUE(Operation("alle_rader")->AllRowsInResultSet());
    EXPECT_TRUE(Operation("DRASTISK")->IsDrastic());
    // A source table outside the application leaves the choice to the handler.
    EXPECT_EQ(Operation("kilde_utenfor")->GetSourceTable(), nullptr);
    // The right operation name on the wrong table finds nothing, both by names and by table.
    EXPECT_EQ(Operations().FindByNames("TST", "ANNEN", "fra_kilde"), nullptr);
    EXPECT_EQ(Operations().FindByTableAndName(Table(912), "fra_kilde"), nullptr);

    // Numbers are unique and never reused, also when the model is built again.
    const auto again = Build(77);
    // A number belongs to one build only. The first build still finds fromSource by its number,
    // while the second build, which has the same operation by name, does not.
    EXPECT_EQ(Operations().FindByNumber(fromSource->GetNumber()), fromSource);
    EXPECT_EQ(again->GetOperationSystem()->GetOperations()->FindByNumber(fromSource->GetNumber()), nullptr);
    EXPECT_NE(again->GetOperationSystem()->GetOperations()->FindByNames("TST", "MAAL", "fra_kilde"), nullptr);

    // Application id -1 builds a model with five operations.
    EXPECT_EQ(Build(-1)->GetOperationSystem()->GetOperations()->GetCount(), 5) << "the demo's operations";
}

// Because the fixture dropped the domain's check and NOT NULL, the bad values reach the client.
// The message names the operation, its TABELL_ID, the table and the column. The fixture also shows
// that '1', '0', 'yes', 'True', 'TRUE', 'false', 'NO' and 'YES' are all accepted.
TEST_F(OperationsTest, ABadFlagAbortsTheLoadNamingTheOperationAndTheColumn)
{
    EXPECT_THAT([] { Build(78); },
                ::testing::ThrowsMessage<Exception>(::testing::StrEq(
                    "Operasjonen feil (TABELL_ID=915) i SKJEMA__OPERASJON har en ugyldig verdi i kolonnen "
                    "ALLE_RADER_I_RESULTATSETT: Couldn't cast J to boolean.")));
    // For the NULL ER_DRASTISK value in application 79, the message shows an empty value between
    // "cast" and "to".
    EXPECT_THAT([] { Build(79); }, ::testing::ThrowsMessage<Exception>(HasSubstr(
                                       "Operasjonen tom (TABELL_ID=916) i SKJEMA__OPERASJON har en ugyldig verdi i "
                                       "kolonnen ER_DRASTISK: Couldn't cast  to boolean.")));
}

TEST_F(OperationsTest, HandlersBindByNamesWithoutRegardToCase)
{
    auto other = std::make_shared<RecordingHandler>();
    // A second registration for the same operation replaces its handler.
    EXPECT_TRUE(System().RegisterHandler("tst", "MAAL", "Paa_Rader", other));
    EXPECT_EQ(Operation("paa_rader")->GetHandler(), other);
    // Registration returns false when no operation matches the table or the name. A null handler
    // fails an assertion.
    EXPECT_FALSE(System().RegisterHandler("TST", "ANNEN", "paa_rader", other));
    EXPECT_FALSE(System().RegisterHandler("TST", "MAAL", "finnes_ikke", other));
    EXPECT_THROW(System().RegisterHandler("TST", "MAAL", "paa_rader", nullptr), EAssertionFailed);
}

TEST_F(OperationsTest, OperationsOnRowsAreThoseOfTheTableWithAHandler)
{
    // Lists the on-row operations of MAAL that have a handler, in load order. uten_handler has the
    // on-row flag but no handler, so it is left out. CanExecute is not called for this type.
    const auto onRows = Operations().GetApplicableOperations(nullptr, nullptr, Table(911), kNaxOperationOnRows);
    EXPECT_EQ(Names(*onRows), QStringList({"paa_rader", "alle_rader", "drastisk"}));
    EXPECT_TRUE(handler->asked.isEmpty());
    EXPECT_EQ(Operations().GetApplicableOperations(nullptr, nullptr, Table(912), kNaxOperationOnRows)->GetCount(), 0);
    EXPECT_TRUE(Operations().HasApplicableOperations(nullptr, kNaxOperationOnRows, Table(911)));
    // A type value outside the known kinds fails an assertion naming Supports.
    EXPECT_THROW(Operation("paa_rader")->Supports(TNaxOperationType(3)), EAssertionFailed);
    EXPECT_THAT([] { Operation("paa_rader")->Supports(TNaxOperationType(3)); },
                ::testing::ThrowsMessage<Exception>(HasSubstr("Ukjent operasjonstype (Supports)")));
}

// For example, with sources {912, 912} and row-to-row, fra_kilde matches its source table KILDE
// without asking the handler. kilde_utenfor has no source table, so its handler is asked and
// accepts. handler_avgjoer is asked and refused. uten_handler, having no handler, is neither
// listed nor asked.
TEST_F(OperationsTest, DroppedObjectsMatchASourceTableOrElseTheHandlerDecides)
{
    struct Case {
        std::initializer_list<int> sources;
        TNaxOperationType type;
        QStringList applicable;
        QStringList asked;
    };
    const Case cases[] = {
        {{912, 912}, kNaxOperationRowToRow, {"fra_kilde", "kilde_utenfor"}, {"kilde_utenfor", "handler_avgjoer"}},
        // Objects of two tables have no common table, so no source table matches them.
        {{912, 913}, kNaxOperationRowToRow, {"kilde_utenfor"}, {"kilde_utenfor", "handler_avgjoer"}},
        {{913}, kNaxOperationRowToRow, {"kilde_utenfor"}, {"kilde_utenfor", "handler_avgjoer"}},
        {{912}, kNaxOperationRowToTable, {"fra_kilde"}, {}},
        {{913}, kNaxOperationRowToTable, {}, {}},
    };
    for (const Case& c : cases) {
        handler->asked.clear();
        refusing->asked.clear();
        const auto sources = Objects(c.sources);
        const auto targets = Objects({911});
        const auto applicable = Operations().GetApplicableOperations(sources, targets, Table(911), c.type);
        EXPECT_EQ(Names(*applicable), c.applicable) << c.type << " " << c.sources.size();
        // This is a concatenation of the two handlers' lists, not the order of the calls.
        EXPECT_EQ(handler->asked + refusing->asked, c.asked);
        EXPECT_EQ(Operations().HasApplicableOperations(sources, c.type, Table(911)), !c.applicable.isEmpty());
    }
    // A row-to-row query without source objects fails an assertion.
    EXPECT_THROW(Operations().GetApplicableOperations(nullptr, nullptr, Table(911), kNaxOperationRowToRow), EAssertionFailed);
}

TEST_F(OperationsTest, TheMenuHasAnItemPerOperationAndTwoForThoseOnAllRowsWhenSplit)
{
    const auto onRows = Operations().GetApplicableOperations(nullptr, nullptr, Table(911), kNaxOperationOnRows);
    QMenu menu;
    menu.addAction("Gammel");
    QStringList clicked;
    const auto onClick = [&](QAction& item) { clicked.append(item.text() + " " + item.data().toString()); };
    // With the second argument true, the earlier "Gammel" item is gone. With the fourth true,
    // alle_rader gets one item for the marked rows and one for all rows, both carrying the same
    // operation number as data.
    onRows->FillPopupMenu(menu, true, onClick, true);
    QStringList captions;
    for (QAction* item : menu.actions())
        captions.append(item->text());
    EXPECT_EQ(captions, QStringList({"På rader", "Alle  (Markerte rader)", "Alle  (Alle rader)", "Slett alt"}));
    const int all = Operation("alle_rader")->GetNumber();
    EXPECT_EQ(menu.actions()[1]->data().toInt(), all);
    EXPECT_EQ(menu.actions()[2]->data().toInt(), all);
    EXPECT_EQ(menu.actions()[0]->data().toInt(), Operation("paa_rader")->GetNumber());
    // Triggering an item calls the callback with that item, which gives its text followed by its
    // data.
    menu.actions()[2]->trigger();
    EXPECT_EQ(clicked, QStringList(QString("Alle  (Alle rader) %1").arg(all)));

    // With false for both, the three unsplit items are appended to the four already there, giving
    // 7. Item 5 is alle_rader with its plain title.
    onRows->FillPopupMenu(menu, false, onClick, false);
    EXPECT_EQ(menu.actions().size(), 7);
    EXPECT_EQ(menu.actions()[5]->text(), "Alle");
}

TEST_F(OperationsTest, ExecuteHandsTheHandlerTheObjectsTypeAndOperation)
{
    const auto sources = Objects({912});
    const auto targets = Objects({911});
    // The handler gets exactly the iterators and type passed to Execute.
    Operation("fra_kilde")->Execute(sources, targets, kNaxOperationRowToRow);
    EXPECT_EQ(handler->executed, QStringList("fra_kilde"));
    EXPECT_EQ(handler->lastSources, sources);
    EXPECT_EQ(handler->lastTargets, targets);
    EXPECT_EQ(handler->lastType, kNaxOperationRowToRow);

    FormAnswers forms;
    // Running an operation without a handler throws. ConfirmAndExecute returns false for it
    // without showing any form.
    EXPECT_THAT([] { Operation("uten_handler")->Execute(nullptr, nullptr, kNaxOperationOnRows); },
                ::testing::ThrowsMessage<Exception>(::testing::StrEq("No Operation Handler")));
    EXPECT_FALSE(Operation("uten_handler")->ConfirmAndExecute(nullptr, nullptr, kNaxOperationOnRows));
    EXPECT_TRUE(forms.shown.isEmpty());
}

TEST_F(OperationsTest, TheNormalFormRunsOnOkAndCanBeSwitchedOffEvenByCancel)
{
    const auto operation = Operation("paa_rader");
    FormAnswers forms;
    forms.answers = {FormAnswers::Cancel, FormAnswers::Ok, FormAnswers::TickAndCancel};
    // The script is Cancel, then Ok, then TickAndCancel. That is three forms for four calls,
    // because after the tick the fourth call runs without asking.
    EXPECT_FALSE(operation->ConfirmAndExecute(nullptr, nullptr, kNaxOperationOnRows));
    EXPECT_TRUE(handler->executed.isEmpty());
    EXPECT_TRUE(operation->ConfirmAndExecute(nullptr, nullptr, kNaxOperationOnRows));
    EXPECT_EQ(handler->executed, QStringList("paa_rader"));
    // Ticked and cancelled: not run now, and not asked again in this run.
    EXPECT_FALSE(operation->ConfirmAndExecute(nullptr, nullptr, kNaxOperationOnRows));
    EXPECT_EQ(handler->executed.size(), 1);
    EXPECT_TRUE(operation->ConfirmAndExecute(nullptr, nullptr, kNaxOperationOnRows));
    EXPECT_EQ(handler->executed.size(), 2);
    const QString form = "Bekreft operasjon | På rader | Ikke be om bekreftelse neste gang";
    EXPECT_EQ(forms.shown, QStringList({form, form, form}));
    // Other operations are still asked.
    EXPECT_TRUE(Operation("alle_rader")->ConfirmAndExecute(nullptr, nullptr, kNaxOperationOnRows));
    EXPECT_EQ(forms.shown.size(), 4);
}

TEST_F(OperationsTest, TheDrasticFormIsShownEveryTime)
{
    const auto operation = Operation("drastisk");
    FormAnswers forms;
    forms.answers = {FormAnswers::Cancel, FormAnswers::Ok, FormAnswers::Ok};
    // The drastic form is shown on every call, including ConfirmDrastic, which only asks and does
    // not run. So there are three forms but a single execution. The logged form has no checkbox
    // text, so it cannot be switched off.
    EXPECT_FALSE(operation->ConfirmAndExecute(nullptr, nullptr, kNaxOperationOnRows));
    EXPECT_TRUE(operation->ConfirmAndExecute(nullptr, nullptr, kNaxOperationOnRows));
    EXPECT_TRUE(operation->ConfirmDrastic());
    EXPECT_EQ(handler->executed, QStringList("drastisk"));
    EXPECT_EQ(forms.shown, QStringList(3, "Bekreft *DRASTISK* operasjon | Drastisk operasjon! | Slett alt"));
    // ConfirmDrastic on an operation that is not drastic fails an assertion.
    EXPECT_THROW(Operation("paa_rader")->ConfirmDrastic(), EAssertionFailed);
}
