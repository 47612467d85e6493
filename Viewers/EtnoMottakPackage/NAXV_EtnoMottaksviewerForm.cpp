// The accession viewer's widgets: the tool bar with the "Ny" menu, the accession tree, the
// accession panel, the object page with the storage tree; and what their edits do.

#include "NAXV_EtnoMottaksviewer.h"

#include "Fra_MetaTreeview.h"
#include "NAXE_DatabaseActions.h"
#include "NAXE_HendInfo.h"
#include "NAXE_Hendelsesviewer.h"
#include "NAXE_Laghendelser.h"
#include "NAXE_ViewerHandler.h"
#include "NAXE_ViewerKommandoer.h"
#include "NaxApplication.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OracleFieldLinks.h"
#include "OracleNavigator.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A grid of the dataset with the listed fields, editable where the dataset is.
QTableView* Rutenett(QWidget* parent, const QString& name, TOracleDataSet* dataSet, const QList<QPair<QString, QString>>& columns)
{
    // Callers below cast the grid's model to TOracleDataSetModel (insert-only fields, field hooks,
    // measure help), so the grid must come with that model from NaxFieldGrid.
    QTableView* grid = NaxFieldGrid(parent, dataSet, columns);
    grid->setObjectName(name);
    // A double click, the platform's edit key or any typed key starts editing a cell, so typing
    // into a look-up column begins the edit at once, while a single click only selects. Whether a
    // cell really opens still depends on the model.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    return grid;
}

TOracleNavigator* Navigator(QWidget* parent, const QString& name, TOracleDataSet* dataSet,
                            std::initializer_list<TOracleNavigator::TButton> buttons)
{
    // Only a wrapper, so every navigator is named and placed alike. The button list is handed on
    // as given: navTid gets only nbDelete, the others nbInsert and nbDelete.
    return new TOracleNavigator(parent, name, dataSet, buttons);
}

QWidget* Gruppe(QWidget* parent, const QString& caption, std::initializer_list<QWidget*> widgets)
{
    // The box is parented to the panel and owns its layout. Widgets are stacked in list order,
    // which is why each navigator is listed before its grid and so sits above it.
    auto* box = new QGroupBox(caption, parent);
    auto* layout = new QVBoxLayout(box);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    return box;
}

// A look-up field: its button looks for everything, a typed text for itself.
TOracleFieldHooks Oppslag(const std::function<void(const QString&)>& lookup)
{
    // The hooks are copied into each field that uses them. The lookup function is captured by
    // value in both lambdas, so the hooks outlive the caller's argument.
    TOracleFieldHooks hooks;
    hooks.SetOnButtonClick([lookup](TOracleField&) { lookup(QStringLiteral("%")); });
    hooks.SetOnValidate([lookup](TOracleFieldValidation& validation) {
        // The typed text goes to the look-up as it stands. Setting handled keeps the link from
        // writing the text itself, so only the look-up decides what the field gets.
        lookup(validation.value.toString());
        validation.handled = true;
    });
    return hooks;
}

QPlainTextEdit* Memo(QWidget* parent, const QString& name, TOracleDataSet* dataSet, const QString& field,
                     const TOracleFieldHooks& hooks = {})
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    // The cap is five lines of the memo's own font at creation, e.g. a 16 px line gives 80 px. A
    // later font change does not recompute it.
    memo->setMaximumHeight(memo->fontMetrics().height() * 5);
    // The link's pointer is not kept. All later reading and writing of the field goes through the
    // link and the hooks handed to it, such as the note's exit hook.
    new TOracleMemoLink(memo, dataSet, field, hooks);
    return memo;
}

// A form of the object page: in a narrow window its long labels stand above their fields,
// so that the storage commands beside it keep their room.
QFormLayout* Sideskjema(QWidget* parent = nullptr)
{
    auto* form = new QFormLayout(parent);
    // WrapLongRows moves a label above its field only when the field would otherwise get less than
    // its size hint. In a wide window the rows stay side by side.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    return form;
}

QComboBox* Valg(const QString& name, const QStringList& items, TOracleDataSet* dataSet, const QString& field,
                const TOracleFieldHooks& hooks = {})
{
    // No parent here; the box gets one when its layout is put into the page.
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->addItems(items);
    new TOracleComboBoxLink(box, dataSet, field, hooks);
    return box;
}

QCheckBox* Avkrysning(QWidget* parent, const QString& name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QPushButton* Knapp(QWidget* parent, const QString& name, const QString& caption, const std::function<void()>& run)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // The parent is the connection's context, so the connection ends with the page. Every click
    // runs through NaxApplication::RunUserAction, as do the tool bar commands below.
    QObject::connect(button, &QPushButton::clicked, parent, [run] { NaxApplication::RunUserAction(run); });
    return button;
}

// Both document grids use these columns, the field first and the caption second. KobleFelter gives
// DOKTYPE and OPPBEVARINGSSTED their posting hooks in both grids.
const QList<QPair<QString, QString>> kDokumentKolonner{{QStringLiteral("DOKTYPE"), QStringLiteral("Type dokument:")},
                                                       {QStringLiteral("OPPBEVARINGSSTED"), QStringLiteral("Oppbevaringssted:")},
                                                       {QStringLiteral("TITTEL"), QStringLiteral("Tittel")}};

} // namespace

void TEtnoMottaksviewer::LagSkjerm()
{
    // The frame builds the tool bar, the tree pane and the "Ny" menu from kNyeInnkomster, and each
    // entry's tag reaches NyInnkomst. m_actions is dereferenced here, so it must be set before
    // LagSkjerm runs.
    const TNaxHendelsesviewerRamme ramme =
        LagHendelsesviewerRamme(this, *m_actions, kNyeInnkomster, [this](int tag) { NyInnkomst(tag); });
    mnuNy = ramme.mnuNy;
    pnlTreeview = ramme.pnlTreeview;
    fraTreeview = ramme.fraTreeview;
    // The accession panel is added before the object page, so it comes first in the right-hand
    // part.
    ramme.right->addWidget(LagInnkomstpanel());
    ramme.right->addWidget(LagGjenstandsside());
    // With stretch 1 and 4, a widening of the splitter goes mostly to the right part: e.g. 500
    // extra pixels give about 100 to the tree pane and 400 to the right.
    ramme.splitter->setStretchFactor(0, 1);
    ramme.splitter->setStretchFactor(1, 4);
}

QWidget* TEtnoMottaksviewer::LagInnkomstpanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnlInnkomst"));
    auto* layout = new QHBoxLayout(panel);

    auto* form = new QFormLayout;
    // HID is the accession row's key and is only shown, never typed.
    dbe_hid = LagFelt(form, QStringLiteral("HID:"), QStringLiteral("dbe_hid"), OracleDataSet, QStringLiteral("HID"));
    dbe_hid->setReadOnly(true);
    // The type's caption; the stored type name stays a code.
    DBEdit1 = LagFelt(form, QStringLiteral("Type:"), QStringLiteral("DBEdit1"));
    DBEdit1->setReadOnly(true);
    // Made unbound; BindSaksnr binds it later to the dataset chosen by the accession's type.
    edSaksnr = LagFelt(form, QStringLiteral("Saksnr:"), QStringLiteral("edSaksnr"));
    // The note goes through the accession's handler when the memo is left.
    TOracleFieldHooks note;
    // The handler is read when the memo is left, not now, so m_mottak only has to exist by the
    // first edit. The post goes through the handler rather than straight to the dataset.
    note.SetOnExit([this](TOracleField&) { TViewerHandler::Post(*m_mottak, dset_hasnote); });
    memoInnkomst = Memo(panel, QStringLiteral("memoInnkomst"), dset_hasnote, QStringLiteral("HAS_NOTE"), note);
    form->addRow(QStringLiteral("Innkomst (fritekst)"), memoInnkomst);
    // Also unbound here: KobleFelter links it to DATE_START of dset_time, with a hook that posts
    // through m_levertdato.
    edInnleveringsdato = LagFelt(form, QStringLiteral("Innleveringsdato:"), QStringLiteral("edInnleveringsdato"));
    // The time row can only be deleted from here; its date is typed in the field above.
    navTid = Navigator(panel, QStringLiteral("navTid"), dset_time, {TOracleNavigator::nbDelete});
    form->addRow(QString(), navTid);
    // No caption of its own, since the form row already shows "Avslutt mottak:". KobleFelter links
    // it to AVSLUTTET.
    cbAvsluttMottak = Avkrysning(panel, QStringLiteral("cbAvsluttMottak"), QString());
    form->addRow(QStringLiteral("Avslutt mottak:"), cbAvsluttMottak);
    // The form, the middle column and the right column each get stretch 1, so they share the width
    // equally.
    layout->addLayout(form, 1);

    auto* midt = new QVBoxLayout;
    grdInnlevertAv = Rutenett(panel, QStringLiteral("grdInnlevertAv"), dset_person,
                              {{QStringLiteral("NAVN"), QStringLiteral("Navn")}, {QStringLiteral("ADRESSE"), QStringLiteral("Adresse")},
                               {QStringLiteral("TELEFON"), QStringLiteral("Telefon")}});
    // A saved deliverer is a person of the register, which the accession's link cannot
    // change: only a new row takes a name, an address and a phone.
    for (const char* field : {"NAVN", "ADRESSE", "TELEFON"})
        static_cast<TOracleDataSetModel*>(grdInnlevertAv->model())->SetFieldInsertOnly(QString::fromLatin1(field));
    navInnlevertAv = Navigator(panel, QStringLiteral("navInnlevertAv"), dset_person,
                               {TOracleNavigator::nbInsert, TOracleNavigator::nbDelete});
    midt->addWidget(Gruppe(panel, QStringLiteral("Innlevert av:"), {navInnlevertAv, grdInnlevertAv}));
    // Names are not typed freely in this grid: KobleFelter installs a cell look-up on NAVN through
    // MottakerLookup.
    grdMottaker = Rutenett(panel, QStringLiteral("grdMottaker"), dset_mottaker, {{QStringLiteral("NAVN"), QStringLiteral("Navn")}});
    navMottaker = Navigator(panel, QStringLiteral("navMottaker"), dset_mottaker,
                            {TOracleNavigator::nbInsert, TOracleNavigator::nbDelete});
    midt->addWidget(Gruppe(panel, QStringLiteral("Mottaker:"), {navMottaker, grdMottaker}));
    layout->addLayout(midt, 1);

    auto* hoyre = new QVBoxLayout;
    auto* depLaan = new QGroupBox(QStringLiteral("Hvis Deponert/Lån:"), panel);
    auto* depForm = new QFormLayout(depLaan);
    // Bound later by BindNr. Organisasjon below, by contrast, is bound to dset_org at once and
    // filled by OrgLookup.
    edNr = LagFelt(depForm, QStringLiteral("Nr:"), QStringLiteral("edNr"));
    edOrganisasjon = LagFelt(depForm, QStringLiteral("Organisasjon:"), QStringLiteral("edOrganisasjon"), dset_org,
                             QStringLiteral("ORGNAVN"), Oppslag([this](const QString& text) { OrgLookup(text); }));
    hoyre->addWidget(depLaan);
    // Shares kDokumentKolonner with the object's document grid.
    grdDokument = Rutenett(panel, QStringLiteral("grdDokument"), dset_dokument, kDokumentKolonner);
    navDokument = Navigator(panel, QStringLiteral("navDokument"), dset_dokument,
                            {TOracleNavigator::nbInsert, TOracleNavigator::nbDelete});
    hoyre->addWidget(Gruppe(panel, QStringLiteral("Medfølgende dokumentasjon:"), {navDokument, grdDokument}));
    layout->addLayout(hoyre, 1);
    return panel;
}

QWidget* TEtnoMottaksviewer::LagGjenstandsside()
{
    // The page is a tab of pcGjenstand. The function returns pcGjenstand rather than the page, so
    // LagSkjerm puts the whole tab widget into the right part.
    QWidget* page = LagGjenstandsfane(pcGjenstand);
    auto* pageLayout = new QHBoxLayout(page);
    auto* venstre = new QVBoxLayout;
    // The fields get stretch 3 and the storage column 2: e.g. 1000 extra pixels split into about
    // 600 and 400.
    pageLayout->addLayout(venstre, 3);

    auto* bar = new QToolBar(page);
    bar->setObjectName(QStringLiteral("tbGjenstand"));
    ActionNyGjenstand = new QAction(QStringLiteral("Ny gjenstand"), this);
    ActionNyGjenstand->setObjectName(QStringLiteral("ActionNyGjenstand"));
    // Runs through RunUserAction like the buttons, so a new object takes the same path as every
    // other user command.
    connect(ActionNyGjenstand, &QAction::triggered, this, [this] { NaxApplication::RunUserAction([this] { NyGjenstand(); }); });
    bar->addAction(ActionNyGjenstand);
    // Captures bar by reference, which holds because the lambda is used only while this function
    // runs. A button without run gets no click connection.
    const auto verktoy = [&](const QString& name, const QString& caption, const std::function<void()>& run) {
        auto* button = new QToolButton(bar);
        button->setObjectName(name);
        button->setText(caption);
        if (run)
            connect(button, &QToolButton::clicked, this, [run] { NaxApplication::RunUserAction(run); });
        bar->addWidget(button);
        return button;
    };
    tb_lagregjenstand = verktoy(QStringLiteral("tb_lagregjenstand"), QStringLiteral("Lagre gjenstand"), [this] { LagreGjenstand(); });
    tb_angregjenstand = verktoy(QStringLiteral("tb_angregjenstand"), QStringLiteral("Angre gjenstand"), [this] { AngreGjenstand(); });
    // Made with an empty run, so clicking it does nothing here.
    tbUtenAksjon = verktoy(QStringLiteral("tbUtenAksjon"), QStringLiteral("..."), {});
    venstre->addWidget(bar);

    auto* felter = new QHBoxLayout;
    auto* form = Sideskjema();
    edGjenstandid = LagFelt(form, QStringLiteral("Gjenstandid:"), QStringLiteral("edGjenstandid"), dset_gjenstand,
                            QStringLiteral("GJENSTANDID"));
    // The object's key is shown only.
    edGjenstandid->setReadOnly(true);
    // The accession number is written with the save; the server copies it to the object.
    edMottaksnr = LagFelt(form, QStringLiteral("Mottaksnr:"), QStringLiteral("edMottaksnr"), dset_aksesjon, QStringLiteral("NUMMER"));
    TOracleFieldHooks dato;
    // PostOnValidate is called at each validation with the handler current then, so m_tilvekstdato
    // may be made after this hook. The callable it returns is applied to the validation at once.
    dato.SetOnValidate([this](TOracleFieldValidation& validation) {
        TViewerHandler::PostOnValidate(m_tilvekstdato, dset_tilvekstdato)(validation);
    });
    edMottaksdato = LagFelt(form, QStringLiteral("Mottaksdato:"), QStringLiteral("edMottaksdato"), dset_tilvekstdato,
                            QStringLiteral("DATE_START"), dato);
    edMagasinforvalter = LagFelt(form, QStringLiteral("Magasinforvalter:"), QStringLiteral("edMagasinforvalter"), dset_magasinforvalter,
                                 QStringLiteral("NAVN"), Oppslag([this](const QString& text) { MagasinforvalterLookup(text); }));
    // Unlike the accession's note, this memo gets no hooks here, so nothing posts it when it is
    // left.
    memoGjbeskr = Memo(page, QStringLiteral("memoGjbeskr"), dset_gjbeskr, QStringLiteral("BESKRIVELSE"));
    form->addRow(QStringLiteral("Gjenstandsbeskrivelse:"), memoGjbeskr);
    Chb_avsluttgjbeskr = Avkrysning(page, QStringLiteral("Chb_avsluttgjbeskr"), QStringLiteral("Avslutt gjenstandsbeskr."));
    // Only created and named here. Its enabled state drives the description memo's hint, which
    // KobleFelter sets up.
    acNyGjbeskr = new QAction(QStringLiteral("Ny"), this);
    acNyGjbeskr->setObjectName(QStringLiteral("acNyGjbeskr"));
    auto* beskrRad = new QHBoxLayout;
    beskrRad->addWidget(Chb_avsluttgjbeskr);
    auto* nyBeskr = new QToolButton(page);
    nyBeskr->setDefaultAction(acNyGjbeskr);
    beskrRad->addWidget(nyBeskr);
    form->addRow(QString(), beskrRad);
    // The first item is empty. Only the exact text "tilvekst" opens the museum number fields.
    cbVidereSkjebne = Valg(QStringLiteral("cbVidereSkjebne"),
                           {QString(), QStringLiteral("annet"), QStringLiteral("kassasjon"), QStringLiteral("rekvisitt"),
                            QStringLiteral("retur"), QStringLiteral("tilvekst")},
                           dset_gjenstand, QStringLiteral("VURDERING"), [this] {
                               // The hooks are built by a lambda that runs at once, so they can be
                               // passed as one argument.
                               TOracleFieldHooks hooks;
                               hooks.SetOnValidate([this](TOracleFieldValidation& validation) {
                                   // The fate is posted first; if that post throws, the museum
                                   // number fields keep their look. For example, "tilvekst" gives
                                   // setMnrfieldWhite(true), while "retur" gives false and then
                                   // the branch below.
                                   TViewerHandler::PostOnValidate(m_totalvurdering, dset_gjenstand)(validation);
                                   const bool tilvekst = validation.value.toString() == QLatin1String("tilvekst");
                                   setMnrfieldWhite(tilvekst);
                                   if (!tilvekst) {
                                       // The collection manager stays open for any fate.
                                       edSamlingsansvarlig->setReadOnly(!GjenstandEditable());
                                       edSamlingsansvarlig->setPalette(QPalette());
                                       edSamlingsansvarlig->setFocusPolicy(Qt::StrongFocus);
                                   }
                               });
                               return hooks;
                           }());
    form->addRow(QStringLiteral("Videre skjebne:"), cbVidereSkjebne);
    auto* tilvekst = new QGroupBox(QStringLiteral("Hvis tilvekst:"), page);
    auto* tilvekstForm = Sideskjema(tilvekst);
    TOracleFieldHooks mnr;
    mnr.SetOnValidate([this](TOracleFieldValidation& validation) {
        // A Museumsnr or Unr typed while MnrApen is false is refused by the exception before
        // anything is posted, so the value never reaches m_mnr.
        if (!MnrApen())
            throw Exception(QStringLiteral("Museumsnummer gis bare gjenstander med videre skjebne «tilvekst»."));
        TViewerHandler::PostOnValidate(m_mnr, dset_gjenstand)(validation);
    });
    edMuseumsnr = LagFelt(tilvekstForm, QStringLiteral("Museumsnr:"), QStringLiteral("edMuseumsnr"), dset_gjenstand,
                          QStringLiteral("MUSEUMSNR"), mnr);
    // Unr uses the same hooks as Museumsnr, so both are checked alike and posted through m_mnr to
    // dset_gjenstand.
    edUnr = LagFelt(tilvekstForm, QStringLiteral("Unr:"), QStringLiteral("edUnr"), dset_gjenstand, QStringLiteral("UNR"), mnr);
    form->addRow(tilvekst);
    edSamlingsansvarlig = LagFelt(form, QStringLiteral("Samlingsansvarlig:"), QStringLiteral("edSamlingsansvarlig"),
                                  dset_samlingsansVurdering, QStringLiteral("NAVN"),
                                  Oppslag([this](const QString& text) { SamlingsansLookup(text); }));
    felter->addLayout(form, 1);

    auto* tilstand = new QVBoxLayout;
    grdMaal = Rutenett(page, QStringLiteral("grdMaal"), dset_maal,
                       {{QStringLiteral("BREDDE"), QStringLiteral("Bredde")}, {QStringLiteral("DIAMETER"), QStringLiteral("Diameter")},
                        {QStringLiteral("HOYDE"), QStringLiteral("Høyde")}, {QStringLiteral("LENGDE"), QStringLiteral("Lengde")},
                        {QStringLiteral("ANNET_MAAL"), QStringLiteral("Annet mål")}, {QStringLiteral("STB"), QStringLiteral("Stb")},
                        {QStringLiteral("STH"), QStringLiteral("Sth")}, {QStringLiteral("STL"), QStringLiteral("Stl")},
                        {QStringLiteral("STT"), QStringLiteral("Stt")}, {QStringLiteral("TYKKELSE"), QStringLiteral("Tykkelse")},
                        {QStringLiteral("VEKT"), QStringLiteral("Vekt")}});
    // The cast again relies on the grid's model. ForklarMaal is applied only after the columns
    // exist.
    ForklarMaal(static_cast<TOracleDataSetModel*>(grdMaal->model()));
    chkAvsluttMaalHendelse = Avkrysning(page, QStringLiteral("chkAvsluttMaalHendelse"), QStringLiteral("Avslutt mål"));
    acNyttMaal = new QAction(QStringLiteral("Ny"), this);
    acNyttMaal->setObjectName(QStringLiteral("acNyttMaal"));
    acNyttMaal->setToolTip(QStringLiteral("Nytt mål"));
    auto* nyttMaal = new QToolButton(page);
    nyttMaal->setDefaultAction(acNyttMaal);
    // In the "Mål:" group the grid, the closing box and the "Ny" button are stacked in this order.
    tilstand->addWidget(Gruppe(page, QStringLiteral("Mål:"), {grdMaal, chkAvsluttMaalHendelse, nyttMaal}));

    auto* tilstandForm = Sideskjema();
    // An empty first item, then the codes 0 to 3, stored as text in TILSTANDSKODE.
    cbTilstandskode = Valg(QStringLiteral("cbTilstandskode"), {QString(), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                                               QStringLiteral("3")},
                           dset_tilstandskodeKomm, QStringLiteral("TILSTANDSKODE"));
    // Created empty; nothing here sets its text.
    lblTilstand = new QLabel(page);
    lblTilstand->setObjectName(QStringLiteral("lblTilstand"));
    auto* kodeOgNavn = new QHBoxLayout;
    kodeOgNavn->addWidget(cbTilstandskode);
    kodeOgNavn->addWidget(lblTilstand, 1);
    tilstandForm->addRow(QStringLiteral("Tilstandskode:"), kodeOgNavn);
    memoTilstandskommentar = Memo(page, QStringLiteral("memoTilstandskommentar"), dset_tilstandskodeKomm,
                                  QStringLiteral("TILSTANDSKOMMENTAR"));
    tilstandForm->addRow(QStringLiteral("Tilstandskommentar:"), memoTilstandskommentar);
    grdTilstandsbeskr = Rutenett(page, QStringLiteral("grdTilstandsbeskr"), dset_tilstandsbeskr,
                                 {{QStringLiteral("TILSTANDSBESKRIVELSE"), QStringLiteral("Tilstandsbeskrivelse")}});
    navTilstandsbeskr = Navigator(page, QStringLiteral("navTilstandsbeskr"), dset_tilstandsbeskr,
                                  {TOracleNavigator::nbInsert, TOracleNavigator::nbDelete});
    tilstandForm->addRow(QStringLiteral("Tilstandsbeskrivelse:"), navTilstandsbeskr);
    tilstandForm->addRow(grdTilstandsbeskr);
    edBeskrevetAv = LagFelt(tilstandForm, QStringLiteral("Beskrevet av:"), QStringLiteral("edBeskrevetAv"), dset_tilstandaktor,
                            QStringLiteral("NAVN"), Oppslag([this](const QString& text) { TilstandsaktorLookup(text); }));
    ChBoxTilstand = Avkrysning(page, QStringLiteral("ChBoxTilstand"), QStringLiteral("Avslutt tilstand"));
    acNyTilstand = new QAction(QStringLiteral("Ny"), this);
    acNyTilstand->setObjectName(QStringLiteral("acNyTilstand"));
    auto* nyTilstand = new QToolButton(page);
    nyTilstand->setDefaultAction(acNyTilstand);
    // With two widgets, addRow puts the check box in the label column and the "Ny" button in the
    // field column.
    tilstandForm->addRow(ChBoxTilstand, nyTilstand);
    grdBehandling = Rutenett(page, QStringLiteral("grdBehandling"), dset_behandling,
                             {{QStringLiteral("BEHANDLING"), QStringLiteral("Behandling")}});
    navBehandling = Navigator(page, QStringLiteral("navBehandling"), dset_behandling,
                              {TOracleNavigator::nbInsert, TOracleNavigator::nbDelete});
    tilstandForm->addRow(QStringLiteral("Behandling:"), navBehandling);
    tilstandForm->addRow(grdBehandling);
    edBehandletAv = LagFelt(tilstandForm, QStringLiteral("Behandlet av:"), QStringLiteral("edBehandletAv"), dset_konservatoraktor,
                            QStringLiteral("NAVN"), Oppslag([this](const QString& text) { KonservatorLookup(text); }));
    chboxKonservering = Avkrysning(page, QStringLiteral("chboxKonservering"), QStringLiteral("Avslutt behandling"));
    acNyKonservering = new QAction(QStringLiteral("Ny"), this);
    acNyKonservering->setObjectName(QStringLiteral("acNyKonservering"));
    auto* nyKonservering = new QToolButton(page);
    nyKonservering->setDefaultAction(acNyKonservering);
    tilstandForm->addRow(chboxKonservering, nyKonservering);
    tilstand->addLayout(tilstandForm);
    felter->addLayout(tilstand, 1);
    venstre->addLayout(felter, 1);

    grdDokumentGjstand = Rutenett(page, QStringLiteral("grdDokumentGjstand"), dset_dokumentasjonGjstand, kDokumentKolonner);
    navDokumentGjstand = Navigator(page, QStringLiteral("navDokumentGjstand"), dset_dokumentasjonGjstand,
                                   {TOracleNavigator::nbInsert, TOracleNavigator::nbDelete});
    venstre->addWidget(
        Gruppe(page, QStringLiteral("Medfølgende dokumentasjon(enkeltgjenstander)"), {navDokumentGjstand, grdDokumentGjstand}));

    // The storage tree with its commands.
    auto* magasin = new QVBoxLayout;
    // In two rows: in one they would make the page wider than a laptop's window.
    auto* knapper = new QGridLayout;
    btnVisPlassering = Knapp(page, QStringLiteral("btnVisPlassering"), QStringLiteral("Vis plassering"), [this] { VisPlassering(); });
    // "Refresh" rebuilds the storage tree through InitMagasinTree.
    btnRefresh = Knapp(page, QStringLiteral("btnRefresh"), QStringLiteral("Refresh"), [this] { InitMagasinTree(); });
    btnFullEkspandering = Knapp(page, QStringLiteral("btnFullEkspandering"), QStringLiteral("Full ekspandering"),
                                [this] { FullEkspandering(); });
    btnOpprettBokser = Knapp(page, QStringLiteral("btnOpprettBokser"), QStringLiteral("Opprette bokser"), [this] { OpprettBokser(); });
    btnSkrivStrekkodeSted = Knapp(page, QStringLiteral("btnSkrivStrekkodeSted"), QStringLiteral("Skriv strekkode"),
                                  [this] { SkrivStedStrekkode(); });
    int plass = 0;
    // Five buttons go into three columns: plass/3 is the row and plass%3 the column, so indices 0
    // to 4 land at (0,0), (0,1), (0,2), (1,0) and (1,1).
    for (QPushButton* button : {btnVisPlassering, btnRefresh, btnFullEkspandering, btnOpprettBokser, btnSkrivStrekkodeSted}) {
        knapper->addWidget(button, plass / 3, plass % 3);
        ++plass;
    }
    magasin->addLayout(knapper);
    // The object's own commands first: a registrar places and labels object after object,
    // and they stay in sight above the tree however far the page would scroll.
    auto* gjenstandKnapper = new QHBoxLayout;
    btnPlasser = Knapp(page, QStringLiteral("btnPlasser"), QStringLiteral("Plasser gjenstand i magasin"), [this] { PlasserGjenstand(); });
    btnSkrivStrekkodeGjenstand = Knapp(page, QStringLiteral("btnSkrivStrekkodeGjenstand"), QStringLiteral("Skriv strekkode"),
                                       [this] { SkrivGjenstandStrekkode(); });
    gjenstandKnapper->addWidget(btnPlasser);
    gjenstandKnapper->addWidget(btnSkrivStrekkodeGjenstand);
    magasin->addLayout(gjenstandKnapper);
    pnlMagasinTreeview = new QWidget(page);
    pnlMagasinTreeview->setObjectName(QStringLiteral("pnlMagasinTreeview"));
    auto* treLayout = new QVBoxLayout(pnlMagasinTreeview);
    // Zero margins let the tree fill its panel.
    treLayout->setContentsMargins(0, 0, 0, 0);
    fraMagasin = TfraMetaTreeview::CreateWithName(pnlMagasinTreeview, QStringLiteral("fraMagasin"));
    treLayout->addWidget(fraMagasin);
    // Stretch 1 gives the tree all the height left below the button rows.
    magasin->addWidget(pnlMagasinTreeview, 1);
    pageLayout->addLayout(magasin, 2);

    return pcGjenstand;
}

void TEtnoMottaksviewer::KobleFelter()
{
    // Three grid columns get look-ups inside the cell: the recipient's name, the condition
    // description and the treatment. Each calls its look-up with the typed text.
    InstallCellLookup(grdMottaker, QStringLiteral("NAVN"), [this](const QString& text) { MottakerLookup(text); });
    InstallCellLookup(grdTilstandsbeskr, QStringLiteral("TILSTANDSBESKRIVELSE"),
                      [this](const QString& text) { TilstandsbeskrLookup(text); });
    InstallCellLookup(grdBehandling, QStringLiteral("BEHANDLING"), [this](const QString& text) { BehandlingLookup(text); });
    // Tab handling is installed in these five grids only; the condition and treatment grids are
    // not among them.
    for (QTableView* grid : {grdInnlevertAv, grdMottaker, grdMaal, grdDokument, grdDokumentGjstand})
        InstallGridTabKey(grid, this);
    // After any click of a navigator button, focus goes to the first column of its grid, so a new
    // row is ready for typing. The binding is copied into grid because C++17 lambdas cannot
    // capture a structured binding. The grid is also the context, so the connection ends with it.
    for (const auto& [navigator, grid] : {std::pair{navInnlevertAv, grdInnlevertAv}, {navMottaker, grdMottaker},
                                          {navBehandling, grdBehandling}})
        for (QToolButton* button : navigator->findChildren<QToolButton*>())
            connect(button, &QToolButton::clicked, grid, [grid = grid] { FocusFirstGridColumn(grid); });

    // The delivery date is posted through its handler as it is typed.
    TOracleFieldHooks levert;
    levert.SetOnValidate([this](TOracleFieldValidation& validation) {
        TViewerHandler::PostOnValidate(m_levertdato, dset_time)(validation);
    });
    // Binds the date field that was made unbound in LagInnkomstpanel; each validation posts
    // through m_levertdato.
    new TOracleLineEditLink(edInnleveringsdato, dset_time, QStringLiteral("DATE_START"), levert);

    // A document's type and place: the row gets the event or the object and is posted.
    const auto dokument = [this](TOracleDataSet* dataSet, bool hendelse) {
        // hendelse chooses the grid: the accession's documents when true, the object's when false.
        auto* model = static_cast<TOracleDataSetModel*>((hendelse ? grdDokument : grdDokumentGjstand)->model());
        for (const QString& field : {QStringLiteral("DOKTYPE"), QStringLiteral("OPPBEVARINGSSTED")}) {
            TOracleFieldHooks hooks;
            hooks.SetOnValidate([this, dataSet, hendelse, field](TOracleFieldValidation& validation) {
                // Edit is called only from browse, so a row being inserted stays an insert.
                if (!(dataSet->State() == dsEdit || dataSet->State() == dsInsert))
                    dataSet->Edit();
                // The hook writes the value itself and marks it handled, so the link does not
                // write it a second time.
                validation.field->SetValue(validation.value);
                validation.handled = true;
                // Only the type fills the keys. dokid is made optional so the post is not refused
                // for lacking it. An accession's document also gets dokHidRolleID optional and hid
                // set to the current ID as a number; an object's document gets the shown object's
                // gjenstandid. Choosing only a place sets none of these.
                if (field == QLatin1String("DOKTYPE")) {
                    dataSet->FieldByName(QStringLiteral("dokid"))->SetRequired(false);
                    if (hendelse) {
                        dataSet->FieldByName(QStringLiteral("dokHidRolleID"))->SetRequired(false);
                        dataSet->FieldByName(QStringLiteral("hid"))->SetValue(GetCurrentID().toLongLong());
                    } else
                        dataSet->FieldByName(QStringLiteral("gjenstandid"))
                            ->SetValue(dset_gjenstand->FieldByName(QStringLiteral("gjenstandid"))->Value());
                }
                // Every change of type or place posts at once through the handler of its grid.
                TViewerHandler::Post(hendelse ? *m_dokumentHendelse : *m_dokumentGjstand, dataSet);
            });
            model->SetFieldHooks(field, hooks);
        }
    };
    dokument(dset_dokument, true);
    dokument(dset_dokumentasjonGjstand, false);

    // Ticking "Avslutt mottak:" closes the accession with all its parts in the open
    // transaction; both parts are read-only from then on.
    TOracleFieldHooks avslutt;
    avslutt.SetOnValidate([this](TOracleFieldValidation& validation) {
        // The row is put into edit only from browse.
        if (dset_avsluttmottak->State() == dsBrowse)
            dset_avsluttmottak->Edit();
        validation.field->SetValue(validation.value);
        validation.handled = true;
        // The tick is posted at once. When "1" is ticked, the post stores it, the AfterPost event
        // below closes all parts of the accession's events by its HID, and only then does
        // AvsluttMottak make both parts read-only. Unticking posts "0" and calls nothing more.
        dset_avsluttmottak->Post();
        if (validation.value.toString() == QLatin1String("1"))
            AvsluttMottak();
    });
    // Checked writes "1" to AVSLUTTET and unchecked writes "0".
    new TOracleCheckBoxLink(cbAvsluttMottak, dset_avsluttmottak, QStringLiteral("AVSLUTTET"), QStringLiteral("1"),
                            QStringLiteral("0"), avslutt);
    dset_avsluttmottak->SetEvent(TDataSetEvent::AfterPost, [this](TOracleDataSet* dataSet) {
        // The event reads the posted value, so it runs on any post of "1" to this dataset, not
        // only on one made through the check box.
        if (dataSet->FieldByName(QStringLiteral("avsluttet"))->AsString() == QLatin1String("1"))
            m_laghendelser->AVSLUTTALLEDELAVHENDELSER(m_hendInfo->GetInnkomstHID().toLongLong());
    });

    // A deliverer is typed, not looked up: a name that persons have already is offered
    // among them before another person of it is made.
    dset_person->SetEvent(TDataSetEvent::BeforePost, [this](TOracleDataSet*) { PickKnownDeliverer(); });

    // HoldMnrReadOnly runs on state changes, resets, row edits and moves to another row, so the
    // museum number's lock is set again whenever the object row changes or is read again.
    for (const auto signal : {&TOracleDataSet::stateChanged, &TOracleDataSet::reset})
        connect(dset_gjenstand, signal, this, [this] { HoldMnrReadOnly(); });
    for (const auto signal : {&TOracleDataSet::rowChanged, &TOracleDataSet::currentRowChanged})
        connect(dset_gjenstand, signal, this, [this] { HoldMnrReadOnly(); });

    // The description is written into the object's open description: without one the memo
    // looks read-only and says how to begin one.
    const auto beskrivelse = [this] {
        // A read-only memo gets the button colour as its base; an editable one gets the default
        // palette back.
        const bool lukket = memoGjbeskr->isReadOnly();
        QPalette palette;
        if (lukket)
            palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        memoGjbeskr->setPalette(palette);
        // The hint shows only when the memo is read-only and "Ny" is enabled. A closed description
        // with "Ny" enabled shows the hint; with "Ny" disabled the memo is grey and has no hint.
        memoGjbeskr->setPlaceholderText(lukket && acNyGjbeskr->isEnabled()
                                            ? QStringLiteral("Trykk «Ny» for å skrive en ny gjenstandsbeskrivelse.")
                                            : QString());
    };
    // The look is recomputed when the description dataset changes state or moves to another row.
    connect(dset_gjbeskr, &TOracleDataSet::stateChanged, this, beskrivelse);
    connect(dset_gjbeskr, &TOracleDataSet::currentRowChanged, this, beskrivelse);
    // QAction::changed also fires when the action is enabled or disabled, so the hint follows
    // "Ny".
    connect(acNyGjbeskr, &QAction::changed, this, beskrivelse);

    // What the server keeps on the object row follows the posts of its parts.
    const auto objekt = [this] { return dset_gjenstand->FieldByName(QStringLiteral("gjenstandid"))->Value(); };
    // After each post of the accession number, the description, or the condition code and comment,
    // the package call updates the object's own row, so that row follows its parts.
    dset_aksesjon->SetEvent(TDataSetEvent::AfterPost, [this, objekt](TOracleDataSet*) { m_laghendelser->UPDATEGJAKSESJONSNR(objekt()); });
    dset_gjbeskr->SetEvent(TDataSetEvent::AfterPost, [this, objekt](TOracleDataSet*) { m_laghendelser->UPDATEGJBESKRIVELSE(objekt()); });
    dset_tilstandskodeKomm->SetEvent(TDataSetEvent::AfterPost,
                                     [this, objekt](TOracleDataSet*) { m_laghendelser->UPDATEGJTILSTANDSBESKR(objekt()); });
}
