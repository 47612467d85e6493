/*
 * Shows the rows of a dataset model in a grid view, with a group panel above it that appears only
 * in group mode. Column changes are collected between BeginUpdate and EndUpdate on a copy of the
 * columns, and that copy is given to the grid model once, at the outermost EndUpdate. The view's
 * focused row and the dataset's current row follow each other both ways, and m_following stops
 * each move from echoing back. Header mouse events are filtered: a header dragged vertically
 * starts a drag to the group panel, and a drop from it ungroups a column. Selection, sorting,
 * grouping and export all use the grid model to map display positions to dataset rows.
 */
#include "NaxResultGrid.h"

#include "NaxException.h"
#include "NaxGridDelegate.h"
#include "NaxGridModel.h"
#include "NaxGridView.h"
#include "NaxGroupPanel.h"
#include "OracleDataSet.h"
#include "OracleUserAction.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <algorithm>

TNaxResultGrid::TNaxResultGrid(TOracleDataSetModel* rows, QWidget* parent)
    : QWidget(parent)
    , m_rows(rows)
    , m_model(new TNaxGridModel(rows, this))
    , m_panel(new TNaxGroupPanel(this))
    , m_view(new TNaxGridView(this))
    , m_delegate(new TNaxGridDelegate(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_panel);
    layout->addWidget(m_view);
    m_panel->hide();
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    // Incremental search is allowed only in a column whose field is one of the rows' sort keys,
    // compared case-insensitively; with no rows, no column is searchable.
    m_view->SetSearchableColumn([this](int column) {
        const TOracleField* field = m_model->Field(column);
        const QList<TOracleSortKey> keys = m_rows ? m_rows->SortKeys() : QList<TOracleSortKey>();
        return field && std::any_of(keys.begin(), keys.end(), [&](const TOracleSortKey& key) {
                   return key.fieldName.compare(field->FieldName(), Qt::CaseInsensitive) == 0;
               });
    });
    // Starts in single selection, which also clears any selection.
    SetMultiSelect(false);

    connect(m_panel, &TNaxGroupPanel::columnDropped, this, &TNaxResultGrid::GroupByColumn);
    // sectionClicked carries no modifiers, so Shift is read from the press that HeaderEvent
    // recorded; Shift adds a sort key instead of replacing the keys.
    connect(Header(), &QHeaderView::sectionClicked, this, [this](int column) {
        SortByColumn(column, m_pressModifiers & Qt::ShiftModifier);
    });
    Header()->viewport()->installEventFilter(this);
    // Drops are accepted on the header so that a group can be dragged back onto it to ungroup it.
    Header()->viewport()->setAcceptDrops(true);
    // A reset of the rows also resets the header, so section widths, visibility and order are
    // saved just before it and restored just after it.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &TNaxResultGrid::SaveSections);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_delegate->ClearPictures();
        RestoreSections();
        ShowCurrent();
    });
    connect(m_model, &TNaxGridModel::rowsReplaced, this, &TNaxResultGrid::ShowReplacedRows);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &TNaxResultGrid::ShowCurrent);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, &TNaxResultGrid::ViewCurrentChanged);
    // This connection is made only when the rows already have a dataset at construction.
    if (TOracleDataSet* dataSet = DataSet())
        connect(dataSet, &TOracleDataSet::currentRowChanged, this, &TNaxResultGrid::ShowCurrent);
}

TNaxResultGrid::~TNaxResultGrid() = default;

TOracleDataSet* TNaxResultGrid::DataSet() const
{
    return m_rows ? m_rows->DataSet() : nullptr;
}

QHeaderView* TNaxResultGrid::Header() const
{
    return m_view->header();
}

// Columns ----------------------------------------------------------------------------------

void TNaxResultGrid::BeginUpdate()
{
    // Updates can nest; only the outermost call copies the current columns, including widths and
    // visibility read from the header.
    if (m_updateDepth++ == 0)
        m_editedColumns = CurrentColumns();
}

void TNaxResultGrid::EndUpdate()
{
    NAX_ASSERT(m_updateDepth > 0);
    if (--m_updateDepth > 0)
        return;
    // The copy is taken out and reset before ShowColumns, so that CurrentColumns and ColumnCount
    // describe the model again from here on.
    const std::vector<TNaxGridColumn> columns = std::move(*m_editedColumns);
    m_editedColumns.reset();
    // The same columns again (a search run anew) leave the grid as it is: showing them
    // would reset the views and lay out every row once more.
    if (!m_model->Grouped() && ShowsColumns(columns))
        return;
    ShowColumns(columns);
}

bool TNaxResultGrid::ShowsColumns(const std::vector<TNaxGridColumn>& columns) const
{
    const std::vector<TNaxGridColumn>& shown = m_model->Columns();
    // The model and the header must both hold the same number of columns as the list asked for.
    if (shown.size() != columns.size() || Header()->count() != int(columns.size()))
        return false;
    for (size_t column = 0; column < columns.size(); ++column) {
        const TNaxGridColumn& now = shown[column];
        const TNaxGridColumn& wanted = columns[column];
        // A picture loader cannot be compared, and a hidden section does not tell its width.
        if (now.pictureLoader || wanted.pictureLoader || !wanted.visible || Header()->isSectionHidden(int(column)))
            return false;
        // A width of 0 means the default section size, so a wanted width of 0 matches a section at
        // the default size.
        const int width = wanted.width > 0 ? wanted.width : Header()->defaultSectionSize();
        if (now.fieldName != wanted.fieldName || now.caption != wanted.caption || now.kind != wanted.kind
            || Header()->sectionSize(int(column)) != width)
            return false;
    }
    return true;
}

std::vector<TNaxGridColumn>& TNaxResultGrid::EditedColumns()
{
    NAX_ASSERT(m_editedColumns);
    return *m_editedColumns;
}

std::vector<TNaxGridColumn> TNaxResultGrid::CurrentColumns() const
{
    // During an update, the edited copy is the truth, even though it is not shown yet.
    if (m_editedColumns)
        return *m_editedColumns;
    std::vector<TNaxGridColumn> columns = m_model->Columns();
    for (size_t column = 0; column < columns.size(); ++column) {
        // Read back from the header, so widths and visibility the user changed are included; the
        // visual order is not included.
        columns[column].width = Header()->sectionSize(int(column));
        columns[column].visible = !Header()->isSectionHidden(int(column));
    }
    return columns;
}

void TNaxResultGrid::ShowColumns(const std::vector<TNaxGridColumn>& columns)
{
    // Clears any layout saved earlier, so that RestoreSections does not apply widths from the
    // previous columns.
    m_sections.clear();
    m_model->SetColumns(columns);
    for (size_t column = 0; column < columns.size(); ++column) {
        Header()->resizeSection(int(column), columns[column].width > 0 ? columns[column].width
                                                                         : Header()->defaultSectionSize());
        // Sections are sized and hidden only after the model has the new columns, because the
        // header gets its sections from the model.
        Header()->setSectionHidden(int(column), !columns[column].visible);
    }
    // Refreshes the group panel's captions and the focus for the new columns.
    GroupingChanged();
}

void TNaxResultGrid::SaveSections()
{
    m_sections.clear();
    for (int column = 0; column < Header()->count(); ++column)
        m_sections.push_back({Header()->sectionSize(column), Header()->isSectionHidden(column), Header()->visualIndex(column)});
}

void TNaxResultGrid::RestoreSections()
{
    // A reset of the rows resets the header too; the columns stay as the user left them.
    if (int(m_sections.size()) != Header()->count())
        return;
    for (int column = 0; column < Header()->count(); ++column) {
        Header()->resizeSection(column, m_sections[size_t(column)].width);
        Header()->setSectionHidden(column, m_sections[size_t(column)].hidden);
    }
    // The order is rebuilt from the left: for each visual position, the column saved there is
    // moved into it. For example, saved positions 2, 0, 1 for columns 0, 1, 2 move column 1 to
    // position 0 and column 2 to position 1, which leaves column 0 at position 2.
    for (int visual = 0; visual < Header()->count(); ++visual) {
        for (int column = 0; column < Header()->count(); ++column) {
            if (m_sections[size_t(column)].visual == visual)
                Header()->moveSection(Header()->visualIndex(column), visual);
        }
    }
    m_sections.clear();
}

int TNaxResultGrid::AddColumn(const TNaxGridColumn& column)
{
    BeginUpdate();
    EditedColumns().push_back(column);
    // The index in the edited list; inside an outer update, the column is shown only when the
    // outermost EndUpdate runs.
    const int added = int(EditedColumns().size()) - 1;
    EndUpdate();
    return added;
}

void TNaxResultGrid::AddDefaultColumns()
{
    BeginUpdate();
    // Adds one column per column of the rows, with only its field name set; with no rows, it adds
    // none.
    for (int column = 0; m_rows && column < m_rows->columnCount(); ++column)
        EditedColumns().push_back({.fieldName = m_rows->Field(column)->FieldName()});
    EndUpdate();
}

void TNaxResultGrid::ClearColumns()
{
    BeginUpdate();
    EditedColumns().clear();
    EndUpdate();
}

int TNaxResultGrid::ColumnCount() const
{
    return m_editedColumns ? int(m_editedColumns->size()) : int(m_model->Columns().size());
}

TNaxGridColumn TNaxResultGrid::Column(int column) const
{
    // Builds the whole column list on every call.
    const std::vector<TNaxGridColumn> columns = CurrentColumns();
    NAX_ASSERT(column >= 0 && column < int(columns.size()));
    return columns[size_t(column)];
}

int TNaxResultGrid::ColumnOfField(const QString& fieldName) const
{
    const std::vector<TNaxGridColumn> columns = CurrentColumns();
    const auto found = std::find_if(columns.begin(), columns.end(), [&](const TNaxGridColumn& column) {
        return column.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0;
    });
    // The first column whose field matches, ignoring case; -1 when none does.
    return found == columns.end() ? -1 : int(found - columns.begin());
}

void TNaxResultGrid::SetColumnCaption(int column, const QString& caption)
{
    if (m_editedColumns)
        EditedColumns().at(size_t(column)).caption = caption;
    else
        m_model->SetColumnCaption(column, caption);
    // The group panel shows the captions of grouped columns, so it is refreshed when one of those
    // is renamed.
    if (m_model->GroupColumns().contains(column))
        GroupingChanged();
}

void TNaxResultGrid::SetColumnWidth(int column, int width)
{
    // During an update, the width is kept in the copy and applied at EndUpdate; otherwise the
    // header is changed directly.
    if (m_editedColumns)
        EditedColumns().at(size_t(column)).width = width;
    else
        Header()->resizeSection(column, width);
}

void TNaxResultGrid::SetColumnVisible(int column, bool visible)
{
    if (m_editedColumns)
        EditedColumns().at(size_t(column)).visible = visible;
    else
        Header()->setSectionHidden(column, !visible);
}

void TNaxResultGrid::MoveColumn(int column, int visualPosition)
{
    // column is the model's column index, and visualPosition is the place on screen it moves to.
    Header()->moveSection(Header()->visualIndex(column), visualPosition);
}

QList<int> TNaxResultGrid::VisibleColumns() const
{
    QList<int> columns;
    // Walks the columns in screen order and returns their model indices, skipping hidden columns.
    for (int visual = 0; visual < Header()->count(); ++visual) {
        const int column = Header()->logicalIndex(visual);
        if (!Header()->isSectionHidden(column))
            columns << column;
    }
    return columns;
}

void TNaxResultGrid::BestFitColumns()
{
    for (int column = 0; column < Header()->count(); ++column)
        m_view->resizeColumnToContents(column);
}

// Selection --------------------------------------------------------------------------------

void TNaxResultGrid::SetMultiSelect(bool multiSelect)
{
    m_multiSelect = multiSelect;
    // A single-selection grid marks its focused row; that mark selects nothing.
    m_view->clearSelection();
    m_view->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

std::vector<int> TNaxResultGrid::SelectedDataSetRows() const
{
    // A single-selection grid only marks its focused row, so it reports no selected rows.
    if (!m_multiSelect)
        return {};
    std::vector<int> positions;
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows()) {
        const int position = m_model->DisplayPosition(index);
        // Rows with no display position, such as group rows, are skipped.
        if (position >= 0)
            positions.push_back(position);
    }
    // Sorting by display position puts the rows in screen order, not in the order they were
    // clicked.
    std::sort(positions.begin(), positions.end());
    std::vector<int> rows;
    rows.reserve(positions.size());
    for (const int position : positions)
        rows.push_back(m_model->DataSetRow(m_model->DataRowAt(position)));
    return rows;
}

int TNaxResultGrid::FocusedDataSetRow() const
{
    return m_model->DataSetRow(m_view->currentIndex());
}

int TNaxResultGrid::AddIDsOfSelectedRecords(const QString& fieldName, QStringList& ids,
                                            TNaxFocusedRowFallback fallback) const
{
    const TOracleDataSet* dataSet = DataSet();
    if (!dataSet)
        throw Exception(QStringLiteral("Grid '%1' must have Datasource.Dataset<>nil before calling the "
                                       "AddIDsOfSelectedRecords routine.")
                            .arg(objectName()));
    const TOracleField* field = dataSet->FieldByName(fieldName);
    const std::vector<int> rows = SelectedDataSetRows();
    // RowText reads the value of the named field from each selected dataset row.
    for (const int row : rows)
        ids << dataSet->RowText(row, *field);
    const int focused = FocusedDataSetRow();
    // The focused row is added only in single selection and only when nothing is selected; it is
    // not counted. For example, in single selection with the focus on row 7, ids gets one value
    // and the result is 0.
    if (rows.empty() && fallback == TNaxFocusedRowFallback::WhenSingleSelect && !m_multiSelect && focused >= 0)
        ids << dataSet->RowText(focused, *field);
    return int(rows.size());
}

// Sorting ----------------------------------------------------------------------------------

void TNaxResultGrid::SortByColumn(int column, bool add)
{
    const TOracleField* field = m_model->Field(column);
    // A column without a field cannot be sorted.
    if (!field)
        return;
    QList<TOracleSortKey> keys = m_model->SortKeys();
    const auto found = std::find_if(keys.begin(), keys.end(), [&](const TOracleSortKey& key) {
        return key.fieldName.compare(field->FieldName(), Qt::CaseInsensitive) == 0;
    });
    const auto turned = [](Qt::SortOrder order) {
        return order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    };
    // With Shift, an existing key flips its order and a new field is appended in ascending order.
    // Without Shift, a click on the only key flips it, and anything else makes the field the
    // single ascending key. For example, [A asc, B desc] clicked on B becomes [B asc].
    if (add && found != keys.end())
        found->order = turned(found->order);
    else if (add)
        keys << TOracleSortKey{field->FieldName(), Qt::AscendingOrder};
    else
        keys = {{field->FieldName(), found != keys.end() && keys.size() == 1 ? turned(found->order) : Qt::AscendingOrder}};
    SetSortKeys(keys);
}

void TNaxResultGrid::SetSortKeys(const QList<TOracleSortKey>& keys)
{
    m_model->SetSortKeys(keys);
}

QList<TOracleSortKey> TNaxResultGrid::SortKeys() const
{
    return m_model->SortKeys();
}

// Grouping ---------------------------------------------------------------------------------

void TNaxResultGrid::SetGroupMode(bool on)
{
    m_groupMode = on;
    // Leaving group mode removes all grouping; the panel is shown only in group mode.
    if (!on)
        ClearGrouping();
    m_panel->setVisible(on);
}

void TNaxResultGrid::GroupByColumn(int column)
{
    NAX_ASSERT(column >= 0 && column < ColumnCount());
    QList<int> columns = m_model->GroupColumns();
    // Regrouping a column moves it to the end of the group order: [2, 5] grouped by 2 becomes [5,
    // 2].
    columns.removeAll(column);
    columns << column;
    SetGroupColumns(columns);
}

void TNaxResultGrid::UngroupColumn(int column)
{
    QList<int> columns = m_model->GroupColumns();
    // Regroups only when the column was grouped, so grouping is not applied again for no change.
    if (columns.removeAll(column) > 0)
        SetGroupColumns(columns);
}

void TNaxResultGrid::ClearGrouping()
{
    if (!m_model->GroupColumns().isEmpty())
        SetGroupColumns({});
}

QList<int> TNaxResultGrid::GroupedColumns() const
{
    return m_model->GroupColumns();
}

void TNaxResultGrid::SetGroupColumns(const QList<int>& columns)
{
    m_model->SetGroupColumns(columns);
    GroupingChanged();
}

void TNaxResultGrid::GroupingChanged()
{
    QStringList captions;
    for (const int column : m_model->GroupColumns())
        captions << m_model->Caption(column);
    m_panel->SetGroups(m_model->GroupColumns(), captions);
    // Tree branches are drawn only while rows are grouped.
    m_view->setRootIsDecorated(m_model->Grouped());
    // Grouping rebuilds the rows, so the focus is put back on the dataset's current row.
    ShowCurrent();
    Q_EMIT groupingChanged();
}

void TNaxResultGrid::ExpandAll()
{
    m_view->expandAll();
}

void TNaxResultGrid::CollapseAll()
{
    m_view->collapseAll();
}

std::vector<int> TNaxResultGrid::DataSetRowsInDisplayOrder() const
{
    return m_model->DataSetRowsInDisplayOrder();
}

bool TNaxResultGrid::MoveFocus(int step)
{
    const QModelIndex current = m_view->currentIndex();
    const int position = m_model->DisplayPosition(current);
    const int column = std::max(0, current.column());
    // step counts display positions. With no focused data row, a forward step goes to the first
    // data row and a backward step fails.
    const QModelIndex target = position < 0 ? (step > 0 ? m_model->DataRowAt(0, column) : QModelIndex())
                                            : m_model->DataRowAt(position + step, column);
    if (!target.isValid())
        return false;
    FocusRow(target);
    // True only when the focus really landed there; a refused dataset move sends it back through
    // ShowCurrent.
    return m_view->currentIndex() == target;
}

void TNaxResultGrid::FocusRow(const QModelIndex& index)
{
    // In multi-select only the focus moves and the selection is left alone; in single select the
    // whole row is selected.
    m_view->selectionModel()->setCurrentIndex(index, m_multiSelect ? QItemSelectionModel::NoUpdate
                                                                   : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

// The focused row and the dataset's current record -----------------------------------------

void TNaxResultGrid::ViewCurrentChanged(const QModelIndex& current)
{
    TOracleDataSet* dataSet = DataSet();
    const int row = m_model->DataSetRow(current);
    // Ignores focus changes made by ShowCurrent or by replacing rows, non-data rows, and rows the
    // dataset is already on.
    if (m_following || m_model->ReplacingRows() || !dataSet || row < 0 || row == dataSet->CurrentRow())
        return;
    OracleRunUserAction([&] { dataSet->MoveToRow(row); });
    // Also after a refused move, which leaves the dataset where it was.
    ShowCurrent();
}

void TNaxResultGrid::ShowCurrent()
{
    const TOracleDataSet* dataSet = DataSet();
    // While m_following is set, the view is already being moved to the dataset's row.
    if (!dataSet || m_following)
        return;
    const QModelIndex current = m_view->currentIndex();
    const int row = dataSet->CurrentRow();
    if (row < 0 || m_model->DataSetRow(current) == row)
        return;
    // Keeps the focused column, or uses the first column when nothing is focused.
    const QModelIndex index = m_model->IndexOfDataSetRow(row, std::max(0, current.column()));
    if (!index.isValid())
        return;
    // m_following stays set through FocusRow, so the currentChanged it raises does not move the
    // dataset back; it is reset when the function returns.
    const QScopedValueRollback<bool> following(m_following, true);
    FocusRow(index);
}

void TNaxResultGrid::ShowReplacedRows()
{
    // As after a reset of the rows: no pictures kept, no incremental search going on, nothing
    // selected, and the focus on the dataset's current row in the first column, scrolled into
    // view. The focus moves only when it stood elsewhere, so that the header is not repainted.
    m_delegate->ClearPictures();
    m_view->EndKeyboardSearch();
    m_view->selectionModel()->clearSelection();
    const TOracleDataSet* dataSet = DataSet();
    const QModelIndex current = dataSet ? m_model->IndexOfDataSetRow(dataSet->CurrentRow(), 0) : QModelIndex();
    if (!current.isValid()) {
        m_view->selectionModel()->clearCurrentIndex();
        return;
    }
    // As in ShowCurrent, the focus change must not be sent back to the dataset.
    const QScopedValueRollback<bool> following(m_following, true);
    FocusRow(current);
}

// Dragging ---------------------------------------------------------------------------------

void TNaxResultGrid::SetRowDragStart(TRowDragStart start)
{
    m_rowDragStart = std::move(start);
    // An empty callback turns row dragging off in the view.
    m_view->SetDragStart(m_rowDragStart ? std::function<void()>([this] { StartRowDrag(); }) : std::function<void()>());
}

void TNaxResultGrid::StartRowDrag()
{
    std::vector<int> rows = SelectedDataSetRows();
    // Drags the selected rows or, when none are selected, the focused row.
    if (rows.empty() && FocusedDataSetRow() >= 0)
        rows.push_back(FocusedDataSetRow());
    if (!rows.empty())
        m_rowDragStart(rows);
}

bool TNaxResultGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Header()->viewport() && HeaderEvent(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool TNaxResultGrid::HeaderEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        m_pressPosition = mouse->position().toPoint();
        m_pressModifiers = mouse->modifiers();
        // Returns false so the header still handles the press itself, for sort clicks and column
        // moves; only a left press can start a group drag.
        m_pressedSection = mouse->button() == Qt::LeftButton ? Header()->logicalIndexAt(m_pressPosition) : -1;
        return false;
    }
    case QEvent::MouseMove: {
        // A header pulled up or down, rather than along, goes to the group panel; along, the
        // header moves it among the columns.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint moved = mouse->position().toPoint() - m_pressPosition;
        // With a drag distance of 10, a move of (3, 12) starts a group drag, while (12, 12) does
        // not, because it is not mostly vertical.
        if (!m_groupMode || m_pressedSection < 0 || !(mouse->buttons() & Qt::LeftButton)
            || std::abs(moved.y()) < QApplication::startDragDistance() || std::abs(moved.x()) >= std::abs(moved.y()))
            return false;
        auto* mime = new QMimeData;
        mime->setData(kNaxGridColumnMime, QByteArray::number(m_pressedSection));
        // Cleared so that one press starts at most one drag.
        m_pressedSection = -1;
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        drag->exec(Qt::MoveAction);
        // Returning true stops the header from also moving the section.
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressedSection = -1;
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Only data in the group format is accepted; other drags go on to the header.
        if (!drag->mimeData()->hasFormat(kNaxGridGroupMime))
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        bool number = false;
        // The dropped data is read as a column number, and anything that is not a number is not
        // handled here.
        const int column = drop->mimeData()->data(kNaxGridGroupMime).toInt(&number);
        if (!number)
            return false;
        drop->acceptProposedAction();
        UngroupColumn(column);
        return true;
    }
    default:
        return false;
    }
}

// Export -----------------------------------------------------------------------------------

TNaxGridExportContent TNaxResultGrid::ExportContent(bool allRows) const
{
    // Exports the visible columns in screen order, with their caption, current width, field and
    // kind. The rows are all rows in display order, or only the selected rows, which are none in
    // single selection.
    TNaxGridExportContent content;
    content.dataSet = DataSet();
    for (const int column : VisibleColumns()) {
        content.columns.push_back({m_model->Caption(column), Header()->sectionSize(column), m_model->Field(column),
                                   m_model->Columns()[size_t(column)].kind});
    }
    content.rows = allRows ? DataSetRowsInDisplayOrder() : SelectedDataSetRows();
    return content;
}
