#pragma once

#include <QString>
#include <memory>
#include <vector>

class INAXMetaData;
class TNAXMetaData;
class TNaxMetaData_Field;
class TNaxMetaData_ForeignKey;
class TNaxMetaData_Table;
class TOracleDataSet;

// A (from field, to field) pair of a foreign key: the first a field of the referencing
// table, the second of the referenced one.
class INaxMetaData_FieldPair {
public:
    virtual ~INaxMetaData_FieldPair() = default;
    virtual TNaxMetaData_Field* GetFromField() const = 0;
    virtual TNaxMetaData_Field* GetToField() const = 0;
};

class INaxMetaData_FieldPairs {
public:
    virtual ~INaxMetaData_FieldPairs() = default;
    virtual int GetCount() const = 0;
    virtual std::shared_ptr<INaxMetaData_FieldPair> GetItem(int index) const = 0;
    // Returns the pair's index.
    virtual int Add(const std::shared_ptr<INaxMetaData_FieldPair>& pair) = 0;
    virtual std::shared_ptr<INaxMetaData_FieldPair> AddPair(TNaxMetaData_Field* fromField, TNaxMetaData_Field* toField) = 0;
};

// An ordered list of foreign keys that does not own them.
class INaxMetaData_ForeignKeys {
public:
    virtual ~INaxMetaData_ForeignKeys() = default;
    virtual int GetCount() const = 0;
    virtual TNaxMetaData_ForeignKey* GetItem(int index) const = 0;
    // Returns the key's index.
    virtual int Add(TNaxMetaData_ForeignKey* key) = 0;
};

class TNaxMetaData_FieldPair final : public INaxMetaData_FieldPair {
public:
    TNaxMetaData_FieldPair(TNaxMetaData_Field* fromField, TNaxMetaData_Field* toField)
        : m_fromField(fromField), m_toField(toField) {}
    TNaxMetaData_Field* GetFromField() const override { return m_fromField; }
    TNaxMetaData_Field* GetToField() const override { return m_toField; }

private:
    TNaxMetaData_Field* m_fromField;
    TNaxMetaData_Field* m_toField;
};

class TNaxMetaData_FieldPairs final : public INaxMetaData_FieldPairs {
public:
    int GetCount() const override { return int(m_pairs.size()); }
    std::shared_ptr<INaxMetaData_FieldPair> GetItem(int index) const override;
    int Add(const std::shared_ptr<INaxMetaData_FieldPair>& pair) override;
    std::shared_ptr<INaxMetaData_FieldPair> AddPair(TNaxMetaData_Field* fromField, TNaxMetaData_Field* toField) override;

private:
    std::vector<std::shared_ptr<INaxMetaData_FieldPair>> m_pairs;
};

class TNaxMetaData_ForeignKeys final : public INaxMetaData_ForeignKeys {
public:
    int GetCount() const override { return int(m_keys.size()); }
    TNaxMetaData_ForeignKey* GetItem(int index) const override;
    int Add(TNaxMetaData_ForeignKey* key) override;

private:
    std::vector<TNaxMetaData_ForeignKey*> m_keys;
};

// One row of SKJEMA__FREMMED_NOKKEL. Owned by the model.
class TNaxMetaData_ForeignKey {
public:
    TNaxMetaData_ForeignKey(TNAXMetaData* metaData, const QString& name);
    virtual ~TNaxMetaData_ForeignKey();

    // Reads the row; tables or fields it names that the model lacks raise, and so does a
    // FELT_PAR with an odd number of names.
    void LoadFromDataset(const TOracleDataSet& dataSet);

    int GetKeyID() const { return m_keyId; }
    const QString& GetName() const { return m_name; }
    const QString& GetDisplayName() const { return m_displayName; }
    TNaxMetaData_Table* GetFromTable() const { return m_fromTable; }
    TNaxMetaData_Table* GetToTable() const { return m_toTable; }
    // The query system may also follow the key from the to-table to the from-table.
    bool GetUseInverse() const { return m_useInverse; }
    bool IsNotInverse() const { return !m_useInverse; }
    INaxMetaData_FieldPairs& GetFieldPairs() const { return *m_fieldPairs; }
    std::shared_ptr<INaxMetaData_FieldPair> AddFieldPair(TNaxMetaData_Field* fromField, TNaxMetaData_Field* toField);
    int GetFieldPairCount() const { return m_fieldPairs->GetCount(); }
    std::shared_ptr<INAXMetaData> GetMetaData() const;
    virtual QString GetDebugText() const;

private:
    TNAXMetaData* m_metaData;
    int m_keyId = 0;
    QString m_name;
    QString m_displayName;
    TNaxMetaData_Table* m_fromTable = nullptr;
    TNaxMetaData_Table* m_toTable = nullptr;
    bool m_useInverse = false;
    std::shared_ptr<INaxMetaData_FieldPairs> m_fieldPairs;
};

// A table's index of the keys it shares with each other table, searched by the other
// table's id (as text, the index's order) with a binary search.
class TNaxMetaData_ForeignKeysToRelatedTables {
public:
    struct TEntry {
        QString key;
        TNaxMetaData_Table* otherTable;
        std::shared_ptr<INaxMetaData_ForeignKeys> keys;
    };
    // The entry of the other table, made (with no keys) when missing.
    TEntry& Obtain(TNaxMetaData_Table* otherTable);
    const TEntry* Find(const TNaxMetaData_Table* otherTable) const;

private:
    std::vector<TEntry> m_entries;
};
