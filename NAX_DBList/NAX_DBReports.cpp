/*
 * Handles report entries in a list directory: loading them from the report table, moving and
 * deleting them with single-row statements, and opening or printing them through a registered
 * runner. NaxReportsSelect builds the load query, and NaxLoadReports turns its rows into
 * TNaxDBReportObject children while the loading flag allows ids to be set. After loading, the
 * report and table ids are fixed and directory changes are written to the database. Dropping table
 * objects or one list of the report's table offers preview and print, which pass an id list or the
 * list's id SQL to the runner. NaxReportLoadIndex places a report among those already shown, in
 * the server's load order.
 */
#include "NAX_DBReports.h"

#include "MessageDlg.h"
#include "NAX_DBList.h"
#include "NAX_DBSelection.h"
#include "NAX_ExplorerAssert.h"
#include "NAX_ExplorerOperations.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_TableObjectsDrag.h"
#include "OracleQuery.h"
#include "OracleSession.h"

namespace {

// A function-local static holds the single runner; it stays empty until NaxRegisterReportRunner
// sets it.
std::shared_ptr<INaxReportRunner>& Runner()
{
    static std::shared_ptr<INaxReportRunner> runner;
    return runner;
}

// Throws a message when no runner is registered, so opening or printing fails visibly instead of
// dereferencing an empty pointer.
INaxReportRunner& RequireRunner()
{
    if (!Runner())
        throw Exception(QStringLiteral("Rapporter er ikke tilgjengelig i denne versjonen"));
    return *Runner();
}

void AddOperation(TNaxDirectoryOperations& operations, const QString& name, const QString& caption, bool isDefault = false)
{
    auto* operation = new TNaxDirectoryOperation(name, caption);
    operation->SetDefault(isDefault);
    operations.Add(operation);
}

TNaxTableObjectsDragObject* TableObjectsOf(QObject* source)
{
    return dynamic_cast<TNaxTableObjectsDragObject*>(source);
}

// The one dragged list, or the shortcut to one; nothing for other drags.
TNaxDBSelectionObject* OneListOf(const TNaxDirectoryContentObjectList& objects)
{
    // Accepts only exactly one object: a plain list (empty shortcut type) or a shortcut to a list;
    // directory and search-form shortcuts give null.
    if (objects.Count() != 1)
        return nullptr;
    auto* list = dynamic_cast<TNaxDBSelectionObject*>(objects.GetItem(0));
    return list && (list->GetShortcutType().isEmpty() || list->GetShortcutType() == QLatin1String("LISTE")) ? list
                                                                                                            : nullptr;
}

} // namespace

// Replaces any earlier runner; passing an empty pointer turns reports off again.
void NaxRegisterReportRunner(std::shared_ptr<INaxReportRunner> runner)
{
    Runner() = std::move(runner);
}

TNaxDBReportObject::TNaxDBReportObject()
{
    SetImageIndex(kImageIndex);
    // Two detail columns; NaxLoadReports puts the owner user in the second.
    GetDetails() = QStringList{QString(), QString()};
    TNaxDirectoryOperations& operations = GetOperations();
    AddOperation(operations, NaxDirectoryOperationOpen, QStringLiteral("Åpne"), true);
    AddOperation(operations, QStringLiteral("Splitter"), QStringLiteral("-"));
    AddOperation(operations, NaxDirectoryOperationProperties, QStringLiteral("Egenskaper"));
    AddOperation(operations, QStringLiteral("Splitter"), QStringLiteral("-"));
    AddOperation(operations, NaxDirectoryOperationDelete, QStringLiteral("Slett"));
}

// Ids are settable only while loading, between SetLoading(true) and SetLoading(false); afterwards
// they are fixed and any attempt throws.
void TNaxDBReportObject::SetReportId(int value)
{
    if (!m_loading)
        throw Exception(QStringLiteral("Kan ikke endre rapport-id"));
    m_reportId = value;
}

void TNaxDBReportObject::SetTableId(int value)
{
    if (!m_loading)
        throw Exception(QStringLiteral("Kan ikke endre tabelltype"));
    m_tableId = value;
}

TNaxDBSelectionDirectoryObject* TNaxDBReportObject::Directory() const
{
    // Null when the parent is not a selection directory, which then makes the controller and table
    // null too.
    return dynamic_cast<TNaxDBSelectionDirectoryObject*>(GetParent());
}

TNAX_DOAMetaController* TNaxDBReportObject::GetMetaController() const
{
    TNaxDBSelectionDirectoryObject* directory = Directory();
    return directory ? directory->GetMetaController() : nullptr;
}

TNaxMetaData_Table* TNaxDBReportObject::Table() const
{
    TNAX_DOAMetaController* metaController = GetMetaController();
    const auto metaData = metaController ? metaController->GetMetaData() : nullptr;
    // A table id of 0 or less, such as the -1 given at load for an unknown table, yields no table.
    return metaData && m_tableId > 0 ? metaData->FindTableByID(m_tableId) : nullptr;
}

// Commits only when exactly one row changed; zero or several rows roll back and throw the given
// failure text.
void TNaxDBReportObject::ChangeOneRow(const QString& sql, const QString& failure)
{
    TNaxDBSelectionDirectoryObject* directory = Directory();
    NAX_ASSERT(directory);
    TOracleSession* session = directory->GetSession();
    TOracleQuery query;
    query.SetSession(session);
    query.SetSQL(sql);
    query.Execute();
    // Row-level security makes a row the user may not change count as no row; the statement
    // is undone so that nothing of a refused change stays pending.
    if (query.RowsProcessed() != 1) {
        session->Rollback();
        throw Exception(failure);
    }
    session->Commit();
}

// While loading, the value is only stored. Afterwards an unchanged id does nothing; otherwise the
// row is updated first and the field changes only after the commit, so a failed move leaves
// m_directoryId as it was.
void TNaxDBReportObject::SetDirectoryId(int value)
{
    if (m_loading) {
        m_directoryId = value;
        return;
    }
    if (value == m_directoryId)
        return;
    ChangeOneRow(QStringLiteral("update rapporter__rapport set folder_id = ") + QString::number(value)
                     + QStringLiteral(" where item_id = ") + QString::number(m_reportId),
                 QStringLiteral("Kan ikke flytte rapport"));
    m_directoryId = value;
}

void TNaxDBReportObject::Rename(const QString& newName)
{
    // Only shows a message; the name is not changed.
    if (!m_loading && newName != GetCaption())
        ShowMessage(QStringLiteral("Funksjonen er ikke implementert"));
}

// Returns true only after the commit; a refused delete throws instead of returning false.
bool TNaxDBReportObject::Delete()
{
    ChangeOneRow(QStringLiteral("delete from rapporter__rapport where item_id = ") + QString::number(m_reportId),
                 QStringLiteral("Kan ikke slette rapport"));
    return true;
}

void TNaxDBReportObject::ExecuteOperation(QObject*, TNaxDirectoryOperation& operation)
{
    // Open previews with the report's caption, directory id, controller and table, which may be
    // null; operations other than open and properties are ignored.
    if (operation.GetName() == NaxDirectoryOperationOpen)
        RequireRunner().Preview(GetCaption(), m_directoryId, GetMetaController(), Table());
    else if (operation.GetName() == NaxDirectoryOperationProperties)
        ShowMessage(QStringLiteral("Funksjonen er ikke implementert"));
}

bool TNaxDBReportObject::CanDrop(QObject* source, quint8)
{
    // Table objects are accepted when there are ids, a source table and its table id equals the
    // report's. A report with no known table (id 0 or less) accepts neither kind of drop.
    if (TNaxTableObjectsDragObject* drag = TableObjectsOf(source))
        return !drag->GetObjectIDs().isEmpty() && drag->GetSourceTable() && m_tableId > 0
               && drag->GetSourceTable()->GetTableID() == m_tableId;
    // A directory drag must carry one object: a list of the report's table, plain or a list
    // shortcut; the shortcut's own table id is compared here.
    auto* drag = dynamic_cast<TNaxDirectoryObjectDragObject*>(source);
    if (!drag || drag->Objects.Count() != 1)
        return false;
    auto* list = dynamic_cast<TNaxDBSelectionObject*>(drag->Objects.GetItem(0)->GetContentObject());
    return list && m_tableId > 0 && list->GetTableId() == m_tableId
           && (list->GetShortcutType().isEmpty() || list->GetShortcutType() == QLatin1String("LISTE"));
}

void TNaxDBReportObject::BuildDropOperations(TNaxDirectoryOperations& operations, const TNaxDropped&, quint8)
{
    // Both operations are offered for every accepted drop, whatever its source.
    AddOperation(operations, NaxExplorerReportPrintPreview, QStringLiteral("Skriv til skjerm"));
    AddOperation(operations, NaxExplorerReportPrint, QStringLiteral("Skriv ..."));
}

QString TNaxDBReportObject::ObjectsText(const TNaxDropped& dropped)
{
    // Table objects become their ids joined by commas, e.g. "12,15,20".
    if (const auto* source = std::get_if<QObject*>(&dropped)) {
        TNaxTableObjectsDragObject* drag = TableObjectsOf(*source);
        return drag ? drag->GetObjectIDs().join(QLatin1Char(',')) : QString();
    }
    const auto* objects = std::get_if<const TNaxDirectoryContentObjectList*>(&dropped);
    TNaxDBSelectionObject* list = objects && *objects ? OneListOf(**objects) : nullptr;
    // Any miss along the way (several objects, another table, no shortcut target, no list handle)
    // gives an empty string, on which ExecuteDropOperation runs nothing.
    if (!list || list->GetTableId() != m_tableId)
        return {};
    if (list->GetShortcutType() == QLatin1String("LISTE")) {
        auto* root = FindAncestorOfClass<TNaxDBSelectionRootDirectoryObject>();
        NAX_ASSERT_TEXT(root, "Kan ikke finne rotkatalog");
        // A list shortcut is replaced by its target list, found by id under the root, so the id
        // SQL comes from the real list.
        list = root->FindListById(list->GetShortcutToListId());
        if (!list)
            return {};
    }
    const auto dbList = NaxDBListOfHandle(list->GetInterface());
    return dbList ? dbList->GetObjectIdSQL() : QString();
}

void TNaxDBReportObject::ExecuteDropOperation(QObject*, TNaxDirectoryOperation& operation, const TNaxDropped& dropped)
{
    if (operation.GetName() != NaxExplorerReportPrintPreview && operation.GetName() != NaxExplorerReportPrint)
        return;
    // The runner is required before the objects are read, so a missing runner throws even when the
    // drop yields no objects.
    INaxReportRunner& runner = RequireRunner();
    const QString objects = ObjectsText(dropped);
    if (!objects.isEmpty())
        runner.RunWithObjects(GetCaption(), m_directoryId, GetMetaController(), objects, Table());
}

namespace {

// The order a directory's reports load in, after its lists.
const QString kReportLoadOrder = QStringLiteral("order by item_name desc");

} // namespace

QString NaxReportsSelect(int directoryId)
{
    // Column aliases match the names NaxLoadReports reads (RAPPORT_ID, KATALOG_ID, NAMN and so
    // on), and the directory id is inlined as a number.
    return QStringLiteral("select item_id rapport_id, folder_id katalog_id, item_name namn, skjema_navn, tabell_navn, "
                          "usr, modus, gruppe_id from rapporter__rapport where folder_id = ")
        + QString::number(directoryId) + QStringLiteral(" ") + kReportLoadOrder;
}

void NaxLoadReports(TNaxDBSelectionDirectoryObject& directory, TOracleQuery& query)
{
    // Expects a query already executed from NaxReportsSelect and reads it to the end.
    TNAX_DOAMetaController* metaController = directory.GetMetaController();
    const auto metaData = metaController ? metaController->GetMetaData() : nullptr;
    for (; !query.Eof(); query.Next()) {
        auto* report = new TNaxDBReportObject();
        // The loading flag lets the ids be set and the directory id be stored without an update;
        // it is cleared before the report is attached to the directory.
        report->SetLoading(true);
        report->SetReportId(int(query.FieldAsInteger(QStringLiteral("RAPPORT_ID"))));
        report->SetDirectoryId(int(query.FieldAsInteger(QStringLiteral("KATALOG_ID"))));
        report->SetCaption(query.FieldAsString(QStringLiteral("NAMN")).trimmed());
        TNaxMetaData_Table* table = metaData ? metaData->FindTableByName(query.FieldAsString(QStringLiteral("TABELL_NAVN")),
                                                                               query.FieldAsString(QStringLiteral("SKJEMA_NAVN")))
                                             : nullptr;
        // The table is found by table and schema name; an unknown one becomes -1, which disables
        // drops and the table lookup.
        report->SetTableId(table ? table->GetTableID() : -1);
        report->GetDetails()[1] = query.FieldAsString(QStringLiteral("USR"));
        report->SetLoading(false);
        report->SetParent(&directory);
    }
}

// Reads the report ids in the same server order used at load, with the folder id bound. It then
// walks the ids after reportId and returns the content index of the first one already shown.
// Example: order [5, 9, 3], reportId 9, report 3 shown at index 4 gives 4. When reportId is last
// or absent (indexOf gives -1, so next starts at 0), the loop does not run and -1 means append.
int NaxReportLoadIndex(TNaxDBSelectionDirectoryObject& directory, int reportId)
{
    // The server orders the names, as it does when the directory loads: a client-side compare
    // could sort letters such as Æ, Ø and Å otherwise.
    TOracleQuery query;
    query.SetSession(directory.GetSession());
    query.SetSQL(QStringLiteral("select item_id from rapporter__rapport where folder_id = :folder_id ") + kReportLoadOrder);
    query.DeclareVariable(QStringLiteral("folder_id"), otInteger);
    query.SetVariable(QStringLiteral("folder_id"), directory.GetDirectoryId());
    query.Execute();
    QList<int> loadOrder;
    for (; !query.Eof(); query.Next())
        loadOrder << int(query.FieldAsInteger(0));
    // Before the first report that loads after it and is shown already; else at the end.
    for (qsizetype next = loadOrder.indexOf(reportId) + 1; next > 0 && next < loadOrder.size(); ++next) {
        // Content indexes count every child of the directory, lists included, so the result can be
        // used directly as an insert position among them.
        for (int i = 0; i < directory.GetContentCount(); ++i) {
            const auto* report = dynamic_cast<const TNaxDBReportObject*>(directory.GetContent(i));
            if (report && report->GetReportId() == loadOrder[next])
                return i;
        }
    }
    return -1;
}
