#pragma once

#include "OracleDataSet.h"
#include "OracleFieldHooks.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QPointer>
#include <memory>
#include <vector>

// One field of a sort and its direction.
struct TOracleSortKey {
    QString fieldName;
    Qt::SortOrder order = Qt::AscendingOrder;
    bool operator==(const TOracleSortKey&) const = default;
};

// A dataset as a table for Qt's views: one column per visible field, one row per row of
// the dataset (the new record of insert state among them). Values are read from the
// dataset when a view asks for them, so a view over 100 000 rows reads only what it
// paints. Editing writes through the dataset (Edit, then the field; the dataset posts when
// its current record moves, or when the save layer's hooks post). Sorting orders the rows
// shown, never the dataset, and queries nothing: the dataset's own navigation keeps its
// order. Rows edited or inserted after sorting stay where they are until the next sort.
// While the dataset opens on a worker thread, an unsorted model shows the first rows of the
// new result as soon as they come (TOracleDataSet::FirstRows), as they will be shown once all
// have come; none of those rows is a dataset row yet (DataSetRow gives -1).
class TOracleDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TOracleDataSetModel(TOracleDataSet* dataSet, QObject* parent = nullptr);
    ~TOracleDataSetModel() override;

    TOracleDataSet* DataSet() const { return m_dataSet; }
    // The field of a column; nullptr outside the columns. Inline, as the next one: a grid
    // asks both for every cell it reads.
    TOracleField* Field(int column) const
    {
        return column >= 0 && column < int(m_columns.size()) ? m_columns[size_t(column)] : nullptr;
    }
    // -1 when the field is not shown.
    int ColumnOf(const QString& fieldName) const;
    // The dataset's row shown at a model row, and back (-1 for none).
    int DataSetRow(int row) const
    {
        if (row < 0 || row >= m_rowCount)
            return -1;
        return m_order.empty() ? row : m_order[size_t(row)];
    }
    int RowOf(int dataSetRow) const;

    // A read-only field's cells are never edited and are painted in the button face colour,
    // so that the user sees which columns take typing; kept by field name.
    void SetFieldReadOnly(const QString& fieldName, bool readOnly);
    // The tooltip of a field's column header (what a short caption means), kept by the
    // field's name, so that it may be set before the dataset opens.
    void SetFieldToolTip(const QString& fieldName, const QString& toolTip);
    bool FieldReadOnly(const QString& fieldName) const { return m_readOnlyFields.contains(fieldName.toUpper()); }
    // A field typed only into the record being inserted: in the stored rows its cells are
    // read-only and look it.
    void SetFieldInsertOnly(const QString& fieldName);

    // A dataset that reopens with the same columns (the same select run again for another
    // master row) is told to the views as its rows going and coming, not as a reset: a view
    // keeps its header as it is, hidden columns and widths among them. Off by default, as
    // views that fit their columns to each new result listen for the reset.
    void SetKeepColumnsOnReopen(bool keep) { m_keepColumns = keep; }
    // Between the dataset's notice that all changes and its notice of what it holds then;
    // the model shows no rows meanwhile.
    bool Resetting() const { return m_resetting; }

    // The hooks of a field's cells, by field name (they outlast the dataset's reopening).
    void SetFieldHooks(const QString& fieldName, const TOracleFieldHooks& hooks);
    TOracleFieldHooks* FieldHooks(int column);
    // Calls the cell's look-up hook with its row made current.
    void ButtonClick(const QModelIndex& index);
    // Calls the cell's exit hook; its row is the current one or was, until a moment ago.
    void CellExit(int column);
    // Makes the cell's row current and writes the value through the field's hooks; raises
    // what fails. False for a cell that cannot be written.
    bool Write(const QModelIndex& index, const QVariant& value);

    // Final, so that index asks them without a virtual call.
    int rowCount(const QModelIndex& parent = {}) const final;
    int columnCount(const QModelIndex& parent = {}) const final;
    // As a table model's, for the cells within the counts; a grid asks it of every cell it
    // shows or reads.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Horizontal captions may be set; they are kept by field name.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Makes the row current and writes the value through the field's hooks; an error is
    // shown, and false returned.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Sorts by several fields, the first deciding first and each next one among equals;
    // an empty list, or fields that are not shown, give the dataset's own order.
    void SortBy(const QList<TOracleSortKey>& keys);
    const QList<TOracleSortKey>& SortKeys() const { return m_sortKeys; }
    // For a grouping that follows a sort by a text field, the texts that sort read: for
    // each dataset row, which of the field's distinct texts it holds (-1 for NULL and
    // empty), so that rows hold the same text exactly when they hold the same number.
    // Null for a field of another type, or one not sorted by since the rows last changed.
    const std::vector<int>* SortedTexts(const TOracleField& field) const;

private:
    class TSortColumn;
    struct TKeptSortColumn {
        const TOracleField* field;
        std::unique_ptr<TSortColumn> column;
    };
    // The sort values of a field, read now or kept from an earlier sort.
    TSortColumn& SortColumn(const TOracleField& field);
    // keepColumns: the views keep their columns if the same ones come back (see
    // SetKeepColumnsOnReopen).
    void BeginReset(bool keepColumns);
    void EndReset(bool keepColumns);
    // The columns changed, or the dataset is gone.
    void ResetAll();
    void RebuildColumns();
    // The dataset's fields that are shown as columns.
    std::vector<TOracleField*> VisibleFields() const;
    // The order of the dataset's rows by the sort keys; empty when unsorted.
    std::vector<int> SortedRows();
    void RebuildRowOf();
    // The field's cell at the model row takes no typing.
    bool CellReadOnly(int row, const TOracleField& field) const;
    void RowAboutToBeInserted(int dataSetRow);
    void RowInserted(int dataSetRow);
    void RowAboutToBeRemoved(int dataSetRow);
    void RowRemoved(int dataSetRow);
    void RowChanged(int dataSetRow);
    void StateChanged();
    void FirstRowsChanged();

    QPointer<TOracleDataSet> m_dataSet;
    std::vector<TOracleField*> m_columns;
    int m_rowCount = 0;
    // Model row -> dataset row and back, while sorted.
    std::vector<int> m_order;
    std::vector<int> m_rowOf;
    QList<TOracleSortKey> m_sortKeys;
    std::vector<TKeptSortColumn> m_sortColumns;
    int m_pendingRow = -1; // where the row being inserted goes
    bool m_resetting = false;
    bool m_keepColumns = false;
    // The views were told of a reset (not only of the rows going).
    bool m_resetTold = false;
    // While resetting with the columns kept: the name and caption of each column the views
    // still have.
    QList<std::pair<QString, QString>> m_heldColumns;
    bool m_readOnly = false;
    QHash<QString, QString> m_captions;
    QHash<QString, QString> m_toolTips;
    QSet<QString> m_readOnlyFields;
    QSet<QString> m_insertOnlyFields;
    QHash<QString, TOracleFieldHooks> m_hooks;
    // The dataset's first rows while it opens, read through a model of their own.
    std::unique_ptr<TOracleDataSetModel> m_firstRows;
};
