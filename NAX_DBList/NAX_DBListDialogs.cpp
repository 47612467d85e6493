/*
 * Browses saved lists by directory, and reads and renames rows of lister__katalog. A
 * TNaxDBDirectory loads its row when built and rides on a tree item as role data. Each list row
 * becomes a TNaxDBList, filled while deferred and tied to its own item, so both are found again
 * from the item. The dialog works once a connected session and an active meta controller are set.
 * Execute fills the path box and the view, and each close passes CloseQuery, which settles the
 * chosen list or refuses. The save dialog can create a new list under a savepoint, which a failing
 * save rolls back.
 */
#include "NAX_DBListDialogs.h"

#include "MessageDlg.h"
#include "NAX_DBList.h"
#include "NAX_DBListMembers.h"
#include "NAX_DBSelection.h"
#include "NAX_ExplorerAssert.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_PlatformImageList.h"
#include "OracleError.h"
#include "OraclePackage.h"
#include "OracleQuery.h"
#include "OracleSession.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <utility>

// Lets a QVariant carry the directory's shared pointer, so an item's role data keeps its
// TNaxDBDirectory alive for as long as the item holds that data.
Q_DECLARE_METATYPE(std::shared_ptr<TNaxDBDirectory>)

namespace {

// Role of column 0 under which Refresh stores a directory; NaxDBDirectoryOf reads it back.
constexpr int kDirectoryRole = Qt::UserRole + 2;
constexpr int kDirectoryImageIndex = 0;
// Set before liste_ny, so a new list can be undone while the session keeps what it did before the
// savepoint.
const QString kNewListSavepoint = QStringLiteral("nax_ny_liste");

// What every list dialog of the process shares.
struct TListDialogMemory {
    // Directory to open in when no start directory is given; 0 is the root, which the path box
    // calls Lister.
    int dirId = 0;
    // Window geometry at the last close; empty until then, and Execute restores only a non-empty
    // one.
    QRect geometry;
};

TListDialogMemory& Memory()
{
    // A function-local static, so every open and save dialog reads and writes the same place.
    static TListDialogMemory memory;
    return memory;
}

bool IsNoData(const EOracleError& error)
{
    // SetDirId uses this to end the path walk at a missing directory row; any other server error
    // still propagates.
    return error.ErrorCode() == 100 || error.ErrorCode() == 1403;
}

} // namespace

std::shared_ptr<TNaxDBDirectory> NaxDBDirectoryOf(const QTreeWidgetItem* item)
{
    // A null item, or one without directory data, gives an empty pointer; that is how list items
    // and directories are told apart.
    return item ? item->data(0, kDirectoryRole).value<std::shared_ptr<TNaxDBDirectory>>() : nullptr;
}

// --- Directory ---

TNaxDBDirectory::TNaxDBDirectory(TOracleSession* session, QTreeWidgetItem* node, int dirId)
    : m_session(session)
    , m_node(node)
    , m_dirId(dirId)
    , m_package(std::make_unique<TOraclePackage>())
{
    // The package and the select below both run on this session, and SetName later commits on it.
    NAX_ASSERT(session);
    m_package->SetSession(session);
    m_package->SetPackageName(QStringLiteral("lister__pakke"));
    TOracleQuery query;
    query.SetSession(session);
    // The anonymous block selects into binds, so a missing directory row makes Execute raise and
    // the constructor throws.
    query.SetSQL(QStringLiteral("begin select namn, forelder_id, usr, gruppe_id, modus, ekspandert into :namn, :forelder_id, "
                                ":usr, :gruppe_id, :modus, :ekspandert from lister__katalog where katalog_id = :katalog_id; end;"));
    for (const char* name : {"namn", "usr", "ekspandert"})
        query.DeclareVariable(QString::fromLatin1(name), otString);
    for (const char* name : {"forelder_id", "gruppe_id", "modus", "katalog_id"})
        query.DeclareVariable(QString::fromLatin1(name), otInteger);
    query.SetVariable(QStringLiteral("katalog_id"), dirId);
    query.Execute();
    m_name = query.GetVariable(QStringLiteral("namn")).toString();
    m_parentId = query.GetVariable(QStringLiteral("forelder_id")).toInt();
    m_owner = query.GetVariable(QStringLiteral("usr")).toString();
    m_groupId = query.GetVariable(QStringLiteral("gruppe_id")).toInt();
    m_protMode = query.GetVariable(QStringLiteral("modus")).toInt();
    // Only the exact text Y counts as expanded; a null or any other value reads as collapsed.
    m_expanded = query.GetVariable(QStringLiteral("ekspandert")).toString() == QLatin1String("Y");
    // Write access comes from the server package, not from comparing owner, group and mode here.
    m_writeable = m_package->CallBooleanFunction(QStringLiteral("katalog_skrivbar"), {dirId});
}

TNaxDBDirectory::~TNaxDBDirectory() = default;

QTreeWidgetItem* TNaxDBDirectory::GetParentNode() const
{
    return m_node ? m_node->parent() : nullptr;
}

void TNaxDBDirectory::SetName(const QString& value)
{
    // The server is changed and committed first, so a refused name throws before the stored name
    // or the node's text changes.
    m_package->CallProcedure(QStringLiteral("katalog_namn"), {m_dirId, value});
    m_session->Commit();
    m_name = value;
    // A directory built without a node only keeps the name.
    if (m_node)
        m_node->setText(0, value);
}

// --- Window ---

void TNaxDBListDialogWindow::done(int result)
{
    // Both accept and reject pass through here. Without a callback the dialog closes as usual;
    // with one, returning false keeps it open.
    if (!CloseQuery || CloseQuery(result))
        QDialog::done(result);
}

// --- Open dialog ---

TNaxDBListOpenDialog::TNaxDBListOpenDialog(QObject* owner)
    : QObject(owner)
    , m_query(std::make_unique<TOracleQuery>())
    , m_package(std::make_unique<TOraclePackage>())
{
    // Only the package name is set here; the session reaches the package and the query in
    // SetActive.
    m_package->SetPackageName(QStringLiteral("lister__pakke"));
    BuildWindow();
    SetTitle(QStringLiteral("Åpne"));
}

TNaxDBListOpenDialog::~TNaxDBListOpenDialog()
{
    // The window's Qt parent is the active window, not this object, so it is deleted here. The
    // QPointer is null if Qt already deleted it, and deleting null does nothing.
    delete m_window.data();
}

void TNaxDBListOpenDialog::BuildWindow()
{
    m_window = new TNaxDBListDialogWindow(QApplication::activeWindow(), Qt::Dialog | Qt::WindowCloseButtonHint);
    // Every close, whether from the buttons, a double click or the title bar, is routed to
    // CloseQuery through done.
    m_window->CloseQuery = [this](int result) { return CloseQuery(result); };
    m_window->resize(400, 350);
    auto* layout = new QGridLayout(m_window);
    layout->setContentsMargins(10, 10, 10, 0);

    auto* lookIn = new QLabel(QStringLiteral("Se &i:"));
    // The save dialog finds this label by its object name to relabel it, as it does with OkButton.
    lookIn->setObjectName(QStringLiteral("LookInLabel"));
    lookIn->setMinimumWidth(60);
    m_pathBox = new QComboBox;
    m_pathBox->setMinimumWidth(180);
    lookIn->setBuddy(m_pathBox);
    const auto speedButton = [this](QStyle::StandardPixmap pixmap, const QString& tip) {
        auto* button = new QToolButton;
        button->setIcon(m_window->style()->standardIcon(pixmap));
        button->setToolTip(tip);
        button->setAutoRaise(true);
        return button;
    };
    QToolButton* up = speedButton(QStyle::SP_FileDialogToParent, QStringLiteral("Opp ett nivå"));
    QToolButton* newFolder = speedButton(QStyle::SP_FileDialogNewFolder, QStringLiteral("Ny katalog"));
    QToolButton* listStyle = speedButton(QStyle::SP_FileDialogListView, QStringLiteral("Liste"));
    QToolButton* details = speedButton(QStyle::SP_FileDialogDetailedView, QStringLiteral("Detaljer"));
    // The two view buttons act as a radio pair, starting on the plain list that the
    // ShowDetails(false) call below matches.
    listStyle->setCheckable(true);
    details->setCheckable(true);
    listStyle->setAutoExclusive(true);
    details->setAutoExclusive(true);
    listStyle->setChecked(true);
    auto* top = new QHBoxLayout;
    top->addWidget(m_pathBox, 1);
    top->addSpacing(10);
    top->addWidget(up);
    top->addSpacing(10);
    top->addWidget(newFolder);
    top->addSpacing(10);
    top->addWidget(listStyle);
    top->addWidget(details);
    layout->addWidget(lookIn, 0, 0);
    layout->addLayout(top, 0, 1, 1, 2);

    m_listView = new QTreeWidget;
    m_listView->setHeaderLabels({QStringLiteral("Navn"), QStringLiteral("Type"), QStringLiteral("Kommentar")});
    m_listView->setRootIsDecorated(false);
    m_listView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listView->setMinimumHeight(120);
    // A list is moved by dropping it on a directory, and its popup menu shows its properties.
    m_listView->setDragEnabled(true);
    m_listView->setDragDropMode(QAbstractItemView::DragDrop);
    m_listView->setDefaultDropAction(Qt::MoveAction);
    // Drag events on the viewport reach eventFilter first, and it decides every drop.
    m_listView->viewport()->installEventFilter(this);
    m_propertiesAction = new QAction(QStringLiteral("Egenskaper"), m_listView);
    m_propertiesAction->setObjectName(QStringLiteral("PropertiesAction"));
    m_propertiesAction->setEnabled(false);
    m_listView->addAction(m_propertiesAction);
    m_listView->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(m_listView, 1, 0, 1, 3);
    layout->setRowStretch(1, 1);

    auto* nameLabel = new QLabel(QStringLiteral("Liste&navn:"));
    nameLabel->setObjectName(QStringLiteral("NameLabel"));
    m_nameEdit = new QLineEdit;
    nameLabel->setBuddy(m_nameEdit);
    m_defaultButton = new QToolButton;
    auto* ok = new QPushButton(QStringLiteral("&Åpne"));
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    auto* typeLabel = new QLabel(QStringLiteral("Liste&type:"));
    m_listTypeBox = new QComboBox;
    typeLabel->setBuddy(m_listTypeBox);
    auto* cancel = new QPushButton(QStringLiteral("&Avbryt"));
    layout->addWidget(nameLabel, 2, 0);
    layout->addWidget(m_nameEdit, 2, 1);
    layout->addWidget(ok, 2, 2);
    layout->addWidget(typeLabel, 3, 0);
    layout->addWidget(m_listTypeBox, 3, 1);
    layout->addWidget(cancel, 3, 2);
    m_statusBar = new QStatusBar;
    layout->addWidget(m_statusBar, 4, 0, 1, 3);
    m_window->setMinimumSize(m_window->sizeHint());
    ShowDetails(false);

    connect(ok, &QPushButton::clicked, m_window, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, m_window, &QDialog::reject);
    connect(up, &QToolButton::clicked, this, [this] { Up(); });
    connect(listStyle, &QToolButton::clicked, this, [this] { ShowDetails(false); });
    connect(details, &QToolButton::clicked, this, [this] { ShowDetails(true); });
    // activated fires only on a user choice, not on the fills in SetDirId, so rebuilding the path
    // does not call back into it.
    connect(m_pathBox, &QComboBox::activated, this, [this](int index) { PathChosen(index); });
    // A new list type reloads the current directory with the filter from BuildListQuery.
    connect(m_listTypeBox, &QComboBox::activated, this, [this] { Refresh(); });
    // A click and a change of current item both copy a list's name into the edit; the click covers
    // clicking the item that is already current.
    connect(m_listView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ItemSelected(item); });
    connect(m_listView, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { ItemSelected(item); });
    connect(m_listView, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { ItemDoubleClicked(item); });
    // Properties is offered only while the current item is a list, never for a directory.
    connect(m_listView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { m_propertiesAction->setEnabled(ListOf(item) != nullptr); });
    connect(m_propertiesAction, &QAction::triggered, this, [this] { ShowListProperties(); });
}

std::shared_ptr<INaxDBListInternal> TNaxDBListOpenDialog::ListOf(const QTreeWidgetItem* item)
{
    // Goes from an item to its keeper and casts to the internal face; a directory item or an empty
    // one gives null.
    const auto keeper = NaxDBListKeeperOf(item);
    return keeper ? std::dynamic_pointer_cast<INaxDBListInternal>(keeper->GetList()) : nullptr;
}

void TNaxDBListOpenDialog::ShowListProperties()
{
    if (const auto list = ListOf(m_listView->currentItem())) {
        // After the list's own properties dialog, the item is reselected so a renamed list's new
        // name reaches the edit.
        list->ShowProperties();
        ItemSelected(m_listView->currentItem());
    }
}

bool TNaxDBListOpenDialog::MoveList(QTreeWidgetItem* list, QTreeWidgetItem* directory)
{
    const auto moved = ListOf(list);
    // False when the dragged item is not a list or the target is not a directory; a server refusal
    // is shown and also gives false.
    if (!moved || !NaxDBDirectoryOf(directory))
        return false;
    try {
        moved->SetDirectory(directory);
    } catch (const EOracleError& error) {
        ShowMessage(error.Message());
        return false;
    }
    // After a move the list no longer belongs to this directory, so the view is rebuilt.
    Refresh();
    return true;
}

bool TNaxDBListOpenDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_listView->viewport())
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // Only the list being dragged out of this view lands, and only on a directory.
        auto* drop = static_cast<QDropEvent*>(event);
        QTreeWidgetItem* target = m_listView->itemAt(drop->position().toPoint());
        // DragEnter is accepted anywhere so a drag can begin over list items, while DragMove and
        // Drop need a directory under the cursor. The dragged list is taken to be the current
        // item.
        const bool lands = ListOf(m_listView->currentItem()) && (event->type() == QEvent::DragEnter || NaxDBDirectoryOf(target));
        if (!lands) {
            drop->ignore();
            // Returning true in both branches keeps the view's own drag handling from running, so
            // only MoveList acts on a drop.
            return true;
        }
        drop->setDropAction(Qt::MoveAction);
        drop->accept();
        if (event->type() == QEvent::Drop)
            MoveList(m_listView->currentItem(), target);
        return true;
    }
    default:
        return false;
    }
}

void TNaxDBListOpenDialog::ShowDetails(bool details)
{
    // The plain list shows only names: the header and the Type and Kommentar columns are hidden
    // together.
    m_listView->setHeaderHidden(!details);
    m_listView->setColumnHidden(1, !details);
    m_listView->setColumnHidden(2, !details);
}

QString TNaxDBListOpenDialog::GetTitle() const
{
    return m_window->windowTitle();
}

void TNaxDBListOpenDialog::SetTitle(const QString& value)
{
    m_window->setWindowTitle(value);
}

void TNaxDBListOpenDialog::SetMetaController(TNAX_MetaController* value)
{
    m_metaController = value;
    // Each of the two setters retries activation, so the dialog becomes active once the second of
    // session and meta controller arrives.
    SetActive(true);
}

void TNaxDBListOpenDialog::SetSession(TOracleSession* value)
{
    m_session = value;
    SetActive(true);
}

void TNaxDBListOpenDialog::SetActive(bool value)
{
    // Every call clears the path box and the view and starts inactive; SetActive(false) stops
    // there.
    m_pathBox->clear();
    m_listView->clear();
    m_package->SetSession(m_session);
    m_query->SetSession(m_session);
    m_active = false;
    // True alone is not enough: the session must be connected and the meta controller active, else
    // m_active stays false and Execute throws.
    if (value && m_session && m_metaController && m_session->Connected() && m_metaController->GetActive()) {
        BuildListTypes();
        m_active = true;
    }
}

void TNaxDBListOpenDialog::AddTableChoices(int onlyTableId, bool selectEach)
{
    const auto metaData = m_metaController->GetMetaData();
    QList<TNaxMetaData_Table*> tables;
    // Without metadata no table is added and m_knownTableIds becomes empty.
    for (int i = 0; metaData && i < metaData->GetTableCount(); ++i) {
        TNaxMetaData_Table* table = metaData->GetTable(i);
        // Only tables of stored type 1 are offered, and only onlyTableId's table when that is
        // nonzero; the item data is the table id that BuildListQuery filters on.
        if (table->GetStoredTableType() == 1 && (onlyTableId == 0 || table->GetTableID() == onlyTableId))
            tables.append(table);
    }
    // Sorted by display name; the sort is stable, so equal names keep the metadata's order.
    std::stable_sort(tables.begin(), tables.end(), [](TNaxMetaData_Table* a, TNaxMetaData_Table* b) {
        return a->GetDisplayName() < b->GetDisplayName();
    });
    QStringList ids;
    for (TNaxMetaData_Table* table : tables) {
        m_listTypeBox->addItem(table->GetDisplayName(), table->GetTableID());
        ids << QString::number(table->GetTableID());
        // With selectEach each added choice becomes current, so the last one ends selected; for a
        // single table, that table.
        if (selectEach)
            m_listTypeBox->setCurrentIndex(m_listTypeBox->count() - 1);
    }
    // Replaced on every call; for example, tables 12 and 7 in name order give 12,7.
    m_knownTableIds = ids.join(QLatin1Char(','));
}

void TNaxDBListOpenDialog::BuildListTypes()
{
    m_listTypeBox->clear();
    // The separator row is a real choice, and BuildListQuery treats it as all lists.
    m_listTypeBox->addItem(QStringLiteral("Alle lister"), kAllLists);
    m_listTypeBox->addItem(QStringLiteral("Kjente listetyper"), kKnownListTypes);
    m_listTypeBox->addItem(QStringLiteral("-----------"), kSeparator);
    m_listTypeBox->addItem(QStringLiteral("Multiliste"), kMultiList);
    AddTableChoices(0, false);
    m_listTypeBox->setCurrentIndex(0);
}

int TNaxDBListOpenDialog::ChosenListType() const
{
    // With no choice at all, as in an empty box, all lists are shown.
    return m_listTypeBox->currentIndex() < 0 ? kAllLists : m_listTypeBox->currentData().toInt();
}

QString TNaxDBListOpenDialog::BuildListQuery()
{
    QString sql = QStringLiteral("select liste_id, katalog_id, namn, usr, gruppe_id, modus, tabell_id, sporring, kommentar "
                                 "from lister__liste where katalog_id = :directory_id");
    // Every type reads the lists of the directory bound as :directory_id; the choice only narrows
    // tabell_id.
    switch (const int type = ChosenListType()) {
    case kAllLists:
    case kSeparator:
        break;
    // With known ids 12,7 the filter is "and (tabell_id in (12,7) or tabell_id is null)", so lists
    // of other tables drop out while lists without a table stay.
    case kKnownListTypes:
        // Without any object table the choice holds the lists without a table only.
        sql += m_knownTableIds.isEmpty() ? QStringLiteral(" and tabell_id is null")
                                         : QStringLiteral(" and (tabell_id in (") + m_knownTableIds
                                               + QStringLiteral(") or tabell_id is null)");
        break;
    case kMultiList:
        sql += QStringLiteral(" and tabell_id is null ");
        break;
    // Any other value is a table id from AddTableChoices, appended as a number.
    default:
        sql += QStringLiteral(" and tabell_id = ") + QString::number(type);
        break;
    }
    return sql;
}

void TNaxDBListOpenDialog::SetDirId(int dirId)
{
    // Ignored until active, when the session is known.
    if (!m_active)
        return;
    m_dirId = dirId;
    m_pathBox->clear();
    TOracleQuery query;
    query.SetSession(m_session);
    query.SetSQL(QStringLiteral("begin select namn, forelder_id into :name, :parent_id from lister__katalog "
                                "where katalog_id = :directory_id; end;"));
    query.DeclareVariable(QStringLiteral("name"), otString);
    query.DeclareVariable(QStringLiteral("parent_id"), otInteger);
    query.DeclareVariable(QStringLiteral("directory_id"), otInteger);
    // A directory that is its own ancestor would make the walk endless.
    QSet<int> seen;
    // Walks from the chosen directory to the root, inserting each name at the top so the box reads
    // root first. For example, 5 under 3 under 0 gives Lister, the name of 3, the name of 5.
    for (int id = dirId; id != 0 && !seen.contains(id);) {
        seen.insert(id);
        query.SetVariable(QStringLiteral("directory_id"), id);
        try {
            query.Execute();
        } catch (const EOracleError& error) {
            if (IsNoData(error))
                break;
            throw;
        }
        m_pathBox->insertItem(0, query.GetVariable(QStringLiteral("name")).toString(), id);
        id = query.GetVariable(QStringLiteral("parent_id")).toInt();
    }
    // The root has no row of its own; it appears as Lister with id 0.
    m_pathBox->insertItem(0, QStringLiteral("Lister"), 0);
    // The last entry is the chosen directory itself.
    m_pathBox->setCurrentIndex(m_pathBox->count() - 1);
    Refresh();
}

void TNaxDBListOpenDialog::PathChosen(int index)
{
    // Choosing an ancestor rebuilds the box from it, so the deeper entries vanish.
    if (index >= 0)
        SetDirId(m_pathBox->itemData(index).toInt());
}

void TNaxDBListOpenDialog::Up()
{
    // Index 0 is the root, which has no parent to go to.
    if (m_pathBox->currentIndex() > 0)
        PathChosen(m_pathBox->currentIndex() - 1);
}

void TNaxDBListOpenDialog::Refresh()
{
    m_listView->clear();
    // Without a meta controller no table images are available for the directory icon.
    const TNaxPlatformImageList* icons = m_metaController ? &m_metaController->GetSmallTableImages() : nullptr;
    try {
        // The shared query runs two statements, so its variables are dropped and declared again
        // before each one.
        m_query->DeleteVariables();
        // The katalog_id <> forelder_id test keeps a directory whose parent is itself from showing
        // inside itself.
        m_query->SetSQL(QStringLiteral("select katalog_id, namn from lister__katalog where forelder_id = :directory_id "
                                       "and katalog_id <> forelder_id"));
        m_query->DeclareVariable(QStringLiteral("directory_id"), otInteger);
        m_query->SetVariable(QStringLiteral("directory_id"), m_dirId);
        m_query->Execute();
        for (; !m_query->Eof(); m_query->Next()) {
            auto* item = new QTreeWidgetItem(m_listView);
            // Each directory runs its own select and package call as it is built.
            auto directory = std::make_shared<TNaxDBDirectory>(m_session, item, int(m_query->FieldAsInteger(QStringLiteral("KATALOG_ID"))));
            item->setText(0, directory->GetName());
            item->setIcon(0, NaxImageListIcon(icons, kDirectoryImageIndex));
            // The item's data now owns the directory and keeps it alive after this loop.
            item->setData(0, kDirectoryRole, QVariant::fromValue(directory));
        }
        m_query->DeleteVariables();
        m_query->SetSQL(BuildListQuery());
        m_query->DeclareVariable(QStringLiteral("directory_id"), otInteger);
        m_query->SetVariable(QStringLiteral("directory_id"), m_dirId);
        m_query->Execute();
        for (; !m_query->Eof(); m_query->Next()) {
            auto list = std::make_shared<TNaxDBList>(m_session, m_metaController);
            // While deferred, the setters below only store, so filling from the row writes nothing
            // back to the server.
            list->SetDeferUpdates(true);
            const int listId = int(m_query->FieldAsInteger(QStringLiteral("LISTE_ID")));
            list->SetListId(listId);
            list->SetDirectoryId(int(m_query->FieldAsInteger(QStringLiteral("KATALOG_ID"))));
            list->SetName(m_query->FieldAsString(QStringLiteral("NAMN")));
            list->SetOwner(m_query->FieldAsString(QStringLiteral("USR")));
            list->SetGroupId(int(m_query->FieldAsInteger(QStringLiteral("GRUPPE_ID"))));
            list->SetMode(int(m_query->FieldAsInteger(QStringLiteral("MODUS"))));
            list->SetTableId(int(m_query->FieldAsInteger(QStringLiteral("TABELL_ID"))));
            list->SetQuery(m_query->FieldAsString(QStringLiteral("SPORRING")));
            list->SetComment(m_query->FieldAsString(QStringLiteral("KOMMENTAR")));
            list->SetWritable(m_package->CallBooleanFunction(QStringLiteral("liste_skrivbar"), {listId}));
            auto* item = new QTreeWidgetItem(m_listView);
            // After this loop only the item keeps the list, and ListOf and NaxDBListKeeperOf reach
            // it through the item.
            list->SetListItem(item);
            // Updates are turned on only after the fill, so later changes from the properties
            // dialog or a move do reach the server.
            list->SetDeferUpdates(false);
        }
    } catch (const EOracleError& error) {
        // A server error ends the fill; the rows added before it stay in the view.
        ShowMessage(error.Message());
    }
}

QTreeWidgetItem* TNaxDBListOpenDialog::FindListItem(const QString& name) const
{
    // Takes the first top-level item whose list name equals the text exactly, case included;
    // directories have no keeper and are skipped.
    for (int i = 0; i < m_listView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_listView->topLevelItem(i);
        const auto keeper = NaxDBListKeeperOf(item);
        if (keeper && keeper->GetList()->GetName() == name)
            return item;
    }
    return nullptr;
}

void TNaxDBListOpenDialog::ItemSelected(QTreeWidgetItem* item)
{
    const auto keeper = NaxDBListKeeperOf(item);
    // A directory item leaves the chosen list and the edit as they were.
    if (!keeper)
        return;
    m_list = keeper->GetList();
    m_nameEdit->setText(m_list->GetName());
}

void TNaxDBListOpenDialog::ItemDoubleClicked(QTreeWidgetItem* item)
{
    // A directory is entered; a list is chosen and the dialog accepted, which runs CloseQuery.
    if (const auto directory = NaxDBDirectoryOf(item)) {
        SetDirId(directory->GetDirId());
        return;
    }
    if (NaxDBListKeeperOf(item)) {
        ItemSelected(item);
        m_window->accept();
    }
}

void TNaxDBListOpenDialog::RememberPlace()
{
    // Stored in the process-wide memory, so the next dialog of either kind opens here.
    Memory().dirId = m_dirId;
    Memory().geometry = m_window->geometry();
}

bool TNaxDBListOpenDialog::Execute()
{
    if (!m_active)
        SetActive(true);
    if (!m_active)
        throw Exception(QStringLiteral("Dialogen er ikke aktiv"));
    // A negative start directory means the last remembered place.
    SetDirId(m_startDirId >= 0 ? m_startDirId : Memory().dirId);
    if (Memory().geometry.width() > 0 && Memory().geometry.height() > 0)
        m_window->setGeometry(Memory().geometry);
    // The previous run's choice is cleared, so an accept without a new pick is refused.
    m_list.reset();
    m_nameEdit->clear();
    // True only when CloseQuery let an accept through.
    return m_window->exec() == QDialog::Accepted;
}

bool TNaxDBListOpenDialog::CloseQuery(int result)
{
    // Every close, even a refused accept, remembers the place.
    RememberPlace();
    if (result != QDialog::Accepted)
        return true;
    // An accept with no list picked keeps the dialog open.
    if (!m_list)
        return false;
    if (m_list->GetName() == m_nameEdit->text())
        return true;
    // When the typed name differs (A clicked, then B typed), B's list is picked if the view shows
    // one; otherwise Ukjent liste is shown and the dialog stays open.
    QTreeWidgetItem* item = FindListItem(m_nameEdit->text());
    if (!item) {
        ShowMessage(QStringLiteral("Ukjent liste"));
        return false;
    }
    m_list = NaxDBListKeeperOf(item)->GetList();
    return true;
}

// --- Save dialog ---

TNaxDBListSaveDialog::TNaxDBListSaveDialog(QObject* owner)
    : TNaxDBListOpenDialog(owner)
{
    SetTitle(QStringLiteral("Lagre som"));
    // The base constructor built the window; its label and its button are found by their object
    // names.
    Window().findChild<QLabel*>(QStringLiteral("LookInLabel"))->setText(QStringLiteral("Lagre &i:"));
    Window().findChild<QPushButton*>(QStringLiteral("OkButton"))->setText(QStringLiteral("&Lagre"));
}

// Rebuilds the choices so that the type box offers and selects only this table.
void TNaxDBListSaveDialog::SetTableId(int value)
{
    m_tableId = value;
    SetActive(true);
}

void TNaxDBListSaveDialog::SetMultiListAllowed(bool value)
{
    m_multiListAllowed = value;
    // Rebuilds only when already active; otherwise the flag waits for activation.
    if (GetActive())
        SetActive(true);
}

void TNaxDBListSaveDialog::BuildListTypes()
{
    TNaxDBListOpenDialog::BuildListTypes();
    QComboBox& box = ListTypeBox();
    // The open dialog's choices are replaced, and known list types are not offered when saving.
    box.clear();
    box.addItem(QStringLiteral("Alle lister"), kAllLists);
    box.addItem(QStringLiteral("-----------"), kSeparator);
    if (m_multiListAllowed)
        box.addItem(QStringLiteral("Multiliste"), kMultiList);
    box.setCurrentIndex(0);
    // Called after setCurrentIndex(0), so the given table, or the last of all tables when none is
    // given, becomes the chosen type; with no matching table, all lists stays chosen.
    AddTableChoices(m_tableId, true);
}

void TNaxDBListSaveDialog::RollbackNewList()
{
    if (!m_newList)
        return;
    // Cleared before rolling back, so the rollback runs at most once per created list.
    m_newList = false;
    // Undoes liste_ny and whatever ran on the session after the savepoint.
    GetSession()->RollbackToSavepoint(kNewListSavepoint);
}

bool TNaxDBListSaveDialog::ExecuteAndSave(const std::function<void(const std::shared_ptr<INaxDBList>& list)>& save)
{
    if (!Execute())
        return false;
    try {
        // save receives the chosen list, existing or just created; any exception from it rolls
        // back a created list and is raised again.
        save(GetList());
    } catch (...) {
        RollbackNewList();
        throw;
    }
    // Saved and committed: the explorer trees show the new list at once.
    if (std::exchange(m_newList, false))
        if (const auto made = std::dynamic_pointer_cast<INaxDBListInternal>(GetList()))
            NaxDBListMade(made->GetDirectoryId(), made->GetListId());
    return true;
}

void TNaxDBListSaveDialog::CreateList(const QString& name)
{
    // CloseQuery has ruled out all lists and the separator, so the type is multilist or a table
    // id.
    const int type = ChosenListType();
    try {
        // Set first, so liste_ny and everything until the save completes can be undone.
        GetSession()->Savepoint(kNewListSavepoint);
        Package().CallProcedure(QStringLiteral("liste_ny"),
                                {parInteger, GetDirId(), type == kMultiList ? QVariant() : QVariant(type), name});
        const int id = Package().GetParameter(0).toInt();
        // An id of 0 or less counts as a failure.
        if (id <= 0)
            throw Exception(QStringLiteral("Kan ikke opprette liste"));
        auto list = std::make_shared<TNaxDBList>(GetSession(), GetMetaController());
        list->Load(id);
        // Marked new only after loading succeeds, so ExecuteAndSave rolls it back if the save
        // fails.
        m_newList = true;
        ChooseList(list);
    } catch (const std::exception&) {
        // A failure caught here rolls back to the savepoint and surfaces as the single generic
        // message.
        GetSession()->RollbackToSavepoint(kNewListSavepoint);
        throw Exception(QStringLiteral("Kan ikke opprette liste"));
    }
}

bool TNaxDBListSaveDialog::CloseQuery(int result)
{
    // Any earlier choice is cleared first, so a refused close leaves no list chosen.
    ChooseList(nullptr);
    if (result != QDialog::Accepted) {
        RememberPlace();
        return true;
    }
    const QString name = NameEdit().text();
    // An empty name refuses without a message.
    if (name.isEmpty()) {
        RememberPlace();
        return false;
    }
    if (QTreeWidgetItem* item = FindListItem(name)) {
        const auto list = NaxDBListKeeperOf(item)->GetList();
        RememberPlace();
        // An existing list of that name is reused only if the user may write to it and appending
        // is allowed.
        if (!list->GetWritable()) {
            ShowMessage(QStringLiteral("Du har ikke skriverettigheter på lista"));
            return false;
        }
        if (!m_appendAllowed) {
            ShowMessage(QStringLiteral("Du kan ikke legge objekter til denne lista"));
            return false;
        }
        ChooseList(list);
        return true;
    }
    const int type = ChosenListType();
    // A new list needs a concrete type: multilist or a table.
    if (type == kAllLists || type == kSeparator) {
        ShowMessage(QStringLiteral("Velg listetype"));
        return false;
    }
    // Remembered before creating, so the place is kept even if creation throws.
    RememberPlace();
    CreateList(name);
    return true;
}
