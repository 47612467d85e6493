/*
 * Exercises TNaxSearchWindowLayouts, which binds a result page and a search page to one table: the
 * stored field layouts with their sort choice, the save, delete and default buttons, and the
 * stored search tree layouts that it hands to a query inspector. The fixture builds both pages as
 * bare widgets, and Bind gives them a fresh query builder, a fresh live field layout shared with
 * that builder, and a recording inspector. Tests then act as a user would, choosing items so that
 * the activated signal fires and clicking visible buttons. DialogAnswers and MessageRecorder
 * answer what those actions raise, and stored rows are read back through a separate superuser
 * connection.
 */
#include "F_ObjektRedigeringLayouts.h"
#include "MessageDlg.h"
#include "NAX_Dialogs.h"
#include "NAX_FieldLayoutManager.h"
#include "NAX_FieldLayouts.h"
#include "NAX_MetaData_ExpressInspector.h"
#include "NAX_QueryBuilder.h"
#include "NAX_SearchTreeLayout.h"
#include "NAX_TableNodes.h"
#include "NaxFormsTest.h"
#include "NaxInspector.h"
#include "NaxMessageRecorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

const int kObjects = 1;      // two stored layouts, "Standard" the default; a default search layout
const int kPhotographs = 32; // no stored layouts, no search layouts

// The search inspector at the boundary of the pages: it keeps the text of the last layout
// it was given and shows one category with a row under it, folded, as a fresh inspector
// shows its rows.
class TRecordingInspector final : public INaxQueryInspector {
public:
    // The override is const but must hand out the inspector widget that the pages show, hence the
    // const_cast on the member.
    QWidget* GetInspector() const override { return const_cast<TNaxInspector*>(&inspector); }
    // The query and row overrides here do nothing or return empty values, so LoadFromLayout is the
    // only call whose effect a test can observe.
    void SetInspector(QWidget*) override {}
    void ReadFromQuery(INaxQueryBuilder&) override {}
    void WriteToQuery(INaxQueryBuilder&) override {}
    void SaveToLayout(INaxSearchTreeLayout&) override {}
    void LoadFromLayout(INaxSearchTreeLayout& layout) override
    {
        // The layout is recorded in its own XML form, so a test can compare it with another layout
        // serialised by the same SaveToXML.
        loadedLayoutXml = layout.SaveToXML();
        // Rebuilding the rows on every load makes the fold state read by Expanded the one the
        // pages left after the latest load, not one left over from an earlier load.
        inspector.clear();
        auto category = std::make_unique<TNaxInspectorRow>();
        category->setCategory(true);
        TNaxInspectorRow* parent = inspector.addRow(std::move(category));
        inspector.addRow(std::make_unique<TNaxInspectorRow>(), parent);
    }
    INaxInspectorRow* FindRow(const INaxNodeField&, bool) override { return nullptr; }
    INaxInspectorRow* FindRowEx(const INaxTableNode&, const TNaxMetaData_Field&, bool) override { return nullptr; }
    void SetRowSearchText(const INaxNodeField&, const QString&) override {}
    QString GetRowSearchText(const INaxNodeField&) override { return {}; }

    // The first top-level row is the category that LoadFromLayout builds; call this only after a
    // load has built it.
    bool Expanded() const { return inspector.topLevelItem(0)->isExpanded(); }

    TNaxInspector inspector;
    QString loadedLayoutXml;
};

// The two pages bound, as the search window binds them, to a table of the demo metadata.
// The pages work on the model's own session, so that a test can leave a transaction open
// on the session that a window and its viewer share.
class SearchWindowLayoutsTest : public NaxTest::FormsTest {
protected:
    void SetUp() override
    {
        // Saved layouts are read back through the superuser connection, so they outlive the
        // rollback in TearDown; deleting every stored layout of the photographs lets each test
        // start from a table that has none.
        const auto result = Superuser().execute(
            QStringLiteral("DELETE FROM nax_metadata.skjema__felt_oppsett WHERE tabell_id = %1").arg(kPhotographs));
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        resultPage.show();
        searchPage.show();
    }
    // The rollback undoes what a test did on the model's session, including the update that one
    // test leaves uncommitted in an open transaction.
    void TearDown() override { connection->Rollback(); }

    void Bind(int tableId)
    {
        // A new builder and a new, empty live layout on each call let a test bind a second table
        // after the first, as the default and search layout tests do.
        builder = std::make_unique<TNaxQueryBuilder>(metaData, Table(tableId));
        liveLayout = TNaxMetaData_FieldLayout::Create(metaData);
        // The builder and the pages get the same live layout object, so the fields the pages load
        // into it are the builder's field layout too.
        builder->SetFieldLayout(liveLayout);
        pages->Bind(metaData, connection, tableId, *builder, inspector, liveLayout);
    }

    static NaxTest::Connection Superuser() { return NaxTest::Connection(database().asSuperuser()); }

    template <class Control>
    Control& Find(const char* name) const
    {
        // The result page is searched first and the search page second, and the first control of
        // that name is used; a name found in neither is reported with the name.
        auto* control = resultPage.findChild<Control*>(QLatin1String(name));
        if (!control)
            control = searchPage.findChild<Control*>(QLatin1String(name));
        EXPECT_TRUE(control) << name;
        return *control;
    }
    QComboBox& LayoutBox() const { return Find<QComboBox>("cboLayout"); }
    QComboBox& SortBox() const { return Find<QComboBox>("cboSortering"); }
    QComboBox& SearchLayoutBox() const { return Find<QComboBox>("cboSearchLayout"); }

    // What the user sees in the box, the selected item marked with "*".
    static QStringList Items(const QComboBox& box)
    {
        // For a box holding "Standard" and "Mål og foto" with index 0 current, the result is
        // {"*Standard", "Mål og foto"}; an empty box gives an empty list.
        QStringList items;
        for (int index = 0; index < box.count(); ++index)
            items << (index == box.currentIndex() ? QStringLiteral("*") : QString()) + box.itemText(index);
        return items;
    }

    // The user chooses the item with that text.
    static void Choose(QComboBox& box, const QString& text)
    {
        const int index = box.findText(text);
        // A missing text stops the helper before any index changes.
        ASSERT_GE(index, 0) << text.toStdString();
        box.setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt emits only for a user's choice,
        // so the helper emits it to run the pages' handling of such a choice.
        emit box.activated(index);
    }

    // Clicks the page's button with that caption, as the user does: what it raises is shown.
    static void Click(const QWidget& page, const QString& caption)
    {
        // Only a button with exactly that caption and visible within the page is clicked, the
        // first one found; a dialog it opens is answered by the DialogAnswers the caller holds.
        for (auto* button : page.findChildren<QPushButton*>())
            if (button->text() == caption && button->isVisibleTo(&page)) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << caption.toStdString();
    }

    // Ticks the field's row in the editor's tree (a layout stored without fields cannot be
    // read back).
    void TickField(const QString& caption) const
    {
        // Exactly one row must carry the caption; its check state sits in column 1.
        const auto rows = Find<QTreeWidget>("treelistColumns").findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1) << caption.toStdString();
        rows[0]->setCheckState(1, Qt::Checked);
    }

    // The stored layouts of the photographs as "name sorting", by id.
    static QStringList StoredPhotographLayouts()
    {
        // Each entry joins name and stored sort text, for example "Mine .PK."; ordering by id puts
        // the newest save last, which the sort test reads with last().
        return Superuser().query(QStringLiteral("SELECT navn || ' ' || sortering FROM nax_metadata.skjema__felt_oppsett "
                                                "WHERE tabell_id = %1 ORDER BY felt_oppsett_id")
                                     .arg(kPhotographs));
    }

    // A layout of the photographs stored by someone else.
    static int InsertPhotographLayout(const QString& xml, const QString& sorting)
    {
        // The row goes in through the superuser connection under the name 'Annen', outside the
        // model's session, with the given XML and stored sort text.
        const auto result = Superuser().execute(
            QStringLiteral("INSERT INTO nax_metadata.skjema__felt_oppsett (navn, tabell_id, vis_alle, sortering, "
                           "felt_oppsett_innhold) VALUES ('Annen', $1, '0', $2, $3) RETURNING felt_oppsett_id"),
            {QString::number(kPhotographs), sorting, xml});
        EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        // When the insert failed, rows is empty and value(0).value(0) gives an empty value, so 0
        // is returned after the failure has been reported.
        return result.rows.value(0).value(0).toInt();
    }

    QWidget resultPage;
    QWidget searchPage;
    // resultPage and searchPage are declared before this member, so they exist when the
    // initialiser passes their addresses and are destroyed only after the pages.
    std::unique_ptr<TNaxSearchWindowLayouts> pages = std::make_unique<TNaxSearchWindowLayouts>(&resultPage, &searchPage);
    std::unique_ptr<TNaxQueryBuilder> builder;
    std::shared_ptr<TNaxMetaData_FieldLayout> liveLayout;
    // Tests read what the pages loaded into it through loadedLayoutXml and Expanded.
    TRecordingInspector inspector;
};

// Names the layout in the "Lagre som..." box and presses OK.
NaxTest::DialogAnswers NameLayout(const QString& name)
{
    // The returned answers must stay alive across the click; they check that the input dialog
    // opens with this title, this label and an empty text before entering the name and accepting.
    return NaxTest::DialogAnswers([name](QDialog& dialog) {
        auto& input = dynamic_cast<QInputDialog&>(dialog);
        EXPECT_EQ(input.windowTitle(), "Lagre layout");
        EXPECT_EQ(input.labelText(), "Navn for layout:");
        EXPECT_EQ(input.textValue(), "");
        input.setTextValue(name);
        input.accept();
    });
}

} // namespace

TEST_F(SearchWindowLayoutsTest, ATableWithoutStoredLayoutsHasAnEmptyBoxAndLagreAsksForAName)
{
    // A table with no stored layouts binds to an empty box, a layout without fields, the
    // primary-key sort and outer joins on.
    Bind(kPhotographs);
    pages->RefreshLayoutList(true);
    EXPECT_EQ(LayoutBox().count(), 0);
    EXPECT_EQ(liveLayout->GetFieldsInLayout()->GetCount(), 0);
    EXPECT_EQ(SortBox().currentText(), "...primærnøkkel...");
    EXPECT_TRUE(pages->UseOuterJoins());

    {
        // The cancelling answers live only in this block, so they are gone before the second
        // click, which meets the naming answers below.
        const NaxTest::DialogAnswers cancel([](QDialog& dialog) { dialog.reject(); });
        Click(resultPage, "Lagre");
    }
    EXPECT_TRUE(StoredPhotographLayouts().isEmpty());

    const NaxTest::DialogAnswers answers = NameLayout("Mine");
    Click(resultPage, "Lagre");
    // The stored sort text ".PK." is the primary-key choice that the sort box showed above.
    EXPECT_THAT(StoredPhotographLayouts(), ElementsAre("Mine .PK."));
    EXPECT_THAT(Items(LayoutBox()), ElementsAre("*Mine"));
}

TEST_F(SearchWindowLayoutsTest, TheDefaultLayoutIsSelectedAndLoadedAtBindingAndARefreshKeepsTheUsersChoice)
{
    // Binding the objects selects the table's default "Standard" and loads its five fields with
    // its sort on the museum number.
    Bind(kObjects);
    pages->RefreshLayoutList(true);
    EXPECT_THAT(Items(LayoutBox()), ElementsAre("*Standard", "Mål og foto"));
    EXPECT_EQ(liveLayout->GetFieldsInLayout()->GetCount(), 5);
    EXPECT_EQ(SortBox().currentText(), "Museumsnr.");
    // The editor shows the loaded layout: the standard layout's first field is ticked.
    const auto museumNumber = Find<QTreeWidget>("treelistColumns").findItems("Museumsnr.", Qt::MatchExactly);
    ASSERT_EQ(museumNumber.size(), 1);
    EXPECT_EQ(museumNumber[0]->checkState(1), Qt::Checked);

    // Choosing the other layout loads its seven fields and its own sort, the primary key.
    Choose(LayoutBox(), "Mål og foto");
    EXPECT_EQ(liveLayout->GetFieldsInLayout()->GetCount(), 7);
    EXPECT_EQ(SortBox().currentText(), "...primærnøkkel...");
    EXPECT_EQ(museumNumber[0]->checkState(1), Qt::Checked);

    // Refreshing with true keeps the chosen "Mål og foto" selected and loaded instead of going
    // back to the default.
    pages->RefreshLayoutList(true);
    EXPECT_THAT(Items(LayoutBox()), ElementsAre("Standard", "*Mål og foto"));
    EXPECT_EQ(liveLayout->GetFieldsInLayout()->GetCount(), 7);
}

// A layout that another user deleted meanwhile leaves the one in use as it was, so that
// "Lagre" still stores into a layout of this table.
TEST_F(SearchWindowLayoutsTest, ALayoutDeletedMeanwhileLeavesTheLayoutInUse)
{
    Bind(kObjects);
    pages->RefreshLayoutList(true);
    ASSERT_EQ(liveLayout->GetFieldsInLayout()->GetCount(), 5);
    NaxTest::MessageRecorder messages;
    // An id with no stored layout: the live layout keeps its five fields and no message is shown.
    pages->LoadLayout(987654);
    EXPECT_EQ(liveLayout->GetFieldsInLayout()->GetCount(), 5);
    EXPECT_TRUE(messages.texts.isEmpty());
    // The box selection is updated from the current layout record, which is still the standard
    // layout after the failed load.
    EXPECT_NO_THROW(pages->UpdateComboBoxLayoutSelection()) << "the current record is still the standard layout";
}

TEST_F(SearchWindowLayoutsTest, SaveAsTwiceWithTheSameNameMakesTwoLayoutsAndSelectsTheLast)
{
    Bind(kPhotographs);
    // Saving twice under one name makes two rows, not an overwrite of the first.
    pages->SaveLayoutAs("Kopi");
    pages->SaveLayoutAs("Kopi");
    EXPECT_THAT(StoredPhotographLayouts(), ElementsAre("Kopi .PK.", "Kopi .PK."));
    // Both items carry the same text, so only the texts and which one is marked can be checked
    // here; the selected item's data is then compared with the highest stored id.
    EXPECT_THAT(Items(LayoutBox()), ::testing::UnorderedElementsAre("Kopi", "*Kopi"));
    const QString lastId = Superuser().value(
        QStringLiteral("SELECT max(felt_oppsett_id) FROM nax_metadata.skjema__felt_oppsett WHERE tabell_id = %1").arg(kPhotographs));
    EXPECT_EQ(LayoutBox().currentData().toString(), lastId);
}

// Each sort choice is stored as its stored text, and a layout loaded after another choice
// brings its own back.
TEST_F(SearchWindowLayoutsTest, TheSortChoiceIsStoredAsItsTextAndSelectedAgainWhenLoaded)
{
    Bind(kPhotographs);
    const struct {
        const char* choice;
        const char* stored;
    } cases[] = {{"...ingen...", ".NONE."}, {"...primærnøkkel...", ".PK."}, {"Sidenr", "Sidenr"}};
    TickField("Tittel");
    NaxTest::MessageRecorder messages;
    for (const auto& sorting : cases) {
        SortBox().setCurrentIndex(SortBox().findText(sorting.choice));
        pages->SaveLayoutAs(sorting.choice);
        // last() is this save, since StoredPhotographLayouts orders by id.
        EXPECT_EQ(StoredPhotographLayouts().last(), QStringLiteral("%1 %2").arg(sorting.choice, sorting.stored));
    }
    for (const auto& sorting : cases) {
        // Moving the sort box to "Tittel" before each load makes the check below show the sort
        // that the load set, not one left from the save.
        SortBox().setCurrentIndex(SortBox().findText("Tittel"));
        Choose(LayoutBox(), sorting.choice);
        EXPECT_EQ(SortBox().currentText(), sorting.choice);
    }
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(SearchWindowLayoutsTest, ApplySortingGivesTheBuilderTheOrderByOfTheSortChoice)
{
    Bind(kPhotographs);
    const struct {
        const char* choice;
        int mode;
        const char* fieldName;
    } cases[] = {{"...ingen...", kNaxSortNone, ""}, {"...primærnøkkel...", kNaxSortPrimaryKey, ""},
                 {"Sidenr", kNaxSortField, "SIDENR"}, {"Filmnr./negativnr.", kNaxSortField, "FILMNR_NEGATIVNR"}};
    for (const auto& sorting : cases) {
        // Clearing the field name first keeps a field case from passing on the name left by the
        // case before.
        builder->SetOrderByFieldName({});
        SortBox().setCurrentIndex(SortBox().findText(sorting.choice));
        pages->ApplySorting();
        EXPECT_EQ(builder->GetOrderByMode(), sorting.mode) << sorting.choice;
        EXPECT_EQ(builder->GetOrderByFieldName(), sorting.fieldName) << sorting.choice;
    }
    // The choices: none, the key, then the fields that are not ignored, by display name.
    EXPECT_EQ(SortBox().itemText(0), "...ingen...");
    EXPECT_EQ(SortBox().itemText(1), "...primærnøkkel...");
    EXPECT_EQ(SortBox().itemText(2), "Tittel");
}

TEST_F(SearchWindowLayoutsTest, AStoredSortingFieldThatIsGoneFallsBackToThePrimaryKeyWithAMessage)
{
    Bind(kPhotographs);
    // Empty XML and a stored sort text "Borte", which no choice in the sort box has.
    const int layoutId = InsertPhotographLayout({}, "Borte");
    // Index 0 is "...ingen...", so ending on the primary key below is a change made by the load.
    SortBox().setCurrentIndex(0);
    NaxTest::MessageRecorder messages;
    pages->LoadLayout(layoutId);
    // The message quotes the stored sort text, and its parts are joined with \r\n pairs.
    EXPECT_THAT(messages.texts, ElementsAre("Problemer med å sette Sortering til: 'Borte'\r\n\r\n"
                                            "Setter istedet sortering til å være på primærnøkkelen."));
    EXPECT_EQ(SortBox().currentText(), "...primærnøkkel...");
    // Outer joins end up off after this layout loads, while the first test shows the bound
    // photographs starting with them on.
    EXPECT_FALSE(pages->UseOuterJoins());
}

TEST_F(SearchWindowLayoutsTest, ALayoutThatCannotBeReadIsShownAndLeavesAnEmptyLayoutOnTheRoot)
{
    Bind(kPhotographs);
    // The XML ends after two opening tags, so reading it fails.
    const int layoutId = InsertPhotographLayout("<Layout><Fields>", ".PK.");
    // A fresh root node of the same table, so the last check shows that the failed load put the
    // builder's root back on the live layout.
    liveLayout->SetRootNode(TNaxTableNode::CreateRoot(Table(kPhotographs)));
    NaxTest::MessageRecorder messages;
    pages->LoadLayout(layoutId);
    ASSERT_EQ(messages.texts.size(), 1);
    // The message starts with this text and an empty line; what follows comes from the failed
    // read.
    EXPECT_TRUE(messages.texts[0].startsWith("Problemer under lasting av layout: \r\n\r\n")) << messages.texts[0].toStdString();
    EXPECT_EQ(liveLayout->GetFieldsInLayout()->GetCount(), 0);
    EXPECT_EQ(liveLayout->GetRootNode(), builder->GetRootTableNode());
}

TEST_F(SearchWindowLayoutsTest, SletteAsksThenDeletesAndLoadsTheFirstLayoutLeft)
{
    Bind(kPhotographs);
    NaxTest::MessageRecorder messages;
    // With no layout saved or chosen, the first delete only reports that none was chosen.
    Click(resultPage, "Slette");
    EXPECT_THAT(messages.texts, ElementsAre("Ingen layout valgt, slettet derfor ingen."));

    TickField("Tittel");
    // Index 0 is "...ingen..." and index 1 "...primærnøkkel...", so A stores .NONE. and B .PK.,
    // which lets the sort box show later that A was loaded.
    SortBox().setCurrentIndex(0);
    pages->SaveLayoutAs("A");
    SortBox().setCurrentIndex(1);
    pages->SaveLayoutAs("B");
    // No and Cancel keep the layout; Cancel is silent.
    messages.answers = {mrNo, mrCancel};
    // B, the last saved and so the selected one, is the layout the clicks ask about; the first
    // question is answered No and the second Cancel.
    Click(resultPage, "Slette");
    Click(resultPage, "Slette");
    EXPECT_THAT(StoredPhotographLayouts(), ElementsAre("A .NONE.", "B .PK."));

    messages.texts.clear();
    messages.requests.clear();
    messages.answers = {mrYes};
    Click(resultPage, "Slette");
    // The texts were cleared above, so only the question raised by this click is recorded.
    EXPECT_THAT(messages.texts, ElementsAre("Er du sikker på at du ønsker å slette dette oppsettet?"));
    EXPECT_EQ(messages.requests.front().buttons, TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo | TMsgDlgBtn::mbCancel);
    // B goes, and A, the first layout left, is selected and loaded with its own sort.
    EXPECT_THAT(StoredPhotographLayouts(), ElementsAre("A .NONE."));
    EXPECT_THAT(Items(LayoutBox()), ElementsAre("*A"));
    EXPECT_EQ(SortBox().currentText(), "...ingen...");

    messages.answers = {mrYes};
    // Deleting A leaves the box empty, and a further delete reports again that no layout was
    // chosen.
    Click(resultPage, "Slette");
    EXPECT_TRUE(StoredPhotographLayouts().isEmpty());
    EXPECT_EQ(LayoutBox().count(), 0);
    messages.texts.clear();
    Click(resultPage, "Slette");
    EXPECT_THAT(messages.texts, ElementsAre("Ingen layout valgt, slettet derfor ingen."));
}

// The window's session may hold a viewer's unsaved edits: the defaults are stored for
// every user at once, and the edits stay unsaved.
TEST_F(SearchWindowLayoutsTest, BrukSomDefaultIsCommittedWhileTheSessionKeepsItsOpenTransaction)
{
    Bind(kPhotographs);
    {
        NaxTest::MessageRecorder messages;
        Click(resultPage, "Bruk som default");
        // Before any layout is saved, the default button only reports that none is chosen.
        EXPECT_THAT(messages.texts, ElementsAre("Ingen feltutvalg/layout valgt. Kan derfor ikke sette som default."));
    }
    pages->SaveLayoutAs("Felles");
    // The update runs on the model's session and stays uncommitted, so the session holds an open
    // transaction whose edit the superuser connection does not see.
    connection->ExecSQL(QStringLiteral("UPDATE SKJEMA__FELT_OPPSETT SET NAVN='Uferdig' WHERE TABELL_ID=%1").arg(kPhotographs),
                        false);

    Click(resultPage, "Bruk som default");
    const QString defaultLayout = Superuser().value(
        QStringLiteral("SELECT default_felt_oppsett_id FROM nax_metadata.skjema__tabell WHERE tabell_id = %1").arg(kPhotographs));
    // The stored default matches the table's default id in the metadata, while the superuser still
    // reads "Felles" and the session its own "Uferdig": the default was stored without committing
    // or dropping the session's edit.
    EXPECT_EQ(defaultLayout.toInt(), Table(kPhotographs)->GetDefaultFieldLayoutID());
    EXPECT_THAT(StoredPhotographLayouts(), ElementsAre("Felles .PK."));
    EXPECT_EQ(connection->SelectString(QStringLiteral("SELECT NAVN FROM SKJEMA__FELT_OPPSETT WHERE TABELL_ID=%1").arg(kPhotographs), {}),
              "Uferdig");

    Bind(kObjects);
    // Refreshing with false selects the table's default search layout without loading it, as the
    // next test shows.
    pages->RefreshSearchTreeLayoutList(false);
    Choose(SearchLayoutBox(), "..Fullt søketre..");
    const auto searchLayoutDefault = [] {
        return Superuser().value(
            QStringLiteral("SELECT default_soeke_oppsett_id FROM nax_metadata.skjema__tabell WHERE tabell_id = %1").arg(kObjects));
    };
    // The demo's own search default, kept to check that choosing "Gjenstand" stores it again.
    const QString demoDefault = searchLayoutDefault();
    Click(searchPage, "Bruk som default");
    // The full tree is stored as default id 0.
    EXPECT_EQ(searchLayoutDefault(), "0");
    Choose(SearchLayoutBox(), "Gjenstand");
    Click(searchPage, "Bruk som default");
    EXPECT_EQ(searchLayoutDefault(), demoDefault);
    // The session's uncommitted edit is still there after both search defaults were stored.
    EXPECT_EQ(connection->SelectString(QStringLiteral("SELECT NAVN FROM SKJEMA__FELT_OPPSETT WHERE TABELL_ID=%1").arg(kPhotographs), {}),
              "Uferdig");
}

TEST_F(SearchWindowLayoutsTest, AStoredSearchLayoutBuildsTheInspectorExpandedAndTheFullTreeFolded)
{
    Bind(kObjects);
    pages->RefreshSearchTreeLayoutList(false);
    // Refresh with false selects the default "Gjenstand" and gives the inspector nothing yet.
    EXPECT_THAT(Items(SearchLayoutBox()), ElementsAre("..Fullt søketre..", "*Gjenstand"));
    EXPECT_TRUE(inspector.loadedLayoutXml.isEmpty());

    pages->LoadSelectedSearchTreeLayout();
    TNaxSearchTreeLayout stored(metaData);
    // The same stored layout read on its own and serialised, to compare with what the inspector
    // was given.
    stored.LoadFromDatabase(builder->GetRootTableNode(), Table(kObjects)->GetDefaultSearchSetupID());
    EXPECT_EQ(inspector.loadedLayoutXml, stored.SaveToXML());
    // A stored layout leaves the inspector's rows expanded, while the full tree below leaves them
    // folded.
    EXPECT_TRUE(inspector.Expanded());

    Choose(SearchLayoutBox(), "..Fullt søketre..");
    EXPECT_EQ(inspector.loadedLayoutXml, TNaxSearchTreeLayout::CreateForRootNode(builder->GetRootTableNode())->SaveToXML());
    EXPECT_FALSE(inspector.Expanded());

    // A refresh keeps the user's choice; the photographs have only the full tree.
    pages->RefreshSearchTreeLayoutList(true);
    EXPECT_THAT(Items(SearchLayoutBox()), ElementsAre("*..Fullt søketre..", "Gjenstand"));
    Bind(kPhotographs);
    pages->RefreshSearchTreeLayoutList(false);
    EXPECT_THAT(Items(SearchLayoutBox()), ElementsAre("*..Fullt søketre.."));
}

// A stored search layout that cannot be read (here one nested past every limit, which would
// otherwise overflow the stack of everyone who opens the table) is reported; the table's
// default takes its place, or the full tree when the default is the damaged one.
TEST_F(SearchWindowLayoutsTest, ADamagedSearchLayoutIsShownAndTheDefaultOrTheFullTreeTakesItsPlace)
{
    // Ten thousand nested groups in the custom layout, far past the 200 levels that the expected
    // message names.
    const QString deep = "<SearchTreeLayout><DataModel><Node ID=\"1\" TableID=\"1\"/></DataModel><CustomSearchLayout>"
                         + QString("<Group>").repeated(10000) + QString("</Group>").repeated(10000)
                         + "</CustomSearchLayout></SearchTreeLayout>";
    // The damaged layout is stored for the objects through the superuser connection, outside the
    // session's rollback, so the test deletes it at its end.
    const auto inserted = Superuser().execute(
        QStringLiteral("INSERT INTO nax_metadata.skjema__soeke_oppsett (navn, type_id, soeke_oppsett_innhold) "
                       "VALUES ('Skadet', $1, $2) RETURNING soeke_oppsett_id"),
        {QString::number(kObjects), deep});
    ASSERT_TRUE(inserted.error.isEmpty()) << inserted.error.toStdString();
    const int damaged = inserted.rows.value(0).value(0).toInt();
    // The demo's default, kept so it can be put back at the end.
    const int demoDefault = Table(kObjects)->GetDefaultSearchSetupID();
    Bind(kObjects);
    pages->RefreshSearchTreeLayoutList(false);
    const auto reported = [](const QString& message) {
        return message.startsWith("Problemer under lasting av søkeoppsett: \r\n\r\n")
               && message.contains("XML SearchTreeLayout er nøstet dypere enn 200 nivåer.");
    };
    {
        NaxTest::MessageRecorder messages;
        Choose(SearchLayoutBox(), "Skadet");
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_TRUE(reported(messages.texts[0])) << messages.texts[0].toStdString();
        // The table's default "Gjenstand" takes the damaged layout's place in the box and is
        // loaded.
        EXPECT_EQ(SearchLayoutBox().currentText(), "Gjenstand");
        EXPECT_TRUE(inspector.Expanded()) << "the default layout is loaded";
    }
    // With the damaged layout as the default, there is no readable stored layout to fall back on,
    // so the full tree is loaded in its place.
    Table(kObjects)->SetDefaultSearchSetupID(damaged);
    {
        NaxTest::MessageRecorder messages;
        Choose(SearchLayoutBox(), "Skadet");
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_EQ(SearchLayoutBox().currentText(), "..Fullt søketre..");
        EXPECT_EQ(inspector.loadedLayoutXml, TNaxSearchTreeLayout::CreateForRootNode(builder->GetRootTableNode())->SaveToXML());
    }
    // The default and the stored row are put back as they were for the tests that follow.
    Table(kObjects)->SetDefaultSearchSetupID(demoDefault);
    Superuser().execute(QStringLiteral("DELETE FROM nax_metadata.skjema__soeke_oppsett WHERE soeke_oppsett_id = %1").arg(damaged));
}

TEST_F(SearchWindowLayoutsTest, NyttAsksTheWindowToClearTheSearchValues)
{
    int requests = 0;
    // The lambda counts each emission of the signal.
    QObject::connect(pages.get(), &TNaxSearchWindowLayouts::clearSearchValuesRequested, [&] { ++requests; });
    // No Bind is needed for this button; one click asks once for the search values to be cleared.
    Find<QPushButton>("btnNew").click();
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(Find<QPushButton>("btnNew").isVisibleTo(&resultPage));
}
