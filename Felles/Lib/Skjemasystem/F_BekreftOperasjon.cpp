/*
 * Builds the two confirmation dialogs that ask whether to run an operation. The base form lays out
 * the question, the operation's title and the OK and "Avbryt" buttons in one column. Subclasses
 * insert their own widgets into that column and call Place last, once the layout is complete.
 * ConfirmOperation keeps a set of operation numbers for the run and skips the dialog for any
 * number in it.
 */
#include "F_BekreftOperasjon.h"

#include "NAX_Dialogs.h"
#include "NAX_MetaDataOperations.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QVBoxLayout>

namespace {

// The operations whose confirmation the user switched off; kept for the run only.
QSet<int>& OperationsConfirmedWithoutAsking()
{
    // Operation numbers; inserting a number that is already present changes nothing.
    static QSet<int> numbers;
    return numbers;
}

QPushButton* NewButton(const QString& caption, const QString& name, QDialog* form)
{
    auto* button = new QPushButton(caption, form);
    button->setObjectName(name);
    return button;
}

} // namespace

TNaxOperationConfirmationForm::TNaxOperationConfirmationForm(const QString& caption, const QString& operationTitle)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_column(new QVBoxLayout(this))
{
    setWindowTitle(caption);
    // The dialog takes the size its layout asks for and cannot be resized.
    m_column->setSizeConstraint(QLayout::SetFixedSize);
    m_column->addWidget(new QLabel(QStringLiteral("Er du sikker på at du ønsker å utføre operasjonen:"), this));

    auto* title = new QPlainTextEdit(operationTitle, this);
    title->setObjectName(QStringLiteral("memOperationCaption"));
    title->setReadOnly(true);
    title->setFrameShape(QFrame::NoFrame);
    QPalette colours = title->palette();
    // The title reads as text on the form rather than as an input field: its background is the
    // window colour.
    colours.setColor(QPalette::Base, colours.color(QPalette::Window));
    title->setPalette(colours);
    // Room for three lines: with a line spacing of 16 pixels the box is 320 by 56.
    title->setFixedSize(320, title->fontMetrics().lineSpacing() * 3 + 8);
    m_column->addWidget(title);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = NewButton(QStringLiteral("OK"), QStringLiteral("btnOK"), this);
    // Enter confirms the operation.
    ok->setDefault(true);
    QPushButton* cancel = NewButton(QStringLiteral("Avbryt"), QStringLiteral("btnAvbryt"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    m_column->addLayout(buttons);
}

void TNaxOperationConfirmationForm::Place()
{
    // Layout first, so rect() has its final size before centring.
    adjustSize();
    if (const QScreen* desktop = screen())
        move(desktop->availableGeometry().center() - rect().center());
}

TfrmBekreftOperasjon::TfrmBekreftOperasjon(const QString& operationTitle)
    : TNaxOperationConfirmationForm(QStringLiteral("Bekreft operasjon"), operationTitle)
    , m_disableConfirmation(new QCheckBox(QStringLiteral("Ikke be om bekreftelse neste gang"), this))
{
    m_disableConfirmation->setObjectName(QStringLiteral("chkDisableConfirmation"));
    // Between the title (1) and the buttons, which move to 3.
    Column().insertWidget(2, m_disableConfirmation);
    // Last in the constructor, after the check box is in, so the size includes it.
    Place();
}

bool TfrmBekreftOperasjon::ConfirmationDisabled() const
{
    return m_disableConfirmation->isChecked();
}

bool ConfirmOperation(const INaxOperation& operation)
{
    // A number set earlier in the run answers true without showing the form.
    if (OperationsConfirmedWithoutAsking().contains(operation.GetNumber()))
        return true;
    TfrmBekreftOperasjon form(operation.GetTitle());
    const bool confirmed = RunNaxDialog(form) == QDialog::Accepted;
    // Read after the form closes, whichever button closed it.
    if (form.ConfirmationDisabled())
        OperationsConfirmedWithoutAsking().insert(operation.GetNumber());
    return confirmed;
}
