#pragma once

#include "NaxException.h"

#include <QString>

class TNaxMetaData_Field;

// Typed search values become SQL here, and only here: every value a user typed reaches the
// statement as a quoted literal with its quotes doubled, or as a number or date that was
// checked first. So no typed text can change what a statement does.

// A typed value that the field cannot hold: the user's mistake, shown as it is.
class ENaxQueryInputError : public Exception {
public:
    using Exception::Exception;
};

// The text as a quoted literal, its single quotes doubled. NUL characters are left out:
// the server's texts cannot hold them, and the connection would end the statement there.
QString NaxTextLiteral(const QString& text);

// Upper or lower case by the Norwegian rules (æøå), whatever the machine's locale.
QString NaxNorwegianUpper(const QString& text);
QString NaxNorwegianLower(const QString& text);

// How the field's type decides the form of a compared value.
enum class TNaxValueKind { Number, Date, Text };
TNaxValueKind NaxValueKindOf(TNaxMetaData_Field& field);

// The value as the SQL literal that the field is compared with: a number as digits with a
// decimal point (a decimal comma is accepted), a date (day.month.year, optionally with a
// time) quoted in that form, anything else quoted. A value that is no number or date of a
// number or date field raises ENaxQueryInputError naming the field.
QString NaxFieldLiteral(TNaxMetaData_Field& field, const QString& value);

// A sub-query stands for itself, but it must be one SELECT: no statement separator, no
// comment, balanced quotes and brackets. Anything else raises ENaxQueryInputError naming
// the field.
void NaxCheckSubQuery(TNaxMetaData_Field& field, const QString& subQuery);
