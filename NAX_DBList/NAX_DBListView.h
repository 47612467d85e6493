#pragma once

#include "NAX_DBListViewParts.h"
#include "NAX_ObjectViewerBrowser.h"
#include "NAX_TableObjectsDrag.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class INaxDBList;
class INaxDBServices;
class QAction;
class QDropEvent;
class QListView;
class QMenu;
class QModelIndex;
class QStackedWidget;
class QTreeView;
class TNAX_MetaController;
class TNaxDBListRows;
class TNaxDBListViewForm;
class TNaxMultiObjectViewer;
class TOracleSession;

// The data of one item of the list window: one member of the shown list.
class TNaxDBListObject {
public:
    qint64 ObjectId = 0;
    int ListId = 0;
    int TableId = 0;
    int GroupId = 0;
    int ModeId = 0;
    // The values of the content statement's columns that are not the list's, the caption's
    // first; read from the rows the window fetched only when asked for.
    int ColumnCount() const;
    QString Column(int index) const;
    // The value under the window's further column; empty where the object's table has none.
    QString ValueUnder(int header) const;
    QString GetOwner() const;
    // The fetched rows and the object's row in them.
    void SetRow(const TNaxDBListRows* rows, int row)
    {
        m_rows = rows;
        m_row = row;
    }
    // The table's name and icon, set when the object is attached to the window.
    QString TypeName;
    int ImageIndex = -1;

    int GetSortOrder() const { return m_sortOrder; }
    // A new number marks the object changed.
    void SetSortOrder(int value);
    // The stored position; -1 until read or set.
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    void SetX(int value) { m_x = value; }
    void SetY(int value) { m_y = value; }
    bool IsChanged() const { return m_changed; }
    void SetChanged(bool value) { m_changed = value; }
    // Read on first need; a null image when the object has none to show.
    const QImage& GetThumbnail(TOracleSession* session, TNaxMetaData_Table* table, const TNaxDBThumbProperties& properties);
    void FreeThumbnail() { m_thumbnail.reset(); }

private:
    const TNaxDBListRows* m_rows = nullptr;
    int m_row = 0;
    int m_sortOrder = -1;
    int m_x = -1;
    int m_y = -1;
    bool m_changed = false;
    // Made on first need; a window holds tens of thousands of objects, most never shown large.
    std::unique_ptr<QImage> m_thumbnail;
};

// Objects of one list grouped by table. With several tables the source table is an empty
// stand-alone table and no ids are answered: a target must read the groups.
class TNaxDBListObjectsDragObject : public TNaxTableObjectsDragObject {
public:
    TNaxDBListObjectsDragObject(QWidget* control, int sourceListId);
    ~TNaxDBListObjectsDragObject() override;

    int GetSourceListId() const { return m_sourceListId; }
    QStringList& GetObjectIDs() override;
    TNaxMetaData_Table* GetSourceTable() override;
    void SetSourceTable(TNaxMetaData_Table* table) override;
    void AddObject(TNaxMetaData_Table* table, const QString& objectId);
    int GroupCount() const { return int(m_groups.size()); }
    TNaxMetaData_Table* GroupTable(int index) const { return m_groups.at(index).table; }
    const QStringList& GroupIds(int index) const { return m_groups.at(index).ids; }

private:
    struct TGroup {
        TNaxMetaData_Table* table;
        QStringList ids;
    };
    int m_sourceListId;
    std::vector<TGroup> m_groups;
    QStringList m_noIds;
};

// The items dragged out of a list window, with the place of the reference item.
class TNaxDBListViewItemsDragObject final : public TNaxDBListObjectsDragObject {
public:
    TNaxDBListViewItemsDragObject(QWidget* control, int sourceListId) : TNaxDBListObjectsDragObject(control, sourceListId) {}

    // The window the drag began in; none when it went meanwhile.
    QPointer<TNaxDBListViewForm> SourceWindow;
    std::vector<TNaxDBListObject*> Items;
    // The cursor's offset from the reference item when the drag began.
    QPoint Offset;
    TNaxDBListObject* ReferenceItem = nullptr;
};

// The preview's browser: the next and previous item of the window's view.
class TNaxDBListBrowser final : public INAXObjectViewerBrowser {
public:
    explicit TNaxDBListBrowser(TNaxDBListViewForm* form) : m_form(form) {}
    bool Next(bool skipSameObject) override;
    bool Previous(bool skipSameObject) override;
    void BrowseObjects(const QStringList&) override {}
    // The viewers read on clones of the window's services.
    std::shared_ptr<INaxDBServices> GetDBServices() override;

private:
    QPointer<TNaxDBListViewForm> m_form;
};

// The rows of the list window: caption, type, sort order and the further columns of each
// object, in the order the window sorted them.
class TNaxDBListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    TNaxDBListModel(TNAX_MetaController* metaController, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void Reset(std::vector<TNaxDBListObject*> objects, const QStringList& extraHeaders);
    TNaxDBListObject* At(int row) const;
    // -1 when the object is not shown.
    int RowOf(const TNaxDBListObject* object) const;
    void Remove(const TNaxDBListObject* object);
    void ObjectChanged(const TNaxDBListObject* object);
    void SetMetaController(TNAX_MetaController* metaController) { m_metaController = metaController; }
    // Column 2 by number, the others by text, ignoring case.
    void SortBy(int column, bool ascending);

private:
    static QString TextOf(const TNaxDBListObject& object, int column);

    TNAX_MetaController* m_metaController;
    std::vector<TNaxDBListObject*> m_rows;
    QStringList m_extraHeaders;
    mutable std::unordered_map<const TNaxDBListObject*, int> m_rowOf;
};

// The window that shows the objects of a saved list of any number of tables: a view of the
// objects with thumbnails of their pictures and a free arrangement that pick lists store,
// drags into and out of the list, and a preview of the chosen object below.
class TNaxDBListViewForm final : public QWidget {
    Q_OBJECT
public:
    enum class TViewStyle { LargeIcons, SmallIcons, List, Details };
    // The columns before those of the content statements.
    enum : int { kNameColumn = 0, kTypeColumn = 1, kSortColumn = 2 };

    TNaxDBListViewForm(TNAX_MetaController* metaController, TOracleSession* session, QWidget* parent = nullptr);
    ~TNaxDBListViewForm() override;

    // Shows the list's objects; server errors of a table, and a list query that is no single
    // select, are shown and the other tables still load. The statements run with their
    // effects undone (TOracleSession::ExecuteUndone): the list's query may be another user's.
    void Load(TNAX_MetaController* metaController, TOracleSession* session, std::shared_ptr<INaxDBList> list);
    std::shared_ptr<INaxDBList> GetList() const { return m_list; }
    TNaxDBThumbProperties& ThumbProperties() { return m_thumbs; }

    TViewStyle GetViewStyle() const { return m_viewStyle; }
    void SetViewStyle(TViewStyle style);
    bool GetAutoArrange() const { return m_autoArrange; }
    void SetAutoArrange(bool value);
    // Sorts by the column, or turns the direction round when it is the current one.
    void SortByColumn(int column);
    // The items in the order the user sees them.
    std::vector<TNaxDBListObject*> ItemsInDisplayOrder() const;
    int ItemCount() const;
    TNaxDBListObject* ItemAt(int row) const;
    QString Caption(const TNaxDBListObject* object) const;
    // Where an item stands in an icon view, in the view's coordinates.
    QPoint ItemPosition(const TNaxDBListObject* object) const;
    void PlaceItem(TNaxDBListObject* object, const QPoint& position);
    void SelectItems(const std::vector<TNaxDBListObject*>& objects);
    std::vector<TNaxDBListObject*> SelectedItems() const;
    TNaxDBListObject* FocusedItem() const;
    void FocusItem(TNaxDBListObject* object);
    // The picture shown for the item in the large-icon view.
    QPixmap LargeIconOf(TNaxDBListObject* object);

    void GenerateSortOrder();
    // Stores positions and sort order of a pick list's changed items.
    void SaveArrangement();
    // Removes the selected items from a writable pick list.
    void DeleteSelected();
    // Removes the items from the list and the window; a list that is no writable pick list
    // keeps them.
    void RemoveItems(const std::vector<TNaxDBListObject*>& objects);
    // Snaps the icons to the grid.
    void ArrangeIcons();
    void FreeThumbnails();
    bool EditThumbnailSize();
    // Saves the window's objects into the list: all of them, or those of the list's table.
    // Answers the number of objects given to the list.
    int SaveInto(INaxDBList& target);

    // The preview shows the item's object; Next and Previous move the focus in the view.
    void ShowInPreview(TNaxDBListObject* object);
    bool BrowseNext(bool forward);
    TNaxMultiObjectViewer* Preview() const { return m_preview; }
    std::shared_ptr<INaxDBServices> Services() const;

    // Drop handling for both views: what the drag would do here, and doing it.
    TNaxDBListDrop DropDecisionFor(TNaxDragControlObject* source) const;
    void DragOver(QDropEvent& event);
    void Drop(QDropEvent& event, const QPoint& viewPoint, bool shiftHeld);
    // Moves dragged items of this window so that the reference keeps its offset from the point.
    void MoveDraggedItems(TNaxDBListViewItemsDragObject& drag, const QPoint& viewPoint);
    // Adds the dragged objects to the list; a failure marks the drag failed and passes on.
    void AddDraggedObjects(TNaxTableObjectsDragObject& drag, bool move);

    QAction* OpenAction() const { return m_openAction; }
    QAction* SaveAction() const { return m_saveAction; }
    // The popup of the view as it would open now.
    QMenu* BuildPopupMenu(QWidget* parent);
    // Opens that popup at the screen point.
    void ShowPopup(const QPoint& at);
    QListView* IconView() const;
    QTreeView* DetailsView() const;

private:
    void Clear();
    // Reads the statement's objects and puts each further column under the window's column of
    // its caption, adding the captions the window lacks.
    void RunStatement(int tableId, const QString& sql, QStringList& headers);
    void Attach(TNaxDBListObject* object, TNaxMetaData_Table* table);
    QModelIndex IndexOf(const TNaxDBListObject* object) const;
    TNaxDBListObject* ObjectOf(const QModelIndex& index) const;
    TNaxMetaData_Table* TableOf(const TNaxDBListObject* object) const;
    bool InIconView() const { return m_viewStyle == TViewStyle::LargeIcons || m_viewStyle == TViewStyle::SmallIcons; }
    bool IsWritablePickList() const;
    void RememberPositions();
    void RestorePositions();
    void ApplyViewStyle();
    // Makes the change to the view style or arrangement; the icons the user placed keep
    // their places across it.
    void ChangeArrangement(const std::function<void()>& change);
    void StartDrag(QWidget* control);
    // The view styles, offered with and without a selection.
    void AddViewMenu(QMenu& menu);
    void OpenList();
    void SaveList();
    void ListChanged() { m_iconOrder.clear(); }
    // Reads the list again after objects were added to it.
    void ShowAddedObjects();
    // The picture in a box of the thumbnail size, framed when the settings say so.
    QPixmap Framed(const QImage& picture) const;

    TNAX_MetaController* m_metaController;
    TOracleSession* m_session;
    std::shared_ptr<INaxDBList> m_list;
    TNaxDBThumbProperties m_thumbs;
    TViewStyle m_viewStyle = TViewStyle::Details;
    bool m_autoArrange = false;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
    // The rows of each table's statement, which own the objects read from them.
    std::vector<std::unique_ptr<TNaxDBListRows>> m_rowSets;
    // The objects the window shows, in the order they were read.
    std::vector<TNaxDBListObject*> m_objects;
    // The positions of the icons as the user left them, kept across view switches.
    std::map<const TNaxDBListObject*, QPoint> m_positions;
    // The icon-view order of Next and Previous, made on first need.
    std::vector<TNaxDBListObject*> m_iconOrder;
    // The large icons of objects without a picture, by table image (negative: without thumbnails).
    std::map<int, QPixmap> m_tableIcons;
    TNaxDBListModel* m_model;
    QStackedWidget* m_views;
    QListView* m_iconView;
    QTreeView* m_detailsView;
    TNaxMultiObjectViewer* m_preview;
    std::shared_ptr<TNaxDBListBrowser> m_browser;
    QAction* m_openAction;
    QAction* m_saveAction;
};

// Opens the list in a new list window beside the main window's other windows.
TNaxDBListViewForm* OpenListWindow(TNAX_MetaController* metaController, TOracleSession* session,
                                   std::shared_ptr<INaxDBList> list);
// Makes the list window the one that shows lists of several tables.
void NaxRegisterDBListViewForm();
