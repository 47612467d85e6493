#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <utility>

// Text and value routines of the in-house library.

// The text ends with the suffix, compared without regard to case.
bool ZyEndsText(const QString& text, const QString& suffix);

// Clears the list and adds each part of the text before a separator, empty parts included;
// the rest after the last separator is added (untrimmed) only when it is not blank. Returns
// the number of entries.
int ZySplitString(QStringList& list, const QString& text, QChar separator);

// A sorted copy of strings with their objects, as a sorted string list keeps them: in text
// order without regard to case; a string that is there already (in any case) is left out
// with its object, the first one kept.
template <class TObject>
QList<std::pair<QString, TObject>> CreateSortedCopy(const QList<std::pair<QString, TObject>>& list)
{
    QList<std::pair<QString, TObject>> sorted = list;
    const auto less = [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; };
    std::stable_sort(sorted.begin(), sorted.end(), less);
    const auto same = [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) == 0; };
    sorted.erase(std::unique(sorted.begin(), sorted.end(), same), sorted.end());
    return sorted;
}

// Splits at the first character that is in `characters`. False, with the whole text as head
// and an empty tail, when there is none.
bool ZySplitAtFirst(const QString& text, const QString& characters, QString& head, QString& tail);

// "YES", "TRUE" and "1" are true, "NO", "FALSE" and "0" false, in any case; anything else
// gives false with `ok` cleared.
bool ZyTryStrToBool(const QString& text, bool& ok);

// As ZyTryStrToBool, raising an error for any other text.
bool ZyStrToBool(const QString& text);

// The whole number in the text, blanks around it allowed; any other text, or a number out
// of the type's range, raises "'text' is not a valid integer value".
qint64 ZyStrToInt64(const QString& text);
int ZyStrToInt(const QString& text);

// Equal when compared without regard to the case of ASCII letters.
bool ZySameText(const QString& a, const QString& b);

// The text with the path delimiter of this platform at its end.
QString ZyIncludeTrailingBackslash(const QString& text);

// The rest of the text from the 1-based position.
QString ZyCopyFrom(const QString& text, qsizetype position);

// The text before the first occurrence of `part`; the whole text when it does not occur.
QString ZyHeadBefore(const QString& text, const QString& part);

// The last n characters, all of them when the text is shorter.
QString ZyRightStr(const QString& text, qsizetype n);

template <typename T>
T ZyIif(bool condition, const T& whenTrue, const T& whenFalse)
{
    return condition ? whenTrue : whenFalse;
}

// Neither null nor unassigned.
bool ZyVariantHasValue(const QVariant& value);

// Has a value that compares equal to "1": the text "1" or the number 1.
bool ZyVariantIsOne(const QVariant& value);
