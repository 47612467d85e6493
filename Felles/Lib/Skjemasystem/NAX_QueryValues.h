#pragma once

#include "NaxException.h"

#include <QDateTime>
#include <QString>
#include <optional>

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

// A date as users type it: day.month.year, the year with four digits or two (00-49 this
// century, 50-99 the last), optionally with hours and minutes and seconds. None when the
// text is no such date.
std::optional<QDateTime> NaxTypedDateTime(const QString& text);

// How the field's type decides the form of a compared value.
enum class TNaxValueKind { Number, Date, Text };
TNaxValueKind NaxValueKindOf(TNaxMetaData_Field& field);

// The value as the SQL literal that the field is compared with: a number as digits with a
// decimal point (a decimal comma is accepted), a typed date quoted as an ISO date (with its
// time, unless that is midnight), anything else quoted. A value that is no number or date of a
// number or date field raises ENaxQueryInputError naming the field.
QString NaxFieldLiteral(TNaxMetaData_Field& field, const QString& value);

// A sub-query as the operand of IN: the value in brackets as a whole, unless it is one
// bracketed group already, so that nothing in it reaches beyond the IN. It must be a SELECT:
// no statement separator, no comment, balanced quotes and brackets. Anything else raises
// ENaxQueryInputError naming the field.
QString NaxBracketedSubQuery(TNaxMetaData_Field& field, const QString& subQuery);
