/*
 * Tests for TNaxOutBar, a bar of captioned groups of which only the active group's content is
 * visible. Groups are added or inserted by caption, header buttons switch the open group, each
 * group's content is a list view showing large or small icons, and removing groups keeps one group
 * open.
 */
#include "NaxOutBar.h"

#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Visibility is checked relative to the bar rather than on screen, so this also works on a bar
// that was never shown.
QList<bool> OpenGroups(const TNaxOutBar& bar)
{
    QList<bool> open;
    for (int i = 0; i < bar.GetGroupCount(); ++i)
        open.append(bar.GetGroupContent(i)->isVisibleTo(&bar));
    return open;
}

} // namespace

TEST(OutBar, TheFirstGroupOpensAndAHeaderClickOpensOnlyItsGroup)
{
    TNaxOutBar bar;
    bar.AddGroup("Navigator");
    bar.AddGroup("Sist brukte");
    bar.AddGroup("Verktøy");
    bar.show();
    EXPECT_EQ(OpenGroups(bar), QList<bool>({true, false, false}));

    // This relies on the headers being the bar's only tool buttons, found in the order the groups
    // were added.
    const auto headers = bar.findChildren<QToolButton*>();
    ASSERT_EQ(headers.size(), 3);
    EXPECT_EQ(headers.at(2)->text(), "Verktøy");
    headers.at(2)->click();
    EXPECT_EQ(bar.GetActiveGroup(), 2);
    EXPECT_EQ(OpenGroups(bar), QList<bool>({false, false, true}));
}

TEST(OutBar, AGroupShowsOneColumnOfLargeOrSmallIcons)
{
    TNaxOutBar bar;
    auto* view = qobject_cast<TNaxOutBarListView*>(bar.GetGroupContent(bar.AddGroup("Navigator")));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->viewMode(), QListView::IconMode);
    EXPECT_FALSE(view->isWrapping());
    // With no wrapping, icon mode lays the items out in a single column of 32-pixel icons.
    EXPECT_EQ(view->iconSize(), QSize(32, 32));

    view->SetViewStyle(TNaxOutBarListView::vsSmallIcons);
    EXPECT_EQ(view->viewMode(), QListView::ListMode);
    EXPECT_EQ(view->iconSize(), QSize(16, 16));
}

TEST(OutBar, InsertedGroupsTakeTheirPlaceAndRemovingTheOpenGroupOpensTheNext)
{
    TNaxOutBar bar;
    bar.AddGroup("Navigator");
    bar.AddGroup("Verktøy");
    bar.SetActiveGroup(1);
    EXPECT_EQ(bar.InsertGroup(1, "Utstillingen"), 1);
    EXPECT_EQ(bar.GetGroupCaption(1), "Utstillingen");
    // The open group stays open.
    EXPECT_EQ(bar.GetActiveGroup(), 2);
    EXPECT_EQ(OpenGroups(bar), QList<bool>({false, false, true}));

    // Groups are now [Navigator, Utstillingen, Verktøy] with 2 open. Removing 0 shifts the open
    // group to 1, and removing that leaves only Utstillingen open at 0.
    bar.RemoveGroup(0);
    EXPECT_EQ(bar.GetActiveGroup(), 1);
    bar.RemoveGroup(1);
    EXPECT_EQ(bar.GetActiveGroup(), 0);
    EXPECT_EQ(bar.GetGroupCaption(0), "Utstillingen");
    EXPECT_EQ(OpenGroups(bar), QList<bool>({true}));
}
