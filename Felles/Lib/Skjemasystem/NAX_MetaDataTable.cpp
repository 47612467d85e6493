/*
 * Holds the metadata of one table: its settings from one MA_SKJEMA__TABELL row, its fields, its
 * primary key and the foreign keys that touch it. LoadFromDataset fills the settings. Fields are
 * added by name and later completed by LoadFieldMetadata, which matches each SKJEMA__FELT row to
 * an existing field by FELT_ID. Every query and update goes through the model's database services,
 * reached through the back pointer to the model. The photo base and the reports are read on first
 * request and then kept.
 */
#include "NAX_MetaDataTable.h"

#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataForeignKeys.h"
#include "NAX_MetaDataNames.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "ZyDBMisc.h"

namespace {

// The table's id for the :TABELL_ID of the queries about it.
TZyBindValues TableBinds(int tableId)
{
    // Every query about the table binds its id under TABELL_ID through this helper, so
    // GetSearchSetups, GetPhotoBaseID and LoadFieldMetadata share one bind form.
    return {{QStringLiteral("TABELL_ID"), tableId}};
}

} // namespace

void TNaxMetaData_Key::LoadFromText(const QString& fieldName)
{
    // Clearing first makes a reload replace the key rather than extend it. An empty text leaves no
    // names, so HasPrimaryKey is false and GetSinglePrimaryKeyField returns none.
    m_fieldNames.clear();
    if (!fieldName.isEmpty())
        m_fieldNames.append(fieldName);
}

QString TNaxMetaData_Key::GetFieldName(int index) const
{
    NAX_ASSERT(index >= 0 && index < GetFieldCount());
    return m_fieldNames[index];
}

TNaxMetaData_Table::TNaxMetaData_Table(TNAXMetaData* metaData, const QString& name)
    : m_metaData(metaData)
    , m_name(name)
    , m_foreignKeys(std::make_shared<TNaxMetaData_ForeignKeys>())
    , m_relatedTables(std::make_unique<TNaxMetaData_ForeignKeysToRelatedTables>())
{
}

TNaxMetaData_Table::~TNaxMetaData_Table() = default;

void TNaxMetaData_Table::LoadFromDataset(const TOracleDataSet& dataSet)
{
    m_tableId = ZyFieldInteger(dataSet, "TABELL_ID");
    m_displayName = ZyFieldText(dataSet, "DISPLAY_NAVN");
    // An empty DISPLAY_NAVN falls back to NAVN, so the display name is never empty while NAVN is
    // not.
    if (m_displayName.isEmpty())
        m_displayName = m_name;
    m_storedTableType = ZyFieldInteger(dataSet, "TABELL_TYPE");
    // Any nonzero value counts as normalised, not only 1.
    m_normalised = ZyFieldInteger(dataSet, "NORMALISERING") != 0;
    m_defaultFieldLayoutId = ZyFieldInteger(dataSet, "DEFAULT_FELT_OPPSETT_ID");
    m_defaultSearchSetupId = ZyFieldInteger(dataSet, "DEFAULT_SOEKE_OPPSETT_ID");
    m_viewerTabTitle = ZyFieldText(dataSet, "OBJEKTVISER_FLAPP_TITTEL");
    if (m_viewerTabTitle.isEmpty())
        m_viewerTabTitle = QStringLiteral("Objektvisning");
    m_key.LoadFromText(ZyFieldText(dataSet, "PRIMAER_NOKKEL_FELT"));
    m_categoryId = ZyFieldInteger(dataSet, "KATEGORI_ID");
    m_listQuery = ZyFieldText(dataSet, "LISTE_QUERY");
    m_sequenceName = ZyFieldText(dataSet, "SEKVENS");
    m_schemaName = ZyFieldText(dataSet, "SKJEMA");
    // The schema can come from the name's prefix. For example, NAVN "GEO.VEG" with an empty SKJEMA
    // gives the schema "GEO"; a name without a dot keeps the schema empty.
    if (m_schemaName.isEmpty() && m_name.contains(QLatin1Char('.')))
        m_schemaName = m_name.section(QLatin1Char('.'), 0, 0);
    bool isInteger = false;
    // toInt fails on an empty or non-numeric text; such a table gets the fixed value 1000000000
    // below instead of toInt's 0.
    m_sortNumber = ZyFieldText(dataSet, "SORTERINGSNR").toInt(&isInteger);
    if (!isInteger)
        m_sortNumber = 1000000000;
    m_shortDescription = ZyFieldText(dataSet, "BESKRIVELSE_KORT");
    m_primarySearchFieldName = ZyFieldText(dataSet, "PRIMAER_SOEKE_FELT");
}

void TNaxMetaData_Table::SetDefaultFieldLayoutID(int layoutId)
{
    StoreDefaultSetup(QStringLiteral("DEFAULT_FELT_OPPSETT_ID"), m_defaultFieldLayoutId, layoutId);
}

void TNaxMetaData_Table::SetDefaultSearchSetupID(int setupId)
{
    StoreDefaultSetup(QStringLiteral("DEFAULT_SOEKE_OPPSETT_ID"), m_defaultSearchSetupId, setupId);
}

// The row is shared by every user: the update must neither wait for the next commit of the
// model's session nor hold the row's lock until then.
void TNaxMetaData_Table::StoreDefaultSetup(const QString& column, int& stored, int id)
{
    // An unchanged id sends nothing, so repeated calls with the current default cost no round
    // trip.
    if (id == stored)
        return;
    // The column name is put into the SQL text by arg, so it must be one of the fixed names the
    // two setters pass, never user input.
    NaxExecSQLCommittedOnClone(*GetDBServices(),
                               QStringLiteral("UPDATE MA_SKJEMA__TABELL SET %1=:ID WHERE TABELL_ID=:TABELL_ID").arg(column),
                               {{QStringLiteral("ID"), id}, {QStringLiteral("TABELL_ID"), m_tableId}});
    // The cached value changes only after the update call has returned.
    stored = id;
}

TNaxMetaData_Field* TNaxMetaData_Table::AddField(const QString& name)
{
    // The table owns the field. The returned pointer stays valid while the table lives, because
    // moving the unique_ptrs inside the vector does not move the fields. Duplicate names are not
    // refused; name lookups find the first one.
    m_fields.push_back(std::make_unique<TNaxMetaData_Field>(this, name));
    return m_fields.back().get();
}

TNaxMetaData_Field* TNaxMetaData_Table::GetField(int index) const
{
    NAX_ASSERT(index >= 0 && index < GetFieldCount());
    return m_fields[size_t(index)].get();
}

TNaxMetaData_Field* TNaxMetaData_Table::FindFieldByID(int fieldId) const
{
    // A linear search, so a field whose id has not yet been set cannot be found here.
    for (const auto& field : m_fields) {
        if (field->GetFieldID() == fieldId)
            return field.get();
    }
    return nullptr;
}

TNaxMetaData_Field* TNaxMetaData_Table::FindFieldByName(const QString& name) const
{
    for (const auto& field : m_fields) {
        // Returns the first field with a matching name, in the order the fields were added.
        if (NaxSameName(field->GetName(), name))
            return field.get();
    }
    return nullptr;
}

TNaxMetaData_Field* TNaxMetaData_Table::MustFindFieldByName(const QString& name) const
{
    TNaxMetaData_Field* field = FindFieldByName(name);
    if (!field)
        RaiseInternalError(QStringLiteral("Forventet å finne feltet: %1 i tabellen: %2, men gjorde det ikke").arg(name, m_name),
                           ClassName() + QStringLiteral(".MustFindFieldByName"));
    return field;
}

TNaxMetaData_Field* TNaxMetaData_Table::GetSinglePrimaryKeyField() const
{
    // For example, the key "ID" gives FindFieldByName("ID"), and a key with zero names gives none
    // without any search.
    return m_key.GetFieldCount() == 1 ? FindFieldByName(m_key.GetFieldName(0)) : nullptr;
}

TNaxMetaData_Field* TNaxMetaData_Table::MustGetSinglePrimaryKeyField(const QString& place) const
{
    TNaxMetaData_Field* field = GetSinglePrimaryKeyField();
    if (!field)
        RaiseInternalError(QStringLiteral("Systemet krever at det er en primærnøkkel bestående av ett felt i tabellen: ")
                               + m_name + QStringLiteral(" men dette var ikke tilfelle"),
                           place);
    return field;
}

QString TNaxMetaData_Table::PrimaryKeyFieldName() const
{
    return MustGetSinglePrimaryKeyField(ClassName() + QStringLiteral("PrimaryKeyFieldName"))->GetName();
}

std::shared_ptr<INAXMetaData> TNaxMetaData_Table::GetMetaData() const
{
    // shared_from_this requires the model to be owned by a shared_ptr. A table made without a
    // model returns none.
    return m_metaData ? m_metaData->shared_from_this() : nullptr;
}

std::shared_ptr<INaxDBServices> TNaxMetaData_Table::GetDBServices() const
{
    NAX_ASSERT(m_metaData);
    // Both asserts make a table without a model, or a model without services, fail here rather
    // than at the query.
    std::shared_ptr<INaxDBServices> services = m_metaData->GetDBServices();
    NAX_ASSERT(services);
    return services;
}

bool TNaxMetaData_Table::IsNamed(const QString& name, const QString& schema) const
{
    // With NAVN "GEO.VEG", IsNamed("GEO.VEG", "") compares the full name, while IsNamed("VEG",
    // "GEO") compares "VEG" with the name and m_schemaName with "GEO".
    if (schema.isEmpty())
        return NaxSameName(m_name, name);
    return NaxSameName(GetNameWithoutSchema(), name) && NaxSameName(m_schemaName, schema);
}

QString TNaxMetaData_Table::GetNameWithoutSchema() const
{
    const qsizetype dot = m_name.indexOf(QLatin1Char('.'));
    // Cuts at the first dot only: "A.B.C" gives "B.C".
    return dot < 0 ? m_name : m_name.mid(dot + 1);
}

QString TNaxMetaData_Table::GetSchemaQualifiedName() const
{
    if (m_schemaName.isEmpty())
        throw Exception(QStringLiteral("Mangler skjema-prefiks på tabellen: ") + m_name);
    return m_schemaName + QLatin1Char('.') + GetNameWithoutSchema();
}

QString TNaxMetaData_Table::GetQualifiedName() const
{
    // With NAVN "VEG" and schema "GEO" (set by SKJEMA), this gives "GEO.VEG". With no schema it
    // gives NAVN as it stands and never raises.
    return m_schemaName.isEmpty() ? m_name : GetSchemaQualifiedName();
}

QString TNaxMetaData_Table::GetSymbolName() const
{
    return QStringLiteral("ObjectType:") + GetQualifiedName();
}

TNaxMetaData_Field* TNaxMetaData_Table::GetPrimarySearchField() const
{
    // A name that is set but matches no field raises through MustFindFieldByName instead of
    // returning none.
    return m_primarySearchFieldName.isEmpty() ? nullptr : MustFindFieldByName(m_primarySearchFieldName);
}

int TNaxMetaData_Table::GetSearchSetups(QStringList& names, QList<qint64>& ids) const
{
    const std::unique_ptr<TOracleDataSet> dataSet = GetDBServices()->OpenDataSet(
        QStringLiteral("SELECT SOEKE_OPPSETT_ID, NAVN FROM SKJEMA__SOEKE_OPPSETT WHERE TYPE_ID=:TABELL_ID"), TableBinds(m_tableId));
    int count = 0;
    for (; !dataSet->Eof(); dataSet->Next()) {
        names.append(ZyFieldText(*dataSet, "NAVN"));
        ids.append(dataSet->FieldByName(QStringLiteral("SOEKE_OPPSETT_ID"))->AsInteger());
        ++count;
    }
    return count;
}

int TNaxMetaData_Table::GetPhotoBaseID()
{
    // -2 is the starting value and means not asked yet. After one query the value is -1 or the
    // stored id, so the query is never repeated.
    if (m_photoBaseId == -2)
        m_photoBaseId = int(GetDBServices()->SelectInteger(
            QStringLiteral("select personunivers_id from  nax_felles.fotobase where tabell_id=:TABELL_ID"), TableBinds(m_tableId), -1));
    return m_photoBaseId;
}

std::shared_ptr<INaxReportsForObjectType> TNaxMetaData_Table::GetReports()
{
    const auto& factory = NaxMetaDataServiceFactories().reportsForObjectType;
    // Without an installed factory no reports are read and the result stays none.
    if (!m_reports && factory) {
        // Kept only once read, so that a failed reading is not taken for a table without
        // reports for the rest of the run.
        std::shared_ptr<INaxReportsForObjectType> reports = factory(*this);
        NAX_ASSERT(reports);
        reports->Load();
        m_reports = std::move(reports);
    }
    return m_reports;
}

void TNaxMetaData_Table::LoadFieldMetadata()
{
    TNaxTraceSection trace(QStringLiteral("Leser felt-metadata for tabell: ") + GetQualifiedName());
    const std::unique_ptr<TOracleDataSet> dataSet = GetDBServices()->OpenDataSet(
        QStringLiteral("SELECT FELT_ID, TABELL_ID, NAVN, DISPLAY_NAVN, DEFAULT_BREDDE, DATA_TYPE, DATA_LENGDE, IGNORER, "
                       "ER_KONTEKST_FELT, INKLUDER_I_KOPIERING, ER_OBLIGATORISK, BOKSTAV_TYPE, DEFAULT_SOEKE_TYPE, "
                       "MIME_TYPE, POPUP_QUERY, POPUP_TYPE, BESKRIVELSE_KORT, SORTERINGSNR FROM SKJEMA__FELT WHERE "
                       "TABELL_ID=:TABELL_ID"),
        TableBinds(m_tableId));
    for (; !dataSet->Eof(); dataSet->Next()) {
        // Each row must match a field already added to the table and already carrying its FELT_ID,
        // since the lookup is by id only.
        TNaxMetaData_Field* field = FindFieldByID(ZyFieldInteger(*dataSet, "FELT_ID"));
        if (!field)
            RaiseInternalError(QStringLiteral("Felt under innlesing av tabell: ") + GetSchemaQualifiedName()
                               + QStringLiteral(" ble ikke funnet"));
        field->LoadFromDataset(*dataSet);
    }
    // Set only after the loop, so a load that throws partway leaves the table unloaded.
    m_fieldsLoaded = true;
}

void TNaxMetaData_Table::RegisterForeignKey(TNaxMetaData_Table* otherTable, TNaxMetaData_ForeignKey* key)
{
    NAX_ASSERT(otherTable && key);
    // The key must touch this table and the other one at an end. A key from a table to itself
    // passes both asserts.
    NAX_ASSERT(key->GetFromTable() == this || key->GetToTable() == this);
    NAX_ASSERT(key->GetFromTable() == otherTable || key->GetToTable() == otherTable);
    // Obtain creates the entry for the other table on its first key, so FindForeignKeysToTable
    // finds entries only for tables that were registered.
    m_relatedTables->Obtain(otherTable).keys->Add(key);
    m_foreignKeys->Add(key);
}

std::shared_ptr<INaxMetaData_ForeignKeys> TNaxMetaData_Table::FindForeignKeysToTable(const TNaxMetaData_Table* otherTable) const
{
    NAX_ASSERT(otherTable);
    const TNaxMetaData_ForeignKeysToRelatedTables::TEntry* entry = m_relatedTables->Find(otherTable);
    // A table never registered as related gives none rather than an empty collection.
    return entry ? entry->keys : nullptr;
}
