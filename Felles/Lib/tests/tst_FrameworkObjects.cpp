/*
 * Google Tests for several framework helpers: the wait-cursor manager and its copyable guards, a
 * control disabler, a case-insensitive property bag, the drag control object with its key modes
 * and Qt drag, and the object viewer's next and previous actions. NaxWaitManager() and
 * ZyWaitCursor() are shared by the whole process, so the wait tests expect a count of zero on
 * entry and must leave it balanced. The drag tests depend on the keyboard state that the last
 * synthetic key event left behind, and the fixture resets that state after each test. A new drag
 * object frees the one before it, so the tests never delete drag objects themselves.
 */
#include "NAX_Basis.h"
#include "NAX_ControlDisabler.h"
#include "NAX_CursorsLoad.h"
#include "NAX_DragControlObject.h"
#include "NAX_ObjectViewer.h"
#include "NAX_ObjectViewerActions.h"
#include "NAX_Properties.h"
#include "NaxException.h"
#include "NaxMessageRecorder.h"
#include "ZyBasis.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Reads the top of the application's override-cursor stack, and treats an empty stack as the arrow
// so that "no hourglass" compares equal to an explicit arrow.
Qt::CursorShape ScreenCursor()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

} // namespace

TEST(WaitManager, EveryCopyOfAGuardKeepsTheHourglass)
{
    // The manager is shared, so this ASSERT fails if an earlier test left a turn-on without its
    // turn-off.
    TNaxWaitManager& manager = NaxWaitManager();
    ASSERT_EQ(manager.Count(), 0);
    {
        // Held in an optional so the first guard can be destroyed in the middle of the scope with
        // reset().
        std::optional<INaxWait> first = manager.CreateWait();
        EXPECT_EQ(ScreenCursor(), Qt::WaitCursor);
        {
            // Copying a guard counts as another turn-on, which is why the count is 2 here.
            INaxWait second = *first;
            EXPECT_EQ(manager.Count(), 2);
            first.reset();
            EXPECT_EQ(ScreenCursor(), Qt::WaitCursor) << "a copy still lives";
            // Showing the normal cursor brings back the arrow while a guard is still counted, as
            // the next two checks show.
            second.ShowNormalCursor();
            EXPECT_EQ(ScreenCursor(), Qt::ArrowCursor);
            EXPECT_EQ(manager.Count(), 1);
            // A fresh guard shows the hourglass again even after ShowNormalCursor.
            INaxWait nested = manager.CreateWait();
            EXPECT_EQ(ScreenCursor(), Qt::WaitCursor) << "the next turn-on shows the hourglass again";
        }
        // Leaving the scope destroys second and nested, and the count returns to zero.
        EXPECT_EQ(manager.Count(), 0);
        EXPECT_EQ(ScreenCursor(), Qt::ArrowCursor);
    }
    // Each override pushed by the guards was popped again, so no cursor override is left.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the override stack is left as it was";
}

// The guard's destructor runs during stack unwinding, so the turn-on is balanced without any
// explicit turn-off.
TEST(WaitManager, AnExceptionReleasesTheGuard)
{
    try {
        INaxWait wait = NaxWaitManager().CreateWait();
        throw Exception("feil");
    } catch (const Exception&) {
    }
    EXPECT_EQ(NaxWaitManager().Count(), 0);
    EXPECT_EQ(ScreenCursor(), Qt::ArrowCursor);
}

// An off without an on is reported differently by the two wait counters: NaxWaitManager throws
// EAssertionFailed, while ZyWaitCursor throws and leaves one recorded message naming
// TZyWaitCursor.TurnOff.
TEST(WaitManager, TooManyOffsAreReportedByEachCopyInItsOwnWay)
{
    try {
        NaxWaitManager().TurnOff();
        FAIL() << "no assertion";
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(e.message().contains("TNaxWaitManager.TurnOff, unbalanced On Off\r\n(Too many offs)"));
    }
    EXPECT_EQ(NaxWaitManager().Count(), 0);

    NaxTest::MessageRecorder recorder;
    IZyWaitCursorProcess zyWait = ZyWaitCursor().CreateWaitProcess();
    EXPECT_EQ(NaxWaitManager().Count(), 0) << "the two counts are independent";
    ZyWaitCursor().TurnOff();
    EXPECT_THROW(ZyWaitCursor().TurnOff(), Exception);
    // Turns on once more, so the count again matches the one Zy guard that is still alive when the
    // test ends.
    ZyWaitCursor().TurnOn();
    ASSERT_EQ(recorder.texts.size(), 1);
    EXPECT_TRUE(recorder.texts.front().contains("TZyWaitCursor.TurnOff"));
    EXPECT_TRUE(recorder.texts.front().contains("unbalanced On Off\r\n(Too many offs)"));
}

// The disabler enables the given control and its ancestors, and disables everything else under the
// form. Restoring re-enables only the widgets it disabled, so a button that was already disabled
// stays disabled.
TEST(ControlDisabler, DisablesAllButThePathToTheControlAndRestoresOnlyWhatItDisabled)
{
    QWidget form;
    auto* toolbar = new QWidget(&form);
    auto* search = new QPushButton("Søk", toolbar);
    auto* stop = new QPushButton("Stopp", toolbar);
    auto* edit = new QLineEdit(&form);
    auto* disabledOnPurpose = new QPushButton("Slett", &form);
    disabledOnPurpose->setEnabled(false);
    stop->setEnabled(false);

    // stop was disabled beforehand, yet the disabler enables it; toolbar is its parent and stays
    // enabled.
    TNAXControlDisabler disabler(&form, stop);
    EXPECT_TRUE(stop->isEnabled()) << "the control itself is enabled";
    EXPECT_TRUE(toolbar->isEnabled());
    EXPECT_FALSE(search->isEnabled());
    EXPECT_FALSE(edit->isEnabled());

    disabler.RestoreControls();
    EXPECT_TRUE(search->isEnabled());
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_FALSE(disabledOnPurpose->isEnabled()) << "disabled before the disabler came";
    delete edit;
    TNAXControlDisabler second(&form, search);
    EXPECT_FALSE(disabledOnPurpose->isEnabled());
    second.RestoreControls();
    // A second restore changes nothing.
    second.RestoreControls();
    EXPECT_FALSE(disabledOnPurpose->isEnabled());
    // The first disabler had enabled stop rather than disabled it, so its restore left stop on;
    // the second disabler disabled stop and then gave it back.
    EXPECT_TRUE(stop->isEnabled());
}

// Names match without regard to case. "NAVN" and "Navn" are one property that keeps the first
// spelling and the last value, so "navn" reads "Ola". A missing name reads as null, and
// FindProperty throws only when its second argument is true.
TEST(Properties, NamesMatchWithoutCaseAndMissingOnesAreNull)
{
    TNaxProperties properties;
    EXPECT_TRUE(properties.GetValue("Navn").isNull());
    EXPECT_TRUE(properties.IsNull("Navn"));
    properties.SetValue("NAVN", "Kari");
    properties.SetValue("Navn", "Ola");
    properties.SetValue("Alder", QVariant());
    EXPECT_EQ(properties.GetValue("navn"), QVariant("Ola"));
    EXPECT_TRUE(properties.IsNull("alder"));
    EXPECT_EQ(properties.FindProperty("navn", true)->GetName(), "NAVN") << "one property, named as first set";
    EXPECT_EQ(properties.FindProperty("mangler", false), nullptr);
    try {
        properties.FindProperty("mangler", true);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), InternalErrorText("Forventet å finne en egenskap med navn: \r\nmangler\r\n, men fant ingen slik egenskap.", ""));
    }
}

// Offscreen, the keyboard state is the one the last key event left.
class DragControlObject : public ::testing::Test {
protected:
    // Pressing A with the modifiers leaves them as the keyboard state that the drag object reads.
    void HoldKeys(Qt::KeyboardModifiers keys)
    {
        QTest::keyPress(&window, Qt::Key_A, keys);
    }
    // Releases with no modifiers, so the next test starts without held keys.
    void TearDown() override { QTest::keyRelease(&window, Qt::Key_A, Qt::NoModifier); }

    QWidget window;
    // Owned by window, so it is freed with the fixture.
    QLabel* target = new QLabel(&window);
};

// With key modes allowed and a declared target, Ctrl gives mode 3, Shift+Ctrl mode 4, Shift mode 2
// and no key mode 1; the first three show their bitmap cursors. If the target is not declared or
// key modes are off, the mode is 0 and the move cursor is shown.
TEST_F(DragControlObject, KeysChooseTheModeOnlyOverADeclaredTargetWithKeyModes)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* drag = new TNaxDragControlObject(target);
    drag->CtrlCursor = NaxScreenCursor(crNaxDragPlus);
    drag->ShiftCursor = NaxScreenCursor(crNaxDragMinus);
    drag->ShiftCtrlCursor = NaxScreenCursor(crNaxMultiDragPlus);
    struct Case {
        bool allowKeyModes;
        bool declared;
        Qt::KeyboardModifiers keys;
        int mode;
        Qt::CursorShape shape;
    };
    const Case cases[] = {
        {true, true, Qt::ControlModifier, 3, Qt::BitmapCursor},
        {true, true, Qt::ShiftModifier | Qt::ControlModifier, 4, Qt::BitmapCursor},
        {true, true, Qt::ShiftModifier, 2, Qt::BitmapCursor},
        {true, true, Qt::NoModifier, 1, Qt::DragMoveCursor},
        {true, false, Qt::ControlModifier, 0, Qt::DragMoveCursor},
        {false, true, Qt::ControlModifier, 0, Qt::DragMoveCursor},
    };
    for (const Case& c : cases) {
        HoldKeys(c.keys);
        drag->AllowKeyModes = c.allowKeyModes;
        // Each accepted decision clears the drop target, so it must be declared again before every
        // GetDragCursor call.
        if (c.declared)
            drag->SetDropTarget(target);
        const QCursor cursor = drag->GetDragCursor(true, 1, 1);
        EXPECT_EQ(drag->DragMode(), c.mode) << int(c.keys);
        EXPECT_EQ(cursor.shape(), c.shape) << int(c.keys);
        EXPECT_EQ(drag->DropTarget(), nullptr) << "cleared after each decision";
    }
    HoldKeys(Qt::ControlModifier);
    drag->AllowKeyModes = true;
    drag->SetDropTarget(target);
    // Same pixmap cache key, so the Ctrl cursor is exactly the crNaxDragPlus pixmap.
    EXPECT_EQ(drag->GetDragCursor(true, 1, 1).pixmap().cacheKey(), NaxScreenCursor(crNaxDragPlus).pixmap().cacheKey());
    drag->SetDropTarget(target);
    // Refusing the drop shows the forbidden cursor and ends the mode, but the declared target is
    // kept.
    EXPECT_EQ(drag->GetDragCursor(false, 1, 1).shape(), Qt::ForbiddenCursor);
    EXPECT_EQ(drag->DragMode(), 0);
    EXPECT_EQ(drag->DropTarget(), target) << "a refused target stays";
}

// The callback is asked only when the computed mode differs from the current one. Ctrl asks 3 and
// is refused, so the mode stays 0. Ctrl asks 3 again, is accepted and becomes 3. A third Ctrl call
// keeps 3 and is not asked. A refusal asks 0 and ends the mode, whatever the answer.
TEST_F(DragControlObject, TheCallbackDecidesAChangeOfMode)
{
    auto* drag = new TNaxDragControlObject(target);
    drag->AllowKeyModes = true;
    std::vector<int> asked;
    bool answer = false;
    drag->OnDragModeChange = [&](TNaxDragControlObject*, QWidget* to, int, int, int mode, bool& accept) {
        EXPECT_EQ(to, target);
        asked.push_back(mode);
        accept = answer;
    };
    HoldKeys(Qt::ControlModifier);
    drag->SetDropTarget(target);
    drag->GetDragCursor(true, 0, 0);
    EXPECT_EQ(drag->DragMode(), 0) << "refused";
    answer = true;
    drag->SetDropTarget(target);
    drag->GetDragCursor(true, 0, 0);
    EXPECT_EQ(drag->DragMode(), 3);
    drag->SetDropTarget(target);
    drag->GetDragCursor(true, 0, 0);
    answer = false;
    drag->SetDropTarget(target);
    drag->GetDragCursor(false, 0, 0);
    EXPECT_EQ(drag->DragMode(), 0) << "leaving a target ends the mode whatever the answer";
    EXPECT_EQ(asked, (std::vector<int>{3, 3, 0})) << "asked only when the mode changes";

    // QPointer turns null when the object it watches is deleted.
    QPointer<TNaxDragControlObject> previous(drag);
    auto* next = new TNaxDragControlObject(target);
    EXPECT_TRUE(previous.isNull()) << "a new drag object frees the one before";
    EXPECT_EQ(TNaxDragControlObject::Current(), next);
}

// CreateDrag puts an identifier of the object into the QDrag's mime data, and FromMimeData maps it
// back, returning null for foreign data. DragOver accepts or rejects the Qt event and sets the
// drag cursor for the current drop action to the mode's cursor.
TEST_F(DragControlObject, AQtDragCarriesTheObjectAndShowsTheModesCursor)
{
    auto* drag = new TNaxDragControlObject(target);
    drag->AllowKeyModes = true;
    drag->CtrlCursor = NaxScreenCursor(crNaxDragPlus);
    QDrag* qtDrag = drag->CreateDrag();
    EXPECT_EQ(TNaxDragControlObject::FromMimeData(qtDrag->mimeData()), drag);
    QMimeData foreign;
    foreign.setText("tekst");
    EXPECT_EQ(TNaxDragControlObject::FromMimeData(&foreign), nullptr);

    HoldKeys(Qt::ControlModifier);
    // The event carries Ctrl, and HoldKeys also sets Ctrl as the keyboard state.
    QDragMoveEvent move(QPoint(3, 4), Qt::CopyAction | Qt::MoveAction, qtDrag->mimeData(), Qt::LeftButton, Qt::ControlModifier);
    drag->SetDropTarget(target);
    drag->DragOver(move, true);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(drag->DragMode(), 3);
    EXPECT_EQ(qtDrag->dragCursor(move.dropAction()).cacheKey(), NaxScreenCursor(crNaxDragPlus).pixmap().cacheKey());
    drag->DragOver(move, false);
    EXPECT_FALSE(move.isAccepted());
    EXPECT_EQ(drag->DragMode(), 0);

    QPointer<QDrag> previousQtDrag(qtDrag);
    // Keeps a copy of the raw payload so it can be resolved after its object is gone.
    const QByteArray carried = qtDrag->mimeData()->data("application/x-nax-drag-control-object");
    // Creating a new object frees the previous one and, with it, its QDrag.
    new TNaxDragControlObject(target);
    EXPECT_TRUE(previousQtDrag.isNull()) << "the drag goes with its object";
    QMimeData stale;
    stale.setData("application/x-nax-drag-control-object", carried);
    EXPECT_EQ(TNaxDragControlObject::FromMimeData(&stale), nullptr) << "a drag object that is gone";
}

namespace {

// A viewer of three objects; its browser is only a token here.
class CountingViewer : public QWidget, public INAXObjectViewer {
public:
    void ShowObject(const QString&, std::shared_ptr<INAXObjectViewerArgument>) override {}
    void ClearObject(bool) override {}
    void CloseViewer(int& closeAction) override { closeAction = 2; }
    QWidget* GetControl() override { return this; }
    std::shared_ptr<INAXObjectViewerBrowser> GetBrowser() override { return browser; }
    void SetBrowser(std::shared_ptr<INAXObjectViewerBrowser> value) override { browser = std::move(value); }
    // ++current is never zero here, so the call returns true while moving from 1 to 2 or from 2 to
    // 3; at 3 it returns false and does not change current.
    bool NextObject() override { return current < 3 && ++current; }
    // current-- yields the old value, which is at least 2, so the call returns true; at 1 it
    // returns false.
    bool PreviousObject() override { return current > 1 && current--; }

    int current = 1;
    std::shared_ptr<INAXObjectViewerBrowser> browser;
};

} // namespace

// FindObjectViewer walks up from a widget to an enclosing viewer and returns null outside one. The
// actions move only when the focused control's viewer has a browser, and they respond to both
// trigger() and their Alt+Down and Alt+Up shortcuts.
TEST(ObjectViewerActions, MoveTheViewerAroundTheFocusedControlWhenItHasABrowser)
{
    QWidget window;
    auto* viewer = new CountingViewer;
    viewer->setParent(&window);
    auto* edit = new QLineEdit(viewer);
    auto* outside = new QLineEdit(&window);
    auto* next = new TNaxObjectViewerActionNextObject(&window);
    auto* previous = new TNaxObjectViewerActionPreviousObject(&window);
    EXPECT_EQ(next->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Down));
    EXPECT_EQ(previous->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Up));
    window.addActions({next, previous});
    window.show();
    // The window must be active for the Alt+Down key click on edit to reach the action's shortcut.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    edit->setFocus();
    EXPECT_EQ(TNaxObjectViewerAction::FindObjectViewer(edit), viewer);
    EXPECT_EQ(TNaxObjectViewerAction::FindObjectViewer(outside), nullptr);
    EXPECT_FALSE(TNaxObjectViewerAction::HandlesTarget(edit)) << "no browser yet";
    next->trigger();
    EXPECT_EQ(viewer->current, 1);

    // A token that is never called: the actions only ask whether there is a browser.
    viewer->SetBrowser(std::shared_ptr<INAXObjectViewerBrowser>(reinterpret_cast<INAXObjectViewerBrowser*>(viewer), [](auto*) {}));
    // Goes through the shortcut rather than trigger(), moving from 1 to 2.
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(viewer->current, 2);
    next->trigger();
    // 2 to 3, then a call at 3 that finds no next object.
    next->trigger();
    EXPECT_EQ(viewer->current, 3) << "no next object: the viewer keeps its object";
    previous->trigger();
    EXPECT_EQ(viewer->current, 2);
    outside->setFocus();
    previous->trigger();
    EXPECT_EQ(viewer->current, 2) << "the focus is outside the viewer";
}
