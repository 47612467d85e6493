#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class INAXMetaData;
class INaxDBServices;
class INaxMetaData_ForeignKeys;
class INaxReportsForObjectType;
class TNAXMetaData;
class TNaxMetaData_Field;
class TNaxMetaData_ForeignKey;
class TNaxMetaData_ForeignKeysToRelatedTables;
class TOracleDataSet;

// The primary key of a table: an ordered list of field names. The metadata stores at most
// one, but callers count the names so that they can require exactly one.
class TNaxMetaData_Key {
public:
    // Empties the key, then takes the text as its only field name when it is not empty.
    void LoadFromText(const QString& fieldName);
    int GetFieldCount() const { return int(m_fieldNames.size()); }
    QString GetFieldName(int index) const;

private:
    QStringList m_fieldNames;
};

// TABELL_TYPE as stored is 1 for an object table and 2 for a reference table; the model's
// table type counts from 0.
enum : int { kNaxObjectTableType = 0, kNaxReferenceTableType = 1 };

// One table of the metadata, from one row of MA_SKJEMA__TABELL. Owned by the model.
class TNaxMetaData_Table {
public:
    // The model is a plain back reference (none for a table made on its own), so a table
    // never keeps its model alive.
    TNaxMetaData_Table(TNAXMetaData* metaData, const QString& name);
    virtual ~TNaxMetaData_Table();
    TNaxMetaData_Table(const TNaxMetaData_Table&) = delete;
    TNaxMetaData_Table& operator=(const TNaxMetaData_Table&) = delete;

    // Reads the current row of the model's table query.
    virtual void LoadFromDataset(const TOracleDataSet& dataSet);

    int GetTableID() const { return m_tableId; }
    // NAVN, which may carry the schema as SCHEMA.NAME.
    const QString& GetName() const { return m_name; }
    const QString& GetDisplayName() const { return m_displayName; }
    // TABELL_TYPE minus 1: kNaxObjectTableType or kNaxReferenceTableType.
    int GetTableType() const { return m_storedTableType - 1; }
    // TABELL_TYPE as the metadata stores it: 1 object table, 2 reference table.
    int GetStoredTableType() const { return m_storedTableType; }
    bool GetNormalised() const { return m_normalised; }
    int GetDefaultFieldLayoutID() const { return m_defaultFieldLayoutId; }
    int GetDefaultSearchSetupID() const { return m_defaultSearchSetupId; }
    // Make the layout or search setup the table's default for every user, committed at
    // once on a clone of the model's services; nothing is sent when it already is.
    void SetDefaultFieldLayoutID(int layoutId);
    void SetDefaultSearchSetupID(int setupId);
    const QString& GetViewerTabTitle() const { return m_viewerTabTitle; }
    const TNaxMetaData_Key& GetKey() const { return m_key; }
    int GetCategoryID() const { return m_categoryId; }
    const QString& GetListQuery() const { return m_listQuery; }
    const QString& GetSequenceName() const { return m_sequenceName; }
    const QString& GetSchemaName() const { return m_schemaName; }
    int GetSortNumber() const { return m_sortNumber; }
    const QString& GetShortDescription() const { return m_shortDescription; }
    const QString& GetPrimarySearchFieldName() const { return m_primarySearchFieldName; }
    // What the table's searches read: a view of the rows they offer with the table's columns,
    // or the table itself (its qualified name) when they offer every row.
    QString GetSearchSource() const { return m_searchSource.isEmpty() ? GetQualifiedName() : m_searchSource; }
    void SetSearchSource(const QString& source) { m_searchSource = source; }
    int GetImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index) { m_imageIndex = index; }
    bool GetFieldsLoaded() const { return m_fieldsLoaded; }

    TNaxMetaData_Field* AddField(const QString& name);
    int GetFieldCount() const { return int(m_fields.size()); }
    TNaxMetaData_Field* GetField(int index) const;
    TNaxMetaData_Field* FindFieldByID(int fieldId) const;
    TNaxMetaData_Field* FindFieldByName(const QString& name) const;
    TNaxMetaData_Field* MustFindFieldByName(const QString& name) const;

    bool HasPrimaryKey() const { return m_key.GetFieldCount() > 0; }
    // The field of a one-field key; none when the key has another number of fields or the
    // table has no field of that name.
    TNaxMetaData_Field* GetSinglePrimaryKeyField() const;
    TNaxMetaData_Field* MustGetSinglePrimaryKeyField(const QString& place) const;
    QString PrimaryKeyFieldName() const;

    std::shared_ptr<INAXMetaData> GetMetaData() const;
    std::shared_ptr<INaxDBServices> GetDBServices() const;

    // With a schema: the name without schema and the schema match; without: NAVN matches.
    // Both ignore case.
    bool IsNamed(const QString& name, const QString& schema) const;
    QString GetNameWithoutSchema() const;
    // Raises when the table has no schema.
    QString GetSchemaQualifiedName() const;
    // The form messages and symbol names use.
    QString GetQualifiedName() const;
    QString GetSymbolName() const;
    TNaxMetaData_Field* GetPrimarySearchField() const;

    // Appends the names of the table's search setups and their ids; returns the number.
    int GetSearchSetups(QStringList& names, QList<qint64>& ids) const;
    // The table's person universe for photographs, -1 when it has none; asked once.
    int GetPhotoBaseID();
    // None when the program has no reports.
    std::shared_ptr<INaxReportsForObjectType> GetReports();

    // Reads the full rows of the table's fields: one query, run on first use of a field's
    // attributes. The table counts as loaded only after every row was read, so a failed
    // load is tried again (and fails again) on the next use instead of leaving defaults
    // that look like data.
    void LoadFieldMetadata();

    // Every key with this table on either side, in registration order.
    INaxMetaData_ForeignKeys& GetForeignKeys() const { return *m_foreignKeys; }
    // Adds the key to the keys between this table and the other one, and to this table's
    // keys. A key from a table to itself is registered twice.
    void RegisterForeignKey(TNaxMetaData_Table* otherTable, TNaxMetaData_ForeignKey* key);
    // The keys between this table and the other one; none when there are none.
    std::shared_ptr<INaxMetaData_ForeignKeys> FindForeignKeysToTable(const TNaxMetaData_Table* otherTable) const;

private:
    QString ClassName() const { return QStringLiteral("TNaxMetaData_Table"); }
    void StoreDefaultSetup(const QString& column, int& stored, int id);

    TNAXMetaData* m_metaData;
    int m_tableId = 0;
    QString m_name;
    QString m_displayName;
    int m_storedTableType = 0;
    bool m_normalised = false;
    int m_defaultFieldLayoutId = 0;
    int m_defaultSearchSetupId = 0;
    QString m_viewerTabTitle;
    TNaxMetaData_Key m_key;
    int m_categoryId = 0;
    QString m_listQuery;
    QString m_sequenceName;
    QString m_schemaName;
    int m_sortNumber = 0;
    QString m_shortDescription;
    QString m_primarySearchFieldName;
    QString m_searchSource;
    int m_imageIndex = 7;
    bool m_fieldsLoaded = false;
    int m_photoBaseId = -2;
    std::vector<std::unique_ptr<TNaxMetaData_Field>> m_fields;
    std::shared_ptr<INaxMetaData_ForeignKeys> m_foreignKeys;
    std::unique_ptr<TNaxMetaData_ForeignKeysToRelatedTables> m_relatedTables;
    std::shared_ptr<INaxReportsForObjectType> m_reports;
};
