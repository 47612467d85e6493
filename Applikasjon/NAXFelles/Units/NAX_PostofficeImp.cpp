/*
 * Implements the post office as a vector of tables, each keeping its mailboxes in the order they
 * subscribed, each mailbox with an optional list of fields. Subscribe and SubscribeField add
 * entries. Unsubscribe removes a mailbox everywhere and drops the tables left empty, so no stored
 * table is ever empty. Post and PostDatabaseChange share Route and differ only in the mailbox
 * method called. The alert handler turns well-formed alert messages into PostDatabaseChange calls,
 * and SetUpDatabaseChangeListener attaches that handler to an Oracle alert listener.
 */
#include "NAX_PostofficeImp.h"

#include "NaxException.h"
#include "OracleEvent.h"
#include "ZyStrings.h"

#include <QDebug>
#include <algorithm>
#include <optional>

namespace {

bool LetsThrough(const TNAXPostOfficeMailboxListObject& entry, const QString& fieldName)
{
    // An empty list passes every field, and matching ignores case, so "Navn" passes a list holding
    // "NAVN".
    return entry.fields.isEmpty() || entry.fields.contains(fieldName, Qt::CaseInsensitive);
}

std::optional<TNAXDatabaseOperation> OperationOfAlert(const QString& text)
{
    // Upper-casing makes "update", "Update" and "UPDATE" all map to Update.
    const QString upper = text.toUpper();
    if (upper == QLatin1String("INSERT"))
        return TNAXDatabaseOperation::Insert;
    if (upper == QLatin1String("UPDATE"))
        return TNAXDatabaseOperation::Update;
    if (upper == QLatin1String("DELETE"))
        return TNAXDatabaseOperation::Delete;
    return std::nullopt;
}

} // namespace

TNAXPostOfficeTableListObject* TNAXPostOffice::FindTable(int tableId)
{
    const auto table = std::find_if(m_tables.begin(), m_tables.end(),
                                    [tableId](const TNAXPostOfficeTableListObject& entry) { return entry.tableId == tableId; });
    // A linear search; the pointer points into m_tables and is invalid after any push_back or
    // erase on it.
    return table == m_tables.end() ? nullptr : &*table;
}

int TNAXPostOffice::Subscribe(INAXMailbox* mailbox, int tableId)
{
    NAX_ASSERT(mailbox);
    TNAXPostOfficeTableListObject* table = FindTable(tableId);
    if (!table) {
        // A new table starts with this mailbox as its only member and no fields. Its index is
        // returned, for example 0 for the first table.
        m_tables.push_back({tableId, {{mailbox, {}}}});
        return int(m_tables.size()) - 1;
    }
    // A duplicate changes nothing, including its fields.
    if (IsSubscribed(mailbox, tableId))
        return -1;
    table->mailboxes.push_back({mailbox, {}});
    return int(table->mailboxes.size()) - 1;
}

void TNAXPostOffice::SubscribeField(INAXMailbox* mailbox, int tableId, const QString& fieldName)
{
    Subscribe(mailbox, tableId);
    // Subscribe has just ensured the table exists, so FindTable cannot return null here.
    // Duplicates are refused, so at most one entry matches. The case-insensitive test keeps "NAVN"
    // alone when "navn" is added later.
    for (TNAXPostOfficeMailboxListObject& entry : FindTable(tableId)->mailboxes) {
        if (entry.mailbox == mailbox && !entry.fields.contains(fieldName, Qt::CaseInsensitive))
            entry.fields << fieldName;
    }
}

void TNAXPostOffice::Unsubscribe(INAXMailbox* mailbox)
{
    // Mailboxes are removed from every table first; then the tables left empty are dropped, which
    // keeps the rule that no table is empty.
    for (TNAXPostOfficeTableListObject& table : m_tables)
        std::erase_if(table.mailboxes, [mailbox](const TNAXPostOfficeMailboxListObject& entry) { return entry.mailbox == mailbox; });
    std::erase_if(m_tables, [](const TNAXPostOfficeTableListObject& table) { return table.mailboxes.empty(); });
}

void TNAXPostOffice::Post(qint64 objectId, int tableId, const QString& fieldName, TNAXDatabaseOperation operation)
{
    Route(&INAXMailbox::Deliver, objectId, tableId, fieldName, operation);
}

void TNAXPostOffice::PostDatabaseChange(qint64 objectId, int tableId, const QString& fieldName,
                                        TNAXDatabaseOperation operation)
{
    Route(&INAXMailbox::DeliverDatabaseChange, objectId, tableId, fieldName, operation);
}

void TNAXPostOffice::Route(TDelivery delivery, qint64 objectId, int tableId, const QString& fieldName,
                           TNAXDatabaseOperation operation)
{
    const TNAXPostOfficeTableListObject* table = FindTable(tableId);
    if (!table)
        return;
    // The addressees are fixed before the first delivery, since a mailbox may subscribe or
    // unsubscribe while it receives; one that an earlier delivery removed (and perhaps freed)
    // is passed over.
    std::vector<INAXMailbox*> addressees;
    for (const TNAXPostOfficeMailboxListObject& entry : table->mailboxes) {
        if (LetsThrough(entry, fieldName))
            addressees.push_back(entry.mailbox);
    }
    for (INAXMailbox* mailbox : addressees) {
        // IsSubscribed searches m_tables afresh each time, because a delivery may have changed it
        // and invalidated the table pointer.
        if (IsSubscribed(mailbox, tableId))
            (mailbox->*delivery)(mailbox, objectId, tableId, fieldName, operation);
    }
}

bool TNAXPostOffice::IsSubscribed(const INAXMailbox* mailbox, int tableId)
{
    const TNAXPostOfficeTableListObject* table = FindTable(tableId);
    return table && std::any_of(table->mailboxes.begin(), table->mailboxes.end(),
                                [mailbox](const TNAXPostOfficeMailboxListObject& entry) { return entry.mailbox == mailbox; });
}

void PostDatabaseChangeAlert(INAXPostOfficeEx& postOffice, const QVariantList& information)
{
    // Any login can send on the alert's channel: what is not a change notice is dropped
    // here, never shown to the user of every client.
    QStringList parts;
    // For example, "17#update#42#NAVN" splits into object 17, Update, table 42 and field NAVN.
    if (ZySplitString(parts, information.value(0).toString(), QLatin1Char('#')) != 4)
        return;
    bool objectIdRead = false;
    bool tableIdRead = false;
    // Trimming allows spaces around the ids; a non-integer leaves the flag false.
    const qint64 objectId = parts[0].trimmed().toLongLong(&objectIdRead);
    const int tableId = parts[2].trimmed().toInt(&tableIdRead);
    const std::optional<TNAXDatabaseOperation> operation = OperationOfAlert(parts[1]);
    if (!objectIdRead || !tableIdRead || !operation) {
        qWarning("a change notice in an unknown form was ignored");
        return;
    }
    // The field name is passed as split, without trimming.
    postOffice.PostDatabaseChange(objectId, tableId, parts[3], *operation);
}

void SetUpDatabaseChangeListener(TOracleEvent& listener, TOracleSession* session,
                                 std::shared_ptr<INAXPostOfficeEx> postOffice)
{
    listener.SetSession(session);
    listener.SetObjectType(TOracleEventObjectType::otAlert);
    listener.SetObjectNames(kNaxPostOfficeAlert);
    listener.SetSynchronized(true);
    // The handler owns its shared_ptr, so the post office lives at least as long as the listener
    // holds the handler.
    listener.SetOnEvent([postOffice = std::move(postOffice)](TOracleEvent*, const QString&, const QVariantList& information) {
        PostDatabaseChangeAlert(*postOffice, information);
    });
}
