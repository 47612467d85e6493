#include "NAX_PostofficeImp.h"

#include "NaxException.h"
#include "OracleEvent.h"
#include "ZyStrings.h"

#include <algorithm>

namespace {

bool LetsThrough(const TNAXPostOfficeMailboxListObject& entry, const QString& fieldName)
{
    return entry.fields.isEmpty() || entry.fields.contains(fieldName, Qt::CaseInsensitive);
}

TNAXDatabaseOperation OperationOfAlert(const QString& text)
{
    const QString upper = text.toUpper();
    if (upper == QLatin1String("INSERT"))
        return TNAXDatabaseOperation::Insert;
    if (upper == QLatin1String("UPDATE"))
        return TNAXDatabaseOperation::Update;
    if (upper == QLatin1String("DELETE"))
        return TNAXDatabaseOperation::Delete;
    throw Exception(QStringLiteral("Ukjent databaseoperasjon [%1]").arg(text));
}

} // namespace

TNAXPostOfficeTableListObject* TNAXPostOffice::FindTable(int tableId)
{
    const auto table = std::find_if(m_tables.begin(), m_tables.end(),
                                    [tableId](const TNAXPostOfficeTableListObject& entry) { return entry.tableId == tableId; });
    return table == m_tables.end() ? nullptr : &*table;
}

int TNAXPostOffice::Subscribe(INAXMailbox* mailbox, int tableId)
{
    NAX_ASSERT(mailbox);
    TNAXPostOfficeTableListObject* table = FindTable(tableId);
    if (!table) {
        m_tables.push_back({tableId, {{mailbox, {}}}});
        return int(m_tables.size()) - 1;
    }
    if (IsSubscribed(mailbox, tableId))
        return -1;
    table->mailboxes.push_back({mailbox, {}});
    return int(table->mailboxes.size()) - 1;
}

void TNAXPostOffice::SubscribeField(INAXMailbox* mailbox, int tableId, const QString& fieldName)
{
    Subscribe(mailbox, tableId);
    for (TNAXPostOfficeMailboxListObject& entry : FindTable(tableId)->mailboxes) {
        if (entry.mailbox == mailbox && !entry.fields.contains(fieldName, Qt::CaseInsensitive))
            entry.fields << fieldName;
    }
}

void TNAXPostOffice::Unsubscribe(INAXMailbox* mailbox)
{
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
    QStringList parts;
    if (ZySplitString(parts, information.value(0).toString(), QLatin1Char('#')) != 4)
        return;
    const qint64 objectId = ZyStrToInt64(parts[0]);
    const TNAXDatabaseOperation operation = OperationOfAlert(parts[1]);
    const qint64 tableId = ZyStrToInt64(parts[2]);
    postOffice.PostDatabaseChange(objectId, int(tableId), parts[3], operation);
}

void SetUpDatabaseChangeListener(TOracleEvent& listener, TOracleSession* session,
                                 std::shared_ptr<INAXPostOfficeEx> postOffice)
{
    listener.SetSession(session);
    listener.SetObjectType(TOracleEventObjectType::otAlert);
    listener.SetObjectNames(kNaxPostOfficeAlert);
    listener.SetSynchronized(true);
    listener.SetOnEvent([postOffice = std::move(postOffice)](TOracleEvent*, const QString&, const QVariantList& information) {
        PostDatabaseChangeAlert(*postOffice, information);
    });
}
