/*
 * Tests the outbar, a widget of stacked groups that each hold a list view of one directory. The
 * fixture builds a small tree under root A, points the first group at N and the second at R, and
 * writes the first group's object operations into the shared log. The tests drive the bar with
 * real clicks and with right clicks whose menus PopupRecorder records and answers. They check
 * captions, selection, menu texts and the log. Hiding directories and the view style are bar-wide,
 * while the directory and the controller are set on each group view.
 */
#include "NAX_ExplorerOutBar.h"
#include "NaxExplorerViewsTesting.h"

using namespace NaxTest;

namespace {

// A bar of two groups showing the directory N (with the directory S and the objects p and q)
// and the directory R.
class OutBar : public ::testing::Test {
protected:
    OutBar()
    {
        // The whole tree is linked under A before the controller takes it as its root.
        navigator->SetParent(root);
        recent->SetParent(root);
        (new TMadeDirectory("S"))->SetParent(navigator);
        p->SetParent(navigator);
        q->SetParent(navigator);
        controller.SetRootDirectory(root);
        bar.AddGroup("Navigator");
        bar.AddGroup("Sist brukte");
        bar.resize(200, 400);
        bar.show();
        // Both group views share the one controller, and each gets it before its directory.
        first().SetDirectoryController(&controller);
        bar.GetGroupView(1).SetDirectoryController(&controller);
        first().SetDirectory(navigator);
        bar.GetGroupView(1).SetDirectory(recent);
        // Only the first group reports to the host, so a run in it logs the host line before the
        // object's own "runs" line.
        first().SetOnObjectOperation([this](QObject*, TNaxDirectoryContentObject* object, TNaxDirectoryOperation& operation,
                                            bool&) { log.append("host sees " + object->GetCaption() + " " + operation.GetName()); });
        // Both p and q offer a visible default Open, which is what a click or a double click runs.
        p->Offer("Open", true, true);
        q->Offer("Open", true, true);
    }

    TNaxDirectoryDCOutBarVertListView& first() { return bar.GetGroupView(0); }
    // Maps an object to the point of its row in the first group's item view, so a click lands on
    // that item.
    QPoint PointOfObject(TNaxDirectoryContentObject* object) { return PointOf(first().GetItemView(), first().GetModel().RowOf(object)); }

    QStringList log;
    TNaxDirectoryController controller;
    TMadeDirectory* root = new TMadeDirectory("A");
    TMadeDirectory* navigator = new TMadeDirectory("N");
    TMadeDirectory* recent = new TMadeDirectory("R");
    TTestObject* p = new TTestObject("p", &log);
    TTestObject* q = new TTestObject("q", &log);
    TNaxDirectoryDCOutBar bar;
    // Records each popup menu as text and picks the item named in Choose.
    PopupRecorder popups;
};

} // namespace

// Hiding applies to the items already shown and also to directories added later, while objects
// added later still appear.
TEST_F(OutBar, HiddenDirectoriesGetNoItemsNotEvenWhenAdded)
{
    EXPECT_EQ(Captions(first()), QStringList({"S", "p", "q"}));
    bar.SetHideDirectories(true);
    EXPECT_EQ(Captions(first()), QStringList({"p", "q"}));
    (new TMadeDirectory("T"))->SetParent(navigator);
    (new TTestObject("r"))->SetParent(navigator);
    EXPECT_EQ(Captions(first()), QStringList({"p", "q", "r"}));
}

// r goes in at index 1 of the contents, after p, and U at index 0 of the subdirectories; T and s
// are appended. Refresh rebuilds the items from the directory and must give the same order as the
// additions did one by one.
TEST_F(OutBar, AnAddedObjectTakesItsPlaceInTheDirectorysOrder)
{
    (new TTestObject("r"))->SetParent(navigator, 1);
    (new TMadeDirectory("T"))->SetParent(navigator);
    (new TMadeDirectory("U"))->SetParent(navigator, 0);
    (new TTestObject("s"))->SetParent(navigator);
    const QStringList added = Captions(first());
    EXPECT_EQ(added, QStringList({"U", "S", "T", "p", "r", "q", "s"}));
    first().Refresh();
    EXPECT_EQ(Captions(first()), added);
}

// Choosing Vis kataloger in the first group's menu turns hiding on for the whole bar, so the
// second group, which holds only the directory U, becomes empty. A style chosen in the second
// group's menu then shows in the first group.
TEST_F(OutBar, ShowingDirectoriesFromOneGroupsMenuActsOnEveryGroup)
{
    (new TMadeDirectory("U"))->SetParent(recent);
    popups.Choose = "Vis kataloger";
    // This point lies past the three items, so the click hits empty space.
    RightClick(first().GetItemView(), QPoint(190, 390));
    EXPECT_TRUE(bar.GetHideDirectories());
    EXPECT_EQ(Captions(first()), QStringList({"p", "q"}));
    EXPECT_EQ(Captions(bar.GetGroupView(1)), QStringList());

    popups.Choose = "Små ikon";
    RightClick(bar.GetGroupView(1).GetItemView(), QPoint(5, 5));
    EXPECT_EQ(first().GetViewStyle(), TNaxOutBarListView::vsSmallIcons);
}

TEST_F(OutBar, ARightClickSelectsItsItemBeforeTheMenuAndEmptySpaceDeselects)
{
    RightClick(first().GetItemView(), PointOfObject(q));
    EXPECT_EQ(SelectedCaptions(first()), QStringList{"q"});
    // The right-clicked item's visible operations come first, then a separator and the view
    // submenus, with * marking the checked choices.
    EXPECT_EQ(popups.Menus.value(0), "Open, -, Vis[Store ikon*, Små ikon, -, Vis kataloger*], "
                                     "Aktiviser[Enkeltklikk*, Dobbeltklikk]");

    QTest::mouseClick(first().GetItemView().viewport(), Qt::LeftButton, {}, QPoint(190, 390));
    EXPECT_TRUE(SelectedCaptions(first()).isEmpty());
    RightClick(first().GetItemView(), QPoint(190, 390));
    // With nothing selected, only the separator and the submenus remain.
    EXPECT_EQ(popups.Menus.value(1), "-, Vis[Store ikon*, Små ikon, -, Vis kataloger*], Aktiviser[Enkeltklikk*, Dobbeltklikk]");
}

// By default one click runs the default operation, and the host hears it before the object runs
// it. After SetExecuteOnClick(false) one click runs nothing and a double click does.
TEST_F(OutBar, TheDefaultOperationRunsOnASingleOrADoubleClickAsChosen)
{
    QWidget* viewport = first().GetItemView().viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, PointOfObject(p));
    EXPECT_EQ(log, QStringList({"host sees p Open", "p runs Open"}));

    log.clear();
    bar.SetExecuteOnClick(false);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, PointOfObject(q));
    EXPECT_TRUE(log.isEmpty());
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, PointOfObject(q));
    EXPECT_EQ(log, QStringList({"host sees q Open", "q runs Open"}));
}

// A group that is not active does not read its directory. Opening it runs LoadContents once, and
// opening it again later reads nothing more.
TEST_F(OutBar, AClosedGroupReadsItsDirectoryWhenItOpens)
{
    // The loader of this directory creates x and y and counts its runs.
    auto* loading = new TTestDirectory("L");
    loading->ContentsToLoad = {"x", "y"};
    loading->SetParent(root);
    const int index = bar.AddGroup("Lister");
    TNaxDirectoryDCOutBarVertListView& view = bar.GetGroupView(index);
    view.SetDirectoryController(&controller);
    view.SetDirectory(loading);
    EXPECT_EQ(loading->LoadRuns, 0) << "nobody sees a closed group";

    bar.SetActiveGroup(index);
    EXPECT_EQ(loading->LoadRuns, 1);
    EXPECT_EQ(Captions(view), QStringList({"x", "y"}));

    bar.SetActiveGroup(0);
    bar.SetActiveGroup(index);
    EXPECT_EQ(loading->LoadRuns, 1) << "opened again, the group keeps what it read";
    // Switching back to group 0 left its items as they were.
    EXPECT_EQ(Captions(first()), QStringList({"S", "p", "q"}));
}
