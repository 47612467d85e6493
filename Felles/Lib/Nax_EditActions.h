#pragma once

#include "Nax_Actions.h"

// The edit commands of the main window's "Rediger" menu, and the delegates that carry them
// out on the focused control when no form has taken the command over.
enum class TNaxEditCommand { Copy, Cut, Paste, Clear, Delete, SelectAll, Undo, Redo };

// The program's own controls first: the result grid (it copies its selected rows as text and
// selects all rows; it does not edit), the in-place editors of item views and the editors,
// data-aware or not, of forms. A data-aware editor's field link puts its dataset into edit
// state as soon as the command changes the text.
class TNaxGridEditAction : public INaxActionDelegate {
public:
    explicit TNaxGridEditAction(TNaxEditCommand command) : m_command(command) {}

    bool HandlesTarget(QObject* target) override;
    void UpdateTarget(QObject* target) override;
    bool Enabled() const override { return m_enabled; }
    void ExecuteTarget(QObject* target) override;

protected:
    TNaxEditCommand Command() const { return m_command; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

private:
    TNaxEditCommand m_command;
    bool m_enabled = false;
};

// Clear that also works with nothing selected: it then deletes the one character after the
// caret, and is enabled while the caret stands before the end of a text that may be changed.
class TNaxDxEditClearFix final : public TNaxGridEditAction {
public:
    TNaxDxEditClearFix() : TNaxGridEditAction(TNaxEditCommand::Clear) {}

    void UpdateTarget(QObject* target) override;
    void ExecuteTarget(QObject* target) override;
};

// Deletes the current record of the dataset behind a result grid or a data-aware editor.
class TNaxDataSetDeleteAction final : public INaxActionDelegate {
public:
    bool HandlesTarget(QObject* target) override;
    void UpdateTarget(QObject* target) override;
    bool Enabled() const override { return m_enabled; }
    void ExecuteTarget(QObject* target) override;

private:
    bool m_enabled = false;
};

// Qt's text editors: line edits, text and plain-text edits, spin boxes and date editors.
class TNaxStandardEditAction final : public INaxActionDelegate {
public:
    explicit TNaxStandardEditAction(TNaxEditCommand command) : m_command(command) {}

    bool HandlesTarget(QObject* target) override;
    void UpdateTarget(QObject* target) override;
    bool Enabled() const override { return m_enabled; }
    void ExecuteTarget(QObject* target) override;

private:
    TNaxEditCommand m_command;
    bool m_enabled = false;
};

// The edit actions: each only chooses its two delegates (they add no signals of their own).
class TNaxActionCopy final : public TNaxAction {
public:
    explicit TNaxActionCopy(QObject* parent = nullptr);
};
class TNaxActionCut final : public TNaxAction {
public:
    explicit TNaxActionCut(QObject* parent = nullptr);
};
class TNaxActionPaste final : public TNaxAction {
public:
    explicit TNaxActionPaste(QObject* parent = nullptr);
};
class TNaxActionClear final : public TNaxAction {
public:
    explicit TNaxActionClear(QObject* parent = nullptr);
};
class TNaxActionDelete final : public TNaxAction {
public:
    explicit TNaxActionDelete(QObject* parent = nullptr);
};
class TNaxActionSelectAll final : public TNaxAction {
public:
    explicit TNaxActionSelectAll(QObject* parent = nullptr);
};
class TNaxActionUndo final : public TNaxAction {
public:
    explicit TNaxActionUndo(QObject* parent = nullptr);
};
class TNaxActionRedo final : public TNaxAction {
public:
    explicit TNaxActionRedo(QObject* parent = nullptr);
};
