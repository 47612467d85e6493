#pragma once

#include "NaxInspectorDelegate.h"
#include "NaxInspectorRow.h"

#include <QTreeWidget>
#include <functional>
#include <utility>
#include <memory>

// A property grid: rows of a caption and a value, grouped under category rows that fold.
// Values are edited in place (free text, text with a pick list, or a choice from a list), in
// the row's character case. Keys work as in other property grids: arrows move between rows
// (left and right fold and unfold categories), Tab and Shift+Tab go to the next or previous
// value row and edit it, F2 or typing edits the focused row, a click on a value edits it,
// Escape drops the edit, and Enter posts it and asks for a search.
class TNaxInspector : public QTreeWidget {
    Q_OBJECT
public:
    using ValuePainter = TNaxInspectorDelegate::ValuePainter;

    explicit TNaxInspector(QWidget* parent = nullptr);

    // Adds the row as the last child of the parent, or at the top level without one.
    TNaxInspectorRow* addRow(std::unique_ptr<TNaxInspectorRow> row, TNaxInspectorRow* parent = nullptr);
    // Inserts the row at the position among the parent's children (or the top level).
    TNaxInspectorRow* insertRow(std::unique_ptr<TNaxInspectorRow> row, TNaxInspectorRow* parent, int position);

    QList<TNaxInspectorRow*> topLevelRows() const;
    // Every row, each before the rows under it.
    QList<TNaxInspectorRow*> allRows() const;
    TNaxInspectorRow* rowFromIndex(const QModelIndex& index) const;
    // The row at a point of the viewport, or nullptr.
    TNaxInspectorRow* rowAt(const QPoint& point) const;

    TNaxInspectorRow* focusedRow() const;
    void setFocusedRow(TNaxInspectorRow* row);
    // Focuses the value row and opens its editor; false for a category.
    bool editRow(TNaxInspectorRow* row);
    // Writes the value being edited into its row and closes the editor.
    void postEditor();
    bool isEditing() const { return m_delegate->openEditor() != nullptr; }

    // Changes between the brackets are painted once, at the outermost end; brackets nest.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateDepth > 0; }

    // The owner's say in how value cells are painted (colours by the kind of row, say).
    void setValuePainter(ValuePainter painter) { m_delegate->setValuePainter(std::move(painter)); }

    // Rows dragged by the mouse: a drag starts from the row pressed and carries that row.
    void setRowDragEnabled(bool enabled);
    // The row the running drag started from; nullptr when no drag of this inspector runs.
    TNaxInspectorRow* dragRow() const { return m_dragRow; }
    // Drops of rows dragged from an inspector. A row from this inspector moves with the rows
    // under it; a row from another one is copied by the copier, and without a copier such
    // drops are refused.
    using RowCopier = std::function<std::unique_ptr<TNaxInspectorRow>(const TNaxInspectorRow&)>;
    void setRowDropsAccepted(bool accepted, RowCopier copier = {});
    // Whether the row dragged from the source may be dropped on the target (nullptr: below
    // the rows); a row may not land on itself or among the rows under it.
    bool canDropRow(const TNaxInspector& source, const TNaxInspectorRow* dragged, const TNaxInspectorRow* target) const;
    // Places the dragged row as a drop on the target puts it: without a target at the end
    // of the top level, on a category as its first row, on a value row right after it in
    // its group. Returns the placed row, or nullptr when the drop is refused.
    TNaxInspectorRow* dropRow(TNaxInspector& source, TNaxInspectorRow* dragged, TNaxInspectorRow* target);

    // The width of the caption column.
    int dividerPosition() const { return columnWidth(TNaxInspectorRow::CaptionColumn); }
    void setDividerPosition(int position) { setColumnWidth(TNaxInspectorRow::CaptionColumn, position); }

signals:
    // The user pressed Enter: the value being edited is in its row.
    void searchRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QModelIndex valueIndex(TNaxInspectorRow* row) const;
    // Moves to the next (or previous) value row that is not folded away and edits it; false
    // when there is none.
    bool editNextValueRow(bool forward);
    bool foldWithKey(int key);
    bool isOnDivider(const QPoint& point) const;
    // The inspector and row of a drag over this one, when it is a row drag that may drop
    // at the point.
    std::pair<TNaxInspector*, TNaxInspectorRow*> acceptableDrag(const QDropEvent& event) const;

    TNaxInspectorDelegate* m_delegate;
    int m_updateDepth = 0;
    bool m_draggingDivider = false;
    // Where the last left press was; a persistent index, since rows may go before a drag.
    QPersistentModelIndex m_pressedIndex;
    TNaxInspectorRow* m_dragRow = nullptr;
    bool m_rowDropsAccepted = false;
    RowCopier m_rowCopier;
};

// The drag data of an inspector row; the row itself is the source's dragRow.
inline constexpr char kNaxInspectorRowMimeType[] = "application/x-nax-inspector-row";

// Begins an update of the inspector and ends it when it goes out of scope, also when an
// error leaves the scope.
class TNaxInspectorUpdate {
public:
    explicit TNaxInspectorUpdate(TNaxInspector& inspector);
    ~TNaxInspectorUpdate();
    TNaxInspectorUpdate(const TNaxInspectorUpdate&) = delete;
    TNaxInspectorUpdate& operator=(const TNaxInspectorUpdate&) = delete;

private:
    TNaxInspector& m_inspector;
};
