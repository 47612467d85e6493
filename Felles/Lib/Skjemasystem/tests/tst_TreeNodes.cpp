/*
 * Tests for tree node types loaded from metadata and for in-memory tree nodes built from them. The
 * suite loads the demo metadata plus kCaseRows once, with handlers registered before the load. It
 * then detaches Test#Gruppe's handler, so that only the handler test sees it. Each test points the
 * global symbol provider and tree view system at the demo and gets a fresh memory tree view on the
 * fixture's connection. Root sets a root type and returns its root with children loaded. Warnings
 * go to a fake trace server and are read back through TraceWindow::Warnings.
 */
#include "NAX_MemoryTree.h"
#include "NAX_MetaDataTable.h"
#include "NAX_TreeNodeTypes_Imp.h"
#include "NaxCountingConnection.h"
#include "NaxException.h"
#include "NaxFakeTraceServer.h"
#include "NaxInstalledServicesTest.h"
#include "NaxProcessConditions.h"
#include "NaxQtPrinters.h"
#include "NaxRaises.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace {

using NaxTest::RaisesWith;

// Beside the demo trees, a small tree of its own (root Test#Rot): a fixed group, the store
// rooms read through ID and CAPTION, their sections with extra columns, a type with only a
// has-children query, and a parent whose child query lacks the ID column.
const char* const kCaseRows = R"sql(
SET search_path = nax_metadata;
INSERT INTO tre__nodetype (nodetype_id, navn, tabell_id, display_navn, bilde_navn) VALUES
  (900, 'Test#Rot', NULL, 'Testrot', NULL),
  (901, 'Test#Gruppe', NULL, NULL, 'Tre#Mappe'),
  (902, 'Test#Rad', 30, 'Rad', 'Tre#Sted'),
  (903, 'Test#Seksjon', NULL, 'Seksjon', NULL),
  (904, 'Test#Merket', NULL, 'Merket', NULL),
  (905, 'Test#Dobbel', NULL, NULL, NULL),
  (906, 'Test#Feilrot', NULL, NULL, NULL),
  (907, 'Test#UtenId', NULL, NULL, NULL);
INSERT INTO tre__barn_for_nodetype (forelder_nodetype_id, barn_nodetype_id, sorteringsnr, barn_query, har_barn_query) VALUES
  (900, 901, 10, NULL, NULL),
  (900, 902, 20, $q$SELECT STEDID ID, STEDTEKST CAPTION FROM NAX_ETNO_GJENSTAND_O.STED WHERE STEDSTYPE = 'MAGASIN'
                   ORDER BY STEDID$q$, NULL),
  (900, 904, 30, NULL, 'SELECT * FROM FINNES_IKKE'),
  (902, 903, 10, $q$SELECT 'k' || STEDID NODE_ID, STEDTEKST NODE_CAPTION, STEDSTYPE STATUS,
                   TO_DATE('2020-01-02', 'YYYY-MM-DD') DATO FROM NAX_ETNO_GJENSTAND_O.STED
                   WHERE DEL_AV = [%ParentID%] [%% AND 'k' || STEDID = '[%ID%]' %%] ORDER BY STEDID$q$,
                 'SELECT 1 FROM NAX_ETNO_GJENSTAND_O.STED WHERE STEDID = [%ParentID%] AND STEDID = 10000301'),
  (901, 905, 10, $q$SELECT 1 NODE_ID, 'a' NODE_CAPTION FROM DUAL [%% UNION ALL SELECT 1, 'b' FROM DUAL %%]$q$, NULL),
  (906, 907, 10, 'SELECT 1 NUMMER, ''a'' NODE_CAPTION FROM DUAL', NULL);
)sql";

// The program's trace goes to a trace window of this program's own, in a private runtime
// folder, from before the first trace line: the tree's warnings can be read there.
class TraceWindow : public ::testing::Environment {
public:
    // XDG_RUNTIME_DIR is pointed at the temporary folder before the fake trace server is created,
    // so the server starts inside that folder.
    void SetUp() override
    {
        runtimeVariable = std::make_unique<NaxTest::EnvironmentOverride>("XDG_RUNTIME_DIR",
                                                                         QFile::encodeName(runtime.path()));
        server = std::make_unique<NaxTest::FakeTraceServer>(2, TZyDebugWindow::kDefaultServerName);
    }
    // Only the server is released here. The folder and the variable override live as long as the
    // environment object does.
    void TearDown() override { server.reset(); }

    // Warnings keeps the calls that start with "Warning:" plus the given beginning, and strips
    // "Warning:" from each. For example, "Warning:Trenode henter…" becomes "Trenode henter…". The
    // list covers every test run so far, so callers compare only what was added after a count they
    // took earlier.
    static QStringList Warnings(const QString& beginning)
    {
        QStringList warnings;
        for (const QString& call : server->calls()) {
            if (call.startsWith("Warning:" + beginning))
                warnings.append(call.mid(QStringLiteral("Warning:").size()));
        }
        return warnings;
    }

private:
    QTemporaryDir runtime;
    std::unique_ptr<NaxTest::EnvironmentOverride> runtimeVariable;
    // The server is static so that the static Warnings can reach the instance that SetUp created.
    static inline std::unique_ptr<NaxTest::FakeTraceServer> server;
};
// Registering at static initialisation means googletest runs SetUp before any test suite is set
// up, so the very first trace lines already reach the fake server.
[[maybe_unused]] const auto* const traceWindow = ::testing::AddGlobalTestEnvironment(new TraceWindow);

// A handler that makes two nodes of its type wherever no child query does.
struct TwoChildrenFactory : INaxTreeNodeTypeHandler, INaxTreeNodeChildFactory {
    // Two children of the requested type are added under the parent, captioned "laget 1" and
    // "laget 2", and the returned count is 2. HasChildren always answers true, so nodes of such a
    // type always show children.
    int CreateChildren(INaxTreeNode& parent, INaxTreeNodeType& childType) override
    {
        for (const char* caption : {"laget 1", "laget 2"})
            parent.AddChild(&childType)->SetCaption(caption);
        return 2;
    }
    bool HasChildren(INaxTreeNode&, INaxTreeNodeType&) override { return true; }
};

class TreeNodesTest : public NaxTest::InstalledServicesTest {
public:
    // SetUpSuite adds kCaseRows to the installed database before the demo is built for application
    // -1. The handler is read only after the build, which proves that the registration made before
    // the load was attached. Clearing it afterwards leaves Test#Gruppe as a plain fixed node in
    // every other test.
    static void SetUpTestSuite()
    {
        SetUpSuite(kCaseRows);
        NaxInstallTreeViews();
        demo = BuildWithPendingHandlers(-1);
        // Only the handler test wants it; the other tests see the group as a fixed node.
        auto* group = dynamic_cast<INaxTreeNodeType_Internal*>(Type("Test#Gruppe"));
        handlerAfterLoad = group->GetHandler();
        group->SetHandler(nullptr);
    }
    static void TearDownTestSuite()
    {
        // The demo metadata is released before the base class's suite teardown runs.
        demo.reset();
        InstalledServicesTest::TearDownTestSuite();
    }

protected:
    // Handlers registered before the load: one for a type that exists, one for a name that
    // none has.
    static std::shared_ptr<TNAXMetaData> BuildWithPendingHandlers(int applicationId)
    {
        // The factory replaces the tree view system factory for every later Build. The handler for
        // "test#gruppe" is registered in lower case, and the load still attaches it to
        // Test#Gruppe. No node type has the name "Finnes ikke".
        NaxMetaDataServiceFactories().treeViewSystem = [](INAXMetaData& metaData) {
            auto system = CreateNaxTreeViewSystem(&metaData);
            system->RegisterNodeTypeHandler("test#gruppe", pendingHandler);
            system->RegisterNodeTypeHandler("Finnes ikke", std::make_shared<TwoChildrenFactory>());
            return system;
        };
        auto metaData = Build(applicationId);
        NaxInstallTreeViews();
        return metaData;
    }

    // A test may install another metadata's tree view system, as the load test does, so the
    // globals are reset to the demo before each test. Each test also gets its own tree view on the
    // fixture's connection.
    void SetUp() override
    {
        SetNaxGraphicSymbolProvider(demo->GetGraphicSymbolProvider());
        SetNaxTreeViewSystem(demo->GetTreeViewSystem());
        treeview = std::make_unique<TNaxMemoryTreeview>(connection);
    }

    // Passing true makes an unknown name raise instead of returning null. Names are matched
    // without regard to case.
    static INaxTreeNodeType* Type(const QString& name) { return demo->GetTreeViewSystem()->FindNodeTypeByName(name, true); }
    // A root of the type, with its children loaded.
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
    // This reads the memory node's stored flag, which decides whether the expand button shows.
    // That flag can differ from HasChildren. For example, a node whose has-children query finds no
    // rows still shows the button until it is expanded.
    static bool ShowsExpandButton(const INaxTreeNodePtr& node)
    {
        return dynamic_cast<TNaxMemoryTreeNode&>(*node).GetHasChildren();
    }

    static inline std::shared_ptr<TNAXMetaData> demo;
    // The handler is created when statics are initialised, before SetUpTestSuite runs, so the
    // factory lambda can register it.
    static inline std::shared_ptr<INaxTreeNodeTypeHandler> pendingHandler = std::make_shared<TwoChildrenFactory>();
    static inline std::shared_ptr<INaxTreeNodeTypeHandler> handlerAfterLoad;
    std::unique_ptr<TNaxMemoryTreeview> treeview;
};

} // namespace

// Names are looked up without regard to case but returned as stored. A missing DISPLAY_NAVN falls
// back to the type name, and a missing symbol name gives a null symbol. Child types are listed in
// their sort order.
TEST_F(TreeNodesTest, NodeTypesAndTheirRelationsLoadFromTheMetadata)
{
    EXPECT_EQ(GetNaxTreeViewSystem(), demo->GetTreeViewSystem());
    INaxTreeNodeType* place = Type("nax_etno_gjenstand#sted");
    EXPECT_EQ(place->GetName(), "nax_etno_gjenstand#Sted");
    EXPECT_EQ(place->GetTableID(), 4);
    EXPECT_EQ(place->GetTable(), demo->FindTableByID(4));
    EXPECT_EQ(place->GetSymbolName(), "Tre#Magasin");
    EXPECT_EQ(place->GetSymbol(), demo->GetGraphicSymbolProvider()->FindSymbol("Tre#Magasin", true));
    EXPECT_EQ(Type("Test#Gruppe")->GetDisplayName(), "Test#Gruppe") << "no DISPLAY_NAVN";
    EXPECT_EQ(Type("Test#Rot")->GetSymbol(), nullptr);
    QStringList children;
    for (int i = 0; i < place->GetChildNodeTypes().GetCount(); ++i)
        children.append(place->GetChildNodeTypes().GetItem(i)->GetName());
    EXPECT_EQ(children, QStringList({"nax_etno_gjenstand#Sted", "nax_etno_gjenstand#Gjenstand",
                                     "nax_etno_gjenstand#AlleGjenstander", "nax_etno_gjenstand#AlleBokser"}));

    // The refresh query keeps a [%%…%%] section with its markers removed, while the child query
    // drops the section entirely. Both leave the surrounding spaces in place. So "[%ParentID%] [%%
    // AND … %%] ORDER BY" turns into two spaces on each side of the kept text, and into
    // "[%ParentID%]  ORDER BY" when the section is dropped. The relation is its own child factory.
    const auto relation = place->FindRelationToChildType(place);
    ASSERT_TRUE(relation);
    EXPECT_THAT(relation->GetRefreshQuery().toStdString(), HasSubstr("WHERE DEL_AV = [%ParentID%]  AND STEDID = [%ID%]  ORDER BY"));
    EXPECT_THAT(relation->GetChildQuery().toStdString(), HasSubstr("WHERE DEL_AV = [%ParentID%]  ORDER BY"));
    EXPECT_EQ(relation->GetChildFactory(), std::dynamic_pointer_cast<INaxTreeNodeChildFactory>(relation));
    // Without sections there is no refresh query; with only a has-children query, no factory.
    EXPECT_EQ(Type("Test#Rot")->FindRelationToChildType(Type("Test#Rad"))->GetRefreshQuery(), "");
    const auto onlyHasChildren = Type("Test#Rot")->FindRelationToChildType(Type("Test#Merket"));
    ASSERT_TRUE(onlyHasChildren);
    EXPECT_EQ(onlyHasChildren->GetChildFactory(), nullptr);
    EXPECT_EQ(Type("Test#Rot")->FindRelationToChildType(Type("Test#Gruppe")), nullptr) << "both queries null";

    // A table of the metadata that the application does not have.
    EXPECT_EQ(Type("Test#Rad")->GetTableID(), 30);
    const auto storage = BuildWithPendingHandlers(2);
    EXPECT_EQ(storage->GetTreeViewSystem()->FindNodeTypeByName("Test#Rad", true)->GetTableID(), 0);
    SetNaxTreeViewSystem(demo->GetTreeViewSystem());

    EXPECT_THAT([&] { demo->GetTreeViewSystem()->FindNodeTypeByName("finnes ikke", true); },
                RaisesWith("Klarte ikke finne nodeType: \"finnes ikke\". Dette er en intern feil, evt. en metadata feil."));
}

// A superuser inserts one extra relation whose last [%% section is never closed. The load must
// then fail with the whole query after the blank line. The row is deleted afterwards so that later
// builds in the suite succeed.
TEST_F(TreeNodesTest, AnUnclosedSectionFailsTheLoadWithTheWholeQuery)
{
    const QString bad = "SELECT 1 NODE_ID, 'a' NODE_CAPTION FROM DUAL [%% A %%] [%% B";
    NaxTest::Connection admin(database().asSuperuser());
    ASSERT_TRUE(admin.execute("INSERT INTO nax_metadata.tre__barn_for_nodetype VALUES (906, 905, $1, NULL, 20)", {bad})
                    .error.isEmpty());
    EXPECT_THAT([] { Build(-1); }, RaisesWith("Ubalansert [%%...%%] markering i treeview-query: \r\n\r\n" + bad));
    admin.execute("DELETE FROM nax_metadata.tre__barn_for_nodetype WHERE forelder_nodetype_id = 906 AND barn_nodetype_id = 905");
}

// The handler's two nodes replace the fixed group node, the store rooms still come from their
// query, and Merket stays a fixed node. A registration made after the load is attached at once,
// and case is ignored. GetChildFactoryFor prefers the relation's child query when it is given a
// parent, and falls back to the handler when the parent is null. Both handlers are cleared at the
// end because the demo is shared with the other tests.
TEST_F(TreeNodesTest, HandlersAttachAfterTheLoadOrAtOnceAndAFactoryHandlerMakesTheChildrenWhereNoQueryDoes)
{
    EXPECT_EQ(handlerAfterLoad, pendingHandler);
    dynamic_cast<INaxTreeNodeType_Internal*>(Type("Test#Gruppe"))->SetHandler(pendingHandler);
    // The fixed group node now comes from the handler, the store rooms from their query.
    const auto root = Root("Test#Rot");
    EXPECT_EQ(Captions(root), QStringList({"laget 1", "laget 2", "Magasin 1", "Magasin 2", "Merket"}));

    const auto later = std::make_shared<TwoChildrenFactory>();
    demo->GetTreeViewSystem()->RegisterNodeTypeHandler("TEST#RAD", later);
    EXPECT_EQ(Type("Test#Rad")->GetHandler(), later);
    EXPECT_NE(Type("Test#Rad")->GetChildFactoryFor(root.get()), later) << "the relation's child query wins";
    EXPECT_EQ(Type("Test#Rad")->GetChildFactoryFor(nullptr), later);

    demo->GetTreeViewSystem()->RegisterNodeTypeHandler("Test#Gruppe", later);
    EXPECT_EQ(Type("Test#Gruppe")->GetHandler(), later);
    dynamic_cast<INaxTreeNodeType_Internal*>(Type("Test#Gruppe"))->SetHandler(nullptr);
    dynamic_cast<INaxTreeNodeType_Internal*>(Type("Test#Rad"))->SetHandler(nullptr);
}

TEST_F(TreeNodesTest, ChildQueriesMakeTheChildrenWithTheirColumnsAsPropertiesAndFixedNodesWithoutQueries)
{
    QStringList added;
    // The handler records every added node. A null sender marks a node made by the system rather
    // than by a caller.
    struct AddedRecorder : TNaxTreeviewEventHandlerBase {
        explicit AddedRecorder(QStringList& added) : added(added) {}
        void NodeAdded(INaxTreeview*, QObject* sender, INaxTreeview_NodeAddedEventArgs& args) override
        {
            added.append(args.GetNode()->GetCaption() + (sender ? "" : " (systemet)"));
        }
        QStringList& added;
    };
    treeview->GetEventTrigger().AddHandler(std::make_shared<AddedRecorder>(added));
    const auto root = Root("Test#Rot");
    EXPECT_EQ(Captions(root), QStringList({"Test#Gruppe", "Magasin 1", "Magasin 2", "Merket"}));
    EXPECT_EQ(added, QStringList({"Test#Gruppe (systemet)", "Magasin 1 (systemet)", "Magasin 2 (systemet)",
                                  "Merket (systemet)"}));

    // The fixed group node has no id, and its caption is the display name, which here falls back
    // to the type name.
    const auto group = root->GetChild(0);
    EXPECT_EQ(group->GetID(), "");
    EXPECT_TRUE(ShowsExpandButton(group)) << "its child type has a query without has-children query";
    const auto room = root->GetChild(1);
    // The ID column becomes the node's id, and the type's table 30 becomes its table. ID and
    // CAPTION are consumed rather than stored as properties.
    EXPECT_EQ(room->GetID(), "10000301");
    EXPECT_EQ(room->GetTable(), demo->FindTableByID(30));
    EXPECT_TRUE(room->GetProperties().IsNull("ID")) << "ID and CAPTION are no properties";
    EXPECT_TRUE(room->HasChildren()) << "its has-children query selects a row";
    EXPECT_FALSE(root->GetChild(2)->HasChildren()) << "its has-children query selects none";
    EXPECT_TRUE(ShowsExpandButton(room));
    EXPECT_TRUE(ShowsExpandButton(root->GetChild(2))) << "it may have children until it is expanded";
    EXPECT_FALSE(ShowsExpandButton(root->GetChild(3))) << "it has no child types";
    // This node is marked as having children and is expanded without loading any. The expand
    // button hides once it is expanded. The node is deleted afterwards so the root's children stay
    // as they were.
    const auto noPlace = root->AddChild(Type("Test#Rad"));
    noPlace->SetID("-1");
    noPlace->SetHasChildren(true);
    noPlace->SetExpanded(true);
    EXPECT_FALSE(ShowsExpandButton(noPlace)) << "expanded, it has none";
    noPlace->Delete();
    EXPECT_TRUE(root->AddChild(Type("Test#Rot"))->HasChildren()) << "a fixed child type counts as children";
    EXPECT_EQ(room->GetImageIndex(),
              treeview->GetImageList()->FindImageIndex(Type("Test#Rad")->GetSymbol(), true));
    // Merket has no symbol name, so its image index is -1.
    EXPECT_EQ(root->GetChild(3)->GetImageIndex(), -1);
    EXPECT_EQ(group->GetImageIndex(), treeview->GetImageList()->FindImageIndex(Type("Test#Gruppe")->GetSymbol(), true));

    room->SetExpanded(true);
    ASSERT_EQ(Captions(room), QStringList({"Seksjon A", "Seksjon B"}));
    const auto section = room->GetChild(0);
    EXPECT_EQ(section->GetID(), "k10001001");
    // Extra columns become properties, and property names are matched without regard to case: the
    // column is DATO but it is read as "dato". The node takes its database services from the root
    // because it has none of its own.
    EXPECT_EQ(section->GetProperties().GetValue("STATUS"), "SEKSJON");
    EXPECT_EQ(section->GetProperties().GetValue("dato").toDateTime(), QDateTime(QDate(2020, 1, 2), QTime(0, 0)));
    EXPECT_EQ(section->GetDBServices(), connection) << "the root's services";
    EXPECT_EQ(room->GetOwnDBServices(), nullptr);

    // A child query without a NODE_ID or ID column raises with the query and the child type. The
    // tree view must still have left its updating state afterwards.
    EXPECT_THAT([&] { treeview->SetRootNodeType(Type("Test#Feilrot")); },
                RaisesWith("Klarte ikke finne felt NODE_ID eller ID i trenode-query: \r\n\r\nSELECT 1 NUMMER, 'a' "
                           "NODE_CAPTION FROM DUAL\r\n\r\nNodetype: Test#UtenId"));
    EXPECT_FALSE(treeview->IsUpdating());
}

TEST_F(TreeNodesTest, ChildrenReadThroughIdAndCaptionAreMadeWithAWarningForEachColumnAtEveryLoad)
{
    const QString query = Type("Test#Rot")->FindRelationToChildType(Type("Test#Rad"))->GetChildQuery();
    const QString suffix = "   [" + ZyDebugWindow().ApplicationTitle + "]";
    const QStringList once{"Trenode henter barn via \"ID\", og ikke \"NODE_ID\". Query:\r\n" + query + suffix,
                           "Trenode henter barn via \"CAPTION\", og ikke \"NODE_CAPTION\". Query:\r\n" + query + suffix};
    // The count is taken first because the trace server keeps warnings from the earlier tests.
    // Root loads the children once and ReloadChildren loads them again. Each load warns once for
    // ID and once for CAPTION, with the application title appended to each message.
    const qsizetype before = TraceWindow::Warnings("Trenode").size();
    const auto root = Root("Test#Rot");
    root->ReloadChildren();
    EXPECT_EQ(TraceWindow::Warnings("Trenode").mid(before), once + once);
    EXPECT_EQ(root->GetChild(1)->GetCaption(), "Magasin 1");

    // Registering a handler after the load under a name that no type has is not an error. It only
    // writes a warning at once.
    demo->GetTreeViewSystem()->RegisterNodeTypeHandler("Finnes ikke", std::make_shared<TwoChildrenFactory>());
    EXPECT_EQ(TraceWindow::Warnings("Klarte ikke").last(), "Klarte ikke å finne nodetype med navn: Finnes ikke" + suffix);
}

TEST_F(TreeNodesTest, TheDemoStorageTreeGoesFromTheBuildingToTheObjectsOnAShelf)
{
    const auto root = Root("nax_etno_gjenstand#Rotnode#Magasin");
    ASSERT_EQ(root->GetChildCount(), 1);
    const auto building = root->GetChild(0);
    EXPECT_EQ(building->GetID(), "10000100");
    EXPECT_EQ(building->GetProperties().GetValue("STEDSTYPE"), "BYGNING");

    // The third argument sets how deep FindChild looks. Passing true makes a miss raise instead of
    // returning null.
    const auto box = root->FindChild("10020001", Type("nax_etno_gjenstand#Sted"), 0, true);
    EXPECT_EQ(box->GetCaption(), "Boks 0001");
    EXPECT_TRUE(ShowsExpandButton(box));
    box->SetExpanded(true);
    ASSERT_GT(box->GetChildCount(), 0);
    const auto object = box->GetChild(0);
    EXPECT_EQ(object->GetNodeType(), Type("nax_etno_gjenstand#Gjenstand"));
    EXPECT_EQ(object->GetTableID(), 1);
    EXPECT_FALSE(object->GetProperties().IsNull("STATUS"));
    EXPECT_FALSE(ShowsExpandButton(object));

    const QString caption = object->GetCaption();
    // RefreshNode reads the node again, so the changed caption goes back to the one in the
    // database.
    object->SetCaption("endret");
    object->RefreshNode();
    EXPECT_EQ(object->GetCaption(), caption);

    const auto allBoxes = building->FindChild("10000100", Type("nax_etno_gjenstand#AlleBokser"), 1, true);
    allBoxes->SetExpanded(true);
    EXPECT_EQ(allBoxes->GetChildCount(), 12);
    EXPECT_EQ(allBoxes->GetChild(0)->GetProperties().GetValue("MAGASIN"), "Magasin 1");
}

// Expanding a node costs one query per child type, however many children come: a new child
// is not asked one by one whether it has children of its own.
TEST_F(TreeNodesTest, ExpandingANodeWithManyChildrenTakesOneQueryPerChildType)
{
    // The counting connection wraps the fixture's connection and records each statement. The root
    // is made with CreateRootNode and given its id before the explicit LoadChildren, so the count
    // covers this one load. Twelve boxes must not add a statement each.
    auto counting = std::make_shared<NaxTest::CountingConnection>(connection);
    TNaxMemoryTreeview countedTree(counting);
    INaxTreeNodeType* boxes = Type("nax_etno_gjenstand#AlleBokser");
    const INaxTreeNodePtr node = countedTree.CreateRootNode(boxes);
    node->SetID("10000100");
    node->LoadChildren();
    ASSERT_EQ(node->GetChildCount(), 12);
    EXPECT_EQ(counting->statements.size(), boxes->GetChildNodeTypes().GetCount());
    EXPECT_TRUE(ShowsExpandButton(node->GetChild(0))) << "a box may hold places or objects";
}

TEST_F(TreeNodesTest, APlaceWhoseNameHoldsAQuoteIsFoundAndRefreshedThroughQuotedPlaceholders)
{
    const auto root = Root("nax_etno_gjenstand#Rotnode#Steder");
    // The municipality's id "D'Kar" contains a quote. Finding it and refreshing it both go through
    // placeholders that must keep the quote intact, and the refresh restores its caption.
    const auto municipality = root->FindChild("D'Kar", Type("nax_etno_gjenstand#Kommune"), 3, true);
    municipality->SetCaption("");
    municipality->RefreshNode();
    EXPECT_EQ(municipality->GetCaption(), "D'Kar");
    const auto place = municipality->FindChild("10000007", nullptr, 1, true);
    EXPECT_EQ(place->GetProperties().GetValue("OWC_KODE"), "FX10");
    place->SetExpanded(true);
    EXPECT_GT(place->GetChildCount(), 0);
}

TEST_F(TreeNodesTest, FindChildLooksAsDeepAsAskedAndComparesIdsExactly)
{
    const auto root = Root("Test#Rot");
    // find reports "ingen" instead of raising when nothing is found. A depth of 1 searches only
    // the root's own children and a depth of 2 goes one level further. A depth of 0 still finds a
    // node two levels down. Ids are compared with case, so "K10001002" finds nothing.
    const auto find = [&](const QString& id, int depth) {
        const auto found = root->FindChild(id, nullptr, depth, false);
        return found ? found->GetCaption() : QStringLiteral("ingen");
    };
    EXPECT_EQ(find("10000301", 1), "Magasin 1");
    EXPECT_EQ(find("k10001001", 1), "ingen");
    EXPECT_EQ(find("k10001001", 2), "Seksjon A");
    EXPECT_EQ(find("k10001002", 0), "Seksjon B");
    EXPECT_EQ(find("K10001002", 0), "ingen");
    EXPECT_THAT([&] { root->FindChild("K10001002", Type("Test#Seksjon"), 0, true); },
                RaisesWith("Klarte ikke finne datternode med id=K10001002 av typen: Test#Seksjon"));
    EXPECT_THAT([&] { root->FindChild("x", nullptr, 1, true); },
                RaisesWith("Klarte ikke finne datternode med id=x med uspesifisert nodetype"));
}

TEST_F(TreeNodesTest, RefreshReadsTheNodeAgainOrSaysWhyItCannot)
{
    // The refresh runs the relation's refresh query with the node's id and replaces both the
    // caption and the properties from the single row it returns.
    const auto root = Root("Test#Rot");
    const auto room = root->GetChild(1);
    room->SetExpanded(true);
    const auto section = room->GetChild(1);
    section->SetCaption("");
    section->GetProperties().SetValue("STATUS", "gammel");
    section->RefreshNode();
    EXPECT_EQ(section->GetCaption(), "Seksjon B");
    EXPECT_EQ(section->GetProperties().GetValue("STATUS"), "SEKSJON");

    // The root has no parent relation, so it fails an assertion. The other nodes fail for
    // different reasons: a relation without a refresh query, no relation between the types at all,
    // an id that matches no row, and more than one row.
    EXPECT_THROW(root->RefreshNode(), EAssertionFailed);
    EXPECT_THAT([&] { room->RefreshNode(); },
                RaisesWith("Problem under treenode.RefreshNode: Ingen refresh-query på relasjon mellom nodetypene: "
                           "Test#Rot og Test#Rad"));
    const auto stranger = root->AddChild(Type("Test#Seksjon"));
    EXPECT_THAT([&] { stranger->RefreshNode(); },
                RaisesWith("Problem under treenode.RefreshNode: Klarte ikke finne relasjon mellom nodetypene: "
                           "Test#Rot og Test#Seksjon"));
    section->SetID("k0");
    EXPECT_THAT([&] { section->RefreshNode(); },
                RaisesWith("Problem under treenode.RefreshNode: Refresh-query ga ingen rader, skulle ha gitt én rad: "));

    // Expanding the group runs its child query without the section, giving one child "a". The
    // refresh query keeps the UNION and returns two rows, so the refresh fails and the caption
    // stays "a".
    const auto fixed = root->GetChild(0);
    fixed->SetExpanded(true);
    const auto twice = fixed->GetChild(0);
    EXPECT_THAT([&] { twice->RefreshNode(); }, RaisesWith("Problem under treenode.RefreshNode: Refresh-query ga multiple rader: "));
    EXPECT_EQ(twice->GetCaption(), "a");
}

TEST_F(TreeNodesTest, ReloadingReplacesTheChildrenAndDeletingTheRootEmptiesTheTree)
{
    const auto root = Root("Test#Rot");
    const auto room = root->GetChild(1);
    room->SetExpanded(true);
    // ReloadChildren swaps in new child nodes and marks the old ones as deleted. Collapsing and
    // expanding the node again does not load the children a second time. Any use of a deleted node
    // raises.
    const auto oldSection = room->GetChild(0);
    room->ReloadChildren();
    room->SetExpanded(false);
    room->SetExpanded(true);
    EXPECT_EQ(Captions(room), QStringList({"Seksjon A", "Seksjon B"})) << "loaded once";
    EXPECT_NE(room->GetChild(0), oldSection);
    EXPECT_TRUE(dynamic_cast<INaxTreeNode_Internal&>(*oldSection).IsDeleted());
    EXPECT_THAT([&] { oldSection->SetSymbolName("Tre#Sted"); }, RaisesWith("Trenode brukes, men som er slettet"));

    // Deleting the root empties it and marks its descendants as deleted, but the tree view still
    // returns it as its root.
    root->Delete();
    EXPECT_EQ(treeview->GetRootNode(), root);
    EXPECT_EQ(root->GetChildCount(), 0);
    EXPECT_TRUE(dynamic_cast<INaxTreeNode_Internal&>(*room).IsDeleted());
}
