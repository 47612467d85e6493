/*
 * A widget for designing the search-tree layouts of one table and storing them as XML in
 * SKJEMA__SOEKE_OPPSETT. SetupFor must run first: it expands the table's foreign keys into a root
 * node, shows that full tree in the source inspector, and opens the table's stored layouts in the
 * grid, navigator and memo. Whenever the current layout row or its insert state changes, its XML
 * is read into the destination inspector. Rows dragged from the source onto the destination or
 * onto the drop panel, together with groups added by name, make up the design. WriteAsXML puts the
 * design back into the current row's content field, and the dataset commits on its own session
 * after each post or delete.
 */
#include "F_SearchTreeLayoutEditor.h"

#include "NAX_DBServices.h"
#include "NAX_Dialogs.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_MetaData_ExpressInspector.h"
#include "NAX_QueryBuilder.h"
#include "NAX_SearchTreeLayout.h"
#include "NAX_TableNodes.h"
#include "NaxApplication.h"
#include "NaxException.h"
#include "NaxInspector.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OracleFieldLinks.h"
#include "OracleGridLink.h"
#include "OracleNavigator.h"
#include "ZyDebugWindow.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// How far along the foreign keys the full search tree reaches.
constexpr int kSearchTreeDepth = 5;
// The error that FocusedDestinationRow raises when the destination inspector has no focused row,
// so adding a subgroup or renaming stops with it.
const QString kNoNodeSelected = QStringLiteral("No node currently selected");

// A named button with caption and tooltip; the empty hints passed below leave a button without a
// tooltip.
QPushButton* NewButton(const QString& name, const QString& caption, const QString& hint, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    return button;
}

// Rows can be dragged out of both inspectors built here.
TNaxInspector* NewInspector(const QString& name, QWidget* parent)
{
    auto* inspector = new TNaxInspector(parent);
    inspector->setObjectName(name);
    inspector->setRowDragEnabled(true);
    // A layout is designed, not searched with: the rows need no values.
    inspector->setColumnHidden(TNaxInspectorRow::ValueColumn, true);
    return inspector;
}

} // namespace

TfrmSearchTreeLayoutEditor::TfrmSearchTreeLayoutEditor(QWidget* parent)
    : QWidget(parent)
{
    // Closing the window deletes it, so the destructor runs on close.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmSearchTreeLayoutEditor"));
    setWindowTitle(QStringLiteral("Søketrelayout"));
    resize(900, 640);
    CreateComponents();
}

// The dataset goes before the views that follow it.
TfrmSearchTreeLayoutEditor::~TfrmSearchTreeLayoutEditor()
{
    // The grid, memo and navigator are deleted first and the layouts dataset is reset last, so no
    // view is still bound to it when it goes.
    delete dxDBGrid1;
    delete Memo1;
    delete DBNavigator1;
    m_layouts.reset();
}

void TfrmSearchTreeLayoutEditor::CreateComponents()
{
    // One stored layout per row, one row selected at a time.
    dxDBGrid1 = new QTableView(this);
    dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    dxDBGrid1->verticalHeader()->hide();
    dxDBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBNavigator1 = new TOracleNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    // The current layout's XML, unwrapped so each line of it stays one line.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);

    dxSourceInspector = NewInspector(QStringLiteral("dxSourceInspector"), this);
    dxDestInspector = NewInspector(QStringLiteral("dxDestInspector"), this);
    // A row dropped on the destination is added as what NAX_CopyInspectorRow returns for it; the
    // const_cast only suits the copier's parameter type.
    dxDestInspector->setRowDropsAccepted(
        true, [](const TNaxInspectorRow& row) {
            return NAX_CopyInspectorRow(const_cast<TNaxInspectorRow&>(row), nullptr);
        });

    btnAddTopLevelNode = NewButton(QStringLiteral("btnAddTopLevelNode"), QStringLiteral("Ny toppnivå-gruppe"), {}, this);
    btnAddSubGroupNode = NewButton(QStringLiteral("btnAddSubGroupNode"), QStringLiteral("Ny undergruppe"),
                                   QStringLiteral("Legger til en ny undergruppe til gjeldende node"), this);
    btnRenameNode = NewButton(QStringLiteral("btnRenameNode"), QStringLiteral("Endre navn på node"),
                              QStringLiteral("Endre navn på gjeldende node"), this);
    btnWriteAsXML = NewButton(QStringLiteral("btnWriteAsXML"), QStringLiteral("WriteAsXML"), {}, this);
    btnLoadFromXML = NewButton(QStringLiteral("btnLoadFromXML"), QStringLiteral("LoadFromXML"), {}, this);
    btnVisSQL1 = NewButton(QStringLiteral("btnVisSQL1"), QStringLiteral("Fullt søketre: Vis SQL i debugwindow"), {}, this);
    btnVisSQL2 = NewButton(QStringLiteral("btnVisSQL2"), QStringLiteral("Designet søketre: Vis SQL i debugwindow"), {}, this);
    // Hidden, though both stay connected below.
    btnVisSQL1->hide();
    btnVisSQL2->hide();
    // A drop target for top-level rows; its drag events reach DropPanelEvent through eventFilter.
    pnlAddRootLevelField = new QLabel(QStringLiteral("Dropp her for å legge til rad/felt på toppnivå"), this);
    pnlAddRootLevelField->setObjectName(QStringLiteral("pnlAddRootLevelField"));
    pnlAddRootLevelField->setFrameShape(QFrame::StyledPanel);
    pnlAddRootLevelField->setAlignment(Qt::AlignCenter);
    pnlAddRootLevelField->setWordWrap(true);
    pnlAddRootLevelField->setMinimumHeight(60);
    pnlAddRootLevelField->setAcceptDrops(true);
    pnlAddRootLevelField->installEventFilter(this);

    // The layouts and the XML of the current one above, the designer below.
    auto* layoutsPane = new QWidget(this);
    auto* layoutsColumn = new QVBoxLayout(layoutsPane);
    layoutsColumn->setContentsMargins(0, 0, 0, 0);
    layoutsColumn->addWidget(DBNavigator1, 0, Qt::AlignLeft);
    layoutsColumn->addWidget(dxDBGrid1, 1);
    auto* top = new QSplitter(Qt::Horizontal, this);
    top->addWidget(layoutsPane);
    top->addWidget(Memo1);
    top->setStretchFactor(0, 1);
    top->setStretchFactor(1, 1);

    auto* buttons = new QWidget(this);
    auto* buttonColumn = new QVBoxLayout(buttons);
    buttonColumn->setContentsMargins(4, 0, 4, 0);
    for (QPushButton* button : {btnAddTopLevelNode, btnAddSubGroupNode, btnRenameNode})
        buttonColumn->addWidget(button);
    buttonColumn->addSpacing(12);
    buttonColumn->addWidget(pnlAddRootLevelField);
    buttonColumn->addStretch(1);
    for (QPushButton* button : {btnWriteAsXML, btnLoadFromXML, btnVisSQL1, btnVisSQL2})
        buttonColumn->addWidget(button);
    auto* designer = new QSplitter(Qt::Horizontal, this);
    designer->addWidget(dxSourceInspector);
    designer->addWidget(buttons);
    designer->addWidget(dxDestInspector);
    designer->setStretchFactor(0, 1);
    designer->setStretchFactor(2, 1);
    // The button column cannot be collapsed away by its splitter handle.
    designer->setCollapsible(1, false);

    auto* parts = new QSplitter(Qt::Vertical, this);
    parts->addWidget(top);
    parts->addWidget(designer);
    // The designer gets twice the height of the layouts part when the splitter grows.
    parts->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(parts);

    connect(btnAddTopLevelNode, &QPushButton::clicked, this, &TfrmSearchTreeLayoutEditor::AddTopLevelNode);
    connect(btnAddSubGroupNode, &QPushButton::clicked, this, &TfrmSearchTreeLayoutEditor::AddSubGroupNode);
    connect(btnRenameNode, &QPushButton::clicked, this, &TfrmSearchTreeLayoutEditor::RenameNode);
    connect(btnWriteAsXML, &QPushButton::clicked, this, &TfrmSearchTreeLayoutEditor::WriteAsXML);
    connect(btnLoadFromXML, &QPushButton::clicked, this, &TfrmSearchTreeLayoutEditor::LoadFromXML);
    // Both bindings exist only once SetupFor has run, so these lambdas need it to have run first.
    connect(btnVisSQL1, &QPushButton::clicked, this, [this] { ShowSQL(*m_sourceBinding); });
    connect(btnVisSQL2, &QPushButton::clicked, this, [this] { ShowSQL(*m_destBinding); });
}

// Asserts a metadata with services and a table. The order matters: the bindings and root node must
// exist before OpenLayouts, since it loads the current layout at once.
void TfrmSearchTreeLayoutEditor::SetupFor(const std::shared_ptr<INAXMetaData>& metaData, TNaxMetaData_Table* table)
{
    NAX_ASSERT(metaData);
    NAX_ASSERT(metaData->GetDBServices());
    NAX_ASSERT(table);
    m_metaData = metaData;
    m_table = table;
    setWindowTitle(QStringLiteral("Søketrelayout - ") + table->GetDisplayName());

    // The bindings only design: no pick list is ever read.
    m_sourceBinding = std::make_unique<TNaxQueryInspector>(nullptr);
    m_sourceBinding->SetInspector(dxSourceInspector);
    m_destBinding = std::make_unique<TNaxQueryInspector>(nullptr);
    m_destBinding->SetInspector(dxDestInspector);

    // The root spans foreign keys up to kSearchTreeDepth (5) levels deep.
    auto root = TNaxTableNode::CreateRoot(table);
    root->ExpandForeignKeys(nullptr, kSearchTreeDepth);
    m_rootNode = root;
    // The source inspector shows a layout made from the whole expanded tree.
    m_sourceBinding->LoadFromLayout(*TNaxSearchTreeLayout::CreateForRootNode(m_rootNode));
    OpenLayouts();
}

std::shared_ptr<INaxDBServices> TfrmSearchTreeLayoutEditor::GetDBServices() const
{
    NAX_ASSERT(m_metaData);
    return m_metaData->GetDBServices();
}

void TfrmSearchTreeLayoutEditor::OpenLayouts()
{
    // A session of the editor's own, made anew on each call.
    m_layoutServices = GetDBServices()->Clone();
    // Only the layouts whose TYPE_ID is this table's id are read.
    m_layouts = m_layoutServices->OpenDataSet(
        QStringLiteral("SELECT ROWID, SKJEMA__SOEKE_OPPSETT.* from SKJEMA__SOEKE_OPPSETT WHERE TYPE_ID=:TABELL_ID"),
        {{QStringLiteral("TABELL_ID"), m_table->GetTableID()}});
    // A new layout gets SOEKE_OPPSETT_ID from skjema__soeke_oppsett_seq when the record is
    // created.
    m_layouts->SetSequenceField({QStringLiteral("skjema__soeke_oppsett_seq"), QStringLiteral("soeke_oppsett_id"),
                                 amOnNewRecord});
    // The id is captured by value, so the handler does not reach m_table.
    const int tableId = m_table->GetTableID();
    m_layouts->SetEvent(TDataSetEvent::OnNewRecord, [tableId](TOracleDataSet* dataSet) {
        dataSet->FieldByName(QStringLiteral("TYPE_ID"))->SetAsInteger(tableId);
    });
    // The editor's session holds nothing else, so a stored layout is committed at once.
    const std::shared_ptr<INaxDBServices> services = m_layoutServices;
    m_layouts->SetEvent(TDataSetEvent::AfterPost, [services](TOracleDataSet*) { services->Commit(); });
    m_layouts->SetEvent(TDataSetEvent::AfterDelete, [services](TOracleDataSet*) { services->Commit(); });
    // TYPE_ID is fixed by the query and the content is edited in the memo, so neither shows in the
    // grid.
    for (const char* hidden : {"TYPE_ID", "SOEKE_OPPSETT_INNHOLD"})
        m_layouts->SetFieldVisible(*m_layouts->FieldByName(QString::fromLatin1(hidden)), false);

    auto* model = new TOracleDataSetModel(m_layouts.get(), dxDBGrid1);
    // Grid captions for the three columns, looked up by field name.
    for (const auto& [field, caption] : {std::pair{"SOEKE_OPPSETT_ID", "ID"}, {"NAVN", "Navn"}, {"BESKRIVELSE", "Beskrivelse"}})
        model->setHeaderData(model->ColumnOf(QString::fromLatin1(field)), Qt::Horizontal, QString::fromUtf8(caption));
    dxDBGrid1->setModel(model);
    new TOracleGridLink(dxDBGrid1, model);
    DBNavigator1->SetDataSet(m_layouts.get());
    new TOracleMemoLink(Memo1, m_layouts.get(), QStringLiteral("SOEKE_OPPSETT_INNHOLD"));
    // A new record takes the place of the current row without moving it: only the state tells.
    connect(m_layouts.get(), &TOracleDataSet::currentRowChanged, this, &TfrmSearchTreeLayoutEditor::CurrentLayoutChanged);
    connect(m_layouts.get(), &TOracleDataSet::stateChanged, this, &TfrmSearchTreeLayoutEditor::CurrentLayoutChanged);
    // Shows the layout that is current right after opening.
    CurrentLayoutChanged();
}

// Called by the dataset while it moves: an error is shown here rather than thrown through it.
void TfrmSearchTreeLayoutEditor::CurrentLayoutChanged()
{
    // Example: on Insert the current row stays, say, 2, but the pair goes from (2, false) to (2,
    // true), so the new record's content is loaded.
    const std::pair shown{m_layouts->CurrentRow(), m_layouts->State() == dsInsert};
    // WriteAsXML's Edit changes the state; skipping then keeps the design from being reloaded from
    // the text it is replacing.
    if (m_writingLayout || shown == m_shownLayout)
        return;
    // Recorded before loading, so a text that fails is not read again until the row or state
    // changes.
    m_shownLayout = shown;
    try {
        LoadFromXML();
    } catch (...) {
        NaxApplication::ShowException(std::current_exception());
    }
}

// Also the handler of its button, where an error reaches the caller unshown here.
void TfrmSearchTreeLayoutEditor::LoadFromXML()
{
    NAX_ASSERT(m_destBinding);
    // Read into a layout of its own first, so that a text the reader refuses changes nothing.
    TNaxSearchTreeLayout layout(m_metaData);
    layout.SetRootNode(m_rootNode);
    layout.LoadFromXML(m_rootNode, CurrentLayoutText());
    m_destBinding->LoadFromLayout(layout);
    // Every group opens so the whole design shows.
    dxDestInspector->expandAll();
}

// The memo writes what is typed into the field when it loses the focus (to a button, say).
QString TfrmSearchTreeLayoutEditor::CurrentLayoutText() const
{
    NAX_ASSERT(m_layouts);
    // With no layouts there is no current row, and the text is empty.
    if (m_layouts->RowCount() == 0)
        return {};
    return m_layouts->FieldByName(QStringLiteral("SOEKE_OPPSETT_INNHOLD"))->AsString();
}

// Only sets the field; the text is stored when the dataset posts the row, whose AfterPost then
// commits.
void TfrmSearchTreeLayoutEditor::WriteAsXML()
{
    NAX_ASSERT(m_destBinding);
    NAX_ASSERT(m_layouts);
    // Keeps CurrentLayoutChanged from reloading while the field is written; cleared on both the
    // normal and the error path.
    m_writingLayout = true;
    try {
        TNaxSearchTreeLayout layout(m_metaData);
        layout.SetRootNode(m_rootNode);
        m_destBinding->SaveToLayout(layout);
        // A row already in edit or insert state is written as it is.
        if (m_layouts->State() == dsBrowse)
            m_layouts->Edit();
        m_layouts->FieldByName(QStringLiteral("SOEKE_OPPSETT_INNHOLD"))->SetAsString(layout.SaveToXML());
    } catch (...) {
        m_writingLayout = false;
        throw;
    }
    m_writingLayout = false;
}

// The name is in and out: the dialog starts with it and it is replaced only on acceptance; false
// on cancel.
bool TfrmSearchTreeLayoutEditor::AskName(const QString& title, const QString& prompt, QString& name)
{
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgNodeName"));
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(name);
    if (RunNaxDialog(dialog) != QDialog::Accepted)
        return false;
    name = dialog.textValue();
    return true;
}

void TfrmSearchTreeLayoutEditor::AddTopLevelNode()
{
    AddGroupUnder(nullptr);
}

void TfrmSearchTreeLayoutEditor::AddSubGroupNode()
{
    AddGroupUnder(&FocusedDestinationRow());
}

void TfrmSearchTreeLayoutEditor::AddGroupUnder(TNaxInspectorRow* parent)
{
    // The default offered in the dialog.
    QString name = QStringLiteral("name1");
    if (!AskName(QStringLiteral("gruppe-navn"), QStringLiteral("navn"), name))
        return;
    auto row = std::make_unique<TNAX_dxInspectorTextRow>();
    row->setCaption(name);
    // A category row, which groups the rows placed under it.
    row->setCategory(true);
    // A null parent adds the group at the top level.
    TNaxInspectorRow* added = dxDestInspector->addRow(std::move(row), parent);
    // Expanded so the new group is visible under its parent.
    if (parent)
        parent->setExpanded(true);
    dxDestInspector->setFocusedRow(added);
}

void TfrmSearchTreeLayoutEditor::RenameNode()
{
    // Raises kNoNodeSelected when no row is focused; the caption is changed only if the dialog is
    // accepted.
    TNaxInspectorRow& row = FocusedDestinationRow();
    QString name = row.caption();
    if (AskName(QStringLiteral("Nytt navn"), QStringLiteral("Nytt navn"), name))
        row.setCaption(name);
}

TNaxInspectorRow& TfrmSearchTreeLayoutEditor::FocusedDestinationRow() const
{
    TNaxInspectorRow* row = dxDestInspector->focusedRow();
    if (!row)
        throw Exception(kNoNodeSelected);
    return *row;
}

// Builds the query that the binding's rows describe over the same root node and prints its SQL in
// the debug window.
void TfrmSearchTreeLayoutEditor::ShowSQL(TNaxQueryInspector& binding)
{
    TNaxQueryBuilder builder(m_metaData, nullptr);
    builder.SetRootTableNode(m_rootNode);
    binding.WriteToQuery(builder);
    ZyDebugWindow().Print(builder.GetSQL());
}

bool TfrmSearchTreeLayoutEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Only the drop panel's events are handled here; the rest go to QWidget.
    if (watched == pnlAddRootLevelField)
        return DropPanelEvent(event);
    return QWidget::eventFilter(watched, event);
}

// The panel takes rows from the source only, and adds them at the top level.
bool TfrmSearchTreeLayoutEditor::DropPanelEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Only drags that started in the source inspector and carry a row are taken; every other
        // drag is ignored but still consumed.
        TNaxInspectorRow* dragged = drop->source() == dxSourceInspector ? dxSourceInspector->dragRow() : nullptr;
        if (!dragged) {
            drop->ignore();
            return true;
        }
        // Copy, so the source tree keeps its row.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (event->type() == QEvent::Drop)
            dxDestInspector->setFocusedRow(dxDestInspector->dropRow(*dxSourceInspector, dragged, nullptr));
        return true;
    }
    default:
        // Other events go on to the panel as usual.
        return false;
    }
}
