#pragma once

#include <QCache>
#include <QImage>
#include <QStyledItemDelegate>

// The cells of a result grid: picture columns show their picture scaled to the row height,
// every other cell as the style draws it. Pictures are decoded once per value and height and
// kept for the rows painted again. A cell of one line of text alone is drawn here as the
// style would draw it, its text laid out once where the style lays it out three times and
// shapes it four: that was most of the time a page of rows took to paint.
class TNaxGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TNaxGridDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Forgets the pictures, when the rows change.
    void ClearPictures() { m_pictures.clear(); }

private:
    QImage Picture(const QModelIndex& index, int height) const;

    // paint is const in Qt's interface; the cache changes nothing that is shown.
    mutable QCache<QString, QImage> m_pictures{400};
};
