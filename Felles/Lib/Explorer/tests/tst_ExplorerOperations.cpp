/*
 * Tests how directory operations become popup menu items, how a selection's operations are merged,
 * and how menu clicks and drops reach the host handlers, the content objects and the view. The
 * Operations fixture puts a, b and the drop target T in one directory and makes T the object at
 * every point of the view. Everything the objects, the view, the handlers and the popup hook do is
 * appended to one shared log, and each test compares that log with what it expects. The popup hook
 * records a menu instead of showing it and, when Choose names an item, triggers that item.
 */
#include "NAX_PopupMenu.h"
#include "NaxDragTesting.h"
#include "NaxExplorerTestTree.h"

#include <QAction>
#include <QImage>
#include <QMenu>

namespace {

// Describes each action as its objectName followed by " separator", " disabled" and " default", in
// that order, so menus compare as string lists; for example a disabled action named "Delete" gives
// "Delete disabled". Only the menu's own default action gets " default", not every bold item.
QStringList Items(const QMenu& menu)
{
    QStringList items;
    for (const QAction* item : menu.actions()) {
        QString text = item->objectName() + (item->isSeparator() ? " separator" : "");
        if (!item->isEnabled())
            text += " disabled";
        if (menu.defaultAction() == item)
            text += " default";
        items.append(text);
    }
    return items;
}

// The objects a and b in a directory, a target T that records what drops on it offer and
// run, and a view whose popups are recorded instead of shown; the popup may choose an item.
class Operations : public ::testing::Test {
protected:
    // The previous hook is saved here and restored by the destructor, so no test's recording hook
    // outlives its fixture.
    Operations()
    {
        a->SetParent(directory.get());
        b->SetParent(directory.get());
        target->SetParent(directory.get());
        view.SetDirectory(directory.get());
        view.ObjectAtPoint = target;
        log.clear();
        // Choose must name an action that exists in the recorded menu, because the action is
        // looked up by objectName and triggered straight away; when Choose is empty the menu just
        // ends as though nothing was chosen.
        m_previousHook = SetNaxPopupMenuHook([this](QMenu& menu, const QPoint&) {
            log.append("menu " + Items(menu).join(", "));
            if (!Choose.isEmpty())
                menu.findChild<QAction*>(Choose)->trigger();
        });
    }
    ~Operations() override { SetNaxPopupMenuHook(m_previousHook); }

    // Always drags a then b, so drop logs describe the objects as "[a,b]"; startShift carries the
    // start button and modifiers that DragDrop reads back when it decides between running the
    // default and asking.
    TNaxDirectoryObjectDragObject& ExplorerDrag(quint8 startShift)
    {
        auto* drag = new TNaxDirectoryObjectDragObject(&source);
        drag->Objects.Add(a->GetInterface());
        drag->Objects.Add(b->GetInterface());
        drag->StartShift = startShift;
        return *drag;
    }

    QStringList log;
    QString Choose;
    QWidget source;
    // Members are initialised in declaration order, so log is constructed before a, b, T and view,
    // which are all given a reference or pointer to it.
    TNaxOwnedContentObject<TTestDirectory> directory{new TTestDirectory("dir")};
    TTestObject* a = new TTestObject("a", &log);
    TTestObject* b = new TTestObject("b", &log);
    TTestObject* target = new TTestObject("T", &log);
    TRecordingView view{"view", log};

private:
    TNaxPopupMenuHook m_previousHook;
};

} // namespace

// Hidden gets no item, the "-" caption becomes a separator, the disabled flag carries over, and of
// the two defaults only the first, Open, becomes the menu's default action.
TEST(OperationMenus, OneItemPerVisibleOperationWithItsNameFlagsAndTheFirstDefault)
{
    TNaxDirectoryOperations operations;
    const auto add = [&](const QString& name, const QString& caption) {
        auto* operation = new TNaxDirectoryOperation(name, caption);
        operations.Add(operation);
        return operation;
    };
    add("Open", "Åpne")->SetDefault(true);
    add("Hidden", "Skjult")->SetVisible(false);
    add("Splitter", "-");
    add("Delete", "Slett")->SetEnabled(false);
    add("Again", "Igjen")->SetDefault(true);

    QMenu menu;
    QStringList clicked;
    AddOperationMenuItems(menu, operations, [&](QAction* item) { clicked.append(item->objectName()); });
    EXPECT_EQ(Items(menu), QStringList({"Open default", "Splitter separator", "Delete disabled", "Again"}));
    EXPECT_EQ(menu.actions().at(0)->text(), "Åpne");
    // Again is not the menu's default, yet its item is still bold like every operation marked
    // default.
    EXPECT_TRUE(menu.actions().at(3)->font().bold()) << "every default item is marked, the first is the menu's";
    menu.actions().at(0)->trigger();
    EXPECT_EQ(clicked, QStringList{"Open"});
}

// An operation captioned "-" looks like any separator of the toolkit's, with no "-" drawn.
TEST(OperationMenus, ASeparatorOperationIsDrawnAsAPlainSeparator)
{
    TNaxDirectoryOperations operations;
    for (const auto& [name, caption] : {std::pair{"Open", "Åpne"}, {"Splitter", "-"}, {"Delete", "Slett"}})
        operations.Add(new TNaxDirectoryOperation(QString::fromUtf8(name), QString::fromUtf8(caption)));
    QMenu made;
    AddOperationMenuItems(made, operations, [](QAction*) {});
    QMenu plain;
    plain.addAction(QStringLiteral("Åpne"));
    plain.addSeparator();
    plain.addAction(QStringLiteral("Slett"));
    // Both menus are sized to their size hints, so the two grabbed images can only differ in what
    // is drawn.
    for (QMenu* menu : {&made, &plain})
        menu->resize(menu->sizeHint());
    EXPECT_EQ(made.grab().toImage(), plain.grab().toImage());
}

// Only operations that a and b both offer are kept. Open stays disabled because a's copy is
// disabled; Hidden stays in the merged list at a's position, index 1, but gets no item because a
// offers it with false.
TEST_F(Operations, ASelectionOffersWhatAllItsObjectsOfferVisibly)
{
    a->Offer("Open", true, true).Offer("Hidden", false).Offer("Rename", true, true);
    a->GetOperations().GetItem(0)->SetEnabled(false);
    b->Offer("Hidden").Offer("Open", true, true).Offer("Rename");
    TNaxDirectoryContentObjectList selection(false);
    selection.Add(a);
    selection.Add(b);

    view.Operations->BuildSelectionOperations(selection);
    view.Operations->BuildPopupMenu(view.Operations->GetOperations(), [](QAction*) {});
    EXPECT_EQ(Items(view.Operations->GetPopupMenu()), QStringList({"Open disabled default", "Rename"}));
    EXPECT_EQ(view.Operations->GetOperations().IndexOfName("Hidden"), 1) << "kept, but given no item";
}

TEST_F(Operations, AMenuClickRunsThroughTheHostAndTheContentControllerToTheObject)
{
    a->Offer("Open", true, true);
    TNaxDirectoryContentObjectList selection(false);
    selection.Add(a);
    // Rebuilds the operations and the menu for every click and sets a as the menu's target, so
    // each round starts again from the same state.
    const auto click = [&] {
        view.Operations->BuildSelectionOperations(selection);
        view.Operations->BuildPopupMenu(view.Operations->GetOperations(),
                                        [&](QAction* item) { view.Operations->MenuItemClick(item); });
        view.Operations->GetPopupMenu().Target = a;
        view.Operations->GetPopupMenu().actions().at(0)->trigger();
    };

    click();
    EXPECT_TRUE(log.isEmpty()) << "without a host, menu commands do nothing";

    bool hostHandles = false;
    view.Operations->SetOnObjectOperation(
        [&](QObject* sender, TNaxDirectoryContentObject* object, TNaxDirectoryOperation& operation, bool& handled) {
            log.append(QStringLiteral("host of %1 sees %2 %3").arg(sender->objectName(), object->GetCaption(),
                                                                  operation.GetName()));
            handled = hostHandles;
        });
    click();
    EXPECT_EQ(log, QStringList({"host of view sees a Open", "a runs Open"}));

    log.clear();
    hostHandles = true;
    click();
    EXPECT_EQ(log, QStringList{"host of view sees a Open"});

    log.clear();
    view.Operations->GetPopupMenu().Target = nullptr;
    view.Operations->GetPopupMenu().actions().at(0)->trigger();
    // With no target, the command goes to the view itself, and the host handler set above is not
    // called for it.
    EXPECT_EQ(log, QStringList{"view: view runs Open"}) << "a menu on no object is the view's";
}

TEST_F(Operations, HowADropEndsDependsOnTheStartButtonAndTheDefault)
{
    struct Case {
        const char* name;
        quint8 startShift;
        QList<std::pair<QString, bool>> offers;
        QStringList expected;
    };
    // Per case: the start button, what T offers on a drop (name and whether it is the default) and
    // the expected log. A left start with Ctrl is logged with the same shift as a plain left
    // start; with no button only the offer is logged, and with nothing offered no menu is shown.
    const QList<Case> cases{
        {"left with a default runs it", ssLeft | ssCtrl, {{"Move", true}, {"Link", false}},
         {"T offers drop of [a,b] with shift 8", "T drops [a,b] by Move"}},
        {"right always asks", ssRight, {{"Move", true}, {"Link", false}},
         {"T offers drop of [a,b] with shift 16", "menu Move default, Link"}},
        {"left without a default asks", ssLeft, {{"Move", false}, {"Link", false}},
         {"T offers drop of [a,b] with shift 8", "menu Move, Link"}},
        {"no button runs nothing", 0, {{"Move", true}}, {"T offers drop of [a,b] with shift 0"}},
        {"nothing offered shows no menu", ssRight, {}, {"T offers drop of [a,b] with shift 16"}},
    };
    for (const Case& c : cases) {
        log.clear();
        target->DropOffers = c.offers;
        // Choose is empty here, so each case that shows a menu ends with the "menu" line and
        // nothing is dropped.
        view.Operations->DragDrop(Dropped(ExplorerDrag(c.startShift)), 5, 5);
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

// A plain QObject that is not an explorer drag still reaches T as source F, with the left-button
// shift, so T's default Add runs without a menu.
TEST_F(Operations, AForeignDragCountsAsALeftButtonDrop)
{
    QObject foreign;
    foreign.setObjectName("F");
    target->DropOffers = {{"Add", true}};
    view.Operations->DragDrop(&foreign, 5, 5);
    EXPECT_EQ(log, QStringList({"T offers drop of source F with shift 8", "T drops source F by Add"}));
}

// The hook triggers Link from the menu. The first drop runs it on T; once the host handler sets
// handled, the host gets the operation and T's drop never runs.
TEST_F(Operations, AChosenDropItemRunsOnTheTargetUnlessTheHostTakesIt)
{
    target->DropOffers = {{"Move", false}, {"Link", false}};
    Choose = "Link";
    view.Operations->DragDrop(Dropped(ExplorerDrag(ssLeft)), 5, 5);
    EXPECT_EQ(log, QStringList({"T offers drop of [a,b] with shift 8", "menu Move, Link", "T drops [a,b] by Link"}));

    log.clear();
    view.Operations->SetOnDropObjectOperation([&](QObject*, TNaxDirectoryContentObject* object, const TNaxDropped& dropped,
                                                  TNaxDirectoryOperation& operation, bool& handled) {
        log.append("host takes " + operation.GetName() + " of " + TTestObject::Describe(dropped) + " on " +
                   object->GetCaption());
        handled = true;
    });
    view.Operations->DragDrop(Dropped(ExplorerDrag(ssLeft)), 5, 5);
    EXPECT_EQ(log, QStringList({"T offers drop of [a,b] with shift 8", "menu Move, Link", "host takes Link of [a,b] on T"}));
}

// The drop host sees every drop first. At 1,1 it claims the drop; at 5,5 it does not, but with no
// object under the point nothing is offered, so the log holds only the host's two lines.
TEST_F(Operations, ADropOnNoObjectOrTakenByTheHostDoesNothing)
{
    target->DropOffers = {{"Move", true}};
    view.Operations->SetOnDragDrop([&](QObject*, QObject*, int x, int y, bool& handled) {
        log.append(QStringLiteral("host sees a drop at %1,%2").arg(x).arg(y));
        handled = x == 1;
    });
    view.Operations->DragDrop(Dropped(ExplorerDrag(ssLeft)), 1, 1);
    view.ObjectAtPoint = nullptr;
    view.Operations->DragDrop(Dropped(ExplorerDrag(ssRight)), 5, 5);
    EXPECT_EQ(log, QStringList({"host sees a drop at 1,1", "host sees a drop at 5,5"}));
}

// b is freed after the drag was built. The drop raises the message before anything is offered to
// T, so the log stays empty.
TEST_F(Operations, ADraggedObjectFreedBeforeTheDropRaises)
{
    target->DropOffers = {{"Move", true}};
    TNaxDragControlObject* drag = Dropped(ExplorerDrag(ssLeft));
    b->Free();
    EXPECT_THAT([&] { view.Operations->DragDrop(drag, 5, 5); }, RaisesWith("Objektet eksisterer ikke lenger"));
    EXPECT_TRUE(log.isEmpty());
}
