#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// What the two small registration dialogs share: their bold captions, their OK and Cancel
// row, and how a typed name becomes an id.
namespace NaxeNyOppforing {

QLabel* BoldLabel(const QString& caption, QWidget* parent);

// Puts the panel above an OK and Cancel row into the dialog.
void LayOut(QDialog& dialog, QWidget* panel, QPushButton*& okButton, QPushButton*& cancelButton);

// Shows the dialog modally and frees it on every path. Cancel raises the silent abort. With
// OK and a name that is not empty, name := the typed name and registerEntry gives the id;
// an empty name, or an id of 0 or less, raises refusal once the dialog is freed.
qint64 RegisterTypedName(std::unique_ptr<QDialog> dialog, const QLineEdit& nameEdit,
                         const std::function<QVariant()>& registerEntry, QString& name, const QString& refusal);

} // namespace NaxeNyOppforing
