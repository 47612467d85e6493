#include "OracleEditorSupport.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

bool OracleFocusLeaves(const QWidget* widget, const QWidget* old, const QWidget* now)
{
    if (!widget || !old || !now || (old != widget && !widget->isAncestorOf(old)))
        return false;
    return now != widget && !widget->isAncestorOf(now) && now->window() == widget->window();
}

void OracleAllowNullDate(QDateTimeEdit* edit)
{
    if (edit->specialValueText().isEmpty())
        edit->setSpecialValueText(QStringLiteral(" "));
}

void OracleShowDate(QDateTimeEdit* edit, const QVariant& value)
{
    edit->setDateTime(value.isNull() ? edit->minimumDateTime() : value.toDateTime());
}

QVariant OracleEditedDate(const QDateTimeEdit* edit)
{
    return edit->dateTime() == edit->minimumDateTime() ? QVariant() : QVariant(edit->dateTime());
}

void OracleAddLookupButton(QLineEdit* edit, const std::function<void()>& clicked)
{
    // The look-up button of the grids this replaces showed an ellipsis.
    const int side = edit->fontMetrics().height();
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setPen(edit->palette().color(QPalette::Text));
        painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("…"));
    }
    QAction* action = edit->addAction(QIcon(pixmap), QLineEdit::TrailingPosition);
    QObject::connect(action, &QAction::triggered, edit, clicked);
}
