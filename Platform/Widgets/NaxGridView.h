#pragma once

#include <QTreeView>
#include <functional>

class TNaxGridModel;

// The rows of a result grid: group rows are one bold line across the whole row, and typing
// searches incrementally in a sorted column. What a drag of rows carries is the grid's to
// decide.
class TNaxGridView : public QTreeView {
    Q_OBJECT
public:
    explicit TNaxGridView(QWidget* parent = nullptr);

    // Whether typing in a column searches it.
    void SetSearchableColumn(std::function<bool(int column)> searchable) { m_searchable = std::move(searchable); }
    // The text typed so far in the incremental search.
    const QString& SearchText() const { return m_searchText; }
    // The next key typed starts a new incremental search.
    void EndKeyboardSearch() { m_searchText.clear(); }
    // Runs when the user starts dragging rows; drags are off without it.
    void SetDragStart(std::function<void()> start);

    // Searches the column for a data row whose text begins with the typed text; the first
    // such row in display order becomes current. A character that matches no row is dropped.
    void keyboardSearch(const QString& search) override;

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles = {}) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TNaxGridModel* GridModel() const;
    // The top-level row at the height in the viewport; invalid where none is, or where the
    // row there lies within a group.
    QModelIndex TopLevelRowAt(int y) const;
    // The first data row whose text in the column begins with the text; invalid for none.
    QModelIndex FindPrefix(int column, const QString& text) const;

    std::function<bool(int)> m_searchable;
    std::function<void()> m_dragStart;
    QString m_searchText;
    bool m_searching = false;
};
