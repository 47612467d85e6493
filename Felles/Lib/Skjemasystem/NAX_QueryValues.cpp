#include "NAX_QueryValues.h"

#include "NAX_MetaDataField.h"
#include "OracleSqlTokenizer.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace {

const QLocale& NorwegianLocale()
{
    static const QLocale locale(QLocale::NorwegianBokmal, QLocale::Norway);
    return locale;
}

QString FieldNameForUser(TNaxMetaData_Field& field)
{
    const QString displayName = field.GetDisplayName();
    return displayName.isEmpty() ? field.GetName() : displayName;
}

[[noreturn]] void RaiseInputError(TNaxMetaData_Field& field, const QString& expected, const QString& value)
{
    throw ENaxQueryInputError(QStringLiteral("Feltet «%1» krever %2, men verdien var: %3")
                                  .arg(FieldNameForUser(field), expected, value));
}

// Digits with an optional sign and a decimal comma or point; no exponent, no grouping.
QString NumberLiteral(TNaxMetaData_Field& field, const QString& value)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*([+-]?)(\d+(?:[.,]\d*)?|[.,]\d+)\s*$)"));
    const QRegularExpressionMatch match = number.match(value);
    if (!match.hasMatch())
        RaiseInputError(field, QStringLiteral("et tall"), value);
    QString digits = match.captured(2).replace(u',', u'.');
    if (digits.startsWith(u'.'))
        digits.prepend(u'0');
    if (digits.endsWith(u'.'))
        digits.chop(1);
    return (match.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString()) + digits;
}

// The dates users type: day.month.year with a two- or four-digit year, optionally a time.
QString DateLiteral(TNaxMetaData_Field& field, const QString& value)
{
    static const QStringList dateTimeFormats{QStringLiteral("d.M.yyyy H:mm:ss"), QStringLiteral("d.M.yyyy H:mm"),
                                             QStringLiteral("d.M.yy H:mm:ss"), QStringLiteral("d.M.yy H:mm")};
    static const QStringList dateFormats{QStringLiteral("d.M.yyyy"), QStringLiteral("d.M.yy")};
    const QString text = value.simplified();
    for (const QString& format : dateFormats) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid())
            return NaxTextLiteral(date.toString(QStringLiteral("dd.MM.yyyy")));
    }
    for (const QString& format : dateTimeFormats) {
        const QDateTime dateTime = QDateTime::fromString(text, format);
        if (dateTime.isValid())
            return NaxTextLiteral(dateTime.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    }
    RaiseInputError(field, QStringLiteral("en dato (dag.måned.år)"), value);
}

} // namespace

QString NaxTextLiteral(const QString& text)
{
    return PostgresStringLiteral(QString(text).remove(QChar(u'\0')));
}

QString NaxNorwegianUpper(const QString& text)
{
    return NorwegianLocale().toUpper(text);
}

QString NaxNorwegianLower(const QString& text)
{
    return NorwegianLocale().toLower(text);
}

TNaxValueKind NaxValueKindOf(TNaxMetaData_Field& field)
{
    switch (field.GetFieldType()) {
    case ftInteger:
    case ftFloat:
        return TNaxValueKind::Number;
    case ftDate:
        return TNaxValueKind::Date;
    default:
        return TNaxValueKind::Text;
    }
}

QString NaxFieldLiteral(TNaxMetaData_Field& field, const QString& value)
{
    switch (NaxValueKindOf(field)) {
    case TNaxValueKind::Number:
        return NumberLiteral(field, value);
    case TNaxValueKind::Date:
        return DateLiteral(field, value);
    case TNaxValueKind::Text:
        break;
    }
    return NaxTextLiteral(value);
}

void NaxCheckSubQuery(TNaxMetaData_Field& field, const QString& subQuery)
{
    const auto refuse = [&] { RaiseInputError(field, QStringLiteral("én SELECT som underspørring"), subQuery); };
    static const QRegularExpression select(QStringLiteral(R"(^[\s(]*select\s)"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (!select.match(subQuery).hasMatch())
        refuse();
    // A quote opens a string or a quoted name, which runs to the next such quote; Oracle's
    // q'[...]' quoting is refused, since its end cannot be found this way.
    QChar openQuote;
    int depth = 0;
    for (qsizetype i = 0; i < subQuery.size(); ++i) {
        const QChar c = subQuery[i];
        const QChar next = i + 1 < subQuery.size() ? subQuery[i + 1] : QChar();
        const QChar previous = i > 0 ? subQuery[i - 1] : QChar();
        if (c.isNull())
            refuse();
        if (!openQuote.isNull()) {
            if (c == openQuote)
                openQuote = QChar();
        } else if (c == u'\'' || c == u'"') {
            if (c == u'\'' && previous.toLower() == u'q')
                refuse();
            openQuote = c;
        } else if (c == u';' || (c == u'-' && next == u'-') || (c == u'/' && next == u'*')) {
            refuse();
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth < 0) {
            refuse();
        }
    }
    if (!openQuote.isNull() || depth != 0)
        refuse();
}
