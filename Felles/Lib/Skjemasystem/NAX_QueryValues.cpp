/*
 * Turns typed search values into SQL literals. NaxFieldLiteral picks a form from the field's type
 * through NaxValueKindOf: numbers go through NumberLiteral, dates through NaxTypedDateTime and
 * DateLiteral, and everything else straight to NaxTextLiteral, which also quotes the formatted
 * dates. Every rejected value goes through RaiseInputError, so the ENaxQueryInputError names the
 * field by its display name, or by its name when that is empty. NaxBracketedSubQuery checks a
 * sub-query's quotes and brackets in one scan before wrapping it for an IN. The locale and the
 * regular expressions are function-local statics, built once on first use.
 */
#include "NAX_QueryValues.h"

#include "NAX_MetaDataField.h"
#include "OracleSqlTokenizer.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace {

const QLocale& NorwegianLocale()
{
    // Built on the first call only; the returned reference stays valid for the rest of the
    // program.
    static const QLocale locale(QLocale::NorwegianBokmal, QLocale::Norway);
    return locale;
}

QString FieldNameForUser(TNaxMetaData_Field& field)
{
    const QString displayName = field.GetDisplayName();
    // An empty display name falls back to the field's internal name, so the message still has
    // something to show.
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
    // Group 1 is the sign and group 2 the digits. The alternation accepts "12", "12.", "12,5" and
    // ",5", with blanks around them, but rejects "." alone, exponents such as "1e3" and grouped
    // digits such as "1 000".
    static const QRegularExpression number(QStringLiteral(R"(^\s*([+-]?)(\d+(?:[.,]\d*)?|[.,]\d+)\s*$)"));
    const QRegularExpressionMatch match = number.match(value);
    if (!match.hasMatch())
        RaiseInputError(field, QStringLiteral("et tall"), value);
    // Worked through: " -,5 " gives sign "-" and digits ",5", which becomes ".5", then "0.5", so
    // the result is "-0.5". "+12," becomes "12." and then "12", and the plus sign is dropped.
    QString digits = match.captured(2).replace(u',', u'.');
    if (digits.startsWith(u'.'))
        digits.prepend(u'0');
    if (digits.endsWith(u'.'))
        digits.chop(1);
    return (match.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString()) + digits;
}

// The dates users type, as ISO dates, which the server reads alike whatever the session's
// DateStyle.
QString DateLiteral(TNaxMetaData_Field& field, const QString& value)
{
    const std::optional<QDateTime> dateTime = NaxTypedDateTime(value);
    if (!dateTime)
        RaiseInputError(field, QStringLiteral("en dato (dag.måned.år)"), value);
    // A typed time of exactly 00:00 or 00:00:00 is written like a date without a time, since only
    // the time value is compared.
    const QString format = dateTime->time() == QTime(0, 0) ? QStringLiteral("yyyy-MM-dd")
                                                           : QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // The ISO text is quoted like any other text, so the literal reaches the statement in single
    // quotes.
    return NaxTextLiteral(dateTime->toString(format));
}

} // namespace

std::optional<QDateTime> NaxTypedDateTime(const QString& text)
{
    static const QRegularExpression typed(
        QStringLiteral(R"(^(\d{1,2})\.(\d{1,2})\.(\d{4}|\d{2})(?: (\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    // simplified() trims the text and collapses runs of whitespace to one space, so the single
    // space in the pattern matches any blanks typed between the date and the time.
    const QRegularExpressionMatch match = typed.match(text.simplified());
    if (!match.hasMatch())
        return std::nullopt;
    // For example, "49" becomes 2049 and "50" becomes 1950; a four-digit year is used as typed.
    int year = match.captured(3).toInt();
    // A two-digit year is 2000-2049 for 00-49 and 1950-1999 for 50-99, as the server has
    // always read them.
    if (match.capturedLength(3) == 2)
        year += year < 50 ? 2000 : 1900;
    // QDate takes year, month, day, while the text is day.month.year, hence captures 3, 2, 1. An
    // impossible day, such as 31 in a 30-day month, gives an invalid date rather than rolling
    // over.
    const QDate date(year, match.captured(2).toInt(), match.captured(1).toInt());
    // Missing seconds leave capture 6 empty, and toInt turns that into 0. An hour over 23 or a
    // minute over 59 makes the time invalid, and so the result is none.
    const QTime time = match.capturedLength(4) == 0
        ? QTime(0, 0)
        : QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

QString NaxTextLiteral(const QString& text)
{
    // The copy is needed because remove() changes the string in place, and the argument is const.
    return OracleStringLiteral(QString(text).remove(QChar(u'\0')));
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
    // Every field type other than these three is compared as quoted text.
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
        // Text breaks out to the single return below, which also covers a value outside the
        // enumerators.
        break;
    }
    return NaxTextLiteral(value);
}

QString NaxBracketedSubQuery(TNaxMetaData_Field& field, const QString& subQuery)
{
    // RaiseInputError throws, so refuse() never returns and the scan stops at the first rejected
    // character.
    const auto refuse = [&] { RaiseInputError(field, QStringLiteral("én SELECT som underspørring"), subQuery); };
    // Leading blanks and opening brackets may come before "select", which needs whitespace after
    // it. So "(( SELECT x" passes, but "selectx" or a statement that starts with another word does
    // not.
    static const QRegularExpression select(QStringLiteral(R"(^[\s(]*select\s)"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (!select.match(subQuery).hasMatch())
        refuse();
    // A quote opens a string or a quoted name, which runs to the next such quote; Oracle's
    // q'[...]' quoting is refused, since its end cannot be found this way.
    QChar openQuote;
    int depth = 0;
    // Whether the bracket that opens the value closes only at its end.
    bool oneGroup = subQuery.startsWith(u'(');
    for (qsizetype i = 0; i < subQuery.size(); ++i) {
        const QChar c = subQuery[i];
        const QChar next = i + 1 < subQuery.size() ? subQuery[i + 1] : QChar();
        const QChar previous = i > 0 ? subQuery[i - 1] : QChar();
        // A NUL character is refused anywhere, inside quotes too.
        if (c.isNull())
            refuse();
        // Inside a quote only the matching quote counts, so semicolons, dashes and brackets inside
        // strings or quoted names are ignored. A doubled quote closes the quote and reopens it,
        // which leaves the state as it was.
        if (!openQuote.isNull()) {
            if (c == openQuote)
                openQuote = QChar();
        } else if (c == u'\'' || c == u'"') {
            // An apostrophe right after q or Q is refused as the start of q-quoting.
            if (c == u'\'' && previous.toLower() == u'q')
                refuse();
            openQuote = c;
        } else if (c == u';' || (c == u'-' && next == u'-') || (c == u'/' && next == u'*')) {
            refuse();
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            // A closing bracket with no open bracket to match is refused at once.
            if (--depth < 0)
                refuse();
            // For example, in "(select a from t)" the depth returns to 0 only at the last
            // character, so oneGroup stays true and the text is returned unchanged. In "(select a)
            // union (select b)" it reaches 0 earlier, so the text is wrapped as "((select a) union
            // (select b))".
            if (depth == 0 && i + 1 < subQuery.size())
                oneGroup = false;
        }
    }
    // A quote or bracket still open at the end is refused.
    if (!openQuote.isNull() || depth != 0)
        refuse();
    // Text that does not start with '(' has oneGroup false from the start, and nothing sets it
    // back to true, so such text is wrapped.
    return oneGroup ? subQuery : QLatin1Char('(') + subQuery + QLatin1Char(')');
}
