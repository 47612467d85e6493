// The object editor's widgets: the tool bar, the header and the management page. The
// catalogue and provenance pages are left empty for the property groups' wiring.

#include "EtnoGjenstandViewer.h"

#include "NaxFitColumns.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OracleGridLink.h"
#include "OracleNavigator.h"

#include <QAction>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One shown column: the dataset field, which Grid matches case-insensitively, and the caption for
// its header.
struct TKolonne {
    const char* field;
    const char* caption;
};

// A grid of the dataset that shows only the listed fields, captioned, whatever the select
// gives besides (row ids, keys, master fields), each as wide as its caption and values.
QTableView* Grid(QWidget* parent, const QString& name, TOracleDataSet* dataSet, std::initializer_list<TKolonne> columns)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    auto* model = new TOracleDataSetModel(dataSet, grid);
    // The listed names are upper-cased once here, so a field such as "utlaansdato" matches a
    // dataset field reported as "UTLAANSDATO" or in any other case.
    std::vector<std::pair<QString, QString>> shown;
    for (const TKolonne& column : columns)
        shown.emplace_back(QString::fromUtf8(column.field).toUpper(), QString::fromUtf8(column.caption));
    // Runs on every reset of the dataset, because the field list is only there once the select has
    // opened. It hides each unlisted field, shows each listed one, captions them and fits the
    // widths. It captures everything by value, so it outlives this call.
    const auto configure = [grid, dataSet, model, shown] {
        for (int i = 0; i < dataSet->FieldCount(); ++i) {
            TOracleField& field = *dataSet->Fields(i);
            const bool listed = std::any_of(shown.begin(), shown.end(),
                                            [&](const auto& column) { return column.first == field.FieldName().toUpper(); });
            // Visibility is written only where it differs, so a reset with an unchanged field list
            // changes nothing.
            if (dataSet->FieldVisible(field) != listed)
                dataSet->SetFieldVisible(field, listed);
        }
        for (const auto& [field, caption] : shown)
            if (const int column = model->ColumnOf(field); column >= 0)
                model->setHeaderData(column, Qt::Horizontal, caption);
        // Fitting comes last, after the hiding and captioning above, because both change what the
        // columns must hold.
        NaxFitColumns(grid);
    };
    // The grid is the connection's context, so the connection ends when the grid is destroyed.
    QObject::connect(dataSet, &TOracleDataSet::reset, grid, configure);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    // Rows are the font height plus 6 pixels; a 16-pixel font gives 22-pixel rows.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Room for three rows and the header: with 22-pixel rows and a 24-pixel header, 3 * 22 + 24 =
    // 90 pixels.
    grid->setMinimumHeight(3 * (grid->fontMetrics().height() + 6) + grid->horizontalHeader()->sizeHint().height());
    // The link's pointer is not kept here; it is given the grid and model when it is created.
    new TOracleGridLink(grid, model);
    return grid;
}

// Edits with only an object name; nothing here keeps a pointer to them.
QLineEdit* ReadOnlyEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

QDateEdit* DateEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(name);
    // Date picking through a calendar popup, besides typing.
    edit->setCalendarPopup(true);
    return edit;
}

// Only the caption and tooltip are set; the click is wired by whoever uses the button.
QToolButton* ToolButton(QWidget* parent, const QString& name, const QString& text, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    return button;
}

// The navigator beside a grid with just insert and delete.
TOracleNavigator* InsertDeleteNavigator(QWidget* parent, const QString& name, TOracleDataSet* dataSet)
{
    // Only insert and delete are offered, and both act on dataSet.
    return new TOracleNavigator(parent, name, dataSet, {TOracleNavigator::nbInsert, TOracleNavigator::nbDelete});
}

QGroupBox* Group(QWidget* parent, const QString& title, QLayout* layout)
{
    auto* group = new QGroupBox(title, parent);
    // The group takes the layout over, and with it the widgets already added to it.
    group->setLayout(layout);
    return group;
}

} // namespace

// Builds the editor's widget tree in one pass: the tool bar on top, then an outer tab control
// whose one page stacks the header over the inner object tabs. The action and page members it
// assigns exist only after this has run.
void TEtnoGjenstand::BuildForm()
{
    auto* layout = new QVBoxLayout(this);
    // Zero margins let the tool bar and tabs reach the editor's edges.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    // The actions get no icons here, so the buttons show only text.
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each call creates one action owned by this editor, stores it in the member passed by
    // reference, wires triggered to the given handler and appends it to the tool bar. The tool
    // bar's order is therefore the order of the calls below.
    const auto action = [&](QAction*& target, const QString& name, void (TEtnoGjenstand::*execute)()) {
        target = new QAction(this);
        target->setObjectName(name);
        connect(target, &QAction::triggered, this, execute);
        toolBar->addAction(target);
    };
    action(ActionNew, QStringLiteral("ActionNew"), &TEtnoGjenstand::ActionNewExecute);
    action(ActionCommit, QStringLiteral("ActionCommit"), &TEtnoGjenstand::ActionCommitExecute);
    action(ActionRollback, QStringLiteral("ActionRollback"), &TEtnoGjenstand::ActionRollbackExecute);
    action(ActionDelete, QStringLiteral("ActionDelete"), &TEtnoGjenstand::ActionDeleteExecute);
    action(ActionPrevious, QStringLiteral("ActionPrevious"), &TEtnoGjenstand::ActionPreviousExecute);
    action(ActionNext, QStringLiteral("ActionNext"), &TEtnoGjenstand::ActionNextExecute);
    // The captions as the form has them, until InitViewer sets the resource texts.
    ActionNew->setText(QStringLiteral("Ny"));
    ActionCommit->setText(QStringLiteral("Lagre"));
    ActionRollback->setText(QStringLiteral("Forkast"));
    ActionDelete->setText(QStringLiteral("Slett"));
    ActionPrevious->setText(QStringLiteral("Forrige"));
    ActionNext->setText(QStringLiteral("Neste"));
    // Added before PageControl, so the tool bar sits above the tabs.
    layout->addWidget(toolBar);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl1"));
    auto* objektvisning = new QWidget(PageControl);
    objektvisning->setObjectName(QStringLiteral("tsObjektvisning"));
    auto* objektLayout = new QVBoxLayout(objektvisning);
    // The header comes first in the page's layout, so it stays above the inner tabs whichever of
    // them is shown.
    objektLayout->addWidget(BuildHeader());
    pcObjekt = new QTabWidget(objektvisning);
    pcObjekt->setObjectName(QStringLiteral("pcObjekt"));
    // Both pages are stored in members and left bare here. The inner tab order is Katalogisering,
    // Proveniens, Forvaltning.
    tsKatalogisering = new QWidget(pcObjekt);
    tsKatalogisering->setObjectName(QStringLiteral("tsKatalogisering"));
    tsProveniens = new QWidget(pcObjekt);
    tsProveniens->setObjectName(QStringLiteral("tsProveniens"));
    pcObjekt->addTab(tsKatalogisering, QStringLiteral("Katalogisering"));
    pcObjekt->addTab(tsProveniens, QStringLiteral("Proveniens"));
    // The management page is taller than the tab, so it scrolls. widgetResizable lets the page
    // widen with the tab instead of keeping its size hint.
    auto* scroll = new QScrollArea(pcObjekt);
    scroll->setWidgetResizable(true);
    scroll->setWidget(BuildForvaltning());
    pcObjekt->addTab(scroll, QStringLiteral("Forvaltning"));
    // Stretch 1 gives the inner tabs all the height the header leaves.
    objektLayout->addWidget(pcObjekt, 1);
    PageControl->addTab(objektvisning, QStringLiteral("Objektvisning"));
    // Stretch 1 gives the outer tabs all the height below the tool bar.
    layout->addWidget(PageControl, 1);
}

QWidget* TEtnoGjenstand::BuildHeader()
{
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("pnlHeader"));
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    // Each pair adds a label and a read-only edit named "ed" plus the field name, so "MUSEUMSNR"
    // gives "edMUSEUMSNR". No pointer to the edits is kept.
    for (const auto& [label, name] : {std::pair{"Museumsnr:", "MUSEUMSNR"}, {"Unr:", "UNR"}, {"StrekkodeID:", "STREKKODEID"},
                                      {"Antall:", "ANTALL"}, {"Gjenstandid", "GJENSTANDID"}}) {
        layout->addWidget(new QLabel(QString::fromUtf8(label), header));
        QLineEdit* edit = ReadOnlyEdit(header, QStringLiteral("ed") + QString::fromLatin1(name));
        // Stretch 1 on every edit shares the spare width equally among them, while the labels keep
        // their natural width.
        layout->addWidget(edit, 1);
    }
    return header;
}

QWidget* TEtnoGjenstand::BuildForvaltning()
{
    // Created without a parent; BuildForm puts it into the scroll area with setWidget.
    tsForvaltning = new QWidget;
    tsForvaltning->setObjectName(QStringLiteral("tsForvaltning"));
    // Layout: column 0 has status in row 0 and loan in row 1; history spans rows 0–1 of column 1;
    // observation, condition and treatment take rows 2–4 across both columns.
    auto* layout = new QGridLayout(tsForvaltning);

    // Status, place and loan.
    auto* status = new QFormLayout;
    status->addRow(QStringLiteral("Nåværende Status:"), ReadOnlyEdit(tsForvaltning, QStringLiteral("edSTATUS")));
    status->addRow(QStringLiteral("Nåværende plassering(fritekst):"), ReadOnlyEdit(tsForvaltning, QStringLiteral("edCURRENTPLACE")));
    status->addRow(QStringLiteral("Overført dato:"), ReadOnlyEdit(tsForvaltning, QStringLiteral("edSTART_DATO")));
    layout->addWidget(Group(tsForvaltning, QStringLiteral("Status og plassering"), status), 0, 0);

    auto* utlaan = new QFormLayout;
    // dset_utlaan and the other datasets passed to Grid below must exist before BuildForm runs,
    // because Grid builds a model on each one and connects to its reset at once.
    utlaan->addRow(QStringLiteral("Utlån:"), Grid(tsForvaltning, QStringLiteral("dxdbg_utlaan"), dset_utlaan,
                                                   {{"hid", "Hid:"}, {"utlaansdato", "Utlånsdato:"}, {"saksnr", "Saksnr:"},
                                                    {"utlaansnr", "Utlånsnr:"}}));
    utlaan->addRow(QStringLiteral("Utlånt til sted:"), ReadOnlyEdit(tsForvaltning, QStringLiteral("edSTEDTEKST")));
    utlaan->addRow(QStringLiteral("Forfallsdato:"), ReadOnlyEdit(tsForvaltning, QStringLiteral("edFORFALLSDATO")));
    // An empty label puts the grid in the field column, under the edits above it.
    utlaan->addRow(QString(), Grid(tsForvaltning, QStringLiteral("dxdbg_utlaanttil"), dset_utlaanttil,
                                   {{"rolle", "Rolle:"}, {"orgnavn", "Organisasjon:"}}));
    utlaan->addRow(QString(), Grid(tsForvaltning, QStringLiteral("dxdbg_utlaansign"), dset_utlaansign,
                                   {{"rolle", "Rolle:"}, {"navn", "Navn:"}}));
    layout->addWidget(Group(tsForvaltning, QStringLiteral("Utlån"), utlaan), 1, 0);

    // History, with the actors, case number and note of the row under the cursor.
    auto* historikk = new QFormLayout;
    historikk->addRow(QStringLiteral("Forvaltningshistorikk:"),
                      Grid(tsForvaltning, QStringLiteral("dxdbg_historikk"), dset_historikk,
                           {{"hid", "Hid:"}, {"hendelsestype", "hendelsestype:"}, {"start_dato", "Dato:"}}));
    historikk->addRow(QStringLiteral("Aktør:"), Grid(tsForvaltning, QStringLiteral("dxdbg_utfortAv"), dset_utfortAv,
                                                     {{"rolle", "Rolle:"}, {"navn", "Navn:"}}));
    // edSaksnr and memoOpplysninger are kept in members, unlike the edits made by ReadOnlyEdit
    // elsewhere on this page.
    edSaksnr = ReadOnlyEdit(tsForvaltning, QStringLiteral("edSaksnr"));
    historikk->addRow(QStringLiteral("Saksnr:"), edSaksnr);
    memoOpplysninger = new QPlainTextEdit(tsForvaltning);
    memoOpplysninger->setObjectName(QStringLiteral("memoOpplysninger"));
    memoOpplysninger->setReadOnly(true);
    historikk->addRow(QStringLiteral("Opplysninger:"), memoOpplysninger);
    // Spans rows 0 and 1 of column 1, so the history stands beside both the status and loan
    // groups.
    layout->addWidget(Group(tsForvaltning, QStringLiteral("Historikk"), historikk), 0, 1, 2, 1);

    // The observation of absence.
    auto* observasjon = new QHBoxLayout;
    DBCheckBox1 = new QCheckBox(QStringLiteral("Ikke til stede:"), tsForvaltning);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    // Right-to-left puts the box after its caption, so it reads like a labelled field; the same is
    // done for the other checkboxes.
    DBCheckBox1->setLayoutDirection(Qt::RightToLeft);
    observasjon->addWidget(DBCheckBox1);
    observasjon->addWidget(new QLabel(QStringLiteral("Dato:"), tsForvaltning));
    dxdbgd_obsdato = DateEdit(tsForvaltning, QStringLiteral("dxdbgd_obsdato"));
    observasjon->addWidget(dxdbgd_obsdato);
    observasjon->addWidget(new QLabel(QStringLiteral("Signatur:"), tsForvaltning));
    dxdbgbutton_obsaktor = new QLineEdit(tsForvaltning);
    dxdbgbutton_obsaktor->setObjectName(QStringLiteral("dxdbgbutton_obsaktor"));
    // Stretch 1 gives the signature edit the spare width of the row.
    observasjon->addWidget(dxdbgbutton_obsaktor, 1);
    DBCheckBox2 = new QCheckBox(QStringLiteral("Avslutt observasjonen:"), tsForvaltning);
    DBCheckBox2->setObjectName(QStringLiteral("DBCheckBox2"));
    DBCheckBox2->setLayoutDirection(Qt::RightToLeft);
    observasjon->addWidget(DBCheckBox2);
    // Row 2, across both columns.
    layout->addWidget(Group(tsForvaltning, QStringLiteral("Observasjon"), observasjon), 2, 0, 1, 2);

    // The condition.
    auto* tilstand = new QGridLayout;
    auto* tilstandBar = new QHBoxLayout;
    tb_tilstandInsert = ToolButton(tsForvaltning, QStringLiteral("tb_tilstandInsert"), QStringLiteral("Ny"),
                                   QStringLiteral("Ny tilstandsbeskrivelse"));
    ToolButton2 = ToolButton(tsForvaltning, QStringLiteral("ToolButton2"), QStringLiteral("Lagre"), QStringLiteral("Lagre"));
    ToolButton5 = ToolButton(tsForvaltning, QStringLiteral("ToolButton5"), QStringLiteral("Angre"), QStringLiteral("Angre"));
    for (QToolButton* button : {tb_tilstandInsert, ToolButton2, ToolButton5})
        tilstandBar->addWidget(button);
    // The stretch after the three buttons pushes the finish checkbox to the row's right end.
    tilstandBar->addStretch(1);
    dbchbox_tilstand = new QCheckBox(QStringLiteral("Avslutt tilstandsbeskrivelsen:"), tsForvaltning);
    dbchbox_tilstand->setObjectName(QStringLiteral("dbchbox_tilstand"));
    dbchbox_tilstand->setLayoutDirection(Qt::RightToLeft);
    tilstandBar->addWidget(dbchbox_tilstand);
    tilstand->addLayout(tilstandBar, 0, 0, 1, 4);
    tilstand->addWidget(new QLabel(QStringLiteral("Tilstandskode:"), tsForvaltning), 1, 0);
    DBComboTilstandskode = new QComboBox(tsForvaltning);
    DBComboTilstandskode->setObjectName(QStringLiteral("DBComboTilstandskode"));
    // Editable, with 0 to 3 preset as choices, so other typed values are accepted too.
    DBComboTilstandskode->setEditable(true);
    DBComboTilstandskode->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    lblTilstand = new QLabel(tsForvaltning);
    lblTilstand->setObjectName(QStringLiteral("lblTilstand"));
    // The code box and lblTilstand share one grid cell, and the label takes the spare width.
    auto* kodeOgNavn = new QHBoxLayout;
    kodeOgNavn->addWidget(DBComboTilstandskode);
    kodeOgNavn->addWidget(lblTilstand, 1);
    tilstand->addLayout(kodeOgNavn, 1, 1);
    tilstand->addWidget(new QLabel(QStringLiteral("Dato:"), tsForvaltning), 1, 2);
    dxdbgdate_tilstandsdato = DateEdit(tsForvaltning, QStringLiteral("dxdbgdate_tilstandsdato"));
    tilstand->addWidget(dxdbgdate_tilstandsdato, 1, 3);
    tilstand->addWidget(new QLabel(QStringLiteral("Tilstandsbeskrivelse:"), tsForvaltning), 2, 0);
    tilstand->addWidget(Grid(tsForvaltning, QStringLiteral("dxdbg_tilstandsbeskr"), dset_tilstandsbeskr,
                             {{"tilstandsbeskrivelse", "Tilstandsbeskrivelse"}}),
                        2, 1);
    // The navigator works on dset_tilstandsbeskr, the same dataset as the grid above it, so insert
    // and delete act on that grid's rows.
    DBNavigator1 = InsertDeleteNavigator(tsForvaltning, QStringLiteral("DBNavigator1"), dset_tilstandsbeskr);
    tilstand->addWidget(DBNavigator1, 3, 1, Qt::AlignLeft);
    tilstand->addWidget(new QLabel(QStringLiteral("Aktør (skrev tilstand):"), tsForvaltning), 2, 2);
    tilstand->addWidget(Grid(tsForvaltning, QStringLiteral("dxdbg_aktortilstand"), dset_aktorTilstand, {{"navn", "Navn"}}),
                        2, 3);
    // Likewise, this navigator works on the actor grid's dataset, dset_aktorTilstand.
    DBNavigator2 = InsertDeleteNavigator(tsForvaltning, QStringLiteral("DBNavigator2"), dset_aktorTilstand);
    tilstand->addWidget(DBNavigator2, 3, 3, Qt::AlignLeft);
    tilstand->addWidget(new QLabel(QStringLiteral("Tilstandskommentar:"), tsForvaltning), 4, 0);
    dbMemoTilstandskom = new QPlainTextEdit(tsForvaltning);
    dbMemoTilstandskom->setObjectName(QStringLiteral("dbMemoTilstandskom"));
    // Capped at five lines of its font, so the comment box stays small.
    dbMemoTilstandskom->setMaximumHeight(5 * dbMemoTilstandskom->fontMetrics().height());
    tilstand->addWidget(dbMemoTilstandskom, 4, 1, 1, 3);
    layout->addWidget(Group(tsForvaltning, QStringLiteral("Tilstand"), tilstand), 3, 0, 1, 2);

    // The treatment, read-only.
    auto* behandling = new QGridLayout;
    behandling->addWidget(new QLabel(QStringLiteral("Behandling:"), tsForvaltning), 0, 0);
    behandling->addWidget(Grid(tsForvaltning, QStringLiteral("dxdbg_behandling"), dset_behandling,
                               {{"behandling", "Behandling"}}),
                          1, 0);
    behandling->addWidget(new QLabel(QStringLiteral("Dato:"), tsForvaltning), 0, 1);
    // AlignTop keeps the date at the top of its cell beside the taller grids.
    behandling->addWidget(ReadOnlyEdit(tsForvaltning, QStringLiteral("edKONSDATO")), 1, 1, Qt::AlignTop);
    behandling->addWidget(new QLabel(QStringLiteral("Konservator:"), tsForvaltning), 0, 2);
    behandling->addWidget(Grid(tsForvaltning, QStringLiteral("dxdbg_konservator"), dset_konservator, {{"navn", "Navn"}}),
                          1, 2);
    layout->addWidget(Group(tsForvaltning, QStringLiteral("Behandling"), behandling), 4, 0, 1, 2);
    // Row 5 holds nothing and takes the spare height, so the groups stay packed at the top when
    // the scroll area is taller than the page.
    layout->setRowStretch(5, 1);
    return tsForvaltning;
}
