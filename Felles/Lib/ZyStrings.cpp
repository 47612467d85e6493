/*
 * Parses and compares text for the library: case-insensitive tests, splits, 1-based slicing, and
 * checks on variants. The conversions to bool and to integers raise Exception with the offending
 * text. The other routines do not throw and fall back to the whole text or an empty one when a
 * position or count is out of range.
 */
#include "ZyStrings.h"

#include "NaxException.h"

#include <QDir>
#include <limits>

namespace {

qint64 IntegerInRange(const QString& text, qint64 lowest, qint64 highest)
{
    // toLongLong fails on fractions, on blanks alone and on values beyond qint64, so "1.5" leaves
    // whole false; narrower ranges such as int are checked after.
    bool whole = false;
    const qint64 value = text.trimmed().toLongLong(&whole);
    if (!whole || value < lowest || value > highest)
        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

} // namespace

bool ZyEndsText(const QString& text, const QString& suffix)
{
    return text.endsWith(suffix, Qt::CaseInsensitive);
}

int ZySplitString(QStringList& list, const QString& text, QChar separator)
{
    list = text.split(separator);
    // split always yields at least one part, so constLast has an entry: "a;b;" gives "a", "b", ""
    // and then 2 entries, and an empty text gives 0.
    if (list.constLast().trimmed().isEmpty())
        list.removeLast();
    return int(list.size());
}

bool ZySplitAtFirst(const QString& text, const QString& characters, QString& head, QString& tail)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (characters.contains(text[i])) {
            head = text.left(i);
            // The separator belongs to neither part: "key=value" split at "=" gives "key" and
            // "value".
            tail = text.mid(i + 1);
            return true;
        }
    }
    head = text;
    tail.clear();
    return false;
}

bool ZyTryStrToBool(const QString& text, bool& ok)
{
    const QString upper = text.toUpper();
    // ok is set first and cleared only when neither group matches.
    ok = true;
    if (upper == QLatin1String("YES") || upper == QLatin1String("TRUE") || upper == QLatin1String("1"))
        return true;
    if (upper == QLatin1String("NO") || upper == QLatin1String("FALSE") || upper == QLatin1String("0"))
        return false;
    ok = false;
    return false;
}

bool ZyStrToBool(const QString& text)
{
    bool ok = false;
    const bool value = ZyTryStrToBool(text, ok);
    if (!ok)
        throw Exception(QStringLiteral("Couldn't cast ") + text + QStringLiteral(" to boolean."));
    return value;
}

qint64 ZyStrToInt64(const QString& text)
{
    return IntegerInRange(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

int ZyStrToInt(const QString& text)
{
    return int(IntegerInRange(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool ZySameText(const QString& a, const QString& b)
{
    // Texts of different length are never equal. Only A to Z are folded, so letters outside ASCII
    // must match case exactly.
    if (a.size() != b.size())
        return false;
    const auto lower = [](QChar c) {
        return c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? QChar(c.unicode() + ('a' - 'A')) : c;
    };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

QString ZyIncludeTrailingBackslash(const QString& text)
{
    return text.endsWith(QDir::separator()) ? text : text + QDir::separator();
}

QString ZyCopyFrom(const QString& text, qsizetype position)
{
    // Position 1 or less gives the whole text; "abcdef" from 3 gives "cdef", and a position past
    // the end gives an empty text.
    return text.mid(std::max<qsizetype>(position, 1) - 1);
}

QString ZyHeadBefore(const QString& text, const QString& part)
{
    // An empty part would be found at index 0 and give an empty head, so it is treated as not
    // occurring.
    const qsizetype index = part.isEmpty() ? -1 : text.indexOf(part);
    return index < 0 ? text : text.left(index);
}

QString ZyRightStr(const QString& text, qsizetype n)
{
    // right would return the whole text for a negative count, so 0 and below are turned into an
    // empty text here.
    return n <= 0 ? QString() : text.right(n);
}

bool ZyVariantHasValue(const QVariant& value)
{
    return value.isValid() && !value.isNull();
}

bool ZyVariantIsOne(const QVariant& value)
{
    if (!ZyVariantHasValue(value))
        return false;
    // A text counts only when it is exactly "1", so "1.0" or " 1" does not.
    if (value.typeId() == QMetaType::QString)
        return value.toString() == QLatin1String("1");
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    // A bool true converts to 1.0 but is left out; an int 1 or a double 1.0 counts.
    return isNumber && value.typeId() != QMetaType::Bool && number == 1.0;
}
