/*
 * Builds a modal dialog with a warning label, a plain-text message box and Send and Cancel
 * buttons. Accepting means sending, and the caller then reads the text with GetMessageText.
 */
#include "NAXF_FBroacastMessage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TBroadcastMessageDialog::TBroadcastMessageDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Driftsmelding"));
    Label1 = new QLabel(QStringLiteral("Husk at denne meldinga går til alle som har applikasjonen åpen!"));
    Message = new QPlainTextEdit;
    ButtonOK = new QPushButton(QStringLiteral("Send"));
    ButtonCancel = new QPushButton(QStringLiteral("Avbryt"));
    // A focused button would otherwise take over Enter from the default one.
    ButtonOK->setAutoDefault(false);
    ButtonCancel->setAutoDefault(false);
    // Cancel is the only default button, so Enter rejects the dialog.
    ButtonCancel->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Message);
    layout->addLayout(buttons);
}

QString TBroadcastMessageDialog::GetMessageText() const
{
    // Trimmed, so a message of only blanks reads as empty and the caller can test for that.
    return Message->toPlainText().trimmed();
}
