#pragma once

#include "NAX_Postoffice.h"

#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

class TOracleEvent;
class TOracleSession;

// The post office as the main data module holds it: it also delivers the changes that the
// database announces.
class INAXPostOfficeEx : public INAXPostOffice {
public:
    // Routed as Post is, to INAXMailbox::DeliverDatabaseChange.
    virtual void PostDatabaseChange(qint64 objectId, int tableId, const QString& fieldName,
                                    TNAXDatabaseOperation operation) = 0;
};

// One mailbox of a table and the fields it receives (none: all).
struct TNAXPostOfficeMailboxListObject {
    INAXMailbox* mailbox = nullptr;
    QStringList fields;
};

// The mailboxes of one table, in the order they subscribed; never empty.
struct TNAXPostOfficeTableListObject {
    int tableId = 0;
    std::vector<TNAXPostOfficeMailboxListObject> mailboxes;
};

class TNAXPostOffice : public INAXPostOfficeEx {
public:
    int Subscribe(INAXMailbox* mailbox, int tableId) override;
    void SubscribeField(INAXMailbox* mailbox, int tableId, const QString& fieldName) override;
    void Unsubscribe(INAXMailbox* mailbox) override;
    TNAXPostOffice* GetPostOfficeObject() override { return this; }
    void Post(qint64 objectId, int tableId, const QString& fieldName, TNAXDatabaseOperation operation) override;
    void PostDatabaseChange(qint64 objectId, int tableId, const QString& fieldName,
                            TNAXDatabaseOperation operation) override;

private:
    using TDelivery = void (INAXMailbox::*)(INAXMailbox*, qint64, int, const QString&, TNAXDatabaseOperation);
    void Route(TDelivery delivery, qint64 objectId, int tableId, const QString& fieldName,
               TNAXDatabaseOperation operation);
    TNAXPostOfficeTableListObject* FindTable(int tableId);
    bool IsSubscribed(const INAXMailbox* mailbox, int tableId);

    std::vector<TNAXPostOfficeTableListObject> m_tables;
};

// The alert on which the database announces changes, with the message
// "object id#operation#table id#field name" (operation INSERT, UPDATE or DELETE in any case).
inline const QString kNaxPostOfficeAlert = QStringLiteral("nax_postoffice_alert");

// The main data module's handler of that alert: the message is the information's first
// element. Anything else on the channel is ignored: a message without exactly four parts (a
// blank field name counts as none), an id that is not an integer, or another operation.
void PostDatabaseChangeAlert(INAXPostOfficeEx& postOffice, const QVariantList& information);

// Makes the listener the main data module's listener of that alert on the session, its
// handler posting to the post office on the GUI thread. It is not started: in this program
// nothing starts it, so no database change is ever posted.
void SetUpDatabaseChangeListener(TOracleEvent& listener, TOracleSession* session,
                                 std::shared_ptr<INAXPostOfficeEx> postOffice);
