/*
 * Loads the operations defined in SKJEMA__OPERASJON for the application's tables, lets code attach
 * handlers to them by name, and picks which of them apply to a set of rows.
 * TNaxOperationSystem::SelectsToLoad gives the one query, and LoadFrom turns each row into a
 * TNaxOperation stored in the shared TNaxOperations list. RegisterHandler must run after LoadFrom,
 * because it only sets handlers on operations already loaded. TNaxOperations filters by table,
 * handler and type, builds popup menus whose items carry the operation's run number, and
 * FindByNumber maps a chosen item back to its operation. Running an operation wraps the rows and
 * window in TNaxOperationArguments for the handler.
 */
#include "NAX_MetaData_Operations_Imp.h"

#include "F_BekreftDrastiskOperasjon.h"
#include "F_BekreftOperasjon.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataServices.h"
#include "NAX_MetaDataTable.h"
#include "NAX_TableObjects.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "ZyDBMisc.h"
#include "ZyDebugWindow.h"
#include "ZyStrings.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

namespace {

const QString kMarkedRowsSuffix = QStringLiteral("  (Markerte rader)");
const QString kAllRowsSuffix = QStringLiteral("  (Alle rader)");

int NextOperationNumber()
{
    // Numbers start at 1 and grow by one for each operation made during the run, so every
    // operation gets its own number for menu items to carry.
    static int lastNumber = 0;
    return ++lastNumber;
}

void AddMenuItem(QMenu& menu, const QString& caption, int number, const TNaxOperationMenuClick& onClick)
{
    // The menu is the action's parent, so clearing or destroying the menu frees the action.
    auto* item = new QAction(caption, &menu);
    item->setData(number);
    // The menu is the connection's context, so the connection ends with the menu. The click
    // callback is captured by copy and outlives the caller's argument.
    QObject::connect(item, &QAction::triggered, &menu, [item, onClick] { onClick(*item); });
    menu.addAction(item);
}

} // namespace

TNaxOperationArguments::TNaxOperationArguments(TNaxOperationType type, std::shared_ptr<INaxTableObjectIterator> sources,
                                               std::shared_ptr<INaxTableObjectIterator> targets, QWidget* window,
                                               bool confirmed)
    : m_type(type), m_sources(std::move(sources)), m_targets(std::move(targets)), m_window(window), m_confirmed(confirmed)
{
}

TNaxOperation::TNaxOperation() : m_number(NextOperationNumber()) {}

void TNaxOperation::LoadFromDataset(const TOracleDataSet& dataSet, INAXMetaData& metaData)
{
    // The table is looked up by id in the model. The schema and table names are copied from it so
    // that FindByNames can match on text.
    const int tableId = int(dataSet.FieldByName(QStringLiteral("TABELL_ID"))->AsInteger());
    m_name = dataSet.FieldByName(QStringLiteral("NAVN"))->AsString();
    m_title = dataSet.FieldByName(QStringLiteral("TITTEL"))->AsString();
    m_rowToRow = FlagOf(dataSet, QStringLiteral("RAD_MOT_RAD"));
    m_rowToTable = FlagOf(dataSet, QStringLiteral("RAD_MOT_TABELL"));
    m_onRows = FlagOf(dataSet, QStringLiteral("OPERASJON_PAA_RAD"));
    m_allRowsInResultSet = FlagOf(dataSet, QStringLiteral("ALLE_RADER_I_RESULTATSETT"));
    m_drastic = FlagOf(dataSet, QStringLiteral("ER_DRASTISK"));
    m_table = metaData.FindTableByID(tableId);
    // An operation on a table outside the model stops the whole load, with the operation named in
    // the message.
    if (!m_table)
        throw Exception(QStringLiteral("Klarte ikke finne tabell for tableID=%1 som burde være assosiert med tabell i "
                                       "forbindelse med operasjon: %2")
                            .arg(QString::number(tableId), m_name));
    m_schemaName = m_table->GetSchemaName();
    m_tableName = m_table->GetName();
    const TOracleField* sourceTable = dataSet.FieldByName(QStringLiteral("KILDE_TABELL_ID"));
    // A source table outside the application leaves the choice to the handler.
    m_sourceTable = sourceTable->IsNull() ? nullptr : metaData.FindTableByID(int(sourceTable->AsInteger()));
}

bool TNaxOperation::FlagOf(const TOracleDataSet& dataSet, const QString& column) const
{
    try {
        // Any parse Exception is rethrown with the operation, its TABELL_ID and the column, so one
        // bad cell names the row to mend.
        return ZyStrToBool(dataSet.FieldByName(column)->AsString());
    } catch (const Exception& error) {
        // The administrator mends the row: say which one, and where.
        throw Exception(QStringLiteral("Operasjonen %1 (TABELL_ID=%2) i SKJEMA__OPERASJON har en ugyldig verdi i "
                                       "kolonnen %3: %4")
                            .arg(m_name, dataSet.FieldByName(QStringLiteral("TABELL_ID"))->AsString(), column,
                                 error.message()));
    }
}

bool TNaxOperation::Supports(TNaxOperationType type) const
{
    // The switch has no default. A value outside the three types falls through to the assertion.
    switch (type) {
    case kNaxOperationRowToRow: return m_rowToRow;
    case kNaxOperationRowToTable: return m_rowToTable;
    case kNaxOperationOnRows: return m_onRows;
    }
    throw EAssertionFailed(QStringLiteral("Ukjent operasjonstype (Supports)"), __FILE__, __LINE__);
}

bool TNaxOperation::ConfirmAndExecute(const std::shared_ptr<INaxTableObjectIterator>& sources,
                                      const std::shared_ptr<INaxTableObjectIterator>& targets, TNaxOperationType type,
                                      QWidget* window)
{
    // Without a handler the user is never asked, and false reports that nothing ran.
    if (!m_handler)
        return false;
    // Drastic operations get the stronger confirmation dialog. The result tells whether the user
    // agreed.
    const bool confirmed = m_drastic ? ConfirmDrasticOperation(*this) : ConfirmOperation(*this);
    if (confirmed)
        Execute(sources, targets, type, window);
    return confirmed;
}

void TNaxOperation::Execute(const std::shared_ptr<INaxTableObjectIterator>& sources,
                            const std::shared_ptr<INaxTableObjectIterator>& targets, TNaxOperationType type,
                            QWidget* window, bool confirmed)
{
    // Unlike ConfirmAndExecute, a missing handler here is an error rather than a quiet false.
    if (!m_handler)
        throw Exception(QStringLiteral("No Operation Handler"));
    TNaxOperationArguments arguments(type, sources, targets, window, confirmed);
    // shared_from_this requires this operation to be owned by a shared_ptr, as LoadFrom makes it.
    arguments.SetOperation(shared_from_this());
    m_handler->Execute(arguments);
}

bool TNaxOperation::ConfirmDrastic() const
{
    NAX_ASSERT(m_drastic);
    return ConfirmDrasticOperation(*this);
}

void TNaxOperations::Add(const std::shared_ptr<INaxOperation>& operation)
{
    NAX_ASSERT(operation);
    m_items.push_back(operation);
}

std::shared_ptr<INaxOperation> TNaxOperations::GetItem(int index) const
{
    NAX_ASSERT(index >= 0 && index < GetCount());
    return m_items[size_t(index)];
}

std::shared_ptr<INaxOperation> TNaxOperations::FindByNames(const QString& schema, const QString& tableName,
                                                           const QString& operationName) const
{
    // Returns the first operation matching all three names, in load order.
    const auto found = std::find_if(m_items.begin(), m_items.end(), [&](const auto& operation) {
        return ZySameText(operation->GetSchemaName(), schema) && ZySameText(operation->GetTableName(), tableName)
            && ZySameText(operation->GetName(), operationName);
    });
    return found == m_items.end() ? nullptr : *found;
}

std::shared_ptr<INaxOperation> TNaxOperations::FindByTableAndName(const TNaxMetaData_Table* table,
                                                                  const QString& operationName) const
{
    NAX_ASSERT(table);
    const auto found = std::find_if(m_items.begin(), m_items.end(), [&](const auto& operation) {
        // Compares table pointers, so the table must be the model's own instance.
        return operation->GetTable() == table && ZySameText(operation->GetName(), operationName);
    });
    return found == m_items.end() ? nullptr : *found;
}

std::shared_ptr<INaxOperation> TNaxOperations::FindByNumber(int number) const
{
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [&](const auto& operation) { return operation->GetNumber() == number; });
    return found == m_items.end() ? nullptr : *found;
}

bool TNaxOperations::HasApplicableOperations(const std::shared_ptr<INaxTableObjectIterator>& sources,
                                             TNaxOperationType type, const TNaxMetaData_Table* table) const
{
    bool found = false;
    // Stops at the first applicable operation and never builds a list. Targets are passed as none,
    // since applicability does not look at them.
    VisitApplicable(sources, nullptr, table, type, [&](const auto&) {
        found = true;
        return false;
    });
    return found;
}

std::shared_ptr<INaxOperations> TNaxOperations::GetApplicableOperations(
    const std::shared_ptr<INaxTableObjectIterator>& sources, const std::shared_ptr<INaxTableObjectIterator>& targets,
    const TNaxMetaData_Table* table, TNaxOperationType type) const
{
    // The result is a new list that shares the operations themselves, so setting a handler on one
    // is seen through both lists.
    auto applicable = std::make_shared<TNaxOperations>();
    VisitApplicable(sources, targets, table, type, [&](const std::shared_ptr<INaxOperation>& operation) {
        applicable->Add(operation);
        return true;
    });
    return applicable;
}

void TNaxOperations::VisitApplicable(const std::shared_ptr<INaxTableObjectIterator>& sources,
                                     const std::shared_ptr<INaxTableObjectIterator>& targets,
                                     const TNaxMetaData_Table* table, TNaxOperationType type,
                                     const std::function<bool(const std::shared_ptr<INaxOperation>&)>& visit) const
{
    NAX_ASSERT(table);
    // Operations on rows need no sources; drops are judged by theirs.
    const bool judgedBySources = type != kNaxOperationOnRows;
    NAX_ASSERT(!judgedBySources || sources);
    // One arguments object is reused for the whole loop; only its operation changes before each
    // CanExecute.
    TNaxOperationArguments arguments(type, sources, targets);
    const TNaxMetaData_Table* sourcesTable = judgedBySources ? sources->GetCommonTable() : nullptr;
    for (const std::shared_ptr<INaxOperation>& operation : m_items) {
        // Operations without a handler are skipped, so operations loaded before RegisterHandler
        // never appear as applicable.
        if (operation->GetTable() != table || !operation->GetHandler() || !operation->Supports(type))
            continue;
        if (judgedBySources) {
            arguments.SetOperation(operation);
            // A fixed source table decides alone: an operation with source table X applies only
            // when the sources' common table is X, and its handler is not asked. Without a source
            // table, the handler's CanExecute decides.
            const bool applies = operation->GetSourceTable() ? operation->GetSourceTable() == sourcesTable
                                                             : operation->GetHandler()->CanExecute(arguments);
            if (!applies)
                continue;
        }
        // The visitor ends the walk by answering false. The remaining operations are not looked
        // at.
        if (!visit(operation))
            return;
    }
}

void TNaxOperations::FillPopupMenu(QMenu& menu, bool clearFirst, const TNaxOperationMenuClick& onClick,
                                   bool split) const
{
    if (clearFirst)
        menu.clear();
    for (const std::shared_ptr<INaxOperation>& operation : m_items) {
        // With split set, an operation on all rows gets two items that carry the same number, so
        // only their captions tell them apart.
        if (split && operation->AllRowsInResultSet()) {
            AddMenuItem(menu, operation->GetTitle() + kMarkedRowsSuffix, operation->GetNumber(), onClick);
            AddMenuItem(menu, operation->GetTitle() + kAllRowsSuffix, operation->GetNumber(), onClick);
        } else {
            AddMenuItem(menu, operation->GetTitle(), operation->GetNumber(), onClick);
        }
    }
}

std::vector<TZySelect> TNaxOperationSystem::SelectsToLoad(INAXMetaData& metaData) const
{
    return {{QStringLiteral("SELECT * FROM SKJEMA__OPERASJON WHERE TABELL_ID IN (SELECT TABELL_ID FROM "
                            "MA_SKJEMA__TABELL_FOR_APPL WHERE APPLIKASJON_ID = :APPLIKASJON_ID)"),
             {{QStringLiteral("APPLIKASJON_ID"), metaData.GetApplicationID()}}}};
}

void TNaxOperationSystem::LoadFrom(std::span<TOracleDataSet* const> dataSets, INAXMetaData& metaData)
{
    // Exactly one dataset is expected, matching the single select that SelectsToLoad returns.
    NAX_ASSERT(dataSets.size() == 1);
    TOracleDataSet& dataSet = *dataSets[0];
    for (; !dataSet.Eof(); dataSet.Next()) {
        auto operation = std::make_shared<TNaxOperation>();
        operation->LoadFromDataset(dataSet, metaData);
        // Operations are appended in row order, which is also their menu order and the order
        // FindByNames searches.
        m_operations->Add(operation);
    }
    ZyDebugWindow().Print(QStringLiteral("Operasjoner lest: %1").arg(m_operations->GetCount()));
}

bool TNaxOperationSystem::RegisterHandler(const QString& schema, const QString& tableName,
                                          const QString& operationName,
                                          const std::shared_ptr<INaxOperationHandler>& handler)
{
    NAX_ASSERT(handler);
    // Matches a single operation by schema, table and name, and warns rather than fails when none
    // matches.
    const std::shared_ptr<INaxOperation> operation = m_operations->FindByNames(schema, tableName, operationName);
    if (!operation) {
        ZyDebugWindow().Warning(QStringLiteral("Fant ikke Operasjon med navn: %1 (og riktig skjema og tabellnavn)")
                                    .arg(operationName));
        return false;
    }
    operation->SetHandler(handler);
    return true;
}

bool TNaxOperationSystem::RegisterHandler(const QString& operationName,
                                          const std::shared_ptr<INaxOperationHandler>& handler)
{
    bool matched = false;
    for (int index = 0; index < m_operations->GetCount(); ++index) {
        const std::shared_ptr<INaxOperation> operation = m_operations->GetItem(index);
        // Uses QString's exact, case-sensitive comparison. The handler goes to every operation of
        // that name on any table, and the result tells whether at least one matched.
        if (operation->GetName() != operationName)
            continue;
        operation->SetHandler(handler);
        matched = true;
    }
    return matched;
}

void NaxInstallOperations()
{
    // Each call of the installed factory makes a new, empty operation system.
    NaxMetaDataServiceFactories().operationSystem = [] { return std::make_shared<TNaxOperationSystem>(); };
}
