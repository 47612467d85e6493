// The build of the metadata model from the metadata schema: a fixed number of queries
// whatever the number of tables (tables, minimal fields, foreign keys, categories, image
// fields, and those of the services linked in: operations, graphic symbols, object trees),
// sent together in one round trip and grouped on the client. Full field rows wait for their
// first use.

#include "NAX_Basis.h"
#include "NAX_DatabaseConnection.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataCategories.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataForeignKeys.h"
#include "NAX_MetaDataNames.h"
#include "NAX_MetaDataTable.h"
#include "NAX_Treeview.h"
#include "MessageDlg.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "ZyDBMisc.h"
#include "ZyDebugWindow.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace {

// The application's id for the :APPLIKASJON_ID of each query of the build.
TZyBindValues ApplicationBinds(int applicationId)
{
    // Every query that filters on the application shares this one bind list; the category query,
    // which reads all categories, gets an empty one instead.
    return {{QStringLiteral("APPLIKASJON_ID"), applicationId}};
}

// Looks the field up by name on each call and narrows its value to int.
int IntegerOf(const TOracleDataSet& dataSet, const QString& name)
{
    return int(dataSet.FieldByName(name)->AsInteger());
}

// The program's own Exception carries its text as a QString message, so that is used when the
// error is one; any other std::exception gives its what() text, read as UTF-8.
QString ExceptionText(const std::exception& error)
{
    const auto* own = dynamic_cast<const Exception*>(&error);
    return own ? own->message() : QString::fromUtf8(error.what());
}

// Only a warning in the debug window: the build goes on without the service instead of failing.
void WarnOfMissingService(const QString& service)
{
    ZyDebugWindow().Warning(service + QStringLiteral(" er ikke med i dette programmet, og leses ikke inn."));
}

// The data sets of one service among those read together: where its selects stand, and how
// many they are. A service that is not linked in has none.
class TServiceReads {
public:
    TServiceReads() = default;
    // The initializers run before the move, so m_first is the index in selects where this
    // service's selects will start and m_count is how many it adds. Example: after the model's six
    // selects, operations adding 2 gets first 6, count 2; symbols adding 3 then gets first 8,
    // count 3.
    TServiceReads(std::vector<TZySelect>& selects, std::vector<TZySelect> own)
        : m_first(selects.size())
        , m_count(own.size())
    {
        std::ranges::move(own, std::back_inserter(selects));
    }
    // Relies on the data sets standing in the order of the selects they were opened from. A
    // default-constructed instance gives an empty span at offset 0, which is valid even when no
    // data set exists.
    std::span<TOracleDataSet* const> Of(const std::vector<TOracleDataSet*>& dataSets) const
    {
        return std::span(dataSets).subspan(m_first, m_count);
    }

private:
    size_t m_first = 0;
    size_t m_count = 0;
};

} // namespace

// The steps must run in this order: fields look their table up by id, so tables come first; keys
// resolve table and field names, so they follow the fields; the category hierarchy needs
// categories and tables; keys are registered with tables only after they are loaded; image fields
// need the fields.
void TNAXMetaData::BuildFromDatabaseConnection(const std::shared_ptr<INAXDatabaseConnection>& connection,
                                               int applicationId)
{
    NAX_ASSERT(connection);
    // A model is built once; rebuilding means making a new model, so that no key is left
    // pointing at tables of an earlier build.
    NAX_ASSERT(m_tables.empty() && m_foreignKeys.empty() && m_categories.empty());
    TNaxTraceSection trace(QStringLiteral("TNAXMetaData.BuildFromDatabaseConnection"));
    // Stored before the selects are built, since the bind list reads it; m_connection is kept for
    // the reports, which get it after everything else.
    m_applicationId = applicationId;
    m_connection = connection;

    // The model's own reads, in the order of the steps that use them, then those of its
    // services.
    const TZyBindValues binds = ApplicationBinds(m_applicationId);
    std::vector<TZySelect> selects{{QStringLiteral("SELECT TABELL_ID, NAVN, DISPLAY_NAVN, TABELL_TYPE, PRIMAER_NOKKEL_FELT, NORMALISERING, "
                             "DEFAULT_FELT_OPPSETT_ID, KATEGORI_ID, LISTE_QUERY, SKJEMA, SEKVENS, "
                             "DEFAULT_SOEKE_OPPSETT_ID,  SORTERINGSNR, OBJEKTVISER_FLAPP_TITTEL, BESKRIVELSE_KORT, "
                             "PRIMAER_SOEKE_FELT FROM MA_SKJEMA__TABELL WHERE TABELL_ID IN (SELECT TABELL_ID FROM "
                             "MA_SKJEMA__TABELL_FOR_APPL WHERE APPLIKASJON_ID = :APPLIKASJON_ID) ORDER BY TABELL_ID"),
              binds},
             // This order is the field order of every table everywhere in the program.
             {QStringLiteral("SELECT f.FELT_ID, f.TABELL_ID, f.NAVN  FROM SKJEMA__FELT f WHERE f.tabell_id IN (SELECT "
                             "tabell_id FROM MA_SKJEMA__TABELL_FOR_APPL a WHERE a.applikasjon_id=:APPLIKASJON_ID) ORDER "
                             "BY f.tabell_id, f.SORTERINGSNR, f.DISPLAY_NAVN"),
              binds},
             {QStringLiteral("SELECT * FROM SKJEMA__FREMMED_NOKKEL WHERE ((IGNORER<>'1' or IGNORER is null) and "
                             "FRA_TABELL_ID in (select TABELL_ID from MA_SKJEMA__TABELL_FOR_APPL where "
                             "APPLIKASJON_ID=:APPLIKASJON_ID) AND TIL_TABELL_ID IN (select TABELL_ID from "
                             "MA_SKJEMA__TABELL_FOR_APPL where APPLIKASJON_ID=:APPLIKASJON_ID))"),
              binds},
             // Every category, not only the application's: menus leave out those without tables.
             {QStringLiteral("SELECT * FROM MA_SKJEMA__TABELL_KATEGORI"), {}},
             {QStringLiteral("SELECT SKJEMA__BILDE_FELT.* FROM SKJEMA__BILDE_FELT,SKJEMA__FELT,MA_SKJEMA__TABELL_FOR_APPL "
                             "WHERE MA_SKJEMA__TABELL_FOR_APPL.APPLIKASJON_ID=:APPLIKASJON_ID AND "
                             "MA_SKJEMA__TABELL_FOR_APPL.TABELL_ID=SKJEMA__FELT.TABELL_ID AND SKJEMA__FELT.FELT_ID = "
                             "SKJEMA__BILDE_FELT.FELT_ID"),
              binds},
             {QStringLiteral("SELECT TABELL_ID, KILDE FROM SKJEMA__TABELL_SOEKEKILDE WHERE TABELL_ID IN (SELECT TABELL_ID "
                             "FROM MA_SKJEMA__TABELL_FOR_APPL WHERE APPLIKASJON_ID = :APPLIKASJON_ID)"),
              binds}};
    // The services append their selects in this order, after the model's six, so each slice is
    // known before the one round trip; an absent service gets an empty slice.
    const TServiceReads operations = m_operations ? TServiceReads(selects, m_operations->SelectsToLoad(*this)) : TServiceReads();
    const TServiceReads symbols =
        m_graphicSymbols ? TServiceReads(selects, m_graphicSymbols->SelectsToLoad(*this)) : TServiceReads();
    const TServiceReads treeViews = m_treeViews ? TServiceReads(selects, m_treeViews->SelectsToLoad()) : TServiceReads();
    // Wrapped in a lambda so the trace section measures only the database read and ends before the
    // processing starts.
    const auto opened = [&] {
        TNaxTraceSection readTrace(QStringLiteral("Leser metadata"));
        return ZyOpenDataSetsTogether(*connection, selects);
    }();
    // Raw pointers for indexing and slicing; ownership stays with opened, which lives until the
    // function returns, past every step below.
    std::vector<TOracleDataSet*> dataSets;
    for (const auto& dataSet : opened)
        dataSets.push_back(dataSet.get());
    // The indices 0 to 5 follow the order of the six selects above; changing that list means
    // changing these.
    CreateTablesFromDataset(*dataSets[0]);
    CreateMinimalFields(*dataSets[1]);
    CreateForeignKeysFromDataset(*dataSets[2]);
    CreateTableCategoriesFromDataset(*dataSets[3]);
    BuildCategoryHierarchy();
    RegisterForeignKeysWithTables();
    LoadOperations(operations.Of(dataSets));
    ReadImageFields(*dataSets[4]);
    ReadSearchSources(*dataSets[5]);
    ReadGraphicSymbols(symbols.Of(dataSets));
    LoadTreeViews(treeViews.Of(dataSets));
    InitializeReports();
}

// The table is created under its NAVN, then reads the rest of its row itself.
void TNAXMetaData::CreateTablesFromDataset(TOracleDataSet& dataSet)
{
    TNaxTraceSection trace(QStringLiteral("CreateTablesFromDataset"));
    for (; !dataSet.Eof(); dataSet.Next())
        AddTable(dataSet.FieldByName(QStringLiteral("NAVN"))->AsString())->LoadFromDataset(dataSet);
}

// Rows whose table is not in the model are skipped without a warning.
void TNAXMetaData::ReadSearchSources(TOracleDataSet& dataSet)
{
    for (; !dataSet.Eof(); dataSet.Next())
        if (TNaxMetaData_Table* table = FindTableByID(int(dataSet.FieldByName(QStringLiteral("TABELL_ID"))->AsInteger())))
            table->SetSearchSource(dataSet.FieldByName(QStringLiteral("KILDE"))->AsString());
}

// Relies on the ORDER BY tabell_id of the field query so that each table's rows come together: the
// table is looked up once per run of rows. Example: table ids 3, 3, 7 find table 3 once and add
// two fields, then find table 7 and add one. An id the model lacks raises an internal error.
void TNAXMetaData::CreateMinimalFields(TOracleDataSet& dataSet)
{
    TNaxTraceSection trace(QStringLiteral("CreateMinimalFields"));
    const TOracleField* tableIdField = dataSet.FieldByName(QStringLiteral("TABELL_ID"));
    const TOracleField* fieldIdField = dataSet.FieldByName(QStringLiteral("FELT_ID"));
    const TOracleField* nameField = dataSet.FieldByName(QStringLiteral("NAVN"));
    while (!dataSet.Eof()) {
        const int tableId = int(tableIdField->AsInteger());
        TNaxMetaData_Table* table = FindTableByID(tableId);
        if (!table)
            RaiseInternalError(QStringLiteral("Skulle ha funnet meta-tabell med ID: %1").arg(tableId));
        for (; !dataSet.Eof() && tableIdField->AsInteger() == tableId; dataSet.Next())
            table->AddField(nameField->AsString())->SetFieldID(int(fieldIdField->AsInteger()));
    }
}

// A key whose row fails to load is reported in a warning dialog and dropped; it is held by a
// unique_ptr, so the continue frees it. The others are kept in name order.
void TNAXMetaData::CreateForeignKeysFromDataset(TOracleDataSet& dataSet)
{
    TNaxTraceSection trace(QStringLiteral("CreateForeignKeysFromDataset"));
    for (; !dataSet.Eof(); dataSet.Next()) {
        const QString name = dataSet.FieldByName(QStringLiteral("NAVN"))->AsString();
        auto key = std::make_unique<TNaxMetaData_ForeignKey>(this, name);
        try {
            key->LoadFromDataset(dataSet);
        } catch (const std::exception& error) {
            MessageDlg(QStringLiteral("Fremmednøkkel fra metadatabasen ignorert pga. problem under innlesing:\r\n\r\n")
                           + ExceptionText(error),
                       TMsgDlgType::mtWarning, TMsgDlgBtn::mbOK);
            continue;
        }
        // Goes after any key that compares equal in name, so duplicate names keep the order of
        // their rows.
        m_foreignKeys.insert(NaxSortedPosition(m_foreignKeys, name), std::move(key));
    }
}

// Two passes: every category exists before parents are linked, so a row may name a parent that
// comes after it. A parent id of 0 means a top-level category.
void TNAXMetaData::CreateTableCategoriesFromDataset(TOracleDataSet& dataSet)
{
    NAX_ASSERT(m_categories.empty());
    for (; !dataSet.Eof(); dataSet.Next()) {
        m_categories.push_back(std::make_unique<TNaxMetaData_TableCategory>());
        m_categories.back()->LoadFromDataset(dataSet);
    }
    for (const auto& category : m_categories) {
        if (category->GetParentCategoryID() != 0)
            category->SetParent(CategoryByID(category->GetParentCategoryID(),
                                             QStringLiteral("TNAXMetaData.CreateTableCategoriesFromDataset")));
    }
}

// Categories without a parent go under the root. Tables with category id 0 are placed in no
// category; an id that matches no category raises an internal error. Each category sorts its
// tables once all are added.
void TNAXMetaData::BuildCategoryHierarchy()
{
    NAX_ASSERT(m_rootCategory->GetSubCategoryCount() == 0);
    for (const auto& category : m_categories) {
        TNaxMetaData_TableCategory* parent = category->GetParent();
        (parent ? parent : m_rootCategory.get())->AddSubCategory(category.get());
    }
    for (const auto& table : m_tables) {
        if (table->GetCategoryID() == 0)
            continue;
        TNaxMetaData_TableCategory* category = FindCategoryByID(table->GetCategoryID());
        if (!category)
            RaiseInternalError(QStringLiteral("Udefinert kategory (id=%1) for tabellen \"%2\"")
                                   .arg(QString::number(table->GetCategoryID()), table->GetName()));
        category->AddTable(table.get());
    }
    for (const auto& category : m_categories)
        category->SortTables();
}

// Each key is registered with both of its tables, each time under the other table, so either end
// can find it; a key from a table to itself is registered twice with that table.
void TNAXMetaData::RegisterForeignKeysWithTables()
{
    for (const auto& key : m_foreignKeys) {
        NAX_ASSERT(key->GetFromTable() && key->GetToTable());
        key->GetFromTable()->RegisterForeignKey(key->GetToTable(), key.get());
        key->GetToTable()->RegisterForeignKey(key->GetFromTable(), key.get());
    }
}

// The operation system receives only its own slice of data sets, in the order of the selects it
// returned.
void TNAXMetaData::LoadOperations(std::span<TOracleDataSet* const> dataSets)
{
    if (m_operations)
        m_operations->LoadFrom(dataSets, *this);
    else
        WarnOfMissingService(QStringLiteral("Operasjonssystemet"));
}

// A row naming a field the model lacks gives a warning dialog and is skipped; the build goes on.
void TNAXMetaData::ReadImageFields(TOracleDataSet& dataSet)
{
    for (; !dataSet.Eof(); dataSet.Next()) {
        const int fieldId = IntegerOf(dataSet, QStringLiteral("FELT_ID"));
        if (TNaxMetaData_Field* field = FindFieldByID(fieldId))
            field->CreateImageInfo()->LoadFromDataset(dataSet);
        else
            MessageDlg(QStringLiteral("Feil oppstått under lesing av BildeFelt info fra metadatabasen. Fant ikke felt med ID=%1")
                           .arg(fieldId),
                       TMsgDlgType::mtWarning, TMsgDlgBtn::mbOK);
    }
}

// As with operations, the provider gets only the data sets of its own selects.
void TNAXMetaData::ReadGraphicSymbols(std::span<TOracleDataSet* const> dataSets)
{
    TNaxTraceSection trace(QStringLiteral("TNAXMetaData.ReadGraphicSymbols"));
    if (m_graphicSymbols)
        m_graphicSymbols->LoadFrom(dataSets, *this);
    else
        WarnOfMissingService(QStringLiteral("Grafiske symboler"));
}

// The tree-view system's selects and load take no metadata argument, unlike the other services.
void TNAXMetaData::LoadTreeViews(std::span<TOracleDataSet* const> dataSets)
{
    if (m_treeViews)
        m_treeViews->LoadFrom(dataSets);
    else
        WarnOfMissingService(QStringLiteral("Objekttrærne"));
}

// Reports read nothing in the shared round trip; they receive the stored connection instead, as
// the last step of the build.
void TNAXMetaData::InitializeReports()
{
    if (m_reports)
        m_reports->Initialize(m_connection);
    else
        WarnOfMissingService(QStringLiteral("Rapportkatalogen"));
}
