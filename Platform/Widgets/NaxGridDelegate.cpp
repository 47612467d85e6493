#include "NaxGridDelegate.h"

#include "NaxGridModel.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <memory>

namespace {

// Whether the style draws the cell as its text alone, on one line across the whole cell, with
// the item drawing of the styles this grid knows (those without a style sheet of their own).
bool IsPlainTextCell(const QStyleOptionViewItem& cell, const QStyle& style)
{
    constexpr QStyleOptionViewItem::ViewItemFeatures kOtherParts =
        QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::WrapText;
    if ((cell.features & kOtherParts) || (cell.state & (QStyle::State_HasFocus | QStyle::State_Editing))
        || !cell.showDecorationSelected)
        return false;
    if (style.name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0
        && style.name().compare(QLatin1String("windows"), Qt::CaseInsensitive) != 0)
        return false;
    // Line breaks lay out more lines; U+009C separates the variants of a text for eliding.
    return std::none_of(cell.text.cbegin(), cell.text.cend(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == QChar(0x9c);
    });
}

// Lays the text out on one line of the width, keeping the shaped glyphs for the drawing.
void LayOutLine(QTextLayout& layout, int width)
{
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
}

// The text laid out on one line of the cell's width and ready to draw, elided where the
// style would elide it. The style lays the whole text out to see whether it is wider, and
// elides it apart; a text long enough to be cut anyway is elided first, which measures it once.
std::unique_ptr<QTextLayout> LineOfText(const QStyleOptionViewItem& cell, const QTextOption& option, int width)
{
    const auto laidOut = [&](const QString& text) {
        auto layout = std::make_unique<QTextLayout>(text, cell.font);
        layout->setTextOption(option);
        LayOutLine(*layout, width);
        return layout;
    };
    const QString& text = cell.text;
    const bool cutAnyway = qsizetype(cell.fontMetrics.averageCharWidth()) * text.size() > width;
    if (cutAnyway) {
        // A text of a million characters would be measured whole on every paint of its row;
        // no more of it shows than its first characters, four to a pixel, can fill.
        const QString shown = text.left(4 * qsizetype(std::max(width, 0)) + 64);
        const QString elided = cell.fontMetrics.elidedText(shown, cell.textElideMode, width);
        if (shown.size() == text.size() || elided != shown)
            return laidOut(elided);
    }
    std::unique_ptr<QTextLayout> whole = laidOut(text);
    if (whole->lineAt(0).naturalTextWidth() <= width)
        return whole;
    return laidOut(cell.fontMetrics.elidedText(text, cell.textElideMode, width));
}

// Draws the cell's text as the style does: within the focus frame's margin, elided where it is
// wider, aligned as the cell says.
void DrawLineOfText(QPainter* painter, const QStyleOptionViewItem& cell, const QStyle& style)
{
    const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
    const QRect area = cell.rect.adjusted(margin, 0, -margin, 0);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setTextDirection(cell.direction);
    option.setAlignment(QStyle::visualAlignment(cell.direction, cell.displayAlignment));
    const std::unique_ptr<QTextLayout> line = LineOfText(cell, option, area.width());
    // The style aligns the line by the height of the whole text's line, which an elided text
    // keeps unless its cut part needed a font of other heights: such a line is aligned by what
    // shows.
    const int top = QStyle::alignedRect(Qt::LayoutDirectionAuto, cell.displayAlignment,
                                        QSize(area.width(), qRound(line->lineAt(0).height())), area)
                        .top();
    line->draw(painter, QPointF(area.x(), top));
}

// Draws a cell of one line of text alone as the style would, with its background and
// selection from the style; false, drawing nothing, for any other cell.
bool PaintPlainTextCell(QPainter* painter, const QStyleOptionViewItem& cell, const QStyle& style)
{
    if (!IsPlainTextCell(cell, style))
        return false;
    painter->save();
    painter->setClipRegion(painter->hasClipping() ? (painter->clipRegion() & cell.rect) : QRegion(cell.rect));
    style.drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, cell.widget);
    if (!cell.text.isEmpty()) {
        QPalette::ColorGroup group = cell.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(cell.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->setPen(cell.palette.color(group, cell.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                       : QPalette::Text));
        DrawLineOfText(painter, cell, style);
    }
    painter->restore();
    return true;
}

} // namespace

TNaxGridDelegate::TNaxGridDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void TNaxGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const auto* model = qobject_cast<const TNaxGridModel*>(index.model());
    const bool pictureCell = model && !model->IsGroupRow(index) && index.column() < int(model->Columns().size())
        && model->Columns()[size_t(index.column())].kind == TNaxGridColumnKind::Picture;
    if (!pictureCell && PaintPlainTextCell(painter, cell, *style))
        return;
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    if (!pictureCell)
        return;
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
