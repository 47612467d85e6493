/*
 * Tests the metadata tree view, where a TfraMetaTreeview frame creates an INaxTreeview over its
 * list widget dxTreeList1. The view's nodes come from the node types and child queries of the tree
 * view system. The suite adds a small test tree to the demo trees once; each test then gets a
 * frame named fraTre on a plain form, a tree view on the connection, and a RecordingHandler that
 * logs events as short strings. Tests compare the node model, read by Captions, with what the list
 * shows, read by Shown, pairing the two through TreeListNodeOfTreeNode. They cover the virtual
 * root, loading on expand, order of insertion and sorting, selection and focus, update brackets,
 * deletion, dragging, pictures, and two frames side by side.
 */
#include "Fra_MetaTreeview.h"
#include "NAX_DragControlObject.h"
#include "NAX_MetaDataTable.h"
#include "NAX_TableObjectsDrag.h"
#include "NAX_TreeNodeTypes_Imp.h"
#include "NaxException.h"
#include "NaxInstalledServicesTest.h"
#include "NaxQtPrinters.h"
#include "nax_treeview_dxtreelist.h"
#include "NaxRaises.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

using NaxTest::RaisesWith;

// Beside the demo trees, a small tree of its own (root Test#Rot): a fixed group whose child
// query finds nothing, and three letters, each with two letters under it, in no order.
const char* const kCaseRows = R"sql(
SET search_path = nax_metadata;
INSERT INTO tre__nodetype (nodetype_id, navn, tabell_id, display_navn, bilde_navn) VALUES
  (950, 'Test#Rot', NULL, 'Testrot', NULL),
  (951, 'Test#Tom', NULL, 'Tom gruppe', 'Tre#Mappe'),
  (952, 'Test#Ingen', NULL, NULL, NULL),
  (953, 'Test#Bokstav', NULL, NULL, 'Tre#Sted'),
  (954, 'Test#Underbokstav', NULL, NULL, 'Tre#Sted');
INSERT INTO tre__barn_for_nodetype (forelder_nodetype_id, barn_nodetype_id, sorteringsnr, barn_query, har_barn_query) VALUES
  (950, 951, 10, NULL, NULL),
  (950, 953, 20, $q$SELECT 'c' NODE_ID, 'c' NODE_CAPTION FROM DUAL UNION ALL SELECT 'a', 'a' FROM DUAL
                   UNION ALL SELECT 'b', 'b' FROM DUAL$q$, NULL),
  (951, 952, 10, $q$SELECT 1 NODE_ID, 'x' NODE_CAPTION FROM DUAL WHERE 1 = 0$q$, NULL),
  (953, 954, 10, $q$SELECT 'y' NODE_ID, 'y' NODE_CAPTION FROM DUAL UNION ALL SELECT 'x', 'x' FROM DUAL$q$, NULL);
)sql";

// Logs clicks, focus changes and the two drag events as short strings in events, in the order they
// arrive.
class RecordingHandler : public TNaxTreeviewEventHandlerBase {
public:
    void Click(INaxTreeview*, QObject*) override { events.append("klikk"); }
    void ChangeNode(INaxTreeview*, QObject*, INaxTreeview_ChangeNodeEventArgs& args) override
    {
        events.append(CaptionOf(args.GetOldNode()) + " -> " + CaptionOf(args.GetNewNode()));
    }
    void StartDrag(INaxTreeview*, QObject*, INaxTreeview_StartDragEventArgs& args) override
    {
        // Without its own object set, the handler leaves the arguments alone and the frame makes
        // its own drag object.
        if (ownDragObject)
            args.SetDragObject(ownDragObject);
    }
    void DragOver(INaxTreeview* treeview, QObject*, INaxTreeview_DragOverEventArgs& args) override
    {
        // egen when the drag comes from this same tree view, fremmed otherwise.
        events.append(QStringLiteral("over %1").arg(args.GetSourceTreeview() == treeview ? "egen" : "fremmed"));
    }
    void DragDrop(INaxTreeview*, QObject*, INaxTreeview_DragDropEventArgs& args) override
    {
        // tre for a drag from any tree view, fremmed when there is none.
        events.append(QStringLiteral("slipp %1").arg(args.GetSourceTreeview() ? "tre" : "fremmed"));
    }

    static QString CaptionOf(const INaxTreeNodePtr& node)
    {
        // A null node is written as ingen and a deleted one as slettet; deletion is checked before
        // GetCaption, which raises on a deleted node.
        if (!node)
            return QStringLiteral("ingen");
        return dynamic_cast<INaxTreeNode_Internal&>(*node).IsDeleted() ? QStringLiteral("slettet") : node->GetCaption();
    }

    QStringList events;
    QObject* ownDragObject = nullptr;
};

class MetaTreeviewTest : public NaxTest::InstalledTreeViewsTest {
public:
    // Runs once for the suite, adding kCaseRows to the installed demo trees.
    static void SetUpTestSuite() { SetUpTreeViews(kCaseRows); }

protected:
    void SetUp() override
    {
        SetNaxGraphicSymbolProvider(demo->GetGraphicSymbolProvider());
        SetNaxTreeViewSystem(demo->GetTreeViewSystem());
        // Named fraTre so that a test can find it on the form.
        frame = TfraMetaTreeview::CreateWithName(&form, "fraTre");
        treeview = frame->CreateTreeview(connection, "nax_etno_gjenstand");
        // Registered before any root is set, so every event of the test is logged.
        treeview->GetEventTrigger().AddHandler(handler);
        list = frame->dxTreeList1;
    }

    static INaxTreeNodeType* Type(const QString& name) { return demo->GetTreeViewSystem()->FindNodeTypeByName(name, true); }
    INaxTreeNodePtr Root(const QString& typeName)
    {
        treeview->SetRootNodeType(Type(typeName));
        return treeview->GetRootNode();
    }
    static QStringList Captions(const INaxTreeNodePtr& parent)
    {
        QStringList captions;
        for (int i = 0; i < parent->GetChildCount(); ++i)
            captions.append(parent->GetChild(i)->GetCaption());
        return captions;
    }
    // What the list shows under a node, or at the top level.
    static QStringList Shown(const QTreeWidgetItem* parent)
    {
        QStringList captions;
        for (int i = 0; i < parent->childCount(); ++i)
            captions.append(parent->child(i)->text(0));
        return captions;
    }
    QStringList ShownTopLevel() const { return Shown(list->invisibleRootItem()); }
    // First child with that caption, or null when no child has it.
    INaxTreeNodePtr Child(const INaxTreeNodePtr& parent, const QString& caption) const
    {
        for (int i = 0; i < parent->GetChildCount(); ++i) {
            if (parent->GetChild(i)->GetCaption() == caption)
                return parent->GetChild(i);
        }
        return nullptr;
    }
    // Opens the node as the user does, through the list.
    static void ExpandInList(const INaxTreeNodePtr& node) { TreeListNodeOfTreeNode(node)->setExpanded(true); }

    QWidget form;
    TfraMetaTreeview* frame = nullptr;
    TNaxTreeList* list = nullptr;
    std::shared_ptr<INaxTreeview> treeview;
    // Shared, so both the event trigger and the test hold it.
    std::shared_ptr<RecordingHandler> handler = std::make_shared<RecordingHandler>();
};

TEST_F(MetaTreeviewTest, TheRootStandsForTheListAndTakesNoPartInFocus)
{
    // The root is the list's invisible top: it is expanded, it is not selected and it has no
    // parent, and the two setters below leave it so.
    const INaxTreeNodePtr root = Root("Test#Rot");
    EXPECT_TRUE(root->GetExpanded());
    EXPECT_FALSE(root->GetSelected());
    EXPECT_EQ(root->GetParent(), nullptr);
    root->SetExpanded(false);
    root->SetSelected(true);
    EXPECT_TRUE(root->GetExpanded());
    EXPECT_FALSE(root->GetSelected());
    EXPECT_THAT([&] { root->AddSibling(Type("Test#Tom")); },
                RaisesWith("Forsøk på å legge til et søsken til den virtuelle rotnoden. Gir ingen mening."));

    // Focusing the root, which has no node in the list, leaves the focus where it was.
    treeview->SelectNode(root->GetChild(1));
    handler->events.clear();
    treeview->SetFocusedNode(root);
    EXPECT_EQ(treeview->GetFocusedNode(), root->GetChild(1));
    // No change event either, since the focus did not move.
    EXPECT_TRUE(handler->events.isEmpty());
}

TEST_F(MetaTreeviewTest, TheListShowsTheDemoStorageAndLoadsAPlaceWhenItIsOpened)
{
    const INaxTreeNodePtr root = Root("nax_etno_gjenstand#Rotnode#Magasin");
    ASSERT_GT(root->GetChildCount(), 0);
    EXPECT_EQ(ShownTopLevel(), Captions(root));
    const INaxTreeNodePtr building = root->GetChild(0);
    // The first building belongs to table 4 and shows an expand button before any child is loaded.
    EXPECT_EQ(building->GetTableID(), 4);
    EXPECT_TRUE(list->hasChildren(TreeListNodeOfTreeNode(building)));
    EXPECT_EQ(building->GetChildCount(), 0);

    ExpandInList(building);
    ASSERT_GT(building->GetChildCount(), 0);
    EXPECT_EQ(Shown(TreeListNodeOfTreeNode(building)), Captions(building));
    EXPECT_TRUE(building->GetExpanded());
    // Opened again, it keeps what it has.
    const int loaded = building->GetChildCount();
    building->SetExpanded(false);
    building->SetExpanded(true);
    EXPECT_EQ(building->GetChildCount(), loaded);
}

TEST_F(MetaTreeviewTest, AGroupWhoseQueryFindsNothingLosesItsExpandButtonWhenOpened)
{
    const INaxTreeNodePtr root = Root("Test#Rot");
    // The fixed group comes first, then the letter query's rows in the order the query returns
    // them, unsorted.
    EXPECT_EQ(ShownTopLevel(), QStringList({"Tom gruppe", "c", "a", "b"}));
    const INaxTreeNodePtr group = root->GetChild(0);
    ASSERT_TRUE(list->hasChildren(TreeListNodeOfTreeNode(group)));
    ExpandInList(group);
    // Its query finds no row, so after loading the group has no children and the list drops its
    // button.
    EXPECT_EQ(group->GetChildCount(), 0);
    EXPECT_FALSE(list->hasChildren(TreeListNodeOfTreeNode(group)));
}

TEST_F(MetaTreeviewTest, AChildQuerysRowsGoIntoTheListInOneInsertionAndTheirEventsFollowInRowOrder)
{
    QStringList inserted;
    QObject listening;
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, &listening,
                     [&](const QModelIndex& parent, int first, int last) {
                         // Logs each insertion as the parent's caption and a row range; the top
                         // level's parent has no caption, which gives " 0-0" for the first
                         // insertion there.
                         inserted.append(QStringLiteral("%1 %2-%3").arg(parent.data().toString()).arg(first).arg(last));
                     });
    struct ShownWhenAdded : TNaxTreeviewEventHandlerBase {
        void NodeAdded(INaxTreeview*, QObject*, INaxTreeview_NodeAddedEventArgs& args) override
        {
            // True only if the node's list item is already in the list when NodeAdded fires.
            const bool shown = TreeListNodeOfTreeNode(args.GetNode())->treeWidget() != nullptr;
            added.append(args.GetNode()->GetCaption() + (shown ? " vist" : " ikke vist"));
        }
        QStringList added;
    };
    const auto recorder = std::make_shared<ShownWhenAdded>();
    treeview->GetEventTrigger().AddHandler(recorder);

    const INaxTreeNodePtr root = Root("Test#Rot");
    ExpandInList(Child(root, "c"));
    // The fixed group alone, then each query's rows at once: at the top level and under "c".
    EXPECT_THAT(inserted, ElementsAre(" 0-0", " 1-3", "c 0-1"));
    // Every node was in the list before its NodeAdded event, and the events follow the order of
    // the rows.
    EXPECT_THAT(recorder->added, ElementsAre("Tom gruppe vist", "c vist", "a vist", "b vist", "y vist", "x vist"));
    EXPECT_THAT(Shown(TreeListNodeOfTreeNode(Child(root, "c"))), ElementsAre("y", "x"));

    // Rows added to a node not opened yet come after its own children, loaded first.
    const INaxTreeNodePtr unopened = Child(root, "a");
    // One row is added and 1 returned; a's own query runs first, so z goes after y and x.
    EXPECT_EQ(unopened->AddChildrenFromQuery("SELECT 'z' NODE_ID, 'z' NODE_CAPTION FROM DUAL", Type("Test#Underbokstav")), 1);
    EXPECT_THAT(Captions(unopened), ElementsAre("y", "x", "z"));
    EXPECT_EQ(Shown(TreeListNodeOfTreeNode(unopened)), Captions(unopened));
}

TEST_F(MetaTreeviewTest, SiblingsGoBeforeAndChildrenAfterTheLoadedOnes)
{
    const INaxTreeNodePtr root = Root("Test#Rot");
    // A sibling goes before the node it is added to, so adding one to child 0 makes a new child 0
    // under the root.
    const INaxTreeNodePtr first = root->GetChild(0)->AddSibling(Type("Test#Bokstav"));
    first->SetCaption("ny først");
    EXPECT_EQ(root->GetChild(0), first);
    EXPECT_EQ(first->GetParent(), root.get());
    EXPECT_EQ(ShownTopLevel().first(), "ny først");

    // "c" shows its button and has not been opened: its own children come first.
    const INaxTreeNodePtr letter = Child(root, "c");
    ASSERT_EQ(letter->GetChildCount(), 0);
    // AddChild loads c's query rows first, then appends the new child.
    const INaxTreeNodePtr added = letter->AddChild(Type("Test#Underbokstav"));
    added->SetCaption("ny sist");
    EXPECT_THAT(Captions(letter), ElementsAre("y", "x", "ny sist"));
    EXPECT_EQ(Shown(TreeListNodeOfTreeNode(letter)), Captions(letter));

    // AddSibling on the last child inserts the new node before it.
    const INaxTreeNodePtr sibling = added->AddSibling(Type("Test#Underbokstav"));
    sibling->SetCaption("før sist");
    EXPECT_THAT(Shown(TreeListNodeOfTreeNode(letter)), ElementsAre("y", "x", "før sist", "ny sist"));
}

TEST_F(MetaTreeviewTest, SortingRecursivelyOrdersEveryLevelOfTheList)
{
    const INaxTreeNodePtr root = Root("Test#Rot");
    root->ExpandAll();
    const INaxTreeNodePtr focused = Child(root, "b")->GetChild(0);
    treeview->SelectNode(focused);
    // A compare that returns QString::compare, which is case sensitive: "Tom gruppe" sorts before
    // "a" because T comes before a, and every level is sorted.
    root->Sort([](const INaxTreeNodePtr& a, const INaxTreeNodePtr& b) { return a->GetCaption().compare(b->GetCaption()); },
               true);
    EXPECT_EQ(ShownTopLevel(), QStringList({"Tom gruppe", "a", "b", "c"}));
    for (const QString letter : {"a", "b", "c"}) {
        EXPECT_THAT(Captions(Child(root, letter)), ElementsAre("x", "y"));
        EXPECT_THAT(Shown(TreeListNodeOfTreeNode(Child(root, letter))), ElementsAre("x", "y"));
        EXPECT_TRUE(Child(root, letter)->GetExpanded());
    }
    // Sorting moves rows but keeps focus, selection and expansion.
    EXPECT_EQ(treeview->GetFocusedNode(), focused);
    EXPECT_TRUE(focused->GetSelected());

    // The list follows the compare function, not its own order of captions.
    root->Sort([](const INaxTreeNodePtr& a, const INaxTreeNodePtr& b) { return b->GetCaption().compare(a->GetCaption()); },
               false);
    // The reversed compare puts the top level in reverse, with Tom gruppe last.
    EXPECT_EQ(ShownTopLevel(), QStringList({"c", "b", "a", "Tom gruppe"}));
}

TEST_F(MetaTreeviewTest, SelectionFallsBackOnTheFocusedNode)
{
    const INaxTreeNodePtr root = Root("Test#Rot");
    const INaxTreeNodePtr a = Child(root, "a");
    const INaxTreeNodePtr b = Child(root, "b");

    // Nothing is selected or focused at the start, so clearing an empty focus sends no event.
    EXPECT_EQ(treeview->GetSelectedNodes()->GetCount(), 0);
    handler->events.clear();
    treeview->SetFocusedNode(nullptr);
    EXPECT_TRUE(handler->events.isEmpty());

    treeview->SetFocusedNode(a);
    // Focus alone selects nothing, yet GetSelectedNodes and GetSelectedNode fall back on the
    // focused node.
    EXPECT_EQ(treeview->GetSelectedCount(), 0);
    const auto fallback = treeview->GetSelectedNodes();
    ASSERT_EQ(fallback->GetCount(), 1);
    EXPECT_EQ(fallback->GetItem(0), a);
    EXPECT_EQ(treeview->GetSelectedNode(), a);

    // Multi-select changes nothing else of the list.
    const auto behaviour = list->selectionBehavior();
    const auto triggers = list->editTriggers();
    const bool drags = list->dragEnabled();
    treeview->SetMultiSelect(true);
    EXPECT_TRUE(treeview->GetMultiSelect());
    EXPECT_EQ(list->selectionBehavior(), behaviour);
    EXPECT_EQ(list->editTriggers(), triggers);
    EXPECT_EQ(list->dragEnabled(), drags);

    a->SetSelected(true);
    b->SetSelected(true);
    EXPECT_EQ(treeview->GetSelectedCount(), 2);
    // SelectNode clears the other selections and moves the focus to c.
    treeview->SelectNode(Child(root, "c"));
    EXPECT_EQ(treeview->GetSelectedCount(), 1);
    EXPECT_TRUE(Child(root, "c")->GetSelected());
    EXPECT_EQ(treeview->GetFocusedNode(), Child(root, "c"));
    EXPECT_FALSE(a->GetSelected());

    treeview->SetFocusedNode(nullptr);
    EXPECT_EQ(treeview->GetFocusedNode(), nullptr);
}

TEST_F(MetaTreeviewTest, FocusChangesInsideABracketReachTheHandlersOnceAfterIt)
{
    const INaxTreeNodePtr root = Root("Test#Rot");
    treeview->SelectNode(Child(root, "a"));
    handler->events.clear();
    // Inside the bracket the focus moves twice without an event; EndUpdate sends one change from
    // the first old node to the last new one, skipping b.
    treeview->BeginUpdate();
    treeview->SelectNode(Child(root, "b"));
    treeview->SelectNode(Child(root, "c"));
    EXPECT_TRUE(handler->events.isEmpty());
    treeview->EndUpdate();
    EXPECT_THAT(handler->events, ElementsAre("a -> c"));

    // Deleting the focused node moves the focus once, and the node fails cleanly later.
    handler->events.clear();
    const INaxTreeNodePtr c = Child(root, "c");
    // Deleting the focused node sends one change whose old node reads as slettet; after that, the
    // node raises on GetCaption and SetExpanded and is gone from the list.
    c->Delete();
    ASSERT_EQ(handler->events.size(), 1);
    EXPECT_TRUE(handler->events.first().startsWith("slettet -> ")) << handler->events.first().toStdString();
    EXPECT_NE(treeview->GetFocusedNode(), c);
    EXPECT_THAT([&] { c->GetCaption(); }, RaisesWith("Trenode brukes, men som er slettet"));
    EXPECT_THAT([&] { c->SetExpanded(true); }, RaisesWith("Trenode brukes, men som er slettet"));
    EXPECT_EQ(ShownTopLevel(), QStringList({"Tom gruppe", "a", "b"}));

    // Focusing silently says nothing.
    handler->events.clear();
    Child(root, "a")->Focus();
    EXPECT_EQ(treeview->GetFocusedNode(), Child(root, "a"));
    EXPECT_TRUE(handler->events.isEmpty());
}

TEST_F(MetaTreeviewTest, ANewRootEmptiesTheListFirst)
{
    const INaxTreeNodePtr old = Root("Test#Rot");
    const INaxTreeNodePtr oldChild = old->GetChild(0);
    // A second root from the same type clears the list and the old root's children before it
    // comes.
    const INaxTreeNodePtr root = treeview->CreateRootNode(Type("Test#Rot"));
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_EQ(old->GetChildCount(), 0);
    EXPECT_THAT([&] { oldChild->GetCaption(); }, RaisesWith("Trenode brukes, men som er slettet"));
    // Right after CreateRootNode the list is empty; LoadChildren fills it.
    root->LoadChildren();
    EXPECT_EQ(ShownTopLevel(), Captions(root));
}

TEST_F(MetaTreeviewTest, DragsOverTheTreeNeedAHandlerThatAccepts)
{
    Root("Test#Rot");
    // A drag from a query, with no source tree view, so the handler logs it as fremmed.
    TNaxStandardQueryDragObject foreign(nullptr, 1, "<q/>");
    QDrag* drag = foreign.CreateDrag();
    // Sends a drag enter at (5, 5) to the list's viewport and reports whether it was accepted.
    const auto dragOver = [&] {
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &event);
        return event.isAccepted();
    };
    treeview->GetEventTrigger().RemoveHandler(handler);
    // With no handler registered, the drag is refused.
    EXPECT_FALSE(dragOver());

    treeview->GetEventTrigger().AddHandler(handler);
    // With the handler registered again, the same drag is accepted.
    EXPECT_TRUE(dragOver());
    // The drop reaches the handler too, with no source tree view.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &drop);
    EXPECT_THAT(handler->events, ElementsAre("over fremmed", "slipp fremmed"));
}

TEST_F(MetaTreeviewTest, ADragFromTheTreeCarriesTheSelectedRowsUnlessAHandlerGivesItsOwn)
{
    const INaxTreeNodePtr root = Root("nax_etno_gjenstand#Rotnode#Klassifikasjon");
    ASSERT_GE(root->GetChildCount(), 2);
    treeview->SetMultiSelect(true);
    root->GetChild(0)->SetSelected(true);
    root->GetChild(1)->SetSelected(true);

    // Asks the frame for the drag object as the list would at drag start; with no object from the
    // handler, it carries the source tree view, table 11 and the two selected ids in order.
    auto* made = dynamic_cast<TNaxTreeviewDragControlObject_SingleType*>(frame->dxTreeList1StartDrag());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetSourceTreeview(), treeview.get());
    EXPECT_EQ(made->GetSourceTable()->GetTableID(), 11);
    EXPECT_EQ(made->GetObjectIDs(), QStringList({root->GetChild(0)->GetID(), root->GetChild(1)->GetID()}));

    auto* own = new TNaxStandardQueryDragObject(nullptr, 11, "<q/>");
    // An object the handler gives is returned as it is; the test made it and deletes it.
    handler->ownDragObject = own;
    EXPECT_EQ(frame->dxTreeList1StartDrag(), own);
    delete own;
}

TEST_F(MetaTreeviewTest, ASelectedNodeShowsTheSamePicture)
{
    const INaxTreeNodePtr root = Root("Test#Rot");
    TNaxTreeListNode* node = TreeListNodeOfTreeNode(Child(root, "a"));
    const int unselected = list->nodeImageIndex(*node);
    EXPECT_GE(unselected, 0);
    EXPECT_EQ(unselected, Child(root, "a")->GetImageIndex());
    Child(root, "a")->SetSelected(true);
    // Selecting the node leaves its picture index and its icon unchanged.
    EXPECT_EQ(list->nodeImageIndex(*node), unselected);
    EXPECT_FALSE(list->nodeIcon(*node).isNull());
}

TEST_F(MetaTreeviewTest, TwoFramesOnOneFormWorkApart)
{
    auto* other = TfraMetaTreeview::CreateWithName(&form, "fraAnnet");
    // Each frame is found on the form by its name.
    EXPECT_EQ(form.findChild<TfraMetaTreeview*>("fraTre"), frame);
    EXPECT_EQ(form.findChild<TfraMetaTreeview*>("fraAnnet"), other);
    const auto otherTreeview = other->CreateTreeview(connection, "nax_etno_gjenstand");
    auto otherHandler = std::make_shared<RecordingHandler>();
    otherTreeview->GetEventTrigger().AddHandler(otherHandler);

    const INaxTreeNodePtr root = Root("Test#Rot");
    otherTreeview->SetRootNodeType(Type("nax_etno_gjenstand#Rotnode#Klassifikasjon"));
    handler->events.clear();
    treeview->SelectNode(Child(root, "b"));
    otherTreeview->SelectNode(otherTreeview->GetRootNode()->GetChild(0));
    // Each handler sees only its own tree view's change, from no node, since neither view had
    // focus.
    EXPECT_THAT(handler->events, ElementsAre("ingen -> b"));
    EXPECT_THAT(otherHandler->events, ElementsAre("ingen -> " + otherTreeview->GetRootNode()->GetChild(0)->GetCaption()));
    // Each list shows its own root's children.
    EXPECT_EQ(ShownTopLevel(), Captions(root));
    EXPECT_EQ(Shown(other->dxTreeList1->invisibleRootItem()), Captions(otherTreeview->GetRootNode()));
}

} // namespace
