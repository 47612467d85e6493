#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

class TNaxMetaData_Table;
class TOracleDataSet;

// Lists and walks of (table, object id) pairs: what operations, drag and drop, lists and
// viewers hand each other. Object ids travel as text.

// The number an object id of a table with a numeric key stands for. Any other text (blanks
// around it too) raises an error that names the id and the table, so that an id of the
// wrong kind never becomes another object.
qint64 NaxObjectIDToInteger(const QString& objectId, const TNaxMetaData_Table& table);

// A list of objects of one table.
class INaxSingleTypeObjectList {
public:
    virtual ~INaxSingleTypeObjectList() = default;
    // Both raise when the list holds another number of tables than one.
    virtual QStringList& GetObjectIDs() = 0;
    virtual TNaxMetaData_Table* GetObjectType() = 0;
};

// A list of objects of several tables, grouped by table in order of first use.
class INaxMultiTypeObjectList {
public:
    virtual ~INaxMultiTypeObjectList() = default;
    virtual int GetObjectTypeCount() const = 0;
    virtual TNaxMetaData_Table* GetObjectType(int index) const = 0;
    // Appends the id to the table's ids (an id added twice is there twice); returns its
    // index among them.
    virtual int AddObject(TNaxMetaData_Table* table, const QString& objectId) = 0;
    // The table's ids; none when absent, or with mustExist an internal error.
    virtual QStringList* FindObjectIDsFor(const TNaxMetaData_Table* table, bool mustExist) = 0;
};

class TNaxCombinedSingleAndMultiTypeObjectList final : public INaxSingleTypeObjectList, public INaxMultiTypeObjectList {
public:
    QStringList& GetObjectIDs() override;
    TNaxMetaData_Table* GetObjectType() override;
    int GetObjectTypeCount() const override { return int(m_entries.size()); }
    TNaxMetaData_Table* GetObjectType(int index) const override;
    int AddObject(TNaxMetaData_Table* table, const QString& objectId) override;
    QStringList* FindObjectIDsFor(const TNaxMetaData_Table* table, bool mustExist) override;

private:
    void RequireSingleType() const;

    struct TEntry {
        TNaxMetaData_Table* table;
        QStringList objectIds;
    };
    // A deque, so that the id list handed out for a table stays where it is while objects
    // of further tables are added.
    std::deque<TEntry> m_entries;
};

// A forward walk over (table, object id) pairs. EOF is a macro of the C library, so the
// end test is Eof.
class INaxTableObjectIterator {
public:
    virtual ~INaxTableObjectIterator() = default;
    virtual TNaxMetaData_Table* GetCurrentTable() = 0;
    // The table of every pair; none when they belong to several tables.
    virtual TNaxMetaData_Table* GetCommonTable() = 0;
    virtual QString GetObjectID() = 0;
    // To the first pair; true when there is one.
    virtual bool First() = 0;
    // To the next pair; true when not past the end.
    virtual bool Next() = 0;
    virtual bool Eof() = 0;
};

// A walk by position over pairs that the subclass holds.
class TNaxPositionedTableObjectIterator : public INaxTableObjectIterator {
public:
    bool First() override
    {
        m_position = 0;
        return !Eof();
    }
    bool Next() override
    {
        ++m_position;
        return !Eof();
    }

protected:
    int Position() const { return m_position; }

private:
    int m_position = 0;
};

// Walks the rows of a dataset of one table, moving the dataset's own cursor, so that a grid
// showing the dataset follows. The id is the table's one-field primary key.
class TNaxDatasetTableObjectIterator final : public INaxTableObjectIterator {
public:
    TNaxDatasetTableObjectIterator(TOracleDataSet* dataSet, TNaxMetaData_Table* table);
    TNaxMetaData_Table* GetCurrentTable() override { return m_table; }
    TNaxMetaData_Table* GetCommonTable() override { return m_table; }
    QString GetObjectID() override;
    bool First() override;
    bool Next() override;
    bool Eof() override;

private:
    TOracleDataSet* m_dataSet;
    TNaxMetaData_Table* m_table;
    // By name, not by field: opening or refreshing the dataset makes its fields anew.
    QString m_keyFieldName;
};

class INaxSimpleTableObjectIterator {
public:
    virtual ~INaxSimpleTableObjectIterator() = default;
    // Returns the pair's index.
    virtual int AddObject(TNaxMetaData_Table* table, const QString& objectId) = 0;
};

// Pairs held in a list of its own.
class TNaxSimpleTableObjectIterator final : public TNaxPositionedTableObjectIterator,
                                            public INaxSimpleTableObjectIterator {
public:
    TNaxMetaData_Table* GetCurrentTable() override;
    TNaxMetaData_Table* GetCommonTable() override { return m_commonTable; }
    QString GetObjectID() override;
    bool Eof() override { return Position() >= int(m_entries.size()); }
    int AddObject(TNaxMetaData_Table* table, const QString& objectId) override;
    // Adds every pair of the source, walking it from its first pair.
    void CreateFromIterator(INaxTableObjectIterator& source);

private:
    struct TEntry {
        QString objectId;
        TNaxMetaData_Table* table;
    };
    std::vector<TEntry> m_entries;
    TNaxMetaData_Table* m_commonTable = nullptr;
};

// A saved list of objects. Implemented by the object lists.
class INaxDBList {
public:
    virtual ~INaxDBList() = default;
    virtual QString GetComment() = 0;
    virtual int GetListId() = 0;
    virtual QString GetName() = 0;
    virtual QString GetQuery() = 0;
    virtual int GetTableId() = 0;
    // 0 pick list, 1 user-defined list whose query is SQL, 2 search list whose query is
    // saved-query XML.
    virtual int GetListType() = 0;
    virtual bool GetWritable() = 0;
    virtual std::shared_ptr<INaxTableObjectIterator> GetObjectIterator() = 0;
    // SQL giving the list's object ids.
    virtual QString GetObjectIdSQL() = 0;
    virtual void SetQuery(const QString& query) = 0;
    virtual void RemoveObjects(int tableId, const QStringList& objectIds) = 0;
    virtual void AddObjects(int tableId, const QStringList& objectIds, QStringList& addedIds) = 0;
};

// An action that saves into a list the user chooses in its own dialog: a pick list takes a
// window's marked rows, a search list the window's search. The window tells it its table.
class INaxListSaveAction {
public:
    virtual ~INaxListSaveAction() = default;
    // 0 for a pick list, 2 for a search list.
    virtual int GetSavedListType() const = 0;
    virtual int GetTableId() const = 0;
    virtual void SetTableId(int value) = 0;
    // The list chosen in the dialog's last run.
    virtual std::shared_ptr<INaxDBList> GetChosenList() const = 0;
};

// The kind of a saved list, which its stored query decides: 0 for no query (a pick list),
// 2 for saved-query XML (a search list), 1 for SQL (a user-defined list).
int NaxListTypeOfQuery(const QString& query);

// What gives the objects a user has selected. Implemented by the search window's browser.
class INaxTableObjectIteratorProvider {
public:
    virtual ~INaxTableObjectIteratorProvider() = default;
    virtual std::shared_ptr<INaxTableObjectIterator> GetTableObjectIterator(int selectionKind) = 0;
};
