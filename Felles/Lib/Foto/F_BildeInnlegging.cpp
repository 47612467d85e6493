/*
 * Dialog for registering photos: it edits two setup objects, the digital original and an optional
 * analog original, through two mirrored sets of controls, and turns them into an XML process
 * script. The same script is attached to every upload and can also be saved to, or loaded from, a
 * settings file. "Legg inn bilder!" checks each listed file, can reuse an existing record whose
 * file name matches, and uploads the file to that record or to a new one. "Opprett kort" creates
 * records that hold empty images, one per listed file or a typed number of them. The constructor
 * fills the choice lists from the database, and each setup's person is set only through the search
 * dialog.
 */
#include "F_BildeInnlegging.h"

#include "MessageDlg.h"
#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_Dialogs.h"
#include "NAX_Filename.h"
#include "NAX_ManualXMLWriter.h"
#include "NAX_MediaFileUtilities.h"
#include "NAX_MetaDataTable.h"
#include "NAX_PersonSearch.h"
#include "NAX_PhotoUploader.h"
#include "NAX_SearchDialog.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "ZyFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// One filter is shared by the save and the load dialogs, so a saved setup can be found again when
// loading.
const QString kSetupFilter = QStringLiteral("Bildeopplastingsdata (*.NAX_Settings)");
// Only roles marked as process related are listed; fillRoles reads NAVN as the shown text and
// PERSONROLLE_ID as the item's data.
const QString kRoles =
    QStringLiteral("select personrolle_id, navn from nax_felles.personrolle  where er_prosess_relatert='1'");

QLineEdit* NewEdit(const char* name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QComboBox* NewCombo(const char* name, bool editable)
{
    auto* box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(editable);
    return box;
}

// A flag "1", "0" or empty as the list's index: 0 unspecified, 1 for "1", 2 for "0".
int FlagIndex(const QString& flag)
{
    if (flag.isEmpty())
        return 0;
    if (flag == QStringLiteral("1"))
        return 1;
    if (flag == QStringLiteral("0"))
        return 2;
    // An unknown value throws instead of falling back to unspecified, so loading a setup with a
    // bad colour or positive flag fails when it is shown.
    throw Exception(QStringLiteral("ukjent verdi: ") + flag);
}

// Inverse of FlagIndex: 1 gives "1", 2 gives "0", and 0 or -1 (nothing chosen) gives an empty
// flag.
QString IndexFlag(int index)
{
    return index == 1 ? QStringLiteral("1") : index == 2 ? QStringLiteral("0") : QString();
}

// The pages of a TIFF, told by its content whatever its name; a TIFF whose first directory
// cannot be read has none. -1 for any other file.
int TiffPageCount(const QString& fileName)
{
    QFile file(fileName);
    // The first four bytes are checked against both TIFF byte-order signatures, so a file still
    // counts as TIFF when the image reader does not identify it.
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
    QImageReader reader(fileName);
    reader.setDecideFormatFromContent(true);
    if (reader.format() != "tiff" && head != QByteArray("II*\0", 4) && head != QByteArray("MM\0*", 4))
        return -1;
    const int pages = reader.imageCount();
    // A single image whose size cannot be read is taken as a TIFF without a readable page.
    // std::max turns a negative image count into 0 pages.
    if (pages == 1 && !reader.size().isValid())
        return 0;
    return std::max(pages, 0);
}

// Refuses a TIFF that has not exactly one page: the system stores one picture per file.
void CheckSinglePage(const QString& fileName)
{
    // -1 (not a TIFF) and 1 both pass; for example a JPEG is never refused here.
    const int pages = TiffPageCount(fileName);
    if (pages == 0)
        throw EEnkeltBildeProblem(QStringLiteral("Bildet er en tif-fil uten noen side som kan leses. Filen kan være skadet."));
    if (pages > 1)
        throw EEnkeltBildeProblem(
            QStringLiteral("Bildet inneholder multiple (%1) tif-sider. Dette støttes ikke av systemet.").arg(pages));
}

// A caption over the files, one a line.
QString FileList(const QString& caption, const QStringList& files)
{
    // Lines are joined with "\r\n", and "(ingen)" stands in for an empty list; a caption with two
    // files gives three lines.
    return caption + QStringLiteral("\r\n")
        + (files.isEmpty() ? QStringLiteral("(ingen)") : files.join(QStringLiteral("\r\n")));
}

} // namespace

TfrmBildeInnlegging::TfrmBildeInnlegging(QWidget* owner, std::shared_ptr<INaxDBServices> services,
                                         TNaxMetaData_Table* table, std::shared_ptr<INaxPhotoUploadingHandler> handler,
                                         const QString& fixedRowId)
    : QDialog(owner),
      m_services(std::move(services)),
      m_table(table),
      m_handler(std::move(handler)),
      m_fixedRowId(fixedRowId),
      m_digital(true, m_services),
      m_analog(false, m_services)
{
    // The services, the handler and the table are all required, because the members initialised
    // below use them at once.
    NAX_ASSERT(m_services && m_handler && m_table);
    buildControls();
    // The custom-data button is shown only when there is no fixed record and the handler provides
    // custom data, because its click handler dereferences m_customDataProvider without a check.
    m_customDataProvider = dynamic_cast<INaxPhotoUploadingCustomDataProvider*>(m_handler.get());
    btnFellesGjenstandsdata->setVisible(m_fixedRowId.isEmpty() && m_customDataProvider);
    m_package = std::make_unique<TMediaFileUtilities>();
    m_services->AssignConnectionTo(m_package.get());
    m_museumId = m_table->GetPhotoBaseID();
    m_uploader = std::make_unique<TNaxPhotoUploader>(m_handler, m_table, m_services);
    // With a fixed record, recordWithoutImage puts every image-less picture on that record instead
    // of creating new ones, hence the other caption.
    if (!m_fixedRowId.isEmpty())
        btnOpprettKort->setText(QStringLiteral("Opprett bilder (uten bildefiler) på gjeldende kort"));

    m_personSearch = std::make_unique<TNaxSearchDialog>(this);
    NaxSetUpPersonSearch(*m_personSearch, m_services, m_museumId);
    // The lists are filled last, once the controls exist and the services are set up.
    fillLists();
}

TfrmBildeInnlegging::~TfrmBildeInnlegging() = default;

// Rows 1 and 6 become combo boxes (only row 1 editable) and the rest line edits; the order of
// captions and names must match the fields of TSetupControls: date, hardware, settings, software,
// collection, person, role. The format box is made by the caller and passed through unchanged.
TfrmBildeInnlegging::TSetupControls TfrmBildeInnlegging::AddSetupRows(QFormLayout* form, QComboBox* format,
                                                                     const std::array<const char*, 7>& captions,
                                                                     const std::array<const char*, 7>& names)
{
    QWidget* controls[7];
    for (size_t row = 0; row < captions.size(); ++row) {
        const bool list = row == 1 || row == 6;
        controls[row] = list ? static_cast<QWidget*>(NewCombo(names[row], row == 1)) : NewEdit(names[row]);
        form->addRow(QString::fromUtf8(captions[row]), controls[row]);
    }
    return {format,
            static_cast<QLineEdit*>(controls[0]),
            static_cast<QComboBox*>(controls[1]),
            static_cast<QLineEdit*>(controls[2]),
            static_cast<QLineEdit*>(controls[3]),
            static_cast<QLineEdit*>(controls[4]),
            static_cast<QLineEdit*>(controls[5]),
            static_cast<QComboBox*>(controls[6])};
}

void TfrmBildeInnlegging::buildControls()
{
    setObjectName(QStringLiteral("frmBildeInnlegging"));
    setWindowTitle(QStringLiteral("Bildeinnlegging"));
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    layout->addLayout(groups);

    auto* digital = new QGroupBox(QStringLiteral("Digital \"original\""));
    auto* digitalForm = new QFormLayout(digital);
    chkErKopi = new QCheckBox(QStringLiteral("Kopi"));
    chkErKopi->setObjectName(QStringLiteral("chkErKopi"));
    chkErKopi->setToolTip(
        QStringLiteral("Hvorvidt dette er en kopi av den digitale originalen, eller originalen selv"));
    digitalForm->addRow(chkErKopi);
    cboDigitaltFormat = NewCombo("cboDigitaltFormat", true);
    cboDigitaltFormat->addItems({QStringLiteral("TIFF"), QStringLiteral("PCD"), QStringLiteral("JPEG")});
    // The digital format keeps its preset items with none chosen, and its row is hidden, but
    // readFromControls and showInControls still read and write it.
    cboDigitaltFormat->setCurrentIndex(-1);
    digitalForm->addRow(QStringLiteral("Format"), cboDigitaltFormat);
    digitalForm->setRowVisible(cboDigitaltFormat, false);
    m_digitalControls = AddSetupRows(digitalForm, cboDigitaltFormat,
                                     {"Opptaksdato", "Kamera/scanner", "Innstillinger", "Programvare", "Samling",
                                      "Person", "Rolle"},
                                     {"txtDigitalDato", "cboDigitalOpptaksEnhet", "txtDigitalInnstillinger",
                                      "txtDigitalProgramvare", "txtDigitalSamling", "cboPerson", "cboRolle"});
    btnFellesGjenstandsdata = new QPushButton(QStringLiteral("Felles gjenstandsdata"));
    btnFellesGjenstandsdata->setObjectName(QStringLiteral("btnFellesGjenstandsdata"));
    btnFellesGjenstandsdata->setToolTip(QStringLiteral("Taste inn gjenstandsdata som er felles for alle fotografiene"));
    digitalForm->addRow(btnFellesGjenstandsdata);
    groups->addWidget(digital);

    auto* analog = new QGroupBox(QStringLiteral("Info om eventuell analog original"));
    auto* analogForm = new QFormLayout(analog);
    cboAnalogFormat = NewCombo("cboAnalogFormat", true);
    analogForm->addRow(QStringLiteral("Filmformat"), cboAnalogFormat);
    m_analogControls = AddSetupRows(analogForm, cboAnalogFormat,
                                    {"Opptaksdato", "Kamera", "Kamerainnstillinger", "Andre filmopplysninger", "Samling",
                                     "Person", "Rolle"},
                                    {"txtAnalogDato", "cboAnalogOpptaksEnhet", "txtAnalogInnstillinger",
                                     "txtAnalogFilmopplysninger", "txtAnalogSamling", "cboAnalogPerson", "cboAnalogRolle"});
    cboBasemateriale = NewCombo("cboBasemateriale", true);
    analogForm->addRow(QStringLiteral("Basemateriale"), cboBasemateriale);
    cboFarge = NewCombo("cboFarge", false);
    cboFarge->addItems({QStringLiteral("<Uspesifisert>"), QStringLiteral("Farge"), QStringLiteral("Sort-hvitt")});
    analogForm->addRow(QStringLiteral("Farge/Sort-hvitt"), cboFarge);
    cboPositiv = NewCombo("cboPositiv", false);
    cboPositiv->addItems({QStringLiteral("<Uspesifisert>"), QStringLiteral("Positiv"), QStringLiteral("Negativ")});
    analogForm->addRow(QStringLiteral("Positiv/Negativ"), cboPositiv);
    chkReflekskopi = new QCheckBox(QStringLiteral("Reflekskopi"));
    chkReflekskopi->setObjectName(QStringLiteral("chkReflekskopi"));
    // The partial state stands for unspecified and is read back as an empty ReflexCopy.
    chkReflekskopi->setTristate(true);
    chkReflekskopi->setCheckState(Qt::PartiallyChecked);
    chkReflekskopi->setToolTip(QStringLiteral("Hvorvidt denne analoge \"originalen\" er en reflekskopi"));
    analogForm->addRow(chkReflekskopi);
    groups->addWidget(analog);

    txtDigitalDato = m_digitalControls.date;
    cboDigitalOpptaksEnhet = m_digitalControls.hardware;
    txtDigitalInnstillinger = m_digitalControls.settings;
    txtDigitalProgramvare = m_digitalControls.software;
    txtDigitalSamling = m_digitalControls.collection;
    cboPerson = m_digitalControls.person;
    cboRolle = m_digitalControls.role;
    txtAnalogDato = m_analogControls.date;
    cboAnalogOpptaksEnhet = m_analogControls.hardware;
    txtAnalogInnstillinger = m_analogControls.settings;
    txtAnalogFilmopplysninger = m_analogControls.software;
    txtAnalogSamling = m_analogControls.collection;
    cboAnalogPerson = m_analogControls.person;
    cboAnalogRolle = m_analogControls.role;
    // Person fields are read-only; only their trailing search action can set them, through
    // choosePerson, which also stores the person's ID in the setup object captured for that field.
    for (auto [setup, edit] : {std::pair {&m_digital, cboPerson}, std::pair {&m_analog, cboAnalogPerson}}) {
        edit->setReadOnly(true);
        QAction* search = edit->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                          QLineEdit::TrailingPosition);
        search->setObjectName(edit->objectName() + QStringLiteral("Sok"));
        connect(search, &QAction::triggered, this, [this, setup, edit] { choosePerson(*setup, edit); });
    }

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Bildefiler som skal lastes opp:")));
    fileRow->addStretch();
    const auto addButton = [&](const char* caption, const char* name, auto handler) {
        auto* button = new QPushButton(QString::fromUtf8(caption));
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QPushButton::clicked, this, handler);
        fileRow->addWidget(button);
        return button;
    };
    addButton("Legg til bilder...", "btnLeggTilBilder", [this] {
        QFileDialog dialog(this, QStringLiteral("Legg til bilder"), QString(),
                           QStringLiteral("Bilder (*.tif *.tiff *.jpg *.jpeg *.png *.bmp)"));
        dialog.setFileMode(QFileDialog::ExistingFiles);
        if (RunNaxDialog(dialog) == QDialog::Accepted)
            memFilenames->setPlainText(dialog.selectedFiles().join(QLatin1Char('\n')));
    });
    addButton("Velg ingen", "btnVelgIngen", [this] { memFilenames->clear(); });
    addButton("Hent oppsett fra fil", "btnHentOppsett", [this] {
        QFileDialog dialog(this, QStringLiteral("Hent oppsett fra fil"), QString(), kSetupFilter);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (RunNaxDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            LoadSetupFromFile(dialog.selectedFiles().constFirst());
    });
    addButton("Lagre oppsett til fil", "btnLagreOppsett", [this] {
        QFileDialog dialog(this, QStringLiteral("Lagre oppsett til fil"), QString(), kSetupFilter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        if (RunNaxDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        QString name = dialog.selectedFiles().constFirst();
        // The settings suffix is added only when the name has none, so a name the user typed with
        // another suffix is kept as it is.
        if (QFileInfo(name).suffix().isEmpty())
            name += QStringLiteral(".NAX_Settings");
        SaveSetupToFile(name);
    });
    layout->addLayout(fileRow);

    memFilenames = new QPlainTextEdit;
    memFilenames->setObjectName(QStringLiteral("memFilenames"));
    memFilenames->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(memFilenames);

    auto* bottom = new QHBoxLayout;
    btnLeggInnBilder = new QPushButton(QStringLiteral("Legg inn bilder!"));
    btnLeggInnBilder->setObjectName(QStringLiteral("btnLeggInnBilder"));
    btnLeggInnBilder->setDefault(true);
    connect(btnLeggInnBilder, &QPushButton::clicked, this, &TfrmBildeInnlegging::LeggInnBilder);
    btnOpprettKort = new QPushButton(QStringLiteral("Opprett kort (uten å laste inn bilder)"));
    btnOpprettKort->setObjectName(QStringLiteral("btnOpprettKort"));
    connect(btnOpprettKort, &QPushButton::clicked, this, &TfrmBildeInnlegging::OpprettKortUtenBilder);
    txtAntall = NewEdit("txtAntall");
    txtAntall->setText(QStringLiteral("1"));
    txtAntall->setToolTip(QStringLiteral("Antall \"bildefil-løse\" bilder å legge inn"));
    txtAntall->setMaximumWidth(60);
    auto* cancel = new QPushButton(QStringLiteral("Avbryt"));
    cancel->setObjectName(QStringLiteral("btnAvbryt"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(btnLeggInnBilder);
    bottom->addWidget(btnOpprettKort);
    bottom->addWidget(txtAntall);
    bottom->addStretch();
    bottom->addWidget(cancel);
    layout->addLayout(bottom);

    // The count field is shown only while no files are listed, because OpprettKortUtenBilder uses
    // the count only in that case.
    connect(memFilenames, &QPlainTextEdit::textChanged, this,
            [this] { txtAntall->setVisible(listedFiles().isEmpty()); });
    // Only a click refills the film formats, so setting the check state from a loaded setup does
    // not refill them.
    connect(chkReflekskopi, &QCheckBox::clicked, this, &TfrmBildeInnlegging::fillFilmFormats);
    connect(btnFellesGjenstandsdata, &QPushButton::clicked, this, [this] {
        // m_customData is replaced by whatever the provider leaves in edited, which is empty if it
        // sets nothing.
        std::shared_ptr<void> edited;
        m_customDataProvider->EditCustomData(m_customData, edited);
        m_customData = edited;
    });
}

void TfrmBildeInnlegging::fillList(QComboBox* box, const QString& sql)
{
    QStringList names;
    m_services->FillStrings(sql, names, nullptr, 0);
    box->clear();
    box->addItems(names);
    // No item is chosen afterwards, so an untouched box reads as empty text.
    box->setCurrentIndex(-1);
}

void TfrmBildeInnlegging::fillRoles(QComboBox* box)
{
    box->clear();
    const std::unique_ptr<TOracleDataSet> roles = m_services->OpenDataSet(kRoles);
    for (roles->First(); !roles->Eof(); roles->Next())
        box->addItem(roles->FieldByName(QStringLiteral("NAVN"))->AsString(),
                     roles->FieldByName(QStringLiteral("PERSONROLLE_ID"))->AsInteger());
    // Each role's ID is stored as item data, which readFromControls reads back and showInControls
    // finds again.
    box->setCurrentIndex(-1);
}

void TfrmBildeInnlegging::fillFilmFormats()
{
    const INaxWait wait = NaxWaitManager().CreateWait();
    // The film formats are filtered on unit type 2 only when the reflex box is fully checked;
    // unchecked and partial both use 1.
    fillList(cboAnalogFormat, QStringLiteral("select navn from nax_felles.filmformat where enhets_type=")
                                  + (chkReflekskopi->checkState() == Qt::Checked ? QStringLiteral("2")
                                                                                 : QStringLiteral("1"))
                                  + QStringLiteral(" order by navn"));
}

void TfrmBildeInnlegging::fillLists()
{
    fillRoles(cboRolle);
    fillRoles(cboAnalogRolle);
    fillFilmFormats();
    for (auto [box, unitType] : {std::pair {cboDigitalOpptaksEnhet, 1}, std::pair {cboAnalogOpptaksEnhet, 2}})
        fillList(box, QStringLiteral("select navn from nax_felles.opptaksenhet where enhets_type=")
                          + QString::number(unitType) + QStringLiteral(" order by navn"));
    fillList(cboBasemateriale, QStringLiteral("select navn from nax_felles.basemateriale order by navn"));
}

// All values are trimmed. The person is not read here, because choosePerson writes PersonID and
// PersonName straight into the setup. The shared Kopi box goes only to the digital setup, and the
// colour, positive, reflex and base-material controls go only to the analog one.
void TfrmBildeInnlegging::readFromControls(TFotoOppsettDataObjekt& setup, const TSetupControls& controls)
{
    setup.Format = controls.format->currentText().trimmed();
    setup.Date = controls.date->text().trimmed();
    setup.Hardware = controls.hardware->currentText().trimmed();
    setup.Settings = controls.settings->text().trimmed();
    setup.Software = controls.software->text().trimmed();
    setup.Collection = controls.collection->text().trimmed();
    // An empty role box gives role ID 0, which showInControls turns back into no selection.
    setup.RoleID = controls.role->currentText().isEmpty() ? 0 : controls.role->currentData().toLongLong();
    if (setup.Digital()) {
        setup.Copy = chkErKopi->isChecked();
        return;
    }
    setup.Colour = IndexFlag(cboFarge->currentIndex());
    setup.Positive = IndexFlag(cboPositiv->currentIndex());
    const Qt::CheckState reflex = chkReflekskopi->checkState();
    setup.ReflexCopy = reflex == Qt::PartiallyChecked ? QString()
        : reflex == Qt::Checked                      ? QStringLiteral("1")
                                                     : QStringLiteral("0");
    setup.BaseMaterial = cboBasemateriale->currentText().trimmed();
}

void TfrmBildeInnlegging::showInControls(const TFotoOppsettDataObjekt& setup, const TSetupControls& controls)
{
    controls.format->setEditText(setup.Format);
    controls.date->setText(setup.Date);
    controls.hardware->setEditText(setup.Hardware);
    controls.settings->setText(setup.Settings);
    controls.software->setText(setup.Software);
    controls.collection->setText(setup.Collection);
    controls.person->setText(setup.PersonName);
    // Role 0, or an ID not in the list (findData returns -1), leaves no role chosen.
    controls.role->setCurrentIndex(setup.RoleID == 0 ? -1 : controls.role->findData(QVariant::fromValue(setup.RoleID)));
    if (setup.Digital()) {
        chkErKopi->setChecked(setup.Copy);
        return;
    }
    cboFarge->setCurrentIndex(FlagIndex(setup.Colour));
    cboPositiv->setCurrentIndex(FlagIndex(setup.Positive));
    // An empty value gives the partial state and "0" unchecked; any other value is shown as
    // checked.
    chkReflekskopi->setCheckState(setup.ReflexCopy.isEmpty()                ? Qt::PartiallyChecked
                                  : setup.ReflexCopy == QStringLiteral("0") ? Qt::Unchecked
                                                                            : Qt::Checked);
    cboBasemateriale->setEditText(setup.BaseMaterial);
}

void TfrmBildeInnlegging::choosePerson(TFotoOppsettDataObjekt& setup, QLineEdit* edit)
{
    // A cancelled search leaves the setup and the field unchanged.
    if (!m_personSearch->Execute())
        return;
    setup.PersonID = m_personSearch->GetValue(QStringLiteral("PERSON_ID")).toLongLong();
    setup.PersonName = m_personSearch->GetValue(QStringLiteral("NAVN")).toString();
    edit->setText(setup.PersonName);
}

QStringList TfrmBildeInnlegging::listedFiles() const
{
    QStringList files;
    // Lines are trimmed and blank ones dropped; for example "  a.tif \n\n" gives just "a.tif".
    for (const QString& line : memFilenames->toPlainText().split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            files << line.trimmed();
    return files;
}

// Returns the first listed file that has an existing record and leaves that record's ID in
// recordId; when no file matches, both are empty.
QString TfrmBildeInnlegging::fileWithRecord(QString& recordId)
{
    for (const QString& line : listedFiles()) {
        int count = 0;
        recordId.clear();
        m_handler->FindPhotoRecordByFileName(m_services, std::make_shared<TNAXFilename>(line), count, recordId);
        if (!recordId.isEmpty())
            return line;
    }
    recordId.clear();
    return {};
}

void TfrmBildeInnlegging::WriteProcessScript(INaxManualXMLWriter& writer)
{
    // Both setups are read from the controls first, so the script and any saved settings reflect
    // the form as it is now.
    readFromControls(m_analog, m_analogControls);
    readFromControls(m_digital, m_digitalControls);
    NaxWriteProcessScript(writer, m_digital, m_analog);
}

QString TfrmBildeInnlegging::BuildProcessScript()
{
    TNaxManualXMLWriter writer;
    WriteProcessScript(writer);
    return writer.GetText();
}

void TfrmBildeInnlegging::SaveSetupToFile(const QString& fileName)
{
    TNaxManualXMLWriter writer;
    WriteProcessScript(writer);
    writer.SaveToFile(fileName);
}

void TfrmBildeInnlegging::LoadSetupFromFile(const QString& fileName)
{
    // The file is read as UTF-8 text.
    LoadFormDataFromXML(QString::fromUtf8(ZyReadFileToString(fileName)));
}

void TfrmBildeInnlegging::LoadFormDataFromXML(const QString& text)
{
    // When loading fails partway, the controls are still refreshed from whatever reached the setup
    // objects before the error is rethrown, so form and objects stay in step.
    try {
        NaxLoadProcessScript(text, m_digital, m_analog);
    } catch (...) {
        showInControls(m_analog, m_analogControls);
        showInControls(m_digital, m_digitalControls);
        throw;
    }
    showInControls(m_analog, m_analogControls);
    showInControls(m_digital, m_digitalControls);
}

void TfrmBildeInnlegging::LeggInnBilder()
{
    // The script is built once and the same script goes with every file of the batch.
    const QString script = BuildProcessScript();
    qDebug().noquote() << QStringLiteral("XML-skript: \r\n") + script;
    bool useExisting = false;
    QString found;
    // Existing records are looked up only without a fixed record; with a fixed record every file
    // goes to it.
    const QString fileFound = m_fixedRowId.isEmpty() ? fileWithRecord(found) : QString();
    if (!fileFound.isEmpty())
        useExisting = ConfirmYesNoCancel(
            QStringLiteral("Filen: ") + fileFound + QStringLiteral(" (og muligens andre) er tilknyttet eksisterende kort.")
            + QStringLiteral("\r\n\r\n")
            + QStringLiteral("Ønsker du å forsøke å laste inn bilder på eksisterende kort (istedet for utelukkende å "
                             "opprette nye kort) der det er overenstemmelse med filnavnet?"));
    int newRecords = 0;
    int existingRecords = 0;
    const QStringList files = listedFiles();
    QStringList stored;
    // The index is kept so that a failure can list the files after the failing one as not tried.
    for (qsizetype at = 0; at < files.size(); ++at) {
        const QString& line = files[at];
        const auto file = std::make_shared<TNAXFilename>(line);
        try {
            CheckSinglePage(line);
            QString row = m_fixedRowId;
            if (row.isEmpty() && useExisting) {
                int count = 0;
                m_handler->FindPhotoRecordByFileName(m_services, file, count, row);
            }
            if (!row.isEmpty()) {
                m_uploader->UploadFileForRow(file, row, script, true);
                ++existingRecords;
            } else {
                m_uploader->UploadFile_ToNewPhotoRecord(file, script, m_customData, row);
                ++newRecords;
            }
            stored << line;
        } catch (const EEnkeltBildeProblem& problem) {
            ShowMessage(QStringLiteral("Problem med å laste opp filen: ") + line + QStringLiteral("\r\n")
                        + QStringLiteral("Denne hoppes over.") + QStringLiteral("\r\n\r\n") + problem.message());
        } catch (const EAbort&) {
            // An abort propagates unchanged, without the summary of stored files.
            throw;
        } catch (const Exception& problem) {
            // Any other failure ends the batch; the files uploaded before it are committed, one
            // by one, and the window stays open: the user is told which they are, also when
            // the connection is gone and cannot say.
            QString text = QStringLiteral("Problem med å laste opp filen: ") + line + QStringLiteral("\r\n\r\n")
                + problem.message() + QStringLiteral("\r\n\r\n") + FileList(QStringLiteral("Lagret:"), stored);
            // Only files after the failing one count as not tried; skipped files appear in neither
            // list.
            if (const QStringList untried = files.mid(at + 1); !untried.isEmpty())
                text += QStringLiteral("\r\n\r\n") + FileList(QStringLiteral("Ikke forsøkt:"), untried);
            throw Exception(text);
        }
    }
    // The count summary is shown only without a fixed record; the dialog then closes even if some
    // files were skipped.
    if (m_fixedRowId.isEmpty())
        ShowMessage(QStringLiteral("Antall nye kort opprettet: %1\r\nAntall bilder lastet inn på allerede eksisterende "
                                   "kort: %2")
                        .arg(newRecords)
                        .arg(existingRecords));
    accept();
}

// Without a fixed record, each call creates a new record, named after fileName or with a default
// name when it is empty, and the empty image goes on that record's numeric ID.
void TfrmBildeInnlegging::recordWithoutImage(const QString& fileName, const QString& script)
{
    QString row = m_fixedRowId;
    if (row.isEmpty())
        m_handler->NewPhotoRecord(m_services, fileName.isEmpty() ? std::make_shared<TNAXFilename>()
                                                                 : std::make_shared<TNAXFilename>(fileName),
                                  m_customData, row);
    m_package->ADD_EMPTY_IMAGE(m_table->GetTableID(), row.toLongLong(), script);
}

void TfrmBildeInnlegging::OpprettKortUtenBilder()
{
    NAX_ASSERT(m_uploader);
    const INaxWait wait = NaxWaitManager().CreateWait();
    const QString script = BuildProcessScript();
    qDebug().noquote() << QStringLiteral("XML-skript: \r\n") + script;
    const QStringList files = listedFiles();
    // Listed files give one record per file, named after it; otherwise the typed count decides how
    // many records to create.
    if (!files.isEmpty()) {
        QString found;
        const QString fileFound = fileWithRecord(found);
        if (!fileFound.isEmpty()
            && MessageDlg(QStringLiteral("Filen: ") + fileFound
                              + QStringLiteral(" (og muligens andre) er muligens lagt inn fra før.\r\n\r\nEr du sikker på "
                                               "at du ønsker å opprette nye kort basert på disse filnavnene?"),
                          TMsgDlgType::mtConfirmation, TMsgDlgButtons(TMsgDlgBtn::mbYes) | TMsgDlgBtn::mbNo | TMsgDlgBtn::mbCancel)
                != mrYes)
            return;
        for (const QString& file : files)
            recordWithoutImage(file, script);
    } else {
        bool whole = false;
        const int count = txtAntall->text().trimmed().toInt(&whole);
        // A count that is not a whole number throws; 0 or a negative count creates nothing, yet
        // the dialog still closes.
        if (!whole)
            throw Exception(QStringLiteral("Antall må være et heltall"));
        for (int i = 0; i < count; ++i)
            recordWithoutImage(QString(), script);
    }
    accept();
}

// Each call builds a new modal dialog with no owner, which lives only while it runs.
void ShowPhotoRegistration(const std::shared_ptr<INaxDBServices>& services, TNaxMetaData_Table* table,
                           const std::shared_ptr<INaxPhotoUploadingHandler>& handler, const QString& fixedRowId)
{
    TfrmBildeInnlegging window(nullptr, services, table, handler, fixedRowId);
    RunNaxDialog(window);
}
