/*
 * Tests how the directory controller and the shared content controllers tell views about the tree.
 * The fixture builds root A with directory B, which holds D, and object C, attaches two recording
 * views to one controller and clears the log, so each test sees only the lines its own steps
 * cause. Expectations compare the exact lines and their order, with first's line ahead of second's
 * for each notice. The tests cover shared content controllers, notices raised while the views are
 * being told, deletion that moves a view, refusals, destroyed views, a new root and handles that
 * outlive their object.
 */
#include "NaxExplorerTestTree.h"

namespace {

// The tree A with the directory B (holding the object D) and the object C, under a
// directory controller with two views.
class Controllers : public ::testing::Test {
protected:
    Controllers()
    {
        directory->SetParent(root);
        inside->SetParent(directory);
        leaf->SetParent(root);
        controller.SetRootDirectory(root);
        first.SetDirectoryController(&controller);
        second.SetDirectoryController(&controller);
        // Attaching the views logged their show and refresh lines, which are cleared here.
        log.clear();
    }

    QStringList log;
    TNaxDirectoryController controller;
    TTestDirectory* root = new TTestDirectory("A");
    TTestDirectory* directory = new TTestDirectory("B");
    TTestObject* leaf = new TTestObject("C");
    TTestObject* inside = new TTestObject("D");
    TRecordingView first{"first", log};
    TRecordingView second{"second", log};
};

} // namespace

TEST_F(Controllers, ANewViewShowsTheRootAtOnce)
{
    TRecordingView third("third", log);
    third.SetDirectoryController(&controller);
    // Attaching a view shows the root and refreshes the view right away.
    EXPECT_EQ(log, QStringList({"third: shows A", "third: refresh"}));
    EXPECT_EQ(third.GetContentController(), first.GetContentController()) << "views of one directory share one";
}

TEST_F(Controllers, TwoViewsOfOneDirectoryShareOneControllerAndBothSeeARename)
{
    first.SetDirectory(directory);
    second.SetDirectory(directory);
    EXPECT_EQ(first.GetContentController(), second.GetContentController());
    log.clear();

    first.GetContentController()->RenameObject(inside, "E");
    // One rename gives one notice to each view sharing the controller.
    EXPECT_EQ(log, QStringList({"first: changed E", "second: changed E"}));
}

TEST_F(Controllers, ANoticeRaisedWhileTheViewsAreToldIsDropped)
{
    // While B's change is being told, the first view's handler clears itself and renames C. No
    // line for C follows, so that notice is dropped, though the caption still changes.
    first.OnNotice = [this] {
        first.OnNotice = nullptr;
        leaf->SetCaption("F");
    };
    directory->SetImageIndex(3);
    EXPECT_EQ(log, QStringList({"first: changed B", "second: changed B", "first: navigators B 3", "second: navigators B 3"}));
    EXPECT_EQ(leaf->GetCaption(), "F");
}

TEST_F(Controllers, TheSameDirectoryAgainRefreshesNoView)
{
    // Setting the directory that is already shown logs nothing, not even in the other view sharing
    // the controller.
    first.GetContentController()->SetDirectory(root);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(Controllers, DeletingAShownDirectoryMovesItsViewBeforeTheItemDisappears)
{
    first.SetDirectory(directory);
    directory->AgreesToDelete = true;
    log.clear();

    // first shows B, so deleting B must move first to A before either view is told that B is
    // removed.
    controller.DeleteObject(directory);
    const auto moved = log.indexOf("first: shows A");
    ASSERT_GE(moved, 0);
    EXPECT_LT(moved, log.indexOf("second: removed B"));
    EXPECT_LT(moved, log.indexOf("first: removed B"));
    EXPECT_EQ(first.GetDirectory(), root);
    // B is gone from A's subdirectories.
    EXPECT_EQ(root->GetSubDirectoryCount(), 0);
}

TEST_F(Controllers, TheRootAndRefusingObjectsStay)
{
    root->AgreesToDelete = true;
    // The root stays even though it agrees to be deleted, and C stays because it refuses by
    // default; neither attempt logs anything.
    controller.DeleteObject(root);
    controller.DeleteObject(leaf);
    EXPECT_EQ(controller.GetRootDirectory(), root);
    // C is still A's one content object.
    EXPECT_EQ(root->GetContentCount(), 1);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(Controllers, ADestroyedViewLeavesBothLists)
{
    const auto shared = first.GetContentController();
    {
        TRecordingView leaving("leaving", log);
        // The view is destroyed without detaching; the later notices reach only first and second,
        // so the controllers drop it by themselves.
        leaving.LeaveControllersOnDestroy = false;
        leaving.SetDirectoryController(&controller);
    }
    log.clear();

    leaf->SetCaption("E");
    // A new root refreshes each remaining view.
    controller.SetRootDirectory(new TTestDirectory("G"));
    EXPECT_EQ(log, QStringList({"first: changed E", "second: changed E", "first: refresh", "second: refresh"}));
}

TEST_F(Controllers, ANewRootIsShownInEveryView)
{
    auto* replacement = new TTestDirectory("G");
    // A handle to an object of the old tree raises once the root is replaced.
    const auto oldHandle = leaf->GetInterface();
    controller.SetRootDirectory(replacement);
    EXPECT_EQ(first.GetDirectory(), replacement);
    EXPECT_EQ(second.GetDirectory(), replacement);
    EXPECT_THAT([&] { oldHandle->GetContentObject(); }, RaisesWith("Objektet eksisterer ikke lenger"));
}

TEST_F(Controllers, AComponentThatIsNoViewIsRefused)
{
    QObject stranger;
    // Both attach calls raise for an object that does not implement the viewer interface.
    EXPECT_THAT([&] { controller.AttachView(&stranger); }, RaisesWith("Fremviser støtter ikke det riktige grensesnittet"));
    EXPECT_THAT([&] { first.GetContentController()->AttachViewer(&stranger); },
                RaisesWith("Fremviser støtter ikke det riktige grensesnittet"));
}

// The handle outlives its controller and raises once the controller is destroyed.
TEST(DirectoryController, ItsHandleRaisesOnceItIsGone)
{
    QStringList log;
    TRecordingView view("view", log);
    std::shared_ptr<INaxDirectoryController> handle;
    {
        TNaxDirectoryController controller;
        controller.SetRootDirectory(new TTestDirectory("A"));
        view.SetDirectoryController(&controller);
        handle = controller.GetInterface();
        EXPECT_EQ(handle->GetDirectoryController(), &controller);
    }
    EXPECT_THAT([&] { handle->GetDirectoryController(); }, RaisesWith("Objektet eksisterer ikke lenger"));
}
