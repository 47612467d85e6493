/*
 * A window that shows a saved list's objects in an icon view and a details view. Both views share
 * one model and one selection model, and a preview pane below shows one object at a time. Load
 * reads the list's table ids and runs one content statement per table through RunStatement.
 * RunStatement sorts the statement's columns into list roles, shown values and extra headers, and
 * builds objects kept alive by their TNaxDBListRows in m_rowSets. Load then sets each object's
 * type, fills the model, applies the user's sort and restores positions. Removing and saving go to
 * the list per table, and the browser lets the preview step through the objects by way of
 * BrowseNext.
 */
#include "NAX_DBListViewInternal.h"

#include "MessageDlg.h"
#include "NAX_DBList.h"
#include "NAX_DBListDialogs.h"
#include "NAX_FormWindows.h"
#include "NAX_InterfacedMetaController.h"
#include "NAX_ListActions.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataTable.h"
#include "NAX_MultiObjectViewer.h"
#include "NAX_QueryValues.h"
#include "NaxException.h"
#include "OracleError.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "OracleVariables.h"
#include "ZyBasis.h"
#include "ZyDBMisc.h"
#include "ZyDebugWindow.h"

#include <QAction>
#include <QHeaderView>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeView>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <charconv>
#include <set>

namespace {

// The columns keep their set widths as their least, and each is at least as wide as its
// caption, so that no caption is cut ("Sortering" in 40 pixels).
void WidenColumnsToTheirCaptions(QTreeView& view)
{
    QHeaderView* header = view.header();
    for (int column = 0; column < header->count(); ++column)
        view.setColumnWidth(column, std::max(view.columnWidth(column), header->sectionSizeHint(column)));
}

// Each name's position in this list is its role in RunStatement's enum, so the order must stay
// that of kListId through kY.
const QStringList kListColumns = {QStringLiteral("LISTE#LISTE_ID"), QStringLiteral("LISTE#OBJEKT_ID"),
                                  QStringLiteral("LISTE#TABELL_ID"), QStringLiteral("LISTE#USR"),
                                  QStringLiteral("LISTE#GRUPPE_ID"), QStringLiteral("LISTE#MODUS"),
                                  QStringLiteral("LISTE#SORTERING"), QStringLiteral("LISTE#XPOS"),
                                  QStringLiteral("LISTE#YPOS")};

// A whole number as the server wrote it; 0 for NULL.
qint64 NumberOf(const TOracleRowSet& rows, int row, int column)
{
    // from_chars reads leading digits only. Empty or NULL text, or text with no leading number,
    // leaves 0, and "12.5" gives 12.
    const QByteArrayView text = rows.TextView(row, column);
    qint64 value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

int IntOrMinusOne(const TOracleRowSet& rows, int row, int column)
{
    // NULL gives -1, not 0. Load treats a coordinate of -1 as unplaced.
    return rows.IsNull(row, column) ? -1 : int(NumberOf(rows, row, column));
}

} // namespace

// --- The browser

bool TNaxDBListBrowser::Next(bool)
{
    // The flag is not used. Without a form there is nothing to browse, so the call gives false.
    return m_form && m_form->BrowseNext(true);
}

bool TNaxDBListBrowser::Previous(bool)
{
    return m_form && m_form->BrowseNext(false);
}

std::shared_ptr<INaxDBServices> TNaxDBListBrowser::GetDBServices()
{
    // Null once the form is gone.
    return m_form ? m_form->Services() : nullptr;
}

// --- The window

TNaxDBListViewForm::TNaxDBListViewForm(TNAX_MetaController* metaController, TOracleSession* session, QWidget* parent)
    : QWidget(parent)
    , m_metaController(metaController)
    , m_session(session)
    , m_model(new TNaxDBListModel(metaController, this))
    , m_views(new QStackedWidget(this))
    , m_preview(new TNaxMultiObjectViewer(this))
    , m_browser(std::make_shared<TNaxDBListBrowser>(this))
    , m_openAction(new QAction(QStringLiteral("&Åpne"), this))
    , m_saveAction(new QAction(QStringLiteral("&Lagre"), this))
{
    NAX_ASSERT(metaController);
    NAX_ASSERT(session);
    // Closing the window frees it, and with it the row sets its objects live in.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("NaxDBListViewForm"));

    auto* toolBar = new QToolBar(this);
    toolBar->setIconSize(QSize(16, 16));
    m_openAction->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    m_saveAction->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    toolBar->addAction(m_openAction);
    toolBar->addAction(m_saveAction);
    connect(m_openAction, &QAction::triggered, this, [this] { OpenList(); });
    connect(m_saveAction, &QAction::triggered, this, [this] { SaveList(); });

    auto* iconView = new TIconView(this);
    auto* detailsView = new TDetailsView(this);
    m_iconView = iconView;
    m_detailsView = detailsView;
    // Both views hand drag starts to the form, which knows the objects behind the selection.
    iconView->onStartDrag = [this](QWidget* control) { StartDrag(control); };
    detailsView->onStartDrag = [this](QWidget* control) { StartDrag(control); };
    iconView->setModel(m_model);
    detailsView->setModel(m_model);
    // Sharing the selection model means a selection or current item set through the icon view is
    // the same in the details view. The methods below read it from the icon view alone.
    detailsView->setSelectionModel(iconView->selectionModel());
    iconView->setItemDelegate(NaxNewThumbnailDelegate(this));
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(iconView), static_cast<QAbstractItemView*>(detailsView)}) {
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setDragEnabled(true);
        view->setDragDropMode(QAbstractItemView::DragDrop);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // A double-click in either view shows that row's object in the preview.
        connect(view, &QAbstractItemView::doubleClicked, this,
                [this](const QModelIndex& index) { ShowInPreview(ObjectOf(index)); });
    }
    detailsView->setRootIsDecorated(false);
    detailsView->setUniformRowHeights(true);
    detailsView->header()->setSectionsClickable(true);
    detailsView->header()->setSortIndicatorShown(true);
    // The rows come in the order they were read until the user sorts them.
    detailsView->header()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(detailsView->header(), &QHeaderView::sectionClicked, this, [this](int column) { SortByColumn(column); });
    detailsView->setColumnWidth(kNameColumn, 150);
    detailsView->setColumnWidth(kTypeColumn, 80);
    // These are starting widths; Load widens each column to its caption.
    detailsView->setColumnWidth(kSortColumn, 40);
    m_views->addWidget(iconView);
    m_views->addWidget(detailsView);

    // The preview takes the controller through this adapter, which points at the same meta
    // controller.
    auto adapter = std::make_shared<TNAXInterfacedMetaController>();
    adapter->SetMetaController(metaController);
    m_preview->SetMetaController(adapter);
    m_preview->SetMetaData(metaController->GetMetaData());
    m_preview->SetBrowser(m_browser);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_views);
    splitter->addWidget(m_preview);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    // The preview has no height of its own until it shows an object: the two share the
    // height evenly from the start, not by the preview's first empty size. The weights are
    // large, as a size below a pane's minimum would count as that minimum.
    splitter->setSizes({1000, 1000});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);
    ApplyViewStyle();
    resize(640, 560);
}

TNaxDBListViewForm::~TNaxDBListViewForm()
{
    // The viewers go before the objects they show, and the rows before the objects: the
    // views, freed after the members, still lay them out.
    m_preview->DestroyViewers();
    m_model->Reset({}, {});
}

std::shared_ptr<INaxDBServices> TNaxDBListViewForm::Services() const
{
    return m_metaController->GetDBServices();
}

QListView* TNaxDBListViewForm::IconView() const
{
    return m_iconView;
}

QTreeView* TNaxDBListViewForm::DetailsView() const
{
    return m_detailsView;
}

void TNaxDBListViewForm::Clear()
{
    // The model is emptied before the row sets are freed, since it holds pointers into them.
    m_model->Reset({}, {});
    m_objects.clear();
    m_rowSets.clear();
    m_positions.clear();
    ListChanged();
}

void TNaxDBListViewForm::Load(TNAX_MetaController* metaController, TOracleSession* session, std::shared_ptr<INaxDBList> list)
{
    NAX_ASSERT(list);
    // The wait cursor stays until Load returns.
    const auto wait = ZyWaitCursor().CreateWaitProcess();
    m_metaController = metaController;
    m_session = session;
    m_model->SetMetaController(metaController);
    m_list = std::move(list);
    setWindowTitle(m_list->GetName());
    Clear();
    const std::shared_ptr<INAXMetaData> metaData = m_metaController->GetMetaData();
    const int kind = m_list->GetListType();
    QList<int> tableIds;
    // Table ids that are NULL are skipped.
    for (const auto ids = ZyExecuteNewQuery(m_session, NaxDBListTableIdsSQL(m_list->GetListId())); !ids->Eof(); ids->Next())
        if (!ids->FieldIsNull(0))
            tableIds << int(ids->FieldAsInteger(0));
    QStringList extraHeaders;
    for (const int tableId : tableIds) {
        TNaxMetaData_Table* table = metaData->FindTableByID(tableId);
        // A table unknown to the metadata is only logged, and its objects are not shown.
        if (!table) {
            ZyDebugWindow().Print(QStringLiteral("Fann ikkje tabelltype ") + QString::number(tableId));
            continue;
        }
        try {
            // Kind 0 reads the stored members directly. Other kinds get an id statement built from
            // the list's query.
            const QString ids =
                kind == 0 ? QString() : NaxListObjectIdSQL(metaData, m_list->GetListId(), tableId, m_list->GetQuery());
            RunStatement(tableId, NaxDBListContentSQL(*table, kind, m_list->GetListId(), ids), extraHeaders);
        } catch (const EOracleError& error) {
            ShowMessage(error.Message());
        } catch (const ENaxQueryInputError& error) {
            ShowMessage(error.message());
        }
    }
    // The objects of a statement are mostly of its table: one look-up serves a run of them.
    TNaxMetaData_Table* table = nullptr;
    int tableId = 0;
    for (TNaxDBListObject* object : m_objects) {
        // Looks up only when the table id changes, or when the last look-up found nothing. For
        // example, tables 5, 5, 5, 7 take two look-ups.
        if (object->TableId != tableId || !table) {
            tableId = object->TableId;
            table = metaData->FindTableByID(tableId);
        }
        Attach(object, table);
        // An object is placed when either coordinate is 0 or more; -1 on both means unplaced.
        if (object->GetX() >= 0 || object->GetY() >= 0)
            m_positions[object] = QPoint(object->GetX(), object->GetY());
    }
    // The model gets the objects only after each has its type name and image.
    m_model->Reset(m_objects, extraHeaders);
    WidenColumnsToTheirCaptions(*m_detailsView);
    // A sort the user chose earlier is applied again to the new rows.
    if (m_sortColumn >= 0)
        m_model->SortBy(m_sortColumn, m_sortAscending);
    RestorePositions();
    show();
}

void TNaxDBListViewForm::RunStatement(int tableId, const QString& sql, QStringList& headers)
{
    // The row set and its objects live in this TNaxDBListRows, which ends up in m_rowSets, so the
    // objects' pointers stay valid until Clear.
    auto fetched = std::make_unique<TNaxDBListRows>();
    TOracleRowSet& rows = fetched->rows;
    rows.PreferChunks();
    // The statement holds the list's query, which another user may have stored, and the
    // table's list query from the metadata: nothing they would write stays.
    m_session->ExecuteUndone(sql, TOracleVariables(), &rows);
    TNaxMetaData_Table* table = m_metaController->GetMetaData()->FindTableByID(tableId);
    // What each column of the statement is: one of the list's, a picture, or a shown value.
    enum : int { kShown = -1, kPicture = -2 };
    enum : int { kListId, kObjectId, kTableId, kOwner, kGroupId, kModeId, kSortOrder, kX, kY };
    std::array<int, 9> listColumn;
    // -1 marks a list column that the statement does not have.
    listColumn.fill(-1);
    // Tables of the list share a column only where their captions are the same: each row
    // shows its own values under its own table's captions.
    const auto putUnder = [&headers, &underHeader = fetched->underHeader](const QString& caption, int shown) {
        qsizetype header = 0;
        // Finds the first header with this caption that this statement has not filled yet. For
        // example, with headers ["Dato"], a first "Dato" reuses header 0, and a second "Dato" from
        // the same statement finds it taken and appends another "Dato".
        while (header < headers.size()
               && (headers[header] != caption || (size_t(header) < underHeader.size() && underHeader[size_t(header)] >= 0)))
            ++header;
        if (header == headers.size())
            headers << caption;
        // Headers this statement does not use are filled with -1.
        underHeader.resize(std::max(underHeader.size(), size_t(header) + 1), -1);
        underHeader[size_t(header)] = shown;
    };
    for (int column = 0; column < rows.ColumnCount(); ++column) {
        const QString& name = rows.ColumnName(column);
        // List columns are recognised by exact name and never shown.
        const int role = int(kListColumns.indexOf(name));
        if (role >= 0) {
            listColumn[size_t(role)] = column;
            continue;
        }
        TNaxMetaData_Field* field = table ? table->FindFieldByName(name) : nullptr;
        // Picture fields are left out of the shown columns entirely.
        if (field && field->GetImageInfo())
            continue;
        // The first shown column is the caption, under "Navn"; the others get columns.
        if (!fetched->shown.empty())
            putUnder(field ? field->GetDisplayName() : name, int(fetched->shown.size()));
        fetched->shown.push_back(column);
    }
    fetched->ownerColumn = listColumn[kOwner];
    const auto intOf = [&rows, &listColumn](int row, int role) {
        // An absent column gives 0, and NULL in a present column gives -1.
        return listColumn[size_t(role)] < 0 ? 0 : IntOrMinusOne(rows, row, listColumn[size_t(role)]);
    };
    // Sized once before any address is taken, so the vector never reallocates and the pointers put
    // in m_objects stay valid.
    fetched->objects.resize(size_t(rows.RowCount()));
    m_objects.reserve(m_objects.size() + fetched->objects.size());
    for (int row = 0; row < rows.RowCount(); ++row) {
        TNaxDBListObject& object = fetched->objects[size_t(row)];
        object.SetRow(fetched.get(), row);
        object.TableId = tableId;
        // A user-defined or search list of several tables names none of its own.
        if (listColumn[kTableId] >= 0 && !rows.IsNull(row, listColumn[kTableId]))
            object.TableId = int(NumberOf(rows, row, listColumn[kTableId]));
        if (listColumn[kObjectId] >= 0)
            object.ObjectId = NumberOf(rows, row, listColumn[kObjectId]);
        object.ListId = intOf(row, kListId);
        object.GroupId = intOf(row, kGroupId);
        object.ModeId = intOf(row, kModeId);
        // Sort order and position are set only when their column exists, since each setter marks
        // the object changed.
        if (listColumn[kSortOrder] >= 0)
            object.SetSortOrder(intOf(row, kSortOrder));
        if (listColumn[kX] >= 0)
            object.SetX(intOf(row, kX));
        if (listColumn[kY] >= 0)
            object.SetY(intOf(row, kY));
        // Clears the marks that loading set, so only later edits count as changes.
        object.SetChanged(false);
        m_objects.push_back(&object);
    }
    m_rowSets.push_back(std::move(fetched));
}

void TNaxDBListViewForm::Attach(TNaxDBListObject* object, TNaxMetaData_Table* table)
{
    // An unknown table gets a fallback image and the type name "Ukjent".
    object->ImageIndex = table ? table->GetImageIndex() : kUnknownTableImage;
    object->TypeName = table ? table->GetDisplayName() : QStringLiteral("Ukjent");
}

QModelIndex TNaxDBListViewForm::IndexOf(const TNaxDBListObject* object) const
{
    const int row = m_model->RowOf(object);
    // The index points at the first column of the object's row.
    return row < 0 ? QModelIndex() : m_model->index(row, 0);
}

TNaxDBListObject* TNaxDBListViewForm::ObjectOf(const QModelIndex& index) const
{
    return index.isValid() ? m_model->At(index.row()) : nullptr;
}

int TNaxDBListViewForm::ItemCount() const
{
    return m_model->rowCount();
}

TNaxDBListObject* TNaxDBListViewForm::ItemAt(int row) const
{
    return m_model->At(row);
}

QString TNaxDBListViewForm::Caption(const TNaxDBListObject* object) const
{
    return object->Column(0);
}

TNaxMetaData_Table* TNaxDBListViewForm::TableOf(const TNaxDBListObject* object) const
{
    return m_metaController->GetMetaData()->FindTableByID(object->TableId);
}

bool TNaxDBListViewForm::IsWritablePickList() const
{
    // Only a writable list of type 0 lets objects be removed.
    return m_list && m_list->GetListType() == 0 && m_list->GetWritable();
}

// --- Removing and saving

void TNaxDBListViewForm::DeleteSelected()
{
    RemoveItems(SelectedItems());
}

void TNaxDBListViewForm::RemoveItems(const std::vector<TNaxDBListObject*>& objects)
{
    // Anything else is ignored silently.
    if (objects.empty() || !IsWritablePickList())
        return;
    std::map<int, QStringList> byTable;
    for (const TNaxDBListObject* object : objects)
        byTable[object->TableId] << QString::number(object->ObjectId);
    // One call per table; the list commits each.
    for (const auto& [tableId, ids] : byTable)
        m_list->RemoveObjects(tableId, ids);
    for (TNaxDBListObject* object : objects) {
        // Rows go only after every server call has returned. If one throws, the window keeps all
        // of them.
        m_model->Remove(object);
        m_positions.erase(object);
    }
    // The rows keep the objects until the window is cleared.
    const std::set<const TNaxDBListObject*> removed(objects.begin(), objects.end());
    // The set gives quick look-ups while m_objects is filtered.
    std::erase_if(m_objects, [&removed](const TNaxDBListObject* held) { return removed.contains(held); });
    ListChanged();
}

int TNaxDBListViewForm::SaveInto(INaxDBList& target)
{
    std::map<int, QStringList> byTable;
    // A target with table 0 takes every object; any other target takes only objects of its table.
    for (const TNaxDBListObject* object : m_objects)
        if (target.GetTableId() == 0 || target.GetTableId() == object->TableId)
            byTable[object->TableId] << QString::number(object->ObjectId);
    int given = 0;
    for (const auto& [tableId, ids] : byTable) {
        QStringList added;
        target.AddObjects(tableId, ids, added);
        // The count is of ids sent to the list, whatever AddObjects reports back in "added".
        given += int(ids.size());
    }
    return given;
}

void TNaxDBListViewForm::OpenList()
{
    TNaxDBListOpenDialog dialog;
    dialog.SetSession(m_session);
    dialog.SetMetaController(m_metaController);
    // The dialog starts in the current list's directory when the list can give one.
    if (const auto internal = std::dynamic_pointer_cast<INaxDBListInternal>(m_list))
        dialog.SetDirId(internal->GetDirectoryId());
    if (dialog.Execute())
        Load(m_metaController, m_session, dialog.GetList());
}

void TNaxDBListViewForm::SaveList()
{
    TNaxDBListSaveDialog dialog;
    dialog.SetSession(m_session);
    dialog.SetMetaController(m_metaController);
    dialog.SetAppendAllowed(true);
    dialog.SetMultiListAllowed(true);
    if (const auto internal = std::dynamic_pointer_cast<INaxDBListInternal>(m_list))
        dialog.SetDirId(internal->GetDirectoryId());
    int saved = 0;
    // ExecuteAndSave runs the saving itself and returns false on cancel; the lambda fills "saved"
    // in the meantime.
    if (!dialog.ExecuteAndSave([&](const std::shared_ptr<INaxDBList>& target) { saved = SaveInto(*target); }))
        return;
    ShowMessage(QStringLiteral("Lagra %1 objekt i %2").arg(saved).arg(dialog.GetList()->GetName()));
}

// --- Selection, preview and browsing

std::vector<TNaxDBListObject*> TNaxDBListViewForm::SelectedItems() const
{
    std::vector<TNaxDBListObject*> items;
    // Comes from the shared selection model, in its order, which need not be the display order.
    for (const QModelIndex& index : m_iconView->selectionModel()->selectedRows())
        items.push_back(ObjectOf(index));
    return items;
}

void TNaxDBListViewForm::SelectItems(const std::vector<TNaxDBListObject*>& objects)
{
    QItemSelection selection;
    for (const TNaxDBListObject* object : objects) {
        const QModelIndex index = IndexOf(object);
        // The whole row is selected, so the details view highlights all its columns.
        selection.select(index, m_model->index(index.row(), m_model->columnCount() - 1));
    }
    m_iconView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

TNaxDBListObject* TNaxDBListViewForm::FocusedItem() const
{
    return ObjectOf(m_iconView->selectionModel()->currentIndex());
}

void TNaxDBListViewForm::FocusItem(TNaxDBListObject* object)
{
    const QModelIndex index = IndexOf(object);
    // Setting the current index on the shared model moves the focus in both views.
    m_iconView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Only the view being shown is scrolled.
    if (m_viewStyle == TViewStyle::Details)
        m_detailsView->scrollTo(index);
    else
        m_iconView->scrollTo(index);
}

void TNaxDBListViewForm::ShowInPreview(TNaxDBListObject* object)
{
    // A null object leaves the preview as it is.
    if (object)
        m_preview->ShowObjectByTableID(object->TableId, QString::number(object->ObjectId), nullptr);
}

bool TNaxDBListViewForm::BrowseNext(bool forward)
{
    std::vector<TNaxDBListObject*> order;
    // In icon view, other than the list style, the order is cached on first use; otherwise it is
    // computed anew on each step.
    if (InIconView() && m_viewStyle != TViewStyle::List) {
        if (m_iconOrder.empty())
            m_iconOrder = ItemsInDisplayOrder();
        order = m_iconOrder;
    } else {
        order = ItemsInDisplayOrder();
    }
    if (order.empty())
        return false;
    const auto focused = std::find(order.begin(), order.end(), FocusedItem());
    TNaxDBListObject* found = nullptr;
    // With no focused item, the step goes to the first object (forward) or the last. At either end
    // it returns false without wrapping: with A, B, C focused on C, forward fails.
    if (focused == order.end())
        found = forward ? order.front() : order.back();
    else if (forward && focused + 1 != order.end())
        found = *(focused + 1);
    else if (!forward && focused != order.begin())
        found = *(focused - 1);
    if (!found)
        return false;
    FocusItem(found);
    ShowInPreview(found);
    return true;
}

// --- Opening

TNaxDBListViewForm* OpenListWindow(TNAX_MetaController* metaController, TOracleSession* session,
                                   std::shared_ptr<INaxDBList> list)
{
    auto* form = new TNaxDBListViewForm(metaController, session);
    // The window is placed under the main window before Load fills it and shows it.
    NaxShowAsChildOfMainWindow(form);
    form->Load(metaController, session, std::move(list));
    return form;
}

void NaxRegisterDBListViewForm()
{
    // The callback drops the window pointer; the window frees itself when closed.
    NaxRegisterListWindow([](TNAX_MetaController* metaController, TOracleSession* session, std::shared_ptr<INaxDBList> list) {
        OpenListWindow(metaController, session, std::move(list));
    });
}
