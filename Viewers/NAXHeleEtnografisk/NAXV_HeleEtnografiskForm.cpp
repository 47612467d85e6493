// The event viewer's widgets: the tool bar with the "Ny" menu, the object tree, the event
// panel with its grids and kind pages, and the object page; and what their edits do.

#include "NAXV_HeleEtnografisk.h"

#include "Fra_MetaTreeview.h"
#include "NAXE_DatabaseActions.h"
#include "NAXE_Hendelsesviewer.h"
#include "NAXE_ViewerHandler.h"
#include "NAXE_ViewerKommandoer.h"
#include "NAX_DragControlObject.h"
#include "NAX_TableObjectsDrag.h"
#include "NaxApplication.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OracleFieldLinks.h"
#include "OracleGridLink.h"
#include "OracleNavigator.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDropEvent>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using TKolonner = QList<QPair<const char*, const char*>>;

// The cells of a grid, with a pick list in the cells of one field: the role names of the
// event's type, as the viewer has them when the cell is edited.
class TPickListDelegate : public TOracleGridDelegate {
public:
    TPickListDelegate(TOracleDataSetModel* model, QString fieldName, std::function<QStringList()> items, QObject* parent)
        : TOracleGridDelegate(model, parent)
        , m_model(model)
        , m_fieldName(std::move(fieldName))
        , m_items(std::move(items))
    {
        // When the dataset emits updatingRecord, any cell editor still open is committed first, so
        // a value still in an editor is written into the record being updated.
        connect(model->DataSet(), &TOracleDataSet::updatingRecord, this, &TOracleGridDelegate::CommitOpenEditor);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const TOracleField* field = m_model->Field(index.column());
        // A column without a field, or a field other than the named one, gets the ordinary editor;
        // the name is compared without regard to case, so "rolle" matches "ROLLE".
        if (!field || field->FieldName().compare(m_fieldName, Qt::CaseInsensitive) != 0)
            return TOracleGridDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        // The items are fetched each time an editor opens, so the list follows the viewer's
        // current roles even when the event type changes after the grid is built.
        box->addItems(m_items());
        // A pick is written at once.
        connect(box, &QComboBox::activated, this, [this, box] {
            Q_EMIT const_cast<TPickListDelegate*>(this)->commitData(box);
            Q_EMIT const_cast<TPickListDelegate*>(this)->closeEditor(box);
        });
        return box;
    }

private:
    TOracleDataSetModel* m_model;
    QString m_fieldName;
    // Called once for every pick-list editor that is created; it is never stored as a list.
    std::function<QStringList()> m_items;
};

// Shares a grid's width among its shown columns: each gets the room of its caption and an
// even part of the rest, so that no caption is cut while the grids stand four abreast, and
// the grid asks its layout for the captions' room and a vertical scroll bar beside them.
class TKolonnedeling : public QObject {
public:
    explicit TKolonnedeling(QTableView* grid)
        : QObject(grid)
        , m_grid(grid)
    {
        // Interactive mode keeps the header from sizing sections by itself, so the widths set by
        // Del stay as they are until the next resize.
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        // The filter watches the viewport rather than the grid, because the viewport's width is
        // the room Del shares out.
        grid->viewport()->installEventFilter(this);
    }

    // Example: a viewport 300 wide, three shown columns whose captions need 200 in all; rest is
    // 100, 100 / 3 is 33 with 1 left over, so the first column gets its hint + 34 and the other
    // two + 33, filling exactly 300.
    void Del() const
    {
        QHeaderView* header = m_grid->horizontalHeader();
        QList<int> shown;
        int captions = 0;
        for (int column = 0; column < header->count(); ++column) {
            if (!header->isSectionHidden(column)) {
                shown << column;
                captions += header->sectionSizeHint(column);
            }
        }
        // The minimum is set before the empty check, so a grid with no shown columns still asks
        // for its frames and one scroll bar.
        m_grid->setMinimumWidth(captions + 2 * m_grid->frameWidth()
                                + m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_grid));
        if (shown.isEmpty())
            return;
        // When the viewport is narrower than the captions, rest is clamped to 0 and each column
        // gets just its caption's size hint.
        const int rest = std::max(0, m_grid->viewport()->width() - captions);
        for (qsizetype i = 0; i < shown.size(); ++i)
            header->resizeSection(shown[i], header->sectionSizeHint(shown[i]) + int(rest / shown.size())
                                                + (i < rest % shown.size() ? 1 : 0));
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            Del();
        // Returning false lets the viewport go on handling the resize as usual.
        return false;
    }

private:
    QTableView* m_grid;
};

// A grid of the dataset that shows the listed fields only, under their captions.
QTableView* Rutenett(QWidget* parent, const QString& name, TOracleDataSet* dataSet, const TKolonner& kolonner)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    // The model is parented to the grid and is deleted with it.
    auto* model = new TOracleDataSetModel(dataSet, grid);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    const auto* deling = new TKolonnedeling(grid);
    new TOracleGridLink(grid, model);
    // kolonner is captured by value because this lambda runs long after Rutenett has returned,
    // each time the model's columns are rebuilt.
    const auto vis = [grid, model, kolonner, deling] {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QString field = model->Field(column)->FieldName();
            const auto listed = std::find_if(kolonner.begin(), kolonner.end(), [&](const auto& kolonne) {
                return field.compare(QLatin1String(kolonne.first), Qt::CaseInsensitive) == 0;
            });
            // Every field not in the list is hidden, so columns the dataset adds later stay out of
            // view unless they are listed.
            grid->setColumnHidden(column, listed == kolonner.end());
            if (listed != kolonner.end())
                model->setHeaderData(column, Qt::Horizontal, QString::fromUtf8(listed->second));
        }
        // Captions change the section size hints, so the widths are shared out again after the
        // captions are set.
        deling->Del();
    };
    // The dataset's fields exist only once it has opened, so the columns are hidden and captioned
    // on a reset or an insert, not here.
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, vis);
    QObject::connect(model, &QAbstractItemModel::columnsInserted, grid, vis);
    return grid;
}

// A navigator with insert and delete only; its buttons send the focus to the grid.
TOracleNavigator* Navigator(QWidget* parent, const QString& name, TOracleDataSet* dataSet, QTableView* grid)
{
    // Only insert and delete are offered; moving between rows is left to the grid itself.
    auto* navigator
        = new TOracleNavigator(parent, name, dataSet, {TOracleNavigator::nbInsert, TOracleNavigator::nbDelete});
    for (const auto button : {TOracleNavigator::nbInsert, TOracleNavigator::nbDelete})
        QObject::connect(navigator->Button(button), &QToolButton::clicked, grid, [grid] { FocusFirstGridColumn(grid); });
    return navigator;
}

QWidget* MedNavigator(QWidget* parent, const QString& caption, QTableView* grid, TOracleNavigator* navigator)
{
    auto* box = new QGroupBox(caption, parent);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(navigator);
    // The grid's stretch of 1 gives it the box's spare height, while the navigator keeps its own
    // height.
    layout->addWidget(grid, 1);
    return box;
}

QPlainTextEdit* Memo(QWidget* parent, const QString& name, TOracleDataSet* dataSet, const QString& field)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    // Without a dataset no link is made, and the memo stays unbound until something binds it
    // later.
    if (dataSet)
        new TOracleMemoLink(memo, dataSet, field);
    return memo;
}

// Holds a panel that scrolls up and down where the window is lower than its fields, so that
// its height holds no window higher than the screen; across it keeps the room of its fields
// and a scroll bar, as the panel alone would.
class TLoddrettRulling : public QScrollArea {
public:
    explicit TLoddrettRulling(QWidget* panel)
    {
        // A resizable widget follows the viewport's width and height and grows no smaller than its
        // own minimum, so the panel's fields stretch across the area.
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidget(panel);
    }

    QSize minimumSizeHint() const override
    {
        // The width the area asks for is the panel's minimum plus a vertical scroll bar and both
        // frames; the height stays that of a plain scroll area, so the area may be lower than the
        // panel.
        const int across = widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
        return {std::max(QScrollArea::minimumSizeHint().width(), across), QScrollArea::minimumSizeHint().height()};
    }

protected:
    bool event(QEvent* event) override
    {
        // The panel's grids ask for the width of their captions as their columns come.
        if (event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::event(event);
    }
};

} // namespace

void TNAXV_HeleEtnografisk::LagSkjerm()
{
    const TNaxHendelsesviewerRamme ramme =
        LagHendelsesviewerRamme(this, *m_actions, kNyeHendelser, [this](int tag) { NyHendelse(tag); });
    mnuNy = ramme.mnuNy;
    pnlTreeview = ramme.pnlTreeview;
    fraTreeview = ramme.fraTreeview;
    QSplitter* splitter = ramme.splitter;
    QSplitter* right = ramme.right;
    // The event panel, in its scroll area, is the first widget of the right splitter and the
    // object page is the second; the stretch factors below use these indices.
    right->addWidget(new TLoddrettRulling(LagHendelsespanel()));
    right->addWidget(LagGjenstandsside());
    // Extra width goes to the tree and to the right side in the ratio 1 to 3.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    // The object page below keeps room for its term grids.
    const int line = fontMetrics().height();
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 2);
    right->setSizes({30 * line, 20 * line});
}

QWidget* TNAXV_HeleEtnografisk::LagHendelsespanel()
{
    // Made without a parent; the scroll area in LagSkjerm takes it as its widget.
    pnlHendelse = new QWidget;
    pnlHendelse->setObjectName(QStringLiteral("pnlHendelse"));
    pnlHendelse->setAcceptDrops(true);
    // Drops must be enabled and the filter installed for the panel's drag events to reach
    // eventFilter below.
    pnlHendelse->installEventFilter(this);
    auto* layout = new QVBoxLayout(pnlHendelse);

    auto* top = new QHBoxLayout;
    auto* form = new QFormLayout;
    dbe_hid = LagFelt(form, QStringLiteral("HID:"), QStringLiteral("dbe_hid"), OracleDataSet, QStringLiteral("HID"));
    dbe_hid->setReadOnly(true);
    // The type's caption; the stored type name stays a code.
    dbe_hendtype = LagFelt(form, QStringLiteral("Hendelsestype:"), QStringLiteral("dbe_hendtype"));
    dbe_hendtype->setReadOnly(true);
    // edSaksnr and memoOpplysninger start unbound; BindEventFields ties them to the dataset of the
    // event's kind.
    edSaksnr = LagFelt(form, QStringLiteral("Saksnr:"), QStringLiteral("edSaksnr"), nullptr, {});
    memoOpplysninger = Memo(pnlHendelse, QStringLiteral("memoOpplysninger"), nullptr, {});
    // Limited to five text lines, so the memo leaves the form's other rows in view.
    memoOpplysninger->setMaximumHeight(memoOpplysninger->fontMetrics().height() * 5);
    form->addRow(QStringLiteral("Opplysninger:"), memoOpplysninger);
    cbAvsluttet = new QCheckBox(pnlHendelse);
    cbAvsluttet->setObjectName(QStringLiteral("cbAvsluttet"));
    // The check box is linked to AVSLUTTET in KobleFelter, not here.
    form->addRow(QStringLiteral("Avsluttet:"), cbAvsluttet);
    top->addLayout(form, 1);

    pcHendelse = new QTabWidget(pnlHendelse);
    pcHendelse->setObjectName(QStringLiteral("pcHendelse"));
    // The pages are added in the order of the calls below, which fixes their tab order.
    const auto side = [this](const QString& name, const QString& caption) {
        auto* page = new QWidget;
        page->setObjectName(name);
        pcHendelse->addTab(page, caption);
        return page;
    };
    tsUtlaan = side(QStringLiteral("tsUtlaan"), QStringLiteral("Utlån"));
    tsUtstilling = side(QStringLiteral("tsUtstilling"), QStringLiteral("Utstilling"));
    tsRapport = side(QStringLiteral("tsRapport"), QStringLiteral("Rapport"));
    tsNotat = side(QStringLiteral("tsNotat"), QStringLiteral("Notat"));
    tsFlytting = side(QStringLiteral("tsFlytting"), QStringLiteral("Flytting"));
    tsTilbakelevering = side(QStringLiteral("tsTilbakelevering"), QStringLiteral("Tilbakelevering"));
    {
        auto* utlaan = new QFormLayout(tsUtlaan);
        LagFelt(utlaan, QStringLiteral("Utlånsnr:"), QStringLiteral("edUtlaansnr"), dset_utlaan, QStringLiteral("UTLAANSNR"));
        LagFelt(utlaan, QStringLiteral("Forfallsdato:"), QStringLiteral("edForfallsdato"), dset_utlaan, QStringLiteral("FORFALLSDATO"));
        // The three place fields are made unbound; KobleFelter links them to their place datasets
        // with a lookup.
        edUtlaantTilSted = LagFelt(utlaan, QStringLiteral("Utlånt til sted:"), QStringLiteral("edUtlaantTilSted"), nullptr, {});
        auto* utstilling = new QFormLayout(tsUtstilling);
        LagFelt(utstilling, QStringLiteral("Utstillingsnavn:"), QStringLiteral("edUtstillingsnavn"), dset_utstilling,
                QStringLiteral("UTSTILLINGSNAVN"));
        auto* rapport = new QFormLayout(tsRapport);
        rapport->addRow(QStringLiteral("Rapport:"), Memo(tsRapport, QStringLiteral("memoRapport"), dset_rapport, QStringLiteral("RAPPORTEN")));
        auto* notat = new QFormLayout(tsNotat);
        notat->addRow(QStringLiteral("Notat:"), Memo(tsNotat, QStringLiteral("memoNotat"), dset_notat, QStringLiteral("NOTATET")));
        auto* flytting = new QFormLayout(tsFlytting);
        edTilSted = LagFelt(flytting, QStringLiteral("Til sted:"), QStringLiteral("edTilSted"), nullptr, {});
        auto* tilbakelevering = new QFormLayout(tsTilbakelevering);
        edMottakssted = LagFelt(tilbakelevering, QStringLiteral("Mottakssted:"), QStringLiteral("edMottakssted"), nullptr, {});
    }
    top->addWidget(pcHendelse, 1);
    layout->addLayout(top);

    // The person grid and the organisation grid share one role list, read from m_roller each time
    // a role cell is edited.
    const auto roller = [this] { return m_roller; };
    dxdbg_rollenavn = Rutenett(pnlHendelse, QStringLiteral("dxdbg_rollenavn"), dset_personrolle,
                               {{"ROLLE", "Rolle:"}, {"NAVN", "Navn:"}});
    dxdbg_orgrolle1 = Rutenett(pnlHendelse, QStringLiteral("dxdbg_orgrolle1"), dset_orgrolle,
                               {{"ROLLE", "Rolle:"}, {"ORGNAVN", "Organisasjon:"}});
    for (QTableView* grid : {dxdbg_rollenavn, dxdbg_orgrolle1}) {
        auto* model = static_cast<TOracleDataSetModel*>(grid->model());
        // The delegate is parented to the grid and offers the pick list in the ROLLE column only.
        grid->setItemDelegate(new TPickListDelegate(model, QStringLiteral("ROLLE"), roller, grid));
    }
    dxdbg_tid = Rutenett(pnlHendelse, QStringLiteral("dxdbg_tid"), dset_time, {{"DATE_START", "Fra dato:"}, {"DATE_SLUTT", "Til dato:"}});
    // Two grids share dset_time: dxdbg_tid edits the dates and this one shows their text forms,
    // which cannot be edited here.
    dxDBGrid1 = Rutenett(pnlHendelse, QStringLiteral("dxDBGrid1"), dset_time,
                         {{"STRING_START", "Startdato tekst:"}, {"STRING_SLUTT", "Startdato slutt:"}});
    dxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxdbg_folkegruppe = Rutenett(pnlHendelse, QStringLiteral("dxdbg_folkegruppe"), dset_folkegrrolle,
                                 {{"ROLLE", "Rolle"}, {"FOLKEGRUPPE", "Folkegruppe:"}});
    navPerson = Navigator(pnlHendelse, QStringLiteral("navPerson"), dset_personrolle, dxdbg_rollenavn);
    navOrg = Navigator(pnlHendelse, QStringLiteral("navOrg"), dset_orgrolle, dxdbg_orgrolle1);
    navTid = Navigator(pnlHendelse, QStringLiteral("navTid"), dset_time, dxdbg_tid);
    navFolkegruppe = Navigator(pnlHendelse, QStringLiteral("navFolkegruppe"), dset_folkegrrolle, dxdbg_folkegruppe);
    // Only these three grids get the Tab handling; the ethnic group grid and the date text grid do
    // not.
    for (QTableView* grid : {dxdbg_rollenavn, dxdbg_orgrolle1, dxdbg_tid})
        InstallGridTabKey(grid, this);

    auto* grids = new QHBoxLayout;
    grids->addWidget(MedNavigator(pnlHendelse, QStringLiteral("Personer"), dxdbg_rollenavn, navPerson));
    grids->addWidget(MedNavigator(pnlHendelse, QStringLiteral("Organisasjoner"), dxdbg_orgrolle1, navOrg));
    auto* tider = new QVBoxLayout;
    tider->addWidget(MedNavigator(pnlHendelse, QStringLiteral("Datering"), dxdbg_tid, navTid));
    // The date text grid sits under the date box, so the four boxes stand abreast as
    // TKolonnedeling expects.
    tider->addWidget(dxDBGrid1);
    grids->addLayout(tider);
    grids->addWidget(MedNavigator(pnlHendelse, QStringLiteral("Folkegrupper"), dxdbg_folkegruppe, navFolkegruppe));
    // A stretch of 1 gives the grids all the panel's spare height, below the form and the kind
    // pages.
    layout->addLayout(grids, 1);
    return pnlHendelse;
}

QWidget* TNAXV_HeleEtnografisk::LagGjenstandsside()
{
    // LagGjenstandsfane is handed pcGjenstand, and the function returns pcGjenstand, not the page
    // it lays out.
    QWidget* page = LagGjenstandsfane(pcGjenstand);
    auto* layout = new QVBoxLayout(page);
    tbFjernGjenstand = new QToolButton(page);
    tbFjernGjenstand->setObjectName(QStringLiteral("tbFjernGjenstand"));
    tbFjernGjenstand->setText(QStringLiteral("Fjern"));
    tbFjernGjenstand->setToolTip(QStringLiteral("Fjern gjenstanden fra hendelsen"));
    // FjernGjenstand runs inside RunUserAction, as do the drag and drop calls in eventFilter.
    connect(tbFjernGjenstand, &QToolButton::clicked, this, [this] { NaxApplication::RunUserAction([this] { FjernGjenstand(); }); });
    layout->addWidget(tbFjernGjenstand);
    auto* form = new QFormLayout;
    for (QLineEdit* edit : {LagFelt(form, QStringLiteral("Gjenstandid:"), QStringLiteral("edGjenstandid"), dset_gjenstand,
                                    QStringLiteral("GJENSTANDID")),
                            LagFelt(form, QStringLiteral("Museumsnr:"), QStringLiteral("edMuseumsnr"), dset_mnr, QStringLiteral("MUSEUMSNR")),
                            LagFelt(form, QStringLiteral("Unr:"), QStringLiteral("edUnr"), dset_mnr, QStringLiteral("UNR"))})
        edit->setReadOnly(true);
    layout->addLayout(form);
    auto* grids = new QHBoxLayout;
    grids->addWidget(Rutenett(page, QStringLiteral("grdGjenstandsterm"), dset_gjterm, {{"GJENSTANDSTERM", "Gjenstandsterm"}}));
    grids->addWidget(Rutenett(page, QStringLiteral("grdOcm"), dset_ocm, {{"OCMKODE", "Ocmkode"}, {"OCMTEKST", "Ocmtekst"}}));
    grids->addWidget(Rutenett(page, QStringLiteral("grdGjenstandstype"), dset_gjtype, {{"GJTYPE", "Gjenstandstype"}}));
    layout->addLayout(grids, 1);
    return pcGjenstand;
}

void TNAXV_HeleEtnografisk::KobleFelter()
{
    // Typing in a name cell starts the person or organisation look-up with the typed text.
    InstallCellLookup(dxdbg_rollenavn, QStringLiteral("NAVN"), [this](const QString& text) { PersonLookup(text); });
    InstallCellLookup(dxdbg_orgrolle1, QStringLiteral("ORGNAVN"), [this](const QString& text) { OrgLookup(text); });
    // Each role grid checks its ROLLE edits through RolleValidate, and the flag tells it whether
    // the grid is the person grid.
    for (const auto& [grid, dataSet, person] :
         {std::tuple{dxdbg_rollenavn, dset_personrolle, true}, {dxdbg_orgrolle1, dset_orgrolle, false}}) {
        TOracleFieldHooks rolle;
        rolle.SetOnValidate([this, dataSet, person](TOracleFieldValidation& validation) {
            RolleValidate(validation, dataSet, person);
        });
        static_cast<TOracleDataSetModel*>(grid->model())->SetFieldHooks(QStringLiteral("ROLLE"), rolle);
    }

    // Dates: the start is posted as it is typed; the end goes to the handler as text first.
    auto* tid = static_cast<TOracleDataSetModel*>(dxdbg_tid->model());
    TOracleFieldHooks fra;
    fra.SetOnValidate([this](TOracleFieldValidation& validation) {
        // m_dato is read when a value is validated, not when the hook is made, so a handler
        // created after this hook is still the one used.
        TViewerHandler::PostOnValidate(m_dato, dset_time)(validation);
    });
    tid->SetFieldHooks(QStringLiteral("DATE_START"), fra);
    TOracleFieldHooks til;
    til.SetOnValidate([this](TOracleFieldValidation& validation) {
        const QVariant& value = validation.value;
        // A valid date is passed as ISO text (yyyy-MM-dd); any other value is passed as its plain
        // string.
        const QString text = value.canConvert<QDate>() && value.toDate().isValid() ? value.toDate().toString(Qt::ISODate)
                                                                                  : value.toString();
        // A browsing dataset is put into edit first, so that setting the field does not fail.
        if (dset_time->State() == dsBrowse)
            dset_time->Edit();
        validation.field->SetValue(value);
        // Marked handled, so the end date is written only here and then handed to the date handler
        // as text, which posts it.
        validation.handled = true;
        TViewerHandler::SetValue(*m_dato, text);
        TViewerHandler::Post(*m_dato, dset_time);
    });
    tid->SetFieldHooks(QStringLiteral("DATE_SLUTT"), til);

    // The places of a move, a loan and a return.
    for (const auto& [edit, dataSet, handler] : {std::tuple{edTilSted, dset_tilsted, &m_tilSted},
                                                 {edUtlaantTilSted, dset_utlaantilsted, &m_utlaanTilSted},
                                                 {edMottakssted, dset_tilbakeSted, &m_tilbakeSted}}) {
        TOracleFieldHooks hooks;
        // The field's button searches with "%", as the header notes for a button.
        hooks.SetOnButtonClick([this, dataSet, handler](TOracleField&) { StedLookup(dataSet, *handler, QStringLiteral("%")); });
        hooks.SetOnValidate([this, dataSet, handler](TOracleFieldValidation& validation) {
            StedLookup(dataSet, *handler, validation.value.toString());
            // Marked handled, so typed text is never stored in STEDTEKST directly; only the
            // look-up's result changes the place.
            validation.handled = true;
        });
        new TOracleLineEditLink(edit, dataSet, QStringLiteral("STEDTEKST"), hooks);
    }

    TOracleFieldHooks avsluttet;
    avsluttet.SetOnValidate([this](TOracleFieldValidation& validation) { AvsluttetValidate(validation); });
    // The box stores "1" when checked and "0" when not, and each change passes through
    // AvsluttetValidate first.
    new TOracleCheckBoxLink(cbAvsluttet, OracleDataSet, QStringLiteral("AVSLUTTET"), QStringLiteral("1"), QStringLiteral("0"),
                            avsluttet);
}

bool TNAXV_HeleEtnografisk::eventFilter(QObject* watched, QEvent* event)
{
    // Only the event panel's events are handled here; all other watched objects go to the base
    // viewer.
    if (watched != pnlHendelse)
        return TNaxCommonBasicObjectViewer::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drop = static_cast<QDropEvent*>(event);
        TNaxDragControlObject* source = TNaxDragControlObject::FromMimeData(drop->mimeData());
        // A drag that carries no drag object is not taken, and the event goes on to the panel.
        if (!source)
            return false;
        bool accept = false;
        // accept stays false unless AcceptsDrag returns true inside the user action.
        NaxApplication::RunUserAction([&] { accept = AcceptsDrag(source); });
        source->SetDropTarget(pnlHendelse);
        source->DragOver(*drop, accept);
        // The drag object is told the target and whether it accepts, and the event goes no
        // further.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Only a drag of table objects can be dropped; any other drag object is left to the panel.
        auto* source = dynamic_cast<TNaxTableObjectsDragObject*>(TNaxDragControlObject::FromMimeData(drop->mimeData()));
        if (!source)
            return false;
        // The drop is accepted before the objects are linked, so the drop counts as accepted even
        // if linking then stops.
        drop->acceptProposedAction();
        NaxApplication::RunUserAction([&] { DropObjects(source); });
        return true;
    }
    default:
        return TNaxCommonBasicObjectViewer::eventFilter(watched, event);
    }
}
