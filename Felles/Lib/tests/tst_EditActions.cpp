/*
 * Tests the edit actions against real Qt controls in an active window, since the actions find
 * their target through the application's focus widget. Each test puts a control into a
 * FocusedWindow and drives an action through UpdateAndRun. Update sets the enabled state from the
 * focused control, and only an enabled action is triggered. Results are read back from the
 * control's text and caret and from the system clipboard. The clipboard is global, so tests clear
 * it or check text they have just written to it.
 */
#include "Nax_EditActions.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Updates the action for the focused control as the idle update does, then runs it.
bool UpdateAndRun(TNaxAction& action)
{
    // Update has to run before the check, because the enabled state must match the focused control
    // right now; for example, read-only or empty text disables Clear.
    action.Update();
    // A disabled action returns false without being triggered, so a test can assert both "not
    // possible" and "done".
    if (!action.isEnabled())
        return false;
    action.trigger();
    return true;
}

// A window holding the control, shown and active, with the focus on the control.
class FocusedWindow {
public:
    // The control is passed in without a parent; adding it to the layout reparents it to the
    // window, which deletes it when the FocusedWindow goes out of scope.
    explicit FocusedWindow(QWidget* control)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(control);
        window.show();
        window.activateWindow();
        // QApplication::focusWidget stays null while the window is inactive, so without this wait
        // the actions would find no target.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        control->setFocus();
    }
    QWidget window;
};

// The handler has OnExecute and OnUpdate but no OnHandlesAction, so Copy goes to the line edit
// itself: the selection 0..6 ("Krukke") reaches the clipboard and handled stays 0. Once
// OnHandlesAction sets handles to true, the handler's OnExecute runs instead.
TEST(EditActions, AHandlerWithoutOnHandlesActionLeavesTheControlToTheDelegates)
{
    auto* edit = new QLineEdit(QStringLiteral("Krukke av leire"));
    FocusedWindow shown(edit);
    edit->setSelection(0, 6);
    TNaxActionCopy copy;
    TNaxActionHandler handler;
    handler.SetComponent(edit);
    int handled = 0;
    handler.SetOnExecute([&](TNaxAction*, QObject*) { ++handled; });
    handler.SetOnUpdate([](TNaxAction* action, QObject*) { action->setEnabled(true); });

    // Clearing first means the clipboard check can only pass if this Copy wrote the text.
    QApplication::clipboard()->clear();
    ASSERT_TRUE(UpdateAndRun(copy));
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Krukke"));

    handler.SetOnHandlesAction([](TNaxAction*, QObject*, bool& handles) { handles = true; });
    ASSERT_TRUE(UpdateAndRun(copy));
    EXPECT_EQ(handled, 1);
}

// Clear in one table of caret cases, for a form's line edit, a spin box's, and the in-place
// editor of a grid cell.
TEST(EditActions, ClearDeletesTheSelectionOrTheCharacterAfterTheCaret)
{
    struct Case {
        const char* name;
        int caret;
        int selectionLength; // from the caret
        bool readOnly;
        bool enabled;
        const char* after;
    };
    // Every row starts from "Krukke", which has 6 characters. For "a selection", caret 1 with
    // length 3 removes "ruk" and leaves "K" + "ke" = "Kke". A caret at 6 has no character after
    // it, so Clear is disabled and the text stays unchanged.
    const Case cases[] = {
        {"caret inside", 2, 0, false, true, "Krkke"},
        {"caret at the start", 0, 0, false, true, "rukke"},
        {"caret at the end", 6, 0, false, false, "Krukke"},
        {"a selection", 1, 3, false, true, "Kke"},
        {"a selection up to the end", 3, 3, false, true, "Kru"},
        {"read-only", 2, 0, true, false, "Krukke"},
    };
    const auto check = [&](QLineEdit* edit, const char* where) {
        TNaxActionClear clear;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(where) + ": " + c.name);
            // Each row sets read-only again so that only its own flag counts; setText still
            // replaces the text of a read-only edit.
            edit->setReadOnly(c.readOnly);
            edit->setText(QStringLiteral("Krukke"));
            // Setting the caret drops any selection left by the previous row before the new one is
            // made.
            edit->setCursorPosition(c.caret);
            if (c.selectionLength)
                edit->setSelection(c.caret, c.selectionLength);
            EXPECT_EQ(UpdateAndRun(clear), c.enabled);
            EXPECT_EQ(edit->text(), QString::fromUtf8(c.after));
            // After a forward delete or a selection delete, the caret sits where the removed text
            // began, which is c.caret in both cases.
            if (c.enabled)
                EXPECT_EQ(edit->cursorPosition(), c.caret);
        }
    };
    {
        auto* edit = new QLineEdit;
        FocusedWindow shown(edit);
        check(edit, "line edit");
    }
    {
        QStandardItemModel model(1, 1);
        auto* view = new QTableView;
        view->setModel(&model);
        FocusedWindow shown(view);
        // The delegate's editor is a child of the viewport. The asserts make sure that the table
        // runs against that editor and that the editor, not the view, holds the focus.
        view->edit(model.index(0, 0));
        auto* editor = view->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(QApplication::focusWidget(), editor);
        check(editor, "grid editor");
    }
}

// With the caret at 1 in "ab\ncd", Clear removes "b". After clear() the empty memo has nothing to
// delete, so the action is disabled.
TEST(EditActions, ClearInAMemoAndNothingToClearInAnEmptyText)
{
    auto* memo = new QPlainTextEdit(QStringLiteral("ab\ncd"));
    FocusedWindow shown(memo);
    TNaxActionClear clear;
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(1);
    memo->setTextCursor(cursor);
    ASSERT_TRUE(UpdateAndRun(clear));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("a\ncd"));
    memo->clear();
    EXPECT_FALSE(UpdateAndRun(clear));
}

TEST(EditActions, TheStandardCommandsWorkOnTheFocusedEditorAndItsParts)
{
    auto* box = new QSpinBox;
    box->setRange(0, 99999);
    box->setValue(1234);
    FocusedWindow shown(box);
    TNaxActionSelectAll selectAll;
    TNaxActionCut cut;
    TNaxActionPaste paste;
    TNaxActionUndo undo;
    TNaxActionRedo redo;
    // The spin box's line edit holds the focus or the box does: either way the box's text.
    EXPECT_TRUE(UpdateAndRun(selectAll));
    // Cut empties the box; the range 0..99999 lets the pasted "1234" be accepted again. Undo takes
    // the paste back and redo restores it through the editor's own history.
    EXPECT_TRUE(UpdateAndRun(cut));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1234"));
    EXPECT_EQ(box->text(), QString());
    EXPECT_TRUE(UpdateAndRun(paste));
    EXPECT_EQ(box->text(), QStringLiteral("1234"));
    EXPECT_TRUE(UpdateAndRun(undo));
    EXPECT_EQ(box->text(), QString());
    EXPECT_TRUE(UpdateAndRun(redo));
    EXPECT_EQ(box->text(), QStringLiteral("1234"));

    // A password is neither copied nor cut.
    auto* password = new QLineEdit(QStringLiteral("hemmelig"));
    password->setEchoMode(QLineEdit::Password);
    // The password edit is added to the window that is already active, so that it can take the
    // focus.
    shown.window.layout()->addWidget(password);
    password->setFocus();
    password->selectAll();
    TNaxActionCopy copy;
    // The selection is full, yet both Copy and Cut are disabled for password echo; the same cut
    // object is checked again against the new focus.
    EXPECT_FALSE(UpdateAndRun(copy));
    EXPECT_FALSE(UpdateAndRun(cut));
}

} // namespace
