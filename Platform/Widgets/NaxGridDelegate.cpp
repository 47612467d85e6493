#include "NaxGridDelegate.h"

#include "NaxGridModel.h"

#include <QApplication>
#include <QPainter>

TNaxGridDelegate::TNaxGridDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void TNaxGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const TNaxGridModel*>(index.model());
    if (!model || model->IsGroupRow(index) || index.column() >= int(model->Columns().size())
        || model->Columns()[size_t(index.column())].kind != TNaxGridColumnKind::Picture) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    const QImage picture = Picture(index, option.rect.height() - 2);
    if (!picture.isNull())
        painter->drawImage(QPoint(option.rect.left() + 2, option.rect.top() + (option.rect.height() - picture.height()) / 2),
                           picture);
}

QImage TNaxGridDelegate::Picture(const QModelIndex& index, int height) const
{
    const QVariant value = index.data(TNaxGridModel::ValueRole);
    if (value.isNull() || height <= 0)
        return {};
    const auto* model = qobject_cast<const TNaxGridModel*>(index.model());
    const TNaxGridColumn& column = model->Columns()[size_t(index.column())];
    const QString valueKey = value.typeId() == QMetaType::QByteArray
        ? QStringLiteral("#%1/%2").arg(qHash(value.toByteArray())).arg(value.toByteArray().size())
        : value.toString();
    const QString key = QStringLiteral("%1/%2/").arg(index.column()).arg(height) + valueKey;
    if (const QImage* cached = m_pictures.object(key))
        return *cached;
    const QImage picture = column.pictureLoader ? column.pictureLoader(index) : QImage::fromData(value.toByteArray());
    const QImage scaled = picture.isNull() ? picture : picture.scaledToHeight(height, Qt::SmoothTransformation);
    m_pictures.insert(key, new QImage(scaled));
    return scaled;
}
