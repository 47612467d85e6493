/*
 * Carries out the edit commands on the focused control. Helpers classify a target as a line edit
 * (directly or inside a spin box), a text or plain-text edit, a result grid, or a control whose
 * field link leads to a dataset. Each delegate's UpdateTarget computes and stores an enabled flag
 * from the control's state. ExecuteTarget then runs the command through the control's own slots,
 * or, for a grid, through its export and selection. Each action class only pairs a command with a
 * grid delegate and, for five of the eight commands, a standard delegate.
 */
#include "Nax_EditActions.h"

#include "NaxGridExport.h"
#include "NaxGridView.h"
#include "NaxResultGrid.h"
#include "OracleDataSet.h"
#include "OracleFieldLinks.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The line edit that carries a control's text: the control itself, or a spin box's or an
// editable combo box's inner one.
QLineEdit* LineEditOf(QObject* target)
{
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        return edit;
    // Covers every QAbstractSpinBox, date and time editors included; the inner edit is looked up
    // among direct children only.
    if (qobject_cast<QAbstractSpinBox*>(target))
        return target->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

// A multi-line editor's text cursor, read-only state and undo stack, for both kinds.
struct TTextDocumentEditor {
    QTextEdit* text = nullptr;
    QPlainTextEdit* plain = nullptr;

    explicit TTextDocumentEditor(QObject* target)
        : text(qobject_cast<QTextEdit*>(target))
        , plain(qobject_cast<QPlainTextEdit*>(target))
    {
    }
    explicit operator bool() const { return text || plain; }
    QTextCursor Cursor() const { return text ? text->textCursor() : plain->textCursor(); }
    void SetCursor(const QTextCursor& cursor) const { text ? text->setTextCursor(cursor) : plain->setTextCursor(cursor); }
    bool ReadOnly() const { return text ? text->isReadOnly() : plain->isReadOnly(); }
    QTextDocument* Document() const { return text ? text->document() : plain->document(); }
    void Copy() const { text ? text->copy() : plain->copy(); }
    void Cut() const { text ? text->cut() : plain->cut(); }
    void Paste() const { text ? text->paste() : plain->paste(); }
    void SelectAll() const { text ? text->selectAll() : plain->selectAll(); }
    void Undo() const { text ? text->undo() : plain->undo(); }
    void Redo() const { text ? text->redo() : plain->redo(); }
};

bool IsTextEditor(QObject* target)
{
    return LineEditOf(target) || TTextDocumentEditor(target);
}

bool ClipboardHasText()
{
    // The clipboard may hold no mime data at all, which counts as no text.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// Whether the command can run on a text editor now. Clear deletes a selection only.
bool TextCommandEnabled(QObject* target, TNaxEditCommand command)
{
    if (QLineEdit* edit = LineEditOf(target)) {
        const bool selected = edit->hasSelectedText();
        const bool writable = !edit->isReadOnly();
        switch (command) {
        // A line edit whose echo mode is not Normal, such as a password field, never offers Copy
        // or Cut.
        case TNaxEditCommand::Copy: return selected && edit->echoMode() == QLineEdit::Normal;
        case TNaxEditCommand::Cut: return selected && writable && edit->echoMode() == QLineEdit::Normal;
        case TNaxEditCommand::Paste: return writable && ClipboardHasText();
        case TNaxEditCommand::Clear: return selected && writable;
        case TNaxEditCommand::SelectAll: return !edit->text().isEmpty();
        case TNaxEditCommand::Undo: return writable && edit->isUndoAvailable();
        case TNaxEditCommand::Redo: return writable && edit->isRedoAvailable();
        // Deleting a record belongs to the dataset delegate, so no text editor enables it.
        case TNaxEditCommand::Delete: return false;
        }
    }
    if (const TTextDocumentEditor editor{target}) {
        const bool selected = editor.Cursor().hasSelection();
        const bool writable = !editor.ReadOnly();
        switch (command) {
        case TNaxEditCommand::Copy: return selected;
        case TNaxEditCommand::Cut: return selected && writable;
        case TNaxEditCommand::Paste: return writable && ClipboardHasText();
        case TNaxEditCommand::Clear: return selected && writable;
        case TNaxEditCommand::SelectAll: return !editor.Document()->isEmpty();
        case TNaxEditCommand::Undo: return writable && editor.Document()->isUndoAvailable();
        case TNaxEditCommand::Redo: return writable && editor.Document()->isRedoAvailable();
        case TNaxEditCommand::Delete: return false;
        }
    }
    return false;
}

// Runs the command through the editor's own slots, so that the change reaches its signals
// (and a field link) as typing does.
void ExecuteTextCommand(QObject* target, TNaxEditCommand command)
{
    if (QLineEdit* edit = LineEditOf(target)) {
        switch (command) {
        case TNaxEditCommand::Copy: edit->copy(); break;
        case TNaxEditCommand::Cut: edit->cut(); break;
        case TNaxEditCommand::Paste: edit->paste(); break;
        // QLineEdit::del would remove the character after the caret when nothing is selected, so
        // the check keeps Clear to selections.
        case TNaxEditCommand::Clear: if (edit->hasSelectedText()) edit->del(); break;
        case TNaxEditCommand::SelectAll: edit->selectAll(); break;
        case TNaxEditCommand::Undo: edit->undo(); break;
        case TNaxEditCommand::Redo: edit->redo(); break;
        case TNaxEditCommand::Delete: break;
        }
        return;
    }
    if (const TTextDocumentEditor editor{target}) {
        switch (command) {
        case TNaxEditCommand::Copy: editor.Copy(); break;
        case TNaxEditCommand::Cut: editor.Cut(); break;
        case TNaxEditCommand::Paste: editor.Paste(); break;
        case TNaxEditCommand::Clear: {
            // The cursor is a copy; setting it back moves the visible caret to where the removal
            // left it.
            QTextCursor cursor = editor.Cursor();
            cursor.removeSelectedText();
            editor.SetCursor(cursor);
            break;
        }
        case TNaxEditCommand::SelectAll: editor.SelectAll(); break;
        case TNaxEditCommand::Undo: editor.Undo(); break;
        case TNaxEditCommand::Redo: editor.Redo(); break;
        case TNaxEditCommand::Delete: break;
        }
    }
}

// The dataset behind a result grid or a data-aware editor; nullptr for none.
TOracleDataSet* DataSetOf(QObject* target)
{
    if (auto* grid = qobject_cast<TNaxResultGrid*>(target))
        return grid->DataSet();
    if (!target)
        return nullptr;
    // Only a field link that is a direct child counts.
    auto* link = target->findChild<TOracleFieldLink*>(QString(), Qt::FindDirectChildrenOnly);
    return link ? link->DataSet() : nullptr;
}

// The rows a copy takes from a grid: the selected ones, else the focused one.
std::vector<int> RowsToCopy(const TNaxResultGrid& grid)
{
    // Example: no selection with row 4 focused gives {4}; with neither, the result is empty.
    std::vector<int> rows = grid.SelectedDataSetRows();
    if (rows.empty() && grid.FocusedDataSetRow() >= 0)
        rows.push_back(grid.FocusedDataSetRow());
    return rows;
}

bool GridCommandEnabled(const TNaxResultGrid& grid, TNaxEditCommand command)
{
    const TOracleDataSet* dataSet = grid.DataSet();
    // No grid command runs on a missing, inactive or empty dataset.
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty())
        return false;
    switch (command) {
    // Asked on every idle update: the selection model answers without listing the rows.
    case TNaxEditCommand::Copy: return grid.View()->selectionModel()->hasSelection() || grid.FocusedDataSetRow() >= 0;
    // Select all is offered only to a grid that allows multiple selection.
    case TNaxEditCommand::SelectAll: return grid.MultiSelect();
    // The grid does not edit, so Cut, Paste, Clear, Delete, Undo and Redo are always disabled for
    // it.
    default: return false;
    }
}

void ExecuteGridCommand(TNaxResultGrid& grid, TNaxEditCommand command)
{
    if (command == TNaxEditCommand::Copy) {
        TNaxGridExportContent content = grid.ExportContent(false);
        // The export's rows are replaced by the rows to copy, so only the selection, or else the
        // focused row, reaches the clipboard.
        content.rows = RowsToCopy(grid);
        QApplication::clipboard()->setText(NaxGridContentAsText(content));
    } else if (command == TNaxEditCommand::SelectAll) {
        grid.View()->selectAll();
    }
}

} // namespace

bool TNaxGridEditAction::HandlesTarget(QObject* target)
{
    return qobject_cast<TNaxResultGrid*>(target) || IsTextEditor(target);
}

void TNaxGridEditAction::UpdateTarget(QObject* target)
{
    // The flag is stored for TNaxAction to read through Enabled before it executes.
    if (auto* grid = qobject_cast<TNaxResultGrid*>(target))
        m_enabled = GridCommandEnabled(*grid, m_command);
    else
        m_enabled = TextCommandEnabled(target, m_command);
}

void TNaxGridEditAction::ExecuteTarget(QObject* target)
{
    if (auto* grid = qobject_cast<TNaxResultGrid*>(target))
        ExecuteGridCommand(*grid, m_command);
    else
        ExecuteTextCommand(target, m_command);
}

void TNaxDxEditClearFix::UpdateTarget(QObject* target)
{
    if (QLineEdit* edit = LineEditOf(target)) {
        // An in-place editor of a read-only cell and a form's read-only editor alike: a clear
        // that cannot change the text is not offered.
        SetEnabled(!edit->isReadOnly() && (edit->hasSelectedText() || edit->cursorPosition() < edit->text().size()));
    } else if (const TTextDocumentEditor editor{target}) {
        const QTextCursor cursor = editor.Cursor();
        SetEnabled(!editor.ReadOnly() && (cursor.hasSelection() || !cursor.atEnd()));
    } else {
        // Grids and any other target take the base Clear, which a grid always answers as disabled.
        TNaxGridEditAction::UpdateTarget(target);
    }
}

void TNaxDxEditClearFix::ExecuteTarget(QObject* target)
{
    if (QLineEdit* edit = LineEditOf(target)) {
        // With nothing selected the character after the caret goes, as the Delete key does.
        if (!edit->hasSelectedText())
            edit->setSelection(edit->cursorPosition(), 1);
        edit->del();
    } else if (const TTextDocumentEditor editor{target}) {
        QTextCursor cursor = editor.Cursor();
        if (!cursor.hasSelection())
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        editor.SetCursor(cursor);
    } else {
        TNaxGridEditAction::ExecuteTarget(target);
    }
}

bool TNaxDataSetDeleteAction::HandlesTarget(QObject* target)
{
    // Any control with a dataset is handled, even an inactive one; whether the command may run is
    // decided in UpdateTarget.
    return DataSetOf(target) != nullptr;
}

void TNaxDataSetDeleteAction::UpdateTarget(QObject* target)
{
    const TOracleDataSet* dataSet = DataSetOf(target);
    // A read-only dataset never offers Delete.
    m_enabled = dataSet && dataSet->Active() && !dataSet->IsEmpty() && !dataSet->ReadOnly();
}

void TNaxDataSetDeleteAction::ExecuteTarget(QObject* target)
{
    if (TOracleDataSet* dataSet = DataSetOf(target))
        dataSet->Delete();
}

bool TNaxStandardEditAction::HandlesTarget(QObject* target)
{
    // Claims the same text editors as the grid delegate, but sees a target only after the grid
    // delegate left it disabled.
    return IsTextEditor(target);
}

void TNaxStandardEditAction::UpdateTarget(QObject* target)
{
    m_enabled = TextCommandEnabled(target, m_command);
}

void TNaxStandardEditAction::ExecuteTarget(QObject* target)
{
    ExecuteTextCommand(target, m_command);
}

namespace {

// Each call makes a new delegate, so every action owns its own enabled flag.
std::unique_ptr<INaxActionDelegate> Grid(TNaxEditCommand command)
{
    return std::make_unique<TNaxGridEditAction>(command);
}

std::unique_ptr<INaxActionDelegate> Standard(TNaxEditCommand command)
{
    return std::make_unique<TNaxStandardEditAction>(command);
}

} // namespace

TNaxActionCopy::TNaxActionCopy(QObject* parent)
    : TNaxAction(parent, Grid(TNaxEditCommand::Copy), Standard(TNaxEditCommand::Copy))
{
}

TNaxActionCut::TNaxActionCut(QObject* parent)
    : TNaxAction(parent, Grid(TNaxEditCommand::Cut), Standard(TNaxEditCommand::Cut))
{
}

TNaxActionPaste::TNaxActionPaste(QObject* parent)
    : TNaxAction(parent, Grid(TNaxEditCommand::Paste), Standard(TNaxEditCommand::Paste))
{
}

// Clear has no standard delegate: its grid delegate already handles every text editor.
TNaxActionClear::TNaxActionClear(QObject* parent)
    : TNaxAction(parent, std::make_unique<TNaxDxEditClearFix>())
{
}

// Delete acts only on datasets, so text editors are never its targets.
TNaxActionDelete::TNaxActionDelete(QObject* parent)
    : TNaxAction(parent, std::make_unique<TNaxDataSetDeleteAction>())
{
}

TNaxActionSelectAll::TNaxActionSelectAll(QObject* parent)
    : TNaxAction(parent, Grid(TNaxEditCommand::SelectAll), Standard(TNaxEditCommand::SelectAll))
{
}

TNaxActionUndo::TNaxActionUndo(QObject* parent)
    : TNaxAction(parent, Grid(TNaxEditCommand::Undo), Standard(TNaxEditCommand::Undo))
{
}

// Redo, too, relies on its grid delegate alone, which covers text editors.
TNaxActionRedo::TNaxActionRedo(QObject* parent)
    : TNaxAction(parent, Grid(TNaxEditCommand::Redo))
{
}
