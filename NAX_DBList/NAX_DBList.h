#pragma once

#include "NAX_TableObjects.h"

#include <QPointer>
#include <memory>

class INAXMetaData;
class QTreeWidgetItem;
class TNAX_MetaController;
class TOraclePackage;
class TOracleQuery;
class TOracleSession;

// The full face of a saved list, for the list window and the list dialogs; the rest of the
// program sees INaxDBList.
class INaxDBListInternal : public INaxDBList {
public:
    // While set, the setters only store: a dialog fills a list from a row.
    virtual void SetDeferUpdates(bool value) = 0;
    virtual void SetListId(int value) = 0;
    virtual void SetDirectoryId(int value) = 0;
    virtual void SetName(const QString& value) = 0;
    // Stores and refreshes the item; the server is not told.
    virtual void SetTableId(int value) = 0;
    virtual void SetComment(const QString& value) = 0;
    virtual void SetOwner(const QString& value) = 0;
    virtual void SetGroupId(int value) = 0;
    virtual void SetMode(int value) = 0;
    virtual void SetSession(TOracleSession* session) = 0;
    // The list lives at least as long as the item that shows it.
    virtual void SetListItem(QTreeWidgetItem* item) = 0;
    // Moves the list into the directory that the node shows (its data a TNaxDBDirectory) and
    // commits, unless it is there already; while updates are deferred, only stores the node
    // and its directory.
    virtual void SetDirectory(QTreeWidgetItem* node) = 0;
    virtual void SetAuxFlag(bool value) = 0;
    virtual void SetWritable(bool value) = 0;
    virtual void UpdateListItem() = 0;
    virtual bool GetDeferUpdates() = 0;
    virtual int GetDirectoryId() = 0;
    virtual QString GetOwner() = 0;
    virtual int GetGroupId() = 0;
    virtual int GetMode() = 0;
    virtual TOracleSession* GetSession() = 0;
    virtual QTreeWidgetItem* GetListItem() = 0;
    // The node of the last directory change; none before one.
    virtual QTreeWidgetItem* GetDirectoryNode() = 0;
    // Asks, then deletes the list and its item.
    virtual void Delete() = 0;
    // Reads the row again and refreshes the item.
    virtual void Refresh() = 0;
    // The properties dialog; OK writes what changed.
    virtual void ShowProperties() = 0;
    // Reads the list's row; a list that does not exist raises the server's no-data error.
    virtual void Load(int listId) = 0;
    // Makes an empty pick list (of the table, when it is 1 or more), commits and loads it.
    virtual void CreateNew(int directoryId, int tableId) = 0;
};

// What the properties dialog of a list changes.
struct TNaxDBListProperties {
    QString name;
    QString query;
    QString comment;
    QString owner;
    int groupId = 0;
    int mode = 0;
};

// One row of lister__liste on a session of its own. Changes go through the server package
// and are committed at once, unless updates are deferred.
class TNaxDBList final : public INaxDBListInternal, public std::enable_shared_from_this<TNaxDBList> {
public:
    // Both must be given.
    TNaxDBList(TOracleSession* session, TNAX_MetaController* metaController);
    ~TNaxDBList() override;

    QString GetComment() override { return m_comment; }
    int GetListId() override { return m_listId; }
    QString GetName() override { return m_name; }
    QString GetQuery() override { return m_query; }
    int GetTableId() override { return m_tableId; }
    int GetListType() override { return NaxListTypeOfQuery(m_query); }
    bool GetWritable() override { return m_writable; }
    std::shared_ptr<INaxTableObjectIterator> GetObjectIterator() override;
    QString GetObjectIdSQL() override;
    void SetQuery(const QString& value) override;
    void RemoveObjects(int tableId, const QStringList& objectIds) override;
    void AddObjects(int tableId, const QStringList& objectIds, QStringList& addedIds) override;

    void SetDeferUpdates(bool value) override { m_deferUpdates = value; }
    void SetListId(int value) override { m_listId = value; }
    void SetDirectoryId(int value) override { m_directoryId = value; }
    void SetName(const QString& value) override;
    void SetTableId(int value) override;
    void SetComment(const QString& value) override;
    void SetOwner(const QString& value) override;
    void SetGroupId(int value) override;
    void SetMode(int value) override;
    void SetSession(TOracleSession* session) override;
    void SetListItem(QTreeWidgetItem* item) override;
    void SetDirectory(QTreeWidgetItem* node) override;
    void SetAuxFlag(bool value) override { m_auxFlag = value; }
    void SetWritable(bool value) override { m_writable = value; }
    void UpdateListItem() override;
    bool GetDeferUpdates() override { return m_deferUpdates; }
    int GetDirectoryId() override { return m_directoryId; }
    QString GetOwner() override { return m_owner; }
    int GetGroupId() override { return m_groupId; }
    int GetMode() override { return m_mode; }
    TOracleSession* GetSession() override;
    QTreeWidgetItem* GetListItem() override { return m_listItem; }
    QTreeWidgetItem* GetDirectoryNode() override { return m_directoryNode; }
    void Delete() override;
    void Refresh() override;
    void ShowProperties() override;
    // Writes the values that differ in one transaction (the owner last, while the user still
    // owns the list), then keeps them; a refused value rolls back and is raised.
    void SetProperties(const TNaxDBListProperties& values);
    void Load(int listId) override;
    void CreateNew(int directoryId, int tableId) override;

private:
    // Stores the value and, unless deferred, sends it with the routine and commits.
    template <class T>
    void Change(T& field, const T& value, const QString& routine);
    TNAX_MetaController* MetaController() const;

    int m_listId = 0;
    int m_directoryId = 0;
    QString m_name;
    int m_tableId = 0;
    QString m_query;
    QString m_comment;
    QString m_owner;
    int m_groupId = 0;
    int m_mode = 0;
    std::unique_ptr<TOracleQuery> m_oracleQuery;
    std::unique_ptr<TOraclePackage> m_package;
    QTreeWidgetItem* m_listItem = nullptr;
    QTreeWidgetItem* m_directoryNode = nullptr;
    QPointer<TNAX_MetaController> m_metaController;
    bool m_deferUpdates = false;
    bool m_auxFlag = false;
    bool m_writable = false;
};

// The statement that selects a list's object ids: the members of a pick list, else the list's
// own query or the SQL of its saved search.
QString NaxListObjectIdSQL(const std::shared_ptr<INAXMetaData>& metaData, int listId, int tableId, const QString& query);

// The data of a list-view item that shows a list: it keeps the list alive with the item.
class TNaxDBListInterfaceKeeper {
public:
    explicit TNaxDBListInterfaceKeeper(std::shared_ptr<INaxDBListInternal> list);
    std::shared_ptr<INaxDBList> GetList() const { return m_list; }

private:
    std::shared_ptr<INaxDBListInternal> m_list;
};

// The keeper of the list that an item shows; none for an item without one.
std::shared_ptr<TNaxDBListInterfaceKeeper> NaxDBListKeeperOf(const QTreeWidgetItem* item);

// Walks the object ids of a list: the members of a pick list, the first column of the
// query of the other kinds.
class TNaxDBListObjectIterator final : public INaxTableObjectIterator {
public:
    TNaxDBListObjectIterator(std::shared_ptr<INaxDBList> list, TOracleSession* session,
                             std::shared_ptr<INAXMetaData> metaData);
    ~TNaxDBListObjectIterator() override;

    // The table of the current row's TABELL_ID, which only a pick list delivers.
    TNaxMetaData_Table* GetCurrentTable() override;
    // The list's table; none for a list of several tables or one the metadata lacks.
    TNaxMetaData_Table* GetCommonTable() override;
    QString GetObjectID() override;
    // Runs the query again.
    bool First() override;
    bool Next() override;
    bool Eof() override;

private:
    void RequireRow() const;

    std::shared_ptr<INaxDBList> m_list;
    std::shared_ptr<INAXMetaData> m_metaData;
    std::unique_ptr<TOracleQuery> m_query;
};
