/*
 * Builds a modal list dialog of role names, where each item carries its role id under
 * Qt::UserRole, and returns the id of the row the user leaves selected on OK. Execute fills a new
 * dialog from the given pairs in their order and runs it through RunNaxDialog. Any result other
 * than Accepted becomes the operation abort. An OK with no row selected becomes an exception with
 * a message.
 */
#include "rolleVelger.h"

#include "NAX_Basis.h"
#include "NAX_Dialogs.h"
#include "NaxException.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>
#include <memory>

Tfrm_rollevelger::Tfrm_rollevelger(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_rollevelger"));
    setWindowTitle(QStringLiteral("Velg rolle "));
    auto* layout = new QVBoxLayout(this);
    listboxRoller = new QListWidget(this);
    listboxRoller->setObjectName(QStringLiteral("listboxRoller"));
    layout->addWidget(listboxRoller, 1);
    knapper = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(knapper, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knapper, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(knapper);
}

int Tfrm_rollevelger::Execute(const std::vector<TRolleValg>* roller)
{
    NAX_ASSERT(roller);
    // The dialog is owned by the unique_ptr, so it is destroyed on every exit, including the abort
    // and the exception below.
    const auto dialog = std::make_unique<Tfrm_rollevelger>();
    for (const auto& [navn, id] : *roller) {
        auto* item = new QListWidgetItem(navn, dialog->listboxRoller);
        item->setData(Qt::UserRole, id);
    }
    if (RunNaxDialog(*dialog) != QDialog::Accepted)
        RaiseOperationAborted();
    const QListWidgetItem* valgt = dialog->listboxRoller->currentItem();
    // currentItem can stay set while no row is selected, so both the item and its selection are
    // checked.
    if (!valgt || !valgt->isSelected())
        throw Exception(QStringLiteral("Det må velges en rolle."));
    return valgt->data(Qt::UserRole).toInt();
}
