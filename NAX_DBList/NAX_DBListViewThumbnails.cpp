/*
 * Makes and caches the pictures that the large-icon view draws. The delegate from
 * NaxNewThumbnailDelegate asks the window for each painted item's icon through LargeIconOf.
 * LargeIconOf reads the object's thumbnail once with GetThumbnail and frames it, or falls back to
 * a table icon cached per table in m_tableIcons. FreeThumbnails drops both caches and repaints.
 * Any change of the thumbnail settings, the size from EditThumbnailSize included, therefore shows
 * at the next paint.
 */
#include "NAX_DBListViewInternal.h"

#include "NAX_MetaController.h"
#include "NAX_MetaDataTable.h"
#include "NAX_PlatformImageList.h"
#include "NaxException.h"
#include "OracleQuery.h"
#include "ZyDBMisc.h"
#include "ZyDebugWindow.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {

// In the large-icon view each item shows its thumbnail, framed, in a box of the thumbnail size.
// Only a painted item reads its picture: the layout asks every item for its size, and that
// needs only the box.
class TThumbnailDelegate final : public QStyledItemDelegate {
public:
    explicit TThumbnailDelegate(TNaxDBListViewForm* form) : QStyledItemDelegate(form), m_form(form) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        // Only the large-icon view swaps in the thumbnail; when ItemAt gives null, or in the other
        // styles, the model's icon stays.
        if (Large())
            if (TNaxDBListObject* object = m_form->ItemAt(index.row()))
                item.icon = QIcon(m_form->LargeIconOf(object));
        // The style of the widget named in the option is used, or the window's style when there is
        // none.
        const QStyle* style = item.widget ? item.widget->style() : m_form->style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    }
    // An icon fills its cell of the grid, its caption wrapped and cut to it, so that laying
    // out tens of thousands of icons measures no caption.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* view = qobject_cast<const QListView*>(option.widget);
        // With a 100x80 grid and a spacing of 5 an item is 90x70, the same for every item without
        // a look at its caption.
        if (view && view->viewMode() == QListView::IconMode && view->gridSize().isValid())
            return view->gridSize() - QSize(2 * view->spacing(), 2 * view->spacing());
        return QStyledItemDelegate::sizeHint(option, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!Large())
            return;
        // The decoration is the thumbnail box (64x64 by default), so the layout sizes icons before
        // any picture is read.
        option->decorationSize = QSize(m_form->ThumbProperties().GetMaxWidth(), m_form->ThumbProperties().GetMaxHeight());
        option->features |= QStyleOptionViewItem::WrapText;
    }

private:
    bool Large() const { return m_form->GetViewStyle() == TNaxDBListViewForm::TViewStyle::LargeIcons; }

    TNaxDBListViewForm* m_form;
};

} // namespace

QAbstractItemDelegate* NaxNewThumbnailDelegate(TNaxDBListViewForm* form)
{
    return new TThumbnailDelegate(form);
}

const QImage& TNaxDBListObject::GetThumbnail(TOracleSession* session, TNaxMetaData_Table* table,
                                             const TNaxDBThumbProperties& properties)
{
    // The first call caches its result even when it is empty. An object with no picture, or whose
    // read failed, is not read again until its thumbnail is freed.
    if (m_thumbnail)
        return *m_thumbnail;
    m_thumbnail = std::make_unique<QImage>();
    const QString sql = table ? NaxDBListThumbnailSQL(*table) : QString();
    // With no table, or no image field, the empty image stands, and LargeIconOf draws the table
    // icon.
    if (sql.isEmpty())
        return *m_thumbnail;
    // An unreadable picture leaves the table's icon in its place.
    try {
        const auto query = ZyExecuteNewQuery(session, sql, {{QStringLiteral("objectId"), ObjectId}});
        // Rows are read until one gives a picture, skipping null fields. A picture too small for
        // the box leaves the thumbnail null, and the next row is tried.
        for (; !query->Eof() && m_thumbnail->isNull(); query->Next()) {
            if (query->FieldIsNull(0))
                continue;
            QImage picture;
            if (!ZyLoadPictureFromLOB(session, query->Field(0), picture))
                throw Exception(QStringLiteral("Kan ikke lese bilde"));
            *m_thumbnail = NaxMakeThumbnail(picture, properties);
        }
    } catch (const std::exception& error) {
        // A failure is only logged, and the cache is set back to null so that no half-made picture
        // is shown.
        ZyDebugWindow().Print(QStringLiteral("Miniatyr: ") + QString::fromUtf8(error.what()));
        *m_thumbnail = QImage();
    }
    return *m_thumbnail;
}

// --- Thumbnails

QPixmap TNaxDBListViewForm::LargeIconOf(TNaxDBListObject* object)
{
    TNaxMetaData_Table* table = TableOf(object);
    const int image = table ? table->GetImageIndex() : kUnknownTableImage;
    const QImage& picture = m_thumbs.DisplayThumbs ? object->GetThumbnail(m_session, table, m_thumbs) : QImage();
    if (!picture.isNull())
        return Framed(picture);
    // Objects without a picture of the same table look alike: their icon is made once.
    QPixmap& plain = m_tableIcons[m_thumbs.DisplayThumbs ? image : -2 - image];
    if (!plain.isNull())
        return plain;
    if (!m_thumbs.DisplayThumbs) {
        // Without thumbnails the large table image is stretched over the whole box; an index
        // outside the image list leaves the box transparent.
        plain = QPixmap(QSize(m_thumbs.GetMaxWidth(), m_thumbs.GetMaxHeight()));
        plain.fill(Qt::transparent);
        TNaxPlatformImageList& large = m_metaController->GetLargeTableImages();
        if (image >= 0 && image < large.Count()) {
            QPainter painter(&plain);
            painter.drawPixmap(plain.rect(), large.Pixmap(image));
        }
        return plain;
    }
    TNaxPlatformImageList& small = m_metaController->GetSmallTableImages();
    // With thumbnails on, an object without a picture gets the small table image framed like a
    // thumbnail, so it lines up with the others.
    plain = Framed(image >= 0 && image < small.Count() ? small.Pixmap(image).toImage() : QImage());
    return plain;
}

QPixmap TNaxDBListViewForm::Framed(const QImage& picture) const
{
    const QSize box(m_thumbs.GetMaxWidth(), m_thumbs.GetMaxHeight());
    QPixmap canvas(box);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // The frame is a grey fill with a palette-dark line along the bottom and right and a white
    // line along the top and left, each one pixel in from the edge.
    if (m_thumbs.DrawCanvas) {
        const QRect frame(QPoint(), box);
        painter.fillRect(frame, QColor(0xc0, 0xc0, 0xc0));
        const QColor shadow = palette().color(QPalette::Dark);
        painter.setPen(shadow);
        painter.drawLine(frame.left() + 1, frame.bottom() - 1, frame.right() - 1, frame.bottom() - 1);
        painter.drawLine(frame.right() - 1, frame.top() + 1, frame.right() - 1, frame.bottom() - 1);
        painter.setPen(Qt::white);
        painter.drawLine(frame.left() + 1, frame.top() + 1, frame.right() - 1, frame.top() + 1);
        painter.drawLine(frame.left() + 1, frame.top() + 1, frame.left() + 1, frame.bottom() - 1);
    }
    // The picture is centred but kept at least 2 pixels in from the top and left: a 60x28 picture
    // in a 64x64 box is drawn at (2, 18).
    const QPoint at(std::max(2, (box.width() - picture.width()) / 2), std::max(2, (box.height() - picture.height()) / 2));
    painter.drawImage(at, picture);
    // The painter is ended before the pixmap is returned, so its drawing is finished.
    painter.end();
    return canvas;
}

void TNaxDBListViewForm::FreeThumbnails()
{
    // The table icons depend on the box size and the frame as well, so they are dropped with the
    // pictures and made again on demand.
    for (TNaxDBListObject* object : m_objects)
        object->FreeThumbnail();
    m_tableIcons.clear();
    m_iconView->viewport()->update();
}

bool TNaxDBListViewForm::EditThumbnailSize()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Miniatyrstørrelse"));
    dialog.setFixedSize(200, 150);
    auto* widthLabel = new QLabel(QStringLiteral("&Bredde"), &dialog);
    auto* heightLabel = new QLabel(QStringLiteral("&Høyde"), &dialog);
    auto* widthEdit = new QLineEdit(QString::number(m_thumbs.GetMaxWidth()), &dialog);
    auto* heightEdit = new QLineEdit(QString::number(m_thumbs.GetMaxHeight()), &dialog);
    auto* ok = new QPushButton(QStringLiteral("&OK"), &dialog);
    auto* cancel = new QPushButton(QStringLiteral("&Avbryt"), &dialog);
    widthLabel->setGeometry(10, 10, 75, 21);
    heightLabel->setGeometry(10, 40, 75, 21);
    widthEdit->setGeometry(90, 10, 50, 21);
    heightEdit->setGeometry(90, 40, 50, 21);
    widthLabel->setBuddy(widthEdit);
    heightLabel->setBuddy(heightEdit);
    for (QLineEdit* edit : {widthEdit, heightEdit})
        edit->setMaxLength(3);
    ok->setGeometry(20, 80, 75, 25);
    cancel->setGeometry(105, 80, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    bool widthOk = false;
    bool heightOk = false;
    const int width = widthEdit->text().toInt(&widthOk);
    const int height = heightEdit->text().toInt(&heightOk);
    if (!widthOk || !heightOk)
        return false;
    // Each setter ignores its own value when out of range, so the width may change while the
    // height does not. The thumbnails are freed and the style applied again either way, so the
    // layout takes any new box size.
    m_thumbs.SetMaxWidth(width);
    m_thumbs.SetMaxHeight(height);
    FreeThumbnails();
    ApplyViewStyle();
    return true;
}
