/*
 * Checks the in-memory tree view and the free helpers around it. The fixture installs a graphic
 * symbol provider, builds a root with three fixed children captioned A, B and C, and registers one
 * RecordingHandler; TearDown clears the provider again. Most assertions compare that handler's
 * text log, so they test which events reach handlers and when: focus changes batched by nested
 * update brackets, a suppressed ChangeNode, several DragOver handlers, duplicate registration,
 * deletion and sorting. The free tests cover query section markers, node placeholders in queries
 * and node type look-up, each without the fixture.
 */
#include "NAX_GraphicSymbols_Imp.h"
#include "NAX_MemoryTree.h"
#include "NAX_MetaDataTable.h"
#include "NAX_TreeNodeTypes_Imp.h"
#include "NaxDragTesting.h"
#include "NaxException.h"
#include "NaxQtPrinters.h"
#include "NaxRaises.h"

#include <QWidget>
#include <gmock/gmock.h>


namespace {

using NaxTest::RaisesWith;

// Records every event it receives as a line of text; DragOver answers with refuse.
class RecordingHandler : public TNaxTreeviewEventHandlerBase {
public:
    // The name starts each logged line, so the logs of two handlers can be told apart; the
    // fixture's handler keeps the default "h", which the expected strings spell out.
    explicit RecordingHandler(QString name = "h") : name(std::move(name)) {}
    void Click(INaxTreeview*, QObject*) override { events.append(name + ": klikk"); }
    void ChangeNode(INaxTreeview*, QObject*, INaxTreeview_ChangeNodeEventArgs& args) override
    {
        // Logs "old -> new" by caption; with no node focused before, the first focus in a fresh
        // tree logs "h: ingen -> A".
        events.append(QStringLiteral("%1: %2 -> %3").arg(name, CaptionOf(args.GetOldNode()), CaptionOf(args.GetNewNode())));
    }
    void DragOver(INaxTreeview*, QObject*, INaxTreeview_DragOverEventArgs& args) override
    {
        // Only ever clears Accept and never sets it, so a handler that does not refuse leaves the
        // answer as the other handlers left it.
        if (refuse)
            args.SetAccept(false);
    }
    void NodeAdded(INaxTreeview*, QObject*, INaxTreeview_NodeAddedEventArgs& args) override
    {
        // Logs "ny" and the caption of the added node.
        events.append(name + ": ny " + args.GetNode()->GetCaption());
    }

    // A null node is written as "ingen", so a focus moving to or from nothing still gives a
    // readable line.
    static QString CaptionOf(const INaxTreeNodePtr& node) { return node ? node->GetCaption() : QStringLiteral("ingen"); }

    QString name;
    // Starts false, so a handler accepts drags unless a test sets it.
    bool refuse = false;
    QStringList events;
};

// A tree view with a root of fixed nodes, captioned A, B and C, under it.
class TreeviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The provider is in place before the tree and its nodes are made, and TearDown clears it
        // so no test leaves a global provider behind.
        SetNaxGraphicSymbolProvider(std::make_shared<TNaxGraphicSymbolProvider>());
        treeview = std::make_unique<TNaxMemoryTreeview>(nullptr);
        root = treeview->CreateRootNode(&type);
        for (const char* caption : {"A", "B", "C"}) {
            auto node = root->AddChild(&type);
            node->SetCaption(caption);
            nodes.append(node);
        }
        // Registered only after the three nodes exist, so their NodeAdded events are not in the
        // log and each test starts with it empty.
        treeview->GetEventTrigger().AddHandler(handler);
    }
    void TearDown() override { SetNaxGraphicSymbolProvider(nullptr); }

    // Type 7 has no table, so the fixed nodes A, B and C carry no table rows when dragged.
    TNaxTreeNodeType type{7, "Mappe", nullptr};
    std::unique_ptr<TNaxMemoryTreeview> treeview;
    INaxTreeNodePtr root;
    QList<INaxTreeNodePtr> nodes;
    std::shared_ptr<RecordingHandler> handler = std::make_shared<RecordingHandler>();
};

} // namespace

// Outside a bracket a focus change is delivered at once; inside one, only the difference between
// the focus at the start and at the end of the outermost bracket is delivered, as a single event.
TEST_F(TreeviewTest, AChangeOfFocusInsideBracketsReachesTheHandlersOnceAfterTheOutermostAndOnlyWhenTheFocusMoved)
{
    treeview->SetFocusedNode(nodes[0]);
    EXPECT_EQ(handler->events, QStringList("h: ingen -> A"));
    EXPECT_EQ(treeview->GetName(), "");

    handler->events.clear();
    // Focus goes A to B and back to A inside the bracket, so the focus at the end equals the one
    // at the start and no event is sent.
    treeview->BeginUpdate();
    treeview->SetFocusedNode(nodes[1]);
    treeview->SetFocusedNode(nodes[0]);
    treeview->EndUpdate();
    EXPECT_EQ(handler->events, QStringList()) << "A to B and back to A";

    // Two nested brackets: closing the inner one leaves the tree updating and sends nothing;
    // closing the outer one compares A at the start with C at the end and sends one "A -> C".
    treeview->BeginUpdate();
    treeview->BeginUpdate();
    treeview->SetFocusedNode(nodes[1]);
    treeview->EndUpdate();
    EXPECT_TRUE(treeview->IsUpdating());
    EXPECT_EQ(handler->events, QStringList()) << "nothing after the inner bracket";
    treeview->SetFocusedNode(nodes[2]);
    treeview->EndUpdate();
    EXPECT_EQ(handler->events, QStringList("h: A -> C"));

    // A further EndUpdate with no bracket open is an assertion failure.
    EXPECT_THROW(treeview->EndUpdate(), EAssertionFailed);
}

// The suppress flag swallows the next ChangeNode even when it would be delivered at a bracket's
// end, and is cleared once used, so the following change from A to B is delivered.
TEST_F(TreeviewTest, TheSuppressedChangeNodeIsDroppedEvenInsideABracketAndTheNextOneIsDelivered)
{
    treeview->SetSuppressChangeNode(true);
    treeview->BeginUpdate();
    treeview->SetFocusedNode(nodes[0]);
    treeview->EndUpdate();
    EXPECT_FALSE(treeview->GetSuppressChangeNode());
    EXPECT_EQ(handler->events, QStringList());
    treeview->SetFocusedNode(nodes[1]);
    EXPECT_EQ(handler->events, QStringList("h: A -> B"));

    // A node's own focus is silent, and leaves nothing suppressed behind it.
    nodes[2]->Focus();
    EXPECT_EQ(treeview->GetFocusedNode(), nodes[2]);
    EXPECT_FALSE(treeview->GetSuppressChangeNode());
    EXPECT_EQ(handler->events, QStringList("h: A -> B"));
}

// Each call fires a fresh DragOver at 3, 4 with a move and reads the answer. With two handlers,
// one refusing still gives accepted; both refusing gives refused; with only the non-refusing
// second left it is accepted again; with no handlers left it is refused.
TEST_F(TreeviewTest, ADragOverIsAcceptedWhenAnyHandlerAcceptsAndRefusedWithoutHandlers)
{
    const auto accepted = [&] {
        TNaxTreeview_DragOverEventArgs args(nullptr, nullptr, 3, 4, TNaxDragState::Move);
        treeview->GetEventTrigger().FireDragOverEvent(treeview.get(), nullptr, &args);
        return args.GetAccept();
    };
    auto second = std::make_shared<RecordingHandler>("andre");
    treeview->GetEventTrigger().AddHandler(second);
    handler->refuse = true;
    EXPECT_TRUE(accepted()) << "the second handler leaves Accept alone";
    second->refuse = true;
    EXPECT_FALSE(accepted());
    EXPECT_TRUE(treeview->GetEventTrigger().RemoveHandler(handler));
    second->refuse = false;
    EXPECT_TRUE(accepted());
    EXPECT_TRUE(treeview->GetEventTrigger().RemoveHandler(second));
    EXPECT_FALSE(accepted());
    // Firing with null event arguments is an assertion failure.
    EXPECT_THROW(treeview->GetEventTrigger().FireDragOverEvent(treeview.get(), nullptr, nullptr), EAssertionFailed);
}

// The fixture already added the handler, so adding it again registers it twice and one click is
// logged twice. Each RemoveHandler removes one registration: after the first, a click adds one
// line (3 in all); after the second nothing more is logged, and a third removal reports false.
TEST_F(TreeviewTest, AHandlerAddedTwiceHearsEveryEventTwiceUntilBothAreRemoved)
{
    INaxTreeviewEventSystem& events = treeview->GetEventTrigger();
    events.AddHandler(handler);
    events.FireClickEvent(treeview.get(), nullptr);
    EXPECT_EQ(handler->events, QStringList({"h: klikk", "h: klikk"}));
    EXPECT_TRUE(events.RemoveHandler(handler));
    events.FireClickEvent(treeview.get(), nullptr);
    EXPECT_EQ(handler->events.size(), 3);
    EXPECT_TRUE(events.RemoveHandler(handler));
    EXPECT_FALSE(events.RemoveHandler(handler));
    events.FireClickEvent(treeview.get(), nullptr);
    EXPECT_EQ(handler->events.size(), 3);
    // Firing without a tree view is an assertion failure.
    EXPECT_THROW(events.FireClickEvent(nullptr, nullptr), EAssertionFailed);
}

// Builds nodes of two types with tables GJENSTAND and STED and IDs 17, 5 and 100. The drag object
// made from the selection depends on the tables involved: one table gives a single-type object
// with the IDs, more tables give a not-single-type object with a list per table.
TEST_F(TreeviewTest, TheDragObjectOfTheSelectedNodesCarriesTheirRowsByTable)
{
    TNaxMetaData_Table objects(nullptr, "GJENSTAND");
    TNaxMetaData_Table places(nullptr, "STED");
    TNaxTreeNodeType objectType(1, "Gjenstand", &objects);
    TNaxTreeNodeType placeType(2, "Sted", &places);
    const auto child = [&](INaxTreeNodeType* nodeType, const QString& id) {
        auto node = root->AddChild(nodeType);
        node->SetID(id);
        return node;
    };
    const auto first = child(&objectType, "17");
    const auto second = child(&objectType, "5");
    const auto place = child(&placeType, "100");
    QWidget control;
    treeview->SetMultiSelect(true);
    // Replaces the whole selection before each drag, so one case's selection does not carry over
    // into the next.
    const auto dragOf = [&](QList<INaxTreeNodePtr> selection) {
        treeview->ClearSelection();
        for (const auto& node : selection)
            node->SetSelected(true);
        return Dropped(*CreateTreeviewDragObject(&control, treeview.get()));
    };
    const auto dropped = [&](TNaxDragControlObject* dragObject) {
        return TNaxTreeview_DragDropEventArgs(&control, dragObject, 0, 0);
    };

    // Both nodes are GJENSTAND rows, so the single-type object carries that table and the IDs in
    // the order they were selected: 5 before 17.
    auto* oneTable = dynamic_cast<TNaxTreeviewDragControlObject_SingleType*>(dragOf({second, first}));
    ASSERT_TRUE(oneTable);
    EXPECT_EQ(oneTable->GetSourceTable(), &objects);
    EXPECT_EQ(oneTable->GetObjectIDs(), QStringList({"5", "17"})) << "in selection order";
    EXPECT_EQ(dropped(oneTable).GetSourceTreeview(), treeview.get());
    EXPECT_EQ(dropped(oneTable).GetSourceSingleTypeObjects()->GetObjectIDs(), QStringList({"5", "17"}));

    // One GJENSTAND and one STED node give two object types; looking up STED finds "100", and no
    // single-type view is offered.
    auto* twoTables = dynamic_cast<TNaxTreeviewDragControlObject_NotSingleType*>(dragOf({first, place}));
    ASSERT_TRUE(twoTables);
    const auto mixed = dropped(twoTables).GetSourceMultiTypeObjects();
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->GetObjectTypeCount(), 2);
    EXPECT_EQ(*mixed->FindObjectIDsFor(&places, true), QStringList("100"));
    EXPECT_EQ(dropped(twoTables).GetSourceSingleTypeObjects(), nullptr);

    // The fixed node A has no table: the drag carries no rows at all.
    auto* withoutTable = dynamic_cast<TNaxTreeviewDragControlObject_NotSingleType*>(dragOf({first, nodes[0], place}));
    ASSERT_TRUE(withoutTable);
    // One node without a table among them leaves the drag with no object list at all, though the
    // source tree view is still known.
    EXPECT_EQ(withoutTable->GetMultiTypeObjectList(), nullptr);
    EXPECT_EQ(dropped(withoutTable).GetSourceTreeview(), treeview.get());
    bool stopped = false;
    // Collecting the same selection directly still finds the two tables of the nodes that have one
    // and leaves stopped false.
    EXPECT_EQ(CollectSelectedTableObjects(treeview.get(), false, stopped)->GetObjectTypeCount(), 2);
    EXPECT_FALSE(stopped);

    // A drag from elsewhere has no source tree view.
    auto* foreign = new TNaxTableObjectsDragObject(&control, &objects);
    // A table drag object not made by a tree view gives neither a source tree view nor single-type
    // objects.
    EXPECT_EQ(dropped(foreign).GetSourceTreeview(), nullptr);
    EXPECT_EQ(dropped(foreign).GetSourceSingleTypeObjects(), nullptr);
}

// Selecting B1 also focused it, and clearing the log drops that event. Deleting its parent B
// removes the subtree: the focus moves to nothing with exactly one ChangeNode, the selection
// empties and B1 is marked deleted.
TEST_F(TreeviewTest, DeletingTheFocusedNodeMovesTheFocusAwayWithOneChangeNodeAndMarksTheNodeDeleted)
{
    const auto grandchild = nodes[1]->AddChild(&type);
    grandchild->SetCaption("B1");
    grandchild->SetSelected(true);
    handler->events.clear();
    nodes[1]->Delete();
    EXPECT_EQ(handler->events, QStringList("h: B1 -> ingen"));
    EXPECT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(treeview->GetSelectedCount(), 0);
    EXPECT_TRUE(dynamic_cast<INaxTreeNode_Internal&>(*grandchild).IsDeleted());
    // Any later use of a deleted node raises this text.
    EXPECT_THAT([&] { grandchild->SetSymbol(nullptr); }, RaisesWith("Trenode brukes, men som er slettet"));

    // Deleting the root only removes its children: it stays the root node and is not marked
    // deleted.
    root->Delete();
    EXPECT_EQ(treeview->GetRootNode(), root);
    EXPECT_EQ(root->GetChildCount(), 0);
    EXPECT_FALSE(dynamic_cast<INaxTreeNode_Internal&>(*root).IsDeleted());
}

// The comparator returns a compare-style number, negative, zero or positive. The descending one
// compares second to first, so A, B, C become C, B, A. Without recursion C's children keep their
// insertion order b, a; the negated comparator with recursion sorts both levels ascending. Sorting
// leaves no update bracket open.
TEST_F(TreeviewTest, SortingOrdersTheChildrenAndWithRecursionTheirChildrenToo)
{
    for (const char* caption : {"b", "a"})
        nodes[2]->AddChild(&type)->SetCaption(caption);
    const auto byCaptionDescending = [](const INaxTreeNodePtr& first, const INaxTreeNodePtr& second) {
        return second->GetCaption().compare(first->GetCaption());
    };
    const auto captions = [](const INaxTreeNodePtr& parent) {
        QStringList result;
        for (int i = 0; i < parent->GetChildCount(); ++i)
            result.append(parent->GetChild(i)->GetCaption());
        return result;
    };
    root->Sort(byCaptionDescending, false);
    EXPECT_EQ(captions(root), QStringList({"C", "B", "A"}));
    EXPECT_EQ(captions(nodes[2]), QStringList({"b", "a"}));
    root->Sort([&](const auto& first, const auto& second) { return -byCaptionDescending(first, second); }, true);
    EXPECT_EQ(captions(root), QStringList({"A", "B", "C"}));
    EXPECT_EQ(captions(nodes[2]), QStringList({"a", "b"}));
    EXPECT_FALSE(treeview->IsUpdating());

    std::vector<INaxTreeNodePtr> empty;
    // Sorting an empty list must simply return.
    SortTreeNodeList(empty, byCaptionDescending);
}

// Sort works inside an update bracket. A comparator that raises passes its exception out and the
// bracket is still closed.
TEST_F(TreeviewTest, ANodesBracketClosesWhenItsWorkRaisesAndPassesOnWhatTheBracketsEndRaises)
{
    const auto sortRaising = [](const INaxTreeNodePtr&, const INaxTreeNodePtr&) -> int {
        throw Exception(QStringLiteral("Feil i sorteringen"));
    };
    EXPECT_THAT([&] { root->Sort(sortRaising, false); }, RaisesWith("Feil i sorteringen"));
    EXPECT_FALSE(treeview->IsUpdating());

    class RaisingHandler final : public TNaxTreeviewEventHandlerBase {
        void ChangeNode(INaxTreeview*, QObject*, INaxTreeview_ChangeNodeEventArgs&) override
        {
            throw Exception(QStringLiteral("Feil hos mottakeren"));
        }
    };
    treeview->GetEventTrigger().AddHandler(std::make_shared<RaisingHandler>());
    const auto sortFocusing = [&](const INaxTreeNodePtr& first, const INaxTreeNodePtr& second) {
        // Moving the focus from nothing to C during the sort defers one ChangeNode to the
        // bracket's end, where the raising handler throws; that exception passes out of Sort and
        // the bracket is closed anyway.
        treeview->SetFocusedNode(nodes[2]);
        return first->GetCaption().compare(second->GetCaption());
    };
    EXPECT_THAT([&] { root->Sort(sortFocusing, false); }, RaisesWith("Feil hos mottakeren"));
    EXPECT_FALSE(treeview->IsUpdating());
}

// RemoveQuerySections cuts each [%%...%%] with its contents, and RemoveQuerySectionMarkers drops
// only the markers. Example: "A [%% B %%] C" gives "A  C" for child nodes and "A  B  C" for
// refreshing, the spaces around the markers kept. In the nested case the first "%%]" closes the
// section opened by the first "[%%", leaving "AD%%]E".
TEST(TreeQueries, SectionsAreCutFromTheChildQueryAndKeptWithoutMarkersInTheRefreshQuery)
{
    const struct {
        QString text, childQuery, refreshQuery;
    } cases[] = {
        {"A [%% B %%] C", "A  C", "A  B  C"},
        {"A[%%B%%]C[%%D%%]", "AC", "ABCD"},
        {"uten seksjoner", "uten seksjoner", "uten seksjoner"},
        // The first closing marker ends a section.
        {"A[%%B[%%C%%]D%%]E", "AD%%]E", "ABCDE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RemoveQuerySections(c.text), c.childQuery) << c.text.toStdString();
        EXPECT_EQ(RemoveQuerySectionMarkers(c.text), c.refreshQuery) << c.text.toStdString();
    }
    // An opening marker with no closing one raises, with the whole query appended to the message.
    EXPECT_THAT([] { RemoveQuerySections("A [%% B %%] C [%% D"); },
                RaisesWith("Ubalansert [%%...%%] markering i treeview-query: \r\n\r\nA [%% B %%] C [%% D"));
    // Marker removal does not check balance; it only drops the markers it finds.
    EXPECT_EQ(RemoveQuerySectionMarkers("A [%% B"), "A  B");
}

// The root carries ID D'Kar and its child ID 7. Placeholders are matched without regard to case
// and become binds, one per name however often it is written, so three placeholders give two
// binds.
TEST(TreeQueries, NodeIdsAreBoundOrWrittenAsPartOfAQuotedTextSoThatNoIdChangesTheQuery)
{
    SetNaxGraphicSymbolProvider(std::make_shared<TNaxGraphicSymbolProvider>());
    TNaxMemoryTreeview treeview(nullptr);
    TNaxTreeNodeType type(1, "Sted", nullptr);
    const auto parent = treeview.CreateRootNode(&type);
    parent->SetID("D'Kar");
    const auto node = parent->AddChild(&type);
    node->SetID("7");
    // Cleared once the nodes exist; the substitutions below run without a provider.
    SetNaxGraphicSymbolProvider(nullptr);

    const auto substituted = [&](const QString& query) { return SubstituteNodePlaceholders(*parent, node.get(), query); };
    const TNaxNodeQuery bound = substituted("where del_av = [%parentid%] and stedid=[%ID%]and x = [%PARENTID%]");
    // "]and" becomes ":NAX_ID and": a space is written after the bind name so it does not run into
    // the next word.
    EXPECT_EQ(bound.sql, "where del_av = :NAX_PARENTID and stedid=:NAX_ID and x = :NAX_PARENTID");
    ASSERT_EQ(bound.binds.size(), 2);
    EXPECT_EQ(bound.binds[0].name, "NAX_PARENTID");
    EXPECT_EQ(bound.binds[0].value, "D'Kar");
    EXPECT_EQ(bound.binds[1].value, "7");

    const TNaxNodeQuery quoted = substituted("where by_bygd = '[%ParentID%]' and navn like 'x''[%ID%]%'");
    // Inside a single-quoted text the ID is written in with each quote doubled, so D'Kar becomes
    // D''Kar and no bind is made.
    EXPECT_EQ(quoted.sql, "where by_bygd = 'D''Kar' and navn like 'x''7%'");
    EXPECT_TRUE(quoted.binds.isEmpty());

    const QString asWritten = "select \"[%ID%]\" -- [%ParentID%]\n from t /* [%ID%] */";
    // Placeholders inside a double-quoted name, a line comment or a block comment are left as
    // written.
    EXPECT_EQ(substituted(asWritten).sql, asWritten);
    // With no node the [%ID%] placeholder has nothing to take its value from and stays as written.
    EXPECT_EQ(SubstituteNodePlaceholders(*parent, nullptr, "a = [%ID%]").sql, "a = [%ID%]") << "no node, no [%ID%]";
}

// A node type made by name gets ID -1, table ID 0 and the name as display name. Look-up by name
// ignores case; with true a missing name raises this message, with false it gives null.
TEST(TreeNodeTypes, TypesAreFoundByNameWithoutRegardToCaseAndByIdInInsertionOrder)
{
    TNaxTreeViewSystem system(nullptr);
    INaxTreeNodeType* made = system.CreateNodeType("Etnografisk#Objekt");
    INaxTreeNodeType* second = system.CreateNodeType("Annen");
    EXPECT_EQ(made->GetID(), -1);
    EXPECT_EQ(made->GetTableID(), 0);
    EXPECT_EQ(made->GetDisplayName(), "Etnografisk#Objekt");
    EXPECT_EQ(system.FindNodeTypeByID(-1, true), made);
    EXPECT_EQ(system.FindNodeTypeByID(5, true), nullptr);
    EXPECT_EQ(system.FindNodeTypeByName("etnografisk#objekt", true), made);
    EXPECT_EQ(system.FindNodeTypeByName("ANNEN", true), second);
    EXPECT_EQ(system.FindNodeTypeByName("x", false), nullptr);
    EXPECT_THAT([&] { system.FindNodeTypeByName("x", true); },
                ::testing::ThrowsMessage<Exception>(::testing::StrEq(
                    "Klarte ikke finne nodeType: \"x\". Dette er en intern feil, evt. en metadata feil.")));
    // Added after a look-up: the index is sorted again.
    INaxTreeNodeType* third = system.CreateNodeType("Aaa");
    EXPECT_EQ(system.FindNodeTypeByName("aaa", true), third);
}
