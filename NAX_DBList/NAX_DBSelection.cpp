/*
 * Keeps the explorer's "Utvalg" tree in step with the lister__katalog and lister__liste tables.
 * Directory objects stand for catalogs and content objects for lists and shortcuts, under a root
 * that reads its top catalogs from lister__rotkatalogar. Server changes go through package
 * lister__pakke on the session that each object asks of its parent chain. Single setters send one
 * call, while SetProperties sends several and then commits or rolls back once. Opening a directory
 * reads its sub-directories, lists and reports in one ExecuteTogether round trip where it can, and
 * keeps the prepared queries until a load consumes or drops them. A process-wide list of live
 * roots lets NaxDBListMade insert a newly saved list into every tree that has its directory
 * loaded.
 */
#include "NAX_DBSelection.h"

#include "NAX_DBExplorer.h"
#include "NAX_DBList.h"
#include "NAX_DBListMembers.h"
#include "NAX_DBReports.h"
#include "NAX_DBSearchSystem.h"
#include "NAX_ExplorerAssert.h"
#include "NAX_ExplorerOperations.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_TableObjectsDrag.h"
#include "MessageDlg.h"
#include "NAX_Basis.h"
#include "OracleError.h"
#include "OraclePackage.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "ZyDebugWindow.h"

namespace {

constexpr int kFolderImageIndex = 0;
constexpr int kOpenFolderImageIndex = 1;
constexpr int kUnknownTableImageIndex = 7;
constexpr int kRootImageIndex = 7;
constexpr int kRootSelectedImageIndex = 6;
constexpr int kListOverlay = 1;
constexpr int kListShortcutOverlay = 2;
constexpr int kOtherShortcutOverlay = 0;

// Ends in "where " so callers append only the condition; MakeLists reads these columns back by
// name.
const QString kListColumns = QStringLiteral(
    "select liste_id, katalog_id, namn, usr, gruppe_id, modus, tabell_id, sporring, kommentar, snarvegtype, "
    "snarveg_til_liste_id, snarveg_til_katalog_id, oppretta, endra, brukardata from lister__liste where ");

// A function-local static: one dialog callable shared by every directory and list. It is empty
// until NaxRegisterSelectionPropertiesDialog, and while empty the UpdateOperations methods disable
// "Egenskaper".
TNaxSelectionPropertiesDialog& PropertiesDialog()
{
    static TNaxSelectionPropertiesDialog dialog;
    return dialog;
}

void AddOperation(TNaxDirectoryContentObject& object, const QString& name, const QString& caption, bool isDefault = false)
{
    auto* operation = new TNaxDirectoryOperation(name, caption);
    operation->SetDefault(isDefault);
    object.GetOperations().Add(operation);
}

void AddSeparator(TNaxDirectoryContentObject& object)
{
    // A separator is an ordinary operation named "Splitter" with caption "-".
    AddOperation(object, QStringLiteral("Splitter"), QStringLiteral("-"));
}

void EnableOperation(TNaxDirectoryOperations& operations, const QString& name, bool enabled)
{
    // A name the object never added is ignored, so no check is needed beforehand.
    const int index = operations.IndexOfName(name);
    if (index >= 0)
        operations.GetItem(index)->SetEnabled(enabled);
}

// An operation offered by a drop, carrying a value.
void AddDropOperation(TNaxDirectoryOperations& operations, const QString& name, const QString& caption,
                      bool isDefault = false, const QVariant& data = {})
{
    auto* operation = new TNaxDirectoryOperation(name, caption);
    operation->SetDefault(isDefault);
    operation->Data = data;
    operations.Add(operation);
}

TNaxTableObjectsDragObject* TableObjectsOf(QObject* source)
{
    return dynamic_cast<TNaxTableObjectsDragObject*>(source);
}

// The dropped variant holds either a QObject drag source or a list of explorer objects; each
// helper gives null for the other alternative.
const TNaxDirectoryContentObjectList* ExplorerObjectsOf(const TNaxDropped& dropped)
{
    const auto* objects = std::get_if<const TNaxDirectoryContentObjectList*>(&dropped);
    return objects ? *objects : nullptr;
}

TNaxTableObjectsDragObject* TableObjectsOf(const TNaxDropped& dropped)
{
    const auto* source = std::get_if<QObject*>(&dropped);
    return source ? TableObjectsOf(*source) : nullptr;
}

// A drag without a source table gives 0. CreateList then calls liste_ny without a table, because
// it treats any id below 1 that way.
int TableIdOf(TNaxTableObjectsDragObject& drag)
{
    return drag.GetSourceTable() ? drag.GetSourceTable()->GetTableID() : 0;
}

// Anything that is not a selection directory, null included, counts as not writable.
bool IsWritableSelectionDirectory(TNaxDirectoryObject* directory)
{
    auto* selection = dynamic_cast<TNaxDBSelectionDirectoryObject*>(directory);
    return selection && selection->GetWritable();
}

QString Text(const TOracleQuery& query, const char* name)
{
    return query.FieldAsString(QString::fromLatin1(name));
}

int Number(const TOracleQuery& query, const char* name)
{
    return int(query.FieldAsInteger(QString::fromLatin1(name)));
}

// The lists of the query's rows, attached to the directory in row order or where placeAt puts
// each (-1: at the end); the first one made.
TNaxDBSelectionObject* MakeLists(TNaxDBSelectionDirectoryObject& directory, TOracleQuery& query,
                                 const std::function<int(int listId)>& placeAt)
{
    // Consumes the query up to Eof, so it must already be executed and standing at its first row.
    TNaxDBSelectionObject* first = nullptr;
    for (; !query.Eof(); query.Next()) {
        TNaxDBListRow row;
        row.listId = Number(query, "LISTE_ID");
        row.directoryId = Number(query, "KATALOG_ID");
        row.name = Text(query, "NAMN");
        row.owner = Text(query, "USR");
        row.groupId = Number(query, "GRUPPE_ID");
        row.mode = Number(query, "MODUS");
        row.tableId = Number(query, "TABELL_ID");
        row.query = Text(query, "SPORRING");
        row.comment = Text(query, "KOMMENTAR");
        row.shortcutType = Text(query, "SNARVEGTYPE");
        row.shortcutToListId = Number(query, "SNARVEG_TIL_LISTE_ID");
        row.shortcutToDirectoryId = Number(query, "SNARVEG_TIL_KATALOG_ID");
        row.created = query.FieldAsDate(QStringLiteral("OPPRETTA"));
        row.changed = query.FieldAsDate(QStringLiteral("ENDRA"));
        row.userData = Text(query, "BRUKARDATA");
        auto* list = new TNaxDBSelectionObject();
        // The list is attached before SetRow because UpdateTableDetail finds the meta controller
        // through the parent directory. Set while detached, the row would show "Ukjent
        // tabelltype".
        list->SetParent(&directory, placeAt(row.listId));
        list->SetRow(row);
        if (!first)
            first = list;
    }
    // Null when the query returned no rows.
    return first;
}

} // namespace

void NaxRegisterSelectionPropertiesDialog(TNaxSelectionPropertiesDialog dialog)
{
    PropertiesDialog() = std::move(dialog);
}

namespace {

// The explorer trees alive, which a list made past their directory objects must reach.
QList<TNaxDBSelectionRootDirectoryObject*>& LiveSelectionRoots()
{
    // Roots add themselves in their constructor and remove themselves in their destructor, so only
    // living trees are reached.
    static QList<TNaxDBSelectionRootDirectoryObject*> roots;
    return roots;
}

} // namespace

void NaxDBListMade(int directoryId, int listId)
{
    // Each root passes the list down only into directories it has loaded (see TakeListMade).
    for (TNaxDBSelectionRootDirectoryObject* root : LiveSelectionRoots()) {
        // The list is saved whatever a tree makes of it: a tree that cannot read it now shows
        // it after its next load.
        try {
            root->TakeListMade(directoryId, listId);
        } catch (const std::exception& error) {
            ZyDebugWindow().Warning(QStringLiteral("Kunne ikke vise ny liste %1: %2")
                                        .arg(listId)
                                        .arg(QString::fromUtf8(error.what())));
        }
    }
}

// --- Handle ---

namespace {

// The handle of a list or shortcut, which answers INaxDBList for it.
class TNaxDBSelectionObjectImp final : public TNaxDirectoryContentObjectImp,
                                       public INaxDBList,
                                       public std::enable_shared_from_this<TNaxDBSelectionObjectImp> {
public:
    explicit TNaxDBSelectionObjectImp(TNaxDirectoryContentObject* object) : TNaxDirectoryContentObjectImp(object) {}

    // The getters read the row cached in the list object, without a server call.
    QString GetComment() override { return List().GetRow().comment; }
    int GetListId() override { return List().GetListId(); }
    QString GetName() override { return List().GetRow().name; }
    QString GetQuery() override { return List().GetRow().query; }
    int GetTableId() override { return List().GetTableId(); }
    int GetListType() override { return List().GetListType(); }
    bool GetWritable() override { return List().GetWritable(); }
    std::shared_ptr<INaxTableObjectIterator> GetObjectIterator() override
    {
        throw Exception(QStringLiteral("Ikkje implementert"));
    }
    QString GetObjectIdSQL() override
    {
        // A detached list has no directory, and then NaxListObjectIdSQL receives null metadata.
        TNaxDBSelectionDirectoryObject* directory = List().Directory();
        TNAX_DOAMetaController* metaController = directory ? directory->GetMetaController() : nullptr;
        return NaxListObjectIdSQL(metaController ? metaController->GetMetaData() : nullptr, GetListId(), GetTableId(),
                                  GetQuery());
    }
    void SetQuery(const QString& query) override { List().SetQuery(query); }
    void RemoveObjects(int tableId, const QStringList& objectIds) override { List().RemoveObjects(tableId, objectIds); }
    void AddObjects(int tableId, const QStringList& objectIds, QStringList& addedIds) override
    {
        List().AddObjects(tableId, objectIds, &addedIds);
    }

private:
    // The class lives in an unnamed namespace and is made only by TNaxDBSelectionObject's
    // constructor, so the content object is always of that class.
    TNaxDBSelectionObject& List() { return static_cast<TNaxDBSelectionObject&>(*GetContentObject()); }
};

} // namespace

std::shared_ptr<INaxDBList> NaxDBListOfHandle(const std::shared_ptr<INaxDirectoryContentObject>& handle)
{
    // Only handles made for lists convert; other handles give null. The aliasing constructor
    // shares imp's ownership while pointing at its INaxDBList base.
    auto imp = std::dynamic_pointer_cast<TNaxDBSelectionObjectImp>(handle);
    return imp ? std::shared_ptr<INaxDBList>(imp, static_cast<INaxDBList*>(imp.get())) : nullptr;
}

// --- Selection directory ---

TNaxDBSelectionDirectoryObject::TNaxDBSelectionDirectoryObject()
{
    GetDetails() = QStringList{QString(), QString()};
    SetContentControllerClass(NaxContentControllerClass<TNaxDBDirectoryContentController>());
    AddOperations();
}

TNaxDBSelectionDirectoryObject::~TNaxDBSelectionDirectoryObject() = default;

void TNaxDBSelectionDirectoryObject::AddOperations()
{
    AddOperation(*this, NaxDirectoryOperationExplore, QStringLiteral("Åpne"), true);
    AddOperation(*this, NaxDirectoryOperationDelete, QStringLiteral("Slett"));
    AddSeparator(*this);
    AddOperation(*this, NaxDirectoryOperationProperties, QStringLiteral("Egenskaper"));
}

TNAX_DOAMetaController* TNaxDBSelectionDirectoryObject::GetMetaController() const
{
    // A selection directory has no controller of its own. It takes one from its parent selection
    // directory, or gets null when there is none.
    auto* parent = dynamic_cast<TNaxDBSelectionDirectoryObject*>(GetParent());
    return parent ? parent->GetMetaController() : nullptr;
}

TOracleSession* TNaxDBSelectionDirectoryObject::GetSession() const
{
    auto* parent = dynamic_cast<TNaxDBSelectionDirectoryObject*>(GetParent());
    // Without a selection-directory parent, the assertion fires before any session is used.
    NAX_ASSERT_TEXT(parent, "Unable to get Session");
    return parent->GetSession();
}

TOraclePackage& TNaxDBSelectionDirectoryObject::Package()
{
    // Created once, but the session is set again on every call, so the package follows the current
    // parent chain, for example after a move.
    if (!m_package) {
        m_package = std::make_unique<TOraclePackage>();
        m_package->SetPackageName(QStringLiteral("lister__pakke"));
    }
    m_package->SetSession(GetSession());
    return *m_package;
}

TOracleQuery& TNaxDBSelectionDirectoryObject::Query()
{
    // Same lazy creation and session refresh as Package().
    if (!m_query)
        m_query = std::make_unique<TOracleQuery>();
    m_query->SetSession(GetSession());
    return *m_query;
}

// The next Package() or Query() call builds fresh objects; the pending read-ahead queries are
// dropped as well.
void TNaxDBSelectionDirectoryObject::FreeServerObjects()
{
    m_query.reset();
    m_package.reset();
    DropReadAhead();
}

bool TNaxDBSelectionDirectoryObject::GetWritable()
{
    // Asked of the server once and cached in the optional. Changes in rights after that are not
    // seen by this object.
    if (!m_writable)
        m_writable = Package().CallBooleanFunction(QStringLiteral("katalog_skrivbar"), {m_row.directoryId});
    return *m_writable;
}

void TNaxDBSelectionDirectoryObject::SetRow(const TNaxDBDirectoryRow& row)
{
    // Updates only the local row, caption and owner column; nothing is sent to the server.
    m_row = row;
    SetCaption(row.name);
    GetDetails()[1] = row.owner;
}

void TNaxDBSelectionDirectoryObject::CallAndCommit(const QString& routine, const QVariant& value)
{
    // Parameters go in the order directory id, then value; each setter's call is committed at
    // once.
    Package().CallProcedure(routine, {m_row.directoryId, value});
    GetSession()->Commit();
}

void TNaxDBSelectionDirectoryObject::SetName(const QString& value)
{
    // An equal value skips both the server call and the commit.
    if (value == m_row.name)
        return;
    CallAndCommit(QStringLiteral("katalog_namn"), value);
    m_row.name = value;
    SetCaption(value);
}

void TNaxDBSelectionDirectoryObject::SetOwner(const QString& value)
{
    if (value == m_row.owner)
        return;
    CallAndCommit(QStringLiteral("katalog_eigar"), value);
    m_row.owner = value;
    GetDetails()[1] = value;
    NotifyChange(this, dckCaption);
}

void TNaxDBSelectionDirectoryObject::SetGroupId(int value)
{
    if (value == m_row.groupId)
        return;
    CallAndCommit(QStringLiteral("katalog_gruppe"), value);
    m_row.groupId = value;
}

void TNaxDBSelectionDirectoryObject::SetMode(int value)
{
    if (value == m_row.mode)
        return;
    CallAndCommit(QStringLiteral("katalog_modus"), value);
    m_row.mode = value;
}

void TNaxDBSelectionDirectoryObject::SetDirectoryType(const QString& value)
{
    if (value == m_row.directoryType)
        return;
    // An empty type is sent as a null value instead of an empty text.
    CallAndCommit(QStringLiteral("katalog_type"), value.isEmpty() ? QVariant() : QVariant(value));
    m_row.directoryType = value;
}

void TNaxDBSelectionDirectoryObject::SetParentId(int value)
{
    if (value == m_row.parentId)
        return;
    CallAndCommit(QStringLiteral("katalog_forelder"), value);
    m_row.parentId = value;
}

void TNaxDBSelectionDirectoryObject::SetProperties(const TNaxDBDirectoryRow& values)
{
    const TNaxDBDirectoryRow before = m_row;
    TOracleSession* session = GetSession();
    // Unlike CallAndCommit, send does not commit, so all changed fields share the single commit
    // below.
    const auto send = [this](const QString& routine, const QVariant& value) {
        Package().CallProcedure(routine, {m_row.directoryId, value});
    };
    try {
        if (values.name != before.name)
            send(QStringLiteral("katalog_namn"), values.name);
        if (values.groupId != before.groupId)
            send(QStringLiteral("katalog_gruppe"), values.groupId);
        if (values.mode != before.mode)
            send(QStringLiteral("katalog_modus"), values.mode);
        if (values.directoryType != before.directoryType)
            send(QStringLiteral("katalog_type"), values.directoryType.isEmpty() ? QVariant() : QVariant(values.directoryType));
        if (values.owner != before.owner)
            send(QStringLiteral("katalog_eigar"), values.owner);
        // Any failing call rolls back every call sent here, along with anything else pending on
        // the session.
        session->Commit();
    } catch (...) {
        session->Rollback();
        throw;
    }
    // The cached row changes only after the commit succeeds, so a failure leaves the object
    // matching the server.
    m_row.name = values.name;
    m_row.groupId = values.groupId;
    m_row.mode = values.mode;
    m_row.directoryType = values.directoryType;
    m_row.owner = values.owner;
    GetDetails()[1] = values.owner;
    SetCaption(values.name);
}

void TNaxDBSelectionDirectoryObject::Rename(const QString& newName)
{
    SetName(newName);
}

QString TNaxDBSelectionDirectoryObject::SubDirectoriesSelect() const
{
    // For directory 42 this gives "...from lister__katalog where forelder_id = 42 order by
    // forelder_id desc".
    return QStringLiteral("select katalog_id, forelder_id, namn, usr, gruppe_id, modus, ekspandert, "
                          "katalogtype, oppretta, endra from lister__katalog where forelder_id = ")
        + QString::number(m_row.directoryId) + QStringLiteral(" ") + QStringLiteral("order by forelder_id desc");
}

TOracleQuery* TNaxDBSelectionDirectoryObject::ReadSubDirectoriesAlongWith()
{
    // Once sub-directories are loaded there is nothing to read ahead, and null tells the caller
    // so.
    if (m_subDirectoriesLoaded)
        return nullptr;
    // Only prepared here; the caller executes it together with the other queries.
    m_readSubDirectories = std::make_unique<TOracleQuery>();
    m_readSubDirectories->SetSession(GetSession());
    m_readSubDirectories->SetSQL(SubDirectoriesSelect());
    return m_readSubDirectories.get();
}

void TNaxDBSelectionDirectoryObject::ReadDirectories(const QString& sql, bool withDates, bool rootDirectories)
{
    // The read-ahead query is reused only when its SQL is the same text as the one asked for, and
    // it is executed again otherwise. Either way m_readSubDirectories is emptied, so a read-ahead
    // is used at most once.
    const std::unique_ptr<TOracleQuery> alreadyRead =
        m_readSubDirectories && m_readSubDirectories->SQL() == sql ? std::move(m_readSubDirectories) : nullptr;
    m_readSubDirectories.reset();
    TOracleQuery& query = alreadyRead ? *alreadyRead : Query();
    if (!alreadyRead) {
        query.DeleteVariables();
        query.SetSQL(sql);
        query.Execute();
    }
    TNAX_DOAMetaController* metaController = GetMetaController();
    for (; !query.Eof(); query.Next()) {
        TNaxDBDirectoryRow row;
        row.directoryId = Number(query, "KATALOG_ID");
        row.parentId = Number(query, "FORELDER_ID");
        row.name = Text(query, "NAMN");
        row.owner = Text(query, "USR");
        row.groupId = Number(query, "GRUPPE_ID");
        row.mode = Number(query, "MODUS");
        // Only "Y" counts as expanded; any other value, or none, is false.
        row.expanded = Text(query, "EKSPANDERT") == QLatin1String("Y");
        row.directoryType = Text(query, "KATALOGTYPE");
        // The root's select has no date columns, so the root passes false.
        if (withDates) {
            row.created = query.FieldAsDate(QStringLiteral("OPPRETTA"));
            row.changed = query.FieldAsDate(QStringLiteral("ENDRA"));
        }
        auto* directory = new TNaxDBSelectionDirectoryObject();
        directory->m_loading = true;
        directory->SetRow(row);
        directory->m_loading = false;
        // Top catalogs under the root take the root pictures and the controller's table image
        // lists; deeper ones take folder pictures.
        if (rootDirectories) {
            directory->SetImageIndex(kRootImageIndex);
            directory->SetSelectedImageIndex(kRootSelectedImageIndex);
            if (metaController) {
                directory->SetSmallImages(&metaController->GetSmallTableImages());
                directory->SetLargeImages(&metaController->GetLargeTableImages());
            }
        } else {
            directory->SetImageIndex(kFolderImageIndex);
            directory->SetSelectedImageIndex(kOpenFolderImageIndex);
        }
        // Appended at the end, in query order.
        directory->SetParent(this);
    }
}

void TNaxDBSelectionDirectoryObject::ReadAheadInto(std::vector<TOracleQuery*>& queries)
{
    if (TOracleQuery* const subDirectories = ReadSubDirectoriesAlongWith())
        queries.push_back(subDirectories);
    // Loaded contents need no lists or reports queries; only sub-directories may still be queued.
    if (m_contentsLoaded)
        return;
    m_readLists = std::make_unique<TOracleQuery>();
    m_readReports = std::make_unique<TOracleQuery>();
    // Binds session and SQL to both queries; they run later with ExecuteTogether.
    PrepareContentsRead(*m_readLists, *m_readReports);
    queries.push_back(m_readLists.get());
    queries.push_back(m_readReports.get());
}

void TNaxDBSelectionDirectoryObject::TakeReadAhead()
{
    // The Ensure calls are made only for the parts that have a read-ahead pending.
    if (m_readSubDirectories)
        EnsureSubDirectories();
    if (m_readLists)
        EnsureContents();
}

void TNaxDBSelectionDirectoryObject::DropReadAhead()
{
    m_readSubDirectories.reset();
    m_readLists.reset();
    m_readReports.reset();
}

bool TNaxDBSelectionDirectoryObject::LoadSubDirectories()
{
    // A directory whose contents are still to come has them read in the same round trip:
    // whoever opens a directory in the navigator or a view wants both.
    if (!m_contentsLoaded && !m_readSubDirectories) {
        std::vector<TOracleQuery*> together;
        ReadAheadInto(together);
        try {
            // Runs the queued queries in one round trip; on success they wait in the members for
            // the loads below.
            TOracleQuery::ExecuteTogether(together);
        } catch (const std::exception&) {
            // Each is read again on its own, and fails, if it does, where it always has.
            DropReadAhead();
        }
    }
    try {
        // Reuses the sub-directories query when it was read ahead. An Oracle error is shown as a
        // message and reported as a failed load; other exceptions propagate.
        ReadDirectories(SubDirectoriesSelect(), true, false);
    } catch (const EOracleError& error) {
        ShowMessage(error.Message());
        return false;
    }
    // Lists and reports read in the same round trip are loaded now, so the results read are used.
    if (m_readLists)
        EnsureContents();
    return true;
}

int TNaxDBSelectionDirectoryObject::LoadOrderIndex(int listId)
{
    // From the end, past the reports and the older lists: a directory loads its lists newest
    // first.
    int index = GetContentCount();
    // Example: contents [report, list 30, list 20, list 10] with new id 25. Lists 10 and 20 are
    // passed and list 30 stops the loop at index 2, so 25 goes between 30 and 20. When no list has
    // a greater id, the index reaches 0 and the list goes first, before any report.
    for (; index > 0; --index) {
        const auto* list = dynamic_cast<const TNaxDBSelectionObject*>(GetContent(index - 1));
        if (list && list->GetListId() > listId)
            break;
    }
    return index;
}

TNaxDBSelectionObject* TNaxDBSelectionDirectoryObject::ReadLists(const QString& whereClause, bool placed)
{
    TOracleQuery& query = Query();
    query.DeleteVariables();
    query.SetSQL(kListColumns + whereClause);
    query.Execute();
    // With placed, each list goes to its place among the loaded lists; otherwise it is appended.
    return MakeLists(*this, query, [&](int listId) { return placed ? LoadOrderIndex(listId) : -1; });
}

void TNaxDBSelectionDirectoryObject::PrepareContentsRead(TOracleQuery& lists, TOracleQuery& reports)
{
    lists.SetSession(GetSession());
    lists.DeleteVariables();
    // Newest first, in the same order that LoadOrderIndex keeps.
    lists.SetSQL(kListColumns + QStringLiteral("katalog_id = ") + QString::number(m_row.directoryId) + QStringLiteral(" ")
                 + QStringLiteral("order by liste_id desc"));
    reports.SetSession(GetSession());
    reports.SetSQL(NaxReportsSelect(m_row.directoryId));
}

bool TNaxDBSelectionDirectoryObject::LoadContents()
{
    // An empty directory is loaded as well as a full one: loading it again would free a
    // list made in it meanwhile. Its lists and its reports are read together, or were read
    // just now with its sub-directories.
    const std::unique_ptr<TOracleQuery> readLists = std::move(m_readLists);
    // Moving both out empties the members, so a later load reads afresh instead of replaying
    // consumed queries. ReadAheadInto always makes both, so readReports is set whenever readLists
    // is.
    const std::unique_ptr<TOracleQuery> readReports = std::move(m_readReports);
    // Used only when nothing was read ahead, and it lives until NaxLoadReports has read it.
    TOracleQuery reports;
    TOracleQuery& lists = readLists ? *readLists : Query();
    if (!readLists) {
        PrepareContentsRead(lists, reports);
        TOracleQuery* const together[] = {&lists, &reports};
        TOracleQuery::ExecuteTogether(together);
    }
    // Appended in query order, newest list first.
    MakeLists(*this, lists, [](int) { return -1; });
    NaxLoadReports(*this, readReports ? *readReports : reports);
    return true;
}

TNaxDBSelectionObject*
TNaxDBSelectionDirectoryObject::Creating(const std::function<TNaxDBSelectionObject*(TNaxDBSelectionObject*&)>& create)
{
    // Contents are loaded first; otherwise a later load would read the new list again beside the
    // one ReadLists adds.
    EnsureContents();
    TNaxDBSelectionObject* made = nullptr;
    try {
        // The creator assigns made as soon as the list exists, so a later failure can free it
        // after the rollback.
        create(made);
        GetSession()->Commit();
    } catch (...) {
        GetSession()->Rollback();
        if (made)
            made->Free();
        throw;
    }
    return made;
}

int TNaxDBSelectionDirectoryObject::CreateDirectory()
{
    TOracleSession* session = GetSession();
    try {
        // The parInteger slot is read back through GetParameter(0) as the new catalog's id.
        Package().CallProcedure(QStringLiteral("katalog_ny"), {parInteger, QStringLiteral("Ny katalog"), m_row.directoryId});
        const int id = Package().GetParameter(0).toInt();
        // Read in only when sub-directories are loaded; otherwise a later load finds it. The read
        // runs before the commit, on the same session.
        if (m_subDirectoriesLoaded)
            ReadDirectories(QStringLiteral("select katalog_id, forelder_id, namn, usr, gruppe_id, modus, ekspandert, "
                                           "katalogtype, oppretta, endra from lister__katalog where katalog_id = ")
                                + QString::number(id),
                            true, false);
        session->Commit();
        return id;
    } catch (...) {
        session->Rollback();
        throw;
    }
}

void TNaxDBSelectionDirectoryObject::TakeListMade(int directoryId, int listId)
{
    // Only what is loaded: a directory loaded later reads the list with the others.
    if (m_row.directoryId == directoryId && m_contentsLoaded) {
        // A list already present, such as one this tree made itself through CreateList, is not
        // read again.
        for (int index = 0; index < GetContentCount(); ++index) {
            const auto* list = dynamic_cast<const TNaxDBSelectionObject*>(GetContent(index));
            if (list && list->GetListId() == listId)
                return;
        }
        ReadLists(QStringLiteral("liste_id = ") + QString::number(listId), true);
        return;
    }
    // Below a directory whose sub-directories are not loaded, no directory is loaded either.
    if (!m_subDirectoriesLoaded)
        return;
    for (int index = 0; index < GetSubDirectoryCount(); ++index)
        if (auto* directory = dynamic_cast<TNaxDBSelectionDirectoryObject*>(GetSubDirectory(index)))
            directory->TakeListMade(directoryId, listId);
}

TNaxDBSelectionObject* TNaxDBSelectionDirectoryObject::CreateList(int tableId, const QStringList* objectIds)
{
    return Creating([&](TNaxDBSelectionObject*& made) {
        // Table ids below 1 call liste_ny without a table parameter.
        if (tableId < 1)
            Package().CallProcedure(QStringLiteral("liste_ny"), {parInteger, m_row.directoryId});
        else
            Package().CallProcedure(QStringLiteral("liste_ny"), {parInteger, m_row.directoryId, tableId});
        made = ReadLists(QStringLiteral("liste_id = ") + QString::number(Package().GetParameter(0).toInt()), true);
        if (made && objectIds)
            made->AddObjects(tableId, *objectIds, nullptr);
        return made;
    });
}

TNaxDBSelectionObject* TNaxDBSelectionDirectoryObject::CreateShortcut(int tableId, const QString& name,
                                                                      const QString& type, int listId, int directoryId)
{
    return Creating([&](TNaxDBSelectionObject*& made) {
        // Positional parameters: the new id, directory, table, name (null when empty), upper-cased
        // logon user, four nulls, shortcut type, target list and target directory.
        Package().CallProcedure(QStringLiteral("liste_ny"),
                                {parInteger, m_row.directoryId, NaxIdOrNull(tableId),
                                 name.isEmpty() ? QVariant() : QVariant(name), GetSession()->LogonUsername().toUpper(),
                                 QVariant(), QVariant(), QVariant(), QVariant(), type, NaxIdOrNull(listId),
                                 NaxIdOrNull(directoryId)});
        made = ReadLists(QStringLiteral("liste_id = ") + QString::number(Package().GetParameter(0).toInt()), true);
        return made;
    });
}

// The three shortcut kinds differ in the type text and in which of table, list or directory id
// they give; the others pass 0.
TNaxDBSelectionObject* TNaxDBSelectionDirectoryObject::CreateListShortcut(int listId, const QString& name)
{
    return CreateShortcut(0, name, QStringLiteral("LISTE"), listId, 0);
}

TNaxDBSelectionObject* TNaxDBSelectionDirectoryObject::CreateDirectoryShortcut(int directoryId, const QString& name)
{
    return CreateShortcut(0, name, QStringLiteral("KATALOG"), 0, directoryId);
}

TNaxDBSelectionObject* TNaxDBSelectionDirectoryObject::CreateSearchFormShortcut(int tableId, const QString& name)
{
    return CreateShortcut(tableId, name, QStringLiteral("SOKJESKJEMA"), 0, 0);
}

bool TNaxDBSelectionDirectoryObject::Delete()
{
    // Deletes on the server and commits; true is returned whenever no exception was thrown.
    Package().CallProcedure(QStringLiteral("katalog_slett"), {m_row.directoryId});
    GetSession()->Commit();
    return true;
}

void TNaxDBSelectionDirectoryObject::UpdateOperations()
{
    // The selection root is the top, which nobody deletes from here.
    EnableOperation(Operations(), NaxDirectoryOperationDelete, m_row.directoryId != 0 && GetWritable());
    // "Egenskaper" is enabled only while a properties dialog is registered.
    EnableOperation(Operations(), NaxDirectoryOperationProperties, bool(PropertiesDialog()));
}

void TNaxDBSelectionDirectoryObject::ExecuteOperation(QObject*, TNaxDirectoryOperation& operation)
{
    if (operation.GetName() == NaxDirectoryOperationProperties && PropertiesDialog())
        PropertiesDialog()(*this);
}

bool TNaxDBSelectionDirectoryObject::CanDrop(QObject* source, quint8)
{
    // A directory that is not writable accepts nothing at all.
    if (!GetWritable())
        return false;
    // Any table-objects drag is accepted; it can become a new list.
    if (TableObjectsOf(source))
        return true;
    auto* drag = dynamic_cast<TNaxDirectoryObjectDragObject*>(source);
    if (!drag)
        return false;
    // Every dragged object must pass. One already in this directory, a directory for which
    // IsWithin holds, or an object of another class refuses the whole drop.
    for (int i = 0; i < drag->Objects.Count(); ++i) {
        TNaxDirectoryContentObject* object = drag->Objects.GetItem(i)->GetContentObject();
        if (object->GetParent() == this)
            return false;
        if (auto* directory = dynamic_cast<TNaxDBSelectionDirectoryObject*>(object)) {
            if (IsWithin(directory))
                return false;
        } else if (!dynamic_cast<TNaxDBSelectionObject*>(object) && !dynamic_cast<TNaxDBReportObject*>(object)
                   && !dynamic_cast<TNaxDBSearchSystemDirectoryContentObject*>(object)) {
            return false;
        }
    }
    return true;
}

void TNaxDBSelectionDirectoryObject::BuildDropOperations(TNaxDirectoryOperations& operations,
                                                         const TNaxDropped& dropped, quint8)
{
    if (TNaxTableObjectsDragObject* drag = TableObjectsOf(dropped)) {
        // Only "Ny liste" is offered, as the default, carrying the drag's table id.
        AddDropOperation(operations, NaxExplorerMenuCreateNewList, QStringLiteral("Ny liste"), true, TableIdOf(*drag));
        return;
    }
    const TNaxDirectoryContentObjectList* objects = ExplorerObjectsOf(dropped);
    if (!objects)
        return;
    // Each object builds its own offer, and the result is their intersection. For example, a
    // report (only "Flytt") together with a list that may not move (only "Lag snarvei") leaves
    // nothing.
    for (int i = 0; i < objects->Count(); ++i) {
        TNaxDirectoryContentObject* object = objects->GetItem(i);
        TNaxDirectoryOperations offered;
        const bool containsThis = IsWithin(object);
        bool movable = false;
        if (auto* directory = dynamic_cast<TNaxDBSelectionDirectoryObject*>(object))
            movable = !containsThis && directory->GetWritable() && IsWritableSelectionDirectory(directory->GetParent());
        else if (auto* list = dynamic_cast<TNaxDBSelectionObject*>(object))
            movable = list->GetWritable() && IsWritableSelectionDirectory(list->GetParent());
        // A report has no shortcut; the server decides whether the user may move it.
        const bool report = dynamic_cast<TNaxDBReportObject*>(object) != nullptr;
        if (movable || report)
            AddDropOperation(offered, NaxDirectoryOperationMove, QStringLiteral("Flytt"));
        if (!report)
            AddDropOperation(offered, NaxDirectoryOperationShortcut, QStringLiteral("Lag snarvei"));
        if (i == 0)
            offered.AssignTo(operations);
        else
            operations.Intersect(offered);
    }
}

void TNaxDBSelectionDirectoryObject::ExecuteDropOperation(QObject*, TNaxDirectoryOperation& operation,
                                                          const TNaxDropped& dropped)
{
    const QString& name = operation.GetName();
    // "Ny liste" without a table-objects drag falls through to the unknown-operation exception.
    if (name == NaxExplorerMenuCreateNewList) {
        if (TNaxTableObjectsDragObject* drag = TableObjectsOf(dropped)) {
            // The list and its ids are made inside Creating, which commits or rolls back.
            CreateList(TableIdOf(*drag), &drag->GetObjectIDs());
            return;
        }
    }
    const TNaxDirectoryContentObjectList* objects = ExplorerObjectsOf(dropped);
    if (objects && (name == NaxDirectoryOperationShortcut || name == NaxDirectoryOperationMove)) {
        for (int i = 0; i < objects->Count(); ++i) {
            TNaxDirectoryContentObject* object = objects->GetItem(i);
            auto* directory = dynamic_cast<TNaxDBSelectionDirectoryObject*>(object);
            auto* list = dynamic_cast<TNaxDBSelectionObject*>(object);
            // Whatever moves in finds this directory loaded: loaded after the move, it would
            // hold the newcomer twice.
            if (auto* report = dynamic_cast<TNaxDBReportObject*>(object); report && name == NaxDirectoryOperationMove) {
                EnsureContents();
                report->SetDirectoryId(m_row.directoryId);
                report->SetParent(this, NaxReportLoadIndex(*this, report->GetReportId()));
                continue;
            }
            if (auto* form = dynamic_cast<TNaxDBSearchSystemDirectoryContentObject*>(object);
                form && name == NaxDirectoryOperationShortcut) {
                // The form's caption becomes the shortcut's name.
                CreateSearchFormShortcut(form->GetTableId(), form->GetCaption());
                continue;
            }
            // Throwing here abandons the remaining objects; those already handled stay done.
            if (!directory && !list)
                throw Exception(QStringLiteral("Ukjent objekttype"));
            if (name == NaxDirectoryOperationShortcut) {
                // These shortcuts pass no name, which goes to the server as null.
                if (directory)
                    CreateDirectoryShortcut(directory->GetDirectoryId());
                else
                    CreateListShortcut(list->GetListId());
                continue;
            }
            if (directory) {
                EnsureSubDirectories();
                // SetParentId commits its own call, so no commit follows for directories.
                directory->SetParentId(m_row.directoryId);
                directory->SetParent(this);
            } else {
                EnsureContents();
                list->SetDirectoryId(m_row.directoryId);
                // A list's SetDirectoryId only sends the call, so the move is committed here.
                GetSession()->Commit();
                // Placed newest-first among the loaded lists, as a load would put it.
                list->SetParent(this, LoadOrderIndex(list->GetListId()));
            }
        }
        return;
    }
    throw Exception(QStringLiteral("Operasjonen er ukjent på denne objekttypen"));
}

// --- Selection root ---

TNaxDBSelectionRootDirectoryObject::TNaxDBSelectionRootDirectoryObject(TNAX_DOAMetaController* metaController,
                                                                       TOracleSession* session)
    : m_metaController(metaController)
    , m_session(session)
{
    m_row.name = QStringLiteral("Utvalg");
    SetCaption(m_row.name);
    // Registers the tree so that NaxDBListMade reaches it.
    LiveSelectionRoots().append(this);
}

TNaxDBSelectionRootDirectoryObject::~TNaxDBSelectionRootDirectoryObject()
{
    LiveSelectionRoots().removeOne(this);
}

QString TNaxDBSelectionRootDirectoryObject::SubDirectoriesSelect() const
{
    // This select has no oppretta or endra columns, which matches the false withDates in
    // LoadSubDirectories.
    return QStringLiteral("select katalog_id, forelder_id, namn, usr, gruppe_id, modus, ekspandert, "
                          "katalogtype from lister__rotkatalogar order by forelder_id desc");
}

bool TNaxDBSelectionRootDirectoryObject::LoadSubDirectories()
{
    // The root reads no lists ahead and catches nothing, so an Oracle error propagates to the
    // caller.
    ReadDirectories(SubDirectoriesSelect(), false, true);
    return true;
}

// --- List or shortcut ---

TNaxDBSelectionObject::TNaxDBSelectionObject()
    : TNaxDirectoryContentObject([](TNaxDirectoryContentObject* object) {
        // Each list's handle is a TNaxDBSelectionObjectImp, which NaxDBListOfHandle relies on.
        return std::make_shared<TNaxDBSelectionObjectImp>(object);
    })
{
    // Column 0 shows the table name, column 1 the owner.
    GetDetails() = QStringList{QString(), QString()};
    AddOperation(*this, NaxDirectoryOperationOpen, QStringLiteral("Åpne"), true);
    AddOperation(*this, NaxDirectoryOperationOpenNew, QStringLiteral("Åpne ny"));
    AddSeparator(*this);
    AddOperation(*this, NaxDirectoryOperationDelete, QStringLiteral("Slett"));
    AddSeparator(*this);
    AddOperation(*this, NaxDirectoryOperationShortcut, QStringLiteral("Lag snarvei"));
    AddSeparator(*this);
    AddOperation(*this, NaxDirectoryOperationProperties, QStringLiteral("Egenskaper"));
}

TNaxDBSelectionObject::~TNaxDBSelectionObject() = default;

TNaxDBSelectionDirectoryObject* TNaxDBSelectionObject::Directory() const
{
    return dynamic_cast<TNaxDBSelectionDirectoryObject*>(GetParent());
}

TOracleSession* TNaxDBSelectionObject::GetSession() const
{
    TNaxDBSelectionDirectoryObject* directory = Directory();
    return directory ? directory->GetSession() : nullptr;
}

bool TNaxDBSelectionObject::GetWritable()
{
    // Asked once through a throwaway package and cached; null session handling is left to the
    // package.
    if (!m_writable) {
        TOraclePackage package;
        package.SetSession(GetSession());
        package.SetPackageName(QStringLiteral("lister__pakke"));
        m_writable = package.CallBooleanFunction(QStringLiteral("liste_skrivbar"), {m_row.listId});
    }
    return *m_writable;
}

void TNaxDBSelectionObject::SetRow(const TNaxDBListRow& row)
{
    m_row = row;
    SetCaption(row.name);
    GetDetails()[1] = row.owner;
    UpdateTableDetail();
    // KATALOG shortcuts replace the table image that UpdateTableDetail has just set, so the order
    // of these calls matters.
    if (row.shortcutType == QLatin1String("KATALOG"))
        SetImageIndex(kFolderImageIndex);
    // No shortcut type gives the list overlay, LISTE the list-shortcut overlay, and any other
    // type, KATALOG or SOKJESKJEMA for example, the third one.
    SetOverlayIndex(row.shortcutType.isEmpty()                     ? kListOverlay
                    : row.shortcutType == QLatin1String("LISTE") ? kListShortcutOverlay
                                                                  : kOtherShortcutOverlay);
}

void TNaxDBSelectionObject::UpdateTableDetail()
{
    TNaxDBSelectionDirectoryObject* directory = Directory();
    TNAX_DOAMetaController* metaController = directory ? directory->GetMetaController() : nullptr;
    const auto metaData = metaController ? metaController->GetMetaData() : nullptr;
    // Table id 0 skips the lookup; both that case and an unknown id show "Ukjent tabelltype" with
    // the unknown-table image.
    TNaxMetaData_Table* table = metaData && m_row.tableId != 0 ? metaData->FindTableByID(m_row.tableId) : nullptr;
    GetDetails()[0] = table ? table->GetDisplayName() : QStringLiteral("Ukjent tabelltype");
    SetImageIndex(table ? table->GetImageIndex() : kUnknownTableImageIndex);
}

void TNaxDBSelectionObject::Call(const QString& routine, const QVariantList& parameters)
{
    // A fresh package on each call; nothing is committed here.
    TOraclePackage package;
    package.SetSession(GetSession());
    package.SetPackageName(QStringLiteral("lister__pakke"));
    package.CallProcedure(routine, parameters);
}

void TNaxDBSelectionObject::Send(const QString& routine, const QVariant& value)
{
    // Parameters go in the order list id, then value. Send does not commit, so Rename,
    // SetProperties and the drop move commit afterwards.
    Call(routine, {m_row.listId, value});
}

void TNaxDBSelectionObject::SetName(const QString& value)
{
    if (value == m_row.name)
        return;
    Send(QStringLiteral("liste_namn"), value);
    m_row.name = value;
    SetCaption(value);
}

void TNaxDBSelectionObject::SetComment(const QString& value)
{
    if (value == m_row.comment)
        return;
    Send(QStringLiteral("liste_kommentar"), value);
    m_row.comment = value;
}

void TNaxDBSelectionObject::SetOwner(const QString& value)
{
    if (value == m_row.owner)
        return;
    Send(QStringLiteral("liste_eigar"), value);
    m_row.owner = value;
    GetDetails()[1] = value;
}

void TNaxDBSelectionObject::SetGroupId(int value)
{
    if (value == m_row.groupId)
        return;
    Send(QStringLiteral("liste_gruppe"), value);
    m_row.groupId = value;
}

void TNaxDBSelectionObject::SetMode(int value)
{
    if (value == m_row.mode)
        return;
    Send(QStringLiteral("liste_modus"), value);
    m_row.mode = value;
}

void TNaxDBSelectionObject::SetQuery(const QString& value)
{
    if (value == m_row.query)
        return;
    Send(QStringLiteral("liste_sporring"), value);
    m_row.query = value;
}

void TNaxDBSelectionObject::SetTableId(int value)
{
    if (value == m_row.tableId)
        return;
    Send(QStringLiteral("liste_tabell"), value);
    m_row.tableId = value;
    UpdateTableDetail();
}

void TNaxDBSelectionObject::SetDirectoryId(int value)
{
    if (value == m_row.directoryId)
        return;
    Send(QStringLiteral("liste_katalog"), value);
    m_row.directoryId = value;
}

void TNaxDBSelectionObject::SetUserData(const QString& value)
{
    // Unlike the other setters, this one sends even when the value is unchanged.
    Send(QStringLiteral("liste_brukardata"), value);
    m_row.userData = value;
}

void TNaxDBSelectionObject::SetProperties(const TNaxDBListRow& values)
{
    // Only name, group, mode and owner are compared and sent; comment, query and table are left
    // alone.
    const TNaxDBListRow before = m_row;
    try {
        if (values.name != before.name)
            Send(QStringLiteral("liste_namn"), values.name);
        if (values.groupId != before.groupId)
            Send(QStringLiteral("liste_gruppe"), values.groupId);
        if (values.mode != before.mode)
            Send(QStringLiteral("liste_modus"), values.mode);
        if (values.owner != before.owner)
            Send(QStringLiteral("liste_eigar"), values.owner);
        GetSession()->Commit();
    } catch (...) {
        GetSession()->Rollback();
        throw;
    }
    // The cached row changes only after the commit succeeds.
    m_row.name = values.name;
    m_row.groupId = values.groupId;
    m_row.mode = values.mode;
    m_row.owner = values.owner;
    GetDetails()[1] = values.owner;
    SetCaption(values.name);
}

void TNaxDBSelectionObject::Rename(const QString& newName)
{
    SetName(newName);
    GetSession()->Commit();
}

void TNaxDBSelectionObject::AddObjects(int tableId, const QStringList& objectIds, QStringList* addedIds)
{
    TOracleQuery query;
    query.SetSession(GetSession());
    // Only the ids actually inserted come back, and they are committed at once.
    const QStringList added = NaxInsertListObjects(query, m_row.listId, tableId, objectIds);
    GetSession()->Commit();
    // Appended to what the caller already holds, not replaced.
    if (addedIds)
        *addedIds << added;
}

void TNaxDBSelectionObject::RemoveObjects(int tableId, const QStringList& objectIds)
{
    TOracleQuery query;
    query.SetSession(GetSession());
    NaxRemoveListObjects(query, m_row.listId, tableId, objectIds);
    GetSession()->Commit();
}

void TNaxDBSelectionObject::Touch()
{
    // Marks the list changed, then reads endra back through an anonymous PL/SQL block, passing the
    // id as text.
    Call(QStringLiteral("liste_modifisert"), {m_row.listId});
    TOracleQuery query;
    query.SetSession(GetSession());
    query.SetSQL(QStringLiteral("begin select endra into :endra from lister__liste where liste_id = :id; end;"));
    query.DeclareVariable(QStringLiteral("endra"), otDate);
    query.DeclareVariable(QStringLiteral("id"), otString);
    query.SetVariable(QStringLiteral("id"), QString::number(m_row.listId));
    query.Execute();
    GetSession()->Commit();
    // Read from the bind variable after the commit, so the cached date matches the server.
    m_row.changed = query.GetVariable(QStringLiteral("endra")).toDateTime();
}

bool TNaxDBSelectionObject::Delete()
{
    Call(QStringLiteral("liste_slett"), {m_row.listId});
    GetSession()->Commit();
    return true;
}

void TNaxDBSelectionObject::UpdateOperations()
{
    // The && keeps GetWritable from being asked when there is no session.
    EnableOperation(Operations(), NaxDirectoryOperationDelete, GetSession() && GetWritable());
    EnableOperation(Operations(), NaxDirectoryOperationProperties, bool(PropertiesDialog()));
}

void TNaxDBSelectionObject::ExecuteOperation(QObject*, TNaxDirectoryOperation& operation)
{
    if (operation.GetName() == NaxDirectoryOperationShortcut) {
        // The shortcut is made in the list's own directory; a detached list makes none.
        if (TNaxDBSelectionDirectoryObject* directory = Directory())
            directory->CreateListShortcut(m_row.listId);
    } else if (operation.GetName() == NaxDirectoryOperationProperties && PropertiesDialog()) {
        PropertiesDialog()(*this);
    }
}

bool TNaxDBSelectionObject::CanDrop(QObject* source, quint8)
{
    TNaxTableObjectsDragObject* drag = TableObjectsOf(source);
    // Empty drags, shortcuts and lists that may not be written refuse the drop.
    if (!drag || drag->GetObjectIDs().isEmpty() || !m_row.shortcutType.isEmpty() || !GetWritable())
        return false;
    // A list without a table accepts any table. Otherwise the tables must match: a list of table
    // 12 refuses a drag from table 15.
    return m_row.tableId == 0 || TableIdOf(*drag) == m_row.tableId;
}

void TNaxDBSelectionObject::BuildDropOperations(TNaxDirectoryOperations& operations, const TNaxDropped&, quint8)
{
    // The same single operation is offered whatever was dropped; CanDrop has already filtered.
    AddDropOperation(operations, NaxExplorerMenuAddToList, QStringLiteral("Legg til liste"), true);
}

void TNaxDBSelectionObject::ExecuteDropOperation(QObject*, TNaxDirectoryOperation& operation, const TNaxDropped& dropped)
{
    TNaxTableObjectsDragObject* drag = TableObjectsOf(dropped);
    // Any other operation, or a drop that is not table objects, throws.
    if (operation.GetName() != NaxExplorerMenuAddToList || !drag)
        throw Exception(QStringLiteral("Operasjonen er ukjent på denne objekttypen"));
    AddObjects(TableIdOf(*drag), drag->GetObjectIDs(), nullptr);
}
