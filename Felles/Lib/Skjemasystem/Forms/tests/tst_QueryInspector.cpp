/*
 * Tests the binding between a search-tree layout, an inspector widget and a query builder: loading
 * a layout builds rows, user edits or Choose set values, WriteToQuery turns rows into builder
 * constraints, and Search runs the builder's SQL. ReadFromQuery and SaveToLayout go the other way,
 * filling rows from constraints and titles back into a layout. The suite creates a small schema
 * and its metadata once and shares them, while each test gets a fresh visible inspector, a binding
 * on it and a builder in the constraints state. Problems reach the user either as recorded
 * messages or as a thrown Exception.
 */
#include "NAX_MetaDataField.h"
#include "NAX_MetaData_ExpressInspector.h"
#include "NAX_QueryBuilder.h"
#include "NAX_QueryConstraints.h"
#include "NAX_QueryValues.h"
#include "NAX_SearchTreeLayout.h"
#include "NAX_TableNodes.h"
#include "NaxCountingConnection.h"
#include "NaxException.h"
#include "NaxFormsTest.h"
#include "NaxInspector.h"
#include "NaxMessageRecorder.h"
#include "NaxQtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

namespace {

// A small table of things of the inspector's own application (78): a free-text name in
// upper case with a hint, a colour picked from the colours in use, a place looked up by id
// in qitest.sted, and two pick lists whose queries fail.
const char* const kInspectorTables = R"SQL(
CREATE SCHEMA qitest;
CREATE TABLE qitest.sted (id integer PRIMARY KEY, navn varchar(40));
CREATE TABLE qitest.ting (id integer PRIMARY KEY, navn varchar(60), farge varchar(20), sted_id integer,
                          merke varchar(20), eier_id integer, rowid bigint);
INSERT INTO qitest.sted VALUES (1, 'Bergen'), (2, 'Oslo'), (3, 'Tromsø');
INSERT INTO qitest.ting VALUES (1, 'ASK', 'grønn', 1, NULL, NULL, 41), (2, 'BJØRK', 'hvit', 2, NULL, NULL, 42),
                               (3, 'EIK', 'grønn', 2, NULL, NULL, 43);
GRANT USAGE ON SCHEMA qitest TO PUBLIC;
GRANT ALL ON ALL TABLES IN SCHEMA qitest TO PUBLIC;

SET search_path = nax_metadata;
INSERT INTO skjema__applikasjon VALUES (78, 'Søkeinspektør', NULL);
INSERT INTO skjema__tabell (tabell_id, navn, skjema, display_navn, tabell_type, primaer_nokkel_felt) VALUES
  (971, 'TING', 'QITEST', 'Ting', 1, 'ID');
INSERT INTO ma_skjema__tabell_for_appl VALUES (78, 971);
INSERT INTO skjema__felt (felt_id, tabell_id, navn, display_navn, data_type, sorteringsnr, bokstav_type,
                          beskrivelse_kort, popup_type, popup_query) VALUES
  (971001, 971, 'ID', 'Id', 'NUMBER', 1, 0, NULL, 0, NULL),
  (971002, 971, 'NAVN', 'Navn', 'VARCHAR2', 2, 1, 'Navnet på tingen', 0, NULL),
  (971003, 971, 'FARGE', 'Farge', 'VARCHAR2', 3, 0, NULL, 2, 'SELECT DISTINCT FARGE TEKST FROM QITEST.TING ORDER BY TEKST'),
  (971004, 971, 'STED_ID', 'Sted', 'NUMBER', 4, 0, NULL, 1, 'SELECT ID, NAVN TEKST FROM QITEST.STED ORDER BY NAVN'),
  (971005, 971, 'MERKE', 'Merke', 'VARCHAR2', 5, 0, NULL, 2, 'SELECT TEKST FROM QITEST.FINNES_IKKE'),
  (971006, 971, 'EIER_ID', 'Eier', 'NUMBER', 6, 0, NULL, 1, 'SELECT ID, TEKST FROM QITEST.FINNES_IKKE');
RESET search_path;
)SQL";

// Fixture whose members are built in declaration order: inspector, binding and builder come before
// name, place and colour, because RootField reads the builder's root table node.
class QueryInspectorTest : public NaxTest::FormsTest {
public:
    // Runs the base setup first so database() and connection exist, then the script as superuser;
    // the ASSERT returns early on a script error, so the metadata is only read after the tables
    // exist.
    static void SetUpTestSuite()
    {
        FormsTest::SetUpTestSuite();
        const auto result = NaxTest::Connection(database().asSuperuser()).execute(QString::fromUtf8(kInspectorTables));
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        things = TNAXMetaData::Create();
        things->BuildFromDatabaseConnection(connection, 78);
    }
    // Releases the shared metadata before the base suite teardown, the reverse of the setup order.
    static void TearDownTestSuite()
    {
        things.reset();
        FormsTest::TearDownTestSuite();
    }

protected:
    // The window must be active because Editor() finds the in-place editor through the focus
    // widget and keyClicks types into it; the builder is put in the constraints state before any
    // test adds or reads constraints.
    void SetUp() override
    {
        inspector->resize(400, 300);
        inspector->show();
        inspector->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(inspector.get()));
        binding.SetInspector(inspector.get());
        builder.EnsureState(kNaxQueryStateConstraints);
    }

    // Looks up a field of the builder's root table by its metadata name, so "NAVN" gives the field
    // with felt_id 971002.
    TNaxMetaData_Field* Field(const char* name) const
    {
        return builder.GetRootTable()->MustFindFieldByName(QString::fromLatin1(name));
    }
    // Each call makes a new node field object; rows are matched by that very object, so a second
    // RootField("NAVN") does not find the row built for the member name.
    std::shared_ptr<INaxNodeField> RootField(const char* name) const
    {
        return std::make_shared<TNaxNodeField>(builder.GetRootTableNode(), Field(name));
    }
    static void AddField(INaxSearchTreeLayout_FieldGroup& group, std::shared_ptr<INaxNodeField> nodeField)
    {
        group.AddField()->SetNodeField(std::move(nodeField));
    }

    // Name and place at the top, the colour under the category "Utseende".
    std::shared_ptr<TNaxSearchTreeLayout> FourRowLayout()
    {
        auto layout = std::make_shared<TNaxSearchTreeLayout>(things);
        layout->SetRootNode(builder.GetRootTableNode());
        AddField(*layout->GetRootGroup(), name);
        AddField(*layout->GetRootGroup(), place);
        const auto looks = layout->GetRootGroup()->AddGroup();
        looks->SetTitle(QStringLiteral("Utseende"));
        AddField(*looks, colour);
        return layout;
    }

    // Passes true to FindRow, which throws when no row matches, so this is only used with node
    // fields that were put into the loaded layout.
    TNaxInspectorRow* RowOf(const std::shared_ptr<INaxNodeField>& nodeField)
    {
        return dynamic_cast<TNaxInspectorRow*>(binding.FindRow(*nodeField, true));
    }

    // The open in-place editor, found from the focus as a user would see it.
    QWidget* Editor() const
    {
        QWidget* editor = QApplication::focusWidget();
        while (editor && editor->parentWidget() != inspector->viewport())
            editor = editor->parentWidget();
        return editor;
    }

    // Opens the row's editor and chooses the text from its list, as the user does.
    void Choose(TNaxInspectorRow* row, const QString& text)
    {
        ASSERT_TRUE(inspector->editRow(row));
        ASSERT_TRUE(messages.texts.isEmpty()) << "the list loads: " << messages.texts.join(u'\n').toStdString();
        auto* list = qobject_cast<QComboBox*>(Editor());
        ASSERT_TRUE(list);
        const int index = list->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        list->setCurrentIndex(index);
        inspector->postEditor();
    }

    // The ids that the builder's search selects, as the client reads them.
    QStringList Search()
    {
        QStringList ids;
        connection->FillStrings(builder.GetSQL(), ids, nullptr, 0);
        ids.sort();
        return ids;
    }

    // Shared by every test of the suite and built once in SetUpTestSuite.
    static inline std::shared_ptr<TNAXMetaData> things;
    // What the inspector shows the user: the errors of its hooks and the look-up's notices.
    NaxTest::MessageRecorder messages;
    std::unique_ptr<TNaxInspector> inspector = std::make_unique<TNaxInspector>();
    TNaxQueryInspector binding{connection};
    // Table 971 is TING in schema QITEST from kInspectorTables.
    TNaxQueryBuilder builder{things, things->FindTableByID(971)};
    std::shared_ptr<INaxNodeField> name = RootField("NAVN");
    std::shared_ptr<INaxNodeField> place = RootField("STED_ID");
    std::shared_ptr<INaxNodeField> colour = RootField("FARGE");
};

// A counting connection records each statement, so loading can be shown to read no pick list; the
// root group gets no row, leaving name, place and the "Utseende" category on top and four rows in
// all.
TEST_F(QueryInspectorTest, ALayoutBuildsItsFieldRowsWithTheirCategoriesButNoneForTheRootGroup)
{
    auto counting = std::make_shared<NaxTest::CountingConnection>(connection);
    TNaxQueryInspector counted(counting);
    counted.SetInspector(inspector.get());
    counted.LoadFromLayout(*FourRowLayout());

    const QList<TNaxInspectorRow*> top = inspector->topLevelRows();
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(inspector->allRows().size(), 4);
    // Expected rows follow the field metadata: popup_type 0 gives a Text editor, 1 a List editor
    // backed by a LookupPick row, and 2 a Pick editor backed by a SimplePick row; bokstav_type 1
    // gives upper case and beskrivelse_kort gives the hint.
    const struct {
        TNaxInspectorRow* row;
        const char* caption;
        TNaxInspectorRow::Editor editor;
        TNaxInspectorRow::CharCase charCase;
        const char* hint;
        std::shared_ptr<INaxNodeField> nodeField;
    } rows[] = {
        {top[0], "Navn (%)", TNaxInspectorRow::Editor::Text, TNaxInspectorRow::CharCase::Upper, "Navnet på tingen", name},
        {top[1], "Sted", TNaxInspectorRow::Editor::List, TNaxInspectorRow::CharCase::Normal, "", place},
        {top[2]->childRows().value(0), "Farge (%)", TNaxInspectorRow::Editor::Pick, TNaxInspectorRow::CharCase::Normal, "",
         colour},
    };
    for (const auto& r : rows) {
        ASSERT_TRUE(r.row) << r.caption;
        EXPECT_EQ(r.row->caption(), QString::fromUtf8(r.caption));
        EXPECT_EQ(r.row->editor(), r.editor) << r.caption;
        EXPECT_EQ(r.row->charCase(), r.charCase) << r.caption;
        EXPECT_EQ(r.row->hint(), QString::fromUtf8(r.hint)) << r.caption;
        EXPECT_EQ(NAX_GetInspectorRowNodeField(r.row), r.nodeField) << r.caption;
        EXPECT_FALSE(r.row->isCategory()) << r.caption;
    }
    EXPECT_TRUE(dynamic_cast<TNAX_dxInspectorTextPickRow_LookupPick*>(top[1]));
    EXPECT_TRUE(dynamic_cast<TNAX_dxInspectorTextPickRow_SimplePick*>(top[2]->childRows().value(0)));
    EXPECT_TRUE(top[2]->isCategory());
    EXPECT_EQ(top[2]->caption(), QStringLiteral("Utseende"));
    EXPECT_FALSE(NAX_InspectorRowHasNodeField(top[2]));
    EXPECT_TRUE(counting->statements.isEmpty()) << "no pick list is read before it is needed";

    // Loading a second time must leave four rows, not eight.
    counted.LoadFromLayout(*FourRowLayout());
    EXPECT_EQ(inspector->allRows().size(), 4) << "a layout replaces the rows";
    // With false a miss returns nullptr; with true the same miss throws the message checked next.
    EXPECT_EQ(counted.FindRow(*RootField("NAVN"), false), nullptr) << "rows are found by their very node field";
    EXPECT_THAT([&] { counted.FindRow(*RootField("NAVN"), true); },
                ThrowsMessage<Exception>(HasSubstr("Klarte ikke finne inspector-rad for node")));
    // FindRowEx matches by node and metadata field rather than node field object, so it finds the
    // category child built by the second load.
    EXPECT_EQ(counted.FindRowEx(*builder.GetRootTableNode(), *Field("FARGE"), true),
              &NAX_GetInspectorRow(inspector->topLevelRows().value(2)->childRows().value(0)))
        << "the rows of the first load are gone";
}

TEST_F(QueryInspectorTest, RowsWriteTheirValuesAsConstraintsAndTheSearchFindsThem)
{
    binding.LoadFromLayout(*FourRowLayout());
    // The preset ID = 1 constraint shows that writing empty rows removes what the builder held
    // rather than adding to it.
    builder.GetConstraints()->Add(std::make_shared<TNaxSimpleNormalConstraint>(builder.GetRootTableNode(),
                                                                               QStringLiteral("1"), Field("ID")));
    binding.WriteToQuery(builder);
    EXPECT_EQ(builder.GetConstraints()->GetCount(), 0) << "empty rows replace what the builder held";
    EXPECT_EQ(Search(), (QStringList{"1", "2", "3"}));

    // Oslo has id 2 in qitest.sted; only EIK has both sted_id 2 and colour grønn, because ASK is
    // grønn in Bergen and BJØRK is hvit in Oslo, so the search gives just "3".
    Choose(RowOf(place), QStringLiteral("Oslo"));
    RowOf(colour)->setValue(QStringLiteral("grønn"));
    binding.WriteToQuery(builder);
    const auto constraints = builder.GetConstraints();
    ASSERT_EQ(constraints->GetCount(), 2);
    EXPECT_EQ(constraints->FindInspectorConstraint(builder.GetRootTableNode().get(), Field("STED_ID"))->GetValue(),
              QStringLiteral("2")) << "a lookup row searches the id behind its text";
    EXPECT_EQ(constraints->FindInspectorConstraint(builder.GetRootTableNode().get(), Field("FARGE"))->GetValue(),
              QStringLiteral("grønn"));
    EXPECT_EQ(Search(), QStringList{"3"});
    // The row's search text is the id behind the shown text, not "Oslo".
    EXPECT_EQ(binding.GetRowSearchText(*place), QStringLiteral("2"));
}

TEST_F(QueryInspectorTest, ReadingAQueryShowsItsValuesAndEmptiesTheOtherRows)
{
    binding.LoadFromLayout(*FourRowLayout());
    RowOf(name)->setValue(QStringLiteral("GAMMEL"));
    RowOf(colour)->setValue(QStringLiteral("hvit"));
    // A STED_ID constraint of 3 must show as the text Tromsø, and rows with no constraint lose
    // their earlier values "GAMMEL" and "hvit".
    builder.GetConstraints()->Add(std::make_shared<TNaxSimpleNormalConstraint>(builder.GetRootTableNode(),
                                                                               QStringLiteral("3"), Field("STED_ID")));
    binding.ReadFromQuery(builder);
    EXPECT_EQ(RowOf(place)->value(), QStringLiteral("Tromsø"));
    EXPECT_EQ(RowOf(name)->value(), QString());
    EXPECT_EQ(RowOf(colour)->value(), QString());

    // Sets one value again so that clearing has something to empty; every row must then read as
    // empty.
    binding.SetRowSearchText(*colour, QStringLiteral("hvit"));
    NAX_ClearInspectorSearchTexts(*inspector);
    for (TNaxInspectorRow* row : inspector->allRows())
        EXPECT_EQ(row->value(), QString()) << row->caption().toStdString();
}

TEST_F(QueryInspectorTest, ALookupTextOrIdThatIsNotListedIsReported)
{
    binding.LoadFromLayout(*FourRowLayout());
    // Narvik is typed over a chosen value and is not in qitest.sted, so writing the query throws
    // instead of searching.
    Choose(RowOf(place), QStringLiteral("Bergen"));
    RowOf(place)->setValue(QStringLiteral("Narvik"));
    EXPECT_THAT([&] { binding.WriteToQuery(builder); },
                ThrowsMessage<Exception>(HasSubstr(
                    "Kan ikke søke ved hjelp av verdien: Narvik fordi denne verdien ikke finnes i oppslaget")));

    builder.EnsureState(kNaxQueryStateConstraints);
    builder.GetConstraints()->Clear();
    const auto root = builder.GetRootTableNode();
    // Id 99 has no row in qitest.sted, so reading reports one notice and leaves the place row
    // empty, while the NAVN constraint is still shown.
    builder.GetConstraints()->Add(std::make_shared<TNaxSimpleNormalConstraint>(root, QStringLiteral("99"), Field("STED_ID")));
    builder.GetConstraints()->Add(std::make_shared<TNaxSimpleStringConstraint>(root, QStringLiteral("EIK"), Field("NAVN")));
    binding.ReadFromQuery(builder);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Dette søket lette etter en spesiell verdi i feltet: Sted i "
                                                         "tabellen: Ting, men denne verdien finnes ikke lengre i oppslaget.")});
    EXPECT_EQ(RowOf(place)->value(), QString());
    EXPECT_EQ(RowOf(name)->value(), QStringLiteral("EIK")) << "the rest of the query is read";
}

TEST_F(QueryInspectorTest, SavingRightAfterLoadingKeepsOnlyChangedCaptionsAsTitles)
{
    binding.LoadFromLayout(*FourRowLayout());
    // The caption is changed with spaces around it, and only this changed caption is expected as a
    // stored title.
    RowOf(colour)->setCaption(QStringLiteral(" Fargen (%) "));
    TNaxSearchTreeLayout saved(things);
    saved.SetRootNode(builder.GetRootTableNode());
    // The ID field already in the target layout is replaced, so the saved root ends with the two
    // fields name and place, not three.
    saved.GetRootGroup()->AddField()->SetNodeField(RootField("ID"));
    binding.SaveToLayout(saved);

    const auto root = saved.GetRootGroup();
    ASSERT_EQ(root->GetFields().size(), 2u);
    ASSERT_EQ(root->GetGroups().size(), 1u);
    // The saved field holds the same node field object that FourRowLayout put in, not a copy.
    EXPECT_EQ(root->GetField(0)->GetNodeField(), name);
    EXPECT_EQ(root->GetField(0)->GetTitle(), QString());
    EXPECT_EQ(root->GetField(1)->GetTitle(), QString());
    EXPECT_EQ(root->GetGroup(0)->GetTitle(), QStringLiteral("Utseende"));
    ASSERT_EQ(root->GetGroup(0)->GetFields().size(), 1u);
    // The stored title is trimmed and has no " (%)" part: " Fargen (%) " becomes "Fargen", and
    // loading it again gives "Fargen (%)".
    EXPECT_EQ(root->GetGroup(0)->GetField(0)->GetTitle(), QStringLiteral("Fargen"));

    binding.LoadFromLayout(saved);
    EXPECT_EQ(RowOf(colour)->caption(), QStringLiteral("Fargen (%)"));
}

TEST_F(QueryInspectorTest, ABindingWithoutServicesNeverLoadsAList)
{
    // A null connection means no list can be read, so preparing the editor and drop-down must
    // leave the pick items empty.
    TNaxQueryInspector unserved(nullptr);
    unserved.SetInspector(inspector.get());
    unserved.LoadFromLayout(*FourRowLayout());
    for (TNaxInspectorRow* row : {RowOf(place), RowOf(colour)}) {
        row->prepareEditor();
        row->prepareDropDown();
        EXPECT_TRUE(row->pickItems().isEmpty()) << row->caption().toStdString();
    }
}

// The error is shown once, where the list was asked for; the row then takes typed text.
TEST_F(QueryInspectorTest, AFailingPickListIsShownOnceAndNotReadAgain)
{
    // MERKE and EIER_ID have pick queries on a table that does not exist, one of each popup type.
    auto counting = std::make_shared<NaxTest::CountingConnection>(connection);
    TNaxQueryInspector counted(counting);
    counted.SetInspector(inspector.get());
    auto layout = std::make_shared<TNaxSearchTreeLayout>(things);
    layout->SetRootNode(builder.GetRootTableNode());
    const auto brand = RootField("MERKE");
    const auto owner = RootField("EIER_ID");
    AddField(*layout->GetRootGroup(), brand);
    AddField(*layout->GetRootGroup(), owner);
    counted.LoadFromLayout(*layout);

    for (const auto& nodeField : {brand, owner}) {
        TNaxInspectorRow* row = dynamic_cast<TNaxInspectorRow*>(counted.FindRow(*nodeField, true));
        // Messages and statements are cleared per field so the counts below belong to that row
        // alone.
        messages.texts.clear();
        counting->statements.clear();
        // Two attempts to open the list; the popup is shown only when the editor is a combo box,
        // and the counts must show a single query and a single message.
        for (int attempt = 0; attempt < 2; ++attempt) {
            ASSERT_TRUE(inspector->editRow(row));
            if (auto* list = qobject_cast<QComboBox*>(Editor())) {
                list->showPopup();
                list->hidePopup();
            }
            inspector->postEditor();
        }
        EXPECT_EQ(counting->statements.size(), 1) << row->caption().toStdString();
        ASSERT_EQ(messages.texts.size(), 1) << row->caption().toStdString();
        EXPECT_THAT(messages.texts[0].toStdString(), HasSubstr("ORA-00942"));

        ASSERT_TRUE(inspector->editRow(row));
        // After the failed load the row gets a line editor, and the typed "7" becomes its search
        // text.
        ASSERT_TRUE(qobject_cast<QLineEdit*>(Editor())) << "the row is edited as text";
        QTest::keyClicks(Editor(), QStringLiteral("7"));
        inspector->postEditor();
        EXPECT_EQ(NAX_GetInspectorRowSearchText(row), QStringLiteral("7"));
    }
}

TEST_F(QueryInspectorTest, AnUpperCaseRowUpperCasesWhatIsTyped)
{
    binding.LoadFromLayout(*FourRowLayout());
    ASSERT_TRUE(inspector->editRow(RowOf(name)));
    // NAVN has bokstav_type 1, so "æøå" is stored as "ÆØÅ".
    QTest::keyClicks(Editor(), QStringLiteral("æøå"));
    inspector->postEditor();
    EXPECT_EQ(binding.GetRowSearchText(*name), QStringLiteral("ÆØÅ"));
}

// Typed text reaches the statement only as a quoted literal or a checked number: the search
// runs and finds nothing, or the value is refused, and no second statement runs.
TEST_F(QueryInspectorTest, HostileTypedValuesRunAsValuesOrAreRefused)
{
    auto layout = FourRowLayout();
    const auto id = RootField("ID");
    // Adds a numeric ID row beside the text rows so both kinds of typed value are tried.
    AddField(*layout->GetRootGroup(), id);
    binding.LoadFromLayout(*layout);
    const struct {
        std::shared_ptr<INaxNodeField> nodeField;
        const char* typed;
        bool refused;
    } cases[] = {
        {name, "X'; DELETE FROM QITEST.TING; --", false},
        {name, "ASK' OR 'A'='A", false},
        {id, "1; DELETE FROM QITEST.TING", true},
    };
    for (const auto& c : cases) {
        // Emptying all rows first leaves only this case's value in the query.
        NAX_ClearInspectorSearchTexts(*inspector);
        binding.SetRowSearchText(*c.nodeField, QString::fromUtf8(c.typed));
        binding.WriteToQuery(builder);
        // The refused numeric value throws ENaxQueryInputError when the SQL is built in Search,
        // while the quoted text values simply match no name.
        if (c.refused)
            EXPECT_THROW(Search(), ENaxQueryInputError) << c.typed;
        else
            EXPECT_EQ(Search(), QStringList()) << c.typed;
        // The row count of qitest.ting must stay 3 after each case; -1 is the fallback if no
        // integer is read.
        EXPECT_EQ(connection->SelectInteger(QStringLiteral("SELECT COUNT(*) FROM QITEST.TING"), -1), 3) << c.typed;
    }
}

// The demo's objects: the table's stored default layout, and the default layout of its tree
// with a photograph chosen in its look-up row.
TEST_F(QueryInspectorTest, TheObjectsDefaultLayoutsBuildTheirRowsAndSearchByAChosenPhotograph)
{
    TNaxQueryBuilder objects(metaData, Table(1));
    objects.EnsureState(kNaxQueryStateConstraints);
    const auto root = objects.GetRootTableNode();
    TNaxSearchTreeLayout stored(metaData);
    // The stored default layout of the base fixture's table gives three categories and thirteen
    // rows.
    stored.LoadFromDatabase(root, Table(1)->GetDefaultSearchSetupID());
    binding.LoadFromLayout(stored);
    QStringList categories;
    for (TNaxInspectorRow* row : inspector->topLevelRows())
        categories << row->caption();
    EXPECT_EQ(categories, (QStringList{"Identifikasjon", "Klassifikasjon", "Innkomst"}));
    EXPECT_EQ(inspector->allRows().size(), 13);

    // A layout made from the root node lists its fields and then its groups, and the top rows must
    // follow that order.
    const auto layout = TNaxSearchTreeLayout::CreateForRootNode(root);
    binding.LoadFromLayout(*layout);

    QStringList captions;
    for (TNaxInspectorRow* row : inspector->topLevelRows())
        captions << row->caption();
    QStringList expected;
    for (const auto& field : layout->GetRootGroup()->GetFields())
        expected << field->GetCaption();
    for (const auto& group : layout->GetRootGroup()->GetGroups())
        expected << group->GetCaption();
    EXPECT_EQ(captions, expected);

    // Picks the first media unit whose title appears only once, so choosing that title in the list
    // names exactly one id; each result line is "id|title".
    const QStringList photo = NaxTest::Connection(database().asSuperuser())
                                  .query(QStringLiteral(
                                      "SELECT m.mediagruppe_enhets_id || '|' || m.tittel FROM nax_felles.felles__mediagruppe_enhet m "
                                      "WHERE (SELECT count(*) FROM nax_felles.felles__mediagruppe_enhet x WHERE x.tittel = m.tittel) = 1 "
                                      "ORDER BY 1 LIMIT 1"));
    ASSERT_EQ(photo.size(), 1);
    // section(0, 0) takes the id before the first '|', and section(1) keeps the whole title after
    // it, even if it contains '|'.
    const QString photoId = photo[0].section(QLatin1Char('|'), 0, 0);
    TNaxMetaData_Field* photoField = Table(1)->MustFindFieldByName(QStringLiteral("MEDIAGRUPPE_ENHETS_ID"));
    auto* row = dynamic_cast<TNAX_dxInspectorTextPickRow_LookupPick*>(binding.FindRowEx(*root, *photoField, true));
    ASSERT_TRUE(row);
    Choose(row, photo[0].section(QLatin1Char('|'), 1));

    // The chosen photograph must become the builder's only constraint, with its id as value.
    binding.WriteToQuery(objects);
    ASSERT_EQ(objects.GetConstraints()->GetCount(), 1);
    EXPECT_EQ(objects.GetConstraints()->FindInspectorConstraint(root.get(), photoField)->GetValue(), photoId);
    QStringList found;
    connection->FillStrings(objects.GetSQL(), found, nullptr, 0);
    // The builder's search must return the same ids, in the same order, as a direct query on that
    // id.
    const QStringList expectedIds = NaxTest::Connection(database().asSuperuser())
                                   .query(QStringLiteral("SELECT gjenstandid FROM nax_etno_gjenstand_o.gjenstand "
                                                         "WHERE mediagruppe_enhets_id = %1").arg(photoId));
    EXPECT_FALSE(expectedIds.isEmpty());
    EXPECT_EQ(found, expectedIds);
}

} // namespace
