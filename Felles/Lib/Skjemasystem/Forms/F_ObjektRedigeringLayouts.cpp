/*
 * Builds and drives the two layout pages beside a search window. The result page has a tree of the
 * table's fields to show and order, named stored layouts, an outer-join box and a sort choice. The
 * search page picks the stored search tree that the inspector shows. The constructor only makes
 * and wires the widgets; Bind must follow, since every other method asserts what it hands over.
 * Loading a stored layout goes record to live layout to tree editor and boxes, and storing runs
 * back from the editor to live layout to record before the manager writes it.
 */
#include "F_ObjektRedigeringLayouts.h"

#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_Dialogs.h"
#include "NAX_FieldLayoutEditor.h"
#include "NAX_FieldLayoutManager.h"
#include "NAX_FieldLayouts.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataTable.h"
#include "NAX_MetaData_ExpressInspector.h"
#include "NAX_QuerySystem.h"
#include "NAX_SearchTreeLayout.h"
#include "NaxException.h"
#include "NaxInspector.h"
#include "ZyDebugWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

namespace {

// The sort box's first two items; the table's fields follow.
enum { kSortNoneIndex = 0, kSortPrimaryKeyIndex = 1 };
// SelectSortingOfLiveLayout finds these two items by their text, so the texts must stay equal to
// what FillSortingChoices adds.
const QString kSortNoneText = QStringLiteral("...ingen...");
const QString kSortPrimaryKeyText = QStringLiteral("...primærnøkkel...");

// The columns of the result page's tree list.
enum { kColumnName, kColumnInclude, kColumnDisplayOrder };

// The search box's first item, with id 0: the table's whole search tree rather than a stored
// setup.
const QString kFullSearchTreeText = QStringLiteral("..Fullt søketre..");

// The owner, as the action's Qt parent, frees it; an empty hint leaves the tooltip unset.
QAction* NewAction(const QString& name, const QString& caption, const QString& hint, QObject* owner)
{
    auto* action = new QAction(caption, owner);
    action->setObjectName(name);
    if (!hint.isEmpty())
        action->setToolTip(hint);
    return action;
}

// The refresh buttons show the reload picture only.
QAction* NewRefreshAction(const QString& name, const QString& hint, QWidget* page)
{
    // The action has no caption, so a button made from it by NewActionButton shows the icon alone.
    QAction* action = NewAction(name, {}, hint, page);
    action->setIcon(page->style()->standardIcon(QStyle::SP_BrowserReload));
    return action;
}

template <class Button>
Button* NewButton(const QString& name, const QString& caption, const QString& hint, QWidget* page)
{
    // Button is any widget with setText and setToolTip; the push buttons and the outer-join check
    // box are made this way.
    auto* button = new Button(page);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    return button;
}

// A push button like the page's others that runs the action.
QPushButton* NewActionButton(QAction* action, QWidget* page)
{
    // Icon, text and tooltip are copied from the action when the button is made, so later changes
    // to the action do not reach the button; a click triggers the action, whose own connections do
    // the work.
    auto* button = new QPushButton(action->icon(), action->text(), page);
    button->setToolTip(action->toolTip());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return button;
}

QComboBox* NewDropDownList(const QString& name, const QString& hint, QWidget* page)
{
    auto* box = new QComboBox(page);
    box->setObjectName(name);
    box->setToolTip(hint);
    // The box keeps a minimum content length rather than growing to its longest item, so long
    // layout names do not widen the panel.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

// The id behind the box's selected item; -1 when none is selected.
qint64 SelectedID(const QComboBox& box)
{
    // Items added without data give 0 here, as the sort box's first two do.
    return box.currentIndex() < 0 ? -1 : box.currentData().toLongLong();
}

// Selects the item of the id; none when it is not listed. Returns the index.
int SelectID(QComboBox& box, qint64 id)
{
    // findData gives -1 for an id not listed, and setting index -1 clears the selection, so the
    // caller gets -1 back.
    box.setCurrentIndex(box.findData(id));
    return box.currentIndex();
}

// The first time a box is filled the table's default is chosen when it is listed, else the
// first item; afterwards the user's last choice, when it is still there.
void SelectAfterRefill(QComboBox& box, qint64 remembered, qint64 defaultId)
{
    // -1 means nothing was selected before the refill, as on the first fill. Example: a user who
    // had chosen layout 7 gets 7 again; if 7 was deleted meanwhile, nothing is selected, and the
    // default is not taken instead.
    if (remembered != -1) {
        SelectID(box, remembered);
        return;
    }
    // A default of 0 counts as none; in the search box 0 is also the full tree's id, the first
    // item anyway. An empty box ends with index -1.
    if (defaultId == 0 || SelectID(box, defaultId) < 0)
        box.setCurrentIndex(box.count() > 0 ? 0 : -1);
}

void AddItems(QComboBox& box, const QStringList& names, const QList<qint64>& ids)
{
    // names and ids are parallel lists from one call; each name's item carries its id as data.
    for (qsizetype index = 0; index < names.size(); ++index)
        box.addItem(names[index], ids[index]);
}

} // namespace

// The widgets of both pages, and what Bind hands over; the owning class reaches all of it through
// m_pages.
struct TNaxSearchWindowLayouts::Pages {
    // "Resultatoppsett"
    QTreeWidget* treelistColumns = nullptr;
    QComboBox* cboLayout = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnSaveLayout = nullptr;
    QPushButton* btnSaveLayoutAs = nullptr;
    QAction* acDeleteLayout = nullptr;
    QAction* acSetAsDefault = nullptr;
    QCheckBox* chkUseOuterJoins = nullptr;
    QComboBox* cboSortering = nullptr;
    QAction* acRefreshResultlayoutList = nullptr;
    // "Søkeoppsett"
    QComboBox* cboSearchLayout = nullptr;
    QAction* acSetAsDefaultSearchTreeLayout = nullptr;
    QAction* acRefreshSearchTreeLayoutList = nullptr;
    QAction* acEditSearchTreeLayouts = nullptr;

    // What Bind gives.
    std::shared_ptr<INAXMetaData> metaData;
    int tableId = 0;
    INaxQueryBuilder* builder = nullptr;
    INaxQueryInspector* inspector = nullptr;
    std::shared_ptr<INaxMetaData_FieldLayout> liveLayout;
    // Made afresh by each Bind on the cleared tree list.
    std::unique_ptr<INaxFieldLayoutEditor> layoutEditor;
    // Reads, lists, writes and deletes stored layouts on the services Bind gives.
    std::unique_ptr<INaxMetaData_FieldLayoutManager> layoutManager;
    // The stored layout the user works on; none when none is chosen.
    std::optional<TNaxMetaData_FieldLayoutInfo> currentLayout;

    void BuildResultLayoutPage(QWidget* page);
    void BuildSearchLayoutPage(QWidget* page);
    void FillSortingChoices(const TNaxMetaData_Table& table);
    QString SortingText() const;
};

void TNaxSearchWindowLayouts::Pages::BuildResultLayoutPage(QWidget* page)
{
    page->setObjectName(QStringLiteral("tshKolonner"));
    treelistColumns = new QTreeWidget(page);
    treelistColumns->setObjectName(QStringLiteral("treelistColumns"));
    treelistColumns->setHeaderLabels({QStringLiteral("Kolonne"), QStringLiteral("Vise"), QStringLiteral("Sortering")});
    // The names take what the narrow panel leaves beside the check boxes and display orders.
    QHeaderView* header = treelistColumns->header();
    header->setSectionsMovable(true);
    // Without this the last, display-order column would take the spare width instead of the names.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(kColumnName, QHeaderView::Stretch);
    for (const int column : {kColumnInclude, kColumnDisplayOrder})
        header->resizeSection(column, header->sectionSizeHint(column));

    cboLayout = NewDropDownList(QStringLiteral("cboLayout"), {}, page);
    btnNew = NewButton<QPushButton>(QStringLiteral("btnNew"), QStringLiteral("Nytt"), {}, page);
    // The button stays hidden, yet a click on it would still reach clearSearchValuesRequested.
    btnNew->hide();
    btnSaveLayout = NewButton<QPushButton>(QStringLiteral("btnSaveLayout"), QStringLiteral("Lagre"), {}, page);
    btnSaveLayoutAs = NewButton<QPushButton>(QStringLiteral("btnSaveLayoutAs"), QStringLiteral("Lagre som..."), {}, page);
    acDeleteLayout = NewAction(QStringLiteral("acDeleteLayout"), QStringLiteral("Slette"), {}, page);
    acSetAsDefault = NewAction(QStringLiteral("acSetAsDefault"), QStringLiteral("Bruk som default"), {}, page);
    chkUseOuterJoins = NewButton<QCheckBox>(
        QStringLiteral("chkUseOuterJoins"), QStringLiteral("Vis alle"),
        QStringLiteral("Ta med alle relevante rader i søkeresultatet, såkalt \"ytre joins\""), page);
    // Outer joins are on until a loaded layout says otherwise.
    chkUseOuterJoins->setChecked(true);
    cboSortering = NewDropDownList(QStringLiteral("cboSortering"),
                                   QStringLiteral("Hva man evt. ønsker søkeresultatet sortert på"), page);
    acRefreshResultlayoutList = NewRefreshAction(QStringLiteral("acRefreshResultlayoutList"),
                                                 QStringLiteral("Oppfrisker listen over resultatoppsett"), page);

    QPushButton* refresh = NewActionButton(acRefreshResultlayoutList, page);
    // This tooltip replaces the one the button copied from its action.
    refresh->setToolTip(QStringLiteral("Oppfrisker listen over resultatsøkeoppsett"));
    auto* panel = new QGridLayout;
    panel->addWidget(new QLabel(QStringLiteral("Oppsett"), page), 0, 0, 1, 2);
    panel->addWidget(cboLayout, 1, 0);
    panel->addWidget(refresh, 1, 1);
    auto* buttons = new QGridLayout;
    buttons->addWidget(btnSaveLayout, 0, 0);
    buttons->addWidget(btnSaveLayoutAs, 0, 1);
    buttons->addWidget(NewActionButton(acDeleteLayout, page), 1, 0);
    buttons->addWidget(NewActionButton(acSetAsDefault, page), 1, 1);
    buttons->addWidget(btnNew, 2, 0);
    panel->addLayout(buttons, 2, 0, 1, 2);
    panel->addWidget(chkUseOuterJoins, 3, 0, 1, 2);
    panel->addWidget(new QLabel(QStringLiteral("Sortering"), page), 4, 0, 1, 2);
    panel->addWidget(cboSortering, 5, 0, 1, 2);
    panel->setColumnStretch(0, 1);

    // The tree list takes all spare height (stretch 1); the choices sit below it at their natural
    // size.
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(2, 2, 2, 2);
    column->addWidget(treelistColumns, 1);
    column->addLayout(panel);
}

void TNaxSearchWindowLayouts::Pages::BuildSearchLayoutPage(QWidget* page)
{
    page->setObjectName(QStringLiteral("tshSearchLayout"));
    cboSearchLayout = NewDropDownList(QStringLiteral("cboSearchLayout"), {}, page);
    acSetAsDefaultSearchTreeLayout =
        NewAction(QStringLiteral("acSetAsDefaultSearchTreeLayout"), QStringLiteral("Bruk som default"),
                  QStringLiteral("Setter valgt (i komboboks) søkeoppsett som default/standard"), page);
    acRefreshSearchTreeLayoutList = NewRefreshAction(QStringLiteral("acRefreshSearchTreeLayoutList"),
                                                     QStringLiteral("Oppfrisker listen over søkeoppsett"), page);
    acEditSearchTreeLayouts =
        NewAction(QStringLiteral("acEditSearchTreeLayouts"), QStringLiteral("Rediger søkeoppsett"), {}, page);

    auto* panel = new QGridLayout(page);
    panel->setContentsMargins(2, 2, 2, 2);
    panel->addWidget(new QLabel(QStringLiteral("Oppsett"), page), 0, 0, 1, 2);
    panel->addWidget(cboSearchLayout, 1, 0);
    panel->addWidget(NewActionButton(acRefreshSearchTreeLayoutList, page), 1, 1);
    panel->addWidget(NewActionButton(acSetAsDefaultSearchTreeLayout, page), 2, 0, 1, 2, Qt::AlignLeft);
    panel->addWidget(NewActionButton(acEditSearchTreeLayouts, page), 3, 0, 1, 2, Qt::AlignLeft);
    panel->setColumnStretch(0, 1);
    // Row 4 is an empty stretching row that keeps the controls at the top of the page.
    panel->setRowStretch(4, 1);
}

void TNaxSearchWindowLayouts::Pages::FillSortingChoices(const TNaxMetaData_Table& table)
{
    // Rebuilt on each Bind: the two fixed items, then each field not marked ignored, in the
    // table's field order, with its field id as data. So indexes from 2 on are fields, which
    // SortingText and ApplySorting rely on.
    cboSortering->clear();
    cboSortering->addItem(kSortNoneText);
    cboSortering->addItem(kSortPrimaryKeyText);
    for (int index = 0; index < table.GetFieldCount(); ++index) {
        TNaxMetaData_Field* field = table.GetField(index);
        if (!field->GetIgnore())
            cboSortering->addItem(field->GetDisplayName(), field->GetFieldID());
    }
    // Primary-key order is the choice until a layout is loaded.
    cboSortering->setCurrentIndex(kSortPrimaryKeyIndex);
}

// How a stored layout keeps the sort choice.
QString TNaxSearchWindowLayouts::Pages::SortingText() const
{
    // A field sort is stored as the field's display name, which SelectSortingOfLiveLayout looks up
    // by text; the builder instead gets the field's name through its id in ApplySorting.
    switch (cboSortering->currentIndex()) {
    case kSortNoneIndex:
        return kNaxSortingNone;
    case kSortPrimaryKeyIndex:
        return kNaxSortingPrimaryKey;
    default:
        return cboSortering->currentText();
    }
}

TNaxSearchWindowLayouts::TNaxSearchWindowLayouts(QWidget* resultLayoutPage, QWidget* searchLayoutPage, QObject* parent)
    : QObject(parent), m_pages(std::make_unique<Pages>())
{
    NAX_ASSERT(resultLayoutPage);
    NAX_ASSERT(searchLayoutPage);
    m_pages->BuildResultLayoutPage(resultLayoutPage);
    m_pages->BuildSearchLayoutPage(searchLayoutPage);

    Pages& p = *m_pages;
    // activated fires only on the user's choice, not on setCurrentIndex, so the refills and
    // SelectID calls in this class never load a layout by themselves.
    connect(p.cboLayout, &QComboBox::activated, this, [this] {
        const qint64 layoutId = SelectedID(*m_pages->cboLayout);
        ZyDebugWindow().Print(QStringLiteral("cboLayoutChange, layoutID=%1").arg(layoutId));
        LoadLayout(int(layoutId));
    });
    connect(p.btnNew, &QPushButton::clicked, this, &TNaxSearchWindowLayouts::clearSearchValuesRequested);
    connect(p.btnSaveLayout, &QPushButton::clicked, this, &TNaxSearchWindowLayouts::SaveLayout);
    connect(p.btnSaveLayoutAs, &QPushButton::clicked, this, &TNaxSearchWindowLayouts::AskAndSaveLayoutAs);
    connect(p.acDeleteLayout, &QAction::triggered, this, &TNaxSearchWindowLayouts::DeleteLayout);
    connect(p.acSetAsDefault, &QAction::triggered, this, &TNaxSearchWindowLayouts::SetAsDefault);
    // The refresh button reloads the chosen layout; other callers may refill without loading.
    connect(p.acRefreshResultlayoutList, &QAction::triggered, this, [this] { RefreshLayoutList(true); });
    connect(p.cboSearchLayout, &QComboBox::activated, this, &TNaxSearchWindowLayouts::LoadSelectedSearchTreeLayout);
    connect(p.acSetAsDefaultSearchTreeLayout, &QAction::triggered, this,
            &TNaxSearchWindowLayouts::SetAsDefaultSearchTreeLayout);
    connect(p.acRefreshSearchTreeLayoutList, &QAction::triggered, this, [this] { RefreshSearchTreeLayoutList(true); });
    connect(p.acEditSearchTreeLayouts, &QAction::triggered, this,
            &TNaxSearchWindowLayouts::editSearchTreeLayoutsRequested);
}

TNaxSearchWindowLayouts::~TNaxSearchWindowLayouts() = default;

void TNaxSearchWindowLayouts::Bind(std::shared_ptr<INAXMetaData> metaData, std::shared_ptr<INaxDBServices> services,
                                   int tableId, INaxQueryBuilder& builder, INaxQueryInspector& inspector,
                                   std::shared_ptr<INaxMetaData_FieldLayout> liveLayout)
{
    // Bind needs metadata, services, a live layout and a builder that already has its root table
    // node.
    NAX_ASSERT(metaData);
    NAX_ASSERT(services);
    NAX_ASSERT(liveLayout);
    NAX_ASSERT(builder.GetRootTableNode());
    Pages& p = *m_pages;
    p.metaData = std::move(metaData);
    p.tableId = tableId;
    p.builder = &builder;
    p.inspector = &inspector;
    p.liveLayout = std::move(liveLayout);
    // Each Bind starts with a fresh manager and no current layout, so "Lagre" acts as "Lagre
    // som..." until a layout is loaded or saved.
    p.layoutManager = std::make_unique<TNaxMetaData_OracleFieldLayoutManager>(std::move(services));
    p.currentLayout.reset();
    p.FillSortingChoices(Table());

    // The tree is cleared before the new editor takes it over; the live layout is rooted at the
    // builder's node before the editor shows that node and loads the live layout onto it.
    p.treelistColumns->clear();
    p.layoutEditor = std::make_unique<TNaxFieldLayoutEditor_DxTreeList>(p.treelistColumns, kColumnName, kColumnInclude,
                                                                        kColumnDisplayOrder);
    p.liveLayout->SetRootNode(builder.GetRootTableNode());
    p.layoutEditor->ShowTableNode(builder.GetRootTableNode());
    p.layoutEditor->LoadLayout(*p.liveLayout);
}

TNaxMetaData_Table& TNaxSearchWindowLayouts::Table() const
{
    NAX_ASSERT(m_pages->metaData);
    // The table is looked up by id on each call, not kept; a missing table only trips the assert.
    TNaxMetaData_Table* table = m_pages->metaData->FindTableByID(m_pages->tableId);
    NAX_ASSERT(table);
    return *table;
}

void TNaxSearchWindowLayouts::StoreLayout()
{
    Pages& p = *m_pages;
    NAX_ASSERT(p.layoutEditor);
    // The editor's state overwrites the live layout.
    p.layoutEditor->SaveLayout(*p.liveLayout);
    // Every search stores the layout: its XML, dearer than the search's SQL, is written for a
    // trace window that listens, and for a record when it is saved.
    if (ZyDebugWindow().IsActive())
        ZyDebugWindow().Print(QStringLiteral("Layout: ") + p.liveLayout->SaveToXML());
}

void TNaxSearchWindowLayouts::StoreLayoutInto(TNaxMetaData_FieldLayoutInfo& record)
{
    // The record takes the fields as XML, the outer-join box and the sort choice; its name, id and
    // table stay as the caller set them.
    StoreLayout();
    Pages& p = *m_pages;
    record.LayoutXML = p.liveLayout->SaveToXML();
    record.ShowAll = p.chkUseOuterJoins->isChecked();
    record.Sorting = p.SortingText();
}

void TNaxSearchWindowLayouts::ApplySorting()
{
    Pages& p = *m_pages;
    NAX_ASSERT(p.builder);
    NAX_ASSERT(p.metaData);
    // The box's index picks the builder's mode; for a field the item's data is its field id,
    // turned into the field's name through the metadata, with this method named as the place
    // passed to the lookup.
    switch (p.cboSortering->currentIndex()) {
    case kSortNoneIndex:
        p.builder->SetOrderByMode(kNaxSortNone);
        break;
    case kSortPrimaryKeyIndex:
        p.builder->SetOrderByMode(kNaxSortPrimaryKey);
        break;
    default:
        p.builder->SetOrderByMode(kNaxSortField);
        p.builder->SetOrderByFieldName(
            p.metaData->FieldByID(p.cboSortering->currentData().toInt(), ClassName() + QStringLiteral(".ApplySorting"))
                ->GetName());
    }
}

bool TNaxSearchWindowLayouts::UseOuterJoins() const
{
    return m_pages->chkUseOuterJoins->isChecked();
}

void TNaxSearchWindowLayouts::RefreshLayoutList(bool load)
{
    QComboBox& box = *m_pages->cboLayout;
    // Example: with layout 4 chosen, a refill chooses 4 again and, with load, reads it anew; on
    // the first refill the table's default layout is chosen, else the first listed. With nothing
    // selected afterwards (the remembered layout gone, or the list empty), nothing is loaded and
    // the live layout stays.
    const qint64 remembered = SelectedID(box);
    FillLayoutBox();
    SelectAfterRefill(box, remembered, Table().GetDefaultFieldLayoutID());
    if (!load || box.currentIndex() < 0)
        return;
    const qint64 layoutId = SelectedID(box);
    // A listed stored layout is expected never to carry id 0.
    NAX_ASSERT(layoutId != 0);
    LoadLayout(int(layoutId));
}

void TNaxSearchWindowLayouts::FillLayoutBox()
{
    Pages& p = *m_pages;
    NAX_ASSERT(p.layoutManager);
    p.cboLayout->clear();
    QStringList names;
    QList<qint64> ids;
    p.layoutManager->GetLayoutList(p.tableId, names, ids);
    AddItems(*p.cboLayout, names, ids);
}

void TNaxSearchWindowLayouts::LoadLayout(int layoutId)
{
    Pages& p = *m_pages;
    NAX_ASSERT(p.layoutManager);
    NAX_ASSERT(p.liveLayout);
    NAX_ASSERT(p.layoutEditor);
    TNaxMetaData_FieldLayoutInfo record = p.layoutManager->LoadLayout(layoutId);
    // A layout deleted meanwhile gives no record: the live layout and the current record stay
    // (taking the empty record would make "Lagre" store a layout of no table).
    if (record.TableID == 0)
        return;
    try {
        // Blank XML empties the layout's fields rather than going through the XML read.
        if (record.LayoutXML.trimmed().isEmpty())
            p.liveLayout->GetFieldsInLayout()->Clear();
        else
            p.liveLayout->LoadFromXML(record.LayoutXML);
        p.liveLayout->SetShowAll(record.ShowAll);
        p.liveLayout->SetSorting(record.Sorting);
    } catch (const Exception& error) {
        MessageDlg(QStringLiteral("Problemer under lasting av layout: \r\n\r\n") + error.message(), TMsgDlgType::mtError,
                   TMsgDlgBtn::mbOK);
        NAX_ASSERT(p.builder);
        p.liveLayout->GetFieldsInLayout()->Clear();
        p.liveLayout->SetRootNode(p.builder->GetRootTableNode());
    }
    ZyDebugWindow().Print(QStringLiteral("Layout før innlasting i treet: ") + p.liveLayout->SaveToXML());
    // The editor and both boxes follow the live layout, not the record, so they show what the live
    // layout took in.
    p.layoutEditor->LoadLayout(*p.liveLayout);
    p.currentLayout = std::move(record);
    p.chkUseOuterJoins->setChecked(p.liveLayout->GetShowAll());
    SelectSortingOfLiveLayout();
}

void TNaxSearchWindowLayouts::SelectSortingOfLiveLayout()
{
    QComboBox& box = *m_pages->cboSortering;
    // FillSortingChoices adds both fixed texts, so after Bind this lookup finds them.
    const auto selectFixed = [&box](const QString& text) {
        const int index = box.findText(text);
        if (index < 0)
            throw Exception(QStringLiteral("Klarte ikke sette Sortering til: ") + text);
        box.setCurrentIndex(index);
    };
    const QString sorting = m_pages->liveLayout->GetSorting();
    switch (m_pages->liveLayout->GetSortMode()) {
    case kNaxSortNone:
        selectFixed(kSortNoneText);
        break;
    case kNaxSortPrimaryKey:
        selectFixed(kSortPrimaryKeyText);
        break;
    // Example: a layout saved while sorted on a field shown as "Navn" finds "Navn" again; when no
    // item has that text, the user is warned and primary-key order is chosen in the box, while the
    // live layout keeps its sort text.
    case kNaxSortField: {
        const int index = box.findText(sorting);
        if (index >= 0) {
            box.setCurrentIndex(index);
            break;
        }
        MessageDlg(QStringLiteral("Problemer med å sette Sortering til: '%1'\r\n\r\n"
                                  "Setter istedet sortering til å være på primærnøkkelen.")
                       .arg(sorting),
                   TMsgDlgType::mtWarning, TMsgDlgBtn::mbOK);
        selectFixed(kSortPrimaryKeyText);
        break;
    }
    default:
        NAX_ASSERT(!"a known sort mode");
    }
}

void TNaxSearchWindowLayouts::SaveLayout()
{
    Pages& p = *m_pages;
    // With no current layout, saving asks for a name as "Lagre som..." does.
    if (!p.currentLayout) {
        AskAndSaveLayoutAs();
        return;
    }
    StoreLayoutInto(*p.currentLayout);
    // The current record is stored again under its own id and name.
    p.layoutManager->SaveLayout(*p.currentLayout);
}

void TNaxSearchWindowLayouts::AskAndSaveLayoutAs()
{
    QInputDialog dialog;
    dialog.setObjectName(QStringLiteral("dlgSaveLayoutAs"));
    dialog.setWindowTitle(QStringLiteral("Lagre layout"));
    dialog.setLabelText(QStringLiteral("Navn for layout:"));
    // A cancelled dialog saves nothing.
    if (RunNaxDialog(dialog) == QDialog::Accepted)
        SaveLayoutAs(dialog.textValue());
}

void TNaxSearchWindowLayouts::SaveLayoutAs(const QString& name)
{
    Pages& p = *m_pages;
    NAX_ASSERT(p.layoutManager);
    // A new record: only name and table are set before the layout is stored into it; the box is
    // then matched against the ID it carries after the manager's save.
    TNaxMetaData_FieldLayoutInfo record;
    record.Name = name;
    record.TableID = p.tableId;
    StoreLayoutInto(record);
    p.layoutManager->SaveLayout(record);
    p.currentLayout = std::move(record);
    // The refill keeps the earlier choice selected without loading, then the new record's id is
    // selected; a refilled list without that id raises an internal error.
    RefreshLayoutList(false);
    UpdateComboBoxLayoutSelection();
}

void TNaxSearchWindowLayouts::UpdateComboBoxLayoutSelection()
{
    const QString place = ClassName() + QStringLiteral(".UpdateComboBoxLayoutSelection");
    if (!m_pages->currentLayout)
        RaiseInternalError(QStringLiteral("fCurrentLayoutInfo=nil"), place);
    if (SelectID(*m_pages->cboLayout, m_pages->currentLayout->ID) < 0)
        RaiseInternalError(QStringLiteral("Fant ikke gjeldende layout i comboboksen"), place);
}

void TNaxSearchWindowLayouts::DeleteLayout()
{
    Pages& p = *m_pages;
    // With no current layout the delete raises instead of asking.
    if (!p.currentLayout)
        throw Exception(QStringLiteral("Ingen layout valgt, slettet derfor ingen."));
    if (!ConfirmYesNoCancel(QStringLiteral("Er du sikker på at du ønsker å slette dette oppsettet?")))
        return;
    // The list is refilled without remembering the choice; the first remaining layout is chosen
    // and loaded, or, when none is left, no layout is current and the live layout stays as it was.
    p.layoutManager->DeleteLayout(p.currentLayout->ID);
    FillLayoutBox();
    if (p.cboLayout->count() == 0) {
        p.currentLayout.reset();
        return;
    }
    p.cboLayout->setCurrentIndex(0);
    LoadLayout(int(SelectedID(*p.cboLayout)));
}

void TNaxSearchWindowLayouts::SetAsDefault()
{
    if (!m_pages->currentLayout) {
        MessageDlg(QStringLiteral("Ingen feltutvalg/layout valgt. Kan derfor ikke sette som default."),
                   TMsgDlgType::mtInformation, TMsgDlgBtn::mbOK);
        return;
    }
    // The table's default picks the layout on the first fill of the box.
    Table().SetDefaultFieldLayoutID(m_pages->currentLayout->ID);
}

void TNaxSearchWindowLayouts::RefreshSearchTreeLayoutList(bool load)
{
    // Held for the whole refill, including the load it may start.
    const INaxWait wait = NaxWaitManager().CreateWait();
    QComboBox& box = *m_pages->cboSearchLayout;
    const qint64 remembered = SelectedID(box);
    box.clear();
    // The full tree always comes first with id 0, so the box is never empty and a default of 0
    // picks it.
    box.addItem(kFullSearchTreeText, qint64(0));
    QStringList names;
    QList<qint64> ids;
    Table().GetSearchSetups(names, ids);
    AddItems(box, names, ids);
    SelectAfterRefill(box, remembered, Table().GetDefaultSearchSetupID());
    if (load && box.currentIndex() >= 0)
        LoadSelectedSearchTreeLayout();
}

void TNaxSearchWindowLayouts::LoadSelectedSearchTreeLayout()
{
    LoadSearchTreeLayout(int(SelectedID(*m_pages->cboSearchLayout)));
}

// A stored layout is tailored for its table and small enough to show whole; the full tree
// is left folded. A stored layout that cannot be read (damaged, or made for an older tree) is
// reported, and the table's default layout takes its place, or the full tree when the default
// is the one that failed: the window stays usable.
void TNaxSearchWindowLayouts::LoadSearchTreeLayout(int searchSetupId)
{
    const INaxWait wait = NaxWaitManager().CreateWait();
    Pages& p = *m_pages;
    NAX_ASSERT(p.inspector);
    NAX_ASSERT(p.builder);
    NAX_ASSERT(p.metaData);
    const std::shared_ptr<INaxTableNode> rootNode = p.builder->GetRootTableNode();
    std::shared_ptr<TNaxSearchTreeLayout> layout;
    if (searchSetupId != 0) {
        layout = std::make_shared<TNaxSearchTreeLayout>(p.metaData);
        try {
            layout->LoadFromDatabase(rootNode, searchSetupId);
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& error) {
            MessageDlg(QStringLiteral("Problemer under lasting av søkeoppsett: \r\n\r\n") + error.message(),
                       TMsgDlgType::mtError, TMsgDlgBtn::mbOK);
            const int defaultId = Table().GetDefaultSearchSetupID();
            // Example: setup 5 fails and the default is 3, so 3 is selected and loaded; if 3 fails
            // too it is the default itself, so 0 follows, the full tree, which reads nothing from
            // the database. So at most two further calls are made.
            const int fallbackId = defaultId != searchSetupId ? defaultId : 0;
            SelectID(*p.cboSearchLayout, fallbackId);
            LoadSearchTreeLayout(fallbackId);
            return;
        }
    } else {
        layout = TNaxSearchTreeLayout::CreateForRootNode(rootNode);
    }
    // Only a stored setup is opened out after loading, and only when the inspector's widget is a
    // TNaxInspector.
    p.inspector->LoadFromLayout(*layout);
    if (searchSetupId == 0)
        return;
    if (auto* inspector = qobject_cast<TNaxInspector*>(p.inspector->GetInspector()))
        inspector->expandAll();
}

void TNaxSearchWindowLayouts::SetAsDefaultSearchTreeLayout()
{
    const qint64 searchSetupId = SelectedID(*m_pages->cboSearchLayout);
    // Id 0, the full tree, may become the default too; -1, nothing selected, sets nothing.
    if (searchSetupId >= 0)
        Table().SetDefaultSearchSetupID(int(searchSetupId));
}
