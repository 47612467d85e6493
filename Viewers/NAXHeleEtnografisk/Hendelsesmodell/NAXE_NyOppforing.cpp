/*
 * Shared pieces of the place and actor dialogs: a bold caption, a layout that stacks a panel over
 * an OK and Cancel row, and the modal run that turns a typed name into an id. The caller builds
 * the dialog and hands its ownership to RegisterTypedName, which runs it and frees it.
 */
#include "NAXE_NyOppforing.h"

#include "NAX_Basis.h"
#include "NaxException.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace NaxeNyOppforing {

QLabel* BoldLabel(const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

void LayOut(QDialog& dialog, QWidget* panel, QPushButton*& okButton, QPushButton*& cancelButton)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    okButton = buttons->button(QDialogButtonBox::Ok);
    cancelButton = buttons->button(QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(panel);
    layout->addStretch();
    layout->addWidget(buttons);
    dialog.setSizeGripEnabled(false);
}

qint64 RegisterTypedName(std::unique_ptr<QDialog> dialog, const QLineEdit& nameEdit,
                         const std::function<QVariant()>& registerEntry, QString& name, const QString& refusal)
{
    // Cancel raises the abort before anything is read, so name is left as it was and registerEntry
    // is never called.
    if (dialog->exec() != QDialog::Accepted)
        RaiseOperationAborted();
    qint64 id = 0;
    if (!nameEdit.text().isEmpty()) {
        name = nameEdit.text();
        id = registerEntry().toLongLong();
    }
    // The dialog is freed before the check, so it is gone on both the return and the refusal path;
    // id stays 0 for an empty name, which takes the refusal.
    dialog.reset();
    if (id <= 0)
        throw Exception(refusal);
    return id;
}

} // namespace NaxeNyOppforing
