#pragma once

#include "NAX_TableObjects.h"

namespace NaxTest {

// A saved list as the object lists implement it, of which only its id, name and table are
// read: an empty query, no objects, writable.
class DBListStub : public INaxDBList {
public:
    DBListStub(int listId, QString name, int tableId)
        : m_listId(listId)
        , m_name(std::move(name))
        , m_tableId(tableId)
    {
    }
    QString GetComment() override { return {}; }
    int GetListId() override { return m_listId; }
    QString GetName() override { return m_name; }
    QString GetQuery() override { return {}; }
    int GetTableId() override { return m_tableId; }
    int GetListType() override { return NaxListTypeOfQuery(GetQuery()); }
    bool GetWritable() override { return true; }
    std::shared_ptr<INaxTableObjectIterator> GetObjectIterator() override { return nullptr; }
    QString GetObjectIdSQL() override { return {}; }
    void SetQuery(const QString&) override {}
    void RemoveObjects(int, const QStringList&) override {}
    void AddObjects(int, const QStringList&, QStringList&) override {}

private:
    int m_listId;
    QString m_name;
    int m_tableId;
};

} // namespace NaxTest
