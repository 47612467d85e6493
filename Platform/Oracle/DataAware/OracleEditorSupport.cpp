#include "OracleEditorSupport.h"

#include "NaxException.h"
#include "OracleDataSet.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QLocale>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <algorithm>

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

QVariant OracleDateForView(const QVariant& value)
{
    if (value.isNull())
        return {};
    const QDateTime dateTime = value.toDateTime();
    return dateTime.time() == QTime(0, 0) ? QVariant(dateTime.date()) : QVariant(dateTime);
}

QVariant OracleDateCellForView(const TOracleDataSet& dataSet, int row, const TOracleField& field)
{
    const QVariant value = dataSet.RowValue(row, field);
    if (value.isNull() || value.toDateTime().isValid())
        return OracleDateForView(value);
    const std::optional<QByteArrayView> text = dataSet.RowFetchedText(row, field);
    if (!text)
        return {};
    // Without the time at midnight, as the other dates show.
    static const QRegularExpression midnight(QStringLiteral(" 00:00:00(?=( BC)?$)"));
    return OracleString(*text).remove(midnight);
}

namespace {

QString WithFullYear(QString format)
{
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString DateTimeFormat()
{
    return WithFullYear(QLocale().dateTimeFormat(QLocale::ShortFormat));
}

// The format that also reads a day and a month typed without their leading zero ("1.1.1850"):
// the padded format reads only two digits there.
QString WithShortDayAndMonth(QString format)
{
    static const QRegularExpression day(QStringLiteral("(?<!d)dd(?!d)"));
    static const QRegularExpression month(QStringLiteral("(?<!M)MM(?!M)"));
    return format.replace(day, QStringLiteral("d")).replace(month, QStringLiteral("M"));
}

} // namespace

QString OracleDateFormat()
{
    return WithFullYear(QLocale().dateFormat(QLocale::ShortFormat));
}

QString OracleDateText(const QVariant& value)
{
    const QVariant shown = OracleDateForView(value);
    if (shown.typeId() == QMetaType::QDate)
        return QLocale().toString(shown.toDate(), OracleDateFormat());
    return shown.isNull() ? QString() : QLocale().toString(shown.toDateTime(), DateTimeFormat());
}

QVariant OracleTypedDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QLocale locale;
    for (const QString& format : {DateTimeFormat(), locale.dateTimeFormat(QLocale::ShortFormat)}) {
        for (const QString& read : {format, WithShortDayAndMonth(format)}) {
            if (const QDateTime dateTime = locale.toDateTime(trimmed, read); dateTime.isValid())
                return dateTime;
        }
    }
    for (const QString& format : {OracleDateFormat(), locale.dateFormat(QLocale::ShortFormat)}) {
        for (const QString& read : {format, WithShortDayAndMonth(format)}) {
            if (const QDate date = locale.toDate(trimmed, read); date.isValid())
                return date.startOfDay();
        }
    }
    if (const QDateTime dateTime = QDateTime::fromString(trimmed, Qt::ISODateWithMs); dateTime.isValid())
        return dateTime;
    if (const QDate date = QDate::fromString(trimmed, Qt::ISODate); date.isValid())
        return date.startOfDay();
    // The pattern as users write it by hand: "dd.mm.åååå", not the formatter's "dd.MM.yyyy".
    const QString pattern = OracleDateFormat().toLower().replace(u'y', QStringLiteral("å"));
    throw Exception(QStringLiteral("«%1» er ingen dato. Skriv datoen som %2.").arg(text, pattern));
}

QString OracleDecimalForView(QString text)
{
    // A number's text is short: a plain look for the point costs less than the call of a search.
    const auto found = std::find(text.cbegin(), text.cend(), u'.');
    if (found == text.cend())
        return text;
    const qsizetype point = found - text.cbegin();
    // A grid asks for every number it shows, and the default locale's decimal sign comes
    // through a lock and a copy: it is read again only when the default locale is another
    // than at the last call.
    thread_local struct {
        QLocale locale = QLocale::c();
        QString sign = QStringLiteral(".");
        bool point = true;
    } last;
    if (const QLocale current; current != last.locale) {
        last.sign = current.decimalPoint();
        last.point = last.sign == QLatin1String(".");
        last.locale = current;
    }
    // The text is the caller's own: a sign of one character replaces the point in place.
    if (!last.point)
        text.replace(point, 1, last.sign);
    return text;
}

namespace {

// A button at the end of a line edit that shows the glyph.
QAction* AddGlyphButton(QLineEdit* edit, const QString& glyph)
{
    const int side = edit->fontMetrics().height();
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setPen(edit->palette().color(QPalette::Text));
        painter.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
    }
    return edit->addAction(QIcon(pixmap), QLineEdit::TrailingPosition);
}

} // namespace

void OracleAddLookupButton(QLineEdit* edit, const std::function<void()>& clicked)
{
    // The look-up button of the grids this replaces showed an ellipsis.
    QObject::connect(AddGlyphButton(edit, QStringLiteral("…")), &QAction::triggered, edit, clicked);
}

void OracleAddCalendarButton(QLineEdit* edit, const std::function<void()>& picked)
{
    QAction* action = AddGlyphButton(edit, QStringLiteral("▾"));
    action->setToolTip(QStringLiteral("Velg dato i kalenderen"));
    QObject::connect(action, &QAction::triggered, edit, [edit, picked] {
        // A child of the editor, so that an editor of a grid stays open while it is shown.
        auto* calendar = new QCalendarWidget(edit);
        calendar->setObjectName(QStringLiteral("kalender"));
        calendar->setWindowFlags(Qt::Popup);
        calendar->setAttribute(Qt::WA_DeleteOnClose);
        QDate shown;
        try {
            shown = OracleTypedDate(edit->text()).toDate();
        } catch (const Exception&) {
            // A text that is no date yet: the calendar opens at today.
        }
        calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
        QObject::connect(calendar, &QCalendarWidget::clicked, edit, [edit, calendar, picked](QDate date) {
            edit->setText(QLocale().toString(date, OracleDateFormat()));
            calendar->close();
            edit->setFocus();
            picked();
        });
        calendar->move(edit->mapToGlobal(QPoint(0, edit->height())));
        calendar->show();
    });
}
