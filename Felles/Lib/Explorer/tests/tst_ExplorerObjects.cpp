/*
 * Tests the tree objects themselves: parenting, notices, freeing, loading on demand, ordering,
 * paths, image lists and operation lists. AttachedTree puts root A under a controller with one
 * recording view and clears the log. The other tests use detached trees held by
 * TNaxOwnedContentObject, which have no controller and tell nobody. Captions lists the
 * subdirectories before the contents, so it shows both which list a child went into and what
 * survives a load.
 */
#include "NaxExplorerTestTree.h"

namespace {

// A tree attached to a directory controller, with one view on the root.
class AttachedTree : public ::testing::Test {
protected:
    AttachedTree()
    {
        controller.SetRootDirectory(root);
        view.SetDirectoryController(&controller);
        log.clear();
    }

    QStringList log;
    TNaxDirectoryController controller;
    TTestDirectory* root = new TTestDirectory("A");
    TRecordingView view{"view", log};
};

// Subdirectory captions come first, then content captions.
QStringList Captions(TNaxDirectoryObject& directory)
{
    QStringList captions;
    for (int i = 0; i < directory.GetSubDirectoryCount(); ++i)
        captions.append(directory.GetSubDirectory(i)->GetCaption());
    for (int i = 0; i < directory.GetContentCount(); ++i)
        captions.append(directory.GetContent(i)->GetCaption());
    return captions;
}

} // namespace

TEST(ExplorerObjects, ADetachedTreeStoresChangesAndTellsNobody)
{
    // The owner holds the root for the test's scope.
    TNaxOwnedContentObject<TTestDirectory> root(new TTestDirectory("A"));
    auto* child = new TTestDirectory("B");
    child->SetParent(root.get());
    child->SetCaption("C");
    child->SetImageIndex(4);
    // A detached root has no controller, yet the caption, the image index and the parenting are
    // all kept.
    EXPECT_EQ(root->GetDirectoryController(), nullptr);
    EXPECT_EQ(child->GetCaption(), "C");
    EXPECT_EQ(child->GetImageIndex(), 4);
    EXPECT_EQ(Captions(*root), QStringList{"C"});
}

TEST_F(AttachedTree, CaptionAndImageChangesNotifyTheirKindAndImageListsNothing)
{
    auto* child = new TTestDirectory("B");
    child->SetParent(root);
    const TNaxPlatformImageList images(16, 16);

    child->SetCaption("C");
    child->SetImageIndex(2);
    child->SetOverlayIndex(1);
    child->SetLargeImages(&images);
    child->SetSmallImages(&images);
    // Caption, image and overlay changes each give a changed notice and then a navigators notice,
    // with the image and the overlay sharing one kind number. Setting the image lists gives no
    // notice at all.
    EXPECT_EQ(log, QStringList({"view: added B", "view: navigators B 1", "view: changed C", "view: navigators C 0",
                                "view: changed C", "view: navigators C 3", "view: changed C", "view: navigators C 3"}));
}

TEST_F(AttachedTree, ReAddingAChildRemovesAndAddsItAndListsItOnce)
{
    auto* child = new TTestObject("B");
    child->SetParent(root);
    log.clear();

    // Setting the same parent again removes the child and adds it back, so it is still listed only
    // once.
    child->SetParent(root);
    EXPECT_EQ(log, QStringList({"view: removed B", "view: added B"}));
    EXPECT_EQ(Captions(*root), QStringList{"B"});
}

TEST_F(AttachedTree, AChildFreedDirectlyLeavesItsParentWithOneNotice)
{
    auto* child = new TTestObject("B");
    child->SetParent(root);
    const auto handle = child->GetInterface();
    log.clear();

    // Free takes the child out of its parent with one notice, and its handle then raises.
    child->Free();
    EXPECT_EQ(log, QStringList{"view: removed B"});
    EXPECT_EQ(root->GetContentCount(), 0);
    EXPECT_THAT([&] { handle->GetContentObject(); }, RaisesWith("Objektet eksisterer ikke lenger"));
}

TEST_F(AttachedTree, AFreedDirectoryFreesItsChildrenQuietlyAndNotifiesOnlyItsOwnRemoval)
{
    auto* directory = new TTestDirectory("B");
    directory->SetParent(root);
    auto* inner = new TTestDirectory("C");
    inner->SetParent(directory);
    auto* leaf = new TTestObject("D");
    leaf->SetParent(inner);
    const auto innerHandle = inner->GetInterface();
    const auto leafHandle = leaf->GetInterface();
    log.clear();

    // Only B's removal is reported, followed by a navigators notice. C and D are freed without a
    // line, and their handles raise.
    directory->Free();
    EXPECT_EQ(log, QStringList({"view: removed B", "view: navigators B 2"}));
    EXPECT_THAT([&] { innerHandle->GetContentObject(); }, RaisesWith("Objektet eksisterer ikke lenger"));
    EXPECT_THAT([&] { leafHandle->GetContentObject(); }, RaisesWith("Objektet eksisterer ikke lenger"));
}

TEST(ExplorerObjects, EnsureContentsLetsTheLoaderAloneDecideWhatCountsKeep)
{
    // EnsureContents runs the loader, and the loaded list replaces the object added before it; a
    // second call does not load again.
    TNaxOwnedContentObject<TTestDirectory> ensured(new TTestDirectory("A"));
    ensured->ContentsToLoad = {"loaded"};
    (new TTestObject("added before"))->SetParent(ensured.get());
    ensured->EnsureContents();
    EXPECT_EQ(Captions(*ensured), QStringList{"loaded"});
    ensured->EnsureContents();
    EXPECT_EQ(ensured->LoadRuns, 1) << "a loaded directory is not loaded again";

    TNaxOwnedContentObject<TTestDirectory> counted(new TTestDirectory("A"));
    counted->ContentsToLoad = {"loaded"};
    (new TTestObject("added before"))->SetParent(counted.get());
    // Loading through GetContentCount instead keeps the object added before and appends the loaded
    // one after it, which makes two.
    EXPECT_EQ(counted->GetContentCount(), 2);
    EXPECT_EQ(counted->GetContent(0)->GetCaption(), "added before");

    TNaxOwnedContentObject<TTestDirectory> failing(new TTestDirectory("A"));
    failing->LoaderSucceeds = false;
    // Each count runs the failing loader again.
    failing->GetContentCount();
    failing->GetContentCount();
    EXPECT_EQ(failing->LoadRuns, 2) << "a loader that leaves Loaded false runs on every count";
}

TEST(ExplorerObjects, CompareToOrdersByCaptionOrDetailTextWithMissingTextsFirst)
{
    struct Case {
        QString ownCaption;
        QStringList ownDetails;
        QString otherCaption;
        QStringList otherDetails;
        int column;
        bool ascending;
        int sign;
    };
    // Column 0 compares captions without regard to case, so "Anker" ties with "anker". Column 2
    // compares the second detail text: {x} against {y} lack it on both sides and tie, while "b"
    // against "A" gives 1. A missing text sorts first when ascending and last when descending.
    const QList<Case> cases{
        {"anker", {}, "Båt", {}, 0, true, -1},
        {"anker", {}, "Båt", {}, 0, false, 1},
        {"Anker", {}, "anker", {}, 0, true, 0},
        {"a", {}, "b", {"x", "y"}, 2, true, -1},
        {"a", {}, "b", {"x", "y"}, 2, false, 1},
        {"a", {"x", "y"}, "b", {}, 2, true, 1},
        {"a", {"x"}, "b", {"y"}, 2, true, 0},
        {"a", {"x", "b"}, "b", {"x", "A"}, 2, true, 1},
    };
    for (const Case& c : cases) {
        TNaxOwnedContentObject<TTestObject> own(new TTestObject(c.ownCaption));
        TNaxOwnedContentObject<TTestObject> other(new TTestObject(c.otherCaption));
        own->GetDetails() = c.ownDetails;
        other->GetDetails() = c.otherDetails;
        const int result = own->CompareTo(*other, c.column, c.ascending);
        // Reduces the result to -1, 0 or 1 before comparing it with the expected sign.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.ownCaption.toStdString() << " column " << c.column;
        // Compare must equal the negated CompareTo with the sides swapped.
        EXPECT_EQ(own->Compare(*other, c.column, c.ascending), -other->CompareTo(*own, c.column, c.ascending));
    }
}

TEST(ExplorerObjects, PathsAndAncestry)
{
    TNaxOwnedContentObject<TTestDirectory> root(new TTestDirectory("A"));
    auto* directory = new TTestDirectory("B");
    directory->SetParent(root.get());
    auto* leaf = new TTestObject("C");
    leaf->SetParent(directory);

    EXPECT_EQ(root->GetPath(), "A");
    EXPECT_EQ(leaf->GetPath(), "A/B/C");
    // IsWithin counts the object itself, and a directory is not within its own leaf.
    EXPECT_TRUE(leaf->IsWithin(leaf));
    EXPECT_TRUE(leaf->IsWithin(root.get()));
    EXPECT_FALSE(directory->IsWithin(leaf));
    EXPECT_EQ(leaf->GetRoot(), root.get());
    // The search starts at the object itself: B matches TTestDirectory as itself, the leaf C finds
    // its parent B, and the root matches no TTestObject.
    EXPECT_EQ(leaf->FindAncestorOfClass<TNaxDirectoryObject>(), directory);
    EXPECT_EQ(directory->FindAncestorOfClass<TTestDirectory>(), directory);
    EXPECT_EQ(root->FindAncestorOfClass<TTestObject>(), nullptr);
}

TEST(ExplorerObjects, ImageListsComeFromTheParentUnlessTheObjectHasItsOwn)
{
    const TNaxPlatformImageList large(32, 32);
    const TNaxPlatformImageList own(32, 32);
    TNaxOwnedContentObject<TTestDirectory> root(new TTestDirectory("A"));
    root->SetLargeImages(&large);
    auto* leaf = new TTestObject("B");
    leaf->SetParent(root.get());
    // The leaf takes its parent's large list, has no small list because the root has none, and its
    // own list then wins over the parent's.
    EXPECT_EQ(leaf->GetLargeImages(), &large);
    EXPECT_EQ(leaf->GetSmallImages(), nullptr);
    leaf->SetLargeImages(&own);
    EXPECT_EQ(leaf->GetLargeImages(), &own);
}

TEST(ExplorerObjects, IntersectKeepsWhatTheOtherOffersVisibleAndDefaultOnlyWhenBothAre)
{
    TNaxOwnedContentObject<TTestObject> first(new TTestObject("a"));
    // first offers a default Open, which is disabled below, a hidden Hidden, a default Delete and
    // a visible Only here. second offers the same names with other flags.
    first->Offer("Open", true, true).Offer("Hidden", false).Offer("Delete", true, true).Offer("Only here");
    TNaxOwnedContentObject<TTestObject> second(new TTestObject("b"));
    second->Offer("Delete").Offer("Open", true, true).Offer("Hidden").Offer("Only here", false);
    first->GetOperations().GetItem(0)->SetEnabled(false);

    TNaxDirectoryOperations operations;
    operations.Add(new TNaxDirectoryOperation("Before", "-"));
    first->GetOperations().AssignTo(operations);
    operations.Intersect(second->GetOperations());

    QStringList kept;
    for (int i = 0; i < operations.Count(); ++i) {
        const TNaxDirectoryOperation* operation = operations.GetItem(i);
        kept.append(QStringLiteral("%1 enabled=%2 visible=%3 default=%4")
                        .arg(operation->GetName())
                        .arg(operation->GetEnabled())
                        .arg(operation->GetVisible())
                        .arg(operation->GetDefault()));
    }
    // Kept in first's order: Open stays disabled and default, Hidden stays invisible, and Delete
    // loses its default because second's is not. Only here is dropped because second offers it
    // invisible, and Before is absent from the result.
    EXPECT_EQ(kept, QStringList({"Open enabled=0 visible=1 default=1", "Hidden enabled=1 visible=0 default=0",
                                 "Delete enabled=1 visible=1 default=0"}));
}

TEST(ExplorerObjects, AnOperationAddedToAnotherListLeavesTheFirstUnfreed)
{
    TNaxDirectoryOperations first;
    TNaxDirectoryOperations second;
    auto* operation = new TNaxDirectoryOperation("Open", "Åpne");
    // Adding the operation to second takes it out of first without freeing it and makes second its
    // owner.
    first.Add(operation);
    second.Add(operation);
    EXPECT_EQ(first.Count(), 0);
    EXPECT_EQ(second.IndexOfName("Open"), 0);
    EXPECT_EQ(operation->GetOwner(), &second);
    EXPECT_EQ(second.IndexOfName("open"), -1) << "names are compared with regard to case";
}

TEST(ExplorerObjects, BrokenTreeAssumptionsAreAssertions)
{
    TNaxDirectoryController controller;
    TNaxOwnedContentObject<TTestDirectory> root(new TTestDirectory("A"));
    auto* child = new TTestDirectory("B");
    child->SetParent(root.get());

    // Only a root takes a directory controller, only a directory without a parent becomes the
    // root, and a directory with an empty controller class cannot make a content controller; each
    // of the three raises.
    EXPECT_THAT([&] { child->SetDirectoryController(&controller); },
                RaisesWith("Can not assign directory-controller to child node"));
    EXPECT_THAT([&] { controller.SetRootDirectory(child); }, RaisesWith("A root node cannot have any parents"));
    child->SetContentControllerClass({});
    EXPECT_THAT([&] { child->GetContentController(); }, RaisesWith("No controller class assignd to directory object"));
}
