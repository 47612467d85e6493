/*
 * Mirrors one row of the list table in memory and writes changes through routines of the lister
 * package, committing after each. Load fills every field with one PL/SQL block plus a writability
 * call; CreateNew and Refresh both end in Load. Single setters go through Change, which skips
 * unchanged values and touches only memory while updates are deferred. SetProperties sends every
 * change in one transaction. A list tied to a tree item stores a keeper in that item, and
 * UpdateListItem repaints the item. The object iterator runs the list's id query and walks its
 * rows.
 */
#include "NAX_DBList.h"

#include "MessageDlg.h"
#include "NAX_DBListDialogs.h"
#include "NAX_DBListMembers.h"
#include "NAX_DBPropertyDialogs.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_PlatformImageList.h"
#include "NAX_QuerySystem.h"
#include "NaxException.h"
#include "OraclePackage.h"
#include "OracleQuery.h"
#include "OracleSession.h"

#include <QApplication>
#include <QTreeWidget>

// Registering the keeper pointer type lets it be stored in a QVariant as tree-item data.
Q_DECLARE_METATYPE(std::shared_ptr<TNaxDBListInterfaceKeeper>)

namespace {

// The image of a list whose table the model lacks, or of a list of several tables.
constexpr int kUnknownTableImageIndex = 7;
// UserRole itself holds the image index, so the keeper uses the next role.
constexpr int kKeeperRole = Qt::UserRole + 1;

// The list id is appended as a number to complete the statement.
const QString kPickListSQL = QStringLiteral("select objekt_id from lister__listedata where liste_id = ");

} // namespace

TNaxDBList::TNaxDBList(TOracleSession* session, TNAX_MetaController* metaController)
    : m_oracleQuery(std::make_unique<TOracleQuery>())
    , m_package(std::make_unique<TOraclePackage>())
    , m_metaController(metaController)
{
    // Both are required; the query and the package share this session.
    NAX_ASSERT(session && metaController);
    m_package->SetPackageName(QStringLiteral("lister__pakke"));
    SetSession(session);
}

TNaxDBList::~TNaxDBList() = default;

TOracleSession* TNaxDBList::GetSession()
{
    return m_oracleQuery->Session();
}

void TNaxDBList::SetSession(TOracleSession* session)
{
    m_oracleQuery->SetSession(session);
    m_package->SetSession(session);
}

TNAX_MetaController* TNaxDBList::MetaController() const
{
    NAX_ASSERT(m_metaController);
    return m_metaController;
}

void TNaxDBList::Load(int listId)
{
    TOracleQuery& query = *m_oracleQuery;
    // Old bind variables are cleared first so that repeated loads declare a fresh set.
    query.DeleteVariables();
    // The select runs inside a block so its values come back as bind variables instead of a result
    // set.
    query.SetSQL(QStringLiteral(
        "begin select namn, katalog_id, usr, gruppe_id, modus, tabell_id, sporring, kommentar into :namn, :katalog_id, "
        ":usr, :gruppe_id, :modus, :tabell_id, :sporring, :kommentar from lister__liste where liste_id = :liste_id; end;"));
    query.DeclareVariable(QStringLiteral("liste_id"), otInteger);
    for (const char* name : {"namn", "usr", "sporring", "kommentar"})
        query.DeclareVariable(QString::fromLatin1(name), otString);
    for (const char* name : {"katalog_id", "gruppe_id", "modus", "tabell_id"})
        query.DeclareVariable(QString::fromLatin1(name), otInteger);
    query.SetVariable(QStringLiteral("liste_id"), listId);
    query.Execute();
    const auto text = [&](const char* name) { return query.GetVariable(QString::fromLatin1(name)).toString(); };
    const auto number = [&](const char* name) { return query.GetVariable(QString::fromLatin1(name)).toInt(); };
    m_listId = listId;
    m_name = text("namn");
    m_directoryId = number("katalog_id");
    m_owner = text("usr");
    m_groupId = number("gruppe_id");
    m_mode = number("modus");
    m_tableId = number("tabell_id");
    m_query = text("sporring");
    m_comment = text("kommentar");
    // Writability is asked of the package separately, for this list id.
    m_writable = m_package->CallBooleanFunction(QStringLiteral("liste_skrivbar"), {listId});
}

void TNaxDBList::CreateNew(int directoryId, int tableId)
{
    // A table id below 1 creates the list without a table.
    if (tableId < 1)
        m_package->CallProcedure(QStringLiteral("liste_ny"), {parInteger, directoryId});
    else
        m_package->CallProcedure(QStringLiteral("liste_ny"), {parInteger, directoryId, tableId});
    // The new list's id is read from parameter 0 and, after the commit, reloaded so every field
    // comes from the server.
    const int id = m_package->GetParameter(0).toInt();
    GetSession()->Commit();
    Load(id);
}

template <class T>
void TNaxDBList::Change(T& field, const T& value, const QString& routine)
{
    // An equal value causes no server call and no commit.
    if (field == value)
        return;
    field = value;
    // While updates are deferred, only the in-memory field changes.
    if (m_deferUpdates)
        return;
    m_package->CallProcedure(routine, {m_listId, value});
    GetSession()->Commit();
}

void TNaxDBList::SetName(const QString& value)
{
    Change(m_name, value, QStringLiteral("liste_namn"));
    // The item is repainted even when the name did not change.
    UpdateListItem();
}

void TNaxDBList::SetQuery(const QString& value)
{
    Change(m_query, value, QStringLiteral("liste_sporring"));
}

void TNaxDBList::SetComment(const QString& value)
{
    Change(m_comment, value, QStringLiteral("liste_kommentar"));
    UpdateListItem();
}

void TNaxDBList::SetOwner(const QString& value)
{
    Change(m_owner, value, QStringLiteral("liste_eigar"));
}

void TNaxDBList::SetGroupId(int value)
{
    Change(m_groupId, value, QStringLiteral("liste_gruppe"));
}

void TNaxDBList::SetMode(int value)
{
    Change(m_mode, value, QStringLiteral("liste_modus"));
}

void TNaxDBList::SetTableId(int value)
{
    // The table id changes only in memory; no routine is called.
    m_tableId = value;
    UpdateListItem();
}

void TNaxDBList::SetListItem(QTreeWidgetItem* item)
{
    // The keeper moves with the item: the old item loses it, the new one gets a keeper holding
    // shared_from_this, which requires this list to be owned by a shared_ptr.
    if (item != m_listItem) {
        if (m_listItem)
            m_listItem->setData(0, kKeeperRole, QVariant());
        m_listItem = item;
        if (item)
            item->setData(0, kKeeperRole,
                          QVariant::fromValue(std::make_shared<TNaxDBListInterfaceKeeper>(shared_from_this())));
    }
    UpdateListItem();
}

void TNaxDBList::SetDirectory(QTreeWidgetItem* node)
{
    const std::shared_ptr<TNaxDBDirectory> directory = NaxDBDirectoryOf(node);
    NAX_ASSERT(directory);
    // Told apart by the directory, not by the node: nodes come and go with their views. The
    // node is kept only once the server has taken the move, so that a refused one leaves the
    // list as it was.
    if (!m_deferUpdates && directory->GetDirId() != m_directoryId) {
        // With deferred updates or an unchanged directory no routine runs; only the node and id
        // are updated.
        m_package->CallProcedure(QStringLiteral("liste_katalog"), {m_listId, directory->GetDirId()});
        GetSession()->Commit();
    }
    m_directoryNode = node;
    m_directoryId = directory->GetDirId();
}

void TNaxDBList::ShowProperties()
{
    TNaxDBPropertiesDialog dialog(*this, QApplication::activeWindow());
    // Changes are applied only when the dialog is accepted.
    if (dialog.exec() == QDialog::Accepted)
        dialog.Apply();
}

void TNaxDBList::SetProperties(const TNaxDBListProperties& values)
{
    // Only values that differ from the stored fields are sent.
    const auto send = [this](bool changed, const char* routine, const QVariant& value) {
        if (changed)
            m_package->CallProcedure(QString::fromLatin1(routine), {m_listId, value});
    };
    // The routines run without commits of their own; if any throws, the rollback undoes the ones
    // already sent and the exception propagates.
    try {
        send(values.name != m_name, "liste_namn", values.name);
        send(values.query != m_query, "liste_sporring", values.query);
        send(values.comment != m_comment, "liste_kommentar", values.comment);
        send(values.groupId != m_groupId, "liste_gruppe", values.groupId);
        send(values.mode != m_mode, "liste_modus", values.mode);
        send(values.owner != m_owner, "liste_eigar", values.owner);
        GetSession()->Commit();
    } catch (...) {
        GetSession()->Rollback();
        throw;
    }
    // Fields are assigned only after the commit, so a failure leaves memory as it was.
    m_name = values.name;
    m_query = values.query;
    m_comment = values.comment;
    m_owner = values.owner;
    m_groupId = values.groupId;
    m_mode = values.mode;
    UpdateListItem();
}

void TNaxDBList::UpdateListItem()
{
    if (!m_listItem)
        return;
    m_listItem->setText(0, m_name);
    // Table id 0 shows "Multiliste" with image 7; a nonzero id the metadata cannot find shows
    // "(ukjent)" with image 7; a found table gives its own image and display name.
    int imageIndex = kUnknownTableImageIndex;
    QString tableCaption = QStringLiteral("Multiliste");
    if (m_tableId != 0) {
        tableCaption = QStringLiteral("(ukjent)");
        if (const auto metaData = MetaController()->GetMetaData()) {
            if (TNaxMetaData_Table* table = metaData->FindTableByID(m_tableId)) {
                imageIndex = table->GetImageIndex();
                tableCaption = table->GetDisplayName();
            }
        }
    }
    m_listItem->setIcon(0, NaxImageListIcon(&MetaController()->GetSmallTableImages(), imageIndex));
    // The image index is also kept as item data under UserRole.
    m_listItem->setData(0, Qt::UserRole, imageIndex);
    m_listItem->setText(1, tableCaption);
    m_listItem->setText(2, m_comment);
}

void TNaxDBList::Delete()
{
    // Anything but OK leaves the list and its item untouched.
    if (MessageDlg(QStringLiteral("Slett lista '%1'?").arg(m_name), TMsgDlgType::mtConfirmation,
                   TMsgDlgBtn::mbOK | TMsgDlgBtn::mbCancel)
        != mrOk)
        return;
    m_package->CallProcedure(QStringLiteral("liste_slett"), {m_listId});
    GetSession()->Commit();
    // The item holds this list; keep it alive until the item is gone.
    const auto self = shared_from_this();
    // The member is cleared before the item is deleted, so nothing reaches the freed item through
    // it.
    delete std::exchange(m_listItem, nullptr);
}

void TNaxDBList::Refresh()
{
    // Rereads the row, then repaints the item.
    Load(m_listId);
    UpdateListItem();
}

QString NaxListObjectIdSQL(const std::shared_ptr<INAXMetaData>& metaData, int listId, int tableId, const QString& query)
{
    // Kind 0 gives the list-data select, for example "... where liste_id = 17"; kind 1 uses the
    // stored text as SQL; any other kind builds SQL from the query for the table.
    switch (NaxListTypeOfQuery(query)) {
    case 0:
        return kPickListSQL + QString::number(listId);
    case 1:
        return query;
    default:
        return BuildSQLFromQueryXML(metaData, tableId, query);
    }
}

QString TNaxDBList::GetObjectIdSQL()
{
    return NaxListObjectIdSQL(MetaController()->GetMetaData(), m_listId, m_tableId, m_query);
}

std::shared_ptr<INaxTableObjectIterator> TNaxDBList::GetObjectIterator()
{
    // The iterator holds this list through a shared_ptr.
    return std::make_shared<TNaxDBListObjectIterator>(shared_from_this(), GetSession(), MetaController()->GetMetaData());
}

void TNaxDBList::AddObjects(int tableId, const QStringList& objectIds, QStringList& addedIds)
{
    // Added ids are appended to whatever addedIds already holds.
    addedIds << NaxInsertListObjects(*m_oracleQuery, m_listId, tableId, objectIds);
    GetSession()->Commit();
}

void TNaxDBList::RemoveObjects(int tableId, const QStringList& objectIds)
{
    NaxRemoveListObjects(*m_oracleQuery, m_listId, tableId, objectIds);
    GetSession()->Commit();
}

TNaxDBListInterfaceKeeper::TNaxDBListInterfaceKeeper(std::shared_ptr<INaxDBListInternal> list)
    : m_list(std::move(list))
{
    NAX_ASSERT(m_list);
}

std::shared_ptr<TNaxDBListInterfaceKeeper> NaxDBListKeeperOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kKeeperRole).value<std::shared_ptr<TNaxDBListInterfaceKeeper>>() : nullptr;
}

TNaxDBListObjectIterator::TNaxDBListObjectIterator(std::shared_ptr<INaxDBList> list, TOracleSession* session,
                                                   std::shared_ptr<INAXMetaData> metaData)
    : m_list(std::move(list))
    , m_metaData(std::move(metaData))
    , m_query(std::make_unique<TOracleQuery>())
{
    NAX_ASSERT(m_list);
    m_query->SetSession(session);
    // Kind 0 reads the list data rows with their table and object columns; other kinds run the
    // list's id SQL.
    m_query->SetSQL(m_list->GetListType() != 0
                        ? m_list->GetObjectIdSQL()
                        : QStringLiteral("select liste_id, tabell_id, objekt_id from lister__listedata where liste_id = ")
                              + QString::number(m_list->GetListId()));
    // The list's query, or its saved search, may be another user's text.
    m_query->ExecuteUndone();
}

TNaxDBListObjectIterator::~TNaxDBListObjectIterator() = default;

void TNaxDBListObjectIterator::RequireRow() const
{
    // Reading with no current row throws instead of returning a value.
    if (m_query->Eof())
        throw Exception(QStringLiteral("Iterator EOF"));
}

TNaxMetaData_Table* TNaxDBListObjectIterator::GetCurrentTable()
{
    RequireRow();
    // The table comes from the current row's TABELL_ID column.
    return m_metaData->FindTableByID(int(m_query->FieldAsInteger(QStringLiteral("TABELL_ID"))));
}

TNaxMetaData_Table* TNaxDBListObjectIterator::GetCommonTable()
{
    const int tableId = m_list->GetTableId();
    // Table id 0 or no metadata gives null.
    return tableId != 0 && m_metaData ? m_metaData->FindTableByID(tableId) : nullptr;
}

QString TNaxDBListObjectIterator::GetObjectID()
{
    RequireRow();
    // Kind 0 reads the named OBJEKT_ID column; other kinds take the first column.
    return m_list->GetListType() == 0 ? m_query->FieldAsString(QStringLiteral("OBJEKT_ID")) : m_query->FieldAsString(0);
}

bool TNaxDBListObjectIterator::First()
{
    // Reexecuting restarts the walk at the first row.
    m_query->Execute();
    return !m_query->Eof();
}

bool TNaxDBListObjectIterator::Next()
{
    // At the end, Next does not move and keeps returning false.
    if (!m_query->Eof())
        m_query->Next();
    return !m_query->Eof();
}

bool TNaxDBListObjectIterator::Eof()
{
    return m_query->Eof();
}
