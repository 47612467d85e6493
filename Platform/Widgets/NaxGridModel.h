#pragma once

#include "NaxGridColumn.h"
#include "OracleDataSetModel.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

// The rows of a result grid over a dataset's model: the grid's own columns (each bound to a
// field of the dataset by name), and, when columns are grouped, a tree of group rows above
// the dataset's rows. The dataset stays the one store: the rows are the dataset model's rows
// in its order, and grouping sorts that model by the grouped fields first (then by the
// grid's own sort keys), so that every group is one run of neighbouring rows. The display
// order of the data rows is therefore the model's row order, groups or not.
//
// Sort the rows through SetSortKeys only: a sort of the dataset model from elsewhere is
// followed, but may split groups.
class TNaxGridModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // Group rows answer this role with their text (caption, value and count).
    static constexpr int GroupTextRole = Qt::UserRole + 1;
    // Data cells answer this role with the field's value as stored.
    static constexpr int ValueRole = Qt::UserRole + 2;

    explicit TNaxGridModel(TOracleDataSetModel* source, QObject* parent = nullptr);

    TOracleDataSetModel* Source() const { return m_source; }

    void SetColumns(std::vector<TNaxGridColumn> columns);
    const std::vector<TNaxGridColumn>& Columns() const { return m_columns; }
    // The field a column shows; nullptr while the dataset has no such visible field.
    TOracleField* Field(int column) const;
    // The column's caption; without one, the name of its field.
    QString Caption(int column) const;

    // The grid's own sort, applied after the grouped fields.
    void SetSortKeys(const QList<TOracleSortKey>& keys);
    const QList<TOracleSortKey>& SortKeys() const { return m_sortKeys; }
    // The grouped columns, outermost first; empty for a flat grid.
    void SetGroupColumns(const QList<int>& columns);
    const QList<int>& GroupColumns() const { return m_groupColumns; }
    bool Grouped() const { return !m_groupColumns.isEmpty(); }

    bool IsGroupRow(const QModelIndex& index) const;
    // The dataset row of a data row; -1 for a group row or an invalid index.
    int DataSetRow(const QModelIndex& index) const;
    // The data row of a dataset row, in the column; invalid when the row is not shown.
    QModelIndex IndexOfDataSetRow(int dataSetRow, int column = 0) const;
    // The data rows in display order (as shown when every group is expanded).
    std::vector<int> DataSetRowsInDisplayOrder() const;
    // Where a data row stands among all data rows in display order, and back; -1 and an
    // invalid index for none.
    int DisplayPosition(const QModelIndex& index) const;
    QModelIndex DataRowAt(int displayPosition, int column = 0) const { return IndexOfSourceRow(displayPosition, column); }
    int DataRowCount() const { return m_source ? m_source->rowCount() : 0; }
    // A caption changed in place, without resetting the rows.
    void SetColumnCaption(int column, const QString& caption);
    // From the source's reset to rowsReplaced: the views hear of rows removed and added,
    // which are no moves of the user's.
    bool ReplacingRows() const { return m_rowsBeforeReset.has_value(); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    // The source's rows were replaced under the same columns of a flat grid, told to the views
    // as rows changed, added and removed rather than as a reset: the header and the columns
    // stay as they are. What a reset would have cleared (the current row, the selection) is
    // the views' owner's to clear.
    void rowsReplaced();

private:
    // A group row: the run [first, end) of the source model's rows whose grouped fields
    // down to its level hold the same texts.
    struct TGroup {
        int parent = -1; // -1 at the top
        int level = 0;
        int row = 0;     // among its parent's children
        int first = 0;
        int end = 0;
        QString value;
        std::vector<int> children; // groups, above the last level
    };
    // What a persistent index stood for before the rows moved.
    struct TSavedIndex {
        QPersistentModelIndex sourceRow; // a data row
        QStringList groupPath;           // a group row
        int column = 0;
    };

    int Depth() const { return int(m_groupColumns.size()); }
    // The group an index lies in (its parent group); -1 at the top.
    static int ParentGroupOf(const QModelIndex& index) { return int(index.internalId()) - 1; }
    int GroupOf(const QModelIndex& index) const;
    int SourceRow(const QModelIndex& index) const;
    int SourceColumn(int column) const;
    QModelIndex IndexOfSourceRow(int sourceRow, int column) const;
    QModelIndex IndexOfGroup(int group, int column) const;
    QStringList GroupPath(int group) const;
    QString GroupText(const TGroup& group) const;
    void ResolveColumns();
    // The source's column of each column, as the source's fields stand now.
    std::vector<int> ResolvedColumns() const;
    // The grouped fields first, each in the grid's direction for it, then the other sort keys.
    QList<TOracleSortKey> EffectiveSortKeys() const;

    // Makes the change, sorts the source by the grouped fields and the sort keys and builds
    // the groups again; the views see one layout change that keeps selections and the
    // current row.
    void Regroup(const std::function<void()>& change);
    void SaveLayout();
    void RestoreLayout();
    void BuildGroups();
    void SourceAboutToBeReset();
    void SourceReset();
    void SourceLayoutAboutToBeChanged();
    void SourceLayoutChanged();
    void SourceRowsAboutToBeInserted(const QModelIndex& parent, int first, int last);
    void SourceRowsInserted();
    void SourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void SourceRowsRemoved();
    void SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

    QPointer<TOracleDataSetModel> m_source;
    std::vector<TNaxGridColumn> m_columns;
    std::vector<int> m_sourceColumns; // by column; -1 when the field is not shown
    QList<TOracleSortKey> m_sortKeys;
    QList<int> m_groupColumns;
    std::vector<TGroup> m_groups;
    std::vector<int> m_topGroups;
    std::vector<int> m_lastLevelGroups; // in display order
    QModelIndexList m_savedFrom;
    std::vector<TSavedIndex> m_saved;
    bool m_regrouping = false;
    // While the source resets under a flat grid: the rows the views still know of, until the
    // source's reset is told to them.
    std::optional<int> m_rowsBeforeReset;
    QStringList m_captionsBeforeReset;
};
