/*
 * Tests the open and save dialogs and the action plumbing behind saving. The dialogs run modally,
 * so every step that must happen while one is open is queued with `WhenShown` and runs inside the
 * dialog's own event loop. The base fixture shares one controller and owner widget between an open
 * dialog and a save dialog over the tree Datakilder. The SaveAction fixture adds a save action
 * bound to the save dialog and a handler for a target widget, and logs each stage so tests can
 * check the order new, save, open. The last tests check how an action finds its handler and
 * target.
 */
#include "NAX_ExplorerDialogs.h"
#include "NaxExplorerViewsTesting.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace NaxTest;

namespace {

// Runs step once the dialog's window is up, so that Execute can return.
void WhenShown(std::function<void()> step)
{
    // A zero-delay timer waits for the event loop, which first runs inside the modal dialog, so
    // the step acts on the open dialog.
    QTimer::singleShot(0, qApp, std::move(step));
}

// Datakilder with the directory Utvalg and the lists A and B (which open) and the tool T
// (which does not), in open and save dialogs.
class ExplorerDialogs : public ::testing::Test {
protected:
    ExplorerDialogs()
    {
        selections->SetParent(root);
        // `Offer` returns the object, so offers chain. A gets Open with the two true flags and
        // also Delete.
        a->Offer(NaxDirectoryOperationOpen, true, true).Offer(NaxDirectoryOperationDelete);
        b->Offer(NaxDirectoryOperationOpen, true, true);
        tool->Offer(NaxDirectoryOperationExplore, true, true);
        for (TTestObject* object : {a, b, tool})
            object->SetParent(root);
        controller.SetRootDirectory(root);
        // The cast gives the initializer list a single element type, so both dialogs get the
        // controller in one loop.
        for (TNaxDirectoryOpenDialog* dialog : {&open, static_cast<TNaxDirectoryOpenDialog*>(&save)})
            dialog->SetDirectoryController(&controller);
    }

    QString PopupOf(TNaxDirectoryOpenDialog& dialog, TNaxDirectoryContentObject* object)
    {
        TNaxDirectoryContentListViewer& viewer = dialog.GetExplorer().GetViewer();
        // Clearing first makes `object` the only selected object when the menu is built.
        viewer.ClearSelection();
        viewer.SelectObject(object);
        viewer.BuildPopupMenu();
        QMenu& menu = viewer.GetOperationsObject().GetPopupMenu();
        // The text ends with "none" when the menu has no default action.
        return MenuText(menu) + " / default " + (menu.defaultAction() ? menu.defaultAction()->text() : "none");
    }

    QStringList log;
    QWidget owner;
    TNaxDirectoryController controller;
    TMadeDirectory* root = new TMadeDirectory("Datakilder");
    TMadeDirectory* selections = new TMadeDirectory("Utvalg");
    TTestObject* a = new TTestObject("A", &log);
    TTestObject* b = new TTestObject("B", &log);
    TTestObject* tool = new TTestObject("T", &log);
    // Both dialogs are children of `owner` and are declared after the controller, so they are
    // destroyed before it.
    TNaxDirectoryOpenDialog open{&owner};
    TNaxDirectorySaveDialog save{&owner};
};

} // namespace

TEST_F(ExplorerDialogs, AnObjectThatOpensIsChosenByVelgAtTheTopOfItsMenu)
{
    // An object offering Open gets Velg at the top as its default. The tool, which offers only
    // Explore, gets no Velg, and Explore is its default.
    EXPECT_EQ(PopupOf(open, a), "Velg, -, NaxDirectoryOperationOpen, NaxDirectoryOperationDelete / default Velg");
    EXPECT_EQ(PopupOf(open, tool), "NaxDirectoryOperationExplore / default NaxDirectoryOperationExplore");
    EXPECT_EQ(open.GetExplorer().windowTitle(), "Åpne");

    WhenShown([&] {
        PopupOf(open, b);
        // Triggering Velg closes the dialog with b chosen, so `Execute` returns true.
        MenuItem(open.GetExplorer().GetViewer().GetOperationsObject().GetPopupMenu(), "Velg")->trigger();
    });
    ASSERT_TRUE(open.Execute());
    ASSERT_EQ(open.GetSelectedCount(), 1);
    EXPECT_EQ(open.GetSelected(0), b);

    WhenShown([&] { open.GetExplorer().reject(); });
    // A rejected dialog makes `Execute` return false.
    EXPECT_FALSE(open.Execute());
}

TEST_F(ExplorerDialogs, TheSaveDialogGivesTheSelectedObjectOnlyForItsExactTrimmedName)
{
    EXPECT_EQ(save.GetExplorer().windowTitle(), "Lagre i");
    EXPECT_EQ(save.GetExplorer().GetOpenButton().text(), "Lagre");
    EXPECT_FALSE(save.GetExplorer().GetNameField().isReadOnly());
    // Each case gives the selected object, the typed name and the object expected back.
    // Surrounding spaces are trimmed, but case must match exactly, so "a" gives none. An empty
    // name or no selection also gives none.
    const struct {
        TNaxDirectoryContentObject* selected;
        QString typed;
        TNaxDirectoryContentObject* expected;
    } cases[] = {
        {a, "A", a}, {a, "  A  ", a}, {a, "a", nullptr}, {a, "B", nullptr}, {nullptr, "A", nullptr}, {a, "", nullptr},
    };
    for (const auto& c : cases) {
        TNaxDirectoryContentListViewer& viewer = save.GetExplorer().GetViewer();
        viewer.ClearSelection();
        if (c.selected)
            viewer.SelectObject(c.selected);
        save.GetExplorer().GetNameField().setText(c.typed);
        EXPECT_EQ(save.GetSelectedObject(), c.expected) << c.typed.toStdString();
    }
    // Two selected objects (only possible with multiple selection) give none.
    save.SetMultiSelect(true);
    // With multiple selection on, the second `SelectObject` adds b instead of replacing a.
    save.SelectObject(a);
    save.SelectObject(b);
    save.GetExplorer().GetNameField().setText("A");
    EXPECT_EQ(save.GetSelectedObject(), nullptr);
}

namespace {

// A save action on a target control whose handler writes down that it saved.
class SaveAction : public ExplorerDialogs {
protected:
    // The handler claims every action for `target` and logs when it runs. OnNew logs the typed
    // name, creates an object named after it with surrounding spaces trimmed, refreshes the dialog
    // and selects the new object. OnOpen logs the selected caption, or "nothing".
    SaveAction()
    {
        handler.SetComponent(&target);
        handler.SetOnHandlesAction([](TNaxAction*, QObject*, bool& handles) { handles = true; });
        handler.SetOnExecute([this](TNaxAction*, QObject*) { log.append("handler saves"); });
        action.SetDialog(&save);
        action.SetOnNew([this](TNaxDirectoryContentObjectAction*) {
            log.append("new " + save.GetFileName());
            // The host makes the object and selects it.
            auto* made = new TTestObject(save.GetFileName().trimmed(), &log);
            // Letting the new object agree to deletion is what lets a failed save remove it again.
            made->AgreesToDelete = true;
            made->SetParent(root);
            save.RefreshView();
            save.SelectObject(made);
        });
        action.SetOnOpen([this](TNaxDirectoryContentObjectAction*) {
            const auto selected = action.GetSelectedObject();
            log.append("open " + (selected ? selected->GetContentObject()->GetCaption() : QString("nothing")));
        });
    }
    // Runs the action with the dialog closing as given after the name was typed.
    void Run(TNaxDirectoryContentObject* selected, const QString& typed, bool ok)
    {
        log.clear();
        // The step copies `selected`, `typed` and `ok`, then sets the selection and the name and
        // closes the dialog, all while it is open.
        WhenShown([=, this] {
            save.GetExplorer().GetViewer().ClearSelection();
            if (selected)
                save.SelectObject(selected);
            save.GetExplorer().GetNameField().setText(typed);
            ok ? save.GetExplorer().accept() : save.GetExplorer().reject();
        });
        // Running the action on `target` opens the dialog. The queued step closes it, and the
        // action then runs its stages.
        action.ExecuteTarget(&target);
    }

    QWidget target;
    TNaxActionHandler handler;
    TNaxDirectoryContentObjectSaveAction action;
};

} // namespace

TEST_F(SaveAction, ANewNameIsMadeBeforeTheHandlerSavesAndOnOpenRuns)
{
    save.SetDirectory(root);
    // "A " trims to "A", which matches the selected a, so no new object is made.
    Run(a, "A ", true);
    EXPECT_EQ(log, QStringList({"handler saves", "open A"}));
    // The name matches nothing, so OnNew makes the object before the handler saves, and OnOpen
    // sees the new object.
    Run(a, "Ny liste", true);
    EXPECT_EQ(log, QStringList({"new Ny liste", "handler saves", "open Ny liste"}));
    // With nothing selected and no name, nothing new is made, yet the handler still saves and
    // OnOpen gets nothing.
    Run(nullptr, "", true);
    EXPECT_EQ(log, QStringList({"handler saves", "open nothing"}));
    Run(a, "Annen", false);
    // A rejected dialog runs no stage at all.
    EXPECT_TRUE(log.isEmpty());
    // The action reports the controller of the dialog it was given.
    EXPECT_EQ(action.GetDirectoryController(), &controller);
}

// A save that fails leaves no object made for it behind, in the tree or in the dialog, and
// runs no OnOpen; an object that was chosen stays.
TEST_F(SaveAction, AFailedSaveDeletesTheObjectMadeForItOnly)
{
    save.SetDirectory(root);
    a->AgreesToDelete = true;
    // The throw escapes from `Run`, and OnOpen never runs.
    handler.SetOnExecute([](TNaxAction*, QObject*) { throw Exception("Lagret ikke"); });
    EXPECT_THAT([&] { Run(a, "Ny liste", true); }, RaisesWith("Lagret ikke"));
    EXPECT_EQ(log, QStringList({"new Ny liste"}));
    EXPECT_THAT([&] { Run(a, "A", true); }, RaisesWith("Lagret ikke"));
    // Choosing the existing A calls OnNew for nothing, so the log stays empty.
    EXPECT_TRUE(log.isEmpty());
    // "Ny liste" is gone again, while A stays even though it agreed to deletion.
    EXPECT_EQ(Captions(save.GetExplorer().GetViewer()), QStringList({"Utvalg", "A", "B", "T"}));
}

namespace {

// A control that answers for itself.
class TSelfHandling : public QLineEdit, public INaxActionHandler {
public:
    // Handles every action, enables it on update and counts its executions.
    bool HandlesAction(TNaxAction*, QObject*) override { return true; }
    void UpdateAction(TNaxAction* action, QObject*) override { action->setEnabled(true); }
    void ExecuteAction(TNaxAction*, QObject*) override { ++Executed; }
    int Executed = 0;
};

} // namespace

TEST(NaxAction, AHandlerWithoutOnHandlesActionNeverHandlesAndFreedHandlersAreForgotten)
{
    QWidget window;
    auto* control = new QLineEdit(&window);
    TNaxAction action;
    auto handler = std::make_unique<TNaxActionHandler>();
    handler->SetComponent(control);
    int executed = 0;
    handler->SetOnExecute([&](TNaxAction*, QObject*) { ++executed; });
    handler->SetOnUpdate([](TNaxAction* updated, QObject*) { updated->setEnabled(true); });
    // The handler is found through the control it was given.
    EXPECT_EQ(FindActionHandler(control), handler.get());
    // OnExecute and OnUpdate are set, but without OnHandlesAction the control does not count as
    // handled.
    EXPECT_FALSE(action.HandlesTarget(control));
    handler->SetOnHandlesAction([](TNaxAction*, QObject*, bool& handles) { handles = true; });
    EXPECT_TRUE(action.HandlesTarget(control));
    action.ExecuteTarget(control);
    EXPECT_EQ(executed, 1);
    handler.reset();
    // Once the handler is destroyed, the lookup finds nothing and the control is no longer
    // handled.
    EXPECT_EQ(FindActionHandler(control), nullptr);
    EXPECT_FALSE(action.HandlesTarget(control));
}

TEST(NaxAction, TheTargetIsTheFocusedControlElseItsWindow)
{
    // The window answers for itself, so it can stand in as the fallback target.
    struct TSelfHandlingWindow : QWidget, INaxActionHandler {
        bool HandlesAction(TNaxAction*, QObject*) override { return true; }
        void UpdateAction(TNaxAction* action, QObject*) override { action->setEnabled(true); }
        void ExecuteAction(TNaxAction*, QObject*) override { ++Executed; }
        int Executed = 0;
    } window;
    auto* self = new TSelfHandling;
    auto* plain = new QLineEdit;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(self);
    layout->addWidget(plain);
    window.show();
    window.activateWindow();
    // Focus takes effect only in an active window. Without one, the checks below would say
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    TNaxAction action;
    self->setFocus();
    EXPECT_EQ(action.FindTarget(), self);
    plain->setFocus();
    // The plain line edit handles nothing, so the target falls back to the window.
    EXPECT_EQ(action.FindTarget(), &window);
    action.setEnabled(false);
    // `Update` lets the target's `UpdateAction` enable the action.
    action.Update();
    EXPECT_TRUE(action.isEnabled());
    // Triggering runs on the current target, the window, and leaves the self-handling control
    // untouched.
    action.trigger();
    EXPECT_EQ(window.Executed, 1);
    EXPECT_EQ(self->Executed, 0);
}
