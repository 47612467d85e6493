// The storage-revision viewer's widgets: the actions and tool bars, the head panel with the
// object's numbers and photograph stamp, the classification page with its groups, the
// photographs page and the storage page; and how the panel fills its scroll box.

#include "NAXV_Etnografisk.h"

#include "Fra_MetaTreeview.h"
#include "Fra_MiniBilde.h"
#include "NAXE_ViewerKommandoer.h"
#include "NAXV_MinneTabell.h"
#include "NaxApplication.h"
#include "NaxFitColumns.h"
#include "OracleDataSet.h"
#include "OracleFieldLinks.h"
#include "OracleNavigator.h"
#include "Gui/MessageDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QTableView* Rutenett(QWidget* parent, const QString& name, TOracleDataSet* dataSet,
                     const QList<QPair<QString, QString>>& columns)
{
    QTableView* view = NaxFieldGrid(parent, dataSet, columns);
    view->setObjectName(name);
    return view;
}

TOracleNavigator* Navigator(QWidget* parent, const QString& name, TOracleDataSet* dataSet)
{
    return new TOracleNavigator(parent, name, dataSet, {TOracleNavigator::nbInsert, TOracleNavigator::nbDelete});
}

// A check box over the "avsluttet" of an event: a click while the dataset edits is posted.
QCheckBox* Avslutt(QWidget* parent, const QString& name, const QString& caption, TOracleDataSet* dataSet)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    new TOracleCheckBoxLink(box, dataSet, QStringLiteral("AVSLUTTET"), QStringLiteral("1"), QStringLiteral("0"));
    // Posting right after the click stores the new flag at once instead of waiting for "Lagre".
    // The check limits this to dsEdit and dsInsert, the only states in which the dataset holds a
    // row that can be posted.
    QObject::connect(box, &QCheckBox::clicked, dataSet, [dataSet] {
        if (dataSet->State() == dsEdit || dataSet->State() == dsInsert)
            dataSet->Post();
    });
    return box;
}

} // namespace

// Builds an action that the viewer owns. The hint serves as both tool tip and status tip. Adding
// the action to the viewer makes its shortcut work while the viewer's window is active. Triggering
// it runs the given function and then UpdateActions, so the enabled state of every action follows
// what the function changed.
QAction* TNAXEtnografisk::NyAction(const QString& name, const QString& caption, const QString& hint,
                                   std::function<void()> run)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
        // The scope guard calls UpdateActions when the lambda exits, whether run returns normally
        // or throws, so the action states are refreshed on both paths.
        const auto update = qScopeGuard([this] { UpdateActions(); });
        run();
    });
    addAction(action);
    return action;
}

// Every action must be created first, because LagKlassifisering and LagMagasin put these same
// actions on their page tool bars. The layout is built next, then the context menu is trimmed, and
// the update timer comes last.
void TNAXEtnografisk::LagSkjerm()
{
    // The Previous and Next actions step through the search result. They appear on the main tool
    // bar only.
    ActionPrevious = NyAction(QStringLiteral("ActionPrevious"), QStringLiteral("Forrige"),
                              QStringLiteral("Vis forrige fra søkeresultat"), [this] { PreviousObject(); });
    ActionNext = NyAction(QStringLiteral("ActionNext"), QStringLiteral("Neste"), QStringLiteral("Vis neste fra søkeresultat"),
                          [this] { NextObject(); });
    ActionNew = NyAction(QStringLiteral("ActionNew"), QStringLiteral("Ny"), QStringLiteral("Opprett nytt objekt"),
                         [this] { NewRevision(); });
    ActionCommit = NyAction(QStringLiteral("ActionCommit"), QStringLiteral("Lagre"), QStringLiteral("Lagre gjeldene objekt"),
                            [this] { CommitChanges(); });
    // Ctrl+S stays live after the context-menu trimming further down, because ActionCommit is one
    // of the five actions added back to the viewer.
    ActionCommit->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    ActionRollback = NyAction(QStringLiteral("ActionRollback"), QStringLiteral("Angre"),
                              QStringLiteral("Angre alle endringer på gjeldende objekt"), [this] { Rollback(); });
    ActionDelete = NyAction(QStringLiteral("ActionDelete"), QStringLiteral("Slett"), QStringLiteral("Slett objekt"),
                            [] { ShowMessage(QStringLiteral("Ikke implementert ennå.")); });
    // Ac_nyMagasinHendelse runs the same NewRevision as ActionNew. It differs in carrying the
    // Ctrl+N shortcut and in being shown on the classification tool bar and in the context menu.
    Ac_nyMagasinHendelse = NyAction(QStringLiteral("Ac_nyMagasinHendelse"), QStringLiteral("Ny magasinrevisjon"),
                                    QStringLiteral("Ny magasinrevisjon"), [this] { NewRevision(); });
    Ac_nyMagasinHendelse->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    ac_RefreshObjekt = NyAction(QStringLiteral("ac_RefreshObjekt"), QStringLiteral("Oppfrisk"),
                                QStringLiteral("Laster inn objektet på nytt fra databasen, for å kunne se evt. nylige "
                                               "endringer"),
                                [this] { ShowObject(GetCurrentID(), nullptr); });
    // acNyGjbeskr is made directly rather than through NyAction. It gets no hint, it is not added
    // to the viewer's actions, and triggering it does not call UpdateActions.
    acNyGjbeskr = new QAction(QStringLiteral("Ny"), this);
    acNyGjbeskr->setObjectName(QStringLiteral("acNyGjbeskr"));
    acNyMaal = NyAction(QStringLiteral("acNyMaal"), QStringLiteral("Ny"), QStringLiteral("Ny versjon av målene"),
                        [this] { NewMeasurementVersion(); });
    acNyTilstand = NyAction(QStringLiteral("acNyTilstand"), QStringLiteral("Ny"), QStringLiteral("Ny tilstandsbeskrivelse"),
                            [this] { NewConditionVersion(); });
    acNyBehandling = NyAction(QStringLiteral("acNyBehandling"), QStringLiteral("Ny"),
                              QStringLiteral("Ny konservering/behandling"), [this] { NewTreatmentVersion(); });
    acNyMateriale = NyAction(QStringLiteral("acNyMateriale"), QStringLiteral("Ny"),
                             QStringLiteral("Ny materialebeskrivelse"), [this] { NewMaterialVersion(); });
    ac_knyttTilMagasin = NyAction(QStringLiteral("ac_knyttTilMagasin"), QStringLiteral("Knytt gjenstand til magasin."),
                                  QStringLiteral("Knytt gjenstand til magasin."), [this] { ConnectToStorage(); });
    ac_refreshTreet = NyAction(QStringLiteral("ac_refreshTreet"), QStringLiteral("Refresh"),
                               QStringLiteral("Bygger magasintreet på nytt, og viser gjeldende gjenstands plassering "
                                              "(om noen)"),
                               [this] { RefreshTree(); });
    ac_FullExpand = NyAction(QStringLiteral("ac_FullExpand"), QStringLiteral("Full ekspandering"),
                             QStringLiteral("Ekspanderer/åpner alle subnoder (rekursivt)"), [this] { FullExpand(); });
    ac_FullCollapse = NyAction(QStringLiteral("ac_FullCollapse"), QStringLiteral("Full lukking"),
                               QStringLiteral("Lukker alle subnodene til gjeldende node"), [this] { FullCollapse(); });
    ac_visPlassering = NyAction(QStringLiteral("ac_visPlassering"), QStringLiteral("Vis plassering"),
                                QStringLiteral("Vis hvor i magasinet gjenstanden er"), [this] { ShowPlacement(); });
    // ac_LagreMagendringer calls the same CommitChanges as ActionCommit, so saving from the
    // storage page saves the whole object.
    ac_LagreMagendringer = NyAction(QStringLiteral("ac_LagreMagendringer"), QStringLiteral("Lagre endringer"),
                                    QStringLiteral("Lagre endringer"), [this] { CommitChanges(); });
    ac_gjstandStrekkode = NyAction(QStringLiteral("ac_gjstandStrekkode"), QStringLiteral("Skriv strekkode"),
                                   QStringLiteral("Oppretter og skriver ut strekkode for denne gjenstanden"),
                                   [this] { PrintObjectLabel(); });
    ac_LagStedStrekkode = NyAction(QStringLiteral("ac_LagStedStrekkode"), QStringLiteral("Skriv strekkode"),
                                   QStringLiteral("Oppretter og skriver ut strekkode for valgt boks/flyttekontainer"),
                                   [this] { PrintPlaceLabel(); });
    ac_OpprettBokser = NyAction(QStringLiteral("ac_OpprettBokser"), QStringLiteral("Opprette bokser"),
                                QStringLiteral("Oppretter nye bokser/flyttekontainere"), [this] { CreateBoxes(); });
    ac_OpprettBokser->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
    acVisEtnokort = NyAction(QStringLiteral("acVisEtnokort"), QStringLiteral("Vis etnokort"),
                             QStringLiteral("Vis etnokort for denne gjenstanden"), [this] { ShowCatalogueCards(); });
    Ac_tilveksten = NyAction(QStringLiteral("Ac_tilveksten"), QStringLiteral("Se i tilveksten"),
                             QStringLiteral("Åpner tilvekstkatalogen i brukerens default HTML fremviser"),
                             [this] { ShowAccessionPage(); });
    Ac_tilveksten->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));

    auto* layout = new QVBoxLayout(this);
    // Zero margins let the tool bar and the scroll box reach the viewer's edges.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("tbVerktoy"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addAction(ActionPrevious);
    toolBar->addAction(ActionNext);
    toolBar->addSeparator();
    toolBar->addAction(Ac_tilveksten);
    toolBar->addAction(acVisEtnokort);
    toolBar->addAction(ac_gjstandStrekkode);
    // "Oppfrisk" has no button: a button hidden in a tool bar shows again with the bar. The
    // photo frames run the action.
    layout->addWidget(toolBar);

    // pnlInnhold is created without a parent. QScrollArea::setWidget further down reparents it
    // into the scroll area's viewport.
    sbInnhold = new QScrollArea(this);
    sbInnhold->setObjectName(QStringLiteral("sbInnhold"));
    pnlInnhold = new QWidget;
    pnlInnhold->setObjectName(QStringLiteral("pnlInnhold"));
    auto* inner = new QVBoxLayout(pnlInnhold);

    // Head panel.
    auto* head = new QHBoxLayout;
    auto* sameNumber = new QVBoxLayout;
    sameNumber->addWidget(new QLabel(QStringLiteral("Gjenstander i samme mnr:"), pnlInnhold));
    // dxdbg_gjtermer lists every object under the same museum number, from Dset_allegjenstander.
    // It sits on the left of the head panel.
    dxdbg_gjtermer = Rutenett(pnlInnhold, QStringLiteral("dxdbg_gjtermer"), Dset_allegjenstander,
                              {{"MUSEUMSNR", "Mnr:"}, {"UNR", "Unr:"}, {"GJENSTANDSTERM", "Gjenstand:"},
                               {"GJENSTANDID", "Gjenstandid:"}});
    sameNumber->addWidget(dxdbg_gjtermer);
    // The stretch factors 2 and 1 give the same-number grid twice the spare width of the numbers
    // column beside it.
    head->addLayout(sameNumber, 2);
    auto* numbers = new QVBoxLayout;
    dxdbg_mnr = Rutenett(pnlInnhold, QStringLiteral("dxdbg_mnr"), Dset_mnr, {{"MUSEUMSNR", "Museumsnr:"}, {"UNR", "Unr:"}});
    numbers->addWidget(dxdbg_mnr);
    auto* idForm = new QFormLayout;
    edGjenstandid = new QLineEdit(pnlInnhold);
    edGjenstandid->setObjectName(QStringLiteral("edGjenstandid"));
    new TOracleLineEditLink(edGjenstandid, dset_oid, QStringLiteral("GJENSTANDID"));
    // The object id is shown from dset_oid but cannot be typed into.
    edGjenstandid->setReadOnly(true);
    idForm->addRow(QStringLiteral("Gjenstandid:"), edGjenstandid);
    numbers->addLayout(idForm);
    btnVisITreeview = new QPushButton(QStringLiteral("Vis i treeview"), pnlInnhold);
    btnVisITreeview->setObjectName(QStringLiteral("btnVisITreeview"));
    // The button starts hidden. Its click is wrapped in NaxApplication::RunUserAction instead of
    // calling ShowObjectTree directly.
    btnVisITreeview->setVisible(false);
    connect(btnVisITreeview, &QPushButton::clicked, this,
            [this] { NaxApplication::RunUserAction([this] { ShowObjectTree(); }); });
    numbers->addWidget(btnVisITreeview);
    head->addLayout(numbers, 1);
    // The stamp of the object's default photograph; a double click shows it larger, and
    // photographs dropped on it are linked to the object.
    fraMiniBilde = new TfraMiniBilde(pnlInnhold);
    // This minimum also counts in the panel's minimumSizeHint. That makes the stamp part of the
    // design size that RememberDesignSize records.
    fraMiniBilde->setMinimumSize(120, 120);
    head->addWidget(fraMiniBilde);
    inner->addLayout(head);

    // The tabs run in this order: classification, photographs, storage. Each page widget is built
    // without a parent, and addTab reparents it.
    pcSider = new QTabWidget(pnlInnhold);
    pcSider->setObjectName(QStringLiteral("pcSider"));
    pcSider->addTab(LagKlassifisering(), QStringLiteral("Klassifisering"));
    // The photographs of the object: the media-group frame fills the page once the viewer
    // knows its session.
    tsFotografier = new QWidget(pcSider);
    // The photographs page gets only an empty zero-margin layout here, ready for a frame to be
    // added to it.
    tsFotografier->setObjectName(QStringLiteral("tsFotografier"));
    (new QVBoxLayout(tsFotografier))->setContentsMargins(0, 0, 0, 0);
    pcSider->addTab(tsFotografier, QStringLiteral("Fotografier"));
    pcSider->addTab(LagMagasin(), QStringLiteral("Magasin"));
    // Stretch factor 1 gives the tab widget all the panel height left under the head row.
    inner->addWidget(pcSider, 1);

    // The design size must be taken after every widget and layout is in place, because it reads
    // the finished panel's minimumSizeHint. The resize must happen before setWidget, so the scroll
    // area receives the panel already at its design size.
    RememberDesignSize();
    pnlInnhold->resize(m_designWidth, m_designHeight);
    sbInnhold->setWidget(pnlInnhold);
    // The scroll area's resize events reach eventFilter, which calls PanelResized so the panel
    // follows the box.
    sbInnhold->installEventFilter(this);
    layout->addWidget(sbInnhold, 1);

    // With ActionsContextMenu, a right click lists the viewer's own actions. Removing every action
    // that NyAction added and adding back these five limits the menu to them. The removed actions
    // stay alive as children and keep their places on the tool bars.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    for (QAction* action : actions())
        removeAction(action);
    for (QAction* action : {ActionCommit, ActionRollback, Ac_tilveksten, Ac_nyMagasinHendelse, ac_OpprettBokser})
        addAction(action);
    // The new text reaches every widget that shows this action, so the classification tool bar
    // button reads "Forkast/Angre" as well.
    ActionRollback->setText(QStringLiteral("Forkast/Angre"));

    // Every 500 ms the timer refreshes the actions, but only while the viewer is visible. This
    // catches changes that happen without a user action or a pendingEditsChanged signal.
    auto* timer = new QTimer(this);
    timer->setInterval(500);
    connect(timer, &QTimer::timeout, this, [this] {
        if (isVisible())
            UpdateActions();
    });
    timer->start();
    // "Lagre" and "Angre" come with the user's first keystroke, not with the timer's next tick.
    connect(this, &TNaxCommonBasicObjectViewer::pendingEditsChanged, this, &TNAXEtnografisk::UpdateActions);
    // Both slots hang on the same signal. Qt calls them in the order they were connected, so
    // UpdateActions runs before ShowWaitingPhotograph.
    connect(this, &TNaxCommonBasicObjectViewer::pendingEditsChanged, this, &TNAXEtnografisk::ShowWaitingPhotograph);
}

// The classification page's tool bar shares its actions with the context menu. Enabling or
// renaming one of them therefore shows up in both places.
QWidget* TNAXEtnografisk::LagKlassifisering()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsKlassifisering"));
    auto* layout = new QVBoxLayout(page);
    auto* bar = new QToolBar(page);
    bar->setObjectName(QStringLiteral("tbKlassifisering"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction* action : {Ac_nyMagasinHendelse, ActionCommit, ActionRollback, ActionDelete})
        bar->addAction(action);
    layout->addWidget(bar);

    auto* revision = new QHBoxLayout;
    // chbAvsluttet follows the AVSLUTTET field of Dset_avsluttet, and a click on it is posted
    // through Avslutt.
    chbAvsluttet = Avslutt(page, QStringLiteral("chbAvsluttet"), QStringLiteral("Avslutt magasinrev/klassifisering:"),
                           Dset_avsluttet);
    revision->addWidget(chbAvsluttet);
    revision->addWidget(new QLabel(QStringLiteral("RevisjonsID:"), page));
    edRevisjonsID = new QLineEdit(page);
    edRevisjonsID->setObjectName(QStringLiteral("edRevisjonsID"));
    // The revision id is the HID field of Dset_magasinhendelse. It is read-only, so it only
    // identifies the revision being classified.
    new TOracleLineEditLink(edRevisjonsID, Dset_magasinhendelse, QStringLiteral("HID"));
    edRevisjonsID->setReadOnly(true);
    revision->addWidget(edRevisjonsID);
    revision->addStretch();
    layout->addLayout(revision);

    auto* terms = new QGridLayout;
    // termColumn fills one column of the term grid: a navigator in row 0 and its grid in row 1.
    // Both are stored through the out-parameters. Their names are the given name with "nav" or
    // "grd" in front, so "Ocm" yields navOcm and grdOcm.
    const auto termColumn = [&](int column, const QString& name, TOracleDataSet* dataSet,
                                const QList<QPair<QString, QString>>& columns, TOracleNavigator** navigator,
                                QTableView** grid) {
        *navigator = Navigator(page, QStringLiteral("nav") + name, dataSet);
        *grid = Rutenett(page, QStringLiteral("grd") + name, dataSet, columns);
        terms->addWidget(*navigator, 0, column);
        terms->addWidget(*grid, 1, column);
    };
    // Object terms come from the viewer's OracleDataSet member, object types from dset_gjtype, and
    // OCM codes from dset_ocmkode with their text.
    termColumn(0, QStringLiteral("Gjenstand"), OracleDataSet, {{"GJENSTANDSTERM", "Gjenstand:"}}, &navGjenstand,
               &grdGjenstand);
    termColumn(1, QStringLiteral("Gjenstandstype"), dset_gjtype, {{"GJTYPE", "Gjenstandstype:"}}, &navGjenstandstype,
               &grdGjenstandstype);
    termColumn(2, QStringLiteral("Ocm"), dset_ocmkode, {{"OCMKODE", "OCM-kode:"}, {"OCMTEKST", "OCM-Tekst"}}, &navOcm,
               &grdOcm);
    layout->addLayout(terms);

    layout->addWidget(new QLabel(QStringLiteral("Steder relatert til gjenstanden:"), page));
    grdSteder = new QTableView(page);
    grdSteder->setObjectName(QStringLiteral("grdSteder"));
    // grdSteder shows the Stedtabell model directly rather than going through NaxFieldGrid. Its
    // captions are therefore set on the model by field name.
    grdSteder->setModel(Stedtabell);
    Stedtabell->SetCaption(QStringLiteral("Stedtekst"), QStringLiteral("Sted"));
    Stedtabell->SetCaption(QStringLiteral("Nasjon"), QStringLiteral("Land"));
    Stedtabell->SetCaption(QStringLiteral("Region1"), QStringLiteral("Region 1"));
    Stedtabell->SetCaption(QStringLiteral("owc"), QStringLiteral("OWC"));
    Stedtabell->SetCaption(QStringLiteral("bruksid"), QStringLiteral("BruksID"));
    // Felt looks up each name's column in Stedtabell so that the column can be hidden. The ids and
    // the event type stay in the model but are not shown.
    for (const char* hidden : {"stedid", "bruksid", "HendType"})
        grdSteder->setColumnHidden(Stedtabell->Felt(QString::fromLatin1(hidden)), true);
    grdSteder->verticalHeader()->hide();
    // Columns are refitted on every model reset, when new rows arrive. The direct NaxFitColumns
    // calls below fit whatever the tables hold at build time.
    connect(Stedtabell, &QAbstractItemModel::modelReset, grdSteder, [this] { NaxFitColumns(grdSteder); });
    layout->addWidget(grdSteder);

    layout->addWidget(new QLabel(QStringLiteral("Folkegrupper knyttet til bruk:"), page));
    grdFolkegrupper = new QTableView(page);
    grdFolkegrupper->setObjectName(QStringLiteral("grdFolkegrupper"));
    grdFolkegrupper->setModel(Folkegruppetabell);
    Folkegruppetabell->SetCaption(QStringLiteral("aktorrolle"), QString::fromUtf8("Aktørrolle"));
    Folkegruppetabell->SetCaption(QStringLiteral("folkegruppe"), QStringLiteral("Folkegruppe(normert term)"));
    for (const char* hidden : {"hid", "aktorid"})
        grdFolkegrupper->setColumnHidden(Folkegruppetabell->Felt(QString::fromLatin1(hidden)), true);
    grdFolkegrupper->verticalHeader()->hide();
    connect(Folkegruppetabell, &QAbstractItemModel::modelReset, grdFolkegrupper,
            [this] { NaxFitColumns(grdFolkegrupper); });
    NaxFitColumns(grdSteder);
    NaxFitColumns(grdFolkegrupper);
    layout->addWidget(grdFolkegrupper);

    // Two by two: the four groups side by side are wider than the viewer below the search
    // grid is.
    auto* groups = new QGridLayout;
    // Materials.
    {
        auto* box = new QGroupBox(QStringLiteral("Materialer"), page);
        auto* boxLayout = new QVBoxLayout(box);
        auto* top = new QHBoxLayout;
        auto* newButton = new QToolButton(box);
        // The tool button takes its text, tip and enabled state from acNyMateriale. Disabling the
        // action in UpdateActions therefore disables the button.
        newButton->setDefaultAction(acNyMateriale);
        top->addWidget(newButton);
        navMateriale = Navigator(box, QStringLiteral("navMateriale"), Dset_visMateriale);
        top->addWidget(navMateriale);
        top->addWidget(Avslutt(box, QStringLiteral("chbAvsluttMatr"), QStringLiteral("Avslutt materialebeskrivelse"),
                               dset_avsluttmatr));
        boxLayout->addLayout(top);
        grdMateriale = Rutenett(box, QStringLiteral("grdMateriale"), Dset_visMateriale,
                                {{"MATERIALE", "Materiale"}, {"MATERIALTYPE", "Materialtype"},
                                 {"MATERIALELEMENT", "Materialelement"}});
        boxLayout->addWidget(grdMateriale);
        groups->addWidget(box, 0, 0);
    }
    // Condition.
    {
        auto* box = new QGroupBox(QStringLiteral("Tilstand"), page);
        auto* boxLayout = new QVBoxLayout(box);
        auto* top = new QHBoxLayout;
        auto* newButton = new QToolButton(box);
        newButton->setDefaultAction(acNyTilstand);
        top->addWidget(newButton);
        top->addWidget(new QLabel(QStringLiteral("Tilstandskode:"), box));
        cbTilstandskode = new QComboBox(box);
        cbTilstandskode->setObjectName(QStringLiteral("cbTilstandskode"));
        // The code choices are fixed at 0 to 3, and the combo box is linked to the TILSTANDSKODE
        // field of dset_tilstandskode.
        cbTilstandskode->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        new TOracleComboBoxLink(cbTilstandskode, dset_tilstandskode, QStringLiteral("TILSTANDSKODE"));
        top->addWidget(cbTilstandskode);
        // lblTilstand starts empty, next to the code box.
        lblTilstand = new QLabel(box);
        lblTilstand->setObjectName(QStringLiteral("lblTilstand"));
        top->addWidget(lblTilstand);
        // The stretch pushes the condition's Avslutt box to the right edge of the group.
        top->addStretch(1);
        top->addWidget(Avslutt(box, QStringLiteral("chbAvsluttTilstand"), QStringLiteral("Avslutt tilstand"),
                               dset_avsluttilstand));
        boxLayout->addLayout(top);
        navTilstandbeskr = Navigator(box, QStringLiteral("navTilstandbeskr"), dset_tilstandbeskr);
        boxLayout->addWidget(navTilstandbeskr);
        grdTilstandbeskr = Rutenett(box, QStringLiteral("grdTilstandbeskr"), dset_tilstandbeskr,
                                    {{"TILSTANDSBESKRIVELSE", "Tilstandsbeskrivelse:"}});
        boxLayout->addWidget(grdTilstandbeskr);
        groups->addWidget(box, 0, 1);
    }
    // Treatment.
    {
        auto* box = new QGroupBox(QStringLiteral("Behandling"), page);
        auto* boxLayout = new QVBoxLayout(box);
        auto* top = new QHBoxLayout;
        auto* newButton = new QToolButton(box);
        newButton->setDefaultAction(acNyBehandling);
        top->addWidget(newButton);
        navBehandling = Navigator(box, QStringLiteral("navBehandling"), dset_behandling);
        top->addWidget(navBehandling);
        top->addWidget(Avslutt(box, QStringLiteral("chbAvsluttKons"), QStringLiteral("Avslutt behandling"),
                               dset_avsluttkons));
        boxLayout->addLayout(top);
        grdBehandling
            = Rutenett(box, QStringLiteral("grdBehandling"), dset_behandling, {{"BEHANDLING", "Behandling:"}});
        boxLayout->addWidget(grdBehandling);
        groups->addWidget(box, 1, 0);
    }
    // Measurements.
    {
        auto* box = new QGroupBox(QStringLiteral("Mål (i cm):"), page);
        auto* grid = new QGridLayout(box);
        auto* newButton = new QToolButton(box);
        newButton->setDefaultAction(acNyMaal);
        grid->addWidget(newButton, 0, 0);
        grid->addWidget(Avslutt(box, QStringLiteral("chbAvsluttMaal"), QStringLiteral("Avslutt mål"), dset_avsluttmaal), 0,
                        1, 1, 3);
        // Each pair is a label caption followed by the Dset_lengde field it edits. The edit's
        // object name is "ed" plus the field, so "L" gets edLENGDE.
        const QList<QPair<QString, QString>> fields = {
            {"L", "LENGDE"}, {"Stl", "STL"}, {"B", "BREDDE"}, {"Stb", "STB"}, {"T", "TYKKELSE"}, {"Stt", "STT"},
            {"H", QString::fromUtf8("HØYDE")}, {"Sth", "STH"}, {"Diam", "DIAMETER"}, {"Tvm", "TVM"}, {"Stm", "STM"}};
        int index = 0;
        for (const auto& [caption, field] : fields) {
            auto* edit = new QLineEdit(box);
            edit->setObjectName(QStringLiteral("ed") + field);
            new TOracleLineEditLink(edit, Dset_lengde, field);
            // Leaving an edit after a change posts the measurements.
            connect(edit, &QLineEdit::editingFinished, Dset_lengde, [this] {
                if (Dset_lengde->State() == dsEdit && Dset_lengde->Modified())
                    Dset_lengde->Post();
            });
            auto* label = new QLabel(caption, box);
            // MaalForklaring(field) gives the tip. The label and its edit share it, so hovering
            // over either one explains the measurement.
            label->setToolTip(MaalForklaring(field));
            edit->setToolTip(label->toolTip());
            // Two label-and-edit pairs go in each row, starting at row 1, because row 0 holds the
            // new button and the Avslutt box. L at index 0 lands in row 1, columns 0 and 1. Stl at
            // index 1 lands in row 1, columns 2 and 3. Stm at index 10 lands in row 6, column 0.
            const int row = 1 + index / 2;
            const int column = (index % 2) * 2;
            grid->addWidget(label, row, column);
            grid->addWidget(edit, row, column + 1);
            // Tvm at index 9 and Stm at index 10 are made and linked like the others but kept
            // hidden. Their grid cells stay reserved.
            if (caption == QLatin1String("Tvm") || caption == QLatin1String("Stm")) {
                label->setVisible(false);
                edit->setVisible(false);
            }
            ++index;
        }
        auto* other = new QPlainTextEdit(box);
        other->setObjectName(QStringLiteral("mmAnnetmaal"));
        new TOracleMemoLink(other, Dset_lengde, QStringLiteral("ANNETMAAL"));
        // "Annet mål" goes in row 8, below the six measurement rows (1 to 6), with its text box
        // spanning columns 1 to 3.
        grid->addWidget(new QLabel(QStringLiteral("Annet mål:"), box), 8, 0);
        grid->addWidget(other, 8, 1, 1, 3);
        groups->addWidget(box, 1, 1);
    }
    layout->addLayout(groups);

    auto* comment = new QHBoxLayout;
    auto* commentLeft = new QVBoxLayout;
    commentLeft->addWidget(new QLabel(QStringLiteral("Kommentar:"), page));
    mmKommentar = new QPlainTextEdit(page);
    mmKommentar->setObjectName(QStringLiteral("mmKommentar"));
    // The comment box edits the BESKRIVELSE field of dset_gjstandbeskr.
    new TOracleMemoLink(mmKommentar, dset_gjstandbeskr, QStringLiteral("BESKRIVELSE"));
    commentLeft->addWidget(mmKommentar);
    comment->addLayout(commentLeft, 2);
    auto* commentButtons = new QVBoxLayout;
    auto* newDescription = new QToolButton(page);
    newDescription->setObjectName(QStringLiteral("btnNyGjbeskr"));
    newDescription->setDefaultAction(acNyGjbeskr);
    commentButtons->addWidget(newDescription);
    Chb_avsluttgjbeskr = new QCheckBox(QStringLiteral("Avslutt gjenstandsbeskrivelse"), page);
    Chb_avsluttgjbeskr->setObjectName(QStringLiteral("Chb_avsluttgjbeskr"));
    commentButtons->addWidget(Chb_avsluttgjbeskr);
    commentButtons->addStretch();
    comment->addLayout(commentButtons);
    auto* revisers = new QVBoxLayout;
    revisers->addWidget(new QLabel(QStringLiteral("Revidert av:"), page));
    // Revisers come from dset_aktorer with name, role and start date. The grid gets the same
    // stretch share as the comment column.
    grdRevidertAv = Rutenett(page, QStringLiteral("grdRevidertAv"), dset_aktorer,
                             {{"NAVN", "Revidert av:"}, {"ROLLE", "Rolle:"}, {"START_DATO", "Dato:"}});
    revisers->addWidget(grdRevidertAv);
    comment->addLayout(revisers, 2);
    layout->addLayout(comment);
    return page;
}

// The storage page holds a tool bar of storage actions above the storage tree frame, which takes
// all the height left over.
QWidget* TNAXEtnografisk::LagMagasin()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsMagasin"));
    auto* layout = new QVBoxLayout(page);
    auto* bar = new QToolBar(page);
    bar->setObjectName(QStringLiteral("tbMagasin"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // "Full lukking" has no button, as "Oppfrisk" above.
    for (QAction* action : {ac_knyttTilMagasin, ac_refreshTreet, ac_OpprettBokser, ac_LagStedStrekkode, ac_FullExpand,
                            ac_visPlassering, ac_LagreMagendringer})
        bar->addAction(action);
    layout->addWidget(bar);
    // The frame is created by TfraMetaTreeview::CreateWithName with the page as parent and the
    // name "fraMagasin".
    fraMagasin = TfraMetaTreeview::CreateWithName(page, QStringLiteral("fraMagasin"));
    layout->addWidget(fraMagasin, 1);
    return page;
}

bool TNAXEtnografisk::eventFilter(QObject* watched, QEvent* event)
{
    // Only resizes of the scroll area are handled here. Every event is still passed to the base
    // filter, so none is swallowed.
    if (watched == sbInnhold && event->type() == QEvent::Resize)
        PanelResized();
    return TNaxCommonBasicObjectViewer::eventFilter(watched, event);
}

// The design size is the least the panel's controls can do with: the viewer sits below the
// search grid, often narrower and lower than the whole page would like.
void TNAXEtnografisk::RememberDesignSize()
{
    // After LagSkjerm has built everything, minimumSizeHint sums the least sizes of every layout
    // and widget in the panel, such as the 120 by 120 photograph stamp.
    const QSize least = pnlInnhold->minimumSizeHint();
    m_designHeight = least.height();
    m_designWidth = least.width();
}

// The inner panel fills the box when the box is larger than its design both ways. Otherwise
// it keeps its design extent where it does not fit, and the box scrolls there; where it
// fits beside that scroll bar it still fills the box, so that a viewer that is only too low
// shows no empty band beside the panel.
void TNAXEtnografisk::PanelResized()
{
    // maximumViewportSize is the room the box offers with no scroll bars shown. The bar
    // thicknesses are taken off it only in the cases where a bar is expected to appear.
    const QSize box = sbInnhold->maximumViewportSize();
    const int barWidth = sbInnhold->verticalScrollBar()->sizeHint().width();
    const int barHeight = sbInnhold->horizontalScrollBar()->sizeHint().height();
    int width = m_designWidth;
    int height = m_designHeight;
    // Take a design of 800 by 600 and bars 17 thick. A 1000 by 700 box holds it both ways, so the
    // panel becomes 1000 by 700 and no bar shows.
    if (m_designWidth <= box.width() && m_designHeight <= box.height()) {
        width = box.width();
        height = box.height();
    } else if (m_designWidth <= box.width() - barWidth) {
        width = box.width() - barWidth;
    } else if (m_designHeight <= box.height() - barHeight) {
        height = box.height() - barHeight;
    }
    pnlInnhold->resize(width, height);
}
