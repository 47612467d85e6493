/*
 * Tests the three directory navigators: the path combo box, the tree and the up button. All three
 * are attached to one list viewer, follow the directory it shows, and move it. The fixture shows
 * the tree A > B > C with the object x in C, and the viewer starts on C. The tree is on screen so
 * that clicks and popup menus reach it. The tree explores a newly current node through a 500 ms
 * single-shot timer, which the tests inspect and fire by hand.
 */
#include "NAX_ExplorerNavigators.h"
#include "NaxExplorerViewsTesting.h"

#include <QBitmap>
#include <QComboBox>
#include <QToolButton>
#include <QTreeWidget>

using namespace NaxTest;

namespace {

QStringList Items(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items.append(combo.itemText(i));
    return items;
}

// The tree A > B > C, with the object x in C, shown by a list viewer with all three navigators.
class Navigators : public ::testing::Test {
protected:
    Navigators()
    {
        b->SetParent(root);
        c->SetParent(b);
        (new TTestObject("x", &log))->SetParent(c);
        controller.SetRootDirectory(root);
        viewer.SetDirectoryController(&controller);
        // All three are attached before the viewer moves to C, so each one sees that move.
        path.SetContentViewer(&viewer);
        tree.SetContentViewer(&viewer);
        up.SetContentViewer(&viewer);
        viewer.SetDirectory(c);
        tree.resize(200, 200);
        tree.show();
    }

    QStringList log;
    TNaxDirectoryController controller;
    TMadeDirectory* root = new TMadeDirectory("A");
    TMadeDirectory* b = new TMadeDirectory("B");
    TMadeDirectory* c = new TMadeDirectory("C");
    TNaxDirectoryContentListViewer viewer;
    TNaxDirectoryNavigatorComboBox path;
    TNaxDirectoryNavigatorTreeView tree;
    TNaxDirectoryNavigatorUpBtn up;
    PopupRecorder popups;
};

} // namespace

TEST_F(Navigators, ThePathListsEveryLevelIndentedWithTheShownDirectorySelected)
{
    // Each level is indented two more spaces, starting with two for the root, and C is current.
    EXPECT_EQ(Items(path.GetComboBox()), QStringList({"  A", "    B", "      C"}));
    EXPECT_EQ(path.GetComboBox().currentIndex(), 2);

    // A caption change reaches the combo box without any explicit refresh.
    b->SetCaption("B2");
    EXPECT_EQ(Items(path.GetComboBox()), QStringList({"  A", "    B2", "      C"}));
    EXPECT_EQ(path.GetComboBox().currentIndex(), 2);

    emit path.GetComboBox().activated(0);
    EXPECT_EQ(viewer.GetDirectory(), root);
}

TEST_F(Navigators, RemovingTheShownDirectoryMovesTheViewerToItsParent)
{
    c->AgreesToDelete = true;
    // C agrees to deletion, so the controller removes it while the viewer is showing it.
    controller.DeleteObject(c);
    EXPECT_EQ(viewer.GetDirectory(), b);
    EXPECT_EQ(Items(path.GetComboBox()), QStringList({"  A", "    B"}));

    viewer.SetDirectory(b);
    // Reporting B as removed makes the combo box move the viewer on to A.
    path.DirectoryChanged(b, dckRemoved);
    EXPECT_EQ(viewer.GetDirectory(), root) << "the combo box moves the viewer along its path as well";
}

TEST_F(Navigators, UpStopsAtTheRootAndDownNeedsASubDirectory)
{
    // Up moves from C to B, then to A, and the third click leaves the viewer at A.
    up.GetButton().click();
    EXPECT_EQ(viewer.GetDirectory(), b);
    up.GetButton().click();
    up.GetButton().click();
    EXPECT_EQ(viewer.GetDirectory(), root);

    // Down moves from A into B, its only subdirectory.
    path.Down();
    EXPECT_EQ(viewer.GetDirectory(), b);
    viewer.SetDirectory(c);
    // C holds only the object x, so Down throws and the viewer stays on C.
    EXPECT_THAT([&] { path.Down(); }, RaisesWith("Det eksisterer ingen underkataloger for gjeldende katalog"));
    EXPECT_EQ(viewer.GetDirectory(), c);
}

TEST_F(Navigators, TheTreeFollowsTheViewerAndExploresASelectedNodeHalfASecondLater)
{
    QTreeWidget& view = tree.GetTreeView();
    ASSERT_NE(view.currentItem(), nullptr);
    EXPECT_EQ(TNaxDirectoryNavigatorTreeView::DirectoryOf(view.currentItem()), c);

    QTreeWidgetItem* rootNode = view.topLevelItem(0);
    // Making the root node current starts the delay rather than exploring at once.
    view.setCurrentItem(rootNode);
    QTimer& delay = tree.ExploreDelay();
    EXPECT_TRUE(delay.isActive());
    EXPECT_TRUE(delay.isSingleShot());
    EXPECT_EQ(delay.interval(), 500);
    EXPECT_EQ(viewer.GetDirectory(), c) << "not yet";
    // Stopping first keeps the timer from firing a second time. Invoking `timeout` directly skips
    // the 500 ms wait.
    delay.stop();
    QMetaObject::invokeMethod(&delay, "timeout");
    EXPECT_EQ(viewer.GetDirectory(), root) << "explored, though A offers no Explore";
}

TEST_F(Navigators, TheTreePopupOffersTheDirectorysOperationsWhichNeedAHost)
{
    c->GetOperations().Add(new TNaxDirectoryOperation("Open", "Open"));
    popups.Choose = "Open";
    QTreeWidget& view = tree.GetTreeView();
    const QPoint point = view.visualItemRect(view.currentItem()).center();
    // Releasing the right button brings up C's menu. With no host handler set, choosing Open runs
    // nothing.
    QTest::mouseRelease(view.viewport(), Qt::RightButton, {}, point);
    EXPECT_EQ(popups.Menus, QStringList{"Open"});
    EXPECT_TRUE(log.isEmpty()) << "no host, no command";

    tree.SetOnObjectOperation([&](QObject*, TNaxDirectoryContentObject* object, TNaxDirectoryOperation& operation, bool&) {
        log.append("host sees " + object->GetCaption() + " " + operation.GetName());
    });
    QTest::mouseRelease(view.viewport(), Qt::RightButton, {}, point);
    EXPECT_EQ(log, QStringList{"host sees C Open"});
}

// A right click makes its node current, which explores it half a second later; that waits
// until the node's menu has closed, so that no window comes up under the open menu.
TEST_F(Navigators, ANodesMenuClosesBeforeTheNodeIsExplored)
{
    b->GetOperations().Add(new TNaxDirectoryOperation("Open", "Open"));
    QTreeWidget& view = tree.GetTreeView();
    QTreeWidgetItem* node = view.topLevelItem(0)->child(0);
    ASSERT_EQ(TNaxDirectoryNavigatorTreeView::DirectoryOf(node), b);
    view.setCurrentItem(node);
    ASSERT_TRUE(tree.ExploreDelay().isActive());
    bool exploringUnderTheMenu = true;
    // The hook replaces the popup and returns the previous hook, which is put back below. It
    // records whether the delay was still pending while the menu was up.
    const TNaxPopupMenuHook recorder = SetNaxPopupMenuHook([&](QMenu&, const QPoint&) {
        exploringUnderTheMenu = tree.ExploreDelay().isActive();
    });
    QTest::mouseRelease(view.viewport(), Qt::RightButton, {}, view.visualItemRect(node).center());
    SetNaxPopupMenuHook(recorder);
    EXPECT_FALSE(exploringUnderTheMenu);
    // The delay runs again once the menu has closed.
    EXPECT_TRUE(tree.ExploreDelay().isActive()) << "explored once the menu is gone";
}

TEST_F(Navigators, ASelectedDirectoryShowsItsSelectedPicture)
{
    QImage red(16, 16, QImage::Format_RGB32), blue(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    QBitmap opaque(16, 16);
    opaque.fill(Qt::color1);
    TNaxPlatformImageList images(16, 16);
    images.Add(red, opaque);
    images.Add(blue, opaque);
    // The picture list goes to B, the parent of D. Picture 0 is red and picture 1 is blue.
    b->SetSmallImages(&images);
    struct TSelectedPicture : TMadeDirectory {
        using TMadeDirectory::TMadeDirectory;
        // Sets D's selected picture to 1 through the protected member.
        void Use() { m_selectedImageIndex = 1; }
    };
    auto* d = new TSelectedPicture("D");
    d->Use();
    d->SetParent(b);
    d->SetImageIndex(0);

    tree.Rebuild();
    QTreeWidgetItem* bNode = tree.GetTreeView().topLevelItem(0)->child(0);
    tree.GetTreeView().expandItem(bNode);
    // C was added under B first, so D is child 1.
    QTreeWidgetItem* dNode = bNode->child(1);
    ASSERT_EQ(TNaxDirectoryNavigatorTreeView::DirectoryOf(dNode), d);
    const QIcon picture = dNode->icon(0);
    // The normal state shows picture 0 (red), and the selected state shows picture 1 (blue).
    EXPECT_EQ(picture.pixmap(16, QIcon::Normal).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(picture.pixmap(16, QIcon::Selected).toImage().pixelColor(8, 8), QColor(Qt::blue));
}
