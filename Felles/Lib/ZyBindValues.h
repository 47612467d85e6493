#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// A value for a :name of a statement, so that the statement's text stays the same whatever
// the value: the translation is cached by text and the server keeps one plan for it.
// The QVariant's type decides the variable's: whole numbers and booleans (as 0 and 1) bind
// as integers, other numbers as floats, dates and date-times as dates, byte arrays as
// BLOBs, texts and null QVariants as strings (an empty text is NULL, as in Oracle). Any
// other type is an internal error.
struct TZyBindValue {
    QString name; // without the colon, in any case
    QVariant value;
};

using TZyBindValues = QList<TZyBindValue>;
