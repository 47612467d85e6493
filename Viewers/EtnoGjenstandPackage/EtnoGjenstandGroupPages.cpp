/*
 * Builds the editor's "Katalogisering" and "Proveniens" pages from the group settings. The
 * constructor first gives every configured group, in settings order, its dataset (and, for groups
 * with relation lists, one dataset per list) under the page it belongs to. Only then does it lay
 * out the pages, because LagGruppe, LagListe and LagGrid bind grids and memos to those datasets.
 * LagGrid creates a navigator only for a grid whose row action is already set, so its callers set
 * radAction first. VisKolonner runs once a grid's dataset is open, and OrdneKolonner applies
 * captions, order and widths again after every model reset.
 */
#include "EtnoGjenstandGroupPages.h"

#include "NAXE_ViewerKommandoer.h"
#include "NaxCellEditTriggers.h"
#include "NaxException.h"
#include "NaxFitColumns.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OracleFieldLinks.h"
#include "OracleGridLink.h"
#include "OracleNavigator.h"

#include <QAction>
#include <QCheckBox>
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
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Settings texts are UTF-8 literals, some with ø and å ("Mål", "Kjønn/Alder"), so they are decoded
// as UTF-8.
QString Tekst(const char* text)
{
    return QString::fromUtf8(text);
}

// A text-only button that takes its text, tooltip and enabled state from the action, so enabling
// or disabling the action does the same to the button.
QToolButton* Knapp(QAction* action, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// A grid's page of columns: a flat look, a whole row current, no focus rectangle.
QTableView* LagTabell(QWidget* parent, const QString& name)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setFrameShape(QFrame::StyledPanel);
    grid->setStyleSheet(QStringLiteral("QTableView::item:focus { border: none; }"));
    grid->verticalHeader()->hide();
    // Rows are the font's line height plus 6 pixels, so they follow the font size rather than the
    // style's default.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setMinimumHeight(70);
    return grid;
}

} // namespace

TEtnoGjenstandGroupPages::TEtnoGjenstandGroupPages(QWidget* katalogisering, QWidget* proveniens,
                                                   TOracleDataSet* oracledataset)
{
    NAX_ASSERT(katalogisering && proveniens && oracledataset);
    const auto& grupper = EtnoGjenstandGrupper::Grupper();
    // One entry per configured group, in the same order, sized once here; references from Gruppe
    // and the innstilling pointers into the static settings stay valid as long as the vector is
    // not resized.
    m_grupper.resize(grupper.size());
    for (size_t index = 0; index < grupper.size(); ++index) {
        TEtnoGjenstandGruppeWidgets& gruppe = m_grupper[index];
        gruppe.innstilling = &grupper[index];
        // Katalogisering settings go under the catalogue page and every other side under the
        // provenance page, so each dataset sits in the editor's widget tree below the page that
        // shows it.
        QWidget* side = gruppe.innstilling->side == TEtnoGjenstandSide::Katalogisering ? katalogisering : proveniens;
        gruppe.dataset = new TOracleDataSet(side);
        gruppe.dataset->setObjectName(Tekst(gruppe.innstilling->dataset));
        // Only groups flagged with relation lists get one dataset per list, named dset<group
        // name>_<datasetSuffix>_auto.
        if (gruppe.innstilling->relasjonslister) {
            for (const TEtnoGjenstandListeInnstilling& liste : EtnoGjenstandGrupper::Lister()) {
                TEtnoGjenstandListeWidgets widgets;
                widgets.innstilling = &liste;
                widgets.dataset = new TOracleDataSet(side);
                widgets.dataset->setObjectName(QStringLiteral("dset%1_%2_auto").arg(Tekst(gruppe.innstilling->name),
                                                                                    Tekst(liste.datasetSuffix)));
                gruppe.lister.push_back(widgets);
            }
        }
    }

    // "Katalogisering": the description and the measurements across, the emic name of the
    // header, then the value groups three by three.
    auto* scroll = new QScrollArea(katalogisering);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* innhold = new QWidget(scroll);
    auto* grid = new QGridLayout(innhold);
    constexpr int kKolonner = 3;
    auto* emiskRad = new QHBoxLayout;
    emiskRad->addWidget(new QLabel(QStringLiteral("Emisk:"), innhold));
    m_emisk = new QLineEdit(innhold);
    m_emisk->setObjectName(QStringLiteral("edtEmisk"));
    new TOracleLineEditLink(m_emisk, oracledataset, QStringLiteral("EMISK"));
    emiskRad->addWidget(m_emisk);
    // Rows run: 0 the description, 1 the EMISK line, 2 the measurements, and from 3 on the value
    // groups.
    int rad = 0;
    // Gruppe throws for a name not in the settings, so a renamed group fails here at construction.
    grid->addWidget(LagGruppe(Gruppe(QStringLiteral("Gjenstandsbeskrivelse")), innhold), rad++, 0, 1, kKolonner);
    grid->addLayout(emiskRad, rad++, 0, 1, kKolonner);
    grid->addWidget(LagGruppe(Gruppe(QStringLiteral("Maal")), innhold), rad++, 0, 1, kKolonner);
    int kolonne = 0;
    for (TEtnoGjenstandGruppeWidgets& gruppe : m_grupper) {
        if (!gruppe.innstilling->ErVerdigruppe())
            continue;
        grid->addWidget(LagGruppe(gruppe, innhold), rad, kolonne);
        // Value groups fill three columns and then wrap: the fourth goes to row 4, column 0.
        if (++kolonne == kKolonner) {
            kolonne = 0;
            ++rad;
        }
    }
    // The stretch row lies below every group whether the last row is full (rad already points past
    // it) or partial, so spare height gathers at the bottom.
    grid->setRowStretch(rad + 1, 1);
    scroll->setWidget(innhold);
    auto* katalogLayout = new QVBoxLayout(katalogisering);
    katalogLayout->setContentsMargins(0, 0, 0, 0);
    katalogLayout->addWidget(scroll);

    // "Proveniens": one page per provenance group, and the empty "Innkomst".
    m_proveniensTabs = new QTabWidget(proveniens);
    m_proveniensTabs->setObjectName(QStringLiteral("pgProveniens"));
    // The tab order is set here, not by the settings order.
    m_proveniensTabs->addTab(LagProveniensSide(Gruppe(QStringLiteral("Produksjon")),
                                               QStringLiteral("Teknikk, beskrivelse av hvordan\ngjenstanden er produsert")),
                             QStringLiteral("Produksjon"));
    m_proveniensTabs->addTab(LagProveniensSide(Gruppe(QStringLiteral("Typisk_Bruk")),
                                               QStringLiteral("Gjenstandens bruk og betydning generelt")),
                             QStringLiteral("Typisk bruk"));
    m_proveniensTabs->addTab(LagProveniensSide(Gruppe(QStringLiteral("Faktisk_Bruk")),
                                               QStringLiteral("Gjenstandens bruk og betydning spesielt")),
                             QStringLiteral("Faktisk bruk"));
    m_proveniensTabs->addTab(new QWidget(m_proveniensTabs), QStringLiteral("Innkomst"));
    auto* proveniensLayout = new QVBoxLayout(proveniens);
    proveniensLayout->setContentsMargins(0, 0, 0, 0);
    proveniensLayout->addWidget(m_proveniensTabs);
}

// Linear, case-sensitive search by settings name; the reference points into m_grupper.
TEtnoGjenstandGruppeWidgets& TEtnoGjenstandGroupPages::Gruppe(const QString& name)
{
    for (TEtnoGjenstandGruppeWidgets& gruppe : m_grupper) {
        if (Tekst(gruppe.innstilling->name) == name)
            return gruppe;
    }
    throw EAssertionFailed(QStringLiteral("Ukjent gruppe ") + name, __FILE__, __LINE__);
}

// A group's box: its "Ny" action, "Avslutt" box and (for a value group) the row action and
// navigator above its grid or memo.
QWidget* TEtnoGjenstandGroupPages::LagGruppe(TEtnoGjenstandGruppeWidgets& gruppe, QWidget* parent)
{
    const TEtnoGjenstandGruppeInnstilling& innstilling = *gruppe.innstilling;
    auto* box = new QGroupBox(Tekst(innstilling.caption), parent);
    box->setObjectName(QStringLiteral("grp") + Tekst(innstilling.name));
    auto* layout = new QVBoxLayout(box);
    auto* verktoy = new QHBoxLayout;
    layout->addLayout(verktoy);

    gruppe.ny = new QAction(QStringLiteral("Ny"), box);
    gruppe.ny->setObjectName(Tekst(innstilling.nyAction));
    gruppe.ny->setToolTip(QStringLiteral("Ny versjon av ") + Tekst(innstilling.caption));
    verktoy->addWidget(Knapp(gruppe.ny, box));
    gruppe.avslutt = new QCheckBox(QStringLiteral("Avslutt"), box);
    gruppe.avslutt->setObjectName(Tekst(innstilling.avsluttBox));
    verktoy->addWidget(gruppe.avslutt);

    // Only value groups get the "Legg til" row action, named by RadActionName; it is set before
    // LagGrid, which creates a navigator only when a row action exists.
    if (innstilling.ErVerdigruppe()) {
        gruppe.radAction = new QAction(QStringLiteral("Legg til"), box);
        gruppe.radAction->setObjectName(innstilling.RadActionName());
        gruppe.radAction->setToolTip(QStringLiteral("Legg til en rad"));
        verktoy->addWidget(Knapp(gruppe.radAction, box));
    }
    verktoy->addStretch();
    // The measurements are the only event group with columns in the settings, so they get a grid;
    // the description and the provenance groups have none and get a memo.
    if (innstilling.ErVerdigruppe() || !innstilling.columns.empty()) {
        LagGrid(gruppe, box, QStringLiteral("grd") + Tekst(innstilling.name) + QStringLiteral("_Auto"));
        if (gruppe.navigator) {
            // Free-text value groups also get post and cancel; the others show only delete and
            // refresh.
            if (innstilling.type == TEtnoGjenstandGruppeType::Fritekst)
                gruppe.navigator->SetVisibleButtons({TOracleNavigator::nbDelete, TOracleNavigator::nbPost,
                                                     TOracleNavigator::nbCancel, TOracleNavigator::nbRefresh});
            else
                gruppe.navigator->SetVisibleButtons({TOracleNavigator::nbDelete, TOracleNavigator::nbRefresh});
            verktoy->addWidget(gruppe.navigator);
        }
        layout->addWidget(gruppe.grid);
    } else {
        gruppe.memo = new QPlainTextEdit(box);
        gruppe.memo->setObjectName(QStringLiteral("mem") + Tekst(innstilling.name));
        // The description group's memo is bound to BESKRIVELSE; the provenance groups, the only
        // other memo groups, are bound to HAS_NOTE.
        const QString felt = innstilling.side == TEtnoGjenstandSide::Katalogisering ? QStringLiteral("BESKRIVELSE")
                                                                                    : QStringLiteral("HAS_NOTE");
        new TOracleMemoLink(gruppe.memo, gruppe.dataset, felt);
        layout->addWidget(gruppe.memo);
    }
    return box;
}

void TEtnoGjenstandGroupPages::LagGrid(TEtnoGjenstandGrid& grid, QWidget* parent, const QString& gridName)
{
    // Works for groups and relation lists alike through their common base; the model is a child of
    // the view.
    grid.grid = LagTabell(parent, gridName);
    grid.model = new TOracleDataSetModel(grid.dataset, grid.grid);
    grid.grid->setModel(grid.model);
    new TOracleGridLink(grid.grid, grid.model);
    NaxEditCellsTheUserMovesTo(grid.grid);
    // The measurements are edited in place and posted by moving off the row.
    if (grid.radAction) {
        ForklarMaal(grid.model);
        // A navigator is made only where a row action was set before the call: value groups and
        // relation lists, not the measurements grid.
        grid.navigator = new TOracleNavigator(parent);
        grid.navigator->SetDataSet(grid.dataset);
    }
}

QWidget* TEtnoGjenstandGroupPages::LagListe(TEtnoGjenstandGruppeWidgets& gruppe, TEtnoGjenstandListeWidgets& liste,
                                           QWidget* parent)
{
    // Example: a list with grid suffix X on Produksjon gives navn Produksjon_X, the action
    // acNyProduksjon_XR and the grid grdProduksjon_X_Auto.
    const QString navn = Tekst(gruppe.innstilling->name) + QLatin1Char('_') + Tekst(liste.innstilling->gridSuffix);
    auto* box = new QGroupBox(Tekst(liste.innstilling->caption), parent);
    auto* layout = new QVBoxLayout(box);
    auto* verktoy = new QHBoxLayout;
    layout->addLayout(verktoy);
    liste.radAction = new QAction(QStringLiteral("Legg til"), box);
    liste.radAction->setObjectName(QStringLiteral("acNy") + navn + QLatin1Char('R'));
    liste.radAction->setToolTip(QStringLiteral("Legg til en rad"));
    verktoy->addWidget(Knapp(liste.radAction, box));
    verktoy->addStretch();
    LagGrid(liste, box, QStringLiteral("grd") + navn + QStringLiteral("_Auto"));
    liste.navigator->SetVisibleButtons({TOracleNavigator::nbDelete, TOracleNavigator::nbRefresh});
    verktoy->addWidget(liste.navigator);
    layout->addWidget(liste.grid);
    return box;
}

QWidget* TEtnoGjenstandGroupPages::LagProveniensSide(TEtnoGjenstandGruppeWidgets& gruppe, const QString& label)
{
    auto* side = new QWidget(m_proveniensTabs);
    auto* layout = new QGridLayout(side);
    QWidget* box = LagGruppe(gruppe, side);
    // LagGruppe made the box's layout a QVBoxLayout whose item 0 is the tool row, so the label
    // lands between the tool row and the memo.
    static_cast<QVBoxLayout*>(box->layout())->insertWidget(1, new QLabel(label, box));
    layout->addWidget(box, 0, 0, 1, 2);
    int index = 0;
    for (TEtnoGjenstandListeWidgets& liste : gruppe.lister) {
        // Lists go two per row below the group box, which spans both columns: indexes 0 and 1 on
        // row 1, indexes 2 and 3 on row 2.
        layout->addWidget(LagListe(gruppe, liste, side), 1 + index / 2, index % 2);
        ++index;
    }
    // The list rows share the extra height, while row 0 keeps its natural size.
    layout->setRowStretch(1, 1);
    layout->setRowStretch(2, 1);
    return side;
}

void TEtnoGjenstandGroupPages::VisKolonner(TEtnoGjenstandGrid& grid, const std::vector<TEtnoGjenstandKolonne>& columns,
                                           bool readOnly)
{
    TOracleDataSet* dataset = grid.dataset;
    // A field is shown only if a configured column names it, compared case-insensitively (a field
    // BREDDE matches the column bredde); every field, shown or not, takes the readOnly flag.
    for (int index = 0; index < dataset->FieldCount(); ++index) {
        TOracleField* field = dataset->Fields(index);
        const bool vis = std::any_of(columns.begin(), columns.end(), [&](const TEtnoGjenstandKolonne& kolonne) {
            return field->FieldName().compare(Tekst(kolonne.field), Qt::CaseInsensitive) == 0;
        });
        dataset->SetFieldVisible(*field, vis);
        grid.model->SetFieldReadOnly(field->FieldName(), readOnly);
    }
    // Applies order and widths now; the connection below repeats this on each reset, holding a
    // copy of grid's pointers, and it ends with the view.
    OrdneKolonner(grid, columns);
    // A reopened dataset gives the view its columns anew.
    QObject::connect(grid.model, &QAbstractItemModel::modelReset, grid.grid,
                     [grid, &columns] { OrdneKolonner(grid, columns); });
}

void TEtnoGjenstandGroupPages::OrdneKolonner(const TEtnoGjenstandGrid& grid, const std::vector<TEtnoGjenstandKolonne>& columns)
{
    QHeaderView* header = grid.grid->horizontalHeader();
    int visuell = 0;
    // Each configured column found in the model takes its caption and the next visual place, in
    // settings order, and unconfigured columns stay after them: for OCM, ocmkode moves to visual 0
    // and ocmtekst to 1.
    for (const TEtnoGjenstandKolonne& kolonne : columns) {
        const int logisk = grid.model->ColumnOf(Tekst(kolonne.field));
        // A configured field that the select does not return is skipped and takes no place.
        if (logisk < 0)
            continue;
        grid.model->setHeaderData(logisk, Qt::Horizontal, Tekst(kolonne.caption));
        header->moveSection(header->visualIndex(logisk), visuell++);
    }
    // The set width is the least a column gets: a caption or value in a larger font widens it.
    NaxFitColumns(grid.grid);
    for (const TEtnoGjenstandKolonne& kolonne : columns) {
        const int logisk = grid.model->ColumnOf(Tekst(kolonne.field));
        // Set widths only widen: OCM's ocmkode with 45 grows to 45 if fitted to 30 and stays at 60
        // if fitted to 60, and a width of 0 never changes the fitted size.
        if (logisk >= 0 && kolonne.width > header->sectionSize(logisk))
            header->resizeSection(logisk, kolonne.width);
    }
}
