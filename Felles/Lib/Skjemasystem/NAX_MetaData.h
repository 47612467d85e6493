#pragma once

#include "NAX_MetaDataServices.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <span>
#include <vector>

class TOracleDataSet;

class INAXDatabaseConnection;
class INaxDBServices;
class INaxMetaData_ForeignKeys;
class TNaxMetaData_Field;
class TNaxMetaData_ForeignKey;
class TNaxMetaData_Table;
class TNaxMetaData_TableCategory;
class TOracleDataSet;

// The in-memory picture of the metadata schema for one application: tables, fields, keys,
// foreign keys, categories and image fields. Built once from the database; afterwards it
// changes only by the lazy load of each table's full field rows.
// Tables, foreign keys, fields and categories are owned by the model and handed out as
// plain pointers that live as long as the model.
class INAXMetaData {
public:
    virtual ~INAXMetaData() = default;

    // None when the program has no reports.
    virtual std::shared_ptr<INaxReports> GetReports() = 0;
    // None when the program has no graphic symbols.
    virtual std::shared_ptr<INaxGraphicSymbolProvider> GetGraphicSymbolProvider() = 0;
    virtual int GetApplicationID() const = 0;
    virtual TNaxMetaData_Table* AddTable(const QString& name) = 0;
    virtual void BuildFromDatabaseConnection(const std::shared_ptr<INAXDatabaseConnection>& connection,
                                             int applicationId) = 0;
    virtual TNaxMetaData_Table* FindTableByID(int tableId) const = 0;
    // As FindTableByName; a missing table is an internal error.
    virtual TNaxMetaData_Table* TableByName(const QString& name, const QString& schema) const = 0;
    // The only table so named; a name that more than one table has is an internal error.
    // Without a schema the name is compared with the whole stored NAVN.
    virtual TNaxMetaData_Table* FindTableByName(const QString& name, const QString& schema) const = 0;
    // The first table so named, in list order; never raises.
    virtual TNaxMetaData_Table* FindFirstTableByName(const QString& name, const QString& schema) const = 0;
    virtual int GetTableCount() const = 0;
    // Tables in the order of their names, compared without regard to case.
    virtual TNaxMetaData_Table* GetTable(int index) const = 0;
    // Foreign keys in the order of their names.
    virtual TNaxMetaData_ForeignKey* GetForeignKey(int index) const = 0;
    virtual int GetForeignKeyCount() const = 0;
    virtual TNaxMetaData_Table* FindTableOfField(int fieldId) const = 0;
    // The one-field key of the field's table whose from-field is this field; none when there
    // is none.
    virtual TNaxMetaData_ForeignKey* FindForeignKeyOfField(const TNaxMetaData_Field* field) const = 0;
    virtual TNaxMetaData_TableCategory* FindCategoryByID(int categoryId) const = 0;
    virtual TNaxMetaData_TableCategory* CategoryByID(int categoryId, const QString& place) const = 0;
    // Appends every table's NAVN to names and the table to tables, in list order; returns
    // the number of tables.
    virtual int GetTableNames(QStringList& names, QList<TNaxMetaData_Table*>& tables) const = 0;
    // Appends, in key-name order, every key to the table (only those followed inversely
    // when onlyInverse); returns the number appended.
    virtual int GetForeignKeysToTable(int tableId, INaxMetaData_ForeignKeys& list, bool onlyInverse) const = 0;
    // The one key from the first table to the second (direction matters); any other number
    // is an internal error.
    virtual TNaxMetaData_ForeignKey* MustFindSingleForeignKeyRelatingTables(int fromTableId, int toTableId,
                                                                            const QString& place) const = 0;
    virtual TNaxMetaData_Field* FindFieldByID(int fieldId) const = 0;
    virtual TNaxMetaData_Field* FieldByID(int fieldId, const QString& place) const = 0;
    // None before the build.
    virtual std::shared_ptr<INAXDatabaseConnection> GetDatabaseConnection() const = 0;
    virtual std::shared_ptr<INaxDBServices> GetDBServices() const = 0;
    virtual TNaxMetaData_TableCategory* GetRootCategory() const = 0;
    virtual int GetCategoryCount() const = 0;
    // Categories in the order they were read.
    virtual TNaxMetaData_TableCategory* GetCategory(int index) const = 0;
    // None when the program has no operations.
    virtual std::shared_ptr<INaxOperationSystem> GetOperationSystem() = 0;
    // None when the program has no object trees.
    virtual std::shared_ptr<INaxTreeViewSystem> GetTreeViewSystem() = 0;
};

class TNAXMetaData final : public INAXMetaData, public std::enable_shared_from_this<TNAXMetaData> {
public:
    // A new, empty model; it becomes NaxCurrentMetaData.
    static std::shared_ptr<TNAXMetaData> Create();
    ~TNAXMetaData() override;
    TNAXMetaData(const TNAXMetaData&) = delete;
    TNAXMetaData& operator=(const TNAXMetaData&) = delete;

    std::shared_ptr<INaxReports> GetReports() override { return m_reports; }
    std::shared_ptr<INaxGraphicSymbolProvider> GetGraphicSymbolProvider() override { return m_graphicSymbols; }
    int GetApplicationID() const override { return m_applicationId; }
    TNaxMetaData_Table* AddTable(const QString& name) override;
    void BuildFromDatabaseConnection(const std::shared_ptr<INAXDatabaseConnection>& connection,
                                     int applicationId) override;
    TNaxMetaData_Table* FindTableByID(int tableId) const override;
    TNaxMetaData_Table* TableByName(const QString& name, const QString& schema) const override;
    TNaxMetaData_Table* FindTableByName(const QString& name, const QString& schema) const override;
    TNaxMetaData_Table* FindFirstTableByName(const QString& name, const QString& schema) const override;
    int GetTableCount() const override { return int(m_tables.size()); }
    TNaxMetaData_Table* GetTable(int index) const override;
    TNaxMetaData_ForeignKey* GetForeignKey(int index) const override;
    int GetForeignKeyCount() const override { return int(m_foreignKeys.size()); }
    TNaxMetaData_Table* FindTableOfField(int fieldId) const override;
    TNaxMetaData_ForeignKey* FindForeignKeyOfField(const TNaxMetaData_Field* field) const override;
    TNaxMetaData_TableCategory* FindCategoryByID(int categoryId) const override;
    TNaxMetaData_TableCategory* CategoryByID(int categoryId, const QString& place) const override;
    int GetTableNames(QStringList& names, QList<TNaxMetaData_Table*>& tables) const override;
    int GetForeignKeysToTable(int tableId, INaxMetaData_ForeignKeys& list, bool onlyInverse) const override;
    TNaxMetaData_ForeignKey* MustFindSingleForeignKeyRelatingTables(int fromTableId, int toTableId,
                                                                    const QString& place) const override;
    TNaxMetaData_Field* FindFieldByID(int fieldId) const override;
    TNaxMetaData_Field* FieldByID(int fieldId, const QString& place) const override;
    std::shared_ptr<INAXDatabaseConnection> GetDatabaseConnection() const override { return m_connection; }
    std::shared_ptr<INaxDBServices> GetDBServices() const override;
    TNaxMetaData_TableCategory* GetRootCategory() const override { return m_rootCategory.get(); }
    int GetCategoryCount() const override { return int(m_categories.size()); }
    TNaxMetaData_TableCategory* GetCategory(int index) const override;
    std::shared_ptr<INaxOperationSystem> GetOperationSystem() override { return m_operations; }
    std::shared_ptr<INaxTreeViewSystem> GetTreeViewSystem() override { return m_treeViews; }

private:
    TNAXMetaData();

    // The steps of the build, in order; the model's own reads are opened together first.
    void CreateTablesFromDataset(TOracleDataSet& dataSet);
    void CreateMinimalFields(TOracleDataSet& dataSet);
    void CreateForeignKeysFromDataset(TOracleDataSet& dataSet);
    void CreateTableCategoriesFromDataset(TOracleDataSet& dataSet);
    void BuildCategoryHierarchy();
    void RegisterForeignKeysWithTables();
    // A service's step takes the data sets of its own selects, read with the model's.
    void LoadOperations(std::span<TOracleDataSet* const> dataSets);
    void ReadImageFields(TOracleDataSet& dataSet);
    void ReadSearchSources(TOracleDataSet& dataSet);
    void ReadGraphicSymbols(std::span<TOracleDataSet* const> dataSets);
    void LoadTreeViews(std::span<TOracleDataSet* const> dataSets);
    void InitializeReports();

    int m_applicationId = 0;
    std::shared_ptr<INAXDatabaseConnection> m_connection;
    std::vector<std::unique_ptr<TNaxMetaData_Table>> m_tables;
    std::vector<std::unique_ptr<TNaxMetaData_ForeignKey>> m_foreignKeys;
    std::vector<std::unique_ptr<TNaxMetaData_TableCategory>> m_categories;
    std::unique_ptr<TNaxMetaData_TableCategory> m_rootCategory;
    std::shared_ptr<INaxGraphicSymbolProvider> m_graphicSymbols;
    std::shared_ptr<INaxOperationSystem> m_operations;
    std::shared_ptr<INaxTreeViewSystem> m_treeViews;
    std::shared_ptr<INaxReports> m_reports;
};

// The most recently made model; the report catalogue reaches the model through it.
// Cleared when the application object goes.
std::shared_ptr<INAXMetaData> NaxCurrentMetaData();

// Enables the roles that the table needs in the services' session, and traces the roles
// enabled then. Windows call it on their own session before they show a table.
void EnableRolesForMetaTable(INaxDBServices& services, const TNaxMetaData_Table& table);

// The dataset's fields that the table describes take its mandatory flags, so that a post
// leaving one of them empty is refused before it reaches the server.
void ApplyRequiredFlags(TOracleDataSet& dataSet, const TNaxMetaData_Table& table);
// The dataset's fields that the table describes take its display names as labels; views
// are told once, after the last.
void ApplyDisplayLabels(TOracleDataSet& dataSet, const TNaxMetaData_Table& table);
