#include "NAX_DBListView.h"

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
#include "NAX_PlatformImageList.h"
#include "NAX_QueryValues.h"
#include "NaxException.h"
#include "OracleError.h"
#include "OracleQuery.h"
#include "OracleRowSet.h"
#include "OracleSession.h"
#include "OracleVariables.h"
#include "ZyBasis.h"
#include "ZyDBMisc.h"
#include "ZyDebugWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QDialog>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <charconv>
#include <set>

namespace {

constexpr int kUnknownTableImage = 7;

const QStringList kListColumns = {QStringLiteral("LISTE#LISTE_ID"), QStringLiteral("LISTE#OBJEKT_ID"),
                                  QStringLiteral("LISTE#TABELL_ID"), QStringLiteral("LISTE#USR"),
                                  QStringLiteral("LISTE#GRUPPE_ID"), QStringLiteral("LISTE#MODUS"),
                                  QStringLiteral("LISTE#SORTERING"), QStringLiteral("LISTE#XPOS"),
                                  QStringLiteral("LISTE#YPOS")};

// Both views hand their drags and drops to the window.
template <class View>
class TDropView final : public View {
public:
    explicit TDropView(TNaxDBListViewForm* form) : View(form), m_form(form) { this->setAcceptDrops(true); }
    QRect ItemRect(const QModelIndex& index) const { return this->rectForIndex(index); }
    void PlaceAt(const QModelIndex& index, const QPoint& position) { this->setPositionForIndex(position, index); }
    QPoint ScrollOrigin() const { return {this->horizontalOffset(), this->verticalOffset()}; }
    std::function<void(QWidget*)> onStartDrag;

protected:
    void startDrag(Qt::DropActions) override { onStartDrag(this); }
    void dragEnterEvent(QDragEnterEvent* event) override { m_form->DragOver(*event); }
    void dragMoveEvent(QDragMoveEvent* event) override { m_form->DragOver(*event); }
    void dropEvent(QDropEvent* event) override
    {
        const QPoint point = event->position().toPoint() + ScrollOrigin();
        m_form->Drop(*event, point, event->modifiers().testFlag(Qt::ShiftModifier));
    }

private:
    TNaxDBListViewForm* m_form;
};
using TIconView = TDropView<QListView>;
using TDetailsView = TDropView<QTreeView>;

// In the large-icon view each item shows its thumbnail, framed, in a box of the thumbnail size.
// Only a painted item reads its picture: the layout asks every item for its size, and that
// needs only the box.
class TThumbnailDelegate final : public QStyledItemDelegate {
public:
    explicit TThumbnailDelegate(TNaxDBListViewForm* form) : QStyledItemDelegate(form), m_form(form) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        if (Large())
            if (TNaxDBListObject* object = m_form->ItemAt(index.row()))
                item.icon = QIcon(m_form->LargeIconOf(object));
        const QStyle* style = item.widget ? item.widget->style() : m_form->style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    }
    // An icon fills its cell of the grid, its caption wrapped and cut to it, so that laying
    // out tens of thousands of icons measures no caption.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* view = qobject_cast<const QListView*>(option.widget);
        if (view && view->viewMode() == QListView::IconMode && view->gridSize().isValid())
            return view->gridSize() - QSize(2 * view->spacing(), 2 * view->spacing());
        return QStyledItemDelegate::sizeHint(option, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (Large())
            option->decorationSize = QSize(m_form->ThumbProperties().GetMaxWidth(), m_form->ThumbProperties().GetMaxHeight());
    }

private:
    bool Large() const { return m_form->GetViewStyle() == TNaxDBListViewForm::TViewStyle::LargeIcons; }

    TNaxDBListViewForm* m_form;
};

// A whole number as the server wrote it; 0 for NULL.
qint64 NumberOf(const TOracleRowSet& rows, int row, int column)
{
    const QByteArrayView text = rows.TextView(row, column);
    qint64 value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

int IntOrMinusOne(const TOracleRowSet& rows, int row, int column)
{
    return rows.IsNull(row, column) ? -1 : int(NumberOf(rows, row, column));
}

} // namespace

// The rows one content statement fetched, kept as the server's text, and the objects read
// from them. A value becomes a string only when a view shows it: a list of tens of thousands
// of objects shows a few dozen at a time. The objects stay where they are until the window
// is cleared, as the views and drags hold them.
class TNaxDBListRows {
public:
    TOracleRowSet rows;
    // The columns of the shown values, the caption's first.
    std::vector<int> shown;
    int ownerColumn = -1;
    std::vector<TNaxDBListObject> objects;
};

// --- The objects

int TNaxDBListObject::ColumnCount() const
{
    return m_rows ? int(m_rows->shown.size()) : 0;
}

QString TNaxDBListObject::Column(int index) const
{
    if (index < 0 || index >= ColumnCount())
        return {};
    return QString::fromUtf8(m_rows->rows.TextView(m_row, m_rows->shown[size_t(index)]));
}

QString TNaxDBListObject::GetOwner() const
{
    return m_rows && m_rows->ownerColumn >= 0 ? QString::fromUtf8(m_rows->rows.TextView(m_row, m_rows->ownerColumn))
                                              : QString();
}

void TNaxDBListObject::SetSortOrder(int value)
{
    m_sortOrder = value;
    m_changed = true;
}

const QImage& TNaxDBListObject::GetThumbnail(TOracleSession* session, TNaxMetaData_Table* table,
                                             const TNaxDBThumbProperties& properties)
{
    if (m_thumbnail)
        return *m_thumbnail;
    m_thumbnail = std::make_unique<QImage>();
    const QString sql = table ? NaxDBListThumbnailSQL(*table) : QString();
    if (sql.isEmpty())
        return *m_thumbnail;
    // An unreadable picture leaves the table's icon in its place.
    try {
        const auto query = ZyExecuteNewQuery(session, sql, {{QStringLiteral("objectId"), ObjectId}});
        for (; !query->Eof() && m_thumbnail->isNull(); query->Next()) {
            if (query->FieldIsNull(0))
                continue;
            QImage picture;
            if (!ZyLoadPictureFromLOB(session, query->Field(0), picture))
                throw Exception(QStringLiteral("Kan ikke lese bilde"));
            *m_thumbnail = NaxMakeThumbnail(picture, properties);
        }
    } catch (const std::exception& error) {
        ZyDebugWindow().Print(QStringLiteral("Miniatyr: ") + QString::fromUtf8(error.what()));
        *m_thumbnail = QImage();
    }
    return *m_thumbnail;
}

// --- The drag objects

namespace {

// The source table of objects of several tables: no table of the metadata.
TNaxMetaData_Table& EmptyTable()
{
    static TNaxMetaData_Table table(nullptr, QString());
    return table;
}

} // namespace

TNaxDBListObjectsDragObject::TNaxDBListObjectsDragObject(QWidget* control, int sourceListId)
    : TNaxTableObjectsDragObject(control, &EmptyTable())
    , m_sourceListId(sourceListId)
{
}

TNaxDBListObjectsDragObject::~TNaxDBListObjectsDragObject() = default;

QStringList& TNaxDBListObjectsDragObject::GetObjectIDs()
{
    return m_groups.size() == 1 ? m_groups.front().ids : m_noIds;
}

TNaxMetaData_Table* TNaxDBListObjectsDragObject::GetSourceTable()
{
    return m_groups.size() == 1 ? m_groups.front().table : &EmptyTable();
}

void TNaxDBListObjectsDragObject::SetSourceTable(TNaxMetaData_Table* table)
{
    if (m_groups.empty())
        m_groups.push_back({table, {}});
    else
        m_groups.front().table = table;
}

void TNaxDBListObjectsDragObject::AddObject(TNaxMetaData_Table* table, const QString& objectId)
{
    auto group = std::find_if(m_groups.begin(), m_groups.end(), [table](const TGroup& each) { return each.table == table; });
    if (group == m_groups.end())
        group = m_groups.insert(m_groups.end(), TGroup{table, {}});
    group->ids << objectId;
}

// --- The browser

bool TNaxDBListBrowser::Next(bool)
{
    return m_form && m_form->BrowseNext(true);
}

bool TNaxDBListBrowser::Previous(bool)
{
    return m_form && m_form->BrowseNext(false);
}

std::shared_ptr<INaxDBServices> TNaxDBListBrowser::GetDBServices()
{
    return m_form ? m_form->Services() : nullptr;
}

// --- The rows

TNaxDBListModel::TNaxDBListModel(TNAX_MetaController* metaController, QObject* parent)
    : QAbstractTableModel(parent)
    , m_metaController(metaController)
{
}

int TNaxDBListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TNaxDBListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3 + int(m_extraHeaders.size());
}

QVariant TNaxDBListModel::data(const QModelIndex& index, int role) const
{
    const TNaxDBListObject* object = At(index.row());
    if (!object)
        return {};
    if (role == Qt::DecorationRole && index.column() == 0) {
        TNaxPlatformImageList& icons = m_metaController->GetSmallTableImages();
        return object->ImageIndex >= 0 && object->ImageIndex < icons.Count() ? QVariant(icons.Icon(object->ImageIndex))
                                                                             : QVariant();
    }
    return role == Qt::DisplayRole ? QVariant(TextOf(*object, index.column())) : QVariant();
}

QString TNaxDBListModel::TextOf(const TNaxDBListObject& object, int column)
{
    switch (column) {
    case TNaxDBListViewForm::kNameColumn:
        return object.Column(0);
    case TNaxDBListViewForm::kTypeColumn:
        return object.TypeName;
    case TNaxDBListViewForm::kSortColumn:
        return QString::number(object.GetSortOrder());
    default:
        return object.Column(column - 2);
    }
}

QVariant TNaxDBListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList fixed = {QStringLiteral("Navn"), QStringLiteral("Type"), QStringLiteral("Sortering")};
    return section < 3 ? fixed.value(section) : m_extraHeaders.value(section - 3);
}

Qt::ItemFlags TNaxDBListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled : Qt::ItemIsDropEnabled;
}

void TNaxDBListModel::Reset(std::vector<TNaxDBListObject*> objects, const QStringList& extraHeaders)
{
    beginResetModel();
    m_rows = std::move(objects);
    m_extraHeaders = extraHeaders;
    m_rowOf.clear();
    endResetModel();
}

TNaxDBListObject* TNaxDBListModel::At(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[row] : nullptr;
}

int TNaxDBListModel::RowOf(const TNaxDBListObject* object) const
{
    if (m_rowOf.size() != m_rows.size()) {
        m_rowOf.clear();
        for (std::size_t row = 0; row < m_rows.size(); ++row)
            m_rowOf[m_rows[row]] = int(row);
    }
    const auto found = m_rowOf.find(object);
    return found == m_rowOf.end() ? -1 : found->second;
}

void TNaxDBListModel::Remove(const TNaxDBListObject* object)
{
    const int row = RowOf(object);
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    m_rowOf.clear();
    endRemoveRows();
}

void TNaxDBListModel::ObjectChanged(const TNaxDBListObject* object)
{
    const int row = RowOf(object);
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TNaxDBListModel::SortBy(int column, bool ascending)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<const TNaxDBListObject*> held;
    for (const QModelIndex& index : before)
        held.push_back(At(index.row()));
    // The values are read once each: the objects keep them as the server's text.
    struct TKeyed {
        QString text;
        TNaxDBListObject* object;
    };
    std::vector<TKeyed> keyed;
    keyed.reserve(m_rows.size());
    for (TNaxDBListObject* object : m_rows)
        keyed.push_back({column == TNaxDBListViewForm::kSortColumn ? QString() : TextOf(*object, column), object});
    const auto less = [column](const TKeyed& a, const TKeyed& b) {
        if (column == TNaxDBListViewForm::kSortColumn)
            return a.object->GetSortOrder() < b.object->GetSortOrder();
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    };
    if (ascending)
        std::stable_sort(keyed.begin(), keyed.end(), less);
    else
        std::stable_sort(keyed.begin(), keyed.end(), [&less](const TKeyed& a, const TKeyed& b) { return less(b, a); });
    for (std::size_t row = 0; row < keyed.size(); ++row)
        m_rows[row] = keyed[row].object;
    m_rowOf.clear();
    QModelIndexList after;
    for (std::size_t at = 0; at < held.size(); ++at)
        after << (held[at] ? index(RowOf(held[at]), before[at].column()) : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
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
    iconView->onStartDrag = [this](QWidget* control) { StartDrag(control); };
    detailsView->onStartDrag = [this](QWidget* control) { StartDrag(control); };
    iconView->setModel(m_model);
    detailsView->setModel(m_model);
    detailsView->setSelectionModel(iconView->selectionModel());
    iconView->setItemDelegate(new TThumbnailDelegate(this));
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(iconView), static_cast<QAbstractItemView*>(detailsView)}) {
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setDragEnabled(true);
        view->setDragDropMode(QAbstractItemView::DragDrop);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& at) { ShowPopup(view->viewport()->mapToGlobal(at)); });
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
    detailsView->setColumnWidth(kSortColumn, 40);
    m_views->addWidget(iconView);
    m_views->addWidget(detailsView);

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
    m_model->Reset({}, {});
    m_objects.clear();
    m_rowSets.clear();
    m_positions.clear();
    ListChanged();
}

void TNaxDBListViewForm::Load(TNAX_MetaController* metaController, TOracleSession* session, std::shared_ptr<INaxDBList> list)
{
    NAX_ASSERT(list);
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
    for (const auto ids = ZyExecuteNewQuery(m_session, NaxDBListTableIdsSQL(m_list->GetListId())); !ids->Eof(); ids->Next())
        if (!ids->FieldIsNull(0))
            tableIds << int(ids->FieldAsInteger(0));
    QStringList extraHeaders;
    for (const int tableId : tableIds) {
        TNaxMetaData_Table* table = metaData->FindTableByID(tableId);
        if (!table) {
            ZyDebugWindow().Print(QStringLiteral("Fann ikkje tabelltype ") + QString::number(tableId));
            continue;
        }
        try {
            const QString ids =
                kind == 0 ? QString() : NaxListObjectIdSQL(metaData, m_list->GetListId(), tableId, m_list->GetQuery());
            const QStringList headers = RunStatement(tableId, NaxDBListContentSQL(*table, kind, m_list->GetListId(), ids));
            // A later table with more columns names those it adds.
            for (qsizetype column = extraHeaders.size(); column < headers.size(); ++column)
                extraHeaders << headers[column];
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
        if (object->TableId != tableId || !table) {
            tableId = object->TableId;
            table = metaData->FindTableByID(tableId);
        }
        Attach(object, table);
        if (object->GetX() >= 0 || object->GetY() >= 0)
            m_positions[object] = QPoint(object->GetX(), object->GetY());
    }
    m_model->Reset(m_objects, extraHeaders);
    if (m_sortColumn >= 0)
        m_model->SortBy(m_sortColumn, m_sortAscending);
    RestorePositions();
    show();
}

QStringList TNaxDBListViewForm::RunStatement(int tableId, const QString& sql)
{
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
    listColumn.fill(-1);
    QStringList headers;
    for (int column = 0; column < rows.ColumnCount(); ++column) {
        const QString& name = rows.ColumnName(column);
        const int role = int(kListColumns.indexOf(name));
        if (role >= 0) {
            listColumn[size_t(role)] = column;
            continue;
        }
        TNaxMetaData_Field* field = table ? table->FindFieldByName(name) : nullptr;
        if (field && field->GetImageInfo())
            continue;
        // The first shown column is the caption, under "Navn"; the others get columns.
        if (!fetched->shown.empty())
            headers << (field ? field->GetDisplayName() : name);
        fetched->shown.push_back(column);
    }
    fetched->ownerColumn = listColumn[kOwner];
    const auto intOf = [&rows, &listColumn](int row, int role) {
        return listColumn[size_t(role)] < 0 ? 0 : IntOrMinusOne(rows, row, listColumn[size_t(role)]);
    };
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
        if (listColumn[kSortOrder] >= 0)
            object.SetSortOrder(intOf(row, kSortOrder));
        if (listColumn[kX] >= 0)
            object.SetX(intOf(row, kX));
        if (listColumn[kY] >= 0)
            object.SetY(intOf(row, kY));
        object.SetChanged(false);
        m_objects.push_back(&object);
    }
    m_rowSets.push_back(std::move(fetched));
    return headers;
}

void TNaxDBListViewForm::Attach(TNaxDBListObject* object, TNaxMetaData_Table* table)
{
    object->ImageIndex = table ? table->GetImageIndex() : kUnknownTableImage;
    object->TypeName = table ? table->GetDisplayName() : QStringLiteral("Ukjent");
}

QModelIndex TNaxDBListViewForm::IndexOf(const TNaxDBListObject* object) const
{
    const int row = m_model->RowOf(object);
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
    return m_list && m_list->GetListType() == 0 && m_list->GetWritable();
}

// --- Views and arrangement

void TNaxDBListViewForm::SetViewStyle(TViewStyle style)
{
    if (InIconView())
        RememberPositions();
    m_viewStyle = style;
    ApplyViewStyle();
    if (InIconView() && !m_autoArrange)
        RestorePositions();
}

void TNaxDBListViewForm::ApplyViewStyle()
{
    ListChanged();
    if (m_viewStyle == TViewStyle::Details) {
        m_views->setCurrentWidget(m_detailsView);
        return;
    }
    m_views->setCurrentWidget(m_iconView);
    const bool large = m_viewStyle == TViewStyle::LargeIcons;
    if (m_viewStyle == TViewStyle::List) {
        m_iconView->setViewMode(QListView::ListMode);
        m_iconView->setFlow(QListView::TopToBottom);
        m_iconView->setWrapping(true);
        m_iconView->setMovement(QListView::Static);
        m_iconView->setIconSize(QSize(16, 16));
    } else {
        m_iconView->setViewMode(QListView::IconMode);
        m_iconView->setFlow(QListView::LeftToRight);
        m_iconView->setWrapping(true);
        m_iconView->setResizeMode(m_autoArrange ? QListView::Adjust : QListView::Fixed);
        m_iconView->setMovement(m_autoArrange ? QListView::Static : QListView::Free);
        m_iconView->setIconSize(large ? QSize(m_thumbs.GetMaxWidth(), m_thumbs.GetMaxHeight()) : QSize(16, 16));
        m_iconView->setGridSize(large ? QSize(m_thumbs.GetMaxWidth() + 40, m_thumbs.GetMaxHeight() + 36) : QSize(120, 36));
        m_iconView->setSpacing(large ? 4 : 2);
    }
    m_iconView->setDragEnabled(true);
    m_iconView->setDragDropMode(QAbstractItemView::DragDrop);
    m_iconView->setAcceptDrops(true);
    m_iconView->doItemsLayout();
}

void TNaxDBListViewForm::SetAutoArrange(bool value)
{
    if (InIconView())
        RememberPositions();
    m_autoArrange = value;
    ApplyViewStyle();
    if (InIconView() && !m_autoArrange)
        RestorePositions();
}

QPoint TNaxDBListViewForm::ItemPosition(const TNaxDBListObject* object) const
{
    return static_cast<TIconView*>(m_iconView)->ItemRect(IndexOf(object)).topLeft();
}

void TNaxDBListViewForm::PlaceItem(TNaxDBListObject* object, const QPoint& position)
{
    m_positions[object] = position;
    if (InIconView() && !m_autoArrange)
        static_cast<TIconView*>(m_iconView)->PlaceAt(IndexOf(object), position);
    ListChanged();
}

void TNaxDBListViewForm::RememberPositions()
{
    if (m_autoArrange)
        return;
    for (int row = 0; row < ItemCount(); ++row)
        m_positions[ItemAt(row)] = ItemPosition(ItemAt(row));
}

void TNaxDBListViewForm::RestorePositions()
{
    if (!InIconView() || m_autoArrange)
        return;
    m_iconView->doItemsLayout();
    for (const auto& [object, position] : m_positions)
        static_cast<TIconView*>(m_iconView)->PlaceAt(IndexOf(object), position);
    ListChanged();
}

void TNaxDBListViewForm::ArrangeIcons()
{
    if (!InIconView())
        return;
    const QSize grid = m_iconView->gridSize();
    for (int row = 0; row < ItemCount(); ++row) {
        TNaxDBListObject* object = ItemAt(row);
        const QPoint at = ItemPosition(object);
        PlaceItem(object, QPoint(std::max(0, int(std::lround(double(at.x()) / grid.width()))) * grid.width(),
                                 std::max(0, int(std::lround(double(at.y()) / grid.height()))) * grid.height()));
    }
}

std::vector<TNaxDBListObject*> TNaxDBListViewForm::ItemsInDisplayOrder() const
{
    std::vector<TNaxDBListObject*> items;
    for (int row = 0; row < ItemCount(); ++row)
        items.push_back(ItemAt(row));
    if (InIconView() && !m_autoArrange && m_viewStyle != TViewStyle::List) {
        std::stable_sort(items.begin(), items.end(), [this](TNaxDBListObject* a, TNaxDBListObject* b) {
            const QPoint pa = ItemPosition(a);
            const QPoint pb = ItemPosition(b);
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
    }
    return items;
}

void TNaxDBListViewForm::SortByColumn(int column)
{
    if (column == m_sortColumn)
        m_sortAscending = !m_sortAscending;
    else
        m_sortAscending = true;
    m_sortColumn = column;
    const Qt::SortOrder order = m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder;
    m_model->SortBy(column, m_sortAscending);
    m_detailsView->header()->setSortIndicator(column, order);
    // An icon view without automatic arrangement shows the new order in its grid.
    if (InIconView() && !m_autoArrange) {
        m_positions.clear();
        m_iconView->doItemsLayout();
    }
    ListChanged();
}

void TNaxDBListViewForm::GenerateSortOrder()
{
    std::vector<TNaxDBListObject*> items;
    if (InIconView() && m_viewStyle != TViewStyle::List) {
        RememberPositions();
        const auto kept = m_positions;
        ArrangeIcons();
        items = ItemsInDisplayOrder();
        for (const auto& [object, position] : kept)
            PlaceItem(const_cast<TNaxDBListObject*>(object), position);
    } else {
        items = ItemsInDisplayOrder();
    }
    for (std::size_t index = 0; index < items.size(); ++index) {
        items[index]->SetSortOrder(int(index));
        m_model->ObjectChanged(items[index]);
    }
}

void TNaxDBListViewForm::SaveArrangement()
{
    if (!m_list)
        return;
    if (m_list->GetListType() != 0) {
        ShowMessage(QStringLiteral("Kan ikkje lagre ordning for denne listetypen"));
        return;
    }
    const auto wait = ZyWaitCursor().CreateWaitProcess();
    const bool icons = InIconView() && m_viewStyle != TViewStyle::List;
    for (int row = 0; row < ItemCount(); ++row) {
        TNaxDBListObject* object = ItemAt(row);
        const QPoint stored(object->GetX(), object->GetY());
        const QPoint position = icons ? ItemPosition(object) : stored;
        if (!object->IsChanged() && position == stored)
            continue;
        ZyExecuteNewQuery(m_session,
                          QStringLiteral("begin lister__pakke.objekt_ordning(:liste, :tabell, :objekt, :x, :y, :sortering); end;"),
                          {{QStringLiteral("liste"), m_list->GetListId()},
                           {QStringLiteral("tabell"), object->TableId},
                           {QStringLiteral("objekt"), object->ObjectId},
                           {QStringLiteral("x"), position.x()},
                           {QStringLiteral("y"), position.y()},
                           {QStringLiteral("sortering"), object->GetSortOrder()}});
        m_session->Commit();
        object->SetX(position.x());
        object->SetY(position.y());
        object->SetChanged(false);
    }
}

// --- Removing and saving

void TNaxDBListViewForm::DeleteSelected()
{
    RemoveItems(SelectedItems());
}

void TNaxDBListViewForm::RemoveItems(const std::vector<TNaxDBListObject*>& objects)
{
    if (objects.empty() || !IsWritablePickList())
        return;
    std::map<int, QStringList> byTable;
    for (const TNaxDBListObject* object : objects)
        byTable[object->TableId] << QString::number(object->ObjectId);
    // One call per table; the list commits each.
    for (const auto& [tableId, ids] : byTable)
        m_list->RemoveObjects(tableId, ids);
    for (TNaxDBListObject* object : objects) {
        m_model->Remove(object);
        m_positions.erase(object);
    }
    // The rows keep the objects until the window is cleared.
    const std::set<const TNaxDBListObject*> removed(objects.begin(), objects.end());
    std::erase_if(m_objects, [&removed](const TNaxDBListObject* held) { return removed.contains(held); });
    ListChanged();
}

int TNaxDBListViewForm::SaveInto(INaxDBList& target)
{
    std::map<int, QStringList> byTable;
    for (const TNaxDBListObject* object : m_objects)
        if (target.GetTableId() == 0 || target.GetTableId() == object->TableId)
            byTable[object->TableId] << QString::number(object->ObjectId);
    int given = 0;
    for (const auto& [tableId, ids] : byTable) {
        QStringList added;
        target.AddObjects(tableId, ids, added);
        given += int(ids.size());
    }
    return given;
}

void TNaxDBListViewForm::OpenList()
{
    TNaxDBListOpenDialog dialog;
    dialog.SetSession(m_session);
    dialog.SetMetaController(m_metaController);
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
    if (!dialog.Execute())
        return;
    const std::shared_ptr<INaxDBList> target = dialog.GetList();
    int saved = 0;
    try {
        saved = SaveInto(*target);
    } catch (...) {
        dialog.RollbackNewList();
        throw;
    }
    dialog.KeepNewList();
    ShowMessage(QStringLiteral("Lagra %1 objekt i %2").arg(saved).arg(target->GetName()));
}

// --- Thumbnails

QPixmap TNaxDBListViewForm::LargeIconOf(TNaxDBListObject* object)
{
    TNaxMetaData_Table* table = TableOf(object);
    const int image = table ? table->GetImageIndex() : kUnknownTableImage;
    const QImage& picture = m_thumbs.DisplayThumbs ? object->GetThumbnail(m_session, table, m_thumbs) : QImage();
    if (!picture.isNull())
        return Framed(picture);
    // Objects without a picture of the same table look alike: their icon is made once.
    QPixmap& plain = m_tableIcons[m_thumbs.DisplayThumbs ? image : -2 - image];
    if (!plain.isNull())
        return plain;
    if (!m_thumbs.DisplayThumbs) {
        plain = QPixmap(QSize(m_thumbs.GetMaxWidth(), m_thumbs.GetMaxHeight()));
        plain.fill(Qt::transparent);
        TNaxPlatformImageList& large = m_metaController->GetLargeTableImages();
        if (image >= 0 && image < large.Count()) {
            QPainter painter(&plain);
            painter.drawPixmap(plain.rect(), large.Pixmap(image));
        }
        return plain;
    }
    TNaxPlatformImageList& small = m_metaController->GetSmallTableImages();
    plain = Framed(image >= 0 && image < small.Count() ? small.Pixmap(image).toImage() : QImage());
    return plain;
}

QPixmap TNaxDBListViewForm::Framed(const QImage& picture) const
{
    const QSize box(m_thumbs.GetMaxWidth(), m_thumbs.GetMaxHeight());
    QPixmap canvas(box);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    if (m_thumbs.DrawCanvas) {
        const QRect frame(QPoint(), box);
        painter.fillRect(frame, QColor(0xc0, 0xc0, 0xc0));
        const QColor shadow = palette().color(QPalette::Dark);
        painter.setPen(shadow);
        painter.drawLine(frame.left() + 1, frame.bottom() - 1, frame.right() - 1, frame.bottom() - 1);
        painter.drawLine(frame.right() - 1, frame.top() + 1, frame.right() - 1, frame.bottom() - 1);
        painter.setPen(Qt::white);
        painter.drawLine(frame.left() + 1, frame.top() + 1, frame.right() - 1, frame.top() + 1);
        painter.drawLine(frame.left() + 1, frame.top() + 1, frame.left() + 1, frame.bottom() - 1);
    }
    const QPoint at(std::max(2, (box.width() - picture.width()) / 2), std::max(2, (box.height() - picture.height()) / 2));
    painter.drawImage(at, picture);
    painter.end();
    return canvas;
}

void TNaxDBListViewForm::FreeThumbnails()
{
    for (TNaxDBListObject* object : m_objects)
        object->FreeThumbnail();
    m_tableIcons.clear();
    m_iconView->viewport()->update();
}

bool TNaxDBListViewForm::EditThumbnailSize()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Miniatyrstørrelse"));
    dialog.setFixedSize(200, 150);
    auto* widthLabel = new QLabel(QStringLiteral("&Bredde"), &dialog);
    auto* heightLabel = new QLabel(QStringLiteral("&Høyde"), &dialog);
    auto* widthEdit = new QLineEdit(QString::number(m_thumbs.GetMaxWidth()), &dialog);
    auto* heightEdit = new QLineEdit(QString::number(m_thumbs.GetMaxHeight()), &dialog);
    auto* ok = new QPushButton(QStringLiteral("&OK"), &dialog);
    auto* cancel = new QPushButton(QStringLiteral("&Avbryt"), &dialog);
    widthLabel->setGeometry(10, 10, 75, 21);
    heightLabel->setGeometry(10, 40, 75, 21);
    widthEdit->setGeometry(90, 10, 50, 21);
    heightEdit->setGeometry(90, 40, 50, 21);
    widthLabel->setBuddy(widthEdit);
    heightLabel->setBuddy(heightEdit);
    for (QLineEdit* edit : {widthEdit, heightEdit})
        edit->setMaxLength(3);
    ok->setGeometry(20, 80, 75, 25);
    cancel->setGeometry(105, 80, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    bool widthOk = false;
    bool heightOk = false;
    const int width = widthEdit->text().toInt(&widthOk);
    const int height = heightEdit->text().toInt(&heightOk);
    if (!widthOk || !heightOk)
        return false;
    m_thumbs.SetMaxWidth(width);
    m_thumbs.SetMaxHeight(height);
    FreeThumbnails();
    ApplyViewStyle();
    return true;
}

// --- Selection, preview and browsing

std::vector<TNaxDBListObject*> TNaxDBListViewForm::SelectedItems() const
{
    std::vector<TNaxDBListObject*> items;
    for (const QModelIndex& index : m_iconView->selectionModel()->selectedRows())
        items.push_back(ObjectOf(index));
    return items;
}

void TNaxDBListViewForm::SelectItems(const std::vector<TNaxDBListObject*>& objects)
{
    QItemSelection selection;
    for (const TNaxDBListObject* object : objects) {
        const QModelIndex index = IndexOf(object);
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
    m_iconView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (m_viewStyle == TViewStyle::Details)
        m_detailsView->scrollTo(index);
    else
        m_iconView->scrollTo(index);
}

void TNaxDBListViewForm::ShowInPreview(TNaxDBListObject* object)
{
    if (object)
        m_preview->ShowObjectByTableID(object->TableId, QString::number(object->ObjectId), nullptr);
}

bool TNaxDBListViewForm::BrowseNext(bool forward)
{
    std::vector<TNaxDBListObject*> order;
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

// --- Drag and drop

void TNaxDBListViewForm::StartDrag(QWidget* control)
{
    const std::vector<TNaxDBListObject*> selected = SelectedItems();
    if (selected.empty() || !m_list)
        return;
    auto* drag = new TNaxDBListViewItemsDragObject(control, m_list->GetListId());
    const QPointer<TNaxDragControlObject> alive(drag);
    drag->SourceWindow = this;
    drag->Items = selected;
    drag->ReferenceItem = FocusedItem() ? FocusedItem() : selected.front();
    for (TNaxDBListObject* object : selected)
        drag->AddObject(TableOf(object), QString::number(object->ObjectId));
    auto* view = qobject_cast<QAbstractItemView*>(control);
    const QPoint cursor = view->viewport()->mapFromGlobal(QCursor::pos());
    QRect bounds;
    for (TNaxDBListObject* object : selected)
        bounds |= view->visualRect(view->model()->index(IndexOf(object).row(), 0));
    bounds &= view->viewport()->rect();
    // Only the icons of an icon view are moved by a drop: the offset is theirs.
    if (control == m_iconView)
        drag->Offset = cursor + static_cast<TIconView*>(m_iconView)->ScrollOrigin() - ItemPosition(drag->ReferenceItem);
    QDrag* qdrag = drag->CreateDrag();
    if (!bounds.isEmpty()) {
        qdrag->setPixmap(view->viewport()->grab(bounds));
        qdrag->setHotSpot(cursor - bounds.topLeft());
    }
    qdrag->exec(Qt::CopyAction | Qt::MoveAction);
    delete alive.data();
}

TNaxDBListDrop TNaxDBListViewForm::DropDecisionFor(TNaxDragControlObject* source) const
{
    auto* objects = dynamic_cast<TNaxTableObjectsDragObject*>(source);
    if (!objects || !m_list)
        return TNaxDBListDrop::Refuse;
    TNaxDBListDropCase drop;
    auto* items = dynamic_cast<TNaxDBListViewItemsDragObject*>(source);
    drop.fromThisView = items && items->SourceWindow == this;
    auto* listObjects = dynamic_cast<TNaxDBListObjectsDragObject*>(source);
    drop.fromSameList = listObjects && listObjects->GetSourceListId() == m_list->GetListId();
    drop.listKind = m_list->GetListType();
    drop.listWritable = m_list->GetWritable();
    drop.listTableId = m_list->GetTableId();
    TNaxMetaData_Table* table = objects->GetSourceTable();
    drop.sourceTableId = table ? table->GetTableID() : 0;
    return NaxDBListDropDecision(drop);
}

void TNaxDBListViewForm::DragOver(QDropEvent& event)
{
    TNaxDragControlObject* source = TNaxDragControlObject::FromMimeData(event.mimeData());
    if (!source) {
        event.ignore();
        return;
    }
    source->SetDropTarget(m_views->currentWidget());
    source->DragOver(event, DropDecisionFor(source) != TNaxDBListDrop::Refuse);
}

void TNaxDBListViewForm::Drop(QDropEvent& event, const QPoint& viewPoint, bool shiftHeld)
{
    TNaxDragControlObject* source = TNaxDragControlObject::FromMimeData(event.mimeData());
    if (!source)
        return;
    const TNaxDBListDrop decision = DropDecisionFor(source);
    if (decision == TNaxDBListDrop::Refuse) {
        event.ignore();
        return;
    }
    event.acceptProposedAction();
    if (decision == TNaxDBListDrop::MoveItems)
        MoveDraggedItems(*static_cast<TNaxDBListViewItemsDragObject*>(source), viewPoint);
    else
        AddDraggedObjects(*static_cast<TNaxTableObjectsDragObject*>(source), shiftHeld);
}

void TNaxDBListViewForm::MoveDraggedItems(TNaxDBListViewItemsDragObject& drag, const QPoint& viewPoint)
{
    if (!InIconView() || m_autoArrange || m_viewStyle == TViewStyle::List || !drag.ReferenceItem)
        return;
    const QPoint shift = viewPoint - drag.Offset - ItemPosition(drag.ReferenceItem);
    std::vector<std::pair<TNaxDBListObject*, QPoint>> targets;
    for (TNaxDBListObject* object : drag.Items)
        targets.emplace_back(object, ItemPosition(object) + shift);
    for (const auto& [object, position] : targets)
        PlaceItem(object, QPoint(std::max(0, position.x()), std::max(0, position.y())));
}

void TNaxDBListViewForm::AddDraggedObjects(TNaxTableObjectsDragObject& drag, bool move)
{
    NAX_ASSERT(m_list);
    try {
        QStringList added;
        if (auto* groups = dynamic_cast<TNaxDBListObjectsDragObject*>(&drag)) {
            for (int group = 0; group < groups->GroupCount(); ++group) {
                NAX_ASSERT(groups->GroupTable(group));
                m_list->AddObjects(groups->GroupTable(group)->GetTableID(), groups->GroupIds(group), added);
            }
        } else {
            NAX_ASSERT(drag.GetSourceTable());
            m_list->AddObjects(drag.GetSourceTable()->GetTableID(), drag.GetObjectIDs(), added);
        }
    } catch (...) {
        drag.DropFailed = true;
        throw;
    }
    ShowAddedObjects();
    // A move empties the source only once the objects are here.
    auto* items = dynamic_cast<TNaxDBListViewItemsDragObject*>(&drag);
    if (move && items && items->SourceWindow && items->SourceWindow != this)
        items->SourceWindow->RemoveItems(items->Items);
}

void TNaxDBListViewForm::ShowAddedObjects()
{
    // Reading the list again keeps where the user left the icons.
    if (InIconView())
        RememberPositions();
    std::map<std::pair<int, qint64>, QPoint> kept;
    for (const auto& [object, position] : m_positions)
        kept[{object->TableId, object->ObjectId}] = position;
    Load(m_metaController, m_session, m_list);
    for (TNaxDBListObject* object : m_objects)
        if (const auto found = kept.find({object->TableId, object->ObjectId}); found != kept.end())
            m_positions[object] = found->second;
    RestorePositions();
}

// --- The popup menu

void TNaxDBListViewForm::ShowPopup(const QPoint& at)
{
    QMenu* menu = BuildPopupMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}

QMenu* TNaxDBListViewForm::BuildPopupMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    if (!SelectedItems().empty()) {
        QAction* remove = menu->addAction(QStringLiteral("&Slett"), this, [this] { DeleteSelected(); });
        remove->setEnabled(IsWritablePickList());
        return menu;
    }
    const auto check = [](QAction* action, bool checked) {
        action->setCheckable(true);
        action->setChecked(checked);
        return action;
    };
    QMenu* view = menu->addMenu(QStringLiteral("&Vis"));
    auto* styles = new QActionGroup(view);
    const std::pair<const char*, TViewStyle> styleItems[] = {{"S&tore ikon/Miniatyrer", TViewStyle::LargeIcons},
                                                             {"S&må ikon", TViewStyle::SmallIcons},
                                                             {"&Liste", TViewStyle::List},
                                                             {"&Detaljer", TViewStyle::Details}};
    for (const auto& [caption, style] : styleItems)
        styles->addAction(check(view->addAction(QString::fromUtf8(caption), this, [this, s = style] { SetViewStyle(s); }),
                                m_viewStyle == style));

    const bool large = m_viewStyle == TViewStyle::LargeIcons;
    if (m_thumbs.DisplayMenu) {
        QMenu* thumbs = menu->addMenu(QStringLiteral("&Minityrer"));
        thumbs->setEnabled(large);
        check(thumbs->addAction(QStringLiteral("Vis &minityrer"), this,
                                [this] {
                                    m_thumbs.DisplayThumbs = !m_thumbs.DisplayThumbs;
                                    m_iconView->viewport()->update();
                                }),
              m_thumbs.DisplayThumbs);
        thumbs->addAction(QStringLiteral("&Frisk opp"), this, [this] { FreeThumbnails(); });
        thumbs->addSeparator();
        thumbs->addAction(QStringLiteral("&Størrelse..."), this, [this] { EditThumbnailSize(); });
        check(thumbs->addAction(QStringLiteral("Vis &lerret"), this,
                                [this] {
                                    m_thumbs.DrawCanvas = !m_thumbs.DrawCanvas;
                                    FreeThumbnails();
                                }),
              m_thumbs.DrawCanvas);
        thumbs->addSeparator();
        check(thumbs->addAction(QStringLiteral("&Hurtig forminsking"), this,
                                [this] {
                                    m_thumbs.QuickStretch = !m_thumbs.QuickStretch;
                                    FreeThumbnails();
                                }),
              m_thumbs.QuickStretch);
        thumbs->addSeparator();
        QMenu* filters = thumbs->addMenu(QStringLiteral("&Filter"));
        filters->setEnabled(!m_thumbs.QuickStretch);
        auto* filterGroup = new QActionGroup(filters);
        const char* const filterCaptions[kNaxResampleFilterCount] = {"&Box",   "&Triangle", "&Hermite", "B&ell",
                                                                     "&Spline", "&Lanczos3", "&Mitchell"};
        for (int filter = 0; filter < kNaxResampleFilterCount; ++filter)
            filterGroup->addAction(check(filters->addAction(QString::fromUtf8(filterCaptions[filter]), this,
                                                            [this, filter] {
                                                                m_thumbs.StretchFilter = TNaxResampleFilter(filter);
                                                                FreeThumbnails();
                                                            }),
                                         int(m_thumbs.StretchFilter) == filter));
    }
    menu->addSeparator();
    QMenu* sort = menu->addMenu(QStringLiteral("&Sorter"));
    sort->addAction(QStringLiteral("&Navn"), this, [this] { SortByColumn(kNameColumn); });
    sort->addAction(QStringLiteral("&Type"), this, [this] { SortByColumn(kTypeColumn); });
    sort->addAction(QStringLiteral("&Egendefinert"), this, [this] { SortByColumn(kSortColumn); });
    sort->addSeparator();
    const bool icons = InIconView();
    check(sort->addAction(QStringLiteral("&Autosorter"), this, [this] { SetAutoArrange(!m_autoArrange); }), m_autoArrange)
        ->setEnabled(icons);
    menu->addAction(QStringLiteral("&Rydd opp"), this, [this] { ArrangeIcons(); })->setEnabled(icons);
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Generer sorteringsorden"), this, [this] { GenerateSortOrder(); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Lagre organisering"), this, [this] { SaveArrangement(); });
    return menu;
}

// --- Opening

TNaxDBListViewForm* OpenListWindow(TNAX_MetaController* metaController, TOracleSession* session,
                                   std::shared_ptr<INaxDBList> list)
{
    auto* form = new TNaxDBListViewForm(metaController, session);
    NaxShowAsChildOfMainWindow(form);
    form->Load(metaController, session, std::move(list));
    return form;
}

void NaxRegisterDBListViewForm()
{
    NaxRegisterListWindow([](TNAX_MetaController* metaController, TOracleSession* session, std::shared_ptr<INaxDBList> list) {
        OpenListWindow(metaController, session, std::move(list));
    });
}
