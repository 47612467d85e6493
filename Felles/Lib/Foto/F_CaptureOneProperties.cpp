/*
 * Builds the settings dialog for the developing program and copies values between it and an
 * INaxCaptureOne link. The constructor lays out the widgets and then fills them from the link's
 * getters; StoreInto is the reverse step and writes the trimmed texts back through the setters.
 * The dialog itself never changes the link, so the caller decides whether to call StoreInto,
 * typically after the dialog is accepted. The browse buttons only fill edits: one opens a file
 * chooser for the program, the others a folder chooser.
 */
#include "F_CaptureOneProperties.h"

#include "NAX_CaptureOne.h"
#include "NAX_Dialogs.h"
#include "ZyFiles.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// An edit with a browse button beside it, in one row of a form.
QLineEdit* AddBrowseRow(QFormLayout* form, const QString& label, const QString& name,
                        const std::function<void(QLineEdit*)>& browse)
{
    // Edit and button share one horizontal layout so that the form treats them as a single field
    // next to the label.
    auto* row = new QHBoxLayout;
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    auto* button = new QPushButton(QStringLiteral("..."));
    // The button's name is derived from the edit's name by replacing its first three characters,
    // so "txtRawPath" gives "btnRawPath"; edit names are expected to carry a three-letter prefix.
    button->setObjectName(QStringLiteral("btn") + name.mid(3));
    // Four dots plus 12 pixels of padding, so the button stays just wide enough for its "..."
    // caption in any font.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 12);
    // The browse callback receives the edit the row owns, so one folder lambda can serve all three
    // folder rows.
    QObject::connect(button, &QPushButton::clicked, edit, [edit, browse] { browse(edit); });
    row->addWidget(edit);
    row->addWidget(button);
    form->addRow(label, row);
    return edit;
}

} // namespace

TfrmCaptureOneProperties::TfrmCaptureOneProperties(INaxCaptureOne& link, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCaptureOneProperties"));
    setWindowTitle(QStringLiteral("Innstillinger"));
    auto* layout = new QVBoxLayout(this);

    auto* program = new QFormLayout;
    txtCaptureOneFilename = AddBrowseRow(program, QStringLiteral("Fremkallingsprogr."),
                                         QStringLiteral("txtCaptureOneFilename"),
                                         [this](QLineEdit*) { browseProgram(); });
    txtCaptureOneFilename->setToolTip(
        QStringLiteral("Full filnavn for Capture One, evt til annet program for å \"fremkalle\" raw filer"));
    cboRawExtension = new QComboBox;
    cboRawExtension->setObjectName(QStringLiteral("cboRawExtension"));
    // Editable, so an extension outside the four listed ones can be typed; StoreInto reads
    // currentText, not the selected item.
    cboRawExtension->setEditable(true);
    cboRawExtension->addItems({QStringLiteral("TIF"), QStringLiteral("Raw"), QStringLiteral("SRF"), QStringLiteral("CR2")});
    cboRawExtension->setToolTip(QStringLiteral("Hva som er filekstensjonen til raw-filene, f.eks. 'tif', 'raw', 'srf'."));
    program->addRow(QStringLiteral("Raw ekstensjon"), cboRawExtension);
    layout->addLayout(program);

    auto* folders = new QGroupBox(QStringLiteral("Mapper"));
    auto* folderForm = new QFormLayout(folders);
    const auto browseFolder = [](QLineEdit* edit) { ZySelectDirectoryForEdit(edit); };
    txtRawPath = AddBrowseRow(folderForm, QStringLiteral("RAW filer"), QStringLiteral("txtRawPath"), browseFolder);
    txtDevelopPath =
        AddBrowseRow(folderForm, QStringLiteral("Fremkalte filer"), QStringLiteral("txtDevelopPath"), browseFolder);
    txtTransferredPath =
        AddBrowseRow(folderForm, QStringLiteral("Overførte filer"), QStringLiteral("txtTransferredPath"), browseFolder);
    layout->addWidget(folders);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("btnOK"));
    buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnAvbryt"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(520);

    // Filled last, after every widget exists; setEditText shows the link's extension even when it
    // is not among the listed items.
    txtCaptureOneFilename->setText(link.GetCaptureOneFilename());
    cboRawExtension->setEditText(link.GetRawExtension());
    txtRawPath->setText(link.GetRawPath());
    txtDevelopPath->setText(link.GetDevelopPath());
    txtTransferredPath->setText(link.GetTransferredPath());
}

void TfrmCaptureOneProperties::StoreInto(INaxCaptureOne& link) const
{
    // Each value is trimmed, so stray spaces around a path or extension never reach the link.
    link.SetCaptureOneFilename(txtCaptureOneFilename->text().trimmed());
    link.SetRawExtension(cboRawExtension->currentText().trimmed());
    link.SetRawPath(txtRawPath->text().trimmed());
    link.SetDevelopPath(txtDevelopPath->text().trimmed());
    link.SetTransferredPath(txtTransferredPath->text().trimmed());
}

void TfrmCaptureOneProperties::browseProgram()
{
    const QString current = txtCaptureOneFilename->text();
    // Opens in the folder of the program already entered; an empty edit leaves the start folder to
    // the file dialog's default.
    QFileDialog dialog(this, QStringLiteral("Fremkallingsprogram"),
                       current.isEmpty() ? QString() : QFileInfo(current).absolutePath(),
                       QStringLiteral("Programmer (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Directories stay listed next to executable files so the user can still navigate down to the
    // program.
    dialog.setFilter(QDir::Executable | QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot);
    if (RunNaxDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        txtCaptureOneFilename->setText(dialog.selectedFiles().constFirst());
}
