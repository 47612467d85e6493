#pragma once

#include "NaxGridColumn.h"
#include "OracleDataSetModel.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class TNaxGridDelegate;
class TNaxGridModel;
class TNaxGridView;
class TNaxGroupPanel;
class QHeaderView;

// Whether the ids of the selected rows fall back to the focused row when none is selected
// and the grid selects single rows only.
enum class TNaxFocusedRowFallback { None, WhenSingleSelect };

// What an export of a grid writes: the visible columns in their order, with their captions,
// widths and fields, and the dataset rows in display order.
struct TNaxGridExportColumn {
    QString caption;
    int width = 0;
    const TOracleField* field = nullptr;
    TNaxGridColumnKind kind = TNaxGridColumnKind::Plain;
};
struct TNaxGridExportContent {
    const TOracleDataSet* dataSet = nullptr;
    std::vector<TNaxGridExportColumn> columns;
    std::vector<int> rows;
};

// The grid in which every search result, list and reference table is shown: the rows of a
// dataset's model under the grid's own columns (bound to fields by name, with captions,
// widths, visibility and an order the user may change), picture and memo columns, rows
// selected one or many at a time, sorting by header clicks (Shift+click adds a column to the
// sort), incremental search by typing in a sorted column, grouping by columns dragged to the
// group panel, and the content for exports. The focused row is the dataset's current record
// both ways. The grid shows; it does not edit.
class TNaxResultGrid : public QWidget {
    Q_OBJECT
public:
    explicit TNaxResultGrid(TOracleDataSetModel* rows, QWidget* parent = nullptr);
    ~TNaxResultGrid() override;

    TOracleDataSetModel* DataSetModel() const { return m_rows; }
    TOracleDataSet* DataSet() const;
    TNaxGridView* View() const { return m_view; }
    TNaxGridModel* Model() const { return m_model; }
    TNaxGroupPanel* GroupPanel() const { return m_panel; }

    // Columns. Between BeginUpdate and EndUpdate changes are gathered and shown once.
    void BeginUpdate();
    void EndUpdate();
    // Returns the new column's number.
    int AddColumn(const TNaxGridColumn& column);
    // One column for every field the dataset shows, in field order.
    void AddDefaultColumns();
    void ClearColumns();
    int ColumnCount() const;
    // As it stands now: the width and visibility as the user left them.
    TNaxGridColumn Column(int column) const;
    // The first column bound to the field; -1 for none.
    int ColumnOfField(const QString& fieldName) const;
    void SetColumnCaption(int column, const QString& caption);
    void SetColumnWidth(int column, int width);
    void SetColumnVisible(int column, bool visible);
    // Puts a column at a place among the columns as shown.
    void MoveColumn(int column, int visualPosition);
    // The visible columns in the order shown.
    QList<int> VisibleColumns() const;
    // Every column as wide as its caption and the shown values need.
    void BestFitColumns();

    // Selection.
    void SetMultiSelect(bool multiSelect);
    bool MultiSelect() const { return m_multiSelect; }
    // The dataset rows selected, in display order; none while rows are selected singly.
    std::vector<int> SelectedDataSetRows() const;
    // The dataset row of the focused row; -1 on a group row or none.
    int FocusedDataSetRow() const;
    // Appends the named field's value as text for every selected row, in display order, and
    // returns how many rows are selected. The field may be hidden from the grid.
    int AddIDsOfSelectedRecords(const QString& fieldName, QStringList& ids,
                                TNaxFocusedRowFallback fallback = TNaxFocusedRowFallback::None) const;

    // Sorting: a click on a column sorts by it (again: the other way); adding puts it after
    // the columns already sorted (again: turns it the other way).
    void SortByColumn(int column, bool add);
    void SetSortKeys(const QList<TOracleSortKey>& keys);
    QList<TOracleSortKey> SortKeys() const;

    // Grouping. Group mode shows the group panel; leaving it ungroups every column. The
    // dataset always holds every row of its select, which grouping needs.
    void SetGroupMode(bool on);
    bool GroupMode() const { return m_groupMode; }
    // Groups by the column as the innermost level (a grouped column moves there).
    void GroupByColumn(int column);
    void UngroupColumn(int column);
    void ClearGrouping();
    QList<int> GroupedColumns() const;
    void ExpandAll();
    void CollapseAll();
    // The dataset rows in display order, group rows left out, whether expanded or not.
    std::vector<int> DataSetRowsInDisplayOrder() const;
    // Focuses the data row a step away in display order (opening its group); false at an end.
    bool MoveFocus(int step);

    // Runs when the user starts dragging rows, with the dataset rows dragged (the selected
    // ones, else the focused one); the caller makes the drag. No drags without it.
    using TRowDragStart = std::function<void(const std::vector<int>& dataSetRows)>;
    void SetRowDragStart(TRowDragStart start);

    // The visible columns and the rows (all, or the selected ones) that an export writes.
    TNaxGridExportContent ExportContent(bool allRows) const;

Q_SIGNALS:
    void groupingChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHeaderView* Header() const;
    std::vector<TNaxGridColumn> CurrentColumns() const;
    std::vector<TNaxGridColumn>& EditedColumns();
    void ShowColumns(const std::vector<TNaxGridColumn>& columns);
    // The grid shows these columns already, as they are.
    bool ShowsColumns(const std::vector<TNaxGridColumn>& columns) const;
    void SaveSections();
    void RestoreSections();
    void GroupingChanged();
    void SetGroupColumns(const QList<int>& columns);
    // Puts the focus on the dataset's current row.
    void ShowCurrent();
    // The model's rows were replaced under the same columns.
    void ShowReplacedRows();
    void ViewCurrentChanged(const QModelIndex& current);
    void StartRowDrag();
    bool HeaderEvent(QEvent* event);
    void FocusRow(const QModelIndex& index);

    QPointer<TOracleDataSetModel> m_rows;
    TNaxGridModel* m_model;
    TNaxGroupPanel* m_panel;
    TNaxGridView* m_view;
    TNaxGridDelegate* m_delegate;
    int m_updateDepth = 0;
    std::optional<std::vector<TNaxGridColumn>> m_editedColumns;
    // The widths, visibility and order of the columns across a reset of the rows.
    struct TSection {
        int width = 0;
        bool hidden = false;
        int visual = 0;
    };
    std::vector<TSection> m_sections;
    bool m_multiSelect = false;
    bool m_groupMode = false;
    bool m_following = false;
    TRowDragStart m_rowDragStart;
    int m_pressedSection = -1;
    QPoint m_pressPosition;
    Qt::KeyboardModifiers m_pressModifiers;
};
