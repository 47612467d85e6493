#pragma once

#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <vector>

// What a drag of a grid's column header carries, and what a drag of a grouped column out of
// the group panel carries: the column's number as text.
inline constexpr char kNaxGridColumnMime[] = "application/x-nax-grid-column";
inline constexpr char kNaxGridGroupMime[] = "application/x-nax-grid-group";

// The panel above a result grid that holds its grouped columns, outermost first. A column
// header dropped on it groups by that column; a grouped column dragged out of it is ungrouped
// where it is dropped (on the grid's header). While nothing is grouped it shows how to begin.
class TNaxGroupPanel : public QWidget {
    Q_OBJECT
public:
    explicit TNaxGroupPanel(QWidget* parent = nullptr);

    // The grouped columns, outermost first.
    void SetGroups(const QList<int>& columns, const QStringList& captions);
    QSize sizeHint() const override;

Q_SIGNALS:
    void columnDropped(int column);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // Where each grouped column's box is drawn.
    std::vector<QRect> Boxes() const;

    QList<int> m_columns;
    QStringList m_captions;
    int m_pressedBox = -1;
    QPoint m_pressPosition;
};
