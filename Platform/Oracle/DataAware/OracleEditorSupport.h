#pragma once

#include <QVariant>
#include <functional>

class QDateTimeEdit;
class QLineEdit;
class QWidget;

// Whether a change of the focus (QApplication::focusChanged) leaves the widget, or a
// widget inside it, for another widget of its window. The focus going nowhere (a window
// deactivated or a widget destroyed) or to another window (a message box, a pop-up)
// leaves nothing.
bool OracleFocusLeaves(const QWidget* widget, const QWidget* old, const QWidget* now);

// A date editor that can show NULL: its minimum stands for it, shown blank. Shared by the
// date links and the grid's date cells.
void OracleAllowNullDate(QDateTimeEdit* edit);
void OracleShowDate(QDateTimeEdit* edit, const QVariant& value);
QVariant OracleEditedDate(const QDateTimeEdit* edit);

// Adds the look-up button to the end of a line edit.
void OracleAddLookupButton(QLineEdit* edit, const std::function<void()>& clicked);
