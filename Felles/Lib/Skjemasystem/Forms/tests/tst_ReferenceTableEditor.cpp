#include "F_ReferanseTabellRedigering.h"
#include "NAX_DBServices.h"
#include "NAX_DOADBServices_Imp.h"
#include "NAX_GUIController.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataTable.h"
#include "NAX_MetaData_ExpressInspector.h"
#include "NAX_QuerySystem.h"
#include "NAX_StandardBrowseImplementation.h"
#include "NAX_TableNodes.h"
#include "NAX_TableObjectsDrag.h"
#include "NaxApplication.h"
#include "NaxDemoControllers.h"
#include "NaxDragTesting.h"
#include "NaxException.h"
#include "NaxGridModel.h"
#include "NaxGridView.h"
#include "NaxInspector.h"
#include "NaxMessageRecorder.h"
#include "NaxResultGrid.h"
#include "NaxTestConnection.h"
#include "NaxTestDatabase.h"
#include "NaxTestWait.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OraclePackage.h"
#include "OracleSession.h"
#include "NaxRaises.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gmock/gmock.h>

namespace {

using NaxTest::RaisesWith;

constexpr int kTerms = 11;
constexpr int kEventTypes = 18;
constexpr int kRoles = 19;
constexpr int kVariants = 17;
constexpr int kCommentTags = 20;
constexpr int kTwoFieldKey = 47;
// A reference table over the variants whose select sleeps a minute once the test asks it to.
constexpr int kSlowTable = 990;

class ReferenceTableEditorTest : public NaxTest::DatabaseTest {
public:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        const auto result = Server(QStringLiteral(R"SQL(
CREATE SCHEMA sleepy;
GRANT USAGE ON SCHEMA sleepy TO PUBLIC;
CREATE TABLE sleepy.flag (slow boolean NOT NULL);
INSERT INTO sleepy.flag VALUES (false);
GRANT SELECT ON sleepy.flag TO PUBLIC;
CREATE FUNCTION sleepy.pause(seconds double precision) RETURNS boolean LANGUAGE plpgsql VOLATILE
  AS 'BEGIN PERFORM pg_sleep(seconds); RETURN true; END';
GRANT EXECUTE ON FUNCTION sleepy.pause(double precision) TO PUBLIC;
CREATE VIEW sleepy.slow_varianter AS
  SELECT rowid, variantid, variant FROM nax_etno_gjenstand_o.varianter
   WHERE (SELECT sleepy.pause(CASE WHEN slow THEN 60 ELSE 0 END) FROM sleepy.flag);
GRANT SELECT ON sleepy.slow_varianter TO PUBLIC;
INSERT INTO nax_metadata.skjema__tabell (tabell_id, skjema, navn, display_navn, tabell_type, primaer_nokkel_felt)
  VALUES (990, 'SLEEPY', 'SLOW_VARIANTER', 'Trege varianter', 2, 'VARIANTID');
INSERT INTO nax_metadata.ma_skjema__tabell_for_appl (applikasjon_id, tabell_id) VALUES (-1, 990);
CALL nax_metadata.beskriv_felter(990);
CREATE FUNCTION sleepy.refuse() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RAISE EXCEPTION ''refused at commit''; END';
CREATE CONSTRAINT TRIGGER refused_at_commit AFTER UPDATE ON nax_etno_gjenstand_o.varianter
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW WHEN (NEW.variant = 'avvist ved lagring') EXECUTE FUNCTION sleepy.refuse();
)SQL"));
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        serviceFile = std::make_unique<NaxTest::ServiceFile>(kService, database().as(NaxTest::kCurator));
        controllers = new QObject;
        metaController = NaxTest::NewDemoMetaController(controllers, kService);
        metaController->SetActive(true);
        NaxRegisterReferenceTableEditor();
    }
    static void TearDownTestSuite()
    {
        delete controllers;
        serviceFile.reset();
        DatabaseTest::TearDownTestSuite();
    }

protected:
    void TearDown() override
    {
        Server(QStringLiteral("UPDATE sleepy.flag SET slow = false"));
        for (const QPointer<TfrmReferanseTabellRedigering>& window : windows)
            delete window.data();
    }

    static NaxTest::Connection::Result Server(const QString& sql)
    {
        return NaxTest::Connection(database().asSuperuser()).execute(sql);
    }
    // What every other session sees.
    static QString ServerValue(const QString& sql) { return NaxTest::Connection(database().asSuperuser()).value(sql); }

    static TNaxMetaData_Table* Table(int tableId) { return metaController->GetMetaData()->FindTableByID(tableId); }

    // The editor as the browse request of the table opens it, on a clone of the main session.
    TfrmReferanseTabellRedigering* Open(int tableId, std::shared_ptr<INaxDBServices> services = {},
                                        INaxBrowseTableArguments::TNewRecordCallback fillNewRows = {})
    {
        if (!services)
            services = metaController->GetDBServices()->Clone();
        auto arguments = std::make_shared<TNaxBrowseTableArguments>(Table(tableId), services);
        arguments->SetCallback(std::move(fillNewRows));
        auto* window = TfrmReferanseTabellRedigering::BrowseTable(*metaController, arguments);
        windows << window;
        return window;
    }
    // The guest's own services, logged on.
    static std::shared_ptr<INaxDBServices> GuestServices()
    {
        auto* guest = new TOracleSession;
        guest->SetLogonUsername(NaxTest::kGuest);
        guest->SetLogonDatabase(kService);
        guest->LogOn();
        return std::make_shared<TNAXDOADBServices>(guest, true);
    }

    static int RowOfKey(TfrmReferanseTabellRedigering& window, const QString& key)
    {
        TOracleDataSet& rows = *window.DataSet();
        const TOracleField& keyField = *rows.FieldByName(window.KeyFieldName());
        for (int row = 0; row < rows.RowCount(); ++row)
            if (rows.RowText(row, keyField) == key)
                return row;
        ADD_FAILURE() << "no row " << key.toStdString();
        return -1;
    }
    static void MoveTo(TfrmReferanseTabellRedigering& window, const QString& key)
    {
        window.DataSet()->MoveToRow(RowOfKey(window, key));
    }
    // Marks the rows in the result grid, as clicks with Ctrl would.
    static void Mark(TfrmReferanseTabellRedigering& window, const QStringList& keys)
    {
        QItemSelectionModel* selection = window.grid1->View()->selectionModel();
        selection->clearSelection();
        for (const QString& key : keys)
            selection->select(window.grid1->Model()->IndexOfDataSetRow(RowOfKey(window, key)),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static void SetField(TfrmReferanseTabellRedigering& window, const QString& field, const QVariant& value)
    {
        TOracleDataSet& rows = *window.DataSet();
        if (rows.State() == dsBrowse)
            rows.Edit();
        rows.FieldByName(field)->SetValue(value);
    }
    static bool WaitForSearch(TfrmReferanseTabellRedigering& window)
    {
        return QTest::qWaitFor([&] { return !window.IsSearching(); }, NaxTest::kHungAfterMs);
    }

    static inline const QString kService = QStringLiteral("nax_reference_editor_test");
    static inline std::unique_ptr<NaxTest::ServiceFile> serviceFile;
    static inline QObject* controllers = nullptr;
    static inline TNAX_DOAMetaController* metaController = nullptr;

    QList<QPointer<TfrmReferanseTabellRedigering>> windows;
    NaxTest::MessageRecorder messages;
};

// The standard browse of a reference table opens the editor over every row of the table,
// the "Normalisering" page only for a table marked for it, and the inspector on the table's
// primary search field.
TEST_F(ReferenceTableEditorTest, TheBrowseOfAReferenceTableOpensTheEditor)
{
    struct Case {
        int tableId;
        const char* table;
        bool normalised;
        const char* primarySearchField;
    };
    for (const Case& c : {Case{kVariants, "varianter", true, "VARIANT"}, Case{kTerms, "gjenstandstermer", false, "GJENSTANDSTERM"}}) {
        SCOPED_TRACE(c.table);
        const QWidgetList topLevels = QApplication::topLevelWidgets();
        const QSet<QWidget*> before(topLevels.cbegin(), topLevels.cend());
        metaController->BrowseTable(std::make_shared<TNaxBrowseTableArguments>(Table(c.tableId), nullptr));
        TfrmReferanseTabellRedigering* window = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* opened = qobject_cast<TfrmReferanseTabellRedigering*>(widget); opened && !before.contains(widget))
                window = opened;
        ASSERT_NE(window, nullptr);
        windows << window;
        EXPECT_EQ(window->windowTitle(), Table(c.tableId)->GetDisplayName());
        const INaxBrowseWindow& browsed = *window; // what the main window asks before it opens the table again
        EXPECT_EQ(browsed.GetBrowsedTableId(), c.tableId);
        EXPECT_EQ(browsed.GetBrowsedListId(), 0);
        EXPECT_NE(window->GetDBServices(), metaController->GetDBServices()) << "a session of its own";
        EXPECT_EQ(window->DataSet()->RowCount(),
                  ServerValue(QStringLiteral("SELECT count(*) FROM nax_etno_gjenstand_o.%1").arg(c.table)).toInt());
        EXPECT_TRUE(window->DataSet()->ReadOnly());
        EXPECT_EQ(window->PageControl1->isTabVisible(window->PageControl1->indexOf(window->tshNormalisering)), c.normalised);
        TNaxInspectorRow* focused = window->searchInspector->focusedRow();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(NAX_GetInspectorRowNodeField(focused)->GetField()->GetName(), QString::fromLatin1(c.primarySearchField));
    }
}

// A new row takes its key from the table's sequence: a qualified name as it stands, a bare
// one in the table's schema; a bare name without a schema cannot be found.
TEST_F(ReferenceTableEditorTest, SequencesOfNewRows)
{
    EXPECT_EQ(NaxReferenceTableSequence("S.ROLLE_SEQ", "", "ROLLE"), "S.ROLLE_SEQ");
    EXPECT_EQ(NaxReferenceTableSequence("ROLLE_SEQ", "NAX_ETNO_GJENSTAND_O", "ROLLE"), "NAX_ETNO_GJENSTAND_O.ROLLE_SEQ");
    EXPECT_THAT([] { NaxReferenceTableSequence("ROLLE_SEQ", "", "ROLLE"); },
                RaisesWith("Tabellen: ROLLE mangler skjemanavn i metadatabasen"));

    struct Case {
        int tableId;
        const char* sequence;
        const char* keyField;
    };
    for (const Case& c : {Case{kRoles, "nax_etno_gjenstand_o.rolle_seq", "ROLLEID"},
                          Case{kEventTypes, "nax_etno_gjenstand_o.hendelsestype_seq", "HENDELSESTYPEID"}}) {
        SCOPED_TRACE(c.sequence);
        TfrmReferanseTabellRedigering* window = Open(c.tableId);
        window->acNyRad->trigger();
        EXPECT_TRUE(window->EditMode());
        ASSERT_EQ(window->DataSet()->State(), dsInsert);
        const QString key = window->DataSet()->FieldByName(QString::fromLatin1(c.keyField))->AsString();
        EXPECT_EQ(key, ServerValue(QStringLiteral("SELECT last_value FROM %1").arg(c.sequence)))
            << "the key is the sequence's next value";
    }
}

// The fields take the table's labels and mandatory flags: a new row that the browse
// request's handler filled, but whose mandatory term is empty, is refused before the server
// sees it and stays as typed; filled in, it posts.
TEST_F(ReferenceTableEditorTest, NewRowsAreFilledByTheRequestAndCheckedForMandatoryFields)
{
    TfrmReferanseTabellRedigering* window = Open(kTerms, {}, [](TOracleDataSet* rows) {
        rows->FieldByName("GJENSTANDSTERMID")->SetAsInteger(900001);
    });
    TOracleDataSet& rows = *window->DataSet();
    EXPECT_EQ(rows.FieldByName("ENGELSK_TERM")->DisplayLabel(), "Engelsk term");
    EXPECT_TRUE(rows.FieldByName("GJENSTANDSTERM")->Required());
    EXPECT_FALSE(rows.FieldByName("ENGELSK_TERM")->Required());

    window->acNyRad->trigger();
    ASSERT_EQ(rows.State(), dsInsert);
    EXPECT_EQ(rows.FieldByName("GJENSTANDSTERMID")->AsInteger(), 900001);
    SetField(*window, "ENGELSK_TERM", "Basket");
    EXPECT_THAT([&] { rows.Post(); }, RaisesWith("Feltet «Gjenstandsterm» må ha en verdi."));
    EXPECT_EQ(rows.State(), dsInsert);
    EXPECT_EQ(rows.FieldByName("ENGELSK_TERM")->AsString(), "Basket");
    SetField(*window, "GJENSTANDSTERM", "Kurv");
    rows.Post();
    EXPECT_TRUE(window->HasPendingChanges());
    window->acAngre->trigger();
}

// A new row saved with "Lagre" is seen by every session; rows the window has not saved are
// not counted; "Angre" takes back an edit that was posted but not saved.
TEST_F(ReferenceTableEditorTest, SaveCommitsAndUndoRollsBack)
{
    const auto committedRoles = [] { return ServerValue("SELECT count(*) FROM nax_etno_gjenstand_o.rolle").toInt(); };
    const int before = committedRoles();
    TfrmReferanseTabellRedigering* window = Open(kRoles);
    EXPECT_FALSE(window->acLagre->isEnabled());
    window->acNyRad->trigger();
    SetField(*window, "ROLLE", "Restaurator");
    window->DataSet()->Post();
    EXPECT_TRUE(window->acLagre->isEnabled());
    EXPECT_TRUE(window->acAngre->isEnabled());
    EXPECT_EQ(window->CountRows(), QString::number(before)) << "the count is the main session's";
    window->acLagre->trigger();
    EXPECT_EQ(committedRoles(), before + 1);
    EXPECT_EQ(window->CountRows(), QString::number(before + 1));
    EXPECT_FALSE(window->acLagre->isEnabled());

    MoveTo(*window, "46");
    const QString role = window->DataSet()->FieldByName("ROLLE")->AsString();
    SetField(*window, "ROLLE", "Endret rolle");
    window->DataSet()->Post();
    window->acAngre->trigger();
    EXPECT_EQ(window->DataSet()->RowCount(), before + 1);
    MoveTo(*window, "46");
    EXPECT_EQ(window->DataSet()->FieldByName("ROLLE")->AsString(), role);
    EXPECT_EQ(ServerValue("SELECT rolle FROM nax_etno_gjenstand_o.rolle WHERE rolleid = 46"), role);
    EXPECT_FALSE(window->acAngre->isEnabled());
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
}

// The grid of rows opens a cell editor on a cell the user clicks, so the keys that follow
// go into it; a re-read of the rows ("Angre") puts the grid back on its row without opening
// one, so the keys go on where the user types (here the search inspector).
TEST_F(ReferenceTableEditorTest, TheKeysGoWhereTheUserClickedAndStayThereWhenTheRowsAreReadAgain)
{
    TfrmReferanseTabellRedigering* window = Open(kRoles);
    window->SetEditMode(true);
    window->resize(900, 600);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTableView* grid = window->gridEdit;
    auto* cells = static_cast<TOracleDataSetModel*>(grid->model());
    const QModelIndex role = cells->index(cells->RowOf(RowOfKey(*window, "46")), cells->ColumnOf("ROLLE"));
    grid->scrollTo(role);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(role).center());
    QTest::keyClicks(QApplication::focusWidget(), "Endret");
    window->searchInspector->setFocus();
    ASSERT_EQ(window->DataSet()->FieldByName("ROLLE")->AsString(), "Endret") << "the editor took the keys";

    window->acAngre->trigger();
    QCoreApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == window->searchInspector || window->searchInspector->isAncestorOf(focus))
        << (focus ? focus->metaObject()->className() : "no focus");
    EXPECT_EQ(ServerValue("SELECT count(*) FROM nax_etno_gjenstand_o.rolle WHERE rolle = 'Endret'"), "0");
}

// Closing posts the row being edited and asks whether to save: Yes saves, No undoes, Cancel
// keeps the window open with the change pending. A refused post keeps the window and the row.
TEST_F(ReferenceTableEditorTest, TheCloseQuestion)
{
    struct Case {
        const char* name;
        QVariant typed;
        std::deque<TModalResult> answers;
        bool closes;
        bool saved;
    };
    const Case cases[] = {
        {"Yes", "miniatyr (ja)", {mrYes}, true, true},
        {"No", "miniatyr (nei)", {mrNo}, true, false},
        {"Cancel", "miniatyr (avbryt)", {mrCancel}, false, false},
        {"refused post", QVariant(), {}, false, false},
    };
    const QString committed = QStringLiteral("SELECT variant FROM nax_etno_gjenstand_o.varianter WHERE variantid = 10");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = ServerValue(committed);
        TfrmReferanseTabellRedigering* window = Open(kVariants);
        window->SetEditMode(true);
        MoveTo(*window, "10");
        SetField(*window, "VARIANT", c.typed);
        messages.texts.clear();
        messages.answers = c.answers;
        EXPECT_EQ(window->close(), c.closes);
        EXPECT_EQ(ServerValue(committed), c.saved ? c.typed.toString() : before);
        if (c.closes)
            continue;
        if (c.typed.isNull()) {
            EXPECT_EQ(messages.texts.size(), 1) << "the server's refusal is shown";
            EXPECT_EQ(window->DataSet()->State(), dsEdit) << "what was typed stays";
        } else {
            EXPECT_EQ(messages.texts, QStringList("Lagre endringer?"));
            EXPECT_EQ(window->DataSet()->FieldByName("VARIANT")->AsString(), c.typed.toString());
            EXPECT_TRUE(window->HasPendingChanges());
        }
        window->Undo();
    }
}

// A failed commit ends the transaction with the rows posted in it, so the rows are read
// again as stored. The user hears once why: the server's refusal, or the reconnect that
// says the unsaved work went with the connection.
TEST_F(ReferenceTableEditorTest, AFailedCommitShowsTheStoredRows)
{
    const QString committed = QStringLiteral("SELECT variant FROM nax_etno_gjenstand_o.varianter WHERE variantid = 10");
    const QString before = ServerValue(committed);
    struct Case {
        const char* name;
        const char* typed;
        bool connectionLost;
    };
    for (const Case& c : {Case{"refused at commit", "avvist ved lagring", false}, Case{"connection lost", "tapt ved brudd", true}}) {
        SCOPED_TRACE(c.name);
        TfrmReferanseTabellRedigering* window = Open(kVariants);
        window->SetEditMode(true);
        MoveTo(*window, "10");
        SetField(*window, "VARIANT", c.typed);
        window->DataSet()->Post();
        if (c.connectionLost) {
            const auto oracle = std::dynamic_pointer_cast<INaxOracleDBServices>(window->GetDBServices());
            ASSERT_TRUE(Server(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(oracle->GetSessionID()))
                            .error.isEmpty());
        }
        messages.texts.clear();
        window->acLagre->trigger();
        ASSERT_EQ(messages.texts.size(), 1) << messages.texts.join(" | ").toStdString();
        if (c.connectionLost)
            EXPECT_THAT(messages.texts.first().toStdString(), testing::HasSubstr("gjenopprettet"));
        EXPECT_EQ(ServerValue(committed), before);
        MoveTo(*window, "10");
        EXPECT_EQ(window->DataSet()->FieldByName("VARIANT")->AsString(), before) << "read again as stored";
        EXPECT_FALSE(window->acLagre->isEnabled());
        EXPECT_FALSE(window->HasPendingChanges());
    }
}

// The server restarts while the window holds changes: rows posted and not saved, or none,
// and a row being edited (or a text typed into a cell and not written yet). However the user
// learns of it (the window's check while the server
// is away, or once it is back, or "Lagre" at once), the user is told once: the posted rows are
// lost and shown as stored at once; the row being edited is the client's, is kept and is
// saved with "Lagre", and nothing lost is saved.
TEST_F(ReferenceTableEditorTest, AfterARestartWhatIsLostIsGoneAndTheEditHeldIsSaved)
{
    const auto variant = [](const char* id) {
        return ServerValue(QStringLiteral("SELECT variant FROM nax_etno_gjenstand_o.varianter WHERE variantid = %1")
                               .arg(QLatin1String(id)));
    };
    const QString stored10 = variant("10");
    const QString stored11 = variant("11");
    enum class TLearns { WhileAway, WhenBack, ByLagre };
    const struct {
        const char* what;
        bool rowsWritten;
        TLearns learns;
        bool inTheCellEditor = false;
    } cases[] = {
        {"an edit held; the check finds the server away", false, TLearns::WhileAway},
        {"rows written and an edit held; the check finds the server away", true, TLearns::WhileAway},
        {"rows written and an edit held; the check finds the server back", true, TLearns::WhenBack},
        {"rows written and an edit held; Lagre at once", true, TLearns::ByLagre},
        {"rows written and a text in the cell editor; the check finds the server back", true, TLearns::WhenBack, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmReferanseTabellRedigering* window = Open(kVariants);
        TOracleSession& session = *std::dynamic_pointer_cast<INaxOracleDOADBServices>(window->GetDBServices())->GetSession();
        const QString kept = QStringLiteral("beholdt ") + QString::fromLatin1(c.what).left(20);
        window->SetEditMode(true);
        if (c.rowsWritten) {
            MoveTo(*window, "10");
            SetField(*window, "VARIANT", "tapt");
            window->DataSet()->Post();
        }
        if (c.inTheCellEditor) {
            // The user's window, with the keys in the cell's editor.
            window->show();
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            auto* cells = static_cast<TOracleDataSetModel*>(window->gridEdit->model());
            const QModelIndex cell = cells->index(cells->RowOf(RowOfKey(*window, "11")), cells->ColumnOf("VARIANT"));
            window->gridEdit->setCurrentIndex(cell);
            window->gridEdit->edit(cell);
            auto* typing = qobject_cast<QLineEdit*>(window->gridEdit->indexWidget(cell));
            ASSERT_TRUE(typing);
            typing->setFocus();
            typing->selectAll();
            QTest::keyClicks(typing, kept);
            ASSERT_EQ(window->DataSet()->State(), dsBrowse) << "nothing written yet";
        } else {
            MoveTo(*window, "11");
            SetField(*window, "VARIANT", kept);
        }
        messages.texts.clear();
        {
            NaxTest::ServerAway away(database(), {int(session.SessionId())});
            if (c.learns == TLearns::WhileAway) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return session.LostUncommittedWork(); }, NaxTest::kHungAfterMs))
                    << "the window's check finds the connection gone";
            }
        }
        if (c.learns == TLearns::ByLagre)
            window->acLagre->trigger();
        else
            ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.texts.isEmpty(); }, NaxTest::kHungAfterMs))
                << "told without a click";
        QCoreApplication::processEvents();
        QStringList told{QStringLiteral("Raden som redigeres i «%1», er beholdt og lagres når du lagrer.").arg(window->windowTitle())};
        if (c.rowsWritten)
            told.prepend(QStringLiteral("Endringene i «%1» som ikke var lagret, er tapt, og radene er lest inn på nytt.")
                             .arg(window->windowTitle()));
        EXPECT_EQ(messages.texts,
                  QStringList{QStringLiteral("Forbindelsen til databasen ble brutt, og er gjenopprettet.\n\n") + told.join(' ')});
        const auto shown = [&](const char* id) {
            return window->DataSet()->RowText(RowOfKey(*window, QLatin1String(id)), *window->DataSet()->FieldByName("VARIANT"));
        };
        EXPECT_EQ(shown("10"), stored10) << "the lost row as stored";
        if (c.learns != TLearns::ByLagre) {
            EXPECT_EQ(window->DataSet()->State(), dsEdit);
            EXPECT_EQ(shown("11"), kept) << "the edit held";
            EXPECT_TRUE(window->acLagre->isEnabled());
            window->acLagre->trigger();
        }
        EXPECT_EQ(messages.texts.size(), 1) << messages.texts.join(" | ").toStdString();
        EXPECT_EQ(variant("11"), kept) << "saved";
        EXPECT_EQ(variant("10"), stored10) << "nothing lost is saved";
        EXPECT_FALSE(window->acLagre->isEnabled());
        EXPECT_FALSE(window->HasPendingChanges());
        window->close();
    }
    Server(QStringLiteral("UPDATE nax_etno_gjenstand_o.varianter SET variant = '%1' WHERE variantid = 11").arg(stored11));
}

// The guest, whom the server lets read the table and nothing more, is offered neither
// editing, a new row nor the merge, where the curator is offered all three. Were editing on,
// the server would refuse the post and the merge, and nothing would change.
TEST_F(ReferenceTableEditorTest, TheGuestIsOfferedNoEditingAndTheServerRefusesIt)
{
    const auto offered = [](TfrmReferanseTabellRedigering& window) {
        return QList<bool>{window.btnEnableEditMode->isEnabled(), window.acNyRad->isEnabled(),
                           window.btnSlaaSammen->isEnabled()};
    };
    EXPECT_EQ(offered(*Open(kVariants)), QList<bool>({true, true, true})) << "the curator";
    const QString committed = QStringLiteral("SELECT variant FROM nax_etno_gjenstand_o.varianter WHERE variantid = 10");
    const QString before = ServerValue(committed);
    TfrmReferanseTabellRedigering* window = Open(kVariants, GuestServices());
    EXPECT_EQ(offered(*window), QList<bool>({false, false, false})) << "the guest";
    window->acNyRad->trigger();
    EXPECT_FALSE(window->EditMode());
    EXPECT_EQ(window->DataSet()->State(), dsBrowse);

    window->SetEditMode(true);
    auto* cells = static_cast<TOracleDataSetModel*>(window->gridEdit->model());
    const QModelIndex variant = cells->index(cells->RowOf(RowOfKey(*window, "10")), cells->ColumnOf("VARIANT"));
    EXPECT_FALSE(cells->setData(variant, "gjestens variant"));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(window->DataSet()->State(), dsBrowse);

    MoveTo(*window, "13");
    window->UseCurrentAsDestination();
    Mark(*window, {"4"});
    messages.answers = {mrYes};
    NaxApplication::RunUserAction([&] { window->MergeMarkedIntoDestination(); });
    EXPECT_EQ(messages.texts.size(), 3) << "the question, then the refusal";
    EXPECT_EQ(ServerValue(committed), before);
    EXPECT_EQ(ServerValue("SELECT count(*) FROM nax_etno_gjenstand_o.varianter WHERE variantid = 4"), "1");
}

// Dragging rows carries the marked rows' keys as text (a text key stays as it is); a table
// without a one-field key has no grid key, refuses a destination and cannot be dragged.
TEST_F(ReferenceTableEditorTest, DragsAndKeys)
{
    TfrmReferanseTabellRedigering* tags = Open(kCommentTags);
    EXPECT_EQ(tags->KeyFieldName(), "NAVN");
    const QString first = tags->DataSet()->RowText(0, *tags->DataSet()->FieldByName("NAVN"));
    const QString last = tags->DataSet()->RowText(tags->DataSet()->RowCount() - 1, *tags->DataSet()->FieldByName("NAVN"));
    Mark(*tags, {first, last});
    auto* dropped = dynamic_cast<TNaxTableObjectsDragObject*>(Dropped(*tags->CreateDragObject()));
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->GetSourceTable(), Table(kCommentTags));
    EXPECT_EQ(dropped->GetObjectIDs(), QStringList({first, last}));

    TfrmReferanseTabellRedigering* twoFields = Open(kTwoFieldKey);
    EXPECT_TRUE(twoFields->KeyFieldName().isEmpty());
    EXPECT_GT(twoFields->DataSet()->RowCount(), 0);
    EXPECT_THAT([&] { twoFields->UseCurrentAsDestination(); },
                RaisesWith("Referansetabellen må ha en primærnøkkel (med nøyaktig ett felt) (i Skjema__tabell)"));
    EXPECT_TRUE(twoFields->Destination().isEmpty());
    EXPECT_THROW(twoFields->CreateDragObject(), Exception);
}

// Merging the duplicates of "turistkunst" moves their objects to it on the window's session
// only; "Angre" gives them back.
TEST_F(ReferenceTableEditorTest, MergingDuplicatesMovesTheirObjectsUntilUndone)
{
    const QString objectsOf = QStringLiteral("SELECT count(*) FROM nax_etno_gjenstand_o.gjenstand_variant WHERE variantid = %1");
    const int duplicatesObjects = ServerValue(QStringLiteral("SELECT count(*) FROM nax_etno_gjenstand_o.gjenstand_variant "
                                                             "WHERE variantid IN (4, 9, 12)")).toInt();
    ASSERT_GT(duplicatesObjects, 0);
    const int keptObjects = ServerValue(objectsOf.arg(13)).toInt();
    TfrmReferanseTabellRedigering* window = Open(kVariants);
    EXPECT_THAT([&] { window->MergeMarkedIntoDestination(); }, RaisesWith("Du må først velge destinasjon!"));

    MoveTo(*window, "13");
    window->btnDestinasjon->click();
    EXPECT_EQ(window->txtDestinasjon->text(), "13 | turistkunst | tourist art");
    EXPECT_EQ(window->Destination(), "13");
    Mark(*window, {"4", "9", "12"});
    messages.answers = {mrYes};
    window->btnSlaaSammen->click();
    ASSERT_EQ(messages.texts.size(), 1) << messages.texts.join('\n').toStdString();
    EXPECT_EQ(messages.texts[0], "Er du sikker på at du ønsker å slå sammen disse?\n\n(Dette er en temmelig drastisk operasjon!)");
    const auto windowValue = [&](const QString& sql) { return window->GetDBServices()->SelectString(sql, {}); };
    EXPECT_EQ(windowValue(objectsOf.arg(13)).toInt(), keptObjects + duplicatesObjects);
    EXPECT_EQ(ServerValue(objectsOf.arg(13)).toInt(), keptObjects) << "nothing is committed before Lagre";
    EXPECT_TRUE(window->acAngre->isEnabled());

    window->acAngre->trigger();
    EXPECT_EQ(windowValue(objectsOf.arg(13)).toInt(), keptObjects);
    EXPECT_EQ(window->DataSet()->RowCount(), ServerValue("SELECT count(*) FROM nax_etno_gjenstand_o.varianter").toInt());
}

// "Stopp" ends a slow search, and the window then searches again; closing in the middle of a
// search ends it too.
TEST_F(ReferenceTableEditorTest, StopAndCloseDuringASlowSearch)
{
    TfrmReferanseTabellRedigering* window = Open(kSlowTable);
    const int rows = window->DataSet()->RowCount();
    ASSERT_GT(rows, 0);
    Server(QStringLiteral("UPDATE sleepy.flag SET slow = true"));
    window->acExecuteSearch->trigger();
    ASSERT_TRUE(window->IsSearching());
    QTest::qWait(200);
    // Greyed, with "Stopp", once the search has lasted: its timer's time is taken as come.
    auto* greying = window->findChild<QTimer*>(QStringLiteral("SearchGreyingTimer"));
    ASSERT_TRUE(greying);
    if (greying->isActive()) {
        greying->stop();
        QMetaObject::invokeMethod(greying, "timeout");
    }
    EXPECT_TRUE(window->acTerminateSearch->isEnabled());
    EXPECT_FALSE(window->searchInspector->isEnabled());
    QElapsedTimer stop;
    stop.start();
    window->acTerminateSearch->trigger();
    ASSERT_TRUE(WaitForSearch(*window));
    EXPECT_LT(stop.elapsed(), 30000);
    EXPECT_FALSE(window->acTerminateSearch->isEnabled());
    EXPECT_TRUE(window->searchInspector->isEnabled());

    window->acExecuteSearch->trigger();
    ASSERT_TRUE(window->IsSearching());
    QTest::qWait(200);
    stop.restart();
    EXPECT_TRUE(window->close());
    EXPECT_LT(stop.elapsed(), 30000);
}

} // namespace
