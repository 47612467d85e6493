/*
 * Holds one application's metadata model, which owns its tables, foreign keys and categories.
 * Tables and fields are found by linear scans: the Find variants return null on a miss, while the
 * By and Must variants raise. Create records each new model as the process-wide current one and
 * releases it when the application object is destroyed. At construction the model asks the
 * registered service factories for graphic symbols, operations, tree views and reports. Free
 * helpers apply the model to Oracle datasets, turning on a table's roles and copying required
 * flags and display labels onto fields.
 */
#include "NAX_MetaData.h"

#include "NAX_Basis.h"
#include "NAX_DatabaseConnection.h"
#include "NAX_MetaDataCategories.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataForeignKeys.h"
#include "NAX_MetaDataNames.h"
#include "NAX_MetaDataTable.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "ZyDebugWindow.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

std::shared_ptr<INAXMetaData>& CurrentMetaData()
{
    static std::shared_ptr<INAXMetaData> current;
    return current;
}

void ClearCurrentMetaData()
{
    CurrentMetaData().reset();
}

QString JoinedName(const QString& name, const QString& schema)
{
    // With schema "S" and name "T" this gives "S.T"; with an empty schema it gives "T". Used only
    // to build error messages.
    return schema.isEmpty() ? name : schema + QLatin1Char('.') + name;
}

} // namespace

TNaxMetaDataServiceFactories& NaxMetaDataServiceFactories()
{
    static TNaxMetaDataServiceFactories factories;
    return factories;
}

std::shared_ptr<INAXMetaData> NaxCurrentMetaData()
{
    return CurrentMetaData();
}

TNAXMetaData::TNAXMetaData() : m_rootCategory(std::make_unique<TNaxMetaData_TableCategory>())
{
    const TNaxMetaDataServiceFactories& factories = NaxMetaDataServiceFactories();
    // Each factory is optional, and a missing one leaves its service empty. The tree-view factory
    // gets the model itself because it works on this model.
    if (factories.graphicSymbolProvider)
        m_graphicSymbols = factories.graphicSymbolProvider();
    if (factories.operationSystem)
        m_operations = factories.operationSystem();
    if (factories.treeViewSystem)
        m_treeViews = factories.treeViewSystem(*this);
    if (factories.reports)
        m_reports = factories.reports();
}

std::shared_ptr<TNAXMetaData> TNAXMetaData::Create()
{
    // Built with new because the constructor is not public, which rules out make_shared.
    std::shared_ptr<TNAXMetaData> metaData(new TNAXMetaData);
    // Registered once, on the first Create, so that the current model is released when the
    // application object is destroyed.
    static const bool clearedAtShutdown = [] {
        qAddPostRoutine(ClearCurrentMetaData);
        return true;
    }();
    Q_UNUSED(clearedAtShutdown);
    CurrentMetaData() = metaData;
    ZyDebugWindow().Print(QStringLiteral("TNAXMetaData opprettet"));
    return metaData;
}

TNAXMetaData::~TNAXMetaData() = default;

TNaxMetaData_Table* TNAXMetaData::AddTable(const QString& name)
{
    auto table = std::make_unique<TNaxMetaData_Table>(this, name);
    // Inserted at the index NaxSortedPosition returns for the name; the model keeps ownership and
    // hands back a plain pointer.
    return m_tables.insert(NaxSortedPosition(m_tables, name), std::move(table))->get();
}

TNaxMetaData_Table* TNAXMetaData::FindTableByID(int tableId) const
{
    // 0 stands for "no table" wherever a table id is stored.
    if (tableId == 0)
        return nullptr;
    for (const auto& table : m_tables) {
        if (table->GetTableID() == tableId)
            return table.get();
    }
    return nullptr;
}

TNaxMetaData_Table* TNAXMetaData::TableByName(const QString& name, const QString& schema) const
{
    TNaxMetaData_Table* table = FindTableByName(name, schema);
    if (!table)
        RaiseInternalError(QStringLiteral("Meta-tabellen %1 ikke funnet.").arg(JoinedName(name, schema)),
                           QStringLiteral("TNaxMetaData.TableByName"));
    return table;
}

TNaxMetaData_Table* TNAXMetaData::FindTableByName(const QString& name, const QString& schema) const
{
    // Without a schema only the stored NAVN counts, so SCHEMA.NAME is not found as NAME.
    TNaxMetaData_Table* found = nullptr;
    // Every table is checked, not only up to the first match, so a duplicate raises even when the
    // first match has already been found.
    for (const auto& table : m_tables) {
        if (!table->IsNamed(name, schema))
            continue;
        if (found)
            RaiseInternalError(QStringLiteral("Tabellnavnet [%1] er ikke unikt.").arg(JoinedName(name, schema)),
                               QStringLiteral("TNaxMetaData.FindTableByName"));
        found = table.get();
    }
    return found;
}

TNaxMetaData_Table* TNAXMetaData::FindFirstTableByName(const QString& name, const QString& schema) const
{
    // Does not check for uniqueness: of several matching tables, the one earliest in the model's
    // list wins.
    for (const auto& table : m_tables) {
        if (table->IsNamed(name, schema))
            return table.get();
    }
    return nullptr;
}

TNaxMetaData_Table* TNAXMetaData::GetTable(int index) const
{
    NAX_ASSERT(index >= 0 && index < GetTableCount());
    return m_tables[size_t(index)].get();
}

TNaxMetaData_ForeignKey* TNAXMetaData::GetForeignKey(int index) const
{
    NAX_ASSERT(index >= 0 && index < GetForeignKeyCount());
    return m_foreignKeys[size_t(index)].get();
}

TNaxMetaData_Table* TNAXMetaData::FindTableOfField(int fieldId) const
{
    const TNaxMetaData_Field* field = FindFieldByID(fieldId);
    return field ? field->GetTable() : nullptr;
}

TNaxMetaData_ForeignKey* TNAXMetaData::FindForeignKeyOfField(const TNaxMetaData_Field* field) const
{
    NAX_ASSERT(field);
    const TNaxMetaData_Table* table = field->GetTable();
    NAX_ASSERT(table);
    // Only single-pair keys from the field's own table count, so a composite key that contains the
    // field is not found.
    const auto isKeyOfField = [&](const TNaxMetaData_ForeignKey& key) {
        return key.GetFromTable() == table && key.GetFieldPairCount() == 1
            && key.GetFieldPairs().GetItem(0)->GetFromField() == field;
    };
    TNaxMetaData_ForeignKey* found = nullptr;
    const INaxMetaData_ForeignKeys& tableKeys = table->GetForeignKeys();
    for (int i = 0; i < tableKeys.GetCount() && !found; ++i) {
        if (isKeyOfField(*tableKeys.GetItem(i)))
            found = tableKeys.GetItem(i);
    }
    // The table's own list is a view of the model's; both must agree.
    const auto modelKey = std::find_if(m_foreignKeys.begin(), m_foreignKeys.end(),
                                       [&](const auto& key) { return isKeyOfField(*key); });
    NAX_ASSERT(found == (modelKey == m_foreignKeys.end() ? nullptr : modelKey->get()));
    return found;
}

TNaxMetaData_TableCategory* TNAXMetaData::FindCategoryByID(int categoryId) const
{
    for (const auto& category : m_categories) {
        if (category->GetCategoryID() == categoryId)
            return category.get();
    }
    return nullptr;
}

TNaxMetaData_TableCategory* TNAXMetaData::CategoryByID(int categoryId, const QString& place) const
{
    TNaxMetaData_TableCategory* category = FindCategoryByID(categoryId);
    if (!category)
        RaiseInternalError(QStringLiteral("Unable to find category with ID: %1").arg(categoryId), place);
    return category;
}

int TNAXMetaData::GetTableNames(QStringList& names, QList<TNaxMetaData_Table*>& tables) const
{
    // Appends without clearing, and the return value is the model's table count. Lists that
    // already hold 2 names, with 5 tables, end with 7 entries and a return of 5.
    for (const auto& table : m_tables) {
        names.append(table->GetName());
        tables.append(table.get());
    }
    return GetTableCount();
}

int TNAXMetaData::GetForeignKeysToTable(int tableId, INaxMetaData_ForeignKeys& list, bool onlyInverse) const
{
    int count = 0;
    for (const auto& key : m_foreignKeys) {
        // Appends matching keys to the list and counts only those it added. With onlyInverse
        // false, every key pointing to the table is taken.
        if (key->GetToTable()->GetTableID() == tableId && (!onlyInverse || key->GetUseInverse())) {
            list.Add(key.get());
            ++count;
        }
    }
    return count;
}

TNaxMetaData_ForeignKey* TNAXMetaData::MustFindSingleForeignKeyRelatingTables(int fromTableId, int toTableId,
                                                                              const QString& place) const
{
    TNaxMetaData_ForeignKey* found = nullptr;
    int count = 0;
    for (const auto& key : m_foreignKeys) {
        if (key->GetFromTable()->GetTableID() == fromTableId && key->GetToTable()->GetTableID() == toTableId) {
            found = key.get();
            ++count;
        }
    }
    // Zero keys and more than one key both raise. Two keys from table 3 to table 7, for example,
    // report a count of 2; with a count of exactly 1, found is that key.
    if (count != 1)
        RaiseInternalError(QStringLiteral("Systemet forventet å finne nøyaktig én fremmednøkkel mellom tabellene med ID "
                                          "%1 og %2, men istedet ble %3 nøkler funnet")
                               .arg(fromTableId)
                               .arg(toTableId)
                               .arg(count),
                           place.isEmpty() ? QStringLiteral("TNAXMetaData.MustFindSingleForeignKeyRelatingTables") : place);
    return found;
}

TNaxMetaData_Field* TNAXMetaData::FindFieldByID(int fieldId) const
{
    for (const auto& table : m_tables) {
        // Asks each table in order and returns the first field found, so an id shared by two
        // tables resolves to the earlier table.
        if (TNaxMetaData_Field* field = table->FindFieldByID(fieldId))
            return field;
    }
    return nullptr;
}

TNaxMetaData_Field* TNAXMetaData::FieldByID(int fieldId, const QString& place) const
{
    TNaxMetaData_Field* field = FindFieldByID(fieldId);
    if (!field)
        RaiseInternalError(QStringLiteral("Unable to find field with ID: %1").arg(fieldId), place);
    return field;
}

std::shared_ptr<INaxDBServices> TNAXMetaData::GetDBServices() const
{
    // The model's connection is handed out as its services, so the model must have been built over
    // a connection before this is called.
    NAX_ASSERT(m_connection);
    return m_connection;
}

TNaxMetaData_TableCategory* TNAXMetaData::GetCategory(int index) const
{
    NAX_ASSERT(index >= 0 && index < GetCategoryCount());
    return m_categories[size_t(index)].get();
}

void EnableRolesForMetaTable(INaxDBServices& services, const TNaxMetaData_Table& table)
{
    // Enables the roles for the table's id in the session, then reads back the roles now enabled
    // and prints them to the debug window.
    services.ExecSQL(QStringLiteral("begin nax_metadata.nax_role_admin.enable_roles_for_meta_table(:TABELL_ID); end;"),
                     {{QStringLiteral("TABELL_ID"), table.GetTableID()}}, true);
    const QString roles =
        services.SelectString(QStringLiteral("select nax_metadata.nax_role_admin.get_enabled_roles from dual"), QString());
    ZyDebugWindow().Print(roles);
}

void ApplyRequiredFlags(TOracleDataSet& dataSet, const TNaxMetaData_Table& table)
{
    for (int index = 0; index < dataSet.FieldCount(); ++index) {
        TOracleField* field = dataSet.Fields(index);
        // Dataset fields with no model field of the same name keep their current required flag.
        if (TNaxMetaData_Field* described = table.FindFieldByName(field->FieldName()))
            field->SetRequired(described->GetMandatory());
    }
}

void ApplyDisplayLabels(TOracleDataSet& dataSet, const TNaxMetaData_Table& table)
{
    {
        // Blocks the dataset's signals while the labels change. The inner scope ends the blocker
        // before fieldsChanged, so that single notification reaches listeners.
        const QSignalBlocker quiet(dataSet);
        for (int index = 0; index < dataSet.FieldCount(); ++index) {
            TOracleField* field = dataSet.Fields(index);
            if (TNaxMetaData_Field* described = table.FindFieldByName(field->FieldName()))
                field->SetDisplayLabel(described->GetDisplayName());
        }
    }
    Q_EMIT dataSet.fieldsChanged();
}
