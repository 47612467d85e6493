#pragma once

#include <QString>
#include <vector>

class TNaxMetaData_Table;
class TOracleDataSet;

// A table category, from one row of MA_SKJEMA__TABELL_KATEGORI. The model's root category
// has no row: its subcategories are the top-level ones and it never holds tables.
class TNaxMetaData_TableCategory {
public:
    void LoadFromDataset(const TOracleDataSet& dataSet);

    int GetCategoryID() const { return m_categoryId; }
    const QString& GetName() const { return m_name; }
    // 0 for a top-level category.
    int GetParentCategoryID() const { return m_parentCategoryId; }
    TNaxMetaData_TableCategory* GetParent() const { return m_parent; }
    void SetParent(TNaxMetaData_TableCategory* parent) { m_parent = parent; }

    int GetSubCategoryCount() const { return int(m_subCategories.size()); }
    TNaxMetaData_TableCategory* GetSubCategory(int index) const;
    void AddSubCategory(TNaxMetaData_TableCategory* category) { m_subCategories.push_back(category); }
    int GetTableCount() const { return int(m_tables.size()); }
    TNaxMetaData_Table* GetTable(int index) const;
    void AddTable(TNaxMetaData_Table* table) { m_tables.push_back(table); }
    // By sort number, then by display name in upper case, character by character.
    void SortTables();
    // The category or one below it, at any depth, holds a table.
    bool ContainsTables() const;

private:
    int m_categoryId = 0;
    QString m_name;
    int m_parentCategoryId = 0;
    TNaxMetaData_TableCategory* m_parent = nullptr;
    std::vector<TNaxMetaData_TableCategory*> m_subCategories;
    std::vector<TNaxMetaData_Table*> m_tables;
};
