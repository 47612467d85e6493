#pragma once

#include <QVariant>
#include <functional>

class QDateTimeEdit;
class QLineEdit;
class QWidget;
class TOracleDataSet;
class TOracleField;

// Whether a change of the focus (QApplication::focusChanged) leaves the widget, or a
// widget inside it, for another widget of its window. The focus going nowhere (a window
// deactivated or a widget destroyed) or to another window (a message box, a pop-up)
// leaves nothing.
bool OracleFocusLeaves(const QWidget* widget, const QWidget* old, const QWidget* now);

// A date editor that can show NULL: its minimum stands for it, shown blank.
void OracleAllowNullDate(QDateTimeEdit* edit);
void OracleShowDate(QDateTimeEdit* edit, const QVariant& value);
QVariant OracleEditedDate(const QDateTimeEdit* edit);

// A date field's value as the grids show it: a date without a time of day as a date, any
// other as a date and time; NULL stays NULL.
QVariant OracleDateForView(const QVariant& value);
// A row's date as a grid cell shows it: as OracleDateForView gives it, or, for a value the
// server holds and the client has no date for (before year 1, after 9999, infinity), the
// server's ISO text ("0044-03-15 BC", "10000-01-01", "infinity"; a time at midnight left
// out, as for the other dates), never nothing.
QVariant OracleDateCellForView(const TOracleDataSet& dataSet, int row, const TOracleField& field);
// The user's short date format with the year in full, so that a date's text reads back as
// the same date whatever its century.
QString OracleDateFormat();
// A date field's value as text for an editor that shows it as text: as the grids show it, in
// the user's short format with the year in full; empty for NULL.
QString OracleDateText(const QVariant& value);
// The date and time a typed text names, read as OracleDateText writes it, in the user's
// short format (the year in full or not, with or without a time) or as ISO; NULL for an
// empty text. A text that is no date raises an exception that says how to write one.
QVariant OracleTypedDate(const QString& text);

// A decimal number's text as the user's locale writes it on screen, in grids and in their
// editors and in line edits: the point replaced by the locale's decimal sign, so that no
// digit is rounded away. Files keep the point; a typed decimal comma is read back by the field.
QString OracleDecimalForView(QString text);

// Adds the look-up button to the end of a line edit.
void OracleAddLookupButton(QLineEdit* edit, const std::function<void()>& clicked);
// Adds a button to the end of a line edit that holds a date as OracleDateText writes it: it
// opens a calendar at the typed date, or at today; a date clicked there is written into the
// edit in the user's format, and then told.
void OracleAddCalendarButton(QLineEdit* edit, const std::function<void()>& picked);
