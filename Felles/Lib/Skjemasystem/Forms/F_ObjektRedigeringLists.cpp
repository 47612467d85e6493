// The search window's saved lists, its drags and drops of rows and queries, the table's
// operations on rows and on dropped objects, and the shared actions it carries out.

#include "F_ObjektRedigering.h"

#include "F_ObjektRedigeringLayouts.h"
#include "MessageDlg.h"
#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_Dialogs.h"
#include "NAX_ExplorerDialogs.h"
#include "NAX_ExplorerWindow.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataOperations.h"
#include "NAX_MetaDataTable.h"
#include "NAX_MetaData_ExpressGrid.h"
#include "NAX_MetaData_ExpressInspector.h"
#include "NAX_ObjectViewerBrowser_Imp.h"
#include "NAX_QueryBuilder.h"
#include "NAX_StandardBrowseImplementation.h"
#include "NAX_TableObjects.h"
#include "NAX_TableObjectsDrag.h"
#include "NaxApplication.h"
#include "NaxException.h"
#include "NaxGridExport.h"
#include "NaxGridView.h"
#include "NaxResultGrid.h"
#include "Nax_Actions.h"
#include "Nax_ClipBrd.h"
#include "Nax_EditActions.h"
#include "OracleDataSet.h"
#include "ZyDebugWindow.h"
#include "ZySearchThread.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <algorithm>

namespace {

// Used as the class part of the location that FindOperation hands to RaiseInternalError, joined to
// the handler's name by a dot, as in "TfrmObjektRedigering.HandleOperationPopupMenuClick".
const QString kClassName = QStringLiteral("TfrmObjektRedigering");
// SelectedIds raises this text when the window has no single key field; copying, saving in a pick
// list and deleting rows all pass it.
const QString kNoKeyForClipboard = QStringLiteral("Tabellen må ha primærnøkkel bestående av nøyaktig ett felt for klipp og lim");
// Name of a property on the main window's shared save dialog. It records the table id the dialog
// was last set up for, so ActionUpdate resets its filters and refreshes it only when another
// table's window takes it over.
const char* const kSaveDialogTableId = "naxSaveForTableId";
// A row-operation menu item whose text ends with this, in any case, runs the operation over every
// row of the result set instead of the marked rows.
const QString kAllRowsSuffix = QStringLiteral("  (Alle rader)");
// Header1 gets this style only from OpenList, so a window showing a list looks different from one
// browsing a plain table.
const QString kListHeaderStyle = QStringLiteral(
    "QLabel { color: white; font-weight: bold; padding: 3px 6px; background: "
    "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f7a2e, stop:1 #dff5e3); }");

// The main window's "Slett" is its clear action: on the grid it deletes, as the delete action.
bool IsDeleteAction(TNaxAction* action)
{
    // Either type counts as deleting, so ActionHandles, ActionUpdate and ActionExecute treat both
    // the same way.
    return dynamic_cast<TNaxActionDelete*>(action) || dynamic_cast<TNaxActionClear*>(action);
}

// The list behind a handle of the explorer; none for any other object.
std::shared_ptr<INaxDBList> ListOf(const std::shared_ptr<INaxDirectoryContentObject>& handle)
{
    // The cast gives an empty pointer for a null handle or any object that is not a list, so every
    // caller tests the result.
    return std::dynamic_pointer_cast<INaxDBList>(handle);
}

// Whether the server lets the login change lists at all: a login it refuses is not offered
// saving into one.
bool MayWriteLists(INaxDBServices& services)
{
    // The select yields 'J' or 'N'; only an exact "J" grants the right, so any other result,
    // including an empty one, denies saving.
    return NaxSelectStringOncePerLogon(
               services, QStringLiteral("select case when lister__pakke.kan_redigere() then 'J' else 'N' end from dual"), {})
        == QLatin1String("J");
}

} // namespace

// Finds the list's table in the meta data, opens an ordinary table browser for it, and then turns
// that window into a list view through OpenList.
TfrmObjektRedigering* TfrmObjektRedigering::BrowseList(TNAX_MetaController& metaController,
                                                       const std::shared_ptr<INaxDBList>& list)
{
    NAX_ASSERT(metaController.GetMetaData());
    NAX_ASSERT(list);
    TNaxMetaData_Table* table = metaController.GetMetaData()->FindTableByID(list->GetTableId());
    // An unknown table id raises here, before any window is opened.
    if (!table)
        throw Exception(QStringLiteral("Fant ikke tilhørende tabell"));
    TfrmObjektRedigering* window =
        BrowseTable(metaController, std::make_shared<TNaxBrowseTableArguments>(table, nullptr));
    window->OpenList(list);
    return window;
}

int TfrmObjektRedigering::GetBrowsedListId() const
{
    // Returns 0 when the window browses a plain table rather than a list.
    return m_list ? m_list->GetListId() : 0;
}

QString TfrmObjektRedigering::GetPickListSQL(INaxDBList& list)
{
    // Only pick lists (type 0) keep their objects in LISTER__LISTEDATA. For list 42 the result is
    // "SELECT OBJEKT_ID FROM LISTER__LISTEDATA WHERE LISTE_ID=42", used as a subquery on the key.
    NAX_ASSERT(list.GetListType() == 0);
    return QStringLiteral("SELECT OBJEKT_ID FROM LISTER__LISTEDATA WHERE LISTE_ID=") + QString::number(list.GetListId());
}

void TfrmObjektRedigering::OpenList(const std::shared_ptr<INaxDBList>& list)
{
    NAX_ASSERT(m_metaController);
    NAX_ASSERT(m_builder && m_inspector);
    NAX_ASSERT(list);
    // m_list is set before any search, so the search and every later action update already see the
    // window as a list view.
    m_list = list;
    Header1->setStyleSheet(kListHeaderStyle);
    // An unnamed list keeps the header text and window title it had before.
    if (!list->GetName().isEmpty()) {
        Header1->setText(list->GetName());
        setWindowTitle(list->GetName());
    }
    // Type 0 searches the ids stored in the list, type 1 uses the list's stored SQL as a subquery,
    // and type 2 replays a stored XML query. Any other type fails the assertion.
    switch (list->GetListType()) {
    case 0:
        SearchBySubquery(GetPickListSQL(*list), false);
        break;
    case 1:
        SearchBySubquery(list->GetQuery(), false);
        break;
    case 2: {
        const QString query = list->GetQuery().trimmed();
        // An empty XML query raises before the builder or inspector has been touched.
        if (query.isEmpty())
            throw Exception(QStringLiteral("Lista skulle vært definert via en XML query, men var tom."));
        m_builder->LoadFromXML(query);
        // The inspector reads the loaded query back, so the search fields show the stored
        // conditions before the search runs.
        m_inspector->ReadFromQuery(*m_builder);
        ExecuteSearch();
        break;
    }
    default:
        NAX_ASSERT(false);
    }
}

// --- Rows into and out of the list ---

QStringList TfrmObjektRedigering::SelectedIds(const QString& keyMissing) const
{
    // Without a single key field no row can be named, so the caller's message is raised. An empty
    // selection gives an empty list instead.
    if (!m_keyField)
        throw Exception(keyMissing);
    QStringList ids;
    grid1->AddIDsOfSelectedRecords(m_keyField->FieldName(), ids);
    return ids;
}

void TfrmObjektRedigering::SaveSelectedInPickList(INaxDBList& list)
{
    const QStringList ids = SelectedIds(kNoKeyForClipboard);
    // Saving nothing is refused with a message, so the user learns that rows must be marked first.
    if (ids.isEmpty())
        throw Exception(QStringLiteral("Ingen rader er merket. Marker radene som skal lagres i lista."));
    // A list of several tables files each object under its own table: this window's.
    QStringList added;
    list.AddObjects(m_tableId, ids, added);
}

void TfrmObjektRedigering::SaveInChosenList(INaxDBList& list)
{
    // A pick list receives the marked rows' ids, and an XML-query list (type 2) receives the
    // builder's current query. Any other type is left unchanged without a message.
    switch (list.GetListType()) {
    case 0:
        SaveSelectedInPickList(list);
        break;
    case 2:
        list.SetQuery(m_builder->SaveToXML());
        break;
    default:
        break;
    }
}

QString TfrmObjektRedigering::BuildSQLForIDs(const QStringList& ids)
{
    // Prepares the builder in the same steps as a search, with outer joins from "Vis alle", the
    // sort choice and then the inspector's conditions. Only after that is the key limited to the
    // given ids, so the rows arrive in the result's column order, which the copy by position in
    // AddObjectsToList depends on.
    m_builder->SetUseOuterJoins(Layouts->UseOuterJoins());
    Layouts->ApplySorting();
    m_inspector->WriteToQuery(*m_builder);
    ConstrainKeyTo(SubQueryOfIds(ids));
    return m_builder->GetSQL();
}

void TfrmObjektRedigering::AddObjectsToList(const QStringList& ids)
{
    // Adds the ids to the list and, when a result is open, reads just the reported new rows and
    // appends them to it, with grid repainting off until the end.
    NAX_ASSERT(m_list);
    CheckNoSearchRunning();
    grid1->setUpdatesEnabled(false);
    // The guard turns grid updates back on at every exit, including the early return and any
    // exception.
    const auto resume = qScopeGuard([this] { grid1->setUpdatesEnabled(true); });
    QStringList added;
    m_list->AddObjects(m_tableId, ids, added);
    // Only ids that come back in added are read. If there are none, or no result is open, only the
    // list has changed.
    if (added.isEmpty() || !m_dataSet->Active())
        return;
    TOracleDataSet rows;
    m_services->AssignConnectionTo(&rows);
    rows.SetSQL(BuildSQLForIDs(added));
    rows.Open();
    const QString pendingRowId = m_pendingRowId;
    // The outer m_pendingRowId is put back on leaving, even when Append or Post raises, so the
    // per-row values set in the loop do not outlive it.
    const auto restore = qScopeGuard([&] { m_pendingRowId = pendingRowId; });
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // Each new row keeps the row id it was read with, so that it can be edited as the others.
        m_pendingRowId = rows.RowId();
        m_dataSet->Append();
        // Values are copied by position, up to the smaller field count. Any field whose name
        // contains ROWID, in any case, is skipped, because the row id travels through
        // m_pendingRowId instead.
        const int fields = std::min(rows.FieldCount(), m_dataSet->FieldCount());
        for (int field = 0; field < fields; ++field)
            if (!rows.Fields(field)->FieldName().toUpper().contains(QLatin1String("ROWID")))
                m_dataSet->Fields(field)->SetValue(rows.Fields(field)->Value());
        m_dataSet->Post();
    }
}

void TfrmObjektRedigering::CopySelectedToClipboard()
{
    // The clipboard object gets the selected ids filed under this table, and the grid's selected
    // content as text for pasting elsewhere.
    TNaxTableObjectsClipboardObject objects;
    objects.AddObjects(m_tableId, SelectedIds(kNoKeyForClipboard));
    objects.WriteToClipboard(NaxGridContentAsText(grid1->ExportContent(false)));
}

void TfrmObjektRedigering::PasteFromClipboard()
{
    TNaxTableObjectsClipboardObject objects;
    // Only ids filed under this window's table are taken. AddObjectsToList asserts that a list is
    // shown.
    objects.ReadFromClipboard();
    // The ids reach the server bound, and the search as literals checked against the key.
    AddObjectsToList(objects.GetObjects(m_tableId));
}

void TfrmObjektRedigering::DeleteSelection()
{
    NAX_ASSERT(m_list);
    const QStringList ids = SelectedIds(kNoKeyForClipboard);
    // With nothing selected nothing is removed and no new search runs.
    if (ids.isEmpty())
        return;
    // One call for all of them; the rows leave the result only when the list let them go.
    m_list->RemoveObjects(m_tableId, ids);
    // The list's search shows what is left: quicker than taking thousands of rows out of the
    // result one at a time.
    ExecuteSearch();
}

bool TfrmObjektRedigering::ConfirmDeleteFromList() const
{
    NAX_ASSERT(m_list);
    // Returns true only for answer 0, the "&Slett" button.
    return ShowMessageDialogEx(QStringLiteral("Slett fra liste"), TMsgDlgType::mtConfirmation,
                               QStringLiteral("Denne operasjonen vil slette markerte objekter fra listen '%s'"),
                               {m_list->GetName()}, {QStringLiteral("&Slett"), QStringLiteral("&Avbryt")}, 0, 1,
                               kHiddenMessagesKey)
           == 0;
}

// --- Operations ---

std::shared_ptr<INaxOperations> TfrmObjektRedigering::Operations() const
{
    // Every operation lookup in this window goes through here, and the asserts require that the
    // meta data has an operation system with operations.
    const std::shared_ptr<INaxOperationSystem> system = MetaData()->GetOperationSystem();
    NAX_ASSERT(system);
    const std::shared_ptr<INaxOperations> operations = system->GetOperations();
    NAX_ASSERT(operations);
    return operations;
}

void TfrmObjektRedigering::BuildRowOperationsMenu()
{
    // Asks for the operations that apply to this table's rows, with no sources or targets. Each
    // menu item then runs HandleOperationOnRowsPopupMenuClick inside RunUserAction.
    const std::shared_ptr<INaxOperations> applicable =
        Operations()->GetApplicableOperations(nullptr, nullptr, GetMetaTable(), kNaxOperationOnRows);
    // Without operations the grid has no popup menu.
    if (!applicable || applicable->GetCount() == 0) {
        // With the default policy the view no longer emits customContextMenuRequested, so the
        // popup connected in SetupDragAndDrop never opens.
        grid1->View()->setContextMenuPolicy(Qt::DefaultContextMenu);
        return;
    }
    applicable->FillPopupMenu(
        *popmOperationsOnRows, true,
        [this](QAction& item) { NaxApplication::RunUserAction([this, &item] { HandleOperationOnRowsPopupMenuClick(item); }); },
        true);
    // The custom policy makes the view emit customContextMenuRequested, which SetupDragAndDrop
    // connects to opening this menu.
    grid1->View()->setContextMenuPolicy(Qt::CustomContextMenu);
}

std::shared_ptr<INaxOperation> TfrmObjektRedigering::FindOperation(QAction& item, const QString& handler) const
{
    // The menu item's data holds the operation's number. An unknown number raises an internal
    // error that names the handler that asked.
    const int number = item.data().toInt();
    std::shared_ptr<INaxOperation> operation = Operations()->FindByNumber(number);
    if (!operation)
        RaiseInternalError(QStringLiteral("Klarte ikke finne operasjon med intern-ID=") + QString::number(number),
                           kClassName + QLatin1Char('.') + handler);
    return operation;
}

void TfrmObjektRedigering::HandleOperationOnRowsPopupMenuClick(QAction& item)
{
    const std::shared_ptr<INaxOperation> operation = FindOperation(item, QStringLiteral("HandleOperationOnRowsPopupMenuClick"));
    // A drastic operation is confirmed first, and declining ends the handler quietly.
    if (operation->IsDrastic() && !operation->ConfirmDrastic())
        return;
    // Marked rows are named through m_keyField, so without it no operation runs.
    if (!m_keyField)
        throw Exception(QStringLiteral("Du må først utføre et søk."));
    // The all-rows path is taken only when the operation supports it and the chosen item is the
    // one that carries the suffix.
    if (operation->AllRowsInResultSet() && item.text().endsWith(kAllRowsSuffix, Qt::CaseInsensitive)) {
        // The one question before the operation changes every row: it names the operation
        // and the number of rows, so the operation need not ask again.
        switch (MessageDlg(QStringLiteral("Operasjon: %1\nAntall rader: %2\n\n")
                               .arg(operation->GetTitle(), QLocale().toString(m_dataSet->RecordCount()))
                               + QStringLiteral("Utføre operasjonen på alle radene i resultatsettet? (Det kan ta *LANG* "
                                                "tid, om det er mange rader)"),
                           TMsgDlgType::mtConfirmation, TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo | TMsgDlgBtn::mbCancel)) {
        // Yes runs over all rows, No returns quietly, and Cancel or closing the dialog raises an
        // abort.
        case mrYes:
            break;
        case mrNo:
            return;
        default:
            RaiseOperationAborted();
        }
        // The walk moves the result's cursor; the grid follows only once it is done.
        grid1->setUpdatesEnabled(false);
        // The data set's signals stay blocked during the walk. The resume guard, declared later,
        // is destroyed first, so grid updates come back before the signals do, and this also
        // happens when Execute raises.
        const QSignalBlocker quiet(m_dataSet);
        const auto resume = qScopeGuard([this] { grid1->setUpdatesEnabled(true); });
        operation->Execute(nullptr, std::make_shared<TNaxDatasetTableObjectIterator>(m_dataSet, GetMetaTable()),
                           kNaxOperationOnRows, this, true);
        return;
    }
    // The operation works on the grid's selected rows, each identified by its value in the key
    // field.
    const std::shared_ptr<INaxTableObjectIterator> marked =
        NaxExpressGrid_SelectedTableObjects(grid1, GetMetaTable(), m_keyField->FieldName());
    operation->Execute(nullptr, marked, kNaxOperationOnRows, this);
    // What the operation changed in its objects (a new museum number) shows at once.
    QStringList ids;
    // The iterator is walked again after Execute to collect the ids whose rows must be read again.
    for (bool more = marked->First(); more; more = marked->Next())
        ids << marked->GetObjectID();
    ReadObjectsAgain(ids);
}

void TfrmObjektRedigering::HandleOperationPopupMenuClick(QAction& item)
{
    // Runs on the sources and targets that GridDragDrop stored before it opened the operations
    // menu.
    const std::shared_ptr<INaxOperation> operation = FindOperation(item, QStringLiteral("HandleOperationPopupMenuClick"));
    if (operation->IsDrastic() && !operation->ConfirmDrastic())
        return;
    operation->Execute(m_dropSources, m_dropTargets, kNaxOperationRowToRow, this);
}

// --- Dragging rows out ---

void TfrmObjektRedigering::SetupDragAndDrop()
{
    // Both menus are owned by the window. The row menu opens at the point of the request, mapped
    // to screen coordinates.
    popmOperationsOnRows = new QMenu(this);
    popmOperationsOnRows->setObjectName(QStringLiteral("popmOperationsOnRows"));
    popmOperations = new QMenu(this);
    popmOperations->setObjectName(QStringLiteral("popmOperations"));
    connect(grid1->View(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& point) { popmOperationsOnRows->popup(grid1->View()->mapToGlobal(point)); });
    // The row indexes passed by the grid are ignored, because StartRowDrag reads the selection
    // itself.
    grid1->SetRowDragStart([this](const std::vector<int>&) { NaxApplication::RunUserAction([this] { StartRowDrag(); }); });
    grid1->View()->viewport()->setAcceptDrops(true);
    // Drags over the grid's viewport and over tshSearch, and mouse presses on Header1, all reach
    // eventFilter.
    grid1->View()->viewport()->installEventFilter(this);
    tshSearch->setAcceptDrops(true);
    tshSearch->installEventFilter(this);
    Header1->installEventFilter(this);
}

void TfrmObjektRedigering::PaintDraggedRows(bool asCut)
{
    QPalette palette = grid1->View()->palette();
    // When asCut is true the selected text takes the highlight colour and so disappears, marking
    // the rows as cut; false restores the application's text colour.
    palette.setColor(QPalette::HighlightedText,
                     asCut ? palette.color(QPalette::Highlight) : QApplication::palette().color(QPalette::HighlightedText));
    grid1->View()->setPalette(palette);
}

TNaxTableObjectsDragObject* TfrmObjektRedigering::CreateRowDragObject()
{
    // Dragged rows are named by the key field, so a table without one cannot start a row drag.
    if (!m_keyField)
        throw Exception(QStringLiteral("Tabellen må ha primærnøkkel bestående av nøyaktig ett felt for drag'n-drop"));
    auto* dragObject = new TNaxTableObjectsDragObject_FromBrowser(grid1->View(), grid1, GetMetaTable());
    grid1->AddIDsOfSelectedRecords(m_keyField->FieldName(), dragObject->GetObjectIDs(),
                                   TNaxFocusedRowFallback::WhenSingleSelect);
    // Key modes, including the move mode 2, are allowed only when dragging out of a writable list.
    dragObject->AllowKeyModes = m_list && m_list->GetWritable();
    dragObject->OnDragModeChange = [this](TNaxDragControlObject*, QWidget*, int, int, int newMode, bool& accept) {
        PaintDraggedRows(newMode == 2);
        accept = true;
    };
    return dragObject;
}

void TfrmObjektRedigering::StartRowDrag()
{
    // QPointer turns null if the drag object is deleted while exec runs. In that case only the
    // painting is undone.
    const QPointer<TNaxTableObjectsDragObject> dragObject = CreateRowDragObject();
    QDrag* drag = dragObject->CreateDrag();
    // One id, or none, shows the copy cursor, and two or more show the move cursor.
    const Qt::CursorShape shape = dragObject->GetObjectIDs().size() < 2 ? Qt::DragCopyCursor : Qt::DragMoveCursor;
    drag->setDragCursor(QCursor(shape).pixmap(), Qt::CopyAction);
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    if (dragObject)
        EndRowDrag(dragObject->DropFailed, dragObject->DragMode());
    else
        PaintDraggedRows(false);
}

void TfrmObjektRedigering::EndRowDrag(bool dropFailed, int dragMode)
{
    // The painting is restored whatever the outcome, before any rows are removed.
    PaintDraggedRows(false);
    // A move (Shift held) takes the rows out of this list only when the target took them.
    if (m_list && m_list->GetWritable() && !dropFailed && dragMode == 2)
        DeleteSelection();
}

// --- Dropping onto the grid ---

bool TfrmObjektRedigering::GridAcceptsDrag(TNaxDragControlObject* source, bool leaving)
{
    auto* objects = dynamic_cast<TNaxTableObjectsDragObject*>(source);
    // Rows dragged from this grid onto itself are refused.
    if (!objects || objects->Control() == grid1->View())
        return false;
    TNaxMetaData_Table* table = GetMetaTable();
    const bool sameTable = objects->GetSourceTable() == table;
    // Same-table objects are accepted in a table view, where their ids are searched. In a list
    // view they are accepted only when the list is writable, and then the viewport is recorded as
    // the drop target unless the drag is leaving.
    bool accept = sameTable;
    if (m_list) {
        accept = sameTable && m_list->GetWritable();
        if (accept && !leaving)
            objects->SetDropTarget(grid1->View()->viewport());
    }
    if (!accept)
        accept = Operations()->HasApplicableOperations(std::make_shared<TNaxTableObjectIterator_DragObjectWrapper>(objects),
                                                       kNaxOperationRowToRow, table);
    return accept;
}

void TfrmObjektRedigering::GridDragDrop(TNaxDragControlObject* source)
{
    auto* objects = dynamic_cast<TNaxTableObjectsDragObject*>(source);
    if (!objects || objects->Control() == grid1->View())
        return;
    // The drop targets are the grid's selected rows, named by the key field, so a search must have
    // set one.
    if (!m_keyField)
        throw Exception(QStringLiteral("Du må først utføre søket (ingen PrimaryKeyField)."));
    TNaxMetaData_Table* table = GetMetaTable();
    auto sources = std::make_shared<TNaxSimpleTableObjectIterator>();
    TNaxTableObjectIterator_DragObjectWrapper dragged(objects);
    sources->CreateFromIterator(dragged);
    // Sources and targets are kept in members because, when several operations apply, the choice
    // comes later through HandleOperationPopupMenuClick.
    m_dropSources = sources;
    m_dropTargets = NaxExpressGrid_SelectedTableObjects(grid1, table, m_keyField->FieldName());
    const std::shared_ptr<INaxOperations> applicable =
        Operations()->GetApplicableOperations(m_dropSources, m_dropTargets, table, kNaxOperationRowToRow);
    // Exactly one operation runs directly after its own confirmation, several open a menu at the
    // cursor, and none falls through to the same-table handling.
    if (applicable && applicable->GetCount() == 1) {
        applicable->GetItem(0)->ConfirmAndExecute(m_dropSources, m_dropTargets, kNaxOperationRowToRow, this);
        return;
    }
    if (applicable && applicable->GetCount() > 1) {
        applicable->FillPopupMenu(
            *popmOperations, true,
            [this](QAction& item) { NaxApplication::RunUserAction([this, &item] { HandleOperationPopupMenuClick(item); }); },
            false);
        popmOperations->popup(QCursor::pos());
        return;
    }
    // Objects of another table with no applicable operation are ignored.
    if (objects->GetSourceTable() != table)
        return;
    const QStringList ids = objects->GetObjectIDs();
    if (!m_list) {
        // In a table view the dropped ids become a search.
        SearchForIDs(ids, false);
        return;
    }
    // A source that moves its rows keeps them unless they reached this list.
    if (!m_list->GetWritable()) {
        objects->DropFailed = true;
        return;
    }
    try {
        AddObjectsToList(ids);
    } catch (const std::exception& error) {
        // A failure is logged as a warning rather than raised, and DropFailed keeps a moving
        // source from removing its rows.
        ZyDebugWindow().Warning(QStringLiteral("Kunne ikke legge til i lista: ") + QString::fromUtf8(error.what()));
        objects->DropFailed = true;
    }
}

// --- The query ---

void TfrmObjektRedigering::StartQueryDrag()
{
    if (!m_builder)
        throw Exception(QStringLiteral("Ingen queryBuilder aktiv."));
    // Drags the builder's query as XML, tagged with this table's id, from the header, and as a
    // copy only.
    auto* dragObject = new TNaxStandardQueryDragObject(Header1, m_tableId, m_builder->SaveToXML());
    dragObject->CreateDrag()->exec(Qt::CopyAction);
}

bool TfrmObjektRedigering::InspectorPanelAcceptsDrag(TNaxDragControlObject* source) const
{
    const auto* query = dynamic_cast<TNaxQueryDragObject*>(source);
    // Only a query drag of this window's table can be dropped on the search page.
    return query && query->GetTableID() == m_tableId;
}

void TfrmObjektRedigering::InspectorPanelDrop(TNaxDragControlObject* source)
{
    auto* query = dynamic_cast<TNaxQueryDragObject*>(source);
    if (!query || query->GetTableID() != m_tableId)
        return;
    // The dropped query replaces the builder's query and fills the inspector, but no search runs.
    m_builder->LoadFromXML(query->GetQueryXML());
    m_inspector->ReadFromQuery(*m_builder);
}

bool TfrmObjektRedigering::eventFilter(QObject* watched, QEvent* event)
{
    const bool onGrid = watched == grid1->View()->viewport();
    const bool onInspector = watched == tshSearch;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (onGrid || onInspector) {
            auto* drop = static_cast<QDropEvent*>(event);
            // A drag that carries no known drag object is not consumed, so normal handling
            // continues.
            TNaxDragControlObject* source = TNaxDragControlObject::FromMimeData(drop->mimeData());
            if (!source)
                return false;
            bool accept = false;
            NaxApplication::RunUserAction(
                [&] { accept = onGrid ? GridAcceptsDrag(source, false) : InspectorPanelAcceptsDrag(source); });
            // The source is told the verdict and the event is consumed, whether or not the drop is
            // accepted.
            source->DragOver(*drop, accept);
            return true;
        }
        break;
    case QEvent::Drop:
        if (onGrid || onInspector) {
            auto* drop = static_cast<QDropEvent*>(event);
            TNaxDragControlObject* source = TNaxDragControlObject::FromMimeData(drop->mimeData());
            if (!source)
                return false;
            // The proposed action is accepted before the handler runs, and the handler runs inside
            // RunUserAction.
            drop->acceptProposedAction();
            NaxApplication::RunUserAction([&] {
                if (onGrid)
                    GridDragDrop(source);
                else
                    InspectorPanelDrop(source);
            });
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        if (watched == Header1)
            m_dragStart = static_cast<QMouseEvent*>(event)->position().toPoint();
        break;
    case QEvent::MouseMove:
        // A left-button move at least startDragDistance away from the press, measured as dx plus
        // dy, starts a query drag. A press at (10,10) followed by a move to (13,12) counts as 5.
        if (watched == Header1 && (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)
            && (static_cast<QMouseEvent*>(event)->position().toPoint() - m_dragStart).manhattanLength()
                   >= QApplication::startDragDistance()) {
            NaxApplication::RunUserAction([this] { StartQueryDrag(); });
            return true;
        }
        break;
    default:
        break;
    }
    // Every event not consumed above goes on to QMainWindow's own filter.
    return QMainWindow::eventFilter(watched, event);
}

// --- Shared actions ---

void TfrmObjektRedigering::CreateActionHandlers()
{
    // One handler serves the grid's view and the other the window. Both send actions to the same
    // three methods, which tell them apart by sender.
    NaxActionHandler1 = new TNaxActionHandler(this);
    NaxActionHandler1->setObjectName(QStringLiteral("NaxActionHandler1"));
    NaxActionHandler1->SetComponent(grid1->View());
    NaxActionHandlerObjektRedigering = new TNaxActionHandler(this);
    NaxActionHandlerObjektRedigering->setObjectName(QStringLiteral("NaxActionHandlerObjektRedigering"));
    NaxActionHandlerObjektRedigering->SetComponent(this);
    for (TNaxActionHandler* handler : {NaxActionHandler1, NaxActionHandlerObjektRedigering}) {
        handler->SetOnHandlesAction(
            [this](TNaxAction* action, QObject* sender, bool& handles) { ActionHandles(action, sender, handles); });
        handler->SetOnUpdate([this](TNaxAction* action, QObject* sender) { ActionUpdate(action, sender); });
        handler->SetOnExecute([this](TNaxAction* action, QObject* sender) { ActionExecute(action, sender); });
    }
}

void TfrmObjektRedigering::ActionHandles(TNaxAction* action, QObject* sender, bool& handles)
{
    const auto* listSave = dynamic_cast<INaxListSaveAction*>(action);
    // For the window itself only XML-query list saves (type 2) are claimed. The grid handler
    // claims clipboard actions, select all, deleting, directory saves and pick-list saves.
    if (sender == this) {
        handles = listSave && listSave->GetSavedListType() == 2;
        return;
    }
    handles = dynamic_cast<TNaxActionCopy*>(action) || dynamic_cast<TNaxActionCut*>(action)
              || dynamic_cast<TNaxActionPaste*>(action) || dynamic_cast<TNaxActionSelectAll*>(action)
              || IsDeleteAction(action) || dynamic_cast<TNaxDirectoryContentObjectSaveAction*>(action)
              || dynamic_cast<TNaxDirectoryContentObjectSaveInObjectAction*>(action)
              || (listSave && listSave->GetSavedListType() == 0);
}

void TfrmObjektRedigering::ActionUpdate(TNaxAction* action, QObject*)
{
    // While a search holds the window's session (its own, or that of a window it shares the
    // session with) the window offers nothing: the rows shown are on their way out, and what
    // an update would ask the server finds the session busy. The focus moves when the window
    // greys, and every move brings the actions up to date.
    if (IsSessionSearching(m_dataSet->Session())) {
        action->setEnabled(false);
        return;
    }
    // Computed once, because copying, cutting, deleting and pick-list saving all depend on it.
    const bool rowsSelected = !grid1->SelectedDataSetRows().empty();
    if (dynamic_cast<TNaxActionCopy*>(action)) {
        action->setEnabled(rowsSelected);
        return;
    }
    if (dynamic_cast<TNaxActionCut*>(action) || IsDeleteAction(action)) {
        action->setEnabled(m_list && rowsSelected);
        return;
    }
    if (dynamic_cast<TNaxActionPaste*>(action)) {
        // Paste is enabled only in a list view whose clipboard holds objects filed under this
        // table, and the clipboard is read again on each update.
        bool enabled = m_list && TNaxTableObjectsClipboardObject::HasClipboardObjects();
        if (enabled) {
            TNaxTableObjectsClipboardObject objects;
            objects.ReadFromClipboard();
            enabled = !objects.GetObjects(m_tableId).isEmpty();
        }
        action->setEnabled(enabled);
        return;
    }
    if (dynamic_cast<TNaxActionSelectAll*>(action)) {
        action->setEnabled(true);
        return;
    }
    if (auto* save = dynamic_cast<TNaxDirectoryContentObjectSaveAction*>(action)) {
        TNaxDirectorySaveDialog* dialog = save->GetDialog();
        if (!dialog) {
            save->setEnabled(false);
            return;
        }
        // The dialog is the main window's, shared by every window that saves: it shows this
        // table's lists once this window is the one it saves for.
        if (dialog->property(kSaveDialogTableId).toInt() != m_tableId) {
            dialog->setProperty(kSaveDialogTableId, m_tableId);
            for (int index = 0; index < dialog->GetFilterCount(); ++index)
                dialog->GetFilter(index)->SetTableId(m_tableId);
            dialog->RefreshView();
        }
        // Saving needs an open result and the server's permission, which MayWriteLists asks for.
        save->setEnabled(m_dataSet->Active() && MayWriteLists(*m_services));
        return;
    }
    if (auto* saveIn = dynamic_cast<TNaxDirectoryContentObjectSaveInObjectAction*>(action)) {
        // Only a pick list of this table takes rows; anything else is not this window's business.
        if (const std::shared_ptr<INaxDBList> list = ListOf(saveIn->GetContentObject()))
            saveIn->setEnabled(list->GetListType() == 0 && list->GetTableId() == m_tableId);
        return;
    }
    if (auto* listSave = dynamic_cast<INaxListSaveAction*>(action)) {
        // The list-save action follows whichever table's window updates it last.
        if (listSave->GetTableId() != m_tableId)
            listSave->SetTableId(m_tableId);
        // A pick-list save needs selected rows. A query save needs an open result in a table view,
        // not a list view.
        action->setEnabled(listSave->GetSavedListType() == 0 ? rowsSelected : m_dataSet->Active() && !m_list);
        return;
    }
    // Anything not recognised is disabled for this window.
    action->setEnabled(false);
}

void TfrmObjektRedigering::ActionExecute(TNaxAction* action, QObject*)
{
    // The dispatch follows ActionUpdate's order and action types.
    if (dynamic_cast<TNaxActionCopy*>(action)) {
        CopySelectedToClipboard();
        return;
    }
    if (dynamic_cast<TNaxActionCut*>(action)) {
        // Cutting asks first, and only after confirmation copies the rows and then removes them
        // from the list.
        if (ConfirmDeleteFromList()) {
            CopySelectedToClipboard();
            DeleteSelection();
        }
        return;
    }
    if (IsDeleteAction(action)) {
        if (ConfirmDeleteFromList())
            DeleteSelection();
        return;
    }
    if (dynamic_cast<TNaxActionPaste*>(action)) {
        PasteFromClipboard();
        return;
    }
    if (dynamic_cast<TNaxActionSelectAll*>(action)) {
        grid1->View()->selectAll();
        return;
    }
    if (auto* save = dynamic_cast<TNaxDirectoryContentObjectSaveAction*>(action)) {
        const std::shared_ptr<INaxDBList> list = ListOf(save->GetSelectedObject());
        // The dialog's selection must be a list; otherwise the user is told to choose one or type
        // the name of a new one.
        if (!list)
            throw Exception(QStringLiteral("Ingen liste er valgt. Velg en liste, eller skriv navnet på en ny liste."));
        SaveInChosenList(*list);
        return;
    }
    if (auto* saveIn = dynamic_cast<TNaxDirectoryContentObjectSaveInObjectAction*>(action)) {
        if (const std::shared_ptr<INaxDBList> list = ListOf(saveIn->GetContentObject()))
            SaveInChosenList(*list);
        return;
    }
    if (auto* listSave = dynamic_cast<INaxListSaveAction*>(action)) {
        const std::shared_ptr<INaxDBList> list = listSave->GetChosenList();
        NAX_ASSERT(list);
        // Type 0 stores the marked ids, and any other type receives the builder's XML query.
        if (listSave->GetSavedListType() == 0)
            SaveSelectedInPickList(*list);
        else
            list->SetQuery(m_builder->SaveToXML());
    }
}
