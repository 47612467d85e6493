/*
 * Tests the search tree layout editor, which shows a table's full search tree on one side and a
 * stored layout's groups and fields on the other. Each test opens the editor on the demo model for
 * the objects' table and reaches its controls by object name. Shape turns inspector rows into
 * comparable text, and AnswerName answers the input dialog that a group button opens. The tests
 * drive dropping rows, the group buttons, writing and reading the layout's XML and storing layouts
 * through the dataset behind the navigator. Afterwards the fixture rolls back its connection and
 * removes every stored layout whose name begins with "Test", since the editor commits on its own
 * session.
 */
#include "F_SearchTreeLayoutEditor.h"
#include "NAX_DBServices.h"
#include "NAX_DatabaseConnection.h"
#include "NAX_MetaData.h"
#include "NAX_MetaData_ExpressInspector.h"
#include "NAX_QueryBuilder.h"
#include "NAX_SearchTreeLayout.h"
#include "NAX_TableNodes.h"
#include "NaxCuratorConnection.h"
#include "NaxException.h"
#include "NaxFormsTest.h"
#include "NaxInspector.h"
#include "OracleDataSet.h"
#include "OracleError.h"
#include "OracleNavigator.h"

#include <QInputDialog>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

const int kObjects = 1; // one stored search layout, "Gjenstand", in three groups

// The rows as "caption" or "group[rows]", in order.
QString Shape(const QList<TNaxInspectorRow*>& rows)
{
    // Recursive: a group "A" holding a field "x" and an empty group "B" gives "A[x B[]]", as the
    // rename test's "Annet[Under[]]" shows.
    QStringList parts;
    for (TNaxInspectorRow* row : rows)
        parts << (row->isCategory() ? row->caption() + QLatin1Char('[') + Shape(row->childRows()) + QLatin1Char(']')
                                    : row->caption());
    return parts.join(QLatin1Char(' '));
}

// Searches every row, nested ones included, and returns the first with the caption; if none
// matches it records a failure and returns null.
TNaxInspectorRow* RowCaptioned(const TNaxInspector& inspector, const QString& caption)
{
    for (TNaxInspectorRow* row : inspector.allRows())
        if (row->caption() == caption)
            return row;
    ADD_FAILURE() << "no row " << caption.toStdString();
    return nullptr;
}

// The editor of the demo objects' layouts. Its rows are stored and committed on its own
// session; what a test stores is taken away again afterwards.
class SearchTreeLayoutEditorTest : public NaxTest::FormsTest {
protected:
    // A new editor for each test, on the shared demo model.
    void SetUp() override { editor = Open(metaData); }
    void TearDown() override
    {
        // The editor goes first. Then the fixture's connection is rolled back, and rows committed
        // by the editor's own session, which that rollback does not reach, are deleted as
        // superuser by their "Test" prefix.
        delete editor;
        connection->Rollback();
        const auto result = Superuser().execute(
            QStringLiteral("DELETE FROM nax_metadata.skjema__soeke_oppsett WHERE navn LIKE 'Test%'"));
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    }

    // Returns a new editor that the caller owns, set up for the model's objects table.
    static TfrmSearchTreeLayoutEditor* Open(const std::shared_ptr<INAXMetaData>& model)
    {
        auto* opened = new TfrmSearchTreeLayoutEditor;
        opened->SetupFor(model, model->FindTableByID(kObjects));
        return opened;
    }
    static NaxTest::Connection Superuser() { return NaxTest::Connection(database().asSuperuser()); }

    // Looks up a child control of the editor by its object name; a missing control is recorded as
    // a failure.
    template <class Control>
    Control& Find(const char* name) const
    {
        auto* control = editor->findChild<Control*>(QLatin1String(name));
        EXPECT_TRUE(control) << name;
        return *control;
    }
    // The full tree of the table, which rows are dragged from.
    TNaxInspector& Source() const { return Find<TNaxInspector>("dxSourceInspector"); }
    // The layout being edited.
    TNaxInspector& Dest() const { return Find<TNaxInspector>("dxDestInspector"); }
    QString DestShape() const { return Shape(Dest().topLevelRows()); }
    // The stored layouts of the table, as the navigator's dataset; its SOEKE_OPPSETT_INNHOLD field
    // holds a layout's XML.
    TOracleDataSet& Layouts() const { return *Find<TOracleNavigator>("DBNavigator1").DataSet(); }
    QPlainTextEdit& Memo() const { return Find<QPlainTextEdit>("Memo1"); }

    // The first field row of the source's top level: a field of the objects' own table.
    TNaxInspectorRow* SourceField() const
    {
        for (TNaxInspectorRow* row : Source().topLevelRows())
            if (!row->isCategory())
                return row;
        ADD_FAILURE() << "no field in the source";
        return nullptr;
    }

    TfrmSearchTreeLayoutEditor* editor = nullptr;
};

// Answers the input box of a group button with the name, checking its texts.
NaxTest::DialogAnswers AnswerName(const QString& title, const QString& shown, const QString& name)
{
    return NaxTest::DialogAnswers([=](QDialog& dialog) {
        auto& input = dynamic_cast<QInputDialog&>(dialog);
        EXPECT_EQ(input.windowTitle(), title);
        EXPECT_EQ(input.textValue(), shown);
        input.setTextValue(name);
        input.accept();
    });
}

} // namespace

// The one stored layout is loaded on opening and its groups are unfolded, while the source shows
// the whole tree.
TEST_F(SearchTreeLayoutEditorTest, OpensWithTheFullTreeLeftAndTheCurrentLayoutRightUnfolded)
{
    EXPECT_EQ(editor->windowTitle(), "Søketrelayout - " + metaData->FindTableByID(kObjects)->GetDisplayName());
    EXPECT_EQ(Layouts().RecordCount(), 1);
    QStringList groups;
    for (TNaxInspectorRow* row : Dest().topLevelRows()) {
        groups << row->caption();
        EXPECT_TRUE(row->isExpanded()) << row->caption().toStdString();
    }
    EXPECT_EQ(groups, (QStringList{"Identifikasjon", "Klassifikasjon", "Innkomst"}));
    // The full tree reaches past the layout's tables: the objects' own fields and a group per
    // table reached along a foreign key.
    EXPECT_GT(Source().allRows().size(), Dest().allRows().size());
    EXPECT_NE(SourceField(), nullptr);
}

// A text the reader rejects must leave the shown layout as it was, while an empty text clears it.
TEST_F(SearchTreeLayoutEditorTest, AnEmptyTextEmptiesTheDestinationAndOneTheReaderRefusesChangesNothing)
{
    const QString kept = DestShape();
    TOracleField& text = *Layouts().FieldByName("SOEKE_OPPSETT_INNHOLD");
    editor->show(); // a memo shows its field's text once it is on screen
    Layouts().Edit();
    // The XML names table 99999 and is never closed, so LoadFromXML throws; the destination still
    // has its earlier shape.
    text.SetAsString(QStringLiteral("<SearchTreeLayout><DataModel><Node ID=\"1\" TableID=\"99999\"/>"));
    EXPECT_EQ(Memo().toPlainText(), text.AsString());
    EXPECT_THROW(editor->LoadFromXML(), Exception);
    EXPECT_EQ(DestShape(), kept);

    // An empty text is not an error: the destination becomes empty.
    text.SetAsString(QString());
    editor->LoadFromXML();
    EXPECT_TRUE(Dest().topLevelRows().isEmpty());
    // Cancel keeps the altered text from being posted.
    Layouts().Cancel();
}

// A field dropped from the source gets a new node field in the layout; rows moved within the
// layout keep their identity and their children.
TEST_F(SearchTreeLayoutEditorTest, DroppedFieldsGetNodeFieldsOfTheirOwnAndMovedGroupsTakeTheirRows)
{
    TNaxInspectorRow* field = SourceField();
    // The target is a group, so the copy goes in as that group's first row.
    TNaxInspectorRow* copy = Dest().dropRow(Source(), field, RowCaptioned(Dest(), "Klassifikasjon"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parentRow()->childRows().first(), copy) << "first in a group that holds rows";
    EXPECT_EQ(copy->caption(), field->caption());
    const auto original = NAX_GetInspectorRowNodeField(field);
    const auto copied = NAX_GetInspectorRowNodeField(copy);
    ASSERT_TRUE(copied);
    // The copy has its own node field object, which points at the same table node and field as the
    // original.
    EXPECT_NE(copied, original);
    EXPECT_EQ(copied->GetTableNode(), original->GetTableNode());
    EXPECT_EQ(copied->GetField(), original->GetField());
    EXPECT_EQ(Source().allRows().count(field), 1) << "the source keeps its row";

    // Onto the last row of another group: the row moves to that group's end.
    TNaxInspectorRow* innkomst = RowCaptioned(Dest(), "Innkomst");
    // Within the destination the same row object is moved, which is why the returned pointer
    // equals the one dropped.
    ASSERT_EQ(Dest().dropRow(Dest(), copy, innkomst->childRows().last()), copy);
    EXPECT_EQ(innkomst->childRows().last(), copy);
    EXPECT_EQ(RowCaptioned(Dest(), "Klassifikasjon")->childRows().count(copy), 0);

    // A group dropped on another group goes in first, with everything under it.
    const QString movedGroup = Shape({innkomst});
    TNaxInspectorRow* identification = RowCaptioned(Dest(), "Identifikasjon");
    const QString identificationFields = Shape(identification->childRows());
    // The group is inserted first under Identifikasjon and keeps its field; its shape string
    // matches the one taken before the move.
    ASSERT_EQ(Dest().dropRow(Dest(), innkomst, identification), innkomst);
    EXPECT_EQ(identification->childRows().first(), innkomst);
    EXPECT_EQ(Shape({innkomst}), movedGroup);

    // What is written reads back as designed, with a group's fields before its subgroups,
    // as layouts keep them.
    const QString classification = Shape({RowCaptioned(Dest(), "Klassifikasjon")});
    // Writing then reading back puts Identifikasjon's fields before the moved group, though the
    // group was dropped in first: a layout keeps a group's fields ahead of its subgroups.
    editor->WriteAsXML();
    EXPECT_TRUE(Layouts().FieldByName("SOEKE_OPPSETT_INNHOLD")->AsString().contains("<CustomSearchLayout>"));
    editor->LoadFromXML();
    EXPECT_EQ(DestShape(), "Identifikasjon[" + identificationFields + " " + movedGroup + "] " + classification);
    // Cancel leaves the stored layout as it was.
    Layouts().Cancel();
}

TEST_F(SearchTreeLayoutEditorTest, GroupButtonsAskForNamesAndNeedAFocusedRow)
{
    // Without a focused row, both buttons that act on a node throw instead of asking for a name.
    Dest().setFocusedRow(nullptr);
    for (auto button : {&TfrmSearchTreeLayoutEditor::AddSubGroupNode, &TfrmSearchTreeLayoutEditor::RenameNode}) {
        try {
            (editor->*button)();
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            EXPECT_EQ(error.message(), "No node currently selected");
        }
    }
    {
        // A new group's dialog is titled "gruppe-navn" and offers "name1"; the answer "Hoved"
        // becomes the caption of a new last top-level group.
        const auto answer = AnswerName("gruppe-navn", "name1", "Hoved");
        editor->AddTopLevelNode();
    }
    TNaxInspectorRow* main = Dest().topLevelRows().last();
    EXPECT_TRUE(main->isCategory());
    EXPECT_EQ(main->caption(), "Hoved");
    Dest().setFocusedRow(main);
    {
        const auto answer = AnswerName("gruppe-navn", "name1", "Under");
        // The subgroup goes under the focused row, which has to be set again after the dialog.
        editor->AddSubGroupNode();
    }
    ASSERT_EQ(main->childCount(), 1);
    EXPECT_TRUE(main->childRows().first()->isCategory());
    Dest().setFocusedRow(main);
    {
        // Renaming offers the row's current caption.
        const auto answer = AnswerName("Nytt navn", "Hoved", "Annet");
        editor->RenameNode();
    }
    EXPECT_EQ(Shape({main}), "Annet[Under[]]");
}

// A new layout made through the navigator is stored on the editor's own session, which takes its
// id from the sequence and the table id from the editor. Work the main session left uncommitted
// stays out of it.
TEST_F(SearchTreeLayoutEditorTest, ANewLayoutIsStoredWithItsIdAndTableWithoutTheMainSessionsWork)
{
    // Work the main session has not committed must stay its own.
    metaData->GetDBServices()->ExecSQL(
        QStringLiteral("UPDATE skjema__soeke_oppsett SET beskrivelse = 'uferdig' WHERE type_id = 1"), false);

    // Inserting starts an empty row, so the destination has no groups until one is added.
    Find<TOracleNavigator>("DBNavigator1").Click(TOracleNavigator::nbInsert);
    EXPECT_TRUE(Dest().topLevelRows().isEmpty()) << "a new row has no layout yet";
    Layouts().FieldByName("NAVN")->SetAsString("Test nytt");
    {
        const auto answer = AnswerName("gruppe-navn", "name1", "Hoved");
        editor->AddTopLevelNode();
    }
    // A field is dropped into the new group, giving the layout something to store.
    Dest().dropRow(Source(), SourceField(), Dest().topLevelRows().first());
    const QString designed = DestShape();
    editor->WriteAsXML();
    Layouts().Post();

    const qint64 id = Layouts().FieldByName("SOEKE_OPPSETT_ID")->AsInteger();
    // The id posted equals the sequence's last value, so the row took its id from that sequence.
    EXPECT_EQ(Superuser().value("SELECT last_value FROM nax_metadata.skjema__soeke_oppsett_seq"), QString::number(id));
    EXPECT_EQ(Superuser().value(QStringLiteral("SELECT type_id || ' ' || navn FROM nax_metadata.skjema__soeke_oppsett "
                                               "WHERE soeke_oppsett_id = %1").arg(id)),
              "1 Test nytt");
    EXPECT_EQ(Superuser().value("SELECT count(*) FROM nax_metadata.skjema__soeke_oppsett WHERE beskrivelse = 'uferdig'"),
              "0");

    // After a restart the stored layout is there as designed, and builds the search window's
    // inspector the same way.
    delete editor;
    // A new editor reads the stored rows afresh, so the layout found there comes from the
    // database.
    editor = Open(metaData);
    ASSERT_TRUE(Layouts().Locate("SOEKE_OPPSETT_ID", id));
    EXPECT_EQ(DestShape(), designed);

    // The same stored layout, loaded as the search window would load it, builds an inspector with
    // the shape designed in the editor.
    TNaxQueryBuilder builder(metaData, metaData->FindTableByID(kObjects));
    TNaxSearchTreeLayout layout(metaData);
    layout.LoadFromDatabase(builder.GetRootTableNode(), int(id));
    TNaxInspector searchInspector;
    TNaxQueryInspector binding(nullptr);
    binding.SetInspector(&searchInspector);
    binding.LoadFromLayout(layout);
    EXPECT_EQ(Shape(searchInspector.topLevelRows()), designed);
}

// A model built on a guest login gives an editor whose dataset refuses to insert.
TEST_F(SearchTreeLayoutEditorTest, TheGuestMayNotStoreALayout)
{
    auto* session = NaxTest::NewCuratorSession(kService);
    session->SetLogonUsername(NaxTest::kGuest);
    // The guest connection wraps the new session; the session is logged on only after that.
    auto guestConnection = std::make_shared<TNAXDatabaseConnection>(session, true);
    session->LogOn();
    auto guestModel = TNAXMetaData::Create();
    guestModel->BuildFromDatabaseConnection(guestConnection, kStandardApplication);
    delete editor;
    editor = Open(guestModel);

    // The server refuses the new row's id already.
    const int stored = Layouts().RecordCount();
    try {
        Layouts().Insert();
        ADD_FAILURE() << "the guest made a row";
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.ErrorCode(), 1031);
    }
    // The failed insert leaves the dataset browsing, not half in insert state.
    EXPECT_EQ(Layouts().State(), dsBrowse);
    EXPECT_EQ(Layouts().RecordCount(), stored);
    // The guest editor is freed here and the pointer cleared, so TearDown's delete does nothing.
    delete editor;
    editor = nullptr;
}
