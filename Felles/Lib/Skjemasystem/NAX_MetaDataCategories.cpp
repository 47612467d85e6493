/*
 * Reads a table category from one row and hands out its subcategories and tables by checked index.
 * It keeps both as plain pointers that it never deletes, orders its tables for display, and
 * reports whether any table lies anywhere beneath it.
 */
#include "NAX_MetaDataCategories.h"

#include "NAX_MetaDataTable.h"
#include "NaxException.h"
#include "OracleDataSet.h"

#include <algorithm>

void TNaxMetaData_TableCategory::LoadFromDataset(const TOracleDataSet& dataSet)
{
    m_categoryId = int(dataSet.FieldByName(QStringLiteral("KATEGORI_ID"))->AsInteger());
    m_name = dataSet.FieldByName(QStringLiteral("NAVN"))->AsString();
    m_parentCategoryId = int(dataSet.FieldByName(QStringLiteral("SUPER_KATEGORI_ID"))->AsInteger());
}

TNaxMetaData_TableCategory* TNaxMetaData_TableCategory::GetSubCategory(int index) const
{
    NAX_ASSERT(index >= 0 && index < GetSubCategoryCount());
    return m_subCategories[size_t(index)];
}

TNaxMetaData_Table* TNaxMetaData_TableCategory::GetTable(int index) const
{
    NAX_ASSERT(index >= 0 && index < GetTableCount());
    return m_tables[size_t(index)];
}

void TNaxMetaData_TableCategory::SortTables()
{
    // The sort is stable, so tables with equal sort numbers and equal upper-cased names keep the
    // order they were added in. Example: sort numbers 2 and 1 put the 1 first; at equal numbers
    // "beta" and "Alpha" compare as "BETA" and "ALPHA", so "Alpha" leads.
    std::stable_sort(m_tables.begin(), m_tables.end(), [](const TNaxMetaData_Table* a, const TNaxMetaData_Table* b) {
        if (a->GetSortNumber() != b->GetSortNumber())
            return a->GetSortNumber() < b->GetSortNumber();
        return a->GetDisplayName().toUpper() < b->GetDisplayName().toUpper();
    });
}

bool TNaxMetaData_TableCategory::ContainsTables() const
{
    // Looks at its own tables first, then at each subcategory recursively, and stops at the first
    // one that holds a table. A leaf with no tables gives false.
    return !m_tables.empty()
        || std::any_of(m_subCategories.begin(), m_subCategories.end(),
                       [](const TNaxMetaData_TableCategory* category) { return category->ContainsTables(); });
}
