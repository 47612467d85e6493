/*
 * Builds the drastic variant of the confirmation form and asks with it. The form is the shared
 * confirmation form with a red, bold warning added at the top and no option to skip the question.
 * ConfirmDrasticOperation shows it every time, with no memory of earlier answers.
 */
#include "F_BekreftDrastiskOperasjon.h"

#include "NAX_Dialogs.h"
#include "NAX_MetaDataOperations.h"

#include <QLabel>
#include <QVBoxLayout>

TfrmBekreftDrastiskOperasjon::TfrmBekreftDrastiskOperasjon(const QString& operationTitle)
    : TNaxOperationConfirmationForm(QStringLiteral("Bekreft *DRASTISK* operasjon"), operationTitle)
{
    auto* warning = new QLabel(QStringLiteral("Drastisk operasjon!"), this);
    warning->setObjectName(QStringLiteral("lblDrastisk"));
    QFont bold = warning->font();
    bold.setBold(true);
    warning->setFont(bold);
    QPalette red = warning->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    warning->setPalette(red);
    // Index 0 puts the warning above the question, which moves the question, title and buttons one
    // place down.
    Column().insertWidget(0, warning);
    // Called after the warning is in, so the form is sized and centred with it.
    Place();
}

bool ConfirmDrasticOperation(const INaxOperation& operation)
{
    TfrmBekreftDrastiskOperasjon form(operation.GetTitle());
    return RunNaxDialog(form) == QDialog::Accepted;
}
